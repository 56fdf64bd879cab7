/*
 * Checks the languages of a site: editing the list in the document, copying and deleting the flag
 * pictures that go with it, and the services that depend on it, such as spell checking,
 * right-to-left text and dates. Each test builds a site from a small XML document, calls it, and
 * then compares the document's elements or the files in the output's "_frame" folder. The
 * program's own files, such as flags, dictionaries and scripts, are made by the tests below
 * dataDir and programDir, so a file that was not put there counts as missing. Several tests block
 * a folder with a file of the same name to show which calls pass a failed copy on and which carry
 * on.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxLocale.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <stdexcept>
#include <utility>

namespace uqxSiteLanguages_test {

// Names that a hand-edited or hostile document may give the elements of its language list. XML
// cannot spell the ones with "/" or a leading "."; a document built in memory can.
static const char *const kHostileNames[] = {"..", "de/../x", "../x", "DE", "de.x", "x", "deutsch"};

// Builds sites with a given language list and gives both views of it: the elements as stored, and
// the languages that the site accepts.
class SiteLanguagesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // Both folders end with a slash because the tests append relative paths to them directly.
        // They must be set before a site needs flags or dictionaries.
        main.dataDir = filePath(QStringLiteral("data/"));
        main.programDir = filePath(QStringLiteral("prog/"));
    }

    // A site with these elements in "site.multilingual.languages" and more of "multilingual"
    // before them (the flag switch "<langicons><used>1</used></langicons>").
    std::unique_ptr<TQxSite> open(const QString &languages, bool multilingual = true,
                                  const QString &more = QString(), int lcid = 1033)
    {
        // The default lcid of 1033 makes English the main language. It is not part of the list,
        // yet its flag "en" is handled together with those of the sub-languages.
        return openSite(QStringLiteral("<general><lcid>%1</lcid></general><multilingual><enabled>"
                                       "%2</enabled>%3<languages>%4</languages></multilingual>")
                            .arg(QString::number(lcid),
                                 multilingual ? QStringLiteral("1") : QStringLiteral("0"), more,
                                 languages));
    }

    // Writes a file, making its folder.
    static void put(const QString &fileName, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(fileName).path());
        WriteBytes(fileName, bytes);
    }
    // The program's flag picture of a language.
    void putFlag(const QString &code)
    {
        // The code is part of the picture's content, so a test can tell a fresh copy,
        // "<svg>de</svg>", from an older file of the same name.
        put(main.dataDir + QStringLiteral("templates/images/flags/") + code +
                QStringLiteral(".svg"),
            "<svg>" + code.toUtf8() + "</svg>");
    }
    static QString frame(const TQxSite &site)
    {
        // Worked out from the current FDirOutput at each call, so it follows a site whose output
        // folder changes.
        return site.FDirOutput + QStringLiteral("_frame/");
    }
    // The names of the elements of the language list, in order.
    static QStringList languageElements(const TQxSite &site)
    {
        // Reads the document through a const reference, so that looking at the list cannot alter
        // it. Without a list the result is empty.
        QStringList names;
        if (const TXMLTag *list = std::as_const(*site.FXMLData)
                                      .FindTag(QStringLiteral("site.multilingual.languages")))
            for (const TXMLTag *language : list->Children)
                names << language->Name();
        return names;
    }
    // What the site itself regards as its languages. Unlike languageElements(), it leaves out
    // elements whose names are no language codes.
    static QStringList languageList(const TQxSite &site)
    {
        QStringList sl;
        site.FillLanguageList(sl);
        return sl;
    }
    // Makes "_frame" of the output a file, so that nothing can be copied into it.
    static void blockFrame(const TQxSite &site)
    {
        // The folder has to go first, as a file cannot take the name of a folder that still
        // exists.
        QDir(frame(site)).removeRecursively();
        WriteBytes(site.FDirOutput + QStringLiteral("_frame"), "in the way");
    }
};

static const QString kIconsOn = QStringLiteral("<langicons><used>1</used></langicons>");

// The language list

TEST_F(SiteLanguagesTest, AddLanguage_AppendsASwitchedOnLanguageInLowerCase)
{
    auto site = open(QStringLiteral("<fr><disabled>1</disabled></fr>"));
    // The code is given in capitals and stored as "de", which is also the form used for the flag's
    // file name.
    EXPECT_TRUE(site->AddLanguage(QStringLiteral("DE")));
    EXPECT_TRUE(site->AddLanguage(QStringLiteral("xx")));
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(languageElements(*site), QStringList({"fr", "de", "xx"}));
    const TXMLTag *de = site->GetLanguageTag(QStringLiteral("de"));
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->ReadString(QStringLiteral("disabled"), QStringLiteral("<none>")), u"0");
    EXPECT_EQ(de->ReadString(QStringLiteral("linkname")), u"Deutsch");
    // A code the language table lacks gets an empty label.
    EXPECT_EQ(site->GetLanguageTag(QStringLiteral("xx"))
                  ->ReadString(QStringLiteral("linkname"), QStringLiteral("<none>")),
              u"");

    // A site without a language list gets one.
    auto mono = openSite(QString());
    EXPECT_TRUE(mono->AddLanguage(QStringLiteral("pt-BR")));
    EXPECT_EQ(languageElements(*mono), QStringList({"pt-br"}));
}

TEST_F(SiteLanguagesTest, AddLanguage_RefusesWhatIsNoLanguageCode)
{
    // One site serves all the codes, so nothing that an earlier refusal left behind would go
    // unnoticed in a later round.
    auto site = openSite(QString());
    // The form is what counts, not whether the language is known: "xx" is accepted above, while
    // one letter, seven letters, an underscore, a dot, a slash or a leading space are refused.
    for (const char *code :
         {"..", "de/../x", "../de", "de.x", "", "d", "deutsch", "de_DE", " de"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(site->AddLanguage(QString::fromUtf8(code)));
        EXPECT_FALSE(site->Modified());
        // A refusal comes before anything is written: not even an empty "multilingual" element may
        // be created on the way.
        EXPECT_EQ(std::as_const(*site->FXMLData).FindTag(QStringLiteral("site.multilingual")),
                  nullptr);
    }
}

TEST_F(SiteLanguagesTest, AddLanguage_CopiesTheFlagOnlyWhileTheMenuShowsFlags)
{
    putFlag(QStringLiteral("de"));
    for (const bool icons : {true, false}) {
        SCOPED_TRACE(icons);
        auto site = open(QString(), true, icons ? kIconsOn : QString());
        // An older copy is replaced.
        put(frame(*site) + QStringLiteral("de.svg"), "old");
        site->AddLanguage(QStringLiteral("DE"));
        // With flags shown, the old file gives way to the program's picture; without them it keeps
        // its old content, so nothing was copied.
        EXPECT_EQ(ReadBytes(frame(*site) + QStringLiteral("de.svg")),
                  icons ? QByteArray("<svg>de</svg>") : QByteArray("old"));
    }
}

TEST_F(SiteLanguagesTest, AddLanguage_FailedFlagCopyStillKeepsTheLanguageToBeSaved)
{
    putFlag(QStringLiteral("de"));
    auto site = open(QString(), true, kIconsOn);
    // The copy must fail here, yet the call still returns true: the missing picture costs the site
    // neither the language nor the mark that it needs saving.
    blockFrame(*site);
    EXPECT_TRUE(site->AddLanguage(QStringLiteral("de")));
    EXPECT_EQ(languageElements(*site), QStringList({"de"}));
    EXPECT_TRUE(site->Modified());
}

TEST_F(SiteLanguagesTest, MoveLanguage_ExchangesWithTheNeighbourAndAlwaysMarksTheSite)
{
    // Each row starts from de, fr, it. Moving fr up gives fr, de, it; the first cannot go up nor
    // the last down, and a code that is not found moves nothing.
    const struct
    {
        const char *code;
        bool up;
        bool moved;
        QStringList order;
    } cases[] = {
        {"fr", true, true, {"fr", "de", "it"}},   {"fr", false, true, {"de", "it", "fr"}},
        {"de", true, false, {"de", "fr", "it"}},  {"it", false, false, {"de", "fr", "it"}},
        {"DE", false, false, {"de", "fr", "it"}}, // the code is compared exactly
        {"es", true, false, {"de", "fr", "it"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.up ? " up" : " down"));
        auto site = open(QStringLiteral("<de/><fr/><it/>"));
        EXPECT_EQ(site->MoveLanguage(QString::fromLatin1(c.code), c.up), c.moved);
        EXPECT_EQ(languageElements(*site), c.order);
        // Expected in the rows without a move too: the return value, not the mark, tells whether
        // the order changed.
        EXPECT_TRUE(site->Modified());
    }
}

TEST_F(SiteLanguagesTest, GetLanguageTag_IgnoresCase)
{
    auto site = open(QStringLiteral("<de><linkname>D</linkname></de><fr/>"));
    const TXMLTag *de = site->GetLanguageTag(QStringLiteral("DE"));
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->ReadString(QStringLiteral("linkname")), u"D");
    EXPECT_EQ(site->GetLanguageTag(QStringLiteral("es")), nullptr);
    // A site without any language list answers null as well, so callers need no check of their own
    // for the list.
    EXPECT_EQ(openSite(QString())->GetLanguageTag(QStringLiteral("de")), nullptr);
}

// Hostile names: whatever stands in the document, only language codes become suffixes of keys
// and names of files.
TEST_F(SiteLanguagesTest, HostileLanguageNames_AreNoLanguagesOfTheSite)
{
    putFlag(QStringLiteral("en"));
    putFlag(QStringLiteral("de"));
    // Each would be reached through a hostile name taken as it is ("de/../x" passes through the
    // folders "de").
    putFlag(QStringLiteral("x"));
    // Makes "de" a real folder among the flags. Without it a path through "de/../x" could fail
    // merely because the folder is missing, and the test would prove nothing.
    put(main.dataDir + QStringLiteral("templates/images/flags/de/keep"), "");
    const QString dictionaries = main.programDir + QStringLiteral("qtwebengine_dictionaries/");
    // Dictionaries are named by the code and its capitals, as in "de-DE". These files give such a
    // match to several of the names, so only the check of the name keeps them out of the list.
    for (const char *dictionary : {"de-DE", "x-X", "DE-DE", "de/keep-DE/KEEP"})
        put(dictionaries + QLatin1String(dictionary) + QStringLiteral(".bdic"), "bdic");

    auto site = open(QStringLiteral("<de/>"), true, kIconsOn);
    TXMLTag *list = site->FXMLData->FindTag(QStringLiteral("site.multilingual.languages"));
    // Added through the tree because the XML reader would not take all these names. Each is stored
    // as switched on, so none can be left out for being disabled.
    for (const char *name : kHostileNames)
        list->AddChild(QString::fromLatin1(name))->WriteBool(QStringLiteral("disabled"), false);
    // A picture that a deletion for the name "x" would hit. The folder "de" made next lets
    // "de/../x" resolve here too.
    put(frame(*site) + QStringLiteral("x.png"), "png");
    put(frame(*site) + QStringLiteral("de/keep"), "");

    EXPECT_EQ(languageList(*site), QStringList({"de"}));
    EXPECT_EQ(site->GetSpellCheckingLanguages(), u"en-US,en-GB,de-DE");
    for (const char *name : kHostileNames) {
        SCOPED_TRACE(name);
        // Only "DE" finds a language: de, the letter case ignored.
        const TXMLTag *tag = site->GetLanguageTag(QString::fromLatin1(name));
        EXPECT_TRUE(!tag || tag->Name() == u"de");
        site->SetFMLVars(QString::fromLatin1(name), true);
        EXPECT_TRUE(site->FML_IsMainLang);
        EXPECT_EQ(site->FML_LangISO639Ext, u"");
        // Only the genuine "de" counts, although seven more elements stand in the list as enabled.
        EXPECT_EQ(site->FML_EnabledSubLangCount, 1);
        // The theme checks on its own too.
        site->FNewTheme->AddLangFlag(QString::fromLatin1(name));
        site->FNewTheme->DeleteLangFlag(QString::fromLatin1(name));
    }

    site->UpdateLangFlags();
    QStringList copied = QDir(frame(*site)).entryList(QDir::Files, QDir::Name);
    // en for the main language and de for the one sub-language; x.png was there before. An x.svg
    // would mean that a flag had been copied for one of the other names.
    EXPECT_EQ(copied, QStringList({"de.svg", "en.svg", "x.png"}));
    site->SetUseMLIcon(false);
    // Switching the flags off deletes those of the site's languages. x is none of them, so its
    // picture stays.
    EXPECT_TRUE(QFileInfo::exists(frame(*site) + QStringLiteral("x.png")));
    // Nothing was written outside the output's theme folder.
    EXPECT_FALSE(QFileInfo::exists(site->FDirOutput + QStringLiteral("x.svg")));
}

// Language flags of the theme

TEST_F(SiteLanguagesTest, FlagSwitches_AddOrDeleteTheFlagsOfEveryLanguage)
{
    using TSwitch = std::function<void(TQxSite &)>;
    // Each row names the state before, the switch to apply and the expected direction. Both
    // settings must be on for flags to be copied; turning either one off deletes them.
    const struct
    {
        const char *name;
        bool multilingual;
        bool icons;
        const char *languages;
        TSwitch apply;
        bool added; // else the older pictures are deleted
    } cases[] = {
        {"multilingual on", false, true, "<de/><fr/>",
         [](TQxSite &site) { site.SetSiteIsMultilingual(true); }, true},
        {"flags on", true, false, "<de><disabled>1</disabled></de><fr/>",
         [](TQxSite &site) { site.SetUseMLIcon(true); }, true},
        {"flags off", true, true, "<de/><fr/>", [](TQxSite &site) { site.SetUseMLIcon(false); },
         false},
        {"multilingual off", true, true, "<de/><fr/>",
         [](TQxSite &site) { site.SetSiteIsMultilingual(false); }, false},
    };
    putFlag(QStringLiteral("en"));
    // fr therefore shows that a missing source picture is passed over without stopping the others.
    putFlag(QStringLiteral("de")); // French has no flag picture: it gets none
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto site =
            open(QString::fromLatin1(c.languages), c.multilingual, c.icons ? kIconsOn : QString());
        // Starts each row with an empty folder, so that the exact list of files below depends on
        // this row alone.
        QDir(frame(*site)).removeRecursively();
        // Older pictures in other formats. it.png belongs to no language of the site and has to
        // survive both directions.
        for (const char *old : {"en.png", "en.webp", "de.png", "fr.webp", "it.png"})
            put(frame(*site) + QLatin1String(old), "old");

        c.apply(*site);

        EXPECT_TRUE(site->Modified());
        // Adding leaves the five older files and brings de.svg and en.svg, seven in all; the
        // disabled de gets its flag too. Deleting takes en, de and fr in whatever format and
        // leaves it.png.
        const QStringList expected = c.added ? QStringList({"de.png", "de.svg", "en.png", "en.svg",
                                                            "en.webp", "fr.webp", "it.png"})
                                             : QStringList({"it.png"});
        EXPECT_EQ(QDir(frame(*site)).entryList(QDir::Files, QDir::Name), expected);
    }
}

TEST_F(SiteLanguagesTest, FlagSwitches_WithoutSubLanguagesTouchNoFlag)
{
    putFlag(QStringLiteral("en"));
    auto site = open(QString(), false, kIconsOn);
    put(frame(*site) + QStringLiteral("en.png"), "old");
    // With no sub-language there is no language menu to fill: switching on does not copy the flag
    // of the main language, and switching off does not delete the old one.
    site->SetSiteIsMultilingual(true);
    site->SetSiteIsMultilingual(false);
    EXPECT_EQ(QDir(frame(*site)).entryList(QDir::Files), QStringList({"en.png"}));
}

TEST_F(SiteLanguagesTest, FlagSwitches_FailedUpdateStillWritesAndMarksTheSite)
{
    putFlag(QStringLiteral("en"));
    auto site = open(QStringLiteral("<de/>"), false, kIconsOn);
    blockFrame(*site);
    // The setter keeps the failure to itself, so the setting is stored and the site marked;
    // UpdateLangFlags called directly throws.
    EXPECT_NO_THROW(site->SetSiteIsMultilingual(true));
    EXPECT_TRUE(site->SiteIsMultilingual());
    EXPECT_TRUE(site->Modified());
    EXPECT_THROW(site->UpdateLangFlags(), std::runtime_error);

    site->SetModified(false);
    // Switched off first, so that the next line is a real change that has to update the flags
    // again, with the folder still blocked.
    site->SetUseMLIcon(false);
    EXPECT_NO_THROW(site->SetUseMLIcon(true));
    EXPECT_TRUE(site->UseMLIcon());
    EXPECT_TRUE(site->Modified());
}

// Language tests and services

TEST_F(SiteLanguagesTest, IsRTLUsed_MainLanguageOrAnySubLanguageOfAMultilingualSite)
{
    // The sub-languages count only while the site is multilingual, but then the disabled ones
    // count as well. A right-to-left main language is enough by itself.
    const struct
    {
        int lcid;
        bool multilingual;
        const char *languages;
        bool rtl;
    } cases[] = {
        {1033, true, "<de/><fr/>", false},
        {0x0401, false, "", true},                                  // Arabic
        {1033, true, "<de/><he><disabled>1</disabled></he>", true}, // switched off counts
        {1033, false, "<he/>", false},                              // no sub-languages in force
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lcid << ' ' << c.languages);
        EXPECT_EQ(
            open(QString::fromLatin1(c.languages), c.multilingual, QString(), c.lcid)->IsRTLUsed(),
            c.rtl);
    }
}

TEST_F(SiteLanguagesTest, GetSpellCheckingLanguages_ListsTheDictionariesTheEngineHas)
{
    // Only these two files exist. English, Portuguese and Chinese are expected below all the same,
    // each with its two variants, while Italian and Spanish are left out.
    for (const char *dictionary : {"de-DE", "fr-FR"})
        put(main.programDir + QStringLiteral("qtwebengine_dictionaries/") +
                QLatin1String(dictionary) + QStringLiteral(".bdic"),
            "bdic");
    const struct
    {
        int lcid;
        bool multilingual;
        const char *languages;
        const char *expected;
    } cases[] = {
        {1033, true, "<pt/>", "en-US,en-GB,pt-BR,pt-PT"},
        // No dictionary, no entry and no separator.
        {1033, true, "<it/><fr><disabled>1</disabled></fr>", "en-US,en-GB,fr-FR"},
        {1036, false, "<de/>", "fr-FR"},
        {2052, true, "<zh/><de/>", "zh-CN,zh-TW,zh-CN,zh-TW,de-DE"},
        {1040, true, "<es/>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lcid << ' ' << c.languages);
        EXPECT_EQ(open(QString::fromLatin1(c.languages), c.multilingual, QString(), c.lcid)
                      ->GetSpellCheckingLanguages(),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(SiteLanguagesTest, SiteISO639Code_FallsBackToTheInterfaceLanguage)
{
    const ScopedUserLocale french(QStringLiteral("fr_FR"));
    // Makes sure that the interface really is French; otherwise the fallback below would be
    // compared with the wrong code.
    ASSERT_EQ(GetUILanguage(), u"fr");
    // The lcid 0x04FF yields no language code of its own, so the answer has to come from the
    // interface.
    EXPECT_EQ(open(QString(), false, QString(), 0x04FF)->SiteISO639Code(), u"fr");
}

TEST_F(SiteLanguagesTest, FormatSiteDateTime_UsesTheMainLanguageWhateverIsGenerated)
{
    auto site = open(QStringLiteral("<de/>"), true, QString(), 1036);
    // Puts the sub-language de under generation while the main language stays French, lcid 1036.
    // Were the date to follow the generated language, its names would be German.
    site->SetFMLVars(QStringLiteral("de"), false);
    ASSERT_TRUE(site->FML_IsSubLang);
    TDateTime dt = 0;
    ASSERT_TRUE(TryEncodeDateTime(2024, 1, 15, 14, 5, 0, 0, dt));
    EXPECT_EQ(site->FormatSiteDateTime(QStringLiteral("dddd d mmmm yyyy"), dt),
              u"lundi 15 janvier 2024");
}

TEST_F(SiteLanguagesTest, CopyDatePickerLangFiles_CopiesTheTreeIntoTheDesignScripts)
{
    // The target is taken from the design output before the mode changes, and stays the expected
    // place afterwards.
    const QString source = main.dataDir + QStringLiteral("templates/scripts/jquery/datepicker/");
    auto site = open(QString());
    const QString target = site->FDirOutputDesign + QStringLiteral("_scripts/jquery/");

    // Nothing to copy is no failure.
    EXPECT_NO_THROW(site->CopyDatePickerLangFiles());

    put(source + QStringLiteral("jquery.ui.datepicker-fr.js"), "fr");
    // Lies one folder deeper, to show that the tree is copied with its subfolders.
    put(source + QStringLiteral("i18n/jquery.ui.datepicker-pt-BR.js"), "pt-BR");
    // An older copy in the target must be overwritten, not kept.
    put(target + QStringLiteral("jquery.ui.datepicker-fr.js"), "old");
    site->SetMode(QStringLiteral("publish"));
    // The current output now points to the publish folder, yet the files must still arrive in the
    // design folder.
    site->FDirOutput = site->FDirOutputPublish;
    site->CopyDatePickerLangFiles();
    EXPECT_EQ(ReadBytes(target + QStringLiteral("jquery.ui.datepicker-fr.js")), "fr");
    EXPECT_EQ(ReadBytes(target + QStringLiteral("i18n/jquery.ui.datepicker-pt-BR.js")), "pt-BR");

    // The folder has to be removed before a file can take its name. The copy then has nowhere to
    // go and throws, whereas a missing source at the start of the test passed quietly.
    QDir(target).removeRecursively();
    WriteBytes(site->FDirOutputDesign + QStringLiteral("_scripts/jquery"), "in the way");
    EXPECT_THROW(site->CopyDatePickerLangFiles(), std::runtime_error);
}

} // namespace uqxSiteLanguages_test
