/*
 * Turns the optimizer's check rows into a plain text report and saves it. ComposeOptimReport
 * chooses each row's body from its advice, the dead-link texts or the topic list, takes the first
 * link out of the markup, strips the tags and puts "OK" where nothing is left to tell.
 * WriteOptimReport stores the finished text, so composing and saving can be called apart.
 */
#include "steps/publish/uqxOptimReport.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

const QString kCRLF = u"\r\n"_s;

bool IsTopicListRow(int id)
{
    return id == 2 || id == 3 || id == 4 || id == 5 || id == 16;
}

bool IsMarker(const QString &line)
{
    return line == u"NoCookieConsentBanner" || line == u"NoCustomCookieConsent";
}

// The first link address of the markup: an "<a href="..."> or an "<a:...>" label link.
QString FirstLink(const QString &html)
{
    const QString open = u"<a href=\""_s;
    if (const qsizetype a = html.indexOf(open); a >= 0) {
        const qsizetype start = a + open.size();
        const qsizetype end = html.indexOf(u"\">"_s, start);
        if (end >= 0)
            return html.mid(start, end - start);
    }
    // This form has no quotes: the address runs from just after the three characters "<a:" to the
    // next ">".
    if (const qsizetype a = html.indexOf(u"<a:"_s); a >= 0) {
        const qsizetype end = html.indexOf(u'>', a + 3);
        if (end >= 0)
            return html.mid(a + 3, end - a - 3);
    }
    return {};
}

} // namespace

// A negative count gives an empty line.
QString DashLine(int n)
{
    return QString(std::max(0, n), u'-');
}

QString TopicUIDsToNames(const QStringList &lines,
                         const std::function<QString(const QString &uid)> &topicName)
{
    QStringList out;
    for (const QString &line : lines) {
        // With a topic named Home, "uid(fr,de)" becomes "Home (fr,de)". A uid without a name keeps
        // its line as it came, so no entry is lost.
        const qsizetype open = line.indexOf(u'(');
        const QString uid = open >= 0 ? line.left(open) : line;
        const QString name = topicName ? topicName(uid) : QString();
        if (name.isEmpty())
            out.append(line);
        else
            out.append(open >= 0 ? name + u' ' + line.mid(open) : name);
    }
    return out.join(kCRLF);
}

QString ComposeOptimReport(const QList<TQxOptimReportRow> &rows,
                           const TQxOptimReportSources &sources)
{
    QString report;
    for (const TQxOptimReportRow &row : rows) {
        const QString dashes = DashLine(int(row.Name.size()));
        report += dashes + kCRLF + row.Name + kCRLF + dashes + kCRLF;
        QString body;
        bool emptyList = false;
        // Tested before the row ids, so advice with a heading wins over the other sources; 8 is
        // the length of "<br><br>".
        if (const qsizetype p = row.Advice.indexOf(u"<br><br>"_s); p >= 0) {
            body = row.Advice.mid(p + 8);
        } else if (row.Id == 12) {
            body = sources.DeadLinksReport.isEmpty()
                       ? sources.LastVerification + kCRLF + sources.DeadLinksAdvice
                       : sources.LastVerification + sources.DeadLinksReport;
        } else if (IsTopicListRow(row.Id)) {
            if (row.TopicUIDs.size() == 1 && IsMarker(row.TopicUIDs.constFirst())) {
                body = sources.MarkerSentence ? sources.MarkerSentence(row.TopicUIDs.constFirst())
                                              : QString();
            } else {
                // Remembered here because the intro sentence would make the body of an empty list
                // look filled.
                emptyList = row.TopicUIDs.isEmpty();
                body = (sources.TopicWarningsIntro ? sources.TopicWarningsIntro(row.Id)
                                                   : QString()) +
                       kCRLF + TopicUIDsToNames(row.TopicUIDs, sources.TopicName);
            }
        } else {
            body = row.Advice;
        }
        // Read before the tags are stripped, since the address stands inside a tag.
        const QString link = FirstLink(body);
        body = StripHTMLTags(body, false) + u' ';
        if (!link.isEmpty())
            body += kCRLF + link;
        // Row 12 is exempt because its last verification is worth printing even when satisfied.
        if ((row.Satisfied && row.Id != 12) || emptyList || (body.size() <= 4 && body.startsWith(kCRLF)) ||
            body.trimmed().isEmpty())
            body = u"OK"_s;
        report += body + kCRLF + kCRLF;
    }
    return report;
}

bool WriteOptimReport(const QString &folder, const QString &text, QString *file,
                      QString *error)
{
    const QString path = QDir(folder).filePath(QString::fromUtf16(kOptimReportFileName));
    // Set before writing, so the caller has the path on failure too.
    if (file)
        *file = QDir::toNativeSeparators(path);
    TAtomicFileWriter writer(path);
    // toUtf8 adds no byte-order mark, so its three bytes go in front.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (!writer.Open() || !writer.Write(bytes) || !writer.Commit()) {
        if (error)
            *error = writer.ErrorString();
        writer.Cancel();
        return false;
    }
    return true;
}
