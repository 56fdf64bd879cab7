/*
 * Turns stored settings, list texts and the interface language into what the options pages show:
 * entry names, help links, captions, list positions and the verification and hosting texts. Apart
 * from the two readers at the end, the functions work from their arguments and the translations
 * and keep no state, so no order of calls is needed. A position or link that cannot be found comes
 * back as -1 and an unknown tag as null, which the caller has to test before using the result.
 */
#include "steps/options/uqxSettingsRules.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "locale/uqxTranslate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct TTagEntry
{
    int Tag;
    const char *Entry;
};

// The first row with a matching tag wins, so a tag belongs here once. The texts are literals: the
// pointer handed out stays valid and must not be freed.
constexpr TTagEntry kTagEntries[] = {
    {2, "lyliServ"},       {3, "lylSearchEngine"},   {4, "lylML"},
    {5, "lylAdvertising"}, {6, "lylGoogle"},         {7, "lylRSS"},
    {8, "lylCookiesPrivacy"}, {9, "lylHTML"},        {10, "lylRobotsHtaccess"},
    {11, "lylZanvoSettings"}, {12, "lylSiteNavigation"},
};

struct TPageHelp
{
    const char *Page;
    int Link;
};

constexpr TPageHelp kPageHelp[] = {
    {"tabSearchEngine", 13}, {"tabHTML", 18},        {"tabiServ", 25}, {"tabGoogle", 32},
    {"tabAdvertising", 33},  {"tabML", 19},          {"tabZanvoSettings", 38},
};

} // namespace

// Kept in lower case because IServiceCapText lowers the host before comparing the two. The extern
// declaration in the header gives the constant external linkage; a const at namespace scope is
// otherwise private to its source file.
const QString kFreeHostFtpServer = u"ftpupload.net"_s;

const char *SettingsEntryOfTag(int Tag)
{
    for (const TTagEntry &entry : kTagEntries)
        if (entry.Tag == Tag)
            return entry.Entry;
    return nullptr;
}

// Page names match without regard to case, so "TABGOOGLE" gives 32 as well.
int SettingsHelpLinkOfPage(const QString &pageName)
{
    for (const TPageHelp &help : kPageHelp)
        if (pageName.compare(QLatin1StringView(help.Page), Qt::CaseInsensitive) == 0)
            return help.Link;
    return -1;
}

int SettingsFirstPage(int lastSettingsTab, int pageCount)
{
    // std::clamp needs a lower bound no greater than the upper one; without pages the bounds would
    // be 0 and -1. With 13 pages a stored 20 gives 12 and a stored -3 gives 0.
    if (pageCount <= 0)
        return -1;
    return std::clamp(lastSettingsTab, 0, pageCount - 1);
}

QString SettingsTitle(const QString &caption, const QString &uiLanguage)
{
    static const QString ampersand = u" & "_s;
    const qsizetype at = caption.indexOf(ampersand);
    if (at < 0)
        return caption;
    QString replacement;
    if (uiLanguage == u"es"_s)
        replacement = u" y "_s;
    else if (uiLanguage == u"it"_s || uiLanguage == u"pt"_s)
        replacement = u" e "_s;
    else
        return caption;
    // Replaced by position, so only the first " & " changes. The language code must be exactly
    // "es", "it" or "pt"; any other returns the caption untouched.
    QString title = caption;
    title.replace(at, ampersand.size(), replacement);
    return title;
}

QString SettingsRssEntryCaption(const QString &uiLanguage)
{
    if (uiLanguage == u"es"_s)
        return u"Sitemap y RSS"_s;
    if (uiLanguage == u"it"_s || uiLanguage == u"pt"_s)
        return u"Sitemap e RSS"_s;
    return _("Sitemap && RSS");
}

int SelectEntryByValue(const QStringList &entries, const QString &value, bool ownerDrawn)
{
    if (ownerDrawn) {
        // The "=" is part of the suffix so that value "3" finds "Thick=3" but not "Wide=13".
        const QString suffix = u'=' + value;
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].endsWith(suffix))
                return int(i);
    }
    return int(entries.indexOf(value));
}

int WidthEntryOrFallback(const QStringList &entries, const QString &stored, bool fallbackLast)
{
    const qsizetype at = entries.indexOf(stored);
    if (at >= 0)
        return int(at);
    // Row 0 does not exist in an empty list, so -1 is returned before the fallback is chosen.
    if (entries.isEmpty())
        return -1;
    return fallbackLast ? int(entries.size() - 1) : 0;
}

// Reads ASCII digits up to the first other character: "250px" goes 2, 25, 250 and stops at "p",
// while "-5" and " 7" give 0.
int LeadingNumber(const QString &text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Capped at the largest 32-bit int after each digit; the product is formed in 64 bits, so
        // even a very long run of digits cannot overflow it.
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), 0x7fffffff);
    }
    return int(value);
}

// The whole trimmed text must be a number: " 120 " gives 120, "12px" and "-1" fail. On failure
// size keeps its former value.
bool ParseMinPictureSize(const QString &text, int &size)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0)
        return false;
    size = value;
    return true;
}

TVerificationDisplay VerificationDisplay(int method, const QString &metaTag,
                                         const QString &fileName, const QStringList &methods)
{
    TVerificationDisplay shown;
    // A method beyond the end of the list also falls back to 0, which keeps methods[method] below
    // within range.
    if (method < 0 || method > 3 || method >= methods.size())
        method = 0;
    if (method > 0) {
        // The list entry continues the sentence "Click here to ", hence its lower-case first
        // letter.
        QString entry = methods[method];
        if (!entry.isEmpty())
            entry[0] = entry[0].toLower();
        shown.ChangeCaption = _("Click here to ") + entry;
    }
    if (method == 1 || method == 2) {
        shown.EditText = method == 1 ? metaTag : fileName;
        // Methods 1 and 2 have a value to store: with one, the label, edit and "Modify" show;
        // without one, only the button that offers to add it.
        const bool stored = !shown.EditText.isEmpty();
        shown.LabelText =
            method == 1 ? _("Google meta tag of your website") : _("Name of your Google HTML file");
        shown.LabelShown = shown.EditShown = shown.ModifyShown = stored;
        shown.ChangeShown = !stored;
    } else if (method == 3) {
        shown.LabelText = _("You must contact your host provider to add a TXT record to the DNS");
        shown.LabelShown = true;
    }
    return shown;
}

// Chooses by php first: yes leads to the texts about mail support, no to the untested or
// unsupported texts, and any other value to the notice that no host is configured.
QString IServiceCapText(TIServCapValue php, TIServCapValue phpMail, const QString &hostName,
                        const QString &ftpServer, TIServCapValue presetPhpMail)
{
    if (php == icvYes) {
        const QString hint =
            _("You may run a PHP support test from step 4 of the <a>hosting configuration "
              "wizard</a>.");
        if (phpMail == icvYes)
            return _("Zanvo has detected that your web hosting supports all the i-Services. ") +
                   u' ' + hint;
        QString text = _("Zanvo has detected that your web hosting supports PHP scripting but "
                         "not the mail() function required by some i-services like form and "
                         "orders submission.");
        const qsizetype at = text.indexOf(u"()"_s);
        if (at >= 0)
            text.remove(at, 2);
        return text + u' ' + hint;
    }
    if (php == icvNo) {
        QString host = hostName;
        const QString customize = u"<Customize>"_s;
        // A placeholder instead of a real host name says nothing about the host, so the FTP server
        // stands in for it. The placeholder is recognised both translated and in English.
        if (host == _("<Customize>") || host == customize || host.startsWith(u"<Person"_s))
            host = ftpServer;
        host = host.toLower();
        // The firm "doesn't seem to support PHP" is kept for a host other than the free one whose
        // preset promises mail support; otherwise the result counts as not tested yet.
        if (host == kFreeHostFtpServer || presetPhpMail != icvYes)
            return _("No PHP test has been performed yet. To make sure all i-services will work "
                     "correctly on your web space it's highly recommended to <a>try to run a new "
                     "PHP test and/or choose another host provider</a>.");
        return _("Your web hosting doesn't seem to support PHP scripts.\r\nThe i-Services will "
                 "probably not work correctly on your website. You may <a>choose another host "
                 "provider and/or try to run a new PHP test</a>.");
    }
    return _("NO HOST SERVER CONFIGURED YET\r\nPlease contact your host provider to make sure "
             "your web space will support PHP before to <a>configure your host and run a PHP "
             "test</a>.");
}

QString IntroPageButtonCaption(bool hasIntroPage, bool englishInterface)
{
    // The second part is lowered because it follows "Add": "Add an introduction/agreement page" is
    // then cut to "Add an introduction", and English gets " page" back.
    QString caption = hasIntroPage ? _("See your introduction/agreement page")
                                   : _("Add") + u' ' + _("An introduction/agreement page").toLower();
    const qsizetype slash = caption.indexOf(u'/');
    if (slash >= 0) {
        caption.truncate(slash);
        if (englishInterface)
            caption += u" page"_s;
    }
    return caption;
}

QString ScrollButtonsCaption(const QString &backToTop, const QString &scrollDown)
{
    QString between;
    const qsizetype open = scrollDown.indexOf(u'"');
    // The second quote is searched only after the first. Without a pair, between stays empty and
    // the caption ends in an empty pair of quotes.
    const qsizetype close = open >= 0 ? scrollDown.indexOf(u'"', open + 1) : -1;
    if (open >= 0 && close > open)
        between = scrollDown.mid(open + 1, close - open - 1);
    if (!between.isEmpty())
        between[0] = between[0].toUpper();
    return backToTop + u" + \""_s + between + u'"';
}

QString RulesHeading(const QString &errorsAndRules)
{
    const qsizetype at = errorsAndRules.indexOf(u"&&"_s);
    // Skips both ampersands: in "Errors && Rules" they start at 7, so mid(9) gives " Rules",
    // trimmed to "Rules".
    if (at >= 0)
        return errorsAndRules.mid(at + 2).trimmed();
    const qsizetype first = errorsAndRules.indexOf(u' ');
    const qsizetype second = first >= 0 ? errorsAndRules.indexOf(u' ', first + 1) : -1;
    // "Errores y reglas" has no "&&" and yields "reglas"; with fewer than two blanks the whole
    // text is the heading.
    return second >= 0 ? errorsAndRules.mid(second + 1).trimmed() : errorsAndRules.trimmed();
}

int GetMenuBtnMaxCount()
{
    return ProgramServices().Settings().ReadInteger(u"General"_s, u"MenuBtnMaxCount"_s, 9);
}

int GetMenuBtnTextMaxLen()
{
    return ProgramServices().Settings().ReadInteger(u"General"_s, u"MenuBtnTextMaxLen"_s, 22);
}
