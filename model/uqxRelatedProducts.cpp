/*
 * Keeps the relations between products as text lines of the form "uid=/uid/uid/", and lists the
 * products of the cart catalogues as sorted "title=uid" entries. FromSite parses the site setting
 * into lines, the other methods look up and rewrite those lines, and the site sees a change only
 * once Store is called. Lines without "=" match no lookup but survive from Parse to Text.
 */
#include "model/uqxRelatedProducts.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString NameOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

// B and C give "/B/C/". An empty list gives an empty text rather than "//", which makes SetValue
// drop the line.
QString JoinRelated(const QStringList &uids)
{
    return uids.isEmpty() ? QString() : u'/' + uids.join(u'/') + u'/';
}

} // namespace

TQxProductRelations TQxProductRelations::Parse(const QString &text)
{
    static const QRegularExpression breaks(u"\r\n|\n|\r"_s);
    TQxProductRelations relations;
    for (const QString &line : text.split(breaks, Qt::SkipEmptyParts))
        relations.FLines.append(line);
    return relations;
}

TQxProductRelations TQxProductRelations::FromSite(const TQxSite &site)
{
    return Parse(QxSettings::Get(site, TQxSite::kRowRelatedProductsRelations));
}

QString TQxProductRelations::Text() const
{
    QString text;
    for (const QString &line : FLines)
        text += line + u"\r\n"_s;
    return text;
}

void TQxProductRelations::Store(TQxSite &site) const
{
    QxSettings::Set(site, TQxSite::kRowRelatedProductsRelations, Text());
}

// The first matching line wins, compared with case. A line without "=" is passed over even when
// its text equals puid, since Value cuts off the name and one more character.
qsizetype TQxProductRelations::IndexOf(const QString &puid) const
{
    for (qsizetype i = 0; i < FLines.size(); ++i)
        if (FLines.at(i).indexOf(u'=') >= 0 && NameOf(FLines.at(i)) == puid)
            return i;
    return -1;
}

QString TQxProductRelations::Value(const QString &puid) const
{
    const qsizetype at = IndexOf(puid);
    return at < 0 ? QString() : FLines.at(at).mid(puid.size() + 1);
}

void TQxProductRelations::SetValue(const QString &puid, const QString &value)
{
    const qsizetype at = IndexOf(puid);
    if (value.isEmpty()) {
        if (at >= 0)
            FLines.removeAt(at);
        return;
    }
    const QString line = puid + u'=' + value;
    if (at >= 0)
        FLines[at] = line;
    else
        FLines.append(line);
}

// Skipping empty parts makes "/B/C/" and "B/C" read the same.
QStringList TQxProductRelations::Related(const QString &puid) const
{
    return Value(puid).split(u'/', Qt::SkipEmptyParts);
}

// The result tells whether the line of a changed. When it did not, the function returns before the
// mirror step and the line of b is left as it is.
bool TQxProductRelations::SetRelation(const QString &a, const QString &b, bool add, bool mirror)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    QStringList uids = Related(a);
    if (add) {
        if (a == b || uids.contains(b))
            return false;
        uids.append(b);
    } else if (uids.removeAll(b) == 0) {
        return false;
    }
    // Written again from its pieces: a stored value without its slashes ("A=B") would otherwise
    // glue the new uid to the last one.
    SetValue(a, JoinRelated(uids));
    // Passing false for mirror ends the recursion after this one step back.
    if (mirror)
        SetRelation(b, a, add, false);
    return true;
}

// Drops the line of puid when none of its related uids is listed, an empty relation included. One
// listed uid keeps the whole line: "A=/B/C/" with only C listed still names B afterwards.
bool TQxProductRelations::ForgetVanished(const QString &puid, const QSet<QString> &listed)
{
    if (IndexOf(puid) < 0)
        return false;
    const QStringList uids = Related(puid);
    if (std::any_of(uids.cbegin(), uids.cend(),
                    [&listed](const QString &uid) { return listed.contains(uid); }))
        return false;
    FLines.removeAt(IndexOf(puid));
    return true;
}

QStringList RelatedProductEntries(TQxSite &site)
{
    QStringList entries;
    const TQxTopicList *list = site.FTopicList.get();
    if (!list)
        return entries;
    for (TQxTopic *topic : list->Topics()) {
        if (!topic || topic->GetType() != u"catalogue"_s || !topic->UseCart())
            continue;
        for (TXMLTag *item : topic->Item_GetEnabledItems()) {
            // An item without paragraphs yields null here and gets the title "item" below.
            const TXMLTag *paragraph = TQxTopic::Item_ReadBrickVals(item).value(0);
            QString title = paragraph
                                ? QxSettings::Get(*topic, paragraph, QxElementRows::kRowPara_Title)
                                : QString();
            if (title.isEmpty())
                title = u"item"_s;
            // The first "=" of an entry must be the separator, so those in the title become "~".
            // This comes after HTMLToText because the conversion can itself produce a "=" from an
            // entity.
            title = HTMLToText(title).replace(u'=', u'~');
            entries.append(title + u'=' + topic->ShopItem_GetPUID(item));
        }
    }
    std::sort(entries.begin(), entries.end(), CompareProductEntries);
    return entries;
}

// The whole entry is compared, so equal titles are ordered by uid. The "=" takes part too: "Mug
// 2=x" comes before "Mug=y", as a blank is less than "=".
bool CompareProductEntries(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QString ProductEntryTitle(const QString &entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? entry : entry.left(eq);
}

// Without a "=" the index is -1, so the whole entry is returned.
QString ProductEntryUid(const QString &entry)
{
    return entry.mid(entry.lastIndexOf(u'=') + 1);
}
