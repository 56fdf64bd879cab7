/*
 * Composes JavaScript source as strings that change the open design page in place, and supplies
 * the add dialog's sample texts. The scripts that take arguments are fixed function bodies called
 * at once, with HTML and uids appended through Literal, so the bodies stay the same whatever the
 * content holds. Each script looks for its target first and copes with its absence.
 */
#include "editor/paragraph/uqxParagInsertScript.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSampleFirst =
    u"Lorem ipsum dolor sit amet, consectetur adipiscing elit. Fusce vulputate tortor in nulla "
    u"lacinia ac blandit massa condimentum. Donec pharetra adipiscing ante, ac convallis justo "
    u"bibendum."_s;
const QString kSampleSecond =
    u"Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non sapien. Maecenas congue "
    u"vehicula mi, id luctus mi scelerisque nec."_s;

// A JSON literal that the page reads as the same text; its braces escaped too, so that the
// editor's "{PARA}" and "{VALUE}" tokens never appear in what the page runs.
QString Literal(const QString &text)
{
    return EncodeJSONString(text).replace(u'{', u"\\u007B"_s);
}

} // namespace

QString AddParagSampleTitle(bool panel)
{
    return panel ? _("Panel title") : _("Paragraph title");
}

QString AddParagSampleText(bool panel)
{
    return panel ? kSampleFirst : kSampleFirst + u"\r\n"_s + kSampleSecond;
}

QString AddPanelOneParagCaption(const QString &caption)
{
    return ReplaceFirst(caption, _("Paragraph"), _("Panel").toLower(), Qt::CaseInsensitive);
}

// first and afterUid matter only when the sidebar exists: one made here takes the panel and the
// script returns. An empty uid, an unknown one or an element outside the sidebar leaves b null,
// and the panel goes to the end.
QString AddPanelScript(const QString &html, const QString &afterUid, bool first, int sidebarWidth)
{
    // Keeping the width between 1 and 11 leaves each column at least one of the 12: 3 gives span3
    // beside span9, 0 becomes 1 and 20 becomes 11.
    const int width = qBound(1, sidebarWidth, 11);
    // The panel's block is the child of the sidebar that holds the element of the uid.
    return uR"JS((function(v,a,f,w){var sb=document.getElementById("top-sb");)JS"
           uR"JS(if(!sb){var c=document.getElementById("top-content");)JS"
           uR"JS(sb=document.createElement("div");sb.id="top-sb";sb.className="span"+w;)JS"
           uR"JS(if(c){c.classList.remove("span12");c.classList.add("span"+(12-w));)JS"
           uR"JS(c.parentNode.insertBefore(sb,c.nextSibling);}else document.body.appendChild(sb);)JS"
           uR"JS($(sb).append(v);return;})JS"
           uR"JS(if(f){$(sb).prepend(v);return;})JS"
           uR"JS(var b=a?document.getElementById(a):null;)JS"
           uR"JS(while(b&&b.parentNode!==sb)b=b.parentNode;)JS"
           uR"JS(if(b)$(b).after(v);else $(sb).append(v);})()JS"_s +
           Literal(html) + u',' + Literal(afterUid) + (first ? u",true,"_s : u",false,"_s) +
           QString::number(width) + u");"_s;
}

QString AddParagRowScript(const QString &html, bool first)
{
    return uR"JS((function(v,f){var c=document.getElementById("top-content");if(!c)return;)JS"
           uR"JS(var r=document.createElement("div");r.className="qxpara-row row-fluid";)JS"
           uR"JS(if(f)c.insertBefore(r,c.firstChild);else c.appendChild(r);$(r).append(v);})()JS"_s +
           Literal(html) + (first ? u",true);"_s : u",false);"_s);
}

QString RemoveBottomNavBarScript()
{
    return uR"JS((function(){var n=document.getElementById("mpnav-bottom");if(n)$(n).remove();})();)JS"_s;
}

QString AppendBottomNavBarScript(const QString &navBar)
{
    return uR"JS((function(v){var c=document.getElementById("top-content");if(c)$(c).append(v);})()JS"_s +
           Literal(navBar) + u");"_s;
}

QString ScrollToParagScript(const QString &uid)
{
    return uR"JS((function(u){var e=document.getElementById(u);)JS"
           uR"JS(if(e)$("html,body").animate({scrollTop:$(e).offset().top},"slow");})()JS"_s +
           Literal(uid) + u");"_s;
}

QString RecreateInlineEditorsScript()
{
    // The old instances go first, because CKEditor refuses a second editor on an element that
    // already has one.
    return uR"JS(if(typeof CKEDITOR!=="undefined"){for(var name in CKEDITOR.instances){)JS"
           uR"JS(CKEDITOR.instances[name].destroy();}CKEDITOR.inlineAll();})JS"_s;
}
