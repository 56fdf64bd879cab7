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
    const QString local =
        "<script src=\"_scripts/jquery/jquery.min.js\"></script>"
        "<link rel=\"stylesheet\" href=\"_scripts/bootstrap/css/font-awesome.min.css\">";
    const QString remote =
        "<script src=\"https://cdnjs.cloudflare.com/ajax/libs/jquery/1.12.4/jquery.min.js\" "
        "integrity=\"" +
        JQueryIntegrity() +
        "\" crossorigin=\"anonymous\"></script>"
        "<link rel=\"stylesheet\" href=\"https://cdnjs.cloudflare.com/ajax/libs/font-awesome/4.7.0/"
        "css/font-awesome.min.css\" integrity=\"" +
        FontAwesomeIntegrity() + "\" crossorigin=\"anonymous\">";
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        open(Topic("page", QString(), Item(QString())), mode);
        EXPECT_EQ(JQueryScriptTag(*gen) + FontAwesomeLinkTag(*gen), local);
        site->SetUseExternalFontLibrairies(true);
        const bool design = QLatin1String(mode) == QLatin1String("design");
        EXPECT_EQ(JQueryScriptTag(*gen) + FontAwesomeLinkTag(*gen), design ? local : remote);
    }
    EXPECT_EQ(DesignWebFontLoaderAddress(), "_scripts/_design/webfont.js");
}

} // namespace uqxPageLibraries_test
