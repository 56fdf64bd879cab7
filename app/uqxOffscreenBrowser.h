#pragma once

#include <QEventLoop>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QTimer;
class QWebEngineView;
class TQxWebPage;

// The browser nobody sees: it takes pictures of pages (the snapshots of a site's home page) and
// prints pages to PDF files. One job at a time; a job asked for while another runs is refused.
class TQxOffscreenBrowser : public QObject
{
    Q_OBJECT

public:
    // How long a page may take to load before a snapshot gives up.
    static constexpr int kSnapshotLoadTimeoutMs = 5000;
    // The whole snapshot, load, height, print and rendering together.
    static constexpr int kSnapshotTimeoutMs = 30000;
    // How long a page to print may take to load and print.
    static constexpr int kPdfTimeoutMs = 60000;
    // How long closing the program waits for a print under way to write its file.
    static constexpr int kCloseWaitMs = 10000;

    explicit TQxOffscreenBrowser(QObject *parent = nullptr);
    ~TQxOffscreenBrowser() override;

    // The picture of the page at url seen viewWidth pixels wide (1280 when 0 or less), cropped
    // from the top to that width and three quarters of it. Returns when done, letting events run
    // meanwhile; a null picture when the page did not load in time or the picture failed.
    QImage Snapshot(const QUrl &url, int viewWidth);

    // Prints the page at url to pdfFile on the engine's default paper, A4, without margins and
    // with its backgrounds. Returns at once; PdfPrintFinished tells the end. False, and nothing
    // else happens, while another job runs or after CloseBrowser: the job under way keeps its
    // file and its end.
    bool PrintToPDF(const QString &pdfFile, const QUrl &url, bool landscape);

    // Ends the browser's work before the program closes, letting events other than the user's
    // run meanwhile: a print under way gets up to timeoutMs to write its file, a snapshot's wait
    // ends at once without a picture, and whatever is still running then is abandoned, so that
    // no file is written later. No job starts afterwards and no PdfPrintFinished follows. True
    // when nothing was abandoned.
    bool CloseBrowser(int timeoutMs = kCloseWaitMs);
    bool IsClosed() const { return FClosed; }

    // Writes the snapshot's files (an empty name is skipped): with vpW 0 the large file 512 and
    // the small one 256 pixels wide, with bRetinaSupport also their "@2x" copies 1024 and 512
    // wide; with another vpW both at the picture's own size and no copies. False when a file
    // could not be written.
    static bool SaveSnapshotFiles(const QImage &picture, const QString &largeFile,
                                  const QString &smallFile, bool bRetinaSupport, int vpW);

    // The address with "dummy=" and six random letters and digits added to its query, so that
    // no cache answers for the page.
    static QUrl SnapshotUrl(const QUrl &url);
    // The file name with "@2x" before its extension.
    static QString RetinaFileName(const QString &fileName);

    bool SnapshotRunning() const { return FSnapshotRunning; }
    bool PdfPrintRunning() const { return FPdfPrintRunning; }
    // The view's size during the last snapshot: its width, and its height grown to the page's.
    int SnapshotViewWidth() const { return FSnapshotViewWidth; }
    int SnapshotViewHeight() const { return FSnapshotViewHeight; }

signals:
    // A print to PDF has ended; ok when the file was written.
    void PdfPrintFinished(bool ok);

private:
    QImage TakeSnapshot(const QUrl &url, int viewWidth);
    void FinishPdfPrint(bool ok);
    void Reset();

    std::unique_ptr<QWebEngineView> FView;
    TQxWebPage *FPage = nullptr;
    bool FSnapshotRunning = false;
    bool FPdfPrintRunning = false;
    int FSnapshotViewWidth = 0;
    int FSnapshotViewHeight = 0;
    QString FPDFFilename;
    QUrl FPrintURLSrc;
    bool FPrintLandscape = false;
    // Ends a print whose page or engine never answers.
    std::unique_ptr<QTimer> FPdfTimer;
    // Counts the prints, so that an answer of an abandoned print is not taken for the current.
    quint64 FPdfPrintId = 0;
    // The page of the current print has loaded and is being printed.
    bool FPdfPrintStarted = false;
    // CloseBrowser was called: waits end, no job starts, no end is announced.
    bool FClosed = false;
    // The loops that wait for the engine, ended early by a print's end or by closing.
    QPointer<QEventLoop> FSnapshotLoop;
    QPointer<QEventLoop> FCloseLoop;
};
