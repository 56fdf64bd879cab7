#pragma once

// The scripts that put a new paragraph or sidebar panel into the live design page without a
// reload, and the sample texts the add dialog opens with. Every piece of HTML and every uid
// reaches the page as a JSON literal and elements are found with document.getElementById, so
// that no stored value becomes part of a selector or of the script's code.

#include <QString>

// The sample title and text (lines joined by CR LF) of a new paragraph or panel; the title is
// translated, the Latin text is not.
QString AddParagSampleTitle(bool panel);
QString AddParagSampleText(bool panel);
// The caption of the one-paragraph choice for a panel: the first "Paragraph" of the dialog's
// caption (letter case aside) replaced by "Panel" in lower case, both translated.
QString AddPanelOneParagCaption(const QString &caption);

// A panel into the sidebar: first, after the panel of afterUid, or (neither) at the end. A page
// without sidebar gets one of sidebarWidth columns after its content, which gives up as many.
QString AddPanelScript(const QString &html, const QString &afterUid, bool first, int sidebarWidth);
// A paragraph in a row of its own at the end of the content (at its start with first).
QString AddParagRowScript(const QString &html, bool first);
// The article's navigation bar below the content: removed before a paragraph is added at the
// end, and put back last.
QString RemoveBottomNavBarScript();
QString AppendBottomNavBarScript(const QString &navBar);
// The page scrolled to the paragraph of the uid.
QString ScrollToParagScript(const QString &uid);
// The page's inline editors made again, for the new paragraph's fields.
QString RecreateInlineEditorsScript();
