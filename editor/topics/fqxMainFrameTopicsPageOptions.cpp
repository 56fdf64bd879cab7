// The handlers of the topic settings: page options, security, search engines, RSS, sharing and
// comments.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Maker link numbers of the help addresses.
constexpr int kLinkMetatagHelp = 17;
constexpr int kLinkParagDatestampHelp = 62;
constexpr int kLinkTopicLocalMenu = 72;
constexpr int kLinkParagLinkBtnHelp = 96;

// The description field holds at most this many characters.
constexpr int kMaxDescription = 330;
// Below and from these lengths a title, and from this one a description, is flagged.
constexpr int kTitleMin = 10;
constexpr int kTitleMax = 70;
// A description of 268 to 330 characters is still stored but has its caption coloured, since the
// hard cut at kMaxDescription comes later than this limit.
constexpr int kDescriptionMax = 268;

const QColor kWarningColor(255, 0, 0);

// Runs the action on a left click released over the watched widget; the click goes on to it.
class TQxClickFilter : public QObject
{
public:
    // The filter is made a child of the widget it watches, so Qt deletes both together. Callers
    // can therefore create one with a bare new and keep no pointer to it.
    TQxClickFilter(QWidget *watched, std::function<void()> action)
        : QObject(watched)
        , FAction(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An event filter sees the release before the widget's own event handling, which is where
        // Qt drops mouse input for a disabled widget. Without the isEnabled test here a click on a
        // greyed text would still run the action.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            static_cast<QWidget *>(watched)->isEnabled())
            FAction();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FAction;
};

// Sets one palette role to the colour in all colour groups and leaves the other roles as they are.
// Callers take the colour off again by assigning a default QPalette, which lets the control
// inherit its colours once more.
void SetTextColour(QWidget *control, QPalette::ColorRole role, const QColor &colour)
{
    QPalette colours = control->palette();
    colours.setColor(role, colour);
    control->setPalette(colours);
}

} // namespace

// Connects the setting controls to their handlers, so the controls must exist by then, and a
// second call would make handlers run twice. Most connections use toggled, textChanged or
// currentIndexChanged, which Qt also emits when code changes a control. That is why the handlers
// test FUpdating before they write to the topic.
void TQxMainFrameTopics::ConnectTopicSettings()
{
    using F = TQxMainFrameTopics;
    const auto onToggle = [this](QAbstractButton *button, void (F::*handler)()) {
        connect(button, &QAbstractButton::toggled, this, handler);
    };
    // A radio button's handler runs for the button that becomes selected only.
    const auto onSelect = [this](QRadioButton *button, void (F::*handler)()) {
        // Changing the choice in a radio group emits toggled twice, once for the button that goes
        // off and once for the one that comes on. Dropping the first keeps the handler from
        // running twice for one choice.
        connect(button, &QAbstractButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };

    // Page options
    onToggle(chkNoNavStruct, &F::chkNoNavStructClick);
    onToggle(chkUnderConstruction, &F::chkUnderConstructionClick);
    onToggle(chkToc, &F::chkTocClick);
    onToggle(chkNoFooter, &F::chkNoFooterClick);
    onToggle(chkNoFrame, &F::chkNoFrameClick);
    // The box and the text beside it share one handler, which tells them apart by the object
    // passed here: the box switches the menu on or off, the text only opens its dialog.
    connect(chkTopicLocalMenu, &QAbstractButton::toggled, this,
            [this] { chkTopicLocalMenuClick(chkTopicLocalMenu); });
    // A click anywhere on the text counts, its link included.
    new TQxClickFilter(htmLocalMenuConfig, [this] { chkTopicLocalMenuClick(htmLocalMenuConfig); });
    connect(imgLocalMenuHlp, &QToolButton::clicked, this, &F::imgLocalMenuHlpClick);
    onToggle(chkParaEffectOnce, &F::chkParaEffectOnceClick);
    connect(imgParagEffectOnce, &QToolButton::clicked, this, &F::imgParagEffectOnceClick);
    onToggle(chkToogleParags, &F::chkToogleParagsClick);
    connect(htmToggleParagConfig, &TDzHTMLText::LinkClicked, this,
            &F::htmToggleParagConfigLinkClick);
    onToggle(chkShowParagLinkBtn, &F::chkShowParagLinkBtnClick);
    connect(btnParagLinkBtnHelp, &QToolButton::clicked, this, &F::btnParagLinkBtnHelpClick);
    onToggle(chkForceRefresh, &F::chkForceRefreshClick);
    connect(edtRefreshInterval, &QSpinBox::valueChanged, this, &F::edtRefreshIntervalChange);

    // Security
    onToggle(chkProtected, &F::chkProtectedClick);
    onSelect(rbtPassword, &F::rbtPasswordClick);
    onSelect(rbtLogin, &F::rbtLoginClick);
    onToggle(chkShowPassword, &F::chkShowPasswordClick);
    connect(btnSelectUsers, &QPushButton::clicked, this, &F::btnSelectUsersClick);
    connect(sbtWatermarkPics, &QPushButton::clicked, this, &F::sbtWatermarkPicsClick);
    connect(edtPassword, &QLineEdit::textChanged, this, &F::edtPasswordChange);

    // Search engines
    connect(edtMETATitle, &QLineEdit::textChanged, this, &F::edtMETATitleChange);
    connect(mmoMETADescription, &QPlainTextEdit::textChanged, this, &F::mmoMETADescriptionChange);
    connect(edtTF, &QLineEdit::textChanged, this, &F::edtTFChange);
    connect(btnTFValidate, &QPushButton::clicked, this, &F::btnTFValidateClick);
    onToggle(chkMETADisableRobots, &F::chkMETADisableRobotsClick);
    onToggle(chkDisableLocalSE, &F::chkDisableLocalSEClick);
    connect(cbxSitemapChangeFreq, &QComboBox::currentIndexChanged, this,
            &F::cbxSitemapChangeFreqChange);
    connect(cbxSitemapPriority, &QComboBox::currentIndexChanged, this,
            &F::cbxSitemapPriorityChange);
    onToggle(chkNoCache, &F::chkNoCacheClick);
    AddSEOHelp();
    connect(btnCustomTags, &QPushButton::clicked, this,
            [this] { btnCustomHeadClick(btnCustomTags); });
    connect(btnCustomHead, &QToolButton::clicked, this,
            [this] { btnCustomHeadClick(btnCustomHead); });

    // RSS
    for (QRadioButton *mode : {rbtRSSModeNone, rbtRSSModeAll, rbtRSSModeManual})
        onSelect(mode, &F::rbtRSSModeClick);
    // itemChanged reports a change of an entry's data, the tick included, whether the user or code
    // made it. FillRSSPanel therefore blocks the list's signals while it builds the entries.
    connect(lbxRSSItems, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *entry) { lbxRSSItemsClickCheck(lbxRSSItems->row(entry)); });
    onToggle(chkRSSAutoAddNewItems, &F::chkRSSAutoAddNewItemsClick);

    // Share buttons: the text beside the box is its caption, its link opens the dialog. A click
    // on the link is a click on the text too: the text's own toggle waits for one turn of the
    // loop, and the link cancels it.
    connect(chkShare, &QAbstractButton::toggled, this, [this] { chkShareClick(false); });
    new TQxClickFilter(htmShareLinks, [this] {
        FShareTextClickPending = true;
        // A zero timer fires once control is back in the event loop, so a LinkClicked emitted
        // while the same release is being handled can still clear the flag first. With the frame
        // as context object, the call is dropped if the frame is destroyed in between.
        QTimer::singleShot(0, this, [this] {
            if (!std::exchange(FShareTextClickPending, false))
                return;
            // Toggling the box emits toggled, so a click on the plain text ends in
            // chkShareClick(false), just as a click on the box does. The box can be disabled while
            // the text is not, hence the test.
            if (chkShare->isEnabled())
                chkShare->toggle();
        });
    });
    connect(htmShareLinks, &TDzHTMLText::LinkClicked, this, [this] {
        FShareTextClickPending = false;
        chkShareClick(true);
    });

    // Comments
    onToggle(chkISBlog, &F::chkISBlogClick);
    // The two radio buttons run the box's handler, which stores the on/off state and the mode
    // together, so one function covers all three controls.
    onSelect(rbtISBlogAllPara, &F::chkISBlogClick);
    onSelect(rbtISBlogTopic, &F::chkISBlogClick);
}

// Puts a "?" button beside the priority list and a help link below the fields, then enlarges the
// section by the height they need. It relies on the section being laid out already and on its
// "Tag" property holding its full height. If the priority list's parent has no vertical box
// layout, nothing is added.
void TQxMainFrameTopics::AddSEOHelp()
{
    QWidget *content = cbxSitemapPriority->parentWidget();
    auto *rows = content ? qobject_cast<QVBoxLayout *>(content->layout()) : nullptr;
    if (!rows)
        return;
    // Measured before the new widgets exist, so that the difference taken at the end is just the
    // height they add.
    const int before = content->sizeHint().height();
    imgSitemapPriorityInfo = new QToolButton(content);
    imgSitemapPriorityInfo->setObjectName(u"imgSitemapPriorityInfo"_s);
    imgSitemapPriorityInfo->setText(u"?"_s);
    imgSitemapPriorityInfo->setAutoRaise(true);
    imgSitemapPriorityInfo->setFixedSize(20, 20);
    // Beside the priority list, in the grid of the section's fields.
    for (int i = 0; i < rows->count(); ++i) {
        auto *grid = qobject_cast<QGridLayout *>(rows->itemAt(i)->layout());
        const int at = grid ? grid->indexOf(cbxSitemapPriority) : -1;
        if (at < 0)
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // The button goes into the first column after the list's span: a list at column 1 spanning
        // 2 columns puts it in column 3.
        grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        grid->addWidget(imgSitemapPriorityInfo, row, column + columnSpan);
        break;
    }
    HTMLabel1 = new TDzHTMLText(content);
    HTMLabel1->setObjectName(u"HTMLabel1"_s);
    // The click filter installed below opens the address for a click anywhere on the label, so the
    // label must not open its link as well.
    HTMLabel1->AutoOpenLink = false;
    HTMLabel1->SetText(u"<a:help>"_s + _("SEO help") + u"</a>"_s);
    HTMLabel1->setCursor(Qt::PointingHandCursor);
    rows->addWidget(HTMLabel1);
    connect(imgSitemapPriorityInfo, &QToolButton::clicked, this,
            [this] { OpenHelpLink(kLinkMetatagHelp); });
    new TQxClickFilter(HTMLabel1, [this] { OpenHelpLink(kLinkMetatagHelp); });
    // The section was sized to its content before the help was there.
    rows->invalidate();
    const int grown = content->sizeHint().height() - before;
    QWidget *section = pnlTopicSEO;
    if (grown > 0 && section) {
        // Whether the section is open is decided against the old Tag, before it is raised. With a
        // Tag of 200 and 30 pixels of growth, a section 200 high gets Tag 230 and height 230,
        // while a collapsed one 24 high gets the new Tag and stays 24 high.
        const bool open = section->height() >= section->property("Tag").toInt();
        section->setProperty("Tag", section->property("Tag").toInt() + grown);
        if (open)
            section->setFixedHeight(section->height() + grown);
    }
}

void TQxMainFrameTopics::OpenHelpLink(int linkNumber)
{
    OpenWebAddress(GetWebLinkURL(linkNumber));
}

// Page options

void TQxMainFrameTopics::chkNoNavStructClick()
{
    // FUpdating is set while code rather than the user changes the controls. Without this test,
    // showing a topic's settings would write them straight back to it and reload the page. The
    // second half covers the pages that have no topic behind them.
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetNoNavStruct(chkNoNavStruct->isChecked());
    sbtReloadClick();
}

void TQxMainFrameTopics::chkUnderConstructionClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    const bool on = chkUnderConstruction->isChecked();
    // The message informs and asks nothing: its result is not read, and the topic is marked
    // whichever way the box is closed.
    if (on)
        ShowMessageEx(mtWarning,
                      _("<b>Important information</b> : if this topic has already been published "
                        "on the Internet, it will be removed from your website during the next "
                        "publication and will not be published again as long as it will be marked "
                        "\"under construction\"."),
                      smeNotAgain, u"WarnTopUC"_s);
    FCurrentTopic->SetUnderConstruction(on);
    cbxTopicList->update();
    sbtReloadClick();
}

void TQxMainFrameTopics::chkTocClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    // A value written directly through QxSettings::Set is followed by SetModified on the topic,
    // whereas the topic's own setters, as in the handlers above, are called alone. Keep the pair
    // together when adding a setting of this kind.
    QxSettings::Set(*FCurrentTopic, TQxTopic::kRowUseTOC, chkToc->isChecked());
    FCurrentTopic->SetModified(true);
    sbtReloadClick();
}

void TQxMainFrameTopics::chkNoFooterClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetNoFooter(chkNoFooter->isChecked());
    sbtReloadClick();
}

void TQxMainFrameTopics::chkNoFrameClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetNoFrame(chkNoFrame->isChecked());
    sbtReloadClick();
}

void TQxMainFrameTopics::chkTopicLocalMenuClick(QObject *Sender)
{
    if (FUpdating || !FCurrentTopic)
        return;
    if (Sender != chkTopicLocalMenu) {
        // A confirmed dialog has reloaded the page already.
        EditLocalMenu(false);
        return;
    }
    const bool on = chkTopicLocalMenu->isChecked();
    // The setting is stored before the dialog opens, so the topic already counts as using the menu
    // while it is edited. Ticking then has two ends: a confirmed dialog keeps the setting and has
    // reloaded the page, a cancelled one takes it back below. Unticking opens no dialog and goes
    // straight to the reload.
    FCurrentTopic->SetUseLocalMenu(on);
    if (on && EditLocalMenu(true))
        return;
    // A cancelled dialog leaves the menu unused; the box stays as the user left it.
    if (on)
        FCurrentTopic->SetUseLocalMenu(false);
    sbtReloadClick();
}

// Returns true only for a confirmed dialog, and by then the topic is marked modified and the page
// reloaded, so a caller must not reload again. False stands for a cancelled dialog as well as for
// no current topic.
bool TQxMainFrameTopics::EditLocalMenu(bool bUseCheckbox)
{
    if (!FCurrentTopic)
        return false;
    TQxDialogTopicMenuArgs args;
    args.AOwner = this;
    args.ATopic = FCurrentTopic;
    args.bUseCheckbox = bUseCheckbox;
    if (!OpenDialogTopicMenu(args).IsOK())
        return false;
    FCurrentTopic->SetModified(true);
    sbtReloadClick();
    return true;
}

QString TQxMainFrameTopics::LocalMenuAdvice()
{
    // The advice quotes the translated captions themselves, so it names the options in the words
    // of the user's language. Here "No navigation (no header, no menu, no footer)" is cut at the
    // bracket to "No navigation ", and the trailing space goes when the text is made bold.
    QString noNav = _("No navigation (no header, no menu, no footer)");
    const qsizetype paren = noNav.indexOf(u'(');
    if (paren >= 0)
        noNav.truncate(paren);
    // The link word of the share caption: after its first ">", up to the "...".
    const QString share = _("Social buttons (<a href=\"dummy\">configure...</a>)");
    QString link;
    const qsizetype start = share.indexOf(u'>');
    if (start >= 0) {
        const qsizetype end = share.indexOf(u"..."_s, start + 1);
        // For the English text this yields "configure". A translation without "..." gives the
        // whole rest after the first ">", closing tag included, and one without ">" leaves the
        // link word empty.
        link = share.mid(start + 1, end < 0 ? -1 : end - start - 1);
    }
    const auto bold = [](const QString &text) { return u"<b>"_s + text.trimmed() + u"</b>"_s; };
    return FormatText(_("To use a local menu you need to activate both the options %s and %s, "
                        "then use the %s link."),
                      {bold(noNav), bold(_("No theme")), bold(link)});
}

void TQxMainFrameTopics::imgLocalMenuHlpClick()
{
    ShowInfoOrQuestion(LocalMenuAdvice(), smeHelp | smeSilent, QString(),
                       GetWebLinkURL(kLinkTopicLocalMenu));
}

void TQxMainFrameTopics::chkParaEffectOnceClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    QxSettings::Set(*FCurrentTopic, TQxTopic::kRowParaFxOnce, chkParaEffectOnce->isChecked());
    FCurrentTopic->SetModified(true);
    sbtReloadClick();
}

void TQxMainFrameTopics::imgParagEffectOnceClick()
{
    OpenHelpLink(kLinkParagDatestampHelp);
}

void TQxMainFrameTopics::chkToogleParagsClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetToogleParags(chkToogleParags->isChecked());
    sbtReloadClick();
}

void TQxMainFrameTopics::htmToggleParagConfigLinkClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    // The earlier state is kept so that cancelling the dialog can undo a tick this click made.
    // Both setChecked calls are meant to reach chkToogleParagsClick, so FUpdating is left unset,
    // and each of them stores the value and reloads the page.
    const bool wasOn = chkToogleParags->isChecked();
    // Configuring the folding turns it on; its box's handler writes it.
    if (!wasOn)
        chkToogleParags->setChecked(true);
    // The answer is written to the topic whose setting filled the dialog, whatever FCurrentTopic
    // points to by the time it closes.
    TQxTopic *topic = FCurrentTopic;
    TQxDialogToggleParagConfigArgs args;
    args.AOwner = this;
    args.rbtAccordeonUnfoldOnlyOne = topic->AccordeonUnfoldOnlyOne();
    // The two choices exclude each other and the topic stores just one flag, so the second is
    // derived as its opposite and only the first is read back.
    args.rbtAccordeonUnfoldDefault = !args.rbtAccordeonUnfoldOnlyOne;
    const TQxDialogToggleParagConfigResult result = OpenDialogToggleParagConfig(args);
    if (result.IsOK()) {
        topic->SetAccordeonUnfoldOnlyOne(result.rbtAccordeonUnfoldOnlyOne);
        sbtReloadClick();
    } else if (!wasOn) {
        chkToogleParags->setChecked(false);
    }
}

void TQxMainFrameTopics::chkShowParagLinkBtnClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    // Disabled, the box only shows the site's choice.
    if (chkShowParagLinkBtn->isEnabled())
        FCurrentTopic->SetShowParagLinkBtn(chkShowParagLinkBtn->isChecked());
    sbtReloadClick();
}

void TQxMainFrameTopics::btnParagLinkBtnHelpClick()
{
    // The box's enabled state tells whether the site allows these buttons: if it does, the button
    // explains the option, otherwise it leads to the place where the site's choice is made.
    if (chkShowParagLinkBtn->isEnabled()) {
        OpenHelpLink(kLinkParagLinkBtnHelp);
        return;
    }
    // The buttons are off for the whole site: the options step's site-navigation tab turns
    // them on.
    if (TQxMainForm *main = MainWindow())
        main->GotoFrame(45, 12);
}

void TQxMainFrameTopics::chkForceRefreshClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    const bool on = chkForceRefresh->isChecked();
    EnableControls(pnlForceRefresh, {chkForceRefresh}, on, true);
    // A box that is ticked but disabled stores false. Its enabled state is read after
    // EnableControls has run, so the order of these two lines matters.
    FCurrentTopic->SetForceRefresh(on && chkForceRefresh->isEnabled());
}

void TQxMainFrameTopics::edtRefreshIntervalChange()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetRefreshInterval(updRefreshInterval->value());
}

// Security

QString TQxMainFrameTopics::NewTopicPassword()
{
    // 48 bits of the system's random source: a password nobody can work out from the time it
    // was made.
    const quint64 bits = QRandomGenerator::system()->generate64() & 0xFFFF'FFFF'FFFFull;
    // 48 bits make 12 hexadecimal digits, and the padding keeps that length when the leading bits
    // are zero: the value 0xab becomes "0000000000ab".
    return QString::number(bits, 16).rightJustified(12, u'0');
}

void TQxMainFrameTopics::chkProtectedClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    // Filling edtPassword below emits textChanged, and with FUpdating set edtPasswordChange
    // ignores it. That is why the new password is also handed to the topic explicitly.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    TQxTopic *topic = FCurrentTopic;
    const bool on = chkProtected->isChecked();
    // A password is made up only when protection is switched on in password mode and the topic has
    // none yet, so an existing one is not replaced by ticking the box again.
    if (on && rbtPassword->isChecked() && topic->Password().isEmpty()) {
        const QString password = NewTopicPassword();
        edtPassword->setText(password);
        topic->SetPassword(password);
    }
    topic->SetIsProtected(on);
    UpdateProtectionControls();
    cbxTopicList->update();
    sbtReloadClick();
}

// Works from the state of the box and the radio buttons rather than from the topic's stored
// values, so they must be set before it is called. A protected topic shows no RSS panel, the same
// rule FillRSSPanel applies.
void TQxMainFrameTopics::UpdateProtectionControls()
{
    const bool byPassword = rbtPassword->isChecked();
    if (chkProtected->isChecked()) {
        pnlTopicRSS->setVisible(false);
        rbtPassword->setEnabled(true);
        rbtLogin->setEnabled(true);
        edtPassword->setEnabled(byPassword);
        chkShowPassword->setEnabled(byPassword);
        btnSelectUsers->setEnabled(!byPassword);
        return;
    }
    const QString type = CurrentType();
    TQxSite *site = Site();
    // These conditions repeat the ones in FillRSSPanel: the site uses RSS and the topic is a page,
    // an album or a catalogue. Change both places together, or the panel would appear or vanish
    // depending on which ran last.
    pnlTopicRSS->setVisible(site && site->UseRSS() &&
                            (type == u"page"_s || type == u"album"_s || type == u"catalogue"_s));
    for (QWidget *control : std::initializer_list<QWidget *>{
             rbtPassword, edtPassword, chkShowPassword, rbtLogin, btnSelectUsers})
        control->setEnabled(false);
}

void TQxMainFrameTopics::rbtPasswordClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetProtectionMode(u"password"_s);
    UpdateProtectionControls();
}

void TQxMainFrameTopics::rbtLoginClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetProtectionMode(u"login"_s);
    UpdateProtectionControls();
    TQxSite *site = Site();
    // Nobody could log in yet: the accounts are made at once.
    if (site && (!site->FUsers || site->FUsers->Count() == 0))
        btnSelectUsersClick();
}

void TQxMainFrameTopics::chkShowPasswordClick()
{
    // Runs while the settings are filled too: the site remembers the choice, not the topic.
    const bool show = chkShowPassword->isChecked();
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        edtPassword->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    }
    // The stored row means "hide", so the tick is written inverted: a ticked box stores false.
    if (TQxSite *site = Site())
        QxSettings::Set(*site, TQxSite::kRowHostHidePassword, !show);
}

void TQxMainFrameTopics::btnSelectUsersClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    TQxDialogSelectUserAccountsArgs args;
    args.AOwner = this;
    args.ATopic = FCurrentTopic;
    // The dialog receives the topic itself and its result is not looked at, so the topic list is
    // refreshed after a cancel too.
    OpenDialogSelectUserAccounts(args);
    cbxTopicList->update();
}

void TQxMainFrameTopics::sbtWatermarkPicsClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    mnuPicsWatermarkClick(sbtWatermarkPics);
}

void TQxMainFrameTopics::edtPasswordChange()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetPassword(edtPassword->text());
    cbxTopicList->update();
}

// Search engines

void TQxMainFrameTopics::edtMETATitleChange()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetMETATitle(edtMETATitle->text());
    UpdateSEOWarnings();
}

void TQxMainFrameTopics::mmoMETADescriptionChange()
{
    if (FUpdating || !FCurrentTopic)
        return;
    // Runs on each change of the text, and stores and checks what the field holds after the cut.
    QString text = mmoMETADescription->toPlainText();
    if (text.size() > kMaxDescription) {
        // A pasted text is cut to what the field takes.
        text.truncate(kMaxDescription);
        // setPlainText emits textChanged again, and FUpdating stops that inner call. It also puts
        // the cursor back at the start, hence the move to the end: a pasted text of 400 characters
        // is left with 330 and the cursor behind the last one.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        mmoMETADescription->setPlainText(text);
        mmoMETADescription->moveCursor(QTextCursor::End);
    }
    FCurrentTopic->SetMETADescription(text);
    UpdateSEOWarnings();
}

void TQxMainFrameTopics::edtTFChange()
{
    if (FUpdating || FTFChanging || !FCurrentTopic)
        return;
    // setText below emits textChanged at once and would enter this handler again. The separate
    // flag stops that without raising FUpdating.
    const QScopedValueRollback<bool> changing(FTFChanging, true);
    // Enabled for an emptied field as well, because validating an empty name is how a stored file
    // name is cleared.
    btnTFValidate->setEnabled(true);
    const QString text = edtTF->text();
    const QString safe = MakeWebSafeName(text, QString());
    if (safe != text) {
        // Read before setText, which moves the cursor to the end. The old position is then limited
        // to the new length: with the cursor at 8 and a cleaned name of 5 characters it lands at
        // 5.
        const int caret = edtTF->cursorPosition();
        edtTF->setText(safe);
        edtTF->setCursorPosition(std::min<int>(caret, int(safe.size())));
    }
    // Red until validated: nothing is stored yet.
    if (!safe.isEmpty())
        SetTextColour(edtTF, QPalette::Text, kWarningColor);
}

void TQxMainFrameTopics::btnTFValidateClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    const QString name = edtTF->text().trimmed();
    // An empty name skips the check and is stored as such. For other names an empty error string
    // means valid; on an error the method leaves early, so the text stays red, the button stays
    // enabled and the topic keeps its former name.
    if (!name.isEmpty()) {
        const QString error = FCurrentTopic->IsTopicHTMLFilenameValid(name);
        if (!error.isEmpty()) {
            qxMessageDlg(error, mtWarning, TQxMsgDlgButtons::OK);
            return;
        }
    }
    FCurrentTopic->SetTopicHTMLFilename(name);
    btnTFValidate->setEnabled(false);
    // Takes away the red that edtTFChange put on the unvalidated text.
    edtTF->setPalette(QPalette());
    UpdateSEOWarnings();
}

void TQxMainFrameTopics::UpdateSEOWarnings()
{
    // The captions are looked for in the topic's own section: the paragraph editor, also inside
    // this frame, has captions of the same names. A caption that does not warn keeps no colour of
    // its own, so that it follows the desktop when it switches between light and dark.
    const auto colour = [this](const char *label, bool warn) {
        auto *caption = pnlTopicSEO->findChild<QLabel *>(QString::fromLatin1(label));
        if (!caption)
            return;
        if (warn)
            SetTextColour(caption, QPalette::WindowText, kWarningColor);
        else
            caption->setPalette(QPalette());
    };
    const qsizetype title = edtMETATitle->text().size();
    // An empty title or one of 9 characters is flagged, 10 to 69 are accepted, and 70 is flagged
    // again.
    colour("lblMETATitle", title < kTitleMin || title >= kTitleMax);
    // Each line counts with its line break.
    const QString description = mmoMETADescription->toPlainText();
    // "abc" and "abc" with a final line break both count as 4, and an empty text counts as 0. A
    // single line of 267 characters thus reaches 268 and is already flagged.
    const qsizetype joined = description.isEmpty() || description.endsWith(u'\n')
                                 ? description.size()
                                 : description.size() + 1;
    colour("lblMETADescription", joined >= kDescriptionMax);
    bool noFileName = false;
    if (FCurrentTopic) {
        TQxSite &site = *FCurrentTopic->FParentSite;
        // The stored name is tested, not the text in the field, so the caption stays red while a
        // typed name awaits validation. The site's main topic is exempt.
        noFileName = !site.IsMainTopic(FCurrentTopic, nullptr) &&
                     QxSettings::ReadExisting(site, FCurrentTopic->FXMLData,
                                              TQxTopic::kRowTopicHTMLFilename, QString())
                         .isEmpty();
    }
    colour("lblTF", noFileName);
}

void TQxMainFrameTopics::chkMETADisableRobotsClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetMETADisableRobots(chkMETADisableRobots->isChecked());
}

void TQxMainFrameTopics::chkDisableLocalSEClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetDisableLocalSearchEng(chkDisableLocalSE->isChecked());
}

void TQxMainFrameTopics::cbxSitemapChangeFreqChange()
{
    if (FUpdating || !FCurrentTopic)
        return;
    // The order must match the entries of the list after its first one: entry 1 is "hourly" and
    // entry 7 is "always". Entry 0 and no selection (-1) both fall back to "auto".
    static const QStringList frequencies = {u"hourly"_s, u"daily"_s, u"weekly"_s, u"monthly"_s,
                                            u"yearly"_s, u"never"_s, u"always"_s};
    const int entry = cbxSitemapChangeFreq->currentIndex();
    FCurrentTopic->SetSitemapChangeFreq(
        entry >= 1 && entry <= frequencies.size() ? frequencies[entry - 1] : u"auto"_s);
}

// The stored priority is the list index less one, with -1 for "auto": entry 0 gives -1 and entry 1
// gives 0. With nothing selected the index -1 would give -2, which is raised to -1.
void TQxMainFrameTopics::cbxSitemapPriorityChange()
{
    if (FUpdating || !FCurrentTopic)
        return;
    // No selection is "auto" too.
    FCurrentTopic->SetSitemapPriority(std::max(-1, cbxSitemapPriority->currentIndex() - 1));
}

void TQxMainFrameTopics::chkNoCacheClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    FCurrentTopic->SetNoCache(chkNoCache->isChecked());
}

TQxDialogMetaPropsArgs TQxMainFrameTopics::KeywordsMetaPropsArgs(TQxTopic *ATopic)
{
    TQxDialogMetaPropsArgs args;
    args.AOwner = this;
    args.ATopic = ATopic;
    QString button = btnCustomTags ? btnCustomTags->text() : QString();
    // In a Qt button caption "&&" stands for a literal ampersand, so it is reduced to one before
    // the text is used in the dialog's title. ATopic is dereferenced just below and must not be
    // null.
    button.replace(u"&&"_s, u"&"_s);
    args.Caption = _("Modify") + u' ' + button + u" ("_s + ATopic->TopicName() + u')';
    args.ShowOpenGraphTab = false;
    args.ShowHeadTab = false;
    args.tabAuthor = true;
    args.tabKeywords = true;
    return args;
}

void TQxMainFrameTopics::btnCustomHeadClick(QObject *Sender)
{
    // A special page has no meta data of its own.
    if (!FCurrentTopic)
        return;
    TQxDialogMetaPropsArgs args = KeywordsMetaPropsArgs(FCurrentTopic);
    if (Sender && Sender == btnCustomHead) {
        // Starting from fresh arguments drops the caption and the hidden-tab flags set for the
        // keywords button, so the dialog's defaults apply to them.
        args = TQxDialogMetaPropsArgs();
        args.AOwner = this;
        args.ATopic = FCurrentTopic;
        args.tabAuthor = false;
        args.tabKeywords = false;
    }
    const TQxDialogMetaPropsResult result = OpenDialogMetaProps(args);
    if (!result.IsOK() || !result.FReloadPageNeeded)
        return;
    TQxMainForm *main = MainWindow();
    // The frame to reload is looked up after the dialog has closed. If there is no main window or
    // its active frame is of another kind, the cast gives null and nothing is reloaded.
    auto *active = main ? dynamic_cast<TQxMainFrameTopics *>(main->GetActiveFrame()) : nullptr;
    if (active)
        active->sbtReloadClick();
}

// RSS

void TQxMainFrameTopics::FillRSSPanel()
{
    // Setting an entry's flags, data and tick after it has joined the list emits itemChanged,
    // which would otherwise reach lbxRSSItemsClickCheck and write to the topic's data during the
    // filling.
    const QSignalBlocker quiet(lbxRSSItems);
    lbxRSSItems->clear();
    // Runs on each way out, the early return included, and after the captions have been changed,
    // since the buttons are sized to their text. The width test keeps the maximum above zero: a
    // panel 200 wide allows 192.
    const auto sizeControls = qScopeGuard([this] {
        AutoSizeRadioButton(rbtRSSModeAll);
        AutoSizeRadioButton(rbtRSSModeManual);
        if (pnlTopicRSS->width() > 8)
            chkRSSAutoAddNewItems->setMaximumWidth(pnlTopicRSS->width() - 8);
    });
    TQxTopic *topic = FCurrentTopic;
    TQxSite *site = Site();
    const QString type = CurrentType();
    const bool page = type == u"page"_s;
    const bool album = type == u"album"_s;
    if (!topic || !site || QxSettings::Get(*topic, TQxTopic::kRowIsProtected) || !site->UseRSS() ||
        (!page && !album && type != u"catalogue"_s)) {
        pnlTopicRSS->setVisible(false);
        return;
    }
    if (page) {
        rbtRSSModeAll->setText(_("Publish all paragraphs of this page"));
        rbtRSSModeManual->setText(_("Let me select which paragraph to publish"));
        chkRSSAutoAddNewItems->setText(
            _("Automatically add new paragraphs of this page to the feed"));
    } else if (album) {
        rbtRSSModeAll->setText(_("Publish all pictures of this album"));
        rbtRSSModeManual->setText(_("Let me select which pictures to publish"));
        chkRSSAutoAddNewItems->setText(
            _("Automatically add new pictures of this album to the feed"));
    } else {
        rbtRSSModeAll->setText(_("Publish all items of this catalog"));
        rbtRSSModeManual->setText(_("Let me select which items to publish"));
        chkRSSAutoAddNewItems->setText(
            _("Automatically add new items of this catalog to the feed"));
    }
    const auto add = [&](TXMLTag *brick, const QString &caption) {
        auto *entry = new QListWidgetItem(caption, lbxRSSItems);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        // The entry carries the bare address of its tag and does not own it. The list must be
        // refilled before such a tag is deleted, because lbxRSSItemsClickCheck turns the number
        // back into a pointer and writes through it.
        entry->setData(Qt::UserRole, QVariant::fromValue(quintptr(brick)));
        entry->setCheckState(
            QxSettings::Get(brick, QxElementRows::kRowFeed_Publish) ? Qt::Checked : Qt::Unchecked);
    };
    const TXMLTags items = topic->Item_GetEnabledItems();
    if (page) {
        // On a page the entries are the bricks of its first enabled item; in an album or a
        // catalogue each enabled item gives one entry, from its first brick. value(0) yields null
        // for an empty list, so a topic without items just shows an empty list.
        if (TXMLTag *item = items.value(0))
            for (TXMLTag *brick : TQxTopic::Item_ReadBrickVals(item))
                if (topic->BrickVal_IsRSSAble(brick))
                    add(brick,
                        HTMLToText(QxSettings::Get(*site, brick, QxElementRows::kRowPara_Title)));
    } else {
        for (TXMLTag *item : items) {
            TXMLTag *brick = TQxTopic::Item_ReadBrickVals(item).value(0);
            if (brick && topic->BrickVal_IsRSSAble(brick))
                add(brick, QxSettings::Get(*site, brick, QxElementRows::kRowPara_Title));
        }
    }
    pnlTopicRSS->setVisible(true);
}

void TQxMainFrameTopics::rbtRSSModeClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    QString mode;
    if (rbtRSSModeNone->isChecked())
        mode = u"none"_s;
    else if (rbtRSSModeAll->isChecked())
        mode = u"all"_s;
    else if (rbtRSSModeManual->isChecked())
        mode = u"manual"_s;
    if (!mode.isEmpty()) {
        QxSettings::Set(*FCurrentTopic, TQxTopic::kRowRSSPublishMode, mode);
        FCurrentTopic->SetModified(true);
    }
    cbxTopicList->update();
    const bool manual = rbtRSSModeManual->isChecked();
    // The item list and the automatic adding apply to manual selection only, so both are greyed
    // out for the other two modes.
    lbxRSSItems->setEnabled(manual && rbtRSSModeManual->isEnabled());
    chkRSSAutoAddNewItems->setEnabled(manual);
}

void TQxMainFrameTopics::lbxRSSItemsClickCheck(int row)
{
    if (FUpdating || !FCurrentTopic)
        return;
    QListWidgetItem *entry = lbxRSSItems->item(row);
    if (!entry)
        return;
    auto *brick = reinterpret_cast<TXMLTag *>(entry->data(Qt::UserRole).value<quintptr>());
    if (!brick)
        return;
    // The tick is written to the paragraph's or item's own tag rather than to the topic, so the
    // topic has to be marked modified separately.
    QxSettings::Write(brick, QxElementRows::kRowFeed_Publish, entry->checkState() == Qt::Checked);
    FCurrentTopic->SetModified(true);
}

void TQxMainFrameTopics::chkRSSAutoAddNewItemsClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    QxSettings::Set(*FCurrentTopic, TQxTopic::kRowRSSAutoAddNewItems,
                    chkRSSAutoAddNewItems->isChecked());
    FCurrentTopic->SetModified(true);
}

// Share buttons and comments

void TQxMainFrameTopics::chkShareClick(bool fromLink)
{
    if (FUpdating || !FCurrentTopic)
        return;
    // FUpdating is set so that this change of the box does not enter chkShareClick again through
    // toggled.
    const auto untick = [this] {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        chkShare->setChecked(false);
    };
    TQxTopic *topic = FCurrentTopic;
    // A confirmed dialog reloads the page itself.
    bool confirmed = false;
    if (!fromLink) {
        // Ticking the box opens the dialog first, and a cancel takes the tick back with nothing
        // stored. Unticking skips the dialog, stores the new state and reloads the page.
        if (chkShare->isChecked()) {
            confirmed = EditShareButtons();
            if (!confirmed) {
                untick();
                return;
            }
        }
    } else {
        const bool wasOn = chkShare->isChecked();
        // The link ticks the box silently before the dialog opens, because configuring the buttons
        // implies using them. A cancel restores the box only if it was off before.
        if (!wasOn) {
            const QScopedValueRollback<bool> updating(FUpdating, true);
            chkShare->setChecked(true);
        }
        confirmed = EditShareButtons();
        if (!confirmed && !wasOn) {
            untick();
            return;
        }
    }
    QxSettings::Set(*topic, TQxTopic::kRowShareButtonsEnabled, chkShare->isChecked());
    topic->SetModified(true);
    if (!confirmed)
        sbtReloadClick();
}

void TQxMainFrameTopics::chkISBlogClick()
{
    if (FUpdating || !FCurrentTopic)
        return;
    const bool on = chkISBlog->isChecked();
    QxSettings::Set(*FCurrentTopic, TQxTopic::kRowEnableISBlog, on);
    // Comments for each paragraph are offered on topics of type "page" alone, while comments for
    // the whole topic are open to the other types too. Changing the enabled state emits no
    // toggled, so this handler is not entered again.
    rbtISBlogAllPara->setEnabled(on && CurrentType() == u"page"_s);
    rbtISBlogTopic->setEnabled(on);
    QxSettings::Set(*FCurrentTopic, TQxTopic::kRowBlogMode,
                    rbtISBlogAllPara->isChecked() ? u"allparas"_s : u"allitems"_s);
    FCurrentTopic->SetModified(true);
    sbtReloadClick();
    cbxTopicList->update();
}
