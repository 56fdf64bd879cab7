// The short explanations shown beside the site options, the optimizer and a few confirmations,
// with a link to the matching help page of the maker's web site.
#include "model/uqxSite.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsOS.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QRegularExpression>

#include <iterator>

namespace {

// Builds the program's advice texts from a fixed table indexed by message code. GetAdviceMsg
// checks the code, translates the entry, lets a few codes rebuild their text, appends the help
// link when asked, drops links of other schemes and finally converts the result for a label if
// requested. The link helpers work on HTML, so they run before that conversion. The codes are
// positions in the table: the case labels and the named constants must move together with its
// entries.
struct TAdvice
{
    // English source text: N_ only marks it for translation, and _() looks it up when the message
    // is asked for. It is null in entry 14, so the switch must catch that code before its default
    // branch reads Text.
    const char *Text;
    // The maker link appended by the "More..." button; 0 for none.
    int Link = 0;
};

// clang-format off
const TAdvice Advices[] = {
    /* 0 */ {N_("You may use a robots.txt file to inform web robots of any specific exclusions on your site."), 57},
    /* 1 */ {N_("You may use a .htaccess file in order to apply specific rules on your website (your hosting server needs to support this feature)."), 58},
    /* 2 */ {N_("You can use custom error pages if you want your visitors to stay on your web pages instead of seeing the internal error pages of your hosting server."), 59},
    /* 3 */ {N_("This service automates the process of verifying that the authenticated user owns a domain or website. It is required by some Google Services. <a href=\"https://support.google.com/webmasters/answer/9008080\">More...</a>")},
    /* 4 */ {N_("This service provides reports which tell you how people find your website and how they navigate through it. <a href=\"https://marketingplatform.google.com/about/analytics/\">More...</a>")},
    /* 5 */ {N_("RSS is a way to inform web users about changes of your website. It is recommended for websites with frequent content changes like news-related websites or weblogs. <a href=\"https://en.wikipedia.org/wiki/RSS\">More...</a>")},
    /* 6 */ {N_("This operation will remove any information (Exif, IPTC, Comments...), optimize the Huffman tables of the JPG images of your website, and convert all PNG images to 256 colors.")},
    /* 7 */ {N_("A group is an automated front page that briefly presents your topics with their link."), 55},
    /* 8 */ {N_("An article is a set of pages with navigation links between them."), 56},
    /* 9 */ {N_("This tool analyzes the content of your pages, gives many tips and provides powerful features for improving the performance of your website and therefore your ranking in Internet search engines such as Google."), 54},
    /* 10 */ {N_("All new visitors are redirected to this introduction page when they visit your site for the very first time."), 60},
    /* 11 */ {N_("The email addresses used in your site (web forms, links, ...) are stored in plain text inside your web pages and accessible by spambots.")},
    /* 12 */ {N_("If you have never used Google Maps on your domain before June 22nd, 2016, you will be forced to get and use a Google API key to have your maps correctly displayed without any error on your site."), 66},
    /* 13 */ {N_("Links pointing to pages that don't exist anymore are known as dead links (or broken links) and can hurt your SEO. We recommend to start a dead link verification on a regular basis before publishing your site."), 54},
    /* 14 */ {nullptr},
    /* 15 */ {N_("A sitemap file contains a site map understandable by all indexing robots to help search engines (such as Google's) to crawl your site smarter."), 77},
    /* 16 */ {N_("You are about to generate all your website files into the following folder :\r\n%s\r\nDo you confirm this action ?")},
    /* 17 */ {N_("All the WebP files of your site are not created yet (only %s done).")},
};
// clang-format on

constexpr int PrivacyAgreement = 14;
constexpr int Sitemap = 15;
// The message whose embedded link lends its translated label to the sitemap's link; that link must
// stay the first tag of the text.
constexpr int Rss = 5;

} // namespace

// The program opens the links of its messages in the user's browser or mail program: any other
// kind of address (a script, a local file) that a translation or a downloaded settings file
// carries must not become a link.
static bool IsOpenableLink(const QString &address)
{
    const QString trimmed = address.trimmed();
    // Only these three prefixes pass, so an empty address or a relative one such as page.html is
    // refused too.
    return trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// Removes the links whose address is no web or mail address, keeping their labels.
static QString WithoutUnsafeLinks(QString text)
{
    static const QRegularExpression anchor(QStringLiteral("<a\\s[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(
        QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    qsizetype from = 0;
    // Each pass either moves on behind a kept tag or shortens the text, so the loop ends.
    for (;;) {
        const QRegularExpressionMatch tag = anchor.match(text, from);
        if (!tag.hasMatch())
            return text;
        const QRegularExpressionMatch target = href.match(tag.captured());
        // At most one of the three groups captures, for the double-quoted, single-quoted or bare
        // form, so joining them gives the address.
        const QString address = target.captured(1) + target.captured(2) + target.captured(3);
        // An anchor without href, such as a named target, opens nothing and is kept.
        if (!target.hasMatch() || IsOpenableLink(address)) {
            from = tag.capturedEnd();
            continue;
        }
        text.remove(tag.capturedStart(), tag.capturedLength());
        // The label now begins where the tag stood, so the search for its closing tag starts
        // there.
        const qsizetype close =
            text.indexOf(QLatin1String("</a>"), tag.capturedStart(), Qt::CaseInsensitive);
        if (close >= 0)
            text.remove(close, 4);
        // Resumes at the removed tag's start, not at its old end: the text has moved left, and an
        // anchor close behind would be skipped.
        from = tag.capturedStart();
    }
}

// The label of the link inside a translated message: the text after its first ">" up to the
// next "<".
static QString LinkLabelOf(const QString &message)
{
    // A message ending in a link labelled "More..." gives "More...". If either bracket is missing,
    // the label is empty.
    const qsizetype open = message.indexOf(u'>');
    if (open < 0)
        return {};
    const qsizetype close = message.indexOf(u'<', open + 1);
    return close < 0 ? QString() : message.mid(open + 1, close - open - 1);
}

static QString MoreLink(int link, const QString &label)
{
    // A refused address gives an empty string, so the caller can append the result without a test.
    // The separating blank belongs to the link and goes with it.
    const QString address = GetWebLinkURL(link, false);
    if (!IsOpenableLink(address))
        return {};
    return QStringLiteral(" <a href=\"") + HTMLEscapeAttr(address) + QStringLiteral("\">") + label +
           QStringLiteral("</a>");
}

QString TQxSite::GetAdviceMsg(int AdMsgCode, bool bMoreButton, bool bHTMLControl) const
{
    // With 18 entries the codes 0 to 17 are valid; any other gives an empty text instead of a read
    // outside the table.
    if (AdMsgCode < 0 || AdMsgCode >= int(std::size(Advices)))
        return {};
    const TAdvice &advice = Advices[AdMsgCode];
    QString text;
    switch (AdMsgCode) {
    case 6:
        text = _(advice.Text) + QStringLiteral(" <b>") + _("This operation cannot be cancelled.") +
               QStringLiteral("</b>");
        break;
    case 9:
        text = _(advice.Text) + u' ' +
               _("It is highly recommended to use and check these optimizations before publishing "
                 "your website.");
        break;
    case PrivacyAgreement:
        text = _LC(QStringLiteral("Privacy policy agreement"));
        // Here bMoreButton asks for an escaped form instead of a link, as entry 14 has no link
        // number. With its angle brackets turned into entities, the text holds no tag for the link
        // filter to find.
        if (bMoreButton) {
            text.replace(QLatin1String("\r\n"), QLatin1String("{CRLF}"));
            text.replace(u'>', QLatin1String("&gt;"));
            text.replace(u'<', QLatin1String("&lt;"));
        }
        break;
    case 16: {
        const QString confirmation = _(advice.Text);
        const qsizetype at = confirmation.indexOf(QLatin1String("%s"));
        // Keeps only what follows the folder placeholder, in English "Do you confirm this action
        // ?". The 2 is the length of %s, and trimmed() drops the line break before the question.
        text = at < 0 ? QString() : confirmation.mid(at + 2).trimmed();
        break;
    }
    case 17: {
        QString rest = _("The current content of your host space will be replaced with your "
                         "Zanvo's site.<br><br>Do you want to continue ?");
        const qsizetype dot = rest.indexOf(u'.');
        // Drops the first sentence up to its full stop; the sentence of the table takes its place.
        rest = dot < 0 ? QString() : rest.mid(dot + 1);
        qsizetype br = rest.indexOf(QLatin1String("<br>"));
        if (br >= 0) {
            // Two break tags in a row end as one CR LF: the first is replaced, the second removed.
            // The search resumes at br + 2, just behind the two inserted characters. Together with
            // the CR LF added below, this leaves a blank line before the question.
            rest.replace(br, 4, QStringLiteral("\r\n"));
            br = rest.indexOf(QLatin1String("<br>"), br + 2);
            if (br >= 0)
                rest.remove(br, 4);
        }
        text = _(advice.Text) + QStringLiteral("\r\n") + rest;
        break;
    }
    default:
        text = _(advice.Text);
        break;
    }

    if (bMoreButton && advice.Link > 0) {
        // The sitemap's link takes its label from the RSS message, so that translation must keep
        // its link; without one the label is empty.
        const QString label =
            AdMsgCode == Sitemap ? LinkLabelOf(_(Advices[Rss].Text)) : _("More...");
        text += MoreLink(advice.Link, label);
    }
    // The site's own agreement text goes unchanged into its forms; what the program shows is
    // kept to links it may open.
    if (AdMsgCode != PrivacyAgreement || bHTMLControl)
        text = WithoutUnsafeLinks(text);
    return bHTMLControl ? HTMLToLabelMarkup(text) : text;
}
