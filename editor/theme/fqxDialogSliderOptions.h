#pragma once

#include "app/fqxCustomForm.h"
#include "editor/theme/uqxSliderOptions.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TQxCaptionValueList;
class TQxTheme;

// The animation of the theme's slider: the transition between slides, the interval and the zoom
// effect. It shows the theme's options and stores nothing: the caller reads the choice after OK
// (Choice) and stores what it takes.
class TQxDialogSliderOptions : public TQxCustomDialog
{
    Q_OBJECT

public:
    // Without a theme the controls keep their first state: "Slide", no interval, no zoom.
    TQxDialogSliderOptions(QWidget *AOwner, TQxTheme *theme);

    QLabel *lblTransition;
    QRadioButton *rbtSlideTrans, *rbtFadeTrans;
    QLabel *Label22;
    QComboBox *cbxSliderInterval;
    QLabel *lblSliderZoomEffect;
    TQxCaptionValueList *cbxSliderZoomEffect;
    QPushButton *btnOK, *btnCancel;

    // The zoom is offered only while the slides slide.
    void rbtSlideTransClick();
    // What the controls hold, OK left false.
    TQxSliderOptionsChoice Choice() const;
};

// Opens the slider options dialog owned by AOwner on the theme's slider options (the theme may be
// null) and answers the user's choice; OK is false, and nothing else is set, after Cancel. The
// dialog stores nothing: the caller stores IntervalMs when set (SetSliderInterval), ZoomEffect when
// set (SetSliderZoomEffect) and Transition (SetSliderTransition).
TQxSliderOptionsChoice ChooseSliderOptions(QWidget *AOwner, TQxTheme *theme);
