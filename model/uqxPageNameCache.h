#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The published page names given during one generation: each page keeps the name it got first,
// and no name is given twice. Names are never taken back before the cache is emptied, so the
// search for a free name of a base name goes on from where the last one for it stopped: a site of
// thousands of pages of one title is named in linear time.
class TQxPageNameCache
{
public:
    using const_iterator = QHash<QString, QString>::const_iterator;

    const_iterator constFind(const QString &key) const { return FNames.constFind(key); }
    const_iterator cend() const { return FNames.cend(); }

    // Gives the page of that key its name, which counts as taken from now on.
    void insert(const QString &key, const QString &name)
    {
        FNames.insert(key, name);
        FTaken.insert(name);
    }
    // The name has been given to some page.
    bool IsTaken(const QString &name) const { return FTaken.contains(name); }

    // The attempt at which the search for a name of that base stopped last; 0 before the first.
    int LastAttempt(const QString &base) const { return FLastAttempt.value(base); }
    void SetLastAttempt(const QString &base, int attempt) { FLastAttempt.insert(base, attempt); }
    // The attempts made since the cache was emptied (each builds and tests one name).
    qint64 Attempts() const { return FAttempts; }
    void CountAttempt() { ++FAttempts; }

    void clear()
    {
        FNames.clear();
        FTaken.clear();
        FLastAttempt.clear();
        FAttempts = 0;
    }

private:
    QHash<QString, QString> FNames;
    QSet<QString> FTaken;
    QHash<QString, int> FLastAttempt;
    qint64 FAttempts = 0;
};
