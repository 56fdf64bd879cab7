#pragma once

#include <QString>

class TQxGenerator;
struct TQxPageMerge;

// What a page shown in the design view needs to be edited there, and the notice of a local
// preview. The design page talks to the program by the browser's prompt (`appmsg`); the editor
// files are addressed under "_scripts/_design/", which the design view serves from the program
// data: pages of the other modes carry none of them.

// The inline editor's files of a design page, after the shop's scripts.
void AddEditorScripts(TQxPageMerge &merge);
// The design page's own style sheet, among the content rules.
void AddDesignStyleSheet(TQxPageMerge &merge);
// A previewed page shows only a notice when it is served from elsewhere than the local disk or
// the program's own preview.
void AddPreviewNotice(TQxPageMerge &merge);
// Selecting paragraphs, their floating toolbars, inline editing and the report of text changes.
void AddDesignEditingScripts(TQxPageMerge &merge);
// The editor's link dialog and the links of a design page, which never navigate away on a
// plain click; once the page's lists are placed.
void AddDesignLinkScripts(TQxPageMerge &merge);
// The function by which a design page's scripts send a message to the program.
void AddDesignMessageFunction(TQxPageMerge &merge);
// The element a design page gets after its ready element, also when that is empty: it tells the
// program the page has loaded, and stops countdowns again after every resize.
QString DesignPageLoadedElement(TQxPageMerge &merge);
