// The content-driven phases of the merge, as one ordered table of rules each.
#include "generator/pages/uqxContentRules.h"

#include "generator/pages/uqxConsentBanner.h"
#include "generator/pages/uqxDesignScripts.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxShopScripts.h"
#include "generator/pages/uqxTopWidgets.h"
#include "generator/uqxGenerator.h"

#include <array>

using namespace Qt::StringLiterals;

// Runs the content rules of a page merge from two fixed tables, one per phase. AddContentScripts
// and AddLateContentCode walk their table from top to bottom and hand the same merge to each row,
// so a rule sees the page and the collected code as the rows before it left them. The two picker
// rules search the ready code collected so far, so code that a later row adds does not trigger
// them.
void QxRules::DatePicker(TQxPageMerge &merge)
{
    // ".datepicker" does not occur in ".daterangepicker", so a page with only a range picker fails
    // this test and gets its scripts from row 30.
    if (merge.Gen.FGP_DocReadyJs.contains(u".datepicker"_s))
        AddDatePickerScripts(merge);
}

// Its files are listed once already when the page has both pickers; its inline parts come twice.
void QxRules::DateRangePicker(TQxPageMerge &merge)
{
    if (merge.Gen.FGP_DocReadyJs.contains(u".daterangepicker"_s))
        AddDatePickerScripts(merge);
}

// Gives AddTopWidgets, which takes the generator, the signature that Apply needs.
static void TopWidgets(TQxPageMerge &merge)
{
    AddTopWidgets(merge.Gen);
}

// Position decides the order; the loops never read Row. Row 45 passes the page and the listed
// scripts through HoldOutsideScripts, so an outside script added by a later row would not wait for
// consent. The size must match the rows: a missing row would leave a null Apply that the loop
// calls.
static constexpr std::array<TQxContentRule, 49> kContentRules{{
    {1, QxRules::PhotoSwipe},
    {2, QxRules::LottiePlayer},
    {3, QxRules::DotLottiePlayer},
    {4, QxRules::TikTok},
    {5, QxRules::CopyLink},
    {6, QxRules::FieldVisibility},
    {7, QxRules::Swipe},
    {8, QxRules::MultiPictureViewer},
    {9, AddSiteAgreement},
    {10, QxRules::Snow},
    {11, QxRules::Ribbon},
    {12, QxRules::Zoom},
    {13, QxRules::Twitter},
    {14, QxRules::Ads},
    {15, QxRules::Chart},
    {16, QxRules::Counter},
    {17, QxRules::TagCloud},
    {18, QxRules::Countdown},
    {19, QxRules::FoldingTitles},
    {20, QxRules::Captcha},
    {21, QxRules::ThemeFreeView},
    {22, QxRules::IntroductionButtons},
    {23, QxRules::NewWindowLinks},
    {24, QxRules::PrivacyLink},
    {25, QxRules::DialogStyleSheet},
    {26, QxRules::Lightbox},
    {27, QxRules::Dropdowns},
    {28, QxRules::IconFont},
    {29, QxRules::DatePicker},
    {30, QxRules::DateRangePicker},
    {31, QxRules::ThemeStyleSheet},
    {32, QxRules::SubscribePopup},
    {33, AddDesignStyleSheet},
    {34, QxRules::LeafletMaps},
    {35, QxRules::GoogleMaps},
    {36, QxRules::LinkedInShare},
    {37, QxRules::Calendar},
    {38, QxRules::Pinterest},
    {39, QxRules::ShareBars},
    {40, QxRules::Poll},
    {41, QxRules::MailingList},
    {42, QxRules::Comments},
    {43, QxRules::Animations},
    {44, QxRules::ScrollLinks},
    {45, AddCookieConsentBanner},
    {46, QxRules::CookiePlugin},
    {47, TopWidgets},
    {48, AddPreviewNotice},
    {49, AddDesignEditingScripts},
}};

// Row numbers continue from the first table, 50 to 59, and the size must match here too.
static constexpr std::array<TQxContentRule, 10> kLateContentRules{{
    {50, AddDesignLinkScripts},
    {51, QxRules::DisabledButtons},
    {52, QxRules::SidePanelHeight},
    {53, QxRules::BackgroundWidths},
    {54, QxRules::MailDisguise},
    {55, AddDesignMessageFunction},
    {56, QxRules::LanguageSwitch},
    {57, QxRules::ParagraphJump},
    {58, QxRules::WebPTest},
    {59, QxRules::LazyLoader},
}};

// The span views a static table, so it stays valid for the whole run.
std::span<const TQxContentRule> ContentRules()
{
    return kContentRules;
}

std::span<const TQxContentRule> LateContentRules()
{
    return kLateContentRules;
}

void AddContentScripts(TQxPageMerge &merge)
{
    for (const TQxContentRule &rule : kContentRules)
        rule.Apply(merge);
}

void AddLateContentCode(TQxPageMerge &merge)
{
    for (const TQxContentRule &rule : kLateContentRules)
        rule.Apply(merge);
}
