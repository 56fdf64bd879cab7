// Lays the date-picker locale scripts of the pinned jquery-ui package of data/package.json into
// the program's templates, renamed as the site reads and publishes them:
// ui/i18n/datepicker-<language>[-<country>].js becomes jquery.ui.datepicker-<same>.js.
//
//   node copy-datepicker-locales.mjs <folder holding node_modules> <output folder> <stamp file>
//
// Scripts of an earlier build that the package no longer has are removed, so the folder holds
// exactly the package's locales. The en-GB script is the fallback of every language without its
// own, so a package without it stops the build.

import fs from 'node:fs';
import path from 'node:path';

function fail(message) {
  console.error(`copy-datepicker-locales: ${message}`);
  process.exit(1);
}

const [modulesRoot, outDir, stamp] = process.argv.slice(2);
if (!modulesRoot || !outDir || !stamp)
  fail('usage: node copy-datepicker-locales.mjs <folder holding node_modules> <output folder> ' +
       '<stamp file>');

const packageDir = path.join(modulesRoot, 'node_modules', 'jquery-ui');
if (!fs.existsSync(path.join(packageDir, 'package.json')))
  fail(`the package "jquery-ui" is not installed in ${path.join(modulesRoot, 'node_modules')}; ` +
       'run scripts/install-deps (or "npm ci" in data/) first');

const sourceDir = path.join(packageDir, 'ui', 'i18n');
const NAME = /^datepicker-([a-z]{2,3}(-[A-Za-z]{2,4})?)\.js$/;
const locales = fs.existsSync(sourceDir)
  ? fs.readdirSync(sourceDir).filter((name) => NAME.test(name))
  : [];
if (!locales.includes('datepicker-en-GB.js'))
  fail(`${sourceDir} holds no datepicker-en-GB.js, the fallback of every language`);

fs.mkdirSync(outDir, { recursive: true });
const wanted = new Set(locales.map((name) => `jquery.ui.${name}`));
for (const name of fs.readdirSync(outDir)) {
  if (name.startsWith('jquery.ui.datepicker-') && !wanted.has(name))
    fs.rmSync(path.join(outDir, name));
}
for (const name of locales)
  fs.copyFileSync(path.join(sourceDir, name), path.join(outDir, `jquery.ui.${name}`));

fs.mkdirSync(path.dirname(stamp), { recursive: true });
fs.writeFileSync(stamp, `${locales.length} date-picker locales\n`);
