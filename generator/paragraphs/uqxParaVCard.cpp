// Cards: pictures with a name and a text in five shapes. As a marquee the cards scroll endlessly:
// the script appends clones of the first visible cards, so that the row never shows a gap.
#include "generator/paragraphs/uqxParaVCard.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParagraphBkg.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxIcons.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

namespace Rows = QxElementRows;

// The value of the first "name" up to its ";" replaced.
static void SetFirstValue(QString &css, const QString &name, const QString &value)
{
    // Everything between the name and the next semicolon is replaced, so the name passed in should
    // end in a colon: --marquee-xx-elements: then cannot hit --marquee-xx-elements-displayed: or a
    // var() use. With the name or the semicolon missing, css stays unchanged.
    const qsizetype at = css.indexOf(name);
    if (at < 0)
        return;
    const qsizetype from = at + name.size();
    const qsizetype end = css.indexOf(u';', from);
    if (end < 0)
        return;
    css.replace(from, end - from, value);
}

// The opening tag of a stored link (an anchor element), else empty.
static QString LinkOpening(const QString &link)
{
    // The result stops before the closing bracket, so that the caller can add a style attribute
    // and close the tag itself. The blank or bracket required after the a keeps out other elements
    // whose names start with that letter.
    const QString t = link.trimmed();
    if (!t.startsWith(QLatin1String("<a "), Qt::CaseInsensitive) &&
        !t.startsWith(QLatin1String("<a>"), Qt::CaseInsensitive))
        return QString();
    const qsizetype gt = t.indexOf(u'>');
    return gt < 0 ? QString() : t.left(gt);
}

// Builds the cards one after another into r and returns them. For a marquee the call also appends
// style rules to FGP_DocCss and a script to FGP_DocCodeJs, and the three parts find each other
// through the object's uid. objW stays empty, although the cards have a fixed width.
QString BrickVal_GenerateVCard(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                               QString &objW)
{
    objW.clear();
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    TQxSite &site = *topic.FParentSite;
    const bool design = gen.Design();
    const bool editing = design && !gen.ThemeEditing();

    // The unit is cut off before the number is read: 180PX gives 180, and a text that is then no
    // whole number, such as 50%, gives 220.
    QString widthText =
        QxSettings::Get(site, ABrickVal, Rows::kRowVCards_Width).toLower().trimmed();
    widthText = ReplaceFirst(widthText, QStringLiteral("px"), QString());
    bool ok = false;
    int width = widthText.toInt(&ok);
    if (!ok)
        width = 220;
    const QString fontSize =
        CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowVCards_FontSize),
                          QStringLiteral("140%"), TCSSValueKind::Length);
    const QString FS = HTMLEscapeAttr(fontSize);
    QString nameStyle, textFont;
    // The branch goes by the length of the text. Four characters, as in 140%, give the name that
    // size over a text of 100%, with bold only at 100%, where the size alone would not set the
    // name off. Another length, as in 90%, gives a bold name and a text of 80%.
    if (fontSize.size() == 4) {
        nameStyle =
            QStringLiteral("font-size:") + FS + u';' +
            (fontSize == QLatin1String("100%") ? QStringLiteral("font-weight:bold;") : QString());
        textFont = QStringLiteral("font-size:100%;");
    } else {
        nameStyle = QStringLiteral("font-size:") + FS + QStringLiteral(";font-weight:bold;");
        textFont = QStringLiteral("font-size:80%;");
    }
    const QString shape = QxSettings::Get(site, ABrickVal, Rows::kRowVCards_Style);
    const bool rounded = shape == QLatin1String("rounded");
    // An oval is both round and wide, a circle is round only and a letterbox wide only. A value
    // that matches none of the names gives plain square cards.
    const bool roundShape = shape == QLatin1String("circle") || shape == QLatin1String("oval");
    const bool wide = shape == QLatin1String("letterbox") || shape == QLatin1String("oval");
    const QString align =
        HTMLEscapeAttr(CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowVCards_Align),
                                         QStringLiteral("center"), TCSSValueKind::Keyword));
    const QString colour =
        QStringLiteral("color:") +
        (QxSettings::Get(site, ABrickVal, Rows::kRowVCards_DarkText) ? QStringLiteral("#000000")
                                                                     : QStringLiteral("#ffffff")) +
        u';';
    const QString bkgColor =
        CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowVCards_BkgColor), QString(),
                          TCSSValueKind::Color);
    const QString bkg = bkgColor.isEmpty()
                            ? QString()
                            : QStringLiteral("background:") + HTMLEscapeAttr(bkgColor) + u';';
    const QString shadow = QxSettings::Get(site, ABrickVal, Rows::kRowVCards_UseShadow)
                               ? QStringLiteral("box-shadow:0 4px 10px 0 rgba(0,0,0,.2),0 4px 20px "
                                                "0 rgba(0,0,0,.19);")
                               : QString();
    const bool hover = QxSettings::Get(site, ABrickVal, Rows::kRowVCards_HoverText);
    const QString hoverFx = QxSettings::Get(site, ABrickVal, Rows::kRowVCards_HoverEffect);
    const QString fx = hover && !hoverFx.isEmpty() ? u' ' + HTMLEscapeAttr(hoverFx) : QString();
    const QString uid = topic.BrickVal_GetUId(ABrickVal);
    const QString suffix = u'-' + uid;
    const QString SE = HTMLEscapeAttr(suffix);
    // Background styles on the object switch the marquee off, and the cards are then written
    // without the list markup, the rules and the script.
    const bool marquee = QxSettings::Get(site, ABrickVal, Rows::kRowVCards_Marquee) &&
                         BrickVal_GetCssBkgStyles(gen, topic, ABrickVal).isEmpty();

    const TXMLTag *list = ABrickVal->FindTag(QStringLiteral("vcard.vcards"));
    const QList<TXMLTag *> cards =
        list ? list->FindTags(QStringLiteral("vcard")) : QList<TXMLTag *>();
    const int count = int(cards.size());

    QString r;
    // The wrapper's width comes from the marquee's style rules.
    if (marquee)
        r = QStringLiteral("<div class=\"marquee") + SE +
            QStringLiteral("\" style=\"max-width:100%;align:") + align +
            QStringLiteral(";\"><ul class=\"marquee") + SE + QStringLiteral("-content\">");

    const QString handle = editing ? site.ElementHandle(ABrickVal) : QString();
    TQxMediaLib *media = topic.MediaLib();
    for (int n = 0; n < count; ++n) {
        const TXMLTag *card = cards.at(n);
        const QString muid = QxSettings::Get(site, card, Rows::kRowVCard_Picture);
        // A card without a picture, or a topic without a media library, leaves the path empty,
        // which later selects a plain fill in the text colour.
        QString path =
            !muid.isEmpty() && media ? media->GetMediaRelPath(muid, width, false) : QString();
        path = HTMLEscapeAttr(path);
        // An unquoted url() cannot hold spaces. The quotes are single because double ones delimit
        // the style attribute around it.
        if (path.contains(u' '))
            path = u'\'' + path + u'\'';
        QString link = LinkOpening(QxSettings::Get(site, card, Rows::kRowVCard_Link));
        // The link is converted in place, so hasLink has to be read afterwards. The tag is still
        // without its closing bracket here.
        StoredLinkToPageHtml(gen, link);
        const bool hasLink = !link.isEmpty();
        // In hover mode the link encloses the overlay with the texts, so it repeats their colour;
        // an anchor would otherwise take the colour of the page's links.
        const QString linkOpen =
            hasLink
                ? link + (hover ? QStringLiteral(" style=\"") + colour + u'"' : QString()) + u'>'
                : QString();
        const QString nameValue = QxSettings::Get(site, card, Rows::kRowVCard_Name);
        const QString textValue = QxSettings::Get(site, card, Rows::kRowVCard_Text);
        QString name;
        // Without hover the name is a link of its own, next to the one around the picture. With
        // hover it already stands inside the link around the overlay, and anchors must not be
        // nested.
        if (!nameValue.isEmpty())
            name = QStringLiteral("<p style=\"margin:0;") + nameStyle + QStringLiteral("\">") +
                   (hover ? QString() : linkOpen) + PageHtml(gen, StoredTextAsContent(nameValue)) +
                   (hasLink && !hover ? QStringLiteral("</a>") : QString()) +
                   QStringLiteral("</p>");
        QString text;
        if (!textValue.isEmpty())
            text = QStringLiteral("<span style=\"width:100%;") + textFont + QStringLiteral("\">") +
                   PageHtml(gen, StoredTextAsContent(textValue)) + QStringLiteral("</span>");

        if (marquee)
            r += QStringLiteral("<li><div class=\"marquee") + SE + QStringLiteral("-item\">");
        // The background belongs to the outer div without hover and to the overlay with it. Round
        // shapes get no shadow here, since this box also holds the text below the picture and is
        // not round as a whole; the picture div carries the shadow instead.
        const QString outer =
            hover ? (roundShape ? QStringLiteral("border-radius:50%;") : shadow)
                  : (roundShape ? QStringLiteral("border-radius:50% 50% 0 0;") : shadow) + bkg;
        const QString cardClass =
            hover ? (editing ? QStringLiteral("sobj lve-editable") : QStringLiteral("sobj"))
                  : QString();
        // Without hover the editing part ends the style attribute and opens a class attribute,
        // which the final quote then closes. The relative position makes this div the reference
        // for the absolutely placed edit button.
        r += QStringLiteral("<div ") +
             (hover ? QStringLiteral("class=\"") + cardClass + QStringLiteral("\" ") : QString()) +
             QStringLiteral("style=\"width:") + QString::number(width) +
             QStringLiteral("px;margin:10px;") +
             (rounded ? QStringLiteral("border-radius:5px;") : QString()) + outer +
             (editing ? (hover ? QStringLiteral("position:relative;")
                               : QStringLiteral("position:relative;\" class=\"lve-editable"))
                      : QString()) +
             QStringLiteral("\">");
        if (!hover)
            r += linkOpen;
        const QString picture =
            path.isEmpty() ? QStringLiteral("background-") + colour
                           : QStringLiteral("background:url(") + path +
                                 QStringLiteral(") no-repeat center;background-size:cover;");
        // The div has no content and gets its height from the padding, whose percentage refers to
        // the width of the parent: a card 220 wide gets a picture area 220 high, or 110 for the
        // wide shapes. A radius of 50% then makes a circle or an oval.
        r += QStringLiteral("<div style=\"") + picture + QStringLiteral("width:100%;") +
             (wide ? QStringLiteral("padding-top:50%;") : QStringLiteral("padding-top:100%;")) +
             (roundShape ? QStringLiteral("border-radius:50%;") + shadow : QString()) +
             (rounded ? (hover ? QStringLiteral("border-radius:5px;")
                               : QStringLiteral("border-radius:5px 5px 0 0;"))
                      : QString()) +
             (editing ? QStringLiteral("\" class=\"lve-editable") : QString()) +
             QStringLiteral("\"></div>");
        if (hasLink)
            r += hover ? linkOpen : QStringLiteral("</a>");
        if (!name.isEmpty() || !text.isEmpty()) {
            if (hover)
                r += QStringLiteral("<div class=\"soverlay") + fx +
                     QStringLiteral("\" style=\"text-align:") + align + u';' + colour + bkg +
                     (roundShape ? QStringLiteral("border-radius:50%;") + shadow : QString()) +
                     (rounded ? QStringLiteral("border-radius:5px;") : QString()) +
                     QStringLiteral("\"><div class=\"soverlay-text\">") + name + text +
                     QStringLiteral("</div></div>");
            else
                r += QStringLiteral("<div style=\"padding:8px;text-align:") + align + u';' +
                     colour + QStringLiteral("\">") + name + text + QStringLiteral("</div>");
        }
        // The hover link ends before the edit button, which is a link of its own; the button
        // stands over the card at the same place either way.
        if (hover && hasLink)
            r += QStringLiteral("</a>");
        // The message names the object by its handle and the card by its position from 0, so the
        // third card sends the handle followed by ",2". The last quote closes the handler
        // attribute that HandlerOpen began.
        if (editing)
            r += QStringLiteral("<a class=\"lve-toolbar lve-toolbar-btn\" style=\"z-index:2;"
                                "position:absolute;right:calc(50% - 10px);top:0;\" title=\"") +
                 HTMLEscapeAttr(_("Modify") + u' ' + _("Card").toLower()) +
                 QStringLiteral("\" href=\"javascript:;\" ") +
                 HandlerOpen(gen, QLatin1StringView("click")) +
                 QStringLiteral("appmsg('edit_vcard:") + handle + u',' + QString::number(n) +
                 QStringLiteral("');\">") +
                 GetSVGIconAsText(QStringLiteral("pencil-outline"), true) + QStringLiteral("</a>");
        r += QStringLiteral("</div>");
        if (marquee)
            r += QStringLiteral("</div></li>");
    }

    if (marquee) {
        r += QStringLiteral("</ul></div>");
        int displayed = QxSettings::Get(site, ABrickVal, Rows::kRowVCards_MarqueeDisplayed);
        // More than there are cards cannot be shown, and the fallback is one less than the count:
        // 8 asked for with 5 cards become 4, while 5 stay 5.
        if (count < 2 || displayed > count)
            displayed = count - 1;
        // The setting counts once for each card after the first, plus one second: 3 with 5 cards
        // gives 3 * 4 + 1 = 13 s.
        const int duration =
            QxSettings::Get(site, ABrickVal, Rows::kRowVCards_MarqueeDuration) * (count - 1) + 1;
        const QString mWidth =
            CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowVCards_MarqueeWidth),
                              QStringLiteral("100%"), TCSSValueKind::LengthOrAuto);
        const QString mHeight =
            CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowVCards_MarqueeHeight),
                              QStringLiteral("300px"), TCSSValueKind::LengthOrAuto);
        QString mColor =
            CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowVCards_MarqueeBkgColor),
                              QStringLiteral("#fff"), TCSSValueKind::Color);
        // An empty colour would leave declarations without a value once it replaces the var()
        // uses.
        if (mColor.isEmpty())
            mColor = QStringLiteral("#fff");
        // The uid names the marquee's classes and properties: in style text and selectors it is
        // escaped as an identifier, so that no uid can end a rule or the page's style element;
        // the script sets the properties by their names as such.
        const QString prefix = QStringLiteral("marquee") + suffix;
        const QString cssPrefix = QStringLiteral("marquee-") + CSSIdentifierPart(uid);
        // The width stays a calc() over the elements-displayed property, so that property has to
        // remain defined in both branches below.
        const QString elementWidth = QStringLiteral("calc( ") + mWidth +
                                     QStringLiteral(" / var(--") + cssPrefix +
                                     QStringLiteral("-elements-displayed) )");
        const QString total = QString::number(duration) + u's';
        QString css = ReadTextFileEnc(ProgramServices().TemplatesDir() +
                                          QStringLiteral("scripts/css/marquee.css"),
                                      TEncoding::UTF8);
        css.remove(QStringLiteral("\r\n"));
        if (design) {
            // Design pages keep the custom properties and only change their values. The names
            // searched for still hold the xx of the template, so the renaming comes last.
            SetFirstValue(css, QStringLiteral("--marquee-xx-width:"), mWidth);
            SetFirstValue(css, QStringLiteral("--marquee-xx-height:"), mHeight);
            SetFirstValue(css, QStringLiteral("--marquee-xx-elements:"), QString::number(count));
            SetFirstValue(css, QStringLiteral("--marquee-xx-element-width:"), elementWidth);
            SetFirstValue(css, QStringLiteral("--marquee-xx-animation-bkgcolor:"), mColor);
            SetFirstValue(css, QStringLiteral("--marquee-xx-animation-duration:"), total);
            SetFirstValue(css, QStringLiteral("--marquee-xx-elements-displayed:"),
                          QString::number(displayed));
            css.replace(QStringLiteral("marquee-xx"), cssPrefix);
        } else {
            // Other pages get the values in place of the var() uses. The closing bracket in each
            // pattern keeps elements from matching elements-displayed, and the renaming has to
            // wait, because the patterns would not be found after it.
            css.replace(QStringLiteral("var(--marquee-xx-width)"), mWidth);
            css.replace(QStringLiteral("var(--marquee-xx-height)"), mHeight);
            css.replace(QStringLiteral("var(--marquee-xx-elements)"), QString::number(count));
            css.replace(QStringLiteral("var(--marquee-xx-element-width)"), elementWidth);
            css.replace(QStringLiteral("var(--marquee-xx-animation-bkgcolor)"), mColor);
            css.replace(QStringLiteral("var(--marquee-xx-animation-duration)"), total);
            css.replace(QStringLiteral("marquee-xx"), cssPrefix);
            // The root block shrinks to elements-displayed, which the calc() of the element width
            // still reads. If no such block is found, the rules stay as they are.
            const QString root = QStringLiteral(":root{");
            const qsizetype at = css.indexOf(root);
            const qsizetype end = at < 0 ? -1 : css.indexOf(u'}', at + root.size());
            if (end >= 0)
                css.replace(at + root.size(), end - at - root.size(),
                            QStringLiteral("--") + cssPrefix +
                                QStringLiteral("-elements-displayed:") +
                                QString::number(displayed) + u';');
        }
        // JSON encoding makes the selector a script string and preserves backslashes that the
        // identifier escaping may have put in. It has to match the class of the list opened before
        // the loop.
        const QString selector =
            EncodeJSONString(QStringLiteral("ul.") + cssPrefix + QStringLiteral("-content"));
        const QString clones = QStringLiteral("; i++)");
        QString js;
        if (design) {
            const QString v =
                QStringLiteral("marquee_") + QString::number(gen.RandomNumber(120000));
            // The value is inserted as script text, so strings come in encoded and the card count
            // as a bare number. Properties set on the root element's own style outrank those from
            // the rules.
            const auto property = [&](const char *name, const QString &value) {
                return QStringLiteral("root.style.setProperty(") +
                       EncodeJSONString(QStringLiteral("--") + prefix + QLatin1String(name)) +
                       QStringLiteral(", ") + value + QStringLiteral(");");
            };
            js = QStringLiteral("var root = document.documentElement;var ") + v +
                 QStringLiteral(" = document.querySelector(") + selector + QStringLiteral(");") +
                 property("-width", EncodeJSONString(mWidth)) +
                 property("-height", EncodeJSONString(mHeight)) +
                 property("-elements", QString::number(count)) +
                 property("-element-width", EncodeJSONString(elementWidth)) +
                 property("-animation-bkgcolor", EncodeJSONString(mColor)) +
                 property("-animation-duration", EncodeJSONString(total)) +
                 QStringLiteral("for(let i=0; i<") + QString::number(displayed) + clones + v +
                 QStringLiteral(".appendChild(") + v +
                 QStringLiteral(".children[i].cloneNode(true));");
        } else {
            // A const may be declared only once in a scope, unlike the var of the design script,
            // so its name comes from the object's uid. With 3 shown of 5 cards, copies of the
            // first three follow the fifth, making 8 items.
            const QString v = QStringLiteral("marquee_") + ScriptNamePart(uid);
            js = QStringLiteral("const ") + v + QStringLiteral(" = document.querySelector(") +
                 selector + QStringLiteral(");for(let i=0; i<") + QString::number(displayed) +
                 clones + v + QStringLiteral(".appendChild(") + v +
                 QStringLiteral(".children[i].cloneNode(true));");
        }
        // Both texts are appended, because other objects of the page may have added theirs before.
        gen.FGP_DocCss += css;
        gen.FGP_DocCodeJs += js;
    }
    return r;
}
