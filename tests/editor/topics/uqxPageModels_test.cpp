/*
 * Checks how model picture files become a selectable HTML page, and how a blog model's information
 * file is read. The plain tests cover the text steps: captions and names cut from file names, and
 * prefixes looked up in an index. The fixture then builds a small ui folder with topic and parag
 * pictures, so that the page tests run the index lookup, the file search and the HTML output
 * together. The last test needs no fixture and reads one file in several languages.
 */
#include "editor/topics/uqxPageModels.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace uqxPageModels_test {

using namespace Qt::StringLiterals;

// Stands in as a translator that changes nothing, so expected captions show just the splitting and
// tidying.
QString Same(const QString &word)
{
    return word;
}

// The last colour is the one looked for in the page's script; the first two are equal, so a mix-up
// between them wouldn't show here.
const TQxModelPageColors kColors{u"#f0f0f0"_s, u"#f0f0f0"_s, u"#e0e0e0"_s, u"#3366cc"_s};

// Opening with WriteOnly truncates, so a second call replaces the content, as done later for the
// index. The ASSERT leaves just this function; the calling test goes on after a failure.
void Touch(const QString &file, const QByteArray &bytes = "x")
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(bytes);
}

TEST(PageModels, CaptionsSplitTranslateAndTidyTheWords)
{
    // The caption comes from the part between the dash and the extension: "topic10-Info_3.png"
    // gives "Info_3", and the underscore becomes a space. A name without a dash gives an empty
    // caption.
    const struct
    {
        QString file;
        QString caption;
    } cases[] = {
        {u"topic10-Info_3.png"_s, u"Info 3"_s},
        {u"topic12-Plan&Price.png"_s, u"Plan & Price"_s},
        {u"topic12-HTML5 Audio.png"_s, u"Audio"_s},
        {u"topic10-Photo_(zoom).png"_s, u"Photo (zoom)"_s},
        // Quotes keep an underscore inside one word and go themselves.
        {u"topic10-\"My_model\"_2.png"_s, u"My_model 2"_s},
        {u"parag-text.png"_s, u"Text"_s},
        {u"topic70-Site access_2.png"_s, u"Site access 2"_s},
        {u"nodash.png"_s, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ModelCaptionOf(c.file, Same), c.caption) << c.file.toStdString();

    // Each word is translated on its own, before "HTML5" goes.
    QStringList asked;
    const QString caption =
        ModelCaptionOf(u"topic12-HTML5 Video_2.png"_s, [&asked](const QString &word) {
            asked << word;
            return word == u"HTML5 Video"_s ? u"HTML5 vidéo"_s : word;
        });
    // The underscore separates the words, not the space, so "HTML5 Video" is asked for as one. Its
    // translation then loses "HTML5" and gains a capital: "HTML5 vidéo" ends as "Vidéo".
    EXPECT_EQ(asked, QStringList({u"HTML5 Video"_s, u"2"_s}));
    EXPECT_EQ(caption, u"Vidéo 2"_s);
}

TEST(PageModels, NamesAndPrefixesFromTheirTexts)
{
    EXPECT_EQ(ModelNameOf(u"topic40-Blog.png"_s), u"Blog"_s);
    EXPECT_EQ(ModelNameOf(u"topic12-Plan&Price.png"_s), u"Plan&Price"_s);
    EXPECT_EQ(ModelNameOf(u"parag-Google Map.png"_s), u"Google Map"_s);
    // The name starts after the first dash and ends at the first dot, so later dashes stay and
    // ".c" goes with the extension.
    EXPECT_EQ(ModelNameOf(u"topic10-a-b.c.png"_s), u"a-b"_s);
    EXPECT_EQ(ModelNameOf(u"nodash.png"_s), QString());

    // "pages" must not be taken for "page", the first of two "page" lines counts, the space after
    // "11" is dropped, and both line endings occur. An empty value gives an empty list, not one
    // empty prefix.
    const QString index = u"pages=99\r\npage=10-11 \r\npage=12\nsiteintro=70-10\ngroup="_s;
    EXPECT_EQ(ModelPrefixesOfKind(index, u"page"_s), QStringList({u"10"_s, u"11"_s}));
    EXPECT_EQ(ModelPrefixesOfKind(index, u"siteintro"_s), QStringList({u"70"_s, u"10"_s}));
    EXPECT_TRUE(ModelPrefixesOfKind(index, u"group"_s).isEmpty());
    EXPECT_TRUE(ModelPrefixesOfKind(index, u"album"_s).isEmpty());
    EXPECT_TRUE(ModelPrefixesOfKind(QString(), u"page"_s).isEmpty());
}

// Each test gets its own folder, so one that rewrites the index doesn't disturb another. The ui
// path ends in a slash because file names are appended to it directly.
class PageModelsPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ui = dir.path() + u"/ui/"_s;
        QDir().mkpath(ui + u"topic"_s);
        QDir().mkpath(ui + u"parag"_s);
        // The prefixes of "page" stand in descending order on purpose, to tell index order from
        // sorted order. The "*" in "sales" would match other pictures if it reached a file
        // pattern.
        Touch(ui + u"topic/index.txt"_s,
              "page=11-10\r\nalbum=20\r\nsales=../x-*-20\r\ncalendar=\r\n");
        // Some files must stay out of the "page" list: topic100 begins like topic10, one is no
        // picture, and topicx has a prefix no line names.
        for (const char *name :
             {"topic10-Z.png", "topic10-A.png", "topic11-Info_3.png", "topic100-Other.png",
              "topic10-Text.txt", "topic20-Album.png", "topicx-Stray.png"})
            Touch(ui + u"topic/"_s + QString::fromUtf8(name));
        Touch(ui + u"parag/parag-Text.png"_s);
    }
    QTemporaryDir dir;
    QString ui;
};

TEST_F(PageModelsPage, ListsTheKindsPicturesThenParagraphModelsForPages)
{
    // Pictures follow the order of the prefixes and then their names: 11 comes before 10, and
    // within 10, A before Z.
    const struct
    {
        QString kind;
        QStringList files;
    } cases[] = {
        {u"page"_s,
         {u"topic11-Info_3.png"_s, u"topic10-A.png"_s, u"topic10-Z.png"_s, u"parag-Text.png"_s}},
        {u"album"_s, {u"topic20-Album.png"_s}},
        // A prefix that is no plain name does not become a file pattern.
        {u"sales"_s, {u"topic20-Album.png"_s}},
        {u"calendar"_s, {}},
        {u"group"_s, {}},
    };
    for (const auto &c : cases) {
        const TQxModelPage page = MakeModelPage(c.kind, ui, kColors, Same);
        EXPECT_EQ(page.Files, c.files) << c.kind.toStdString();
        // One div per file ties the HTML to the list, also for kinds without files, where the
        // script's length check skips the selection.
        EXPECT_EQ(page.Html.count(u"<div id="_s), c.files.size()) << c.kind.toStdString();
        EXPECT_TRUE(page.Html.endsWith(u"if(divs.length)selImg(divs[0].id);</script></body>"
                                       u"</html>"_s));
    }
    const TQxModelPage page = MakeModelPage(u"page"_s, ui, kColors, Same);
    // The src is relative to the topic folder, so a paragraph picture is reached through its
    // parent.
    EXPECT_TRUE(page.Html.contains(u"<img src=\"../parag/parag-Text.png\""_s));
    EXPECT_TRUE(page.Html.contains(u">Info 3</span>"_s));
    EXPECT_TRUE(page.Html.contains(u".style.backgroundColor=\"#3366cc\""_s));

    // Without a line of its own, "page" still offers the paragraph models.
    Touch(ui + u"topic/index.txt"_s, "album=20\n");
    EXPECT_EQ(MakeModelPage(u"page"_s, ui, kColors, Same).Files,
              QStringList({u"parag-Text.png"_s}));
}

TEST_F(PageModelsPage, NamesAndCaptionsStayTextInEveryContext)
{
    QStringList names = {u"topic10-Plan&Price.png"_s, u"topic10-Google Map.png"_s};
    for (const HostileValue &hostile : HostileValues()) {
        // A slash or a null character can't be part of a file name, and the cut at 80 characters
        // keeps the name short.
        QString name = hostile.value;
        name.replace(u'/', u'_').remove(u'\0');
        names << u"topic10-"_s + name.left(80) + u".png"_s;
    }
    for (const QString &name : names) {
        QFile f(ui + u"topic/"_s + name);
        // Names the file system refuses are skipped, so the set of hostile files may differ
        // between platforms.
        if (f.open(QIODevice::WriteOnly))
            f.write("x");
    }

    // Captions as hostile as the file names: each word translates to a hostile value.
    int at = 0;
    const QList<HostileValue> hostiles = HostileValues();
    // Ignores the word and hands out the values in turn, starting over at the end; the list must
    // not be empty, or the modulo would divide by zero.
    const auto hostileWord = [&](const QString &) {
        return hostiles[at++ % hostiles.size()].value;
    };
    const TQxModelPage page = MakeModelPage(u"page"_s, ui, kColors, hostileWord);
    EXPECT_TRUE(page.Files.contains(u"topic10-Plan&Price.png"_s));
    // In the src the name is percent-encoded, "&" as %26 and a space as %20, while Files keeps it
    // as it is on disk.
    EXPECT_TRUE(page.Html.contains(u"<img src=\"topic10-Plan%26Price.png\""_s));
    EXPECT_TRUE(page.Html.contains(u"<img src=\"topic10-Google%20Map.png\""_s));
    // The second page uses the unchanged words, so its captions come from the hostile file names
    // themselves.
    ExpectCleanMarkups({page.Html, MakeModelPage(u"page"_s, ui, kColors, Same).Html},
                       {u"hostile captions"_s, u"hostile file names"_s},
                       {u"onclick"_s, u"oncontextmenu"_s, u"onselectstart"_s, u"ondragstart"_s}, {},
                       {});
}

TEST(PageModels, BlogInformationInTheUsersLanguage)
{
    QTemporaryDir dir;
    const QString inf = dir.path() + u"/Blog.inf"_s;
    // Keys carry the language as a suffix. The placeholder is written in both cases, and both must
    // be replaced: with nothing for "en", giving blog.html, and with "-fr" for "fr".
    Touch(inf, "[info]\r\n"
               "name-en=My blog\r\n"
               "desc-en=See <b>quorel.example/blog{lang}.html</b>\r\n"
               "content-en=4 posts\r\n"
               "name-fr=Mon <i>blog</i>\r\n"
               "desc-fr=Voir quorel.example/blog{LANG}.html\r\n"
               "content-fr=4 billets\r\n");
    const TQxBlogModelInfo en = ReadBlogModelInfo(inf, u"en"_s);
    EXPECT_TRUE(en.Exists);
    EXPECT_EQ(en.NameMarkup, u"<b><i>My blog</i></b><br><br>"_s);
    EXPECT_TRUE(en.Description.contains(u"quorel.example/blog.html"_s))
        << en.Description.toStdString();
    EXPECT_EQ(en.Content, u"4 posts"_s);

    const TQxBlogModelInfo fr = ReadBlogModelInfo(inf, u"fr"_s);
    // The name is text: its markup is shown, not applied.
    EXPECT_EQ(fr.NameMarkup, u"<b><i>Mon &lt;i&gt;blog&lt;/i&gt;</i></b><br><br>"_s);
    EXPECT_TRUE(fr.Description.contains(u"quorel.example/blog-fr.html"_s))
        << fr.Description.toStdString();
    EXPECT_EQ(fr.Content, u"4 billets"_s);

    const TQxBlogModelInfo de = ReadBlogModelInfo(inf, u"de"_s);
    EXPECT_TRUE(de.Exists);
    // A language without keys leaves the name markup empty, without bare tags or line breaks,
    // though the file itself counts as existing.
    EXPECT_TRUE(de.NameMarkup.isEmpty());
    EXPECT_FALSE(ReadBlogModelInfo(dir.path() + u"/None.inf"_s, u"en"_s).Exists);
}

} // namespace uqxPageModels_test
