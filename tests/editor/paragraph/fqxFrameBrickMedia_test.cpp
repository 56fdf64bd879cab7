// Tests of the media object panels of the paragraph editor: Vimeo, tweets, map coordinates,
// animation, chart, the short-video embed, and the help links and messages.

#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaChart.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "generator/paragraphs/uqxParaTweets.h"
#include "generator/uqxGenerator.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/MarkupCheck.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

namespace fqxFrameBrickMedia_test {

using namespace Qt::StringLiterals;

// The service's embedding code as the user copies it, with the loader script after it.
const QString kTikTokCode =
    u"<blockquote class=\"tiktok-embed\" cite=\"https://www.tiktok.com/@ann.b/video/7012\" "
    "data-video-id=\"7012\" style=\"max-width: 605px;min-width: 325px;\" > <section> "
    "<a target=\"_blank\" title=\"@ann.b\" href=\"https://www.tiktok.com/@ann.b?refer=embed\">"
    "@ann.b</a> <p>Cats & dogs <a title=\"pets\" target=\"_blank\" "
    "href=\"https://www.tiktok.com/tag/pets?refer=embed\">#pets</a></p> </section> "
    "</blockquote>\r\n<script async src=\"https://www.tiktok.com/embed.js\"></script>"_s;

// Each test here works in the same way: bindObject() ties a fresh paragraph to the editor, the
// test types or clicks in the panel, and the paragraph's stored fields are read back. Code under
// test reaches the clipboard, browser and popup menus through replaceable functions of the frame.
class FrameBrickMediaTest : public FrameBrickFixture<>
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because bindObject() relies on the frame, site and home
        // page being there.
        FrameBrickFixture::SetUp();
        // Without a temporary folder the variable below would name no usable place. A fatal
        // failure in SetUp() makes GoogleTest skip the test body, while TearDown() still runs.
        ASSERT_TRUE(dataDir.isValid());
        // The program's writable folder of this test alone.
        qputenv("ZANVO_DATA_DIR", QFile::encodeName(dataDir.path()));
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a value left behind would point later
        // tests at a folder that is deleted together with this fixture.
        qunsetenv("ZANVO_DATA_DIR");
        // A test that fails early can leave an answer queued, which would otherwise reply to a
        // dialog of the next test.
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // A new paragraph of the home page's first item holding the object, bound to the editor.
    TXMLTag *bindObject(const QString &element)
    {
        // Returns the paragraph itself, so that a test can compare what the panel stored with what
        // it typed. The tag stays in the topic's tree; the caller does not free it.
        TXMLTag *brick = home->BrickVal_Add(item, 1);
        home->BrickVal_SetFieldUsed(brick, element, true, false);
        frame->MapToBrickVal(home, item, brick, ownSite->ElementHandle(brick));
        // Setting up the paragraph must not count as an edit. After this reset, Modified() tells
        // whether the panel itself has changed something.
        ownSite->SetModified(false);
        return brick;
    }
    // Answers the next plain message box, keeping its text.
    std::shared_ptr<QString> answerMessage()
    {
        // The handler runs after this method has returned, so the text lives in a shared object
        // that both the handler and the caller hold. The caller must queue the answer before the
        // action that opens the box and read the text after it.
        auto text = std::make_shared<QString>();
        QueueModalAnswer([text](QDialog &dialog) {
            // A cast to a reference throws when the dialog is of another kind, so an unexpected
            // dialog cannot pass for the message box.
            auto &box = dynamic_cast<QMessageBox &>(dialog);
            *text = box.text();
            // Closing the box ends its modal loop; without this the click that opened it would not
            // return.
            box.done(QMessageBox::Ok);
        });
        return text;
    }
    // The role has to fit the control: the tests ask for WindowText on a label and for Text on a
    // line edit.
    static bool isRed(QWidget *control, QPalette::ColorRole role)
    {
        return control->palette().color(role) == QColor(Qt::red);
    }

    QTemporaryDir dataDir;
    // One test installs a dialog hook whose lambda refers to that test's local variables, so the
    // replacement must not outlive the test.
    TQxEditorHookScope hooks;
};

// A known ratio becomes height divided by width in percent: 16:9 gives 9 / 16 = 56.25%. The digits
// are cut, not rounded: 9:16 gives 177.777..., stored as 177.77%. Blanks around the ratio are
// dropped. 16:10 is not among the converted ratios and is stored as typed.
TEST_F(FrameBrickMediaTest, VimeoSizeStoresRatiosAsSharesOfTheWidth)
{
    TXMLTag *brick = bindObject(u"vimeo"_s);
    const struct
    {
        // The list ends with 16:9 a second time, so that the stored height is a converted share
        // when the reload further down turns it back into a ratio.
        QString typed, stored;
    } cases[] = {{u"390px"_s, u"390px"_s}, {u"16:9"_s, u"56.25%"_s}, {u"9:16"_s, u"177.77%"_s},
                 {u" 4:3 "_s, u"75%"_s},   {u"3:4"_s, u"133.33%"_s}, {u"16:10"_s, u"16:10"_s},
                 {u"16:9"_s, u"56.25%"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Changing the edit text runs the same change handler as typing does, so the stored value
        // can be read at once.
        frame->cbxVimeoH->setEditText(c.typed);
        EXPECT_EQ(brick->ReadString(u"vimeo.height"_s), c.stored);
    }
    frame->cbxVimeoW->setEditText(u"640px"_s);
    EXPECT_EQ(brick->ReadString(u"vimeo.width"_s), u"640px"_s);
    EXPECT_TRUE(ownSite->Modified());

    frame->chkVimeoLoop->click();
    frame->chkVimeoAutoStart->click();
    // The box is first forced to the checked state, so that the click surely clears it. Clearing
    // stores an explicit "0" and does not just drop the field.
    frame->chkVimeoAllowFullScreen->setChecked(true);
    frame->chkVimeoAllowFullScreen->click();
    EXPECT_EQ(brick->ReadString(u"vimeo.loop"_s), u"1"_s);
    EXPECT_EQ(brick->ReadString(u"vimeo.autostart"_s), u"1"_s);
    EXPECT_EQ(brick->ReadString(u"vimeo.allowfullscreen"_s), u"0"_s);

    // Loading writes nothing back.
    frame->Load();
    // The stored share is shown as the ratio it came from. If loading ran the change handler's
    // store, the field could be altered by merely selecting the paragraph, hence the check of the
    // stored value next.
    EXPECT_EQ(frame->cbxVimeoH->currentText(), u"16:9"_s);
    EXPECT_EQ(brick->ReadString(u"vimeo.height"_s), u"56.25%"_s);
}

// The unit is removed whatever its case and spacing, then the number is bounded: a width of 100 is
// raised to 180 and one of 900 lowered to 520, and a height of 150 is raised to 200. Text without
// a number gives 520 as a width but an empty height, and an emptied width stays empty.
TEST_F(FrameBrickMediaTest, TweetsSizesAreCleanedAndBounded)
{
    TXMLTag *brick = bindObject(u"tweets"_s);
    const struct
    {
        // The combo box is held by pointer beside its field path, so one loop serves both the
        // width and the height box.
        QComboBox *combo;
        QString typed, path, stored;
    } cases[] = {
        {frame->cbxTweetsWidth, u"100px"_s, u"tweets.width"_s, u"180"_s},
        {frame->cbxTweetsWidth, u"900"_s, u"tweets.width"_s, u"520"_s},
        {frame->cbxTweetsWidth, u"wide"_s, u"tweets.width"_s, u"520"_s},
        {frame->cbxTweetsWidth, u"300 PX"_s, u"tweets.width"_s, u"300"_s},
        {frame->cbxTweetsWidth, QString(), u"tweets.width"_s, QString()},
        {frame->cbxTweetsHeight, u"150"_s, u"tweets.height"_s, u"200"_s},
        {frame->cbxTweetsHeight, u"450Px"_s, u"tweets.height"_s, u"450"_s},
        {frame->cbxTweetsHeight, u"tall"_s, u"tweets.height"_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A value that was there, so that an empty result is seen to be written.
        brick->WriteString(c.path, u"x"_s);
        // A line edit reports a change just when its text differs. The dash matches none of the
        // typed values, so the next line is a real change even where the box already shows that
        // value.
        c.combo->setEditText(u"-"_s);
        c.combo->setEditText(c.typed);
        EXPECT_EQ(brick->ReadString(c.path), c.stored);
    }
    // Indexes count from 0, so this is the fourth entry of the list, and it stands for a limit of
    // 3.
    frame->cbxTweetsMax->setCurrentIndex(3);
    EXPECT_EQ(brick->ReadString(u"tweets.tweetlimit"_s), u"3"_s);
    const struct
    {
        QCheckBox *check;
        QString path;
    } checks[] = {{frame->chkTweetsNoHeader, u"tweets.no_header"_s},
                  {frame->chkTweetsNoFooter, u"tweets.no_footer"_s},
                  {frame->chkTweetsTransparent, u"tweets.transparent"_s},
                  {frame->chkTweetsDarkTheme, u"tweets.dark_theme"_s}};
    // The fresh paragraph has these four options off, so a single click on each must store "1".
    for (const auto &c : checks) {
        c.check->click();
        EXPECT_EQ(brick->ReadString(c.path), u"1"_s) << c.path.toStdString();
    }
    EXPECT_TRUE(ownSite->Modified());
}

// A size the user never set: the box shows the size the published page gets, so that what the
// editor offers is what the visitor sees.
TEST_F(FrameBrickMediaTest, UnsetSizesShowWhatTheGeneratorPublishes)
{
    // A pixel attribute of the markup in the box's notation.
    const auto pixels = [](const QString &html, const QString &name) {
        // Turns an attribute such as width="520" into "520px". The word boundary keeps the name
        // from matching at the end of a longer word. A missing attribute gives "(none)", so the
        // comparison fails with a readable text.
        const QRegularExpressionMatch m =
            QRegularExpression(u"\\b"_s + name + u"=\"(\\d+)\""_s).match(html);
        return m.hasMatch() ? m.captured(1) + u"px"_s : u"(none)"_s;
    };
    // The generators report the size in two ways: Vimeo and chart hand back the wrapper's width
    // through the last argument, while tweets carry width and height as attributes of the markup.
    // The function in each row picks the right source.
    const struct
    {
        const char *element;
        // A pointer to member names the box without needing a frame, and it is applied to the
        // frame once the paragraph is bound.
        QComboBox *TQxFrameBrick::*box;
        QString (*generate)(TQxGenerator &, TQxTopic &, TXMLTag *, QString &);
        // The published size from the object's markup and its wrapper's width.
        std::function<QString(const QString &html, const QString &objW)> published;
    } cases[] = {
        {"vimeo", &TQxFrameBrick::cbxVimeoW, BrickVal_GenerateVimeo,
         [](const QString &, const QString &objW) { return objW; }},
        {"chart", &TQxFrameBrick::cbxChartWidth, BrickVal_GenerateChart,
         [](const QString &, const QString &objW) { return objW; }},
        {"tweets", &TQxFrameBrick::cbxTweetsWidth, BrickVal_GenerateTweets,
         [pixels](const QString &html, const QString &) { return pixels(html, u"width"_s); }},
        {"tweets", &TQxFrameBrick::cbxTweetsHeight, BrickVal_GenerateTweets,
         [pixels](const QString &html, const QString &) { return pixels(html, u"height"_s); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.element);
        TXMLTag *brick = bindObject(QString::fromLatin1(c.element));
        // Read straight after binding, while the paragraph has no size of its own, so this is the
        // default which the panel offers.
        const QString shown = ((*frame).*(c.box))->currentText();
        // A new generator for each row, so that nothing collected while producing one object can
        // influence the next.
        TQxGenerator gen(*ownSite, u"publish"_s);
        QString objW;
        const QString html = c.generate(gen, *home, brick, objW);
        EXPECT_EQ(shown, c.published(html, objW)) << html.toStdString();
        // Showing the default stores nothing.
        EXPECT_FALSE(ownSite->Modified());
    }
}

// Covers two steps: finding the address inside pasted embedding code, and refusing an address that
// does not name a tweet. A refused address turns the label red and leaves the stored one alone.
TEST_F(FrameBrickMediaTest, TweetAddressIsTakenFromTheCodeAndCheckedBeforeItIsStored)
{
    // The address is cut out at the quotes of the link, with its query part kept.
    EXPECT_EQ(TQxFrameBrick::ExtractTweetAddress(
                  u"<blockquote class=\"twitter-tweet\"><p>Hi</p>&mdash; Ann (@ann) <a "
                  "href=\"https://twitter.com/ann/status/1234567?ref_src=tw\">May 1</a>"
                  "</blockquote>"_s),
              u"https://twitter.com/ann/status/1234567?ref_src=tw"_s);
    // A bare address passes through with the blanks around it removed.
    EXPECT_EQ(TQxFrameBrick::ExtractTweetAddress(u" https://twitter.com/ann/status/1 "_s),
              u"https://twitter.com/ann/status/1"_s);
    // A quote before an address of another site gives the text back.
    EXPECT_EQ(TQxFrameBrick::ExtractTweetAddress(u"<a href=\"https://else.org/status/1\">"_s),
              u"<a href=\"https://else.org/status/1\">"_s);

    TXMLTag *brick = bindObject(u"tweets"_s);
    // A known address is stored beforehand, so that a refusal can be told from a value that was
    // written or cleared.
    brick->WriteString(u"tweets.url"_s, u"https://twitter.com/kept/status/1"_s);
    const struct
    {
        QString typed;
        // The site's bare address lacks the status part and another host is refused even with the
        // right path. Letter case does not matter for the check, and the accepted address is
        // stored in lower case; both http and https pass.
        bool valid;
        QString stored;
    } cases[] = {
        {u"https://twitter.com/"_s, false, u"https://twitter.com/kept/status/1"_s},
        {u"https://example.com/Ann/status/12"_s, false, u"https://twitter.com/kept/status/1"_s},
        {u"HTTPS://Twitter.com/Ann/status/12"_s, true, u"https://twitter.com/ann/status/12"_s},
        {u"http://twitter.com/bob/status/3"_s, true, u"http://twitter.com/bob/status/3"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        frame->edtTweetsURL->setText(c.typed);
        EXPECT_EQ(isRed(frame->lblTweetURL, QPalette::WindowText), !c.valid);
        EXPECT_EQ(brick->ReadString(u"tweets.url"_s), c.stored);
    }
    // While the editor fills its boxes the label follows, nothing is written.
    frame->FUpdating = true;
    // The label is coloured before the handler looks at FUpdating, so it turns red here even
    // though storing is blocked.
    frame->edtTweetsURL->setText(u"nothing"_s);
    EXPECT_TRUE(isRed(frame->lblTweetURL, QPalette::WindowText));
    frame->edtTweetsURL->setText(u"https://twitter.com/eve/status/9"_s);
    frame->FUpdating = false;
    EXPECT_FALSE(isRed(frame->lblTweetURL, QPalette::WindowText));
    // The address of the last accepted row is still stored, although a valid one was entered while
    // FUpdating was set.
    EXPECT_EQ(brick->ReadString(u"tweets.url"_s), u"http://twitter.com/bob/status/3"_s);
}

// The two boxes share one stored "latitude,longitude" text. Each edit replaces one half and takes
// the other from what is stored, and a half outside its range is refused as a whole.
TEST_F(FrameBrickMediaTest, CoordinateBoxesKeepTheirHalfAndRefuseWhatIsOutOfRange)
{
    TXMLTag *brick = bindObject(u"gmap"_s);
    Leaflet_SetLatLong(brick, u"10.5,20.25"_s);
    frame->Load();
    ASSERT_EQ(frame->edtMapLatitude->text(), u"10.5"_s);
    // Clears the change made by storing the starting pair, so that the later check sees the edit
    // alone.
    ownSite->SetModified(false);

    // A pasted pair in the latitude box keeps the latitude; the stored longitude stays.
    frame->edtMapLatitude->setText(u"48.8584,2.2945"_s);
    // The handler corrects the box as well as the stored value: from the pasted pair 48.8584 stays
    // in the box, while the 20.25 already stored is kept in place of the pasted 2.2945.
    EXPECT_EQ(frame->edtMapLatitude->text(), u"48.8584"_s);
    EXPECT_EQ(Leaflet_GetLatLong(brick, true), u"48.8584,20.25"_s);
    // The value is stored at once, but the object in the page is refreshed by this timer, so that
    // quick typing does not redraw it at each key.
    EXPECT_TRUE(frame->timerObjectUpdate->isActive());
    EXPECT_TRUE(ownSite->Modified());
    EXPECT_FALSE(isRed(frame->edtMapLatitude, QPalette::Text));

    // The longitude box keeps the part after the comma.
    frame->edtMapLongitude->setText(u"1,-3.5"_s);
    EXPECT_EQ(frame->edtMapLongitude->text(), u"-3.5"_s);
    EXPECT_EQ(Leaflet_GetLatLong(brick, true), u"48.8584,-3.5"_s);

    // Out of range: red, nothing written; back in range: the colour comes back.
    frame->timerObjectUpdate->stop();
    // The timer and the modified mark are both reset, since the accepted edits above have set
    // them. Otherwise the checks could not show that a refused value leaves both untouched.
    ownSite->SetModified(false);
    // A latitude runs from -90 to 90 and a longitude from -180 to 180, so 95 and 181 each lie just
    // outside their range.
    frame->edtMapLatitude->setText(u"95"_s);
    EXPECT_TRUE(isRed(frame->edtMapLatitude, QPalette::Text));
    EXPECT_EQ(Leaflet_GetLatLong(brick, true), u"48.8584,-3.5"_s);
    EXPECT_FALSE(frame->timerObjectUpdate->isActive());
    EXPECT_FALSE(ownSite->Modified());
    frame->edtMapLongitude->setText(u"181"_s);
    EXPECT_TRUE(isRed(frame->edtMapLongitude, QPalette::Text));
    frame->edtMapLatitude->setText(u"-33.9"_s);
    EXPECT_FALSE(isRed(frame->edtMapLatitude, QPalette::Text));
    // The longitude box still shows the refused 181 here. The result -33.9,-3.5 shows that the
    // other half comes from the stored pair and not from the other box.
    EXPECT_EQ(Leaflet_GetLatLong(brick, true), u"-33.9,-3.5"_s);

    // Title and marker text wait for the typing to stop too.
    frame->timerObjectUpdate->stop();
    // Both texts come back exactly as typed, with their angle brackets and ampersand, so any
    // escaping for markup stays hidden from the panel.
    frame->edtMapTitle->setText(u"Our <shop>"_s);
    frame->mmoMapText->setPlainText(u"Open & friendly"_s);
    EXPECT_EQ(Leaflet_GetTitle(*home, brick), u"Our <shop>"_s);
    EXPECT_EQ(Leaflet_GetText(brick), u"Open & friendly"_s);
    EXPECT_TRUE(frame->timerObjectUpdate->isActive());
}

// These are real key strokes, because the filter works on single keys and text set from code would
// go round it.
TEST_F(FrameBrickMediaTest, CoordinateKeysAllowOneDotALeadingMinusAndTheLocaleSeparator)
{
    bindObject(u"gmap"_s);
    QLineEdit *box = frame->edtMapLatitude;
    // A default-constructed QLocale is a copy of the present default. The guard puts it back on
    // every way out of the test, as the default locale is shared by the whole process.
    const QLocale former;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(former); });
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        QString keys, text;
    } cases[] = {
        {u"12.3.4"_s, u"12.34"_s}, // a second "." is refused
        {u"1-2"_s, u"12"_s},       // a late "-" too
        {u"-4x5"_s, u"-45"_s},     // letters never pass
        {u"--7"_s, u"-7"_s},       // one "-"
        {u"3,5"_s, u"35"_s},       // "," is no separator here
    };
    // Each typed over the whole text, as a user replaces a coordinate: an emptied box shows
    // "0.0", so it is never emptied on the way.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        // The first key then replaces the selected text, so the filter must judge a dot or minus
        // as if the old text were already gone.
        box->selectAll();
        QTest::keyClicks(box, c.keys);
        EXPECT_EQ(box->text(), c.text);
    }
    // Backspace still deletes.
    QTest::keyClick(box, Qt::Key_Backspace);
    // The last row left "35" in the box, so deleting one character leaves "3". The key filter has
    // to let editing keys through.
    EXPECT_EQ(box->text(), u"3"_s);

    // In German the comma is the decimal separator and is entered as a dot. For 7,25,1 the first
    // comma gives "7.", the second is refused as another separator, and the result is 7.251.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    box->selectAll();
    QTest::keyClicks(box, u"7,25,1"_s);
    EXPECT_EQ(box->text(), u"7.251"_s);
}

// An accepted address goes to two places: the paragraph and a list file of used addresses. The
// paragraph must be stored even when the list cannot be written.
TEST_F(FrameBrickMediaTest, AnimationAddressIsStoredAsTypedAndListedOnce)
{
    TXMLTag *brick = bindObject(u"lottie"_s);
    const QString listFile = TQxFrameBrick::LottieListFileName();
    // This stops the test before anything is written if the list would lie outside the temporary
    // folder, where it could touch the user's own list.
    ASSERT_TRUE(listFile.startsWith(QDir(dataDir.path()).absolutePath()));
    brick->WriteString(u"lottie.url"_s, u"https://kept.example/a.json"_s);
    ownSite->SetModified(false);

    // Not a secure ".json" or ".lottie" address: nothing at all.
    for (const QString &typed :
         {u"http://example.com/a.json"_s, u"https://example.com/a.gif"_s, u"javascript:x.json"_s}) {
        frame->edtLottieJsonURL->setText(typed);
        EXPECT_EQ(brick->ReadString(u"lottie.url"_s), u"https://kept.example/a.json"_s);
    }
    EXPECT_FALSE(ownSite->Modified());
    // A refused address must not reach the list either, so the file has not even been created by
    // now.
    EXPECT_FALSE(QFile::exists(listFile));

    // Scheme and ending are compared without regard to case, yet the address is stored with its
    // letters unchanged, because the path of a web address may depend on case. Tweet addresses, in
    // contrast, are stored in lower case.
    const QString address = u"HTTPS://Cdn.Example.com/Anim/Wave.JSON"_s;
    frame->edtLottieJsonURL->setText(u"  "_s + address);
    EXPECT_EQ(brick->ReadString(u"lottie.url"_s), address);
    EXPECT_TRUE(ownSite->Modified());
    EXPECT_TRUE(frame->timerObjectUpdate->isActive());
    QStringList lines = ReadTextFile(listFile).split(u"\r\n"_s);
    // Every address ends with a line break, so one address splits into two parts, the second of
    // them empty.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], address);

    // The same address again, and a second one: newest first, each once.
    frame->edtLottieJsonURL->clear();
    frame->edtLottieJsonURL->setText(address);
    frame->edtLottieJsonURL->setText(u"https://cdn.example.com/b.lottie"_s);
    lines = ReadTextFile(listFile).split(u"\r\n"_s);
    // Two addresses and the empty part after the last line break make three.
    EXPECT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], u"https://cdn.example.com/b.lottie"_s);
    EXPECT_EQ(lines.count(address), 1);

    // A list that cannot be written leaves the stored address as typed.
    QFile::remove(listFile);
    // A folder is created under the list's own name, so opening that name as a file for writing
    // must fail.
    ASSERT_TRUE(QDir().mkpath(listFile));
    frame->edtLottieJsonURL->setText(u"https://cdn.example.com/c.json"_s);
    EXPECT_EQ(brick->ReadString(u"lottie.url"_s), u"https://cdn.example.com/c.json"_s);
    // The failed write must not clear away what stands in its place.
    EXPECT_TRUE(QFileInfo(listFile).isDir());
    // A writable folder that is no folder: the write fails, the address is stored all the same.
    const QString notAFolder = dataDir.filePath(u"plain-file"_s);
    ASSERT_TRUE(WriteTextFile(notAFolder, u"x"_s));
    // The variable now names a plain file. Nothing can be created below it, so this time the
    // failure comes from the folder and not from the list itself.
    qputenv("ZANVO_DATA_DIR", QFile::encodeName(notAFolder));
    frame->edtLottieJsonURL->setText(u"https://cdn.example.com/d.json"_s);
    EXPECT_EQ(brick->ReadString(u"lottie.url"_s), u"https://cdn.example.com/d.json"_s);
    EXPECT_FALSE(QFile::exists(TQxFrameBrick::LottieListFileName()));
}

// Pasting and choosing from the catalogue both end in the address box, so their addresses take the
// same path to the paragraph as typed ones.
TEST_F(FrameBrickMediaTest, AnimationPasteCatalogueWidthAndSpeed)
{
    TXMLTag *brick = bindObject(u"lottie"_s);
    // Stands in for the system clipboard, whose content a test can neither rely on nor should
    // overwrite.
    frame->FClipboardText = [] { return u"https://cdn.example.com/pasted.json"_s; };
    frame->sbtPasteLottieURL->click();
    EXPECT_EQ(brick->ReadString(u"lottie.url"_s), u"https://cdn.example.com/pasted.json"_s);

    // Stays empty until the hook is called, which tells a dialog that was not opened from one
    // opened with default arguments.
    std::optional<TQxDialogLottieFilesArgs> seen;
    TQxDialogLottieFilesResult answer;
    // The answer is captured by reference, so changing it between clicks decides what the next
    // opening of the dialog returns.
    EditorHooks().DialogLottieFiles = [&](const TQxDialogLottieFilesArgs &args) {
        seen = args;
        return answer;
    };
    answer.ModalResult = mrOK;
    answer.FLottieURL = u"https://cdn.example.com/chosen.lottie"_s;
    frame->sbtBrowseLottieAnimations->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->AOwner, frame.get());
    EXPECT_EQ(brick->ReadString(u"lottie.url"_s), u"https://cdn.example.com/chosen.lottie"_s);
    // Cancelled, or OK without an address: the box stays.
    answer.ModalResult = mrCancel;
    answer.FLottieURL = u"https://cdn.example.com/other.json"_s;
    frame->sbtBrowseLottieAnimationsClick();
    answer.ModalResult = mrOK;
    answer.FLottieURL.clear();
    frame->sbtBrowseLottieAnimationsClick();
    // Neither attempt may touch the box: the cancelled one carried an address and the confirmed
    // one carried none, so both the result and the address have to be checked.
    EXPECT_EQ(frame->edtLottieJsonURL->text(), u"https://cdn.example.com/chosen.lottie"_s);

    frame->cbxLottieWidth->setEditText(u"640px"_s);
    EXPECT_EQ(brick->ReadString(u"lottie.width"_s), u"640px"_s);
    // An entry is looked up by its text, so the test does not depend on its position. If it were
    // missing, the index would be -1 and the next check would fail.
    frame->cbxLottieSpeed->setCurrentIndex(frame->cbxLottieSpeed->findText(u"1.5x"_s));
    EXPECT_EQ(brick->ReadString(u"lottie.speed"_s), u"1.5x"_s);
}

// Chart sizes are stored as bare numbers, so "500 PX" becomes 500. Text without a number gives the
// default, 400 for the width and 300 for the height, and unlike a tweets width an emptied size is
// replaced by the default too.
TEST_F(FrameBrickMediaTest, ChartValues)
{
    TXMLTag *brick = bindObject(u"chart"_s);
    const struct
    {
        QComboBox *combo;
        QString typed, path, stored;
    } sizes[] = {
        {frame->cbxChartWidth, u"500 PX"_s, u"chart.width"_s, u"500"_s},
        {frame->cbxChartWidth, u"wide"_s, u"chart.width"_s, u"400"_s},
        {frame->cbxChartHeight, u"250px"_s, u"chart.height"_s, u"250"_s},
        {frame->cbxChartHeight, QString(), u"chart.height"_s, u"300"_s},
    };
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.typed.toStdString());
        c.combo->setEditText(c.typed);
        EXPECT_EQ(brick->ReadString(c.path), c.stored);
    }
    // The position in this array is the index in the list, so changing the order of the list's
    // entries would change the meaning of each choice.
    const QString types[] = {u"line"_s, u"bar"_s, u"radar"_s, u"polar"_s, u"pie"_s, u"doughnut"_s};
    // No index follows itself, because a combo box reports a change of index and not a repeated
    // choice. All six types are visited.
    for (int index : {3, 5, 0, 4, 1, 2}) {
        frame->cbxChartType->setCurrentIndex(index);
        EXPECT_EQ(brick->ReadString(u"chart.type"_s), types[index]);
    }
    const struct
    {
        QCheckBox *check;
        QString path;
    } checks[] = {{frame->chkChartShowTooltip, u"chart.show_tooltip"_s},
                  {frame->chkChartShowLegend, u"chart.show_legend"_s},
                  {frame->chkChartShowGrid, u"chart.show_grid"_s},
                  {frame->chkChartAnimation, u"chart.show_animation"_s},
                  {frame->chkChartCurveLine, u"chart.bezier_line"_s},
                  {frame->chkChartFillColor, u"chart.fill_color"_s},
                  {frame->chkChartScaleZero, u"chart.scale_zero"_s},
                  {frame->chkChartDot, u"chart.show_dot"_s},
                  {frame->chkChartTransparent, u"chart.opacity"_s}};
    for (const auto &c : checks) {
        SCOPED_TRACE(c.path.toStdString());
        // Some of these options start on and others off, so the expected value is derived from the
        // state before the click.
        const bool before = c.check->isChecked();
        c.check->click();
        EXPECT_EQ(brick->ReadString(c.path), before ? u"0"_s : u"1"_s);
    }
}

// The filter rebuilds the markup from permitted elements and attributes. A refused element loses
// its tags while the text after it stays, but a script goes with its content. Text is decoded and
// encoded anew, so &#60; comes out as &lt;.
TEST_F(FrameBrickMediaTest, EmbedFilterKeepsOnlyTheEmbedMarkup)
{
    const struct
    {
        // Example of the nesting rule: in the last row the closing blockquote first closes the
        // open strong and p, and the p closed after "after" then has no partner and is dropped.
        QString code, kept;
    } cases[] = {
        {u"<p onclick=\"steal()\" class=\"x\">Hi</p>"_s, u"<p class=\"x\">Hi</p>"_s},
        {u"<a href=\"javascript:alert(1)\" target=\"_blank\">x</a>"_s,
         u"<a target=\"_blank\">x</a>"_s},
        {u"<a href=\" JaVaScRiPt:alert(1)\">x</a>"_s, u"<a>x</a>"_s},
        {u"<a href=\"https://t.example/@u\" title='a \"b\"'>x</a>"_s,
         u"<a href=\"https://t.example/@u\" title=\"a &quot;b&quot;\">x</a>"_s},
        {u"<SCRIPT>alert(1)</SCRIPT><span>ok</span>"_s, u"<span>ok</span>"_s},
        {u"<img src=x onerror=alert(1)><strong>b</strong>"_s, u"<strong>b</strong>"_s},
        {u"<iframe src=\"https://evil.example\"></iframe>text"_s, u"text"_s},
        {u"<p>1 < 2 &amp; &#60;b&#62;</p>"_s, u"<p>1 &lt; 2 &amp; &lt;b&gt;</p>"_s},
        {u"<!-- <script>x</script> --><p style=\"color:red\">t</p>"_s, u"<p>t</p>"_s},
        {u"<section data-embed-from=\"oembed\" data-x=\"1\"></section>"_s,
         u"<section data-embed-from=\"oembed\"></section>"_s},
        {u"<a target=\"evil-frame\" href=\"http://plain.example/\">x</a>"_s, u"<a>x</a>"_s},
        // Closes that opened nothing go, what stays open is closed, and a close that skips
        // inner elements closes them first: the code never closes the page's own elements.
        {u"</div></section></p><p>t</p></blockquote>"_s, u"<p>t</p>"_s},
        {u"<blockquote><section><p>t"_s, u"<blockquote><section><p>t</p></section></blockquote>"_s},
        {u"<blockquote><p><strong>t</blockquote>after</p>"_s,
         u"<blockquote><p><strong>t</strong></p></blockquote>after"_s},
    };
    // Results are collected over the loop so that the strict checker runs once for all of them,
    // with the input code as the label of each.
    QStringList kept;
    QStringList labels;
    for (const auto &c : cases) {
        kept << TQxFrameBrick::FilterTikTokEmbedCode(c.code);
        labels << c.code;
        EXPECT_EQ(kept.last(), c.kept) << c.code.toStdString();
    }
    // Every kept code stands as the body of a page for the strict checker.
    ExpectCleanMarkups(kept, labels, {}, {}, {});
}

// Covers the whole path of a paste: clipboard, check that the code is present and complete,
// filter, stored field, and the short address shown in the box.
TEST_F(FrameBrickMediaTest, PastedEmbedCodeIsStoredWithoutScriptsHandlersOrScriptLinks)
{
    TXMLTag *brick = bindObject(u"tiktok"_s);
    QString clipboard;
    // Captured by reference, so each assignment to the variable changes what the next paste
    // receives.
    frame->FClipboardText = [&] { return clipboard; };

    // Nothing to paste, or a code that is cut: a message, nothing stored.
    const struct
    {
        // The third row cuts the code just before its closing blockquote. It is recognised as an
        // embed but lacks its end, and so gets a different message from the first two.
        QString clipboard, message;
    } refused[] = {
        {QString(), u"You need to copy the code of your TikTok video before pasting it here"_s},
        {u"<p>hello</p>"_s,
         u"You need to copy the code of your TikTok video before pasting it here"_s},
        {kTikTokCode.left(kTikTokCode.indexOf(u"</blockquote>"_s)),
         u"TikTok video code incomplete or invalid"_s},
    };
    for (const auto &c : refused) {
        clipboard = c.clipboard;
        // Must come before the click, as the message box holds up the click until it has been
        // answered.
        const auto text = answerMessage();
        frame->PngSpeedButton25->click();
        EXPECT_EQ(*text, c.message);
        // The tag must be absent, not just empty. Going through a const reference selects the
        // const lookup, so that asking does not itself alter the paragraph.
        EXPECT_FALSE(std::as_const(*brick).FindTag(u"tiktok.code"_s));
    }
    EXPECT_FALSE(ownSite->Modified());

    // The genuine code is altered in three places: a handler on the section, a script address in
    // place of the tag link, and a script element with a further handler inside the section.
    clipboard =
        QString(kTikTokCode)
            .replace(u"<section>"_s, u"<section onmouseover=\"steal()\">"_s)
            .replace(u"https://www.tiktok.com/tag/pets?refer=embed"_s, u"javascript:steal()"_s)
            .replace(u"</section>"_s,
                     u"<script>steal()</script><span onclick=\"x()\">!</span></section>"_s);
    frame->PngSpeedButton25->click();
    const QString stored = brick->ReadString(u"tiktok.code"_s);
    // The style, the handlers, the script and the script address are gone, while the elements that
    // carried them remain, such as the link without its href. Blanks between tags are dropped and
    // the bare ampersand is encoded.
    EXPECT_EQ(
        stored,
        u"<blockquote class=\"tiktok-embed\" cite=\"https://www.tiktok.com/@ann.b/video/7012\" "
        "data-video-id=\"7012\"><section><a target=\"_blank\" title=\"@ann.b\" "
        "href=\"https://www.tiktok.com/@ann.b?refer=embed\">@ann.b</a><p>Cats &amp; dogs "
        "<a title=\"pets\" target=\"_blank\">#pets</a></p><span>!</span></section>"
        "</blockquote>"_s);
    // The box shows the part of the cited address after the host, not the whole code.
    EXPECT_EQ(frame->edtTikTokCode->text(), u"@ann.b/video/7012"_s);
    EXPECT_TRUE(ownSite->Modified());

    // The code as the service gives it keeps all that its embed reads.
    clipboard = kTikTokCode;
    frame->PngSpeedButton25Click();
    EXPECT_TRUE(brick->ReadString(u"tiktok.code"_s)
                    .startsWith(u"<blockquote class=\"tiktok-embed\" cite=\"https://www.tiktok.com/"
                                "@ann.b/video/7012\" data-video-id=\"7012\"><section>"_s));
    // The loader script behind the blockquote is cut off as well, so it is not part of what the
    // paragraph stores.
    EXPECT_FALSE(brick->ReadString(u"tiktok.code"_s).contains(u"script"_s));

    // Nothing while the editor loads.
    clipboard = u"<blockquote class=\"tiktok-embed\"><p>other</p></blockquote>"_s;
    // The clipboard holds a complete embed at this point, so it is the flag alone that keeps it
    // from being stored.
    frame->FUpdating = true;
    frame->PngSpeedButton25Click();
    frame->FUpdating = false;
    EXPECT_TRUE(brick->ReadString(u"tiktok.code"_s).contains(u"7012"_s));
}

// Three things are checked in turn: which address each help control opens, which schemes may be
// opened at all, and what the two format messages say.
TEST_F(FrameBrickMediaTest, HelpLinksOpenWebAddressesAndMessagesExplainTheFormats)
{
    bindObject(u"gmap"_s);
    QStringList opened;
    // Collects the addresses in place of opening a browser, in the order of the clicks.
    frame->FOpenUrl = [&](const QString &address) { opened << address; };
    frame->imgGMapHelp->click();
    frame->Image1->click();
    // The two calls of this handler add one address between them, so the four actions give three
    // entries in the list below.
    frame->htmlLottieInfoAnchorClick(u"nop"_s);
    frame->htmlLottieInfoAnchorClick(u"https://lottiefiles.com/featured"_s);
    // Finds the number of a link by its key, so the expectations do not depend on the numbering.
    // It gives 0 when none of the first 100 links has that key.
    const auto number = [](const QString &key) {
        for (int n = 1; n <= 100; ++n)
            if (WebLinkKey(n) == key)
                return n;
        return 0;
    };
    EXPECT_EQ(opened, (QStringList{GetWebLinkURL(number(u"GoogleMapsHelp"_s)),
                                   GetWebLinkURL(number(u"VideoObjHelp"_s)),
                                   GetWebLinkURL(number(u"LottieHelp"_s))}));
    for (const QString &address : opened)
        EXPECT_TRUE(address.startsWith(u"https://"_s)) << address.toStdString();
    // Only web addresses leave the program.
    opened.clear();
    // The file and script addresses must be ignored. The scheme is compared without regard to
    // case, and the accepted address is passed on exactly as given.
    frame->OpenHelpAddress(u"file:///etc/passwd"_s);
    frame->OpenHelpAddress(u"javascript:alert(1)"_s);
    frame->OpenHelpAddress(u"HTTP://example.com/"_s);
    EXPECT_EQ(opened, QStringList{u"HTTP://example.com/"_s});

    struct TSeen
    {
        QString text, help;
    };
    // Works like answerMessage(), but for the program's own message dialog, from which the help
    // address is kept too. It also has to be called before the dialog opens.
    const auto answerSME = [] {
        auto seen = std::make_shared<TSeen>();
        QueueModalAnswer([seen](QDialog &dialog) {
            auto &box = dynamic_cast<TQxDialogSME &>(dialog);
            seen->text = box.htmlLabel->Text();
            // The address counts only if its button is offered, so a hidden button yields an empty
            // text and fails the https check. isHidden() reports the button's own state and does
            // not depend on whether its window is on screen.
            seen->help = box.btnHelp->isHidden() ? QString() : box.FhelpUrl;
            box.btnOK->click();
        });
        return seen;
    };
    auto seen = answerSME();
    frame->htmVideoH5InfoAnchorClick();
    EXPECT_TRUE(seen->text.startsWith(u"Publish your video in 3 format"_s));
    EXPECT_TRUE(seen->text.contains(u"<b>Only the WebM format can be previewed in Zanvo</b>"_s));
    EXPECT_TRUE(seen->help.startsWith(u"https://"_s));
    seen = answerSME();
    frame->htmAudioH5InfoAnchorClick();
    EXPECT_TRUE(seen->text.contains(u"<b>Only the OGG format can be previewed in Zanvo</b>"_s));
    // A remaining answer would mean that one of the two dialogs had not opened.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(FrameBrickMediaTest, FormWidthButtonPopsTheWidthMenu)
{
    bindObject(u"form"_s);
    QMenu *popped = nullptr;
    // Records the menu without showing it, since an open popup would wait for input. The position
    // is of no interest here.
    frame->FPopupMenu = [&](QMenu *menu, const QPoint &) { popped = menu; };
    frame->sbtParaFormWidth->click();
    EXPECT_EQ(popped, frame->popParaFormWidth);
}

TEST_F(FrameBrickMediaTest, NothingIsWrittenWhileLoadingOrUnbound)
{
    TXMLTag *brick = bindObject(u"chart"_s);
    // The flag is set by hand to imitate the editor filling its boxes, when each change of a box
    // still runs its handler.
    frame->FUpdating = true;
    frame->cbxChartWidth->setEditText(u"640"_s);
    frame->cbxVimeoH->setEditText(u"16:9"_s);
    frame->edtMapLatitude->setText(u"12"_s);
    frame->FUpdating = false;
    // The two fields must not have come into being at all. The latitude typed above is covered by
    // the check of the modified mark.
    EXPECT_FALSE(std::as_const(*brick).FindTag(u"chart.width"_s));
    EXPECT_FALSE(std::as_const(*brick).FindTag(u"vimeo.height"_s));
    EXPECT_FALSE(ownSite->Modified());

    // Releases the paragraph. Handlers can still be called afterwards, so each has to cope with
    // having no paragraph, topic or item.
    frame->MapToBrickVal(nullptr, nullptr, nullptr, QString());
    frame->cbxChartTypeChange(frame->cbxChartWidth);
    frame->edtLottieJsonURLChange();
    EXPECT_FALSE(ownSite->Modified());
}

// The topics step on the home page with a chart, a Vimeo and an animation paragraph added to its
// first item: each option stored, and the page brought up to date as the option needs. The
// object in the page is marked: a refresh replaces it, a reload starts a new page.
class FrameBrickMediaPageTest : public TopicsStepTest
{
protected:
    // Neither means that the marked object is still in the page, Refreshed that the object was
    // replaced, and Reloaded that the page started loading anew.
    enum TUpdate { Neither, Refreshed, Reloaded };

    void open()
    {
        TQxTopic *home = topic(u"home"_s);
        // An ASSERT leaves just this method, so the caller has to wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(home);
        TXMLTag *first = home->Item_GetEnabledItems().value(0);
        ASSERT_TRUE(first);
        for (const QString &element : {u"chart"_s, u"vimeo"_s, u"lottie"_s, u"tiktok"_s}) {
            // The present number of paragraphs is the position after the last one, so the four are
            // appended in the order of the list.
            TXMLTag *brick = home->BrickVal_Add(first, home->Item_GetBrickVals(first).size());
            home->BrickVal_SetFieldUsed(brick, element, true, false);
            paras[element] = brick;
        }
        // The short-video paragraph gets a code before the page is first built, so the paste later
        // replaces an existing video.
        paras[u"tiktok"_s]->WriteString(
            u"tiktok.code"_s,
            u"<blockquote class=\"tiktok-embed\" cite=\"https://www.tiktok.com/@a/video/1\">"
            "<section>old</section></blockquote>"_s);
        // The spy has to exist before the step is entered, or a page completed early would be
        // missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        // Created after the first page is complete, so that its loading is not counted as a reload
        // caused by an option.
        loads = std::make_unique<QSignalSpy>(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    }
    void bind(const QString &element)
    {
        para = paras.value(element);
        frame->DoSelectBrick(para);
        // Lets work queued by the selection finish before the paragraph editor is fetched and
        // checked.
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        ASSERT_EQ(brick->FBrickVal, para);
    }
    // Builds a jQuery expression for the object of the bound paragraph, found by the paragraph's
    // handle. The JSON encoding supplies the quotes and escapes of the selector.
    QString objJs() const
    {
        return u"$("_s +
               EncodeJSONString(u".qx-para[data-pbv='"_s + site().ElementHandle(para) +
                                u"'] .pobj"_s) +
               u")"_s;
    }
    // attr() returns the same set, so the length is the number of objects marked. It must be
    // exactly 1: with no object marked, update() would later report a refresh that never took
    // place.
    void mark() { ASSERT_EQ(run(objJs() + u".attr('data-probe','1').length"_s).toInt(), 1); }
    // A reload is looked for first, because a newly loaded page lacks the mark too and would be
    // taken for a refresh. The spy is not emptied between calls, so after one reload every later
    // call reports Reloaded; a reloading case therefore has to come last.
    TUpdate update()
    {
        // A refresh waiting for the object timer has its turn first.
        if (brick->timerObjectUpdate->isActive())
            QTest::qWait(700);
        // The count catches a load that began during the wait above. Otherwise up to 1.5 seconds
        // are allowed for one to start, a time that each case without a reload uses up in full.
        if (loads->count() > 0 || loads->wait(1500))
            return Reloaded;
        // The mark lives in the page's element and not in the site's data, so an object generated
        // again comes without it.
        return run(objJs() + u".is('[data-probe]')"_s).toBool() ? Neither : Refreshed;
    }
    TQxSite &site() const { return *form->FCurrentSite; }

    // Keyed by the name of the object each paragraph holds, as used in bind().
    QHash<QString, TXMLTag *> paras;
    TXMLTag *para = nullptr;
    // Here this is the paragraph editor, while in the tests above the same name stands for the
    // paragraph. bind() sets it anew each time.
    TQxFrameBrick *brick = nullptr;
    std::unique_ptr<QSignalSpy> loads;
};

TEST_F(FrameBrickMediaPageTest, EachOptionIsStoredAndReachesThePageAsItNeeds)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // The rows build on each other: the last one expects the address stored by the row before it,
    // since the refused ftp address must change neither the field nor the page. The loop option of
    // Vimeo is stored without touching the preview.
    const struct
    {
        QString object;
        std::function<void(TQxFrameBrick &)> act;
        QString path, stored;
        TUpdate update;
    } cases[] = {
        {u"chart"_s, [](TQxFrameBrick &b) { b.cbxChartWidth->setEditText(u"500 PX"_s); },
         u"chart.width"_s, u"500"_s, Refreshed},
        {u"chart"_s, [](TQxFrameBrick &b) { b.chkChartDot->click(); }, u"chart.show_dot"_s, u"0"_s,
         Refreshed},
        {u"vimeo"_s, [](TQxFrameBrick &b) { b.cbxVimeoH->setEditText(u"9:16"_s); },
         u"vimeo.height"_s, u"177.77%"_s, Refreshed},
        {u"vimeo"_s, [](TQxFrameBrick &b) { b.chkVimeoLoop->click(); }, u"vimeo.loop"_s, u"1"_s,
         Neither},
        {u"lottie"_s,
         [](TQxFrameBrick &b) { b.edtLottieJsonURL->setText(u"https://cdn.example.com/x.json"_s); },
         u"lottie.url"_s, u"https://cdn.example.com/x.json"_s, Refreshed},
        {u"lottie"_s, [](TQxFrameBrick &b) { b.edtLottieJsonURL->setText(u"ftp://x.json"_s); },
         u"lottie.url"_s, u"https://cdn.example.com/x.json"_s, Neither},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + c.stored.toStdString());
        ASSERT_NO_FATAL_FAILURE(bind(c.object));
        // The mark is set anew for each row, as a refresh in the row before has removed it.
        ASSERT_NO_FATAL_FAILURE(mark());
        c.act(*brick);
        // The field is written during the action itself; the page follows later, which is why
        // update() has to wait.
        EXPECT_EQ(para->ReadString(c.path), c.stored);
        EXPECT_EQ(update(), c.update);
    }

    // A pasted short-video code changes the page's scripts: the page is loaded again.
    ASSERT_NO_FATAL_FAILURE(bind(u"tiktok"_s));
    // The section carries a handler, so the stored code also shows that a paste in the full topics
    // step passes through the filter.
    brick->FClipboardText = [] {
        return u"<blockquote class=\"tiktok-embed\" cite=\"https://www.tiktok.com/@b/video/2\">"
               "<section onclick=\"x()\">new</section></blockquote>"_s;
    };
    brick->PngSpeedButton25->click();
    EXPECT_EQ(para->ReadString(u"tiktok.code"_s),
              u"<blockquote class=\"tiktok-embed\" cite=\"https://www.tiktok.com/@b/video/2\">"
              "<section>new</section></blockquote>"_s);
    // This check stands at the end, since the load counted here would make any further update()
    // report a reload.
    EXPECT_EQ(update(), Reloaded);
}

} // namespace fqxFrameBrickMedia_test
