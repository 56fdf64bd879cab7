/*
 * Leads the user through exporting product catalogues of a site to one CSV or XML file.
 * btnNextClick checks the page being left, goes on to the CSV or the XML options and from there to
 * the progress page, where ExportCatalogs starts at once. CurrentSettings gathers the controls of
 * the pages into one value, which the previews, the tag check and the export all use, so that they
 * agree. FRunning is set during the export and keeps the dialog open while the progress callbacks
 * process events. The format and the folder are remembered in the program settings.
 */
#include "steps/shop/fqxDialogExportCatalogs.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The format and the last folder are stored under this section; with another name the stored
// choices would no longer be found.
const QString kSection = u"DlgExportCat"_s;
const QString kCRLF = u"\r\n"_s;
// The row's topic, by uid: a topic removed meanwhile is then simply not found.
constexpr int kTopicUidRole = Qt::UserRole;
// It may equal kTopicUidRole because the two are used on different lists, this one on lvwCsvFields
// and the other on lvwCatalogs.
constexpr int kColumnIdRole = Qt::UserRole;

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QRadioButton *MakeRadio(QWidget *parent, const QString &name, const QString &text)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setObjectName(name);
    return radio;
}

} // namespace

// Returns the function through which the exporter asks a topic for the picture of a paragraph.
// ExportCatalogs passes it on, while the CSV sample does without it because it shows only the
// header line. The function captures nothing and can be kept for any length of time.
TQxExportPictureLookup ExportPictureLookup()
{
    return [](const TQxTopic &topic, const TXMLTag *paragraph, int minSize, bool bRelPath) {
        return topic.BrickVal_GetPic(paragraph, 0, minSize, bRelPath);
    };
}

// The site comes from the given catalogue, or is the current one when there is none, and it may be
// null. The pages are made first because the connections need their widgets, and the stored
// choices are applied last.
TQxDialogExportCatalogs::TQxDialogExportCatalogs(QWidget *AOwner, TQxTopic *defaultCatalog)
    : TQxCustomDialog(AOwner)
    , FSite(defaultCatalog ? defaultCatalog->FParentSite : QxMainServices().FCurrentSite)
{
    setObjectName(u"QxDialogExportCatalogs"_s);
    setWindowTitle(_("Export Catalog"));
    setMinimumSize(640, 560);

    pgcExportWiz = new QStackedWidget(this);
    pgcExportWiz->setObjectName(u"pgcExportWiz"_s);
    // Each page function fills the member pointers of its own controls, so all of them must have
    // run before the connections below.
    pgcExportWiz->addWidget(TabCatalogs = MakeCatalogsPage());
    pgcExportWiz->addWidget(TabCSV = MakeCSVPage());
    pgcExportWiz->addWidget(TabXML = MakeXMLPage());
    pgcExportWiz->addWidget(TabExport = MakeExportPage());

    btnBack = new QPushButton(_("< Back"), this);
    btnBack->setObjectName(u"btnBack"_s);
    btnNext = new QPushButton(_("Next >"), this);
    btnNext->setObjectName(u"btnNext"_s);
    btnNext->setDefault(true);
    btnCancel = new QPushButton(_("Cancel"), this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnOpenDstFolder = new QPushButton(_("Open export folder..."), this);
    btnOpenDstFolder->setObjectName(u"btnOpenDstFolder"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOpenDstFolder);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcExportWiz, 1);
    layout->addLayout(buttons);

    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    // On the last page this button reads Close and gives mrOK, whether or not the export
    // succeeded. The test of FRunning is needed here because done does not pass through reject.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (!FRunning)
            done(pgcExportWiz->currentWidget() == TabExport ? mrOK : mrCancel);
    });
    connect(btnOpenDstFolder, &QPushButton::clicked, this, [this] { btnOpenDstFolderClick(); });
    connect(btnBrowseExportPath, &QPushButton::clicked, this,
            [this] { btnBrowseExportPathClick(); });
    connect(sbtSelectAll, &QToolButton::clicked, this, [this] { sbtSelectAllClick(true); });
    connect(sbtUnselectAll, &QToolButton::clicked, this, [this] { sbtSelectAllClick(false); });
    // clicked fires for the option the user picks, whereas toggled would fire for both options of
    // a switch. It does not fire for setChecked, so the constructor calls the handlers itself.
    for (QRadioButton *radio : {rbtFormatCSV, rbtFormatXML})
        connect(radio, &QRadioButton::clicked, this, [this] { rbtFormatCSVClick(); });
    for (QRadioButton *radio : {rbtUseImageURL, rbtUseImageFiles})
        connect(radio, &QRadioButton::clicked, this, [this] { rbtUseImageURLClick(); });
    // For an editable box this signal covers both a typed separator and one picked from the list.
    connect(cbxCSVseparator, &QComboBox::editTextChanged, this, [this] { RefreshCSVSample(); });
    connect(chkCSVQuotes, &QCheckBox::toggled, this, [this] { RefreshCSVSample(); });
    connect(lvwCsvFields, &QListWidget::itemChanged, this, [this] { RefreshCSVSample(); });
    connect(imgMoveUp, &QPushButton::clicked, this, [this] { imgMoveUpClick(); });
    connect(imgMoveDown, &QPushButton::clicked, this, [this] { imgMoveDownClick(); });
    // The ids -2 and -1 stand for the catalogue and product tags, and those from 0 up for the
    // columns. CheckXmlTags uses the same numbering. Each id below ecColumnCount needs a field in
    // XmlTagEdit to connect to.
    for (int id = -2; id < ecColumnCount; ++id) {
        QLineEdit *edit = id == -2   ? edtXMLtagCatalog
                          : id == -1 ? edtXMLtagProduct
                                     : XmlTagEdit(id);
        connect(edit, &QLineEdit::textChanged, this, [this] { edtXMLtagCatalogChange(); });
    }

    // The catalogues that show prices, in the order of the topic list.
    if (FSite && FSite->FTopicList) {
        for (const TQxTopic *topic : FSite->FTopicList->Topics()) {
            // Other kinds of topics, and catalogues that do not use prices, never reach the list.
            if (topic->GetType() != u"catalogue"_s || !topic->UsePrice())
                continue;
            // A topic without a name is listed under its text title, so that its row is not blank.
            QString caption = topic->TopicName();
            if (caption.isEmpty())
                caption = topic->TopicTextTitle();
            auto *row = new QListWidgetItem(caption, lvwCatalogs);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            // When no catalogue was given, nothing matches and every row starts unticked.
            row->setCheckState(topic == defaultCatalog ? Qt::Checked : Qt::Unchecked);
            row->setData(kTopicUidRole, topic->GetTopicUID());
        }
    }

    TCustomIniFile &settings = ProgramServices().Settings();
    // CSV is the format until a choice has been stored.
    const bool bCSV = settings.ReadBool(kSection, u"CSV"_s, true);
    (bCSV ? rbtFormatCSV : rbtFormatXML)->setChecked(true);
    // Besides the captions this sets sExportFileName, which CheckFirstPage needs for its test of
    // an existing file. It also writes back the format that was just read.
    rbtFormatCSVClick();
    if (FSite)
        sSiteUrl = ExportSiteUrl(*FSite);
    // The remembered folder may have gone since; CheckFirstPage tests it before the wizard moves
    // on.
    edtExportPath->setText(settings.ReadString(kSection, u"LastPath"_s, QString()));
    rbtUseImageURL->setChecked(true);
    // Called by hand because setChecked does not emit clicked. It leaves the small picture and the
    // short description chosen.
    rbtUseImageURLClick();

    pgcExportWiz->setCurrentWidget(TabCatalogs);
    btnBack->hide();
    btnOpenDstFolder->hide();
    AfterConstruction();
}

QWidget *TQxDialogExportCatalogs::MakeCatalogsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"TabCatalogs"_s);
    lblCatalogs = MakeLabel(page, u"lblCatalogs"_s, _("Select the catalogs to export"));
    lvwCatalogs = new QListWidget(page);
    lvwCatalogs->setObjectName(u"lvwCatalogs"_s);
    sbtSelectAll =
        MakeSpeedButton(page, u"sbtSelectAll"_s, u"checkbox-multiple-outline"_s, _("Select all"));
    sbtUnselectAll = MakeSpeedButton(page, u"sbtUnselectAll"_s,
                                     u"checkbox-multiple-blank-outline"_s, _("Unselect all"));
    lblFormat = MakeLabel(page, u"lblFormat"_s, _("Select the export file format"));
    rbtFormatCSV = MakeRadio(page, u"rbtFormatCSV"_s, _("CSV"));
    rbtFormatXML = MakeRadio(page, u"rbtFormatXML"_s, _("XML"));
    // This label and rbtUseImageFiles are made without a text: both name the export file, and
    // rbtFormatCSVClick fills them in once the format is known.
    lblExportPath = MakeLabel(page, u"lblExportPath"_s, QString());
    edtExportPath = new QLineEdit(page);
    edtExportPath->setObjectName(u"edtExportPath"_s);
    // The path cannot be typed; it comes from the settings or from the Browse button.
    edtExportPath->setReadOnly(true);
    btnBrowseExportPath = new QPushButton(_("Browse..."), page);
    btnBrowseExportPath->setObjectName(u"btnBrowseExportPath"_s);

    grpImage = new QGroupBox(_("Product Image"), page);
    grpImage->setObjectName(u"grpImage"_s);
    // Radio buttons with the same parent exclude each other. The source and the size each get a
    // widget of their own, since otherwise only one of the four could be chosen at a time.
    auto *imageSource = new QWidget(grpImage);
    rbtUseImageURL =
        MakeRadio(imageSource, u"rbtUseImageURL"_s, _("Export the image URLs of your website"));
    rbtUseImageFiles = MakeRadio(imageSource, u"rbtUseImageFiles"_s, QString());
    auto *imageSize = new QWidget(grpImage);
    lblImageSize = MakeLabel(imageSize, u"lblImageSize"_s, _("Image size :"));
    rbtImageSmall = MakeRadio(imageSize, u"rbtImageSmall"_s, _("Small"));
    rbtImageLarge = MakeRadio(imageSize, u"rbtImageLarge"_s, _("Large"));
    auto *sourceLayout = new QVBoxLayout(imageSource);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->addWidget(rbtUseImageURL);
    sourceLayout->addWidget(rbtUseImageFiles);
    auto *sizeLayout = new QHBoxLayout(imageSize);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->addWidget(lblImageSize);
    sizeLayout->addWidget(rbtImageSmall);
    sizeLayout->addWidget(rbtImageLarge);
    sizeLayout->addStretch();
    auto *imageLayout = new QVBoxLayout(grpImage);
    imageLayout->addWidget(imageSource);
    imageLayout->addWidget(imageSize);

    grpDescription = new QGroupBox(_("Product Description"), page);
    grpDescription->setObjectName(u"grpDescription"_s);
    // The group box is the parent here, which keeps this pair apart from the format buttons that
    // sit directly on the page.
    rbtShortDescription = MakeRadio(grpDescription, u"rbtShortDescription"_s,
                                    _("Export a short description of the products"));
    rbtLongDescription = MakeRadio(grpDescription, u"rbtLongDescription"_s,
                                   _("Export a long description of the products"));
    auto *descriptionLayout = new QVBoxLayout(grpDescription);
    descriptionLayout->addWidget(rbtShortDescription);
    descriptionLayout->addWidget(rbtLongDescription);

    auto *tools = new QHBoxLayout;
    tools->addWidget(sbtSelectAll);
    tools->addWidget(sbtUnselectAll);
    tools->addStretch();
    auto *formats = new QHBoxLayout;
    formats->addWidget(rbtFormatCSV);
    formats->addWidget(rbtFormatXML);
    formats->addStretch();
    auto *path = new QHBoxLayout;
    path->addWidget(edtExportPath, 1);
    path->addWidget(btnBrowseExportPath);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(lblCatalogs);
    layout->addWidget(lvwCatalogs, 1);
    layout->addLayout(tools);
    layout->addWidget(lblFormat);
    layout->addLayout(formats);
    layout->addWidget(lblExportPath);
    layout->addLayout(path);
    layout->addWidget(grpImage);
    layout->addWidget(grpDescription);
    return page;
}

QWidget *TQxDialogExportCatalogs::MakeCSVPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"TabCSV"_s);
    lblCSVseparator = MakeLabel(page, u"lblCSVseparator"_s, _("Separator"));
    cbxCSVseparator = new QComboBox(page);
    cbxCSVseparator->setObjectName(u"cbxCSVseparator"_s);
    cbxCSVseparator->setEditable(true);
    cbxCSVseparator->addItems({u";"_s, u","_s});
    // Index 1 is the comma, which the explanation below calls the usual separator. The user may
    // also type another one, and btnNextClick checks it.
    cbxCSVseparator->setCurrentIndex(1);
    lblCSVInfo = MakeLabel(
        page, u"lblCSVInfo"_s,
        _("The CSV (Coma Separated Value) format generally use the coma  (,)  character as "
          "separator and no double quotes enclosed value. Depending on the application which "
          "will import the CSV file, you may change these parameters."));
    lblCSVInfo->setWordWrap(true);
    chkCSVHeader =
        new QCheckBox(_("Add field names in the first line of the PRODUCTS.CSV file"), page);
    chkCSVHeader->setObjectName(u"chkCSVHeader"_s);
    chkCSVQuotes = new QCheckBox(_("Enclose values with double quotes"), page);
    chkCSVQuotes->setObjectName(u"chkCSVQuotes"_s);
    lblCsvFields = MakeLabel(page, u"lblCsvFields"_s, _("Exported product values"));
    lvwCsvFields = new QListWidget(page);
    lvwCsvFields->setObjectName(u"lvwCsvFields"_s);
    // The columns start in the XML order and all ticked. The user can then reorder them, so the id
    // is kept in the row itself and not derived from its position.
    for (int id : ExportXmlOrder()) {
        auto *row = new QListWidgetItem(ExportColumnCaption(id), lvwCsvFields);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
        row->setData(kColumnIdRole, id);
    }
    imgMoveUp = new QPushButton(ProgramIcon(u"arrow-up-bold"_s), _("Move up"), page);
    imgMoveUp->setObjectName(u"imgMoveUp"_s);
    imgMoveDown = new QPushButton(ProgramIcon(u"arrow-down-bold"_s), _("Move down"), page);
    imgMoveDown->setObjectName(u"imgMoveDown"_s);
    lblCSVSample = MakeLabel(page, u"lblCSVSample"_s, QString());
    // The sample contains whatever separator the user typed, and as plain text none of it can be
    // taken for markup.
    lblCSVSample->setTextFormat(Qt::PlainText);
    lblCSVSample->setWordWrap(true);

    auto *separator = new QHBoxLayout;
    separator->addWidget(lblCSVseparator);
    separator->addWidget(cbxCSVseparator);
    separator->addStretch();
    auto *moves = new QVBoxLayout;
    moves->addWidget(imgMoveUp);
    moves->addWidget(imgMoveDown);
    moves->addStretch();
    auto *fields = new QHBoxLayout;
    fields->addWidget(lvwCsvFields, 1);
    fields->addLayout(moves);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(separator);
    layout->addWidget(lblCSVInfo);
    layout->addWidget(chkCSVHeader);
    layout->addWidget(chkCSVQuotes);
    layout->addWidget(lblCsvFields);
    layout->addLayout(fields, 1);
    layout->addWidget(lblCSVSample);
    return page;
}

QWidget *TQxDialogExportCatalogs::MakeXMLPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"TabXML"_s);
    lblXMLInfo = MakeLabel(page, u"lblXMLInfo"_s,
                           _("Enter your XML tag names (leave a product tag blank if not "
                             "exported)"));
    lblXMLInfo->setWordWrap(true);
    auto *form = new QFormLayout;
    // The field is passed as a reference to the member pointer, so one call creates it, stores it
    // in the dialog and adds its row. The starting text is given at construction, before
    // textChanged is connected, so the preview is not rebuilt for it.
    const auto edit = [&](QLineEdit *&target, const QString &name, const QString &caption,
                          const QString &text) {
        target = new QLineEdit(text, page);
        target->setObjectName(name);
        form->addRow(caption, target);
    };
    edit(edtXMLtagCatalog, u"edtXMLtagCatalog"_s, _("Main catalog tag:"), u"catalog"_s);
    edit(edtXMLtagProduct, u"edtXMLtagProduct"_s, _("Main product tag:"), u"product"_s);
    edit(edtXMLtagReference, u"edtXMLtagReference"_s, _("Product reference tag:"),
         ExportColumnDefaultTag(ecReference));
    edit(edtXMLtagDesignation, u"edtXMLtagDesignation"_s, _("Product name tag:"),
         ExportColumnDefaultTag(ecDesignation));
    edit(edtXMLtagPrice, u"edtXMLtagPrice"_s, _("Product price tag:"),
         ExportColumnDefaultTag(ecPrice));
    edit(edtXMLtagProductTax, u"edtXMLtagProductTax"_s, _("Product tax tag:"),
         ExportColumnDefaultTag(ecTax));
    edit(edtXMLtagDescription, u"edtXMLtagDescription"_s, _("Product description tag:"),
         ExportColumnDefaultTag(ecDescription));
    edit(edtXMLtagImageUrl, u"edtXMLtagImageUrl"_s, _("Product image URL tag:"),
         ExportColumnDefaultTag(ecImageUrl));
    edit(edtXMLtagWeight, u"edtXMLtagWeight"_s, _("Product weight tag:"),
         ExportColumnDefaultTag(ecWeight));
    edit(edtXMLtagQuantity, u"edtXMLtagQuantity"_s, _("Product quantity tag:"),
         ExportColumnDefaultTag(ecQuantity));
    edit(edtXMLtagProductUrl, u"edtXMLtagProductUrl"_s, _("Product URL tag:"),
         ExportColumnDefaultTag(ecProductUrl));
    auto *preview = new QGroupBox(_("Preview"), page);
    memXMLPreview = new QPlainTextEdit(preview);
    memXMLPreview->setObjectName(u"memXMLPreview"_s);
    memXMLPreview->setReadOnly(true);
    // A fixed-width font keeps the leading spaces of the preview lined up as nesting.
    memXMLPreview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(memXMLPreview);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(lblXMLInfo);
    layout->addLayout(form);
    layout->addWidget(preview, 1);
    return page;
}

QWidget *TQxDialogExportCatalogs::MakeExportPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"TabExport"_s);
    lblExportProgress =
        MakeLabel(page, u"lblExportProgress"_s, _("Export in progress, please wait..."));
    lblCatalogsProgress = MakeLabel(page, u"lblCatalogsProgress"_s, _("Catalogs"));
    pbCatalogs = new QProgressBar(page);
    pbCatalogs->setObjectName(u"pbCatalogs"_s);
    lblProductsProgress = MakeLabel(page, u"lblProductsProgress"_s, _("Products"));
    pbProducts = new QProgressBar(page);
    pbProducts->setObjectName(u"pbProducts"_s);
    lblExportResult = MakeLabel(page, u"lblExportResult"_s, QString());
    // The result may hold paths, error texts and a list with line breaks. Plain text shows these
    // as they are, where rich text would run the lines together.
    lblExportResult->setTextFormat(Qt::PlainText);
    lblExportResult->setWordWrap(true);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(lblExportProgress);
    layout->addWidget(lblCatalogsProgress);
    layout->addWidget(pbCatalogs);
    layout->addWidget(lblProductsProgress);
    layout->addWidget(pbProducts);
    layout->addWidget(lblExportResult, 1);
    return page;
}

// Without a site there is nothing to export, so the dialog is not shown and the caller gets the
// same result as after a cancel.
int TQxDialogExportCatalogs::Execute(QWidget *AOwner, TQxTopic *defaultCatalog)
{
    TQxDialogExportCatalogs dialog(AOwner, defaultCatalog);
    if (!dialog.FSite)
        return mrCancel;
    return ExecModal(dialog);
}

// Ties a column id to its tag field. CurrentSettings uses the result for each id of ExportXmlOrder
// without testing for null, so a column added to that order needs a case here.
QLineEdit *TQxDialogExportCatalogs::XmlTagEdit(int id) const
{
    switch (id) {
    case ecReference:
        return edtXMLtagReference;
    case ecDesignation:
        return edtXMLtagDesignation;
    case ecPrice:
        return edtXMLtagPrice;
    case ecTax:
        return edtXMLtagProductTax;
    case ecDescription:
        return edtXMLtagDescription;
    case ecImageUrl:
        return edtXMLtagImageUrl;
    case ecWeight:
        return edtXMLtagWeight;
    case ecQuantity:
        return edtXMLtagQuantity;
    case ecProductUrl:
        return edtXMLtagProductUrl;
    default:
        return nullptr;
    }
}

// Reads the controls afresh at each call and stores nothing, so the previews, the checks and the
// export see what is on screen at that moment. The fields of the page for the other format are
// read too.
TQxCatalogExportSettings TQxDialogExportCatalogs::CurrentSettings() const
{
    TQxCatalogExportSettings settings;
    settings.bCSV = rbtFormatCSV->isChecked();
    settings.sSep = cbxCSVseparator->currentText();
    settings.bQuotes = chkCSVQuotes->isChecked();
    settings.bHeader = chkCSVHeader->isChecked();
    // Whatever columns the settings start with are dropped, so that the list holds exactly the
    // rows on screen.
    settings.Columns.clear();
    for (int i = 0; i < lvwCsvFields->count(); ++i) {
        const QListWidgetItem *row = lvwCsvFields->item(i);
        // The order of the rows becomes the order of the columns, and an unticked row stays in the
        // list with its flag off. If the price is moved to the top, its pair becomes the first
        // entry.
        settings.Columns.append(
            {row->data(kColumnIdRole).toInt(), row->checkState() == Qt::Checked});
    }
    settings.sSiteUrl = sSiteUrl;
    settings.bImageFiles = rbtUseImageFiles->isChecked();
    settings.bLargeImage = rbtImageLarge->isChecked();
    settings.bLongDescription = rbtLongDescription->isChecked();
    settings.ExportFolder = edtExportPath->text();
    // Spaces around a tag are dropped, so a field with only spaces counts as blank.
    settings.CatalogTag = edtXMLtagCatalog->text().trimmed();
    settings.ProductTag = edtXMLtagProduct->text().trimmed();
    for (int id : ExportXmlOrder())
        settings.FieldTags[id] = XmlTagEdit(id)->text().trimmed();
    return settings;
}

// Looks each ticked row up again by its uid, so the list can be shorter than the number of ticks.
// The topics still belong to the site.
QList<TQxTopic *> TQxDialogExportCatalogs::CheckedCatalogs() const
{
    QList<TQxTopic *> topics;
    if (!FSite)
        return topics;
    for (int i = 0; i < lvwCatalogs->count(); ++i) {
        const QListWidgetItem *row = lvwCatalogs->item(i);
        if (row->checkState() != Qt::Checked)
            continue;
        if (TQxTopic *topic = FSite->GetTopicFromUID(row->data(kTopicUidRole).toString()))
            topics << topic;
    }
    return topics;
}

// Nothing listens to the ticks of this list, so the signals need not be blocked as they are for
// the CSV fields.
void TQxDialogExportCatalogs::sbtSelectAllClick(bool bCheck)
{
    for (int i = 0; i < lvwCatalogs->count(); ++i)
        lvwCatalogs->item(i)->setCheckState(bCheck ? Qt::Checked : Qt::Unchecked);
}

// Keeps what depends on the format in step: the stored choice, the file name and the two captions
// that mention it. The file name set here is also the one CheckFirstPage looks for in the folder.
void TQxDialogExportCatalogs::rbtFormatCSVClick()
{
    const bool bCSV = rbtFormatCSV->isChecked();
    ProgramServices().Settings().WriteBool(kSection, u"CSV"_s, bCSV);
    sExportFileName = bCSV ? u"PRODUCTS.CSV"_s : u"PRODUCTS.XML"_s;
    lblExportPath->setText(
        FormatText(_("Select the location where to export the %s file"), sExportFileName));
    rbtUseImageFiles->setText(
        FormatText(_("Export product image files with the %s file"), sExportFileName));
}

// Proposes the size and description that go with the source: small and short for image URLs, large
// and long for image files. The user may change them afterwards, but another click on a source
// sets them again.
void TQxDialogExportCatalogs::rbtUseImageURLClick()
{
    const bool bUrls = rbtUseImageURL->isChecked();
    (bUrls ? rbtImageSmall : rbtImageLarge)->setChecked(true);
    (bUrls ? rbtShortDescription : rbtLongDescription)->setChecked(true);
}

// The folder is stored at once, so it is remembered even if the wizard is cancelled later.
void TQxDialogExportCatalogs::SetExportFolder(const QString &folder)
{
    edtExportPath->setText(folder);
    ProgramServices().Settings().WriteString(kSection, u"LastPath"_s, folder);
}

void TQxDialogExportCatalogs::btnBrowseExportPathClick()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, lblExportPath->text(), edtExportPath->text());
    // Cancelling the folder dialog returns an empty string, and the previous folder then stays.
    if (!folder.isEmpty())
        SetExportFolder(QDir::toNativeSeparators(folder));
}

void TQxDialogExportCatalogs::btnOpenDstFolderClick()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(edtExportPath->text()));
}

// The sample is the header line of the exporter itself, so separator, quotes, order and ticks show
// as the file would have them. It needs FSite to be set, which Execute makes sure of before the
// dialog is shown.
void TQxDialogExportCatalogs::RefreshCSVSample()
{
    TQxCatalogExportSettings settings = CurrentSettings();
    settings.bCSV = true;
    const TQxCatalogExport exporter(*FSite, settings);
    lblCSVSample->setText(_("Format example : ") + u"   "_s + exporter.BuildCSVHeader());
}

// Writes the skeleton of one product with the current tags. A blank field tag leaves its line out.
// A blank product tag leaves out both its opening and closing lines, while the fields keep their
// indent of eight spaces.
void TQxDialogExportCatalogs::edtXMLtagCatalogChange()
{
    const TQxCatalogExportSettings settings = CurrentSettings();
    QString text;
    if (!settings.CatalogTag.isEmpty())
        text += u'<' + settings.CatalogTag + u'>' + kCRLF;
    if (!settings.ProductTag.isEmpty())
        text += u"    <"_s + settings.ProductTag + u'>' + kCRLF;
    for (int id : ExportXmlOrder()) {
        const QString &tag = settings.FieldTags[id];
        if (!tag.isEmpty())
            text += u"        <"_s + tag + u"></"_s + tag + u'>' + kCRLF;
    }
    if (!settings.ProductTag.isEmpty())
        text += u"    </"_s + settings.ProductTag + u'>' + kCRLF;
    if (!settings.CatalogTag.isEmpty())
        text += u"</"_s + settings.CatalogTag + u'>';
    memXMLPreview->setPlainText(text);
}

// Moves the selected field by delta places. Without a selection, or at the end of the list, it
// does nothing: row 0 with delta -1 gives target -1 and returns.
void TQxDialogExportCatalogs::MoveColumn(int delta)
{
    const int row = lvwCsvFields->currentRow();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= lvwCsvFields->count())
        return;
    {
        const QSignalBlocker blocker(lvwCsvFields);
        // takeItem hands the item over and insertItem gives it back to the list. The target needs
        // no correction: moving row 2 to 3, the old row 3 slides to 2 once the item is out, and
        // inserting at 3 puts the item just after it.
        QListWidgetItem *item = lvwCsvFields->takeItem(row);
        lvwCsvFields->insertItem(target, item);
        // The selection goes along with the field, so pressing the button again moves the same one
        // further.
        lvwCsvFields->setCurrentRow(target);
    }
    RefreshCSVSample();
}

void TQxDialogExportCatalogs::imgMoveUpClick()
{
    MoveColumn(-1);
}

void TQxDialogExportCatalogs::imgMoveDownClick()
{
    MoveColumn(1);
}

// Tests the catalogues, then the folder, then an existing file, and stops at the first problem.
// The question about replacing comes last because it needs a folder that exists.
bool TQxDialogExportCatalogs::CheckFirstPage()
{
    if (CheckedCatalogs().isEmpty()) {
        qxMessageDlg(_("Please select at least one catalog"), mtCustom, TQxMsgDlgButtons::OK);
        return false;
    }
    const QString folder = edtExportPath->text();
    // A folder that was remembered but has since been removed fails here just like an empty path.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        qxMessageDlg(_("Please click on the \"Browse\" button to choose the location where to "
                       "export your catalog products."),
                     mtCustom, TQxMsgDlgButtons::OK);
        return false;
    }
    if (QFileInfo::exists(QDir(folder).filePath(sExportFileName))) {
        const QString text = FormatText(_("The file %s already exists in the directory you "
                                          "selected.<br><br>Do you want to replace it ?"),
                                        sExportFileName);
        // Only Yes goes on; any other answer leaves the user on the first page, where another
        // folder can be chosen.
        if (ShowMessageEx(mtWarning, text, smeYesNoCancel | smeNotAgain, u"exportCat"_s) != mrYes)
            return false;
    }
    return true;
}

bool TQxDialogExportCatalogs::CheckXmlTags()
{
    const TQxCatalogExportSettings settings = CurrentSettings();
    const int invalid = FirstInvalidXmlTag(settings);
    // -3 means that no tag was refused. Otherwise the value names the field: -2 the catalogue tag,
    // -1 the product tag, and anything else a column id.
    if (invalid == -3)
        return true;
    QLineEdit *edit = invalid == -2   ? edtXMLtagCatalog
                      : invalid == -1 ? edtXMLtagProduct
                                      : XmlTagEdit(invalid);
    const QString name = edit->text().trimmed();
    // A blank name gets the message about the main catalogue tag; the page itself tells the user
    // that product tags may be left blank.
    if (name.isEmpty()) {
        qxMessageDlg(_("Please enter the main catalog tag."), mtCustom, TQxMsgDlgButtons::OK);
    } else {
        qxMessageDlg(FormatText(_("\"%s\" is not a valid XML tag name: a tag name begins with a "
                                  "letter or \"_\" and holds only letters, digits, \"_\", \"-\" "
                                  "and \".\"."),
                                name),
                     mtCustom, TQxMsgDlgButtons::OK);
    }
    // The refused name is selected, so typing replaces it straight away.
    edit->setFocus();
    edit->selectAll();
    return false;
}

// What the button does depends on the page shown. A failed check returns before the page changes,
// so the user stays with the field to correct.
void TQxDialogExportCatalogs::btnNextClick()
{
    QWidget *page = pgcExportWiz->currentWidget();
    if (page == TabCatalogs) {
        if (!CheckFirstPage())
            return;
        pbCatalogs->setMaximum(int(CheckedCatalogs().size()));
        if (rbtFormatCSV->isChecked()) {
            pgcExportWiz->setCurrentWidget(TabCSV);
            // The sample is otherwise made only when a control changes, so it would still be empty
            // on the first visit. The XML preview below is built on arrival for the same reason.
            RefreshCSVSample();
        } else {
            pgcExportWiz->setCurrentWidget(TabXML);
            edtXMLtagCatalogChange();
        }
        btnBack->show();
        btnNext->setText(_("Export"));
        return;
    }
    if (page == TabXML && !CheckXmlTags())
        return;
    // The test applies to the CSV page only, as a separator left unusable there does not matter to
    // an XML export.
    if (page == TabCSV && !IsUsableCSVSeparator(cbxCSVseparator->currentText())) {
        qxMessageDlg(_("The separator cannot be a double quote or a line break."), mtCustom,
                     TQxMsgDlgButtons::OK);
        cbxCSVseparator->setFocus();
        return;
    }
    if (page != TabCSV && page != TabXML)
        return;
    // The progress page is shown and the buttons hidden before the export starts, because
    // ExportCatalogs returns only when the work is over. The button for the folder appears after
    // that, also when the export failed.
    pgcExportWiz->setCurrentWidget(TabExport);
    btnBack->hide();
    btnNext->hide();
    btnCancel->setText(_("Close"));
    ExportCatalogs();
    btnOpenDstFolder->show();
}

// Both option pages lead back to the first one. Their controls keep what was entered, and Next
// runs the first page's checks again, so a changed folder or format is tested too.
void TQxDialogExportCatalogs::btnBackClick()
{
    pgcExportWiz->setCurrentWidget(TabCatalogs);
    btnBack->hide();
    btnNext->show();
    btnNext->setText(_("Next >"));
}

void TQxDialogExportCatalogs::ExportCatalogs()
{
    if (FRunning || !FSite)
        return;
    // The rollback puts FRunning back to false however the function is left, so the dialog cannot
    // stay locked after an exception.
    const QScopedValueRollback running(FRunning, true);
    btnCancel->setEnabled(false);
    const QList<TQxTopic *> catalogs = CheckedCatalogs();
    // The maximum is at least 1 because a progress bar with the range 0 to 0 shows a busy
    // animation instead of a value.
    pbCatalogs->setRange(0, std::max(1, int(catalogs.size())));
    pbCatalogs->setValue(0);
    pbProducts->setValue(0);
    lblExportResult->clear();

    TQxCatalogExportProgress progress;
    progress.Product = [this](int n, int count) {
        // The range has to come before the value, since a bar ignores a value outside its range.
        // After a catalogue of 40 products, product 41 of the next one would not show under the
        // old maximum.
        pbProducts->setRange(0, std::max(1, count));
        pbProducts->setValue(n);
        lblProductsProgress->setText(_("Products") + u" ("_s + QString::number(n) + u'/' +
                                     QString::number(count) + u')');
        // Lets the bars repaint during the export. User input is processed here as well, which is
        // why closing has to be held off through FRunning.
        QApplication::processEvents();
    };
    progress.Catalog = [this](int k, int total) {
        lblCatalogsProgress->setText(_("Catalogs") + u" ("_s + QString::number(k) + u'/' +
                                     QString::number(total) + u')');
        pbCatalogs->setValue(k);
        QApplication::processEvents();
    };
    // The settings are read once, here, so later changes to the controls have no effect on a
    // running export.
    TQxCatalogExport exporter(*FSite, CurrentSettings(), ExportPictureLookup());
    const TQxCatalogExportResult result = exporter.ExportCatalogs(catalogs, progress);
    if (result) {
        FResultText = _("Export successfully completed.");
        // Both bars are filled on success, even if the last progress call stopped short of the end
        // or none was made.
        pbCatalogs->setValue(pbCatalogs->maximum());
        pbProducts->setValue(pbProducts->maximum());
    } else {
        FResultText =
            FormatText(_("The file %s could not be written: %s"),
                       QStringList{QDir::toNativeSeparators(exporter.Settings().ExportFilePath()),
                                   result.Error});
    }
    // The list of pictures is added after success and failure alike, so an export can be completed
    // and still report some of them.
    if (!result.PictureProblems.isEmpty())
        FResultText += kCRLF + kCRLF + _("These pictures were not exported:") + kCRLF +
                       result.PictureProblems.join(kCRLF);
    lblExportProgress->setText(result ? _("Export successfully completed.")
                                      : _("The export failed."));
    lblExportResult->setText(FResultText);
    btnCancel->setEnabled(true);
}

// Escape and the window's close button arrive here, and both are ignored while an export runs.
// Disabling btnCancel alone would not stop them.
void TQxDialogExportCatalogs::reject()
{
    if (!FRunning)
        TQxCustomDialog::reject();
}

// The caller gets only the modal result, where mrOK says that the export page was reached; the
// outcome of the export itself is shown in the dialog.
void InstallExportCatalogsDialog()
{
    EditorHooks().DialogExportCatalogs = [](const TQxDialogExportCatalogsArgs &args) {
        TQxDialogExportCatalogsResult result;
        result.ModalResult = TQxDialogExportCatalogs::Execute(args.AOwner, args.ACatalog);
        return result;
    };
}
