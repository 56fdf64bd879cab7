#pragma once

#include <QString>

struct TQxPageMerge;

// The style rules of a page: those of some paragraph kinds, taken from the program's style
// templates and fitted to the page, and the merge of the head's style blocks into one.

// The fragment with all its style blocks merged into one minified block, which stands where
// the first one stood (or right after the local icon-font link when the fragment has one). A
// line that holds "//" keeps its line break, so that a comment at its end, or an address, cannot
// swallow what follows.
QString MergeStyleBlocks(const QString &fragment);
// The style template of a timeline variant class ("tl-p" + name gives "tl-panel_" + name +
// ".css"); empty for an empty class.
QString TimelineClassToCssFile(const QString &className);

// The style additions of the page's paragraphs and the page's collected style text, put into
// its first style block.
void AddStyleAdditions(TQxPageMerge &merge);
// The head's style blocks merged into one, when it has more than one.
void MergeHeadStyleBlocks(TQxPageMerge &merge);
