/*
 * Checks how locale files are found, read and written: countries and states lists, site message
 * catalogues with their fallbacks, and names and dates worded per language. The fixtures build on
 * each other: LocaleFilesTest points main.dataDir at a folder that each test fills with tiny
 * files, and LocaleSiteMessagesTest adds a German site with several catalogues. Most catalogue
 * values name their origin, so the expected text shows which file answered. The site must be
 * opened and its language fields set before its texts are loaded, and _LC then answers from the
 * texts of the last load. The last test reads the lists beside the test program instead.
 */
#include "locale/uqxLocale.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace uqxLocale_test {

// Windows language identifiers: the low ten bits are the language and the bits above them the
// sub-language, so 0x040C is language 0x0C with sub-language 1.
static constexpr quint32 kEnglishUS = 0x0409;
static constexpr quint32 kFrench = 0x040C;
static constexpr quint32 kGerman = 0x0407;
static constexpr quint32 kItalian = 0x0410;

// A site and a program data folder of the test's own.
class LocaleFilesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The closing slash is needed, because localeDir() appends "locale/" without adding a
        // separator.
        main.dataDir = filePath(QStringLiteral("data/"));
        QDir().mkpath(localeDir());
    }
    QString localeDir() const { return main.dataDir + QStringLiteral("locale/"); }
    // The default content is enough for tests that compare only the file names returned.
    void writeLocaleFile(const QString &name, const QByteArray &bytes = "x\r\n")
    {
        WriteBytes(localeDir() + name, bytes);
    }
};

TEST_F(LocaleFilesTest, CountriesFileName_FallsBackToEnglishWhetherItExistsOrNot)
{
    writeLocaleFile(QStringLiteral("countries-fr.txt"));
    EXPECT_EQ(GetCountriesFileName(kFrench), localeDir() + QStringLiteral("countries-fr.txt"));
    // No countries-en.txt was written, so the name returned here belongs to a file that does not
    // exist. Callers must still expect a failed read.
    EXPECT_EQ(GetCountriesFileName(kGerman), localeDir() + QStringLiteral("countries-en.txt"));
}

TEST_F(LocaleFilesTest, StatesFileName_FallsBackToEnglishThenToAnyListOfTheCountry)
{
    // "states-CA-de.txt" is the only list for CA, so a French request has to accept German. The
    // lists of CAN and BRA begin with the letters of CA and BR but must not answer for them; BR
    // therefore finds nothing.
    for (const char *name : {"states-US-fr.txt", "states-US-en.txt", "states-CA-de.txt",
                             "states-CAN-en.txt", "states-BRA.txt"})
        writeLocaleFile(QLatin1String(name));
    // The comparison is exact, so the row for "us" also shows that the code is put into capitals
    // before the file name is built.
    const struct
    {
        const char *country;
        quint32 lcid;
        const char *expected;
    } cases[] = {
        {"US", kFrench, "states-US-fr.txt"},
        {"us", kFrench, "states-US-fr.txt"},
        {"US", kItalian, "states-US-en.txt"},
        {"CA", kFrench, "states-CA-de.txt"},
        {"BR", kEnglishUS, ""},
        {"", kEnglishUS, ""},
        // Codes that would leave the folder or match other countries' lists.
        {"C*", kEnglishUS, ""},
        {"../locale/states-US", kEnglishUS, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.country);
        // The folder is put in front only when a name is expected; otherwise the whole result must
        // be empty, not the bare folder.
        const QString expected = *c.expected ? localeDir() + QLatin1String(c.expected) : QString();
        EXPECT_EQ(GetStatesFileName(QLatin1String(c.country), c.lcid), expected);
    }
}

TEST_F(LocaleFilesTest, SiteMessagesFile_PrefersSiteCatalogueThenDefaultThenEnglish)
{
    // The lookups below take no site, yet return paths inside this one's folder, so they depend on
    // it being open.
    auto site = openSite(QString(), false);
    const QString siteFr = site->FDirData + QStringLiteral("_locales/LCSiteMessages-fr.txt");
    const QString defaultFr = localeDir() + QStringLiteral("LCSiteMessages-fr.default.txt");
    const QString defaultEn = localeDir() + QStringLiteral("LCSiteMessages-en.default.txt");
    QDir().mkpath(site->FDirData + QStringLiteral("_locales"));
    WriteBytes(siteFr, "[General]\r\n");
    writeLocaleFile(QStringLiteral("LCSiteMessages-fr.default.txt"));
    writeLocaleFile(QStringLiteral("LCSiteMessages-en.default.txt"));

    EXPECT_EQ(GetLCSiteMessagesFile(kFrench, false), siteFr);
    // Removing the file between two equal calls shows that its existence is checked at each call
    // and not remembered.
    QFile::remove(siteFr);
    EXPECT_EQ(GetLCSiteMessagesFile(kFrench, false), defaultFr);

    // A language without any catalogue.
    EXPECT_EQ(GetLCSiteMessagesFile(kGerman, true), defaultEn);
    // The second argument decides what happens when nothing is found. With false the result is the
    // path where the site's own German catalogue would stand, though no such file exists; with
    // true it is the English default.
    EXPECT_EQ(GetLCSiteMessagesFile(kGerman, false),
              site->FDirData + QStringLiteral("_locales/LCSiteMessages-de.txt"));
    // The same switch applied to the default catalogues alone: false keeps the name of the missing
    // German file, true replaces it by the English one. French keeps its own name even with true,
    // because its file exists.
    EXPECT_EQ(GetLCSiteMessagesDefaultFile(kGerman, false),
              localeDir() + QStringLiteral("LCSiteMessages-de.default.txt"));
    EXPECT_EQ(GetLCSiteMessagesDefaultFile(kGerman, true), defaultEn);
    EXPECT_EQ(GetLCSiteMessagesDefaultFile(kFrench, true), defaultFr);
}

TEST(LocaleTexts, GetValueFromTexts_FirstTextHoldingTheKeyWinsEvenWithAnEmptyValue)
{
    // Each text holds a trap for a simple search: "ButtonClose" ends in "Close", the value of
    // "Note" contains "Close=x", "Open" has spaces before it, and the last line of the third text
    // has no line break.
    const QString first = QStringLiteral("[General]\r\nButtonClose=Fermer le bouton\r\nSend=\r\n");
    const QString second = QStringLiteral("Close=Fermer\r\nSend=Envoyer\r\nNote=a=b, Close=x");
    const QString third = QStringLiteral("  Open=Ouvrir\nLast=end of text");

    // "Send" is empty in the first text and "Envoyer" in the second, and the empty value ends the
    // search. A missing key gives an empty string too, so the result alone does not tell the two
    // apart.
    EXPECT_EQ(GetValueFromTexts(first, second, third, QString(), QStringLiteral("Send")),
              QString());
    // Only a whole key counts: not the end of a longer key, nor text inside a value.
    EXPECT_EQ(GetValueFromTexts(first, second, third, QString(), QStringLiteral("Close")),
              QStringLiteral("Fermer"));
    // The value runs from the first equals sign to the end of the line, so "a=b, Close=x" stays
    // whole. The empty texts in between are passed over.
    EXPECT_EQ(GetValueFromTexts(first, QString(), QString(), second, QStringLiteral("Note")),
              QStringLiteral("a=b, Close=x"));
    // Spaces before the key are ignored, and a lone line feed ends the value just as a carriage
    // return with line feed does.
    EXPECT_EQ(GetValueFromTexts(QString(), QString(), third, first, QStringLiteral("Open")),
              QStringLiteral("Ouvrir"));
    EXPECT_EQ(GetValueFromTexts(QString(), QString(), QString(), third, QStringLiteral("Last")),
              QStringLiteral("end of text"));
    EXPECT_EQ(GetValueFromTexts(first, second, third, first, QStringLiteral("Missing")), QString());
    // An empty key matches nothing, not even a line that starts with the equals sign.
    EXPECT_EQ(GetValueFromTexts(QStringLiteral("=x"), QString(), QString(), QString(), QString()),
              QString());
}

// Main language German, sub-language French; German has no default catalogue, so the English
// default stands in for it.
class LocaleSiteMessagesTest : public LocaleFilesTest
{
protected:
    void SetUp() override
    {
        LocaleFilesTest::SetUp();
        // 1031 is 0x0407, the value of kGerman.
        site = openSite(QStringLiteral("<general><lcid>1031</lcid></general>"), false);
        const QString locales = site->FDirData + QStringLiteral("_locales/");
        QDir().mkpath(locales);
        // Catalogues without byte-order mark in the system code page, and with one.
        WriteBytes(locales + QStringLiteral("LCSiteMessages-fr.txt"), "A=\xC9t\xE9 site\r\n");
        // "Empty" is blank here but "def-en" in the English default, which separates an empty
        // message from a missing one. "C" stands in neither of the main language's catalogues,
        // only in the French default.
        WriteBytes(locales + QStringLiteral("LCSiteMessages-de.txt"),
                   "[General]\r\nA=site-de\r\nEmpty=\r\n");
        // The first three bytes are the UTF-8 byte-order mark. The literal is split after \xA9
        // because "f" and "a" are hexadecimal digits and would otherwise be read as part of the
        // escape.
        writeLocaleFile(QStringLiteral("LCSiteMessages-fr.default.txt"),
                        "\xEF\xBB\xBF[General]\r\nB=d\xC3\xA9"
                        "faut\r\nC=def-fr\r\n");
        writeLocaleFile(QStringLiteral("LCSiteMessages-en.default.txt"),
                        "[General]\r\nA=def-en\r\nB=def-en\r\nEmpty=def-en\r\n");
    }
    // Puts the site into a language as its main or its sub-language. The fields come first because
    // FML_LoadLCFiles chooses the catalogues by them, and the two flags are kept opposite to each
    // other.
    void switchTo(quint32 lcid, bool bIsSubLang)
    {
        site->FML_LCID = lcid;
        site->FML_IsSubLang = bIsSubLang;
        site->FML_IsMainLang = !bIsSubLang;
        site->FML_LoadLCFiles();
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(LocaleSiteMessagesTest, SubLanguage_AsksItsOwnCataloguesBeforeTheMainLanguages)
{
    switchTo(kFrench, true);
    EXPECT_EQ(site->_LC(QStringLiteral("A")), QStringLiteral("Été site"));
    EXPECT_EQ(site->_LC(QStringLiteral("B")), QStringLiteral("défaut"));
    EXPECT_EQ(site->_LC(QStringLiteral("C")), QStringLiteral("def-fr"));
    // Neither French catalogue has this key. The site's German one holds it with an empty value,
    // which ends the search before the English default could give "def-en".
    EXPECT_EQ(site->_LC(QStringLiteral("Empty")), QString());
    EXPECT_EQ(site->_LC(QStringLiteral("Unknown")), QString());
}

TEST_F(LocaleSiteMessagesTest, MainLanguage_AsksOnlyTheMainLanguagesCatalogues)
{
    // French is loaded first on purpose: if its texts survived the switch to German, "C" would
    // give "def-fr" below instead of nothing.
    switchTo(kFrench, true);
    switchTo(kGerman, false);
    EXPECT_EQ(site->_LC(QStringLiteral("A")), QStringLiteral("site-de"));
    EXPECT_EQ(site->_LC(QStringLiteral("B")), QStringLiteral("def-en"));
    EXPECT_EQ(site->_LC(QStringLiteral("C")), QString());
    // The empty value of the site's own catalogue stands; the default is not asked.
    EXPECT_EQ(site->_LC(QStringLiteral("Empty")), QString());
}

TEST_F(LocaleSiteMessagesTest, LoadLCFiles_ReadsTheFourCataloguesAgainAtEachCall)
{
    switchTo(kFrench, true);
    QFile::remove(site->FDirData + QStringLiteral("_locales/LCSiteMessages-fr.txt"));
    switchTo(kFrench, true);
    // Without the site's own French catalogue, the French default is read in its place.
    EXPECT_EQ(site->FML_LC_CurrentUsr, site->FML_LC_CurrentDef);
    // The French default has only B and C, so A comes from the site's German catalogue. A text
    // kept from the first load would still give "Été site".
    EXPECT_EQ(site->_LC(QStringLiteral("A")), QStringLiteral("site-de"));
}

// The catalogues of the localized-messages dialog's fallbacks: French and Italian for a site in
// German, which has its own German catalogue but no German default.
TEST_F(LocaleSiteMessagesTest, GetLCSiteMessage_FallsBackToTheMainLanguageThenToTheKey)
{
    // The functions tested here get the folder and both languages as arguments, so no switchTo is
    // needed before them.
    const QString dataDir = site->FDirData;
    const QString locales = dataDir + QStringLiteral("_locales/");
    // Replaces the French catalogue that SetUp wrote. The section name is in small letters, and D
    // stands only outside that section.
    WriteBytes(locales + QStringLiteral("LCSiteMessages-fr.txt"),
               "[general]\r\nEmpty=\r\nA=site-fr\r\n[Other]\r\nD=other section\r\n");
    // A message found nowhere comes back as its own key, unlike with _LC, which gives an empty
    // text.
    const struct
    {
        quint32 lcid;
        const char *key;
        const char *expected;
    } cases[] = {
        {kFrench, "A", "site-fr"},  // the site's own catalogue, its section found in any case
        {kFrench, "Empty", ""},     // an empty message stands; the default is not asked
        {kFrench, "C", "def-fr"},   // the language's default catalogue
        {kFrench, "B", "défaut"},   // the site's own catalogue lacks it, the default has it
        {kFrench, "D", "D"},        // only in another section: unknown
        {kItalian, "A", "site-de"}, // no Italian catalogue: the main language's own one
        {kItalian, "B", "def-en"},  // then the English default of the main language
        {kItalian, "Unknown", "Unknown"},
        {kGerman, "B", "def-en"}, // the main language itself falls back to English
        {kGerman, "Empty", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + QString::number(c.lcid, 16).toStdString());
        // For Italian and "B" the search passes the missing Italian catalogues and the site's
        // German one, which has no B, and ends at the English default with "def-en".
        EXPECT_EQ(GetLCSiteMessage(dataDir, c.lcid, kGerman, QLatin1String(c.key)),
                  QString::fromUtf8(c.expected));
    }
    // All the keys at once give the same, in the keys' order.
    for (const quint32 lcid : {kFrench, kItalian, kGerman}) {
        // Takes the rows of this language from the table above, so the call for many keys is held
        // to the same results as the single ones. For French the keys are A, Empty, C, B, D and
        // the added "a".
        QStringList keys;
        QStringList expected;
        for (const auto &c : cases) {
            if (c.lcid == lcid) {
                keys.append(QLatin1String(c.key));
                expected.append(QString::fromUtf8(c.expected));
            }
        }
        keys.append(QStringLiteral("a")); // keys match in any case
        // Italian has no catalogue and so ends at the German text. The list now holds the same
        // message under two spellings, and both positions must be filled.
        expected.append(lcid == kFrench ? QStringLiteral("site-fr") : QStringLiteral("site-de"));
        EXPECT_EQ(GetLCSiteMessages(dataDir, lcid, kGerman, keys), expected) << lcid;
    }
}

TEST_F(LocaleSiteMessagesTest, WriteLCSiteMessagesFile_OneLinePerKeyReadBackAlike)
{
    // The folder "new" does not exist yet; the writer has to create it.
    const QString fileName = site->FDirData + QStringLiteral("new/LCSiteMessages-it.txt");
    const QStringList keys = {"A", "Empty", "Multi", "Tricky"};
    // A catalogue has one line per message, so each kind of line break becomes a single space, a
    // carriage return with its line feed counting as one. What is read back therefore has spaces
    // where the breaks were.
    const QStringList messages = {"été", "", "one\r\ntwo\nthree\u2028four", "x=y [z]"};
    ASSERT_TRUE(WriteLCSiteMessagesFile(fileName, keys, messages));
    // Keys and messages are paired by position. Equals signs and brackets inside a message are
    // written as they are, since only the first equals sign of a line separates key and value.
    EXPECT_EQ(ReadBytes(fileName), "\xEF\xBB\xBF[General]\r\nA=\xC3\xA9t\xC3\xA9\r\nEmpty=\r\n"
                                   "Multi=one two three four\r\nTricky=x=y [z]\r\n");
    EXPECT_EQ(ReadLCMessages(fileName, {"tricky", "Multi", "Missing"}),
              (QStringList{"x=y [z]", "one two three four", "Missing"}));

    // A catalogue that cannot be written says so and leaves the old one.
    const QString blocked = site->FDirData + QStringLiteral("blocked");
    // A file stands where a folder would be needed, so the write fails even for a user who may
    // write anywhere.
    WriteBytes(blocked, "a file, not a folder");
    EXPECT_FALSE(WriteLCSiteMessagesFile(blocked + QStringLiteral("/x.txt"), keys, messages));
}

TEST_F(LocaleSiteMessagesTest, ReadLCMessage_GivesTheKeyWhenTheFileOrTheMessageIsMissing)
{
    const QString defaultFr = localeDir() + QStringLiteral("LCSiteMessages-fr.default.txt");
    // This file starts with a byte-order mark, so the call also shows that the mark does not hide
    // the section heading behind it.
    EXPECT_EQ(ReadLCMessage(defaultFr, QStringLiteral("C")), QStringLiteral("def-fr"));
    EXPECT_EQ(ReadLCMessage(defaultFr, QStringLiteral("c")), QStringLiteral("def-fr"));
    EXPECT_EQ(ReadLCMessage(defaultFr, QStringLiteral("Z")), QStringLiteral("Z"));
    EXPECT_EQ(ReadLCMessage(localeDir() + QStringLiteral("missing.txt"), QStringLiteral("C")),
              QStringLiteral("C"));
    // The name is built from folder and language alone; there is no Italian catalogue on the disk.
    EXPECT_EQ(GetLCSiteMessagesSiteFile(site->FDirData, kItalian),
              site->FDirData + QStringLiteral("_locales/LCSiteMessages-it.txt"));
    // Without a site folder the name is empty, not a relative path that would lead into the
    // current folder.
    EXPECT_EQ(GetLCSiteMessagesSiteFile(QString(), kItalian), QString());
}

TEST_F(LocaleFilesTest, CountryStateName_FindsTheCountryThenItsState)
{
    // Where a line has three fields, as for US, the third one is the name shown.
    writeLocaleFile(QStringLiteral("countries-fr.txt"),
                    "FR;France\r\nUS;USA;\xC3\x89tats-Unis\r\nCA;Canada\r\n");
    writeLocaleFile(QStringLiteral("countries-en.txt"), "US;United States\r\n");
    // The first line of a states list is its title.
    writeLocaleFile(QStringLiteral("states-US-fr.txt"), "NY;not a state\r\nCA;Californie\r\n");
    // This list uses bare line feeds, which must separate its lines just as well.
    writeLocaleFile(QStringLiteral("states-CA-en.txt"), "Province\nQC;Quebec\n");
    const struct
    {
        // The first two letters are the country and the rest is the state, so the "CA" in "USCA"
        // is looked up in the states list of US and is not taken for Canada.
        const char *code;
        quint32 lcid;
        bool stateFirst;
        const char *expected;
    } cases[] = {
        {"FR", kFrench, false, "France"},
        {"USCA", kFrench, true, "Californie, États-Unis"},
        {"USCA", kFrench, false, "États-Unis (Californie)"},
        {"USNY", kFrench, true, "États-Unis"},       // only on the title line: no state
        {"CAQC", kFrench, false, "Canada (Quebec)"}, // the English states list
        {"US", kGerman, false, "United States"},     // the English countries list
        {"DE", kFrench, false, ""},
        {"F", kFrench, false, ""},
        {"fr", kFrench, false, ""},
    };
    // The last three rows find nothing: DE is not listed, "F" is only the beginning of a code, and
    // "fr" fails because capitals count here, unlike in GetStatesFileName.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetCountryStateName(QLatin1String(c.code), c.lcid, c.stateFirst),
                  QString::fromUtf8(c.expected));
    }
}

TEST(LocaleFormat, FormatDatePlaceholders_FollowsTheShortDateFormat)
{
    const QString day = QStringLiteral("15"), month = QStringLiteral("1"),
                  year = QStringLiteral("2024");
    // The parts are inserted as given, so the month "1" is not padded to "01"; only their order
    // and the separators come from the language.
    EXPECT_EQ(FormatDatePlaceholders(kGerman, day, month, year), QStringLiteral("15.1.2024"));
    EXPECT_EQ(FormatDatePlaceholders(kEnglishUS, day, month, year), QStringLiteral("1/15/2024"));
    EXPECT_EQ(FormatDatePlaceholders(kFrench, day, month, year), QStringLiteral("15/1/2024"));
    // Year, month and day for Japanese.
    EXPECT_EQ(FormatDatePlaceholders(0x0411, day, month, year), QStringLiteral("2024/1/15"));
}

TEST(LocaleUILanguage, SupportedLanguagesAndBackupWording)
{
    for (const char *code : {"en", "es", "fr", "pt", "it", "de"})
        EXPECT_TRUE(IsSupportedUILanguage(QLatin1String(code))) << code;
    for (const char *code : {"EN", "ja", "pt_BR", ""})
        EXPECT_FALSE(IsSupportedUILanguage(QLatin1String(code))) << code;
    // The entry already in the list would be lost if AddUILanguages replaced the list instead of
    // adding to it.
    QStringList languages{QStringLiteral("first")};
    AddUILanguages(languages);
    EXPECT_EQ(languages, QStringList({"first", "English=en", "Español=es", "Français=fr",
                                      "Português=pt", "Italiano=it", "Deutsch=de"}));

    // Only two of the four words change: the capitalized one before the dots and the small one
    // before a comma. The capitalized one before a comma and the last one, with nothing behind it,
    // stay.
    const QString text = QStringLiteral("Backuping... Backuping, backuping, backuping");
    {
        const ScopedUserLocale english(QStringLiteral("en_GB"));
        EXPECT_EQ(FixBackupWording(text),
                  QStringLiteral("Backing up... Backuping, backing up, backuping"));
    }
    const ScopedUserLocale french(QStringLiteral("fr_FR"));
    EXPECT_EQ(FixBackupWording(text), text);
}

TEST(LocaleFormat, FormatDateTimeLCID_UsesTheLanguagesNamesAndSeparators)
{
    TDateTime dt = 0;
    // The minute, second and millisecond have one digit to show the padding with zeros, and the
    // hour is past noon so that the twelve-hour formats turn 14 into 2.
    ASSERT_TRUE(TryEncodeDateTime(2024, 1, 15, 14, 5, 9, 7, dt)); // a Monday
    const struct
    {
        quint32 lcid;
        const char *format;
        const char *expected;
    } cases[] = {
        {kEnglishUS, "dddd d mmmm yyyy", "Monday 15 January 2024"},
        {kFrench, "dddd d mmmm yyyy", "lundi 15 janvier 2024"},
        {kGerman, "dddd, d. mmmm yyyy", "Montag, 15. Januar 2024"},
        {kEnglishUS, "ddd mmm d, yy", "Mon Jan 15, 24"},
        {kFrench, "d mmm", "15 janv."},
        // "/" and ":" are the language's separators.
        {kGerman, "dd/mm/yyyy hh:nn", "15.01.2024 14:05"},
        {kFrench, "d/m/yyyy", "15/1/2024"},
        // Minutes when "m" follows an hour; letters in any case; quoted text kept as it is.
        {kEnglishUS, "YYYY-MM-DD 'at' HH:MM:SS.ZZZ", "2024-01-15 at 14:05:09.007"},
        {kEnglishUS, "h:mm am/pm", "2:05 pm"},
        {kEnglishUS, "h:mm A/P \"dm\"", "2:05 P dm"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTimeLCID(c.lcid, QLatin1String(c.format), dt),
                  QString::fromUtf8(c.expected));
    }
}

TEST(LocaleLists, BuildDataFolder_HoldsTheCountryAndStateLists)
{
    // No fixture sets a data folder here, so the names must lead to the lists beside the test
    // program.
    const QString locale = QCoreApplication::applicationDirPath() + QStringLiteral("/locale/");
    EXPECT_EQ(GetCountriesFileName(kFrench), locale + QStringLiteral("countries-fr.txt"));
    const QString countries = ReadTextFile(locale + QStringLiteral("countries-fr.txt"));
    // Asks only that these lines are present, so other countries may be added. Splitting at "\r\n"
    // also means that a list with bare line feeds fails.
    EXPECT_THAT(countries.split(QStringLiteral("\r\n")),
                testing::IsSupersetOf({QStringLiteral("FR;France"), QStringLiteral("DE;Allemagne"),
                                       QStringLiteral("CI;Côte-d'Ivoire")}));

    EXPECT_EQ(GetStatesFileName(QStringLiteral("us"), kEnglishUS),
              locale + QStringLiteral("states-US-en.txt"));
    const QByteArray states = ReadBytes(locale + QStringLiteral("states-US-en.txt"));
    // The first line must be a title, because GetCountryStateName does not look for states on it;
    // a list starting with a state would lose that state.
    EXPECT_TRUE(states.startsWith("State\r\n")) << states.left(40).constData();
    EXPECT_TRUE(states.contains("\r\nCA;California\r\n"));
}

} // namespace uqxLocale_test
