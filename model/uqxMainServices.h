#pragma once

#include "SharedUni/sNKProgramServices.h"

#include <QString>

class TQxSite;

// What the site model asks of the program's one main window beyond the program services: the
// current site and the publication flag. The main window derives from it and registers itself
// with SetQxMainServices; without one (tests, tools) a headless stand-in answers.
class TQxMainServices : public TProgramServices
{
public:
    TQxMainServices();
    ~TQxMainServices() override;

    // The open site; null when none is open. A site sets it to itself while it is being opened.
    TQxSite *FCurrentSite = nullptr;
    // True while a publication runs.
    bool FPublishing = false;

    // The recently used site files, one full path of a "site13.xml" per line (CR LF), newest
    // first: the existing files of [General] "MRU_V13", then every site of the search folder not
    // listed yet. Writes the combined list back to "MRU_V13".
    QString GetMRU();
};

// The registered main window, or the headless stand-in.
TQxMainServices &QxMainServices();
// Registers the main window (null goes back to the stand-in), as the program services too; the
// caller keeps ownership.
void SetQxMainServices(TQxMainServices *services);

class TXMLTag;
// Per-language values of the open site (the main window's current site); the default, or
// nothing written, when no site is open.
QString ReadSiteLocString(const TXMLTag *tag, const QString &path, const QString &defValue,
                          bool bIsAttr = false);
void WriteSiteLocString(TXMLTag *tag, const QString &path, const QString &value,
                        bool bIsAttr = false);
// The site message catalogue of a language for the open site: its own one in the data folder
// when it exists, else the default catalogue (see the locale folder's GetLCSiteMessagesFile).
QString GetLCSiteMessagesFile(quint32 LCID, bool bFallbackEn);
