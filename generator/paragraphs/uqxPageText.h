#pragma once

#include <QString>

// Text operations that the page generator and several paragraph generators share.

// The style and script blocks of a page with their comment lines ("//" first) removed. With
// bCompact each block becomes one line, except that a line holding "//" keeps its line break,
// so that a comment at its end cannot swallow the code after it.
QString CompactStylesAndScripts(const QString &html, bool bCompact);
// Style text without comments (unless kept), tabs and CR LF line breaks, and with the blanks
// around child combinators and before class lists removed.
QString MinifyCss(const QString &css, bool bKeepComments);
// A page made for printing: without its header, footer and the falling-snow script; with
// bPageBreak a page break after the page's content.
QString MakePrintableHtml(const QString &html, bool bPageBreak);
// flags is not 0 and holds every bit of mask.
bool HasAllFlags(int flags, int mask);
// The 1-based position of the last of the occurrences of sub taken from the left without
// overlapping; 0 when there is none.
int LastPos(const QString &sub, const QString &text);
// The n-th field (from 1) of a date text split at the separator; the last field when there are
// fewer.
QString GetDatePart(const QString &date, QChar separator, int n);
