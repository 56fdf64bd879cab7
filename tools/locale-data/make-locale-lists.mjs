// Writes the country and state lists of the locale folder from the pinned ISO data packages of
// data/package.json.
//
//   node make-locale-lists.mjs <folder holding node_modules> <locale output folder>
//
// countries-<lang>.txt: one line "CODE;Name" per country.
// states-<country>-<lang>.txt: the label of the subdivisions on the first line, then one line
// "CODE;Name" per subdivision (the code without the country prefix: "CA" for US-CA).
// Every file is UTF-8 without byte-order mark, lines end with CR LF, sorted by name in the
// file's language. The program reads the name after the last ";", so a name holding ";" or a
// line break stops the build instead of writing a broken list.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const LANGUAGES = ['en', 'es', 'fr', 'pt', 'it', 'de'];

// The label of a country's subdivisions in each interface language.
const STATE_LABELS = {
  en: 'State', es: 'Estado', fr: 'État', pt: 'Estado', it: 'Stato', de: 'Bundesstaat',
};
const PROVINCE_LABELS = {
  en: 'Province', es: 'Provincia', fr: 'Province', pt: 'Província', it: 'Provincia', de: 'Provinz',
};
const STATE_COUNTRIES = { US: STATE_LABELS, CA: PROVINCE_LABELS, BR: STATE_LABELS };

function fail(message) {
  console.error(`make-locale-lists: ${message}`);
  process.exit(1);
}

const [modulesRoot, outDir] = process.argv.slice(2);
if (!modulesRoot || !outDir)
  fail('usage: node make-locale-lists.mjs <folder holding node_modules> <output folder>');

for (const pkg of ['i18n-iso-countries', 'iso-3166']) {
  if (!fs.existsSync(path.join(modulesRoot, 'node_modules', pkg, 'package.json')))
    fail(`the package "${pkg}" is not installed in ${path.join(modulesRoot, 'node_modules')}; ` +
         'run scripts/install-deps (or "npm ci" in data/) first');
}

const require = createRequire(path.join(path.resolve(modulesRoot), 'package.json'));
const countries = require('i18n-iso-countries');
const { iso31662 } = await import(pathToFileURL(require.resolve('iso-3166')).href);

function checkedLine(code, name, file) {
  if (!/^[A-Z0-9]{1,3}$/.test(code))
    fail(`${file}: unexpected code "${code}"`);
  if (!name || /[;\r\n]/.test(name))
    fail(`${file}: the name of ${code} is empty or holds ";" or a line break: "${name}"`);
  return `${code};${name}`;
}

function byName(lang) {
  const collator = new Intl.Collator(lang);
  return (a, b) => collator.compare(a[1], b[1]) || a[0].localeCompare(b[0]);
}

function writeList(fileName, lines) {
  fs.writeFileSync(path.join(outDir, fileName), lines.map((line) => line + '\r\n').join(''),
                   'utf8');
}

fs.mkdirSync(outDir, { recursive: true });

for (const lang of LANGUAGES) {
  countries.registerLocale(require(`i18n-iso-countries/langs/${lang}.json`));
  const fileName = `countries-${lang}.txt`;
  const names = Object.entries(countries.getNames(lang, { select: 'official' }));
  if (names.length < 200)
    fail(`${fileName}: only ${names.length} countries in the package's "${lang}" names`);
  writeList(fileName, names.sort(byName(lang)).map(([code, name]) =>
    checkedLine(code, name, fileName)));
}

for (const [country, labels] of Object.entries(STATE_COUNTRIES)) {
  const states = iso31662.filter((s) => s.parent === country)
    .map((s) => [s.code.slice(country.length + 1), s.name]);
  if (states.length === 0)
    fail(`the package has no subdivisions of ${country}`);
  for (const lang of LANGUAGES) {
    const fileName = `states-${country}-${lang}.txt`;
    writeList(fileName, [labels[lang], ...[...states].sort(byName(lang)).map(([code, name]) =>
      checkedLine(code, name, fileName))]);
  }
}
