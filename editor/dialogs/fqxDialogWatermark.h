#pragma once

#include "app/fqxCustomForm.h"
#include "editor/dialogs/uqxWatermark.h"

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QToolButton;
class TQxSite;
class TQxTopic;

// The picture of the watermark dialog with the watermark's layer over it: the picture centred
// and shrunk to fit (never enlarged, nearest pixels), the layer placed in picture coordinates
// and faded by its master alpha. A click asks for the next picture.
class TQxWatermarkView : public QWidget
{
public:
    explicit TQxWatermarkView(QWidget *parent = nullptr);

    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return FPicture; }
    void SetLayer(const QImage &layer);
    const QImage &Layer() const { return FLayer; }
    // The layer's top-left corner in picture coordinates.
    void SetLayerPos(QPoint pos);
    QPoint LayerPos() const { return FLayerPos; }
    void SetMasterAlpha(int alpha);
    int MasterAlpha() const { return FMasterAlpha; }
    // The picture and its layer at 1:1, as the files receive them.
    QImage Composed() const;
    // Where the picture is drawn in the view.
    QRect PictureRect() const;

    std::function<void()> FOnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage FPicture;
    QImage FLayer;
    QPoint FLayerPos;
    int FMasterAlpha = 255;
};

// Draws a text watermark into the 768, 1024 and 1600 pixel variants of the pictures of a topic
// (mode 1) or of the whole site (mode 2), those not watermarked before. The user sees each
// picture with the watermark over it and sets its text, font, size, position, offsets and
// opacity; OK asks for confirmation, stores the settings and writes the pictures. With no picture
// to watermark the user is told and the dialog closes as soon as it shows.
class TQxDialogWatermark : public TQxCustomDialog
{
    Q_OBJECT

public:
    // The site is the topic's, else ASite, else the open site.
    TQxDialogWatermark(QWidget *AOwner, int AImgEditMode, TQxTopic *ATopic,
                       TQxSite *ASite = nullptr);

    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    int FImgEditMode = 1;
    QStringList FMuidList;
    int FCurrImgIdx = 0;
    bool FUpdating = false;
    // The pictures that could not be watermarked by the last OK, one line each.
    QStringList FFailures;

    TQxWatermarkView *Image321;
    QLabel *nklApplicableMsg;
    QToolButton *btnPrevPic, *btnNextPic;
    QLabel *lblPicNum;
    QWidget *pnlNav;
    QPushButton *btnHelp;
    QLabel *lblText;
    QLineEdit *edtText;
    QToolButton *sbtCopyright;
    QLabel *lblFont, *lblSize, *lblPos;
    QComboBox *cbxFont, *cbxSize, *cbxPos;
    QLabel *lblDx, *lblDy, *lblOpacity;
    QSlider *tbDx, *tbDy, *tbOpacity;
    QLabel *lblInfosize;
    QProgressBar *pgb;
    QPushButton *btnOK, *btnCancel;

    // Shows the picture at that index (wrapping) in the variant of that size; its path, empty
    // (and nothing changed) when the picture has no such variant.
    QString ShowWatermarkPicture(int index, bool bRedraw, int size = kWatermarkMinWidth);
    void RenderWatermark();
    void PlaceWatermark();
    // The settings as the controls hold them.
    TQxWatermarkSettings ControlSettings() const;
    // The font drawn: the selected one, else the tool's own.
    QFont DrawnFont() const;
    // Half the pixel height of the dialog's own font.
    int BottomMargin() const;
    // "The watermark will be applied to ... in this topic."
    QString ApplicableText() const;

    void edtTextChange(bool bPositionChanged);
    void tbOffsetChange();
    void tbOpacityChange();
    void btnPrevPicClick();
    void btnNextPicClick();
    void sbtCopyrightClick();
    void btnHelpClick();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TQxSite *FSite = nullptr;
    TQxTopic *FTopic = nullptr;
    bool FRunning = false;
};

// Installs the dialog as the editor's DialogWatermark.
void InstallWatermarkDialog();
