/*
 * Checks the lookups and small text rules behind the settings pages: which entry a tag opens,
 * which page comes first, how captions change with the language, which verification controls show,
 * and what the hosting check reports. The functions are pure lookups over their arguments, apart
 * from the picture size parser, which writes through a reference. Most of the checks pair ordinary
 * input with input outside the known range, because the fallback differs from one function to the
 * next.
 */
#include "steps/options/uqxSettingsRules.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace uqxSettingsRules_test {

using namespace Qt::StringLiterals;

TEST(SettingsRules, TagsOpenTheirEntryAndOtherTagsKeepThePage)
{
    const std::pair<int, const char *> opened[] = {
        {2, "lyliServ"}, {3, "lylSearchEngine"}, {4, "lylML"}, {5, "lylAdvertising"},
        {6, "lylGoogle"}, {7, "lylRSS"}, {8, "lylCookiesPrivacy"}, {9, "lylHTML"},
        {10, "lylRobotsHtaccess"}, {11, "lylZanvoSettings"}, {12, "lylSiteNavigation"}};
    for (const auto &[tag, entry] : opened) {
        ASSERT_NE(SettingsEntryOfTag(tag), nullptr) << tag;
        EXPECT_STREQ(SettingsEntryOfTag(tag), entry);
    }
    // Tags 0 and 1, anything above 12 and negative numbers have no entry; the null result is what
    // tells the caller to stay on the current page.
    for (int tag : {0, 1, 13, 99, -1, -17})
        EXPECT_EQ(SettingsEntryOfTag(tag), nullptr) << tag;
}

TEST(SettingsRules, FirstPageAndTitlesFollowTheStoredTabAndTheLanguage)
{
    // With 13 pages the last index is 12, so a stored tab of 99 is brought down to 12 and -3 up to
    // 0.
    EXPECT_EQ(SettingsFirstPage(99, 13), 12);
    EXPECT_EQ(SettingsFirstPage(-3, 13), 0);
    EXPECT_EQ(SettingsFirstPage(4, 13), 4);
    EXPECT_EQ(SettingsRssEntryCaption(u"es"_s), u"Sitemap y RSS"_s);
    EXPECT_EQ(SettingsRssEntryCaption(u"it"_s), u"Sitemap e RSS"_s);
    EXPECT_EQ(SettingsRssEntryCaption(u"pt"_s), u"Sitemap e RSS"_s);
    // In Qt captions a single & marks a shortcut letter, so it is doubled to be shown; the
    // Spanish, Italian and Portuguese forms use a word and need no doubling.
    EXPECT_EQ(SettingsRssEntryCaption(u"en"_s), u"Sitemap && RSS"_s);
    EXPECT_EQ(SettingsTitle(u"Security & HTML settings"_s, u"es"_s), u"Security y HTML settings"_s);
    EXPECT_EQ(SettingsTitle(u"Security & HTML settings"_s, u"de"_s), u"Security & HTML settings"_s);
    EXPECT_EQ(SettingsHelpLinkOfPage(u"tabiServ"_s), 25);
    // A page with no help link gives -1.
    EXPECT_EQ(SettingsHelpLinkOfPage(u"tabSmartphone"_s), -1);
}

TEST(SettingsRules, VerificationDisplayByMethodAndStoredValue)
{
    // The position in this list is the method number.
    const QStringList methods = {u"No Google verification"_s, u"Add a meta tag"_s,
                                 u"Add an HTML file"_s, u"Add a TXT record"_s};
    struct Case
    {
        int method;
        const char *tag;
        bool label, edit, change, modify;
        const char *text;
    };
    // Method 1 has two faces: without a value only the link to add one shows, and with "abc" the
    // label, the edit and the modify link take its place. Method 3 shows its label alone. Method 7
    // lies past the end of the list and shows nothing.
    const Case cases[] = {
        {0, "abc", false, false, false, false, ""},
        {1, "", false, false, true, false, ""},
        {1, "abc", true, true, false, true, "abc"},
        {2, "", false, false, true, false, ""},
        {3, "abc", true, false, false, false, ""},
        {7, "abc", false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        const QString tag = QString::fromUtf8(c.tag);
        // The same text is passed for both stored values, so a case does not depend on which of
        // them the method reads.
        const TVerificationDisplay shown = VerificationDisplay(c.method, tag, tag, methods);
        EXPECT_EQ(shown.LabelShown, c.label);
        EXPECT_EQ(shown.EditShown, c.edit);
        EXPECT_EQ(shown.ChangeShown, c.change);
        EXPECT_EQ(shown.ModifyShown, c.modify);
        EXPECT_EQ(shown.EditText, QString::fromUtf8(c.text));
    }
    // The caption is built from the method's own entry, "Add a meta tag", with its first letter
    // made small.
    EXPECT_EQ(VerificationDisplay(1, {}, {}, methods).ChangeCaption,
              u"Click here to add a meta tag"_s);
}

TEST(SettingsRules, ListsValuesAndTexts)
{
    const QStringList widths = {u"400"_s, u"1024"_s, u"1180"_s};
    // A width missing from the list falls back to one end, chosen by the flag: 1280 gives the last
    // entry with true, 250 the first with false.
    EXPECT_EQ(WidthEntryOrFallback(widths, u"1024"_s, true), 1);
    EXPECT_EQ(WidthEntryOrFallback(widths, u"1280"_s, true), 2);
    EXPECT_EQ(WidthEntryOrFallback(widths, u"250"_s, false), 0);
    const QStringList languages = {u"English=en"_s, u"Français=fr"_s};
    // Entries have the form name=value; "fr" is found only when the flag asks for the value part.
    EXPECT_EQ(SelectEntryByValue(languages, u"fr"_s, true), 1);
    EXPECT_EQ(SelectEntryByValue(languages, u"fr"_s, false), -1);
    EXPECT_EQ(LeadingNumber(u"12"_s), 12);
    EXPECT_EQ(LeadingNumber(u"25abc"_s), 25);
    EXPECT_EQ(LeadingNumber(QString()), 0);
    int size = 240;
    // A refused text must leave the size alone, which is why 240 is still there after two
    // failures.
    EXPECT_FALSE(ParseMinPictureSize(u"-5"_s, size));
    EXPECT_FALSE(ParseMinPictureSize(u"abc"_s, size));
    EXPECT_EQ(size, 240);
    EXPECT_TRUE(ParseMinPictureSize(u"300"_s, size));
    EXPECT_EQ(size, 300);
    EXPECT_EQ(IntroPageButtonCaption(false, true), u"Add an introduction page"_s);
    EXPECT_EQ(IntroPageButtonCaption(true, true), u"See your introduction page"_s);
    EXPECT_EQ(RulesHeading(u"Errors && Rules"_s), u"Rules"_s);
}

TEST(SettingsRules, CapabilityTextHasThreeForms)
{
    const QString all = IServiceCapText(icvYes, icvYes, {}, {}, icvYes);
    EXPECT_TRUE(all.startsWith(u"Zanvo has detected that your web hosting supports all"_s));
    const QString noMail = IServiceCapText(icvYes, icvNo, {}, {}, icvYes);
    EXPECT_TRUE(noMail.contains(u"not the mail function"_s)) << noMail.toStdString();
    // The same two negative answers read differently by host: the "<Customize>" entry with the
    // free host's server means that no test was made, while a named host gets the verdict on PHP.
    EXPECT_TRUE(IServiceCapText(icvNo, icvNo, u"<Customize>"_s, kFreeHostFtpServer, icvYes)
                    .startsWith(u"No PHP test has been performed yet."_s));
    EXPECT_TRUE(IServiceCapText(icvNo, icvNo, u"SomeHost"_s, u"ftp.some.host"_s, icvYes)
                    .startsWith(u"Your web hosting doesn't seem to support PHP scripts."_s));
    EXPECT_TRUE(IServiceCapText(icvUnknown, icvUnknown, {}, {}, icvUnknown)
                    .startsWith(u"NO HOST SERVER CONFIGURED YET"_s));
}

} // namespace uqxSettingsRules_test
