#pragma once

#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKWinCompat.h"
#include "app/sNKDrawnComboBox.h"

#include <QString>

class QPainter;
class TNKColorDialog;

// The platform's "default colour" value, drawn in the box's own colours.
inline constexpr TColor clDefault = 0x20000000;

// A colour combo box: shows one colour (with its alpha over a checkerboard, or "Auto"), opens
// the colour dialog in place of a drop-down list, and gives the colour as CSS texts. It can warn
// when the colour contrasts too little with an associated one (text against background).
class TNKColorBox : public TNKDrawnComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool CheckAssociated READ CheckAssociated WRITE SetCheckAssociated)
    Q_PROPERTY(bool ShowAutomatic READ ShowAutomatic WRITE SetShowAutomatic)
    Q_PROPERTY(bool ShowAlpha READ ShowAlpha WRITE SetShowAlpha)

public:
    explicit TNKColorBox(QWidget *AOwner = nullptr);
    ~TNKColorBox() override;

    bool CheckAssociated() const { return FCheckAssociated; }
    void SetCheckAssociated(bool Value);
    TColor AssociatedColor() const { return FAssociatedColor; }
    void SetAssociatedColor(TColor Value);
    bool ShowAutomatic() const { return FShowAutomatic; }
    void SetShowAutomatic(bool Value) { FShowAutomatic = Value; }
    bool ShowAlpha() const { return FShowAlpha; }
    void SetShowAlpha(bool Value) { FShowAlpha = Value; }
    TColor Selected() const { return FSelected; }
    void SetSelected(TColor Value);
    // A colour of the picture layer (alpha, red, green, blue from the top byte down); the alpha is
    // kept only with ShowAlpha.
    void SetSelectedA(TAlphaColor Value);
    int Alpha() const { return FAlpha; }

    QString SelectedHTML() const { return FSelectedHTML; }
    QString SelectedRGB() const { return FSelectedRGB; }
    QString SelectedHSL() const { return FSelectedHSL; }

    // True when the luminances of the colour and the associated colour differ by less than 80,
    // which is when the box shows its warning.
    bool ContrastWarning() const;

    void showPopup() override;
    // Opens the colour dialog below the box; the box posts it to itself so that the click that
    // asked for the list has ended first.
    Q_INVOKABLE void WMOpenColorDialog();

signals:
    void OnChange();
    // The colour dialog being opened, for owners that translate it.
    void OnTranslateColorDialog(TNKColorDialog *dialog);

protected:
    void DrawCurrentItem(QPainter &painter, const QRect &field) override;

private:
    void DrawItem(QPainter &painter, const QRect &itemRect, bool selected);

    TColor FSelected = clWhite;
    QString FSelectedHTML;
    QString FSelectedRGB;
    QString FSelectedHSL;
    TColor FAssociatedColor = clWhite;
    bool FShowAutomatic = false;
    bool FShowAlpha = false;
    int FAlpha = 255;
    bool FCheckAssociated = false;
};
