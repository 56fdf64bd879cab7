#include "generator/site/uqxSiteBuild.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxISFiles.h"
#include "generator/site/uqxServerFiles.h"
#include "generator/site/uqxSitemaps.h"
#include "generator/uqxGenerator.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxCaptchaFolder.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

static std::function<QString()> &PreviewServerOriginSource()
{
    static std::function<QString()> source;
    return source;
}

void SetPreviewServerOriginSource(std::function<QString()> source)
{
    PreviewServerOriginSource() = std::move(source);
}

namespace {

const QString kDownloads = QStringLiteral("_downloads/");

// The default print style sheet of a site without its own "print.css".
const char *const kDefaultPrintCss =
    "#mainmenu,#button-cart,#searchbox,#sharebox,#langselect {display:none;} "
    "#site,#page,#content,#topic,#top-content,.qx-para,.btn "
    "{font-family:verdana,sans-serif;font-size:10px;line-height:normal;} "
    "h1,#logo {font-size:14px;}.qx-para h2 {font-size:12px;}h3,h4,h5,h6 "
    "{font-size:11px;font-weight:bold;}a:link:after {content:\" \";font-size:1pt;}";

// A translated message with its "%d" and "%s" placeholders replaced in order.
QString FormatArgs(QString format, const QStringList &values)
{
    static const QRegularExpression placeholder(QStringLiteral("%[ds]"));
    qsizetype from = 0;
    for (const QString &value : values) {
        const QRegularExpressionMatch match = placeholder.match(format, from);
        if (!match.hasMatch())
            break;
        format.replace(match.capturedStart(), match.capturedLength(), value);
        from = match.capturedStart() + value.size();
    }
    return format;
}

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

// Times the phases of one build into its report.
class TPhaseClock
{
public:
    explicit TPhaseClock(TQxSiteBuildReport &report)
        : FReport(report)
    {
        FTimer.start();
    }
    // Ends the phase under way under its name and starts the next one.
    void Done(const QString &name)
    {
        FReport.Phases.push_back({name, FTimer.nsecsElapsed()});
        FTimer.restart();
    }

private:
    TQxSiteBuildReport &FReport;
    QElapsedTimer FTimer;
};

// One language of the site as the build walks them: its code and whether it is generated.
struct TBuildLanguage
{
    QString Code;
    bool Disabled = false;
};

// Mirrors one asset folder of the design output into the output folder, without the entries
// named in leaveOut (paths below the folder).
void MirrorFromDesign(const TQxSite &site, const QString &folder, const QStringList &leaveOut = {})
{
    CopyFolder(site.FDirOutputDesign + folder, site.FDirOutput + folder, true, leaveOut);
}

void WriteGuard(const QString &fileName)
{
    if (!WriteTextFileEnc(fileName, QStringLiteral("<html></html>"), TEncoding::ANSI))
        LogEvent(QStringLiteral("Cannot write ") + fileName);
}

// An output folder chosen by the user: it must be empty, or a folder a build has written before,
// because the build deletes every file at its top.
void CheckChosenFolder(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw std::runtime_error(
            FormatText(_("The folder \"%s\" cannot be created."), QDir::toNativeSeparators(folder))
                .toStdString());
    const bool empty =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty();
    if (!empty && !QFileInfo::exists(folder + QLatin1String(kBuildMarkerFileName)))
        throw std::runtime_error(
            FormatText(_("The folder \"%s\" already holds other files. Choose an empty folder, or "
                         "one your site was exported to before."),
                       QDir::toNativeSeparators(folder))
                .toStdString());
}

// The site's download files in a publication: plain or zipped, guarded from direct requests.
void UpdateDownloads(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    const QString target = site.FDirOutput + kDownloads;
    if (!QFileInfo(target).isDir())
        return;
    CopyFolder(site.FDirOutputDesign + QStringLiteral("_iserv/dlfiles/data"),
               site.FDirOutput + QStringLiteral("_iserv/dlfiles/data"), true);
    ISLayDownloads(site, target);
    if (!QFileInfo(target).isDir() && IsFolderEmpty(site.FDirData + kDownloads))
        DeleteFolder(site.FDirData + kDownloads);
}

void WritePrintStyleSheet(const TQxSite &site)
{
    const QString frame = site.FDirOutput + QStringLiteral("_frame/");
    QDir().mkpath(frame);
    const QString own = site.FDirRoot + QStringLiteral("print.css");
    const QString target = frame + QStringLiteral("print.css");
    if (QFileInfo::exists(own)) {
        QFile::remove(target);
        if (!QFile::copy(own, target))
            throw std::runtime_error(
                FormatText(_("Cannot copy %s"), QDir::toNativeSeparators(own)).toStdString());
        return;
    }
    if (!WriteTextFileEnc(target, QLatin1String(kDefaultPrintCss) + QStringLiteral("\r\n"),
                          TEncoding::ANSI))
        throw std::runtime_error(
            FormatText(_("Cannot write %s"), QDir::toNativeSeparators(target)).toStdString());
}

// Steps 10 to 17: the output folder emptied of its pages and given the site's assets.
void UpdateAssets(TQxGenerator &gen, TNKProgress &progress)
{
    TQxSite &site = gen.Site();
    progress.SetText(_("Updating assets..."));
    ProcessMessages();

    // A script library of older versions that the design folder no longer uses.
    DeleteFileSafe(site.FDirOutputDesign + QStringLiteral("_scripts/bootstrap.2.32.zip"));
    DeleteFolder(site.FDirOutputDesign + QStringLiteral("_scripts/bootstrap.2.32"));

    // Pages of earlier builds never survive: only those generated now are there at the end.
    DeleteFiles(site.FDirOutput + QStringLiteral("*.*"));
    // Only a folder the user chose needs the marker (the site's own output folders are the
    // program's); a publication would put it on the web host.
    const bool ownFolder = site.FDirOutput == site.FDirOutputPublish ||
                           site.FDirOutput == site.FDirOutputPreview ||
                           site.FDirOutput == site.FDirOutputDesign;
    if (ownFolder)
        DeleteFileSafe(site.FDirOutput + QLatin1String(kBuildMarkerFileName));
    else if (!WriteTextFileEnc(site.FDirOutput + QLatin1String(kBuildMarkerFileName),
                               QStringLiteral("Zanvo site build\r\n"), TEncoding::UTF8))
        LogEvent(QStringLiteral("Cannot write the build marker into ") + site.FDirOutput);

    for (const char *folder : {"_fields", "_media", "_iserv/blog/data", "_fonts"})
        MirrorFromDesign(site, QLatin1String(folder));
    // The pages link the captcha script from the scripts folder: one made in the design folder
    // goes out with it, so the pictures of every output match the digests of its script.
    LayCaptchaFolder(site,
                     site.FDirOutputDesign.isEmpty() ? site.FDirOutput : site.FDirOutputDesign);
    // The style sources of the design folder have no use on a web server: the build's end
    // removes the folder from any output, so it is not copied there either.
    if (site.FDirOutput == site.FDirOutputDesign)
        MirrorFromDesign(site, QStringLiteral("_scripts"));
    else
        MirrorFromDesign(site, QStringLiteral("_scripts"), {QStringLiteral("css")});

    if (gen.Publish())
        UpdateDownloads(gen);

    WritePrintStyleSheet(site);

    for (const char *folder : {"_fields/", "_media/", "_scripts/", "_frame/"}) {
        const QString path = site.FDirOutput + QLatin1String(folder);
        if (QFileInfo(path).isDir() && !QFileInfo::exists(path + QStringLiteral("index.html")))
            WriteGuard(path + QStringLiteral("index.html"));
    }
}

// The languages of a multilingual site after its main one, in document order.
QList<TBuildLanguage> SubLanguages(const TQxSite &site)
{
    QList<TBuildLanguage> languages;
    if (!site.SiteIsMultilingual())
        return languages;
    const TXMLTag *list = site.FXMLData->FindTag(QStringLiteral("site.multilingual.languages"));
    if (!list)
        return languages;
    for (const TXMLTag *language : list->Children) {
        // An element whose name is no language code would become part of file names.
        if (!IsValidLanguageCode(language->Name()))
            continue;
        languages.push_back(
            {language->Name(), QxSettings::Get(language, QxElementRows::kRowLang_Disabled)});
    }
    return languages;
}

// The sub-languages the build generates: those of the site's settings that are switched on.
int EnabledSubLanguageCount(const TQxSite &site)
{
    const QList<TBuildLanguage> languages = SubLanguages(site);
    return int(std::count_if(languages.cbegin(), languages.cend(),
                             [](const TBuildLanguage &language) { return !language.Disabled; }));
}

// The progress steps the topics of one build take: one per page of a page, album or catalogue
// in every generated language.
int CountProgressSteps(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    const TQxTopic *consentTopic = site.CookieConsentMoreTopic();
    const int languages = EnabledSubLanguageCount(site) + 1;
    int total = 0;
    for (TQxTopic *topic : site.FTopicList->Topics()) {
        if ((topic->UnderConstruction() && !gen.Design()) || topic == consentTopic)
            continue;
        const QString type = topic->GetType();
        if (type == QLatin1String("page") || type == QLatin1String("album") ||
            type == QLatin1String("catalogue"))
            total += int(topic->Item_GetEnabledItems().size()) * languages;
    }
    return total;
}

// Step 6: a publication of a shop needs the address that receives its orders. False when the
// user cancelled the question.
bool AskOrderEmail(TQxSite &site)
{
    const QString stored = site.OrderFormEmail();
    QString address = stored;
    while (!MatchesEmailPattern(address)) {
        QString answer = address;
        if (!ProgramServices().InputQuery(
                _("Enter the email address where you want to receive your shopping orders :"),
                answer))
            return false;
        address = answer.trimmed();
    }
    if (address != stored) {
        site.SetOrderFormEmail(address);
        site.SetPayPalDefaultEmail(address);
    }
    return true;
}

// Step 7: the site records the version of the program that built it last.
void StampVersion(TQxSite &site)
{
    const QString version = ProgramFileVersion();
    if (version.isEmpty() || QxSettings::Get(site, TQxSite::kRowProgramVersion) == version)
        return;
    QxSettings::Write(site, QxSettings::SiteBase(site), TQxSite::kRowProgramVersion, version);
    site.SetModified(true);
}

// The file of the style sheet with the ribbon style appended.
void AppendRibbonStyle(const QString &fileName, const QString &ribbonCss)
{
    if (!QFileInfo::exists(fileName))
        return;
    if (!WriteUTF8TextFile(fileName, ReadTextFileEnc(fileName, TEncoding::UTF8) + ribbonCss, true))
        LogEvent(QStringLiteral("Cannot write ") + fileName);
}

// Step 27.1: what every build does at its end, also after an error; it never throws.
void CloseBuild(TQxGenerator &gen, TNKProgress &progress, TPhaseClock &clock)
{
    TQxSite &site = gen.Site();
    try {
        if (!QFileInfo(site.FDirOutput).isDir())
            return;
        if (gen.FGP_RibbonUsed) {
            const QString ribbon = site.GenerateRibbonCss();
            AppendRibbonStyle(site.FDirOutput + QStringLiteral("_frame/style.css"), ribbon);
            if (site.IsRTLUsed())
                AppendRibbonStyle(site.FDirOutput + QStringLiteral("_frame/style-rtl.css"), ribbon);
        }
        // The style sources of the design folder have no use on a web server.
        DeleteFolder(site.FDirOutput + QStringLiteral("_scripts/css"));
        // No folder of the scripts may be listed by a server that ignores ".htaccess", and the
        // templates' notes stay at home.
        if (!gen.Design()) {
            ISGuardFolderListings(site.FDirOutput + QStringLiteral("_iserv/"));
            ISGuardFolderListings(site.FDirOutput + QStringLiteral("_scripts/"));
        }
        clock.Done(QStringLiteral("closing"));
        if (!gen.Design() && site.UseProgressiveJPEG()) {
            const QString label = _("Use \"Progressive JPEG\" image format");
            progress.SetText(CopyBetween(label, QStringLiteral("\""), QStringLiteral("\"")));
            ProcessMessages();
            const int quality = site.JPEGQuality();
            int count = RecompressJpegFolder(site.FDirOutput + QStringLiteral("_frame"), quality);
            progress.Step();
            count += RecompressJpegFolder(site.FDirOutput + QStringLiteral("_media"), quality);
            progress.Step();
            if (gen.Preview())
                LogEvent(QString::number(count) +
                         QStringLiteral(" images converted to Progressive JPEG (quality ") +
                         QString::number(quality) + QStringLiteral("%)"));
            clock.Done(QStringLiteral("progressive JPEG"));
        }
    } catch (const std::exception &e) {
        LogEvent(QStringLiteral("The end of the site build failed: ") +
                 QString::fromUtf8(e.what()));
    } catch (...) {
        LogEvent(QStringLiteral("The end of the site build failed"));
    }
}

// What an older publication left of account pages: a folder "accounts" at the output's root,
// and account pages at its top level other than those this build writes (a site that gave up
// its login, or a language that was removed). Done once per language, never per page: it reads
// the whole output folder, where every page lies.
void RemoveStaleAccountFiles(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    const QString pages = site.FDirOutput + QStringLiteral("_account*.php");
    if (!gen.Publish() || gen.ExportTemplate()) {
        if (!site.IsLoginUsed())
            DeleteFiles(pages);
        return;
    }
    const QString root = site.FDirOutput + QStringLiteral("accounts");
    if (QFileInfo(root).isDir())
        DeleteFolder(root);
    QStringList kept;
    if (site.IsLoginUsed()) {
        const TQxPageRef accounts = TQxPageRef::Special(6);
        kept << site.GetPageFN(gen.Mode(), QString(), accounts);
        for (const QString &lang : site.ThemeSubLanguages())
            kept << site.GetPageFN(gen.Mode(), lang, accounts);
    }
    DeleteFiles(pages, false, kept.join(u';'));
}

// Steps 25.5 and 25.6: the special pages of the language being generated.
void GenerateSpecialPages(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    const QString search = site.SE_Type();
    if (search == QLatin1String("basic"))
        site.GeneratePage(TQxPageRef::Special(2));
    else if (search == QLatin1String("catalog"))
        site.GeneratePage(TQxPageRef::Special(3));
    site.GeneratePage(TQxPageRef::Special(4));
    site.GeneratePage(TQxPageRef::Special(5));

    const QString accounts = site.FDirOutput + QStringLiteral("_iserv/accounts/");
    if (site.IsLoginUsed()) {
        site.GeneratePage(TQxPageRef::Special(6));
        QDir().mkpath(accounts);
    } else {
        QDir().rmdir(accounts);
    }
    RemoveStaleAccountFiles(gen);
}

// Step 25.7: every topic of the language. False when the user cancelled.
bool GenerateTopics(TQxGenerator &gen, TNKProgress &progress, const QString &suffix,
                    TQxSiteBuildReport &report)
{
    TQxSite &site = gen.Site();
    const QList<TQxTopic *> topics = site.FTopicList->Topics();
    QString format = _("Updating topic %d of %d: %s");
    const qsizetype colon = format.indexOf(QStringLiteral(": "));
    if (colon >= 0)
        format.replace(colon, 2, QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < topics.size(); ++i) {
        TQxTopic *topic = topics[i];
        if (topic->UnderConstruction() && gen.Publish())
            continue;
        progress.SetText(FormatArgs(format, {QString::number(i + 1), QString::number(topics.size()),
                                             topic->TopicName()}) +
                         suffix);
        try {
            GenerateTopic(gen, *topic, [&progress] { progress.Step(); });
        } catch (const std::exception &e) {
            const QString message = QString::fromUtf8(e.what());
            LogEvent(FormatArgs(QStringLiteral("[EX(%s)] %s"), {topic->TopicName(), message}));
            report.FailedTopics << topic->TopicName() + QStringLiteral(": ") + message;
        }
        ProcessMessages();
        if (progress.HasCancelled())
            return false;
        progress.ResetCancelled();
    }
    return true;
}

void WriteRSSFeed(TQxGenerator &gen, TNKProgress &progress, const QString &suffix)
{
    TQxSite &site = gen.Site();
    const QString feed =
        site.FDirOutput + QStringLiteral("rss") + gen.LangExt() + QStringLiteral(".xml");
    if (!site.UseRSS() || site.GetAbsoluteURL().isEmpty()) {
        DeleteFileSafe(feed);
        return;
    }
    progress.SetText(_("Updating RSS feed") + suffix);
    ProcessMessages();
    if (!WriteUTF8TextFile(feed, BuildRSSFeed(gen), false))
        throw std::runtime_error(
            FormatText(_("Cannot write %s"), QDir::toNativeSeparators(feed)).toStdString());
}

} // namespace

bool TQxSite::GenerateSite(const QString &mode, TNKProgress &dlgBuild, const QString &dstFolder,
                           TQxSiteBuildReport *report)
{
    TQxSiteBuildReport ownReport;
    TQxSiteBuildReport &rep = report ? *report : ownReport;
    rep = TQxSiteBuildReport();
    TPhaseClock clock(rep);

    // 1. The output folder.
    QString output;
    if (!dstFolder.isEmpty()) {
        output = dstFolder.endsWith(u'/') ? dstFolder : dstFolder + u'/';
        CheckChosenFolder(output);
    } else {
        output = mode == QLatin1String("publish") ? FDirOutputPublish : FDirOutputPreview;
        if (!QDir().mkpath(output))
            throw std::runtime_error(FormatText(_("The folder \"%s\" cannot be created."),
                                                QDir::toNativeSeparators(output))
                                         .toStdString());
    }

    // 2. The build's generation: its mode and the main language. Whatever happens, the site is
    // in design mode with its design folder and former language when the generation ends.
    FDirOutput = output;
    FPagesFNDic.clear();
    bool result = true;
    {
        TQxGenerator gen(*this, mode);
        const QString savedLanguage = gen.Lang();
        struct TRestore
        {
            TQxSite &Site;
            TQxGenerator &Gen;
            TNKProgress &Progress;
            TPhaseClock &Clock;
            ~TRestore()
            {
                CloseBuild(Gen, Progress, Clock);
                Site.FDirOutput = Site.FDirOutputDesign;
            }
        } restore{*this, gen, dlgBuild, clock};
        gen.SetLanguage(SiteISO639Code());

        // 3. The script variant of this build.
        TCustomIniFile &settings = ProgramServices().Settings();
        gen.FMinifyJS = settings.ReadBool(QStringLiteral("General"), QStringLiteral("JSMin"), true);
        gen.FObfuscateSC = gen.FMinifyJS && settings.ReadBool(QStringLiteral("General"),
                                                              QStringLiteral("SCObf"), true);
        gen.FObfExt = gen.FObfuscateSC ? QStringLiteral(".sec") : QString();

        // 4. to 9. External fields, shop, version, ads and the download folder.
        UpdateExternalFields();
        const bool cartUsed = IsCartUsed();
        const bool priceUsed = IsPriceUsed();
        if (priceUsed && QFileInfo(FDirOutput + QStringLiteral("_qxsc")).isDir())
            EmptyFolder(FDirOutput + QStringLiteral("_qxsc"));
        if (cartUsed && gen.Publish() && !AskOrderEmail(*this)) {
            // Without the address the orders would go nowhere: the publication stops.
            return false;
        }
        StampVersion(*this);
        if (QxSettings::Get(*this, kRowAdsEnabled))
            gen.F_AdProvider = QxSettings::Get(*this, kRowAdProvider);
        if (gen.Publish() && !IsFolderEmpty(FDirData + kDownloads))
            QDir().mkpath(FDirOutput + kDownloads);
        clock.Done(QStringLiteral("preparation"));

        // 10. to 17.
        UpdateAssets(gen, dlgBuild);
        clock.Done(QStringLiteral("assets"));

        // 18. to 20. Sitemaps, and the size of the progress bar.
        dlgBuild.SetText(_("Preparing..."));
        ProcessMessages();
        const TQxSitemapTexts sitemaps = BuildSitemaps(gen);
        const int steps = CountProgressSteps(gen);
        dlgBuild.SetRange(0, steps - EnabledSubLanguageCount(*this) +
                                 (UseProgressiveJPEG() ? 2 : 0) - 1);
        dlgBuild.SetPosition(0);
        WriteSitemapFiles(gen, sitemaps);
        clock.Done(QStringLiteral("sitemaps"));

        // 21. and 22.
        if (gen.Publish()) {
            ::GenerateHtAccess(gen);
            clock.Done(QStringLiteral("server files"));
        }
        if (FNewTheme) {
            FNewTheme->GenerateTheme(mode);
            UpdateLangFlags();
        }
        clock.Done(QStringLiteral("theme"));

        // 23. to 25. Every generated language.
        gen.SetLanguage(QStringLiteral("clear"), true);
        QList<TBuildLanguage> languages = SubLanguages(*this);
        languages.prepend({SiteISO639Code(), false});
        for (qsizetype p = 0; p < languages.size() && result; ++p) {
            if (languages[p].Disabled)
                continue;
            // The main language is read anew: the reset above left its counts as they were.
            gen.SetLanguage(languages[p].Code, p == 0);
            const QString suffix =
                gen.MultiLingual() ? QStringLiteral(" (") + LCIDToLanguageName(gen.LCID()) + u')'
                                   : QString();
            const QString tag = QStringLiteral(" (") + languages[p].Code + u')';

            ::GenerateISFiles(gen, false);
            GenerateSpecialPages(gen);
            clock.Done(QStringLiteral("special pages") + tag);

            result = GenerateTopics(gen, dlgBuild, suffix, rep);
            clock.Done(QStringLiteral("topics") + tag);
            if (!result)
                break;
            dlgBuild.SetText(QString());

            if (cartUsed || (priceUsed && SE_Type() == QLatin1String("catalog"))) {
                dlgBuild.SetText(_("Building cart files") + suffix);
                ProcessMessages();
                GenerateCartFiles(gen);
                clock.Done(QStringLiteral("cart files") + tag);
            }
            WriteRSSFeed(gen, dlgBuild, suffix);
            clock.Done(QStringLiteral("RSS feed") + tag);

            if (p == 0) {
                if (gen.Publish())
                    ::CopyWebsiteRobotsFilename(gen);
                WriteVerificationFile(gen);
                clock.Done(QStringLiteral("robots and verification"));
            }
        }

        // 26. The language the site had before.
        ProcessMessages();
        gen.SetLanguage(savedLanguage);
        rep.UnwrittenPages = gen.FUnwrittenPages;
    }
    return result;
}

void TQxSite::UpdateExternalFields()
{
    const TXMLTag *fields = FXMLData->FindTag(QStringLiteral("site.fields"));
    if (!fields)
        return;
    const QString target = FDirOutput + QStringLiteral("_fields/");
    for (const TXMLTag *field : fields->Children) {
        if (field->Name() != QLatin1String("field"))
            continue;
        const QStringList files =
            QxSettings::Get(field, QxElementRows::kRowSiteField_Files)
                .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
        for (const QString &path : files) {
            const QFileInfo source(path.trimmed());
            if (!source.isFile())
                continue;
            const QFileInfo copy(target + source.fileName());
            if (copy.exists() && copy.lastModified() == source.lastModified())
                continue;
            QDir().mkpath(target);
            QFile::remove(copy.filePath());
            // The copy keeps the source's time, so that the next build sees it unchanged.
            if (QFile::copy(source.filePath(), copy.filePath())) {
                QFile out(copy.filePath());
                if (out.open(QIODevice::ReadWrite))
                    out.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
            } else {
                LogEvent(QStringLiteral("Cannot copy ") + source.filePath());
            }
        }
    }
}

QString TQxSite::GetPreviewScript(const QString &msg) const
{
    // Pages the program's own preview server serves are the preview itself: they stay.
    QString spared;
    if (const std::function<QString()> &source = PreviewServerOriginSource()) {
        static const QRegularExpression loopback(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+$"));
        const QString origin = source();
        if (loopback.match(origin).hasMatch())
            spared = QStringLiteral("&&s.indexOf(\"") + origin + QStringLiteral("/\")!=0");
    }
    QString notice = msg;
    notice.replace(u'"', QStringLiteral("``"));
    // The notice stays inside its string and its script element.
    notice.replace(u'\r', u' ')
        .replace(u'\n', u' ')
        .replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    return QStringLiteral(
               "var s=document.location.href.toLowerCase();if((s.indexOf(\"file:\"))<0") +
           spared +
           QStringLiteral(")document.body.innerHTML=\"<div style=\\\"text-align:center\\\">&nbsp;"
                          "<br>") +
           notice + QStringLiteral("</div>\";");
}
