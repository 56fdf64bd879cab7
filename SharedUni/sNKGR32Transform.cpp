#include "SharedUni/sNKGR32Transform.h"

#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsText.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>

static const QString frameMacro = QStringLiteral("$(FRM)");

// Tenths stored as whole numbers, halves to even.
static int toTenths(double Value)
{
    return int(std::nearbyint(Value * 10.0));
}

static QString colorText(TColor Color)
{
    return ColorToHTML(Color).toLower();
}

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
    FFontStyle = iniFile->ReadInteger(Section, QStringLiteral("TxtFontStyle"), 0) & 0xFF;
    FFontColor = readColor("TxtFontColor", "#FFFFFF");
    FAntiAlias = iniFile->ReadInteger(Section, QStringLiteral("TxtAntiAlias"), 2);
    FHBorder = iniFile->ReadInteger(Section, QStringLiteral("TxtHBorder"), 5);
    FVBorder = iniFile->ReadInteger(Section, QStringLiteral("TxtVBorder"), 5);
    FStroke = iniFile->ReadBool(Section, QStringLiteral("TxtStroke"), true);
    FStrokeColor = readColor("TxtStrokeColor", "#0000FF");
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
    ini.UpdateFile();
}

QFont TextStyleFont(const TNKTextStyle &Style)
{
    QFont font(Style.FFontName);
    font.setPixelSize(std::max(1, MulDiv(Style.FFontSize, 96, 72)));
    font.setBold(Style.FFontStyle & fsBold);
    font.setItalic(Style.FFontStyle & fsItalic);
    font.setUnderline(Style.FFontStyle & fsUnderline);
    font.setStrikeOut(Style.FFontStyle & fsStrikeOut);
    return font;
}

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
    FCropRectLocation = QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1));
}

void TNKImageTransform::ResetCrop()
{
    SetCropRect(0, 0, 50000, 50000);
    FCropRotate = FCropRotateAngle = FCropMirror = FCropRatio = 0;
}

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
    FTextStyle->LoadFromIni(iniFile, QStringLiteral("TextStyle"));
    FTextHPos = readInt("TextHPos", tpCenter);
    FTextVPos = readInt("TextVPos", tpRightBottom);
    FTextAngle = readInt("TextAngle", tamHorizontal);
    FTextOpacity = readInt("TextOpacity", 100);
}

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
        return Start + ((End - Start) - Size) / 2;
    case tpRightBottom:
        return End - Size;
    default:
        return Start;
    }
}

static std::array<QPoint, 4> cornersOf(const QRect &R)
{
    const int right = R.left() + R.width(), bottom = R.top() + R.height();
    return {QPoint(R.left(), R.top()), QPoint(right, R.top()), QPoint(right, bottom),
            QPoint(R.left(), bottom)};
}

TNKFloatRectEx TNKImageTransform::TransformBitmap(TBitmap32 &Dst, bool bFrame,
                                                  bool bRenderText) const
{
    QRect R = Dst.BoundsRect();

    if (FAdjustGamma != 0 || FAdjustContrast != 0)
        ApplyColorLUT(Dst, BuildLevelsLUT(0, FAdjustContrast, -FAdjustGamma, 0, 127, 255, 0, 255));
    if (FAdjustSaturation != 0)
        AdjustSaturation(Dst, FAdjustSaturation);
    switch (FAdjustFilter) {
    case ifGrayscale:
        GrayscaleBitmap(Dst);
        break;
    case ifSepia:
        SepiaBitmap(Dst, FAdjustSaturation + 50);
        break;
    case ifNegative:
        invertColors(Dst);
        break;
    case ifMosaic: {
        const int block = std::max({Dst.Width() / 70, Dst.Height() / 70, 1});
        MosaicBitmap(Dst, block, block);
        break;
    }
    default:
        break;
    }
    if (FAdjustSharpness != 0)
        SharpenBitmap(Dst, FAdjustSharpness);

    if (bFrame && !FFrameDir.isEmpty() && QFileInfo(FFrameDir).isDir())
        R = ApplyPictureFrame(Dst, FFrameDir, 0);
    if (FFrameMirrorEffect)
        AddReflection(Dst, FFrameMirrorDist, 0, 7);

    if (bRenderText && !FTextString.trimmed().isEmpty()) {
        float angle = 0.0f;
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
        caption.SetMasterAlpha(MulDiv(FTextOpacity, 255, 100));
        BlendBitmapAt(Dst, caption, x, y);
    }

    R = Dst.BoundsRect();
    std::array<QPoint, 4> corners = cornersOf(R);
    if (bFrame && FFrameRotateAngle != 0) {
        Dst.SetResamplerName(QStringLiteral("TLinearResampler"));
        RotateBitmap(Dst, nullptr, float(FFrameRotateAngle), false);
        R.translate((Dst.Width() - R.width()) / 2, (Dst.Height() - R.height()) / 2);
        const QPointF centre(R.left() + R.width() / 2.0, R.top() + R.height() / 2.0);
        corners = RotateQuad(cornersOf(R), centre, FFrameRotateAngle);
    }

    switch (FFrameDistortFilter) {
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
    const int gifTransparent = LoadPictureFileEx(bitmap, SrcFileName, gifColor);
    TransformBitmap(bitmap, true, true);
    SavePictureFile(bitmap, DstFileName, gifTransparent, gifColor);
}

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
    TBitmap32 part = Src;
    part.SetDrawMode(TDrawMode::dmOpaque);
    CropBitmapToRect(part, QRect(left, top, w, h));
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
    SetResamplerByName(source, AResamplerClassName);
    TBitmap32 output;
    CropBitmap(output, source, AMaxOutputSize);
    SavePictureFile(output, DstFileName, gifTransparent, gifColor);
}
