/*
 * Runs the QR code panel inside a real main form and checks its drawing, printing, saving and
 * copying. The fixture writes a one-topic site, registers the publish frame under number 50, opens
 * the site in the form and visits the frame, which fills the panel. Opening a sheet, opening an
 * address and asking for a file name go through static hooks, which tests replace and the teardown
 * restores. A count of drawings and the name of the loaded file show whether a picture was made
 * anew or reused.
 */
#include "steps/publish/fqxMainFrameEnd.h"
#include "steps/publish/fqxQRCodePanel.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "app/sNKColorBox.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace fqxQRCodePanel_test {

using namespace Qt::StringLiterals;

namespace {

const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

// The form leads to the frame and the frame to the panel, so both raw pointers are good only while
// the form lives. The hooks are static and shared by the whole test program, hence the saved
// copies.
class QRCodePanelTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // Drops dialog answers left in the queue, so that they cannot reply to a dialog of a later
        // test.
        ClearModalAnswers();
        TQxQRCodePanel::SheetOpener = saved.sheet;
        TQxQRCodePanel::AddressOpener = saved.address;
        TQxQRCodePanel::SaveFileAsker = saved.save;
        // The form is null when start() stopped before creating it. Otherwise the site is closed
        // while the form still exists.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        // An empty factory replaces the one that start() registered for this frame number.
        RegisterStepFrame(50, {});
        SiteTest::TearDown();
    }
    // A published site with an address, its publish step shown.
    void start(const QString &address = u"www.example.org"_s)
    {
        openTopics(kPlainSite);
        // The factory has to be registered before CreateSteps(), so that the form can build the
        // frame and the lookup by number finds it.
        RegisterStepFrame(
            50, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameEnd(owner); });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameEnd *>(form->FramePtrFromFrameID(50));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        // These values go in after the site is open and are saved at once, so a test starts with
        // an unmodified site and can notice any later write.
        QxSettings::Set(site(), TQxSite::kRowRemoteSite, address);
        QxSettings::Set(site(), TQxSite::kRowLastPublicationDate, Now());
        site().Save();
        // Cleared before the visit, so that entering the frame fills the panel from the site.
        frame->FSkipOnActivate = false;
        form->GotoFrame(50, 2);
        QCoreApplication::processEvents();
        panel = frame->pnlQRCode;
    }
    // Dereferences the current site without a check, so it may be used only after OpenSite() has
    // succeeded.
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }

    // The initialisers copy the static hooks when the fixture is constructed, which is before any
    // test body replaces them.
    struct
    {
        decltype(TQxQRCodePanel::SheetOpener) sheet = TQxQRCodePanel::SheetOpener;
        decltype(TQxQRCodePanel::AddressOpener) address = TQxQRCodePanel::AddressOpener;
        decltype(TQxQRCodePanel::SaveFileAsker) save = TQxQRCodePanel::SaveFileAsker;
    } saved;
    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameEnd *frame = nullptr;
    TQxQRCodePanel *panel = nullptr;
};

} // namespace

// Each colour has its own picture file, which is reused while it exists, and the heading is no
// part of the picture. So typing stores text without drawing, and a colour is drawn the first time
// it is chosen.
TEST_F(QRCodePanelTest, HeadingStoresWithoutRedrawingAndEachColourHasItsFile)
{
    start();
    ASSERT_TRUE(panel->isVisibleTo(frame));
    EXPECT_EQ(panel->Address(), u"http://www.example.org"_s);
    EXPECT_EQ(panel->FDrawings, 1);
    const QString black = panel->FLoadedFile;
    ASSERT_TRUE(QFileInfo::exists(black));
    EXPECT_EQ(black, panel->PictureFileName());
    EXPECT_FALSE(panel->imgQRCode->pixmap().isNull());
    EXPECT_FALSE(panel->imgQRCode2->pixmap().isNull()) << "the end card's copy";
    EXPECT_FALSE(site().Modified());

    panel->edtQRCodeLbl->setFocus();
    // Real key events are used so that the edit box reports typing as it does for a user. The
    // angle brackets show that the heading is stored raw, not escaped.
    QTest::keyClicks(panel->edtQRCodeLbl, u"Scan <me>"_s);
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowQRCodeHeading), u"Scan <me>"_s);
    EXPECT_TRUE(site().Modified());
    EXPECT_EQ(panel->FDrawings, 1) << "a heading does not change the picture";
    EXPECT_EQ(panel->FLoadedFile, black);

    // The colour dialog's choice ends in SetSelected, which fires the box's change.
    panel->lcbQRCode->SetSelected(0x0000C0);
    // The colour has red in its lowest byte: 0x0000C0 is red 0xC0 with no green or blue, which is
    // the qRgb(0xC0, 0, 0) read from the picture below.
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowQRCodeColor), 0x0000C0);
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowQRCodeHeading), u"Scan <me>"_s);
    EXPECT_EQ(panel->FDrawings, 2);
    const QString red = panel->FLoadedFile;
    EXPECT_NE(red, black);
    EXPECT_TRUE(QFileInfo::exists(red));
    // The point (40, 40) lies on a drawn part of the code, so it carries the chosen colour and not
    // the background.
    EXPECT_EQ(QImage(red).pixel(40, 40), qRgb(0xC0, 0, 0));

    panel->lcbQRCode->SetSelected(0x000000);
    EXPECT_EQ(panel->FDrawings, 2) << "the black picture is still there";
    EXPECT_EQ(panel->FLoadedFile, black);

    // A later visit reads the stored values with the frame's updating flag set: nothing is
    // written, the picture of the stored colour is shown.
    QxSettings::Set(site(), TQxSite::kRowQRCodeColor, 0x0000C0);
    site().SetModified(false);
    frame->FSkipOnActivate = false;
    form->GotoFrame(50, 2);
    EXPECT_EQ(panel->lcbQRCode->Selected(), 0x0000C0);
    EXPECT_EQ(panel->edtQRCodeLbl->text(), u"Scan <me>"_s);
    EXPECT_EQ(panel->FLoadedFile, red);
    EXPECT_EQ(panel->FDrawings, 2);
    EXPECT_FALSE(site().Modified());
}

TEST_F(QRCodePanelTest, CtrlClickDrawsAgainAndAPlainClickOpensTheSite)
{
    start();
    QStringList opened;
    TQxQRCodePanel::AddressOpener = [&](const QString &address) { opened.append(address); };
    const QString file = panel->FLoadedFile;
    ASSERT_TRUE(QFileInfo::exists(file));
    // The file still exists but no longer holds a picture. A reuse by name alone would keep it, so
    // a readable image afterwards proves a new drawing.
    WriteBytes(file, "not a picture");

    QTest::mouseClick(panel->imgQRCode, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(panel->FDrawings, 2);
    EXPECT_FALSE(QImage(file).isNull()) << "the picture was drawn again";
    EXPECT_TRUE(opened.isEmpty());

    // The panel's picture and its copy on the end card both open the full address, and neither
    // click draws.
    QTest::mouseClick(panel->imgQRCode, Qt::LeftButton);
    QTest::mouseClick(panel->imgQRCode2, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({u"http://www.example.org"_s, u"http://www.example.org"_s}));
    EXPECT_EQ(panel->FDrawings, 2);

    // The address link takes the keys held at its click.
    frame->FKeys = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
    // The link signal carries no key state, so the frame asks its key hook. With Ctrl held the
    // link draws a third time and opens nothing.
    emit frame->lylSiteURL->linkActivated(u"http://www.example.org"_s);
    EXPECT_EQ(panel->FDrawings, 3);
    EXPECT_EQ(opened.size(), 2);
}

// The sheet repeats picture and heading nine times, in three rows of three. Heading and address
// come from the user, so they have to appear as text and must not add markup of their own.
TEST_F(QRCodePanelTest, PrintSheetShowsHostileHeadingsLiterally)
{
    start(u"www.example.org/a b\"<é>"_s);
    QString sheetFile;
    TQxQRCodePanel::SheetOpener = [&](const QString &file) { sheetFile = file; };
    // Prints with the given heading and returns the sheet's HTML. The name is cleared first, so a
    // click that opens no sheet gives an empty string instead of the previous sheet.
    const auto print = [&](const QString &heading) {
        panel->edtQRCodeLbl->setText(heading);
        sheetFile.clear();
        panel->sbtQRCodePrint->click();
        return QFileInfo::exists(sheetFile) ? QString::fromUtf8(ReadBytes(sheetFile)) : QString();
    };

    const QString sheet = print(u"<>&\"'€"_s);
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(sheetFile.endsWith(u".html"_s));
    EXPECT_TRUE(QFileInfo(sheetFile).fileName().startsWith(u"_nk"_s));
    // Every special character becomes a decimal reference, such as 60 for the less-than sign and
    // 8364 for the euro sign. The count of 9 matches the nine copies.
    EXPECT_EQ(sheet.count(u"<span>&#60;&#62;&#38;&#34;&#39;&#8364;</span>"_s), 9);
    EXPECT_EQ(sheet.count(u"class=\"qrCodeImg\""_s), 9);
    EXPECT_FALSE(sheet.contains(u"GRID-"_s));
    EXPECT_TRUE(sheet.contains(
        u"<title>3x3 QR Code - http://www.example.org/a b&#34;&#60;\u00e9&#62;</title>"_s))
        << "escaped, and é in UTF-8";
    // The picture is named by a fully encoded file URL, the form a browser can load from the
    // sheet.
    EXPECT_TRUE(
        sheet.contains(QUrl::fromLocalFile(panel->PictureFileName()).toString(QUrl::FullyEncoded)));
    EXPECT_TRUE(sheet.contains(panel->lcbQRCode->SelectedHTML()));
    EXPECT_FALSE(sheet.contains(u"HELPER"_s));

    EXPECT_FALSE(print(QString()).contains(u"<span>"_s)) << "an empty heading adds no span";
    // A folder with blanks, "#" and "%" still names the picture: "#" would start a fragment.
    EXPECT_TRUE(panel->PrintSheet(u"/tmp/a b/#1%/q.png"_s)
                    .contains(u"url(\"file:///tmp/a%20b/%231%25/q.png\")"_s));

    // Sheets and labels grow in step, so a failure of the common markup check at the end can name
    // the heading that caused it.
    QStringList sheets{sheet}, labels{u"characters"_s};
    for (const HostileValue &v : HostileValues()) {
        sheets.append(print(v.value));
        labels.append(QString::fromUtf8(v.what));
        // A heading that broke out of its element could swallow or add pictures, so the count must
        // stay at nine.
        EXPECT_EQ(sheets.last().count(u"class=\"qrCodeImg\""_s), 9) << v.what;
    }
    ExpectCleanMarkups(sheets, labels, {}, {}, {});
}

TEST_F(QRCodePanelTest, SaveWritesPngWhateverTheExtensionAndCopyFillsTheClipboard)
{
    start();
    QTemporaryDir dir;
    QString offered, title;
    // The hook returns this variable by reference, so the test can change the dialog's answer
    // later. The .jpg ending is deliberate: the bytes below must still be PNG.
    QString answer = dir.filePath(u"code.jpg"_s);
    TQxQRCodePanel::SaveFileAsker = [&](QWidget *, const QString &caption, const QString &,
                                        const QString &filter) {
        title = caption;
        offered = filter;
        return answer;
    };
    panel->sbtQRCodeSave->click();
    EXPECT_EQ(title, panel->sbtQRCodeSave->toolTip());
    EXPECT_TRUE(offered.contains(u"*.png"_s)) << offered.toStdString();
    // These eight bytes open every PNG file, so the check looks at the content and not at the
    // name.
    EXPECT_TRUE(ReadBytes(answer).startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(
        ProgramServices().Settings().ReadString(u"DlgBrowseFile"_s, u"LastQRCodeDir"_s, QString()),
        QFileInfo(answer).absolutePath());

    // An empty name is what a cancelled dialog returns.
    answer.clear();
    // A known marker replaces the remembered folder, so even writing the same folder again would
    // be noticed.
    ProgramServices().Settings().WriteString(u"DlgBrowseFile"_s, u"LastQRCodeDir"_s, u"/x"_s);
    panel->sbtQRCodeSave->click();
    EXPECT_EQ(
        ProgramServices().Settings().ReadString(u"DlgBrowseFile"_s, u"LastQRCodeDir"_s, QString()),
        u"/x"_s)
        << "a cancelled dialog writes nothing";

    QString told;
    // The answer is queued before the click, because the message box is modal and the click
    // returns only after it is closed. The labels are read first, while the box is still there.
    QueueModalAnswer([&](QDialog &box) {
        for (const QLabel *label : box.findChildren<QLabel *>())
            told += label->text();
        box.accept();
    });
    panel->sbtQRCodeCopy->click();
    EXPECT_TRUE(told.contains(u"QR code image copied to clipboard!"_s)) << told.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(464, 464));
}

} // namespace fqxQRCodePanel_test
