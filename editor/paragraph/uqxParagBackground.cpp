// The pure parts of the paragraph editor's background and picture handlers: which steps each
// background refresh takes, the page scripts they send (every model value as a JSON literal) and
// the paragraphs that share a "no margin" change.

#include "editor/paragraph/uqxParagBackground.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"

using namespace Qt::StringLiterals;

// The four values fill TQxBkgRefreshVariant in its declaration order: inPlace, objectAndRows,
// enablers, folding. Reordering those fields would silently change every row here, since all are
// bool.
TQxBkgRefreshVariant BkgRefreshVariant(TQxBkgCaller caller)
{
    //                  in-place, object and rows, enablers, folding
    switch (caller) {
    case TQxBkgCaller::Picture:
        return {true, false, true, true};
    case TQxBkgCaller::Video:
        // The video's player starts from the rendering as the published page has it.
        return {false, false, true, true};
    case TQxBkgCaller::Colors:
        return {true, true, true, true};
    case TQxBkgCaller::ColorEntry:
    case TQxBkgCaller::Option:
    case TQxBkgCaller::FullHeight:
        return {true, true, false, true};
    case TQxBkgCaller::TopText:
        return {true, false, false, false};
    }
    // Reached only by a value outside the enumeration; the field defaults then apply, which equal
    // the ColorEntry row.
    return {};
}

QString BkgReplaceScript(const QString &uid)
{
    // {PARA} and {VALUE} stay in the text for the sender to fill in. {VALUE} lands between double
    // quotes, so the HTML must already be escaped for a JavaScript string. The suffix is joined
    // before encoding, so uid "p1" gives the single literal "p1_container".
    return u"(function(v){var c=document.getElementById("_s +
           EncodeJSONString(uid + u"_container"_s) +
           u");if(c)$(c).replaceWith(v);else $(\"{PARA}\").replaceWith(v);})(\"{VALUE}\");"_s;
}

QString TopBarPositionScript(bool fullHeight)
{
    return u"$(\"#local-topbar\").css(\"position\",\""_s +
           (fullHeight ? u"absolute"_s : u"relative"_s) + u"\");"_s;
}

QString FullHeightScrollScript(bool fullHeight)
{
    const QString scroll = u"$(\"html,body\").animate({scrollTop:($(\"{PARA}\").offset()).top})"_s;
    // Switching off needs no toolbar rules, only the scroll.
    if (!fullHeight)
        return scroll;
    return u"$(\".qx-fullvh .lve-toolbar\").css( \"top\", \"50%\" );"
           u"$(\".qx-tbcenter .lve-toolbar\").css( \"top\", \"50%\" );"_s +
           scroll;
}

QList<TXMLTag *> NoMarginNeighbours(TQxTopic &topic, TXMLTag *brick)
{
    QList<TXMLTag *> found;
    if (!brick)
        return found;
    // The width of brick itself is not tested, so a full-width brick still collects its narrow
    // neighbours.
    const auto narrow = [](const TXMLTag *other) {
        return QxSettings::Get(other, QxElementRows::kRowFrame_Width) < 12;
    };
    // A walk never passes its start again, whatever the document holds.
    for (TXMLTag *next = topic.BrickVal_GetNext(brick);
         next && next != brick && !found.contains(next) && narrow(next);
         next = topic.BrickVal_GetNext(next))
        found << next;
    // The contains test also covers what the first walk found, so no paragraph is listed twice.
    // With widths 12, 6, [6], 4, 12 and brick in brackets, the result is the 4, then the 6; brick
    // is not in it.
    for (TXMLTag *previous = topic.BrickVal_GetPrevious(brick);
         previous && previous != brick && !found.contains(previous) && narrow(previous);
         previous = topic.BrickVal_GetPrevious(previous))
        found << previous;
    return found;
}

QString MpvShowPicScript(const QString &uid, int n)
{
    return u"mpv_showpic("_s + EncodeJSONString(uid) + u","_s + QString::number(n) + u')';
}

QString CarouselScript(const QString &uid, int n)
{
    return u"$(document.getElementById("_s + EncodeJSONString(u"carousel-"_s + uid) +
           u")).carousel("_s + QString::number(n) + u')';
}

QString MpvFilterThumbsScript(const QString &uid)
{
    return u"mpv_filterthumbs("_s + EncodeJSONString(uid) + u", [])"_s;
}

QString RibbonColorStyleScript(const QString &color, const QString &css)
{
    // "#ff8800" gives the id "dynamicff8800", so a later call with the same colour finds its
    // element again.
    const QString id = EncodeJSONString(u"dynamic"_s + color.right(6));
    return u"(function(i,t){var e=document.getElementById(i);if(!e){e=document.createElement("
           u"\"style\");e.id=i;document.head.appendChild(e);}e.textContent=t;})("_s +
           id + u","_s + EncodeJSONString(css) + u");"_s;
}

QStringList GridPresetEntries(const QString &grid)
{
    // Each entry is caption=value; with "Grid" the third is caption "Grid 1/2+" and value
    // "grid-1-2 repeat".
    return {grid + u"=grid-1"_s, grid + u" 1/2=grid-1-2"_s, grid + u" 1/2+=grid-1-2 repeat"_s,
            grid + u" 1/3=grid-1-3"_s, grid + u" 1/3+=grid-1-3 repeat"_s};
}

bool IsAnimationAddress(const QString &text)
{
    // "a.lottie" passes by its ending alone, "a.LOTTIE" does not, and "data.json" needs "lottie"
    // elsewhere in the text.
    return (text.endsWith(u".json"_s, Qt::CaseInsensitive) ||
            text.endsWith(u".lottie"_s, Qt::CaseInsensitive)) &&
           text.contains(u"lottie"_s, Qt::CaseSensitive);
}
