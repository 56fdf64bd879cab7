// Bringing documents and files of older program versions up to date.
#include "model/uqxSite.h"

void TQxSite::Check()
{
    // The site fields are read while older documents are brought up to date: older versions
    // kept their values inside the document.
    LoadSiteFields();
}
