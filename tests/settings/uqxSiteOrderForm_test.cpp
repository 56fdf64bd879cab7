/*
 * Checks the order form settings of a site's shop: which fields are asked for, how the order is
 * submitted, the IP blacklist, the introduction text and the logo. Tests build a small shopcart
 * fragment, open it through the SiteTest fixture and compare what the getters return with what the
 * document holds. The two can differ on purpose, since some getters return a fixed or computed
 * value whatever is stored. Setters compare with the getter's value, so that value also decides
 * whether a call writes anything. The logo test works on real image files and looks at the copy in
 * the shop folder.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <functional>

namespace uqxSiteOrderForm_test {

namespace {

// Each of the four services is switched off explicitly, so that turning on a single one is enough
// to change the outcome.
const char *const NoIServices =
    "<iserv><blog><enabled>0</enabled></blog><poll><enabled>0</enabled></poll>"
    "<form2mail><enabled>0</enabled></form2mail><mailinglist><enabled>0</enabled></mailinglist>"
    "</iserv>";

// Wraps raw XML in the order element; the caller must pass well-formed content.
QString Order(const char *inner)
{
    return QStringLiteral("<shopcart><order>") + QLatin1String(inner) +
           QStringLiteral("</order></shopcart>");
}

} // namespace

TEST_F(SiteTest, OrderForm_NewSiteAsksWhatAnOrderNeeds)
{
    auto site = openSite(QString());
    struct Case
    {
        const char *field;
        // std::function accepts a pointer to a const member function, so a row can name a getter
        // and the loop calls it with the site as argument.
        std::function<bool(const TQxSite &)> used, mandatory;
        bool isUsed, isMandatory;
    };
    const Case cases[] = {
        {"person title", &TQxSite::OrderFormPersonTitleRequired,
         &TQxSite::OrderFormPersonTitleMandatory, false, false},
        {"last name", &TQxSite::OrderFormLastnameRequired, &TQxSite::OrderFormLastnameMandatory,
         true, true},
        {"first name", &TQxSite::OrderFormFirstnameRequired, &TQxSite::OrderFormFirstnameMandatory,
         true, true},
        {"company", &TQxSite::OrderFormCompanyRequired, &TQxSite::OrderFormCompanyMandatory, false,
         false},
        {"phone", &TQxSite::OrderFormPhoneRequired, &TQxSite::OrderFormPhoneMandatory, false,
         false},
        {"fax", &TQxSite::OrderFormFaxRequired, &TQxSite::OrderFormFaxMandatory, false, false},
        {"e-mail", &TQxSite::OrderFormEmailRequired, &TQxSite::OrderFormEmailMandatory, true, true},
        {"address", &TQxSite::OrderFormAddressRequired, &TQxSite::OrderFormAddressMandatory, true,
         true},
        {"city", &TQxSite::OrderFormCityRequired, &TQxSite::OrderFormCityMandatory, true, true},
        {"postal code", &TQxSite::OrderFormPostalCodeRequired,
         &TQxSite::OrderFormPostalCodeMandatory, true, true},
        {"country", &TQxSite::OrderFormCountryRequired, &TQxSite::OrderFormCountryMandatory, true,
         false},
        {"notes", &TQxSite::OrderFormNotes, &TQxSite::OrderFormNotesMandatory, true, false},
    };
    // Used and mandatory are separate answers: country and notes are on the form but may be left
    // empty, while the name, e-mail and address fields must be filled in.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.used(*site), c.isUsed);
        EXPECT_EQ(c.mandatory(*site), c.isMandatory);
    }
    EXPECT_FALSE(site->OrderFormEmailConfirmed());
    EXPECT_TRUE(site->ValidPayPalCIFields());
    EXPECT_EQ(site->OrderFormSubmitAction(), QStringLiteral("order2mail"));
    EXPECT_TRUE(site->MerchantEmailBcc());
    EXPECT_EQ(site->OrderDisplayIntroAlign(), QStringLiteral("center"));
    EXPECT_EQ(site->OrderIntroType(), 0);

    // The first read adds the empty element, and only that.
    const TXMLTag *order = site->FXMLData->FindTag(QStringLiteral("site.shopcart.order"));
    // Must stop the test on failure, since the pointer is dereferenced on the next line.
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->FindTag(QStringLiteral("form")), nullptr);
    EXPECT_FALSE(site->Modified());
}

TEST_F(SiteTest, OrderFormEmailFlags_FixedWhateverTheDocumentHolds)
{
    // The document holds the opposite of all three fixed values, so a getter that read it would
    // fail here.
    auto site = openSite(Order("<form><email_required>0</email_required><email_mandatory>0"
                               "</email_mandatory><email_confirmed>1</email_confirmed></form>"));
    EXPECT_TRUE(site->OrderFormEmailRequired());
    EXPECT_TRUE(site->OrderFormEmailMandatory());
    EXPECT_FALSE(site->OrderFormEmailConfirmed());

    // The fixed values themselves are never stored.
    auto fresh = openSite(QString());
    // These calls match what the getters return, so no form element appears and the site stays
    // unmodified.
    fresh->SetOrderFormEmailRequired(true);
    fresh->SetOrderFormEmailMandatory(true);
    fresh->SetOrderFormEmailConfirmed(false);
    EXPECT_EQ(fresh->FXMLData->FindTag(QStringLiteral("site.shopcart.order.form")), nullptr);
    EXPECT_FALSE(fresh->Modified());

    // True differs from the fixed false and is therefore written and marks the site, but the
    // getter still answers false afterwards.
    fresh->SetOrderFormEmailConfirmed(true);
    EXPECT_EQ(
        fresh->FXMLData->ReadString(QStringLiteral("site.shopcart.order.form.email_confirmed")),
        QStringLiteral("1"));
    EXPECT_TRUE(fresh->Modified());
    EXPECT_FALSE(fresh->OrderFormEmailConfirmed());
}

TEST_F(SiteTest, OrderFormSubmission_EmptyActionAndStoredExtensionReadTheirDefaults)
{
    auto site = openSite(Order("<submit><action></action></submit>"));
    EXPECT_EQ(site->OrderFormSubmitAction(), QStringLiteral("order2mail"));
    // An empty action already reads as the default: nothing to write.
    site->SetOrderFormSubmitAction(QStringLiteral("order2mail"));
    EXPECT_FALSE(site->Modified());
    site->SetOrderFormSubmitAction(QStringLiteral("script"));
    EXPECT_EQ(site->OrderFormSubmitAction(), QStringLiteral("script"));

    // The extension is stored as given, yet the getter keeps returning .html. That is also why
    // setting .html on a fresh site counts as no change.
    site->SetOrderFormScriptExtension(QStringLiteral(".php"));
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.shopcart.order.script_ext")),
              QStringLiteral(".php"));
    EXPECT_EQ(site->OrderFormScriptExtension(), QStringLiteral(".html"));

    auto fresh = openSite(QString());
    fresh->SetOrderFormScriptExtension(QStringLiteral(".html"));
    EXPECT_EQ(fresh->FXMLData->FindTag(QStringLiteral("site.shopcart.order.script_ext")), nullptr);
    EXPECT_FALSE(fresh->Modified());
}

TEST_F(SiteTest, OrderFormIPBlacklist_OnlyWhileAnIServiceIsUsed)
{
    auto site = openSite(QLatin1String(NoIServices) +
                         Order("<blacklists><IPs>10.0.0.1</IPs></blacklists>"));
    EXPECT_EQ(site->OrderFormIPBlacklist(), QString());
    // The list was in the document all along; one active service is enough for the getter to show
    // it.
    site->SetUseISPoll(true);
    EXPECT_EQ(site->OrderFormIPBlacklist(), QStringLiteral("10.0.0.1"));

    // Without i-Services the list compares as empty: the empty text writes nothing, any other
    // text is stored.
    auto off = openSite(QLatin1String(NoIServices) +
                        Order("<blacklists><IPs>10.0.0.1</IPs></blacklists>"));
    // The getter gives an empty text here, so an empty argument looks unchanged and the stored
    // address survives.
    off->SetOrderFormIPBlacklist(QString());
    EXPECT_EQ(off->FXMLData->ReadString(QStringLiteral("site.shopcart.order.blacklists.IPs")),
              QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(off->Modified());
    // The same address as the stored one still counts as a change, because the comparison is with
    // the empty text that the getter returns.
    off->SetOrderFormIPBlacklist(QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(off->Modified());
}

TEST_F(SiteTest, OrderIntroCustom_DefaultsToTheFooterMessageWithLineBreaks)
{
    auto site = openSite(QStringLiteral("<general><lcid>1033</lcid></general>"));
    site->SetFMLVars(QStringLiteral("en"), true);
    const QString footer = site->_LC(QStringLiteral("Printable order footer"));
    // If the message had no {br}, the checks on its replacement would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(footer.contains(QLatin1String("{br}")));

    const QString intro = site->OrderIntroCustom();
    EXPECT_FALSE(intro.contains(QLatin1String("{br}")));
    EXPECT_TRUE(intro.contains(QLatin1String("\r\n")));
    QString expected = footer;
    // The form with spaces must be replaced first: "a {br} b" becomes "a", a line break, "b". The
    // other order would leave a space on each side of the break.
    expected.replace(QStringLiteral(" {br} "), QStringLiteral("\r\n"))
        .replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    EXPECT_EQ(intro, expected);

    // The computed default is what the setter compares with.
    site->SetOrderIntroCustom(intro);
    EXPECT_FALSE(site->Modified());
    site->SetOrderIntroCustom(QStringLiteral("See you soon"));
    EXPECT_EQ(site->OrderIntroCustom(), QStringLiteral("See you soon"));
}

TEST_F(SiteTest, OrderLogo_ShrunkTo200PixelsHighIntoTheShopFolder)
{
    auto site = openSite(QString());
    struct Case
    {
        const char *source;
        QSize size;
        const char *stored;
        QSize copy;
    };
    // Height decides the scaling and the width follows. 1000x400 is halved to 500x200, 100x1000 is
    // cut to a fifth, 20x200, and 120x80 is low enough to stay as it is. The stored name is logo
    // plus the lower-case extension, whatever the source was called.
    const Case cases[] = {
        {"wide.png", {1000, 400}, "logo.png", {500, 200}},
        {"Small.PNG", {120, 80}, "logo.png", {120, 80}},
        {"tall.jpg", {100, 1000}, "logo.jpg", {20, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = filePath(QLatin1String(c.source));
        QImage picture(c.size, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(source, QFileInfo(source).suffix().toLower().toLatin1()));

        // Cleared in each round so that the flag checked below comes from this logo. The second
        // picture gets the same stored name as the first and must still mark the site.
        site->SetModified(false);
        site->SetOrderLogoFilename(source);
        EXPECT_EQ(site->GetOrderLogoFilename(), QLatin1String(c.stored));
        EXPECT_EQ(QImage(site->FDirShopcart + QLatin1String(c.stored)).size(), c.copy);
        EXPECT_TRUE(site->Modified());
    }

    // No picture, or one that cannot be read, gives no logo.
    const QString broken = filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the text to disk before the site tries to read it as a picture.
    file.close();
    for (const QString &source : {QString(), filePath(QStringLiteral("missing.png")), broken}) {
        SCOPED_TRACE(source.toStdString());
        // A valid logo is set first in each round, so the empty name shows that the old logo was
        // dropped and not just that none was there. The file comes from the first loop.
        site->SetOrderLogoFilename(filePath(QStringLiteral("wide.png")));
        site->SetOrderLogoFilename(source);
        EXPECT_EQ(site->GetOrderLogoFilename(), QString());
    }
}

} // namespace uqxSiteOrderForm_test
