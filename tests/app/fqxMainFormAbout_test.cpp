/*
 * Checks the welcome panel of the main window: the update button and its caption, the licence and
 * its printing, the page behind each link, and the link colour in both colour schemes.
 * PrepareWelcomePanel fills the panel from the published version it is given, so every test calls
 * it before looking at the controls. The link tests use a fixture that gives the form its own data
 * folder and settings file. There a local HTTP server plays the maker's site, and a recorder
 * collects the addresses that the links open.
 */
#include "app/fqxMainForm.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/sNKLabel.h"
#include "app/uqxColorScheme.h"
#include "model/uqxDirectories.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>

namespace fqxMainFormAbout_test {

TEST(MainFormAbout, DownloadButtonOffersThePublishedVersion)
{
    const struct
    {
        const char *published;
        bool button;
        const char *caption;
        bool latestLink;
    } cases[] = {
        {"13.1.0.988", true, "Download the Free update 13.1.0.988", true},
        {"13.0.7.2", true, "Download the Free update 13.07", true},
        {"13.0.12.5", true, "Download the Free update 13.12", true},
        {"", false, "", true},
        // This version is the one published: the news take the link's place.
        {"13.0.0.1", false, "", false},
    };
    for (const auto &c : cases) {
        // A new form for each case keeps the visibility set by one version from carrying over to
        // the next.
        TQxMainForm form;
        form.PrepareWelcomePanel(QString::fromLatin1(c.published));
        // The form is never shown here, so isVisible() would be false in every case; isVisibleTo()
        // tells whether the button would appear once its tab does.
        EXPECT_EQ(form.btnDownloadUpdate->isVisibleTo(form.tabUpdate), c.button) << c.published;
        if (c.button) {
            EXPECT_EQ(form.btnDownloadUpdate->text(), QString::fromLatin1(c.caption));
        }
        EXPECT_EQ(form.lylLastestUpdatesZanvo->isVisibleTo(form.tabUpdate), c.latestLink)
            << c.published;
        EXPECT_EQ(form.lylLastestUpdatesZanvo->text(),
                  QStringLiteral("Information about Zanvo V13 latest Free updates (versions "
                                 "13.xx)"));
    }
}

TEST(MainFormAbout, LicenceIsShownAndPrinted)
{
    TQxMainForm form;
    form.PrepareWelcomePanel(QString());
    // The build lays the English agreement beside the program; no other language has one.
    EXPECT_TRUE(form.mmoEULA->toPlainText().contains(QStringLiteral("LICENCE AGREEMENT")));
    EXPECT_TRUE(form.btnPrint->isEnabled());
    auto *older = form.pnlWelcome->findChild<QLabel *>(QStringLiteral("lylNewFeaturesZanvoOlder6"));
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->text(),
              QStringLiteral("Other main features also included (compared to Zanvo V5)"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("eula.pdf"));
    {
        // The inner block destroys the writer before the file is read, so the PDF is finished and
        // closed by then.
        QPdfWriter writer(pdf);
        form.btnPrintClick(writer);
    }
    // Only the signature at the start of a PDF file is checked, not the printed text.
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF"));
}

namespace {
// These are object names for findChild, so they must match the names set on the panel's labels; a
// name that matches nothing fails the ASSERT in the colour test.
const char *const kLinkLabels[] = {
    "NKLabel1",
    "NKLabel6",
    "NKLabel7",
    "NKLabel8",
    "lylNewFeaturesZanvo",
    "lylNewFeaturesZanvoPrevious",
    "lylNewFeaturesZanvoOlder",
    "lylNewFeaturesZanvoOlder2",
    "lylNewFeaturesZanvoOlder3",
    "lylNewFeaturesZanvoOlder4",
    "lylNewFeaturesZanvoOlder5",
    "lylNewFeaturesZanvoOlder6",
    "lylClausiva",
    "lylLastestUpdatesZanvo",
    "lylAffiliateHelp",
};

// The main window with the folders of the test: its own settings file and maker settings.
class MainFormAboutTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The program folder stays the form's own, so what lies beside the program is still found;
        // only data and settings move into the test's folder.
        folders.ProgramDir = form.ProgramDir();
        folders.DataDir = filePath(QStringLiteral("data/"));
        folders.WritableDir = folders.DataDir;
        folders.SettingsFile = filePath(QStringLiteral("Zanvo.ini"));
        // The folder has to exist before writeMakerSettings puts a file into it. A failed ASSERT
        // in SetUp also keeps the test body from running.
        ASSERT_TRUE(QDir().mkpath(folders.DataDir));
        form.SetProgramFolders(folders);
    }
    void writeMakerSettings(const QByteArray &text)
    {
        WriteBytes(folders.DataDir + QStringLiteral("quorel13.ini"), text);
    }
    TNKLabel *link(const char *name) const
    {
        return form.pnlWelcome->findChild<TNKLabel *>(QString::fromLatin1(name));
    }

    // Built together with the fixture, before SetUp runs, so the form has its initial folders
    // until SetProgramFolders replaces them.
    TQxMainForm form;
    TQxProgramFolders folders;
};
} // namespace

TEST_F(MainFormAboutTest, EveryLinkOpensItsPage)
{
    // The maker's site publishes its page of this version's updates or not.
    QByteArray updatesPage = "the updates";
    // The page text is captured by reference, so the test can empty it later while the server
    // keeps running. Any other path is answered with 404.
    TestHttpServer maker([&updatesPage](const TestHttpRequest &request) {
        if (request.path == "/en/zanvo-v13-updates.html")
            return TestHttpResponse::text(updatesPage, "text/html");
        return TestHttpResponse::text("", "text/html", 404);
    });
    ASSERT_TRUE(maker.isListening()) << maker.errorString().toStdString();
    const QString home = maker.url(QString());
    form.Settings().WriteString(QStringLiteral("General"), QStringLiteral("MakerWebSite"), home);
    form.Settings().WriteString(QStringLiteral("General"), QStringLiteral("Clausiva"),
                                QStringLiteral("https://legal.example/"));
    form.Settings().WriteString(QStringLiteral("General"), QStringLiteral("Clausiva_blog"),
                                home + QStringLiteral("/en/clausiva-ai.html"));
    // The XX in the AffiliateHelp address is a placeholder for the language: the table below
    // expects /en/affiliates.html.
    writeMakerSettings("[General]\r\n"
                       "BlogEN=https://blog.example/en\r\n"
                       "YouTubeChannelEN=https://videos.example/en\r\n"
                       "AffiliateHelp=https://partners.example/XX/affiliates.html\r\n"
                       "[Forum]\r\nEN-activated=1\r\nEN-url=https://forum.example/en\r\n");
    form.PrepareWelcomePanel(QStringLiteral("13.1.0.988"));
    UrlRecorder urls;

    const struct
    {
        const char *name;
        QString address;
    } cases[] = {
        {"htmVer", GetWebLinkURL(12)},
        {"NKLabel1", QStringLiteral("https://forum.example/en")},
        {"NKLabel6", QStringLiteral("https://blog.example/en")},
        {"NKLabel7", QStringLiteral("https://videos.example/en")},
        {"NKLabel8", GetWebLinkURL(6)},
        {"lylLastestUpdatesZanvo", home + QStringLiteral("/en/zanvo-v13-updates.html")},
        {"btnDownloadUpdate", home + QStringLiteral("/en/zanvo-v13-updates.html")},
        {"lylNewFeaturesZanvo", home + QStringLiteral("/en/zanvo-version13-new-features.html")},
        {"lylNewFeaturesZanvoPrevious",
         home + QStringLiteral("/en/zanvo-version12-new-features.html")},
        {"lylNewFeaturesZanvoOlder6",
         home + QStringLiteral("/en/zanvo-version6-new-features.html")},
        {"lylAffiliateHelp", QStringLiteral("https://partners.example/en/affiliates.html")},
        {"lylClausiva", QStringLiteral("https://legal.example/")},
        {"lblNewClausiva", home + QStringLiteral("/en/clausiva-ai.html")},
        {"btnHelp", GetWebLinkURL(14)},
    };
    // Help while the panel shows is help about the panel.
    form.show();
    form.pnlWelcome->setVisible(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each link, so the comparison with a list of one address also fails when a
        // link opens nothing or opens twice.
        urls.opened.clear();
        const QString name = QString::fromLatin1(c.name);
        if (name == QLatin1String("htmVer")) {
            emit form.htmVer->LinkClicked(QStringLiteral("version-history"));
        } else if (name == QLatin1String("btnDownloadUpdate")) {
            form.btnDownloadUpdate->click();
        } else if (name == QLatin1String("btnHelp")) {
            form.btnHelpClick();
        } else {
            auto *label = link(c.name);
            ASSERT_NE(label, nullptr);
            // The label's signal is emitted directly, which tests the connected handler without
            // simulating a mouse click.
            emit label->Clicked();
        }
        EXPECT_EQ(urls.opened, QStringList{c.address});
    }

    // Without the page of this version's updates, the page of every version's.
    updatesPage.clear();
    urls.opened.clear();
    // The panel is not prepared again, so the different address shows that the button looks for
    // the page at the moment of the click.
    form.btnDownloadUpdate->click();
    EXPECT_EQ(urls.opened, QStringList{home + QStringLiteral("/en/zanvo-updates.html")});
}

TEST_F(MainFormAboutTest, LinksTakeTheLinkColourOfEitherScheme)
{
    // The style is kept by name, because setStyle() deletes the previous style object and a
    // pointer to it would dangle.
    const QString style = QApplication::style()->name();
    // The scheme, style and palette belong to the whole application; the guard resets them even
    // when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&style] {
        SetDarkColorScheme(false);
        QApplication::setStyle(style);
        QApplication::setPalette(QPalette());
    });
    form.PrepareWelcomePanel(QString());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        SetDarkColorScheme(dark);
        // The same form goes from light to dark, so the second pass also shows that labels already
        // coloured take the new colour.
        form.UpdateDarkColorMode();
        const QColor expected =
            (dark ? DarkColorSchemePalette() : LightColorSchemePalette()).color(QPalette::Link);
        for (const char *name : kLinkLabels) {
            const TNKLabel *label = link(name);
            ASSERT_NE(label, nullptr) << name;
            // The colour is read through the label's own foreground role, the one its text is
            // drawn with, which need not be WindowText.
            EXPECT_EQ(label->palette().color(label->foregroundRole()), expected) << name;
            EXPECT_TRUE(label->HyperLink()) << name;
        }
    }
}

} // namespace fqxMainFormAbout_test
