// The robots, .htaccess and error pages page of the options step.
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogLocaleSettings.h"
#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "steps/forms/fqxDialogHtmlHead.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Codes are kept as text, not numbers, because they are used as they stand: shown in the first
// column, joined into the saved list and appended to "Error " to look up the page text.
struct THttpError
{
    const char *Code;
    const char *Description;
};

// N_ only marks a description for translation, since a constexpr table is fixed at compile time;
// BuildRulesTab calls _() on each one when it fills the rows. Table order is the row order, and so
// also the order of the codes in the saved list.
constexpr THttpError kHttpErrors[] = {
    {"400", N_("Bad Request")},
    {"401", N_("Page Unauthorized")},
    {"402", N_("Payment Required")},
    {"403", N_("Page Forbidden")},
    {"404", N_("Page Not Found")},
    {"405", N_("Method Not Allowed")},
    {"406", N_("Request Not Acceptable")},
    {"407", N_("Proxy Authentication Required")},
    {"408", N_("Request Timeout")},
    {"409", N_("Conflict")},
    {"410", N_("Resquested resource no longer available")},
    {"411", N_("Length Required")},
    {"412", N_("Precondition Failed")},
    {"413", N_("Request Entity Too Large")},
    {"414", N_("Request-URI Too Long")},
    {"415", N_("Unsupported Media Type")},
    {"416", N_("Requested Range Not Satisfiable")},
    {"417", N_("Expectation Failed")},
    {"500", N_("Internal Server Error")},
    {"501", N_("Not Implemented")},
    {"502", N_("Bad Gateway")},
    {"503", N_("Service Unavailable")},
    {"504", N_("Gateway Timeout")},
    {"505", N_("HTTP Version Not Supported")},
};

// A list with no code at all: "none" handles nothing, where an empty list would mean every code.
const QString kNoErrorPage = u"none"_s;

// Adds the button to the end of the given layout, so the order of calls is the order on screen.
// The parent owns the button, and callers keep the pointer only to connect it.
QPushButton *RuleButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    layout->addWidget(button);
    return button;
}

} // namespace

// Builds one two-card stack, for robots.txt when the flag is true and for .htaccess otherwise. The
// page must already exist as a scroll area whose body has a QVBoxLayout, because neither cast is
// checked. UpdateRuleFileCards later picks the card to show.
void TQxMainFrameSettings::BuildRuleCards(bool robots)
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylRobotsHtaccess"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());
    const QString file = robots ? u"robots.txt"_s : u".htaccess"_s;
    auto *cards = new QStackedWidget(body);
    cards->setObjectName(robots ? u"CardPanelRobots"_s : u"CardPanelHtaccess"_s);
    auto *none = new QWidget(cards);
    none->setObjectName(robots ? u"cpnlNoRobots"_s : u"cpnlNoHtaccess"_s);
    auto *noneRow = new QHBoxLayout(none);
    // The caption is translated with its %s still in place and the file name is put in afterwards,
    // so both kinds of file share one translation.
    auto *add = RuleButton(none, noneRow, robots ? "btnRobotsAddFile" : "btnHtaccessAddFile",
                           _("Add your own %s file").replace(u"%s"_s, file));
    noneRow->addWidget(new QLabel(_("or"), none));
    auto *create =
        RuleButton(none, noneRow, robots ? "btnRobotsCreateNew" : "btnHtaccessCreateNew",
                   _("Create a %s by yourself").replace(u"%s"_s, file));
    noneRow->addStretch();
    auto *has = new QWidget(cards);
    has->setObjectName(robots ? u"cpnlHasRobots"_s : u"cpnlHasHtaccess"_s);
    auto *hasRow = new QHBoxLayout(has);
    auto *edit = RuleButton(has, hasRow, robots ? "btnRobotsEdit" : "btnHtaccessEdit",
                            _("Edit your %s file").replace(u"%s"_s, file));
    auto *remove = RuleButton(has, hasRow, robots ? "btnRobotsDelete" : "btnHtaccessDelete",
                              _("Delete your %s file").replace(u"%s"_s, file));
    hasRow->addStretch();
    // The order matters: UpdateRuleFileCards selects by index, 0 for the card without a file and 1
    // for the card with one.
    cards->addWidget(none);
    cards->addWidget(has);
    // A vertical policy of Maximum stops the stack at its size hint, so it does not stretch to
    // take spare height on the page.
    cards->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(cards);
    (robots ? CardPanelRobots : CardPanelHtaccess) = cards;
    // The handlers capture the flag by value because they run long after this method has returned.
    // One set of methods thus serves both files.
    connect(add, &QPushButton::clicked, this, [this, robots] { btnRobotsAddFileClick(robots); });
    connect(create, &QPushButton::clicked, this,
            [this, robots] { btnRobotsCreateNewClick(robots); });
    connect(edit, &QPushButton::clicked, this, [this, robots] { btnRobotsEditClick(robots); });
    connect(remove, &QPushButton::clicked, this,
            [this, robots] { btnRobotsDeleteClick(robots); });
}

// Appends the widgets to the page body from top to bottom. Signals are connected last, so filling
// the error rows here does not reach the handlers that save settings.
void TQxMainFrameSettings::BuildRulesTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylRobotsHtaccess"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());
    chkRobotsAuto = new QCheckBox(_("Automatically add the non-public pages and the internal "
                                    "scripts of your site to the robots.txt file (recommended)"),
                                  body);
    chkRobotsAuto->setObjectName(u"chkRobotsAuto"_s);
    layout->addWidget(chkRobotsAuto);
    BuildRuleCards(true);
    BuildRuleCards(false);

    chkUseErrorPages = new QCheckBox(_("Activate the custom error pages on your website"), body);
    chkUseErrorPages->setObjectName(u"chkUseErrorPages"_s);
    layout->addWidget(chkUseErrorPages);
    pnlErrorPages = new QFrame(body);
    pnlErrorPages->setObjectName(u"pnlErrorPages"_s);
    auto *panel = new QVBoxLayout(pnlErrorPages);
    lvwHttpErrors = new QTreeWidget(pnlErrorPages);
    lvwHttpErrors->setObjectName(u"lvwHttpErrors"_s);
    lvwHttpErrors->setRootIsDecorated(false);
    lvwHttpErrors->setHeaderLabels({_("Error code"), _("Error description"), _("Page content")});
    lvwHttpErrors->setMinimumHeight(240);
    for (const THttpError &error : kHttpErrors) {
        auto *row = new QTreeWidgetItem(lvwHttpErrors);
        row->setText(0, QLatin1StringView(error.Code));
        row->setText(1, _(error.Description));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so even unchecked rows need
        // this call.
        row->setCheckState(0, Qt::Unchecked);
    }
    lvwHttpErrors->resizeColumnToContents(0);
    lvwHttpErrors->resizeColumnToContents(1);
    panel->addWidget(lvwHttpErrors);
    auto *links = new QHBoxLayout;
    auto *all = RuleButton(pnlErrorPages, links, "lylHttpErrorsSelectAll", _("Select all"));
    auto *noneLink =
        RuleButton(pnlErrorPages, links, "lylHttpErrorsUnselectAll", _("Unselect all"));
    auto *modify = RuleButton(pnlErrorPages, links, "NKLabel19", _("Modify"));
    links->addStretch();
    panel->addLayout(links);
    layout->addWidget(pnlErrorPages);

    // Uses clicked, which setChecked does not emit, so loading a site into the box does not come
    // back here as a user edit.
    connect(chkRobotsAuto, &QCheckBox::clicked, this, [this] {
        EditSite([this](TQxSite &site) { site.SetRobotsAuto(chkRobotsAuto->isChecked()); });
    });
    // Unlike clicked, toggled also fires when LoadErrorPages changes the box through setChecked,
    // but only if the state really differs.
    connect(chkUseErrorPages, &QCheckBox::toggled, this, [this](bool on) {
        pnlErrorPages->setEnabled(on);
        EditSite([on](TQxSite &site) { site.SetUseErrorPages(on); });
    });
    connect(lvwHttpErrors, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *row, int column) {
                // Only column 0 holds the check box. Text changes in the other columns emit the
                // same signal and must not cause a save.
                if (column == 0)
                    lvwHttpErrorsItemChecked(row);
            });
    // The clicked row is ignored: the dialog is opened for the site, and afterwards every checked
    // row is refreshed.
    connect(lvwHttpErrors, &QTreeWidget::itemDoubleClicked, this,
            [this] { lvwHttpErrorsDblClick(); });
    connect(modify, &QPushButton::clicked, this, [this] { lvwHttpErrorsDblClick(); });
    // Signals stay on here, so each row that really changes goes through lvwHttpErrorsItemChecked,
    // which updates its text and saves the list. Rows already in the wanted state emit nothing:
    // with only 404 checked, "Select all" triggers 23 saves for the 24 rows.
    for (auto [button, state] : {std::pair{all, Qt::Checked}, std::pair{noneLink, Qt::Unchecked}})
        connect(button, &QPushButton::clicked, this, [this, state] {
            for (int i = 0; i < lvwHttpErrors->topLevelItemCount(); ++i)
                lvwHttpErrors->topLevelItem(i)->setCheckState(0, state);
        });
}

// Returns where the site keeps its own copy, or an empty string when no site is open. The
// .htaccess copy is stored as htaccess.txt, although captions and messages say .htaccess. No
// separator is added, so FDirData must end with one.
QString TQxMainFrameSettings::RuleFileName(bool robots) const
{
    TQxSite *site = QxMainServices().FCurrentSite;
    return site ? site->FDirData + (robots ? u"robots.txt"_s : u"htaccess.txt"_s) : QString();
}

// Chooses the cards from what is on disk rather than from a remembered state, so call it after
// anything that may create or remove a rule file.
void TQxMainFrameSettings::UpdateRuleFileCards()
{
    for (bool robots : {true, false}) {
        QStackedWidget *cards = robots ? CardPanelRobots : CardPanelHtaccess;
        // The stacks are tested so that a refresh before the page is built does nothing.
        if (!cards)
            continue;
        const QString file = RuleFileName(robots);
        cards->setCurrentIndex(!file.isEmpty() && QFileInfo::exists(file) ? 1 : 0);
    }
}

// Returns true only when the text was written, and callers mark the site modified on that result
// alone. A failed write is reported here, so callers need no message of their own; having no site
// open returns false silently.
bool TQxMainFrameSettings::WriteRuleFile(bool robots, const QString &text)
{
    // Every path writes the same way: UTF-8 without a mark, whole or not at all.
    const QString file = RuleFileName(robots);
    if (file.isEmpty())
        return false;
    if (!WriteUTF8TextFile(file, text, false)) {
        qxMessageDlg(_("The file \"%s\" could not be written.").replace(u"%s"_s, file), mtError,
                     TQxMsgDlgButtons::OK);
        return false;
    }
    return true;
}

// The dialog's text is returned even after a cancel, so callers must test accepted before using
// it.
QString TQxMainFrameSettings::EditRuleText(bool robots, const QString &text, bool &accepted)
{
    TqxDialogHtmlHead dialog(this, robots ? 1 : 2, text);
    accepted = ExecModal(dialog) == QDialog::Accepted;
    return dialog.FHeadLines;
}

// Starts the editor on an empty text; the file comes into being only if the dialog is accepted and
// the write succeeds.
void TQxMainFrameSettings::btnRobotsCreateNewClick(bool robots)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (FUpdating || !site)
        return;
    bool accepted = false;
    const QString text = EditRuleText(robots, QString(), accepted);
    if (accepted && WriteRuleFile(robots, text))
        site->SetModified(true);
    // Runs after a cancel or a failed write too, so the cards match the disk whatever happened.
    UpdateVerificationAndRuleFiles();
}

// The chosen file is read and its text written again through WriteRuleFile, not copied byte for
// byte. The site's copy therefore ends up as UTF-8 whatever encoding the source had, and later
// changes to the source do not affect it.
void TQxMainFrameSettings::btnRobotsAddFileClick(bool robots)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (FUpdating || !site)
        return;
    const QString file = robots ? u"robots.txt"_s : u".htaccess"_s;
    QFileDialog dialog(this, _("Browse for a robots.txt text file").replace(u"robots.txt"_s, file));
    dialog.setObjectName(u"dlgBrowseRuleFile"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A *.txt filter would hide a file named .htaccess, so that case gets the wider one.
    dialog.setNameFilter(robots ? _("Text files (*.txt)") : _("Files (*.*)"));
    if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty() &&
        QFileInfo::exists(dialog.selectedFiles().constFirst())) {
        QString text;
        try {
            // The mark decides, else UTF-8 when the bytes are valid UTF-8, else the code page.
            text = ReadTextFileEnc(dialog.selectedFiles().constFirst(), TEncoding::Auto);
        } catch (const std::exception &) {
            qxMessageDlg(_("The file \"%s\" could not be read.")
                             .replace(u"%s"_s, dialog.selectedFiles().constFirst()),
                         mtError, TQxMsgDlgButtons::OK);
            UpdateVerificationAndRuleFiles();
            return;
        }
        if (WriteRuleFile(robots, text)) {
            qxMessageDlg(_("Your robots.txt file has been added. You may now use the \"Edit\" "
                           "button to modify it or the \"Delete\" button to remove it.")
                             .replace(u"robots.txt"_s, file),
                         mtInformation, TQxMsgDlgButtons::OK);
            site->SetModified(true);
        }
    }
    UpdateVerificationAndRuleFiles();
}

void TQxMainFrameSettings::btnRobotsEditClick(bool robots)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    const QString file = RuleFileName(robots);
    // RuleFileName gives an empty string without a site, and an empty path does not exist, so
    // calling it before this test does no harm.
    if (FUpdating || !site || !QFileInfo::exists(file))
        return;
    QString text;
    try {
        text = ReadTextFileEnc(file, TEncoding::Auto);
    } catch (const std::exception &) {
        // Leaving here keeps the file as it is: the editor never opens on an empty text that could
        // then be saved over unread content.
        return;
    }
    bool accepted = false;
    const QString edited = EditRuleText(robots, text, accepted);
    if (accepted && WriteRuleFile(robots, edited))
        site->SetModified(true);
    UpdateVerificationAndRuleFiles();
}

void TQxMainFrameSettings::btnRobotsDeleteClick(bool robots)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (FUpdating || !site)
        return;
    const QString file = robots ? u"robots.txt"_s : u".htaccess"_s;
    // No and Cancel both leave the file alone; only Yes goes on.
    if (qxMessageDlg(_("Do you confirm the action to delete your robots.txt file ?")
                         .replace(u"robots.txt"_s, file),
                     mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    // A file another program removed meanwhile is no news: nothing was deleted.
    if (!QFile::remove(RuleFileName(robots)))
        return;
    // The cards are switched before the message opens, so the page behind it already shows that
    // the file is gone.
    UpdateVerificationAndRuleFiles();
    qxMessageDlg(_("Your robots.txt file has been deleted and will no longer be used for your "
                   "website.")
                     .replace(u"robots.txt"_s, file),
                 mtInformation, TQxMsgDlgButtons::OK);
    site->SetModified(true);
}

// Fills the controls from the site. The code list is read once and passed to IsHttpErrorHandled
// for each row.
void TQxMainFrameSettings::LoadErrorPages(TQxSite &site)
{
    chkRobotsAuto->setChecked(site.RobotsAuto());
    chkUseErrorPages->setChecked(site.UseErrorPages());
    // Set directly as well, because toggled does not fire when the box already had the loaded
    // value.
    pnlErrorPages->setEnabled(chkUseErrorPages->isChecked());
    const QString list = QxSettings::Get(site, TQxSite::kRowErrorPageCodes);
    // Without this, each setCheckState would emit itemChanged, whose handler saves a list built
    // from rows not all loaded yet.
    QSignalBlocker quiet(lvwHttpErrors);
    for (int i = 0; i < lvwHttpErrors->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lvwHttpErrors->topLevelItem(i);
        const bool handled = site.IsHttpErrorHandled(row->text(0), list);
        row->setText(2, handled ? site._LC(u"Error "_s + row->text(0)) : QString());
        row->setCheckState(0, handled ? Qt::Checked : Qt::Unchecked);
    }
}

// Rebuilds the saved list from all the rows instead of patching the old value, so the setting
// always matches the boxes.
void TQxMainFrameSettings::lvwHttpErrorsItemChecked(QTreeWidgetItem *row)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (FUpdating || !site)
        return;
    {
        // Setting the text emits itemChanged as well; blocking it keeps this handler from setting
        // off further signals.
        QSignalBlocker quiet(lvwHttpErrors);
        row->setText(2, row->checkState(0) == Qt::Checked ? site->_LC(u"Error "_s + row->text(0))
                                                          : QString());
    }
    QStringList codes;
    for (int i = 0; i < lvwHttpErrors->topLevelItemCount(); ++i)
        if (lvwHttpErrors->topLevelItem(i)->checkState(0) == Qt::Checked)
            codes << lvwHttpErrors->topLevelItem(i)->text(0) + u"=on"_s;
    // With 404 and 500 checked this saves "404=on;500=on"; with no row checked it saves "none".
    QxSettings::Set(*site, TQxSite::kRowErrorPageCodes,
                    codes.isEmpty() ? kNoErrorPage : codes.join(u';'));
    site->SetModified(true);
}

void TQxMainFrameSettings::lvwHttpErrorsDblClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    // The dialog opens on the language of the site, not that of the program.
    TQxDialogLocaleSettings dialog(this, static_cast<quint32>(site->SiteLCID()), 4);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    QSignalBlocker quiet(lvwHttpErrors);
    for (int i = 0; i < lvwHttpErrors->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lvwHttpErrors->topLevelItem(i);
        // Only checked rows show a page text, so unchecked ones stay blank. The texts are looked
        // up again because the dialog may have changed them.
        if (row->checkState(0) == Qt::Checked)
            row->setText(2, site->_LC(u"Error "_s + row->text(0)));
    }
}
