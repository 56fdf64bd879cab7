// Tests of the cart settings page of the shop step, docked and as a dialog, through its controls
// on a small site.

#include "steps/shop/fqxDialogShopcartConfig.h"

#include "SharedUni/sNKWinCompat.h"
#include "SharedUni/sNKXML.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "steps/shop/fqxMainFrameBiz.h"

#include "support/QtPrinters.h"
#include "support/SiteFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace fqxDialogShopcartConfig_test {

using namespace Qt::StringLiterals;

namespace {

// Every element the page reads is there, so that a read has nothing to add to the document.
QString CartDocument(const QString &shopcart, const QString &general = QString())
{
    // Both arguments are spliced in as raw XML, so callers pass complete, well-formed elements:
    // general lands inside the general element after lcid, and shopcart lands ahead of the order
    // element.
    return u"<general><lcid>1033</lcid>"_s + general + u"</general><shopcart>"_s + shopcart +
           u"<order><intro>Ships in 2 days</intro></order></shopcart>"_s;
}

} // namespace

// Fixture holding one site and one docked page for the running test. The page is built without
// being handed a site, so main.FCurrentSite has to point at this fixture's site before a page
// loads. That pointer does not own the site, which sets the order of clearing in TearDown() and
// open(). The usual course of a test is open(), dock(), act on a control, then compare with
// stored() or bytes().
class ShopcartPageTest : public SiteTest
{
protected:
    // The page goes first, while the current site still exists, then the raw pointer is cleared,
    // and then the site it pointed to is destroyed. The base class is torn down last.
    void TearDown() override
    {
        page.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // May be called repeatedly in one test, as the table-driven tests do for each case. It
    // destroys the previous page too, so dock() has to follow before page is used again.
    void open(const QString &shopcart, const QString &general = QString())
    {
        page.reset();
        main.FCurrentSite = nullptr;
        // Reset by hand because a plain assignment would open the new site while the old one was
        // still alive.
        site.reset();
        site = openSite(CartDocument(shopcart, general));
        main.FCurrentSite = site.get();
    }
    // The page docked and shown by the step.
    void dock()
    {
        // The true asks for the docked form, which stays empty after construction, so the load has
        // to be requested separately.
        page = std::make_unique<TQxDialogShopcartConfig>(nullptr, true);
        page->LoadContent();
    }
    // What the document holds under the cart's element; "(none)" when nothing is stored.
    QString stored(const QString &key) const
    {
        // The element itself may be absent, hence the null check. The "(none)" default lets a test
        // tell a value that was never written from one stored as an empty string.
        const TXMLTag *cart = site->FXMLData->FindTag(u"site.shopcart"_s);
        return cart ? cart->ReadString(key, u"(none)"_s) : u"(none)"_s;
    }
    // Serialises the whole document, so comparing two results also reveals an element added or
    // reformatted outside the cart.
    QByteArray bytes() const { return site->FXMLData->GenerateUTF8(); }
    // Starts the test's change from an unmodified site.
    void unmodify()
    {
        // Needed where a test prepares the site through its setters, so that the preparation is
        // not mistaken for a change made by the page.
        site->SetModified(false);
        main.resets = 0;
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogShopcartConfig> page;
};

// The docking protocol

TEST_F(ShopcartPageTest, Docked_ReadsNothingUntilShownAndLoadingWritesNothing)
{
    // Several values are deliberately not in the form the page would write, such as 5 instead of
    // 5.00 and a lower-case colour. A load that wrote its controls back would therefore change the
    // bytes.
    open(u"<cartnotify>7</cartnotify><minorder>5</minorder><cartanimation>1</cartanimation>"
         u"<cartanimationdelay>9000</cartanimationdelay>"
         u"<completed_step_color>#4bb543</completed_step_color>"_s,
         u"<currencydecimals>0</currencydecimals>"_s);
    const QByteArray before = bytes();
    page = std::make_unique<TQxDialogShopcartConfig>(nullptr, true);
    EXPECT_EQ(page->cbMaxItemPerOrder->count(), 0);
    EXPECT_TRUE(page->edtMinOrder->text().isEmpty());

    // Loaded twice on purpose: the item list must still hold 56 entries afterwards, so a repeated
    // load may not append to what is already there.
    page->LoadContent();
    page->LoadContent();

    EXPECT_EQ(page->edtMinOrder->text(), u"5"_s);
    EXPECT_EQ(page->cbMaxItemPerOrder->count(), 56);
    EXPECT_FALSE(page->FUpdating);
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(main.resets, 0);
    EXPECT_TRUE(page->btnOK->isHidden());
    EXPECT_TRUE(page->btnCancel->isHidden());
}

TEST_F(ShopcartPageTest, Docked_OneClickWritesTheWholePageAndMarksTheSite)
{
    open(u"<cartnotify>7</cartnotify><minorder>5</minorder><maxweight>abc</maxweight>"
         u"<completed_step_color>#4bb543</completed_step_color>"
         u"<displayerrors>1</displayerrors>"_s);
    // An empty cart script is enough here, since the test checks its presence and not its content.
    QDir().mkpath(site->OutputDir() + u"_qxsc"_s);
    QFile cartFile(site->OutputDir() + u"_qxsc/shop.js"_s);
    // Creation has to succeed, or the final check that the file is gone would pass without proving
    // anything. It is closed before the page acts because Windows may refuse to delete a file that
    // is still open.
    ASSERT_TRUE(cartFile.open(QIODevice::WriteOnly));
    cartFile.close();
    dock();
    // A stored notification off the list selects no button.
    EXPECT_FALSE(page->rbtAddItemNotifyNever->isChecked());
    EXPECT_FALSE(page->rbtAddItemNotifyFirstOnly->isChecked());
    EXPECT_FALSE(page->rbtAddItemNotifyAlways->isChecked());

    // displayerrors was loaded as 1, so this single click turns it off and is the one user action
    // behind all the values checked below.
    page->chkDisplayErrors->click();

    EXPECT_EQ(stored(u"displayerrors"_s), u"0"_s);
    // The controls it did not touch are written in their listed form as well.
    EXPECT_EQ(stored(u"cartnotify"_s), u"2"_s);
    // Amounts are normalised to two decimals: the loaded 5 becomes 5.00, and the unreadable abc
    // becomes 0.00.
    EXPECT_EQ(stored(u"minorder"_s), u"5.00"_s);
    EXPECT_EQ(stored(u"maxweight"_s), u"0.00"_s);
    EXPECT_EQ(stored(u"completed_step_color"_s), u"#4BB543"_s);
    EXPECT_TRUE(site->Modified());
    // Asks for at least one reset, leaving open how many a single change causes.
    EXPECT_GT(main.resets, 0);
    EXPECT_FALSE(QFileInfo::exists(cartFile.fileName()));
}

TEST_F(ShopcartPageTest, Dialog_WritesOnOkOnly)
{
    open(u"<minorder>5.00</minorder><displayerrors>1</displayerrors>"_s);
    const QByteArray before = bytes();

    {
        // Loaded at once; the user's changes stay in the dialog until Cancel drops them.
        TQxDialogShopcartConfig dialog(nullptr, false);
        EXPECT_FALSE(dialog.btnOK->isHidden());
        EXPECT_EQ(dialog.edtMinOrder->text(), u"5.00"_s);
        dialog.chkDisplayErrors->click();
        dialog.edtMinOrder->clear();
        QTest::keyClicks(dialog.edtMinOrder, u"7"_s);
        // The document is compared after both edits and before a button is pressed, which
        // separates editing from committing.
        EXPECT_EQ(bytes(), before);
        dialog.btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Compared again once the dialog has been destroyed, so closing and destruction are shown to
    // write nothing either.
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(site->Modified());

    // A second dialog starts from the unchanged site, so its check box is on again and one click
    // takes displayerrors from 1 to 0.
    TQxDialogShopcartConfig dialog(nullptr, false);
    dialog.chkDisplayErrors->click();
    dialog.edtMinOrder->clear();
    QTest::keyClicks(dialog.edtMinOrder, u"7"_s);
    EXPECT_EQ(bytes(), before);
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored(u"displayerrors"_s), u"0"_s);
    EXPECT_EQ(stored(u"minorder"_s), u"7.00"_s);
    EXPECT_TRUE(site->Modified());
}

TEST_F(ShopcartPageTest, Frame_DocksThePageUnderItsSheetAndLoadsItWhenShown)
{
    open(u"<minorder>4.50</minorder>"_s);
    // The frame is local, so it and its docked page are gone before TearDown() destroys the site.
    TQxMainFrameBiz frame;
    // The cast gives null if the sheet has no page or holds another type, and the assertion below
    // stops the test before the pointer is used.
    auto *docked = dynamic_cast<TQxDialogShopcartConfig *>(frame.PageOfSheet(u"tabShopcart"_s));
    ASSERT_NE(docked, nullptr);
    EXPECT_TRUE(docked->FCreateAsFrame);
    EXPECT_TRUE(docked->edtMinOrder->text().isEmpty());

    // Creating the frame leaves the page empty. Activation is what loads it, and this must not
    // mark the site as modified.
    frame.OnActivate(true, 2);

    EXPECT_EQ(docked->edtMinOrder->text(), u"4.50"_s);
    EXPECT_FALSE(site->Modified());
}

TEST_F(ShopcartPageTest, Docked_LoadingASiteThatStoresNoCartValueAddsNothing)
{
    // Opened directly because open() puts a shopcart element into every document, while this case
    // needs a site without one.
    site = openSite(u"<general><lcid>1033</lcid></general>"_s);
    main.FCurrentSite = site.get();
    const QByteArray before = bytes();
    dock();
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(site->Modified());
}

// Values shown and written back

TEST_F(ShopcartPageTest, BriefNotificationDuration_ShownInSecondsAndWrittenWhileChosen)
{
    // One stored duration in milliseconds with the display choice, then the seconds shown in the
    // list and the milliseconds expected after a write.
    struct Case
    {
        int storedMs;
        int display;
        const char *shown;
        const char *saved;
    };
    // With display 1, 2500 is shown as 2 and written back as 2000, dropping the half second. 9000
    // and 999 match no entry, so 3 is shown and 3000 is written. With display 2 or 0 the list
    // still shows 3, but the stored 9000 survives the write.
    const Case cases[] = {
        {2500, 1, "2", "2000"},
        {9000, 1, "3", "3000"},
        {5000, 1, "5", "5000"},
        {999, 1, "3", "3000"},
        // Another display keeps the brief notification's own values as they are.
        {9000, 2, "3", "9000"},
        {9000, 0, "3", "9000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storedMs);
        SCOPED_TRACE(c.display);
        open(u"<cartanimation>%1</cartanimation><cartanimationdelay>%2</cartanimationdelay>"_s
                 .arg(c.display)
                 .arg(c.storedMs));
        dock();
        EXPECT_EQ(page->cbxAddItemDuration->currentText(), QLatin1String(c.shown));
        // The row belongs to display 1, so it is hidden for the other two choices.
        EXPECT_EQ(page->pnlAddItemDisplay->isHidden(), c.display != 1);

        // An unrelated control is clicked because a change anywhere writes the whole page,
        // including the duration nobody touched.
        page->chkDisplayErrors->click();

        EXPECT_EQ(stored(u"cartanimationdelay"_s), QLatin1String(c.saved));
    }
}

TEST_F(ShopcartPageTest, MaxItemsPerOrder_ANumberOffTheListShowsFifty)
{
    struct Case
    {
        int stored;
        const char *shown;
    };
    // 20, 25 and 200 are list entries and are kept. 21, 33 and 205 are not, so they show 50.
    const Case cases[] = {{33, "50"}, {21, "50"}, {200, "200"},
                          {20, "20"}, {25, "25"}, {205, "50"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        open(QString());
        site->SetSC_MaxItemPerOrder(c.stored);
        // The setter above has just changed the site, so the flag is cleared before the check that
        // loading leaves it alone.
        unmodify();
        dock();
        EXPECT_EQ(page->cbMaxItemPerOrder->currentText(), QLatin1String(c.shown));
        EXPECT_FALSE(site->Modified());

        page->chkDisplayErrors->click();
        // The fallback becomes the stored value at the next write: 33 is still in the site after
        // loading, and 50 replaces it after the click.
        EXPECT_EQ(site->SC_MaxItemPerOrder(), QString::fromLatin1(c.shown).toInt());
    }
}

// The key filter is a free function that works on its arguments alone, so no site or page is
// needed.
TEST(ShopcartAmountKeyTest, LetsThroughOnlyWhatMakesANumber)
{
    // caret is the position in text where the key would be inserted, and it decides whether a
    // minus sign is acceptable.
    struct Case
    {
        const char *text;
        int caret;
        char16_t key;
        const char *systemSeparator;
        char16_t passed; // 0: dropped
    };
    // A minus passes at caret 0 of "12", but not at caret 1, nor in front of "-12", which already
    // has one. A comma turns into "." when it is the system separator and is dropped otherwise.
    // Backspace has to pass, or the field could not be corrected from the keyboard.
    const Case cases[] = {
        {"12", 2, u'5', ".", u'5'},
        {"12", 2, u'\b', ".", u'\b'},
        {"12", 2, u'.', ".", u'.'},
        {"1.2", 3, u'.', ".", 0},
        {"12", 0, u'-', ".", u'-'},
        {"12", 1, u'-', ".", 0},
        {"-12", 0, u'-', ".", 0},
        {"12", 2, u'a', ".", 0},
        {"12", 2, u' ', ".", 0},
        {"12", 2, u',', ",", u'.'},
        {"12", 2, u',', ".", 0},
        // The user's own separator is a second "." too.
        {"1.2", 3, u',', ",", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.text) + u" + "_s + QChar(c.key)).toStdString());
        EXPECT_EQ(ShopcartAmountKey(QString::fromLatin1(c.text), c.caret, QChar(c.key),
                                    QString::fromLatin1(c.systemSeparator)),
                  QChar(c.passed));
    }
}

TEST_F(ShopcartPageTest, AmountFields_TypedTextIsFilteredAndStoredWithTwoDecimals)
{
    // shown is the text left in the field and saved is what the document receives. They differ
    // because the field is not reformatted: 12.5 stays 12.5 while 12.50 is stored.
    struct Case
    {
        const char *typed;
        const char *systemSeparator;
        const char *shown;
        const char *saved;
    };
    // Filtering works key by key, so 1.2.3 loses its second point and ends as 1.23, and 12a3 loses
    // the letter and ends as 123. Nothing of abc gets through, and the empty field is stored as
    // 0.00.
    const Case cases[] = {
        {"12.5", ".", "12.5", "12.50"},
        {"1.2.3", ".", "1.23", "1.23"},
        {"12a3", ".", "123", "123.00"},
        {"abc", ".", "", "0.00"},
        // On a system that writes "3,25", the user's separator types the stored ".".
        {"3,25", ",", "3.25", "3.25"},
    };
    open(u"<minorder>5.00</minorder>"_s);
    dock();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Set explicitly so that the result does not depend on the regional settings of the
        // machine running the test.
        page->FSystemDecimalPoint = QString::fromLatin1(c.systemSeparator);
        // All cases share one page, so the text of the previous case has to be removed first.
        page->edtMinOrder->clear();
        QTest::keyClicks(page->edtMinOrder, QString::fromLatin1(c.typed));
        // The check box flips from case to case. Its own value is irrelevant here, as either state
        // causes the page to be written.
        page->chkDisplayErrors->click();
        EXPECT_EQ(page->edtMinOrder->text(), QLatin1String(c.shown));
        EXPECT_EQ(stored(u"minorder"_s), QLatin1String(c.saved));
    }
}

TEST_F(ShopcartPageTest, AmountFields_APastedTextThatIsNoNumberIsEmptiedAndStoredAsZero)
{
    open(u"<maxweight>2.00</maxweight>"_s);
    dock();
    QApplication::clipboard()->setText(u"abc"_s);
    page->edtMaxWeight->selectAll();
    // A paste delivers its text in one piece and not key by key, so the letters have to be caught
    // by a check of the whole text. No other control is clicked: the paste itself leads to the
    // write.
    QTest::keyClick(page->edtMaxWeight, Qt::Key_V, Qt::ControlModifier);

    EXPECT_TRUE(page->edtMaxWeight->text().isEmpty());
    EXPECT_EQ(stored(u"maxweight"_s), u"0.00"_s);

    // The field is empty by now, so nothing needs selecting before the second paste. The third
    // decimal is rounded, not cut: 8.125 is stored as 8.13.
    QApplication::clipboard()->setText(u"8.125"_s);
    QTest::keyClick(page->edtMaxWeight, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(stored(u"maxweight"_s), u"8.13"_s);
}

TEST_F(ShopcartPageTest, BriefNotificationColour_AutomaticStoresNothingAndEmptyLoadsTransparent)
{
    struct Case
    {
        const char *stored;
        TColor shown;
        const char *saved;
    };
    // The white case also shows the colour being rewritten in upper case.
    const Case cases[] = {
        {"", clNone, "transparent"},
        {"#ffffff", clWhite, "#FFFFFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        open(u"<cartanimation>1</cartanimation><cartanimationbkcolor>%1</cartanimationbkcolor>"_s
                 .arg(QLatin1String(c.stored)));
        dock();
        EXPECT_EQ(page->clrAddItemBkgColor->Selected(), c.shown);
        page->chkDisplayErrors->click();
        EXPECT_EQ(stored(u"cartanimationbkcolor"_s), QLatin1String(c.saved));
    }

    // The automatic choice leaves the colour to the cart's own default.
    open(u"<cartanimation>1</cartanimation><cartanimationbkcolor>#ff0000</cartanimationbkcolor>"_s);
    dock();
    // Choosing the colour writes at once, without a click elsewhere. The element that held #ff0000
    // is removed, so stored() reports "(none)" and the site answers with its default #333333.
    page->clrAddItemBkgColor->SetSelected(clAutomatic);
    EXPECT_EQ(stored(u"cartanimationbkcolor"_s), u"(none)"_s);
    EXPECT_EQ(site->UseCartAnimationBkgColor(), u"#333333"_s);
    EXPECT_TRUE(site->Modified());
}

TEST_F(ShopcartPageTest, Notification_NeverDisablesTheDisplayRowAndTheDisplayChoosesItsRow)
{
    open(u"<cartnotify>2</cartnotify><cartanimation>1</cartanimation>"_s);
    dock();
    EXPECT_TRUE(page->cbxAddItemDisplay->isEnabled());
    EXPECT_TRUE(page->cbxAddItemDuration->isEnabled());
    EXPECT_FALSE(page->pnlAddItemDisplay->isHidden());

    // Never is stored as 0 and must disable the caption, the display list and the controls of the
    // brief notification's row alike.
    page->rbtAddItemNotifyNever->click();
    EXPECT_FALSE(page->lblAddItemDisplay->isEnabled());
    EXPECT_FALSE(page->cbxAddItemDisplay->isEnabled());
    EXPECT_FALSE(page->pnlAddItemDisplay->isEnabled());
    EXPECT_FALSE(page->cbxAddItemDuration->isEnabled());
    EXPECT_FALSE(page->clrAddItemBkgColor->isEnabled());
    EXPECT_EQ(stored(u"cartnotify"_s), u"0"_s);

    // Goes back to a notifying choice to prove that the disabling is undone, with 1 as the stored
    // value.
    page->rbtAddItemNotifyFirstOnly->click();
    EXPECT_TRUE(page->cbxAddItemDisplay->isEnabled());
    EXPECT_TRUE(page->chkAddItemDarkText->isEnabled());
    EXPECT_EQ(stored(u"cartnotify"_s), u"1"_s);

    page->cbxAddItemDisplay->setFocus();
    // Down moves the display from 1 to 2 as a user would. The row belongs to display 1, so it
    // disappears, and the list index is what gets stored.
    QTest::keyClick(page->cbxAddItemDisplay, Qt::Key_Down);
    EXPECT_EQ(page->cbxAddItemDisplay->currentIndex(), 2);
    EXPECT_TRUE(page->pnlAddItemDisplay->isHidden());
    EXPECT_EQ(stored(u"cartanimation"_s), u"2"_s);
}

TEST_F(ShopcartPageTest, CurrencyDecimals_TheSeparatorFollowsTheDecimalsAtOnce)
{
    // With no decimals a separator has no use, so the page hides it, although the document holds a
    // comma.
    open(QString(), u"<currencydecimals>0</currencydecimals><decimalseparator>,"
                    u"</decimalseparator>"_s);
    dock();
    EXPECT_TRUE(page->cbxDecimalSeparator->isHidden());
    EXPECT_TRUE(page->lblDecimalSeparator->isHidden());

    page->cbxCurrencyDecimals->setFocus();
    // The entry after 0 is 2, so one key press brings the separator back.
    QTest::keyClick(page->cbxCurrencyDecimals, Qt::Key_Down);

    EXPECT_EQ(page->cbxCurrencyDecimals->currentText(), u"2"_s);
    EXPECT_FALSE(page->cbxDecimalSeparator->isHidden());
    EXPECT_FALSE(page->lblDecimalSeparator->isHidden());
    EXPECT_EQ(site->SiteCurrencyDecimals(), 2);
    // The comma must survive the time its list was hidden, and not be replaced by another
    // separator.
    EXPECT_EQ(site->SiteDecimalSeparator(), u","_s);
}

TEST_F(ShopcartPageTest, CurrencySymbol_TheTypedSymbolIsStored)
{
    open(QString(), u"<currencystring>$</currencystring>"_s);
    dock();
    EXPECT_EQ(page->edtCurrencyString->text(), u"$"_s);

    page->edtCurrencyString->selectAll();
    // Typing replaces the selected "$". The leading space is part of the symbol and must not be
    // trimmed.
    QTest::keyClicks(page->edtCurrencyString, u" EUR"_s);

    EXPECT_EQ(site->SiteCurrencyString(), u" EUR"_s);
}

TEST_F(ShopcartPageTest, Mode_TheChosenModeIsBoldAndStored)
{
    open(QString());
    dock();
    // No mode is stored, so this also fixes the default: the multi-product cart. Bold marks the
    // chosen mode and has to move with the choice.
    EXPECT_TRUE(page->rbtMultiProductCart->font().bold());
    EXPECT_FALSE(page->rbtMonoProductCart->font().bold());

    page->rbtMonoProductCart->click();

    EXPECT_TRUE(page->rbtMonoProductCart->font().bold());
    EXPECT_FALSE(page->rbtMultiProductCart->font().bold());
    EXPECT_TRUE(site->SingleProductCartMode());
}

TEST_F(ShopcartPageTest, EventTracking_CaptionsPointToTheOptionsStepAndNeedTheServiceSetUp)
{
    // general is XML for the general element. The two flags are the expected state of the
    // Analytics and the Pixel check box, used for both enabled and checked.
    struct Case
    {
        const char *general;
        bool analytics;
        bool pixel;
    };
    // Either Analytics code is sufficient to enable its box, and the Pixel id affects the other
    // box alone. No tracking choice is stored in these cases, so a box whose service is set up
    // starts checked.
    const Case cases[] = {
        {"", false, false},
        {"<google><analytics4_code>G-1</analytics4_code></google>", true, false},
        {"<google><analytics_code>UA-1</analytics_code></google>", true, false},
        {"<facebook><pixel_id>123</pixel_id></facebook>", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.general);
        open(QString(), QString::fromLatin1(c.general));
        dock();
        EXPECT_EQ(page->chkSEEventGA->isEnabled(), c.analytics);
        EXPECT_EQ(page->chkSEEventFBPixel->isEnabled(), c.pixel);
        EXPECT_EQ(page->chkSEEventGA->isChecked(), c.analytics);
        EXPECT_EQ(page->chkSEEventFBPixel->isChecked(), c.pixel);
    }
    // The captions are read on a site with neither service set up, so the pointer to the right
    // step is there while the boxes are disabled.
    open(QString());
    dock();
    EXPECT_EQ(page->chkSEEventGA->text(),
              u"Event tracking of \"Shopping cart\" with Google Analytics (see \"Options > "
              u"Google Services\" step)"_s);
    EXPECT_EQ(page->chkSEEventFBPixel->text(),
              u"Event tracking of \"Shopping cart\" with Facebook Pixel (see \"Options > "
              u"Advertising\" step)"_s);
}

// The docked page lives as long as the program: it follows a change of interface language, and
// its lists of values keep the values.
TEST_F(ShopcartPageTest, Language_TheDockedPageFollowsTheInterfaceLanguage)
{
    // The interface language applies to the whole process, so it is restored however the test
    // ends, or later tests would see French captions. The guard runs before TearDown(), while the
    // page still exists.
    const auto restore = qScopeGuard([] {
        UseUILanguage(QString());
        QCoreApplication::processEvents();
    });
    // The step makes its pages at start, in the language the user had then.
    UseUILanguage(u"fr"_s);
    open(QString());
    dock();
    EXPECT_EQ(page->PageControlSC->tabText(0), u"Présentation"_s);
    EXPECT_EQ(page->chkAddItemDarkText->text(), u"Texte en noir"_s);
    EXPECT_TRUE(page->chkSEEventGA->text().contains(u"Panier"_s));
    // The separators are values, not captions, so the comma has to stay as it is in a translated
    // page.
    EXPECT_EQ(page->cbxDecimalSeparator->itemText(1), u","_s);

    UseUILanguage(QString());
    // Widgets learn of the new language through events, so these have to be processed before the
    // captions are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->PageControlSC->tabText(0), u"Presentation"_s);
    // Tab texts use "&" to mark a shortcut key, so the doubled form is what displays as a single
    // ampersand.
    EXPECT_EQ(page->PageControlSC->tabText(1), u"Price && Weight"_s);
    EXPECT_EQ(page->chkAddItemDarkText->text(), u"Text in black"_s);
    EXPECT_EQ(page->lblMaxItemPerOrder->text(), u"Maximum items per order :"_s);
    EXPECT_TRUE(page->chkSEEventGA->text().contains(u"\"Shopping cart\""_s));
}

TEST_F(ShopcartPageTest, Help_OpensTheCartSettingsHelpAddress)
{
    int link = 0;
    // The link is looked up by its key, so the test does not depend on its number. The loop stops
    // at the first match, and link stays 0 if none of the 100 numbers has that key.
    for (int number = 1; number <= 100 && !link; ++number)
        if (WebLinkKey(number) == u"ShopcartSettings"_s)
            link = number;
    ASSERT_GT(link, 0);
    open(QString());
    dock();
    QStringList opened;
    // Replaces the opener so that the address is recorded and no browser starts. The lambda refers
    // to a local list, so it must not be called after the test body ends.
    page->FOpenUrl = [&opened](const QString &address) { opened << address; };

    page->btnHelp->click();

    // Comparing the whole list also proves that one click opens exactly one address.
    EXPECT_EQ(opened, QStringList{GetWebLinkURL(link)});
    EXPECT_FALSE(page->btnHelp->isHidden());
}

} // namespace fqxDialogShopcartConfig_test
