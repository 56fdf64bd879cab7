// One page of the site: what kind of page is asked for, its body, and the hand-over to the merge
// that wraps it into the frame and writes the file.
#include "generator/pages/uqxPageAssembly.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxAlbumPages.h"
#include "generator/pages/uqxArticleNav.h"
#include "generator/pages/uqxIndexPages.h"
#include "generator/pages/uqxPageBars.h"
#include "generator/pages/uqxPageBody.h"
#include "generator/pages/uqxPageMerge.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/pages/uqxPageTitles.h"
#include "generator/pages/uqxSpecialPages.h"
#include "generator/paragraphs/uqxParaAds.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxIcons.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <iterator>

namespace {

bool isListing(const QString &type)
{
    return type == QLatin1String("album") || type == QLatin1String("catalogue");
}

// The ads' test of the Down-arrow key, which shows the ads of a page outside a publication.
bool downArrowHeld()
{
    return ProgramServices().IsKeyHeld(Qt::Key_Down);
}

// What the page's merge is handed besides the body.
struct THandOver
{
    // Stays empty for topic, group, calendar and special pages, and for a catalogue with a single
    // index page.
    QString Title;
    QString Description;
    QString HeadExtra;
};

// The keywords meta of the topic, or of the item, outside design mode.
QString keywordsMeta(const TQxPageRun &run, TXMLTag *item)
{
    if (run.Gen.Design())
        return QString();
    TQxTopic &topic = *run.topic.Topic();
    // A null item means the topic's own keywords. The switch for their use is asked first, and no
    // tag is written for an empty list.
    const bool used = item ? topic.Item_GetUseKeywords(item) : topic.UseKeywords();
    const QString list = used ? topic.GetKeywordList(item) : QString();
    return list.isEmpty() ? QString()
                          : QStringLiteral("<meta name=\"keywords\" content=\"") +
                                HTMLEscapeAttr(list) + QStringLiteral("\">");
}

} // namespace

// Shared building blocks of the page kinds

QString PageBackgroundReset(const TQxPageRun &run, bool always)
{
    if (!run.Site.BkgImgHomepageOnly_TopicContent())
        return QString();
    // The home page keeps its background unless the caller insists. A special page has no topic,
    // so it does not count as the home page and gets the reset.
    if (!always && run.topic.Topic() && run.topic.Topic() == run.Site.GetHomePage())
        return QString();
    return QStringLiteral(" style=\"background:initial\"");
}

QString PageColumnHead(TQxPageRun &run, const QString &columnClasses, bool alwaysResetBackground)
{
    // The div opened here is left open for the caller's content; whoever calls this must see to
    // the closing tag, or leave it to the merge as a built portal page does.
    QString head = QStringLiteral("<div id=\"top-content\" class=\"") + columnClasses + u'"' +
                   PageBackgroundReset(run, alwaysResetBackground) + u'>';
    head += GenerateTopicAlerts(run);
    TQxTopic *topic = run.topic.Topic();
    if (topic)
        head += GetTopicMultipageNavigationBar(run.Gen, *topic, true);
    // The title is left out when the topic has both its frame and its navigation switched off, or
    // when the theme shows titles across the full page. Without a topic, as on a special page,
    // neither test applies and the title is written here.
    const bool noTitle =
        topic && ((topic->NoFrame() && topic->NoNavStruct()) || FullWidthTitles(run.Gen));
    if (!noTitle)
        head += GenerateH1(run.Gen, run.topic);
    return head;
}

QString DesignToolbarButton(const TQxGenerator &gen, const QString &message, const char *icon,
                            const QString &label)
{
    // The message becomes a quoted argument of appmsg() inside a click handler. The text after it
    // closes the argument, the call, the attribute and the tag, so these pieces have to change
    // together.
    return QStringLiteral("<div class=\"lve-div-btn\" ") +
           HandlerOpen(gen, QLatin1StringView("click")) + QStringLiteral("appmsg('") +
           HTMLEscapeAttr(message) + QStringLiteral("');\">") +
           GetSVGIconAsText(QLatin1String(icon), true) + QStringLiteral("<br/>") +
           HTMLEscapeText(label, QString()) + QStringLiteral("</div>");
}

QString PageSaveAsPdfButton(const TQxGenerator &gen, const QString &message)
{
    return DesignToolbarButton(gen, message, "printer-outline", _("Save as PDF"));
}

void LogPageStep(const char *step)
{
    if (LogLevel() > 0)
        LogEvent(QStringLiteral("GeneratePage.") + QLatin1String(step));
}

bool FullWidthTitles(const TQxGenerator &gen)
{
    TQxTheme *theme = gen.Site().FNewTheme.get();
    return theme && theme->GetTopicTitleFullPage();
}

// The tail of an album or catalogue item page: its description, keywords, title and head.
static THandOver itemPageTail(TQxPageRun &run)
{
    TQxTopic &topic = *run.topic.Topic();
    TQxSite &site = run.Site;
    // Both callers apply only when run.item is set, so it is used without a test. They also set
    // run.ACurTag and build the body first: the title and the fallback text are read from the
    // current element, and the toolbar below is appended to the finished body.
    TXMLTag *item = run.item;
    QString itemDesc;
    const TXMLTag *shopInfo = run.sTopicType == QLatin1String("catalogue")
                                  ? item->FindTag(QStringLiteral("shopinfo"))
                                  : nullptr;
    if (shopInfo)
        itemDesc = QxSettings::GetOr(site, item, QxElementRows::kRowItem_Summary,
                                     QxSettings::Get(item, QxElementRows::kRowItem_MainSummary));
    // The paragraph text steps in for albums, for catalogue items without shop data and for a
    // summary that is empty or still a placeholder. With no current element the description is
    // empty.
    if (!shopInfo || itemDesc.isEmpty() || IsPlaceholderText(itemDesc))
        itemDesc = run.ACurTag ? QxSettings::Get(site, run.ACurTag, QxElementRows::kRowPara_Text)
                               : QString();
    itemDesc = HTMLToText(itemDesc).trimmed();

    run.sHtml = keywordsMeta(run, item);
    if (run.Gen.Design())
        run.sBody +=
            QStringLiteral("<div class=\"lve-footer-toolbar\">") +
            PageSaveAsPdfButton(run.Gen, QStringLiteral("print_pdf:") + site.ElementHandle(item)) +
            QStringLiteral("</div>");

    const QString plainTitle =
        run.ACurTag ? HTMLToText(QxSettings::Get(site, run.ACurTag, QxElementRows::kRowPara_Title))
                          .trimmed()
                    : QString();
    THandOver handOver;
    handOver.Title = topic.Item_GetMeta(item, QStringLiteral("title"), plainTitle);
    // Double quotes become single ones here and in the description: 12" disc turns into 12' disc.
    handOver.Title.replace(u'"', u'\'');
    handOver.Description = topic.Item_GetMeta(item, QStringLiteral("description"), itemDesc);
    handOver.Description.replace(u'"', u'\'');
    if (!run.Gen.Design())
        handOver.HeadExtra = ItemOGMetaHEAD(run, item) + topic.Item_GetCustomHEAD(item) + run.sHtml;
    return handOver;
}

// The head markup of topic pages and index pages outside design mode.
static QString topicHeadExtra(TQxPageRun &run)
{
    return run.Gen.Design() ? QString() : TopicOGMetaHEAD(run) + keywordsMeta(run, nullptr);
}

namespace {

// One kind of page: whether it applies to the run, and how it is made. The table below is
// tested in order; the first kind that applies makes the page.
struct TPageKind
{
    const char *Name;
    // A plain function pointer: the lambdas in the table can capture nothing, so whatever they
    // need must be in the run or the hand-over.
    bool (*Applies)(const TQxPageRun &run);
    // Builds the body and says what the merge is handed; false: no page.
    bool (*Make)(TQxPageRun &run, THandOver &handOver);
    // A group or a calendar page is the topic's one page, whatever items the topic holds: its
    // file has the name that links and the design view ask for, the topic's alone.
    bool NamedByTopicAlone = false;
};

bool isType(const TQxPageRun &run, const char *type)
{
    // Compares the type held by the run, which GeneratePage may have changed from "page" to
    // "catalogue", not the topic's stored type.
    return run.sTopicType == QLatin1String(type);
}

// The item entries must stand before the index entries of the same type, since the index entries
// test the type alone and would take the item pages too. What is left for them are the numbered
// pages and the listings that have no item to show.
const TPageKind kPageKinds[] = {
    {"topic page", [](const TQxPageRun &run) { return isType(run, "page"); },
     [](TQxPageRun &run, THandOver &handOver) {
         GeneratePageContent(run, run.item);
         handOver.HeadExtra = topicHeadExtra(run);
         return true;
     }},
    {"group page", [](const TQxPageRun &run) { return isType(run, "group"); },
     [](TQxPageRun &run, THandOver &handOver) {
         GenerateGroupPage(run);
         handOver.HeadExtra = topicHeadExtra(run);
         return true;
     },
     true},
    {"calendar page", [](const TQxPageRun &run) { return isType(run, "calendar"); },
     [](TQxPageRun &run, THandOver &handOver) {
         GenerateCalendarPage(run);
         handOver.HeadExtra = topicHeadExtra(run);
         return true;
     },
     true},
    {"album item",
     [](const TQxPageRun &run) { return isType(run, "album") && run.nPageNum < 1 && run.item; },
     [](TQxPageRun &run, THandOver &handOver) {
         run.ACurTag = run.topic.Topic()->Item_GetFirstBrickVal(run.item);
         GenerateAlbumItemPage(run);
         handOver = itemPageTail(run);
         return true;
     }},
    {"catalogue item",
     [](const TQxPageRun &run) { return isType(run, "catalogue") && run.nPageNum < 1 && run.item; },
     [](TQxPageRun &run, THandOver &handOver) {
         // With thumbnails only there are no item pages: GeneratePage then returns an empty name
         // and nothing is merged.
         if (run.Site.ThumbOnlyCatalogs())
             return false;
         run.nCellPerPage = QxSettings::Get(*run.topic.Topic(), TQxTopic::kRowCellPerPage);
         run.ACurTag = run.topic.Topic()->Item_GetFirstBrickVal(run.item);
         GeneratePageContent(run, run.item);
         handOver = itemPageTail(run);
         return true;
     }},
    {"album index", [](const TQxPageRun &run) { return isType(run, "album"); },
     [](TQxPageRun &run, THandOver &handOver) {
         GenerateAlbumIndexPage(run);
         handOver.Title = run.topic.Topic()->METATitle();
         handOver.HeadExtra = topicHeadExtra(run);
         return true;
     }},
    {"catalogue index", [](const TQxPageRun &run) { return isType(run, "catalogue"); },
     [](TQxPageRun &run, THandOver &handOver) {
         // The title depends on the page count, which is worked out while the body is made; that
         // is why it is returned from there.
         handOver.Title = GenerateCatalogueIndexPage(run);
         handOver.HeadExtra = topicHeadExtra(run);
         return true;
     }},
};

} // namespace

// Returns the path of the page's file, or an empty string when no page is made. A failed merge
// still returns the path; the caller learns of the failure through *writeError, and only if it
// passed a pointer.
QString TQxSite::GeneratePage(const TQxPageRef &topic, TXMLTag *item, int pageNumber,
                              QString *writeError)
{
    TQxTopic *page = topic.Topic();
    const int special = page ? 0 : topic.SpecialPage();
    if (!page && (special < 1 || special > 6))
        return QString();
    if (LogLevel() > 0)
        LogEvent(QStringLiteral("GeneratePage(") +
                 (page ? ElementHandle(page->FXMLData) : QString::number(special)) + u')');

    TQxGenerationScope gen(*this);
    gen->BeginPage();
    TQxPageRun run(*gen);
    run.topic = topic;
    const auto merge = [&](const QString &pageFN, const THandOver &handOver) {
        run.sPageFN = pageFN;
        run.sPageTitle = handOver.Title;
        const QString fileName = FDirOutput + pageFN;
        if (!MergeWithFrame(run, run.sBody, fileName, handOver.Title, handOver.Description,
                            handOver.HeadExtra) &&
            writeError)
            *writeError = run.WriteError;
        return fileName;
    };
    const auto fileOf = [&](TXMLTag *pageItem, int number) {
        return GetPageFN(gen->Mode(), gen->Lang(), topic, pageItem, number);
    };

    if (!page) {
        run.sBody = GenerateSpecialPageBody(run, special);
        return merge(fileOf(nullptr, 0), THandOver());
    }

    run.sTopicType = page->GetType();
    if (run.sTopicType == QLatin1String("external"))
        return QString();
    run.bIsProtected = page->IsProtected();
    run.EnabledItems = page->Item_GetEnabledItems();
    run.nItemCount = int(run.EnabledItems.size());
    // Only a listing has numbered index pages; elsewhere, or out of range, the number is ignored
    // and an item is chosen. The test uses the topic's own type, before a page topic of several
    // items is turned into a catalogue below, so such a topic goes the way of an item even when a
    // number is given.
    if (pageNumber >= 1 && pageNumber <= 100000 && isListing(run.sTopicType)) {
        run.nPageNum = pageNumber;
    } else {
        // value(0) gives null on an empty list, where at(0) would be out of range.
        run.item = item ? item : run.EnabledItems.value(0);
        if (run.item) {
            const auto found =
                std::find(run.EnabledItems.cbegin(), run.EnabledItems.cend(), run.item);
            // An item that is not among the enabled ones is still accepted, with index -1.
            run.nItemIndex =
                found == run.EnabledItems.cend() ? -1 : int(found - run.EnabledItems.cbegin());
        }
    }
    run.bTOC = QxSettings::Get(*page, TQxTopic::kRowUseTOC);

    // The key is asked for only when the site is not being published.
    if (!gen->F_AdProvider.isEmpty() && (gen->Publish() || downArrowHeld())) {
        // The length of the title decides the ad's place, which therefore stays the same from
        // build to build: "About" with 5 characters puts it on top, "News" with 4 at the bottom.
        const QString ad =
            GenerateAd(*gen, *page, QStringLiteral("footer"), QStringLiteral("main"));
        (page->TopicTitle().size() % 2 ? run.sAdTop : run.sAdBottom) = ad;
        // The type is still the stored one here, so a page topic of several items gets no item ad.
        if (isListing(run.sTopicType))
            run.sAdItem = GenerateAd(*gen, *page, QStringLiteral("footer"), QStringLiteral("item"));
    }
    // A page topic of several items is made as a catalogue of them.
    if (run.nItemCount > 1 && run.sTopicType == QLatin1String("page"))
        run.sTopicType = QStringLiteral("catalogue");

    run.sBody.clear();
    for (const TPageKind &kind : kPageKinds) {
        if (!kind.Applies(run))
            continue;
        THandOver handOver;
        // The first kind that applies is final: when it makes no page, the later ones are not
        // tried.
        if (!kind.Make(run, handOver))
            return QString();
        if (kind.NamedByTopicAlone)
            return merge(fileOf(nullptr, run.nPageNum > 0 ? run.nPageNum : 0), handOver);
        return merge(fileOf(run.item, run.nPageNum > 0 ? run.nPageNum : 0), handOver);
    }
    return QString();
}
