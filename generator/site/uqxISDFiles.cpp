// Download files: the host scripts that deliver the site's downloads, the free ones linked from
// page texts and the files sold in the shop, from the publication's guarded "_downloads/".
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxISFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "model/uqxElementRows.h"
#include "model/uqxEmailAccount.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// The message-page addresses the download script sends a visitor to for its error codes 1 to 8,
// relative to the site's root, as PHP literals separated by ",". Each address carries its check
// code after a "$": only single-quoted literals keep it from reading as a PHP variable.
static QString ErrorPages(TQxSite &site)
{
    const QString title = site._LC(u"Download in progress title"_s);
    QStringList pages;
    for (int code = 1; code <= 8; ++code)
        pages << EncodePHPLiteral(
            site.MakeMsgPageURL(title, QString(), u"Error code "_s + QString::number(code), true));
    return pages.join(u',');
}

// A name that may stand in the download tables: one plain entry of a folder, without control
// characters. The stored name reaches the host's file system, the public one a header of the
// answer.
static bool IsPlainDownloadName(const QString &name)
{
    if (!IsSinglePathComponent(name) || name.contains(u".."_s))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// The public name a buyer receives: with usezip every sold file is delivered packed.
static QString PublicName(const QString &fileName, bool useZip)
{
    if (!useZip)
        return fileName;
    const QFileInfo info(fileName);
    const QString base = info.suffix().isEmpty() ? fileName : info.completeBaseName();
    return base + u".zip"_s;
}

struct TDownloadTables
{
    QString Stored = u"null"_s;
    QString Public = u"null"_s;
};

// Every file the shop sells, whatever the order option and whatever its names: the download
// script serves a name this table lacks as a free download, so a stored name left out would be
// a sold file given away. A stored name the host cannot hold is listed all the same (it costs
// nothing); only a public name that cannot stand in a header is left out, and the buyer then
// receives the stored name.
static TDownloadTables DownloadTables(TQxSite &site)
{
    TDownloadTables tables;
    if (!site.FTopicList)
        return tables;
    const bool useZip = site.ISDownloadFiles_UseZIP();
    QStringList stored;
    QStringList pairs;
    for (TQxTopic *topic : site.FTopicList->Topics()) {
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            // An item without its shop values is a product, not a file.
            if (QxSettings::Get(item, QxElementRows::kRowItem_ProductType) != QLatin1String("file"))
                continue;
            const QString dst = QxSettings::Get(item, QxElementRows::kRowDlFile_Dst);
            if (dst.isEmpty() || stored.contains(EncodePHPLiteral(dst)))
                continue;
            stored << EncodePHPLiteral(dst);
            const QString fileName = QxSettings::Get(item, QxElementRows::kRowDlFile_FileName);
            if (IsPlainDownloadName(fileName))
                pairs << EncodePHPLiteral(dst) + u" => "_s +
                             EncodePHPLiteral(PublicName(fileName, useZip));
        }
    }
    if (!stored.isEmpty())
        tables.Stored = u"array("_s + stored.join(u',') + u')';
    if (!pairs.isEmpty())
        tables.Public = u"array("_s + pairs.join(u',') + u')';
    return tables;
}

// The placeholder as the template spells it, whatever its letter case; the placeholder itself
// when the template lacks it.
static QString SpellingIn(const QString &text, const QString &placeholder)
{
    const qsizetype at = text.indexOf(placeholder, 0, Qt::CaseInsensitive);
    return at < 0 ? placeholder : text.mid(at, placeholder.size());
}

void IS_DFilesGenerateFiles(TQxGenerator &gen)
{
    if (!gen.Publish())
        return;
    LogISStep("IS_DFilesGenerateFiles");
    IS_GenerateCommonFiles(gen);
    TQxSite &site = gen.Site();
    const QString folder = site.FDirOutput + u"_iserv/dlfiles/"_s;
    QDir().mkpath(folder + u"data/"_s);
    WriteISGuard(folder, true);
    WriteISGuard(folder + u"data/"_s, false);

    const QString maxDownloads = QString::number(site.ISDownloadFiles_MaxDownloads());
    const QString maxDays = QString::number(site.ISDownloadFiles_MaxDays());
    const QString dlTemplate = ReadISTemplate(u"dlfiles/dl.php"_s);
    TQxPhpTemplate dl(dlTemplate);
    dl.First(u"%USE_HTTPS%"_s, PhpBool(gen.SSL()));
    dl.First(u"%MAX_DOWNLOADS%"_s, maxDownloads);
    dl.First(u"%MAX_PERIOD%"_s, maxDays);
    dl.First(
        u"%ADMIN_EMAIL%"_s,
        EncodePHPLiteral(site.ISDownloadFiles_NotifyErrors() ? site.OrderFormEmail() : QString()));
    dl.First(u"%MAIL_ACCOUNT%"_s, TQxEmailAccount::ExportDefaultAccountAsArray(true, {}));
    dl.First(u"%ERROR_PAGES%"_s, ErrorPages(site));
    dl.First(SpellingIn(dlTemplate, u"%LANG%"_s), EncodePHPLiteral(GetUILanguage().toLower()));
    dl.First(u"%DLSTATS%"_s, PhpBool(site.UseISDownloadFiles()));
    WriteISFile(folder + u"dl"_s + gen.LangExt() + u".php"_s, dl.Text());

    const TDownloadTables tables = DownloadTables(site);
    TQxPhpTemplate files(ReadISTemplate(u"dlfiles/files.php"_s));
    files.First(u"%AUTH_FILENAMES%"_s, tables.Stored);
    files.First(u"%PUBLIC_FILENAMES%"_s, tables.Public);
    WriteISFile(folder + u"files.php"_s, files.Text());

    const auto view = [&](const QString &name) {
        TQxPhpTemplate script(ReadISTemplate(u"dlfiles/"_s + name));
        script.First(u"%MAX_DOWNLOADS%"_s, maxDownloads);
        script.First(u"%MAX_PERIOD%"_s, maxDays);
        WriteISFile(folder + name, script.Text());
    };
    if (site.UseISDownloadFilesOrders())
        view(u"bo.php"_s);
    if (site.UseISDownloadFiles())
        view(u"bo-stats.php"_s);
}
