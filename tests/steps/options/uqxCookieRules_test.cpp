/*
 * Checks the decisions behind the cookie, consent banner and ad script settings: which controls
 * are enabled, how styles, icons and texts are stored and read back, and which input is refused.
 * The functions under test take plain values and return plain values, and the one outside service,
 * adding a media file, is passed in as a callback. That lets each test drive its rule from a table
 * of inputs and expected results. The tests share no state.
 */
#include "steps/options/uqxCookieRules.h"

#include "SharedUni/sNKUtilsHttp.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace uqxCookieRules_test {

using namespace Qt::StringLiterals;

// The enabling over the page's switches. "-" marks a control the rules stopped before.
TEST(CookieRules, EnablingFollowsConsentCustomisationOverlayAndLinks)
{
    // One character per control lets a whole row be compared as one string, so a failure shows all
    // columns at once.
    auto str = [](const std::optional<bool> &v) { return v ? (*v ? '1' : '0') : '-'; };
    struct Case
    {
        const char *name;
        // The columns named below must stay in the order in which the loop builds its string.
        TCookieControlStates in;
        // consent pages custom first other overlay customBtn banner top link side skip svc0 svc1
        const char *expected;
    };
    TCookieControlStates base;
    // Rows 0 and 1 differ on purpose, so the last two columns read "10" once the rules get as far
    // as the service rows, and "--" when they stop before.
    base.Services = {true, false, true, false, false, false, false, false, false};

    // Works on a copy of base, so no case sees the changes of another.
    auto with = [&](auto change) {
        TCookieControlStates s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"off by the regulation", with([](auto &s) { s.ComplyToGDPR = false; s.Consent = true; }),
         "000---00------"},
        {"consent off", with([](auto &) {}), "110000001000--"},
        {"consent on, banner", with([](auto &s) { s.Consent = true; }), "111100011000--"},
        {"banner with its link", with([](auto &s) { s.Consent = true; s.MoreLink = true; }),
         "111100011100--"},
        {"customised, banner", with([](auto &s) { s.Consent = s.Custom = true; }),
         "11111111100010"},
        {"customised, overlay",
         with([](auto &s) { s.Consent = s.Custom = true; s.Banner = false; s.MoreLink = true; }),
         "11111110100010"},
        {"header effect greys the top place",
         with([](auto &s) { s.Consent = true; s.HeaderEffectEmpty = false; }), "111100010000--"},
        {"side button and skip link",
         with([](auto &s) { s.Consent = s.SideBar = s.SkipCookies = true; }), "111100011011--"},
    };
    // To read a row, take "consent on, banner", 111100011000--: consent, pages, custom and first
    // page are on, other pages, overlay and the custom button are off, banner and top place are
    // on, link, side and skip are off, and the service rows are not reached. "Customised, overlay"
    // turns the banner column off, and its link stays off even with MoreLink set.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TCookieControlEnabling e = CookieControlsEnabling(c.in);
        QString got;
        got += QChar::fromLatin1(e.Consent ? '1' : '0');
        got += QChar::fromLatin1(e.Pages ? '1' : '0');
        // The order here is the column order of the expected texts; moving an item shifts every
        // later column.
        for (const auto &v : {e.Custom, e.FirstPage, e.OtherPages, e.Overlay, e.CustomBtnPanel,
                              e.BannerPanel, e.TopPosition, e.LinkColor, e.SideBarGroup,
                              e.SkipPlaces, e.ServiceRows[0], e.ServiceRows[1]})
            got += QChar::fromLatin1(str(v));
        QString expected = QString::fromLatin1(c.expected);
        expected.remove(u' ');
        EXPECT_EQ(got, expected);
    }
}

TEST(CookieRules, ButtonStylesMapBothWays)
{
    const QStringList entries = ButtonStyleEntries();
    // Entry 0 stands for no class at all, so an empty style is a known one and finds index 0.
    const std::pair<int, const char *> styles[] = {
        {0, ""}, {1, "btn-primary"}, {4, "btn-warning"}, {7, "disabled"}};
    for (const auto &[index, style] : styles) {
        EXPECT_EQ(ButtonStyleOfEntry(entries[index]), QLatin1StringView(style)) << index;
        EXPECT_EQ(ButtonStyleEntryIndex(entries, QLatin1StringView(style)), index) << style;
    }
    // Every entry reads back as itself.
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(ButtonStyleEntryIndex(entries, ButtonStyleOfEntry(entries[i])), i);
    // An unknown class gives -1 and not entry 0, which keeps it apart from an empty style.
    EXPECT_EQ(ButtonStyleEntryIndex(entries, u"btn-unknown"_s), -1);
}

TEST(CookieRules, SideButtonPlaceReadsUnknownTextsAsBottom)
{
    // "btm" is the word that gets written. "bottom", an empty text and "TOP" land on 2 as well,
    // which also shows that "top" is matched case-sensitively.
    const std::pair<const char *, int> loads[] = {
        {"top", 0}, {"mid", 1}, {"btm", 2}, {"bottom", 2}, {"", 2}, {"TOP", 2}};
    for (const auto &[text, index] : loads)
        EXPECT_EQ(SidebarPosIndex(QLatin1StringView(text)), index) << text;
    EXPECT_EQ(SidebarPosText(0), u"top"_s);
    EXPECT_EQ(SidebarPosText(1), u"mid"_s);
    EXPECT_EQ(SidebarPosText(2), u"btm"_s);
}

TEST(CookieRules, BannerIconMarkupBothWays)
{
    // The form of the stored text picks the tag: a symbol followed by its size digit, a media id,
    // or font classes. A bare id such as "ab12cd" counts as a file and gets the MEDIA_UID_ prefix
    // added.
    const std::pair<const char *, const char *> markup[] = {
        {"X1", "<QXTI-SYMBOL>X1</QXTI-SYMBOL>"},
        {"MEDIA_UID_ab12", "<QXTI-ICOFILE>MEDIA_UID_ab12</QXTI-ICOFILE>"},
        {"fa fa-info-circle fa-2x", "<QXTI-ICOFONT>fa fa-info-circle fa-2x</QXTI-ICOFONT>"},
        {"icon-star", "<QXTI-ICOFONT>icon-star</QXTI-ICOFONT>"},
        {"ab12cd", "<QXTI-ICOFILE>MEDIA_UID_ab12cd</QXTI-ICOFILE>"},
        {"", ""},
    };
    for (const auto &[stored, expected] : markup)
        EXPECT_EQ(BannerIconMarkup(QLatin1StringView(stored)), QLatin1StringView(expected))
            << stored;

    QStringList added;
    // Stands in for the media library: it notes every path it is given, accepts only .png and
    // answers anything else with an empty id.
    auto addMedia = [&added](const QString &file) {
        added << file;
        return file.endsWith(u".png") ? u"MEDIA_UID_new"_s : QString();
    };
    // The symbol is stored with the digit of its size, "X" and "2x" giving "X2"; with no size the
    // digit is 0.
    EXPECT_EQ(BannerIconToStore(u"X"_s, u"2x"_s, QString(), addMedia), u"X2"_s);
    EXPECT_EQ(BannerIconToStore(u"X"_s, QString(), QString(), addMedia), u"X0"_s);
    EXPECT_EQ(BannerIconToStore(QString(), QString(), u"fa fa-home"_s, addMedia), u"fa fa-home"_s);
    EXPECT_EQ(BannerIconToStore(QString(), QString(), u"MEDIA_UID_7"_s, addMedia),
              u"MEDIA_UID_7"_s);
    // Symbols, font classes and ids already in the library must not be added again, so no call has
    // been made up to here.
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(BannerIconToStore(QString(), QString(), u"/tmp/a.png"_s, addMedia),
              u"MEDIA_UID_new"_s);
    // A file the library refuses empties the icon.
    EXPECT_EQ(BannerIconToStore(QString(), QString(), u"/tmp/a.txt"_s, addMedia), QString());
    EXPECT_EQ(added, (QStringList{u"/tmp/a.png"_s, u"/tmp/a.txt"_s}));
}

TEST(CookieRules, OnlineFontWarningOnlyForServedFonts)
{
    // A font counts as online when it is a plain family name, such as "Open Sans" in the [h1]
    // section, so sections after [body] are read too. A .zip name, an empty value and inherit,
    // quoted or not, do not count.
    const std::pair<const char *, bool> cases[] = {
        {"[body]\r\nfont-family=inherit\r\n[h1]\r\nfont-family=\"Lato.zip\"\r\n", false},
        {"[body]\nfont-family=\n", false},
        {"[body]\nfont-family='inherit'\n", false},
        {"[body]\nfont-family=inherit\n[h1]\nfont-family=\"Open Sans\", sans-serif\n", true},
        {"[body]\ncolor=#000\n", false},
    };
    for (const auto &[ini, warned] : cases)
        EXPECT_EQ(CssIniUsesOnlineFont(QString::fromLatin1(ini)), warned) << ini;
}

// The legal-texts addresses of the settings file are opened only through this check.
TEST(CookieRules, OnlyWebAddressesAreOpened)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://legal.example.com/en/start", true},
        {"http://legal.example.com/", true},
        {"HTTPS://legal.example.com/", true},
        {"file:///usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"smb://host/share", false},
        {"https://", false},
        {"", false},
    };
    for (const auto &[address, opened] : cases)
        EXPECT_EQ(IsOpenableWebAddress(QLatin1StringView(address)), opened) << address;
    // French replaces the language part of the path, while German leaves the address at "en".
    EXPECT_EQ(LegalTextsBlogAddress(u"https://x.example/en/blog"_s, u"fr"_s),
              u"https://x.example/fr/blog"_s);
    EXPECT_EQ(LegalTextsBlogAddress(u"https://x.example/en/blog"_s, u"de"_s),
              u"https://x.example/en/blog"_s);
}

TEST(CookieRules, ExpiryAcceptsWholeDaysFromOneTo365)
{
    // 0 marks a refused text. It cannot be mistaken for a result, since accepted values start at
    // 1.
    const std::pair<const char *, int> cases[] = {
        {"1", 1}, {"365", 365}, {"30", 30}, {"0", 0}, {"366", 0}, {"-5", 0}, {"", 0},
        {"3a", 0}, {"1.5", 0}};
    for (const auto &[text, days] : cases)
        EXPECT_EQ(CookieExpiresDays(QLatin1StringView(text)).value_or(0), days) << text;
}

TEST(CookieRules, ServiceTextsKeepLineBreaksAsMarkers)
{
    // Both "\n" and "\r\n" become one {CRLF} marker, and reading gives "\n" back.
    EXPECT_EQ(ServiceTextFromStored(u"one{CRLF}two{CRLF}"_s), u"one\ntwo\n"_s);
    EXPECT_EQ(ServiceTextToStored(u"one\ntwo\r\nthree"_s), u"one{CRLF}two{CRLF}three"_s);
    // Two markers in a row are an empty line, which must survive the round trip.
    EXPECT_EQ(ServiceTextToStored(ServiceTextFromStored(u"a{CRLF}{CRLF}b"_s)),
              u"a{CRLF}{CRLF}b"_s);
}

TEST(AdRules, PixelPublisherAndPlaceholderAreNeverStoredRaw)
{
    // Quotes and blanks go from the ends only; the blank between the digits stays. A value made of
    // nothing else ends up empty.
    EXPECT_EQ(CleanPixelId(u"  '1234 5678'  "_s), u"1234 5678"_s);
    EXPECT_EQ(CleanPixelId(u" ' ' "_s), QString());

    const QString maker = u"pub-1234567890123456"_s;
    // The maker's own id is recognised despite its case and outer blanks, and is not stored.
    EXPECT_FALSE(IsPublisherIdStored(u" PUB-1234567890123456 "_s, maker));
    EXPECT_TRUE(IsPublisherIdStored(u"pub-6543210987654321"_s, maker));

    const QString placeholder = u"<enter ad HTML script here>"_s;
    // An untouched placeholder is stored as nothing, so the prompt never ends up as an ad script.
    EXPECT_EQ(AdScriptToStore(placeholder, placeholder), QString());
    EXPECT_EQ(AdScriptToStore(u"<script>ad()</script>"_s, placeholder),
              u"<script>ad()</script>"_s);
}

} // namespace uqxCookieRules_test
