/*
 * Decides which cookie controls are usable and converts button styles, banner icons, service texts
 * and ids between their shown and stored forms. The conversions come in pairs that must agree on
 * one format, as with BannerIconToStore and BannerIconMarkup, or ServiceTextToStored and
 * ServiceTextFromStored. The functions work on their arguments alone and hold no changing state;
 * the one outside effect is the addMedia callback, through which a picked file gets its stored
 * name.
 */
#include "steps/options/uqxCookieRules.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Works from the outermost switch inwards, and an early return leaves the later fields empty. With
// ComplyToGDPR false, for example, the two panels, Pages and Custom are set to false, while
// FirstPage, Overlay and the service rows keep no value.
TCookieControlEnabling CookieControlsEnabling(const TCookieControlStates &s)
{
    TCookieControlEnabling e;
    e.Consent = s.ComplyToGDPR;
    // Set before the first return, so the panels are switched off even when the rules stop there.
    if (!e.Consent || !s.Consent) {
        e.CustomBtnPanel = false;
        e.BannerPanel = false;
    }
    e.Pages = e.Consent;
    if (!e.Consent) {
        e.Custom = false;
        return e;
    }
    e.Custom = s.Consent;
    e.FirstPage = s.Consent;
    e.Overlay = s.Consent && s.Custom;
    e.OtherPages = e.Overlay;
    // Reading Overlay and, below, BannerPanel through * needs them assigned first, so these lines
    // must stay after those assignments.
    e.CustomBtnPanel = s.Consent && *e.Overlay;
    e.BannerPanel = s.Consent && s.Banner;
    e.TopPosition = s.HeaderEffectEmpty;
    // The link colour sits in the banner panel: usable only with it, and only with the link.
    e.LinkColor = *e.BannerPanel && s.MoreLink;
    e.SideBarGroup = s.SideBar;
    e.SkipPlaces = s.SkipCookies;
    // Without custom cookies the service rows stay empty, not false, so their controls are left as
    // they were.
    if (!s.Custom)
        return e;
    for (int i = 0; i < kCookieServiceCount; ++i)
        e.ServiceRows[size_t(i)] = s.Services[size_t(i)];
    return e;
}

QStringList ButtonStyleEntries()
{
    return {u"Standard Button=btn"_s,          u"Primary Button=btn btn-primary"_s,
            u"Info Button=btn btn-info"_s,      u"Success Button=btn btn-success"_s,
            u"Warning Button=btn btn-warning"_s, u"Danger Button=btn btn-danger"_s,
            u"Inverse Button=btn btn-inverse"_s, u"Disabled Button=btn disabled"_s};
}

QString ButtonStyleOfEntry(const QString &entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    // "Info Button=btn btn-info" gives "btn btn-info" here and "btn-info" after the blank;
    // "Standard Button=btn" has no blank and gives an empty style.
    const QString classes = eq < 0 ? entry : entry.mid(eq + 1);
    const qsizetype blank = classes.indexOf(u' ');
    return blank < 0 ? QString() : classes.mid(blank + 1);
}

int ButtonStyleEntryIndex(const QStringList &entries, const QString &style)
{
    // The "=" ties the match to the whole class list: an empty style finds only an entry ending in
    // "=btn", and "btn-info" finds index 2 of ButtonStyleEntries.
    const QString tail = style.isEmpty() ? u"=btn"_s : u"=btn "_s + style;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].endsWith(tail))
            return int(i);
    return -1;
}

int SidebarPosIndex(const QString &stored)
{
    if (stored == u"top")
        return 0;
    if (stored == u"mid")
        return 1;
    return 2;
}

QString SidebarPosText(int index)
{
    switch (index) {
    case 0:
        return u"top"_s;
    case 1:
        return u"mid"_s;
    default:
        return u"btm"_s;
    }
}

QString BannerIconMarkup(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    // Fewer than three UTF-16 units means a symbol followed by its size character, as
    // BannerIconToStore joins them. This test comes before the prefix tests, which need longer
    // texts.
    if (stored.size() < 3)
        return u"<QXTI-SYMBOL>"_s + stored + u"</QXTI-SYMBOL>"_s;
    if (stored.startsWith(u"MEDIA_UID_"))
        return u"<QXTI-ICOFILE>"_s + stored + u"</QXTI-ICOFILE>"_s;
    if (stored.startsWith(u"icon-") || stored.startsWith(u"fa fa-"))
        return u"<QXTI-ICOFONT>"_s + stored + u"</QXTI-ICOFONT>"_s;
    // Any other text is taken as a media uid lacking its prefix: "logo7" is wrapped as
    // "MEDIA_UID_logo7".
    return u"<QXTI-ICOFILE>MEDIA_UID_"_s + stored + u"</QXTI-ICOFILE>"_s;
}

QString BannerIconToStore(const QString &symbol, const QString &symbolSize, const QString &icon,
                          const std::function<QString(const QString &file)> &addMedia)
{
    // A chosen symbol wins over an icon. Just the first character of the size is kept, "0"
    // standing for none, so the size adds exactly one character.
    if (!symbol.isEmpty())
        return symbol + (symbolSize.isEmpty() ? u"0"_s : symbolSize.left(1));
    // Font icons and files already in the library are stored as they are; only other names reach
    // addMedia, so a known uid is not added again.
    if (icon.startsWith(u"icon-") || icon.startsWith(u"fa fa-") || icon.startsWith(u"MEDIA_UID_"))
        return icon;
    // An empty std::function would throw when called, hence the check; without a callback the file
    // stores nothing.
    if (!icon.isEmpty() && addMedia)
        return addMedia(icon);
    return QString();
}

bool CssIniUsesOnlineFont(const QString &cssIni)
{
    static const QLatin1StringView key("font-family=");
    qsizetype from = 0;
    // Looks at each "font-family=" in turn and stops at the first outside font. The search resumes
    // at the end of the value just read, so the position keeps growing and the loop ends.
    while ((from = cssIni.indexOf(key, from, Qt::CaseInsensitive)) >= 0) {
        from += key.size();
        qsizetype end = from;
        while (end < cssIni.size() && cssIni[end] != u'\n' && cssIni[end] != u'\r')
            ++end;
        QString value = cssIni.mid(from, end - from);
        // Quotes go before trimming and comparing, so "inherit" in quotes still counts as inherit.
        value.remove(u'"');
        value.remove(u'\'');
        value = value.trimmed();
        if (!value.isEmpty() && value.compare(u"inherit", Qt::CaseInsensitive) != 0 &&
            !value.contains(u".zip", Qt::CaseInsensitive))
            return true;
        from = end;
    }
    return false;
}

QString LegalTextsBlogAddress(const QString &address, const QString &uiLanguage)
{
    QString result = address;
    // Each "/en/" in the address is replaced; for a language other than exactly "fr" the address
    // comes back unchanged.
    if (uiLanguage == u"fr")
        result.replace(u"/en/"_s, u"/fr/"_s);
    return result;
}

std::optional<int> CookieExpiresDays(const QString &text)
{
    bool ok = false;
    const int days = text.toInt(&ok);
    // Text that is no integer or overflows int fails through ok; 0 and 366 fail the range.
    if (!ok || days < 1 || days > 365)
        return std::nullopt;
    return days;
}

QString ServiceDefaultTextEntry(const QString &caption)
{
    static const std::pair<const char16_t *, const char16_t *> table[] = {
        {u"ReCaptcha", u"RECAPTCHA-TEXT"}, {u"Google Analytics", u"GA-TEXT"},
        {u"Facebook Pixel", u"FBP-TEXT"},  {u"YouTube", u"YOUTUBE-TEXT"},
        {u"Vimeo", u"VIMEO-TEXT"},         {u"Facebook", u"FB-TEXT"},
        {u"Twitter", u"TWITTER-TEXT"},     {u"Google Adsense", u"ADS-TEXT"},
        {u"PInterest", u"PINIT-TEXT"},
    };
    // Whole captions are compared, case included, so "Facebook" cannot match "Facebook Pixel" and
    // the table order does not matter.
    for (const auto &[name, entry] : table)
        if (caption == QStringView(name))
            return QString::fromUtf16(entry);
    return QString();
}

QString ServiceTextFromStored(const QString &stored)
{
    QString text = stored;
    return text.replace(u"{CRLF}"_s, u"\n"_s);
}

QString ServiceTextToStored(const QString &text)
{
    QString stored = text;
    // The pair must go first: replacing single characters first would turn one "\r\n" into two
    // "{CRLF}" marks. Reading back gives "\n" whichever break was typed.
    stored.replace(u"\r\n"_s, u"{CRLF}"_s);
    stored.replace(u'\n', u"{CRLF}"_s);
    stored.replace(u'\r', u"{CRLF}"_s);
    return stored;
}

QString CleanPixelId(const QString &typed)
{
    QString id = typed;
    // Apostrophes go first so that blanks they enclosed are trimmed too: "' 123 '" gives "123".
    id.remove(u'\'');
    return id.trimmed();
}

bool IsPublisherIdStored(const QString &typed, const QString &makersId)
{
    // The same comparison as in AdConfWrites, so the two must stay in step. An empty text differs
    // from a non-empty maker's id and therefore counts as stored.
    return typed.trimmed().compare(makersId, Qt::CaseInsensitive) != 0;
}

QString AdScriptToStore(const QString &memo, const QString &placeholder)
{
    // The comparison is exact, so a placeholder edited by even one character is stored as a
    // script.
    return memo == placeholder ? QString() : memo;
}
