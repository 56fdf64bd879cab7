#include "generator/site/uqxSitemaps.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <utility>

static const QLatin1StringView CRLF("\r\n");
static const QLatin1StringView UrlsetClosing("</urlset>");

// Every text taken from the site lands in element content or in a double-quoted attribute of
// the sitemaps and the feed: one encoder serves both.
static QString Xml(const QString &text)
{
    return HTMLEscapeAttr(text);
}

// The languages of the main window's language selector: none for a site in one language, else
// the main language followed by every language of the site's menu, switched off or not.
static QStringList SelectorLanguages(const TQxSite &site)
{
    if (!site.SiteIsMultilingual())
        return {};
    QStringList codes;
    site.FillLanguageList(codes);
    // A switched-off language has no pages: an address of it would lead search engines nowhere.
    codes.removeIf([&site](const QString &code) {
        return QxSettings::Get(std::as_const(*site.FXMLData)
                                   .FindTag(QStringLiteral("site.multilingual.languages.") + code),
                               QxElementRows::kRowLang_Disabled);
    });
    codes.prepend(site.SiteISO639Code());
    return codes;
}

static QString SitemapHeader(bool pictures, bool alternates)
{
    return QLatin1StringView("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + CRLF +
           QLatin1StringView("<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"") +
           (pictures ? QLatin1StringView(
                           " xmlns:image=\"http://www.google.com/schemas/sitemap-image/1.1\"")
                     : QLatin1StringView()) +
           (alternates ? QLatin1StringView(" xmlns:xhtml=\"http://www.w3.org/1999/xhtml\"")
                       : QLatin1StringView()) +
           u'>' + CRLF;
}

static QString Alternate(const QString &code, const QString &address)
{
    return QLatin1StringView("    <xhtml:link rel=\"alternate\" hreflang=\"") + Xml(code) +
           QLatin1StringView("\" href=\"") + Xml(address) + QLatin1StringView("\" />") + CRLF;
}

// One "url" entry. links and pictures are finished lines; the priority and change frequency
// lines are left out when empty.
static QString Entry(const QString &address, const QString &links, const QString &pictures,
                     const QString &date, const QString &priority = QString(),
                     const QString &changefreq = QString())
{
    QString entry = QLatin1StringView("  <url>") + CRLF + QLatin1StringView("    <loc>") +
                    Xml(address) + QLatin1StringView("</loc>") + CRLF + links + pictures +
                    QLatin1StringView("    <lastmod>") + Xml(date) +
                    QLatin1StringView("</lastmod>") + CRLF;
    if (!priority.isEmpty())
        entry += QLatin1StringView("    <priority>") + priority + QLatin1StringView("</priority>") +
                 CRLF;
    if (!changefreq.isEmpty())
        entry += QLatin1StringView("    <changefreq>") + Xml(changefreq) +
                 QLatin1StringView("</changefreq>") + CRLF;
    return entry + QLatin1StringView("  </url>") + CRLF;
}

// The topic's priority in tenths as a sitemap priority: one decimal, "." whatever the locale;
// a topic without one gets the middle value.
static QString PriorityText(int tenths)
{
    if (tenths < 0)
        tenths = 5;
    return QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
}

TQxSitemapTexts BuildSitemaps(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    TQxSitemapTexts texts;
    const bool sitemapOn = site.UseSitemap();
    const bool picturesOn = site.UseSitemapImg();
    if (!sitemapOn && !picturesOn)
        return texts;
    const bool external = site.SitemapImgExternal();

    QString siteURL = site.GetAbsoluteURL();
    if (!siteURL.isEmpty()) {
        siteURL = AddURLScheme(siteURL, false);
        if (!siteURL.endsWith(u'/'))
            siteURL += u'/';
    }
    // The picture entries write the address as it is given.
    const QString pictureSiteURL = Xml(siteURL);
    const QString buildDate = gen.Now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList languages = SelectorLanguages(site);
    const QStringList others = languages.mid(1);
    const bool alternates = !others.isEmpty();
    const QString mainCode = site.SiteISO639Code();

    const QString header = SitemapHeader(picturesOn, alternates);
    if (sitemapOn)
        texts.Sitemap = header;
    // With the pictures inside the sitemap there is no picture sitemap to write.
    if (picturesOn && external)
        texts.Images = header;
    // Without the sitemap only pictures in a file of their own are listed.
    if (siteURL.isEmpty() || !site.FTopicList || (!sitemapOn && !external))
        return texts;

    const TQxTopic *consentTopic = site.CookieConsentMoreTopic();
    QList<TQxTopic *> topics;
    for (TQxTopic *topic : site.FTopicList->Topics()) {
        if ((topic->UnderConstruction() && !gen.Design()) || topic == consentTopic)
            continue;
        const QString type = topic->GetType();
        if (type == QLatin1String("external") || topic->METADisableRobots() ||
            topic->UnderConstruction() || topic->IsGroupArticle())
            continue;
        topics << topic;
    }

    // The pictures of each topic in every language that lists them: the main language's alone
    // when the sitemap lists them for every language. One language at a time, since a switch of
    // the language reads the site's catalogues again.
    QHash<const TQxTopic *, QStringList> pictureLists;
    if (picturesOn) {
        const QStringList pictureLanguages =
            sitemapOn ? QStringList{mainCode} : QStringList{mainCode} + others;
        for (const QString &code : pictureLanguages) {
            const TQxLanguageScope language(gen, code);
            for (TQxTopic *topic : std::as_const(topics))
                pictureLists[topic] << topic->GetSitemapImages(gen, pictureSiteURL, code);
        }
    }

    for (TQxTopic *topic : std::as_const(topics)) {
        const QString type = topic->GetType();
        const QStringList topicPictures = pictureLists.value(topic);
        const QString pageName = site.GetPageFN(gen.Mode(), mainCode, topic);
        const QString address = siteURL + pageName;
        const QString mainLoc = RemoveIndexFilename(gen, address);
        // Every language's address is the name its page is written under, so that no entry
        // leads to a page the build never wrote.
        QStringList languageAddresses;
        for (const QString &code : others)
            languageAddresses << RemoveIndexFilename(
                gen, siteURL + site.GetPageFN(gen.Mode(), code, topic));
        QString links;
        if (alternates) {
            links = Alternate(mainCode, mainLoc);
            for (qsizetype i = 0; i < others.size(); ++i)
                links += Alternate(others.at(i), languageAddresses.at(i));
        }
        const QString date =
            topic->UseDate() && !topic->Date().isEmpty() ? topic->Date() : buildDate;

        if (!sitemapOn) {
            // Each language lists the pictures with its own titles.
            const QString &pictures = topicPictures.at(0);
            if (!pictures.isEmpty())
                texts.Images += Entry(mainLoc, links, pictures, date);
            for (qsizetype i = 0; i < others.size(); ++i) {
                const QString &languagePictures = topicPictures.at(i + 1);
                if (!languagePictures.isEmpty())
                    texts.Images += Entry(languageAddresses.at(i), links, languagePictures, date);
            }
            continue;
        }

        const QString pictures = picturesOn ? topicPictures.at(0) : QString();
        const QString inlinePictures = external ? QString() : pictures;
        const QString priority = PriorityText(topic->SitemapPriority());
        QString changefreq = topic->SitemapChangeFreq();
        if (changefreq == QLatin1String("auto"))
            changefreq.clear();
        const bool pictureEntries = external && !pictures.isEmpty();

        texts.Sitemap += Entry(mainLoc, links, inlinePictures, date, priority, changefreq);
        if (pictureEntries)
            texts.Images += Entry(mainLoc, links, pictures, date);
        // The pictures of the main language serve for every language.
        for (const QString &languageAddress : std::as_const(languageAddresses)) {
            texts.Sitemap +=
                Entry(languageAddress, links, inlinePictures, date, priority, changefreq);
            if (pictureEntries)
                texts.Images += Entry(languageAddress, links, pictures, date);
        }

        if (type != QLatin1String("catalogue") || !site.AddProductsToSitemap())
            continue;
        const QString publish = QStringLiteral("publish");
        for (TXMLTag *item : topic->Item_GetEnabledItems()) {
            const QString product = site.GetPageFN(publish, mainCode, topic, item);
            QString productLinks;
            if (alternates) {
                for (const QString &code : others)
                    productLinks +=
                        Alternate(code, siteURL + site.GetPageFN(publish, code, topic, item));
            }
            texts.Sitemap +=
                Entry(RemoveIndexFilename(gen, siteURL + product), productLinks, QString(), date);
        }
    }
    return texts;
}

void WriteSitemapFiles(TQxGenerator &gen, const TQxSitemapTexts &texts)
{
    const TQxSite &site = gen.Site();
    const QString sitemap = site.FDirOutput + QStringLiteral("sitemap.xml");
    const QString images = site.FDirOutput + QStringLiteral("images.xml");
    // A failed write leaves the previous file: the build goes on without it.
    if (!site.UseSitemap()) {
        if (QFileInfo::exists(sitemap))
            DeleteFileSafe(sitemap);
    } else {
        WriteUTF8TextFile(sitemap, texts.Sitemap + UrlsetClosing, false);
    }
    if (!site.UseSitemapImg()) {
        if (QFileInfo::exists(images))
            DeleteFileSafe(images);
    } else if (!texts.Images.isEmpty()) {
        WriteUTF8TextFile(images, texts.Images + UrlsetClosing, false);
    }
}

// The feed's time: English day and month names whatever the user's locale.
static QString FeedDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, d MMM yyyy HH:mm:ss")) +
           QLatin1StringView(" GMT");
}

// A paragraph goes into the feed when its topic publishes all of them or it was marked for it.
static bool FeedAdmits(const QString &publishMode, const TXMLTag *brickval)
{
    return publishMode != QLatin1String("manual") ||
           QxSettings::Get(brickval, QxElementRows::kRowFeed_Publish);
}

// What the channel is about, which every feed must say: the home page's description, else the
// site's title. One line: a feed reader shows it as a whole.
static QString FeedDescription(const TQxSite &site)
{
    const TQxTopic *home = site.GetHomePage();
    const QString description = home ? home->METADescription().simplified() : QString();
    return description.isEmpty() ? site.Name().simplified() : description;
}

QString BuildRSSFeed(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    QString charset = site.CharSet();
    if (charset.isEmpty())
        charset = QStringLiteral("utf-8");
    QString feed = QLatin1StringView("<?xml version=\"1.0\" encoding=\"") + Xml(charset) +
                   QLatin1StringView("\" ?>") + CRLF + QLatin1StringView("<rss version=\"2.0\">") +
                   CRLF + QLatin1StringView("<channel>") + CRLF + QLatin1StringView("  <title>") +
                   Xml(site.Name()) + QLatin1StringView("</title>") + CRLF +
                   QLatin1StringView("  <link>") + Xml(site.GetAbsoluteURL()) +
                   QLatin1StringView("</link>") + CRLF + QLatin1StringView("  <description>") +
                   Xml(FeedDescription(site)) + QLatin1StringView("</description>") + CRLF;
    if (site.MetaGenerator() == QLatin1String("Zanvo version"))
        feed += QLatin1StringView("  <generator>Quorel Zanvo</generator>") + CRLF;
    feed += QLatin1StringView("  <language>") + Xml(gen.Lang()) + QLatin1StringView("</language>") +
            CRLF + QLatin1StringView("  <pubDate>") + FeedDate(gen.Now()) +
            QLatin1StringView("</pubDate>") + CRLF;

    const QList<TQxTopic *> topics =
        site.FTopicList ? site.FTopicList->Topics() : QList<TQxTopic *>();
    for (TQxTopic *topic : topics) {
        const QString publishMode = QxSettings::Get(*topic, TQxTopic::kRowRSSPublishMode);
        if (topic->IsProtected() || publishMode == QLatin1String("none"))
            continue;
        const QString type = topic->GetType();
        const bool page = type == QLatin1String("page");
        // Every photo or product is one item of the feed, made from its first paragraph.
        const bool listing = type == QLatin1String("album") || type == QLatin1String("catalogue");
        if (!page && !listing)
            continue;
        for (TXMLTag *item : topic->Item_GetEnabledItems()) {
            const TXMLTags paragraphs = topic->Item_GetBrickVals(item, -1);
            if (paragraphs.isEmpty())
                continue;
            if (listing) {
                if (FeedAdmits(publishMode, paragraphs.first()))
                    feed += topic->BrickVal_ToRSSItem(paragraphs.first());
                continue;
            }
            for (TXMLTag *brickval : paragraphs) {
                const QString generated = site.ReadLocStringISO639Ext(
                    gen.LangExt(), brickval, QStringLiteral("generatedmode"),
                    QStringLiteral("visible"));
                if (FeedAdmits(publishMode, brickval) &&
                    generated != QLatin1String("notgenerated") &&
                    generated != QLatin1String("hidden"))
                    feed += topic->BrickVal_ToRSSItem(brickval);
            }
        }
    }
    feed.replace(QStringLiteral("<br>"), QStringLiteral("<br/>"), Qt::CaseInsensitive);
    return feed + QLatin1StringView("</channel>") + CRLF + QLatin1StringView("</rss>");
}

QString TQxSite::BuildRSSFeed()
{
    TQxGenerationScope gen(*this);
    return ::BuildRSSFeed(*gen);
}
