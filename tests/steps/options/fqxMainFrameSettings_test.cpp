/*
 * Drives the options step inside a real main window: a fixture writes a small site, registers the
 * step's factory under frame id 45, creates the steps, opens the site and moves between pages by
 * tag. The tests then click controls and read the outcome back from the site, the ini settings or
 * the other controls. The first namespace covers page choice, loading and the general pages; the
 * second covers the five i-Services rows with their dialogs and links. Step factories, queued
 * modal answers, editor hooks and static openers outlive a test, so TearDown or the test itself
 * resets them.
 */
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "steps/forms/fqxDialogGoogleParam.h"
#include "steps/options/fqxDialogIServDownloadFiles.h"
#include "steps/forms/fqxDialogISAdminLogin.h"
#include "steps/publish/fqxMainFrameEnd.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <optional>
#include "SharedUni/sNKUtilsFiles.h"
#include "app/fqxDialogSME.h"
#include <QDir>
#include <QTest>

namespace fqxMainFrameSettings_test {

using namespace Qt::StringLiterals;

namespace {

// One topic without prices or a cart. The search tests rely on that: the catalogue search and the
// cart box must come out disabled on this site.
const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

// A stand-in for the topics step that remembers the tags it was shown with.
class RecordingTopics : public TQxCustomMainForm
{
public:
    // The id matches the number under which start() registers this class, so that a jump to step
    // 40 lands here.
    explicit RecordingTopics(QWidget *owner) : TQxCustomMainForm(owner) { FFrameID = 40; }
    void OnActivate(bool bActivate, int Tag) override
    {
        // Calls with bActivate false are ignored, so the list gets one entry for each showing of
        // the step and none for leaving it.
        if (bActivate)
            tags.append(Tag);
    }
    // Static because the main window makes the instance through the factory and the tests hold no
    // pointer to it. The list therefore survives from one test to the next, and start() clears it.
    static inline QList<int> tags;
};

// The document's values: some of the model's getters add the empty element they read from (the
// "googlebot", "iserv" and "host" elements), which holds no value.
QString DocumentValues(const TQxSite &site)
{
    // Serialises the whole document, then drops self-closing elements without attributes together
    // with the white space before them. For example "<host/>" goes, while an element that has an
    // attribute or text stays, so a value written by a loader still shows as a difference.
    QString xml = site.FXMLData->GenerateXML();
    static const QRegularExpression empty(u"\\s*<[A-Za-z_]+/>"_s);
    return xml.remove(empty);
}

class OptionsStepTest : public SiteTest
{
protected:
    // The order matters: the site is closed while its window still exists, the window goes next,
    // and the factories are emptied before the base class clears up the site files.
    void TearDown() override
    {
        ClearModalAnswers();
        // The window is null when start() stopped before making it, for instance on an early
        // failure.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(45, {});
        RegisterStepFrame(40, {});
        SiteTest::TearDown();
    }
    // Opens a site made of the given topics and leaves the step ready for go(). It returns void
    // because the ASSERT macros need a function without a result. When lastTab is given, it is
    // stored as the page last used.
    void start(const QString &topics = kPlainSite, std::optional<int> lastTab = std::nullopt)
    {
        openTopics(topics);
        // Registration has to come before CreateSteps(), which makes the frames from the
        // registered factories.
        RegisterStepFrame(45, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameSettings(owner);
        });
        RecordingTopics::tags.clear();
        RegisterStepFrame(40, [](QWidget *owner) -> TQxCustomMainForm * {
            return new RecordingTopics(owner);
        });
        form = std::make_unique<TQxMainForm>();
        // An ini file with an empty General section gives each test the program defaults. It is
        // written after the window is made, because the window names the folder, and before the
        // steps could read it.
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        // Stored before the steps exist and the site opens, so the value is already there when the
        // step chooses its first page.
        if (lastTab)
            form->Settings().WriteInteger(u"General"_s, u"LastSettingsTab"_s, *lastTab);
        form->CreateSteps();
        // A borrowed pointer: the factory handed the frame an owner widget and nothing here
        // deletes it, so it must not be used once form is reset. The cast gives null if another
        // kind of frame has this id.
        frame = qobject_cast<TQxMainFrameSettings *>(form->FramePtrFromFrameID(45));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    }
    void go(int tag)
    {
        // The second argument is the tag that asks for a page. Events are processed afterwards so
        // that work posted during the switch has run before a test looks at the controls.
        form->GotoFrame(45, tag);
        QCoreApplication::processEvents();
    }
    QString page() const { return frame->tabWebsiteSettings->currentWidget()->objectName(); }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    TCustomIniFile &ini() const { return form->Settings(); }
    // Finds a child by object name and type, and returns null when either does not match; callers
    // check it before use.
    template <class T> T *control(const char *name) const
    {
        return frame->findChild<T *>(QLatin1StringView(name));
    }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSettings *frame = nullptr;
};

} // namespace

// Tag 6 opens the Google page and tag 2 the i-Services page, while tags without a page of their
// own leave the current one in place. The context help number has to follow the page in both
// cases.
TEST_F(OptionsStepTest, TagsChooseThePageAndOtherTagsKeepIt)
{
    start();
    go(6);
    EXPECT_EQ(page(), u"tabGoogle"_s);
    EXPECT_EQ(frame->OnContextHelp(), 32);
    // None of these values stands for a page, the negative one included, so the page opened by tag
    // 6 must still be showing after each jump.
    for (int tag : {0, 1, 13, -4}) {
        go(tag);
        EXPECT_EQ(page(), u"tabGoogle"_s) << tag;
    }
    go(2);
    EXPECT_EQ(page(), u"tabiServ"_s);
    EXPECT_EQ(frame->OnContextHelp(), 25);
    // Tag 2 leaves 4 in the ini: the number remembered is not the tag that led to the page. The
    // fallback of -1 would reveal a value that was never written.
    EXPECT_EQ(ini().ReadInteger(u"General"_s, u"LastSettingsTab"_s, -1), 4);
    // The handler gets the menu button itself, as a click would pass it. The page and the
    // highlighted label must both follow that button.
    frame->OnSubMenuClick(frame->findChild<QToolButton *>(u"lylSmartPhone"_s));
    EXPECT_EQ(page(), u"tabSmartphone"_s);
    EXPECT_EQ(frame->OnContextHelp(), -1) << "the main window then opens link 6";
    EXPECT_EQ(frame->FSelectedMenuLabel->objectName(), u"lylSmartPhone"_s);
}

TEST_F(OptionsStepTest, EveryLoaderLeavesTheDocumentAsItWas)
{
    start();
    // The loaders run outside the frame's own loading here, so the test raises its updating flag,
    // which keeps changes made to the controls from counting as user edits. The rollback restores
    // the flag when the test ends.
    QScopedValueRollback updating(frame->FUpdating, true);
    // The pass is a list of names with member function pointers. Taking a fresh snapshot before
    // each loader pins a difference on the one that caused it instead of on all that follow.
    for (const auto &[name, loader] : TQxMainFrameSettings::LoadingPass()) {
        const QString before = DocumentValues(site());
        (frame->*loader)(site());
        EXPECT_EQ(DocumentValues(site()), before) << name;
    }
}

TEST_F(OptionsStepTest, AStoredTabBeyondTheLastOpensTheLastPage)
{
    // There is no go() here: opening the site is enough to show the stored page. The number 99
    // lies beyond the last page and is brought back to it.
    start(kPlainSite, 99);
    EXPECT_EQ(page(), u"tabSubscribe"_s);
}

TEST_F(OptionsStepTest, ASecondActivationReloadsNothingAndAModificationReloadsAll)
{
    start();
    const QString before = DocumentValues(site());
    go(3);
    // The flag shows that the step has loaded its controls and that the next activation may skip
    // loading as long as the site stays unmodified.
    EXPECT_TRUE(frame->FSkipOnActivate);
    EXPECT_FALSE(site().Modified()) << "loading writes nothing";
    EXPECT_EQ(DocumentValues(site()), before);
    // With signals blocked the text reaches the control but not the site. It serves as a marker: a
    // reload would overwrite it, so finding it after the next activation proves that nothing was
    // loaded.
    frame->edtGoogleAPIKey->blockSignals(true);
    frame->edtGoogleAPIKey->setText(u"shown only"_s);
    frame->edtGoogleAPIKey->blockSignals(false);
    go(0);
    EXPECT_EQ(frame->edtGoogleAPIKey->text(), u"shown only"_s);
    // Writing through the site marks it as modified, which makes the next activation load again
    // and replace the marker with the stored key.
    site().SetGoogleApiKey(u"stored"_s);
    go(0);
    EXPECT_EQ(frame->edtGoogleAPIKey->text(), u"stored"_s);
}

TEST_F(OptionsStepTest, SimpleControlsLoadDefaultsAndWriteTheirSetting)
{
    start();
    go(0);
    frame->rbtSE1->click(); // the search options are disabled without a search type
    // Ties a check box to the getter of its setting and to the value expected on a fresh site. The
    // box is looked up by object name at run time, so a renamed control fails at the null check.
    struct Case
    {
        const char *box;
        bool (TQxSite::*getter)() const;
        bool defaultValue;
    };
    const Case cases[] = {
        {"chkSEDisplayInfoLine", &TQxSite::SE_DisplayInfoLine, true},
        {"chkSEBoldLinks", &TQxSite::SE_BoldLinks, false},
        {"chkSEFastSearch", &TQxSite::SE_UseFastSearch, false},
        {"chkSE2UseCatalogFilter", &TQxSite::SE2_UseCatalogFilter, true},
        {"chkGoogleIPAnonym", &TQxSite::GoogleAnalyticsIPAnomization, false},
        {"chkGooglebotNoTranslate", &TQxSite::UseGoogleNoTranslate, false},
        {"chkSitemapImgCatalog", &TQxSite::SitemapImgCatalog, true},
        {"chkRSSGenerate", &TQxSite::UseRSS, false},
        {"chkNoPhoneDetection", &TQxSite::NoPhoneDetection, false},
        {"chkNoMobileParagEffect", &TQxSite::NoMobileParagEffect, true},
        {"chkUseCustomScrollbars", &TQxSite::UseCustomScrollbars, false},
    };
    // One click has to turn the default round. For chkSEBoldLinks the box starts unchecked, the
    // click checks it, and SE_BoldLinks() must then return true.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        auto *box = control<QCheckBox>(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), c.defaultValue);
        // The case before left the site modified. Without this reset the last check of the loop
        // would pass even if the click wrote nothing.
        site().SetModified(false);
        box->click();
        EXPECT_EQ((site().*c.getter)(), !c.defaultValue);
        EXPECT_TRUE(site().Modified());
    }
}

TEST_F(OptionsStepTest, SearchTypeAndLimit)
{
    start(kPlainSite);
    // The stored type asks for the catalogue search, which needs a topic with prices. The page
    // falls back to the first search type and disables the second.
    site().SetSE_Type(u"catalog"_s);
    go(3);
    EXPECT_TRUE(frame->rbtSE1->isChecked()) << "no topic shows prices";
    EXPECT_FALSE(frame->rbtSE2->isEnabled());
    frame->rbtSENone->click();
    EXPECT_FALSE(frame->chkSEDisplayInfoLine->isEnabled());
    EXPECT_EQ(site().SE_Type(), u"none"_s);
    frame->rbtSE1->click();
    // Two boxes show this one setting, so clicking the first has to check the second as well as
    // write the value.
    frame->chkSEAllWordsOnly->click();
    EXPECT_TRUE(frame->chkSEAllWordsOnly2->isChecked());
    EXPECT_TRUE(site().SE_AllWordsOnly());
    // The box switches the limit between a number and none: the first click stores 12, the second
    // stores -1, which stands for no limit.
    frame->chkSEMaxResults->click();
    EXPECT_EQ(site().SE_MaxResults(), 12);
    frame->chkSEMaxResults->click();
    EXPECT_EQ(site().SE_MaxResults(), -1);
    // The clicks modified the site, so this activation loads again. With -1 stored the field shows
    // 12 as a proposal but stays disabled, rather than showing the -1.
    go(0);
    EXPECT_EQ(frame->edtSEMaxResults->text(), u"12"_s);
    EXPECT_FALSE(frame->edtSEMaxResults->isEnabled());
    EXPECT_FALSE(frame->chkSEUseCart->isEnabled()) << "the site has no cart";
}

TEST_F(OptionsStepTest, TheCartButtonNeedsACartAndTheCatalogueDisplay)
{
    // A catalogue topic with both prices and the cart switched on, which is what IsCartUsed()
    // needs and what enables the second search type.
    start(u"<topic uid=\"shop\" type=\"catalogue\"><general><name>Shop</name><title>Shop</title>"
          "<useprice>1</useprice><usecart>1</usecart></general></topic>"_s);
    ASSERT_TRUE(site().IsCartUsed());
    // The catalogue display reads as off unless the catalogue search is the one stored.
    site().SetSE_Type(u"catalog"_s);
    go(3);
    EXPECT_TRUE(frame->rbtSE2->isChecked());
    EXPECT_TRUE(frame->chkSEUseCart->isEnabled());
    // Turning the catalogue display off must also lock the cart box, since the cart button belongs
    // to that display.
    frame->chkSECatalogDisplay->click();
    EXPECT_FALSE(site().SE_UseCatalogDisplay());
    EXPECT_FALSE(frame->chkSEUseCart->isEnabled());
    // The display is switched on again first because click() does nothing on a disabled button.
    // The cart setting then goes from on to off.
    frame->chkSECatalogDisplay->click();
    frame->chkSEUseCart->click();
    EXPECT_FALSE(site().SE_UseCart());
}

TEST_F(OptionsStepTest, SitemapRulesAndPictureSize)
{
    start();
    go(7);
    EXPECT_EQ(page(), u"tabRSS"_s);
    frame->chkUseSitemapImg->click();
    // Integrated pictures are part of the sitemap itself, so this choice holds only while the
    // sitemap is in use, as the next step shows.
    frame->rbtSitemapImgIntegrated->click();
    EXPECT_FALSE(site().SitemapImgExternal());
    // Switching the sitemap off moves the picture choice to the separate file, in the control and
    // in the site alike, and locks the product option that depends on the sitemap.
    frame->chkUseSitemap->click();
    EXPECT_TRUE(frame->rbtSitemapImgSeparated->isChecked());
    EXPECT_TRUE(site().SitemapImgExternal());
    EXPECT_FALSE(frame->chkAddProductToSitemap->isEnabled());
    // When pictures are kept out of the index, a picture sitemap has no purpose, so its switch and
    // its radio buttons are disabled together.
    frame->chkGooglebotNoImageIndex->click();
    EXPECT_FALSE(frame->chkUseSitemapImg->isEnabled());
    EXPECT_FALSE(frame->rbtSitemapImgSeparated->isEnabled());
    // Set directly on the site, which does not touch the controls; the explicit update then
    // applies the rule that a site closed to robots offers no sitemap.
    site().SetDisableRobots(true);
    frame->UpdateSitemapControls();
    EXPECT_FALSE(frame->chkUseSitemap->isEnabled());
    // A negative number and a word are both refused, and the site goes on reading 240. The valid
    // 300 afterwards shows that the field still writes.
    for (const QString &text : {u"-5"_s, u"abc"_s}) {
        frame->cbxSitemapImgMinSize->setEditText(text);
        EXPECT_EQ(site().SitemapImgMinSize(), 240) << text.toStdString();
    }
    frame->cbxSitemapImgMinSize->setEditText(u"300"_s);
    EXPECT_EQ(site().SitemapImgMinSize(), 300);
}

// Walks through the four verification methods in one page. Which button is visible depends on
// whether the chosen method has a value already: one button serves a missing value, the other
// replaces an existing one.
TEST_F(OptionsStepTest, VerificationDisplayFollowsTheMethod)
{
    start();
    site().SetGoogleDiagMetaTag(u"abc123"_s);
    go(6);
    frame->cbxGoogleDiagMethod->setCurrentIndex(1);
    EXPECT_EQ(site().GoogleDiagMethod(), 1);
    EXPECT_EQ(frame->edtGoogleDiag->text(), u"abc123"_s);
    // isVisibleTo() asks whether the control would show if the frame did, so the result does not
    // depend on the window. The page must still be the current one, which is why go(6) comes
    // first.
    EXPECT_TRUE(frame->btnGoogleChangeMethod2->isVisibleTo(frame));
    EXPECT_FALSE(frame->btnGoogleChangeMethod->isVisibleTo(frame));
    // Method 2 has no file name stored yet, so the text field is hidden and the button for
    // entering a first value appears.
    frame->cbxGoogleDiagMethod->setCurrentIndex(2);
    EXPECT_TRUE(frame->btnGoogleChangeMethod->isVisibleTo(frame));
    EXPECT_FALSE(frame->edtGoogleDiag->isVisibleTo(frame));
    frame->cbxGoogleDiagMethod->setCurrentIndex(3);
    EXPECT_TRUE(frame->lblGoogleDiag->isVisibleTo(frame));
    EXPECT_FALSE(frame->btnGoogleChangeMethod->isVisibleTo(frame));
    // Going back to method 0 must keep the meta tag, so that a user who tries the methods loses
    // nothing.
    frame->cbxGoogleDiagMethod->setCurrentIndex(0);
    EXPECT_EQ(site().GoogleDiagMetaTag(), u"abc123"_s);
}

TEST_F(OptionsStepTest, TheVerificationDialogStoresTheAcceptedValueOnly)
{
    start();
    // Chosen before the page is opened, so that loading already shows the button for a method
    // without a value.
    site().SetGoogleDiagMethod(2);
    go(6);
    ASSERT_TRUE(frame->btnGoogleChangeMethod->isVisibleTo(frame));
    // Queued before the click because the click does not return until the modal dialog is closed.
    // The typed name has outer spaces and a capital G; it is stored trimmed and in lower case.
    QueueModalAnswer([](QDialog &dialog) {
        auto &param = static_cast<TQxDialogGoogleParam &>(dialog);
        param.edtParam->setText(u"  Google0123456789abcdef.html "_s);
        param.btnOK->click();
    });
    frame->btnGoogleChangeMethod->click();
    EXPECT_EQ(site().GoogleDiagFilename(), u"google0123456789abcdef.html"_s);
    EXPECT_EQ(frame->edtGoogleDiag->text(), u"google0123456789abcdef.html"_s);
    EXPECT_TRUE(frame->btnGoogleChangeMethod2->isVisibleTo(frame));
    // The dialog is cancelled after other text was typed, so the name accepted earlier has to
    // remain in the site.
    QueueModalAnswer([](QDialog &dialog) {
        auto &param = static_cast<TQxDialogGoogleParam &>(dialog);
        param.edtParam->setText(u"other.html"_s);
        param.btnCancel->click();
    });
    frame->btnGoogleChangeMethod2->click();
    EXPECT_EQ(site().GoogleDiagFilename(), u"google0123456789abcdef.html"_s);
}

TEST_F(OptionsStepTest, SmartphoneWidthsFallBackWithoutWriting)
{
    start();
    // Neither width is an entry of its list. The boxes show 1180 and 200 instead, and the site
    // keeps 1280 and 250: a display fallback must not change a stored value by itself.
    site().SetMinWidthParallax(u"1280"_s);
    site().SetNoMobileFloatWidth(u"250"_s);
    go(0);
    EXPECT_EQ(frame->cbxMinWidthParallax->currentText(), u"1180"_s);
    EXPECT_EQ(frame->cbxNoMobileFloatWidth->currentText(), u"200"_s);
    EXPECT_EQ(frame->cbxMinWidthFullVH->currentText(), u"480"_s);
    EXPECT_EQ(site().MinWidthParallax(), u"1280"_s);
    EXPECT_EQ(site().NoMobileFloatWidth(), u"250"_s);
    EXPECT_TRUE(frame->chkNoBkgVideoOnSmarphones->isChecked());
    EXPECT_FALSE(frame->edtLowResMobile->isEnabled());
    EXPECT_EQ(frame->edtLowResMobile->text(), u"460"_s);
    // The box is phrased the other way round from the setting: checked means no background video,
    // so unchecking it makes the getter return true.
    frame->chkNoBkgVideoOnSmarphones->click();
    EXPECT_TRUE(site().DisplayBkgVideoOnSmartphones());
    frame->chkUseCustomScrollbars->click();
    frame->cbxScrollbarWidth->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), the signal that reports a user's choice, so the
    // test sends it.
    emit frame->cbxScrollbarWidth->activated(1);
    EXPECT_EQ(site().ScrollbarsWidth(), u"thin"_s);
    // The box still stands at entry 1 here. The width is cleared all the same, so the handler goes
    // by the index in the signal and not by the current entry.
    emit frame->cbxScrollbarWidth->activated(0);
    EXPECT_EQ(site().ScrollbarsWidth(), QString());
}

TEST_F(OptionsStepTest, NavigationShortcuts)
{
    const auto saved = EditorHooks().DialogSiteMenu;
    QList<TQxTopic *> menus;
    // Replaces the menu dialog with a recorder. It refers to the local list, so the saved hook
    // must be put back before the test returns.
    EditorHooks().DialogSiteMenu = [&](const TQxDialogSiteMenuArgs &args) {
        menus.append(args.ATopic);
        return TQxDialogSiteMenuResult();
    };
    // With no topic at all the site has no home page, which is the case the intro and menu buttons
    // have to cope with.
    start(QString());
    go(12);
    EXPECT_EQ(frame->btnSitePageIntro->text(), u"Add an introduction page"_s);
    ASSERT_EQ(site().GetHomePage(), nullptr);
    frame->btnEditMenu->click();
    EXPECT_TRUE(menus.isEmpty()) << "no topic: no menu dialog";
    // Both buttons leave for step 40 and hand it a tag that says what to open there: -17 for the
    // footer and 8 for the introduction page, recorded in that order.
    frame->btnGotoFatFooter->click();
    frame->btnSitePageIntro->click();
    EXPECT_EQ(RecordingTopics::tags, QList<int>({-17, 8}));
    EditorHooks().DialogSiteMenu = saved;
}

TEST_F(OptionsStepTest, ProgramSettings)
{
    start();
    go(11);
    // The fallback is false, so true can only come from a value that the step stored in the ini.
    EXPECT_TRUE(ini().ReadBool(u"General"_s, u"SpellChecking"_s, false));
    EXPECT_TRUE(frame->rbtColorModeAuto->isChecked());
    // Looked up by its text, so the order of the languages does not matter; findText() returns -1
    // when there is no such entry.
    const int fr = frame->cbxUILang->findText(u"Français"_s);
    ASSERT_GE(fr, 0);
    frame->cbxUILang->setCurrentIndex(fr);
    emit frame->cbxUILang->activated(fr);
    EXPECT_EQ(ini().ReadString(u"General"_s, u"Language"_s, {}), u"fr"_s);
    EXPECT_TRUE(frame->lblUILangHint->isVisibleTo(frame));
    // From here on the changes concern the program. They go to the ini, and the site must still be
    // unmodified after them.
    site().SetModified(false);
    frame->chkHideSidebar->click();
    EXPECT_TRUE(ini().ReadBool(u"General"_s, u"HideSidebar"_s, false));
    emit frame->cbxDesignToolbarSize->activated(2);
    EXPECT_EQ(ini().ReadInteger(u"General"_s, u"DesignToolbarSize"_s, 0), 2);
    frame->rbtColorModeDark->click();
    EXPECT_TRUE(DarkColorScheme());
    frame->rbtColorModeLight->click();
    EXPECT_FALSE(DarkColorScheme());
    EXPECT_FALSE(site().Modified());
    // Unlike the settings before it, the date format belongs to the site, so this choice is
    // written there and marks it as modified.
    emit frame->cbxUserDateFormat->activated(0);
    EXPECT_EQ(site().UserDateFormat(), u"dd/mm/yyyy"_s);
    EXPECT_TRUE(site().Modified());
}

TEST_F(OptionsStepTest, IServiceRowsCarryTheCapabilityMarks)
{
    start();
    go(2);
    ASSERT_EQ(frame->FchkIServices.size(), 5);
    for (const auto &row : std::as_const(frame->FchkIServices))
        EXPECT_TRUE(row.Status->property("marked").toBool()) << "no PHP test yet";
    // The capabilities are set directly on the site, so the test has to refresh the marks itself.
    // With PHP present and mail missing, rows 1 and 2 stay marked and the other three are cleared.
    site().SetIServCap(u"php"_s, icvYes);
    site().SetIServCap(u"phpmail"_s, icvNo);
    frame->UpdateIServiceMarkers();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frame->FchkIServices[i].Status->property("marked").toBool(), i == 1 || i == 2)
            << "only the rows that send mail need phpmail: " << i;
    frame->UpdateIServiceCapLabel();
    EXPECT_TRUE(frame->lblISerCapPHP->Text().contains(u"not the mail function"_s));
    // The row shows a state the site does not hold: the menu click corrects it silently.
    frame->SetIServiceRowState(1, !site().UseISForm2mail());
    // Cleared so that the last check speaks of the menu click alone and not of the capabilities
    // set above.
    site().SetModified(false);
    frame->OnSubMenuClick(frame->findChild<QToolButton *>(u"lyliServ"_s));
    EXPECT_EQ(frame->FchkIServices[1].Check->isChecked(), site().UseISForm2mail());
    EXPECT_FALSE(site().Modified());
}

} // namespace fqxMainFrameSettings_test

// The i-Services rows through their check boxes and links.
namespace fqxSettingsIServices_test {

using namespace Qt::StringLiterals;

namespace {

const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

// Starts on the i-Services page with modal answers required, so that a message box nobody queued
// an answer for makes the test fail.
class IServicesRowsTest : public SiteTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        // The demand for queued answers is lifted before the site closes, so it no longer applies
        // to anything shown while closing.
        SetModalAnswersRequired(false);
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(45, {});
        SiteTest::TearDown();
    }
    void start()
    {
        openTopics(kPlainSite);
        RegisterStepFrame(45, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameSettings(owner);
        });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameSettings *>(form->FramePtrFromFrameID(45));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        form->GotoFrame(45, 2);
        QCoreApplication::processEvents();
        // The tests address the rows by index from 0 to 4, so a different number of rows must stop
        // start() here.
        ASSERT_EQ(frame->FchkIServices.size(), 5);
        // Switched on last: the strict rule is meant for the test's own clicks, not for opening
        // the site and the window.
        SetModalAnswersRequired(true);
    }
    QCheckBox *row(int index) const { return frame->FchkIServices[index].Check; }
    // Answers the next message with OK, ticking "Do not show this message again" when asked.
    static void answerMessage(QString *text, bool notAgain)
    {
        // The pointer is stored in the queue and used when the box appears, so the caller's string
        // must live until then. The cast to a reference throws if another kind of dialog opens.
        QueueModalAnswer([text, notAgain](QDialog &dialog) {
            auto &box = dynamic_cast<TQxDialogSME &>(dialog);
            *text = box.htmlLabel->property("text").toString();
            if (notAgain)
                box.chkOnce->setChecked(true);
            box.btnOK->click();
        });
    }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSettings *frame = nullptr;
};

} // namespace

TEST_F(IServicesRowsTest, SwitchingOnShowsTheMessageUntilTheUserSaysNotAgain)
{
    start();
    ASSERT_TRUE(row(3)->isChecked()) << "every service is on in a fresh site";
    // Only switching on is announced. No answer is queued for this click, so a message here would
    // fail the test.
    row(3)->click(); // off: no message
    EXPECT_FALSE(site().UseISPoll());
    QString text;
    // Queued just before the click that opens the box. The count of pending answers then has to be
    // zero, which proves that the box really appeared.
    answerMessage(&text, true);
    row(3)->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(site().UseISPoll());
    row(3)->click();
    row(3)->click(); // a box now would throw: none is queued
    EXPECT_TRUE(site().UseISPoll());

    // The downloads' message stops at its last full stop.
    row(4)->click();
    // Another answer is needed here: the tick given for row 3 is not expected to silence the
    // message of row 4.
    answerMessage(&text, false);
    row(4)->click();
    EXPECT_TRUE(text.endsWith(u"now active."_s)) << text.toStdString();
}

// Outside a build the files are those of the design output, where every service is made.
TEST_F(IServicesRowsTest, SwitchingAServiceOffGeneratesTheServerFilesAgain)
{
    start();
    const QString iserv = site().FDirOutput + u"_iserv/"_s;
    // The folder is removed first, so its existence after the click can only come from a new
    // generation of the files.
    QDir(iserv).removeRecursively();
    ASSERT_FALSE(QDir(iserv).exists());
    row(3)->click();
    EXPECT_FALSE(site().UseISPoll());
    EXPECT_TRUE(QDir(iserv).exists());
}

TEST_F(IServicesRowsTest, ConfigureOfAnUncheckedRowDoesNothing)
{
    start();
    int opened = 0;
    const auto saved = EditorHooks().DialogISPollConfig;
    // Counts the openings instead of showing the dialog, and checks that it is asked for with no
    // particular poll, index -1. The counter is local, so the hook is restored at the end.
    EditorHooks().DialogISPollConfig = [&opened](const TQxDialogISPollConfigArgs &args) {
        EXPECT_EQ(args.APollIndex, -1);
        ++opened;
        return TQxDialogISPollConfigResult{};
    };
    row(3)->click();
    // Tried through the handler and through the row's link, because the check for an unchecked row
    // has to hold on both ways in.
    frame->OnISConfigure(3);
    QTest::mouseClick(frame->FchkIServices[3].Configure, Qt::LeftButton);
    EXPECT_EQ(opened, 0);
    QString text;
    answerMessage(&text, true);
    // Switching the row on shows its message, answered above. The same link now opens the dialog,
    // so the count goes from 0 to 1.
    row(3)->click();
    QTest::mouseClick(frame->FchkIServices[3].Configure, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EditorHooks().DialogISPollConfig = saved;
}

TEST_F(IServicesRowsTest, HelpOutsideTheRowsSaysWhichError)
{
    start();
    struct Case
    {
        int index;
        const char *message;
    };
    // The rows run from 0 to 4. Index 5 is just past the last row and gives the second message,
    // while -1 and 6 are refused with the first.
    for (const Case &c : {Case{-1, "error 1"}, Case{6, "error 1"}, Case{5, "error 2"}}) {
        QString text;
        QueueModalAnswer([&text](QDialog &dialog) {
            // The message may sit in a plain label or in an HTML one, so the text of both kinds is
            // collected before the box is closed.
            for (QLabel *label : dialog.findChildren<QLabel *>())
                text += label->text();
            for (TDzHTMLText *label : dialog.findChildren<TDzHTMLText *>())
                text += label->property("text").toString();
            dialog.accept();
        });
        // No row has these indexes, so no link can send them; the handler is called directly.
        frame->OnISHelp(c.index);
        EXPECT_EQ(PendingModalAnswers(), 0) << c.index;
        EXPECT_TRUE(text.contains(QLatin1StringView(c.message))) << c.index;
    }
}

TEST_F(IServicesRowsTest, TheDownloadsDialogLinksTheBackOfficeWithoutTheLogin)
{
    start();
    // The link is built from this address: the site's remote address followed by the path of the
    // admin page under _iserv.
    site().FXMLData->WriteString(u"site.host.remote_site"_s, u"http://www.example.com/shop/"_s);
    QString markup;
    QueueModalAnswer([&markup](QDialog &dialog) {
        auto &downloads = dynamic_cast<TQxDialogIServDownloadFiles &>(dialog);
        EXPECT_EQ(downloads.windowTitle(), u"Downloads"_s);
        markup = downloads.HTMLabel1->Text();
        downloads.btnOK->click();
    });
    QTest::mouseClick(frame->FchkIServices[4].Configure, Qt::LeftButton);
    EXPECT_EQ(PendingModalAnswers(), 0);
    // The closing bracket in the expected text marks the end of the link, so nothing may follow
    // the view parameter.
    EXPECT_TRUE(
        markup.contains(u"http://www.example.com/shop/_iserv/common/admin.php?view=dlfiles>"_s))
        << markup.toStdString();
    EXPECT_FALSE(markup.contains(u"dlogin"_s));
    EXPECT_FALSE(markup.contains(u"dpwd"_s));
}

// Outside a build the design output holds every service only while it is on: the folder of a
// service switched off goes, and comes back when it is switched on again.
TEST_F(IServicesRowsTest, SwitchingAServiceOffRemovesItsFolderFromTheOutput)
{
    start();
    const QString folder = site().FDirOutput + u"_iserv/form2mail"_s;
    // Generates the files first. Without this the folder might be missing from the start, and its
    // absence after the click would prove nothing.
    site().GenerateISFiles(true);
    ASSERT_TRUE(QDir(folder).exists());
    row(1)->click();
    EXPECT_FALSE(site().UseISForm2mail());
    EXPECT_FALSE(QDir(folder).exists());
    QString text;
    answerMessage(&text, false);
    row(1)->click();
    EXPECT_TRUE(QDir(folder).exists());
}

TEST_F(IServicesRowsTest, TheDataButtonsTheLoginAndTheHostLinkOpenWhatTheyName)
{
    start();
    QList<bool> jobs;
    const auto savedJob = TQxMainFrameSettings::FIServDataJob;
    // Stands in for the real transfer and records the direction: false for a backup, true for a
    // restore.
    TQxMainFrameSettings::FIServDataJob = [&jobs](TQxSite &, bool restore) {
        jobs << restore;
        return true;
    };
    const auto savedOpener = TQxMainFrameEnd::HostWizardOpener;
    QList<QObject *> senders;
    // Plays a host test that succeeds: it notes the sender, stores both capabilities and returns
    // true, so the page has a reason to refresh its marks.
    TQxMainFrameEnd::HostWizardOpener = [this, &senders](QObject *sender) {
        senders << sender;
        site().SetIServCap(u"php"_s, icvYes);
        site().SetIServCap(u"phpmail"_s, icvYes);
        return true;
    };

    auto *autoBackup = qobject_cast<QCheckBox *>(frame->chkISAutoBackup);
    ASSERT_NE(autoBackup, nullptr);
    EXPECT_TRUE(autoBackup->isChecked()) << "on in a fresh site";
    site().SetModified(false);
    autoBackup->click();
    EXPECT_FALSE(site().ISAutoBackup());
    EXPECT_TRUE(site().Modified());

    qobject_cast<QPushButton *>(frame->btnIServBackupData)->click();
    qobject_cast<QPushButton *>(frame->btnIServRestoreData)->click();
    EXPECT_EQ(jobs, (QList<bool>{false, true}));

    bool login = false;
    // Only the type of the dialog matters here, so it is noted and the dialog is rejected without
    // entering a login.
    QueueModalAnswer([&login](QDialog &dialog) {
        login = qobject_cast<TQxDialogISAdminLogin *>(&dialog) != nullptr;
        dialog.reject();
    });
    emit frame->btnEditIServLoginPwd->LinkClicked(u"login"_s);
    EXPECT_TRUE(login);

    ASSERT_TRUE(frame->FchkIServices[0].Status->property("marked").toBool());
    // The advice's anchor is a link of the label, as a click reports it.
    ASSERT_TRUE(frame->lblISerCapPHP->text().contains(u"<a href=\"phptest\""_s))
        << frame->lblISerCapPHP->text().toStdString();
    // The link must call the opener with a null sender. Once that returns, the first row loses its
    // mark and the advice changes, which shows that the page reads the capabilities again.
    emit frame->lblISerCapPHP->linkActivated(u"phptest"_s);
    EXPECT_EQ(senders, QList<QObject *>{nullptr}) << "no sender: the wizard's PHP test";
    EXPECT_FALSE(frame->FchkIServices[0].Status->property("marked").toBool());
    EXPECT_TRUE(frame->lblISerCapPHP->Text().contains(u"supports all the i-Services"_s))
        << frame->lblISerCapPHP->Text().toStdString();

    // Both static members still hold lambdas that refer to local variables, so the saved values
    // must return before those variables go.
    TQxMainFrameSettings::FIServDataJob = savedJob;
    TQxMainFrameEnd::HostWizardOpener = savedOpener;
}

// What the desktop would open.
class OpenedAddresses : public QObject
{
    Q_OBJECT

public:
    // Qt calls the slot by its name for each https address passed to openUrl(), so no browser
    // starts. This needs the class to be a QObject with a public slot of that name.
    OpenedAddresses() { QDesktopServices::setUrlHandler(u"https"_s, this, "open"); }
    // Qt would otherwise keep a handler that points to a destroyed object.
    ~OpenedAddresses() override { QDesktopServices::unsetUrlHandler(u"https"_s); }
    QStringList Urls;

public slots:
    void open(const QUrl &url) { Urls << url.toString(); }
};

TEST_F(IServicesRowsTest, EachHelpLinkOpensItsServicesPage)
{
    start();
    const QString home = MakerHomeAddress();
    const QStringList pages = {u"blog"_s, u"form"_s, u"mailing"_s, u"poll"_s, u"downloads"_s};
    const char *keys[] = {"ISBlogHelp", "ISFormHelp", "ISMailingHelp", "ISPollHelp",
                          "ISDownloadFilesHelp"};
    QByteArray ini = "[General]\r\n";
    QStringList expected;
    for (int i = 0; i < 5; ++i) {
        // The ini holds the address with a $NOP$ mark before the page name, and the expected
        // address lacks it: "/$NOP$blog" has to open as "/blog".
        ini += QByteArray(keys[i]) + '=' + (home + u"/$NOP$"_s + pages[i]).toUtf8() + "\r\n";
        expected << home + u'/' + pages[i];
    }
    // Written after start(), which puts its own nearly empty ini file in the same place.
    WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, ini);
    OpenedAddresses opened;
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(frame->FchkIServices[i].Help, Qt::LeftButton);
    EXPECT_EQ(opened.Urls, expected);
}

} // namespace fqxSettingsIServices_test

#include "fqxMainFrameSettings_test.moc"
