#pragma once

#include "app/fqxCustomForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TDzHTMLText;
class TNKColorBox;
class TQxCaptionValueList;
class TQxSite;
class TQxUpDown;

// The look of the pages' floating buttons, "back to top" and "scroll down": icon, size, colours,
// corner shape, the scroll-down animation and the scroll distance after which "back to top"
// shows. It reads the site's values when made and stores them all on OK; Cancel stores nothing.
class TQxDialogGoTopButton : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogGoTopButton(QWidget *AOwner, TQxSite &site);

    QCheckBox *chkUseButton;
    QWidget *pnlButtonProps;
    QLabel *lblIconStyle, *lblIconSize, *lblIconColor, *lblIconBkgColor;
    // Row by row the icon pairs of GoTopIcons(), in the icon font; the up name is each row's data.
    QComboBox *cbxIconStyle;
    TQxCaptionValueList *cbxIconSize;
    TNKColorBox *nkcIconColor, *nkcIconBkgColor;
    QGroupBox *gbxButtonShape;
    QRadioButton *rbtShapeSquare, *rbtShapeRounded, *rbtShapeDisc;
    QGroupBox *gbxBtnDown;
    TDzHTMLText *htmButtonDownHlp;
    QLabel *lblBtnAnim, *lblBtnAnimCount;
    TQxCaptionValueList *cbxBtnAnim, *cbxBtnAnimCount;
    QGroupBox *gbxBtnTop;
    QLabel *lblStartPos, *lblStartPosUnit;
    QLineEdit *edtStartPos;
    TQxUpDown *updStartPos;
    QPushButton *btnOK, *btnCancel;

    // The property controls follow the check box; the loop list then follows the animation.
    void chkUseButtonClick();
    // The loop is offered only with an animation.
    void cbxBtnAnimChange();
    // Stores every value, whether the button is used or not, and closes with OK.
    void btnOKClick();

    // The family the icon list is drawn in: the icon font of the templates folder, added for this
    // program once (it stays for the rest of the run).
    static QString IconFontFamily();
    // The help text of the scroll-down button, as label markup.
    static QString ButtonDownHelpMarkup();

private:
    TQxSite &FSite;
};

// Installs the dialog as the editor's DialogGoTopButton, on the open site (Cancel without one).
void InstallGoTopButtonDialog();
