#include "generator/pages/uqxPageStyles.h"

#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/BrowserFlow.h"
#include "support/FileBytes.h"
#include "support/MarkupCheck.h"
#include "support/ServedBuild.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <memory>

namespace uqxStyleTemplates_test {

using namespace Qt::StringLiterals;

// The templates as the repository holds them, and the packages the checks run with.
const QString kScripts = TestSourceDir() + QStringLiteral("/../data/templates/scripts/");
const QString kPackages = TestSourceDir() + QStringLiteral("/../data/node_modules/");

const QStringList kStyleTemplates = {u"css/portfolio.css"_s, u"css/local-menu.css"_s,
                                     u"css/rtable.css"_s, u"_design/zanvo-design.css"_s};

QString Template(const QString &name)
{
    return QString::fromUtf8(ReadBytes(kScripts + name));
}

// What node answers to a harness given on its command line and a request on its input; a failed
// test and empty JSON when it cannot run.
QJsonValue RunNode(const char *harness, const QStringList &args, const QJsonValue &request)
{
    QProcess node;
    node.start(u"node"_s, QStringList{u"-e"_s, QString::fromUtf8(harness)} + args);
    if (!node.waitForStarted(30000)) {
        ADD_FAILURE() << "node did not start";
        return {};
    }
    node.write(request.isArray() ? QJsonDocument(request.toArray()).toJson()
                                 : QJsonDocument(request.toObject()).toJson());
    node.closeWriteChannel();
    if (!node.waitForFinished(120000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0) {
        node.kill();
        ADD_FAILURE() << "node: " << node.readAllStandardError().toStdString();
        return {};
    }
    const QJsonDocument out = QJsonDocument::fromJson(node.readAllStandardOutput());
    return out.isArray() ? QJsonValue(out.array()) : QJsonValue(out.object());
}

// The style sheets checked with css-tree: each declaration against the CSS grammar (those that
// use or set custom properties cannot be matched and are left out), and whether the sheet still
// means the same once its line breaks and tabs are removed, as the page's compaction does.
const char *const kCssHarness = R"JS(
const csstree = require(process.argv[1] + 'css-tree');
const sheets = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const out = sheets.map((css) => {
  const problems = [];
  const parse = (text) => csstree.parse(text, { positions: true,
    onParseError: (e) => problems.push(`does not parse: ${e.message}`) });
  const ast = parse(css);
  csstree.walk(ast, { visit: 'Declaration', enter(node) {
    if (node.property.startsWith('--') || csstree.generate(node).includes('var('))
      return;
    const match = csstree.lexer.matchDeclaration(node);
    if (match.error)
      problems.push(`line ${node.loc.start.line}: ${csstree.generate(node)}: ` +
        match.error.message.split('\n')[0]);
  } });
  const joined = csstree.generate(parse(css.replace(/\r?\n|\r|\t/g, '')));
  if (joined !== csstree.generate(ast))
    problems.push('means something else once its line breaks are removed');
  return problems;
});
process.stdout.write(JSON.stringify(out));
)JS";

// The problems of each sheet, in order.
QList<QStringList> CssProblems(const QStringList &sheets)
{
    const QJsonValue out = RunNode(kCssHarness, {kPackages}, QJsonArray::fromStringList(sheets));
    QList<QStringList> problems;
    for (const QJsonValue &sheet : out.toArray()) {
        QStringList list;
        for (const QJsonValue &problem : sheet.toArray())
            list << problem.toString();
        problems << list;
    }
    if (problems.size() != sheets.size())
        ADD_FAILURE() << "the CSS check gave no answer for every sheet";
    while (problems.size() < sheets.size())
        problems << QStringList{u"not checked"_s};
    return problems;
}

// The templates

TEST(StyleTemplates, MarkersStandWhereTheGeneratorEditsThem)
{
    const struct
    {
        const char *file, *marker;
        int count; // -1: at least once
    } cases[] = {
        {"css/portfolio.css", ":root", 1},
        {"css/portfolio.css", "--mrg:", 1},
        {"css/portfolio.css", " - 2.4*var(--mrg)", -1},
        {"css/portfolio.css", "margin-top:calc(var(--mrg) * 2);", 1},
        {"css/portfolio.css", ".gallery-idx>.portfolio-row>.portfolio-col>a>img", 1},
        {"css/local-menu.css", "@media screen and (max-width:768px)", 1},
        {"css/local-menu.css", ".local-topbar", -1},
        {"css/rtable.css", "@media screen and (max-width:768px)", 1},
        {"css/rtable.css", ":root{", 1},
        {"css/rtable.css", "//", 0},
        {"css/rtable.css", "attr(data-title)", 1},
        {"_design/zanvo-design.css", ".lve-not-generated{opacity:.3;}", 1},
        {"_design/zanvo-design.css", ".lve-editable.lve-selected{", 1},
        {"_design/zanvo-design.css", ".lve-toolbar{display:none;", 1},
        {"_design/zanvo-design.css", ".lve-footer-toolbar{display:flex;", 1},
        {"_design/zanvo-design.css", ".lve-div-btn{", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.marker);
        const qsizetype count = Template(QLatin1String(c.file)).count(QLatin1String(c.marker));
        if (c.count < 0) {
            EXPECT_GE(count, 1);
        } else {
            EXPECT_EQ(count, c.count);
        }
    }

    // The generator cuts the first ":root" up to the next ";}": that must be the whole block
    // with the spacing, at the head of the file.
    const QString portfolio = Template(u"css/portfolio.css"_s);
    const qsizetype end = portfolio.indexOf(u";}"_s);
    EXPECT_TRUE(portfolio.startsWith(u":root{"_s));
    EXPECT_EQ(portfolio.left(end + 2).count(u'{'), 1) << portfolio.left(end + 2).toStdString();
    EXPECT_TRUE(portfolio.left(end + 2).contains(u"--mrg:"_s));
}

TEST(StyleTemplates, EveryTemplateIsSoundCssWhateverItsLineBreaks)
{
    QStringList sheets;
    for (const QString &name : kStyleTemplates)
        sheets << Template(name);
    const QList<QStringList> problems = CssProblems(sheets);
    const QList<MarkupReport> reports = [&] {
        QList<MarkupReport> list;
        for (const QString &css : sheets)
            list << CheckStyleSheet(css);
        return list;
    }();
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(kStyleTemplates.at(i).toStdString());
        EXPECT_EQ(problems.at(i), QStringList());
        ASSERT_TRUE(reports.at(i).ran) << reports.at(i).error.toStdString();
        EXPECT_EQ(reports.at(i).problems, QStringList());
    }
}

// The CSS the page generator makes from the templates

// An album topic on a site whose program data holds the repository's style templates.
class StyleTemplatesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = filePath(u"data"_s) + u'/';
        for (const QString &name : kStyleTemplates)
            WriteBytes(main.dataDir + u"templates/scripts/"_s + name, ReadBytes(kScripts + name));
        site = openTopics(u"<topic uid=\"t1\" type=\"album\"><general><title>T</title>"
                          u"</general></topic>"_s);
        topic = site->GetTopicFromUID(u"t1"_s);
    }
    void TearDown() override
    {
        site.reset();
        SiteTest::TearDown();
    }
    // A whole page with the portfolio index, the local menu and a responsive table, after the
    // style additions of mode.
    QString page(const QString &mode)
    {
        TQxGenerator gen(*site, mode);
        TQxPageRun run(gen);
        run.topic = TQxPageRef(topic);
        TQxPageMerge merge(run, QString(), QString(), QString(), QString(), QString());
        merge.Page = u"<!DOCTYPE html><html><head><title>T</title><style>body{margin:0}</style>"
                     u"</head><body><div class=\"span12 gallery-idx\"><div class=\"portfolio-row\">"
                     u"<div class=\"portfolio-col\"></div></div></div>"
                     u"<div class=\"local-topbar\"></div>"
                     u"<table class=\"table rtable\"><tbody><tr><td data-title=\"A\">1</td></tr>"
                     u"</tbody></table></body></html>"_s;
        AddStyleAdditions(merge);
        MergeHeadStyleBlocks(merge);
        return merge.Page;
    }
    static QString StyleOf(const QString &page)
    {
        const qsizetype open = page.indexOf(u"<style>"_s);
        const qsizetype close = page.indexOf(u"</style>"_s, open);
        return open < 0 || close < 0 ? QString() : page.mid(open + 7, close - open - 7);
    }

    std::unique_ptr<TQxSite> site;
    TQxTopic *topic = nullptr;
};

TEST_F(StyleTemplatesTest, GeneratedStyles_SoundInEveryModeAndSetting)
{
    const struct
    {
        const char *mode, *spacing;
        int breakpoint;
        const char *maxWidth;
    } cases[] = {
        {"preview", nullptr, 600, ""}, // the stored default
        {"publish", "0", 0, ""},       {"publish", "8px", 980, "1024px"},
        {"design", "0", 768, ""},      {"design", "1.5vw", 0, ""},
    };
    QStringList pages, styles, labels;
    for (const auto &c : cases) {
        if (c.spacing)
            topic->SetAlbumIndexPortfolioSpacing(QLatin1String(c.spacing));
        topic->SetAlbumIndexPortfolioMaxWidth(QLatin1String(c.maxWidth));
        site->FNewTheme->SetMenuCollapseBreakpoint(c.breakpoint);
        const QString label = QLatin1String(c.mode) + u" spacing "_s +
                              (c.spacing ? QLatin1String(c.spacing) : u"default"_s);
        SCOPED_TRACE(label.toStdString());
        const QString html = page(QLatin1String(c.mode));
        const QString css = StyleOf(html);
        pages << html;
        styles << css;
        labels << label;

        EXPECT_FALSE(css.contains(u"var(--mrg)"_s)) << css.toStdString();
        EXPECT_FALSE(css.contains(u"--mrg:"_s));
        EXPECT_TRUE(css.contains(u"@media screen and (max-width:"_s +
                                 QString::number(c.breakpoint) + u"px){.local-topbar{"_s))
            << css.toStdString();
        // The doubled margins go with a spacing of nothing.
        EXPECT_EQ(css.contains(u"2.4*"_s), QLatin1String(c.spacing) != u"0"_s);
        EXPECT_EQ(css.contains(u"margin-top:calc("_s), QLatin1String(c.spacing) != u"0"_s);
        if (!c.spacing) {
            EXPECT_TRUE(css.contains(u"calc(25% - 2.4*.5vw)"_s));
        }
        // Design pages address the pictures inside their editing boxes.
        EXPECT_EQ(css.contains(u".portfolio-col>.lve-editable>a>img"_s),
                  QLatin1String(c.mode) == u"design"_s);
        EXPECT_EQ(css.contains(u"max-width:1024px;}"_s), *c.maxWidth != '\0');
        // The table's style sheet arrives whole, with its stacked layout.
        EXPECT_TRUE(css.contains(u"content:attr(data-title)"_s));
    }

    const QList<QStringList> problems = CssProblems(styles);
    const QList<MarkupReport> reports = CheckMarkups(pages);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(labels.at(i).toStdString());
        EXPECT_EQ(problems.at(i), QStringList());
        ASSERT_TRUE(reports.at(i).ran) << reports.at(i).error.toStdString();
        EXPECT_EQ(reports.at(i).problems, QStringList());
    }
}

// The album index in a browser

class StyleTemplatesFlowTest : public ServedBuildTest
{};

// The fixture's album of three photos as a visitor sees its index: one row of three equal
// pictures on a wide screen (the fourth, empty column takes no room), two a row on a phone.
TEST_F(StyleTemplatesFlowTest, AlbumIndex_GridOnWideAndNarrowScreens)
{
    const BrowserFlow f = flowOver(u"preview"_s, uR"JS(
        const boxes = () => page.evaluate(() => {
            const r = (e) => { const b = e.getBoundingClientRect();
                return { left: Math.round(b.left), top: Math.round(b.top),
                         width: Math.round(b.width), height: Math.round(b.height) }; };
            return { row: r(document.querySelector(".portfolio-row")),
                     pictures: Array.from(document.querySelectorAll(".portfolio-col img"), r),
                     empty: r(document.querySelectorAll(".portfolio-col")[3]) };
        });
        await page.setViewport({ width: 1200, height: 900 });
        await h.goto("photos.html");
        await h.waitFor(() => Array.from(document.images).every((i) => i.complete));
        const wide = await boxes();
        await page.setViewport({ width: 400, height: 900 });
        await h.sleep(200);
        return { wide, narrow: await boxes() };
    )JS"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    for (const char *width : {"wide", "narrow"}) {
        SCOPED_TRACE(width);
        const QJsonObject look = f.result[QLatin1String(width)].toObject();
        const QJsonArray pictures = look[u"pictures"_s].toArray();
        ASSERT_EQ(pictures.size(), 3);
        const int row = look[u"row"_s][u"width"_s].toInt();
        const auto box = [&](int i, const char *side) {
            return pictures.at(i)[QLatin1String(side)].toInt();
        };
        EXPECT_EQ(look[u"empty"_s][u"width"_s].toInt(), 0);
        EXPECT_EQ(box(0, "top"), box(1, "top"));
        EXPECT_LT(box(0, "left") + box(0, "width"), box(1, "left"));
        EXPECT_EQ(box(0, "width"), box(2, "width"));
        EXPECT_GT(box(0, "height"), 0);
        if (QLatin1String(width) == u"wide"_s) {
            // A quarter of the row each, the three together in the middle.
            EXPECT_EQ(box(1, "top"), box(2, "top"));
            EXPECT_NEAR(box(0, "width"), row / 4, row / 20);
            EXPECT_NEAR(box(0, "left") + box(2, "left") + box(2, "width"),
                        2 * look[u"row"_s][u"left"_s].toInt() + row, 4);
        } else {
            // Half the row each; the third under the first two.
            EXPECT_NEAR(box(0, "width"), row / 2, row / 10);
            EXPECT_GE(box(2, "top"), box(0, "top") + box(0, "height"));
        }
    }
}

// The page's hash and sealing helpers

// Loads the helpers into jsdom pages three ways: as most browsers have it (crypto with a random
// source, no digests), with the browser's digests (node's own, counted), and without promises.
// For each case it answers the synchronous digest, the asynchronous one of each page, and
// node's own digest of the same bytes.
const char *const kCryptoHarness = R"JS(
const [scriptFile, packages] = process.argv.slice(1);
const fs = require('fs');
const nodeCrypto = require('crypto');
const { JSDOM } = require(packages + 'jsdom');
const script = fs.readFileSync(scriptFile, 'utf8');
const cases = JSON.parse(fs.readFileSync(0, 'utf8'));

function page(setup) {
  const dom = new JSDOM('<!DOCTYPE html><html><body></body></html>', { runScripts: 'dangerously' });
  setup(dom.window);
  dom.window.eval(script);
  return dom.window;
}
let subtleAnswers = 0;
const plain = page(() => {});
const withSubtle = page((w) => {
  const real = nodeCrypto.webcrypto.subtle;
  const counted = { importKey: (...args) => real.importKey(...args) };
  for (const name of ['digest', 'sign'])
    counted[name] = (...args) => real[name](...args).then((v) => { subtleAnswers += 1; return v; });
  Object.defineProperty(w.crypto, 'subtle', { configurable: true, value: counted });
});
const noPromises = page((w) => { delete w.Promise; });

function nodeDigest(c) {
  const bytes = Buffer.from(c.text, 'utf8');
  if (c.algo === 'MD5') return nodeCrypto.createHash('md5').update(bytes).digest('hex');
  if (c.algo === 'SHA-256') return nodeCrypto.createHash('sha256').update(bytes).digest('hex');
  return nodeCrypto.createHmac('sha256', Buffer.from(c.key, 'utf8')).update(bytes).digest('hex');
}
function sync(w, c) {
  if (c.algo === 'MD5') return w.qxMd5(c.text);
  if (c.algo === 'SHA-256') return w.qxSha256(c.text);
  return w.qxHmacSha256(c.key, c.text);
}
// The asynchronous digest, through its callback, checking that a returned promise agrees.
function later(w, c) {
  return new Promise((resolve) => {
    let returned;
    const promise = w.qxDigest(c.algo.toLowerCase(), c.text, (hex) => {
      if (returned)
        returned.then((p) => resolve(p === hex ? hex : `promise ${p}, callback ${hex}`));
      else resolve(hex);
    }, c.key);
    if (promise) returned = promise;
  });
}
(async () => {
  const out = [];
  for (const c of cases)
    out.push({ sync: sync(plain, c), plain: await later(plain, c),
      subtle: await later(withSubtle, c), noPromises: await later(noPromises, c),
      node: nodeDigest(c) });
  const random = [plain.qxRandomHex(), plain.qxRandomHex(), plain.qxRandomHex(3),
    plain.qxRandomHex(0), String(plain.qxRandomHex(70000).length),
    noPromises.qxSeal('k', 't') === plain.qxHmacSha256('k', 't') ? 'seal' : 'no seal'];
  let unknown = 'no error';
  try { plain.qxDigest('SHA-1', 'x'); } catch (e) { unknown = String(e.message); }
  process.stdout.write(JSON.stringify({ digests: out, subtleAnswers, random, unknown }));
})();
)JS";

TEST(CryptoHelpers, ParsesAsScript)
{
    QProcess node;
    node.start(u"node"_s, {u"--check"_s, kScripts + u"security/crypto.js"_s});
    ASSERT_TRUE(node.waitForFinished(30000));
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
}

TEST(CryptoHelpers, DigestsMatchTheStandardsAndNodeSyncAndAsync)
{
    struct Case
    {
        QString algo, text, key;
        QString expected; // empty: node's own digest is the reference
    };
    QList<Case> cases = {
        // MD5 test suite
        {u"MD5"_s, QString(), {}, u"d41d8cd98f00b204e9800998ecf8427e"_s},
        {u"MD5"_s, u"a"_s, {}, u"0cc175b9c0f1b6a831c399e269772661"_s},
        {u"MD5"_s, u"abc"_s, {}, u"900150983cd24fb0d6963f7d28e17f72"_s},
        {u"MD5"_s, u"message digest"_s, {}, u"f96b697d7cb7938d525a2f31aaf161d0"_s},
        {u"MD5"_s, u"abcdefghijklmnopqrstuvwxyz"_s, {}, u"c3fcd3d76192e4007dfb496cca67e13b"_s},
        {u"MD5"_s,
         u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s,
         {},
         u"d174ab98d277d9f5a5611c2c9f419d9f"_s},
        {u"MD5"_s, u"1234567890"_s.repeated(8), {}, u"57edf4a22be3c955ac49da2e2107b67a"_s},
        // SHA-256 examples
        {u"SHA-256"_s,
         QString(),
         {},
         u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s},
        {u"SHA-256"_s,
         u"abc"_s,
         {},
         u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s},
        {u"SHA-256"_s,
         u"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"_s,
         {},
         u"248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"_s},
        // HMAC-SHA-256 test cases whose keys and data are texts
        {u"HMAC-SHA-256"_s, u"Hi There"_s, QString(20, QChar(0x0b)),
         u"b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"_s},
        {u"HMAC-SHA-256"_s, u"what do ya want for nothing?"_s, u"Jefe"_s,
         u"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"_s},
    };
    // Texts whose UTF-8 length falls on either side of the block edges (55/56 bytes leave room
    // for the length or not, 64 fills a block), in one-byte and several-byte characters.
    for (const int n : {1, 54, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000})
        for (const QString &algo : {u"MD5"_s, u"SHA-256"_s})
            cases.append({algo, QString(n, u'x'), {}, {}});
    for (const int n : {27, 28, 32})
        cases.append({u"MD5"_s, QString(n, QChar(0xe9)), {}, {}}); // 54, 56, 64 bytes
    const QString foreign = u"Grüße, 漢字, "_s + QString::fromUtf16(u"\U0001F600") + u" end"_s;
    for (const QString &algo : {u"MD5"_s, u"SHA-256"_s, u"HMAC-SHA-256"_s}) {
        cases.append({algo, foreign, u"clé 🔑"_s, {}});
        // A lone half of a surrogate pair is hashed as the replacement character.
        cases.append({algo, u"a"_s + QChar(0xd800) + u"b"_s, u"k"_s, {}});
    }
    // Keys of every length class: empty (the browser's crypto refuses it), short, one block,
    // longer than a block (hashed first).
    for (const int n : {0, 3, 64, 65, 200})
        cases.append({u"HMAC-SHA-256"_s, u"sealed text"_s, QString(n, u'k'), {}});

    QJsonArray request;
    for (const Case &c : cases)
        request.append(QJsonObject{{u"algo"_s, c.algo}, {u"text"_s, c.text}, {u"key"_s, c.key}});
    const QJsonObject out =
        RunNode(kCryptoHarness, {kScripts + u"security/crypto.js"_s, kPackages}, request)
            .toObject();
    const QJsonArray digests = out[u"digests"_s].toArray();
    ASSERT_EQ(digests.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        SCOPED_TRACE((c.algo + u" of "_s + QString::number(c.text.size()) + u" characters \""_s +
                      c.text.left(20) + u"\" key length "_s + QString::number(c.key.size()))
                         .toStdString());
        const QJsonObject d = digests.at(i).toObject();
        const QString node = d[u"node"_s].toString();
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(node, c.expected);
        }
        for (const char *way : {"sync", "plain", "subtle", "noPromises"})
            EXPECT_EQ(d[QLatin1String(way)].toString(), node) << way;
    }
    // The browser's crypto answered every SHA-256 and HMAC case but the empty key's.
    EXPECT_EQ(out[u"subtleAnswers"_s].toInt(),
              std::count_if(cases.begin(), cases.end(), [](const Case &c) {
                  return c.algo != u"MD5"_s && !(c.algo == u"HMAC-SHA-256"_s && c.key.isEmpty());
              }));
    EXPECT_EQ(out[u"unknown"_s].toString(), u"qxDigest: unknown algorithm SHA-1"_s);

    const QJsonArray random = out[u"random"_s].toArray();
    ASSERT_EQ(random.size(), 6);
    EXPECT_THAT(random.at(0).toString().toStdString(), testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_NE(random.at(0).toString(), random.at(1).toString());
    EXPECT_THAT(random.at(2).toString().toStdString(), testing::MatchesRegex("[0-9a-f]{6}"));
    EXPECT_EQ(random.at(3).toString(), QString());
    EXPECT_EQ(random.at(4).toString(), u"140000"_s);
    EXPECT_EQ(random.at(5).toString(), u"seal"_s);
}

} // namespace uqxStyleTemplates_test
