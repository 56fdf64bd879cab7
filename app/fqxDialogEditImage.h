#pragma once

#include "SharedUni/sNKGR32Bitmap.h"
#include "app/fqxCustomForm.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TNKImageTransform;

// A picture shown centred and scaled down to fit (never enlarged), with an optional rubber band:
// a rectangle in picture pixels that the mouse moves and resizes by its edges and corners, the
// picture outside it veiled.
class TQxImageView : public QWidget
{
    Q_OBJECT

public:
    // Which part of the band the mouse drags.
    enum TDragState {
        dsNone,
        dsMove,
        dsLeft,
        dsTop,
        dsRight,
        dsBottom,
        dsTopLeft,
        dsTopRight,
        dsBottomLeft,
        dsBottomRight
    };
    // Gets the band's rectangle before and after a drag step; answers the rectangle to keep.
    using TResizeHandler =
        std::function<QRectF(const QRectF &oldRect, const QRectF &newRect, TDragState state)>;

    explicit TQxImageView(QWidget *parent = nullptr);

    TBitmap32 &Bitmap() { return FBitmap; }
    const TBitmap32 &Bitmap() const { return FBitmap; }
    // Call after changing the bitmap: the scale follows and the view repaints.
    void BitmapChanged();

    QRectF BandRect() const { return FBand; }
    void SetBandRect(const QRectF &Rect);
    bool BandVisible() const { return FBandVisible; }
    void SetBandVisible(bool Visible);
    TResizeHandler OnRBResizing;

    // min((client width - 10) / bitmap width, (client height - 10) / bitmap height), at most 1.
    double Scale() const;
    QPointF BitmapToView(const QPointF &P) const;
    QPointF ViewToBitmap(const QPointF &P) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TDragState HitTest(const QPointF &ViewPos) const;

    TBitmap32 FBitmap;
    QRectF FBand;
    bool FBandVisible = false;
    TDragState FDrag = dsNone;
    QPointF FDragStart;
    QRectF FDragBand;
};

// The image editor: crops the original picture (formats, a fixed slide size, quarter turns and
// flips) and enhances the result (filter, brightness, contrast, colour, sharpness) with a live
// preview; OK writes one result file.
class TQxDialogEditImage : public TQxCustomDialog
{
    Q_OBJECT

public:
    // srcFilename: the picture to enhance (may be missing); orgFilename: the original to crop
    // from (may be missing); saveasFilename: the result, the picture to enhance when empty.
    TQxDialogEditImage(QWidget *AOwner, const QString &srcFilename, const QString &orgFilename,
                       const QString &saveasFilename);
    ~TQxDialogEditImage() override;

    void SetSlideCropMode(int defSlideW, int defSlideH);
    void OpenImage(const QString &srcFilename, const QString &orgFilename,
                   const QString &saveasFilename);
    void SaveImage();
    bool HasOriginalImage() const;
    // Height divided by width of the chosen format; 0 for a free rectangle.
    float GetCropRatio() const;
    void UpdateAdjustPreview();

    void done(int result) override;

    // The controls, named as the form names them.
    QTabBar *TabControl = nullptr;
    QStackedWidget *PageControlProps = nullptr;
    QWidget *tabCropProps = nullptr;
    QWidget *tabAdjustProps = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *lblNoCropping = nullptr;
    QWidget *pnlCrop = nullptr;
    QToolButton *btnRotateL = nullptr;
    QToolButton *btnRotateR = nullptr;
    QToolButton *btnFlipV = nullptr;
    QToolButton *btnFlipH = nullptr;
    QListWidget *lbxCropRatio = nullptr;
    QWidget *pnlSlide = nullptr;
    QLineEdit *edtSlideW = nullptr;
    QLineEdit *edtSlideH = nullptr;
    QLabel *lbl2SmallWarning = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *NKLabel4 = nullptr;
    QComboBox *cbxFilters = nullptr;
    QSlider *trbGamma = nullptr;
    QSlider *trbContrast = nullptr;
    QSlider *trbSaturation = nullptr;
    QSlider *trbSharpness = nullptr;
    QLabel *lylAdjustRestore = nullptr;
    QStackedWidget *Views = nullptr;
    TQxImageView *imvCrop = nullptr;
    TQxImageView *imvAdjust = nullptr;

    const TNKImageTransform &Transform() const { return *FIT; }
    const TBitmap32 &BitmapBeforeAdjust() const { return FbmpBeforeAdjust; }
    // How many previews the enhance page has made.
    int PreviewCount() const { return FPreviewCount; }
    // Clicks the "Reset all settings" link.
    void ResetAllSettings();

private:
    void TransformToControls();
    void ControlsToTransform();
    QRectF ConstrainRect(const QRectF &Rect) const;
    QRectF OnRBResizing(const QRectF &oldRect, const QRectF &newRect, TQxImageView::TDragState);
    void UpdateSlideWarning(const QRectF &Rect);
    void ChooseFormat();
    void SlideSizeChanged();
    void TurnCropView(int Kind);
    void ApplyCrop();
    void PageChanged(int Index);
    void TrackBarChanged();
    void ResetCropView();
    void OkClick();

    bool FCropChanged = false;
    bool FUpdateUI = true;
    TBitmap32 FbmpBeforeCrop;
    TBitmap32 FbmpBeforeAdjust;
    TColor32 FOuterColor;
    bool FSlideCropMode = false;
    int FSlideW = 0;
    int FSlideH = 0;
    std::unique_ptr<TNKImageTransform> FIT;
    QString FSrcFilename, FOrgFilename, FSaveAsFilename;
    int FPreviewCount = 0;
};

// Points the media library's and the theme's picture editor hooks at the dialog.
void RegisterImageEditorHooks();
