// Lays the language flags of the sites' language menus into the program's data tree: for every
// line of the manifest, the 4:3 flag of the country is copied from the pinned flag-icons package
// of data/package.json as <language>.svg.
//
//   node copy-flags.mjs <folder holding node_modules> <manifest> <output folder> <stamp file>
//
// The manifest holds one "language country" pair a line (the site's language code, the ISO 3166
// code of the country whose flag stands for it); "#" starts a comment line. A language named
// twice, a malformed line or a country the package has no flag for stops the build. Flags of an
// earlier build that the manifest no longer names are removed. The package's licence goes beside
// the flags, as its terms ask of a copy.

import fs from 'node:fs';
import path from 'node:path';

const PACKAGE = 'flag-icons';

function fail(message) {
  console.error(`copy-flags: ${message}`);
  process.exit(1);
}

const [modulesRoot, manifest, outDir, stamp] = process.argv.slice(2);
if (!modulesRoot || !manifest || !outDir || !stamp)
  fail('usage: node copy-flags.mjs <folder holding node_modules> <manifest> <output folder> ' +
       '<stamp file>');

const packageDir = path.join(modulesRoot, 'node_modules', PACKAGE);
if (!fs.existsSync(path.join(packageDir, 'package.json')))
  fail(`the package "${PACKAGE}" is not installed in ${path.join(modulesRoot, 'node_modules')}; ` +
       'run scripts/install-deps (or "npm ci" in data/) first');
const sourceDir = path.join(packageDir, 'flags', '4x3');

const flags = new Map();
for (const [index, raw] of fs.readFileSync(manifest, 'utf8').split(/\r?\n/).entries()) {
  const line = raw.trim();
  if (line === '' || line.startsWith('#'))
    continue;
  const where = `${manifest}:${index + 1}`;
  const parts = line.split(/\s+/);
  // The language becomes a file name: only the codes the program accepts as language codes.
  if (parts.length !== 2 || !/^[a-z]{2,3}(-[A-Za-z]{2,4})?$/.test(parts[0]) ||
      !/^[a-z]{2}(-[a-z]+)?$/.test(parts[1]))
    fail(`${where}: "${line}" is no "language country" pair`);
  const [language, country] = parts;
  if (flags.has(language))
    fail(`${where}: the language "${language}" is named twice`);
  if (!fs.existsSync(path.join(sourceDir, `${country}.svg`)))
    fail(`${where}: the package "${PACKAGE}" has no flag of "${country}"`);
  flags.set(language, country);
}
if (flags.size === 0)
  fail(`${manifest} names no flag`);

fs.mkdirSync(outDir, { recursive: true });
for (const file of fs.readdirSync(outDir)) {
  if (file.endsWith('.svg') && !flags.has(file.slice(0, -4)))
    fs.rmSync(path.join(outDir, file));
}
for (const [language, country] of flags)
  fs.copyFileSync(path.join(sourceDir, `${country}.svg`), path.join(outDir, `${language}.svg`));
fs.copyFileSync(path.join(packageDir, 'LICENSE'), path.join(outDir, 'LICENSE-flag-icons.txt'));

fs.mkdirSync(path.dirname(stamp), { recursive: true });
fs.writeFileSync(stamp, `${flags.size} flags of ${PACKAGE}\n`);
