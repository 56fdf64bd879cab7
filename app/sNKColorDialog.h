#pragma once

#include "app/fqxCustomForm.h"

#include "SharedUni/sNKWinCompat.h"

#include <QColor>
#include <QImage>
#include <QPoint>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// The value of the "Auto" cell: the colour the control's own default gives.
inline constexpr TColor clAutomatic = 0x10000;

// The colour picker every colour box opens: a honeycomb palette, a colour wheel with a
// brightness bar, numeric and HTML edits, an optional alpha, a screen picker and the ten most
// recent colours of the settings file. OK answers 1, Cancel 2.
class TNKColorDialog : public TQxCustomDialog
{
    Q_OBJECT

public:
    TNKColorDialog(QWidget *AOwner, TColor CurColor, bool AShowAutomatic);
    ~TNKColorDialog() override;

    TColor Selected() const { return FSelected; }
    // Selects the colour as if the user had picked it.
    void SetSelected(TColor AColor);
    // The alpha of edtA when it is shown and holds 0 to 255, otherwise 255.
    int GetAlpha() const;
    // Shows the alpha edit with the value, for boxes that edit the alpha.
    void ShowAlpha(int alpha);

    // The palette cell (1 to 145) whose hit area holds the point of pbxStandard, -1 for none.
    int CellAt(const QPoint &point) const;
    // The top-left corner of the cell's hit area in pbxStandard.
    QPoint CellOrigin(int cell) const;

    QTabWidget *pgcColorBox;
    QWidget *tabStandardColors;
    QWidget *tabMoreColors;
    QWidget *pbxStandard;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QFrame *Shape1;
    QLabel *Label1;
    QFrame *shpNewColor;
    QFrame *shpCurrentColor;
    QWidget *pbxHS;
    QWidget *pbxV;
    QLabel *imgV;
    QLineEdit *edtH;
    QSpinBox *updH;
    QLineEdit *edtS;
    QSpinBox *updS;
    QLineEdit *edtL;
    QSpinBox *updL;
    QLineEdit *edtR;
    QSpinBox *updR;
    QLineEdit *edtG;
    QSpinBox *updG;
    QLineEdit *edtB;
    QSpinBox *updB;
    QLineEdit *edtA;
    QSpinBox *updA;
    QLabel *lblA;
    QLineEdit *edtHTML;
    QLabel *Label9;
    QPushButton *btnPickColor;
    QWidget *pbxNewColor;
    QWidget *pbxCurrentColor;
    QLineEdit *edtAlpha;
    QLabel *lblLastColors;
    QComboBox *cbxLastColors;

    int FIndex = -1;
    int FHover = -1;
    bool FShowAutomatic = false;
    int FW2 = 8;
    int FH2 = 4;
    TColor FCurColor = clWhite;
    TColor FSelected = clWhite;
    bool FUpdating = true;
    QWidget *FEDForm = nullptr;
    QPoint FPos;
    bool FPosSet = false;

    void btnOKClick();
    // Picks a colour from the screen: a picture of the screen under the pointer shows over it
    // until a click takes the colour of a point or Escape gives up.
    void btnPickColorClick();
    // Frees the screen picker's overlay once its own click has been handled.
    Q_INVOKABLE void WMFreeOverlay();

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SelectColor(TColor AColor, bool bRepaintWheel, bool bUpdateEdits, bool bUpdateHTML);
    void LoadLastColors();
    void PaintStandard(QPainter &painter);
    void PaintHS(QPainter &painter);
    void PaintV(QPainter &painter);
    void PaintPreview(QPainter &painter, QWidget *box, TColor color);
    void StandardMouse(const QPoint &point, bool click);
    void WheelMouse(const QPoint &point);
    void BarMouse(const QPoint &point);
    void edtHSLChange();
    void edtRGBChange();
    void edtHTMLChange();
    // Closes the screen picker's overlay, whatever ended the picking.
    void EndPicking();
};

// Whether the platform lets the program take a picture of the screen, which the screen picker
// needs; its button is disabled with a hint where it does not.
bool CanPickScreenColors();
// The colours of the palette cells 1 to 145 (the "Auto" cell 145 included, its entry unused).
TColor ColorDialogPaletteColor(int cell);
// Frees the pictures of the palette and the wheel that all colour dialogs share.
void FreeColorDialogPictures();
// A checkerboard of white and grey squares of `cellSize` (0: a sixteenth of the larger side for
// 128 pixels or more, else 8) over the rectangle, with the colour blended over it.
void DrawCheckerboard(QPainter &painter, const QRect &rect, int cellSize, const QColor &overlay);
