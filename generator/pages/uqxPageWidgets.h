#pragma once

#include <QString>

struct TQxPageRun;

// The site-wide widgets of the page frame, each filled into the frame by one function. Those
// here stand in until their widget is built: a head piece gives no text, and a body widget
// removes its marker (with the list item the skeleton put around it), so that the page shows
// nothing in its place.

// The marker replaced by `with`; when the skeleton holds the marker alone in a list item
// ("<li>" + marker + "</li>"), the whole item is replaced instead.
void ReplaceMarkerOrItsListItem(QString &frame, const QString &marker, const QString &with);

// Head: the googlebot tag, the favicon and browser-colour tags of every page.
QString GooglebotMetaTag(TQxPageRun &run);
QString FaviconTags(TQxPageRun &run);

// Body: the logo, the main menu, the customer-account and cart buttons,
// the search box, the share box, the language selector, the slider and the two footers. Put*
// fills its marker of the frame itself; the others give the text of their marker.
void PutLogo(TQxPageRun &run, QString &frame);
void PutMainMenu(TQxPageRun &run, QString &frame);
void PutAccountButton(TQxPageRun &run, QString &frame);
void PutCartButton(TQxPageRun &run, QString &frame);
void PutSearchBox(TQxPageRun &run, QString &frame);
void PutShareBox(TQxPageRun &run, QString &frame);
// The address of the share box's button of network ("facebook" or "twitter"): the stored
// account when it is a whole address, else the account on the network's host; empty for any
// other network and for an address a visitor's click must not follow.
QString GetShareAccountHref(TQxPageRun &run, const QString &network);
// uiLanguage (two letters) stands for the page's language when its locale names none.
QString LanguageMenu(TQxPageRun &run, const QString &uiLanguage);
void PutSlider(TQxPageRun &run, QString &frame);
QString FatFooter(TQxPageRun &run);
QString SmallFooter(TQxPageRun &run);
