// Tests of the cookie consent page of the options step, through its controls.

#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/options/fqxDialogTitleAndText.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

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
    void start(const QString &general = QString())
    {
        openTopics(kPlainSite, general);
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
