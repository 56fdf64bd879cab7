/*
 * Checks that a TQxGenerator takes over the site's mode and language while it lives and puts back
 * what it found when it is destroyed. Block scopes nest generators and language scopes, so an
 * inner one ends first, and the site's fields are read between those ends. The later tests turn to
 * what a generation holds itself: its copy of the program's switches, and the script and style
 * texts collected for a page. QxSettings is shared by the whole program, so the tests that change
 * it put it back through a scope guard.
 */
#include "generator/uqxGenerator.h"

#include "generator/paragraphs/uqxParagraphFrame.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include "support/ParagraphFixture.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QScopeGuard>

#include <stdexcept>

namespace uqxGenerator_test {

// The braces do the work here: a generator's destructor runs at its closing brace, and the checks
// after that brace see what it gave back. After the inner one the site must point to the outer
// generator again, not to null.
TEST_F(SiteTest, Generator_IsTheSitesGenerationWhileItLives_InnerOneGivesBackTheOuterMode)
{
    auto site = openSite(QString(), false);
    {
        TQxGenerator preview(*site, QStringLiteral("preview"));
        EXPECT_EQ(site->FGenerator, &preview);
        EXPECT_TRUE(site->FGP_Preview);
        {
            TQxGenerator snapshot(*site, QStringLiteral("design"));
            EXPECT_EQ(site->FGenerator, &snapshot);
            EXPECT_TRUE(site->FGP_Design);
        }
        EXPECT_EQ(site->FGenerator, &preview);
        EXPECT_EQ(site->FGP_mode, QStringLiteral("preview"));
    }
    EXPECT_EQ(site->FGenerator, nullptr);
}

TEST_F(SiteTest, Generator_OutermostOneGivesBackTheSitesModeFromBefore)
{
    // The site asks for SSL, so the publish generation could leave FGP_SSL or FGP_HTTP_S behind;
    // both are checked after it ends.
    auto site = openSite(QStringLiteral("<general><usessl>1</usessl></general>"), false);
    // The empty mode is a case of its own: FGP_Design and FGP_Preview must both be false after it
    // comes back.
    for (const char *before : {"", "design", "preview"}) {
        SCOPED_TRACE(before);
        site->SetMode(QLatin1String(before));
        // Read after SetMode, so the later comparison is with the scheme that goes with this
        // starting mode.
        const QString scheme = site->FGP_HTTP_S;
        {
            TQxGenerator build(*site, QStringLiteral("publish"));
            EXPECT_TRUE(build.Publish());
            EXPECT_TRUE(site->FGP_Publish);
        }
        EXPECT_EQ(site->FGP_mode, QLatin1String(before));
        EXPECT_EQ(site->FGP_Design, QLatin1String(before) == "design");
        EXPECT_EQ(site->FGP_Preview, QLatin1String(before) == "preview");
        EXPECT_FALSE(site->FGP_Publish);
        EXPECT_FALSE(site->FGP_SSL);
        EXPECT_EQ(site->FGP_HTTP_S, scheme);
    }
}

TEST_F(SiteTest, Generator_GivesBackTheLanguageFromBefore_NestedAndOutermost)
{
    auto site = openSite(QStringLiteral("<general><lcid>1033</lcid></general><multilingual>"
                                        "<enabled>1</enabled><languages><fr/><de/></languages>"
                                        "</multilingual>"),
                         false);
    // Sets a known language before the first generation starts; the last three checks expect
    // exactly this one back.
    site->SetFMLVars(QStringLiteral("en"), true);
    {
        TQxGenerator build(*site, QStringLiteral("publish"));
        EXPECT_EQ(build.Lang(), QStringLiteral("en"));
        EXPECT_EQ(build.LangExt(), QString());
        // A language other than the main one has a hyphen and its code as extension, "-fr" here,
        // while the main language has an empty one.
        build.SetLanguage(QStringLiteral("fr"));
        EXPECT_EQ(build.Lang(), QStringLiteral("fr"));
        EXPECT_EQ(build.LangExt(), QStringLiteral("-fr"));
        EXPECT_TRUE(build.IsSubLang());
        EXPECT_TRUE(build.MultiLingual());
        {
            TQxGenerator snapshot(*site, QStringLiteral("design"));
            // A generation starts in the language under way.
            EXPECT_EQ(snapshot.Lang(), QStringLiteral("fr"));
            snapshot.SetLanguage(QStringLiteral("de"));
            EXPECT_EQ(site->FML_LangISO639, QStringLiteral("de"));
        }
        // The inner generation left in German. The site's fields and the outer generator's own
        // Lang() must both say French again, or the rest of the outer build would mix two
        // languages.
        EXPECT_EQ(site->FML_LangISO639, QStringLiteral("fr"));
        EXPECT_EQ(site->FML_LangISO639Ext, QStringLiteral("-fr"));
        EXPECT_EQ(build.Lang(), QStringLiteral("fr"));
    }
    EXPECT_EQ(site->FML_LangISO639, QStringLiteral("en"));
    EXPECT_EQ(site->FML_LangISO639Ext, QString());
    EXPECT_FALSE(site->FML_IsSubLang);
}

// An outer generation in one language, an inner one started during it in another, and a
// language taken for a while inside each: when each ends, the one around it generates its own
// language again, and the site reads its values in it, on every way out.
TEST_F(SiteTest, Generator_LanguageScope_NestedGenerationsAndSwitchesGiveEachOnesLanguageBack)
{
    // The title differs in each language, so site->Name() shows which language the site really
    // reads its values in, and not just what its language fields say.
    auto site = openSite(QStringLiteral("<general><lcid>1033</lcid><title>Home</title>"
                                        "<title-fr>Accueil</title-fr><title-de>Start</title-de>"
                                        "</general><multilingual><enabled>1</enabled><languages>"
                                        "<fr/><de/></languages></multilingual>"),
                         false);
    site->SetFMLVars(QStringLiteral("en"), true);
    const auto expectLanguage = [&](const TQxGenerator &gen, const char *lang, const char *ext,
                                    const char *title) {
        EXPECT_EQ(gen.Lang(), QLatin1String(lang));
        EXPECT_EQ(gen.LangExt(), QLatin1String(ext));
        // The first character decides: "" begins with the terminating zero and means the main
        // language, "-fr" means a sub-language.
        EXPECT_EQ(gen.IsSubLang(), *ext != 0);
        EXPECT_EQ(site->FML_LangISO639, QLatin1String(lang));
        EXPECT_EQ(site->Name(), QLatin1String(title));
    };

    TQxGenerator outer(*site, QStringLiteral("publish"));
    outer.SetLanguage(QStringLiteral("fr"));
    {
        // The scope needs a name. An unnamed temporary would be destroyed at the end of its own
        // statement, and the language would be back before the check.
        const TQxLanguageScope main(outer, QStringLiteral("en"));
        expectLanguage(outer, "en", "", "Home");
        {
            TQxGenerator inner(*site, QStringLiteral("design"));
            inner.SetLanguage(QStringLiteral("de"));
            {
                const TQxLanguageScope french(inner, QStringLiteral("fr"));
                expectLanguage(inner, "fr", "-fr", "Accueil");
            }
            expectLanguage(inner, "de", "-de", "Start");
        }
        expectLanguage(outer, "en", "", "Home");
    }
    expectLanguage(outer, "fr", "-fr", "Accueil");

    // The throw destroys the German scope by stack unwinding before the handler runs. The handler
    // is empty because only that unwinding matters; French must be back after it.
    try {
        const TQxLanguageScope german(outer, QStringLiteral("de"));
        expectLanguage(outer, "de", "-de", "Start");
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error &) {
    }
    expectLanguage(outer, "fr", "-fr", "Accueil");
}

// With no generation under way the site's own operations generate a design page, whatever mode
// the site's fields were left in; the generation under way, when there is one, decides.
TEST_F(SiteTest, Generator_ScopeWithoutAGenerationUnderWay_IsADesignOne)
{
    auto site = openSite(QString(), false);
    // The [[K]] mark tells the modes apart: a design page keeps it as stored, a preview turns it
    // into a kbd element.
    const QString stored = QStringLiteral("Press [[K]]");
    const auto page = [&] {
        // Html2PPHtml changes its argument in place, so each call works on a fresh copy.
        QString html = stored;
        site->Html2PPHtml(html);
        return html;
    };
    for (const char *mode : {"publish", "preview"}) {
        SCOPED_TRACE(mode);
        site->SetMode(QLatin1String(mode));
        {
            TQxGenerationScope gen(*site);
            EXPECT_TRUE(gen->Design());
            EXPECT_TRUE(site->FGP_Design);
        }
        // The generation scope has ended, so no generation is under way. The page still comes out
        // as a design one, and the mode left in the site's fields is unchanged afterwards.
        EXPECT_EQ(page(), stored);
        EXPECT_EQ(site->FGP_mode, QLatin1String(mode));
        // Lives until the end of this pass, so the next SetMode again meets a site without a
        // generation.
        TQxGenerator preview(*site, QStringLiteral("preview"));
        EXPECT_EQ(page(), QStringLiteral("Press <kbd>K</kbd>"));
    }
}

TEST_F(SiteTest, Generator_CopiesTheProgramsSwitchesWhenItStarts)
{
    auto site = openSite(QString(), false);
    // Set up before the first change, so the switches are put back on an early exit too.
    const auto restore = qScopeGuard([] {
        QxSettings::SetThemeEditing(false);
        QxSettings::SetPrintMode(false);
    });
    QxSettings::SetThemeEditing(true);
    TQxGenerator design(*site, QStringLiteral("design"));
    // Both switches change after the generator was made. Its copies keep theme editing on and
    // print off, and site->Printing() follows the generation, not the program.
    QxSettings::SetThemeEditing(false);
    QxSettings::SetPrintMode(true);
    EXPECT_TRUE(design.ThemeEditing());
    EXPECT_FALSE(design.Print());
    EXPECT_FALSE(site->Printing());
}

TEST_F(SiteTest, Generator_BeginPage_EmptiesThePageCollectionsOnly)
{
    auto site = openSite(QString(), false);
    TQxGenerator build(*site, QStringLiteral("publish"));
    // All four texts are filled first, so finding them empty proves that BeginPage cleared them.
    // The ribbon flag and FObfExt must outlast the page.
    build.FGP_DocCodeJs = QStringLiteral("var a;");
    build.FGP_DocReadyJs = QStringLiteral("init();");
    build.FGP_DocLoadJs = QStringLiteral("loaded();");
    build.FGP_DocCss = QStringLiteral(".a{}");
    build.FGP_RibbonUsed = true;
    build.FObfExt = QStringLiteral(".sec");
    build.BeginPage();
    EXPECT_TRUE(build.FGP_DocCodeJs.isEmpty());
    EXPECT_TRUE(build.FGP_DocReadyJs.isEmpty());
    EXPECT_TRUE(build.FGP_DocLoadJs.isEmpty());
    EXPECT_TRUE(build.FGP_DocCss.isEmpty());
    EXPECT_TRUE(build.FGP_RibbonUsed);
    EXPECT_EQ(build.FObfExt, QStringLiteral(".sec"));
}

// Each design switch changes a paragraph's markup through the context alone: the program's
// switch is set the other way while the paragraph is generated, and the context's copy wins.
TEST_F(ParagraphTest, Generator_EachDesignSwitchChangesTheMarkupThroughTheContextOnly)
{
    const auto restore = qScopeGuard([] {
        QxSettings::SetPrintMode(false);
        QxSettings::SetDesignEditing(true);
        QxSettings::SetThemeEditing(false);
        QxSettings::SetCKEditMode(true);
        QxSettings::SetInPlaceRefresh(false);
    });
    // Carries two animations with different names, so the print case can look for fade-up and the
    // in-place refresh case for zoom-in without finding the other's.
    const QString paragraph =
        Para("p1", "<title>T</title><text>X</text><generatedmode>fade-up</generatedmode>"
                   "<design><bkg><aside><position>left</position></aside><effect>zoom-in"
                   "</effect></bkg></design>");
    // The member pointer and the setter name the same switch in two places, the generation's copy
    // and the program's, which lets one loop set them to opposite values.
    const struct
    {
        const char *name;
        bool TQxDesignSwitches::*which;
        void (*setProgramSwitch)(bool);
        const char *mode;
        // Found in the paragraph or its page script with the switch as it starts, and not with
        // the switch flipped; then the other way round.
        const char *withDefault;
        const char *withFlipped;
    } cases[] = {
        {"print", &TQxDesignSwitches::PrintMode, QxSettings::SetPrintMode, "publish",
         "data-aos=\"fade-up\"", nullptr},
        {"design editing", &TQxDesignSwitches::DesignEditing, QxSettings::SetDesignEditing,
         "design", "<div class=\"lve-toolbar\">", nullptr},
        {"theme editing", &TQxDesignSwitches::ThemeEditing, QxSettings::SetThemeEditing, "design",
         "<div class=\"lve-toolbar\">", "Ctrl+Click to Follow the Link"},
        {"inline editor", &TQxDesignSwitches::CKEditMode, QxSettings::SetCKEditMode, "design",
         "contenteditable=\"false\"", "contenteditable=\"true\""},
        {"in-place refresh", &TQxDesignSwitches::InPlaceRefresh, QxSettings::SetInPlaceRefresh,
         "publish", "data-aos=\"zoom-in\"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the defaults again, or the switch flipped in the case before would still be
        // flipped here.
        switches = TQxDesignSwitches();
        const bool start = switches.*c.which;
        open(Topic("page", {}, Item(paragraph)), QLatin1String(c.mode));
        // If a switch starts as false, generate(false) runs with the program's switch true and
        // generate(true) with it false. Markup that followed the program would therefore fail both
        // checks. The ready script is appended because a marker may stand there instead of in the
        // paragraph.
        const auto generate = [&](bool value) {
            setSwitch(c.which, value);
            c.setProgramSwitch(!value);
            const QString html = GenerateBrick(*gen, *topic, para("p1")) + gen->FGP_DocReadyJs;
            c.setProgramSwitch(start);
            return html;
        };
        const QString asStarting = generate(start);
        const QString flipped = generate(!start);
        EXPECT_TRUE(asStarting.contains(QLatin1String(c.withDefault))) << asStarting.toStdString();
        EXPECT_FALSE(flipped.contains(QLatin1String(c.withDefault))) << flipped.toStdString();
        // A null withFlipped means that flipping only takes something away, so there is no second
        // marker to look for.
        if (c.withFlipped) {
            EXPECT_TRUE(flipped.contains(QLatin1String(c.withFlipped))) << flipped.toStdString();
            EXPECT_FALSE(asStarting.contains(QLatin1String(c.withFlipped)));
        }
    }
}

} // namespace uqxGenerator_test
