/*
 * Lets the user edit the predefined site messages of one language in a dialog with a table for
 * each of six pages, translate them through an online service, and write them to the site's
 * message file. The constructor builds the rows from the site message table and fills them. From
 * then on, a message is identified by its position, counted through the six tables in order, and
 * that position also indexes the message ids, the stored texts and the source texts. Edits,
 * reloaded defaults and translations change just the tables; the OK button writes the file and
 * tells the site. Rows that differ from the texts read at the start are marked red. Page, column
 * widths and window placement are kept in the program settings.
 */
#include "app/fqxDialogLocaleSettings.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKMAPI.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogSME.h"
#include "app/fqxDialogTranslateMode.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxSiteMessages.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>

// The settings section shared by the window placement, the active page and the column widths; the
// constructor reads it and the destructor writes it.
static const QString kSection = QStringLiteral("DlgLocalize");
// The description column's width until the user sets one (logical pixels).
static constexpr int kDescriptionWidth = 260;

namespace {
// One page of the dialog: its tab, its editor and the settings key of its column width.
struct RPageInfo
{
    // Becomes the object name of the page widget, not its visible caption, which comes from the
    // message table.
    const char *TabName;
    const char *EditorName;
    // Each page remembers its own width. Renaming a key makes the width a user has saved fall back
    // to the default.
    const char *ColWidthKey;
};

// In table order, as the site message table lists its pages.
constexpr RPageInfo kPages[] = {
    {"tabStdMsg", "vleGeneral", "GeneralColWidth"},
    {"tabShopMsg", "vleShop", "ShopColWidth"},
    {"tabSE", "vleSE", "SEColWidth"},
    {"tabIServMsg", "vleIServ", "IServColWidth"},
    {"tabErrors", "vleErrors", "ErrorsColWidth"},
    {"tabCustomerAccounts", "vleCustomerAccounts", "CustomerAccountsColWidth"},
};
// Index into kPages and of the tab, so it must follow tabShopMsg if the order changes. The
// constructor shows this page only for a site that uses the cart.
constexpr int kShopPage = 1;
// A run over many texts ends after this many failures in a row: the service is down, and each
// further text would only wait out its time-out.
constexpr int kFailuresInARowToStop = 3;
// The failed texts that the report of a run names; the others are counted.
constexpr qsizetype kFailuresListed = 5;

// The tokens the services must keep unchanged in the messages (the order numbers of the cart
// mails, the counters of the form checks ...).
const QStringList &Placeholders()
{
    // Built once, at the first call, and handed to the service with each request.
    static const QStringList tokens = {QStringLiteral("{OrderID}"),
                                       QStringLiteral("{OrganizationName}"),
                                       QStringLiteral("{OrganizationAddress}"),
                                       QStringLiteral("{OrganizationContact}"),
                                       QStringLiteral("{OrderTotal}"),
                                       QStringLiteral("{SiteUrl}"),
                                       QStringLiteral("{OrderDate}"),
                                       QStringLiteral("{ClientEmail}"),
                                       QStringLiteral("{ClientPhone}"),
                                       QStringLiteral("{ClientName}"),
                                       QStringLiteral("{OrderDate}"),
                                       QStringLiteral("{N}"),
                                       QStringLiteral("{S}"),
                                       QStringLiteral("{SUP}"),
                                       QStringLiteral("{PROD}"),
                                       QStringLiteral("{C}"),
                                       QStringLiteral("{MAX}"),
                                       QStringLiteral("{MIN}"),
                                       QStringLiteral("{EMAIL}"),
                                       QStringLiteral("{IP}"),
                                       QStringLiteral("{ERROR}"),
                                       QStringLiteral("{TAX_LBL}"),
                                       QStringLiteral("{TAX_VAL}")};
    return tokens;
}

// The text column's editor reports every key stroke, so that the mark of a changed text follows
// the typing instead of waiting for the cell to be left.
class TMessageTextDelegate : public QStyledItemDelegate
{
public:
    // The table becomes the parent and so the owner of the delegate; setItemDelegateForColumn does
    // not take ownership itself. The handler gets the row and the text as typed so far.
    TMessageTextDelegate(QTableWidget *editor, std::function<void(int, const QString &)> typed)
        : QStyledItemDelegate(editor)
        , FTyped(std::move(typed))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The base class picks the editor widget. For plain text cells that is a line edit;
        // another kind of widget is returned as it is, without the live reporting.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // The row number is taken now, while the index is valid, since a QModelIndex must not
            // be kept. It stays right because rows are not added or moved once the constructor has
            // run.
            const int row = index.row();
            // textEdited fires on the user's input but not when the delegate puts the cell's text
            // into the new editor. With the line edit as context object, the connection ends when
            // the editor is destroyed.
            QObject::connect(line, &QLineEdit::textEdited, line,
                             [typed = FTyped, row](const QString &text) { typed(row, text); });
        }
        return editor;
    }

private:
    std::function<void(int, const QString &)> FTyped;
};
} // namespace

// Builds the empty two-column table of one page, description left and text right, and lays it out
// to fill the page. The constructor adds the rows later.
static QTableWidget *NewEditor(QWidget *page, const char *name)
{
    auto *editor = new QTableWidget(0, 2, page);
    editor->setObjectName(QLatin1String(name));
    editor->setHorizontalHeaderLabels({_("Message description"), _("Message translation")});
    editor->verticalHeader()->hide();
    // One line of text a row, as a list of settings shows it.
    editor->verticalHeader()->setDefaultSectionSize(editor->fontMetrics().height() + 8);
    // Also the fallback the constructor reads back through defaultSectionSize() when the settings
    // hold no width for the page.
    editor->horizontalHeader()->setDefaultSectionSize(kDescriptionWidth);
    // The text column takes whatever the description column leaves, which is why one width a page
    // is enough to store.
    editor->horizontalHeader()->setStretchLastSection(true);
    editor->setSelectionMode(QAbstractItemView::SingleSelection);
    editor->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    editor->setWordWrap(false);
    editor->setTextElideMode(Qt::ElideRight);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    return editor;
}

// Works in a fixed order: controls, settings, rows, texts, language name, page to show. The rows
// must exist before LoadMessages, because FillTexts writes into existing cells, and FLoaded turns
// true last, so that the filling is not taken for editing.
TQxDialogLocaleSettings::TQxDialogLocaleSettings(QWidget *AOwner, quint32 LocaleLCID, int ATabIndex)
    : TQxCustomDialog(AOwner)
{
    const TNKWaitCursor waitCursor;
    // May be null when no site is open. The dialog still opens then, but OK closes it as a cancel
    // and Translate answers with an error.
    FSite = QxMainServices().FCurrentSite;
    setObjectName(QStringLiteral("QxDialogLocaleSettings"));
    setWindowTitle(N_("Locale Messages"));
    setSizeGripEnabled(true);

    lblTitle = new QLabel(N_("'%s' messages translation"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblComment = new QLabel(
        N_("Check or modify the predefined texts used by Zanvo when generating your site"), this);
    lblComment->setObjectName(QStringLiteral("lblComment"));
    lblComment->setWordWrap(true);

    tabSections = new QTabWidget(this);
    tabSections->setObjectName(QStringLiteral("tabSections"));
    int pageCount = 0;
    const RSiteMessagePage *pages = SiteMessagePages(&pageCount);
    // Addresses of the member pointers, so that one loop can create the controls and assign the
    // members. Both arrays must keep the order of kPages, because the same index picks the names,
    // the settings key and the message page.
    QWidget **tabs[] = {&tabStdMsg,   &tabShopMsg, &tabSE,
                        &tabIServMsg, &tabErrors,  &tabCustomerAccounts};
    QTableWidget **editors[] = {&vleGeneral, &vleShop,   &vleSE,
                                &vleIServ,   &vleErrors, &vleCustomerAccounts};
    // Six is the number of entries in kPages, tabs and editors. If the message table lists fewer
    // pages, the surplus tabs get an empty caption and no rows, but the widgets exist, so code
    // that walks all six editors needs no null check.
    for (int i = 0; i < 6; ++i) {
        QWidget *tab = new QWidget(tabSections);
        tab->setObjectName(QLatin1String(kPages[i].TabName));
        *tabs[i] = tab;
        *editors[i] = NewEditor(tab, kPages[i].EditorName);
        // The captions come translated from the message table.
        tabSections->addTab(tab, i < pageCount ? SiteMessagePageCaption(TSiteMessagePage(i))
                                               : QString());
    }
    // These captions are already translated, so the tab bar is kept out of the translation of the
    // form.
    ExcludeFromTranslation(tabSections->tabBar());

    lylResetDefaults = new TNKLabel(
        N_("Click here to reload Zanvo default messages for language ''%s''..."), this);
    lylResetDefaults->setObjectName(QStringLiteral("lylResetDefaults"));
    lylResetDefaults->SetHyperLink(true);
    lylSendUsYourTranslation =
        new TNKLabel(N_("Zanvo has no default translations for '%s'. Click here to send us your "
                        "translations and allow us to include them in the next release !"),
                     this);
    lylSendUsYourTranslation->setObjectName(QStringLiteral("lylSendUsYourTranslation"));
    lylSendUsYourTranslation->SetHyperLink(true);
    lylSendUsYourTranslation->setWordWrap(true);
    lylSendUsYourTranslation->hide();

    btnAutoTranslate = new QPushButton(N_("Automatic translation..."), this);
    btnAutoTranslate->setObjectName(QStringLiteral("btnAutoTranslate"));
    if (const TDataModule1 *module = DataModule1())
        btnAutoTranslate->setIcon(module->Icon(QStringLiteral("translate")));
    btnOK = new QPushButton(N_("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(N_("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *links = new QVBoxLayout;
    links->addWidget(lylResetDefaults);
    links->addWidget(lylSendUsYourTranslation);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAutoTranslate);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblComment);
    layout->addWidget(tabSections, 1);
    layout->addLayout(links);
    layout->addLayout(buttons);
    resize(760, 540);

    connect(btnOK, &QPushButton::clicked, this, &TQxDialogLocaleSettings::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnAutoTranslate, &QPushButton::clicked, this,
            &TQxDialogLocaleSettings::btnAutoTranslateClick);
    connect(lylResetDefaults, &TNKLabel::Clicked, this,
            &TQxDialogLocaleSettings::lylResetDefaultsClick);
    connect(lylSendUsYourTranslation, &TNKLabel::Clicked, this,
            &TQxDialogLocaleSettings::lylSendUsYourTranslationClick);

    AfterConstruction();

    // Both values stay empty for the other services. FailureMessage later reads an empty FReferer
    // as a site without an address, but just in its branch for this service.
    if (TranslationService() == QLatin1String("google") && FSite) {
        FReferer = FSite->GetAbsoluteURL();
        FUserIP = FSite->GetUserIP();
    }

    TCustomIniFile &settings = ProgramServices().Settings();
    LoadFormPlacement(this, &settings, kSection);
    // The bound keeps a stored page number within the six tabs: a stored 9 becomes 5 and -1
    // becomes 0. A valid ATabIndex overrides the result at the end of the constructor.
    tabSections->setCurrentIndex(
        qBound(0, settings.ReadInteger(kSection, QStringLiteral("ActivePage"), 0), 5));
    for (int i = 0; i < 6; ++i) {
        QTableWidget *editor = *editors[i];
        editor->setColumnWidth(
            0, settings.ReadInteger(kSection, QLatin1String(kPages[i].ColWidthKey),
                                    editor->horizontalHeader()->defaultSectionSize()));
    }

    FLocaleLCID = LocaleLCID;
    // While this is false, the itemChanged handler below ignores the changes made by filling the
    // tables.
    FLoaded = false;
    tabSections->setTabVisible(kShopPage, FSite && FSite->IsCartUsed());

    // The message ids, in table order. They tell the readers and the writer of message files which
    // text belongs at which position, so their order must match the rows built below.
    FDefaultStrings = SiteMessageIds();
    for (int i = 0; i < pageCount && i < 6; ++i) {
        QTableWidget *editor = *editors[i];
        editor->setRowCount(pages[i].Count);
        for (int row = 0; row < pages[i].Count; ++row) {
            // Position in the whole message table: a page with First 40 gives its third row 42.
            // The pages have to follow one another without gaps, since ForEachRow numbers the rows
            // by plain counting.
            const int position = pages[i].First + row;
            auto *description = new QTableWidgetItem(SiteMessageDescription(position));
            description->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The position travels with the description cell; MarkRow and btnAutoTranslateClick
            // read it there to find the stored text and the source text of a row.
            description->setData(Qt::UserRole, position);
            description->setToolTip(description->text());
            editor->setItem(row, 0, description);
            // Every row gets a text cell at once, even an empty one, because the reading and
            // filling methods use item(row, 1) without a null check.
            editor->setItem(row, 1, new QTableWidgetItem);
        }
        // During typing the cell still holds its old text, so the mark is computed from the text
        // the delegate passes on. Once the edit is committed, the itemChanged handler below marks
        // the row from the cell.
        editor->setItemDelegateForColumn(
            1, new TMessageTextDelegate(editor, [this, editor](int row, const QString &text) {
                MarkRow(editor, row, text);
            }));
        // The column test matters: marking a row changes its description cell, which raises
        // itemChanged again for column 0. Without the test that second signal would lead back into
        // the marking.
        connect(editor, &QTableWidget::itemChanged, this, [this, editor](QTableWidgetItem *item) {
            if (FLoaded && item->column() == 1)
                vleDrawCell(editor, item->row());
        });
        // Gives each filled page a current row from the start, which the automatic translation
        // button needs in order to act.
        if (editor->rowCount() > 0)
            editor->setCurrentCell(0, 1);
    }

    // Exactly one of the two links is shown: reloading when a default file exists for this
    // language, sending a translation when none does.
    const bool hasDefaults = QFileInfo::exists(GetLCSiteMessagesDefaultFile(FLocaleLCID, false));
    lylResetDefaults->setVisible(hasDefaults);
    lylSendUsYourTranslation->setVisible(!hasDefaults);

    LoadMessages(FLocaleLCID);

    // The captions hold a %s up to this point. When the language has no name, they keep it and
    // FSLanguage stays empty.
    const QString language = LCIDToLanguageName(FLocaleLCID);
    if (!language.isEmpty()) {
        // Brings the name to one leading capital whatever its source spelling: "FRENCH" and
        // "french" both become "French".
        FSLanguage = language.left(1).toUpper() + language.mid(1).toLower();
        lblTitle->setText(FormatText(lblTitle->text(), FSLanguage));
        lylResetDefaults->setText(FormatText(lylResetDefaults->text(), FSLanguage));
        // The dialog is not on screen yet, so isVisible() would be false for both links.
        // isVisibleTo tells whether the link will show once the dialog does.
        if (lylSendUsYourTranslation->isVisibleTo(this))
            lylSendUsYourTranslation->setText(
                FormatText(lylSendUsYourTranslation->text(), FSLanguage));
    }

    // A negative or too large index keeps the page chosen from the settings.
    if (ATabIndex >= 0 && ATabIndex < tabSections->count())
        tabSections->setCurrentIndex(ATabIndex);
    FLoaded = true;
}

// Stores the layout however the dialog was left, by OK or by Cancel; the texts are not touched
// here.
TQxDialogLocaleSettings::~TQxDialogLocaleSettings()
{
    TCustomIniFile &settings = ProgramServices().Settings();
    SaveFormPlacement(this, &settings, kSection);
    settings.WriteInteger(kSection, QStringLiteral("ActivePage"), tabSections->currentIndex());
    const auto editors = Editors();
    for (size_t i = 0; i < editors.size(); ++i)
        settings.WriteInteger(kSection, QLatin1String(kPages[i].ColWidthKey),
                              editors[i]->columnWidth(0));
}

// The order is a contract: the destructor pairs each entry with kPages by index, and ForEachRow
// derives the message positions from it.
std::array<QTableWidget *, 6> TQxDialogLocaleSettings::Editors() const
{
    return {vleGeneral, vleShop, vleSE, vleIServ, vleErrors, vleCustomerAccounts};
}

// Calls the visitor for every row of the editors in table order with the row's table position.
template <class TVisitor>
static void ForEachRow(const std::array<QTableWidget *, 6> &editors, TVisitor visitor)
{
    // Runs on from one table to the next. With 10 rows in the first table, row 0 of the second is
    // position 10. Rows of a hidden page count too, so positions do not depend on which tabs are
    // shown.
    int position = 0;
    for (QTableWidget *editor : editors)
        for (int row = 0; row < editor->rowCount(); ++row)
            visitor(editor, row, position++);
}

// Walks all rows to find the position and reads the text from its cell, so edits not yet saved are
// included. A position outside the tables gives an empty string.
QString TQxDialogLocaleSettings::MessageText(int position) const
{
    QString text;
    ForEachRow(Editors(), [&](QTableWidget *editor, int row, int at) {
        if (at == position)
            text = editor->item(row, 1)->text();
    });
    return text;
}

// Puts one text into each row by position; a list that is too short leaves the remaining rows
// empty. FStoredTexts is left alone, so the marks show what differs from the stored texts after a
// reload of the defaults.
void TQxDialogLocaleSettings::FillTexts(const QStringList &texts)
{
    ForEachRow(Editors(), [&](QTableWidget *editor, int row, int position) {
        editor->item(row, 0)->setData(Qt::UserRole, position);
        editor->item(row, 1)->setText(texts.value(position));
        // Needed besides the itemChanged handler, which is silent while the constructor fills the
        // tables and does not fire when a cell is given the text it already has.
        vleDrawCell(editor, row);
    });
}

// Reads the messages of a language for the open site and shows them. Without a site the data
// directory is empty and the requested language also stands in for the site's language.
void TQxDialogLocaleSettings::LoadMessages(quint32 LCID)
{
    const QString dataDir = FSite ? FSite->FDirData : QString();
    const auto siteLCID = static_cast<quint32>(FSite ? FSite->SiteLCID() : LCID);
    const QStringList texts = GetLCSiteMessages(dataDir, LCID, siteLCID, FDefaultStrings);
    // The texts of the dialog's own language become the baseline for the red marks. It has to be
    // set before FillTexts, which compares each row with it.
    if (LCID == FLocaleLCID)
        FStoredTexts = texts;
    FillTexts(texts);
}

void TQxDialogLocaleSettings::LoadMessagesFromFile(const QString &fileName)
{
    FillTexts(ReadLCMessages(fileName, FDefaultStrings));
}

// Writes what the cells hold now, one text for each id in FDefaultStrings; the walk in table order
// is what pairs them. Returns false when the file could not be written. The site is not informed
// here, so the same method also serves the temporary copy made for a mail.
bool TQxDialogLocaleSettings::SaveMessagesToFile(const QString &fileName)
{
    QStringList texts;
    texts.reserve(FDefaultStrings.size());
    ForEachRow(Editors(), [&](QTableWidget *editor, int row, int) {
        texts.append(editor->item(row, 1)->text());
    });
    return WriteLCSiteMessagesFile(fileName, FDefaultStrings, texts);
}

// Takes the text as an argument instead of reading the cell, so that it works for text still being
// typed. With "Send" stored, typing "Sen" turns the description red, and completing it to "Send"
// again clears the colour.
void TQxDialogLocaleSettings::MarkRow(QTableWidget *editor, int row, const QString &text)
{
    QTableWidgetItem *description = editor->item(row, 0);
    if (!description)
        return;
    const int position = description->data(Qt::UserRole).toInt();
    // The window-text colour of the scheme in force is the view's own: no colour of ours.
    description->setData(Qt::ForegroundRole, text != FStoredTexts.value(position)
                                                 ? QVariant(QColor(Qt::red))
                                                 : QVariant());
}

// Marks a row from the text its cell holds, for changes that do not come from typing.
void TQxDialogLocaleSettings::vleDrawCell(QTableWidget *editor, int row)
{
    if (const QTableWidgetItem *text = editor->item(row, 1))
        MarkRow(editor, row, text->text());
}

void TQxDialogLocaleSettings::btnOKClick()
{
    // An empty name means there is no file to write to; like a missing site, that closes the
    // dialog as cancelled.
    const QString fileName =
        GetLCSiteMessagesSiteFile(FSite ? FSite->FDirData : QString(), FLocaleLCID);
    if (!FSite || fileName.isEmpty()) {
        done(mrCancel);
        return;
    }
    // Without its snapshot the change could not be undone by leaving without saving.
    if (!FSite->GCSnapshotFile(fileName) || !SaveMessagesToFile(fileName)) {
        // Closing would lose every text typed: the user may free space or fix the rights and
        // try again.
        qxMessageDlg(FormatText(_("The file \"%s\" could not be written."),
                                QDir::toNativeSeparators(fileName)),
                     mtError, TQxMsgDlgButtons::OK);
        return;
    }
    // Reached after a successful write, so a failed one leaves the site's modified state as it
    // was. The site then loads its message files again, which must come after the write to pick up
    // the new texts.
    FSite->SetModified(true);
    FSite->FML_LoadLCFiles();
    FSite->CartFilesDirty();
    done(mrOK);
}

// Replaces the texts of all pages in the tables after a confirmation. Nothing is written until OK,
// so Cancel still brings back the stored messages. Any answer but Yes changes nothing.
void TQxDialogLocaleSettings::lylResetDefaultsClick()
{
    const QString fileName = GetLCSiteMessagesDefaultFile(FLocaleLCID, false);
    if (QFileInfo::exists(fileName)) {
        if (qxMessageDlg(
                FormatText(_("Reload Zanvo default messages for language \"%s\" ?"), FSLanguage),
                mtWarning, TQxMsgDlgButtons::YesNoCancel) == mrYes)
            LoadMessagesFromFile(fileName);
    } else {
        qxMessageDlg(FormatText(_("Zanvo cannot locate the default translation file for language "
                                  "\"%s\".\r\n\r\nPlease translate the messages yourself or "
                                  "visit our web site to see if an update is available for this "
                                  "language."),
                                FSLanguage),
                     mtInformation, TQxMsgDlgButtons::OK);
    }
}

// Mails the texts as they stand in the tables, unsaved edits included, as an attachment made in
// the temporary folder. The site's own file is not touched.
void TQxDialogLocaleSettings::lylSendUsYourTranslationClick()
{
    // Read before anything else: the user holds Ctrl while clicking, not while the mail is made.
    const bool editFirst = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    // The "/" merely serves as a directory to build a path from; fileName() drops it again, so the
    // attachment bears the name the site's file would have.
    const QString fileName =
        GetTempDirectory() +
        QFileInfo(GetLCSiteMessagesSiteFile(QStringLiteral("/"), FLocaleLCID)).fileName();
    SaveMessagesToFile(fileName);
    if (!QFileInfo::exists(fileName))
        return;
    TNKMAPIMail mail;
    mail.SetSubject(FSLanguage.toUpper());
    mail.SetBody(fileName + QStringLiteral(" - Zanvo ") +
                 ReadFileVersionInfo(QCoreApplication::applicationFilePath()).FileVersion);
    mail.SetAttachments({fileName});
    mail.SetRecipients({GetWebLinkURL(5)});
    mail.SetEditDialog(editFirst);
    // The mail program reads the attachment after the hand-off, at a time of its own: the file
    // stays in the temporary folder unless the hand-off failed.
    if (!mail.Send())
        DeleteFileSafe(fileName);
}

// The messages in the site's own language, the source of each translation. They are read on first
// use and then kept, so a run over many rows reads them once. Without a site the list is empty,
// and value() on it gives empty texts.
const QStringList &TQxDialogLocaleSettings::SourceTexts()
{
    if (FSourceTexts.isEmpty() && FSite) {
        const auto siteLCID = static_cast<quint32>(FSite->SiteLCID());
        FSourceTexts = GetLCSiteMessages(FSite->FDirData, siteLCID, siteLCID, FDefaultStrings);
    }
    return FSourceTexts;
}

// Sends one text from the site's language to the dialog's language and waits for the answer while
// messages are still handled. Callers therefore disable the dialog first. The tables are not
// changed here: the callers decide what to do with the result.
TTranslateResult TQxDialogLocaleSettings::Translate(const QString &service, const QString &source)
{
    if (!FSite) {
        TTranslateResult none;
        none.Status = TTranslateResult::tsFailed;
        none.Error = _("No site is open.");
        return none;
    }
    const QString from = FSite->SiteISO639Code();
    // English is the target when the language has no code of its own.
    const QString to = LCIDToLanguageCode(FLocaleLCID, QStringLiteral("en"));
    // The settings are read here: the request runs on a thread of its own, so that the window
    // keeps answering (and Stop is heard) while the service takes its time.
    const TTranslateSettings settings = ReadTranslateSettings();
    TTranslateResult result;
    // The request thread works on these local copies rather than on the dialog's members. The
    // locals it captures by reference, the result among them, have to outlive the request, so
    // RunWithMessages must not return before it ends.
    const QString referer = FReferer;
    const QString userIP = FUserIP;
    RunWithMessages([&] {
        result = TranslateWithService(settings, service, source, from, to, Placeholders(), referer,
                                      userIP, false);
    });
    if (!result)
        return result;
    // A message is one line of its catalogue.
    result.Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // An answer of nothing but white space counts as empty. For a source with content it is turned
    // into a failure; for a blank source it stays a success with an empty text, which both callers
    // skip without changing the row.
    if (result.Text.simplified().isEmpty()) {
        result.Text.clear();
        // Nothing for a text is no translation of it.
        if (!source.simplified().isEmpty()) {
            result.Status = TTranslateResult::tsFailed;
            result.Error = _("The service gave an empty translation.");
        }
    }
    return result;
}

// Words an error for the user by service. A service not named here gets its bare error text.
QString TQxDialogLocaleSettings::FailureMessage(const QString &service,
                                                const TTranslateResult &result) const
{
    if (service == QLatin1String("google")) {
        // Without the site's address the service cannot identify the site: publishing is the cure.
        if (result.Status == TTranslateResult::tsRefused && FReferer.isEmpty())
            return _("In order to be used the Google Translation service now requires your "
                     "website to be published and identified. Please go to the Zanvo \"Publish\" "
                     "step to publish your website now before coming back and use the "
                     "automatic translation function.");
        return FormatText(_("The Google Translator has returned this error : %s"), result.Error);
    }
    if (service == QLatin1String("bing"))
        return FormatText(_("The Microsoft Bing Translator has returned this error : %s"),
                          result.Error);
    if (service == QLatin1String("mymemory"))
        return FormatText(_("The MyMemory Translator has returned this error : %s"), result.Error);
    return result.Error;
}

// Translates row after row through all six tables, including those of a hidden page. With
// bAllTexts false it leaves finished translations alone. The run ends early when the user stops
// it, when the service refuses, or after repeated failures; rows already translated keep their new
// text, and failures are reported at the end.
void TQxDialogLocaleSettings::TranslateRows(const QString &service, bool bAllTexts)
{
    const auto editors = Editors();
    const int count = int(FDefaultStrings.size());
    const QStringList &sources = SourceTexts();
    // The texts the service failed, by description, with the reason.
    QStringList failures;
    // Why the run ended early, when the service made it.
    QString stopReason;
    {
        // The dialog handles messages during the run, so it is disabled to keep the user from
        // editing a row or starting a second run.
        setEnabled(false);
        // Handling messages may destroy the progress window while the loop runs. The QPointer
        // turns null then, which the loop takes as a request to stop.
        const QPointer<TQxDialogBuildProgress> progress = new TQxDialogBuildProgress(this);
        progress->setWindowTitle(_("Automatic Translation"));
        progress->ShowImgTranslation();
        progress->btnCancel->setText(_("Stop"));
        progress->lblDescription->setText(
            _("Please wait while Zanvo is translating your texts. This may take several minutes "
              "depending on the content of your website."));
        progress->SetRange(0, count);
        progress->SetPosition(0);
        progress->show();
        // The window belongs to a dialog that has just been disabled, so it is enabled by itself
        // to keep its Stop button usable.
        progress->setEnabled(true);
        const TNKWaitCursor waitCursor;
        // Runs on each way out of this block, and so before the report below appears: the dialog
        // answers again and the progress window is gone. Deleting is harmless if the window has
        // already been destroyed, since the pointer is null.
        const auto finish = qScopeGuard([this, &progress] {
            setEnabled(true);
            delete progress.data();
        });

        int position = 0;
        int failuresInARow = 0;
        bool stop = false;
        for (QTableWidget *editor : editors) {
            // The position advances with every row, skipped ones included, and is not reset
            // between tables. That keeps it in step with the source texts.
            for (int row = 0; row < editor->rowCount() && !stop; ++row, ++position) {
                if (!progress) {
                    stop = true;
                    break;
                }
                // Each call fills one placeholder: the inner one the number of the text, the outer
                // one the total. Position 0 of 120 reads "Translating text 1 of 120".
                progress->SetText(FormatText(
                    FormatText(_("Translating text %d of %d"), QString::number(position + 1)),
                    QString::number(count)));
                progress->Step();
                // Lets a click on Stop arrive; the window and its flag have to be tested again
                // after this call, before the next request goes out.
                QCoreApplication::processEvents();
                if (!progress || progress->FHasCancelled) {
                    stop = true;
                    break;
                }
                const QString source = sources.value(position);
                QTableWidgetItem *item = editor->item(row, 1);
                // A text equal to its source counts as not yet translated. With the source "Send",
                // rows holding "" or "Send" are sent and a row holding "Envoyer" is skipped. A
                // skipped row leaves the count of failures in a row as it is.
                if (!bAllTexts && !item->text().isEmpty() && item->text() != source)
                    continue;
                const TTranslateResult result = Translate(service, source);
                if (result) {
                    // One success starts the count again: two failures, a success and another
                    // failure leave it at 1, and the run goes on.
                    failuresInARow = 0;
                    if (!result.Text.isEmpty())
                        item->setText(result.Text);
                    continue;
                }
                // The row keeps its text. A refusal meets every further text the same way.
                failures.append(editor->item(row, 0)->text() + QStringLiteral(": ") + result.Error);
                // A refusal ends the run at once; other failures end it at the third in a row. The
                // reason shown is that of the last failure.
                if (result.Status == TTranslateResult::tsRefused ||
                    ++failuresInARow >= kFailuresInARowToStop) {
                    stopReason = FailureMessage(service, result);
                    stop = true;
                }
            }
            if (stop)
                break;
        }
    }
    // A run without failures ends silently, also when the user stopped it.
    if (failures.isEmpty())
        return;

    QStringList report;
    // Empty when the run reached its end or the user stopped it; the report then lists just the
    // failed texts.
    if (!stopReason.isEmpty())
        report << stopReason << _("The automatic translation was stopped.");
    QString list =
        failures.size() == 1
            ? _("1 text could not be translated and keeps its previous text:")
            : FormatText(_("%s texts could not be translated and keep their previous text:"),
                         QString::number(failures.size()));
    // With 8 failures, five are named and the line after them reads "... and 3 more."
    for (qsizetype i = 0; i < failures.size() && i < kFailuresListed; ++i)
        list += QStringLiteral("\r\n- ") + failures.at(i);
    if (failures.size() > kFailuresListed)
        list +=
            QStringLiteral("\r\n") +
            FormatText(_("... and %s more."), QString::number(failures.size() - kFailuresListed));
    report << list;
    qxMessageDlg(report.join(QStringLiteral("\r\n\r\n")),
                 stopReason.isEmpty() ? mtWarning : mtCustom, TQxMsgDlgButtons::OK);
}

// Offers to translate the current text, the empty ones or all of them, and carries out the choice.
// Holding Ctrl skips the question and takes the options as the mode dialog presets them.
void TQxDialogLocaleSettings::btnAutoTranslateClick()
{
    const bool bCtrl = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    auto *editor = qobject_cast<QTableWidget *>(
        tabSections->currentWidget() ? tabSections->currentWidget()->findChild<QTableWidget *>()
                                     : nullptr);
    // Without a current row there is no text to offer as the single choice, so the click does
    // nothing.
    if (!editor || editor->currentRow() < 0 || editor->currentRow() >= editor->rowCount())
        return;
    const QString service = TranslationService();
    // This answer means that no service can be used; it is tested before the mode dialog is built.
    if (service == QLatin1String("no")) {
        ShowInfoOrQuestion(_("The translation service providers (Microsoft, Google..) are not "
                             "currently available. Please retry later or contact the support "
                             "service for more information.<br><br>We are sorry for the "
                             "inconvenience."));
        return;
    }
    const int row = editor->currentRow();
    const int position = editor->item(row, 0)->data(Qt::UserRole).toInt();

    TQxDialogTranslateMode mode(this);
    // This choice has no branch below, so it is not offered here.
    mode.rbtEmptyAndFuzzyTextOnly->hide();
    mode.mmoUText->setPlainText(SourceTexts().value(position));
    if (!bCtrl && ExecModal(mode) != mrOK)
        return;

    if (mode.rbtSelText->isChecked()) {
        TTranslateResult result;
        {
            // The window stays alive during the request; nothing in it may start another.
            const TNKWaitCursor waitCursor;
            setEnabled(false);
            const auto enable = qScopeGuard([this] { setEnabled(true); });
            // Sends the text from the mode dialog's box, not the one in the table.
            result = Translate(service, mode.mmoUText->toPlainText());
        }
        if (!result)
            qxMessageDlg(FailureMessage(service, result), mtCustom, TQxMsgDlgButtons::OK);
        else if (!result.Text.isEmpty())
            editor->item(row, 1)->setText(result.Text);
    } else if (mode.rbtEmptyTextOnly->isChecked() || mode.rbtAllTexts->isChecked()) {
        TranslateRows(service, mode.rbtAllTexts->isChecked());
    }
}

// Runs the dialog modally and returns true when OK has written the messages. Cancelling, or
// pressing OK without an open site, gives false.
bool ExecLocaleSettingsDialog(QWidget *AOwner, quint32 LocaleLCID, int tabIndex)
{
    TQxDialogLocaleSettings dialog(AOwner, LocaleLCID, tabIndex);
    return ExecModal(dialog) == mrOK;
}
