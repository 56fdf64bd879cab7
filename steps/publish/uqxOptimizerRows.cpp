/*
 * Judges a site's optimisation settings and prepares what a list of checks and its detail view
 * show. BuildOptimizerRows runs the checks in display order, gives each row an id, a state and,
 * when something is to be done, advice and a hint, and counts the issues. The id later selects the
 * intro, the target tag and the layout in OptimizerDetail, which takes the hint apart at its first
 * "<br>", so it depends on the format OptimRowHint builds. Times are reckoned against the now
 * passed in, in days.
 */
#include "steps/publish/uqxOptimizerRows.h"

#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Finds the number behind a key by trying 1 to 100 in turn; 0 means that no key matched.
int LinkNumber(QLatin1StringView key)
{
    for (int i = 1; i <= 100; ++i)
        if (WebLinkKey(i) == key)
            return i;
    return 0;
}

// The leading "<br>" joins the one that ends the heading in OptimRowHint, which makes the
// "<br><br>" between heading and advice.
QString Advice(const TQxSite &site, int code)
{
    return u"<br>"_s + site.GetAdviceMsg(code, true, true);
}

// "&" must go first: done last, it would turn the "&lt;" made from "<" into "&amp;lt;".
QString Escaped(QString text)
{
    return text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

// The dead-link list as the hint carries it: every text of the site (topic names, link texts) is
// escaped so that the label shows it and never takes it as markup.
QString EscapedLines(const QString &list)
{
    return Escaped(list);
}

} // namespace

// Only a warning can be ignored; an unknown state still counts as an issue.
bool OptimStateIsIssue(int state, bool ignoreWarnings)
{
    return state != osSatisfied && !(state == osWarning && ignoreWarnings);
}

QString OptimStateIcon(int state)
{
    switch (state) {
    case osSatisfied:
        return u"check-circle-green"_s;
    case osImportant:
        return u"alertError"_s;
    case osWarning:
        return u"alert-circle-orange"_s;
    default:
        return u"help-circle-fushia"_s;
    }
}

// 9 shows as "9", 10 and above as "!".
QString OptimBadgeCaption(int issues)
{
    return issues > 9 ? u"!"_s : QString::number(issues);
}

// Only the name is escaped. The advice goes in as markup, so plain text in it must be escaped by
// the caller, as the dead-link list is.
QString OptimRowHint(const QString &name, const QString &advice)
{
    return u"<b>"_s + Escaped(name) + u"</b><br>"_s + advice;
}

// The tests go from strongest to weakest: no stored date is unknown, a failed check is important
// whatever its age, and only a passed one is measured against the frequency. bPassed is left
// untouched when no date is stored, so the caller must initialise it.
int DeadLinkCheckState(const TQxSite &site, TDateTime now, bool *bPassed)
{
    if (!QxSettings::IsStored(site, QxSettings::SiteBase(site), TQxSite::kRowLastLinkCheckDate))
        return osUnknown;
    const bool passed = QxSettings::Get(site, TQxSite::kRowLastLinkCheckPassed);
    if (bPassed)
        *bPassed = passed;
    if (!passed)
        return osImportant;
    const QString frequency = site.OptimDeadLinkFrequency();
    if (frequency == u"automatic"_s)
        return osUnknown;
    // The age keeps its fraction: with "weekly", 6.9 days is still satisfied and 7.0 is due. A
    // frequency not listed here never falls due.
    const double age = now - QxSettings::Get(site, TQxSite::kRowLastLinkCheckDate);
    const bool due =
        (age >= 1 && frequency == u"daily"_s) || (age >= 7 && frequency == u"weekly"_s) ||
        (age >= 30 && frequency == u"monthly"_s) || (age >= 365 && frequency == u"yearly"_s);
    return due ? osUnknown : osSatisfied;
}

int SSLCheckState(const TQxSite &site, TDateTime now)
{
    if (site.UseSSL()) {
        const double days = site.SSLExpDate() - now;
        // The limit is inclusive: with a warning period of 14 days, 14.0 days left is important
        // and 14.1 is satisfied. An expired certificate is important whatever the period.
        return days <= 0 || days <= site.OptimSSLExpWarningDays() ? osImportant : osSatisfied;
    }
    // Without SSL, a site that uses the cart is raised from a warning to important.
    return site.IsCartUsed() ? osImportant : osWarning;
}

// Under five minutes the text is empty. 7384 seconds give "2 hours 3 minutes"; a day more, 93784,
// gives "1 day 2 hours", since minutes are dropped once there are days.
QString OptimDurationText(qint64 seconds)
{
    if (seconds < 300)
        return QString();
    const qint64 days = seconds / 86400;
    const qint64 hours = (seconds % 86400) / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    QStringList parts;
    if (days > 0)
        parts << QString::number(days) + u' ' + (days > 1 ? _("days") : _("day"));
    if (hours > 0)
        parts << QString::number(hours) + u' ' + (hours > 1 ? _("hours") : _("hour"));
    if (minutes > 0 && days == 0)
        parts << QString::number(minutes) + u' ' + (minutes > 1 ? _("minutes") : _("minute"));
    return parts.join(u' ');
}

QString DeadLinkCheckAge(const TQxSite &site, TDateTime now)
{
    if (!QxSettings::Get(site, TQxSite::kRowLastLinkCheckPassed))
        return QString();
    // Without a stored date the age is zero, which OptimDurationText turns into an empty text.
    const TDateTime date =
        QxSettings::IsStored(site, QxSettings::SiteBase(site), TQxSite::kRowLastLinkCheckDate)
            ? TDateTime(QxSettings::Get(site, TQxSite::kRowLastLinkCheckDate))
            : now;
    return OptimDurationText(qint64((now - date) * 86400.0));
}

namespace {

QString Capitalised(const QString &text)
{
    QString t = text.trimmed();
    if (!t.isEmpty())
        t[0] = t.at(0).toUpper();
    return t;
}

} // namespace

// Each item is "caption=value". The captions are translated but the values are not, because
// DeadLinkCheckState compares the frequency with these exact words.
QStringList DeadLinkFrequencyItems()
{
    return {
        _("Automatic") + u"=automatic"_s,         Capitalised(_("daily ")) + u"=daily"_s,
        Capitalised(_("weekly ")) + u"=weekly"_s, Capitalised(_("monthly ")) + u"=monthly"_s,
        Capitalised(_("yearly ")) + u"=yearly"_s,
    };
}

// The values are days, with a week as 7 and a month as 31.
QStringList SSLWarningItems()
{
    return {
        u"1 "_s + _("week") + u"=7"_s,    u"2 "_s + _("weeks") + u"=14"_s,
        u"3 "_s + _("weeks") + u"=21"_s,  u"1 "_s + _("Month").toLower() + u"=31"_s,
        u"2 "_s + _("months") + u"=62"_s, u"3 "_s + _("months") + u"=93"_s,
    };
}

// The "=" is part of the comparison, so "4" does not match an item ending in "=14". Failing that,
// an item equal to the whole value is sought, and -1 means none.
int ReminderItemIndex(const QStringList &items, const QString &value)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).endsWith(u'=' + value))
            return i;
    return int(items.indexOf(value));
}

TQxOptimRows BuildOptimizerRows(const TQxSite &site, TDateTime now)
{
    TQxOptimRows result;
    const bool ignoreWarnings = site.OptimIgnoreWarnings();
    // Advice is kept only for a row that is not OK. bWarning chooses between warning and
    // important, except for rows 12 and 17, which get their state from their own functions.
    const auto add = [&](const QString &name, bool bOK, bool bWarning, int id,
                         const QString &advice) {
        TQxOptimRow row;
        row.Id = id;
        row.Name = name;
        row.Advice = bOK ? QString() : advice;
        if (id == 12 || id == 17) {
            // Empty advice settles these two rows as satisfied; the last link check or the
            // certificate is consulted only when there is something to report.
            if (row.Advice.isEmpty())
                row.State = osSatisfied;
            else
                row.State = id == 12 ? DeadLinkCheckState(site, now) : SSLCheckState(site, now);
        } else {
            row.State = bOK ? osSatisfied : bWarning ? osWarning : osImportant;
        }
        row.Issue = OptimStateIsIssue(row.State, ignoreWarnings);
        row.Clickable = !bOK || (id == 12 && !row.Advice.isEmpty());
        if (row.Clickable)
            row.Hint = OptimRowHint(name, row.Advice);
        result.Issues += row.Issue ? 1 : 0;
        result.Rows.append(row);
    };
    // The topic list is both verdict and advice: empty means OK, otherwise the row is important.
    const auto list = [&](const QString &name, int id, const QString &topics) {
        add(name, topics.isEmpty(), false, id, topics);
    };

    add(_("Site optimized for smartphones, tablets and computers"), true, false, -1, QString());
    add(_("Minification of resources (HTML, CSS, JavaScript)"), true, false, -1, QString());
    list(_("Page filename"), 2, site.GetTopicsWithoutFilename());
    list(_("Meta <title>"), 3, site.GetTopicsWithoutMetaTitle());
    list(_("Meta <description>"), 4, site.GetTopicsWithoutMetaDescr());
    list(_("ALT texts of images"), 5, site.GetTopicsWithoutAltOnImages());
    add(_("Sitemap file") + u" (sitemap.xml)"_s, site.UseSitemap(), false, 6, Advice(site, 15));
    // Whole days since the last optimisation; never optimised (0) is always too long ago.
    const double days = std::floor(now - site.LastImgOptimDate());
    // The media library may be null, which counts as not modified.
    const bool mediaModified = site.FMediaLib && site.FMediaLib->FModified;
    // Because of the rounding down, 29.9 days still pass and 30 do not. A modified media library
    // fails the check whatever the date.
    add(_("Reduce images file sizes"), days < 30 && !mediaModified, true, 7, Advice(site, 6));
    const QString menu = site.GetMenuOptimizations();
    add(_("Site menu"), menu.isEmpty(), true, 8, menu);
    add(_("Google Site Verification"), site.GoogleDiagMethod() > 0, true, 9, Advice(site, 3));
    add(_("Google Analytics"),
        !site.GoogleAnalyticsCode().isEmpty() || !site.GoogleUACode().isEmpty(), true, 10,
        Advice(site, 4));
    // With the automatic mode off, an existing file is enough. The name is appended to FDirData
    // without a separator.
    add(u"robots.txt"_s, site.RobotsAuto() || QFileInfo::exists(site.FDirData + u"robots.txt"_s),
        true, 11, Advice(site, 0));
    const QString links = site.GetExternalURLs(true, true);
    add(_("Dead links"), links.isEmpty(), false, 12, EscapedLines(links));
    add(u"RSS"_s, site.UseRSS(), true, 13, Advice(site, 5));
    add(_("Custom error pages"), site.UseErrorPages(), true, 14, Advice(site, 2));
    add(_("Protection of email addresses"), site.EncryptEmails(), true, 15, Advice(site, 11));
    // This row exists only when GDPR compliance is on, so later rows shift by one: find rows by
    // Id, not by position.
    if (site.ComplyToGDPR()) {
        const QString gdpr = site.GetTopicsNotComplyingToGDPR();
        const QString name = _("Users personal data consent");
        // A missing banner is important and is reported before the topics, which then stay out of
        // the hint. The two marker words stand in for a sentence and are recognised again in
        // OptimizerDetail.
        if (site.ShowCookieConsent() && site.UseCustomCookieConsent() && gdpr.isEmpty())
            add(name, true, false, 16, QString());
        else if (!site.ShowCookieConsent())
            add(name, false, false, 16, u"NoCookieConsentBanner"_s);
        else if (!gdpr.isEmpty())
            add(name, false, true, 16, gdpr);
        else
            add(name, false, true, 16, u"NoCustomCookieConsent"_s);
    }
    QString ssl;
    if (site.UseSSL()) {
        const TDateTime expires = site.SSLExpDate();
        // The same inclusive limit as in SSLCheckState, so advice about the expiry comes with the
        // important state. Beyond it ssl stays empty and the row is satisfied.
        if (site.OptimSSLExpWarningDays() >= expires - now) {
            QString sentence = _("A SSL certificate is installed on your hosting and expires on:");
            // The date follows within the same sentence, so its first colon is taken out; a
            // translation may have none.
            if (const qsizetype colon = sentence.indexOf(u':'); colon >= 0)
                sentence.remove(colon, 1);
            QString format = site.UserDateFormat();
            if (format.isEmpty())
                format = u"dd/mm/yyyy"_s;
            ssl = sentence + u" <b>"_s + site.FormatSiteDateTime(format, expires) + u"</b>"_s;
        }
    } else {
        ssl = _("Professional websites are usually secured by SSL (HTTPS) because this system "
                "provides an extra level of security for those who connect to your website.") +
              u' ' +
              _("Furthermore, many Internet search engines such as Google values more the "
                "ranking of an HTTPS site than an HTTP site.") +
              u" <a href=\""_s + GetWebLinkURL(LinkNumber("SecureSiteHlp"_L1)) + u"\">"_s +
              _("More...") + u"</a>"_s;
    }
    add(_("Secure site") + u" (SSL/HTTPS)"_s, ssl.isEmpty(), false, 17, ssl);
    return result;
}

QString TopicWarningsIntro(int id)
{
    const QString lengths = _("The field \"%s\" is empty or has not the recommended length (%s) "
                              "for these topics:");
    // QString::replace would put one text into both "%s". Here they are filled one by one, and the
    // second search starts behind the inserted text so that nothing in it is taken for a
    // placeholder.
    const auto fill = [](QString sentence, const QString &a, const QString &b) {
        const qsizetype first = sentence.indexOf(u"%s"_s);
        if (first >= 0)
            sentence.replace(first, 2, a);
        const qsizetype second = sentence.indexOf(u"%s"_s, first < 0 ? 0 : first + a.size());
        if (second >= 0)
            sentence.replace(second, 2, b);
        return sentence;
    };
    switch (id) {
    case 2:
        return _("The field \"%s\" is empty in these topics:").replace(u"%s"_s, _("Page filename"));
    case 3:
        return fill(lengths, u"Meta &lt;title&gt;"_s,
                    u"<b>"_s + _("10 to 70 characters").toLower() + u"</b>"_s);
    case 4:
        // The first length the description check refuses, whatever the translation says.
        return fill(lengths, u"Meta &lt;description&gt;"_s,
                    u"<b>"_s + _("less than 150 characters").toLower().replace(u"150"_s, u"268"_s) +
                        u"</b>"_s);
    case 5:
        return _("The images of your website will be better indexed by Internet search engines "
                 "if you give them descriptions with short texts. Below are the list of the "
                 "pages where the missing texts ALT have been found:");
    case 16:
        return _("Some forms of your site may not comply to the GDPR and need to be verified:");
    default:
        return QString();
    }
}

// -1 means that the row has no settings target. Row 16 has one only as a message; as a topic list
// its button edits the selected topic instead.
int OptimTargetTag(int id, bool messageForm)
{
    switch (id) {
    case 6:
    case 13:
        return 45007;
    case 9:
    case 10:
        return 45006;
    case 11:
    case 14:
        return 45010;
    case 15:
    case 17:
        return 45009;
    case 16:
        return messageForm ? 45008 : -1;
    case 7:
        return 100000;
    default:
        return -1;
    }
}

// There are two layouts: a list of topics under an intro (rows 2 to 5, and 16 without a marker),
// or a single message, which is the hint itself or the sentence for a marker.
TQxOptimDetail OptimizerDetail(int id, const QString &hint)
{
    TQxOptimDetail d;
    QString text;
    if (id == 16) {
        const auto option = [](const QString &name) {
            return u"<b>"_s + _("Users personal data consent") + u"</b><br><br>"_s +
                   _("The \"%s\" option is not activated on your site")
                       .replace(u"%s"_s, u"<b>"_s + name + u"</b>"_s);
        };
        if (hint.contains(u"NoCustomCookieConsent"_s))
            text = option(_("Activate customized cookies"));
        else if (hint.contains(u"NoCookieConsentBanner"_s))
            text = option(_("Prompt visitor for cookie consent"));
        else {
            text = TopicWarningsIntro(16);
            d.ListForm = true;
        }
    } else if (id >= 2 && id <= 5) {
        text = TopicWarningsIntro(id);
        d.ListForm = true;
    } else {
        text = hint;
    }
    d.Tag = OptimTargetTag(id, !d.ListForm);
    // A message without a target, such as row 8 or 12, shows no button.
    d.ButtonVisible = d.ListForm || d.Tag > 0;
    const qsizetype br = hint.indexOf(u"<br>"_s);
    if (d.ListForm) {
        d.Intro = br >= 0 ? hint.left(br + 4) + u"<br>"_s + text : text;
        // "<b>Name</b><br>uid1\r\nuid2" leaves the heading to the intro and gives the lines "uid1"
        // and "uid2"; without a "<br>" the whole hint is read as lines.
        const QString rest = br >= 0 ? hint.mid(br + 4) : hint;
        d.Lines = rest.split(u"\r\n"_s, Qt::SkipEmptyParts);
    } else {
        d.Intro = text;
    }
    if (d.Tag == 100000)
        d.ButtonCaption = _("Start images optimization");
    else if (d.Tag <= 0)
        d.ButtonCaption = _("Edit the selected topic");
    else {
        // The row's name, as the hint's bold heading holds it, in plain text.
        QString name = br >= 0 ? hint.left(br) : hint;
        name.remove(u"<b>"_s).remove(u"</b>"_s);
        // The reverse of Escaped, so "&amp;" comes last: a literal "&lt;" in the name, held as
        // "&amp;lt;", would otherwise end up as "<".
        name.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&amp;"_s, u"&"_s);
        d.ButtonCaption = _("Modify") + u" \""_s + name + u'"';
    }
    return d;
}

// With a topic named Home, "uid(fr,de)" reads "Home  (FR,DE)". Only the first bracket is shown, so
// "uid(3)(en,fr=3)" reads "Home  (3)". An unknown uid returns the line unchanged.
QString TopicWarningText(const TQxSite &site, const QString &line)
{
    const qsizetype open = line.indexOf(u'(');
    const QString uid = open < 0 ? line : line.left(open);
    const TQxTopic *topic = site.GetTopicFromUID(uid);
    if (!topic)
        return line;
    if (open < 0)
        return topic->TopicName();
    const qsizetype close = line.indexOf(u')', open);
    // A length of -1 takes the rest of the line when the bracket is not closed.
    const QString inner = line.mid(open + 1, close < 0 ? -1 : close - open - 1);
    return topic->TopicName() + u"  ("_s + inner.toUpper() + u')';
}

TQxWarningLine SplitWarningLine(const QString &line)
{
    TQxWarningLine w;
    w.Uid = line;
    if (const qsizetype p = line.indexOf(u'('); p >= 0) {
        // Runs from the first "(" up to the last character, which is dropped as the closing
        // bracket without being looked at. Unlike TopicWarningText it keeps later groups:
        // "uid(3)(en,fr=3)" gives "3)(en,fr=3".
        w.Inner = line.mid(p + 1, line.size() - p - 2);
        w.Uid = line.left(p);
    }
    return w;
}
