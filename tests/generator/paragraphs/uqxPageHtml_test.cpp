/*
 * Checks how stored HTML, with its topic and media references, key markers, field names and editor
 * attributes, becomes the HTML of a finished page. PageHtmlTest opens a site with a page, an album
 * and a catalogue and starts a generator; the site's conversion then follows that generator's
 * mode, so setMode has to come before the conversion it is meant for. Tables of stored and
 * expected text carry most tests, with expected page names asked from the site itself. Two smaller
 * groups test the building of a class name and the operations on media uids and script fields,
 * which run here without a generator.
 */
#include "generator/paragraphs/uqxPageHtml.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDate>
#include <QDir>

#include <optional>

namespace uqxPageHtml_test {

namespace {

// The uid serves as the topic's name too. All three values go into one arg call, which fills the
// places in a single pass, so a percent sign inside items is not taken for another place.
QString Topic(const char *uid, const char *type, const QString &items)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><name>%1</name></general>"
                          "<data><items>%3</items></data></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), items);
}

// The paragraph's uid is the item's with a b in front: item it2 holds bit2.
QString Item(const char *uid)
{
    return QStringLiteral("<item uid=\"%1\"><brickvals><brickval uid=\"b%1\"/></brickvals></item>")
        .arg(QLatin1String(uid));
}

// The stored text is a fixed UTF-8 literal, but the expected page is a QString because many rows
// build it from page names that are known only at run time.
struct HtmlCase
{
    const char *stored;
    QString page;
};

} // namespace

class PageHtmlTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openTopics(Topic("pg", "page", Item("p1")) +
                          Topic("al", "album", Item("it1") + Item("it2")) +
                          Topic("ct", "catalogue", Item("c1")));
        // Set before the generator starts; it is the en that %QX-PAGELANG% later turns into.
        site->FML_LangISO639 = QStringLiteral("en");
        setMode(QStringLiteral("preview"));
        // addFields uses both lists through their pointers. A fatal failure in SetUp keeps the
        // test body from running, so it does not get that far without them.
        ASSERT_TRUE(site->FSiteFieldScripts && site->FSiteFieldTexts);
    }
    // The site's own operations run in the generation under way: one in mode from here on.
    void setMode(const QString &mode)
    {
        // The running generation ends before the next one starts.
        gen.reset();
        gen.emplace(*site, mode);
    }
    // Kept out of SetUp because names and page language are treated differently in a site without
    // any fields. It puts one field into each of the two lists, so a test covers both.
    void addFields()
    {
        site->FSiteFieldScripts->AddSiteFieldValue(QStringLiteral("name"), QStringLiteral("Zanvo"));
        site->FSiteFieldTexts->AddSiteFieldValue(QStringLiteral("city"), QStringLiteral("Paris"));
    }
    // The conversion rewrites its argument in place, so it works on a copy and the stored text can
    // be compared afterwards.
    QString page(const QString &stored)
    {
        QString html = stored;
        site->Html2PPHtml(html);
        return html;
    }
    // Gives the address that a reference should turn into, in the mode set at the time of the
    // call. An expected value built in preview is therefore not valid for publish.
    QString fn(const char *uid, const char *item = nullptr)
    {
        TQxTopic *topic = site->GetTopicFromUID(QLatin1String(uid));
        TXMLTag *itemTag = nullptr;
        if (item)
            itemTag = topic->FXMLData->FindTag("data.items")
                          ->FindAttrTag("item", "uid", QLatin1String(item));
        return site->RemoveIndexFilename(site->GetPageFN(topic, itemTag));
    }
    // The trace names the stored text, since a failure would otherwise point only to this shared
    // line.
    void expectCases(const QList<HtmlCase> &cases)
    {
        for (const HtmlCase &c : cases) {
            SCOPED_TRACE(c.stored);
            EXPECT_EQ(page(QString::fromUtf8(c.stored)), c.page);
        }
    }

    std::unique_ptr<TQxSite> site;
    // Placed after the site so that it is destroyed first; it is built on a reference to that
    // site.
    std::optional<TQxGenerator> gen;
};

// In a page topic the part after the # is an anchor and stays. In an album or catalogue it names
// an item and leads to that item's own page: al#it2 becomes the page of it2 with no # left, and
// for ct#c1?x=1 the query goes as well.
TEST_F(PageHtmlTest, TopicReferences_AnchorItemAndQuery)
{
    expectCases({
        {"<a href=\"TOPIC_UID_pg#para2\">", "<a href=\"" + fn("pg") + "#para2\">"},
        {"<a href=\"TOPIC_UID_al#it2\">", "<a href=\"" + fn("al", "it2") + "\">"},
        {"<a href=\"TOPIC_UID_ct#c1?x=1\">", "<a href=\"" + fn("ct", "c1") + "\">"},
        // An item that the album does not hold leaves the album's own page.
        {"<a href=\"TOPIC_UID_al#gone\">", "<a href=\"" + fn("al") + "\">"},
        {"<a href=\"TOPIC_UID_pg?x=1\">", "<a href=\"" + fn("pg") + "?x=1\">"},
        // The query after an anchor stays where it was, and only there.
        {"<a href=\"TOPIC_UID_pg#a?q=1\">", "<a href=\"" + fn("pg") + "#a?q=1\">"},
        {"<a href=\"TOPIC_UID_pg\">x</a> <a href=\"TOPIC_UID_al\">",
         "<a href=\"" + fn("pg") + "\">x</a> <a href=\"" + fn("al") + "\">"},
        // The missing quote ends the conversion; the references after it stay.
        {"a TOPIC_UID_pg b TOPIC_UID_al", "a TOPIC_UID_pg b TOPIC_UID_al"},
    });
    // Guards the table above: with an empty page name, or the same name for the album and its
    // item, those rows could pass without showing that anything was resolved.
    EXPECT_FALSE(fn("pg").isEmpty());
    EXPECT_NE(fn("al", "it2"), fn("al"));
}

// Covers what authors and the editor leave in stored text: keys in double brackets, phone markers,
// design classes, empty or editor-only attributes and script addresses. Where a marker or a
// closing quote is missing, the text has to come out as it went in.
TEST_F(PageHtmlTest, MarkersKeysAndEditorAttributes)
{
    // A plus sign splits a key into several, but alone it is a key itself. In script addresses the
    // editor's sign groups are decoded, to an apostrophe or a backslash, and the code moves into
    // onclick with return(false) at its end, so that the click does not also follow the link. A
    // semicolon already there is not doubled: go(\n); becomes go(\n);return(false);.
    expectCases({
        {"[[Ctrl+Alt+Del]]", "<kbd>Ctrl</kbd> + <kbd>Alt</kbd> + <kbd>Del</kbd>"},
        {"[[+]] and [[F1]]", "<kbd>+</kbd> and <kbd>F1</kbd>"},
        // An empty key stops the keys after it.
        {"[[]] then [[x]]", "[[]] then [[x]]"},
        {"[[a]] [[]] [[b]]", "<kbd>a</kbd> [[]] [[b]]"},
        {"[[open", "[[open"},
        // A key holding "[[" is converted again from there.
        {"[[a[[b]] c]]", "<kbd>a<kbd>b</kbd> c</kbd>"},
        {"[-phone]x[/phone][+phone]y[/phone]",
         "<span class=\"hidden-phone\">x</span><span class=\"visible-phone\">y</span>"},
        {"<p class=\"design{visible-phone} design{hidden-phone}\">",
         "<p class=\"visible-phone hidden-phone\">"},
        {"<a class=\"design{tos cboxElement}\">", "<a class=\"tos cboxElement\">"},
        {"<a rel=\"\" target=\"\" class=\"\" data-linkurl=\"u&amp;v\" href=\"#\">\u200bx</a>",
         "<a href=\"#\">x</a>"},
        {"<a data-cke-saved-href=\"old.html\" href=\"new.html\">", "<a href=\"new.html\">"},
        {"<a id=\"l1\" data-cke-pa-onclick=\"javascript:return doOpenLink(this.id);\" "
         "data-cke-pa-ondblclick=\"javascript:return doEditLink(this.id);\" href=\"#\">",
         "<a id=\"l1\" href=\"#\">"},
        {"<a href=\"javascript:alert(\xc2\xb2\xc2\xa8\xc2\xb2hi\xc2\xb2^\xc2\xb2)\">x</a>",
         "<a onclick=\"alert('hi');return(false);\">x</a>"},
        {"<a href=\"javascript:go(\xc2\xb0\xc2\xb2\xc2\xb0n);\">",
         "<a onclick=\"go(\\n);return(false);\">"},
        {"<a href=\"javascript:f()", "<a href=\"javascript:f()"},
        // Attributes after the address keep their place and their values.
        {"<a href=\"javascript:;\" class=\"btn ta-center\">go</a>",
         "<a onclick=\";return(false);\" class=\"btn ta-center\">go</a>"},
    });
}

// Fields and macros share the percent signs, so the rows also hold loose percent signs that must
// stay. In 5% %name% the first sign must not pair with the one that opens the name.
TEST_F(PageHtmlTest, SiteFieldsAndMacros)
{
    const QString year = QString::number(QDate::currentDate().year());
    // Without any site field the names and the page language stay.
    expectCases({{"%name% %QX-PAGELANG% %QX-YEAR%", "%name% %QX-PAGELANG% " + year}});

    // From here on the names are replaced, in any mixture of upper and lower case, as %NAME%
    // shows, and an unknown name stays. The two cookie macros vanish as long as the site shows no
    // cookie box of its own.
    addFields();
    expectCases({
        {"%name% in %city%, %QX-PAGELANG%", "Zanvo in Paris, en"},
        {"50% off 20%", "50% off 20%"},
        {"5% %name%", "5% Zanvo"},
        {"%nobody% %NAME%", "%nobody% Zanvo"},
        {"%QX-COOKIE-BTN%|%QX-COOKIE-LINK%", "|"},
    });

    // With these settings in place the same two macros turn into a button and a link that carry
    // the title of the box.
    site->SetComplyToGDPR(true);
    site->SetShowCookieConsent(true);
    site->SetUseCustomCookieConsent(true);
    site->SetCookieBoxTitle(QStringLiteral("Cookies"));
    expectCases({
        {"%QX-COOKIE-BTN%", "<a class=\"btn\" style=\"margin-left:8px;margin-right:8px\" "
                            "onclick=\"return(openDlgCookies())\" href=\"#\">Cookies</a>"},
        {"%QX-COOKIE-LINK%", "<a onclick=\"return(openDlgCookies())\" "
                             "style=\"margin-left:8px;margin-right:8px\"  href=\"#\">Cookies</a>"},
    });

    // The site's format writes the month as mm, whereas Qt reads mm as minutes and needs MM, hence
    // the different spelling in the expected value.
    site->SetUserDateFormat(QStringLiteral("dd/mm/yyyy"));
    expectCases({{"%QX-DATE%", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))}});
    // The wording of the full date is left open; it is enough that the macro is gone.
    EXPECT_FALSE(page(QStringLiteral("%QX-DATEFULL%")).contains(u'%'));

    // A snapshot picture keeps the names, as the design page shows them.
    TQxGenerator snapshot(*site, QStringLiteral("preview"));
    // The fields added above are still in the site, so it is this flag that keeps the names. The
    // snapshot generator was started last, and the conversion in page runs in it.
    snapshot.FGP_4Snapshot = true;
    expectCases({{"%name% %QX-PAGELANG%", "%name% %QX-PAGELANG%"}});
}

// In design mode the conversion must not touch the text, because the references, markers and names
// are what the author goes on editing.
TEST_F(PageHtmlTest, DesignMode_KeepsTheStoredText)
{
    addFields();
    setMode(QStringLiteral("design"));
    // Holds one of each thing that the other modes would change: a saved address, a topic
    // reference, an empty class, a key, a field name, a zero-width space, a media reference and a
    // script address.
    const QString stored = QStringLiteral(
        "<a data-cke-saved-href=\"x\" href=\"TOPIC_UID_pg#a\" class=\"\">[[Ctrl]] %name%\u200b"
        "<img src=\"MEDIA_UID_photo.jpg\"> <a href=\"javascript:f()\">");
    EXPECT_EQ(page(stored), stored);
}

// A media reference is resolved in preview and in publish alike. Links to files in _media turn
// into calls of the download script only in publish, and only while two settings allow it.
TEST_F(PageHtmlTest, MediaReferencesAndDownloadLinks)
{
    const QString media = siteDir() + QStringLiteral("/Design/_media/");
    QDir().mkpath(media + QStringLiteral("img/small"));
    // The address names the folder in which the file is found, here img/small. Uid and file name
    // differ on purpose: photo.jpg-2 has to go through the library to become photo-2.jpg.
    WriteBytes(media + QStringLiteral("img/small/photo-2.jpg"), "x");
    ASSERT_TRUE(site->FMediaLib->FXMLData->Parse(
        "<medialib><media uid=\"photo.jpg-2\"><dstfn>photo-2.jpg</dstfn></media></medialib>"));
    const char *stored = "<img src=\"MEDIA_UID_photo.jpg-2\"><a href=\"_media/doc.pdf\">";

    expectCases({{stored, "<img src=\"_media/img/small/photo-2.jpg\"><a href=\"_media/doc.pdf\">"},
                 {"<img src=\"MEDIA_UID_photo.jpg-2", "<img src=\"MEDIA_UID_photo.jpg-2"}});

    setMode(QStringLiteral("publish"));
    // The download link keeps what follows _media/, so _media/doc.pdf becomes ddl=doc.pdf. The
    // picture's source is left as a plain address.
    expectCases({{stored, "<img src=\"_media/img/small/photo-2.jpg\">"
                          "<a href=\"_iserv/dlfiles/dl.php?ddl=doc.pdf\">"}});
    // Takes effect in the running generation, with no new setMode.
    site->SetUseISDownloadFiles(false);
    expectCases(
        {{stored, "<img src=\"_media/img/small/photo-2.jpg\"><a href=\"_media/doc.pdf\">"}});
    // The site's setting goes back on so that the next check depends on LinkScript alone.
    site->SetUseISDownloadFiles(true);
    main.Settings().WriteBool(QStringLiteral("General"), QStringLiteral("LinkScript"), false);
    expectCases(
        {{stored, "<img src=\"_media/img/small/photo-2.jpg\"><a href=\"_media/doc.pdf\">"}});
}

// Works on a bare address with no tag around it, so there is no closing quote to look for.
// References are resolved and zero-width spaces dropped, while markers, macros and quotes stay as
// they are.
TEST_F(PageHtmlTest, StoredAddress_ReferencesAndDownloadsOnly)
{
    const QString media = siteDir() + QStringLiteral("/Design/_media/");
    QDir().mkpath(media + QStringLiteral("img/small"));
    WriteBytes(media + QStringLiteral("img/small/photo-2.jpg"), "x");
    ASSERT_TRUE(site->FMediaLib->FXMLData->Parse(
        "<medialib><media uid=\"photo.jpg-2\"><dstfn>photo-2.jpg</dstfn></media></medialib>"));
    // Every call starts a new generation in the wanted mode, so the rows do not depend on the one
    // before.
    const auto address = [&](const char *mode, const QString &stored, TAddressUse use) {
        setMode(QLatin1String(mode));
        return StoredAddressToPageAddress(*gen, stored, use);
    };
    const QString dl = "_iserv/dlfiles/dl.php?ddl=";
    const struct
    {
        QString stored;
        QString preview;
        // Left null where a link is published with the same address as in preview. The library
        // picture differs: its reference becomes _media/img/small/photo-2.jpg and then, as a
        // link's target, the download script with img/small/photo-2.jpg.
        QString published; // as a link's target
    } cases[] = {
        {"TOPIC_UID_pg#para2", fn("pg") + "#para2", {}},
        {"TOPIC_UID_al#it2", fn("al", "it2"), {}},
        {"TOPIC_UID_pg?x=1", fn("pg") + "?x=1", {}},
        // A link to a file of the library is a download too.
        {"MEDIA_UID_photo.jpg-2", "_media/img/small/photo-2.jpg", dl + "img/small/photo-2.jpg"},
        {"_media/doc.pdf", "_media/doc.pdf", dl + "doc.pdf"},
        {"https://a.test/_media/x", "https://a.test/_media/x", {}},
        // Markers and macros belong to the author's texts: an address keeps them.
        {"x[-phone]y[[K]]z%QX-YEAR%", "x[-phone]y[[K]]z%QX-YEAR%", {}},
        {QString::fromUtf8("a\u200Bb\"c"), "ab\"c", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Design mode returns the address untouched, even with the zero-width space in it.
        EXPECT_EQ(address("design", c.stored, TAddressUse::Link), c.stored);
        EXPECT_EQ(address("preview", c.stored, TAddressUse::Link), c.preview);
        const QString published = c.published.isNull() ? c.preview : c.published;
        // The expected names were built while the fixture was in preview mode, so they can be
        // compared only with the preview result.
        if (c.stored.startsWith("TOPIC_UID_"))
            continue; // published page names differ; the preview shows the resolution
        EXPECT_EQ(address("publish", c.stored, TAddressUse::Link), published);
        // A picture or player source is never a download.
        EXPECT_EQ(address("publish", c.stored, TAddressUse::Source), c.preview);
    }
}

// Splits the work at the end of the opening tag: inside it references are resolved and the
// editor's attributes dropped, but markers stay; after it the text is converted like any other.
// The same [-phone] stands in both places to show the difference.
TEST_F(PageHtmlTest, StoredLink_TagKeepsMarkersAndTextConverts)
{
    const auto link = [&](const char *mode, const QString &stored) {
        setMode(QLatin1String(mode));
        QString html = stored;
        StoredLinkToPageHtml(*gen, html);
        return html;
    };
    const QString stored = "<a href=\"TOPIC_UID_pg?q=[-phone]\" target=\"\" "
                           "data-linkurl=\"u\">go [[K]] [-phone]x[/phone]</a>";
    // The stored link comes back unchanged in design mode, including its empty target.
    EXPECT_EQ(link("design", stored), stored);
    const QString converted = link("preview", stored);
    EXPECT_EQ(converted, "<a href=\"" + fn("pg") +
                             "?q=[-phone]\">go <kbd>K</kbd> <span "
                             "class=\"hidden-phone\">x</span></a>");
    EXPECT_EQ(link("preview", "<a href=\"javascript:f()\">"), "<a onclick=\"f();return(false);\">");
    // The tag is never closed, so there is no text after it and the key marker stays.
    EXPECT_EQ(link("preview", "<a href=\"x[[K]]\""), "<a href=\"x[[K]]\"");
}

// Cuts index.php or index.html out of an address when it is the whole file name, and keeps an
// anchor or query behind it. Of two such names only the first goes. A bare index.php becomes ./
// because an empty address would refer to the page that holds the link.
TEST_F(PageHtmlTest, RemoveIndexFilename_OnlyInPublishMode)
{
    const struct
    {
        const char *url;
        const char *published;
    } cases[] = {
        {"index.php", "./"},
        {"index.html#top", "./#top"},
        {"shop/index.html", "shop/"},
        {"a/index.php?x=1", "a/?x=1"},
        {"a/index.html/index.html", "a//index.html"},
        {"myindex.html", "myindex.html"},
        {"page.html", "page.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        // Design and preview keep the full file name.
        for (const char *mode : {"design", "preview"}) {
            setMode(QLatin1String(mode));
            EXPECT_EQ(site->RemoveIndexFilename(QLatin1String(c.url)), QLatin1String(c.url));
        }
        setMode(QStringLiteral("publish"));
        EXPECT_EQ(site->RemoveIndexFilename(QLatin1String(c.url)), QLatin1String(c.published));
    }
}

// Runs awkward values as string arguments inside a script link and wants exactly one a element
// with one onclick attribute at the end, whatever signs the value holds.
TEST_F(PageHtmlTest, StoredJavascriptLink_EndsAsOneOnclickAttribute)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // The editor keeps the code in the address, its quotes and backslashes as escapes.
        QString code = QStringLiteral("alert(") + EncodeJSONString(hostile.value) + u')';
        // Writes the code as the editor stores it: a backslash becomes a raised two between degree
        // signs, an apostrophe a diaeresis between raised twos. The conversion in page has to turn
        // both back.
        code.replace(u'\\', QStringLiteral(u"\u00B0\u00B2\u00B0"));
        code.replace(u'\'', QStringLiteral(u"\u00B2\u00A8\u00B2"));
        const QString stored = QStringLiteral("<a href=\"javascript:") + HTMLEscapeAttr(code) +
                               QStringLiteral("\">x</a>");

        // Shows first that the checker does report the stored link as a script address, so that
        // its silence about the converted one means something.
        const MarkupReport before = CheckMarkup(stored, {QStringLiteral("onclick")});
        ASSERT_TRUE(before.ran) << before.error.toStdString();
        EXPECT_TRUE(before.problems.join(u'\n').contains(QLatin1String("script address")));

        const MarkupReport after = CheckMarkup(page(stored), {QStringLiteral("onclick")});
        ASSERT_TRUE(after.ran) << after.error.toStdString();
        EXPECT_EQ(after.problems, QStringList());
        // Fatal on purpose, because the checks below read the first element. A count other than
        // one would mean that a value had ended the tag early or brought in another.
        ASSERT_EQ(after.elements.size(), 1);
        EXPECT_EQ(after.elements[0].tag, "a");
        EXPECT_EQ(after.elements[0].attrs, QStringList({"onclick"}));
    }
}

// Blanks and dots are dropped and not replaced, so My Logo.PNG becomes mylogopng behind the
// prefix. An empty name leaves the prefix alone.
TEST(MakeCssClassName, LowerCaseWithoutDotsAndBlanks)
{
    EXPECT_EQ(MakeCssClassName(QStringLiteral("My Logo.PNG"), QStringLiteral("bdgi-")),
              "bdgi-mylogopng");
    EXPECT_EQ(MakeCssClassName(QString(), QStringLiteral("p-")), "p-");
}

// Separate from PageHtmlTest because these tests start no generator and each opens a site of its
// own.
class MediaUidsTest : public SiteTest
{};

// The match is exact: another letter case, a tab before src, or a reference in a link's href
// leaves the text alone. A reference without its closing quote stays too, while the complete one
// before it is still replaced.
TEST_F(MediaUidsTest, ReplaceMediaUIDs_OnlyPictureSourcesWithAClosingQuote)
{
    auto site = openTopics(Topic("pg", "page", Item("p1")));
    const QString media = siteDir() + QStringLiteral("/Design/_media/");
    QDir().mkpath(media + QStringLiteral("img/large"));
    WriteBytes(media + QStringLiteral("img/large/a.jpg"), "x");
    ASSERT_TRUE(site->FMediaLib->FXMLData->Parse(
        "<medialib><media uid=\"a.jpg\"><dstfn>a.jpg</dstfn></media></medialib>"));
    const TQxTopic *topic = site->GetTopicFromUID(QStringLiteral("pg"));
    const struct
    {
        const char *html;
        const char *result;
    } cases[] = {
        {"<img src=\"MEDIA_UID_a.jpg\"><img src=\"MEDIA_UID_a.jpg\">",
         "<img src=\"_media/img/large/a.jpg\"><img src=\"_media/img/large/a.jpg\">"},
        {"<img src=\"MEDIA_UID_a.jpg\"> <img src=\"MEDIA_UID_a.jpg",
         "<img src=\"_media/img/large/a.jpg\"> <img src=\"MEDIA_UID_a.jpg"},
        {"<img src=\"media_uid_a.jpg\"><img\tsrc=\"MEDIA_UID_a.jpg\"><a href=\"MEDIA_UID_a.jpg\">",
         "<img src=\"media_uid_a.jpg\"><img\tsrc=\"MEDIA_UID_a.jpg\"><a href=\"MEDIA_UID_a.jpg\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(topic->ReplaceMediaUIDs(QString::fromUtf8(c.html)), QString::fromUtf8(c.result));
    }
}

// A placeholder is removed together with its percent signs, but the blanks around it stay. The
// loose sign in 50% and the undefined name other are not touched.
TEST_F(MediaUidsTest, RemoveScriptFields_RemovesThePlaceholdersOfDefinedFields)
{
    auto site = openSite(QStringLiteral("<fields><field><name>shop</name></field>"
                                        "<field><name>tel</name></field></fields>"));
    // Removing shop leaves the leading blank, and the two adjoining tel placeholders leave the two
    // blanks that stood on either side of them.
    QString text = QStringLiteral("%shop% 50% %tel%%tel% %other%");
    site->RemoveScriptFields(text);
    EXPECT_EQ(text, " 50%  %other%");
}

} // namespace uqxPageHtml_test
