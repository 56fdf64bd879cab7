// The page skeleton: the HTML regions of a page that follow the theme's layout tree, with the
// placeholders where the page generator puts the logo, the menu, the topic and the other layout
// elements.

#include "theme/uqxTheme.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"

static const QString kChildren = QStringLiteral("<!--CHILDREN-->");
static const QString kMenuStart = QStringLiteral("<!--MENU_START-->");
static const QString kMenuEnd = QStringLiteral("<!--MENU_END-->");
static const QString kMenuSlot = QStringLiteral("<!--MENU-->");

static bool IsBar(const QString &id)
{
    static const QStringList bars = {QStringLiteral("toolbar1_l"), QStringLiteral("toolbar1_r"),
                                     QStringLiteral("toolbar2_l"), QStringLiteral("toolbar2_r"),
                                     QStringLiteral("toolbar3_l"), QStringLiteral("toolbar3_r")};
    return bars.contains(id);
}

static QString RegionTemplate(const QString &id)
{
    if (id == QLatin1String("pagehead"))
        return QStringLiteral("<header><!--CHILDREN--></header>");
    if (id == QLatin1String("pagecontent"))
        return QStringLiteral(
            "<main id=\"content\" class=\"container-fluid\"><!--CHILDREN--></main>");
    if (id == QLatin1String("pagefoot"))
        return QStringLiteral("<footer><!--CHILDREN--></footer>");
    if (id == QLatin1String("toolbar1") || id == QLatin1String("toolbar2") ||
        id == QLatin1String("toolbar3"))
        return QStringLiteral("<nav id=\"%1\" class=\"navbar\"><div class=\"navbar-inner\"><div "
                              "class=\"container-fluid\"><!--CHILDREN--><!--MENU--></div></div>"
                              "</nav><!--end_%1-->")
            .arg(id);
    if (IsBar(id) && id.endsWith(QLatin1String("_l")))
        return QStringLiteral("<ul id=\"%1\" class=\"nav\"><!--CHILDREN--></ul>").arg(id);
    if (IsBar(id))
        return QStringLiteral("<ul id=\"%1\" class=\"nav pull-right\"><!--CHILDREN--></ul>")
            .arg(id);
    return QStringLiteral("<div id=\"") + HTMLEscapeAttr(id) +
           QStringLiteral("\"><!--CHILDREN--></div>");
}

// A layout id as the text of its placeholder comment. An id of the theme file may hold anything:
// plain names stay as they are, so the page generator finds its placeholders; in any other id
// every character but letters, digits, "_", "." and a single "-" inside the name is written as
// "%" and the hex digits of its UTF-8 bytes, so the text can neither end the comment nor pass
// for one of the skeleton's own markers.
static QString CommentText(const QString &id)
{
    if (id == QLatin1String("MENU") || id == QLatin1String("MENU_START") ||
        id == QLatin1String("MENU_END"))
        return QStringLiteral("%4D") + id.mid(1);
    QString text;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                           (u >= u'0' && u <= u'9') || u == u'_' || u == u'.';
        const bool innerHyphen =
            u == u'-' && i > 0 && i + 1 < id.size() && id.at(i - 1) != QLatin1Char('-');
        if (plain || innerHyphen) {
            text += c;
            continue;
        }
        // A surrogate pair is encoded as the one character it makes.
        const qsizetype length = c.isHighSurrogate() && i + 1 < id.size() ? 2 : 1;
        for (const char byte : id.mid(i, length).toUtf8())
            text += QStringLiteral("%%1")
                        .arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'))
                        .toUpper();
        i += length - 1;
    }
    return text;
}

static QString PlaceholderOf(const QString &E, const QString &P)
{
    QString M = QStringLiteral("<!--") + CommentText(E) + QStringLiteral("-->");
    if (IsBar(P))
        M = QStringLiteral("<li>") + M + QStringLiteral("</li>");
    if (E == QLatin1String("topic"))
        return QStringLiteral("<!--H1_FULLWIDTH--><div id=\"topic\" class=\"row-fluid\"><div "
                              "id=\"topic-inner\">") +
               M + QStringLiteral("</div></div>");
    const bool small = E == QLatin1String("footersmall");
    const bool fat = E == QLatin1String("footerfat");
    if (P != QLatin1String("pagecontent")) {
        if (small || fat)
            return QStringLiteral("<div id=\"") + E + QStringLiteral("\" class=\"row-fluid\">") +
                   M + QStringLiteral("</div>");
        return M;
    }
    return QStringLiteral("<div ") + (small ? QStringLiteral("id=\"footersmall\" ") : QString()) +
           (fat ? QStringLiteral("id=\"footerfat\" ") : QString()) +
           QStringLiteral("class=\"row-fluid\"><div class=\"span12\">") + M +
           QStringLiteral("</div></div>");
}

QString TQxTheme::CollapseMenuWrapper(const QString &E, const QString &T, bool bRTL)
{
    const QString L =
        FParentSite ? FParentSite->ThemeSiteMessage(QStringLiteral("Collapsed menu button label"))
                    : QString();
    // The label is attribute text here: escaped for a script string, a quote would end the
    // attribute and let the message write markup.
    QString html = kMenuStart +
                   QStringLiteral("<button type=\"button\" class=\"btn btn-navbar collapsed\" "
                                  "aria-label=\"") +
                   HTMLEscapeAttr(L) + QLatin1Char('"');
    if (IsBar(E) && E.endsWith(QLatin1String("_l")))
        html += QStringLiteral(" style=\"float:") +
                (bRTL ? QStringLiteral("right") : QStringLiteral("left")) + QLatin1Char('"');
    html += QStringLiteral(" data-toggle=\"collapse\" data-target=\".nav-collapse\">");
    if (GetDropMenuStyle() == QLatin1String("icon"))
        html += QStringLiteral("<span class=\"icon-bar\"></span>").repeated(3);
    else
        html += QStringLiteral("<span style=\"color:gray;text-shadow:none\">") +
                HTMLEscapeText(L, QStringLiteral("<br>")) + QStringLiteral("</span>");
    return html + QStringLiteral("</button><div class=\"nav-collapse collapse\">") + T +
           QStringLiteral("</div>") + kMenuEnd;
}

bool TQxTheme::AdmitLayoutElement(const QString &E, const QStringList &path, int &budget)
{
    // An element inside itself, directly or further down, would repeat for ever; the same
    // element beside itself or under two parents is written each time.
    if (path.contains(E, Qt::CaseInsensitive)) {
        LogEvent(QStringLiteral("Theme layout: \"%1\" is listed inside itself (%2) and is left out")
                     .arg(E, path.join(QStringLiteral(" > "))));
        return false;
    }
    if (budget <= 0) {
        if (budget == 0)
            LogEvent(QStringLiteral("Theme layout: more than %1 elements; the rest of the layout "
                                    "is left out")
                         .arg(MaxLayoutElements));
        budget = -1;
        return false;
    }
    --budget;
    return true;
}

void TQxTheme::WriteLayoutElement(QString &out, const QString &E, const QString &P, bool bRTL,
                                  QStringList &path, int &budget)
{
    if (!AdmitLayoutElement(E, path, budget))
        return;
    const QStringList children = FHtmlIni
                                     ? FHtmlIni->ReadString(QStringLiteral("Layout"), E, QString())
                                           .split(QLatin1Char('|'), Qt::SkipEmptyParts)
                                     : QStringList();
    if (children.isEmpty()) {
        out += PlaceholderOf(E, P);
        return;
    }
    QString T = RegionTemplate(E);
    if (children.contains(QLatin1String("menu")))
        T = CollapseMenuWrapper(E, T, bRTL);
    // A bar is a list: a region inside it stands in an item of its own, as a placeholder does.
    if (IsBar(P))
        T = QStringLiteral("<li>") + T + QStringLiteral("</li>");
    const qsizetype slot = T.indexOf(kChildren);
    out += T.left(slot);
    path.append(E);
    for (const QString &child : children)
        WriteLayoutElement(out, child, E, bRTL, path, budget);
    path.removeLast();
    out += T.mid(slot + kChildren.size());
}

QString TQxTheme::GenerateHTML(bool bRTL)
{
    QString html;
    QStringList path;
    int budget = MaxLayoutElements;
    WriteLayoutElement(html, QStringLiteral("site"), QString(), bRTL, path, budget);

    // The bar that holds the menu moves with its collapse button to the end of its navigation
    // bar, after the other bar.
    const qsizetype S = html.indexOf(kMenuStart);
    QString B;
    if (S >= 0) {
        const qsizetype end = html.indexOf(kMenuEnd, S);
        if (end >= 0)
            B = html.mid(S + kMenuStart.size(), end - S - kMenuStart.size());
    }
    const qsizetype slot = html.indexOf(kMenuSlot, S >= 0 ? S : 0);
    if (slot >= 0)
        html.replace(slot, kMenuSlot.size(), B);
    const qsizetype start = html.indexOf(kMenuStart);
    if (start >= 0) {
        const qsizetype end = html.indexOf(kMenuEnd, start);
        if (end >= 0)
            html.remove(start, end + kMenuEnd.size() - start);
    }
    html.remove(kMenuSlot);

    for (const char *bar : {"toolbar1", "toolbar2", "toolbar3"}) {
        const QString id = QLatin1String(bar);
        if (!html.contains(QStringLiteral("<!--%1_l--><!--%1_r-->").arg(id)))
            continue;
        const QString empty =
            QStringLiteral("<nav id=\"%1\" class=\"navbar\"><div "
                           "class=\"navbar-inner\"><div class=\"container-fluid\">"
                           "<!--%1_l--><!--%1_r--></div></div></nav>")
                .arg(id);
        const qsizetype at = html.indexOf(empty);
        if (at >= 0)
            html.remove(at, empty.size());
    }
    return html;
}
