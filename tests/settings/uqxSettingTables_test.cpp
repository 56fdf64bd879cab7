#include "model/uqxSettingTables.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <set>

namespace uqxSettingTables_test {

using namespace QxSettings;

namespace {

QString NameOf(std::u16string_view name)
{
    return QString::fromUtf16(name.data(), qsizetype(name.size()));
}

std::vector<std::string> TableNames()
{
    std::vector<std::string> names;
    for (const TTable *table : AllTables())
        names.push_back(NameOf(table->Name).toStdString());
    return names;
}

// A value of the row's kind that is not its default; a second call gives another one.
QVariant Sample(TKind kind, const QVariant &def, int turn)
{
    switch (kind) {
    case TKind::Bool:
    case TKind::LocFlag:
    case TKind::Flag:
        return turn % 2 ? def : QVariant(!def.toBool());
    case TKind::Int:
        return def.toInt() + 1 + turn;
    case TKind::String:
    case TKind::LocString:
    case TKind::OwnLocString:
        return QStringLiteral("sample %1 <&'").arg(turn) + def.toString();
    case TKind::DateTime:
        return def.toDouble() + 46000.25 + turn;
    case TKind::Color:
        return 0x123456 + turn;
    case TKind::Float:
        return def.toDouble() + 1.5 + turn;
    }
    return {};
}

// Rows whose getter applies a rule, so that not every value set reads back: a value the rule
// keeps.
const std::map<QString, QVariant> &KeptValues()
{
    static const std::map<QString, QVariant> values = {
        {QStringLiteral("SE_MinWordLen"), QStringLiteral("4")},
        {QStringLiteral("GoogleDiagFilename"), QStringLiteral("google0a1b2c.html")},
        {QStringLiteral("SubscribePopupWidth"), QStringLiteral("640px")},
        {QStringLiteral("SubscribeImgWidth"), QStringLiteral("320px")},
        {QStringLiteral("SubscribeTriggerSeconds"), QStringLiteral("12")},
        {QStringLiteral("SubscribeFrequencyDays"), QStringLiteral("9")},
    };
    return values;
}

// Rows whose getter reads another setting first, or nothing stored at all: the round trip
// through the accessors cannot hold on a fresh site.
const std::set<QString> &GatedRows()
{
    static const std::set<QString> rows = {
        // Always "utf-8".
        QStringLiteral("CharSet"),
        // Read false while the form-to-mail service is off.
        QStringLiteral("UseISFormFilesByEmail"), QStringLiteral("UseISFormFilesUploaded"),
        // Read false unless the search engine is of the catalogue type.
        QStringLiteral("SE_UseCatalogDisplay"), QStringLiteral("SE_UseCart"),
        // Read false while the rebates are off.
        QStringLiteral("RebateGlobalEnabled"), QStringLiteral("RebateCouponEnabled"),
        // Read false without a measurement id or pixel id.
        QStringLiteral("UseGoogleAnalytics_SE_Events"),
        QStringLiteral("UseGoogleAnalytics_BIZ_Events"), QStringLiteral("UseFacebookPixel_SE_Events"),
        QStringLiteral("UseFacebookPixel_BIZ_Events"),
        // Read false on a page with a frame or navigation, or while the site's switch is off.
        QStringLiteral("UseLocalMenu"), QStringLiteral("ShowParagLinkBtn"),
        // A media uid, a picture of the output or a file to import; anything else removes it.
        QStringLiteral("AuthorPicture"),
        // Empty while the site has no accounts.
        QStringLiteral("Users"),
    };
    return rows;
}

// Getters that refuse a stored value by their check (what the pages write into style rules,
// class attributes and scripts): the samples above read as the row's default there, and this
// value, which passes, must read back as set.
QString ValidSample(std::u16string_view row)
{
    static const std::map<std::u16string_view, QString> samples = {
        {u"CookieExpires", QStringLiteral("30")},
        {u"CookieBannerIcon", QStringLiteral("fa fa-bell")},
        {u"CookieBannerBkgColor", QStringLiteral("#123456")},
        {u"CookieBannerTxtColor", QStringLiteral("#123456")},
        {u"CookieBannerLinkColor", QStringLiteral("#123456")},
        {u"CookieConsentFontSize", QStringLiteral("90%")},
        {u"CookieConsentPosition", QStringLiteral("bottom")},
        {u"CookieSidebarPos", QStringLiteral("btm")},
        {u"CookieSidebarBkgColor", QStringLiteral("#123456")},
        {u"CookieSidebarTxtColor", QStringLiteral("#123456")},
        {u"CookieBoxTitleBkgColor", QStringLiteral("#123456")},
        {u"CookieBoxTitleColor", QStringLiteral("#123456")},
        {u"CookieBoxSwitchOnColor", QStringLiteral("#123456")},
        {u"CookieBoxSwitchOffColor", QStringLiteral("#123456")},
        {u"CookieBoxSelectAllStyle", QStringLiteral("btn-info")},
        {u"CookieBoxUnselectAllStyle", QStringLiteral("btn-info")},
        {u"CookieBoxAcceptStyle", QStringLiteral("btn-info")},
        {u"CookieBoxMaxWidth", QStringLiteral("12")},
        {u"CookieBoxMaxHeight", QStringLiteral("12")},
    };
    const auto found = samples.find(row);
    return found == samples.end() ? QString() : found->second;
}

// A getter that reads false until other settings allow it: those are turned on first.
void AllowGatedGetter(std::u16string_view row, TQxSite &site)
{
    if (row == u"UseCookieSideBar") {
        site.SetComplyToGDPR(true);
        site.SetShowCookieConsent(true);
        site.SetUseCustomCookieConsent(true);
    }
}

} // namespace

class SettingTableTest : public SiteTest, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        table = FindTable(QString::fromStdString(GetParam()).toStdU16String());
        ASSERT_NE(table, nullptr);
    }

    // A fresh site with one page and one paragraph, unmodified, with cart files to lose. The
    // paragraph element starts without attributes, so that what a read adds shows.
    TTarget freshTarget()
    {
        site = openSite(QStringLiteral(
            "<topics><topic uid=\"pg\" type=\"page\"><general/><bricks><brick/></bricks>"
            "</topic></topics>"));
        TTarget target{site.get()};
        if (table->Base != TBase::Site) {
            target.Topic = site->GetTopicFromUID(QStringLiteral("pg"));
            EXPECT_NE(target.Topic, nullptr);
        }
        if (table->Base == TBase::Element)
            target.Element = target.Topic->FXMLData->FindTag(QStringLiteral("bricks.brick"));
        site->SetModified(false);
        cartFile = site->FDirOutput + QStringLiteral("_qxsc/cart.js");
        QDir().mkpath(site->FDirOutput + QStringLiteral("_qxsc"));
        WriteBytes(cartFile, "js");
        return target;
    }

    const TTable *table = nullptr;
    std::unique_ptr<TQxSite> site;
    QString cartFile;
};

TEST_P(SettingTableTest, EveryRow_DefaultWriteMarksReadBack)
{
    std::set<std::u16string_view> names;
    for (const TRowInfo &row : table->Rows) {
        const QString name = NameOf(row.Name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(names.insert(row.Name).second) << "two rows of one name";
        EXPECT_EQ(table->Find(row.Name), &row);

        TTarget target = freshTarget();
        AllowGatedGetter(row.Name, *site);
        site->SetModified(false);
        const QVariant def = row.Default();
        // The opening's garbage collector rebuilds the ribbon colours from the pictures: none.
        // The opening stamps the creation date of a document that has none, and a new document
        // holds the version of the program that made it.
        if (name != QLatin1String("RibbonColors") && name != QLatin1String("CreationDate") &&
            name != QLatin1String("ProgramVersion")) {
            EXPECT_EQ(row.ReadStored(target), def);
        }
        if (table->Base == TBase::Element) {
            // A paragraph or item row reads without adding to the document.
            EXPECT_EQ(target.Element->Count(), 0);
            EXPECT_TRUE(target.Element->AttrNames().isEmpty());
        }

        const QVariant sample = Sample(row.Kind, def, 0);
        row.WriteStored(target, sample);
        EXPECT_EQ(row.ReadStored(target), sample);
        const bool marks = !(row.Notes & NoMark);
        EXPECT_EQ(site->Modified(), marks);
        // A topic marks the cart files through its own rules, not through its rows' notes.
        if (table->Base == TBase::Site) {
            EXPECT_EQ(QFileInfo::exists(cartFile), !(row.Notes & (Cart | CartAfter)));
        }

        // Through the accessors: what the getter gives, set again, is what it gives after.
        site->SetModified(false);
        const QVariant current = row.Get(target);
        row.Set(target, current);
        EXPECT_EQ(row.Get(target), current);
        if (row.Notes & ComparesFirst) {
            EXPECT_FALSE(site->Modified()) << "setting the current value marked the site";
        }
        if (GatedRows().count(name))
            continue;
        const auto kept = KeptValues().find(name);
        const QVariant other =
            kept != KeptValues().end() ? kept->second : Sample(row.Kind, def, 1);
        row.Set(target, other);
        const QString valid = ValidSample(row.Name);
        if (valid.isEmpty()) {
            EXPECT_EQ(row.Get(target), other);
        } else {
            // The sample fails the getter's check: it reads the default, a valid value as set.
            EXPECT_EQ(row.Get(target), def);
            EXPECT_NE(QVariant(valid), def);
            row.Set(target, valid);
            EXPECT_EQ(row.Get(target), QVariant(valid));
        }
        EXPECT_EQ(site->Modified(), marks);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, SettingTableTest, ::testing::ValuesIn(TableNames()),
                         [](const ::testing::TestParamInfo<std::string> &table) {
                             return table.param;
                         });

TEST(SettingTables, FoundByName)
{
    ASSERT_FALSE(AllTables().empty());
    for (const TTable *table : AllTables())
        EXPECT_EQ(FindTable(table->Name), table);
    EXPECT_EQ(FindTable(u"NoSuchTable"), nullptr);
    const TTable *furniture = FindTable(u"SiteFurniture");
    ASSERT_NE(furniture, nullptr);
    const TRowInfo *row = furniture->Find(u"GoTopButtonStartPos");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Kind, TKind::Int);
    EXPECT_EQ(row->Path, u"site.general.gotopbutton / startpos");
    EXPECT_EQ(row->Default(), QVariant(220));
    EXPECT_EQ(furniture->Find(u"GetGoDownButtonHtml"), nullptr);
}

} // namespace uqxSettingTables_test
