#include "generator/site/uqxSearchIndex.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QScopedValueRollback>
#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace {

const QLatin1StringView CRLF("\r\n");

// Articles, pronouns and conjunctions that every French page is full of: a search for them
// would list every page.
const QSet<QString> &FrenchStopWords()
{
    static const QSet<QString> words = {
        QStringLiteral("les"),  QStringLiteral("une"),   QStringLiteral("des"),
        QStringLiteral("vos"),  QStringLiteral("votre"), QStringLiteral("vous"),
        QStringLiteral("nous"), QStringLiteral("par"),   QStringLiteral("ils"),
        QStringLiteral("leur"), QStringLiteral("pour"),  QStringLiteral("mais"),
        QStringLiteral("donc"), QStringLiteral("que"),   QStringLiteral("qui")};
    return words;
}

// Characters that separate words like a blank does.
bool IsWordBreak(QChar c)
{
    switch (c.unicode()) {
    case u'*':
    case u'\\':
    case u'[':
    case u']':
    case u'{':
    case u'}':
    case u':':
    case u'/':
    case u'_':
    case u'+':
    case u'!':
    case u'?':
    case u'.':
    case u'"':
    case u'|':
    case u';':
    case u',':
    case u'%':
    case u'#':
    case u'&':
    case u')':
    case u'(':
    case u'\r':
    case u'\n':
        return true;
    default:
        return false;
    }
}

// The search script compares words without their accents; "æ" becomes two letters.
void AppendFolded(QString &out, QChar c)
{
    switch (c.unicode()) {
    case u'á':
    case u'à':
    case u'â':
    case u'ã':
    case u'ä':
    case u'å':
        out += u'a';
        return;
    case u'ç':
        out += u'c';
        return;
    case u'é':
    case u'è':
    case u'ê':
    case u'ë':
        out += u'e';
        return;
    case u'ï':
    case u'í':
    case u'ì':
    case u'î':
        out += u'i';
        return;
    case u'ó':
    case u'ò':
    case u'ô':
    case u'õ':
    case u'ö':
        out += u'o';
        return;
    case u'ú':
    case u'ù':
    case u'û':
    case u'ü':
        out += u'u';
        return;
    case u'ÿ':
    case u'ý':
        out += u'y';
        return;
    case u'ñ':
        out += u'n';
        return;
    case u'š':
        out += u's';
        return;
    case u'ž':
        out += u'z';
        return;
    case u'æ':
        out += QLatin1StringView("ae");
        return;
    default:
        out += c;
    }
}

// The text without the spans from one "%" to the next, both included: site-field
// placeholders ("%price%") are no words of the page. A "%" without a partner stays.
QString WithoutPercentSpans(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'%', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'%', open + 1);
        if (close < 0) {
            out += QStringView(text).sliced(from);
            return out;
        }
        out += QStringView(text).sliced(from, open - from);
        from = close + 1;
    }
}

QString WithoutTrailingBackslashes(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u'\\')
        --end;
    text.truncate(end);
    return text;
}

QString WithoutQuotes(QString text)
{
    return text.remove(u'"');
}

// A result title or description of at most n characters as the search script shows it: longer
// texts are cut and end in "...". A double quote counts twice, as it does in the script text
// of the index, so that a title is cut where it always was; a quote that would be cut in half
// goes whole.
QString DisplayText(const QString &text, qsizetype n)
{
    const qsizetype quoted = text.size() + text.count(u'"');
    if (quoted <= n)
        return text;
    qsizetype length = 0;
    qsizetype kept = 0;
    for (; kept < text.size(); ++kept) {
        length += text.at(kept) == u'"' ? 2 : 1;
        if (length > n)
            break;
    }
    return text.left(kept) + QLatin1StringView("...");
}

// Four parallel arrays of the index: what is searched, where it leads, the title and the text
// of the result. Every value is a complete script literal, whatever the site's texts hold.
class TSearchEntries
{
public:
    void Add(const QString &name, const QString &url, const QString &title,
             const QString &description)
    {
        if (FCount > 0) {
            for (QString *array : {&FNames, &FUrls, &FTitles, &FDescriptions})
                *array += QLatin1StringView(",\r\n");
        }
        ++FCount;
        FNames += Literal(name);
        FUrls += EncodeJSONString(url);
        FTitles += Literal(title);
        FDescriptions += Literal(description);
    }

    QString Script() const
    {
        const QString count = QString::number(FCount);
        return QLatin1StringView("namesArray = new Array(") + FNames + QLatin1StringView(");") +
               CRLF + QLatin1StringView("urlsArray = new Array(") + FUrls +
               QLatin1StringView(");") + CRLF + QLatin1StringView("titlesArray = new Array(") +
               FTitles + QLatin1StringView(");") + CRLF +
               QLatin1StringView("descArray = new Array(") + FDescriptions +
               QLatin1StringView(");") + CRLF + QLatin1StringView("sublinksArray = new Array(") +
               count + QLatin1StringView(");") + CRLF + QLatin1StringView("var linksCount = ") +
               count + u';' + CRLF;
    }

private:
    // The search script splits its texts at line separators; none may reach it.
    static QString Literal(QString text) { return EncodeJSONString(text.remove(QChar(0x2028))); }

    QString FNames;
    QString FUrls;
    QString FTitles;
    QString FDescriptions;
    int FCount = 0;
};

class TSearchIndexBuilder
{
public:
    explicit TSearchIndexBuilder(TQxGenerator &gen)
        : FGen(gen)
        , FSite(gen.Site())
        , FMinWordLen(FSite.SE_MinWordLen().toInt())
        , FFrench(gen.Lang() == QLatin1String("fr"))
    {}

    QString Entries()
    {
        if (FSite.FTopicList) {
            for (TQxTopic *topic : FSite.FTopicList->Topics()) {
                if (Indexed(*topic))
                    AddTopic(*topic);
            }
        }
        return FEntries.Script();
    }

private:
    bool Indexed(const TQxTopic &topic) const
    {
        const QString type = topic.GetType();
        return type != QLatin1String("external") && type != QLatin1String("group") &&
               !topic.UnderConstruction() && !topic.IsProtected() && !topic.DisableLocalSearchEng();
    }

    QString Keywords(const QString &text) const
    {
        return SearchIndexKeywords(text, FMinWordLen, FFrench);
    }

    QString Loc(const TXMLTag *tag, const QString &path) const
    {
        return FSite.ReadLocStringISO639Ext(FGen.LangExt(), tag, path, QString());
    }

    QString Loc(const TQxTopic &topic,
                const QxSettings::TRow<QxSettings::TKind::LocString> &row) const
    {
        return QxSettings::GetInLanguage(FSite, topic.FXMLData, row, FGen.LangExt(), QString());
    }

    void AddTopic(TQxTopic &topic)
    {
        const QString page = FGen.PageFN(&topic);
        QString title = HTMLToText(Loc(topic, TQxTopic::kRowMETATitle));
        if (title.isEmpty())
            title = HTMLToText(FSite.Name());
        if (!title.isEmpty()) {
            QString keywords;
            if (topic.FXMLData->FindTag(QStringLiteral("general")))
                keywords = WithoutQuotes(
                    Keywords(HTMLToText(Loc(topic, TQxTopic::kRowTopicDescription))).trimmed());
            const QString metaDescription = WithoutQuotes(
                DisplayText(HTMLToText(Loc(topic, TQxTopic::kRowMETADescription)), 150));
            FEntries.Add(WithoutQuotes(HTMLToText(Loc(topic, TQxTopic::kRowTopicTitle))), page,
                         WithoutTrailingBackslashes(DisplayText(title, 150)),
                         WithoutQuotes(WithoutTrailingBackslashes(
                             QString(keywords + u' ' + metaDescription).trimmed())));
        }

        const QString type = topic.GetType();
        const bool itemPages = type == QLatin1String("album") || type == QLatin1String("catalogue");
        const TXMLTags items = topic.Item_GetEnabledItems();
        for (TXMLTag *item : items) {
            // An album or catalogue of a single item shows it on the topic's own page.
            const QString itemPage =
                itemPages && items.size() >= 2 ? FGen.PageFN(&topic, item) : page;
            for (TXMLTag *paragraph : TQxTopic::Item_ReadBrickVals(item))
                AddParagraph(topic, item, paragraph, itemPages, itemPage, page);
        }
    }

    // itemPages: the topic shows its items on pages of their own, itemPage that of this item.
    void AddParagraph(TQxTopic &topic, const TXMLTag *item, TXMLTag *paragraph, bool itemPages,
                      const QString &itemPage, const QString &page)
    {
        const QString shown = FSite.ReadLocStringISO639Ext(
            FGen.LangExt(), paragraph, QStringLiteral("generatedmode"), QStringLiteral("visible"));
        if (shown == QLatin1String("hidden") || shown == QLatin1String("notgenerated"))
            return;

        QString text = HTMLToText(Loc(paragraph, QStringLiteral("text")).trimmed());
        FSite.RemoveScriptFields(text);
        text.remove(u'"');
        QString title = HTMLToText(Loc(paragraph, QStringLiteral("title")).trimmed());
        FSite.RemoveScriptFields(title);
        title.remove(u'"');
        if (title.isEmpty() && !text.isEmpty())
            title = text.left(50) + QLatin1StringView("...");

        if (topic.GetType() == QLatin1String("catalogue")) {
            if (const TXMLTag *shopInfo = item->FindTag(QStringLiteral("shopinfo"))) {
                QString summary = HTMLToText(Loc(shopInfo, QStringLiteral("summary")));
                // The sample text of a new product describes nothing.
                summary = IsPlaceholderText(summary) ? QString() : Keywords(summary).trimmed();
                if (!summary.isEmpty())
                    text = text.isEmpty() ? summary : summary + u' ' + text;
            }
        }

        QString alternatives = PictureAlternatives(topic, paragraph);
        if (!alternatives.isEmpty()) {
            FSite.RemoveScriptFields(alternatives);
            alternatives.replace(u'"', u' ');
            text = text.isEmpty() ? alternatives : text + u' ' + alternatives;
        }

        if (title.isEmpty() || text.isEmpty())
            return;
        const QString url = itemPages ? WithoutTrailingBackslashes(itemPage)
                                      : page + u'#' + topic.BrickVal_GetUId(paragraph);
        FEntries.Add(WithoutQuotes(WithoutTrailingBackslashes(Keywords(text))), url,
                     WithoutQuotes(WithoutTrailingBackslashes(title)), QStringLiteral("&"));
    }

    // The alternative texts of the paragraph's pictures, in the language being generated.
    QString PictureAlternatives(const TQxTopic &topic, const TXMLTag *paragraph) const
    {
        TQxMediaLib *media = topic.MediaLib();
        const TXMLTag *pictures = paragraph->FindTag(QStringLiteral("picture.piclist"));
        if (!media || !pictures ||
            !topic.BrickVal_GetFieldUsed(paragraph, QStringLiteral("picture"), false))
            return QString();
        const QScopedValueRollback<QString> language(media->FLangISO639Ext, FGen.LangExt());
        QString alternatives;
        const qsizetype count = pictures->FindTags(QStringLiteral("pic")).size();
        for (qsizetype i = 0; i < count; ++i)
            alternatives += u' ' + media->GetMediaAlt(topic.BrickVal_GetPicUID(paragraph, int(i)));
        return HTMLToText(alternatives.trimmed());
    }

    TQxGenerator &FGen;
    TQxSite &FSite;
    const int FMinWordLen;
    const bool FFrench;
    TSearchEntries FEntries;
};

QString BoolFlag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString BoolLiteral(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString SearchIndexKeywords(const QString &text, int minWordLen, bool french)
{
    QString words = WithoutPercentSpans(text);
    // A line break followed by a hyphen starts an item of a typed list.
    words.remove(QStringLiteral("\r\n-"));
    words.replace(QStringLiteral("--"), QStringLiteral(" "));
    for (QChar &c : words) {
        if (IsWordBreak(c))
            c = u' ';
    }
    // One pass only: three blanks in a row leave two, and the word filter below sees an empty
    // word between them.
    words.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QString lower = words.toLower();
    QString folded;
    folded.reserve(lower.size());
    for (const QChar c : lower)
        AppendFolded(folded, c);

    // The words are what stands between two blanks of " " + text + " ", empty ones included.
    const QStringList parts = (u' ' + folded + u' ').split(u' ');
    QStringList kept;
    QSet<QString> seen;
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        const QString &word = parts.at(i);
        if (word.size() <= minWordLen || (french && FrenchStopWords().contains(word)) ||
            seen.contains(word))
            continue;
        seen.insert(word);
        kept.append(word);
    }
    if (kept.isEmpty())
        return QStringLiteral(" ");
    return u' ' + kept.join(u' ') + u' ';
}

void GenerateSearchEngineFiles(TQxGenerator &gen, bool bLocalURL)
{
    TQxSite &site = gen.Site();
    QString script;
    try {
        script = ReadCipheredFile(QxMainServices().DataDir() +
                                      QStringLiteral("templates/scripts/search/search.js"),
                                  TemplatePassPhrase(), false, false);
    } catch (const std::runtime_error &error) {
        qWarning("The search script template cannot be read: %s", error.what());
    }
    // Without the search script an index would serve nothing.
    if (script.isEmpty())
        return;

    // The site's messages are the author's texts: each is a literal of its own.
    const auto message = [&site](const char *name, const char *id) -> QString {
        return QLatin1StringView(name) + QStringLiteral(" = ") +
               EncodeJSONString(site._LC(QString::fromLatin1(id))) + u';' + CRLF;
    };
    const auto line = [](const char *name, const QString &value) -> QString {
        return QLatin1StringView(name) + QStringLiteral(" = ") + value + u';' + CRLF;
    };
    QString index =
        message("STR_SEARCH_QUERY_MSG", "Search engine result message") +
        message("STR_NO_RESULT", "Search engine no result found") +
        message("STR_SEARCH_BUTTON", "Search engine button text") +
        message("STR_NEW_SEARCH", "Search engine new search text") +
        line("FBPIXEL_EVENT_ACTIVATED", BoolLiteral(site.UseFacebookPixel_SE_Events())) +
        line("GA_EVENT_ACTIVATED", BoolLiteral(site.UseGoogleAnalytics_SE_Events())) +
        message("STR_SCORE", "Search engine score info") +
        message("STR_TERMS", "Search engine terms info") +
        // The setting always reads as a whole number, so it stands as code.
        line("MIN_WORD_LEN", site.SE_MinWordLen()) +
        line("DISPLAY_SRCH_INFO", BoolFlag(site.SE_DisplayInfoLine())) +
        line("USE_UTF8", QStringLiteral("1")) + line("REMOVE_ACCENTS", QStringLiteral("1")) +
        line("BOLD_LINKS", BoolFlag(site.SE_BoldLinks())) +
        line("ONLINE_WEBSITE", BoolFlag(bLocalURL)) +
        line("ALLWORDSONLY", BoolFlag(site.SE_AllWordsOnly())) +
        line("FAST_SEARCH", BoolFlag(site.SE_UseFastSearch()));
    index += TSearchIndexBuilder(gen).Entries();

    const QString folder = site.FDirOutput + QStringLiteral("_scripts/search/");
    QDir().mkpath(folder);
    // A failed write leaves the search page without results; the build goes on.
    const QString file = folder + QStringLiteral("search") + gen.LangExt() + QStringLiteral(".js");
    if (!WriteTextFileEnc(file, index + script, TEncoding::UTF8, false, gen.FMinifyJS, QString()))
        qWarning("The search index could not be written: %s", qPrintable(file));
}

void TQxSite::GenerateSearchEngineFiles(bool bLocalURL)
{
    TQxGenerationScope gen(*this);
    ::GenerateSearchEngineFiles(*gen, bLocalURL);
}
