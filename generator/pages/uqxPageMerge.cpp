// The merge of a page body into its frame: the page's files gathered into two lists, the
// frame's markers filled, and the page file written.
#include "generator/pages/uqxPageMerge.h"

#include "SharedUni/sNKAssert.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxDesignScripts.h"
#include "generator/pages/uqxPageFrame.h"
#include "generator/pages/uqxPageLibraries.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/pages/uqxPageStyles.h"
#include "generator/pages/uqxProtectWrapper.h"
#include "generator/pages/uqxShopScripts.h"
#include "generator/paragraphs/uqxPageText.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>

#include <array>

static const QLatin1StringView CRLF("\r\n");

// The frame's markers that come after the body. Once the body is in, they are known only by a
// stand-in that no page text can hold (U+FFFF is no character of a stored document): a body
// that shows one of the marker texts keeps it as written, and the lists and code still land
// where the frame put its markers.
static const QLatin1StringView CssIncludes("<!--CSS-INCLUDES-->");
static const QLatin1StringView JsIncludes("<!--JS-INCLUDES-->");
static const QLatin1StringView JsDocCode("<!--JS-DOCCODE-->");
static const QLatin1StringView JsDocReady("<!--JS-DOCREADY-->");

static QString StandIn(QLatin1StringView marker)
{
    return QString(QChar(0xFFFF)) + QString(marker.mid(4, marker.size() - 7)) + QChar(0xFFFF);
}

// Replaces the first occurrence in place; false when there is none.
static bool ReplaceOnce(QString &text, const QString &what, const QString &with)
{
    const qsizetype p = text.indexOf(what);
    if (p < 0)
        return false;
    text.replace(p, what.size(), with);
    return true;
}

static bool ListHolds(const QStringList &list, const QString &text)
{
    for (const QString &entry : list)
        if (entry.contains(text))
            return true;
    return false;
}

TQxPageMerge::TQxPageMerge(TQxPageRun &run, const QString &pageBody, const QString &fileName,
                           const QString &title, const QString &description,
                           const QString &headExtra)
    : Run(run)
    , Gen(run.Gen)
    , Site(run.Site)
    , Body(pageBody)
    , FileName(fileName)
    , Title(title)
    , Description(description)
    , HeadExtra(headExtra)
{}

bool TQxPageMerge::RealTopic() const
{
    return Run.topic.Topic() != nullptr;
}

// A module script: an ".mjs" file, or the ".lottie" player, which pages load as a module under
// either name of its package's files.
static bool IsModuleScript(const QString &url)
{
    if (url.endsWith(QLatin1StringView(".mjs"), Qt::CaseInsensitive))
        return true;
    const QString path = url.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    return path.section(QLatin1Char('/'), -1)
               .compare(QLatin1StringView("dotlottie-player.js"), Qt::CaseInsensitive) == 0;
}

bool TQxPageMerge::AddScript(const QString &url, bool bVersioned)
{
    // The address lands in an attribute: an address taken from the author's custom head may hold
    // any character.
    const QString address = HTMLEscapeAttr(url);
    if (ListHolds(Scripts, address))
        return false;
    NK_ASSERT_RETURN(!bListsPlaced, false);
    if (url.startsWith(QLatin1StringView("_qxsc/qxsc.shopcart")) && Site.UseCartAnimation() == 1) {
        // The brief notice that an item went into the cart.
        QString style;
        if (Site.UseCartAnimationDarkText())
            style += QStringLiteral("color:#000;");
        static const QString defaultColor = QStringLiteral("#333333");
        const QString color =
            CssValueOrDefault(Site.UseCartAnimationBkgColor(), defaultColor, TCSSValueKind::Color);
        if (color != defaultColor)
            style += QStringLiteral("background-color:") + color + QLatin1Char(';');
        Scripts.append(QStringLiteral("<div id=\"snackbar\"") +
                       (style.isEmpty() ? QString()
                                        : QStringLiteral(" style=\"") + HTMLEscapeAttr(style) +
                                              QLatin1Char('"')) +
                       QStringLiteral("></div>"));
    }
    QString script =
        QStringLiteral("<script") + ScriptNonce(Gen) + QStringLiteral(" src=\"") + address;
    if (bVersioned && Gen.Design())
        script += QLatin1Char('?') + Gen.RandomText(4);
    script += QLatin1Char('"');
    if (IsModuleScript(url))
        script += QStringLiteral(" type=\"module\"");
    script += LibraryIntegrityAttrs(url);
    Scripts.append(script + QStringLiteral("></script>"));
    return true;
}

bool TQxPageMerge::AddStyleSheet(const QString &url, const QString &media)
{
    const QString address = HTMLEscapeAttr(url);
    if (ListHolds(Links, address))
        return false;
    NK_ASSERT_RETURN(!bListsPlaced, false);
    QString link = QStringLiteral("<link rel=\"stylesheet\"");
    if (!media.isEmpty())
        link += QStringLiteral(" media=\"") + HTMLEscapeAttr(media) + QLatin1Char('"');
    link += QStringLiteral(" href=\"") + address + QLatin1Char('"');
    link += LibraryIntegrityAttrs(url);
    Links.append(link + QLatin1Char('>'));
    return true;
}

// 1. Trace and lists.
static void StartMerge(TQxPageMerge &merge)
{
    if (LogLevel() >= 1)
        LogEvent(QStringLiteral("GeneratePage.MergeWithFrame"));
    merge.Links.clear();
    merge.Scripts.clear();
}

// 2. The scripts every page loads first.
static void AddBaseScripts(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    TQxSite &site = merge.Site;
    // The laid jQuery, or the public service's copy of the same version.
    merge.AddScript(JQueryAddress(gen), false);
    merge.bCustomConsent =
        site.ComplyToGDPR() && site.ShowCookieConsent() && site.UseCustomCookieConsent();
    if (merge.bCustomConsent || merge.Body.contains(QLatin1StringView(".ui-dialog-titlebar")))
        merge.AddScript(QStringLiteral("_scripts/jquery/ui/jquery.ui.min.js"), false);
    merge.AddScript(QStringLiteral("_scripts/bootstrap/js/bootstrap.min.js"), false);
    if (gen.Design()) {
        merge.AddScript(QStringLiteral("_scripts/_design/themeedit.js"), false);
        // Design pages load no script from outside the program.
        merge.AddScript(DesignWebFontLoaderAddress(), false);
    }
    if (merge.Run.topic.IsPfn(2) && !gen.Design())
        merge.AddScript(QStringLiteral("_scripts/search/search") + gen.LangExt() +
                            QStringLiteral(".js"),
                        false);
}

// The address of a custom head line's attribute (" href=" or " src="), double or single quoted,
// in either letter case; empty when the line holds none.
static QString AddressIn(const QString &line, QLatin1StringView name)
{
    const QString lower = QLatin1Char(' ') + name + QLatin1Char('=');
    const QString upper = lower.toUpper();
    for (const QString &start : {lower + u'"', upper + u'"', lower + u'\'', upper + u'\''}) {
        const qsizetype p = line.indexOf(start);
        if (p < 0)
            continue;
        const qsizetype from = p + start.size();
        const qsizetype end = line.indexOf(start.back(), from);
        // The address as the browser reads it: the attribute's entities decoded (the lists write
        // it escaped again).
        return end < 0 ? QString() : DecodeHTMLEntities(line.mid(from, end - from));
    }
    return QString();
}

// 3. The topic's custom head: its style sheets and scripts join the lists, so that a file the
// page asks for anyway is written once, where the custom head asked for it.
static void AddTopicCustomHead(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || !merge.RealTopic() ||
        merge.HeadExtra.contains(QLatin1StringView("<noparentcustomhead>")))
        return;
    const QString head = merge.Run.topic.Topic()->CustomHEAD();
    if (head.isEmpty())
        return;
    for (QString line : SplitTextLines(CompactStylesAndScripts(head, false))) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.left(5).toLower() == QLatin1StringView("<link") &&
            line.contains(QLatin1StringView("rel=\"stylesheet\""))) {
            const QString url = AddressIn(line, QLatin1StringView("href"));
            if (!url.isEmpty())
                merge.AddStyleSheet(url);
        } else if (line.left(7).toLower() == QLatin1StringView("<script")) {
            const QString url = AddressIn(line, QLatin1StringView("src"));
            if (!url.isEmpty())
                merge.AddScript(url, false);
            else
                merge.Links.append(line);
        } else {
            merge.Links.append(line);
        }
    }
}

// 4. The frame.
static void BuildFrame(TQxPageMerge &merge)
{
    merge.Frame = BuildBSFrame(merge.Run, merge.Title, merge.Description, merge.HeadExtra);
}

// 5. A portal group's cards close one more element, and the page preloads nothing.
static void PreparePortalGroup(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || !merge.RealTopic())
        return;
    const TQxTopic *topic = merge.Run.topic.Topic();
    if (topic->GetType() != QLatin1StringView("group") ||
        topic->TopicGroupType() != QLatin1StringView("portal"))
        return;
    ReplaceOnce(merge.Frame, QStringLiteral("<!--PRELOAD-->"), QString());
    merge.Body += QStringLiteral("</div>");
}

// 6. The page's background picture shows on the home page only.
static void HideBackgroundOffHome(TQxPageMerge &merge)
{
    if (!merge.Site.BkgImgHomepageOnly_Page() ||
        merge.Run.topic.Topic() == merge.Site.GetHomePage())
        return;
    ReplaceOnce(merge.Frame, QStringLiteral("<div id=\"page\""),
                QStringLiteral("<div id=\"page\" style=\"background:none\""));
}

// 7. The search pages count their visits even when their frame came without the trackers.
static void AddSearchPageTrackers(TQxPageMerge &merge)
{
    if (!merge.Run.topic.IsPfn(2) && !merge.Run.topic.IsPfn(3))
        return;
    QString trackers;
    if (!merge.Frame.contains(QLatin1StringView("googletagmanager.com")) &&
        !merge.Frame.contains(QLatin1StringView("google-analytics.com")))
        trackers += SearchPageAnalyticsHtml(merge);
    if (!merge.Frame.contains(QLatin1StringView("fbevents.js")))
        trackers += SearchPagePixelHtml(merge);
    if (!trackers.isEmpty())
        ReplaceOnce(merge.Frame, QStringLiteral("</head>"), trackers + QStringLiteral("</head>"));
}

// The page's answer to a right click on a picture: the site's message, and no menu.
static QString RightClickScript(const TQxSite &site)
{
    return QStringLiteral("var clickmessage=") +
           EncodeJSONString(site._LC(QStringLiteral("Right click disabled message"))) +
           QStringLiteral(
               ";function disableclick(e){"
               "if(document.all){if(event.button==2||event.button==3){"
               "if(event.srcElement.tagName==\"IMG\"){"
               "if(clickmessage!=\"\")alert(clickmessage);return false;}}}"
               "else if(document.layers){if(e.which==3){"
               "if(clickmessage!=\"\")alert(clickmessage);return false;}}"
               "else if(document.getElementById){if(e.which==3&&e.target.tagName==\"IMG\"){"
               "if(clickmessage!=\"\")alert(clickmessage);return false;}}}"
               "function associateimages(){for(var i=0;i<document.images.length;i++)"
               "document.images[i].onmousedown=disableclick;}"
               "if(document.all)document.onmousedown=disableclick;"
               "else if(document.getElementById)document.onmouseup=disableclick;"
               "else if(document.layers)associateimages();");
}

// 8. Right-click protection of published and previewed pages.
static void ProtectRightClick(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || !merge.Gen.DisableRightClick())
        return;
    const qsizetype p = merge.Frame.indexOf(QLatin1StringView("<body"));
    if (p < 0)
        return;
    merge.Frame.insert(p + 5, QStringLiteral(" oncontextmenu=\"return false;\""));
    merge.Gen.FGP_DocReadyJs += RightClickScript(merge.Site);
}

// 9. The body goes into the frame; every later step works on the page text.
static void PutBodyIntoFrame(TQxPageMerge &merge)
{
    QString frame = merge.Frame;
    for (QLatin1StringView marker : {CssIncludes, JsIncludes, JsDocCode, JsDocReady})
        ReplaceOnce(frame, marker, StandIn(marker));
    ReplaceOnce(frame, QStringLiteral("<!--topic-->"), merge.Body);
    merge.Page = frame;
}

// 14. The lists go into the page; nothing joins them afterwards.
static void PlaceLists(TQxPageMerge &merge)
{
    ReplaceOnce(merge.Page, StandIn(CssIncludes), merge.Links.join(CRLF));
    // Every entry of the list is the program's own markup.
    ReplaceOnce(merge.Page, StandIn(JsIncludes),
                WithScriptNonce(merge.Gen, merge.Scripts.join(CRLF)));
    merge.bListsPlaced = true;
}

// Collected code as the content of a script element. Generated code may hold markup in its
// strings; "</script" there would end the element early and "<!--" could keep it from ending.
// Both are written with an escape that means the same inside a string, a template or a regular
// expression.
static QString ScriptElementContent(QString code)
{
    static const QLatin1StringView end("</script");
    for (qsizetype p = code.indexOf(end, 0, Qt::CaseInsensitive); p >= 0;
         p = code.indexOf(end, p + end.size() + 1, Qt::CaseInsensitive))
        code.insert(p + 1, QLatin1Char('\\'));
    code.replace(QLatin1StringView("<!--"), QLatin1StringView("<\\x21--"));
    return code;
}

// 16. The code element: the collected code, after it the code run once the window has loaded.
static void PlaceCodeElement(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    if (!gen.FGP_DocCodeJs.isEmpty() || !gen.FGP_DocLoadJs.isEmpty()) {
        if (!gen.FGP_DocLoadJs.isEmpty())
            gen.FGP_DocLoadJs = QStringLiteral("jQuery(window).load(function(){") +
                                gen.FGP_DocLoadJs + QStringLiteral("});");
        gen.FGP_DocCodeJs = ScriptOpen(gen) + DesignJQueryGuard(gen) +
                            ScriptElementContent(gen.FGP_DocLoadJs + gen.FGP_DocCodeJs) +
                            QStringLiteral("</script>");
    }
    ReplaceOnce(merge.Page, StandIn(JsDocCode), gen.FGP_DocCodeJs);
}

// 17. The ready element: the code run once the document is ready, then the page's own hook.
static void PlaceReadyElement(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    if (!gen.FGP_DocReadyJs.isEmpty())
        gen.FGP_DocReadyJs =
            ScriptOpen(gen) + QStringLiteral("$(document).ready(function(){") +
            ScriptElementContent(gen.FGP_DocReadyJs) +
            QStringLiteral("if(typeof onZanvoPageLoaded==\"function\")onZanvoPageLoaded();"
                           "});</script>");
    if (gen.Design())
        gen.FGP_DocReadyJs += DesignPageLoadedElement(merge);
    ReplaceOnce(merge.Page, StandIn(JsDocReady), gen.FGP_DocReadyJs);
}

// 19. Links of published and previewed pages open a new tab rather than replace a frame's
// parent; then the head's style blocks become one.
static void RetargetLinksAndMergeStyles(TQxPageMerge &merge)
{
    if (merge.Gen.Design())
        return;
    merge.Page.replace(QLatin1StringView(" target=\"_parent\""),
                       QLatin1StringView(" target=\"_blank\""));
    MergeHeadStyleBlocks(merge);
}

// 21. The page file, written whole: a published protected page begins with its login guard, and
// PHP reads the page behind it too.
static void WritePageFile(TQxPageMerge &merge)
{
    QString text = merge.Page;
    TQxTopic *topic = merge.Run.topic.Topic();
    if (merge.Run.bIsProtected && merge.Gen.Publish() && topic)
        text = topic->GenerateProtectWrapper(merge.Page) + PhpInertHtml(merge.Page);
    TAtomicFileWriter writer(merge.FileName);
    // A page is made again by the next build: it is replaced whole, without waiting for the disk.
    writer.SetDurable(false);
    merge.bWritten = writer.Open() && writer.Write(text.toUtf8()) && writer.Commit();
    if (merge.bWritten)
        merge.Run.WriteError.clear();
    else {
        merge.Run.WriteError = _("The page file could not be written") + QStringLiteral(": ") +
                               QDir::toNativeSeparators(merge.FileName) + QStringLiteral(" (") +
                               writer.ErrorString() + QLatin1Char(')');
        merge.Gen.FUnwrittenPages << QDir::toNativeSeparators(merge.FileName) +
                                         QStringLiteral(": ") + writer.ErrorString();
    }
}

static constexpr std::array<TQxMergePhase, 21> kMergePhases{{
    {"trace and lists", StartMerge},
    {"base scripts", AddBaseScripts},
    {"topic custom head", AddTopicCustomHead},
    {"frame", BuildFrame},
    {"portal group", PreparePortalGroup},
    {"background on the home page only", HideBackgroundOffHome},
    {"search page trackers", AddSearchPageTrackers},
    {"right-click protection", ProtectRightClick},
    {"body into frame", PutBodyIntoFrame},
    {"catalogue item heading", MergeCatalogueItemHeading},
    {"shop scripts", AddShopScripts},
    {"editor scripts", AddEditorScripts},
    {"content scripts", AddContentScripts},
    {"lists into page", PlaceLists},
    {"late content code", AddLateContentCode},
    {"code element", PlaceCodeElement},
    {"ready element", PlaceReadyElement},
    {"style additions", AddStyleAdditions},
    {"link targets and head styles", RetargetLinksAndMergeStyles},
    {"accounts page", MakeAccountsPage},
    {"page file", WritePageFile},
}};

std::span<const TQxMergePhase> MergePhases()
{
    return kMergePhases;
}

bool MergeWithFrame(TQxPageRun &run, const QString &aPageBody, const QString &aFileName,
                    const QString &aTitle, const QString &aDescription, const QString &aHeadExtra)
{
    TQxPageMerge merge(run, aPageBody, aFileName, aTitle, aDescription, aHeadExtra);
    for (const TQxMergePhase &phase : kMergePhases)
        phase.Run(merge);
    return merge.bWritten;
}
