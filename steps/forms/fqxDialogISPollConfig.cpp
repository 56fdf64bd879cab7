/*
 * Builds and runs the dialog that manages a site's polls and their look. Edits to a poll go into
 * FPolls, a working list, while the user works; the settings controls are read only when
 * btnOKClick writes both to the site. SelectedPoll ties the current list row to the poll of the
 * same index, and the edit methods go through it. FillList and ShowSelectedPoll refill the
 * controls under FUpdating, which keeps the signals this causes from being taken for user edits.
 * ShowNewPollPage and btnBackClick switch pages and keep the OK button and the Settings tab in
 * step.
 */
#include "steps/forms/fqxDialogISPollConfig.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/uqxInputQuery.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxPollList.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The button styles the poll's links offer, in the order of their preview pictures.
// The button classes of links, from the plain button to the inverse one: the order of the style
// pictures ui/layout/btn-1..7.
const QStringList &Styles()
{
    // Entry 0 of LinkStyleClasses is left out, so index 0 here is its entry 1.
    static const QStringList styles = LinkStyleClasses.mid(1, 7);
    return styles;
}

// Shows the message before it moves the focus, so that a caller can simply return and leave the
// user on the field to correct. A null focus moves nothing.
void Refuse(QWidget *focus, const QString &text)
{
    QApplication::beep();
    qxMessageDlg(text, mtInformation, TQxMsgDlgButtons::OK);
    if (focus)
        focus->setFocus();
}

// Any answer other than Yes, Cancel included, gives false, so callers treat it as a refusal.
bool AskYes(const QString &text)
{
    return qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::YesNoCancel) == mrYes;
}

// The example that a dialog without a poll to show offers on its new-poll page.
QString ExampleChoices()
{
    QStringList lines;
    // Trimming comes before the first letter is raised, so "daily " gives "Daily". The test for
    // empty text keeps a blank translation from being indexed.
    for (const QString &choice : {_("daily "), _("weekly "), _("monthly "), _("yearly ")}) {
        QString text = choice.trimmed();
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        lines << text;
    }
    return lines.join(u'\n');
}

} // namespace

// The order matters: controls and layouts, then the connections, then the opening fill, which
// relies on both. The site is held by reference and must outlive the dialog.
TQxDialogISPollConfig::TQxDialogISPollConfig(QWidget *AOwner, TQxSite &site, int pollIndex)
    : TQxCustomDialog(AOwner)
    , FSite(site)
{
    setObjectName(u"QxDialogISPollConfig"_s);
    setWindowTitle(_("Poll i-Service Configuration"));

    pgcMain = Named(new QTabWidget(this), u"pgcMain"_s);
    tsPolls = Named(new QWidget(pgcMain), u"tsPolls"_s);
    tsSettings = Named(new QWidget(pgcMain), u"tsSettings"_s);
    pgcMain->addTab(tsPolls, _("Polls"));
    pgcMain->addTab(tsSettings, _("Settings"));

    pgcPolls = Named(new QStackedWidget(tsPolls), u"pgcPolls"_s);
    tsPoll = Named(new QWidget(pgcPolls), u"tsPoll"_s);
    tsNewPoll = Named(new QWidget(pgcPolls), u"tsNewPoll"_s);
    pgcPolls->addWidget(tsPoll);
    pgcPolls->addWidget(tsNewPoll);

    // The poll page.
    auto *grpList = new QGroupBox(_("List of polls"), tsPoll);
    lbxPolls = Named(new QListWidget(grpList), u"lbxPolls"_s);
    btnAddPoll = MakeSpeedButton(grpList, u"btnAddPoll"_s, u"plus"_s, _("Add a new poll"));
    btnDeletePoll =
        MakeSpeedButton(grpList, u"btnDeletePoll"_s, u"trash-can-outline"_s, _("Delete"));
    auto *grpPoll = new QGroupBox(_("Selected poll information"), tsPoll);
    auto *lblPollName = new QLabel(_("Poll name"), grpPoll);
    edtPollName = Named(new QLineEdit(grpPoll), u"edtPollName"_s);
    lblPollName->setBuddy(edtPollName);
    auto *lblPollIntro = new QLabel(_("Poll question or introduction message"), grpPoll);
    mmoPollIntro = Named(new QPlainTextEdit(grpPoll), u"mmoPollIntro"_s);
    mmoPollIntro->setMaximumHeight(70);
    lblPollIntro->setBuddy(mmoPollIntro);
    auto *lblChoices = new QLabel(_("Poll choices"), grpPoll);
    lbxChoices = Named(new QListWidget(grpPoll), u"lbxChoices"_s);
    lblChoices->setBuddy(lbxChoices);
    btnEditChoice = MakeSpeedButton(grpPoll, u"btnEditChoice"_s, u"pencil"_s, _("Edit"));
    btnChoiceUp = MakeSpeedButton(grpPoll, u"btnChoiceUp"_s, u"arrow-up-bold"_s, _("Move up"));
    btnChoiceDown =
        MakeSpeedButton(grpPoll, u"btnChoiceDown"_s, u"arrow-down-bold"_s, _("Move down"));
    chkMultipleVotes =
        Named(new QCheckBox(_("Allow multiple votes per visitor"), grpPoll), u"chkMultipleVotes"_s);
    chkShowPollName =
        Named(new QCheckBox(_("Display name in the poll form"), grpPoll), u"chkShowPollName"_s);
    btnResetVotes =
        Named(new QPushButton(_("Reset all votes of this poll"), grpPoll), u"btnResetVotes"_s);
    btnResetVotes->setFlat(true);
    btnResetVotes->setCursor(Qt::PointingHandCursor);
    // Drawn as the link it stands for.
    btnResetVotes->setStyleSheet(
        u"QPushButton { color: palette(link); text-decoration: underline; border: none; }"_s);

    // The new-poll page.
    auto *grpNew = new QGroupBox(_("New poll"), tsNewPoll);
    auto *lblNewTitle = new QLabel(_("Title"), grpNew);
    edtNewTitle = Named(new QLineEdit(grpNew), u"edtNewTitle"_s);
    lblNewTitle->setBuddy(edtNewTitle);
    auto *lblNewIntro = new QLabel(_("Question or introduction message"), grpNew);
    mmoNewIntro = Named(new QPlainTextEdit(grpNew), u"mmoNewIntro"_s);
    mmoNewIntro->setMaximumHeight(60);
    lblNewIntro->setBuddy(mmoNewIntro);
    auto *lblNewChoices = new QLabel(_("Poll choices (enter one vote choice per line)"), grpNew);
    mmoNewChoices = Named(new QPlainTextEdit(grpNew), u"mmoNewChoices"_s);
    lblNewChoices->setBuddy(mmoNewChoices);
    chkNewMultipleVotes = Named(new QCheckBox(_("Allow multiple votes per visitor"), grpNew),
                                u"chkNewMultipleVotes"_s);
    lblNewPollNote = Named(new QLabel(_("Once created, a poll can't be modified. To insert a poll "
                                        "in a topic, use the \"Poll\" paragraph object."),
                                      grpNew),
                           u"lblNewPollNote"_s);
    lblNewPollNote->setWordWrap(true);
    btnCreatePoll = Named(new QPushButton(_("Create the new poll"), grpNew), u"btnCreatePoll"_s);
    btnBack = Named(new QPushButton(_("< Back"), grpNew), u"btnBack"_s);

    // The settings page.
    auto *grpLook = new QGroupBox(_("Polls presentation"), tsSettings);
    auto *grpInfo = new QGroupBox(_("Information content"), tsSettings);
    chkResultLink = Named(new QCheckBox(_("Add a poll result link to the poll form"), grpInfo),
                          u"chkResultLink"_s);
    chkTotalVotes =
        Named(new QCheckBox(_("Display the number of total votes in the poll result"), grpInfo),
              u"chkTotalVotes"_s);
    clrGraphColor = Named(new TNKColorBox(grpLook), u"clrGraphColor"_s);
    clrVotedColor = Named(new TNKColorBox(grpLook), u"clrVotedColor"_s);
    cbxFading = Named(new QComboBox(grpLook), u"cbxFading"_s);
    cbxFading->addItems({_("Fast"), _("Slow")});
    auto *voteStyle = new TQxDrawnComboBox(grpLook);
    cbxVoteStyle = Named(static_cast<QComboBox *>(voteStyle), u"cbxVoteStyle"_s);
    cbxVoteStyle->addItems(Styles());
    auto *resultStyle = new TQxDrawnComboBox(grpLook);
    cbxResultStyle = Named(static_cast<QComboBox *>(resultStyle), u"cbxResultStyle"_s);
    // The empty first row stands for a result link without a button style. It shifts the styles by
    // one: entry 0 of Styles() is row 1 here, which LoadSettings and the -1 offset given to
    // DrawStyle both allow for.
    cbxResultStyle->addItem(QString());
    cbxResultStyle->addItems(Styles());
    voteStyle->SetDrawItem(
        [this](QPainter *p, int i, const QRect &r, bool) { DrawStyle(cbxVoteStyle, p, i, r, 0); },
        30);
    resultStyle->SetDrawItem([this](QPainter *p, int i, const QRect &r,
                                    bool) { DrawStyle(cbxResultStyle, p, i, r, -1); },
                             30);
    lblResultStyle = new QLabel(_("Result button style"), grpLook);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    // Layout.
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btnAddPoll);
    listButtons->addWidget(btnDeletePoll);
    listButtons->addStretch();
    auto *listLayout = new QVBoxLayout(grpList);
    listLayout->addWidget(lbxPolls);
    listLayout->addLayout(listButtons);
    auto *choiceButtons = new QVBoxLayout;
    choiceButtons->addWidget(btnEditChoice);
    choiceButtons->addWidget(btnChoiceUp);
    choiceButtons->addWidget(btnChoiceDown);
    choiceButtons->addStretch();
    auto *choices = new QHBoxLayout;
    choices->addWidget(lbxChoices, 1);
    choices->addLayout(choiceButtons);
    auto *pollLayout = new QVBoxLayout(grpPoll);
    pollLayout->addWidget(lblPollName);
    pollLayout->addWidget(edtPollName);
    pollLayout->addWidget(lblPollIntro);
    pollLayout->addWidget(mmoPollIntro);
    pollLayout->addWidget(lblChoices);
    pollLayout->addLayout(choices, 1);
    pollLayout->addWidget(chkMultipleVotes);
    pollLayout->addWidget(chkShowPollName);
    pollLayout->addWidget(btnResetVotes, 0, Qt::AlignLeft);
    auto *pollPage = new QHBoxLayout(tsPoll);
    pollPage->setContentsMargins(0, 0, 0, 0);
    pollPage->addWidget(grpList, 1);
    pollPage->addWidget(grpPoll, 2);

    auto *newButtons = new QHBoxLayout;
    newButtons->addWidget(btnBack);
    newButtons->addStretch();
    newButtons->addWidget(btnCreatePoll);
    auto *newLayout = new QVBoxLayout(grpNew);
    newLayout->addWidget(lblNewTitle);
    newLayout->addWidget(edtNewTitle);
    newLayout->addWidget(lblNewIntro);
    newLayout->addWidget(mmoNewIntro);
    newLayout->addWidget(lblNewChoices);
    newLayout->addWidget(mmoNewChoices, 1);
    newLayout->addWidget(chkNewMultipleVotes);
    newLayout->addWidget(lblNewPollNote);
    newLayout->addLayout(newButtons);
    auto *newPage = new QVBoxLayout(tsNewPoll);
    newPage->setContentsMargins(0, 0, 0, 0);
    newPage->addWidget(grpNew);

    auto *pollsPage = new QVBoxLayout(tsPolls);
    pollsPage->addWidget(pgcPolls);

    auto *look = new QFormLayout(grpLook);
    look->addRow(_("Graph bar color:"), clrGraphColor);
    look->addRow(_("User vote bar color:"), clrVotedColor);
    look->addRow(_("Poll result animation"), cbxFading);
    look->addRow(_("Vote button style"), cbxVoteStyle);
    look->addRow(lblResultStyle, cbxResultStyle);
    auto *info = new QVBoxLayout(grpInfo);
    info->addWidget(chkResultLink);
    info->addWidget(chkTotalVotes);
    auto *settingsPage = new QVBoxLayout(tsSettings);
    settingsPage->addWidget(grpLook);
    settingsPage->addWidget(grpInfo);
    settingsPage->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcMain, 1);
    layout->addLayout(buttons);

    // Connections.
    connect(lbxPolls, &QListWidget::currentRowChanged, this, [this] {
        if (!FUpdating)
            ShowSelectedPoll();
    });
    connect(btnAddPoll, &QToolButton::clicked, this, [this] { btnAddPollClick(); });
    connect(btnDeletePoll, &QToolButton::clicked, this, [this] { btnDeletePollClick(); });
    // The list entry follows each keystroke, but FPolls gets the name only from edtPollNameExit,
    // which also deals with a name left empty.
    connect(edtPollName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (QListWidgetItem *item = lbxPolls->currentItem(); item && !FUpdating)
            item->setText(text.trimmed());
    });
    connect(edtPollName, &QLineEdit::editingFinished, this, [this] { edtPollNameExit(); });
    // textChanged also fires for setPlainText and clear, so without the FUpdating test merely
    // showing a poll would write its introduction back.
    connect(mmoPollIntro, &QPlainTextEdit::textChanged, this, [this] {
        if (TXMLTag *poll = SelectedPoll(); poll && !FUpdating)
            FPolls->SetIntro(poll, mmoPollIntro->toPlainText());
    });
    // The box says the opposite of the stored flag: allowing multiple votes means SaveVote is
    // false. ShowSelectedPoll and btnCreatePollClick invert it the same way.
    connect(chkMultipleVotes, &QCheckBox::clicked, this, [this] {
        if (TXMLTag *poll = SelectedPoll(); poll && !FUpdating)
            FPolls->SetSaveVote(poll, !chkMultipleVotes->isChecked());
    });
    connect(chkShowPollName, &QCheckBox::clicked, this, [this] {
        if (TXMLTag *poll = SelectedPoll(); poll && !FUpdating)
            FPolls->SetShowName(poll, chkShowPollName->isChecked());
    });
    connect(btnEditChoice, &QToolButton::clicked, this, [this] { btnEditChoiceClick(); });
    connect(lbxChoices, &QListWidget::itemDoubleClicked, this, [this] { btnEditChoiceClick(); });
    connect(btnChoiceUp, &QToolButton::clicked, this, [this] { MoveChoice(-1); });
    connect(btnChoiceDown, &QToolButton::clicked, this, [this] { MoveChoice(1); });
    connect(btnResetVotes, &QPushButton::clicked, this, [this] { btnResetVotesClick(); });
    connect(btnCreatePoll, &QPushButton::clicked, this, [this] { btnCreatePollClick(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(chkResultLink, &QCheckBox::clicked, this, [this] { UpdateResultStyle(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();

    // Opening.
    {
        // Loading must not count as user edits. FPolls has to exist before FillList, which uses it
        // without a null check.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        pgcMain->setCurrentWidget(tsPolls);
        LoadSettings();
        FPolls = std::make_unique<TQxPollList>(FSite);
    }
    FillList(false, false);
    // An index outside the list, such as -1, keeps the first poll, already selected by FillList.
    // setCurrentRow emits nothing when the row doesn't change, hence the explicit call after it.
    if (FPolls->Count() > 0 && pollIndex >= 0 && pollIndex < FPolls->Count()) {
        lbxPolls->setCurrentRow(pollIndex);
        ShowSelectedPoll();
    } else {
        // This must follow FillList, which clears the new-poll fields when the list is empty and
        // would wipe the example.
        PrefillNewPoll();
    }
    UpdateResultStyle();
    resize(720, 480);
}

// Defined here, where TQxPollList is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
TQxDialogISPollConfig::~TQxDialogISPollConfig() = default;

void TQxDialogISPollConfig::LoadSettings()
{
    chkResultLink->setChecked(FSite.UseISPollResultLink());
    chkTotalVotes->setChecked(FSite.UseISPollTotalVotes());
    clrGraphColor->SetSelected(FSite.ISPollGraphBarColor());
    clrVotedColor->SetSelected(FSite.ISPollGraphBarVotedColor());
    // Any value but "fast" shows as Slow, and OK then stores "slow".
    cbxFading->setCurrentIndex(FSite.ISPollFading() == u"fast"_s ? 0 : 1);
    cbxVoteStyle->setCurrentIndex(int(Styles().indexOf(FSite.ISPollVoteLinkStyle())));
    // The empty entry is the plain text link; a style of no entry selects none.
    const QString result = FSite.ISPollResultLinkStyle();
    // A style at place 2 of Styles() selects row 3, because row 0 is the empty entry. An unknown
    // style gives -1, and StoreSettings then leaves the site's value alone.
    const int style = int(Styles().indexOf(result));
    cbxResultStyle->setCurrentIndex(result.isEmpty() ? 0 : (style < 0 ? -1 : style + 1));
}

void TQxDialogISPollConfig::StoreSettings()
{
    FSite.SetUseISPollResultLink(chkResultLink->isChecked());
    FSite.SetUseISPollTotalVotes(chkTotalVotes->isChecked());
    FSite.SetISPollGraphBarColor(clrGraphColor->Selected());
    FSite.SetISPollGraphBarVotedColor(clrVotedColor->Selected());
    FSite.SetISPollFading(cbxFading->currentIndex() == 0 ? u"fast"_s : u"slow"_s);
    // No selection means that the site's style was not in the list; it is kept rather than
    // replaced by an empty text.
    if (cbxVoteStyle->currentIndex() >= 0)
        FSite.SetISPollVoteLinkStyle(cbxVoteStyle->currentText());
    if (cbxResultStyle->currentIndex() >= 0)
        FSite.SetISPollResultLinkStyle(cbxResultStyle->currentText());
}

void TQxDialogISPollConfig::PrefillNewPoll()
{
    const QString example = _("Frequency of your visit ?");
    edtNewTitle->setText(example);
    mmoNewIntro->setPlainText(example);
    mmoNewChoices->setPlainText(ExampleChoices());
}

void TQxDialogISPollConfig::UpdateResultStyle()
{
    lblResultStyle->setEnabled(chkResultLink->isChecked());
    cbxResultStyle->setEnabled(chkResultLink->isChecked());
}

// Relies on the row being the poll's index in FPolls, which holds because FillList adds the polls
// in that order. Call this again after a creation or deletion instead of keeping the pointer from
// before it.
TXMLTag *TQxDialogISPollConfig::SelectedPoll() const
{
    QListWidgetItem *item = lbxPolls->currentItem();
    return item && FPolls ? FPolls->Poll(lbxPolls->row(item)) : nullptr;
}

// Rebuilds the list after the number of polls changed. It touches the OK button only through
// ShowNewPollPage, so a caller coming from the new-poll page has to enable OK itself, as
// btnCreatePollClick does through btnBackClick.
void TQxDialogISPollConfig::FillList(bool afterDeletion, bool selectLast)
{
    {
        // Emptying and filling the list can change the current row; muted, that can't call
        // ShowSelectedPoll on a partly filled list.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        lbxPolls->clear();
        for (int i = 0; i < FPolls->Count(); ++i)
            lbxPolls->addItem(FPolls->Name(FPolls->Poll(i)));
    }
    if (lbxPolls->count() > 0) {
        pgcPolls->setCurrentWidget(tsPoll);
        pgcMain->setTabVisible(pgcMain->indexOf(tsSettings), true);
        {
            // The row is set silently so that the call below shows the poll once. With three
            // polls, selectLast gives row 2.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            lbxPolls->setCurrentRow(selectLast ? lbxPolls->count() - 1 : 0);
        }
        ShowSelectedPoll();
    } else {
        ShowNewPollPage(afterDeletion);
        edtNewTitle->clear();
        mmoNewIntro->clear();
        mmoNewChoices->clear();
    }
}

// Refills the poll's fields from FPolls. FUpdating is held throughout, and the rollback restores
// it on the early return too. Refilling lbxChoices loses its current row, so StoreChoices and
// MoveChoice set it again afterwards.
void TQxDialogISPollConfig::ShowSelectedPoll()
{
    const QScopedValueRollback<bool> updating(FUpdating, true);
    TXMLTag *poll = SelectedPoll();
    edtPollName->setEnabled(poll);
    mmoPollIntro->setEnabled(poll);
    lbxChoices->clear();
    if (!poll) {
        edtPollName->clear();
        mmoPollIntro->clear();
        return;
    }
    edtPollName->setText(FPolls->Name(poll));
    mmoPollIntro->setPlainText(FPolls->Intro(poll));
    chkMultipleVotes->setChecked(!FPolls->SaveVote(poll));
    chkShowPollName->setChecked(FPolls->ShowName(poll));
    for (const QString &line : FPolls->Choices(poll)) {
        // The entry shows the choice without its prefix, while the full stored line stays in
        // UserRole, where ChoiceLines reads it. Passing lbxChoices to the constructor appends the
        // item and gives the list its ownership.
        auto *item = new QListWidgetItem(RemoveHashPrefix(line), lbxChoices);
        item->setData(Qt::UserRole, line);
    }
}

// While this page is up the Settings tab is hidden and OK has the state the caller asks for.
// btnBackClick undoes both.
void TQxDialogISPollConfig::ShowNewPollPage(bool okEnabled)
{
    pgcPolls->setCurrentWidget(tsNewPoll);
    // Polls is made current before Settings is hidden, so that the tab being hidden is not the
    // current one.
    pgcMain->setCurrentWidget(tsPolls);
    pgcMain->setTabVisible(pgcMain->indexOf(tsSettings), false);
    btnOK->setEnabled(okEnabled);
    btnBack->setVisible(lbxPolls->count() > 0);
}

// OK is off while a new poll is typed, so that pressing it can't close the dialog and drop the
// unfinished poll.
void TQxDialogISPollConfig::btnAddPollClick()
{
    ShowNewPollPage(false);
    edtNewTitle->clear();
    mmoNewIntro->clear();
    mmoNewChoices->clear();
    edtNewTitle->setFocus();
}

void TQxDialogISPollConfig::btnBackClick()
{
    pgcPolls->setCurrentWidget(tsPoll);
    btnOK->setEnabled(true);
    pgcMain->setTabVisible(pgcMain->indexOf(tsSettings), true);
}

// Stops at the first refusal with the page still open and the typed text intact; only a poll that
// passes reaches FPolls.
void TQxDialogISPollConfig::btnCreatePollClick()
{
    // Trimmed for the test only: a title of spaces is refused, but Create receives the text as
    // typed.
    const QString title = edtNewTitle->text();
    if (title.trimmed().isEmpty()) {
        Refuse(edtNewTitle, _("Please enter the name of your poll"));
        return;
    }
    const TQxNewPollChoices choices = NumberNewPollChoices(mmoNewChoices->toPlainText());
    if (choices.Status == TQxNewPollChoices::TooFew) {
        Refuse(mmoNewChoices, _("Please enter at least 2 choices to your poll"));
        return;
    }
    if (choices.Status == TQxNewPollChoices::EmptyChoice) {
        Refuse(mmoNewChoices, _("Your list of choices contains one or several empty choices. "
                                "Please remove blank lines."));
        return;
    }
    // Needed to enable OK again, which FillList doesn't do when the list has entries.
    btnBackClick();
    TNKWaitCursor wait;
    FPolls->Create(title, mmoNewIntro->toPlainText(), choices.Lines,
                   !chkNewMultipleVotes->isChecked());
    FillList(false, true);
}

// Deletes from the working list only; the site's own list is written at OK. The poll pointer must
// not be used after Delete, and FillList looks the polls up afresh.
void TQxDialogISPollConfig::btnDeletePollClick()
{
    TXMLTag *poll = SelectedPoll();
    if (!poll)
        return;
    if (!AskYes(FormatText(_("Delete the poll \"%s\" from your website ?"), edtPollName->text())))
        return;
    FPolls->Delete(poll);
    FillList(true, false);
}

// Collects the stored lines in row order, prefixes included. The visible texts would not do, since
// ShowSelectedPoll strips the prefixes.
QStringList TQxDialogISPollConfig::ChoiceLines() const
{
    QStringList lines;
    for (int i = 0; i < lbxChoices->count(); ++i)
        lines << lbxChoices->item(i)->data(Qt::UserRole).toString();
    return lines;
}

// The row is read before ShowSelectedPoll empties the list and set again after it. This suits a
// change that leaves each choice in its place, as an edited text does.
void TQxDialogISPollConfig::StoreChoices(const QStringList &lines)
{
    TXMLTag *poll = SelectedPoll();
    if (!poll)
        return;
    FPolls->SetChoices(poll, lines);
    const int row = lbxChoices->currentRow();
    ShowSelectedPoll();
    lbxChoices->setCurrentRow(row);
}

// The user edits the bare text, and RenamedPollChoice makes the new line from the old line and
// that text. An empty line means the text is refused, and an unchanged one is not stored.
void TQxDialogISPollConfig::btnEditChoiceClick()
{
    const int row = lbxChoices->currentRow();
    if (row < 0) {
        Refuse(lbxChoices, _("Please select a choice among the list"));
        return;
    }
    QStringList lines = ChoiceLines();
    QString text = RemoveHashPrefix(lines.at(row));
    if (!qxInputQuery(_("Edit a poll choice"), _("Enter the new text of this choice"), text))
        return;
    const QString line = RenamedPollChoice(lines.at(row), text);
    if (line.isEmpty()) {
        Refuse(lbxChoices, _("A choice can not be empty"));
        return;
    }
    if (line == lines.at(row))
        return;
    lines[row] = line;
    StoreChoices(lines);
}

// delta is -1 for up and 1 for down. Nothing is stored when MovePollChoice returns false.
void TQxDialogISPollConfig::MoveChoice(int delta)
{
    const int row = lbxChoices->currentRow();
    if (row < 0) {
        Refuse(lbxChoices, _("Please select a choice among the list"));
        return;
    }
    QStringList lines = ChoiceLines();
    if (!MovePollChoice(lines, row, delta))
        return;
    TXMLTag *poll = SelectedPoll();
    if (!poll)
        return;
    // StoreChoices would leave the selection on the old row. Here moving row 2 up selects row 1,
    // so a second press moves the same choice on.
    FPolls->SetChoices(poll, lines);
    ShowSelectedPoll();
    lbxChoices->setCurrentRow(row + delta);
}

// Runs when the field's editing finishes and again from btnOKClick, so it has to bear repeated
// calls: an unchanged name is not stored. The name is trimmed first, so one of spaces counts as
// empty.
void TQxDialogISPollConfig::edtPollNameExit()
{
    TXMLTag *poll = SelectedPoll();
    if (!poll || FUpdating)
        return;
    const QString name = edtPollName->text().trimmed();
    const QString stored = FPolls->Name(poll);
    if (name.isEmpty()) {
        // A poll keeps a name: the list shows it and the paragraph editor lists it by it.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        edtPollName->setText(stored);
        lbxPolls->currentItem()->setText(stored);
        return;
    }
    if (name != stored)
        FPolls->SetName(poll, name);
}

// Acts at once and outside the working list, so Cancel doesn't undo it; hence the question. The
// local variable done hides the dialog's done() in this method.
void TQxDialogISPollConfig::btnResetVotesClick()
{
    TXMLTag *poll = SelectedPoll();
    if (!poll)
        return;
    if (!AskYes(FormatText(_("Do you confirm the reset to zero of all votes in this poll "
                             "(\"%s\") on your website ?"),
                           FPolls->Name(poll))))
        return;
    bool done = false;
    {
        TNKWaitCursor wait;
        const QString id = FPolls->Id(poll);
        done = FResetVotes ? FResetVotes(FSite, id) : ResetPollVotes(FSite, id);
    }
    if (done)
        qxMessageDlg(_("Action success"), mtCustom, TQxMsgDlgButtons::OK);
}

void TQxDialogISPollConfig::btnOKClick()
{
    // A name being typed counts as left.
    edtPollNameExit();
    // An empty list is saved only after a Yes. Otherwise the dialog stays open and the site is not
    // written.
    if (FPolls->Count() == 0 &&
        !AskYes(_("Your list of polls is currently empty. Press \"Yes\" if you want to keep it "
                  "empty otherwise press \"No\" and use the \"Add this new poll\" button to add a "
                  "new poll."))) {
        setResult(mrNone);
        return;
    }
    {
        TNKWaitCursor wait;
        StoreSettings();
        FPolls->Store();
    }
    done(mrOK);
}

// Paints one row of a style box. styleOffset turns the row into a place in Styles(): with -1, row
// 0 gives -1, the text link, and row 1 gives style 0.
void TQxDialogISPollConfig::DrawStyle(QComboBox *box, QPainter *painter, int index,
                                      const QRect &rect, int styleOffset)
{
    painter->fillRect(rect, box->palette().color(QPalette::Base));
    if (index < 0)
        return;
    const int style = index + styleOffset;
    painter->setPen(box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                         QPalette::Text));
    if (style < 0) {
        painter->drawText(rect, Qt::AlignCenter, _("Text link"));
        return;
    }
    const bool flat = FSite.FNewTheme && FSite.FNewTheme->GetUseFlatBootstrap();
    // File numbers start at 1: style 0 loads btn-1.png, or btn-1f.png with a flat theme. Without a
    // theme the plain picture is used.
    const QString file = ProgramServices().DataDir() + u"ui/layout/btn-"_s +
                         QString::number(style + 1) + (flat ? u"f.png"_s : u".png"_s);
    const QImage picture(file);
    if (picture.isNull()) {
        painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          box->itemText(index));
        return;
    }
    // Laying the picture on the base colour gives its transparent parts the box's background. The
    // inner block ends the painter before the finished image is drawn.
    QImage blended(picture.size(), QImage::Format_RGB32);
    blended.fill(box->palette().color(QPalette::Base));
    {
        QPainter blend(&blended);
        blend.drawImage(0, 0, picture);
    }
    // Centres the picture: one 80 wide in a row of 200 starts 60 from the row's left edge.
    const QPoint at(rect.left() + (rect.width() - blended.width()) / 2,
                    rect.top() + (rect.height() - blended.height()) / 2);
    painter->drawImage(at, blended);
    // The last style is marked by a word over its picture; with seven styles that is style 6.
    if (style == Styles().size() - 1)
        painter->drawText(QRect(at, blended.size()), Qt::AlignCenter, _("Disabled"));
}

// The site is read at each call, so the hook serves the one open at that time. Without a site it
// returns a default result and shows nothing.
void InstallPollConfigDialog()
{
    EditorHooks().DialogISPollConfig = [](const TQxDialogISPollConfigArgs &args) {
        TQxDialogISPollConfigResult result;
        TQxSite *site = QxMainServices().FCurrentSite;
        if (!site)
            return result;
        TQxDialogISPollConfig dialog(args.AOwner, *site, args.APollIndex);
        if (args.AConfirmOnly) {
            // Opened for a new poll object: the user ends it with OK alone.
            dialog.btnCancel->hide();
        }
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
