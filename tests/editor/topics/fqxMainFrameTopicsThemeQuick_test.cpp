/*
 * Drives the quick theme controls of the topics frame and checks what a change leaves behind: a
 * tag in the site document, a value of the theme or site, a program setting, or an element style.
 * The fixture swaps the frame's style setter for a recorder, so styles end in a list. Tests that
 * care about the design page call open() first and then pass their change to reloads(), which
 * reports whether the browser loaded again. Other tests call a handler or a static helper directly
 * and compare the result with a table of cases.
 */
#include "editor/theme/fqxThemeBackgroundEditors.h"
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <functional>
#include <memory>

namespace fqxMainFrameTopicsThemeQuick_test {

using namespace Qt::StringLiterals;

class ThemeQuickTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // Styles are kept as "property:value" in the order they come, so clearing a property shows
        // up as a bare "opacity:" and not as silence.
        frame->FSetSelectedElementStyle = [this](const QString &property, const QString &value) {
            styles << property + u':' + value;
        };
    }
    // Shows the current topic's design page and waits for its end.
    void open()
    {
        // The spy stands before go(0), so a page end signalled during the call is counted too.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        ASSERT_TRUE(settled());
    }
    // The page reports its end before the browser does; a reload asked for in between would be
    // taken as part of the load under way.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !frame->PreviewPage()->isLoading(); }, 10000);
    }
    // Runs the change and tells whether the design page was loaded again (and waits for it).
    bool reloads(const std::function<void()> &change)
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        // Both spies are set before the change runs: one tells that a load began, the other that
        // the design page was completed.
        QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
        change();
        // A load begun inside change() is already in the spy, and wait() would then wait for a
        // further one, so the list is looked at first. A change that loads nothing costs the full
        // 1.5 seconds.
        if (!loads.isEmpty() || loads.wait(1500)) {
            EXPECT_TRUE(completed(done));
            EXPECT_TRUE(settled());
            return true;
        }
        return false;
    }
    TXMLTag *document() { return site().FXMLData.get(); }
    QString stored(const QString &path)
    {
        // A missing tag reads as "<absent>", which keeps it apart from a tag that is there with an
        // empty text.
        const TXMLTag *tag = document()->FindTag(path);
        return tag ? tag->AsString() : u"<absent>"_s;
    }

    QStringList styles;
};

TEST_F(ThemeQuickTest, ControlsStoreTheirValueAndTheDesignPageFollows)
{
    // The program setting is shared with the later tests: it is removed again.
    struct TForget
    {
        // A destructor also runs when a failed ASSERT returns from the test early.
        ~TForget() { ProgramServices().Settings().DeleteKey(u"General"_s, u"NoEffectsInDesign"_s); }
    } forget;
    open();
    // The cases share one frame and one site and run in table order, so a case starts from what
    // the ones before it stored. Moving or removing one can change the result of the next.
    struct Case
    {
        const char *what;
        std::function<void()> change;
        std::function<QString()> value;
        QString expected;
        bool reload;
    };
    // Index 0 stores "small" and 1 stores "medium", while 2 leaves no tag at all. "Large" follows
    // "medium" in the table so that there is a stored value to remove.
    const auto thumbs = [this] { return stored(u"site.themedata.gallery.thumbnails.size"_s); };
    const auto height = [this] { return stored(u"site.themedata.gallery.picture.maxheight"_s); };
    // The search button is stored, and the panel of its options follows it.
    const auto searchButton = [this] {
        return u"%1 %2"_s.arg(int(site().UseSEButton())).arg(int(frame->chkUseSEBox->isEnabled()));
    };
    // The two search button cases click the same box in turn, on and then off, so they need it to
    // start off.
    ASSERT_FALSE(site().UseSEButton());
    // The lambdas refer to this theme object; if a case put another one in FNewTheme, they would
    // still read the old one.
    TQxTheme &theme = *site().FNewTheme;
    const QList<Case> cases = {
        {"thumbnails medium", [this] { frame->cbxGalleryIdxSize->setCurrentIndex(1); }, thumbs,
         u"medium"_s, true},
        {"thumbnails large", [this] { frame->cbxGalleryIdxSize->setCurrentIndex(2); }, thumbs,
         u"<absent>"_s, true},
        {"thumbnails small", [this] { frame->cbxGalleryIdxSize->setCurrentIndex(0); }, thumbs,
         u"small"_s, true},
        {"height 500px", [this] { frame->cbxMaxPhotoH->setCurrentText(u"500px"_s); }, height,
         u"500"_s, true},
        {"no height", [this] { frame->cbxMaxPhotoH->setCurrentIndex(0); }, height, u"<absent>"_s,
         true},
        {"date size", [this] { frame->cbxHDateSize->setCurrentText(u"56"_s); },
         [&theme] { return QString::number(theme.GetHDateSize()); }, u"56"_s, true},
        {"date type", [this] { frame->cbxHDateType->setCurrentIndex(3); },
         [&theme] { return QString::number(theme.GetHDateType()); }, u"3"_s, true},
        {"login icon",
         [this] {
             // The icon name is the part between the underscore and ".png", so this entry stores
             // "fa-key".
             frame->cbxLoginIcon->addItem(u"login_fa-key.png"_s);
             frame->cbxLoginIcon->setCurrentIndex(frame->cbxLoginIcon->count() - 1);
         },
         [this] { return site().AccountsIcon(); }, u"fa-key"_s, true},
        {"login file that names no icon",
         [this] {
             // Without an underscore there is no icon name: the site keeps the "fa-key" of the
             // case before, and the page is not loaded again.
             frame->cbxLoginIcon->addItem(u"lock.png"_s);
             frame->cbxLoginIcon->setCurrentIndex(frame->cbxLoginIcon->count() - 1);
         },
         [this] { return site().AccountsIcon(); }, u"fa-key"_s, false},
        {"search button on", [this] { frame->chkUseSearchBtn->click(); }, searchButton, u"1 1"_s,
         true},
        {"search button off", [this] { frame->chkUseSearchBtn->click(); }, searchButton, u"0 0"_s,
         true},
        {"background of pages only",
         [this] {
             // With Tag 1 the click sets the flag for pages and leaves the one for topic content
             // at 0, hence "1 0".
             frame->chkBkImgHomepageOnly->setProperty("Tag", 1);
             // setChecked() emits no clicked signal, so this settles the start state and the click
             // after it turns the box on.
             frame->chkBkImgHomepageOnly->setChecked(false);
             frame->chkBkImgHomepageOnly->click();
         },
         [this] {
             return u"%1 %2"_s.arg(int(site().BkgImgHomepageOnly_Page()))
                 .arg(int(site().BkgImgHomepageOnly_TopicContent()));
         },
         u"1 0"_s, true},
        {"zoom frame", [this] { frame->chkImgNoZoomBorder->click(); },
         [this] { return stored(u"site.themedata.picture.zoomframe"_s); },
         frame->chkImgNoZoomBorder->isChecked() ? u"<absent>"_s : u"1"_s, false},
        {"no header effect in design",
         [this] {
             frame->chkNoHeaderEffectInDesign->setChecked(false);
             frame->chkNoHeaderEffectInDesign->click();
         },
         [] {
             return QString::number(ProgramServices().Settings().ReadBool(
                 u"General"_s, u"NoEffectsInDesign"_s, false));
         },
         u"1"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // reloads() is what runs the change, so the value must be read after it.
        EXPECT_EQ(reloads(c.change), c.reload);
        EXPECT_EQ(c.value(), c.expected);
    }
    EXPECT_TRUE(site().Modified());
}

TEST_F(ThemeQuickTest, OnlyTheListedHandlersWriteWhileControlsAreFilled)
{
    // FUpdating marks that controls are being filled by code. The first three handlers must then
    // leave document, theme and styles alone, although their widgets do change.
    frame->FUpdating = true;
    frame->cbxGalleryIdxSize->setCurrentIndex(1);
    frame->chkHDateFlat->click();
    frame->cbxOpacity->setCurrentText(u"0.5"_s);
    EXPECT_EQ(stored(u"site.themedata.gallery.thumbnails.size"_s), u"<absent>"_s);
    EXPECT_FALSE(site().FNewTheme->GetHDateFlat());
    EXPECT_TRUE(styles.isEmpty());
    // The theme editor fills these from the site, and their write is harmless.
    frame->cbxMaxPhotoH->setCurrentText(u"700px"_s);
    // The unit is cut off: "700px" in the box is stored as "700".
    EXPECT_EQ(stored(u"site.themedata.gallery.picture.maxheight"_s), u"700"_s);
    frame->FUpdating = false;
}

TEST_F(ThemeQuickTest, ZoomFrameAlreadyStoredWritesNothing)
{
    site().SetPictureZoomFrame(true);
    // Cleared after the set-up's own write, so that Modified() tells about the handler alone.
    site().SetModified(false);
    frame->chkImgNoZoomBorder->setChecked(true);
    // Called by hand because setChecked() does not emit clicked.
    frame->chkImgNoZoomBorderClick();
    EXPECT_FALSE(site().Modified());
    EXPECT_EQ(stored(u"site.themedata.picture.zoomframe"_s), u"1"_s);

    // Clearing it removes the value, also while the controls are being filled.
    frame->FUpdating = true;
    frame->chkImgNoZoomBorder->setChecked(false);
    frame->chkImgNoZoomBorderClick();
    frame->FUpdating = false;
    EXPECT_TRUE(site().Modified());
    EXPECT_EQ(stored(u"site.themedata.picture.zoomframe"_s), u"<absent>"_s);
}

TEST_F(ThemeQuickTest, FatFooterSectionsKeepEveryWidthAndAreReplacedInPlace)
{
    open();
    // A section text that would end the script's string if it were pasted in as it is.
    TXMLTag *sections = document()->FindTag(u"site.themedata.footer_fat.sections"_s, true);
    // Besides the quote, "</script>" would close the script element and the last backslash would
    // escape a closing quote. The assignment in the middle leaves a trace in the window that is
    // looked for at the end.
    const QString hostile = u"x\");window.zanvoHostile=1;(\"</script>\\"_s;
    site().WriteLocString(sections->FindTag(u"section1"_s, true), u"text"_s, hostile);
    for (int n = 0; n < 6; ++n) {
        // With signals blocked, the values 1 to 6 stay in the track bars. That they are in the
        // document later is therefore the work of the section count's handler.
        const QSignalBlocker quiet(frame->tbFFSecW[n]);
        frame->tbFFSecW[n]->setValue(n + 1);
    }
    site().SetModified(false);

    EXPECT_FALSE(reloads([this] { frame->cbxFFNSec->setCurrentIndex(2); }));
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n + 1);
        // Index 2 means two sections: bars 1 and 2 are enabled and 3 to 6 are not, yet section 5
        // still has its width 5 stored. Raising the count again thus finds the old widths.
        EXPECT_EQ(frame->lblFFSecW[n]->isEnabled(), n < 2);
        EXPECT_EQ(frame->tbFFSecW[n]->isEnabled(), n < 2);
        EXPECT_EQ(stored(u"site.themedata.footer_fat.sections.section%1.width"_s.arg(n + 1)),
                  QString::number(n + 1));
    }
    EXPECT_EQ(stored(u"site.themedata.footer_fat.sections.count"_s), u"2"_s);
    EXPECT_TRUE(site().Modified());

    // The page shows the two sections, the hostile text as text, and no script of it ran.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            // The sections are replaced without a page load, so there is no load signal to wait
            // for and the page is asked repeatedly, for up to 5 seconds.
            return run(u"document.querySelectorAll('#footerfat .qx-para').length"_s).toInt() == 2;
        },
        5000));
    EXPECT_TRUE(run(u"document.getElementById('footerfat_s1').textContent"_s)
                    .toString()
                    .startsWith(u"x\");window.zanvoHostile=1;(\""_s));
    EXPECT_EQ(run(u"typeof window.zanvoHostile"_s).toString(), u"undefined"_s);

    // A track bar stores the widths again and keeps the page.
    EXPECT_FALSE(reloads([this] { frame->tbFFSecW[5]->setValue(12); }));
    EXPECT_EQ(stored(u"site.themedata.footer_fat.sections.section6.width"_s), u"12"_s);
}

TEST_F(ThemeQuickTest, AnimationNeedsAnEffectADurationAndATiming)
{
    struct Case
    {
        // The value is built as effect, duration, timing, delay, fill. An "s" is added to the
        // typed times, so "500m" becomes "500ms" and "1.5" becomes "1.5s"; an empty delay gives
        // "0s", and fill index 0 adds nothing. Effect 0, timing 0 or an empty duration gives an
        // empty value, but a duration of "0" counts as given.
        int effect;
        const char *duration;
        int timing;
        const char *delay;
        int fill;
        QString expected;
    };
    const QList<Case> cases = {
        {1, "2", 0, "", 0, {}},
        {0, "2", 1, "", 0, {}},
        {1, "", 1, "1", 0, {}},
        {1, "2", 1, "", 0, u"fadeIn 2s linear 0s"_s},
        {2, "500m", 2, "1.5", 4, u"blink 500ms ease 1.5s both"_s},
        {1, "0", 3, "0", 2, u"fadeIn 0s ease-in 0s forwards"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.duration);
        // Keeps the handlers quiet while the five controls are set one by one; otherwise half-made
        // animations would be recorded.
        frame->FUpdating = true;
        frame->cbxAnimEffect->setCurrentIndex(c.effect);
        frame->edtAnimDur->setText(QString::fromUtf8(c.duration));
        frame->cbxAnimFunc->setCurrentIndex(c.timing);
        frame->edtAnimDelay->setText(QString::fromUtf8(c.delay));
        frame->cbxAnimFillMode->setCurrentIndex(c.fill);
        frame->FUpdating = false;
        styles.clear();
        frame->cbxAnimEffectChange();
        // The whole list is compared: one call records exactly one style, and an incomplete choice
        // sends an empty value instead of sending nothing.
        EXPECT_EQ(styles, QStringList{u"animation:"_s + c.expected});
    }
}

TEST_F(ThemeQuickTest, OpacityBoxTakesOnlyANumberWithAPoint)
{
    // The locale of the run comes back whatever the cases find.
    const std::unique_ptr<QLocale, void (*)(QLocale *)> restore(new QLocale, [](QLocale *before) {
        // The QLocale made above holds the default of that moment; this deleter puts it back when
        // the pointer leaves scope, also after a failed ASSERT.
        QLocale::setDefault(*before);
        delete before;
    });
    struct Case
    {
        // The decimal sign of the locale becomes a point: a German "0,5" gives "0.5". In English
        // the comma is no decimal sign and is dropped, so "0,7" gives "07". Letters are dropped in
        // both, and a typed point is kept in German too.
        QLocale::Language language;
        const char *typed;
        QString expected;
    };
    const QList<Case> cases = {
        {QLocale::German, "0,5", u"0.5"_s},
        {QLocale::German, "a1b.", u"1."_s},
        {QLocale::English, "0,7", u"07"_s},
        {QLocale::English, "0.7x", u"0.7"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLocale::setDefault(QLocale(c.language));
        frame->cbxOpacity->setEditText(QString());
        // Emptying the box can record a style of its own, so the list is cleared after it.
        styles.clear();
        // Real key presses are sent because the filtering concerns typed keys; text set by code
        // takes the other way, tested below.
        QTest::keyClicks(frame->cbxOpacity, QString::fromUtf8(c.typed));
        EXPECT_EQ(frame->cbxOpacity->currentText(), c.expected);
        ASSERT_FALSE(styles.isEmpty());
        EXPECT_EQ(styles.last(), u"opacity:"_s + c.expected);
    }

    // Text that reaches the box otherwise becomes no style.
    styles.clear();
    frame->cbxOpacity->setEditText(u"1;color:red"_s);
    EXPECT_TRUE(styles.isEmpty());
    frame->cbxOpacity->setEditText(QString());
    EXPECT_EQ(styles, QStringList{u"opacity:"_s});
}

TEST_F(ThemeQuickTest, ButtonStylesShowTheirFlatTwinWhenThereIsOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    // The dot in the folder name checks that the file's extension is looked for in the last part
    // of the path.
    ASSERT_TRUE(QDir(root).mkdir(u"v1.2"_s));
    for (const char *name : {"b01.png", "b01-flat.png", "round.png", "btn-blue.png",
                             "btn-blue-flat.png", "v1.2/b02.png", "v1.2/b02-flat.png"}) {
        QFile file(root + QString::fromUtf8(name));
        // Opening for writing creates an empty file, which is enough: the test compares paths and
        // loads no picture.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        const char *entry;
        bool flat;
        const char *picture;
    };
    const QList<Case> cases = {
        {"Blue=%1b01.ini", false, "b01.png"},
        {"Blue=%1b01.ini", true, "b01-flat.png"},
        {"Round=%1round.ini", true, "round.png"},
        {"Long name=%1btn-blue.ini", true, "btn-blue-flat.png"},
        {"Dotted folder=%1v1.2/b02.ini", true, "v1.2/b02-flat.png"},
        {"Picture already=%1b01.png", true, "b01-flat.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        frame->chkFlatButtons->setChecked(c.flat);
        // An entry is "label=path". For "Blue=<root>b01.ini" with flat buttons, the path after the
        // equals sign becomes b01.png and then b01-flat.png, as that file exists. "round" has no
        // flat file, so round.png stays.
        EXPECT_EQ(frame->ButtonStylePicture(QString::fromUtf8(c.entry).arg(root)),
                  root + QString::fromUtf8(c.picture));
    }
    // The twin's name is made from the text alone, without looking for a file. With no extension
    // the suffix goes at the end, otherwise before the extension.
    EXPECT_EQ(TQxMainFrameTopics::ButtonStyleFlatTwin(u"b01"_s), u"b01-flat"_s);
    EXPECT_EQ(TQxMainFrameTopics::ButtonStyleFlatTwin(u"a.b/c.png"_s), u"a.b/c-flat.png"_s);
}

TEST_F(ThemeQuickTest, LoginIconNameIsBetweenTheFirstUnderscoreAndPng)
{
    // The first underscore counts, so "a_b_c.png" gives "b_c". The case of ".png" does not matter
    // and text may follow it. No underscore, nothing between the two marks, or no ".png" gives an
    // empty name.
    const QList<std::pair<QString, QString>> cases = {
        {u"login_fa-user.png"_s, u"fa-user"_s},
        {u"a_b_c.png"_s, u"b_c"_s},
        {u"_fa-key.png"_s, u"fa-key"_s},
        {u"x_y.PNG"_s, u"y"_s},
        {u"x_y.png.bak"_s, u"y"_s},
        {u"fa-user.png"_s, QString()},
        {u"x_.png"_s, QString()},
        {u"x_y.svg"_s, QString()},
    };
    for (const auto &[entry, name] : cases)
        EXPECT_EQ(TQxMainFrameTopics::LoginIconName(entry), name) << entry.toStdString();
}

TEST_F(ThemeQuickTest, BackgroundPreviewDrawsOnlyAPictureOfTheThemeFolder)
{
    TQxTheme &theme = *site().FNewTheme;
    ASSERT_TRUE(QDir().mkpath(theme.FThemeWkDir));
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QDir(theme.FThemeWkDir).filePath(u"bkg-red.png"_s)));
    const QSize box = frame->pbxElmBkg->size();
    const QPoint centre(box.width() / 2, box.height() / 2);
    const auto shown = [this] { return frame->pbxElmBkg->grab().toImage(); };

    // Choosing "Image" asks for a picture: this one is cancelled. It enables the picture panel,
    // whose colours the box then has.
    frame->FBackgroundEditors->FHost.ChoosePicture = [](const QString &) { return QString(); };
    frame->edtBkFile->setText(u"bkg-red.png"_s);
    frame->rbtBkImg->setChecked(true);
    const QColor window = frame->pbxElmBkg->palette().color(QPalette::Base);
    QImage image = shown();
    // The box has a grey line one pixel wide at its edge: (0, 0) is on it, and (1, 1) is already
    // the background.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixelColor(1, 1), window);
    EXPECT_EQ(image.pixelColor(centre), QColor(Qt::red));

    // A name that leaves the theme folder, or no picture chosen, shows the empty box.
    for (const QString &name : {u"../_work/bkg-red.png"_s, u"missing.png"_s}) {
        frame->edtBkFile->setText(name);
        EXPECT_EQ(shown().pixelColor(centre), window) << name.toStdString();
    }
    // A valid file name is put back first, so that the unchecked button is the one reason left for
    // an empty box.
    frame->edtBkFile->setText(u"bkg-red.png"_s);
    // Qt keeps the checked button of an auto-exclusive group checked, so setChecked(false) would
    // have no effect without this.
    frame->rbtBkImg->setAutoExclusive(false);
    frame->rbtBkImg->setChecked(false);
    EXPECT_EQ(shown().pixelColor(centre), window);
}

// The sections scroll only when the page cannot hold them: below the switch back to the full
// editor they have the whole height of the page.
TEST_F(ThemeQuickTest, TheQuickSectionsTakeTheWholeHeightOfThePage)
{
    frame->SetThemeEditMode(true, true);
    QWidget *page = frame->tabEditThemeQuick;
    page->resize(360, 900);
    // Applies the new size at once; otherwise the children could keep their old geometry until the
    // event loop runs.
    page->layout()->activate();
    // At a page height of 900 the scroll area must reach down to 892 or further and be more than
    // 675 high, which leaves room for the switch above it and a small margin below.
    EXPECT_GE(frame->sbxThemeQuick->geometry().bottom(), page->height() - 8);
    EXPECT_GT(frame->sbxThemeQuick->height(), page->height() * 3 / 4);
}

} // namespace fqxMainFrameTopicsThemeQuick_test
