// Lays the icons of the user interface into the program's data tree: every name of the icon list
// is copied from the pinned @mdi/svg package of data/package.json as <name>.svg, unless our own
// drawing of it lies in data/ui/icons/ (the build lays those out with the rest of the data tree).
//
//   node copy-icons.mjs <folder holding node_modules> <icon list> <own icons folder>
//                       <output folder> <stamp file>
//
// The list holds one name a line; "#" starts a comment line. A name that neither the package nor
// our drawings have stops the build, and so does a name that both have: one of them would
// silently win. Icons of an earlier build that the list no longer names are removed. The
// package's licence goes beside the icons, as its terms ask of a copy.

import fs from 'node:fs';
import path from 'node:path';

const PACKAGE = '@mdi/svg';

function fail(message) {
  console.error(`copy-icons: ${message}`);
  process.exit(1);
}

const [modulesRoot, listFile, ownDir, outDir, stamp] = process.argv.slice(2);
if (!modulesRoot || !listFile || !ownDir || !outDir || !stamp)
  fail('usage: node copy-icons.mjs <folder holding node_modules> <icon list> ' +
       '<own icons folder> <output folder> <stamp file>');

const packageDir = path.join(modulesRoot, 'node_modules', ...PACKAGE.split('/'));
if (!fs.existsSync(path.join(packageDir, 'package.json')))
  fail(`the package "${PACKAGE}" is not installed in ${path.join(modulesRoot, 'node_modules')}; ` +
       'run scripts/install-deps (or "npm ci" in data/) first');
const sourceDir = path.join(packageDir, 'svg');

const names = new Set();
for (const [index, raw] of fs.readFileSync(listFile, 'utf8').split(/\r?\n/).entries()) {
  const line = raw.trim();
  if (line === '' || line.startsWith('#'))
    continue;
  // The names become file names.
  if (!/^[A-Za-z0-9][A-Za-z0-9-]*$/.test(line))
    fail(`${listFile}:${index + 1}: "${line}" is no icon name`);
  names.add(line);
}
if (names.size === 0)
  fail(`${listFile} names no icon`);

const own = new Set(fs.existsSync(ownDir)
  ? fs.readdirSync(ownDir).filter((name) => name.endsWith('.svg')).map((name) => name.slice(0, -4))
  : []);

const copied = [];
for (const name of names) {
  const source = path.join(sourceDir, `${name}.svg`);
  const inPackage = fs.existsSync(source);
  if (own.has(name)) {
    if (inPackage)
      fail(`"${name}" is drawn in ${ownDir} and also in the package "${PACKAGE}": keep one`);
    continue;
  }
  if (!inPackage)
    fail(`"${name}" is neither in the package "${PACKAGE}" nor drawn in ${ownDir}`);
  copied.push(name);
}

fs.mkdirSync(outDir, { recursive: true });
for (const file of fs.readdirSync(outDir)) {
  if (file.endsWith('.svg') && !names.has(file.slice(0, -4)))
    fs.rmSync(path.join(outDir, file));
}
for (const name of copied)
  fs.copyFileSync(path.join(sourceDir, `${name}.svg`), path.join(outDir, `${name}.svg`));
fs.copyFileSync(path.join(packageDir, 'LICENSE'), path.join(outDir, 'LICENSE-mdi-svg.txt'));

fs.mkdirSync(path.dirname(stamp), { recursive: true });
fs.writeFileSync(stamp, `${copied.length} icons of ${PACKAGE}, ${names.size - copied.length} ` +
                 'of our own\n');
