#pragma once

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKWinCompat.h"

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>

#include <memory>

class TCustomIniFile;

// Font style bits of TNKTextStyle::FFontStyle.
enum : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// How text drawn on pictures looks: font, colours, glow ("stroke"), drop shadow, reflection.
class TNKTextStyle
{
public:
    QString FFontName = QStringLiteral("Arial");
    int FFontSize = 14;
    int FFontStyle = 0;
    TColor FFontColor = clWhite;
    int FAntiAlias = 2;
    int FHBorder = 5;
    int FVBorder = 5;
    bool FStroke = true;
    TColor FStrokeColor = 0xFF0000; // blue
    double FStrokeDiffusion = 0.5;
    double FStrokeOpacity = 1.0;
    bool FShadow = false;
    int FShadowDx = 3;
    int FShadowDy = 3;
    double FShadowDiffusion = 0.3;
    double FShadowOpacity = 0.3;
    TColor FShadowColor = clBlack;
    bool FEffectMirror = false;

    void Assign(const TNKTextStyle &ATS) { *this = ATS; }
    // Both do nothing without an INI file.
    void LoadFromIni(TCustomIniFile *iniFile, const QString &Section);
    void SaveToIni(TCustomIniFile *iniFile, const QString &Section) const;
    // The section "TextStyle" of an existing file.
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName, const QString &Section) const;
};

// The font of a style as text bitmaps draw it: its point size at the 96 dots per inch that the
// stored sizes were chosen for.
QFont TextStyleFont(const TNKTextStyle &Style);

// Where the original picture lies in a transformed bitmap.
struct TNKFloatRectEx
{
    QPointF TopLeft, TopRight, BottomRight, BottomLeft;
};

enum TImageFilter : int { ifNone, ifGrayscale, ifSepia, ifNegative, ifMosaic };
enum TTextPosition : int { tpLeftTop, tpCenter, tpRightBottom };
enum TTextAngleMode : int { tamHorizontal, tam90, tam270, tamRisingDiagonal, tamFallingDiagonal };

// What is to be done to one picture: crop, colour adjustments and filter, a decorative frame
// with rotation, reflection and distortion, and a caption.
class TNKImageTransform
{
public:
    // FrameRootDir stands for "$(FRM)" in the stored frame folder. Reads the section
    // "ImageTransform" of FileName when that file exists.
    explicit TNKImageTransform(const QString &FrameRootDir, const QString &FileName = QString());
    TNKImageTransform(const TNKImageTransform &) = delete;
    TNKImageTransform &operator=(const TNKImageTransform &) = delete;

    QString FFrameRootDir;
    QRect FCropRectLocation; // left, top, right and bottom; right and bottom exclusive
    int FCropRotate = 0;
    int FCropRotateAngle = 0;
    int FCropMirror = 0;
    int FCropRatio = 0;
    int FAdjustFilter = 0;
    int FAdjustGamma = 0;
    int FAdjustContrast = 0;
    int FAdjustSaturation = 0;
    int FAdjustSharpness = 0;
    QString FFrameDir;
    int FFrameRotateAngle = 0;
    int FFrameDistortFilter = 0;
    bool FFrameMirrorEffect = false;
    int FFrameMirrorDist = 0;
    QString FTextString;
    std::unique_ptr<TNKTextStyle> FTextStyle;
    int FTextHPos = tpCenter;
    int FTextVPos = tpRightBottom;
    int FTextAngle = tamHorizontal;
    int FTextOpacity = 100;

    // The crop rectangle as stored: (left, top) and (right, bottom) with right and bottom
    // exclusive. QRect keeps an inclusive right edge, so these hide the difference.
    int CropLeft() const { return FCropRectLocation.left(); }
    int CropTop() const { return FCropRectLocation.top(); }
    int CropRight() const { return FCropRectLocation.left() + FCropRectLocation.width(); }
    int CropBottom() const { return FCropRectLocation.top() + FCropRectLocation.height(); }
    void SetCropRect(int Left, int Top, int Right, int Bottom);

    // Every field but the frame root.
    void Assign(const TNKImageTransform &AIT);
    void LoadFromIni(TCustomIniFile *iniFile, const QString &Section);
    void SaveToIni(TCustomIniFile *iniFile, const QString &Section, bool bSaveCrop,
                   bool bSaveAdjust, bool bSaveFrame, bool bSaveText) const;
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName, const QString &Section, bool bSaveCrop,
                    bool bSaveAdjust, bool bSaveFrame, bool bSaveText) const;
    void ResetCrop();

    // Applies the adjustments, filter, frame, caption, frame rotation and distortion to Dst in
    // place and returns where the original picture lies in the result.
    TNKFloatRectEx TransformBitmap(TBitmap32 &Dst, bool bFrame, bool bRenderText) const;
    // Loads SrcFileName (when it exists), transforms it and writes DstFileName.
    void TransformImage(const QString &SrcFileName, const QString &DstFileName) const;
    // Dst := the crop rectangle of Src, scaled so that its larger side is at most
    // AMaxOutputSize (-1: the crop's own size).
    void CropBitmap(TBitmap32 &Dst, const TBitmap32 &Src, int AMaxOutputSize) const;
    void CropImage(const QString &SrcFileName, const QString &DstFileName, int AMaxOutputSize,
                   const QString &AResamplerClassName) const;
};

// Dst := Src resized to Width x Height with a separable Lanczos filter of three lobes. When
// shrinking, the filter widens by the shrink factor so that every source pixel counts and fine
// detail is averaged instead of aliased. Transparent pixels do not bleed their colour into their
// neighbours. Large pictures are shared out over threads by rows; Src is only read. A size of 0
// or less on either side empties Dst.
void ResampleLanczos3(const TBitmap32 &Src, TBitmap32 &Dst, int Width, int Height);
