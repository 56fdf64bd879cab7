#pragma once

#include <QString>

// Sites as a user gets them from the program, for whole builds: the site a new user starts with,
// and the same site after a user filled it with what a visitor meets most. Both are made with
// the program's default template, so a test using them needs the main window stand-in of
// SiteTest (support/SiteFixture.h) alive.
namespace NewSite {
// The public address the richer site is published at.
inline const QString kPublicAddress = QStringLiteral("https://www.example.org/");
// The languages of the richer site, the main one first.
inline const QString kMainLanguage = QStringLiteral("en");
inline const QString kFrench = QStringLiteral("fr");
inline const QString kArabic = QStringLiteral("ar");
// The stored addresses of the richer site's videos and the place of its map.
inline const QString kYouTubeAddress =
    QStringLiteral("https://www.youtube.com/watch?v=aqz-KE-bpKQ");
inline const QString kVimeoAddress = QStringLiteral("https://player.vimeo.com/video/76979871");
inline const QString kMapPlace = QStringLiteral("48.8584,2.2945");
// The richer site's Google Analytics measurement id.
inline const QString kAnalyticsCode = QStringLiteral("G-ZANVO12345");

// The site a new user gets on the first start: the default template under the name the program
// gives it ("My Web Site"), its home page as the template leaves it, nothing added. Writes it
// into folder (made when missing) and returns the site document's path ("site13.xml").
QString WriteDefault(const QString &folder);

// The default site and then, as a user would set them:
//  - its public address kPublicAddress, the sitemap and the RSS feed on (every paragraph of
//    every page is in the feed), the error pages, the basic search, the cookie consent notice,
//    the top banner (its text a hostile value) and Google Analytics (kAnalyticsCode);
//  - French and Arabic besides the main language English; every topic has its own name and
//    title in each language, as a user types them ("About us", "À propos", "من نحن" ...), so
//    that each language's pages have names of their own;
//  - besides the home page, in menu order, the topics (uids):
//      "about"    page "About us": one paragraph of text;
//      "design", "hosting"  pages "Design" and "Hosting", in the menu group "Services"
//                 ("Prestations", "خدمات"): the menu shows them in a drop-down;
//      "videos"   page "Videos": a YouTube paragraph (kYouTubeAddress) and a Vimeo paragraph
//                 (kVimeoAddress);
//      "contact"  page "Find us": a map paragraph on kMapPlace;
//      "notes"    page "Notes": one paragraph per hostile value of support/HostileValues.h, as
//                 its title (typed in the editor, so stored escaped) and its text, in every
//                 language.
// Returns the site document's path.
QString WriteRicher(const QString &folder);
} // namespace NewSite
