/*
 * Checks how the list positions, switches and typed texts of the advertising and subscribe
 * settings become stored words, and how stored words are read back. Each test calls free functions
 * with literal values and compares the results, so the tests share no state and can run in any
 * order. A common thread is what happens outside the known values: an unknown word or position
 * falls back to the first entry, gives an empty result, or is brought within bounds, depending on
 * the function.
 */
#include "steps/options/uqxAdvertisingRules.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

namespace uqxAdvertisingRules_test {

using namespace Qt::StringLiterals;

TEST(AdvertisingRules, OneChangeWritesEveryAdSettingInItsOrder)
{
    TAdControls shown;
    shown.MakerType = 2;
    shown.MakerPosition = 1;
    shown.MakerPreview = true;
    shown.PubId = u" pub-1234567890123456"_s;
    shown.AdSenseType = 1;
    shown.AdSensePosition = 2;
    shown.OtherPosition = 1;
    // The vectors are compared element by element, so the order counts as much as the values.
    // Positions turn into words by list: MakerType 2 is "image", MakerPosition 1 is "header",
    // AdSensePosition 2 is "sides", and a true switch is "1".
    const std::vector<TAdWrite> expected = {
        {TAdKey::MakerType, u"image"_s},      {TAdKey::MakerPosition, u"header"_s},
        {TAdKey::MakerPreview, u"1"_s},       {TAdKey::AdSensePubId, u" pub-1234567890123456"_s},
        {TAdKey::AdSenseType, u"text"_s},     {TAdKey::AdSensePosition, u"sides"_s},
        {TAdKey::OtherPosition, u"header"_s},
    };
    EXPECT_EQ(AdConfWrites(shown, u"pub-0000000000000000"_s), expected) << "the id goes as typed";

    // The maker's own id is left out whatever its case and blanks; the rest is written still.
    for (const QString &makers : {u"pub-9999999999999999"_s, u" PUB-9999999999999999 "_s}) {
        shown.PubId = makers;
        std::vector<TAdWrite> without = expected;
        // Index 3 is the AdSensePubId write; it has to move if the order of the writes changes.
        without.erase(without.begin() + 3);
        EXPECT_EQ(AdConfWrites(shown, u"pub-9999999999999999"_s), without)
            << makers.toStdString();
    }
    // An empty id differs from the maker's, so all seven writes remain.
    shown.PubId.clear();
    EXPECT_EQ(AdConfWrites(shown, kMakersAdSensePubId).size(), 7u) << "an empty id is written";
}

TEST(AdvertisingRules, ListWordsMapBothWaysAndUnknownWordsLoadAsTheFirst)
{
    const struct
    {
        // Each row pairs the two directions of one list with its words, so the three lists go
        // through the same checks.
        int (*Index)(const QString &);
        QString (*Word)(int);
        QStringList Words;
    } lists[] = {
        {AdTypeIndex, AdTypeWord, {u"auto"_s, u"text"_s, u"image"_s}},
        {AdPositionIndex, AdPositionWord, {u"auto"_s, u"header"_s, u"sides"_s}},
        {AdProviderIndex, AdProviderWord, {u"zanvo"_s, u"adsense"_s, u"other"_s}},
    };
    for (const auto &list : lists) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list.Index(list.Words[i]), i);
            EXPECT_EQ(list.Word(i), list.Words[i]);
        }
        // "Header" shows that the match is case-sensitive: folded, it would give 1 in the position
        // list.
        for (const QString &unknown : {QString(), u"Header"_s, u"sidebar"_s})
            EXPECT_EQ(list.Index(unknown), 0) << unknown.toStdString();
        // -1 and 3 lie just outside the three entries on either side; both give the first word.
        EXPECT_EQ(list.Word(-1), list.Words[0]);
        EXPECT_EQ(list.Word(3), list.Words[0]);
    }
    EXPECT_EQ(AdFormatKey(0), u"banner468"_s);
    EXPECT_EQ(AdFormatKey(1), u"square200"_s);
    EXPECT_EQ(AdFormatKey(2), u"skyscraper160"_s);
    // Unlike the words above, a format outside 0 to 2 gives an empty key and not the first one.
    EXPECT_TRUE(AdFormatKey(3).isEmpty());
    EXPECT_TRUE(AdFormatKey(-1).isEmpty());
}

TEST(AdvertisingRules, TopBannerListsAndColours)
{
    EXPECT_EQ(TopBannerStyles(),
              (QStringList{u"alert-success"_s, u"alert-info"_s, u"alert-warning"_s,
                           u"alert-danger"_s}));
    const char *colours[] = {"#dff0d8", "#d9edf7", "#fcf8e3", "#f2dede"};
    // The colours run parallel to the styles above, so index 0 is the colour of "alert-success".
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TopBannerStyleColor(i), QColor(QLatin1StringView(colours[i])));
    EXPECT_FALSE(TopBannerStyleColor(4).isValid());
    const QStringList sizes = TopBannerTextSizes();
    ASSERT_EQ(sizes.size(), 10);
    EXPECT_EQ(sizes.first(), u"140%"_s);
    EXPECT_EQ(sizes.last(), u"50%"_s);
    EXPECT_TRUE(sizes.contains(u"100%"_s));
}

TEST(SubscribeRules, ModesWidthsAndUpDownSteps)
{
    // Only the switched-on state has a word; off is stored as an empty text.
    EXPECT_EQ(SubscribeTriggerModeToStore(true), u"delay"_s);
    EXPECT_TRUE(SubscribeTriggerModeToStore(false).isEmpty());
    EXPECT_EQ(SubscribeFrequencyModeToStore(true), u"days"_s);
    EXPECT_TRUE(SubscribeFrequencyModeToStore(false).isEmpty());
    for (const QString &other : {QString(), u"Delay"_s, u"days"_s})
        EXPECT_FALSE(SubscribeTriggerIsDelay(other)) << other.toStdString();
    EXPECT_TRUE(SubscribeTriggerIsDelay(u"delay"_s));
    for (const QString &other : {QString(), u"DAYS"_s, u"delay"_s})
        EXPECT_FALSE(SubscribeFrequencyIsDays(other)) << other.toStdString();
    EXPECT_TRUE(SubscribeFrequencyIsDays(u"days"_s));

    const QStringList images = SubscribeImgWidths(), windows = SubscribeMaxWidths();
    EXPECT_EQ(images.first(), u"200px"_s);
    EXPECT_EQ(images.last(), u"780px"_s);
    EXPECT_EQ(images.size(), 30);
    EXPECT_EQ(windows.first(), u"500px"_s);
    EXPECT_EQ(windows.last(), u"780px"_s);
    EXPECT_TRUE(windows.contains(u"600px"_s)) << "the default is in the list";

    // The typed number is kept as it is until the up-down is used; then it is brought within
    // the bounds.
    const struct
    {
        // Bounds are applied before the step: "2000" drops to 999 and then to 998, and "0" rises
        // to 1 and then to 2. A text without a number gives the lower bound with no step, so "x"
        // with +1 is "1".
        const char *Typed;
        int Delta;
        const char *Result;
    } steps[] = {{"5", 1, "6"},    {"5", -1, "4"},  {"1", -1, "1"},   {"999", 1, "999"},
                 {"2000", -1, "998"}, {"0", 1, "2"}, {"x", 1, "1"},    {"", -1, "1"},
                 {" 7 ", 1, "8"}};
    for (const auto &step : steps)
        EXPECT_EQ(StepNumberText(QLatin1StringView(step.Typed), step.Delta, 1, 999),
                  QLatin1StringView(step.Result))
            << step.Typed << " " << step.Delta;
}

TEST(SubscribeRules, IntroTextShortensTheServiceTextOnce)
{
    // Only the first double break shrinks to a single one; the second stays.
    EXPECT_EQ(SubscribeIntroText(u"The I-Service list.<br><br>Add it.<br><br>End."_s),
              u"The service list.<br>Add it.<br><br>End."_s);
    EXPECT_EQ(SubscribeIntroText(u"Plain"_s), u"Plain"_s);
}

} // namespace uqxAdvertisingRules_test
