#pragma once

// Transforms of HTML, CSS and script text for the generators, editors and exporters. Only the
// sanitiser (SanitizeHTML) parses HTML, with a full HTML parser; the others follow fixed
// character rules, and callers rely on those rules.
// A character is one UTF-16 code unit; tag names compare exactly ("P" and "p" differ); positions
// are 1-based with 0 for "not found". No routine fails on any input.
//
// Stored text that goes into a generated script passes through one of two encoders here:
// EncodeJSONString for JavaScript and JSON, EncodePHPLiteral for PHP. Text for an attribute of
// generated markup passes through HTMLEscapeAttr (sNKHTMLUtils.h).

#include <QString>

// One line of plain text from an HTML text, for menu names, titles, descriptions and search
// files: each run of whitespace becomes one blank (never at the start), the head and script
// elements and every tag are dropped (a closing tag leaves a blank), the common entities are
// decoded ("&nbsp;" as a blank), unknown ones stay as written; an unclosed "<" drops the rest.
// The result is not trimmed.
QString HTMLToText(const QString &html);
// Compacted style text: comments, CR LF pairs and repeated blanks go, and so do the blanks
// around ":", "{", "}", ";", ",", ">" and "~"; ";}" becomes "}". Quoted strings are not
// protected.
QString CompressCSS(const QString &css);
// The text for a quoted JavaScript string of an existing script: backslash, "'" and double
// quote get a backslash, and CR LF pairs become `lineBreak` (they stay when it is CR LF). Lone
// line breaks, other control characters and "</script>" pass unchanged: code that builds new
// script text from stored text uses EncodeJSONString instead.
QString EscapeJSString(const QString &text, const QString &lineBreak);

// Tags and elements

// Position of the first opening tag "<name>" or "<name ...>" at or after `start`; a
// self-closing "<name .../>" does not count. With `after`, the position right after its ">".
int PosOfOpenTag(const QString &html, const QString &name, bool after, int start = 1);
// Position of the first "</name>" at or after `start`; with `after`, the position right after it.
int PosOfCloseTag(const QString &html, const QString &name, bool after, int start = 1);
// Position of the first "<name/>" at or after `start`; with `after`, the position right after it.
int PosOfEmptyTag(const QString &html, const QString &name, bool after, int start = 1);
// The inner text of the first element of the name (from its opening tag to the first closing
// tag after it); empty when either is missing, and with `stopAtEmptyTag` also when a "<name/>"
// comes before the opening tag.
QString GetTagBlock(const QString &html, const QString &name, bool stopAtEmptyTag = false);
// The whole first element of the name, its tags included; empty when either tag is missing.
QString GetTagInner(const QString &html, const QString &name);
// The text with the inner text of the first element of the name (as GetTagBlock finds it)
// replaced by `inner`; unchanged when there is no such element.
QString SetTagInner(const QString &html, const QString &name, const QString &inner);
// "<name/>" and the elements of the name replaced by `replacement`: without `all` only the
// first "<name/>", or when there is none the first element; with `all` every one of them.
QString ReplaceTag(const QString &html, const QString &name, const QString &replacement, bool all);

// Script literals

// Line i of `keys` paired with line i of `values` as "'key' => 'value'", the pairs separated by
// ", ", for an array in a generated PHP script; empty when the numbers of lines differ.
QString MakePHPArrayPairs(const QString &keys, const QString &values);
// The text as a complete double-quoted JSON string literal, which is also a JavaScript string
// literal that may stand inside an HTML script element: stored text must never change what a
// generated script does, so quotes, backslashes, control characters, U+2028, U+2029, lone
// surrogates and "<" (which could start "</script>" or "<!--") are written as escapes.
QString EncodeJSONString(const QString &text);
// The text as a complete single-quoted PHP string literal (backslash as "\\", "'" as "\'",
// everything else as it is): a single-quoted literal interprets nothing else, so stored text
// can never run as code in a generated server script.
QString EncodePHPLiteral(const QString &text);

// Link targets

// The address as the target of a plain link (a href, a form's action): http, https, mailto and
// tel addresses, addresses relative to the page, anchors ("#top") and the editor's TOPIC_UID_ and
// MEDIA_UID_ references come back unchanged; any other scheme ("javascript:", "vbscript:",
// "data:", "file:", unknown ones) gives the empty text. The scheme is judged as a browser would
// read it: blanks and control characters before it and tabs and line breaks inside it are
// ignored, letter case does not count, and so are character references and percent escapes
// (decoded again and again, since the address may be decoded once more on its way to the page).
// The result still needs escaping for its attribute.
QString SafeLinkTarget(const QString &address);
// The same for an address that a page loads by itself (a frame, a video or player source):
// mailto and tel are refused too, since nobody asked to write a mail or make a call.
QString SafeFrameTarget(const QString &address);
// The first element of the text when it is a link's start tag ("<a href=... title=...>"),
// rebuilt from what a parser reads in it: its href through SafeLinkTarget, as read and as
// written (dropped when refused), and its title, target, rel, class, lang and dir attributes,
// each value escaped and double-quoted; every other attribute (event handlers, styles) is left
// out. Empty when the text does not start with a link.
QString SafeAnchorStartTag(const QString &tag);

// Sanitiser

// The HTML fragment kept to text and harmless markup, as read by an HTML parser that follows the
// browsers' rules: formatting, paragraphs, lists, tables, spans and divisions, links and pictures
// stay; scripts, styles, frames, objects, embeds, forms and their fields, templates, SVG and
// MathML and the other elements that hold no plain text go with their content; any other element
// gives way to its content. Of the attributes only a fixed set of harmless ones stays (no event
// handler, no style that loads or runs anything, link and picture addresses through
// SafeLinkTarget and SafeFrameTarget, data- attributes without markup); each is judged both as
// the parser read it and as written, since a browser keeps control characters that the parser
// reads as U+FFFD. Comments go. What is kept is written as the text had it (tags, attribute
// quoting, character references), so a text without anything to remove comes back unchanged;
// text or an attribute value the parser read differently from how it was written is written
// escaped, as read.
QString SanitizeHTML(const QString &html);
