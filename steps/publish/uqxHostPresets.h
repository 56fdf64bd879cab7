#pragma once

// The host presets of the program's list "hosts13.ini" (one section per web host, maker data
// downloaded again by "Update the list") as the web-host wizard reads them, and the update of
// that list from the maker's web site.

#include <QString>
#include <QStringList>

#include <functional>

class TCustomIniFile;

// "yes" or "1", in any case: how the list writes a switch that is on.
bool IsHostYes(const QString &value);

// One section of the list, its missing keys read as their defaults.
struct THostPreset
{
    QString name;
    QString ftp;  // server template, may hold "[ID]" and a "/dir" after the server
    QString site; // address template without scheme: "[ID]", "[IDFL]"
    QString web;  // the host's home page
    QString login = QStringLiteral("[ID]");
    QString activate; // where the customer activates the web space
    QString support;  // the host's help pages
    QString country;  // upper-case two-letter code
    QString iservcap;
    bool passive = true;
    bool ssl = false;
    int ftpMode = 0; // 0 FTP, 1 FTPS, 2 SFTP
    bool encodePassword = true;
    bool subdomain = false;
};
THostPreset ReadHostPreset(TCustomIniFile &hosts, const QString &name);

// The section names the list shows, sorted, without those holding "#" (notes of the maker).
QStringList FillHostList(TCustomIniFile &hosts);
// The entry chosen where there is no choice: "Free" for the French interface when listed, else
// the first entry; empty when the list is empty.
QString DefaultHostEntry(const QStringList &entries, const QString &uiLanguage);
// The name an entry is drawn with: cut before " France", else before " (".
QString HostEntryShownName(const QString &name);
// The drawn text: shown name + " (" + country name + ")".
QString HostEntryText(const QString &name, const QString &countryName);

// The names that stand for a server typed by hand: the translated "<Customize>", "<Customize>"
// itself and the "<Person..." of old documents.
bool IsCustomHostName(const QString &name);
// A preset whose customers each get a webspace name of their own ("SUBDOMAIN").
bool IsSubdomainHost(bool custom, const THostPreset &preset);

// The update of the list: what happened, so that the caller tells the user.
enum class THostListUpdate {
    Offline,  // no Internet
    UpToDate, // the maker's list has our size (or gives none)
    Declined, // the user did not want the newer list
    Empty,    // the download brought nothing
    Garbled,  // the download is no host list: ours stays
    Failed,   // ours could not be replaced
    Updated,
};
// Probes the Internet, compares the size of the maker's "/download/hosts13.ini" with ours, asks
// askDownload before downloading a list of another size, and replaces ours (in the writable data
// folder) atomically with a download that reads as an INI file with at least one host section.
THostListUpdate UpdateHostList(const std::function<bool()> &askDownload, int timeoutMs = 30000);
