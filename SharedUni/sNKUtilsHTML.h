#pragma once

// Transforms of HTML, CSS and script text for the generators, editors and exporters. None of
// them parses HTML or CSS: they follow fixed character rules, and callers rely on those rules.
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
