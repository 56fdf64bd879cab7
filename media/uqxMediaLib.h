#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TXMLParser;
class TXMLTag;

// What a media library asks of the site that owns it; the site implements it. A library without
// a site (a catalogue read on its own) discards no file and keeps its texts in the main language.
class TQxMediaLibOwner
{
public:
    // Moves a file of the site folder into the site's trash folder; false for a file outside
    // the site folder or one that could not be moved.
    virtual bool GCDiscardFile(const QString &fileName) = 0;
    // Pictures get WebP twins.
    virtual bool SiteUseWebP() const = 0;
    // Pictures are served in WebP only, their originals dropped.
    virtual bool SiteFullWebP() const = 0;
    // The two-letter code of the site's main language.
    virtual QString SiteISO639Code() const = 0;
    // The suffix of the language being worked on: "-" + its code, empty for the main language.
    virtual QString LanguageSuffix() const = 0;

protected:
    ~TQxMediaLibOwner() = default;
};

// The media catalogue of a site ("medialib.xml" of the site folder) over the media folder of
// its design output. Files that are not pictures, and SVG pictures, lie whole in the media
// folder; other pictures lie as size variants under "img/", each variant folder holding the
// same file name, optionally with a WebP twin (same name, ".webp") beside it.
class TQxMediaLib
{
public:
    TQxMediaLib(const QString &mlFilename, const QString &mlDir, TQxMediaLibOwner *AParentSite);
    ~TQxMediaLib();
    TQxMediaLib(const TQxMediaLib &) = delete;
    TQxMediaLib &operator=(const TQxMediaLib &) = delete;

    // Writes the catalogue (UTF-8) and clears the modified flag; false, with the flag kept, when
    // the file could not be written.
    bool Save();
    // Removes the catalogue entries whose uid is not in the list, with their files, and the
    // files of the media folders that no entry names; then saves the catalogue. Nothing when the
    // catalogue has no media. Files go to the site's trash folder, so nothing is touched without
    // a parent site. False when nothing was collected or the catalogue could not be saved.
    bool GarbageCollect(const QStringList &slUsedMediaUids);
    // Removes the main-language "title" of every media entry (the per-language titles stay) and
    // marks the catalogue modified.
    void DeleteAllMediaTitles();

    // Copies a file into the library under the web-safe form of targetName (the file's own name
    // when empty) and records it with its texts; returns the new medium's uid, or the uid of the
    // entry already imported from the same source. JPEG, PNG and GIF pictures are stored as size
    // variants (shrunk first to fit maxExtent when it is above 0), other files whole. Empty when
    // the file cannot be read or stored.
    QString AddMedia(const QString &fileName, const QString &targetName, const QString &title,
                     const QString &description, const QString &alt, int maxExtent);
    // A "media" entry with exactly that uid exists.
    bool MediaExists(const QString &uid) const;
    // The alternative text of a medium in the language being edited or generated ("alt" + the
    // site's language suffix), the main language's when that language has none; empty for an
    // unknown uid.
    QString GetMediaAlt(const QString &mediaUID) const;
    // Writes the alternative text of the current language and marks the catalogue modified;
    // nothing for an unknown uid.
    void SetMediaAlt(const QString &mediaUID, const QString &alt);
    // The path the medium was imported from (lower case); empty for an unknown uid.
    QString GetMediaSrc(const QString &uid) const;
    // The full path of the stored file that suits a display size of szMin pixels: a file kept
    // whole whatever the size; else the smallest size variant that covers the size (the square
    // one first when bPreferSq); else, unless bStrictSize, the largest variant below the size.
    // Empty for an unknown uid or when nothing suits.
    QString GetMediaFullPath(const QString &mediaUID, int szMin, bool bPreferSq,
                             bool bStrictSize) const;
    // The same file (never strict) as an address relative to the site's root:
    // "_media/img/small/photo.jpg".
    QString GetMediaRelPath(const QString &mediaUID, int szMin, bool bPreferSq) const;
    // The largest size variant that holds the medium's stored file, from "xlarge" down to
    // "sq_icon": its folder name, and the pixel width its header gives (-1 when unreadable).
    // Empty and 0 when no variant holds it.
    QString GetMediaImgMaxDir(const QString &mediaUID) const;
    int GetMediaImgMaxWidth(const QString &mediaUID) const;
    // The name the medium is stored under ("photo.jpg-2" may be stored as "photo-2.jpg"); empty
    // for an unknown uid or a name that would leave the media folders.
    QString GetMediaFileName(const QString &mediaUID) const;
    // The pictures that get WebP twins: every JPEG, PNG and GIF file of the media folder and of
    // the size-variant folders, as full paths, folder by folder.
    QStringList WebPConversionFiles() const;

    // The catalogue changed since it was read or saved.
    bool FModified = false;
    QString FFilename;
    QString FDir;
    TQxMediaLibOwner *FParentSite = nullptr;
    std::unique_ptr<TXMLParser> FXMLData;

private:
    // The "medialib" root element; null when the document has none.
    TXMLTag *MediaRoot() const;
    // The media folder, then the size-variant folders from the smallest to the largest.
    QStringList MediaFolders() const;
    // Hands every file of that name in the media folder and the variant folders to the site's
    // trash folder.
    void DeleteMediaFiles(const QString &fileName);
    // Full-WebP mode: points every picture entry whose variants all have their WebP twins at
    // the twin's name, so that the sweep removes the originals.
    void RepointToWebP(const TXMLTag *root);
    // The entry with exactly that uid; null when none.
    TXMLTag *FindMedia(const QString &uid) const;
    // GetMediaFullPath of an entry; empty without one.
    QString GetTagVariantPath(const TXMLTag *media, int szMin, bool bPreferSq,
                              bool bStrictSize) const;
    // The largest variant folder (full path) holding the entry's stored file; empty when none.
    QString MaxVariantFolder(const QString &mediaUID) const;
    // Writes the size variants of a picture under dstfn; false when one could not be written.
    bool StorePictureVariants(const QString &fileName, const QString &dstfn, int maxExtent,
                              bool &animated);

    QString FImgDir;
    QString FImgDirSQI;
    QString FImgDirSQT;
    QString FImgDirT;
    QString FImgDirS;
    QString FImgDirM;
    QString FImgDirL;
    QString FImgDirXL;
};
