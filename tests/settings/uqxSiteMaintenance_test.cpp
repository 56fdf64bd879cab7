/*
 * Checks the upkeep data a site keeps: the name of its last archive, the expiry date and warning
 * period of its certificate, and the text about its last link check. Tests open a site from an XML
 * fragment through the SiteTest fixture and call a setter or getter. They then compare the result
 * with the document in memory, the bytes on disk or the Modified flag. Several setters are
 * expected to compare with the value read back first, so defaults and storage are tested together.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QScopeGuard>

namespace uqxSiteMaintenance_test {

namespace {

// The argument goes in as raw XML after the date, so an empty string gives a check that has a date
// but no result.
QString DeadLinkCheck(const char *passed)
{
    return QStringLiteral("<optimizer><deadlink><lastcheckdate><year>2024</year><month>3</month>"
                          "<day>14</day><hour>9</hour><minute>5</minute></lastcheckdate>%1"
                          "</deadlink></optimizer>")
        .arg(QLatin1String(passed));
}

// Gives midnight of the day. ASSERT_TRUE cannot be used in a function that returns a value, so a
// failed encoding is reported and the value is returned all the same.
TDateTime Date(int year, int month, int day)
{
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(year, month, day, 0, 0, 0, 0, value));
    return value;
}

} // namespace

TEST_F(SiteTest, Maintenance_NewSiteDefaults)
{
    auto site = openSite(QString());
    // The clock is read before and after the getter, because a date that reads as now can only be
    // checked as lying between two readings.
    const TDateTime before = Now();
    EXPECT_EQ(site->LastArchiveName(), QString());
    EXPECT_EQ(site->LastImgOptimDate(), 0.0);
    EXPECT_EQ(site->OptimSSLExpWarningDays(), 14);
    // An unknown expiry date reads as now: the certificate counts as expiring.
    EXPECT_GE(site->SSLExpDate(), before);
    EXPECT_LE(site->SSLExpDate(), Now());
    EXPECT_FALSE(site->Modified());
}

TEST_F(SiteTest, LastArchiveName_SavedAtOnceOnlyWithoutOtherUnsavedChanges)
{
    auto site = openSite(QString());
    // With nothing else pending the setter writes the file itself, which is why the flag stays
    // clear although the value changed.
    site->SetLastArchiveName(QStringLiteral("monday.wga"));
    EXPECT_FALSE(site->Modified());
    EXPECT_TRUE(ReadBytes(siteFile()).contains("<lastarchivename>monday.wga</lastarchivename>"));

    // This change leaves the site modified, so the second name stays in memory and the file keeps
    // its earlier content.
    site->SetUserDateFormat(QStringLiteral("yyyy-mm-dd"));
    site->SetLastArchiveName(QStringLiteral("tuesday.wga"));
    EXPECT_TRUE(site->Modified());
    EXPECT_FALSE(ReadBytes(siteFile()).contains("tuesday.wga"));
    EXPECT_EQ(site->LastArchiveName(), QStringLiteral("tuesday.wga"));
}

TEST_F(SiteTest, LastArchiveName_AFailedSaveLeavesTheSiteModifiedSoTheNameIsNotLost)
{
    auto site = openSite(QString());
    {
        // The limit makes the write fail. It ends with the inner block, so the Save() further down
        // can succeed.
        ScopedFileSizeLimit fullDisk(16);
        site->SetLastArchiveName(QStringLiteral("monday.wga"));
    }
    EXPECT_FALSE(ReadBytes(siteFile()).contains("monday.wga"));
    EXPECT_TRUE(site->Modified());
    ASSERT_TRUE(site->Save());
    EXPECT_TRUE(ReadBytes(siteFile()).contains("<lastarchivename>monday.wga</lastarchivename>"));
}

TEST_F(SiteTest, SSLExpDate_ComparedFirstAndRemovedByZero)
{
    // Opened just to leave a file with the date on disk; the site under test is built from that
    // file with its own callback.
    openSite(QStringLiteral("<host><ssl_expdate><year>2025</year><month>6</month><day>1</day>"
                            "</ssl_expdate></host>"));
    int notified = 0;
    TQxSite site(siteFile(), false, [&notified](TQxSite *) { ++notified; });
    // Opening may already have called the callback, so counting starts afresh here.
    notified = 0;
    EXPECT_EQ(site.SSLExpDate(), Date(2025, 6, 1));

    site.SetSSLExpDate(Date(2025, 6, 1));
    EXPECT_EQ(notified, 0);
    site.SetSSLExpDate(Date(2026, 1, 31));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(site.FXMLData->ReadInteger(QStringLiteral("site.host.ssl_expdate.year")), 2026);

    const TDateTime before = Now();
    // Zero takes the whole element out rather than storing a date, and the getter then falls back
    // to the current time.
    site.SetSSLExpDate(0);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(site.FXMLData->FindTag(QStringLiteral("site.host.ssl_expdate")), nullptr);
    EXPECT_GE(site.SSLExpDate(), before);
}

TEST_F(SiteTest, OptimSSLExpWarningDays_TheDefaultIsNotWrittenToADocumentWithoutIt)
{
    auto site = openSite(QString());
    // 14 is what the getter gives without a stored value, so the setter sees no change and does
    // not even create the host element. 30 differs and is stored.
    site->SetOptimSSLExpWarningDays(14);
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.host")), nullptr);
    EXPECT_FALSE(site->Modified());

    site->SetOptimSSLExpWarningDays(30);
    EXPECT_EQ(site->OptimSSLExpWarningDays(), 30);
    EXPECT_TRUE(site->Modified());
}

TEST_F(SiteTest, OptLastVerification_TellsWhenAndHowTheLinksWereLastChecked)
{
    ScopedUserLocale english(QStringLiteral("en_US"));
    struct Case
    {
        const char *name;
        QString general;
        const char *expected;
    };
    const Case cases[] = {
        {"never", QString(), "Last verification : Not verified yet"},
        {"passed", DeadLinkCheck("<lastcheckpassed>1</lastcheckpassed>"),
         "Last verification : <b>2024-03-14 09:05</b> (test passed)"},
        {"failed", DeadLinkCheck("<lastcheckpassed>0</lastcheckpassed>"),
         "Last verification : <b>2024-03-14 09:05</b> (test failed)"},
        {"result unknown", DeadLinkCheck(""),
         "Last verification : <b>2024-03-14 09:05</b> (test failed)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto site =
            openSite(QStringLiteral("<general><userdateformat>yyyy-mm-dd</userdateformat>") +
                     c.general + QStringLiteral("</general>"));
        // The user's format shapes the date, while the time follows as two digits each: hour 9 and
        // minute 5 give 09:05. A missing result reads as failed.
        EXPECT_EQ(site->GetOptLastVerification(), QLatin1String(c.expected));
    }

    // Text in the stored date format is no markup.
    auto site = openSite(
        QStringLiteral("<general><userdateformat>\"&lt;i&gt;\"yyyy</userdateformat>") +
        DeadLinkCheck("<lastcheckpassed>1</lastcheckpassed>") + QStringLiteral("</general>"));
    // The XML parser turns the entities into <i>, the quotes make that literal text in the format,
    // and the output must escape it again: &lt;i&gt; followed by the year 2024.
    EXPECT_EQ(site->GetOptLastVerification(),
              QStringLiteral("Last verification : <b>&lt;i&gt;2024 09:05</b> (test passed)"));
}

TEST_F(SiteTest, OptLastVerification_TheTranslatedTestResultLosesItsFirstPHP)
{
    ScopedUserLocale english(QStringLiteral("en_US"));
    SetUITranslator(TranslatorOf([](const QString &text) {
        // The lookup key still holds the PHP that the shown text drops. "Test PHP réussi (PHP)"
        // becomes "Test réussi (PHP)": the first PHP goes with one space, the second stays.
        if (text == QLatin1String("PHP test passed"))
            return QStringLiteral("Test PHP réussi (PHP)");
        if (text == QLatin1String("Last verification"))
            return QStringLiteral("Dernière vérification");
        return QString();
    }));
    // The translator outlives the site, so the guard resets it on every way out of the test, or
    // later tests would see the French texts.
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });
    auto site = openSite(QStringLiteral("<general><userdateformat>yyyy-mm-dd</userdateformat>") +
                         DeadLinkCheck("<lastcheckpassed>1</lastcheckpassed>") +
                         QStringLiteral("</general>"));
    EXPECT_EQ(site->GetOptLastVerification(),
              QStringLiteral("Dernière vérification : <b>2024-03-14 09:05</b> "
                             "(Test réussi (PHP))"));
}

} // namespace uqxSiteMaintenance_test
