/*
 * Generates repeatable multilingual text and writes it either as a site of the program or as JSON.
 * MakeBenchBuildContent gives each page and language a word source with its own seed, so a page's
 * text follows from its number and language, not from how many pages are asked for.
 * WriteBenchBuildSite and BenchBuildContentJson both read the resulting struct and leave it
 * unchanged. Throughout, position 0 of a per-language list is the main language, and the lists of
 * names, titles and paragraphs run parallel to Languages.
 */
#include "support/BenchBuildSite.h"

#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

// Plain words of a few lengths, so that paragraphs read like text to the generators (no markup,
// nothing to escape) without being one word repeated.
constexpr std::array kWords = {
    "amber",   "anchor",  "apple",    "arch",    "autumn",  "basket",   "beacon",  "birch",
    "bridge",  "bright",  "brook",    "cabin",   "candle",  "canyon",   "cedar",   "chalk",
    "cliff",   "clover",  "coast",    "copper",  "cotton",  "crane",    "creek",   "crystal",
    "dawn",    "delta",   "desert",   "drift",   "dune",    "eagle",    "echo",    "ember",
    "falcon",  "fern",    "field",    "flint",   "forest",  "fountain", "garden",  "glacier",
    "granite", "grove",   "harbor",   "harvest", "hazel",   "heather",  "hollow",  "horizon",
    "island",  "ivory",   "jasmine",  "juniper", "kettle",  "lagoon",   "lantern", "laurel",
    "leaf",    "lemon",   "linen",    "maple",   "marble",  "meadow",   "mesa",    "mill",
    "mist",    "moss",    "mountain", "north",   "oak",     "ocean",    "olive",   "orchard",
    "pebble",  "pine",    "plain",    "pond",    "prairie", "quarry",   "quiet",   "rain",
    "raven",   "reed",    "ridge",    "river",   "robin",   "saddle",   "sage",    "sand",
    "shadow",  "shore",   "silver",   "slate",   "spring",  "spruce",   "stone",   "summit",
    "sunset",  "thistle", "thunder",  "timber",  "tower",   "trail",    "valley",  "velvet",
    "walnut",  "water",   "willow",   "winter",  "wood",    "yarrow",   "zephyr",  "and",
    "the",     "of",      "with",     "under",   "over",    "near",     "beyond",  "through",
};

// A small generator of its own, so that the words do not depend on the standard library's.
class TWordSource
{
public:
    // Zero is as good a seed as another, since Next() adds its constant before it mixes.
    explicit TWordSource(std::uint64_t seed)
        : FState(seed)
    {}

    // Unsigned 64-bit arithmetic wraps around by definition, so a seed yields the same sequence on
    // every platform. Changing a constant or a shift changes all the generated text, and figures
    // taken before and after no longer measure the same site.
    std::uint64_t Next()
    {
        // splitmix64
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be above zero, as it is the divisor. The slight bias of the
    // remainder does not matter for the small ranges used here.
    int Below(int n) { return int(Next() % std::uint64_t(n)); }

    // Joins the words with single spaces, none at either end; a count of 0 gives an empty string.
    // Each word takes one draw, so the count also decides where the sequence stands for whatever
    // is drawn next.
    QString Words(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += u' ';
            text += QLatin1String(kWords[size_t(Below(int(kWords.size())))]);
        }
        return text;
    }
    // A sentence-cased run of words ending with a full stop, as paragraphs are.
    QString Paragraph()
    {
        QString text;
        // 3 to 6 sentences, each of 6 to 15 words.
        const int sentences = 3 + Below(4);
        for (int s = 0; s < sentences; ++s) {
            QString sentence = Words(6 + Below(10));
            // Indexing is fine without a check because a sentence has at least six words.
            sentence[0] = sentence[0].toUpper();
            if (s > 0)
                text += u' ';
            text += sentence + u'.';
        }
        return text;
    }

private:
    std::uint64_t FState;
};

// Both tables are indexed by the same language number, so a language must stand at the same
// position in each, and kBenchBuildMaxLanguages must grow with them.
const std::array<const char *, kBenchBuildMaxLanguages> kLanguageCodes = {"en", "de", "fr"};
const std::array<const char *, kBenchBuildMaxLanguages> kSectionWords = {"Section", "Abschnitt",
                                                                         "Rubrique"};

// The check keeps text[0] from reaching into an empty string.
QString Capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Builds one page from its number alone; section is just stored, and is -1 for the home page,
// which belongs to none. The order of the draws (name, title, paragraph count, paragraphs) is part
// of the result: moving one changes all the text after it.
TBenchBuildContent::TPage MakePage(int number, int section, int languageCount)
{
    TBenchBuildContent::TPage page;
    page.Section = section;
    for (int lang = 0; lang < languageCount; ++lang) {
        // The factors keep the seeds of different pages and languages apart: page 2 in the second
        // language starts from 2 * 7919 + 104729 + 1 = 120568. With at most three languages no two
        // pairs meet, because neither 104729 nor twice that is a multiple of 7919.
        TWordSource words(std::uint64_t(number) * 7919 + std::uint64_t(lang) * 104729 + 1);
        // The number keeps names unique, as the program's topics need.
        const QString name = Capitalized(words.Words(2)) + u' ' + QString::number(number);
        page.Names << name;
        // The title repeats the unique name and adds one to three words, so titles are unique too.
        page.Titles << name + u' ' + words.Words(1 + words.Below(3));
        QStringList paragraphs;
        // 3 to 5 paragraphs, drawn for each language separately, so the languages of one page may
        // differ in their number.
        const int count = 3 + words.Below(3);
        for (int p = 0; p < count; ++p)
            paragraphs << words.Paragraph();
        page.Paragraphs.push_back(paragraphs);
    }
    return page;
}

// The per-language copy of a value: the main language writes the plain path, the others the
// path with their suffix, as the site document stores them.
QString LocPath(const QString &path, const QString &language, bool main)
{
    // "general.name" stays as it is for the main language and becomes "general.name-de" for
    // German.
    return main ? path : path + u'-' + language;
}

// Both lists need an entry for every language of the content, as they are read by the same index.
void WriteTopicTexts(TQxTopic *topic, const TBenchBuildContent &content, const QStringList &names,
                     const QStringList &titles)
{
    for (qsizetype lang = 0; lang < content.Languages.size(); ++lang) {
        const bool main = lang == 0;
        const QString code = content.Languages.at(lang);
        topic->FXMLData->WriteString(LocPath(QStringLiteral("general.name"), code, main),
                                     names.at(lang));
        topic->FXMLData->WriteString(LocPath(QStringLiteral("general.title"), code, main),
                                     titles.at(lang));
    }
}

// One item holding the page's paragraphs; the first one is the page's entry of the feed.
void WriteItem(TQxTopic *topic, const TBenchBuildContent &content,
               const TBenchBuildContent::TPage &page)
{
    // A new topic comes with a sample item of its own.
    for (TXMLTag *sample : topic->Item_GetAllItems())
        topic->Item_Delete(sample);
    TXMLTag *item = topic->Item_Add(true, QString(), QString(), QString());
    topic->Item_GetUId(item);
    // The main language decides how many brick values the item gets.
    const qsizetype count = page.Paragraphs.front().size();
    for (qsizetype p = 0; p < count; ++p) {
        TXMLTag *brickval = topic->Item_AddBrickVal(item);
        topic->BrickVal_Init(brickval);
        for (qsizetype lang = 0; lang < content.Languages.size(); ++lang) {
            const bool main = lang == 0;
            const QString code = content.Languages.at(lang);
            const QStringList &paragraphs = page.Paragraphs.at(size_t(lang));
            // A language with fewer paragraphs leaves the rest to the main language.
            if (p >= paragraphs.size())
                continue;
            // The first paragraph carries the page title, as the other generator's pages do.
            brickval->WriteString(LocPath(QStringLiteral("title"), code, main),
                                  p == 0 ? page.Titles.at(lang).toHtmlEscaped() : QString());
            // The text is escaped before the paragraph tags go around it; the other way round the
            // tags themselves would be escaped and show as text.
            brickval->WriteString(LocPath(QStringLiteral("text"), code, main),
                                  QStringLiteral("<p>") + paragraphs.at(p).toHtmlEscaped() +
                                      QStringLiteral("</p>"));
        }
        // Written once per brick value, outside the language loop, as the flag has no language
        // copies. Being true for the first paragraph alone gives one feed entry per page.
        brickval->WriteBool(QStringLiteral("rss.publish"), p == 0);
    }
}

// The paragraphs become an array per language holding an array of strings, the same nesting as in
// the struct. The section is a zero-based index into the root's "sections".
QJsonObject PageJson(const TBenchBuildContent::TPage &page)
{
    QJsonArray paragraphs;
    for (const QStringList &language : page.Paragraphs)
        paragraphs.append(QJsonArray::fromStringList(language));
    return QJsonObject{{QStringLiteral("section"), page.Section},
                       {QStringLiteral("names"), QJsonArray::fromStringList(page.Names)},
                       {QStringLiteral("titles"), QJsonArray::fromStringList(page.Titles)},
                       {QStringLiteral("paragraphs"), paragraphs}};
}

} // namespace

TBenchBuildContent MakeBenchBuildContent(int pageCount, int languageCount)
{
    // A fourth language would read past the end of kLanguageCodes and kSectionWords, and a page
    // count of 0 would leave a site without pages to measure.
    if (pageCount < 1 || languageCount < 1 || languageCount > kBenchBuildMaxLanguages)
        throw std::invalid_argument("bench site: 1 page or more, 1 to 3 languages");
    TBenchBuildContent content;
    for (int lang = 0; lang < languageCount; ++lang)
        content.Languages << QLatin1String(kLanguageCodes[size_t(lang)]);
    content.SiteTitle = QStringLiteral("Build bench");
    content.BaseUrl = QStringLiteral("https://bench.example.org");
    // The number of sections is fixed, so with fewer than ten pages some sections stay empty.
    // Their names count from 1: "Section 1", "Abschnitt 1".
    for (int s = 0; s < kBenchBuildSectionCount; ++s) {
        QStringList names;
        for (int lang = 0; lang < languageCount; ++lang)
            names << QStringLiteral("%1 %2")
                         .arg(QLatin1String(kSectionWords[size_t(lang)]))
                         .arg(s + 1);
        content.Sections.push_back(names);
    }
    // The home page takes number 0 and the others start at 1, so it shares neither seed nor name
    // with them.
    content.Home = MakePage(0, -1, languageCount);
    content.Pages.reserve(size_t(pageCount));
    // The division cuts the pages into consecutive runs: of 25 pages, 0 to 2 fall into section 0,
    // page 3 into 30 / 25 = 1 and page 24 into 240 / 25 = 9. As n stays below pageCount, the index
    // never reaches the section count. The product is taken in 64 bits so that a large page count
    // cannot overflow it.
    for (int n = 0; n < pageCount; ++n)
        content.Pages.push_back(
            MakePage(n + 1, int(qint64(n) * kBenchBuildSectionCount / pageCount), languageCount));
    return content;
}

QString WriteBenchBuildSite(const QString &folder, const TBenchBuildContent &content)
{
    // Checked before anything is created, so an existing site is left untouched. The folder is
    // expected without a final "/", which is added here.
    if (QFileInfo::exists(folder + QStringLiteral("/site13.xml")))
        throw std::runtime_error("bench site: the folder already holds a site");
    QDir().mkpath(folder);
    const QString siteFile = TQxSite::CreateNewSite(content.SiteTitle, folder);
    if (!QFileInfo::exists(siteFile))
        throw std::runtime_error("bench site: the default template could not be restored");

    auto site = std::make_unique<TQxSite>(siteFile, true);
    // The home page is taken with first() further down, which needs a non-empty list.
    if (!site->FTopicList || site->FTopicList->Count() < 1)
        throw std::runtime_error("bench site: the new site has no home page");
    site->SetName(content.SiteTitle);
    // A new site speaks its maker's language; the bench site's main language is the content's
    // first whatever the locale it is made under, or a sub-language would repeat it.
    site->SetSiteLCID(int(LanguageCodeToLCID(content.Languages.first())));
    site->SetUseSitemap(true);
    site->SetUseRSS(true);
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), content.BaseUrl);
    if (content.Languages.size() > 1) {
        site->SetSiteIsMultilingual(true);
        TXMLTag *languages =
            site->FXMLData->FindTag(QStringLiteral("site.multilingual.languages"), true);
        // Starts at 1 because the main language was set through the LCID and is not listed among
        // the additional ones.
        for (qsizetype lang = 1; lang < content.Languages.size(); ++lang) {
            const QString code = content.Languages.at(lang);
            languages->AddChild(code)->WriteBool(QStringLiteral("disabled"), false);
            site->FXMLData->WriteString(QStringLiteral("site.general.title-") + code,
                                        content.SiteTitle);
        }
    }

    // The home page comes with the new site and is filled in place; only groups and pages are
    // added.
    TQxTopic *home = site->FTopicList->Topics().first();
    WriteTopicTexts(home, content, content.Home.Names, content.Home.Titles);
    home->FXMLData->WriteString(QStringLiteral("general.rss.publishmode"),
                                QStringLiteral("manual"));
    WriteItem(home, content, content.Home);

    // Kept in the order of content.Sections, so that a page's Section can serve as the index. All
    // groups must exist before the pages, which need the UID of their group as parent.
    std::vector<TQxTopic *> groups;
    for (const QStringList &names : content.Sections) {
        TQxTopic *group =
            site->AddTopic(QStringLiteral("group"), names.first(), names.first(), false, false);
        WriteTopicTexts(group, content, names, names);
        groups.push_back(group);
    }
    for (const TBenchBuildContent::TPage &page : content.Pages) {
        TQxTopic *topic = site->AddTopic(QStringLiteral("page"), page.Names.first(),
                                         page.Titles.first(), false, false);
        WriteTopicTexts(topic, content, page.Names, page.Titles);
        // at() throws std::out_of_range for a section that has no group, the home page's -1
        // included.
        topic->SetParentTopicUID(groups.at(size_t(page.Section))->GetTopicUID());
        topic->FXMLData->WriteString(QStringLiteral("general.rss.publishmode"),
                                     QStringLiteral("manual"));
        WriteItem(topic, content, page);
    }
    site->SetModified(true);
    if (!site->Save())
        throw std::runtime_error("bench site: the site could not be saved: " +
                                 site->SaveError().toStdString());
    // The site object is destroyed on return, so a caller who wants to work with the site opens it
    // again from this path.
    return siteFile;
}

// QJsonObject keeps its keys sorted, so they come out in alphabetical order rather than as listed
// here; readers should go by key.
QByteArray BenchBuildContentJson(const TBenchBuildContent &content)
{
    QJsonArray sections;
    for (const QStringList &names : content.Sections)
        sections.append(QJsonArray::fromStringList(names));
    QJsonArray pages;
    for (const TBenchBuildContent::TPage &page : content.Pages)
        pages.append(PageJson(page));
    const QJsonObject root{
        {QStringLiteral("languages"), QJsonArray::fromStringList(content.Languages)},
        {QStringLiteral("title"), content.SiteTitle},
        {QStringLiteral("baseURL"), content.BaseUrl},
        {QStringLiteral("sections"), sections},
        {QStringLiteral("home"), PageJson(content.Home)},
        {QStringLiteral("pages"), pages}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}
