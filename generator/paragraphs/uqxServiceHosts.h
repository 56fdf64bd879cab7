#pragma once

// Outside services that pages and paragraph objects embed, link to or load. Every host lives here,
// so that a service moving its address is one change. The checks that user-typed addresses pass
// before they become link or frame targets live in SharedUni/sNKUtilsHTML.h, for the theme and the
// model too.

namespace QxHosts {
// Video services: the player host (taken with the page's own scheme prefix) and the sample
// videos; the description service of the second service answers plain JSON.
inline constexpr const char *YouTubeEmbedHost = "www.youtube.com";
inline constexpr const char *YouTubeSample = "https://www.youtube.com/watch?v=aqz-KE-bpKQ";
inline constexpr const char *YouTubeSampleFR = "https://www.youtube.com/watch?v=YE7VzlLtp-4";
inline constexpr const char *VimeoDescriptionHost = "https://vimeo.com";
inline constexpr const char *VimeoSample = "https://player.vimeo.com/video/76979871";
inline constexpr const char *VimeoSampleFR = "https://player.vimeo.com/video/1084537";
// What the video address fields accept: the main host and domain and the short-link host of
// the first service, the page host and the player host of the second.
inline constexpr const char *YouTubeHost = "www.youtube.com";
inline constexpr const char *YouTubeDomain = "youtube.com";
inline constexpr const char *YouTubeShortHost = "youtu.be";
inline constexpr const char *VimeoHost = "vimeo.com";
inline constexpr const char *VimeoPlayerHost = "player.vimeo.com";
// The sample animation: a JSON animation laid with the program's scripts would need a file
// on the visitor's page, so the sample stays on the animation service.
inline constexpr const char *LottieSample =
    "https://assets2.lottiefiles.com/packages/lf20_u4yrau.json";
// The maker's channel of video tutorials, when the maker settings name none.
inline constexpr const char *MakerVideoChannel = "https://www.youtube.com/@quorel";
// Share networks: script and share-page addresses.
inline constexpr const char *FacebookSdkBase = "https://connect.facebook.net/";
inline constexpr const char *FacebookSharer = "https://www.facebook.com/sharer/sharer.php?";
inline constexpr const char *TwitterShare = "https://twitter.com/share";
inline constexpr const char *LinkedInScript = "https://platform.linkedin.com/in.js";
inline constexpr const char *PinterestPinButton = "https://www.pinterest.com/pin/create/button/";
inline constexpr const char *PinterestScript = "https://assets.pinterest.com/js/pinit.js";
// The host that tweet and timeline addresses name, followed by "/" and the name.
inline constexpr const char *TweetsHost = "twitter.com";
// Twitter's widgets script, taken with a scheme prefix; TikTok's embed script.
inline constexpr const char *TwitterWidgets = "platform.twitter.com/widgets.js";
inline constexpr const char *TikTokEmbedScript = "https://www.tiktok.com/embed.js";
// The loader of the search engine's ad network, taken with the page's scheme prefix.
inline constexpr const char *AdSenseLoader = "pagead2.googlesyndication.com/pagead/show_ads.js";
// What the consent banner recognises an embedded player of the two video services by.
inline constexpr const char *YouTubePlayer = "www.youtube.com/embed";
inline constexpr const char *VimeoPlayer = "player.vimeo.com/video";
// Measuring services: the first analytics script (taken with the page's scheme prefix), the tag
// script of the newer one (followed by the measurement id), the advertising pixel's script and
// its tracking picture (followed by the pixel id).
inline constexpr const char *UniversalAnalyticsScript = "www.google-analytics.com/analytics.js";
inline constexpr const char *GtagScript = "https://www.googletagmanager.com/gtag/js?id=";
inline constexpr const char *PixelScript = "https://connect.facebook.net/en_US/fbevents.js";
inline constexpr const char *PixelTracking = "https://www.facebook.com/tr?id=";
// Captcha services of forms: the first is followed by the language code.
inline constexpr const char *ReCaptchaScript = "https://www.google.com/recaptcha/api.js?hl=";
inline constexpr const char *TurnstileScript =
    "https://challenges.cloudflare.com/turnstile/v0/api.js";
// The public services of shared libraries, which pages may load in place of the laid copies:
// the library service (followed by the library, its version and the file) and the package
// service (followed by the npm package, "@" and its version, and the file below the package).
inline constexpr const char *PublicLibraryService = "https://cdnjs.cloudflare.com/ajax/libs/";
inline constexpr const char *PublicPackageService = "https://unpkg.com/";
// The parcel-shop picker of the shipping service; it needs the map library of the package
// service.
inline constexpr const char *ParcelShopPicker =
    "https://widget.mondialrelay.com/parcelshop-picker/"
    "jquery.plugin.mondialrelay.parcelshoppicker.min.js";
// The map service's script, taken with the page's scheme prefix: with the site's key, or from the
// host that serves it without one.
inline constexpr const char *GoogleMapsHost = "maps.googleapis.com";
inline constexpr const char *GoogleMapsKeylessHost = "maps.google.com";
} // namespace QxHosts
