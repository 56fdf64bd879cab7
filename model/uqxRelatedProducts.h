#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class TQxSite;

// The related products of the shop: for each product uid, the uids of the products suggested at
// the end of its page, stored as lines "puid=/uid/uid/" (a product without suggestions has no
// line). The list keeps the stored order of its lines, so a save that changed nothing writes the
// same text back.
class TQxProductRelations
{
public:
    TQxProductRelations() = default;
    // Lines ended by CR LF, a lone LF or a lone CR; empty lines are dropped.
    static TQxProductRelations Parse(const QString &text);
    static TQxProductRelations FromSite(const TQxSite &site);
    // Every line ended by CR LF.
    QString Text() const;
    void Store(TQxSite &site) const;

    const QStringList &Lines() const { return FLines; }
    // The stored text after "puid=" of the first line of that product; empty when it has none.
    QString Value(const QString &puid) const;
    // An empty value removes the product's line; a product without a line gets one at the end.
    void SetValue(const QString &puid, const QString &value);
    // The related uids, in stored order, empty pieces left out.
    QStringList Related(const QString &puid) const;
    bool HasRelated(const QString &puid) const { return !Related(puid).isEmpty(); }

    // Adds or removes b among a's related products; with mirror, a changed link is made or
    // undone the other way too. A product is never related to itself, and a link already as
    // asked changes nothing, the reverse link included. True when a's line changed.
    bool SetRelation(const QString &a, const QString &b, bool add, bool mirror);

    // When none of the product's related uids is among the listed products (they were all
    // deleted), its line goes: the next store writes it out. True when it went.
    bool ForgetVanished(const QString &puid, const QSet<QString> &listed);

private:
    qsizetype IndexOf(const QString &puid) const;
    QStringList FLines;
};

// The products that can be suggested: one "title=puid" entry per enabled item of every catalogue
// that sells through the cart, the title being the text of the item's first paragraph title in
// the language being edited ("item" when it has none) with every "=" shown as "~". Sorted by
// CompareProductEntries.
QStringList RelatedProductEntries(TQxSite &site);
// Ordinal, case-sensitive order of the whole entry texts.
bool CompareProductEntries(const QString &a, const QString &b);
// What an entry shows: the text before its first "=".
QString ProductEntryTitle(const QString &entry);
// The entry's product uid: the text after its last "=".
QString ProductEntryUid(const QString &entry);
