/*
 * Binds paragraph elements to the paragraph editor frame and compares the state of its widgets
 * with the stored markup. The usual path is that add() appends a paragraph to the site's XML,
 * bind() hands it to the frame through MapToBrickVal, and the checks read panels, fields and
 * enabled states. One frame serves a whole test, so a bind must also clear what the bind before it
 * left on screen. Values changed in the XML after a bind show only after another bind. Several
 * tests end on the site's modified flag, since showing a paragraph must normally not count as an
 * edit.
 */
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKDateTime.h"
#include "app/sNKColorBox.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/HostileValues.h"
#include "support/TopicsStepFixture.h"
#include "support/ZanvoTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickLoad_test {

// Works on the site, home topic, item and frame that the base fixture provides. The helpers write
// straight into the XML tree, which leaves the site's modified flag alone, so a flag found set
// later comes from the frame.
class FrameBrickLoadTest : public FrameBrickFixture<>
{
protected:
    // A paragraph appended to the item, made of the markup inside its element.
    TXMLTag *add(const QString &inner, TXMLTag *into = nullptr)
    {
        // The true argument makes the brickvals element when the item has none, so the result can
        // be used at once.
        TXMLTag *brickvals = (into ? into : item)->FindTag(u"brickvals"_s, true);
        TXMLTag *brick = brickvals->AddChild(u"brickval"_s);
        // The parsed markup takes the place of the bare child and gives it a uid of t1, t2 and so
        // on. The inner markup is joined on after arg() has run, so percent signs in it are left
        // alone. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(
            brick->ParseXML(u"<brickval uid=\"t%1\">"_s.arg(++made) + inner + u"</brickval>"_s));
        return brick;
    }
    // The topic must be the one that holds the paragraph: home fits those added to the default
    // item, others need their own topic passed in.
    void bind(TXMLTag *brick, TQxTopic *topic = nullptr)
    {
        frame->MapToBrickVal(topic ? topic : home, nullptr, brick, u"1"_s);
    }
    // The panels shown, leaving out those of the layout and of the item.
    QStringList objectPanels()
    {
        QStringList names;
        // isHidden() gives the panel's own state, whereas isVisible() would also be false whenever
        // the window around it is not on screen. The names come in the order of FPanels.
        for (QFrame *panel : std::as_const(frame->FPanels))
            if (!panel->isHidden() && panel != frame->cpParaSettings &&
                panel != frame->cpParaBlog && panel != frame->cpParaItemSEO &&
                panel != frame->cpParaPrice)
                names << panel->objectName();
        return names;
    }
    // Reads the top level rows only, from one column. The timeline, link and rating lists keep
    // some of their texts in columns 1 and 2.
    static QStringList rows(const QTreeWidget *list, int column = 0)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    // Polls are listed in the order of these calls, which matters where a new paragraph takes the
    // first one.
    TXMLTag *addPoll(const QString &id, const QString &name)
    {
        TXMLTag *poll =
            ownSite->FXMLData->FindTag(u"site.iserv.polls"_s, true)->AddChild(u"poll"_s);
        poll->SetAttr(u"id"_s, id);
        poll->WriteString(u"name"_s, name);
        return poll;
    }

    // Makes the uids distinct within a test. gtest builds a new fixture object for each test, so
    // the count starts again at t1.
    int made = 0;
};

// Each case is one paragraph with its expected kind number, object panel and field values. Polls
// and mailing lists have tests of their own further down, because binding those can change the
// document.
TEST_F(FrameBrickLoadTest, EachObjectKindShowsItsPanelAndValues)
{
    // The case lambdas copy this plain pointer, so most of them need no capture of the fixture
    // itself.
    TQxFrameBrick *f = frame.get();
    const struct
    {
        const char *what;
        QString inner;
        int kind;
        const char *panel;
        // std::function lets lambdas with different captures share one array: most hold f, the
        // link case also needs the fixture for home, and some hold nothing.
        std::function<void()> check;
    } cases[] = {
        {"none", QString(), 0, "cpParaAddObject",
         [f] {
             // A paragraph without an object has nothing to lay out beside its text, so the layout
             // controls go away together with their label.
             EXPECT_TRUE(f->cbxBrickLayout->isHidden());
             EXPECT_TRUE(f->spinBrickLayout->isHidden());
             EXPECT_TRUE(f->FBrickLayoutLabel->isHidden());
         }},
        {"picture", u"<picture used=\"yes\"><width>320</width></picture>"_s, 1, "cpParaPic",
         [f] {
             // A size stored as a bare number is shown with its unit: 320 becomes 320px.
             EXPECT_EQ(f->cbxPicW->currentText(), u"320px"_s);
             EXPECT_FALSE(f->cbxBrickLayout->isHidden());
             EXPECT_FALSE(f->FBrickLayoutLabel->isHidden());
         }},
        {"table", u"<table used=\"yes\"><cols>6</cols><showzebra>0</showzebra></table>"_s, 2,
         "cpParaTable",
         [f] {
             EXPECT_EQ(f->updTableCols->value(), 6);
             EXPECT_FALSE(f->chkTableShowZebra->isChecked());
             EXPECT_TRUE(f->chkTableTopH->isChecked());
         }},
        {"table without values", u"<table used=\"yes\"/>"_s, 2, "cpParaTable",
         [f] {
             // With no values stored, a table shows 4 columns and 4 rows. The switches have
             // separate defaults too, zebra on and responsive off.
             EXPECT_EQ(f->updTableCols->value(), 4);
             EXPECT_EQ(f->updTableRows->value(), 4);
             EXPECT_TRUE(f->chkTableShowZebra->isChecked());
             EXPECT_FALSE(f->chkTableResponsive->isChecked());
         }},
        {"form",
         u"<form used=\"yes\"><formfields><formfield><label>Name</label></formfield>"
         "<formfield><label/></formfield></formfields></form>"_s,
         3, "cpParaForm",
         [f] {
             // The second field has an empty label element and gets a placeholder text, so its row
             // can still be seen and picked.
             EXPECT_EQ(rows(f->lvwFormFields), (QStringList{u"Name"_s, u"<no label>"_s}));
             // A list that had no selection before gets none.
             EXPECT_EQ(f->lvwFormFields->currentItem(), nullptr);
         }},
        {"map", u"<gmap used=\"yes\"><zoom>12</zoom><latlong>48.1,11.5</latlong></gmap>"_s, 4,
         "cpParaMap",
         [f] {
             EXPECT_EQ(f->updGMapZ->value(), 12);
             // The one stored text 48.1,11.5 is split at the comma into the latitude and longitude
             // fields.
             EXPECT_EQ(f->edtMapLatitude->text(), u"48.1"_s);
             EXPECT_EQ(f->edtMapLongitude->text(), u"11.5"_s);
             EXPECT_EQ(f->cbxGMapH->currentText(), u"300px"_s);
             // The centre is a value of its own. It keeps its default here and does not follow the
             // stored place 48.1,11.5.
             EXPECT_EQ(f->edtGMapCenter->text(), u"33.6608333,-95.5652778"_s);
         }},
        {"YouTube", u"<youtube used=\"yes\"><height>133.33%</height></youtube>"_s, 5,
         "cpParaYTVideo",
         [f] {
             // Heights are stored as a percentage of the width. 133.33% is 4/3, so the player is 3
             // wide and 4 high and shows as 3:4.
             EXPECT_EQ(f->cbxYTplayerH->currentText(), u"3:4"_s);
             EXPECT_EQ(f->cbxYTplayerW->currentText(), u"450px"_s);
             EXPECT_TRUE(f->edtYTadd->text().startsWith(u"https://www.youtube.com/watch?v="_s));
         }},
        {"video",
         u"<video used=\"yes\"><src_mp4>clip.mp4</src_mp4><height>390px</height>"
         "<autoplay>1</autoplay></video>"_s,
         6, "cpParaH5Video",
         [f] {
             EXPECT_EQ(f->edtMP4->text(), u"clip.mp4"_s);
             EXPECT_EQ(f->cbxVideoH5playerH->currentText(), u"390px"_s);
             // No width is stored, so the default of 100% shows, while the stored height of 390px
             // is taken as it is.
             EXPECT_EQ(f->cbxVideoH5playerW->currentText(), u"100%"_s);
             EXPECT_TRUE(f->chkVideoH5Autoplay->isChecked());
             EXPECT_TRUE(f->chkVideoH5Controls->isChecked());
         }},
        {"audio", u"<audio used=\"yes\"><src_ogg>a.ogg</src_ogg></audio>"_s, 7, "cpParaH5Audio",
         [f] {
             EXPECT_EQ(f->edtOgg->text(), u"a.ogg"_s);
             EXPECT_TRUE(f->chkAudioH5Preload->isChecked());
             EXPECT_FALSE(f->chkAudioH5Loop->isChecked());
         }},
        {"tweets",
         u"<tweets used=\"yes\"><width>520</width><height/><tweetlimit>5</tweetlimit></tweets>"_s,
         10, "cpParaTweets",
         [f] {
             EXPECT_EQ(f->cbxTweetsWidth->currentText(), u"520px"_s);
             // An empty size stays empty.
             EXPECT_EQ(f->cbxTweetsHeight->currentText(), QString());
             // The entry's position equals the limit, so a limit of 5 is entry 5.
             EXPECT_EQ(f->cbxTweetsMax->currentIndex(), 5);
         }},
        {"chart", u"<chart used=\"yes\"><type>pie</type><show_grid>0</show_grid></chart>"_s, 11,
         "cpParaChart",
         [f] {
             // The type is stored as a word and shown by its place in the list, where pie is entry
             // 4. Changing the order of that list would change which chart is shown.
             EXPECT_EQ(f->cbxChartType->currentIndex(), 4);
             EXPECT_FALSE(f->chkChartShowGrid->isChecked());
             EXPECT_TRUE(f->chkChartShowLegend->isChecked());
             EXPECT_EQ(f->cbxChartWidth->currentText(), u"400px"_s);
         }},
        {"countdown",
         u"<countdown used=\"yes\"><nocircles>1</nocircles><width>500</width>"
         "<count_past_zero>1</count_past_zero><date><year>2028</year><month>9</month><day>4</day>"
         "<hour>12</hour></date></countdown>"_s,
         12, "cpParaCountdown",
         [f] {
             // The stored flag says no circles, which selects the first style, entry 0.
             EXPECT_EQ(f->cbxCountdownStyle->currentIndex(), 0);
             EXPECT_EQ(f->cbxCountdownWidth->currentText(), u"500px"_s);
             EXPECT_EQ(f->cbxCountdownHeight->currentText(), u"180px"_s);
             EXPECT_TRUE(f->rbtCountdownCountPastZero->isChecked());
             EXPECT_EQ(f->dtpCountdownDate->date(), QDate(2028, 9, 4));
             // The stored date has an hour but no minute, and the missing part reads as zero:
             // 12:00.
             EXPECT_EQ(f->dtpCountdownTime->time(), QTime(12, 0));
         }},
        {"Vimeo", u"<vimeo used=\"yes\"><height>75%</height></vimeo>"_s, 13, "cpParaVimeoVideo",
         [f] {
             // 75% is 3/4 of the width, so the player is shown as 4:3.
             EXPECT_EQ(f->cbxVimeoH->currentText(), u"4:3"_s);
             // The width the published player gets when none is stored.
             EXPECT_EQ(f->cbxVimeoW->currentText(), u"480px"_s);
             EXPECT_TRUE(f->edtVimeoAdd->text().startsWith(u"https://player.vimeo.com/"_s));
         }},
        {"percentage bars",
         u"<percentbars used=\"yes\"><percentages><percentage><label>Quality</label>"
         "</percentage></percentages></percentbars>"_s,
         14, "cpParaPercentBar",
         [f] { EXPECT_EQ(rows(f->lvwPercentVals), QStringList{u"Quality"_s}); }},
        {"key figures",
         u"<keyfigurebars used=\"yes\"><keyfigures><keyfigure><label>Projects</label>"
         "</keyfigure><keyfigure/></keyfigures></keyfigurebars>"_s,
         15, "cpParaKeyFigure",
         [f] {
             // Here the second entry has no label element at all, and it gets the same placeholder
             // as an empty label does in the form list.
             EXPECT_EQ(rows(f->lvwKeyFigureVals), (QStringList{u"Projects"_s, u"<no label>"_s}));
         }},
        {"note", u"<postit used=\"yes\"/>"_s, 16, "cpParaPostIt", [] {}},
        {"price plans",
         u"<planprice used=\"yes\"><planprices><planprice><label>Basic</label></planprice>"
         "</planprices></planprice>"_s,
         17, "cpParaPlanPrice",
         [f] { EXPECT_EQ(rows(f->lvwPlanPriceVals), QStringList{u"Basic"_s}); }},
        {"cards", u"<vcard used=\"yes\"><vcards><vcard><name>Ann</name></vcard></vcards></vcard>"_s,
         18, "cpParaVCard", [f] { EXPECT_EQ(rows(f->lvwVCardVals), QStringList{u"Ann"_s}); }},
        {"timeline",
         u"<timeline used=\"yes\"><timelines><timeline><title>Start</title></timeline>"
         "</timelines></timeline>"_s,
         19, "cpParaTimeline",
         [f] { EXPECT_EQ(rows(f->lvwTimelineVals, 1), QStringList{u"Start"_s}); }},
        {"ratings",
         u"<ratings used=\"yes\"><ratings><rating><name>Bob</name><text>Great</text></rating>"
         "</ratings></ratings>"_s,
         20, "cpParaRatings",
         [f] {
             // Column 0 holds the text of the rating and column 2 the name of its writer.
             EXPECT_EQ(rows(f->lvwRatingsVals), QStringList{u"Great"_s});
             EXPECT_EQ(rows(f->lvwRatingsVals, 2), QStringList{u"Bob"_s});
         }},
        {"animation", u"<lottie used=\"yes\"><speed>2x</speed></lottie>"_s, 21, "cpParaLottie",
         [f] {
             // The speed is stored in the form in which the list shows it, so 2x needs no
             // conversion.
             EXPECT_EQ(f->cbxLottieSpeed->currentText(), u"2x"_s);
             EXPECT_EQ(f->cbxLottieWidth->currentText(), u"300px"_s);
             EXPECT_TRUE(f->edtLottieJsonURL->text().endsWith(u".json"_s));
         }},
        {"list of links",
         u"<multilinks used=\"yes\"><links><link><name>Home</name><url>TOPIC_UID_home</url>"
         "</link><link><url>https://example.org/</url></link></links><centered>1</centered>"
         "<design>button</design></multilinks>"_s,
         22, "cpParaMultiLinks",
         [this, f] {
             EXPECT_EQ(rows(f->lvwLinkListVals), (QStringList{u"Home"_s, u"<no label>"_s}));
             // A link stored as TOPIC_UID_home shows the file name of that topic, while an outside
             // address shows unchanged. The expected name is asked from the topic, so the check
             // holds whatever the page is called.
             EXPECT_EQ(rows(f->lvwLinkListVals, 1),
                       (QStringList{home->TopicHTMLFilename(), u"https://example.org/"_s}));
             EXPECT_TRUE(f->chkParaLinkListCentered->isChecked());
             // Entries have the form name=value and only the value button is stored. Comparing the
             // end leaves the name before it free.
             EXPECT_TRUE(f->cbxParaLinkListDesign->currentText().endsWith(u"=button"_s));
         }},
        {"TikTok",
         u"<tiktok used=\"yes\"><code>&lt;blockquote cite=&quot;https://www.tiktok.com/"
         "@zanvo.site&quot;&gt;</code></tiktok>"_s,
         23, "cpParaTiktok", [f] { EXPECT_EQ(f->edtTikTokCode->text(), u"@zanvo.site"_s); }},
        {"document viewer", u"<pdfviewer used=\"yes\"><width>80%</width></pdfviewer>"_s, 24,
         "cpParaPdfViewer", [] {}},
    };
    // The same frame takes the cases one after the other, so a panel or value left over from an
    // earlier kind makes a later case fail.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TXMLTag *brick = add(c.inner);
        // Taken before the bind, from the parsed element, so that both texts compared below are
        // written by the same generator.
        const QString before = brick->GenerateXML();
        bind(brick);
        // The whole list is compared, so a second object panel left open fails as well as a
        // missing one.
        EXPECT_EQ(objectPanels(), QStringList{QString::fromUtf8(c.panel)});
        EXPECT_EQ(frame->cbxParaObj->currentIndex(), c.kind);
        EXPECT_EQ(frame->FCurrentAdditionalObject, c.kind);
        // The flag has to be down again once loading is over, whichever kind was shown.
        EXPECT_FALSE(frame->FUpdating);
        EXPECT_FALSE(frame->sbxFrameBrick->isHidden());
        EXPECT_FALSE(frame->cpParaSettings->isHidden());
        EXPECT_TRUE(frame->cbxParaObj->isEnabled());
        c.check();
        // Showing a paragraph writes nothing into it.
        EXPECT_EQ(brick->GenerateXML(), before);
    }
    // Checked once after the loop, so it covers each of the cases above.
    EXPECT_FALSE(ownSite->Modified());
}

// Goes from a paragraph without any design values, through the display modes, to one with most
// design values set. The later binds therefore also have to replace the defaults shown first.
TEST_F(FrameBrickLoadTest, LayoutValuesAndTheirDefaults)
{
    TXMLTag *plain = add(QString());
    bind(plain);
    EXPECT_EQ(frame->tbWidth->value(), 12);
    EXPECT_EQ(frame->tbOffset->value(), 0);
    // The entry has the form name=value with nothing after the sign, so it stands for a paragraph
    // that stores no style.
    EXPECT_EQ(frame->cbxParaStyle->currentText(), u"Default="_s);
    EXPECT_EQ(frame->cbxParaDisplay->currentIndex(), 0);
    EXPECT_EQ(frame->cbxParagAlertColor->currentText(), u"alert-info"_s);
    EXPECT_TRUE(frame->chkParagDarkText->isChecked());
    EXPECT_TRUE(frame->chkParagSlideEffect->isChecked());
    EXPECT_EQ(frame->cbxParagImgOpacity->currentText(), u"10"_s);
    EXPECT_EQ(frame->cbxBkgParag->currentIndex(), 0);
    EXPECT_EQ(frame->clrParagBkg1->Selected(), TColor(65536));
    EXPECT_FALSE(frame->chkNoParagBSMargin->isEnabled());
    // Without a stored layout the topic decides, so the expected number is asked from home.
    EXPECT_EQ(frame->cbxBrickLayout->currentText(), QString::number(home->DefaultLayout()));

    // A mode the list does not know, such as no-such-thing, falls back to entry 0 and does not
    // leave the list without a choice.
    const struct
    {
        const char *mode;
        int entry;
    } modes[] = {
        {"hidden", 1}, {"notgenerated", 2}, {"zoom-out", 8}, {"no-such-thing", 0}, {"anything", 0}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.mode);
        bind(add(u"<generatedmode>%1</generatedmode>"_s.arg(QString::fromUtf8(m.mode))));
        EXPECT_EQ(frame->cbxParaDisplay->currentIndex(), m.entry);
    }

    bind(add(u"<design><layout>2</layout><width>8</width><offset>3</offset><nomargin>1</nomargin>"
             "<cssparastyle>qxps-cst4</cssparastyle><alert><style>alert-danger</style></alert>"
             "<bkg><muid>m1</muid><opacity>4</opacity><blur>2</blur><fixed>0</fixed>"
             "<color>#ff0000</color></bkg></design>"_s));
    EXPECT_EQ(frame->cbxBrickLayout->currentText(), u"2"_s);
    // The layout shows in two controls, the list and the spin box, and one stored value must reach
    // both.
    EXPECT_EQ(frame->spinBrickLayout->value(), 2);
    EXPECT_EQ(frame->tbOffset->value(), 3);
    // Offset and width share a row of 12 columns. An offset of 3 leaves at most 12 - 3 = 9, and
    // the stored width of 8 fits into that.
    EXPECT_EQ(frame->tbWidth->maximum(), 9);
    EXPECT_EQ(frame->tbWidth->value(), 8);
    EXPECT_TRUE(frame->chkNoParagBSMargin->isChecked());
    EXPECT_TRUE(frame->chkNoParagBSMargin->isEnabled());
    // Only the value qxps-cst4 is stored, and the entry that carries it after the sign is
    // selected.
    EXPECT_EQ(frame->cbxParaStyle->currentText(), u"Custom 4=qxps-cst4"_s);
    EXPECT_EQ(frame->cbxParagAlertColor->currentText(), u"alert-danger"_s);
    // The stored muid moves this list to entry 1. The paragraph without a background stood at
    // entry 0.
    EXPECT_EQ(frame->cbxBkgParag->currentIndex(), 1);
    EXPECT_EQ(frame->cbxParagImgOpacity->currentText(), u"4"_s);
    EXPECT_TRUE(frame->chkParagBlurEffect->isChecked());
    // The check box shows the stored fixed value, which is 0 here. Where none is stored it is
    // checked, as the first paragraph showed.
    EXPECT_FALSE(frame->chkParagSlideEffect->isChecked());
    // TColor keeps red in its lowest byte, so #ff0000, written with red first, becomes 0x0000ff.
    EXPECT_EQ(frame->clrParagBkg1->Selected(), TColor(0x0000ff));
    EXPECT_FALSE(ownSite->Modified());
}

// Covers the two conversions that the loading of many panels rests on, each called directly.
TEST_F(FrameBrickLoadTest, SelectingByValueAndNamingVideoHeights)
{
    // The percentage is height divided by width: 9/16 is 56.25% and shows as 16:9, 16/9 is 177.77%
    // and shows as 9:16. Spaces around the value do not matter, but the percent sign does, so 75
    // alone stays 75. What is not a known ratio comes back unchanged.
    const struct
    {
        const char *stored, *shown;
    } heights[] = {{"56.25%", "16:9"}, {"75%", "4:3"},   {"177.77%", "9:16"},
                   {"133.33%", "3:4"}, {" 75% ", "4:3"}, {"390px", "390px"},
                   {"", ""},           {"75", "75"}};
    for (const auto &h : heights)
        EXPECT_EQ(VideoHeightName(QString::fromUtf8(h.stored)), QString::fromUtf8(h.shown))
            << h.stored;

    // A list of names and values picks by value, a plain list by its whole text.
    QComboBox *drawn = frame->cbxParaStyle;
    EXPECT_TRUE(SelectComboByValue(drawn, u"alert"_s));
    EXPECT_EQ(drawn->currentText(), u"Alert=alert"_s);
    // An empty value finds the entry with nothing after its sign, the default style at the top.
    EXPECT_TRUE(SelectComboByValue(drawn, QString()));
    EXPECT_EQ(drawn->currentIndex(), 0);
    // A part of a value is no match: qxps does not find qxps-cst4. A failed search also clears the
    // selection, so the choice made before does not stay on show as if it were the stored one.
    EXPECT_FALSE(SelectComboByValue(drawn, u"qxps"_s));
    EXPECT_EQ(drawn->currentIndex(), -1);
    QComboBox plain;
    plain.addItems({u"a=b"_s, u"b"_s});
    // Matched by value, b would pick the first entry, a=b. In a list of plain texts it has to pick
    // the second, whose whole text is b.
    EXPECT_TRUE(SelectComboByValue(&plain, u"b"_s));
    EXPECT_EQ(plain.currentIndex(), 1);
}

// An album paragraph is always a picture, so the choice of object and of style is locked and the
// layout panel is hidden.
TEST_F(FrameBrickLoadTest, AlbumParagraphShowsOnlyItsPicture)
{
    TQxTopic *photos = ownSite->GetTopicFromUID(u"photos"_s);
    ASSERT_TRUE(photos);
    // value(0) gives a null pointer on an empty list, which the check after it turns into a plain
    // failure.
    TXMLTag *photo = photos->Item_GetEnabledItems().value(0);
    ASSERT_TRUE(photo);
    TXMLTag *brick = photos->Item_GetBrickVals(photo).value(0);
    ASSERT_TRUE(brick);
    bind(brick, photos);
    EXPECT_EQ(objectPanels(), QStringList{u"cpParaPic"_s});
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 1);
    EXPECT_FALSE(frame->cbxParaObj->isEnabled());
    EXPECT_FALSE(frame->cbxParaStyle->isEnabled());
    EXPECT_TRUE(frame->cpParaSettings->isHidden());
    // An album's photo has its own page, with its meta data.
    EXPECT_FALSE(frame->cpParaItemSEO->isHidden());
    EXPECT_TRUE(frame->cpParaPrice->isHidden());
    // An object written into an album paragraph is not offered.
    bind(add(u"<table used=\"yes\"/>"_s, photo), photos);
    // The paragraph holds a table, yet the picture panel is the one that shows: the kind of topic
    // outranks the markup.
    EXPECT_EQ(objectPanels(), QStringList{u"cpParaPic"_s});
}

// Binds a paragraph placed in the side panel and then one in the page's column, with comments
// enabled throughout, so that the position alone decides about the comments panel.
TEST_F(FrameBrickLoadTest, SidePanelKeepsWidthAndOffsetAndHasNoComments)
{
    ownSite->FXMLData->WriteBool(u"site.iserv.blog.enabled"_s, true);
    home->FXMLData->WriteBool(u"iserv.blog.enabled"_s, true);
    // Comments need both the site's switch and the topic's. If they were off here, the panel would
    // be hidden for that reason and the check on the side panel would prove nothing.
    ASSERT_TRUE(home->EnableISBlog());
    bind(add(u"<design><position>panel</position><width>4</width><offset>2</offset></design>"_s));
    EXPECT_TRUE(frame->tbWidth->isEnabled());
    EXPECT_TRUE(frame->tbOffset->isEnabled());
    // Width and offset stay editable and keep their stored values 4 and 2 in the side panel too.
    EXPECT_EQ(frame->tbWidth->value(), 4);
    EXPECT_EQ(frame->tbOffset->value(), 2);
    EXPECT_TRUE(frame->cpParaBlog->isHidden());
    // The same paragraph in the page's column takes comments.
    bind(add(u"<design><width>4</width></design>"_s));
    EXPECT_FALSE(frame->cpParaBlog->isHidden());
}

TEST_F(FrameBrickLoadTest, MapAtTheOldSamplePlaceMovesToTheLanguagesLandmark)
{
    // The same coordinates that the map case of the first test shows as the default centre.
    const QString oldSample = u"33.6608333,-95.5652778"_s;
    for (const char *language : {"en", "de"}) {
        SCOPED_TRACE(language);
        UseUILanguage(QString::fromUtf8(language));
        const QString landmark = GetMapSampleLocation(true, true);
        // If a language's landmark were the old place itself, the checks below would pass without
        // any move.
        ASSERT_NE(landmark, oldSample);
        for (const QString &inner :
             {u"<gmap used=\"yes\"><latlong>33.6608333,-95.5652778</latlong></gmap>"_s,
              // Without a place of its own the map stands on the sample lines.
              u"<gmap used=\"yes\"/>"_s}) {
            TXMLTag *brick = add(inner);
            bind(brick);
            // The two fields are joined with a comma again to match the form in which the landmark
            // is given.
            EXPECT_EQ(frame->edtMapLatitude->text() + u',' + frame->edtMapLongitude->text(),
                      landmark);
            // The place read from the paragraph has to agree with the fields, so that the map and
            // the editor show the same spot.
            EXPECT_EQ(Leaflet_GetLatLong(brick, true), landmark);
        }
    }
    UseUILanguage(QString());
}

TEST_F(FrameBrickLoadTest, CountdownWithoutADateCountsToTwoHoursFromNow)
{
    // Two hours from now is 12:15 only while the clock stands at 10:15 on that day, so this relies
    // on a fixed clock and not on the real time.
    const QDateTime expected(QDate(2030, 5, 6), QTime(12, 15));
    // Either there is no date at all, or it is 28 February 1971 at 18 hours, which counts as no
    // date and is replaced as well.
    for (const QString &inner :
         {u"<countdown used=\"yes\"/>"_s,
          u"<countdown used=\"yes\"><date><year>1971</year><month>2</month><day>28</day>"
          "<hour>18</hour></date></countdown>"_s}) {
        SCOPED_TRACE(inner.toStdString());
        TXMLTag *brick = add(inner);
        bind(brick);
        EXPECT_EQ(frame->dtpCountdownDate->date(), expected.date());
        EXPECT_EQ(frame->dtpCountdownTime->time(), expected.time());
        // Here binding does write: the new date goes into the paragraph, so the stored date and
        // the one on screen agree.
        EXPECT_EQ(DateTimeToQDateTime(brick->ReadDateTime(u"countdown.date"_s)), expected);
        // Hiding at zero is the default of the pair. Counting past zero needs its own stored flag.
        EXPECT_TRUE(frame->rbtCountdownHideAtZero->isChecked());
        EXPECT_FALSE(frame->rbtCountdownCountPastZero->isChecked());
    }
}

// Follows three paragraphs: one linked to an existing poll, one linked to a poll the site does not
// have, and one just made without a link.
TEST_F(FrameBrickLoadTest, PollLinksToAPollOfTheSiteOrLosesItsLink)
{
    addPoll(u"p1"_s, u"Colours"_s);
    addPoll(u"p7"_s, u"Seasons"_s);
    TXMLTag *linked = add(u"<poll used=\"yes\"><uid>p7</uid></poll>"_s);
    bind(linked);
    EXPECT_EQ(objectPanels(), QStringList{u"cpParaPoll"_s});
    // The entry carries the poll's id between the number signs, followed by its name, so two polls
    // of the same name can still be told apart.
    EXPECT_EQ(frame->cbxPolls->currentText(), u"##p7##Seasons"_s);
    EXPECT_EQ(frame->cbxPolls->count(), 2);

    // The site has p1 and p7 only, so the link to p9 leads nowhere.
    TXMLTag *lost = add(u"<poll used=\"yes\"><uid>p9</uid></poll>"_s);
    bind(lost);
    EXPECT_TRUE(objectPanels().isEmpty());
    // The paragraph stays a poll object, kind 8, although its panel is hidden and its link is
    // gone.
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 8);
    EXPECT_EQ(lost->FindTag(u"poll.uid"_s), nullptr);

    // Right after the poll object is made, it takes the site's first poll.
    TXMLTag *fresh = add(u"<poll used=\"yes\"/>"_s);
    // The flag must be up during the bind, as it is what allows the first poll to be written. It
    // is lowered right after, because the frame goes on to be used for other paragraphs.
    frame->FPollCreate = true;
    bind(fresh);
    frame->FPollCreate = false;
    EXPECT_EQ(objectPanels(), QStringList{u"cpParaPoll"_s});
    EXPECT_EQ(frame->cbxPolls->currentIndex(), 0);
    // The link is stored and not just shown: p1 was added first, so it is entry 0 and its id goes
    // into the paragraph.
    EXPECT_EQ(fresh->ReadString(u"poll.uid"_s), u"p1"_s);
}

// The first view records on the topic which paragraph holds the form, and that is a real change.
// Later views find the same uid there and must change nothing.
TEST_F(FrameBrickLoadTest, ViewingAMailingListParagraphMarksTheSiteOnlyOnce)
{
    TXMLTag *form = add(u"<mailinglist used=\"yes\"/>"_s);
    TXMLTag *other = add(u"<table used=\"yes\"/>"_s);
    const QString uid = form->GetAttr(u"uid"_s);
    // Makes sure that building the paragraphs left the flag down, so that the flag seen after the
    // bind comes from the bind.
    ASSERT_FALSE(ownSite->Modified());
    bind(form);
    EXPECT_EQ(objectPanels(), QStringList{u"cpParaML"_s});
    EXPECT_EQ(home->ISMailingListUsed(), uid);
    EXPECT_TRUE(ownSite->Modified());
    // Lowered by hand, so that a second marking would be seen.
    ownSite->SetModified(false);
    const int tag = ModifiedTag(home);
    // Going to the table and back makes the frame load the form anew each time. Two rounds also
    // catch a record that is dropped on leaving and written again on return.
    for (int pass = 0; pass < 2; ++pass) {
        bind(other);
        bind(form);
    }
    EXPECT_FALSE(ownSite->Modified());
    EXPECT_EQ(ModifiedTag(home), tag);
    EXPECT_EQ(home->ISMailingListUsed(), uid);
}

// Adds the shop topic with its first product and that product's first paragraph, for the panels
// that show values of the item and not of the paragraph.
class FrameBrickItemPanelsTest : public FrameBrickLoadTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the site and the frame are made there. A failed ASSERT in
        // SetUp makes gtest skip the test body, so the tests can use the pointers unchecked.
        FrameBrickLoadTest::SetUp();
        shop = ownSite->GetTopicFromUID(u"shop"_s);
        ASSERT_TRUE(shop);
        product = shop->Item_GetEnabledItems().value(0);
        ASSERT_TRUE(product);
        first = shop->Item_GetBrickVals(product).value(0);
        ASSERT_TRUE(first);
    }
    // The first product without its colour variants, with these product values.
    void plainProduct(const QString &values)
    {
        // The old element goes first, so no value or variant of the fixture's product remains
        // beside the new ones. The bind at the end then loads the result into the frame.
        product->DeleteTag(u"shopinfo"_s);
        ASSERT_TRUE(product->FindTag(u"shopinfo"_s, true)
                        ->ParseXML(u"<shopinfo>"_s + values + u"</shopinfo>"_s));
        bind(first, shop);
    }
    // This and the two pointers below lead into ownSite's data and are not deleted here.
    // plainProduct() replaces only the shopinfo element inside the product, so they stay usable
    // after it.
    TQxTopic *shop = nullptr;
    TXMLTag *product = nullptr;
    TXMLTag *first = nullptr;
};

// Moves from the first paragraph of a product to its second, then switches prices off, then goes
// to a page. What the product locked or opened must be undone at each step.
TEST_F(FrameBrickItemPanelsTest, ProductPanelOnlyOnTheFirstParagraphOfAPricedItem)
{
    bind(first, shop);
    EXPECT_FALSE(frame->cpParaPrice->isHidden());
    EXPECT_FALSE(frame->cpParaItemSEO->isHidden());
    EXPECT_FALSE(frame->pnlPriceAlign->isHidden());
    // The layout of a product's first paragraph is not the user's choice: it shows entry 3 and
    // both of its controls are locked.
    EXPECT_EQ(frame->cbxBrickLayout->currentIndex(), 3);
    EXPECT_FALSE(frame->cbxBrickLayout->isEnabled());
    EXPECT_FALSE(frame->spinBrickLayout->isEnabled());
    // The picture's width is fixed to auto in the same way, and the width of the cart object is
    // offered in its place.
    EXPECT_EQ(frame->cbxPicW->currentText(), u"auto"_s);
    EXPECT_FALSE(frame->cbxPicW->isEnabled());
    EXPECT_FALSE(frame->cbxCartObjWidth->isHidden());
    EXPECT_EQ(frame->edtPrice->text(), u"10.00"_s);
    EXPECT_EQ(frame->edtReference->text(), shop->ShopItem_GetRef(product, -1));

    // Goes behind the product's existing paragraphs, so it cannot be the first.
    TXMLTag *second = add(u"<picture used=\"yes\"/>"_s, product);
    bind(second, shop);
    EXPECT_TRUE(frame->cpParaPrice->isHidden());
    EXPECT_TRUE(frame->cpParaItemSEO->isHidden());
    EXPECT_TRUE(frame->cbxBrickLayout->isEnabled());
    EXPECT_TRUE(frame->cbxPicW->isEnabled());
    EXPECT_TRUE(frame->cbxCartObjWidth->isHidden());

    // Without prices the first paragraph is an ordinary one.
    shop->FXMLData->WriteBool(u"general.useprice"_s, false);
    bind(first, shop);
    EXPECT_TRUE(frame->cpParaPrice->isHidden());
    EXPECT_TRUE(frame->cbxBrickLayout->isEnabled());
    // Nor does a page have one.
    bind(add(QString()));
    EXPECT_TRUE(frame->cpParaPrice->isHidden());
    EXPECT_FALSE(ownSite->Modified());
}

// Runs through the product types product, service and file on the same frame, so what one type
// locks the next must unlock.
TEST_F(FrameBrickItemPanelsTest, ProductTypesEnableTheirControls)
{
    // Gives all states as one list, so that a failure shows the whole pattern at once. The
    // expected values have to be in the order of the controls passed in.
    const auto enabled = [this](std::initializer_list<QWidget *> controls) {
        QList<bool> states;
        for (QWidget *control : controls)
            states << control->isEnabled();
        return states;
    };
    // plainProduct() also removes the colour variants. With them the stock list would take the
    // place of the quantity field.
    plainProduct(u"<ptype>product</ptype><quantity>5</quantity><pqtemax>10</pqtemax>"_s);
    EXPECT_EQ(frame->edtQuantity->text(), u"5"_s);
    EXPECT_FALSE(frame->edtQuantity->isHidden());
    EXPECT_TRUE(frame->cbxDefaultStockNoRTS->isHidden());
    EXPECT_EQ(frame->cbxQteMax->currentText(), u"10"_s);
    EXPECT_EQ(enabled({frame->edtQuantity, frame->cbxItemStockStatus, frame->mmoShippingWeight,
                       frame->btnExCnt, frame->cbxTaxes, frame->btnAddSubProducts}),
              (QList<bool>{true, true, true, true, true, true}));
    EXPECT_TRUE(frame->pnlFileProduct->isHidden());
    EXPECT_FALSE(frame->chkUseProdMsg->isHidden());

    // A service keeps its taxes and excluded countries.
    plainProduct(u"<ptype>service</ptype>"_s);
    EXPECT_EQ(enabled({frame->edtQuantity, frame->cbxItemStockStatus, frame->mmoShippingWeight,
                       frame->btnExCnt, frame->cbxTaxes, frame->cbxQteMax}),
              (QList<bool>{false, false, false, true, true, true}));

    // A file: its download, one per order, no stock and no shipping.
    plainProduct(u"<ptype>file</ptype><pqtemax>10</pqtemax><dlfile>"
                 "<src>C:\\Users\\me\\Guide.PDF</src><filename>guide.pdf</filename>"
                 "</dlfile>"_s);
    EXPECT_FALSE(frame->pnlFileProduct->isHidden());
    // Only the name behind the last backslash of the Windows path shows, with its capitals kept.
    EXPECT_EQ(frame->edtDownloadFileSrc->text(), u"Guide.PDF"_s);
    EXPECT_EQ(frame->edtDownloadFilename->text(), u"guide.pdf"_s);
    // A maximum of 10 is stored, but a file is sold once per order, so entry 1 shows and the list
    // is locked.
    EXPECT_EQ(frame->cbxQteMax->currentIndex(), 1);
    // Of the controls listed, only the taxes stay open for a file.
    EXPECT_EQ(enabled({frame->edtQuantity, frame->cbxItemStockStatus, frame->mmoShippingWeight,
                       frame->btnExCnt, frame->cbxQteMax, frame->cbxShipCst,
                       frame->btnAddSubProducts, frame->cbxTaxes}),
              (QList<bool>{false, false, false, false, false, false, false, true}));
    EXPECT_TRUE(frame->chkUseProdMsg->isHidden());

    // A file product without its download makes no element for it.
    plainProduct(u"<ptype>file</ptype>"_s);
    // Reading the missing download must not create its element, or merely viewing the product
    // would change the document.
    EXPECT_EQ(product->FindTag(u"shopinfo.dlfile"_s), nullptr);
    EXPECT_EQ(frame->edtDownloadFileSrc->text(), QString());
}

TEST_F(FrameBrickItemPanelsTest, SubProductsWithoutRealtimeStockShowTheStockList)
{
    // The fixture's products have colour variants.
    ASSERT_TRUE(shop->Item_UseCTT(product));
    // Without a live count only available or not can be shown: -1 and an empty quantity select
    // entry 1, while 0 and 12 select entry 0.
    const struct
    {
        const char *quantity;
        int entry;
    } stocks[] = {{"-1", 1}, {"", 1}, {"0", 0}, {"12", 0}};
    for (const auto &s : stocks) {
        SCOPED_TRACE(s.quantity);
        product->WriteString(u"shopinfo.quantity"_s, QString::fromUtf8(s.quantity));
        bind(first, shop);
        EXPECT_FALSE(frame->cbxDefaultStockNoRTS->isHidden());
        EXPECT_TRUE(frame->edtQuantity->isHidden());
        // The label stays, because it now names the list that stands in the quantity field's
        // place.
        EXPECT_FALSE(frame->lblQuantity->isHidden());
        EXPECT_EQ(frame->cbxDefaultStockNoRTS->currentIndex(), s.entry);
    }
    // With stock counted live the quantity field returns, but locked, since the product has
    // variants.
    ownSite->SetUseISForm2mailRealtimeStock(true);
    bind(first, shop);
    EXPECT_TRUE(frame->cbxDefaultStockNoRTS->isHidden());
    EXPECT_FALSE(frame->edtQuantity->isHidden());
    EXPECT_FALSE(frame->edtQuantity->isEnabled());
}

TEST_F(FrameBrickItemPanelsTest, TaxFlagsFollowTheirDefaultUnlessTheItemSaysOtherwise)
{
    // Holds the fixture's one tax, tx1, which applies unless a product says otherwise.
    TXMLTag *taxes = ownSite->FXMLData->FindTag(u"site.shopcart.taxes"_s);
    ASSERT_TRUE(taxes);
    // The second tax has autoapply 0, so it stays off until a product asks for it.
    TXMLTag *optional = taxes->AddChild(u"tax"_s);
    ASSERT_TRUE(optional->ParseXML(u"<tax><uid>tx2</uid><name>Eco fee</name><type>amount</type>"
                                   "<autoapply>0</autoapply><zones>US=1</zones></tax>"_s));
    // The selection starts from each tax's default, and only the codes named in the text change
    // it. For tx1=0,tx2=1 the default of on and off becomes off and on. For tx2=1 alone tx1 keeps
    // its default, so both are on.
    const struct
    {
        const char *taxes;
        QList<bool> selected;
    } cases[] = {{"", {true, false}},
                 {"tx1=0", {false, false}},
                 {"tx2=1", {true, true}},
                 {"tx1=0,tx2=1", {false, true}},
                 // A code is matched whole, never as a part of another.
                 {"xtx1=0,tx2=10", {true, false}},
                 {"tx1=1,tx2=0", {true, false}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.taxes);
        product->WriteString(u"shopinfo.taxes"_s, QString::fromUtf8(c.taxes));
        bind(first, shop);
        EXPECT_EQ(frame->FSelectedTaxes, QVector<bool>(c.selected.begin(), c.selected.end()));
        // The count stays at 2 after repeated binds, so the list is rebuilt each time and not
        // added to.
        EXPECT_EQ(frame->cbxTaxes->count(), 2);
        EXPECT_FALSE(frame->cbxTaxes->isHidden());
    }
    EXPECT_EQ(frame->lblPrice->text(), u"Price (tax excl.)"_s);
    ownSite->SetVATIncluded(true);
    bind(first, shop);
    EXPECT_EQ(frame->lblPrice->text(), u"Price (tax incl.)"_s);

    // With no tax left there is nothing to include or exclude. The label drops its addition
    // although the site's prices are still set to include tax.
    taxes->Children.clear();
    bind(first, shop);
    EXPECT_TRUE(frame->FSelectedTaxes.isEmpty());
    EXPECT_TRUE(frame->cbxTaxes->isHidden());
    EXPECT_EQ(frame->lblPrice->text(), u"Price"_s);
}

// Comments belong to a paragraph, a page or a shop item, depending on the topic and its mode. The
// mode decides where the values are read from, which switches are open and how they are worded.
TEST_F(FrameBrickItemPanelsTest, CommentsByTopicTypeAndMode)
{
    // Only the site's switch is on at first. The topics follow after the first check, which shows
    // that the site's switch alone is not enough.
    ownSite->FXMLData->WriteBool(u"site.iserv.blog.enabled"_s, true);
    // No comments while the topic does not take them.
    bind(add(QString()));
    EXPECT_TRUE(frame->cpParaBlog->isHidden());
    for (TQxTopic *topic : {home, shop})
        topic->FXMLData->WriteBool(u"iserv.blog.enabled"_s, true);

    // A page that comments per paragraph reads the paragraph.
    home->FXMLData->WriteString(u"iserv.blog.mode"_s, u"allparas"_s);
    TXMLTag *disabled = add(u"<iserv><blog><disabled>1</disabled></blog></iserv>"_s);
    bind(disabled);
    EXPECT_FALSE(frame->cpParaBlog->isHidden());
    EXPECT_TRUE(frame->chkISNoBlog->isEnabled());
    EXPECT_TRUE(frame->chkISNoBlog->isChecked());
    // Closing the comments has no meaning while they are disabled, so that switch is locked.
    EXPECT_FALSE(frame->chkISBlogClosed->isEnabled());
    EXPECT_EQ(frame->chkISNoBlog->text(), u"Disable the user comments for this paragraph"_s);
    EXPECT_TRUE(frame->chkISBlogClosed->text().contains(u"on this paragraph"_s));

    // Per page: the item's values, the paragraph's switch off and locked.
    home->FXMLData->WriteString(u"iserv.blog.mode"_s, u"allitems"_s);
    item->WriteBool(u"iserv.blog.closed"_s, true);
    // The same paragraph still stores disabled as 1. In this mode that value is ignored, so the
    // switch shows as off.
    bind(disabled);
    EXPECT_FALSE(frame->chkISNoBlog->isChecked());
    EXPECT_FALSE(frame->chkISNoBlog->isEnabled());
    // This value comes from the item, where it was written just before the bind. The paragraph has
    // no closed value.
    EXPECT_TRUE(frame->chkISBlogClosed->isChecked());
    EXPECT_TRUE(frame->chkISBlogClosed->isEnabled());
    EXPECT_TRUE(frame->chkISBlogClosed->text().contains(u"on this page"_s));
    // The site's choice opens the comments unless the item says.
    EXPECT_FALSE(frame->chkISBlogExpanded->isChecked());
    ownSite->FXMLData->WriteBool(u"site.iserv.blog.config.expanded"_s, true);
    bind(disabled);
    EXPECT_TRUE(frame->chkISBlogExpanded->isChecked());

    bind(first, shop);
    EXPECT_FALSE(frame->cpParaBlog->isHidden());
    EXPECT_EQ(frame->chkISNoBlog->text(), u"Disable the user comments for this item"_s);
    // For a shop item the switch is open again, although it was locked for the page.
    EXPECT_TRUE(frame->chkISNoBlog->isEnabled());
    EXPECT_TRUE(frame->chkISBlogClosed->text().contains(u"on this item"_s));
}

// Passes the same awkward texts through line edits and a combo box, in a paragraph's fields as
// well as a product's, to show that nothing on the way alters them.
TEST_F(FrameBrickItemPanelsTest, StoredTextsShowAsTheyAre)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        product->WriteString(u"shopinfo.reference"_s, hostile.value);
        product->WriteString(u"shopinfo.custom_msg_defval"_s, hostile.value);
        TXMLTag *video = add(u"<video used=\"yes\"/>"_s);
        video->WriteString(u"video.src_mp4"_s, hostile.value);
        video->WriteString(u"video.width"_s, hostile.value);
        // The document keeps its own form of line breaks: the text is what it reads back.
        const QString stored = video->ReadString(u"video.src_mp4"_s);
        bind(video);
        EXPECT_EQ(frame->edtMP4->text(), stored);
        // The size list must accept a text that is none of its entries and show it in full.
        EXPECT_EQ(frame->cbxVideoH5playerW->currentText(), stored);
        bind(first, shop);
        // The reference went through the same document with the same value, so the form read back
        // from the video paragraph holds for it too.
        EXPECT_EQ(frame->edtReference->text(), stored);
        EXPECT_EQ(frame->edtProdTextDefaultValue->text(), stored);
    }
    EXPECT_FALSE(ownSite->Modified());
}

// Starts from a stored file product, then plays the user's part by changing the name field.
TEST_F(FrameBrickItemPanelsTest, DownloadNameIsMadeWebSafeWithTheSourcesExtension)
{
    plainProduct(u"<ptype>file</ptype><dlfile><src>/home/me/Guide.PDF</src>"
                 "<filename>guide.pdf</filename></dlfile>"_s);
    // Neither replacing the product's values nor showing them sets the flag, so the flag found at
    // the end belongs to the renaming.
    ASSERT_FALSE(ownSite->Modified());
    frame->edtDownloadFilename->setText(u"My Guide \"2\".pdf"_s);
    // The handler is called directly, so the outcome does not hang on which signal the field sends
    // for a text set by code.
    frame->edtDownloadFilenameChange();
    // The name is put in small letters, spaces become hyphens and the quotes are dropped: My Guide
    // "2".pdf becomes my-guide-2.pdf.
    EXPECT_EQ(product->ReadString(u"shopinfo.dlfile.filename"_s), u"my-guide-2.pdf"_s);
    // The field is rewritten with the name that was stored, so the user sees what the download
    // will be called.
    EXPECT_EQ(frame->edtDownloadFilename->text(), u"my-guide-2.pdf"_s);
    EXPECT_TRUE(ownSite->Modified());
}

// The hints read the current texts of the fields, not the stored values, so setting a field and
// calling UpdateSEOHints() is enough.
TEST_F(FrameBrickItemPanelsTest, SearchEngineHintsMarkTooShortOrMissingValues)
{
    bind(first, shop);
    frame->edtMETATitle->setText(u"Short"_s);
    frame->UpdateSEOHints();
    // A style sheet on the label is the mark, and an empty one means that the value is fine.
    EXPECT_FALSE(frame->lblMETATitle->styleSheet().isEmpty());
    frame->edtMETATitle->setText(u"A title of a good length"_s);
    // Long texts are marked too: 268 characters are too many for a description, while the title's
    // 24 are accepted.
    frame->mmoMETADescription->setPlainText(QString(268, u'x'));
    frame->UpdateSEOHints();
    EXPECT_TRUE(frame->lblMETATitle->styleSheet().isEmpty());
    EXPECT_FALSE(frame->lblMETADescription->styleSheet().isEmpty());
    // Only the site's home page goes without a stored file name; a catalogue's first item too
    // needs one.
    frame->edtTF->clear();
    frame->UpdateSEOHints();
    EXPECT_FALSE(frame->lblTF->styleSheet().isEmpty());
    TXMLTag *second = shop->Item_GetEnabledItems().value(1);
    // Binds the second item of the catalogue, to show that its place in the list makes no
    // difference to the missing file name.
    bind(shop->Item_GetBrickVals(second).value(0), shop);
    frame->edtTF->clear();
    frame->UpdateSEOHints();
    EXPECT_FALSE(frame->lblTF->styleSheet().isEmpty());
}

// Here frame is the step of the topics page that holds the paragraph frame as FFrameBrick, so the
// binding goes through a real selection and not through bind().
class FrameBrickLoadInTopicsStepTest : public TopicsStepTest
{};

TEST_F(FrameBrickLoadInTopicsStepTest, SelectingAParagraphBindsAndLoadsAtOnce)
{
    TQxTopic *home = topic(u"home"_s);
    ASSERT_TRUE(home);
    frame->SelectTopic(home, false);
    // The topic has to be on show before one of its paragraphs is selected. A failure here stops
    // the test before the later checks could mislead.
    ASSERT_EQ(shown(), home);
    TXMLTag *picture = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(1);
    ASSERT_TRUE(picture);
    frame->DoSelectBrick(picture);
    // Runs the events that are waiting, so the checks also see the effect of work that the
    // selection may have queued.
    QCoreApplication::processEvents();
    TQxFrameBrick *brick = frame->FFrameBrick;
    // The frame must hold the very element that was selected, not a copy, because edits are
    // written through this pointer.
    EXPECT_EQ(brick->FBrickVal, picture);
    EXPECT_EQ(brick->FTopic, home);
    EXPECT_EQ(brick->cbxParaObj->currentIndex(), 1);
    EXPECT_FALSE(brick->cpParaPic->isHidden());
    EXPECT_TRUE(brick->cbxParaObj->isEnabled());
    EXPECT_FALSE(brick->FUpdating);
}

} // namespace fqxFrameBrickLoad_test
