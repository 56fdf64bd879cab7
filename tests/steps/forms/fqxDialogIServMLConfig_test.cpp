// The mailing-list settings through their controls: the service choice and the Letrix link, the
// consent left alone without personal-data rules, the field sizes and widths, and the prompt of
// each display mode.
#include "steps/forms/fqxDialogIServMLConfig.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxDialogIServMLConfig_test {

using namespace Qt::StringLiterals;

namespace {

// Works the mailing-list dialog over sites whose stored configuration a test writes as XML, and
// compares what OK leaves in that configuration. open() builds the site and makes it current,
// dialog() creates a new dialog from its present state, and config() reads one raw key back, with
// a marker text for a key that is absent. That marker lets a test tell a key that was never
// written from one that was written. Message boxes are answered from a queue filled before the
// click, the real clipboard supplies pasted links, and a UrlRecorder collects the pages that would
// open.
const QString kLink = u"https://www.letrix.com/campaign/subscribe?c=12&l=3"_s;

class DialogIServMLConfigTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        CreateDataModule1();
    }
    void TearDown() override
    {
        ClearModalAnswers();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // A site with that mailing-list configuration and "general" values.
    void open(const QString &config, const QString &general = QString())
    {
        // The two arguments are XML fragments inserted as they are, so their values must already
        // be escaped.
        site = openSite(u"<general><lcid>1033</lcid>"_s + general +
                        u"</general><iserv><mailinglist><config>"_s + config +
                        u"</config></mailinglist></iserv>"_s);
        ASSERT_TRUE(site);
        main.FCurrentSite = site.get();
    }
    std::unique_ptr<TQxDialogIServMLConfig> dialog()
    {
        return std::make_unique<TQxDialogIServMLConfig>(nullptr, *site);
    }
    // The result of FindTag is used without a check, which holds because open() puts a config tag
    // into each site. The default returned for a missing key must stay a text that no test stores.
    QString config(const QString &key) const
    {
        return std::as_const(*site->FXMLData)
            .FindTag(u"site.iserv.mailinglist.config"_s)
            ->ReadString(key, u"<none>"_s);
    }
    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(DialogIServMLConfigTest, OwnListChosen_ClearsTheLetrixLinkAndShowsTheMailPages)
{
    // Escaped because the link contains an ampersand: c=12&l=3 has to be written as c=12&amp;l=3
    // to be valid XML, and the parser turns it back.
    open(u"<letrix><used>1</used><url>"_s + kLink.toHtmlEscaped() + u"</url></letrix>"_s);
    auto d = dialog();
    EXPECT_TRUE(d->rbtLetrixMailing->isChecked());
    EXPECT_EQ(d->edtLetrixURL->text(), kLink);
    EXPECT_TRUE(d->edtLetrixURL->isEnabled());
    // The confirmation and unsubscribe pages belong to the program's own list, so they stay hidden
    // while the Letrix service is chosen.
    EXPECT_FALSE(d->pgcMain->isTabVisible(d->pgcMain->indexOf(d->tsConfirm)));
    d->rbtISMailing->click();
    EXPECT_FALSE(d->btnPasteLetrixURL->isEnabled());
    EXPECT_TRUE(d->pgcMain->isTabVisible(d->pgcMain->indexOf(d->tsConfirm)));
    EXPECT_TRUE(d->pgcMain->isTabVisible(d->pgcMain->indexOf(d->tsUnsubLink)));
    d->btnOK->click();
    EXPECT_EQ(d->result(), mrOK);
    EXPECT_EQ(config(u"letrix.url"_s), QString());
    EXPECT_FALSE(site->IsLetrixUsed());
    EXPECT_TRUE(site->UseISMailingList());
    EXPECT_TRUE(site->Modified());
}

TEST_F(DialogIServMLConfigTest, PastedLetrixLink_IsCleanedAndChecked_OKRefusesWithoutOne)
{
    open(QString());
    auto d = dialog();
    d->rbtLetrixMailing->click();
    EXPECT_TRUE(d->btnPasteLetrixURL->isEnabled());
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // No link has been pasted yet, so OK must refuse and keep the dialog open; the same dialog is
    // then used to go on.
    d->btnOK->click();
    EXPECT_EQ(d->result(), mrNone);
    EXPECT_EQ(texts, QStringList{u"Please copy/paste a valid Letrix URL"_s});
    EXPECT_FALSE(site->IsLetrixUsed());

    // Blanks and line ends are put around the link and also inside it, before the ampersand.
    // Trimming the ends alone would leave the inner tab, and the result would not equal kLink.
    QGuiApplication::clipboard()->setText(
        u"\thttps://www.letrix.com/campaign/subscribe?c=12\t&l=3\r\n"_s);
    d->btnPasteLetrixURL->click();
    EXPECT_EQ(d->edtLetrixURL->text(), kLink);
    // Another address is refused and the box keeps the link.
    texts.clear();
    AnswerMessageBox(QMessageBox::Ok, &texts);
    QGuiApplication::clipboard()->setText(u"https://elsewhere.test/campaign/subscribe?c=1"_s);
    d->btnPasteLetrixURL->click();
    EXPECT_EQ(texts, QStringList{u"Please copy/paste a valid Letrix URL"_s});
    EXPECT_EQ(d->edtLetrixURL->text(), kLink);
    d->btnOK->click();
    EXPECT_EQ(d->result(), mrOK);
    EXPECT_EQ(config(u"letrix.url"_s), kLink);
    // The two services exclude each other: storing the Letrix link also turns the site's own
    // mailing list off.
    EXPECT_TRUE(site->IsLetrixUsed());
    EXPECT_FALSE(site->UseISMailingList());
}

TEST_F(DialogIServMLConfigTest, WithoutPersonalDataRules_TheConsentValuesStayAsStored)
{
    const QString stored = u"<privacyused>1</privacyused><mailmsg>Agree?</mailmsg>"
                           "<privacylink>1</privacylink><userconf>0</userconf>"_s;
    open(stored, u"<gdpr>0</gdpr>"_s);
    auto d = dialog();
    EXPECT_FALSE(d->chkPrivacyUsed->isEnabled());
    EXPECT_FALSE(d->grpPrivacy->isEnabled());
    EXPECT_FALSE(d->chkUserConf->isEnabled());
    // Text can be set from code even in a disabled group. Without this change, OK writing the
    // boxes back would store "Agree?" again and the loop below could not notice it.
    d->mmoMailMsg->setPlainText(u"Changed"_s);
    d->btnOK->click();
    EXPECT_EQ(d->result(), mrOK);
    // The first entry spells out std::pair so that the type of the list can be deduced; the bare
    // braces after it rely on that.
    for (const auto &[key, value] : {std::pair{u"privacyused"_s, u"1"_s},
                                     {u"mailmsg"_s, u"Agree?"_s},
                                     {u"privacylink"_s, u"1"_s},
                                     {u"userconf"_s, u"0"_s}}) {
        EXPECT_EQ(config(key), value) << key.toStdString();
    }

    // With the rules the consent is asked by default, its confirmation only with a message.
    open(QString(), u"<gdpr>1</gdpr>"_s);
    auto g = dialog();
    EXPECT_TRUE(g->chkPrivacyUsed->isChecked());
    EXPECT_TRUE(g->grpPrivacy->isEnabled());
    g->mmoMailMsg->clear();
    EXPECT_FALSE(g->chkUserConf->isEnabled());
    // The confirmation box follows the text while it is typed. It has to be enabled before the
    // click below, since click() does nothing on a disabled box.
    QTest::keyClicks(g->mmoMailMsg, u"I agree"_s);
    EXPECT_TRUE(g->chkUserConf->isEnabled());
    g->chkUserConf->click();
    g->btnOK->click();
    EXPECT_EQ(config(u"mailmsg"_s), u"I agree"_s);
    EXPECT_EQ(config(u"userconf"_s), u"1"_s);
}

TEST_F(DialogIServMLConfigTest, FieldSizesAndCustomWidths)
{
    open(u"<fieldsize>xxlarge</fieldsize>"_s);
    auto d = dialog();
    EXPECT_EQ(d->cbxFieldSize->currentIndex(), 0);
    EXPECT_EQ(d->cbxFieldSize->currentText(), u"Automatic"_s);
    // isHidden() is used since the dialog is not shown here: isVisible() would be false for any of
    // its controls, whatever their own state.
    EXPECT_TRUE(d->edtFieldWidth->isHidden());
    d->cbxFieldSize->setCurrentIndex(6);
    EXPECT_EQ(d->cbxFieldSize->currentText(), u"XXLarge"_s);
    d->btnOK->click();
    EXPECT_EQ(config(u"fieldsize"_s), u"xxlarge"_s);
    // The marker shows that no width is written for a named size; the key appears once the custom
    // entry is chosen.
    EXPECT_EQ(config(u"fieldwidth"_s), u"<none>"_s);

    const struct
    {
        const char *typed, *stored;
    } widths[] = {{"abc", "20"}, {"0", "20"}, {"-4", "20"}, {"35", "35"}};
    // Text that is no number, zero and negative numbers are stored as 20, while 35 is kept. OK
    // does not refuse a bad width, it replaces it.
    for (const auto &c : widths) {
        SCOPED_TRACE(c.typed);
        auto custom = dialog();
        custom->cbxFieldSize->setCurrentIndex(7);
        EXPECT_FALSE(custom->edtFieldWidth->isHidden());
        // The rows share one site, so from the second on a width from the row before is already
        // stored and must not be joined to the typed one.
        custom->edtFieldWidth->clear();
        QTest::keyClicks(custom->edtFieldWidth, QString::fromUtf8(c.typed));
        custom->btnOK->click();
        EXPECT_EQ(config(u"fieldsize"_s), u"custom"_s);
        EXPECT_EQ(config(u"fieldwidth"_s), QString::fromUtf8(c.stored));
    }
    EXPECT_EQ(MailingListFieldSizeIndex(u"auto"_s), 0);
    EXPECT_EQ(MailingListFieldSizeIndex(u"small"_s), 2);
}

TEST_F(DialogIServMLConfigTest, DisplayMode_ShowsEachModesTextAndOKStoresTheChosenOne)
{
    open(u"<mailprompt>Mail:</mailprompt><mailtext>you@here</mailtext>"_s);
    auto d = dialog();
    EXPECT_EQ(d->cbxMailDisplay->currentIndex(), 0);
    EXPECT_EQ(d->edtMailPrompt->text(), u"Mail:"_s);
    // One edit box serves both modes: entry 0 shows the mailprompt text and entry 1 the mailtext.
    // Switching there and back must not mix the two.
    d->cbxMailDisplay->setCurrentIndex(1);
    EXPECT_EQ(d->edtMailPrompt->text(), u"you@here"_s);
    d->cbxMailDisplay->setCurrentIndex(0);
    EXPECT_EQ(d->edtMailPrompt->text(), u"Mail:"_s);
    d->cbxMailDisplay->setCurrentIndex(1);
    d->edtMailPrompt->setText(u"Your address"_s);
    d->btnOK->click();
    EXPECT_EQ(config(u"mailplaceholder"_s), u"1"_s);
    EXPECT_EQ(config(u"mailtext"_s), u"Your address"_s);
    // The edit was made under entry 1, so it goes to mailtext alone; the text of the other mode is
    // stored as it was.
    EXPECT_EQ(config(u"mailprompt"_s), u"Mail:"_s);
    // Defaults of a new site, and the key the page generator reads left alone.
    open(u"<custnames>1</custnames>"_s);
    auto fresh = dialog();
    EXPECT_EQ(fresh->edtMailPrompt->text(), u"EMail:"_s);
    EXPECT_EQ(fresh->edtSubBtnText->text(), u"Subscribe"_s);
    EXPECT_EQ(fresh->cbxSubBtnStyle->currentText(), u"btn"_s);
    EXPECT_EQ(fresh->mmoUnsubSign->toPlainText(),
              u"Click here to unsubscribe from this mailing list: "_s);
    fresh->btnOK->click();
    EXPECT_EQ(config(u"custnames"_s), u"1"_s);
    // The opened configuration had no layout key, so OK has written the default and not just kept
    // a value.
    EXPECT_EQ(config(u"layout"_s), u"auto"_s);
}

TEST_F(DialogIServMLConfigTest, Hook_TellsTheChosenService)
{
    open(QString());
    TQxEditorHookScope scope;
    InstallMailingListConfigDialog();
    // The cast to a reference throws if the hook opens another dialog, so this also checks which
    // dialog was installed.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogIServMLConfig &>(dialog);
        d.btnCancel->click();
    });
    const TQxDialogIServMLConfigResult result = OpenDialogIServMLConfig({});
    EXPECT_FALSE(result.IsOK());
    EXPECT_FALSE(site->Modified()) << "Cancel writes nothing";
}

TEST_F(DialogIServMLConfigTest, LetrixPagesOpenOnlyOverHttps)
{
    open(QString());
    // The maker settings file of a data folder of the test's own.
    main.dataDir = dir() + u'/';
    const struct
    {
        const char *tutorial;
        bool opened;
    } cases[] = {{"https://lx.test/tuto", true},
                 {"http://lx.test/tuto", false},
                 {"file:///etc/passwd", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tutorial);
        // Rewritten before the dialog of each row is built, with the same address under both keys.
        WriteBytes(main.dataDir + u"quorel13.ini"_s, QByteArray("[Letrix]\r\ntutoEN=") +
                                                         c.tutorial + "\r\nlist=" + c.tutorial +
                                                         "\r\n");
        auto d = dialog();
        UrlRecorder recorder;
        d->imgLetrixHelp->click();
        // The link is sent as a signal with the row's address, so it does not depend on the
        // settings file and has to be checked by the dialog itself.
        emit d->lblLetrixSteps->linkActivated(QString::fromUtf8(c.tutorial));
        // Two controls are tried, so an https address gives two openings, and http or file
        // addresses give none. The recorder is new for each row, which keeps the counts from
        // adding up.
        EXPECT_EQ(recorder.opened.size(), c.opened ? 2 : 0)
            << recorder.opened.join(u' ').toStdString();
    }
}

} // namespace fqxDialogIServMLConfig_test
