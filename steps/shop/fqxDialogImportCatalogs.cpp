/*
 * Runs a wizard that brings products from a CSV or XML file into a catalogue topic. ChooseFile
 * loads the text and decides the kind of file from its first character, btnNextClick walks through
 * the pages, and CheckCsv or CheckXml must succeed before RunImport hands the records one by one
 * to a TQxCatalogImport. The mapping travels in the shared members iRef, iName and so on: column
 * numbers for CSV, but row numbers of the field list for XML. ImportCatalogProducts opens the file
 * picker through Start before it shows the wizard, and InstallImportCatalogsDialog makes that call
 * available to the editor.
 */
#include "steps/shop/fqxDialogImportCatalogs.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Three kinds of entry live in this section: "LastPath", "UpdateOption", and one entry per
// imported CSV file whose key is the full file path and whose value holds the column choices.
const QString kSection = QString::fromUtf16(kImportSettingsSection);
// The order here is also the order of the entries in cbxBrickLayout, and btnNextClick uses an
// index into this list as an index into that box. Both have to change together.
const QStringList kLayouts = {u"0"_s, u"2"_s, u"4"_s, u"5"_s};
constexpr int kColumnRole = Qt::UserRole;
// Holds the field type number on a row of lbxXmlImportedFields, the same number that
// cbxXmlFieldType keeps as its item data.
constexpr int kTypeRole = Qt::UserRole;

TCustomIniFile &Settings()
{
    return ProgramServices().Settings();
}

QComboBox *MakeList(QWidget *parent, const QString &name)
{
    return Named(new QComboBox(parent), name);
}

// The translated text fills its two "%d" in order.
QString FormatLinePosition(int line, int lines)
{
    QString text = _("Values in lines #%d/%d");
    // Each pass replaces the first "%d" still left, so 3 and 10 give "#3/10". A translation with
    // fewer placeholders simply shows fewer numbers.
    for (const int n : {line, lines}) {
        const qsizetype at = text.indexOf(u"%d"_s);
        if (at >= 0)
            text.replace(at, 2, QString::number(n));
    }
    return text;
}

// Works on the text after translation, so the lookup still uses the "can not" spelling as its key.
// A translation without those words passes through unchanged.
QString CannotFixed(QString text)
{
    return text.replace(u"can not"_s, u"cannot"_s);
}

} // namespace

// Builds all pages at once and connects them, but opens no file; that is left to Start. The
// signals are connected after the first values are set, so filling the separator and quote boxes
// here triggers no preview. bAutoClose locks the target catalogue and makes RunImport close the
// dialog when it is done.
TQxDialogImportCatalogs::TQxDialogImportCatalogs(QWidget *AOwner, TQxTopic *defaultCatalog,
                                                 bool bAutoClose)
    : TQxCustomDialog(AOwner)
    , FTopic(defaultCatalog)
    , FAutoClose(bAutoClose)
    , FXML(std::make_unique<TXMLParser>())
{
    setObjectName(u"QxDialogImportCatalogs"_s);
    setWindowTitle(_("Catalog Import"));
    // Integer arithmetic: 606 + 150 by 407 + 100, so the dialog opens at 756 x 507.
    resize(910 * 2 / 3 + 150, 611 * 2 / 3 + 100);

    pnlWizIntro = Named(new QWidget(this), u"pnlWizIntro"_s);
    lblWizStepTitle = Named(new QLabel(pnlWizIntro), u"lblWizStepTitle"_s);
    QFont titleFont = lblWizStepTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    lblWizStepTitle->setFont(titleFont);
    auto *introLayout = new QHBoxLayout(pnlWizIntro);
    introLayout->addWidget(lblWizStepTitle);
    pgcImportWiz = Named(new QStackedWidget(this), u"pgcImportWiz"_s);

    // The file and the target.
    TabCatalogs = Named(new QWidget, u"TabCatalogs"_s);
    cbxCatalog = MakeList(TabCatalogs, u"cbxCatalog"_s);
    cbxCatalog->setEnabled(!bAutoClose);
    edtImportFilename = Named(new QLineEdit(TabCatalogs), u"edtImportFilename"_s);
    // The path must change only through ChooseFile: it serves as the settings key of the column
    // choices, and an empty field means that no file has been chosen yet.
    edtImportFilename->setReadOnly(true);
    btnBrowseImportFile =
        Named(new QPushButton(_("Browse..."), TabCatalogs), u"btnBrowseImportFile"_s);
    mmoPreview = Named(new QPlainTextEdit(TabCatalogs), u"mmoPreview"_s);
    mmoPreview->setReadOnly(true);
    mmoPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    {
        auto *layout = new QVBoxLayout(TabCatalogs);
        layout->addWidget(new QLabel(_("Import to"), TabCatalogs));
        layout->addWidget(cbxCatalog);
        layout->addWidget(new QLabel(_("Products file to import"), TabCatalogs));
        auto *row = new QHBoxLayout;
        row->addWidget(edtImportFilename, 1);
        row->addWidget(btnBrowseImportFile);
        layout->addLayout(row);
        layout->addWidget(new QLabel(_("Preview"), TabCatalogs));
        layout->addWidget(mmoPreview, 1);
    }

    // Existing products and the layout of new ones.
    tabUpdateOption = Named(new QWidget, u"tabUpdateOption"_s);
    rbtUOSkip = Named(new QRadioButton(_("Do not change existing product"), tabUpdateOption),
                      u"rbtUOSkip"_s);
    rbtUOPriceStock =
        Named(new QRadioButton(_("Update price && stock"), tabUpdateOption), u"rbtUOPriceStock"_s);
    rbtUOAll =
        Named(new QRadioButton(_("Update all (name, description, price..)"), tabUpdateOption),
              u"rbtUOAll"_s);
    rbtUOSkip->setChecked(true);
    cbxBrickLayout = MakeList(tabUpdateOption, u"cbxBrickLayout"_s);
    cbxBrickLayout->setIconSize(QSize(64, 48));
    // Each entry has no text, just a picture and the layout value as its data. The value "4", for
    // instance, takes its picture from nl24.png.
    for (const QString &value : kLayouts) {
        const QString file = ProgramServices().DataDir() + u"ui/layout/nl"_s +
                             QString::number(value.toInt() + 20) + u".png"_s;
        // A picture that is missing leaves its entry empty.
        const QPixmap picture(file);
        cbxBrickLayout->addItem(picture.isNull() ? QIcon() : QIcon(picture), QString(), value);
    }
    // The first item added to an empty combo box becomes current by itself, so the choice is taken
    // back here. With no choice SelectedLayout returns an empty string.
    cbxBrickLayout->setCurrentIndex(-1);
    spinBrickLayoutUp = MakeSpeedButton(tabUpdateOption, u"spinBrickLayoutUp"_s, u"arrow-up-bold"_s,
                                        _("Next layout"));
    spinBrickLayoutDown = MakeSpeedButton(tabUpdateOption, u"spinBrickLayoutDown"_s,
                                          u"arrow-down-bold"_s, _("Previous layout"));
    {
        auto *layout = new QVBoxLayout(tabUpdateOption);
        auto *text = new QLabel(_("When an imported product already exists in your website with "
                                  "the same product reference..."),
                                tabUpdateOption);
        text->setWordWrap(true);
        layout->addWidget(text);
        layout->addWidget(rbtUOSkip);
        layout->addWidget(rbtUOPriceStock);
        layout->addWidget(rbtUOAll);
        layout->addSpacing(12);
        layout->addWidget(new QLabel(_("Layout for imported products:"), tabUpdateOption));
        auto *row = new QHBoxLayout;
        row->addWidget(cbxBrickLayout);
        auto *spin = new QVBoxLayout;
        spin->addWidget(spinBrickLayoutUp);
        spin->addWidget(spinBrickLayoutDown);
        row->addLayout(spin);
        row->addStretch();
        layout->addLayout(row);
        layout->addStretch();
    }

    // The mapping of a CSV file.
    TabCSV = Named(new QWidget, u"TabCSV"_s);
    cbxCSVseparator = MakeList(TabCSV, u"cbxCSVseparator"_s);
    cbxCSVseparator->setEditable(true);
    cbxCSVseparator->addItems({u";"_s, u","_s});
    // The reader takes one character as separator, so one is all that can be typed. The line edit
    // exists only once the box is editable, hence the order of these calls.
    cbxCSVseparator->lineEdit()->setMaxLength(1);
    cbxCSVseparator->setCurrentText(u","_s);
    cbxCSVQuote = MakeList(TabCSV, u"cbxCSVQuote"_s);
    cbxCSVQuote->setEditable(true);
    cbxCSVQuote->addItems({u"\""_s, u"'"_s, QString()});
    cbxCSVQuote->lineEdit()->setMaxLength(1);
    // Entry 2 is the empty one: no quote character until the user picks one or ChooseFile detects
    // one.
    cbxCSVQuote->setCurrentIndex(2);
    chkCVSheader =
        Named(new QCheckBox(_("Ignore first line of the file"), TabCSV), u"chkCVSheader"_s);
    lblCsvLinePos = Named(new QLabel(TabCSV), u"lblCsvLinePos"_s);
    imgMoveDown = MakeSpeedButton(TabCSV, u"imgMoveDown"_s, u"arrow-down-bold"_s, _("Next line"));
    imgMoveUp = MakeSpeedButton(TabCSV, u"imgMoveUp"_s, u"arrow-up-bold"_s, _("Previous line"));
    cbxCsvRef = MakeList(TabCSV, u"cbxCsvRef"_s);
    cbxCsvName = MakeList(TabCSV, u"cbxCsvName"_s);
    cbxCsvPrice = MakeList(TabCSV, u"cbxCsvPrice"_s);
    cbxCsvDescr = MakeList(TabCSV, u"cbxCsvDescr"_s);
    cbxCsvImage = MakeList(TabCSV, u"cbxCsvImage"_s);
    cbxCsvWeight = MakeList(TabCSV, u"cbxCsvWeight"_s);
    cbxCsvQuantity = MakeList(TabCSV, u"cbxCsvQuantity"_s);
    {
        auto *layout = new QVBoxLayout(TabCSV);
        auto *options = new QHBoxLayout;
        options->addWidget(new QLabel(_("Separator"), TabCSV));
        options->addWidget(cbxCSVseparator);
        options->addWidget(new QLabel(_("Delimiter"), TabCSV));
        options->addWidget(cbxCSVQuote);
        options->addWidget(chkCVSheader);
        options->addStretch();
        layout->addLayout(options);
        auto *text = new QLabel(_("Please select all values corresponding to the product fields "
                                  "you want to import. Fields marked with (*) are mandatory."),
                                TabCSV);
        text->setWordWrap(true);
        layout->addWidget(text);
        auto *head = new QHBoxLayout;
        head->addWidget(new QLabel(_("Product fields"), TabCSV));
        head->addStretch();
        head->addWidget(lblCsvLinePos);
        head->addWidget(imgMoveDown);
        head->addWidget(imgMoveUp);
        layout->addLayout(head);
        auto *form = new QFormLayout;
        form->addRow(_("(*) Product reference ="), cbxCsvRef);
        form->addRow(_("(*) Product name ="), cbxCsvName);
        form->addRow(_("(*) Product price ="), cbxCsvPrice);
        form->addRow(_("Product description ="), cbxCsvDescr);
        form->addRow(_("Product image ="), cbxCsvImage);
        form->addRow(_("Product weight ="), cbxCsvWeight);
        form->addRow(_("Product quantity ="), cbxCsvQuantity);
        layout->addLayout(form);
        layout->addStretch();
    }

    // The mapping of an XML file.
    TabXML = Named(new QWidget, u"TabXML"_s);
    tvXML = Named(new QTreeWidget(TabXML), u"tvXML"_s);
    tvXML->setHeaderHidden(true);
    tvXML->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvXML->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GroupBox2 = Named(new QGroupBox(_("Field information"), TabXML), u"GroupBox2"_s);
    mmoXMLval = Named(new QPlainTextEdit(GroupBox2), u"mmoXMLval"_s);
    mmoXMLval->setReadOnly(true);
    cbxXmlFieldType = MakeList(GroupBox2, u"cbxXmlFieldType"_s);
    sbtAddXmlField = MakeSpeedButton(GroupBox2, u"sbtAddXmlField"_s, u"plus"_s, _("Add"));
    // A row carries its mapping in two places: the type number in its data and the XML path in
    // parentheses at the end of its text, from where RowPath reads it back.
    lbxXmlImportedFields = Named(new QListWidget(TabXML), u"lbxXmlImportedFields"_s);
    sbtDeleteXmlField =
        MakeSpeedButton(TabXML, u"sbtDeleteXmlField"_s, u"trash-can-outline"_s, _("Not imported"));
    {
        auto *group = new QVBoxLayout(GroupBox2);
        group->addWidget(mmoXMLval, 1);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(_("Selected field is :"), GroupBox2));
        row->addWidget(cbxXmlFieldType, 1);
        row->addWidget(sbtAddXmlField);
        group->addLayout(row);
        auto *layout = new QGridLayout(TabXML);
        layout->addWidget(new QLabel(_("Select and defined fields to import"), TabXML), 0, 0);
        layout->addWidget(tvXML, 1, 0, 3, 1);
        layout->addWidget(GroupBox2, 1, 1);
        auto *listHead = new QHBoxLayout;
        listHead->addWidget(new QLabel(_("List of imported fields"), TabXML));
        listHead->addStretch();
        listHead->addWidget(sbtDeleteXmlField);
        layout->addLayout(listHead, 2, 1);
        layout->addWidget(lbxXmlImportedFields, 3, 1);
    }

    // The run.
    TabImport = Named(new QWidget, u"TabImport"_s);
    lblProductProgress = Named(new QLabel(TabImport), u"lblProductProgress"_s);
    pgbProducts = Named(new QProgressBar(TabImport), u"pgbProducts"_s);
    pnlResultWarning = Named(new QWidget(TabImport), u"pnlResultWarning"_s);
    lblTotalImported = Named(new QLabel(pnlResultWarning), u"lblTotalImported"_s);
    lblTotalUpdated = Named(new QLabel(pnlResultWarning), u"lblTotalUpdated"_s);
    lblTotalIgnored = Named(new QLabel(pnlResultWarning), u"lblTotalIgnored"_s);
    lblCsvLinesIgnored =
        Named(new QLabel(_("List of lines/products ignored in the file :"), pnlResultWarning),
              u"lblCsvLinesIgnored"_s);
    cbxCsvLinesIgnored = MakeList(pnlResultWarning, u"cbxCsvLinesIgnored"_s);
    {
        auto *result = new QFormLayout(pnlResultWarning);
        result->addRow(_("Number of products added :"), lblTotalImported);
        result->addRow(_("Number of products updated :"), lblTotalUpdated);
        result->addRow(_("Number of products ignored / not imported :"), lblTotalIgnored);
        result->addRow(lblCsvLinesIgnored);
        result->addRow(cbxCsvLinesIgnored);
        pnlResultWarning->hide();
        auto *layout = new QVBoxLayout(TabImport);
        layout->addWidget(lblProductProgress);
        layout->addWidget(pgbProducts);
        layout->addWidget(pnlResultWarning);
        layout->addStretch();
    }

    // The wizard moves by page pointer and not by index, so the order in this list does not decide
    // which page follows which.
    for (QWidget *page : {TabCatalogs, tabUpdateOption, TabCSV, TabXML, TabImport})
        pgcImportWiz->addWidget(page);

    btnBack = Named(new QPushButton(_("< Back"), this), u"btnBack"_s);
    btnNext = Named(new QPushButton(_("Next >"), this), u"btnNext"_s);
    btnCancel = Named(new QPushButton(_("Cancel"), this), u"btnCancel"_s);
    btnEnd = Named(new QPushButton(_("Close"), this), u"btnEnd"_s);
    btnBack->hide();
    // Stays disabled until ChooseFile has accepted a file.
    btnNext->setEnabled(false);
    btnNext->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnEnd);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlWizIntro);
    layout->addWidget(pgcImportWiz, 1);
    layout->addLayout(buttons);

    connect(btnBrowseImportFile, &QPushButton::clicked, this,
            [this] { btnBrowseImportFileClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnEnd, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(spinBrickLayoutUp, &QToolButton::clicked, this, [this] { spinBrickLayoutClick(true); });
    connect(spinBrickLayoutDown, &QToolButton::clicked, this,
            [this] { spinBrickLayoutClick(false); });
    connect(cbxCSVseparator, &QComboBox::currentTextChanged, this,
            [this] { RefreshCsvPreview(true); });
    connect(cbxCSVQuote, &QComboBox::currentTextChanged, this, [this] { RefreshCsvPreview(true); });
    connect(chkCVSheader, &QCheckBox::toggled, this, [this] { RefreshCsvPreview(true); });
    connect(imgMoveDown, &QToolButton::clicked, this, [this] { imgMoveClick(true); });
    connect(imgMoveUp, &QToolButton::clicked, this, [this] { imgMoveClick(false); });
    connect(cbxCsvRef, &QComboBox::currentIndexChanged, this,
            [this] { cbxCsvRef->setToolTip(cbxCsvRef->currentText()); });
    {
        // Must be in the order of CsvLists, since both are walked with the same index. The array
        // itself is gone after this block; the lambdas copy the pointers, which lead to members of
        // the dialog and so stay valid as long as the connections do.
        int *choices[] = {&nCsvRefIndex,   &nCsvNameIndex,   &nCsvPriceIndex,   &nCsvDescIndex,
                          &nCsvImageIndex, &nCsvWeightIndex, &nCsvQuantityIndex};
        const QList<QComboBox *> lists = CsvLists();
        for (int i = 0; i < lists.size(); ++i) {
            int *choice = choices[i];
            // The refill blocks the lists' signals: what arrives here is the user's choice.
            connect(lists.at(i), &QComboBox::currentIndexChanged, this, [choice](int index) {
                // The value kept is the list index, not the column: the second column of the file
                // is index 2 because index 0 is "<not imported>".
                if (index >= 0)
                    *choice = index;
            });
        }
    }
    connect(tvXML, &QTreeWidget::currentItemChanged, this, [this] { tvXMLChange(); });
    connect(sbtAddXmlField, &QToolButton::clicked, this, [this] { sbtAddXmlFieldClick(); });
    connect(sbtDeleteXmlField, &QToolButton::clicked, this, [this] { sbtDeleteXmlFieldClick(); });

    // The catalogues that use prices.
    if (FTopic && FTopic->FParentSite && FTopic->FParentSite->FTopicList) {
        // The candidates come from the site of the topic that was passed in; without a topic or
        // site the box stays empty and Start refuses to go on. The topic is stored as a void
        // pointer and has to be read back as one before the cast.
        for (TQxTopic *topic : FTopic->FParentSite->FTopicList->Topics()) {
            if (topic->GetType() == u"catalogue"_s && topic->UsePrice())
                cbxCatalog->addItem(topic->TopicName(), QVariant::fromValue<void *>(topic));
        }
    }
    // Undoes the automatic choice of the first entry. If the passed topic is not in the list,
    // nothing is selected and btnNextClick keeps that topic instead of silently switching to the
    // first catalogue.
    cbxCatalog->setCurrentIndex(-1);
    for (int i = 0; i < cbxCatalog->count(); ++i) {
        if (cbxCatalog->itemData(i).value<void *>() == FTopic)
            cbxCatalog->setCurrentIndex(i);
    }
    // The position in this list becomes the type number, so the order must match the array of
    // members in CheckXml: name is 0, price 1, description 2, reference 3, image 4, weight 5 and
    // quantity 6.
    const QStringList types = {_("Product name"),      _("Product price"), _("Product description"),
                               _("Product reference"), _("Product image"), _("Product weight"),
                               _("Product quantity")};
    for (int i = 0; i < types.size(); ++i)
        cbxXmlFieldType->addItem(types.at(i), i);
    cbxXmlFieldType->setCurrentIndex(-1);
    GroupBox2->setEnabled(false);
    ShowPage(TabCatalogs);
    AfterConstruction();
}

// Defaulted here and not in the class, because a unique_ptr can delete its parser only where
// TXMLParser is a complete type.
TQxDialogImportCatalogs::~TQxDialogImportCatalogs() = default;

void TQxDialogImportCatalogs::Notify(const QString &text)
{
    qxMessageDlg(text, mtCustom, TQxMsgDlgButtons::OK);
}

// Meant to run before the dialog is shown. When there is no catalogue to import into, it leaves
// the file name empty, which ImportCatalogProducts takes as the sign not to open the wizard.
void TQxDialogImportCatalogs::Start()
{
    if (cbxCatalog->count() == 0) {
        Notify(_("Add a catalog to your website before using the product import function."));
        return;
    }
    btnBrowseImportFileClick();
}

// Changes page and title together so that they cannot drift apart. The last branch serves the run
// page, whose title RunImport replaces once the loop has ended.
void TQxDialogImportCatalogs::ShowPage(QWidget *page)
{
    pgcImportWiz->setCurrentWidget(page);
    QString title;
    if (page == TabCatalogs)
        title = _("Select File to Import");
    else if (page == tabUpdateOption)
        title = _("Import Options");
    else if (page == TabCSV)
        title = _("CSV Import");
    else if (page == TabXML)
        title = _("XML Import");
    else
        title = _("Importing products, please wait...");
    lblWizStepTitle->setText(title);
}

// Cancelling the picker returns before ChooseFile, so a file chosen earlier, its preview and its
// column choices all stay as they were.
void TQxDialogImportCatalogs::btnBrowseImportFileClick()
{
    QFileDialog dialog(this, _("Select a catalog file"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(_("Catalog files (csv,xml,txt)") + u" (*.csv *.txt *.xml)"_s);
    dialog.setDirectory(Settings().ReadString(kSection, u"LastPath"_s, QString()));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ChooseFile(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

// Restores the column choices saved by CheckCsv for this same path, in the order of CsvLists. A
// file without an entry passes an empty string to ReadCsvPositions, and seven values are needed
// back in that case too.
void TQxDialogImportCatalogs::ReadCsvPositionsOfFile()
{
    const QList<int> positions =
        ReadCsvPositions(Settings().ReadString(kSection, edtImportFilename->text(), QString()));
    nCsvRefIndex = positions.at(0);
    nCsvNameIndex = positions.at(1);
    nCsvPriceIndex = positions.at(2);
    nCsvDescIndex = positions.at(3);
    nCsvImageIndex = positions.at(4);
    nCsvWeightIndex = positions.at(5);
    nCsvQuantityIndex = positions.at(6);
}

// Loads a file and prepares everything the later pages need: the raw text, the guessed quote and
// separator, the saved column choices, the parsed records and, for XML, the parsed document. Next
// is enabled only if the text was read, has a line break and, for XML, could be parsed.
void TQxDialogImportCatalogs::ChooseFile(const QString &fileName)
{
    // Has to be read before the new name is set. Only the first file of a dialog loads saved
    // column choices; a file chosen later starts with the choices already made.
    const bool first = edtImportFilename->text().isEmpty();
    edtImportFilename->setText(fileName);
    Settings().WriteString(kSection, u"LastPath"_s, QFileInfo(fileName).absolutePath() + u'/');
    QString error;
    FFileContent = ReadImportFile(fileName, &error);
    // Drops the records of the previous file at once, because a refused file or an XML file never
    // gets as far as filling them again.
    FFileLines.clear();
    mmoPreview->setPlainText(FFileContent);
    if (!error.isEmpty()) {
        // A refused file never reaches the mapping pages.
        btnNext->setEnabled(false);
        Notify(error);
        return;
    }
    // Stays null when the text does not start with a quote character; both boxes then keep what
    // the user last set.
    QChar quote;
    if (FFileContent.startsWith(u'"'))
        quote = u'"';
    else if (FFileContent.startsWith(u'\''))
        quote = u'\'';
    if (!quote.isNull()) {
        // Without the blockers each of the two changes would parse the whole file again, the first
        // time with a separator that may be wrong. One refresh follows below when both are set.
        QSignalBlocker blockQuote(cbxCSVQuote), blockSeparator(cbxCSVseparator);
        cbxCSVQuote->setCurrentText(QString(quote));
        // The separator is guessed on the third line, only when the file has one.
        const QStringList lines = FFileContent.split(u"\r\n"_s);
        if (lines.size() >= 3) {
            const QString third = lines.at(2);
            // The test looks for a separator between two quoted fields: a line such as "A1";"Lamp"
            // contains ";" with its quotes and selects the semicolon. If neither pattern is found,
            // as with an empty third line, the separator stays unchanged.
            if (third.contains(QString(quote) + u',' + quote))
                cbxCSVseparator->setCurrentText(u","_s);
            else if (third.contains(QString(quote) + u';' + quote))
                cbxCSVseparator->setCurrentText(u";"_s);
        }
    }
    // Must come before the refresh, which selects the list entries from the positions read here.
    if (first) {
        ReadCsvPositionsOfFile();
        nProductsImported = nProductsIgnored = nProductsUpdated = 0;
    }
    RefreshCsvPreview(false);

    // A text without a carriage return, such as an empty file or a single unfinished line, cannot
    // be taken further. Returning here leaves FImportTypeXML as it was, which does no harm while
    // Next is disabled.
    btnNext->setEnabled(FFileContent.contains(u'\r'));
    if (!btnNext->isEnabled())
        return;
    // The content decides, not the file extension. RefreshCsvPreview makes the same test, so the
    // two have to stay in step.
    FImportTypeXML = FFileContent.startsWith(u'<');
    if (FImportTypeXML) {
        // Replacing the parser destroys the old document, while the nodes of tvXML hold plain
        // pointers to its tags. The tree may be used again only after btnNextClick has rebuilt it
        // from the new parser.
        FXML = std::make_unique<TXMLParser>();
        if (!FXML->Parse(FFileContent)) {
            btnNext->setEnabled(false);
            Notify(_("Error in XML file:") + u' ' + QFileInfo(fileName).fileName());
        }
    }
}

QString TQxDialogImportCatalogs::SelectedLayout() const
{
    return cbxBrickLayout->currentIndex() < 0 ? QString()
                                              : cbxBrickLayout->currentData().toString();
}

// Leaving a page does the work that the next one depends on: the target and saved options after
// the first page, the tree or the CSV lists after the options. The two mapping pages go on to the
// run only when their check returns true, since the check also fills the members that RunImport
// reads.
void TQxDialogImportCatalogs::btnNextClick()
{
    QWidget *page = pgcImportWiz->currentWidget();
    if (page == TabCatalogs) {
        btnBack->show();
        // With nothing selected, the topic given to the constructor remains the target.
        if (cbxCatalog->currentIndex() >= 0)
            FTopic = static_cast<TQxTopic *>(cbxCatalog->currentData().value<void *>());
        // The settings and TQxCatalogImport share one coding: 0 skips existing products, 1 updates
        // price and stock, 2 updates everything. Any other stored number leaves the current button
        // checked.
        switch (Settings().ReadInteger(kSection, u"UpdateOption"_s, 0)) {
        case 0:
            rbtUOSkip->setChecked(true);
            break;
        case 1:
            rbtUOPriceStock->setChecked(true);
            break;
        case 2:
            rbtUOAll->setChecked(true);
            break;
        default:
            break;
        }
        // The index in kLayouts equals the index in the box, so a default layout of 4 selects
        // entry 2. A layout missing from the list gives -1, and so does having no topic: nothing
        // is selected.
        cbxBrickLayout->setCurrentIndex(
            FTopic ? int(kLayouts.indexOf(QString::number(FTopic->DefaultLayout()))) : -1);
        ShowPage(tabUpdateOption);
    } else if (page == tabUpdateOption) {
        Settings().WriteInteger(kSection, u"UpdateOption"_s,
                                rbtUOAll->isChecked()          ? 2
                                : rbtUOPriceStock->isChecked() ? 1
                                                               : 0);
        if (FImportTypeXML) {
            // Runs each time the user enters the page, so the tree always belongs to the current
            // parser.
            BuildTreeView(FXML.get(), tvXML);
            tvXML->expandAll();
            // Called directly so that the field box matches the new tree even if no change of the
            // current node was signalled; with no current node it is disabled.
            tvXMLChange();
            ShowPage(TabXML);
        } else {
            ShowPage(TabCSV);
            RefreshCsvPreview(false);
        }
    } else if (page == TabCSV) {
        if (CheckCsv())
            RunImport();
    } else if (page == TabXML) {
        if (CheckXml())
            RunImport();
    }
}

// Nothing happens on the run page, where RunImport has hidden the button as well. Going back keeps
// the mapping made so far.
void TQxDialogImportCatalogs::btnBackClick()
{
    QWidget *page = pgcImportWiz->currentWidget();
    if (page == tabUpdateOption) {
        btnBack->hide();
        ShowPage(TabCatalogs);
    } else if (page == TabCSV || page == TabXML) {
        ShowPage(tabUpdateOption);
    }
}

// "Up" means the next entry, so it raises the index. The result is held within the list: at either
// end a further click changes nothing and does not wrap round.
void TQxDialogImportCatalogs::spinBrickLayoutClick(bool up)
{
    if (cbxBrickLayout->count() == 0)
        return;
    // From no choice the step starts at entry 0, so the next button lands on entry 1 and the
    // previous button on entry 0.
    if (cbxBrickLayout->currentIndex() < 0)
        cbxBrickLayout->setCurrentIndex(0);
    const int index = cbxBrickLayout->currentIndex() + (up ? 1 : -1);
    cbxBrickLayout->setCurrentIndex(qBound(0, index, cbxBrickLayout->count() - 1));
}

// Fixes the order reference, name, price, description, image, weight, quantity. The saved
// positions, the choice pointers in the constructor and the position list in RefreshCsvPreview all
// depend on it; a new order would also give settings already written another meaning.
QList<QComboBox *> TQxDialogImportCatalogs::CsvLists() const
{
    return {cbxCsvRef,   cbxCsvName,   cbxCsvPrice,   cbxCsvDescr,
            cbxCsvImage, cbxCsvWeight, cbxCsvQuantity};
}

// Entry 0 is "<not imported>" with data -1, and field i sits at index i + 1 with data i. A line of
// three fields therefore gives indexes 0 to 3, and a position of 5 falls back to 0.
void TQxDialogImportCatalogs::FillCsvList(QComboBox *list, const QStringList &fields, int position)
{
    // Clearing and refilling change the current index. Were that signalled, the handler from the
    // constructor would store it as the user's choice and lose the real one.
    QSignalBlocker block(list);
    list->clear();
    list->addItem(_("<not imported>"), -1);
    for (int i = 0; i < fields.size(); ++i)
        list->addItem(fields.at(i), i);
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : 0);
    // The handler that normally keeps this tooltip up to date is silenced by the blocker, so it is
    // set by hand.
    if (list == cbxCsvRef)
        list->setToolTip(list->currentText());
}

// Parses the whole text again with the current separator and quote, puts the preview line back in
// range and refills the seven lists from it. Changes to separator, quote or header box and moves
// of the preview line all end up here. For an XML text it does nothing.
void TQxDialogImportCatalogs::RefreshCsvPreview(bool keepChoices)
{
    if (FFileContent.startsWith(u'<'))
        return;
    TNKWaitCursor wait;
    const QString separator = cbxCSVseparator->currentText();
    const QString quote = cbxCSVQuote->currentText();
    // An empty separator yields no records at all, and an empty quote box is passed on as a null
    // character.
    FFileLines = separator.isEmpty() ? QList<TQxCsvRecord>()
                                     : ReadCsvRecords(FFileContent, separator.at(0),
                                                      quote.isEmpty() ? QChar() : quote.at(0));
    const int count = int(FFileLines.size());
    if (chkCVSheader->isChecked()) {
        if (count <= 1)
            nLinePreview = 0;
        else if (nLinePreview == 0)
            nLinePreview = 1;
    }
    // A new separator or another file can leave fewer records than before; the inner maximum keeps
    // the range valid when there are none.
    nLinePreview = qBound(0, nLinePreview, qMax(0, count - 1));
    lblCsvLinePos->setText(chkCVSheader->isChecked() ? FormatLinePosition(nLinePreview, count - 1)
                                                     : FormatLinePosition(nLinePreview + 1, count));
    // The choices are kept as the user makes them (CsvChoice): a line too short for a choice
    // shows "<not imported>" without forgetting it, so a longer line shows it again.
    Q_UNUSED(keepChoices);
    // Without a record to show, the lists offer one blank field; without a separator they offer
    // only "<not imported>".
    QStringList fields;
    if (nLinePreview < count)
        fields = FFileLines.at(nLinePreview).Fields;
    else if (!separator.isEmpty())
        fields = QStringList{QString()};
    const QList<int> positions = {nCsvRefIndex,   nCsvNameIndex,   nCsvPriceIndex,   nCsvDescIndex,
                                  nCsvImageIndex, nCsvWeightIndex, nCsvQuantityIndex};
    const QList<QComboBox *> lists = CsvLists();
    for (int i = 0; i < lists.size(); ++i)
        FillCsvList(lists.at(i), fields, positions.at(i));
}

void TQxDialogImportCatalogs::imgMoveClick(bool down)
{
    const int count = int(FFileLines.size());
    if (down && nLinePreview < count - 1)
        ++nLinePreview;
    else if (!down && nLinePreview >= (chkCVSheader->isChecked() ? 2 : 1))
        --nLinePreview;
    else
        return;
    RefreshCsvPreview(true);
}

// ---- XML ---------------------------------------------------------------------------------------

static TXMLTag *NodeElement(const QTreeWidgetItem *node)
{
    // The node keeps its tag's address as an integer, and a node without one yields null. The tag
    // belongs to the parser in FXML, so the pointer must be neither deleted nor kept beyond that
    // parser.
    return node ? reinterpret_cast<TXMLTag *>(node->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

// Cuts the path out of the visible text: "Product price (PATH)" gives "PATH". The last opening
// bracket is used so that a translated field name may contain brackets of its own. The format has
// to match the text put together in sbtAddXmlFieldClick.
QString TQxDialogImportCatalogs::RowPath(int row) const
{
    const QString text = lbxXmlImportedFields->item(row)->text();
    const qsizetype open = text.lastIndexOf(u" ("_s);
    return open < 0 ? QString() : text.mid(open + 2).chopped(1);
}

// Finds one row at most, since sbtAddXmlFieldClick reuses the row of a type that is already
// mapped. The result is valid only until a row is added or removed.
int TQxDialogImportCatalogs::RowOfType(int type) const
{
    for (int i = 0; i < lbxXmlImportedFields->count(); ++i) {
        if (lbxXmlImportedFields->item(i)->data(kTypeRole).toInt() == type)
            return i;
    }
    return -1;
}

// Only a node without children holds a value that can be mapped; for other nodes the field box is
// disabled. For a path already in the list, its row and type are selected so that the user sees
// the present mapping.
void TQxDialogImportCatalogs::tvXMLChange()
{
    QTreeWidgetItem *node = tvXML->currentItem();
    TXMLTag *element = NodeElement(node);
    if (!node || node->childCount() > 0 || !element) {
        GroupBox2->setEnabled(false);
        return;
    }
    mmoXMLval->setPlainText(element->AsString());
    GroupBox2->setEnabled(true);
    const QString path = GetNodePath(element);
    for (int i = 0; i < lbxXmlImportedFields->count(); ++i) {
        if (RowPath(i) == path) {
            lbxXmlImportedFields->setCurrentRow(i);
            cbxXmlFieldType->setCurrentIndex(
                cbxXmlFieldType->findData(lbxXmlImportedFields->item(i)->data(kTypeRole)));
            break;
        }
    }
}

// Keeps the mapping one to one: a path serves one type and a type has one path. Suppose A is the
// name and B the price, and the user now makes A the price: the name row is removed and the price
// row changes from B to A, leaving B unmapped.
void TQxDialogImportCatalogs::sbtAddXmlFieldClick()
{
    QTreeWidgetItem *node = tvXML->currentItem();
    TXMLTag *element = NodeElement(node);
    const int type =
        cbxXmlFieldType->currentData().isValid() ? cbxXmlFieldType->currentData().toInt() : -1;
    if (!node || node->childCount() > 0 || !element || type < 0)
        return;
    const QString path = GetNodePath(element);
    for (int i = 0; i < lbxXmlImportedFields->count(); ++i) {
        if (RowPath(i) == path) {
            // takeItem removes the row without destroying it, so it is deleted here. The loop must
            // then stop, because the rows behind it have moved up.
            delete lbxXmlImportedFields->takeItem(i);
            break;
        }
    }
    const QString text = cbxXmlFieldType->currentText() + u" ("_s + path + u')';
    // Looked up only after the removal above, which may have shifted the row numbers.
    const int existing = RowOfType(type);
    QListWidgetItem *row = nullptr;
    if (existing >= 0) {
        row = lbxXmlImportedFields->item(existing);
        row->setText(text);
    } else {
        // Passing the list to the constructor appends the row and makes the list its owner.
        row = new QListWidgetItem(text, lbxXmlImportedFields);
        row->setData(kTypeRole, type);
    }
    lbxXmlImportedFields->setCurrentItem(row);
}

void TQxDialogImportCatalogs::sbtDeleteXmlFieldClick()
{
    // The destructor of a list item takes it out of its list, so no takeItem is needed.
    if (QListWidgetItem *row = lbxXmlImportedFields->currentItem())
        delete row;
}

// ---- Checks and run ----------------------------------------------------------------------------

static void Refuse(QWidget *field, const QString &text)
{
    // The focus is set after the message box has closed, so the user returns straight to the field
    // that has to be corrected.
    QApplication::beep();
    qxMessageDlg(text, mtCustom, TQxMsgDlgButtons::OK);
    if (field)
        field->setFocus();
}

// Checks the mapping against the line now in the preview and stops at the first problem. Only when
// everything passes does it set the column members for RunImport and save the choices for this
// file, so a refused mapping leaves both unchanged.
bool TQxDialogImportCatalogs::CheckCsv()
{
    if (cbxCSVseparator->currentText().isEmpty()) {
        Refuse(cbxCSVseparator, _("Please enter a separator character"));
        return false;
    }
    // The reader works on bytes: a separator or quote outside ASCII cannot be one of them.
    if (cbxCSVseparator->currentText().at(0).unicode() > 0x7F ||
        (!cbxCSVQuote->currentText().isEmpty() &&
         cbxCSVQuote->currentText().at(0).unicode() > 0x7F)) {
        Refuse(cbxCSVseparator,
               _("The separator and the delimiter must be plain ASCII characters."));
        return false;
    }
    // Index 0 is "<not imported>" and -1 is no selection, so a real column starts at 1.
    if (cbxCsvRef->currentIndex() <= 0) {
        Refuse(cbxCsvRef, _("Product reference field is mandatory"));
        return false;
    }
    if (cbxCsvName->currentIndex() <= 0) {
        Refuse(cbxCsvName, _("Product name field is mandatory"));
        return false;
    }
    if (cbxCsvPrice->currentIndex() <= 0) {
        Refuse(cbxCsvPrice, _("Product price field is mandatory"));
        return false;
    }
    // The list entries are the values of the preview line, so this tests one sample price. A
    // header text in view would fail here; ignoring the first line or moving the preview shows a
    // real value.
    if (NormalizeDecimal(cbxCsvPrice->currentText()).isEmpty()) {
        Refuse(cbxCsvPrice, _("Mandatory price field is not valid"));
        return false;
    }
    // Compares each pair once and moves the focus to the later list of the pair. If name and price
    // are both at index 2, the price list gets the focus. Index 0 is exempt, as several fields may
    // be left out.
    const QList<QComboBox *> order = {cbxCsvRef,   cbxCsvName,   cbxCsvDescr,   cbxCsvPrice,
                                      cbxCsvImage, cbxCsvWeight, cbxCsvQuantity};
    for (int i = 0; i < order.size(); ++i) {
        for (int j = i + 1; j < order.size(); ++j) {
            const int a = order.at(i)->currentIndex();
            if (a > 0 && a == order.at(j)->currentIndex()) {
                Refuse(order.at(j),
                       CannotFixed(_("You can not import a same value to multiple product "
                                     "fields.")) +
                           u"\r\n"_s +
                           CannotFixed(_("Please correct by assigning a unique value to each "
                                         "product field and/or selecting the <not imported> "
                                         "choice.")));
                return false;
            }
        }
    }
    // Reads the column number from the item data, which counts from 0 and is -1 for a field not
    // imported. It is one less than the list index.
    const auto column = [](QComboBox *list) { return list->currentData().toInt(); };
    iRef = column(cbxCsvRef);
    iName = column(cbxCsvName);
    iPrice = column(cbxCsvPrice);
    iDesc = column(cbxCsvDescr);
    iImage = column(cbxCsvImage);
    iWeight = column(cbxCsvWeight);
    iQuantity = column(cbxCsvQuantity);
    // The saved values are list indexes, as FillCsvList expects them back: column 0 is stored as 1
    // and a field left out as 0.
    QList<int> positions;
    for (QComboBox *list : CsvLists())
        positions.append(list->currentIndex());
    Settings().WriteString(kSection, edtImportFilename->text(), WriteCsvPositions(positions));
    return true;
}

// Fills the field members with row numbers of lbxXmlImportedFields, -1 meaning not mapped, then
// checks the required fields, a sample price and the structure. Unlike CheckCsv it sets the
// members before checking, and it saves nothing in the settings.
bool TQxDialogImportCatalogs::CheckXml()
{
    // Position equals type number, so this order has to follow the type list in the constructor.
    int *fields[ifCount] = {&iName, &iPrice, &iDesc, &iRef, &iImage, &iWeight, &iQuantity};
    for (int type = 0; type < ifCount; ++type)
        *fields[type] = RowOfType(type);
    if (iName < 0) {
        Refuse(tvXML, _("Product name field is mandatory"));
        return false;
    }
    if (iPrice < 0) {
        Refuse(tvXML, _("Product price field is mandatory"));
        return false;
    }
    // Without a reference no product could be written: every record would be ignored.
    if (iRef < 0) {
        Refuse(tvXML, _("Product reference field is mandatory"));
        return false;
    }
    if (NormalizeDecimal(FXML->ReadString(RowPath(iPrice))).isEmpty()) {
        Refuse(tvXML, _("Mandatory price field is not valid"));
        return false;
    }
    // One path per type, in type order, with an empty string for a type left out, so that
    // positions still tell which field a path belongs to.
    QStringList paths;
    for (int type = 0; type < ifCount; ++type)
        paths.append(*fields[type] >= 0 ? RowPath(*fields[type]) : QString());
    // The paths are split into a container, whose children are the products, and keys for the
    // fields. Without a container there is nothing to loop over.
    if (GetXmlFieldKeys(paths).Container.isEmpty()) {
        Refuse(tvXML, CannotFixed(_("XML product structure can not be imported")));
        return false;
    }
    return true;
}

// Imports all records in one pass on the calling thread, then shows the totals. It relies on the
// members set by CheckCsv or CheckXml, so one of them must have returned true just before.
void TQxDialogImportCatalogs::RunImport()
{
    // The loops below process events, so a second call could arrive while the first is still at
    // work. The flag stops that and also makes reject ignore Escape.
    if (FRunning || !FTopic)
        return;
    FRunning = true;
    // These buttons would otherwise take clicks during the loop. Close is disabled for the same
    // reason: it would end the dialog in the middle of the run.
    btnBack->hide();
    btnNext->hide();
    btnCancel->hide();
    btnEnd->setEnabled(false);
    ShowPage(TabImport);

    TQxCatalogImport run(*FTopic);
    run.iName = iName;
    run.iPrice = iPrice;
    run.iDesc = iDesc;
    run.iRef = iRef;
    run.iImage = iImage;
    run.iWeight = iWeight;
    run.iQuantity = iQuantity;
    run.UpdateOption = rbtUOAll->isChecked() ? 2 : rbtUOPriceStock->isChecked() ? 1 : 0;
    run.Layout = SelectedLayout();
    run.ImportFileName = edtImportFilename->text();
    run.SetPicture = [](TQxTopic &topic, TXMLTag *paragraph, const QString &file) {
        topic.BrickVal_SetPic(paragraph, 0, file);
    };
    cbxCsvLinesIgnored->clear();
    // The entry reads "12 - reason", or just "12" when no reason is given, and keeps the number as
    // its data.
    const auto note = [this](int number, const QString &reason) {
        cbxCsvLinesIgnored->addItem(reason.isEmpty() ? QString::number(number)
                                                     : QString::number(number) + u" - "_s + reason,
                                    number);
    };
    // Counts one record and reads the reason straight from the run, so it must be called right
    // after the import of that record. A product that was written is listed too if its picture
    // left a note, so the list can hold more than the ignored ones.
    const auto counted = [&](bool written, int number) {
        if (written) {
            ++nProductsImported;
            if (!run.LastPictureNote.isEmpty())
                note(number, run.LastPictureNote);
        } else {
            ++nProductsIgnored;
            note(number, run.LastReason);
        }
    };

    pgbProducts->setMinimum(1);
    // Together with the difference taken after the loop, this adds only the updates made by this
    // run to the member.
    const int before = run.nProductsUpdated;
    if (!FImportTypeXML) {
        const bool header = chkCVSheader->isChecked();
        const int count = int(FFileLines.size());
        // With the header ignored, ten records make nine products. An empty file would give -1,
        // but then the loop does not run and the maximum below is raised to 1.
        const int total = header ? count - 1 : count;
        // A range of 0 to 0 turns a progress bar into a busy indicator, so the maximum is kept at
        // 1 or more.
        pgbProducts->setMaximum(qMax(1, total));
        SetProgressPosition(pgbProducts, 1);
        for (int i = header ? 1 : 0; i < count; ++i) {
            const TQxCsvRecord &record = FFileLines.at(i);
            // A record that could not be read never reaches the import. Its message is placed in
            // LastReason because that is where counted looks for it.
            if (!record.Error.isEmpty()) {
                run.LastReason = record.Error;
                counted(false, record.Line);
            } else {
                counted(run.ImportCsvLine(record.Fields), record.Line);
            }
            lblProductProgress->setText(_("Products") + u" ("_s +
                                        QString::number(header ? i : i + 1) + u'/' +
                                        QString::number(total) + u')');
            // Lets the label and bar repaint during the loop. It delivers user input as well,
            // which is why the buttons and reject are locked above.
            QCoreApplication::processEvents();
            StepProgressBar(pgbProducts);
        }
    } else {
        // The paths are read again from the rows in type order, as in CheckXml, so the keys come
        // out the same as those that passed the check.
        QStringList paths;
        for (int type = 0; type < ifCount; ++type) {
            const int row = RowOfType(type);
            paths.append(row >= 0 ? RowPath(row) : QString());
        }
        const TQxXmlFieldKeys keys = GetXmlFieldKeys(paths);
        const TXMLTag *container = FXML->FindTag(keys.Container);
        // Every child of the container is handled as one product. A container that is not found
        // gives 0, and the run ends with nothing imported.
        const int total = container ? container->Count() : 0;
        pgbProducts->setMaximum(qMax(1, total));
        SetProgressPosition(pgbProducts, 1);
        for (int i = 0; i < total; ++i) {
            counted(run.ImportXmlProduct(FXML.get(), i, keys.Container, keys.Keys), i);
            lblProductProgress->setText(_("Products") + u" ("_s + QString::number(i + 1) + u'/' +
                                        QString::number(total) + u')');
            QCoreApplication::processEvents();
            StepProgressBar(pgbProducts);
        }
    }
    nProductsUpdated += run.nProductsUpdated - before;

    lblWizStepTitle->setText(_("Import successfully completed."));
    SetProgressPosition(pgbProducts, pgbProducts->maximum());
    btnEnd->setEnabled(true);
    // With no layout selected, the catalogue keeps its own default.
    if (!SelectedLayout().isEmpty())
        FTopic->SetDefaultLayout(SelectedLayout().toInt());
    FTopic->SetModified(true);
    // From here on, closing the window by any route answers mrOK, see reject.
    FFinished = true;
    FRunning = false;

    // The written count includes updated products, so those are subtracted: 12 written with 5 of
    // them updated shows 7 added and 5 updated.
    lblTotalImported->setText(QString::number(nProductsImported - nProductsUpdated));
    lblTotalUpdated->setText(QString::number(nProductsUpdated));
    lblTotalIgnored->setText(QString::number(nProductsIgnored));
    const bool listed = cbxCsvLinesIgnored->count() > 0;
    lblCsvLinesIgnored->setVisible(listed);
    cbxCsvLinesIgnored->setVisible(listed);
    if (listed)
        cbxCsvLinesIgnored->setCurrentIndex(0);
    // A CSV run always shows the totals; an XML run shows them only when something was ignored or
    // noted.
    pnlResultWarning->setVisible(!FImportTypeXML || nProductsIgnored > 0 || listed);
    // The caller gets control back at once, so the totals do not stay on screen in this mode.
    if (FAutoClose)
        done(mrOK);
}

// While the run is going the request is dropped, because the loop in RunImport still works with
// the dialog's widgets and members.
void TQxDialogImportCatalogs::reject()
{
    // Closing the window after a finished run still reports the import to the caller.
    if (FRunning)
        return;
    if (FFinished) {
        done(mrOK);
        return;
    }
    TQxCustomDialog::reject();
}

TQxDialogImportCatalogsResult ImportCatalogProducts(QWidget *AOwner, TQxTopic *ACatalog,
                                                    bool AAutoClose)
{
    TQxDialogImportCatalogsResult result;
    TQxDialogImportCatalogs dialog(AOwner, ACatalog, AAutoClose);
    // The picker comes first and the wizard is opened only for a chosen file.
    dialog.Start();
    result.edtImportFilename = dialog.edtImportFilename->text();
    // Empty means that the picker was cancelled or there was no catalogue, and the result goes
    // back without the wizard having been shown. A file that was refused still has a name, so the
    // wizard opens and the user can browse for another.
    if (result.edtImportFilename.isEmpty())
        return result;
    result.ModalResult = ExecModal(dialog);
    return result;
}

void InstallImportCatalogsDialog()
{
    // The lambda captures nothing, so the hook stays usable however long the editor keeps it; each
    // call builds its own dialog.
    EditorHooks().DialogImportCatalogs = [](const TQxDialogImportCatalogsArgs &args) {
        return ImportCatalogProducts(args.AOwner, args.ACatalog, args.AAutoClose);
    };
}
