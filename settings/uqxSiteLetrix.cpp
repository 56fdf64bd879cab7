// The Letrix e-mail campaign of a site: what it shows, the JSON text the service reads, and the
// request that sends it.
#include "settings/uqxSiteLetrix.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxLetrixLinks.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteHomeLinks.h"
#include "model/uqxTopic.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// Gathers a site's name, title, pictures, footer texts and share accounts into one campaign value,
// turns it into JSON and posts it. CreateLetrixCampaign drives the path: LetrixCampaignOf fills
// the fields, ToJSON writes them out, and the service's answer is opened or shown. Plain fields
// are escaped while the JSON is written, but product rows are inserted as they come, so they have
// to be built with the column and row functions beforehand. The logo and the hero are each found
// by trying several sources in a fixed order.
QString CleanCampaignText(const QString &text)
{
    QString clean = text;
    // Line breaks are replaced before trimming, so a trailing one survives as "<br>": "Shop\r\n"
    // becomes "Shop<br>", which Footer allows for. A lone CR or LF inside the text stays here and
    // is dropped later by LetrixJSONValue.
    clean.replace(u"\r\n"_s, u"<br>"_s).replace(u'\t', u' ').replace(u'"', u'\'');
    return clean.trimmed();
}

QString LetrixJSONValue(const QString &text)
{
    QString value = text;
    // Removed, not replaced by a blank: a value that did not pass through CleanCampaignText, such
    // as the sender's name, turns "A\tB" into "AB".
    value.remove(u'\r').remove(u'\n').remove(u'\t');
    return EncodeJSONString(value);
}

// "name": value, the spacing of most members.
static QString Member(const char *name, const QString &value)
{
    // The name is written unescaped, so it must be a plain literal; the value brings its own
    // quotes.
    return u'"' + QLatin1StringView(name) + u"\": "_s + LetrixJSONValue(value);
}

// "name" : value, the spacing of the hero and the product columns.
static QString SpacedMember(const char *name, const QString &value)
{
    return u'"' + QLatin1StringView(name) + u"\" : "_s + LetrixJSONValue(value);
}

QString LetrixProductColumnJSON(const QString &text, const QString &imgSrc, const QString &imgHref)
{
    return u'{' +
           QStringList{SpacedMember("text", text), SpacedMember("buttonTitle", u"+"_s),
                       SpacedMember("imgSrc", imgSrc), SpacedMember("imgHref", imgHref)}
               .join(u',') +
           u'}';
}

// The columns must be finished JSON objects, since they are joined without escaping; an empty list
// gives an empty array. Rows differ in their id by number alone, so the caller has to pass a
// different number for each row of a campaign.
QString LetrixProductRowJSON(int number, const QStringList &columns)
{
    return u'{' +
           QStringList{Member("id", u"qx-product-row-"_s + QString::number(number)),
                       Member("type", u"features"_s), Member("align", u"center"_s)}
               .join(u',') +
           u",\"columns\": ["_s + columns.join(u',') + u"]}"_s;
}

// Empty fields are still written, as empty strings, so the set of members stays the same for each
// campaign. What varies is the content of "sections", which is an empty array when there is
// neither a hero nor a row.
QString TLetrixCampaign::ToJSON() const
{
    QStringList sections;
    if (!HeroSrc.isEmpty())
        sections << u'{' +
                        QStringList{SpacedMember("id", u"qx-hero"_s),
                                    SpacedMember("type", u"hero"_s),
                                    SpacedMember("heroSrc", HeroSrc)}
                            .join(u',') +
                        u'}';
    // The hero and the rows are joined only when both exist: a comma before "]" is no JSON.
    if (!Sections.isEmpty())
        sections << Sections;
    const QString message = QStringList{Member("lang", Lang),
                                        Member("preview", QString()),
                                        Member("logoSrc", LogoSrc),
                                        Member("logoHref", LogoHref),
                                        Member("slogan", Slogan),
                                        u"\"sections\": ["_s + sections.join(u',') + u']',
                                        Member("footer", Footer),
                                        Member("socialFacebook", Facebook),
                                        Member("socialTwitter", Twitter),
                                        Member("socialPinterest", Pinterest),
                                        Member("socialInstagram", Instagram),
                                        Member("socialYouTube", YouTube),
                                        Member("socialLinkedIn", LinkedIn),
                                        Member("linkColor", u"#2f96b4"_s),
                                        Member("buttonColor", u"#2f96b4"_s),
                                        Member("buttonRadius", u"8px"_s),
                                        Member("fontFamily", u"Vollkorn SC"_s),
                                        Member("fontSize", u"16px"_s),
                                        Member("templateStyle", u"3D"_s),
                                        Member("logoHeight", u"64px"_s),
                                        Member("linkColorDark", u"#ffffff"_s),
                                        Member("buttonColorDark", u"#ffffff"_s)}
                                .join(u',');
    const QString envelope =
        QStringList{Member("subject", QString()), Member("senderName", SenderName)}.join(u',');
    return u"{\"messageData\": {"_s + message + u"},\"envelopeData\": {"_s + envelope + u"}}"_s;
}

QString LetrixServiceHome()
{
    return GetLetrixBaseURL(u"url"_s, LetrixHomeAddress());
}

QString LetrixCampaignAddress()
{
    QString home = LetrixServiceHome();
    // Drops a closing slash, because the path appended below starts with one.
    if (home.endsWith(u'/'))
        home.chop(1);
    return home + u"/api/load-save-builder-campaign"_s;
}

// Returns a reference, so assigning to the result replaces the opener for later campaigns until it
// is assigned again. It must hold a callable: calling an empty std::function throws.
std::function<bool(const QString &)> &LetrixCampaignOpener()
{
    static std::function<bool(const QString &)> opener = ShellOpenURL;
    return opener;
}

namespace {

// The text of a file of the theme's working copy, read so that every section, the last one
// included, ends with a blank line: the reader drops the file's final line break.
QString ThemeWorkFile(const TQxSite &site, const QString &name)
{
    return ReadTextFile(site.ThemeSiteDataDir() + u"_frame/_work/"_s + name) + u"\r\n\r\n"_s;
}

// Tries the picture of the theme's logo, then the two site icons, and finally a picture of the
// service, so the result is never empty.
QString LogoAddress(const TQxSite &site, const QString &siteAddress)
{
    const QString section =
        CopyBetween(ThemeWorkFile(site, u"css.ini"_s), u"[#logo]"_s, u"\r\n\r\n"_s);
    // The section's last line has its line break too.
    const QString background = CopyBetween(section + u"\r\n"_s, u"background="_s, u"\r\n"_s);
    // Quotes around the file name are optional in CSS: url("a.png") and url(a.png) both give
    // a.png.
    QString picture = CopyBetween(background, u"url("_s, u")"_s);
    picture.remove(u'"').remove(u'\'');
    if (!picture.trimmed().isEmpty())
        return siteAddress + u"/_frame/"_s + picture.trimmed();
    QString icon = site.GetFaviconExPath(true);
    if (icon.isEmpty())
        icon = site.GetFaviconPath(true);
    if (!icon.isEmpty())
        return siteAddress + u'/' + icon;
    QString home = LetrixServiceHome();
    if (!home.endsWith(u'/'))
        home += u'/';
    return home + u"images/campaign-logo.png"_s;
}

// Takes the first slide of the theme's slider, or else the background picture of the first
// paragraph in the home page's first enabled item. Any gap on that way ends in an empty string,
// which makes ToJSON leave out the hero.
QString HeroAddress(const TQxSite &site, const QString &siteAddress)
{
    const QString slider =
        CopyBetween(ThemeWorkFile(site, u"html.ini"_s), u"[slider]"_s, u"\r\n\r\n"_s);
    // The file name ends at the "@": "slide1=a.jpg@x" gives "a.jpg".
    const QString slide = CopyBetween(slider, u"slide1="_s, u"@"_s);
    if (!slide.isEmpty())
        return siteAddress + u"/_frame/"_s + slide;
    TQxTopic *home = site.GetHomePage();
    if (!home || home->GetType() != u"page"_s)
        return QString();
    const TXMLTags items = home->Item_GetEnabledItems();
    // This check and the one on the paragraphs protect first(), which needs a list that is not
    // empty.
    if (items.isEmpty())
        return QString();
    const TXMLTags paragraphs = home->Item_GetBrickVals(items.first());
    if (paragraphs.isEmpty())
        return QString();
    const QString media =
        QxSettings::Get(site, paragraphs.first(), QxElementRows::kRowFrame_BkgPicture);
    if (media.isEmpty())
        return QString();
    return siteAddress + u'/' + site.ThemeMediaRelPath(media, 1600);
}

QString Footer(const TQxSite &site)
{
    const QString name = CleanCampaignText(QxSettings::Get(site, TQxSite::kRowOrganizationName));
    const QString address =
        CleanCampaignText(QxSettings::Get(site, TQxSite::kRowOrganizationAddress));
    const QString contact =
        CleanCampaignText(QxSettings::Get(site, TQxSite::kRowOrganizationContact));
    // Without this, a site with no organisation data would send an empty paragraph.
    if ((name + address + contact).isEmpty())
        return QString();
    QString footer = name;
    for (const QString &next : {address, contact}) {
        // Adds a break just between two parts that have text and lack one. Name "Shop", no address
        // and contact "Tel" give "Shop<br>Tel"; a name already ending in "<br>" gets no second
        // one.
        if (!footer.isEmpty() && !footer.endsWith(u"<br>"_s) && !next.isEmpty())
            footer += u"<br>"_s;
        footer += next;
    }
    return u"<p>"_s + footer + u"</p>"_s;
}

// An account the visitor could not reach as typed gets the address of the network's profiles.
QString Profile(const QString &account, const QString &domain)
{
    // An empty account must stay empty, or the campaign would link to the bare domain. With
    // "facebook.com", "Facebook.com/shop" is kept as typed, while "shop" gets the domain put in
    // front.
    if (domain.isEmpty() || account.isEmpty() || account.contains(domain, Qt::CaseInsensitive))
        return account;
    return u"https://"_s + domain + u'/' + account;
}

} // namespace

TLetrixCampaign LetrixCampaignOf(const TQxSite &site, const QString &sections)
{
    TLetrixCampaign c;
    const QString siteAddress = site.GetAbsoluteURL();
    const QString name = QxSettings::Get(site, TQxSite::kRowName).trimmed();
    c.Lang = site.FML_LangISO639;
    c.LogoSrc = LogoAddress(site, siteAddress);
    c.LogoHref = siteAddress;
    TQxTopic *home = site.GetHomePage();
    c.Slogan = CleanCampaignText(home ? home->TopicTextTitle() : QString());
    // Tested after cleaning, so a title made of blanks also falls back to the site's name.
    if (c.Slogan.isEmpty())
        c.Slogan = CleanCampaignText(name);
    c.HeroSrc = HeroAddress(site, siteAddress);
    c.Sections = sections;
    c.Footer = Footer(site);
    const auto account = [&site](const QxSettings::TRow<QxSettings::TKind::Bool> &enabled,
                                 const QxSettings::TRow<QxSettings::TKind::String> &value,
                                 const QString &domain) {
        // A network that is switched off yields an empty string even when an account is stored for
        // it.
        return QxSettings::Get(site, enabled) ? Profile(QxSettings::Get(site, value), domain)
                                              : QString();
    };
    c.Facebook = account(TQxSite::kRowShareFacebookEnabled, TQxSite::kRowShareFacebookAccount,
                         u"facebook.com"_s);
    c.Twitter = account(TQxSite::kRowShareTwitterEnabled, TQxSite::kRowShareTwitterAccount,
                        u"twitter.com"_s);
    // No domain is passed from here on, so Profile returns these accounts exactly as typed.
    c.Pinterest =
        account(TQxSite::kRowSharePinterestEnabled, TQxSite::kRowSharePinterestAccount, QString());
    c.Instagram =
        account(TQxSite::kRowShareInstagramEnabled, TQxSite::kRowShareInstagramAccount, QString());
    c.YouTube =
        account(TQxSite::kRowShareYoutubeEnabled, TQxSite::kRowShareYoutubeAccount, QString());
    c.LinkedIn =
        account(TQxSite::kRowShareLinkedInEnabled, TQxSite::kRowShareLinkedInAccount, QString());
    // Not cleaned like the slogan: double quotes in the name are kept and escaped by ToJSON.
    c.SenderName = name;
    return c;
}

void CreateLetrixCampaign(const TQxSite &site, const QString &sections)
{
    const QString answer =
        HTTPPostJSON(LetrixCampaignAddress(), LetrixCampaignOf(site, sections).ToJSON(),
                     kLetrixCampaignTimeoutMs);
    const QString home = LetrixServiceHome();
    // An empty home has to be ruled out first, because every string starts with the empty one and
    // an error text would then go to the opener. The answer is compared untrimmed, so it must
    // begin with the home address itself; trimming removes a closing line break before opening.
    if (!home.isEmpty() && answer.startsWith(home))
        LetrixCampaignOpener()(answer.trimmed());
    else
        ProgramServices().ShowMessage(answer);
}
