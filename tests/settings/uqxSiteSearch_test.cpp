/*
 * Checks the site's search engine settings and the style sheet for its ribbon colours. The search
 * tests show how the effective type depends on the catalogue topic as well as on the stored type,
 * and how malformed numbers fall back to a default. The ribbon tests follow one colour list
 * through adding, resetting and reading, and through the CSS generated from it. Entries that are
 * no colours must not get into that CSS, and an empty list reads as the default colour.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxSiteSearch_test {

namespace {

// Builds a single catalogue topic; the argument is raw XML for its general element, where the
// price switch is found.
QString Catalogue(const char *general)
{
    return QStringLiteral("<topic uid=\"c\" type=\"catalogue\"><general>%1</general></topic>")
        .arg(QLatin1String(general));
}

// The rules every ribbon style sheet starts with.
const QString RibbonBase =
    QStringLiteral(".img-wrapper{width:100%;position:relative;margin-top:3px;}"
                   ".ribbon-wrapper {width:85px;height:88px;overflow:hidden;position:absolute;"
                   "top:-3px;right:-3px;}"
                   ".ribbon {cursor:default;font:bold 15px Sans-Serif;text-align:center;"
                   "transform:rotate(45deg);box-shadow:0 0 3px rgba(0,0,0,0.3);position:relative;"
                   "padding:7px 0;left:-5px;top:15px;width:120px;}"
                   ".ribbon:before,.ribbon:after{content:\"\";border-left:3px solid transparent;"
                   "border-right:3px solid transparent;position:absolute;bottom:-3px;}"
                   ".ribbon:before{left:0;}"
                   ".ribbon:after{right:0;}");

// A light colour: black text on a gradient to a darker shade.
const QString RibbonDefault = QStringLiteral(
    ".ribbon-AFEE5B{background-color:#AFEE5B;background-image:linear-gradient(to bottom,#AFEE5B,"
    "#83B244);color:#000000;text-shadow:1px 1px #ffffff;}"
    ".ribbon-AFEE5B:before,.ribbon-AFEE5B:after{border-top:3px solid #698E36;}");
// A dark colour: white text on a gradient to a lighter shade.
const QString RibbonDark = QStringLiteral(
    ".ribbon-112233{background-color:#112233;background-image:linear-gradient(to bottom,#112233,"
    "#4D5966);color:#ffffff;text-shadow:1px 1px #000000;}"
    ".ribbon-112233:before,.ribbon-112233:after{border-top:3px solid #3E4752;}");

} // namespace

TEST_F(SiteTest, SearchType_CatalogueSearchNeedsPrices)
{
    struct Case
    {
        const char *searchengine;
        const char *topicGeneral;
        const char *type;
        bool catalogDisplay, cart;
    } cases[] = {
        // The catalogue's own switches count only for a catalogue search.
        {"<type>catalog</type><catalog_display>1</catalog_display><use_cart>1</use_cart>", "",
         "basic", false, false},
        {"<type>catalog</type>", "<useprice>1</useprice>", "catalog", true, true},
        {"<type>catalog</type><catalog_display>0</catalog_display><use_cart>x</use_cart>",
         "<useprice>1</useprice>", "catalog", false, false},
        {"<type>basic</type><catalog_display>1</catalog_display>", "<useprice>1</useprice>",
         "basic", false, false},
        {"", "<useprice>1</useprice>", "none", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.searchengine);
        // The type read is a result of both inputs. A stored catalog search without useprice on
        // the topic drops to basic and its switches read false, although both are stored as 1.
        // With prices, missing switches read true, while 0 and the unreadable x read false. A
        // missing type gives none, even with prices.
        auto site = openTopics(Catalogue(c.topicGeneral), QStringLiteral("<searchengine>") +
                                                              QLatin1String(c.searchengine) +
                                                              QStringLiteral("</searchengine>"));
        EXPECT_EQ(site->SE_Type(), QLatin1String(c.type));
        EXPECT_EQ(site->SE_UseCatalogDisplay(), c.catalogDisplay);
        EXPECT_EQ(site->SE_UseCart(), c.cart);
    }
}

TEST_F(SiteTest, SearchSettings_NumbersOnlyAsWholeNumbers)
{
    // Null stands for a document without the element, which is a different input from an empty
    // element. 99999999999 does not fit a 32-bit integer and gives the default 2, just as text
    // does.
    struct Case
    {
        const char *stored, *expected;
    } cases[] = {
        {nullptr, "2"}, {"", "2"}, {"abc", "2"}, {"2.5", "2"}, {"99999999999", "2"}, {"4", "4"},
    };
    for (const Case &c : cases) {
        // A null pointer must not be used as trace text, so that case gets a name of its own.
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        auto site =
            openSite(c.stored ? QStringLiteral("<general><searchengine><minwordlen>%1</minwordlen>"
                                               "</searchengine></general>")
                                    .arg(QLatin1String(c.stored))
                              : QString());
        EXPECT_EQ(site->SE_MinWordLen(), QLatin1String(c.expected));
    }
    // No limit of results unless one is set.
    auto site = openSite(QString());
    // -1 is the value for no limit, so callers must not treat it as a count.
    EXPECT_EQ(site->SE_MaxResults(), -1);
}

class RibbonTest : public SiteTest
{
protected:
    // Without its data: the collection that an opening runs rebuilds the list from the pictures.
    std::unique_ptr<TQxSite> openRibbons(const QString &ribbon)
    {
        return openSite(QStringLiteral("<general>") + ribbon + QStringLiteral("</general>"), false);
    }
};

TEST_F(RibbonTest, Css_BaseRulesThenOneRuleSetPerColour)
{
    struct Case
    {
        const char *ribbon;
        QString css;
    } cases[] = {
        {"", RibbonBase + RibbonDefault},
        {"<ribbon><colors></colors></ribbon>", RibbonBase + RibbonDefault},
        // An empty piece ends the list.
        {"<ribbon><colors>#AFEE5B; #112233;;#FF0000</colors></ribbon>",
         RibbonBase + RibbonDefault + RibbonDark},
        // A text that is no colour never reaches the style sheet.
        {"<ribbon><colors>#112233;x}body{display:none</colors></ribbon>",
         RibbonBase + RibbonDark + RibbonDefault},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ribbon);
        auto site = openRibbons(QLatin1String(c.ribbon));
        // Order matters, since the whole text is compared. In the third row the blank before
        // #112233 is ignored and #FF0000 is lost behind the empty piece. In the last row the text
        // after the semicolon is replaced by the default colour, not skipped. The shades are
        // computed from the colour: red in #AFEE5B goes from 175 to 131, three quarters, while in
        // #112233 it rises from 17 to 77, a quarter of the way to 255.
        EXPECT_EQ(site->GenerateRibbonCss(), c.css);
    }
}

TEST_F(RibbonTest, Colors_AddedOnceAndTheLastIsTheDefault)
{
    auto site = openRibbons(QStringLiteral("<ribbon><colors>#AFEE5B</colors></ribbon>"));
    // New colours go to the end of the list, and the last entry is the default, so adding one also
    // changes the default.
    site->AddRibbonColor(QStringLiteral("#112233"));
    EXPECT_EQ(site->RibbonColors(), QStringLiteral("#AFEE5B;#112233"));
    EXPECT_EQ(site->GetDefaultRibbonColor(), QStringLiteral("#112233"));
    EXPECT_TRUE(site->Modified());

    site->SetModified(false);
    // A colour already listed, a colour name, a three-digit form and digits that are not
    // hexadecimal all leave both the list and the flag untouched.
    for (const char *color : {"#AFEE5B", "red", "#112", "#GGHHII"}) {
        SCOPED_TRACE(color);
        site->AddRibbonColor(QLatin1String(color));
        EXPECT_EQ(site->RibbonColors(), QStringLiteral("#AFEE5B;#112233"));
        EXPECT_FALSE(site->Modified());
    }

    // The garbage collection empties the list without marking; it then reads the default.
    site->ResetRibbonColors();
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(site->RibbonColors(), QStringLiteral("#AFEE5B"));
    EXPECT_EQ(site->GetDefaultRibbonColor(), QStringLiteral("#AFEE5B"));
    // The default read from an empty list is not an entry: the result is #FF0000 alone, not
    // #AFEE5B;#FF0000.
    site->AddRibbonColor(QStringLiteral("#FF0000"));
    EXPECT_EQ(site->RibbonColors(), QStringLiteral("#FF0000"));

    // A last entry that is no colour gives the default.
    site->SetRibbonColors(QStringLiteral("#FF0000;\"><b>"));
    EXPECT_EQ(site->GetDefaultRibbonColor(), QStringLiteral("#AFEE5B"));
}

} // namespace uqxSiteSearch_test
