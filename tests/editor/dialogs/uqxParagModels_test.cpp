/*
 * Checks the paragraph model gallery from file name to finished page. A picture's file name is the
 * one piece of data that links the steps: it gives the display name, the options page and the
 * entry in the gallery's HTML. The first two tests feed literal names to the pure lookups; the
 * next two put files in a temporary folder, list them and pass the list on to the page maker. The
 * last test compares the pictures laid by the build with the wireframe table, so it needs both the
 * source tree and the built data folder.
 */
#include "editor/dialogs/uqxParagModels.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/uqxTranslate.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace uqxParagModels_test {

using namespace Qt::StringLiterals;

// The fourth colour differs from the three others, so the gallery test can recognise it in the
// script that colours a selected picture.
const TQxModelPageColors kColors{u"#f0f0f0"_s, u"#f0f0f0"_s, u"#f0f0f0"_s, u"#3366cc"_s};

// Makes a one-byte file. The failing assertion leaves this helper and not the calling test, so a
// caller goes on and fails later on its own expectations.
void Touch(const QString &file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write("x");
}

// The paragraph models that the build draws: the "parag" lines of the wireframe table.
QStringList DrawnModels()
{
    // The table is read from the source tree, one model to a line with fields separated by a bar;
    // the first field is the picture's file name.
    const QString table =
        ReadTextFile(TestSourceDir() + u"/../tools/zanvo-wireframes/models.txt"_s);
    QStringList files;
    for (const QString &line : table.split(u'\n')) {
        // Lines of other kinds, and the empty piece after a final line break, fail this prefix
        // check and are skipped.
        if (line.startsWith(u"parag"_s))
            files << line.section(u'|', 0, 0);
    }
    return files;
}

TEST(ParagModels, DisplayNamesOfModelFiles)
{
    const struct
    {
        QString file;
        QString name;
    } cases[] = {
        {u"parag-Photo&Text_2.png"_s, u"Photo & Text 2"_s},
        {u"parag-Slider.png"_s, u"Slider"_s},
        {u"parag-HTML5 Audio.png"_s, u"Audio"_s},
        {u"parag-Plan&Price.png"_s, u"Plan & Price"_s},
        {u"parag-Introduction_4.png"_s, u"Introduction 4"_s},
        {u"parag-Photo_(zoom).png"_s, u"Photo (zoom)"_s},
        // Nothing after "parag" names the model.
        {u"paragSlider.png"_s, QString()},
        {u"parag.png"_s, QString()},
    };
    // The name is what follows "parag-" without the extension: "&" gets a space on both sides and
    // "_" becomes a space, so "Photo&Text_2" reads "Photo & Text 2". "HTML5 Audio" loses its first
    // word.
    for (const auto &c : cases)
        EXPECT_EQ(GetUIFrameName(c.file), c.name) << c.file.toStdString();

    // Each word in the user's language.
    ASSERT_TRUE(UseUILanguage(u"fr"_s));
    // The language is set for the whole program and not for an object of this test, so the guard
    // puts the default back however the test ends; otherwise later tests would compare against
    // French names.
    const auto reset = qScopeGuard([] { UseUILanguage(QString()); });
    // Translation goes part by part between the separators, and the number stays as it is. "Multi
    // Links" has no separator and is translated as one phrase, which lets French turn the word
    // order round.
    EXPECT_EQ(GetUIFrameName(u"parag-Photo&Text_2.png"_s), u"Photo & Texte 2"_s);
    EXPECT_EQ(GetUIFrameName(u"parag-Multi Links.png"_s), u"Liens multiples"_s);
}

TEST(ParagModels, TheFirstMatchingWordChoosesTheOptionsPage)
{
    const struct
    {
        QString file;
        QString page;
    } cases[] = {
        // "Info" is tested before "Card".
        {u"parag-Info&Card.png"_s, u"tabPhoto"_s},
        {u"parag-Card.png"_s, u"tabPhotos"_s},
        {u"parag-Slider.png"_s, u"tabPhotos"_s},
        {u"parag-Introduction_3.png"_s, u"tabPhoto"_s},
        // Compared without case: the word "audio" is in "HTML5 Audio".
        {u"parag-HTML5 Audio.png"_s, u"tabAudio"_s},
        {u"parag-HTML5 Video.png"_s, u"tabVideo"_s},
        {u"parag-google map.png"_s, u"tabMap"_s},
        {u"parag-Chart_3.png"_s, u"tabChart"_s},
        {u"parag-Ratings.png"_s, u"tabRating"_s},
        {u"parag-Plan&Price.png"_s, u"tabPlanPrice"_s},
        {u"parag-Time counter.png"_s, u"tabTimeCounter"_s},
        {u"parag-Note.png"_s, u"tabPostIt"_s},
        {u"parag-Vimeo.png"_s, u"tabYouTube"_s},
        // Models without options, and names no word matches.
        {u"parag-PDF.png"_s, QString()},
        {u"parag-Multi Links.png"_s, QString()},
        {u"parag-Text.png"_s, QString()},
        {QString(), QString()},
    };
    // The cases fix the order of the word tests as well as the words: "Info&Card" holds two known
    // words and must give the page of "Info", while "Card" alone gives another page.
    for (const auto &c : cases)
        EXPECT_EQ(ObjectOptionsPageOf(c.file), c.page) << c.file.toStdString();

    // Names and order are both compared. The last test walks the same list to check that each page
    // is reached by some model.
    EXPECT_EQ(ObjectOptionPageNames(),
              QStringList({u"tabPhoto"_s, u"tabPhotos"_s, u"tabForm"_s, u"tabMap"_s, u"tabAudio"_s,
                           u"tabVideo"_s, u"tabTable"_s, u"tabSitemap"_s, u"tabChart"_s,
                           u"tabPoll"_s, u"tabTimeCounter"_s, u"tabPercentbar"_s, u"tabKeyFigure"_s,
                           u"tabTimeline"_s, u"tabPlanPrice"_s, u"tabPostIt"_s, u"tabRating"_s,
                           u"tabLottie"_s, u"tabYouTube"_s}));
}

TEST(ParagModels, TheGalleryListsTheModelPicturesByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The trailing slash matters, because file names are appended to this string directly.
    const QString folder = dir.path() + u'/';
    // The names are created out of order to show the sorting. "paragX.png" has no dash and is
    // still listed, while the wrong prefix or the wrong extension leaves a file out.
    for (const char *name : {"parag-Slider.png", "parag-Card.png", "paragX.png", "other.png",
                             "parag-Photo.jpg", "parag.html"})
        Touch(folder + QString::fromUtf8(name));
    // A folder whose name fits the pattern must not appear, so matching the name alone is not
    // enough.
    QDir().mkpath(folder + u"parag-Folder.png"_s);
    const QStringList files = ParagModelFiles(folder);
    EXPECT_EQ(files, QStringList({u"parag-Card.png"_s, u"parag-Slider.png"_s, u"paragX.png"_s}));

    const TQxModelPage page = MakeParagModelGallery(files, kColors);
    EXPECT_EQ(page.Files, files);
    // One element with an id is expected for each listed file; the script at the end of the page
    // selects by that id.
    EXPECT_EQ(page.Html.count(u"<div id="_s), 3);
    EXPECT_TRUE(page.Html.contains(u"body{margin:4px 4px 8px 4px;"_s));
    EXPECT_TRUE(page.Html.contains(u">Card</span>"_s));
    EXPECT_TRUE(page.Html.contains(u".style.backgroundColor=\"#3366cc\""_s));
    // The closing script selects the first picture and asks for the length first, so a page
    // without pictures runs it without touching a missing element.
    EXPECT_TRUE(page.Html.endsWith(u"if(divs.length)selImg(divs[0].id);</script></body></html>"_s));
    // A folder that does not exist gives an empty list, and an empty list gives a page with no
    // picture elements at all.
    EXPECT_TRUE(ParagModelFiles(folder + u"none/"_s).isEmpty());
    EXPECT_EQ(MakeParagModelGallery({}, kColors).Html.count(u"<div"_s), 0);
}

TEST(ParagModels, HostileFileNamesStayText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    for (const HostileValue &hostile : HostileValues()) {
        QString name = hostile.value;
        // A slash would point into a subfolder and a null character cannot be part of a file name,
        // so both go before the file is made. Cutting at 80 characters keeps the name within usual
        // file system limits.
        name.replace(u'/', u'_').remove(u'\0');
        QFile f(folder + u"parag-"_s + name.left(80) + u".png"_s);
        // A name the file system refuses is passed over without failing; the size check further
        // down makes sure that enough of them were created.
        if (f.open(QIODevice::WriteOnly))
            f.write("x");
    }
    Touch(folder + u"parag-Plan&Price.png"_s);
    const QStringList files = ParagModelFiles(folder);
    ASSERT_GT(files.size(), 10);
    const TQxModelPage page = MakeParagModelGallery(files, kColors);
    // The ampersand reaches the picture's address percent-encoded, although the file on disk
    // carries the plain character.
    EXPECT_TRUE(page.Html.contains(u"<img src=\"parag-Plan%26Price.png\""_s));
    ExpectCleanMarkups({page.Html}, {u"hostile model names"_s},
                       {u"onclick"_s, u"oncontextmenu"_s, u"onselectstart"_s, u"ondragstart"_s}, {},
                       {});
}

// The build draws a picture for every paragraph model of the table, each model opens the options
// page its object needs, and the words of its name are in the catalogues.
TEST(ParagModels, EveryDrawnModelIsThereWithTranslatedWords)
{
    const QStringList drawn = DrawnModels();
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE(drawn.isEmpty());
    const QString folder = ProgramServices().DataDir() + u"ui/parag/"_s;
    for (const QString &file : drawn)
        EXPECT_TRUE(QFileInfo(folder + file).isFile()) << file.toStdString();

    const QStringList words = ParagModelWords();
    static const QRegularExpression number(u"^[0-9]+$"_s);
    for (const QString &file : drawn) {
        // Everything after the first dash is kept, and the split then follows the separators of
        // the display name: "parag-Photo&Text_2.png" gives "Photo", "Text" and "2". The number
        // needs no translation and is skipped; the two words must be in the list.
        QString rest = QFileInfo(file).completeBaseName().section(u'-', 1);
        for (const QString &part : rest.split(QRegularExpression(u"[&_]"_s))) {
            if (!number.match(part).hasMatch()) {
                EXPECT_TRUE(words.contains(part))
                    << file.toStdString() << ": " << part.toStdString();
            }
        }
    }

    // Every options page has a model, and so have the models without options.
    QStringList pages;
    for (const QString &file : drawn)
        pages << ObjectOptionsPageOf(file);
    // Models without options add empty strings to the list, which do no harm because the search
    // runs from the page names to the models.
    for (const QString &page : ObjectOptionPageNames())
        EXPECT_TRUE(pages.contains(page)) << page.toStdString();
    for (const char *name : {"Multi Links", "Tiktok", "PDF", "Chart_2", "Chart_3", "Ratings",
                             "Photo_(zoom)", "Photo&Text", "Introduction_1", "Introduction_6"})
        EXPECT_TRUE(drawn.contains(u"parag-"_s + QString::fromUtf8(name) + u".png"_s)) << name;
}

} // namespace uqxParagModels_test
