// Checks generated markup: parses it as a browser would, parses every script element and every
// on* handler as script, and reports what a page must not hold. Reads the markup on stdin; prints
// one JSON object: {"problems": [text...], "elements": [{"tag": name, "attrs": [names...]}...]}.
//
// Arguments: --allow-elements a,b,... and --allow-attributes x,y,... widen the accepted sets;
// --allow-handlers onclick,... accepts those event handlers (any other on* is a problem).
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The packages lie in the data folder of the repository, whatever the working folder.
const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', '..', 'data', 'package.json'));
const parse5 = require('parse5');
const acorn = require('acorn');

const elements = new Set(('html head body title meta link style script noscript div span p a img ' +
  'br hr b i u s em strong small sup sub del ins kbd code pre blockquote q cite ul ol li dl dt ' +
  'dd h1 h2 h3 h4 h5 h6 table thead tbody tfoot tr th td caption colgroup col figure ' +
  'figcaption picture source video audio track iframe form input textarea select option label ' +
  'button fieldset legend nav header footer section article aside main center font').split(' '));
const attributes = new Set(('id class style title lang dir href src srcset sizes alt width ' +
  'height target rel name content charset type value placeholder for colspan rowspan align ' +
  'valign border cellpadding cellspacing loading download media role tabindex').split(' '));
const handlers = new Set();

const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) {
  const list = (args[i + 1] || '').split(',').filter(Boolean);
  const target = { '--allow-elements': elements, '--allow-attributes': attributes,
    '--allow-handlers': handlers }[args[i]];
  if (!target) {
    console.error(`unknown argument ${args[i]}`);
    process.exit(2);
  }
  list.forEach((name) => target.add(name.toLowerCase()));
}

const chunks = [];
for await (const chunk of process.stdin) chunks.push(chunk);
const markup = Buffer.concat(chunks).toString('utf8');

const problems = [];
const found = [];

function checkScript(code, where) {
  try {
    acorn.parse(code, { ecmaVersion: 'latest', sourceType: 'script',
      allowReturnOutsideFunction: true });
  } catch (e) {
    problems.push(`${where}: script does not parse: ${e.message}`);
  }
}

function textOf(node) {
  return (node.childNodes || []).map((c) => c.value ?? '').join('');
}

function walk(node) {
  if (node.tagName) {
    const tag = node.tagName.toLowerCase();
    const names = node.attrs.map((a) => a.name.toLowerCase());
    found.push({ tag, attrs: names });
    if (!elements.has(tag)) problems.push(`unexpected element <${tag}>`);
    for (const attr of node.attrs) {
      const name = attr.name.toLowerCase();
      if (name.startsWith('on')) {
        if (!handlers.has(name)) problems.push(`unexpected handler ${name} on <${tag}>`);
        checkScript(attr.value, `${name} of <${tag}>`);
      } else if (!attributes.has(name) && !name.startsWith('data-') &&
                 !name.startsWith('aria-')) {
        problems.push(`unexpected attribute ${name} on <${tag}>`);
      }
      // A picture's own data (the lazy loader's blank pixel) runs nothing; other data runs.
      const scriptAddress = /^\s*(javascript|vbscript):/i.test(attr.value) ||
          (/^\s*data:/i.test(attr.value) &&
           !(tag === 'img' && name === 'src' && /^\s*data:image\/(png|gif|jpeg|webp);/i.test(attr.value)));
      if (scriptAddress && ['href', 'src', 'action', 'formaction'].includes(name)) {
        problems.push(`script address in ${name} of <${tag}>`);
      }
    }
    if (tag === 'script' && !node.attrs.some((a) => a.name === 'src')) {
      checkScript(textOf(node), '<script>');
    }
  }
  const children = node.tagName === 'template' ? node.content.childNodes : node.childNodes;
  for (const child of children || []) walk(child);
}

const whole = /^\s*(<!doctype|<html)/i.test(markup);
walk(whole ? parse5.parse(markup) : parse5.parseFragment(markup));
process.stdout.write(JSON.stringify({ problems, elements: found }));
