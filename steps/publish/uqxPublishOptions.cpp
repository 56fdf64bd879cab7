/*
 * Builds the texts, paths and yes-or-no answers behind the publish options and shows nothing
 * itself. FormatTimeSpan feeds FormatDuration, while the destination guard and the emptying of a
 * folder stay separate, so a caller has to ask the guard first. A sitemap announcement is put
 * together in steps: PingBase and SitemapAddress supply the two halves that PingAddress joins, and
 * the engine's reply goes through SitemapAnswerText before SitemapMessage. That order matters,
 * because SitemapMessage inserts the answer as markup without escaping it again.
 */
#include "steps/publish/uqxPublishOptions.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsIni.h"
#include "locale/uqxTranslate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

QString TQxPublishOptions::FormatDuration(qint64 seconds, bool bHideShort)
{
    if (seconds < 0)
        seconds = 0;
    // Each unit keeps only what the next larger one leaves over. 200000 seconds give s = 20, n =
    // 33, h = 7 and days = 2, shown as "2 days 7 hours 33 minutes".
    const qint64 s = seconds % 60;
    const qint64 n = (seconds / 60) % 60;
    const qint64 h = (seconds / 3600) % 24;
    const qint64 days = seconds / 86400;
    if (seconds < 3600) {
        if (bHideShort)
            return QString();
        if (seconds < 60)
            // xgettext:no-c-format
            return _("%1 seconds").arg(s);
        if (seconds < 120)
            // xgettext:no-c-format
            return _("%1 minute %2 seconds").arg(n).arg(s);
        // Seconds are dropped from five minutes on: 299 gives "4 minutes 59 seconds", 300 gives "5
        // minutes".
        if (seconds < 300)
            // xgettext:no-c-format
            return _("%1 minutes %2 seconds").arg(n).arg(s);
        // xgettext:no-c-format
        return _("%1 minutes").arg(n);
    }
    if (seconds < 7200)
        // xgettext:no-c-format
        return _("%1 hour %2 minutes").arg(h).arg(n);
    // xgettext:no-c-format
    const QString hours = _("%1 hours %2 minutes").arg(h).arg(n);
    if (seconds < 86400)
        return hours;
    if (seconds < 172800)
        return u"1 "_s + _("Day").toLower() + u' ' + hours;
    return QString::number(days) + u' ' + _("Days").toLower() + u' ' + hours;
}

QString TQxPublishOptions::FormatTimeSpan(double span)
{
    // Half a day, 0.5, becomes 43200 seconds and reads "12 hours 0 minutes". A negative span ends
    // as zero in FormatDuration.
    return FormatDuration(std::llround(span * 86400.0), false);
}

namespace {

// The folder as the file system reaches it: links resolved, no final "/" but for the root.
QString Real(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    const QFileInfo info(path);
    // canonicalFilePath returns an empty string for a path that does not exist, so a folder still
    // to be created is only made absolute and tidied.
    QString real =
        info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    while (real.size() > 1 && real.endsWith(u'/'))
        real.chop(1);
    return real;
}

bool IsInside(const QString &inner, const QString &outer)
{
    // The added "/" keeps "/home/ann2" from counting as inside "/home/ann". Equal paths are not
    // inside each other; the caller tests equality itself.
    return outer == u"/"_s ? inner.startsWith(u'/') : inner.startsWith(outer + u'/');
}

} // namespace

QString TQxPublishOptions::ExportDestinationRefusal(const QString &folder,
                                                    const TProtectedFolders &keep)
{
    const QString dest = Real(folder);
    const QString refusal =
        // xgettext:no-c-format
        _("The folder \"%1\" holds your system, your files, your sites or this program: an "
          "export into it would delete them. Please choose an empty folder of its own.")
            .arg(QDir::toNativeSeparators(folder));
    if (dest.isEmpty() || dest == u"/"_s)
        return refusal;
    struct TKept
    {
        QString path;
        bool wholeTree; // its subfolders are protected too
    };
    // Only the home folder leaves its subfolders open: with "/home/u" as home, "/home/u/out"
    // passes, while "/home/u" and "/home" are refused.
    QList<TKept> kept = {
        {Real(keep.home), false}, {Real(keep.sites), true}, {Real(keep.site), true}};
    for (const QString &p : keep.program)
        kept.append({Real(p), true});
    for (const TKept &k : kept) {
        // An empty path has to be skipped: IsInside would compare against a bare "/" and so refuse
        // every absolute destination for a whole-tree entry.
        if (k.path.isEmpty())
            continue;
        if (dest == k.path || IsInside(k.path, dest) || (k.wholeTree && IsInside(dest, k.path)))
            return refusal;
    }
    return QString();
}

bool TQxPublishOptions::EmptyExportFolder(const QString &folder)
{
    const QFileInfo root(folder);
    // A link given as the folder is refused, since listing it would show, and then delete, the
    // contents of its target. A path that is no folder also returns false.
    if (!root.isDir() || root.isSymLink())
        return false;
    bool ok = true;
    QDir dir(folder);
    // Hidden and system entries are listed as well, because rmdir refuses a folder that still
    // holds one.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        // The link test comes first: a link to a folder also answers true to isDir and would
        // otherwise be entered.
        if (entry.isSymLink() || !entry.isDir()) {
            // QFile::remove on a link removes the link, never its target.
            if (!QFile::remove(path))
                ok = false;
        } else if (!EmptyExportFolder(path) || !QDir().rmdir(path)) {
            // The loop goes on after a failure, so as much as possible is removed and the caller
            // learns only that something stayed.
            ok = false;
        }
    }
    return ok;
}

QString TQxPublishOptions::BackupArchivePath(const QString &folder, const QString &name,
                                             bool keepBoth)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const QString plain = base + name + u".wga"_s;
    if (!keepBoth || !QFileInfo::exists(plain))
        return plain;
    // With "site.wga" and "site(1).wga" present, the result is "site(2).wga". The name is only
    // worked out; no file is created.
    for (int n = 1;; ++n) {
        const QString numbered = base + name + u'(' + QString::number(n) + u")"_s + u".wga"_s;
        if (!QFileInfo::exists(numbered))
            return numbered;
    }
}

QString TQxPublishOptions::PingBase(TEngine engine, const QString &makerFile)
{
    const bool bing = engine == TEngine::Bing;
    const QString fallback = bing ? u"https://www.bing.com/webmaster/ping.aspx?siteMap="_s
                                  : u"https://www.google.com/webmasters/tools/ping?sitemap="_s;
    const QString value =
        IniReadString(makerFile, u"Sitemap"_s, bing ? u"Bing"_s : u"Google"_s, QString(), 500)
            .trimmed();
    // Only a web address: the maker's file is read from the writable data folder.
    const QUrl url(value, QUrl::StrictMode);
    // A value without a web scheme or without a host gives way to the built-in address.
    if (url.isValid() && (url.scheme() == "https"_L1 || url.scheme() == "http"_L1) &&
        !url.host().isEmpty())
        return value;
    return fallback;
}

QString TQxPublishOptions::SitemapAddress(const QString &siteURL)
{
    return (siteURL.endsWith(u'/') ? siteURL : siteURL + u'/') + u"sitemap.xml"_s;
}

QString TQxPublishOptions::PingAddress(const QString &pingBase, const QString &sitemapAddress)
{
    // Characters such as "&", "?" and "/" are encoded too, so the sitemap address stays one query
    // value.
    return pingBase + QString::fromLatin1(QUrl::toPercentEncoding(sitemapAddress));
}

QString TQxPublishOptions::AcceptLanguage(const QString &uiLanguage)
{
    if (uiLanguage.isEmpty() || uiLanguage == u"en"_s)
        return QString();
    return uiLanguage + u";q=0.9, en;q=0.8"_s;
}

namespace {

// The first address of that scheme, up to and with the next blank, made a link everywhere.
QString LinkFirst(QString text, const QString &scheme)
{
    const qsizetype start = text.indexOf(scheme);
    if (start < 0)
        return text;
    const qsizetype blank = text.indexOf(u' ', start);
    if (blank < 0)
        return text;
    // The address is taken with its closing blank, which the replacement puts back after the link.
    // Text without a blank after the address stays as it is.
    const QString address = text.mid(start, blank - start + 1);
    const QString target = address.trimmed();
    return text.replace(address, u"<a href=\""_s + target + u"\">"_s + target + u"</a> "_s);
}

QString FirstReplaced(QString text, const QString &what, const QString &by)
{
    const qsizetype at = text.indexOf(what);
    return at < 0 ? text : text.replace(at, what.size(), by);
}

} // namespace

QString TQxPublishOptions::SitemapAnswerText(const QString &body)
{
    static const QRegularExpression open(u"<body(\\s[^>]*)?>"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    QString text = body;
    const QRegularExpressionMatch m = open.match(body);
    if (m.hasMatch()) {
        const qsizetype from = m.capturedEnd();
        const qsizetype to = body.indexOf(u"</body>"_s, from, Qt::CaseInsensitive);
        // Without a closing tag the whole answer is kept rather than cut at a guessed place.
        if (to >= 0)
            text = body.mid(from, to - from);
    }
    text = StripHTMLTags(text, false);
    text.remove(u'\n');
    // The engine's words are shown as rich text: escaped, only our own links are markup.
    text = text.toHtmlEscaped();
    text = LinkFirst(text, u"http://"_s);
    text = LinkFirst(text, u"https://"_s);
    return text.trimmed().isEmpty() ? QString() : text;
}

QString TQxPublishOptions::SitemapMessage(bool succeeded, const QString &error,
                                          const QString &answerText, const QString &engineLabel)
{
    QString message =
        succeeded
            ? u"<b>"_s + _("Sitemap file successfully submitted !") + u"</b>"_s
            : u"<b>"_s +
                  // xgettext:no-c-format
                  _("The sitemap file could not be submitted: %1").arg(error.toHtmlEscaped()) +
                  u"</b>"_s;
    // The translated sentence names Google, so its first occurrence is exchanged for the label of
    // the engine that was asked.
    if (!answerText.isEmpty())
        message += u"<br>"_s +
                   FirstReplaced(_("Below is the answer of the Google server:"), u"Google"_s,
                                 engineLabel) +
                   u"<br><br><i>"_s + answerText + u"</i>"_s;
    return message;
}
