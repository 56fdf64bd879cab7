/*
 * Builds the addresses, captions and badge texts of the side menu from two stores: the maker file,
 * read through MakerSetting, and the program's own settings. The address functions share one
 * pattern: a stored value wins, and a built-in default stands in when there is none. The news
 * count takes a separate path: StoreBlogPostCount saves it with its time, StoredBlogPostCount
 * reads the pair back, and BlogPostCountIsStale judges it. No state is held here between calls.
 */
#include "model/uqxSiteHomeLinks.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

using namespace Qt::StringLiterals;

// A missing key reads as empty text, which callers test to choose their fallback.
static QString MakerSetting(const QString &section, const QString &key)
{
    return IniReadString(ProgramServices().MakerFileName(u"quorel13.ini"_s), section, key,
                         QString(), 200);
}

TQxSiteHomeProduct SiteHomeProduct(const QString &section, const QString &language)
{
    TQxSiteHomeProduct product;
    // A missing key gives empty text, which is not "0", so the product stays visible.
    product.Visible = MakerSetting(section, u"enabled"_s).trimmed() != u"0"_s;
    QString address = MakerSetting(section, u"url"_s);
    // The fallback carries "%s" too, so the replacement below serves both cases.
    if (address.isEmpty())
        address = u"https://www."_s + section.toLower() + u".com/%s/"_s;
    product.Address = address.replace(u"%s"_s, language);
    return product;
}

QString GetLetrixBaseURL(const QString &key, const QString &defaultAddress)
{
    const QString address = MakerSetting(u"Letrix"_s, key).trimmed();
    return address.isEmpty() ? defaultAddress : address;
}

QString LetrixHomeAddress()
{
    return u"https://www.letrix.com/"_s;
}

QString SiteHomeChannelAddress(const QString &key, const QString &language)
{
    // "YouTubeChannel" with "fr" tries "YouTubeChannelFR", then "YouTubeChannelEN".
    QString address = MakerSetting(u"General"_s, key + language.toUpper());
    if (address.isEmpty())
        address = MakerSetting(u"General"_s, key + u"EN"_s);
    if (!address.isEmpty())
        return address;
    if (key == u"ZanvoWhatsAppHelp"_s)
        return MakerHomeAddress() + u"/en/zanvo-whatsapp-channel.html"_s;
    return MakerHomeAddress() + u"/en/zanvo-videos.html"_s;
}

QString ClausivaProductAddress()
{
    return ProgramServices().Settings().ReadString(u"General"_s, u"Clausiva"_s,
                                                   u"https://clausiva.ai"_s);
}

QString ClausivaBlogAddress(const QString &language)
{
    QString address = ProgramServices().Settings().ReadString(
        u"General"_s, u"Clausiva_blog"_s, MakerHomeAddress() + u"/en/clausiva-ai.html"_s);
    // Applies to a stored address as well; one without "/en/" stays as it is.
    if (language.toUpper() == u"FR"_s)
        address = ReplaceFirst(address, u"/en/"_s, u"/fr/"_s);
    return address;
}

QString QuotedWords(const QString &text)
{
    const qsizetype open = text.indexOf(u'"');
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'"', open + 1);
    // Also reached with a single, unpaired quote, which is then dropped.
    if (close < 0)
        return QString(text).remove(u'"');
    return text.mid(open + 1, close - open - 1);
}

QString WhatsAppChannelCaption(const QString &videoChannelCaption)
{
    return QString(videoChannelCaption).replace(u"YouTube"_s, u"WhatsApp"_s, Qt::CaseInsensitive);
}

TQxBlogPostCount StoredBlogPostCount()
{
    TCustomIniFile &settings = ProgramServices().Settings();
    TQxBlogPostCount stored;
    stored.Count = settings.ReadInteger(u"Updates"_s, u"BlogPostCount"_s, -1);
    stored.Checked = settings.ReadFloat(u"Updates"_s, u"LastBlogPostCountCheck"_s, 0);
    return stored;
}

void StoreBlogPostCount(int count, TDateTime checked)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    settings.WriteInteger(u"Updates"_s, u"BlogPostCount"_s, count);
    settings.WriteFloat(u"Updates"_s, u"LastBlogPostCountCheck"_s, checked);
}

bool BlogPostCountIsStale(const TQxBlogPostCount &stored, TDateTime now)
{
    // A check stored in the future (the clock was put back) is as good as none.
    const double hours = (now - stored.Checked) * 24.0;
    // Dates count in days: a difference of 0.05 is 1.2 hours and stale, while exactly one hour is
    // still fresh.
    return stored.Count < 0 || hours > 1.0 || hours < 0;
}

QString BlogBadgeText(int count)
{
    // Also covers -1, the count before any check.
    if (count <= 0)
        return QString();
    return count > 99 ? u"?"_s : QString::number(count);
}

QString BlogBadgeHint(int count)
{
    // The number goes in after translation, so a translated text must keep "%d".
    if (count > 1)
        return _("You did not read the %d latest news").replace(u"%d"_s, QString::number(count));
    return _("You did not read 1 latest news");
}
