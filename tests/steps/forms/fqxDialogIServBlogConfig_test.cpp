// The comments settings through their controls: what they open with, the refusals of OK, what
// OK stores (and leaves alone), the icons of the output, and the hook installed at start.

#include "steps/forms/fqxDialogIServBlogConfig.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/uqxDialogHooks.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace fqxDialogIServBlogConfig_test {

using namespace Qt::StringLiterals;

namespace {

// Works the comments settings dialog through its real widgets and checks what it shows, what OK
// writes to the site and which output files OK removes. SetUp opens a site and makes it the
// current one; a test then builds the dialog with open(), changes controls and mostly ends with
// clickOK(), which queues the answer to an expected refusal before it clicks. Outcomes are read
// back from the site, as single settings or as the whole XML, so a value that merely shows in a
// box proves nothing. The last test gets its dialog through the installed hook, where the controls
// can be reached solely from a queued modal answer.
class DialogIServBlogConfigTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QString());
        ASSERT_TRUE(site);
        main.FCurrentSite = site.get();
        // With captcha on, the no-captcha box is enabled and can be clicked; the test that needs
        // the other state turns it off itself.
        site->SetEnableCaptcha(true);
        // Cleared after the setter above, so that a later Modified() tells what the dialog did and
        // not what the fixture did.
        site->SetModified(false);
    }
    // The global pointer is cleared before the site is destroyed, so nothing can reach a deleted
    // site through it. The base class goes last because the site was opened on top of its set-up.
    void TearDown() override
    {
        ClearModalAnswers();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Builds a new dialog from the present state of the site, so settings a test wants shown must
    // be set before this call. There is no parent, which leaves the returned pointer as the sole
    // owner.
    std::unique_ptr<TQxDialogIServBlogConfig> open()
    {
        return std::make_unique<TQxDialogIServBlogConfig>(nullptr, site.get());
    }
    // Clicks OK; the texts of the refusals shown.
    static QStringList clickOK(TQxDialogIServBlogConfig &d, bool refused)
    {
        QStringList texts;
        if (refused)
            AnswerMessageBox(QMessageBox::Ok, &texts);
        // Reset first, because a refusal is recognised by the result staying at mrNone; a value
        // left from an earlier click would blur that.
        d.setResult(mrNone);
        d.btnOK->click();
        EXPECT_EQ(d.result(), refused ? mrNone : mrOK);
        // A queued answer is used up by the box it closes, so none left over proves that the
        // expected refusal really appeared.
        EXPECT_EQ(PendingModalAnswers(), 0);
        return texts;
    }
    // Goes through key events, as a user would: setText() would skip a validator and would not
    // emit textEdited. An empty text types nothing and leaves the box cleared.
    static void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }

    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(DialogIServBlogConfigTest, OpensWithTheDefaultsAndTheProgramsIcons)
{
    const auto d = open();
    EXPECT_EQ(d->windowTitle(), u"User comments i-Service Configuration"_s);
    EXPECT_EQ(d->edtMaxComLen->text(), u"2000"_s);
    EXPECT_EQ(d->udPostDelay->value(), 3);
    EXPECT_TRUE(d->rbtCollapsed->isChecked());
    // Upper-cased so that the case of the hexadecimal digits plays no part in the comparison.
    EXPECT_EQ(d->nkcRatyColor->SelectedHTML().toUpper(), u"#FD9317"_s);
    EXPECT_FALSE(d->nkcRatyColor->isEnabled()) << "stars off";
    EXPECT_FALSE(d->edtMailNotifyAddr->isEnabled()) << "notification off";
    EXPECT_EQ(d->edtMailNotifySubject->text(), u"A comment has been posted on your website"_s);
    const QStringList icons = TQxDialogIServBlogConfig::IconFiles();
    EXPECT_TRUE(icons.contains(u"blog02.png"_s));
    EXPECT_TRUE(icons.contains(u"blog43.png"_s));
    EXPECT_EQ(d->cbxIconShowCom->count(), icons.size());
    EXPECT_EQ(d->cbxIconShowCom->currentText(), u"blog02.png"_s);
    EXPECT_EQ(d->cbxIconAddCom->currentText(), u"blog43.png"_s);
    EXPECT_FALSE(d->cbxIconShowCom->itemIcon(0).isNull());

    // The one-day limit of the delay holds for typed values too.
    d->udPostDelay->setValue(5000);
    // A spin box clamps setValue() to its range: 5000 comes back as 1440, the minutes of one day,
    // and -3 below comes back as 0.
    EXPECT_EQ(d->udPostDelay->value(), 1440);
    d->udPostDelay->setValue(-3);
    EXPECT_EQ(d->udPostDelay->value(), 0);

    // Both options start off, so one click turns each on and must enable its dependent controls at
    // once, without OK.
    d->chkMailNotify->click();
    EXPECT_TRUE(d->edtMailNotifyAddr->isEnabled());
    EXPECT_TRUE(d->lblMailNotifySubject->isEnabled());
    d->chkRating->click();
    EXPECT_TRUE(d->nkcRatyColor->isEnabled());
}

TEST_F(DialogIServBlogConfigTest, Ok_RefusesWhatTheServiceCouldNotUse)
{
    // The rows run in order on one site but each in a new dialog, so what an accepted row stores
    // is what the next one opens with. A refused row differs from an accepted one in a single
    // point, such as the capital O of the address.
    const struct
    {
        const char *name;
        const char *length;
        bool notify;
        const char *address;
        const char *subject;
        const char *refusal; // empty: accepted
    } cases[] = {
        {"a length that is no number", "abc", false, "", "s",
         "The maximum comment length you entered is invalid, please enter a number."},
        {"a negative length", "-5", false, "", "s", ""},
        {"a capital in the address", "100", true, "Owner@example.com", "s",
         "The notification mail address you entered is invalid, please enter a valid email "
         "address."},
        {"the same address in lower case", "100", true, "owner@example.com", "s", ""},
        {"an empty subject", "100", true, "owner@example.com", "  ",
         "The notification subject you entered is empty, please enter a valid mail subject."},
        {"any address without notification", "100", false, " Not An Address ", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted row leaves the site modified, which would make the check of a following
        // refused row fail.
        site->SetModified(false);
        // Taken anew for each row, since accepted rows change the XML. Comparing the whole
        // document shows that a refusal stores nothing at all, not even the fields that were
        // valid.
        const QString before = site->FXMLData->GenerateXML();
        const auto d = open();
        type(d->edtMaxComLen, QString::fromUtf8(c.length));
        // Typed while the notification is on; what stays in the boxes when it is off.
        d->chkMailNotify->setChecked(true);
        type(d->edtMailNotifyAddr, QString::fromUtf8(c.address));
        type(d->edtMailNotifySubject, QString::fromUtf8(c.subject));
        d->chkMailNotify->setChecked(c.notify);
        const bool refused = *c.refusal != 0;
        const QStringList texts = clickOK(*d, refused);
        if (refused) {
            EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(site->FXMLData->GenerateXML(), before);
            EXPECT_FALSE(site->Modified());
        } else {
            // The length needs to be a number but has no lower bound here: "-5" is accepted and
            // stored as -5, while "abc" is refused.
            EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowBlogMaxCommentLength),
                      QString::fromUtf8(c.length).toInt());
            // The address is stored without its outer blanks, and unchecked while notification is
            // off: " Not An Address " ends up as "Not An Address".
            EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowBlogMailNotifyAddress),
                      QString::fromUtf8(c.address).trimmed());
            EXPECT_TRUE(site->Modified());
        }
    }
}

TEST_F(DialogIServBlogConfigTest, Ok_StoresEveryValue)
{
    const auto d = open();
    d->udPostDelay->setValue(10);
    d->chkNoCaptcha->click();
    d->chkLastFirst->click();
    d->rbtExpanded->click();
    d->chkRating->click();
    // The rating box has to be clicked before this, as the colour control is disabled while the
    // stars are off.
    d->nkcRatyColor->SetSelected(HTMLToColor(u"#336699"_s));
    d->chkMailNotify->click();
    type(d->edtMailNotifyAddr, u"me@example.org"_s);
    type(d->edtMailNotifySubject, u" New comment "_s);
    // findText() gives -1 for an unknown name, which would select nothing, so blog02.png must be
    // among the icon files.
    d->cbxIconAddCom->setCurrentIndex(d->cbxIconAddCom->findText(u"blog02.png"_s));
    clickOK(*d, false);

    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowBlogPostDelay), 10);
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowBlogNoCaptcha));
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowBlogLastFirst));
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowBlogCommentsExpanded));
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowBlogRating));
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowBlogRatingColor).toUpper(), u"#336699"_s);
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowBlogMailNotify));
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowBlogMailNotifyAddress), u"me@example.org"_s);
    // The outer blanks survive. A subject of blanks alone is refused, but one with words is stored
    // as typed, unlike the address, which is trimmed.
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowBlogMailNotifySubject), u" New comment "_s);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowBlogIconAddCom), u"blog02.png"_s);

    // Opened again, it shows what was stored.
    const auto again = open();
    EXPECT_TRUE(again->rbtExpanded->isChecked());
    EXPECT_TRUE(again->edtMailNotifyAddr->isEnabled());
    EXPECT_EQ(again->cbxIconAddCom->currentText(), u"blog02.png"_s);
}

TEST_F(DialogIServBlogConfigTest, WithoutCaptchaOnTheSite_TheStoredChoiceStays)
{
    QxSettings::Set(*site, TQxSite::kRowBlogNoCaptcha, true);
    site->SetEnableCaptcha(false);
    const auto d = open();
    EXPECT_FALSE(d->chkNoCaptcha->isEnabled());
    EXPECT_TRUE(d->chkNoCaptcha->isChecked());
    // setChecked() works on a disabled box, where click() would do nothing. The box now disagrees
    // with the stored value, so the check below can tell a skipped write from a write of the same
    // value.
    d->chkNoCaptcha->setChecked(false);
    clickOK(*d, false);
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowBlogNoCaptcha));
}

TEST_F(DialogIServBlogConfigTest, AMissingIcon_OpensUnselectedAndIsStoredEmpty)
{
    // Names an icon that is not among the files offered, as happens when a stored icon has since
    // been removed.
    QxSettings::Set(*site, TQxSite::kRowBlogIconShowCom, u"blog99.png"_s);
    const auto d = open();
    EXPECT_EQ(d->cbxIconShowCom->currentIndex(), -1);
    clickOK(*d, false);
    // OK writes this setting even though the user never touched the list, so the name of the
    // missing icon is lost on the first OK.
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowBlogIconShowCom), QString());
}

TEST_F(DialogIServBlogConfigTest, Ok_DeletesTheIconsTheLastGenerationLaid)
{
    const QString blog = site->FDirOutput + u"_iserv/blog/"_s;
    for (const char *file : {"blog02.gif", "blog43.gif", "blog-comments.svg", "blog-addcomment.svg",
                             "blog.js", "data/blog07.gif"}) {
        // Makes the folder of the file itself, so the last entry also creates the data subfolder.
        QDir().mkpath(QFileInfo(blog + QLatin1String(file)).path());
        WriteBytes(blog + QLatin1String(file), "x");
    }
    const auto d = open();
    clickOK(*d, false);
    for (const char *gone :
         {"blog02.gif", "blog43.gif", "blog-comments.svg", "blog-addcomment.svg"})
        EXPECT_FALSE(QFileInfo::exists(blog + QLatin1String(gone))) << gone;
    EXPECT_TRUE(QFileInfo::exists(blog + u"blog.js"_s));
    // By its name this file would qualify as an icon; its survival shows that the subfolders are
    // not searched.
    EXPECT_TRUE(QFileInfo::exists(blog + u"data/blog07.gif"_s)) << "only the folder's own";
}

TEST_F(DialogIServBlogConfigTest, HookInstalledAtStart_CancelStoresNothing)
{
    TQxEditorHookScope scope;
    ResetEditorHooks();
    InstallDialogHooks();
    const QString before = site->FXMLData->GenerateXML();
    // Queued before the opening call, which returns only once the dialog is closed. The cast to a
    // reference throws if some other dialog turns up, so a wrong hook cannot pass unnoticed.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogIServBlogConfig &>(dialog);
        d.edtMaxComLen->setText(u"7"_s);
        d.btnCancel->click();
    });
    EXPECT_FALSE(OpenDialogIServBlogConfig({}).IsOK());
    EXPECT_EQ(site->FXMLData->GenerateXML(), before);

    // An answer serves one dialog, so the second opening needs its own. The edit is the same as
    // before, which leaves the button as the sole difference between the two runs.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogIServBlogConfig &>(dialog);
        d.edtMaxComLen->setText(u"7"_s);
        d.btnOK->click();
    });
    EXPECT_TRUE(OpenDialogIServBlogConfig({}).IsOK());
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowBlogMaxCommentLength), 7);
}

} // namespace fqxDialogIServBlogConfig_test
