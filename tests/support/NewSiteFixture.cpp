/*
 * Builds site documents on disk for tests by driving the program's own site model. WriteDefault
 * creates a site from the default template in a folder that holds none yet. WriteRicher starts
 * from that result, opens it, switches on site-wide features, adds two languages and then pages
 * with paragraphs, and saves once at the end. The helpers pass TTexts, one text per language, down
 * to WriteTexts and Key, which turn it into one stored value per language. AddParagraph depends on
 * AddPage having given the page an item. Failures found here are thrown as std::runtime_error.
 */
#include "support/NewSiteFixture.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/HostileValues.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace {

// A text in each language of the richer site: English, French, Arabic.
struct TTexts
{
    QString En, Fr, Ar;
    QString In(const QString &language) const
    {
        // A language other than French and Arabic gets the English text, so an unexpected code
        // does not fail here.
        return language == NewSite::kFrench ? Fr : language == NewSite::kArabic ? Ar : En;
    }
};

const QStringList &Languages()
{
    static const QStringList languages{NewSite::kMainLanguage, NewSite::kFrench, NewSite::kArabic};
    return languages;
}

// The key of a value in a language, as the site document stores it: the main language's plain,
// the others with their suffix.
QString Key(const QString &path, const QString &language)
{
    // For path "title" the keys are "title" for English, "title-fr" for French and "title-ar" for
    // Arabic; the suffix goes after the whole dotted path, as in "youtube.videos-fr".
    return language == NewSite::kMainLanguage ? path : path + u'-' + language;
}

void WriteTexts(TXMLTag *tag, const QString &path, const TTexts &texts)
{
    for (const QString &language : Languages())
        tag->WriteString(Key(path, language), texts.In(language));
}

// Names and titles of a topic in every language: the page names follow them.
void Name(TQxTopic *topic, const TTexts &names)
{
    TXMLTag *general = topic->FXMLData->FindTag(QStringLiteral("general"), true);
    WriteTexts(general, QStringLiteral("name"), names);
    WriteTexts(general, QStringLiteral("title"), names);
}

// Adds a page and prepares it for AddParagraph, which writes into the item at index 0: the sample
// items are deleted before the fresh one is added. The topic is created with its English name;
// Name then writes that again along with the translations.
TQxTopic *AddPage(TQxSite &site, const QString &uid, const TTexts &names)
{
    TQxTopic *topic = site.AddTopic(QStringLiteral("page"), names.En, names.En, false, false);
    if (!topic)
        throw std::runtime_error("new site: a page could not be added");
    topic->FXMLData->SetAttr(QStringLiteral("uid"), uid);
    Name(topic, names);
    // Every paragraph goes into the feed.
    topic->FXMLData->WriteString(QStringLiteral("general.rss.publishmode"), QStringLiteral("all"));
    // A new page comes with a sample item: the page gets one of its own.
    for (TXMLTag *sample : topic->Item_GetAllItems())
        topic->Item_Delete(sample);
    TXMLTag *item = topic->Item_Add(true, QString(), QString(), QString());
    topic->Item_GetUId(item);
    return topic;
}

// Adds one paragraph to the page's first item and returns its tag, so that the caller can add
// video or map fields to it. The topic must already have an item: on an empty list value(0) would
// give a null tag.
TXMLTag *AddParagraph(TQxTopic *topic, const TTexts &titles, const TTexts &texts)
{
    TXMLTag *item = topic->Item_GetAllItems().value(0);
    TXMLTag *brickval = topic->Item_AddBrickVal(item);
    topic->BrickVal_Init(brickval);
    // The editor keeps titles and texts as the rich text it shows: what was typed, escaped.
    for (const QString &language : Languages()) {
        brickval->WriteString(Key(QStringLiteral("title"), language),
                              HTMLEscapeText(titles.In(language), QStringLiteral("<br>")));
        brickval->WriteString(Key(QStringLiteral("text"), language),
                              QStringLiteral("<p>") +
                                  HTMLEscapeText(texts.In(language), QStringLiteral("<br>")) +
                                  QStringLiteral("</p>"));
    }
    return brickval;
}

TTexts Same(const QString &text)
{
    return {text, text, text};
}

} // namespace

QString NewSite::WriteDefault(const QString &folder)
{
    // Checked before anything is written, so an existing site is left untouched. WriteRicher goes
    // through here too and needs such a folder as well.
    if (QFileInfo::exists(folder + QStringLiteral("/site13.xml")))
        throw std::runtime_error("new site: the folder already holds a site");
    QDir().mkpath(folder);
    // The name the program gives the site it makes on the first start.
    const QString siteFile = TQxSite::CreateNewSite(QStringLiteral("My Web Site"), folder);
    if (!QFileInfo(siteFile).isFile())
        throw std::runtime_error("new site: the default template could not be restored");
    return siteFile;
}

QString NewSite::WriteRicher(const QString &folder)
{
    const QString siteFile = WriteDefault(folder);
    // Held by a smart pointer so that the site is freed when one of the checks below throws.
    auto owned = std::make_unique<TQxSite>(siteFile, true);
    TQxSite &site = *owned;
    // The home page is taken with first() further down, which must not be called on an empty list.
    if (!site.FTopicList || site.FTopicList->Count() < 1)
        throw std::runtime_error("new site: the default site has no home page");

    QxSettings::Write(site, QxSettings::SiteBase(site), TQxSite::kRowRemoteSite, kPublicAddress);
    site.SetUseSitemap(true);
    site.SetUseRSS(true);
    site.SetUseErrorPages(true);
    site.SetSE_Type(QStringLiteral("basic"));
    site.SetComplyToGDPR(true);
    site.SetShowCookieConsent(true);
    site.SetGoogleAnalyticsCode(kAnalyticsCode);
    // Read once and used twice: the first value becomes the banner text here, the whole list fills
    // the notes page at the end. The table must not be empty, as first() needs an element.
    const QList<HostileValue> hostile = HostileValues();
    site.SetUseTopBanner(true);
    site.SetTopBannerText(hostile.first().value);

    site.SetSiteIsMultilingual(true);
    for (const QString &language : {kFrench, kArabic}) {
        if (!site.AddLanguage(language))
            throw std::runtime_error("new site: a language could not be added");
    }
    // The English title is the site's current name, written under the plain key; French and Arabic
    // go to "title-fr" and "title-ar".
    WriteTexts(site.FXMLData->FindTag(QStringLiteral("site.general"), true),
               QStringLiteral("title"),
               {site.Name(), QStringLiteral("Mon site web"), QStringLiteral("موقعي على الويب")});

    // The home page does not go through AddPage, so its names and feed mode are set here; its
    // template content stays.
    TQxTopic *home = site.FTopicList->Topics().first();
    Name(home, {QStringLiteral("Home"), QStringLiteral("Accueil"), QStringLiteral("الرئيسية")});
    home->FXMLData->WriteString(QStringLiteral("general.rss.publishmode"), QStringLiteral("all"));

    TQxTopic *about =
        AddPage(site, QStringLiteral("about"),
                {QStringLiteral("About us"), QStringLiteral("À propos"), QStringLiteral("من نحن")});
    AddParagraph(
        about,
        {QStringLiteral("Who we are"), QStringLiteral("Qui sommes-nous"), QStringLiteral("من نحن")},
        {QStringLiteral("A small team."), QStringLiteral("Une petite équipe."),
         QStringLiteral("فريق صغير.")});

    const TTexts group{QStringLiteral("Services"), QStringLiteral("Prestations"),
                       QStringLiteral("خدمات")};
    const struct
    {
        const char *uid;
        TTexts names;
    } services[] = {
        {"design",
         {QStringLiteral("Design"), QStringLiteral("Conception"), QStringLiteral("تصميم")}},
        {"hosting",
         {QStringLiteral("Hosting"), QStringLiteral("Hébergement"), QStringLiteral("استضافة")}},
    };
    for (const auto &service : services) {
        TQxTopic *page = AddPage(site, QLatin1String(service.uid), service.names);
        WriteTexts(page->FXMLData->FindTag(QStringLiteral("general"), true),
                   QStringLiteral("groupname"), group);
        AddParagraph(page, service.names,
                     {QStringLiteral("What we do."), QStringLiteral("Ce que nous faisons."),
                      QStringLiteral("ما نقوم به.")});
    }

    TQxTopic *videos =
        AddPage(site, QStringLiteral("videos"),
                {QStringLiteral("Videos"), QStringLiteral("Vidéos"), QStringLiteral("فيديوهات")});
    TXMLTag *youtube = AddParagraph(
        videos, Same(QStringLiteral("YouTube")),
        {QStringLiteral("Our film."), QStringLiteral("Notre film."), QStringLiteral("فيلمنا.")});
    videos->BrickVal_SetFieldUsed(youtube, QStringLiteral("youtube"), true, false);
    // The address is stored per language, as "youtube.videos", "youtube.videos-fr" and
    // "youtube.videos-ar", while the width is written once under its plain key.
    WriteTexts(youtube, QStringLiteral("youtube.videos"), Same(kYouTubeAddress));
    youtube->WriteString(QStringLiteral("youtube.width"), QStringLiteral("100%"));
    TXMLTag *vimeo = AddParagraph(videos, Same(QStringLiteral("Vimeo")),
                                  {QStringLiteral("Another film."),
                                   QStringLiteral("Un autre film."), QStringLiteral("فيلم آخر.")});
    videos->BrickVal_SetFieldUsed(vimeo, QStringLiteral("vimeo"), true, false);
    WriteTexts(vimeo, QStringLiteral("vimeo.videos"), Same(kVimeoAddress));
    vimeo->WriteString(QStringLiteral("vimeo.width"), QStringLiteral("100%"));

    TQxTopic *contact = AddPage(
        site, QStringLiteral("contact"),
        {QStringLiteral("Find us"), QStringLiteral("Nous trouver"), QStringLiteral("موقعنا")});
    TXMLTag *map = AddParagraph(
        contact, {QStringLiteral("Map"), QStringLiteral("Plan"), QStringLiteral("خريطة")},
        {QStringLiteral("Come and see us."), QStringLiteral("Venez nous voir."),
         QStringLiteral("تعال لزيارتنا.")});
    Brickval_SetGoogleMap(*contact, map, kMapPlace, QStringLiteral("Our office"),
                          QStringLiteral("Champ de Mars, Paris"));

    TQxTopic *notes =
        AddPage(site, QStringLiteral("notes"),
                {QStringLiteral("Notes"), QStringLiteral("Remarques"), QStringLiteral("ملاحظات")});
    // The same value serves as title and text in the three languages, so one hostile value ends up
    // in six stored strings of its paragraph.
    for (const HostileValue &value : hostile)
        AddParagraph(notes, Same(value.value), Same(value.value));

    // Much of the content was written straight into the XML tags, past the site's setters, so the
    // site is marked as changed explicitly before it is saved.
    site.SetModified(true);
    if (!site.Save())
        throw std::runtime_error("new site: the site could not be saved: " +
                                 site.SaveError().toStdString());
    return siteFile;
}
