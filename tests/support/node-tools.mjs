// Answers the tests' questions about generated scripts, one JSON request per line of its input
// and one line of answer each:
//   { "check": file }  -> { "error": "" } when the file parses as node --check parses it (a
//                          CommonJS file, after its byte-order mark and "#!" line), else the
//                          message
//   { "script": text, "expressions": [...] } -> { "values": [...] } or { "error": message }: the
//                          script runs in a fresh context with empty window, document, navigator
//                          and location objects, then each expression is evaluated in it
import fs from 'node:fs';
import vm from 'node:vm';
import { createInterface } from 'node:readline';

function check(file) {
  let source = fs.readFileSync(file, 'utf8');
  if (source.charCodeAt(0) === 0xfeff)
    source = source.slice(1);
  if (source.startsWith('#!'))
    source = source.replace(/^#![^\r\n]*/, '');
  try {
    vm.compileFunction(source, ['exports', 'require', 'module', '__filename', '__dirname'],
                       { filename: file });
    return { error: '' };
  } catch (e) {
    return { error: `${file}\n${e && e.stack ? e.stack : e}` };
  }
}

function values(job) {
  const sandbox = { document: {}, navigator: {}, location: { href: '' }, console };
  sandbox.window = sandbox;
  const ctx = vm.createContext(sandbox);
  try {
    vm.runInContext(job.script, ctx, { filename: 'script.js' });
    return {
      values: job.expressions.map((e) => {
        const v = vm.runInContext(`(${e})`, ctx);
        return v === undefined ? null : JSON.parse(JSON.stringify(v));
      }),
    };
  } catch (e) {
    return { error: String(e) };
  }
}

for await (const line of createInterface({ input: process.stdin, crlfDelay: Infinity })) {
  if (!line) continue;
  let answer;
  try {
    const request = JSON.parse(line);
    answer = 'check' in request ? check(request.check) : values(request);
  } catch (e) {
    answer = { error: String(e) };
  }
  process.stdout.write(`${JSON.stringify(answer)}\n`);
}
