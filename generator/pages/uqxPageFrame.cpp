/*
 * Builds the HTML document of a page around a body that is merged in later: the document start,
 * the head, the theme's skeleton with the site-wide widgets, and the closing script markers.
 * BuildBSFrame appends the head parts in order, then gets the skeleton from PrepareSkeleton, which
 * cuts header, bars and footer by the topic's flags, and passes it to FillWidgets, which swaps
 * markers for widgets. The skeleton is edited by plain text search, so the steps rely on the exact
 * spelling of tags and markers and on their order. The helpers share the page run, whose topic is
 * null on special pages and whose site may have no theme.
 */
#include "generator/pages/uqxPageFrame.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/pages/uqxPageTitles.h"
#include "generator/pages/uqxPageWidgets.h"
#include "generator/pages/uqxTrackers.h"
#include "generator/paragraphs/uqxPageText.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSiteVerification.h"
#include "theme/uqxTheme.h"

#include <QFileInfo>

// The markers the merge fills. A stored head that held one would take the page's own place for
// it: the body or the page's scripts would land inside the head.
static const char *const kMergeMarkers[] = {
    "<!--topic-->",       "<!--PRELOAD-->",    "<!--CSS-INCLUDES-->",
    "<!--JS-INCLUDES-->", "<!--JS-DOCCODE-->", "<!--JS-DOCREADY-->",
};

// Works on its own copy and takes out every occurrence of each marker, not only the first, because
// one left in the head would come before the page's own.
static QString WithoutMergeMarkers(QString head)
{
    for (const char *marker : kMergeMarkers)
        head.remove(QLatin1String(marker));
    return head;
}

// A missing marker leaves the text as it is, so a widget can be offered to a skeleton that has no
// place for it. Later occurrences stay.
static void ReplaceFirstIn(QString &text, const QString &what, const QString &with)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), with);
}

// The first element from `open` to the next `close`, both included; -1 when either is missing.
static qsizetype BlockAt(const QString &text, const QString &open, const QString &close,
                         qsizetype &length)
{
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return -1;
    // The search for the end starts behind the opening text, so an end mark that stands earlier in
    // the page is not taken for this block's.
    const qsizetype end = text.indexOf(close, start + open.size());
    if (end < 0)
        return -1;
    // With "<footer>" at 10 and "</footer>" at 50, the length is 50 + 9 - 10 = 49, which covers
    // both tags. On failure the length is not set, so callers must look at the returned position
    // first.
    length = end + close.size() - start;
    return start;
}

// Nothing is changed unless both ends are found. PrepareSkeleton builds on this: taking away a
// bar's end marker is enough to protect the bar.
static void ReplaceFirstBlock(QString &text, const QString &open, const QString &close,
                              const QString &with)
{
    qsizetype length = 0;
    const qsizetype at = BlockAt(text, open, close, length);
    if (at >= 0)
        text.replace(at, length, with);
}

// The first "<base ...>" of a custom head: the design view loads its pages from the design
// folder, which a base address would lead elsewhere.
static void CutFirstBaseTag(QString &head, const QString &open)
{
    ReplaceFirstBlock(head, open, QStringLiteral(">"), QString());
}

// The cookie banner's padding follows its font size: a smaller font a narrower banner.
static QString CookiePadding(int n)
{
    // The limits are exclusive: 91 gets 16px, 90 gets 12px, 80 gets 8px and 70 gets 6px.
    if (n > 90)
        return QStringLiteral("padding:16px 0;");
    if (n > 80)
        return QStringLiteral("padding:12px 0;");
    if (n > 70)
        return QStringLiteral("padding:8px 0;");
    return QStringLiteral("padding:6px 0;");
}

// The whole number of a font size such as "80%"; a size of another form counts as full size.
static int CookieFontPercent(const QString &size)
{
    QString number = size;
    const qsizetype percent = number.indexOf(u'%');
    if (percent >= 0)
        number.remove(percent, 1);
    bool ok = false;
    // Text that is not a whole number once the percent sign is gone, such as "14px", fails here
    // and gives 100.
    const int n = number.toInt(&ok);
    return ok ? n : 100;
}

// Seconds as the style sheet writes them: "5", "4.5".
static QString SecondsText(int milliseconds)
{
    // Dividing by 1000.0 keeps the fraction, where whole-number division would turn 4500 into 4.
    // The 'g' format writes no trailing zeros.
    return QString::number(milliseconds / 1000.0, 'g', 12);
}

// The user-interface language the design page's scripts speak.
static QString DesignUILanguage()
{
    // The system's language counts only when the settings hold none, and only its first two
    // letters are tried. An unsupported one becomes English.
    QString fallback = GetUILanguage().left(2);
    if (!IsSupportedUILanguage(fallback))
        fallback = QStringLiteral("en");
    return ProgramServices().Settings().ReadString(QStringLiteral("General"),
                                                   QStringLiteral("Language"), fallback);
}

// Prepares text for a meta tag. With takeQuoted, the part between the first two double quotes wins
// if it is not empty, so: Team "Blue" Ltd gives Blue. Otherwise Windows line breaks become spaces
// and double quotes become single ones.
QString CleanMetaValue(const QString &text, bool takeQuoted)
{
    if (takeQuoted) {
        const QString quoted = CopyBetween(text, QStringLiteral("\""), QStringLiteral("\""));
        if (!quoted.isEmpty())
            return quoted;
    }
    QString value = text;
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(u'"', u'\'');
    return value;
}

// Only the content is escaped. The name goes in as it is, so callers must pass a fixed word that
// needs no escaping.
static QString MetaTag(const QString &name, const QString &content)
{
    return QStringLiteral("<meta name=\"") + name + QStringLiteral("\" content=\"") +
           HTMLEscapeAttr(content) + QStringLiteral("\">");
}

// The title element's text: an item's meta title as given, or the topic's stored meta title.
static QString TitleText(TQxPageRun &run, const QString &aTitle)
{
    if (!aTitle.isEmpty())
        return HTMLEscapeAttr(aTitle);
    if (TQxTopic *topic = run.topic.Topic())
        return HTMLEscapeText(topic->METATitle(), QString());
    // Reached only without a topic, when the title depends on which special page is being built.
    return HTMLEscapeText(SpecialPageTitle(run.Gen, run.topic.SpecialPage()), QString());
}

// The topic's author wins only if the topic is set to use it and the name is not blank. Otherwise
// the site's author is taken, and if that is blank too, no tag is written.
static QString AuthorTag(TQxPageRun &run)
{
    if (TQxTopic *topic = run.topic.Topic()) {
        const QString name = topic->AuthorName().trimmed();
        if (topic->UseAuthor() && !name.isEmpty())
            return MetaTag(QStringLiteral("author"), CleanMetaValue(name, true));
    }
    const QString name = run.Site.AuthorName().trimmed();
    if (!name.isEmpty())
        return MetaTag(QStringLiteral("author"), CleanMetaValue(name, true));
    return {};
}

// A description handed in by the caller goes before the topic's stored one, and a blank stored one
// gives no tag. Quoted words must not replace the whole description, hence the false passed to
// CleanMetaValue.
static QString DescriptionTag(TQxPageRun &run, const QString &aDescription)
{
    if (!aDescription.isEmpty())
        return MetaTag(QStringLiteral("description"), CleanMetaValue(aDescription, false));
    if (TQxTopic *topic = run.topic.Topic()) {
        const QString stored = topic->METADescription();
        if (!stored.trimmed().isEmpty())
            return MetaTag(QStringLiteral("description"), CleanMetaValue(stored, false));
    }
    return {};
}

// The page's extra head and the site's custom head, each on one line.
static QString CustomHead(TQxPageRun &run, const QString &aHeadExtra)
{
    const QString noParent = QStringLiteral("<noparentcustomhead>");
    // This mark in the page's extra head keeps the site's custom head off the page altogether. It
    // is an instruction and not HTML, so it is taken out before the text is used.
    if (aHeadExtra.contains(noParent)) {
        QString extra = CompactStylesAndScripts(aHeadExtra, false);
        extra.remove(noParent);
        return WithoutMergeMarkers(extra);
    }
    QString head = aHeadExtra;
    head.remove(QLatin1String("\r\n"));
    TQxSite &site = run.Site;
    // Design pages get the site's custom head only when the site asks for it. Other pages always
    // get it, unless the page opted out above.
    if (!run.Gen.Design() || site.UseCustomHeadInDesign()) {
        QString custom = site.CustomHEAD();
        if (run.Gen.Design()) {
            // The text search is case-sensitive, so each spelling needs its own call.
            CutFirstBaseTag(custom, QStringLiteral("<base "));
            CutFirstBaseTag(custom, QStringLiteral("<BASE "));
        }
        custom = CompactStylesAndScripts(custom, false);
        custom.remove(QLatin1String("\r\n"));
        head += custom;
    }
    return WithoutMergeMarkers(head);
}

// The Bootstrap sheet's query in design mode: a sheet rewritten in the last five minutes is
// fetched again instead of the browser's cached copy.
static QString BootstrapCacheQuery(TQxPageRun &run)
{
    if (!run.Gen.Design())
        return {};
    const QFileInfo sheet(run.Site.FDirOutput +
                          QStringLiteral("_scripts/bootstrap/css/bootstrap.min.css"));
    if (!sheet.exists())
        return {};
    // A sheet written two minutes ago is 120000 ms old, below the limit of 300000, and gets a
    // random query. A file time later than the generator's clock gives a negative age and gets one
    // too.
    if (sheet.lastModified().msecsTo(run.Gen.Now()) >= 5 * 60 * 1000)
        return {};
    return QStringLiteral("?") + run.Gen.RandomText(4);
}

// Compares the whole language code, so only the six listed ones ask for Cyrillic letters. The
// result starts with an ampersand and can therefore only continue a query that the font address
// already has.
static QString WebFontSubset(const QString &lang)
{
    static const QStringList cyrillic = {QStringLiteral("ru"), QStringLiteral("be"),
                                         QStringLiteral("bg"), QStringLiteral("mk"),
                                         QStringLiteral("sr"), QStringLiteral("uk")};
    return cyrillic.contains(lang) ? QStringLiteral("&subset=latin,cyrillic") : QString();
}

// Published pages get a plain link. Design pages get a script that creates the link with a random
// number in its address, and a second script that hands the interface language to the page's
// scripts. The rtl part must be the same one that BuildBSFrame uses for the preload link.
static QString ThemeStyleSheet(TQxPageRun &run, const QString &rtl)
{
    TQxGenerator &gen = run.Gen;
    if (gen.Design()) {
        // The design view always loads the sheet afresh: the theme editor rewrites it.
        return ScriptOpen(gen) +
               QStringLiteral("var fileref=document.createElement(\"link\");"
                              "fileref.setAttribute(\"rel\", \"stylesheet\");"
                              "fileref.setAttribute(\"type\", \"text/css\");"
                              "fileref.setAttribute(\"href\", \"_frame/style") +
               rtl +
               QStringLiteral(".css?v=\" + Math.random() * 99999999 );"
                              "document.getElementsByTagName(\"head\")[0].appendChild(fileref);"
                              "</script>") +
               ScriptOpen(gen) + QStringLiteral("window.ZANVO_UILANG=") +
               EncodeJSONString(DesignUILanguage()) + QStringLiteral("</script>");
    }
    // Snapshots and exported templates get a random query so that no cached sheet is shown. For
    // other pages the address stays the same, so browsers can keep their copy.
    const QString dummy = gen.FGP_4Snapshot || gen.ExportTemplate()
                              ? QStringLiteral("?dummy=") + gen.RandomText(6)
                              : QString();
    return QStringLiteral("<link href=\"_frame/style") + rtl + QStringLiteral(".css") + dummy +
           QStringLiteral("\" rel=\"stylesheet\">");
}

// Writes only the variables that differ from the defaults. Size 1 zooms the toolbar to 85%, size 2
// to 70%, and any other value sets no zoom.
static QString DesignToolbarVariables()
{
    TCustomIniFile &settings = ProgramServices().Settings();
    QString css = QStringLiteral("  :root {");
    if (settings.ReadBool(QStringLiteral("General"), QStringLiteral("DesignToolbarOnLeft"), false))
        css += QStringLiteral("    --lve-left-position: 1px;\r\n"
                              "    --lve-right-position: auto;");
    if (DarkColorScheme())
        css += QStringLiteral("    --toolbar-background: #222;\r\n"
                              "    --toolbar-hover-background: #666;\r\n"
                              "    --toolbar-color: white;");
    switch (
        settings.ReadInteger(QStringLiteral("General"), QStringLiteral("DesignToolbarSize"), 0)) {
    case 1:
        css += QStringLiteral("    --toolbar-zoom: 85%;");
        break;
    case 2:
        css += QStringLiteral("    --toolbar-zoom: 70%;");
        break;
    default:
        break;
    }
    // The brace closes the :root rule opened at the top, so this text must be added even when no
    // variable was written.
    css += QStringLiteral("  }[contenteditable=false]{min-height:16px;}");
    return css;
}

static QString CookieBannerStyles(TQxSite &site)
{
    // The setting reads only a sound size ("80%", "14px" ...).
    const QString size = site.CookieConsentFontSize();
    // The number only picks the padding and the button's line height, while the rule itself uses
    // the size as stored. "80%" gives 80, so 8px padding and the 1.4em line height. "14px" counts
    // as 100, so 16px and no line height.
    const int n = CookieFontPercent(size);
    QString css = QStringLiteral(".cookie-consent{width:100%;") + CookiePadding(n) +
                  QStringLiteral("position:relative;z-index:9800;text-align:center;}"
                                 ".ckc-bottom{position:fixed;bottom:0;left:0;right:0;height:auto;}"
                                 ".cookie-consent,.cookie-consent button{font-size:") +
                  size + QStringLiteral("}");
    if (n <= 99)
        css += QStringLiteral(".cookie-consent button{line-height:1.4em}");
    css += QStringLiteral(".cookie-consent a{font-weight:bold;text-decoration:none}"
                          ".cookie-consent a:hover{text-decoration:underline}"
                          ".cookie-consent .no-deco-hover a:hover{text-decoration:none}");
    return css;
}

// Gives no rules when the theme has no zoom effect or has a slider transition set.
static QString SliderZoomStyles(TQxTheme &theme)
{
    const QString effect = theme.GetSliderZoomEffect();
    if (effect.isEmpty() || !theme.GetSliderTransition().isEmpty())
        return {};
    const bool zoomOut = effect == QLatin1String("zoom-out");
    // A is the scale of a waiting slide and B that of the active one. Zooming out goes from 1.1 to
    // 1, any other effect from 1 to 1.1. The change is spread over the slider interval, so 4500 ms
    // is written as 4.5s.
    const QString A = zoomOut ? QStringLiteral("1.1") : QStringLiteral("1");
    const QString B = zoomOut ? QStringLiteral("1") : QStringLiteral("1.1");
    return QStringLiteral("#main-carousel>.carousel-inner>.item{transform:scale(") + A +
           QStringLiteral(");}#main-carousel>.carousel-inner>.active{transform:scale(") + B +
           QStringLiteral(");transition:0.6s ease-in-out left,transform ") +
           SecondsText(theme.GetSliderInterval()) + QStringLiteral("s;}");
}

// The page's inline style block, from "<style>" to "</style>".
static QString InlineStyles(TQxPageRun &run)
{
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    TQxTopic *topic = run.topic.Topic();
    TQxTheme *theme = site.FNewTheme.get();
    // On right-to-left pages the two sides are swapped, so that ".ta-left" and ".float-l" mean the
    // side where a line starts and content needs no separate classes.
    const QString L = gen.IsRTL() ? QStringLiteral("right") : QStringLiteral("left");
    const QString R = gen.IsRTL() ? QStringLiteral("left") : QStringLiteral("right");

    QString css = QStringLiteral("<style>");
    // The gallery's own rules come first in the block, so the rules below override them at equal
    // weight. They are left out of design pages.
    if (!gen.Design() && topic && theme && topic->GetType() == QLatin1String("album") &&
        topic->AlbumMode().startsWith(QLatin1String("photoswipe")))
        css += theme->FCssPSW;
    const QString ratyColor = CssValueOrDefault(QxSettings::Get(site, TQxSite::kRowBlogRatingColor),
                                                QStringLiteral("#FD9317"), TCSSValueKind::Color);
    css += QStringLiteral(".raty-comp{padding:8px 0;font-size:10px;color:") + ratyColor +
           QStringLiteral("}.qx-blogbar{display:flex;align-items:center}"
                          "@media (max-width:767px){.qx-blogbar{flex-direction:column;}}");
    if (gen.Design())
        css += QStringLiteral("html{overflow-y:scroll}.lve-not-generated{opacity:0.3}");
    css += QStringLiteral(".ta-left{text-align:") + L +
           QStringLiteral("}.ta-center{text-align:center}.ta-justify{text-align:justify}"
                          ".ta-right{text-align:") +
           R + QStringLiteral("}.float-l{float:") + L + QStringLiteral("}.float-r{float:") + R +
           QStringLiteral("}.flexobj{flex-grow:0;flex-shrink:0;margin-right:1em;margin-left:1em}"
                          ".flexrow{display:flex !important;align-items:center}"
                          ".flexrow-align-start{align-items:start}"
                          "@media (max-width:767px){.flexrow{flex-direction:column}"
                          ".flexrow-align-start{align-items:center}}");
    if (site.ComplyToGDPR() && site.ShowCookieConsent() && site.UseCustomCookieConsent()) {
        // The setting reads only a number of pixels.
        const QString width = site.CookieBoxMaxWidth();
        if (width != QLatin1String("620"))
            css += QStringLiteral(".ui-dialog{max-width:") + width + QStringLiteral("px}");
    }
    // The banner's rules are left out of design pages, while the dialog width above applies in
    // every mode.
    if (site.ShowCookieConsent() && !gen.Design())
        css += CookieBannerStyles(site);
    if (theme)
        css += SliderZoomStyles(*theme);
    if (gen.Design())
        css += DesignToolbarVariables();
    if (run.topic.IsPfn(1))
        css += QStringLiteral(
            "table tr td.empty-cell {border:none;background-color:transparent}"
            "#div_co input, #div_co select,#div_co textarea{max-width:100%}"
            "div.sc-navbar{padding-top:24px}div.sc-navbar .btn{margin:8px}"
            "@media only screen and (max-width:767px){.centered-phone{text-align:center}}"
            "#cpn{width:96px;margin-top:9px}@media only screen and "
            "(max-width:480px){#cpn{width:48px}}");
    css += QStringLiteral("</style>");
    return css;
}

// Cuts the theme's HTML down to what the topic's flags allow. Without a theme the result is empty,
// and without a topic all flags are false, so special pages keep the whole frame. The order
// matters: the header goes first, then the end markers decide which bars can be cut, and the
// footer is handled around that cut.
QString PrepareSkeleton(TQxPageRun &run)
{
    TQxTheme *theme = run.Site.FNewTheme.get();
    if (!theme)
        return {};
    QString html = theme->GenerateHTML(run.Gen.IsRTL());
    TQxTopic *topic = run.topic.Topic();
    const bool noFrame = topic && topic->NoFrame();
    const bool noNav = topic && topic->NoNavStruct();
    const bool noFooter = topic && topic->NoFooter();
    const bool localMenu = topic && topic->UseLocalMenu();

    // The content element loses its container class, margin and padding here. Without navigation
    // the heading is put straight inside it. The opening tag must match the theme's text exactly,
    // or nothing is replaced.
    if ((noFrame && !theme->GetTopicTitleFullPage()) || localMenu)
        ReplaceFirstIn(html, QStringLiteral("<main id=\"content\" class=\"container-fluid\">"),
                       QStringLiteral("<main id=\"content\" style=\"margin:0;padding:0;\">") +
                           (noNav ? GenerateH1(run.Gen, run.topic) : QString()));

    // The theme's header goes with all it holds, but a bare bar with the language marker takes its
    // place, so that FillWidgets can still offer the language menu.
    if (noNav) {
        ReplaceFirstBlock(
            html, QStringLiteral("<header>"), QStringLiteral("</header>"),
            QStringLiteral("<header><div class=\"navbar\"><div class=\"navbar-inner\">"
                           "<!--langselect--></div></div></header>"));
    } else {
        // Without an end marker the next step finds no navigation bar to take away.
        for (int n = 1; n <= 3; ++n)
            ReplaceFirstIn(html, QStringLiteral("<!--end_toolbar%1-->").arg(n), QString());
    }

    // Cuts each bar from its opening tag to its end marker. Where the navigation stays, those
    // markers were removed above and this finds nothing to cut, so both footer branches can call
    // it without asking about the navigation.
    const auto removeNavbars = [&html] {
        for (int n = 1; n <= 3; ++n)
            ReplaceFirstBlock(html,
                              QStringLiteral("<nav id=\"toolbar%1\" class=\"navbar\">").arg(n),
                              QStringLiteral("<!--end_toolbar%1-->").arg(n), QString());
    };
    const QString footerOpen = QStringLiteral("<footer>");
    const QString footerClose = QStringLiteral("</footer>");
    if (noFooter) {
        // Bars inside the footer go with it, and the call after it takes those that stand
        // elsewhere.
        ReplaceFirstBlock(html, footerOpen, footerClose, QString());
        removeNavbars();
    } else {
        // The navigation bars inside the footer stay with it.
        qsizetype length = 0;
        // The footer is copied while it is still whole, because the cut that follows also takes
        // bars out of it.
        const qsizetype at = BlockAt(html, footerOpen, footerClose, length);
        const QString footer = at >= 0 ? html.mid(at, length) : QString();
        removeNavbars();
        // Cutting bars ahead of the footer shifts its place, so the block is searched for again
        // instead of reusing the old position and length.
        if (at >= 0)
            ReplaceFirstBlock(html, footerOpen, footerClose, footer);
    }
    // The end markers of the bars that stayed have done their work.
    for (int n = 1; n <= 3; ++n)
        html.remove(QStringLiteral("<!--end_toolbar%1-->").arg(n));
    return html;
}

// The site-wide widgets of the body, in the order they take their markers.
static void FillWidgets(TQxPageRun &run, QString &body)
{
    TQxGenerator &gen = run.Gen;
    TQxTopic *topic = run.topic.Topic();
    TQxTheme *theme = run.Site.FNewTheme.get();
    const QString h1 = QStringLiteral("<!--H1_FULLWIDTH-->");
    // With a local menu the heading marker is not touched at all. Otherwise a theme with a
    // full-width title gets its heading here, and without one the marker is cleared, except on
    // design pages, where it stays in the body.
    if (!(topic && topic->UseLocalMenu())) {
        if (theme && theme->GetTopicTitleFullPage())
            ReplaceFirstIn(body, h1, GenerateH1(run.Gen, run.topic));
        else if (!gen.Design())
            ReplaceFirstIn(body, h1, QString());
    }
    PutLogo(run, body);
    PutMainMenu(run, body);
    PutAccountButton(run, body);
    PutCartButton(run, body);
    // Takes away one marker for each bar: the left one if the bar has it, else the right one.
    // Where both are present, the right one stays in the body.
    for (int n = 1; n <= 3; ++n) {
        const QString left = QStringLiteral("<!--toolbar%1_l-->").arg(n);
        if (body.contains(left))
            ReplaceFirstIn(body, left, QString());
        else
            ReplaceFirstIn(body, QStringLiteral("<!--toolbar%1_r-->").arg(n), QString());
    }
    PutSearchBox(run, body);
    PutShareBox(run, body);
    const QString langSelect = QStringLiteral("<!--langselect-->");
    if (gen.MultiLingual()) {
        // The menu is told the first two letters of the program's interface language, not the
        // language of the page.
        ReplaceFirstIn(body, langSelect, LanguageMenu(run, GetUILanguage().left(2)));
    } else {
        // With a single language the whole list item goes, so that no empty entry is left in a
        // menu.
        ReplaceFirstIn(body, QStringLiteral("<li>") + langSelect + QStringLiteral("</li>"),
                       QString());
        // Catches a marker outside a list item, such as the one PrepareSkeleton writes into the
        // bare header.
        ReplaceFirstIn(body, langSelect, QString());
    }
    PutSlider(run, body);
    // Both footers are built before their marker is looked for. On design pages this creates
    // missing section elements in the site's data even if the page shows no footer.
    ReplaceFirstIn(body, QStringLiteral("<!--footerfat-->"), FatFooter(run));
    ReplaceFirstIn(body, QStringLiteral("<!--footersmall-->"), SmallFooter(run));
}

// A title or description that is not empty wins over the topic's own. The result still holds the
// merge markers, which are to be filled afterwards. Topic and theme can both be null, so each use
// of them here needs its check.
QString BuildBSFrame(TQxPageRun &run, const QString &aTitle, const QString &aDescription,
                     const QString &aHeadExtra)
{
    if (LogLevel() > 0)
        LogEvent(QStringLiteral("GeneratePage.BuildBSFrame"));
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    TQxTopic *topic = run.topic.Topic();
    TQxTheme *theme = site.FNewTheme.get();
    const QString rtl = gen.IsRTL() ? QStringLiteral("-rtl") : QString();
    const QString flat =
        theme && theme->GetUseFlatBootstrap() ? QStringLiteral(".flat") : QString();

    QString frame;
    // PHP can start a session only before any output is sent, so this must be the first text of
    // the file, ahead of the doctype. It is written only for published topics whose file name ends
    // in ".php", as elsewhere it would not be run.
    if (gen.Publish() && topic && site.UsePhpSessionStart() &&
        topic->TopicHTMLFilename().toLower().endsWith(QLatin1String(".php")))
        frame = QStringLiteral("<?php session_start(); ?>");

    frame += QStringLiteral("<!doctype html><html lang=\"") + HTMLEscapeAttr(gen.Lang()) +
             QStringLiteral("\"") + (gen.IsRTL() ? QStringLiteral(" dir=\"rtl\"") : QString()) +
             QStringLiteral("><head><meta charset=\"utf-8\">") + DesignHeadGuard(gen) +
             QStringLiteral("<title>") + TitleText(run, aTitle) + QStringLiteral("</title>");

    // Called ahead of the steps that look at the style sheets on disk, which are MakePreloadLinks
    // and BootstrapCacheQuery.
    if (theme)
        theme->CheckBSFiles();
    // A refresh without an address reloads the same page after the given number of seconds.
    if (topic && topic->ForceRefresh())
        frame += QStringLiteral("<meta http-equiv=\"refresh\" content=\"") +
                 QString::number(topic->RefreshInterval()) + QStringLiteral("\">");
    frame += AuthorTag(run);
    const QString rating = site.Rating();
    if (!rating.trimmed().isEmpty())
        frame += MetaTag(QStringLiteral("rating"), CleanMetaValue(rating, false));
    frame += DescriptionTag(run, aDescription);

    // The addresses are put together from the same rtl and flat parts as the style sheet links
    // further down, for example "bootstrap-rtl.flat.min.css". A preloaded file is used only if the
    // later link asks for the same address; otherwise it is fetched twice.
    if (gen.Publish() && site.UsePreload())
        frame +=
            MakePreloadLinks(run, QStringLiteral("_frame/style") + rtl + QStringLiteral(".css")) +
            MakePreloadLinks(run, QStringLiteral("_scripts/bootstrap/css/bootstrap") + rtl + flat +
                                      QStringLiteral(".min.css")) +
            MakePreloadLinks(run, QStringLiteral("_scripts/bootstrap/css/font-awesome.min.css")) +
            QStringLiteral("<!--PRELOAD-->");

    // Stored styles land ahead of the Bootstrap and theme sheets, so at equal weight the sheets
    // win over them.
    frame += CustomHead(run, aHeadExtra);

    const bool special = !topic;
    // The test for a special page must come first, as it keeps the null topic from being used.
    if (special || topic->METADisableRobots() || gen.ExportTemplate())
        frame += QStringLiteral("<meta name=\"robots\" content=\"noindex,nofollow,noarchive\">");
    // The verification tag is pasted from the search engine's page and lands verbatim in every
    // head: only its exact shape is written, so nothing else can ride along in it.
    const QString diagTag = NormalizeVerificationTag(site.GoogleDiagMetaTag());
    if (site.GoogleDiagMethod() == 1 && IsVerificationTag(diagTag))
        frame += diagTag;
    if (!gen.Design() && site.MetaGenerator() == QLatin1String("Zanvo version"))
        frame += QStringLiteral("<meta name=\"generator\" content=\"Quorel Zanvo ") +
                 HTMLEscapeAttr(ProgramFileVersion()) + QStringLiteral("\">");
    frame += GooglebotMetaTag(run);

    frame += QStringLiteral(
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">");
    if (site.UseRSS())
        frame += QStringLiteral("<link href=\"rss") + HTMLEscapeAttr(gen.LangExt()) +
                 QStringLiteral(".xml\" rel=\"alternate\" type=\"application/rss+xml\">");
    frame += FaviconTags(run);
    frame += QStringLiteral("<link href=\"_scripts/bootstrap/css/bootstrap") + rtl + flat +
             QStringLiteral(".min.css") + BootstrapCacheQuery(run) +
             QStringLiteral("\" rel=\"stylesheet\">");
    if (theme)
        frame += theme->GetWebFontLinks(WebFontSubset(gen.Lang()));
    frame += ThemeStyleSheet(run, rtl);
    // Sheets merged in here follow the theme's sheet and precede the inline block. At equal weight
    // they override the theme, and the inline rules override them.
    frame += QStringLiteral("<!--CSS-INCLUDES-->");

    frame += InlineStyles(run);
    // The link is written only if the output folder has a print sheet, so no page asks for a
    // missing file.
    if (QFileInfo::exists(site.FDirOutput + QStringLiteral("_frame/print.css")))
        frame += QStringLiteral("<link href=\"_frame/print.css\" rel=\"stylesheet\" "
                                "type=\"text/css\" media=\"print\">");
    frame += GetAnalyticsHtml(run.Gen);
    frame += GetFacebookPixelHtml(run.Gen);
    frame += QStringLiteral("</head><body>");

    // The widgets fill the skeleton before it joins the head, so that no stored head text can
    // take a widget's place.
    QString body = PrepareSkeleton(run);
    FillWidgets(run, body);
    frame += body;
    // The script markers stand behind the whole body, so merged scripts are parsed after the
    // elements above them. Includes come first, because the page's own code may call what they
    // load.
    frame += QStringLiteral("<!--JS-INCLUDES--><!--JS-DOCCODE--><!--JS-DOCREADY--></body></html>");
    return frame;
}

// The kind attribute of a preload link, by the file's extension.
static QString PreloadKind(const QString &url)
{
    // The query is cut off first, as it may hold dots and slashes of its own:
    // "fonts/a.woff2?v=1.2" must give ".woff2".
    QString path = url.left(url.indexOf(u'?') >= 0 ? url.indexOf(u'?') : url.size());
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    // A dot counts only behind the last slash, so "v1.2/file" has no extension. With neither dot
    // nor slash both positions are -1 and the result is empty as well.
    const QString ext = dot > slash ? path.mid(dot).toLower() : QString();
    if (ext == QLatin1String(".css"))
        return QStringLiteral(" as=\"style\"");
    if (ext == QLatin1String(".js"))
        return QStringLiteral(" as=\"script\"");
    // Browsers fetch fonts in anonymous cross-origin mode even from the same site. Without the
    // crossorigin attribute the preloaded copy would not match and the font would be loaded twice.
    if (ext == QLatin1String(".woff2"))
        return QStringLiteral(" as=\"font\" type=\"font/woff2\" crossorigin");
    if (ext == QLatin1String(".mp4"))
        return QStringLiteral(" as=\"video\" type=\"video/mp4\"");
    if (ext == QLatin1String(".webm"))
        return QStringLiteral(" as=\"video\" type=\"video/webm\"");
    return {};
}

// The folder part of an address ("a/b" of "a/b/c.css?v=1"); empty for a file at the root.
static QString AddressFolder(const QString &url)
{
    // The query goes first, because a slash inside it would otherwise be taken for the end of the
    // folder.
    const qsizetype query = url.indexOf(u'?');
    const QString path = query >= 0 ? url.left(query) : url;
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash >= 0 ? path.left(slash) : QString();
}

// An address that stays inside the output folder: relative, without a ".." step.
static bool StaysInOutput(const QString &url)
{
    // The colon rules out addresses with a scheme as well as Windows drive letters.
    if (url.startsWith(u'/') || url.startsWith(u'\\') || url.contains(u':'))
        return false;
    // Replacing works in place, hence the copy. Only a whole step of ".." is refused, so a name
    // such as "a..b" passes.
    const QStringList steps = QString(url).replace(u'\\', u'/').split(u'/');
    return !steps.contains(QStringLiteral(".."));
}

// Writes the link for one address and, for a style sheet inside the output folder, links for the
// woff2 fonts it names ahead of it. Each font goes through this same method, where its kind keeps
// it from being opened as a sheet. A sheet that is missing or lies outside the folder still gets
// its own link.
QString MakePreloadLinks(TQxPageRun &run, const QString &url)
{
    const QString kind = PreloadKind(url);
    QString result;
    const QString fileName = run.Site.FDirOutput + url;
    if (kind == QLatin1String(" as=\"style\"") && StaysInOutput(url) &&
        QFileInfo(fileName).isFile()) {
        const QString css = ReadTextFile(fileName);
        for (int n = 1;; ++n) {
            QString s = CopyBetween(css, QStringLiteral("url("), QStringLiteral(")"), false, n);
            if (s.isEmpty())
                break;
            if (!s.toLower().contains(QLatin1String(".woff2")))
                continue;
            // Quotes are optional around an address in CSS, and the test for leading "../" steps
            // needs them gone.
            s.remove(u'"');
            s.remove(u'\'');
            int up = 0;
            while (s.startsWith(QLatin1String("../"))) {
                s.remove(0, s.indexOf(u'/') + 1);
                ++up;
            }
            if (s.startsWith(QLatin1String("./")))
                s.remove(0, 2);
            // Font addresses are relative to the sheet, page links to the output folder. In
            // "_scripts/bootstrap/css/x.css", "../fonts/a.woff2" gives one step up and
            // "fonts/a.woff2"; the folder shrinks to "_scripts/bootstrap", and the result is
            // "_scripts/bootstrap/fonts/a.woff2".
            QString base = AddressFolder(url);
            for (int j = 0; j < up; ++j) {
                const qsizetype slash = base.lastIndexOf(u'/');
                // The last folder has no slash left, so going up from "_frame" reaches the output
                // root. Further steps are dropped there.
                if (slash < 0) {
                    base.clear();
                    break;
                }
                base.truncate(slash);
            }
            // An empty base gets no slash, since a leading one would make the address start at the
            // server's root.
            result += MakePreloadLinks(run, base.isEmpty() ? s : base + QLatin1Char('/') + s);
        }
    }
    const QString own = QStringLiteral("<link rel=\"preload\" href=\"") + HTMLEscapeAttr(url) +
                        QStringLiteral("\"") + kind + QStringLiteral(">");
    if (!result.contains(own))
        result += own;
    return result;
}
