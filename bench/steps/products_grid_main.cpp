// The products page of the shop step on a catalogue of 5,000 products, each with its own picture
// (a 320 x 240 JPEG of the site's media library): the filling of the grid, then the grid
// scrolled from top to bottom one wheel notch (three rows) at a time, each step painted at once.
// The first pass decodes the pictures of the rows it meets; the second finds their thumbnails
// kept. Prints p50 and p95 of a scroll step of each pass.
#include "SharedUni/sNKSysInfo.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/shop/fqxDialogProducts.h"
#include "support/BenchBrowser.h"
#include "support/BenchFigures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

// Used both to write the site and to check the row count of the filled grid.
constexpr int kProducts = 5000;

// Creates the parent folders first; a write that takes fewer bytes than given counts as a failure.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A picture with some detail, different for every product.
QImage Picture(int seed)
{
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The row pointer is fetched anew for each line, and the cast fits because Format_RGB32
        // stores one 32-bit QRgb per pixel.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x + seed * 7) % 256, (y + seed * 13) % 256, (x * y + seed) % 256);
    }
    return image;
}

// Writes the pictures, then the media library, then the site document, and stops with false at the
// first failure. One string, such as p12.jpg, serves as file name, media uid and the product's
// muid; the three must agree for a product to find its picture.
bool MakeSite(const QString &folder)
{
    QString media, items;
    QDir().mkpath(folder + QStringLiteral("/Design/_media/img/small"));
    // A media entry takes about 55 characters and an item about 320, so neither string has to be
    // moved while it grows.
    media.reserve(kProducts * 60);
    items.reserve(kProducts * 400);
    for (int n = 0; n < kProducts; ++n) {
        const QString uid = QStringLiteral("p%1.jpg").arg(n);
        if (!Picture(n).save(folder + QStringLiteral("/Design/_media/img/small/") + uid, "JPEG",
                             85))
            return false;
        media += QStringLiteral("<media uid=\"%1\"><dstfn>%1</dstfn></media>").arg(uid);
        // Product 12 costs 12.5 with quantity 12; product 10 costs 10.5 with quantity -1, as every
        // fifth product does. Multiples of 40 are among those, so a quantity of 0 never occurs.
        items += QStringLiteral(
                     "<item uid=\"i%1\"><shopinfo><reference>REF-%1</reference><price>%2</price>"
                     "<quantity>%3</quantity><stockstatus>7days</stockstatus></shopinfo>"
                     "<brickvals><brickval uid=\"b%1\"><title>Product number %1</title>"
                     "<picture used=\"yes\"><piclist><pic><muid>%4</muid></pic></piclist>"
                     "</picture></brickval></brickvals></item>")
                     .arg(n)
                     .arg(n % 97 + 0.5)
                     .arg(n % 5 == 0 ? -1 : n % 40)
                     .arg(uid);
    }
    // The site document is written only if the media library was, and it carries the version of
    // the running program.
    return WriteFile(folder + QStringLiteral("/medialib.xml"),
                     (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib>") +
                      media + QStringLiteral("</medialib>"))
                         .toUtf8()) &&
           WriteFile(folder + QStringLiteral("/site13.xml"),
                     (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                                     "<qxversion>") +
                      ProgramFileVersion() +
                      QStringLiteral("</qxversion><lcid>1033</lcid></general><topics>"
                                     "<topic uid=\"shop\" type=\"catalogue\"><general><name>Shop"
                                     "</name><useprice>1</useprice></general><data><items>") +
                      items + QStringLiteral("</items></data></topic></topics></site>"))
                         .toUtf8());
}

// One pass from the top to the bottom; the time of each step in milliseconds.
std::vector<double> Scroll(QTreeView *grid)
{
    // Stays empty when all rows fit into the view, as the loop below then takes no step.
    std::vector<double> steps;
    QScrollBar *bar = grid->verticalScrollBar();
    bar->setValue(0);
    // The top rows are painted before the timer starts, so the first step is charged only for its
    // own scrolling.
    grid->viewport()->repaint();
    QElapsedTimer timer;
    const int notch = 3 * bar->singleStep();
    // The bar limits its value to the maximum, so the last step may be shorter than a notch and
    // the loop then ends. This relies on a single step above zero.
    while (bar->value() < bar->maximum()) {
        timer.start();
        bar->setValue(bar->value() + notch);
        // Unlike update(), repaint() paints before it returns, which puts the painting inside the
        // measured time.
        grid->viewport()->repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return steps;
}

} // namespace

int main(int argc, char **argv)
{
    // The platform must be chosen before QApplication is built, since that is when it is read; a
    // value the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/.cache")).toUtf8());
    QApplication app(argc, argv);

    std::vector<double> cold, warm;
    double fill = 0;
    int rowsShown = 0;
    try {
        const QString folder = home.path() + QStringLiteral("/site");
        if (!MakeSite(folder)) {
            std::fprintf(stderr, "cannot write the bench site\n");
            return 1;
        }
        // Declared before the page, so the page is destroyed first, also when an exception leaves
        // the block.
        auto site = std::make_unique<TQxSite>(folder + QStringLiteral("/site13.xml"), true);
        // A plain pointer without ownership; it is set before the page is built and loaded.
        QxMainServices().FCurrentSite = site.get();
        TQxDialogProducts page(nullptr, true);
        page.resize(1280, 800);
        page.show();
        // Handles the events of showing the window now, so that they do not fall into the fill
        // time.
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        page.LoadContent();
        // The fill time includes painting the first screen, so those rows have already been drawn
        // when the first scroll pass begins.
        page.vstItems->viewport()->repaint();
        fill = double(timer.nsecsElapsed()) / 1e6;
        TQxProductItemModel *model = page.Model();
        // Without all the products, or with a picture path that leads to no file, the passes would
        // measure cheaper rows than intended.
        if (model->rowCount() != kProducts ||
            !QFileInfo(model->Grid().PictureFile(model->Grid().ProductRow(0))).isFile()) {
            std::fprintf(stderr, "the grid shows %d products; first picture %s\n",
                         model->rowCount(),
                         qPrintable(model->Grid().PictureFile(model->Grid().ProductRow(0))));
            return 1;
        }
        // Counts rows of 64 pixels plus one partly visible: a view 640 pixels high gives 11. It is
        // only printed.
        rowsShown = page.vstItems->viewport()->height() / 64 + 1;
        // The order matters: only the first call meets rows not yet scrolled to. Each call starts
        // again from the top.
        cold = Scroll(page.vstItems);
        warm = Scroll(page.vstItems);
        // Cleared while the site still exists, so the shared pointer does not outlive the object
        // it points to.
        QxMainServices().FCurrentSite = nullptr;
        site->SetModified(false);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    std::printf("products: %d; rows shown: about %d; steps per pass: %d\n", kProducts, rowsShown,
                int(cold.size()));
    PrintFigures("fill_ms: %.1f\n", fill);
    PrintFigures("scroll_first_p50_ms: %.2f\nscroll_first_p95_ms: %.2f\n", Percentile(cold, 0.5),
                 Percentile(cold, 0.95));
    PrintFigures("scroll_p50_ms: %.2f\nscroll_p95_ms: %.2f\n", Percentile(warm, 0.5),
                 Percentile(warm, 0.95));
    return 0;
}
