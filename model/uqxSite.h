#pragma once

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKWinCompat.h"
#include "SharedUni/sNKZipUnzip.h"
#include "locale/sNKPOFile.h"
#include "media/uqxMediaLibOwner.h"
#include "model/uqxElementHandles.h"
#include "model/uqxPageNameCache.h"
#include "model/uqxPageRef.h"
#include "model/uqxSettingKinds.h"
#include "theme/uqxThemeOwner.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TNKProgress;
class TQxGenerationState;
class TQxMediaLib;
class TQxTheme;
class TQxWebPConversion;
class TQxTopic;
class TQxTopicList;
class TQxSiteFieldList;
struct TQxSiteBuildReport;
class TMemIniFile;
class TXMLTag;
class TXMLParser;

// Whether the web host offers a capability that the i-Services need ("php": it runs PHP scripts,
// "phpmail": PHP's mail function delivers mail).
enum TIServCapValue { icvYes, icvNo, icvUnknown };

// The open site project: one site folder with its site document "site13.xml", the objects that
// model the rest of the project, the modified state, and the generation mode and language.
// The main window keeps the open one as its current site; other code may open one for a short
// task and put the previous current site back afterwards.
#include "model/uqxRowsDeclare.h"
class TQxSite : public TQxMediaLibOwner, public TQxThemeOwner
{
public:
    // Called with the site on every call of SetModified, on the UI thread.
    using TSiteModifiedEvent = std::function<void(TQxSite *Sender)>;

    // Opens the site whose document is SiteFileName: creates the missing folders, removes the
    // leftovers of interrupted saves when this instance holds the site's lock, puts back the
    // snapshots of an opening that ended without saving and reads the document (a missing file
    // gives an empty one). With bReadData the theme and media library are opened too.
    // Failures throw; the main window's current site is then put back as it was.
    TQxSite(const QString &SiteFileName, bool bReadData, TSiteModifiedEvent OnSiteModified = {});
    // Saves nothing. Clears the main window's current site when it is this object.
    virtual ~TQxSite();
    TQxSite(const TQxSite &) = delete;
    TQxSite &operator=(const TQxSite &) = delete;

    // Generation mode: "design", "preview" or "publish" (exact; anything else sets no mode).
    void SetMode(const QString &mode);

    // Writes the site document and, unless bOnlySaveXML or the site was opened without data,
    // everything else that changed, then clears the modified state. The document is replaced
    // atomically and the previous one kept as "site13.xml.bak" (the document's name + ".bak").
    // False when the document could not be written: nothing else is done, the modified state
    // stays and SaveError() tells why.
    bool Save(bool bOnlySaveXML = false);
    // Why the last Save failed; empty after a successful one.
    QString SaveError() const { return FSaveError; }
    // The temporary files that writes killed before their rename left in the site folder and
    // its sub-folders (see IsAtomicWriteLeftover), and the fixed-name backup leftover of older
    // versions ("site13.xml.bak.tmp" in the site folder), as full paths; links are not followed.
    static QStringList SaveLeftovers(const QString &SiteDirRoot);

    // True sets the site's own flag; false clears every modified flag of the site and its
    // objects. Every call is reported to OnSiteModified, also when nothing changes.
    void SetModified(bool Value);
    // The site or one of its objects changed since the last save.
    bool Modified() const;

    // Deletes the generated shop files of the output folder so that the next build writes them
    // again; nothing while a publication runs.
    void CartFilesDirty();
    // The site folder is versioned (holds ".git").
    bool IsGitEnabled() const;

    // The version of the program that last converted or generated the site, from "qxversion".
    int GetSiteMajorVersion() const;
    int GetSiteMinorVersion() const;
    int GetSiteBuildVersion() const;

    // Snapshots of files changed in place between two saves (the snapshot folder
    // "_temp/gc_snapfiles" of the data folder).
    // Takes the state of a file of the site folder before it is changed or created; the first
    // snapshot since the last save stands. True when the file's state is kept (now or since the
    // last save); false for a file outside the site folder or when the copy failed, in which case
    // the file must not be changed: its change could not be undone.
    bool GCSnapshotFile(const QString &filename);
    // Puts back every snapshot and empties the snapshot folder. Throws when a copy fails.
    void GCRestoreSnapshots();
    // Drops every snapshot.
    void GCClearSnapshots();

    // Site backups (".wga"): zip archives of the whole site folder. Both operations work without
    // a site object and report failure only by their result text (empty on success).
    // Zips SiteDirRoot into ArchiveFileName, leaving out the backup, preview and publish folders,
    // generated design pages, temporary files and archives; AdditionalExclFiles adds masks
    // (";"-separated). The disk being full gives a message naming the drive and the archive.
    static QString BackupSite(const QString &ArchiveFileName, const QString &ArchiveComment,
                              const QString &SiteDirRoot, const QString &AdditionalExclFiles,
                              const TZFOverallProgressEvent &OnTotalProgressEvent,
                              const TZFFileProgressEvent &OnItemProgressEvent,
                              const QString &APassword);
    // Extracts every file of the archive into SiteDirRoot, replacing the files it holds and
    // leaving all others. Nothing in SiteDirRoot changes unless the whole archive was extracted:
    // the files are unpacked aside and moved into place at the end. OnPasswordReq is asked for
    // enciphered entries (see the restore state below); a password given up on gives the
    // translated "Incorrect password". An archive that holds no site document at its top
    // ("site13.xml" or an older version's) is refused before anything is written.
    static QString RestoreSite(const QString &ArchiveFileName, const QString &SiteDirRoot,
                               const TZFOverallProgressEvent &OnTotalProgressEvent,
                               const TZFFileProgressEvent &OnItemProgressEvent,
                               const TZFPasswordEvent &OnPasswordReq);
    // Backup settings of "site.general". The recently used backup file names, newest first, at
    // most 11; adding one marks the site modified without telling anybody.
    QString GetLastBackupFilenameUsed() const;
    void AddBackupFilenameToMRU(const QString &filename);
    void FillWithBackupFilenameMRU(QStringList &sl) const;
    // The backup folder, ending with a separator; the translated "<not defined yet>" when none
    // is set. Setting it marks nothing.
    QString WgaBackupFolder() const;
    void SetWgaBackupFolder(const QString &Value);
    // The backup password (stored protected), its masked display and the comment of new
    // backups. A change is saved at once when the site has no other unsaved change.
    QString ArchivePassword() const;
    void SetArchivePassword(const QString &Value);
    bool HideArchivePassword() const;
    void SetHideArchivePassword(bool Value);
    QString ArchiveComment() const;
    void SetArchiveComment(const QString &Value);

    // New sites. Makes a site folder from the default template archive (in the sites folder,
    // named after the site, unless NewSiteDir is given), names it, reduces it to the user's
    // language, adapts it to the user's country and saves it. Returns the new site's document.
    static QString CreateNewSite(const QString &NewSiteName, const QString &NewSiteDir);
    // The folder name CreateNewSite derives from a site name within the sites folder (without
    // the sites folder and without a final separator).
    static QString NewSiteFolderName(const QString &NewSiteName, const QString &SitesDir);
    // The documents ("site13.xml" paths) of the user's site templates ("_TEMPLATES" of the sites
    // folder).
    static void GetSitesTplList(QStringList &sl);
    // True when this program can use a gallery template ("minver(" version ")" in tplInfo);
    // otherwise tells the user and returns false.
    static bool CheckTemplateVer(const QString &tplInfo);
    // Adapts a freshly made site to the user: backup and i-Services data cleared, the PayPal
    // account emptied, currency, store country and value-added taxes of the user's country.
    // The caller saves.
    void UpdateTemplateData();

    // Typed settings of the site document. Getters read the document at each call; setters
    // write it at once and mark the site modified (shop values also mark the generated cart
    // files outdated); no setter saves.

    // Identity, language and shop switches.
#include "model/rows/uqxSiteGeneral.def" // bodies: settings/uqxSiteGeneral.cpp
    // The two-letter code of SiteLCID; the user-interface language when the id has none.
    QString SiteISO639Code() const override;
#include "model/rows/uqxSiteLanguages.def" // bodies: settings/uqxSiteLanguages.cpp
    // 'dir="rtl"' while the language being generated is written right to left, else empty.
    QString CharSetDirection() const;
    // Values derived from UniqueID: the counter salt (8 hex digits), the hash that opens the
    // i-Services back office, the name of the checksum file of published files.
    QString CtrSalt() const;
    // The shop-cart id that names the shop's cookies and the cart's browser storage: the last 4
    // characters of UniqueID.
    QString GetSC_UID() const;
    // The site secret: 32 random bytes made on first need and kept in the data folder
    // ("site_secret.key", 64 hex digits, readable by its owner only), so that backups carry
    // it; a damaged file is replaced by a new secret. SiteSecretHex is the file's form, which
    // server scripts read through hex2bin.
    QByteArray SiteSecret() const;
    QString SiteSecretHex() const;
    // The check code of a text that server scripts verify: the lower-case hex HMAC-SHA256 of
    // the UTF-8 bytes of prefix + text, keyed with the site secret.
    QString CounterCode(const QString &prefix, const QString &text) const;
    // The address of the message page of the generation under way with html in its query,
    // checked on the web host by its counter code ("x"). The other two wrap escaped plain
    // texts into a message block, optionally centred and with a link button under the text;
    // the link's class, address and icon class are markup the caller vouches for and go in
    // as they are. Defined with the page generator.
    QString MakeMsgPageURL(const QString &html);
    QString MakeMsgPageURL(const QString &pagetitle, const QString &paratitle,
                           const QString &paratext, bool bCenter);
    QString MakeMsgPageURL(const QString &pagetitle, const QString &paratitle,
                           const QString &paratext, const QString &paralinktitle,
                           const QString &paralinkurl, const QString &paralinkclass,
                           const QString &paralinkicon, bool bCenter);
    QString GetISAdminHash() const;
    QString GetCRC32Fn() const;
    // The size of the generated site as text ("1.2 MB"), from the newer of the preview and
    // publish outputs plus the downloads; stored so that it stays known without an output.
    QString GetStrSiteSize();
    // The home page: with an open site in the main window, the first topic that is no external
    // link and not the intro page; while a site is being opened, the first topic. Null when
    // there is none.
    TQxTopic *GetHomePage() const;
    // False (after telling the user, when asked) when the home page is an external link or
    // the site has none.
    bool IsHomePageValid(bool bShowMessage) const;
    bool HasAlbum() const;
    // The widgets of the used shipment modes joined by ","; empty while shipments are off.
    QString GetShipmentWidgets() const;
    // Gives every PayPal payment mode without an account this address; marks nothing.
    void SetPayPalDefaultEmail(const QString &address);
    // The "payment" elements of "site.shopcart.payments" (created when missing), in order.
    QList<TXMLTag *> GetXmlPayments();
    int GetPaymentCount();

    // Order form: the standard fields it asks (Required: the form shows the field; Mandatory:
    // the buyer must fill it, for a shown field only), where orders go, the order e-mail and its
    // blacklists, and the printable order page. Every setter but the logo's is a shop setter.
#include "model/rows/uqxSiteOrderForm.def" // bodies: settings/uqxSiteOrderForm.cpp
    // The e-mail address is always asked and mandatory, and never asked twice; the setters
    // store only a value that differs from that.
    bool OrderFormEmailRequired() const;
    void SetOrderFormEmailRequired(bool Value);
    bool OrderFormEmailMandatory() const;
    void SetOrderFormEmailMandatory(bool Value);
    bool OrderFormEmailConfirmed() const;
    void SetOrderFormEmailConfirmed(bool Value);
    // Always ".html"; the setter stores only another value.
    QString OrderFormScriptExtension() const;
    void SetOrderFormScriptExtension(const QString &Value);
    // The file name of the printable order's logo in the shop data folder. The setter copies
    // the picture SrcLogoFilename there as "logo" + its extension, shrunk to 200 pixels high;
    // no such file, or one that could not be copied, stores the empty name.
    QString GetOrderLogoFilename() const;
    void SetOrderLogoFilename(const QString &SrcLogoFilename);
    // The order form asks for everything a PayPal payment needs of the customer.
    bool ValidPayPalCIFields() const;

    // Shop display, stock, rebates and payment list.
#include "model/rows/uqxSiteShopDisplay.def" // bodies: settings/uqxSiteShopDisplay.cpp
    // Buyers may type quantities; the checkout links its lines to the items (never while
    // catalogues show thumbnails only). Only switching them off marks the cart files outdated.
    bool UseItemCartLinks() const;
    void SetUseItemCartLinks(bool Value);
    // Appends a payment mode parsed from its XML text; false when the text could not be read
    // (the new element stays). Marks nothing.
    bool AddXmlPayment(const QString &XmlPayment);
    // A payment mode of that internal name (any letter case) is configured.
    bool IsPaymentUsed(const QString &APaymentName);
    // Removes every payment mode; marks nothing.
    void DeleteXmlPayments();

    // Number, currency and weight formats. The first four follow the site's locale while they
    // hold "<undef>" (or a negative number of decimals). The setters store only a value that
    // differs from what the getter gives, and mark the cart files outdated.
#include "model/rows/uqxSiteFormats.def" // bodies: settings/uqxSiteFormats.cpp

    // i-Services back office: the administrator's login and password. The password is stored
    // protected; the first read of a site without one makes a new one and marks the site
    // modified.
    QString ISAdminPassword() const;
    void SetISAdminPassword(const QString &Value);
#include "model/rows/uqxSiteHost.def" // bodies: settings/uqxSiteHost.cpp
    // Whether the dialogs mask passwords: the site's own choice, else the program's [WebHost]
    // "HidePassword" (true unless set).
    bool HostHidePasswords() const;

    // The capability as the program's host list ("hosts13.ini") knows it for a host preset.
    static TIServCapValue GetHostIServCap(const QString &hostName, const QString &capName);
    // The capability for this site: the answer of its own PHP test when there is one, else the
    // host list's for the site's host preset. Names other than "php" and "phpmail" are unknown.
    TIServCapValue GetIServCap(const QString &capName) const;
    // Records the answer of the site's own PHP test; icvUnknown forgets it. Marks nothing.
    void SetIServCap(const QString &capName, TIServCapValue capValue);
    // The host is known to deliver PHP mail. Otherwise, with bDisplayWarning, the user is told
    // that the feature (strFeatName, or a general wording when empty) may not work.
    bool HasISMailCap(bool bDisplayWarning, const QString &strFeatName) const;
    // The host's PHP is at least sMinVersion ("8" or "8.2"), compared by number; false while the
    // version is unknown or unreadable, and for an unreadable minimum.
    bool isPHPVersionAtLeast(const QString &sMinVersion) const;
    // The server scripts can send mail through OAuth2 accounts (PHP 8 or newer); with
    // bCheckHostIserv also only when a host is set up and the form to mail is on.
    bool isOAuth2Supported(bool bCheckHostIserv) const;
    // A web host is set up: a preset host, or a host typed by hand with its FTP server.
    bool HostConfigured() const;
    // The web host's connection, each value falling back on the program's [WebHost] settings:
    // the server, optionally followed by "/" and the site's folder on it ("host/www/site"); the
    // login (by default the host account's id); the password, stored protected; the security
    // mode (0 FTP, 1 FTPS with explicit TLS, 2 SFTP); and whether the password is
    // percent-encoded in connection addresses.
    QString HostFTPServer() const;
    QString HostLogin() const;
    QString HostPassword() const;
    void SetHostPassword(const QString &Value);
    // Asks the user for the site's public address; the answer trimmed and without its "http://"
    // or "https://", the empty text when cancelled. Writes nothing.
    QString DlgChangeSiteURL() const;
    // Hands out the next poll number of the site, from 1; marks the site modified.
    int ISPollNextUID();
    // Some i-Service is used; some service keeps data on the host; the shop uses them.
    bool UseIServices() const;
    bool UseIServiceData() const;
    bool UseISBiz() const;

    // The data that visitors leave on the web host (comments, poll votes, download counts,
    // orders, mailing-list confirmations), fetched into the design output folder and sent back.
    // Runs the transfer script (commands joined by CR LF) on the web host through the registered
    // transfer runner; FTPUrl ("host/folder"), FTPUser and FTPPassword default to the site's host
    // settings when empty, tls_mode ("tls", "ssh", "notls") to its security mode. Returns the
    // failure messages of the run, empty when it had none.
    QString IS_ExecFTPScript(const QString &script, const QString &FTPUrl = QString(),
                             const QString &FTPUser = QString(),
                             const QString &FTPPassword = QString(),
                             const QString &tls_mode = QString());
    // Fetches the i-Services data from the host and turns the confirmed mailing-list requests
    // into contacts; true when the data were fetched. Tells the user how it went when asked.
    bool IS_BackupData(bool bShowProgressDialog, bool bShowMessageWhenEnds);
    // Sends the last backup back to the host (after a change of host, or a loss on the host);
    // with bAskStrongConfirm the user confirms twice first. True when the data were sent.
    bool IS_RestoreData(bool bShowProgressDialog, bool bShowMessageWhenEnds,
                        bool bAskStrongConfirm);

    // Subscribe pop-up: the window that invites visitors to join the mailing list, shown after
    // scrolling or a delay, on every visit or once every so many days, until an optional date.
#include "model/rows/uqxSiteSubscribe.def" // bodies: settings/uqxSiteSubscribe.cpp
    // The pop-up's markup for the page under way, its code added to the page's collections.
    QString GenerateSubscribePopupScript();

    // Cart, customer-account and delivery e-mail settings. The cart values also mark the
    // generated cart files outdated.
#include "model/rows/uqxSiteCart.def" // bodies: settings/uqxSiteCart.cpp
    // Always true; the setter stores only false.
    bool SC_UseCountries() const;
    void SetSC_UseCountries(bool Value);
    // The most items an order may hold; 50 unless a number of 0 or more is stored. Stored with
    // each digit d as the letter of code 77 - d ("HM" for 50).
    int SC_MaxItemPerOrder() const;
    void SetSC_MaxItemPerOrder(int Value);
    // The e-mail that delivers downloadable products, in the language ALang (a two-letter code;
    // empty for the language being edited): the site's text, else the program's default text of
    // the language, else the English one. With bGenerateString, the text is escaped for the
    // inside of a double-quoted script string; without it, escapes of older sites' stored texts
    // are turned back into line breaks and quotes. The setters write the language being edited.
    QString GetDeliveryEmailTitle(const QString &ALang, bool bGenerateString) const;
    void SetDeliveryEmailTitle(const QString &ATitle);
    QString GetDeliveryEmailMsg(const QString &ALang, bool bGenerateString) const;
    void SetDeliveryEmailMsg(const QString &AMsg);
    // The custom payment-button picture ("custppbtn.*" of the payments folder), with the folder
    // when fullpath; empty when there is none.
    QString GetCustPaypalImageName(bool fullpath) const;

    // Page furniture: elements of every page that belong to no topic.
#include "model/rows/uqxSiteFurniture.def" // bodies: settings/uqxSiteFurniture.cpp
    // The scroll-down button, which scrolls smoothly to the element of that id (or to its
    // "_container" when the page has one).
    QString GetGoDownButtonHtml(const QString &id) const;

    // Optimizer thresholds, RSS and sitemaps.
#include "model/rows/uqxSiteOptimizer.def" // bodies: settings/uqxSiteOptimizer.cpp

    // Trackers, site verification and site files.
#include "model/rows/uqxSiteTrackers.def" // bodies: settings/uqxSiteTrackers.cpp

    // Display, banner and mobile settings.
#include "model/rows/uqxSiteDisplay.def" // bodies: settings/uqxSiteDisplay.cpp
    // The texts of the older small footer (HTML), default texts of the theme's footer sections;
    // without the obsolete page macros. Without a stored left text: the copyright line of the
    // current year; without a right one: the link to the terms page. A computed text, or a
    // non-empty centre text, is put in a paragraph aligned by AAlign (a CSS text-align value)
    // when that is not empty. The copyright line is of the year given, or of the current year
    // without one (a generation passes the year of its own clock).
    QString GetOldLFooterText(const QString &AAlign, int year = 0) const;
    QString GetOldCFooterText(const QString &AAlign) const;
    QString GetOldRFooterText(const QString &AAlign);

    // Search engine and ribbons.
#include "model/rows/uqxSiteSearch.def" // bodies: settings/uqxSiteSearch.cpp
    // The last colour of the list, for a ribbon without a colour of its own; "#AFEE5B" when it is
    // no "#RRGGBB" colour.
    QString GetDefaultRibbonColor() const;
    // Empties the list; marks nothing.
    void ResetRibbonColors();
    // Appends a colour that the list does not hold yet; texts of 6 characters or fewer are
    // ignored, other texts that are no "#RRGGBB" colour add the default.
    void AddRibbonColor(const QString &ARibbonColor);
    // The style sheet of the ribbons: the common rules, then one rule set per colour of the list.
    QString GenerateRibbonCss() const;
    // The rules of one ribbon colour ("#RRGGBB"; anything else: the default colour's).
    QString GetRibbonColorCss(const QString &ARibbonColor) const;

    // Stock status of catalogue thumbnails (generator/paragraphs/uqxCompactBrick): the shop
    // script's identifier and the visitors' label of a status name ("instock" ...); empty for a
    // name that is not exactly one of the shop's.
    QString GetStockStatusIDFromInternalName(const QString &AName) const;
    QString GetStockStatusLabelFromInternalName(const QString &AName) const;

    // The authors known to the site ("site.general.authors"), one line each with the author's
    // name, the media uid of the picture and its shape. Names compare exactly, case included;
    // the two writing operations mark nothing modified.
    // Puts the author first, in place of an earlier line of the same name; an empty name does
    // nothing.
    void AddAuthor(const QString &AName, const QString &APicture, const QString &AShape);
    // Removes the first line of the name.
    void DeleteAuthor(const QString &AName);
    bool AuthorExists(const QString &AName) const;
    // The picture uid and shape of the first line of the name; false, with both left as they
    // were, when there is none.
    bool GetAuthorInfo(const QString &AName, QString &APicture, QString &AShape) const;
    // The list, one author per line (CR LF); with bNamesOnly the names alone.
    QString GetAuthorList(bool bNamesOnly) const;
#include "model/rows/uqxSiteHead.def" // bodies: settings/uqxSiteHead.cpp
    // The small icon and the large (touch) icon of the site: the stored variant of the picture
    // that covers 1600 pixels, as an address relative to the site with bRel, else as a full path;
    // empty without an icon. The setters import the file into the media library (shrunk to 32
    // and 144 pixels), or remove the icon when no such file exists; both mark the site modified.
    QString GetFaviconPath(bool bRel) const;
    void SetFavicon(const QString &iconFilename);
    QString GetFaviconExPath(bool bRel) const;
    void SetFaviconEx(const QString &iconFilename);
    // The step of the item navigation; 10 unless a positive number is stored. The setter stores
    // 10 for a value below 1 and marks nothing.
    int ItemNavStep() const;
    void SetItemNavStep(int Value);
    // Fills the list with the menu group names of the topics in topic order, trimmed, each once
    // (letter case ignored); topics without one add nothing.
    void GetMenuGroupList(QStringList &list) const;

    // Image and loading performance, as stored: a generation that prints reads LazyLoad as 0 and
    // UseWebP and FullWebP as false through its own getters of the same names.
#include "model/rows/uqxSiteImages.def" // bodies: settings/uqxSiteImages.cpp
    // Pictures get WebP twins and pages offer them. Switching it on starts the conversion of the
    // media library's pictures in the background; switching it off switches FullWebP off too and
    // cancels a conversion under way. Callers ask the user first.
    bool UseWebP() const;
    void SetUseWebP(bool Value);
    // Asks the user before WebP is switched on; the count it gives includes the theme's slides.
    bool ConfirmConvertAllMedia2WebP();
    // The switches as the media library sees them, for the files the site keeps: UseWebP and
    // FullWebP, so that a garbage collection while a page is printed keeps the WebP twins.
    bool SiteUseWebP() const override;
    bool SiteFullWebP() const override;
    // The conversion started by SetUseWebP runs on a worker that only converts files; its
    // progress and its end are handled on the UI thread. The file "webp-in-process.txt" of the
    // site folder marks it: written at its start unless the user's confirmation wrote it, deleted
    // when it completes; a cancelled or failed conversion leaves it, so that the next opening
    // switches WebP off. Closing the site cancels the conversion and waits for its worker.
    bool IsWebPConversionRunning() const;
    // The worker stops before its next file.
    void CancelWebPConversion();
    // Waits for the worker to end and handles the end at once.
    void WaitForWebPConversion();
    // The last conversion started; null before the first.
    std::unique_ptr<TQxWebPConversion> FWebPConversion;

    // Maintenance records.
#include "model/rows/uqxSiteMaintenance.def" // bodies: settings/uqxSiteMaintenance.cpp
    // The expiry date of the host's certificate; unknown reads as now, so that it reads as
    // expiring. Writing 0 removes it.
    TDateTime SSLExpDate() const;
    void SetSSLExpDate(TDateTime Value);
    // When the links were last verified and with which result, as one line of label markup.
    QString GetOptLastVerification() const;

    // Optimizer advice messages: the explanation number AdMsgCode (0 to 17; any other gives the
    // empty text) in the user-interface language. bMoreButton appends the link to the maker's
    // help page where the message has one, and escapes the markup of the privacy agreement (14,
    // the site message in the language being generated); bHTMLControl gives the markup of the
    // HTML label control. Links other than web and mail addresses are left out.
    QString GetAdviceMsg(int AdMsgCode, bool bMoreButton, bool bHTMLControl) const;

    // The optimizer's checks over the topics (settings/uqxSiteChecks.cpp). Each answer is empty
    // when the check is satisfied and is worked out anew at every call; none marks the site
    // modified. The topic lists hold one CR LF separated line per topic, in the topic list's
    // order: the uid, on a multilingual site followed by "(" + the failing codes + ")" (main
    // language first); GDPR lines carry "(n)" from two forms on, ALT lines "(n)" and on a
    // multilingual site "(codes=n)". Lengths are counted in characters as the visitor sees
    // them, not in UTF-16 units. Topics under construction and topics closed to robots are left
    // out while the optimizer's filters say so.
    QString GetTopicsWithoutMetaTitle() const;
    QString GetTopicsWithoutMetaDescr() const;
    QString GetTopicsWithoutFilename() const;
    QString GetTopicsNotComplyingToGDPR() const;
    QString GetTopicsWithoutAltOnImages() const;
    // Advice on the site menu (long button texts, too many buttons) as label markup.
    QString GetMenuOptimizations() const;
    // Every external web link of the site, one line each ending with CR LF:
    // address + "²" + uid + "=" + place + language + "²" + link text for links in texts,
    // address + "²" + "Site menu" + language + "²" + menu name for menu links. With
    // bIgnoreSameDomaineURLs a menu link to the site's own address is left out.
    QString GetExternalURLs(bool bScanAllLangs, bool bIgnoreSameDomaineURLs) const;

    // Cookie consent default texts: "gdpr-" + code + ".txt" of the data folder's "locale/", per
    // language, and its ".custom.txt" twin that the user may write. An empty code is the language
    // being generated; a code that is no language code reads the English file.
    // A reader on the twin, else the language's file, else "gdpr-en.txt" (which may be missing:
    // every key then reads its default).
    std::unique_ptr<TMemIniFile> OpenGDPRTextFile(const QString &lang) const;
    // The factory text of a key of [CookieBox], the twin left out; the empty text when neither
    // the language's file nor the English one exists.
    QString GetGDPRDefautText(const QString &cookie_entry, const QString &lang) const;

    // Cookie consent: the banner, its side button and the cookie box.
#include "model/rows/uqxSiteConsent.def"
    // The privacy-policy topic; null when none is set or its topic is gone. A special page is
    // stored as none.
    TQxTopic *CookieConsentMoreTopic() const;
    void SetCookieConsentMoreTopic(const TQxPageRef &Value);
    // Pixels, stored without "px".
    QString CookieSidebarWidth() const;
    void SetCookieSidebarWidth(const QString &Value);
    QString CookieSidebarPadding() const;
    void SetCookieSidebarPadding(const QString &Value);
    // The site has an advertising publisher id.
    bool HasAdSensePubId() const;

    // Texts that exist once per language. One entry of the list: a key below a base element.
    // The key's first character tells its kind: "=" an element whose text may hold the line
    // markers of multi-line fields, "*" an attribute of the base, "#muid" a picture entry whose
    // "muid" element names a media; anything else is the dotted path of an element.
    struct TLocString
    {
        QString Key;
        TXMLTag *Base = nullptr;
    };
    // Every translatable text of the site document, in a fixed order; bQuorelMode leaves out the
    // site title, the page file names and the topics under construction.
    void EnumLocStrings(QList<TLocString> &sl, bool bQuorelMode);
    // bWrite false writes the site's published texts as a PO file for translators, one entry
    // per distinct text with the pages it shows on; bWrite true reads such a file and replaces
    // each text by its translation (pictures' alternative texts in the current language). An
    // export that could not be written fails with the reason for the user.
    TPOFileResult RW2POFile(const QString &POFilename, bool bWrite);
    // An HTML page listing every text in a two-column table for a translator.
    QString EnumLocStringsAsHTML(bool bQuorelMode);
    // The codes of the site's sub-languages, switched off or not, in menu order; an entry whose
    // name is no valid language code (IsValidLanguageCode) is no language and is left out.
    void FillLanguageList(QStringList &sl) const;
    // Removes a sub-language with its values of the listed texts; marks the site modified.
    void RemoveLanguage(const QString &ISO639Code);
    // Makes the site a single-language site in that language: its values become the main ones.
    void ConvertToMonoLang(const QString &ISO639Code);
    // Appends a sub-language, its code lower-cased, to the site's language menu: switched on,
    // labelled with the language's name, with its flag picture when the menu shows flags; marks
    // the site modified. A code that is no valid language code once lower-cased is refused:
    // nothing changes and the answer is false. An entry of the same code is not looked for.
    bool AddLanguage(const QString &ISO639Code);
    // Moves the sub-language (code compared exactly) one place up or down in the menu; true when
    // it moved. Marks the site modified in every case.
    bool MoveLanguage(const QString &ISO639Code, bool bUp);
    // The element of the sub-language (code compared in any letter case); null when none.
    TXMLTag *GetLanguageTag(const QString &ISO639Code) const;
    // The site's main language, or for a multilingual site any of its sub-languages (switched
    // off or not), is written right to left.
    bool IsRTLUsed() const;
    // Gives the theme's output the flag pictures of the main language and the sub-languages
    // while the site is multilingual and its menu shows flags, else deletes their older
    // pictures; nothing for a site without sub-languages. Throws when a copy fails.
    void UpdateLangFlags();
    // UpdateLangFlags with a failure logged instead of thrown, for the setters of the switches
    // that decide the flags: they mark the site modified whatever happened. False on failure.
    bool TryUpdateLangFlags();
    // The dictionaries of the browser's spell checker for the main language, then for every
    // sub-language of a multilingual site, comma-separated ("en-US,en-GB,fr-FR"); a language
    // without a dictionary of the browser engine adds nothing.
    QString GetSpellCheckingLanguages() const;
    // A date-time with a pattern (see FormatDateTimeLCID) in the locale of the main language,
    // whatever language is being generated.
    QString FormatSiteDateTime(const QString &Format, TDateTime dt) const;
    // Copies the date-picker locale scripts of the program's templates, sub-folders included,
    // into "_scripts/jquery/" of the design output. Throws when the target folder cannot be made
    // or a copy fails.
    void CopyDatePickerLangFiles();

    // The calendar vocabulary of a language from the date-picker locale scripts of the program's
    // templates. sLang is a two-letter language code; empty (or the main language) stands for the
    // language being generated. Every call reads the script anew; a missing script or entry
    // gives empty texts (false, 1) and nothing is reported.
    // The script of the language: the main language takes the country variant of SiteLCID when
    // one exists; a language without a script takes the en-GB one.
    QString GetLocDateFile(const QString &sLang) const;
    // The suffix of the script that the generated pages load ("fr", "pt-BR"), or empty.
    QString DatePickerLangExt() const;
    // Day names, Sunday first, as JavaScript array content: nShortName 1 short, 2 shortest, any
    // other value long. nWeekDay counts from 1 (Sunday); empty beyond the list.
    QString ReadLocWeekDays(quint8 nShortName, const QString &sLang) const;
    QString ReadLocWeekDayName(int nWeekDay, quint8 nShortName, const QString &sLang) const;
    // Month names as JavaScript array content; nMonth counts from 1.
    QString ReadLocMonths(bool bShortName, const QString &sLang) const;
    QString ReadLocMonthName(int nMonth, bool bShortName, const QString &sLang) const;
    // The column title of week numbers (bShortName has no effect).
    QString ReadLocWeekHeaderName(bool bShortName, const QString &sLang) const;
    // The date format in jQuery UI notation; for "en" the site's UserDateFormat translated to it.
    QString ReadLocDateFormat(const QString &sLang) const;
    // The first day of the week, 1 for Sunday.
    int ReadLocFirstWeekDay(const QString &sLang) const;
    QString ReadLocTextClose(const QString &sLang) const;
    QString ReadLocTextPrevious(const QString &sLang) const;
    QString ReadLocTextNext(const QString &sLang) const;
    QString ReadLocTextToday(const QString &sLang) const;
    bool ReadLocShowMonthAfterYear(const QString &sLang) const;
    // sDate ("yyyy-mm-dd") by the language's date format (sFmt "d": two-digit year, "D":
    // four-digit year) or in words (see DatePickerDateInWords); only sFmt's first character
    // counts. Empty for an empty date or form, or without a script. Throws std::runtime_error
    // for a date that does not exist.
    QString FormatLocDate(const QString &sDate, const QString &sFmt, const QString &sLang) const;

    // Settings of the site document that the site object itself needs.
    // What picture markup asks of the page being generated: FGP_Design, LazyLoad, UseWebP and
    // FullWebP; and the advice text of the WebP conversion.
    // The generation under way answers them; without one, the site's mode and stored settings.
    bool GeneratingDesignPage() const override;
    int PageLazyLoad() const override;
    bool PageUseWebP() const override;
    bool PageFullWebP() const override;
    QString WebPAdviceText() const override { return GetAdviceMsg(16, false, false); }
    // FDirOutput.
    QString OutputDir() const override { return FDirOutput; }
    // What the theme asks of its site.
    QString ThemeSiteDir() const override { return FDirRoot; }
    QString ThemeSiteDataDir() const override { return FDirData; }
    void ThemeMarkSiteModified() override { SetModified(true); }
    bool ThemeIsRTLUsed() const override { return IsRTLUsed(); }
    bool ThemeUseDisplaySwap() const override;
    QString ThemeSiteMessage(const QString &msgId) const override { return _LC(msgId); }
    TThemeCssSiteValues ThemeCssValues() const override;
    // What the theme's slider and share box ask of the site (uqxSiteThemeWidgets.cpp).
    QString ThemeLangSuffix() const override;
    QStringList ThemeSubLanguages() const override;
    bool ThemeGeneratingDesign() const override { return GeneratingDesignPage(); }
    void ThemeHtml2PPHtml(QString &html) override;
    QString ThemeMediaRelPath(const QString &mediaUID, int szMin) const override;
    QList<TShareLink> ThemeShareCustomLinks() const override;
    bool ThemeShareCustomFirst() const override;

    // Tests over the paragraphs of every topic.
    // The blog service is on and some topic shows blog comments.
    bool IsISBlogUsed() const;
    // The site's own captcha is on and some topic uses it.
    bool IsCaptchaUsed() const;
    // Some form of some item (enabled or not) is sent by a custom script.
    bool IsCustomForm2mailScriptUsed() const;

    // Per-language values: the value of path + the language's suffix ("-" + code; empty for the
    // main language), falling back to the bare path, then to defValue. With bIsAttr, path names
    // an attribute of tag.
    QString ReadLocStringISO639Ext(const QString &iso639Ext, const TXMLTag *tag,
                                   const QString &path, const QString &defValue,
                                   bool bIsAttr = false) const;
    // The same in the language being generated; defValue without a tag.
    QString ReadLocString(const TXMLTag *tag, const QString &path, const QString &defValue,
                          bool bIsAttr = false) const;
    // Writes under path + the current language's suffix; nothing without a tag. Marks nothing.
    void WriteLocString(TXMLTag *tag, const QString &path, const QString &value,
                        bool bIsAttr = false);
    // Deletes the element path + the current suffix.
    void DeleteLocTag(TXMLTag *tag, const QString &path);
    // The element path + iso639Ext below tag; null when absent.
    TXMLTag *LocTagExists(TXMLTag *tag, const QString &path, const QString &iso639Ext) const;

    // Site-level topic operations. They keep the document, the topic list and the design files
    // consistent; the caller marks the site modified.
    // A name no topic has: TopicName, then TopicName + " " + 2, 3 ... (IdxStart: the first number).
    QString GetUniqueTopicName(const QString &TopicName, int IdxStart = 0);
    // The first free name of the ";"-separated candidates.
    QString GetUniqueTopicNameFromList(const QString &TopicNames);
    // A folder name made from a topic name that the data folder does not hold yet.
    QString GetUniqueTopicDir(const QString &TopicName);
    // Gives the items and paragraphs of a copied topic element new uids.
    void InitNewTopic(TXMLTag *xmlTopic);
    // Adds a topic last in the menu; null when the user cancelled the grouping question.
    TQxTopic *AddTopic(const QString &NewTopicType, const QString &NewTopicName,
                       const QString &NewTopicTitle, bool bUseCart, bool bAskForSubmenu);
    TQxTopic *DuplicateTopic(TQxTopic *srcTopic, const QString &NewTopicName,
                             const QString &NewTopicTitle);
    int GetTopicGroupCount(const QString &groupUID) const;
    void RemoveTopic(TQxTopic *ATopic);
    // The uids of the removed topics, one per line.
    QString DeleteGroup(TQxTopic *ATopic, bool bRemoveGroup, bool bDeleteAllArticlePages);
    void DisableShopcart();
    // The document, data folder or output folder is in use by another process.
    bool IsLocked() const;
    // Deletes the site folder with everything in it; true on success. Refuses anything that is
    // not a site folder. The caller then destroys the object.
    bool DeleteSite();

    // The page file name (relative address) of a topic's page, an item's page or a special page,
    // in the current generation mode and language, or in the given ones.
    QString GetPageFN(const TQxPageRef &topic, TXMLTag *item = nullptr);
    QString GetPageFN(const QString &mode, const QString &lang, const TQxPageRef &topic,
                      TXMLTag *item = nullptr, int itemNumber = 0);
    // The first topic that is no external link, not the intro page and not under construction.
    TQxTopic *GetMainTopic();
    // Whether the page of topic (its item, or none) is the site's home page: in the main
    // language (lang empty or the site's), the first topic that is no external link, not under
    // construction, not the intro page and no group other than a portal, without an item or with
    // its first enabled one (never an album's or a catalogue's item).
    bool IsMainTopic(const TQxTopic *topic, const TXMLTag *item, const QString &lang = QString());

    // A design address ("_design=" + language + "=" + topic uid or special page name + "=" +
    // item uid, item number or "noitem" + "=" + ".html"; "%3D" stands for "=") read back: the
    // language (empty when the address has none), the page (none for an unknown topic), the
    // item element or the item number (1 to 100000). An address of the item organiser names no
    // page. Logs what it cannot read.
    struct TDesignAddress
    {
        QString Lang;
        TQxPageRef Page;
        TXMLTag *Item = nullptr;
        int ItemNumber = 0;
    };
    TDesignAddress ExplodeDesignUrl(const QString &designUrl) const;
    // Makes one page in the current generation's mode and language: of a topic (its first
    // enabled item's page), of one of its items, index page pageNumber (1 to 100000) of an album
    // or catalogue, or a special page. Returns the written file's full path; empty when no page
    // is made. writeError (when given) tells why the file could not be written.
    QString GeneratePage(const TQxPageRef &topic, TXMLTag *item = nullptr, int pageNumber = 0,
                         QString *writeError = nullptr);
    // Generates the design page named by a design address in its language and returns what the
    // page assembly returns (the written file); empty when the address names no page.
    QString GeneratePage(const QString &designUrl);

    // The page titles of the terms of service, the two search pages and the checkout page in
    // the generation under way; empty when the page has none.
    QString GetTosH1();
    QString GetSearchH1();
    QString GetCheckoutH1();
    // The site map stored as a paragraph's text: the menu's topics (bDisplayMenu) and the
    // others with the special pages (bDisplayHidden); empty when both are false.
    QString GenerateSiteMapObject(bool bDisplayMenu, bool bDisplayHidden);

    // Writes the client-side search index of the language being generated (bLocalURL: with
    // the addresses of a local preview).
    void GenerateSearchEngineFiles(bool bLocalURL);

    // The outside services of the generation under way: the consent dialog of the site's own
    // cookie consent (adds the switches' states to the page's ready code), the analytics and
    // pixel snippets of the head, and the captcha widgets of a form whose submit button has the
    // id submitId (the reCAPTCHA one may add to the ready code).
    QString GetCookieConsentDialog();
    QString GetAnalyticsHtml();
    QString GetFacebookPixelHtml();
    QString GetReCaptchaHtml(const QString &submitId);
    QString GetTurnstileHtml();

    // The site build: generates the whole site in mode ("preview" or "publish") into the mode's
    // output folder, or into dstFolder when it is not empty, showing its steps on dlgBuild. False
    // when the user cancelled. Errors other than those of a single topic pass on after the site
    // is back in design mode. report (when given) receives the topics that failed, the page files
    // that could not be written and the time of each phase.
    bool GenerateSite(const QString &mode, TNKProgress &dlgBuild, const QString &dstFolder,
                      TQxSiteBuildReport *report = nullptr);
    // Copies the external files of the site's text and script fields into the output folder's
    // "_fields/" when their modification time differs.
    void UpdateExternalFields();
    // The script that blanks a preview page opened from a web server, with the notice msg.
    QString GetPreviewScript(const QString &msg) const;
    // The RSS feed of the language being generated.
    QString BuildRSSFeed();
    // Whether error code ErrCode gets an error page with the list of handled codes ErrList
    // ("404=on;500=off"; empty: every code).
    bool IsHttpErrorHandled(const QString &ErrCode, const QString &ErrList) const;
    // Writes ".htaccess" and "_error-msg.php" into the output folder.
    void GenerateHtAccess();
    // Writes, copies or deletes the output folder's "robots.txt"; true when the site has one.
    bool CopyWebsiteRobotsFilename();
    // Generates the i-Services of the generation under way (every one with bCreateAll).
    void GenerateISFiles(bool bCreateAll);

    // Site address and derived shop tests. Every answer is computed from the document and the
    // topic list when asked.
    // The site's public address as the user typed it ("site.host.remote_site"), else the program
    // setting [WebHost] "RemoteSite" when the document has none.
    QString RemoteSite() const;
    // RemoteSite without a final "/" and with its scheme; with bHintIfEmpty, sHint or a
    // translated placeholder when there is none.
    QString GetAbsoluteURL(bool bHintIfEmpty = false, const QString &sHint = QString()) const;
#include "model/rows/uqxSiteAddress.def" // bodies: settings/uqxSiteAddress.cpp
    // The intro page's uid: one that names no topic is deleted and reads as empty.
    QString SiteIntroPageUID();
    void SetSiteIntroPageUID(const QString &Value);
    // The expiry date (at midnight) of the certificate that serves the public address over
    // https, read from this computer; 0 when none could be read, the reason in "sslexpdate.txt".
    TDateTime GetSSLExpDateFromHost() const;
    // Some topic shows prices.
    bool IsPriceUsed() const;
    // Some topic shows prices and has the cart.
    bool IsCartUsed() const;
    // The cart is used and customers log in to their accounts.
    bool IsLoginUsed() const;
    // The catalogues that are not under construction (with bUsePriceOnly, those showing prices);
    // bStopIfOneFound stops at the first, so the answer is 0 or 1.
    int GetCatalogsCount(bool bUsePriceOnly, bool bStopIfOneFound) const;
    // The uid of the main catalogue of the shop: the stored one while it names a topic or a
    // special page, else the first catalogue with prices and cart. A uid that names nothing is
    // not stored; a change marks the cart files outdated.
    QString MerchantEShopUID() const;
    void SetMerchantEShopUID(const QString &Value);
    // The first topic whose uid is ATopicUID (exact); null when none.
    TQxTopic *GetTopicFromUID(const QString &ATopicUID) const;
    // The same, where a special page may stand for a topic: without such a topic,
    // "PFN_TOPIC_TOS" is the terms page and "PFN_TOPIC_ACCOUNTS" the customer-accounts page.
    TQxPageRef GetPageRefFromUID(const QString &ATopicUID) const;
    // The place of the topic among the topics that are no external links (its row in the
    // topics step's list, after the entry that adds a topic); -1 when no topic has the uid.
    int GetTopicIndexFromUID(const QString &ATopicUID) const;
    // The topic may be offered the "under construction" mark: it may always leave it, and may
    // take it unless every topic would then be under construction. Never for external links,
    // the intro page or a site of fewer than two topics.
    bool CanBeUnderConstruction(const TQxTopic *ATopic) const;
    // The translated label of the terms page: of sale when prices are shown, else of use.
    QString GetSiteTermsLabel() const;
    // A price text as HTML inside a "qx-price" span ("qx-price striked" with bStrike): a number
    // in the site's currency form, any other text as typed; empty for an empty price.
    QString FormatPriceToHTML(const QString &sPrice, bool bStrike) const;

    // Page file names of topics: the extension of the topic's stored file name in the language
    // being generated (empty when the stored name has none), ".html" without a topic or a stored
    // name; the home page's file "index" + that extension; the same with the suffix of a
    // sub-language being generated before the extension ("index-de.html").
    QString GetHTMLDefExt(const TQxTopic *ATopic) const;
    QString GetIndexFilename(const TQxTopic *ATopic) const;
    QString Get_ML_HTMLMainFilename(const TQxTopic *ATopic) const;

    // Users of protected topics. Some topic is protected; some topic other than ATopic is open
    // to a list of named users only.
    bool IsProtectionUsed() const;
    bool HasAnotherUserProtectedTopicThan(const TQxTopic *ATopic) const;
    // Gives the added users (one name per line) access to every protected topic with a list of
    // names, and takes the deleted ones out of every list; topics open to all users stay so.
    // Only the topics whose list changed are written, and so marked modified.
    void UpdateUsersToAllTopicTopics(const QString &sUsersToAdd, const QString &sUsersToDelete);

    // Shop values and texts.
    // The public IP address of the user's computer for the translation services (see the
    // program-wide lookup GetUserIP); the empty text when none or when the user did not allow it.
    QString GetUserIP() const;
    // An amount in the site's currency form.
    QString FormatSiteCurrency(double value, bool NoThousandSeparator = false) const;
    // The cart data's country rows and a readable country list for the shop dialogs.
    QString GetSC_Countries(quint32 LocaleLCID, const QString &cntList) const;
    QString GetSC_CountriesAsList(quint32 LocaleLCID, const QString &cntList,
                                  bool bMultiline) const;
    // One line per tax: uid=autoapply/rate#name + ASepChar.
    QString GetSC_TaxesList(const QString &ASepChar) const;
    QString GetMD5Of(const QString &text, bool bUpperCase, const QString &prefix) const;
    QString GetTermsOfSaleLink(bool bPopup);
    QString GetPrivacyPolicyLink(bool bLink);

    // Site message catalogues: loads the four catalogue texts of the current and the main
    // language, and looks a message up in them.
    void FML_LoadLCFiles();
    QString _LC(const QString &szMsgId) const;

    // Site fields: rebuilds the text and script lists from "site.fields" and the value files;
    // writes the value files (false when one could not be written).
    bool LoadSiteFields();
    bool SaveSiteFields();

    // User accounts ("useraccounts.ini") and contacts ("contacts.xml") of the data folder. The
    // saves write only what changed and return false when a file could not be written.
    void LoadUsers();
    bool SaveUSers();
    void LoadContacts();
    bool SaveContacts();
    // The first contact with that address (any letter case); null when none.
    TXMLTag *FindContact(const QString &sEmail);
    // The first contact (bContinue false) or the one after the last returned; null at the end.
    TXMLTag *GetNextContact(bool bContinue);
    // Adds the contact, replacing one with the same address; marks the site modified.
    void ImportContact(const QString &sName, const QString &sEmail);
    void RemoveContact(const QString &sEmail);

    // Makes lang (an ISO 639 code, or "clear") the language being generated.
    void SetFMLVars(const QString &lang, bool bForceReload);

    // Collection of unreferenced files: walks the whole document, keeps what it references and
    // hands the rest to the trash folder of the data folder ("_temp/gc_trash/"). Throws when the
    // walk fails, before anything is discarded.
    void GarbageCollect();
    // Moves a file of the site folder into the trash folder (its path below the site folder
    // kept); false for a file outside the site folder or one that could not be moved.
    bool GCDiscardFile(const QString &fileName) override;
    // Empties the trash folder; a save does it once the document was written.
    void GCEmptyTrash();

    // Brings documents and files of older program versions up to date; runs while the site is
    // opened with its data.
    void Check();

    // Conversion of older versions.
    // Points every topic whose parent group no longer exists at the nearest group before it, or
    // at the top level when there is none.
    void CheckAndUpdateTopicGroupErrors();
    // Turns the user accounts file of old versions ("webusers.ini") into "useraccounts.ini".
    void ImportOldUsers();
    // An old text without the markup older versions stored in it (HTML blocks, page macros,
    // light-markup formatting tokens); "http://" addresses keep their "//".
    static QString ConvertOldText(const QString &text, bool removeHtmlBlocks);
    // Shop data and topic content of older versions.
    void CheckShipments();
    void ConvertV3ShopData();
    void ImportV4PaymentModes();
    void ConvertPaymentScriptFiles();
    void ConvertRelatedProducts();
    void ConvertPayPal1To2();
    void ConvertPayPalPillButton12();
    void ImportOldTopicData();
    // What the conversion of a version-3 shop could not take over; shown once after it (HTML).
    QString FConversionNotice;

    // The document existed but could not be read completely: the site then refuses to be saved
    // over it.
    bool DocumentDamaged() const { return FDocumentDamaged; }

    // Payment and server scripts.
    // Light wiki markup of older versions as HTML; options: 1 paragraphs, lists, headings and
    // centred lines; 2 automatic links.
    QString Wiki2Html(const QString &AString, int wikiOptions) const;
    // A stored text as page HTML outside design mode (references, markers, fields, macros).
    void Html2PPHtml(QString &html);
    // A page address without its index page name in publish mode.
    QString RemoveIndexFilename(const QString &sURL) const;
    // Removes the "%" + name + "%" placeholders of the site's fields.
    void RemoveScriptFields(QString &text) const;
    // The floating editing toolbar of the design view for a page element of a kind ("tobotbtn"
    // ...), for the HTML element ATagID or the paragraph ABrickVal; for design editing only.
    QString GetDesignToolbar(const QString &AType, const QString &ATagID = QString(),
                             TXMLTag *ABrickVal = nullptr) const;
    // A design page with its editing markup: design mode while the design-editing switch is on.
    bool IsDesignEditing() const;
    // The attributes that tie an editable field (the value xmlTagName inside xmlTagRef) to the
    // site document, or empty outside design editing.
    QString MakeCEAttr(const TXMLTag *xmlTagRef, const QString &xmlTagName) const;
    // In design editing oTag + those attributes + ">" + content + cTag; otherwise content alone.
    QString MakeCEAttr(const TXMLTag *xmlTagRef, const QString &xmlTagName, const QString &content,
                       const QString &oTag, const QString &cTag) const;
    // The design page's handle of an element of the site document, and the element behind a
    // handle that the page sends back (null when it names no element of the document).
    QString ElementHandle(const TXMLTag *element) const;
    TXMLTag *ElementFromHandle(const QString &handle) const;
    // The same for an editable field: the handle carries the field's path, and a handle comes
    // back with a path only when that path was handed out with it.
    QString ElementHandle(const TXMLTag *element, const QString &fieldPath) const;
    TXMLTag *ElementFromHandle(const QString &handle, const QString &fieldPath) const;
    // The shop's key pair ("public_key.pem", "private_key.pem" of the data folder), made when
    // missing or when asked; an error text, empty on success. There is no built-in pair: a site
    // without one gets its own.
    QString GenerateKeys(bool RegenerateIfExists);
    // The key texts; empty when the site has none.
    QString GetPublicKey() const;
    QString GetPrivateKey() const;
    // The site owner's address for server scripts; never empty.
    QString GetDefaultUserEmail() const;
    QString GetDefaultEmailFromSiteURL() const;

    // Folders, each ending with "/".
    QString FSiteFileName;
    QString FDirRoot;
    QString FDirData;
    QString FDirShopcart;
    QString FDirIServ;
    QString FDirPayments;
    QString FDirShipments;
    QString FDirOutput;
    QString FDirOutputDesign;
    QString FDirOutputPreview;
    QString FDirOutputPublish;

    // The site document and the objects that model the rest of the project; the topic list,
    // theme and media library are absent on a site opened without data.
    std::unique_ptr<TXMLParser> FXMLData;
    TQxPageNameCache FPagesFNDic;
    std::unique_ptr<TQxTopicList> FTopicList;
    std::unique_ptr<TQxTheme> FNewTheme;
    std::unique_ptr<TQxMediaLib> FMediaLib;

    std::unique_ptr<TXMLParser> FxmlContacts;
    bool FContactsModified = false;
    std::unique_ptr<TQxSiteFieldList> FUsers;
    bool FUsersModified = false;
    std::unique_ptr<TQxSiteFieldList> FSiteFieldScripts;
    std::unique_ptr<TQxSiteFieldList> FSiteFieldTexts;
    bool FSiteFieldModified = false;

    // The generation mode, set by SetMode. The model's own operations depend on it (topics
    // under construction show in previews, design pages have names of their own).
    QString FGP_mode;
    bool FGP_Design = false;
    bool FGP_Preview = false;
    bool FGP_Publish = false;
    // Publish mode with SSL, or a template export; the scheme of generated addresses.
    bool FGP_SSL = false;
    QString FGP_HTTP_S;
    // The site is being exported as a template; set before SetMode.
    bool FGP_ExportTemplate = false;
    // Console tracing in generated scripts (outside design mode, [DEBUG] "ConsoleLog").
    bool FGP_ConsoleLog = false;
    // The generation under way (a TQxGenerator, the context of its generators); null when none
    // runs. It sets the mode above and the language below while it runs.
    TQxGenerationState *FGenerator = nullptr;
    // A generation under way prints a topic to PDF.
    bool Printing() const;
    // Handles given out to design pages; asking for one is no change of the site.
    mutable TQxElementHandles FElementHandles;

    // Language state of the generation.
    bool FML_Enabled = false;
    bool FML_IsSubLang = false;
    bool FML_IsMainLang = true;
    int FML_EnabledSubLangCount = 0;
    QString FML_LangISO639;
    QString FML_CountryCode;
    QString FML_LangISO639Ext;
    bool FML_IsRTL = false;
    QString FML_LeftAlign = QStringLiteral("left");
    QString FML_RightAlign = QStringLiteral("right");
    quint32 FML_LCID = 0;
    QString FML_LC_CurrentUsr;
    QString FML_LC_CurrentDef;
    QString FML_LC_SiteUsr;
    QString FML_LC_SiteDef;
    // The site's PO catalogue of the current language, sorted: "_locales/" + code + ".po" of
    // the data folder; empty when the site has none.
    TPOFile FML_POFile;

private:
    void Open(bool bReadData);
    void ReadDocument(bool bReadData);
    void RefreshScriptFolder();
    void ReadData();
    bool WriteDocument();
    bool SaveData();

    bool FModified = false;
    bool FDocumentDamaged = false;
    TSiteModifiedEvent FOnSiteModified;
    QString FSaveError;
    // The site secret once read or made; empty before.
    mutable QByteArray FSiteSecret;
};
#include "model/uqxRowsEnd.h"

// Process-wide answers of the topic upgrade about per-item shipping prices, reset by every
// opening of a site.
extern bool AddShippingToPrice;
extern bool ShippingQuestionAsked;

// When set, a save calls it once the previous document has its temporary backup name and
// before that name becomes the ".bak": lets tests stand for a save killed there.
extern std::function<void()> SiteBackupLinkedHook;

// Generates every i-Service of a site that is being opened or converted from an older version
// (the site build sets it at start-up; unset, nothing is generated).
extern std::function<void(TQxSite &site)> SiteGenerateISFilesHook;

// State of a backup restore, shared with the caller's password handler: the prompts left, the
// handler gave up, and the archive's comment shown as a hint. RestoreSite sets them.
extern int RestorePasswordTries;
extern bool RestorePasswordRefused;
extern QString RestoreArchiveComment;
// Asks the user for a backup password; false when the user cancelled.
using TAskPasswordEvent =
    std::function<bool(const QString &prompt, const QString &caption, QString &password)>;
// The password handler of a restore: up to three prompts (with the archive's comment as a hint),
// then every enciphered entry is skipped and the restore reports the wrong password.
TZFPasswordEvent MakeRestorePasswordHandler(const TAskPasswordEvent &askPassword);

// The raw document text as the opening reads it: the placeholder description of sample topics
// emptied and, for documents of versions before 12.1.4.973, the class names of the older icon
// font rewritten.
QString UpgradeSiteDocumentText(const QString &text, const QString &version);
// The inner text of the first "qxversion" element of a raw document text, trimmed.
QString ReadRawSiteVersion(const QString &text);
// The parts of a version text "a.b.c.d" as the site's version operations read them.
int SiteMajorVersion(const QString &version);
int SiteMinorVersion(const QString &version);
int SiteBuildVersion(const QString &version);

// Removes the obsolete "%QX-...%" macros of older versions from a text.
QString RemoveObsoleteMacros(const QString &text);

// The site document's file name written by a major version ("site.xml" for 1 to 3, "site4.xml"
// ... "site13.xml"); empty for a version the program never had.
QString SiteFileNameForVersion(int major);
// The path an older site document takes when it is converted in place: its old file name becomes
// "site13.xml". Only the file name is looked at, so folder names that happen to contain an old
// document name stay. A path without an old name is returned unchanged.
QString CurrentSiteFileName(const QString &oldPath);
