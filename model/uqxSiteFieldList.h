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

    // The list as one comma text: entries joined by ",", an entry holding a blank, a control
    // character, a comma or a double quote enclosed in double quotes with inner ones doubled.
    QString CommaText() const;
    // The list made from one: split at commas, blanks and line breaks outside double quotes
    // (empty: no entries).
    void SetCommaText(const QString &AText);
    void Reset(const QString &AComaValues);

    int Count() const { return int(FEntries.size()); }
    // The part of an entry before its first "="; empty when it has none.
    QString Name(int Index) const;
    // The stored (escaped) value of an entry: the part after its first "=".
    QString ValueFromIndex(int Index) const;
    // The first entry whose name matches in any letter case; -1 when none.
    int IndexOfName(const QString &AName) const;

    // Appends an entry; the value is escaped, a tab included.
    void AddSiteFieldValue(const QString &AFieldName, const QString &AFieldValue);
    // Sets the value of a name (found in any letter case); an empty value removes the entry.
    void SetSiteFieldValue(const QString &AFieldName, const QString &AFieldValue);
    // The unescaped value of a name; empty when absent.
    QString GetSiteFieldValue(const QString &AFieldName) const;
    // An entry of that name (with its case) is in the list.
    bool IsField(const QString &AFieldName) const;
    // Hands the field files of the site that no defined field uses to the site's trash.
    void GarbageCollect();

    static QString EscapeValue(const QString &AValue, bool bEscapeTab);
    static QString UnescapeValue(const QString &AValue);
};
