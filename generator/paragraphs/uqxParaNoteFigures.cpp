/*
 * Builds the HTML of sticky notes, key figures and percentage bars from settings stored in a
 * paragraph's XML. Each generator looks up its own element, gives an empty string when that is
 * missing, reads its settings as typed rows and joins the markup piece by piece. Free-form sizes
 * and colours are checked before they enter a style attribute, and texts are escaped on the way
 * out. Key figures and bars loop over their entries; in design mode, outside theme editing, each
 * entry gets a button whose message carries the paragraph's handle and the entry's zero-based
 * index.
 */
#include "generator/paragraphs/uqxParaNoteFigures.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxIcons.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

namespace Rows = QxElementRows;

// A size typed as "250", "250px" or " 250PX ": lower-cased, trimmed and its first "px" dropped;
// def when what is left is no whole number.
static int PixelSize(const QString &text, int def)
{
    QString s = text.toLower().trimmed();
    // Only the first "px" goes: "250px" leaves "250", while "12.5px" leaves "12.5", which toInt
    // rejects, so def is used. An empty text fails the same way.
    const qsizetype px = s.indexOf(QLatin1String("px"));
    if (px >= 0)
        s.remove(px, 2);
    bool ok = false;
    const int value = s.toInt(&ok);
    return ok ? value : def;
}

// A stored size, colour or alignment as the value of one style declaration: only letters,
// digits, blanks and "#%.,()-+_" may stand in it, so that it can neither end its declaration or
// rule nor start a comment, a string or an escape; def otherwise.
static QString StyleValueOr(const QString &value, const QString &def)
{
    // One character outside the set rejects the whole value: "80%;color:red" gives def because of
    // the semicolon. The test for codes below 128 is needed since isLetterOrNumber also accepts
    // letters of other scripts. An empty value never enters the loop and comes back empty, so
    // callers that want a default for it apply ColourOr first.
    for (const QChar c : value) {
        const bool plain =
            (c.unicode() < 128 && c.isLetterOrNumber()) || QStringView(u" #%.,()-+_").contains(c);
        if (!plain)
            return def;
    }
    return value;
}

static QString Escaped(const QString &text)
{
    return HTMLEscapeText(text, QStringLiteral("<br>"));
}

static QString Px(int value)
{
    return QString::number(value) + QStringLiteral("px");
}

// The title of the entries' edit buttons.
static QString ModifyFigureTitle()
{
    return HTMLEscapeAttr(_("Modify") + QLatin1Char(' ') + _("Key figure").toLower());
}

// The list is named by a dotted path such as "keyfigurebars.keyfigures". A missing list gives no
// entries, so the callers' loops run zero times and need no test of their own.
static TXMLTags Entries(const TXMLTag *ABrickVal, const QString &list, const QString &entry)
{
    const TXMLTag *tag = ABrickVal->FindTag(list);
    return tag ? tag->FindTags(entry) : TXMLTags();
}

// A colour left empty falls back to def as a missing one does.
static QString ColourOr(const QString &colour, const QString &def)
{
    return colour.isEmpty() ? def : colour;
}

// The entries' labels are in the language of the site open in the window, the one their editor
// writes; nothing without an open site.
static QString OpenSiteLabel(const TXMLTag *entry,
                             const QxSettings::TRow<QxSettings::TKind::LocString> &row)
{
    // The label is read against the open site, while the other values of an entry are read against
    // the topic's own site; the two can differ when another site than the open one is generated.
    const TQxSite *open = QxMainServices().FCurrentSite;
    return open ? QxSettings::Get(*open, entry, row) : QString();
}

// Collects the inline style in S first, then writes the frame, the optional pin and the note with
// its title, text and author. The title and the author bring their own markup and are left out
// when empty; the text is written in any case.
QString BrickVal_GeneratePostIt(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                QString &objW)
{
    Q_UNUSED(gen);
    Q_UNUSED(objW);
    // Settings are read against the topic's site, so a topic without one gives nothing.
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    const TQxSite &site = *topic.FParentSite;
    const TXMLTag *note = ABrickVal->FindTag(QStringLiteral("postit"));
    if (!note)
        return QString();
    const int width = PixelSize(QxSettings::Get(site, note, Rows::kRowPostIt_Width), 300);
    const QString bkg = StyleValueOr(QxSettings::Get(site, note, Rows::kRowPostIt_BkgColor),
                                     QStringLiteral("#ffffa5"));
    const QString size = StyleValueOr(QxSettings::Get(site, note, Rows::kRowPostIt_FontSize),
                                      QStringLiteral("100%"));
    // The plus sign is dropped before the checks, so "+5" turns the note by 5 degrees and "+0"
    // becomes "0", for which no transform is written. An empty setting is no number and gives the
    // -3 of the fallback.
    QString rotation = QxSettings::Get(site, note, Rows::kRowPostIt_Rotate);
    const qsizetype plus = rotation.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        rotation.remove(plus, 1);
    // The angle is the one number of rotate(...deg): anything else would leave the function.
    bool isNumber = false;
    rotation.trimmed().toDouble(&isNumber);
    if (!isNumber)
        rotation = QStringLiteral("-3");

    // The width is a maximum, so the note can shrink in a narrow column. It is written even at its
    // default of 300, unlike the colour and the font size that follow.
    QString S = QStringLiteral("max-width:") + Px(width) + QLatin1Char(';');
    // Values equal to the default are left out and stay with the style sheet. The comparison is by
    // text, so "#FFFFA5" is written although it names the same colour.
    if (bkg != QLatin1String("#ffffa5"))
        S += QStringLiteral("background:") + HTMLEscapeAttr(bkg) + QLatin1Char(';');
    if (size != QLatin1String("100%"))
        S += QStringLiteral("font-size:") + HTMLEscapeAttr(size) + QLatin1Char(';');
    if (rotation != QLatin1String("0"))
        S += QStringLiteral("transform:rotate(") + HTMLEscapeAttr(rotation) +
             QStringLiteral("deg);");
    S += QxSettings::Get(site, note, Rows::kRowPostIt_DarkText) ? QStringLiteral("color:#000;")
                                                                : QStringLiteral("color:#fff;");

    QString r = QStringLiteral("<div class=\"qx-postit\">");
    if (QxSettings::Get(site, note, Rows::kRowPostIt_Pin)) {
        // The site's style sheet holds a class per pin colour.
        const QString colour = QxSettings::Get(site, note, Rows::kRowPostIt_PinColor);
        // The colour's digits become part of a class name: "#ff0000" gives "pinff0000". Without a
        // "#" indexOf gives -1 and mid(0) keeps the whole text. The leading blank separates the
        // class from "qx-pin" before it.
        const QString P =
            colour == QLatin1String("#a9a9a9")
                ? QStringLiteral(" pindefault")
                : QStringLiteral(" pin") + HTMLEscapeAttr(colour.mid(colour.indexOf(u'#') + 1));
        r += QStringLiteral("<i class=\"qx-pin") + P + QStringLiteral("\"></i>");
    }
    r += QStringLiteral("<div class=\"qx-note\" style=\"") + S + QStringLiteral("\">");
    const QString title = QxSettings::Get(site, note, Rows::kRowPostIt_Title);
    if (!title.isEmpty())
        r += QStringLiteral("<b>") + Escaped(title) + QStringLiteral("</b><br>");
    r += Escaped(QxSettings::Get(site, note, Rows::kRowPostIt_Text));
    const QString author = QxSettings::Get(site, note, Rows::kRowPostIt_Author);
    if (!author.isEmpty())
        r += QStringLiteral("<div class=\"qx-author\">") + Escaped(author) +
             QStringLiteral("</div>");
    // Closes the note and then the frame opened before the pin.
    return r + QStringLiteral("</div></div>");
}

// Reads what all figures share once, before the loop; each figure then becomes a ring or, with the
// design "icon", an icon block. objW is left as the caller set it.
QString BrickVal_GenerateKeyFigure(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                   QString &objW)
{
    Q_UNUSED(objW);
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    const TQxSite &site = *topic.FParentSite;
    const TXMLTag *bars = ABrickVal->FindTag(QStringLiteral("keyfigurebars"));
    if (!bars)
        return QString();
    // The measures derive from W by integer division. At the default of 160 the ring has a margin
    // of 32, a border of 16 and a value set in 40px; an icon block has a margin of 26.
    const int W = PixelSize(QxSettings::Get(site, bars, Rows::kRowKeyFigures_Width), 160);
    const QString fontsize = HTMLEscapeAttr(StyleValueOr(
        QxSettings::Get(site, bars, Rows::kRowKeyFigures_FontSize), QStringLiteral("80%")));
    const QString upper = QxSettings::Get(site, bars, Rows::kRowKeyFigures_Uppercase)
                              ? QStringLiteral("text-transform:uppercase;")
                              : QString();
    // Two fallbacks are needed: ColourOr replaces an empty colour, which StyleValueOr would let
    // through, and StyleValueOr replaces one with characters that may not stand in a style.
    const QString bkg =
        StyleValueOr(ColourOr(QxSettings::Get(site, bars, Rows::kRowKeyFigures_BkgColor),
                              QStringLiteral("transparent")),
                     QStringLiteral("transparent"));
    const QString duration = QxSettings::Get(site, bars, Rows::kRowKeyFigures_Duration);
    // Only the exact text "0" switches counting off; an empty duration still counts.
    const bool counting = duration != QLatin1String("0");
    const bool icons =
        QxSettings::Get(site, bars, Rows::kRowKeyFigures_Design) == QLatin1String("icon");
    // Left unescaped, because it passes through HTMLEscapeAttr with each figure's colour; escaping
    // it here too would do so twice.
    const QString defColour =
        StyleValueOr(ColourOr(QxSettings::Get(site, bars, Rows::kRowKeyFigures_Color),
                              QStringLiteral("#99ccff")),
                     QStringLiteral("#99ccff"));
    const QString E = IsDesignEditing(gen) ? QStringLiteral("class=\"lve-editable\" ") : QString();
    // The buttons have their own condition, apart from the "lve-editable" class, and do not appear
    // while a theme is edited.
    const bool buttons = gen.Design() && !gen.ThemeEditing();
    const QString handle = site.ElementHandle(ABrickVal);
    const QString durationAttr =
        QStringLiteral("data-duration=\"") + HTMLEscapeAttr(duration) + QStringLiteral("\" ");
    const QString value4 = Px(W / 4);

    QString r;
    const TXMLTags figures =
        Entries(ABrickVal, QStringLiteral("keyfigurebars.keyfigures"), QStringLiteral("keyfigure"));
    for (int i = 0; i < figures.size(); ++i) {
        const TXMLTag *figure = figures.at(i);
        // A figure's own colour comes first, then the colour set for all figures, and "#99ccff"
        // last.
        const QString colour = HTMLEscapeAttr(StyleValueOr(
            ColourOr(QxSettings::Get(site, figure, Rows::kRowKeyFigure_Color), defColour),
            defColour));
        const QString value = Escaped(QxSettings::Get(site, figure, Rows::kRowKeyFigure_Value));
        // Kept unescaped, since the ring writes the unit into an attribute and the icon block
        // writes it as text, and the two need different escaping.
        const QString unit = QxSettings::Get(site, figure, Rows::kRowKeyFigure_Unit);
        const QString label = Escaped(OpenSiteLabel(figure, Rows::kRowKeyFigure_Label));
        // HandlerOpen supplies the start of the handler attribute, so the text after the index
        // closes the quote and the tag. The index i counts the entries in stored order, and
        // whoever receives the message must count them the same way.
        const QString B =
            buttons ? QStringLiteral("<a class=\"lve-toolbar lve-toolbar-btn\" "
                                     "style=\"position:absolute;right:-10px;top:-10px\" title=\"") +
                          ModifyFigureTitle() + QStringLiteral("\" href=\"javascript:;\" ") +
                          HandlerOpen(gen, QLatin1StringView("click")) +
                          QStringLiteral("appmsg('edit_kfg:") + handle + QLatin1Char(',') +
                          QString::number(i) +
                          QStringLiteral("');\"><i class=\"fa fa-pencil\"></i></a>")
                    : QString();
        // At W = 160 the ring is a 160px square with its 16px border included, and a radius of
        // 150px is more than half the side, so a circle results. The bottom border takes the
        // background colour, by default transparent, which opens the ring there.
        if (!icons) {
            r += QStringLiteral("<div ") + E +
                 QStringLiteral("style=\"position:relative;display:inline-block;width:") + Px(W) +
                 QStringLiteral(";height:") + Px(W) + QStringLiteral(";margin:") + Px(W / 5) +
                 QStringLiteral(";border:") + Px(W / 10) + QStringLiteral(" solid ") + colour +
                 QStringLiteral(";border-radius:") + Px(W - 10) +
                 QStringLiteral(";text-align:center;box-shadow:inset 0 1px 0 "
                                "rgba(255,255,255,.8), inset 0 3px 5px rgba(0,0,0,.25);"
                                "box-sizing:border-box;border-bottom-color:") +
                 HTMLEscapeAttr(bkg) + QStringLiteral(";\"><p ");
            // The counting script reads the unit from the element, so a unit alone already
            // marks it for the script even when nothing is counted.
            if (counting || !unit.isEmpty())
                r += QStringLiteral("class=\"kfcounter\" ") +
                     (counting ? durationAttr : QString()) + QStringLiteral("data-unit=\"") +
                     HTMLEscapeAttr(unit) + QStringLiteral("\" ");
            // The value is centred by arithmetic. At W = 160 the space inside the border is 128px
            // high, and a line of 160 - 2 * 32 = 96px with 16px of margin above and below fills it
            // exactly. A change to one of these divisors needs a change to the others.
            r += QStringLiteral("style=\"position:absolute;top:0;width:100%;margin:") + Px(W / 10) +
                 QStringLiteral(" 0;font-size:") + value4 + QStringLiteral(";line-height:") +
                 Px(W - 2 * (W / 5)) + QStringLiteral(";font-weight:bold;\">") + value +
                 QStringLiteral("</p>");
            // The label's lower edge lies 20px below the ring's inner edge. At W = 160 the border
            // covers 16px of that, and the ring's 32px margin leaves room for the rest.
            r += QStringLiteral(
                     "<span style=\"position:absolute;left:0;bottom:-20px;width:100%;font-size:") +
                 fontsize + QLatin1Char(';') + upper +
                 QStringLiteral("opacity:.5;font-weight:bold;\">") + label +
                 QStringLiteral("</span>") + B + QStringLiteral("</div>");
            continue;
        }
        const QString icon = QxSettings::Get(site, figure, Rows::kRowKeyFigure_Icon);
        QString I;
        // A setting that starts with "fa fa-" is the class of a font icon and takes the figure's
        // colour. Any other text is handed to the media library as a uid, and without a library no
        // icon is drawn.
        if (icon.startsWith(QLatin1String("fa fa-"))) {
            I = QStringLiteral("<p style=\"line-height:1em;color:") + colour +
                QStringLiteral(";font-size:") + value4 + QStringLiteral(";\"><i class=\"") +
                HTMLEscapeAttr(icon) + QStringLiteral("\"></i></p>");
        } else if (!icon.isEmpty() && topic.MediaLib()) {
            QString js;
            I = topic.MediaLib()->GetMediaImgHtml(icon, js, 0, 0, false, false, false);
        }
        // With no icon set, the value itself takes the figure's colour. The unit has its own span
        // outside the counted one, so no "data-unit" is needed here, unlike in the ring.
        r += QStringLiteral("<div ") + E + QStringLiteral("style=\"display:inline-block;width:") +
             Px(W) + QStringLiteral(";margin:") + Px(W / 6) +
             QStringLiteral(";text-align:center;\">") + I + QStringLiteral("<p style=\"margin:0;") +
             (icon.isEmpty() ? QStringLiteral("color:") + colour + QLatin1Char(';') : QString()) +
             QStringLiteral("\"><span ") +
             (counting ? QStringLiteral("class=\"kfcounter\" ") + durationAttr : QString()) +
             QStringLiteral("style=\"line-height:1em;font-size:") + value4 +
             QStringLiteral(";font-weight:bold;\">") + value + QStringLiteral("</span><span>") +
             Escaped(unit) + QStringLiteral("</span></p>");
        // In this design the background setting colours the label's text; while it is
        // "transparent" the figure's colour is used instead.
        r += QStringLiteral("<span style=\"font-size:") + fontsize + QLatin1Char(';') + upper +
             QStringLiteral("color:") +
             HTMLEscapeAttr(bkg != QLatin1String("transparent") ? bkg : colour) +
             QStringLiteral(";font-weight:bold;\">") + label + QStringLiteral("</span>") + B +
             QStringLiteral("</div>");
    }
    return r;
}

QString BrickVal_GeneratePercentage(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                    QString &objW)
{
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    const TQxSite &site = *topic.FParentSite;
    const TXMLTag *bars = ABrickVal->FindTag(QStringLiteral("percentbars"));
    if (!bars)
        return QString();
    // Written only once the element is found, so the early returns above leave the caller's width
    // as it was.
    objW = HTMLEscapeAttr(StyleValueOr(QxSettings::Get(site, bars, Rows::kRowPercent_Width),
                                       QStringLiteral("460px")));
    // An empty size passes StyleValueOr and has a meaning of its own below: the bar is drawn
    // without its percentage text.
    const QString fontsize = StyleValueOr(QxSettings::Get(site, bars, Rows::kRowPercent_FontSize),
                                          QStringLiteral("80%"));
    const QString align = HTMLEscapeAttr(
        StyleValueOr(QxSettings::Get(site, bars, Rows::kRowPercent_Align), QStringLiteral("left")));
    // Applies to the percentage inside the bar, not to the label above it.
    const QString textColour = QxSettings::Get(site, bars, Rows::kRowPercent_DarkText)
                                   ? QStringLiteral("#000")
                                   : QStringLiteral("#fff");
    const QString R = QxSettings::Get(site, bars, Rows::kRowPercent_Rounded)
                          ? QStringLiteral("border-radius:16px;")
                          : QString();
    const QString defColour = StyleValueOr(
        ColourOr(QxSettings::Get(site, bars, Rows::kRowPercent_Color), QStringLiteral("#336699")),
        QStringLiteral("#336699"));
    const bool buttons = gen.Design() && !gen.ThemeEditing();
    const QString handle = site.ElementHandle(ABrickVal);

    // Without entries the result is an empty div, not an empty string.
    QString r = QStringLiteral("<div>");
    const TXMLTags entries =
        Entries(ABrickVal, QStringLiteral("percentbars.percentages"), QStringLiteral("percentage"));
    for (int i = 0; i < entries.size(); ++i) {
        const TXMLTag *entry = entries.at(i);
        // V is both the bar's width and its text: a stored "75" gives a bar 75% wide that reads
        // "75%". The sign is added here, so the stored value goes without one.
        const QString V = StyleValueOr(QxSettings::Get(site, entry, Rows::kRowPercentage_Value),
                                       QStringLiteral("100")) +
                          QLatin1Char('%');
        // This wrapper gives the absolutely positioned button its reference box. It is closed at
        // the end of the loop under the same condition, and the two tests must stay alike.
        if (buttons)
            r += QStringLiteral("<div class=\"lve-editable\" style=\"position:relative\"><a "
                                "class=\"lve-toolbar lve-toolbar-btn\" "
                                "style=\"position:absolute;top:0;right:0;\" title=\"") +
                 ModifyFigureTitle() + QStringLiteral("\" href=\"javascript:;\" ") +
                 HandlerOpen(gen, QLatin1StringView("click")) +
                 QStringLiteral("appmsg('edit_pct:") + handle + QLatin1Char(',') +
                 QString::number(i) + QStringLiteral("');\">") +
                 GetSVGIconAsText(QStringLiteral("pencil-outline"), true) + QStringLiteral("</a>");
        // Writes the label and opens the grey track; the coloured bar follows inside it. Both
        // carry R, so their corners are rounded alike.
        r += QStringLiteral("<p style=\"text-align:") + align + QStringLiteral("\">") +
             Escaped(OpenSiteLabel(entry, Rows::kRowPercentage_Label)) +
             QStringLiteral("</p><div style=\"background-color:#f1f1f1;box-shadow:1px 1px 1px "
                            "grey inset;") +
             R +
             (fontsize.isEmpty()
                  ? QString()
                  : QStringLiteral("font-size:") + HTMLEscapeAttr(fontsize) + QLatin1Char(';')) +
             QStringLiteral("margin-bottom:1em;\">");
        // Without a font size a non-breaking space stands in for the text, so that the bar keeps a
        // height.
        r += QStringLiteral("<div style=\"background-color:") +
             HTMLEscapeAttr(StyleValueOr(
                 ColourOr(QxSettings::Get(site, entry, Rows::kRowPercentage_Color), defColour),
                 defColour)) +
             QStringLiteral(";box-shadow:1px 1px 1px grey inset;text-align:center;"
                            "padding:0.01em;color:") +
             textColour + QLatin1Char(';') + R + QStringLiteral("width:") + HTMLEscapeAttr(V) +
             QStringLiteral("\">") + (fontsize.isEmpty() ? QStringLiteral("&nbsp;") : Escaped(V)) +
             QStringLiteral("</div></div>");
        if (buttons)
            r += QStringLiteral("</div>");
    }
    return r + QStringLiteral("</div>");
}
