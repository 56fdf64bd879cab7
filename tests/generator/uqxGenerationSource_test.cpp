#include "generator/uqxGenerator.h"

#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxCompactBrick.h"
#include "generator/paragraphs/uqxIndexCards.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParaTable.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/GenerationSource.h"
#include "support/SiteBuildFixture.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QRegularExpression>

namespace uqxGenerationSource_test {

// 2031-06-15 10:20:30: no test runs on that day, so a text showing it came from the clock.
static const QDateTime Clock(QDate(2031, 6, 15), QTime(10, 20, 30));

// The build site with a countdown and a timeline event of no stored date on its home page (both
// count from now), and a map.
class GenerationSourceTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        home = site->GetTopicFromUID(QStringLiteral("home"));
        ASSERT_NE(home, nullptr);
        TXMLTag *item = home->Item_GetAllItems().first();
        TXMLTag *bricks = item->FindTag(QStringLiteral("brickvals"), false);
        TXMLTag *countdown = bricks->AddChild(QStringLiteral("brickval"));
        countdown->SetAttr(QStringLiteral("uid"), QStringLiteral("p-count"));
        countdown->FindTag(QStringLiteral("countdown"), true)
            ->SetAttr(QStringLiteral("used"), QStringLiteral("yes"));
        // A map of no stored place, drawn by the map library under an id of its own in design.
        TXMLTag *map = bricks->AddChild(QStringLiteral("brickval"));
        map->SetAttr(QStringLiteral("uid"), QStringLiteral("p-map"));
        map->FindTag(QStringLiteral("gmap"), true)
            ->SetAttr(QStringLiteral("used"), QStringLiteral("yes"));
        TXMLTag *timeline = bricks->AddChild(QStringLiteral("brickval"));
        timeline->SetAttr(QStringLiteral("uid"), QStringLiteral("p-time"));
        TXMLTag *line = timeline->FindTag(QStringLiteral("timeline"), true);
        line->SetAttr(QStringLiteral("used"), QStringLiteral("yes"));
        line->FindTag(QStringLiteral("timelines"), true)
            ->AddChild(QStringLiteral("timeline"))
            ->WriteString(QStringLiteral("title"), QStringLiteral("Opening"));
    }

    TXMLTag *para(TQxTopic *topic, const char *uid) const
    {
        for (TXMLTag *item : topic->Item_GetAllItems())
            for (TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item))
                if (brickval->GetAttr(QStringLiteral("uid")) == QLatin1String(uid))
                    return brickval;
        return nullptr;
    }

    // What the design and preview generations of the site's pages make with random ids or the
    // time: the home page's paragraphs and page scripts, a portal card, a product of the
    // catalogue, and the date fields of page text.
    QString generate()
    {
        QString out;
        {
            TQxGenerator gen(*site, QStringLiteral("design"), TQxDesignSwitches{});
            for (TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(home->Item_GetAllItems().first()))
                out += GenerateBrick(gen, *home, brickval) + u'\n';
            TQxTopic *news = site->GetTopicFromUID(QStringLiteral("news"));
            TQxTopic *news1 = site->GetTopicFromUID(QStringLiteral("news1"));
            out += GeneratePortalBrick(gen, *news1, 2, 2, news) + u'\n';
            TQxTopic *shop = site->GetTopicFromUID(QStringLiteral("shop"));
            out += GenerateCompactBrick(gen, *shop, para(shop, "pr1-p"),
                                        shop->Item_GetAllItems().first(), 3, 2, false, false) +
                   u'\n';
            out += gen.FGP_DocCodeJs + gen.FGP_DocReadyJs + gen.FGP_DocLoadJs + gen.FGP_DocCss;
        }
        TQxGenerator preview(*site, QStringLiteral("preview"), TQxDesignSwitches{});
        out += PageHtml(preview, QStringLiteral("%QX-YEAR% %QX-DATE% %QX-DATEFULL%"));
        return out;
    }

    std::unique_ptr<TQxSite> site;
    TQxTopic *home = nullptr;
};

TEST_F(GenerationSourceTest, SameSeedAndClock_GiveTheSamePages_TheTimeIsTheClocks)
{
    QString first;
    {
        ScopedGenerationSource source(7, Clock);
        first = generate();
    }
    QString second;
    {
        ScopedGenerationSource source(7, Clock);
        second = generate();
    }
    EXPECT_EQ(first, second);
    // Design markup with random ids was made: the comparison covers them.
    EXPECT_TRUE(first.contains(QStringLiteral("lve-toolbar")));
    // The countdown without a date counts to now, the page fields show today: the clock's.
    EXPECT_TRUE(first.contains(QStringLiteral("data-date=\"2031-06-15 10:20:30\"")))
        << first.right(2000).toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("<p>06/15/2031</p>")));
    EXPECT_TRUE(first.endsWith(QStringLiteral("2031 6/15/31 Sunday, June 15, 2031")))
        << first.right(200).toStdString();

    // Another clock changes the time shown.
    ScopedGenerationSource later(7, Clock.addYears(1));
    const QString third = generate();
    EXPECT_TRUE(third.contains(QStringLiteral("data-date=\"2032-06-15 10:20:30\"")))
        << third.right(2000).toStdString();
    EXPECT_TRUE(third.endsWith(QStringLiteral("2032 6/15/32 Tuesday, June 15, 2032")))
        << third.right(200).toStdString();
}

TEST_F(GenerationSourceTest, TheSeedDecidesTheRandomIdsOfTheParagraphs)
{
    const auto table = [this](unsigned seed) {
        ScopedGenerationSource source(seed, Clock);
        TQxGenerator gen(*site, QStringLiteral("design"), TQxDesignSwitches{});
        return BrickVal_GenerateTable(gen, *home, para(home, "p-table"));
    };
    const QString a = table(1);
    EXPECT_EQ(table(1), a);
    EXPECT_NE(table(2), a);
    // The id is ten letters and digits, written where the toolbar finds it.
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("id=\"([A-Za-z0-9]{10})\"")).match(a);
    ASSERT_TRUE(id.hasMatch()) << a.toStdString();
    EXPECT_EQ(a.count(id.captured(1)), 2) << a.toStdString();
}

TEST_F(GenerationSourceTest, TheSystemsSourceComesBackWhenTheScopeEnds)
{
    {
        ScopedGenerationSource source(3, Clock);
        TQxGenerator gen(*site, QStringLiteral("design"), TQxDesignSwitches{});
        EXPECT_EQ(gen.Now(), Clock);
    }
    TQxGenerator gen(*site, QStringLiteral("design"), TQxDesignSwitches{});
    EXPECT_LE(qAbs(gen.Now().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_NE(gen.RandomText(32), gen.RandomText(32));
}

TEST_F(GenerationSourceTest, AWholePageIsTheSameUnderTheSameSeedAndClock)
{
    const auto page = [this] {
        ScopedGenerationSource source(11, Clock);
        TQxGenerator gen(*site, QStringLiteral("design"), TQxDesignSwitches{});
        const QString file = site->GeneratePage(home);
        return ReadBytes(file);
    };
    EXPECT_EQ(page(), page());
}

} // namespace uqxGenerationSource_test
