#pragma once

#include "support/SiteFixture.h"

#include <QString>
#include <QStringList>

#include <memory>

class TQxSite;

// A site that shows every kind of page a build makes, in two languages: English (United
// States) as the main language and Arabic, written right to left, as the second. Its dates are
// written month first whatever the user's locale. Its topics, in menu order, with their uids:
//   "home"    page: one item of three paragraphs: text "p-text", picture "p-pic", table
//             "p-table"; titled "Home" (4 characters) and "الرئيسية" (8).
//   "about"   page protected by a password, titled "About" (5) and "من نحن" (6).
//   "soon"    page under construction in both languages.
//   "photos"  album of three photos, items "ph1" to "ph3", each one picture paragraph.
//   "shop"    catalogue with prices and cart, five products "pr1" to "pr5", each with colour
//             variants (two values, two sub-items).
//   "news"    portal group holding the pages "news1" and "news2".
//   "guides"  group of type "article" holding the pages "guide1" and "guide2".
//   "events"  calendar.
//   "link"    external link to "https://example.org/" ("https://example.org/ar/" in Arabic).
// The shop sells in the United States with a sales tax, delivers by one used delivery mode
// ("post1": a used zone with amount and weight rates, an unused one), has rebates with two
// coupons ("Spring", 15 percent; a free delivery without code) and takes cash and wire
// transfers.
// The four photos ("a.png" for the page's picture, "ph1.png" to "ph3.png") lie in every size
// folder of the design output's media folder, with entries titled in both languages in the
// media catalogue. Titles, names and texts of the topics, items and paragraphs differ in each
// language.
namespace SiteBuild {
inline const QString kLanguage = QStringLiteral("en");
inline const QString kSecondLanguage = QStringLiteral("ar");
inline const QString kPassword = QStringLiteral("open sesame");
// Every topic uid in menu order.
QStringList TopicUids();

// Writes the site document, the media catalogue and the pictures into folder (made when
// missing): "site13.xml" is the document to open.
void WriteSite(const QString &folder);
} // namespace SiteBuild

// A test with the build site written into its site folder.
class SiteBuildTest : public SiteTest
{
protected:
    // Writes the build site and opens it with its data, in the main language; the password of
    // "about" is set (it is stored enciphered) and the site starts unmodified.
    std::unique_ptr<TQxSite> openBuildSite();
};
