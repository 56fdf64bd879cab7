// Tests of the advertising page of the options step, through its controls.

#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QToolButton>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace fqxSettingsAdvertising_test {

using namespace Qt::StringLiterals;

namespace {

// The topic itself plays no part in these tests; what varies from test to test is the general
// settings passed to start().
const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

// Tests act as a user would, by clicks and keys, and then compare three things: the controls, the
// typed getters of the site and the raw values in its document.
class AdvertisingPageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        // The demand for queued answers ends before the site closes, so that it covers the test's
        // own actions alone.
        SetModalAnswersRequired(false);
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(45, {});
        SiteTest::TearDown();
    }
    // Opens the options step by its advertising tag on a site with these general settings.
    void start(const QString &general = QString())
    {
        // The settings are part of the site before it is opened, so the page meets them as stored
        // values on its first loading.
        openTopics(kPlainSite, general);
        RegisterStepFrame(45, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameSettings(owner);
        });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameSettings *>(form->FramePtrFromFrameID(45));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        form->GotoFrame(45, 5);
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->tabWebsiteSettings->currentWidget()->objectName(), u"tabAdvertising"_s);
        // Any message now would be a fault: none is expected.
        SetModalAnswersRequired(true);
    }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    QString ads(const char *key) const
    {
        return site().FXMLData->ReadString(u"site.general.ads."_s + QLatin1StringView(key),
                                           u"<none>"_s);
    }
    // A user's choice of the next or previous entry of a list, by its arrow keys.
    static void choose(QComboBox *box, int index)
    {
        // Arrow keys raise the signals of a real choice, which setCurrentIndex() would not do in
        // full. The list moves one entry at a time, so the page also handles the entries in
        // between. The index must exist in the list, because the loops end only on reaching it.
        box->setFocus();
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > index)
            QTest::keyClick(box, Qt::Key_Up);
    }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSettings *frame = nullptr;
};

} // namespace

TEST_F(AdvertisingPageTest, FreshSiteShowsTheDefaultsAndAdsOffLeaveTheFeaturesBelowUsable)
{
    start();
    EXPECT_FALSE(frame->chkAds->isChecked());
    EXPECT_TRUE(frame->chkCanCloseAds->isChecked());
    EXPECT_TRUE(frame->rbtATW->isChecked());
    EXPECT_EQ(frame->pgcAdConfiguration->currentWidget(), frame->tabATW);
    EXPECT_EQ(frame->edtAdsID->text(), u"pub-xxxxxxxxxxxxxxxx"_s);
    EXPECT_FALSE(frame->chkUseTopBanner->isChecked());
    EXPECT_EQ(frame->cbxTopBannerStyle->currentText(), u"alert-info"_s);
    EXPECT_EQ(frame->cbxTopBannerTextSize->currentText(), u"100%"_s);
    EXPECT_TRUE(frame->chkTopBannerShadow->isChecked());
    EXPECT_TRUE(frame->chkTopBannerCanClose->isChecked());
    EXPECT_TRUE(frame->edtFacebookPixelID->text().isEmpty());
    EXPECT_FALSE(site().Modified()) << "loading writes nothing";

    // Ads off: the provider and its pages are unusable, the banner and the pixel are not.
    for (QWidget *off : {static_cast<QWidget *>(frame->rbtAOT),
                         static_cast<QWidget *>(frame->chkCanCloseAds),
                         static_cast<QWidget *>(frame->edtAdsID)})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_TRUE(frame->chkAds->isEnabled());
    EXPECT_TRUE(frame->edtFacebookPixelID->isEnabled());
    EXPECT_TRUE(frame->chkUseTopBanner->isEnabled());
    EXPECT_FALSE(frame->mmoTopBannerText->isEnabled()) << "the banner itself is off";

    // The ad switch governs the provider and its pages. It is turned on and off around the
    // banner's switch to show that neither changes the other.
    frame->chkAds->click();
    EXPECT_EQ(ads("enabled"), u"1"_s);
    EXPECT_TRUE(frame->rbtAOT->isEnabled());
    EXPECT_TRUE(frame->edtAdsID->isEnabled());
    frame->chkUseTopBanner->click();
    EXPECT_TRUE(site().UseTopBanner());
    EXPECT_TRUE(frame->mmoTopBannerText->isEnabled());
    frame->chkAds->click();
    EXPECT_EQ(ads("enabled"), u"0"_s);
    EXPECT_FALSE(frame->rbtAOT->isEnabled());
    EXPECT_TRUE(frame->mmoTopBannerText->isEnabled()) << "the banner keeps its own switch";
    frame->chkUseTopBanner->click();
    EXPECT_FALSE(frame->mmoTopBannerText->isEnabled());
    EXPECT_FALSE(site().UseTopBanner());
}

// One change rewrites every ad setting from the controls: a stored word the lists do not know
// comes back as the one shown, and the settings are written in their order.
TEST_F(AdvertisingPageTest, OneChangeRewritesEveryAdSettingFromTheControls)
{
    // Starts with a provider that is known and an ad type that is not. The unknown word "bogus"
    // selects the first entry, and loading alone does not replace it.
    start(u"<ads><enabled>1</enabled><provider>other</provider>"
          u"<zanvo><adstype>bogus</adstype></zanvo></ads>"_s);
    EXPECT_TRUE(frame->rbtAOT->isChecked());
    EXPECT_EQ(frame->pgcAdConfiguration->currentWidget(), frame->tabAOT);
    EXPECT_EQ(frame->cbxATWType->currentIndex(), 0);
    // A change to one list of one provider is enough to write the settings of all three.
    choose(frame->cbxAOTPos, 2);
    EXPECT_TRUE(site().Modified());
    // The values follow from the controls: "bogus" was shown as entry 0 and comes back as "auto",
    // the untouched lists give their first entry, and entry 2 of the changed list gives "sides".
    const struct
    {
        const char *Key, *Value;
    } expected[] = {{"zanvo.adstype", "auto"},   {"zanvo.adspos", "auto"},
                    {"zanvo.preview", "0"},      {"adsense.pubid", "pub-xxxxxxxxxxxxxxxx"},
                    {"adsense.adstype", "auto"}, {"adsense.adspos", "auto"},
                    {"other.adspos", "sides"}};
    for (const auto &[key, value] : expected)
        EXPECT_EQ(ads(key), QLatin1StringView(value)) << key;
    // New values are added in the order they are written.
    const QString xml = site().FXMLData->GenerateXML();
    // indexOf() finds the first occurrence, so <adspos>, which several providers have, is the one
    // of the first provider written.
    const qsizetype adspos = xml.indexOf(u"<adspos>"_s), preview = xml.indexOf(u"<preview>"_s),
                    pubid = xml.indexOf(u"<pubid>"_s), other = xml.indexOf(u"<other>"_s);
    EXPECT_TRUE(adspos >= 0 && adspos < preview && preview < pubid && pubid < other) << qPrintable(xml);

    // The maker's own publisher id is not stored, in any case; everything else still is.
    frame->rbtADS->click();
    EXPECT_EQ(ads("provider"), u"adsense"_s);
    // The selected text is replaced by the first key. The field writes as the user types, so the
    // check looks at the value after the last character.
    frame->edtAdsID->selectAll();
    QTest::keyClicks(frame->edtAdsID, u"pub-1234567890123456"_s);
    EXPECT_EQ(ads("adsense.pubid"), u"pub-1234567890123456"_s);
    // A leading space and capital letters do not hide the maker's id: it is still recognised, and
    // the id stored before stays.
    frame->edtAdsID->setText(u" PUB-0000000000000000"_s);
    EXPECT_EQ(ads("adsense.pubid"), u"pub-1234567890123456"_s);
    // This change writes all ad settings again while the field still shows the maker's id. The
    // type is updated and the stored id must survive.
    choose(frame->cbxAdsType, 1);
    EXPECT_EQ(ads("adsense.adstype"), u"text"_s);
    EXPECT_EQ(ads("adsense.pubid"), u"pub-1234567890123456"_s);
}

TEST_F(AdvertisingPageTest, SwitchingFormatsStoresNoScriptAndThePromptIsNeverStored)
{
    start(u"<ads><enabled>1</enabled><provider>other</provider></ads>"_s);
    const QString prompt = u"<enter ad HTML script here>"_s;
    EXPECT_EQ(frame->cbxAOTFormat->currentIndex(), 0);
    EXPECT_TRUE(frame->mmoAOTScript->toPlainText().isEmpty());
    // The prompt is the field's placeholder and not its text, so an empty script reads as empty
    // and loading stores nothing.
    EXPECT_EQ(frame->mmoAOTScript->placeholderText(), prompt);
    EXPECT_FALSE(QxSettings::IsStored(site(), site().FXMLData.get(),
                                      TQxSite::kRowOtherAdScriptBanner468));

    QTest::keyClicks(frame->mmoAOTScript, u"<script>ad()</script>"_s);
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowOtherAdScriptBanner468),
              u"<script>ad()</script>"_s);
    // Where the pages' ads read it.
    EXPECT_EQ(site().ReadLocString(site().FXMLData->FindTag(u"site.general"_s),
                                   u"ads.other.scripts.banner468"_s, QString()),
              u"<script>ad()</script>"_s);

    // Another format shows its own (missing) script and stores only which format was shown.
    choose(frame->cbxAOTFormat, 1);
    // Changing the format stores the number of the format alone. Format 1 has no script, so its
    // field is empty, and the script typed for format 0 must not be copied or lost.
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowOtherAdLastFormat), 1);
    EXPECT_TRUE(frame->mmoAOTScript->toPlainText().isEmpty());
    EXPECT_FALSE(QxSettings::IsStored(site(), site().FXMLData.get(),
                                      TQxSite::kRowOtherAdScriptSquare200));
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowOtherAdScriptBanner468),
              u"<script>ad()</script>"_s);

    // The prompt typed as a script stores an empty one.
    QTest::keyClicks(frame->mmoAOTScript, prompt);
    // Typing did change the field, so a value is stored, but an empty one: the prompt must not
    // reach the pages as a script.
    EXPECT_TRUE(QxSettings::IsStored(site(), site().FXMLData.get(),
                                     TQxSite::kRowOtherAdScriptSquare200));
    EXPECT_TRUE(QxSettings::Get(site(), TQxSite::kRowOtherAdScriptSquare200).isEmpty());
    // Searches the whole document for words of the prompt without its angle brackets, which would
    // be escaped in the XML.
    EXPECT_FALSE(site().FXMLData->GenerateXML().contains(u"enter ad HTML"_s));

    // Back at format 0 the field gets the script typed earlier, which shows that each format keeps
    // its own.
    choose(frame->cbxAOTFormat, 0);
    EXPECT_EQ(frame->mmoAOTScript->toPlainText(), u"<script>ad()</script>"_s);
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowOtherAdLastFormat), 0);

    // The next loading shows the format last shown.
    choose(frame->cbxAOTFormat, 2);
    // Leaving the step and returning makes it load again, because the site was modified. The
    // stored format number 2 then decides which script is shown.
    form->GotoFrame(40, 0);
    form->GotoFrame(45, 5);
    EXPECT_EQ(frame->cbxAOTFormat->currentIndex(), 2);
    EXPECT_TRUE(frame->mmoAOTScript->toPlainText().isEmpty());
}

TEST_F(AdvertisingPageTest, TopBannerControlsWriteTheirSettings)
{
    // The style is no entry of the list, so the box shows nothing, index -1. The first arrow key
    // then reaches entry 0, and three more reach entry 3.
    start(u"<topbanner><used>1</used><style>alert-unknown</style></topbanner>"_s);
    EXPECT_TRUE(frame->mmoTopBannerText->isEnabled());
    EXPECT_EQ(frame->cbxTopBannerStyle->currentIndex(), -1) << "no entry equals the stored style";
    choose(frame->cbxTopBannerStyle, 3);
    EXPECT_EQ(site().TopBannerStyle(), u"alert-danger"_s);
    // The list runs from large to small: from the default of 100% the keys go up to entry 0, which
    // is 140%.
    choose(frame->cbxTopBannerTextSize, 0);
    EXPECT_EQ(site().TopBannerTextSize(), u"140%"_s);
    frame->mmoTopBannerText->selectAll();
    QTest::keyClicks(frame->mmoTopBannerText, u"Sale"_s);
    EXPECT_EQ(site().TopBannerText(), u"Sale"_s);
    frame->chkTopBannerShadow->click();
    frame->chkTopBannerCanClose->click();
    EXPECT_FALSE(site().TopBannerShadow());
    EXPECT_FALSE(site().TopBannerCanClose());
    EXPECT_EQ(frame->chkTopBannerCanClose->text(), u"Close (button)"_s);
}

TEST_F(AdvertisingPageTest, StyleListDrawsEachStyleOnItsBackground)
{
    start();
    QAbstractItemDelegate *delegate = frame->cbxTopBannerStyle->itemDelegate();
    // Listed in the order of the rows, since the loop compares row by row.
    const char *colours[] = {"#dff0d8", "#d9edf7", "#fcf8e3", "#f2dede"};
    for (int row = 0; row < 4; ++row) {
        QImage image(120, 20, QImage::Format_RGB32);
        // Filled with a colour that no style uses, so a pixel the delegate leaves alone cannot be
        // taken for a painted one.
        image.fill(Qt::magenta);
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the pixels are read.
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.initFrom(frame->cbxTopBannerStyle);
            option.rect = image.rect();
            delegate->paint(&painter, option, frame->cbxTopBannerStyle->model()->index(row, 0));
        }
        // Sampled near the right edge at half height, away from the start of the text, to hit the
        // background. The corner pixel checked next must not have that colour.
        EXPECT_EQ(image.pixelColor(110, 10), QColor(QLatin1StringView(colours[row]))) << row;
        EXPECT_NE(image.pixelColor(0, 0), QColor(QLatin1StringView(colours[row])))
            << "one pixel is left around it";
    }
}

TEST_F(AdvertisingPageTest, PixelIdLoadsWithTheSearchEventAndIsStoredClean)
{
    start(u"<facebook><pixel_id>987</pixel_id></facebook>"_s);
    EXPECT_EQ(frame->edtFacebookPixelID->text(), u"987"_s);
    // The search event reports to the pixel, so its box on the search page is enabled only while
    // there is an id.
    EXPECT_TRUE(frame->chkSEEventFBPixel->isEnabled());
    frame->edtFacebookPixelID->selectAll();
    // Spaces and quotes typed around the number are dropped on the way to the site: " '555' " is
    // stored as 555.
    QTest::keyClicks(frame->edtFacebookPixelID, u" '555' "_s);
    EXPECT_EQ(site().FacebookPixelId(), u"555"_s);
    // Emptying the field clears the stored id and at once locks the search event box, without
    // loading the page again.
    frame->edtFacebookPixelID->clear();
    EXPECT_TRUE(site().FacebookPixelId().isEmpty());
    EXPECT_FALSE(frame->chkSEEventFBPixel->isEnabled());
}

} // namespace fqxSettingsAdvertising_test
