// The rules for pictures, players, embeds and widgets of paragraphs.
#include "generator/pages/uqxContentRules.h"

#include "generator/pages/uqxPagePhases.h"

void QxRules::PhotoSwipe(TQxPageMerge &) {}

void QxRules::LottiePlayer(TQxPageMerge &) {}

void QxRules::DotLottiePlayer(TQxPageMerge &) {}

void QxRules::TikTok(TQxPageMerge &) {}

void QxRules::CopyLink(TQxPageMerge &) {}

void QxRules::FieldVisibility(TQxPageMerge &) {}

void QxRules::Swipe(TQxPageMerge &) {}

void QxRules::MultiPictureViewer(TQxPageMerge &) {}

void QxRules::Snow(TQxPageMerge &) {}

void QxRules::Ribbon(TQxPageMerge &) {}

void QxRules::Zoom(TQxPageMerge &) {}

void QxRules::Twitter(TQxPageMerge &) {}

void QxRules::Ads(TQxPageMerge &) {}

void QxRules::Chart(TQxPageMerge &) {}

void QxRules::Counter(TQxPageMerge &) {}

void QxRules::TagCloud(TQxPageMerge &) {}

void QxRules::Countdown(TQxPageMerge &) {}

void QxRules::FoldingTitles(TQxPageMerge &) {}

void QxRules::Captcha(TQxPageMerge &) {}
