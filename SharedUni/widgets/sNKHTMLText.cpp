/*
 * Shows a small tag language in a QLabel by translating it to Qt rich text. FText holds the markup
 * and is the source of every rendering: the setters, and a hover change that affects the colour,
 * go through Render, which rebuilds the rich text from FText, the link colours and the hovered
 * address. The translation is one pass from left to right without a tag stack, so pairing and
 * nesting are left to the markup. Tag values are escaped or checked against a pattern or range
 * before they enter an attribute.
 */
#include "SharedUni/widgets/sNKHTMLText.h"

#include "SharedUni/sNKUtilsOS.h"

#include <QRegularExpression>

TDzHTMLText::TDzHTMLText(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    // With this off QLabel emits linkActivated instead of opening the address itself, so the
    // signal and the opening both run through the handler below.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, [this](const QString &address) {
        // The signal goes first, so a directly connected slot can still change AutoOpenLink for
        // this very click.
        emit LinkClicked(address);
        if (AutoOpenLink)
            ShellOpenURL(address);
    });
    connect(this, &QLabel::linkHovered, this, [this](const QString &address) {
        if (address == FHoveredLink)
            return;
        // Stored even when no rendering follows, so that a hover colour set later finds the right
        // link. Qt reports an empty address when the mouse leaves a link, which takes the hover
        // colour away again.
        FHoveredLink = address;
        if (FStyleLinkHover.isValid() && FStyleLinkHover != FStyleLinkNormal)
            Render();
    });
}

void TDzHTMLText::SetText(const QString &markup)
{
    FText = markup;
    Render();
}

void TDzHTMLText::SetStyleLinkNormal(const QColor &color)
{
    FStyleLinkNormal = color;
    Render();
}

void TDzHTMLText::SetStyleLinkHover(const QColor &color)
{
    FStyleLinkHover = color;
    Render();
}

void TDzHTMLText::Render()
{
    // The palette is read at each rendering, so without a normal colour the links show the
    // palette's link colour as of the last Render.
    const QColor link =
        FStyleLinkNormal.isValid() ? FStyleLinkNormal : palette().color(QPalette::Link);
    setText(MarkupToRichText(FText, link, FStyleLinkHover, FHoveredLink));
}

static QString Escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

// A colour of the markup: a "#" with three or six hex digits, or a colour name.
static QString SafeColor(const QString &value)
{
    // Anchored at both ends because the result goes into a style attribute: "red" and "#f80" pass,
    // while "#ff80" and "red;x" give the empty text.
    static const QRegularExpression color(
        QStringLiteral("^(#[0-9A-Fa-f]{3}|#[0-9A-Fa-f]{6}|[A-Za-z]{1,30})$"));
    return color.match(value.trimmed()).hasMatch() ? value.trimmed() : QString();
}

// Plain text of the markup: an entity the label knows stays, any other "&" is shown as such.
static void AppendText(QString &out, QStringView text)
{
    static const QRegularExpression entity(
        QStringLiteral("^&(lt|gt|amp|quot|apos|nbsp|#[0-9]{1,7}|#x[0-9A-Fa-f]{1,6});"));
    // Each round copies the text up to the next "&" and then the "&" itself, whole entity or
    // escaped. In "R&D &lt;5" the first "&" is followed by "D", so it is escaped and from becomes
    // 2; the second starts a known entity, which is copied unchanged, and from becomes 8, leaving
    // "5" for the last line.
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', from)) {
        out += Escaped(text.mid(from, at - from));
        const QRegularExpressionMatch match = entity.match(text.mid(at));
        if (match.hasMatch()) {
            out += match.captured(0);
            from = at + match.capturedLength(0);
        } else {
            out += QLatin1String("&amp;");
            from = at + 1;
        }
    }
    out += Escaped(text.mid(from));
}

QString TDzHTMLText::MarkupToRichText(const QString &markup, const QColor &linkColor,
                                      const QColor &hoverColor, const QString &hoveredLink)
{
    static const QStringList plainTags = {
        QStringLiteral("b"),  QStringLiteral("i"),   QStringLiteral("u"),
        QStringLiteral("s"),  QStringLiteral("sup"), QStringLiteral("sub"),
        QStringLiteral("ul"), QStringLiteral("ol"),  QStringLiteral("li"),
    };
    QString out;
    out.reserve(markup.size() + 64);
    qsizetype from = 0;
    while (from < markup.size()) {
        const qsizetype open = markup.indexOf(u'<', from);
        const qsizetype close = open < 0 ? -1 : markup.indexOf(u'>', open + 1);
        // A "<" without a later ">" starts no tag: the rest of the markup is shown as text and the
        // loop ends.
        if (open < 0 || close < 0) {
            AppendText(out, QStringView(markup).mid(from));
            break;
        }
        AppendText(out, QStringView(markup).mid(from, open - from));
        // Moved past the tag before it is interpreted, so the loop advances for unknown tags too.
        from = close + 1;
        const QString tag = markup.mid(open + 1, close - open - 1);
        // Only the first colon separates name and value, so an address keeps its own colons. The
        // name keeps its case for the alignment tags, while lower also loses a trailing slash:
        // "br/" and "br /" both become "br".
        const QString name = tag.section(u':', 0, 0).trimmed();
        QString lower = name.toLower();
        if (lower.endsWith(u'/'))
            lower = lower.chopped(1).trimmed();
        const QString value = tag.section(u':', 1);
        const bool closing = lower.startsWith(u'/');
        const QString bare = closing ? lower.mid(1).trimmed() : lower;

        // An opening tag that carries a value, such as "b:1", matches no branch and is dropped.
        if (plainTags.contains(bare) && (closing || !tag.contains(u':'))) {
            out += u'<' + (closing ? u'/' + bare : bare) + u'>';
        } else if (!closing && (lower == QLatin1String("br") || lower == QLatin1String("hr"))) {
            out += u'<' + lower + u'>';
        } else if (name == QLatin1String("C") || name == QLatin1String("R")) {
            // These two names are compared with case, so a small "c" or "r" is left out as an
            // unknown tag.
            out += name == QLatin1String("C") ? QLatin1String("<div align=\"center\">")
                                              : QLatin1String("<div align=\"right\">");
        } else if (name == QLatin1String("/C") || name == QLatin1String("/R")) {
            out += QLatin1String("</div>");
        } else if (lower == QLatin1String("a") && tag.contains(u':')) {
            // Links are told apart by address alone, so two links to the same address change
            // colour together.
            const QColor color =
                hoverColor.isValid() && value == hoveredLink ? hoverColor : linkColor;
            out += QLatin1String("<a href=\"") + value.toHtmlEscaped() +
                   QLatin1String("\" style=\"color:") + color.name() + QLatin1String("\">");
        } else if (closing && bare == QLatin1String("a")) {
            out += QLatin1String("</a>");
        } else if (!closing && (lower == QLatin1String("fc") || lower == QLatin1String("bc"))) {
            // A refused value still opens a span, because the closing tag writes its end without
            // knowing how the opening one fared. The size and font name branches follow the same
            // rule.
            const QString color = SafeColor(value);
            out += color.isEmpty()
                       ? QStringLiteral("<span>")
                       : QStringLiteral("<span style=\"%1:%2\">")
                             .arg(lower == QLatin1String("fc") ? QStringLiteral("color")
                                                               : QStringLiteral("background-color"),
                                  color);
        } else if (!closing && lower == QLatin1String("fs")) {
            bool ok = false;
            // Sizes from 1 to 199 are taken; "0", "200" and "big" give a span without a style.
            const int size = value.trimmed().toInt(&ok);
            out += ok && size > 0 && size < 200
                       ? QStringLiteral("<span style=\"font-size:%1pt\">").arg(size)
                       : QStringLiteral("<span>");
        } else if (!closing && lower == QLatin1String("fn")) {
            // Quotes are not among the accepted characters, so the name cannot end the quoted
            // font-family value it is put into.
            static const QRegularExpression family(QStringLiteral("^[A-Za-z0-9 _-]{1,60}$"));
            out += family.match(value.trimmed()).hasMatch()
                       ? QStringLiteral("<span style=\"font-family:'%1'\">").arg(value.trimmed())
                       : QStringLiteral("<span>");
        } else if (closing && (bare == QLatin1String("fc") || bare == QLatin1String("bc") ||
                               bare == QLatin1String("fs") || bare == QLatin1String("fn"))) {
            out += QLatin1String("</span>");
        }
        // Any other tag is left out.
    }
    return out;
}
