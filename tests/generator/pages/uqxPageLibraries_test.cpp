#include "generator/pages/uqxPageLibraries.h"

#include "SharedUni/sNKProgramServices.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QCryptographicHash>

namespace uqxPageLibraries_test {

// The value a browser checks a file against.
static QString IntegrityOf(const QString &file)
{
    return QStringLiteral("sha384-") +
           QString::fromLatin1(
               QCryptographicHash::hash(ReadBytes(file), QCryptographicHash::Sha384).toBase64());
}

TEST(PageLibraries, IntegrityFitsTheLaidFiles)
{
    const QString scripts = HeadlessProgramServices().TemplatesDir() + QStringLiteral("scripts/");
    const QByteArray jquery = ReadBytes(scripts + "jquery/jquery.min.js");
    ASSERT_TRUE(jquery.contains("jQuery v1.12.4"));
    EXPECT_EQ(JQueryIntegrity(), IntegrityOf(scripts + "jquery/jquery.min.js"));
    EXPECT_EQ(FontAwesomeIntegrity(), IntegrityOf(scripts + "bootstrap/css/font-awesome.min.css"));
}

class PageLibrariesTest : public ParagraphTest
{};

TEST_F(PageLibrariesTest, PublicCopiesOnlyOutsideDesignWhenTheSiteAsks)
{
    const QString jquery = "https://cdnjs.cloudflare.com/ajax/libs/jquery/1.12.4/jquery.min.js";
    const QString fontAwesome =
        "https://cdnjs.cloudflare.com/ajax/libs/font-awesome/4.7.0/css/font-awesome.min.css";
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        open(Topic("page", QString(), Item(QString())), mode);
        EXPECT_EQ(JQueryAddress(*gen), "_scripts/jquery/jquery.min.js");
        EXPECT_EQ(FontAwesomeAddress(*gen), "_scripts/bootstrap/css/font-awesome.min.css");
        site->SetUseExternalFontLibrairies(true);
        const bool design = QLatin1String(mode) == QLatin1String("design");
        EXPECT_EQ(JQueryAddress(*gen), design ? "_scripts/jquery/jquery.min.js" : jquery);
        EXPECT_EQ(FontAwesomeAddress(*gen),
                  design ? "_scripts/bootstrap/css/font-awesome.min.css" : fontAwesome);
    }
    // Only the public copies come with the values of the laid files.
    EXPECT_EQ(LibraryIntegrityOf(jquery), JQueryIntegrity());
    EXPECT_EQ(LibraryIntegrityOf(fontAwesome), FontAwesomeIntegrity());
    EXPECT_EQ(LibraryIntegrityOf("_scripts/jquery/jquery.min.js"), QString());
    EXPECT_EQ(
        LibraryIntegrityOf("https://cdnjs.cloudflare.com/ajax/libs/jquery/1.10.2/jquery.min.js"),
        QString());
    EXPECT_EQ(DesignWebFontLoaderAddress(), "_scripts/_design/webfont.js");
}

} // namespace uqxPageLibraries_test
