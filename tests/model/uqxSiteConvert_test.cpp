/*
 * Opens site documents of various versions and checks what the conversion makes of them. Tests
 * assemble a document as text with Doc, Topics and Topic, write it to the site folder and
 * construct a TQxSite; the conversion runs inside that constructor, so a failing step comes out as
 * an exception from it. Results are read from FXMLData, from the topics and from files on disk.
 * Many steps depend on the version stored in the document, and the last step replaces it with the
 * running one. The global SiteConvertStepHook receives the name of a step, which lets a test
 * record the order, throw, or limit the disk for a few steps. The helpers for old text and for
 * file names are tested without a site.
 */
#include "support/ZanvoTest.h"

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxSiteConvert.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <functional>
#include <optional>

namespace uqxSiteConvert_test {

namespace {

// A null version leaves the qxversion element out, which is how a document without version is
// made; an empty string that is not null would write an empty element. `general` lands inside the
// general element and `rest` beside it, directly under site. The three values are filled in by one
// arg() call, so a percent sign inside one of them is not taken for a placeholder.
QString Doc(const QString &version, const QString &general, const QString &rest = QString())
{
    const QString stamp =
        version.isNull() ? QString() : QStringLiteral("<qxversion>%1</qxversion>").arg(version);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general><lcid>1033</"
                          "lcid>%1%2</general>%3</site>")
        .arg(stamp, general, rest);
}

QString Topics(const QString &topics)
{
    return QStringLiteral("<topics>") + topics + QStringLiteral("</topics>");
}

// `inner` goes in as markup without escaping, so it has to be well-formed. Without it the topic is
// empty, which is enough for a group.
QString Topic(const QString &uid, const QString &type, const QString &inner = QString())
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\">%3</topic>").arg(uid, type, inner);
}

// The smallest page that has a paragraph: one item, i1, holding one paragraph, b1. FirstParagraph
// finds it again when the page is the first topic.
QString PageWithParagraph(const QString &uid, const QString &paragraph)
{
    return Topic(uid, QStringLiteral("page"),
                 QStringLiteral("<general><title>T</title></general><data><items><item "
                                "uid=\"i1\"><brickvals><brickval uid=\"b1\">%1</brickval>"
                                "</brickvals></item></items></data>")
                     .arg(paragraph));
}

class SiteConvertTest : public SiteTest
{
protected:
    // The hook is global and often captures local variables of a test by reference. It is cleared
    // here, where a failed test passes too, because a later conversion would otherwise call into
    // variables that no longer exist.
    void TearDown() override
    {
        SiteConvertStepHook = nullptr;
        SiteTest::TearDown();
    }
    // When this returns, the conversion is done. Tests that expect an exception call writeDocument
    // and the constructor themselves, so that writing the document stays outside the checked
    // expression.
    std::unique_ptr<TQxSite> open(const QString &xml)
    {
        writeDocument(xml);
        return std::make_unique<TQxSite>(siteFile(), true);
    }
    // A document stamped with this version counts as up to date, so what still changes in it comes
    // from steps that do not depend on an old version.
    QString current() const { return ProgramFileVersion(); }
};

// One row of the version table: a document, a probe that looks for the trace of one conversion
// step, and whether that trace should be there.
struct TGateCase
{
    const char *name;
    // Null means a document without a version, see Doc.
    QString version;
    QString general;
    QString rest;
    // Called after the site has been opened. It has to be false for a document that the step did
    // not touch, or the rows expecting false would prove nothing.
    std::function<bool(TQxSite &)> ran;
    bool expected;
};

// Asks whether the element exists, whatever its content. Paths start at the root, "site".
bool Has(TQxSite &site, const char *path)
{
    return site.FXMLData->FindTag(QLatin1StringView(path)) != nullptr;
}

// value(0) on an empty list gives a null pointer instead of failing an assertion. The first topic
// itself must exist.
TXMLTag *FirstParagraph(TQxSite &site)
{
    TQxTopic *topic = site.FTopicList->Topic(0);
    return topic->Item_GetBrickVals(topic->Item_GetAllItems().value(0)).value(0);
}

} // namespace

TEST_F(SiteConvertTest, VersionGates_RunOnlyForTheirStoredVersions)
{
    // The probes come in two kinds: some look for an element at its new place, others for the
    // absence of the old one. Each is paired with a piece of document that holds the old form.
    const auto orderMoved = [](TQxSite &s) { return Has(s, "site.shopcart.order.x"); };
    const QString payment = QStringLiteral("<shopcart><payment><x>1</x></payment></shopcart>");
    const auto maxSizeGone = [](TQxSite &s) { return !Has(s, "site.general.sitemaxsize"); };
    const auto consentMoved = [](TQxSite &s) { return Has(s, "site.general.cookieconsent.show"); };
    const auto pollLinkGone = [](TQxSite &s) {
        return !s.FTopicList->Topic(0)->FXMLData->FindTag(QStringLiteral("iserv.poll.brickuid"));
    };
    const QString pollTopic = Topics(Topic(QStringLiteral("p1"), QStringLiteral("page"),
                                           QStringLiteral("<iserv><poll><brickuid>x</brickuid>"
                                                          "</poll></iserv>")));
    const auto thumbsGone = [](TQxSite &s) {
        return !Has(s, "site.themedata.gallery.thumbnails.large");
    };
    const QString thumbs = QStringLiteral(
        "<themedata><gallery><thumbnails><large>1</large></thumbnails></gallery></themedata>");
    const auto ordersGone = [](TQxSite &s) {
        return !Has(s, "site.iserv.bizorders.ordersperpage");
    };
    const QString orders =
        QStringLiteral("<iserv><bizorders><ordersperpage>5</ordersperpage></bizorders></iserv>");
    // Compares the value, not just the presence: the old "rounded" switch has to become a radius
    // of 14%.
    const auto radiusSet = [](TQxSite &s) {
        return s.FXMLData->ReadString(QStringLiteral("site.general.gotopbutton.radius")) ==
               QStringLiteral("14%");
    };
    const QString rounded = QStringLiteral("<gotopbutton><rounded>1</rounded></gotopbutton>");
    const auto scaleGone = [](TQxSite &s) {
        return !FirstParagraph(s)->FindTag(QStringLiteral("design.bkg.scale"));
    };
    const QString scaled = Topics(PageWithParagraph(
        QStringLiteral("p1"), QStringLiteral("<design><cssparastyle>alert</cssparastyle><bkg>"
                                             "<scale>1</scale></bkg></design>")));
    const auto skypeGone = [](TQxSite &s) { return !Has(s, "site.generalsharebuttons.skype"); };
    const QString skype =
        QStringLiteral("<generalsharebuttons><skype>1</skype></generalsharebuttons>");
    // The topic below carries a whole site element of its own. The repair has to bring its tags
    // text to the keywords element of the topic's own settings.
    const auto metaRepaired = [](TQxSite &s) {
        return s.FTopicList->Topic(0)->FXMLData->ReadString(
                   QStringLiteral("general.meta.tags.keywords")) == QStringLiteral("k1");
    };
    const QString stray = Topics(
        Topic(QStringLiteral("p1"), QStringLiteral("page"),
              QStringLiteral("<site><general><meta><tags>k1</tags></meta></general></site>")));
    // Looks in the application data folder and not in the site, so the parameter is unused. That
    // folder outlives a row, which is why the loop empties it.
    const auto imgCopied = [](TQxSite &) {
        return QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                 QStringLiteral("/templates/shopcart/cart.png"));
    };
    const auto crlfGone = [](TQxSite &s) { return !Has(s, "site.iserv.mail_crlf"); };
    const QString crlf = QStringLiteral("<iserv><mail_crlf>1</mail_crlf></iserv>");
    const QString siteMaxSize = QStringLiteral("<sitemaxsize>5</sitemaxsize>");
    const QString consent = QStringLiteral("<showcookieconsent>1</showcookieconsent>");

    // Most steps get a version that they act on and a neighbour that they leave alone. Limits may
    // lie inside a major version: the meta tags are repaired for 11.0.3 but not for 11.0.4, and
    // Skype goes for 13.0.6 but not for 13.0.7. A missing version is no general rule: the order
    // form step treats it as old, while the cookie consent and shop picture steps do not act on
    // it.
    const QList<TGateCase> cases = {
        {"order form, no version", QString(), {}, payment, orderMoved, true},
        {"order form, 4", "4.0.0.1", {}, payment, orderMoved, true},
        {"order form, 5", "5.0.0.1", {}, payment, orderMoved, false},
        {"import of 4", "4.0.0.1", siteMaxSize, {}, maxSizeGone, true},
        {"import of 5", "5.0.0.1", siteMaxSize, {}, maxSizeGone, false},
        {"cookie consent, 6", "6.0.0.1", consent, {}, consentMoved, true},
        {"cookie consent, 5", "5.0.0.1", consent, {}, consentMoved, false},
        {"cookie consent, 7", "7.0.0.1", consent, {}, consentMoved, false},
        {"cookie consent, no version", QString(), consent, {}, consentMoved, false},
        {"poll links, 6", "6.0.0.1", {}, pollTopic, pollLinkGone, true},
        {"poll links, 7", "7.0.0.1", {}, pollTopic, pollLinkGone, false},
        {"gallery, 7", "7.0.0.1", {}, thumbs, thumbsGone, true},
        {"gallery, 8", "8.0.0.1", {}, thumbs, thumbsGone, false},
        {"orders per page, 8", "8.0.0.1", {}, orders, ordersGone, true},
        {"orders per page, 9", "9.0.0.1", {}, orders, ordersGone, false},
        // "9" sorts after "10" as text: the gate must compare numbers.
        {"go-top button, 9", "9.0.0.1", rounded, {}, radiusSet, true},
        {"go-top button, 10", "10.0.0.1", rounded, {}, radiusSet, false},
        {"background scale, 10", "10.0.0.1", {}, scaled, scaleGone, true},
        {"background scale, 11", "11.0.4.1", {}, scaled, scaleGone, false},
        {"skype, 12", "12.0.0.1", {}, skype, skypeGone, true},
        {"skype, 13 minor 6", "13.0.6.1", {}, skype, skypeGone, true},
        {"skype, 13 minor 7", "13.0.7.1", {}, skype, skypeGone, false},
        {"meta tags, 11.3", "11.0.3.1", {}, stray, metaRepaired, true},
        {"meta tags, 11.4", "11.0.4.1", {}, stray, metaRepaired, false},
        {"meta tags, 12", "12.0.0.1", {}, stray, metaRepaired, false},
        {"shop pictures, 12", "12.0.0.1", {}, {}, imgCopied, true},
        {"shop pictures, 11", "11.0.4.1", {}, {}, imgCopied, false},
        {"shop pictures, no version", QString(), {}, {}, imgCopied, false},
        {"mail line breaks, 12", "12.0.0.1", {}, crlf, crlfGone, true},
        {"mail line breaks, 13", "13.0.0.1", {}, crlf, crlfGone, false},
    };
    for (const TGateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Files from the row before would spoil the result: a cart.png copied for version 12 would
        // make the version 11 row look converted.
        QDir(siteDir()).removeRecursively();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        // The source picture is there for every row, so whether it gets copied depends on the
        // version alone. Its content need not be an image, because the probe checks for existence.
        QDir().mkpath(siteDir() + QStringLiteral("/Data/_imgcart"));
        WriteBytes(siteDir() + QStringLiteral("/Data/_imgcart/cart.png"), "png");
        auto site = open(Doc(c.version, c.general, c.rest));
        EXPECT_EQ(c.ran(*site), c.expected);
        // Whichever steps ran, the document has to end with the running version.
        EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.qxversion")), current());
    }
}

TEST_F(SiteConvertTest, VersionFourImport_LocksTheWindowAndReportsProgress)
{
    // The server scripts are generated anew at the shopcart stage, and again once the opened
    // site has its contacts and users.
    QStringList generated;
    // Notes the progress caption showing when the scripts are generated, which tells the stage.
    // value() with index -1 gives an empty string if nothing has been reported yet, where last()
    // would fail.
    SiteGenerateISFilesHook = [this, &generated](TQxSite &) {
        generated << main.progress.value(main.progress.size() - 1);
    };
    // The hook refers to the local list, and TearDown clears the other hook but not this one. The
    // guard resets it on any way out of the test.
    const auto unhook = qScopeGuard([] { SiteGenerateISFilesHook = nullptr; });
    auto site = open(Doc(QStringLiteral("4.0.0.1"), {}));
    // Two calls in this order: locked once, then released once.
    EXPECT_EQ(main.windowEnabled, (QList<bool>{false, true}));
    EXPECT_EQ(main.progress.value(0), QStringLiteral("Importing payment modes..."));
    EXPECT_EQ(main.progress.last(), QStringLiteral("Cleaning some files..."));
    // Asks for the stage among the recorded ones, since the scripts are generated again later
    // under another caption.
    EXPECT_TRUE(generated.contains(QStringLiteral("Updating shopcart files...")))
        << generated.join(u'|').toStdString();
}

TEST_F(SiteConvertTest, VersionFourImport_FailureEnablesTheWindowAgain)
{
    QStringList progressAtFailure;
    // "ImportVersion4Users" is reported while a version 4 document is imported; it is not among
    // the names in SiteConvertStepNames. The captions are copied before the throw to show that the
    // import had already begun.
    SiteConvertStepHook = [this, &progressAtFailure](QLatin1StringView step) {
        if (step == QLatin1StringView("ImportVersion4Users")) {
            progressAtFailure = main.progress;
            throw std::runtime_error("broken");
        }
    };
    writeDocument(Doc(QStringLiteral("4.0.0.1"), {}));
    EXPECT_THROW(TQxSite(siteFile(), true), std::runtime_error);
    EXPECT_FALSE(progressAtFailure.isEmpty()) << "the failure happened inside the import";
    // The hook is called before the step shows its caption, so the caption of the failed step must
    // be missing.
    EXPECT_FALSE(main.progress.contains(QStringLiteral("Importing users...")));
    // The exception leaves the constructor, and the window still has to be released on the way, or
    // the program would stay locked.
    EXPECT_EQ(main.windowEnabled, (QList<bool>{false, true}));
}

TEST_F(SiteConvertTest, Renames_AdministratorEndsUnderTheMovedIServices)
{
    // The old settings sit inside the general element. The administrator's login has to end in
    // site.iserv, so two changes work together: iserv moves up out of general, and the login moves
    // from the blog settings to admin.
    auto site =
        open(Doc(current(),
                 QStringLiteral("<iserv><blog><config><adminlogin>boss</adminlogin><adminpasswd>pw"
                                "</adminpasswd></config></blog></iserv><ftype>2</ftype>"
                                "<organizationname>Acme</organizationname>"),
                 QStringLiteral("<shopcart><organization><name a=\"1\">Old</name></organization>"
                                "</shopcart>")));
    TXMLParser &doc = *site->FXMLData;
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.iserv.admin.login")), QStringLiteral("boss"));
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.iserv.admin.passwd")), QStringLiteral("pw"));
    EXPECT_EQ(doc.FindTag(QStringLiteral("site.iserv.blog.config.adminlogin")), nullptr);
    EXPECT_EQ(doc.FindTag(QStringLiteral("site.general.iserv")), nullptr);
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.general.footer.type")), QStringLiteral("2"));
    // A target that exists takes the source's content and keeps its name.
    const TXMLTag *name = doc.FindTag(QStringLiteral("site.shopcart.organization.name"));
    // The pointer is used below, so the test stops here if the element is missing.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Name(), QStringLiteral("name"));
    EXPECT_EQ(name->AsString(), QStringLiteral("Acme"));
    // The target's old attribute goes together with its old content.
    EXPECT_TRUE(name->GetAttr(QStringLiteral("a")).isEmpty());
    EXPECT_EQ(doc.FindTag(QStringLiteral("site.general.organizationname")), nullptr);
}

TEST_F(SiteConvertTest, SalesTerms_MoveToTheirElementsAndFile)
{
    const QString sales = QStringLiteral(
        "<shopcart><payment><sales><conditions>Pay first</conditions><linkname>Terms</linkname>"
        "<confirmconditions>1</confirmconditions></sales></payment></shopcart>");
    auto site = open(Doc(current(), {}, sales));
    TXMLParser &doc = *site->FXMLData;
    // A link name was given, so the terms are marked as used; the next test has an empty one.
    EXPECT_TRUE(doc.ReadBool(QStringLiteral("site.shopcart.saleterms.used")));
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.saleterms.title")),
              QStringLiteral("Terms"));
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.shopcart.saleterms.confirm")),
              QStringLiteral("1"));
    EXPECT_EQ(doc.FindTag(QStringLiteral("site.shopcart.payment.sales")), nullptr);
    // The text of the terms goes to a file of its own, in UTF-8 with a byte-order mark.
    EXPECT_EQ(ReadBytes(site->FDirShopcart + QStringLiteral("salesterms.txt")),
              QByteArray("\xEF\xBB\xBFPay first"));
}

TEST_F(SiteConvertTest, SalesTerms_WithoutLinkNameAreNotMarkedUsed)
{
    auto site = open(Doc(current(), {},
                         QStringLiteral("<shopcart><payment><sales><conditions>Pay</conditions>"
                                        "<linkname></linkname></sales></payment></shopcart>")));
    // The element must be missing altogether; one that holds 0 would fail the check.
    EXPECT_FALSE(site->FXMLData->FindTag(QStringLiteral("site.shopcart.saleterms.used")));
}

TEST_F(SiteConvertTest, SalesTermsOfVersionFour_BecomeTermsOfSale)
{
    // The same settings as in SalesTerms_MoveToTheirElementsAndFile, now in a version 4 document.
    // MoveSalesTerms comes before ImportVersion4Data in the order of steps, so the import has to
    // pick the terms up from their new place and take them on to site.tos.
    const QString sales = QStringLiteral(
        "<shopcart><payment><sales><conditions>Pay first</conditions><linkname>Terms</linkname>"
        "<confirmconditions>1</confirmconditions></sales></payment></shopcart>");
    auto site = open(Doc(QStringLiteral("4.0.0.1"), {}, sales));
    TXMLParser &doc = *site->FXMLData;
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.tos.enabled")), QStringLiteral("1"));
    // Checks for the words inside the value, so markup around them would be accepted.
    EXPECT_TRUE(doc.ReadString(QStringLiteral("site.tos.title")).contains(u"Terms"));
    EXPECT_TRUE(doc.ReadString(QStringLiteral("site.tos.text")).contains(u"Pay first"));
    // At the end, neither the title in between nor the text file may be left over.
    EXPECT_EQ(doc.FindTag(QStringLiteral("site.shopcart.saleterms.title")), nullptr);
    EXPECT_FALSE(QFileInfo::exists(site->FDirShopcart + QStringLiteral("salesterms.txt")));
}

// Version 4 kept the contacts in the site folder; the data folder's file was an older copy.
class VersionFourContactsTest : public SiteConvertTest
{
protected:
    // The two files differ: one contact in the site folder, an empty list in the data folder. A
    // test can therefore tell which of them won.
    void SetUp() override
    {
        SiteConvertTest::SetUp();
        // An empty name gives the path of the data folder itself, which has to exist before a file
        // can be written to it.
        QDir().mkpath(dataFile(QString()));
        WriteBytes(rootFile(), kContacts);
        WriteBytes(dataFile(QStringLiteral("contacts.xml")), "<contacts/>");
    }
    QString rootFile() const { return siteDir() + QStringLiteral("/contacts.xml"); }
    QString dataFile(const QString &name) const
    {
        return siteDir() + QStringLiteral("/Data/") + name;
    }
    static QStringList Emails(const TQxSite &site)
    {
        QStringList emails;
        // A document without the list gives no addresses; FxmlContacts itself has to exist.
        if (const TXMLTag *list = site.FxmlContacts->FindTag(QStringLiteral("contacts"))) {
            for (const TXMLTag *contact : list->Children)
                emails << contact->ReadString(QStringLiteral("email"));
        }
        return emails;
    }

    const QByteArray kContacts = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<contacts>"
                                 "<contact><name>Ann</name><email>ann@example.com</email>"
                                 "</contact></contacts>";
};

TEST_F(VersionFourContactsTest, MoveIntoTheDataFolder)
{
    auto site = open(Doc(QStringLiteral("4.0.0.1"), {}));
    // Compared byte for byte, so the file has to arrive unchanged and not rewritten by the XML
    // code.
    EXPECT_EQ(ReadBytes(dataFile(QStringLiteral("contacts.xml"))), kContacts);
    EXPECT_FALSE(QFileInfo::exists(rootFile()));
    EXPECT_EQ(Emails(*site), QStringList{QStringLiteral("ann@example.com")});
    EXPECT_TRUE(main.notices.isEmpty());
}

// A copy that fails (a full disk) must not cost the contacts: both files stay as they were, the
// rest of the conversion goes on, and the next save stores the contacts in the data folder.
TEST_F(VersionFourContactsTest, ACopyThatFails_KeepsBothFiles_AndTheSaveStoresTheContacts)
{
    // The limit has to start in one call of the hook and end in a later one, which a block can't
    // express; emplace and reset do. With 16 bytes the list of contacts can't be written whole.
    std::optional<ScopedFileSizeLimit> diskFull;
    SiteConvertStepHook = [&diskFull](QLatin1StringView step) {
        // Between these two steps only the old files are cleaned up.
        if (step == QLatin1StringView("ImportVersion4Users"))
            diskFull.emplace(16);
        else if (step == QLatin1StringView("ConvertPaymentScripts"))
            diskFull.reset();
    };
    auto site = open(Doc(QStringLiteral("4.0.0.1"), {}));
    // If the second step was never reported, the limit would still be on and would disturb what
    // follows, so the test stops here.
    ASSERT_FALSE(diskFull.has_value());

    EXPECT_EQ(ReadBytes(rootFile()), kContacts);
    EXPECT_EQ(ReadBytes(dataFile(QStringLiteral("contacts.xml"))), "<contacts/>");
    // The failed copy may not leave its temporary file behind.
    EXPECT_EQ(QDir(dataFile(QString())).entryList({QStringLiteral("*.tmp")}, QDir::Files),
              QStringList());
    // The user hears of the failure once, and the stamp checked next shows that the conversion
    // went on to its last step.
    EXPECT_EQ(main.notices.size(), 1);
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.qxversion")), current());
    // The data folder still holds the empty list, so these contacts must have come from the file
    // in the site folder.
    EXPECT_EQ(Emails(*site), QStringList{QStringLiteral("ann@example.com")});

    // The save takes place after the limit has ended. The site opened next has to find the
    // contacts again, although its document now carries the running version and no longer goes
    // through the version 4 import.
    ASSERT_TRUE(site->Save()) << site->SaveError().toStdString();
    auto reopened = std::make_unique<TQxSite>(siteFile(), true);
    EXPECT_EQ(Emails(*reopened), QStringList{QStringLiteral("ann@example.com")});
}

TEST_F(SiteConvertTest, ObsoleteShopSettings_AreDroppedOrMoved)
{
    auto site =
        open(Doc(current(), QStringLiteral("<maxitemperorder>3</maxitemperorder>"
                                           "<displayshippingcolumn>0</displayshippingcolumn>")));
    TXMLParser &doc = *site->FXMLData;
    EXPECT_EQ(doc.FindTag(QStringLiteral("site.general.maxitemperorder")), nullptr);
    EXPECT_EQ(doc.FindTag(QStringLiteral("site.general.displayshippingcolumn")), nullptr);
    // The old choice reaches the setting that reads it (shown by default).
    EXPECT_FALSE(site->DisplayShippingWeight());
}

TEST_F(SiteConvertTest, TopicGroupErrors_PointAtTheNearestGroupBefore)
{
    // Gives a topic the settings that name its parent; "gone" is a uid that no topic in the
    // document has.
    const auto parent = [](const char *uid) {
        return QStringLiteral("<general><parenttopicuid>%1</parenttopicuid></general>")
            .arg(QLatin1StringView(uid));
    };
    auto site =
        open(Doc(current(), {},
                 Topics(Topic(QStringLiteral("p0"), QStringLiteral("page"), parent("gone")) +
                        Topic(QStringLiteral("g1"), QStringLiteral("group")) +
                        Topic(QStringLiteral("g2"), QStringLiteral("group")) +
                        Topic(QStringLiteral("p1"), QStringLiteral("page"), parent("gone")) +
                        Topic(QStringLiteral("p2"), QStringLiteral("page"), parent("g1")))));
    QStringList parents;
    for (TQxTopic *topic : site->FTopicList->Topics())
        parents << topic->ParentTopicUID();
    // p0 has no group before it, so its parent is cleared. p1 gets g2, the nearer of the two
    // groups before it. p2 names g1, which exists, and keeps it although g2 is nearer.
    EXPECT_EQ(parents, (QStringList{QString(), QString(), QString(), QStringLiteral("g2"),
                                    QStringLiteral("g1")}));
}

TEST_F(SiteConvertTest, ImportOldUsers_ConvertsAccountLinesAndDeletesTheOldFile)
{
    auto site = open(Doc(current(), {}));
    const QString old = site->FDirData + QStringLiteral("webusers.ini");
    const QString accounts = site->FDirData + QStringLiteral("useraccounts.ini");

    // One good line and three bad ones. The value of john is cut at the space, then the comma
    // becomes {COMSEP} and the equals sign {EQUSEP}, giving pw{COMSEP}a{EQUSEP}b. The others are
    // dropped: one has no name, one no value, one no equals sign.
    WriteBytes(old, "[users]\r\nx\r\n[list]\r\njohn=pw,a=b trailing\r\n=nokey\r\nnovalue=\r\n"
                    "plain\r\n");
    site->ImportOldUsers();
    EXPECT_EQ(ReadBytes(accounts), QByteArray("john=pw{COMSEP}a{EQUSEP}b\r\n"));
    EXPECT_FALSE(QFileInfo::exists(old));

    // The result of the first round is removed, so its absence below says something about the
    // second.
    QFile::remove(accounts);
    // A list without entries creates no account file, but the old file is deleted all the same.
    WriteBytes(old, "[users]\r\nx\r\n[list]");
    site->ImportOldUsers();
    EXPECT_FALSE(QFileInfo::exists(accounts));
    EXPECT_FALSE(QFileInfo::exists(old));

    // The first line lacks its brackets, so the file is not taken for an account file: john is not
    // imported, yet the file goes.
    WriteBytes(old, "users\r\nx\r\n[list]\r\njohn=pw\r\n");
    site->ImportOldUsers();
    EXPECT_FALSE(QFileInfo::exists(accounts));
    EXPECT_FALSE(QFileInfo::exists(old));
}

TEST_F(SiteConvertTest, TopicMetaTags_TakeTheStraySiteValuesAndStamp)
{
    // The topic has tags of its own, with the text x and used="no". The stray ones have to win
    // entirely: their text goes to keywords, their filter element comes along, and their attribute
    // replaces the old one. Afterwards the stray site element is gone.
    auto site = open(
        Doc(QStringLiteral("11.0.3.5"), {},
            Topics(Topic(QStringLiteral("p1"), QStringLiteral("page"),
                         QStringLiteral("<general><meta><tags used=\"no\">x</tags></meta></general>"
                                        "<site><general><meta><tags used=\"yes\">k1, k2<filter>1"
                                        "</filter></tags></meta></general></site>")))));
    TXMLTag *topic = site->FTopicList->Topic(0)->FXMLData;
    EXPECT_EQ(topic->ReadString(QStringLiteral("general.meta.tags.keywords")),
              QStringLiteral("k1, k2"));
    EXPECT_TRUE(topic->ReadBool(QStringLiteral("general.meta.tags.filter")));
    EXPECT_EQ(topic->FindTag(QStringLiteral("general.meta.tags"))->GetAttr(QStringLiteral("used")),
              QStringLiteral("yes"));
    EXPECT_EQ(topic->FindTag(QStringLiteral("site")), nullptr);
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.qxversion")), current());
}

TEST_F(SiteConvertTest, OldTitles_LoseTheirDivBlocks)
{
    // The markup in the title is escaped, so the parser keeps it as text. Each opening div becomes
    // a line break and each closing one disappears: two blocks, a and b, give <br>a<br>b.
    auto site = open(Doc(QStringLiteral("12.0.0.1"), {},
                         Topics(PageWithParagraph(QStringLiteral("p1"),
                                                  QStringLiteral("<title>&lt;div&gt;a&lt;/div&gt;"
                                                                 "&lt;div&gt;b&lt;/div&gt;</title>"
                                                                 "<design><cssparastyle>alert"
                                                                 "</cssparastyle></design>")))));
    EXPECT_EQ(FirstParagraph(*site)->ReadString(QStringLiteral("title")),
              QStringLiteral("<br>a<br>b"));
}

TEST_F(SiteConvertTest, ParagraphsOfVersionSix_WithoutStyleGetTheParallaxStyle)
{
    // Neither paragraph has a style. The first gets the parallax style; the second is placed in a
    // panel and has to stay without one.
    auto site = open(Doc(
        QStringLiteral("6.0.0.1"), {},
        Topics(PageWithParagraph(QStringLiteral("p1"), QString()) +
               PageWithParagraph(QStringLiteral("p2"),
                                 QStringLiteral("<design><position>panel</position></design>")))));
    EXPECT_EQ(FirstParagraph(*site)->ReadString(QStringLiteral("design.cssparastyle")),
              QStringLiteral("qx-parallax"));
    // FirstParagraph looks at the first topic, so the second is searched here by the same route.
    TQxTopic *panelTopic = site->FTopicList->Topic(1);
    TXMLTag *panel =
        panelTopic->Item_GetBrickVals(panelTopic->Item_GetAllItems().value(0)).value(0);
    EXPECT_TRUE(panel->ReadString(QStringLiteral("design.cssparastyle")).isEmpty());
}

TEST_F(SiteConvertTest, FontsOfTheSite_GoToTheUsersTemplates)
{
    // The document carries the running version, so the fonts are copied whatever the age of the
    // site.
    QDir().mkpath(siteDir() + QStringLiteral("/Data/_fonts"));
    WriteBytes(siteDir() + QStringLiteral("/Data/_fonts/f.woff"), "font");
    auto site = open(Doc(current(), {}));
    EXPECT_EQ(ReadBytes(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                        QStringLiteral("/templates/fonts/f.woff")),
              QByteArray("font"));
}

TEST_F(SiteConvertTest, VersionStamp_IsTheRunningVersionAndMarksModified)
{
    auto site = open(Doc(QStringLiteral("12.1.4.900"), {}));
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.qxversion")), current());
    // The stored version was replaced in memory, which counts as a change waiting to be saved.
    EXPECT_TRUE(site->Modified());
}

TEST_F(SiteConvertTest, OlderMajorVersion_IsBackedUpOnceBeforeConversion)
{
    const QString backup = siteFile() + QStringLiteral(".pre13.bak");
    const QString original = Doc(QStringLiteral("12.0.0.1"), QStringLiteral("<ftype>2</ftype>"));
    // The site returned here is destroyed at the end of the statement; what counts is the file
    // left on disk. The backup equals the original text, so it was taken before a step changed
    // anything.
    open(original);
    EXPECT_EQ(ReadBytes(backup), original.toUtf8());

    // A later opening keeps the first backup.
    open(Doc(QStringLiteral("11.0.4.1"), {}));
    EXPECT_EQ(ReadBytes(backup), original.toUtf8());

    // Removed so that a backup found afterwards can't be the first one.
    QFile::remove(backup);
    open(Doc(QString(), {}));
    EXPECT_TRUE(QFileInfo::exists(backup)) << "a document without version is old";

    QFile::remove(backup);
    // An up-to-date document has nothing to preserve.
    open(Doc(current(), {}));
    EXPECT_FALSE(QFileInfo::exists(backup));
}

TEST_F(SiteConvertTest, NewSite_WithoutDocumentIsNotBackedUp)
{
    // The folder exists but holds no document. The constructor has to start a new site, which
    // carries the running version from the beginning.
    QDir().mkpath(siteDir());
    TQxSite site(siteFile(), true);
    EXPECT_FALSE(QFileInfo::exists(siteFile() + QStringLiteral(".pre13.bak")));
    EXPECT_EQ(site.FXMLData->ReadString(QStringLiteral("site.general.qxversion")), current());
}

TEST_F(SiteConvertTest, FailingStep_LeavesDocumentAndBackupIntact)
{
    const QString original = Doc(QStringLiteral("12.0.0.1"), QStringLiteral("<ftype>2</ftype>"),
                                 QStringLiteral("<iserv><mail_crlf>1</mail_crlf></iserv>"));
    QStringList steps;
    // ConvertLineBreaks is near the end of the order, so by then many steps have already worked on
    // the document in memory.
    SiteConvertStepHook = [&steps](QLatin1StringView step) {
        steps << step;
        if (step == QLatin1StringView("ConvertLineBreaks"))
            throw std::runtime_error("injected");
    };
    writeDocument(original);
    EXPECT_THROW(TQxSite(siteFile(), true), std::runtime_error);
    // The first and last names show that the conversion really began and got as far as the
    // injected failure; without that, the unchanged file below would prove little.
    EXPECT_EQ(steps.first(), QStringLiteral("MoveRenamedSettings"));
    EXPECT_EQ(steps.last(), QStringLiteral("ConvertLineBreaks"));
    // The steps work on the document in memory, so the file keeps its old content and version and
    // can be opened and converted again.
    EXPECT_EQ(ReadBytes(siteFile()), original.toUtf8());
    EXPECT_EQ(ReadBytes(siteFile() + QStringLiteral(".pre13.bak")), original.toUtf8());
}

TEST_F(SiteConvertTest, Steps_RunInOrderOnce)
{
    QStringList steps;
    SiteConvertStepHook = [&steps](QLatin1StringView step) { steps << step; };
    // Even a document of the running version reports all these steps: the hook is called for a
    // step whether or not the version lets it act.
    open(Doc(current(), {}));
    // The order matters. StampVersion has to stay last, because the version checks of the steps
    // before it would otherwise see the running version. ImportVersion4Data relies on
    // MoveSalesTerms having run.
    const QStringList expected = {
        "MoveRenamedSettings",
        "MoveSalesTerms",
        "DropObsoleteSettings",
        "LoadSiteFields",
        "RepairTopicGroupsAndShipments",
        "MoveOrderSettings",
        "ConvertVersion3Shop",
        "ImportVersion4Data",
        "ConvertPaymentScripts",
        "ConvertCookieConsentAndRelatedProducts",
        "ConvertVersion6Topics",
        "ConvertCaptchaAndMediaTitles",
        "DropOrdersPerPage",
        "ConvertBlogIconsAndGoTopButton",
        "DropBackgroundScale",
        "DropSkypeButtons",
        "RepairTopicMetaTags",
        "ConvertPayPal1To2",
        "RebuildPictureCaptcha",
        "CopyShopPictures",
        "ConvertPayPalPillButton",
        "ConvertLineBreaks",
        "CopyFonts",
        "RefreshLanguageFlags",
        "StampVersion",
    };
    EXPECT_EQ(steps, expected);
    // The list of names the program gives out must match what actually ran, so a new step has to
    // be added in both places and here.
    EXPECT_EQ(SiteConvertStepNames(), expected);
}

TEST(ConvertOldText, RemovesOldMarkupAndKeepsPlainAddresses)
{
    // Each row gives a text, the switch for removing html blocks, and the result. One lower-case
    // and one upper-case block are removed, a second lower-case one stays, and so does a block
    // that is not closed. The search and RSS placeholders disappear while the date and shopping
    // cart ones remain. Paired marks such as ** or [[ ]] go and leave the text between them.
    struct
    {
        const char *text;
        bool removeHtml;
        const char *expected;
    } cases[] = {
        {"a<html>x</html>b<html>y</html>c", true, "ab<html>y</html>c"},
        {"a<html>x</html>b<HTML>y</HTML>c", true, "abc"},
        {"a<html>x</html>b", false, "a<html>x</html>b"},
        {"a<html>unterminated", true, "a<html>unterminated"},
        {"%QX-SEARCH%a%QX-SEARCH%%QX-RSS-LARGE%%QX-DATE%%qx-shopcart%", true,
         "a%QX-DATE%%qx-shopcart%"},
        {"see HTTP://a.b/c and https://d.e // f", true, "see http://a.b/c and https:d.e  f"},
        {"**b** [[l]] {{i}} ^^s^^ ::x:: __u__ \"q\" --d-- *!e!*", true, "b l i s x u q d e"},
        {"", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TQxSite::ConvertOldText(QString::fromUtf8(c.text), c.removeHtml),
                  QString::fromUtf8(c.expected));
    }
}

TEST(SiteConvertFileNames, VersionTableAndRenameToCurrentName)
{
    // Versions 1 and 3 share the name without a number; from 4 on the number is part of it.
    // Numbers outside the table, here 0 and 14, give an empty name.
    EXPECT_EQ(SiteFileNameForVersion(1), QStringLiteral("site.xml"));
    EXPECT_EQ(SiteFileNameForVersion(3), QStringLiteral("site.xml"));
    EXPECT_EQ(SiteFileNameForVersion(4), QStringLiteral("site4.xml"));
    EXPECT_EQ(SiteFileNameForVersion(12), QStringLiteral("site12.xml"));
    EXPECT_EQ(SiteFileNameForVersion(13), QStringLiteral("site13.xml"));
    EXPECT_TRUE(SiteFileNameForVersion(0).isEmpty());
    EXPECT_TRUE(SiteFileNameForVersion(14).isEmpty());

    // Pairs of old and new path. Just the last part of a path is replaced, with either kind of
    // slash. The comparison is exact: SITE12.XML and names that are not in the table come back
    // unchanged, as does the current name.
    const char *const renames[][2] = {
        {"/s/My Site/site.xml", "/s/My Site/site13.xml"},
        {"/s/a/site4.xml", "/s/a/site13.xml"},
        {"/s/a/site5.xml", "/s/a/site13.xml"},
        {"/s/a/site11.xml", "/s/a/site13.xml"},
        {"/s/a/site12.xml", "/s/a/site13.xml"},
        {"C:\\Sites\\a\\site9.xml", "C:\\Sites\\a\\site13.xml"},
        // Folder names holding an old document name stay as they are.
        {"/s/site4.xml.d/site12.xml", "/s/site4.xml.d/site13.xml"},
        {"/s/site.xml/site7.xml", "/s/site.xml/site13.xml"},
        {"/s/a/site13.xml", "/s/a/site13.xml"},
        {"/s/a/SITE12.XML", "/s/a/SITE12.XML"},
        {"/s/a/other.xml", "/s/a/other.xml"},
    };
    for (const auto &r : renames) {
        SCOPED_TRACE(r[0]);
        EXPECT_EQ(CurrentSiteFileName(QString::fromUtf8(r[0])), QString::fromUtf8(r[1]));
    }
}

} // namespace uqxSiteConvert_test

namespace uqxSiteConvert_test {

// Sites of versions before 13 that use the picture captcha get the folder anew; a site that uses
// an outside service, or a current one, is left alone.
TEST_F(SiteConvertTest, PictureCaptcha_IsBuiltAgainForOlderSitesThatUseIt)
{
    // Each row names a document and whether the captcha folder should be built. The outside
    // services take precedence: with reCAPTCHA or Turnstile marked as used, nothing is built
    // although enablecaptcha is 1.
    const struct
    {
        const char *name;
        bool old;
        const char *general;
        bool built;
    } cases[] = {
        {"older, picture captcha", true, "<enablecaptcha>1</enablecaptcha>", true},
        {"older, reCAPTCHA", true,
         "<enablecaptcha>1</enablecaptcha><recaptcha><used>1</used></recaptcha>", false},
        {"older, Turnstile", true,
         "<enablecaptcha>1</enablecaptcha><turnstile><used>1</used></turnstile>", false},
        {"older, no captcha", true, "", false},
        {"current, picture captcha", false, "<enablecaptcha>1</enablecaptcha>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The captcha folder built for the first row would otherwise still be there in the
        // following ones, which expect none.
        QDir(siteDir()).removeRecursively();
        auto site = open(
            Doc(c.old ? QStringLiteral("12.1.4.900") : current(), QString::fromLatin1(c.general)));
        const QString folder = site->FDirOutput + QStringLiteral("_scripts/captcha/");
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("capchk.js")), c.built);
        if (c.built) {
            // The name of the picture folder is left open after "pic"; there has to be exactly one
            // such folder, holding 50 pictures.
            const QStringList pictures =
                QDir(folder).entryList({QStringLiteral("pic*")}, QDir::Dirs);
            // first() below needs an entry, so the test stops here if the folder was not found.
            ASSERT_EQ(pictures.size(), 1);
            EXPECT_EQ(QDir(folder + pictures.first()).entryList({QStringLiteral("*.jpg")}).size(),
                      50);
        }
    }
}

} // namespace uqxSiteConvert_test
