// Collection of unreferenced files: media, field files, downloads.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <utility>

namespace Rows = QxElementRows;

// Called for every paragraph the walk visits; tests use it to make the walk fail part way.
std::function<void(const TXMLTag *ABrickVal)> GCParagraphVisitHook;

// Site values the collection reads and writes

static QString SubscribePopupImage(const TQxSite *site)
{
    // The walk adds nothing to the document: the row's element is not made when missing.
    return QxSettings::ReadExisting(*site, QxSettings::SiteBase(*site),
                                    TQxSite::kRowSubscribePopupImage, QString());
}

// The walk over the site document

// What the walk collects: the media uids still referenced, the download files nobody names,
// and the ribbon colours in use.
struct TQxSiteGCWalk
{
    explicit TQxSiteGCWalk(TQxSite *ASite);
    void Run();

    void AddMediaUid(const TXMLTag *tag, const QString &path);
    void ScanText(const QString &text);
    void AddText(const TXMLTag *tag, const QString &path);
    void AddOpenGraphImage(const TXMLTag *og, const QString &key);
    void WalkTopic(TQxTopic *topic);
    void WalkDownload(TXMLTag *item);
    void WalkParagraph(TQxTopic *topic, TXMLTag *brickval);
    void WalkTable(const TXMLTag *brickval);
    void WalkSite();

    TQxSite *Site;
    QString DownloadDir;
    // "-" + code of every site language, in order.
    QStringList Suffixes;
    QStringList Keep;
    QStringList Downloads;
    QStringList RibbonColors;
};

TQxSiteGCWalk::TQxSiteGCWalk(TQxSite *ASite)
    : Site(ASite)
    , DownloadDir(ASite->FDirData + QStringLiteral("_downloads/"))
{
    if (const TXMLTag *languages =
            Site->FXMLData->FindTag(QStringLiteral("site.multilingual.languages"))) {
        for (const TXMLTag *language : languages->Children)
            Suffixes.append(u'-' + language->Name());
    }
    if (QFileInfo(DownloadDir).isDir())
        Downloads = QDir(DownloadDir).entryList(QDir::Files, QDir::Name);
}

void TQxSiteGCWalk::AddMediaUid(const TXMLTag *tag, const QString &path)
{
    const QString uid = tag->ReadString(path);
    if (!uid.isEmpty())
        Keep.append(uid);
}

// Only a reference written as a quoted attribute value keeps its media: the uid runs from
// "MEDIA_UID_" to the quote that opened the value.
void TQxSiteGCWalk::ScanText(const QString &text)
{
    static const QString marker = QStringLiteral("MEDIA_UID_");
    qsizetype found = text.indexOf(marker);
    while (found > 0) {
        const QChar quote = text.at(found - 1);
        const qsizetype start = found + marker.size();
        if (quote != u'"' && quote != u'\'') {
            found = text.indexOf(marker, start);
            continue;
        }
        const qsizetype end = text.indexOf(quote, start);
        if (end < 0)
            return;
        if (end > start)
            Keep.append(text.mid(start, end - start));
        found = text.indexOf(marker, end + 1);
    }
}

void TQxSiteGCWalk::AddText(const TXMLTag *tag, const QString &path)
{
    ScanText(tag->ReadString(path));
    for (const QString &suffix : Suffixes)
        ScanText(Site->ReadLocStringISO639Ext(suffix, tag, path, QString()));
}

// key: the image's key in the Open Graph element of a topic or an item.
void TQxSiteGCWalk::AddOpenGraphImage(const TXMLTag *og, const QString &key)
{
    QStringList values = {og->ReadString(key)};
    for (const QString &suffix : Suffixes)
        values.append(Site->ReadLocStringISO639Ext(suffix, og, key, QString()));
    // "favicon" and "firstimg" choose a picture; they name no media.
    for (const QString &value : values) {
        if (!value.isEmpty() && value != QLatin1String("favicon") &&
            value != QLatin1String("firstimg"))
            Keep.append(value);
    }
}

void TQxSiteGCWalk::Run()
{
    for (TQxTopic *topic : Site->FTopicList->Topics()) {
        const QString type = topic->GetType();
        if (type == QLatin1String("external") || type == QLatin1String("group") || !topic->FXMLData)
            continue;
        WalkTopic(topic);
    }
    WalkSite();
}

void TQxSiteGCWalk::WalkTopic(TQxTopic *topic)
{
    const TXMLTag *topicTag = topic->FXMLData;
    const QString type = topic->GetType();
    AddText(topicTag, QxSettings::StoredPath(TQxTopic::kRowTopicTitle));
    AddText(topicTag, QxSettings::StoredPath(TQxTopic::kRowTopicSummary));
    if (type == QLatin1String("catalogue") || type == QLatin1String("album") ||
        type == QLatin1String("calendar"))
        AddText(topicTag, QxSettings::StoredPath(TQxTopic::kRowTopicDescription));
    if (const TXMLTag *og = topicTag->FindTag(QStringLiteral("general.meta.og")))
        AddOpenGraphImage(og, TQxTopic::kRowOGImg.StoredKey());
    AddMediaUid(topicTag, QxSettings::StoredPath(TQxTopic::kRowAuthorPicture));

    for (TXMLTag *item : topic->Item_GetAllItems()) {
        if (type == QLatin1String("catalogue"))
            WalkDownload(item);
        if (const TXMLTag *og = item->FindTag(QStringLiteral("itemmeta.og")))
            AddOpenGraphImage(og, TQxTopic::kRowItem_GetOGImg.StoredKey());
        if (!item->FindTag(QStringLiteral("brickvals")))
            continue;
        for (TXMLTag *brickval : topic->Item_GetBrickVals(item, -1))
            WalkParagraph(topic, brickval);
    }
}

// A download product keeps its file; a "dlfile" whose file is gone, or of a product that is
// no download, no longer serves.
void TQxSiteGCWalk::WalkDownload(TXMLTag *item)
{
    TXMLTag *shopinfo = item->FindTag(QStringLiteral("shopinfo"));
    if (!shopinfo)
        return;
    AddText(item, QxSettings::StoredPath(Rows::kRowItem_Summary));
    TXMLTag *dlfile = shopinfo->FindTag(QStringLiteral("dlfile"));
    if (!dlfile)
        return;
    const QString dst = QxSettings::Get(item, Rows::kRowDlFile_Dst);
    const bool isDownload =
        QxSettings::Get(item, Rows::kRowItem_ProductType) == QLatin1String("file");
    if (!IsSinglePathComponent(dst) || !QFileInfo(DownloadDir + dst).isFile() || !isDownload) {
        TXMLTag::Remove(dlfile);
        return;
    }
    Downloads.removeAll(dst);
}

void TQxSiteGCWalk::WalkParagraph(TQxTopic *topic, TXMLTag *brickval)
{
    if (GCParagraphVisitHook)
        GCParagraphVisitHook(brickval);
    const auto used = [topic, brickval](const QString &field) {
        return topic->BrickVal_GetFieldUsed(brickval, field, false);
    };

    AddText(brickval, QxSettings::StoredPath(Rows::kRowPara_MainTitle));
    AddText(brickval, QxSettings::StoredPath(Rows::kRowPara_MainText));
    AddMediaUid(brickval, QxSettings::StoredPath(QxElementRows::kRowFrame_BkgPicture));
    AddMediaUid(brickval, QxSettings::StoredPath(QxElementRows::kRowFrame_BkgVideo));

    if (used(QStringLiteral("video"))) {
        for (const auto *row :
             {&QxElementRows::kRowPlayers_VideoPoster, &QxElementRows::kRowPlayers_VideoMp4,
              &QxElementRows::kRowPlayers_VideoWebm, &QxElementRows::kRowPlayers_VideoOgv})
            AddMediaUid(brickval, QxSettings::StoredPath(*row));
    } else {
        brickval->DeleteTag(QStringLiteral("video"));
    }
    if (used(QStringLiteral("audio"))) {
        AddMediaUid(brickval, QxSettings::StoredPath(QxElementRows::kRowPlayers_AudioMp3));
        AddMediaUid(brickval, QxSettings::StoredPath(QxElementRows::kRowPlayers_AudioOgg));
    } else {
        brickval->DeleteTag(QStringLiteral("audio"));
    }

    if (used(QStringLiteral("planprice"))) {
        if (const TXMLTag *plans = brickval->FindTag(QStringLiteral("planprice.planprices"))) {
            for (const TXMLTag *plan : plans->FindTags(QStringLiteral("planprice")))
                AddText(plan, QxSettings::StoredPath(Rows::kRowPlanPrice_Link));
        }
    }
    if (used(QStringLiteral("keyfigurebars"))) {
        const TXMLTag *bars = brickval->FindTag(QStringLiteral("keyfigurebars"));
        const TXMLTag *figures = bars ? bars->FindTag(QStringLiteral("keyfigures")) : nullptr;
        if (figures &&
            QxSettings::Get(*Site, bars, Rows::kRowKeyFigures_Design) == QLatin1String("icon")) {
            for (const TXMLTag *figure : figures->FindTags(QStringLiteral("keyfigure"))) {
                // "fa fa-..." is a class of the icon font, not a media uid.
                const QString icon = QxSettings::Get(*Site, figure, Rows::kRowKeyFigure_Icon);
                if (!icon.isEmpty() && !icon.startsWith(QLatin1String("fa fa-")))
                    Keep.append(icon);
            }
        }
    }
    if (used(QStringLiteral("vcard"))) {
        if (const TXMLTag *cards = brickval->FindTag(QStringLiteral("vcard.vcards"))) {
            for (const TXMLTag *card : cards->FindTags(QStringLiteral("vcard"))) {
                AddMediaUid(card, QxSettings::StoredPath(Rows::kRowVCard_Picture));
                AddText(card, QxSettings::StoredPath(Rows::kRowVCard_Link));
            }
        }
    }
    if (used(QStringLiteral("timeline"))) {
        if (const TXMLTag *events = brickval->FindTag(QStringLiteral("timeline.timelines"))) {
            for (const TXMLTag *event : events->FindTags(QStringLiteral("timeline"))) {
                AddMediaUid(event, QxSettings::StoredPath(Rows::kRowTimelineEvent_Picture));
                AddText(event, QxSettings::StoredPath(Rows::kRowTimelineEvent_Link));
            }
        }
    }
    if (used(QStringLiteral("ratings"))) {
        if (const TXMLTag *ratings = brickval->FindTag(QStringLiteral("ratings.ratings"))) {
            for (const TXMLTag *rating : ratings->FindTags(QStringLiteral("rating")))
                AddMediaUid(rating, QxSettings::StoredPath(Rows::kRowRating_Picture));
        }
    }
    if (used(QStringLiteral("table")))
        WalkTable(brickval);

    if (used(QStringLiteral("picture"))) {
        if (const TXMLTag *pictures = brickval->FindTag(QStringLiteral("picture.piclist"))) {
            for (const TXMLTag *pic : pictures->FindTags(QStringLiteral("pic"))) {
                const QString muid = QxSettings::StoredPath(Rows::kRowPicture_MediaUID);
                AddMediaUid(pic, QxSettings::StoredPath(Rows::kRowPicture_MainMediaUID));
                AddText(pic, QxSettings::StoredPath(Rows::kRowPicture_Link));
                for (const QString &suffix : Suffixes) {
                    const QString uid = Site->ReadLocStringISO639Ext(suffix, pic, muid, {});
                    if (!uid.isEmpty())
                        Keep.append(uid);
                }
            }
            // The colour as stored, in the language being edited: an empty one stands for the
            // site's default, which the rebuilt list holds already.
            if (!QxSettings::Get(*Site, brickval, TQxTopic::kRowBrickVal_GetRibbonText).isEmpty())
                RibbonColors.append(
                    QxSettings::Get(*Site, brickval, QxElementRows::kRowPicture_RibbonColor));
        }
    } else {
        brickval->DeleteTag(QStringLiteral("picture"));
    }
    AddMediaUid(brickval, QxSettings::StoredPath(Rows::kRowPicture_BadgeMUID));
}

// Cells are named "c" + row + "r" + column. The page shows a table without a stored size as
// four columns and four rows, so those cells keep their media. Only the cells present are
// visited: a stored size is no bound on the work.
void TQxSiteGCWalk::WalkTable(const TXMLTag *brickval)
{
    if (const TXMLTag *cells = brickval->FindTag(QStringLiteral("table.cells"))) {
        const int cols = QxSettings::Get(brickval, Rows::kRowTable_Columns);
        const int rows = QxSettings::Get(brickval, Rows::kRowTable_Rows);
        static const QRegularExpression cellName(QStringLiteral("^c(\\d+)r(\\d+)(-.*)?$"));
        QSet<QString> visited;
        for (const TXMLTag *cell : cells->Children) {
            const QRegularExpressionMatch match = cellName.match(cell->Name());
            if (!match.hasMatch())
                continue;
            bool rowOk = false;
            bool colOk = false;
            const int row = match.captured(1).toInt(&rowOk);
            const int col = match.captured(2).toInt(&colOk);
            if (!rowOk || !colOk || row >= rows || col >= cols)
                continue;
            const QString name = QStringLiteral("c%1r%2").arg(row).arg(col);
            if (visited.contains(name))
                continue;
            visited.insert(name);
            AddText(cells, name);
        }
    }
    AddText(brickval, QxSettings::StoredPath(Rows::kRowTable_Caption));
    AddText(brickval, QxSettings::StoredPath(Rows::kRowTable_Legend));
}

void TQxSiteGCWalk::WalkSite()
{
    const TXMLTag *document = Site->FXMLData.get();
    AddText(document, QStringLiteral("site.tos.title"));
    AddText(document, QStringLiteral("site.tos.text"));
    for (int n = 1; n <= 6; ++n)
        AddText(document,
                QStringLiteral("site.themedata.footer_fat.sections.section%1.text").arg(n));
    for (int n = 1; n <= 3; ++n)
        AddText(document,
                QStringLiteral("site.themedata.footer_small.sections.section%1.text").arg(n));
    if (const TXMLTag *links =
            document->FindTag(QStringLiteral("site.themedata.sharebox.customlinks"))) {
        for (const TXMLTag *link : links->FindTags(QStringLiteral("customlink")))
            AddMediaUid(link, QxSettings::StoredPath(QxElementRows::kRowWidget_ShareLinkImage));
    }
    // The icons' rows hold whole paths, so reading them adds nothing either.
    for (const QString &uid :
         {QxSettings::Get(*Site, TQxSite::kRowFavicon),
          QxSettings::Get(*Site, TQxSite::kRowFaviconEx), SubscribePopupImage(Site)})
        if (!uid.isEmpty())
            Keep.append(uid);
}

// The collection

void TQxSite::GarbageCollect()
{
    // A document read only in part references only part of the files; without the topics and
    // the media library there is nothing to compare with.
    if (FDocumentDamaged || !FXMLData || !FTopicList || !FMediaLib)
        return;

    // Everything is collected first: a walk that fails part way has an incomplete keep list
    // and must not lead to a single deletion.
    TQxSiteGCWalk walk(this);
    walk.Run();

    ResetRibbonColors();
    for (const QString &color : std::as_const(walk.RibbonColors))
        AddRibbonColor(color);

    if (GetOrderLogoFilename().isEmpty() && QFileInfo(FDirShopcart).isDir()) {
        const QStringList names = QDir(FDirShopcart).entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            if (MatchesMask(name, QStringLiteral("logo.*")))
                GCDiscardFile(FDirShopcart + name);
        }
    }
    // The media folders are left alone while the WebP worker reads and writes pictures there; the
    // next save or opening collects them.
    if (!IsWebPConversionRunning())
        FMediaLib->GarbageCollect(walk.Keep);
    if (FSiteFieldScripts)
        FSiteFieldScripts->GarbageCollect();
    for (const QString &name : std::as_const(walk.Downloads))
        GCDiscardFile(walk.DownloadDir + name);
    if (FNewTheme)
        FNewTheme->DeleteUnusedCustomWebFonts();
}

// The trash folder

static QString GCTrashFolder(const TQxSite *site)
{
    return site->FDirData + QStringLiteral("_temp/gc_trash/");
}

bool TQxSite::GCDiscardFile(const QString &fileName)
{
    if (fileName.isEmpty() || FDirRoot.isEmpty() || FDirData.isEmpty())
        return false;
    const QFileInfo file(fileName);
    if (!file.isAbsolute() || (!file.isSymLink() && !file.isFile()))
        return false;
    // Only files of the site folder, reached without leaving it through a link.
    const QString root = CanonicalFolder(FDirRoot);
    const QString folder = CanonicalFolder(file.absolutePath());
    if (root.isEmpty() || folder.isEmpty() || !folder.startsWith(root))
        return false;
    if (file.isSymLink()) {
        const QString target = file.canonicalFilePath();
        if (target.isEmpty() || !target.startsWith(root))
            return false;
    }
    const QString trash = GCTrashFolder(this);
    const QString trashCanonical = CanonicalFolder(trash);
    if (!trashCanonical.isEmpty() && folder.startsWith(trashCanonical))
        return false;

    const QString target = trash + folder.mid(root.size()) + file.fileName();
    const QString targetFolder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(targetFolder))
        return false;
    const QString targetCanonical = CanonicalFolder(targetFolder);
    if (targetCanonical.isEmpty() || !targetCanonical.startsWith(root))
        return false;
    const QFileInfo older(target);
    if (older.isDir() && !older.isSymLink())
        return false;
    if ((older.exists() || older.isSymLink()) && !QFile::remove(target))
        return false;

    const QByteArray source = QFile::encodeName(file.absoluteFilePath());
    const QByteArray destination = QFile::encodeName(target);
    if (std::rename(source.constData(), destination.constData()) == 0)
        return true;
    // Another file system below the site folder: copy, then remove the original.
    if (errno != EXDEV || file.isSymLink() || !QFile::copy(file.absoluteFilePath(), target))
        return false;
    if (!QFile::remove(file.absoluteFilePath())) {
        QFile::remove(target);
        return false;
    }
    return true;
}

void TQxSite::GCEmptyTrash()
{
    if (FDirRoot.isEmpty() || FDirData.isEmpty())
        return;
    const QString trash = GCTrashFolder(this);
    const QFileInfo info(trash.chopped(1));
    if (!info.exists() && !info.isSymLink())
        return;
    // A trash folder reached through a link out of the site folder holds nothing of ours.
    const QString root = CanonicalFolder(FDirRoot);
    const QString canonical = CanonicalFolder(trash);
    if (info.isSymLink() || root.isEmpty() || canonical.isEmpty() || !canonical.startsWith(root)) {
        if (info.isSymLink())
            QFile::remove(trash.chopped(1));
        return;
    }
    DeleteFolder(trash);
}
