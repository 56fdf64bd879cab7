/*
 * Holds the table of site messages and its catalogues together. The table is six pages laid end to
 * end, and a message's index in it is what page ranges, ids, descriptions and the lines of the
 * default catalogues have in common. The tests go from the table to the interface translations of
 * its ids, then to the default catalogues, and last to a site that reads them through _LC. Adding
 * or moving a message therefore means changing the numbers here and the default catalogues too.
 */
#include "locale/uqxSiteMessages.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

namespace uqxSiteMessages_test {

TEST(SiteMessageTable, SixPagesOf317MessagesInTableOrder)
{
    int count = 0;
    const RSiteMessagePage *pages = SiteMessagePages(&count);
    // Has to stop the test, because the loop below runs up to count and would read past the six
    // expected rows.
    ASSERT_EQ(count, 6);
    // Each page starts where the one before it ends, for example 61 + 130 = 191, and the last ends
    // at 264 + 53 = 317, the size of the table.
    const struct
    {
        const char *name;
        int first;
        int count;
        const char *firstId;
        const char *lastId;
    } expected[] = {
        {"General", 0, 61, "Close a zoomed image window prompt", "Reading time"},
        {"Shop", 61, 130, "Shopping Cart", "OK button label"},
        {"SE", 191, 17, "Search engine new search text", "Search engine maximum price label"},
        {"IServ", 208, 31, "User comments: closed comments text", "Poll: View result link text"},
        {"Errors", 239, 25, "Error", "Error 505"},
        {"CustomerAccounts", 264, 53, "Customer account button", "Total"},
    };
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(pages[i].Name, expected[i].name);
        EXPECT_EQ(pages[i].First, expected[i].first);
        EXPECT_EQ(pages[i].Count, expected[i].count);
        EXPECT_EQ(SiteMessageId(pages[i].First), QLatin1String(expected[i].firstId));
        EXPECT_EQ(SiteMessageId(pages[i].First + pages[i].Count - 1),
                  QLatin1String(expected[i].lastId));
    }

    const QStringList ids = SiteMessageIds();
    ASSERT_EQ(SiteMessageCount(), 317);
    ASSERT_EQ(ids.size(), 317);
    // Every id once, also where one begins another.
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), 317);
    EXPECT_EQ(ids.indexOf(QStringLiteral("Order")) + 1, ids.indexOf(QStringLiteral("Orders")));
    EXPECT_EQ(ids.indexOf(QStringLiteral("Error 404")), 244);
    EXPECT_TRUE(ids.contains(QStringLiteral("Privacy policy (%QX-PRIVACY%)")));
    // One before the first index and one past the last: both give an empty id.
    EXPECT_EQ(SiteMessageId(-1), QString());
    EXPECT_EQ(SiteMessageId(317), QString());
}

TEST(SiteMessageTable, DescriptionsAreTheIdsInTheInterfaceLanguage)
{
    ASSERT_TRUE(UseUILanguage(QStringLiteral("fr")));
    // The interface language is shared by the whole program, so the guard resets it even when a
    // failed assertion leaves the test early.
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    const QStringList ids = SiteMessageIds();
    const int error404 = int(ids.indexOf(QStringLiteral("Error 404")));
    EXPECT_EQ(SiteMessageDescription(error404), QStringLiteral("Erreur 404"));
    // The id stays English while the description changes, because the catalogues use it as their
    // key.
    EXPECT_EQ(SiteMessageId(error404), QStringLiteral("Error 404"));
    EXPECT_EQ(SiteMessageDescription(int(ids.indexOf(QStringLiteral("Error")))),
              QStringLiteral("Erreur"));
    EXPECT_EQ(SiteMessageDescription(0),
              QStringLiteral("Texte de fermeture de la fenêtre d'une image agrandie"));
    EXPECT_EQ(SiteMessagePageCaption(TSiteMessagePage::Shop), QStringLiteral("Gestion du panier"));

    // The catalogue of every interface language translates every description.
    int pageCount = 0;
    const RSiteMessagePage &errors = SiteMessagePages(&pageCount)[int(TSiteMessagePage::Errors)];
    for (const char *language : {"es", "fr", "pt", "it", "de"}) {
        TQxMoTranslator catalogue;
        // A translator of its own shows gaps: it gives an empty string for an unknown text, where
        // the interface would show the English one.
        ASSERT_TRUE(catalogue.LoadCatalogue(GetUICatalogueFile(QLatin1String(language))));
        // With First 239 and Count 25 the indexes 240 to 263 are passed over; 239, "Error" itself,
        // is still looked up.
        for (int i = 0; i < SiteMessageCount(); ++i) {
            // The status codes of the error pages are described by "Error" and the code.
            if (i > errors.First && i < errors.First + errors.Count)
                continue;
            EXPECT_FALSE(catalogue.translate(nullptr, SiteMessageId(i).toUtf8()).isEmpty())
                << language << " " << SiteMessageId(i).toStdString();
        }
    }
}

// The placeholders that the generators replace in a message.
static QStringList PlaceholdersOf(const QString &text)
{
    // Three shapes count: a name in braces, capitals between percent signs with optional hyphens,
    // such as %QX-PRIVACY%, and the bare %d and %s.
    static const QRegularExpression placeholder(
        QStringLiteral("\\{[A-Za-z_]+\\}|%[A-Z]+(-[A-Z]+)*%|%d|%s"));
    QStringList found;
    for (auto match = placeholder.globalMatch(text); match.hasNext();)
        found.append(match.next().captured());
    // Sorted because a translation may need another word order. Repeated placeholders are kept, so
    // their number has to agree as well.
    found.sort();
    return found;
}

TEST(SiteMessageCatalogues, DefaultCataloguesHoldEveryMessageOfTheTableWithItsPlaceholders)
{
    const QString locale = QCoreApplication::applicationDirPath() + QStringLiteral("/locale/");
    const QStringList ids = SiteMessageIds();
    const auto read = [&locale](const char *language) {
        const QString fileName =
            locale + QStringLiteral("LCSiteMessages-%1.default.txt").arg(QLatin1String(language));
        return ReadTextFile(fileName).split(QStringLiteral("\r\n"));
    };
    const QStringList english = read("en");
    for (const char *language : {"en", "es", "fr", "pt", "it", "de"}) {
        SCOPED_TRACE(language);
        const QStringList lines = read(language);
        // One heading and 317 messages. This keeps lines.at(i + 1) in range, and because English
        // comes first in the loop, it also covers the accesses to the English lines.
        ASSERT_GE(lines.size(), ids.size() + 1);
        EXPECT_EQ(lines.first(), QStringLiteral("[General]"));
        for (int i = 0; i < ids.size(); ++i) {
            const QString &line = lines.at(i + 1);
            const QString prefix = ids.at(i) + u'=';
            // Line i + 1 must hold message i, so this checks the order of the catalogue as well as
            // its keys.
            ASSERT_TRUE(line.startsWith(prefix)) << line.toStdString();
            const QString text = line.mid(prefix.size());
            EXPECT_FALSE(text.trimmed().isEmpty()) << line.toStdString();
            EXPECT_EQ(PlaceholdersOf(text), PlaceholdersOf(english.at(i + 1).mid(prefix.size())))
                << line.toStdString();
        }
        // Nothing but the table.
        for (qsizetype i = ids.size() + 1; i < lines.size(); ++i)
            EXPECT_EQ(lines.at(i), QString());
    }
}

TEST_F(SiteTest, SiteMessages_ComeFromTheDefaultCataloguesOfTheSitesLanguages)
{
    // French (France) main language, German sub-language.
    auto site = openSite(QStringLiteral(
        "<general><lcid>1036</lcid></general>"
        "<multilingual><enabled>1</enabled><languages><de><disabled>0</disabled></de>"
        "</languages></multilingual>"));
    // The flag tells whether the language is the main one. It is true for French and false for
    // German, which is only listed under "multilingual".
    site->SetFMLVars(QStringLiteral("fr"), true);
    EXPECT_EQ(site->_LC(QStringLiteral("Shopping Cart")), QStringLiteral("Panier"));
    EXPECT_EQ(site->_LC(QStringLiteral("Error 404")), QStringLiteral("Page introuvable"));
    site->SetFMLVars(QStringLiteral("de"), false);
    EXPECT_EQ(site->_LC(QStringLiteral("Shopping Cart")), QStringLiteral("Warenkorb"));
    // The placeholder comes back unfilled; putting in the number is left to the caller.
    EXPECT_EQ(site->_LC(QStringLiteral("Reading time")), QStringLiteral("%d Min. Lesezeit"));
}

} // namespace uqxSiteMessages_test
