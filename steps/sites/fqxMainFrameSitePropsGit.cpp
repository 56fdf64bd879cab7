// The versioning page of the site home: the versions of the open site as branches of a git
// repository in its folder, and the log of every git command run for it.

#include "steps/sites/fqxMainFrameSiteProps.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "app/uqxInputQuery.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxGit.h"
#include "model/uqxSite.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Draws the version list's items as the page wants them: the bare names, the active one bold.
class TGitVersionDelegate : public QStyledItemDelegate
{
public:
    // The frame is held by reference, so it has to outlive the delegate. The list owns the
    // delegate as its parent, and the list sits inside the frame.
    TGitVersionDelegate(const TQxMainFrameSiteProps &frame, QObject *parent)
        : QStyledItemDelegate(parent)
        , FFrame(frame)
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base class paint isn't called: background, font and text all come from the frame.
        // Only the row is passed on, because the frame reads the text from the list itself.
        FFrame.lbxGitVersionsDrawItem(*painter, option, index.row());
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The height is a fixed 32 pixels and only the width follows the text. The list is set to
        // uniform item sizes, so the rows must not differ in height.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 32);
    }

private:
    const TQxMainFrameSiteProps &FFrame;
};

QPushButton *MakeButton(const QString &name, const char *caption, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    return button;
}
} // namespace

// Builds the whole page and only then connects it, as the handlers use the widgets directly. The
// stack gets three cards: the actions with the version list, an empty card for a site without
// versioning, and the log. Which one shows is later decided by RefreshVersioningPanel, apart from
// the log card, which the button handlers open and close.
void TQxMainFrameSiteProps::BuildGitPage()
{
    tabGIT = new QWidget(tabWebsiteSummary);
    tabGIT->setObjectName(u"tabGIT"_s);
    auto *page = new QVBoxLayout(tabGIT);

    htmGitIntro = new TDzHTMLText(tabGIT);
    htmGitIntro->setObjectName(u"htmGitIntro"_s);
    htmGitIntro->setWordWrap(true);
    htmGitIntro->SetText(QString::fromUtf8(
        N_("<b>The versioning feature allows you to manage multiple versions of your website "
           "directly in Zanvo</b>. Create and store different versions of your site, whether for "
           "future updates, experimenting with new designs, or simply keeping a history of "
           "changes. Easily switch between versions, or revert to an earlier version whenever "
           "needed.")));
    page->addWidget(htmGitIntro);

    // The top bar: the button of the current state first, the help link at the right.
    auto *top = new QHBoxLayout;
    // Both buttons sit in the same row, and RefreshVersioningPanel shows just the one that fits
    // the site's state, so they appear to take turns in one place.
    btnGitInitVersioning =
        MakeButton(u"btnGitInitVersioning"_s, N_("Enable versioning on this site"), tabGIT);
    btnGitRemoveVersioning =
        MakeButton(u"btnGitRemoveVersioning"_s, N_("Disable versioning on this site"), tabGIT);
    // The link reads as the hidden help label's anchor does.
    nklGitHelp = new TNKLabel(QString::fromUtf8(N_("Versioning Help")), tabGIT);
    nklGitHelp->setObjectName(u"nklGitHelp"_s);
    nklGitHelp->setCursor(Qt::PointingHandCursor);
    // It reads as the link it is.
    nklGitHelp->setStyleSheet(u"color: palette(link); text-decoration: underline;"_s);
    top->addWidget(btnGitInitVersioning);
    top->addWidget(btnGitRemoveVersioning);
    top->addStretch();
    top->addWidget(nklGitHelp);
    page->addLayout(top);

    CardPanelGit = new QStackedWidget(tabGIT);
    CardPanelGit->setObjectName(u"CardPanelGit"_s);
    page->addWidget(CardPanelGit, 1);

    crdGitActions = new QWidget(CardPanelGit);
    crdGitActions->setObjectName(u"crdGitActions"_s);
    auto *actions = new QVBoxLayout(crdGitActions);
    actions->setContentsMargins(0, 8, 0, 0);
    lblGitVersions = new QLabel(QString::fromUtf8(N_("Versions of your website")), crdGitActions);
    lblGitVersions->setObjectName(u"lblGitVersions"_s);
    QFont bold = lblGitVersions->font();
    bold.setBold(true);
    lblGitVersions->setFont(bold);
    actions->addWidget(lblGitVersions);
    auto *listRow = new QHBoxLayout;
    lbxGitVersions = new QListWidget(crdGitActions);
    lbxGitVersions->setObjectName(u"lbxGitVersions"_s);
    lbxGitVersions->setUniformItemSizes(true);
    // A view doesn't take ownership of its delegate, so the list is passed as the parent to have
    // it deleted along with the list.
    lbxGitVersions->setItemDelegate(new TGitVersionDelegate(*this, lbxGitVersions));
    lbxGitVersions->setMaximumWidth(420);
    listRow->addWidget(lbxGitVersions, 1);
    auto *buttons = new QVBoxLayout;
    btnGitAddVersion = MakeButton(u"btnGitAddVersion"_s, N_("Add new version"), crdGitActions);
    btnGitChangeVersion =
        MakeButton(u"btnGitChangeVersion"_s, N_("Switch to selected version"), crdGitActions);
    btnGitRenameVersion =
        MakeButton(u"btnGitRenameVersion"_s, N_("Rename selected version"), crdGitActions);
    btnGitDeleteVersion =
        MakeButton(u"btnGitDeleteVersion"_s, N_("Delete selected version"), crdGitActions);
    btnListGitVersions =
        MakeButton(u"btnListGitVersions"_s, N_("[DEBUG] Refresh versions list"), crdGitActions);
    // Hidden but still connected below. Its handler is also the common way to reload the list
    // after a git operation or after a site was opened.
    btnListGitVersions->hide();
    btnGitShowLog = MakeButton(u"btnGitShowLog"_s, N_("View Git Log"), crdGitActions);
    btnGitShowLog->hide();
    for (QPushButton *button : {btnGitAddVersion, btnGitChangeVersion, btnGitRenameVersion,
                                btnGitDeleteVersion, btnListGitVersions, btnGitShowLog})
        buttons->addWidget(button);
    buttons->addStretch();
    listRow->addLayout(buttons);
    listRow->addStretch();
    actions->addLayout(listRow, 1);
    htmGitHelp = new TDzHTMLText(crdGitActions);
    htmGitHelp->setObjectName(u"htmGitHelp"_s);
    // The link's target is only a placeholder, so the label must not open it by itself. The click
    // arrives through LinkClicked and goes to htmGitHelpClick, as it does for the visible link.
    htmGitHelp->AutoOpenLink = false;
    htmGitHelp->SetText(u"<a:dummy>"_s + QString::fromUtf8(N_("Versioning Help")) + u"</a>"_s);
    htmGitHelp->hide();
    actions->addWidget(htmGitHelp);
    CardPanelGit->addWidget(crdGitActions);

    crdGitInfo = new QWidget(CardPanelGit);
    crdGitInfo->setObjectName(u"crdGitInfo"_s);
    CardPanelGit->addWidget(crdGitInfo);

    crdGitLog = new QWidget(CardPanelGit);
    crdGitLog->setObjectName(u"crdGitLog"_s);
    auto *logLayout = new QVBoxLayout(crdGitLog);
    logLayout->setContentsMargins(0, 8, 0, 0);
    mmoGitOutput = new QPlainTextEdit(crdGitLog);
    mmoGitOutput->setObjectName(u"mmoGitOutput"_s);
    mmoGitOutput->setReadOnly(true);
    // Each output line stays on one row however long it is, and is reached with the horizontal
    // scroll bar.
    mmoGitOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoGitOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoGitOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoGitOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    logLayout->addWidget(mmoGitOutput, 1);
    auto *back = new QHBoxLayout;
    btnGitQuitLog = MakeButton(u"btnGitQuitLog"_s, N_("Back"), crdGitLog);
    back->addWidget(btnGitQuitLog);
    back->addStretch();
    logLayout->addLayout(back);
    CardPanelGit->addWidget(crdGitLog);

    // The page starts in the state of a site without versioning: empty card, only the enabling
    // button visible. The first RefreshVersioningPanel corrects this if the open site has
    // versioning.
    CardPanelGit->setCurrentWidget(crdGitInfo);
    btnGitRemoveVersioning->hide();

    connect(btnGitInitVersioning, &QPushButton::clicked, this,
            [this] { btnGitInitVersioningClick(); });
    connect(btnGitRemoveVersioning, &QPushButton::clicked, this,
            [this] { btnGitRemoveVersioningClick(); });
    connect(btnGitAddVersion, &QPushButton::clicked, this, [this] { btnGitAddVersionClick(); });
    connect(btnGitChangeVersion, &QPushButton::clicked, this,
            [this] { btnGitChangeVersionClick(); });
    connect(btnGitRenameVersion, &QPushButton::clicked, this,
            [this] { btnGitRenameVersionClick(); });
    connect(btnGitDeleteVersion, &QPushButton::clicked, this,
            [this] { btnGitDeleteVersionClick(); });
    connect(btnListGitVersions, &QPushButton::clicked, this, [this] { btnListGitVersionsClick(); });
    connect(btnGitShowLog, &QPushButton::clicked, this, [this] { btnGitShowLogClick(); });
    connect(btnGitQuitLog, &QPushButton::clicked, this, [this] { btnGitQuitLogClick(); });
    connect(nklGitHelp, &TNKLabel::Clicked, this, [this] { htmGitHelpClick(); });
    connect(htmGitHelp, &TDzHTMLText::LinkClicked, this, [this] { htmGitHelpClick(); });
    // Both signals are needed. A click on the row that is already current can change its selection
    // without raising currentRowChanged, while moving by keyboard raises no itemClicked.
    connect(lbxGitVersions, &QListWidget::itemClicked, this, [this] { lbxGitVersionsClick(); });
    connect(lbxGitVersions, &QListWidget::currentRowChanged, this,
            [this] { lbxGitVersionsClick(); });
    // A double click reaches the handler even when the switch button is disabled, so
    // btnGitChangeVersionClick repeats the button's conditions itself.
    connect(lbxGitVersions, &QListWidget::itemDoubleClicked, this,
            [this] { btnGitChangeVersionClick(); });

    // Another site means another repository, so the list is read again after each opening.
    connect(&FMainForm, &TQxMainForm::AfterSiteOpened, this, [this] { btnListGitVersionsClick(); });
    connect(&FMainForm, &TQxMainForm::GitOutputShown, this,
            [this](const QStringList &lines) { ShowGitOutput(lines); });
    // The connections above end with the frame, but this stored function doesn't: it captures the
    // frame and may be called only while the frame exists.
    FMainForm.FGitActiveVersion = [this] { return GetGitActiveVersion(); };
}

QString TQxMainFrameSiteProps::GitSiteFolder() const
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    return site ? site->FDirRoot : QString();
}

void TQxMainFrameSiteProps::ShowGitOutput(const QStringList &lines)
{
    // The method is public and may be called before the page is built. An empty list is skipped
    // because appending an empty text would add a blank line to the log.
    if (!mmoGitOutput || lines.isEmpty())
        return;
    mmoGitOutput->appendPlainText(lines.join(u'\n'));
    // Scrolls to the end so that the newest output is in view.
    mmoGitOutput->verticalScrollBar()->setValue(mmoGitOutput->verticalScrollBar()->maximum());
}

void TQxMainFrameSiteProps::ShowGitFailure(const QStringList &error)
{
    QStringList lines;
    // The message is shown as HTML, so git's text is escaped first: a line such as "a<b" becomes
    // "a&lt;b" and can't be taken for a tag. The line breaks are added after the escaping, or they
    // would be escaped too.
    for (const QString &line : error)
        lines.append(line.toHtmlEscaped());
    ::ShowMessageEx(mtError,
                    _("The versioning command failed:") + u"<br><br>"_s + lines.join(u"<br>"_s));
}

// Runs the operation to its end before returning, so callers may let their lambda capture locals
// by reference. The log is shown and the list reloaded whether git succeeded or not. The result
// goes back to the caller, which reports a failure with ShowGitFailure. Callers test FGitBusy
// before they come here, as this method only sets it.
TGitResult
TQxMainFrameSiteProps::RunGitOperation(const std::function<TGitResult(QStringList *log)> &operation)
{
    // The window keeps handling input while git runs: a second click must not start another.
    QScopedValueRollback busy(FGitBusy, true);
    // Lives until the method returns, so it is gone by the time the caller shows a failure
    // message.
    TNKWaitCursor wait;
    QStringList log;
    const TGitResult result = operation(&log);
    ShowGitOutput(log);
    // This clears the list and deletes its items: an item pointer a caller took before the
    // operation is invalid afterwards.
    btnListGitVersionsClick();
    return result;
}

// The active version is the first listed one whose text holds a "*". The answer comes from the
// list as last filled, not from git, so it is only as recent as the last btnListGitVersionsClick.
// Before the page is built the result is empty.
QString TQxMainFrameSiteProps::GetGitActiveVersion() const
{
    if (!lbxGitVersions)
        return QString();
    for (int i = 0; i < lbxGitVersions->count(); ++i) {
        const QString text = lbxGitVersions->item(i)->text();
        if (text.contains(u'*'))
            return NormalizeVersionName(text);
    }
    return QString();
}

QString TQxMainFrameSiteProps::ProposeVersionName() const
{
    const auto listed = [this](const QString &name) {
        for (int i = 0; i < lbxGitVersions->count(); ++i) {
            // Names that differ only in case count as the same, which is also how the rename check
            // compares them.
            if (NormalizeVersionName(lbxGitVersions->item(i)->text())
                    .compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QString name = GetGitActiveVersion();
    if (name.isEmpty())
        name = QString::fromLatin1(kFirstVersionName);
    // The name is incremented at least once, so the active version's own name is never the
    // proposal. If IncrementNameSuffix turned "v1" into "v2" and then "v3", an active "v1" beside
    // a listed "V2" would give "v3". The loop relies on each increment giving a new name.
    do
        name = IncrementNameSuffix(name);
    while (listed(name));
    return name;
}

// Fills the list anew from git and keeps the selection by row, not by name. Without a site or
// without versioning the list ends up empty. The panel is refreshed last, because its button
// states depend on the list's current item.
void TQxMainFrameSiteProps::btnListGitVersionsClick()
{
    const int remembered = lbxGitVersions->currentRow();
    {
        // Clearing and filling would raise currentRowChanged and refresh the panel while the list
        // is half built. The block ends before the single refresh below.
        const QSignalBlocker blocker(lbxGitVersions);
        lbxGitVersions->clear();
        const TQxSite *site = QxMainServices().FCurrentSite;
        if (site && site->IsGitEnabled()) {
            QStringList log;
            QStringList versions;
            GitListVersions(GitSiteFolder(), &log, &versions);
            ShowGitOutput(log);
            // The texts keep their "*", by which the active version is recognised here and when
            // drawing.
            lbxGitVersions->addItems(versions);
            // With an empty list the upper bound would be -1, below the lower one, which
            // std::clamp doesn't allow. Otherwise a remembered row 2 of three versions becomes row
            // 1 when two are left, and -1 for no row becomes 0.
            if (lbxGitVersions->count() > 0)
                lbxGitVersions->setCurrentRow(
                    std::clamp(remembered, 0, int(lbxGitVersions->count()) - 1));
        }
    }
    RefreshVersioningPanel();
}

// Sets the card, the two versioning buttons and the action buttons from the open site and the
// list's selection. It reads nothing from git, so after a change in the repository the list has to
// be reloaded first.
void TQxMainFrameSiteProps::RefreshVersioningPanel()
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    const bool on = site && site->IsGitEnabled();
    // The log card stays until "Back" is pressed.
    const bool showingLog = CardPanelGit->currentWidget() == crdGitLog;
    if (on) {
        if (!showingLog)
            CardPanelGit->setCurrentWidget(crdGitActions);
        btnGitInitVersioning->hide();
        btnGitRemoveVersioning->show();
        const QListWidgetItem *item = lbxGitVersions->currentItem();
        // An item can be current without being selected, and the actions need a selected one.
        const bool selected = item && item->isSelected();
        const bool active = selected && item->text().contains(u'*');
        btnGitAddVersion->setEnabled(true);
        // The active version may be renamed, but neither switched to nor deleted.
        btnGitRenameVersion->setEnabled(selected);
        btnGitChangeVersion->setEnabled(selected && !active);
        btnGitDeleteVersion->setEnabled(selected && !active);
    } else {
        if (!showingLog)
            CardPanelGit->setCurrentWidget(crdGitInfo);
        btnGitRemoveVersioning->hide();
        btnGitInitVersioning->show();
    }
    FMainForm.UpdateCaption();
}

// Each call makes only the one test that check names, and a text that matches none of them passes.
// The name is ignored for "siteModified", so callers leave it empty there. A refusal has already
// been shown to the user when this returns false.
bool TQxMainFrameSiteProps::CheckBeforeGitOperation(const QString &check, const QString &name)
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    // Passes when no site is open; the callers test for the site themselves.
    if (check == u"siteModified"_s && site && site->Modified()) {
        ::ShowMessageEx(mtWarning,
                        _("This operation is not allowed on a website in the modified state. "
                          "Please Save or Cancel your website changes and retry."),
                        0);
        return false;
    }
    if (check == u"branchName"_s && !IsValidVersionName(name)) {
        ::ShowMessageEx(mtWarning,
                        FormatText(_("<b>%s</b> is not a valid version name. Allowed characters "
                                     "are letters (a-z, A-Z), dash (-, _), and slash (/)"),
                                   name.toHtmlEscaped()),
                        0);
        return false;
    }
    // Expects the text as listed, because the "*" is what marks the active version. The message
    // then shows the normalized name.
    if (check == u"deleteBranch"_s && name.contains(u'*')) {
        ::ShowMessageEx(mtWarning,
                        FormatText(_("<b>%s</b> is the active version and can't be deleted. "
                                     "Switch to another version before deleting this one."),
                                   NormalizeVersionName(name).toHtmlEscaped()),
                        0);
        return false;
    }
    return true;
}

void TQxMainFrameSiteProps::btnGitInitVersioningClick()
{
    if (FGitBusy || !QxMainServices().FCurrentSite ||
        !CheckBeforeGitOperation(u"siteModified"_s, QString()))
        return;
    // The log card is opened before git runs. RefreshVersioningPanel leaves it in place, so the
    // output stays readable after success or failure until "Back" is pressed.
    CardPanelGit->setCurrentWidget(crdGitLog);
    const TGitResult result =
        RunGitOperation([&](QStringList *log) { return GitInitVersioning(GitSiteFolder(), log); });
    if (!result)
        ShowGitFailure(result.Error);
}

void TQxMainFrameSiteProps::btnGitRemoveVersioningClick()
{
    if (FGitBusy || !QxMainServices().FCurrentSite)
        return;
    const QString question =
        FormatText(_("Are you sure you want to disable versioning on this site? The active "
                     "version <b>%s</b> will be preserved, but all other versions will be lost."),
                   GetGitActiveVersion().toHtmlEscaped()) +
        _("Do you want to continue ?");
    // No, Cancel and closing with any result other than Yes leave the repository as it is.
    if (::ShowMessageEx(mtWarning, question, smeYesNoCancel) != mrYes)
        return;
    {
        TNKWaitCursor wait;
        GitRemoveVersioning(GitSiteFolder());
    }
    RefreshVersioningPanel();
}

// Asks for a name, then for a confirmation, and runs git only after both. The site's modified
// state is tested first, so the user isn't asked for a name in vain.
void TQxMainFrameSiteProps::btnGitAddVersionClick()
{
    if (FGitBusy || !QxMainServices().FCurrentSite ||
        !CheckBeforeGitOperation(u"siteModified"_s, QString()))
        return;
    QString name = ProposeVersionName();
    // The name goes in as the proposal and comes back as what the user entered; the function
    // passed along judges the text by the same rule as the check below.
    if (!qxInputQuery(_("Add version"),
                      _("<b>Enter the new version name</b><br>Allowed characters: letters, "
                        "numbers, dashes (-, _), and slashes (/)."),
                      name, [](const QString &text) { return IsValidVersionName(text); }))
        return;
    if (!CheckBeforeGitOperation(u"branchName"_s, name))
        return;
    const QString active = GetGitActiveVersion();
    if (::ShowMessageEx(mtConfirmation,
                        FormatText(_("Do you want to create a new version <b>%s</b> based on the "
                                     "currently active version <b>%s</b>?"),
                                   QStringList{name.toHtmlEscaped(), active.toHtmlEscaped()}),
                        smeYesNoCancel) != mrYes)
        return;
    const TGitResult result = RunGitOperation(
        [&](QStringList *log) { return GitCreateVersion(GitSiteFolder(), name, log); });
    if (!result)
        ShowGitFailure(result.Error);
}

void TQxMainFrameSiteProps::btnGitChangeVersionClick()
{
    QListWidgetItem *item = lbxGitVersions->currentItem();
    // Repeats what the button's enabled state expresses, because a double click in the list also
    // leads here.
    if (FGitBusy || !item || !item->isSelected() || !QxMainServices().FCurrentSite ||
        !CheckBeforeGitOperation(u"siteModified"_s, QString()))
        return;
    if (item->text().contains(u'*'))
        return;
    // Copied before the operation, since reloading the list deletes the item it comes from.
    const QString target = item->text();
    // A copy of its own, so the file name doesn't depend on the site object that OpenSite is about
    // to replace.
    const QString siteFile = QxMainServices().FCurrentSite->FSiteFileName;
    const TGitResult result = RunGitOperation(
        [&](QStringList *log) { return GitSwitchVersion(GitSiteFolder(), target, log); });
    if (!result) {
        // The working copy is still the version it was: the loaded site stays.
        ShowGitFailure(result.Error);
        return;
    }
    // The loaded site is the previous version's: it goes unsaved, and the site is read again as
    // the version now active holds it.
    FMainForm.OpenSite(siteFile, false, false, true);
}

void TQxMainFrameSiteProps::btnGitRenameVersionClick()
{
    const QListWidgetItem *item = lbxGitVersions->currentItem();
    if (FGitBusy || !item || !item->isSelected() || !QxMainServices().FCurrentSite)
        return;
    // Taken without the active mark, as the active version can be renamed too. The plain name is
    // what the dialog offers and what git is given.
    const QString oldName = NormalizeVersionName(item->text());
    QStringList names;
    for (int i = 0; i < lbxGitVersions->count(); ++i)
        names.append(NormalizeVersionName(lbxGitVersions->item(i)->text()));
    // A name that only changes case would clash with itself on a case-insensitive disk.
    const auto check = [names](const QString &text) {
        // The list includes the version's own name, so an unchanged name is refused, and so is
        // "Draft" for "draft".
        return IsValidVersionName(text) && !names.contains(text, Qt::CaseInsensitive);
    };
    QString newName = oldName;
    if (!qxInputQuery(_("Rename version"),
                      _("<b>Enter the new version name</b><br>Allowed characters: letters, "
                        "numbers, dashes (-, _), and slashes (/)."),
                      newName, check))
        return;
    // Tests the entered name once more, so an unchanged one never reaches git.
    if (newName.compare(oldName, Qt::CaseInsensitive) == 0 ||
        !CheckBeforeGitOperation(u"branchName"_s, newName))
        return;
    const TGitResult result = RunGitOperation(
        [&](QStringList *log) { return GitRenameVersion(GitSiteFolder(), oldName, newName, log); });
    if (!result)
        ShowGitFailure(result.Error);
}

void TQxMainFrameSiteProps::btnGitDeleteVersionClick()
{
    const QListWidgetItem *item = lbxGitVersions->currentItem();
    if (FGitBusy || !item || !item->isSelected() || !QxMainServices().FCurrentSite)
        return;
    // The text is kept as listed: the check below looks for the "*" in it. It is also a copy,
    // which stays valid when the list is reloaded.
    const QString listed = item->text();
    if (!CheckBeforeGitOperation(u"deleteBranch"_s, listed))
        return;
    // Holding Ctrl skips the question, though not the refusal to delete the active version above.
    // The keyboard is queried at this moment rather than taken from the last event.
    const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (!ctrl && ::ShowMessageEx(mtWarning,
                                 FormatText(_("Do you want to delete the version <b>%s</b>?"),
                                            listed.toHtmlEscaped()),
                                 smeYesNoCancel) != mrYes)
        return;
    const TGitResult result = RunGitOperation(
        [&](QStringList *log) { return GitDeleteVersion(GitSiteFolder(), listed, log); });
    if (!result)
        ShowGitFailure(result.Error);
}

void TQxMainFrameSiteProps::btnGitShowLogClick()
{
    CardPanelGit->setCurrentWidget(crdGitLog);
}

void TQxMainFrameSiteProps::btnGitQuitLogClick()
{
    // The log card has to be left first, because RefreshVersioningPanel keeps it while it is
    // current. The refresh then replaces the actions card with the empty one if the site has no
    // versioning, for example after enabling it failed.
    CardPanelGit->setCurrentWidget(crdGitActions);
    RefreshVersioningPanel();
}

void TQxMainFrameSiteProps::htmGitHelpClick()
{
    ShellOpenURL(GetWebLinkURL(99));
}

void TQxMainFrameSiteProps::lbxGitVersionsClick()
{
    RefreshVersioningPanel();
}

void TQxMainFrameSiteProps::lbxGitVersionsDrawItem(QPainter &painter,
                                                   const QStyleOptionViewItem &option,
                                                   int index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette &palette = lbxGitVersions->palette();
    // The background is filled before the row is tested, so a row the list doesn't have is still
    // painted, only without text.
    painter.fillRect(option.rect, selected ? palette.highlight() : palette.base());
    if (index < 0 || index >= lbxGitVersions->count())
        return;
    const QString text = lbxGitVersions->item(index)->text();
    // A copy, so the bold of the active version doesn't carry over to other rows.
    QFont font = option.font;
    font.setBold(text.contains(u'*'));
    // The view uses the same painter for its other rows, so the font and pen set here are undone
    // by the restore at the end.
    painter.save();
    painter.setFont(font);
    painter.setPen(selected ? palette.color(QPalette::HighlightedText)
                            : palette.color(QPalette::Text));
    // Centred in the tall row: a name at its top edge reads as cut off from its highlight.
    painter.drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     NormalizeVersionName(text));
    painter.restore();
}
