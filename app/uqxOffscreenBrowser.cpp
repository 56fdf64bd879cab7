#include "app/uqxOffscreenBrowser.h"

#include "SharedUni/sNKGR32Utils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "app/uqxWebEngine.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <memory>

static const QUrl kBlankUrl(QStringLiteral("about:blank"));

static constexpr int kDefaultViewWidth = 1280;
static constexpr int kDefaultViewHeight = 960;

// The picture is printed, and a page's print styles (style libraries blank every background
// for paper) must not show in it: every media query of the page's style sheets that reads print
// comes to nothing, and one that reads screen is made to hold for any medium. A sheet of another
// site cannot be read; its own media list is still changed.
static const QString kScreenStylesScript = QStringLiteral(
    "(function() {"
    " function query(q) {"
    "  var m = /^\\s*(only\\s+|not\\s+)?(print|screen)\\b(.*)$/i.exec(q);"
    "  if (!m) return q;"
    "  var not = /^not/i.test(m[1] || '');"
    "  if ((m[2].toLowerCase() === 'screen') === not) return null;"
    "  return not ? 'all' : 'all' + m[3];"
    " }"
    " function adapt(media) {"
    "  if (!media || !media.mediaText) return;"
    "  var kept = media.mediaText.split(',').map(query).filter(function(q) {"
    "   return q !== null; });"
    "  var text = kept.length ? kept.join(',') : 'not all';"
    "  if (text !== media.mediaText) media.mediaText = text;"
    " }"
    " function walk(rules) {"
    "  for (var i = 0; i < rules.length; i++) {"
    "   var r = rules[i];"
    "   if (r.media) adapt(r.media);"
    "   if (r.styleSheet) visit(r.styleSheet);"
    "   if (r.cssRules) walk(r.cssRules);"
    "  }"
    " }"
    " function visit(sheet) {"
    "  adapt(sheet.media);"
    "  try { walk(sheet.cssRules); } catch (e) {}"
    " }"
    " for (var i = 0; i < document.styleSheets.length; i++) visit(document.styleSheets[i]);"
    "})();");

// The page lets its height follow its content and reports it in whole pixels, a fraction
// rounded up so that the last line is not cut.
static const QString kPageHeightScript =
    QStringLiteral("(function() {"
                   " var h = document.documentElement, b = document.body;"
                   " h.style.height = 'auto'; h.style.overflow = 'hidden';"
                   " if (b) { b.style.height = 'auto'; b.style.overflow = 'hidden'; }"
                   " return Math.ceil(Math.max(h.scrollHeight, h.getBoundingClientRect().height,"
                   "   b ? b.getBoundingClientRect().bottom + window.scrollY : 0));"
                   "})()");

// What an answer of the engine left for the waiting call. Shared with the engine's callbacks,
// which may arrive after the call gave up waiting.
struct TEngineAnswer
{
    bool Done = false;
    QVariant Value;
    QByteArray Bytes;
    QPointer<QEventLoop> Loop;

    void Finish()
    {
        Done = true;
        if (Loop)
            Loop->quit();
    }
};

// Lets events run until done() holds or ms have passed; true when done() holds.
static bool WaitUntil(QEventLoop &loop, const std::function<bool()> &done, qint64 ms)
{
    if (done())
        return true;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(int(std::clamp<qint64>(ms, 0, 24 * 3600 * 1000)));
    while (!done() && timer.isActive())
        loop.exec();
    return done();
}

static bool IsLoadEnd(const QWebEngineLoadingInfo &info)
{
    return info.status() != QWebEngineLoadingInfo::LoadStartedStatus && info.url() != kBlankUrl;
}

// CSS pixels are 1/96 inch, points 1/72.
static qreal PixelsToPoints(int pixels)
{
    return pixels * 72.0 / 96.0;
}

TQxOffscreenBrowser::TQxOffscreenBrowser(QObject *parent)
    : QObject(parent)
    , FView(std::make_unique<QWebEngineView>())
    , FPdfTimer(std::make_unique<QTimer>())
{
    FPage = new TQxWebPage(FView.get());
    FView->setPage(FPage);
    // A view that was never shown lays its pages out at a size of its own; shown off the screen
    // it takes the size it is given, which the page's height depends on.
    FView->setAttribute(Qt::WA_DontShowOnScreen);
    FView->resize(kDefaultViewWidth, kDefaultViewHeight);
    FView->show();
    // The pictures and the prints show the page's colours as the screen does.
    FPage->settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);

    FPdfTimer->setSingleShot(true);
    connect(FPdfTimer.get(), &QTimer::timeout, this, [this] {
        LogEvent(QStringLiteral("The page to print did not load in time: ") +
                 FPrintURLSrc.toString());
        FPage->triggerAction(QWebEnginePage::Stop);
        FinishPdfPrint(false);
    });
    connect(
        FPage, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (!FPdfPrintRunning || FPdfPrintStarted || !IsLoadEnd(info))
                return;
            if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus) {
                LogEvent(QStringLiteral("The page to print did not load: ") +
                         FPrintURLSrc.toString());
                FinishPdfPrint(false);
                return;
            }
            FPdfPrintStarted = true;
            const QPageLayout layout(
                QPageSize(QPageSize::A4),
                FPrintLandscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
            const quint64 id = FPdfPrintId;
            FPage->printToPdf(
                [this, self = QPointer<TQxOffscreenBrowser>(this), id](const QByteArray &pdf) {
                    if (!self || id != FPdfPrintId || !FPdfPrintRunning)
                        return;
                    const bool ok =
                        pdf.startsWith("%PDF") && WriteFileAtomically(FPDFFilename, pdf);
                    if (!ok)
                        LogEvent(QStringLiteral("The PDF file was not written: ") + FPDFFilename);
                    FinishPdfPrint(ok);
                },
                layout);
        });
}

TQxOffscreenBrowser::~TQxOffscreenBrowser() = default;

QUrl TQxOffscreenBrowser::SnapshotUrl(const QUrl &url)
{
    QUrl result = url;
    const QString dummy = QStringLiteral("dummy=") + RandomString(6);
    result.setQuery(url.hasQuery() ? url.query(QUrl::FullyEncoded) + u'&' + dummy : dummy,
                    QUrl::StrictMode);
    return result;
}

QString TQxOffscreenBrowser::RetinaFileName(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return fileName + QStringLiteral("@2x");
    return fileName.left(dot) + QStringLiteral("@2x") + fileName.mid(dot);
}

bool TQxOffscreenBrowser::SaveSnapshotFiles(const QImage &picture, const QString &largeFile,
                                            const QString &smallFile, bool bRetinaSupport, int vpW)
{
    static const QString kResampler = QStringLiteral("TDraftResampler");
    if (picture.isNull())
        return false;
    TBitmap32 bitmap = TBitmap32::FromImage(picture);
    bool ok = true;
    // The small file is made from the picture as the large one left it. The QImage writer reports
    // a failed write by its result, which the caller expects, rather than by an exception.
    const auto save = [&](const QString &fileName, int retinaWidth, int width) {
        if (fileName.isEmpty())
            return;
        if (vpW == 0) {
            if (bRetinaSupport) {
                ResizeBitmapToFit(bitmap, retinaWidth, 0, kResampler);
                ok = SavePictureFile(bitmap.ToImage(), RetinaFileName(fileName)) && ok;
            }
            ResizeBitmapToFit(bitmap, width, 0, kResampler);
        }
        ok = SavePictureFile(bitmap.ToImage(), fileName) && ok;
    };
    save(largeFile, 1024, 512);
    save(smallFile, 512, 256);
    return ok;
}

QImage TQxOffscreenBrowser::Snapshot(const QUrl &url, int viewWidth)
{
    if (FClosed)
        return {};
    if (FSnapshotRunning || FPdfPrintRunning) {
        LogEvent(QStringLiteral("A snapshot was asked for while the offscreen browser was busy"));
        return {};
    }
    QPointer<TQxOffscreenBrowser> self(this);
    FSnapshotRunning = true;
    QImage picture;
    try {
        picture = TakeSnapshot(url, viewWidth);
    } catch (const std::exception &e) {
        LogEvent(QStringLiteral("The snapshot failed: ") + QString::fromStdString(e.what()));
    }
    if (!self)
        return {};
    FSnapshotRunning = false;
    if (FClosed) {
        // The program closed while the page was still being taken: nothing is written for it.
        LogEvent(QStringLiteral("The snapshot was abandoned at closing: ") + url.toString());
        return {};
    }
    Reset();
    return picture;
}

QImage TQxOffscreenBrowser::TakeSnapshot(const QUrl &url, int viewWidth)
{
    const QPointer<TQxOffscreenBrowser> self(this);
    const QDeadlineTimer deadline(kSnapshotTimeoutMs);
    const auto remaining = [&](qint64 limit) { return std::min(limit, deadline.remainingTime()); };
    const QUrl address = SnapshotUrl(url);
    FSnapshotViewWidth = viewWidth > 0 ? viewWidth : kDefaultViewWidth;
    FSnapshotViewHeight = kDefaultViewHeight;
    FView->resize(FSnapshotViewWidth, FSnapshotViewHeight);

    // The page's load.
    bool loaded = false;
    bool loadOk = false;
    QEventLoop loop;
    // Closing the program ends every wait below at once.
    FSnapshotLoop = &loop;
    const auto closed = [this] { return FClosed; };
    connect(FPage, &QWebEnginePage::loadingChanged, &loop, [&](const QWebEngineLoadingInfo &info) {
        if (loaded || !IsLoadEnd(info))
            return;
        loaded = true;
        loadOk = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        loop.quit();
    });
    QElapsedTimer sinceLoad;
    sinceLoad.start();
    FPage->load(address);
    WaitUntil(
        loop, [&] { return loaded || closed(); }, remaining(kSnapshotLoadTimeoutMs));
    if (!self || closed())
        return {};
    if (!loaded || !loadOk) {
        LogEvent(QStringLiteral("The page of the snapshot did not load: ") + url.toString());
        return {};
    }

    // Its height; a page that does not tell it in time is taken at the view's height.
    auto height = std::make_shared<TEngineAnswer>();
    height->Loop = &loop;
    FPage->runJavaScript(kScreenStylesScript + kPageHeightScript, [height](const QVariant &value) {
        height->Value = value;
        height->Finish();
    });
    WaitUntil(
        loop, [&] { return height->Done || closed(); },
        remaining(std::max<qint64>(1000, kSnapshotLoadTimeoutMs - sinceLoad.elapsed())));
    if (!self || closed())
        return {};
    bool isNumber = false;
    const double pageHeight = height->Value.toDouble(&isNumber);
    if (isNumber && pageHeight > FSnapshotViewHeight && pageHeight < 1e6) {
        FSnapshotViewHeight = int(pageHeight);
        FView->resize(FSnapshotViewWidth, FSnapshotViewHeight);
    }

    // The page printed on one sheet of the view's size, at least as tall as the picture, so that
    // a wide view of a short page still gives a whole picture.
    const int width = FSnapshotViewWidth;
    const int cropHeight = width * 3 / 4;
    const int sheetHeight = std::max(FSnapshotViewHeight, cropHeight);
    const QPageLayout layout(QPageSize(QSizeF(PixelsToPoints(width), PixelsToPoints(sheetHeight)),
                                       QPageSize::Point, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF());
    auto print = std::make_shared<TEngineAnswer>();
    print->Loop = &loop;
    FPage->printToPdf(
        [print](const QByteArray &pdf) {
            print->Bytes = pdf;
            print->Finish();
        },
        layout);
    WaitUntil(
        loop, [&] { return print->Done || closed(); }, remaining(kSnapshotTimeoutMs));
    if (!self || closed())
        return {};
    if (!print->Bytes.startsWith("%PDF")) {
        LogEvent(QStringLiteral("The page of the snapshot was not printed: ") + url.toString());
        return {};
    }

    QBuffer buffer(&print->Bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    connect(&document, &QPdfDocument::statusChanged, &loop, &QEventLoop::quit);
    document.load(&buffer);
    const auto settled = [&] {
        return document.status() == QPdfDocument::Status::Ready ||
               document.status() == QPdfDocument::Status::Error || closed();
    };
    WaitUntil(loop, settled, remaining(kSnapshotTimeoutMs));
    if (!self || closed())
        return {};
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return {};
    const QImage rendered = document.render(0, QSize(width, sheetHeight));
    if (rendered.isNull())
        return {};
    // A page without a background of its own shows white, as in a browser.
    QImage picture(rendered.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, rendered);
    }
    TBitmap32 bitmap = TBitmap32::FromImage(picture);
    CropBitmapToRect(bitmap, QRect(0, 0, width, cropHeight));
    return bitmap.ToImage();
}

bool TQxOffscreenBrowser::PrintToPDF(const QString &pdfFile, const QUrl &url, bool landscape)
{
    if (FClosed)
        return false;
    if (FSnapshotRunning || FPdfPrintRunning) {
        // The job under way keeps its file name and its end: the refusal announces nothing.
        LogEvent(QStringLiteral("A print was asked for while the offscreen browser was busy: ") +
                 pdfFile);
        return false;
    }
    FPdfPrintRunning = true;
    FPdfPrintStarted = false;
    ++FPdfPrintId;
    FPDFFilename = pdfFile;
    FPrintURLSrc = url;
    FPrintLandscape = landscape;
    FPdfTimer->start(kPdfTimeoutMs);
    FPage->load(url);
    return true;
}

void TQxOffscreenBrowser::FinishPdfPrint(bool ok)
{
    FPdfTimer->stop();
    FPdfPrintRunning = false;
    FPdfPrintStarted = false;
    Reset();
    if (FCloseLoop)
        FCloseLoop->quit();
    // Handled later, so that whatever the caller shows runs outside the engine's callback; not
    // at all once the program closes.
    QMetaObject::invokeMethod(
        this,
        [this, ok] {
            if (!FClosed)
                emit PdfPrintFinished(ok);
        },
        Qt::QueuedConnection);
}

bool TQxOffscreenBrowser::CloseBrowser(int timeoutMs)
{
    if (FClosed)
        return true;
    // From now on no job starts and no end is announced: the program is going.
    FClosed = true;
    bool clean = true;
    if (FSnapshotRunning) {
        // The snapshot waits further down the stack: its wait ends now, and it writes nothing.
        clean = false;
        if (FSnapshotLoop)
            FSnapshotLoop->quit();
    }
    if (FPdfPrintRunning) {
        // A print writes its whole file at once: waiting for it keeps the user's PDF.
        QEventLoop loop;
        FCloseLoop = &loop;
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(std::max(0, timeoutMs));
        while (FPdfPrintRunning && limit.isActive())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        FCloseLoop = nullptr;
        if (FPdfPrintRunning) {
            // Its answer, should it still come, belongs to no print any more.
            LogEvent(QStringLiteral("The PDF print was abandoned at closing: ") + FPDFFilename);
            ++FPdfPrintId;
            FPdfTimer->stop();
            FPdfPrintRunning = false;
            FPdfPrintStarted = false;
            clean = false;
        } else {
            LogEvent(QStringLiteral("The PDF print ended before closing: ") + FPDFFilename);
        }
    }
    FPage->triggerAction(QWebEnginePage::Stop);
    return clean;
}

void TQxOffscreenBrowser::Reset()
{
    FPage->load(kBlankUrl);
}
