/*
 * Checks how a topic's options travel between the site's XML and the getters and setters of
 * TQxTopic, and how the site keeps its list of authors. The tests build a small site from XML
 * fragments, act on it through the model, then compare what the getters return with the raw tags
 * and, in places, the modified flag. A missing tag matters as much as a stored one, since it means
 * the default applies. The password tests also depend on a seed in the program settings and on a
 * warning state that outlives a single test.
 */
#include "model/uqxTopic.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxStoredSecrets.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QImage>

namespace uqxTopicOptions_test {

namespace {

// The three values go in with one arg() call, so a "%" sequence inside general is not replaced in
// turn. The general text is raw XML and is not escaped.
QString Topic(const char *uid, const char *type, const QString &general = QString())
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), general);
}

QString Meta(const QString &inner)
{
    return QStringLiteral("<meta>") + inner + QStringLiteral("</meta>");
}

// The text in more lands after the mode, inside the privacy element. Leaving it out gives a topic
// without a users tag, which is not the same as an empty one.
QString Privacy(const char *protectedFlag, const char *mode, const QString &more = QString())
{
    return QStringLiteral("<privacy><protected>%1</protected><mode>%2</mode>%3</privacy>")
        .arg(QLatin1String(protectedFlag), QLatin1String(mode), more);
}

// Stands between name, picture and shape in an author's line. It is given as a code point, so the
// encoding of this source file plays no part.
const QString Sep(QChar(0x00AC));

} // namespace

class TopicOptionsTest : public SiteTest
{
protected:
    // Looks the topic up in the current site on each call, so it still works after a test has
    // replaced the site, which a kept pointer would not.
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }

    std::unique_ptr<TQxSite> site;
};

TEST_F(TopicOptionsTest, DateAndAuthor_ShownByDefaultOnAGroupAndOnAPageOnlyWithAName)
{
    const QString named = QStringLiteral("<name>Ann</name>");
    // An absent or empty "used" attribute leaves the choice to the topic's type: yes for a group,
    // no for a page. An explicit "no" switches a group off.
    site = openTopics(
        Topic("grp", "group") +
        Topic("grpEmpty", "group",
              Meta(QStringLiteral("<datetime used=\"\"/><author used=\"\"/>"))) +
        Topic("grpNo", "group",
              Meta(QStringLiteral("<datetime used=\"no\"/><author used=\"no\"/>"))) +
        Topic("page", "page") +
        Topic("nameless", "page",
              Meta(QStringLiteral("<datetime used=\"yes\"/><author used=\"yes\"/>"))) +
        Topic("named", "page",
              Meta(QStringLiteral("<author used=\"yes\">") + named + QStringLiteral("</author>"))));
    struct Case
    {
        const char *uid;
        bool date, author;
    };
    // "nameless" asks for both and gets only the date, since its author has no name; "named" asks
    // only for the author and gets it.
    for (const Case &c :
         {Case{"grp", true, true}, Case{"grpEmpty", true, true}, Case{"grpNo", false, false},
          Case{"page", false, false}, Case{"nameless", true, false}, Case{"named", false, true}}) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(topic(c.uid)->UseDate(), c.date);
        EXPECT_EQ(topic(c.uid)->UseAuthor(), c.author);
    }

    // A page without an author name cannot show its author: true is stored as "no".
    topic("nameless")->SetUseAuthor(true);
    EXPECT_EQ(topic("nameless")
                  ->FXMLData->FindTag(QStringLiteral("general.meta.author"))
                  ->GetAttr(QStringLiteral("used")),
              QStringLiteral("no"));
    // The attribute went from "yes" to "no", so the site counts as modified although no author was
    // shown before the call either.
    EXPECT_TRUE(site->Modified());

    // What the getter already gives is not written: the page keeps no attribute.
    site->SetModified(false);
    topic("page")->SetUseAuthor(false);
    topic("page")->SetUseDate(false);
    // "M" has to be the format an untouched page reports; only then does the missing datefmt tag
    // below prove that an unchanged value is skipped.
    topic("page")->SetDateFormat(QStringLiteral("M"));
    EXPECT_EQ(topic("page")
                  ->FXMLData->FindTag(QStringLiteral("general.meta.author"))
                  ->GetAttr(QStringLiteral("used")),
              QString());
    EXPECT_EQ(topic("page")->FXMLData->FindTag(QStringLiteral("general.meta.datetime.datefmt")),
              nullptr);
    EXPECT_FALSE(site->Modified());
}

TEST_F(TopicOptionsTest, Authors_OneLinePerNameNewestFirstAndMarkingNothing)
{
    site = openTopics(QString());
    site->AddAuthor(QStringLiteral("Anna"), QStringLiteral("anna.jpg"), QStringLiteral("circle"));
    site->AddAuthor(QStringLiteral("Ann"), QStringLiteral("ann.jpg"), QStringLiteral("square"));
    site->AddAuthor(QString(), QStringLiteral("nobody.jpg"), QStringLiteral("circle"));
    // Three additions give two lines, because the author without a name is ignored. With true the
    // list holds names alone; with false, as below, each line also carries picture and shape.
    EXPECT_EQ(site->GetAuthorList(true), QStringLiteral("Ann\r\nAnna\r\n"));

    // Adding a known name moves it first with its new picture and shape.
    site->AddAuthor(QStringLiteral("Anna"), QStringLiteral("anna2.jpg"), QStringLiteral("square"));
    EXPECT_EQ(site->GetAuthorList(false), QStringLiteral("Anna") + Sep + "anna2.jpg" + Sep +
                                              "square\r\nAnn" + Sep + "ann.jpg" + Sep +
                                              "square\r\n");
    // In the XML the line breaks are kept as the text {CRLF}, while GetAuthorList gives real ones.
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.general.authors"))->AsString(),
              QStringLiteral("Anna") + Sep + "anna2.jpg" + Sep + "square{CRLF}Ann" + Sep +
                  "ann.jpg" + Sep + "square{CRLF}");

    // The lookup minds letter case, so "ann" finds nothing, and a failed lookup leaves the
    // caller's picture as it was.
    QString picture = QStringLiteral("unchanged"), shape = QStringLiteral("unchanged");
    EXPECT_FALSE(site->GetAuthorInfo(QStringLiteral("ann"), picture, shape));
    EXPECT_EQ(picture, QStringLiteral("unchanged"));
    EXPECT_TRUE(site->GetAuthorInfo(QStringLiteral("Ann"), picture, shape));
    EXPECT_EQ(picture, QStringLiteral("ann.jpg"));
    EXPECT_EQ(shape, QStringLiteral("square"));

    // Names are whole: removing "Ann" leaves "Anna".
    site->DeleteAuthor(QStringLiteral("Ann"));
    EXPECT_FALSE(site->AuthorExists(QStringLiteral("Ann")));
    EXPECT_TRUE(site->AuthorExists(QStringLiteral("Anna")));
    EXPECT_EQ(site->GetAuthorList(true), QStringLiteral("Anna\r\n"));
    // Adding, moving and deleting authors leaves the modified flag alone, so these changes by
    // themselves do not call for a save.
    EXPECT_FALSE(site->Modified());
}

TEST_F(TopicOptionsTest, Password_OfAnotherSeed_ReadsEmptyAndTellsTheUserOnce)
{
    // The warning is held back once it has been given, so it is reset first for the count of one
    // to hold whatever ran before, and again at the end for the tests that follow.
    ResetStoredSecretWarning();
    site = openTopics(Topic("page", "page"));
    TQxTopic *page = topic("page");
    page->SetPassword(QStringLiteral("s3cret pass"));
    // The seed belongs to the program settings, not to the site. Changing it after the password
    // was stored makes the site look as if it came from another installation.
    main.Settings().WriteInteger(QStringLiteral("General"), QStringLiteral("TopicPasswordSeed"),
                                 4242);
    // Published pages would be protected with a wrong password: none is better.
    EXPECT_EQ(page->Password(), QString());
    EXPECT_EQ(main.messages.size(), 1);
    ResetStoredSecretWarning();
}

TEST_F(TopicOptionsTest, Password_StoredProtectedAndReadInClear)
{
    site = openTopics(Topic("page", "page"));
    TQxTopic *page = topic("page");
    page->SetPassword(QStringLiteral("s3cret pass"));
    const QString stored = page->FXMLData->ReadString(QStringLiteral("general.privacy.password"));
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(page->Password(), QStringLiteral("s3cret pass"));
    EXPECT_TRUE(site->Modified());

    // The form earlier versions wrote reads back, and so does the site after a save.
    page->FXMLData->WriteString(QStringLiteral("general.privacy.password"),
                                EncryptStoredValue(QStringLiteral("old"), 62947));
    EXPECT_EQ(page->Password(), QStringLiteral("old"));
    page->SetPassword(QStringLiteral("again"));
    ASSERT_TRUE(site->Save());
    // The page pointer ends with its site, so the checks after reopening fetch the topic again.
    site.reset();
    site = std::make_unique<TQxSite>(siteFile(), true);
    EXPECT_EQ(topic("page")->Password(), QStringLiteral("again"));
    // The whole file is searched, so the password must be a word that the site's XML does not
    // contain for another reason.
    EXPECT_FALSE(ReadBytes(siteFile()).contains("again"));
}

TEST_F(TopicOptionsTest, Protection_NeedsAPasswordOrUsersToMatch)
{
    site = openTopics(
        Topic("nopass", "page", Privacy("1", "password")) +
        Topic("off", "page", Privacy("0", "password")) +
        Topic("pass", "page", Privacy("1", "password")) +
        Topic("all", "page", Privacy("1", "users")) +
        Topic("some", "page", Privacy("1", "users", QStringLiteral("<users>bob;ann</users>"))) +
        Topic("none", "page", Privacy("1", "users", QStringLiteral("<users></users>"))));
    topic("off")->SetPassword(QStringLiteral("pw"));
    topic("pass")->SetPassword(QStringLiteral("pw"));
    // The first round of checks is only meaningful while no user account exists.
    ASSERT_EQ(site->FUsers->Count(), 0);
    struct Case
    {
        const char *uid;
        const char *users;
        bool isProtected;
    };
    // Runs twice, before and after an account is added, so that the same topics can be compared in
    // both states.
    const auto check = [&](std::initializer_list<Case> cases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.uid);
            EXPECT_EQ(topic(c.uid)->Users(), QLatin1String(c.users));
            EXPECT_EQ(topic(c.uid)->IsProtected(), c.isProtected);
        }
    };
    // Without user accounts a list of users matches nobody.
    check({{"nopass", "all", false},
           {"off", "all", false},
           {"pass", "all", true},
           {"all", "all", true},
           {"some", "", false},
           {"none", "", false}});

    site->FUsers->AddSiteFieldValue(QStringLiteral("bob"), QStringLiteral("pw"));
    // One account in the list is enough: "bob;ann" protects although only bob exists, and the list
    // comes back unfiltered. An absent users tag reads "all" and protects even without accounts,
    // while an empty one matches nobody in either round.
    check({{"all", "all", true}, {"some", "bob;ann", true}, {"none", "", false}});
}

TEST_F(TopicOptionsTest, AuthorPicture_TakesAMediaADesignPictureOrAFileToImport)
{
    site = openTopics(Topic("page", "page"));
    TQxTopic *page = topic("page");
    const QString pictureFile = filePath(QStringLiteral("my_face.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(pictureFile));

    // A file becomes a new media entry.
    page->SetAuthorPicture(pictureFile);
    const QString uid = page->AuthorPicture();
    EXPECT_FALSE(uid.isEmpty());
    EXPECT_TRUE(site->FMediaLib->MediaExists(uid));
    EXPECT_TRUE(site->Modified());

    // Anything that is no media, no design picture and no file removes the picture.
    page->SetAuthorPicture(QStringLiteral("no such media"));
    EXPECT_EQ(page->FXMLData->FindTag(QStringLiteral("general.meta.author.img.muid")), nullptr);

    // A picture of the design output names its media, "_" standing for "-".
    page->SetAuthorPicture(site->FDirOutputDesign + QStringLiteral("_media/img/large/") +
                           QString(uid).replace(u'-', u'_'));
    // The tag was removed just before, so the uid read here can only come from the path.
    EXPECT_EQ(page->AuthorPicture(), uid);

    page->SetAuthorPicture(QString());
    EXPECT_EQ(page->FXMLData->FindTag(QStringLiteral("general.meta.author.img.muid")), nullptr);
    page->SetAuthorPicture(uid);
    EXPECT_EQ(page->AuthorPicture(), uid);
}

TEST_F(TopicOptionsTest, GroupLinkText_SiteMessageOfTheLanguageEscapedForAnAttribute)
{
    site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><multilingual><enabled>1"
                                   "</enabled><languages><fr><disabled>0</disabled></fr>"
                                   "</languages></multilingual><topics>") +
                    Topic("grp", "group") + QStringLiteral("</topics>"));
    const QString folder = site->FDirData + QStringLiteral("_locales/");
    QDir().mkpath(folder);
    WriteBytes(folder + QStringLiteral("LCSiteMessages-en.txt"),
               "[General]\r\nDisplay text continuation prompt=Read \"more\" & <go> 'on'\r\n");
    // The language is selected after the messages file has been written, so that its text is there
    // to be found.
    site->SetFMLVars(QStringLiteral("en"), true);
    EXPECT_EQ(topic("grp")->GroupLinkText(),
              QStringLiteral("Read &quot;more&quot; &amp; &lt;go&gt; &apos;on&apos;"));

    site->SetFMLVars(QStringLiteral("fr"), false);
    const QString french = site->_LC(QStringLiteral("Display text continuation prompt"));
    // Without this check two empty strings would compare equal below and prove nothing about the
    // French message.
    ASSERT_FALSE(french.isEmpty());
    EXPECT_EQ(topic("grp")->GroupLinkText(), HTMLEscapeAttr(french));

    // The message the getter gives is not stored; another text is, whatever the language.
    topic("grp")->SetGroupLinkText(topic("grp")->GroupLinkText());
    EXPECT_EQ(topic("grp")->FXMLData->FindTag(QStringLiteral("general.grouplink.text")), nullptr);
    topic("grp")->SetGroupLinkText(QStringLiteral("Next"));
    site->SetFMLVars(QStringLiteral("en"), true);
    EXPECT_EQ(topic("grp")->GroupLinkText(), QStringLiteral("Next"));
}

} // namespace uqxTopicOptions_test
