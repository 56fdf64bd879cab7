// Lays the third-party scripts, style sheets, fonts and pictures of the generated pages into the
// program's data tree, from the pinned npm packages of data/package.json, as the manifests in
// manifest/ say (README.md describes their form).
//
//   node lay-packages.mjs <folder holding node_modules> <manifest folder> <source root>
//                         <output root> <stamp file>
//
// Every laid file is written only when its bytes change, so that the files keep their dates
// from build to build (the sites' copies are compared with them by date). The stamp file lists
// the laid files; a later run removes those that no manifest lays any more.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

function fail(message) {
  console.error(`lay-packages: ${message}`);
  process.exit(1);
}

const [modulesRoot, manifestDir, sourceRoot, outRoot, stamp] = process.argv.slice(2);
if (!modulesRoot || !manifestDir || !sourceRoot || !outRoot || !stamp)
  fail('usage: node lay-packages.mjs <folder holding node_modules> <manifest folder> ' +
       '<source root> <output root> <stamp file>');

const pinned = (() => {
  const own = JSON.parse(fs.readFileSync(path.join(modulesRoot, 'package.json'), 'utf8'));
  return { ...(own.dependencies ?? {}), ...(own.devDependencies ?? {}) };
})();

// A package must be installed at exactly the version data/package.json pins: an older
// node_modules would otherwise lay other files than the lock file names.
function packageDir(name) {
  if (!(name in pinned))
    fail(`the package "${name}" is not listed in ${path.join(modulesRoot, 'package.json')}`);
  const dir = path.join(modulesRoot, 'node_modules', name);
  const file = path.join(dir, 'package.json');
  if (!fs.existsSync(file))
    fail(`the package "${name}" is not installed; run scripts/install-deps (or "npm ci" in ` +
         'data/) first');
  const installed = JSON.parse(fs.readFileSync(file, 'utf8')).version;
  if (installed !== pinned[name])
    fail(`the package "${name}" is installed at ${installed}, data/package.json pins ` +
         `${pinned[name]}; run "npm ci" in data/`);
  return dir;
}

const require = createRequire(path.resolve(modulesRoot, "package.json"));
const tools = {};
function tool(name) {
  packageDir(name);
  tools[name] ??= require(name);
  return tools[name];
}

// Paths of a manifest stay inside their roots: a name with ".." or an absolute part would lay or
// read files elsewhere.
function inside(root, relative, where) {
  if (typeof relative !== 'string' || relative === '' || relative.includes('\\') ||
      relative.split('/').some((part) => part === '..' || part === '.'))
    fail(`${where}: "${relative}" is no plain relative path`);
  return path.join(root, relative);
}

// The path below its folder of a source taken by "**", which a copy keeps.
const treeName = new Map();

// Every file below dir, as paths relative to it, in a stable order.
function tree(dir) {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })
                        .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0))) {
    if (entry.isDirectory())
      found.push(...tree(path.join(dir, entry.name)).map((name) => `${entry.name}/${name}`));
    else if (entry.isFile())
      found.push(entry.name);
  }
  return found;
}

// The sources of one entry: paths below the package, or below the source root when they start
// with "/"; a "*" in the last part matches the files of that folder, and "**" as the last part
// every file below it, less those that a pattern of "except" matches (by name, or for "**" by
// the path below the folder).
function sources(entry, pkgDir, where) {
  const list = Array.isArray(entry.from) ? entry.from : [entry.from];
  const except = (entry.except ?? []).map(globToRegExp);
  const files = [];
  for (const from of list) {
    const local = typeof from === 'string' && from.startsWith('/');
    if (!local && !pkgDir)
      fail(`${where}: "${from}" names a package file, but the manifest names no package`);
    const file = local ? inside(sourceRoot, from.slice(1), where) : inside(pkgDir, from, where);
    const base = path.basename(file);
    if (!base.includes('*')) {
      if (!fs.statSync(file, { throwIfNoEntry: false })?.isFile())
        fail(`${where}: "${from}" is not there`);
      files.push(file);
      continue;
    }
    const dir = path.dirname(file);
    if (base === '**') {
      const names = (fs.existsSync(dir) ? tree(dir) : []).filter((name) =>
          !except.some((e) => e.test(name) || e.test(path.basename(name))));
      if (names.length === 0)
        fail(`${where}: "${from}" matches no file`);
      for (const name of names) {
        treeName.set(path.join(dir, name), name);
        files.push(path.join(dir, name));
      }
      continue;
    }
    const pattern = globToRegExp(base);
    const found = (fs.existsSync(dir) ? fs.readdirSync(dir) : [])
                      .filter((name) => pattern.test(name) && !except.some((e) => e.test(name)))
                      .filter((name) => fs.statSync(path.join(dir, name)).isFile())
                      .sort();
    if (found.length === 0)
      fail(`${where}: "${from}" matches no file`);
    files.push(...found.map((name) => path.join(dir, name)));
  }
  return files;
}

function globToRegExp(glob) {
  return new RegExp('^' + glob.split('*').map((s) => s.replace(/[.+?^${}()|[\]\\]/g, '\\$&'))
                              .join('.*') + '$');
}

function joined(files) {
  return files.map((file) => {
    const text = fs.readFileSync(file, 'utf8');
    return text.endsWith('\n') ? text : text + '\n';
  }).join('');
}

function minifyCss(text, where) {
  const CleanCSS = tool('clean-css');
  // Level 1 keeps the rules and media blocks in their order; the program looks for some of them
  // by their text.
  const result = new CleanCSS({ level: 1, rebase: false }).minify(text);
  if (result.errors.length)
    fail(`${where}: ${result.errors.join('; ')}`);
  return result.styles;
}

async function minifyJs(text, where) {
  const { minify } = tool('terser');
  try {
    const result = await minify(text, { compress: true, mangle: true,
                                        format: { comments: /^!|@license|@preserve/i } });
    return result.code + '\n';
  } catch (error) {
    fail(`${where}: ${error.message}`);
  }
}

// Properties listed in "rtl-keep" keep their values: the positions of a picture sprite, say,
// name pictures, not sides.
function rightToLeft(text, keep) {
  for (const property of keep ?? []) {
    if (!/^[a-z-]+$/.test(property))
      fail(`"rtl-keep": "${property}" is no property name`);
    text = text.replace(new RegExp(`([{;\\s]${property}\\s*:)([^;}]*)`, 'g'),
                        '$1$2 /*rtl:ignore*/');
  }
  return tool('rtlcss').process(text);
}

async function make(entry, files, where) {
  switch (entry.make ?? 'copy') {
  case 'copy':
    return null;
  case 'join':
    return joined(files);
  case 'css':
    return minifyCss(joined(files), where);
  case 'rtl-css':
    return minifyCss(rightToLeft(joined(files), entry['rtl-keep']), where);
  case 'js':
    return minifyJs(joined(files), where);
  default:
    fail(`${where}: unknown "make": "${entry.make}"`);
  }
}

const laid = new Map(); // output file -> manifest that lays it

function lay(target, bytes, where) {
  const previous = laid.get(target);
  if (previous)
    fail(`${where}: ${path.relative(outRoot, target)} is laid by ${previous} too`);
  laid.set(target, where);
  const old = fs.existsSync(target) ? fs.readFileSync(target) : null;
  if (old && Buffer.compare(old, bytes) === 0)
    return;
  fs.mkdirSync(path.dirname(target), { recursive: true });
  fs.writeFileSync(target, bytes);
}

const manifests = fs.readdirSync(manifestDir).filter((name) => name.endsWith('.json')).sort();
if (manifests.length === 0)
  fail(`${manifestDir} holds no manifest`);

for (const name of manifests) {
  let manifest;
  try {
    manifest = JSON.parse(fs.readFileSync(path.join(manifestDir, name), 'utf8'));
  } catch (error) {
    fail(`${name}: ${error.message}`);
  }
  const pkgDir = manifest.package ? packageDir(manifest.package) : null;
  const targetDir = inside(outRoot, manifest.target, name);
  if (!Array.isArray(manifest.files) || manifest.files.length === 0)
    fail(`${name}: "files" lists nothing`);
  for (const [index, entry] of manifest.files.entries()) {
    const where = `${name}: files[${index}]`;
    const files = sources(entry, pkgDir, where);
    const text = await make(entry, files, where);
    if (text === null) {
      // A copy into a folder ("to" ends in "/") keeps the names; into a file, one source only.
      if (entry.to.endsWith('/')) {
        const dir = entry.to === '/' ? targetDir : inside(targetDir, entry.to.slice(0, -1), where);
        for (const file of files)
          lay(path.join(dir, treeName.get(file) ?? path.basename(file)), fs.readFileSync(file),
              where);
      } else if (files.length === 1) {
        lay(inside(targetDir, entry.to, where), fs.readFileSync(files[0]), where);
      } else {
        fail(`${where}: several sources copied into one file; say "make": "join"`);
      }
    } else {
      if (entry.to.endsWith('/'))
        fail(`${where}: a made file needs a file name in "to"`);
      lay(inside(targetDir, entry.to, where), Buffer.from(text, 'utf8'), where);
    }
  }
  // The licence of a copied package goes beside its files, as its terms ask of a copy.
  if (manifest.licence) {
    const where = `${name}: licence`;
    const [licence] = sources({ from: manifest.licence }, pkgDir, where);
    lay(path.join(targetDir, `LICENSE-${path.basename(name, ".json")}.txt`),
        fs.readFileSync(licence), where);
  }
}

// Files an earlier run laid that no manifest lays now leave the data tree.
if (fs.existsSync(stamp)) {
  for (const line of fs.readFileSync(stamp, 'utf8').split('\n')) {
    const file = line && path.join(outRoot, line);
    if (file && !laid.has(file) && fs.existsSync(file))
      fs.rmSync(file);
  }
}
fs.mkdirSync(path.dirname(stamp), { recursive: true });
fs.writeFileSync(stamp, [...laid.keys()].map((file) => path.relative(outRoot, file)).sort()
                            .join('\n') + '\n');
