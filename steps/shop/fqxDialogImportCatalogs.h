#pragma once

#include "app/fqxCustomForm.h"
#include "model/uqxCatalogImport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class TQxTopic;
class TXMLParser;
struct TQxDialogImportCatalogsResult;

// The wizard that fills a catalogue with products read from a CSV, text or XML file: the file
// and the target, what happens to products that exist already and the layout of new ones, the
// mapping of the file's fields, then the run with its counts.
class TQxDialogImportCatalogs : public TQxCustomDialog
{
    Q_OBJECT

public:
    // Makes the wizard on its first page; Start() then asks for the file.
    TQxDialogImportCatalogs(QWidget *AOwner, TQxTopic *defaultCatalog, bool bAutoClose);
    ~TQxDialogImportCatalogs() override;

    // The rest of the creation: the message when the site has no catalogue with prices, else the
    // choice of the file at once. The caller shows the wizard only when a file was chosen.
    void Start();

    TQxTopic *FTopic = nullptr;
    bool FAutoClose = false;
    QString FFileContent;
    // CSV: the records of the file as the separator and quote boxes cut them.
    QList<TQxCsvRecord> FFileLines;
    bool FImportTypeXML = false;
    std::unique_ptr<TXMLParser> FXML;
    int nLinePreview = 0;
    int nCsvRefIndex = 0, nCsvNameIndex = 0, nCsvPriceIndex = 0, nCsvDescIndex = 0,
        nCsvImageIndex = 0, nCsvWeightIndex = 0, nCsvQuantityIndex = 0;
    int iName = -1, iPrice = -1, iDesc = -1, iRef = -1, iImage = -1, iWeight = -1, iQuantity = -1;
    int nProductsImported = 0, nProductsIgnored = 0, nProductsUpdated = 0;

    QWidget *pnlWizIntro = nullptr;
    QLabel *lblWizStepTitle = nullptr;
    QStackedWidget *pgcImportWiz = nullptr;
    QWidget *TabCatalogs = nullptr;
    QWidget *tabUpdateOption = nullptr;
    QWidget *TabCSV = nullptr;
    QWidget *TabXML = nullptr;
    QWidget *TabImport = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnEnd = nullptr;

    QComboBox *cbxCatalog = nullptr;
    QLineEdit *edtImportFilename = nullptr;
    QPushButton *btnBrowseImportFile = nullptr;
    QPlainTextEdit *mmoPreview = nullptr;

    QRadioButton *rbtUOSkip = nullptr;
    QRadioButton *rbtUOPriceStock = nullptr;
    QRadioButton *rbtUOAll = nullptr;
    QComboBox *cbxBrickLayout = nullptr;
    QToolButton *spinBrickLayoutUp = nullptr;
    QToolButton *spinBrickLayoutDown = nullptr;

    QComboBox *cbxCSVseparator = nullptr;
    QComboBox *cbxCSVQuote = nullptr;
    QCheckBox *chkCVSheader = nullptr;
    QLabel *lblCsvLinePos = nullptr;
    QToolButton *imgMoveDown = nullptr;
    QToolButton *imgMoveUp = nullptr;
    QComboBox *cbxCsvRef = nullptr;
    QComboBox *cbxCsvName = nullptr;
    QComboBox *cbxCsvPrice = nullptr;
    QComboBox *cbxCsvDescr = nullptr;
    QComboBox *cbxCsvImage = nullptr;
    QComboBox *cbxCsvWeight = nullptr;
    QComboBox *cbxCsvQuantity = nullptr;

    QTreeWidget *tvXML = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QPlainTextEdit *mmoXMLval = nullptr;
    QComboBox *cbxXmlFieldType = nullptr;
    QToolButton *sbtAddXmlField = nullptr;
    QListWidget *lbxXmlImportedFields = nullptr;
    QToolButton *sbtDeleteXmlField = nullptr;

    QLabel *lblProductProgress = nullptr;
    QProgressBar *pgbProducts = nullptr;
    QWidget *pnlResultWarning = nullptr;
    QLabel *lblTotalImported = nullptr;
    QLabel *lblTotalUpdated = nullptr;
    QLabel *lblTotalIgnored = nullptr;
    QLabel *lblCsvLinesIgnored = nullptr;
    QComboBox *cbxCsvLinesIgnored = nullptr;

    // The file-open dialog, then ChooseFile with the file picked.
    void btnBrowseImportFileClick();
    // Takes the file as the one to import: its text, the guesses of quote and separator, and
    // whether Next may go on.
    void ChooseFile(const QString &fileName);
    void btnNextClick();
    void btnBackClick();
    void spinBrickLayoutClick(bool up);
    // Fills the seven CSV lists from the preview line; keepChoices first stores their positions.
    void RefreshCsvPreview(bool keepChoices);
    void imgMoveClick(bool down);
    void tvXMLChange();
    void sbtAddXmlFieldClick();
    void sbtDeleteXmlFieldClick();
    // The checks of the mapping; false, with the message shown, when one fails.
    bool CheckCsv();
    bool CheckXml();
    void RunImport();
    // The layout value chosen ("0", "2", "4", "5"), empty when none.
    QString SelectedLayout() const;

    void reject() override;

private:
    QList<QComboBox *> CsvLists() const;
    void ShowPage(QWidget *page);
    void ReadCsvPositionsOfFile();
    void FillCsvList(QComboBox *list, const QStringList &fields, int position);
    QString RowPath(int row) const;
    int RowOfType(int type) const;
    void Notify(const QString &text);

    bool FFinished = false;
    bool FRunning = false;
};

// Opens the wizard on the catalogue: the file is asked for first, and the wizard is shown only
// once one was chosen. ModalResult 1 (mrOK) once products were imported.
TQxDialogImportCatalogsResult ImportCatalogProducts(QWidget *AOwner, TQxTopic *ACatalog,
                                                    bool AAutoClose);

// Installs the wizard as the editor's product import.
void InstallImportCatalogsDialog();
