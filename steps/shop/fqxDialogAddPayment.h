#pragma once

#include "app/fqxCustomForm.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QRect;
class TDzHTMLText;

// The choice of a preset payment mode to add to the shop: the presets of the program's shop
// templates folder in the user-interface language, by type, each with its icon, title and
// presentation. Presets of online providers whose callback the shop already uses are left out.
// After OK, FPaymentTemplate is the full path of the chosen preset file.
class TQxDialogAddPayment : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ACallbacksAlreadyUsed: the callbacks of the shop's online modes, each between blanks
    // (" sc_paypal sc_other "), or empty.
    TQxDialogAddPayment(QWidget *AOwner, const QString &ACallbacksAlreadyUsed);

    // The chosen preset file after "Add"; empty otherwise.
    QString FPaymentTemplate;

    // The presets kept, position k describing the same preset in each: file name (no folder),
    // title ("???" without one), type, icon file name (in the shop templates folder) and
    // presentation text in the presets' help markup.
    QStringList slPaymentFilenames;
    QStringList slPaymentNames;
    QStringList slPaymentTypes;
    QStringList slPaymentIcons;
    QStringList slPaymentInfos;

    QLabel *lblPaymentTypes;
    QListWidget *lbxPaymentTypes;
    QLabel *lblPaymentTemplates;
    // One row per preset of the type shown, its text the preset's file name; drawn with the
    // preset's icon and title.
    QListWidget *lbPaymentTemplates;
    QLabel *lblPresentation;
    TDzHTMLText *htmPresentation;
    QPushButton *btnOK, *btnCancel;

    void lbxPaymentTypesClick();
    void lbPaymentTemplatesClick();
    void lbPaymentTemplatesDrawItem(QPainter *painter, int row, const QRect &rect, bool selected);
    // "Add", and a double click in the preset list: OK with the selected preset, else Cancel.
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowTemplatesOfType(const QString &type);
    // The position in the lists of the preset of a row of lbPaymentTemplates.
    int GetTemplateIndex(int row) const;
    // The icon file fitted to the rows, loaded once; a null image when it cannot be read.
    QImage FittedIcon(const QString &file, int maxHeight);

    QHash<QString, QImage> FIcons;
};
