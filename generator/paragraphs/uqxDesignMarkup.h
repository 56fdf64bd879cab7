#pragma once

#include <QString>

class TQxGenerator;
class TXMLTag;

// The editing markup of design pages: toolbars and the attributes of editable fields, the info
// badge of paragraphs with a background video and the file addresses of the program's own
// pictures. The site's operations of the same names forward to these.

// A design page with its editing markup: design mode while the design-editing switch is on.
bool IsDesignEditing(const TQxGenerator &gen);
// The floating editing toolbar of the design view for a page element of a kind ("tobotbtn" ...),
// for the HTML element ATagID or the paragraph ABrickVal; for design editing only.
QString GetDesignToolbar(const TQxGenerator &gen, const QString &AType,
                         const QString &ATagID = QString(), TXMLTag *ABrickVal = nullptr);
// The attributes that tie an editable field (the value xmlTagName inside xmlTagRef) to the site
// document, or empty outside design editing.
QString MakeCEAttr(const TQxGenerator &gen, const TXMLTag *xmlTagRef, const QString &xmlTagName);
// In design editing oTag + those attributes + ">" + content + cTag; otherwise content alone.
QString MakeCEAttr(const TQxGenerator &gen, const TXMLTag *xmlTagRef, const QString &xmlTagName,
                   const QString &content, const QString &oTag, const QString &cTag);
// The scroll-down button, which scrolls smoothly to the element of that id (or to its
// "_container" when the page has one).
QString GetGoDownButtonHtml(const TQxGenerator &gen, const QString &id);

// The badge over a paragraph with a background video; a click asks the design view to explain it.
QString GetBkgVideoInfoBox();
// The path part of a file address for a path with "\" or "/" separators (both become "/"):
// blanks and the characters that mean something in an address are written as "%" + hexadecimal
// code.
QString EncodeFileURLPath(const QString &path);
// The text as a script string literal that may stand in a double-quoted handler attribute.
QString ScriptLiteralInAttr(const QString &text);
// The text as a complete single-quoted script string literal that may stand inside a script
// element: quotes, backslashes, line breaks, U+2028, U+2029 and "<" are written as escapes.
QString ScriptStringLiteral(const QString &text);
