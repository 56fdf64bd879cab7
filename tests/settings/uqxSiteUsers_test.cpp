#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxSiteUsers_test {

namespace {

// A page protected for the users of the list (mode "users").
QString UsersTopic(const char *uid, const QString &users)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"page\"><general><privacy>"
                          "<protected>1</protected><mode>users</mode><users>%2</users>"
                          "</privacy></general></topic>")
        .arg(QLatin1String(uid), users);
}

QString Page(const char *uid, const QString &privacy = QString())
{
    return QStringLiteral("<topic uid=\"%1\" type=\"page\"><general>%2</general></topic>")
        .arg(QLatin1String(uid), privacy);
}

QString StoredUsers(const TQxTopic *topic)
{
    return topic->FXMLData->ReadString(QStringLiteral("general.privacy.users"));
}

} // namespace

class ProtectedTopicUsersTest : public SiteTest
{
protected:
    // The site with accounts for anna, bob and carl.
    void open(const QString &topics)
    {
        site = openTopics(topics);
        for (const char *name : {"anna", "bob", "carl"})
            site->FUsers->AddSiteFieldValue(QLatin1String(name), QStringLiteral("pw"));
        site->SetModified(false);
    }
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }

    std::unique_ptr<TQxSite> site;
};

TEST_F(ProtectedTopicUsersTest, Update_AddsAndDeletesWholeNames)
{
    const QString twoUsers = QStringLiteral("anna\r\nbob\r\n");
    struct Case
    {
        QString stored, add, del, expected;
    } cases[] = {
        {"bob;", twoUsers, "", "bob;anna;"},
        {"bob;anna;", twoUsers, "", "bob;anna;"},
        {"anna;bob;carl;", "", "bob", "anna;carl;"},
        {"anna;bob;carl;", "", "bo\r\nBob", "anna;bob;carl;"},
        {"anna;bob;carl;", "carl", "anna\r\nbob\r\n", "carl;"},
        // A renamed user: the new name added, the old one deleted.
        {"anna;bob;", "ann", "anna", "bob;ann;"},
        // A name is an entry of the list, not a part of one.
        {"annabel;", "anna", "", "annabel;anna;"},
        // A last entry without its ";" keeps apart from the added name.
        {"bob", "anna", "", "bob;anna;"},
        {"all", twoUsers, "all", "all"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.stored + u'+' + c.add + u'-' + c.del).toStdString());
        open(UsersTopic("t", c.stored));
        site->UpdateUsersToAllTopicTopics(c.add, c.del);
        EXPECT_EQ(StoredUsers(topic("t")), c.expected);
        EXPECT_EQ(site->Modified(), c.expected != c.stored);
    }
}

TEST_F(ProtectedTopicUsersTest, Update_EveryProtectedTopicNotOpenToAll)
{
    // Topics protected by a password keep their list for the day they switch to accounts.
    const auto password = [](const char *users) {
        return QStringLiteral("<privacy><protected>1</protected><password>%1</password>%2"
                              "</privacy>")
            .arg(EncryptStoredValue(QStringLiteral("secret"), 62947).toHtmlEscaped(),
                 QLatin1String(users));
    };
    open(UsersTopic("list", "bob;") + UsersTopic("all", "all") +
         Page("off", "<privacy><mode>users</mode><users>bob;</users></privacy>") +
         Page("pw", password("<users>bob;</users>")) + Page("pwEmpty", password("<users/>")) +
         Page("pwAll", password("")));
    site->UpdateUsersToAllTopicTopics(QStringLiteral("anna"), QStringLiteral("bob"));

    EXPECT_EQ(StoredUsers(topic("list")), "anna;");
    EXPECT_EQ(StoredUsers(topic("all")), "all");
    EXPECT_EQ(StoredUsers(topic("off")), "bob;");
    EXPECT_EQ(StoredUsers(topic("pw")), "anna;");
    EXPECT_EQ(StoredUsers(topic("pwEmpty")), "anna;");
    EXPECT_EQ(topic("pwAll")->FXMLData->FindTag("general.privacy.users"), nullptr);

    // Deleting from an empty list writes nothing.
    open(Page("pwEmpty", password("<users/>")));
    site->UpdateUsersToAllTopicTopics(QString(), QStringLiteral("bob"));
    EXPECT_FALSE(site->Modified());
}

TEST_F(ProtectedTopicUsersTest, ProtectionTests)
{
    open(UsersTopic("a", "all") + UsersTopic("b", "all") + Page("p"));
    EXPECT_TRUE(site->IsProtectionUsed());
    EXPECT_FALSE(site->HasAnotherUserProtectedTopicThan(topic("a")));

    open(UsersTopic("a", "all") + UsersTopic("named", "bob;") + Page("p"));
    EXPECT_TRUE(site->HasAnotherUserProtectedTopicThan(topic("a")));
    EXPECT_FALSE(site->HasAnotherUserProtectedTopicThan(topic("named")));

    // Without user accounts a list of names admits nobody: the topic is not protected.
    site = openTopics(UsersTopic("named", "bob;") + Page("p"));
    EXPECT_FALSE(site->IsProtectionUsed());
    EXPECT_FALSE(site->HasAnotherUserProtectedTopicThan(nullptr));

    open(Page("p") + UsersTopic("empty", ""));
    EXPECT_FALSE(site->IsProtectionUsed());
}

} // namespace uqxSiteUsers_test
