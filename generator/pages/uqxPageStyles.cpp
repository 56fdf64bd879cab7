// The style additions of a page and the merge of its head's style blocks.
#include "generator/pages/uqxPageStyles.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxPageText.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

static const QString CRLF = u"\r\n"_s;

// A style template of the program; empty when it is missing or its name is no plain file name
// (the names come from class lists of the page).
static QString StyleTemplate(TQxGenerator &gen, const QString &name)
{
    // The first character can't be a dot or hyphen and no slash matches, so a class name taken
    // from the page can only select a file directly inside css/.
    static const QRegularExpression plain(u"^[A-Za-z0-9_][A-Za-z0-9_.-]*$"_s);
    if (!plain.match(name).hasMatch() || name.contains(u".."_s))
        return QString();
    return gen.ScriptTemplate(u"css/"_s + name);
}

QString TimelineClassToCssFile(const QString &className)
{
    // No long prefix is matched again by a later call, so the order does no harm: "tl-pblue"
    // becomes "tl-panel_blue" and then "tl-panel_blue.css". A class without these prefixes only
    // gains the extension.
    QString name = ReplaceFirst(className, u"tl-i"_s, u"tl-inverted_"_s);
    name = ReplaceFirst(name, u"tl-p"_s, u"tl-panel_"_s);
    name = ReplaceFirst(name, u"tl-l"_s, u"tl-line_"_s);
    return name.isEmpty() ? QString() : name + u".css"_s;
}

// The text between the first open and the next close after it; empty without both.
static QString Between(const QString &text, const QString &open, const QString &close)
{
    const qsizetype from = text.indexOf(open);
    if (from < 0)
        return QString();
    // With "x[ab]y" and the brackets as open and close, from is 1, to is 4 and mid(2, 2) gives
    // "ab". An empty result can also mean that nothing stood between the two.
    const qsizetype to = text.indexOf(close, from + open.size());
    return to < 0 ? QString() : text.mid(from + open.size(), to - from - open.size());
}

static bool HasSecondStyle(const QString &text)
{
    // Looks for the style tag without attributes only; 7 is its length.
    const qsizetype first = text.indexOf(u"<style>"_s);
    return first >= 0 && text.indexOf(u"<style>"_s, first + 7) >= 0;
}

// Every CR LF removed, except after a line that holds "//".
static QString JoinLinesKeepingComments(const QString &text)
{
    // Only CR LF splits; a lone LF stays inside its line. The last line gets no break, even when
    // it holds "//".
    const QStringList lines = text.split(CRLF);
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines.at(i);
        if (i + 1 < lines.size() && lines.at(i).contains(u"//"_s))
            out += CRLF;
    }
    return out;
}

QString MergeStyleBlocks(const QString &fragment)
{
    static const QString open = u"<style>"_s;
    static const QString close = u"</style>"_s;
    static const QString marker = u"<zanvo-merge-css-styles>"_s;
    static const QString iconFont = u"href=\"_scripts/bootstrap/css/font-awesome.min.css\">"_s;

    // With one block or none in the compacted text, the rules come from there; with several, they
    // are gathered from the original fragment in their order, which keeps the cascade between
    // blocks. The placement below works on the compacted text either way.
    QString result = CompactStylesAndScripts(fragment, false);
    QString css;
    if (!HasSecondStyle(result)) {
        css = Between(result, open, close);
    } else {
        for (qsizetype at = fragment.indexOf(open); at >= 0; at = fragment.indexOf(open, at + 1)) {
            const qsizetype end = fragment.indexOf(close, at + open.size());
            if (end < 0)
                break;
            css += fragment.mid(at + open.size(), end - at - open.size());
        }
    }
    if (css.isEmpty())
        return result;

    // A rule line that holds "//" (an address) keeps its line break; a comment line goes.
    QStringList lines = SplitTextLines(css);
    // Runs from the end, so that removing a line leaves the indexes still to visit unchanged. The
    // {KEEP_CRLF} mark carries a line's break through minifying and joining; the last statement
    // turns it back into CR LF.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        QString line = lines.at(i);
        line.remove(u'\t');
        line = line.trimmed();
        if (line.startsWith(u"//"_s))
            lines.removeAt(i);
        else
            lines[i] = line.contains(u"//"_s) ? line + u"{KEEP_CRLF}"_s : line;
    }
    css = MinifyCss(lines.join(CRLF), false);

    // If comment lines were all there was, css is empty by now: the old blocks stay, and only line
    // breaks are still joined.
    if (!css.isEmpty()) {
        if (!result.contains(iconFont)) {
            const qsizetype at = result.indexOf(open);
            const qsizetype end = at < 0 ? -1 : result.indexOf(close, at + open.size());
            // A marker holds the place because the loop below cuts out the remaining style blocks;
            // a merged block put in right away would be cut out with them.
            if (end >= 0)
                result.replace(at, end + close.size() - at, marker);
        } else {
            result = ReplaceFirst(result, iconFont, iconFont + marker);
        }
        // The search resumes at the same position, not one further, since each removal moves the
        // following text there; an adjacent block would otherwise be missed.
        for (qsizetype at = result.indexOf(open); at >= 0; at = result.indexOf(open, at)) {
            const qsizetype end = result.indexOf(close, at + open.size());
            if (end < 0)
                break;
            result.remove(at, end + close.size() - at);
        }
        result = ReplaceFirst(result, marker, open + css + close);
    }
    // Every line break goes, except after a line holding "//": in the head's scripts that may be
    // a comment at the end of a line, which would swallow the code after it.
    result = JoinLinesKeepingComments(result);
    return result.replace(u"{KEEP_CRLF}"_s, CRLF);
}

// Phase of the style additions

static QString Minified(const QString &css)
{
    return MinifyCss(css, false);
}

static void AddTimelines(TQxPageMerge &merge, QString &css)
{
    const QString &page = merge.Page;
    if (!page.contains(u"<ul class=\"timeline"_s))
        return;
    css += Minified(StyleTemplate(merge.Gen, u"timeline.css"_s));
    // The trailing space picks out lists that name variants; a plain "timeline" list needs the
    // base rules alone. A class of "timeline tl-pblue" loads tl-panel_blue.css, and added notes
    // the files already used on this page.
    static const QString start = u"<ul class=\"timeline "_s;
    QString added;
    for (qsizetype at = page.indexOf(start); at >= 0; at = page.indexOf(start, at + 1)) {
        const qsizetype from = at + start.size();
        const qsizetype end = page.indexOf(u'"', from);
        if (end < 0)
            break;
        for (const QString &cls : page.mid(from, end - from).split(u' ', Qt::SkipEmptyParts)) {
            const QString file = TimelineClassToCssFile(cls);
            if (file.isEmpty() || added.contains(file))
                continue;
            // Read once: a missing variant reads as empty and adds nothing.
            const QString rules = StyleTemplate(merge.Gen, file);
            if (rules.isEmpty())
                continue;
            added += file + u'\n';
            css += Minified(rules);
        }
    }
}

static void AddPricePlans(TQxPageMerge &merge, QString &css)
{
    static const QString start = u"<div name=\"pbx-"_s;
    QString &page = merge.Page;
    for (qsizetype at = page.indexOf(start); at >= 0; at = page.indexOf(start, at + 1)) {
        const qsizetype from = at + start.size();
        const qsizetype tagEnd = page.indexOf(u'>', from);
        if (tagEnd < 0)
            break;
        // The text starts behind the first "pbx-". From name="pbx-3" class="pbx-red big" come the
        // name "pbx-3" and the colour "red big", cut to "red". When there is no space, left(-1)
        // returns the whole string, so a single class works too.
        const QString tag = page.mid(from, tagEnd - from);
        const QString name = u"pbx-"_s + tag.left(tag.indexOf(u'"'));
        QString colour = Between(tag, u"class=\"pbx-"_s, u"\""_s);
        colour = colour.left(colour.indexOf(u' '));
        // css is the page's whole collected style text, so a colour whose selector already stands
        // there gets no second copy of its rules.
        if (css.contains(u".pbx-"_s + colour))
            continue;
        const QString attribute = u" name=\""_s + name + u'"';
        const qsizetype named = page.indexOf(attribute);
        if (named >= 0) {
            page.remove(named, attribute.size());
            // The first match may sit on an earlier element of the same name. Its removal moves
            // this element left by the attribute's length, 13 characters for name="pbx-3" with its
            // leading space, and at must follow.
            if (named < at)
                at -= attribute.size();
        }
        css += GetPlanPriceTemplateCss(name, colour);
    }
}

static void AddPortfolio(TQxPageMerge &merge, QString &css)
{
    const TQxTopic *topic = merge.Run.topic.Topic();
    if (!topic || !merge.Page.contains(u"<div class=\"portfolio-row\">"_s))
        return;
    const QString spacing =
        CheckedCSSValue(topic->AlbumIndexPortfolioSpacing(), TCSSValueKind::Length, u".5vw"_s,
                        u"the portfolio's spacing"_s);
    QString rules = StyleTemplate(merge.Gen, u"portfolio.css"_s);
    // Drops the :root block up to and including its ";}"; the spacing is written directly into the
    // rules below, in place of var(--mrg).
    const qsizetype root = rules.indexOf(u":root"_s);
    if (root >= 0) {
        const qsizetype end = rules.indexOf(u";}"_s, root);
        if (end >= 0)
            rules.remove(root, end + 2 - root);
    }
    // In calc() a bare 0 is a number, not a length, so subtracting 2.4*0 from a length makes the
    // declaration invalid and the browser ignores it. These terms are matched by their var(--mrg)
    // text and so must go before the replacement below.
    if (spacing == u"0") {
        rules.remove(u" - 2.4*var(--mrg)"_s);
        rules = ReplaceFirst(rules, u"margin-top:calc(var(--mrg) * 2);"_s, QString());
    }
    rules.replace(u"var(--mrg)"_s, spacing);
    // Child combinators match exact nesting only, so on design pages the selector has to name the
    // .lve-editable element between column and link.
    if (merge.Gen.Design())
        rules = ReplaceFirst(rules, u".gallery-idx>.portfolio-row>.portfolio-col>a>img"_s,
                             u".gallery-idx>.portfolio-row>.portfolio-col>.lve-editable>a>img"_s);
    // No width is the usual case: only a value that is set can be refused.
    const QString storedWidth = topic->AlbumIndexPortfolioMaxWidth();
    const QString maxWidth = storedWidth.isEmpty()
                                 ? QString()
                                 : CheckedCSSValue(storedWidth, TCSSValueKind::Length, QString(),
                                                   u"the portfolio's width"_s);
    // The width limits albums alone; other topics with a portfolio row get just its spacing.
    if (!maxWidth.isEmpty() && topic->GetType() == u"album")
        rules +=
            u"#topic-inner{margin-left:auto;margin-right:auto;max-width:"_s + maxWidth + u";}"_s;
    rules.remove(CRLF);
    rules.remove(u'\t');
    css += rules;
}

static void RemoveFrame(TQxPageMerge &merge, QString &css)
{
    const TQxTopic *topic = merge.Run.topic.Topic();
    if (!topic || !topic->NoFrame())
        return;
    css += u"#content,#page,#top-content,#topic-inner{border:none;margin-top:0;padding-top:0;"
           u"margin-bottom:0;padding-bottom:0;}"_s;
    // The page text changes too: empty span12 elements go, and so does the first header element
    // with its content, unless its closing tag is missing. 9 is the length of that closing tag.
    QString &page = merge.Page;
    page.remove(u"<div class=\"span12\"></div>"_s);
    const qsizetype header = page.indexOf(u"<header>"_s);
    const qsizetype end = header < 0 ? -1 : page.indexOf(u"</header>"_s, header);
    if (end >= 0)
        page.remove(header, end + 9 - header);
}

void AddStyleAdditions(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    // A reference to the generation's collected style text: rules the paragraphs put there stay in
    // front, and the helpers append to them.
    QString &css = gen.FGP_DocCss;
    if (merge.Page.contains(u" class=\"qx-postit"_s))
        css += Minified(StyleTemplate(merge.Gen, u"postit.css"_s));
    AddTimelines(merge, css);
    AddPricePlans(merge, css);
    AddPortfolio(merge, css);
    RemoveFrame(merge, css);
    if (merge.Page.contains(u" class=\"local-topbar"_s)) {
        // Without a theme object the breakpoint is 0, and a max-width of 0px matches no visible
        // window, so the rules inside that query stay out of use.
        const int breakpoint =
            merge.Site.FNewTheme ? merge.Site.FNewTheme->GetMenuCollapseBreakpoint() : 0;
        css += Minified(StyleTemplate(merge.Gen, u"local-menu.css"_s)
                            .replace(u"@media screen and (max-width:768px)"_s,
                                     u"@media screen and (max-width:"_s +
                                         QString::number(breakpoint) + u"px)"_s));
    }
    // The template is wrapped in a style element only so that MergeStyleBlocks can find and minify
    // it; Between then takes the wrapping off again.
    if (merge.Page.contains(u"<table class=\"table rtable"_s))
        css += Between(MergeStyleBlocks(u"<style>"_s + StyleTemplate(merge.Gen, u"rtable.css"_s) +
                                        u"</style>"_s),
                       u"<style>"_s, u"</style>"_s);
    if (css.isEmpty() || !merge.Page.contains(u"</style>"_s))
        return;
    // Rows that put their paragraphs at level 0 need a place of their own to stack them.
    if (css.contains(u"{z-index:0;}"_s))
        css += u".qxpara-row,.row-fluid{position:relative;}"_s;
    // At the end of the first block, the additions win over rules of equal specificity that stand
    // earlier in it.
    merge.Page = ReplaceFirst(merge.Page, u"</style>"_s, css + u"</style>"_s);
}

void MergeHeadStyleBlocks(TQxPageMerge &merge)
{
    QString &page = merge.Page;
    const qsizetype open = page.indexOf(u"<head>"_s);
    if (open < 0)
        return;
    const qsizetype from = open + 6;
    const qsizetype to = page.indexOf(u"</head>"_s, from);
    if (to < 0)
        return;
    // Only the head's inner text is handed over, so style blocks in the body keep their place. A
    // head with a single block stays as written.
    const QString head = page.mid(from, to - from);
    if (head.isEmpty() || !HasSecondStyle(head))
        return;
    page.replace(from, to - from, MergeStyleBlocks(head));
}
