#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxHostTransfer.h"
#include "generator/site/uqxISFiles.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"

#include "support/FakeTransferRunner.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uqxISHostData_test {

using testing::HasSubstr;

const QString CRLF = QStringLiteral("\r\n");

// A site with a preset web host ("host.example", the site in "www/site", FTPS) and the host's
// files in the scratch folder "host".
class ISHostDataTest : public SiteTest
{
protected:
    std::unique_ptr<TQxSite> openHostedSite(const QString &more = QString())
    {
        auto site = openSite(QStringLiteral("<host><host_name>Example Host</host_name>"
                                            "<ftp_server>host.example/www/site</ftp_server>"
                                            "<login>user</login>"
                                            "<ftp_server_mode>1</ftp_server_mode></host>") +
                             more);
        site->SetHostPassword(QStringLiteral("p@ss"));
        site->SetModified(false);
        return site;
    }
    QString hostFile(const QString &path) const { return filePath(QStringLiteral("host/") + path); }
    void putOnHost(const QString &path, const QByteArray &bytes = "data")
    {
        QDir().mkpath(QFileInfo(hostFile(path)).absolutePath());
        WriteBytes(hostFile(path), bytes);
    }
    // The five data folders of a published site, each with a file the backup takes.
    void publishedData()
    {
        putOnHost(QStringLiteral("www/site/_iserv/blog/data/page1.xml"));
        putOnHost(QStringLiteral("www/site/_iserv/poll/data/poll1.txt"));
        putOnHost(QStringLiteral("www/site/_iserv/dlfiles/data/counts.ini"));
        putOnHost(QStringLiteral("www/site/_iserv/qxsc/data/orders.txt"));
        putOnHost(QStringLiteral("www/site/_iserv/qxsc/data/index.php"));
        QDir().mkpath(hostFile(QStringLiteral("www/site/_iserv/mailinglist/data")));
    }
    static QString contactNames(TQxSite &site)
    {
        QStringList names;
        for (TXMLTag *contact = site.GetNextContact(false); contact;
             contact = site.GetNextContact(true))
            names << contact->ReadString(QStringLiteral("email"));
        return names.join(u',');
    }

    FakeTransferRunner host{filePath(QStringLiteral("host"))};
};

TEST_F(ISHostDataTest, ExecFTPScript_ConnectionFromTheHostSettings)
{
    struct Case
    {
        const char *server;
        int mode;
        const char *tlsMode;
        bool encode;
        const char *address;
        const char *remoteDir;
    };
    const Case cases[] = {
        {"host.example/www/site", 1, "", true, "ftps://user:p%40ss@host.example", "www/site"},
        {" host.example\\www/site ", 1, "", true, "ftps://user:p%40ss@host.example", "www/site"},
        {"host.example", 2, "", true, "sftp://user:p%40ss@host.example", ""},
        {"host.example/www", 1, "notls", true, "ftp://user:p%40ss@host.example", "www"},
        {"host.example", 0, "tls", true, "ftps://user:p%40ss@host.example", ""},
        {"host.example", 0, "ssh", false, "sftp://user:p@ss@host.example", ""},
        {"host.example", 7, "", false, "ftp://user:p@ss@host.example", ""},
    };
    QDir().mkpath(hostFile(QStringLiteral("www/site")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server + std::string(" ") + c.tlsMode + std::to_string(c.mode));
        auto site = openSite(QStringLiteral("<host><ftp_server>%1</ftp_server><login> user "
                                            "</login><ftp_server_mode>%2</ftp_server_mode>"
                                            "<encode_password>%3</encode_password></host>")
                                 .arg(XmlText(QString::fromUtf8(c.server)))
                                 .arg(c.mode)
                                 .arg(c.encode ? 1 : 0));
        site->SetHostPassword(QStringLiteral("p@ss"));
        host.runs.clear();
        EXPECT_EQ(site->IS_ExecFTPScript(QStringLiteral("echo hello"), QString(), QString(),
                                         QString(), QString::fromUtf8(c.tlsMode)),
                  QString());
        ASSERT_EQ(host.runs.size(), 1);
        EXPECT_EQ(host.runs.at(0).address, QString::fromUtf8(c.address));
        EXPECT_EQ(host.runs.at(0).remoteDir, QString::fromUtf8(c.remoteDir));
        EXPECT_EQ(host.runs.at(0).logDir, site->FDirData + QStringLiteral("_temp/"));
        EXPECT_EQ(host.runs.at(0).commands, QStringLiteral("echo hello"));
    }
}

TEST_F(ISHostDataTest, ExecFTPScript_GivenValuesWinAndLineBreaksNeverReachTheRunner)
{
    auto site = openHostedSite();
    EXPECT_EQ(site->IS_ExecFTPScript(QStringLiteral("rm \"a.php\""),
                                     QStringLiteral("other.example/web"), QStringLiteral("someone"),
                                     QStringLiteral("pa ss/:"), QStringLiteral("ssh")),
              QStringLiteral("No such folder: web\r\nCannot remove: a.php\r\n"));
    ASSERT_EQ(host.runs.size(), 1);
    EXPECT_EQ(host.runs.at(0).address,
              QStringLiteral("sftp://someone:pa%20ss%2F%3A@other.example"));

    // A line break in a host value would be a command of its own in the runner's script.
    host.runs.clear();
    for (const QString &server :
         {QStringLiteral("host.example\nrm x/www"), QStringLiteral("host.example/www\r\nrm x"),
          QStringLiteral("host.example/www") + QChar(0) + QStringLiteral("rm x")}) {
        EXPECT_FALSE(site->IS_ExecFTPScript(QStringLiteral("echo a"), server).isEmpty());
    }
    EXPECT_FALSE(
        site->IS_ExecFTPScript(QStringLiteral("echo a"), QString(), QStringLiteral("user\r\nrm x"))
            .isEmpty());
    EXPECT_TRUE(host.runs.isEmpty());

    EXPECT_EQ(TransferArgument(QStringLiteral("a b/c.sub")), QStringLiteral("\"a b/c.sub\""));
    for (const QString &refused :
         {QStringLiteral("a\"b"), QStringLiteral("a\rb"), QStringLiteral("a\nb"),
          QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a\u0085b"),
          QStringLiteral("a\u2028b"), QStringLiteral("a\u2029b")})
        EXPECT_FALSE(TransferArgument(refused).has_value());
}

TEST(ISHostTransfer, WithoutTransferProgram_EveryRunFails)
{
    EXPECT_THAT(HostTransferRunner()
                    .ExecFTPScriptOnHost(QStringLiteral("ftp://a:b@c"), QString(), QString(),
                                         QStringLiteral("echo a"))
                    .toStdString(),
                HasSubstr("\r\n"));
}

TEST_F(ISHostDataTest, Backup_WithoutHostOrDataServices_TransfersNothing)
{
    auto unhosted = openSite(QString());
    EXPECT_FALSE(unhosted->IS_BackupData(true, true));
    EXPECT_EQ(main.messages,
              QStringList{_("Please configure your web hosting and publish your website before "
                            "using this function.")});
    EXPECT_FALSE(unhosted->IS_RestoreData(true, true, true));

    main.messages.clear();
    auto quiet = openHostedSite(QStringLiteral(
        "<iserv><blog><enabled>0</enabled></blog><mailinglist><enabled>0</enabled></mailinglist>"
        "<lastdatabackup><year>2026</year><month>1</month><day>2</day></lastdatabackup></iserv>"));
    EXPECT_FALSE(quiet->IS_BackupData(true, true));
    EXPECT_FALSE(quiet->IS_RestoreData(true, true, false));
    EXPECT_TRUE(main.messages.isEmpty());
    EXPECT_TRUE(main.progressCaptions.isEmpty());
    EXPECT_TRUE(host.runs.isEmpty());
}

TEST_F(ISHostDataTest, Backup_FetchesEveryDataSetAndAppliesTheMailingList)
{
    publishedData();
    const QString list = QStringLiteral("www/site/_iserv/mailinglist/data/");
    putOnHost(list + QStringLiteral("ann@example.com.sub"), "ann@example.com\t1767225600");
    putOnHost(list + QStringLiteral("bob@example.org.unsub"));
    // Names that are no address: a visitor cannot make them, but the host's files are not ours
    // to trust.
    const QStringList hostile = {QStringLiteral("a\"b.sub"), QStringLiteral("x\r\nrm x.sub"),
                                 QStringLiteral("a b@c.de.sub"), QStringLiteral("..y.sub"),
                                 QStringLiteral("c@d.ef\".unsub")};
    for (const QString &name : hostile)
        putOnHost(list + name);
    auto site = openHostedSite();
    site->ImportContact(QStringLiteral("Bob"), QStringLiteral("bob@example.org"));
    site->ImportContact(QStringLiteral("Carol"), QStringLiteral("carol@example.net"));
    site->SetModified(false);
    // The other output folders lose their copy: the next build gives them the fetched one.
    WriteBytes(site->FDirOutputPublish + QStringLiteral("_iserv/blog/data/old.xml"), "old");
    WriteBytes(site->FDirOutputPreview + QStringLiteral("_iserv/qxsc/data/old.txt"), "old");

    EXPECT_TRUE(site->IS_BackupData(true, true));

    ASSERT_EQ(host.runs.size(), 2);
    const QString design = site->FDirOutputDesign;
    const auto fetch = [&](const char *text, const char *masks, const char *folder) {
        return QStringLiteral("echo ") + text + CRLF +
               QStringLiteral("synchronize local -transfer=binary -criteria=both -filemask=\"%1\" "
                              "\"%2%3/\" \"%3\"")
                   .arg(QLatin1String(masks), design, QLatin1String(folder)) +
               CRLF;
    };
    EXPECT_EQ(host.runs.at(0).commands,
              fetch(qPrintable(FixBackupWording(_("Backuping user comments data..."))),
                    "*.txt;*.xml;*.txt.php;*.xml.php", "_iserv/blog/data") +
                  fetch(qPrintable(FixBackupWording(_("Backuping polls data..."))),
                        "*.txt;*.xml;*.txt.php;*.xml.php", "_iserv/poll/data") +
                  fetch(qPrintable(FixBackupWording(_("Backuping download files data..."))),
                        "*.ini;*.ini.php", "_iserv/dlfiles/data") +
                  fetch(qPrintable(FixBackupWording(_("Backuping orders data..."))),
                        "*.txt;*.html;*.txt.php;*.html.php", "_iserv/qxsc/data") +
                  fetch(qPrintable(_("Updating contact list...")),
                        "*.sub;*.unsub;*.sub.php;*.unsub.php", "_iserv/mailinglist/data"));
    if (GetUILanguage() == QLatin1String("en")) {
        EXPECT_EQ(host.runs.at(0).echoes.at(0), QStringLiteral("Backing up user comments data..."));
    }
    EXPECT_EQ(host.runs.at(0).address, QStringLiteral("ftps://user:p%40ss@host.example"));
    EXPECT_EQ(host.runs.at(0).remoteDir, QStringLiteral("www/site"));

    EXPECT_EQ(ReadBytes(design + QStringLiteral("_iserv/blog/data/page1.xml")), "data");
    EXPECT_TRUE(QFileInfo::exists(design + QStringLiteral("_iserv/qxsc/data/orders.txt")));
    EXPECT_FALSE(QFileInfo::exists(design + QStringLiteral("_iserv/qxsc/data/index.php")));
    EXPECT_FALSE(QFileInfo::exists(site->FDirOutputPublish + QStringLiteral("_iserv/blog/data")));
    EXPECT_FALSE(QFileInfo::exists(site->FDirOutputPreview + QStringLiteral("_iserv/qxsc/data")));

    // The requests taken become contacts and leave the host and this computer; the rest stays.
    EXPECT_EQ(contactNames(*site), QStringLiteral("carol@example.net,ann@example.com"));
    EXPECT_EQ(
        site->FindContact(QStringLiteral("ann@example.com"))->ReadString(QStringLiteral("name")),
        QStringLiteral("ann@example.com"));
    EXPECT_EQ(host.runs.at(1).commands,
              QStringLiteral("rm \"_iserv/mailinglist/data/ann@example.com.sub\"\r\n"
                             "rm \"_iserv/mailinglist/data/bob@example.org.unsub\"\r\n"));
    const QString localList = design + QStringLiteral("_iserv/mailinglist/data/");
    EXPECT_FALSE(QFileInfo::exists(hostFile(list + QStringLiteral("ann@example.com.sub"))));
    EXPECT_FALSE(QFileInfo::exists(localList + QStringLiteral("bob@example.org.unsub")));
    for (const QString &name : hostile) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QFileInfo::exists(hostFile(list + name)));
        EXPECT_TRUE(QFileInfo::exists(localList + name));
    }
    EXPECT_EQ(ReadBytes(design + QStringLiteral("_iserv/mailinglist/contacts_add.txt")),
              "ann@example.com\r\n");
    EXPECT_EQ(ReadBytes(design + QStringLiteral("_iserv/mailinglist/contacts_del.txt")),
              "bob@example.org\r\n");

    EXPECT_NEAR(site->ISLastDataBackup(), Now(), 1.0 / 24);
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(main.progressCaptions, QStringList{_("i-Services Data Backup")});
    EXPECT_EQ(main.progressTexts, QStringList{_("Connecting to your host space...")});
    EXPECT_EQ(main.openProgress, 0);
    EXPECT_EQ(main.windowEnabled, (QList<bool>{false, true}));
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_EQ(main.messages.at(0),
              _("The i-Services data of your website have been successfully backuped to your "
                "computer.") +
                  CRLF + CRLF +
                  _("1 new contact has subscribed to your mailing list and was added to your list "
                    "of contacts.") +
                  CRLF + CRLF +
                  _("1 former contact has unsubscribed your mailing list and was removed from "
                    "your list of contacts."));
}

// The scripts keep their files behind a guard line as "<name>.php": the backup keeps them here
// under their plain names without it, beside the plain files of earlier versions, and a
// guarded request of the mailing list counts as the plain one did and leaves the host by its
// own name.
TEST_F(ISHostDataTest, Backup_GuardedFilesArriveInTheirPlainForm)
{
    const QString site1 = QStringLiteral("www/site/_iserv/");
    putOnHost(site1 + QStringLiteral("blog/data/page1.xml.php"), ISGuardedData("<comments/>"));
    putOnHost(site1 + QStringLiteral("qxsc/data/orders.txt.php"), ISGuardedData("{\"oid\":1}\n"));
    putOnHost(site1 + QStringLiteral("qxsc/data/order-A.txt"), "plain order");
    putOnHost(site1 + QStringLiteral("dlfiles/data/stats.ini.php"), ISGuardedData("a=1,2\n"));
    putOnHost(site1 + QStringLiteral("poll/data/poll1.txt.php"), QByteArray());
    putOnHost(site1 + QStringLiteral("mailinglist/data/ann@example.com.sub.php"),
              ISGuardedData("ann@example.com\t2026-01-01 00:00:00\n"));
    // A file that does not open with the guard is not one of the scripts'.
    putOnHost(site1 + QStringLiteral("qxsc/data/other.txt.php"), "<?php echo 1;");
    auto site = openHostedSite();

    EXPECT_TRUE(site->IS_BackupData(false, false));
    const QString design = site->FDirOutputDesign + QStringLiteral("_iserv/");
    EXPECT_EQ(ReadBytes(design + QStringLiteral("blog/data/page1.xml")), "<comments/>");
    EXPECT_EQ(ReadBytes(design + QStringLiteral("qxsc/data/orders.txt")), "{\"oid\":1}\n");
    EXPECT_EQ(ReadBytes(design + QStringLiteral("qxsc/data/order-A.txt")), "plain order");
    EXPECT_EQ(ReadBytes(design + QStringLiteral("dlfiles/data/stats.ini")), "a=1,2\n");
    EXPECT_TRUE(QFileInfo(design + QStringLiteral("poll/data/poll1.txt")).isFile());
    for (const char *guarded : {"blog/data/page1.xml.php", "qxsc/data/orders.txt.php",
                                "dlfiles/data/stats.ini.php", "poll/data/poll1.txt.php"})
        EXPECT_FALSE(QFileInfo::exists(design + QLatin1String(guarded))) << guarded;
    EXPECT_EQ(ReadBytes(design + QStringLiteral("qxsc/data/other.txt.php")), "<?php echo 1;");

    EXPECT_EQ(contactNames(*site), QStringLiteral("ann@example.com"));
    ASSERT_EQ(host.runs.size(), 2);
    EXPECT_EQ(host.runs.at(1).commands,
              QStringLiteral("rm \"_iserv/mailinglist/data/ann@example.com.sub.php\"\r\n"));
    EXPECT_FALSE(QFileInfo::exists(
        hostFile(site1 + QStringLiteral("mailinglist/data/ann@example.com.sub.php"))));
}

TEST_F(ISHostDataTest, Backup_UpperCaseExtensionAndCountedNotes)
{
    publishedData();
    const QString list = QStringLiteral("www/site/_iserv/mailinglist/data/");
    putOnHost(list + QStringLiteral("Dan@Example.COM.SUB"));
    putOnHost(list + QStringLiteral("eve@example.com.sub"));
    auto site = openHostedSite();
    // Cancel in the dialog keeps the closing message back, not the work.
    main.progressCancelled = true;

    EXPECT_TRUE(site->IS_BackupData(true, true));
    EXPECT_EQ(contactNames(*site), QStringLiteral("Dan@Example.COM,eve@example.com"));
    EXPECT_TRUE(main.messages.isEmpty());

    main.progressCancelled = false;
    putOnHost(list + QStringLiteral("fay@example.com.sub"));
    putOnHost(list + QStringLiteral("gus@example.com.sub"));
    EXPECT_TRUE(site->IS_BackupData(false, true));
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_THAT(main.messages.at(0).toStdString(),
                HasSubstr(QString(_("%d new contacts have subscribed to your mailing list and "
                                    "were added to your list of contacts."))
                              .replace(QLatin1String("%d"), QStringLiteral("2"))
                              .toStdString()));
    EXPECT_EQ(main.progressCaptions.size(), 1);
}

TEST_F(ISHostDataTest, Backup_Failures_ShowTheReasonAndKeepThePreviousBackup)
{
    publishedData();
    auto site = openHostedSite();
    host.failure = QStringLiteral("Connection refused");

    EXPECT_FALSE(site->IS_BackupData(true, true));
    EXPECT_EQ(site->ISLastDataBackup(), 0.0);
    EXPECT_FALSE(site->Modified());
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_EQ(main.messages.at(0),
              FixBackupWording(_("An error has occurred while backuping the i-Services data of "
                                 "your website to your computer:")) +
                  CRLF + CRLF + QStringLiteral("Connection refused") + CRLF + CRLF +
                  _("Please verify your Internet connection and your firewall settings."));
    EXPECT_EQ(main.openProgress, 0);
    EXPECT_EQ(main.windowEnabled, (QList<bool>{false, true}));

    // Without the closing message a failure is silent.
    main.messages.clear();
    EXPECT_FALSE(site->IS_BackupData(false, false));
    EXPECT_TRUE(main.messages.isEmpty());

    // A design folder whose name a transfer script cannot carry fails before any transfer.
    host.failure.clear();
    host.runs.clear();
    site->FDirOutputDesign = filePath(QStringLiteral("my \"site\"/Design/"));
    EXPECT_FALSE(site->IS_BackupData(false, true));
    EXPECT_TRUE(host.runs.isEmpty());
    EXPECT_THAT(main.messages.at(0).toStdString(), HasSubstr("my \"site\"/Design/"));
}

TEST_F(ISHostDataTest, Restore_AsksTwiceAndSendsTheDataSetsThatApply)
{
    const QString backup =
        QStringLiteral("<iserv><lastdatabackup><year>2026</year><month>3</month><day>4</day>"
                       "<hour>10</hour><minute>20</minute></lastdatabackup>"
                       "<ask_for_is_data_restore>1</ask_for_is_data_restore>%1</iserv>");
    // No backup yet.
    auto fresh = openHostedSite();
    EXPECT_FALSE(fresh->IS_RestoreData(true, true, true));
    EXPECT_EQ(
        main.messages,
        QStringList{_("Sorry, Zanvo can't find any available backup of your i-Services data to "
                      "restore")});

    // Any answer but Yes to either question stops before the transfer.
    auto site = openHostedSite(backup.arg(QString()));
    for (const QList<int> &answers :
         {QList<int>{7}, QList<int>{2}, QList<int>{6, 7}, QList<int>{6, 2}}) {
        main.messages.clear();
        main.messageKinds.clear();
        main.messageAnswers = answers;
        EXPECT_FALSE(site->IS_RestoreData(true, true, true));
        EXPECT_EQ(main.messages.size(), answers.size());
    }
    // The backup's date and time in the user's formats.
    EXPECT_THAT(main.messages.at(0).toStdString(), HasSubstr("26"));
    EXPECT_THAT(main.messages.at(0).toStdString(), HasSubstr("20:00"));
    EXPECT_EQ(main.messages.at(1), _("Please confirm again by clicking \"Yes\"."));
    EXPECT_EQ(main.messageKinds.at(0), 0);
    EXPECT_TRUE(host.runs.isEmpty());
    EXPECT_TRUE(main.progressCaptions.isEmpty());

    // Yes twice: the comments and the orders are sent, the polls are off, the mailing list never
    // goes back, and the download counts go with their service on.
    const QString design = site->FDirOutputDesign;
    WriteBytes(design + QStringLiteral("_iserv/blog/data/page1.xml"), "comments");
    WriteBytes(design + QStringLiteral("_iserv/poll/data/poll1.txt"), "votes");
    WriteBytes(design + QStringLiteral("_iserv/qxsc/data/orders.txt"), "orders");
    WriteBytes(design + QStringLiteral("_iserv/mailinglist/data/ann@example.com.sub"), "");
    QDir().mkpath(hostFile(QStringLiteral("www/site")));
    site->SetUseISPoll(false);
    main.messages.clear();
    main.messageAnswers = {6, 6};
    EXPECT_TRUE(site->IS_RestoreData(true, true, true));
    ASSERT_EQ(host.runs.size(), 1);
    // Sent from a copy in the guarded form the scripts write.
    const QString staging = site->FDirData + QStringLiteral("_temp/restore/");
    const auto send = [&](const QString &text, const char *folder) {
        return QStringLiteral("echo ") + text + CRLF +
               QStringLiteral("synchronize remote -transfer=binary -criteria=both \"%1%2/\" "
                              "\"%2\"")
                   .arg(staging, QLatin1String(folder)) +
               CRLF;
    };
    EXPECT_EQ(host.runs.at(0).commands,
              send(_("Restoring user comments data..."), "_iserv/blog/data") +
                  send(_("Restoring download files data..."), "_iserv/dlfiles/data") +
                  send(_("Restoring orders data..."), "_iserv/qxsc/data"));
    EXPECT_EQ(ReadBytes(hostFile(QStringLiteral("www/site/_iserv/qxsc/data/orders.txt.php"))),
              ISGuardedData("orders"));
    EXPECT_FALSE(
        QFileInfo::exists(hostFile(QStringLiteral("www/site/_iserv/qxsc/data/orders.txt"))));
    EXPECT_EQ(ReadBytes(design + QStringLiteral("_iserv/qxsc/data/orders.txt")), "orders");
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_FALSE(QFileInfo::exists(hostFile(QStringLiteral("www/site/_iserv/poll/data"))));
    EXPECT_FALSE(QFileInfo::exists(hostFile(QStringLiteral("www/site/_iserv/mailinglist"))));
    EXPECT_EQ(main.progressCaptions, QStringList{_("Restoring i-Services Data")});
    EXPECT_EQ(main.messages.last(), _("The i-Services data of your website have been "
                                      "successfully restored to your host space !"));
    EXPECT_FALSE(site->ISAskForDataRestore());
    EXPECT_EQ(main.openProgress, 0);
    EXPECT_EQ(main.windowEnabled, (QList<bool>{false, true}));
}

TEST_F(ISHostDataTest, Restore_WithoutLocalData_RunsAnEmptyScriptAndSucceeds)
{
    auto site = openHostedSite(QStringLiteral(
        "<iserv><dlfiles><enabled>0</enabled></dlfiles><lastdatabackup><year>2026</year>"
        "<month>3</month><day>4</day></lastdatabackup></iserv>"));
    QDir().mkpath(hostFile(QStringLiteral("www/site")));
    EXPECT_TRUE(site->IS_RestoreData(false, true, false));
    ASSERT_EQ(host.runs.size(), 1);
    EXPECT_EQ(host.runs.at(0).commands, QString());
    EXPECT_EQ(main.messages, QStringList{_("The i-Services data of your website have been "
                                           "successfully restored to your host space !")});

    host.failure = QStringLiteral("Access denied");
    main.messages.clear();
    EXPECT_FALSE(site->IS_RestoreData(false, true, false));
    EXPECT_EQ(main.messages,
              QStringList{_("An error has occurred while restoring the i-Services data of your "
                            "website to your host space:") +
                          CRLF + CRLF + QStringLiteral("Access denied") + CRLF + CRLF +
                          _("Please verify your Internet connection and your firewall settings")});
}

} // namespace uqxISHostData_test

namespace uqxISHostData_test {

TEST_F(ISHostDataTest, ExecFTPScript_ProgramSettingsStandInForMissingHostValues)
{
    TCustomIniFile &settings = main.Settings();
    settings.WriteString(QStringLiteral("WebHost"), QStringLiteral("Host"),
                         QStringLiteral("ftp.example"));
    settings.WriteString(QStringLiteral("WebHost"), QStringLiteral("ID"), QStringLiteral("acct"));
    settings.WriteString(QStringLiteral("WebHost"), QStringLiteral("PublishChkSum"),
                         EncryptStoredValue(QStringLiteral("secret"), 58213));
    auto site = openSite(QString());
    EXPECT_EQ(site->IS_ExecFTPScript(QString()), QString());
    ASSERT_EQ(host.runs.size(), 1);
    // The login defaults to the account's id.
    EXPECT_EQ(host.runs.at(0).address, QStringLiteral("ftp://acct:secret@ftp.example"));

    // The site's own values win, an empty stored login included.
    auto own = openSite(QStringLiteral("<host><ftp_server>own.example</ftp_server><login/>"
                                       "<publish_chk_sum>%1</publish_chk_sum></host>")
                            .arg(EncryptStoredValue(QStringLiteral("mine"), 58213)));
    EXPECT_EQ(own->IS_ExecFTPScript(QString()), QString());
    EXPECT_EQ(host.runs.at(1).address, QStringLiteral("ftp://:mine@own.example"));
}

TEST_F(ISHostDataTest, ExecFTPScript_APasswordSentAsItIsMayHoldAQuoteButNoLineBreak)
{
    struct Case
    {
        bool encode;
        const char *password;
        const char *address; // null: refused before the runner
    };
    const Case cases[] = {
        {false, "pa\"ss", "ftp://user:pa\"ss@host.example"},
        {false, "pa\nrm x", nullptr},
        {true, "pa\nrm x", "ftp://user:pa%0Arm%20x@host.example"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password + std::string(c.encode ? " encoded" : " as it is"));
        auto site = openSite(QStringLiteral("<host><ftp_server>host.example</ftp_server><login>"
                                            "user</login><encode_password>%1</encode_password>"
                                            "</host>")
                                 .arg(c.encode ? 1 : 0));
        host.runs.clear();
        const QString answer = site->IS_ExecFTPScript(QStringLiteral("echo a"), QString(),
                                                      QString(), QString::fromUtf8(c.password));
        if (!c.address) {
            EXPECT_FALSE(answer.isEmpty());
            EXPECT_TRUE(host.runs.isEmpty());
            continue;
        }
        EXPECT_EQ(answer, QString());
        ASSERT_EQ(host.runs.size(), 1);
        EXPECT_EQ(host.runs.at(0).address, QString::fromUtf8(c.address));
    }
}

} // namespace uqxISHostData_test
