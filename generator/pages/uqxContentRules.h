#pragma once

#include <QString>

#include <span>

struct TQxPageMerge;

// The rules by which a page loads only the scripts and style sheets its content needs: each looks
// for its marker in the merged page or in the page's collected code and adds files, code or
// rewrites. They run in the order of their rows: the first table while the page's file lists
// are open, the second once the lists are in the page (only collected code reaches it then).
struct TQxContentRule
{
    int Row;
    // Tests its own condition and acts when it holds.
    void (*Apply)(TQxPageMerge &merge);
};

std::span<const TQxContentRule> ContentRules();
std::span<const TQxContentRule> LateContentRules();

// The script by which the links of a page whose address ends in "?qxscroll" scroll smoothly to
// their bookmark; without keepAddress a clicked link loses the mark. With rebinding it may run
// again and again, as the design view runs it after every change of a text that may have added
// such a link: every link keeps one handler.
QString ScrollLinkScript(bool keepAddress, bool rebinding);

// The script that gives the paragraph whose id is uid, when it is shown beside its background
// picture (class "qx-bkgparag"), the width the page's load gives such paragraphs, and keeps it on
// every resize of the window: the design view runs it after it put the paragraph in the page
// again. The uid reaches the page as a JSON literal.
QString ParagAsideWidthScript(const QString &uid);

// The rules, by the content they answer.
namespace QxRules {
// Pictures, players, embeds and widgets of paragraphs.
void PhotoSwipe(TQxPageMerge &merge);          // 1
void LottiePlayer(TQxPageMerge &merge);        // 2
void DotLottiePlayer(TQxPageMerge &merge);     // 3
void TikTok(TQxPageMerge &merge);              // 4
void CopyLink(TQxPageMerge &merge);            // 5
void FieldVisibility(TQxPageMerge &merge);     // 6
void Swipe(TQxPageMerge &merge);               // 7
void MultiPictureViewer(TQxPageMerge &merge);  // 8
void Snow(TQxPageMerge &merge);                // 10
void Ribbon(TQxPageMerge &merge);              // 11
void Zoom(TQxPageMerge &merge);                // 12
void Twitter(TQxPageMerge &merge);             // 13
void Ads(TQxPageMerge &merge);                 // 14
void Chart(TQxPageMerge &merge);               // 15
void Counter(TQxPageMerge &merge);             // 16
void TagCloud(TQxPageMerge &merge);            // 17
void Countdown(TQxPageMerge &merge);           // 18
void FoldingTitles(TQxPageMerge &merge);       // 19
void Captcha(TQxPageMerge &merge);             // 20

// The page as a whole: its views, links, footer, theme and maps.
void ThemeFreeView(TQxPageMerge &merge);       // 21
void IntroductionButtons(TQxPageMerge &merge); // 22
void NewWindowLinks(TQxPageMerge &merge);      // 23
void PrivacyLink(TQxPageMerge &merge);         // 24
void DialogStyleSheet(TQxPageMerge &merge);    // 25
void Lightbox(TQxPageMerge &merge);            // 26
void Dropdowns(TQxPageMerge &merge);           // 27
void IconFont(TQxPageMerge &merge);            // 28
void DatePicker(TQxPageMerge &merge);          // 29
void DateRangePicker(TQxPageMerge &merge);     // 30
void ThemeStyleSheet(TQxPageMerge &merge);     // 31
void SubscribePopup(TQxPageMerge &merge);      // 32
void LeafletMaps(TQxPageMerge &merge);         // 34
void GoogleMaps(TQxPageMerge &merge);          // 35

// Social networks, services of the site and page effects.
void LinkedInShare(TQxPageMerge &merge);       // 36
void Calendar(TQxPageMerge &merge);            // 37
void Pinterest(TQxPageMerge &merge);           // 38
void ShareBars(TQxPageMerge &merge);           // 39
void Poll(TQxPageMerge &merge);                // 40
void MailingList(TQxPageMerge &merge);         // 41
void Comments(TQxPageMerge &merge);            // 42
void Animations(TQxPageMerge &merge);          // 43
void ScrollLinks(TQxPageMerge &merge);         // 44
void CookiePlugin(TQxPageMerge &merge);        // 46

// Once the lists are in the page.
void DisabledButtons(TQxPageMerge &merge);     // 51
void SidePanelHeight(TQxPageMerge &merge);     // 52
void BackgroundWidths(TQxPageMerge &merge);    // 53
void MailDisguise(TQxPageMerge &merge);        // 54
void LanguageSwitch(TQxPageMerge &merge);      // 56
void ParagraphJump(TQxPageMerge &merge);       // 57
void WebPTest(TQxPageMerge &merge);            // 58
void LazyLoader(TQxPageMerge &merge);          // 59
} // namespace QxRules
