#pragma once

#include "app/fqxCustomForm.h"
#include "editor/uqxEditorHooks.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class TNKColorBox;

// How a paragraph's background picture is placed: its anchor, size and repetition, and the
// paragraph either centred over it (optionally in a blended band) or beside it with its own
// spacing, colour and entrance effect. The dialog knows no paragraph: its caller fills the
// controls (SetControls), shows it and reads them back after OK (Controls).
class TQxDialogBkgImgPos : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogBkgImgPos(QWidget *AOwner);

    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    void SetControls(const TQxBkgImgPosControls &controls);
    TQxBkgImgPosControls Controls() const;

    QGroupBox *gbxAlignment, *GroupBox1, *gbxPosition;
    // Row by row from the top left.
    QRadioButton *rbtLeftTop, *rbtCenterTop, *rbtRightTop, *rbtLeft, *rbtCenter, *rbtRight,
        *rbtLeftBottom, *rbtCenterBottom, *rbtRightBottom;
    QLabel *lblSize, *lblRepeat;
    QComboBox *cbxSize, *cbxRepeat;
    QToolButton *btnBkgParagImgHelp;
    QRadioButton *rbtInsideParag, *rbtOutsideParag;
    QWidget *pnlParagCenter, *pnlAsideOptions;
    QLabel *Label10, *lblBlendWidth;
    QComboBox *cbxBlendMode, *cbxBlendWidth;
    QCheckBox *chkBlendOpacity;
    QComboBox *cbxAsidePos, *cbxAsideWidth, *cbxSpacingUnit, *cbxBkgOpacity, *cbxParaDisplay;
    QLineEdit *edtMargin, *edtPadding;
    TNKColorBox *clrParagBkg;
    QPushButton *Button3, *Button1, *Button2;

    // Enables the options of the chosen layout, and the band's options only with a band.
    void rbtInsideParagClick();
    // "Default value".
    void Button3Click();
    void btnBkgParagImgHelpClick();
};

// Installs the dialog as the editor's DialogBkgImgPos.
void InstallBkgImgPosDialog();
