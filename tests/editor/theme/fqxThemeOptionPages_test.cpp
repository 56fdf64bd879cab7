/*
 * Exercises the option pages of the theme editor, from menu, buttons and search box to cart,
 * display and small footer, by operating their controls and reading the stored result back.
 * Selecting an element in the tree fills its page, so a test selects first, clears the modified
 * flag, acts, and then looks at the theme's ini data, the site's settings or the files. Two
 * separate channels are watched: reloads asked of the step's host, and the scripts and reloads the
 * theme sends to a recording preview. The footer tests use a live design page instead and question
 * it by script.
 */
#include "editor/theme/fqxThemeOptionPages.h"

#include "SharedUni/sNKIniFiles.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/ThemeFixture.h"
#include "support/TopicsStepFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace fqxThemeOptionPages_test {

using namespace Qt::StringLiterals;

// Counts the paintings of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget, so counting does not keep it from being
    // painted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The full theme editor of the build site's default theme, without a design page: the theme
// sends what it would show to a recording preview, and the step's reloads are counted.
class ThemeOptionPagesTest : public TopicsStepTest
{
protected:
    // The reload callback is swapped before queued events and the fill can use it. The preview is
    // bound last, so what the theme sends during the fill is not recorded.
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        pages = frame->FOptionPages;
        ASSERT_NE(pages, nullptr);
        pages->FHost.ReloadPage = [this] { ++reloads; };
        // What the opening of the site left queued (the tree's own refresh) runs first.
        QCoreApplication::processEvents();
        frame->RefreshThemeTree();
        frame->SetThemeEditMode(false, false);
        theme().BindView(&preview);
    }
    // The preview is a member of the test and the theme refers to it, so it is unbound before the
    // base class takes the site down. Without a form that step is skipped, as there may be no site
    // to reach after a failed set-up.
    void TearDown() override
    {
        ClearModalAnswers();
        if (form)
            theme().BindView(nullptr);
        TopicsStepTest::TearDown();
    }

    TQxThemeStylePages &p() { return *frame->FThemePages; }
    TQxTheme &theme() { return *site().FNewTheme; }
    // Takes the element's id, without "#", and makes sure the tree followed. An assertion here
    // ends only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void select(const QString &id)
    {
        frame->SetThmCurrSelector(id);
        ASSERT_EQ(frame->FThemeTree->SelectedElement(), TQxTheme::GetElementIdx(id));
    }
    // Selects the element afresh, from another one, so that its pages are filled again.
    void reselect(const QString &id)
    {
        ASSERT_NO_FATAL_FAILURE(select(u"site"_s));
        ASSERT_NO_FATAL_FAILURE(select(id));
    }
    // Chooses the entry whose caption is the text, as the user's choice does.
    static void choose(QComboBox *list, const QString &caption)
    {
        // Entries hold caption and value in one text, so captions are compared instead of using
        // findText on the whole entry.
        for (int i = 0; i < list->count(); ++i)
            if (TQxCaptionValueList::Caption(list->itemText(i)) == caption) {
                list->setCurrentIndex(i);
                // Qt sends activated only for a choice made by the user, not for setCurrentIndex,
                // so it is sent by hand for editors that listen to it.
                emit list->activated(i);
                return;
            }
        // This failure is not fatal: the test goes on with the old choice and its later checks may
        // fail as well.
        ADD_FAILURE() << "no entry " << caption.toStdString();
    }
    QString css(const QString &selector, const QString &prop)
    {
        return theme().GetStyle(selector, prop, u"-"_s);
    }
    QStringList sections() { return theme().FCssIni->ReadSections(); }
    // Keeps the sections that begin with ".btn", in their order. One such as ".navbar .btn" does
    // not count as a button section.
    static QStringList buttonSections(const QStringList &all)
    {
        QStringList found;
        for (const QString &section : all)
            if (section.startsWith(u".btn"_s))
                found << section;
        return found;
    }
    // Chooses the row of the button styles and clicks "Apply".
    void apply(int row)
    {
        // Row 0 stands for the basic buttons, the rows after it for packs. The row must be set
        // first, because the button acts on the current one.
        p().lbxBtnStyles->setCurrentRow(row);
        p().btnApplyBtnStyles->click();
    }

    TQxThemeOptionPages *pages = nullptr;
    RecordingPreview preview;
    // Counts reloads asked through the host only. Those the theme asks of its view are counted in
    // preview.reloads.
    int reloads = 0;
};

TEST_F(ThemeOptionPagesTest, TheCollapseWidthStoresTheEntrysValueAndShowingItWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(select(u"menu"_s));
    // Both caption-value lists of the pages share the one drawing of such lists.
    for (QComboBox *list : {static_cast<QComboBox *>(p().cbxMenuCollapseWidth),
                            static_cast<QComboBox *>(p().cbxSbWidth)})
        EXPECT_NE(dynamic_cast<TQxCaptionValueDelegate *>(list->itemDelegate()), nullptr);

    // The stored number is the entry's value, not its caption: "980px" is stored as 0, "Always" as
    // 9999 and "Never" as 1, while "480px" keeps its own number. Neighbouring cases differ, so
    // every choice is a real change.
    const struct
    {
        const char *caption;
        int stored;
    } cases[] = {{"Always", 9999}, {"980px", 0}, {"Never", 1}, {"480px", 480}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        theme().SetModified(false);
        preview.reloads = 0;
        choose(p().cbxMenuCollapseWidth, QString::fromUtf8(c.caption));
        // The default "-" can never equal a number, so a missing key fails the check.
        EXPECT_EQ(theme().FHtmlIni->ReadString(u"Menu"_s, u"CollapseBreakpoint"_s, u"-"_s),
                  QString::number(c.stored));
        EXPECT_TRUE(theme().FModified);
        EXPECT_EQ(preview.reloads, 1);
    }

    // Showing the page again selects the stored width: it is neither written nor reloaded.
    for (const int stored : {480, 0}) {
        SCOPED_TRACE(stored);
        // Written past the setter and the list, so the page can learn of it only when it is filled
        // again.
        theme().FHtmlIni->WriteInteger(u"Menu"_s, u"CollapseBreakpoint"_s, stored);
        theme().SetModified(false);
        preview.reloads = 0;
        ASSERT_NO_FATAL_FAILURE(reselect(u"menu"_s));
        EXPECT_EQ(TQxCaptionValueList::Value(p().cbxMenuCollapseWidth->currentText()),
                  QString::number(stored));
        EXPECT_FALSE(theme().FModified);
        EXPECT_EQ(preview.reloads, 0);
    }
    // A width the list does not offer shows no entry and stays as stored.
    theme().FHtmlIni->WriteInteger(u"Menu"_s, u"CollapseBreakpoint"_s, 700);
    theme().SetModified(false);
    ASSERT_NO_FATAL_FAILURE(reselect(u"menu"_s));
    // No entry is selected rather than the nearest one, so that looking at the page cannot replace
    // 700 by a width from the list.
    EXPECT_EQ(p().cbxMenuCollapseWidth->currentIndex(), -1);
    EXPECT_EQ(theme().GetMenuCollapseBreakpoint(), 700);
    EXPECT_FALSE(theme().FModified);

    // The hidden hover choice is kept when clicked all the same.
    const bool hover = p().chkAutoOpenSubmenu->isChecked();
    p().chkAutoOpenSubmenu->click();
    // The old state serves as the default, so a click that stored nothing would read back as hover
    // and fail.
    EXPECT_EQ(theme().FHtmlIni->ReadBool(u"Menu"_s, u"OpenSubmenuOnHover"_s, hover), !hover);
    EXPECT_TRUE(theme().FModified);
}

TEST_F(ThemeOptionPagesTest, ApplyWithBasicRemovesEveryButtonRuleAndImportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(select(u"BUTTONS"_s));
    // Noted before the test adds its own rules, so it is the list that must be left over in the
    // end.
    const QStringList others = sections();
    // Button rules as a theme has them, and rules that only name buttons in passing.
    for (const char *selector : {".btn", ".btn-primary:hover", ".btn-group > .btn"})
        theme().SetStyle(QString::fromUtf8(selector), u"border-radius"_s, u"4px"_s);
    for (const char *selector : {".qx-para a:not(.btn)", ".navbar .btn"})
        theme().SetStyle(QString::fromUtf8(selector), u"color"_s, u"hsl(0,0%,20%)"_s);
    theme().SetModified(false);
    apply(0);
    // Rules go by how their selector begins: the three starting with ".btn" are gone, the two that
    // mention it later stay behind the theme's own sections. The comparison covers order too.
    EXPECT_EQ(sections(), others + QStringList({u".qx-para a:not(.btn)"_s, u".navbar .btn"_s}));
    EXPECT_TRUE(theme().FModified);
    EXPECT_EQ(reloads, 1);
}

TEST_F(ThemeOptionPagesTest, ApplyWithAPackTakesOnlyItsSoundButtonRules)
{
    ASSERT_NO_FATAL_FAILURE(select(u"BUTTONS"_s));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pack = folder.filePath(u"btn.ini"_s);
    // A pack with sound and unsound parts mixed. From ".btn-primary" the background line with the
    // closing brace must go, from ".btn-danger:hover" the url. The sections "body", ".btn, #page"
    // and ".btn ~ p" must go whole, since they reach elements other than buttons.
    WriteBytes(pack, "[.btn-primary]\r\n"
                     "color=hsl(0,0%,100%)\r\n"
                     "background=red;} body{display:none\r\n"
                     "border-radius=12px\r\n"
                     "[body]\r\n"
                     "display=none\r\n"
                     "[.btn, #page]\r\n"
                     "opacity=0\r\n"
                     "[.btn ~ p]\r\n"
                     "margin=0\r\n"
                     "[.btn-danger:hover]\r\n"
                     "background-color=url(x.png)\r\n"
                     "color=hsl(3,65%,45%)\r\n");
    // The entry has the form caption=value, where the value is the path of the pack, so the list
    // treats it like a shipped one.
    p().lbxBtnStyles->addItem(u"broken="_s + pack);
    const QStringList before = sections();
    apply(p().lbxBtnStyles->count() - 1);

    // The theme's own button rules went first; the pack brought only what styles buttons.
    EXPECT_EQ(buttonSections(sections()), QStringList({u".btn-primary"_s, u".btn-danger:hover"_s}));
    EXPECT_EQ(theme().FCssIni->ReadSectionValues(u".btn-primary"_s),
              QStringList({u"color=hsl(0,0%,100%)"_s, u"border-radius=12px"_s}));
    EXPECT_EQ(theme().FCssIni->ReadSectionValues(u".btn-danger:hover"_s),
              QStringList({u"color=hsl(3,65%,45%)"_s}));
    QStringList others = before;
    others.removeIf([](const QString &section) { return section.startsWith(u".btn"_s); });
    // The sections that are not button rules must still come first and in their old order; what
    // the pack brings lies behind them.
    EXPECT_EQ(sections().mid(0, others.size()), others);
    EXPECT_EQ(css(u"body"_s, u"display"_s), u"-"_s);
    EXPECT_TRUE(theme().FModified);
}

TEST_F(ThemeOptionPagesTest, EveryShippedPackHasItsPreviewAndImportsWhole)
{
    ASSERT_NO_FATAL_FAILURE(select(u"BUTTONS"_s));
    QListWidget *list = p().lbxBtnStyles;
    // The basic buttons and at least three packs, each drawn from its rendered preview.
    ASSERT_GE(list->count(), 4);
    // The value of the first row is a picture path, while the value of each further row is the ini
    // file of a pack.
    const QString basic = TQxCaptionValueList::Value(list->item(0)->text());
    EXPECT_FALSE(QImage(basic).isNull()) << basic.toStdString();
    EXPECT_FALSE(QImage(TQxMainFrameTopics::ButtonStyleFlatTwin(basic)).isNull());
    for (int row = 1; row < list->count(); ++row) {
        const QString file = TQxCaptionValueList::Value(list->item(row)->text());
        SCOPED_TRACE(file.toStdString());
        // The preview lies beside the ini file as btn.png. This local image hides the fixture's
        // recording preview inside the loop.
        const QImage preview(QFileInfo(file).path() + u"/btn.png"_s);
        EXPECT_FALSE(preview.isNull());
        // The rows are as tall as the previews they show.
        EXPECT_GE(list->visualItemRect(list->item(row)).height(), preview.height());
        // The pack is read a second time, independently of the import, to give the expected
        // result.
        TMemIniFile expected(file, TEncoding::UTF8);
        apply(row);
        const QStringList packSections = expected.ReadSections();
        // The packs are applied one after another without a reset, so equality also shows that no
        // section of the pack before is left.
        EXPECT_EQ(buttonSections(sections()), packSections);
        for (const QString &section : packSections)
            EXPECT_EQ(theme().FCssIni->ReadSectionValues(section),
                      expected.ReadSectionValues(section))
                << section.toStdString();
    }
}

TEST_F(ThemeOptionPagesTest, ApplyWithoutAChosenRowOnlySaysSo)
{
    ASSERT_NO_FATAL_FAILURE(select(u"BUTTONS"_s));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The focus starts on the button, so finding it on the list at the end can only be the work of
    // the click.
    p().btnApplyBtnStyles->setFocus();
    p().lbxBtnStyles->setCurrentRow(-1);
    const QStringList before = theme().FCssIni->GetStrings();
    theme().SetModified(false);
    QStringList messages;
    // The answer has to be queued before the click: the message box is modal, and click does not
    // return until it is closed.
    AnswerMessageBox(QMessageBox::Ok, &messages);
    p().btnApplyBtnStyles->click();
    EXPECT_EQ(messages, QStringList{u"Please select a choice among the list"_s});
    EXPECT_EQ(theme().FCssIni->GetStrings(), before);
    EXPECT_FALSE(theme().FModified);
    EXPECT_EQ(reloads, 0);
    // The window gets the focus back from the message later; the list is what it gives it to.
    EXPECT_EQ(form->focusWidget(), p().lbxBtnStyles);
}

TEST_F(ThemeOptionPagesTest, FlatButtonsAreStoredAndTheListRepaintsWithTheFlatPictures)
{
    ASSERT_NO_FATAL_FAILURE(select(u"BUTTONS"_s));
    ASSERT_FALSE(p().chkFlatButtons->isChecked());
    QListWidget *list = p().lbxBtnStyles;
    ASSERT_TRUE(list->isVisible());
    const QRect basicRow = list->visualItemRect(list->item(0));
    const QRect packRow = list->visualItemRect(list->item(1));
    // Grabbing paints the viewport itself, so this picture is taken before the counter is
    // installed.
    const QImage before = list->viewport()->grab().toImage();
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);
    preview.reloads = 0;

    p().chkFlatButtons->click();
    EXPECT_TRUE(theme().FHtmlIni->ReadBool(u"General"_s, u"FlatBS"_s, false));
    EXPECT_TRUE(theme().FModified);
    EXPECT_EQ(preview.reloads, 1);
    EXPECT_TRUE(frame->ButtonStylePicture(list->item(0)->text()).endsWith(u"/btn-flat.png"_s));
    // The repaint comes later through the event loop. Waiting for it before the next grab proves
    // that the list asked for it by itself, as the grab would paint in any case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    const QImage after = list->viewport()->grab().toImage();
    // The basic buttons show their flat twin; a pack without one keeps its picture.
    EXPECT_NE(after.copy(basicRow), before.copy(basicRow));
    // Only the picture of the row is compared, so a change elsewhere in the list does not matter.
    EXPECT_EQ(after.copy(packRow), before.copy(packRow));

    p().chkFlatButtons->click();
    // The default is the opposite of the expected value here as in the check above, so a key that
    // is missing fails both times.
    EXPECT_FALSE(theme().FHtmlIni->ReadBool(u"General"_s, u"FlatBS"_s, true));
    EXPECT_EQ(list->viewport()->grab().toImage().copy(basicRow), before.copy(basicRow));
}

TEST_F(ThemeOptionPagesTest, ThePlaceholderIsStoredForTheEditedLanguageOnly)
{
    const auto &row = TQxSite::kRowSearchBoxPlaceholder;
    // The stored texts of both languages, as they lie in the document.
    const auto stored = [&](const QString &suffix) {
        // Reads the document's element directly, so a language without a text of its own shows as
        // "-". The main language uses the plain key, the second one the key with its suffix; a
        // missing element gives "-" as well.
        const TXMLTag *element = QxSettings::Detail::ExistingElement(
            static_cast<const TXMLTag *>(QxSettings::SiteBase(site())), row);
        return element ? element->ReadString(row.StoredKey() + suffix, u"-"_s) : u"-"_s;
    };
    const QString second = u'-' + SiteBuild::kSecondLanguage;
    ASSERT_NO_FATAL_FAILURE(select(u"searchbox"_s));
    // Showing the page wrote nothing.
    EXPECT_EQ(stored(QString()), u"-"_s);
    EXPECT_TRUE(preview.scripts.isEmpty());

    p().edtSearchPH->selectAll();
    QTest::keyClicks(p().edtSearchPH, u"Find"_s);
    EXPECT_EQ(stored(QString()), u"Find"_s);
    // Switches the language being edited while the page stays open. The field still shows "Find",
    // so the one key typed next makes "Find!".
    site().SetFMLVars(SiteBuild::kSecondLanguage, false);
    ASSERT_EQ(site().FML_LangISO639Ext, second);
    QTest::keyClicks(p().edtSearchPH, u"!"_s);
    EXPECT_EQ(stored(second), u"Find!"_s);
    EXPECT_EQ(stored(QString()), u"Find"_s);

    // Emptied, the edited language keeps an empty text; the main language keeps its own.
    site().SetModified(false);
    // Typing has already sent scripts, so the record is emptied to leave just the one from the
    // deletion.
    preview.scripts.clear();
    p().edtSearchPH->selectAll();
    QTest::keyClick(p().edtSearchPH, Qt::Key_Delete);
    // An empty result differs from "-": the key is still there and holds an empty text, rather
    // than having been removed.
    EXPECT_EQ(stored(second), QString());
    EXPECT_EQ(stored(QString()), u"Find"_s);
    EXPECT_TRUE(site().Modified());
    EXPECT_EQ(preview.scripts,
              QStringList{uR"js($("#searchbox > input").attr("placeholder", "");)js"_s});
}

TEST_F(ThemeOptionPagesTest, TheSearchButtonSizeAndShadowAreStoredAndThePageReloaded)
{
    ASSERT_NO_FATAL_FAILURE(select(u"searchbox"_s));
    // The button's controls are there to use once the button is.
    p().chkUseSearchBtn->click();
    ASSERT_TRUE(p().chkSearchBtnShadow->isEnabled());
    EXPECT_EQ(p().cbxSearchBtnSize->currentText(), u"140%"_s);
    EXPECT_EQ(p().cbxSearchBtnSize->itemText(0), u"100%"_s);
    EXPECT_EQ(p().cbxSearchBtnSize->itemText(p().cbxSearchBtnSize->count() - 1), u"300%"_s);
    // Switching the button on asked no reload of the host, so the counts below start from zero.
    EXPECT_EQ(reloads, 0);
    choose(p().cbxSearchBtnSize, u"200%"_s);
    EXPECT_EQ(site().SEButtonSize(), u"200%"_s);
    EXPECT_EQ(reloads, 1);
    const bool shadow = p().chkSearchBtnShadow->isChecked();
    p().chkSearchBtnShadow->click();
    EXPECT_EQ(site().SEButtonShadow(), !shadow);
    EXPECT_EQ(reloads, 2);
    // Filling the page again must show the stored size without taking it for a new choice, which
    // the unchanged count confirms.
    ASSERT_NO_FATAL_FAILURE(reselect(u"searchbox"_s));
    EXPECT_EQ(p().cbxSearchBtnSize->currentText(), u"200%"_s);
    EXPECT_EQ(reloads, 2);
}

TEST_F(ThemeOptionPagesTest, TheWidgetListsImportTheChosenWidgetIntoTheirElement)
{
    const struct
    {
        const char *element;
        // A pointer to the member names the list without needing the pages object, which is
        // supplied when the case runs.
        QComboBox *TQxThemeStylePages::*list;
        const char *entry, *selector, *prop, *value;
    } cases[] = {
        {"searchbox", &TQxThemeStylePages::cbxSearchStyle, "pill", "#searchbox > input",
         "border-radius", "18px"},
        {"button-cart", &TQxThemeStylePages::cbxCartCOStyle, "dark", "#button-cart",
         "background-color", "#222831"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_NO_FATAL_FAILURE(select(QString::fromUtf8(c.element)));
        QComboBox *list = p().*c.list;
        // Nothing is selected when the page is shown, so the choice that follows is a change of
        // index even for the first entry.
        EXPECT_EQ(list->currentIndex(), -1);
        theme().SetModified(false);
        choose(list, QString::fromUtf8(c.entry));
        // One property stands for the import: for example, "pill" must give the search input a
        // radius of 18px.
        EXPECT_EQ(css(QString::fromUtf8(c.selector), QString::fromUtf8(c.prop)),
                  QString::fromUtf8(c.value));
        EXPECT_TRUE(theme().FModified);
    }
}

TEST_F(ThemeOptionPagesTest, ACartIconIsTakenOnlyFromTheProgramsIcons)
{
    ASSERT_NO_FATAL_FAILURE(select(u"button-cart"_s));
    const QString icon = u"cart-icon.png"_s;
    // Removes an icon the theme may already have, so that the file's existence later says
    // something about the choice alone.
    QFile::remove(theme().FThemeWkDir + icon);
    theme().SetModified(false);
    // A name that is no plain picture name of the list changes nothing.
    for (const QString &name : {u"../btn/btn.png"_s, u"bag.svg"_s, u"missing.png"_s}) {
        SCOPED_TRACE(name.toStdString());
        // The name is added to the list so that it can be chosen at all; the refusal must
        // therefore come from the handling of the choice. One name carries a path, one another
        // extension, and one stands for a picture that is not there.
        p().cbxCartCOIcon->addItem(name);
        choose(p().cbxCartCOIcon, name);
        EXPECT_FALSE(QFileInfo::exists(theme().FThemeWkDir + icon));
        EXPECT_FALSE(theme().FModified);
    }
    choose(p().cbxCartCOIcon, u"bag.png"_s);
    // The picture is copied byte for byte under the fixed name cart-icon.png, whatever it was
    // called in the list.
    EXPECT_EQ(ReadBytes(theme().FThemeWkDir + icon),
              ReadBytes(theme().FThemesWgDir + u"shopcart-icons/bag.png"_s));
    EXPECT_TRUE(theme().FModified);
    // Checked first because last() must not be called on an empty list.
    ASSERT_FALSE(preview.scripts.isEmpty());
    EXPECT_TRUE(preview.scripts.last().contains(u"#button-cart"_s));
}

TEST_F(ThemeOptionPagesTest, TheEmptyDisplayEntryRemovesDisplay)
{
    ASSERT_NO_FATAL_FAILURE(select(u"menu"_s));
    const QString selector = frame->GetSelectedElementSelector();
    choose(p().cbxDisplay, u"inline-block"_s);
    EXPECT_EQ(css(selector, u"display"_s), u"inline-block"_s);
    // Shown again, the stored value is written no second time.
    theme().SetModified(false);
    ASSERT_NO_FATAL_FAILURE(reselect(u"menu"_s));
    EXPECT_EQ(p().cbxDisplay->currentText(), u"inline-block"_s);
    EXPECT_FALSE(theme().FModified);
    choose(p().cbxDisplay, QString());
    EXPECT_EQ(css(selector, u"display"_s), u"-"_s);
    // Looks at the keys of the section itself, so an entry left behind with an empty value would
    // be noticed. Sections are stored under the encoded selector, hence the conversion.
    EXPECT_FALSE(theme()
                     .FCssIni->ReadSection(TQxTheme::EncodeStyleSelector(selector))
                     .contains(u"display"_s));
}

// The small footer on the live design page of the build site.
class ThemeOptionPagesFooterTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // The spy must exist before the step is opened, or a signal sent early would be missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(1);
        ASSERT_TRUE(completed(done));
        // The completed signal is followed by a wait of up to ten seconds until the page has
        // stopped loading, since the tests run scripts in it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->PreviewPage()->isLoading(); }, 10000));
        frame->SetThemeEditMode(false, false);
        frame->SetThmCurrSelector(u"footersmall"_s);
        ASSERT_EQ(frame->FThemeTree->SelectedElement(), TQxTheme::GetElementIdx(u"footersmall"_s));
    }
    // Counts the elements inside the footer whose id begins with "foot-sec", as the live page has
    // them at this moment.
    int sectionsShown()
    {
        return run(u"document.querySelectorAll('#footersmall [id^=foot-sec]').length"_s).toInt();
    }
};

TEST_F(ThemeOptionPagesFooterTest, NoneStoresZeroAndEmptiesThePagesSmallFooter)
{
    TQxThemeStylePages &p = *frame->FThemePages;
    // The build site keeps the default of two sections, which the page shows.
    ASSERT_TRUE(p.rbtSF2Sec->isChecked());
    ASSERT_EQ(sectionsShown(), 2);
    site().SetModified(false);

    p.rbtSF0Sec->click();
    // Zero has to be stored as a value of its own; if it were taken for "not set", the default of
    // two would come back.
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowFooterSmallSectionCount), 0);
    EXPECT_TRUE(site().Modified());
    EXPECT_EQ(run(u"document.getElementById('footersmall').innerHTML"_s).toString(), QString());

    // Starts from the emptied footer, so the three sections must be built anew instead of one
    // being added to two.
    p.rbtSF3Sec->click();
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowFooterSmallSectionCount), 3);
    EXPECT_EQ(sectionsShown(), 3);
}

} // namespace fqxThemeOptionPages_test
