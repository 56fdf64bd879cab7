#pragma once

#include <QString>
#include <QStringList>

// The table of the site messages: the fixed, ordered list of the message ids that a generated
// site shows its visitors, which the user checks, edits and translates per language. Its order
// is the order of the lines of every catalogue written from it.

// The six pages of the table, in table order.
enum class TSiteMessagePage { General, Shop, SE, IServ, Errors, CustomerAccounts };

struct RSiteMessagePage
{
    const char *Name;    // "General", "Shop", "SE", "IServ", "Errors", "CustomerAccounts"
    const char *Caption; // the English caption of the page's tab
    int First;           // table position of the page's first message
    int Count;           // number of messages of the page
};

// The six pages in table order.
const RSiteMessagePage *SiteMessagePages(int *count);
// Number of messages of the table (317).
int SiteMessageCount();
// The message id at a table position; empty outside the table.
QString SiteMessageId(int position);
// Every message id in table order.
QStringList SiteMessageIds();
// The description of a message: its id in the user-interface language; for an error page's
// message the translated "Error", a blank and its status code. Its key stays the id.
QString SiteMessageDescription(int position);
// The caption of a page's tab in the user-interface language.
QString SiteMessagePageCaption(TSiteMessagePage page);
