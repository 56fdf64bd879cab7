/*
 * Checks a paragraph editor frame from its construction to its edits, and the function that fills
 * the paragraph handle and the value into a script template. The frame under test is a subclass
 * that records the chosen object kind instead of building the object, so a test can read back what
 * a click or a list choice set off. The fixture makes the frame, SetUp collects the paragraphs of
 * one item, and bind() attaches the frame to one of them; before that, the controls are expected
 * to be off and edits to be refused. FUpdating is the second gate: while it is set, changes made
 * by code must not count as a user's. Tests about language or data folder drop the frame and make
 * a new one, because captions and lists are settled at construction.
 */
#include "editor/paragraph/fqxFrameBrick.h"

#include "app/sNKColorBox.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/HostileValues.h"
#include "support/TextTranslator.h"
#include "support/TopicsStepFixture.h"
#include "support/ZanvoTest.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace fqxFrameBrick_test {

// The place of a token decides how it is filled: between quotes the value is escaped as script
// text, without quotes it goes in as it is.
TEST(FrameBrickScript, TheParagraphAndTheValueLandAsTheirPlaceWants)
{
    const struct
    {
        // The last row fails if the tokens are replaced one after the other over the whole text:
        // the {PARA} brought in by the value would then be filled as well.
        const char *script, *handle, *value, *expected;
    } cases[] = {
        {R"js($("{PARA} .pobj").replaceWith("{VALUE}"))js", "12", "<b>\"x\"</b>",
         R"js($(".qx-para[data-pbv='12'] .pobj").replaceWith("\u003Cb>\"x\"\u003C/b>"))js"},
        // A bare value is for numbers and the script's own literals.
        {"$(\"{PARA}\").css(\"width\",{VALUE}+\"px\")", "7", "40",
         "$(\".qx-para[data-pbv='7']\").css(\"width\",40+\"px\")"},
        // What is no handle selects nothing.
        {"$(\"{PARA}\").remove()", "1'],body,x['", "", "$(\".qx-para[data-pbv='']\").remove()"},
        {"$(\"{PARA}\").text(\"{VALUE}\")", "3", "a\\\"b\n</script>",
         "$(\".qx-para[data-pbv='3']\").text(\"a\\\\\\\"b\\n\\u003C/script>\")"},
        // A value that holds the tokens themselves stays text.
        {"$(\"{PARA}\").text(\"{VALUE}\")", "3", "{PARA}\"{VALUE}\"",
         "$(\".qx-para[data-pbv='3']\").text(\"{PARA}\\\"{VALUE}\\\"\")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(FrameBrickScript(QString::fromUtf8(c.script), QString::fromUtf8(c.handle),
                                   QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.expected));
    }
}

// The editor with the object factory replaced by a recorder.
class RecordingFrame : public TQxFrameBrick
{
public:
    // Does not call the base method, so the paragraph's content stays as it was and a test can
    // choose kinds without marking the site as modified.
    void ApplyParagObject(TXMLTag *ABrickVal) override
    {
        // Reads the list at the moment of the call, which shows that the list was already on the
        // new kind when the object was asked for.
        applied.append(cbxParaObj->currentIndex());
        appliedTo = ABrickVal;
    }
    // One entry for each call, so a choice handled twice shows as two entries. Clearing it leaves
    // appliedTo on the last paragraph.
    QList<int> applied;
    TXMLTag *appliedTo = nullptr;
};

// The controls a user acts on, below the frame.
QList<QWidget *> Controls(QWidget *frame)
{
    // findChildren goes down through all levels, so the line edits inside spin boxes are collected
    // too, and the result follows the order of the widget tree.
    QList<QWidget *> controls;
    for (QWidget *child : frame->findChildren<QWidget *>()) {
        // Scroll bars are left out because they must keep working while everything else is off.
        if (qobject_cast<QScrollBar *>(child))
            continue;
        if (qobject_cast<QAbstractButton *>(child) || qobject_cast<QComboBox *>(child) ||
            qobject_cast<QLineEdit *>(child) || qobject_cast<QAbstractSpinBox *>(child) ||
            qobject_cast<QSlider *>(child) || qobject_cast<QPlainTextEdit *>(child) ||
            qobject_cast<QListWidget *>(child) || qobject_cast<TNKLabel *>(child))
            controls.append(child);
    }
    return controls;
}

// The user-interface language and its texts for one test.
struct ScopedLanguage
{
    // An empty function is skipped and not wrapped, since calling an empty std::function throws.
    ScopedLanguage(const QString &code, std::function<QString(const QString &)> translate)
    {
        UseUILanguage(code);
        if (translate)
            SetUITranslator(TranslatorOf(std::move(translate)));
    }
    // Runs on every way out of the scope, also when an ASSERT returns early, so one test's
    // language does not reach the next.
    ~ScopedLanguage() { UseUILanguage(QString()); }
};

// Adds to the fixture the paragraphs of its item and short ways to bind the frame and to read
// lists and buttons.
class FrameBrickTest : public FrameBrickFixture<RecordingFrame>
{
protected:
    void SetUp() override
    {
        // An ASSERT that fails in the base SetUp only leaves that function. Without the check
        // after it, the lines below would go on with a topic or item that may not have been set.
        FrameBrickFixture::SetUp();
        if (HasFatalFailure())
            return;
        paragraphs = home->Item_GetBrickVals(item);
        // Tests bind by the fixed places 0 to 2, and at() does not allow an index outside the
        // list.
        ASSERT_EQ(paragraphs.size(), 3);
    }
    void bind(int paragraph = 0)
    {
        frame->MapToBrickVal(home, item, paragraphs.at(paragraph), u"1"_s);
    }
    // Gives the raw entry texts. Many lists hold "title=value" pairs, so a comparison covers the
    // shown title and the stored value together.
    QStringList entries(const QComboBox *combo)
    {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemText(i);
        return list;
    }
    // Null when no button has that number; the test of the gap at 20 relies on this.
    QToolButton *button(int number)
    {
        return frame->findChild<QToolButton *>(u"PngSpeedButton%1"_s.arg(number));
    }

    // Filled anew for each test; the index in this list is the one expected in FBrickValIndex.
    TXMLTags paragraphs;
};

// The frame is given only the topic, item and paragraph, and has to work out the paragraph's index
// itself.
TEST_F(FrameBrickTest, BindingFindsTheItemAndThePlaceOfTheParagraph)
{
    // The last paragraph is used because its index 2 can be told apart from the 0 that unbinding
    // leaves.
    bind(2);
    EXPECT_EQ(frame->FTopic, home);
    EXPECT_EQ(frame->FBrickVal, paragraphs.at(2));
    EXPECT_EQ(frame->FItem, item);
    EXPECT_EQ(frame->FBrickValIndex, 2);
    frame->MapToBrickVal(nullptr);
    EXPECT_EQ(frame->FItem, nullptr);
    EXPECT_EQ(frame->FBrickValIndex, 0);
    // A flag left set here would make the frame ignore every later edit.
    EXPECT_FALSE(frame->FUpdating);
}

// Goes through unbound, bound and bound to a topic alone, with the same set of controls each time.
TEST_F(FrameBrickTest, UnboundEveryControlIsDisabled)
{
    const QList<QWidget *> controls = Controls(frame.get());
    // Without a lower bound, a search that found nothing would let the comparisons with an empty
    // list pass.
    ASSERT_GT(controls.size(), 200);
    // Returns names and not a count, so a failure says which control was left on.
    auto enabled = [&controls] {
        QStringList names;
        for (QWidget *control : controls)
            if (control->isEnabled())
                names << control->objectName();
        return names;
    };
    EXPECT_EQ(enabled(), QStringList());
    // The frame itself has to stay enabled: disabling a parent widget disables its children as
    // well, and the scroll bar with them.
    EXPECT_TRUE(frame->isEnabled());
    bind();
    // Bound, only what the paragraph's values rule out stays off: no margin to drop at full
    // width, no ribbon colour without a ribbon, no customer text to label while none is asked,
    // no page file name to validate before one is typed.
    QStringList disabled;
    for (QWidget *control : controls)
        if (!control->isEnabled())
            disabled << control->objectName();
    // The comparison includes the order, which is that of the widget tree, so moving one of these
    // controls in the form can change the expected list.
    EXPECT_EQ(disabled,
              (QStringList{u"chkNoParagBSMargin"_s, u"nklImgRibbonColor"_s, u"edtProdTextLabel"_s,
                           u"edtProdTextDefaultValue"_s, u"btnTFValidate"_s}));
    // A topic without a paragraph counts as unbound for the controls.
    frame->MapToBrickVal(home, nullptr, nullptr, QString());
    EXPECT_EQ(enabled(), QStringList());
    // The panels can still be scrolled through.
    EXPECT_TRUE(frame->sbxFrameBrick->verticalScrollBar()->isEnabled());
}

// A button and the matching list entry must both end in exactly one call to ApplyParagObject.
TEST_F(FrameBrickTest, AddObjectButtonsChooseTheirKindAsTheListDoes)
{
    // Numbers 1 to 19 and 21 to 24; there is no 20.
    ASSERT_EQ(frame->FAddObjectButtons.size(), 23);
    EXPECT_EQ(button(20), nullptr);
    bind();
    for (int kind = 1; kind <= 23; ++kind) {
        // Button numbers skip 20 while kinds do not: kind 19 is button 19, kind 20 is button 21
        // and kind 23 is button 24. The Tag property holds the kind, not the number in the name.
        QToolButton *add = button(kind < 20 ? kind : kind + 1);
        ASSERT_TRUE(add) << kind;
        EXPECT_EQ(add->property("Tag").toInt(), kind);
        frame->applied.clear();
        add->click();
        EXPECT_EQ(frame->cbxParaObj->currentIndex(), kind);
        EXPECT_EQ(frame->applied, QList<int>{kind}) << kind;
        EXPECT_EQ(frame->appliedTo, paragraphs.at(0));
    }
    // Again on the kind already shown: the object is made all the same, once.
    frame->applied.clear();
    // Kind 23 is already current after the loop, so setting the list to it again sends no change
    // signal; the button has to ask for the object itself.
    button(24)->click();
    EXPECT_EQ(frame->applied, QList<int>{23});
    // Choosing the entry in the list takes the same road.
    frame->applied.clear();
    frame->cbxParaObj->setCurrentIndex(4);
    EXPECT_EQ(frame->applied, QList<int>{4});
    // Filling the list from code makes no object; nor does anything while unbound.
    frame->applied.clear();
    // Stands in for the frame filling its own controls, when a changed index is not a choice by
    // the user.
    frame->FUpdating = true;
    frame->cbxParaObj->setCurrentIndex(6);
    frame->FUpdating = false;
    frame->MapToBrickVal(nullptr);
    // The handler is called directly because click() does nothing on a disabled button, and the
    // check for a bound paragraph would not be reached.
    frame->sbtAddParaObject(button(2));
    frame->cbxParaObj->setCurrentIndex(9);
    EXPECT_TRUE(frame->applied.isEmpty());
}

// Drawing is judged by pixels: an image that still equals its start colour was not painted at all.
TEST_F(FrameBrickTest, ObjectListDrawsNothingUnboundAndNoIconForNone)
{
    const QColor paper(0xff, 0x00, 0xff);
    auto draw = [&](int index) {
        QImage image(160, 24, QImage::Format_ARGB32);
        image.fill(paper);
        QPainter painter(&image);
        frame->cbxParaObjDrawItem(&painter, index, image.rect(), false);
        // The painter must let go of the image before it is returned.
        painter.end();
        return image;
    };
    // How many pixels of the icon's room (2 to 17 from the left) differ from the entry's fill.
    auto iconPixels = [&](const QImage &image) {
        const QColor base = frame->cbxParaObj->palette().base().color();
        int count = 0;
        // The 20 columns take in the icon's room with a little margin. For an entry filled but
        // without an icon the count is 0; had nothing been painted, all 20 x 24 = 480 pixels would
        // still show the paper colour and be counted.
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < image.height(); ++y)
                count += image.pixelColor(x, y) != base;
        return count;
    };
    QImage blank(160, 24, QImage::Format_ARGB32);
    blank.fill(paper);
    EXPECT_EQ(draw(1), blank);
    EXPECT_EQ(draw(0), blank);
    bind();
    // Index -1 is a list without a choice; even when bound, nothing may be drawn for it.
    EXPECT_EQ(draw(-1), blank);
    EXPECT_EQ(iconPixels(draw(0)), 0);
    EXPECT_GT(iconPixels(draw(1)), 0);
    EXPECT_GT(iconPixels(draw(23)), 0);
    EXPECT_GT(iconPixels(draw(24)), 0);
    // One icon fewer than the 25 entries of the list, because entry 0 has none.
    EXPECT_EQ(frame->ilCpg.size(), 24);
    for (const QString &icon : frame->ilCpg)
        EXPECT_FALSE(DataModule1()->Icon(icon).isNull()) << icon.toStdString();
}

// The fold state shows in the title's mark and in the panel's height, and both must survive a
// title update and binding to another paragraph.
TEST_F(FrameBrickTest, PanelTitlesKeepOneMarkAndFoldTheirPanel)
{
    const QString closed = GetCollapseMarkChar(true);
    const QString open = GetCollapseMarkChar(false);
    QStringList order;
    for (QFrame *panel : std::as_const(frame->FPanels))
        order << panel->objectName();
    EXPECT_EQ(order.join(u' '),
              u"cpParaSettings cpParaPic cpParaForm cpParaMap cpParaTable cpParaH5Video cpParaPoll "
              "cpParaML cpParaAddObject cpParaYTVideo cpParaBlog cpParaPrice cpParaH5Audio "
              "cpParaTweets cpParaChart cpParaCountdown cpParaVimeoVideo cpParaPercentBar "
              "cpParaKeyFigure cpParaPostIt cpParaPlanPrice cpParaVCard cpParaTimeline "
              "cpParaPdfViewer cpParaRatings cpParaItemSEO cpParaLottie cpParaMultiLinks "
              "cpParaTiktok"_s);
    ASSERT_EQ(frame->FPanels.size(), 29);
    for (QFrame *panel : std::as_const(frame->FPanels))
        EXPECT_GT(panel->property("Tag").toInt(), 0) << panel->objectName().toStdString();
    EXPECT_EQ(frame->NKLabel1->text(), open + u" Paragraph Layout"_s);
    // The animation, list-of-links and TikTok titles have no mark.
    EXPECT_EQ(frame->NKLabel27->text(), u"Lottie animation"_s);

    bind();
    // The height is taken while unfolded and with the first paragraph bound. The later comparison
    // binds that paragraph again, since the height can depend on the paragraph's values.
    const int full = frame->cpParaSettings->sizeHint().height();
    frame->NKLabel1->Clicked();
    EXPECT_EQ(frame->NKLabel1->text(), closed + u" Paragraph Layout"_s);
    EXPECT_TRUE(frame->IsPanelCollapsed(frame->cpParaSettings));
    EXPECT_LT(frame->cpParaSettings->sizeHint().height(), full / 3);
    // Building the titles again must neither add a second mark nor turn the mark back to open.
    frame->UpdateParagTitleLabel();
    EXPECT_EQ(frame->NKLabel1->text(), closed + u" Paragraph Layout"_s);
    bind(1);
    EXPECT_EQ(frame->NKLabel1->text(), closed + u" Paragraph Layout"_s);
    frame->NKLabel1Click(frame->NKLabel1);
    EXPECT_EQ(frame->NKLabel1->text(), open + u" Paragraph Layout"_s);
    EXPECT_FALSE(frame->IsPanelCollapsed(frame->cpParaSettings));
    // Unfolded, the first paragraph's layout takes its full height again.
    bind();
    EXPECT_EQ(frame->cpParaSettings->sizeHint().height(), full);

    // A caption that somehow carries both marks comes out with one.
    frame->NKLabel2->setText(closed + u" "_s + open + u" Paragraph Picture"_s);
    frame->CollapseLabel(frame->NKLabel2, true);
    EXPECT_EQ(frame->NKLabel2->text(), closed + u" Paragraph Picture"_s);
}

// The message is queued and comes in through the event loop, so processEvents has to run before
// anything is compared.
TEST_F(FrameBrickTest, AppSettingsMessageChangesNothing)
{
    bind(1);
    frame->cbxParaObj->setCurrentIndex(3);
    const int modified = ModifiedTag(home);
    // Choosing entry 3 above went to the recorder, which writes nothing, so the site is still
    // unmodified and a later mark could only come from the message.
    ASSERT_FALSE(ownSite->Modified());
    const QString before = frame->NKLabel1->text();
    QMetaObject::invokeMethod(frame.get(), "WMAppSettingsChange", Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->FBrickVal, paragraphs.at(1));
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 3);
    EXPECT_EQ(frame->NKLabel1->text(), before);
    EXPECT_EQ(ModifiedTag(home), modified);
    EXPECT_FALSE(ownSite->Modified());
}

TEST_F(FrameBrickTest, EnglishCaptionsKeepTheirWholeWording)
{
    EXPECT_EQ(button(1)->text(), u"Add a Picture to your paragraph"_s);
    EXPECT_EQ(button(19)->text(), u"Add a Timeline to your paragraph"_s);
    EXPECT_EQ(frame->Label48->text(), u"Background"_s);
    EXPECT_EQ(frame->NKLabel35->text(), u"Consent of the users..."_s);
}

// Captions that carry extra words in English are cut for the other languages, and the background
// label is held to nine characters.
TEST_F(FrameBrickTest, OtherLanguagesShortenTheAddButtonsAndTheBackgroundLabel)
{
    // "Hintergrund" has eleven characters, so its first eight are kept and a full stop is added:
    // "Hintergr." is nine long. A text of exactly nine is left alone.
    const struct
    {
        const char *language, *background, *shown;
    } cases[] = {
        {"fr", "Arrière-plan", "Arrière-."},
        {"de", "Hintergrund", "Hintergr."},
        // Nine characters still fit.
        {"es", "123456789", "123456789"},
        {"it", "Sfondo", "Sfondo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The frame of the previous round has its captions already, so it is dropped and a new one
        // is made under the new language.
        frame.reset();
        {
            const QString background = QString::fromUtf8(c.background);
            // Lives only as long as the inner block. The captions are compared after the language
            // has been put back, which shows they were fixed when the frame was made.
            ScopedLanguage language(QString::fromUtf8(c.language),
                                    [background](const QString &text) {
                                        if (text == u"Background"_s)
                                            return background;
                                        if (text == u"Consent of the users"_s)
                                            return u"Consentement des utilisateurs"_s;
                                        // Text without a translation keeps its English wording,
                                        // which is why the add buttons are expected in English,
                                        // only shorter.
                                        return QString();
                                    });
            makeFrame();
        }
        EXPECT_EQ(frame->Label48->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(button(1)->text(), u"Add a Picture"_s);
        // The doubled "&" is how a button caption writes one plain "&"; a single one would mark a
        // shortcut key.
        EXPECT_EQ(button(17)->text(), u"Add a Plan && Price"_s);
        EXPECT_EQ(button(24)->text(), u"Add a TikTok video"_s);
        // Only French loses its words in the consent label.
        EXPECT_EQ(frame->NKLabel35->text(), QString::fromUtf8(c.language) == "fr"
                                                ? u"Consentement..."_s
                                                : u"Consentement des utilisateurs..."_s);
    }
}

// Looks at a frame fresh from construction and not yet bound, so what is checked here does not
// depend on a paragraph.
TEST_F(FrameBrickTest, ConstructionCompletesTheOptionLists)
{
    EXPECT_EQ(entries(frame->cbxPicHover).mid(0, 9),
              (QStringList{QString(), u"text overlay=textovr"_s, u"text overlay (o)=textovr-pop"_s,
                           u"text overlay (→)=textovr-left"_s, u"text overlay (↓)=textovr-top"_s,
                           u"text overlay (+)=textovr-spin"_s, u"color=no-color"_s,
                           u"opacity=no-opct"_s, u"zoom (inner)=evzh_inner"_s}));
    EXPECT_EQ(entries(frame->cbxMPMode),
              (QStringList{u"Thumbnails=mpv"_s, u"Slider=slider"_s, u"Slider (faster)=slider1000"_s,
                           u"Slider (medium)=slider2000"_s, u"Slider (slower)=slider5000"_s}));
    EXPECT_EQ(frame->spbPropagMPMode->toolTip(),
              u"Apply this presentation to all products in the catalog"_s);
    EXPECT_EQ(entries(frame->cbxParaStyle).mid(0, 3),
              (QStringList{u"Default="_s, u"Background / Parallax effect=qx-parallax"_s,
                           u"Alert=alert"_s}));
    EXPECT_EQ(entries(frame->cbxVCardStyle),
              (QStringList{u"Square=square"_s, u"Circle=circle"_s, u"Round corners=rounded"_s,
                           u"Thumbnail=letterbox"_s, u"Oval=oval"_s}));
    EXPECT_EQ(entries(frame->cbxDefaultStockNoRTS), (QStringList{u"0"_s, u"In stock"_s}));
    EXPECT_EQ(entries(frame->cbxItemStockStatus),
              (QStringList{u"7days"_s, u"7to15days"_s, u"15daysmore"_s, u"unknowndelay"_s,
                           u"outofstock"_s}));
    EXPECT_EQ(entries(frame->cbxPType), (QStringList{u"product"_s, u"service"_s, u"file"_s}));
    const QStringList display = entries(frame->cbxParaDisplay);
    ASSERT_EQ(display.size(), 17);
    EXPECT_EQ(display.mid(0, 4),
              (QStringList{u"Visible"_s, u"Hidden"_s, u"Not published"_s, u"fade-left"_s}));
    EXPECT_EQ(display.last(), u"slide-down"_s);
    EXPECT_EQ(entries(frame->cbxBkgParag), (QStringList{u"Color"_s, u"Picture"_s, u" Video"_s}));

    // "Plan && Price" of the form shows as "Plan & Price".
    ASSERT_EQ(frame->cbxParaObj->count(), 25);
    EXPECT_EQ(frame->cbxParaObj->itemText(17), u"Plan & Price"_s);
    EXPECT_EQ(frame->cbxParaObj->itemText(24), u"PDF Viewer"_s);
    EXPECT_TRUE(frame->NKLabel20->text().endsWith(u" Plan & Price"_s));
    EXPECT_TRUE(frame->NKLabel7->text().endsWith(u" Product Price & Stock"_s));

    EXPECT_EQ(frame->nklVimeoTitle->text(),
              GetCollapseMarkChar(false) + u" Paragraph Vimeo Video"_s);
    EXPECT_EQ(frame->chkParagAlertClose->text(), u"Close (button)"_s);
    EXPECT_EQ(frame->chkVCardHoverTxt->text(), u"Text on hover"_s);
    EXPECT_EQ(frame->chkISBlogExpanded->text(), u"Show all comments and the add form"_s);
    EXPECT_EQ(frame->edtMapLatitude->toolTip(), u"The number must be between -90 and 90."_s);
    EXPECT_EQ(frame->edtMapLongitude->toolTip(), u"The number must be between -180 and 180."_s);
    EXPECT_EQ(frame->sbtParagWatermark->toolTip(), u"Watermark your pictures"_s);

    // The height controls start hidden, the colour boxes without a colour.
    EXPECT_TRUE(frame->cbxParagMinHeight->isHidden());
    EXPECT_TRUE(frame->clrParagBkg2->isHidden());
    EXPECT_FALSE(frame->nklKeyFigureBkColor->isHidden());
    EXPECT_EQ(frame->clrParagBkg1->Selected(), TColor(65536));
    EXPECT_EQ(frame->spinBrickLayout->maximum(), 5);
    EXPECT_FALSE(frame->FUpdating);

    EXPECT_EQ(frame->timerObjectUpdate->interval(), 500);
    EXPECT_TRUE(frame->timerObjectUpdate->isSingleShot());
    // The timer must wait for a first change; running already, it would fire with nothing to
    // update.
    EXPECT_FALSE(frame->timerObjectUpdate->isActive());
    // The shop pages, with separators after the taxes and after the related products.
    QStringList entries;
    for (QAction *action : frame->popBIZsettings->actions())
        entries << (action->isSeparator() ? u"-"_s : action->objectName());
    EXPECT_EQ(entries,
              (QStringList{u"mnuBizCartConfig"_s, u"mnuBizCountries"_s, u"mnuBizTaxes"_s, u"-"_s,
                           u"mnuBizPayments"_s, u"mnuBizShipments"_s, u"mnuBizRebates"_s,
                           u"mnuBizRelProducts"_s, u"-"_s, u"mnuBizOrderForm"_s,
                           u"mnuBizOrderConfig"_s, u"mnuBizUpdateStock"_s}));
    QStringList shown;
    // Only visible actions are collected, so a width that is in the menu but hidden does not
    // count.
    for (QAction *action : frame->popParaFormWidth->actions())
        if (action->isVisible())
            shown << action->text();
    EXPECT_EQ(shown, (QStringList{u"XXLarge"_s, u"XLarge"_s, u"Large"_s, u"Normal"_s}));
}

// First compares the lists with the folder of the build, then with a small folder written here,
// where the right result is known entry by entry.
TEST_F(FrameBrickTest, ListsFromTheProgramDataFolder)
{
    // The build's own data: style sheets named by their kind, "Default" first.
    const QString css = ProgramServices().TemplatesDir() + u"scripts/css/"_s;
    const struct
    {
        QComboBox *combo;
        const char *pattern;
        bool withDefault;
    } lists[] = {{frame->cbxTimeLineLines, "tl-line*.css", true},
                 {frame->cbxTimeLinePanels, "tl-panel*.css", true},
                 {frame->cbxTimeLineInverted, "tl-inverted*.css", true},
                 {frame->cbxPlanPriceTemplate, "pbx-*.css", false}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.pattern);
        QStringList expected =
            QDir(css).entryList({QString::fromUtf8(list.pattern)}, QDir::Files, QDir::Name);
        // Two empty lists would also be equal, so the folder must hold at least one match.
        EXPECT_FALSE(expected.isEmpty());
        if (list.withDefault)
            expected.prepend(u"Default"_s);
        EXPECT_EQ(entries(list.combo), expected);
    }
    // value(0) gives an empty string for an empty list, so the check fails without stopping the
    // program.
    EXPECT_EQ(entries(frame->cbxPostItPinColor).value(0), u"#a9a9a9"_s);
    EXPECT_EQ(entries(frame->cbxPicBadge).mid(0, 2), (QStringList{QString(), QString()}));

    // A data folder of the test's own, with hostile pin colours.
    const QString data = filePath(u"data/"_s);
    ASSERT_TRUE(QDir().mkpath(data + u"templates/scripts/css"_s));
    ASSERT_TRUE(QDir().mkpath(data + u"templates/badges"_s));
    // Each colour sits between its numbered start and end marks. The second holds more than a
    // colour and is dropped while the third is still read, and the blanks around the third are
    // trimmed.
    QString sheet = u"/*c1start*/background-color:#ff0000;/*c1end*/\n"
                    "/*c2start*/background-color:red;}body{display:none;/*c2end*/\n"
                    "/*c3start*/background-color: #00ff00 ;/*c3end*/\n"_s;
    // The numbers 1 to 3 are used above. The rest follow without a gap, so a missing number cannot
    // be what drops an entry.
    int n = 4;
    for (const HostileValue &hostile : HostileValues()) {
        // The value is joined on after arg() has run, so a percent sign in it is not taken as a
        // place to fill.
        sheet +=
            u"/*c%1start*/background-color:"_s.arg(n) + hostile.value + u";/*c%1end*/\n"_s.arg(n);
        ++n;
    }
    // With plain blue after all the hostile values, the test shows that reading goes on past each
    // of them.
    sheet += u"/*c%1start*/background-color:blue;/*c%1end*/\n"_s.arg(n++);
    // A start without its end ends the list.
    sheet +=
        u"/*c%1start*/background-color:navy;\n/*c%2start*/background-color:teal;/*c%2end*/"_s.arg(n)
            .arg(n + 1);
    QFile file(data + u"templates/scripts/css/postit.css"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sheet.toUtf8());
    file.close();
    // Made out of order and with one other file type, to show that the list is sorted and takes
    // only the PNG files. They can stay empty, as only the names are listed.
    for (const char *name : {"b.png", "a.png", "c.svg"}) {
        QFile badge(data + u"templates/badges/"_s + QString::fromUtf8(name));
        ASSERT_TRUE(badge.open(QIODevice::WriteOnly));
    }
    // Must be set before makeFrame(), because the frame reads the folder while it is being built.
    main.dataDir = data;
    frame.reset();
    makeFrame();
    EXPECT_EQ(entries(frame->cbxPostItPinColor),
              (QStringList{u"#a9a9a9"_s, u"#ff0000"_s, u"#00ff00"_s, u"blue"_s}));
    EXPECT_EQ(entries(frame->cbxPicBadge),
              (QStringList{QString(), QString(), data + u"templates/badges/a.png"_s,
                           data + u"templates/badges/b.png"_s}));
    // Without matching sheets the timeline lists keep their fixed first entry, while the price
    // template list has none to keep.
    EXPECT_EQ(entries(frame->cbxTimeLineLines), QStringList{u"Default"_s});
    EXPECT_TRUE(entries(frame->cbxPlanPriceTemplate).isEmpty());
}

// EditValue takes the writing and the page update as functions; its result says whether the edit
// was carried out.
TEST_F(FrameBrickTest, EditingProtocolWritesMarksThenUpdatesThePage)
{
    QStringList steps;
    auto write = [&steps] { steps << u"write"_s; };
    // Notes whether the site was already marked when the update ran, which turns the order of the
    // two steps into something to compare.
    auto update = [&] { steps << (ownSite->Modified() ? u"update after mark"_s : u"update"_s); };
    ASSERT_FALSE(ownSite->Modified());
    const int before = ModifiedTag(home);
    // The tag -1 is what a marked topic gets, so starting from it would make the later check prove
    // nothing.
    ASSERT_NE(before, -1);

    // Unbound: nothing.
    EXPECT_FALSE(frame->EditValue(write, update));
    bind();
    // While the frame fills its controls: nothing.
    frame->FUpdating = true;
    EXPECT_FALSE(frame->EditValue(write, update));
    frame->FUpdating = false;
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(ModifiedTag(home), before);
    EXPECT_FALSE(ownSite->Modified());

    EXPECT_TRUE(frame->EditValue(write, update));
    EXPECT_EQ(steps, (QStringList{u"write"_s, u"update after mark"_s}));
    // A marked topic waits for its next save with the tag -1.
    EXPECT_EQ(ModifiedTag(home), -1);
    EXPECT_TRUE(ownSite->Modified());

    // A value of the topic needs no paragraph, but still a topic.
    steps.clear();
    frame->MapToBrickVal(home, nullptr, nullptr, QString());
    // The false drops the need for a paragraph, and a null update function means there is nothing
    // to refresh on the page.
    EXPECT_TRUE(frame->EditValue(write, nullptr, false));
    EXPECT_EQ(steps, QStringList{u"write"_s});
    frame->MapToBrickVal(nullptr, nullptr, nullptr, QString());
    EXPECT_FALSE(frame->EditValue(write, nullptr, false));
    EXPECT_EQ(steps, QStringList{u"write"_s});
}

// Putting the list back must look like filling it: the index changes, but no object is made.
TEST_F(FrameBrickTest, ObjectListGoesBackToTheKindLastLoaded)
{
    bind();
    // Set by hand, as if a paragraph with this kind had been loaded. The list is then moved to 2
    // so that there is something to go back from.
    frame->FCurrentAdditionalObject = 5;
    frame->cbxParaObj->setCurrentIndex(2);
    frame->applied.clear();
    frame->RestoreParagObjectCombo();
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 5);
    EXPECT_TRUE(frame->applied.isEmpty());
    EXPECT_FALSE(frame->FUpdating);
    EXPECT_FALSE(frame->cbxBrickLayout->isHidden());
    EXPECT_FALSE(frame->spinBrickLayout->isHidden());

    frame->FCurrentAdditionalObject = 0;
    frame->RestoreParagObjectCombo();
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 0);
    // Without an object there is no layout to choose, so both layout controls are hidden along
    // with kind 0.
    EXPECT_TRUE(frame->cbxBrickLayout->isHidden());
    EXPECT_TRUE(frame->spinBrickLayout->isHidden());

    // Not while the frame fills its controls.
    frame->FCurrentAdditionalObject = 7;
    frame->FUpdating = true;
    frame->RestoreParagObjectCombo();
    // The list stays on 0 and does not move to 7, because the call does nothing while the flag is
    // set.
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 0);
}

// Replaces a bold word and then a plain one, each by a text that brings no format of its own.
TEST_F(FrameBrickTest, PasteKeepsTheFormatOfTheSelection)
{
    QTextEdit edit;
    edit.setPlainText(u"Hello world"_s);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    // textCursor() returns a copy, so the selection counts for the editor only once it is set
    // back.
    edit.setTextCursor(cursor);

    TQxFrameBrick::PasteRePreservingFont(&edit, u"there"_s);
    EXPECT_EQ(edit.toPlainText(), u"Hello there"_s);
    QTextCursor check(edit.document());
    check.setPosition(8);
    // charFormat() describes the character before the cursor: position 8 looks at the "h" of
    // "there", well inside the replaced word.
    EXPECT_EQ(check.charFormat().fontWeight(), QFont::Bold);

    // The plain word before it stays plain, even touching the bold one.
    cursor = edit.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    TQxFrameBrick::PasteRePreservingFont(&edit, u"Bye"_s);
    EXPECT_EQ(edit.toPlainText(), u"Bye there"_s);
    check.setPosition(2);
    EXPECT_NE(check.charFormat().fontWeight(), QFont::Bold);
}

// Shows the frame at a real size, since widths are settled only once the layouts have run.
TEST_F(FrameBrickTest, PanelsFitTheSidePanelWithoutScrollingSideways)
{
    QWidget side;
    side.resize(360, 700);
    frame->setParent(&side);
    frame->setGeometry(0, 0, 360, 700);
    frame->show();
    side.show();
    QCoreApplication::processEvents();
    QWidget *content = frame->sbxFrameBrick->widget();
    // The viewport's width is what remains beside the vertical scroll bar, so it is the true room
    // for the panels.
    const int room = frame->sbxFrameBrick->viewport()->width();
    EXPECT_LE(content->minimumSizeHint().width(), room);
    EXPECT_LE(content->width(), room);
    // The frame belongs to the fixture, but a parent widget deletes its children. It must be taken
    // out before side is destroyed at the end of the test, or it would be deleted twice.
    frame->setParent(nullptr);
}

// Here frame is the topics step that holds the paragraph editor, not the editor itself.
class FrameBrickInTopicsStepTest : public TopicsStepTest
{};

// Looks at the editor where the program places it, inside the step's panel.
TEST_F(FrameBrickInTopicsStepTest, TheEditorBringsItsOwnScrollBox)
{
    TQxFrameBrick *brick = frame->FFrameBrick;
    ASSERT_TRUE(brick);
    QWidget *panel = frame->findChild<QWidget *>(u"pnlFrameBrick"_s);
    ASSERT_TRUE(panel);
    EXPECT_EQ(brick->parentWidget(), panel);
    const QList<QScrollArea *> areas = panel->findChildren<QScrollArea *>(u"sbxFrameBrick"_s);
    // A second area of this name would mean that the step had put a scroll box of its own around
    // the editor's.
    ASSERT_EQ(areas.size(), 1);
    EXPECT_EQ(areas.first(), brick->sbxFrameBrick);
    // Bound to nothing from the start.
    EXPECT_FALSE(brick->cbxParaObj->isEnabled());
}

} // namespace fqxFrameBrick_test
