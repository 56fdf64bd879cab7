#pragma once

#include <QString>

class TQxGenerator;

// The shared libraries that pages load: the site's own copies laid by the build, or, when the
// site takes its libraries from public services (outside design pages), the services' copies of
// the very same versions, which a browser runs only when their bytes match the laid files.

// The address of jQuery and of the Font Awesome style sheet for the pages of the generation.
QString JQueryAddress(const TQxGenerator &gen);
QString FontAwesomeAddress(const TQxGenerator &gen);
// The Lottie players (the JSON animation player and the ".lottie" player) and the Leaflet map
// library's style sheet and script.
QString LottiePlayerAddress(const TQxGenerator &gen);
QString DotLottiePlayerAddress(const TQxGenerator &gen);
QString LeafletStyleAddress(const TQxGenerator &gen);
QString LeafletScriptAddress(const TQxGenerator &gen);
// The package service's copies of the pinned Leaflet, for outside widgets that need the map
// library whatever the site's setting.
QString PublicLeafletStyleAddress();
QString PublicLeafletScriptAddress();
// The web-font loader of design pages, which load no script from outside the program.
QString DesignWebFontLoaderAddress();
// The integrity value a page gives with an address of the public service ("sha384-" + base64),
// so that a browser runs the service's file only when its bytes are those of the laid one;
// empty for any other address.
QString LibraryIntegrityOf(const QString &address);
// The attributes " integrity=... crossorigin=..." of such an address; empty for any other.
QString LibraryIntegrityAttrs(const QString &address);

// The integrity values of the laid jQuery and Font Awesome files ("sha384-" + base64).
QString JQueryIntegrity();
QString FontAwesomeIntegrity();
