/*
 * Checks what the generator writes for the download service, without a web server: which files
 * appear, and which values the scripts hold. SetUp() replaces the real templates by stubs that
 * print their values as JSON, so a test sees what PHP reads and not how it is spelled. The usual
 * path is download(), open(), settings on the site, run(), then echoed(). The site stays open
 * between runs, so settings carry over until they are changed, while the output folder is emptied
 * by run().
 */
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MessageAddress.h"
#include "support/PhpServer.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace uqxISDFiles_test {

// Stubs that give back what the generator put in, as JSON, when PHP runs them. "%lang%" is
// spelled in lower case: the download script's language is found in any letter case.
const QString kDlStub =
    u"<?php\n$v = array('https' => %USE_HTTPS%, 'max' => %MAX_DOWNLOADS%, 'period' => "
    "%MAX_PERIOD%, 'admin' => '%ADMIN_EMAIL%', 'errors' => array(%ERROR_PAGES%), 'lang' => "
    "'%lang%', 'stats' => %DLSTATS%);\necho json_encode($v);\n"_s;
// Both tables come out as one list of two, so a test can compare them together. A table without
// entries is written as null, not as an empty array.
const QString kFilesStub = u"<?php\n$auth = %AUTH_FILENAMES%;\n$names = %PUBLIC_FILENAMES%;\n"
                           "echo json_encode(array($auth, $names));\n"_s;
// Serves for both administration views, since they take the same two values: limits of 3 downloads
// and 30 days are echoed as [3,30].
const QString kViewStub = u"<?php\necho json_encode(array(%MAX_DOWNLOADS%, %MAX_PERIOD%));\n"_s;

// A catalogue item sold as a file.
QString FileProduct(const QString &uid, const QString &dst, const QString &fileName)
{
    // The names are escaped for XML, so a test may pass quotes or line breaks. A file name may be
    // empty; its element is still written.
    return u"<item uid=\"%1\"><shopinfo><ptype>file</ptype><dlfile><dst>%2</dst>"
           "<filename>%3</filename></dlfile></shopinfo></item>"_s.arg(uid, XmlText(dst),
                                                                      XmlText(fileName));
}

QString Catalogue(const QString &uid, const QString &items)
{
    // The uid is used twice, as the topic's id and as its page name: "shop" gives "shop.html". The
    // items are inserted as finished XML and must be escaped already.
    return u"<topic uid=\"%1\" type=\"catalogue\"><general><title>Shop</title><htmlfilename>"
           "%1.html</htmlfilename></general><data><items>%2</items></data></topic>"_s.arg(uid,
                                                                                          items);
}

class ISDFilesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // Has to be set before the first run, since the generator takes its templates from this
        // data folder. The stubs stand at the same relative paths as the real ones.
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s,
                                               {{u"dlfiles/dl.php"_s, kDlStub},
                                                {u"dlfiles/files.php"_s, kFilesStub},
                                                {u"dlfiles/bo.php"_s, kViewStub},
                                                {u"dlfiles/bo-stats.php"_s, kViewStub}});
    }
    void TearDown() override
    {
        // The generator was built on a reference to the site, so it has to go first, and both
        // before the base class clears up.
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // A site in English with these topics and more elements of the site (languages).
    void open(const QString &topics = QString(), const QString &more = QString())
    {
        // A test may open several sites in turn. The old generator and site are released in the
        // same order as in TearDown().
        gen.reset();
        site.reset();
        site = openSite(u"<general><lcid>1033</lcid></general>"_s + more +
                        u"<topics><topic uid=\"home\" type=\"page\"><general><title>"
                        "Home</title><htmlfilename>index.html</htmlfilename></general></topic>"_s +
                        topics + u"</topics>"_s);
    }
    // A file of the site's download folder. Opening a site forgets the products whose files
    // are missing, so the files come first.
    void download(const QString &name, const QByteArray &bytes = "data")
    {
        // Called after open(), this would be too late for the products of that site.
        WriteBytes(downloads() + name, bytes);
    }
    QString downloads() const { return siteDir() + u"/Data/_downloads/"_s; }
    void run(const QString &mode, const QString &lang = QString())
    {
        // Everything from the previous run is removed, so a file found afterwards was written by
        // this run. A test that needs two runs in one folder cannot use this method.
        gen.reset();
        QDir(out()).removeRecursively();
        site->FDirOutput = out();
        QDir().mkpath(out());
        gen = std::make_unique<TQxGenerator>(*site, mode);
        if (!lang.isEmpty())
            gen->SetLanguage(lang, true);
        // The common folder has tests of its own.
        gen->F_IS_GenerateCommonFiles = true;
        // Only the download service is generated, not the pages, which keeps the runs short and
        // the output folder easy to check.
        IS_DFilesGenerateFiles(*gen);
    }
    QString out(const QString &relative = QString()) const
    {
        return filePath(u"out/"_s) + relative;
    }
    QString dlfile(const QString &name) const { return out(u"_iserv/dlfiles/"_s + name); }
    // What written scripts echo when one PHP run includes them in turn (a script that does
    // not parse gives no JSON).
    QJsonArray echoedAll(const QStringList &names) const
    {
        // Between two includes the PHP code prints a comma, so the outputs "A" and "B" arrive as
        // "A,B" and become a JSON array once put in brackets. One PHP process thus serves several
        // scripts.
        QStringList includes;
        for (const QString &name : names)
            includes << u"include "_s + EncodePHPLiteral(dlfile(name)) + u';';
        const QByteArray output = PhpOutput(includes.join(u"echo ',';"_s));
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson("[" + output + "]", &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << output.toStdString();
        return doc.array();
    }
    // If the script's output is not valid JSON the array is empty and at(0) gives an undefined
    // value; the failure has been reported by then.
    QJsonValue echoed(const QString &name) const { return echoedAll({name}).at(0); }

    // The site is declared before the generator, so that even without TearDown() the generator
    // would be destroyed first.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

TEST_F(ISDFilesTest, OnlyAPublicationWritesTheService)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    for (const QString &mode : {u"design"_s, u"preview"_s}) {
        SCOPED_TRACE(mode.toStdString());
        run(mode);
        // The folder itself must be missing, not just the scripts, when the site is only designed
        // or previewed.
        EXPECT_FALSE(QFileInfo::exists(out(u"_iserv/dlfiles"_s)));
    }
    run(u"publish"_s);
    // The two "index.html" files are part of the service as well, one in its folder and one in the
    // data folder. They are checked for presence only, as there is no PHP in them to lint.
    for (const QString &name : {u"dl.php"_s, u"files.php"_s, u"bo.php"_s, u"bo-stats.php"_s,
                                u"index.html"_s, u"data/index.html"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QFileInfo(dlfile(name)).isFile());
        if (name.endsWith(u".php"_s)) {
            EXPECT_EQ(PhpLintError(dlfile(name)), QString());
        }
    }
}

TEST_F(ISDFilesTest, DownloadScript_TakesTheLimitsTheAddressAndEightErrorPages)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    site->SetOrderFormEmail(u"orders@example.com"_s);
    run(u"publish"_s);
    QJsonObject v = echoed(u"dl.php"_s).toObject();
    EXPECT_EQ(v[u"https"_s], QJsonValue(false));
    // No limits were set on this site, so -1 is the default, meaning unlimited, for both the
    // number and the period.
    EXPECT_EQ(v[u"max"_s].toInt(), -1);
    EXPECT_EQ(v[u"period"_s].toInt(), -1);
    EXPECT_EQ(v[u"admin"_s].toString(), u"orders@example.com"_s);
    // The program's own language, whatever the site's.
    EXPECT_EQ(v[u"lang"_s].toString(), GetUILanguage().toLower());
    EXPECT_EQ(v[u"stats"_s], QJsonValue(true));
    const QJsonArray errors = v[u"errors"_s].toArray();
    // The loop below reads the list by index, so the test stops here if an address is missing.
    ASSERT_EQ(errors.size(), 8);
    for (int n = 1; n <= 8; ++n) {
        const QString address = errors[n - 1].toString();
        SCOPED_TRACE(address.toStdString());
        // The check code after "$" arrives whole: PHP read no variable there.
        EXPECT_TRUE(address.startsWith(u"_message.html?"_s));
        // The list starts at index 0 but the codes at 1, so entry n - 1 carries the message for
        // code n.
        EXPECT_EQ(address, site->MakeMsgPageURL(site->_LC(u"Download in progress title"_s), {},
                                                u"Error code "_s + QString::number(n), true));
        EXPECT_TRUE(MessageOfAddress(address).contains(u"<p>Error code "_s + QString::number(n) +
                                                       u"</p>"_s));
    }

    // The second run changes every setting the script takes, on the same open site. It shows that
    // the values are read at generation and not kept from the first run.
    site->SetISDownloadFiles_MaxDownloads(3);
    site->SetISDownloadFiles_MaxDays(30);
    site->SetISDownloadFiles_NotifyErrors(false);
    site->SetUseISDownloadFiles(false);
    site->SetUseISDownloadFilesOrders(true);
    site->FXMLData->WriteBool(u"site.host.ssl_enabled"_s, true);
    run(u"publish"_s);
    v = echoed(u"dl.php"_s).toObject();
    EXPECT_EQ(v[u"https"_s], QJsonValue(true));
    EXPECT_EQ(v[u"max"_s].toInt(), 3);
    EXPECT_EQ(v[u"period"_s].toInt(), 30);
    // The order address is still set on the site. The script receives an empty one because
    // notification is off.
    EXPECT_EQ(v[u"admin"_s].toString(), QString());
    EXPECT_EQ(v[u"stats"_s], QJsonValue(false));
    // The orders view is present and takes the new limits although statistics are off.
    EXPECT_EQ(echoed(u"bo.php"_s), (QJsonArray{3, 30}));
    // Without statistics there is no statistics view; the orders view follows its own switch.
    EXPECT_FALSE(QFileInfo::exists(dlfile(u"bo-stats.php"_s)));
}

TEST_F(ISDFilesTest, FileTables_HoldEverySoldFile)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // A default QJsonValue is null, which is how an empty table arrives.
    const QJsonValue null;
    const QJsonArray sold{u"a1"_s, u"b2"_s};
    const struct
    {
        const char *what;
        QString items;
        QStringList files; // in the site's "_downloads"
        // With this option the public name ends in ".zip", so "Manual.pdf" becomes "Manual.zip".
        // The stored names stay as they are.
        bool zip;
        // Passed to the order option. It decides whether "bo.php" is written but has no influence
        // on the two tables.
        bool biz;
        // What the two tables should hold, the stored names first and the public names second.
        QJsonValue stored;
        // In "odd public names" the file "gone" does not exist, p3 has no stored name and "../b2"
        // is a path, so these three drop out. "a1" has an empty public name, and "b2" is sold
        // twice, with a line break and with a path in its name. Both are listed once as sold, but
        // no usable public name is left, so the second table is null.
        QJsonValue names;
    } cases[] = {
        {"no file product",
         u"<item uid=\"p\"><shopinfo><ptype>product</ptype><dlfile><dst>a1"
         "</dst><filename>A.pdf</filename></dlfile></shopinfo></item>"_s,
         {u"a1"_s},
         false,
         true,
         null,
         null},
        {"two products",
         FileProduct(u"p1"_s, u"a1"_s, u"Manual.pdf"_s) +
             FileProduct(u"p2"_s, u"b2"_s, u"Tool.exe"_s),
         {u"a1"_s, u"b2"_s},
         false,
         true,
         sold,
         QJsonObject{{u"a1"_s, u"Manual.pdf"_s}, {u"b2"_s, u"Tool.exe"_s}}},
        {"zip",
         FileProduct(u"p1"_s, u"a1"_s, u"Manual.pdf"_s) +
             FileProduct(u"p2"_s, u"b2"_s, u"Tool.exe"_s),
         {u"a1"_s, u"b2"_s},
         true,
         true,
         sold,
         QJsonObject{{u"a1"_s, u"Manual.zip"_s}, {u"b2"_s, u"Tool.zip"_s}}},
        // A file the shop sells is withheld whatever the order option.
        {"orders off",
         FileProduct(u"p1"_s, u"a1"_s, u"Manual.pdf"_s),
         {u"a1"_s},
         false,
         false,
         QJsonArray{u"a1"_s},
         QJsonObject{{u"a1"_s, u"Manual.pdf"_s}}},
        {"empty folder",
         FileProduct(u"p1"_s, u"a1"_s, u"Manual.pdf"_s),
         {},
         false,
         true,
         null,
         null},
        // A sold file whose public name cannot stand in a header is still withheld: the buyer
        // receives its stored name.
        {"odd public names",
         FileProduct(u"p1"_s, u"gone"_s, u"Gone.pdf"_s) + FileProduct(u"p2"_s, u"a1"_s, QString()) +
             FileProduct(u"p3"_s, QString(), u"None.pdf"_s) +
             FileProduct(u"p4"_s, u"../b2"_s, u"Up.pdf"_s) +
             FileProduct(u"p5"_s, u"b2"_s, u"Two\r\nLines.pdf"_s) +
             FileProduct(u"p6"_s, u"b2"_s, u"x/../y.pdf"_s),
         {u"a1"_s, u"b2"_s},
         false,
         true,
         QJsonArray{u"a1"_s, u"b2"_s},
         null},
        // Names PHP must read as they are: quotes, "$", braces and backslashes stay text.
        {"hostile names",
         FileProduct(u"p1"_s, u"it's $x {$y}"_s, u"say \"hi\" 'now' $z.pdf"_s),
         {u"it's $x {$y}"_s},
         false,
         true,
         QJsonArray{u"it's $x {$y}"_s},
         QJsonObject{{u"it's $x {$y}"_s, u"say \"hi\" 'now' $z.pdf"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the case before would keep products alive that this case expects to lose.
        QDir(downloads()).removeRecursively();
        // An empty folder holds only files of no bytes.
        download(u"empty.txt"_s, QByteArray());
        for (const QString &file : c.files)
            download(file);
        open(Catalogue(u"shop"_s, c.items));
        site->SetISDownloadFiles_UseZIP(c.zip);
        site->SetUseISDownloadFilesOrders(c.biz);
        run(u"publish"_s);
        EXPECT_EQ(PhpLintError(dlfile(u"files.php"_s)), QString());
        // The sold files are compared in the order of the products, whereas the order of the
        // public names does not matter in a JSON object.
        EXPECT_EQ(echoed(u"files.php"_s), (QJsonArray{c.stored, c.names}));
        EXPECT_EQ(QFileInfo::exists(dlfile(u"bo.php"_s)), c.biz);
        // Statistics are on by default, so their view is written in every case, even where nothing
        // is sold.
        EXPECT_TRUE(QFileInfo::exists(dlfile(u"bo-stats.php"_s)));
    }
}

TEST_F(ISDFilesTest, EachLanguageGetsItsScriptWithItsMessagePages_TheSharedFilesStayTheSame)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    download(u"a1"_s);
    open(Catalogue(u"shop"_s, FileProduct(u"p1"_s, u"a1"_s, u"Manual.pdf"_s)),
         u"<multilingual><enabled>1</enabled><languages><de/></languages></multilingual>"_s);
    run(u"publish"_s);
    // Kept byte for byte, to be compared after the second language has been generated.
    QMap<QString, QByteArray> shared;
    for (const QString &name : {u"files.php"_s, u"bo.php"_s, u"bo-stats.php"_s})
        shared[name] = ReadBytes(dlfile(name));
    const QJsonArray main = echoed(u"dl.php"_s)[u"errors"_s].toArray();

    // This is done by hand because run() would empty the folder. The German files have to be
    // written beside those of the first language, as in a site with several languages.
    gen.reset();
    site->FDirOutput = out();
    gen = std::make_unique<TQxGenerator>(*site, u"publish"_s);
    gen->SetLanguage(u"de"_s, true);
    IS_DFilesGenerateFiles(*gen);
    EXPECT_TRUE(QFileInfo::exists(dlfile(u"dl.php"_s)));
    // The second language has a script of its own, "dl-de.php", next to "dl.php". The two differ
    // in the message pages they send the visitor to.
    const QJsonArray de = echoed(u"dl-de.php"_s)[u"errors"_s].toArray();
    ASSERT_EQ(de.size(), 8);
    for (int n = 0; n < 8; ++n) {
        EXPECT_TRUE(main[n].toString().startsWith(u"_message.html?"_s));
        EXPECT_TRUE(de[n].toString().startsWith(u"_message-de.html?"_s))
            << de[n].toString().toStdString();
    }
    // Generating another language must not alter the table or the views, since both download
    // scripts work with the same ones.
    for (auto it = shared.cbegin(); it != shared.cend(); ++it)
        EXPECT_EQ(ReadBytes(dlfile(it.key())), it.value()) << it.key().toStdString();
}

TEST_F(ISDFilesTest, HostileSettingsAndMessages_LeaveEveryScriptValidPhp)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    download(u"a1"_s);
    open(Catalogue(u"shop"_s, FileProduct(u"p1"_s, u"a1"_s, u"A.pdf"_s)));
    // Points into the open site's data. It stays valid through the loop below because the site is
    // not opened again there.
    TXMLTag *dlfileTag = nullptr;
    for (TQxTopic *topic : site->FTopicList->Topics()) {
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            if (TXMLTag *tag = item->FindTag(u"shopinfo.dlfile"_s))
                dlfileTag = tag;
        }
    }
    ASSERT_NE(dlfileTag, nullptr);
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // The name is changed in the open site, so the next run picks it up. The file "a1" stays
        // in place and the product is not lost.
        dlfileTag->WriteString(u"filename"_s, hostile.value);
        // A message takes one line in this file, so a line break inside the value is turned into a
        // space. Otherwise the rest of the value would become a line of its own.
        WriteBytes(siteDir() + u"/Data/_locales/LCSiteMessages-en.txt"_s,
                   (u"[General]\r\nDownload in progress title="_s +
                    QString(hostile.value).replace(u"\r\n"_s, u" "_s) + u"\r\n"_s)
                       .toUtf8());
        // The messages were read earlier, so they have to be loaded again before the new title can
        // reach the error pages.
        site->FML_LoadLCFiles();
        site->SetOrderFormEmail(hostile.value);
        run(u"publish"_s);
        const QJsonArray scripts = echoedAll({u"dl.php"_s, u"files.php"_s});
        // A script that PHP cannot parse spoils the JSON and leaves the list empty, so the test
        // must not go on to index it.
        ASSERT_EQ(scripts.size(), 2);
        // Compared with the address the site gives back, not with the value put in, so the check
        // concerns the script and not what the setting makes of its input.
        EXPECT_EQ(scripts[0][u"admin"_s].toString(), site->OrderFormEmail());
        const QJsonValue names = scripts[1].toArray().at(1);
        // Null is allowed, because some values cannot be used as a public name. A name that is
        // listed must match the original exactly.
        if (!names.isNull()) {
            EXPECT_EQ(names[u"a1"_s].toString(), hostile.value);
        }
    }
}

} // namespace uqxISDFiles_test
