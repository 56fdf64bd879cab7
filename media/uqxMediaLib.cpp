#include "media/uqxMediaLib.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>

#include <stdexcept>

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

static bool IsPictureFile(const QString &name)
{
    static const QStringList extensions = {QStringLiteral(".jpg"),  QStringLiteral(".jpeg"),
                                           QStringLiteral(".png"),  QStringLiteral(".gif"),
                                           QStringLiteral(".webp"), QStringLiteral(".bmp"),
                                           QStringLiteral(".svg")};
    return extensions.contains(LowerExt(name));
}

// The media library

TQxMediaLib::TQxMediaLib(const QString &mlFilename, const QString &mlDir,
                         TQxMediaLibOwner *AParentSite)
    : FFilename(mlFilename)
    , FDir(mlDir)
    , FParentSite(AParentSite)
    , FXMLData(std::make_unique<TXMLParser>(mlFilename, false))
{
    if (!FDir.endsWith(u'/'))
        FDir += u'/';
    FImgDir = FDir + QStringLiteral("img/");
    FImgDirSQI = FImgDir + QStringLiteral("sq_icon/");
    FImgDirSQT = FImgDir + QStringLiteral("sq_thumb/");
    FImgDirT = FImgDir + QStringLiteral("thumb/");
    FImgDirS = FImgDir + QStringLiteral("small/");
    FImgDirM = FImgDir + QStringLiteral("medium/");
    FImgDirL = FImgDir + QStringLiteral("large/");
    FImgDirXL = FImgDir + QStringLiteral("xlarge/");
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
    return {FDir, FImgDirSQI, FImgDirSQT, FImgDirT, FImgDirS, FImgDirM, FImgDirL, FImgDirXL};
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
        if (!IsSinglePathComponent(dstfn) || !IsPictureFile(dstfn) ||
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

// Import

// Pictures stored as size variants; everything else lies whole in the media folder.
static bool IsVariantPicture(const QString &name)
{
    const QString ext = LowerExt(name);
    return ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") ||
           ext == QLatin1String(".png") || ext == QLatin1String(".gif");
}

// name-2.ext, name-3.ext ...
static QString NumberedFileName(const QString &name, int number)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = u'-' + QString::number(number);
    return dot <= 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
}

TXMLTag *TQxMediaLib::FindMedia(const QString &uid) const
{
    const TXMLTag *root = MediaRoot();
    return root ? root->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), uid) : nullptr;
}

bool TQxMediaLib::MediaExists(const QString &uid) const
{
    return !uid.isEmpty() && FindMedia(uid) != nullptr;
}

QString TQxMediaLib::GetMediaAlt(const QString &mediaUID) const
{
    const TXMLTag *media = mediaUID.isEmpty() ? nullptr : FindMedia(mediaUID);
    if (!media)
        return QString();
    const QString key =
        QStringLiteral("alt") + (FParentSite ? FParentSite->LanguageSuffix() : QString());
    return media->FindTag(key) ? media->ReadString(key) : media->ReadString(QStringLiteral("alt"));
}

void TQxMediaLib::SetMediaAlt(const QString &mediaUID, const QString &alt)
{
    TXMLTag *media = mediaUID.isEmpty() ? nullptr : FindMedia(mediaUID);
    if (!media)
        return;
    media->WriteString(
        QStringLiteral("alt") + (FParentSite ? FParentSite->LanguageSuffix() : QString()), alt);
    FModified = true;
}

QString TQxMediaLib::GetMediaSrc(const QString &uid) const
{
    const TXMLTag *media = uid.isEmpty() ? nullptr : FindMedia(uid);
    return media ? media->ReadString(QStringLiteral("srcfn")) : QString();
}

QString TQxMediaLib::GetMediaFullPath(const QString &mediaUID, int szMin, bool bPreferSq,
                                      bool bStrictSize) const
{
    return GetTagVariantPath(mediaUID.isEmpty() ? nullptr : FindMedia(mediaUID), szMin, bPreferSq,
                             bStrictSize);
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

QString TQxMediaLib::GetMediaRelPath(const QString &mediaUID, int szMin, bool bPreferSq) const
{
    const QString path = GetMediaFullPath(mediaUID, szMin, bPreferSq, false);
    if (path.isEmpty())
        return QString();
    // The media folder keeps its own name in the site's output ("_media").
    return QFileInfo(FDir.chopped(1)).fileName() + u'/' + path.mid(FDir.size());
}

QString TQxMediaLib::GetMediaFileName(const QString &mediaUID) const
{
    const TXMLTag *media = mediaUID.isEmpty() ? nullptr : FindMedia(mediaUID);
    const QString dstfn = media ? media->ReadString(QStringLiteral("dstfn")) : QString();
    return IsSinglePathComponent(dstfn) ? dstfn : QString();
}

QString TQxMediaLib::MaxVariantFolder(const QString &mediaUID) const
{
    const QString dstfn = GetMediaFileName(mediaUID);
    if (dstfn.isEmpty())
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
    const QString folder = MaxVariantFolder(mediaUID);
    return folder.isEmpty() ? QString() : QFileInfo(folder.chopped(1)).fileName();
}

int TQxMediaLib::GetMediaImgMaxWidth(const QString &mediaUID) const
{
    const QString folder = MaxVariantFolder(mediaUID);
    if (folder.isEmpty())
        return 0;
    try {
        return GetPictureDimensions(folder + GetMediaFileName(mediaUID)).width();
    } catch (const std::runtime_error &) {
        return -1;
    }
}

QStringList TQxMediaLib::WebPConversionFiles() const
{
    QStringList files;
    for (const QString &folder : MediaFolders()) {
        const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            if (IsVariantPicture(name))
                files.append(folder + name);
        }
    }
    return files;
}

bool TQxMediaLib::StorePictureVariants(const QString &fileName, const QString &dstfn, int maxExtent,
                                       bool &animated)
{
    QImageReader reader(fileName);
    animated = reader.imageCount() > 1;
    QImage picture = reader.read();
    if (picture.isNull())
        return false;
    if (maxExtent > 0 && (picture.width() > maxExtent || picture.height() > maxExtent))
        picture =
            picture.scaled(maxExtent, maxExtent, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int extent = std::max(picture.width(), picture.height());
    const QList<std::pair<QString, int>> boxes = {
        {FImgDirT, 160}, {FImgDirS, 480}, {FImgDirM, 768}, {FImgDirL, 1024}, {FImgDirXL, 1600}};

    // Nothing here writes GIF files: a GIF keeps its own bytes (and frames) in the variant of
    // the smallest box that holds it.
    if (LowerExt(dstfn) == QLatin1String(".gif")) {
        QString folder = boxes.last().first;
        for (const auto &[boxFolder, box] : boxes) {
            if (extent <= box) {
                folder = boxFolder;
                break;
            }
        }
        return QDir().mkpath(folder) && QFile::copy(fileName, folder + dstfn);
    }

    for (const auto &[folder, box] : boxes) {
        const QImage variant =
            extent <= box ? picture
                          : picture.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(folder) || !variant.save(folder + dstfn))
            return false;
        if (extent <= box)
            break;
    }
    const int side = std::min(picture.width(), picture.height());
    const QImage square =
        picture.copy((picture.width() - side) / 2, (picture.height() - side) / 2, side, side)
            .scaled(75, 75, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QDir().mkpath(FImgDirSQI) && square.save(FImgDirSQI + dstfn);
}

QString TQxMediaLib::AddMedia(const QString &fileName, const QString &targetName,
                              const QString &title, const QString &description, const QString &alt,
                              int maxExtent)
{
    const QFileInfo source(fileName);
    if (!source.isFile())
        return QString();
    const QString srcfn = source.absoluteFilePath().toLower();
    TXMLTag *root = FXMLData->FindTag(QStringLiteral("medialib"), true);
    for (const TXMLTag *media : root->FindTags(QStringLiteral("media"))) {
        if (media->ReadString(QStringLiteral("srcfn")) == srcfn)
            return media->GetAttr(QStringLiteral("uid"));
    }

    const QString language = FParentSite ? FParentSite->SiteISO639Code() : QString();
    QString name = MakeWebSafeName(targetName.isEmpty() ? source.fileName() : targetName, language);
    // A name that is only an extension (or nothing) still needs a base.
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("media"));
    if (!IsSinglePathComponent(name))
        return QString();

    QString uid = name;
    for (int number = 2; FindMedia(uid); ++number)
        uid = name + u'-' + QString::number(number);

    QSet<QString> storedNames;
    for (const TXMLTag *media : root->FindTags(QStringLiteral("media")))
        storedNames.insert(media->ReadString(QStringLiteral("dstfn")).toCaseFolded());
    const auto taken = [&](const QString &candidate) {
        if (storedNames.contains(candidate.toCaseFolded()))
            return true;
        for (const QString &folder : MediaFolders()) {
            if (QFileInfo::exists(folder + candidate))
                return true;
        }
        return false;
    };
    QString dstfn = name;
    for (int number = 2; taken(dstfn); ++number)
        dstfn = NumberedFileName(name, number);

    bool animated = false;
    if (IsVariantPicture(dstfn)) {
        if (!StorePictureVariants(source.absoluteFilePath(), dstfn, maxExtent, animated)) {
            for (const QString &folder : MediaFolders())
                QFile::remove(folder + dstfn);
            return QString();
        }
    } else if (!QDir().mkpath(FDir) || !QFile::copy(source.absoluteFilePath(), FDir + dstfn)) {
        return QString();
    }

    TXMLTag *media = root->AddChild(QStringLiteral("media"));
    media->SetAttr(QStringLiteral("uid"), uid);
    media->AddChild(QStringLiteral("srcfn"), srcfn);
    media->AddChild(QStringLiteral("dstfn"), dstfn);
    if (!title.isEmpty())
        media->AddChild(QStringLiteral("title"), title);
    if (!description.isEmpty())
        media->AddChild(QStringLiteral("desc"), description);
    if (!alt.isEmpty()) {
        const QString suffix = FParentSite ? FParentSite->LanguageSuffix() : QString();
        media->AddChild(QStringLiteral("alt") + suffix, alt);
    }
    media->AddChild(QStringLiteral("date"))
        ->SetAsDateTime(QDateTimeToDateTime(source.lastModified()));
    media->AddChild(QStringLiteral("srcsz"), QString::number(qint32(source.size())));
    if (animated && LowerExt(dstfn) == QLatin1String(".gif"))
        media->AddChild(QStringLiteral("isanigif"), QStringLiteral("1"));
    FModified = true;
    return uid;
}
