/*
 * Maps the names of paragraph models to the option pages of the dialog and supplies the gallery of
 * models and its texts. One ordered word table drives both ObjectOptionsPageOf, which searches it
 * for a name, and ObjectOptionPageNames, which lists its pages. The gallery is made from the files
 * that ParagModelFiles finds, with GetUIFrameName passed on to caption them.
 */
#include "editor/dialogs/uqxParagModels.h"

#include "locale/uqxTranslate.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString GetUIFrameName(const QString &sImgFile)
{
    return ModelCaptionOf(sImgFile, [](const QString &word) { return _(word); });
}

// A match anywhere in the name counts, in any letter case: "audio" finds "HTML5 Audio", and
// "Rating" also finds "Ratings".
bool ModelNameHolds(const QString &wireFrame, const QString &word)
{
    return wireFrame.contains(word, Qt::CaseInsensitive);
}

const QList<TQxParagModelWords> &ParagModelWordTable()
{
    // "Info" comes before "Card": a model named with both is a picture with its text.
    static const QList<TQxParagModelWords> table = {
        {{u"Photo"_s, u"Info"_s}, u"tabPhoto"_s},
        {{u"Introduction"_s}, u"tabPhoto"_s},
        {{u"Slider"_s, u"Card"_s}, u"tabPhotos"_s},
        {{u"Form"_s}, u"tabForm"_s},
        {{u"Google Map"_s}, u"tabMap"_s},
        {{u"audio"_s}, u"tabAudio"_s},
        {{u"video"_s}, u"tabVideo"_s},
        {{u"Table"_s}, u"tabTable"_s},
        {{u"Sitemap"_s}, u"tabSitemap"_s},
        {{u"Chart"_s}, u"tabChart"_s},
        {{u"Poll"_s}, u"tabPoll"_s},
        {{u"Time counter"_s}, u"tabTimeCounter"_s},
        {{u"Percentage"_s}, u"tabPercentbar"_s},
        {{u"Key figure"_s}, u"tabKeyFigure"_s},
        {{u"Timeline"_s}, u"tabTimeline"_s},
        {{u"Plan&Price"_s}, u"tabPlanPrice"_s},
        {{u"Note"_s}, u"tabPostIt"_s},
        {{u"Rating"_s}, u"tabRating"_s},
        {{u"Lottie"_s}, u"tabLottie"_s},
        {{u"YouTube"_s, u"Vimeo"_s}, u"tabYouTube"_s},
        {{u"Multi Links"_s, u"Tiktok"_s, u"PDF"_s}, QString()},
    };
    return table;
}

// Lines are tried from the top and the first word found wins, so reordering the table can change a
// model's page. An empty result means either an unknown model or one listed without a page, such
// as "PDF".
QString ObjectOptionsPageOf(const QString &wireFrame)
{
    for (const TQxParagModelWords &line : ParagModelWordTable()) {
        for (const QString &word : line.Words) {
            if (ModelNameHolds(wireFrame, word))
                return line.Page;
        }
    }
    return {};
}

QStringList ObjectOptionPageNames()
{
    QStringList names;
    for (const TQxParagModelWords &line : ParagModelWordTable()) {
        // "tabPhoto" stands on two lines of the table but is listed once, and the empty page of
        // the last line is left out.
        if (!line.Page.isEmpty() && !names.contains(line.Page))
            names << line.Page;
    }
    return names;
}

QStringList ParagModelWords()
{
    // The words are translated where a model's name is shown; listed here for the catalogues.
    static const char *const words[] = {
        N_("Text"),         N_("List"),         N_("Photo"),       N_("(zoom)"),
        N_("Info"),         N_("Introduction"), N_("Slider"),      N_("Card"),
        N_("Form"),         N_("Google Map"),   N_("HTML5 Audio"), N_("HTML5 Video"),
        N_("Table"),        N_("Sitemap"),      N_("Chart"),       N_("Poll"),
        N_("Time counter"), N_("Percentage"),   N_("Key figure"),  N_("Timeline"),
        N_("Plan"),         N_("Price"),        N_("Note"),        N_("Rating"),
        N_("Ratings"),      N_("Lottie"),       N_("YouTube"),     N_("Vimeo"),
        N_("Multi Links"),  N_("Tiktok"),       N_("PDF"),
    };
    QStringList list;
    // The list holds the untranslated words, since N_ only marks them for the catalogues.
    for (const char *word : words)
        list << QString::fromUtf8(word);
    return list;
}

QStringList ParagModelFiles(const QString &paragDir)
{
    // Sorted by name: the same gallery on every system, whatever order the folder keeps.
    return QDir(paragDir).entryList({u"parag*.png"_s}, QDir::Files, QDir::Name);
}

TQxModelPage MakeParagModelGallery(const QStringList &files, const TQxModelPageColors &colors)
{
    return MakeModelGalleryPage(files, colors, GetUIFrameName);
}

QString VideoLinkHint(bool vimeo)
{
    static const QString youTubeHome = u"https://www.youtube.com"_s;
    static const QString vimeoHome = u"https://vimeo.com"_s;
    QString hint = _("Copy && Paste the video link from ") + u"<a href=\""_s + youTubeHome +
                   u"\">YouTube</a>"_s;
    // The address is swapped first, then the link's caption. Searching with the ">" and "<" around
    // it finds the caption and not the same word elsewhere in the hint; label + 1 skips the ">"
    // and 7 is the length of "YouTube".
    if (vimeo) {
        hint.replace(youTubeHome, vimeoHome);
        const qsizetype label = hint.indexOf(u">YouTube<"_s, 0, Qt::CaseInsensitive);
        if (label >= 0)
            hint.replace(label + 1, 7, u"Vimeo"_s);
    }
    // MediaLinkCaption cuts the link out by its "<a " and "a>", so a change to the link's form
    // must be matched there.
    return hint;
}
