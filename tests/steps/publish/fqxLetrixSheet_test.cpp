// The Letrix sheet of the notify page through its buttons: the pasted subscribe-form address,
// its deletion, the subscribe form's settings, and the sheet in the publish step.
#include "steps/contacts/fqxLetrixSheet.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/publish/fqxMainFrameEnd.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace fqxLetrixSheet_test {

using namespace Qt::StringLiterals;

namespace {

// The clean form of the address. The first test pastes it with added blanks, a tab and a line end,
// and expects exactly this text back.
const QString kLink = u"https://www.letrix.com/campaign/subscribe?c=12&l=3"_s;

// Works on a sheet of its own, loaded with a site that has a single home page. That site has no
// product catalogue, which the promotion tests rely on.
class LetrixSheetTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        CreateDataModule1();
        site = openTopics(u"<topic uid=\"home\" type=\"page\"><general><name>Home</name>"
                          "</general></topic>"_s);
        main.FCurrentSite = site.get();
        // The sheet takes the flag by reference: a test changes it later and the sheet obeys. It
        // must therefore live longer than the sheet.
        sheet = std::make_unique<TQxLetrixSheet>(nullptr, updating);
        sheet->Load(*site);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        // The sheet goes first, because it was loaded with the site that is destroyed below.
        sheet.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Goes through the real clipboard, so whatever it held before is lost.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        sheet->sbtPasteLetrixURL->click();
    }
    // Reads the site's setting and not the edit box, so the tests can tell a stored address from
    // one that is only displayed.
    QString stored() const { return QxSettings::Get(*site, TQxSite::kRowISMLLetrixUrl); }

    bool updating = false;
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxLetrixSheet> sheet;
};

} // namespace

TEST_F(LetrixSheetTest, PastedAddressIsCleanedAndStored_ForeignOnesRefused)
{
    EXPECT_FALSE(sheet->sbtDeleteLetrixUrl->isEnabled());
    paste(u"  https://www.letrix.com/campaign/\tsubscribe?c=12&l=3\r\n "_s);
    EXPECT_EQ(sheet->edtLetrixURL->text(), kLink);
    EXPECT_EQ(stored(), kLink);
    EXPECT_TRUE(site->IsLetrixUsed());
    EXPECT_TRUE(site->Modified());
    EXPECT_TRUE(sheet->sbtDeleteLetrixUrl->isEnabled());
    EXPECT_TRUE(main.messages.isEmpty());

    // Another host, the right host in capitals, and an empty clipboard. The second shows that the
    // comparison is case-sensitive.
    for (const QString &foreign : {u"https://evil.test/campaign/subscribe?c=1"_s,
                                   u"HTTPS://WWW.LETRIX.COM/campaign/subscribe?c=1"_s, QString()}) {
        SCOPED_TRACE(foreign.toStdString());
        main.messages.clear();
        paste(foreign);
        EXPECT_EQ(main.messages, QStringList{u"Please copy/paste a valid Letrix URL"_s});
        // A refused paste leaves both the box and the stored address as they were.
        EXPECT_EQ(sheet->edtLetrixURL->text(), kLink);
        EXPECT_EQ(stored(), kLink);
    }

    // While the frame fills its controls nothing is taken.
    updating = true;
    // With the flag set, neither the paste nor the deletion may change the stored address.
    paste(u"https://www.letrix.com/campaign/subscribe?c=99"_s);
    sheet->sbtDeleteLetrixUrl->click();
    EXPECT_EQ(stored(), kLink);
    updating = false;

    sheet->sbtDeleteLetrixUrl->click();
    EXPECT_TRUE(sheet->edtLetrixURL->text().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(site->IsLetrixUsed());
    EXPECT_FALSE(sheet->sbtDeleteLetrixUrl->isEnabled());
    // The flag must be down again after a deletion, or the sheet would ignore the clicks that
    // follow.
    EXPECT_FALSE(updating);
}

TEST_F(LetrixSheetTest, SubscribeFormShowsOnlyTheFormUnderTheServiceCaption)
{
    QString caption;
    // Both start as true, so the test fails if the dialog never opens and the answer below never
    // runs.
    bool serviceShown = true, tabsShown = true;
    // The visibility is read inside the answer because isVisible() is true only while the dialog
    // is on screen. Rejecting it then lets the click return.
    QueueModalAnswer([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        serviceShown = dialog.findChild<QGroupBox *>(u"grpService"_s)->isVisible();
        tabsShown = dialog.findChild<QTabWidget *>(u"pgcMain"_s)->tabBar()->isVisible();
        dialog.reject();
    });
    sheet->btnSubscribeForm->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(caption, u"Letrix"_s);
    EXPECT_FALSE(serviceShown);
    EXPECT_FALSE(tabsShown);
}

TEST_F(LetrixSheetTest, PromoteButtonTellsASiteWithoutCatalogue)
{
    // With only a home page in the site, the check for a catalogue stops the action and leaves a
    // message.
    sheet->btnMailPromoteProducts->click();
    EXPECT_EQ(main.messages,
              QStringList{u"You must have at least one product catalog on your website before "
                          "using this function"_s});
}

TEST_F(LetrixSheetTest, TheNotifyPageHoldsTheSheetFilledOnActivation)
{
    // The values are set on the site before the frame is activated, since activation is what fills
    // the frame's own sheet.
    site->SetIsLetrixUsed(true);
    QxSettings::Set(*site, TQxSite::kRowISMLLetrixUrl, kLink);
    TQxMainFrameEnd frame;
    ASSERT_NE(frame.tabLetrix, nullptr);
    // The mailing service's sheet comes first in the notify page, before the contacts.
    EXPECT_EQ(frame.pgcNotify->indexOf(frame.tabLetrix), 0);
    EXPECT_EQ(frame.pgcNotify->tabText(0), u" Letrix  "_s);
    frame.OnActivate(true, 0);
    EXPECT_EQ(frame.tabLetrix->edtLetrixURL->text(), kLink);
    EXPECT_TRUE(frame.tabLetrix->sbtDeleteLetrixUrl->isEnabled());
    // Calls the frame's own method, which must clear the same stored address as the sheet's
    // button.
    frame.sbtDeleteLetrixUrlClick();
    EXPECT_TRUE(stored().isEmpty());

    // Its export button hands the contacts' addresses over; with none it only says so.
    QApplication::clipboard()->setText(u"before"_s);
    QString said;
    QueueModalAnswer([&said](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            said = box->text();
        // Whatever dialog appears is closed, so an unexpected one can't block the test; "said"
        // then stays empty and the check on the text fails.
        dialog.accept();
    });
    frame.tabLetrix->btnExportContactsToLetrix->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(said.contains(u"contacts is empty"_s)) << said.toStdString();
    // With no contacts to export, the clipboard keeps its earlier text.
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s);

    // The end card's promotion button goes through the same checks as the sheet's.
    auto *promote = frame.findChild<QPushButton *>(u"btnMailPromoteProductsAfterPublish"_s);
    ASSERT_NE(promote, nullptr);
    // Removes earlier messages, so the comparison sees only the one caused by this click.
    main.messages.clear();
    promote->click();
    EXPECT_EQ(main.messages,
              QStringList{u"You must have at least one product catalog on your website before "
                          "using this function"_s});
}

} // namespace fqxLetrixSheet_test
