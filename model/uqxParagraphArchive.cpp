// Paragraph archives (".qxp").
#include "model/uqxParagraphArchive.h"

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <utility>

static const QString ParagFileName = QStringLiteral("zanvo-parag.xml");
static const QString MediaListFileName = QStringLiteral("zanvo-medialib.ini");
static const QString PollFileName = QStringLiteral("zanvo-poll.xml");

// A paragraph archive carries one paragraph's text and media. Media is stored compressed already
// and is covered by four times the archive's own size (MediaArchiveMaxUnpackedSize); this is for
// the text and for the pictures that do compress (drawings, bitmaps) of one paragraph.
static constexpr qint64 ParagraphArchiveAllowance = qint64(64) << 20;

// Where a paragraph keeps its media references. Audio in OGG goes with the video markers: a
// paragraph that plays it would otherwise lose its sound on the way.
const QList<std::pair<QString, QString>> &ParagraphMediaMarkers()
{
    static const QList<std::pair<QString, QString>> markers = {
        {QStringLiteral("&quot;MEDIA_UID_"), QStringLiteral("&quot;")},
        {QStringLiteral("<muid>"), QStringLiteral("</muid>")},
        {QStringLiteral("<muid_mp3>"), QStringLiteral("</muid_mp3>")},
        {QStringLiteral("<muid_mp4>"), QStringLiteral("</muid_mp4>")},
        {QStringLiteral("<muid_ogv>"), QStringLiteral("</muid_ogv>")},
        {QStringLiteral("<muid_poster>"), QStringLiteral("</muid_poster>")},
        {QStringLiteral("<muid_webm>"), QStringLiteral("</muid_webm>")},
        {QStringLiteral("<muid_ogg>"), QStringLiteral("</muid_ogg>")},
    };
    return markers;
}

QString ParagraphWorkFolder(const TQxSite *ASite)
{
    return IncludeTrailingBackslash(ASite->FDirData) + QStringLiteral("_temp/zanvoparag/");
}

static TXMLTag *FindMediaEntry(const TQxMediaLib *lib, const QString &uid)
{
    TXMLTag *root = lib->FXMLData ? lib->FXMLData->FindTag(QStringLiteral("medialib")) : nullptr;
    return root && !uid.isEmpty()
               ? root->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), uid)
               : nullptr;
}

// The stored file of a medium: a picture's largest size variant (1600 pixels and more when it
// was that large), else the file in the media folder.
static QString StoredMediaFile(const TQxMediaLib *lib, const QString &uid)
{
    const TXMLTag *media = FindMediaEntry(lib, uid);
    const QString dstfn = QxSettings::Get(media, QxElementRows::kRowPicture_MediaStoredFile);
    if (dstfn.isEmpty())
        return QString();
    for (const char *variant : {"xlarge", "large", "medium", "small", "thumb"}) {
        const QString file =
            lib->FDir + QStringLiteral("img/") + QLatin1String(variant) + u'/' + dstfn;
        if (QFileInfo(file).isFile())
            return file;
    }
    const QString file = lib->FDir + dstfn;
    return QFileInfo(file).isFile() ? file : QString();
}

// A per-language media text, the main-language one when the language has none.
static QString MediaText(const TQxSite *site, const TXMLTag *media, const QString &name)
{
    if (!media)
        return QString();
    const QString local = media->ReadString(name + site->FML_LangISO639Ext);
    return local.isEmpty() ? media->ReadString(name) : local;
}

// "photo.jpg" with 2 gives "photo-2.jpg".
static QString NumberedName(const QString &name, int number)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = u'-' + QString::number(number);
    return dot > 0 ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
}

// The next poll number of the site, which is used up by reading it.
static int ISPollNextUID(TQxSite *site)
{
    const int value = QxSettings::Get(*site, TQxSite::kRowISPollNextUID);
    QxSettings::Write(*site, QxSettings::SiteBase(*site), TQxSite::kRowISPollNextUID, value + 1);
    site->SetModified(true);
    return value;
}

// A paragraph of the topic's first enabled item other than `except` has that bookmark.
static bool AnchorNameExists(TQxTopic *topic, const QString &name, const TXMLTag *except)
{
    const TXMLTags items = topic->Item_GetEnabledItems();
    if (items.isEmpty())
        return false;
    const QString key = QStringLiteral("anchor") + topic->FParentSite->FML_LangISO639Ext;
    for (TXMLTag *brickval : topic->Item_GetBrickVals(items.first())) {
        if (brickval != except && brickval->ReadString(key) == name)
            return true;
    }
    return false;
}

bool BrickVal_Export(TQxTopic *ATopic, TXMLTag *ABrickVal, const QString &AFilename)
{
    if (!ATopic || !ATopic->FParentSite || !ABrickVal)
        return false;
    TQxSite *site = ATopic->FParentSite;
    const QString work = ParagraphWorkFolder(site);
    if (!QDir().mkpath(work))
        return false;

    QString archive;
    if (!AFilename.isEmpty()) {
        const QFileInfo target(AFilename);
        if (!QDir().mkpath(target.absolutePath()))
            return false;
        const QString name = target.fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        archive = IncludeTrailingBackslash(target.absolutePath()) +
                  (dot >= 0 ? name.left(dot) : name) + QStringLiteral(".qxp");
    }

    const QString version = ProgramFileVersion();
    const QString wrapper = QStringLiteral("<parag>\r\n<version>") + version +
                            QStringLiteral("</version>") + ABrickVal->GenerateXML() +
                            QStringLiteral("\r\n</parag>\r\n");

    // Entries already listed by earlier paragraphs of the same working folder keep their names,
    // so that a file of another medium with the same name never replaces them.
    const QString listFile = work + MediaListFileName;
    const bool listExists = QFileInfo::exists(listFile);
    // Read as the import reads it: a list that had to be written as UTF-8 must not come back as
    // code-page characters, which the rewrite below would then store.
    const QString oldList = listExists ? ReadTextFile(listFile) : QString();
    QHash<QString, QString> entryOfUid;
    QSet<QString> takenEntries;
    for (const QString &line : oldList.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        const QString entry = BareFileName(line.mid(eq + 1).section(u';', 0, 0));
        if (eq < 0 || entry.isEmpty())
            continue;
        takenEntries.insert(entry.toCaseFolded());
        if (!entryOfUid.contains(line.left(eq)))
            entryOfUid.insert(line.left(eq), entry);
    }

    QStringList lines;
    TQxMediaLib *lib = site->FMediaLib.get();
    for (const auto &[opening, closing] : ParagraphMediaMarkers()) {
        for (int n = 1;; ++n) {
            const QString uid = CopyBetween(wrapper, opening, closing, false, n);
            if (uid.isEmpty())
                break;
            QString entry = entryOfUid.value(uid);
            if (entry.isEmpty()) {
                if (!lib)
                    continue;
                // The imported original first, else the largest stored copy.
                for (const QString &source : {lib->GetMediaSrc(uid), StoredMediaFile(lib, uid)}) {
                    const QString name = BareFileName(source);
                    if (name.isEmpty() || !QFileInfo(source).isFile())
                        continue;
                    QString candidate = name;
                    for (int number = 2; takenEntries.contains(candidate.toCaseFolded()); ++number)
                        candidate = NumberedName(name, number);
                    QFile::remove(work + candidate);
                    if (QFile::copy(source, work + candidate)) {
                        entry = candidate;
                        break;
                    }
                }
                if (entry.isEmpty())
                    continue;
                takenEntries.insert(entry.toCaseFolded());
                entryOfUid.insert(uid, entry);
            }
            const TXMLTag *media = lib ? FindMediaEntry(lib, uid) : nullptr;
            QString line = uid + u'=' + work + entry;
            for (const QString &text : {MediaText(site, media, QStringLiteral("alt")),
                                        MediaText(site, media, QStringLiteral("title"))}) {
                if (!text.isEmpty())
                    line += u';' + text;
            }
            lines << line;
        }
    }

    QString paragFile = work + ParagFileName;
    for (int counter = 1; QFileInfo::exists(paragFile); ++counter)
        paragFile =
            work + QStringLiteral("zanvo-parag%1.xml").arg(counter, 6, 10, QLatin1Char('0'));
    if (!WriteUTF8TextFile(paragFile, wrapper, true))
        return false;

    const QString list = (listExists ? oldList + QStringLiteral("\r\n") : QString()) +
                         lines.join(QStringLiteral("\r\n"));
    if (!WriteTextFileEnc(listFile, list, TEncoding::ANSI, false))
        return false;

    const QString pollUid = QxSettings::Get(*site, ABrickVal, QxElementRows::kRowPoll_Uid);
    if (ATopic->BrickVal_GetFieldUsed(ABrickVal, QStringLiteral("poll"), false) &&
        !pollUid.isEmpty()) {
        TXMLTag *polls = site->FXMLData->FindTag(QStringLiteral("site.iserv.polls"));
        const TXMLTag *poll = nullptr;
        if (polls) {
            for (const TXMLTag *child : polls->Children) {
                if (child->GetAttr(QStringLiteral("id")) == pollUid) {
                    poll = child;
                    break;
                }
            }
        }
        if (poll && !WriteUTF8TextFile(work + PollFileName, poll->GenerateXML(), true))
            return false;
    }

    if (archive.isEmpty())
        return true;
    const QString error =
        ZipFolder(archive, work, QStringLiteral("*.*"), version, {}, {}, QString(), version);
    DeleteFolder(work);
    return error.isEmpty();
}

// Replaces every media reference of the map's old uids by the new one, in one pass per marker
// pair so that a new uid equal to another old one is not renamed a second time.
static QString RenameMediaReferences(const QString &text, const QHash<QString, QString> &renames)
{
    QString result = text;
    for (const auto &[opening, closing] : ParagraphMediaMarkers()) {
        QString out;
        qsizetype from = 0;
        for (;;) {
            const qsizetype start = result.indexOf(opening, from);
            if (start < 0)
                break;
            const qsizetype uidStart = start + opening.size();
            const qsizetype end = result.indexOf(closing, uidStart);
            if (end < 0)
                break;
            const QString uid = result.mid(uidStart, end - uidStart);
            out += result.mid(from, uidStart - from);
            out += renames.value(uid, uid);
            out += closing;
            from = end + closing.size();
        }
        out += result.mid(from);
        result = out;
    }
    return result;
}

// True when the catalogue holds a medium imported from that file.
static bool SourceCatalogued(const TQxMediaLib *lib, const QString &file)
{
    const TXMLTag *root =
        lib->FXMLData ? lib->FXMLData->FindTag(QStringLiteral("medialib")) : nullptr;
    if (!root)
        return false;
    const QString srcfn = QFileInfo(file).absoluteFilePath().toLower();
    for (const TXMLTag *media : root->FindTags(QStringLiteral("media"))) {
        if (QxSettings::Get(media, QxElementRows::kRowPicture_MediaSourceFile) == srcfn)
            return true;
    }
    return false;
}

static bool ImportExtracted(TQxTopic *ATopic, const QString &work, const QString &paragName,
                            bool fromArchive, TXMLTag *ABrickVal, bool APanel, bool ASilent,
                            bool AFullImport, QString *AReason)
{
    TQxSite *site = ATopic->FParentSite;
    if (!QFileInfo(work + ParagFileName).isFile() || !QFileInfo(work + MediaListFileName).isFile())
        return false;
    QString text = CopyBetween(ReadTextFileEnc(work + paragName, TEncoding::UTF8),
                               QStringLiteral("<brickval"), QStringLiteral("</brickval>"), true);

    // The rule is read from the parsed paragraph, so that any written form of a used poll counts.
    TXMLTag probe;
    const bool pollUsed = !text.isEmpty() && probe.ParseXML(text) &&
                          ATopic->BrickVal_GetFieldUsed(&probe, QStringLiteral("poll"), false);
    if (pollUsed && ATopic->UseISPoll()) {
        if (AReason)
            *AReason = _("Only one poll can be used per topic.");
        if (!ASilent)
            QxMainServices().ShowInfoOrQuestion(_("Only one poll can be used per topic."), 0);
        return false;
    }
    if (text.isEmpty())
        return false;

    TQxMediaLib *lib = site->FMediaLib.get();
    QHash<QString, QString> renames;
    QHash<QString, QString> importedEntries;
    const QString list = ReadTextFileEnc(work + MediaListFileName, TEncoding::Auto);
    for (const QString &line : list.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        const QString uid = eq < 0 ? QString() : line.left(eq);
        if (!lib || lib->MediaExists(uid) || renames.contains(uid))
            continue;
        const QStringList fields = line.mid(eq + 1).split(u';');
        const QString alt = fields.value(1);
        const QString title = fields.value(2);
        // Only the archive's own files: a path naming a file of this computer is never taken.
        const QString entry = BareFileName(fields.value(0));
        QFileInfo file(work + entry);
        if (entry.isEmpty() || !file.isFile() || file.isSymLink())
            continue;
        QString newUid = importedEntries.value(entry);
        if (newUid.isEmpty()) {
            QString source = file.absoluteFilePath();
            // The working folder is reused by every import: a medium recorded from the same
            // path by an earlier archive is another file.
            if (fromArchive && SourceCatalogued(lib, source)) {
                const QString unique =
                    work + QStringLiteral("m") + TQxTopic::BrickVal_BuildUid() + u'/';
                if (!QDir().mkpath(unique) || !QFile::copy(source, unique + entry))
                    continue;
                source = unique + entry;
            }
            newUid = lib->AddMedia(source, QString(), title, QString(), alt, 0);
            if (newUid.isEmpty())
                continue;
            importedEntries.insert(entry, newUid);
        }
        if (newUid != uid)
            renames.insert(uid, newUid);
    }
    if (!renames.isEmpty())
        text = RenameMediaReferences(text, renames);

    ABrickVal->Clear();
    if (!ABrickVal->ParseXML(text))
        return false;
    ABrickVal->SetAttr(QStringLiteral("uid"), TQxTopic::BrickVal_BuildUid());

    if (!AFullImport) {
        ATopic->BrickVal_SetPos(ABrickVal, APanel ? 2 : 0);
        // The imported paragraph takes the full width of the row it joins.
        QxSettings::Clear(*site, ABrickVal, QxElementRows::kRowFrame_Width);
        QxSettings::Clear(*site, ABrickVal, QxElementRows::kRowFrame_Offset);
        const QString key = QStringLiteral("anchor") + site->FML_LangISO639Ext;
        const QString bookmark = ABrickVal->ReadString(key);
        if (!bookmark.isEmpty()) {
            ABrickVal->DeleteTag(key);
            if (!AnchorNameExists(ATopic, bookmark, ABrickVal))
                ABrickVal->WriteString(key, bookmark);
        }
    }

    if (ATopic->BrickVal_GetFieldUsed(ABrickVal, QStringLiteral("poll"), false)) {
        const QString pollText = ReadTextFileEnc(work + PollFileName, TEncoding::UTF8);
        TXMLTag *polls = site->FXMLData->FindTag(QStringLiteral("site.iserv.polls"), true);
        TXMLTag *poll = polls->AddChild(QStringLiteral("poll"));
        if (!pollText.isEmpty())
            (void)poll->ParseXML(pollText); // a damaged poll keeps what could be read
        poll->SetName(QStringLiteral("poll"));
        TQxSite *current = QxMainServices().FCurrentSite ? QxMainServices().FCurrentSite : site;
        const QString id = QString::number(ISPollNextUID(current));
        poll->SetAttr(QStringLiteral("id"), id);
        QxSettings::Write(*site, ABrickVal, QxElementRows::kRowPoll_Uid, id);
    }

    if (ATopic->BrickVal_GetFieldUsed(ABrickVal, QStringLiteral("table"), false) &&
        ATopic->UseResponsiveTable())
        QxSettings::Write(*site, ABrickVal, QxElementRows::kRowTable_Responsive, true);

    ATopic->SetModified(true);
    return true;
}

bool BrickVal_Import(TQxTopic *ATopic, const QString &AFilename, TXMLTag *ABrickVal, bool APanel,
                     bool ASilent, bool AFullImport, QString *AReason)
{
    if (!ATopic || !ATopic->FParentSite || !ABrickVal || AFilename.isEmpty())
        return false;
    const QString work = ParagraphWorkFolder(ATopic->FParentSite);
    if (AFilename.endsWith(QLatin1String(".xml"))) {
        const QString name = BareFileName(AFilename);
        if (name.isEmpty() || !QFileInfo(work + name).isFile())
            return false;
        return ImportExtracted(ATopic, work, name, false, ABrickVal, APanel, ASilent, AFullImport,
                               AReason);
    }

    if (!QFileInfo(AFilename).isFile())
        return false;
    // Start empty, so that nothing left by an earlier import can stand in for a missing entry.
    DeleteFolder(work);
    if (!QDir().mkpath(work))
        return false;
    bool result = false;
    if (UnzipFiles(AFilename, work, {}, {}, QStringLiteral("*.*"), {},
                   MediaArchiveMaxUnpackedSize(AFilename, ParagraphArchiveAllowance))
            .isEmpty()) {
        // The paragraph file bears the archive's name part only for the ".qxp" spelling.
        const QString name = AFilename.endsWith(QLatin1String(".qxp"))
                                 ? ParagFileName
                                 : QFileInfo(AFilename).fileName();
        if (QFileInfo(work + name).isFile())
            result = ImportExtracted(ATopic, work, name, true, ABrickVal, APanel, ASilent,
                                     AFullImport, AReason);
    }
    DeleteFolder(work);
    return result;
}
