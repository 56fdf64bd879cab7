// The captcha folder of a site's output: the pictures, their digests in the checking script,
// the JPEG quality of each sharpness and the fonts the pictures are drawn with.

#include "model/uqxCaptchaFolder.h"

#include "SharedUni/sNKCypher.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

namespace uqxCaptchaFolder_test {

using namespace Qt::StringLiterals;

namespace {

// Gives each test a site of its own and the path of its captcha folder. build() fills that folder,
// while script(), digestList() and pictureFolders() read the result back from disk, so they tell
// something only after a build.
class CaptchaFolderTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QString());
        ASSERT_TRUE(site);
        // Ends with a slash, so the tests append file and folder names to it directly.
        folder = site->FDirOutput + u"_scripts/captcha/"_s;
    }
    void TearDown() override
    {
        // Released here because the member itself would be destroyed only with the fixture object,
        // after the base TearDown has already run.
        site.reset();
        SiteTest::TearDown();
    }
    // Builds with draws from a generator of that seed; the codes drawn come in codes.
    QString build(quint32 seed, const TQxCaptchaOptions &options = {}, int pictures = 50)
    {
        // One generator serves the whole build, so the same seed repeats the same sequence of
        // draws; the sharpness test relies on this to compare files byte by byte.
        QRandomGenerator random(seed);
        TQxCaptchaBuildHooks hooks;
        // The hook holds a reference to the local generator and must not be called after build()
        // returns. bounded() gives 0 up to bound - 1, so a bound of 6 draws 0 to 5.
        hooks.Random = [&random](int bound) { return int(random.bounded(quint32(bound))); };
        hooks.Codes = &codes;
        return BuildCapDir(*site, folder, pictures, options, hooks);
    }
    QString script() const { return QString::fromUtf8(ReadBytes(folder + u"capchk.js"_s)); }
    // The text between "[" and "]" of the digest array.
    QString digestList() const
    {
        const QString text = script();
        const qsizetype start = text.indexOf(u"var digests = ["_s);
        if (start < 0)
            return QString();
        // 15 is the length of the searched text "var digests = [", so from stands on the first
        // character after the bracket. A changed search text needs a changed number.
        const qsizetype from = start + 15;
        return text.mid(from, text.indexOf(u"];"_s, from) - from);
    }
    QStringList pictureFolders() const
    {
        return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<TQxSite> site;
    QString folder;
    QStringList codes;
};

} // namespace

TEST_F(CaptchaFolderTest, Build_FiftyPicturesAndAScriptThatHoldsTheirDigests)
{
    const QString picDir = build(11);

    // Asserted, not just expected: first() below needs a list that is not empty.
    ASSERT_EQ(pictureFolders().size(), 1);
    const QString name = pictureFolders().first();
    // Accepts pic0dir to pic999dir without leading zeros: pic7dir matches, pic07dir does not.
    EXPECT_TRUE(QRegularExpression(u"^pic(0|[1-9][0-9]{0,2})dir$"_s).match(name).hasMatch())
        << name.toStdString();
    // The returned path ends with a slash, which lets the tests add "1.jpg" straight to it.
    EXPECT_EQ(picDir, folder + name + u'/');
    QStringList expected;
    for (int i = 1; i <= 50; ++i)
        expected << QString::number(i) + u".jpg"_s;
    QStringList files = QDir(picDir).entryList(QDir::Files);
    // The directory list comes sorted by name, with 10.jpg ahead of 2.jpg. Comparing the numbers
    // before the dot restores picture order, so the lists can be compared whole and a surplus file
    // shows as well.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return a.section(u'.', 0, 0).toInt() < b.section(u'.', 0, 0).toInt();
    });
    EXPECT_EQ(files, expected);
    for (const QString &file : {u"1.jpg"_s, u"50.jpg"_s}) {
        QImageReader reader(picDir + file);
        EXPECT_EQ(reader.format(), "jpeg");
        EXPECT_EQ(reader.size(), QSize(320, 80)) << file.toStdString();
    }

    // Codes of 4 to 6 letters, consonant first, never the capital I or the small l.
    ASSERT_EQ(codes.size(), 50);
    // Two consonant and vowel pairs are required. The optional group adds a fifth consonant and,
    // only behind it, a sixth vowel: "Bake", "Baker" and "Bakeru" match, "Bak" does not. Y counts
    // as a vowel.
    static const QRegularExpression shape(u"^[B-DF-HJ-NP-TV-XZb-df-hj-kmnp-tv-xz][AEOUYaeiouy]"
                                          "[B-DF-HJ-NP-TV-XZb-df-hj-kmnp-tv-xz]"
                                          "[AEOUYaeiouy]([B-DF-HJ-NP-TV-XZb-df-hj-kmnp-tv-xz]"
                                          "[AEOUYaeiouy]?)?$"_s);
    for (const QString &code : codes)
        EXPECT_TRUE(shape.match(code).hasMatch()) << code.toStdString();

    const QString text = script();
    // A placeholder name still found in the script was not replaced by its value.
    for (const char *placeholder :
         {"CAP_SENSITIVITY", "CAP_ARRAY", "CAP_PICDIR", "CAP_BADCODE", "CAP_W", "CAP_H"})
        EXPECT_FALSE(text.contains(QLatin1String(placeholder))) << placeholder;
    EXPECT_TRUE(text.contains(u"var pictures = \""_s + name + u"\";"_s));
    EXPECT_TRUE(text.contains(u"var caseSensitive = false;"_s));
    EXPECT_TRUE(text.contains(u"var width = 320;"_s));
    EXPECT_TRUE(text.contains(u"var height = 80;"_s));
    // Checked on the raw bytes, since script() decodes them as UTF-8 and that drops a leading
    // byte-order mark.
    EXPECT_FALSE(ReadBytes(folder + u"capchk.js"_s).startsWith("\xEF\xBB\xBF"));

    // Not case-sensitive: the digests of the lower-cased codes, in picture order.
    const QString list = digestList();
    // A line break follows each third digest if more come after it: for 50 digests that is after
    // 3, 6 and so on up to 48, which makes 16.
    EXPECT_EQ(list.count(u"\r\n\t "_s), 16);
    EXPECT_FALSE(list.trimmed().endsWith(u','));
    // The pieces keep the blanks and line breaks that followed the commas, hence trimmed() in the
    // comparison below.
    const QStringList digests = list.split(u","_s);
    ASSERT_EQ(digests.size(), 50);
    // Digest i belongs to code i and so to the picture named i + 1; a shifted list would refuse
    // correct answers.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(digests.at(i).trimmed(), u'"' + MD5Hex(codes.at(i).toLower()) + u'"') << i;

    const QString node = QStandardPaths::findExecutable(u"node"_s);
    // Node is optional here: without it the syntax check is left out and the other checks still
    // count.
    if (!node.isEmpty()) {
        QProcess check;
        check.start(node, {u"--check"_s, folder + u"capchk.js"_s});
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    }
}

TEST_F(CaptchaFolderTest, CaseSensitive_DigestsOfTheCodesAsDrawn)
{
    TQxCaptchaOptions options;
    options.CaseSensitive = true;
    // Six pictures give two rows of three digests, so the expected list has exactly one line
    // break, between the third and the fourth.
    build(5, options, 6);
    EXPECT_TRUE(script().contains(u"var caseSensitive = true;"_s));
    QStringList expected;
    for (const QString &code : codes)
        expected << u'"' + MD5Hex(code) + u'"';
    EXPECT_EQ(digestList(),
              expected.mid(0, 3).join(u", "_s) + u", \r\n\t "_s + expected.mid(3).join(u", "_s));
    // Mixed case: at least one code differs from its lower case, whose digest is not listed.
    const auto mixed = std::find_if(codes.cbegin(), codes.cend(),
                                    [](const QString &c) { return c != c.toLower(); });
    // With no mixed code among the draws of this seed, the line below would dereference the end
    // iterator.
    ASSERT_NE(mixed, codes.cend());
    EXPECT_FALSE(digestList().contains(MD5Hex(mixed->toLower())));
}

TEST(CaptchaDigestListTest, SeparatorsAndLineBreaks)
{
    const auto q = [](const char *code) { return u'"' + MD5Hex(QLatin1String(code)) + u'"'; };
    EXPECT_EQ(CaptchaDigestList({}, false), QString());
    EXPECT_EQ(CaptchaDigestList({u"Ba"_s}, false), q("ba"));
    // Five codes cover both separators: a plain comma within a row, a comma with a line break
    // after the third, and nothing after the last.
    EXPECT_EQ(CaptchaDigestList({u"Ba"_s, u"ce"_s, u"Di"_s, u"fo"_s, u"Gu"_s}, false),
              q("ba") + u", "_s + q("ce") + u", "_s + q("di") + u", \r\n\t "_s + q("fo") + u", "_s +
                  q("gu"));
}

TEST_F(CaptchaFolderTest, Rebuild_RemovesTheFormerPicturesAndNamesOnlyTheNewFolder)
{
    build(1, {}, 3);
    // Neither the file nor the nested folder comes from a build, yet the next build has to clear
    // them away too.
    WriteBytes(folder + u"stray.txt"_s, "x");
    QDir().mkpath(folder + u"old/sub"_s);
    const QString first = pictureFolders().first();

    // Seeds until the new folder's number differs, so the old one cannot survive by name.
    QString second;
    for (quint32 seed = 2; seed < 50; ++seed) {
        // cleanPath() takes off the trailing slash; with it fileName() would return an empty
        // string.
        second = QFileInfo(QDir::cleanPath(build(seed, {}, 3))).fileName();
        if (second != first)
            break;
    }
    ASSERT_NE(second, first);
    EXPECT_EQ(pictureFolders(), QStringList{second});
    EXPECT_FALSE(QFileInfo::exists(folder + u"stray.txt"_s));
    EXPECT_TRUE(script().contains(u'"' + second + u'"'));
    EXPECT_FALSE(script().contains(u'"' + first + u'"')) << first.toStdString();
}

TEST_F(CaptchaFolderTest, Sharpness_TheFirstTwoChoicesGiveTheSameQuality)
{
    EXPECT_EQ(CaptchaJpegQuality(0), 20);
    EXPECT_EQ(CaptchaJpegQuality(1), 20);
    EXPECT_EQ(CaptchaJpegQuality(2), 60);
    EXPECT_EQ(CaptchaJpegQuality(3), 80);

    // The same draws at each sharpness: "20%" and "40%" write the same file, "80%" a finer one.
    QByteArray pictures[4];
    for (int sharpness = 0; sharpness < 4; ++sharpness) {
        TQxCaptchaOptions options;
        options.Sharpness = sharpness;
        // Seed and picture count stay the same, so a difference between the files can come only
        // from the sharpness.
        pictures[sharpness] = ReadBytes(build(3, options, 1) + u"1.jpg"_s);
        // Two empty reads would otherwise pass as equal pictures below.
        ASSERT_FALSE(pictures[sharpness].isEmpty());
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_GT(pictures[3].size(), pictures[0].size());
}

TEST_F(CaptchaFolderTest, EveryOption_DrawsAPicture)
{
    TQxCaptchaOptions options;
    options.Blur = true;
    options.BlackWhite = true;
    options.UpDownChars = false;
    options.ColoredChars = false;
    const QString picDir = build(9, options, 2);
    const QImage picture(picDir + u"2.jpg"_s);
    // A picture that failed to load has size 0 x 0 and stops the test here, before pixel() is
    // asked for points outside it.
    ASSERT_EQ(picture.size(), QSize(320, 80));
    // Black and white: no pixel keeps a colour (JPEG leaves a trace of one at most).
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 320; x += 7) {
            // Grey has equal red and blue. Steps of 7 sample 12 rows of 46 pixels, and the margin
            // of 12 allows for JPEG rounding.
            const QRgb p = picture.pixel(x, y);
            EXPECT_LE(std::abs(qRed(p) - qBlue(p)), 12);
        }
}

// The wrong-code message is the author's text inside a script literal: quotes and backslashes
// must not end it, and the visitor reads it as typed.
TEST_F(CaptchaFolderTest, WrongCodeMessage_ReachesTheVisitorAsTyped)
{
    const QString node = QStandardPaths::findExecutable(u"node"_s);
    if (node.isEmpty())
        GTEST_SKIP() << "node is missing";
    const QString message = u"Say \"no\" to \\ robots' </script>"_s;
    const QString catalogue =
        u"Captcha protection: wrong code error message="_s + message + u"\r\n"_s;
    // Both catalogues get the message, so it is found whichever of them is consulted. They must be
    // set before build(), which writes the message into the script.
    site->FML_LC_SiteUsr = catalogue;
    site->FML_LC_SiteDef = catalogue;
    build(4, {}, 2);

    QProcess run;
    run.start(node, {u"-e"_s, uR"JS(
const fs = require("fs");
let told = null;
global.window = { alert: (m) => { told = m; } };
global.document = { currentScript: null, getElementsByTagName: () => [],
                    getElementById: () => null };
eval(fs.readFileSync(process.argv[1], "utf8"));
const refused = window.capchk("nobox");
process.stdout.write(JSON.stringify({ refused, told, kinds: [typeof window.scapchk] }));
)JS"_s,
                     folder + u"capchk.js"_s});
    ASSERT_TRUE(run.waitForFinished(30000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QJsonObject out = QJsonDocument::fromJson(run.readAllStandardOutput()).object();
    // The default of true makes a missing or non-boolean result fail as well.
    EXPECT_FALSE(out[u"refused"_s].toBool(true));
    EXPECT_EQ(out[u"told"_s].toString(), message);
    EXPECT_EQ(out[u"kinds"_s].toArray().first().toString(), u"function"_s);
}

TEST_F(CaptchaFolderTest, MissingTemplate_AnEmptyScriptBesideThePictures)
{
    // The data folder exists but is empty, so the script template cannot be found; the pictures do
    // not depend on it and are still drawn.
    main.dataDir = filePath(u"nodata"_s) + u'/';
    QDir().mkpath(main.dataDir);
    const QString picDir = build(8, {}, 2);
    // Tells an empty file from an absent one, which the comparison of contents alone might not.
    EXPECT_TRUE(QFileInfo::exists(folder + u"capchk.js"_s));
    EXPECT_EQ(ReadBytes(folder + u"capchk.js"_s), QByteArray());
    EXPECT_TRUE(QFileInfo::exists(picDir + u"2.jpg"_s));
}

// The fonts the pictures name are the twins the system has: a missing one would draw every
// picture in a fallback font.
TEST(CaptchaFontTest, EveryFontHasAnInstalledTwin)
{
    for (const char *family :
         {"Courier New", "Arial", "Times New Roman", "Lucida Console", "Tahoma", "Verdana"}) {
        const QString twin = CaptchaFontTwin(QLatin1String(family));
        EXPECT_NE(twin, QLatin1String(family));
        // QFont only holds the family asked for, while QFontInfo reports the one the system really
        // uses. The two agree only if the twin is installed.
        EXPECT_EQ(QFontInfo(QFont(twin)).family(), twin) << family;
    }
}

} // namespace uqxCaptchaFolder_test
