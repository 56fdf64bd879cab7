// The tool that lays the pinned npm packages into the data tree, run as the build runs it, on a
// package of its own.

#include "support/FileBytes.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace LayPackages_test {

namespace {

// Builds a small tree in a temporary folder for one test: a data folder with its pinned dependency
// and the installed package, a folder of manifests, authored sources and an output folder. The
// tests vary the manifest or the package and then call Lay.
class LayPackagesTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    // The four folders end in a slash, so file names are appended directly; stamp is the path of a
    // file.
    QString modules, manifests, sources, out, stamp;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        const QString root = tmp.path() + QLatin1Char('/');
        modules = root + "data/";
        manifests = root + "manifest/";
        sources = root + "src/";
        out = root + "out/";
        stamp = root + "build/lay.stamp";
        QDir().mkpath(manifests);
        WriteBytes(modules + "package.json", R"({"dependencies":{"demo":"1.2.3"}})");
        // The same version as the pin above. The refusal test changes this file to make the two
        // disagree.
        WriteBytes(modules + "node_modules/demo/package.json", R"({"version":"1.2.3"})");
        WriteBytes(modules + "node_modules/demo/LICENSE", "licence");
        // Has no line end, unlike b.js, so a join has to add one here and must not double the one
        // there.
        WriteBytes(modules + "node_modules/demo/a.js", "var a = 1;");
        WriteBytes(modules + "node_modules/demo/b.js", "var b = 2;\n");
        WriteBytes(modules + "node_modules/demo/img/one.png", "1");
        WriteBytes(modules + "node_modules/demo/img/two.png", "2");
        WriteBytes(modules + "node_modules/demo/img/old-ie6.png", "6");
        WriteBytes(sources + "authored/extra.js", "var c = 3;\n");
    }

    // The tool's exit code and what it said on failure.
    std::pair<int, QString> Lay()
    {
        QProcess node;
        node.start("node",
                   {TestSourceDir() + QStringLiteral("/../tools/lay-packages/lay-packages.mjs"),
                    modules, manifests, sources, out, stamp});
        // Waits for at most 30 seconds. The check does not stop the function, so the caller still
        // gets a result to compare.
        EXPECT_TRUE(node.waitForFinished(30000));
        return {node.exitCode(), QString::fromUtf8(node.readAllStandardError())};
    }
};

} // namespace

TEST_F(LayPackagesTest, LaysJoinsAndKeepsUnchangedFilesAndDropsStaleOnes)
{
    WriteBytes(manifests + "demo.json", R"({
        "package": "demo", "target": "templates/scripts/demo", "licence": "LICENSE",
        "files": [
            {"to": "all.js", "make": "join", "from": ["a.js", "b.js", "/authored/extra.js"]},
            {"to": "img/", "from": "img/*.png", "except": ["*ie6*"]},
            {"to": "a.js", "from": "a.js"}
        ]})");
    const auto [code, error] = Lay();
    ASSERT_EQ(code, 0) << error.toStdString();
    const QString laid = out + "templates/scripts/demo/";
    // The join keeps the order of the list and puts the missing line end after a.js. The path with
    // a leading slash is taken from the authored sources, the others from the package.
    EXPECT_EQ(ReadBytes(laid + "all.js"), "var a = 1;\nvar b = 2;\nvar c = 3;\n");
    EXPECT_EQ(QDir(laid + "img").entryList(QDir::Files, QDir::Name),
              QStringList({"one.png", "two.png"}));
    // The licence is laid under a name that carries the package, here LICENSE-demo.txt.
    EXPECT_EQ(ReadBytes(laid + "LICENSE-demo.txt"), "licence");

    // Unchanged bytes keep their file's date; a file no manifest lays any more goes.
    const QDateTime before = QDateTime::currentDateTime().addDays(-1);
    // The date is put back by a day, so a rewrite during the second run would show as a plain
    // difference. Qt can set a file's time only while the file is open.
    QFile all(laid + "all.js");
    ASSERT_TRUE(all.open(QIODevice::ReadWrite));
    ASSERT_TRUE(all.setFileTime(before, QFileDevice::FileModificationTime));
    all.close();
    // The same join, but without the licence, the pictures and the single a.js: all.js must
    // survive untouched and the rest must go.
    WriteBytes(manifests + "demo.json", R"({
        "package": "demo", "target": "templates/scripts/demo",
        "files": [
            {"to": "all.js", "make": "join", "from": ["a.js", "b.js", "/authored/extra.js"]}
        ]})");
    ASSERT_EQ(Lay().first, 0);
    EXPECT_EQ(QFileInfo(laid + "all.js").lastModified(), before);
    EXPECT_FALSE(QFileInfo::exists(laid + "a.js"));
    EXPECT_FALSE(QFileInfo::exists(laid + "img/one.png"));
    EXPECT_FALSE(QFileInfo::exists(laid + "LICENSE-demo.txt"));
}

TEST_F(LayPackagesTest, RefusesWhatWouldLayElsewhereOrFromAnotherVersion)
{
    // Each manifest departs from a valid one in a single point, so the expected message can be
    // tied to it. The first three would leave the target, output or package folder; the fifth
    // lists two sources without asking for a join.
    const struct
    {
        const char *manifest;
        const char *why;
    } cases[] = {
        {R"({"package":"demo","target":"../escaped","files":[{"to":"a.js","from":"a.js"}]})",
         "no plain relative path"},
        {R"({"package":"demo","target":"t","files":[{"to":"../a.js","from":"a.js"}]})",
         "no plain relative path"},
        {R"({"package":"demo","target":"t","files":[{"to":"a.js","from":"../../package.json"}]})",
         "no plain relative path"},
        {R"({"package":"demo","target":"t","files":[{"to":"a.js","from":"missing.js"}]})",
         "is not there"},
        {R"({"package":"demo","target":"t","files":[{"to":"x.js","from":["a.js","b.js"]}]})",
         "several sources"},
        {R"({"package":"other","target":"t","files":[{"to":"a.js","from":"a.js"}]})",
         "is not listed"},
        {R"({"package":"demo","target":"t","files":[{"to":"a.js","from":"a.js","make":"zip"}]})",
         "unknown"},
    };
    for (const auto &c : cases) {
        WriteBytes(manifests + "demo.json", c.manifest);
        const auto [code, error] = Lay();
        EXPECT_NE(code, 0) << c.manifest;
        // The exit code alone would not do, since a failure for some other reason is not zero
        // either.
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
    }
    // "../escaped" seen from the output folder is this path, beside it in the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/escaped"));

    WriteBytes(manifests + "demo.json",
               R"({"package":"demo","target":"t","files":[{"to":"a.js","from":"a.js"}]})");
    // The manifest is valid again; only the installed version, 1.2.4 against the pinned 1.2.3, is
    // left as a reason to refuse.
    WriteBytes(modules + "node_modules/demo/package.json", R"({"version":"1.2.4"})");
    const auto [code, error] = Lay();
    EXPECT_NE(code, 0);
    EXPECT_TRUE(error.contains("pins 1.2.3")) << error.toStdString();
}

} // namespace LayPackages_test
