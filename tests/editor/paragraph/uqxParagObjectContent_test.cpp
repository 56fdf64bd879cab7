/*
 * Fills new paragraphs of a real test site through FillParagObjectContent and reads the stored
 * tags back. A case names a model in FSelectedWireFrame, sets the dialog fields that model uses,
 * adds a paragraph holding known text, and then compares the returned row, the objects marked used
 * and the stored values. Paragraphs made within one test share one site, so its media library and
 * poll counter carry over from case to case. The last test goes one step further and sends the
 * filled paragraphs through the generator to check the markup.
 */
#include "editor/paragraph/uqxParagObjectContent.h"

#include "SharedUni/sNKXML.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "generator/paragraphs/uqxParaRatings.h"
#include "generator/paragraphs/uqxParaTimeline.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteBuildFixture.h"
#include "support/TestPictures.h"
#include "support/ZanvoTest.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace uqxParagObjectContent_test {

// The Windows line break is deliberate: the expected HTML turns the pair into a single br inside
// one paragraph, not into two paragraphs.
const QString kMemo = u"First line\r\nSecond line"_s;
const QString kMemoHtml = u"<p>First line<br>Second line</p>"_s;
// The text the adding flow wrote before the object content: the dialog's own.
const QString kDialogText = u"<p>From the dialog</p>"_s;

// The objects of the paragraph marked used.
QStringList UsedObjects(const TQxTopic &topic, const TXMLTag *brick)
{
    QStringList used;
    // The first name of the list is skipped and so can't appear in the result. The names come back
    // in the order of FrameBrickObjectElements, which matters when a comparison expects more than
    // one.
    for (const QString &name : FrameBrickObjectElements().mid(1))
        if (topic.BrickVal_GetFieldUsed(brick, name, false))
            used << name;
    return used;
}

// The texts of one child of every entry of a list.
QStringList Values(const TXMLTag *brick, const QString &list, const QString &entry,
                   const QString &child)
{
    // A missing list and a list without entries both give an empty result, so a failed comparison
    // doesn't tell which of the two happened. Values keep the order of the entries.
    QStringList values;
    if (const TXMLTag *entries = brick->FindTag(list))
        for (const TXMLTag *one : entries->FindTags(entry))
            values << one->ReadString(child);
    return values;
}

// Encodes a plain blue picture in memory, so that the .jpg given to the card case holds real JPEG
// data. The buffer writes straight into bytes, which is complete once save returns.
QByteArray JpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Opens a site for each test and keeps its home topic and one enabled item at hand. The site is
// owned here, while home and item are plain pointers looked up through it, so they must not be
// used after site is reset or replaced.
class ParagObjectContentTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use site,
        // home and item without checking them again.
        ASSERT_TRUE(site);
        home = site->GetTopicFromUID(u"home"_s);
        ASSERT_TRUE(home);
        // value(0) yields null for an empty list where an index would be out of range, and the
        // next check turns that null into a readable failure.
        item = home->Item_GetEnabledItems().value(0);
        ASSERT_TRUE(item);
    }
    // A new paragraph as the adding flow makes it, with the dialog's text.
    TXMLTag *newParagraph()
    {
        TXMLTag *brick = home->BrickVal_Add(item, 0);
        // Known text makes a later change visible: a model that writes the memo leaves kMemoHtml
        // here, and one that keeps its hands off leaves kDialogText.
        QxSettings::Set(*home, brick, kRowPara_Text, kDialogText);
        return brick;
    }
    QString text(const TXMLTag *brick) const
    {
        return QxSettings::Get(*home, brick, kRowPara_Text);
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = filePath(name);
        QFile out(path);
        // EXPECT is used because gtest's ASSERT macros need a function returning void. The file is
        // flushed and closed when out goes out of scope, so the caller can open the path at once.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // The id the next poll will get, read from the site itself and not from a paragraph.
    int pollCounter() const { return QxSettings::Get(*site, TQxSite::kRowISPollNextUID); }

    std::unique_ptr<TQxSite> site;
    TQxTopic *home = nullptr;
    TXMLTag *item = nullptr;
};

TEST_F(ParagObjectContentTest, EachModelWritesItsObjectAndAnswersItsRow)
{
    const QString ogg = file(u"song.ogg"_s, "not really a sound");
    const QString avatar = file(u"avatar3.png"_s, PngBytes(20, 20, Qt::red));
    const QString team = file(u"my_team.jpg"_s, JpegBytes(20, 20));
    // This path is never written, which gives the audio case a file that can't be taken into the
    // media library.
    const QString missing = filePath(u"gone.mp3"_s);
    // Read once before the loop. The poll case expects exactly this number as its id, so it holds
    // only while no earlier case in the table creates a poll; a second poll case would need its
    // own count.
    const int pollsBefore = pollCounter();
    // A lambda can copy a local pointer, whereas the member home would be reached through this.
    TQxTopic *t = home;
    const auto media = [t](const QString &uid) { return t->MediaLib()->GetMediaSrc(uid); };

    using Setup = std::function<void(TQxAddParagraphResult &)>;
    using Check = std::function<void(const TXMLTag *)>;
    const struct
    {
        const char *model;
        // What FillParagObjectContent returns. It is -1 for the site map and for an unknown model
        // name, the two cases that also mark no object and keep the dialog's text.
        int row;
        // The paragraph's text: the memo's, or the dialog's for models that keep it.
        bool memoText;
        QStringList used;
        // May be null, in which case the dialog result keeps its defaults apart from the model and
        // the memo.
        Setup setup;
        Check check;
    } cases[] = {
        {"Ratings_2",
         20,
         true,
         {u"ratings"_s},
         [](TQxAddParagraphResult &v) {
             // The choice reads label=value, and the part after the equals sign is what gets
             // stored: 4.5, not 4 ½.
             v.cbxRating = u"4 ½=4.5"_s;
             v.edtRatingName = u"Ann"_s;
             v.mmoRatingText = u"Good\r\nVery"_s;
         },
         [](const TXMLTag *b) {
             EXPECT_EQ(Values(b, u"ratings.ratings"_s, u"rating"_s, u"value"_s),
                       QStringList{u"4.5"_s});
             EXPECT_EQ(Values(b, u"ratings.ratings"_s, u"rating"_s, u"name"_s),
                       QStringList{u"Ann"_s});
             // Unlike the paragraph's own text, the rating text keeps its raw line break and gets
             // no HTML.
             EXPECT_EQ(Values(b, u"ratings.ratings"_s, u"rating"_s, u"text"_s),
                       QStringList{u"Good\r\nVery"_s});
         }},
        {"Note",
         16,
         true,
         {u"postit"_s},
         [](TQxAddParagraphResult &v) {
             v.edtNoteTitle = u"Remember"_s;
             v.mmoNoteMsg = u"Milk"_s;
             v.edtNoteAuthor = u"Me"_s;
         },
         [](const TXMLTag *b) {
             EXPECT_EQ(b->ReadString(u"postit.title"_s), u"Remember"_s);
             EXPECT_EQ(b->ReadString(u"postit.text"_s), u"Milk"_s);
             EXPECT_EQ(b->ReadString(u"postit.author"_s), u"Me"_s);
         }},
        {"Chart_2",
         11,
         true,
         {u"chart"_s},
         [](TQxAddParagraphResult &v) { v.edtChartName1 = u"Sales"_s; },
         [](const TXMLTag *b) {
             EXPECT_EQ(b->ReadString(u"chart.type"_s), u"pie"_s);
             EXPECT_TRUE(b->FindTag(u"chart"_s)->GenerateXML().contains(u"Sales"_s));
         }},
        {"Table",
         2,
         true,
         {u"table"_s},
         [](TQxAddParagraphResult &v) {
             v.updObjTableCols = 3;
             v.updObjTableRows = 7;
             v.edtTableCaption = u"a<b> & c\r\nnext"_s;
         },
         [t](const TXMLTag *b) {
             EXPECT_EQ(b->ReadString(u"table.cols"_s), u"3"_s);
             EXPECT_EQ(b->ReadString(u"table.rows"_s), u"7"_s);
             // The caption is escaped first and its line break becomes markup afterwards. In the
             // other order the br would be escaped too and show up as text.
             EXPECT_EQ(QxSettings::Get(*t, b, kRowTable_Caption), u"a&lt;b&gt; &amp; c<br>next"_s);
             EXPECT_FALSE(b->FindTag(u"table.responsive"_s));
         }},
        {"HTML5 audio",
         7,
         true,
         {u"audio"_s},
         nullptr,
         [](const TXMLTag *b) {
             // With no file chosen the audio object is marked used but stays untouched: no edited
             // flag, no source and no media id.
             EXPECT_FALSE(b->FindTag(u"audio.edited"_s));
             EXPECT_FALSE(b->FindTag(u"audio.src_mp3"_s));
             EXPECT_FALSE(b->FindTag(u"audio.muid_ogg"_s));
         }},
        {"HTML5 audio",
         7,
         true,
         {u"audio"_s},
         [&](TQxAddParagraphResult &v) {
             v.edtObjMP3 = missing;
             v.edtObjOgg = ogg;
         },
         [&](const TXMLTag *b) {
             EXPECT_TRUE(b->ReadBool(u"audio.edited"_s, false));
             // The two sources take different paths. The file that doesn't exist keeps its typed
             // path in src_mp3 and gets no media id, while the existing one is taken into the
             // media library and is known by muid_ogg alone, with no src_ogg left behind.
             EXPECT_EQ(b->ReadString(u"audio.src_mp3"_s), missing);
             EXPECT_FALSE(b->FindTag(u"audio.muid_mp3"_s));
             const QString uid = b->ReadString(u"audio.muid_ogg"_s);
             ASSERT_FALSE(uid.isEmpty());
             EXPECT_FALSE(media(uid).isEmpty());
             EXPECT_FALSE(b->FindTag(u"audio.src_ogg"_s));
         }},
        {"Card",
         18,
         true,
         {u"vcard"_s},
         [&](TQxAddParagraphResult &v) {
             v.lbxNewPics = {avatar, team};
         },
         [&](const TXMLTag *b) {
             // The card's name comes from the file name. avatar3.png picks sample person number 3,
             // with name and text, while my_team.jpg just loses its ending and has the underscore
             // turned into a space, giving "my team".
             EXPECT_EQ(Values(b, u"vcard.vcards"_s, u"vcard"_s, u"name"_s),
                       (QStringList{GetRatingsSample(u"name"_s, 3), u"my team"_s}));
             EXPECT_EQ(Values(b, u"vcard.vcards"_s, u"vcard"_s, u"text"_s).value(0),
                       GetRatingsSample(u"text"_s, 3));
             for (const QString &uid : Values(b, u"vcard.vcards"_s, u"vcard"_s, u"img.muid"_s))
                 EXPECT_FALSE(media(uid).isEmpty()) << uid.toStdString();
             EXPECT_FALSE(b->FindTag(u"vcard.marquee.used"_s));
         }},
        {"Poll",
         8,
         true,
         {u"poll"_s},
         [](TQxAddParagraphResult &v) {
             v.edtObjPollTitle = u"Colour?"_s;
             v.mmoObjPollChoices = u" Red \r\n  \r\nGreen\r\nBlue"_s;
         },
         [&](const TXMLTag *b) {
             // The poll takes the counter's value from before the call, and the counter then moves
             // on by one. The paragraph stores only this id; title and choices live in the site's
             // poll list.
             const QString id = QString::number(pollsBefore);
             EXPECT_EQ(b->ReadString(u"poll.uid"_s), id);
             EXPECT_EQ(b->ReadInteger(u"design.layout"_s), 5);
             // The last poll in the site's list is taken as the new one, so this relies on new
             // polls being appended.
             const TXMLTag *poll =
                 site->FXMLData->FindTag(u"site.iserv.polls"_s)->FindTags(u"poll"_s).last();
             EXPECT_EQ(poll->GetAttr(u"id"_s), id);
             EXPECT_EQ(poll->GetAttr(u"used"_s), u"yes"_s);
             // Choices are trimmed, blank lines are dropped, and numbering runs over what remains.
             // Four input lines therefore give numbers 1 to 3, with Green as 2 although it stood
             // on the third line.
             EXPECT_EQ(QxSettings::Get(*site, poll, kRowPoll_Choices),
                       u"##1##Red\r\n##2##Green\r\n##3##Blue\r\n"_s);
             EXPECT_EQ(QxSettings::Get(*site, poll, kRowPoll_Name), u"Colour?"_s);
             EXPECT_EQ(pollCounter(), pollsBefore + 1);
         }},
        {"Sitemap", -1, false, {}, nullptr, nullptr},
        {"Nothing known", -1, false, {}, nullptr, nullptr},
        {"YouTube",
         5,
         true,
         {u"youtube"_s},
         [](TQxAddParagraphResult &v) {
             v.edtObjYT = u"https://www.youtube.com/shorts/abc123?feature=share"_s;
         },
         [t](const TXMLTag *b) {
             EXPECT_EQ(b->ReadString(u"youtube.width"_s), u"480px"_s);
             EXPECT_EQ(b->ReadString(u"youtube.height"_s), u"177.77%"_s);
             // The id abc123 moves from the shorts address into an embed address, and the query
             // after the question mark is dropped.
             EXPECT_EQ(QxSettings::Get(*t, b, kRowPlayers_YouTubeAddress),
                       u"https://www.youtube.com/embed/abc123"_s);
         }},
        {"Vimeo",
         13,
         true,
         {u"vimeo"_s},
         [](TQxAddParagraphResult &v) { v.edtObjYT = u" "_s; },
         [t](const TXMLTag *b) {
             EXPECT_EQ(b->ReadString(u"vimeo.width"_s), u"480px"_s);
             // An address of nothing but a space counts as no address, so the sample video for the
             // language handed to the call, fr, is used.
             EXPECT_EQ(QxSettings::Get(*t, b, kRowPlayers_VimeoAddress),
                       SampleVideoAddress(true, u"fr"_s));
         }},
        {"Percentage",
         14,
         true,
         {u"percentbars"_s},
         [](TQxAddParagraphResult &v) {
             v.chkPercent = {true, false, true};
             v.edtPercentName = {u"A"_s, u"B"_s, u"C"_s};
             v.edtPercentVal = {10, 20, 30};
         },
         [](const TXMLTag *b) {
             // The unticked middle row vanishes with both its label and its value, so A stays
             // paired with 10 and C with 30.
             EXPECT_EQ(Values(b, u"percentbars.percentages"_s, u"percentage"_s, u"label"_s),
                       (QStringList{u"A"_s, u"C"_s}));
             EXPECT_EQ(Values(b, u"percentbars.percentages"_s, u"percentage"_s, u"value"_s),
                       (QStringList{u"10"_s, u"30"_s}));
         }},
        {"Plan&Price",
         17,
         true,
         {u"planprice"_s},
         [](TQxAddParagraphResult &v) {
             v.chkPlanPrice = {false, true, false};
             v.edtPlanPriceName[1] = u"Pro"_s;
             v.edtPlanPriceVal[1] = u"9€"_s;
         },
         [&](const TXMLTag *b) {
             // The dialog's rows count from 0 and the samples from 1, so row 1 matches sample 2.
             // The sample is fetched in the site's language, not in the fr passed to the call.
             const QString sample = GetPlanPriceSample(*site, site->FML_LangISO639, u"label"_s, 2);
             const QStringList labels =
                 Values(b, u"planprice.planprices"_s, u"planprice"_s, u"label"_s);
             ASSERT_EQ(labels.size(), 1);
             // The typed name replaces just the first line of the sample label. The lines below it
             // are kept, which is why the expected text joins Pro to everything after the sample's
             // first line break.
             EXPECT_EQ(labels.first(), u"Pro\r\n"_s + sample.mid(sample.indexOf(u'\n') + 1));
         }},
        {"Lottie",
         21,
         true,
         {u"lottie"_s},
         [](TQxAddParagraphResult &v) { v.FAddress = u"https://example.org/a.json"_s; },
         [](const TXMLTag *b) {
             EXPECT_EQ(b->ReadString(u"lottie.url"_s), u"https://example.org/a.json"_s);
             EXPECT_EQ(b->ReadInteger(u"design.layout"_s), 0);
         }},
        {"Time counter",
         12,
         true,
         {u"countdown"_s},
         [](TQxAddParagraphResult &v) {
             v.edtObjEventLabel = u"Opening"_s;
             v.dtpObjEventDate = QDateTime(QDate(2031, 2, 3), QTime(14, 30));
         },
         [](const TXMLTag *b) {
             EXPECT_EQ(b->ReadString(u"countdown.label_start"_s), u"Opening"_s);
             EXPECT_EQ(b->ReadString(u"countdown.date.year"_s), u"2031"_s);
             // Date parts are stored without padding: day 3 stays "3", not "03".
             EXPECT_EQ(b->ReadString(u"countdown.date.day"_s), u"3"_s);
             EXPECT_EQ(b->ReadString(u"countdown.date.hour"_s), u"14"_s);
             EXPECT_EQ(b->ReadString(u"countdown.date.minute"_s), u"30"_s);
         }},
        {"PDF",
         24,
         true,
         {u"pdfviewer"_s},
         nullptr,
         [](const TXMLTag *b) {
             EXPECT_EQ(b->ReadString(u"pdfviewer.width"_s), u"80%"_s);
             EXPECT_EQ(b->ReadString(u"pdfviewer.height"_s), u"80vh"_s);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        TQxAddParagraphResult values;
        values.FSelectedWireFrame = QString::fromLatin1(c.model);
        values.mmoParagText = kMemo;
        // Calling an empty std::function throws, so null setups and checks are tested for first.
        if (c.setup)
            c.setup(values);
        // A new paragraph per case keeps objects marked by one model from showing up in the list
        // of the next.
        TXMLTag *brick = newParagraph();
        // The empty braces stand for a default portfolio setting.
        EXPECT_EQ(FillParagObjectContent(*home, brick, values, {}, u"fr"_s), c.row);
        EXPECT_EQ(UsedObjects(*home, brick), c.used);
        EXPECT_EQ(text(brick), c.memoText ? kMemoHtml : kDialogText);
        if (c.check)
            c.check(brick);
    }
}

TEST_F(ParagObjectContentTest, TheSiteMapTakesEveryObjectAway)
{
    TXMLTag *brick = newParagraph();
    // Two objects are marked used beforehand, so that the empty list below proves they were
    // cleared and not merely absent from the start.
    home->BrickVal_SetFieldUsed(brick, u"table"_s, true, false);
    home->BrickVal_SetFieldUsed(brick, u"pdfviewer"_s, true, false);
    TQxAddParagraphResult values;
    values.FSelectedWireFrame = u"Sitemap"_s;
    EXPECT_EQ(FillParagObjectContent(*home, brick, values, {}, u"en"_s), -1);
    EXPECT_TRUE(UsedObjects(*home, brick).isEmpty());
    EXPECT_EQ(text(brick), kDialogText);
}

TEST_F(ParagObjectContentTest, TheFormHasTheChosenFieldsAndTheConsentWhenTheSiteComplies)
{
    for (const bool gdpr : {true, false}) {
        SCOPED_TRACE(gdpr);
        // The setting must be in place before the paragraph is filled, because the consent field
        // is added during filling.
        site->SetComplyToGDPR(gdpr);
        TQxAddParagraphResult values;
        values.FSelectedWireFrame = u"Form_1"_s;
        values.chkFormFirstname = false;
        values.chkFormLastname = true;
        values.chkFormEmail = true;
        values.chkFormDate = true;
        values.chkFormURL = false;
        values.chkFormMsg = true;
        TXMLTag *brick = newParagraph();
        EXPECT_EQ(FillParagObjectContent(*home, brick, values, {}, u"en"_s), 3);
        EXPECT_EQ(brick->ReadInteger(u"design.layout"_s), 5);
        QStringList fields;
        // Flattens a field to label|type|required|width mode|validator|maximum length, so that one
        // list comparison covers fields, their order and their settings.
        for (const TXMLTag *f : brick->FindTag(u"form.formfields"_s)->FindTags(u"formfield"_s))
            fields << f->ReadString(u"label"_s) + u'|' + f->ReadString(u"type"_s) + u'|' +
                          f->ReadString(u"required"_s) + u'|' + f->ReadString(u"width.mode"_s) +
                          u'|' + f->ReadString(u"validator.type"_s) + u'|' +
                          f->ReadString(u"validator.maxlen"_s);
        // The unticked first name and URL leave no gap. Date is the one chosen field that isn't
        // required, and it has its own width mode and validator.
        QStringList expected = {
            u"Last Name|input|1|xxlarge|none|50"_s, u"Email|input|1|xxlarge|email|60"_s,
            u"Date|input|0|auto|dateus|10"_s, u"Message|input|1|xxlarge|none|700"_s};
        // The consent comes last, after the chosen fields. It is required but has no label, width
        // mode or validator, hence the empty pieces.
        if (gdpr)
            expected << u"|confirm|1|||"_s;
        EXPECT_EQ(fields, expected);
        EXPECT_EQ(brick->ReadString(u"form.labels.position"_s), u"aside"_s);
        EXPECT_EQ(UsedObjects(*home, brick), QStringList{u"form"_s});
    }
}

TEST_F(ParagObjectContentTest, TheTimelineTakesEntriesBySortMilestonesAndCount)
{
    // Samples 1 and 4 are milestones, and the panel count doesn't include them: two panels with
    // milestones on give three entries. With milestones off they are stepped over, so the
    // descending walk starts at 2 and the ascending one goes 5, 3, 2. Zero panels with milestones
    // on expects sample 0 alone.
    const struct
    {
        int sort, panels;
        bool milestones;
        QList<int> entries;
    } cases[] = {
        {2, 2, true, {1, 2, 3}}, // descending: a milestone, then two panels
        {2, 2, false, {2, 3}},
        {1, 2, true, {5, 4, 3}}, // ascending walks from the last entry
        {1, 3, false, {5, 3, 2}},
        {0, 1, true, {1, 2}}, // a manual order walks like the descending one
        {2, 0, true, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sort << " " << c.panels << " " << c.milestones);
        TQxAddParagraphResult values;
        values.FSelectedWireFrame = u"Timeline"_s;
        values.cbxObjTimelineSort = c.sort;
        values.cbxObjTimelinePanels = c.panels;
        values.chkObjTimeLineMilestone = c.milestones;
        // Tied to the sort so that the table covers bubbles both on and off without another
        // column.
        values.chkObjTimeLineBubble = c.sort != 1;
        values.chkObjTimelineDateFirst = true;
        TXMLTag *brick = newParagraph();
        EXPECT_EQ(FillParagObjectContent(*home, brick, values, {}, u"en"_s), 19);
        QStringList got, expected;
        for (const TXMLTag *event :
             brick->FindTag(u"timeline.timelines"_s)->FindTags(u"timeline"_s))
            got << event->ReadString(u"type"_s) + u'|' + event->ReadString(u"title"_s) + u'|' +
                       event->ReadString(u"bubble.used"_s);
        // Expected texts come from the same sample function, so the test pins down which entries
        // are taken and in what order, not their wording.
        for (const int k : c.entries)
            expected << GetTimelineSample(u"type"_s, k) + u'|' + GetTimelineSample(u"title"_s, k) +
                            u'|' + (values.chkObjTimeLineBubble ? u"1"_s : u"0"_s);
        EXPECT_EQ(got, expected);
        // Indexed by the dialog's sort choice, so the order of these names has to match its values
        // 0, 1 and 2.
        static const char *const sorts[] = {"manually", "ascending", "descending"};
        EXPECT_EQ(brick->ReadString(u"timeline.sortdate"_s), QString::fromLatin1(sorts[c.sort]));
        EXPECT_TRUE(brick->ReadBool(u"timeline.datefirst"_s, false));
        EXPECT_EQ(UsedObjects(*home, brick), QStringList{u"timeline"_s});
    }
}

TEST_F(ParagObjectContentTest, PictureModelsPlaceTheirPicturesAndTexts)
{
    const QString picture = file(u"sea view.png"_s, PngBytes(30, 20, Qt::green));
    const struct
    {
        const char *model;
        // In the zoom cases the number becomes the column width, and the last flag decides between
        // a text naming the picture and an empty one. Info_2 gets the same setting as the first
        // case but keeps column 12 and the memo, so the portfolio doesn't touch it.
        TQxAddPortfolio portfolio;
        int width, layout, column;
        // Null and the empty string differ here: null expects the title the paragraph had before
        // the call, while "" expects it to be emptied.
        const char *title;
        std::function<void(const QString &)> text;
    } cases[] = {
        // A zoomed photo in a portfolio of wide columns with texts names its picture.
        {"Photo_(zoom)",
         {true, 6, true},
         480,
         0,
         6,
         "",
         [](const QString &text) {
             EXPECT_EQ(text, u"<p style=\"text-align:center\">sea view.png</p>"_s);
         }},
        {"Photo_(zoom)",
         {true, 4, false},
         320,
         0,
         4,
         "",
         [](const QString &text) { EXPECT_TRUE(text.isEmpty()); }},
        {"Photo_(zoom)",
         {},
         320,
         5,
         12,
         nullptr,
         [](const QString &text) { EXPECT_EQ(text, kMemoHtml); }},
        {"Info_2",
         {true, 6, true},
         320,
         2,
         12,
         nullptr,
         [](const QString &text) { EXPECT_EQ(text, kMemoHtml); }},
        {"Introduction_3",
         {},
         200,
         4,
         12,
         nullptr,
         [](const QString &text) {
             // A link follows the memo after two line breaks. Its class is the part of
             // cbxLinkStyle after the equals sign, so "Primary=btn btn-primary" gives btn
             // btn-primary, and for this model the link's paragraph is aligned right.
             EXPECT_TRUE(text.startsWith(kMemoHtml + u"<br><br><p style=\"text-align:right\">"
                                                     "<a class=\"btn btn-primary\" href=\""_s))
                 << text.toStdString();
             EXPECT_TRUE(text.contains(u"/?topic-p"_s));
             EXPECT_TRUE(text.endsWith(u"</a></p>"_s));
         }},
        {"Introduction_5",
         {},
         200,
         2,
         12,
         nullptr,
         [](const QString &text) {
             // The same link as for Introduction_3, but its paragraph carries no alignment.
             EXPECT_TRUE(text.startsWith(kMemoHtml + u"<br><br><p><a "_s)) << text.toStdString();
         }},
        {"Slider",
         {},
         320,
         0,
         12,
         nullptr,
         [](const QString &text) { EXPECT_EQ(text, kMemoHtml); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        TQxAddParagraphResult values;
        values.FSelectedWireFrame = QString::fromLatin1(c.model);
        values.mmoParagText = kMemo;
        values.lbxNewPics = {picture};
        values.cbxLinkStyle = u"Primary=btn btn-primary"_s;
        TXMLTag *brick = newParagraph();
        // Has to be read before the call, as it is what the cases with a null title compare
        // against.
        const QString titleBefore = QxSettings::Get(*home, brick, kRowPara_Title);
        EXPECT_EQ(FillParagObjectContent(*home, brick, values, c.portfolio, u"en"_s), 1);
        EXPECT_EQ(UsedObjects(*home, brick), QStringList{u"picture"_s});
        EXPECT_EQ(QxSettings::Get(brick, kRowPicture_Width), c.width);
        EXPECT_EQ(QxSettings::Get(brick, kRowFrame_Layout), c.layout);
        EXPECT_EQ(QxSettings::Get(brick, kRowFrame_Width), c.column);
        EXPECT_EQ(QxSettings::Get(*home, brick, kRowPara_Title),
                  c.title ? QString::fromLatin1(c.title) : titleBefore);
        // A media source for the first picture shows that the file was really taken into the
        // library and that the paragraph refers to it.
        EXPECT_EQ(home->MediaLib()->GetMediaSrc(home->BrickVal_GetPicUID(brick, 0)).isEmpty(),
                  false);
        c.text(QxSettings::Get(*home, brick, kRowPara_Text));
    }
}

TEST_F(ParagObjectContentTest, HostileValuesStayTextInTheGeneratedParagraph)
{
    QStringList markups, labels;
    for (const HostileValue &hostile : HostileValues()) {
        for (const char *model : {"Table", "Note", "Rating", "Introduction_2", "Percentage"}) {
            TQxAddParagraphResult values;
            values.FSelectedWireFrame = QString::fromLatin1(model);
            // The same hostile value goes into the text fields of several models at once. The
            // chosen model picks out its own, so the loop needs no setup per model.
            values.mmoParagText = hostile.value;
            values.edtTableCaption = hostile.value;
            values.edtNoteTitle = values.mmoNoteMsg = values.edtNoteAuthor = hostile.value;
            values.edtRatingName = values.mmoRatingText = hostile.value;
            values.edtPercentName = {hostile.value, hostile.value, hostile.value};
            // The value sits after the equals sign, the part that ends up as the link's class, so
            // it is tried inside an attribute as well as in text.
            values.cbxLinkStyle = u"Style="_s + hostile.value;
            TXMLTag *brick = newParagraph();
            FillParagObjectContent(*home, brick, values, {}, u"en"_s);
            TQxGenerator gen(*site, u"publish"_s);
            // Markups and labels grow in step, one of each per paragraph, so that a label at the
            // same index names the model and the hostile value behind a markup.
            markups << GenerateBrick(gen, *home, brick);
            labels << QString::fromLatin1(model) + u' ' + QString::fromLatin1(hostile.what);
        }
    }
    // Checked once after the loops, so the whole batch of generated paragraphs is judged in a
    // single call.
    ExpectCleanMarkups(markups, labels, {}, {}, {});
}

} // namespace uqxParagObjectContent_test
