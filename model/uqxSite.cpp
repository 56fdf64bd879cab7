#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "media/uqxWebPConversion.h"
#include "model/uqxGit.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxSiteLock.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <unistd.h>

bool AddShippingToPrice = true;
bool ShippingQuestionAsked = false;

// Version texts

static QString VersionField(const QString &version, int index)
{
    return version.split(u'.').value(index);
}

// A field of a version text as a number; 0 when it is none. Digits too many to count (a damaged
// stamp) give the largest number: such a site must count as newer, never as one so old that the
// conversion of the first versions runs over it.
static int VersionNumber(const QString &field)
{
    bool ok = false;
    const int number = field.toInt(&ok);
    if (ok)
        return number;
    const bool digits = !field.isEmpty() && std::all_of(field.begin(), field.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    return digits ? std::numeric_limits<int>::max() : 0;
}

int SiteMajorVersion(const QString &version)
{
    if (!version.contains(u'.'))
        return 0;
    return VersionNumber(VersionField(version, 0));
}

int SiteMinorVersion(const QString &version)
{
    if (version.isEmpty())
        return 0;
    int minor = VersionNumber(VersionField(version, 2));
    const int second = VersionNumber(VersionField(version, 1));
    // Versions before 13 counted their minor releases in the second field ("12.1.4" is 14).
    // A second field too large for that (a damaged document) gives the largest minor version
    // rather than overflow.
    if (minor < 10 && second > 0) {
        constexpr int largest = std::numeric_limits<int>::max();
        minor = second > (largest - 9) / 10 ? largest : minor + 10 * second;
    }
    return minor;
}

int SiteBuildVersion(const QString &version)
{
    const int dot = version.lastIndexOf(u'.');
    if (dot < 0)
        return 0;
    return VersionNumber(version.mid(dot + 1));
}

QString ReadRawSiteVersion(const QString &text)
{
    return Trim(CopyBetween(text, QStringLiteral("<qxversion>"), QStringLiteral("</qxversion>")));
}

// Raw document upgrade

struct TSiteIconRename
{
    const char16_t *From;
    const char16_t *To;
    // When set, every run from From to the next RangeEnd is replaced by To.
    const char16_t *RangeEnd = nullptr;
};

// The class names of the older icon font and their successors, applied in this order: a row
// sees the output of the rows before it.
static const TSiteIconRename IconRenames[] = {
    {u" icon-large", u" fa-lg"},
    {u" icon-2x", u" fa-2x"},
    {u" icon-3x", u" fa-3x"},
    {u" icon-4x", u" fa-4x"},
    {u"class=&quot;icon-", u"class=&quot;fa fa-"},
    {u" fa-ban-circle", u" fa-ban"},
    {u" fa-bar-chart", u" fa-bar-chart-o"},
    {u" fa-beaker", u" fa-flask"},
    {u" fa-bell-alt", u" fa-bell"},
    {u" fa-bell", u" fa-bell-o"},
    {u" fa-bitbucket-sign", u" fa-bitbucket-square"},
    {u" fa-bookmark-empty", u" fa-bookmark-o"},
    {u" fa-building", u" fa-building-o"},
    {u" fa-calendar-empty", u" fa-calendar-o"},
    {u" fa-check-empty", u" fa-square-o"},
    {u" fa-check-minus", u" fa-minus-square-o"},
    {u" fa-check-sign", u" fa-check-square"},
    {u"-square-o-square-o", u""},
    {u" fa-check ", u" fa-check-square-o "},
    {u" fa-check<", u" fa-check-square-o<"},
    {u" fa-chevron-sign-down", u" fa-chevron-circle-down"},
    {u" fa-chevron-sign-left", u" fa-chevron-circle-left"},
    {u" fa-chevron-sign-right", u" fa-chevron-circle-right"},
    {u" fa-chevron-sign-up", u" fa-chevron-circle-up"},
    {u" fa-circle-arrow-down", u" fa-arrow-circle-down"},
    {u" fa-circle-arrow-left", u" fa-arrow-circle-left"},
    {u" fa-circle-arrow-right", u" fa-arrow-circle-right"},
    {u" fa-circle-arrow-up", u" fa-arrow-circle-up"},
    {u" fa-circle-blank", u" fa-circle-o"},
    {u" fa-cny", u" fa-rub"},
    {u" fa-collapse-alt", u" fa-collapse-o"},
    {u" fa-collapse-top", u" fa-caret-square-o-up"},
    {u" fa-collapse ", u" fa-caret-square-o-down "},
    {u" fa-collapse<", u" fa-caret-square-o-down<"},
    {u" fa-lemon-o-o", u" fa-lemon-o ", u"-o-o "},
    {u" fa-comment-alt", u" fa-comment-o"},
    {u" fa-comments-alt", u" fa-comments-o"},
    {u" fa-copy", u" fa-files-o"},
    {u" fa-cut", u" fa-scissors"},
    {u" fa-dashboard", u" fa-tachometer"},
    {u" fa-double-angle-down", u" fa-angle-double-down"},
    {u" fa-double-angle-left", u" fa-angle-double-left"},
    {u" fa-double-angle-right", u" fa-angle-double-right"},
    {u" fa-double-angle-up", u" fa-angle-double-up"},
    {u" fa-download-alt", u" fa-download"},
    {u" fa-download", u" fa-arrow-circle-o-down"},
    {u" fa-edit-sign", u" fa-pencil-square"},
    {u" fa-edit", u" fa-pencil-square-o"},
    {u" fa-ellipsis-horizontal", u" fa-ellipsis-h"},
    {u" fa-ellipsis-vertical", u" fa-ellipsis-v"},
    {u" fa-envelope-alt", u" fa-envelope-o"},
    {u" fa-exclamation-sign", u" fa-exclamation-circle"},
    {u" fa-expand-alt", u" fa-expand-o"},
    {u" fa-expand", u" fa-caret-square-o-right"},
    {u" fa-external-link-sign", u" fa-external-link-square"},
    {u" fa-eye-close", u" fa-eye-slash"},
    {u" fa-eye-open", u" fa-eye"},
    {u" fa-facebook-sign", u" fa-facebook-square"},
    {u" fa-facetime-video", u" fa-video-camera"},
    {u" fa-file-alt", u" fa-file-o"},
    {u" fa-file-text-alt", u" fa-file-text-o"},
    {u" fa-flag-alt", u" fa-flag-o"},
    {u" fa-folder-close-alt", u" fa-folder-o"},
    {u" fa-folder-close", u" fa-folder"},
    {u" fa-folder-open-alt", u" fa-folder-open-o"},
    {u" fa-food", u" fa-cutlery"},
    {u" fa-frown", u" fa-frown-o"},
    {u" fa-fullscreen", u" fa-arrows-alt"},
    {u" fa-github-sign", u" fa-github-square"},
    {u" fa-google-plus-sign", u" fa-google-plus-square"},
    {u" fa-group", u" fa-users"},
    {u" fa-h-sign", u" fa-h-square"},
    {u" fa-hand-down", u" fa-hand-o-down"},
    {u" fa-hand-left", u" fa-hand-o-left"},
    {u" fa-hand-right", u" fa-hand-o-right"},
    {u" fa-hand-up", u" fa-hand-o-up"},
    {u" fa-hdd", u" fa-hdd-o"},
    {u" fa-heart-empty", u" fa-heart-o"},
    {u" fa-hospital", u" fa-hospital-o"},
    {u" fa-indent-left", u" fa-outdent"},
    {u" fa-indent-right", u" fa-indent"},
    {u" fa-info-sign", u" fa-info-circle"},
    {u" fa-keyboard", u" fa-keyboard-o"},
    {u" fa-legal", u" fa-gavel"},
    {u" fa-lemon ", u" fa-lemon-o "},
    {u" fa-lemon<", u" fa-lemon-o<"},
    {u" fa-lemon-o-o", u" fa-lemon-o ", u"-o-o "},
    {u" fa-lightbulb", u" fa-lightbulb-o"},
    {u" fa-linkedin-sign", u" fa-linkedin-square"},
    {u" fa-meh ", u" fa-meh-o "},
    {u" fa-meh<", u" fa-meh-o<"},
    {u" fa-meh-o-o", u" fa-meh-o ", u"-o-o "},
    {u" fa-microphone-off", u" fa-microphone-slash"},
    {u" fa-minus-sign-alt", u" fa-minus-square"},
    {u" fa-minus-sign", u" fa-minus-circle"},
    {u" fa-mobile-phone", u" fa-mobile"},
    {u" fa-moon ", u" fa-moon-o "},
    {u" fa-moon<", u" fa-moon-o<"},
    {u" fa-moon-o-o", u" fa-moon-o ", u"-o-o "},
    {u" fa-move", u" fa-arrows"},
    {u" fa-off", u" fa-power-off"},
    {u" fa-ok-circle", u" fa-check-circle-o"},
    {u" fa-ok-sign", u" fa-check-circle"},
    {u" fa-ok", u" fa-check"},
    {u" fa-paper-clip", u" fa-paperclip"},
    {u" fa-paste", u" fa-clipboard"},
    {u" fa-phone-sign", u" fa-phone-square"},
    {u" fa-picture ", u" fa-picture-o "},
    {u" fa-picture<", u" fa-picture-o<"},
    {u" fa-picture-o-o", u" fa-picture-o ", u"-o-o "},
    {u" fa-pinterest-sign", u" fa-pinterest-square"},
    {u" fa-play-circle", u" fa-play-circle-o"},
    {u" fa-play-sign", u" fa-play-circle"},
    {u" fa-plus-sign-alt", u" fa-plus-square"},
    {u" fa-plus-sign", u" fa-plus-circle"},
    {u" fa-pushpin", u" fa-thumb-tack"},
    {u" fa-question-sign", u" fa-question-circle"},
    {u" fa-remove-circle", u" fa-times-circle-o"},
    {u" fa-remove-sign", u" fa-times-circle"},
    {u" fa-remove ", u" fa-times "},
    {u" fa-remove<", u" fa-times<"},
    {u" fa-reorder", u" fa-bars"},
    {u" fa-resize-full", u" fa-expand"},
    {u" fa-resize-horizontal", u" fa-arrows-h"},
    {u" fa-resize-small", u" fa-compress"},
    {u" fa-resize-vertical", u" fa-arrows-v"},
    {u" fa-rss-sign", u" fa-rss-square"},
    {u" fa-save", u" fa-floppy-o"},
    {u" fa-screenshot", u" fa-crosshairs"},
    {u" fa-share-alt", u" fa-share"},
    {u" fa-share-sign", u" fa-share-square"},
    {u" fa-share ", u" fa-share-square-o "},
    {u" fa-share<", u" fa-share-square-o<"},
    {u" fa-sign-blank", u" fa-square"},
    {u" fa-signin", u" fa-sign-in"},
    {u" fa-signout", u" fa-sign-out"},
    {u" fa-smile ", u" fa-smile-o "},
    {u" fa-smile<", u" fa-smile-o<"},
    {u" fa-smile-o-o", u" fa-smile-o ", u"-o-o "},
    {u" fa-sort-by-alphabet-alt", u" fa-sort-alpha-desc"},
    {u" fa-sort-by-alphabet", u" fa-sort-alpha-asc"},
    {u" fa-sort-by-attributes-alt", u" fa-sort-amount-desc"},
    {u" fa-sort-by-attributes", u" fa-sort-amount-asc"},
    {u" fa-sort-by-order-alt", u" fa-sort-numeric-desc"},
    {u" fa-sort-by-order", u" fa-sort-numeric-asc"},
    {u" fa-sort-down", u" fa-sort-asc"},
    {u" fa-sort-up", u" fa-sort-desc"},
    {u" fa-stackexchange", u" fa-stack-overflow"},
    {u" fa-star-empty", u" fa-star-o"},
    {u" fa-star-half-empty", u" fa-star-half-o"},
    {u" fa-sun ", u" fa-sun-o "},
    {u" fa-sun<", u" fa-sun-o<"},
    {u" fa-sun-o-o", u" fa-sun-o ", u"-o-o "},
    {u" fa-thumbs-down-alt", u" fa-thumbs-o-down"},
    {u" fa-thumbs-up-alt", u" fa-thumbs-o-up"},
    {u" fa-time", u" fa-clock-o"},
    {u" fa-trash ", u" fa-trash-o "},
    {u" fa-trash<", u" fa-trash-o<"},
    {u" fa-trash-o-o", u" fa-trash-o ", u"-o-o "},
    {u" fa-tumblr-sign", u" fa-tumblr-square"},
    {u" fa-twitter-sign", u" fa-twitter-square"},
    {u" fa-unlink", u" fa-chain-broken"},
    {u" fa-upload-alt", u" fa-upload"},
    {u" fa-upload ", u" fa-arrow-circle-o-up "},
    {u" fa-upload<", u" fa-arrow-circle-o-up<"},
    {u" fa-warning-sign", u" fa-exclamation-triangle"},
    {u" fa-xing-sign", u" fa-xing-square"},
    {u" fa-youtube-sign", u" fa-youtube-square"},
    {u" fa-zoom-in", u" fa-search-plus"},
    {u" fa-zoom-out", u" fa-search-minus"},
};

// The sample text of the templates of older versions, which an upgrade empties.
static const QString &sampleDescription()
{
    static const QString text = QStringLiteral(
        "<description>Nunc sit amet tortor sit amet lacus sagittis posuere cursus vitae nunc.");
    return text;
}

// The first version whose documents use the present icon classes.
static bool hasPresentIconClasses(const QString &version)
{
    return CompareVersions(version, QStringLiteral("12.1.4.973")) >= 0;
}

QString UpgradeSiteDocumentText(const QString &text, const QString &version)
{
    QString result = text;
    if (result.contains(sampleDescription()))
        result = ReplaceBetween(result, sampleDescription(), QStringLiteral("</description>"),
                                QStringLiteral("<description/>"), true, true);
    if (!hasPresentIconClasses(version)) {
        for (const TSiteIconRename &row : IconRenames) {
            const QString from = QString::fromUtf16(row.From);
            const QString to = QString::fromUtf16(row.To);
            if (row.RangeEnd)
                result =
                    ReplaceBetween(result, from, QString::fromUtf16(row.RangeEnd), to, true, true);
            else
                result.replace(from, to);
        }
    }
    return result;
}

// True when the document's bytes show that UpgradeSiteDocumentText would leave its text as it is,
// so that the bytes can be read without a decoded copy. The markers are ASCII and the bytes read
// as UTF-8 or ANSI, so that markers found among the bytes stand the same in the text; where that
// is not sure (a mark of UTF-16, a version stamp beyond ASCII or holding a line break) the text
// is upgraded.
static bool bytesNeedNoTextUpgrade(QByteArrayView bytes)
{
    const TEncoding marked = DetectByteOrderMark(bytes);
    if (marked != TEncoding::Auto && marked != TEncoding::UTF8)
        return false;
    // As ReadRawSiteVersion finds it.
    const QByteArrayView start("<qxversion>");
    const qsizetype from = bytes.indexOf(start);
    if (from < 0)
        return false;
    const qsizetype inner = from + start.size();
    const qsizetype end = bytes.indexOf(QByteArrayView("</qxversion>"), inner);
    if (end <= inner)
        return false;
    const QByteArrayView stamp = bytes.sliced(inner, end - inner);
    if (std::any_of(stamp.begin(), stamp.end(),
                    [](char c) { return (c & 0x80) || c == '\r' || c == '\n'; }))
        return false;
    return hasPresentIconClasses(Trim(QString::fromLatin1(stamp))) &&
           !bytes.contains(sampleDescription().toLatin1());
}

// The site object

TQxSite::TQxSite(const QString &SiteFileName, bool bReadData, TSiteModifiedEvent OnSiteModified)
    : FOnSiteModified(std::move(OnSiteModified))
{
    TQxMainServices &main = QxMainServices();
    TQxSite *const previous = main.FCurrentSite;
    // A half-built object goes away; the main window must not keep pointing at it.
    auto restoreCurrent = qScopeGuard([&] {
        if (main.FCurrentSite == this)
            main.FCurrentSite = previous;
    });
    SetMode(QStringLiteral("design"));
    AddShippingToPrice = true;
    ShippingQuestionAsked = false;
    FSiteFileName = QFileInfo(SiteFileName).absoluteFilePath();
    Open(bReadData);
    restoreCurrent.dismiss();
}

TQxSite::~TQxSite()
{
    // A WebP conversion may still be writing the pictures of this site: it stops, and its worker
    // is waited for, before anything of the site goes.
    FWebPConversion.reset();
    FNewTheme.reset();
    FMediaLib.reset();
    // Topics own their elements inside the document: they go first.
    FTopicList.reset();
    FXMLData.reset();
    FPagesFNDic.clear();
    FxmlContacts.reset();
    FUsers.reset();
    FSiteFieldTexts.reset();
    FSiteFieldScripts.reset();
    TQxMainServices &main = QxMainServices();
    if (main.FCurrentSite == this)
        main.FCurrentSite = nullptr;
}

void TQxSite::Open(bool bReadData)
{
    FDirRoot = QFileInfo(FSiteFileName).absolutePath();
    if (!FDirRoot.endsWith(u'/'))
        FDirRoot += u'/';
    FDirData = FDirRoot + QStringLiteral("Data/");
    FDirShopcart = FDirData + QStringLiteral("_shopcart/");
    FDirIServ = FDirData + QStringLiteral("_iserv/");
    FDirPayments = FDirShopcart + QStringLiteral("payments/");
    FDirShipments = FDirShopcart + QStringLiteral("shipments/");

    FDirOutputDesign = FDirRoot + QStringLiteral("Design/");
    const QString oldOutput = FDirRoot + QStringLiteral("Output");
    if (!QFileInfo(FDirOutputDesign).isDir() && QFileInfo(oldOutput).isDir()) {
        // Older versions called the design output "Output"; where it cannot be renamed the old
        // folder goes on serving as the design folder.
        if (!QDir().rename(oldOutput, FDirRoot + QStringLiteral("Design")))
            FDirOutputDesign = oldOutput + u'/';
    }
    FDirOutputPreview = FDirRoot + QStringLiteral("Preview/");
    FDirOutputPublish = FDirRoot + QStringLiteral("Publish/");
    FDirOutput = FDirOutputDesign;

    QDir().mkpath(FDirData);
    if (!QFileInfo(FDirData).isDir())
        QxMainServices().ShowCriticalSecurityError(FDirData);
    for (const QString &folder :
         {FDirShopcart, FDirIServ, FDirPayments, FDirShipments, FDirData + QStringLiteral("_temp/"),
          FDirOutput + QStringLiteral("_scripts/"), FDirOutputDesign})
        QDir().mkpath(folder);

    // A save killed between writing and renaming leaves its temporary file for good. Only the
    // instance holding the lock may remove such files: another instance's save under way has
    // files of the same kind.
    if (TQxSiteLock::HoldsSiteLock(FSiteFileName)) {
        for (const QString &file : SaveLeftovers(FDirRoot)) {
            if (!QFile::remove(file))
                qWarning("The temporary file \"%s\" of an interrupted save could not be removed.",
                         qUtf8Printable(file));
        }
    }

    GCRestoreSnapshots();
    ClearFolderAttributes(FDirData);
    FML_LCID = quint32(SiteLCID());
    QxMainServices().FCurrentSite = this;
    FML_LoadLCFiles();

    ReadDocument(bReadData);
    if (bReadData)
        ReadData();
}

// A site document that says it is UTF-8 and holds bytes that are not is read as UTF-8 all the
// same, the damaged bytes as U+FFFD: the user learns where, to mend the texts there. Nothing is
// written until the site is saved, and the save keeps the file as it is now as its backup.
static void ReportDamagedBytes(const QString &fileName, const TUTF8Damage &damage)
{
    const QString name = QFileInfo(fileName).fileName();
    const QString where =
        damage.Count == 1
            ? _("The site document \"%1\" holds a damaged character (bytes that are not UTF-8) "
                "at line %2, column %3.")
                  .arg(name, QString::number(damage.Line), QString::number(damage.Column))
            : _("The site document \"%1\" holds %2 damaged characters (bytes that are not "
                "UTF-8), the first at line %3, column %4.")
                  .arg(name, QString::number(damage.Count), QString::number(damage.Line),
                       QString::number(damage.Column));
    const QString text =
        _("<b>Damaged characters in the site</b><br><br>%1<br><br>Each is shown as \"%2\": check "
          "the texts there. The file stays as it is until you save the site; saving keeps it as "
          "\"%3\".")
            .arg(where.toHtmlEscaped(), QString(QChar::ReplacementCharacter),
                 (name + QStringLiteral(".bak")).toHtmlEscaped());
    qWarning("%s", qUtf8Printable(where));
    QxMainServices().ShowMessageEx(0, text, 0, QString());
}

void TQxSite::ReadDocument(bool bReadData)
{
    FElementHandles.Clear();
    FXMLData = std::make_unique<TXMLParser>();
    FXMLData->SetXMLFileName(FSiteFileName);
    // A document that cannot be read whole is not opened for work: saving the part that was read
    // would replace the user's site, and collecting files against it would delete what the
    // unread part still uses. Read without its data, the part read serves for reading values.
    // The place of the damage is counted in the text as read and upgraded.
    TXMLParseResult parsed;
    TUTF8Damage damage;
    bool blank = false;
    {
        const TFileBytes file(FSiteFileName);
        const QByteArrayView bytes = file.Bytes();
        // The check looks through the whole file. Its pages stay for the parse, whose readers
        // give them back as they pass: dropped here, each would be fetched again.
        const bool asTheyStand = bytesNeedNoTextUpgrade(bytes);
        if (asTheyStand) {
            // The usual case: the bytes are read as they stand, without a decoded copy. They
            // hold a version stamp, so they are not blank.
            file.ReadReleasing([&] {
                parsed = FXMLData->ParseBytes(bytes);
                damage = FXMLData->DecodeDamage();
            });
        } else {
            QString text = DecodeXMLBytes(bytes, TEncoding::Auto, &damage);
            file.Release();
            text = UpgradeSiteDocumentText(text, ReadRawSiteVersion(text));
            parsed = FXMLData->Parse(text);
            blank = Trim(text).isEmpty();
        }
    }
    // A document read whole is damaged too when it does not hold the one root element "site":
    // a save would add a second root or lose what stands beside the site.
    const int roots = FXMLData->Count();
    const bool rootsDamaged = !blank && !(roots == 1 && FXMLData->FindTag(QStringLiteral("site")));
    if (!blank && (!parsed || rootsDamaged)) {
        FDocumentDamaged = true;
        if (bReadData) {
            QString reason;
            if (!parsed)
                reason = QStringLiteral("line %1, column %2, offset %3: %4")
                             .arg(QString::number(parsed.Line), QString::number(parsed.Column),
                                  QString::number(parsed.Offset),
                                  QLatin1StringView(parsed.Description()));
            else if (roots == 0)
                reason = QStringLiteral("no element \"site\"");
            else if (roots == 1)
                reason = QStringLiteral("the root element is \"%1\", not \"site\"")
                             .arg(FXMLData->Children.first()->Name());
            else
                reason = QStringLiteral("%1 root elements instead of one \"site\"").arg(roots);
            throw std::runtime_error(
                QStringLiteral("The site document \"%1\" is damaged and cannot be opened (%2). "
                               "Its previous version is kept as \"%3\".")
                    .arg(QDir::toNativeSeparators(FSiteFileName), reason,
                         QFileInfo(FSiteFileName).fileName() + QStringLiteral(".bak"))
                    .toStdString());
        }
    }
    // Without its site root the document takes nothing: it is never saved.
    if (!rootsDamaged && !QxSettings::IsStored(*this, FXMLData.get(), kRowCreationDate))
        QxSettings::Write(*this, FXMLData.get(), kRowCreationDate, Now());
    if (damage && bReadData)
        ReportDamagedBytes(FSiteFileName, damage);
}

// Sites of versions before 5 kept each topic in a "topic.xml" of its own folder in the data
// folder: their topic elements become the document's topics.
static void MergeOldTopicDocuments(TXMLParser &document, const QString &dataFolder)
{
    QString topics = QStringLiteral("<topics>");
    bool found = false;
    const QStringList folders =
        QDir(dataFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        const QString file = dataFolder + folder + QStringLiteral("/topic.xml");
        if (QFileInfo(file).isFile()) {
            topics += CopyBetween(ReadTextFile(file), QStringLiteral("<topic"),
                                  QStringLiteral("</topic>"), true);
            found = true;
        }
    }
    topics += QStringLiteral("</topics>");
    // A document without a version stamp counts as old too: without topic documents to merge,
    // the topics it holds stay. Damaged topic documents give the topics that could be read.
    if (found)
        (void)document.FindTag(QStringLiteral("site.topics"), true)->ParseXML(topics);
}

void TQxSite::ReadData()
{
    const bool oldSite = GetSiteMajorVersion() < 5;
    if (oldSite) {
        EmptyFolder(FDirOutput);
        EmptyFolder(FDirData + QStringLiteral("_frame"));
        MergeOldTopicDocuments(*FXMLData, FDirData);
    }
    FTopicList = std::make_unique<TQxTopicList>(this);
    FNewTheme = std::make_unique<TQxTheme>();
    FNewTheme->Open(this);
    FMediaLib = std::make_unique<TQxMediaLib>(FDirRoot + QStringLiteral("medialib.xml"),
                                              FDirOutput + QStringLiteral("_media/"), this);
    Check();
    if (oldSite) {
        const QStringList folders =
            QDir(FDirData).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &folder : folders) {
            if (!folder.startsWith(u'_'))
                DeleteFolder(FDirData + folder);
        }
        SetModified(true);
    }
    if (IsCartUsed())
        CartFilesDirty();
    SetFMLVars(SiteISO639Code(), true);
    RefreshScriptFolder();
    LoadContacts();
    LoadUsers();
    if (SiteGenerateISFilesHook)
        SiteGenerateISFilesHook(*this);
    GarbageCollect();
    // A WebP conversion of the media library that did not finish leaves its marker behind.
    const QString webpMarker = FDirRoot + QStringLiteral("webp-in-process.txt");
    if (QFileInfo::exists(webpMarker)) {
        TXMLTag *base = QxSettings::SiteBase(*this);
        if (QxSettings::ReadExisting(*this, base, kRowUseWebP, false)) {
            QxSettings::Write(*this, base, kRowUseWebP, false);
            QxSettings::Write(*this, base, kRowFullWebP, false);
            SetModified(true);
        }
        QFile::remove(webpMarker);
    }
}

// Scripts of the program's template folder that pages of the design output use, copied when
// missing or older than the program's. Templates that a build fills in per site and language stay
// behind: unfilled, the consent script's placeholders are no script at all.
void TQxSite::RefreshScriptFolder()
{
    const QString source = QxMainServices().DataDir() + QStringLiteral("templates/scripts/");
    const QString target = FDirOutput + QStringLiteral("_scripts/");
    // Copies of the program's own files, made again whenever they are missing.
    const TRemadeFolders remade({target});
    static const QStringList skipped = {QStringLiteral("capchk.js"), QStringLiteral("protect.php"),
                                        QStringLiteral("protect.js"), QStringLiteral("search.js"),
                                        QStringLiteral("gdpr-ckie.js")};
    if (QFileInfo(source).isDir()) {
        QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = file.mid(source.size());
            // The wait page of the program's online galleries is no page of a site.
            if ((QStringLiteral("scripts/") + relative)
                    .contains(QLatin1String("scripts/_design")) ||
                skipped.contains(it.fileName()) || relative == QLatin1String("img/wait.html"))
                continue;
            CopyFileIfNewer(file, target + relative);
        }
    }
    DeleteFolder(target + QStringLiteral("colorbox/images/ie6"));
    for (const char *picture : {"border.png", "loading_background.png", "overlay.png"})
        QFile::remove(target + QStringLiteral("colorbox/images/") + QLatin1String(picture));
}

void TQxSite::SetMode(const QString &mode)
{
    FGP_mode = mode;
    FGP_Design = mode == QLatin1String("design");
    FGP_Preview = mode == QLatin1String("preview");
    FGP_Publish = mode == QLatin1String("publish");
    FGP_SSL = FGP_Publish && (UseSSL() || FGP_ExportTemplate);
    FGP_HTTP_S = FGP_SSL ? QStringLiteral("https://") : QStringLiteral("http://");
    FGP_ConsoleLog =
        !FGP_Design && QxMainServices().Settings().ReadBool(QStringLiteral("DEBUG"),
                                                            QStringLiteral("ConsoleLog"), false);
}

// Saving

bool TQxSite::Save(bool bOnlySaveXML)
{
    FSaveError.clear();
    if (!FXMLData)
        return true;
    if (FDocumentDamaged) {
        FSaveError = QStringLiteral("The site document was damaged when it was opened; saving the "
                                    "part that could be read would replace it.");
        return false;
    }
    if (FMediaLib && FMediaLib->FModified)
        SetLastImgOptimDate(0);
    QxSettings::Write(*this, FXMLData.get(), kRowLastModificationDate, Now());
    if (!WriteDocument())
        return false;
    if (bOnlySaveXML || !FTopicList)
        return true;
    return SaveData();
}

// Older versions made the backup under one fixed name beside the document; a save killed
// between its two steps left it for good.
static bool IsFixedBackupLeftover(const QString &fileName)
{
    static const QRegularExpression name(QStringLiteral("^site\\d*\\.xml\\.bak\\.tmp$"));
    return name.match(fileName).hasMatch();
}

QStringList TQxSite::SaveLeftovers(const QString &SiteDirRoot)
{
    QStringList files;
    const QDir root(SiteDirRoot);
    QDirIterator it(SiteDirRoot, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (IsAtomicWriteLeftover(it.fileName()) ||
            (IsFixedBackupLeftover(it.fileName()) && !root.relativeFilePath(file).contains(u'/')))
            files.append(file);
    }
    return files;
}

std::function<void()> SiteBackupLinkedHook;
std::function<void(TQxSite &site)> SiteGenerateISFilesHook;

// Makes `bak` a second name of the file's present content, replacing an older backup only once
// the new one is complete. A hard link costs nothing on a full disk; where links are not
// possible the content is copied. The new backup is made under a name of its own that the
// opening of the site recognises as a leftover (IsAtomicWriteLeftover), so that a save killed
// midway leaves nothing that stays.
static bool KeepBackup(const QString &fileName, const QString &bak)
{
    const QByteArray source = QFile::encodeName(fileName);
    QByteArray target;
    bool made = false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Numbers of fewer than ten digits are not taken for leftovers: drawn again.
        QByteArray number;
        while (number.size() < 10)
            number = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        target = QFile::encodeName(bak) + '.' + number + ".tmp";
        if (::link(source.constData(), target.constData()) == 0) {
            made = true;
            break;
        }
        if (errno != EEXIST) {
            made = QFile::copy(fileName, QFile::decodeName(target));
            break;
        }
    }
    if (!made)
        return false;
    if (SiteBackupLinkedHook)
        SiteBackupLinkedHook();
    const bool renamed = ::rename(target.constData(), QFile::encodeName(bak).constData()) == 0;
    const int renameError = errno;
    // Renaming a name onto another name of the same file does nothing at all: when the backup
    // already was a link of the document (a save that failed after this step), the temporary
    // name would stay. After a real rename it is gone and this finds nothing.
    ::unlink(target.constData());
    errno = renameError;
    return renamed;
}

bool TQxSite::WriteDocument()
{
    // A failed or interrupted write must leave the previous document whole: the new text goes
    // into a temporary file that replaces the document only once it reached the disk.
    TAtomicFileWriter writer(FSiteFileName);
    if (!writer.Open() || !writer.Write(QByteArrayView("\xEF\xBB\xBF")) ||
        !FXMLData->WriteUTF8([&writer](QByteArrayView bytes) { return writer.Write(bytes); })) {
        FSaveError = writer.ErrorString();
        return false;
    }
    if (QFileInfo::exists(FSiteFileName) &&
        !KeepBackup(FSiteFileName, FSiteFileName + QStringLiteral(".bak")))
        qWarning("The previous site document could not be kept as a backup: %s",
                 std::strerror(errno));
    if (!writer.Commit()) {
        FSaveError = writer.ErrorString();
        return false;
    }
    return true;
}

bool TQxSite::SaveData()
{
    const auto fail = [this](const QString &what) {
        FSaveError = what;
        return false;
    };
    if (FNewTheme->FModified && !FNewTheme->Save())
        return fail(QStringLiteral("The theme could not be saved."));
    if (FMediaLib->FModified && !FMediaLib->Save())
        return fail(QStringLiteral("The media library could not be saved."));
    if (FSiteFieldModified && !SaveSiteFields())
        return fail(QStringLiteral("The site fields could not be saved."));
    if (FContactsModified && !SaveContacts())
        return fail(QStringLiteral("The contacts could not be saved."));
    if (FUsersModified && !SaveUSers())
        return fail(QStringLiteral("The user accounts could not be saved."));
    QFile::remove(FDirData + QStringLiteral("favicon-old.ico"));
    GCClearSnapshots();
    // Files the previous collection put aside are gone for good only now that a save succeeded.
    GCEmptyTrash();
    try {
        GarbageCollect();
    } catch (const std::exception &error) {
        // The site is saved; the unreferenced files simply stay until a later collection.
        qWarning("The collection of unreferenced files failed: %s", error.what());
    }
    SetModified(false);
    if (IsGitEnabled()) {
        QStringList output;
        GitSaveChanges(FDirRoot, &output);
        QxMainServices().ShowGitOutput(output);
    }
    return true;
}

// Modified state

// Runs `work` on the UI thread: at once when called there (or without an application), else
// through the UI thread's event loop, waiting until it ran.
static void RunOnUIThread(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

void TQxSite::SetModified(bool Value)
{
    RunOnUIThread([this, Value] {
        if (Value) {
            FModified = true;
            QxMainServices().ResetSkipActivates();
        } else {
            FModified = false;
            if (FNewTheme)
                FNewTheme->FModified = false;
            if (FMediaLib)
                FMediaLib->FModified = false;
            FContactsModified = false;
            FSiteFieldModified = false;
            FUsersModified = false;
        }
        if (FOnSiteModified)
            FOnSiteModified(this);
    });
}

bool TQxSite::Modified() const
{
    return FModified || (FNewTheme && FNewTheme->FModified) ||
           (FMediaLib && FMediaLib->FModified) || FContactsModified || FSiteFieldModified ||
           FUsersModified;
}

void TQxSite::CartFilesDirty()
{
    if (QxMainServices().FPublishing)
        return;
    const QString folder = FDirOutput + QStringLiteral("_qxsc");
    if (QFileInfo(folder).isDir())
        EmptyFolder(folder);
}

bool TQxSite::IsGitEnabled() const
{
    return QFileInfo(FDirRoot + QStringLiteral(".git")).isDir();
}

// Versions and settings

int TQxSite::GetSiteMajorVersion() const
{
    return SiteMajorVersion(QxSettings::Get(*this, kRowProgramVersion));
}

int TQxSite::GetSiteMinorVersion() const
{
    return SiteMinorVersion(QxSettings::Get(*this, kRowProgramVersion));
}

int TQxSite::GetSiteBuildVersion() const
{
    return SiteBuildVersion(QxSettings::Get(*this, kRowProgramVersion));
}

TThemeCssSiteValues TQxSite::ThemeCssValues() const
{
    TThemeCssSiteValues v;
    v.DesignMode = FGP_Design;
    v.MetaGenerator = MetaGenerator();
    v.UseGoTopButton = UseGoTopButton();
    v.GoTopButtonSize = GoTopButtonSize();
    v.GoTopButtonIcon = GoTopButtonIcon();
    v.GoTopButtonRadius = GoTopButtonRadius();
    v.GoTopButtonColor = GoTopButtonColor();
    v.GoTopButtonBkgColor = GoTopButtonBkgColor();
    v.GoDownButtonAnim = GoDownButtonAnim();
    v.GoDownButtonAnimCount = GoDownButtonAnimCount();
    v.UseSEButton = UseSEButton();
    v.UseSEBox = UseSEBox();
    v.SEButtonSize = SEButtonSize();
    v.SEButtonColor = SEButtonColor();
    v.SEButtonShadow = SEButtonShadow();
    v.PictureZoomFrame = PictureZoomFrame();
    v.NoMobileParallax = NoMobileParallax();
    v.MinWidthParallax = MinWidthParallax();
    v.NoMobileFullVH = NoMobileFullVH();
    v.MinWidthFullVH = MinWidthFullVH();
    v.UseLowResMobileAnim = UseLowResMobileAnim();
    v.LowResMobile = LowResMobile();
    v.UseDisplaySwap = UseDisplaySwap();
    v.NoMobileFloatObject = NoMobileFloatObject();
    v.NoMobileFloatWidth = NoMobileFloatWidth();
    v.ComplyToGDPR = ComplyToGDPR();
    v.ShowCookieConsent = ShowCookieConsent();
    v.UseCustomCookieConsent = UseCustomCookieConsent();
    v.CookieBoxSwitchOnColor = CookieBoxSwitchOnColor();
    v.CookieBoxSwitchOffColor = CookieBoxSwitchOffColor();
    v.UseCookieSideBar = UseCookieSideBar();
    v.CookieSidebarWidth = CookieSidebarWidth();
    v.CookieSidebarPadding = CookieSidebarPadding();
    v.CookieSidebarBkgColor = CookieSidebarBkgColor();
    v.CookieSidebarTxtColor = CookieSidebarTxtColor();
    v.UseTopBanner = UseTopBanner();
    v.FixedHeaderEffect = FixedHeaderEffect();
    v.CookieBannerTxtColor = CookieBannerTxtColor();
    v.CookieBannerBkgColor = CookieBannerBkgColor();
    v.CookieBannerLinkColor = CookieBannerLinkColor();
    v.UseCustomScrollbars = UseCustomScrollbars();
    v.ScrollbarsBkgColor = ScrollbarsBkgColor();
    v.ScrollbarsThumbColor = ScrollbarsThumbColor();
    v.ScrollbarsWidth = ScrollbarsWidth();
    v.SubmenuIndicatorDisplay = SubmenuIndicatorDisplay();
    v.UseMLIcon = UseMLIcon();
    v.MLIconSize = MLIconSize();
    v.MLIconSquare = MLIconSquare();
    v.MLIconRounded = MLIconRounded();
    v.MLIconBorder = MLIconBorder();
    return v;
}
