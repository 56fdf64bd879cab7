#pragma once

// The portable copy: the program, its data and chosen sites copied into a folder on another
// device ("PortableZanvo13"), so that the sites can be edited elsewhere without installation,
// and sites edited there brought back. The copy is incremental: a file is copied only when its
// copy is missing or older. Everything here is headless; the site home's portable page asks the
// user and shows the progress.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TNKProgress;

// The name of the portable folder, which the folder picked by the user receives once.
QString PortableFolderName();
// The portable folder for the folder the user picked: with a final "/", and "PortableZanvo13/"
// appended unless the pick already is such a folder (any case).
QString PortableFolderOfPick(const QString &picked);
// The folder that holds the portable folder (with a final "/"), which must exist for a transfer.
QString PortableParentFolder(const QString &portableDir);

// Whether two existing folders lie on one storage device; the page takes it as a test seam.
using TQxSameDeviceTest = std::function<bool(const QString &first, const QString &second)>;
// Decided by the devices that hold the folders (QStorageInfo), not by their path texts: two
// mount points of one disk are one device, two disks under one root folder are two.
bool IsOnSameStorageDevice(const QString &first, const QString &second);
// The device that holds the folder, as the user knows it ("/dev/sdb1", else its mount point).
QString StorageDeviceName(const QString &folder);

// Why a transfer cannot start.
enum class TQxPortableRefusal {
    None,
    NoFolder,    // no portable folder chosen
    Unavailable, // the folder that holds it does not exist (the key is not plugged in)
    SameDevice,  // it lies on the device of the program folder
};
TQxPortableRefusal CheckPortableFolder(const QString &portableDir, const QString &programDir,
                                       const TQxSameDeviceTest &sameDevice);

// The folders a send copies from.
struct TQxPortableFolders
{
    QString ProgramDir;
    QString DataDir;
    QString SitesDir;
    // The folder that holds the open site (sites kept outside the sites folder go there too).
    QString OpenSiteParentDir;
};

// One file of a transfer; an empty target is a file under none of the known folders.
struct TQxPortableFile
{
    QString Source;
    QString Target;
};

// What a send copies: the launcher files of the data folder's "Portable/" into the portable
// folder, the program and data trees into "App/Zanvo13/", the sites into "Data/".
struct TQxPortableSendPlan
{
    QString PortableDir;
    QString AppDir; // PortableDir + "App/Zanvo13/"
    QList<TQxPortableFile> Files;
};
TQxPortableSendPlan PlanPortableSend(const QString &portableDir, const TQxPortableFolders &folders,
                                     const QStringList &siteFolders);

// How a run of the copy ended.
struct TQxPortableRunResult
{
    enum TEnd { Done, Cancelled, Unmapped };
    TEnd End = Done;
    QString UnmappedFile; // the file under no known folder that stopped the run
    int Copied = 0;       // files copied (missing or older at the target)
    int Failed = 0;       // files that could not be copied
};
// Copies each file whose target is missing or older, with "Transferring file %d on %d" and the
// bar on the progress; pending events run once per file, which is when Cancel is seen.
TQxPortableRunResult RunPortableCopy(const QList<TQxPortableFile> &files, TNKProgress &progress);

// After a complete send: the empty marker "Zanvo.portable" that starts the copy in portable
// mode, and the copy's settings file "Zanvo.ini" made of the settings lines with [General]
// "MRU" and "LastSiteOpened" emptied, written through the INI class (atomically). False when
// either could not be written.
bool WritePortableAppFiles(const QString &appDir, const QStringList &settingsLines);

// Where a site of the portable folder's "Data/" goes on this computer.
enum class TQxPortableMapping {
    Ok,
    OutsidePortable, // the site does not lie under the portable folder's "Data/"
    OutsideSites,    // its place would not lie under the sites folder (links resolved)
    SameAsSource,    // its place is the portable site itself, or inside it or around it
};
TQxPortableMapping MapPortableSite(const QString &siteFolder, const QString &portableDir,
                                   const QString &sitesDir, QString *localFolder);

// A site to fetch: its folder in the portable folder and its folder on this computer.
struct TQxPortableFetchSite
{
    QString Source;
    QString Local;
};
struct TQxPortableFetchResult
{
    bool Cancelled = false;
    QStringList Replaced; // the local folders that now hold the fetched sites
    QStringList Failed;   // the local folders left as they were after a failed copy or rename
};
// Copies each site into a staging folder of the sites folder and, once every file of every site
// arrived and Cancel was not pressed, puts it in the place of the local site by renames only: a
// cancel or a failure leaves the local sites as they were. The staging folders never stay.
TQxPortableFetchResult RunPortableFetch(const QList<TQxPortableFetchSite> &sites,
                                        const QString &sitesDir, TNKProgress &progress);
