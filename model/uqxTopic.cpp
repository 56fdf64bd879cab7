#include "model/uqxTopic.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"

#include <QSet>

// Item uids seen by the topic check since the topic list was last built.
static QSet<QString> SeenItemUIDs;

void ClearSeenItemUIDs()
{
    SeenItemUIDs.clear();
}

static const QString TopicTypes[] = {
    QStringLiteral("page"),      QStringLiteral("group"),    QStringLiteral("album"),
    QStringLiteral("catalogue"), QStringLiteral("calendar"), QStringLiteral("external"),
};

// Life cycle

TQxTopic::TQxTopic(TQxSite *ParentSite, TXMLTag *topicXmlTag, bool bExternal)
    : FParentSite(ParentSite)
    , FXMLData(topicXmlTag)
{
    try {
        Load();
        if (FXMLData) {
            if (FXMLData->GetAttr(QStringLiteral("uid")).isEmpty())
                FXMLData->SetAttr(QStringLiteral("uid"), CreateNewTopicUID());
            if (bExternal)
                FXMLData->SetAttr(QStringLiteral("type"), QStringLiteral("external"));
        }
    } catch (...) {
        // The half-made topic goes away with its element, as a destroyed topic does.
        delete FXMLData;
        throw;
    }
}

TQxTopic::~TQxTopic()
{
    delete FXMLData;
}

bool TQxTopic::IsReservedTopicUID(const QString &uid)
{
    static const QString reserved[] = {
        QStringLiteral("checkout"), QStringLiteral("search"), QStringLiteral("search2"),
        QStringLiteral("message"),  QStringLiteral("tos"),
    };
    return std::find(std::begin(reserved), std::end(reserved), uid) != std::end(reserved);
}

QString TQxTopic::CreateNewTopicUID(const QString &defaultUID)
{
    QString uid = defaultUID.isEmpty() ? RandomString(8) : defaultUID;
    if (IsReservedTopicUID(uid))
        uid = RandomString(8);
    return uid;
}

// Upgrade and repair

// True when a text rewrite of the element could change anything: a "share" element written by
// older versions with its flag as text, or the old name "parenttopicdir" anywhere.
static bool NeedsTextUpgrade(const TXMLTag *tag)
{
    static const QString oldParent = QStringLiteral("parenttopicdir");
    if (tag->Name() == QLatin1String("share") && tag->Attributes().Count() == 0 &&
        (tag->AsString().startsWith(u'1') || tag->AsString().startsWith(u'0')))
        return true;
    if (tag->Name().contains(oldParent) || tag->AsString().contains(oldParent))
        return true;
    const StrArr names = tag->AttrNames();
    for (const QString &name : names) {
        if (name.contains(oldParent) || tag->GetAttr(name).contains(oldParent))
            return true;
    }
    return std::any_of(tag->Children.cbegin(), tag->Children.cend(), NeedsTextUpgrade);
}

static bool HasElementNamedLike(const TXMLTag *tag, const QString &prefix)
{
    if (tag->Name().startsWith(prefix))
        return true;
    return std::any_of(tag->Children.cbegin(), tag->Children.cend(),
                       [&](const TXMLTag *child) { return HasElementNamedLike(child, prefix); });
}

static void ReplaceFirst(QString &text, const QString &from, const QString &to)
{
    const qsizetype at = text.indexOf(from);
    if (at >= 0)
        text.replace(at, from.size(), to);
}

void TQxTopic::Load()
{
    if (!FXMLData)
        return;
    try {
        const QString type = GetType();
        const bool oldLayout = type != QLatin1String("group") &&
                               type != QLatin1String("external") &&
                               !HasElementNamedLike(FXMLData, QStringLiteral("brickvals"));
        // Topics of the current layout are rewritten only where older versions left names
        // behind; a text round trip of every topic would cost each opening a second parse.
        if (oldLayout || NeedsTextUpgrade(FXMLData)) {
            QString text = FXMLData->GenerateXML();
            ReplaceFirst(text, QStringLiteral("<share>1"),
                         QStringLiteral("<share><enabled>1</enabled>"));
            ReplaceFirst(text, QStringLiteral("<share>0"),
                         QStringLiteral("<share><enabled>0</enabled>"));
            ReplaceFirst(text, QStringLiteral("parenttopicdir"), QStringLiteral("parenttopicuid"));
            FXMLData->Clear();
            FXMLData->ParseXML(text);
        }
        FXMLData->DeleteTag(QStringLiteral("general.htmlindexfilename"));
        QString dir = FXMLData->GetAttr(QStringLiteral("dir"));
        if (dir.endsWith(u'\\') || dir.endsWith(u'/'))
            dir.chop(1);
        if (!dir.isEmpty())
            FXMLData->SetAttr(QStringLiteral("uid"), CreateNewTopicUID(dir));
        const QString parent = ParentTopicUID();
        if (parent.endsWith(u'\\') || parent.endsWith(u'/'))
            FXMLData->WriteString(QStringLiteral("general.parenttopicuid"), parent.chopped(1));
    } catch (...) {
        Check();
        throw;
    }
    Check();
}

void TQxTopic::Check()
{
    if (!FXMLData)
        return;
    const QString type = GetType();
    if (std::find(std::begin(TopicTypes), std::end(TopicTypes), type) == std::end(TopicTypes))
        FXMLData->SetAttr(QStringLiteral("type"), QStringLiteral("page"));

    const QString checkedType = GetType();
    if (checkedType != QLatin1String("group") && checkedType != QLatin1String("external") &&
        checkedType != QLatin1String("calendar") &&
        !FXMLData->FindTag(QStringLiteral("data.items.item"), false))
        Item_Add(false, QStringLiteral("default"), QStringLiteral("default"),
                 QStringLiteral("100.00"));

    TXMLTag *items = FXMLData->FindTag(QStringLiteral("data.items"), false);
    if (!items)
        return;
    const TXMLTags itemList = items->FindTags(QStringLiteral("item"));
    for (TXMLTag *item : itemList) {
        QString uid = item->GetAttr(QStringLiteral("uid"));
        if (!uid.isEmpty() && SeenItemUIDs.contains(uid)) {
            uid = NewUniqueID();
            item->SetAttr(QStringLiteral("uid"), uid);
        }
        SeenItemUIDs.insert(uid);
    }

    // Paragraph uids name bookmarks and design addresses within the topic: they must be unique
    // there whatever their letter case.
    QSet<QString> paragraphUids;
    for (TXMLTag *item : itemList) {
        const TXMLTag *brickvals = item->FindTag(QStringLiteral("brickvals"), false);
        if (!brickvals)
            continue;
        for (TXMLTag *brickval : brickvals->Children) {
            QString uid = brickval->GetAttr(QStringLiteral("uid"));
            if (uid.isEmpty() || paragraphUids.contains(uid.toLower())) {
                do
                    uid = CreateNewTopicUID();
                while (paragraphUids.contains(uid.toLower()));
                brickval->SetAttr(QStringLiteral("uid"), uid);
            }
            paragraphUids.insert(uid.toLower());
        }
    }
}

// Identity and relations

QString TQxTopic::GetType() const
{
    return FXMLData ? FXMLData->GetAttr(QStringLiteral("type")) : QString();
}

QString TQxTopic::GetTopicUID() const
{
    return FXMLData ? FXMLData->GetAttr(QStringLiteral("uid")) : QString();
}

bool TQxTopic::IsGroupArticle() const
{
    return GetType() == QLatin1String("group") && GetTopicGroupType() == QLatin1String("article");
}

TQxTopic *TQxTopic::GetParentTopic() const
{
    const QString uid = ParentTopicUID();
    if (uid.isEmpty() || !FParentSite || !FParentSite->FTopicList)
        return nullptr;
    for (TQxTopic *topic : FParentSite->FTopicList->Topics()) {
        if (topic->GetTopicUID() == uid)
            return topic;
    }
    return nullptr;
}

// Settings

int TQxTopic::TopicIndex() const
{
    return FXMLData->ReadInteger(QStringLiteral("general.index"), 0);
}

void TQxTopic::SetTopicIndex(int Value)
{
    FXMLData->WriteInteger(QStringLiteral("general.index"), Value);
}

QString TQxTopic::TopicName() const
{
    return FParentSite->ReadLocString(FXMLData->FindTag(QStringLiteral("general"), false),
                                      QStringLiteral("name"), QStringLiteral("topic"));
}

bool TQxTopic::UnderConstruction() const
{
    if (!FParentSite->FTopicList || FParentSite->FTopicList->Count() < 2)
        return false;
    if (FParentSite->SiteIntroPageUID() == GetTopicUID())
        return false;
    return FParentSite->ReadLocString(FXMLData->FindTag(QStringLiteral("general"), false),
                                      QStringLiteral("underconstruction"),
                                      QStringLiteral("0")) == QLatin1String("1");
}

void TQxTopic::SetUnderConstruction(bool Value)
{
    FParentSite->WriteLocString(FXMLData->FindTag(QStringLiteral("general"), true),
                                QStringLiteral("underconstruction"),
                                Value ? QStringLiteral("1") : QStringLiteral("0"));
    SetModified(true);
}

bool TQxTopic::NoMenuButton() const
{
    return !FXMLData->ReadBool(QStringLiteral("general.visible"), true);
}

bool TQxTopic::GetUsePrice() const
{
    return FXMLData && FXMLData->ReadBool(QStringLiteral("general.useprice"), false);
}

bool TQxTopic::UseCart() const
{
    return GetUsePrice() && FXMLData->ReadBool(QStringLiteral("general.usecart"), false);
}

void TQxTopic::SetUseCart(bool Value)
{
    FXMLData->WriteBool(QStringLiteral("general.usecart"), Value);
    SetModified(true);
}

QString TQxTopic::GetTopicGroupType() const
{
    // A group's type is its own; a member's is its group's. Parent links that loop give none.
    QSet<const TQxTopic *> visited;
    const TQxTopic *topic = this;
    while (topic && !visited.contains(topic)) {
        visited.insert(topic);
        if (topic->GetType() == QLatin1String("group"))
            return topic->FXMLData->FindTag(QStringLiteral("general"), true)
                ->ReadString(QStringLiteral("grouptype"), QStringLiteral("portal"));
        if (topic->ParentTopicUID().isEmpty())
            return QString();
        topic = topic->GetParentTopic();
    }
    return QString();
}

QString TQxTopic::ParentTopicUID() const
{
    return FXMLData->ReadString(QStringLiteral("general.parenttopicuid"));
}

void TQxTopic::SetParentTopicUID(const QString &Value)
{
    FXMLData->WriteString(QStringLiteral("general.parenttopicuid"), Value);
    SetModified(true);
}

void TQxTopic::SetModified(bool flag)
{
    if (!flag)
        return;
    // Each topic up the group chain is marked once, also where parent links form a loop.
    QSet<TQxTopic *> visited;
    for (TQxTopic *topic = this; topic && !visited.contains(topic);
         topic = topic->GetParentTopic()) {
        visited.insert(topic);
        topic->FParentSite->SetModified(true);
        topic->FXMLData->WriteInteger(QStringLiteral("general.modified_tag"), -1);
        if (topic->GetUsePrice())
            topic->FParentSite->CartFilesDirty();
    }
}

// Uids

QString TQxTopic::Item_GetUId(TXMLTag *AItem)
{
    if (!AItem)
        return QString();
    QString uid = AItem->GetAttr(QStringLiteral("uid"));
    if (uid.isEmpty()) {
        uid = NewUniqueID();
        AItem->SetAttr(QStringLiteral("uid"), uid);
    }
    return uid;
}

QString TQxTopic::BrickVal_GetUId(TXMLTag *ABrickVal)
{
    if (!ABrickVal)
        return QString();
    QString uid = ABrickVal->GetAttr(QStringLiteral("uid"));
    if (uid.isEmpty()) {
        uid = BrickVal_BuildUid();
        ABrickVal->SetAttr(QStringLiteral("uid"), uid);
    }
    return uid;
}

QString TQxTopic::BrickVal_BuildUid()
{
    return RandomString(8);
}

// Short descriptions

static bool IsCutChar(QChar c)
{
    return QStringView(u"\n\r !)*./:;?]_").contains(c);
}

static bool IsLineStartStopChar(QChar c)
{
    return QStringView(u"\n\r !)*+-./:;?]").contains(c);
}

// Shortens a cut length while it is above 10 and the text ends in a cut character there.
static int TrimCutLength(const QString &text, int length)
{
    while (length > 10 && length <= text.size() && IsCutChar(text.at(length - 1)))
        --length;
    return length;
}

QString TQxTopic::TruncateDescription(const QString &txt, bool bTruncSmall, bool bWikiLinks,
                                      bool bForSE2)
{
    const int limit = bTruncSmall ? 200 : 400;
    const auto convert = [bWikiLinks](const QString &text) {
        return bWikiLinks ? HTMLToText(text) : text;
    };
    if (txt.isEmpty())
        return QString();

    static const QString lineBreak = QStringLiteral("\r\n");
    qsizetype breakAt = txt.indexOf(lineBreak); // 0-based; -1 when none
    const int firstBreak = int(breakAt + 1);    // 1-based position
    if (firstBreak >= 11 && firstBreak <= limit) {
        // Lines that continue the first one join it while the limit allows.
        for (;;) {
            const qsizetype afterBreak = breakAt + 2;
            if (afterBreak >= txt.size() || IsLineStartStopChar(txt.at(afterBreak)))
                break;
            const qsizetype next = txt.indexOf(lineBreak, afterBreak);
            if (next < 0 || next + 1 > limit)
                break;
            breakAt = next;
        }
        const int length = TrimCutLength(txt, int(breakAt));
        return convert(txt.left(length) + (bForSE2 ? QString() : QStringLiteral("...")));
    }
    if (txt.size() <= limit)
        return convert(txt);

    const QString converted = convert(txt);
    // Markup that shrinks below the limit as plain text needs no cut.
    if (converted.size() < limit)
        return converted;
    int position = limit;
    while (position > limit - 100 && !IsCutChar(converted.at(position - 1)))
        --position;
    return converted.left(TrimCutLength(converted, position - 1)) + QStringLiteral("...");
}
