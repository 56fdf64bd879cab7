#pragma once

class TQxGenerator;

// Site-wide widgets that the page's scripts build once the document is ready, in every mode.

// The go-to-top button, shown after the set scrolling.
void AddGoTopButton(TQxGenerator &gen);
// The full-width notice above the header; one the visitor closed stays closed in that tab.
void AddTopBanner(TQxGenerator &gen);
// The header that stays at the top while scrolling, hiding or zooming out.
void AddFixedHeader(TQxGenerator &gen);
// The three, in that order.
void AddTopWidgets(TQxGenerator &gen);
