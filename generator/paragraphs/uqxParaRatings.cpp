// Ratings: customer testimonials as a list of blocks or as a carousel. The carousel starts on a
// faded copy of its first slide, which is removed once the show has moved to the real one, so
// that the first slide fades in like the others.
#include "generator/paragraphs/uqxParaRatings.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <algorithm>

namespace Rows = QxElementRows;

// More star places than a rating can mean would only make a huge page.
static const int MaxStarPlaces = 100;

// Reads the value as text: its leading digits are the full stars and a closing ".5" adds a half
// one. "4.5" of 5 gives four full stars and a half star, "3" of 5 three full and two empty ones,
// and "4.5" with maxrate 0 gets five places. The size classes go into the markup as they come, so
// the caller escapes them and supplies the leading space.
QString GetRatingStars(const QString &value, int maxrate, const QString &sz)
{
    qsizetype digits = 0;
    // Only the digits up to the first other character count, because toInt would reject "4.5" as a
    // whole.
    while (digits < value.size() && value.at(digits) >= u'0' && value.at(digits) <= u'9')
        ++digits;
    bool ok = false;
    int v = value.left(digits).toInt(&ok);
    // The conversion fails in two cases: with no leading digit, which means no stars, and with a
    // number too large for an int, which counts as the maximum.
    if (!ok)
        v = digits > 0 ? MaxStarPlaces : 0;
    v = std::min(v, MaxStarPlaces);
    const bool half = value.endsWith(QLatin1String(".5"));
    // Without a fixed number of places the row is as long as the value needs: "4" takes four
    // places, "4.5" five.
    int m = maxrate == 0 ? v + (half ? 1 : 0) : maxrate;
    // Caps a large maxrate, and also the 101 places that a capped value of 100 with a half star
    // would ask for.
    m = std::min(m, MaxStarPlaces);
    QString r;
    const int full = std::min(v, m);
    for (int i = 0; i < full; ++i)
        r += QStringLiteral("<i class=\"fa fa-star") + sz + QStringLiteral("\"></i>");
    // A negative maxrate makes full negative; counting from zero keeps the row empty then.
    int placed = std::max(full, 0);
    // The half star needs a free place: "5.5" of 5 shows five full stars and no half.
    if (v < m && half) {
        r += QStringLiteral("<i class=\"fa fa-star-half-full") + sz + QStringLiteral("\"></i>");
        ++placed;
    }
    for (int i = placed; i < m; ++i)
        r += QStringLiteral("<i class=\"fa fa-star-o") + sz + QStringLiteral("\"></i>");
    return r;
}

// Reads and escapes the settings once, then turns each rating into picture, name, text and stars,
// and puts these together as a list entry or as a slide. The slide show also appends its start
// code to gen.FGP_DocReadyJs, where the order of the pieces matters. No ratings give an empty
// string for a list, but still the empty carousel frame for a slide show.
QString BrickVal_GenerateRatings(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW)
{
    objW.clear();
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    TQxSite &site = *topic.FParentSite;
    const bool design = gen.Design();
    // The edit buttons belong to the design page, but not while the theme is being edited.
    const bool editing = design && !gen.ThemeEditing();

    QString width = QxSettings::Get(site, ABrickVal, Rows::kRowRatings_Width);
    // An empty width means the full width and a bare number means pixels: "300" becomes "300px",
    // while "50%" stays as it is.
    if (width.isEmpty())
        width = QStringLiteral("100%");
    else if (width.back().isDigit())
        width += QStringLiteral("px");
    // Escaped here once, since W is put into style attributes below and handed on through objW.
    const QString W = HTMLEscapeAttr(
        CssValueOrDefault(width, QStringLiteral("100%"), TCSSValueKind::LengthOrAuto));
    // Kept unescaped because it is compared with "100%" below; it is escaped where it enters the
    // paragraph's style.
    const QString fontSize =
        CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowRatings_FontSize),
                          QStringLiteral("100%"), TCSSValueKind::Length);
    const QString align =
        CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowRatings_Align),
                          QStringLiteral("left"), TCSSValueKind::Keyword);
    // AE goes into markup and class names; the comparisons below use the unescaped align.
    const QString AE = HTMLEscapeAttr(align);
    const bool center = align == QLatin1String("center");
    const QString color1 =
        HTMLEscapeAttr(CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowRatings_Color1),
                                         QStringLiteral("#ff9800"), TCSSValueKind::Color));
    // An empty second colour means that none was chosen. Each use below tests for that and leaves
    // out its colour rule, so that the text keeps the page's colour.
    const QString color2 =
        HTMLEscapeAttr(CssValueOrDefault(QxSettings::Get(site, ABrickVal, Rows::kRowRatings_Color2),
                                         QString(), TCSSValueKind::Color));
    const int style = QxSettings::Get(site, ABrickVal, Rows::kRowRatings_Style);
    const int quote = QxSettings::Get(site, ABrickVal, Rows::kRowRatings_Quote);
    const QString frame = QxSettings::Get(site, ABrickVal, Rows::kRowRatings_PictureFrame);
    const bool slide =
        QxSettings::Get(site, ABrickVal, Rows::kRowRatings_Display) == QLatin1String("slide");
    const bool indicators = QxSettings::Get(site, ABrickVal, Rows::kRowRatings_SliderIndicators);
    const int speed = QxSettings::Get(site, ABrickVal, Rows::kRowRatings_SliderSpeed);
    const QString size = QxSettings::Get(site, ABrickVal, Rows::kRowRatings_Size);
    const int maxrate = QxSettings::Get(site, ABrickVal, Rows::kRowRatings_MaxRate);

    const TXMLTag *list = ABrickVal->FindTag(QStringLiteral("ratings.ratings"));
    const QList<TXMLTag *> ratings =
        list ? list->FindTags(QStringLiteral("rating")) : QList<TXMLTag *>();
    const qsizetype count = ratings.size();

    // A rule closes each list entry, the last one included, but not when there is a single rating
    // or when quote is 0. With a second colour it becomes a faint line in that colour.
    QString separator;
    if (!slide && count != 1 && quote != 0)
        separator = QStringLiteral("<hr style=\"margin:8px 0 0 0;") +
                    (color2.isEmpty() ? QString()
                                      : QStringLiteral("opacity:.3;border-top:0;border-bottom: "
                                                       "1px solid ") +
                                            color2 + u';') +
                    QStringLiteral("\">");
    // "rounded" is drawn with an inline style, and another frame name becomes a class, as "shadow"
    // would give "frm-shadow". At most one of frameStyle and frameClass is filled.
    const bool rounded = frame == QLatin1String("rounded");
    const QString frameStyle =
        rounded ? QStringLiteral("border-radius:50%;overflow:hidden;") : QString();
    const QString frameClass =
        !rounded && !frame.isEmpty()
            ? QStringLiteral("class=\"frm-") + HTMLEscapeAttr(frame) + QStringLiteral("\" ")
            : QString();
    // In a list the picture is 160 pixels wide when centred above the text and 75 beside it. A
    // slide show takes its own setting instead, where "200px" and "200" both give 200.
    int picWidth = center ? 160 : 75;
    if (slide) {
        bool ok = false;
        picWidth = ReplaceFirst(QxSettings::Get(site, ABrickVal, Rows::kRowRatings_PictureWidth),
                                QStringLiteral("px"), QString())
                       .trimmed()
                       .toInt(&ok);
        // Anything but a number of pixels shows the pictures at the default width.
        if (!ok || picWidth <= 0)
            picWidth = 300;
    }
    // The leading space separates the size from the icon class it is appended to in
    // GetRatingStars.
    const QString sz = size.isEmpty() ? QString() : u' ' + HTMLEscapeAttr(size);
    QString nameSize;
    // A size that ends in a digit and "x" also enlarges the name, by ten percent per step: "fa-2x"
    // gives "font-size:120%". Other sizes leave nameSize empty.
    if (size.size() >= 2 && size.endsWith(u'x') && size.at(size.size() - 2).isDigit())
        nameSize = QStringLiteral("font-size:1") + size.at(size.size() - 2) + QStringLiteral("0%");

    QString r;
    QString uid;
    // Builds a jQuery selector such as $("#uid-carousel"). It holds uid by reference because the
    // uid is filled in only afterwards, in the slide branch, so it must not be called for a list.
    const auto selector = [&uid](const char *suffix) {
        return QStringLiteral("$(") + EncodeJSONString(u'#' + uid + QLatin1String(suffix)) + u')';
    };
    if (slide) {
        uid = topic.BrickVal_GetUId(ABrickVal);
        const QString U = HTMLEscapeAttr(uid);
        r = QStringLiteral("<div id=\"") + U +
            QStringLiteral("-carousel\" class=\"carousel slide\" style=\"max-width:100%;width:") +
            W + u';' + (indicators ? QStringLiteral("margin-top:8px;") : QString()) +
            QStringLiteral("\">");
        // The indicators start hidden and are shown by the script below once the extra one for the
        // faded slide is gone.
        if (indicators) {
            // Centres the row by moving it left by half its width, at 12 pixels for each rating:
            // four ratings give 50% minus 24 pixels.
            r += QStringLiteral(
                     "<ol class=\"carousel-indicators\" style=\"left:calc( 50% - 12px * ") +
                 QString::number(count) + QStringLiteral(" / 2 );top:-10px;display:none\">");
            for (qsizetype n = 0; n < count; ++n) {
                const QString li = QStringLiteral("data-target=\"#") + U +
                                   QStringLiteral("-carousel\" data-slide-to=\"");
                // The faded copy of the first slide needs an indicator of its own, so that slides
                // and indicators stay equal in number. Its id lets the script remove it together
                // with that slide.
                if (n == 0)
                    r += QStringLiteral("<li id=\"") + U + QStringLiteral("-idctr\" ") + li +
                         QStringLiteral("0\" class=\"active small\"><!----></li>");
                r += QStringLiteral("<li ") + li + QString::number(n) +
                     QStringLiteral("\" class=\"active small\"><!----></li>");
            }
            r += QStringLiteral("</ol>");
        }
        r += QStringLiteral("<div class=\"carousel-inner\">");
        // The speed is in seconds and the carousel wants milliseconds: 5 becomes 5000. This call
        // has to be in the start code before the "next" call that the first slide appends below.
        gen.FGP_DocReadyJs += selector("-carousel") + QStringLiteral(".carousel({interval:") +
                              QString::number(speed) + QStringLiteral("000});");
    }

    const QString handle = editing ? site.ElementHandle(ABrickVal) : QString();
    TQxMediaLib *media = topic.MediaLib();
    for (qsizetype n = 0; n < count; ++n) {
        const TXMLTag *rating = ratings.at(n);
        QString picture;
        const QString muid = QxSettings::Get(site, rating, Rows::kRowRating_Picture);
        if (!muid.isEmpty()) {
            QString js;
            // Without a media library the image stays empty, and the replacements below then find
            // nothing to change.
            QString img = media ? media->GetMediaImgHtml(muid, js, picWidth, 0, false, false, false)
                                : QString();
            if (!frameClass.isEmpty()) {
                img = ReplaceFirst(img, QStringLiteral("<img "),
                                   QStringLiteral("<img ") + frameClass);
            } else if (rounded) {
                // A tag may carry only one style attribute, as browsers ignore a second one. An
                // existing style is therefore extended at its front, and a new one is added only
                // where there is none.
                if (img.contains(QLatin1String(" style=\"")))
                    img = ReplaceFirst(img, QStringLiteral(" style=\""),
                                       QStringLiteral(" style=\"") + frameStyle);
                else
                    img = ReplaceFirst(img, QStringLiteral("<img "),
                                       QStringLiteral("<img style=\"") + frameStyle +
                                           QStringLiteral("\" "));
            }
            // The class carries the alignment; a picture with a frame class gets a second one,
            // such as "imgc-left5px".
            picture =
                QStringLiteral("<div class=\"imgcarousel-") + AE +
                (frameClass.isEmpty() ? QString()
                                      : QStringLiteral(" imgc-") + AE + QStringLiteral("5px")) +
                QStringLiteral("\">") + img + QStringLiteral("</div>");
        }
        QString name = StoredTextAsContent(QxSettings::Get(site, rating, Rows::kRowRating_Name));
        // Non-breaking spaces keep a name of several words on one line.
        name.replace(u' ', QStringLiteral("&nbsp;"));
        HtmlToPageHtml(gen, name);
        // The stored text is kept because the quote marks added below make text non-empty even
        // when nothing was entered.
        const QString rawText = QxSettings::Get(site, rating, Rows::kRowRating_Text);
        QString text = PageHtml(gen, StoredTextAsContent(rawText));
        QString lineStyle;
        const auto coloured = [&](const QString &t) {
            return color2.isEmpty() ? t
                                    : QStringLiteral("<span style=\"color:") + color2 +
                                          QStringLiteral("\">") + t + QStringLiteral("</span>");
        };
        // Starts with the semicolon because it is appended to a font-size rule.
        const QString colourPart =
            color2.isEmpty() ? QString() : QStringLiteral(";color:") + color2;
        // Quote 0 colours the text, 1 and 2 set large coloured marks around text in the page's
        // colour, and 3 puts plain quotation marks around coloured text. Another value leaves text
        // and name unchanged.
        switch (quote) {
        case 0:
            text = coloured(text);
            break;
        case 1:
        case 2: {
            const QString em = quote == 1 ? QStringLiteral("1.4em") : QStringLiteral("1.3em");
            const QString open = quote == 1 ? QStringLiteral("«") : QStringLiteral("“");
            const QString close = quote == 1 ? QStringLiteral("»") : QStringLiteral("”");
            // In a list the closing mark is pinned to the bottom of the paragraph, so that its
            // larger size does not stretch the last line; in a slide it simply follows the text.
            text = QStringLiteral("<span style=\"font-size:") + em + colourPart +
                   QStringLiteral("\">") + open + QStringLiteral("</span>") + text +
                   QStringLiteral("<span style=\"") +
                   (slide ? QString() : QStringLiteral("position:absolute;bottom:.1em;")) +
                   QStringLiteral("font-size:") + em + colourPart + QStringLiteral("\">") + close +
                   QStringLiteral("</span>");
            // The relative position makes the paragraph the reference for the absolutely placed
            // closing mark. Without it the mark would be placed against some outer element.
            lineStyle = QStringLiteral("line-height:") + em + QStringLiteral(";position:relative;");
            name = QStringLiteral("<span style=\"") +
                   (color2.isEmpty() ? QString() : QStringLiteral("color:") + color2 + u';') +
                   nameSize + QStringLiteral("\">") + name + QStringLiteral("</span>");
            break;
        }
        case 3:
            text = u'"' + coloured(text) + u'"';
            if (!nameSize.isEmpty())
                name = QStringLiteral("<span style=\"font-style:italic;") + nameSize +
                       QStringLiteral("\">") + name + QStringLiteral("</span>");
            break;
        default:
            break;
        }
        QString P;
        // A rating without text gets no paragraph at all, not one with only quote marks in it. The
        // default size of 100% is left out of the style.
        if (!rawText.isEmpty()) {
            QString ps;
            if (fontSize != QLatin1String("100%"))
                ps = QStringLiteral(" style=\"") + lineStyle + QStringLiteral("font-size:") +
                     HTMLEscapeAttr(fontSize) + u'"';
            else if (!lineStyle.isEmpty())
                ps = QStringLiteral(" style=\"") + lineStyle + u'"';
            P = QStringLiteral("<p") + ps + u'>' + text + QStringLiteral("</p>");
        }
        // Tests the stored name, because the quote styles may already have wrapped an empty one in
        // a span.
        const bool hasName = !QxSettings::Get(site, rating, Rows::kRowRating_Name).isEmpty();
        const QString stars =
            GetRatingStars(QxSettings::Get(site, rating, Rows::kRowRating_Value), maxrate, sz);

        if (!slide) {
            // The quote at the very end closes the style attribute, or, while editing, the class
            // attribute that has been opened after it. The relative position there holds the edit
            // button in place.
            const QString open =
                QStringLiteral("<div style=\"width:") + W + QStringLiteral(";margin:0 1em 1em 0;") +
                (center ? QString() : QStringLiteral("text-align:") + AE + u';') +
                QStringLiteral("overflow:hidden;") +
                (editing ? QStringLiteral("position:relative;\" class=\"lve-editable")
                         : QString()) +
                QStringLiteral("\">");
            // Style 0 puts the text before the stars and style 1 after them; with another value a
            // list entry shows no text.
            r += open + open + picture + (style == 0 ? P : QString()) +
                 QStringLiteral("<span style=\"color:") + color1 + QStringLiteral("\">") + stars +
                 QStringLiteral("</span>") + (hasName ? u' ' + name : QString()) +
                 (style == 1 ? P : QString());
            // The pencil sends the element's handle and the rating's index, counted from 0 in the
            // order of the list, so the receiver has to count the same way.
            if (editing)
                r +=
                    QStringLiteral("<a class=\"lve-toolbar lve-toolbar-btn\" "
                                   "style=\"color:black;z-index:2;position:absolute;right:calc(50% "
                                   "- 10px);top:0;\" title=\"") +
                    HTMLEscapeAttr(_("Modify") + u' ' + _("Rating").toLower()) +
                    QStringLiteral("\" href=\"javascript:;\" ") +
                    HandlerOpen(gen, QLatin1StringView("click")) +
                    QStringLiteral("appmsg('edit_rating:") + handle + u',' + QString::number(n) +
                    QStringLiteral("');\"><i class=\"fa fa-pencil\"></i></a>");
            // Closes the two divs opened above; the rule lies within the inner one.
            r += separator + QStringLiteral("</div></div>");
            continue;
        }

        const QString starsSpan = QStringLiteral("<span style=\"color:") + color1 +
                                  QStringLiteral(";line-height:1.2") +
                                  (center ? QString() : QStringLiteral(";margin-bottom:8px")) +
                                  QStringLiteral("\">") + stars + QStringLiteral("</span>");
        const QString nameSpan =
            hasName
                ? QStringLiteral("<span") +
                      (style == 1 ? QStringLiteral(" style=\"margin-bottom:0.8em\"") : QString()) +
                      u'>' + name + QStringLiteral("</span>")
                : QString();
        const QString starsAndName = starsSpan + nameSpan;
        // The first slide is written first as the faded, active copy. The id is what the start
        // code uses to remove it again.
        QString block = n == 0 ? QStringLiteral("<div id=\"") + HTMLEscapeAttr(uid) +
                                     QStringLiteral("-initcitem\" class=\"active item\" "
                                                    "style=\"opacity:0.3;\">")
                               : QStringLiteral("<div class=\"item\" >");
        block += QStringLiteral("<div style=\"justify-content:center;display:flex;flex-wrap:wrap;"
                                "align-items:center;flex-direction:column;text-align:center\">");
        // Centred slides stack everything in one column. Otherwise the picture stands beside a
        // column with stars, name and possibly the text.
        if (center) {
            block += picture + (style == 0 ? P + starsAndName : starsAndName + P);
        } else {
            // A picture of at least 120 pixels leaves the text beside it in the column. With a
            // narrower one, say 100 pixels, the text goes below the row and uses the full width.
            const QString column =
                QStringLiteral("<div style=\"display:flex;flex-direction:column;justify-content:"
                               "center;text-align:center;max-width:70%\">") +
                (style == 1 ? starsAndName : QString()) + (picWidth >= 120 ? P : QString()) +
                (style == 0 ? starsAndName : QString()) + QStringLiteral("</div>");
            // Right alignment puts the picture after the column, any other value before it.
            block += QStringLiteral("<div style=\"display:flex;flex-direction:row\">") +
                     (align == QLatin1String("right") ? column + picture : picture + column) +
                     QStringLiteral("</div>") + (picWidth < 120 ? P : QString());
        }
        block += QStringLiteral("</div></div>");
        r += block;
        if (n == 0) {
            // The same slide once more, as the real first slide.
            QString copy = ReplaceFirst(block,
                                        QStringLiteral("id=\"") + HTMLEscapeAttr(uid) +
                                            QStringLiteral("-initcitem\" "),
                                        QString());
            // The real slide must not be active as well, since a carousel shows one active slide
            // at a time. The replacements change the first match only, which is the slide's own
            // opening tag and not a rating's text.
            copy = ReplaceFirst(copy, QStringLiteral("class=\"active item\""),
                                QStringLiteral("class=\"item\""));
            copy = editing
                       ? ReplaceFirst(copy, QStringLiteral("opacity:0.3;"), QString())
                       : ReplaceFirst(copy, QStringLiteral(" style=\"opacity:0.3;\""), QString());
            r += copy;
            // Moves on at once from the faded copy to the real slide. After 700 milliseconds, when
            // that move has had time to finish, it removes the copy and its extra indicator and
            // shows the indicator row, which then matches the ratings one to one.
            gen.FGP_DocReadyJs +=
                selector("-carousel") + QStringLiteral(".carousel(\"next\");setTimeout(()=>{") +
                selector("-initcitem") + QStringLiteral(".remove();") +
                (indicators
                     ? selector("-idctr") + QStringLiteral(".remove();") + selector("-carousel") +
                           QStringLiteral(".find(\".carousel-indicators\").show();")
                     : QString()) +
                QStringLiteral("},700);");
        }
    }
    if (slide) {
        // Closes the inner carousel element and the carousel itself.
        r += QStringLiteral("</div></div>");
        objW = W + QStringLiteral(";margin-bottom:0");
    }
    return r;
}

// Made-up names of the sample testimonials.
static const char *const SampleNames[] = {N_("Emma Lindqvist"), N_("Lucas Moreau"),
                                          N_("Amara Okafor"),   N_("Hiro Tanaka"),
                                          N_("Sofia Romano"),   N_("Daniel Brooks")};

// Samples repeat in a cycle, six names and pictures but four texts, so index 7 takes name 1 and
// text 3. Adding the length before the second remainder keeps negative indexes in range: -1 gives
// name 5.
QString GetRatingsSample(const QString &field, int index)
{
    const int n6 = ((index % 6) + 6) % 6;
    if (field == QLatin1String("name"))
        return _(SampleNames[n6]);
    if (field == QLatin1String("text")) {
        static const char *const texts[] = {"Interdum eget eleifend", "Elementum ornare sapien",
                                            "Officia deserunt mollitia", "Mauris vitae bibendum"};
        return QLatin1String(texts[((index % 4) + 4) % 4]);
    }
    // Names 0 and 1 share "avatar.png"; 2 to 5 have numbered pictures, "avatar2.png" to
    // "avatar5.png".
    if (field == QLatin1String("img"))
        return ProgramServices().TemplatesDir() + QStringLiteral("images/") +
               (n6 <= 1 ? QStringLiteral("avatar.png")
                        : QStringLiteral("avatar") + QString::number(n6) + QStringLiteral(".png"));
    if (field == QLatin1String("link")) {
        QString undefined = _("<not defined yet>");
        // Drops the first and last character, the angle brackets, and starts with a capital: "<not
        // defined yet>" becomes "Not defined yet". A translation has to keep a bracket at both
        // ends, or it loses a letter.
        undefined = undefined.mid(1, undefined.size() - 2);
        if (!undefined.isEmpty())
            undefined[0] = undefined[0].toUpper();
        // Escaped for the script string first and for the attribute second, because the browser
        // undoes them in the opposite order.
        return QStringLiteral("<a href=\"javascript:alert('") +
               HTMLEscapeAttr(EscapeJSString(_("Link") + QStringLiteral(" : ") + undefined, {})) +
               QStringLiteral("');\"></a>");
    }
    return _("<no label>");
}
