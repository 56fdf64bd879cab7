// The frame of a paragraph: its wrapper, title and text, and its object dispatched by kind.
#include "generator/paragraphs/uqxParagraphFrame.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxCompactBrick.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxParaChart.h"
#include "generator/paragraphs/uqxParaCountdown.h"
#include "generator/paragraphs/uqxParaForm.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxParaMultiLinks.h"
#include "generator/paragraphs/uqxParaNoteFigures.h"
#include "generator/paragraphs/uqxParaPicture.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "generator/paragraphs/uqxParaPoll.h"
#include "generator/paragraphs/uqxParaRatings.h"
#include "generator/paragraphs/uqxParaShareButtons.h"
#include "generator/paragraphs/uqxParaSubscribe.h"
#include "generator/paragraphs/uqxParaTable.h"
#include "generator/paragraphs/uqxParaTimeline.h"
#include "generator/paragraphs/uqxParaTweets.h"
#include "generator/paragraphs/uqxParaVCard.h"
#include "generator/paragraphs/uqxParagraphBkg.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

using namespace QxElementRows;
using QxSettings::Get;

// Builds the HTML of a paragraph and decides which pages a topic writes. GenerateTopic passes each
// page to the handler kept here, or to the site when none is set. GenerateBrick puts a paragraph
// together from title, text, cart form and object, while BrickObj2Html picks the object from a
// table of kinds and wraps it. The HTML is returned, but scripts and CSS are added to the
// generator along the way, so a call also changes the page being built. The topic's members at the
// end run the free functions inside a generation scope.
static TQxGeneratePageEvent &PageHandler()
{
    static TQxGeneratePageEvent handler;
    return handler;
}

// There is one handler for the whole program, and a new one replaces the old. An empty handler
// brings back the site's own GeneratePage. GenerateTopic holds a reference to this same object
// while it runs, so the handler should be changed between runs.
void SetGeneratePageHandler(TQxGeneratePageEvent handler)
{
    PageHandler() = std::move(handler);
}

// The generator of an object kind: the object's HTML (empty when it has nothing to show) and,
// for kinds that size their wrapper, a CSS width through objW.
using TObjectGenerator = QString (*)(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                     QString &objW);

// Where the decision to centre an object comes from: fixed for the kind, or read from a setting of
// the paragraph when the object is generated.
enum class TCentred { Yes, No, TimelineFlag, MultilinksFlag };
// Selects the inline style that BrickObj2Html gives the wrapper of an object before it adds the
// width and position.
enum class TObjStyle { None, TE, FlexTE, Multilinks, PdfViewer };

// One row ties a kind to its generator and to the way its wrapper is built. A new kind needs a row
// here, and its place matters because an earlier used kind wins.
struct TObjectKind
{
    // Names the element tested with BrickVal_GetFieldUsed and is also the name that
    // ParagraphObjectKinds gives out.
    const char *kind;
    // Null while the kind has no generator: the object is then empty.
    TObjectGenerator generator;
    // When false, a width returned through objW is thrown away.
    bool hasWidth;
    TCentred centred;
    TObjStyle style;
};

// The kinds in the order they are tested; the first whose element is marked used is generated.
static const TObjectKind ObjectKinds[] = {
    {"picture", BrickVal_GeneratePicture, true, TCentred::Yes, TObjStyle::TE},
    {"table",
     [](TQxGenerator &g, TQxTopic &t, TXMLTag *b, QString &) {
         // This generator has no objW parameter, so the lambda brings it to the common signature
         // and leaves the width empty.
         return BrickVal_GenerateTable(g, t, b);
     },
     false, TCentred::Yes, TObjStyle::TE},
    {"video", BrickVal_GenerateVideoH5, true, TCentred::Yes, TObjStyle::TE},
    {"audio", BrickVal_GenerateAudioH5, false, TCentred::Yes, TObjStyle::TE},
    {"gmap", BrickVal_GenerateGMap, true, TCentred::Yes, TObjStyle::TE},
    {"youtube", BrickVal_GenerateYouTube, true, TCentred::Yes, TObjStyle::TE},
    {"vimeo", BrickVal_GenerateVimeo, true, TCentred::Yes, TObjStyle::TE},
    {"percentbars", BrickVal_GeneratePercentage, true, TCentred::Yes, TObjStyle::TE},
    {"keyfigurebars", BrickVal_GenerateKeyFigure, true, TCentred::Yes, TObjStyle::FlexTE},
    {"planprice", BrickVal_GeneratePlanPrice, true, TCentred::Yes, TObjStyle::FlexTE},
    {"timeline", BrickVal_GenerateTimeline, true, TCentred::TimelineFlag, TObjStyle::None},
    {"ratings", BrickVal_GenerateRatings, true, TCentred::Yes, TObjStyle::FlexTE},
    {"lottie", BrickVal_GenerateLottie, true, TCentred::Yes, TObjStyle::FlexTE},
    {"tiktok", BrickVal_GenerateTikTok, true, TCentred::Yes, TObjStyle::FlexTE},
    {"multilinks", BrickVal_GenerateMultiLinks, true, TCentred::MultilinksFlag,
     TObjStyle::Multilinks},
    {"pdfviewer", BrickVal_GeneratePdfViewer, true, TCentred::No, TObjStyle::PdfViewer},
    {"vcard", BrickVal_GenerateVCard, true, TCentred::Yes, TObjStyle::FlexTE},
    {"postit", BrickVal_GeneratePostIt, true, TCentred::Yes, TObjStyle::TE},
    {"form", GenerateFormObject, false, TCentred::No, TObjStyle::None},
    {"poll", BrickVal_GeneratePoll, false, TCentred::No, TObjStyle::None},
    {"mailinglist", BrickVal_GenerateMailingList, false, TCentred::No, TObjStyle::None},
    {"tweets", BrickVal_GenerateTweets, true, TCentred::Yes, TObjStyle::None},
    {"countdown",
     [](TQxGenerator &g, TQxTopic &t, TXMLTag *b, QString &) {
         // The width is left untouched here too, so the wrapper gets none although the row allows
         // one.
         return BrickVal_GenerateCountdown(g, t, b);
     },
     true, TCentred::Yes, TObjStyle::None},
    {"chart", BrickVal_GenerateChart, true, TCentred::Yes, TObjStyle::TE},
};

// Filled on the first call and kept, in the order of the table. The returned reference stays valid
// for the rest of the run.
const QStringList &ParagraphObjectKinds()
{
    static const QStringList kinds = [] {
        QStringList r;
        for (const TObjectKind &k : ObjectKinds)
            r.append(QLatin1String(k.kind));
        return r;
    }();
    return kinds;
}

// Every "max-width:100%;" up to the next double quote becomes a wide, full-width object.
static QString WidenCartObject(QString O)
{
    // For example, max-width:100%;height:auto;" becomes max-width:800px; width:100%;" with its
    // closing quote. The whole rest of the attribute is replaced, so declarations after the match
    // are lost, while those before it stay.
    const QLatin1StringView what("max-width:100%;");
    const QString with = QStringLiteral("max-width:800px; width:100%;\"");
    qsizetype at = 0;
    while ((at = O.indexOf(what, at)) >= 0) {
        const qsizetype quote = O.indexOf(QLatin1Char('"'), at);
        // The quote itself is included because the replacement brings its own. Without a quote,
        // the rest of the text is replaced.
        const qsizetype end = quote < 0 ? O.size() : quote + 1;
        O.replace(at, end - at, with);
        // Continues behind the inserted text. That text does not contain the searched one, so
        // running the function again over its own result changes nothing.
        at += with.size();
    }
    return O;
}

// Returns the wrapped object of the paragraph, or an empty text when there is nothing to show
// outside design mode. GenerateBrick places the result according to the same layout number, so
// both functions have to agree on what the numbers mean.
QString BrickObj2Html(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, bool IsCartObj)
{
    if (!ABrickVal)
        return QString();
    TQxSite &site = gen.Site();
    const bool design = gen.Design();
    // An album paragraph shows its first picture and nothing else; layout and object kinds are not
    // looked at.
    if (topic.GetType() == QLatin1String("album")) {
        QString js;
        const QString img = topic.MediaLib()
                                ? topic.MediaLib()->GetMediaImgHtml(
                                      topic.BrickVal_GetPicUID(ABrickVal, 0), js, 1024,
                                      QxSettings::Get(site, TQxSite::kRowGalleryPictureMaxHeight),
                                      false, true, false)
                                : QString();
        return QStringLiteral("<div class=\"pobj obj-before\">") + img + QStringLiteral("</div>");
    }
    // A paragraph with a cart uses layout 3, whatever is stored.
    const int b = IsCartObj ? 3 : Get(site, ABrickVal, kRowFrame_Layout);
    // O is the object's markup, W its CSS width and Y the inline style of the wrapper.
    QString O, W, Y;
    bool centred = true;
    const QString TE =
        gen.ThemeEditing() ? QStringLiteral("position:relative;z-index:1;") : QString();
    for (const TObjectKind &k : ObjectKinds) {
        const QString kind = QLatin1String(k.kind);
        if (!topic.BrickVal_GetFieldUsed(ABrickVal, kind, false))
            continue;
        // A picture element without a picture leaves the place to the later kinds.
        if (kind == QLatin1String("picture") && !topic.BrickVal_HasPic(ABrickVal))
            continue;
        if (k.generator)
            O = k.generator(gen, topic, ABrickVal, W);
        // Must run after the generator, which may have set W although the kind does not size its
        // wrapper.
        if (!k.hasWidth)
            W.clear();
        switch (k.centred) {
        case TCentred::Yes:
            centred = true;
            break;
        case TCentred::No:
            centred = false;
            break;
        case TCentred::TimelineFlag:
            // The flag is read from the timeline element inside the paragraph, unlike the
            // multilinks flag, which is read with the paragraph itself.
            centred = QxSettings::Get(site, ABrickVal->FindTag(QStringLiteral("timeline")),
                                      QxElementRows::kRowTimeline_Centered);
            break;
        case TCentred::MultilinksFlag:
            centred = Get(site, ABrickVal, kRowLinks_Centered);
            break;
        }
        switch (k.style) {
        case TObjStyle::None:
            break;
        case TObjStyle::TE:
            Y = TE;
            break;
        case TObjStyle::FlexTE:
            Y = QStringLiteral("display:flex;justify-content:center;flex-wrap:wrap;") + TE;
            break;
        case TObjStyle::Multilinks:
            // Uses the flag set in the switch above, so the two switches must stay in this order.
            if (centred) {
                O = QStringLiteral("<div class=\"dropdown btn-group\" "
                                   "style=\"font-size:inherit;\">") +
                    O + QStringLiteral("</div>");
                Y = QStringLiteral("list-style-position:inside;");
            } else {
                Y = QStringLiteral("text-align:unset;");
            }
            break;
        case TObjStyle::PdfViewer:
            Y = QStringLiteral("text-align:center;");
            // A narrower viewer gets its width as an upper limit instead of a fixed size: "600px"
            // becomes max-width:600px with automatic side margins. W is then cleared so that the
            // code below does not write a fixed width as well.
            if (W != QLatin1String("100%")) {
                Y += QStringLiteral("margin-left:auto;margin-right:auto;max-width:") + W +
                     QLatin1Char(';');
                W.clear();
            }
            break;
        }
        if (kind == QLatin1String("picture")) {
            const QString width =
                QString::number(Get(ABrickVal, kRowPicture_Width)) + QStringLiteral("px");
            // With a ribbon, or with a text over the picture, the wrapper takes the stored picture
            // width in pixels, in place of the width from the generator. The ribbon does this in
            // any layout, the hover text in layouts 0 and 5 or in design mode.
            if (!Get(site, ABrickVal, TQxTopic::kRowBrickVal_GetRibbonText).isEmpty() ||
                (Get(ABrickVal, kRowPicture_OnHover).startsWith(QLatin1String("textovr")) &&
                 (b == 0 || b == 5 || design)))
                W = width;
        }
        // Ends the search at the first used kind, even if its generator returned nothing.
        break;
    }
    if (O.isEmpty()) {
        // Design pages keep a hidden element, which the editor fills when an object is chosen.
        if (!design)
            return QString();
        O = QStringLiteral("<!---->");
        // Replaces the style collected so far, so that the placeholder takes no space.
        Y = QStringLiteral("display:none;");
    }
    QString cls;
    switch (b) {
    case 0:
    case 5:
        // Layouts 0 and 5 put the object on a line of its own, so a width needs automatic margins
        // to be centred: "300px" gives width:300px;margin-left:auto;margin-right:auto;. Without a
        // width, the content is centred as text if the kind asks for it.
        if (!W.isEmpty())
            Y += QStringLiteral("width:") + W +
                 QStringLiteral(";margin-left:auto;margin-right:auto;");
        else if (centred)
            Y += QStringLiteral("text-align:center;");
        cls = b == 0 ? QStringLiteral("pobj obj-before") : QStringLiteral("pobj obj-after");
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        if (!W.isEmpty())
            Y += QStringLiteral("width:") + W + QLatin1Char(';');
        // Layouts 2 and 4 float the object right or left; 1 and 3 make it a part of the flex row
        // that GenerateBrick sets up.
        cls = b == 2   ? QStringLiteral("pobj float-r")
              : b == 4 ? QStringLiteral("pobj float-l")
                       : QStringLiteral("pobj flexobj");
        break;
    // Any other layout number gives the object without a wrapper.
    default:
        return O;
    }
    QString r = QStringLiteral("<div class=\"") + cls + QLatin1Char('"') +
                (Y.isEmpty() ? QString() : QStringLiteral(" style=\"") + Y + QLatin1Char('"')) +
                QLatin1Char('>') + O + QStringLiteral("</div>");
    // In the cart layout the object is a flex item beside the text column. Its share comes from
    // the topic and is 1 when nothing is stored, the same share as the text column has in
    // GenerateBrick.
    if (b == 3 && IsCartObj) {
        r = WidenCartObject(r);
        const QString R =
            topic.CartObjWidth().isEmpty() ? QStringLiteral("1") : topic.CartObjWidth();
        // The flex share is put into an existing style attribute if there is one. Browsers ignore
        // a second style attribute on the same element, so adding another would have no effect.
        if (r.contains(QLatin1String("pobj flexobj\" style=\"")))
            r = ReplaceFirst(r, QStringLiteral("pobj flexobj\" style=\""),
                             QStringLiteral("pobj flexobj\" style=\"flex:") + HTMLEscapeAttr(R) +
                                 QLatin1Char(';'));
        else
            r = ReplaceFirst(r, QStringLiteral("pobj flexobj\""),
                             QStringLiteral("pobj flexobj\" style=\"flex:") + HTMLEscapeAttr(R) +
                                 QLatin1Char('"'));
    }
    return r;
}

// The uid as a part of an element id that is also a plain name for selectors: letters, digits,
// "-" and "_" stay, any other character is written as "_" + its code in hexadecimal + "_".
static QString PlainIdPart(const QString &uid)
{
    // For example, "a.b" becomes "a_2E_b". The loop runs over UTF-16 units, so a character outside
    // the basic plane is written as two codes.
    QString r;
    r.reserve(uid.size());
    for (const QChar c : uid) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'-' || c == u'_')
            r += c;
        else
            r += QLatin1Char('_') + QString::number(c.unicode(), 16).toUpper() + QLatin1Char('_');
    }
    return r;
}

// An attribute value as it stands in the markup, for another double-quoted attribute that the
// browser must read the same way: character references are kept as they are (escaping them
// again would change the value), and the characters that could end or open markup are written
// as references.
static QString SameAttributeValue(const QString &value)
{
    QString r;
    r.reserve(value.size());
    for (const QChar c : value) {
        // The ampersand is tested first so that it never reaches the table of references:
        // "a&amp;b" stays as it is and does not become "a&amp;amp;b".
        if (c == u'&')
            r += c;
        else if (const QLatin1StringView ref = MarkupCharReference(c.unicode()); !ref.isEmpty())
            r += ref;
        else
            r += c;
    }
    return r;
}

// The links of a design page's text open and edit through the design page's own handlers; each
// gets an id of its own ("lnk" + its number + "-" + the paragraph uid). The page finds a link by
// that id, so the uid enters it as a plain name.
static QString RewriteDesignLinks(const TQxGenerator &gen, QString X, const QString &uid)
{
    // The space belongs to the searched text, so tags such as <abbr> or <article> are not taken
    // for links.
    const QLatin1StringView start("<a ");
    const QLatin1StringView idStart(" id=\"");
    const QLatin1StringView hrefStart(" href=\"");
    int count = 0;
    qsizetype at = 0;
    while ((at = X.indexOf(start, at)) >= 0) {
        // Links are numbered from 1 in the order of the text: the third link of paragraph "p1"
        // becomes "lnk3-p1".
        const QString N =
            QStringLiteral("lnk") + QString::number(++count) + QLatin1Char('-') + PlainIdPart(uid);
        const qsizetype gt = X.indexOf(QLatin1Char('>'), at);
        // Limits the search for id and href to this opening tag. Without a closing bracket, the
        // rest of the text is taken.
        const QString tag = X.mid(at, gt < 0 ? -1 : gt - at);
        QString prefix;
        const qsizetype idAt = tag.indexOf(idStart);
        if (idAt >= 0) {
            const qsizetype idEnd = tag.indexOf(QLatin1Char('"'), idAt + idStart.size());
            const QString id =
                tag.mid(idAt + idStart.size(), idEnd < 0 ? -1 : idEnd - idAt - idStart.size());
            const QString old = idStart + id + QLatin1Char('"');
            // The search runs over the whole text, so the replaced id may lie before this link.
            // Then the position is moved by the change in length: an id of 3 characters replaced
            // by one of 7 moves it by 4. Otherwise it would no longer point at the link's "<a ".
            const qsizetype oldAt = X.indexOf(old);
            if (oldAt >= 0) {
                const QString fresh = idStart + N + QLatin1Char('"');
                X.replace(oldAt, old.size(), fresh);
                if (oldAt < at)
                    at += fresh.size() - old.size();
            }
            // The id is already in the tag here, so the new start of the tag must not bring a
            // second one.
            prefix = QStringLiteral("<a");
        } else {
            prefix = QStringLiteral("<a id=\"") + N + QLatin1Char('"');
        }
        QString href;
        const qsizetype hrefAt = tag.indexOf(hrefStart);
        if (hrefAt >= 0) {
            const qsizetype hrefEnd = tag.indexOf(QLatin1Char('"'), hrefAt + hrefStart.size());
            href = tag.mid(hrefAt + hrefStart.size(),
                           hrefEnd < 0 ? -1 : hrefEnd - hrefAt - hrefStart.size());
        }
        // Only the leading "<a " is exchanged, and the inserted text ends with a blank, so the
        // link's own attributes follow unchanged. The address is repeated in data-linkurl.
        X.replace(
            at, start.size(),
            prefix + QStringLiteral(" data-linkurl=\"") + SameAttributeValue(href) +
                SealHandlers(gen, QStringLiteral(
                                      "\" onclick=\"javascript:return doOpenLink(this.id);\""
                                      " ondblclick=\"javascript:return doEditLink(this.id);\" ")));
        // Steps over "<a " of the new start, which keeps the next search from finding the same
        // link again.
        at += start.size();
    }
    return X;
}

// The lowest byte is red: 0xFF8040 gives "64,128,255". The caller adds the opacity and the closing
// bracket.
static QString RgbaOf(int c)
{
    return QString::number(c & 0xFF) + QLatin1Char(',') + QString::number((c >> 8) & 0xFF) +
           QLatin1Char(',') + QString::number((c >> 16) & 0xFF);
}

// Builds the paragraph from the outside in: r starts with an open tag, gathers attributes, is
// closed with ">", and then takes the content in the order of the layout. Null gives an empty
// text, and so does a paragraph that the current mode leaves out.
QString GenerateBrick(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, bool smallimage,
                      bool reducetitle, bool DisplayPrice)
{
    Q_UNUSED(smallimage);
    Q_UNUSED(reducetitle);
    if (!ABrickVal)
        return QString();
    TQxSite &site = gen.Site();
    const bool design = gen.Design();
    // Holds either a word such as "visible", "hidden", "notgenerated" or "noindex", or the name of
    // an animation, recognised by its hyphen.
    QString M = Get(site, ABrickVal, kRowPara_GeneratedMode);
    // Print output asks the paragraph's PDF visibility instead of the mode. An animation name is
    // turned into "visible", so that no data-aos attribute is written further down.
    if (gen.Print()) {
        if (!topic.BrickVal_IsVisibleInPDF(ABrickVal))
            return QString();
        if (M.contains(QLatin1Char('-')))
            M = QStringLiteral("visible");
    } else if (!design && M == QLatin1String("notgenerated")) {
        return QString();
    }
    const QString uid = topic.BrickVal_GetUId(ABrickVal);
    // The escaped form is for attributes. Scripts, the toolbar and the link ids take the plain
    // uid, since each of them has rules of its own.
    const QString uidAttr = HTMLEscapeAttr(uid);
    QString T = BrickTitle2Html(gen, topic, ABrickVal);
    QString X = BrickText2Html(gen, topic, ABrickVal);
    const QString type = topic.GetType();
    const bool album = type == QLatin1String("album");

    QString toolbar;
    if (IsDesignEditing(gen) && !gen.ThemeEditing()) {
        // The catalogue test comes first and applies to the first paragraph of an item; other
        // catalogue paragraphs get the common "para" toolbar.
        const QString kind =
            type == QLatin1String("catalogue") && !topic.BrickVal_GetPrevious(ABrickVal)
                ? QStringLiteral("para-item-1st")
            : album ? QStringLiteral("para-album-pic")
                    : QStringLiteral("para");
        toolbar = GetDesignToolbar(gen, kind, uid, ABrickVal);
        // Has to run before the text is placed in r, so that it changes the links of the text and
        // not those of the toolbar.
        X = RewriteDesignLinks(gen, X, uid);
    }
    if (design) {
        if (gen.ThemeEditing())
            gen.FGP_DocReadyJs += QStringLiteral("$(\"a\").attr( \"title\", ") +
                                  EncodeJSONString(_("Ctrl+Click to Follow the Link")) +
                                  QStringLiteral(" );");
        else
            gen.FGP_DocReadyJs +=
                QStringLiteral("$(\".qx-fullvh .lve-toolbar\").css( \"top\", \"50%\" );"
                               "$(\".qx-tbcenter .lve-toolbar\").css( \"top\", \"50%\" );");
    }
    if (gen.Mode() != QLatin1String("design")) {
        T = topic.ReplaceMediaUIDs(T);
        X = topic.ReplaceMediaUIDs(X);
    }
    // Closes the class attribute, and in design mode adds the element's handle. Every class must
    // be appended before it; the layouts below that need one more insert it by replacing text.
    const QString CLOSE = design ? QStringLiteral(" lve-selectable lve-editable\" data-pbv=\"") +
                                       site.ElementHandle(ABrickVal) + QLatin1Char('"')
                                 : QStringLiteral("\"");
    QString r;
    // Declared outside the branches because the closing tags at the end depend on it.
    bool asideForm = false;
    if (album) {
        QString G;
        // The text is dropped in both modes. The title is dropped outside design mode, while the
        // design page keeps it for editing and shows a notice.
        if (topic.HideImageTextTitle()) {
            X.clear();
            if (!design)
                T.clear();
            else
                G = QStringLiteral("<div class=\"alert\"><button type=\"button\" class=\"close\" "
                                   "data-dismiss=\"alert\">&times;</button>") +
                    _("<strong>Title will be hidden once published.</strong> But enter a "
                      "meaningful title for search engines.") +
                    QStringLiteral("</div>");
        }
        QString O = BrickObj2Html(gen, topic, ABrickVal, false);
        // Marks the first picture with the %%PSCODE%% field, for the photoswipe album modes and
        // outside design mode.
        if (!design && topic.AlbumMode().startsWith(QLatin1String("photoswipe")))
            O = ReplaceFirst(O, QStringLiteral("<img "), QStringLiteral("<img %%PSCODE%% "));
        r = QStringLiteral("<div id=\"") + uidAttr + QStringLiteral("\" class=\"qx-para") + CLOSE +
            QLatin1Char('>') + toolbar + O + T + X + G;
    } else {
        // The caller's wish is not enough: the topic must use prices too. This value then selects
        // the cart form, the object's width and the layout.
        const bool IsCartObj = DisplayPrice && topic.UsePrice();
        QString O = BrickObj2Html(gen, topic, ABrickVal, IsCartObj);
        if (!design && topic.BrickVal_GetFieldUsed(ABrickVal, QStringLiteral("table"), false))
            O = topic.ReplaceMediaUIDs(O);
        const QString C = IsCartObj
                              ? GenerateCartForm(gen, topic, ABrickVal, false, false, false, true)
                              : QString();
        QString A = topic.BrickVal_GetAnchorName(ABrickVal, false);
        if (!A.isEmpty())
            A = QStringLiteral("<a name=\"") + HTMLEscapeAttr(A) + QStringLiteral("\" id=\"") +
                HTMLEscapeAttr(A) + QStringLiteral("\"></a>");
        QString S = topic.BrickVal_GetCSSParaStyle(ABrickVal);
        // Taken from the stored style before S is rewritten. It may be reset below when there is
        // no background to show.
        bool P = S.startsWith(QLatin1String("qx-parallax"), Qt::CaseInsensitive);
        QString B;
        if (S == QLatin1String("alert")) {
            S = QStringLiteral("alert ") + Get(site, ABrickVal, kRowFrame_AlertStyle);
            if (Get(site, ABrickVal, kRowFrame_AlertShadow))
                S += QStringLiteral(" shadow");
            if (Get(site, ABrickVal, kRowFrame_AlertCloseButton)) {
                S += QStringLiteral(" alert-dismissible");
                // In design mode the button has no data-dismiss, so a click does not remove the
                // paragraph being edited.
                B = QStringLiteral("<button type=\"button\" class=\"close\"") +
                    (design ? QString() : QStringLiteral(" data-dismiss=\"alert\"")) +
                    QStringLiteral(" aria-label=\"") +
                    HTMLEscapeAttr(topic._LC(QStringLiteral("Album: close icon title"))
                                       .remove(QLatin1Char('"'))) +
                    QStringLiteral("\"><span aria-hidden=\"true\">&times;</span></button>");
            }
        }
        QString K;
        if (P) {
            K = BrickVal_GetCssBkgStyles(gen, topic, ABrickVal);
            // With neither picture nor colour there is no background rule, so the paragraph loses
            // its parallax style, and with it the full height, which depends on P.
            if (K.isEmpty()) {
                P = false;
                S.clear();
            } else if (!gen.FGP_DocCss.contains(K)) {
                // The test before this line keeps the same rules from being added twice when a
                // paragraph appears more than once on a page.
                gen.FGP_DocCss += K;
            }
        }
        const bool F = P && Get(site, ABrickVal, kRowFrame_FullHeight);
        const bool toptext = Get(site, ABrickVal, kRowFrame_TopText);

        const QString asidePos = Get(site, ABrickVal, kRowFrame_AsidePosition);
        asideForm = asidePos != QLatin1String("no");
        QString D, E, U, asideW;
        int n = 0;
        if (asideForm) {
            U = HTMLEscapeAttr(Get(site, ABrickVal, kRowFrame_AsideSpaceUnit));
            const int m = Get(site, ABrickVal, kRowFrame_AsideMargin);
            const int p = Get(site, ABrickVal, kRowFrame_AsidePadding);
            if (m > 0)
                D += QStringLiteral("margin:") + QString::number(m) + U + QLatin1Char(';');
            if (p > 0)
                D += QStringLiteral("padding:") + QString::number(p) + U + QLatin1Char(';');
            // Margin and padding count on both sides: a margin of 10 and a padding of 5 make 30,
            // so a width of 50% becomes calc(50% - 30px) when the unit is px.
            n = 2 * m + 2 * p;
            asideW = HTMLEscapeAttr(Get(site, ABrickVal, kRowFrame_AsideWidth));
            if (n > 0) {
                D += QStringLiteral("width:calc(") + asideW + QStringLiteral(" - ") +
                     QString::number(n) + U + QStringLiteral(");");
                if (F)
                    D += QStringLiteral("position:relative;height:calc(100vh - ") +
                         QString::number(n) + U + QStringLiteral(");");
                // Must come after the calc values above, which still need n. From here on, n above
                // 0 means an aside narrower than the full width, with space around it.
                if (asideW == QLatin1String("100%"))
                    n = 0;
            }
            const int c = Get(site, ABrickVal, kRowFrame_AsideColor);
            const int o = Get(site, ABrickVal, kRowFrame_AsideOpacity);
            if (asidePos == QLatin1String("right"))
                D += QStringLiteral("float:right;");
            D += QStringLiteral("background-color:rgba(") + RgbaOf(c);
            // An opacity of 7 adds ",.7". At 10, design mode adds ",1" and other modes leave the
            // value out, which CSS reads as opaque.
            if (o == 10 && design)
                D += QStringLiteral(",1");
            else if (o < 10)
                D += QStringLiteral(",.") + QString::number(o);
            D += QStringLiteral(");");
            // On an in-place refresh the effect stays empty, so the aside gets no data-aos
            // attribute.
            if (!gen.InPlaceRefresh())
                E = HTMLEscapeAttr(Get(site, ABrickVal, kRowFrame_AsideEffect));
        }

        const QString AOS = M.contains(QLatin1Char('-')) ? QStringLiteral(" data-aos=\"") +
                                                               HTMLEscapeAttr(M) + QLatin1Char('"')
                                                         : QString();
        const QString NG = design && !topic.BrickVal_IsVisible(ABrickVal)
                               ? QStringLiteral("lve-not-generated ")
                               : QString();
        const QString FX = F && !toptext ? QStringLiteral(" qx-flex") : QString();
        const QString FV = F ? QStringLiteral(" qx-fullvh") : QString();
        // Goes with the doc-ready script above, which moves the toolbar of qx-tbcenter paragraphs
        // to the middle. It concerns the first paragraph, and only if the topic's local menu is
        // fixed.
        const QString TB = design && topic.FXMLData && Get(topic, TQxTopic::kRowLocalMenuFixed) &&
                                   topic.BrickVal_IsFirst(ABrickVal)
                               ? QStringLiteral(" qx-tbcenter")
                               : QString();
        // The width enters the class as stored, not as the number the grid reads.
        const QString SP = Get(site, ABrickVal, kRowFrame_NoMargin)
                               ? QStringLiteral(" spanx") +
                                     HTMLEscapeAttr(QxSettings::GetText(ABrickVal, kRowFrame_Width,
                                                                        QStringLiteral("12")))
                               : QString();
        const QString DT = Get(site, ABrickVal, kRowFrame_DarkText) ? QStringLiteral(" qx-btxt")
                                                                    : QStringLiteral(" qx-wtxt");
        // The same name as in the collected CSS. There it is escaped as a CSS identifier and here
        // as an attribute value, and the browser reads both back to one name.
        const QString BN = HTMLEscapeAttr(topic.BrickVal_GetCssBkgName(ABrickVal));
        const QString videoUID = Get(site, ABrickVal, kRowFrame_BkgVideo);
        const QString Sattr = HTMLEscapeAttr(S);
        if (asideForm) {
            // Opens three elements around the paragraph: the container with the paragraph's
            // animation, a row, and the element with the background class. The paragraph inside
            // carries the aside's own effect. The three are closed at the end of the function, so
            // a change here needs one there.
            r = QStringLiteral("<div id=\"") + uidAttr + QStringLiteral("_container\"") + AOS +
                QStringLiteral(" class=\"\"><div class=\"qx-table-row\"><div class=\"") + BN + DT +
                QStringLiteral("\"><div id=\"") + uidAttr + QLatin1Char('"') +
                (E.isEmpty() ? QString() : QStringLiteral(" data-aos=\"") + E + QLatin1Char('"')) +
                QStringLiteral(" class=\"qx-para ") +
                (n >= 1 ? QStringLiteral("qx-bkgparag ") : QString()) + NG + Sattr + FX + FV + TB +
                SP + CLOSE;
        } else {
            r = QStringLiteral("<div id=\"") + uidAttr + QLatin1Char('"') + AOS +
                QStringLiteral(" class=\"qx-para ") + NG + Sattr + FX + FV + TB +
                (K.isEmpty() ? QString() : QLatin1Char(' ') + BN + DT) +
                (videoUID.isEmpty() ? QString() : QStringLiteral(" bkgvideo")) + SP + CLOSE;
            const int blend = Get(site, ABrickVal, kRowFrame_CenterBlendMode);
            if (blend > 0) {
                const bool soft = Get(site, ABrickVal, kRowFrame_CenterSoft);
                // Mode 1 sets white text on black and multiplies it with the background: black
                // stays black, and the background shows through the white letters. Mode 2 is the
                // reverse, with black text on white and the screen blend. The soft setting uses
                // soft-light for both.
                QString Q = blend == 1 ? QStringLiteral("background-color:black;color:white;") +
                                             (soft ? QStringLiteral("mix-blend-mode:soft-light;")
                                                   : QStringLiteral("mix-blend-mode:multiply;"))
                            : blend == 2 ? QStringLiteral("background-color:white;color:black;") +
                                               (soft ? QStringLiteral("mix-blend-mode:soft-light;")
                                                     : QStringLiteral("mix-blend-mode:screen;"))
                                         : QString();
                const QString V = Get(site, ABrickVal, kRowFrame_CenterWidth);
                // Only widths such as "max-content" or "fit-content" are written; any other stored
                // width is ignored here.
                Q += QStringLiteral("text-align:center;") +
                     (V.contains(QLatin1String("-content"))
                          ? QStringLiteral("width:") + HTMLEscapeAttr(V) + QLatin1Char(';')
                          : QString()) +
                     QStringLiteral("margin:0 auto;padding-left:3vmin;padding-right:3vmin;");
                X = ReplaceFirst(X, QStringLiteral(" class=\"ptext\""),
                                 QStringLiteral(" class=\"ptext\" style=\"") + Q +
                                     QLatin1Char('"'));
            }
        }
        if (F) {
            TXMLTag *next = topic.BrickVal_GetNext(ABrickVal);
            // The button leads to the next paragraph, so there must be one. It appears on the
            // first paragraph at the full grid width of 12, on a topic without frame and
            // navigation, if the site uses its go-top button.
            if (topic.NoFrame() && topic.NoNavStruct() && topic.BrickVal_IsFirst(ABrickVal) &&
                Get(site, ABrickVal, kRowFrame_Width) == 12 && site.UseGoTopButton() && next)
                X += GetGoDownButtonHtml(gen, topic.BrickVal_GetUId(next));
            if (!toptext) {
                r += QStringLiteral(" style=\"display:flex") +
                     (D.isEmpty() ? QString() : QLatin1Char(';') + D) + QLatin1Char('"');
                // Cleared because these declarations are now in the tag.
                D.clear();
            }
        }
        const int layoutValue = Get(site, ABrickVal, kRowFrame_Layout);
        if (topic.BrickVal_GetFieldUsed(ABrickVal, QStringLiteral("multilinks"), false) &&
            (layoutValue == 1 || layoutValue == 3))
            D += QStringLiteral("display:flex;align-items:center;justify-content: center;");
        // Design pages do not write display:none, so the hidden paragraph can still be edited
        // there.
        if (!design && M == QLatin1String("hidden")) {
            r += QStringLiteral(" style=\"display:none") +
                 (D.isEmpty() ? QString() : QLatin1Char(';') + D) + QLatin1Char('"');
            D.clear();
        }
        // For the values above, this writes data-margin="30px" and data-width="50%".
        if (asideForm && n > 0)
            r += QStringLiteral(" data-margin=\"") + QString::number(n) + U +
                 QStringLiteral("\" data-width=\"") + asideW + QLatin1Char('"');
        // Ends the opening tag. Attributes have to be added before this line and content after it.
        r += QLatin1Char('>') + A + B + toolbar;
        if (!videoUID.isEmpty()) {
            // The design page shows an information box in place of the video. On other pages the
            // video is muted, since browsers commonly refuse to start one with sound by itself.
            if (design) {
                r += SealHandlers(gen, GetBkgVideoInfoBox());
            } else {
                const QString path = topic.MediaLib()
                                         ? topic.MediaLib()->GetMediaRelPath(videoUID, 1600, false)
                                         : QString();
                r += QStringLiteral("<video preload=\"preload\" class=\"bkg-video") +
                     (site.DisplayBkgVideoOnSmartphones() ? QString()
                                                          : QStringLiteral(" hidden-phone")) +
                     QStringLiteral("\" autoplay=\"autoplay\" loop=\"loop\" muted><source src=\"") +
                     HTMLEscapeAttr(path) +
                     QStringLiteral("\" type=\"video/mp4\"></source></video>");
            }
        }
        // Must give the same number as in BrickObj2Html, whose wrapper class fits this order. C is
        // filled for a cart alone, so among the cases below it matters in layout 3.
        const int L = IsCartObj ? 3 : layoutValue;
        const QString AS = design ? QStringLiteral(" class=\"aside\"") : QString();
        switch (L) {
        case 0:
            r += T + O + C + X;
            break;
        case 1:
            // The class attribute is already closed, so the extra class is put in at "qx-para".
            r = ReplaceFirst(r, QStringLiteral("qx-para"), QStringLiteral("qx-para flexrow"));
            r += QStringLiteral("<div") + AS + QLatin1Char('>') + T + C + X +
                 QStringLiteral("</div>") + O;
            break;
        // A floated object must stand before the text that flows around it. Right and left differ
        // by the class from BrickObj2Html, not by the order.
        case 2:
        case 4:
            r += T + C + O + X;
            break;
        case 3:
            r = ReplaceFirst(r, QStringLiteral("qx-para"),
                             QStringLiteral("qx-para flexrow flexrow-align-start"));
            // The object of a cart has been widened in BrickObj2Html already; a second pass finds
            // nothing more to replace. The text column gets style flex: 1 and stacks title, cart
            // form and text.
            if (IsCartObj)
                r += WidenCartObject(O) + QStringLiteral("<div") + AS +
                     QStringLiteral(" style=\"flex: 1;display:flex; flex-direction:column; "
                                    "padding:16px;\">") +
                     T + C + X + QStringLiteral("</div>");
            else
                r += O + QStringLiteral("<div") + AS + QLatin1Char('>') + T + C + X +
                     QStringLiteral("</div>");
            break;
        case 5:
            r += T + C + X + O;
            break;
        default:
            break;
        }
    }
    if (topic.BrickVal_GetUseISBlog(ABrickVal)) {
        // The uid goes into the script as a string literal and into the element's id as an escaped
        // attribute. The bar shows a waiting picture at first.
        gen.FGP_DocReadyJs +=
            QStringLiteral("getCommentLink(") + ScriptStringLiteral(uid) + QLatin1Char(',') +
            (Get(site, ABrickVal, kRowFrame_BlogClosed) ? QLatin1String("true")
                                                        : QLatin1String("false")) +
            QStringLiteral(");");
        r += QStringLiteral("<div class=\"qx-blogbar\" id=\"blg_") + uidAttr +
             QStringLiteral("\"><img style=\"width:2rem\" src=\"_scripts/img/wait.svg\" "
                            "alt=\"\"></div>");
    }
    if (topic.BrickVal_GetShowShareButtons(ABrickVal))
        r += BrickVal_GenerateShareButtons(gen, topic, ABrickVal);
    // Closes the three outer elements of the aside form. The comment bar and the share buttons are
    // added before this, the paragraph's own closing tag after it.
    if (asideForm)
        r += QStringLiteral("</div></div></div>");
    r += QStringLiteral("</div>");
    // Has to come last, so that the two marks enclose the finished paragraph.
    if (M == QLatin1String("noindex"))
        r = QStringLiteral("<!--googleoff: all-->") + r + QStringLiteral("<!--googleon: all-->");
    return r;
}

// Writes the pages of a topic according to its type; other types write nothing. The progress
// callback runs before a page or calendar and before each item page, but not for groups or index
// pages, so a caller's total should count the same way.
void GenerateTopic(TQxGenerator &gen, TQxTopic &topic, const std::function<void()> &stepProgress)
{
    if (!topic.FXMLData)
        return;
    const QString type = topic.GetType();
    const TQxGeneratePageEvent &page = PageHandler();
    // An index page has no item and a number from 1 up. An item page has its item and the number
    // 0, and a plain page has neither.
    auto generate = [&](TXMLTag *item, int indexPage) {
        if (page)
            page(gen, topic, item, indexPage);
        else
            gen.Site().GeneratePage(&topic, item, indexPage);
    };
    auto step = [&] {
        if (stepProgress)
            stepProgress();
    };
    if (type == QLatin1String("page") || type == QLatin1String("calendar")) {
        step();
        generate(nullptr, 0);
    } else if (type == QLatin1String("group")) {
        // A group that only gathers its articles goes by the page of the topic after it, which
        // that topic writes.
        const TQxTopicList *topics = gen.Site().FTopicList.get();
        // In a list of 5 topics, the group at index 3 has a successor and writes no page, while
        // the one at index 4 is the last and writes its own. A group of type "portal" always
        // writes one.
        const bool namedAfterNext = topic.TopicGroupType() != QLatin1String("portal") && topics &&
                                    topics->GetTopicIndex(&topic) + 1 < topics->Count();
        if (!namedAfterNext)
            generate(nullptr, 0);
    } else if (type == QLatin1String("album") || type == QLatin1String("catalogue")) {
        const TXMLTags items = topic.Item_GetEnabledItems();
        const qint64 c = items.size();
        // Items per index page; a value below 1 puts all items on one page.
        qint64 k = Get(topic, TQxTopic::kRowCellPerPage);
        if (k < 1)
            k = 999999999;
        // Rounds up: 25 items at 10 a page give (25 + 9) / 10 = 3 pages, and no items give none.
        // The 64-bit type keeps the sum from overflowing with a very large page size.
        const qint64 pages = (c + k - 1) / k;
        for (qint64 p = 1; p <= pages; ++p)
            generate(nullptr, int(p));
        // Disabled items are missing from this list, so they neither get a page nor count for the
        // index pages.
        for (TXMLTag *item : items) {
            step();
            generate(item, 0);
        }
    }
}

// Entry point for callers that have no generator at hand. The scope supplies one for the length of
// the call; without a parent site the result is empty.
QString TQxTopic::GenerateBrick(TXMLTag *ABrickVal, bool smallimage, bool reducetitle,
                                bool DisplayPrice)
{
    if (!FParentSite)
        return QString();
    TQxGenerationScope gen(*FParentSite);
    return ::GenerateBrick(*gen, *this, ABrickVal, smallimage, reducetitle, DisplayPrice);
}

QString TQxTopic::BrickObj2Html(TXMLTag *ABrickVal, bool IsCartObj)
{
    if (!FParentSite)
        return QString();
    TQxGenerationScope gen(*FParentSite);
    return ::BrickObj2Html(*gen, *this, ABrickVal, IsCartObj);
}

// The scope spans the whole topic, so its pages are written with the generator of one scope.
// Without a parent site nothing is written and the callback does not run.
void TQxTopic::GenerateTopic(const std::function<void()> &stepProgress)
{
    if (!FParentSite)
        return;
    TQxGenerationScope gen(*FParentSite);
    ::GenerateTopic(*gen, *this, stepProgress);
}
