#include "media/uqxMediaLib.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKGR32Transform.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsProcess.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxFileRun.h"

#include <libexif/exif-data.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <mutex>
#include <vector>

// Names and settings

// The extension with its dot, in lower case; empty without one.
static QString LowerExt(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

static QString WebPName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".webp");
}

bool TQxMediaLib::IsPictureFile(const QString &name)
{
    static const QStringList extensions = {QStringLiteral(".jpg"),  QStringLiteral(".jpeg"),
                                           QStringLiteral(".png"),  QStringLiteral(".gif"),
                                           QStringLiteral(".webp"), QStringLiteral(".bmp"),
                                           QStringLiteral(".svg")};
    return extensions.contains(LowerExt(name));
}

bool TQxMediaLib::IsSvgFile(const QString &name)
{
    return name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

static std::mutex ImageEditorLock;
static TQxImageEditorHook ImageEditor;

void SetImageEditorHook(TQxImageEditorHook hook)
{
    const std::lock_guard<std::mutex> lock(ImageEditorLock);
    ImageEditor = std::move(hook);
}

// The media library

struct TQxMediaLib::TTree
{
    explicit TTree(const QString &dir)
        : Dir(dir)
        , SQI(dir + QStringLiteral("img/sq_icon/"))
        , SQT(dir + QStringLiteral("img/sq_thumb/"))
        , T(dir + QStringLiteral("img/thumb/"))
        , S(dir + QStringLiteral("img/small/"))
        , M(dir + QStringLiteral("img/medium/"))
        , L(dir + QStringLiteral("img/large/"))
        , XL(dir + QStringLiteral("img/xlarge/"))
    {}
    // The media folder, then the size-variant folders from the smallest to the largest.
    QStringList All() const { return {Dir, SQI, SQT, T, S, M, L, XL}; }

    QString Dir, SQI, SQT, T, S, M, L, XL;
};

TQxMediaLib::TQxMediaLib(const QString &mlFilename, const QString &mlDir,
                         TQxMediaLibOwner *AParentSite)
    : FFilename(mlFilename)
    , FDir(mlDir)
    , FParentSite(AParentSite)
    , FXMLData(std::make_unique<TXMLParser>(mlFilename, false))
{
    if (!FDir.endsWith(u'/'))
        FDir += u'/';
    const TTree own(FDir);
    FImgDir = FDir + QStringLiteral("img/");
    FImgDirSQI = own.SQI;
    FImgDirSQT = own.SQT;
    FImgDirT = own.T;
    FImgDirS = own.S;
    FImgDirM = own.M;
    FImgDirL = own.L;
    FImgDirXL = own.XL;
    FImgTemp = QFileInfo(mlFilename).absolutePath() + QStringLiteral("/Data/_temp/");
    // Every lookup starts at the root, which a new catalogue gets at once.
    try {
        FXMLData->FindTag(QStringLiteral("medialib"), true);
    } catch (const std::exception &e) {
        LogEvent(QStringLiteral("[EX] %1: %2").arg(mlFilename, QString::fromUtf8(e.what())));
    }
    for (const QString &folder : MediaFolders())
        QDir().mkpath(folder);
    if (FParentSite)
        QDir().mkpath(FImgTemp);
}

TQxMediaLib::~TQxMediaLib() = default;

bool TQxMediaLib::Save()
{
    // The catalogue is UTF-8 with a byte-order mark, as the site document.
    if (!WriteUTF8TextFile(FFilename, FXMLData->Generate(), true))
        return false;
    FModified = false;
    return true;
}

void TQxMediaLib::DeleteAllMediaTitles()
{
    TXMLTag *root = MediaRoot();
    if (!root)
        return;
    for (TXMLTag *media : root->FindTags(QStringLiteral("media")))
        media->DeleteTag(QStringLiteral("title"));
    FModified = true;
}

TXMLTag *TQxMediaLib::MediaRoot() const
{
    return FXMLData->FindTag(QStringLiteral("medialib"));
}

QStringList TQxMediaLib::MediaFolders() const
{
    return TTree(FDir).All();
}

void TQxMediaLib::DeleteMediaFiles(const QString &fileName)
{
    if (!FParentSite || !IsSinglePathComponent(fileName))
        return;
    for (const QString &folder : MediaFolders()) {
        const QFileInfo file(folder + fileName);
        if (file.exists() || file.isSymLink())
            FParentSite->GCDiscardFile(file.filePath());
    }
}

void TQxMediaLib::RepointToWebP(const TXMLTag *root)
{
    for (TXMLTag *media : root->FindTags(QStringLiteral("media"))) {
        const QString dstfn = media->ReadString(QStringLiteral("dstfn"));
        const QString ext = LowerExt(dstfn);
        if (!IsSinglePathComponent(dstfn) || !TQxMediaLib::IsPictureFile(dstfn) ||
            ext == QLatin1String(".svg") || ext == QLatin1String(".webp"))
            continue;
        const QString webp = WebPName(dstfn);
        // The originals are swept once the entry names its twins: a variant without its twin
        // (a conversion that stopped part way) would be lost, so such a picture stays as it is.
        bool anyTwin = false;
        bool everyTwin = true;
        for (const QString &folder : MediaFolders()) {
            const bool twin = QFileInfo::exists(folder + webp);
            anyTwin = anyTwin || twin;
            if (!twin && QFileInfo::exists(folder + dstfn))
                everyTwin = false;
        }
        if (!anyTwin || !everyTwin)
            continue;
        DebugLog(QStringLiteral("TQxMediaLib.GarbageCollect: FullWebP is active => deleting ") +
                 dstfn);
        media->WriteString(QStringLiteral("dstfn"), webp);
    }
}

bool TQxMediaLib::GarbageCollect(const QStringList &slUsedMediaUids)
{
    TXMLTag *root = MediaRoot();
    if (!root || root->FindTags(QStringLiteral("media")).isEmpty())
        return false;
    if (!FParentSite) {
        // Files leave the library only through the site's trash folder.
        DebugLog(QStringLiteral("TQxMediaLib.GarbageCollect: no site, nothing collected"));
        return false;
    }

    if (FParentSite->SiteFullWebP())
        RepointToWebP(root);

    // Stray files: names that no entry stores (nor, with WebP, the twin of one).
    const bool useWebP = FParentSite->SiteUseWebP();
    QSet<QString> storedNames;
    for (const TXMLTag *media : root->FindTags(QStringLiteral("media"))) {
        const QString dstfn = media->ReadString(QStringLiteral("dstfn"));
        storedNames.insert(dstfn);
        if (useWebP)
            storedNames.insert(WebPName(dstfn));
    }
    for (const QString &folder : MediaFolders()) {
        const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            if (!storedNames.contains(name))
                DeleteMediaFiles(name);
        }
    }

    // Entries out of use, with their files; the WebP twins go with the next sweep.
    QSet<QString> used;
    for (const QString &uid : slUsedMediaUids)
        used.insert(uid.toCaseFolded());
    TXMLTags unused;
    QSet<QString> keptNames;
    for (TXMLTag *media : root->FindTags(QStringLiteral("media"))) {
        if (used.contains(media->GetAttr(QStringLiteral("uid")).toCaseFolded()))
            keptNames.insert(media->ReadString(QStringLiteral("dstfn")));
        else
            unused.append(media);
    }
    for (TXMLTag *media : unused) {
        const QString dstfn = media->ReadString(QStringLiteral("dstfn"));
        TXMLTag::Remove(media);
        // Two entries may store the same file: it stays while one of them is in use.
        if (!keptNames.contains(dstfn))
            DeleteMediaFiles(dstfn);
    }
    return Save();
}

// Queries

// name-2.ext, name-3.ext ...
static QString NumberedFileName(const QString &name, int number)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = u'-' + QString::number(number);
    return dot <= 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
}

// The name with another extension (its dot included).
static QString ChangeExt(const QString &name, const QString &ext)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype slash = name.lastIndexOf(u'/');
    return (dot > slash ? name.left(dot) : name) + ext;
}

TXMLTag *TQxMediaLib::FindMedia(const QString &uid) const
{
    const TXMLTag *root = MediaRoot();
    return root && !uid.isEmpty()
               ? root->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), uid)
               : nullptr;
}

bool TQxMediaLib::MediaExists(const QString &uid) const
{
    return FindMedia(uid) != nullptr;
}

bool TQxMediaLib::MediaIsPic(const QString &mediaUID) const
{
    const TXMLTag *media = FindMedia(mediaUID);
    return media && IsPictureFile(media->ReadString(QStringLiteral("srcfn")));
}

bool TQxMediaLib::DelMedia(const QString &mediaUID)
{
    TXMLTag *media = FindMedia(mediaUID);
    if (!media)
        return false;
    const QString dstfn = media->ReadString(QStringLiteral("dstfn"));
    TXMLTag::Remove(media);
    // Another entry may store the same file.
    if (GetMediaUID(dstfn).isEmpty())
        DeleteMediaFiles(dstfn);
    return true;
}

// A text of the current language: key + suffix, else the main language's key when wanted.
static QString LocalText(const TXMLTag *media, const QString &key, const QString &suffix,
                         bool fallBack)
{
    if (!media)
        return QString();
    const QString local = key + suffix;
    if (suffix.isEmpty() || media->FindTag(local) || !fallBack)
        return media->ReadString(local);
    return media->ReadString(key);
}

QString TQxMediaLib::GetMediaAlt(const QString &mediaUID) const
{
    return LocalText(FindMedia(mediaUID), QStringLiteral("alt"), FLangISO639Ext, true);
}

void TQxMediaLib::SetMediaAlt(const QString &mediaUID, const QString &alt)
{
    TXMLTag *media = FindMedia(mediaUID);
    if (!media)
        return;
    media->WriteString(QStringLiteral("alt") + FLangISO639Ext, alt);
    FModified = true;
}

QString TQxMediaLib::GetMediaTitle(const QString &mediaUID) const
{
    return LocalText(FindMedia(mediaUID), QStringLiteral("title"), FLangISO639Ext, true);
}

void TQxMediaLib::SetMediaTitle(const QString &mediaUID, const QString &alt)
{
    TXMLTag *media = FindMedia(mediaUID);
    if (!media)
        return;
    media->WriteString(QStringLiteral("title") + FLangISO639Ext, alt);
    FModified = true;
}

void TQxMediaLib::ClearSrcBeforeExport()
{
    TXMLTag *root = MediaRoot();
    if (!root)
        return;
    for (TXMLTag *media : root->FindTags(QStringLiteral("media"))) {
        const TXMLTag *srcfn = media->FindTag(QStringLiteral("srcfn"));
        const QString bare = srcfn ? BareFileName(srcfn->AsString()) : RandomString(8);
        media->WriteString(QStringLiteral("srcfn"), bare);
        // The path as given names the maker's own folders just as well.
        media->DeleteTag(QStringLiteral("srcpath"));
    }
}

QString TQxMediaLib::GetMediaSrc(const QString &uid) const
{
    const TXMLTag *media = FindMedia(uid);
    return media ? media->ReadString(QStringLiteral("srcfn")) : QString();
}

QString TQxMediaLib::GetMediaSrcPath(const QString &uid) const
{
    const TXMLTag *media = FindMedia(uid);
    if (!media)
        return QString();
    const QString given = media->ReadString(QStringLiteral("srcpath"));
    return given.isEmpty() ? media->ReadString(QStringLiteral("srcfn")) : given;
}

QString TQxMediaLib::GetMediaMimeType(const QString &mediaUID) const
{
    const TXMLTag *media = FindMedia(mediaUID);
    if (!media)
        return QString();
    const QString ext = LowerExt(media->ReadString(QStringLiteral("srcfn")));
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        return QStringLiteral("image/jpeg");
    if (ext == QLatin1String(".gif"))
        return QStringLiteral("image/gif");
    if (ext == QLatin1String(".png"))
        return QStringLiteral("image/png");
    if (ext == QLatin1String(".ico"))
        return QStringLiteral("image/x-icon");
    if (ext == QLatin1String(".webp"))
        return QStringLiteral("image/webp");
    if (ext == QLatin1String(".svg"))
        return QStringLiteral("image/svg+xml");
    return QString();
}

QString TQxMediaLib::GetMediaUID(const QString &filename) const
{
    const TXMLTag *root = MediaRoot();
    if (!root)
        return QString();
    QStringList uids;
    for (const TXMLTag *media : root->FindTags(QStringLiteral("media"))) {
        if (media->ReadString(QStringLiteral("dstfn")) == filename)
            uids << media->GetAttr(QStringLiteral("uid"));
    }
    return uids.join(u' ').trimmed();
}

QString TQxMediaLib::GetMediaFullPath(const QString &mediaUID, int szMin, bool bPreferSq,
                                      bool bStrictSize) const
{
    return GetTagVariantPath(FindMedia(mediaUID), szMin, bPreferSq, bStrictSize);
}

QString TQxMediaLib::GetTagVariantPath(const TXMLTag *media, int szMin, bool bPreferSq,
                                       bool bStrictSize) const
{
    if (!media)
        return QString();
    const QString dstfn = media->ReadString(QStringLiteral("dstfn"));
    // A stored name never leads out of the media folders.
    if (!IsSinglePathComponent(dstfn))
        return QString();
    if (QFileInfo::exists(FDir + dstfn))
        return FDir + dstfn;
    const auto stored = [&](const QString &folder) { return QFileInfo::exists(folder + dstfn); };

    // The smallest variant that covers the size.
    const QList<std::pair<QString, bool>> covering = {
        {FImgDirSQI, szMin <= 75}, {FImgDirSQT, bPreferSq && szMin <= 160},
        {FImgDirT, szMin <= 160},  {FImgDirS, szMin <= 480},
        {FImgDirM, szMin <= 768},  {FImgDirL, szMin <= 1024},
        {FImgDirXL, szMin <= 1600}};
    for (const auto &[folder, covers] : covering) {
        if (covers && stored(folder))
            return folder + dstfn;
    }
    if (bStrictSize)
        return QString();

    // Else the largest variant that the size is not below.
    QString folder;
    if (stored(FImgDirSQI))
        folder = FImgDirSQI;
    if (bPreferSq && szMin >= 160 && stored(FImgDirSQT))
        folder = FImgDirSQT;
    else if (szMin >= 160 && stored(FImgDirT))
        folder = FImgDirT;
    const QList<std::pair<QString, int>> below = {
        {FImgDirS, 480}, {FImgDirM, 768}, {FImgDirL, 1024}, {FImgDirXL, 1600}};
    for (const auto &[variant, size] : below) {
        if (szMin >= size && stored(variant))
            folder = variant;
    }
    return folder.isEmpty() ? QString() : folder + dstfn;
}

QString TQxMediaLib::GetMediaRelPathFromFP(const QString &fullPath) const
{
    if (fullPath.isEmpty())
        return QString();
    QString path = fullPath;
    path.replace(u'\\', u'/');
    // The media folder keeps its own name in the site's output ("_media").
    const QString mediaName = QFileInfo(FDir.chopped(1)).fileName();
    if (path.startsWith(FDir))
        return mediaName + u'/' + path.mid(FDir.size());
    const QString marker = u'/' + mediaName + u'/';
    const qsizetype at = path.indexOf(marker);
    // A path outside the media folders has no address: a local path must never reach a page.
    return at < 0 ? QString() : path.mid(at + 1);
}

QString TQxMediaLib::GetTagRelPath(const TXMLTag *media, int szMin, bool bPreferSq) const
{
    return GetMediaRelPathFromFP(GetTagVariantPath(media, szMin, bPreferSq, false));
}

QString TQxMediaLib::GetMediaRelPath(const QString &mediaUID, int szMin, bool bPreferSq) const
{
    return GetTagRelPath(FindMedia(mediaUID), szMin, bPreferSq);
}

QString TQxMediaLib::GetMediaFileName(const QString &mediaUID) const
{
    const TXMLTag *media = mediaUID.isEmpty() ? nullptr : FindMedia(mediaUID);
    const QString dstfn = media ? media->ReadString(QStringLiteral("dstfn")) : QString();
    return IsSinglePathComponent(dstfn) ? dstfn : QString();
}

QString TQxMediaLib::MaxVariantPath(const TXMLTag *media) const
{
    if (!media)
        return QString();
    const QString dstfn = media->ReadString(QStringLiteral("dstfn"));
    if (!IsSinglePathComponent(dstfn))
        return QString();
    for (const QString &folder :
         {FImgDirXL, FImgDirL, FImgDirM, FImgDirS, FImgDirT, FImgDirSQT, FImgDirSQI}) {
        if (QFileInfo::exists(folder + dstfn))
            return folder;
    }
    return QString();
}

QString TQxMediaLib::GetMediaImgMaxDir(const QString &mediaUID) const
{
    const QString folder = MaxVariantPath(FindMedia(mediaUID));
    return folder.isEmpty() ? QString() : QFileInfo(folder.chopped(1)).fileName();
}

int TQxMediaLib::GetMediaImgMaxWidth(const QString &mediaUID) const
{
    const TXMLTag *media = FindMedia(mediaUID);
    const QString folder = MaxVariantPath(media);
    if (folder.isEmpty())
        return 0;
    try {
        return GetPictureDimensions(folder + media->ReadString(QStringLiteral("dstfn"))).width();
    } catch (const std::exception &) {
        return -1;
    }
}

bool TQxMediaLib::IsMediaImgRetina(const QString &mediaUID, int width) const
{
    return GetMediaImgMaxWidth(mediaUID) >= width * 2;
}

// JPEG and PNG pictures carry a watermark.
static bool CanCarryWatermark(const QString &path)
{
    const QString ext = LowerExt(path);
    return ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") ||
           ext == QLatin1String(".png");
}

void TQxMediaLib::EnumUnWatermarkedMedia(QStringList &res, int szMin) const
{
    res.clear();
    const TXMLTag *root = MediaRoot();
    if (!root)
        return;
    for (const TXMLTag *media : root->FindTags(QStringLiteral("media"))) {
        if (media->ReadString(QStringLiteral("watermarked")) != QLatin1String("1") &&
            CanCarryWatermark(GetTagVariantPath(media, szMin, false, true)))
            res << media->GetAttr(QStringLiteral("uid"));
    }
}

bool TQxMediaLib::IsMediaWatermarked(const QString &mediaUID, int szMin) const
{
    const TXMLTag *media = FindMedia(mediaUID);
    if (!media)
        return false;
    if (media->ReadString(QStringLiteral("watermarked")) == QLatin1String("1"))
        return true;
    return !CanCarryWatermark(GetTagVariantPath(media, szMin, false, true));
}

void TQxMediaLib::MarkMediaAsWM(const QString &mediaUID)
{
    TXMLTag *media = FindMedia(mediaUID);
    if (!media)
        return;
    media->WriteString(QStringLiteral("watermarked"), QStringLiteral("1"));
    FModified = true;
}

int TQxMediaLib::GetExifOrientation(const QString &filename)
{
    if (!QFileInfo(filename).isFile())
        return 1;
    ExifData *data = exif_data_new_from_file(QFile::encodeName(filename).constData());
    if (!data)
        return 1;
    int orientation = 1;
    if (ExifEntry *entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION)) {
        if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data)
            orientation = exif_get_short(entry->data, exif_data_get_byte_order(data));
    }
    exif_data_unref(data);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

QString TQxMediaLib::EditImage(const QString &mediaUID)
{
    const TXMLTag *media = FindMedia(mediaUID);
    if (!media)
        return QString();
    if (media->ReadString(QStringLiteral("isanigif")) == QLatin1String("1") ||
        media->ReadString(QStringLiteral("isaniwebp")) == QLatin1String("1")) {
        ProgramServices().ShowMessageEx(2,
                                        _("You can't edit and modify this picture with Zanvo "
                                          "because it's an animation containing several pictures"),
                                        0, QString());
        return QString();
    }
    if (IsSvgFile(media->ReadString(QStringLiteral("srcfn")))) {
        ProgramServices().ShowMessageEx(
            2,
            _("You can't edit and modify this picture with Zanvo because it's a vector (SVG) "
              "image"),
            0, QString());
        return QString();
    }
    TQxImageEditorHook editor;
    {
        const std::lock_guard<std::mutex> lock(ImageEditorLock);
        editor = ImageEditor;
    }
    if (!editor)
        return QString();
    const QString editable = GetTagVariantPath(media, 1600, false, false);
    if (editable.isEmpty())
        return QString();
    // A folder of our own: a name in a shared folder could be taken over by another user.
    QDir().mkpath(ProgramServices().TempDir());
    QTemporaryDir temp(ProgramServices().TempDir() + QStringLiteral("_nkXXXXXX"));
    if (!temp.isValid())
        return QString();
    const QString target =
        temp.filePath(QStringLiteral("_nk") + RandomString(8) + LowerExt(editable));
    if (!editor(editable, GetMediaSrcPath(mediaUID), target) || !QFileInfo(target).isFile())
        return QString();
    return ReimportMedia(target, media);
}

// Import

QString TQxMediaLib::Convert2WebP(const QString &picFN) const
{
    return UsesWebP() ? CreateWebPCopy(picFN) : picFN;
}

bool TQxMediaLib::UsesWebP() const
{
    return FParentSite && FParentSite->SiteUseWebP();
}

void TQxMediaLib::SaveVariant(const TBitmap32 &bitmap, const QString &path, bool useWebP)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString ext = LowerExt(path);
    const bool jpeg = ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg");
    // Halving the colour resolution, the JPEG default, would throw away a good part of the
    // detail the filter kept in a shrunk copy.
    if (jpeg)
        SaveJpegFileFullColour(bitmap, path, 90);
    // A GIF keeps the transparency of its source: clear pixels stay clear, not black.
    else if (!SavePictureFile(bitmap, path, HasClearPixels(bitmap) ? 1 : 0, 0))
        throw std::runtime_error(("cannot write " + path).toStdString());
    if (!useWebP)
        return;
    // A still JPEG or PNG has its twin encoded from the pixels at hand: decoding the file just
    // written would cost as much again and add the JPEG's losses to the twin's.
    if (jpeg || ext == QLatin1String(".png"))
        SaveWebPTwin(bitmap, path.left(path.size() - ext.size()) + QStringLiteral(".webp"));
    else
        CreateWebPCopy(path);
}

// Copies a file over an older one of that name.
static bool CopyOver(const QString &source, const QString &target)
{
    QFile::remove(target);
    return QFile::copy(source, target);
}

// Moves a file over an older one of that name; a copy where the two lie on different disks.
static bool MoveOver(const QString &source, const QString &target)
{
    QFile::remove(target);
    return QFile::rename(source, target) || (QFile::copy(source, target) && QFile::remove(source));
}

static const QStringList &TwinnedExtensions()
{
    static const QStringList extensions = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                           QStringLiteral(".png"), QStringLiteral(".gif")};
    return extensions;
}

// The WebP twin a stored picture gets beside each of its variants; empty for none.
static QString TwinName(const QString &name)
{
    const QString ext = LowerExt(name);
    return TwinnedExtensions().contains(ext)
               ? name.left(name.size() - ext.size()) + QStringLiteral(".webp")
               : QString();
}

// The names a stored name takes in the variant folders, case-folded: its own, and that of the
// WebP twin it gets or another picture's twin could get. A "photo.jpg" beside a "photo.webp"
// picture would write its twin over the other's variants.
static QSet<QString> ClaimedNames(const QString &name)
{
    QSet<QString> claimed = {name.toCaseFolded()};
    const QString ext = LowerExt(name);
    if (const QString twin = TwinName(name); !twin.isEmpty())
        claimed.insert(twin.toCaseFolded());
    else if (ext == QLatin1String(".webp"))
        for (const QString &other : TwinnedExtensions())
            claimed.insert((name.left(name.size() - ext.size()) + other).toCaseFolded());
    return claimed;
}

// The files an import wrote under a stored name in one folder: the name and its twin.
static QStringList WrittenNames(const QString &stored)
{
    const QString twin = TwinName(stored);
    return twin.isEmpty() ? QStringList{stored} : QStringList{stored, twin};
}

// Turns a picture as its EXIF orientation says, the mirrored ones included, so that it stands
// upright.
static void TurnUpright(TBitmap32 &bitmap, int orientation)
{
    if (orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7)
        FlipHorz(bitmap);
    float angle = 0;
    switch (orientation) {
    case 3:
    case 4:
        angle = 180;
        break;
    case 5:
    case 8:
        angle = 90;
        break;
    case 6:
    case 7:
        angle = 270;
        break;
    default:
        break;
    }
    if (angle != 0)
        RotateBitmap(bitmap, nullptr, angle, false);
}

// The size ResizeBitmapToFit gives a picture of that size fitted into a Box x Box square.
static QSize FittedSize(const QSize &size, int box)
{
    const int W = size.width(), H = size.height();
    if (W <= box && H <= box)
        return size;
    const QSize fitted = double(box) / H > double(box) / W
                             ? QSize(MulDiv(W, box, W), MulDiv(H, box, W))
                             : QSize(MulDiv(W, box, H), MulDiv(H, box, H));
    return fitted.expandedTo(QSize(1, 1));
}

TQxMediaLib::TStored TQxMediaLib::StoreMediaFiles(const QString &fileName, const QString &dstfn,
                                                  int maxExtent, const TTree &to, bool useWebP)
{
    TStored result;
    const auto decodedToNothing = [&] {
        result.Refused = QStringLiteral("Picture too large or empty: \"%1\".").arg(fileName);
        return result;
    };
    if (!IsPictureFile(dstfn) || IsSvgFile(dstfn)) {
        result.Stored = QDir().mkpath(to.Dir) && CopyOver(fileName, to.Dir + dstfn);
        return result;
    }

    const QString ext = LowerExt(dstfn);
    const bool aniGif = ext == QLatin1String(".gif") && IsAnimatedGif(fileName);
    const bool aniWebP = ext == QLatin1String(".webp") && IsAnimatedWebP(fileName);
    TBitmap32 bitmap;
    bool makeSquares = true;
    TBitmap32 squareSource;
    if (aniGif || aniWebP) {
        result.AniGif = aniGif;
        result.AniWebP = aniWebP;
        // The first frame is decoded, and the others walked, before anything is stored: that
        // read is what tells a damaged animation. The squares show that frame.
        try {
            LoadPictureFile(squareSource, fileName);
        } catch (const std::exception &e) {
            result.Refused = QString::fromUtf8(e.what());
            return result;
        }
        if (squareSource.Empty())
            return decodedToNothing();
        const QSize size = GetPictureDimensions(fileName);
        const int side = std::max(size.width(), size.height());
        const QString folder = side > 768   ? to.L
                               : side > 480 ? to.M
                               : side > 160 ? to.S
                               : side > 75  ? to.T
                                            : to.SQI;
        makeSquares = folder != to.SQI;
        if (!QDir().mkpath(folder) || !CopyOver(fileName, folder + dstfn))
            throw std::runtime_error(("cannot write " + folder + dstfn).toStdString());
        if (aniGif && useWebP)
            CreateWebPCopy(folder + dstfn);
    } else {
        // One decode gives every variant. A JPEG larger than its largest variant needs is
        // decoded straight at a fraction of its size: the decoder's own scaling costs far less
        // than decoding every pixel and shrinking afterwards.
        const int orientation = GetExifOrientation(fileName);
        // The source's own extension decides how it is read: the stored name may differ.
        const QString sourceExt = LowerExt(fileName);
        const bool jpeg = sourceExt == QLatin1String(".jpg") || sourceExt == QLatin1String(".jpeg");
        QSize full;
        try {
            if (jpeg) {
                // The decoder's scaling is a crude block filter that lets fine detail fold back
                // as false patterns: it stops at twice the largest variant, so that the final
                // Lanczos step has room to remove what it let through.
                const int largest = maxExtent > 0 ? std::min(maxExtent, 1600) : 1600;
                full = LoadJPEGScaled(bitmap, fileName, 2 * largest);
            } else {
                LoadPictureFile(bitmap, fileName);
                full = QSize(bitmap.Width(), bitmap.Height());
            }
        } catch (const std::exception &e) {
            result.Refused = QString::fromUtf8(e.what());
            return result;
        }
        if (bitmap.Empty() || full.isEmpty())
            return decodedToNothing();
        TurnUpright(bitmap, orientation);
        if (orientation >= 5)
            full.transpose();
        // A picture shrunk to fit maxExtent is sized by what is left of it: variants larger
        // than the picture would only repeat it.
        const QSize own = maxExtent > 0 ? FittedSize(full, maxExtent) : full;
        const int side = std::max(own.width(), own.height());

        // Every variant in the order made, largest first, with the size it gets.
        QList<std::pair<QSize, QString>> variants;
        const QList<std::pair<int, QString>> boxes = {
            {1600, to.XL}, {1024, to.L}, {768, to.M}, {480, to.S}, {160, to.T}};
        qsizetype first = boxes.size();
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            if (side > boxes[i].first) {
                first = i;
                break;
            }
        }
        if (first == boxes.size()) {
            // At most 160: kept at its own size; a picture of an icon's size has no squares.
            makeSquares = side > 75;
            variants.append({own, makeSquares ? to.T : to.SQI});
            // Tiny pictures also answer for the thumbnail size.
            if (!makeSquares)
                variants.append({own, to.T});
        } else {
            // The picture at its own size goes to the box above the first one it exceeds.
            if (first > 0)
                variants.append({own, boxes[first - 1].second});
            QSize size = own;
            for (qsizetype i = first; i < boxes.size(); ++i) {
                size = FittedSize(size, boxes[i].first);
                variants.append({size, boxes[i].second});
            }
        }

        std::vector<TBitmap32> made;
        made.reserve(std::size_t(variants.size()));
        squareSource = bitmap;
        for (const auto &[size, folder] : variants) {
            // From the smallest picture at hand that is at least twice as large: shrinking in a
            // chain of nearer steps would blur what the filter keeps.
            const TBitmap32 *source = &bitmap;
            for (const TBitmap32 &picture : made) {
                if (picture.Width() >= 2 * size.width() && picture.Height() >= 2 * size.height() &&
                    picture.Width() < source->Width())
                    source = &picture;
            }
            TBitmap32 variant;
            if (source->Width() == size.width() && source->Height() == size.height())
                variant = *source;
            else
                ResampleLanczos3(*source, variant, size.width(), size.height());
            SaveVariant(variant, folder + dstfn, useWebP);
            if (folder != to.T && folder != to.SQI)
                squareSource = variant;
            made.push_back(std::move(variant));
        }
        if (first == boxes.size())
            squareSource = made.front();
        // The full decode is no longer needed: the squares start from a variant.
        bitmap = TBitmap32();
    }

    if (makeSquares && !squareSource.Empty()) {
        TBitmap32 square = squareSource;
        if (maxExtent > 0 && maxExtent < 160)
            ResizeBitmapToFit(square, maxExtent, maxExtent, QStringLiteral("TLinearResampler"));
        const int side = std::min(square.Width(), square.Height());
        CropBitmapToRect(
            square, QRect((square.Width() - side) / 2, (square.Height() - side) / 2, side, side));
        ResizeBitmapToFit(square, 160, 160, QStringLiteral("TDraftResampler"));
        SharpenBitmap(square, 1);
        AdjustSaturation(square, 20);
        SaveVariant(square, to.SQT + dstfn, useWebP);
        ResizeBitmapToFit(square, 75, 75, QStringLiteral("TDraftResampler"));
        SaveVariant(square, to.SQI + dstfn, useWebP);
    }
    result.Stored = true;
    return result;
}

TXMLTag *TQxMediaLib::FindSameSource(const QFileInfo &source) const
{
    const QString srcfn = source.absoluteFilePath().toLower();
    const qint32 srcsz = qint32(source.size());
    const TDateTime date = QDateTimeToDateTime(source.lastModified());
    // The same file again: same path, size and date. An edited file of the same size is new.
    for (TXMLTag *known :
         FXMLData->FindTag(QStringLiteral("medialib"), true)->FindTags(QStringLiteral("media"))) {
        if (known->ReadString(QStringLiteral("srcfn")) != srcfn ||
            known->ReadInteger(QStringLiteral("srcsz"), -1) != srcsz)
            continue;
        if (known->FindTag(QStringLiteral("date")) &&
            std::fabs(known->ReadDateTime(QStringLiteral("date")) - date) > 1.0 / 86400)
            continue;
        return known;
    }
    return nullptr;
}

QString TQxMediaLib::RefreshedName(const TXMLTag *known, const QString &path)
{
    // Only a picture the watermark tool marked has variants to restore: one that merely cannot
    // carry a mark (small, or a GIF) would be rewritten at every import.
    if (!IsPictureFile(path) || IsSvgFile(path) ||
        known->ReadString(QStringLiteral("watermarked")) != QLatin1String("1"))
        return QString();
    const QString stored = known->ReadString(QStringLiteral("dstfn"));
    return IsSinglePathComponent(stored) ? stored : QString();
}

QString TQxMediaLib::NewEntryName(const QFileInfo &source, const QString &dstfn) const
{
    const QString language = FParentSite ? FParentSite->SiteISO639Code() : QString();
    const QString wanted = dstfn.isEmpty() ? source.fileName() : BareFileName(dstfn);
    QString name = MakeWebSafeName(wanted, language);
    // A name that is only an extension (or nothing) still needs a base.
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("media"));
    return IsSinglePathComponent(name) ? name : QString();
}

QString TQxMediaLib::FreeUid(const QString &name, const QSet<QString> &reserved) const
{
    QString uid = name;
    for (int number = 2; FindMedia(uid) || reserved.contains(uid); ++number)
        uid = name + u'-' + QString::number(number);
    return uid;
}

QString TQxMediaLib::FreeStoredName(const QString &name, const QSet<QString> &reservedClaims) const
{
    // Never over another file: neither one on disk nor one that an entry names, nor their twins.
    QSet<QString> claims = reservedClaims;
    for (const TXMLTag *known :
         FXMLData->FindTag(QStringLiteral("medialib"), true)->FindTags(QStringLiteral("media")))
        claims.unite(ClaimedNames(known->ReadString(QStringLiteral("dstfn"))));
    const QStringList folders = MediaFolders();
    const auto taken = [&](const QString &candidate) {
        for (const QString &claimed : ClaimedNames(candidate)) {
            if (claims.contains(claimed))
                return true;
            for (const QString &folder : folders) {
                // The folders hold names of any case: compared as the catalogue compares them.
                if (QFileInfo::exists(folder + candidate) || QFileInfo::exists(folder + claimed))
                    return true;
            }
        }
        return false;
    };
    QString stored = name;
    for (int number = 2; taken(stored); ++number)
        stored = NumberedFileName(name, number);
    return stored;
}

TXMLTag *TQxMediaLib::AddEntry(const QFileInfo &source, const QString &uid, const QString &stored,
                               const QString &title, const QString &desc, const QString &alt)
{
    const QString path = source.absoluteFilePath();
    TXMLTag *media =
        FXMLData->FindTag(QStringLiteral("medialib"), true)->AddChild(QStringLiteral("media"));
    media->SetAttr(QStringLiteral("uid"), uid);
    media->AddChild(QStringLiteral("srcfn"), path.toLower());
    // The lower-case path seldom names the file on this system: the path as given is kept too.
    media->AddChild(QStringLiteral("srcpath"), path);
    media->AddChild(QStringLiteral("dstfn"), stored);
    if (!title.isEmpty())
        media->AddChild(QStringLiteral("title"), title);
    if (!desc.isEmpty())
        media->AddChild(QStringLiteral("desc"), desc);
    if (!alt.isEmpty())
        media->AddChild(QStringLiteral("alt") + FLangISO639Ext, alt);
    media->AddChild(QStringLiteral("date"))
        ->SetAsDateTime(QDateTimeToDateTime(source.lastModified()));
    media->AddChild(QStringLiteral("srcsz"), QString::number(qint32(source.size())));
    FModified = true;
    return media;
}

void TQxMediaLib::RefreshEntry(TXMLTag *known, const QFileInfo &source)
{
    known->WriteDateTime(QStringLiteral("date"), QDateTimeToDateTime(source.lastModified()));
    known->WriteInteger(QStringLiteral("srcsz"), qint32(source.size()));
    known->DeleteTag(QStringLiteral("watermarked"));
    FModified = true;
}

// Marks an entry whose picture is an animation, stored unchanged.
static void MarkAnimation(TXMLTag *media, bool aniGif, bool aniWebP)
{
    if (aniGif || aniWebP)
        media->WriteString(aniGif ? QStringLiteral("isanigif") : QStringLiteral("isaniwebp"),
                           QStringLiteral("1"));
}

// Tells the user which pictures were not stored and why; the library stays as it was.
static void ShowRefusedPictures(const QStringList &files, const QStringList &refusals)
{
    if (files.isEmpty())
        return;
    QString text =
        files.size() == 1
            ? _("The picture \"%1\" was not imported: it is damaged, incomplete, too large or "
                "not the kind of picture its name says.")
                  .arg(QFileInfo(files[0]).fileName().toHtmlEscaped())
            : _("These pictures were not imported: they are damaged, incomplete, too large or not "
                "the kind of picture their names say.");
    text += QStringLiteral("<br>");
    for (qsizetype i = 0; i < files.size(); ++i) {
        text += QStringLiteral("<br>");
        if (files.size() > 1)
            text += QFileInfo(files[i]).fileName().toHtmlEscaped() + QStringLiteral(": ");
        text += refusals.value(i).toHtmlEscaped();
    }
    ProgramServices().ShowMessageEx(1, text, 0, QString());
}

QString TQxMediaLib::ImportMedia(const QString &filename, TXMLTag *&media, const QString &dstfn,
                                 const QString &title, const QString &desc, const QString &alt,
                                 int maxExtent)
{
    media = nullptr;
    const QFileInfo source(filename);
    if (!source.isFile())
        return QString();
    const QString path = source.absoluteFilePath();
    const TTree own(FDir);

    if (TXMLTag *known = FindSameSource(source)) {
        const QString uid = known->GetAttr(QStringLiteral("uid"));
        const QString stored = RefreshedName(known, path);
        if (stored.isEmpty())
            return uid;
        // A watermarked picture gets clean variants again. The entry changes only once they
        // are written: a source that has since become unreadable leaves it as it was.
        const TStored result = StoreMediaFiles(path, stored, maxExtent, own, UsesWebP());
        if (!result.Stored) {
            ShowRefusedPictures({path}, {result.Refused});
            return QString();
        }
        RefreshEntry(known, source);
        media = known;
        return uid;
    }

    const QString name = NewEntryName(source, dstfn);
    if (name.isEmpty())
        return QString();
    const QString uid = FreeUid(name, {});
    const QString stored = FreeStoredName(name, {});
    const bool wasModified = FModified;
    media = AddEntry(source, uid, stored, title, desc, alt);
    // The name was free with its twin, so whatever lies under it now is this import's own.
    const auto removeStored = [&] {
        for (const QString &folder : MediaFolders())
            for (const QString &written : WrittenNames(stored))
                QFile::remove(folder + written);
        TXMLTag::Remove(media);
        media = nullptr;
        FModified = wasModified;
    };
    TStored result;
    try {
        result = StoreMediaFiles(path, stored, maxExtent, own, UsesWebP());
    } catch (...) {
        removeStored();
        throw;
    }
    if (!result.Stored) {
        removeStored();
        if (!result.Refused.isEmpty())
            ShowRefusedPictures({path}, {result.Refused});
        return QString();
    }
    MarkAnimation(media, result.AniGif, result.AniWebP);
    return uid;
}

QString TQxMediaLib::AddMedia(const QString &fileName, const QString &targetName,
                              const QString &title, const QString &description, const QString &alt,
                              int maxExtent)
{
    TXMLTag *media = nullptr;
    return ImportMedia(fileName, media, targetName, title, description, alt, maxExtent);
}

QStringList TQxMediaLib::AddMediaFiles(const QStringList &fileNames, int maxExtent)
{
    // What each file needs, decided here where the catalogue may be read: a new entry, a
    // watermarked entry written again, or nothing (a known file, or no file at all).
    struct TJob
    {
        QFileInfo Source;
        TXMLTag *Known = nullptr;
        QString Uid;
        QString Stored;
        TStored Result;
    };
    std::vector<TJob> jobs;
    QList<QString> uids(fileNames.size());
    QList<qsizetype> jobOf(fileNames.size(), -1);
    QHash<QString, qsizetype> jobBySource;
    QSet<QString> reservedUids, reservedClaims;
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const QFileInfo source(fileNames[i]);
        if (!source.isFile())
            continue;
        const QString path = source.absoluteFilePath();
        if (const auto same = jobBySource.constFind(path); same != jobBySource.cend()) {
            jobOf[i] = *same;
            continue;
        }
        TJob job{source, nullptr, QString(), QString(), TStored()};
        if (TXMLTag *known = FindSameSource(source)) {
            job.Uid = known->GetAttr(QStringLiteral("uid"));
            job.Stored = RefreshedName(known, path);
            if (job.Stored.isEmpty()) {
                uids[i] = job.Uid;
                continue;
            }
            job.Known = known;
        } else {
            const QString name = NewEntryName(source, QString());
            if (name.isEmpty())
                continue;
            job.Uid = FreeUid(name, reservedUids);
            job.Stored = FreeStoredName(name, reservedClaims);
            reservedUids.insert(job.Uid);
            reservedClaims.unite(ClaimedNames(job.Stored));
        }
        jobOf[i] = qsizetype(jobs.size());
        jobBySource.insert(path, jobOf[i]);
        jobs.push_back(std::move(job));
    }
    if (jobs.empty())
        return uids;

    // The worker writes into a copy of the media tree that only it uses; the files move into
    // the library once every picture is done, so Cancel leaves nothing half stored.
    QDir().mkpath(FImgTemp);
    QTemporaryDir staging(FImgTemp + QStringLiteral("import-XXXXXX"));
    if (!staging.isValid())
        throw std::runtime_error(("cannot write " + FImgTemp).toStdString());
    const TTree own(FDir);
    const TTree to(staging.path() + u'/');
    QStringList sources;
    for (const TJob &job : jobs)
        sources << job.Source.absoluteFilePath();
    const bool useWebP = UsesWebP();
    // The run calls the job once per file in the list's order, on one thread.
    std::size_t next = 0;
    const std::function<void(const QString &)> onStore = FOnStoreFile;
    const TQxFileJob store = [&](const QString &file) {
        TJob &job = jobs[next++];
        if (onStore)
            onStore(file);
        job.Result = StoreMediaFiles(file, job.Stored, maxExtent, to, useWebP);
        if (!job.Result.Stored)
            throw std::runtime_error(
                (job.Result.Refused.isEmpty() ? "cannot copy " + file : job.Result.Refused)
                    .toStdString());
        return job.Stored;
    };

    const int total = int(jobs.size());
    std::unique_ptr<TNKProgress> progress = ProgramServices().OpenJobProgress(
        _("Importing files"),
        _("Your pictures are being prepared in every size the pages need. You can cancel: "
          "then none of them is added."));
    const auto showProgress = [&](int done) {
        if (!progress)
            return;
        progress->SetPosition(done);
        progress->SetText(done < total ? _("%1 (%2 of %3)")
                                             .arg(jobs[std::size_t(done)].Source.fileName())
                                             .arg(done + 1)
                                             .arg(total)
                                       : QString());
    };
    if (progress)
        progress->SetRange(0, total);
    showProgress(0);
    QEventLoop loop;
    bool ended = false;
    TQxFileRun run(
        sources, store,
        [&](int done, int) {
            showProgress(done);
            if (progress && progress->HasCancelled())
                run.Cancel();
        },
        [&] {
            ended = true;
            loop.quit();
        });
    if (QCoreApplication::instance()) {
        // Cancel is seen while a large picture is still being made.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (progress && progress->HasCancelled())
                run.Cancel();
        });
        watch.start(100);
        if (!ended)
            loop.exec();
    }
    run.WaitFor();
    // Pressed once the last file was done, Cancel still means nothing is added.
    const bool cancelled = run.Cancelled() || (progress && progress->HasCancelled());
    progress.reset();
    if (cancelled)
        return QStringList();

    const QStringList stagedFolders = to.All(), ownFolders = own.All();
    for (TJob &job : jobs) {
        if (!job.Result.Stored)
            continue;
        for (qsizetype f = 0; f < stagedFolders.size(); ++f) {
            for (const QString &written : WrittenNames(job.Stored)) {
                const QString staged = stagedFolders[f] + written;
                if (QFileInfo::exists(staged) && !MoveOver(staged, ownFolders[f] + written))
                    throw std::runtime_error(
                        ("cannot write " + ownFolders[f] + written).toStdString());
            }
        }
        if (job.Known) {
            RefreshEntry(job.Known, job.Source);
        } else {
            TXMLTag *media = AddEntry(job.Source, job.Uid, job.Stored, {}, {}, {});
            MarkAnimation(media, job.Result.AniGif, job.Result.AniWebP);
        }
    }
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        if (jobOf[i] >= 0 && jobs[std::size_t(jobOf[i])].Result.Stored)
            uids[i] = jobs[std::size_t(jobOf[i])].Uid;
    }
    ShowRefusedPictures(run.Skipped(), run.SkipReasons());
    return uids;
}

QString TQxMediaLib::ReimportMedia(const QString &filename, const TXMLTag *media)
{
    const QString srcfn = media->ReadString(QStringLiteral("srcfn"));
    const QString srcpath = media->ReadString(QStringLiteral("srcpath"));
    TXMLTag *fresh = nullptr;
    const QString uid = ImportMedia(filename, fresh, media->ReadString(QStringLiteral("dstfn")),
                                    media->ReadString(QStringLiteral("title")),
                                    media->ReadString(QStringLiteral("desc")),
                                    media->ReadString(QStringLiteral("alt") + FLangISO639Ext), 0);
    if (fresh) {
        // The new entry still names the photo the user first imported.
        fresh->WriteString(QStringLiteral("srcfn"), srcfn);
        if (srcpath.isEmpty())
            fresh->DeleteTag(QStringLiteral("srcpath"));
        else
            fresh->WriteString(QStringLiteral("srcpath"), srcpath);
    }
    return uid;
}

QStringList TQxMediaLib::WebPConversionFiles() const
{
    const QStringList &converted = TwinnedExtensions();
    QStringList files;
    for (const QString &folder : MediaFolders()) {
        const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            if (converted.contains(LowerExt(name)))
                files.append(folder + name);
        }
    }
    return files;
}

// Picture markup

// An attribute value between double quotes.
static QString QuoteValue(const QString &text)
{
    QString value = text;
    return value.replace(u'"', QLatin1String("&quot;"));
}

static QString Attr(const QString &name, const QString &value)
{
    return name + QStringLiteral("=\"") + QuoteValue(value) + u'"';
}

static int PictureWidth(const QString &path)
{
    try {
        return GetPictureDimensions(path).width();
    } catch (const std::exception &) {
        return -1;
    }
}

QString TQxMediaLib::GetMediaImgHtml(const QString &mediaUID, QString &jsScript, int width,
                                     int height, bool bZoomOnClick, bool bPreferSq,
                                     bool bZoomOnHover) const
{
    const TXMLTag *media = FindMedia(mediaUID);
    if (!media)
        return QString();
    QString src = GetTagRelPath(media, width, bPreferSq);
    if (src.isEmpty())
        return QString();

    const bool design = FParentSite && FParentSite->GeneratingDesignPage();
    const int lazyLoad = design || !FParentSite ? 0 : FParentSite->PageLazyLoad();
    const QString srcName = lazyLoad == 2 ? QStringLiteral("data-src") : QStringLiteral("src");
    const QString setName =
        lazyLoad == 2 ? QStringLiteral("data-srcset") : QStringLiteral("srcset");
    const QString placeholder =
        lazyLoad == 2
            ? Attr(QStringLiteral("src"), QStringLiteral("data:image/png;base64,R0lGODlhAQABAAD/"
                                                         "ACwAAAAAAQABAAACADs=")) +
                  u' '
            : QString();
    const QString lazy = lazyLoad == 1 || lazyLoad == 2
                             ? u' ' + Attr(QStringLiteral("loading"), QStringLiteral("lazy"))
                             : QString();

    // The natural size of the file for the width.
    const QString natural = GetTagVariantPath(media, width, false, false);
    QSize size(-1, -1);
    try {
        size = GetPictureDimensions(natural);
    } catch (const std::exception &) {
    }
    const int w = size.width();
    const int h = size.height();
    if (w > 0)
        width = std::min(width, w);
    if (h > 0)
        height = std::min(height, h);
    if (height > 0)
        width = h > 0 ? int(std::lround(double(height) * w / h)) : -1;

    const QString altText = media->ReadString(QStringLiteral("alt") + FLangISO639Ext);
    const QString titleText = LocalText(media, QStringLiteral("title"), FLangISO639Ext, true);
    const QString alt = u' ' + Attr(QStringLiteral("alt"), altText);
    const QString title =
        titleText.isEmpty() ? QString() : u' ' + Attr(QStringLiteral("title"), titleText);

    // The set of larger variants, with their nominal widths and the largest one's own.
    QString srcSet;
    if (w > 0) {
        const QString dstfn = media->ReadString(QStringLiteral("dstfn"));
        const auto address = [&](const QString &folder) {
            return GetMediaRelPathFromFP(folder + dstfn);
        };
        // Animated pictures are stored in one size only: a set naming the other sizes would
        // send phones to files that are not there. A still picture has all its smaller sizes.
        const bool animated = media->ReadString(QStringLiteral("isanigif")) == QLatin1String("1") ||
                              media->ReadString(QStringLiteral("isaniwebp")) == QLatin1String("1");
        const auto exists = [&](const QString &folder) {
            return !animated || QFileInfo::exists(folder + dstfn);
        };
        QStringList entries;
        if (src.contains(QLatin1String("/sq_icon/"))) {
            if (exists(FImgDirSQT))
                entries << address(FImgDirSQT) + QStringLiteral(" 160w");
        } else {
            const QList<std::pair<QString, int>> nominal = {
                {FImgDirS, 480}, {FImgDirM, 768}, {FImgDirL, 1024}, {FImgDirXL, 0}};
            qsizetype largest = -1;
            for (qsizetype i = nominal.size() - 1; i >= 0 && largest < 0; --i) {
                if (QFileInfo::exists(nominal[i].first + dstfn))
                    largest = i;
            }
            if (largest >= 0) {
                const QString first = bPreferSq ? FImgDirSQT : FImgDirT;
                if (exists(first))
                    entries << address(first) + QStringLiteral(" 160w");
                for (qsizetype i = 0; i < largest; ++i) {
                    if (exists(nominal[i].first))
                        entries << address(nominal[i].first) + u' ' +
                                       QString::number(nominal[i].second) + u'w';
                }
                const QString last = nominal[largest].first + dstfn;
                entries << address(nominal[largest].first) + u' ' +
                               QString::number(PictureWidth(last)) + u'w';
            }
        }
        if (!entries.isEmpty())
            srcSet = Attr(setName, entries.join(u','));
    }

    const QString zoom = bZoomOnHover ? u' ' + Attr(QStringLiteral("data-zoom-image"),
                                                    GetTagRelPath(media, 1600, false))
                                      : QString();

    QString opening;
    QString closing;
    const QString naturalExt = LowerExt(natural);
    if (FParentSite && FParentSite->PageFullWebP() &&
        QFileInfo::exists(ChangeExt(natural, QStringLiteral(".webp")))) {
        src = ChangeExt(src, QStringLiteral(".webp"));
        if (!naturalExt.isEmpty())
            srcSet.replace(naturalExt, QLatin1String(".webp"));
    } else if (FParentSite && FParentSite->PageUseWebP() && naturalExt != QLatin1String(".webp") &&
               QFileInfo::exists(ChangeExt(natural, QStringLiteral(".webp")))) {
        const QString set = srcSet.isEmpty() ? Attr(QStringLiteral("srcset"), src) : srcSet;
        QString webpSet = set;
        const QString srcExt = LowerExt(src);
        if (!srcExt.isEmpty())
            webpSet.replace(srcExt, QLatin1String(".webp"));
        opening = QStringLiteral("<picture><source ") +
                  Attr(QStringLiteral("type"), QStringLiteral("image/webp")) + u' ' + webpSet +
                  QStringLiteral("><source ") +
                  Attr(QStringLiteral("type"), GetMediaMimeType(mediaUID)) + u' ' + set + u'>';
        closing = QStringLiteral("</picture>");
        srcSet.clear();
    }

    const QString widthStyle = width < 1 ? QStringLiteral("max-width:100%;")
                                         : QStringLiteral("max-width:100%;width:") +
                                               QString::number(width) + QStringLiteral("px;");
    const QString heightStyle = height < 1 ? QString()
                                           : QStringLiteral("max-height:") +
                                                 QString::number(height) + QStringLiteral("px;");
    if (lazyLoad == 2) {
        closing.prepend(QStringLiteral("<noscript><img ") + Attr(QStringLiteral("src"), src) +
                        u' ' + Attr(QStringLiteral("style"), widthStyle + heightStyle) +
                        QStringLiteral("></noscript>"));
    }
    const QString img = QStringLiteral("<img ") + placeholder + Attr(srcName, src) + u' ' + srcSet +
                        u' ' + Attr(QStringLiteral("style"), widthStyle + heightStyle) + alt +
                        title + zoom + lazy + u'>';
    if (!bZoomOnClick)
        return opening + img + closing;

    const QString group = MakeAlphaCode(4, mediaUID);
    jsScript +=
        QStringLiteral("$(\"a[rel='") + group +
        QStringLiteral("']\").colorbox({maxWidth:'90%',maxHeight:'90%',transition:'none'});");
    return QStringLiteral("<a ") + Attr(QStringLiteral("href"), GetTagRelPath(media, 1600, false)) +
           u' ' + Attr(QStringLiteral("rel"), group) + u'>' + opening + img + closing +
           QStringLiteral("</a>");
}

// Optimisation

// The files of a folder whose extension is one of these (any case), as full paths; links are
// left out, so an optimiser never writes outside the media folders.
static QStringList FilesWithExt(const QString &folder, const QStringList &exts)
{
    QStringList files;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (exts.contains(LowerExt(name)))
            files << QDir(folder).filePath(name);
    }
    return files;
}

// Runs one optimiser over the files; false when it is missing or fails.
static bool RunOptimizer(const QString &tool, QStringList arguments, const QStringList &files,
                         const QList<int> &fineCodes, QStringList &slLog)
{
    if (files.isEmpty())
        return true;
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        slLog << tool + QStringLiteral(": ") + _("program not found");
        return false;
    }
    // Names that begin with "-" are still files.
    arguments << QStringLiteral("--") << files;
    QString errorText;
    const int code =
        RunProcessCaptured(program, arguments, &slLog, QString(), nullptr, {}, &errorText);
    if (code == 0 || fineCodes.contains(code))
        return true;
    slLog << QStringLiteral("%1: exit code %2").arg(tool).arg(code);
    if (!errorText.isEmpty())
        slLog << errorText;
    return false;
}

bool TQxMediaLib::OptimizeFolder(const QString &folder, QStringList &slLog) const
{
    const QStringList jpegs =
        FilesWithExt(folder, {QStringLiteral(".jpg"), QStringLiteral(".jpeg")});
    const QStringList pngs = FilesWithExt(folder, {QStringLiteral(".png")});
    bool ok =
        RunOptimizer(QStringLiteral("jpegoptim"),
                     {QStringLiteral("-p"), QStringLiteral("-t"), QStringLiteral("--strip-all")},
                     jpegs, {}, slLog);
    // 98 and 99: a file left as it was because quantising would not make it smaller or good
    // enough.
    ok = RunOptimizer(QStringLiteral("pngquant"),
                      {QStringLiteral("--force"), QStringLiteral("--ext"), QStringLiteral(".png"),
                       QStringLiteral("--speed"), QStringLiteral("3"),
                       QStringLiteral("--skip-if-larger"), QStringLiteral("256")},
                      pngs, {98, 99}, slLog) &&
         ok;
    return ok;
}

bool TQxMediaLib::OptimizeImgSize(QStringList *slLog) const
{
    const qint64 before = GetFolderSize(FDir);
    QStringList log;
    bool ok = true;
    for (const QString &folder : MediaFolders())
        ok = OptimizeFolder(folder, log) && ok;
    const qint64 after = GetFolderSize(FDir);
    if (slLog) {
        *slLog << log;
        // An empty library saved nothing.
        const double percent = before > 0 ? 100.0 - double(after) * 100.0 / double(before) : 0.0;
        const auto bytes = [](qint64 size) {
            return FormatByteSize(size, _("bytes"), _("KB"), _("MB"), _("GB"));
        };
        *slLog << _("Optimization of images terminated. Size reduced by") + u' ' +
                      QLocale::system().toString(percent, 'f', 2) + QStringLiteral("% (") +
                      bytes(before) + QStringLiteral(" --> ") + bytes(after) + u')';
    }
    return ok;
}

// WebP conversion

QString TQxMediaLib::WebPMarkerFile() const
{
    return QFileInfo(FFilename).absolutePath() + QStringLiteral("/webp-in-process.txt");
}

static QString StartTimeText(TDateTime when)
{
    return FormatDateTimeLCID(GetUserLCID(), QStringLiteral("ddddd tt"), when);
}

bool TQxMediaLib::ConfirmConvertAllMedia2WebP(int slideCount)
{
    const int count = slideCount + int(WebPConversionFiles().size());
    FWebPTotal = count;
    const long minutes = std::lround(count / 10.0);
    if (count >= 1) {
        const QString text =
            _("%d image files are about to be converted to WebP format which may take time "
              "depending on your computer's performance.")
                .replace(QLatin1String("%d"), QString::number(count)) +
            QStringLiteral("\r\n") +
            _("The creation of all necessary WebP files will be processed as a background task "
              "so you can continue using Zanvo meanwhile.") +
            QStringLiteral("\r\n") +
            _("An animation will be displayed near the Zanvo logo with a tooltip showing the "
              "percentage of progress.") +
            QStringLiteral("\r\n") + (FParentSite ? FParentSite->WebPAdviceText() : QString());
        if (ProgramServices().ShowMessageEx(3, text, 4, QString()) != 6)
            return false;
    }
    const TDateTime now = FNow ? FNow() : Now();
    const QString marker = QStringLiteral("StartTime=") + StartTimeText(now) +
                           QStringLiteral("\r\nDuration=") + QString::number(minutes) +
                           QStringLiteral("\r\nFiles=") + QString::number(count) +
                           QStringLiteral("\r\n");
    if (!WriteTextFile(WebPMarkerFile(), marker))
        LogEvent(QStringLiteral("The WebP conversion could not write its marker ") +
                 WebPMarkerFile());
    return true;
}

bool TQxMediaLib::ConfirmConvertToFullWebP() const
{
    int count = 0;
    qint64 bytes = 0;
    for (const QString &folder : MediaFolders()) {
        const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            const QString ext = LowerExt(name);
            if (!IsPictureFile(name) || ext == QLatin1String(".svg") ||
                ext == QLatin1String(".webp") || !QFileInfo::exists(folder + WebPName(name)))
                continue;
            ++count;
            bytes += QFileInfo(folder + name).size();
        }
    }
    if (count == 0)
        return true;
    const QString text =
        _("%d jpg, gif or png image files will be removed to keep only their WebP version, "
          "freeing up %s of space on your website!")
            .replace(QLatin1String("%d"), QString::number(count))
            .replace(QLatin1String("%s"),
                     FormatByteSize(bytes, QStringLiteral("bytes"), QStringLiteral("KB"),
                                    QStringLiteral("MB"), QStringLiteral("GB"))) +
        QStringLiteral("\r\n\r\n") + _("Do you confirm this action ?");
    return ProgramServices().ShowMessageEx(3, text, 4, QString()) == 6;
}

// The date-time the marker's start was written as, read by the order in which the user's format
// writes a known date; invalid when the text does not follow it.
static TDateTime ParseStartTime(const QString &text, bool &ok)
{
    ok = false;
    // 2001-02-03 04:05:06 shows where day, month, year and the hours stand.
    TDateTime sample = 0;
    TryEncodeDate(2001, 2, 3, sample);
    TDateTime sampleTime = 0;
    TryEncodeTime(16, 5, 6, 0, sampleTime);
    const QString known = StartTimeText(sample + sampleTime);
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QList<int> order;
    for (auto it = number.globalMatch(known); it.hasNext();)
        order << it.next().captured().toInt();
    QList<int> values;
    for (auto it = number.globalMatch(text); it.hasNext();)
        values << it.next().captured().toInt();
    if (order.size() < 5 || values.size() != order.size())
        return 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        switch (order[i]) {
        case 2001:
        case 1:
            year = order[i] == 1 && values[i] < 100 ? 2000 + values[i] : values[i];
            break;
        case 2:
            month = values[i];
            break;
        case 3:
            day = values[i];
            break;
        case 16:
        case 4:
            hour = values[i];
            break;
        case 5:
            minute = values[i];
            break;
        case 6:
            second = values[i];
            break;
        default:
            break;
        }
    }
    // A twelve-hour clock writes the sample's hour as 4.
    if (order.contains(4) && !order.contains(16)) {
        const bool pm = text.contains(QLatin1String("PM"), Qt::CaseInsensitive) ||
                        text.contains(QLatin1String("P.M."), Qt::CaseInsensitive);
        hour = hour % 12 + (pm ? 12 : 0);
    }
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time))
        return 0;
    ok = true;
    return date + time;
}

// The text after key up to the line's end.
static QString MarkerValue(const QString &text, const QString &key)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return QString();
    const qsizetype start = at + key.size();
    const qsizetype end = text.indexOf(QLatin1String("\r\n"), start);
    return text.mid(start, end < 0 ? -1 : end - start).trimmed();
}

int TQxMediaLib::GetWebPDurationInMinutes() const
{
    const QString markerFile = WebPMarkerFile();
    if (!QFileInfo(markerFile).isFile())
        return -1;
    const QString text = ReadTextFile(markerFile);
    const QString durationText = MarkerValue(text, QStringLiteral("Duration="));
    const QString startText = MarkerValue(text, QStringLiteral("StartTime="));
    if (durationText.isEmpty() || startText.isEmpty())
        return -1;
    bool isNumber = false;
    int duration = durationText.toInt(&isNumber);
    if (!isNumber)
        duration = 1;
    bool parsed = false;
    TDateTime start = ParseStartTime(startText, parsed);
    // A start in a format no longer the user's: the marker was written when the run began.
    if (!parsed)
        start = QDateTimeToDateTime(QFileInfo(markerFile).lastModified());
    const TDateTime elapsedDays = (FNow ? FNow() : Now()) - start;
    const double minutes = elapsedDays * 1440;
    const double fraction = elapsedDays - std::floor(elapsedDays);
    // A whole minute computed from days may fall a hair short of itself.
    const int elapsed =
        int(fraction > 0.999999 ? std::lround(minutes) : std::floor(minutes + 1e-6));
    const int left = duration - elapsed;
    return left < 0 ? 1 : left;
}
