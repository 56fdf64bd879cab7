#include "SharedUni/sNKXML.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <random>

// A site document as large ones are: about 20 MB of UTF-8 with 200 topics and 25,000 paragraphs
// of rich text, design settings and objects. Opening or saving such a document must take no more
// than half a second.

static constexpr int kTopicCount = 200;
static constexpr int kParagraphCount = 25000;
// Characters of rich text per paragraph before entity coding; sets the document's size.
static constexpr int kParagraphTextLength = 140;

namespace {

// Deterministic across runs and standard libraries: only the engine's raw output is used.
class TRandom
{
public:
    explicit TRandom(unsigned seed)
        : FEngine(seed)
    {}
    int Below(int n) { return int(FEngine() % unsigned(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T, size_t N>
    const T &Pick(const T (&items)[N])
    {
        return items[Below(int(N))];
    }
    QString Uid()
    {
        static const char kChars[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QString uid;
        for (int i = 0; i < 8; ++i)
            uid += QLatin1Char(kChars[Below(int(sizeof(kChars)) - 1)]);
        return uid;
    }

private:
    std::mt19937 FEngine;
};

struct TSiteText
{
    QString Text;
    qint64 UTF8Bytes = 0;
};

} // namespace

static const char16_t *const kWords[] = {
    u"site",    u"page",     u"atelier", u"prix",     u"café",    u"été",       u"naïve",
    u"Zoë",     u"straße",   u"中文",    u"網站",     u"€ 12,50", u"garden",    u"summer",
    u"offer",   u"menu",     u"contact", u"opening",  u"hours",   u"week",      u"déjà vu",
    u"quality", u"delivery", u"order",   u"customer", u"new",     u"collection"};

static const char16_t *const kInlineMarkup[] = {
    u"Tom & Jerry", u"a < b > c",
    u"\"quoted\"",  u"l'atelier",
    u"<strong>",    u"</strong>",
    u"<em>",        u"</em>",
    u"<br>\r\n",    u"<a href=\"page-0012.html?lang=fr&x=1\" target=\"_blank\">",
    u"</a>",        u"<span style=\"color:#C0392B;font-family:'Open Sans'\">",
    u"</span>",
};

static QString richText(TRandom &random, int length)
{
    static const char16_t *const kClasses[] = {u"lead", u"small", u"text-center", u"note"};
    QString text;
    while (text.size() < length) {
        text += QStringLiteral("<p class=\"") + QString::fromUtf16(random.Pick(kClasses)) +
                QStringLiteral("\">");
        const int words = 8 + random.Below(16);
        for (int i = 0; i < words; ++i) {
            if (i > 0)
                text += QLatin1Char(' ');
            text += QString::fromUtf16(random.Chance(20) ? random.Pick(kInlineMarkup)
                                                         : random.Pick(kWords));
        }
        text += QStringLiteral(".</p>\r\n");
    }
    return text;
}

static void addParagraph(TXMLTag *bricks, TRandom &random)
{
    static const char16_t *const kTypes[] = {u"text", u"image", u"video",
                                             u"map",  u"form",  u"table"};
    static const char16_t *const kPositions[] = {u"relative", u"left", u"right", u"center"};
    static const char16_t *const kColors[] = {u"#FFFFFF", u"transparent", u"#F5F5F5", u"#2C3E50"};
    static const char16_t *const kAnimations[] = {u"fadeIn", u"slideInLeft", u"zoomIn", u"bounce"};

    TXMLTag *p = bricks->AddChild(QStringLiteral("brickval"));
    const QString type = QString::fromUtf16(random.Pick(kTypes));
    p->SetAttr(QStringLiteral("uid"), random.Uid());
    p->SetAttr(QStringLiteral("type"), type);
    // Animated paragraphs carry enough attributes to be written one attribute per line.
    if (random.Chance(25)) {
        p->SetAttr(QStringLiteral("anim"), QString::fromUtf16(random.Pick(kAnimations)));
        p->SetAttr(QStringLiteral("delay"), QString::number(random.Below(10) * 100));
        p->SetAttr(QStringLiteral("duration"), QString::number(200 + random.Below(9) * 100));
        p->SetAttr(QStringLiteral("class"), QStringLiteral("brick-") + type);
        p->SetAttr(QStringLiteral("style"),
                   QStringLiteral("margin:0 \"auto\";font-family:'Serif'"));
    }
    p->WriteString(QStringLiteral("title"), QString::fromUtf16(random.Pick(kWords)) +
                                                QStringLiteral(" & ") +
                                                QString::fromUtf16(random.Pick(kWords)));
    p->WriteString(QStringLiteral("text"),
                   richText(random, kParagraphTextLength / 2 + random.Below(kParagraphTextLength)));

    TXMLTag *design = p->FindTag(QStringLiteral("design"), true);
    design->WriteString(QStringLiteral("position"), QString::fromUtf16(random.Pick(kPositions)));
    design->WriteInteger(QStringLiteral("width"), 1 + random.Below(12));
    design->WriteInteger(QStringLiteral("offset"), random.Below(4));
    design->WriteInteger(QStringLiteral("layout"), random.Below(8));
    design->WriteString(QStringLiteral("bkg.color"), QString::fromUtf16(random.Pick(kColors)));
    if (random.Chance(30))
        design->WriteString(QStringLiteral("bkg.image"),
                            QStringLiteral("media/bkg-%1.jpg").arg(random.Below(500)));
    // Most paragraphs leave "visible" unset, as the program writes it only once changed.
    if (random.Chance(40))
        design->WriteBool(QStringLiteral("visible"), random.Chance(90));

    TXMLTag *object = p->AddChild(type == QStringLiteral("text") ? QStringLiteral("link") : type);
    object->SetAttr(QStringLiteral("used"), QStringLiteral("yes"));
    object->WriteString(QStringLiteral("src"), QStringLiteral("media/%1").arg(random.Uid()));
    object->WriteString(QStringLiteral("alt"), QString::fromUtf16(random.Pick(kWords)));
}

static void buildSiteDocument(TXMLParser &doc)
{
    TRandom random(20240229);
    TXMLTag *site = doc.FindTag(QStringLiteral("site"), true);
    site->WriteString(QStringLiteral("general.title"), QStringLiteral("Café « Zoë » & Co"));
    site->WriteString(QStringLiteral("general.language"), QStringLiteral("fr"));
    site->WriteInteger(QStringLiteral("general.version"), 13);
    site->WriteString(QStringLiteral("general.description"),
                      QStringLiteral("Pâtisserie, thé & café\r\nOuvert 7/7 – 中文菜单"));
    site->WriteDateTime(QStringLiteral("general.creationdate"), 45351.5);
    site->WriteDateTime(QStringLiteral("general.lastmodificationdate"), 45580.25);
    site->WriteBool(QStringLiteral("general.responsive"), true);

    // Paragraphs are spread unevenly over the topics, as on real sites.
    int paragraphsOf[kTopicCount] = {};
    for (int i = 0; i < kParagraphCount; ++i)
        ++paragraphsOf[random.Below(kTopicCount)];

    static const char16_t *const kTopicTypes[] = {u"page",  u"page",  u"page",
                                                  u"group", u"album", u"catalogue"};
    TXMLTag *topics = site->FindTag(QStringLiteral("topics"), true);
    for (int t = 0; t < kTopicCount; ++t) {
        TXMLTag *topic = topics->AddChild(QStringLiteral("topic"));
        topic->SetAttr(QStringLiteral("uid"), random.Uid());
        topic->SetAttr(QStringLiteral("type"), QString::fromUtf16(random.Pick(kTopicTypes)));
        TXMLTag *general = topic->FindTag(QStringLiteral("general"), true);
        general->WriteInteger(QStringLiteral("index"), 100000 + t * 4099 % 900000);
        general->WriteString(QStringLiteral("title"), QStringLiteral("Page %1 – ").arg(t + 1) +
                                                          QString::fromUtf16(random.Pick(kWords)));
        general->WriteString(QStringLiteral("htmlfilename"),
                             QStringLiteral("page-%1.html").arg(t + 1, 4, 10, QLatin1Char('0')));
        general->WriteString(QStringLiteral("meta.description"), richText(random, 60));
        TXMLTag *bricks = topic->FindTag(QStringLiteral("data.bricks"), true);
        for (int i = 0; i < paragraphsOf[t]; ++i)
            addParagraph(bricks, random);
    }
}

// One document for the benchmarks that only read it or write it out; building it takes a while.
static TXMLParser &siteDocument()
{
    static std::unique_ptr<TXMLParser> doc;
    if (!doc) {
        doc = std::make_unique<TXMLParser>();
        buildSiteDocument(*doc);
    }
    return *doc;
}

static const TSiteText &siteText()
{
    static TSiteText text;
    if (text.Text.isEmpty()) {
        text.Text = siteDocument().Generate();
        text.UTF8Bytes = text.Text.toUtf8().size();
    }
    return text;
}

static QString sizeLabel()
{
    const TSiteText &text = siteText();
    return QStringLiteral("%1 MB UTF-8, %2 characters")
        .arg(double(text.UTF8Bytes) / 1e6, 0, 'f', 1)
        .arg(text.Text.size());
}

static void BM_XMLParse_SiteDocument(benchmark::State &state)
{
    const TSiteText &text = siteText();
    {
        TXMLParser doc;
        if (!doc.Parse(text.Text)) {
            state.SkipWithError("the generated document does not parse");
            return;
        }
        if (doc.Generate() != text.Text)
            std::fprintf(stderr, "warning: the parsed document is written back differently\n");
    }
    for (auto _ : state) {
        TXMLParser doc;
        benchmark::DoNotOptimize(doc.Parse(text.Text));
    }
    state.SetBytesProcessed(state.iterations() * text.UTF8Bytes);
    state.SetLabel(sizeLabel().toStdString());
}
BENCHMARK(BM_XMLParse_SiteDocument)->Unit(benchmark::kMillisecond);

static void BM_XMLGenerate_SiteDocument(benchmark::State &state)
{
    TXMLParser &doc = siteDocument();
    const TSiteText &text = siteText();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.Generate());
    state.SetBytesProcessed(state.iterations() * text.UTF8Bytes);
    state.SetLabel(sizeLabel().toStdString());
}
BENCHMARK(BM_XMLGenerate_SiteDocument)->Unit(benchmark::kMillisecond);

// Binds the shared document to a file for as long as it lives.
class TBoundFile
{
public:
    TBoundFile()
        : FDoc(siteDocument())
        , FPath(FDir.filePath(QStringLiteral("site13.xml")))
    {
        FDoc.SetXMLFileName(FPath);
    }
    ~TBoundFile() { FDoc.SetXMLFileName(QString()); }
    TBoundFile(const TBoundFile &) = delete;
    TBoundFile &operator=(const TBoundFile &) = delete;

    TXMLParser &Doc() { return FDoc; }
    const QString &Path() const { return FPath; }

private:
    QTemporaryDir FDir;
    TXMLParser &FDoc;
    QString FPath;
};

static void BM_XMLOpenFromFile_SiteDocument(benchmark::State &state)
{
    TBoundFile file;
    if (!file.Doc().DoSave()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    for (auto _ : state) {
        TXMLParser doc(file.Path(), false);
        benchmark::DoNotOptimize(doc.Count());
    }
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
    state.SetLabel(sizeLabel().toStdString());
}
BENCHMARK(BM_XMLOpenFromFile_SiteDocument)->Unit(benchmark::kMillisecond);

static void BM_XMLSaveToFile_SiteDocument(benchmark::State &state)
{
    TBoundFile file;
    for (auto _ : state) {
        if (!file.Doc().DoSave()) {
            state.SkipWithError("the document could not be written");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
    state.SetLabel(sizeLabel().toStdString());
}
BENCHMARK(BM_XMLSaveToFile_SiteDocument)->Unit(benchmark::kMillisecond);

// The reads that settings code does through dotted paths: on the document, on each topic and on
// each paragraph, for values that are there and for values left unset.
static void BM_XMLFindTag_Lookups(benchmark::State &state)
{
    const TXMLParser &doc = siteDocument();
    const TXMLTag *topics = doc.FindTag(QStringLiteral("site.topics"));
    TXMLTags topicTags = topics ? topics->FindTags(QStringLiteral("topic")) : TXMLTags();
    TXMLTags paragraphs;
    for (const TXMLTag *topic : topicTags)
        if (const TXMLTag *bricks = topic->FindTag(QStringLiteral("data.bricks")))
            paragraphs += bricks->FindTags(QStringLiteral("brickval"));
    if (topicTags.size() != kTopicCount || paragraphs.size() != kParagraphCount) {
        state.SkipWithError("the document does not hold the topics and paragraphs built");
        return;
    }

    const QString siteTitle = QStringLiteral("site.general.title");
    const QString siteVersion = QStringLiteral("site.general.version");
    const QString siteCreated = QStringLiteral("site.general.creationdate");
    const QString ftpServer = QStringLiteral("site.host.ftp_server");
    const QString index = QStringLiteral("general.index");
    const QString title = QStringLiteral("general.title");
    const QString htmlFileName = QStringLiteral("general.htmlfilename");
    const QString underConstruction = QStringLiteral("general.underconstruction");
    const QString date = QStringLiteral("general.meta.datetime.date");
    const QString visible = QStringLiteral("design.visible");
    const QString width = QStringLiteral("design.width");
    const QString bkgColor = QStringLiteral("design.bkg.color");
    const QString marginTop = QStringLiteral("design.margin.top");
    const QString brickTitle = QStringLiteral("title");

    qint64 lookups = 0;
    for (auto _ : state) {
        qint64 sum = 0;
        sum += doc.ReadString(siteTitle).size();
        sum += doc.ReadInteger(siteVersion);
        sum += qint64(doc.ReadDateTime(siteCreated));
        sum += doc.ReadString(ftpServer, QStringLiteral("none")).size();
        for (const TXMLTag *topic : topicTags) {
            sum += topic->ReadInteger(index);
            sum += topic->ReadString(title).size();
            sum += topic->ReadString(htmlFileName).size();
            sum += topic->ReadBool(underConstruction);
            sum += topic->ReadString(date).size();
        }
        for (const TXMLTag *p : paragraphs) {
            sum += p->ReadBool(visible, true);
            sum += p->ReadInteger(width, 12);
            sum += p->ReadString(bkgColor).size();
            sum += p->ReadInteger(marginTop, 0);
            sum += p->ReadString(brickTitle).size();
        }
        benchmark::DoNotOptimize(sum);
        lookups += 4 + 5 * topicTags.size() + 5 * paragraphs.size();
    }
    state.SetItemsProcessed(lookups);
}
BENCHMARK(BM_XMLFindTag_Lookups)->Unit(benchmark::kMillisecond);
