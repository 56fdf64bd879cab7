/*
 * Tests the reading of gettext's .mo catalogues and the interface language that rests on it. The
 * translator is tried alone first, on catalogues in both byte orders and on ones built by hand and
 * then damaged. Next comes the choice of the language, where UseUILanguage switches the texts that
 * _() returns for the whole program. Last come mail links, which look up their text when they are
 * made. The chosen language and translator outlive a test, so whoever changes them has to reset
 * them.
 */
#include "locale/uqxTranslate.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "locale/uqxLocale.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"
#include "support/TempHome.h"
#include "support/TestPaths.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QtEndian>

#include <cstring>

namespace uqxTranslate_test {

static QString TestCatalogue(const char *byteOrder)
{
    return TestCatalogueDir() + QStringLiteral("/catalogue-") + QLatin1String(byteOrder) +
           QStringLiteral(".mo");
}

TEST(MoTranslator, ReadsTheCatalogueOfMsgfmtInBothByteOrders)
{
    for (const char *byteOrder : {"little", "big"}) {
        SCOPED_TRACE(byteOrder);
        TQxMoTranslator translator;
        ASSERT_TRUE(translator.LoadCatalogue(TestCatalogue(byteOrder)));
        EXPECT_FALSE(translator.isEmpty());
        EXPECT_EQ(translator.translate(nullptr, "Open"), QStringLiteral("Ouvrir"));
        // Qt's class contexts are no part of a catalogue; its disambiguation is gettext's context.
        EXPECT_EQ(translator.translate("QFileDialog", "Open"), QStringLiteral("Ouvrir"));
        EXPECT_EQ(translator.translate(nullptr, "Open", "menu"), QStringLiteral("Ouvrir…"));
        EXPECT_EQ(translator.translate(nullptr, "Déjà vu"), QStringLiteral("Déjà-vu ✓"));
        EXPECT_EQ(translator.translate(nullptr, "%d page"), QStringLiteral("%d page"));
        // Fuzzy and empty translations are no translations.
        EXPECT_EQ(translator.translate(nullptr, "Save"), QString());
        EXPECT_EQ(translator.translate(nullptr, "Untranslated"), QString());
        EXPECT_EQ(translator.translate(nullptr, "Unknown"), QString());
        EXPECT_EQ(translator.translate(nullptr, ""), QString());
    }
}

// A little-endian catalogue of these entries, made by hand so that its parts can be damaged.
static QByteArray MoBytes(const QList<std::pair<QByteArray, QByteArray>> &entries,
                          quint32 revision = 0)
{
    const quint32 count = quint32(entries.size());
    // The layout is a header of 28 bytes, the table of originals, the table of translations and
    // then the texts. A table row takes 8 bytes, a length and an offset from the start of the
    // file. With two entries the tables start at 28 and 44 and the texts at 60.
    const quint32 originals = 28;
    const quint32 translations = originals + 8 * count;
    QByteArray strings;
    quint32 stringsAt = translations + 8 * count;
    QByteArray tables(int(16 * count), '\0');
    const auto put = [](QByteArray &bytes, qsizetype at, quint32 value) {
        qToLittleEndian(value, bytes.data() + at);
    };
    for (quint32 i = 0; i < count; ++i) {
        for (int side = 0; side < 2; ++side) {
            const QByteArray &text = side == 0 ? entries[i].first : entries[i].second;
            // The translations' rows follow all rows of the originals: with two entries, the
            // second translation is at 1 * 8 * 2 + 8 * 1 = 24 within the tables.
            const qsizetype entry = qsizetype(side * 8 * count + 8 * i);
            // The length leaves out the closing NUL, although it is written after each text.
            put(tables, entry, quint32(text.size()));
            // Must be taken before the text is appended, while the size of strings is still the
            // place where it will start.
            put(tables, entry + 4, stringsAt + quint32(strings.size()));
            strings += text + '\0';
        }
    }
    QByteArray header(28, '\0');
    // The magic number of the .mo format; the order of its bytes tells a reader the byte order of
    // the whole file.
    put(header, 0, 0x950412de);
    put(header, 4, revision);
    put(header, 8, count);
    put(header, 12, originals);
    put(header, 16, translations);
    return header + tables + strings;
}

class MoTranslatorFile : public TempHomeTest
{
protected:
    // LoadCatalogue takes a file name, so the bytes go to disk first. The same translator serves
    // all loads of a test, so a refused file must also clear the messages of the one before.
    bool load(const QByteArray &bytes)
    {
        const QString fileName = filePath(QStringLiteral("catalogue.mo"));
        WriteBytes(fileName, bytes);
        return translator.LoadCatalogue(fileName);
    }
    TQxMoTranslator translator;
};

TEST_F(MoTranslatorFile, ReadsTheCharsetOfItsHeader)
{
    // The entry with the empty original is the header that names the charset. The last letter is
    // written \x65 because a plain "e" would be read as part of the escape before it.
    ASSERT_TRUE(load(MoBytes(
        {{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}, {"caf\xE9", "Kaff\xE9\x65"}})));
    // The lookup passes UTF-8 while the file holds "é" as the single byte E9, so the originals are
    // converted as well as the translations.
    EXPECT_EQ(translator.translate(nullptr, "café"), QStringLiteral("Kaffée"));

    // A charset it cannot read keeps no message rather than wrong texts.
    EXPECT_FALSE(load(MoBytes({{"", "Content-Type: text/plain; charset=KOI8-R\n"},
                               {"Open", "\xEF\xD4\xCB\xD2\xD9\xD4\xD8"}})));
    EXPECT_TRUE(translator.isEmpty());
}

TEST_F(MoTranslatorFile, RefusesDamagedCataloguesWithoutReadingOutsideThem)
{
    // "Open" stands before "Close", which is not the sorted order of the format, and both must
    // still be found.
    const QByteArray good = MoBytes({{"Open", "Ouvrir"}, {"Close", "Fermer"}});
    ASSERT_TRUE(load(good));
    ASSERT_EQ(translator.translate(nullptr, "Close"), QStringLiteral("Fermer"));

    const auto patched = [&good](qsizetype at, quint32 value) {
        QByteArray bytes = good;
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    QByteArray noNul = good;
    noNul.chop(1);
    // Offset 8 is the number of entries, 16 the place of the translations' table, 28 the length of
    // the first original and 32 its offset. Some values overflow 32 bits: 0x10000000 rows of 16
    // bytes, or 0xFFFFFFF0 plus a table of 16 bytes, both come to 0. The major revision is the
    // upper half of its field, so 0x20000 is revision 2.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"no catalogue", QByteArray(64, 'x')},
        {"cut header", good.left(20)},
        {"cut tables", good.left(40)},
        {"count beyond the file", patched(8, 0x10000000)},
        {"table beyond the file", patched(16, 0xFFFFFFF0)},
        {"text beyond the file", patched(28 + 4, 0xFFFFFFF0)},
        {"text length beyond the file", patched(28, 0x7FFFFFFF)},
        {"last text without its end", noNul},
        {"newer major revision", MoBytes({{"Open", "Ouvrir"}}, 0x20000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load(c.bytes));
        EXPECT_TRUE(translator.isEmpty());
    }
    EXPECT_FALSE(translator.LoadCatalogue(filePath(QStringLiteral("missing.mo"))));
}

// Counts the language changes that the application announces.
class LanguageChangeCounter : public QObject
{
public:
    LanguageChangeCounter() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the event sent to the application itself counts, so that the copies passed on to
        // windows do not add to the number.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++changes;
        // False lets the event go on to its receiver; the counter only watches.
        return false;
    }
    int changes = 0;
};

// Leaves the interface without a chosen language, as before the start-up chooses one.
class UILanguageTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Both have to go: the language is kept by the running program, and the stored setting
        // would steer the next InitUILanguage.
        UseUILanguage(QString());
        ProgramServices().Settings().DeleteKey(QStringLiteral("General"),
                                               QStringLiteral("Language"));
    }
};

TEST_F(UILanguageTest, UseUILanguage_SwitchesTheCataloguesOfTheBuildAtRunTime)
{
    LanguageChangeCounter counter;
    const struct
    {
        const char *language;
        bool hasCatalogue;
        const char *uiLanguage;
        const char *error;
    } cases[] =
        {
            {"fr", true, "fr", "Erreur"},  {"de", true, "de", "Fehler"},
            {"es", true, "es", "Error"},   {"it", true, "it", "Errore"},
            {"pt_BR", true, "pt", "Erro"}, // the catalogue of its first two letters
            {"ja", false, "ja", "Error"},  // no catalogue: English texts, the language stays
            {"en", false, "en", "Error"},  {"../fr", false, "..", "Error"},
        };
    int changes = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(UseUILanguage(QLatin1String(c.language)), c.hasCatalogue);
        EXPECT_EQ(GetCurrentUILanguage(), QLatin1String(c.language));
        // GetCurrentUILanguage repeats the code as it was given, while GetUILanguage cuts it to
        // two letters: "pt_BR" gives "pt" and "../fr" gives "..".
        EXPECT_EQ(GetUILanguage(), QLatin1String(c.uiLanguage));
        EXPECT_EQ(_("Error"), QString::fromUtf8(c.error));
        // At least one more, not exactly one, because Qt announces both the removal of a
        // translator and the installation of another. A language without a catalogue must be
        // announced too, since the texts return to English.
        EXPECT_GT(counter.changes, changes);
        changes = counter.changes;
    }
    EXPECT_EQ(GetUICatalogueFile(QStringLiteral("../fr")), QString());
}

TEST_F(UILanguageTest, InitUILanguage_TakesTheSettingElseTheSystemsInterfaceLanguage)
{
    // A system language without support, such as Japanese, becomes English. A stored setting is
    // taken as it stands: "xx" remains the language, though its texts are English.
    const struct
    {
        const char *system;
        const char *setting; // nullptr: no key
        const char *language;
        const char *error;
    } cases[] = {
        {"ja_JP", nullptr, "en", "Error"},  {"ja_JP", "de", "de", "Fehler"},
        {"fr_CA", nullptr, "fr", "Erreur"}, {"de_DE", "en", "en", "Error"},
        {"de_DE", "xx", "xx", "Error"},
    };
    TCustomIniFile &settings = ProgramServices().Settings();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + (c.setting ? c.setting : "-"));
        const ScopedUserLocale system(QLatin1String(c.system));
        // The key is deleted and not just left alone, because the row before may have written it:
        // "de" from the second row would otherwise decide the third.
        if (c.setting)
            settings.WriteString(QStringLiteral("General"), QStringLiteral("Language"),
                                 QLatin1String(c.setting));
        else
            settings.DeleteKey(QStringLiteral("General"), QStringLiteral("Language"));
        InitUILanguage();
        EXPECT_EQ(GetUILanguage(), QLatin1String(c.language));
        EXPECT_EQ(_("Error"), QLatin1String(c.error));
    }
}

TEST_F(UILanguageTest, UnchosenLanguage_FollowsTheSystemsInterfaceLanguage)
{
    // Swiss Italian is 0x0810, sub-language 2 of language 0x10, and so can be told from the 0x0410
    // of Italy.
    const ScopedUserLocale italian(QStringLiteral("it_CH"));
    EXPECT_EQ(GetCurrentUILanguage(), QString());
    EXPECT_EQ(GetUILanguage(), QStringLiteral("it"));
    // The user's own Italian locale.
    EXPECT_EQ(GetUILanguageID(), 0x0810u);
    // Texts stay English until a language is chosen.
    EXPECT_EQ(_("Error"), QStringLiteral("Error"));
}

// What stands between the parentheses of the mail link's "<noscript>" element.
static QString noScriptTextOf(const QString &link)
{
    // The opening mark has 11 characters, which are skipped below. The last closing mark is taken,
    // so that a text with the same characters inside stays whole; if a mark is missing, the result
    // is empty.
    const qsizetype start = link.indexOf(QLatin1String("<noscript>("));
    const qsizetype end = link.lastIndexOf(QLatin1String(")</noscript>"));
    return start < 0 || end < start ? QString() : link.mid(start + 11, end - start - 11);
}

TEST(NoScriptText, MailLinks_TellVisitorsWithoutScriptsInTheInterfaceLanguageOfTheMoment)
{
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });
    const QString english =
        QStringLiteral("Sorry, a Javascript-enabled browser is required to see this content");
    EXPECT_EQ(noScriptTextOf(MakeMailtoLink("a@b.org", "", "", "")), english);

    // The language chosen after the program started counts.
    SetUITranslator(TranslatorOf([&](const QString &text) {
        return text == english ? QStringLiteral("Désolé, il faut un navigateur avec JavaScript")
                               : QString();
    }));
    EXPECT_EQ(noScriptTextOf(MakeMailtoLink("a@b.org", "", "", "")),
              QStringLiteral("Désolé, il faut un navigateur avec JavaScript"));

    // A translation is text, not markup.
    QStringList links;
    for (const HostileValue &hostile : HostileValues()) {
        SetUITranslator(TranslatorOf(
            [&](const QString &text) { return text == english ? hostile.value : QString(); }));
        links << QStringLiteral("<p>") + MakeMailtoLink("a@b.org", "", "", "") +
                     QStringLiteral("</p>");
    }
    // The reports are in the order of the links, so the same index finds the value that was put
    // in.
    const QList<MarkupReport> reports = CheckMarkups(links);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(HostileValues().at(i).what);
        // A check that did not run would also report no problems, so this has to be asked first.
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        EXPECT_EQ(reports[i].problems, QStringList());
    }
}

} // namespace uqxTranslate_test
