#pragma once

#include <QString>

class TQxGenerator;

// The two footers of every page, in the generation's mode and language: the fat footer, a grid
// of text sections in rows of the 12-column grid, and the small footer, one row of sections of
// equal width. On design pages each section is editable in place; elsewhere its text is page
// HTML.
QString GetFatFooterHtml(TQxGenerator &gen);
QString GetSmallFooterHtml(TQxGenerator &gen);
