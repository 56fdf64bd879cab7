#pragma once

#include "model/uqxSite.h"

#include <QString>
#include <QStringList>

// The rules of the options step that need no window: which entry a tag opens, the help of each
// page, the titles that depend on the interface language, and the states that the pages derive
// from the stored settings.

// The side-menu entry an activation's tag opens ("lylGoogle" for 6); null for tags that keep the
// page shown (0, 1, 13 and above, negative).
const char *SettingsEntryOfTag(int Tag);
// The help link of a page by its name ("tabGoogle" gives 32); -1 for pages without one.
int SettingsHelpLinkOfPage(const QString &pageName);
// The page shown first for [General] "LastSettingsTab": the last page from the page count on, the
// first one below 0.
int SettingsFirstPage(int lastSettingsTab, int pageCount);
// A page title in the interface language: its " & " reads " y " in Spanish and " e " in Italian
// and Portuguese.
QString SettingsTitle(const QString &caption, const QString &uiLanguage);
// The caption of the sitemap and RSS entry ("Sitemap && RSS" or the Spanish, Italian and
// Portuguese wording); its page caption is it with its first "&" removed.
QString SettingsRssEntryCaption(const QString &uiLanguage);

// Which entry of a list of "Name=value" texts stands for a value: in an owner-drawn list the
// first entry ending with "=" and the value, else (and in other lists) the entry equal to the
// value; -1 for none.
int SelectEntryByValue(const QStringList &entries, const QString &value, bool ownerDrawn);
// The entry of a width list equal to the stored text; when none is, the fallback entry (last or
// first), shown but never written.
int WidthEntryOrFallback(const QStringList &entries, const QString &stored, bool fallbackLast);

// The result limit as the edit gives it: the value of its leading digits, 0 without any.
int LeadingNumber(const QString &text);
// A picture size typed or chosen: a whole number of at least 0, else nothing is written.
bool ParseMinPictureSize(const QString &text, int &size);

// What the site-verification part of the Google page shows for a method (0 to 3, anything else
// counts as 0) and the stored values.
struct TVerificationDisplay
{
    bool LabelShown = false;
    bool EditShown = false;
    bool ChangeShown = false;  // the button that offers to add the value
    bool ModifyShown = false;  // "Modify" beside a stored value
    QString LabelText;
    QString EditText;
    QString ChangeCaption;     // empty for method 0
};
TVerificationDisplay VerificationDisplay(int method, const QString &metaTag,
                                         const QString &fileName, const QStringList &methods);

// The text over the i-Services rows by the host's capabilities. hostName and ftpServer are the
// stored host name and FTP server; presetPhpMail the preset's answer for "phpmail".
QString IServiceCapText(TIServCapValue php, TIServCapValue phpMail, const QString &hostName,
                        const QString &ftpServer, TIServCapValue presetPhpMail);
// The free hosting service's FTP server, whose PHP support is never taken for granted.
extern const QString kFreeHostFtpServer;

// The caption of the introduction page button; English captions end with " page" once cut at
// the "/".
QString IntroPageButtonCaption(bool hasIntroPage, bool englishInterface);
// "Back to top + "Scroll down"" from the two translated button texts.
QString ScrollButtonsCaption(const QString &backToTop, const QString &scrollDown);
// The heading of the smartphone rules: the part of "Errors && Rules" after its "&&" (after the
// second blank when the translation has no "&"), trimmed.
QString RulesHeading(const QString &errorsAndRules);

// [General] "MenuBtnMaxCount" (9) and "MenuBtnTextMaxLen" (22): the advice for the site menu.
int GetMenuBtnMaxCount();
int GetMenuBtnTextMaxLen();
