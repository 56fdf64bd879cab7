#include "SharedUni/sNKXML.h"
#include "support/BenchSiteDocument.h"

#include "SharedUni/sNKUtilsTextFile.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sched.h>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct TSiteText
{
    QString Text;
    qint64 UTF8Bytes = 0;
};

// One document for the benchmarks that only read it or write it out; building it takes a while.
static TXMLParser &siteDocument()
{
    static std::unique_ptr<TXMLParser> doc;
    if (!doc) {
        doc = std::make_unique<TXMLParser>();
        BuildBenchSiteDocument(*doc);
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

// Reading runs with the argument's number of threads: 0 as the program reads (one per processor
// it may run on, up to 8), 1 in the benchmark's thread alone, 2 as on a machine of two cores. The
// time is wall-clock time, which the user waits.
class TReadThreads
{
public:
    explicit TReadThreads(const benchmark::State &state)
    {
        TXMLParser::SetReadThreads(int(state.range(0)));
    }
    ~TReadThreads() { TXMLParser::SetReadThreads(0); }
    TReadThreads(const TReadThreads &) = delete;
    TReadThreads &operator=(const TReadThreads &) = delete;
};
#define READ_THREADS                                                                               \
    Arg(0)->Arg(1)->Arg(2)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond)

// A machine busy with other work: with load 1 as many processes as this one may run on spin
// beside the measured work. They are other programs, as a real load is, so that what the
// measured process asks of the kernel for its own threads is not charged for theirs.
class TBusyLoad
{
public:
    explicit TBusyLoad(bool on)
    {
        if (!on)
            return;
        cpu_set_t set;
        CPU_ZERO(&set);
        const int count = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
        // Spawned afresh, not forked: a forked copy would share this process's pages, and every
        // write to one of them would copy it. Each spins without a call into the kernel, and ends
        // by itself should this process end without stopping it.
        static char timeout[] = "timeout", limit[] = "900", sh[] = "sh", dashC[] = "-c",
                    loop[] = "while :; do :; done";
        char *const args[] = {timeout, limit, sh, dashC, loop, nullptr};
        for (int i = 0; i < count; ++i) {
            pid_t child = 0;
            if (::posix_spawnp(&child, "timeout", nullptr, nullptr, args, environ) == 0)
                FChildren.push_back(child);
        }
    }
    ~TBusyLoad()
    {
        // "timeout" hands the signal on to its loop.
        for (const pid_t child : FChildren)
            ::kill(child, SIGTERM);
        for (const pid_t child : FChildren)
            ::waitpid(child, nullptr, 0);
    }
    TBusyLoad(const TBusyLoad &) = delete;
    TBusyLoad &operator=(const TBusyLoad &) = delete;

private:
    std::vector<pid_t> FChildren;
};

// Opening a file: threads as above, on a quiet (load 0) or a busy machine (load 1). The CPU time
// is the whole process's, every reading thread included; the load's processes are not counted.
#define OPEN_THREADS                                                                               \
    ArgsProduct({{0, 1, 2}, {0, 1}})                                                               \
        ->ArgNames({"threads", "load"})                                                            \
        ->UseRealTime()                                                                            \
        ->MeasureProcessCPUTime()                                                                  \
        ->Unit(benchmark::kMillisecond)
#define OPEN_LOAD                                                                                  \
    Arg(0)->Arg(1)->ArgName("load")->UseRealTime()->MeasureProcessCPUTime()->Unit(                 \
        benchmark::kMillisecond)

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
    const TReadThreads threads(state);
    for (auto _ : state) {
        TXMLParser doc;
        benchmark::DoNotOptimize(doc.Parse(text.Text));
    }
    state.SetBytesProcessed(state.iterations() * text.UTF8Bytes);
    state.SetLabel(sizeLabel().toStdString());
}
BENCHMARK(BM_XMLParse_SiteDocument)->READ_THREADS;

// The same document from its UTF-8 bytes, as a file is read: the bytes pugixml parses below.
static void BM_XMLParseBytes_SiteDocument(benchmark::State &state)
{
    const QByteArray bytes = siteText().Text.toUtf8();
    {
        TXMLParser doc;
        if (!doc.ParseBytes(bytes)) {
            state.SkipWithError("the generated document does not parse");
            return;
        }
        if (doc.Generate() != siteText().Text)
            std::fprintf(stderr, "warning: the parsed document is written back differently\n");
    }
    const TReadThreads threads(state);
    for (auto _ : state) {
        TXMLParser doc;
        benchmark::DoNotOptimize(doc.ParseBytes(bytes));
    }
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
    state.SetLabel(sizeLabel().toStdString());
}
BENCHMARK(BM_XMLParseBytes_SiteDocument)->READ_THREADS;

// Only the freeing of a read document, which closing a site pays.
static void BM_XMLFree_SiteDocument(benchmark::State &state)
{
    const TSiteText &text = siteText();
    const TReadThreads threads(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<TXMLParser>();
        (void)doc->Parse(text.Text);
        state.ResumeTiming();
        doc.reset();
    }
}
BENCHMARK(BM_XMLFree_SiteDocument)->READ_THREADS;

static qint64 CountElements(const TXMLTag *tag)
{
    qint64 count = 1;
    for (const TXMLTag *child : tag->Children)
        count += CountElements(child);
    return count;
}

// Watches every every-th element below tag, as the handles of the design pages a user went
// through watch their paragraphs and fields.
static void WatchSome(const TXMLTag *tag, qint64 every, qint64 &seen)
{
    if (++seen % every == 0)
        TXMLTag::Watch(tag);
    for (const TXMLTag *child : tag->Children)
        WatchSome(child, every, seen);
}

// The same while a registry listens for freed elements and watches some, as an open site's
// handles do.
static void BM_XMLFree_SiteDocument_Listened(benchmark::State &state)
{
    struct TCounter : TXMLFreeListener
    {
        void ElementFreed(const TXMLTag *) override { ++Freed; }
        std::atomic<qint64> Freed = 0;
    } counter;
    const TSiteText &text = siteText();
    const TReadThreads threads(state);
    for (auto _ : state) {
        state.PauseTiming();
        // Listening anew, so that the elements of earlier rounds are watched no more.
        TXMLTag::Listen(&counter);
        auto doc = std::make_unique<TXMLParser>();
        (void)doc->Parse(text.Text);
        // Some 2,000 handles: a long session's worth of design pages.
        qint64 seen = 0;
        WatchSome(doc.get(), std::max<qint64>(1, CountElements(doc.get()) / 2000), seen);
        state.ResumeTiming();
        doc.reset();
        state.PauseTiming();
        TXMLTag::Unlisten(&counter);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(counter.Freed.load());
}
BENCHMARK(BM_XMLFree_SiteDocument_Listened)->READ_THREADS;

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
    const TReadThreads threads(state);
    const TBusyLoad load(state.range(1) != 0);
    for (auto _ : state) {
        TXMLParser doc(file.Path(), false);
        benchmark::DoNotOptimize(doc.Count());
    }
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
    state.SetLabel(sizeLabel().toStdString());
}
BENCHMARK(BM_XMLOpenFromFile_SiteDocument)->OPEN_THREADS;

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

// The bytes a save writes, without the file.
static void BM_XMLGenerateUTF8_SiteDocument(benchmark::State &state)
{
    TXMLParser &doc = siteDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.GenerateUTF8());
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
    state.SetLabel(sizeLabel().toStdString());
}
BENCHMARK(BM_XMLGenerateUTF8_SiteDocument)->Unit(benchmark::kMillisecond);

// Floors and a reference library, on the same bytes, for the figures above to be read against:
// the bytes read and decoded and nothing parsed; the same bytes written atomically as a save
// writes them; the parse, load and save of a widely used XML library.

static void BM_FloorReadDecode_SiteDocument(benchmark::State &state)
{
    TBoundFile file;
    if (!file.Doc().DoSave()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(ReadFileBytes(file.Path())));
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
}
BENCHMARK(BM_FloorReadDecode_SiteDocument)->Unit(benchmark::kMillisecond);

static void BM_FloorWriteAtomically_SiteDocument(benchmark::State &state)
{
    TBoundFile file;
    const QByteArray bytes = siteText().Text.toUtf8();
    for (auto _ : state) {
        if (!WriteFileAtomically(file.Path(), bytes)) {
            state.SkipWithError("the file could not be written");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
}
BENCHMARK(BM_FloorWriteAtomically_SiteDocument)->Unit(benchmark::kMillisecond);

static void BM_RefParse_SiteDocument(benchmark::State &state)
{
    const QByteArray bytes = siteText().Text.toUtf8();
    for (auto _ : state) {
        pugi::xml_document doc;
        const pugi::xml_parse_result result =
            doc.load_buffer(bytes.constData(), size_t(bytes.size()));
        if (!result) {
            state.SkipWithError(result.description());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
}
BENCHMARK(BM_RefParse_SiteDocument)->Unit(benchmark::kMillisecond);

// The floor of opening a file: the bytes read whole with read() and parsed by one thread, then
// freed, as the opening above does with its own way of reading.
static QByteArray readWhole(const QByteArray &path)
{
    QByteArray bytes;
    const int handle = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat info = {};
    if (handle < 0 || ::fstat(handle, &info) != 0) {
        if (handle >= 0)
            ::close(handle);
        return bytes;
    }
    bytes.resize(qsizetype(info.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(handle, bytes.data() + done, size_t(bytes.size() - done));
        if (got <= 0)
            break;
        done += got;
    }
    ::close(handle);
    bytes.resize(done);
    return bytes;
}

static void BM_FloorReadParse_SiteDocument(benchmark::State &state)
{
    TBoundFile file;
    if (!file.Doc().DoSave()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    const QByteArray path = file.Path().toLocal8Bit();
    TXMLParser::SetReadThreads(1);
    const TBusyLoad load(state.range(0) != 0);
    for (auto _ : state) {
        TXMLParser doc;
        benchmark::DoNotOptimize(doc.ParseBytes(readWhole(path)));
    }
    TXMLParser::SetReadThreads(0);
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
}
BENCHMARK(BM_FloorReadParse_SiteDocument)->OPEN_LOAD;

static void BM_RefLoadFile_SiteDocument(benchmark::State &state)
{
    TBoundFile file;
    if (!file.Doc().DoSave()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    const QByteArray path = file.Path().toLocal8Bit();
    const TBusyLoad load(state.range(0) != 0);
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.constData())) {
            state.SkipWithError("the file could not be read");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
}
BENCHMARK(BM_RefLoadFile_SiteDocument)->OPEN_LOAD;

// Into memory, as the generation above.
static void BM_RefSave_SiteDocument(benchmark::State &state)
{
    const QByteArray bytes = siteText().Text.toUtf8();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()))) {
        state.SkipWithError("the document does not parse");
        return;
    }
    struct TStringWriter : pugi::xml_writer
    {
        std::string Out;
        void write(const void *data, size_t size) override
        {
            Out.append(static_cast<const char *>(data), size);
        }
    };
    for (auto _ : state) {
        TStringWriter writer;
        doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.Out.data());
    }
    state.SetBytesProcessed(state.iterations() * siteText().UTF8Bytes);
}
BENCHMARK(BM_RefSave_SiteDocument)->Unit(benchmark::kMillisecond);

// The reads that settings code does through dotted paths: on the document, on each topic and on
// each paragraph, for values that are there and for values left unset.
static void BM_XMLFindTag_Lookups(benchmark::State &state)
{
    const TXMLParser &doc = siteDocument();
    const TXMLTag *topics = doc.FindTag(QStringLiteral("site.topics"));
    TXMLTags topicTags = topics ? topics->FindTags(QStringLiteral("topic")) : TXMLTags();
    TXMLTags paragraphs;
    for (const TXMLTag *topic : topicTags)
        if (const TXMLTag *items = topic->FindTag(QStringLiteral("data.items")))
            for (const TXMLTag *item : items->Children)
                if (const TXMLTag *bricks = item->FindTag(QStringLiteral("brickvals")))
                    paragraphs += bricks->FindTags(QStringLiteral("brickval"));
    if (topicTags.size() != kBenchTopicCount || paragraphs.size() != kBenchParagraphCount) {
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
