// Runs a generated page's own scripts in a DOM (jsdom) and then a test's steps in it, and tells
// what the page did. Reads one JSON request on its input:
//   { "html": page, "files": [script files run first, in order], "prelude": code run first,
//     "steps": code run once the page has loaded }
// and writes { "prompts": [...], "alerts": [...], "errors": [...], "result": value }. With
// --serve it answers one such request per line of its input, each in a DOM of its own, with one
// line (a request that cannot run answers { "fatal": message }).
//
// The page's script elements with a source address are not loaded: the files named run in their
// place (the prelude first, before the page is parsed). Timers are the test's: setTimeout only queues, and the steps move time on with
// `tick(ms)`. The steps may use `dblclick(el)`, `click(el, init)`, `fire(el, type, init)` and
// `$id(id)`; `prompt` and `alert` are recorded (prompt answers "").
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', '..', 'data', 'package.json'));
const { JSDOM, VirtualConsole } = require('jsdom');

const harness = `
window.__prompts = []; window.__alerts = [];
window.prompt = function (t, m) { __prompts.push(String(m)); return ""; };
window.alert = function (m) { __alerts.push(String(m)); };
window.__now = 0; window.__timers = []; window.__timerSeq = 0;
window.setTimeout = function (fn, ms) {
  __timers.push({ at: __now + (Number(ms) || 0), seq: ++__timerSeq, fn: fn });
  return __timerSeq;
};
window.clearTimeout = function (id) { __timers = __timers.filter(function (t) { return t.seq !== id; }); };
window.tick = function (ms) {
  var end = __now + ms;
  for (;;) {
    var due = __timers.filter(function (t) { return t.at <= end; })
                      .sort(function (a, b) { return a.at - b.at || a.seq - b.seq; })[0];
    if (!due) break;
    __timers.splice(__timers.indexOf(due), 1);
    __now = due.at;
    due.fn();
  }
  __now = end;
};
window.$id = function (id) { return document.getElementById(id); };
window.fire = function (el, type, init) {
  var ev = new MouseEvent(type, Object.assign({ bubbles: true, cancelable: true }, init || {}));
  return el.dispatchEvent(ev);
};
window.click = function (el, init) { return fire(el, 'click', init); };
window.dblclick = function (el, init) { return fire(el, 'dblclick', init); };
`;

async function runOne(request) {
  const errors = [];
  const virtualConsole = new VirtualConsole();
  virtualConsole.on('jsdomError', (e) => errors.push(String(e.message || e)));
  // The page's linked scripts give way to the files, which run where the first of them stood in
  // the body, or first thing in the body.
  const LOAD = '<script>__loadFiles()</script>';
  const SCRIPT_FILE = /<script\b[^>]*\bsrc=[^>]*>\s*<\/script>/gi;
  const bodyOpen = /<body\b[^>]*>/i.exec(request.html);
  const bodyStart = bodyOpen ? bodyOpen.index + bodyOpen[0].length : 0;
  let placed = false;
  let html = request.html.replace(SCRIPT_FILE, (element, offset) => {
    if (placed || offset < bodyStart)
      return '';
    placed = true;
    return LOAD;
  });
  if (!placed) {
    const open = /<body\b[^>]*>/i.exec(html);
    const at = open ? open.index + open[0].length : 0;
    html = html.slice(0, at) + LOAD + html.slice(at);
  }
  const files = (request.files ?? []).map((file) => fs.readFileSync(file, 'utf8'));

  const dom = new JSDOM(html, {
    runScripts: 'dangerously',
    url: 'http://localhost/page.html',
    pretendToBeVisual: true,
    virtualConsole,
    beforeParse(window) {
      window.eval(harness);
      window.__loadFiles = () => {
        for (const text of files)
          window.eval(text);
      };
      if (request.prelude)
        window.eval(request.prelude);
    },
  });
  const { window } = dom;
  await new Promise((resolve) => {
    if (window.document.readyState === 'complete')
      resolve();
    else
      window.addEventListener('load', () => resolve());
  });
  let result = null;
  try {
    result = window.eval(`(function(){${request.steps ?? ''}\n})()`) ?? null;
  } catch (e) {
    errors.push(`steps: ${e && e.message ? e.message : e}`);
  }
  const answer = {
    prompts: window.__prompts, alerts: window.__alerts, errors,
    result: JSON.parse(JSON.stringify(result ?? null)),
  };
  window.close();
  return answer;
}

if (process.argv.includes('--serve')) {
  const { createInterface } = await import('node:readline');
  for await (const line of createInterface({ input: process.stdin, crlfDelay: Infinity })) {
    if (!line) continue;
    let answer;
    try {
      answer = await runOne(JSON.parse(line));
    } catch (e) {
      answer = { fatal: String(e && e.stack ? e.stack : e) };
    }
    process.stdout.write(`${JSON.stringify(answer)}\n`);
  }
} else {
  process.stdout.write(JSON.stringify(await runOne(JSON.parse(fs.readFileSync(0, 'utf8')))));
}
