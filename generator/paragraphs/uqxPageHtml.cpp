#include "generator/paragraphs/uqxPageHtml.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"

#include <QDate>

#include <optional>

// Every pass below copies the text once into a new one, so that texts full of markers still
// take time in proportion to their length.

static const QLatin1StringView TopicToken("TOPIC_UID_");
static const QLatin1StringView MediaToken("MEDIA_UID_");

// Rewrites the runs of the text that open with `start` and end at the first `close` after it,
// in one pass, so that a text dense in them stays linear. For each run `rewrite` gets the run's
// inner text and the offset of its close, and answers the replacement of the run from its start,
// with `resume` (preset to the close's offset) set to where the text goes on after it; or no
// replacement, the run staying as it is and the search going on at `resume`. A start without a
// close ends the rewriting: the rest stays as it is.
template <class TRewrite>
static void RewriteRuns(QString &html, QLatin1StringView start, QLatin1StringView close,
                        TRewrite rewrite)
{
    qsizetype p = html.indexOf(start);
    if (p < 0)
        return;
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    while (p >= 0) {
        const qsizetype inner = p + start.size();
        const qsizetype e = html.indexOf(close, inner);
        if (e < 0)
            break;
        qsizetype resume = e;
        const std::optional<QString> replacement =
            rewrite(QStringView(html).sliced(inner, e - inner), e, resume);
        if (replacement) {
            out += QStringView(html).sliced(from, p - from);
            out += *replacement;
            from = resume;
        }
        p = html.indexOf(start, resume);
    }
    out += QStringView(html).sliced(from);
    html = out;
}

// Removes every `start` + value + `"` (an attribute with its value); a start without its closing
// quote stays.
static void RemoveAttributes(QString &html, QLatin1StringView start)
{
    RewriteRuns(html, start, QLatin1StringView("\""),
                [](QStringView, qsizetype q, qsizetype &resume) {
                    resume = q + 1;
                    return std::optional<QString>(QString());
                });
}

// The page address of a topic reference's target (uid, then optionally "#" item uid or anchor,
// then optionally "?" query). `keepsTail` tells whether the "#" part stays in the text after the
// address (an anchor of the page) or is part of what the address replaces (an item).
static QString TopicReferenceAddress(TQxGenerator &gen, QString R, bool &keepsTail)
{
    TQxSite &site = gen.Site();
    QString Y;
    const qsizetype question = R.indexOf(u'?');
    if (question >= 0) {
        Y = R.mid(question);
        R.truncate(question);
    }
    QString I;
    QString uid = R;
    const qsizetype hash = R.indexOf(u'#');
    keepsTail = hash >= 0;
    if (hash >= 0) {
        I = R.mid(hash + 1);
        uid = R.left(hash);
    }
    const TQxPageRef page = site.GetPageRefFromUID(uid);
    TXMLTag *item = nullptr;
    if (!I.isEmpty() && !page.IsPfn()) {
        const QString type = page.Topic()->GetType();
        if (type == QLatin1String("album") || type == QLatin1String("catalogue")) {
            const TXMLTag *items = page.Topic()->FXMLData->FindTag(QStringLiteral("data.items"));
            if (items) {
                for (TXMLTag *child : items->Children) {
                    if (child->Name() == QLatin1String("item") &&
                        child->GetAttr(QStringLiteral("uid")) == I) {
                        item = child;
                        break;
                    }
                }
            }
            // An item link ends with the item page's address, whether the item is found or not.
            keepsTail = false;
        }
    }
    if (item)
        return RemoveIndexFilename(gen, gen.PageFN(page, item));
    // With an anchor kept in the text, the query after it stays there too: it is not copied
    // before the anchor a second time.
    return RemoveIndexFilename(gen, gen.PageFN(page)) + (keepsTail ? QString() : Y);
}

static void ResolveTopicReferences(TQxGenerator &gen, QString &html)
{
    // Without a closing quote the remaining references stay as they are.
    RewriteRuns(html, TopicToken, QLatin1StringView("\""),
                [&](QStringView R, qsizetype close, qsizetype &resume) {
                    bool keepsTail = false;
                    const QString address = TopicReferenceAddress(gen, R.toString(), keepsTail);
                    if (keepsTail)
                        resume = close - R.size() + R.indexOf(u'#');
                    return std::optional<QString>(address);
                });
}

static void ResolveMediaReferences(TQxSite &site, QString &html)
{
    RewriteRuns(
        html, MediaToken, QLatin1StringView("\""), [&](QStringView uid, qsizetype, qsizetype &) {
            return std::optional<QString>(
                site.FMediaLib ? site.FMediaLib->GetMediaRelPath(uid.toString(), 1600, false)
                               : QString());
        });
}

// The editor stores a javascript link's code inside its address with the quote and backslash
// written as escape sequences; the page gets the code as the link's click handler. The address
// ends at its closing quote, which is not always the end of the tag: attributes after it stay.
static void ConvertJavascriptLinks(QString &html)
{
    // A link that never closes ends the conversion instead of being looked at forever.
    static const QLatin1StringView close("\"");
    RewriteRuns(html, QLatin1StringView(" href=\"javascript:"), close,
                [](QStringView code, qsizetype e, qsizetype &resume) {
                    QString J = code.toString();
                    J.replace(QStringLiteral(u"\u00B2\u00A8\u00B2"), QStringLiteral("'"));
                    J.replace(QStringLiteral(u"\u00B0\u00B2\u00B0"), QStringLiteral("\\"));
                    J.replace(QStringLiteral(u"\u00B2^\u00B2"), QStringLiteral("'"));
                    if (!J.endsWith(u';'))
                        J += u';';
                    resume = e + close.size();
                    return std::optional<QString>(QLatin1StringView(" onclick=\"") + J +
                                                  QLatin1StringView("return(false);\""));
                });
    html.replace(QLatin1StringView(" href=\"#\" onclick="), QLatin1StringView(" onclick="));
}

static void ReplaceSiteFields(const TQxSite &site, QString &html)
{
    const TQxSiteFieldList *scripts = site.FSiteFieldScripts.get();
    const TQxSiteFieldList *texts = site.FSiteFieldTexts.get();
    static const QLatin1StringView sign("%");
    RewriteRuns(html, sign, sign,
                [&](QStringView field, qsizetype e, qsizetype &resume) -> std::optional<QString> {
                    const QString name = field.toString();
                    const TQxSiteFieldList *list = nullptr;
                    if (scripts && scripts->IndexOfName(name) >= 0)
                        list = scripts;
                    else if (texts && texts->IndexOfName(name) >= 0)
                        list = texts;
                    // The closing sign may open the next name ("50% off 20%").
                    if (!list)
                        return std::nullopt;
                    resume = e + 1;
                    return list->GetSiteFieldValue(name);
                });
}

static QString CookieLink(const TQxSite &site, QLatin1StringView opening)
{
    if (!(site.ComplyToGDPR() && site.ShowCookieConsent() && site.UseCustomCookieConsent()))
        return QString();
    return opening + site.CookieBoxTitle() + QLatin1StringView("</a>");
}

// "[[" keys "]]" become keyboard keys, each "+" of a combination between two of them. The first
// "[[" left always comes next: an empty or unclosed one stops the conversion there.
static bool ConvertKeyboardKeys(QString &html)
{
    static const QLatin1StringView open("[[");
    static const QLatin1StringView close("]]");
    qsizetype first = html.indexOf(open);
    if (first < 0)
        return false;
    bool stopped = false;
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    // Every converted key leaves at least "<kbd>" before the next "[[", so the next one always
    // lies beyond the point where a search advancing one character per key would stand.
    while (first >= 0) {
        const qsizetype e = html.indexOf(close, first + open.size());
        if (e < 0 || e == first + open.size()) {
            stopped = true;
            break;
        }
        QString K = html.mid(first + open.size(), e - first - open.size());
        if (K != QLatin1StringView("+") && K.contains(u'+'))
            K.replace(u'+', QStringLiteral("</kbd> + <kbd>"));
        const QString key = QLatin1StringView("<kbd>") + K + QLatin1StringView("</kbd>");
        if (K.contains(open)) {
            // The key holds a "[[" of its own, which comes next: go on over the new text.
            const qsizetype keyStart = out.size() + (first - from);
            out += QStringView(html).sliced(from, first - from);
            out += key;
            out += QStringView(html).sliced(e + close.size());
            html.swap(out);
            out.clear();
            from = 0;
            first = html.indexOf(open, keyStart + 5);
            continue;
        }
        out += QStringView(html).sliced(from, first - from);
        out += key;
        from = e + close.size();
        first = html.indexOf(open, from);
    }
    out += QStringView(html).sliced(from);
    html = out;
    return stopped;
}

// A piece of stored HTML: a run of text, or markup (a tag, a comment, the raw content of a
// script or style element) with the name of the tag it is.
struct THtmlPiece
{
    QString text;
    bool markup = false;
    QString tag;        // lower case; empty for text, comments and raw content
    bool end = false;   // an end tag
    bool opens = false; // a start tag that opens an element (not void, not self-closed)
};

// The stored HTML cut into text runs and markup as a browser would read the tags, quoted
// attribute values with ">" in them included.
static QList<THtmlPiece> HtmlPieces(const QString &html)
{
    static const QStringList voidTags{"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                      "input", "link", "meta", "param", "source", "track", "wbr"};
    QList<THtmlPiece> pieces;
    const qsizetype n = html.size();
    qsizetype i = 0;
    const auto addText = [&pieces, &html](qsizetype from, qsizetype to) {
        if (to > from)
            pieces.append({html.mid(from, to - from), false, {}, false, false});
    };
    while (i < n) {
        qsizetype lt = i;
        for (; lt < n; ++lt) {
            if (html[lt] != u'<' || lt + 1 >= n)
                continue;
            const QChar c = html[lt + 1];
            if (c.isLetter() || c == u'/' || c == u'!' || c == u'?')
                break;
        }
        addText(i, lt);
        if (lt >= n)
            break;
        qsizetype end;
        THtmlPiece piece{{}, true, {}, false, false};
        if (QStringView(html).sliced(lt).startsWith(u"<!--")) {
            end = html.indexOf(QLatin1StringView("-->"), lt + 4);
            end = end < 0 ? n : end + 3;
        } else if (html[lt + 1] == u'!' || html[lt + 1] == u'?') {
            end = html.indexOf(u'>', lt);
            end = end < 0 ? n : end + 1;
        } else {
            end = HTMLTagEnd(html, lt);
            end = end < 0 ? n : end + 1;
            piece.end = html[lt + 1] == u'/';
            qsizetype k = lt + (piece.end ? 2 : 1);
            while (k < end && (html[k].isLetterOrNumber() || html[k] == u'-'))
                ++k;
            piece.tag = html.mid(lt + (piece.end ? 2 : 1), k - lt - (piece.end ? 2 : 1)).toLower();
            const bool selfClosed = end - 2 > lt && html[end - 2] == u'/';
            piece.opens =
                !piece.end && !piece.tag.isEmpty() && !selfClosed && !voidTags.contains(piece.tag);
        }
        piece.text = html.mid(lt, end - lt);
        pieces.append(piece);
        i = end;
        // The content of a script or style element is never text of the author's.
        if (piece.opens && (piece.tag == u"script" || piece.tag == u"style")) {
            qsizetype close =
                html.indexOf(QLatin1StringView("</") + piece.tag, i, Qt::CaseInsensitive);
            close = close < 0 ? n : close;
            if (close > i)
                pieces.append({html.mid(i, close - i), true, {}, false, false});
            i = close;
        }
    }
    return pieces;
}

// The responsive markers of the author's text as spans. A marker span closes at its "[/phone]",
// or else before the end of the element it was opened in, so that it never takes the page's
// markup apart; a "[/phone]" with no span of its own to close goes. Markers inside a tag (an
// attribute value) stay as typed.
static void ConvertResponsiveMarkers(QString &html)
{
    if (!html.contains(QLatin1StringView("phone]")))
        return;
    static const QLatin1StringView hidden("[-phone]");
    static const QLatin1StringView visible("[+phone]");
    static const QLatin1StringView close("[/phone]");
    static const QString kMarker = QStringLiteral("\x01");
    QStringList open;
    QString out;
    out.reserve(html.size() + 64);
    const auto closeMarkers = [&open, &out] {
        while (!open.isEmpty() && open.last() == kMarker) {
            out += QLatin1StringView("</span>");
            open.removeLast();
        }
    };
    for (const THtmlPiece &piece : HtmlPieces(html)) {
        if (piece.markup) {
            if (piece.end && !piece.tag.isEmpty()) {
                closeMarkers();
                const qsizetype at = open.lastIndexOf(piece.tag);
                if (at >= 0)
                    open.resize(at);
            } else if (piece.opens) {
                open.append(piece.tag);
            }
            out += piece.text;
            continue;
        }
        const QString &text = piece.text;
        qsizetype from = 0;
        while (true) {
            const qsizetype h = text.indexOf(hidden, from);
            const qsizetype v = text.indexOf(visible, from);
            const qsizetype c = text.indexOf(close, from);
            qsizetype at = -1;
            for (const qsizetype p : {h, v, c})
                if (p >= 0 && (at < 0 || p < at))
                    at = p;
            if (at < 0)
                break;
            out += QStringView(text).sliced(from, at - from);
            if (at == c) {
                if (!open.isEmpty() && open.last() == kMarker) {
                    out += QLatin1StringView("</span>");
                    open.removeLast();
                }
            } else {
                out += at == h ? QLatin1StringView("<span class=\"hidden-phone\">")
                               : QLatin1StringView("<span class=\"visible-phone\">");
                open.append(kMarker);
            }
            from = at + hidden.size();
        }
        out += QStringView(text).sliced(from);
    }
    while (!open.isEmpty()) {
        if (open.last() == kMarker)
            out += QLatin1StringView("</span>");
        open.removeLast();
    }
    html = out;
}

// Keyboard keys in the author's text only: in a tag they would break its attributes. An empty or
// unclosed "[[" stops the conversion of the keys after it, wherever they are.
static void ConvertTextKeyboardKeys(QString &html)
{
    if (!html.contains(QLatin1StringView("[[")))
        return;
    QString out;
    out.reserve(html.size() + 64);
    bool stopped = false;
    for (THtmlPiece &piece : HtmlPieces(html)) {
        if (!piece.markup && !stopped)
            stopped = ConvertKeyboardKeys(piece.text);
        out += piece.text;
    }
    html = out;
}

static QString TodayText(const TQxGenerator &gen, const QString &longOrShort)
{
    const TQxSite &site = gen.Site();
    const QString &lang = gen.Lang();
    if (longOrShort == QLatin1String("ddddd") && lang == QLatin1String("en") &&
        site.UserDateFormat() == QLatin1String("dd/mm/yyyy"))
        return gen.Now().date().toString(QStringLiteral("dd/MM/yyyy"));
    return FormatDateTimeLCID(LanguageCodeToLCID(lang), longOrShort,
                              QDateTimeToDateTime(gen.Now()));
}

static bool RewritesDownloadLinks(TQxGenerator &gen)
{
    return gen.Publish() && gen.Site().UseISDownloadFiles() &&
           ProgramServices().Settings().ReadBool(QStringLiteral("General"),
                                                 QStringLiteral("LinkScript"), true);
}

// The conversion of stored HTML. The text steps (responsive markers, site fields, macros and
// keyboard keys) write markup of their own: they belong to the author's text, and inside a tag
// they would break its attributes, so a stored link's tag goes without them.
static void ConvertStoredHtml(TQxGenerator &gen, QString &html, bool textSteps)
{
    // The design page resolves the references itself and its editor needs its attributes back.
    if (gen.Design())
        return;
    TQxSite &site = gen.Site();
    html = RemoveZeroWidthSpaces(html);
    html.remove(QLatin1StringView(" rel=\"\""));
    html.remove(QLatin1StringView(" target=\"\""));
    html.remove(QLatin1StringView(" class=\"\""));
    RemoveAttributes(html, QLatin1StringView(" data-linkurl=\""));

    ResolveTopicReferences(gen, html);
    ResolveMediaReferences(site, html);

    if (RewritesDownloadLinks(gen))
        html.replace(QLatin1StringView("href=\"_media/"),
                     QLatin1StringView("href=\"_iserv/dlfiles/dl.php?ddl="));

    static const char *const markers[][2] = {
        {"design{tos cboxElement}", "tos cboxElement"},
        {"design{visible-phone}", "visible-phone"},
        {"design{hidden-phone}", "hidden-phone"},
    };
    if (textSteps) {
        for (const auto &marker : markers)
            html.replace(QLatin1StringView(marker[0]), QLatin1StringView(marker[1]));
        ConvertResponsiveMarkers(html);
    }

    if (html.contains(QLatin1StringView(" data-cke-pa-on"))) {
        html.remove(
            QLatin1StringView(" data-cke-pa-onclick=\"javascript:return doOpenLink(this.id);\""));
        html.remove(QLatin1StringView(
            " data-cke-pa-ondblclick=\"javascript:return doEditLink(this.id);\""));
    }
    // The saved copy of an address goes; the address itself stays.
    {
        static const QLatin1StringView saved(" data-cke-saved-href=\"");
        static const QLatin1StringView real("\" href=\"");
        qsizetype p = html.indexOf(saved);
        if (p >= 0) {
            QString out;
            out.reserve(html.size());
            qsizetype from = 0;
            while (p >= 0) {
                const qsizetype q = html.indexOf(real, p + saved.size());
                if (q < 0)
                    break;
                out += QStringView(html).sliced(from, p - from);
                out += QLatin1StringView(" href=\"");
                from = q + real.size();
                p = html.indexOf(saved, from);
            }
            out += QStringView(html).sliced(from);
            html = out;
        }
    }

    if (html.contains(QLatin1StringView("href=\"javascript:")))
        ConvertJavascriptLinks(html);
    if (!textSteps)
        return;

    // A snapshot picture shows the names, as the design page does.
    const bool hasFields = (site.FSiteFieldScripts && site.FSiteFieldScripts->Count() > 0) ||
                           (site.FSiteFieldTexts && site.FSiteFieldTexts->Count() > 0);
    if (!gen.FGP_4Snapshot && hasFields) {
        ReplaceSiteFields(site, html);
        html.replace(QLatin1StringView("%QX-PAGELANG%"), gen.Lang());
    }

    if (html.contains(QLatin1StringView("%QX-"))) {
        html.replace(
            QLatin1StringView("%QX-COOKIE-BTN%"),
            CookieLink(
                site, QLatin1StringView("<a class=\"btn\" style=\"margin-left:8px;margin-right:"
                                        "8px\" onclick=\"return(openDlgCookies())\" href=\"#\">")));
        html.replace(QLatin1StringView("%QX-COOKIE-LINK%"),
                     CookieLink(site, QLatin1StringView(
                                          "<a onclick=\"return(openDlgCookies())\" style=\"margin-"
                                          "left:8px;margin-right:8px\"  href=\"#\">")));
        html.replace(QLatin1StringView("%QX-YEAR%"),
                     QString::number(gen.Now().date().year()).rightJustified(4, u'0'));
        if (html.contains(QLatin1StringView("%QX-DATE%")))
            html.replace(QLatin1StringView("%QX-DATE%"), TodayText(gen, QStringLiteral("ddddd")));
        if (html.contains(QLatin1StringView("%QX-DATEFULL%")))
            html.replace(QLatin1StringView("%QX-DATEFULL%"),
                         TodayText(gen, QStringLiteral("dddddd")));
    }

    ConvertTextKeyboardKeys(html);
}

void HtmlToPageHtml(TQxGenerator &gen, QString &html)
{
    ConvertStoredHtml(gen, html, true);
}

QString PageHtml(TQxGenerator &gen, const QString &html)
{
    QString r = html;
    ConvertStoredHtml(gen, r, true);
    return r;
}

void StoredLinkToPageHtml(TQxGenerator &gen, QString &link)
{
    if (gen.Design())
        return;
    const qsizetype gt = link.indexOf(u'>');
    QString tag = gt < 0 ? link : link.left(gt + 1);
    QString rest = gt < 0 ? QString() : link.mid(gt + 1);
    ConvertStoredHtml(gen, tag, false);
    ConvertStoredHtml(gen, rest, true);
    link = tag + rest;
}

QString StoredAddressToPageAddress(TQxGenerator &gen, const QString &address, TAddressUse use)
{
    if (gen.Design())
        return address;
    // The reference steps look for the closing quote of the attribute the address came from.
    QString r = RemoveZeroWidthSpaces(address) + u'"';
    ResolveTopicReferences(gen, r);
    ResolveMediaReferences(gen.Site(), r);
    r.chop(1);
    static const QLatin1StringView media("_media/");
    if (use == TAddressUse::Link && r.startsWith(media) && RewritesDownloadLinks(gen))
        r.replace(0, media.size(), QStringLiteral("_iserv/dlfiles/dl.php?ddl="));
    return r;
}

QString RemoveIndexFilename(const TQxGenerator &gen, const QString &sURL)
{
    if (!gen.Publish())
        return sURL;
    QString url = sURL;
    if (url.contains(QLatin1StringView("/index.html")))
        return ReplaceFirst(url, QStringLiteral("/index.html"), QStringLiteral("/"));
    if (url.contains(QLatin1StringView("/index.php")))
        return ReplaceFirst(url, QStringLiteral("/index.php"), QStringLiteral("/"));
    if (url.startsWith(QLatin1StringView("index.html")))
        return url.replace(0, 10, QStringLiteral("./"));
    if (url.startsWith(QLatin1StringView("index.php")))
        return url.replace(0, 9, QStringLiteral("./"));
    return url;
}

QString MakeCssClassName(const QString &name, const QString &prefix)
{
    QString lower = name.toLower();
    lower.remove(u'.');
    lower.remove(u' ');
    return prefix + lower;
}

void TQxSite::Html2PPHtml(QString &html)
{
    TQxGenerationScope gen(*this);
    HtmlToPageHtml(*gen, html);
}

QString TQxSite::RemoveIndexFilename(const QString &sURL) const
{
    TQxGenerationScope gen(const_cast<TQxSite &>(*this));
    return ::RemoveIndexFilename(*gen, sURL);
}

void TQxSite::RemoveScriptFields(QString &text) const
{
    const TXMLTag *fields = FXMLData ? FXMLData->FindTag(QStringLiteral("site.fields")) : nullptr;
    if (!fields)
        return;
    for (const TXMLTag *field : fields->Children) {
        if (!text.contains(u'%'))
            return;
        if (field->Name() != QLatin1String("field"))
            continue;
        const QString name = QxSettings::Get(field, QxElementRows::kRowSiteField_Name);
        text.remove(u'%' + name + u'%');
    }
}

QString TQxTopic::ReplaceMediaUIDs(const QString &html) const
{
    static const QLatin1StringView marker(" src=\"MEDIA_UID_");
    const TQxMediaLib *media = MediaLib();
    qsizetype p = html.indexOf(marker);
    if (p < 0)
        return html;
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    while (p >= 0) {
        const qsizetype q = html.indexOf(u'"', p + marker.size());
        if (q < 0)
            break;
        const QString uid = html.mid(p + marker.size(), q - p - marker.size());
        out += QStringView(html).sliced(from, p - from);
        out += QLatin1StringView(" src=\"") +
               (media ? media->GetMediaRelPath(uid, 1600, false) : QString()) + u'"';
        from = q + 1;
        p = html.indexOf(marker, from);
    }
    out += QStringView(html).sliced(from);
    return out;
}
