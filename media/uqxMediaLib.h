#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TQxSite;
class TXMLParser;

// The media catalogue of a site ("medialib.xml" of the site folder) over the media folder of
// its design output. Only the catalogue document and its modified state are here so far.
class TQxMediaLib
{
public:
    TQxMediaLib(const QString &mlFilename, const QString &mlDir, TQxSite *AParentSite);
    ~TQxMediaLib();
    TQxMediaLib(const TQxMediaLib &) = delete;
    TQxMediaLib &operator=(const TQxMediaLib &) = delete;

    // Writes the catalogue (UTF-8) and clears the modified flag; false, with the flag kept, when
    // the file could not be written.
    bool Save();
    // Removes the catalogue entries whose uid is not in the list, with their files, and the
    // files of the media folders that no entry names; then saves the catalogue. Nothing when the
    // catalogue has no media.
    bool GarbageCollect(const QStringList &slUsedMediaUids);

    // The catalogue changed since it was read or saved.
    bool FModified = false;
    QString FFilename;
    QString FDir;
    TQxSite *FParentSite = nullptr;
    std::unique_ptr<TXMLParser> FXMLData;
};
