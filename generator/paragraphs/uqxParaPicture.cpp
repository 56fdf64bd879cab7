/*
 * Keeps the pictures of a paragraph and turns them into page markup. The topic's methods edit the
 * "pic" entries below "picture.piclist" by zero-based index and bring files in through the media
 * library, whose uid is what an entry stores. For output, one function wraps a single picture in
 * its classes, overlay, badge, ribbon and link, and the paragraph generator calls it per picture
 * and adds a viewer, a grid or a carousel around the results. Both append start-up script to the
 * generation's FGP_DocReadyJs, so they need a generation; the topic's own variant obtains one
 * through a scope object.
 */
#include "generator/paragraphs/uqxParaPicture.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

// Picture list

static const QString PicListPath = QStringLiteral("picture.piclist");

// A null paragraph and a missing list both give an empty list, so callers can count or index
// without a test. The result is taken at the time of the call and does not follow later changes to
// the entries.
static TXMLTags PicsOf(const TXMLTag *ABrickVal)
{
    const TXMLTag *piclist = ABrickVal ? ABrickVal->FindTag(PicListPath) : nullptr;
    return piclist ? piclist->FindTags(QStringLiteral("pic")) : TXMLTags();
}

// Null for an index outside the list, negative ones included. The setters take that as "append",
// while the link and delete methods take it as "do nothing".
static TXMLTag *PicAt(const TXMLTag *ABrickVal, int picNum)
{
    const TXMLTags pics = PicsOf(ABrickVal);
    return picNum >= 0 && picNum < pics.size() ? pics[picNum] : nullptr;
}

// The second argument has FindTag create the element when it is missing, which is why its result
// is used without a test.
static void MarkPictureUsed(TXMLTag *ABrickVal)
{
    ABrickVal->FindTag(QStringLiteral("picture"), true)
        ->SetAttr(QStringLiteral("used"), QStringLiteral("yes"));
}

int TQxTopic::BrickVal_GetPicCount(const TXMLTag *ABrickVal) const
{
    // A null paragraph counts as one without pictures; BrickVal_GeneratePicture relies on this, as
    // it makes no null test of its own.
    return int(PicsOf(ABrickVal).size());
}

void TQxTopic::BrickVal_SetPicUID(TXMLTag *ABrickVal, const QString &mediaUID, int picNum)
{
    if (!ABrickVal || !FParentSite)
        return;
    // An index without an entry appends instead of failing: with two pictures, picNum 5 adds a
    // third one at index 2.
    if (TXMLTag *pic = PicAt(ABrickVal, picNum)) {
        QxSettings::Set(*this, pic, QxElementRows::kRowPicture_MediaUID, mediaUID);
    } else {
        BrickVal_AddPicsMUIDs(ABrickVal, {mediaUID});
    }
    MarkPictureUsed(ABrickVal);
}

QString TQxTopic::BrickVal_GetPicLink(const TXMLTag *ABrickVal, int picNum) const
{
    const TXMLTag *pic = PicAt(ABrickVal, picNum);
    if (!pic || !FParentSite)
        return QString();
    const QString link = QxSettings::Get(*this, pic, QxElementRows::kRowPicture_Link);
    // A later picture without a link of its own takes the first one's. The recursion ends after
    // one step, because index 0 does not ask again.
    if (link.isEmpty() && picNum > 0)
        return BrickVal_GetPicLink(ABrickVal, 0);
    return link;
}

void TQxTopic::BrickVal_SetPicLink(TXMLTag *ABrickVal, int picNum, const QString &htmlLink)
{
    // An entry that does not exist is not created. Storing an empty link for a later picture makes
    // BrickVal_GetPicLink give the first picture's link for it.
    TXMLTag *pic = PicAt(ABrickVal, picNum);
    if (!pic || !FParentSite)
        return;
    QxSettings::Set(*this, pic, QxElementRows::kRowPicture_Link, htmlLink);
}

void TQxTopic::BrickVal_MovePicBefore(TXMLTag *ABrickVal, int picNum)
{
    const TXMLTags pics = PicsOf(ABrickVal);
    // The first picture has none before it, so index 0 is refused along with indexes outside the
    // list. With three pictures, picNum 2 exchanges entries 1 and 2.
    if (picNum <= 0 || picNum >= pics.size())
        return;
    pics[picNum]->Parent()->ExchangeTags(pics[picNum - 1], pics[picNum]);
    SetModified(true);
}

void TQxTopic::BrickVal_MovePicAfter(TXMLTag *ABrickVal, int picNum)
{
    const TXMLTags pics = PicsOf(ABrickVal);
    // The last picture has none after it. The size is signed, so for an empty list size() - 1 is
    // -1 and index 0 is refused as well.
    if (picNum < 0 || picNum >= pics.size() - 1)
        return;
    pics[picNum]->Parent()->ExchangeTags(pics[picNum], pics[picNum + 1]);
    SetModified(true);
}

QString TQxTopic::BrickVal_GetPic(const TXMLTag *ABrickVal, int picNum, int szMin,
                                  bool bRelPath) const
{
    if (!MediaLib())
        return QString();
    const QString uid = BrickVal_GetPicUID(ABrickVal, picNum);
    return bRelPath ? MediaLib()->GetMediaRelPath(uid, szMin, false)
                    : MediaLib()->GetMediaFullPath(uid, szMin, false, false);
}

void TQxTopic::BrickVal_AddPicMUID(TXMLTag *ABrickVal, const QString &muid)
{
    if (!ABrickVal)
        return;
    // Missing levels of the path are created, so this also adds the first picture. The uid goes
    // into the plain "muid" element; one that belongs to a single language has the language's
    // extension in its name, as BrickVal_DelPic shows.
    ABrickVal->FindTag(PicListPath, true)
        ->AddChild(QStringLiteral("pic"))
        ->AddChild(QStringLiteral("muid"), muid);
    MarkPictureUsed(ABrickVal);
    SetModified(true);
}

void TQxTopic::BrickVal_AddPicsMUIDs(TXMLTag *ABrickVal, const QStringList &MUIDs)
{
    for (const QString &muid : MUIDs)
        BrickVal_AddPicMUID(ABrickVal, muid);
}

void TQxTopic::BrickVal_AddPic(TXMLTag *ABrickVal, const QString &imgFilename)
{
    if (!ABrickVal || !MediaLib() || !QFileInfo(imgFilename).isFile())
        return;
    // A file the media library cannot take must not leave a picture without a medium.
    const QString uid =
        MediaLib()->AddMedia(imgFilename, QString(), QString(), QString(), QString(), 0);
    if (!uid.isEmpty())
        BrickVal_AddPicMUID(ABrickVal, uid);
}

// Imports the files in one batch: its pictures are made off the user-interface thread behind a
// progress window, and Cancel keeps none of them. One uid per file (empty for a file not
// imported); nullopt when the user cancelled.
static std::optional<QStringList> ImportPictureFiles(TQxMediaLib &media, const QStringList &files)
{
    QStringList uids = media.AddMediaFiles(files, 0);
    // A list of another length is taken as a cancelled import, so the callers stop before they
    // change an entry.
    if (uids.size() != files.size())
        return std::nullopt;
    return uids;
}

// Appends the files in the given order. The import is complete before the first entry is added, so
// a cancelled batch leaves the list as it was.
bool TQxTopic::BrickVal_AddPics(TXMLTag *ABrickVal, const QStringList &imgFilenames)
{
    if (!ABrickVal || !MediaLib() || imgFilenames.isEmpty())
        return false;
    const std::optional<QStringList> uids = ImportPictureFiles(*MediaLib(), imgFilenames);
    if (!uids)
        return false;
    for (const QString &uid : *uids) {
        // A file the media library could not take leaves no picture without a medium.
        if (!uid.isEmpty())
            BrickVal_AddPicMUID(ABrickVal, uid);
    }
    // True means that the batch was not cancelled, even when no file gave a uid.
    return true;
}

// The first file replaces the picture at picNum and the others are appended. With four pictures,
// picNum 1 and three files, entry 1 gets the first file and the other two become entries 4 and 5.
bool TQxTopic::BrickVal_SetPics(TXMLTag *ABrickVal, int picNum, const QStringList &imgFilenames)
{
    if (!ABrickVal || !MediaLib() || !FParentSite || imgFilenames.isEmpty())
        return false;
    TXMLTag *pic = PicAt(ABrickVal, picNum);
    // Without an entry to replace, all the files are appended.
    if (!pic)
        return BrickVal_AddPics(ABrickVal, imgFilenames);
    TQxMediaLib &media = *MediaLib();
    const std::optional<QStringList> uids = ImportPictureFiles(media, imgFilenames);
    if (!uids)
        return false;
    // There is a first uid, since the file list is not empty and the import gave one uid per file.
    // If it is empty the old picture stays, and the remaining files are still appended.
    if (const QString uid = uids->constFirst(); !uid.isEmpty()) {
        // The picture put in its place keeps the replaced one's texts, unless it has its own.
        const QString old = BrickVal_GetPicUID(ABrickVal, picNum);
        if (const QString title = media.GetMediaTitle(old);
            !title.isEmpty() && media.GetMediaTitle(uid).isEmpty())
            media.SetMediaTitle(uid, title);
        if (const QString alt = media.GetMediaAlt(old);
            !alt.isEmpty() && media.GetMediaAlt(uid).isEmpty())
            media.SetMediaAlt(uid, alt);
        // The old uid had to be read before this write; from here on the entry names the new
        // medium.
        QxSettings::Write(*FParentSite, pic, QxElementRows::kRowPicture_MediaUID, uid);
        MarkPictureUsed(ABrickVal);
        SetModified(true);
    }
    // For a single file mid(1) is empty and the loop does not run.
    for (const QString &uid : uids->mid(1)) {
        if (!uid.isEmpty())
            BrickVal_AddPicMUID(ABrickVal, uid);
    }
    return true;
}

void TQxTopic::BrickVal_SetPic(TXMLTag *ABrickVal, int picNum, const QString &imgFilename)
{
    if (!ABrickVal || !MediaLib() || !FParentSite || !QFileInfo(imgFilename).isFile())
        return;
    TXMLTag *pic = PicAt(ABrickVal, picNum);
    if (!pic) {
        BrickVal_AddPic(ABrickVal, imgFilename);
        return;
    }
    const QString old = BrickVal_GetPicUID(ABrickVal, picNum);
    // The old picture's title and alternative text go along with the import itself, whereas
    // BrickVal_SetPics copies them afterwards and only where the new medium has none.
    const QString uid = MediaLib()->AddMedia(imgFilename, QString(), MediaLib()->GetMediaTitle(old),
                                             QString(), MediaLib()->GetMediaAlt(old), 0);
    // A failed import leaves the entry with its old picture.
    if (uid.isEmpty())
        return;
    QxSettings::Write(*FParentSite, pic, QxElementRows::kRowPicture_MediaUID, uid);
    MarkPictureUsed(ABrickVal);
    SetModified(true);
}

// Removes either one language's picture or the whole entry. In a sub-language with a picture of
// its own only that element goes, and the entry stays for the other languages. A second call then
// finds no own element and removes the entry for all of them.
void TQxTopic::BrickVal_DelPic(TXMLTag *ABrickVal, int picNum)
{
    TXMLTag *pic = PicAt(ABrickVal, picNum);
    if (!pic || !FParentSite)
        return;
    const QString own = QStringLiteral("muid") + FParentSite->FML_LangISO639Ext;
    // All three conditions are needed: with an empty extension the name would be the plain "muid",
    // and deleting that would take the shared picture out of an entry that stays.
    if (FParentSite->FML_IsSubLang && !FParentSite->FML_LangISO639Ext.isEmpty() &&
        pic->FindTag(own))
        pic->DeleteTag(own);
    else
        TXMLTag::Remove(pic);
    SetModified(true);
}

QString TQxTopic::GetFirstTopicPictureUID(TXMLTag *AItem)
{
    // Checked even when AItem is given: a topic without enabled items has no first picture at all.
    const TXMLTags enabled = Item_GetEnabledItems();
    if (enabled.isEmpty())
        return QString();
    const TXMLTags brickvals = Item_ReadBrickVals(AItem ? AItem : enabled.first());
    // The first paragraph that has a picture decides, and the later ones are not read.
    for (const TXMLTag *brickval : brickvals) {
        if (BrickVal_HasPic(brickval))
            return BrickVal_GetPicUID(brickval, 0);
    }
    // The background picture is a last resort for the topic as a whole. When the caller names an
    // item, only its paragraphs' own pictures count.
    if (!AItem && !brickvals.isEmpty())
        return QxSettings::Get(brickvals.first(), QxElementRows::kRowFrame_BkgPicture);
    return QString();
}

// Picture markup

// A paragraph or media uid as a single-quoted script literal inside an attribute value: uids are
// letters, digits and a few signs, and anything else still cannot leave the literal.
static bool IsPlainUid(const QString &uid)
{
    // An empty uid passes too and becomes an empty literal.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    return plain.match(uid).hasMatch();
}

static QString UidLiteralInAttr(const QString &uid)
{
    // A plain uid can stand between single quotes as it is. For others EncodeJSONString brings its
    // own double quotes, and HTMLEscapeAttr must follow it so that these do not end the attribute.
    if (IsPlainUid(uid))
        return u'\'' + uid + u'\'';
    return HTMLEscapeAttr(EncodeJSONString(uid));
}

// Turns a hover setting into the script call that starts the zoom. The setting serves as class
// name and selector at once: "evzh_7" selects the elements of that class with the options
// {zoomWindowPosition:7}, so one statement covers all pictures with that effect.
static QString ZoomStatement(const QString &onhover)
{
    static const QHash<QString, QString> options = {
        {QStringLiteral("evzh_inner"), QStringLiteral("{zoomType:\"inner\",cursor:\"crosshair\"}")},
        {QStringLiteral("evzh_1"), QStringLiteral("{zoomWindowPosition:1}")},
        {QStringLiteral("evzh_11"), QStringLiteral("{zoomWindowPosition:11}")},
        {QStringLiteral("evzh_7"), QStringLiteral("{zoomWindowPosition:7}")},
        {QStringLiteral("evzh_13"), QStringLiteral("{zoomWindowPosition:13}")},
        {QStringLiteral("evzh_lens"),
         QStringLiteral("{zoomType:\"lens\",lensShape:\"round\",lensSize:200}")},
    };
    // Only names from the table reach the script; any other setting gives an empty text, which the
    // caller takes as "no zoom".
    const auto found = options.constFind(onhover);
    if (found == options.constEnd())
        return QString();
    return QStringLiteral("$(\".") + onhover + QStringLiteral("\").elevateZoom(") + *found +
           QStringLiteral(");");
}

// Without the marker the text comes back unchanged and the insertion is lost, so the callers test
// for the marker first.
static QString InsertBeforeFirst(const QString &text, const QString &marker, const QString &what)
{
    QString result = text;
    const qsizetype at = result.indexOf(marker);
    if (at >= 0)
        result.insert(at, what);
    return result;
}

// The ribbon sits further left in a centred picture with a wider frame.
static int RibbonFrameOffset(const QString &frame)
{
    static const QHash<QString, int> offsets = {
        {QStringLiteral("simple1"), 2},     {QStringLiteral("simple2"), 6},
        {QStringLiteral("drop-shadow"), 2}, {QStringLiteral("thin-border"), 4},
        {QStringLiteral("wide-border"), 8}, {QStringLiteral("polaroid"), 5},
    };
    // An unknown frame, or none, moves the ribbon by 0 pixels.
    return offsets.value(frame, 0);
}

// The value of an attribute of the first picture element, as written in the markup.
static QString FirstImgAttr(const QString &html, const QString &name)
{
    const qsizetype img = html.indexOf(QLatin1String("<img "));
    if (img < 0)
        return QString();
    const qsizetype end = html.indexOf(u'>', img);
    // A length of -1 makes mid take all the rest, which covers markup that ends before the tag is
    // closed.
    const QString tag = html.mid(img, end < 0 ? -1 : end - img);
    // The leading blank matters: without it a search for "src" would also hit the end of
    // "data-src".
    const QString start = u' ' + name + QStringLiteral("=\"");
    const qsizetype at = tag.indexOf(start);
    if (at < 0)
        return QString();
    const qsizetype from = at + start.size();
    const qsizetype close = tag.indexOf(u'"', from);
    return tag.mid(from, close < 0 ? -1 : close - from);
}

// Overlay texts may hold the entities of their default; only what could open an element is
// written as an entity.
static QString OverlayText(const QString &text)
{
    QString result = text;
    return result.replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
}

static const QString LazyPlaceholder =
    QStringLiteral(" src=\"data:image/png;base64,R0lGODlhAQABAAD/ACwAAAAAAQABAAACADs=\"");

// Works from the inside outwards: the picture element, its classes, then a text overlay or a badge
// and ribbon, and last the link around it all. Each step searches or wraps what the earlier ones
// made, so their order cannot be changed freely. Arguments win over stored settings; a width of 0
// or less and an empty onclick or onhover mean that the stored setting applies.
QString BrickVal_GetPicHtml(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, int picNum,
                            int width, const QString &onclick, const QString &onhover,
                            bool disableRibbon, bool imageInPageIndex)
{
    if (!ABrickVal || !topic.MediaLib())
        return QString();
    TQxSite &site = gen.Site();
    QString &readyJs = gen.FGP_DocReadyJs;

    if (width <= 0)
        width = QxSettings::Get(ABrickVal, QxElementRows::kRowPicture_Width);
    const QString click = onclick.isEmpty()
                              ? QxSettings::Get(ABrickVal, QxElementRows::kRowPicture_OnClick)
                              : onclick;
    const QString hover = onhover.isEmpty()
                              ? QxSettings::Get(ABrickVal, QxElementRows::kRowPicture_OnHover)
                              : onhover;

    QString classes;
    const QString zoom = ZoomStatement(hover);
    // The statement works by class, so it is added once per generated script, however many
    // pictures use the effect; contains() keeps repeats out.
    if (!zoom.isEmpty()) {
        classes = hover;
        if (!readyJs.contains(zoom))
            readyJs += zoom;
    } else if (!hover.isEmpty() && hover != QLatin1String("none")) {
        classes = hover;
    }

    const QString uid = topic.BrickVal_GetPicUID(ABrickVal, picNum);
    // The media library may add script of its own to readyJs. With the click action "zoom" its
    // markup may already hold a link, which the overlay step below looks for.
    QString html = topic.MediaLib()->GetMediaImgHtml(
        uid, readyJs, width, 0, click == QLatin1String("zoom"), false, !hover.isEmpty());
    const QString frame = QxSettings::Get(ABrickVal, QxElementRows::kRowPicture_Frame);
    if (!frame.isEmpty())
        classes += QStringLiteral(" frm-") + frame;
    if (!classes.isEmpty()) {
        // Only the first picture element gets the classes. Its four opening characters are
        // replaced by the same four and a class attribute, so the attributes behind them stay as
        // they are.
        const qsizetype at = html.indexOf(QLatin1String("<img"));
        if (at >= 0)
            html.replace(at, 4,
                         QStringLiteral("<img class=\"") + HTMLEscapeAttr(classes) +
                             QStringLiteral("\" "));
    }

    if (hover.startsWith(QLatin1String("textovr"))) {
        const QString title = topic.MediaLib()->GetMediaTitle(uid);
        // The library's title comes first, in bold and fully escaped. The hover text goes through
        // OverlayText instead, so that entities it already holds are not escaped a second time.
        const QString text = (title.isEmpty() ? QString()
                                              : QStringLiteral("<b>") +
                                                    HTMLEscapeText(title, QStringLiteral("<br>")) +
                                                    QStringLiteral("</b><br>")) +
                             OverlayText(topic.BrickVal_GetImgHoverText(ABrickVal));
        // What follows the first dash names a variant: a setting "textovr-up" gives the additional
        // class "ovr-up", and plain "textovr" gives none.
        const qsizetype dash = hover.indexOf(u'-');
        const QString variant =
            dash < 0 ? QString() : QStringLiteral(" ovr-") + HTMLEscapeAttr(hover.mid(dash + 1));
        const QString color = QxSettings::Get(ABrickVal, QxElementRows::kRowPicture_OverlayDarkText)
                                  ? QStringLiteral("color:#000;")
                                  : QStringLiteral("color:#fff;");
        const QString overlay = QStringLiteral("<div class=\"overlay") + variant +
                                QStringLiteral("\" style=\"") + color +
                                QStringLiteral("background-color:") +
                                HTMLEscapeAttr(topic.BrickVal_GetImgHoverBkgColor(ABrickVal)) +
                                QStringLiteral("\"><div class=\"overlay-text\">") + text +
                                QStringLiteral("</div></div>");
        // When the picture already sits in a zoom link, the overlay goes inside that link, so that
        // it belongs to the clickable area; otherwise it simply follows the picture.
        if (click == QLatin1String("zoom") && html.contains(QLatin1String("</a>")))
            html = InsertBeforeFirst(html, QStringLiteral("</a>"), overlay);
        else
            html += overlay;
    } else {
        // Badge and ribbon are drawn only without a text overlay; a picture with an overlay shows
        // neither.
        const QString badge = QxSettings::Get(ABrickVal, QxElementRows::kRowPicture_BadgeMUID);
        if (!badge.isEmpty()) {
            // A badge sits at the top left, or at the top right on a right-to-left page. In a
            // catalogue whose cart form is aligned left the side is swapped, so a left-to-right
            // page then has it at the right.
            bool right = gen.IsRTL();
            if (topic.GetType() == QLatin1String("catalogue")) {
                const TXMLTag *item = topic.Item_FromBrickVal(ABrickVal);
                if (item && QxSettings::Get(item, QxElementRows::kRowProduct_CartFormAlign) ==
                                QLatin1String("left"))
                    right = !right;
            }
            // Put in front of the picture before the ribbon is added, so that the ribbon's wrapper
            // encloses both.
            html.prepend(QStringLiteral("<div style=\"position:relative;z-index:10\"><img id=\"") +
                         HTMLEscapeAttr(MakeCssClassName(badge, QStringLiteral("bdgi-"))) +
                         QStringLiteral("\" class=\"") +
                         (right ? QStringLiteral("qx-badge-tr") : QStringLiteral("qx-badge-tl")) +
                         QStringLiteral("\" src=\"") +
                         HTMLEscapeAttr(topic.MediaLib()->GetMediaRelPath(badge, 1600, false)) +
                         QStringLiteral("\" alt=\"\"></div>"));
        }
        const QString ribbon = topic.BrickVal_GetRibbonText(ABrickVal);
        if (!disableRibbon && !ribbon.isEmpty()) {
            // The colour becomes a class name: anything but "#" and six hex digits takes the
            // site's default colour.
            static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
            QString color = topic.BrickVal_GetRibbonColor(ABrickVal);
            if (!hex.match(color).hasMatch())
                color = site.GetDefaultRibbonColor();
            // Drops the "#": "#ff0000" gives the class "ribbon-ff0000" and the same digits in
            // "data-color". By now the colour has either passed the pattern or is the site's
            // default.
            const QString C = color.mid(1, 7);
            // In a page index the ribbon is placed from the middle of a centred picture: the frame
            // "wide-border" adds 8 to 82, which gives calc(50% - 90px). Elsewhere no position is
            // written and the style sheet decides.
            html = QStringLiteral("<div class=\"img-wrapper\">") + html +
                   QStringLiteral("<div class=\"ribbon-wrapper\"") +
                   (imageInPageIndex ? QStringLiteral(" style=\"right:calc(50% - ") +
                                           QString::number(82 + RibbonFrameOffset(frame)) +
                                           QStringLiteral("px)\"")
                                     : QString()) +
                   QStringLiteral("><div class=\"ribbon ribbon-") + C +
                   QStringLiteral("\" data-color=\"") + C + QStringLiteral("\">") +
                   HTMLEscapeText(ribbon, QStringLiteral("<br>")) +
                   QStringLiteral("</div></div></div>");
            gen.FGP_RibbonUsed = true;
        }
    }

    // The stored link is a complete anchor element, and the picture goes in front of its closing
    // tag. Outside design mode the link is first converted for the page. A text without a closing
    // tag leaves the picture unlinked.
    if (click == QLatin1String("link")) {
        QString link = topic.BrickVal_GetPicLink(ABrickVal, picNum);
        if (!gen.Design())
            HtmlToPageHtml(gen, link);
        if (link.contains(QLatin1String("</a>")))
            html = InsertBeforeFirst(link, QStringLiteral("</a>"), html);
    } else if (click == QLatin1String("download") && !gen.Design()) {
        // With script lazy loading the picture shows a placeholder until its own file loads.
        QString source = FirstImgAttr(html, QStringLiteral("data-src"));
        // The attribute is missing when the picture is not lazily loaded, and the plain source
        // then holds the file.
        if (source.isEmpty())
            source = FirstImgAttr(html, QStringLiteral("src"));
        // Takes the part behind the last slash; without a slash lastIndexOf gives -1 and the whole
        // text is kept. The name was cut out of finished markup and is already escaped, so it is
        // inserted below without another HTMLEscapeAttr.
        const QString name = source.mid(source.lastIndexOf(u'/') + 1);
        // The link joins the shown picture's file name to the directory that GetMediaImgMaxDir
        // gives for the uid. It wraps everything built so far, including a badge or ribbon.
        html = QStringLiteral("<a download=\"\" href=\"_media/img/") +
               HTMLEscapeAttr(topic.MediaLib()->GetMediaImgMaxDir(uid)) + u'/' + name + u'"' +
               (gen.Preview() ? QStringLiteral(" target=\"_blank\"") : QString()) + u'>' + html +
               QStringLiteral("</a>");
    }
    return html;
}

// Picture paragraph

// A design page runs the button's handler only with the page's key.
static QString PaginatorButton(const TQxGenerator &gen, const QString &cls, const QString &P,
                               int step, const char *arrow)
{
    // The step is multiplied by the list's visible width in mpv_scrollToItem, so -1 and 1 move by
    // one screenful. The arrow is an entity and is added unescaped.
    return SealHandlers(gen, QStringLiteral("     <button       type=\"button\"       class=\"") +
                                 cls + QStringLiteral("\"       onclick=\"mpv_scrollToItem(") +
                                 UidLiteralInAttr(P) + QStringLiteral(", ") +
                                 QString::number(step) + QStringLiteral(")\"     >       ")) +
           QLatin1String(arrow) + QStringLiteral("     </button>");
}

// One picture is drawn alone, whatever the multi-picture mode says. Several become a viewer
// ("mpv"), a grid, or a carousel ("slider"); with any other mode the result is empty.
QString BrickVal_GeneratePicture(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW)
{
    Q_UNUSED(objW);
    const int count = topic.BrickVal_GetPicCount(ABrickVal);
    if (count == 0)
        return QString();
    if (count == 1)
        return BrickVal_GetPicHtml(gen, topic, ABrickVal, 0, 0, QString(), QString(), false, false);

    QString &readyJs = gen.FGP_DocReadyJs;
    const QString mode = QxSettings::Get(ABrickVal, QxElementRows::kRowPicture_MultiMode);
    const QString P = topic.BrickVal_GetUId(ABrickVal);
    // The list items for the viewer and the grid; each picture is built with the stored width and
    // actions.
    const auto pictures = [&] {
        QString items;
        for (int i = 0; i < count; ++i)
            items += QStringLiteral("<li>") +
                     BrickVal_GetPicHtml(gen, topic, ABrickVal, i, 0, QString(), QString(), false,
                                         false) +
                     QStringLiteral("</li>");
        return items;
    };

    // A grid's mode goes into the class attribute as a whole, so it may hold several names. The
    // script's mpv_filterthumbs later reads "grid-1-2", "grid-1-3" and "repeat" from there.
    if (mode == QLatin1String("mpv") || mode.startsWith(QLatin1String("grid"))) {
        const bool grid = mode != QLatin1String("mpv");
        QString html =
            grid ? QStringLiteral("<div class=\"mpv mpv-as-grid\"><ul class=\"mpv_pics ") +
                       HTMLEscapeAttr(mode) + QStringLiteral("\">")
                 : QStringLiteral("<div class=\"mpv\"><ul class=\"mpv_pics\">");
        html += pictures() + QStringLiteral("</ul>");
        // Only a grid has a paginator. The "x / y" is filler text that mpv_updatePaginator
        // replaces with the page and the number of visible pictures.
        if (grid)
            html += QStringLiteral("   <div class=\"mpv_paginator\">") +
                    PaginatorButton(gen, QStringLiteral("mpv_button_prev"), P, -1, "&lsaquo;") +
                    QStringLiteral("     <span>x / y</span>") +
                    PaginatorButton(gen, QStringLiteral("mpv_button_next"), P, 1, "&rsaquo;") +
                    QStringLiteral("   </div>");
        // The thumbnails must be in the same order as the pictures, because mpv_showpic and
        // mpv_filterthumbs match the two lists by position.
        html += QStringLiteral("<ul class=\"mpv_thb\">");
        const TQxMediaLib *media = topic.MediaLib();
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            const QString src =
                media ? media->GetMediaRelPath(topic.BrickVal_GetPicUID(ABrickVal, i), 75, true)
                      : QString();
            // The handler names the viewer by the paragraph's uid and the picture by its
            // zero-based index. A design page also reports the chosen index to the application.
            // Only the piece with the handler goes through SealHandlers; the source is added after
            // it.
            html +=
                SealHandlers(
                    gen, QStringLiteral("<li><img class=\"mpv_thbimg\" onclick=\"mpv_showpic(") +
                             UidLiteralInAttr(P) + QStringLiteral(", ") + n + u')' +
                             (gen.Design() ? QStringLiteral(";appmsg('brick_mpv_changedpic:") + n +
                                                 QStringLiteral("');")
                                           : QString()) +
                             QStringLiteral("\"")) +
                QStringLiteral(" src=\"") + HTMLEscapeAttr(src) +
                QStringLiteral("\" alt=\"\" /></li>");
        }
        html += QStringLiteral("</ul></div>");
        // On a published page with a hover setting the placeholder source is taken out of the
        // pictures. The removal matches the constant's exact text, its leading blank included.
        if (gen.Publish() &&
            !QxSettings::Get(ABrickVal, QxElementRows::kRowPicture_OnHover).isEmpty())
            html.remove(LazyPlaceholder);
        // This id stands in script rather than in an attribute, so it is encoded as a script
        // string without HTML escaping.
        const QString id = EncodeJSONString(P);
        // The script expects an element whose id is the paragraph's uid around this markup, which
        // does not write that id itself. It shows the first picture, then has every scroll of the
        // list update the page display.
        readyJs += QStringLiteral("mpv_showpic(") + id + QStringLiteral(",0);") +
                   QStringLiteral("document.getElementById(") + id +
                   QStringLiteral(").querySelector(\".mpv_pics\").addEventListener(\"scroll\", "
                                  "handler => mpv_updatePaginator(") +
                   id + QStringLiteral("));");
        return html;
    }

    if (mode.startsWith(QLatin1String("slider"))) {
        const QString C = QStringLiteral("carousel-") + P;
        QString html =
            QStringLiteral("<div id=\"") + HTMLEscapeAttr(C) +
            QStringLiteral("\" class=\"carousel slide\"><div class=\"carousel-inner "
                           "fade-trans\" style=\"max-width:100%;width:") +
            QString::number(QxSettings::Get(ABrickVal, QxElementRows::kRowPicture_Width)) +
            QStringLiteral("px;margin:0 auto\">");
        // Exactly one item starts as active; without it the carousel would show nothing at first.
        for (int i = 0; i < count; ++i)
            html += QStringLiteral("<div class=\"") +
                    (i == 0 ? QStringLiteral("active ") : QString()) + QStringLiteral("item\">") +
                    BrickVal_GetPicHtml(gen, topic, ABrickVal, i, 0, QString(), QString(), false,
                                        false) +
                    QStringLiteral("</div>");
        html += QStringLiteral("</div></div>");
        // Only a number of milliseconds may follow the mode's name in the script.
        const QString interval = mode.mid(6);
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
        // "slider5000" gives {interval:5000}. Plain "slider", or one followed by anything but up
        // to nine digits, gives no options, and the carousel runs with its own defaults.
        const QString options = digits.match(interval).hasMatch()
                                    ? QStringLiteral("{interval:") + interval + u'}'
                                    : QString();
        readyJs += QStringLiteral("$(") + EncodeJSONString(u'#' + C) +
                   QStringLiteral(").carousel(") + options + QStringLiteral(");");
        return html;
    }
    return QString();
}

// Viewer script

QString GetMultiPicViewerScript()
{
    // The functions find a viewer by the paragraph's id and do nothing without one. mpv_showpic
    // counts from 0 and hides the other pictures in a viewer, but the thumbnails in a grid.
    // mpv_filterthumbs counts from 1, hence indexes[0] - 1, and no indexes means show all. With
    // "grid-1-2 repeat" visible items 0, 3 and 6 lose the class "col", the others get it. At a
    // scroll position of 800 in a list 400 wide, the page is 800 / 400 + 1 = 3. A delta of -999 is
    // clamped to 0 and so returns to the start.
    return QStringLiteral(R"JS(
function mpv_showpic(pid, pic) {
  var root = document.getElementById(pid);
  var mpv = root ? root.querySelector(".mpv") : null;
  if (!mpv) return;
  var grid = mpv.classList.contains("mpv-as-grid");
  var items = function (cls) {
    var ul = mpv.querySelector(":scope>ul." + cls);
    return ul ? Array.prototype.slice.call(ul.children) : [];
  };
  items(grid ? "mpv_thb" : "mpv_pics").forEach(function (li) { li.style.display = "none"; });
  var li = items("mpv_pics")[pic];
  if (!li) return;
  li.style.display = "";
  var img = li.querySelector("img");
  if (img && img.classList.contains("evzh_inner") && window.jQuery && jQuery.fn.elevateZoom)
    jQuery(img).elevateZoom({zoomType:"inner",cursor:"crosshair"});
}

function mpv_filterthumbs(pid, indexes) {
  var root = document.getElementById(pid);
  var mpv = root ? root.querySelector(".mpv") : null;
  if (!mpv) return;
  indexes = indexes || [];
  var grid = mpv.classList.contains("mpv-as-grid");
  var thumbLists = Array.prototype.slice.call(document.querySelectorAll("ul.mpv_thb"));
  var showLists = function (on) {
    thumbLists.forEach(function (ul) { ul.style.display = on ? "" : "none"; });
  };
  var ul = mpv.querySelector(":scope>ul." + (grid ? "mpv_pics" : "mpv_thb"));
  var thumbs = ul ? Array.prototype.slice.call(ul.children) : [];
  if (!grid && indexes.length === 0) {
    thumbs.forEach(function (li) { li.style.display = ""; });
    showLists(true);
    return;
  }
  var kept = 0;
  thumbs.forEach(function (li, i) {
    var on = (grid && indexes.length === 0) || indexes.indexOf(i + 1) >= 0;
    li.style.display = on ? "" : "none";
    if (on) kept++;
  });
  if (grid) {
    var cls = mpv.querySelector(":scope>ul.mpv_pics").className;
    var every = /(^|\s)grid-1-2(\s|$)/.test(cls) ? 3 : /(^|\s)grid-1-3(\s|$)/.test(cls) ? 4 : 0;
    var repeat = /(^|\s)repeat(\s|$)/.test(cls);
    var visible = Array.prototype.slice.call(document.querySelectorAll("ul.mpv_pics>li"))
      .filter(function (li) { return li.style.display !== "none"; });
    visible.forEach(function (li, k) {
      var wide = every > 0 && (k === 0 || (repeat && k % every === 0));
      if (every > 0 && !wide) li.classList.add("col");
      else li.classList.remove("col");
    });
  }
  mpv_showpic(pid, indexes.length ? indexes[0] - 1 : 0);
  if (grid && typeof mpv_scrollToItem === "function") mpv_scrollToItem(pid, -999);
  showLists(kept !== 1);
}

function mpv_updatePaginator(pid) {
  var paginator = document.querySelector(".mpv_paginator");
  var root = document.getElementById(pid);
  var list = root ? root.querySelector(".mpv_pics") : null;
  if (!paginator || !list) return;
  var visible = Array.prototype.slice.call(list.children)
    .filter(function (li) { return li.offsetWidth > 0; });
  if (visible.length < 2) return;
  var max = Math.max(0, list.scrollWidth - visible[0].offsetWidth);
  var pos = Math.min(Math.max(list.scrollLeft, 0), max);
  var page = Math.round(pos / (list.clientWidth || 1)) + 1;
  var span = paginator.querySelector("span");
  if (span) span.textContent = page + " / " + visible.length;
}

function mpv_scrollToItem(pid, delta) {
  var root = document.getElementById(pid);
  var list = root ? root.querySelector(".mpv_pics") : null;
  if (!list) return;
  var visible = Array.prototype.slice.call(list.children)
    .filter(function (li) { return li.offsetWidth > 0; });
  if (visible.length < 2) return;
  var max = Math.max(0, list.scrollWidth - visible[0].offsetWidth);
  list.scrollLeft = Math.min(Math.max(list.scrollLeft + delta * list.clientWidth, 0), max);
  mpv_updatePaginator(pid);
}
)JS");
}

QString TQxTopic::BrickVal_GetPicHtml(TXMLTag *ABrickVal, int picNum, int width,
                                      const QString &onclick, const QString &onhover,
                                      bool disableRibbon, bool imageInPageIndex)
{
    if (!FParentSite)
        return QString();
    // The scope supplies a generation for the length of this call. The caller gets the markup
    // alone; start-up script, such as that of a zoom effect, goes to the generation and is not
    // returned.
    TQxGenerationScope gen(*FParentSite);
    // The leading "::" is needed: without it the name would mean this method, which hides the free
    // function.
    return ::BrickVal_GetPicHtml(*gen, *this, ABrickVal, picNum, width, onclick, onhover,
                                 disableRibbon, imageInPageIndex);
}
