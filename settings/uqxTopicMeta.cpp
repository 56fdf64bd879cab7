// The meta data of a topic's pages and of its item pages: what they put into their head (title,
// description, robots, keywords, custom HTML, Open Graph) and into the site's own search.
#include "model/uqxTopic.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include <QFileInfo>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxTopicMeta.def"
#include "model/rows/uqxItemMeta.def"
#include "model/uqxRowsEnd.h"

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

QString TQxTopic::Item_GetCustomHEAD(const TXMLTag *AItem) const
{
    QString head = QxSettings::Get(*this, AItem, kRowItem_GetCustomHEAD);
    // The marker tells the page generator to leave out the site's custom head; the design
    // preview always shows it.
    static const QString marker = QStringLiteral("<noparentcustomhead>");
    if (!UseParentCustomHead() && FParentSite->FGP_mode != QLatin1String("design") &&
        !head.contains(marker))
        head += marker;
    return head;
}

bool TQxTopic::Item_GetUseOGMeta(const TXMLTag *AItem) const
{
    return QxSettings::GetOr(*this, AItem, kRowItem_GetUseOGMeta, UseOGMeta());
}

bool TQxTopic::Item_GetUseKeywords(const TXMLTag *AItem) const
{
    return QxSettings::GetOr(*this, AItem, kRowItem_GetUseKeywords, UseKeywords());
}

QString TQxTopic::Item_GetKeywords(const TXMLTag *AItem) const
{
    return QxSettings::GetOr(*this, AItem, kRowItem_GetKeywords, Keywords());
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
            return HTMLToText(QxSettings::Get(*this, brickval, QxElementRows::kRowPara_MainTitle));
    }
    return QString();
}

QString TQxTopic::Item_GetDefaultDesc(TXMLTag *AItem) const
{
    QString summary;
    if (GetType() == QLatin1String("catalogue"))
        summary =
            QxSettings::GetOr(*this, AItem, QxElementRows::kRowItem_Summary,
                              QxSettings::Get(*this, AItem, QxElementRows::kRowItem_MainSummary));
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

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kTopicMetaRows[] = {
#include "model/rows/uqxTopicMeta.def"
};
static const QxSettings::TRowInfo kItemMetaRows[] = {
#include "model/rows/uqxItemMeta.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::TopicMeta{u"TopicMeta", QxSettings::TBase::Topic,
                                               kTopicMetaRows};
const QxSettings::TTable QxSettings::ItemMeta{u"ItemMeta", QxSettings::TBase::Element,
                                              kItemMetaRows};
