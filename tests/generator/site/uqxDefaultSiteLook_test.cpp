// The site a new user gets, built for publishing and looked at in chromium: every text stands
// out from what is painted behind it.
#include "generator/site/uqxSiteBuild.h"

#include "SharedUni/sNKProgress.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/BrowserFlow.h"
#include "support/NewSiteFixture.h"
#include "support/ServedScripts.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <memory>

namespace uqxDefaultSiteLook_test {

using namespace Qt::StringLiterals;

// The contrast of every visible text against the colours painted behind it, from the computed
// styles (WCAG's relative luminance). The backdrop of a text is found by walking up from its
// element to the first opaque background colour, laying every translucent colour and every
// gradient met on the way over it (a gradient counts with each of its colours, so its worst part
// decides); without an opaque one the canvas is white. A text over a picture (a background
// picture on the way, or a picture, video or canvas painted under it) cannot be judged from
// colours: it is listed apart, and the test wants none.
const QString kMeasure = uR"JS(
const measure = (root, state) => {
  const parse = (text) => {
    const m = /rgba?\(([^)]*)\)/.exec(text || '');
    if (!m)
      return null;
    const p = m[1].split(/[\s,\/]+/).filter((s) => s !== '').map(Number);
    return { r: p[0], g: p[1], b: p[2], a: p.length > 3 ? p[3] : 1 };
  };
  const over = (top, bottom) => {
    const a = top.a + bottom.a * (1 - top.a);
    const mix = (k) => a === 0 ? 0 : (top[k] * top.a + bottom[k] * bottom.a * (1 - top.a)) / a;
    return { r: mix('r'), g: mix('g'), b: mix('b'), a };
  };
  const channel = (v) => {
    v /= 255;
    return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
  };
  const luminance = (c) => 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
  const contrast = (x, y) => {
    const a = luminance(x), b = luminance(y);
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  };
  const css = (c) => `rgba(${Math.round(c.r)},${Math.round(c.g)},${Math.round(c.b)},${+c.a.toFixed(3)})`;
  // The colours a gradient paints: its stops and ten steps between each two.
  const gradient = (image) => {
    const stops = (image.match(/rgba?\([^)]*\)/g) || []).map(parse);
    const colours = [];
    for (let i = 0; i < stops.length; ++i) {
      colours.push(stops[i]);
      for (let t = 1; i + 1 < stops.length && t < 10; ++t) {
        const f = t / 10, s = stops[i], e = stops[i + 1];
        colours.push({ r: s.r + (e.r - s.r) * f, g: s.g + (e.g - s.g) * f,
                       b: s.b + (e.b - s.b) * f, a: s.a + (e.a - s.a) * f });
      }
    }
    return colours;
  };
  const name = (e) => e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') +
      (typeof e.className === 'string' && e.className.trim()
           ? '.' + e.className.trim().split(/\s+/).join('.') : '');
  // The colours that may lie behind a text of element el, and whether a picture lies there.
  const backdrop = (el) => {
    const layers = [];
    let picture = '';
    let e = el;
    for (; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      const image = style.backgroundImage;
      if (image && image !== 'none') {
        if (/url\(/.test(image))
          picture = picture || `background picture of ${name(e)}`;
        const colours = gradient(image);
        if (colours.length)
          layers.push(colours);
      }
      const colour = parse(style.backgroundColor);
      if (colour && colour.a > 0)
        layers.push([colour]);
      if (colour && colour.a >= 1)
        break;
    }
    let below = [{ r: 255, g: 255, b: 255, a: 1 }];
    for (let i = layers.length - 1; i >= 0; --i) {
      const next = [];
      for (const top of layers[i])
        for (const bottom of below)
          next.push(over(top, bottom));
      below = next;
    }
    return { colours: below, until: e, picture };
  };
  const found = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent.replace(/\s+/g, ' ').trim();
    const el = node.parentElement;
    if (!text || !el || ['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'OPTION'].includes(el.tagName))
      continue;
    if (!el.checkVisibility({ opacityProperty: true, visibilityProperty: true }))
      continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    const rects = [...range.getClientRects()].filter((r) => r.width > 1 && r.height > 1 &&
        r.right > 0 && r.bottom > 0 && r.left < innerWidth);
    if (!rects.length)
      continue;
    const style = getComputedStyle(el);
    if (parseFloat(style.fontSize) < 2 || style.clip === 'rect(0px, 0px, 0px, 0px)')
      continue;
    const colour = parse(style.color);
    const back = backdrop(el);
    let picture = back.picture;
    // Pictures painted under the text that are none of its ancestors.
    const r = rects[0];
    for (const hit of document.elementsFromPoint(r.left + r.width / 2, r.top + r.height / 2)) {
      if (hit === back.until || (back.until && !back.until.contains(hit) && hit.contains(back.until)))
        break;
      if (['IMG', 'VIDEO', 'CANVAS', 'PICTURE', 'IFRAME'].includes(hit.tagName) && !hit.contains(el))
        picture = picture || `${hit.tagName.toLowerCase()} under the text`;
    }
    let worst = null;
    for (const b of back.colours) {
      const c = over(colour, b);
      const ratio = contrast(c, b);
      if (!worst || ratio < worst.ratio)
        worst = { ratio, fg: css(colour), bg: css(b) };
    }
    const menu = !el.closest('#mainmenu') ? '' : el.closest('li.active') ? 'active' : 'entry';
    found.push({ state, menu, text: text.slice(0, 60), where: name(el),
                 ratio: +worst.ratio.toFixed(2), fg: worst.fg, bg: worst.bg, picture });
  }
  return found;
};
)JS"_s;

// Each page of the list in turn: every text as it shows, then every link and button with a
// text under the mouse; a drop-down is measured open, its opener under the mouse, before its
// first entry. The page's own entry in the menu is its active one. Transitions and animations
// are cut short, so that what is measured is the state the eye ends up seeing. An entry that
// cannot be shown is listed as "unreached". The view is as tall as the page, so that every text
// lies in it (pictures under a text are found by what the point shows).
const QString kFlow = uR"JS(
const all = [];
const keep = (path, list) => all.push(...list.map((t) => ({ page: path, ...t })));
for (const path of pages) {
  await h.goto(path);
  await page.addStyleTag({ content: '*,*::before,*::after{transition:none!important;animation:none!important}' });
  await page.evaluate(`window.__measure = ${measure.toString()};`);
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  await page.setViewport({ width: 1280, height: Math.min(Math.max(height, 900), 8000) });
  await page.mouse.move(1279, 0);
  keep(path, await page.evaluate(() => window.__measure(document.body, 'shown')));
  for (const target of await page.$$('a, button')) {
    const text = await target.evaluate((e) => e.textContent.replace(/\s+/g, ' ').trim());
    if (!text)
      continue;
    const opener = (await target.evaluateHandle((e) => {
      const list = e.closest('.dropdown-menu');
      return list ? list.parentElement.querySelector(':scope > a') : null;
    })).asElement();
    const first = opener && await target.evaluate((e) => {
      const list = e.closest('.dropdown-menu');
      const seen = list.dataset.measured === '1';
      list.dataset.measured = '1';
      return !seen;
    });
    if (first && (await opener.isVisible())) {
      await opener.hover();
      if (!(await target.isVisible()))
        await opener.click();
      keep(path, await page.evaluate((e) => window.__measure(e.closest('.dropdown-menu'), 'opened'), target));
    }
    if (!(await target.isVisible())) {
      if (opener)
        all.push({ page: path, state: 'unreached', text });
      continue;
    }
    await target.hover();
    keep(path, await page.evaluate((e) => window.__measure(e, 'hover'), target));
  }
}
return all;
)JS"_s;

class DefaultSiteLookTest : public SiteTest
{
protected:
    // Makes the site as the program does on its first start, with the pages a user adds first
    // when withPages is set (a page, and two pages gathered in a drop-down group: a site of one
    // page shows no menu), and builds it for publishing into a folder of the test's; gives that
    // folder (empty when the build failed, which fails the test).
    QString buildDefaultSite(bool withPages)
    {
        const ScopedUserLocale locale(u"en_US"_s);
        const QString name = withPages ? u"pages"_s : u"new"_s;
        const QString file = NewSite::WriteDefault(filePath(name));
        if (!QFileInfo(file).isFile()) {
            ADD_FAILURE() << "no new site was made";
            return {};
        }
        TQxSite site(file, true);
        if (withPages) {
            site.AddTopic(u"page"_s, u"About"_s, u"About us"_s, false, false);
            for (const QString &page : {u"Team"_s, u"History"_s})
                if (TQxTopic *topic = site.AddTopic(u"page"_s, page, page, false, false))
                    topic->SetTopicGroupName(u"More"_s);
        }
        const QString output = filePath(name + u"-publish/"_s);
        QDir().mkpath(output);
        TNKSilentProgress progress;
        TQxSiteBuildReport report;
        if (!site.GenerateSite(u"publish"_s, progress, output, &report) ||
            !report.FailedTopics.isEmpty() || !report.UnwrittenPages.isEmpty()) {
            ADD_FAILURE() << "the publish build failed";
            return {};
        }
        return output;
    }
    // The pages a visitor opens: the ".html" files of the folder's top, special pages included.
    static QStringList Pages(const QString &folder)
    {
        return QDir(folder).entryList({u"*.html"_s}, QDir::Files, QDir::Name);
    }
    // Every text of the pages with its contrast, one line each:
    // "page state menu element "text" colour on backdrop: ratio", where state is "shown",
    // "opened" (in an opened drop-down) or "hover", and menu "active", "entry" or empty outside
    // the menu; texts over pictures go to onPictures, entries that could not be shown to
    // unreached.
    QStringList measure(const QString &output, QStringList &onPictures, QStringList &unreached)
    {
        std::unique_ptr<PhpServer> server;
        const ::testing::AssertionResult started =
            StartPhpServer(server, output, output + u"../php-"_s + QDir(output).dirName());
        if (!started) {
            ADD_FAILURE() << started.message();
            return {};
        }
        QJsonArray pages;
        for (const QString &page : Pages(output))
            pages.append(page);
        const QString script =
            kMeasure + u"const pages = "_s +
            QString::fromUtf8(QJsonDocument(pages).toJson(QJsonDocument::Compact)) + u";\n"_s +
            kFlow;
        const BrowserFlow flow = RunBrowserFlow(script, server->url(), 180000);
        if (!flow.ok()) {
            ADD_FAILURE() << flow.error.toStdString();
            return {};
        }
        QStringList lines;
        for (const QJsonValue &value : flow.result.toArray()) {
            const QJsonObject t = value.toObject();
            if (t["state"_L1].toString() == "unreached"_L1) {
                unreached << t["page"_L1].toString() + u" \""_s + t["text"_L1].toString() + u'"';
                continue;
            }
            const QString line = t["page"_L1].toString() + u' ' + t["state"_L1].toString() + u' ' +
                                 t["menu"_L1].toString() + u' ' + t["where"_L1].toString() +
                                 u" \""_s + t["text"_L1].toString() + u"\" "_s +
                                 t["fg"_L1].toString() + u" on "_s + t["bg"_L1].toString() +
                                 u": "_s + QString::number(t["ratio"_L1].toDouble());
            if (!t["picture"_L1].toString().isEmpty())
                onPictures << line + u" ("_s + t["picture"_L1].toString() + u')';
            lines << line;
        }
        return lines;
    }
};

// The ratio at the end of a measured line.
static double Ratio(const QString &line)
{
    return line.section(u' ', -1).toDouble();
}

// Every text of a new site's pages, the menu's entries shown, under the mouse and active, the
// footer's texts and the links under the mouse, reaches a contrast of 4.5:1 with what is behind
// it.
TEST_F(DefaultSiteLookTest, EveryTextStandsOutFromWhatIsBehindIt)
{
    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    for (const bool withPages : {false, true}) {
        SCOPED_TRACE(withPages ? "with pages" : "as made");
        const QString output = buildDefaultSite(withPages);
        ASSERT_FALSE(output.isEmpty());
        ASSERT_TRUE(Pages(output).contains(u"index.html"_s));
        QStringList onPictures, unreached;
        const QStringList measured = measure(output, onPictures, unreached);
        const QString all = measured.join(u'\n');
        QStringList faint;
        for (const QString &line : measured)
            if (Ratio(line) < 4.5)
                faint << line;
        EXPECT_EQ(faint, QStringList()) << all.toStdString();
        EXPECT_EQ(onPictures, QStringList());
        EXPECT_EQ(unreached, QStringList());

        // The measure saw what it must judge.
        const auto seen = [&measured](const QString &what) {
            return std::any_of(measured.begin(), measured.end(),
                               [&what](const QString &line) { return line.contains(what); });
        };
        EXPECT_TRUE(seen(u"Copyright"_s)) << all.toStdString();
        EXPECT_TRUE(seen(u"index.html hover  a#lnkfootertos"_s)) << all.toStdString();
        if (!withPages)
            continue;
        for (const char *state :
             {"index.html shown active a \"Home\"", "index.html shown entry a \"About\"",
              "index.html hover active a \"Home\"", "index.html hover entry a \"About\"",
              "index.html opened entry a \"Team\"", "index.html hover entry a \"History\"",
              "index.html hover entry a.dropdown-toggle \"More", "opened active a \"Team\""})
            EXPECT_TRUE(seen(QString::fromUtf8(state))) << state << "\n" << all.toStdString();
    }
}

} // namespace uqxDefaultSiteLook_test
