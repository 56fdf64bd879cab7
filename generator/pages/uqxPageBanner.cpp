/*
 * Builds the author and date line above a topic's content as one HTML string. The name and the
 * date are escaped first, and the form is then chosen by which parts are non-empty: name with
 * date, name with picture, or one of the two texts alone. A picture is shown only together with a
 * name. The edit buttons of design pages are added at the moment a text is placed, so the
 * emptiness tests see the bare text.
 */
#include "generator/pages/uqxPageBanner.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxIcons.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <stdexcept>

// The banner's spacing unit.
static const QString P = QStringLiteral("16px");

// The content with the button that asks the editor for the author's (kind "name") or the date's
// (kind "date") settings; unchanged on pages without editing markup.
static QString WrapEditable(const TQxGenerator &gen, const QString &content, const QString &kind)
{
    if (!IsDesignEditing(gen))
        return content;
    // The outer div is positioned so that the absolutely placed button sits in its top left
    // corner. The content is inserted as it stands, so it must already be escaped.
    return QStringLiteral("<div class=\"lve-editable\" style=\"position:relative;\"><a "
                          "class=\"lve-toolbar lve-toolbar-btn\" style=\"z-index:2;height:20px;"
                          "width:16px;position:absolute;top:0;left:0;vertical-align:middle;"
                          "text-align:center;margin:0px;\" href=\"javascript:;\" ") +
           HandlerOpen(gen, QLatin1StringView("click")) +
           QStringLiteral("appmsg('edit_meta_author:") + kind + QStringLiteral("');\" title=\"") +
           HTMLEscapeAttr(_("Modify")) + QStringLiteral("\">") +
           GetSVGIconAsText(QStringLiteral("pencil-outline")) + QStringLiteral("</a>") + content +
           QStringLiteral("</div>");
}

// Puts declarations in front of those the picture's first style attribute already has. The
// replacement must begin with the attribute's opening and leave its quote open: "
// style=\"margin:0;" turns style="width:40px" into style="margin:0;width:40px". A text without a
// style attribute, such as an empty picture, stays unchanged.
static void ReplaceFirstStyle(QString &picture, const QString &with)
{
    const QString style = QStringLiteral(" style=\"");
    const qsizetype at = picture.indexOf(style);
    if (at >= 0)
        picture.replace(at, style.size(), with);
}

// The author's picture at 40 by 40 pixels in its shape; empty without one.
static QString AuthorPicture(TQxTopic &topic)
{
    const QString uid = topic.AuthorPicture();
    TQxMediaLib *library = topic.MediaLib();
    if (uid.isEmpty() || !library)
        return {};
    QString unusedJs;
    QString picture = library->GetMediaImgHtml(uid, unusedJs, 40, 40, false, false, false);
    // Shapes other than these two leave the picture's style as the library wrote it.
    const QString shape = topic.AuthorPictureShape();
    if (shape == QLatin1String("circle"))
        ReplaceFirstStyle(picture, QStringLiteral(" style=\"border-radius:100%;"));
    else if (shape == QLatin1String("rounded"))
        ReplaceFirstStyle(picture, QStringLiteral(" style=\"border-radius:6px;"));
    return picture;
}

// The topic's date as the language being generated writes it; empty when the topic shows no
// date.
static QString ShownDate(TQxGenerator &gen, TQxTopic &topic)
{
    if (!topic.UseDate())
        return {};
    try {
        return gen.Site().FormatLocDate(topic.Date(), topic.DateFormat(), gen.Lang());
    } catch (const std::runtime_error &) {
        // A stored date that does not exist shows no date rather than failing the page.
        return {};
    }
}

QString GenerateAuthorDateBanner(TQxGenerator &gen, TQxTopic &topic, bool bInitialAlign)
{
    // With the author switched off, name and picture both stay empty, so the tests below need not
    // ask for it again.
    const bool author = topic.UseAuthor();
    const QString name =
        author ? HTMLEscapeText(topic.AuthorName(), QStringLiteral("<br>")) : QString();
    QString picture = author ? AuthorPicture(topic) : QString();
    const QString date = HTMLEscapeText(ShownDate(gen, topic), QString());

    if (!name.isEmpty() && !date.isEmpty()) {
        // This goes in front of a corner radius set by AuthorPicture, so the shape is kept: the
        // style then starts with "margin:0 16px 0 0;float:left;border-radius:100%;" for a circle.
        ReplaceFirstStyle(picture, QStringLiteral(" style=\"margin:0 ") + P +
                                       QStringLiteral(" 0 0;float:left;"));
        // The name gets a right margin of its own only without a picture.
        return QStringLiteral("<div class=\"meta-author\" style=\"margin:4px ") + P + u' ' + P +
               u' ' + P + (bInitialAlign ? QStringLiteral(";text-align:initial") : QString()) +
               QStringLiteral("\">") + picture + QStringLiteral("<div class=\"meta-author-name\"") +
               (picture.isEmpty()
                    ? QStringLiteral(" style=\"margin:0 ") + P + QStringLiteral(" 0 0\"")
                    : QString()) +
               u'>' + WrapEditable(gen, name, QStringLiteral("name")) +
               QStringLiteral("</div><div class=\"ptext\" style=\"white-space:nowrap\">") +
               WrapEditable(gen, date, QStringLiteral("date")) + QStringLiteral("</div></div>");
    }
    // The date is empty from here on whenever there is a name, because the form with both has
    // already returned.
    if (!name.isEmpty() && !picture.isEmpty()) {
        ReplaceFirstStyle(picture, QStringLiteral(" style=\"margin:0;"));
        return QStringLiteral("<div class=\"ptext\" style=\"align-items:center;display:flex;"
                              "justify-content:center;margin-bottom:") +
               P + QStringLiteral("\">") + picture + QStringLiteral("<div style=\"margin-left:") +
               P + QStringLiteral("\">") + WrapEditable(gen, name, QStringLiteral("name")) +
               QStringLiteral("</div></div>");
    }
    const QString centred =
        QStringLiteral("<div class=\"ptext\" style=\"text-align:center;margin-bottom:") + P +
        QStringLiteral("\">");
    if (!name.isEmpty())
        return centred + WrapEditable(gen, name, QStringLiteral("name")) + QStringLiteral("</div>");
    // Also reached with a picture but no name; the picture is then dropped.
    if (!date.isEmpty())
        return centred + WrapEditable(gen, date, QStringLiteral("date")) + QStringLiteral("</div>");
    return {};
}
