/*
 * Asks for a slider's transition, interval and zoom effect, and returns them as a value. The
 * dialog only reads the theme it is given; applying the choice is left to the caller of
 * ChooseSliderOptions. That function runs the dialog modally and, after OK, has Choice() translate
 * the controls back into theme values. The zoom list is enabled only for the slide transition.
 */
#include "editor/theme/fqxDialogSliderOptions.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "locale/uqxTranslate.h"
#include "theme/uqxTheme.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TQxDialogSliderOptions::TQxDialogSliderOptions(QWidget *AOwner, TQxTheme *theme)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"qxDialogSliderOptions"_s);
    setWindowTitle(_("Slider options") + u" ("_s + _("Animation") + u')');
    setMinimumWidth(340);

    lblTransition = Named(new QLabel(_("Transition"), this), u"lblTransition"_s);
    // The captions are designed as "caption=value"; only the caption shows.
    rbtSlideTrans = Named(new QRadioButton(TQxCaptionValueList::Caption(_("Slide=")), this),
                          u"rbtSlideTrans"_s);
    rbtFadeTrans = Named(new QRadioButton(TQxCaptionValueList::Caption(_("Fade=fade")), this),
                         u"rbtFadeTrans"_s);
    Label22 = Named(new QLabel(_("Interval (s)"), this), u"Label22"_s);
    cbxSliderInterval = Named(new QComboBox(this), u"cbxSliderInterval"_s);
    cbxSliderInterval->addItems(SliderIntervalEntries());
    // Adding items to an empty combo box selects the first one. Clearing that leaves the interval
    // unset when there is no theme.
    cbxSliderInterval->setCurrentIndex(-1);
    Label22->setBuddy(cbxSliderInterval);
    lblSliderZoomEffect = Named(new QLabel(_("Zoom"), this), u"lblSliderZoomEffect"_s);
    cbxSliderZoomEffect = Named(new TQxCaptionValueList(this), u"cbxSliderZoomEffect"_s);
    lblSliderZoomEffect->setBuddy(cbxSliderZoomEffect);

    auto *transitions = new QHBoxLayout;
    transitions->addWidget(rbtSlideTrans);
    transitions->addWidget(rbtFadeTrans);
    transitions->addStretch(1);
    auto *grid = new QGridLayout;
    grid->addWidget(lblTransition, 0, 0);
    grid->addLayout(transitions, 0, 1);
    grid->addWidget(Label22, 1, 0);
    grid->addWidget(cbxSliderInterval, 1, 1);
    grid->addWidget(lblSliderZoomEffect, 2, 0);
    grid->addWidget(cbxSliderZoomEffect, 2, 1);
    grid->setColumnStretch(1, 1);
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(closing);

    // Checking either button while the form is made sets the zoom's state too.
    connect(rbtSlideTrans, &QRadioButton::toggled, this, [this] { rbtSlideTransClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();

    cbxSliderZoomEffect->addItems(SliderZoomEntries());
    // Without a theme the form opens on slide with the first zoom entry and no interval. With one,
    // any transition that isn't empty selects fade.
    if (theme) {
        cbxSliderZoomEffect->setCurrentIndex(SliderZoomRow(theme->GetSliderZoomEffect()));
        (theme->GetSliderTransition().isEmpty() ? rbtSlideTrans : rbtFadeTrans)->setChecked(true);
        cbxSliderInterval->setCurrentIndex(SliderIntervalRow(theme->GetSliderInterval()));
    } else {
        cbxSliderZoomEffect->setCurrentIndex(0);
        rbtSlideTrans->setChecked(true);
    }
    // Needed when fade was checked above: rbtSlideTrans was never on, so it did not toggle and no
    // signal reached the handler.
    rbtSlideTransClick();
}

void TQxDialogSliderOptions::rbtSlideTransClick()
{
    const bool sliding = rbtSlideTrans->isChecked();
    lblSliderZoomEffect->setEnabled(sliding);
    cbxSliderZoomEffect->setEnabled(sliding);
}

// Reads the zoom even when fade has disabled its list, so ZoomEffect can be filled together with a
// fade transition.
TQxSliderOptionsChoice TQxDialogSliderOptions::Choice() const
{
    TQxSliderOptionsChoice choice;
    bool isNumber = false;
    // The entry "5" would give 5000 milliseconds. With no row selected, or a text that isn't a
    // whole number, IntervalMs keeps its default.
    const int seconds = cbxSliderInterval->currentText().toInt(&isNumber);
    if (cbxSliderInterval->currentIndex() >= 0 && isNumber)
        choice.IntervalMs = seconds * 1000;
    if (cbxSliderZoomEffect->currentIndex() >= 0)
        choice.ZoomEffect = TQxCaptionValueList::Value(cbxSliderZoomEffect->currentText());
    choice.Transition = rbtSlideTrans->isChecked() ? QString() : u"fade"_s;
    return choice;
}

TQxSliderOptionsChoice ChooseSliderOptions(QWidget *AOwner, TQxTheme *theme)
{
    TQxDialogSliderOptions dialog(AOwner, theme);
    // Any other ending returns a default choice, without reading the controls.
    if (ExecModal(dialog) != mrOK)
        return {};
    TQxSliderOptionsChoice choice = dialog.Choice();
    // Choice() leaves OK alone, so it is set here, once the dialog is known to have been accepted.
    choice.OK = true;
    return choice;
}
