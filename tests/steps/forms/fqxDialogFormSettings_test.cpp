// The form submission settings through their controls: the methods offered, the controls each
// asks for, the refusals of OK, the return pages, the captcha box, and what the hook leaves in
// the form element on OK and Cancel.

#include "steps/forms/fqxDialogFormSettings.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/FrameBrickFixture.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxDialogFormSettings_test {

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// Markup of one page without paragraphs; general is put in as it is, so it may hold tags. Both
// places are filled by a single arg() call, so a %1 inside general would not be replaced.
QString Topic(const QString &uid, const QString &general)
{
    return u"<topic uid=\"%1\" type=\"page\"><general>%2</general><data><items/></data></topic>"_s
        .arg(uid, general);
}

// The tests work on one form element that stays in document for the whole test. open() loads it
// into a dialog that is never executed, so OK there only sets the result and a test calls Save()
// itself; the tests of the hook use QueueModalAnswer() and OpenDialogFormSettings().
class DialogFormSettingsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The tests count on this order. Page 0 has a title that differs from its name only in
        // case, page 1 has a really different one, and page 2 is under construction.
        site = openTopics(Topic(u"p1"_s, u"<name>One</name><title>one</title>"_s) +
                          Topic(u"p2"_s, u"<name>Two</name><title>Second page</title>"_s) +
                          Topic(u"p3"_s, u"<name>Soon</name><underconstruction>1"
                                         "</underconstruction>"_s));
        ASSERT_TRUE(site);
        ASSERT_EQ(site->FTopicList->Count(), 3);
        main.FCurrentSite = site.get();
        CreateDataModule1();
        InstallFormSettingsDialog();
        form = document.AddChild(u"root"_s)->AddChild(u"form"_s);
        // A site whose form-to-mail service serves forms one by one, without a host script.
        site->SetUseISForm2mail(true);
        site->SetUseISForm2mailForTopics(false);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        // Before the reset, so that main is not left with a pointer to a destroyed site.
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    TQxTopic *topic(int i) const { return site->FTopicList->Topic(i); }
    // Gives the site a host provider with the given lines as its settings. The name stored in the
    // site must equal the section name in the file, as that is how the two are matched. Call it
    // before open().
    void useHost(const QByteArray &section)
    {
        QxSettings::Set(*site, TQxSite::kRowHostName, u"Acme"_s);
        WriteBytes(ProgramServices().WritableDataDir() + u"hosts13.ini"_s,
                   "[Acme]\r\n" + section + "\r\n");
    }
    void setForm(const QString &inner)
    {
        // Parses into the same tag again, so the form pointer stays good and each call replaces
        // what an earlier Save() has left.
        ASSERT_TRUE(form->ParseXML(u"<form>"_s + inner + u"</form>"_s));
    }
    std::unique_ptr<TQxDialogFormSettings> open(int topicIndex = 0)
    {
        auto d = std::make_unique<TQxDialogFormSettings>(nullptr, topic(topicIndex));
        // Load() reads the element through FForm, so this must be set first.
        d->FForm = form;
        d->Load();
        return d;
    }
    QString stored(const QxSettings::TRow<QxSettings::TKind::String> &row) const
    {
        return QxSettings::GetText(form, row);
    }
    static QStringList items(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Clicks OK; the texts of the refusals shown.
    static QStringList clickOK(TQxDialogFormSettings &d, bool refused)
    {
        QStringList texts;
        if (refused)
            AnswerMessageBox(QMessageBox::Ok, &texts);
        // The dialog isn't executed, so nothing resets the result between two clicks. Without
        // this, an OK accepted earlier would hide a refusal now.
        d.setResult(mrNone);
        d.btnOK->click();
        EXPECT_EQ(d.result(), refused ? mrNone : mrOK);
        // An answer still waiting means that the expected message never came up.
        EXPECT_EQ(PendingModalAnswers(), 0);
        return texts;
    }

    std::unique_ptr<TQxSite> site;
    TXMLTag document;
    TXMLTag *form = nullptr;
};

} // namespace

// An entry is split at each | and its fields are counted from 0. An index or a field number out of
// range gives an empty text, also when negative, so callers need no check of their own.
TEST(FormSettingsScriptFieldTest, FieldsOfAnEntry)
{
    const QStringList entries{u"host|1|<form>|done.html"_s, u"custom|0"_s, u"plain"_s, u"|1|x"_s};
    struct Case
    {
        int index, n;
        // From host|1|<form>|done.html, field 2 is <form> and field 4 is empty, being past the
        // end. An entry that starts with the separator is special: field 0 of |1|x is the whole
        // entry, while field 2 is still x.
        const char *expected;
    } cases[] = {{0, 0, "host"}, {0, 1, "1"}, {0, 2, "<form>"}, {0, 3, "done.html"},
                 {0, 4, ""},     {1, 2, ""},  {2, 0, "plain"},  {2, 1, ""},
                 {3, 0, "|1|x"}, {3, 2, "x"}, {4, 0, ""},       {-1, 0, ""},
                 {0, -1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.n));
        EXPECT_EQ(GetScriptField(entries, c.index, c.n), QString::fromUtf8(c.expected));
    }
}

// The methods offered depend on the site: the two that need nothing are there in any case, the
// host script only if the provider has one.
TEST_F(DialogFormSettingsTest, WithoutTheServiceOnlyHostMailtoAndCustomAreListed)
{
    site->SetUseISForm2mail(false);
    // The form was saved while the service was in use, so its stored method is now missing from
    // the list.
    setForm(u"<submit><action>i-service</action></submit>"_s);
    auto plain = open();
    EXPECT_EQ(items(plain->cbxMethod),
              QStringList({u"Send the form data using the mailing software of the visitor"_s,
                           u"Send the form data to your own script or to another URL"_s}));
    // The stored service no longer exists: the form opens on the visitor's mail program.
    EXPECT_EQ(plain->ChosenField(0), u"mailto"_s);
    EXPECT_TRUE(plain->cbxMethod->isEnabled());

    useHost("FORMSCRIPT=<form action=\"/cgi/mail\">");
    auto hosted = open();
    EXPECT_EQ(hosted->cbxMethod->count(), 3);
    // The host script is put in front of the others. The fallback must still be mailto, so it is
    // found by its name and not by taking the first entry.
    EXPECT_EQ(hosted->cbxMethod->itemText(0), u"Use the script of your host provider (Acme)"_s);
    EXPECT_EQ(hosted->ChosenField(0), u"mailto"_s);
}

// When the service is set for the pages of the site, it goes before the mailto stored in the form,
// and the user can't choose anything else.
TEST_F(DialogFormSettingsTest, ServiceUsedForPagesLocksTheList)
{
    site->SetUseISForm2mailForTopics(true);
    setForm(u"<submit><action>mailto</action></submit>"_s);
    auto d = open();
    EXPECT_FALSE(d->cbxMethod->isEnabled());
    EXPECT_EQ(d->cbxMethod->currentText(), u"Use the Form i-service"_s);
    EXPECT_TRUE(d->lblMethod->text().startsWith(u"The Form i-Service is configured"_s));
    // The service asks for the address, the subject and the page to return to.
    EXPECT_TRUE(d->edtEmail->isEnabled());
    EXPECT_TRUE(d->edtSubject->isEnabled());
    EXPECT_FALSE(d->cbxReturnPage->isHidden());
    EXPECT_TRUE(d->pnlScriptURL->isHidden());
}

TEST_F(DialogFormSettingsTest, CustomScriptNeedsAWebAddressOfTenCharacters)
{
    setForm(u"<submit><action>custom</action></submit>"_s);
    const QString refusal = u"Please enter a script url where to send the form data"_s;
    struct Case
    {
        const char *typed;
        bool refused;
    } cases[] = {{"", true},
                 {"http://a", true},
                 {"javascript:alert(1)", true},
                 {"ftp://example.org/x", true},
                 {"  http://a.b  ", false},
                 {"HTTPS://example.org/send", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        auto d = open();
        EXPECT_FALSE(d->pnlScriptURL->isHidden());
        EXPECT_TRUE(d->pnlDelivery->isHidden());
        EXPECT_EQ(d->edtScriptURL->text(), u"http://"_s);
        if (*c.typed) {
            d->edtScriptURL->clear();
            QTest::keyClicks(d->edtScriptURL, QString::fromUtf8(c.typed));
        }
        const QStringList texts = clickOK(*d, c.refused);
        EXPECT_EQ(texts, c.refused ? QStringList{refusal} : QStringList());
    }

    // Through the hook: a refused address is never stored; an accepted one is, trimmed.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormSettings &>(dialog);
        d.edtScriptURL->setText(u"javascript:alert(document.cookie)"_s);
        AnswerMessageBox(QMessageBox::Ok);
        d.btnOK->click();
        d.edtScriptURL->setText(u" https://example.org/send "_s);
        d.btnOK->click();
    });
    TQxDialogFormSettingsArgs args{nullptr, topic(0), form};
    ASSERT_TRUE(OpenDialogFormSettings(args).IsOK());
    EXPECT_EQ(stored(kRowForm_SubmitUserScriptUrl), u"https://example.org/send"_s);
    EXPECT_EQ(stored(kRowForm_SubmitAction), u"custom"_s);
}

// Address and subject are both wrong at the start, but each OK reports one fault only. The subject
// is asked for once the address is valid.
TEST_F(DialogFormSettingsTest, MailtoNeedsAddressThenSubject)
{
    setForm(u"<submit><action>mailto</action><emailaddress>not an address</emailaddress>"
            "</submit>"_s);
    auto d = open();
    EXPECT_TRUE(d->pnlScriptURL->isHidden());
    EXPECT_TRUE(d->edtEmail->isEnabled());
    EXPECT_TRUE(d->edtSubject->isEnabled());
    EXPECT_TRUE(d->cbxReturnPage->isHidden());
    EXPECT_TRUE(d->edtOkMsg->isHidden());
    EXPECT_EQ(clickOK(*d, true),
              QStringList{u"The email address where to send the form data is not valid."_s});
    d->edtEmail->clear();
    // The blanks are typed on purpose: the address must be accepted with them and stored without
    // them.
    QTest::keyClicks(d->edtEmail, u" me@example.org "_s);
    EXPECT_EQ(clickOK(*d, true), QStringList{u"Please enter an Email title"_s});
    QTest::keyClicks(d->edtSubject, u"  Hello "_s);
    clickOK(*d, false);
    // OK in a dialog that isn't executed writes nothing to the element, so saving is done here by
    // hand.
    d->Save();
    EXPECT_EQ(stored(kRowForm_SubmitEmailAddress), u"me@example.org"_s);
    EXPECT_EQ(stored(kRowForm_SubmitSubject), u"Hello"_s);
    EXPECT_EQ(stored(kRowForm_SubmitAction), u"mailto"_s);
}

// The dialog reads the provider's form template to see what it needs. This one has no place for an
// address or a subject, so both are disabled.
TEST_F(DialogFormSettingsTest, HostScriptAsksOnlyWhatItsTemplateHolds)
{
    useHost("FORMSCRIPT=<form method=\"post\" action=\"/cgi/mail\">\r\nFORMRESULT=/thanks.html");
    setForm(u"<submit><action>Acme</action><subject>kept</subject></submit>"_s);
    auto d = open();
    ASSERT_EQ(d->ChosenField(0), u"Acme"_s);
    EXPECT_FALSE(d->edtEmail->isEnabled());
    EXPECT_FALSE(d->edtSubject->isEnabled());
    EXPECT_TRUE(d->cbxReturnPage->isHidden());
    // A result page without a return page: the visitor reads the message.
    EXPECT_FALSE(d->edtOkMsg->isHidden());
    EXPECT_EQ(d->edtOkMsg->text(), u"Thanks for your submission."_s);
    // A text that is no address must not stop OK here, as the script doesn't use it.
    d->edtEmail->setText(u"not checked"_s);
    clickOK(*d, false);
    d->edtOkMsg->setText(u"Merci"_s);
    d->Save();
    EXPECT_EQ(stored(kRowForm_SubmitAction), u"Acme"_s);
    // The disabled controls are not saved. The subject stays for the day the user goes back to
    // another method, and no address is added to the form.
    EXPECT_EQ(stored(kRowForm_SubmitSubject), u"kept"_s);
    EXPECT_FALSE(QxSettings::IsStored(form, kRowForm_SubmitEmailAddress));
    EXPECT_EQ(QxSettings::Get(*site, form, kRowForm_SubmitOkMessage), u"Merci"_s);
}

TEST_F(DialogFormSettingsTest, ReturnPages)
{
    // A page under construction is offered only to a form on such a page; a title that is more
    // than the name's case is shown beside it.
    setForm(u"<submit><action>i-service</action></submit>"_s);
    auto d = open();
    EXPECT_EQ(items(d->cbxReturnPage), QStringList({u"One"_s, u"Two (Second page)"_s}));
    // With no page stored, the first one offered is chosen.
    EXPECT_EQ(d->cbxReturnPage->currentIndex(), 0);
    auto onSoon = open(2);
    EXPECT_EQ(items(onSoon->cbxReturnPage),
              QStringList({u"One"_s, u"Two (Second page)"_s, u"Soon"_s}));

    // The stored page is chosen, and the one chosen is stored by its uid.
    setForm(u"<submit><action>i-service</action><returnurl>p2</returnurl></submit>"_s);
    d = open();
    EXPECT_EQ(d->cbxReturnPage->currentIndex(), 1);
    // The box shows names and titles, but it is the uid that gets stored, so renaming a page
    // doesn't break the link.
    d->cbxReturnPage->setCurrentIndex(0);
    d->Save();
    EXPECT_EQ(stored(kRowForm_SubmitReturnUrl), u"p1"_s);

    // A page that is gone leaves none chosen, and the stored uid as it was.
    setForm(u"<submit><action>i-service</action><returnurl>gone</returnurl></submit>"_s);
    d = open();
    // Choosing some other page instead would make Save() replace the stored uid without the user
    // having asked for it.
    EXPECT_EQ(d->cbxReturnPage->currentIndex(), -1);
    d->Save();
    EXPECT_EQ(stored(kRowForm_SubmitReturnUrl), u"gone"_s);
}

// Leaving the captcha out makes sense only on a site that uses it. Otherwise the box is disabled
// and unticked whatever the form holds, and saving clears the stored setting.
TEST_F(DialogFormSettingsTest, CaptchaBoxFollowsTheSite)
{
    setForm(u"<submit><action>i-service</action><nocaptcha>1</nocaptcha></submit>"_s);
    site->SetEnableCaptcha(false);
    auto d = open();
    EXPECT_FALSE(d->chkNoCaptcha->isEnabled());
    EXPECT_FALSE(d->chkNoCaptcha->isChecked());
    d->Save();
    EXPECT_FALSE(QxSettings::Get(form, kRowForm_SubmitNoCaptcha));

    // Set again, since the Save() above has overwritten the stored 1. The site is changed before
    // open(), because the box gets its state on loading.
    setForm(u"<submit><action>i-service</action><nocaptcha>1</nocaptcha></submit>"_s);
    site->SetEnableCaptcha(true);
    d = open();
    EXPECT_TRUE(d->chkNoCaptcha->isEnabled());
    EXPECT_TRUE(d->chkNoCaptcha->isChecked());
}

// Cancel must drop changes made to the controls, and OK must store the same kind of changes. Both
// go through the hook on the same element.
TEST_F(DialogFormSettingsTest, ButtonsOnOkAndNothingOnCancel)
{
    setForm(u"<submit><action>mailto</action><emailaddress>me@example.org</emailaddress>"
            "<subject>Hi</subject></submit>"_s);
    const QString before = form->GenerateXML();
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormSettings &>(dialog);
        EXPECT_EQ(d.edtSubmitBtn->text(), u"Send"_s);
        EXPECT_FALSE(d.edtResetBtn->isEnabled());
        // Changed before the cancel, so there is something that could wrongly be stored.
        d.chkResetBtn->click();
        d.edtSubmitBtn->setText(u"Go"_s);
        d.btnCancel->click();
    });
    TQxDialogFormSettingsArgs args{nullptr, topic(0), form};
    EXPECT_FALSE(OpenDialogFormSettings(args).IsOK());
    EXPECT_EQ(form->GenerateXML(), before);

    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormSettings &>(dialog);
        // One click ticks the box only if the cancelled dialog has left no trace; had its tick
        // been stored, this click would remove it.
        d.chkResetBtn->click();
        EXPECT_TRUE(d.edtResetBtn->isEnabled());
        d.edtResetBtn->setText(u"Clear"_s);
        d.edtSubmitBtn->setText(u"Go"_s);
        d.btnOK->click();
    });
    ASSERT_TRUE(OpenDialogFormSettings(args).IsOK());
    EXPECT_TRUE(QxSettings::Get(form, kRowForm_ShowResetButton));
    EXPECT_EQ(QxSettings::Get(*site, form, kRowForm_SubmitButtonTitle), u"Go"_s);
    EXPECT_EQ(QxSettings::Get(*site, form, kRowForm_ResetButtonTitle), u"Clear"_s);
}

// The form panel's button opens the dialog installed at start, on the paragraph's own form.
class FormSettingsFromThePanelTest : public FrameBrickFixture<>
{};

// Covers the way from the button of the form panel to the element: the panel must pass its own
// form to the dialog, and the site counts as modified only after an accepted OK.
TEST_F(FormSettingsFromThePanelTest, OkWritesTheParagraphsFormAndARefusedScriptNothing)
{
    InstallFormSettingsDialog();
    ownSite->SetUseISForm2mail(true);
    ownSite->SetUseISForm2mailForTopics(false);
    TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
    ASSERT_TRUE(brick->ParseXML(u"<brickval uid=\"f1\"><form used=\"yes\"><submit><action>"
                                "custom</action></submit></form></brickval>"_s));
    // The button works on the paragraph the panel is showing, so the panel must be given this one
    // before the click.
    frame->MapToBrickVal(home, nullptr, brick, u"1"_s);
    // Cleared after the mapping and just before the dialog, so that only the dialog can be the
    // reason for a modified site.
    ownSite->SetModified(false);
    const QString before = brick->GenerateXML();

    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormSettings &>(dialog);
        EXPECT_EQ(d.ChosenField(0), u"custom"_s);
        d.edtScriptURL->clear();
        QTest::keyClicks(d.edtScriptURL, u"javascript:alert(1)"_s);
        AnswerMessageBox(QMessageBox::Ok);
        d.btnOK->click();
        // A refused OK keeps the dialog open. The cancel ends it, and the click on the panel's
        // button can return.
        d.btnCancel->click();
    });
    frame->sbtParaFormSettings->click();
    EXPECT_EQ(brick->GenerateXML(), before);
    EXPECT_FALSE(ownSite->Modified());

    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogFormSettings &>(dialog);
        // FScripts and the box have the same order, so an index in one is valid in the other. The
        // search compares whole entries, which is why the pattern goes on after mailto to take in
        // the remaining fields.
        d.cbxMethod->setCurrentIndex(d.FScripts.indexOf(QRegularExpression(u"mailto\\|.*"_s)));
        d.edtEmail->setText(u"me@example.org"_s);
        QTest::keyClicks(d.edtSubject, u"Hello"_s);
        d.btnOK->click();
    });
    frame->sbtParaFormSettings->click();
    // Shows that the dialog really came up both times; otherwise a queued answer would be left.
    EXPECT_EQ(PendingModalAnswers(), 0);
    const TXMLTag *form = brick->FindTag(u"form"_s);
    EXPECT_EQ(QxSettings::GetText(form, kRowForm_SubmitAction), u"mailto"_s);
    EXPECT_EQ(QxSettings::GetText(form, kRowForm_SubmitSubject), u"Hello"_s);
    EXPECT_TRUE(ownSite->Modified());
}

} // namespace fqxDialogFormSettings_test
