#pragma once

#include <QString>

class TQxGenerator;

// The site map a paragraph stores as its text: the topics of the menu (bDisplayMenu) in menu
// order with their groups and drop-down labels as sub-lists, and (bDisplayHidden) the other
// topics with the cart, search and terms pages. Links are "TOPIC_UID_" tokens, which the page
// generator resolves each time the page is made. Empty when both are false.
// TQxSite::GenerateSiteMapObject forwards here.
QString GenerateSiteMapObject(TQxGenerator &gen, bool bDisplayMenu, bool bDisplayHidden);
