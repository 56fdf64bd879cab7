/*
 * Works out where the program keeps its files, guards the start when those places look wrong, and
 * holds the maker links, the maker settings download and the dark or light choice.
 * ProgramFolderInputs collects facts from the system, DecideProgramFolders turns them into a set
 * of folders, and ConfirmProgramFolders asks the user about that set. The later parts read and
 * write through ProgramServices(), so the services must be in place before links, maker settings
 * or the colour setting are used. The colour decision is kept in one file-wide flag, which changes
 * only when a caller sets it or has it decided again.
 */
#include "model/uqxDirectories.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <iterator>

static const QString ProgramMajor = QString::number(ZANVO_VERSION_MAJOR);

// Folder strings pass through here so that file and subfolder names can be appended to them
// directly, without a separator.
static QString Slashed(const QString &folder)
{
    return IncludeTrailingBackslash(folder);
}

// An empty path is refused first, since it stands for a location that could not be determined.
// QFileInfo follows symbolic links, so a link to a folder counts as one.
static bool IsFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// Succeeds for a folder that exists already. The second test accepts a folder that is there even
// though mkpath reported a failure.
static bool MakeFolder(const QString &folder)
{
    return !folder.isEmpty() && (QDir().mkpath(folder) || IsFolder(folder));
}

// A file made and removed again: the permission bits alone do not tell (a read-only mount, the
// super-user).
static bool CanWriteInFolder(const QString &folder)
{
    // QTemporaryFile replaces the XXXXXX with characters that make the name unique, so two probes
    // at once do not collide, and its destructor deletes the file.
    QTemporaryFile probe(Slashed(folder) + QStringLiteral(".zanvo-XXXXXX"));
    return probe.open();
}

// The folder of the executable, also before the application object exists (which is where Qt
// takes it from too).
static QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // The canonical path resolves the link to the real executable, and sections 0 to -2 drop the
    // file name: "/opt/app/prog" gives "/opt/app".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

// An unknown location stays an empty string instead of being given a slash, because
// DecideProgramFolders tests these values with isEmpty() to choose its fallbacks.
static QString UserFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    return folder.isEmpty() ? QString() : Slashed(folder);
}

// Does the asking of system and environment for DecideProgramFolders, which can therefore also be
// run on inputs filled in by hand.
TQxFolderInputs ProgramFolderInputs(bool firstInstance)
{
    TQxFolderInputs inputs;
    inputs.ProgramDir = Slashed(ExecutableFolder());
    inputs.AppDataDir = GetCommonAppDataFolder();
    inputs.UserConfigDir = UserFolder(QStandardPaths::AppConfigLocation);
    inputs.UserDataDir = UserFolder(QStandardPaths::AppDataLocation);
    inputs.DocumentsDir = GetSpecialFolder(5);
    // An unset variable reads as an empty string, which the decision treats as no override; a
    // variable set to nothing behaves the same.
    inputs.WritableDirOverride = qEnvironmentVariable("ZANVO_DATA_DIR");
    inputs.SitesDirOverride = qEnvironmentVariable("ZANVO_SITES_DIR");
    inputs.CleanTempDir = firstInstance;
    inputs.IsWritable = CanWriteInFolder;
    return inputs;
}

// The sites folder and whether it can be used.
static void DecideSitesDir(const TQxFolderInputs &inputs, TQxProgramFolders &folders)
{
    const QString defaultSites = folders.DocumentsDir.isEmpty()
                                     ? QString()
                                     : folders.DocumentsDir + QStringLiteral("Zanvo Sites/");
    // The override wins over the setting, the portable layout and the default. It is created when
    // absent, and only a failure to do so makes it unusable.
    if (!inputs.SitesDirOverride.isEmpty()) {
        folders.SitesDir = Slashed(inputs.SitesDirOverride);
        folders.SitesDirUsable = MakeFolder(folders.SitesDir);
        return;
    }
    // Read straight from the file just decided, so SettingsFile must be filled in before this
    // function is called.
    TMemIniFile settings(folders.SettingsFile);
    const QString configured =
        Trim(settings.ReadString(QStringLiteral("General"), QStringLiteral("SitesDir"), QString()));
    folders.SitesDir = Slashed(configured.isEmpty() ? defaultSites : configured);

    if (folders.Portable) {
        // A portable copy installed as X/App/Zanvo13/ keeps its sites in X/Data/.
        const QString installed = QStringLiteral("/App/Zanvo") + ProgramMajor + u'/';
        // With major version 13 and ProgramDir "/stick/App/Zanvo13/", the match is at 6, the left
        // part is "/stick" and nothing follows the match, giving "/stick/Data/". A deeper
        // "/stick/App/Zanvo13/bin/" gives "/stick/Data/bin/". Without a match, the configured or
        // default folder chosen above stays.
        const qsizetype at = folders.ProgramDir.indexOf(installed);
        if (at >= 0) {
            folders.SitesDir = folders.ProgramDir.left(at) + QStringLiteral("/Data/") +
                               folders.ProgramDir.mid(at + installed.size());
            MakeFolder(folders.SitesDir);
        }
        return;
    }
    // A configured folder that is gone (an unplugged drive, a removed folder) gives way to the
    // default one.
    if (!IsFolder(folders.SitesDir)) {
        folders.SitesDir = defaultSites;
        MakeFolder(folders.SitesDir);
    }
    // Checked after the attempt to create the default folder, so the result describes the folder
    // finally chosen and not the configured one that was given up.
    folders.SitesDirUsable = IsFolder(folders.SitesDir);
}

// Order matters here: the program folder and portable flag decide the data folder, these decide
// the writable folder, and the settings file and documents folder must be known before the sites
// folder is chosen. Besides returning the result it acts on the disk, creating folders,
// registering the protected ones and possibly emptying the temporary one.
TQxProgramFolders DecideProgramFolders(const TQxFolderInputs &inputs)
{
    // A caller may supply its own writability test; without one the real probe file is used.
    const auto isWritable = inputs.IsWritable ? inputs.IsWritable : CanWriteInFolder;
    TQxProgramFolders folders;
    folders.ProgramDir = Slashed(inputs.ProgramDir);
    // The mere presence of this marker file beside the executable makes the copy portable; its
    // content is not read.
    folders.Portable = QFileInfo::exists(folders.ProgramDir + QStringLiteral("Zanvo.portable"));

    const QString installed =
        inputs.AppDataDir.isEmpty()
            ? QString()
            : Slashed(inputs.AppDataDir) + QStringLiteral("Quorel/Zanvo V") + ProgramMajor + u'/';
    // The shared installation is used only if its templates folder is really there, and never by a
    // portable copy. Otherwise the read-only data is expected beside the executable, as in a build
    // run in place.
    folders.DataDir = !folders.Portable && IsFolder(installed + QStringLiteral("templates"))
                          ? installed
                          : folders.ProgramDir;
    // What the program writes belongs to the user running it: a settings file beside a shared
    // executable (an installed copy, a build run in place) would follow every user and home.
    QString settingsDir;
    // The first match wins: the override, then the program folder of a portable copy that can
    // write there, then the user's own data folder. Only without a user data folder are the data
    // folder and the shared installation considered. A portable copy on a read-only medium thus
    // falls through to the user's folders.
    if (!inputs.WritableDirOverride.isEmpty()) {
        folders.WritableDir = Slashed(inputs.WritableDirOverride);
    } else if (folders.Portable && isWritable(folders.ProgramDir)) {
        folders.WritableDir = folders.ProgramDir;
    } else {
        // Filled only in this branch. With an override or a writable portable copy it stays empty,
        // and the settings file then lies with the rest of the written data.
        settingsDir = inputs.UserConfigDir.isEmpty() ? QString() : Slashed(inputs.UserConfigDir);
        if (!inputs.UserDataDir.isEmpty())
            folders.WritableDir = Slashed(inputs.UserDataDir);
        else if (isWritable(folders.DataDir) || installed.isEmpty())
            folders.WritableDir = folders.DataDir;
        else
            folders.WritableDir = installed;
    }
    if (settingsDir.isEmpty())
        settingsDir = folders.WritableDir;
    // Both must exist before the sites folder is decided, which reads the settings file and may
    // create folders of its own.
    MakeFolder(folders.WritableDir);
    MakeFolder(settingsDir);

    folders.SettingsFile = settingsDir + QStringLiteral("Zanvo.ini");
    folders.LogFile = folders.WritableDir + QStringLiteral("Zanvo.log");
    folders.TempDir = folders.WritableDir + QStringLiteral("temp/");
    folders.UIDir = folders.DataDir + QStringLiteral("ui/");
    folders.LocaleDir = folders.DataDir + QStringLiteral("locale/");
    folders.TemplatesDir = folders.DataDir + QStringLiteral("templates/");
    folders.DocumentsDir = Slashed(inputs.DocumentsDir);
    DecideSitesDir(inputs, folders);

    // Registered before the temporary folder is emptied: a sites folder configured inside it
    // must survive the clean-up.
    QStringList kept = {folders.ProgramDir, folders.DataDir, folders.WritableDir, settingsDir};
    // A folder that could not be used is left out of the protected list.
    if (folders.SitesDirUsable && !folders.SitesDir.isEmpty())
        kept.append(folders.SitesDir);
    SetProtectedFolders(kept);

    // Emptied only when the caller asks for it, which ProgramFolderInputs does for the first
    // instance, so that a later one does not remove files still in use. A folder at or below the
    // size limit keeps its content.
    if (inputs.CleanTempDir && IsFolder(folders.TempDir) &&
        GetFolderSize(folders.TempDir) > kTempDirCleanLimit) {
        ClearFolderAttributes(folders.TempDir);
        EmptyFolder(folders.TempDir);
    }
    // Done whether or not the clean-up ran, so the folder is created on a first start too.
    MakeFolder(folders.TempDir);
    return folders;
}

QString CriticalSecurityMessage()
{
    // Link 23 is the "NoStart" entry of WebLinkKeys. The lookup goes through ProgramServices(), so
    // this text cannot be built before the services exist.
    const QString link = GetWebLinkURL(23);
    return QStringLiteral("<b>") +
           _("Zanvo has detected that it is not (or no longer) authorized on your computer!") +
           QStringLiteral("</b><br>") +
           _("A security system installed on your computer blocks Zanvo and the application "
             "cannot continue.") +
           QStringLiteral("<br>") +
           _("Please (re)authorize Zanvo on your computer by following all our advice:") +
           QStringLiteral("<br><a:") + link + u'>' + link + QStringLiteral("</a>");
}

// The kinds of the program's message box: its title, icon and sound.
static constexpr int kWarningMessage = 0;
static constexpr int kErrorMessage = 1;
// Its Yes/No/Cancel buttons, and the answer Yes.
static constexpr int kYesNoCancel = 4;
static constexpr int kAnswerYes = 6;

// Returns false when the start should be given up. It checks the sites folder first and then the
// documents folder, and a user who continues past the first check can still be asked by the
// second.
bool ConfirmProgramFolders(TProgramServices &services, const TQxProgramFolders &folders)
{
    TCustomIniFile &settings = services.Settings();
    if (!folders.SitesDirUsable) {
        LogEvent(QStringLiteral("Sites folder unusable : ") + folders.SitesDir);
        services.ShowMessageEx(kWarningMessage, CriticalSecurityMessage(), 0, QString());
        // The mode defaults to 1, which ends the start after the message. Any other value shows
        // the message and goes on to the documents check.
        if (settings.ReadInteger(QStringLiteral("General"), QStringLiteral("CriticalSecurityMode"),
                                 1) == 1)
            return false;
    }

    const QString current = folders.DocumentsDir;
    const QString advice = GetWebLinkURL(44);
    // This path returns without storing anything, so the last known documents path survives and
    // can still be compared at a later start.
    if (current.isEmpty()) {
        LogEvent(QStringLiteral("MyDoc is <null> !"));
        const QString text = FormatText(
            _("Zanvo is unable to retrieve the path of your \"My Documents\" folder. This is "
              "usually due to a misconfigured AntiVirus or security software and will probably "
              "prevent you from opening your existing website(s).<br><br><a href=\"%s\">Click "
              "here for advice and solutions about this issue</a>.<br><br>Do you want to start "
              "Zanvo anyway ?"),
            advice);
        // No documents folder is an error of the system, a moved one only a warning.
        return services.ShowMessageEx(kErrorMessage, text, kYesNoCancel, QString()) == kAnswerYes;
    }
    const QString stored = settings.ReadString(QStringLiteral("General"),
                                               QStringLiteral("LastPersonalFolderPath"), QString());
    // A first start has no stored path and passes silently. A portable copy is not questioned
    // either, since its documents path naturally differs from one computer to the next.
    if (!stored.isEmpty() && stored != current && !folders.Portable) {
        LogEvent(QStringLiteral("MyDoc has changed : (cur=") + current + QStringLiteral(") (old=") +
                 stored + u')');
        const QString text =
            FormatText(_("Zanvo has detected that the path of your \"My Documents\" folder has "
                         "changed since your last use.<br><br>Since this may prevent you from "
                         "opening your existing website(s), we suggest you to <a href=\"%s\">read "
                         "our advice and solutions about this issue</a>.<br><br>Do you want to "
                         "start Zanvo anyway ?"),
                       advice);
        // Refusing, or closing the box with anything but Yes, leaves the old path stored, so the
        // same warning returns at the next start.
        if (services.ShowMessageEx(kWarningMessage, text, kYesNoCancel, QString()) != kAnswerYes)
            return false;
    }
    // Reached only when the path is new, unchanged, accepted by the user or that of a portable
    // copy; from now on it is the one to compare with.
    settings.WriteString(QStringLiteral("General"), QStringLiteral("LastPersonalFolderPath"),
                         current);
    return true;
}

static QString StartMarkerFile(const QString &sitesDir)
{
    return Slashed(sitesDir) + QStringLiteral("qxstart");
}

// Each call flips the state: an existing marker is removed, a missing one is created as an empty
// file. Two calls in a row leave the folder as it was, so callers must keep them paired.
void ToggleStartMarker(const QString &sitesDir)
{
    if (sitesDir.isEmpty())
        return;
    const QString marker = StartMarkerFile(sitesDir);
    if (QFileInfo::exists(marker)) {
        QFile::remove(marker);
        return;
    }
    // A sites folder that cannot be written to is reported by the checks of the start.
    QFile file(marker);
    if (file.open(QIODevice::WriteOnly))
        file.close();
}

// Unlike ToggleStartMarker this ends without a marker whatever the state was before; removing a
// file that is not there simply fails without effect.
void DeleteStartMarker(const QString &sitesDir)
{
    if (!sitesDir.isEmpty())
        QFile::remove(StartMarkerFile(sitesDir));
}

QString GetAppTempFileName(const QString &prefix)
{
    return MakeTempFileName(ProgramServices().TempDir(), prefix);
}

// The subfolder name is given without a trailing slash, which is added here.
QString UserTemplatesFolder(const QString &sub)
{
    return ProgramServices().UserTemplatesDir() + sub + u'/';
}

// Maker links

// Numbers 3, 9, 14 and 91 have no page.
static const char *const WebLinkKeys[] = {
    nullptr,
    "General",
    "WebSite",
    nullptr,
    "ProductInfo",
    "MailSupport",
    "Help",
    "PublishHelp",
    "Download",
    nullptr,
    "OrderConfigHlp",
    "FeatureChart",
    "VersionHistory",
    "SearchEngineInfo",
    nullptr,
    "ShopcartSettings",
    "JSRegExp",
    "MetatagHelp",
    "SysFieldHelp",
    "MultilingualHelp",
    "HostsHlp",
    "SiteProblems",
    "LanguageHlp",
    "NoStart",
    "ExportHelp",
    "IServiceHelp",
    "ISBlogHelp",
    "ISFormHelp",
    "ISMailingHelp",
    "ECommerceHelp",
    "ShipmentHelp",
    "EmailOrderHelp",
    "GoogleHelp",
    "AdsHelp",
    "BackupHelp",
    "StartStepHelp",
    "ThemeStepHelp",
    "TopicStepHelp",
    "OptionStepHelp",
    "PublishStepHelp",
    "NewVerFeatures",
    "Translator",
    "RebatesHelp",
    "QXOrder2Mail",
    "DataLostHelp",
    "SubProductHelp",
    "ISPollHelp",
    "V5MigrationHelp",
    "SitesTemplates",
    "WatermarkHelp",
    "ISDownloadFilesHelp",
    "LinksHelp",
    "SiteMenuHelp",
    "SiteFooterHelp",
    "SiteOptimizerHelp",
    "TopicGroupHelp",
    "TopicArticleHelp",
    "SiteRobotsHelp",
    "SiteHTaccessHelp",
    "SiteErrorsHelp",
    "SitePageIntroHelp",
    "ParagDisplayHelp",
    "ParagDatestampHelp",
    "GAIpMaskingHelp",
    "MetaGeneratorHelp",
    "BrowserColorHelp",
    "GoogleMapsHelp",
    "SmartphoneRules",
    "SmartphoneLinks",
    "PlanPriceHlp",
    "ParallaxHlp",
    "ParagImportHlp",
    "TopicLocalMenu",
    "SecureSiteHlp",
    "PayPalUploadHlp",
    "GDPRHelp",
    "FoldingParagHlp",
    "SitemapHlp",
    "BkgVideoHlp",
    "WebFontHlp",
    "FBPixelHlp",
    "CaptchaHlp",
    "SaleFilesHelp",
    "RealtimeStockHlp",
    "SmartphoneFloatObjHlp",
    "BkgParagImgHelp",
    "CustomSLHelp",
    "SliderHelp",
    "WebPHelp",
    "LazyLoadHelp",
    "LottieHelp",
    nullptr,
    "SavePdfHelp",
    "QRCodeHelp",
    "SubProdcutImgHelp",
    "BizAccountsHelp",
    "ParagLinkBtnHelp",
    "AuthorDateHelp",
    "VideoObjHelp",
    "VersioningHelp",
    "JPEGPHelp",
};
// Slot 0 is unused, so that link numbers 1 to 100 index the table directly. A key added or dropped
// in the middle would shift every later number; the assertion catches a changed count but not a
// changed order.
static_assert(std::size(WebLinkKeys) == 101);

// Returns an empty string both for a number outside 1 to 100 and for a slot without a page, so
// callers need only one test.
QString WebLinkKey(int linkNumber)
{
    if (linkNumber < 1 || linkNumber > 100 || !WebLinkKeys[linkNumber])
        return {};
    return QString::fromLatin1(WebLinkKeys[linkNumber]);
}

QString MakerHomeAddress()
{
    QString address = Trim(ProgramServices().Settings().ReadString(
        QStringLiteral("General"), QStringLiteral("MakerWebSite"), QString()));
    // All trailing slashes go, because callers append paths beginning with a slash, such as
    // "/download/".
    while (address.endsWith(u'/'))
        address.chop(1);
    return address.isEmpty() ? QStringLiteral("https://www.quorel.com") : address;
}

const QString ModelSitePlaceholderAddress = QStringLiteral("https://www.quorel.com/");

static bool StartsWithWebScheme(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Looks the link up in the maker's settings file and fits it to the language of the interface.
// With noDefault, a missing entry gives an empty string and an entry that is no web address on the
// maker's host comes back untouched; otherwise the home address stands in for both a missing entry
// and a web address elsewhere.
QString GetWebLinkURL(int linkNumber, bool noDefault)
{
    const QString home = MakerHomeAddress();
    const qsizetype schemeEnd = home.indexOf(QLatin1String("://"));
    // Skips the three characters of "://", leaving the host and whatever follows it. A home
    // address without a scheme is taken whole.
    const QString host = schemeEnd < 0 ? home : home.mid(schemeEnd + 3);
    const QString fallback = noDefault ? QString() : home;
    const QString key = WebLinkKey(linkNumber);
    QString value =
        key.isEmpty()
            ? fallback
            : IniReadString(ProgramServices().MakerFileName(QStringLiteral("quorel13.ini")),
                            QStringLiteral("General"), key, fallback, 200);
    const bool onMakerSite = StartsWithWebScheme(value) && value.contains(host, Qt::CaseSensitive);
    if (noDefault && !onMakerSite)
        return value;
    // Only the default mode gets here with such an address. The home address put in its place
    // still receives its language below.
    if (StartsWithWebScheme(value) && !onMakerSite)
        value = home;
    // An address that already names a language is final; adding another would give a path like
    // host/en/fr.
    if (value.contains(QLatin1String("/fr")) || value.contains(QLatin1String("/en")))
        return value;
    // This token marks an address that must stay without a language, and it is cut out before the
    // address is handed back.
    if (value.contains(QLatin1String("$NOP$"), Qt::CaseInsensitive))
        return ReplaceFirst(value, QStringLiteral("$NOP$"), QString(), Qt::CaseInsensitive);
    // Without a placeholder the language goes right after the host: with "fr", host/page becomes
    // host/fr/page.
    if (!value.contains(QLatin1String("$LC"), Qt::CaseInsensitive))
        return ReplaceFirst(value, host, host + u'/' + GetUILanguage(), Qt::CaseInsensitive);
    // Here the file itself says where the language belongs: with "fr", host/help/$LC/page becomes
    // host/help/fr/page.
    return ReplaceFirst(value, QStringLiteral("$LC"), GetUILanguage(), Qt::CaseInsensitive);
}

// The maker's file is taken only as an INI text with its [General] section: an error page or a
// cut answer would otherwise replace every link and switch of the program.
static bool IsMakerSettingsText(const QString &text, const QString &scratchFile)
{
    // An embedded null character points to binary data rather than text. The text is written to a
    // scratch file because the INI reader works from a file.
    if (text.isEmpty() || text.contains(QChar(0)) || !WriteTextFile(scratchFile, text))
        return false;
    TMemIniFile ini(scratchFile);
    return ini.SectionExists(QStringLiteral("General"));
}

// Returns true only when a new file has been written. Each step that fails, or finds nothing to
// do, leaves the present file alone, so a caller may ignore the result and carry on with the old
// settings.
bool RefreshMakerSettings(int timeoutMs)
{
    static const QString name = QStringLiteral("quorel13.ini");
    TProgramServices &services = ProgramServices();
    const QString current = services.MakerFileName(name);
    // Any value under "local" pins the file: it is then never replaced by a download.
    if (!IniReadString(current, QStringLiteral("General"), QStringLiteral("local"), QString(), 200)
             .isEmpty())
        return false;
    if (!IsInternetAvailable(3000, false))
        return false;
    const QString url = MakerHomeAddress() + QStringLiteral("/download/") + name;
    const qint64 size = GetHTTPContentLength(url, timeoutMs);
    // Equal length is taken as no change, which saves the download. A length of zero or less ends
    // the attempt as well.
    if (size <= 0 || size == FileSizeOf(current))
        return false;

    TNKWaitCursor wait;
    const QString text = HTTPGet(url, timeoutMs);
    const QString target = services.WritableDataDir() + name;
    const QString scratch = MakeTempFileName(services.WritableDataDir(), QStringLiteral("quorel"));
    if (scratch.isEmpty())
        return false;
    // The text is judged in the scratch file and the target is written only afterwards, so a bad
    // answer cannot damage the settings in use. The scratch file is removed in either case.
    const bool valid = IsMakerSettingsText(text, scratch);
    QFile::remove(scratch);
    if (!valid) {
        LogEvent(QStringLiteral("The maker settings downloaded from ") + url +
                 QStringLiteral(" are no settings file; the previous ones stay."));
        return false;
    }
    return WriteTextFile(target, text);
}

// Colour scheme

static bool GDarkColorScheme = false;

static QString AppColorSchemeSetting()
{
    return ProgramServices().Settings().ReadString(
        QStringLiteral("General"), QStringLiteral("AppColorScheme"), QStringLiteral("auto"));
}

// "dark" gives true whatever the desktop says, "auto" follows the desktop, and any other value
// means light. It depends on its arguments alone.
bool IsDarkColorSchemeFor(const QString &appColorScheme, bool desktopDark)
{
    return (appColorScheme == QLatin1String("auto") && desktopDark) ||
           appColorScheme == QLatin1String("dark");
}

bool IsDarkColorScheme()
{
    const QString scheme = AppColorSchemeSetting();
    // The desktop is asked only when its answer counts: asking may wait on its settings service.
    return IsDarkColorSchemeFor(scheme, scheme == QLatin1String("auto") && IsWindowsDarkMode());
}

// Returns the remembered decision without reading the setting or asking the desktop, unlike
// IsDarkColorScheme. Until something sets or decides it, the answer is light.
bool DarkColorScheme()
{
    return GDarkColorScheme;
}

void SetDarkColorScheme(bool dark)
{
    GDarkColorScheme = dark;
}

// Updates the remembered flag and reports whether it flipped, so that callers can tell if the
// display needs to change.
static bool DecideColorSchemeAgain()
{
    const bool dark = IsDarkColorScheme();
    const bool changed = dark != GDarkColorScheme;
    GDarkColorScheme = dark;
    return changed;
}

// The value must be stored first, because the decision reads it back from the settings. Going from
// "auto" on a dark desktop to "dark" returns false, as the colours stay the same.
bool SetAppColorScheme(const QString &value)
{
    ProgramServices().Settings().WriteString(QStringLiteral("General"),
                                             QStringLiteral("AppColorScheme"), value);
    return DecideColorSchemeAgain();
}

// Meant for a change of the desktop's scheme: an explicit choice of the user is unaffected by it,
// so nothing is decided again.
bool RefreshAutoColorScheme()
{
    if (AppColorSchemeSetting() != QLatin1String("auto"))
        return false;
    return DecideColorSchemeAgain();
}
