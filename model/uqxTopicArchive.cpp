// Topic and group archives (".qxt").
#include "model/uqxTopicArchive.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxParagraphArchive.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

// Packs topics and topic groups of a site into zip archives, builds topics from such archives, and
// lists or fills in missing HTML file names. An export writes paragraphs, media and item data as
// separate files into a work folder, zips it and deletes it; an import unpacks into the same
// folder and deals the files out to items according to the topic type. File names and their
// numbering tie the two directions together, so a change on one side needs the same change on the
// other. A group archive is a zip of topic archives whose zip comment holds the member count.
// Because the paragraph folder is emptied at the start and end of a run, two runs must not
// overlap.
static const QString CRLF = QStringLiteral("\r\n");

// A topic or group archive carries the text and media of every paragraph of its topics: more
// room than a paragraph's for what compresses, on top of four times the archive's own size.
static constexpr qint64 TopicArchiveAllowance = qint64(256) << 20;

// Lists the language codes whose variants an import may delete. A variant with a code outside this
// table is left in place, even when the site does not use that language.
static const QStringList &LanguageTable()
{
    static const QStringList codes = {
        QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("ru"), QStringLiteral("fi"),
        QStringLiteral("da"), QStringLiteral("sv"), QStringLiteral("no"), QStringLiteral("nl"),
        QStringLiteral("it"), QStringLiteral("de"), QStringLiteral("pt"), QStringLiteral("es")};
    return codes;
}

static QString ParagDir(const TQxSite *site)
{
    return ParagraphWorkFolder(site);
}

// Holds the topic archives of a group. It has to differ from the paragraph folder, because each
// nested topic export or import empties that one.
static QString GroupDir(const TQxSite *site)
{
    return site->FDirData + QStringLiteral("_temp/zanvogroup/");
}

// Pads with zeros so that sorting by name equals sorting by number: 7 gives "000007" and comes
// before "000012". This holds up to 999999.
static QString Counter6(int n)
{
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// The first item has no number, so item 0 is stored as "item-meta.xml" and item 3 as
// "item-meta000003.xml". Export and import both build their names through this function.
static QString ItemSuffix(int p)
{
    return p == 0 ? QString() : Counter6(p);
}

static void RemoveFolder(const QString &folder)
{
    if (QFileInfo::exists(folder))
        DeleteFolder(folder);
}

// The names that the archive itself uses; a media file must never take one of them.
static bool IsArchiveOwnName(const QString &name)
{
    // Lower case makes "Topic-a.jpg" count as taken too, since Qt's name filters ignore case by
    // default.
    const QString n = name.toLower();
    // These prefixes include the ones that the import searches for by mask, such as "topic-*.xml"
    // and "item-shopinfo*.xml".
    return n.startsWith(QLatin1String("zanvo-")) || n.startsWith(QLatin1String("topic-")) ||
           n.startsWith(QLatin1String("item-")) || n.startsWith(QLatin1String("qxt-"));
}

// Returns null when there is no media library, no library data, an empty uid or no match, so
// callers must test the result.
static TXMLTag *FindMediaEntry(const TQxSite *site, const QString &uid)
{
    if (!site->FMediaLib || !site->FMediaLib->FXMLData || uid.isEmpty())
        return nullptr;
    const TXMLTag *root = site->FMediaLib->FXMLData->FindTag(QStringLiteral("medialib"));
    return root ? root->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), uid) : nullptr;
}

// The file to carry for a medium: the file it was imported from, else the largest stored copy.
static QString MediaFileToCarry(const TQxSite *site, const QString &uid)
{
    // The caller must have checked that the site has a media library, because it is used here
    // without a test.
    const QString src = site->FMediaLib->GetMediaSrcPath(uid);
    if (!src.isEmpty() && QFileInfo(src).isFile())
        return src;
    const TXMLTag *media = FindMediaEntry(site, uid);
    if (!media)
        return QString();
    // The stored name is joined directly to the library folder below, so a name that BareFileName
    // would change is refused.
    const QString dstfn = QxSettings::Get(media, QxElementRows::kRowItem_MediaFile);
    if (BareFileName(dstfn, true) != dstfn)
        return QString();
    // A file directly in the library folder wins over the copies in the subfolders of "img/",
    // whatever their sizes.
    const QString dir = site->FMediaLib->FDir;
    if (QFileInfo(dir + dstfn).isFile())
        return dir + dstfn;
    QString best;
    // Starting at -1 lets even an empty file qualify. With sizes 200, 900 and 900 the first of the
    // two largest is kept, because only a strictly larger file replaces it.
    qint64 bestSize = -1;
    const QStringList variants =
        QDir(dir + QStringLiteral("img/")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &variant : variants) {
        const QFileInfo fi(dir + QStringLiteral("img/") + variant + u'/' + dstfn);
        if (fi.isFile() && fi.size() > bestSize) {
            best = fi.filePath();
            bestSize = fi.size();
        }
    }
    return best;
}

// Compares the sizes first, so the contents of both files are read into memory only when the sizes
// match.
static bool SameBytes(const QString &a, const QString &b)
{
    return QFileInfo(a).size() == QFileInfo(b).size() && ReadFileBytes(a) == ReadFileBytes(b);
}

// Copies a media file into the working folder. Two different files with the same name must not
// overwrite each other there, so a different file gets a numbered name; the same file is shared.
static QString CopyMediaIntoFolder(const QString &source, const QString &work)
{
    const QFileInfo fi(source);
    // The number goes before the last extension: "photo.v2.jpg" becomes "photo.v2-2.jpg" when
    // another file already has its name.
    const QString base = fi.completeBaseName();
    const QString ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? fi.fileName() : base + u'-' + QString::number(n) + ext;
        const QString target = work + name;
        if (IsArchiveOwnName(name))
            continue;
        // An identical file already in the folder is reused, so several paragraphs showing one
        // picture share a single copy. A different file makes the loop try the next number.
        if (QFileInfo::exists(target)) {
            if (SameBytes(source, target))
                return target;
            continue;
        }
        // An empty result means that the copy failed; the caller then leaves this medium out of
        // its list.
        return QFile::copy(source, target) ? target : QString();
    }
    return QString();
}

// Writes one paragraph with its media list lines, media files and poll into the working folder.
static bool ExportParagraph(TQxSite *site, TQxTopic *topic, TXMLTag *brickVal, const QString &work)
{
    // The generated text serves twice: it is searched for media references and then written out as
    // the paragraph file.
    const QString wrapper = QStringLiteral("<parag>") + CRLF + QStringLiteral("<version>") +
                            ProgramFileVersion() + QStringLiteral("</version>") +
                            brickVal->GenerateXML() + CRLF + QStringLiteral("</parag>") + CRLF;
    QStringList lines;
    if (site->FMediaLib) {
        // Each marker pair encloses a media uid in the text. The search restarts from the
        // beginning for every pair, so the lines are grouped by marker kind and do not follow the
        // order in the text.
        for (const auto &[open, close] : ParagraphMediaMarkers()) {
            qsizetype pos = 0;
            while ((pos = wrapper.indexOf(open, pos)) >= 0) {
                pos += open.size();
                const qsizetype end = wrapper.indexOf(close, pos);
                // An opening marker without its closing one ends the search for this pair only;
                // the next pair is still searched.
                if (end < 0)
                    break;
                const QString uid = wrapper.mid(pos, end - pos);
                // Continuing after the closing marker guarantees progress. A uid that occurs twice
                // gives two lines, and the second copy request finds the identical file already
                // there.
                pos = end + close.size();
                const QString source = MediaFileToCarry(site, uid);
                const QString copied =
                    source.isEmpty() ? QString() : CopyMediaIntoFolder(source, work);
                if (copied.isEmpty())
                    continue;
                // A line starts with the uid and the path of the copy in the work folder, joined
                // by an equals sign, with non-empty texts added after semicolons.
                QString line = uid + u'=' + copied;
                const TXMLTag *media = FindMediaEntry(site, uid);
                const QString alt = QxSettings::Get(*site, media, QxElementRows::kRowItem_MediaAlt);
                const QString title =
                    QxSettings::Get(*site, media, QxElementRows::kRowItem_MediaTitle);
                if (!alt.isEmpty())
                    line += u';' + alt;
                if (!title.isEmpty())
                    line += u';' + title;
                lines << line;
            }
        }
    }
    // The first paragraph gets "zanvo-parag.xml", the second "zanvo-parag000001.xml" and so on.
    // The import sorts by name, and a dot sorts before a digit, so the paragraphs come back in the
    // order they were exported.
    QString paragName = QStringLiteral("zanvo-parag.xml");
    for (int n = 1; QFileInfo::exists(work + paragName); ++n)
        paragName = QStringLiteral("zanvo-parag") + Counter6(n) + QStringLiteral(".xml");
    if (!WriteUTF8TextFile(work + paragName, wrapper, true))
        return false;
    // All paragraphs of the topic share one list file, so the existing lines are read back and
    // kept in front of the new ones. The file is written even when this paragraph has no media.
    const QString listName = work + QStringLiteral("zanvo-medialib.ini");
    QString list = QFileInfo::exists(listName) ? ReadTextFile(listName) + CRLF : QString();
    list += lines.join(CRLF);
    if (!WriteTextFileEnc(listName, list, TEncoding::ANSI, false))
        return false;
    const QString pollUid = QxSettings::Get(*site, brickVal, QxElementRows::kRowPoll_Uid);
    if (topic->BrickVal_GetFieldUsed(brickVal, QStringLiteral("poll"), false) &&
        !pollUid.isEmpty()) {
        // The paragraph only refers to its poll by uid; the poll itself lives in the site's data
        // and is therefore carried as a separate file.
        const TXMLTag *polls = site->FXMLData->FindTag(QStringLiteral("site.iserv.polls"));
        const TXMLTag *poll =
            polls ? polls->FindAttrTag(QStringLiteral("poll"), QStringLiteral("id"), pollUid)
                  : nullptr;
        if (poll)
            WriteUTF8TextFile(work + QStringLiteral("zanvo-poll.xml"), poll->GenerateXML(), true);
    }
    return true;
}

// Folds the value in the main language into the bare key and drops the variants of the table's
// languages that the site does not use.
static void LanguageStep(TXMLTag *tag, const QString &key, const QString &mainCode,
                         const QString &langList)
{
    // Item metadata may be absent, in which case there is nothing to convert.
    if (!tag)
        return;
    // For key "title" and main language "fr", a non-empty "title-fr" replaces "title" and is then
    // removed. An empty "title-fr" is removed as well, but leaves "title" as it was.
    const QString mainKey = key + u'-' + mainCode;
    if (tag->FindTag(mainKey)) {
        const QString value = tag->ReadString(mainKey);
        if (!value.isEmpty())
            tag->WriteString(key, value);
        tag->DeleteTag(mainKey);
    }
    // Codes are compared with their semicolons so that only whole codes match. With the list
    // ";fr;en;" the entry "title-de" is dropped and "title-en" stays.
    for (const QString &code : LanguageTable())
        if (!langList.contains(u';' + code + u';'))
            tag->DeleteTag(key + u'-' + code);
}

// Returns the site's languages with a semicolon before and after each code, such as ";en;fr;",
// which is the form LanguageStep searches. The main language is in the list in every case.
static QString SiteLanguageList(const TQxSite *site)
{
    const QString mainCode = site->SiteISO639Code();
    if (!site->SiteIsMultilingual())
        return u';' + mainCode + u';';
    QStringList codes;
    if (const TXMLTag *langs =
            site->FXMLData->FindTag(QStringLiteral("site.multilingual.languages")))
        for (const TXMLTag *lang : langs->Children)
            codes << lang->Name();
    QString list = u';' + codes.join(u';') + u';';
    // Empty names would leave doubled semicolons. With no languages at all, ";;" shrinks to ";"
    // and the main code put in front then gives ";en;".
    while (list.contains(QLatin1String(";;")))
        list.replace(QLatin1String(";;"), QLatin1String(";"));
    if (!list.contains(u';' + mainCode + u';'))
        list.prepend(u';' + mainCode);
    return list;
}

// The sort compares character codes and ignores the locale, which the order of the numbered files
// depends on.
static QStringList SortedFiles(const QString &work, const QString &mask)
{
    QStringList names = QDir(work).entryList({mask}, QDir::Files);
    std::sort(names.begin(), names.end());
    return names;
}

// Leaves the item's present child alone when the file is missing. Otherwise the child is replaced,
// and text that does not parse or has another root element leaves an empty child with the right
// name.
static void ReplaceChildFromFile(TXMLTag *item, const QString &name, const QString &file)
{
    if (!QFileInfo::exists(file))
        return;
    item->DeleteTag(name);
    TXMLTag *child = item->AddChild(name);
    if (!child->ParseXML(ReadTextFileEnc(file, TEncoding::UTF8)) || child->Name() != name) {
        child->Clear();
        child->SetName(name);
    }
}

// Writes the topic to a zip archive, by default "_temp/topic.qxt" under the site's data folder,
// and returns whether the archive was written. The work folder is emptied first so that leftovers
// do not get into the archive.
bool Export_Topic(TQxSite *ASite, TQxTopic *ATopic, const QString &AFilename)
{
    if (!ASite || !ATopic || !ATopic->FXMLData)
        return false;
    const QString archive =
        AFilename.isEmpty() ? ASite->FDirData + QStringLiteral("_temp/topic.qxt") : AFilename;
    const QString work = ParagDir(ASite);
    RemoveFolder(work);
    if (!QDir().mkpath(work))
        return false;
    const QString type = ATopic->GetType();
    const bool catalogue = type == QLatin1String("catalogue");
    const bool album = type == QLatin1String("album");
    const TXMLTags items = ATopic->Item_GetAllItems();
    for (int p = 0; p < items.size(); ++p) {
        TXMLTag *item = items.at(p);
        if (catalogue) {
            // The last opening tag is taken, so if the generated text nests one shop block in
            // another, the inner one is carried. The 11 added to the end position is the length of
            // the closing tag.
            const QString xml = item->FindTag(QStringLiteral("shopinfo"), true)->GenerateXML();
            const qsizetype s = xml.lastIndexOf(QLatin1String("<shopinfo>"));
            const qsizetype e = s < 0 ? -1 : xml.indexOf(QLatin1String("</shopinfo>"), s);
            const QString block = e < 0 ? QString() : xml.mid(s, e + 11 - s);
            // A file is written for every catalogue item, even with an empty block, because the
            // import counts these files to learn how many items there were.
            WriteUTF8TextFile(work + QStringLiteral("item-shopinfo") + ItemSuffix(p) +
                                  QStringLiteral(".xml"),
                              block, true);
        }
        if (catalogue || album) {
            TXMLTag *meta = item->FindTag(QStringLiteral("itemmeta"), true);
            QString xml = meta->GenerateXML().trimmed();
            const qsizetype s = xml.indexOf(QLatin1String("<shopinfo>"));
            const qsizetype e = s < 0 ? -1 : xml.indexOf(QLatin1String("</shopinfo>"), s);
            // Shop data inside the metadata is cut out here; a catalogue carries it in the item's
            // own shop file.
            if (e >= 0)
                xml.remove(s, e + 11 - s);
            // Empty metadata gets no file: an empty pair of itemmeta tags is 21 characters long
            // and stays under the limit. The import then keeps whatever the item already has.
            if (!xml.endsWith(QLatin1String("<itemmeta/>")) && xml.size() > 25)
                WriteUTF8TextFile(work + QStringLiteral("item-meta") + ItemSuffix(p) +
                                      QStringLiteral(".xml"),
                                  xml, true);
        }
        for (TXMLTag *brickVal : ATopic->Item_GetBrickVals(item, -1))
            ExportParagraph(ASite, ATopic, brickVal, work);
    }
    if (!QFileInfo::exists(work))
        return false;
    QString topicXml = ATopic->FXMLData->GenerateXML();
    // The paragraphs travel in their own files, so the whole items block is replaced by a single
    // empty item, which the import reuses as its first one. The 8 is the length of the closing
    // tag.
    const qsizetype s = topicXml.indexOf(QLatin1String("<items>"));
    const qsizetype e = s < 0 ? -1 : topicXml.indexOf(QLatin1String("</items>"), s);
    if (e >= 0)
        topicXml.replace(s, e + 8 - s, QStringLiteral("<items><item></item></items>"));
    // An archive called "qxt-group.qxt" stores its topic as "topic-qxt-group.xml", the name that
    // the import tries first. The default archive stores "topic-.xml", which the import's mask
    // still finds.
    const QString base = AFilename.isEmpty() ? QString() : QFileInfo(archive).completeBaseName();
    bool ok = WriteUTF8TextFile(work + QStringLiteral("topic-") + base + QStringLiteral(".xml"),
                                topicXml, true);
    if (ok) {
        QDir().mkpath(QFileInfo(archive).absolutePath());
        // ZipFolder reports success by returning an empty text. The zip comment holds just the
        // program version, without the group marker.
        ok = ZipFolder(archive, work, QStringLiteral("*.*"), ProgramFileVersion(), {}, {},
                       QString(), QString())
                 .isEmpty();
    }
    RemoveFolder(work);
    return ok;
}

// Exports the group topic and each member as a complete topic archive into the group folder, then
// zips that folder. Export_Topic uses the paragraph folder meanwhile, so the finished archives
// here are not touched.
bool Export_Group(TQxSite *ASite, TQxTopic *ATopic, const QString &AFilename)
{
    if (!ASite || !ATopic)
        return false;
    const QString archive =
        AFilename.isEmpty() ? ASite->FDirData + QStringLiteral("_temp/group.qxt") : AFilename;
    const QString work = GroupDir(ASite);
    RemoveFolder(work);
    if (!QDir().mkpath(work))
        return false;
    // Topics are taken from the current site when there is one, while the work folder and the
    // default archive path still come from the site passed in.
    TQxSite *listSite = QxMainServices().FCurrentSite ? QxMainServices().FCurrentSite : ASite;
    const QString groupUid = ATopic->GetTopicUID();
    int n = 1;
    bool ok = true;
    if (listSite->FTopicList) {
        for (TQxTopic *topic : listSite->FTopicList->Topics()) {
            if (topic == ATopic && topic->GetType() == QLatin1String("group")) {
                // The export stands before "&& ok" so that it runs even after an earlier failure;
                // one failure is enough to prevent the final archive.
                ok = Export_Topic(listSite, topic, work + QStringLiteral("qxt-group.qxt")) && ok;
            } else if (!groupUid.isEmpty() && topic->ParentTopicUID() == groupUid) {
                ok = Export_Topic(listSite, topic,
                                  work + QStringLiteral("qxt-topic-%1.qxt").arg(n)) &&
                     ok;
                ++n;
            }
        }
    }
    // The counter starts at 1 and moves on after each member, so three members leave it at 4 and
    // the comment ends in "tt-group(3)". The group topic itself is not counted.
    const QString comment =
        ProgramFileVersion() + QStringLiteral(" tt-group(") + QString::number(n - 1) + u')';
    if (ok) {
        QDir().mkpath(QFileInfo(archive).absolutePath());
        ok = ZipFolder(archive, work, QStringLiteral("*.*"), comment, {}, {}, QString(), QString())
                 .isEmpty();
    }
    RemoveFolder(work);
    return ok;
}

// Reads the member count from the zip comment without unpacking. Returns the count from 2 upwards,
// 0 when the archive cannot be read or has no filled-in group marker, and -1 when the marker holds
// a smaller number or no number.
int GetGroupedTopicsInQxt(TQxSite *ASite, const QString &AQxtFilename)
{
    Q_UNUSED(ASite);
    QString comment;
    try {
        comment = GetZipComment(AQxtFilename);
    } catch (const std::runtime_error &) {
        return 0;
    }
    const QString marker = QStringLiteral("tt-group(");
    const qsizetype s = comment.indexOf(marker);
    const qsizetype e = s < 0 ? -1 : comment.indexOf(u')', s + marker.size());
    if (e < 0 || e == s + marker.size())
        return 0;
    bool ok = false;
    // In "1.0 tt-group(3)" the marker starts at 4 and is 9 long, so the number starts at 13 and
    // the bracket is at 14, which leaves "3".
    const int n = comment.mid(s + marker.size(), e - s - marker.size()).toInt(&ok);
    return ok && n >= 2 ? n : -1;
}

// Imports one archive and returns the new topic, or the group topic for a group, and null on
// failure. For a group it calls itself once for the group topic and once per member, with groups
// disallowed in those calls.
static TQxTopic *ImportArchive(TQxSite *ASite, const QString &archive, int nMaxGroupedTopics,
                               bool bAllowGroup)
{
    const QString mainCode = ASite->SiteISO639Code();
    const QString langList = SiteLanguageList(ASite);
    const QString work = ParagDir(ASite);
    // Files left by an interrupted run must not be imported with this archive.
    RemoveFolder(work);
    // UnzipFiles also returns an empty text on success. The limit on the unpacked size grows with
    // the archive, and whatever was unpacked before a failure is deleted.
    if (!UnzipFiles(archive, work, {}, {}, QStringLiteral("*.*"), {},
                    MediaArchiveMaxUnpackedSize(archive, TopicArchiveAllowance))
             .isEmpty()) {
        RemoveFolder(work);
        return nullptr;
    }

    const int members = GetGroupedTopicsInQxt(ASite, archive);
    // The comment alone does not make a group; the group archive and the first two members must be
    // there as well. Otherwise the content is treated as a single topic.
    if (members >= 2 && QFileInfo::exists(work + QStringLiteral("qxt-group.qxt")) &&
        QFileInfo::exists(work + QStringLiteral("qxt-topic-1.qxt")) &&
        QFileInfo::exists(work + QStringLiteral("qxt-topic-2.qxt"))) {
        TQxTopic *group = nullptr;
        // A group inside a group would reuse the folders being worked on.
        if (bAllowGroup && (nMaxGroupedTopics == -1 || nMaxGroupedTopics > 1)) {
            const QString groupDir = GroupDir(ASite);
            RemoveFolder(groupDir);
            // The unpacked members are moved out of the paragraph folder, because each nested
            // import begins by deleting it. If the move fails, no group is imported and the result
            // is null.
            if (QDir().rename(work, groupDir)) {
                // The group topic has to come first, since the members are attached to its new
                // uid. If it fails, the loop does not run.
                group = ImportArchive(ASite, groupDir + QStringLiteral("qxt-group.qxt"), -1, false);
                for (int n = 1; group; ++n) {
                    const QString member = groupDir + QStringLiteral("qxt-topic-%1.qxt").arg(n);
                    // Members are numbered without gaps from 1, so the first missing number ends
                    // the loop.
                    if (!QFileInfo::exists(member))
                        break;
                    // A member that cannot be imported is skipped and the rest still follow.
                    if (TQxTopic *topic = ImportArchive(ASite, member, -1, false))
                        topic->SetParentTopicUID(group->GetTopicUID());
                    // The limit counts members tried, not the group topic: with a limit of 2,
                    // members 1 and 2 are handled and the loop stops. A limit of -1 takes them
                    // all.
                    if (nMaxGroupedTopics >= 2 && n >= nMaxGroupedTopics)
                        break;
                }
            }
            RemoveFolder(groupDir);
        }
        RemoveFolder(work);
        return group;
    }

    QString topicFile = work + QStringLiteral("topic-qxt-group.xml");
    if (!QFileInfo::exists(topicFile)) {
        const QStringList found = SortedFiles(work, QStringLiteral("topic-*.xml"));
        topicFile = found.isEmpty() ? QString() : work + found.first();
    }
    const QString text =
        topicFile.isEmpty() ? QString() : ReadTextFileEnc(topicFile, TEncoding::UTF8);
    if (text.isEmpty() || !ASite->FTopicList) {
        RemoveFolder(work);
        return nullptr;
    }
    TXMLTag *xmlTopic = ASite->FXMLData->FindTag(QStringLiteral("site.topics"), true)
                            ->AddChild(QStringLiteral("topic"));
    if (!xmlTopic->ParseXML(text) || xmlTopic->Name() != QLatin1String("topic")) {
        xmlTopic->DeleteTag(QString());
        RemoveFolder(work);
        return nullptr;
    }
    // The uid stored in the archive is blanked before InitNewTopic, so the new topic does not keep
    // the identity of the exported one.
    xmlTopic->SetAttr(QStringLiteral("uid"), QString());
    TXMLTag *general = xmlTopic->FindTag(QStringLiteral("general"), true);
    // The count is read before the topic is added to the list, so it is the number of topics
    // already there.
    QxSettings::Write(xmlTopic, TQxTopic::kRowTopicIndex, ASite->FTopicList->Count());
    const QString storedName = QxSettings::Get(xmlTopic, TQxTopic::kRowTopicMainName);
    QxSettings::Write(xmlTopic, TQxTopic::kRowTopicMainName,
                      ASite->GetUniqueTopicName(storedName.isEmpty() ? _("Topic") : storedName));
    // The parent, group name and HTML file name belong to the site of origin. When the topic is a
    // group member, its parent is set again after this function returns.
    for (const QString &key : {QStringLiteral("parenttopicuid"), QStringLiteral("groupname"),
                               QStringLiteral("htmlfilename")})
        general->DeleteTag(key);
    for (const QString &code : LanguageTable())
        if (!langList.contains(u';' + code + u';'))
            general->DeleteTag(QStringLiteral("groupname-") + code);
    for (const QString &key :
         {QStringLiteral("name"), QStringLiteral("title"), QStringLiteral("description"),
          QStringLiteral("meta.title"), QStringLiteral("meta.description"),
          QStringLiteral("meta.tags.keywords")})
        LanguageStep(general, key, mainCode, langList);

    ASite->InitNewTopic(xmlTopic);
    auto *topic = new TQxTopic(ASite, xmlTopic);
    ASite->FTopicList->Add(topic);
    ASite->SetModified(true);
    ASite->FTopicList->RebuildIndex();

    // Only page, album and catalogue topics receive paragraphs below; a topic of another type,
    // such as a group, is added without them.
    const QString type = topic->GetType();
    const QStringList parags = SortedFiles(work, QStringLiteral("zanvo-parag*.xml"));
    TXMLTag *itemsTag = xmlTopic->FindTag(QStringLiteral("data.items"), true);
    // Reuses the empty item that the export left in the topic, and adds one only if there is none.
    auto firstItem = [&]() {
        const TXMLTags items = topic->Item_GetAllItems();
        return items.isEmpty() ? itemsTag->AddChild(QStringLiteral("item")) : items.first();
    };
    auto metaStep = [&](TXMLTag *item) {
        TXMLTag *meta = item->FindTag(QStringLiteral("itemmeta"));
        for (const QString &key : {QStringLiteral("title"), QStringLiteral("description"),
                                   QStringLiteral("keywords.list")})
            LanguageStep(meta, key, mainCode, langList);
    };
    // Adds an empty paragraph to the item and fills it from the file. The language step comes last
    // because it works on the imported title and text.
    auto importInto = [&](TXMLTag *item, const QString &name) {
        TXMLTag *brickVal = topic->BrickVal_Add(item, 0);
        if (!brickVal || !BrickVal_Import(topic, work + name, brickVal, false, true, true))
            return false;
        LanguageStep(brickVal, QStringLiteral("title"), mainCode, langList);
        LanguageStep(brickVal, QStringLiteral("text"), mainCode, langList);
        return true;
    };

    if (type == QLatin1String("page")) {
        TXMLTag *item = firstItem();
        for (const QString &name : parags)
            importInto(item, name);
    } else if (type == QLatin1String("album")) {
        // In an album each paragraph gets its own item, so paragraph k is paired with metadata
        // file k.
        for (int k = 0; k < parags.size(); ++k) {
            TXMLTag *item = k == 0 ? firstItem() : itemsTag->AddChild(QStringLiteral("item"));
            ReplaceChildFromFile(item, QStringLiteral("itemmeta"),
                                 work + QStringLiteral("item-meta") + ItemSuffix(k) +
                                     QStringLiteral(".xml"));
            if (importInto(item, parags.at(k)))
                metaStep(item);
        }
    } else if (type == QLatin1String("catalogue")) {
        // The number of paragraphs per item is worked out from the two file counts: 6 paragraphs
        // and 3 shop files give 2 each, so items start at paragraphs 0, 2 and 4. With no shop
        // files it is 0 and the loop does not run, which also avoids a division by zero.
        const int m = int(SortedFiles(work, QStringLiteral("item-shopinfo*.xml")).size());
        // More items than paragraphs: each paragraph still gets an item of its own.
        const int perItem = m == 0 ? 0 : std::max(1, int(parags.size()) / m);
        TXMLTag *item = nullptr;
        for (int k = 0; perItem > 0 && k < parags.size(); ++k) {
            if (k % perItem == 0) {
                const int itemNo = k / perItem;
                item = k == 0 ? firstItem() : itemsTag->AddChild(QStringLiteral("item"));
                // Gives an added item a shop element even when its file is missing; if the file
                // exists, the element is replaced by the next call.
                if (k != 0)
                    item->AddChild(QStringLiteral("shopinfo"));
                ReplaceChildFromFile(item, QStringLiteral("shopinfo"),
                                     work + QStringLiteral("item-shopinfo") + ItemSuffix(itemNo) +
                                         QStringLiteral(".xml"));
                ReplaceChildFromFile(item, QStringLiteral("itemmeta"),
                                     work + QStringLiteral("item-meta") + ItemSuffix(itemNo) +
                                         QStringLiteral(".xml"));
            }
            if (importInto(item, parags.at(k)))
                metaStep(item);
        }
    }
    RemoveFolder(work);
    return topic;
}

// Imports from the given archive, or from the same default path that Export_Topic writes to. The
// maximum applies to group archives only: -1 takes every member, and 0 or 1 refuses the group and
// returns null.
TQxTopic *Import_Topic(TQxSite *ASite, const QString &AFilename, int nMaxGroupedTopics)
{
    if (!ASite || !ASite->FXMLData)
        return nullptr;
    const QString archive =
        AFilename.isEmpty() ? ASite->FDirData + QStringLiteral("_temp/topic.qxt") : AFilename;
    return ImportArchive(ASite, archive, nMaxGroupedTopics, true);
}

// Counts the topics without an HTML file name and appends their names, one per line, to the text
// passed in. That text is not cleared first, so the caller decides what it starts with.
int GetUnsetFilenames(TQxSite *ASite, QString &UnsetFileNamesFound, bool bExcludeHomepage)
{
    if (!ASite || !ASite->FTopicList)
        return 0;
    // When the home page is not excluded this stays null, which no listed topic equals, so every
    // topic is checked.
    const TQxTopic *home = bExcludeHomepage ? ASite->GetMainTopic() : nullptr;
    int count = 0;
    for (TQxTopic *topic : ASite->FTopicList->Topics()) {
        if (topic == home)
            continue;
        if (QxSettings::ReadExisting(*ASite, topic->FXMLData, TQxTopic::kRowTopicHTMLFilename,
                                     QString())
                .isEmpty()) {
            UnsetFileNamesFound += topic->TopicName() + CRLF;
            ++count;
        }
    }
    return count;
}

// Stores the name computed by TopicHTMLFilename for each topic that has none; names already set
// are left unchanged.
void SetUnsetFilenames(TQxSite *ASite, bool bExcludeHomepage)
{
    if (!ASite || !ASite->FTopicList)
        return;
    const TQxTopic *home = bExcludeHomepage ? ASite->GetMainTopic() : nullptr;
    for (TQxTopic *topic : ASite->FTopicList->Topics()) {
        if (topic == home)
            continue;
        if (QxSettings::Read(*ASite, topic->FXMLData, TQxTopic::kRowTopicHTMLFilename, QString())
                .isEmpty())
            QxSettings::Write(*ASite, topic->FXMLData, TQxTopic::kRowTopicHTMLFilename,
                              topic->TopicHTMLFilename());
    }
}
