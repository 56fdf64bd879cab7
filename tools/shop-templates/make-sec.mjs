// Makes the obfuscated variant of a shop template: its local names mangled by terser, its
// comments and layout gone. The site build fills the templates by plain text replacement, so
// every placeholder ("%NAME%") and marker text the build looks for must come out exactly as it
// went in: each is swapped for a free name before terser runs and put back afterwards.
//
//   node make-sec.mjs <folder holding node_modules> <template> <output>
//
// A template that does not parse (once its placeholders stand for names) fails the build.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

function fail(message) {
  console.error(`make-sec: ${message}`);
  process.exit(1);
}

const [modulesRoot, source, target] = process.argv.slice(2);
if (!modulesRoot || !source || !target)
  fail('usage: node make-sec.mjs <folder holding node_modules> <template> <output>');

const require = createRequire(path.resolve(modulesRoot, 'package.json'));
let terser;
try {
  terser = require('terser');
} catch {
  fail(`terser is not installed in ${modulesRoot}; run scripts/install-deps first`);
}

// Texts the build replaces besides the placeholders. The design block of the delivery script
// goes whole: the build removes it from its first text to its last, which terser would reshape.
const markers = [
  /if\(false==true\)[\s\S]*?return false;\}/g,
  /#PREVIEW_ALERT_START#/g,
  /#PREVIEW_ALERT_END#/g,
  /window\.location\.href='\.\/'/g,
  /javascript:history\.go\(-1\)/g,
  /window\.print\(\)/g,
  /%[A-Z0-9_]+%/g,
];

const text = fs.readFileSync(source, 'utf8');
const kept = [];
let protectedText = text;
for (const marker of markers) {
  protectedText = protectedText.replace(marker, (found) => {
    kept.push(found);
    return `__qxkeep${kept.length - 1}__`;
  });
}
if (/__qxkeep\d+__/.test(text))
  fail(`${source}: holds a name of the form __qxkeepN__, which this tool uses`);

let result;
try {
  result = await terser.minify(protectedText, {
    compress: false,
    mangle: { toplevel: false },
    // Most templates are read as single bytes, not UTF-8: every other character stays escaped.
    format: { comments: false, quote_style: 3, ascii_only: true },
  });
} catch (error) {
  const where = error.line ? `:${error.line}:${error.col}` : '';
  fail(`${source}${where}: ${error.message}`);
}

let code = result.code;
const missing = [];
code = code.replace(/__qxkeep(\d+)__/g, (found, index) => kept[Number(index)]);
kept.forEach((_, index) => {
  if (!result.code.includes(`__qxkeep${index}__`))
    missing.push(kept[index]);
});
if (missing.length)
  fail(`${source}: terser dropped ${missing.join(', ')}`);

fs.mkdirSync(path.dirname(target), { recursive: true });
fs.writeFileSync(target, code + '\n');
