// Elements of every page that belong to no topic: the go-top and go-down buttons, the paragraph
// link buttons, external links, background pictures, the right-click menu, sub-menu arrows and
// the anti-robot checks of the site's forms.
#include "model/uqxSite.h"

#include "settings/uqxSettings.h"

// clang-format off
//              Property                         Kind    Element and key                                         Default              Notes
QX_SITE_SETTING(OpenExternalLinksInNewTab,       Bool,   u"site.general / external_links_in_new_tabs",           true,                ComparesFirst)
QX_SITE_SETTING(BkgImgHomepageOnly_TopicContent, Bool,   u"site.general / bkimg_homepage_only",                  {},                  None)
QX_SITE_SETTING(BkgImgHomepageOnly_Page,         Bool,   u"site.general / bkimg_page_homepage_only",             {},                  None)
QX_SITE_SETTING(ShowParagLinkBtn,                Bool,   u"site.general / showparaglinkbtn.used",                {},                  ComparesFirst)
QX_SITE_SETTING(ParagLinkButtonAction,           String, u"site.general / showparaglinkbtn.action",              u"open",             ComparesFirst)
QX_SITE_SETTER (DisableRightClick,               Bool,   u"site.general / disablerightclick",                    {},                  None)
QX_SITE_SETTING(SubmenuIndicatorDisplay,         Int,    u"site.general / submenu_indicators.display",           0,                   ComparesFirst)
QX_SITE_SETTING(UseSmileys,                      Bool,   u"site.general / smileys.enabled",                      {},                  None)
QX_SITE_SETTING(EnableCaptcha,                   Bool,   u"site.general / enablecaptcha",                        {},                  None)
QX_SITE_SETTING(UseReCaptcha,                    Bool,   u"site.general / recaptcha.used",                       {},                  None)
QX_SITE_GETTER (ReCaptchaPubKey,                 String, u"site.general / recaptcha.pubkey",                     {},                  None)
QX_SITE_GETTER (ReCaptchaPrivKey,                String, u"site.general / recaptcha.privkey",                    {},                  None)
QX_SITE_SETTING(UseTurnstile,                    Bool,   u"site.general / turnstile.used",                       {},                  None)
QX_SITE_GETTER (TurnstilePubKey,                 String, u"site.general / turnstile.pubkey",                     {},                  None)
QX_SITE_GETTER (TurnstilePrivKey,                String, u"site.general / turnstile.privkey",                    {},                  None)
QX_SITE_SETTING(UseGoTopButton,                  Bool,   u"site.general.gotopbutton / show",                     true,                None)
QX_SITE_SETTING(GoTopButtonStartPos,             Int,    u"site.general.gotopbutton / startpos",                 220,                 None)
QX_SITE_SETTING(GoTopButtonIcon,                 String, u"site.general.gotopbutton / icon",                     u"arrow-circle-up",  None)
QX_SITE_SETTING(GoTopButtonSize,                 String, u"site.general.gotopbutton / size",                     u"fa-2x",            None)
QX_SITE_SETTING(GoTopButtonColor,                String, u"site.general.gotopbutton / color",                    u"#000000",          None)
QX_SITE_SETTING(GoTopButtonBkgColor,             String, u"site.general.gotopbutton / bkgcolor",                 u"#a5a5a5",          None)
QX_SITE_SETTING(GoTopButtonRadius,               String, u"site.general.gotopbutton / radius",                   {},                  None)
QX_SITE_SETTING(GoDownButtonAnim,                String, u"site.general.gotopbutton / down_anim",                {},                  None)
QX_SITE_SETTING(GoDownButtonAnimCount,           Int,    u"site.general.gotopbutton / down_anim_count",          -1,                  None)
// clang-format on

bool TQxSite::DisableRightClick() const
{
    return QxSettings::Get(*this, kRowDisableRightClick);
}

// The keys are written into double-quoted attributes and script strings of the pages: a quote
// pasted with a key would end them.
static QString WithoutDoubleQuotes(QString key)
{
    return key.remove(u'"');
}

void TQxSite::SetReCaptchaPubKey(const QString &Value)
{
    QxSettings::Set(*this, kRowReCaptchaPubKey, WithoutDoubleQuotes(Value));
}

void TQxSite::SetReCaptchaPrivKey(const QString &Value)
{
    QxSettings::Set(*this, kRowReCaptchaPrivKey, WithoutDoubleQuotes(Value));
}

void TQxSite::SetTurnstilePubKey(const QString &Value)
{
    QxSettings::Set(*this, kRowTurnstilePubKey, WithoutDoubleQuotes(Value));
}

void TQxSite::SetTurnstilePrivKey(const QString &Value)
{
    QxSettings::Set(*this, kRowTurnstilePrivKey, WithoutDoubleQuotes(Value));
}
