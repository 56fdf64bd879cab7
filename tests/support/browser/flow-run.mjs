// Runs one visitor's flow through served pages in Debian's chromium, driven by puppeteer-core,
// and tells how it went. Reads one JSON request on its input:
//   { "flow": body of an async function of (page, base, h), "base": "http://127.0.0.1:<port>/",
//     "timeoutMs": bound of the whole run }
// and writes one JSON answer on its output:
//   { "passed": bool, "error": text, "result": value, "dialogs": [...], "console": [...] }
//
// Nothing outside the machine is ever reached: the browser resolves only the test host (to
// 127.0.0.1) and no other name, and every request to another host is refused before it leaves.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', '..', '..', 'data', 'package.json'));
const puppeteer = require('puppeteer-core');

const CHROMIUM = '/usr/bin/chromium';
const TEST_HOST = 'zanvo.test';
const LOOPBACK = '127.0.0.1';
// A step's wait ends as soon as what it waits for comes; the bound only has to outlast a loaded
// machine (every test shard runs a browser at once under CI) and stay well within a flow's bound.
const WAIT_MS = 20000;

// The answer is the one thing on the output: whatever a flow or a library logs goes to the
// error output instead.
const out = process.stdout;
console.log = console.info = console.debug = console.error;

const request = JSON.parse(fs.readFileSync(0, 'utf8'));
const timeoutMs = Number(request.timeoutMs) > 0 ? Number(request.timeoutMs) : 60000;
const base = String(request.base ?? '').replace(/\/?$/, '/');

const dialogs = [];
const consoleLines = [];
const allowedConsole = [];
const allowedFailures = [];
let browser = null;
let profile = null;
let answered = false;
// What the flow did last and when, so that an overrun tells where it stood.
let lastStep = 'starting the browser';
let lastStepAt = Date.now();
const started = Date.now();
function step(what) {
  lastStep = what;
  lastStepAt = Date.now();
}

function answer(passed, error, result) {
  if (answered)
    return;
  answered = true;
  let value = null;
  try {
    value = result === undefined ? null : JSON.parse(JSON.stringify(result) ?? 'null');
  } catch (e) {
    passed = false;
    error = `the flow's result is not JSON: ${e.message}`;
  }
  out.write(JSON.stringify({ passed, error: error ?? '', result: value, dialogs,
                             console: consoleLines }));
}

function cleanUp() {
  const child = browser?.process();
  if (child && child.exitCode === null)
    child.kill('SIGKILL');
  // A killed browser's helper processes may still write into the profile for a moment.
  if (profile) {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch {
      // The test's temporary folder goes with the test.
    }
  }
  profile = null;
}

async function finish(passed, error, result) {
  answer(passed, error, result);
  try {
    await Promise.race([browser?.close(), new Promise((r) => setTimeout(r, 5000))]);
  } catch {
    // The browser is killed below in any case.
  }
  cleanUp();
  process.exit(0);
}

// The C++ side asks first and kills only when the runner does not end: the browser runs in a
// process group of its own and would outlive a killed runner.
process.on('SIGTERM', () => {
  answer(false, 'the flow was stopped from outside');
  cleanUp();
  process.exit(1);
});

const isLocal = (host) => host === LOOPBACK || host === TEST_HOST;
function hostOf(url) {
  try {
    return new URL(url).hostname;
  } catch {
    return '';
  }
}
const matchesAny = (list, text) => list.some((re) => re.test(text));

// A flow fails at once when the page goes wrong, even while it waits for something else.
let fail;
const failure = new Promise((resolve) => { fail = resolve; });

async function run() {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zanvo-flow-'));
  const args = [
    `--host-resolver-rules=MAP ${TEST_HOST} ${LOOPBACK}, MAP * ~NOTFOUND, EXCLUDE ${LOOPBACK}`,
    '--no-proxy-server', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--no-default-browser-check', '--disable-breakpad',
    '--disable-features=Translate,OptimizationHints,MediaRouter', '--window-size=1024,768',
  ];
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true, userDataDir: profile, args, pipe: true,
    handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false, timeout: WAIT_MS,
    defaultViewport: { width: 1024, height: 768 },
  });
  step('opening a page');
  const context = await browser.createBrowserContext();
  const bare = await context.newPage();
  const brief = (a) => {
    const text = typeof a === 'function' ? a.toString() : JSON.stringify(a) ?? String(a);
    return text.length > 80 ? `${text.slice(0, 80)}...` : text;
  };
  // The flow's page: each call it makes is noted before it runs.
  const page = new Proxy(bare, {
    get(target, name) {
      const value = Reflect.get(target, name, target);
      if (typeof value !== 'function')
        return value;
      return (...args) => {
        step(`page.${String(name)}(${args.length ? brief(args[0]) : ''})`);
        return value.apply(target, args);
      };
    },
  });
  page.setDefaultTimeout(WAIT_MS);
  page.setDefaultNavigationTimeout(WAIT_MS);

  await page.setRequestInterception(true);
  page.on('request', (req) => {
    const url = req.url();
    const scheme = url.slice(0, url.indexOf(':'));
    // A file address reads this computer's disk: a site exported for local browsing.
    if (['data', 'blob', 'about', 'file'].includes(scheme) ||
        (['http', 'https'].includes(scheme) && isLocal(hostOf(url))))
      req.continue().catch(() => {});
    else
      req.abort('blockedbyclient').catch(() => {});
  });
  // The browser asks for the icon on its own; a site without one is no fault of its pages.
  const expectedFailure = (url) =>
    !isLocal(hostOf(url)) || new URL(url).pathname === '/favicon.ico' ||
    matchesAny(allowedFailures, url);
  page.on('requestfailed', (req) => {
    const url = req.url();
    if (!expectedFailure(url))
      fail(`a request to ${url} failed: ${req.failure()?.errorText ?? 'no reason given'}`);
  });
  page.on('response', (res) => {
    const url = res.url();
    if (res.status() >= 400 && !expectedFailure(url))
      fail(`a request to ${url} failed: the server answered ${res.status()}`);
  });
  page.on('pageerror', (e) => fail(`page error: ${e?.message ?? e}`));
  page.on('console', (msg) => {
    const text = msg.text();
    consoleLines.push(`${msg.type()}: ${text}`);
    if (msg.type() !== 'error' || matchesAny(allowedConsole, text))
      return;
    // A failed load is judged by its address in the request handlers above, not by the
    // browser's note of it.
    if (/^Failed to load resource/.test(text) && msg.location()?.url)
      return;
    fail(`console error: ${text}`);
  });
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    dialog.accept().catch(() => {});
  });

  const describe = (what) => (typeof what === 'function' ? what.toString() : String(what));
  const h = {
    testHost: TEST_HOST,
    async goto(where, host) {
      const url = new URL(where, base);
      step(`h.goto(${url.href})`);
      if (host)
        url.hostname = host;
      try {
        await page.goto(url.href, { waitUntil: 'load', timeout: WAIT_MS });
      } catch (e) {
        // A page that sends the visitor on at once aborts its own load: the next page counts.
        if (!/ERR_ABORTED|frame was detached/i.test(String(e?.message)))
          throw new Error(`loading ${url.href}: ${e?.message ?? e}`);
      }
      try {
        await page.waitForFunction(
          () => document.readyState === 'complete' &&
                (typeof window.jQuery !== 'function' || window.jQuery.isReady === true),
          { timeout: WAIT_MS });
      } catch (e) {
        throw new Error(`${url.href} was not ready within ${WAIT_MS} ms: ${e?.message ?? e}`);
      }
    },
    async waitFor(what, arg) {
      try {
        if (typeof what === 'string')
          return await page.waitForSelector(what, { visible: true, timeout: WAIT_MS });
        return await page.waitForFunction(what, { timeout: WAIT_MS }, arg);
      } catch (e) {
        throw new Error(`waited ${WAIT_MS} ms in vain for ${describe(what)}: ${e?.message ?? e}`);
      }
    },
    async cookies() {
      const list = await page.cookies();
      return Object.fromEntries(list.map((c) => [c.name, c.value]));
    },
    sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
    allowConsoleError(regexText) {
      allowedConsole.push(new RegExp(regexText));
    },
    allowFailedRequest(regexText) {
      allowedFailures.push(new RegExp(regexText));
    },
  };

  const AsyncFunction = (async () => {}).constructor;
  let flow;
  try {
    flow = new AsyncFunction('page', 'base', 'h', String(request.flow ?? ''));
  } catch (e) {
    return { passed: false, error: `the flow does not compile: ${e.message}` };
  }
  step('the flow\'s first step');
  const outcome = await Promise.race([
    flow(page, base, h).then((result) => ({ passed: true, result }),
                             (e) => ({ passed: false, error: `flow: ${e?.message ?? e}` })),
    failure.then((error) => ({ passed: false, error })),
  ]);
  return outcome;
}

const overrun = setTimeout(() => {
  finish(false, `the flow ran past its time-out of ${timeoutMs} ms; its last step, ` +
         `${Date.now() - lastStepAt} ms before, ${lastStepAt - started} ms after the start: ` +
         lastStep);
}, timeoutMs);

let outcome;
try {
  outcome = await run();
} catch (e) {
  outcome = { passed: false, error: `the browser could not run the flow: ${e?.message ?? e}` };
}
clearTimeout(overrun);
await finish(outcome.passed, outcome.error, outcome.result);
