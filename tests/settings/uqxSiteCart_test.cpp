/*
 * Checks the cart and customer account settings of a site and the texts of its delivery e-mail.
 * One part reads defaults and computed values, then calls setters on a watched site, where a
 * callback notes at each notification whether a generated cart file still exists. That shows both
 * whether the file was removed and whether it went before the listeners were told. The other part
 * follows the e-mail texts from the site's document or the program's language files to the editor,
 * and to a script string that node parses when it is installed.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "locale/uqxLocale.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <optional>

namespace uqxSiteCart_test {

namespace {

const QString PricesAndCart = QStringLiteral("<topic uid=\"c\" type=\"catalogue\"><general>"
                                             "<useprice>1</useprice><usecart>1</usecart>"
                                             "</general></topic>");

// A site that records, at each notification, whether the generated cart file was still there.
class SiteCartTest : public SiteTest
{
protected:
    // Opens a site whose notifications are recorded. It must run before armCart(), because only
    // the opened site knows the output folder from which the path of the cart file is made.
    std::unique_ptr<TQxSite> openWatched(const QString &body)
    {
        writeDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site>") + body +
                      QStringLiteral("</site>"));
        // The callback holds the fixture and reads cartFile when it is called, not when it is
        // created. While the site is being opened that path is not set yet, so entries from that
        // time mean nothing.
        auto site = std::make_unique<TQxSite>(siteFile(), true, [this](TQxSite *) {
            cartAtNotification.append(QFileInfo::exists(cartFile));
        });
        // Takes away a mark that opening may have left. It comes before the list is cleared, so
        // that a notification it causes is not counted either.
        site->SetModified(false);
        cartFile = site->FDirOutput + QStringLiteral("_qxsc/cart.js");
        cartAtNotification.clear();
        return site;
    }
    // Puts a cart file in place and forgets earlier notifications. From here on an entry of false
    // means that the file was removed before the notification, and true that it was still there.
    void armCart()
    {
        QDir().mkpath(QFileInfo(cartFile).path());
        WriteBytes(cartFile, "js");
        cartAtNotification.clear();
    }
    QString stored(const TQxSite &site, const char *path) const
    {
        // The default tells an element that is absent from one that is stored empty.
        return site.FXMLData->ReadString(QLatin1String(path), QStringLiteral("<missing>"));
    }

    QString cartFile;
    // One entry for each notification in order, so an empty list means that nobody was told of
    // anything.
    QList<bool> cartAtNotification;
};

} // namespace

TEST_F(SiteCartTest, Defaults_OfANewSite)
{
    // The document is empty, so each answer below is a default of the getter.
    auto site = openSite(QString());
    EXPECT_TRUE(site->SC_DisplayErrors());
    EXPECT_TRUE(site->SC_DisplayPriceVolume());
    EXPECT_FALSE(site->OrderFormShowCustomFields());
    EXPECT_TRUE(site->VATIncluded());
    // The limits are texts with two decimals, not numbers, so "0" would fail here.
    for (const QString &amount :
         {site->SC_MinOrder(), site->SC_MaxOrder(), site->SC_MinWeight(), site->SC_MaxWeight()})
        EXPECT_EQ(amount, QStringLiteral("0.00"));
    EXPECT_EQ(site->SC_InactiveStepColor(), QStringLiteral("#dedede"));
    EXPECT_EQ(site->SC_CompletedStepColor(), QStringLiteral("#4bb543"));
    EXPECT_EQ(site->SC_MaxItemPerOrder(), 50);
    EXPECT_TRUE(site->DisplayShippingWeight());
    EXPECT_FALSE(site->CenterCatalogIndexProdInfo());
    EXPECT_TRUE(site->DisplayStockAvailability());
    EXPECT_TRUE(site->DisplayRadioSubProducts());
    EXPECT_FALSE(site->SingleProductCartMode());
    EXPECT_FALSE(site->UseAccounts());
    EXPECT_FALSE(site->NewAccountDisabled());
    EXPECT_TRUE(site->UseAccountOrdersNotification());
    EXPECT_FALSE(site->UseAccountCoupons());
    EXPECT_EQ(site->AccountsIcon(), QStringLiteral("fa-user"));
    EXPECT_EQ(site->AccountMinPwdLength(), QStringLiteral("6"));
    // Without a picture the result is empty even when the full path is asked for, so a caller does
    // not get a bare folder.
    EXPECT_EQ(site->GetCustPaypalImageName(true), QString());
    // Reading defaults must not mark the site, otherwise just looking at the settings would count
    // as a change.
    EXPECT_FALSE(site->Modified());
}

TEST_F(SiteCartTest, StoreCountry_FromTheUserElseTheInterfaceLanguage)
{
    // The same site serves both blocks, which shows that the country is worked out at each call
    // and not fixed when the site is opened.
    auto site = openSite(QString());
    {
        // The C locale names no country and runs the interface in English.
        ScopedUserLocale none(QStringLiteral("C"));
        EXPECT_EQ(site->SC_StoreCnt(), QStringLiteral("US"));
        EXPECT_EQ(site->SC_CountryList(), QStringLiteral("US"));
    }
    {
        // Latin America is no country: a Spanish interface gives France.
        ScopedUserLocale region(QStringLiteral("es_419"));
        // The expected country follows from the interface language, so the checks below mean
        // nothing unless it is Spanish here.
        ASSERT_EQ(GetUILanguage(), QStringLiteral("es"));
        EXPECT_EQ(site->SC_StoreCnt(), QStringLiteral("FR"));
        EXPECT_EQ(site->SC_CountryList(), QStringLiteral("FR"));
    }
}

TEST_F(SiteCartTest, UseCountries_AlwaysTrueAndOnlyFalseIsStored)
{
    auto site =
        openWatched(QStringLiteral("<shopcart><countries><usecountries>0</usecountries></countries>"
                                   "</shopcart>"));
    // The stored 0 has no influence on the getter.
    EXPECT_TRUE(site->SC_UseCountries());

    armCart();
    site->SetSC_UseCountries(true);
    // The setter compares with the getter's answer, which is true, so the stored 0 stays and
    // nobody is notified.
    EXPECT_TRUE(cartAtNotification.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(cartFile));

    site->SetSC_UseCountries(false);
    // False differs from that answer, so it is stored and the cart file goes before the
    // notification. The getter still answers true afterwards.
    EXPECT_EQ(cartAtNotification, QList<bool>{false});
    EXPECT_TRUE(site->SC_UseCountries());
}

TEST_F(SiteCartTest, MaxItemPerOrder_StoredInItsLetterForm)
{
    // Each digit is stored as a letter: "LKM" is 120, so L, K and M stand for 1, 2 and 0. "M"
    // alone therefore gives 0, which is a valid limit and not replaced by 50. Plain digits, a
    // blank between letters, a number that is too large and a negative one all fall back to the
    // default of 50.
    struct Case
    {
        const char *stored; // nullptr: no element
        int expected;
    } cases[] = {
        {nullptr, 50}, {"", 50},    {"HM", 50},
        {"LKM", 120},  {"M", 0},    {"DDDDDDDDDDDD", 50}, // too large for a number
        {"120", 50},   {"H M", 50}, {"PL", 50},           // "P" decodes to "-"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        const QString body =
            c.stored ? QStringLiteral("<shopcart><maxitemperorder>%1</maxitemperorder></shopcart>")
                           .arg(QLatin1String(c.stored))
                     : QString();
        EXPECT_EQ(openSite(body)->SC_MaxItemPerOrder(), c.expected);
    }

    auto site = openWatched(QString());
    armCart();
    site->SetSC_MaxItemPerOrder(50);
    // 50 is what the getter gives without an element, so setting it writes nothing and leaves the
    // cart file in place.
    EXPECT_EQ(stored(*site, "site.shopcart.maxitemperorder"), QStringLiteral("<missing>"));
    EXPECT_TRUE(cartAtNotification.isEmpty());

    site->SetSC_MaxItemPerOrder(120);
    EXPECT_EQ(stored(*site, "site.shopcart.maxitemperorder"), QStringLiteral("LKM"));
    EXPECT_EQ(site->SC_MaxItemPerOrder(), 120);
    EXPECT_EQ(cartAtNotification, QList<bool>{false});

    // A limit below 0 has no stored form.
    site->SetSC_MaxItemPerOrder(-3);
    // The refused value leaves the stored 120 alone instead of bringing the default back.
    EXPECT_EQ(site->SC_MaxItemPerOrder(), 120);
}

TEST_F(SiteCartTest, Setters_CartValuesOutdateTheCartFilesFirst_AccountsOnlyMarkTheSite)
{
    using Setter = std::function<void(TQxSite &)>;
    // The expected list has three forms. {false} is a cart value, whose file is removed first,
    // {true} a value that only marks the site, and {} a call that changes nothing. A setter that
    // notified before removing the file would give {true} and fail in the cart rows.
    struct Case
    {
        const char *name;
        Setter set;
        QList<bool> cartAtNotification; // one entry per notification
    } cases[] = {
        {"SC_StoreCnt", [](TQxSite &s) { s.SetSC_StoreCnt("BE"); }, {false}},
        {"SC_StoreSta", [](TQxSite &s) { s.SetSC_StoreSta("VL"); }, {false}},
        {"SC_CountryList", [](TQxSite &s) { s.SetSC_CountryList("BE;FR"); }, {false}},
        {"SC_DisplayErrors", [](TQxSite &s) { s.SetSC_DisplayErrors(false); }, {false}},
        {"OrderFormShowCustomFields",
         [](TQxSite &s) { s.SetOrderFormShowCustomFields(true); },
         {false}},
        {"SC_MaxWeight", [](TQxSite &s) { s.SetSC_MaxWeight("12.5"); }, {false}},
        {"SC_CompletedStepColor",
         [](TQxSite &s) { s.SetSC_CompletedStepColor("#00ff00"); },
         {false}},
        {"DisplayRadioSubProducts",
         [](TQxSite &s) { s.SetDisplayRadioSubProducts(false); },
         {false}},
        {"UseAccounts", [](TQxSite &s) { s.SetUseAccounts(true); }, {true}},
        {"AccountMinPwdLength", [](TQxSite &s) { s.SetAccountMinPwdLength("10"); }, {true}},
        // Without comparison: the value it already has still marks the site.
        {"SingleProductCartMode", [](TQxSite &s) { s.SetSingleProductCartMode(false); }, {true}},
        // The values they already have: nothing at all.
        {"SC_StoreSta unchanged", [](TQxSite &s) { s.SetSC_StoreSta(QString()); }, {}},
        {"VATIncluded unchanged", [](TQxSite &s) { s.SetVATIncluded(true); }, {}},
        {"AccountsIcon unchanged", [](TQxSite &s) { s.SetAccountsIcon("fa-user"); }, {}},
        {"SC_StoreCnt computed", [](TQxSite &s) { s.SetSC_StoreCnt(s.SC_StoreCnt()); }, {}},
    };
    // Each row gets a new site and a new cart file, so no setter sees the effect of an earlier
    // one. The row "SC_StoreCnt computed" passes the country worked out from the user's locale,
    // which counts as unchanged although nothing is stored.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto site = openWatched(QString());
        armCart();
        c.set(*site);
        EXPECT_EQ(cartAtNotification, c.cartAtNotification);
        // The mark and the notification go together: a site is modified exactly when the list has
        // an entry.
        EXPECT_EQ(site->Modified(), !c.cartAtNotification.isEmpty());
    }
}

TEST_F(SiteCartTest, AccountCoupons_FollowTheRebatesUntilStored)
{
    auto site = openWatched(QStringLiteral("<shopcart><rebates><enabled>1</enabled></rebates>"
                                           "</shopcart>"));
    // No value for the coupons is stored yet, so the getter answers with the state of the rebates,
    // here true.
    EXPECT_TRUE(site->UseAccountCoupons());
    // Written directly into the document, so that the rebates change without a mark on the site
    // and the checks of Modified() below see only the coupon setter.
    site->FXMLData->WriteBool(QStringLiteral("site.shopcart.rebates.enabled"), false);
    EXPECT_FALSE(site->UseAccountCoupons());

    // The setter compares with what the rebates give.
    site->SetUseAccountCoupons(false);
    // With the rebates off the getter says false already, so this call stores nothing.
    EXPECT_FALSE(site->Modified());
    site->SetUseAccountCoupons(true);
    EXPECT_TRUE(site->Modified());
    // Once stored, the site's own value wins over the rebates, which are still off.
    EXPECT_TRUE(site->UseAccountCoupons());
}

TEST_F(SiteCartTest, CustomPaymentButton_TheFirstPictureOfThePaymentsFolder)
{
    auto site = openSite(QString());
    // A folder whose name begins like the picture's must not be taken for a picture.
    QDir().mkpath(site->FDirPayments + QStringLiteral("custppbtn.dir"));
    EXPECT_EQ(site->GetCustPaypalImageName(false), QString());
    WriteBytes(site->FDirPayments + QStringLiteral("custppbtn.png"), "png");
    WriteBytes(site->FDirPayments + QStringLiteral("ppbtn.png"), "png");
    // With both pictures present the result is "custppbtn.png", which also comes first by name.
    EXPECT_EQ(site->GetCustPaypalImageName(false), QStringLiteral("custppbtn.png"));
    // The flag puts the payments folder in front of the file name.
    EXPECT_EQ(site->GetCustPaypalImageName(true),
              site->FDirPayments + QStringLiteral("custppbtn.png"));
}

// Delivery e-mail

namespace {

// A site whose program data folder holds the delivery e-mail texts given.
class DeliveryEmailTest : public SiteCartTest
{
protected:
    // Switches the program to a data folder that holds only the files given, so that a language
    // without a file really has none. It has to be called before the texts are asked for.
    void useTexts(std::initializer_list<std::pair<const char *, const char *>> files)
    {
        main.dataDir = filePath(QStringLiteral("data/"));
        QDir().mkpath(main.dataDir + QStringLiteral("locale"));
        for (const auto &[name, text] : files)
            WriteBytes(main.dataDir + QStringLiteral("locale/") + QLatin1String(name), text);
    }
};

// Runs node on a script file; false when node is not installed.
bool RunNode(const QStringList &arguments, QByteArray &output, int &exitCode)
{
    // Looked up first, so that a machine without node gives false and the caller can skip, instead
    // of a failed start that looks like a bad script.
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return false;
    QProcess process;
    process.start(QStringLiteral("node"), arguments);
    process.waitForFinished(60000);
    // Error output is added so that a failed check can show the reason. A script that succeeds
    // must print nothing there, because its callers parse the output as JSON.
    output = process.readAllStandardOutput() + process.readAllStandardError();
    // A crash gives -1, so it can't be mistaken for an exit code of 0.
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

// The text a script holds between double quotes, as node reads it; nothing without node.
std::optional<QString> DecodedScriptString(const QString &scriptFile, const QString &escaped)
{
    // The text goes between the quotes exactly as it is, so a fault in its escaping becomes a
    // syntax error or a different string. JSON.stringify() then prints the value in a form that
    // keeps quotes, line breaks and control characters apart.
    WriteBytes(scriptFile, (QStringLiteral("const msg = \"") + escaped +
                            QStringLiteral("\";\nprocess.stdout.write(JSON.stringify(msg));\n"))
                               .toUtf8());
    QByteArray output;
    int exitCode = -1;
    if (!RunNode({scriptFile}, output, exitCode))
        return std::nullopt;
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    // QJsonDocument is given an array because a lone string is not accepted at the top level by
    // every Qt version. The first element is the text.
    return QJsonDocument::fromJson("[" + output + "]").array().at(0).toString();
}

} // namespace

TEST_F(DeliveryEmailTest, Title_TheSitesTextElseTheLanguagesFileElseTheEnglishOne)
{
    // The texts end with a line break that the expected titles don't have, so it is removed in
    // reading. The message exists only in English, for the fallback checked at the end.
    useTexts({{"DeliveryEmails-Title-en.txt", "Your files\r\n"},
              {"DeliveryEmails-Title-de.txt", "Ihre Dateien\n"},
              {"DeliveryEmails-Msg-en.txt", "Line 1\nLine 2\n"}});
    // The order of preference is the site's title for the language, the site's main title, the
    // program's file for the language, then the English file. An empty element counts as absent:
    // an empty title-de gives "Main", and an empty title gives the file's text. "it" has no file
    // here and ends at the English one.
    struct Case
    {
        const char *deliveryEmail; // the content of site.shopcart.deliveryemail
        const char *lang;
        const char *expected;
    } cases[] = {
        {"<title>Main</title>", "de", "Main"},
        {"<title>Main</title><title-de>Haupt</title-de>", "de", "Haupt"},
        {"<title>Main</title><title-de></title-de>", "de", "Main"},
        {"", "de", "Ihre Dateien"},
        {"", "it", "Your files"},
        {"<title></title>", "", "Your files"},
        // A language code never leaves the locale folder.
        {"", "../../de", "Your files"},
        {"", "de/../de", "Your files"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.deliveryEmail) + " " + c.lang);
        // An English site: without a locale id it would take the machine's language.
        auto site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><shopcart>"
                                            "<deliveryemail>%1</deliveryemail></shopcart>")
                                 .arg(QLatin1String(c.deliveryEmail)));
        EXPECT_EQ(site->GetDeliveryEmailTitle(QLatin1String(c.lang), false),
                  QLatin1String(c.expected));
    }
    // There is no German message file, so the English one is used. Its single line feed becomes CR
    // LF and the one at the end is dropped.
    EXPECT_EQ(openSite(QString())->GetDeliveryEmailMsg(QStringLiteral("de"), false),
              QStringLiteral("Line 1\r\nLine 2"));

    // Without any file of the program the text is empty.
    main.dataDir = filePath(QStringLiteral("nothing/"));
    // The site is opened after the folder was changed, and asking for a text that exists nowhere
    // gives an empty string instead of an error.
    EXPECT_EQ(openSite(QString())->GetDeliveryEmailTitle(QStringLiteral("de"), false), QString());
}

TEST_F(DeliveryEmailTest, Title_WithoutLanguage_TheLanguageBeingEdited)
{
    useTexts({{"DeliveryEmails-Title-en.txt", "Your files"},
              {"DeliveryEmails-Title-de.txt", "Ihre Dateien"}});
    // English is the main language, German and French are further ones. French has no text file
    // here, which the last check needs.
    auto site = openSite(
        QStringLiteral("<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
                       "<languages><de/><fr/></languages></multilingual>"));
    // Makes German the language being edited. An empty language argument then stands for German
    // and not for the main language.
    site->SetFMLVars(QStringLiteral("de"), false);
    EXPECT_EQ(site->GetDeliveryEmailTitle(QString(), false), QStringLiteral("Ihre Dateien"));

    // The setter writes the language being edited, and the getter then reads it.
    site->SetDeliveryEmailTitle(QStringLiteral("Bestellung"));
    // The text goes into the element with the language suffix, so the main title stays unset.
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.shopcart.deliveryemail.title-de")),
              QStringLiteral("Bestellung"));
    EXPECT_EQ(site->GetDeliveryEmailTitle(QString(), false), QStringLiteral("Bestellung"));
    // French does not pick up the German text. It finds no title of its own, no main title and no
    // French file, so the English file answers.
    EXPECT_EQ(site->GetDeliveryEmailTitle(QStringLiteral("fr"), false),
              QStringLiteral("Your files"));
}

TEST_F(DeliveryEmailTest, Setters_MarkTheSiteSoThatTheTextIsSavedAndNotified)
{
    auto site = openWatched(QStringLiteral("<general><lcid>1033</lcid></general>"));
    armCart();
    // Without a call of SetFMLVars() both texts are set for the site's own language, English,
    // under which they are read back below.
    site->SetDeliveryEmailTitle(QStringLiteral("Title"));
    site->SetDeliveryEmailMsg(QStringLiteral("Line 1\nLine 2"));
    // Not a cart value: the cart files stay.
    EXPECT_EQ(cartAtNotification, (QList<bool>{true, true}));
    EXPECT_TRUE(site->Modified());
    // The rest reads the saved document, so there is no point in going on when saving failed.
    ASSERT_TRUE(site->Save());

    // The first site is released before the same file is opened again, so the texts below can only
    // come from the saved document.
    site.reset();
    auto reopened = std::make_unique<TQxSite>(siteFile(), false);
    EXPECT_EQ(reopened->GetDeliveryEmailTitle(QStringLiteral("en"), false),
              QStringLiteral("Title"));
    // The line feed given to the setter comes back as CR LF, also after a round trip through the
    // file.
    EXPECT_EQ(reopened->GetDeliveryEmailMsg(QStringLiteral("en"), false),
              QStringLiteral("Line 1\r\nLine 2"));
}

TEST_F(DeliveryEmailTest, ForAnEditor_ScriptEscapesOfOlderSitesBecomePlain)
{
    // The backslashes are part of the stored text: it holds a backslash and a quote, then the four
    // characters \r\n, not a real line break. The getter has to turn them into a plain quote and a
    // real CR LF.
    auto site = openSite(QStringLiteral(
        "<shopcart><deliveryemail><title>Say \\\"hi\\\"\\r\\nBye</title></deliveryemail>"
        "</shopcart>"));
    EXPECT_EQ(site->GetDeliveryEmailTitle(QStringLiteral("en"), false),
              QStringLiteral("Say \"hi\"\r\nBye"));
}

TEST_F(DeliveryEmailTest, ForAScript_OlderAndCurrentStoredTextsReachTheBuyerWithRealLineBreaks)
{
    // What both stored forms have to give, in the editor as well as in the script.
    const QString plain = QStringLiteral("Thank you \"Ann\"\r\nYour files are ready.");
    const struct
    {
        const char *name;
        QString stored;
    } cases[] = {
        // Older versions stored the text escaped for the script already.
        {"older site", QStringLiteral("Thank you \\\"Ann\\\"\\r\\nYour files are ready.")},
        // The current form: line breaks as {CRLF}, quotes as they are.
        {"current site", QStringLiteral("Thank you &quot;Ann&quot;{CRLF}Your files are ready.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto site = openSite(QStringLiteral("<shopcart><deliveryemail><msg>%1</msg></deliveryemail>"
                                            "</shopcart>")
                                 .arg(c.stored));
        EXPECT_EQ(site->GetDeliveryEmailMsg(QStringLiteral("en"), false), plain);
        // With the flag set the text is escaped for a string in double quotes. The older form must
        // be decoded first, as escaping it a second time would show the buyer backslashes instead
        // of line breaks.
        const QString escaped = site->GetDeliveryEmailMsg(QStringLiteral("en"), true);
        const std::optional<QString> decoded =
            DecodedScriptString(filePath(QStringLiteral("delivery.js")), escaped);
        // Only the script half needs node. The editor's text of this row has been compared
        // already.
        if (!decoded)
            GTEST_SKIP() << "node is not installed";
        EXPECT_EQ(*decoded, plain) << escaped.toStdString();
    }
}

TEST_F(DeliveryEmailTest, ForAScript_HostileTextsStayOneStringLiteral)
{
    // Each text tries to end or break the string in its own way: with a raw line break, with a
    // last backslash that would escape the closing quote, with a backslash before a quote, with a
    // closing script tag, with the start of an HTML comment, and with separators and control
    // characters.
    const QString hostile[] = {
        QStringLiteral("Line 1\r\nLine 2 \"quoted\" and 'single'"),
        QStringLiteral("ends with a backslash \\"),
        QStringLiteral("\\\"; alert(1); //"),
        QStringLiteral("</script><script>alert(1)</script>"),
        QStringLiteral("<!-- comment"),
        QStringLiteral("separators \u2028 and \u2029, tab\t, bell \a"),
    };
    for (const QString &text : hostile) {
        SCOPED_TRACE(text.toStdString());
        auto site = openSite(QString());
        site->SetDeliveryEmailMsg(text);
        const QString escaped = site->GetDeliveryEmailMsg(QStringLiteral("en"), true);
        // Stored line breaks come back as CR LF.
        QString expected = text;
        // CR LF is first reduced to a line feed and then every line feed is widened again.
        // Widening at once would turn an existing CR LF into CR CR LF.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        expected.replace(u'\n', QStringLiteral("\r\n"));
        // The script says what the editor shows: an escaped quote of an older site is a quote.
        expected.replace(QStringLiteral("\\\""), QStringLiteral("\""));

        // An HTML parser looks for the closing tag even inside a script string, and "<!--" changes
        // how it reads the script, so neither may appear unescaped. Node alone would not notice
        // this.
        EXPECT_FALSE(escaped.contains(QStringLiteral("</"), Qt::CaseInsensitive));
        EXPECT_FALSE(escaped.contains(QStringLiteral("<!--")));
        // Line breaks, tabs and other control characters have to be written as escapes, as do the
        // two Unicode separators, which older script engines treat as line ends.
        for (const QChar c : escaped)
            EXPECT_FALSE(c.unicode() < 0x20 || c == QChar(0x2028) || c == QChar(0x2029));

        const QString script = filePath(QStringLiteral("delivery.js"));
        WriteBytes(script, (QStringLiteral("const msg = \"") + escaped +
                            QStringLiteral("\";\nprocess.stdout.write(JSON.stringify(msg));\n"))
                               .toUtf8());
        QByteArray output;
        int exitCode = -1;
        // With --check node only parses the file. The text is thus shown to be one valid literal
        // before the script is run at all.
        if (!RunNode({QStringLiteral("--check"), script}, output, exitCode))
            GTEST_SKIP() << "node is not installed";
        EXPECT_EQ(exitCode, 0) << output.toStdString();
        // The output of the check is replaced here by the JSON text, which is parsed below, so a
        // failure has to stop the test.
        ASSERT_TRUE(RunNode({script}, output, exitCode));
        ASSERT_EQ(exitCode, 0) << output.toStdString();
        // The script holds the text itself.
        const QByteArray json = "[" + output + "]";
        // Valid syntax is not enough: the string must also hold the same characters, including the
        // separators and the bell.
        EXPECT_EQ(QJsonDocument::fromJson(json).array().at(0).toString(), expected);
    }
}

TEST_F(DeliveryEmailTest, ProgramTexts_EveryInterfaceLanguageHasBoth)
{
    // The build's data tree.
    auto site = openSite(QString());
    // The list is written by hand, so a further interface language is tested only once it is added
    // here. useTexts() is not called, which keeps the program's own data folder in use.
    for (const char *lang : {"en", "fr", "de", "es", "it", "pt"}) {
        SCOPED_TRACE(lang);
        for (const char *kind : {"Title", "Msg"}) {
            const QString file =
                main.DataDir() + QStringLiteral("locale/DeliveryEmails-%1-%2.txt")
                                     .arg(QLatin1String(kind), QLatin1String(lang));
            // The getters fall back to the English file, so a missing translation would still give
            // a text. Only looking for the file itself reveals it.
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        }
        const QString title = site->GetDeliveryEmailTitle(QLatin1String(lang), false);
        EXPECT_FALSE(title.isEmpty());
        // A title has to stay on one line, also after the line break at the end of its file is
        // removed.
        EXPECT_FALSE(title.contains(u'\n'));
        EXPECT_FALSE(site->GetDeliveryEmailMsg(QLatin1String(lang), false).isEmpty());
    }
}

} // namespace uqxSiteCart_test
