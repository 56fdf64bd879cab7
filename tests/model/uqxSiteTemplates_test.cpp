/*
 * Checks how a new shop site comes into being: choosing a free folder name, unpacking the default
 * template and fitting its document to the user's country. Small builders put together template
 * documents whose old values differ from the expected ones, so a step that leaves a value alone
 * shows up. The tests on adapting call UpdateTemplateData on an opened site and read its document
 * in memory; those on creating run CreateNewSite and parse the file it saved. Where the country
 * matters, the locale is set before the call. Messages collect in the shared main object, where
 * they are compared or counted.
 */
#include "support/ZanvoTest.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "model/uqxSite.h"
#include "model/uqxSettingAccess.h"
#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"

#include <QDir>
#include <QFileInfo>

namespace uqxSiteTemplates_test {

namespace {

// The list a European shop gets when the template names no countries. It is compared as one
// string, so the order counts as much as the content.
const QString EuropeanList = QStringLiteral(
    "DE;AT;BE;BG;CY;DK;ES;EE;FI;FR;GR;HU;IE;IT;LV;LT;LU;MT;NL;PL;PT;RO;GB;SK;SI;SE;CZ;HR");

// Zones hold countries, "=" and a rate, as in "DE;FR=19", or a bare rate such as "7". The label is
// fixed to "old", so a test can tell from it whether the tax was rewritten.
QString Tax(const QString &name, const QString &zones)
{
    // Both values go in with one arg call, which fills the places in a single pass; chained calls
    // would take a %2 inside the name for a place to fill.
    return QStringLiteral("<tax><uid>u</uid><name>%1</name><label>old</label><type>rate</type>"
                          "<zones>%2</zones></tax>")
        .arg(name, zones);
}

// The account is filled and the currency is GBP, which neither the euro nor the dollar branch
// writes, so clearing and rewriting can both be seen. One test passes another spelling of the name
// to check that case does not matter.
QString PayPal(const QString &name = QStringLiteral("PayPal"))
{
    return QStringLiteral("<payment><name>%1</name><fields>"
                          "<field name=\"merchant_1\"><value>me@example.com</value></field>"
                          "<field name=\"currency\"><value>GBP</value></field>"
                          "</fields></payment>")
        .arg(name);
}

// A template as a gallery delivers it: backup and i-Services data of its author, a PayPal
// account, the three value-added taxes and one tax of the author's own.
QString TemplateBody(const QString &payments = PayPal(), const QString &countries = QString())
{
    // The given payments go in ahead of the cheque, so PayPal has index 0 and the cheque 1; with
    // an empty string the cheque moves up to 0. Countries go into the list element as they are: an
    // empty list is filled by the update, a filled one is kept.
    return QStringLiteral("<general><lastbackupdate>x</lastbackupdate>"
                          "<lastbackupfolder>/home/author/</lastbackupfolder></general>"
                          "<iserv><enabled>1</enabled></iserv>"
                          "<shopcart><payments>") +
           payments +
           QStringLiteral("<payment><name>Cheque</name><fields><field name=\"currency\">"
                          "<value>GBP</value></field></fields></payment></payments><taxes>") +
           Tax(QStringLiteral("VAT - Standard"), QStringLiteral("DE;FR=19")) +
           Tax(QStringLiteral("VAT - Rate 1"), QStringLiteral("7")) +
           Tax(QStringLiteral("VAT - Rate 2"), QStringLiteral("DE=5")) +
           Tax(QStringLiteral("Eco tax"), QStringLiteral("DE=1")) +
           QStringLiteral("</taxes><countries><store_sta>NY</store_sta><list>") + countries +
           QStringLiteral("</list></countries></shopcart>");
}

// Reads one child of each tax in the document's order, so the lists for name, label and zones
// match place by place. The document must hold site.shopcart.taxes, since the tag found is used at
// once.
QStringList TaxesOf(const TQxSite &site, const QString &part)
{
    QStringList values;
    const TXMLTag *taxes = site.FXMLData->FindTag(QStringLiteral("site.shopcart.taxes"));
    for (const TXMLTag *tax : taxes->FindTags(QStringLiteral("tax")))
        values << tax->ReadString(part);
    return values;
}

// The index counts payments in the document's order. The payment, its fields and the named field
// must exist, as each tag found leads straight to the next; an empty result therefore means a
// field that is still there without a value.
QString PaymentField(const TQxSite &site, int index, const QString &field)
{
    const TXMLTag *payments = site.FXMLData->FindTag(QStringLiteral("site.shopcart.payments"));
    return payments->FindTags(QStringLiteral("payment"))
        .value(index)
        ->FindTag(QStringLiteral("fields"))
        ->FindAttrTag(QStringLiteral("field"), QStringLiteral("name"), field)
        ->ReadString(QStringLiteral("value"));
}

} // namespace

// Folder names

TEST_F(SiteTest, NewSiteFolderName_KeepsSixteenPlainCharactersAndAvoidsTakenNames)
{
    // What is on the disk beforehand decides the numbers: the sixteen-letter name and its first
    // numbered form are both taken, the folder 2 takes the first bare number, and AFile is a file,
    // which blocks a name just as a folder does.
    const QString sites = filePath(QStringLiteral("sites"));
    QDir().mkpath(sites + QStringLiteral("/Taken"));
    QDir().mkpath(sites + QStringLiteral("/ABCDEFGHIJKLMNOP"));
    QDir().mkpath(sites + QStringLiteral("/ABCDEFGHIJKLMNOP2"));
    QDir().mkpath(sites + QStringLiteral("/2"));
    WriteBytes(sites + QStringLiteral("/AFile"), "x");
    // Small accented letters are folded, characters that are not allowed dropped, and the rest is
    // cut to sixteen. Numbers start at 2 and come on top of the sixteen: A to U shrinks to A to P,
    // that name and the one with 2 exist, so the result ends in P3 and is 17 long. The second name
    // still has 17 characters after folding, so its x falls off.
    const struct
    {
        QString name;
        QString folder;
    } cases[] = {
        // The capital É is not replaced but removed, blanks and the hyphen too.
        {QStringLiteral("Mon Été 2024 - Café"), QStringLiteral("Monte2024Cafe")},
        {QStringLiteral("àâäçéêèëïîöôûüù_x"), QStringLiteral("aaaceeeeiioouuu_")},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), QStringLiteral("ABCDEFGHIJKLMNOP3")},
        {QStringLiteral("Taken"), QStringLiteral("Taken2")},
        {QStringLiteral("AFile"), QStringLiteral("AFile2")},
        // Nothing allowed: the sites folder itself exists, so a number alone names the folder.
        {QStringLiteral("ÉÀ !?-"), QStringLiteral("3")},
        {QStringLiteral("Fresh"), QStringLiteral("Fresh")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(TQxSite::NewSiteFolderName(c.name, sites), c.folder);
        // The folder must come out the same whether or not the sites path ends in a slash.
        EXPECT_EQ(TQxSite::NewSiteFolderName(c.name, sites + u'/'), c.folder);
    }
}

// Adapting a new site

TEST_F(SiteTest, UpdateTemplateData_FranceGetsEuroShopAndFrenchTaxes)
{
    // The country is taken from the user's locale, so it has to be in force before the update
    // runs.
    const ScopedUserLocale locale(QStringLiteral("fr_FR"));
    auto site = openSite(TemplateBody());
    site->UpdateTemplateData();
    const TXMLParser &doc = *site->FXMLData;

    // What belonged to the template's author must go: the i-Services element as a whole, both
    // backup values and the PayPal account. The merchant field itself remains and is only emptied,
    // or PaymentField could not read it.
    EXPECT_FALSE(doc.FindTag(QStringLiteral("site.iserv")));
    EXPECT_FALSE(QxSettings::IsStored(*site, QxSettings::SiteBase(*site), TQxSite::kRowLastBackupDate));
    EXPECT_FALSE(doc.FindTag(QStringLiteral("site.general.lastbackupfolder")));
    EXPECT_EQ(PaymentField(*site, 0, QStringLiteral("merchant_1")), QString());
    EXPECT_EQ(PaymentField(*site, 0, QStringLiteral("currency")), QStringLiteral("EUR"));
    // Only PayPal's currency follows the country.
    EXPECT_EQ(PaymentField(*site, 1, QStringLiteral("currency")), QStringLiteral("GBP"));

    // The blank is part of the currency text and lies on the side of the amount: before the sign
    // when the format is "after", behind it in the dollar shop's "$ ".
    EXPECT_EQ(site->SiteCurrencyString(), QStringLiteral(" €"));
    EXPECT_EQ(site->SiteDecimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(site->SiteCurrencyFormat(), QStringLiteral("after"));
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.countries.store_cnt")),
              QStringLiteral("FR"));
    // The template's NY is removed here, while the dollar shop overwrites it.
    EXPECT_FALSE(doc.FindTag(QStringLiteral("site.shopcart.countries.store_sta")));
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.countries.list")), EuropeanList);

    // The value-added taxes are recognised by name and take the French rates in the order
    // standard, rate 1, rate 2. Eco tax matches none of these names and keeps its name, label and
    // zones.
    EXPECT_EQ(TaxesOf(*site, QStringLiteral("name")),
              (QStringList{QStringLiteral("TVA - 20%"), QStringLiteral("TVA - 10%"),
                           QStringLiteral("TVA - 5.5%"), QStringLiteral("Eco tax")}));
    // Label and zones change together with the name. Traced for the zones below: "DE;FR=19" keeps
    // "DE;FR" and gets 20, "7" has no "=" and becomes "=10", and "DE=5" turns into "DE=5.5".
    EXPECT_EQ(TaxesOf(*site, QStringLiteral("label")),
              (QStringList{QStringLiteral("TVA {RATE}%"), QStringLiteral("TVA {RATE}%"),
                           QStringLiteral("TVA {RATE}%"), QStringLiteral("old")}));
    // The countries before the first "=" stay; a zone without "=" loses its text.
    EXPECT_EQ(TaxesOf(*site, QStringLiteral("zones")),
              (QStringList{QStringLiteral("DE;FR=20"), QStringLiteral("=10"),
                           QStringLiteral("DE=5.5"), QStringLiteral("DE=1")}));
}

// The Danish result has one rate, so the taxes for rate 1 and rate 2 are removed rather than left
// with old values. The country list is passed in filled and has to survive the update.
TEST_F(SiteTest, UpdateTemplateData_DenmarkKeepsOnlyTheStandardRate)
{
    const ScopedUserLocale locale(QStringLiteral("da_DK"));
    auto site = openSite(TemplateBody(PayPal(), QStringLiteral("DK;SE")));
    site->UpdateTemplateData();

    EXPECT_EQ(TaxesOf(*site, QStringLiteral("name")),
              (QStringList{QStringLiteral("moms - 25%"), QStringLiteral("Eco tax")}));
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.shopcart.countries.list")),
              QStringLiteral("DK;SE"));
}

TEST_F(SiteTest, UpdateTemplateData_OutsideEuropeGetsDollarShopAndKeepsTaxes)
{
    // Switzerland is not in the European list.
    const ScopedUserLocale locale(QStringLiteral("de_CH"));
    // Written in small letters, the payment must still be taken for PayPal: its account is emptied
    // and its currency changed.
    auto site = openSite(TemplateBody(PayPal(QStringLiteral("paypal"))));
    site->UpdateTemplateData();
    const TXMLParser &doc = *site->FXMLData;

    EXPECT_EQ(site->SiteCurrencyString(), QStringLiteral("$ "));
    EXPECT_EQ(site->SiteDecimalSeparator(), QStringLiteral("."));
    EXPECT_EQ(site->SiteCurrencyFormat(), QStringLiteral("before"));
    EXPECT_EQ(PaymentField(*site, 0, QStringLiteral("merchant_1")), QString());
    EXPECT_EQ(PaymentField(*site, 0, QStringLiteral("currency")), QStringLiteral("USD"));
    // Outside the European list the shop falls back to US; the Swiss user's own country is not
    // what gets stored.
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.countries.store_cnt")),
              QStringLiteral("US"));
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.countries.store_sta")),
              QStringLiteral("CA"));
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.countries.list")),
              QStringLiteral("CA;US;MX"));
    // This branch replaces currency and countries but leaves the tax names as the template had
    // them.
    EXPECT_EQ(TaxesOf(*site, QStringLiteral("name")),
              (QStringList{QStringLiteral("VAT - Standard"), QStringLiteral("VAT - Rate 1"),
                           QStringLiteral("VAT - Rate 2"), QStringLiteral("Eco tax")}));
}

// The cheque also has a currency field and, without PayPal in front of it, sits at index 0. It
// must keep GBP in both branches, so the currency goes by the payment's name and not by its place
// or its fields.
TEST_F(SiteTest, UpdateTemplateData_WithoutPayPalWritesNoCurrencyCode)
{
    for (const char *name : {"fr_FR", "en_US"}) {
        SCOPED_TRACE(name);
        // The braces are needed: with round brackets this line would declare a function taking a
        // QLatin1String called name, and no locale would be set.
        const ScopedUserLocale locale{QLatin1String(name)};
        auto site = openSite(TemplateBody(QString()));
        site->UpdateTemplateData();
        EXPECT_EQ(PaymentField(*site, 0, QStringLiteral("currency")), QStringLiteral("GBP"));
    }
}

// User templates

TEST_F(SiteTest, GetSitesTplList_ListsFoldersWithDocumentAndMarker)
{
    const QString sites = filePath(QStringLiteral("sites"));
    // The setting has no closing slash here, and the listed paths must still have one between the
    // sites folder and _TEMPLATES.
    main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("SitesDir"), sites);
    const QString templates = sites + QStringLiteral("/_TEMPLATES/");
    // Document and marker are made independently, so each can be missing by itself. The marker is
    // an empty file: its presence counts, not its content.
    const auto make = [&](const QString &folder, bool document, bool marker) {
        QDir().mkpath(templates + folder);
        if (document)
            WriteBytes(templates + folder + QStringLiteral("/site13.xml"), "<site/>");
        if (marker)
            WriteBytes(templates + folder + QStringLiteral("/template.ini"), "");
    };
    make(QStringLiteral("Bakery"), true, true);
    make(QStringLiteral("Shop"), true, true);
    make(QStringLiteral("NoMarker"), true, false);
    make(QStringLiteral("NoDocument"), false, true);
    // This folder has both files, so nothing but its name can keep it out of the list.
    make(QStringLiteral("__Hidden"), true, true);
    WriteBytes(templates + QStringLiteral("file.xml"), "x");

    // The stale entry shows that the list is replaced and not added to.
    QStringList sl{QStringLiteral("stale")};
    TQxSite::GetSitesTplList(sl);
    EXPECT_EQ(sl, (QStringList{templates + QStringLiteral("Bakery/site13.xml"),
                               templates + QStringLiteral("Shop/site13.xml")}));

    // The list still holds two entries from the call before; with the templates folder gone it
    // must come back empty rather than untouched.
    QDir(templates).removeRecursively();
    TQxSite::GetSitesTplList(sl);
    EXPECT_TRUE(sl.isEmpty());
}

// Gallery templates

TEST_F(SiteTest, CheckTemplateVer_ComparesVersionsPartByPart)
{
    // Taken from the program itself, so the first case asks for exactly the running version: equal
    // is enough.
    const QString version = ProgramFileVersion();
    const QString refusal =
        QStringLiteral("The version %1 of Zanvo you are using does not support this "
                       "template.\r\n\r\nPlease download and install the latest version of Zanvo.")
            .arg(version);
    // Acceptance needs a closed minver(...) holding a version no higher than the program's, before
    // or after tpl(...). A missing, unclosed, empty or non-numeric one is refused just like a
    // version that is too new.
    const struct
    {
        QString info;
        bool accepted;
    } cases[] = {
        {QStringLiteral("tpl(shop) minver(%1)").arg(version), true},
        // As one number without dots this would be 1000999, larger than the program's.
        {QStringLiteral("tpl(shop) minver(1.0.0.999)"), true},
        {QStringLiteral("minver(12.1.4.973)tpl(old)"), true},
        {QStringLiteral("tpl(shop) minver(99.0.0.0)"), false},
        {QStringLiteral("tpl(shop)"), false},
        {QStringLiteral("tpl(shop) minver(13.0"), false},
        {QStringLiteral("tpl(shop) minver()"), false},
        {QStringLiteral("tpl(shop) minver(new)"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.info.toStdString());
        // The main object lives on through the loop, so an earlier refusal would otherwise be
        // counted again.
        main.messages.clear();
        EXPECT_EQ(TQxSite::CheckTemplateVer(c.info), c.accepted);
        EXPECT_EQ(main.messages, c.accepted ? QStringList() : QStringList{refusal});
    }
}

// Creating a site

class NewSiteTest : public SiteTest
{
protected:
    // This override replaces the base's set-up, so it has to call it. The sites folder is only
    // entered in the settings, not created; a later test relies on that to see that a site made
    // elsewhere leaves it missing.
    void SetUp() override
    {
        SiteTest::SetUp();
        main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("SitesDir"),
                                    sitesDir());
    }
    // Ends in a slash, so tests append a folder name directly.
    QString sitesDir() const { return filePath(QStringLiteral("sites")) + u'/'; }
    // Zips a template folder into the default template archive of a data folder of the test's
    // own.
    void useTemplate(const QString &document, bool marker)
    {
        const QString folder = filePath(QStringLiteral("tpl"));
        QDir().mkpath(folder);
        WriteBytes(folder + QStringLiteral("/site13.xml"), document.toUtf8());
        if (marker)
            WriteBytes(folder + QStringLiteral("/template.ini"), "[Template]\n");
        main.dataDir = filePath(QStringLiteral("data")) + u'/';
        QDir().mkpath(main.dataDir + QStringLiteral("templates/themes"));
        // ZipFolder reports success with an empty text. A failing ASSERT leaves this helper only;
        // the calling test goes on.
        ASSERT_EQ(ZipFolder(main.dataDir + QStringLiteral("templates/themes/defaultV13.wga"),
                            folder, QStringLiteral("*.*"), QString(), {}, {}, QString(), QString()),
                  QString());
    }
    // Parses the file anew from the disk, so the checks see what was saved and not a document
    // still in memory. The caller must keep the parser alive while it uses tags found in it.
    static std::unique_ptr<TXMLParser> saved(const QString &file)
    {
        return std::make_unique<TXMLParser>(file, false);
    }
};

TEST_F(NewSiteTest, CreateNewSite_MakesTheDefaultSiteForTheUser)
{
    // Checked first because a missing archive gives no message: the site would still be made, only
    // without the template's content, and the checks further down would fail without naming the
    // cause.
    const QString archive = main.TemplatesDir() + QStringLiteral("themes/defaultV13.wga");
    ASSERT_TRUE(QFileInfo(archive).isFile()) << archive.toStdString();
    const ScopedUserLocale locale(QStringLiteral("fr_FR"));
    // With a site already open, the test can see that creating another leaves the former one
    // current.
    auto previous = openSite(QString());

    const QString file = TQxSite::CreateNewSite(QStringLiteral("Mon Été 2024 - Café"), QString());

    EXPECT_EQ(main.FCurrentSite, previous.get());
    EXPECT_EQ(main.messages, QStringList());
    // Folder and title part ways: the folder gets the reduced form, the title keeps the name as
    // typed.
    EXPECT_EQ(file, sitesDir() + QStringLiteral("Monte2024Cafe/site13.xml"));
    ASSERT_TRUE(QFileInfo(file).isFile());
    // template.ini is what marks a folder as a template, so it must not remain in a site made from
    // one.
    EXPECT_FALSE(QFileInfo::exists(sitesDir() + QStringLiteral("Monte2024Cafe/template.ini")));
    EXPECT_TRUE(QFileInfo::exists(sitesDir() + QStringLiteral("Monte2024Cafe/medialib.xml")));
    const auto doc = saved(file);
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.general.title")),
              QStringLiteral("Mon Été 2024 - Café"));
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.general.qxversion")), ProgramFileVersion());
    EXPECT_FALSE(doc->ReadBool(QStringLiteral("site.multilingual.enabled"), true));
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.shopcart.countries.store_cnt")),
              QStringLiteral("FR"));
    const TXMLTag *taxes = doc->FindTag(QStringLiteral("site.shopcart.taxes"));
    ASSERT_TRUE(taxes);
    QStringList names;
    for (const TXMLTag *tax : taxes->FindTags(QStringLiteral("tax")))
        names << tax->ReadString(QStringLiteral("name"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("TVA - 20%"), QStringLiteral("TVA - 10%"),
                                  QStringLiteral("TVA - 5.5%")}));
    // value(0) gives null when no payment has this name, and the ASSERT then stops the test before
    // the tag is used.
    const TXMLTag *payPal = doc->FindTag(QStringLiteral("site.shopcart.payments"))
                                ->FindValTags(QStringLiteral("payment"), QStringLiteral("name"),
                                              QStringLiteral("PayPal"))
                                .value(0);
    ASSERT_TRUE(payPal);
    EXPECT_EQ(payPal->FindTag(QStringLiteral("fields"))
                  ->FindAttrTag(QStringLiteral("field"), QStringLiteral("name"),
                                QStringLiteral("currency"))
                  ->ReadString(QStringLiteral("value")),
              QStringLiteral("EUR"));
    EXPECT_EQ(doc->FindTag(QStringLiteral("site.topics"))->Count(), 1);

    // The next site of the same name gets a folder of its own.
    EXPECT_EQ(TQxSite::CreateNewSite(QStringLiteral("Mon Été 2024 - Café"), QString()),
              sitesDir() + QStringLiteral("Monte2024Cafe2/site13.xml"));
}

TEST_F(NewSiteTest, CreateNewSite_InTheGivenFolderForAnAmericanUser)
{
    const ScopedUserLocale locale(QStringLiteral("en_US"));
    // The given folder is used as it is, blank included, and its closing slash lets the file name
    // follow directly. It does not exist yet.
    const QString folder = filePath(QStringLiteral("elsewhere/My Shop/"));

    const QString file = TQxSite::CreateNewSite(QStringLiteral("My Shop"), folder);

    EXPECT_EQ(main.FCurrentSite, nullptr);
    EXPECT_EQ(file, folder + QStringLiteral("site13.xml"));
    const auto doc = saved(file);
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.general.title")), QStringLiteral("My Shop"));
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.shopcart.countries.list")),
              QStringLiteral("CA;US;MX"));
    EXPECT_FALSE(QFileInfo::exists(sitesDir()));
}

TEST_F(NewSiteTest, CreateNewSite_WithoutTemplateStillMakesAndSavesTheSite)
{
    // A data folder without the archive is no error: no message is expected, and the country is
    // still written into the blank document.
    main.dataDir = filePath(QStringLiteral("empty")) + u'/';
    QDir().mkpath(main.dataDir);
    const ScopedUserLocale locale(QStringLiteral("da_DK"));

    const QString file = TQxSite::CreateNewSite(QStringLiteral("Blank"), QString());

    EXPECT_EQ(main.messages, QStringList());
    EXPECT_EQ(file, sitesDir() + QStringLiteral("Blank/site13.xml"));
    const auto doc = saved(file);
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.general.title")), QStringLiteral("Blank"));
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.shopcart.countries.store_cnt")),
              QStringLiteral("DK"));
    EXPECT_TRUE(QFileInfo(sitesDir() + QStringLiteral("Blank/Data/_shopcart")).isDir());
}

TEST_F(NewSiteTest, CreateNewSite_ChosenNameOutlivesTheTemplatesTitleInTheUsersLanguage)
{
    // The template has a French title beside the main one and lists fr among its languages, and
    // the user is French as well, so "Titre français" could win. The chosen name must replace the
    // main title, and the title for the language must go.
    useTemplate(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><site><general>"
                       "<qxversion>%1</qxversion><lcid>1033</lcid><title>English title</title>"
                       "<title-fr>Titre français</title-fr></general>"
                       "<multilingual><enabled>1</enabled><languages><fr/></languages>"
                       "</multilingual></site>")
            .arg(ProgramFileVersion()),
        true);
    const ScopedUserLocale locale(QStringLiteral("fr_FR"));

    const QString file = TQxSite::CreateNewSite(QStringLiteral("Chez moi"), QString());

    EXPECT_EQ(main.messages, QStringList());
    const auto doc = saved(file);
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.general.title")), QStringLiteral("Chez moi"));
    EXPECT_FALSE(doc->FindTag(QStringLiteral("site.general.title-fr")));
    EXPECT_FALSE(doc->ReadBool(QStringLiteral("site.multilingual.enabled"), true));
    EXPECT_FALSE(QFileInfo::exists(sitesDir() + QStringLiteral("Chezmoi/template.ini")));
}

TEST_F(NewSiteTest, CreateNewSite_RestoreErrorIsShownAndTheSiteStillMade)
{
    main.dataDir = filePath(QStringLiteral("data")) + u'/';
    QDir().mkpath(main.dataDir + QStringLiteral("templates/themes"));
    // The archive is there but cannot be unpacked. Unlike a missing one, this is reported, once,
    // and the creation goes on.
    WriteBytes(main.dataDir + QStringLiteral("templates/themes/defaultV13.wga"), "no archive");

    const QString file = TQxSite::CreateNewSite(QStringLiteral("Damaged"), QString());

    ASSERT_EQ(main.messages.size(), 1);
    // Only the frame of the message is checked, since the text between the brackets depends on the
    // failure.
    EXPECT_TRUE(main.messages.at(0).startsWith(QLatin1String("Error (")))
        << main.messages.at(0).toStdString();
    EXPECT_TRUE(main.messages.at(0).endsWith(u')'));
    EXPECT_EQ(saved(file)->ReadString(QStringLiteral("site.general.title")),
              QStringLiteral("Damaged"));
}

TEST_F(NewSiteTest, CreateNewSite_FailedSaveIsShown)
{
    main.dataDir = filePath(QStringLiteral("empty")) + u'/';
    QDir().mkpath(main.dataDir);
    QString file;
    {
        // The limit has a block of its own, so it is lifted before the results are checked. As the
        // data folder is empty, no restore error can add a message: the one counted below comes
        // from saving.
        const ScopedFileSizeLimit limit(64);
        file = TQxSite::CreateNewSite(QStringLiteral("Full"), QString());
    }

    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_TRUE(main.messages.at(0).startsWith(QLatin1String("Error (")))
        << main.messages.at(0).toStdString();
    // A site that could not be saved must not be left behind as the current one.
    EXPECT_EQ(main.FCurrentSite, nullptr);
}

} // namespace uqxSiteTemplates_test
