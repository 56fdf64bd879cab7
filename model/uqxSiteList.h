#pragma once

#include <QList>
#include <QString>

// Lists of sites shown without opening them: each entry is read from a site document by a quick
// text scan.

// One listed site. Values other than the title are taken as the document text holds them.
struct TQxSiteMeta
{
    QString title;           // the site title, entities decoded
    QString sitefile;        // the document that was read
    QString siteUrl;         // the public address ("remote_site")
    QString qxversion;       // the program version that last wrote the site
    QString modifiedDate;    // last modification, as display text
    QString pubDate;         // last publication, as display text
    QString previewFilename; // the site's preview picture, or empty
    QString backup_name;     // the last backup archive ("lastarchivename")
    QString backup_password; // the backup password, still protected
    QString backup_comment;  // the backup comment
};

// Reads one entry from the text of a site document.
TQxSiteMeta ReadSiteMeta(const QString &sitefile);

// The entries of a site list: the site's title with the record read for it.
class TQxSiteMetaList
{
public:
    virtual ~TQxSiteMetaList() = default;
    int Count() const { return int(FItems.size()); }
    // The title of entry i, and its record.
    QString Strings(int i) const { return FItems.at(i).title; }
    const TQxSiteMeta &Objects(int i) const { return FItems.at(i); }
    // Removes every entry.
    virtual void Clear();

protected:
    void Add(const TQxSiteMeta &meta) { FItems.append(meta); }

private:
    QList<TQxSiteMeta> FItems;
};

// The sites found in search folders: those of the current major version, or those of older
// versions not taken over yet.
class TQxSiteList : public TQxSiteMetaList
{
public:
    // SearchPaths: one folder per line; empty takes [Sites Manager] "SearchPaths" of the program
    // settings (default the sites folder).
    TQxSiteList(const QString &SearchPaths, bool ThisVersionSitesOnly);
    void Refresh();

    bool FThisVersionSitesOnly = true;
    QString FSearchPaths;
};

// The recently used sites of the main window, or the user's site templates.
class TQxSiteMRU : public TQxSiteMetaList
{
public:
    TQxSiteMRU();
    void Refresh();

    bool FTemplatesOnly = false;
};
