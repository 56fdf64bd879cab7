#pragma once

#include "app/fqxCustomForm.h"
#include "model/uqxCatalogExport.h"

#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QWidget;
class TQxSite;
class TQxTopic;

// The wizard that writes the enabled products of the chosen catalogues into "PRODUCTS.CSV" or
// "PRODUCTS.XML" in a folder the user picks: the catalogues, format, folder and picture choice
// first, then the CSV columns or the XML names, then the run.
class TQxDialogExportCatalogs : public TQxCustomDialog
{
    Q_OBJECT

public:
    // Lists the catalogues of the open site that show prices; defaultCatalog is the one checked.
    TQxDialogExportCatalogs(QWidget *AOwner, TQxTopic *defaultCatalog);

    // Shows the wizard modally for the catalogue and returns how it closed.
    static int Execute(QWidget *AOwner, TQxTopic *defaultCatalog);

    // What the controls choose, as the export takes it.
    TQxCatalogExportSettings CurrentSettings() const;
    // The catalogues checked, in list order.
    QList<TQxTopic *> CheckedCatalogs() const;
    // The text of the last export's outcome, as shown on the last page.
    QString FResultText;

    QStackedWidget *pgcExportWiz = nullptr;
    QWidget *TabCatalogs = nullptr;
    QWidget *TabCSV = nullptr;
    QWidget *TabXML = nullptr;
    QWidget *TabExport = nullptr;

    QLabel *lblCatalogs = nullptr;
    QListWidget *lvwCatalogs = nullptr;
    QToolButton *sbtSelectAll = nullptr;
    QToolButton *sbtUnselectAll = nullptr;
    QLabel *lblFormat = nullptr;
    QRadioButton *rbtFormatCSV = nullptr;
    QRadioButton *rbtFormatXML = nullptr;
    QLabel *lblExportPath = nullptr;
    QLineEdit *edtExportPath = nullptr;
    QPushButton *btnBrowseExportPath = nullptr;
    QGroupBox *grpImage = nullptr;
    QRadioButton *rbtUseImageURL = nullptr;
    QRadioButton *rbtUseImageFiles = nullptr;
    QLabel *lblImageSize = nullptr;
    QRadioButton *rbtImageSmall = nullptr;
    QRadioButton *rbtImageLarge = nullptr;
    QGroupBox *grpDescription = nullptr;
    QRadioButton *rbtShortDescription = nullptr;
    QRadioButton *rbtLongDescription = nullptr;

    QLabel *lblCSVseparator = nullptr;
    QComboBox *cbxCSVseparator = nullptr;
    QLabel *lblCSVInfo = nullptr;
    QCheckBox *chkCSVHeader = nullptr;
    QCheckBox *chkCSVQuotes = nullptr;
    QLabel *lblCsvFields = nullptr;
    QListWidget *lvwCsvFields = nullptr;
    QPushButton *imgMoveUp = nullptr;
    QPushButton *imgMoveDown = nullptr;
    QLabel *lblCSVSample = nullptr;

    QLabel *lblXMLInfo = nullptr;
    QLineEdit *edtXMLtagCatalog = nullptr;
    QLineEdit *edtXMLtagProduct = nullptr;
    QLineEdit *edtXMLtagReference = nullptr;
    QLineEdit *edtXMLtagDesignation = nullptr;
    QLineEdit *edtXMLtagPrice = nullptr;
    QLineEdit *edtXMLtagProductTax = nullptr;
    QLineEdit *edtXMLtagDescription = nullptr;
    QLineEdit *edtXMLtagImageUrl = nullptr;
    QLineEdit *edtXMLtagWeight = nullptr;
    QLineEdit *edtXMLtagQuantity = nullptr;
    QLineEdit *edtXMLtagProductUrl = nullptr;
    QPlainTextEdit *memXMLPreview = nullptr;

    QLabel *lblExportProgress = nullptr;
    QLabel *lblCatalogsProgress = nullptr;
    QProgressBar *pbCatalogs = nullptr;
    QLabel *lblProductsProgress = nullptr;
    QProgressBar *pbProducts = nullptr;
    QLabel *lblExportResult = nullptr;

    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnOpenDstFolder = nullptr;

    // The field name edit of a column id.
    QLineEdit *XmlTagEdit(int id) const;

    void btnNextClick();
    void btnBackClick();
    void btnBrowseExportPathClick();
    void btnOpenDstFolderClick();
    void rbtFormatCSVClick();
    void rbtUseImageURLClick();
    // Refreshes the CSV sample line (separator, quotes, header box, column checks and moves).
    void RefreshCSVSample();
    // Refreshes the XML preview.
    void edtXMLtagCatalogChange();
    void imgMoveUpClick();
    void imgMoveDownClick();
    void sbtSelectAllClick(bool bCheck);
    // Shows the export folder and keeps it for the next run.
    void SetExportFolder(const QString &folder);
    // Runs the export of the last page.
    void ExportCatalogs();

public slots:
    // Escape does not close the wizard while the export runs.
    void reject() override;

private:
    QWidget *MakeCatalogsPage();
    QWidget *MakeCSVPage();
    QWidget *MakeXMLPage();
    QWidget *MakeExportPage();
    void MoveColumn(int delta);
    // The first page's checks; true when the wizard may go on.
    bool CheckFirstPage();
    // The XML names' check; true when every name may be written.
    bool CheckXmlTags();

    TQxSite *FSite = nullptr;
    QString sSiteUrl;
    QString sExportFileName;
    bool FRunning = false;
};

// The picture lookup of the export: the first picture of a paragraph from the media library.
TQxExportPictureLookup ExportPictureLookup();

// Installs the wizard as the editor's DialogExportCatalogs.
void InstallExportCatalogsDialog();
