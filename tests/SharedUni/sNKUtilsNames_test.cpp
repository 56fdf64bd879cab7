/*
 * Pins the exact results of the name, code and number helpers with tables of inputs and expected
 * outputs. The random generators are checked by shape and by the characters they reach, since
 * their output changes from call to call. The derived codes are checked twice: against fixed
 * strings, and against a second computation in which ExpectedDigest makes the hash and
 * WalkDerivedCode turns it into letters. Number parsing depends on the application-wide default
 * locale, so those tests share the UtilsNamesNumbers fixture, which puts the locale back. The
 * table loops put the input into SCOPED_TRACE, so a failure names its row.
 */
#include "SharedUni/sNKUtilsNames.h"

#include "support/ZanvoTest.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QSet>

#include <limits>

namespace sNKUtilsNames_test {

// Names and identifiers

TEST(UtilsNamesWebSafe, FoldsSeparatesAndDropsCharacters)
{
    // A run of blanks, hyphens and underscores folds into one "-", so "a - _ b" gives "a-b", and
    // at the start it is dropped. A dot replaces a separator or dot just before it, which turns "a
    // . b" into "a.-b" and "a-." into "a.".
    struct Case
    {
        QString text, language;
        // removeExtension cuts at the last dot only when that dot comes after the last path
        // separator: "my.folder/photo" keeps its dot, while "archive.tar.gz" loses just ".gz".
        // Without trimTrailing a separator at the end survives, as in "mon-cafe-".
        bool removeExtension, dotAsSeparator, trimTrailing;
        QString expected;
    } cases[] = {
        {"Über uns!", "de", false, false, true, "ber-uns"}, // upper-case accented letters drop
        {"über uns", "de", false, false, true, "ueber-uns"},
        {"über uns", "fr", false, false, true, "uber-uns"},
        {"über uns", "DE", false, false, true,
         "uber-uns"}, // the language code must be exactly "de"
        {"Bär Öl", "de", false, false, false, "baer-l"},
        {"Ärger ö", "", false, false, false, "rger-o"},
        {"  Mon  Café  ", "", false, false, true, "mon-cafe"},
        {"  Mon  Café  ", "", false, false, false, "mon-cafe-"},
        {"a - _ b", "", false, false, false, "a-b"},
        {"photo.JPG", "", true, false, true, "photo"},
        {"photo.JPG", "", false, false, true, "photo.jpg"},
        {"my.folder/photo", "", true, false, false, "my.folderphoto"},
        {"my.folder\\photo", "", true, false, false, "my.folderphoto"},
        {"C:file.txt", "", true, false, false, "cfile"},
        {"C:.x\\archive.tar.gz", "", true, false, false, "c.xarchive.tar"},
        {"a . b", "", false, false, false, "a.-b"},
        {"a-.", "", false, false, false, "a."},
        {"a..", "", false, false, false, "a."},
        {"file1.2", "", false, true, false, "file1-2"},
        {"a..b.", "", false, true, true, "a-b"},
        {".htaccess", "", false, false, true, ".htaccess"},
        {"-_ lead", "", false, false, false, "lead"},
        {"ÆØæøß", "", false, false, false, "aeoeaeoess"},
        {"àáâãå çèéêë ìíîï ñ", "", false, false, false, "aaaaa-ceeee-iiii-n"},
        {"òóôõ ùúûű ýÿ", "", false, false, false, "oooo-uuuu-yy"},
        {"ÀÉÑÝ Ű", "", false, false, false, ""},
        {"a\tb\r\nc!?;'\"(x)", "", false, false, false, "abcx"},
        {"", "", true, true, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString name = MakeWebSafeName(c.text, c.language, c.removeExtension,
                                             c.dotAsSeparator, c.trimTrailing);
        EXPECT_EQ(name, c.expected);
        // One character becomes two letters at most, so the result may be twice as long as the
        // text but no longer: the five characters of "ÆØæøß" become the ten of "aeoeaeoess".
        EXPECT_LE(name.size(), 2 * c.text.size());
    }
}

TEST(UtilsNamesIdentifier, TextToIdentifierKeepsLettersDigitsAndUnderscore)
{
    // In "Prix-Été à payer" the hyphen becomes "_", the capital "É" and the spaces drop, and "é"
    // and "à" lose their accents, which leaves "prix_teapayer". Of the small accented letters,
    // "á", "í", "ó" and "ú" drop instead of losing the accent.
    const struct
    {
        QString text, expected;
    } cases[] = {
        {"Prix-Été à payer", "prix_teapayer"},
        {"àâäçéêèëïîöôûüùñ", "aaaceeeeiioouuun"},
        {"áíóúÀ x_1-2", "x_1_2"},
        {"ABC_xyz09", "abc_xyz09"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TextToIdentifier(c.text), c.expected);
    }
}

TEST(UtilsNamesIdentifier, IsIdentifierTextAcceptsOnlyAsciiWordCharacters)
{
    // An empty text passes, so a caller that needs a real name has to test for emptiness itself.
    const struct
    {
        QString text;
        bool expected;
    } cases[] = {
        {"a_1", true}, {"", true},     {"_AZaz09", true}, {"a-1", false},
        {"é", false},  {"a b", false}, {"abc\n", false}, // a final line break is no identifier
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsIdentifierText(c.text), c.expected);
    }
}

// Random codes

TEST(UtilsNamesRandom, RandomStringDrawsFromAllLettersAndDigits)
{
    // A length of zero or less gives an empty text, and a request above 255 is cut to 255
    // characters without an error.
    EXPECT_EQ(RandomString(0), "");
    EXPECT_EQ(RandomString(-3), "");
    EXPECT_EQ(RandomString(1000).size(), 255);

    QSet<QChar> seen;
    // 100 texts of 200 characters make 20000 draws over 62 characters. The chance that an even
    // draw misses one of them is negligible, so the count after the loop can demand the full set.
    for (int n = 0; n < 100; ++n) {
        const QString text = RandomString(200);
        ASSERT_EQ(text.size(), 200);
        for (const QChar ch : text) {
            ASSERT_TRUE(ch.isDigit() || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'))
                << text.toStdString();
            seen.insert(ch);
        }
    }
    EXPECT_EQ(seen.size(), 62);
}

TEST(UtilsNamesRandom, PronounceableNameAlternatesConsonantsAndVowels)
{
    // With both letter cases off there is no alphabet to draw from, so even a positive length
    // gives an empty text.
    EXPECT_EQ(RandomPronounceableName(5, false, false), "");
    EXPECT_EQ(RandomPronounceableName(0, true, true), "");

    // The mixed alphabets hold "L" twice and no "l", and "i" twice and no "I". The names must
    // follow that, so a mixed-case name never shows a small "l" or a capital "I".
    const struct
    {
        bool lower, upper;
        QString consonants, vowels;
    } alphabets[] = {
        {true, false, "bcdfghjklmnpqrstvwxz", "aeiouy"},
        {false, true, "BCDFGHJKLMNPQRSTVWXZ", "AEIOUY"},
        {true, true, "BbCcDdFfGgHhJjKkLLMmNnPpQqRrSsTtVvWwXxZz", "AaEeiiOoUuYy"},
    };
    for (const auto &a : alphabets) {
        SCOPED_TRACE(a.consonants.toStdString());
        QSet<QChar> seen;
        // 200 names of five letters give 600 consonants and 400 vowels, enough to meet each entry
        // of the longest alphabet, which has 40.
        for (int n = 0; n < 200; ++n) {
            const QString name = RandomPronounceableName(5, a.lower, a.upper);
            ASSERT_EQ(name.size(), 5);
            for (int i = 0; i < name.size(); ++i) {
                // Even positions take a consonant and odd ones a vowel, so a name starts with a
                // consonant.
                ASSERT_TRUE((i % 2 == 0 ? a.consonants : a.vowels).contains(name[i]))
                    << name.toStdString();
                seen.insert(name[i]);
            }
        }
        QSet<QChar> all;
        // The set merges the doubled letters of the mixed alphabets, so it can be compared with
        // the letters seen.
        for (const QChar ch : a.consonants + a.vowels)
            all.insert(ch);
        EXPECT_EQ(seen, all);
    }
}

// Derived codes

// The digest the derived codes start from, computed here independently: MD5 over the
// Windows-1252 bytes (the test texts only use characters that Latin-1 writes the same way).
static QString ExpectedDigest(const QString &text, const QString &salt)
{
    // The salt stands between two copies of the text, so an empty text still hashes the salt
    // alone. Keep characters such as "€" out of the test texts: Windows-1252 has a byte for it,
    // Latin-1 does not.
    const QString input = text + salt + text;
    return QString::fromLatin1(
        QCryptographicHash::hash(input.toLatin1(), QCryptographicHash::Md5).toHex());
}

// Second implementation of the step from digest to code. The window of two hex digits moves on by
// one digit per character, so neighbouring pairs overlap: character 0 reads digits 1 and 2,
// character 1 reads digits 2 and 3. Passing the same alphabet as even and odd gives the alpha
// code, consonants and vowels give the pronounceable one.
static QString WalkDerivedCode(int length, const QString &digest, const QString &even,
                               const QString &odd)
{
    QString code;
    for (int i = 0; i < length; ++i) {
        int k = i % 32 + 1; // 1-based start of the hex pair, at most 31
        // A pair starting at digit 32 would run past the end of the digest, so i = 31 reads the
        // same pair as i = 30.
        if (k > 31)
            k = 31;
        bool ok = false;
        const int v = digest.mid(k - 1, 2).toInt(&ok, 16);
        EXPECT_TRUE(ok);
        const QString &letters = (i % 2 == 0) ? even : odd;
        // The pair is a value from 0 to 255, reduced to the alphabet's length. "a7" is 167, and
        // 167 % 20 = 7 picks "k" from the small consonants.
        code += letters.at(v % letters.size());
    }
    return code;
}

// The order of these 62 entries decides each code, so moving one changes the results. "L" occurs
// twice and "l" not at all.
static const QString AlphaCodeAlphabet =
    QStringLiteral("AxRZq0YuaScEz2Dre1I3BbP4y5pi6Cn87oOUGHQTVsthXwfgvWdFJkKLjNMmL9");

TEST(UtilsNamesDerived, MakeAlphaCodeGivesKnownCodes)
{
    // Product codes and published file names depend on these staying exactly as they are.
    EXPECT_EQ(MakeAlphaCode(6, "0123456789abcdef0123456789abcdef"), "k5NxUG");
    EXPECT_EQ(MakeAlphaCode(4, "abc"), "YSBZ");
    EXPECT_EQ(MakeAlphaCode(8, "Café"), "Mvu8x6DG"); // "é" hashes as its Windows-1252 byte
    // The 40 characters show the whole cycle: positions 31 and 32 are both "e", and the last eight
    // repeat the first eight, "MX03MQTk".
    EXPECT_EQ(MakeAlphaCode(40, "x"), "MX03MQTkJatzDsp04LBthdAZJYzvcZeeMX03MQTk");
    EXPECT_EQ(MakeAlphaCode(0, "x"), "");
    EXPECT_EQ(MakeAlphaCode(-1, "x"), "");

    const QString texts[] = {"", "site-uid-42", "é ü"};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        // The two kinds of derived code use different salts, so the same text leads to different
        // digests.
        const QString digest = ExpectedDigest(text, "GtrUw9KmYsLq2ZdN");
        // Length 32 visits each digest position once, including the pair that is read twice.
        EXPECT_EQ(MakeAlphaCode(32, text),
                  WalkDerivedCode(32, digest, AlphaCodeAlphabet, AlphaCodeAlphabet));
    }
}

TEST(UtilsNamesDerived, MakeAlphaCodeRepeatsAfter32Characters)
{
    const QString code = MakeAlphaCode(40, "repeat me");
    ASSERT_EQ(code.size(), 40);
    EXPECT_EQ(code.mid(32), code.left(8));
    EXPECT_EQ(code[30], code[31]); // both read the last hex pair of the digest
    EXPECT_EQ(MakeAlphaCode(40, "repeat me"), code);
    // The length is not part of the hash, so a shorter code is the beginning of a longer one for
    // the same text.
    EXPECT_EQ(MakeAlphaCode(6, "repeat me"), code.left(6));
}

TEST(UtilsNamesDerived, MakePronounceableCodeGivesKnownCodes)
{
    // The path is hashed as it stands, with its separators, blanks and letter case, so another
    // spelling of the same file gives another code.
    EXPECT_EQ(MakePronounceableCode(8, "/home/u/Zanvo Sites/Demo/site13.xml", true, false),
              "kerexizo");
    EXPECT_EQ(MakePronounceableCode(7, "abc", true, true), "kOPAjYm");
    EXPECT_EQ(MakePronounceableCode(5, "abc", false, true), "TADAR");
    EXPECT_EQ(MakePronounceableCode(5, "abc", false, false), "");

    const struct
    {
        bool lower, upper;
        QString consonants, vowels;
    } alphabets[] = {
        {true, false, "bcdfghjklmnpqrstvwxz", "aeiouy"},
        {false, true, "BCDFGHJKLMNPQRSTVWXZ", "AEIOUY"},
        {true, true, "BbCcDdFfGgHhJjKkLLMmNnPpQqRrSsTtVvWwXxZz", "AaEeiiOoUuYy"},
    };
    for (const auto &a : alphabets) {
        // The null text leaves only the salt to hash, and "é" checks the byte encoding.
        for (const QString &text : {QString(), QStringLiteral("thumb/é.jpg")}) {
            SCOPED_TRACE(a.consonants.toStdString() + " " + text.toStdString());
            const QString digest = ExpectedDigest(text, "kq72mw05zx6vbn");
            const QString code = MakePronounceableCode(40, text, a.lower, a.upper);
            EXPECT_EQ(code, WalkDerivedCode(40, digest, a.consonants, a.vowels));
            // The cycle of 32 is even, so the repeat starts on a consonant again and the
            // alternation holds.
            EXPECT_EQ(code.mid(32), code.left(8));
        }
    }
}

// Base-52 and base-62 digits

TEST(UtilsNamesBase, WritesExactlyTheDigitCount)
{
    // Base 62 counts "0" to "9", "a" to "z", "A" to "Z", and base 52 the letters alone, small ones
    // first. Thus 3843 = 61 * 62 + 61 is "ZZ", and 53 = 1 * 52 + 1 is "bb". A value that needs
    // more digits than allowed gives an empty text instead of a shortened number, as does a
    // negative value, while spare places are filled with the zero digit.
    const qint64 max = std::numeric_limits<qint64>::max();
    const struct
    {
        bool base62;
        qint64 value;
        int digits;
        QString expected;
    } cases[] = {
        {true, 61, 2, "0Z"},
        {true, 62, 2, "10"},
        {true, 3843, 2, "ZZ"},
        {true, 3844, 2, ""},
        {true, -1, 2, ""},
        {true, 0, 0, ""},
        {true, 1, 0, ""},
        {false, 0, 2, "aa"},
        {false, 53, 2, "bb"},
        {false, 2703, 2, "ZZ"},
        {false, 2704, 2, ""},
        {false, 5, 4, "aaaf"},
        // 62^10 and 52^11 are below the largest 64-bit value, 62^11 and 52^12 above it.
        {true, max, 10, ""},
        {true, max, 11, "aZl8N0y58M7"},
        {false, max, 11, ""},
        {false, max, 12, "blPTsbvaOoEh"},
        {true, 7, 25, QString(24, u'0') + "7"},
        {false, std::numeric_limits<qint64>::min(), 40, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.base62 ? " base 62, " : " base 52, ") +
                     std::to_string(c.digits));
        EXPECT_EQ(c.base62 ? IntToBase62(c.value, c.digits) : IntToBase52(c.value, c.digits),
                  c.expected);
    }
}

// Numbers

// Sets the program's default locale for the test and puts the previous one back.
class UtilsNamesNumbers : public ::testing::Test
{
protected:
    void TearDown() override { QLocale::setDefault(FPrevious); }

    // A default-constructed QLocale takes the default locale of that moment. The fixture object is
    // built before the test body runs, so this holds the setting from before the test.
    QLocale FPrevious;
};

struct FloatCase
{
    QString text;
    double expected;
};

static void ExpectFloats(std::initializer_list<FloatCase> cases)
{
    for (const FloatCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(StrToFloatDot(c.text), c.expected);
    }
}

TEST_F(UtilsNamesNumbers, StrToFloatDotOnDotLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Text that is not wholly a number gives 0, including group separators, "inf", "nan" and the
    // overflowing "1e400". A caller therefore cannot tell bad input from a real zero.
    ExpectFloats({
        {"12.5", 12.5},
        {"-0.25", -0.25},
        {".5", 0.5},
        {"3", 3},
        {" 7.5 ", 7.5},
        {"1e3", 1000},
        {"abc", 0},
        {"", 0},
        {"1,234.5", 0},
        {"1,5", 0},
        {"1.2.3", 0},
        {"12.5abc", 0},
        {"inf", 0},
        {"nan", 0},
        {"1e400", 0},
    });
}

TEST_F(UtilsNamesNumbers, StrToFloatDotOnCommaLocale)
{
    QLocale::setDefault(QLocale(QLocale::French));
    // On a comma locale both "12.5" and "12,5" are read, but a text that mixes the two marks, or
    // uses one for grouping, gives 0.
    ExpectFloats({
        {"12.5", 12.5},
        {"12,5", 12.5},
        {"-0.25", -0.25},
        {"abc", 0},
        {"1,234.5", 0},
        {"1.234,5", 0},
        {"1,2,3", 0},
        {"1 234,5", 0},
    });
}

TEST_F(UtilsNamesNumbers, FormatFloatDotWritesFixedPointWithDot)
{
    // The value is first rounded to 8 significant digits, then to the wanted decimals with halves
    // going away from zero. "1234567.891" becomes 1234567.9 and is written "1234567.90". Decimals
    // are limited to 0 to 18, and a result that rounds to zero loses its minus sign.
    const struct
    {
        QString text;
        int decimals;
        QString expected;
    } cases[] = {
        {"3", 2, "3.00"},
        {"x", 2, "0.00"},
        {"1234.5", 2, "1234.50"},
        {"1234567.891", 2, "1234567.90"},
        {"0.125", 2, "0.13"},
        {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},
        {"-0.001", 2, "0.00"},
        {"12.345678912", 18, "12.345679" + QString(12, u'0')},
        {"0.000123456789", 18, "0.000123456790000000"},
        {"9999999.97", 2, "10000000.00"},
        // More than 8 integer digits stay in fixed-point form, rounded to 8 significant digits.
        {"99999999.7", 0, "100000000"},
        {"123456789", 2, "123456790.00"},
        {"-1234567891.5", 1, "-1234567900.0"},
        {"1e3", 0, "1000"},
        {"1.5", -2, "2"},
        {"1.5", 25, "1.5" + QString(17, u'0')},
    };
    // The same table runs under both locales, because the written text must not follow the
    // locale's decimal mark.
    for (const bool comma : {false, true}) {
        QLocale::setDefault(comma ? QLocale(QLocale::French) : QLocale(QLocale::English));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.decimals) +
                         (comma ? " comma locale" : " dot locale"));
            EXPECT_EQ(FormatFloatDot(c.text, c.decimals), c.expected);
        }
    }
    QLocale::setDefault(QLocale(QLocale::French));
    EXPECT_EQ(FormatFloatDot("12,5", 1), "12.5");
}

TEST(UtilsNamesNumberText, TrimsZeros)
{
    // Trailing zeros go only after a dot, so "100" stays, and a sign stops the leading trim, so
    // "-05" stays. The combined form trims the front first: ".0" becomes "0.0" and then "0",
    // whereas trailing trimming alone leaves nothing.
    const struct
    {
        QString text, leading, trailing, both;
    } cases[] = {
        {"007", "7", "007", "7"},
        {"00.5", "0.5", "00.5", "0.5"},
        {"000", "0", "000", "0"},
        {"0", "0", "0", "0"},
        {".5", "0.5", ".5", "0.5"},
        {"-05", "-05", "-05", "-05"},
        {"", "", "", ""},
        {"1.500", "1.500", "1.5", "1.5"},
        {"2.00", "2.00", "2", "2"},
        {"100", "100", "100", "100"},
        {".0", "0.0", "", "0"},
        {"0012.3400", "12.3400", "0012.34", "12.34"},
        {".50", "0.50", ".5", "0.5"},
        {"0.0", "0.0", "0", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TrimLeadingZeros(c.text), c.leading);
        EXPECT_EQ(TrimTrailingZeros(c.text), c.trailing);
        EXPECT_EQ(TrimNumberZeros(c.text), c.both);
    }
    EXPECT_EQ(BoolToLowerStr(true), "true");
    EXPECT_EQ(BoolToLowerStr(false), "false");
}

// Choice lines

TEST(UtilsNamesChoices, SplitsCodePrefixFromLabel)
{
    // A code must start the line, hold at least one character and end at the next "##". "####Yes"
    // therefore has no code and stays whole, and "###A##x" has the code "#A".
    const struct
    {
        QString text, code, label;
    } cases[] = {
        {"##A7##Yes", "A7", "Yes"}, {"####Yes", "", "####Yes"},
        {"Yes", "", "Yes"},         {"##A##", "A", ""},
        {"##A#", "", "##A#"},       {"###A##x", "#A", "x"},
        {"##A##b##c", "A", "b##c"}, {"", "", ""},
        {" ##A##b", "", " ##A##b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(GetHashPrefix(c.text), c.code);
        EXPECT_EQ(RemoveHashPrefix(c.text), c.label);
    }
}

TEST(UtilsNamesChoices, HandlesEveryLineOfAList)
{
    // CR LF, LF and CR all end a line, and the results are joined with CR LF. A line without a
    // code still gives an empty entry, so both lists keep the same line positions. The final line
    // break adds no further line.
    const QString list = "##1##Yes\r\n##2##No\nMaybe\r##x##\r\n";
    EXPECT_EQ(GetHashPrefixes(list), "1\r\n2\r\n\r\nx");
    EXPECT_EQ(RemoveHashPrefixes(list), "Yes\r\nNo\r\nMaybe\r\n");
    EXPECT_EQ(GetHashPrefixes("##a##b\r\n\r\n"), "a\r\n");
    EXPECT_EQ(RemoveHashPrefixes(""), "");
}

} // namespace sNKUtilsNames_test
