// The scripts by which a page in the design view is selected, edited and followed, and the notice
// that a local preview shows when it is served elsewhere.
#include "generator/pages/uqxDesignScripts.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

using namespace Qt::StringLiterals;

void AddEditorScripts(TQxPageMerge &merge)
{
    if (!merge.Gen.Design())
        return;
    // The design view serves "_scripts/_design/" of its pages from the program data: the engine
    // refuses local files to the pages it shows.
    for (const QString &file :
         {u"ckeditor/ckeditor.js"_s, u"marked/marked.min.js"_s, u"dompurify/purify.min.js"_s})
        merge.AddScript(u"_scripts/_design/"_s + file, false);
}

void AddDesignStyleSheet(TQxPageMerge &merge)
{
    if (merge.Gen.Design())
        merge.AddStyleSheet(u"_scripts/_design/zanvo-design.css"_s);
}

void AddPreviewNotice(TQxPageMerge &merge)
{
    if (!merge.Gen.Preview())
        return;
    // The notice is the page's text, set through a double-quoted script string: the translation
    // is text, a backslash of it stays a backslash, and an apostrophe is written escaped.
    QString notice = HTMLEscapeText(_("This local website preview is not available online"), {});
    notice.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
    merge.Gen.FGP_DocReadyJs += merge.Site.GetPreviewScript(notice);
}

// A click on a selectable paragraph marks it and tells the program which one it is; a paragraph
// or a widget under the mouse shows its toolbar.
static const char16_t kSelectionCode[] =
    uR"JS($("body").on("click",".lve-selectable", function(){$(".lve-editable").removeClass("lve-selected");$(this).addClass("lve-selected");appmsg("select_brick:"+$(this).data("pbv"));});)JS"
    uR"JS($.each([".lve-editable","#mpnav-top","#mpnav-bottom","#totop-btn","#menu",".sobj","#button-cart"],function(i,s){$(s).mouseover(function(){$(this).children(".lve-toolbar").css("display","flex");}).mouseout(function(){$(this).children(".lve-toolbar").css("display","none");});});)JS"
    uR"JS($("#tobottom-btn").mouseover(function(){$(this).children(".lve-toolbar").css("display","table");}).mouseout(function(){$(this).children(".lve-toolbar").css("display","none");});)JS";

// A double-click puts the inline editor on a text; every change of an edited text is sent back.
static const char16_t kEditingReadyCode[] =
    uR"JS(CKEDITOR.disableAutoInline = true;)JS"
    uR"JS($("body").on("dblclick","[contenteditable=false]",function(e){var f=$(this).children(".truncation-fade");if(f.length){f.remove();$(this).addClass("lh-off");}doCKEdit(this);e.preventDefault();});)JS"
    uR"JS($("body").on("input","[contenteditable]", function(){appmsg("contenteditable_change("+$(this).data("xmltagref")+","+$(this).data("xmltagname")+"):"+$(this).html());});)JS";

// One inline editor at a time. Its element is editable only while it is edited, so that a text
// left is double-clicked again like any other. An editor leaves when its element loses the focus
// to anything but a part of the editor (its toolbars and dialogs); a blur that comes late, once
// another text has the editor, leaves that one alone.
static const char16_t kEditingCode[] =
    uR"JS(var activeEditor=0;var activeEditorElement=0;var pageLoadCompleted=false;CAN_DESTROY_CKE = true;)JS"
    uR"JS(function doCKEdit(elm){)JS"
    uR"JS(if(activeEditor&&activeEditorElement===elm)return;)JS"
    uR"JS(if(activeEditor){var old=activeEditor;var oldElm=activeEditorElement;activeEditor=0;activeEditorElement=0;oldElm.setAttribute("contenteditable","false");old.destroy();})JS"
    uR"JS(elm.setAttribute("contenteditable","true");)JS"
    uR"JS(var ed=CKEDITOR.inline(elm);activeEditor=ed;activeEditorElement=elm;)JS"
    uR"JS(ed.on("blur",function(){setTimeout(function(){)JS"
    uR"JS(var f=document.activeElement;if(f&&f.id&&String(f.id).indexOf("cke_")==0)return;)JS"
    uR"JS(if(!CAN_DESTROY_CKE||activeEditor!==ed)return;)JS"
    uR"JS(elm.setAttribute("contenteditable","false");activeEditor=0;activeEditorElement=0;ed.destroy();)JS"
    uR"JS(},0);});)JS"
    uR"JS(elm.focus();})JS";

// Nothing on the page shows that typing in a text takes a double-click: a paragraph with a text
// says so in its tool tip, where the paragraph has the toolbar that the hint names, and unless
// it has a tool tip of its own. The tool tip is given when the mouse comes over the paragraph, so
// that a paragraph the editor replaced in the page has it too.
static QString TypingHintCode()
{
    return uR"JS($("body").on("mouseover click",".lve-selectable",function(){)JS"
           uR"JS(if(!this.hasAttribute("title")&&$(this).has("[contenteditable=false]").length))JS"
           uR"JS(this.setAttribute("title",)JS"_s +
           EncodeJSONString(_("Double-click a text to type in it, or click \"Edit text\" on the "
                              "paragraph's toolbar.")) +
           u");});"_s;
}

void AddDesignEditingScripts(TQxPageMerge &merge)
{
    if (!merge.Gen.Design())
        return;
    merge.Gen.FGP_DocReadyJs +=
        QString::fromUtf16(kSelectionCode) + QString::fromUtf16(kEditingReadyCode);
    if (merge.Gen.DesignEditing() && !merge.Gen.ThemeEditing())
        merge.Gen.FGP_DocReadyJs += TypingHintCode();
    merge.Gen.FGP_DocCodeJs += QString::fromUtf16(kEditingCode);
}

// The link dialog opens on the active editor once the page is loaded. A link of the site (a topic
// reference, a bookmark, a page of the maker's web site that the design view shows) is followed
// in the page; a web address opens in the user's browser when SHIFT was held, and nothing else
// leaves the design page.
static QString LinkCode()
{
    const QString home = MakerHomeAddress();
    QString inside = u"u.indexOf(\"TOPIC_UID_\")==0||u.charAt(0)==\"#\""_s;
    for (const QString &page : {u"/?topic-"_s, u"/?footerfat_s"_s, u"/?foot-sec"_s})
        inside += u"||u.indexOf("_s + EncodeJSONString(home + page) + u")==0"_s;
    const QString notAvailable = EncodeJSONString(_("Action not available in design mode"));
    const QString pressShift = EncodeJSONString(
        _("Press the SHIFT key while clicking this link if you want to open this webpage in your "
          "web browser"));
    return uR"JS(shiftKey = false;document.body.addEventListener("click",function(e){shiftKey=e.shiftKey},false);)JS"
           uR"JS(function doEditLink(id){setTimeout(function(){if(pageLoadCompleted&&activeEditor&&typeof OpenZanvoLinkDialog=="function")OpenZanvoLinkDialog(activeEditor,id);},300);})JS"
           uR"JS(function doOpenLink(id){setTimeout(function(){)JS"
           uR"JS(var e=document.getElementById(id);var u=e?(e.getAttribute("data-linkurl")||""):"";)JS"
           uR"JS(if(activeEditor)return;)JS"
           uR"JS(if()JS"_s +
           inside +
           uR"JS(){if(u.charAt(0)=="#"){var q=u.indexOf("?");if(q>=0)u=u.substring(0,q);)JS"
           uR"JS(if(u=="#"){$("html,body").animate({scrollTop:0},"slow");return;})JS"
           uR"JS(var t=document.getElementById(u.substring(1)+"_container")||document.getElementById(u.substring(1));)JS"
           uR"JS(if(t)$("html,body").animate({scrollTop:$(t).offset().top},"slow");return;})JS"
           uR"JS(window.location=u;return;})JS"
           uR"JS(var l=u.toLowerCase();if(l.indexOf("https://")==0||l.indexOf("http://")==0){)JS"
           uR"JS(if(shiftKey)appmsg("open_url="+u);else alert()JS"_s +
           notAvailable + u"+\"\\n\\n\"+"_s + pressShift + uR"JS();return;}alert()JS"_s +
           notAvailable + uR"JS();},500);return false;})JS"_s;
}

void AddDesignLinkScripts(TQxPageMerge &merge)
{
    if (!merge.Gen.Design())
        return;
    merge.Gen.FGP_DocReadyJs += u"pageLoadCompleted=true;"_s;
    merge.Gen.FGP_DocCodeJs += LinkCode();
}

void AddDesignMessageFunction(TQxPageMerge &merge)
{
    if (merge.Gen.Design())
        merge.Gen.FGP_DocCodeJs += DesignChannelCode(merge.Gen);
}

QString DesignPageLoadedElement(TQxPageMerge &merge)
{
    return ScriptOpen(merge.Gen) +
           uR"JS($(window).load(function(){appmsg("load_complete");});)JS"
           uR"JS($(window).resize(function(){var cd=$(".countdown");if(cd.length){)JS"
           uR"JS(cd.TimeCircles().rebuild();cd.TimeCircles().restart();)JS"
           uR"JS(setTimeout(function(){$(".countdown").TimeCircles().stop();},2000);}} );</script>)JS"_s;
}
