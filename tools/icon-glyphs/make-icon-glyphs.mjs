// Writes the icon picker's glyph table: each name of our glyph list, in its order, with the code
// point the icon font's style sheet gives its class.
//
//   node make-icon-glyphs.mjs <glyph list> <style sheet> <output .cpp>
//
// The list holds one name a line; a name ending in " (alias)" takes the code point of the name
// without it. A name whose class the style sheet lacks stops the build: the list would show an
// empty square.

import fs from 'node:fs';

const ALIAS = ' (alias)';

function fail(message) {
  console.error(`make-icon-glyphs: ${message}`);
  process.exit(1);
}

const [listFile, cssFile, outFile] = process.argv.slice(2);
if (!listFile || !cssFile || !outFile)
  fail('usage: node make-icon-glyphs.mjs <glyph list> <style sheet> <output .cpp>');
if (!fs.existsSync(cssFile))
  fail(`${cssFile} is missing: the scripts of the pages are laid out first (zanvo_packages)`);

// ".fa-car:before,.fa-automobile:before{content:"\f1b9"}": every class of a rule gets its glyph.
const codes = new Map();
const css = fs.readFileSync(cssFile, 'utf8');
const rule = /((?:\.fa-[a-z0-9-]+:before\s*,?\s*)+)\{\s*content\s*:\s*["']\\([0-9a-fA-F]+)["']/g;
for (const [, selectors, hex] of css.matchAll(rule))
  for (const [, name] of selectors.matchAll(/\.fa-([a-z0-9-]+):before/g))
    codes.set(name, parseInt(hex, 16));

const lines = [];
const seen = new Set();
for (const [index, raw] of fs.readFileSync(listFile, 'utf8').split(/\r?\n/).entries()) {
  const name = raw.trim();
  if (name === '')
    continue;
  const where = `${listFile}:${index + 1}`;
  const base = name.endsWith(ALIAS) ? name.slice(0, -ALIAS.length) : name;
  // The names become C++ literals and class names.
  if (!/^[a-z0-9][a-z0-9-]*$/.test(base))
    fail(`${where}: "${name}" is no glyph name`);
  if (seen.has(base))
    fail(`${where}: "${name}" is listed twice`);
  seen.add(base);
  const code = codes.get(base);
  if (code === undefined)
    fail(`${where}: the style sheet ${cssFile} has no glyph "${base}"`);
  lines.push(`    {u"${name}", 0x${code.toString(16).toUpperCase()}},`);
}
if (lines.length === 0)
  fail(`${listFile} names no glyph`);

const text =
  '// Made by tools/icon-glyphs/make-icon-glyphs.mjs from the glyph list and the icon font\'s\n' +
  '// style sheet; edit the list, not this file.\n\n' +
  '#include "editor/dialogs/uqxIconGlyphs.h"\n\n' +
  'extern const TIconGlyphCode kIconGlyphCodes[] = {\n' + lines.join('\n') + '\n};\n' +
  `extern const int kIconGlyphCodeCount = ${lines.length};\n`;
// A build stopped halfway leaves no half-written table behind.
const temporary = `${outFile}.tmp`;
fs.writeFileSync(temporary, text);
fs.renameSync(temporary, outFile);
