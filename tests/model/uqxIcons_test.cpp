/*
 * Checks the lookup of SVG icons and pictures by name, and the recolouring that turns a stored
 * icon into the one that is drawn. SvgFault parses a text and reports why it is unusable, so the
 * tests over whole name lists can gather each bad entry with its reason. The fixed icon colour is
 * shared by the process, so the fixture clears it after each test. The last test swaps the data
 * folder for a temporary one and reads it from several threads at once.
 */
#include "model/uqxIcons.h"

#include "SharedUni/sNKProgramServices.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QXmlStreamReader>

#include <thread>
#include <vector>

namespace uqxIcons_test {

namespace {
// Lives outside DebugCapture because a Qt message handler is a plain function pointer: the lambda
// below can capture nothing, not even the object.
QStringList capturedDebugLines;

// Captures the debugger output while it lives.
class DebugCapture
{
public:
    DebugCapture()
    {
        // Lines kept from an earlier capture would otherwise satisfy the next check.
        capturedDebugLines.clear();
        FPrevious = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                              const QString &text) { capturedDebugLines << text; });
    }
    ~DebugCapture() { qInstallMessageHandler(FPrevious); }

private:
    // The handler in place before the capture. It must go back when the capture ends, or later
    // messages would still land in the list.
    QtMessageHandler FPrevious;
};

// Why the text is no SVG picture of the expected view box, or the empty text when it is one.
QString SvgFault(const QString &svg, const QString &viewBox)
{
    if (svg.isEmpty())
        return QStringLiteral("missing");
    QXmlStreamReader reader(svg);
    // The element name is compared without its prefix and with case, so an <SVG> root is refused.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("svg"))
        return QStringLiteral("no <svg> root");
    // An empty expected view box skips this check, which is how the pictures, with no common grid,
    // are tested.
    if (!viewBox.isEmpty() && reader.attributes().value(QLatin1String("viewBox")) != viewBox)
        return QStringLiteral("view box ") +
               reader.attributes().value(QLatin1String("viewBox")).toString();
    // The root alone proves little: reading on to the end is what brings out a tag left open or a
    // cut-off file further down.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return reader.errorString();
    return QString();
}

// Restores the collection's fixed colour after a test.
class IconsTest : public ::testing::Test
{
protected:
    // An invalid QColor means no fixed colour. TearDown also runs after a failed ASSERT, so a
    // colour set halfway through a test does not reach the next one.
    void TearDown() override { SetIconsFixedColor(QColor()); }
};
} // namespace

TEST_F(IconsTest, EveryNameOfTheCollection_LoadsAnSvgOfTheCollectionsGrid)
{
    const QStringList &names = SvgIconNames();
    // The list may repeat names: 224 entries hold 218 different ones, so six repeat an earlier
    // entry. Adding a new name raises both numbers, repeating one raises only the first.
    EXPECT_EQ(names.size(), 224);
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 218);
    EXPECT_EQ(names.constFirst(), QStringLiteral("play-circle"));
    EXPECT_EQ(names.constLast(), QStringLiteral("monitor-cellphone"));

    // Faults are collected and compared once at the end, so a single run names every bad icon
    // instead of stopping at the first.
    QStringList faults;
    for (const QString &name : names) {
        const QString fault = SvgFault(GetSVGIconAsText(name), QStringLiteral("0 0 24 24"));
        if (!fault.isEmpty())
            faults << name + QStringLiteral(": ") + fault;
    }
    EXPECT_EQ(faults, QStringList());
}

TEST_F(IconsTest, EveryPicture_LoadsAnSvg)
{
    // The order counts as well as the names, since the lists are compared element by element.
    EXPECT_EQ(SvgPictureNames(),
              QStringList({QStringLiteral("Logo zanvo8"), QStringLiteral("Favicon-zanvo"),
                           QStringLiteral("Logo-Letrix"), QStringLiteral("Logo-Snapvora"),
                           QStringLiteral("Logo-Folimo"), QStringLiteral("clausivaai")}));
    QStringList faults;
    for (const QString &name : SvgPictureNames()) {
        const QString fault = SvgFault(GetSVGPictureAsText(name), QString());
        if (!fault.isEmpty())
            faults << name + QStringLiteral(": ") + fault;
    }
    EXPECT_EQ(faults, QStringList());
}

TEST_F(IconsTest, SingleQuotes_LeaveNoDoubleQuote)
{
    const QString stored = GetSVGIconAsText(QStringLiteral("cog"));
    // Without a double quote in the stored text the checks below would pass and prove nothing.
    ASSERT_TRUE(stored.contains(QLatin1Char('"')));
    const QString quoted = GetSVGIconAsText(QStringLiteral("cog"), true);
    EXPECT_FALSE(quoted.contains(QLatin1Char('"')));
    // replace() changes the string it is called on, hence the copy of the constant.
    EXPECT_EQ(quoted, QString(stored).replace(QLatin1Char('"'), QLatin1Char('\'')));
}

TEST_F(IconsTest, NameOutsideTheCollection_GivesEmptyTextAndADebuggerLine)
{
    const QStringList names = {
        QStringLiteral("no-such-icon"),
        QString(),
        QStringLiteral("Cog"), // names are compared with case
        // Only names of the collection reach the file system.
        QStringLiteral("../pictures/Logo zanvo8"),
        QStringLiteral("Logo zanvo8"),
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // A new capture for each name empties the list, so the first line below belongs to this
        // name.
        DebugCapture capture;
        EXPECT_EQ(GetSVGIconAsText(name, true), QString());
        EXPECT_EQ(GetSVGIconAsColoredText(name), QString());
        // Must stop the test here, because constFirst() may not be called on an empty list.
        ASSERT_FALSE(capturedDebugLines.isEmpty());
        // Only the end of the line is compared, which leaves room for a prefix before the message.
        EXPECT_TRUE(capturedDebugLines.constFirst().endsWith(
            QStringLiteral("TDataModule1.GetSVGIconAsTextSVG(\"") + name +
            QStringLiteral("\") not found!")))
            << capturedDebugLines.constFirst().toStdString();
    }
    // The picture lookup refuses a path into the icons folder in the same way, although "cog" is a
    // valid icon there.
    EXPECT_EQ(GetSVGPictureAsText(QStringLiteral("../icons/cog")), QString());
}

TEST_F(IconsTest, FixedColour_RecolorsTheDrawnIconButNotTheStoredText)
{
    const QString stored = GetSVGIconAsText(QStringLiteral("cog"));
    // The icon must bring no fill of its own, so that the one found after recolouring can only
    // come from the fixed colour.
    ASSERT_FALSE(stored.contains(QStringLiteral("fill")));

    SetIconsFixedColor(QColor(Qt::red));
    EXPECT_EQ(GetSVGIconAsText(QStringLiteral("cog")), stored);
    const QString colored = GetSVGIconAsColoredText(QStringLiteral("cog"));
    EXPECT_TRUE(colored.startsWith(QStringLiteral("<svg fill=\"#ff0000\" ")))
        << colored.left(80).toStdString();
    // Parsing the result again shows that it is still well formed; a second fill attribute on the
    // root, for example, would be a reader error.
    EXPECT_EQ(SvgFault(colored, QStringLiteral("0 0 24 24")), QString());
    // The crown keeps its dark grey in either scheme, and without any fixed colour.
    for (const QColor &color : {QColor(Qt::white), QColor(Qt::red), QColor()}) {
        SetIconsFixedColor(color);
        EXPECT_TRUE(GetSVGIconAsColoredText(QStringLiteral("crown"))
                        .startsWith(QStringLiteral("<svg fill=\"#333333\" ")));
    }
    // The state icons keep their colours.
    SetIconsFixedColor(QColor(Qt::white));
    // White is still set here, so equal texts mean that these icons ignore the fixed colour, not
    // that none was given.
    for (const char *name : {"alertSuccess", "alertWarning", "alertError", "check-circle-green",
                             "alert-circle-orange", "help-circle-fushia"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetSVGIconAsColoredText(QString::fromLatin1(name)),
                  GetSVGIconAsText(QString::fromLatin1(name)));
    }
    // Our own single-colour drawing takes the fixed colour like the others.
    EXPECT_TRUE(GetSVGIconAsColoredText(QStringLiteral("emoticon-outline-off"))
                    .startsWith(QStringLiteral("<svg fill=\"#ffffff\" ")));
    SetIconsFixedColor(QColor());
    EXPECT_EQ(GetSVGIconAsColoredText(QStringLiteral("cog")), stored);
}

// The root gets the fill unless the drawing names a fill or colour itself, and currentColor is
// replaced wherever it stands, in attributes and in styles. A drawing with real colours comes back
// unchanged, character for character.
TEST(RecolorSVGText, FillsWhatHasNoColourOfItsOwn)
{
    // Mixed digits show the written form: 0x11, 0x22, 0xAA must become "#1122aa", in lower case.
    const QColor blue(0x11, 0x22, 0xAA);
    struct Case
    {
        const char *svg;
        const char *expected;
    };
    const Case cases[] = {
        {R"(<svg viewBox="0 0 24 24"><path d="M0 0H1Z"/></svg>)",
         R"(<svg fill="#1122aa" viewBox="0 0 24 24"><path d="M0 0H1Z"/></svg>)"},
        // A fill rule is no colour.
        {R"(<svg><path fill-rule="evenodd" d="M0 0Z"/></svg>)",
         R"(<svg fill="#1122aa"><path fill-rule="evenodd" d="M0 0Z"/></svg>)"},
        {R"(<svg><path fill="currentColor" d="M0 0Z"/></svg>)",
         R"(<svg fill="#1122aa"><path fill="#1122aa" d="M0 0Z"/></svg>)"},
        // An outline drawing keeps its empty fill and gets the colour on its strokes.
        {R"(<svg fill="none" stroke="currentColor"><path d="M0 0Z"/></svg>)",
         R"(<svg fill="none" stroke="#1122aa"><path d="M0 0Z"/></svg>)"},
        {R"(<svg><path style="fill: currentColor" d="M0 0Z"/></svg>)",
         R"(<svg fill="#1122aa"><path style="fill: #1122aa" d="M0 0Z"/></svg>)"},
        // Colours of its own are the drawing's point.
        {R"(<svg><path fill="#00ff00" d="M0 0Z"/></svg>)",
         R"(<svg><path fill="#00ff00" d="M0 0Z"/></svg>)"},
        {R"(<svg><path style="stroke:red" d="M0 0Z"/></svg>)",
         R"(<svg><path style="stroke:red" d="M0 0Z"/></svg>)"},
        {R"(<svg><path fill='url(#g)' d="M0 0Z"/></svg>)",
         R"(<svg><path fill='url(#g)' d="M0 0Z"/></svg>)"},
        {R"(<svg><style>.a{fill:#fff}</style><path class="a"/></svg>)",
         R"(<svg><style>.a{fill:#fff}</style><path class="a"/></svg>)"},
        {"", ""},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.svg);
        EXPECT_EQ(RecolorSVGText(QString::fromUtf8(test.svg), blue),
                  QString::fromUtf8(test.expected));
    }
    const QString plain = QStringLiteral(R"(<svg><path d="M0 0Z"/></svg>)");
    // An invalid colour leaves even a text without any colour untouched.
    EXPECT_EQ(RecolorSVGText(plain, QColor()), plain);
}

TEST(Icons, ReadsTheDataFolderOfTheRunningProgram_FromAnyThread)
{
    ScopedTempHome home;
    FakeMainServices services;
    // The final slash is needed, as folder names are appended directly.
    services.dataDir = home.path() + QStringLiteral("/data/");
    const QString iconDir = services.dataDir + QStringLiteral("ui/icons/");
    ASSERT_TRUE(QDir().mkpath(iconDir));
    // Repeated names need only one file each.
    QSet<QString> distinct(SvgIconNames().cbegin(), SvgIconNames().cend());
    for (const QString &name : distinct) {
        QFile file(iconDir + name + QStringLiteral(".svg"));
        // The file closes at the end of each round, so all the icons are written out before the
        // first thread starts.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A byte-order mark and a final line break are no part of the text.
        file.write("\xEF\xBB\xBF<svg id=\"" + name.toUtf8() + "\"/>\n");
    }

    // The generators read icons on the browser engine's threads while the interface draws them.
    std::vector<std::thread> threads;
    // One counter per thread, sized before the start and not resized, so the threads share the
    // vector without a lock: each touches its own element only.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it. Each thread makes 20 rounds
        // of the whole list.
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 20; ++round)
                for (const QString &name : SvgIconNames())
                    if (GetSVGIconAsText(name) !=
                        QStringLiteral("<svg id=\"") + name + QStringLiteral("\"/>"))
                        ++wrong[t];
        });
    }
    // The counters may be read only after every thread has ended; destroying a joinable
    // std::thread would also end the program.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

} // namespace uqxIcons_test
