/*
 * Checks the metadata of a topic and of its items: titles, descriptions, sharing picture, robots
 * switch, keywords and custom head. The XML helpers build a topic with its items, and open() loads
 * it into a new site and returns the topic t. Items are XML tags inside the topic, so the Item_
 * methods take the tag as an argument, and several fall back to the topic's value when the item
 * stores none.
 */
#include "model/uqxTopic.h"

#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace uqxTopicMeta_test {

namespace {

QString Topic(const char *uid, const char *type, const QString &general,
              const QString &items = QString())
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general><data><items>%4"
                          "</items></data></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), general, items);
}

// The inner markup lands beside brickvals, which is where the tests put shopinfo or itemmeta.
QString Item(const QString &paragraphs, const QString &inner = QString())
{
    return QStringLiteral("<item enabled=\"yes\">%1<brickvals>%2</brickvals></item>")
        .arg(inner, paragraphs);
}

// The title is not escaped here, so callers escape it twice: &amp;amp; is read from the XML as
// &amp; and has to come out as a plain ampersand.
QString Para(const QString &title, bool picture = false)
{
    return QStringLiteral("<brickval><title>%1</title>%2</brickval>")
        .arg(title, picture ? QStringLiteral("<picture used=\"yes\"><piclist><pic/></piclist>"
                                             "</picture>")
                            : QString());
}

} // namespace

class TopicMetaTest : public SiteTest
{
protected:
    TQxTopic *open(const QString &topics, const QString &general = QString())
    {
        // Replacing the site destroys the one opened before, so topics and items from an earlier
        // call must not be used after this.
        site = openTopics(topics, general);
        return site->GetTopicFromUID(QStringLiteral("t"));
    }
    TXMLTag *item(TQxTopic *topic, int index = 0) const
    {
        return topic->Item_GetAllItems().value(index);
    }
    // A PNG picture in the scratch folder.
    QString picture(const QString &name) const
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = filePath(name);
        // EXPECT is needed because ASSERT returns without a value, which does not compile in a
        // function that returns one.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(TopicMetaTest, METATitle_PlainTitleWhenNoneIsStored)
{
    TQxTopic *topic = open(Topic("t", "page",
                                 QStringLiteral("<title>&lt;b&gt;Big&lt;/b&gt; "
                                                "sale</title>")));
    EXPECT_EQ(topic->METATitle(), QStringLiteral("Big sale"));
    // Reading adds the (empty) element the value lives in.
    EXPECT_NE(topic->FXMLData->FindTag(QStringLiteral("general.meta")), nullptr);

    // An empty stored title counts as none, unlike the Open Graph texts, where an empty element is
    // kept.
    topic->SetMETATitle(QString());
    EXPECT_EQ(topic->METATitle(), QStringLiteral("Big sale"));
    topic->SetMETATitle(QStringLiteral("Sale"));
    EXPECT_EQ(topic->METATitle(), QStringLiteral("Sale"));
}

TEST_F(TopicMetaTest, OpenGraphTexts_FallBackOnlyWhenNothingIsStored)
{
    struct Case
    {
        const char *name;
        QString general;
        QString title;
        QString desc;
    };
    // A title falls back to the topic's meta title or plain title, and at last to the site's
    // title; a description falls back to the meta description. An Open Graph element that exists
    // wins even when empty, so the fourth case gives two empty texts in spite of its topic title
    // and meta description.
    const Case cases[] = {
        {"meta values", "<meta><title>Meta</title><description>About</description></meta>", "Meta",
         "About"},
        {"the topic's title", "<title>Fish &amp;amp; chips</title>", "Fish & chips", ""},
        {"the site's name", "", "My site", ""},
        {"stored empty",
         "<title>Topic</title><meta><description>About</description><og><title></title>"
         "<desc></desc></og></meta>",
         "", ""},
        {"stored", "<title>Topic</title><meta><og><title>OG</title><desc>Text</desc></og></meta>",
         "OG", "Text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQxTopic *topic =
            open(Topic("t", "page", c.general), QStringLiteral("<title>My site</title>"));
        EXPECT_EQ(topic->OGTitle(), c.title);
        EXPECT_EQ(topic->OGDesc(), c.desc);
    }
}

TEST_F(TopicMetaTest, DisableRobots_SiteWideExceptTheCookieConsentPage)
{
    // The privacy topic stores the switch itself as well, so both the site's value and its own
    // must be ignored for the page that cookieconsent names.
    const QString topics =
        Topic("t", "page", QString()) + Topic("privacy", "page",
                                              QStringLiteral("<meta><disablerobots>1"
                                                             "</disablerobots></meta>"));
    const QString more =
        QStringLiteral("<cookieconsent><uidtopicmore>privacy</uidtopicmore></cookieconsent>");
    TQxTopic *topic = open(topics, more + QStringLiteral("<disablerobots>1</disablerobots>"));
    TQxTopic *privacy = site->GetTopicFromUID(QStringLiteral("privacy"));
    EXPECT_TRUE(topic->METADisableRobots());
    EXPECT_FALSE(privacy->METADisableRobots());

    topic = open(topics, more);
    EXPECT_FALSE(topic->METADisableRobots());
    topic->SetMETADisableRobots(true);
    EXPECT_TRUE(topic->METADisableRobots());
    EXPECT_FALSE(site->GetTopicFromUID(QStringLiteral("privacy"))->METADisableRobots());
}

TEST_F(TopicMetaTest, ItemValues_FollowTheTopicUntilTheItemHasItsOwn)
{
    TQxTopic *topic =
        open(Topic("t", "album",
                   QStringLiteral("<meta><tags used=\"yes\"><keywords>red</keywords></tags>"
                                  "<og><used>0</used></og></meta>"),
                   Item(Para("a")) + Item(Para("b"))));
    TXMLTag *first = item(topic, 0);
    TXMLTag *second = item(topic, 1);
    EXPECT_TRUE(topic->Item_GetUseKeywords(first));
    EXPECT_EQ(topic->Item_GetKeywords(first), QStringLiteral("red"));
    EXPECT_FALSE(topic->Item_GetUseOGMeta(first));

    topic->Item_SetUseKeywords(second, false);
    topic->Item_SetKeywords(second, QStringLiteral("blue"));
    topic->Item_SetUseOGMeta(second, true);
    EXPECT_FALSE(topic->Item_GetUseKeywords(second));
    EXPECT_EQ(topic->Item_GetKeywords(second), QStringLiteral("blue"));
    EXPECT_TRUE(topic->Item_GetUseOGMeta(second));
    EXPECT_EQ(second->ReadString(QStringLiteral("itemmeta.keywords.list")), QStringLiteral("blue"));
    EXPECT_TRUE(site->Modified());

    // The topic's switch still decides for the item that stores none.
    topic->SetUseKeywords(false);
    // The topic's value is read afresh and not copied into the item, so the change reaches the
    // first item at once.
    EXPECT_FALSE(topic->Item_GetUseKeywords(first));
}

TEST_F(TopicMetaTest, KeywordList_OneCommaBetweenKeywordsAndNoQuotes)
{
    struct Case
    {
        const char *used;
        QString keywords;
        QString expected;
    };
    // {CRLF} is the stored form of a line break, and each line is one keyword. Lines are trimmed,
    // blank ones dropped, and quotes, angle brackets and tabs removed: a bold tag, a tab and the
    // word bold become bbold. With the switch off the list is empty whatever is stored.
    const Case cases[] = {
        {"yes", "red{CRLF}blue", "red,blue"},
        {"yes", " red{CRLF}blue{CRLF}", "red,blue"},
        {"yes", "it's{CRLF}&quot;big&quot;{CRLF}&lt;b&gt;\tbold", "its,big,bbold"},
        {"yes", "red{CRLF}{CRLF}  {CRLF}blue", "red,blue"},
        {"yes", "", ""},
        {"no", "red{CRLF}blue", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keywords.toStdString());
        TQxTopic *topic = open(Topic("t", "page",
                                     QStringLiteral("<meta><tags used=\"%1\"><keywords>%2"
                                                    "</keywords></tags></meta>")
                                         .arg(QLatin1String(c.used), c.keywords),
                                     Item(Para("a"))));
        EXPECT_EQ(topic->GetKeywordList(), c.expected);
        // An item without keywords of its own lists the topic's.
        EXPECT_EQ(topic->GetKeywordList(item(topic)), c.expected);
    }

    TQxTopic *topic = open(Topic("t", "page", QString(), Item(Para("a"))));
    topic->Item_SetUseKeywords(item(topic), true);
    // The setter takes real line breaks. These words count for the item alone, and the topic still
    // lists nothing.
    topic->Item_SetKeywords(item(topic), QStringLiteral("sea\r\nsun"));
    EXPECT_EQ(topic->GetKeywordList(item(topic)), QStringLiteral("sea,sun"));
    EXPECT_EQ(topic->GetKeywordList(), QString());
}

TEST_F(TopicMetaTest, ComparesFirst_TheDefaultWritesNothingAndMarksNothing)
{
    TQxTopic *topic = open(Topic("t", "page", QString()));
    site->SetModified(false);
    // These values equal what the getters return for a topic that stores nothing, so the setters
    // stop before writing.
    topic->SetKeywordColor(QStringLiteral("label-default"));
    topic->SetUseKeywords(false);
    topic->SetUseParentCustomHead(true);
    EXPECT_EQ(topic->FXMLData->FindTag(QStringLiteral("general.keyword")), nullptr);
    EXPECT_EQ(topic->FXMLData->FindTag(QStringLiteral("general.meta.use_parent_custom_head")),
              nullptr);
    // The tags element exists although the topic was opened without it; what must stay unset is
    // its attribute, which reads as empty when missing.
    EXPECT_EQ(topic->FXMLData->FindTag(QStringLiteral("general.meta.tags"))
                  ->GetAttr(QStringLiteral("used")),
              QString());
    EXPECT_FALSE(site->Modified());

    topic->SetKeywordColor(QStringLiteral("label-info"));
    EXPECT_EQ(topic->KeywordColor(), QStringLiteral("label-info"));
    EXPECT_TRUE(site->Modified());
}

TEST_F(TopicMetaTest, OGImg_APictureFileBecomesAMediaOfTheLibrary)
{
    TQxTopic *topic = open(Topic("t", "page", QString(), Item(Para("a"))));
    EXPECT_EQ(topic->OGImg(), QStringLiteral("favicon"));
    EXPECT_EQ(topic->Item_GetOGImg(item(topic)), QStringLiteral("firstimg"));
    for (const char *choice : {"favicon", "firstimg", ""}) {
        topic->SetOGImg(QLatin1String(choice));
        EXPECT_EQ(topic->OGImgPath(), QString()) << choice;
    }

    site->SetModified(false);
    const QString file = picture(QStringLiteral("share.png"));
    // The path is replaced by the uid of the imported media, which is also the file name that
    // OGImgPath ends with.
    topic->SetOGImg(file);
    const QString uid = topic->OGImg();
    EXPECT_TRUE(site->FMediaLib->MediaExists(uid));
    EXPECT_TRUE(site->Modified());
    const QString path = topic->OGImgPath();
    EXPECT_TRUE(path.endsWith(u'/' + uid)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));

    // An item takes a file the same way and keeps a media uid as it is.
    TXMLTag *page = item(topic);
    topic->Item_SetOGImg(page, picture(QStringLiteral("item.png")));
    const QString itemUid = topic->Item_GetOGImg(page);
    EXPECT_TRUE(site->FMediaLib->MediaExists(itemUid));
    EXPECT_TRUE(QFileInfo::exists(topic->Item_GetOGImgPath(page)));
    topic->Item_SetOGImg(page, uid);
    EXPECT_EQ(topic->Item_GetOGImg(page), uid);
}

TEST_F(TopicMetaTest, OGImg_AFileThatCannotBeImportedKeepsThePreviousChoice)
{
    TQxTopic *topic = open(Topic("t", "page", QString(), Item(Para("a"))));
    // A topic's default is favicon, so reading firstimg afterwards proves the earlier choice was
    // kept and not reset.
    topic->SetOGImg(QStringLiteral("firstimg"));
    site->SetModified(false);
    const QString broken = filePath(QStringLiteral("broken.png"));
    // The name ends in .png but the bytes are no image, so the file exists and its import fails.
    WriteBytes(broken, "not a picture");

    topic->SetOGImg(broken);
    topic->Item_SetOGImg(item(topic), broken);
    EXPECT_EQ(topic->OGImg(), QStringLiteral("firstimg"));
    EXPECT_EQ(topic->Item_GetOGImg(item(topic)), QStringLiteral("firstimg"));
    EXPECT_FALSE(site->Modified());
}

TEST_F(TopicMetaTest, OGImg_AMediaUidIsNeverTakenForAFileOfTheWorkingFolder)
{
    TQxTopic *topic = open(Topic("t", "page", QString()));
    const QString previous = QDir::currentPath();
    // From here photo.png resolves as a relative path, so a setter that only asked whether the
    // file exists would import it.
    ASSERT_TRUE(QDir::setCurrent(dir()));
    picture(QStringLiteral("photo.png"));
    topic->SetOGImg(QStringLiteral("photo.png"));
    // The working folder belongs to the whole process, so it is put back before the checks.
    QDir::setCurrent(previous);
    EXPECT_EQ(topic->OGImg(), QStringLiteral("photo.png"));
    EXPECT_FALSE(site->FMediaLib->MediaExists(QStringLiteral("photo.png")));
}

TEST_F(TopicMetaTest, ItemCustomHead_MarkedWhenTheSiteHeadIsLeftOut)
{
    TQxTopic *topic = open(Topic("t", "album", QString(), Item(Para("a"))));
    TXMLTag *page = item(topic);
    const QString marker = QStringLiteral("<noparentcustomhead>");
    // Publish mode is needed because design mode leaves the marker out.
    site->SetMode(QStringLiteral("publish"));
    EXPECT_EQ(topic->Item_GetCustomHEAD(page), QString());
    EXPECT_EQ(page->FindTag(QStringLiteral("itemmeta")), nullptr);

    // The switch set on the topic governs its items, and an item without a head of its own then
    // returns the marker alone.
    topic->SetUseParentCustomHead(false);
    EXPECT_EQ(topic->Item_GetCustomHEAD(page), marker);
    topic->Item_SetCustomHEAD(page, QStringLiteral("<meta name=\"x\">"));
    EXPECT_EQ(topic->Item_GetCustomHEAD(page), QStringLiteral("<meta name=\"x\">") + marker);
    // A head that already ends with the marker gets no second one.
    topic->Item_SetCustomHEAD(page, QStringLiteral("<meta name=\"x\">") + marker);
    EXPECT_EQ(topic->Item_GetCustomHEAD(page), QStringLiteral("<meta name=\"x\">") + marker);

    // The design preview shows the site's head on every page.
    topic->Item_SetCustomHEAD(page, QStringLiteral("<meta name=\"x\">"));
    site->SetMode(QStringLiteral("design"));
    EXPECT_EQ(topic->Item_GetCustomHEAD(page), QStringLiteral("<meta name=\"x\">"));
}

TEST_F(TopicMetaTest, DefaultTitle_TheFirstPictureParagraphsPlainTitle)
{
    // Intro has no picture and is passed over, the second paragraph is the first with one, and
    // Later is not reached.
    TQxTopic *topic =
        open(Topic("t", "album", QStringLiteral("<title>Gallery</title>"),
                   Item(Para("Intro") + Para("Sun &amp;amp; sea", true) + Para("Later", true)) +
                       Item(Para("Dawn", true))));
    EXPECT_EQ(topic->Item_GetDefaultTitle(nullptr), QStringLiteral("Gallery"));
    EXPECT_EQ(topic->Item_GetDefaultTitle(item(topic, 0)), QStringLiteral("Sun & sea"));
    EXPECT_EQ(topic->Item_GetDefaultTitle(item(topic, 1)), QStringLiteral("Dawn"));

    // Without a title of its own the topic announces its first item's picture.
    topic = open(Topic("t", "album", QString(), Item(Para("Text")) + Item(Para("Dawn", true))));
    // Only the first enabled item is looked at: it has no picture paragraph, so the result is
    // empty although the second item has one. Disabling it moves the search to the second item,
    // which gives Dawn.
    EXPECT_EQ(topic->Item_GetDefaultTitle(nullptr), QString());
    topic->Item_GetAllItems().first()->SetAttr(QStringLiteral("enabled"), QStringLiteral("no"));
    EXPECT_EQ(topic->Item_GetDefaultTitle(nullptr), QStringLiteral("Dawn"));
}

TEST_F(TopicMetaTest, DefaultDesc_ProductSummaryUnlessTheItemHasOneOrItIsSampleText)
{
    struct Case
    {
        const char *name;
        const char *type;
        QString inner;
        QString expected;
    };
    // A catalogue item offers its summary as plain text, an album item does not. The item's own
    // meta description comes before the summary, and a lorem ipsum text counts as no summary.
    const Case cases[] = {
        {"summary", "catalogue", "<shopinfo><summary>Warm &amp;amp; cosy</summary></shopinfo>",
         "Warm & cosy"},
        {"meta description", "catalogue",
         "<shopinfo><summary>Warm wool</summary></shopinfo><itemmeta><description>Socks"
         "</description></itemmeta>",
         "Socks"},
        {"sample text", "catalogue",
         "<shopinfo><summary>lorem ipsum dolor sit amet</summary></shopinfo>", ""},
        {"album", "album", "<shopinfo><summary>Warm wool</summary></shopinfo>", ""},
        {"without product data", "catalogue", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQxTopic *topic = open(Topic("t", c.type, QString(), Item(Para("a"), c.inner)));
        EXPECT_EQ(topic->Item_GetDefaultDesc(item(topic)), c.expected);
    }
}

} // namespace uqxTopicMeta_test
