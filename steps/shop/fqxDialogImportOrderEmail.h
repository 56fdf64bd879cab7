#pragma once

#include "app/fqxCustomForm.h"
#include "model/uqxOrderEmail.h"

#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QWidget;
class TDzHTMLText;
class TQxSite;

// Lowers the stock of the products of an order e-mail pasted by the user, one order after the
// other: the text page, the rows page where each new quantity may be corrected, and the result
// page. It ends with OK (1) on "Finish"; quantities written before a Cancel stay written.
class TQxDialogImportOrderEmail : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogImportOrderEmail(QWidget *AOwner, TQxSite *ASite);

    QStackedWidget *PageControlWizard;
    QWidget *tabTextImport, *tabItemsList, *tabResult;
    TDzHTMLText *lblInstruction;
    QPushButton *btnPaste;
    QPlainTextEdit *mmoOrderEmail;
    QLabel *lblVerify, *lblNewQty;
    QTreeWidget *lvwItems;
    QLineEdit *edtNewQty;
    QLabel *lblDone, *lblWhatNow, *lblHint;
    QRadioButton *rbtContinue, *rbtFinish;
    QLabel *lblErrorInfo;
    QPushButton *btnPrevious, *btnProcess, *btnCancel2;

    // The translation of "Error": the stock text of a product no catalogue has.
    QString sError;
    // True once quantities have been written.
    bool FQtyUpdated = false;
    // The rows of the order shown, in the order of lvwItems.
    QList<TQxOrderRow> FRows;

    // Opens the help address; the browser by default, a test's recorder when set.
    std::function<void(const QString &)> FOpenUrl;

    // Takes an order from the clipboard onto the rows page; false (and nothing done) when the
    // clipboard holds no order.
    bool PasteOrderFromClipboard();
    void btnPasteClick();
    void btnProcessClick();
    void btnPreviousClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ProcessText();
    void ProcessRows();
    void ShowRows();
    void SelectRow(int index);
    // The row selected in lvwItems; -1 for none.
    int SelectedRow() const;
    void UpdateProcessCaption();

    TQxSite *FSite;
};
