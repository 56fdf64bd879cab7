// The meta data of a topic's pages and of its item pages: what they put into their head (title,
// description, robots, keywords, custom HTML, Open Graph) and into the site's own search.
#include "model/uqxTopic.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include <QFileInfo>

// clang-format off
//               Property               Kind       Element and key                          Default           Notes
QX_TOPIC_SETTER (METATitle,             LocString, u"general.meta / title",                 {},               None)
QX_TOPIC_SETTING(METADescription,       LocString, u"general.meta / description",           {},               None)
QX_TOPIC_SETTER (METADisableRobots,     Bool,      u"general.meta.disablerobots",           {},               None)
QX_TOPIC_SETTING(UseKeywords,           Flag,      u"general.meta.tags [used]",             {},               ComparesFirst)
QX_TOPIC_SETTING(UseKeywordFilter,      Bool,      u"general.meta.tags / filter",           {},               ComparesFirst)
QX_TOPIC_SETTING(Keywords,              LocString, u"general.meta / tags.keywords",         {},               ComparesFirst)
QX_TOPIC_SETTING(KeywordColor,          String,    u"general.keyword.style",                u"label-default", ComparesFirst)
QX_TOPIC_SETTING(CustomHEAD,            LocString, u"general.meta / custom",                {},               None)
QX_TOPIC_SETTING(UseParentCustomHead,   Bool,      u"general.meta.use_parent_custom_head",  true,             ComparesFirst)
QX_TOPIC_SETTING(UseOGMeta,             Bool,      u"general.meta.og.used",                 true,             None)
QX_TOPIC_SETTER (OGTitle,               LocString, u"general.meta.og / title",              {},               None)
QX_TOPIC_SETTER (OGDesc,                LocString, u"general.meta.og / desc",               {},               None)
QX_TOPIC_GETTER (OGImg,                 LocString, u"general.meta.og / img",                u"favicon",       None)
QX_TOPIC_SETTING(DisableLocalSearchEng, Bool,      u"general.searcheng.disabled",           {},               None)

//   Getter                 Kind       Element and key              Default        Notes
QX_ROW(Item_GetCustomHEAD,  LocString, u"itemmeta / custom",        {},            None)
QX_ROW(Item_GetUseOGMeta,   Bool,      u"itemmeta.og.used",         {},            None)
QX_ROW(Item_GetUseKeywords, Bool,      u"itemmeta.keywords.used",   {},            None)
QX_ROW(Item_GetKeywords,    LocString, u"itemmeta.keywords.list",   {},            None)
QX_ROW(Item_GetOGImg,       LocString, u"itemmeta.og / img",        u"firstimg",   None)
// clang-format on

// A per-language value of an element-then-key row read without adding the element: the empty
// text or the default when the item lacks it.
static QString ReadExisting(const TQxSite &site, const TXMLTag *item,
                            const QxSettings::TRow<QxSettings::TKind::LocString> &row)
{
    const TXMLTag *element = item ? item->FindTag(row.Element) : nullptr;
    return site.ReadLocString(element, row.Key, row.Default);
}

// Topic values

QString TQxTopic::METATitle() const
{
    const QString title = QxSettings::Get(*this, kRowMETATitle);
    return title.isEmpty() ? TopicTextTitle() : title;
}

bool TQxTopic::METADisableRobots() const
{
    // The privacy page that the cookie consent links to must stay reachable by search engines.
    const TQxTopic *more = FParentSite->CookieConsentMoreTopic();
    if (more && more->FXMLData == FXMLData)
        return false;
    if (FParentSite->DisableRobots())
        return true;
    return QxSettings::Get(*this, kRowMETADisableRobots);
}

QString TQxTopic::OGTitle() const
{
    QString fallback = METATitle();
    if (fallback.isEmpty())
        fallback = TopicTitle();
    if (fallback.isEmpty())
        fallback = FParentSite->Name();
    return QxSettings::GetOr(*this, kRowOGTitle, fallback);
}

QString TQxTopic::OGDesc() const
{
    return QxSettings::GetOr(*this, kRowOGDesc, METADescription());
}

// The value an Open Graph picture setter stores for what the meta-data dialog gives: a picture
// file becomes a media of the library; false when the file could not be imported, so that the
// previous choice stays.
static bool OGImgValue(const TQxSite &site, const QString &given, QString &value)
{
    value = given;
    // Only a full path names a file: a media uid is a bare file name, which must not be taken
    // for a file of whatever folder the program runs in.
    const QFileInfo file(given);
    if (given.isEmpty() || !file.isAbsolute() || !file.isFile())
        return true;
    value = site.FMediaLib
                ? site.FMediaLib->AddMedia(given, QString(), QString(), QString(), QString(), 0)
                : QString();
    return !value.isEmpty();
}

void TQxTopic::SetOGImg(const QString &Value)
{
    if (OGImg() == Value)
        return;
    QString value;
    if (!OGImgValue(*FParentSite, Value, value))
        return;
    QxSettings::Set(*this, kRowOGImg, value);
}

// The picture file of an Open Graph choice; the site's favicon and the page's first picture are
// found by the page generator.
static QString OGImgPathOf(const TQxSite &site, const QString &img)
{
    if (img.isEmpty() || img == QLatin1String("favicon") || img == QLatin1String("firstimg") ||
        !site.FMediaLib)
        return QString();
    return site.FMediaLib->GetMediaFullPath(img, 1600, false, false);
}

QString TQxTopic::OGImgPath() const
{
    return OGImgPathOf(*FParentSite, OGImg());
}

// Item values

QString TQxTopic::Item_GetCustomHEAD(TXMLTag *AItem) const
{
    QString head = ReadExisting(*FParentSite, AItem, kRowItem_GetCustomHEAD);
    // The marker tells the page generator to leave out the site's custom head; the design
    // preview always shows it.
    static const QString marker = QStringLiteral("<noparentcustomhead>");
    if (!UseParentCustomHead() && FParentSite->FGP_mode != QLatin1String("design") &&
        !head.contains(marker))
        head += marker;
    return head;
}

void TQxTopic::Item_SetCustomHEAD(TXMLTag *AItem, const QString &Value)
{
    QxSettings::Set(*this, AItem, kRowItem_GetCustomHEAD, Value);
}

bool TQxTopic::Item_GetUseOGMeta(TXMLTag *AItem) const
{
    return QxSettings::Read(*FParentSite, AItem, kRowItem_GetUseOGMeta, UseOGMeta());
}

void TQxTopic::Item_SetUseOGMeta(TXMLTag *AItem, bool Value)
{
    QxSettings::Set(*this, AItem, kRowItem_GetUseOGMeta, Value);
}

bool TQxTopic::Item_GetUseKeywords(TXMLTag *AItem) const
{
    return QxSettings::Read(*FParentSite, AItem, kRowItem_GetUseKeywords, UseKeywords());
}

void TQxTopic::Item_SetUseKeywords(TXMLTag *AItem, bool Value)
{
    QxSettings::Set(*this, AItem, kRowItem_GetUseKeywords, Value);
}

QString TQxTopic::Item_GetKeywords(TXMLTag *AItem) const
{
    return QxSettings::Read(*FParentSite, AItem, kRowItem_GetKeywords, Keywords());
}

void TQxTopic::Item_SetKeywords(TXMLTag *AItem, const QString &Value)
{
    QxSettings::Set(*this, AItem, kRowItem_GetKeywords, Value);
}

QString TQxTopic::Item_GetOGImg(TXMLTag *AItem) const
{
    return ReadExisting(*FParentSite, AItem, kRowItem_GetOGImg);
}

void TQxTopic::Item_SetOGImg(TXMLTag *AItem, const QString &Value)
{
    // A media uid is kept as it is, as the topic's setter does.
    if (!AItem || Item_GetOGImg(AItem) == Value)
        return;
    QString value;
    if (!OGImgValue(*FParentSite, Value, value))
        return;
    QxSettings::Set(*this, AItem, kRowItem_GetOGImg, value);
}

QString TQxTopic::Item_GetOGImgPath(TXMLTag *AItem) const
{
    return OGImgPathOf(*FParentSite, Item_GetOGImg(AItem));
}

QString TQxTopic::Item_GetDefaultTitle(TXMLTag *AItem) const
{
    if (!AItem) {
        const QString title = TopicTitle();
        if (!title.isEmpty())
            return title;
    }
    const TXMLTags items = Item_GetEnabledItems();
    if (items.isEmpty())
        return QString();
    // The title of the first paragraph with a picture: the one a shared page shows.
    for (const TXMLTag *brickval : Item_ReadBrickVals(AItem ? AItem : items.first())) {
        if (BrickVal_HasPic(brickval))
            return HTMLToText(brickval->ReadString(QStringLiteral("title")));
    }
    return QString();
}

QString TQxTopic::Item_GetDefaultDesc(TXMLTag *AItem) const
{
    QString summary;
    const TXMLTag *shopinfo = AItem ? AItem->FindTag(QStringLiteral("shopinfo")) : nullptr;
    if (shopinfo && GetType() == QLatin1String("catalogue"))
        summary = FParentSite->ReadLocString(shopinfo, QStringLiteral("summary"),
                                             shopinfo->ReadString(QStringLiteral("summary")));
    const QString desc = Item_GetMeta(AItem, QStringLiteral("description"), HTMLToText(summary));
    // The sample text of a new product says nothing about it.
    return IsPlaceholderText(desc) ? QString() : desc;
}

QString TQxTopic::GetKeywordList(TXMLTag *AItem) const
{
    if (!(AItem ? Item_GetUseKeywords(AItem) : UseKeywords()))
        return QString();
    QString text = AItem ? Item_GetKeywords(AItem) : Keywords();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    text = text.trimmed();
    // Characters that would break the attribute or script the list is written into.
    text.removeIf(
        [](QChar c) { return c == u'\'' || c == u'"' || c == u'>' || c == u'<' || c == u'\t'; });
    // Blank lines name no keyword.
    QStringList keywords = text.split(u',');
    keywords.removeIf([](const QString &keyword) { return keyword.trimmed().isEmpty(); });
    return keywords.join(u',');
}
