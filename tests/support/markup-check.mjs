// Checks generated markup: parses it as a browser would and reports what a page must not hold.
// A fragment is parsed where a paragraph lands (inside a <div> of the <body>); a text starting
// with a doctype or <html> is parsed as a whole page.
//
// Problems reported:
// - every parse error of the HTML parser (code, line and column), duplicate attributes included;
// - markup whose tree differs from what it says: a block element inside <p> (the parser closes
//   the p early), <a> inside <a>, an end tag that closes elements left open, an end tag with no
//   open element;
// - elements where they may not stand: a list item outside ul, ol and menu, anything but items
//   (and script, template) in those lists, anything but phrasing content in a paragraph, anything
//   after the end of the body or the document, a meta http-equiv that HTML does not define;
// - elements, attributes and on* handlers outside the accepted sets; script elements and
//   handlers that do not parse as script; script addresses (javascript:, vbscript:, data:);
// - script text, handlers and addresses in which a stored value runs as code: the test values
//   carry a marker ("alert(1)") that the generator must keep inside strings;
// - CSS that does not parse (style elements, style attributes) and CSS in which the marker makes
//   a rule or declaration of its own (CSS test values carry "zanvoHostile").
//
// Reads the markup on stdin; prints one JSON object:
// {"problems": [text...], "elements": [{"tag": name, "attrs": [names...]}...]}.
// With --css, stdin holds a whole style sheet and only its CSS is checked. With --serve the
// checker stays up for many texts: each line of stdin is a JSON request {"text", "css",
// "allowElements", "allowAttributes", "allowHandlers"} and each answer is one line, so that a
// test checking hundreds of texts starts node once.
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
const csstree = require('css-tree');

const baseElements = new Set(('html head body title meta link style script noscript div span p a img ' +
  'br hr b i u s em strong small sup sub del ins kbd code pre blockquote q cite ul ol li dl dt ' +
  'dd h1 h2 h3 h4 h5 h6 table thead tbody tfoot tr th td caption colgroup col figure ' +
  'figcaption picture source video audio track iframe form input textarea select option label ' +
  'button fieldset legend nav header footer section article aside main center font search').split(' '));
const baseAttributes = new Set(('id class style title lang dir href src srcset sizes alt width ' +
  'height target rel name content property charset type value placeholder for colspan rowspan ' +
  'align valign border cellpadding cellspacing loading download media role tabindex nonce').split(' '));
let elements = new Set(baseElements);
let attributes = new Set(baseAttributes);
let handlers = new Set();

const args = process.argv.slice(2);
let serve = false;
let cssOnly = false;
for (let i = 0; i < args.length;) {
  if (args[i] === '--serve') {
    serve = true;
    i += 1;
    continue;
  }
  if (args[i] === '--css') {
    cssOnly = true;
    i += 1;
    continue;
  }
  const list = (args[i + 1] || '').split(',').filter(Boolean);
  const target = { '--allow-elements': elements, '--allow-attributes': attributes,
    '--allow-handlers': handlers }[args[i]];
  if (!target) {
    console.error(`unknown argument ${args[i]}`);
    process.exit(2);
  }
  list.forEach((name) => target.add(name.toLowerCase()));
  i += 2;
}

// What a stored test value carries so that the check knows it when it turns into code.
const scriptMarkers = ['alert(1)'];
const cssMarker = 'zanvohostile';


// The script with its strings, templates' text, regular expressions and comments blanked: what
// is left is what runs as code.
function codeOnly(code, tokens) {
  const chars = code.split('');
  const blank = (start, end) => {
    for (let i = start; i < end; i += 1) if (chars[i] !== '\n') chars[i] = ' ';
  };
  for (const t of tokens) {
    if (t.type === acorn.tokTypes.string || t.type === acorn.tokTypes.template ||
        t.type === acorn.tokTypes.regexp) {
      blank(t.start, t.end);
    }
  }
  return chars.join('');
}

function checkScript(problems, code, where) {
  const tokens = [];
  const comments = [];
  try {
    acorn.parse(code, { ecmaVersion: 'latest', sourceType: 'script',
      allowReturnOutsideFunction: true, onToken: tokens, onComment: comments });
  } catch (e) {
    problems.push(`${where}: script does not parse: ${e.message}`);
    return;
  }
  let bare = codeOnly(code, tokens);
  for (const c of comments) {
    bare = bare.slice(0, c.start) + ' '.repeat(c.end - c.start) + bare.slice(c.end);
  }
  const lower = bare.toLowerCase();
  for (const marker of scriptMarkers) {
    if (lower.includes(marker)) problems.push(`${where}: a stored value runs as script`);
  }
}

// Whether the marker runs in a script address (as addressAsRead gives it): in a javascript:
// address only outside the code's strings and comments, in any other script address anywhere.
function addressRunsMarker(address) {
  const lower = address.toLowerCase();
  if (!scriptMarkers.some((marker) => lower.includes(marker))) return false;
  const js = /^javascript:/i.exec(address);
  if (!js) return true;
  let code = address.slice(js[0].length);
  try {
    code = decodeURIComponent(code);
  } catch {
    // Kept as written: the browser leaves a bad escape as it is.
  }
  const found = [];
  checkScript(found, code, 'address');
  return found.length > 0;
}

function locationText(line, col) {
  return `line ${line}, column ${col}`;
}

// CSS: parse errors, and the marker as a selector or a property of its own.
function checkCss(problems, css, context, where) {
  let ast;
  try {
    ast = csstree.parse(css, {
      context,
      positions: true,
      onParseError(error) {
        const at = error.line ? ` at ${locationText(error.line, error.column)}` : '';
        problems.push(`${where}: CSS does not parse${at}: ${error.message}`);
      },
    });
  } catch (e) {
    problems.push(`${where}: CSS does not parse: ${e.message}`);
    return;
  }
  csstree.walk(ast, (node) => {
    // The marker as a whole name is what the value wrote itself; inside a longer name (a uid
    // escaped into a class name or a custom property) it stays part of the generator's own.
    if (node.type === 'Rule' && node.prelude) {
      // A prelude the parser could only keep as raw text is read as written.
      let own = node.prelude.type === 'Raw' &&
        new RegExp(`(^|[\\s,>+~}])[.#]?${cssMarker}(?![\\w-])`, 'i').test(node.prelude.value);
      csstree.walk(node.prelude, (part) => {
        if (['ClassSelector', 'IdSelector', 'TypeSelector'].includes(part.type) &&
            part.name.toLowerCase() === cssMarker) own = true;
      });
      if (own) problems.push(`${where}: a stored value makes a CSS rule of its own`);
    }
    if (node.type === 'Atrule' && node.name.toLowerCase() === cssMarker) {
      problems.push(`${where}: a stored value makes a CSS rule of its own`);
    }
    if (node.type === 'Declaration' && node.property.toLowerCase() === cssMarker) {
      problems.push(`${where}: a stored value makes a CSS declaration of its own`);
    }
  });
}

const voidElements = new Set(('area base br col embed hr img input link meta source track wbr ' +
  'param keygen basefont bgsound frame').split(' '));
const rawText = new Set(['script', 'style', 'textarea', 'title', 'xmp', 'iframe', 'noembed',
  'noframes']);
// Elements that close an open <p> when they start.
const closesP = new Set(('address article aside blockquote center details dialog dir div dl ' +
  'fieldset figcaption figure footer form h1 h2 h3 h4 h5 h6 header hgroup hr main menu nav ol p ' +
  'pre section summary table ul li dd dt plaintext xmp listing search').split(' '));
// Elements whose end tag may be left out: a sibling or the parent's end closes them.
const optionalEnd = new Set(('li dt dd p option optgroup tr td th thead tbody tfoot colgroup rt ' +
  'rp caption html head body').split(' '));
// An open element past these does not count for a later <p> or <a>.
const scopeEdge = new Set(('table td th caption button applet object marquee template html svg ' +
  'math').split(' '));
const siblingCloses = {
  li: ['li'], dt: ['dt', 'dd'], dd: ['dt', 'dd'], option: ['option'], tr: ['tr', 'td', 'th'],
  td: ['td', 'th'], th: ['td', 'th'], tbody: ['tbody', 'thead', 'tfoot', 'tr', 'td', 'th'],
  thead: ['tbody', 'thead', 'tfoot', 'tr', 'td', 'th'],
  tfoot: ['tbody', 'thead', 'tfoot', 'tr', 'td', 'th'],
};

function lineCol(text, offset) {
  let line = 1;
  let last = -1;
  for (let i = 0; i < offset; i += 1) {
    if (text.charCodeAt(i) === 10) {
      line += 1;
      last = i;
    }
  }
  return locationText(line, offset - last);
}

// Follows the markup as written, tag by tag, with the elements it opens: reports where the
// parser has to build another tree than the one the tags say.
function checkNesting(problems, markup) {
  const stack = [];
  const inScope = (name) => {
    for (let i = stack.length - 1; i >= 0; i -= 1) {
      if (stack[i] === name) return true;
      if (scopeEdge.has(stack[i])) return false;
    }
    return false;
  };
  const foreign = () => stack.includes('svg') || stack.includes('math');
  const tag = /<(\/?)([a-zA-Z][^\s/>]*)((?:[^>"']|"[^"]*"|'[^']*')*)>/y;
  let i = 0;
  while (i < markup.length) {
    const lt = markup.indexOf('<', i);
    if (lt < 0) break;
    if (markup.startsWith('<!--', lt)) {
      const end = markup.indexOf('-->', lt + 4);
      i = end < 0 ? markup.length : end + 3;
      continue;
    }
    if (markup.startsWith('<!', lt) || markup.startsWith('<?', lt)) {
      const end = markup.indexOf('>', lt);
      i = end < 0 ? markup.length : end + 1;
      continue;
    }
    tag.lastIndex = lt;
    const m = tag.exec(markup);
    if (!m) {
      i = lt + 1;
      continue;
    }
    i = tag.lastIndex;
    const closing = m[1] === '/';
    const name = m[2].toLowerCase();
    const where = lineCol(markup, lt);
    if (!closing) {
      const selfClosed = /\/\s*$/.test(m[3]);
      if (foreign()) {
        if (!selfClosed) stack.push(name);
        continue;
      }
      const closes = siblingCloses[name];
      if (closes && closes.includes(stack[stack.length - 1])) stack.pop();
      if (closesP.has(name) && inScope('p')) {
        problems.push(`${where}: <${name}> inside <p>: the parser closes the p before it`);
      }
      if (name === 'a' && inScope('a')) {
        problems.push(`${where}: <a> inside <a>: the parser closes the outer link`);
      }
      if (voidElements.has(name)) continue;
      if (rawText.has(name)) {
        const end = markup.toLowerCase().indexOf(`</${name}`, i);
        i = end < 0 ? markup.length : end;
        stack.push(name);
        continue;
      }
      stack.push(name);
      continue;
    }
    if (voidElements.has(name) && name !== 'br') continue;
    if (!stack.includes(name)) {
      problems.push(`${where}: end tag </${name}> with no open <${name}>`);
      continue;
    }
    while (stack.length > 0) {
      const top = stack.pop();
      if (top === name) break;
      if (!optionalEnd.has(top)) {
        problems.push(`${where}: end tag </${name}> closes <${top}> early`);
      }
    }
  }
}

function textOf(node) {
  return (node.childNodes || []).map((c) => c.value ?? '').join('');
}

// An address as a browser's address parser reads it: C0 control characters and blanks around it
// dropped, tabs and line breaks dropped anywhere (the markup parser has already decoded the
// character references). Only then is its scheme judged, in any letter case.
function addressAsRead(value) {
  return value.replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '').replace(/[\t\n\r]/g, '');
}

const scriptScheme = /^(javascript|vbscript|data):/i;
const addressAttributes = ['href', 'src', 'action', 'formaction', 'poster', 'background',
  'xlink:href', 'data', 'codebase', 'cite', 'ping'];

function walk(problems, found, node) {
  if (node.tagName) {
    const tag = node.tagName.toLowerCase();
    const names = node.attrs.map((a) => a.name.toLowerCase());
    found.push({ tag, attrs: names });
    if (!elements.has(tag)) problems.push(`unexpected element <${tag}>`);
    for (const attr of node.attrs) {
      const name = attr.name.toLowerCase();
      if (name.startsWith('on')) {
        if (!handlers.has(name)) problems.push(`unexpected handler ${name} on <${tag}>`);
        checkScript(problems, attr.value, `${name} of <${tag}>`);
      } else if (name.startsWith('data-znv-on')) {
        // A design page's handler, run by the page's handler runner: script as an on* is.
        checkScript(problems, attr.value, `${name} of <${tag}>`);
      } else if (tag === 'meta' && name === 'http-equiv' &&
                 /^content-security-policy$/i.test(attr.value) &&
                 node.parentNode && node.parentNode.tagName === 'head') {
        // A design page's policy, which a browser takes only from the head. Other http-equiv
        // values stay for a test to allow.
      } else if (!attributes.has(name) && !name.startsWith('data-') &&
                 !name.startsWith('aria-')) {
        problems.push(`unexpected attribute ${name} on <${tag}>`);
      }
      if (name === 'style') checkCss(problems, attr.value, 'declarationList', `style of <${tag}>`);
      // A picture's own data (the lazy loader's blank pixel) runs nothing; other data runs.
      const address = addressAsRead(attr.value);
      const scriptAddress = /^(javascript|vbscript):/i.test(address) ||
          (/^data:/i.test(address) &&
           !(tag === 'img' && name === 'src' && /^data:image\/(png|gif|jpeg|webp);/i.test(address)));
      if (scriptAddress && addressAttributes.includes(name)) {
        problems.push(`script address in ${name} of <${tag}>`);
      }
      if (addressAttributes.includes(name) && scriptScheme.test(address) &&
          addressRunsMarker(address)) {
        problems.push(`${name} of <${tag}>: a stored value became a script address`);
      }
    }
    if (tag === 'script' && !node.attrs.some((a) => a.name === 'src')) {
      checkScript(problems, textOf(node), '<script>');
    }
    if (tag === 'style') checkCss(problems, textOf(node), 'stylesheet', '<style>');
  }
  const children = node.tagName === 'template' ? node.content.childNodes : node.childNodes;
  for (const child of children || []) walk(problems, found, child);
}

// Which elements may hold which: the faults of this kind that the parser keeps as written.
// Phrasing content, the only content of a paragraph (obsolete inline elements count as phrasing).
const phrasing = new Set(('a abbr area audio b bdi bdo br button canvas cite code data datalist ' +
  'del dfn em embed i iframe img input ins kbd label link map mark math meta meter noscript ' +
  'object output picture progress q ruby s samp script select slot small span strong sub sup ' +
  'svg template textarea time u var video wbr font big tt strike nobr acronym').split(' '));
// Elements that hold their own parts, which are not phrasing content themselves.
const ownParts = {
  audio: ['source', 'track'], video: ['source', 'track'], picture: ['source'],
  select: ['option', 'optgroup', 'hr'], datalist: ['option'], optgroup: ['option'],
  object: ['param'], ruby: ['rt', 'rp'],
};
const lists = new Set(['ul', 'ol', 'menu']);
const listParts = new Set(['li', 'script', 'template']);
// The pragmas a meta element may give (the standard's conforming http-equiv values).
const pragmas = new Set(['content-type', 'default-style', 'refresh', 'x-ua-compatible',
  'content-security-policy']);

function childrenOf(node) {
  return (node.tagName === 'template' ? node.content.childNodes : node.childNodes) || [];
}

function atOf(node) {
  const at = node.sourceCodeLocation;
  return at ? `${locationText(at.startLine, at.startCol)}: ` : '';
}

// List items only in lists, lists holding only items, paragraphs holding only phrasing content,
// meta pragmas of the standard. parent is the name of the parent element ('' at the root, in a
// template's content and in foreign content, where nothing is checked).
function checkContent(problems, node, parent, inParagraph) {
  for (const child of childrenOf(node)) {
    if (child.nodeName === '#text') {
      if (lists.has(parent) && child.value.trim() !== '') {
        problems.push(`${atOf(child)}text directly in <${parent}>: a list holds only items`);
      }
      continue;
    }
    if (!child.tagName) continue;
    const tag = child.tagName.toLowerCase();
    const foreign = child.namespaceURI && child.namespaceURI !== 'http://www.w3.org/1999/xhtml';
    if (foreign) continue;
    if (tag === 'li' && !lists.has(parent)) {
      problems.push(`${atOf(child)}<li> outside a list (in ${parent ? `<${parent}>` : 'no element'})`);
    }
    if (lists.has(parent) && !listParts.has(tag)) {
      problems.push(`${atOf(child)}<${tag}> directly in <${parent}>: a list holds only items`);
    }
    if (inParagraph && !phrasing.has(tag) && !(ownParts[parent] || []).includes(tag)) {
      problems.push(`${atOf(child)}<${tag}> inside <p>: a paragraph holds only phrasing content`);
    }
    if (tag === 'meta') {
      const pragma = child.attrs.find((a) => a.name.toLowerCase() === 'http-equiv');
      if (pragma && !pragmas.has(pragma.value.trim().toLowerCase())) {
        problems.push(`${atOf(child)}meta http-equiv "${pragma.value}" is no pragma of HTML`);
      }
    }
    if (tag === 'svg' || tag === 'math') continue;
    if (tag === 'template') checkContent(problems, child, '', false);
    else checkContent(problems, child, tag, inParagraph || tag === 'p');
  }
}

// A page's text after the end tag of its body or of its root: the parser moves it into the body,
// where the page's own scripts and styles never expected it.
function checkAfterRoot(problems, doc) {
  const html = doc.childNodes.find((n) => n.tagName === 'html');
  if (!html || !html.sourceCodeLocation) return;
  const body = html.childNodes.find((n) => n.tagName === 'body');
  const ends = [];
  if (body && body.sourceCodeLocation && body.sourceCodeLocation.endTag) {
    ends.push({ name: 'body', at: body.sourceCodeLocation.endTag.startOffset });
  }
  if (html.sourceCodeLocation.endTag) {
    ends.push({ name: 'html', at: html.sourceCodeLocation.endTag.startOffset });
  }
  if (ends.length === 0) return;
  const first = Math.min(...ends.map((e) => e.at));
  const name = ends.find((e) => e.at === first).name;
  let found = null;
  const look = (node) => {
    for (const child of childrenOf(node)) {
      if (found) return;
      const at = child.sourceCodeLocation;
      const counts = child.tagName || (child.nodeName === '#text' && child.value.trim() !== '');
      if (counts && at && at.startOffset > first) {
        found = child;
        return;
      }
      if (child.tagName) look(child);
    }
  };
  look(doc);
  if (found) {
    problems.push(`${atOf(found)}${found.tagName ? `<${found.tagName}>` : 'text'} after ` +
      `</${name}>: nothing may follow the end of the ${name === 'body' ? 'body' : 'document'}`);
  }
}

// The element a paragraph's markup is parsed in: a <div> of the <body>.
function fragmentContext() {
  const doc = parse5.parse('<!DOCTYPE html><html><head></head><body><div></div></body></html>');
  const html = doc.childNodes.find((n) => n.tagName === 'html');
  const body = html.childNodes.find((n) => n.tagName === 'body');
  return body.childNodes.find((n) => n.tagName === 'div');
}

function checkOne(markup) {
  const problems = [];
  const found = [];
  if (cssOnly) {
    checkCss(problems, markup, 'stylesheet', 'style sheet');
    return { problems, elements: found };
  }
  const options = {
    sourceCodeLocationInfo: true,
    onParseError(error) {
      problems.push(`${locationText(error.startLine, error.startCol)}: parse error ${error.code}`);
    },
  };
  const whole = /^\s*(<!doctype|<html)/i.test(markup);
  const tree = whole ? parse5.parse(markup, options)
    : parse5.parseFragment(fragmentContext(), markup, options);
  checkNesting(problems, markup);
  walk(problems, found, tree);
  checkContent(problems, tree, whole ? '' : 'div', false);
  if (whole) checkAfterRoot(problems, tree);
  return { problems, elements: found };
}

function lowered(list) {
  return (list || []).map((name) => name.toLowerCase());
}

if (serve) {
  const { createInterface } = await import('node:readline');
  for await (const line of createInterface({ input: process.stdin, crlfDelay: Infinity })) {
    if (!line) continue;
    const request = JSON.parse(line);
    elements = new Set([...baseElements, ...lowered(request.allowElements)]);
    attributes = new Set([...baseAttributes, ...lowered(request.allowAttributes)]);
    handlers = new Set(lowered(request.allowHandlers));
    cssOnly = Boolean(request.css);
    process.stdout.write(`${JSON.stringify(checkOne(request.text))}\n`);
  }
} else {
  const chunks = [];
  for await (const chunk of process.stdin) chunks.push(chunk);
  process.stdout.write(JSON.stringify(checkOne(Buffer.concat(chunks).toString('utf8'))));
}
