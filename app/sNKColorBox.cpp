/*
 * Shows a chosen colour in a combo box whose list never opens: the request for the list is queued
 * as a call that runs the colour dialog next to the box. The accepted colour comes back through
 * SetSelected, which rebuilds the CSS texts, repaints and emits OnChange. The alpha is kept apart
 * from the colour and has to be stored before SetSelected, which reads it for the texts. The boxes
 * share one counter, and the last to be destroyed drops the pictures that the dialogs share.
 */
#include "app/sNKColorBox.h"

#include "app/sNKColorDialog.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/widgets/sNKModal.h"
#include "locale/uqxTranslate.h"

#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <cmath>

// The dialogs' shared pictures live while any colour box does.
static int gColorBoxCount = 0;

static QColor qColorOf(TColor color)
{
    // A TColor has red in its lowest byte, so 0x0080FF gives red 255, green 128 and blue 0.
    const TColor c = ColorToRGB(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

static int luminance(TColor color)
{
    // The weights add up to 1, so the result stays within 0 to 255: pure red gives 54, pure green
    // 181, white 255.
    const TColor c = ColorToRGB(color);
    return int(
        std::lround(0.21 * (c & 0xFF) + 0.71 * ((c >> 8) & 0xFF) + 0.08 * ((c >> 16) & 0xFF)));
}

TNKColorBox::TNKColorBox(QWidget *AOwner)
    : TNKDrawnComboBox(AOwner)
{
    ++gColorBoxCount;
    setMinimumWidth(38);
    addItem(QString());
    SetSelected(clWhite);
}

TNKColorBox::~TNKColorBox()
{
    if (--gColorBoxCount == 0)
        FreeColorDialogPictures();
}

void TNKColorBox::SetCheckAssociated(bool Value)
{
    if (FCheckAssociated == Value)
        return;
    FCheckAssociated = Value;
    update();
}

void TNKColorBox::SetAssociatedColor(TColor Value)
{
    if (FAssociatedColor == Value)
        return;
    FAssociatedColor = Value;
    update();
}

void TNKColorBox::SetSelected(TColor Value)
{
    // There is no test for an equal value: selecting the same colour again still emits OnChange.
    FSelected = Value;
    const int alpha = FShowAlpha ? FAlpha : 255;
    FSelectedHTML = ColorToHTMLText(Value, true);
    FSelectedRGB = ColorToRGBText(Value, alpha);
    FSelectedHSL = ColorToHSLText(Value, alpha);
    update();
    emit OnChange();
}

void TNKColorBox::SetSelectedA(TAlphaColor Value)
{
    // 0x80FF8000 gives alpha 128 and the colour 0x0080FF: red and blue change places, green stays.
    FAlpha = FShowAlpha ? int(Value >> 24) : 255;
    SetSelected(TColor(((Value >> 16) & 0xFF) | (Value & 0xFF00) | ((Value & 0xFF) << 16)));
}

bool TNKColorBox::ContrastWarning() const
{
    // The special values are no real colours to compare. Yellow (235) against white (255) differs
    // by 20 and warns; red (54) against white does not.
    return FCheckAssociated && FSelected != clAutomatic && FSelected != clNone &&
           FSelected != clDefault &&
           std::abs(luminance(FSelected) - luminance(FAssociatedColor)) < 80;
}

void TNKColorBox::showPopup()
{
    // The colour dialog takes the place of the list, which is never shown.
    QMetaObject::invokeMethod(this, "WMOpenColorDialog", Qt::QueuedConnection);
}

void TNKColorBox::WMOpenColorDialog()
{
    TNKColorDialog dialog(this, FSelected, FShowAutomatic);
    if (FShowAlpha)
        dialog.ShowAlpha(FAlpha);
    emit OnTranslateColorDialog(&dialog);

    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int frameHeight = frameWidth;
    const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
    QPoint pos(bottomLeft.x() + frameWidth / 2, bottomLeft.y() + frameHeight);
    // Measured after the alpha row and the translated captions are in, since both can change the
    // size.
    const QSize size = dialog.sizeHint();
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (pos.x() + size.width() > area.right())
            pos.setX(area.right() - size.width() - frameWidth);
        // Without room below, the dialog goes above the box's top edge.
        if (pos.y() + size.height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - size.height() - frameHeight);
    }
    dialog.FPos = pos;
    dialog.FPosSet = true;

    // The OK button ends the dialog with 1, Cancel with 2.
    if (ExecModal(dialog) != 1)
        return;
    FAlpha = dialog.GetAlpha();
    SetSelected(dialog.Selected());
}

void TNKColorBox::DrawCurrentItem(QPainter &painter, const QRect &field)
{
    DrawItem(painter, field, hasFocus());
}

void TNKColorBox::DrawItem(QPainter &painter, const QRect &itemRect, bool selected)
{
    painter.save();
    painter.fillRect(itemRect, palette().color(QPalette::Base));
    const QRect colorRect = itemRect.adjusted(1, 1, -1, -1);
    if (FShowAutomatic && FSelected == clAutomatic) {
        painter.fillRect(colorRect, palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Text));
        const QString text = _("Auto");
        if (painter.fontMetrics().horizontalAdvance(text) > colorRect.width())
            painter.drawText(colorRect, Qt::AlignCenter, QStringLiteral("A"));
        else
            painter.drawText(colorRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else {
        QColor color;
        if (FSelected == clDefault)
            color = palette().color(QPalette::Button);
        else if (FSelected == clNone)
            color = palette().color(QPalette::Base);
        else
            color = qColorOf(FSelected);
        if (FShowAlpha) {
            QColor overlay = color;
            overlay.setAlpha(FAlpha);
            DrawCheckerboard(painter, colorRect, 4, overlay);
        } else {
            painter.fillRect(colorRect, color);
        }
        QColor frame = color;
        // A light colour gets a black frame; a darker one gets a white frame while the box has the
        // focus and otherwise a frame of its own colour.
        if (color.red() > 192 || color.green() > 192 || color.blue() > 192)
            frame = Qt::black;
        else if (selected)
            frame = Qt::white;
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        // drawRect with a thin pen reaches one pixel past the width and height.
        painter.drawRect(colorRect.adjusted(0, 0, -1, -1));
    }
    if (ContrastWarning()) {
        const QPixmap warning =
            style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(12, 12);
        painter.drawPixmap(itemRect.center() - QPoint(warning.width() / 2, warning.height() / 2),
                           warning);
    }
    painter.restore();
}
