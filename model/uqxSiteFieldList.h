#pragma once

#include <QString>
#include <QStringList>

class TQxSite;

// A name=value list whose values are stored escaped, so that a value never splits an entry and
// the whole list can travel as one comma text: the site's text fields, script fields and user
// accounts.
class TQxSiteFieldList
{
public:
    explicit TQxSiteFieldList(TQxSite *ASite);

    // The entries as "name=escaped value", in order.
    QStringList FEntries;
    TQxSite *FCurrentSite = nullptr;

    // The list as one comma text, and the list made from one (empty: no entries).
    QString CommaText() const;
    void SetCommaText(const QString &AText);
    void Reset(const QString &AComaValues);

    int Count() const { return int(FEntries.size()); }
    QString Name(int Index) const;
    // The stored (escaped) value of an entry.
    QString ValueFromIndex(int Index) const;

    // Appends an entry; the value is escaped, a tab included.
    void AddSiteFieldValue(const QString &AFieldName, const QString &AFieldValue);
    // Sets the value of a name (found in any letter case); an empty value removes the entry.
    void SetSiteFieldValue(const QString &AFieldName, const QString &AFieldValue);
    // The unescaped value of a name; empty when absent.
    QString GetSiteFieldValue(const QString &AFieldName) const;
    bool IsField(const QString &AFieldName) const;
    // Removes the field files of the site that no defined field uses.
    void GarbageCollect();

    static QString EscapeValue(const QString &AValue, bool bEscapeTab);
    static QString UnescapeValue(const QString &AValue);
};
