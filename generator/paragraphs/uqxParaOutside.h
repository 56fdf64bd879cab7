#pragma once

#include "SharedUni/sNKUtilsHTML.h" // SafeLinkTarget and SafeFrameTarget, used with the hosts
#include "generator/paragraphs/uqxServiceHosts.h" // QxHosts

#include <QString>

class TQxGenerator;

// The maker's download page, shared by previews of sites without an address of their own.
QString MakerDownloadPage();

// The scheme prefix that the generation's pages put before a host: "https://" or "http://" as
// the generation writes its own addresses, "http://" when it names none.
QString PageSchemePrefix(const TQxGenerator &gen);

// The text's UTF-8 bytes percent-encoded as a URI component: ASCII letters, digits and
// "-_.!~*'()" stay, every other byte becomes "%" and two upper-case hex digits; with
// blankAsPlus a blank is written "+".
QString EncodeURIComponent(const QString &text, bool blankAsPlus);
