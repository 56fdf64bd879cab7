/*
 * Checks how a topic's page file name is computed, validated, stored and turned into an index file
 * name. Each test writes a small site as XML text, opens it through the fixture's openTopics and
 * reads names back from the topics. Language and mode are state of the site, so setting
 * FML_LangISO639Ext or calling SetMode changes what the next read of the same topic returns.
 */
#include "model/uqxTopic.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopicArchive.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxTopicFileNames_test {

namespace {

// The general text goes in as raw markup, so callers escape their own values, as Value does. Both
// arguments are replaced in one pass, which leaves a %1 inside them alone.
QString Topic(const QString &uid, const QString &general)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"page\"><general>%2</general></topic>")
        .arg(uid, general);
}

// Escaping makes a title with bold tags arrive as title text instead of child elements, so the
// file name code has to strip the tags itself.
QString Value(const QString &key, const QString &text)
{
    return QStringLiteral("<%1>%2</%1>").arg(key, text.toHtmlEscaped());
}

// A topic protected by a password (none for the empty text).
QString Protected(const QString &password)
{
    // An empty password skips the cipher and leaves the element empty while the protected flag
    // stays 1, so a test can show that the flag alone does not protect a topic.
    const QString stored =
        password.isEmpty() ? QString() : EncryptStoredValue(password, 62947).toHtmlEscaped();
    return QStringLiteral("<privacy><protected>1</protected><password>%1</password></privacy>")
        .arg(stored);
}

} // namespace

class TopicFileNamesTest : public SiteTest
{
protected:
    TQxTopic *topic(const char *uid) { return site->GetTopicFromUID(QLatin1String(uid)); }

    // Assigning a newly opened site destroys the one held before, so topics fetched from that one
    // must not be used afterwards.
    std::unique_ptr<TQxSite> site;
};

TEST_F(TopicFileNamesTest, Name_FromStoredNameTitleNameOrUid)
{
    // 250 letters plus the five characters of .html make exactly 255. The base is cut at 250 for
    // .php as well, giving 254.
    const QString long300 = QString(300, u'a');
    // The stored htmlfilename is tried first, then title, name and uid, and the fixed word topic
    // comes last. A source that leaves no usable character passes to the next: a Cyrillic title
    // and a Japanese name lead to the uid Zz9, lowered to zz9.html. A stored name without an
    // extension gets none added.
    struct Case
    {
        QString uid, general, expected;
    } cases[] = {
        {"t", Value("title", "mes élèves"), "mes-eleves.html"},
        // Only A to Z are lowered: capitals with accents have no web-safe form.
        {"t", Value("title", "Élan Été"), "lan-te.html"},
        {"t", Value("htmlfilename", "Contact Page.html"), "contact-page.html"},
        {"t", Value("htmlfilename", "my page") + Value("title", "T"), "my-page"},
        {"t", Value("title", "<b>Our</b>  Offers - 2024!"), "our-offers-2024.html"},
        {"t", Value("title", "Привет") + Value("name", "Hello World"), "hello-world.html"},
        {"Zz9", Value("title", "Привет") + Value("name", "日本"), "zz9.html"},
        {"Ωμ", Value("title", "…") + Value("name", "—"), "topic.html"},
        // A stored name with nothing usable before its extension would be a hidden file.
        {"t", Value("htmlfilename", "Страница.html") + Value("title", "Contact"), "contact.html"},
        // Page files must fit the 255 bytes of a file name.
        {"t", Value("title", long300), QString(250, u'a') + ".html"},
        {"t", Value("htmlfilename", long300 + ".php"), QString(250, u'a') + ".php"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.general.toStdString());
        site = openTopics(Topic(c.uid, c.general));
        EXPECT_EQ(site->FTopicList->Topic(0)->TopicHTMLFilename(), c.expected);
    }
}

TEST_F(TopicFileNamesTest, Name_FoldsUmlautsOnlyForGerman)
{
    // The same text is stored for each language, so only the folding rule can make the names
    // differ.
    site = openTopics(Topic("t", Value("title", "über uns") + Value("title-de", "über uns") +
                                     Value("title-fr", "über uns")));
    EXPECT_EQ(topic("t")->TopicHTMLFilename(), "uber-uns.html");
    site->FML_LangISO639Ext = "-de";
    EXPECT_EQ(topic("t")->TopicHTMLFilename(), "ueber-uns.html");
    site->FML_LangISO639Ext = "-fr";
    EXPECT_EQ(topic("t")->TopicHTMLFilename(), "uber-uns.html");
}

TEST_F(TopicFileNamesTest, Name_ProtectedTopicIsPhpOnlyWhenPublished)
{
    site = openTopics(Topic("p", Value("title", "Members") + Protected("secret")) +
                      Topic("n", Value("htmlfilename", "open.html") + Protected("")) +
                      Topic("s", Value("htmlfilename", "stored.asp") + Protected("secret")));
    for (const char *mode : {"design", "preview"}) {
        site->SetMode(QLatin1String(mode));
        EXPECT_EQ(topic("p")->TopicHTMLFilename(), "members.html") << mode;
    }
    // Publishing swaps the extension of a protected page, computed or stored: members.html becomes
    // members.php and stored.asp becomes stored.php.
    site->SetMode("publish");
    EXPECT_EQ(topic("p")->TopicHTMLFilename(), "members.php");
    EXPECT_EQ(topic("s")->TopicHTMLFilename(), "stored.php");
    // Without a password the topic is not protected.
    EXPECT_EQ(topic("n")->TopicHTMLFilename(), "open.html");
}

TEST_F(TopicFileNamesTest, SetName_EmptyRemovesOnlyTheLanguageBeingEdited)
{
    site = openTopics(
        Topic("t", Value("htmlfilename", "main.html") + Value("htmlfilename-de", "haupt.html")));
    site->FML_LangISO639Ext = "-de";
    EXPECT_EQ(topic("t")->TopicHTMLFilename(), "haupt.html");

    // An empty name deletes the element of the edited language instead of storing an empty one,
    // which lets the read fall back to main.html.
    topic("t")->SetTopicHTMLFilename(QString());
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(topic("t")->FXMLData->FindTag("general.htmlfilename-de"), nullptr);
    EXPECT_EQ(topic("t")->TopicHTMLFilename(), "main.html");

    site->SetModified(false);
    topic("t")->SetTopicHTMLFilename("Neu Seite.html");
    EXPECT_TRUE(site->Modified());
    // The name is stored as typed and read in its web-safe form.
    EXPECT_EQ(topic("t")->FXMLData->ReadString("general.htmlfilename-de"), "Neu Seite.html");
    EXPECT_EQ(topic("t")->TopicHTMLFilename(), "neu-seite.html");
    site->FML_LangISO639Ext.clear();
    EXPECT_EQ(topic("t")->TopicHTMLFilename(), "main.html");
}

TEST_F(TopicFileNamesTest, Validity_ExtensionsReservedNamesAndDuplicates)
{
    // The topic about holds a stored name and team one computed from its title, our-team.html;
    // both count as taken.
    site = openTopics(Topic("home", Value("name", "Home")) +
                      Topic("about", Value("htmlfilename", "About.html")) +
                      Topic("team", Value("title", "Our Team")) + Topic("new", Value("name", "N")));
    TQxTopic *added = topic("new");
    const QString reserved = "index.html is a reserved filename";
    struct Case
    {
        // An empty expected text means the name is accepted; otherwise it is the message, which
        // quotes the name as typed.
        QString name, expected;
    } cases[] = {
        {"page.html", ""},
        {"page.asp", ""},
        {"page.php", ""},
        {"page.HTML", "A topic filename should have the .html or .php extension"},
        {"page", "A topic filename should have the .html or .php extension"},
        {"Google.html", "Google.html is a reserved filename"},
        {"index.html", reserved},
        {"about.html", "The filename about.html is already used by another topic"},
        {"ABOUT.html", "The filename ABOUT.html is already used by another topic"},
        // The page is written under the web-safe name, which the computed one already holds.
        {"Our Team.html", "The filename Our Team.html is already used by another topic"},
        {"our-team.php", ""},
        // The build's own files: the home page in any language or letter case, special pages,
        // server files.
        {"INDEX.html", "INDEX.html is a reserved filename"},
        {"index-fr.html", "index-fr.html is a reserved filename"},
        {"_search.html", "_search.html is a reserved filename"},
        {"_tos-ar.php", "_tos-ar.php is a reserved filename"},
        {"Index.HTML", "A topic filename should have the .html or .php extension"},
        {".htaccess", "A topic filename should have the .html or .php extension"},
        {"robots.txt", "A topic filename should have the .html or .php extension"},
        {"sitemap.xml", "A topic filename should have the .html or .php extension"},
        {"index-of-things.html", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The extension is checked first and with its letter case, so Index.HTML gets the
        // extension message and not the reserved one. Reserved names and duplicates ignore case,
        // as INDEX.html and ABOUT.html show. The name our-team.php passes because the extension is
        // part of the comparison.
        EXPECT_EQ(added->IsTopicHTMLFilenameValid(c.name), c.expected);
    }
    // A topic's own name is no duplicate.
    EXPECT_EQ(topic("about")->IsTopicHTMLFilenameValid("about.html"), "");
    // The home page is told how its file is named.
    EXPECT_EQ(topic("home")->IsTopicHTMLFilenameValid("index.php"),
              "index.php is a reserved filename.\r\n\r\nPlease choose a different filename with "
              "a \".php\" file extension. Zanvo will automatically generate your homepage using "
              "the \"index.php\" filename.");
}

TEST_F(TopicFileNamesTest, IndexFile_TakesTheStoredExtension)
{
    site = openTopics(Topic("php", Value("htmlfilename", "shop.php")) +
                      Topic("bare", Value("htmlfilename", "bare")) +
                      Topic("none", Value("title", "T")));
    // A stored name without an extension gives an index file without one; no stored name, or no
    // topic, gives .html.
    EXPECT_EQ(site->GetIndexFilename(topic("php")), "index.php");
    EXPECT_EQ(site->GetIndexFilename(topic("bare")), "index");
    EXPECT_EQ(site->GetIndexFilename(topic("none")), "index.html");
    EXPECT_EQ(site->GetHTMLDefExt(nullptr), ".html");

    EXPECT_EQ(site->Get_ML_HTMLMainFilename(topic("php")), "index.php");
    site->FML_IsSubLang = true;
    // The language suffix goes between index and the extension. The php topic has no German file
    // name, so its extension comes from the main one.
    site->FML_LangISO639Ext = "-de";
    EXPECT_EQ(site->Get_ML_HTMLMainFilename(topic("php")), "index-de.php");
    EXPECT_EQ(site->Get_ML_HTMLMainFilename(topic("none")), "index-de.html");
}

TEST_F(TopicFileNamesTest, SetUnsetFilenames_StoresTheComputedName)
{
    site = openTopics(Topic("a", Value("name", "Home")) + Topic("b", Value("title", "Ünïcödé")));
    site->FML_LangISO639Ext = "-de";
    // In German the capital Ü is dropped, ï becomes i, ö becomes oe and é becomes e, so the title
    // gives nicoede.html. The home page is skipped, and storing the names does not mark the site
    // as modified.
    SetUnsetFilenames(site.get(), true);
    EXPECT_EQ(topic("a")->FXMLData->FindTag("general.htmlfilename-de"), nullptr);
    EXPECT_EQ(topic("b")->FXMLData->ReadString("general.htmlfilename-de"), "nicoede.html");
    EXPECT_FALSE(site->Modified());
}

} // namespace uqxTopicFileNames_test
