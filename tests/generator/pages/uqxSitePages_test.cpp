// Whole pages of the build site: as the assembly, the frame and the merge make them together.
#include "generator/pages/uqxPageAssembly.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include "support/GenerationSource.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteBuildFixture.h"
#include "support/TestPaths.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

namespace uqxSitePages_test {

const QDateTime kClock(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);

class SitePagesTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        // The shop's storage names in the pages end the site's unique id, which a site without
        // one draws at random.
        site->SetUniqueID(QStringLiteral("0123456789abcdef0123456789abcdef"));
        UseDefaultLayout(*site->FNewTheme);
    }
    void TearDown() override
    {
        gen.reset();
        site.reset();
        SiteBuildTest::TearDown();
    }
    void start(const QString &mode)
    {
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, mode);
        site->FDirOutput = filePath(QStringLiteral("out/") + mode) + u'/';
        QDir().mkpath(site->FDirOutput);
    }
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    static QString read(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The page with the folders of this run written as names, so that it compares across runs.
    QString portable(QString page) const
    {
        page.replace(dir(), QStringLiteral("$TEST"));
        page.replace(ProgramServices().DataDir(), QStringLiteral("$DATA/"));
        page.replace(ProgramServices().ProgramDir(), QStringLiteral("$PROGRAM/"));
        return page;
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// Compare with the pages kept beside this test; ZANVO_UPDATE_GOLDEN=1 writes them anew.
TEST_F(SitePagesTest, GoldenPages_InEachMode)
{
    const ScopedGenerationSource source(20261214, kClock);
    // Design pages tell their scripts the interface language, which follows the user's locale.
    const ScopedUserLocale english(QStringLiteral("en_US"));
    // Design pages carry the key and the script address that the design view sets, which an
    // earlier test of the process may have left: the pages get fixed ones.
    const QString key = QxSettings::DesignPageKey(), scripts = QxSettings::DesignScriptsSource();
    const auto restore = qScopeGuard([&] {
        QxSettings::SetDesignPageKey(key);
        QxSettings::SetDesignScriptsSource(scripts);
    });
    QxSettings::SetDesignPageKey(QStringLiteral("GoldenPageKey0123456789"));
    QxSettings::SetDesignScriptsSource(QStringLiteral("http://design.invalid/_scripts/"));
    const bool update = qEnvironmentVariableIntValue("ZANVO_UPDATE_GOLDEN") == 1;
    const QString folder = TestSourceDir() + QStringLiteral("/generator/pages/golden/");
    for (const char *mode : {"design", "preview", "publish"}) {
        start(QLatin1String(mode));
        const struct
        {
            const char *name;
            TQxPageRef page;
            int number;
        } pages[] = {
            {"topic", topic("home"), 0},
            {"album-index", topic("photos"), 1},
            {"message", TQxPageRef::Special(4), 0},
        };
        for (const auto &p : pages) {
            SCOPED_TRACE(std::string(mode) + " " + p.name);
            const QString page = portable(read(site->GeneratePage(p.page, nullptr, p.number)));
            ASSERT_FALSE(page.isEmpty());
            const QString golden = folder + QLatin1String(mode) + u'-' + QLatin1String(p.name) +
                                   QStringLiteral(".html");
            if (update) {
                QFile file(golden);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(page.toUtf8());
                continue;
            }
            EXPECT_EQ(page, read(golden)) << "ZANVO_UPDATE_GOLDEN=1 writes the pages anew";
        }
    }
}

TEST_F(SitePagesTest, EveryPageOfTheSiteIsWrittenOnce)
{
    for (const char *mode : {"design", "publish"}) {
        SCOPED_TRACE(mode);
        start(QLatin1String(mode));
        QStringList written;
        SetGeneratePageHandler([&](TQxGenerator &, TQxTopic &t, TXMLTag *item, int indexPage) {
            written << site->GeneratePage(&t, item, indexPage);
        });
        for (TQxTopic *t : site->FTopicList->Topics())
            GenerateTopic(*gen, *t);
        SetGeneratePageHandler({});
        EXPECT_EQ(written.size(), QSet<QString>(written.cbegin(), written.cend()).size())
            << written.join(u' ').toStdString();
        for (const QString &file : written)
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        // The album's three photos and index, the catalogue's five products and index.
        EXPECT_GE(written.size(), 4 + 6 + 7);
    }
}

TEST_F(SitePagesTest, StoredTextsStayTextInEveryMode)
{
    QStringList pages;
    QStringList what;
    TXMLTag *general = topic("home")->FXMLData->FindTag(QStringLiteral("general"));
    for (const HostileValue &hostile : HostileValues()) {
        // The title is the editor's rich text, which holds what was typed escaped.
        general->WriteString(QStringLiteral("title"), HTMLEscapeText(hostile.value, "<br>"));
        general->WriteString(QStringLiteral("meta.title"), hostile.value);
        general->WriteString(QStringLiteral("meta.description"), hostile.value);
        general->WriteString(QStringLiteral("meta.author.name"), hostile.value);
        site->FXMLData->WriteString(QStringLiteral("site.general.author.name"), hostile.value);
        for (const char *mode : {"design", "publish"}) {
            start(QLatin1String(mode));
            pages << read(site->GeneratePage(topic("home")));
            what << QString::fromLatin1(hostile.what) + u' ' + QLatin1String(mode);
        }
    }
    // Design pages carry the editing toolbars: their icons, editable blocks and the toolbar's
    // "+" (a stray attribute the design view has always had and ignores).
    ExpectCleanMarkups(pages, what, {"onclick", "ondblclick", "onload"}, {"svg", "path", "g"},
                       {"viewbox", "d", "xmlns", "fill", "contenteditable", "+"});
}

} // namespace uqxSitePages_test
