#pragma once

#include "SharedUni/sNKDateTime.h"
#include "media/uqxMediaLibOwner.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileInfo;
class TBitmap32;
class TXMLParser;
class TXMLTag;

// Opens the image editor on a picture: source is the file to edit, restoreFrom the picture the
// user first imported, target the file the edited picture is saved to. True when the user saved.
using TQxImageEditorHook =
    std::function<bool(const QString &source, const QString &restoreFrom, const QString &target)>;
// The image editor installs itself here; without one, editing a picture answers nothing.
void SetImageEditorHook(TQxImageEditorHook hook);

// The media catalogue of a site ("medialib.xml" of the site folder) over the media folder of
// its design output. Files that are not pictures, and SVG pictures, lie whole in the media
// folder; other pictures lie as size variants under "img/", each variant folder holding the
// same file name, optionally with a WebP twin (same name, ".webp") beside it.
class TQxMediaLib
{
public:
    // Creates the media folder, its variant folders and the data folder's "_temp/" when missing,
    // then reads the catalogue (empty when the file does not exist).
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
    // Before the catalogue leaves the site: every "srcfn" keeps only its file name (a random one
    // when it has none) and the "srcpath" of every entry goes.
    void ClearSrcBeforeExport();

    // Imports a file and returns its uid: a picture as size variants (shrunk first to fit
    // maxExtent when it is above 0) with their WebP twins when the site uses WebP, other files
    // and SVG pictures whole. A file imported before from the same path with the same size and
    // date gives that entry's uid (its variants rewritten clean when it was watermarked). Empty
    // when the file cannot be read or its picture cannot be decoded (the user told which and
    // why); throws std::runtime_error when a variant cannot be written, after taking the new
    // entry and its files away.
    QString AddMedia(const QString &fileName, const QString &targetName, const QString &title,
                     const QString &description, const QString &alt, int maxExtent);
    // Imports several files, each as AddMedia would without texts, for a user who picked a
    // folder of photos. The pictures are decoded and stored on a worker thread behind a progress
    // window with Cancel, in a staging folder; the catalogue and the media folders are touched
    // only here, on the calling (UI) thread, once the work is done. Returns one uid per file, in
    // order, empty for a file that was not imported; the pictures refused are named in one
    // message. After Cancel the library is as it was and the list is empty. Throws
    // std::runtime_error when the staging folder cannot be made.
    QStringList AddMediaFiles(const QStringList &fileNames, int maxExtent);
    // The entry and its stored files (to the site's trash); false for an unknown uid.
    bool DelMedia(const QString &mediaUID);
    // A "media" entry with exactly that uid exists.
    bool MediaExists(const QString &uid) const;
    // The medium was imported from a picture file.
    bool MediaIsPic(const QString &mediaUID) const;
    // The alternative text of a medium in the current language, the main language's when that
    // language has none; empty for an unknown uid.
    QString GetMediaAlt(const QString &mediaUID) const;
    // Writes the alternative text of the current language and marks the catalogue modified;
    // nothing for an unknown uid.
    void SetMediaAlt(const QString &mediaUID, const QString &alt);
    // The same for the title.
    QString GetMediaTitle(const QString &mediaUID) const;
    void SetMediaTitle(const QString &mediaUID, const QString &alt);
    // The path the medium was imported from (lower case); empty for an unknown uid.
    QString GetMediaSrc(const QString &uid) const;
    // The path the medium was imported from as it was given (file names on Linux have case),
    // else the lower-case one; empty for an unknown uid.
    QString GetMediaSrcPath(const QString &uid) const;
    // By the extension of the imported file: "image/jpeg", "image/png" ...; empty otherwise.
    QString GetMediaMimeType(const QString &mediaUID) const;
    // The uids of every entry storing exactly that file name, joined by blanks.
    QString GetMediaUID(const QString &filename) const;
    // The full path of the stored file that suits a display size of szMin pixels: a file kept
    // whole whatever the size; else the smallest size variant that covers the size (the square
    // one first when bPreferSq); else, unless bStrictSize, the largest variant below the size.
    // Empty for an unknown uid or when nothing suits.
    QString GetMediaFullPath(const QString &mediaUID, int szMin, bool bPreferSq,
                             bool bStrictSize) const;
    // The same file (never strict) as an address relative to the site's root:
    // "_media/img/small/photo.jpg".
    QString GetMediaRelPath(const QString &mediaUID, int szMin, bool bPreferSq) const;
    // A full path inside a media folder as an address relative to the site's root; empty for a
    // path outside every media folder.
    QString GetMediaRelPathFromFP(const QString &fullPath) const;
    // The largest variant folder holding the picture ("xlarge" ... "sq_icon"); empty for none.
    QString GetMediaImgMaxDir(const QString &mediaUID) const;
    // The pixel width of that variant; 0 without one, -1 when its header cannot be read.
    int GetMediaImgMaxWidth(const QString &mediaUID) const;
    // The name the medium is stored under ("photo.jpg-2" may be stored as "photo-2.jpg"); empty
    // for an unknown uid or a name that would leave the media folders.
    QString GetMediaFileName(const QString &mediaUID) const;
    // The largest variant is at least twice as wide as the display width.
    bool IsMediaImgRetina(const QString &mediaUID, int width) const;
    // The uids of the pictures the watermark tool may still mark at that size.
    void EnumUnWatermarkedMedia(QStringList &res, int szMin) const;
    // Marked, or unable to carry a watermark at that size; false for an unknown uid.
    bool IsMediaWatermarked(const QString &mediaUID, int szMin) const;
    void MarkMediaAsWM(const QString &mediaUID);
    // The picture markup of a medium for a display size (0 or less: no limit); with
    // bZoomOnClick a link to the large picture whose lightbox statement is added to jsScript.
    // Empty for an unknown uid or when no stored file suits.
    QString GetMediaImgHtml(const QString &mediaUID, QString &jsScript, int width, int height,
                            bool bZoomOnClick, bool bPreferSq, bool bZoomOnHover) const;
    // Opens the image editor on the picture and imports the edited copy; its uid, or empty when
    // the picture cannot be edited, the user cancelled or no editor is installed.
    QString EditImage(const QString &mediaUID);

    // The WebP twin of a picture file when the site uses WebP (its name), else picFN.
    QString Convert2WebP(const QString &picFN) const;
    // The pictures that get WebP twins: every JPEG, PNG and GIF file of the media folder and of
    // the size-variant folders, as full paths, folder by folder.
    QStringList WebPConversionFiles() const;
    // Runs the JPEG and PNG optimisers over the pictures of one folder, their output into slLog.
    // False when an optimiser could not run or failed.
    bool OptimizeFolder(const QString &folder, QStringList &slLog) const;
    // Optimises the media folder and the variant folders and adds the summary line to slLog.
    bool OptimizeImgSize(QStringList *slLog) const;
    // Counts the pictures to convert, asks the user and writes the marker file on consent; true
    // without a question when there is nothing to convert. slideCount: the theme's slides.
    bool ConfirmConvertAllMedia2WebP(int slideCount = 0);
    // Counts the pictures full-WebP mode drops, asks the user; true when there are none.
    bool ConfirmConvertToFullWebP() const;
    // Minutes left of a pending conversion by the marker file; -1 without one.
    int GetWebPDurationInMinutes() const;
    // The clock of the conversion estimates; tests set their own.
    std::function<TDateTime()> FNow;
    // Called on the thread that stores the files of a batch import, once per file just before
    // it is stored; tests see with it where the work is done. It runs beside the calling
    // thread, so it touches only what it alone owns.
    std::function<void(const QString &file)> FOnStoreFile;
    // The count of the last confirmation: the total of the conversion's progress.
    int FWebPTotal = 0;

    static bool IsPictureFile(const QString &name);
    static bool IsSvgFile(const QString &name);
    // The EXIF orientation of a picture file (1 to 8); 1 when it has none or does not exist.
    static int GetExifOrientation(const QString &filename);

    // The catalogue changed since it was read or saved.
    bool FModified = false;
    QString FFilename;
    QString FDir;
    TQxMediaLibOwner *FParentSite = nullptr;
    std::unique_ptr<TXMLParser> FXMLData;
    // The suffix of per-language texts: "-" + the language's code, empty for the main language.
    // The site sets it with the language being edited or generated.
    QString FLangISO639Ext;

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
    QString GetTagRelPath(const TXMLTag *media, int szMin, bool bPreferSq) const;
    // The variant folder of the picture's largest stored file; empty for none.
    QString MaxVariantPath(const TXMLTag *media) const;
    // The import proper: the uid, and the new or refreshed entry (null when one was reused).
    QString ImportMedia(const QString &filename, TXMLTag *&media, const QString &dstfn,
                        const QString &title, const QString &desc, const QString &alt,
                        int maxExtent);
    // A new entry from an edited copy of the picture of an existing one.
    QString ReimportMedia(const QString &filename, const TXMLTag *media);

    // The folders of a media tree: the library's own, or a staging copy of it.
    struct TTree;
    // What storing a source gave.
    struct TStored
    {
        // The files were written.
        bool Stored = false;
        // Why a picture was refused (damaged, cut short, too large to decode, or not the kind
        // its name says); empty when it was stored, or when a file kept whole could not be
        // copied.
        QString Refused;
        bool AniGif = false;
        bool AniWebP = false;
    };
    // Writes the stored files of a source under dstfn into the tree, once its picture decoded:
    // that one decode is the check and the source of every variant. Touches nothing else, so
    // that it can run on a worker thread. Throws std::runtime_error when a variant cannot be
    // written.
    static TStored StoreMediaFiles(const QString &fileName, const QString &dstfn, int maxExtent,
                                   const TTree &to, bool useWebP);
    // Saves a variant and, with useWebP, its twin.
    static void SaveVariant(const TBitmap32 &bitmap, const QString &path, bool useWebP);
    // The site stores WebP twins.
    bool UsesWebP() const;
    // The entry of an earlier import of that very source (same path, size and date); null when
    // none.
    TXMLTag *FindSameSource(const QFileInfo &source) const;
    // The stored name of a known entry whose variants an import must write again clean (a
    // watermarked picture); empty when the entry is reused as it is.
    static QString RefreshedName(const TXMLTag *known, const QString &path);
    // The web-safe name a new entry starts from; empty when it cannot be one file name.
    QString NewEntryName(const QFileInfo &source, const QString &dstfn) const;
    // A uid, and a stored name, free in the catalogue, on disk and among those reserved.
    QString FreeUid(const QString &name, const QSet<QString> &reserved) const;
    QString FreeStoredName(const QString &name, const QSet<QString> &reservedClaims) const;
    // Appends the entry of a new import.
    TXMLTag *AddEntry(const QFileInfo &source, const QString &uid, const QString &stored,
                      const QString &title, const QString &desc, const QString &alt);
    // A refreshed entry gets the source's date and size and loses its watermark mark.
    void RefreshEntry(TXMLTag *known, const QFileInfo &source);
    // The marker file of a pending WebP conversion.
    QString WebPMarkerFile() const;

    QString FImgDir;
    QString FImgDirSQI;
    QString FImgDirSQT;
    QString FImgDirT;
    QString FImgDirS;
    QString FImgDirM;
    QString FImgDirL;
    QString FImgDirXL;
    QString FImgTemp;
};
