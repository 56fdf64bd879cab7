// The head meta tags of a page: Open Graph and Twitter, favicons and browser colours, googlebot.
#include "generator/pages/uqxPageMeta.h"

#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageWidgets.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <exception>

namespace {

// The site's public address with the "/" that page and picture addresses follow.
QString SiteAddress(const TQxSite &site)
{
    const QString url = site.GetAbsoluteURL();
    return url.startsWith(u'/') ? url : url + u'/';
}

QString MetaProperty(const char *property, const QString &content)
{
    return QStringLiteral("<meta property=\"") + QLatin1StringView(property) +
           QStringLiteral("\" content=\"") + HTMLEscapeAttr(content) + QStringLiteral("\">");
}

QString MetaName(const char *name, const QString &content)
{
    return QStringLiteral("<meta name=\"") + QLatin1StringView(name) +
           QStringLiteral("\" content=\"") + HTMLEscapeAttr(content) + QStringLiteral("\">");
}

// The picture a card shows: its file, for the size, and its address below the site's root.
struct TOGPicture
{
    QString File;
    QString RelAddress;
};

// A stored file of the media library, with its address. Only a file inside the library's
// folders has one, so that no local path reaches a page.
TOGPicture LibraryFile(const TQxSite &site, const QString &file)
{
    if (!site.FMediaLib || file.isEmpty())
        return {};
    return {file, site.FMediaLib->GetMediaRelPathFromFP(file)};
}

TOGPicture LibraryMedia(const TQxSite &site, const QString &uid)
{
    if (!site.FMediaLib || uid.isEmpty())
        return {};
    return LibraryFile(site, site.FMediaLib->GetMediaFullPath(uid, 1600, false, false));
}

// The site's icon: the large one when there is one, as it suits a card better.
TOGPicture FaviconPicture(const TQxSite &site)
{
    QString uid = QxSettings::Get(site, TQxSite::kRowFaviconEx);
    if (uid.isEmpty())
        uid = QxSettings::Get(site, TQxSite::kRowFavicon);
    return LibraryMedia(site, uid);
}

// The texts of a card, cleaned but not escaped.
struct TOGCard
{
    QString Url;
    QString SiteName;
    QString Title;
    QString Description;
    TOGPicture Picture;
};

// The tags of a card: Open Graph first, then the Twitter card with its own copies.
QString CardTags(const QString &siteAddress, const TOGCard &card)
{
    QString tags;
    QString twitter;
    bool largePicture = false;
    if (!card.Url.isNull())
        tags += MetaProperty("og:url", card.Url);
    tags += QStringLiteral("<meta property=\"og:type\" content=\"website\">");
    if (!card.SiteName.isEmpty())
        tags += MetaProperty("og:site_name", card.SiteName);
    if (!card.Title.isEmpty()) {
        tags += MetaProperty("og:title", card.Title);
        twitter += MetaName("twitter:title", card.Title);
    }
    if (!card.Description.isEmpty()) {
        tags += MetaProperty("og:description", card.Description);
        twitter += MetaName("twitter:description", card.Description);
    }
    if (!card.Picture.RelAddress.isEmpty()) {
        const QString address = siteAddress + card.Picture.RelAddress;
        tags +=
            MetaProperty("og:image", address) + GetImageSizeTags(card.Picture.File, largePicture);
        twitter += MetaName("twitter:image", address);
    }
    return tags +
           MetaName("twitter:card", largePicture ? QStringLiteral("summary_large_image")
                                                 : QStringLiteral("summary")) +
           twitter;
}

} // namespace

QString CleanOGText(const QString &text)
{
    QString clean = text;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // A lone CR or LF breaks the line just the same; the cards show one line.
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    clean.replace(u'\t', u' ');
    clean.replace(u'"', u'\'');
    return clean.trimmed();
}

QString GetImageSizeTags(const QString &filePath, bool &largePicture)
{
    QSize size;
    try {
        size = GetPictureDimensions(filePath);
    } catch (const std::exception &) {
        // A picture that cannot be read still makes a card, only without its size.
        return QString();
    }
    const qint64 width = size.width();
    const qint64 height = size.height();
    if (width <= 0 || height <= 0)
        return QString();
    // Wider than 1.3 to 1, in whole numbers so that 1300 by 1000 stays on the small card.
    largePicture = width * 10 > height * 13;
    return QStringLiteral("<meta property=\"og:image:width\" content=\"") + QString::number(width) +
           QStringLiteral("\"><meta property=\"og:image:height\" content=\"") +
           QString::number(height) + QStringLiteral("\">");
}

QString GetOGMetaHEAD(TQxGenerator &gen, TQxTopic &topic)
{
    if (gen.Design() || !topic.UseOGMeta())
        return QString();
    const TQxSite &site = gen.Site();
    const QString siteAddress = SiteAddress(site);

    TOGCard card;
    card.Url = site.GetHomePage() == &topic ? siteAddress : siteAddress + topic.TopicHTMLFilename();
    card.SiteName = CleanOGText(site.Name());
    card.Title = CleanOGText(topic.OGTitle());
    card.Description = CleanOGText(topic.OGDesc());
    const QString img = topic.OGImg();
    if (img == QLatin1String("favicon"))
        card.Picture = FaviconPicture(site);
    else if (img == QLatin1String("firstimg"))
        card.Picture = LibraryMedia(site, topic.GetFirstTopicPictureUID());
    else if (!img.isEmpty())
        card.Picture = LibraryFile(site, topic.OGImgPath());
    return CardTags(siteAddress, card);
}

QString Item_GetOGMetaHEAD(TQxGenerator &gen, TQxTopic &topic, TXMLTag *item)
{
    if (gen.Design() || !topic.Item_GetUseOGMeta(item))
        return QString();
    const TQxSite &site = gen.Site();
    const QString siteAddress = SiteAddress(site);

    TOGCard card;
    // The item's own page file, when it has one; its card then points there.
    const QString fileName = topic.Item_GetMeta(item, QStringLiteral("filename"), QString());
    if (!fileName.isEmpty())
        card.Url = siteAddress + fileName;
    card.Title = CleanOGText(HTMLToText(topic.Item_GetMeta(
        item, QStringLiteral("itemmeta.og.title"), topic.Item_GetDefaultTitle(item))));
    card.Description = CleanOGText(HTMLToText(topic.Item_GetMeta(
        item, QStringLiteral("itemmeta.og.description"), topic.Item_GetDefaultDesc(item))));
    const QString img = topic.Item_GetOGImg(item);
    if (img == QLatin1String("favicon"))
        card.Picture = FaviconPicture(site);
    else if (img == QLatin1String("firstimg"))
        card.Picture = LibraryMedia(site, topic.GetFirstTopicPictureUID(item));
    else if (!img.isEmpty())
        card.Picture = LibraryFile(site, topic.Item_GetOGImgPath(item));
    return CardTags(siteAddress, card);
}

QString GetFaviconsHtml(const TQxSite &site)
{
    QString html;
    // An icon whose media is gone has no address: no link, rather than one to the page itself.
    const auto iconAddress = [&site](const QString &uid) {
        return uid.isEmpty() || !site.FMediaLib ? QString()
                                                : site.FMediaLib->GetMediaRelPath(uid, 1600, false);
    };
    const QString faviconUid = QxSettings::Get(site, TQxSite::kRowFavicon);
    const QString favicon = iconAddress(faviconUid);
    if (!favicon.isEmpty())
        html += QStringLiteral("<link href=\"") + HTMLEscapeAttr(favicon) +
                QStringLiteral("\" rel=\"shortcut icon\" type=\"") +
                HTMLEscapeAttr(site.FMediaLib->GetMediaMimeType(faviconUid)) +
                QStringLiteral("\">");
    const QString faviconEx =
        HTMLEscapeAttr(iconAddress(QxSettings::Get(site, TQxSite::kRowFaviconEx)));
    if (!faviconEx.isEmpty())
        html += QStringLiteral("<link href=\"") + faviconEx +
                QStringLiteral("\" rel=\"apple-touch-icon\">"
                               "<meta name=\"msapplication-TileColor\" content=\"#5835b8\">"
                               "<meta name=\"msapplication-TileImage\" content=\"") +
                faviconEx + QStringLiteral("\">");
    // 65536 reads as "#000001", the colour that stands for none; black is a colour.
    const QString barColor = ColorToHTMLText(TColor(site.BrowserNavbarColor()), true);
    if (barColor != QLatin1String("#000001"))
        html +=
            MetaName("theme-color", barColor) + MetaName("msapplication-navbutton-color", barColor);
    const QString safariStyle = site.SafariNavbarColor();
    if (!safariStyle.isEmpty())
        html += QStringLiteral("<meta name=\"mobile-web-app-capable\" content=\"yes\">") +
                MetaName("apple-mobile-web-app-status-bar-style", safariStyle);
    if (site.NoPhoneDetection())
        html += QStringLiteral("<meta name=\"format-detection\" content=\"telephone=no\">");
    return html;
}

QString GetGooglebotMetaTag(const TQxGenerator &gen)
{
    if (gen.Design())
        return QString();
    const TQxSite &site = gen.Site();
    QString list;
    if (site.UseGoogleNoImageIndex())
        list = QStringLiteral("noimageindex");
    if (site.UseGoogleNoTranslate())
        list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("notranslate");
    return list.isEmpty() ? QString() : MetaName("googlebot", list);
}

// The frame's and the page assembly's calls.

QString GooglebotMetaTag(TQxPageRun &run)
{
    return GetGooglebotMetaTag(run.Gen);
}

QString FaviconTags(TQxPageRun &run)
{
    return GetFaviconsHtml(run.Site);
}

QString TopicOGMetaHEAD(TQxPageRun &run)
{
    TQxTopic *topic = run.topic.Topic();
    return topic ? GetOGMetaHEAD(run.Gen, *topic) : QString();
}

QString ItemOGMetaHEAD(TQxPageRun &run, TXMLTag *item)
{
    TQxTopic *topic = run.topic.Topic();
    return topic ? Item_GetOGMetaHEAD(run.Gen, *topic, item) : QString();
}
