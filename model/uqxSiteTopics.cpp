// Site-level topic operations: adding, copying and removing topics and groups, free names and
// folders, and the site folder as a whole.
#include "model/uqxSite.h"

#include "SharedUni/sNKAssert.h"
#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSiteLock.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

static const QString TopicTypeGroup = QStringLiteral("group");
static const QString TopicTypeAlbum = QStringLiteral("album");
static const QString TopicTypeCatalogue = QStringLiteral("catalogue");
static const QString TopicTypeExternal = QStringLiteral("external");

// Removes the value and its per-language forms (name + "-" + language code).
static void DeleteLocValues(TXMLTag *general, const QString &name)
{
    if (!general)
        return;
    const QString languagePrefix = name + u'-';
    const TXMLTags children = general->Children;
    for (TXMLTag *child : children) {
        if (child->Name() == name || child->Name().startsWith(languagePrefix))
            TXMLTag::Remove(child);
    }
}

// True when a name read from the document can stand as one file-name component of a design
// address prefix: no separators, no parent step, no wildcard, and no "=" that would make the
// prefix of one topic match the pages of another.
static bool IsSafeNameComponent(const QString &name)
{
    if (name.isEmpty() || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar ch : name) {
        if (ch < u' ' || QStringView(u"/\\*?[=").contains(ch))
            return false;
    }
    return true;
}

// The language of the design addresses being shown: the generation language, else the main one.
static QString DesignLanguage(const TQxSite *site)
{
    return site->FML_LangISO639.isEmpty() ? site->SiteISO639Code() : site->FML_LangISO639;
}

// Deletes the design pages of a topic in one language: every entry of the design folder whose
// name begins with "_design=" + language + "=" + uid + "=" (letter case counts, as it does for
// uids). Entries that resist stay; links are removed as links.
static void DeleteDesignPages(const QString &designDir, const QString &language, const QString &uid)
{
    if (designDir.isEmpty() || !IsSafeNameComponent(language) || !IsSafeNameComponent(uid))
        return;
    const QString prefix = QStringLiteral("_design=") + language + u'=' + uid + u'=';
    const QDir dir(designDir);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            DeleteFolder(path);
        else
            DeleteFileSafe(path);
    }
}

// The topics whose group is groupUID, in list order.
static QList<TQxTopic *> GroupArticles(const TQxTopicList &list, const QString &groupUID)
{
    QList<TQxTopic *> articles;
    for (TQxTopic *topic : list.Topics()) {
        if (topic->ParentTopicUID() == groupUID)
            articles.append(topic);
    }
    return articles;
}

static void ClearParentOf(const QList<TQxTopic *> &articles)
{
    for (TQxTopic *article : articles)
        article->SetParentTopicUID(QString());
}

QString TQxSite::GetUniqueTopicName(const QString &TopicName, int IdxStart)
{
    int n = IdxStart;
    for (;;) {
        const QString candidate = n != 0 ? TopicName + u' ' + QString::number(n) : TopicName;
        const QString wanted = LowerAZ(Trim(candidate));
        bool taken = false;
        if (FTopicList) {
            for (const TQxTopic *topic : FTopicList->Topics()) {
                if (LowerAZ(topic->TopicName()) == wanted) {
                    taken = true;
                    break;
                }
            }
        }
        if (!taken)
            return candidate;
        n = n != 0 ? n + 1 : 2;
    }
}

QString TQxSite::GetUniqueTopicNameFromList(const QString &TopicNames)
{
    QString list = TopicNames;
    QString candidate = FetchToken(list, u';', QString());
    QString unique = GetUniqueTopicName(candidate, 0);
    while (unique != candidate && !list.isEmpty()) {
        candidate = FetchToken(list, u';', QString());
        unique = GetUniqueTopicName(candidate, 0);
    }
    return unique;
}

QString TQxSite::GetUniqueTopicDir(const QString &TopicName)
{
    static const QString accented = QStringLiteral("àâäçéêèëïîöôûüùñ");
    static const QString plain = QStringLiteral("aaaceeeeiioouuun");
    const QString lowered = LowerAZ(Trim(TopicName));
    QString result;
    for (QChar ch : lowered) {
        const qsizetype at = accented.indexOf(ch);
        if (at >= 0)
            ch = plain.at(at);
        if (ch == u'-' || ch == u'_' || (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z'))
            result += ch;
    }
    result.truncate(16);
    if (result.size() < 2)
        result = QStringLiteral("topic");
    // Any entry of that name, a file included, keeps the folder from being made.
    if (QFileInfo::exists(FDirData + result)) {
        if (result.size() == 16)
            result.chop(1);
        int j = 1;
        while (QFileInfo::exists(FDirData + result + QString::number(j)))
            ++j;
        result += QString::number(j);
    }
    return result;
}

void TQxSite::InitNewTopic(TXMLTag *xmlTopic)
{
    if (!xmlTopic)
        return;
    static const QString uidAttr = QStringLiteral("uid");
    const TXMLTags items =
        xmlTopic->FindTag(QStringLiteral("data.items"), true)->FindTags(QStringLiteral("item"));
    for (TXMLTag *item : items) {
        if (!item->GetAttr(uidAttr).isEmpty())
            item->SetAttr(uidAttr, NewUniqueID());
        TXMLTag *brickvals = item->FindTag(QStringLiteral("brickvals"), true);
        for (TXMLTag *brickval : brickvals->Children) {
            if (!brickval->GetAttr(uidAttr).isEmpty())
                brickval->SetAttr(uidAttr, TQxTopic::BrickVal_BuildUid());
        }
    }
}

// Puts a new topic last in the list. Renumbering every topic for each one added made a site built
// topic by topic quadratic: while the last topic before it holds its place as its index (the
// indexes, sorted when read, then all lie below the new one, so the order read back stays the
// menu's), only the new topic's index is written; otherwise the list is renumbered whole. The rule
// of RebuildIndex on the topics under construction can only newly apply when the new topic is
// under construction, and its search stops at the first topic in the menu.
static void AppendTopic(TQxTopicList &list, TQxTopic *topic)
{
    list.Add(topic);
    const int place = list.Count() - 1;
    if (place > 0 && list.Topic(place - 1)->TopicIndex() != place - 1) {
        list.RebuildIndex();
        return;
    }
    topic->SetTopicIndex(place);
    const QList<TQxTopic *> &topics = list.Topics();
    if (topic->UnderConstruction() &&
        std::all_of(topics.cbegin(), topics.cend() - 1,
                    [](const TQxTopic *other) { return other->UnderConstruction(); }))
        topics.first()->SetUnderConstruction(false);
}

TQxTopic *TQxSite::AddTopic(const QString &NewTopicType, const QString &NewTopicName,
                            const QString &NewTopicTitle, bool bUseCart, bool bAskForSubmenu)
{
    if (!FTopicList)
        return nullptr;

    TQxTopic *model = nullptr;
    const bool isAlbum = NewTopicType == TopicTypeAlbum;
    const bool isCatalogue = NewTopicType == TopicTypeCatalogue;
    if (bAskForSubmenu && (isAlbum || (isCatalogue && bUseCart))) {
        QList<TQxTopic *> kin;
        for (TQxTopic *topic : FTopicList->Topics()) {
            if (topic->GetType() == NewTopicType && (isAlbum || topic->UseCart()))
                kin.append(topic);
        }
        for (TQxTopic *topic : std::as_const(kin)) {
            if (!topic->TopicGroupName().isEmpty()) {
                model = topic;
                break;
            }
        }
        if (!model && !kin.isEmpty()) {
            const QString groupName =
                isAlbum ? GetUniqueTopicNameFromList(_("Photos") + u';' + _("Albums") + u';' +
                                                     _("Portfolios"))
                        : GetUniqueTopicNameFromList(_("Shop") + u';' + _("Catalogs") + u';' +
                                                     _("Products"));
            const QString question =
                isAlbum ? _("Do you want to group your albums under a \"%s\" submenu ?")
                        : _("Do you want to group your catalogs under a \"%s\" submenu ?");
            const int answer = QxMainServices().ShowInfoOrQuestion(
                QString(question).replace(QStringLiteral("%s"), groupName), 4);
            if (answer == 2)
                return nullptr;
            if (answer == 6) {
                for (TQxTopic *topic : std::as_const(kin))
                    topic->SetTopicGroupName(groupName);
                model = kin.last();
            }
        }
    }

    TXMLTag *xmlTopic =
        FXMLData->FindTag(QStringLiteral("site.topics"), true)->AddChild(QStringLiteral("topic"));
    xmlTopic->SetAttr(QStringLiteral("type"), NewTopicType);
    QxSettings::Write(xmlTopic, TQxTopic::kRowTopicIndex, FTopicList->Count());
    QxSettings::Write(xmlTopic, TQxTopic::kRowTopicMainName, NewTopicName);
    QxSettings::Write(xmlTopic, TQxTopic::kRowTopicMainTitle, NewTopicTitle);
    if (isAlbum || isCatalogue) {
        if (model) {
            QxSettings::Write(*this, xmlTopic, TQxTopic::kRowTopicGroupName,
                              model->TopicGroupName());
            QxSettings::Write(xmlTopic, TQxTopic::kRowParentTopicUID, model->ParentTopicUID());
        }
        QxSettings::Write(xmlTopic, TQxTopic::kRowCompactLayout, isAlbum ? 1 : 2);
        QxSettings::Write(xmlTopic, TQxTopic::kRowIndexColumns, isAlbum ? 2 : 1);
        QxSettings::Write(xmlTopic, TQxTopic::kRowCellPerPage, isAlbum ? 6 : 4);
    }

    auto *topic = new TQxTopic(this, xmlTopic);
    AppendTopic(*FTopicList, topic);
    return topic;
}

TQxTopic *TQxSite::DuplicateTopic(TQxTopic *srcTopic, const QString &NewTopicName,
                                  const QString &NewTopicTitle)
{
    if (!FTopicList || !srcTopic || !srcTopic->FXMLData)
        return nullptr;
    TXMLTag *xmlTopic =
        FXMLData->FindTag(QStringLiteral("site.topics"), true)->AddChild(QStringLiteral("topic"));
    (void)xmlTopic->ParseXML(srcTopic->FXMLData->GenerateXML()); // its own text reads back
    xmlTopic->SetAttr(QStringLiteral("uid"), QString());
    QxSettings::Write(xmlTopic, TQxTopic::kRowTopicIndex, FTopicList->Count());
    QxSettings::Write(xmlTopic, TQxTopic::kRowTopicMainName, NewTopicName);
    QxSettings::Write(xmlTopic, TQxTopic::kRowTopicMainTitle, NewTopicTitle);
    // The copy leaves the group and gets a page name of its own in every language, not only in
    // the main one.
    TXMLTag *general = xmlTopic->FindTag(QStringLiteral("general"), true);
    QxSettings::Clear(*this, xmlTopic, TQxTopic::kRowParentTopicUID);
    DeleteLocValues(general, QStringLiteral("groupname"));
    DeleteLocValues(general, QStringLiteral("htmlfilename"));
    InitNewTopic(xmlTopic);

    auto *topic = new TQxTopic(this, xmlTopic);
    AppendTopic(*FTopicList, topic);
    return topic;
}

int TQxSite::GetTopicGroupCount(const QString &groupUID) const
{
    if (!FTopicList)
        return 0;
    const QList<TQxTopic *> &topics = FTopicList->Topics();
    qsizetype at = 0;
    while (at < topics.size() && (topics.at(at)->GetType() == TopicTypeExternal ||
                                  topics.at(at)->GetTopicUID() != groupUID))
        ++at;
    int count = 0;
    for (++at; at < topics.size(); ++at) {
        const TQxTopic *topic = topics.at(at);
        if (topic->GetType() == TopicTypeExternal || topic->ParentTopicUID() != groupUID)
            break;
        ++count;
    }
    return count;
}

void TQxSite::RemoveTopic(TQxTopic *ATopic)
{
    if (!FTopicList || !ATopic)
        return;
    // A topic of the site is always in its list.
    const int at = FTopicList->GetTopicIndex(ATopic);
    NK_ASSERT_RETURN(at >= 0);
    // The design pages go by the topic's own uid: a group's address names the topic after it,
    // whose pages must stay.
    const QString uid = ATopic->GetTopicUID();
    const QString language = DesignLanguage(this);

    if (ATopic->GetType() == TopicTypeGroup)
        ClearParentOf(GroupArticles(*FTopicList, uid));
    if (SiteIntroPageUID() == uid)
        SetSiteIntroPageUID(QString());

    delete FTopicList->Extract(at);
    FTopicList->RebuildIndex();
    if (FGP_Design)
        DeleteDesignPages(FDirOutputDesign, language, uid);
}

QString TQxSite::DeleteGroup(TQxTopic *ATopic, bool bRemoveGroup, bool bDeleteAllArticlePages)
{
    if (!FTopicList || !ATopic)
        return QString();
    NK_ASSERT_RETURN(FTopicList->GetTopicIndex(ATopic) >= 0, QString());
    QStringList removed;
    const auto result = [&removed] {
        QString text;
        for (const QString &uid : std::as_const(removed))
            text += uid + QStringLiteral("\r\n");
        return text;
    };
    const bool isGroup = ATopic->GetType() == TopicTypeGroup;

    if (bRemoveGroup && !bDeleteAllArticlePages) {
        removed.append(ATopic->GetTopicUID());
        if (isGroup)
            ClearParentOf(GroupArticles(*FTopicList, ATopic->GetTopicUID()));
        RemoveTopic(ATopic);
        return result();
    }

    TQxTopic *group = isGroup ? ATopic : ATopic->GetParentTopic();
    if (!group || group->GetType() != TopicTypeGroup)
        return QString();
    const QString groupUID = group->GetTopicUID();
    bool resetCart = false;

    if (!bDeleteAllArticlePages) {
        if (ATopic == group) {
            // Removing the group as its own article would leave its articles pointing at a
            // group that no longer exists: it is removed as a group instead.
            removed.append(groupUID);
            RemoveTopic(group);
            return result();
        }
        const qsizetype n = GroupArticles(*FTopicList, groupUID).size();
        resetCart = ATopic->GetType() == TopicTypeCatalogue && ATopic->UseCart();
        const QString uid = ATopic->GetTopicUID();
        const QString language = DesignLanguage(this);
        delete FTopicList->Extract(FTopicList->GetTopicIndex(ATopic));
        FTopicList->RebuildIndex();
        if (FGP_Design)
            DeleteDesignPages(FDirOutputDesign, language, uid);
        removed.append(uid);
        if (n <= 2) {
            ClearParentOf(GroupArticles(*FTopicList, groupUID));
            RemoveTopic(group);
            removed.append(groupUID);
        }
    } else {
        const QList<TQxTopic *> articles = GroupArticles(*FTopicList, groupUID);
        QList<TQxTopic *> doomed{group};
        doomed.append(articles);
        for (TQxTopic *topic : std::as_const(doomed)) {
            removed.append(topic->GetTopicUID());
            if (topic != group && topic->GetType() == TopicTypeCatalogue && topic->UseCart())
                resetCart = true;
        }
        for (TQxTopic *topic : std::as_const(doomed))
            RemoveTopic(topic);
    }
    if (resetCart)
        CartFilesDirty();
    return result();
}

void TQxSite::DisableShopcart()
{
    if (!FTopicList)
        return;
    for (TQxTopic *topic : FTopicList->Topics()) {
        if (topic->GetType() == TopicTypeCatalogue && topic->UseCart())
            topic->SetUseCart(false);
    }
}

bool TQxSite::IsLocked() const
{
    // Files are not locked by being open on Linux; a site is in use while a program instance
    // holds its lock.
    return TQxSiteLock::IsSiteLocked(FSiteFileName);
}

bool TQxSite::DeleteSite()
{
    // Only a site folder goes: one that holds a site document of this or an older version (the
    // former sites are deleted from their list too) and is neither the sites folder, a folder
    // that contains it, nor one of the folders no deletion may touch.
    if (FDirRoot.isEmpty())
        return false;
    bool hasDocument = false;
    for (int major = 1; major <= ZANVO_VERSION_MAJOR && !hasDocument; ++major)
        hasDocument = QFileInfo(FDirRoot + SiteFileNameForVersion(major)).isFile();
    if (!hasDocument)
        return false;
    // The site's folder and the sites folder may come from settings that hold "\" separators.
    const auto canonical = [](const QString &folder) {
        return CanonicalFolder(QString(folder).replace(u'\\', u'/'));
    };
    const QString root = canonical(FDirRoot);
    if (root.isEmpty() || root == QLatin1String("/") || IsProtectedFolder(FDirRoot))
        return false;
    if (canonical(QxMainServices().SitesDir()).startsWith(root))
        return false;
    if (IsLocked())
        return false;
    return DeleteFolder(FDirRoot);
}

TQxTopic *TQxSite::GetMainTopic()
{
    if (!FTopicList)
        return nullptr;
    const QString introUID = SiteIntroPageUID();
    for (TQxTopic *topic : FTopicList->Topics()) {
        if (topic->GetType() != QLatin1String("external") &&
            (introUID.isEmpty() || topic->GetTopicUID() != introUID) && !topic->UnderConstruction())
            return topic;
    }
    return nullptr;
}
