/*
 * Builds small sites from XML text and checks what is done with their translatable texts.
 * EnumLocStrings is the core: it lists each text as a base element and a key, and the tests pin
 * that list first, then the operations on the same texts: removing a language, converting to a
 * single one, exporting and importing a PO file, and printing an HTML table. A language's value is
 * stored beside the main one under the same name with a suffix such as "-de". Most checks read the
 * site's XML tree back by path, and several also watch the modified flag and the design mode.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/sNKPOFile.h"
#include "model/uqxTopicList.h"

#include "support/FileFaults.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uqxSiteLocStrings_test {

namespace {

// A topic with one item holding the paragraphs, and more "general" values.
QString Topic(const QString &uid, const QString &general, const QString &paragraphs,
              const QString &itemExtra = QString())
{
    // The uid is used twice: topic t1 gets the item item-t1. The other texts go in as raw XML;
    // itemExtra lands beside the paragraphs inside the item, where shopinfo belongs.
    return QStringLiteral("<topic uid=\"%1\" type=\"page\"><general>%2</general><data><items>"
                          "<item uid=\"item-%1\"><brickvals>%3</brickvals>%4</item></items>"
                          "</data></topic>")
        .arg(uid, general, paragraphs, itemExtra);
}

// The languages are the names of the child elements, in order. Only the sub-languages stand here;
// the main one comes from the site's lcid, 1033 for English in these tests.
const QString Multilingual =
    QStringLiteral("<multilingual><enabled>1</enabled><languages><de/><fr/></languages>"
                   "</multilingual>");

} // namespace

// The helpers turn lists and tree lookups into plain texts, so that a failed comparison shows the
// names and keys involved instead of pointers.
class SiteLocStringsTest : public SiteTest
{
protected:
    // Each entry as the name of its base element, ":" and its key.
    static QStringList Describe(const QList<TQxSite::TLocString> &sl)
    {
        // Base is dereferenced without a check, so each entry must have an element that is still
        // alive in the site's tree.
        QStringList result;
        for (const TQxSite::TLocString &entry : sl)
            result << entry.Base->Name() + u':' + entry.Key;
        return result;
    }
    static QStringList Describe(TQxSite &site, bool bQuorelMode)
    {
        QList<TQxSite::TLocString> sl;
        site.EnumLocStrings(sl, bQuorelMode);
        return Describe(sl);
    }
    static QString Read(const TQxSite &site, const QString &path)
    {
        // An absent value reads as the marker, which is none of the texts a test expects, so a
        // missing element cannot pass for a stored one.
        return site.FXMLData->ReadString(path, QStringLiteral("<none>"));
    }
    static bool Exists(const TQxSite &site, const QString &path)
    {
        // The lookup goes through a const reference, so that asking for an element uses the
        // read-only form of FindTag and leaves the tree as it was.
        return std::as_const(*site.FXMLData).FindTag(path) != nullptr;
    }
};

// The list

TEST_F(SiteLocStringsTest, EnumLocStrings_ListsSiteTextsInOrder)
{
    // The markup mixes elements that count with some that must be skipped: <other/> among the
    // taxes and payments, a shipment without zones, a payment field named "x" and a second
    // payment_title. The empty sections elements still give entries, six for the fat footer and
    // three for the small one.
    auto site = openSite(QStringLiteral(
        "<general><lcid>1033</lcid><title>Site</title></general><themedata><footer_fat><sections/>"
        "</footer_fat><footer_small><sections/></footer_small></themedata>"
        "<tos/><shopcart><taxes><tax/><other/><tax/></taxes><shipments>"
        "<shipment><shipping_zones><shipping_zone/><shipping_zone/>"
        "</shipping_zones></shipment><shipment/></shipments><payments>"
        "<payment><fields><field name=\"button_text\"/><field name=\"x\"/>"
        "<field name=\"payment_title\"><value>A</value></field>"
        "<field name=\"payment_title\"><value>B</value></field></fields>"
        "</payment><other/></payments></shopcart><iserv><mailinglist><config/>"
        "</mailinglist><polls><poll1/><poll2/></polls></iserv><topics/>"));

    // The order is part of the contract and not only the content. Shipments show the nesting: the
    // first one gives its name and then two entries for each of its two zones, before the name of
    // the second shipment follows.
    const QStringList expected = {
        "general:title",
        "general:ads.other.scripts.banner468",
        "general:ads.other.scripts.square200",
        "general:ads.other.scripts.skyscraper160",
        "themedata:logo.lefttext",
        "themedata:logo.righttext",
        "themedata:logo.slogan",
        "themedata:searchbox.placeholder",
        "sections:section1.text",
        "sections:section2.text",
        "sections:section3.text",
        "sections:section4.text",
        "sections:section5.text",
        "sections:section6.text",
        "sections:section1.text",
        "sections:section2.text",
        "sections:section3.text",
        "tos:title",
        "tos:text",
        "shopcart:organization.name",
        "shopcart:organization.address",
        "shopcart:organization.contact",
        "tax:label",
        "tax:label",
        "shipment:name",
        "shipping_zone:zonename",
        "shipping_zone:description",
        "shipping_zone:zonename",
        "shipping_zone:description",
        "shipment:name",
        "config:mailprompt",
        "config:subbtntext",
        "config:subconfirmsubject",
        "config:subconfirmtext",
        "config:unsubconfirmsubject",
        "config:unsubconfirmtext",
        "field:value",
        "field:value",
        "poll1:intro",
        "poll1:choices",
        "poll2:intro",
        "poll2:choices",
    };
    // The list starts with a leftover entry whose element is null. EnumLocStrings has to clear the
    // list first; otherwise Describe would dereference that null pointer.
    QList<TQxSite::TLocString> sl{{QStringLiteral("stale"), nullptr}};
    site->EnumLocStrings(sl, false);
    EXPECT_EQ(Describe(sl), expected);
    // Payment fields follow the order of the field names, and the first field of a name counts.
    EXPECT_EQ(sl.at(36).Base->GetAttr(QStringLiteral("name")), u"payment_title");
    // Four fields yield two entries: button_text stands first in the XML but comes second here,
    // the value B is never listed, and "x" is no translatable field.
    EXPECT_EQ(sl.at(36).Base->ReadString(QStringLiteral("value")), u"A");
    EXPECT_EQ(sl.at(37).Base->GetAttr(QStringLiteral("name")), u"button_text");

    // With no topics in this site, the two modes differ by one entry only, the site's own title at
    // the front.
    EXPECT_EQ(Describe(*site, true), expected.mid(1));
}

TEST_F(SiteLocStringsTest, EnumLocStrings_AbsentPartsAddNothingButSiteGeneralIsCreated)
{
    auto site = openSite(QStringLiteral("<topics/>"));
    // The parts are deleted after opening, so the result does not depend on what opening a site
    // may add to the tree.
    for (const char *path : {"site.general", "site.themedata", "site.tos", "site.shopcart"})
        site->FXMLData->DeleteTag(QString::fromLatin1(path));

    EXPECT_EQ(Describe(*site, false),
              QStringList({"general:title", "general:ads.other.scripts.banner468",
                           "general:ads.other.scripts.square200",
                           "general:ads.other.scripts.skyscraper160"}));
    // The title and the advertising texts are listed even when nothing is stored, and each entry
    // needs an element as its base; that is why this one part is created while the others stay
    // absent.
    EXPECT_TRUE(Exists(*site, QStringLiteral("site.general")));
    EXPECT_FALSE(Exists(*site, QStringLiteral("site.themedata")));
    EXPECT_FALSE(Exists(*site, QStringLiteral("site.shopcart")));
}

TEST_F(SiteLocStringsTest, EnumLocStrings_ListsTopicParagraphTexts)
{
    // One paragraph carries one sample of each kind of nested list, with two pictures and two form
    // fields so that repeated elements can be told apart by their n attribute.
    const QString para = QStringLiteral(
        "<brickval uid=\"p1\"><table><cols>3</cols><rows>2</rows></table>"
        "<picture used=\"yes\"><piclist><pic n=\"1\"/><pic n=\"2\"/></piclist></picture>"
        "<form><formfields><formfield n=\"f1\"/><formfield n=\"f2\"/></formfields>"
        "</form><planprice><planprices><planprice/></planprices></planprice>"
        "<vcard><vcards><vcard/></vcards></vcard><keyfigure><keyfigures>"
        "<keyfigure/></keyfigures></keyfigure><percentage><percentages>"
        "<percentage/></percentages></percentage></brickval>");
    auto site = openTopics(Topic(QStringLiteral("t1"), QStringLiteral("<name>Home</name>"), para,
                                 QStringLiteral("<shopinfo><subitems_defs><subitem_def/>"
                                                "<subitem_def/></subitems_defs></shopinfo>")));

    QList<TQxSite::TLocString> sl;
    site->EnumLocStrings(sl, false);
    QStringList described = Describe(sl);
    // Past the site's own entries.
    const qsizetype first = described.indexOf(QStringLiteral("general:name"));
    ASSERT_GE(first, 0);
    described = described.mid(first);
    // These six keys are repeated for each form field, which is where the step of 6 between f1 and
    // f2 comes from further down.
    const QStringList fieldKeys = {
        "label",        "hint.text", "validator.regexp", "validator.regexp_errmsg",
        "defaultvalue", "=list"};
    // With 3 in cols and 2 in rows, the number after "c" runs from 0 to 1 and the number after "r"
    // from 0 to 2, six cells in all. The marks "#", "=" and "*" belong to the key: *name, for
    // example, stands for an attribute of subitem_def, not for a child element.
    QStringList expected = {"general:name",
                            "general:groupname",
                            "general:title",
                            "general:summary",
                            "general:htmlfilename",
                            "general:description",
                            "general:meta.title",
                            "general:meta.description",
                            "brickval:title",
                            "brickval:text",
                            "brickval:table.caption",
                            "brickval:table.legend",
                            "brickval:table.cells.c0r0",
                            "brickval:table.cells.c1r0",
                            "brickval:table.cells.c0r1",
                            "brickval:table.cells.c1r1",
                            "brickval:table.cells.c0r2",
                            "brickval:table.cells.c1r2",
                            "pic:#muid",
                            "pic:#muid",
                            "brickval:form.submitbtntitle",
                            "brickval:form.resetbtntitle",
                            "brickval:form.submit.okmsg"};
    for (int field = 0; field < 2; ++field) {
        for (const QString &key : fieldKeys)
            expected << QStringLiteral("formfield:") + key;
    }
    expected << QStringList({"planprice:=label", "planprice:=value", "planprice:=details",
                             "planprice:=msg", "planprice:link", "vcard:=name", "vcard:=text",
                             "keyfigure:=label", "keyfigure:=value", "percentage:=label",
                             "brickval:=postit.title", "brickval:=postit.text",
                             "brickval:=postit.author", "subitem_def:*name", "subitem_def:*name"});
    EXPECT_EQ(described, expected);

    // Each entry of a list names its own element.
    const qsizetype pics = first + described.indexOf(QStringLiteral("pic:#muid"));
    EXPECT_EQ(sl.at(pics).Base->GetAttr(QStringLiteral("n")), u"1");
    EXPECT_EQ(sl.at(pics + 1).Base->GetAttr(QStringLiteral("n")), u"2");
    const qsizetype fields = first + described.indexOf(QStringLiteral("formfield:label"));
    EXPECT_EQ(sl.at(fields).Base->GetAttr(QStringLiteral("n")), u"f1");
    EXPECT_EQ(sl.at(fields + 6).Base->GetAttr(QStringLiteral("n")), u"f2");
}

TEST_F(SiteLocStringsTest, EnumLocStrings_TableWithoutSizeListsFourByFourCells)
{
    // The count runs over both paragraphs: p1 has no table and gives 4 x 4 = 16 cells, p2 has an
    // empty column count and gives 0, so the total of 16 proves both cases.
    auto site = openTopics(Topic(QStringLiteral("t1"), QString(),
                                 QStringLiteral("<brickval uid=\"p1\"/><brickval uid=\"p2\">"
                                                "<table><cols></cols><rows>2</rows></table>"
                                                "</brickval>")));
    const QStringList described = Describe(*site, false);
    // 16 cells of the paragraph without a table; an empty count is no column at all.
    EXPECT_EQ(described.filter(QStringLiteral("brickval:table.cells.")).size(), 16);
    // The numbers start at 0, which makes c3r3 the last of the sixteen.
    EXPECT_TRUE(described.contains(QStringLiteral("brickval:table.cells.c3r3")));
}

TEST_F(SiteLocStringsTest, EnumLocStrings_QuorelModeLeavesOutTitleFileNamesAndHiddenTopics)
{
    // The second topic is under construction, and that is what hides it in Quorel mode; the full
    // list still names it.
    auto site = openTopics(
        Topic(QStringLiteral("t1"), QStringLiteral("<name>Home</name>"),
              QStringLiteral("<brickval uid=\"p1\"/>")) +
        Topic(QStringLiteral("t2"),
              QStringLiteral("<name>Draft</name><underconstruction>1</underconstruction>"),
              QStringLiteral("<brickval uid=\"p2\"/>")));

    QList<TQxSite::TLocString> full;
    QList<TQxSite::TLocString> quorel;
    site->EnumLocStrings(full, false);
    site->EnumLocStrings(quorel, true);

    const auto topicNames = [](const QList<TQxSite::TLocString> &sl) {
        QStringList names;
        for (const TQxSite::TLocString &entry : sl) {
            // The key is matched exactly, so "*name" and "groupname" do not count. Shipments use
            // "name" as well, but this site has none, which leaves the topics.
            if (entry.Key == u"name")
                names << entry.Base->ReadString(QStringLiteral("name"));
        }
        return names;
    };
    EXPECT_EQ(topicNames(full), QStringList({"Home", "Draft"}));
    EXPECT_EQ(topicNames(quorel), QStringList({"Home"}));

    const QStringList described = Describe(quorel);
    EXPECT_FALSE(described.contains(QStringLiteral("general:htmlfilename")));
    EXPECT_TRUE(described.contains(QStringLiteral("general:title"))); // the topic's title
    EXPECT_NE(quorel.first().Key, u"title");                          // not the site's
    // The full list has one file name for each of the two topics, hidden or not.
    EXPECT_EQ(Describe(full).count(QStringLiteral("general:htmlfilename")), 2);
}

TEST_F(SiteLocStringsTest, FillLanguageList_GivesSubLanguagesInOrder)
{
    auto site = openSite(Multilingual);
    // The leftover entry must vanish, and the same list is used again below: after holding "de"
    // and "fr" it has to come back empty for a site without languages.
    QStringList sl{QStringLiteral("stale")};
    site->FillLanguageList(sl);
    EXPECT_EQ(sl, QStringList({"de", "fr"}));

    auto mono = openSite(QString());
    mono->FillLanguageList(sl);
    EXPECT_TRUE(sl.isEmpty());
}

// Removal and conversion

// Per-language values of every kind of entry, in German and in French.
static QString LocalizedSite()
{
    // Each storage form has a German value: a child element (title-de), a table cell, a picture's
    // media uid (muid-de), a list with ¤¤CR¤¤ marks and an attribute (name-de). Two traps are
    // included: custom-de is not among the listed texts, and the German title of tos exists but is
    // empty.
    return QStringLiteral(
               "<general><lcid>1033</lcid><title>Site</title><title-de>Seite</title-de>"
               "<title-fr>Le site</title-fr><custom>c</custom><custom-de>k</custom-de></general>") +
           Multilingual +
           QStringLiteral("<tos><title>Terms</title><title-de></title-de><text>T</text></tos>"
                          "<topics>") +
           Topic(QStringLiteral("t1"), QStringLiteral("<name>Home</name><name-de>Start</name-de>"),
                 QStringLiteral(
                     "<brickval uid=\"p1\"><table><cols>1</cols><rows>1</rows><cells><c0r0>cell"
                     "</c0r0><c0r0-de>Zelle</c0r0-de></cells></table><picture "
                     "used=\"yes\"><piclist><pic>"
                     "<muid>m1</muid><muid-de>m2</muid-de></pic></piclist></picture><form>"
                     "<formfields><formfield><list>a¤¤CR¤¤b</list><list-de>x¤¤CR¤¤y</list-de>"
                     "</formfield></formfields></form></brickval>"),
                 QStringLiteral("<shopinfo><subitems_defs><subitem_def name=\"Size\" "
                                "name-de=\"Größe\" name-fr=\"Taille\"/></subitems_defs>"
                                "</shopinfo>")) +
           QStringLiteral("</topics>");
}

TEST_F(SiteLocStringsTest, RemoveLanguage_RemovesListedValuesAndTheLanguage)
{
    auto site = openSite(LocalizedSite());
    // The code is given in capitals while the site stores "de", so the match must ignore case.
    site->RemoveLanguage(QStringLiteral("DE"));

    QStringList languages;
    site->FillLanguageList(languages);
    EXPECT_EQ(languages, QStringList({"fr"}));
    EXPECT_TRUE(site->Modified());

    const QString item = QStringLiteral("site.topics.topic.data.items.item.");
    const QString para = item + QStringLiteral("brickvals.brickval.");
    for (const QString &gone :
         {QStringLiteral("site.general.title-de"), QStringLiteral("site.tos.title-de"),
          QStringLiteral("site.topics.topic.general.name-de"),
          para + QStringLiteral("table.cells.c0r0-de"),
          para + QStringLiteral("picture.piclist.pic.muid-de"),
          para + QStringLiteral("form.formfields.formfield.list-de")}) {
        SCOPED_TRACE(gone.toStdString());
        EXPECT_FALSE(Exists(*site, gone));
    }
    const TXMLTag *def =
        site->FXMLData->FindTag(item + QStringLiteral("shopinfo.subitems_defs.subitem_def"));
    ASSERT_NE(def, nullptr);
    // Languages of a subitem_def are attributes, so removal has to drop name-de from the element
    // and leave name-fr and the element itself in place.
    EXPECT_EQ(def->AttrNames(), QStringList({"name", "name-fr"}));

    // Main values, other languages and settings outside the list stay.
    EXPECT_EQ(Read(*site, QStringLiteral("site.general.title")), u"Site");
    EXPECT_EQ(Read(*site, QStringLiteral("site.general.title-fr")), u"Le site");
    // The suffix alone does not decide: only keys from the list of texts are removed, and "custom"
    // is not one of them.
    EXPECT_EQ(Read(*site, QStringLiteral("site.general.custom-de")), u"k");
    EXPECT_EQ(Read(*site, para + QStringLiteral("table.cells.c0r0")), u"cell");
    EXPECT_EQ(Read(*site, para + QStringLiteral("picture.piclist.pic.muid")), u"m1");
}

TEST_F(SiteLocStringsTest, RemoveLanguage_UnknownCodeChangesNothing)
{
    auto site = openSite(LocalizedSite());
    // The whole tree is compared as text, so even a stray empty element created during the attempt
    // would be noticed.
    const QString before = site->FXMLData->GenerateXML();
    site->RemoveLanguage(QStringLiteral("es"));
    EXPECT_EQ(site->FXMLData->GenerateXML(), before);
    EXPECT_FALSE(site->Modified());
}

TEST_F(SiteLocStringsTest, ConvertToMonoLang_MakesTheLanguagesValuesTheMainOnes)
{
    auto site = openSite(LocalizedSite());
    // The language being edited is the one kept.
    site->SetFMLVars(QStringLiteral("de"), false);
    ASSERT_EQ(site->FML_LangISO639Ext, u"-de");

    site->ConvertToMonoLang(QStringLiteral("de"));

    const QString item = QStringLiteral("site.topics.topic.data.items.item.");
    const QString para = item + QStringLiteral("brickvals.brickval.");
    // The values move from the suffixed name to the plain one: "Seite" from title-de replaces
    // "Site", and afterwards neither title-de nor title-fr remains.
    EXPECT_EQ(Read(*site, QStringLiteral("site.general.title")), u"Seite");
    EXPECT_EQ(Read(*site, QStringLiteral("site.topics.topic.general.name")), u"Start");
    EXPECT_EQ(Read(*site, para + QStringLiteral("table.cells.c0r0")), u"Zelle");
    EXPECT_EQ(Read(*site, para + QStringLiteral("picture.piclist.pic.muid")), u"m2");
    EXPECT_EQ(Read(*site, para + QStringLiteral("form.formfields.formfield.list")),
              QStringLiteral("x¤¤CR¤¤y"));
    const TXMLTag *def =
        site->FXMLData->FindTag(item + QStringLiteral("shopinfo.subitems_defs.subitem_def"));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetAttr(QStringLiteral("name")), QStringLiteral("Größe"));
    // Both suffixed attributes are gone, the French one too, although only German was asked for: a
    // site with one language keeps no others.
    EXPECT_EQ(def->AttrNames(), QStringList({"name"}));
    // An empty value of the language keeps the main one.
    EXPECT_EQ(Read(*site, QStringLiteral("site.tos.title")), u"Terms");
    // A text that no language holds stays absent, so its setting keeps giving its default.
    EXPECT_FALSE(Exists(*site, para + QStringLiteral("form.submitbtntitle")));
    EXPECT_FALSE(Exists(*site, QStringLiteral("site.tos.title-de")));
    EXPECT_FALSE(Exists(*site, QStringLiteral("site.general.title-fr")));

    QStringList languages;
    site->FillLanguageList(languages);
    EXPECT_TRUE(languages.isEmpty());
    // The kept language also becomes the site's main one, so the stored lcid changes from English
    // to German.
    EXPECT_EQ(site->SiteLCID(), int(LanguageCodeToLCID(QStringLiteral("de"))));
    EXPECT_FALSE(site->SiteIsMultilingual());
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(site->FML_LangISO639, u"de");
    EXPECT_TRUE(site->FML_LangISO639Ext.isEmpty());
    EXPECT_FALSE(site->FML_IsSubLang);
}

TEST_F(SiteLocStringsTest, ConvertToMonoLang_MainLanguageKeepsMainTextsAndDropsOthers)
{
    auto site = openSite(LocalizedSite());
    // "en" is the language of lcid 1033 and has no suffixed values of its own. Nothing needs
    // copying here; the German and French values are only dropped.
    site->ConvertToMonoLang(QStringLiteral("en"));

    EXPECT_EQ(Read(*site, QStringLiteral("site.general.title")), u"Site");
    EXPECT_EQ(Read(*site, QStringLiteral("site.topics.topic.general.name")), u"Home");
    EXPECT_FALSE(Exists(*site, QStringLiteral("site.general.title-de")));
    EXPECT_FALSE(Exists(*site, QStringLiteral("site.general.title-fr")));
    // As with RemoveLanguage, a suffixed value outside the listed texts is left alone.
    EXPECT_EQ(Read(*site, QStringLiteral("site.general.custom-de")), u"k");

    QStringList languages;
    site->FillLanguageList(languages);
    EXPECT_TRUE(languages.isEmpty());
    EXPECT_EQ(site->SiteLCID(), int(LanguageCodeToLCID(QStringLiteral("en"))));
    EXPECT_FALSE(site->SiteIsMultilingual());
}

// Texts for translators

TEST_F(SiteLocStringsTest, RW2POFile_ExportsEachTextOnceWithItsPages)
{
    // The media library is on disk before the site is opened. Only m1 has an alt text, so the
    // picture m2 must not add an entry to the export.
    QDir().mkpath(siteDir());
    QFile media(siteDir() + QStringLiteral("/medialib.xml"));
    ASSERT_TRUE(media.open(QIODevice::WriteOnly));
    media.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib>"
                "<media uid=\"m1\"><dstfn>a.jpg</dstfn><alt>A dog</alt></media>"
                "<media uid=\"m2\"><dstfn>b.jpg</dstfn></media></medialib>");
    media.close();
    const auto pictures = QStringLiteral("<picture used=\"yes\"><piclist><pic><muid>m1</muid></pic>"
                                         "<pic><muid>m2</muid></pic></piclist></picture>");
    // The sample mixes texts to export with ones to skip: a title of blanks, a %QX-...%
    // placeholder alone or inside tags, and a cell holding nothing but &nbsp;. "Shared" appears in
    // both topics to show that equal texts are merged.
    auto site =
        openSite(QStringLiteral("<general><lcid>1033</lcid><title>Site</title></general>"
                                "<host><remote_site>https://example.com</remote_site></host>"
                                "<tos><title>  </title><text>%QX-PRIVACY%</text></tos><topics>") +
                 Topic(QStringLiteral("t1"), QStringLiteral("<name>Home</name>"),
                       QStringLiteral("<brickval uid=\"p1\"><title>Shared</title>"
                                      "<text>&lt;p&gt;Hello&lt;/p&gt;</text>") +
                           pictures + QStringLiteral("</brickval>")) +
                 Topic(QStringLiteral("t2"), QStringLiteral("<name>Article</name>"),
                       QStringLiteral("<brickval uid=\"p2\"><title>Shared</title>"
                                      "<text>&lt;b&gt;%QX-X%&lt;/b&gt;</text><table><cols>1</cols>"
                                      "<rows>1</rows><cells><c0r0>&amp;nbsp;</c0r0></cells></table>"
                                      "</brickval>")) +
                 QStringLiteral("</topics>"));

    // The expected page addresses are worked out in publish mode, as the export names the
    // published pages. The mode is then set back, so the check of FGP_Design after the export
    // tells whether the export itself returns to design mode.
    site->SetMode(QStringLiteral("publish"));
    const QString home = QStringLiteral("https://example.com/en/") +
                         site->GetPageFN(site->FTopicList->GetTopicByUID(QStringLiteral("t1")));
    const QString article = QStringLiteral("https://example.com/en/") +
                            site->GetPageFN(site->FTopicList->GetTopicByUID(QStringLiteral("t2")));
    site->SetMode(QStringLiteral("design"));

    const QString fileName = filePath(QStringLiteral("texts.po"));
    // The second argument picks the direction: false writes the texts to the file, true reads
    // translations from it.
    site->RW2POFile(fileName, false);
    EXPECT_TRUE(site->FGP_Design);

    TPOFile read;
    ReadPOFile(fileName, read, false);
    QStringList msgids;
    for (const POEntry &entry : read)
        msgids << entry.untranslated_string;
    // The site title, blank texts, placeholders, reserved words and empty alt texts are left out.
    EXPECT_EQ(msgids, QStringList({"Home", "Shared", "<p>Hello</p>", "A dog", "Article"}));
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(read.at(0).extracted_comments, home);
    // One entry stands for both uses of "Shared" and lists the two pages, separated by CR LF, in
    // topic order.
    EXPECT_EQ(read.at(1).extracted_comments, home + QStringLiteral("\r\n") + article);
    EXPECT_EQ(read.at(1).translator_comments, QString());
    // A text with markup carries its plain wording as a note for the translator, here "Hello" for
    // <p>Hello</p>; the plain text "Shared" gets no such note.
    EXPECT_EQ(read.at(2).translator_comments.trimmed(), u"Hello");
    // An alt text belongs to a picture and not to a page, so its comment says so and the reference
    // holds the media uid in place of an address.
    EXPECT_EQ(read.at(3).extracted_comments, u"picture alt");
    EXPECT_EQ(read.at(3).references, u"muid=m1");
}

TEST_F(SiteLocStringsTest, RW2POFile_ImportReplacesTranslatedTextsOnly)
{
    auto site = openSite(
        QStringLiteral("<general><lcid>1033</lcid></general><themedata><logo><slogan>Slogan"
                       "</slogan></logo></themedata><topics>") +
        Topic(QStringLiteral("t1"), QStringLiteral("<name>Home</name>"),
              QStringLiteral("<brickval uid=\"p1\"><text>Untranslated</text><planprice>"
                             "<planprices><planprice><label>a¤¤CR¤¤b</label></planprice>"
                             "</planprices></planprice></brickval>"),
              QStringLiteral("<shopinfo><subitems_defs><subitem_def name=\"Size\"/>"
                             "</subitems_defs></shopinfo>")) +
        QStringLiteral("</topics>"));
    // In each entry only the last two members are filled, the original text and its translation.
    // Entries are matched by the original text alone, and the empty translation at the end must
    // leave its text unchanged.
    TPOFile catalogue = {{{}, {}, {}, {}, QStringLiteral("Slogan"), QStringLiteral("Devise")},
                         {{}, {}, {}, {}, QStringLiteral("Home"), QStringLiteral("Accueil")},
                         {{}, {}, {}, {}, QStringLiteral("a\r\nb"), QStringLiteral("x\r\ny")},
                         {{}, {}, {}, {}, QStringLiteral("Size"), QStringLiteral("Taille")},
                         {{}, {}, {}, {}, QStringLiteral("Untranslated"), QString()}};
    const QString fileName = filePath(QStringLiteral("texts.po"));
    ASSERT_TRUE(WritePOFile(fileName, catalogue, false));

    site->RW2POFile(fileName, true);
    EXPECT_TRUE(site->Modified());
    EXPECT_TRUE(site->FGP_Design);
    EXPECT_EQ(Read(*site, QStringLiteral("site.themedata.logo.slogan")), u"Devise");
    EXPECT_EQ(Read(*site, QStringLiteral("site.topics.topic.general.name")), u"Accueil");
    const QString para = QStringLiteral("site.topics.topic.data.items.item.brickvals.brickval.");
    EXPECT_EQ(Read(*site, para + QStringLiteral("text")), u"Untranslated");
    // The label is stored with a ¤¤CR¤¤ mark but matched as "a", a line break and "b", the form a
    // translator sees. After the import it reads back with a real line break.
    EXPECT_EQ(Read(*site, para + QStringLiteral("planprice.planprices.planprice.label")),
              QStringLiteral("x\r\ny"));
    const TXMLTag *def =
        std::as_const(*site->FXMLData)
            .FindTag(QStringLiteral("site.topics.topic.data.items.item.shopinfo.subitems_defs."
                                    "subitem_def"));
    ASSERT_NE(def, nullptr);
    // The name of a subitem_def is an attribute, so the import has to write it there and not as a
    // child element.
    EXPECT_EQ(def->GetAttr(QStringLiteral("name")), u"Taille");
    // Texts the document lacks keep reading as their settings' defaults.
    EXPECT_FALSE(Exists(*site, QStringLiteral("site.themedata.searchbox.placeholder")));
    EXPECT_FALSE(Exists(*site, para + QStringLiteral("title")));
}

// A translator's tool marks the guesses it made as fuzzy; they wait for review and are no
// translations yet, whatever other flags the entry carries.
TEST_F(SiteLocStringsTest, RW2POFile_ImportLeavesFuzzyEntriesUntranslated)
{
    auto site = openSite(
        QStringLiteral("<general><lcid>1033</lcid></general><themedata><logo><slogan>Slogan"
                       "</slogan></logo></themedata><topics>") +
        Topic(QStringLiteral("t1"), QStringLiteral("<name>Home</name>"),
              QStringLiteral("<brickval uid=\"p1\"><title>Title</title><text>Text</text>"
                             "</brickval>")) +
        QStringLiteral("</topics>"));
    const QString fileName = filePath(QStringLiteral("texts.po"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is written as text so that the flag lines stand exactly as a tool would leave them.
    // The four entries cover no flag, fuzzy alone, fuzzy together with c-format, and c-format
    // alone; only the two with fuzzy may be skipped, so "Text" becomes "Texte" while "Title"
    // stays.
    file.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
               "msgid \"Slogan\"\nmsgstr \"Devise\"\n\n"
               "#, fuzzy\nmsgid \"Home\"\nmsgstr \"Maison\"\n\n"
               "#. https://example.com/en/home.html\n#, fuzzy, c-format\nmsgid \"Title\"\n"
               "msgstr \"Titre\"\n\n"
               "#, c-format\nmsgid \"Text\"\nmsgstr \"Texte\"\n");
    file.close();

    EXPECT_TRUE(site->RW2POFile(fileName, true));
    EXPECT_EQ(Read(*site, QStringLiteral("site.themedata.logo.slogan")), u"Devise");
    EXPECT_EQ(Read(*site, QStringLiteral("site.topics.topic.general.name")), u"Home");
    const QString para = QStringLiteral("site.topics.topic.data.items.item.brickvals.brickval.");
    EXPECT_EQ(Read(*site, para + QStringLiteral("title")), u"Title");
    EXPECT_EQ(Read(*site, para + QStringLiteral("text")), u"Texte");
}

// The user asked for the file: a failure to write it must reach them with its reason.
TEST_F(SiteLocStringsTest, RW2POFile_ExportFailureIsReported)
{
    auto site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><themedata><logo>"
                                        "<slogan>Slogan</slogan></logo></themedata><topics/>"));
    // A folder that is a file stops every writer, root included.
    QFile blocker(filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString fileName = filePath(QStringLiteral("blocked/texts.po"));

    // The result works as a truth value and also carries a message, which has to name the file so
    // that the user knows which one could not be written.
    const TPOFileResult result = site->RW2POFile(fileName, false);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.Error.contains(QStringLiteral("texts.po"))) << result.Error.toStdString();
    // The mode has to be restored on the failing path as well, or the open site would be left in
    // another mode after a mere write error.
    EXPECT_TRUE(site->FGP_Design);
    EXPECT_FALSE(QFileInfo::exists(fileName));

    // A disk that fills up during the write fails the same way and leaves no half file.
    const QString full = filePath(QStringLiteral("full.po"));
    {
        // The limit holds for this block only and is smaller than even this tiny catalogue. The
        // same export succeeds right after it, which shows that the limit caused the failure and
        // that the failed attempt left nothing in the way.
        const ScopedFileSizeLimit limit(64);
        EXPECT_FALSE(site->RW2POFile(full, false));
    }
    EXPECT_FALSE(QFileInfo::exists(full));
    EXPECT_TRUE(site->RW2POFile(full, false));
    EXPECT_TRUE(QFileInfo::exists(full));
}

TEST_F(SiteLocStringsTest, EnumLocStringsAsHTML_NumbersAndShadesRows)
{
    // The title in tos holds markup, which must reach the table as real tags and not as escaped
    // text.
    auto site = openSite(QStringLiteral("<general><lcid>1033</lcid><title>One</title></general>"
                                        "<tos><title>&lt;b&gt;Two&lt;/b&gt;</title><text>Three"
                                        "</text></tos><topics/>"));
    EXPECT_EQ(
        site->EnumLocStringsAsHTML(false),
        QStringLiteral("<!DOCTYPE html><head><meta charset=\"utf-8\"><style>td{width:50%}</style>"
                       "</head><html><body><table>\r\n"
                       "<tr><td><!--EN-1-->One<!--------------></td><td>TODO_1</td></tr>"
                       "<tr style=\"background-color:#E0E0E0\"><td><!--EN-2--><b>Two</b>"
                       "<!--------------></td><td>TODO_2</td></tr>"
                       "<tr><td><!--EN-3-->Three<!--------------></td><td>TODO_3</td></tr>"
                       "</table></body></html>"));
    // In Quorel mode the site's title is not listed, so "One" must not turn up in the table.
    EXPECT_FALSE(site->EnumLocStringsAsHTML(true).contains(u"One"));
}

TEST_F(SiteLocStringsTest, LanguageStateLoadsThePOCatalogueOfItsLanguage)
{
    auto site = openSite(QStringLiteral("<general><lcid>1033</lcid></general>") + Multilingual);
    const QString folder = site->FDirData + QStringLiteral("_locales/");
    QDir().mkpath(folder);
    // The entries are given out of order, "b" before "a", so that finding "a" later depends on the
    // catalogue being sorted when it is loaded.
    TPOFile de = {{{}, {}, {}, {}, QStringLiteral("b"), QStringLiteral("B")},
                  {{}, {}, {}, {}, QStringLiteral("a"), QStringLiteral("A")}};
    ASSERT_TRUE(WritePOFile(folder + QStringLiteral("de.po"), de, false));

    site->SetFMLVars(QStringLiteral("de"), true);
    EXPECT_EQ(POTranslate(site->FML_POFile, QStringLiteral("a")), u"A") << "sorted when loaded";
    // There is no fr.po in the folder. The German catalogue must be cleared all the same, or
    // French pages would show German texts.
    site->SetFMLVars(QStringLiteral("fr"), true);
    EXPECT_TRUE(site->FML_POFile.isEmpty());
}

} // namespace uqxSiteLocStrings_test
