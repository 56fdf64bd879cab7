/*
 * Applies a saved set of picture settings to bitmaps and files, and holds a Lanczos resampler as a
 * separate entry point. Settings come from ini sections into TNKImageTransform, which owns a
 * TNKTextStyle for its caption, and go back the same way. TransformBitmap runs colour, frame,
 * reflection, caption, rotation and distortion in that fixed order; CropBitmap cuts and scales
 * apart from it. TransformImage and CropImage wrap these two between loading and saving a picture
 * file. ResampleLanczos3 computes weight tables first, then lets several threads filter bands of
 * output rows into a new bitmap.
 */
#include "SharedUni/sNKGR32Transform.h"

#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsText.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

// Stands for FFrameRootDir in a saved FrameDir, so the settings still work after the frames folder
// moves. With the root "C:/Frames/", "C:/Frames/Wood" is saved as "$(FRM)Wood" and expanded again
// on loading.
static const QString frameMacro = QStringLiteral("$(FRM)");

// Tenths stored as whole numbers, halves to even.
static int toTenths(double Value)
{
    // With the default rounding mode 0.25 becomes 2 and 0.75 becomes 8. Rounding also keeps a
    // value a hair below a whole tenth from dropping to the next lower one.
    return int(std::nearbyint(Value * 10.0));
}

static QString colorText(TColor Color)
{
    return ColorToHTML(Color).toLower();
}

// A missing key takes the fallback given here, so a load replaces each field read below, even from
// an empty section. A null iniFile leaves the style as it was.
void TNKTextStyle::LoadFromIni(TCustomIniFile *iniFile, const QString &Section)
{
    if (!iniFile)
        return;
    const auto readColor = [&](const char *key, const char *fallback) {
        return HTMLToColor(
            iniFile->ReadString(Section, QLatin1String(key), QLatin1String(fallback)));
    };
    FFontName =
        iniFile->ReadString(Section, QStringLiteral("TxtFontName"), QStringLiteral("Arial"));
    FFontSize = iniFile->ReadInteger(Section, QStringLiteral("TxtFontSize"), 14);
    // Keeps the low eight bits, where TextStyleFont tests its style flags.
    FFontStyle = iniFile->ReadInteger(Section, QStringLiteral("TxtFontStyle"), 0) & 0xFF;
    FFontColor = readColor("TxtFontColor", "#FFFFFF");
    FAntiAlias = iniFile->ReadInteger(Section, QStringLiteral("TxtAntiAlias"), 2);
    FHBorder = iniFile->ReadInteger(Section, QStringLiteral("TxtHBorder"), 5);
    FVBorder = iniFile->ReadInteger(Section, QStringLiteral("TxtVBorder"), 5);
    FStroke = iniFile->ReadBool(Section, QStringLiteral("TxtStroke"), true);
    FStrokeColor = readColor("TxtStrokeColor", "#0000FF");
    // Diffusion and opacity are whole tenths in the ini and fractions in memory: 5 is read as 0.5,
    // and toTenths turns it back into 5 on saving. Change both sides together.
    FStrokeDiffusion =
        iniFile->ReadInteger(Section, QStringLiteral("TxtStrokeDiffusion"), 5) / 10.0;
    FStrokeOpacity = iniFile->ReadInteger(Section, QStringLiteral("TxtStrokeOpacity"), 10) / 10.0;
    FShadow = iniFile->ReadBool(Section, QStringLiteral("TxtShadow"), false);
    FShadowDx = iniFile->ReadInteger(Section, QStringLiteral("TxtShadowDx"), 3);
    FShadowDy = iniFile->ReadInteger(Section, QStringLiteral("TxtShadowDy"), 3);
    FShadowDiffusion =
        iniFile->ReadInteger(Section, QStringLiteral("TxtShadowDiffusion"), 3) / 10.0;
    FShadowOpacity = iniFile->ReadInteger(Section, QStringLiteral("TxtShadowOpacity"), 3) / 10.0;
    FShadowColor = readColor("TxtShadowColor", "#000000");
    FEffectMirror = iniFile->ReadBool(Section, QStringLiteral("TxtEffectMirror"), false);
}

void TNKTextStyle::SaveToIni(TCustomIniFile *iniFile, const QString &Section) const
{
    if (!iniFile)
        return;
    iniFile->WriteString(Section, QStringLiteral("TxtFontName"), FFontName);
    iniFile->WriteInteger(Section, QStringLiteral("TxtFontSize"), FFontSize);
    iniFile->WriteInteger(Section, QStringLiteral("TxtFontStyle"), FFontStyle);
    iniFile->WriteString(Section, QStringLiteral("TxtFontColor"), colorText(FFontColor));
    iniFile->WriteInteger(Section, QStringLiteral("TxtAntiAlias"), FAntiAlias);
    iniFile->WriteInteger(Section, QStringLiteral("TxtHBorder"), FHBorder);
    iniFile->WriteInteger(Section, QStringLiteral("TxtVBorder"), FVBorder);
    iniFile->WriteBool(Section, QStringLiteral("TxtStroke"), FStroke);
    iniFile->WriteString(Section, QStringLiteral("TxtStrokeColor"), colorText(FStrokeColor));
    iniFile->WriteInteger(Section, QStringLiteral("TxtStrokeDiffusion"),
                          toTenths(FStrokeDiffusion));
    iniFile->WriteInteger(Section, QStringLiteral("TxtStrokeOpacity"), toTenths(FStrokeOpacity));
    iniFile->WriteBool(Section, QStringLiteral("TxtShadow"), FShadow);
    iniFile->WriteInteger(Section, QStringLiteral("TxtShadowDx"), FShadowDx);
    iniFile->WriteInteger(Section, QStringLiteral("TxtShadowDy"), FShadowDy);
    iniFile->WriteInteger(Section, QStringLiteral("TxtShadowDiffusion"),
                          toTenths(FShadowDiffusion));
    iniFile->WriteInteger(Section, QStringLiteral("TxtShadowOpacity"), toTenths(FShadowOpacity));
    iniFile->WriteString(Section, QStringLiteral("TxtShadowColor"), colorText(FShadowColor));
    iniFile->WriteBool(Section, QStringLiteral("TxtEffectMirror"), FEffectMirror);
}

// Reads the fixed section "TextStyle", so a style meant to be read back here has to be saved under
// that name. When the file does not exist the style keeps its values.
void TNKTextStyle::LoadFromFile(const QString &FileName)
{
    if (!QFileInfo(FileName).isFile())
        return;
    TMemIniFile ini(FileName);
    LoadFromIni(&ini, QStringLiteral("TextStyle"));
}

void TNKTextStyle::SaveToFile(const QString &FileName, const QString &Section) const
{
    if (FileName.isEmpty())
        return;
    TMemIniFile ini(FileName);
    SaveToIni(&ini, Section);
    // The writes above change the ini in memory; this call puts them on disk.
    ini.UpdateFile();
}

QFont TextStyleFont(const TNKTextStyle &Style)
{
    QFont font(Style.FFontName);
    // Converts points to pixels at 96 dots per inch, so 12 points give 16 pixels whatever the
    // screen. The lower bound of 1 is there because QFont accepts only pixel sizes above 0.
    font.setPixelSize(std::max(1, MulDiv(Style.FFontSize, 96, 72)));
    font.setBold(Style.FFontStyle & fsBold);
    font.setItalic(Style.FFontStyle & fsItalic);
    font.setUnderline(Style.FFontStyle & fsUnderline);
    font.setStrikeOut(Style.FFontStyle & fsStrikeOut);
    return font;
}

// The root gets a closing slash here because saving and loading swap root and macro as plain text.
// The text style has to exist before the body runs, since LoadFromFile reaches LoadFromIni, which
// dereferences it. ResetCrop comes first so that the crop is defined even when no settings file is
// found.
TNKImageTransform::TNKImageTransform(const QString &FrameRootDir, const QString &FileName)
    : FFrameRootDir(FrameRootDir.endsWith(QLatin1Char('/')) ? FrameRootDir
                                                            : FrameRootDir + QLatin1Char('/'))
    , FTextStyle(std::make_unique<TNKTextStyle>())
{
    ResetCrop();
    LoadFromFile(FileName);
}

void TNKImageTransform::SetCropRect(int Left, int Top, int Right, int Bottom)
{
    // Right and Bottom are exclusive, while a QRect built from two points includes its second
    // point. Edges 0 and 100 therefore become the points 0 and 99, a width of 100.
    FCropRectLocation = QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1));
}

void TNKImageTransform::ResetCrop()
{
    // 50000 means no limit in practice: CropBitmap cuts the rectangle down to the source size, so
    // a 4000 x 3000 picture is kept whole.
    SetCropRect(0, 0, 50000, 50000);
    FCropRotate = FCropRotateAngle = FCropMirror = FCropRatio = 0;
}

// Copies the style's contents, not the pointer, so each object goes on owning its own style.
// FFrameRootDir is not taken over; FFrameDir arrives with the macro already expanded.
void TNKImageTransform::Assign(const TNKImageTransform &AIT)
{
    FCropRectLocation = AIT.FCropRectLocation;
    FCropRotate = AIT.FCropRotate;
    FCropRotateAngle = AIT.FCropRotateAngle;
    FCropMirror = AIT.FCropMirror;
    FCropRatio = AIT.FCropRatio;
    FAdjustFilter = AIT.FAdjustFilter;
    FAdjustGamma = AIT.FAdjustGamma;
    FAdjustContrast = AIT.FAdjustContrast;
    FAdjustSaturation = AIT.FAdjustSaturation;
    FAdjustSharpness = AIT.FAdjustSharpness;
    FFrameDir = AIT.FFrameDir;
    FFrameRotateAngle = AIT.FFrameRotateAngle;
    FFrameDistortFilter = AIT.FFrameDistortFilter;
    FFrameMirrorEffect = AIT.FFrameMirrorEffect;
    FFrameMirrorDist = AIT.FFrameMirrorDist;
    FTextString = AIT.FTextString;
    FTextStyle->Assign(*AIT.FTextStyle);
    FTextHPos = AIT.FTextHPos;
    FTextVPos = AIT.FTextVPos;
    FTextAngle = AIT.FTextAngle;
    FTextOpacity = AIT.FTextOpacity;
}

// Missing keys reset their fields to the fallbacks, so nothing read here survives from an earlier
// load. The crop fallbacks match ResetCrop.
void TNKImageTransform::LoadFromIni(TCustomIniFile *iniFile, const QString &Section)
{
    if (!iniFile)
        return;
    const auto readInt = [&](const char *key, int fallback) {
        return iniFile->ReadInteger(Section, QLatin1String(key), fallback);
    };
    SetCropRect(readInt("CropRectLeft", 0), readInt("CropRectTop", 0),
                readInt("CropRectRight", 50000), readInt("CropRectBottom", 50000));
    FCropRotate = readInt("CropRotate", 0);
    FCropRotateAngle = readInt("CropRotateAngle", 0);
    FCropMirror = readInt("CropMirror", 0);
    FCropRatio = readInt("CropRatio", 0);
    FAdjustGamma = readInt("AdjustGamma", 0);
    FAdjustContrast = readInt("AdjustContrast", 0);
    FAdjustSaturation = readInt("AdjustSaturation", 0);
    FAdjustSharpness = readInt("AdjustSharpness", 0);
    FAdjustFilter = readInt("AdjustFilter", 0);
    FFrameDir = iniFile->ReadString(Section, QStringLiteral("FrameDir"), QString())
                    .replace(frameMacro, FFrameRootDir, Qt::CaseInsensitive);
    FFrameRotateAngle = readInt("FrameRotateAngle", 0);
    FFrameDistortFilter = readInt("FrameDistortFilter", 0);
    FFrameMirrorEffect = iniFile->ReadBool(Section, QStringLiteral("FrameMirrorEffect"), false);
    FFrameMirrorDist = readInt("FrameMirrorDist", 0);
    FTextString =
        RemoveTextMarkers(iniFile->ReadString(Section, QStringLiteral("TextString"), QString()));
    // The caption style lives in its own section, whatever Section is; SaveToIni uses the same
    // fixed name. Two transforms saved to one ini under different sections therefore share one
    // text style.
    FTextStyle->LoadFromIni(iniFile, QStringLiteral("TextStyle"));
    FTextHPos = readInt("TextHPos", tpCenter);
    FTextVPos = readInt("TextVPos", tpRightBottom);
    FTextAngle = readInt("TextAngle", tamHorizontal);
    FTextOpacity = readInt("TextOpacity", 100);
}

// Each flag selects one group of keys. A group left out is not written at all, so the values
// iniFile already holds for it stay in place.
void TNKImageTransform::SaveToIni(TCustomIniFile *iniFile, const QString &Section, bool bSaveCrop,
                                  bool bSaveAdjust, bool bSaveFrame, bool bSaveText) const
{
    if (!iniFile)
        return;
    const auto writeInt = [&](const char *key, int value) {
        iniFile->WriteInteger(Section, QLatin1String(key), value);
    };
    if (bSaveCrop) {
        writeInt("CropRectLeft", CropLeft());
        writeInt("CropRectTop", CropTop());
        writeInt("CropRectRight", CropRight());
        writeInt("CropRectBottom", CropBottom());
        writeInt("CropRotate", FCropRotate);
        writeInt("CropRotateAngle", FCropRotateAngle);
        writeInt("CropMirror", FCropMirror);
        writeInt("CropRatio", FCropRatio);
    }
    if (bSaveAdjust) {
        writeInt("AdjustGamma", FAdjustGamma);
        writeInt("AdjustContrast", FAdjustContrast);
        writeInt("AdjustSaturation", FAdjustSaturation);
        writeInt("AdjustSharpness", FAdjustSharpness);
        writeInt("AdjustFilter", FAdjustFilter);
    }
    if (bSaveFrame) {
        // Works on a copy because QString::replace changes the string it is called on, and
        // FFrameDir must keep its full path.
        QString dir = FFrameDir;
        iniFile->WriteString(Section, QStringLiteral("FrameDir"),
                             dir.replace(FFrameRootDir, frameMacro, Qt::CaseInsensitive));
        writeInt("FrameRotateAngle", FFrameRotateAngle);
        writeInt("FrameDistortFilter", FFrameDistortFilter);
        iniFile->WriteBool(Section, QStringLiteral("FrameMirrorEffect"), FFrameMirrorEffect);
        writeInt("FrameMirrorDist", FFrameMirrorDist);
    }
    if (bSaveText) {
        iniFile->WriteString(Section, QStringLiteral("TextString"), AddTextMarkers(FTextString));
        FTextStyle->SaveToIni(iniFile, QStringLiteral("TextStyle"));
        writeInt("TextHPos", FTextHPos);
        writeInt("TextVPos", FTextVPos);
        writeInt("TextAngle", FTextAngle);
        writeInt("TextOpacity", FTextOpacity);
    }
}

void TNKImageTransform::LoadFromFile(const QString &FileName)
{
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return;
    TMemIniFile ini(FileName);
    LoadFromIni(&ini, QStringLiteral("ImageTransform"));
}

void TNKImageTransform::SaveToFile(const QString &FileName, const QString &Section, bool bSaveCrop,
                                   bool bSaveAdjust, bool bSaveFrame, bool bSaveText) const
{
    if (FileName.isEmpty())
        return;
    TMemIniFile ini(FileName);
    SaveToIni(&ini, Section, bSaveCrop, bSaveAdjust, bSaveFrame, bSaveText);
    ini.UpdateFile();
}

// The mask flips the three low bytes and leaves the top one, the alpha: 0x80102030 becomes
// 0x80EFDFCF.
static void invertColors(TBitmap32 &Bitmap)
{
    for (int y = 0; y < Bitmap.Height(); ++y) {
        TColor32 *line = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x)
            line[x] ^= 0x00FFFFFFu;
    }
}

// Where a caption of Size starts along one side of R: at its start, centred, or at its end.
static int captionOffset(int Pos, int Start, int End, int Size)
{
    switch (Pos) {
    case tpLeftTop:
        return Start;
    case tpCenter:
        // A caption of 200 between 0 and 800 starts at 300. One larger than the space gets a
        // negative shift and hangs over both ends: 300 in a space of 100 starts at -100.
        return Start + ((End - Start) - Size) / 2;
    case tpRightBottom:
        return End - Size;
    default:
        return Start;
    }
}

static std::array<QPoint, 4> cornersOf(const QRect &R)
{
    // QRect::right() and bottom() give the last pixel inside, so the outer edges are computed from
    // the size. The corners run clockwise from the top left, an order the returned TNKFloatRectEx
    // keeps.
    const int right = R.left() + R.width(), bottom = R.top() + R.height();
    return {QPoint(R.left(), R.top()), QPoint(right, R.top()), QPoint(right, bottom),
            QPoint(R.left(), bottom)};
}

// Changes Dst in place and returns the four corners of the whole picture, in pixels of the final
// canvas. The corners follow the rotation; they are taken before the distortion step, which does
// not alter them.
TNKFloatRectEx TNKImageTransform::TransformBitmap(TBitmap32 &Dst, bool bFrame,
                                                  bool bRenderText) const
{
    // Until a frame is applied, the caption is placed within the whole bitmap.
    QRect R = Dst.BoundsRect();

    // The gamma setting is passed with its sign turned, so a setting of 20 reaches BuildLevelsLUT
    // as -20. One table does both corrections in a single pass over the pixels.
    if (FAdjustGamma != 0 || FAdjustContrast != 0)
        ApplyColorLUT(Dst, BuildLevelsLUT(0, FAdjustContrast, -FAdjustGamma, 0, 127, 255, 0, 255));
    if (FAdjustSaturation != 0)
        AdjustSaturation(Dst, FAdjustSaturation);
    switch (FAdjustFilter) {
    case ifGrayscale:
        GrayscaleBitmap(Dst);
        break;
    case ifSepia:
        // The saturation setting also steers the sepia strength: -20 gives a strength of 30, and 0
        // gives 50.
        SepiaBitmap(Dst, FAdjustSaturation + 50);
        break;
    case ifNegative:
        invertColors(Dst);
        break;
    case ifMosaic: {
        // The block is a seventieth of the longer side, so the mosaic looks alike at different
        // sizes: 1400 x 700 gives blocks of 20. The 1 keeps the block from becoming 0 on pictures
        // under 70 pixels.
        const int block = std::max({Dst.Width() / 70, Dst.Height() / 70, 1});
        MosaicBitmap(Dst, block, block);
        break;
    }
    default:
        break;
    }
    if (FAdjustSharpness != 0)
        SharpenBitmap(Dst, FAdjustSharpness);

    // R becomes the rectangle ApplyPictureFrame returns, and the caption below is aligned inside
    // it. If the folder is missing, the frame is skipped and R stays the full bitmap.
    if (bFrame && !FFrameDir.isEmpty() && QFileInfo(FFrameDir).isDir())
        R = ApplyPictureFrame(Dst, FFrameDir, 0);
    // Runs after the frame, so the frame is mirrored too, and before the caption, which is not. R
    // is left unchanged although Dst grows downwards, so the caption is aligned to the picture and
    // not to its reflection.
    if (FFrameMirrorEffect)
        AddReflection(Dst, FFrameMirrorDist, 0, 7);

    if (bRenderText && !FTextString.trimmed().isEmpty()) {
        float angle = 0.0f;
        // The slope of R's diagonal in degrees: 400 x 300 gives about 36.87. The falling diagonal
        // uses 360 minus that, about 323.13.
        const double diagonal =
            std::atan2(double(R.height()), double(R.width())) * 180.0 / std::numbers::pi;
        switch (FTextAngle) {
        case tam90:
            angle = 90.0f;
            break;
        case tam270:
            angle = 270.0f;
            break;
        case tamRisingDiagonal:
            angle = float(diagonal);
            break;
        case tamFallingDiagonal:
            angle = float(360.0 - diagonal);
            break;
        default:
            break;
        }
        TBitmap32 caption;
        caption.SetDrawMode(TDrawMode::dmBlend);
        RenderTextBitmap(caption, FTextString, *FTextStyle, angle);
        const int x = captionOffset(FTextHPos, R.left(), R.left() + R.width(), caption.Width());
        const int y = captionOffset(FTextVPos, R.top(), R.top() + R.height(), caption.Height());
        // Turns percent into the 0 to 255 scale of the master alpha: 40 becomes 102, 100 becomes
        // 255.
        caption.SetMasterAlpha(MulDiv(FTextOpacity, 255, 100));
        BlendBitmapAt(Dst, caption, x, y);
    }

    // Rotation and corners concern the whole canvas, with frame and reflection, so the caption
    // area in R is given up here.
    R = Dst.BoundsRect();
    std::array<QPoint, 4> corners = cornersOf(R);
    if (bFrame && FFrameRotateAngle != 0) {
        Dst.SetResamplerName(QStringLiteral("TLinearResampler"));
        RotateBitmap(Dst, nullptr, float(FFrameRotateAngle), false);
        // The canvas has grown around the picture, so the old rectangle is moved to its middle: if
        // a width of 100 became 142, R moves right by 21. Turning its corners about that centre
        // then gives their places in the rotated picture, as RotateBitmap and RotateQuad both
        // count counter-clockwise.
        R.translate((Dst.Width() - R.width()) / 2, (Dst.Height() - R.height()) / 2);
        const QPointF centre(R.left() + R.width() / 2.0, R.top() + R.height() / 2.0);
        corners = RotateQuad(cornersOf(R), centre, FFrameRotateAngle);
    }

    switch (FFrameDistortFilter) {
    // The filter numbers 1 to 4 are passed on as the Mode of PerspectiveDistort, so they must stay
    // equal to its modes.
    case 1:
    case 2:
    case 3:
    case 4:
        PerspectiveDistort(Dst, FFrameDistortFilter);
        break;
    case 5:
        TwirlBitmap(Dst, -3, true);
        break;
    case 6:
        TwirlBitmap(Dst, 3, true);
        break;
    default:
        break;
    }
    return {QPointF(corners[0]), QPointF(corners[1]), QPointF(corners[2]), QPointF(corners[3])};
}

void TNKImageTransform::TransformImage(const QString &SrcFileName, const QString &DstFileName) const
{
    if (!QFileInfo(SrcFileName).isFile())
        return;
    TBitmap32 bitmap;
    TColor32 gifColor = 0;
    // The GIF transparency and its colour bypass the transformation and are handed unchanged to
    // the save.
    const int gifTransparent = LoadPictureFileEx(bitmap, SrcFileName, gifColor);
    TransformBitmap(bitmap, true, true);
    SavePictureFile(bitmap, DstFileName, gifTransparent, gifColor);
}

// Limits the longer side to AMaxOutputSize, with -1 for no limit, and derives the other side from
// the proportions. It does not enlarge: a 4000 x 3000 cut with a limit of 800 gives 800 x 600,
// while a 400 x 300 cut stays as it is. A crop lying wholly outside the source empties Dst.
void TNKImageTransform::CropBitmap(TBitmap32 &Dst, const TBitmap32 &Src, int AMaxOutputSize) const
{
    const int left = std::max(0, CropLeft()), top = std::max(0, CropTop());
    const int right = std::min(Src.Width(), CropRight());
    const int bottom = std::min(Src.Height(), CropBottom());
    const int w = right - left, h = bottom - top;
    if (Src.Empty() || w <= 0 || h <= 0) {
        Dst.SetSize(0, 0);
        return;
    }
    const int maxSize = AMaxOutputSize == -1 ? std::max(w, h) : AMaxOutputSize;
    int outW, outH;
    if (w < h) {
        outH = std::min(maxSize, h);
        outW = MulDiv(outH, w, h);
    } else {
        outW = std::min(maxSize, w);
        outH = MulDiv(outW, h, w);
    }
    // The cut is made on a copy, because CropBitmapToRect works in place and Src must not change.
    TBitmap32 part = Src;
    part.SetDrawMode(TDrawMode::dmOpaque);
    CropBitmapToRect(part, QRect(left, top, w, h));
    // The proportions are already in outW and outH, so KeepAspect is off.
    ResizeBitmapTo(part, outW, outH, Src.ResamplerName(), false);
    Dst.SetSize(part.Width(), part.Height());
    Dst.Assign(part.ToImage());
}

void TNKImageTransform::CropImage(const QString &SrcFileName, const QString &DstFileName,
                                  int AMaxOutputSize, const QString &AResamplerClassName) const
{
    if (!QFileInfo(SrcFileName).isFile())
        return;
    TBitmap32 source;
    TColor32 gifColor = 0;
    const int gifTransparent =
        LoadPictureFileEx(source, SrcFileName, gifColor, AMaxOutputSize > 0 ? AMaxOutputSize : -1);
    // Has to come before CropBitmap, which takes the resampler for its scaling from the source
    // bitmap.
    SetResamplerByName(source, AResamplerClassName);
    TBitmap32 output;
    CropBitmap(output, source, AMaxOutputSize);
    SavePictureFile(output, DstFileName, gifTransparent, gifColor);
}

// ---- Lanczos resampling

namespace {

// The taps of one output pixel along one axis: the first source index and a weight for each of
// Count source pixels from there, summing to 1.
struct TLanczosTaps
{
    std::vector<int> First;
    // Varies between output pixels, as taps past the picture's edge are left out.
    std::vector<int> Count;
    // The weights of output pixel d start at d * MaxCount.
    std::vector<float> Weights; // MaxCount per output pixel, unused ones 0
    int MaxCount = 0;
};

// The windowed sinc sinc(x) * sinc(x / 3), zero from a distance of 3 on. At x = 0 the formula
// would divide 0 by 0, so its limit 1 is returned. It gives about 0.61 at 0.5 but about -0.14 at
// 1.5; these negative weights let results overshoot the 0 to 255 range.
double lanczos3(double x)
{
    x = std::fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Both sizes must be above 0. Going from 8 to 4 pixels, scale and stretch are 2, support is 6 and
// MaxCount 13. Output pixel 0 has its centre at 1.0 and looks at source pixels 0 to 7; pixel 7
// lies 3.25 stretched units away and weighs 0, so 7 taps remain.
TLanczosTaps lanczosTaps(int SrcSize, int DstSize)
{
    TLanczosTaps taps;
    const double scale = double(SrcSize) / DstSize;
    // Shrinking stretches the kernel over the source; enlarging keeps it at three pixels.
    const double stretch = std::max(1.0, scale);
    const double support = 3.0 * stretch;
    taps.MaxCount = int(std::ceil(support * 2.0)) + 1;
    taps.First.resize(std::size_t(DstSize));
    taps.Count.resize(std::size_t(DstSize));
    taps.Weights.assign(std::size_t(DstSize) * std::size_t(taps.MaxCount), 0.0f);
    std::vector<double> weights(std::size_t(taps.MaxCount));
    for (int d = 0; d < DstSize; ++d) {
        // Pixel centres lie at halves. Without the 0.5 here and in the distance below, the result
        // would shift against the source.
        const double center = (d + 0.5) * scale;
        // Taps beyond the edges are dropped and the rest weighed up to 1.
        const int first = std::max(0, int(std::floor(center - support)));
        const int last = std::min(SrcSize - 1, int(std::ceil(center + support)));
        int count = 0;
        double total = 0;
        int start = first;
        for (int s = first; s <= last && count < taps.MaxCount; ++s) {
            const double w = lanczos3((s + 0.5 - center) / stretch);
            // Leading zeros are skipped by moving start along, since First must name the pixel of
            // the first stored weight. After that, zeros are kept, because weights match source
            // pixels by position.
            if (count == 0 && w == 0.0) {
                start = s + 1;
                continue;
            }
            weights[std::size_t(count++)] = w;
            total += w;
        }
        while (count > 1 && weights[std::size_t(count - 1)] == 0.0)
            --count;
        // Without usable weights the division below would fail, so the nearest source pixel is
        // taken alone with weight 1.
        if (count == 0 || std::fabs(total) < 1e-12) {
            start = std::clamp(int(center), 0, SrcSize - 1);
            count = 1;
            weights[0] = total = 1.0;
        }
        taps.First[std::size_t(d)] = start;
        taps.Count[std::size_t(d)] = count;
        float *out = &taps.Weights[std::size_t(d) * std::size_t(taps.MaxCount)];
        for (int i = 0; i < count; ++i)
            out[i] = float(weights[std::size_t(i)] / total);
    }
    return taps;
}

// One source row, premultiplied by its alpha, filtered to the output width: four floats a pixel
// (blue, green, red, alpha, as the bytes lie).
void lanczosRow(const TColor32 *Src, int SrcWidth, const TLanczosTaps &Taps, float *Premul,
                float *Out, int DstWidth)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(Src);
    constexpr float inv255 = 1.0f / 255.0f;
    for (int x = 0; x < SrcWidth; ++x) {
        const float a = float(bytes[4 * x + 3]);
        const float f = a * inv255;
        // Colour is weighted by its alpha, so hidden colours of transparent pixels do not bleed
        // into their neighbours. A value of 200 at alpha 51 counts as 40.
        Premul[4 * x + 0] = float(bytes[4 * x + 0]) * f;
        Premul[4 * x + 1] = float(bytes[4 * x + 1]) * f;
        Premul[4 * x + 2] = float(bytes[4 * x + 2]) * f;
        Premul[4 * x + 3] = a;
    }
    const int maxCount = Taps.MaxCount;
    for (int d = 0; d < DstWidth; ++d) {
        const float *w = &Taps.Weights[std::size_t(d) * std::size_t(maxCount)];
        const float *p = Premul + 4 * Taps.First[std::size_t(d)];
        const int count = Taps.Count[std::size_t(d)];
        float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int i = 0; i < count; ++i) {
            s0 += w[i] * p[4 * i + 0];
            s1 += w[i] * p[4 * i + 1];
            s2 += w[i] * p[4 * i + 2];
            s3 += w[i] * p[4 * i + 3];
        }
        // The sums may lie below 0 or above 255 and stay that way, as clamping before the vertical
        // pass would distort the result.
        Out[4 * d + 0] = s0;
        Out[4 * d + 1] = s1;
        Out[4 * d + 2] = s2;
        Out[4 * d + 3] = s3;
    }
}

std::uint8_t toByte(float v)
{
    // Adding a half makes the truncating cast round: 127.6 gives 128. The clamp must precede the
    // cast, because converting a float outside the byte's range is undefined.
    return std::uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

} // namespace

// Filters in two passes, first across each source row and then down the columns. A size of 0 or
// less, or an empty Src, empties Dst. The result is built in a separate bitmap, so Src and Dst may
// be the same object.
void ResampleLanczos3(const TBitmap32 &Src, TBitmap32 &Dst, int Width, int Height)
{
    if (Width <= 0 || Height <= 0 || Src.Empty()) {
        Dst.SetSize(0, 0);
        return;
    }
    const int srcW = Src.Width(), srcH = Src.Height();
    const TLanczosTaps hTaps = lanczosTaps(srcW, Width);
    const TLanczosTaps vTaps = lanczosTaps(srcH, Height);
    TBitmap32 result(Width, Height);
    // The finished bitmap replaces Dst as a whole, so Dst ends up with the draw mode and resampler
    // of Src, not its former ones.
    result.SetDrawMode(Src.DrawMode());
    result.SetResamplerName(Src.ResamplerName());
    // The scan lines are written by several threads at once: make the pixels this bitmap's own
    // before any thread starts.
    std::vector<TColor32 *> outLines(static_cast<std::size_t>(Height));
    for (int y = 0; y < Height; ++y)
        outLines[std::size_t(y)] = result.ScanLine(y);
    // Source lines are looked up beforehand too, so the threads work on plain pointers and call no
    // bitmap methods.
    std::vector<const TColor32 *> inLines(static_cast<std::size_t>(srcH));
    for (int y = 0; y < srcH; ++y)
        inLines[std::size_t(y)] = Src.ScanLine(y);

    // Output rows go in bands; a band filters just the source rows it needs across, so the
    // buffer stays a few megabytes whatever the picture.
    constexpr int bandRows = 32;
    // Rounds up so that a short last band counts: 100 rows make 4 bands, the last with 4 rows.
    const int bands = (Height + bandRows - 1) / bandRows;
    // The threads draw band numbers from this counter. Each number is handed out once, so no two
    // threads write the same output row.
    std::atomic<int> nextBand{0};
    const auto work = [&] {
        // These buffers belong to one thread and are reused from band to band.
        std::vector<float> premul(std::size_t(srcW) * 4);
        std::vector<float> rows;
        std::vector<float> acc(std::size_t(Width) * 4);
        for (int band = nextBand++; band < bands; band = nextBand++) {
            const int y0 = band * bandRows;
            const int y1 = std::min(Height, y0 + bandRows);
            // Finds the source rows the band needs, from lo up to but not including hi.
            // Neighbouring bands can overlap there and filter the same row twice, which is the
            // price of threads that share no buffer.
            int lo = srcH, hi = 0;
            for (int y = y0; y < y1; ++y) {
                lo = std::min(lo, vTaps.First[std::size_t(y)]);
                hi = std::max(hi, vTaps.First[std::size_t(y)] + vTaps.Count[std::size_t(y)]);
            }
            const std::size_t stride = std::size_t(Width) * 4;
            rows.resize(std::size_t(hi - lo) * stride);
            for (int s = lo; s < hi; ++s)
                lanczosRow(inLines[std::size_t(s)], srcW, hTaps, premul.data(),
                           &rows[std::size_t(s - lo) * stride], Width);
            for (int y = y0; y < y1; ++y) {
                const float *w = &vTaps.Weights[std::size_t(y) * std::size_t(vTaps.MaxCount)];
                // The buffer begins at source row lo, so the tap index is made relative to it.
                const int first = vTaps.First[std::size_t(y)] - lo;
                const int count = vTaps.Count[std::size_t(y)];
                float *a = acc.data();
                std::fill(acc.begin(), acc.end(), 0.0f);
                for (int i = 0; i < count; ++i) {
                    const float wi = w[i];
                    const float *r = &rows[std::size_t(first + i) * stride];
                    for (std::size_t k = 0; k < stride; ++k)
                        a[k] += wi * r[k];
                }
                auto *out = reinterpret_cast<std::uint8_t *>(outLines[std::size_t(y)]);
                for (int x = 0; x < Width; ++x) {
                    const float alpha = std::clamp(a[4 * x + 3], 0.0f, 255.0f);
                    // Reverses the premultiplying: 40 at alpha 51 is multiplied by 5 and gives 200
                    // again. At alpha 0 the factor is 0, which avoids a division by zero and
                    // leaves the pixel black and transparent.
                    const float undo = alpha > 0.0f ? 255.0f / alpha : 0.0f;
                    out[4 * x + 0] = toByte(a[4 * x + 0] * undo);
                    out[4 * x + 1] = toByte(a[4 * x + 1] * undo);
                    out[4 * x + 2] = toByte(a[4 * x + 2] * undo);
                    out[4 * x + 3] = toByte(alpha);
                }
            }
        }
    };
    // Threads pay off only once there is real work: a few megapixels read or written.
    const double load = double(srcW) * double(srcH) + double(Width) * double(Height);
    // hardware_concurrency may return 0, hence the lower bound of 1. More threads than bands would
    // find nothing to do, and 8 is the ceiling.
    const int threads =
        load < 2e6 ? 1
                   : std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(8, bands));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread takes bands as well. The lambda refers to local
    // variables of this function, so the threads must be joined before it returns.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &thread : pool)
        thread.join();
    // Stands after the joins, because until then threads may still write to result and read from
    // Src, which Dst may be.
    Dst = std::move(result);
}
