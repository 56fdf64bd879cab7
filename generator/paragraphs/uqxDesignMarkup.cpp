// The editing markup of design pages: the floating toolbars over page elements, the attributes
// of editable fields and the handles by which the page names elements of the site document.
#include "generator/paragraphs/uqxDesignMarkup.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxIcons.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <algorithm>

// Builds the HTML and inline script through which a design page is edited in place.
// GetDesignToolbar chooses the buttons by the kind of page element, with ParaToolbar serving
// paragraphs, and passes the result through SealHandlers. Clicks either start the inline editor or
// send a text message with appmsg, in which a paragraph is named by a handle from the site's
// FElementHandles. MakeCEAttr ties editable fields to the document with handles from the same
// table. Text placed in handlers is encoded for script first and for the attribute second. The
// TQxSite methods for markup open a generation scope and forward to the free functions.
static QString Icon(const char *name)
{
    return GetSVGIconAsText(QLatin1String(name), true);
}

// A toolbar link: tooltip, the text between the tooltip and the handler, the handler, the icon.
static QString Button(const QString &tooltip, const QString &middle, const QString &handler,
                      const char *icon)
{
    // Only the tooltip is escaped here. The middle text has to close the title attribute and open
    // the onclick attribute, because the quote added after the handler ends it. The handler must
    // therefore already be fit for a double-quoted attribute.
    return QStringLiteral("<a class=\"lve-toolbar-btn\" title=\"") + HTMLEscapeAttr(tooltip) +
           middle + handler + QStringLiteral("\">") + Icon(icon) + QStringLiteral("</a>");
}

// Puts the screen position below the clicked button into the page variable s.
static const QLatin1StringView
    POS("evt=window.event;elt=document.elementFromPoint(evt.clientX, evt.clientY);"
        "eposy=evt.clientY+$(evt.target).height()-(evt.pageY-$(evt.target).offset().top)+8;"
        "s=($(evt.target).offset().left)+','+eposy;");

// The order matters: the browser decodes the attribute first and hands the result to the script
// parser, so the script encoding has to be the inner one. The literal brings its own quotes, so
// callers add none.
QString ScriptLiteralInAttr(const QString &text)
{
    return HTMLEscapeAttr(EncodeJSONString(text));
}

QString ScriptStringLiteral(const QString &text)
{
    QString literal = EncodeJSONString(text);
    // Drops the double quotes that the JSON form puts around the text, since single quotes are
    // added at the end.
    literal = literal.mid(1, literal.size() - 2);
    literal.replace(u'\'', QLatin1String("\\u0027"));
    return QLatin1Char('\'') + literal + QLatin1Char('\'');
}

// The ranges are spelled out so that only ASCII counts; letters of other scripts take the escaping
// path in CssIdentifier, which then copies them.
static bool IsPlainNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_';
}

// An element id as a CSS identifier for the selector engine. Ids of letters, digits, "-" and
// "_" stay as they are (the engine looks those up by id directly, even with a leading digit);
// any other id is escaped the way the browser's own CSS.escape does, so that the selector
// still finds the element and can never hold more than one name.
static QString CssIdentifier(const QString &id)
{
    // An empty id also passes this test and comes back empty.
    if (std::all_of(id.begin(), id.end(), IsPlainNameChar))
        return id;
    // The blank ends the hexadecimal escape. For the id "1a.b" the result is "\31 a\.b"; without
    // the blank, "\31a" would be read as one character with the code 31a.
    const auto hex = [](char16_t c) {
        return QLatin1Char('\\') + QString::number(c, 16) + QLatin1Char(' ');
    };
    QString r;
    // The digit test has to come before the test for plain characters, which would accept a
    // leading digit unescaped. A digit right after a leading "-" is escaped as well: "-5.x"
    // becomes "-\35 \.x". Characters from 0x80 up are copied unit by unit, so surrogate pairs stay
    // together.
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id[i].unicode();
        if (c == 0)
            r += QChar(0xFFFD);
        else if (c < 0x20 || c == 0x7F)
            r += hex(c);
        else if (c >= u'0' && c <= u'9' && (i == 0 || (i == 1 && id[0] == u'-')))
            r += hex(c);
        else if (i == 0 && c == u'-' && id.size() == 1)
            r += QLatin1String("\\-");
        else if (c >= 0x80 || IsPlainNameChar(QChar(c)))
            r += QChar(c);
        else
            r += QLatin1Char('\\') + QChar(c);
    }
    return r;
}

// The command that starts the inline editor on an element found under the element ATagID.
static QString EditCommand(const QString &ATagID, const QString &find)
{
    // The find text is added without encoding, so it must be script that is fit for a
    // double-quoted attribute; callers pass calls with single-quoted selectors, or nothing. The
    // [0] takes the plain DOM element out of the jQuery result, so the first match is edited. The
    // id passes through three encodings, for the selector, the script and the attribute, and the
    // browser undoes them in reverse order.
    return QStringLiteral("doCKEdit($(") +
           ScriptLiteralInAttr(QLatin1Char('#') + CssIdentifier(ATagID)) + QStringLiteral(")") +
           find + QStringLiteral("[0]);return false;");
}

static QString ParaToolbar(const TQxSite &site, const QString &AType, const QString &ATagID,
                           TXMLTag *ABrickVal)
{
    // This handle stands for the paragraph in the add, duplicate, move and delete messages. The
    // edit buttons work on the page instead and use the HTML id ATagID.
    const QString N = site.ElementHandle(ABrickVal);
    const QString onClick = QStringLiteral("\" href=\"#\" onclick=\"");
    // Both edit buttons are made before the kinds are told apart, because the album picture's
    // short toolbar and the full one share them.
    const QString editTitle =
        Button(_("Edit title"), onClick, EditCommand(ATagID, QStringLiteral(".find('h2')")),
               "alpha-h-box-outline");
    const QString editText =
        Button(_("Edit text"), onClick, EditCommand(ATagID, QStringLiteral(".find('.ptext')")),
               "pencil-outline");
    // An album picture gets only the two edit buttons and its own delete button; adding,
    // duplicating, moving and the popup menu are left out.
    if (AType == QLatin1String("para-album-pic"))
        return editTitle + editText +
               Button(_("Delete current picture"), onClick,
                      QStringLiteral("appmsg('brick_del(") + N +
                          QStringLiteral(")');return false;"),
                      "trash-can-outline");
    // Position 2 is the sidebar. It changes the tooltips and keeps the title button for a
    // "para-item-1st" element, while the messages stay the same. Without a paragraph element the
    // paragraph wording is used.
    const bool panel = ABrickVal && TQxTopic::BrickVal_GetPos(ABrickVal) == 2;
    QString r;
    r += Button(panel ? _("Add a sidebar panel") : _("Add a paragraph"), onClick,
                QStringLiteral("appmsg('brick_add(") + N + QStringLiteral(")');return false;"),
                "plus");
    r +=
        Button(panel ? _("Duplicate this panel...") : _("Duplicate this paragraph"), onClick,
               QStringLiteral("appmsg('brick_duplicate(") + N + QStringLiteral(")');return false;"),
               "content-copy");
    // The product title of a catalogue item is edited with the product, not here.
    if (AType != QLatin1String("para-item-1st") || panel)
        r += editTitle;
    r += editText;
    r += Button(panel ? _("Move this panel before") : _("Move this paragraph before"), onClick,
                QStringLiteral("appmsg('brick_move_before(") + N +
                    QStringLiteral(")');return false;"),
                "arrow-left-bold");
    r += Button(panel ? _("Move this panel after") : _("Move this paragraph after"), onClick,
                QStringLiteral("appmsg('brick_move_after(") + N +
                    QStringLiteral(")');return false;"),
                "arrow-right-bold");
    r += Button(panel ? _("Delete this panel") : _("Delete this paragraph"), onClick,
                QStringLiteral("appmsg('brick_del(") + N + QStringLiteral(")'); return false;"),
                "trash-can-outline");
    // POS leaves "left,top" in s, which is then wrapped as ",left,top,0" and added to the message.
    // For the id "p5" and a position of 120 and 48, the program receives
    // "popupmenu=topic:p5,120,48,0".
    r += QStringLiteral("<a class=\"lve-toolbar-btn\" onclick=\"") + POS +
         QStringLiteral("s=','+s+',0';appmsg(") +
         ScriptLiteralInAttr(QStringLiteral("popupmenu=topic:") + ATagID) +
         QStringLiteral("+s);return false;\" href=\"#\">") + Icon("dots-horizontal") +
         QStringLiteral("</a>");
    return r;
}

// The toolbar's markup, before its handlers are sealed.
static QString DesignToolbarMarkup(const TQxGenerator &gen, const QString &AType,
                                   const QString &ATagID, TXMLTag *ABrickVal)
{
    const QString open = QStringLiteral("<div class=\"lve-toolbar\">");
    const QString close = QStringLiteral("</div>");
    const QString href = QStringLiteral("\" href=\"#\" onclick=\"");
    // Kinds tested by their beginning may carry a suffix: "para-item-1st" and "para-album-pic"
    // both reach ParaToolbar, which tells them apart by the full name. The kinds "general",
    // "lefttitle", "menu" and "topic-idx" must match exactly.
    if (AType.startsWith(QLatin1String("multipagenavbar")))
        return open +
               Button(_("Modify"), href,
                      QStringLiteral("appmsg('multipage_dialog=0');return false;"),
                      "pencil-outline") +
               Button(_("Add a new topic") + QStringLiteral(" > ") + _("Article"), href,
                      QStringLiteral("appmsg('new_topic=group');return false;"),
                      "file-document-plus-outline") +
               Button(_("Delete") + QLatin1Char(' ') + _("Article").toLower(), href,
                      QStringLiteral("appmsg('multipage_delete=article');return false;"),
                      "trash-can-outline") +
               close;
    // Here s follows the colon directly, without the leading comma and closing number of the topic
    // menus, as in "popupmenu=shopbtn:120,48".
    if (AType.startsWith(QLatin1String("shopcart")))
        return open + QStringLiteral("<span class=\"lve-toolbar-btn\" onclick=\"") + POS +
               QStringLiteral("appmsg('popupmenu=shopbtn:'+s);return false;\">") +
               Icon("store-edit-outline") + QStringLiteral("</span>") + close;
    // The page writes the go-top toolbar into a double-quoted script string: it holds no double
    // quote, and its click stops at the toolbar, which would otherwise scroll the page up.
    if (AType.startsWith(QLatin1String("totopbtn")))
        return QStringLiteral("<div class='lve-toolbar' onclick='var "
                              "e=arguments[0]||window.event;e.stopPropagation();"
                              "appmsg(&quot;totop_button=0&quot;);' "
                              "style='z-index:9000;position:absolute;top:0;left:0'>"
                              "<span class='lve-toolbar-btn'>") +
               Icon("pencil-outline") + QStringLiteral("</span></div>");
    // The go-down button opens the settings of the go-top button. Its click must not reach the
    // button under it, which would scroll the page.
    if (AType.startsWith(QLatin1String("tobotbtn")))
        return open +
               QStringLiteral(
                   "<a class=\"lve-toolbar-btn\" href=\"#\" onclick=\"var "
                   "e=arguments[0]||window.event;e.stopPropagation();appmsg('totop_button=0');"
                   "return false;\" style='z-index:9000;position:absolute;margin:0;left:0;"
                   "color:black;'>") +
               Icon("pencil-outline") + QStringLiteral("</a>") + close;
    if (AType.startsWith(QLatin1String("localmenu")))
        return open +
               QStringLiteral("<a class=\"lve-toolbar-btn\" style=\"left:1px;bottom:1px;"
                              "z-index:9000;position:absolute;margin:0;padding:0;\" href=\"#\" "
                              "onclick=\"appmsg('localmenu=0');return false;\">") +
               Icon("pencil-outline") + QStringLiteral("</a>") + close;
    if (AType.startsWith(QLatin1String("para")))
        return open + ParaToolbar(gen.Site(), AType, ATagID, ABrickVal) + close;
    // With an empty find text the editor opens on the element ATagID itself, not on something
    // inside it.
    if (AType == QLatin1String("general") || AType == QLatin1String("lefttitle"))
        return open + Button(_("Modify"), href, EditCommand(ATagID, QString()), "pencil-outline") +
               close;
    if (AType == QLatin1String("menu"))
        return open +
               Button(_("Edit menu"), href, QStringLiteral("appmsg('edit_menu:0');return false;"),
                      "pencil-outline") +
               Button(_("Add a new topic"), href,
                      QStringLiteral("appmsg('new_topic');return false;"),
                      "file-document-plus-outline") +
               close;
    // Sends the same topic menu message as a paragraph's toolbar, but ends it with ",1" instead of
    // ",0".
    if (AType == QLatin1String("topic-idx"))
        return open + QStringLiteral("<a class=\"lve-toolbar-btn\" onclick=\"") + POS +
               QStringLiteral("s=','+s+',1';appmsg(") +
               ScriptLiteralInAttr(QStringLiteral("popupmenu=topic:") + ATagID) +
               QStringLiteral("+s);return false;\" href=\"#\">") + Icon("pencil-outline") +
               QStringLiteral("</a>") + close;
    // An unknown kind gives an empty toolbar element, not an empty string, so callers cannot test
    // the result for emptiness to learn whether a kind is supported.
    return open + close;
}

QString GetDesignToolbar(const TQxGenerator &gen, const QString &AType, const QString &ATagID,
                         TXMLTag *ABrickVal)
{
    // All kinds leave through this call, so handlers in a branch added to DesignToolbarMarkup are
    // sealed without further work there.
    return SealHandlers(gen, DesignToolbarMarkup(gen, AType, ATagID, ABrickVal));
}

bool IsDesignEditing(const TQxGenerator &gen)
{
    return gen.Design() && gen.DesignEditing();
}

QString MakeCEAttr(const TQxGenerator &gen, const TXMLTag *xmlTagRef, const QString &xmlTagName)
{
    if (!IsDesignEditing(gen))
        return QString();
    // This handle is made for the element and the field name together, unlike the paragraph
    // handles, which name an element alone. Its counterpart is the ElementFromHandle that also
    // takes a field path.
    const QString handle = gen.Site().ElementHandle(xmlTagRef, xmlTagName);
    // The text starts with a blank, so it can directly follow a tag name or another attribute. In
    // CKEditMode the field is written as not editable, but the two data attributes are there in
    // both cases.
    return QStringLiteral(" contenteditable=\"") +
           (gen.CKEditMode() ? QLatin1String("false") : QLatin1String("true")) +
           QStringLiteral("\" data-xmltagref=\"") + handle +
           QStringLiteral("\" data-xmltagname=\"") + HTMLEscapeAttr(xmlTagName) + QLatin1Char('"');
}

QString MakeCEAttr(const TQxGenerator &gen, const TXMLTag *xmlTagRef, const QString &xmlTagName,
                   const QString &content, const QString &oTag, const QString &cTag)
{
    if (!IsDesignEditing(gen))
        return content;
    // The opening tag must be passed without its closing bracket, which is added after the
    // attributes. Outside design editing both tags are dropped with the attributes, so they must
    // not carry anything that a visitor's page needs.
    return oTag + MakeCEAttr(gen, xmlTagRef, xmlTagName) + QLatin1Char('>') + content + cTag;
}

// Text inside a single-quoted script string that itself stands in a double-quoted attribute:
// neither may end early, whatever the text holds.
static QString ScriptStringInAttr(const QString &text)
{
    // The outer quotes are cut off because the caller's handler text already holds them; the
    // escapes inside remain.
    const QString literal = ScriptStringLiteral(text);
    return HTMLEscapeAttr(literal.mid(1, literal.size() - 2));
}

QString GetGoDownButtonHtml(const TQxGenerator &gen, const QString &id)
{
    const bool designEditing = IsDesignEditing(gen);
    QString html = QStringLiteral("<div ");
    if (designEditing)
        html += QStringLiteral("id=\"tobottom-btn\" ");
    // The literal begins with "#", so the variable is a selector from the start. The "_container"
    // variant is looked up at the click, when the page is complete, and the plain id is used if it
    // is not found.
    html += QStringLiteral("class=\"toBottom\" onclick=\"javascript:var idbmk='#") +
            ScriptStringInAttr(id) +
            QStringLiteral("';if($(idbmk+'_container').length)idbmk+='_container';"
                           "$('html,body').animate({scrollTop:($(idbmk).offset()).top},'slow');"
                           "\">");
    if (designEditing)
        html += GetDesignToolbar(gen, QStringLiteral("tobotbtn"));

    // The button points the other way than the go-top button it shares its icon with.
    const TQxSite &site = gen.Site();
    // Only the first "-up" is exchanged, so "angle-up" becomes "angle-down". An icon name without
    // "-up" is used unchanged.
    QString icon = site.GoTopButtonIcon();
    const qsizetype up = icon.indexOf(QLatin1String("-up"));
    if (up >= 0)
        icon.replace(up, 3, QStringLiteral("-down"));
    // The class attribute stays open here so that the optional size can join it as a further
    // class; the last line closes it.
    html += QStringLiteral("<i class=\"fa fa-") + HTMLEscapeAttr(icon);
    const QString size = site.GoTopButtonSize();
    if (!size.isEmpty())
        html += u' ' + HTMLEscapeAttr(size);
    // The whole button is sealed because it has a click handler of its own. In design editing the
    // toolbar inside it has already been through SealHandlers once.
    return SealHandlers(gen, html + QStringLiteral("\"></i></div>"));
}

// The site's operations of the same names, in the generation under way or a design one. A
// generation changes only the site's mode and language, and gives them back when it ends.

QString TQxSite::GetDesignToolbar(const QString &AType, const QString &ATagID,
                                  TXMLTag *ABrickVal) const
{
    TQxGenerationScope gen(const_cast<TQxSite &>(*this));
    // The leading "::" picks the free function; without it the name would be looked up in the
    // class first and find this method. The result is built before the scope ends, so the call
    // still runs in the scope's generation. The forwarding methods below work the same way.
    return ::GetDesignToolbar(*gen, AType, ATagID, ABrickVal);
}

bool TQxSite::IsDesignEditing() const
{
    TQxGenerationScope gen(const_cast<TQxSite &>(*this));
    return ::IsDesignEditing(*gen);
}

QString TQxSite::MakeCEAttr(const TXMLTag *xmlTagRef, const QString &xmlTagName) const
{
    TQxGenerationScope gen(const_cast<TQxSite &>(*this));
    return ::MakeCEAttr(*gen, xmlTagRef, xmlTagName);
}

QString TQxSite::MakeCEAttr(const TXMLTag *xmlTagRef, const QString &xmlTagName,
                            const QString &content, const QString &oTag, const QString &cTag) const
{
    TQxGenerationScope gen(const_cast<TQxSite &>(*this));
    return ::MakeCEAttr(*gen, xmlTagRef, xmlTagName, content, oTag, cTag);
}

QString TQxSite::GetGoDownButtonHtml(const QString &id) const
{
    TQxGenerationScope gen(const_cast<TQxSite &>(*this));
    return ::GetGoDownButtonHtml(*gen, id);
}

// The handle methods open no generation scope: they need only the handle table and the document,
// not a mode or language.
QString TQxSite::ElementHandle(const TXMLTag *element) const
{
    return FElementHandles.Handle(element);
}

TXMLTag *TQxSite::ElementFromHandle(const QString &handle) const
{
    // The table is given the document the site holds at this moment, and the handle is looked up
    // against that tree.
    return FElementHandles.Element(FXMLData.get(), handle);
}

QString TQxSite::ElementHandle(const TXMLTag *element, const QString &fieldPath) const
{
    return FElementHandles.Handle(element, fieldPath);
}

TXMLTag *TQxSite::ElementFromHandle(const QString &handle, const QString &fieldPath) const
{
    return FElementHandles.Element(FXMLData.get(), handle, fieldPath);
}

QString EncodeFileURLPath(const QString &path)
{
    static const QString reserved = QStringLiteral("\"'#%&?@()[]{}/\\|<>=^~:;,.+");
    QString r;
    // Three characters are the length of one encoded character with a two-digit code, so the
    // string seldom has to grow.
    r.reserve(path.size() * 3);
    for (const QChar c : path) {
        const ushort code = c.unicode();
        // The separators are handled before the reserved list is consulted, because that list
        // holds both slashes and would turn them into codes. Codes are padded to two digits, so a
        // tab becomes "%09".
        if (c == QLatin1Char(' '))
            r += QLatin1String("%20");
        else if (c == QLatin1Char('\\') || c == QLatin1Char('/'))
            r += QLatin1Char('/');
        else if (code >= 32 && code < 8364 && !reserved.contains(c))
            r += c;
        else
            r += QLatin1Char('%') +
                 QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return r;
}

QString GetBkgVideoInfoBox()
{
    // The badge goes to the side opposite the design toolbar: right when the toolbar is set to the
    // left, else left, which is also the result when the setting is absent.
    const bool onLeft = ProgramServices().Settings().ReadBool(
        QStringLiteral("General"), QStringLiteral("DesignToolbarOnLeft"), false);
    // The folder name is added without a separator, so DataDir has to end with one.
    const QString pictures = ProgramServices().DataDir() + QStringLiteral("templates/images/");
    // The picture address stands in a CSS url without quotes, inside a double-quoted style
    // attribute. A blank, quote or bracket in the path would break one or the other, so the path
    // has to pass through EncodeFileURLPath.
    return QStringLiteral("<div class=\"bkvideoinfo\" onclick=\"javascript:appmsg('bkvideo:"
                          "showinfo');\" style=\"width: 30px;height: 30px;z-index: "
                          "9500;position: absolute;top: 8px;") +
           (onLeft ? QLatin1String("right: 8px;") : QLatin1String("left: 8px;")) +
           QStringLiteral("cursor: help;background-position: 4px 4px;background-repeat: "
                          "no-repeat;background-size: 82%;padding: 8px;border-radius: "
                          "8px;margin: 2px;border: 1px solid;box-shadow: 5px 5px 8px "
                          "#888888;background-color: #2196F3;opacity: 0.8;background-image: "
                          "url(file://") +
           EncodeFileURLPath(pictures + QStringLiteral("bkvideo.png")) +
           QStringLiteral(");\"></div>");
}
