// Tests of the cookie consent page of the options step, through its controls.

#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/uqxEditorHooks.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/options/fqxDialogTitleAndText.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace fqxSettingsCookies_test {

using namespace Qt::StringLiterals;

namespace {

const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

class CookiePageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(45, {});
        SiteTest::TearDown();
    }
    // Opens the options step on the cookie page of a site with these general settings.
    void start(const QString &general = QString(), const QString &topics = kPlainSite)
    {
        openTopics(topics, general);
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
        form->GotoFrame(45, 8);
        QCoreApplication::processEvents();
    }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    QString stored(const char *key) const
    {
        return site().FXMLData->ReadString(u"site.general.cookieconsent."_s +
                                               QLatin1StringView(key),
                                           u"<none>"_s);
    }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSettings *frame = nullptr;
};

} // namespace

TEST_F(CookiePageTest, ClearingCustomisedCookiesUnderTheOverlayReturnsToTheBanner)
{
    start();
    frame->chkUseCookieConsent->click();
    frame->chkEnableCustomCookies->click();
    EXPECT_TRUE(frame->rbtCookieOverlay->isEnabled());
    EXPECT_TRUE(frame->PageControl1->isTabEnabled(1));
    frame->rbtCookieOverlay->click();
    EXPECT_TRUE(site().ForceCookieConsent());
    EXPECT_FALSE(frame->pnlCookieBanner->isEnabled());

    frame->chkEnableCustomCookies->click();
    EXPECT_TRUE(frame->rbtCookieBanner->isChecked());
    EXPECT_FALSE(site().ForceCookieConsent());
    EXPECT_FALSE(site().UseCustomCookieConsent());
    EXPECT_FALSE(frame->rbtCookieOverlay->isEnabled());
    EXPECT_FALSE(frame->PageControl1->isTabEnabled(1));
    EXPECT_TRUE(frame->pnlCookieBanner->isEnabled());
}

TEST_F(CookiePageTest, SkipLinkWritesOneAndPicksTheBanner)
{
    start();
    frame->chkUseCookieConsent->click();
    EXPECT_FALSE(frame->cbxDisplaySkipCookies->isEnabled());
    frame->chkDisplaySkipCookies->click();
    EXPECT_EQ(site().DisplaySkipCookies(), 1);
    EXPECT_EQ(frame->cbxDisplaySkipCookies->currentIndex(), 0);
    EXPECT_TRUE(frame->cbxDisplaySkipCookies->isEnabled());
    frame->cbxDisplaySkipCookies->setCurrentIndex(2);
    EXPECT_EQ(site().DisplaySkipCookies(), 3);
    frame->chkDisplaySkipCookies->click();
    EXPECT_EQ(site().DisplaySkipCookies(), 0);
    EXPECT_EQ(frame->cbxDisplaySkipCookies->currentIndex(), -1);
}

TEST_F(CookiePageTest, SideButtonPlacesOtherThanTopAndMiddleLoadAsBottom)
{
    for (const char *pos : {"btm", "left"}) {
        SCOPED_TRACE(pos);
        start(u"<cookieconsent><sidebar><pos>"_s + QLatin1StringView(pos) +
              u"</pos></sidebar></cookieconsent>"_s);
        EXPECT_EQ(frame->cbxCookieSideBarPosY->currentIndex(), 2);
        EXPECT_EQ(stored("sidebar.pos"), QLatin1StringView(pos)) << "loading writes nothing";
        TearDown();
        SiteTest::SetUp();
    }
}

TEST_F(CookiePageTest, FreshSiteOffersItsServicesWithReCaptchaAsTheSiteUsesIt)
{
    for (const bool recaptcha : {false, true}) {
        SCOPED_TRACE(recaptcha);
        start(recaptcha ? u"<recaptcha><used>1</used></recaptcha>"_s : QString());
        const QStringList offered = {u"chkGoogleAnalytics"_s, u"chkFacebook"_s, u"chkTwitter"_s};
        for (const auto &row : std::as_const(frame->FCookieServices)) {
            EXPECT_EQ(row.Check->isChecked(), offered.contains(row.Check->objectName()))
                << row.Check->objectName().toStdString();
            const bool disabled = row.Check->objectName() != u"chkReCaptcha" || recaptcha;
            EXPECT_EQ(row.Default->currentIndex(), disabled ? 0 : 1)
                << row.Check->objectName().toStdString();
        }
        EXPECT_EQ(frame->cbxCookieSideBarPosY->currentIndex(), 1);
        EXPECT_EQ(frame->edtCookieExpires->text(), u"365"_s);
        TearDown();
        SiteTest::SetUp();
    }
}

TEST_F(CookiePageTest, ServiceTextsAreEditedInTheirDialog)
{
    start(u"<cookieconsent><twitter><text>a{CRLF}b</text></twitter></cookieconsent>"_s);
    frame->chkUseCookieConsent->click();
    frame->chkEnableCustomCookies->click();
    QPushButton *button = frame->findChild<QPushButton *>(u"btnTwitter"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    const QString before = site().CookieTwitterText(), title = site().CookieTwitterTitle();
    EXPECT_EQ(before, u"a\r\nb"_s);

    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogTitleAndText &>(dialog);
        EXPECT_EQ(d.windowTitle(), u"Twitter"_s);
        EXPECT_EQ(d.mmoText->toPlainText(), u"a\nb"_s);
        QTest::keyClicks(d.edtTitle, u"Tweets"_s);
        d.btnCancel->click();
    });
    button->click();
    EXPECT_EQ(site().CookieTwitterText(), before);
    EXPECT_EQ(site().CookieTwitterTitle(), title);

    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogTitleAndText &>(dialog);
        d.edtTitle->setText(u"Tweets"_s);
        d.mmoText->setPlainText(u"one\ntwo"_s);
        d.btnOK->click();
    });
    button->click();
    EXPECT_EQ(site().CookieTwitterTitle(), u"Tweets"_s);
    EXPECT_EQ(site().CookieTwitterText(), u"one\r\ntwo"_s);
    EXPECT_TRUE(site().FXMLData->GenerateXML().contains(u"one{CRLF}two"_s));
}

TEST_F(CookiePageTest, ExpiryIsStoredOnlyForWholeDaysFromOneTo365)
{
    start();
    frame->chkUseCookieConsent->click();
    EXPECT_FALSE(frame->PageControl1->isTabEnabled(2)) << "customised cookies only";
    frame->chkEnableCustomCookies->click();
    frame->PageControl1->setCurrentIndex(2);
    // Every keystroke is a change: typing "400" stores "4", then "40", and refuses "400".
    for (const auto &[typed, kept] : {std::pair{"30", "30"}, {"0", "30"}, {"x", "30"},
                                      {"400", "40"}, {"365", "365"}}) {
        frame->edtCookieExpires->clear();
        QTest::keyClicks(frame->edtCookieExpires, QLatin1StringView(typed));
        EXPECT_EQ(site().CookieExpires(), QLatin1StringView(kept)) << typed;
    }
    // The arrows stay within the days allowed.
    auto *up = frame->findChild<QToolButton *>(u"updCookieExpiresUp"_s);
    auto *down = frame->findChild<QToolButton *>(u"updCookieExpiresDown"_s);
    ASSERT_TRUE(up && down);
    up->click();
    EXPECT_EQ(site().CookieExpires(), u"365"_s);
    down->click();
    EXPECT_EQ(site().CookieExpires(), u"364"_s);
    frame->edtCookieExpires->setText(u"1"_s);
    down->click();
    EXPECT_EQ(frame->edtCookieExpires->text(), u"1"_s);
}

} // namespace fqxSettingsCookies_test

namespace fqxSettingsCookies_test {

TEST_F(CookiePageTest, PixelIdIsStoredCleanAndGatesTheSearchEvent)
{
    start();
    form->GotoFrame(45, 5);
    QCoreApplication::processEvents();
    QLineEdit *edit = frame->findChild<QLineEdit *>(u"edtFacebookPixelID"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(frame->chkSEEventFBPixel->isEnabled());
    QTest::keyClicks(edit, u" '1234567890' "_s);
    EXPECT_EQ(site().FacebookPixelId(), u"1234567890"_s);
    EXPECT_TRUE(frame->chkSEEventFBPixel->isEnabled());
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_TRUE(site().FacebookPixelId().isEmpty());
    EXPECT_FALSE(frame->chkSEEventFBPixel->isEnabled());
}

} // namespace fqxSettingsCookies_test

namespace fqxSettingsCookies_test {

TEST_F(CookiePageTest, ColourBoxesStoreTheirDefaultEntryAndTheChosenColour)
{
    start();
    const QString custom = u"#123456"_s;
    struct Case
    {
        const char *box;
        std::function<QString(const TQxSite &)> read;
        const char *defaultEntry;
        bool hsl;
    };
    const Case cases[] = {
        {"clrCookieBannerBkgColor", [](const TQxSite &s) { return s.CookieBannerBkgColor(); },
         "hsla(0,0%,0%,0.8)", true},
        {"clrCookieSidebarBkgColor", [](const TQxSite &s) { return s.CookieSidebarBkgColor(); },
         "hsla(0,0%,0%,0.8)", true},
        {"clrCookieBannerTxtColor", [](const TQxSite &s) { return s.CookieBannerTxtColor(); },
         "#ffffff", false},
        {"clrCookieBannerLinkColor", [](const TQxSite &s) { return s.CookieBannerLinkColor(); },
         "#ffffff", false},
        {"clrCookieSidebarTxtColor", [](const TQxSite &s) { return s.CookieSidebarTxtColor(); },
         "#ffffff", false},
        {"clrCookieBoxTitleColor", [](const TQxSite &s) { return s.CookieBoxTitleColor(); },
         "#000001", false},
        {"clrCookieBoxTitleBkgColor", [](const TQxSite &s) { return s.CookieBoxTitleBkgColor(); },
         "#000001", false},
        {"clrCookieBoxSwitchOffColor", [](const TQxSite &s) { return s.CookieBoxSwitchOffColor(); },
         "#000001", false},
        {"clrCookieBoxSwitchOnColor", [](const TQxSite &s) { return s.CookieBoxSwitchOnColor(); },
         "#000001", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        auto *box = frame->findChild<TNKColorBox *>(QLatin1StringView(c.box));
        ASSERT_NE(box, nullptr);
        box->SetSelected(HTMLToColor(custom));
        EXPECT_EQ(c.read(site()),
                  c.hsl ? ColorToHSLText(HTMLToColor(custom), box->Alpha()) : custom);
        // The colour dialog's "Auto" is the box's default entry.
        box->SetSelected(clAutomatic);
        EXPECT_EQ(c.read(site()), QLatin1StringView(c.defaultEntry));
    }
}

// Colours the rows read but the boxes cannot show (names) stay as stored: neither the loading
// pass, which writes the banner's colours, nor a box left without a colour writes
// "transparent".
TEST_F(CookiePageTest, ABoxWithoutAValidColourWritesNothing)
{
    start(u"<cookieconsent><linkcolor>red</linkcolor><bkgcolor>navy</bkgcolor>"
          "<txtcolor>teal</txtcolor><sidebar><txtcolor>olive</txtcolor></sidebar>"
          "</cookieconsent>"_s);
    EXPECT_EQ(stored("linkcolor"), u"red"_s);
    EXPECT_EQ(stored("bkgcolor"), u"navy"_s);
    EXPECT_EQ(stored("txtcolor"), u"teal"_s);
    for (const char *name : {"clrCookieSidebarTxtColor", "clrCookieBannerTxtColor"})
        frame->findChild<TNKColorBox *>(QLatin1StringView(name))->SetSelected(clNone);
    EXPECT_EQ(stored("sidebar.txtcolor"), u"olive"_s);
    EXPECT_EQ(stored("txtcolor"), u"teal"_s);
    EXPECT_FALSE(site().Modified());
}

TEST_F(CookiePageTest, FreshSiteLoadsTheLookWithoutWritingIt)
{
    start();
    EXPECT_EQ(frame->edtCookieSideBarWidth->text(), u"160"_s);
    EXPECT_EQ(frame->edtCookieSideBarPadding->text(), u"20"_s);
    EXPECT_EQ(frame->cbxCookieBannerFontSize->currentText(), u"100%"_s);
    EXPECT_EQ(frame->cbxCookieBtnStyle->currentIndex(), 0);
    EXPECT_EQ(frame->cbxCookieSideBarPosX->currentIndex(), 0);
    EXPECT_TRUE(frame->rbLocalFontAndLibraries->isChecked());
    EXPECT_FALSE(frame->btnCookieBannerIcon->isHidden());
    // The default colours read back as they load: nothing is written, the site stays unchanged.
    for (const char *key : {"txtcolor", "linkcolor", "bkgcolor", "sidebar.bkgcolor"})
        EXPECT_EQ(stored(key), u"<none>"_s) << key;
    EXPECT_FALSE(site().Modified());
}

TEST_F(CookiePageTest, SideButtonSizesAndBannerChoicesAreStored)
{
    start();
    frame->chkUseCookieConsent->click();
    frame->chkEnableCustomCookies->click();
    if (!frame->chkUseCookieSideBar->isChecked())
        frame->chkUseCookieSideBar->click();
    ASSERT_TRUE(frame->edtCookieSideBarWidth->isEnabled());
    frame->edtCookieSideBarWidth->clear();
    EXPECT_EQ(site().CookieSidebarWidth(), u"160"_s) << "an empty width is not stored";
    QTest::keyClicks(frame->edtCookieSideBarWidth, u" 200px"_s);
    EXPECT_EQ(site().CookieSidebarWidth(), u"200"_s);
    frame->edtCookieSideBarPadding->setText(u"  "_s);
    EXPECT_EQ(site().CookieSidebarPadding(), u"20"_s);
    frame->cbxCookieSideBarPosX->setCurrentIndex(1);
    EXPECT_TRUE(site().CookieSidebarRight());
    frame->cbxCookieBannerFontSize->setCurrentIndex(0);
    EXPECT_EQ(site().CookieConsentFontSize(), u"50%"_s);
    frame->cbxCookieBtnStyle->setCurrentIndex(1);
    EXPECT_FALSE(site().CompactCookieBtn());
    frame->rbExternalFontAndLibraries->click();
    EXPECT_TRUE(site().UseExternalFontLibrairies());
    frame->rbLocalFontAndLibraries->click();
    EXPECT_FALSE(site().UseExternalFontLibrairies());
    QTest::keyClicks(frame->edtCookieBoxTitle, u"!"_s);
    EXPECT_TRUE(site().CookieBoxTitle().endsWith(u'!'));
    frame->mmoCookieBoxEndText->setPlainText(u"Bye"_s);
    EXPECT_EQ(site().CookieBoxEndText(), u"Bye"_s);
}

TEST_F(CookiePageTest, ButtonStylesLoadAndStoreTheirClasses)
{
    start(u"<cookieconsent><box><unselectall><style>btn-warning</style></unselectall></box>"
          "</cookieconsent>"_s);
    // Unstored values of the language: select-all "" ("=btn"), accept "btn-primary".
    EXPECT_EQ(frame->cbxSelectAllStyle->currentIndex(), 0);
    EXPECT_EQ(frame->cbxAcceptStyle->currentIndex(), 1);
    EXPECT_EQ(frame->cbxUnselectAllStyle->currentIndex(), 4);
    const std::pair<int, const char *> choices[] = {{7, "disabled"}, {4, "btn-warning"}, {0, ""}};
    for (const auto &[index, style] : choices) {
        frame->cbxAcceptStyle->setCurrentIndex(index);
        EXPECT_EQ(site().CookieBoxAcceptStyle(), QLatin1StringView(style)) << index;
    }
    frame->cbxSelectAllStyle->setCurrentIndex(1);
    EXPECT_EQ(site().CookieBoxSelectAllStyle(), u"btn-primary"_s);
    // The list draws its pictures: the rows are taller than text.
    EXPECT_GE(frame->cbxAcceptStyle->view()->sizeHintForRow(0), 26);
}

TEST_F(CookiePageTest, BannerIconGoesToThePickerAsMarkupAndComesBackStored)
{
    start();
    const auto saved = EditorHooks().DialogBrowseIcon;
    const auto restore = qScopeGuard([saved] { EditorHooks().DialogBrowseIcon = saved; });
    const QString picture = filePath(u"badge.png"_s);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    frame->chkUseCookieConsent->click();
    ASSERT_TRUE(frame->btnCookieBannerIcon->isEnabled());

    struct Case
    {
        const char *stored;
        const char *markup;
        std::function<void(TQxDialogBrowseIconResult &)> answer;
        const char *expected; // "" keeps what the picker gave back as a media uid
    };
    const Case cases[] = {
        {"X1", "<QXTI-SYMBOL>X1</QXTI-SYMBOL>",
         [](auto &r) {
             r.FSelSymbol = u"Y"_s;
             r.FSymbolSize = u"3x"_s;
         },
         "Y3"},
        {"MEDIA_UID_ab12", "<QXTI-ICOFILE>MEDIA_UID_ab12</QXTI-ICOFILE>",
         [](auto &r) { r.FSelSymbol = u"Z"_s; }, "Z0"},
        {"fa fa-star", "<QXTI-ICOFONT>fa fa-star</QXTI-ICOFONT>",
         [](auto &r) { r.FSelIcon = u"icon-home"_s; }, "icon-home"},
        {"ab12", "<QXTI-ICOFILE>MEDIA_UID_ab12</QXTI-ICOFILE>",
         [](auto &r) { r.FSelIcon = u"MEDIA_UID_cd34"_s; }, "MEDIA_UID_cd34"},
        {"", "", [](auto &r) { r.FSelIcon = u"not a file"_s; }, "<empty>"},
        {"fa fa-star", "<QXTI-ICOFONT>fa fa-star</QXTI-ICOFONT>",
         [&picture](auto &r) { r.FSelIcon = picture; }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        site().SetCookieBannerIcon(QLatin1StringView(c.stored));
        TQxDialogBrowseIconArgs asked;
        EditorHooks().DialogBrowseIcon = [&](const TQxDialogBrowseIconArgs &args) {
            asked = args;
            TQxDialogBrowseIconResult result;
            result.ModalResult = mrOK;
            c.answer(result);
            return result;
        };
        frame->btnCookieBannerIcon->click();
        EXPECT_EQ(asked.AIcon, QLatin1StringView(c.markup));
        EXPECT_TRUE(asked.AInsideLink);
        EXPECT_TRUE(asked.AHideAlignment && asked.AHideOwnFile);
        EXPECT_EQ(asked.AAlignment, u"left"_s);
        const QString icon = site().CookieBannerIcon();
        if (QLatin1StringView(c.expected).isEmpty()) {
            // The picture joins the media library and its uid is stored.
            EXPECT_TRUE(site().FMediaLib->MediaExists(stored("icon")))
                << stored("icon").toStdString();
        } else if (QLatin1StringView(c.expected) == u"<empty>") {
            EXPECT_TRUE(icon.isEmpty() || stored("icon").isEmpty()) << icon.toStdString();
        } else {
            EXPECT_EQ(icon, QLatin1StringView(c.expected));
        }
    }
    // Cancel changes nothing.
    site().SetCookieBannerIcon(u"X1"_s);
    EditorHooks().DialogBrowseIcon = [](const TQxDialogBrowseIconArgs &) {
        return TQxDialogBrowseIconResult{};
    };
    frame->btnCookieBannerIcon->click();
    EXPECT_EQ(site().CookieBannerIcon(), u"X1"_s);

    // A file the library cannot read as a picture leaves the icon as it was.
    const QString broken = filePath(u"broken.png"_s);
    WriteBytes(broken, "not a picture");
    EditorHooks().DialogBrowseIcon = [&broken](const TQxDialogBrowseIconArgs &) {
        TQxDialogBrowseIconResult result;
        result.ModalResult = mrOK;
        result.FSelIcon = broken;
        return result;
    };
    QueueModalAnswer([](QDialog &dialog) { dialog.reject(); });
    frame->btnCookieBannerIcon->click();
    ClearModalAnswers();
    EXPECT_EQ(site().CookieBannerIcon(), u"X1"_s);
}

const QString kPrivacyTopics =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"
    "<topic uid=\"ext\" type=\"external\"><general><name>Elsewhere</name></general></topic>"
    "<topic uid=\"legal\"><general><name>Legal</name><title>Legal</title></general></topic>"_s;

TEST_F(CookiePageTest, PrivacyPageListsTheTopicsAndFallsBackToTheTermsPage)
{
    start(u"<cookieconsent><uidtopicmore>gone</uidtopicmore></cookieconsent>"_s, kPrivacyTopics);
    QComboBox *box = frame->cbxCookiePrivacyTopic;
    ASSERT_EQ(box->count(), 3) << "no external link";
    EXPECT_EQ(box->itemText(0), u"Home"_s);
    EXPECT_EQ(box->itemText(1), u"Legal"_s);
    EXPECT_EQ(box->currentIndex(), 2) << "a deleted topic shows the terms page";
    EXPECT_EQ(box->currentText(), site().GetSiteTermsLabel());
    EXPECT_EQ(stored("uidtopicmore"), u"gone"_s) << "replaced only by a choice";

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(stored("uidtopicmore"), u"legal"_s);
    EXPECT_EQ(site().CookieConsentMoreTopic(), site().GetTopicFromUID(u"legal"_s));
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(site().CookieConsentMoreTopic(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(site().FDirOutput + u"_qxsc"_s)) << "no cart, no cart files";
}

TEST_F(CookiePageTest, ChoosingThePrivacyPageWritesTheCartFilesAgain)
{
    start(QString(),
          kPrivacyTopics +
              u"<topic uid=\"shop\" type=\"catalogue\"><general><name>Shop</name>"
              "<title>Shop</title><useprice>1</useprice><usecart>1</usecart></general><data>"
              "<items><item uid=\"pr1\"><shopinfo><price>10.00</price></shopinfo></item>"
              "</items></data></topic>"_s);
    ASSERT_TRUE(site().IsCartUsed());
    const QString folder = site().FDirOutput + u"_qxsc/"_s;
    QDir(folder).removeRecursively();
    frame->cbxCookiePrivacyTopic->setCurrentIndex(1);
    emit frame->cbxCookiePrivacyTopic->activated(1);
    const QStringList forms = QDir(folder).entryList({u"qxsc.custform*.js"_s}, QDir::Files);
    EXPECT_FALSE(forms.isEmpty()) << folder.toStdString();
}

TEST_F(CookiePageTest, OnlineFontWarningFollowsTheThemesWorkingStyles)
{
    start();
    ASSERT_TRUE(site().FNewTheme);
    const QString css = site().FNewTheme->FThemeWkDir + u"css.ini"_s;
    const std::pair<const char *, bool> cases[] = {
        {"[body]\r\nfont-family=inherit\r\n[h1]\r\nfont-family=\"Lato.zip\"\r\n", false},
        {"[body]\r\nfont-family=inherit\r\n[h2]\r\nfont-family='Open Sans'\r\n", true},
    };
    for (const auto &[text, warned] : cases) {
        SCOPED_TRACE(text);
        WriteBytes(css, text);
        form->ResetSkipActivates();
        frame->OnActivate(true, 8);
        EXPECT_EQ(!frame->pnlGGFont->isHidden(), warned);
    }
}

// The settings file may name any address: only web addresses are handed to the desktop.
TEST_F(CookiePageTest, LegalTextsLinksOpenOnlyWebAddresses)
{
    start();
    UrlRecorder recorder;
    const std::pair<const char *, bool> cases[] = {
        {"https://legal.example.com/en/start", true},
        {"file:///usr/bin/xterm", false},
        {"mailto:someone@example.com", false},
    };
    for (const auto &[address, opened] : cases) {
        SCOPED_TRACE(address);
        recorder.opened.clear();
        form->Settings().WriteString(u"General"_s, u"Clausiva"_s, QLatin1StringView(address));
        form->Settings().WriteString(u"General"_s, u"Clausiva_blog"_s, QLatin1StringView(address));
        emit frame->lylClausiva->linkActivated(u"#"_s);
        frame->imgClausivaHelp->click();
        EXPECT_EQ(recorder.opened.size(), opened ? 2 : 0);
    }
}

TEST_F(CookiePageTest, LinkColourFollowsTheLinkAndAHeaderEffectGreysTheTopPlace)
{
    start();
    frame->chkUseCookieConsent->click();
    EXPECT_FALSE(frame->clrCookieBannerLinkColor->isEnabled());
    frame->chkCookieBannerMoreLink->click();
    EXPECT_TRUE(frame->clrCookieBannerLinkColor->isEnabled());
    frame->chkEnableCustomCookies->click();
    frame->rbtCookieOverlay->click();
    EXPECT_FALSE(frame->clrCookieBannerLinkColor->isEnabled()) << "no banner, no link";
    frame->rbtCookieBanner->click();
    EXPECT_TRUE(frame->clrCookieBannerLinkColor->isEnabled());
    EXPECT_TRUE(frame->chkCookieBannerTopPosition->isEnabled());
    TearDown();
    SiteTest::SetUp();

    start(u"<header><effect>shrink</effect></header>"
          "<cookieconsent><show>1</show><position>top</position></cookieconsent>"_s);
    EXPECT_FALSE(frame->chkCookieBannerTopPosition->isEnabled());
    EXPECT_EQ(frame->chkCookieBannerTopPosition->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(stored("position"), u"top"_s);
}

} // namespace fqxSettingsCookies_test
