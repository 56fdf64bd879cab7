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

    // A fresh site with one page and one paragraph, unmodified, with cart files to lose.
    TTarget freshTarget()
    {
        site = openTopics(QStringLiteral(
            "<topic uid=\"pg\" type=\"page\"><general/><bricks><brick/></bricks>"
            "</topic>"));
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
        const QVariant def = row.Default();
        EXPECT_EQ(row.ReadStored(target), def);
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
        EXPECT_EQ(QFileInfo::exists(cartFile), !(row.Notes & (Cart | CartAfter)));

        // Through the accessors: what the getter gives, set again, is what it gives after.
        site->SetModified(false);
        const QVariant current = row.Get(target);
        row.Set(target, current);
        EXPECT_EQ(row.Get(target), current);
        if (row.Notes & ComparesFirst) {
            EXPECT_FALSE(site->Modified()) << "setting the current value marked the site";
        }
        const QVariant other = Sample(row.Kind, def, 1);
        row.Set(target, other);
        EXPECT_EQ(row.Get(target), other);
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
