// The captcha settings through their controls: the choice it opens with, the refusals of OK,
// the keys it stores (trimmed, the secrets masked), a build of the pictures with its preview,
// and the note that the picture captcha is checked in the browser.

#include "steps/forms/fqxDialogCaptcha.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "model/uqxCaptchaFolder.h"
#include "model/uqxSite.h"

#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace fqxDialogCaptcha_test {

using namespace Qt::StringLiterals;

namespace {

class DialogCaptchaTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QString());
        ASSERT_TRUE(site);
        site->SetEnableCaptcha(true);
        // Cleared after the setup's own change, so a later Modified() can only come from the
        // dialog.
        site->SetModified(false);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        // The site goes before the base fixture takes down what it was opened in.
        site.reset();
        SiteTest::TearDown();
    }
    std::unique_ptr<TQxDialogCaptcha> open()
    {
        auto d = std::make_unique<TQxDialogCaptcha>(nullptr, site.get());
        // Replaces the dialog's random source with the fixture's seeded one, which makes the
        // generated pictures repeatable. The function holds a pointer to the fixture, so the
        // dialog must not outlive the test.
        d->FRandom = [this](int bound) { return int(random.bounded(quint32(bound))); };
        return d;
    }
    // Presses OK and checks the outcome: a refusal leaves the dialog open with one message,
    // otherwise it closes with mrOK. Returns the message texts, an empty list when nothing was
    // refused.
    static QStringList clickOK(TQxDialogCaptcha &d, bool refused)
    {
        QStringList texts;
        // Queued before the click, because the message box blocks inside click() until it is
        // answered.
        if (refused)
            AnswerMessageBox(QMessageBox::Ok, &texts);
        d.setResult(mrNone);
        d.btnOK->click();
        EXPECT_EQ(d.result(), refused ? mrNone : mrOK);
        // A queued answer left over would mean that the expected message never appeared.
        EXPECT_EQ(PendingModalAnswers(), 0);
        return texts;
    }
    static void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }

    std::unique_ptr<TQxSite> site;
    // A fixed seed, and a new fixture for each test, so every test draws the same sequence from
    // its start.
    QRandomGenerator random{17};
};

} // namespace

TEST_F(DialogCaptchaTest, OpensOnTheStoredChoiceWithTheFixedPictureOptions)
{
    {
        const auto d = open();
        EXPECT_TRUE(d->rbtCaptcha->isChecked());
        EXPECT_EQ(d->pgcOptions->currentIndex(), 0);
        EXPECT_TRUE(d->rbtCaptcha->font().bold());
        EXPECT_FALSE(d->rbtReCaptcha->font().bold());
        EXPECT_EQ(d->cbxSharpness->currentText(), u"60%"_s);
        const TQxCaptchaOptions o = d->Options();
        EXPECT_TRUE(o.Lines && o.ColoredChars && o.UpDownChars);
        EXPECT_FALSE(o.Blur || o.BlackWhite || o.CaseSensitive);
        // The sharpness is stored as a position in its list: index 2 is the entry shown as 60%.
        EXPECT_EQ(o.Sharpness, 2);
        EXPECT_TRUE(d->PicDir.isEmpty());
        EXPECT_TRUE(d->imgPreview->pixmap().isNull()) << "no folder, no preview";
        d->rbtTurnstile->click();
        // Each choice has its own options page, and the bold font follows the choice: picture
        // captcha is page 0, Turnstile page 2.
        EXPECT_EQ(d->pgcOptions->currentIndex(), 2);
        EXPECT_TRUE(d->rbtTurnstile->font().bold());
        EXPECT_FALSE(d->rbtCaptcha->font().bold());
    }
    site->SetUseTurnstile(true);
    EXPECT_TRUE(open()->rbtTurnstile->isChecked());
    // reCAPTCHA wins when both are set, as the pages do.
    site->SetUseReCaptcha(true);
    EXPECT_TRUE(open()->rbtReCaptcha->isChecked());
}

TEST_F(DialogCaptchaTest, Ok_RefusesAMissingKeyOrFolderAndStoresNothing)
{
    // Blanks alone count as a missing key, and the picture captcha needs a generated folder
    // instead of keys.
    const struct
    {
        const char *name;
        int option; // 0 picture captcha, 1 reCAPTCHA, 2 Turnstile
        const char *pub;
        const char *priv;
        const char *refusal;
    } cases[] = {
        {"reCAPTCHA without keys", 1, "", "", "Please enter a valid value for:\"Site key\""},
        {"reCAPTCHA with a blank secret", 1, "pub", "  ",
         "Please enter a valid value for:\"Secret key\""},
        {"Turnstile without a site key", 2, " ", "secret",
         "Please enter a valid value for:\"Site key\""},
        {"picture captcha never generated", 0, "", "",
         "Please click on the \"Generate\" button to create your first captcha images"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A snapshot of the whole site as XML, so a change to any stored value shows up and not
        // only one to the captcha keys. All rows can share one site because a refusal leaves it
        // untouched.
        const QString before = site->FXMLData->GenerateXML();
        const auto d = open();
        // The order has to match the numbers in the option column, which index this array.
        QRadioButton *options[] = {d->rbtCaptcha, d->rbtReCaptcha, d->rbtTurnstile};
        options[c.option]->click();
        // The picture captcha row falls through to the reCAPTCHA boxes, where it types empty text
        // and so changes nothing.
        QLineEdit *pub = c.option == 2 ? d->edtTurnstilePubKey : d->edtGGRCPubKey;
        QLineEdit *priv = c.option == 2 ? d->edtTurnstilePrivKey : d->edtGGRCPrivKey;
        type(pub, QString::fromUtf8(c.pub));
        type(priv, QString::fromUtf8(c.priv));
        EXPECT_EQ(clickOK(*d, true), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_EQ(site->FXMLData->GenerateXML(), before);
        EXPECT_FALSE(site->Modified());
    }
}

// The secrets are typed masked; the setters keep them without the blanks of a paste, and the
// other service's keys stay as they were.
TEST_F(DialogCaptchaTest, Ok_StoresTheChosenServicesKeysTrimmed)
{
    site->SetTurnstilePubKey(u"ts-pub"_s);
    site->SetTurnstilePrivKey(u"ts-secret"_s);
    // Opened after the keys are set, since the check below expects the box to be filled from the
    // site.
    const auto d = open();
    EXPECT_EQ(d->edtTurnstilePrivKey->text(), u"ts-secret"_s);
    EXPECT_EQ(d->edtGGRCPrivKey->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d->edtTurnstilePrivKey->echoMode(), QLineEdit::Password);
    d->chkShowGGRCPrivKey->click();
    EXPECT_EQ(d->edtGGRCPrivKey->echoMode(), QLineEdit::Normal);
    d->chkShowGGRCPrivKey->click();
    EXPECT_EQ(d->edtGGRCPrivKey->echoMode(), QLineEdit::Password);

    d->rbtReCaptcha->click();
    // The boxes get the blanks as typed; only the stored values are compared without them.
    type(d->edtGGRCPubKey, u" 6Lc-site "_s);
    type(d->edtGGRCPrivKey, u"6Lc-secret\t "_s);
    clickOK(*d, false);
    EXPECT_TRUE(site->UseReCaptcha());
    EXPECT_FALSE(site->UseTurnstile());
    EXPECT_EQ(site->ReCaptchaPubKey(), u"6Lc-site"_s);
    EXPECT_EQ(site->ReCaptchaPrivKey(), u"6Lc-secret"_s);
    EXPECT_EQ(site->TurnstilePubKey(), u"ts-pub"_s);
    EXPECT_EQ(site->TurnstilePrivKey(), u"ts-secret"_s);
}

TEST_F(DialogCaptchaTest, Generate_BuildsTheFolderShowsItsPicturesAndLetsOkThrough)
{
    // Starts from Turnstile, so the end of the test can show that choosing the picture captcha
    // switches the other service off.
    site->SetUseTurnstile(true);
    const auto d = open();
    d->rbtCaptcha->click();
    d->btnGenerate->click();
    // The build runs inside click(), so by now it is finished, the button is usable again and the
    // progress bar is gone.
    EXPECT_TRUE(d->btnGenerate->isEnabled());
    EXPECT_TRUE(d->pgbCap->isHidden());
    ASSERT_FALSE(d->PicDir.isEmpty());
    EXPECT_TRUE(d->PicDir.startsWith(CaptchaFolder(*site)));
    // The file name is appended directly, so PicDir has to end with a separator. 50 is the last
    // picture of the set.
    EXPECT_TRUE(QFileInfo::exists(d->PicDir + u"50.jpg"_s));
    EXPECT_EQ(d->nPreviewIndex, 1);
    const QImage first = d->imgPreview->pixmap().toImage();
    // Read from the preview label, so the picture is shown at its full 320 by 80 pixels.
    EXPECT_EQ(first.size(), QSize(320, 80));

    // Around the fifty pictures both ways.
    d->btnPrevious->click();
    // Going back from picture 1 wraps around to 50, and the step forward below wraps from 50 to 1.
    EXPECT_EQ(d->nPreviewIndex, 50);
    EXPECT_NE(d->imgPreview->pixmap().toImage(), first);
    d->btnNext->click();
    EXPECT_EQ(d->nPreviewIndex, 1);
    EXPECT_EQ(d->imgPreview->pixmap().toImage(), first);

    clickOK(*d, false);
    EXPECT_FALSE(site->UseReCaptcha());
    EXPECT_FALSE(site->UseTurnstile());

    // Opened again, it finds the folder and shows its first picture.
    const auto again = open();
    EXPECT_EQ(again->PicDir, d->PicDir);
    // The same first picture without a new build: it was read from the folder.
    EXPECT_EQ(again->imgPreview->pixmap().toImage(), first);
}

TEST_F(DialogCaptchaTest, PicturePage_TellsThatTheCodeIsCheckedInTheBrowser)
{
    const auto d = open();
    const QString note = d->lblCaptchaNote->text();
    // Looks for single words, so the note can be reworded as long as it still names the browser,
    // the robots and both alternatives.
    EXPECT_TRUE(note.contains(u"browser"_s));
    EXPECT_TRUE(note.contains(u"robot"_s));
    EXPECT_TRUE(note.contains(u"reCAPTCHA"_s));
    EXPECT_TRUE(note.contains(u"Turnstile"_s));
    // The dialog is never shown here, so isVisible() would be false in any case; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(d->lblCaptchaNote->isHidden());
}

} // namespace fqxDialogCaptcha_test
