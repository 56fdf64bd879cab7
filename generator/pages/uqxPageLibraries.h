#pragma once

#include <QString>

class TQxGenerator;

// The shared libraries that pages load: the site's own copies laid by the build, or, when the
// site takes its libraries from public services (outside design pages), the services' copies of
// the very same versions, which a browser runs only when their bytes match the laid files.

// The script element of jQuery.
QString JQueryScriptTag(const TQxGenerator &gen);
// The link element of the Font Awesome style sheet.
QString FontAwesomeLinkTag(const TQxGenerator &gen);
// The web-font loader of design pages, which load no script from outside the program.
QString DesignWebFontLoaderAddress();

// The integrity values of the laid jQuery and Font Awesome files ("sha384-" + base64).
QString JQueryIntegrity();
QString FontAwesomeIntegrity();
