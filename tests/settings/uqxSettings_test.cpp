/*
 * Checks how typed setting rows are read, written, tested and cleared in a site's XML, and what
 * the setters built around such values do besides storing. A row holds a parsed path, a default
 * and notes; Get, Write, IsStored and Clear take it together with a site, whose current language
 * picks the per-language value, or with a bare element. Writing a row only changes the document.
 * Marking the site and a topic's groups, and removing outdated cart files, is the setters' part,
 * and the order of those two effects is observed through a callback on the site.
 */
#include "settings/uqxSettings.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace uqxSettings_test {

using namespace QxSettings;

namespace {

// Rows of every kind and shape, as the settings tables write them.
const TRow<TKind::Bool> kBool{ParsePath(u"site.test.flag"), true, None};
// The " / " divides the path into an element and a key below it. The stored value is found at the
// same place as with dots, but a read through a site treats the two forms differently: it creates
// the element of a split path.
const TRow<TKind::Bool> kBoolSplit{ParsePath(u"site.box / flag"), true, None};
const TRow<TKind::Int> kInt{ParsePath(u"site.test.count"), 7, None};
const TRow<TKind::String> kString{ParsePath(u"site.test.text"), u"default", None};
// Shares the element "box" with the per-language rows, so one snippet of markup can serve them
// all, and clearing one value can be checked against its neighbours.
const TRow<TKind::String> kStringSplit{ParsePath(u"site.box / text"), u"default", None};
const TRow<TKind::LocString> kLoc{ParsePath(u"site.box / title"), u"default", None};
const TRow<TKind::LocFlag> kLocFlag{ParsePath(u"site.box / hidden"), true, None};
const TRow<TKind::DateTime> kDate{ParsePath(u"site.test.when"), 1.5, None};
// Printed in decimal this default is 1193046, the number the colour cases expect for a missing or
// empty element.
const TRow<TKind::Color> kColor{ParsePath(u"site.test.colour"), 0x123456, None};
const TRow<TKind::Float> kFloat{ParsePath(u"site.test.ratio"), 2.5, None};
// Two rows on the same attribute with opposite defaults: a case can choose the one whose default
// differs from the expected value, so that a read which ignored the attribute would fail.
const TRow<TKind::Flag> kFlagYes{ParsePath(u"site.box.link [used]"), true, None};
const TRow<TKind::Flag> kFlagNo{ParsePath(u"site.box.link [used]"), false, None};

// Paths are parsed at compile time, so a broken rule stops the build. Only the slash splits: dots
// after it stay in the key, and a path with dots alone is not split. A name in brackets marks an
// attribute, and the element part then ends before it.
static_assert(ParsePath(u"general / pdf.title").Element == u"general");
static_assert(ParsePath(u"general / pdf.title").Key == u"pdf.title");
static_assert(!ParsePath(u"general.nocache").Split);
static_assert(ParsePath(u"general.grouplink [used]").Attribute);
static_assert(ParsePath(u"general.grouplink [used]").Element == u"general.grouplink");

// These overloads bring the results of all kinds to text, so that one table of cases can hold them
// side by side.
QString Show(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString Show(int value)
{
    return QString::number(value);
}
QString Show(double value)
{
    // Fifteen significant digits keep the usual decimal fractions readable, 0.125 as "0.125",
    // without the rounding tail of the binary value.
    return QString::number(value, 'g', 15);
}
QString Show(const QString &value)
{
    return value;
}

// Hides the row's kind behind one function type, so that rows of different kinds fit into the same
// case structure. The row is captured by reference and must outlive the returned function. The
// constants above do; a temporary would not.
template <TKind K>
std::function<QString(const TQxSite &)> Reader(const TRow<K> &row)
{
    return [&row](const TQxSite &site) { return Show(Get(site, row)); };
}

struct EncodingCase
{
    const char *name;
    // What "site" holds besides its "general" element.
    QString stored;
    // Bound to one row by Reader, and run only once the test has opened the site.
    std::function<QString(const TQxSite &)> read;
    QString expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of EncodingCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EncodingCase &c, std::ostream *os)
{
    *os << c.name;
}

// The "text" element is present and empty on purpose: it must read as an empty text, not as the
// default. The three slots are the main title, the German title and the flag of the main language.
const QString Box = QStringLiteral("<box><text></text><title>%1</title><title-de>%2</title-de>"
                                   "<hidden>%3</hidden></box>");

} // namespace

class SettingsEncodingTest : public SiteTest, public ::testing::WithParamInterface<EncodingCase>
{};

TEST_P(SettingsEncodingTest, ReadGivesTheStoredValueOrTheDefault)
{
    const EncodingCase &c = GetParam();
    auto site = openSite(c.stored);
    EXPECT_EQ(c.read(*site), c.expected);
}

// Dates are counted in days with the time as a fraction: 1 January 2000 is day 36526 and 12 hours
// add 0.5, while 6 hours alone give 0.25. The year 2001 had no 29 February, so that date reads 0.
// Colours keep red in the lowest byte, which is why "#FF0000" reads 255. Fractions take a point
// whatever the locale, and "0,125" therefore reads 0.
INSTANTIATE_TEST_SUITE_P(
    EveryKindAndShape, SettingsEncodingTest,
    ::testing::Values(
        // Only "1" is true; a missing element gives the default.
        EncodingCase{"bool 1", "<test><flag>1</flag></test>", Reader(kBool), "true"},
        EncodingCase{"bool true", "<test><flag>true</flag></test>", Reader(kBool), "false"},
        EncodingCase{"bool yes", "<test><flag>yes</flag></test>", Reader(kBool), "false"},
        EncodingCase{"bool empty", "<test><flag></flag></test>", Reader(kBool), "false"},
        EncodingCase{"bool missing", "", Reader(kBool), "true"},
        EncodingCase{"bool split missing key", "<box/>", Reader(kBoolSplit), "true"},
        // A present text that is no whole number reads 0, not the default.
        EncodingCase{"int", "<test><count>-42</count></test>", Reader(kInt), "-42"},
        EncodingCase{"int empty", "<test><count></count></test>", Reader(kInt), "0"},
        EncodingCase{"int word", "<test><count>many</count></test>", Reader(kInt), "0"},
        EncodingCase{"int missing", "", Reader(kInt), "7"},
        // A present empty text is the empty text; line markers become CR LF.
        EncodingCase{"string", "<test><text>a{CRLF}b</text></test>", Reader(kString), "a\r\nb"},
        EncodingCase{"string empty", "<test><text></text></test>", Reader(kString), ""},
        EncodingCase{"string missing", "", Reader(kString), "default"},
        EncodingCase{"string split empty", Box.arg("", "", ""), Reader(kStringSplit), ""},
        EncodingCase{"string split missing element", "", Reader(kStringSplit), "default"},
        // The main language: an empty value is empty, a missing one the default.
        EncodingCase{"per-language", Box.arg("Main", "Haupt", ""), Reader(kLoc), "Main"},
        EncodingCase{"per-language empty", Box.arg("", "", ""), Reader(kLoc), ""},
        EncodingCase{"per-language missing", "<box/>", Reader(kLoc), "default"},
        EncodingCase{"per-language flag 1", Box.arg("", "", "1"), Reader(kLocFlag), "true"},
        EncodingCase{"per-language flag yes", Box.arg("", "", "yes"), Reader(kLocFlag), "false"},
        EncodingCase{"per-language flag missing", "<box/>", Reader(kLocFlag), "true"},
        // Missing parts count as those of day 0; an impossible date reads 0.
        EncodingCase{"date-time",
                     "<test><when><year>2000</year><month>1</month><day>1</day><hour>12</hour>"
                     "</when></test>",
                     Reader(kDate), "36526.5"},
        EncodingCase{"date-time parts missing", "<test><when><hour>6</hour></when></test>",
                     Reader(kDate), "0.25"},
        EncodingCase{"date-time impossible",
                     "<test><when><year>2001</year><month>2</month><day>29</day></when></test>",
                     Reader(kDate), "0"},
        EncodingCase{"date-time missing", "", Reader(kDate), "1.5"},
        // An empty colour reads the default as a missing one does.
        EncodingCase{"colour", "<test><colour>#FF0000</colour></test>", Reader(kColor), "255"},
        EncodingCase{"colour empty", "<test><colour></colour></test>", Reader(kColor), "1193046"},
        EncodingCase{"colour missing", "", Reader(kColor), "1193046"},
        EncodingCase{"float", "<test><ratio>0.125</ratio></test>", Reader(kFloat), "0.125"},
        EncodingCase{"float comma", "<test><ratio>0,125</ratio></test>", Reader(kFloat), "0"},
        EncodingCase{"float missing", "", Reader(kFloat), "2.5"},
        // The attribute "used": "yes" is true, any other text false, none the default.
        EncodingCase{"flag yes", "<box><link used=\"yes\"/></box>", Reader(kFlagNo), "true"},
        EncodingCase{"flag no", "<box><link used=\"no\"/></box>", Reader(kFlagYes), "false"},
        EncodingCase{"flag other", "<box><link used=\"1\"/></box>", Reader(kFlagYes), "false"},
        EncodingCase{"flag missing true", "<box><link/></box>", Reader(kFlagYes), "true"},
        EncodingCase{"flag missing false", "", Reader(kFlagNo), "false"}));

TEST_F(SiteTest, SettingsRead_ElementThenKeyAddsTheElementWholePathAddsNothing)
{
    auto site = openSite(QString());
    TXMLTag *root = site->FXMLData->FindTag(QStringLiteral("site"));
    // Counting the children of the root before the reads makes an element added by any of them
    // visible.
    const qsizetype before = root->Count();

    Get(*site, kBool);
    Get(*site, kString);
    EXPECT_EQ(root->Count(), before);
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.test")), nullptr);

    // The element is part of the document from then on; the key is still not there.
    Get(*site, kStringSplit);
    const TXMLTag *box = site->FXMLData->FindTag(QStringLiteral("site.box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Count(), 0);
    // A read through a split path can thus extend the document without marking the site.
    EXPECT_FALSE(site->Modified());
}

// Write takes the site and the element its path starts from as separate arguments. The expected
// texts are checked in the document itself and not just through Get, since an error made in both
// directions would cancel out.
TEST_F(SiteTest, SettingsWrite_StoresEachKindAsItsReadExpects)
{
    auto site = openSite(QString());
    TXMLTag *doc = site->FXMLData.get();
    Write(*site, doc, kBool, false);
    Write(*site, doc, kInt, -3);
    // Holds all three kinds of line break. The pair of CR and LF must give one marker, not two.
    Write(*site, doc, kString, QStringLiteral("one\ntwo\r\nthree\rfour"));
    Write(*site, doc, kColor, TColor(0x0000FF));
    Write(*site, doc, kFloat, 0.1);
    Write(*site, doc, kDate, 36526.5);
    Write(*site, doc, kFlagYes, false);

    EXPECT_EQ(doc->FindTag(QStringLiteral("site.test.flag"))->AsString(), QStringLiteral("0"));
    EXPECT_EQ(doc->FindTag(QStringLiteral("site.test.count"))->AsString(), QStringLiteral("-3"));
    // Line breaks are stored as markers; a lone CR is dropped.
    EXPECT_EQ(doc->FindTag(QStringLiteral("site.test.text"))->AsString(),
              QStringLiteral("one{CRLF}two{CRLF}threefour"));
    // What comes back is not what was written: both kept breaks return as CR LF, and the words
    // around the lone CR have run together.
    EXPECT_EQ(Get(*site, kString), QStringLiteral("one\r\ntwo\r\nthreefour"));
    EXPECT_EQ(doc->FindTag(QStringLiteral("site.test.ratio"))->AsString(), QStringLiteral("0.1"));
    EXPECT_EQ(Get(*site, kColor), TColor(0x0000FF));
    // The date is taken apart into its elements, and the half day of 36526.5 becomes hour 12.
    EXPECT_EQ(doc->ReadInteger(QStringLiteral("site.test.when.hour")), 12);
    EXPECT_EQ(doc->FindTag(QStringLiteral("site.box.link"))->GetAttr(QStringLiteral("used")),
              QStringLiteral("no"));
    // Writes mark nothing: the setters do.
    EXPECT_FALSE(site->Modified());
}

TEST_F(SiteTest, SettingsPerLanguage_SubLanguageReadsItsOwnValueElseTheMainOne)
{
    // An English site with German as its second language, whatever the machine's locale.
    auto site = openSite(
        QStringLiteral("<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
                       "<languages><de><disabled>0</disabled></de></languages></multilingual>") +
        Box.arg(QStringLiteral("Main"), QString(), QStringLiteral("1")));
    // Per-language rows follow the site's current language, so the switch has to come before the
    // reads. The extension is added to the key, which turns "title" into "title-de".
    site->SetFMLVars(QStringLiteral("de"), false);
    // Stops here if the switch failed, because the writes below would otherwise go to the main
    // language's elements.
    ASSERT_EQ(site->FML_LangISO639Ext, QStringLiteral("-de"));

    // An empty value of the language stands for the main language's.
    EXPECT_EQ(Get(*site, kLoc), QStringLiteral("Main"));
    Write(*site, site->FXMLData.get(), kLoc, QStringLiteral("Haupt"));
    EXPECT_EQ(Get(*site, kLoc), QStringLiteral("Haupt"));
    // The main language's flag is "1", so false can only come from the value just written for
    // German.
    Write(*site, site->FXMLData.get(), kLocFlag, false);
    EXPECT_FALSE(Get(*site, kLocFlag));
    // The main language's values stay as they were.
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.box.title")), QStringLiteral("Main"));
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.box.hidden")), QStringLiteral("1"));

    // Going back to the main language shows that the German title did not replace its own.
    site->SetFMLVars(site->SiteISO639Code(), false);
    EXPECT_EQ(Get(*site, kLoc), QStringLiteral("Main"));
}

// Setters: what they write and mark.

namespace {

// Records, at each notification of the site, whether the cart files were still there.
struct CartWatch
{
    // Empty until arm() is called. A notification during opening therefore records false, and
    // openWatched discards it.
    QString cartFile;
    // One entry for each notification, in order: true if the cart file still existed at that
    // moment. The length of the list is the number of notifications.
    QList<bool> cartAtNotification;

    // Puts a cart file where the setters look for one. A shop setter deletes it, so this has to be
    // called again before the next setter is observed.
    void arm(const TQxSite &site)
    {
        cartFile = site.FDirOutput + QStringLiteral("_qxsc/cart.js");
        QDir().mkpath(site.FDirOutput + QStringLiteral("_qxsc"));
        WriteBytes(cartFile, "js");
    }
};

} // namespace

class SiteSettersTest : public SiteTest
{
protected:
    // Creates the site directly, because the notification callback has to be given to the
    // constructor. The callback uses the fixture's watch member, which outlives the site held by
    // the test body.
    std::unique_ptr<TQxSite> openWatched(const QString &body)
    {
        writeDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site>") + body +
                      QStringLiteral("</site>"));
        auto site = std::make_unique<TQxSite>(siteFile(), true, [this](TQxSite *) {
            watch.cartAtNotification.append(QFileInfo::exists(watch.cartFile));
        });
        site->SetModified(false);
        // Emptied last, so that whatever the opening and the line above reported does not count as
        // the work of a setter.
        watch.cartAtNotification.clear();
        return site;
    }

    CartWatch watch;
};

// A single false means the file was already gone when the site reported its change; a single true
// means it was still there. Whether it exists afterwards then tells a late deletion from none. A
// listener that looks at the cart files sees a different state in the two orders.
TEST_F(SiteSettersTest, ShopSetters_MarkTheCartFilesOutdatedBeforeOrAfterTheSite)
{
    auto site = openWatched(QStringLiteral("<general><lcid>1036</lcid></general>"));

    // Most shop values: the cart files go first, then the site is marked.
    watch.arm(*site);
    site->SetWeightDecimals(2);
    EXPECT_EQ(watch.cartAtNotification, QList<bool>{false});
    EXPECT_FALSE(QFileInfo::exists(watch.cartFile));

    // The payment and shipment switches mark the site first.
    watch.cartAtNotification.clear();
    watch.arm(*site);
    site->SetShopcartPayModeEnabled(false);
    EXPECT_EQ(watch.cartAtNotification, QList<bool>{true});
    EXPECT_FALSE(QFileInfo::exists(watch.cartFile));

    // A site value that is no shop value leaves the cart files alone.
    watch.cartAtNotification.clear();
    watch.arm(*site);
    site->SetThumbOnlyCatalogs(true);
    EXPECT_EQ(watch.cartAtNotification, QList<bool>{true});
    EXPECT_TRUE(QFileInfo::exists(watch.cartFile));
}

TEST_F(SiteSettersTest, CompareFirst_TheValueTheGetterGivesWritesAndMarksNothing)
{
    auto site = openWatched(QStringLiteral("<general><lcid>1036</lcid></general>"));
    watch.arm(*site);

    // Defaults and computed values alike: nothing is written, marked or deleted.
    site->SetWeightDecimals(3);
    // The value is computed, since the document holds none. Passing it back must not turn it into
    // a stored value.
    site->SetSiteCurrencyDecimals(site->SiteCurrencyDecimals());
    site->SetWeightUnitString(site->WeightUnitString());
    EXPECT_TRUE(watch.cartAtNotification.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(watch.cartFile));
    // The keys stay absent, so setting a value equal to the present one does not pin it: it
    // remains a default or computed value.
    for (const char *key : {"weightdecimals", "currencydecimals", "weightunitstring"})
        EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.general.") + QLatin1String(key)),
                  nullptr)
            << key;

    // A setter without the note writes and marks whatever it is given.
    site->SetThumbOnlyCatalogs(false);
    site->SetThumbOnlyCatalogs(false);
    // Two entries for two identical calls: the second one reports a change again although the
    // value and the site's mark were already in place.
    EXPECT_EQ(watch.cartAtNotification.size(), 2);
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.shopcart.thumbonlycatalogs")),
              QStringLiteral("0"));
}

// Topic setters: the chain of groups and the cart.

namespace {

// The parent uid links a topic to its group, and an empty one puts it at the top level. The price
// flag decides whether changes to the topic concern the cart files.
QString Topic(const char *uid, const char *type, const char *parent, bool prices = false)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><parenttopicuid>%3"
                          "</parenttopicuid><useprice>%4</useprice></general></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), QLatin1String(parent),
             prices ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

// The post lies in "year", which lies in "blog", so renaming it has to mark three topics. The two
// pages outside that chain must stay at 0, which rules out marking everything.
TEST_F(SiteTest, TopicSetters_MarkTheTopicItsGroupsAndTheSite)
{
    auto site = openTopics(Topic("home", "page", "") + Topic("blog", "group", "") +
                           Topic("year", "group", "blog") + Topic("post", "page", "year") +
                           Topic("other", "page", ""));
    TQxTopic *post = site->GetTopicFromUID(QStringLiteral("post"));
    ASSERT_NE(post, nullptr);

    post->SetTopicName(QStringLiteral("First post"));
    EXPECT_EQ(post->TopicName(), QStringLiteral("First post"));
    EXPECT_TRUE(site->Modified());
    for (const char *uid : {"post", "year", "blog"})
        EXPECT_EQ(ModifiedTag(site->GetTopicFromUID(QLatin1String(uid))), -1) << uid;
    EXPECT_EQ(ModifiedTag(site->GetTopicFromUID(QStringLiteral("other"))), 0);
    EXPECT_EQ(ModifiedTag(site->GetTopicFromUID(QStringLiteral("home"))), 0);

    // The list position marks nothing: the list itself is rebuilt by its caller.
    site->SetModified(false);
    // Setting the list position is the exception among these setters: not even the site is marked,
    // so it has to be unmarked beforehand for the check to mean anything.
    site->GetTopicFromUID(QStringLiteral("other"))->SetTopicIndex(9);
    EXPECT_FALSE(site->Modified());
}

TEST_F(SiteTest, TopicSetters_OfATopicWithPricesMarkTheCartFilesOutdated)
{
    auto site = openTopics(Topic("shop", "catalogue", "", true) + Topic("news", "page", ""));
    const QString cartFile = site->FDirOutput + QStringLiteral("_qxsc/cart.js");
    QDir().mkpath(site->FDirOutput + QStringLiteral("_qxsc"));
    WriteBytes(cartFile, "js");

    // The topic without prices goes first, because it must leave the file in place. The same file
    // then serves for the topic whose rename removes it.
    site->GetTopicFromUID(QStringLiteral("news"))->SetTopicName(QStringLiteral("News"));
    EXPECT_TRUE(QFileInfo::exists(cartFile));
    site->GetTopicFromUID(QStringLiteral("shop"))->SetTopicName(QStringLiteral("Shop"));
    EXPECT_FALSE(QFileInfo::exists(cartFile));
}

TEST_F(SiteTest, SettingsOwnLanguage_NeverReadsAnotherLanguagesValue)
{
    // Both rows name the same path and default and differ only in kind, so any difference in what
    // they read comes from the fallback rule.
    const TRow<TKind::OwnLocString> own{ParsePath(u"site.box / title"), u"default", None};
    const TRow<TKind::LocString> shared{ParsePath(u"site.box / title"), u"default", None};
    auto site = openSite(
        QStringLiteral("<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
                       "<languages><de><disabled>0</disabled></de></languages></multilingual>"
                       "<box><title>Main</title></box>"));
    TXMLTag *doc = site->FXMLData.get();
    site->SetFMLVars(QStringLiteral("de"), false);
    ASSERT_EQ(site->FML_LangISO639Ext, QStringLiteral("-de"));

    // Where a per-language row falls back on the main language, this one reads its default.
    EXPECT_EQ(Get(*site, shared), QStringLiteral("Main"));
    EXPECT_EQ(Get(*site, own), QStringLiteral("default"));
    // A value of the main language does not count as stored while German is current.
    EXPECT_FALSE(IsStored(*site, doc, own));

    Write(*site, doc, own, QStringLiteral("Haupt"));
    // The write went to the key with the language extension and left the plain "title" alone, as
    // the read in the main language below confirms.
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.box.title-de")), QStringLiteral("Haupt"));
    EXPECT_EQ(Get(*site, own), QStringLiteral("Haupt"));
    EXPECT_TRUE(IsStored(*site, doc, own));

    // The main language reads, and clears, only its own value.
    site->SetFMLVars(site->SiteISO639Code(), false);
    EXPECT_EQ(Get(*site, own), QStringLiteral("Main"));
    // Clear follows the current language as well. It removes "title" here, and the German value
    // must still be there after switching back.
    Clear(*site, doc, own);
    EXPECT_EQ(Get(*site, own), QStringLiteral("default"));
    EXPECT_FALSE(IsStored(*site, doc, own));
    site->SetFMLVars(QStringLiteral("de"), false);
    EXPECT_EQ(Get(*site, own), QStringLiteral("Haupt"));
    EXPECT_FALSE(site->Modified());
}


// Existence tests, removals and reads of other documents.

TEST_F(SiteTest, SettingsIsStoredAndClear_TheValueGoesItsElementStaysNothingIsMade)
{
    // Neither the element nor the key of this row exists, so it shows whether a test or a removal
    // creates the element on its way.
    const TRow<TKind::String> absent{ParsePath(u"site.none / text"), u"default", None};
    auto site =
        openSite(Box.arg(QStringLiteral("Main"), QString(), QString()) +
                 QStringLiteral("<test><flag>0</flag><when><year>2000</year></when></test>"));
    TXMLTag *doc = site->FXMLData.get();

    // A present empty value is stored; a date is stored as its element.
    EXPECT_TRUE(IsStored(*site, doc, kStringSplit));
    EXPECT_TRUE(IsStored(*site, doc, kBool));
    // The document holds just the year of this date. The element being there is enough, however
    // many parts it has.
    EXPECT_TRUE(IsStored(*site, doc, kDate));
    EXPECT_FALSE(IsStored(*site, doc, kInt));
    EXPECT_FALSE(IsStored(*site, doc, absent));
    EXPECT_FALSE(IsStored(*site, nullptr, kBool));

    Clear(*site, doc, kStringSplit);
    EXPECT_FALSE(IsStored(*site, doc, kStringSplit));
    EXPECT_EQ(Get(*site, kStringSplit), QStringLiteral("default"));
    // Clearing a split row removes its key and leaves the element with its other values, here the
    // title.
    EXPECT_EQ(doc->ReadString(QStringLiteral("site.box.title")), QStringLiteral("Main"));
    // A whole-path value loses its own element only.
    Clear(*site, doc, kBool);
    EXPECT_EQ(doc->FindTag(QStringLiteral("site.test.flag")), nullptr);
    EXPECT_NE(doc->FindTag(QStringLiteral("site.test.when")), nullptr);
    Clear(*site, doc, absent);
    // A null element is accepted: there is nothing to remove, and IsStored answers false for it
    // above.
    Clear(*site, nullptr, kBool);

    // Unlike a Get through the site with a split path, neither IsStored nor Clear has added the
    // element.
    EXPECT_EQ(doc->FindTag(QStringLiteral("site.none")), nullptr);
    EXPECT_FALSE(site->Modified());
}

// The fallback passed in replaces the row's own default: the result is "none", not "default". The
// caller can thus tell a missing value from one that happens to equal the default.
TEST(SettingsMainLanguage, AnotherSitesDocumentGivesTheBareKeyAndGetsNothingAdded)
{
    TXMLParser doc;
    EXPECT_EQ(ReadMainLanguage(&doc, kLoc, QStringLiteral("none")), QStringLiteral("none"));
    // The path is a split one, yet nothing was created, so a document that is merely consulted
    // stays unchanged.
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_EQ(ReadMainLanguage(nullptr, kLoc, QStringLiteral("none")), QStringLiteral("none"));

    // Another language's value is no value of the main language.
    doc.WriteString(QStringLiteral("site.box.title-de"), QStringLiteral("Haupt"));
    EXPECT_EQ(ReadMainLanguage(&doc, kLoc, QStringLiteral("none")), QStringLiteral("none"));
    doc.WriteString(QStringLiteral("site.box.title"), QStringLiteral("Main"));
    EXPECT_EQ(ReadMainLanguage(&doc, kLoc, QStringLiteral("none")), QStringLiteral("Main"));
}

TEST(SettingsWithoutSite, AnElementsRowsReadAddingNothingAndWriteAsTheSiteFormsDo)
{
    TXMLParser doc;
    EXPECT_EQ(Get(&doc, kStringSplit), QStringLiteral("default"));
    // GetOr lets the caller's 3 stand in for the row's default 7 when nothing is stored.
    EXPECT_EQ(GetOr(&doc, kInt, 3), 3);
    EXPECT_EQ(GetText(&doc, kInt, QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_FALSE(IsStored(&doc, kStringSplit));
    // Reading a split row from an element adds nothing, in contrast to reading it through a site.
    EXPECT_EQ(doc.Count(), 0);
    // The cast selects the overload for a plain element. Null is treated like a missing value and
    // gives the row's default.
    EXPECT_EQ(Get(static_cast<const TXMLTag *>(nullptr), kBool), true);

    Write(&doc, kStringSplit, QStringLiteral("stored"));
    Write(&doc, kFlagYes, false);
    Write(&doc, kColor, 0xABCDEF);
    EXPECT_EQ(doc.ReadString(QStringLiteral("site.box.text")), QStringLiteral("stored"));
    EXPECT_EQ(Get(&doc, kStringSplit), QStringLiteral("stored"));
    EXPECT_TRUE(IsStored(&doc, kStringSplit));
    // The row's default is true, so false proves that the attribute was written and read back.
    EXPECT_FALSE(Get(&doc, kFlagYes));
    EXPECT_EQ(Get(&doc, kColor), 0xABCDEF);

    // A number read as the text it was written as; the dotted path names the same value.
    doc.WriteString(QStringLiteral("site.test.count"), QStringLiteral("08"));
    // The leading zero does not make the number octal: "08" reads 8. GetText is the way to get the
    // digits as they were written.
    EXPECT_EQ(Get(&doc, kInt), 8);
    EXPECT_EQ(GetText(&doc, kInt), QStringLiteral("08"));
    // Both path forms end up as one dotted path, the slash becoming a dot, so the result can be
    // handed to the document's own read methods.
    EXPECT_EQ(StoredPath(kStringSplit), QStringLiteral("site.box.text"));
    EXPECT_EQ(StoredPath(kInt), QStringLiteral("site.test.count"));
    EXPECT_EQ(doc.ReadString(StoredPath(kStringSplit)), QStringLiteral("stored"));
}

} // namespace uqxSettings_test
