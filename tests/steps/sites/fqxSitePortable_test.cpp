#include "steps/sites/fqxSitePortable.h"

#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "model/uqxSite.h"
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/SiteHomeFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace fqxSitePortable_test {

using namespace Qt::StringLiterals;

namespace {
// The answer to a message box: the button clicked.
enum class TAnswer { OK, Yes, No };

// The main window with the site home and a site "site" of the sites folder open; the program's
// folders are small ones of the test, on another device than the portable folder unless a test
// says otherwise.
class SitePortableTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
        SetInternetProbeHost(u"127.0.0.1"_s, offline.port());
        openTopics(u"<topic uid=\"a\"><title>Home</title></topic>"_s,
                   u"<title>Bakery</title>"_s);
        form = MakeSiteHomeWindow(frame);
        ASSERT_NE(frame, nullptr);
        page = frame->SitePortable;
        ASSERT_NE(page, nullptr);
        WriteBytes(programDir() + u"zanvo"_s, "program");
        WriteBytes(programDir() + u"templates/page.html"_s, "<html></html>");
        WriteBytes(programDir() + u"Portable/zanvo-portable"_s, "#!/bin/sh\n");
        page->FFolders = [this] {
            return TQxPortableFolders{programDir(), programDir(), dir() + u'/', dir() + u'/'};
        };
        page->FSameDevice = [this](const QString &, const QString &) { return sameDevice; };
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        form->GotoFrame(20, 0);
        frame->nklUSB->click();
        ASSERT_EQ(frame->tabWebsiteSummary->currentWidget(), frame->tabUSB);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(20, {});
        SetInternetProbeHost(m_probeHost, m_probePort);
        SiteTest::TearDown();
    }
    QString programDir() const { return filePath(u"program"_s) + u'/'; }
    QString keyDir() const { return filePath(u"key"_s) + u'/'; }
    QString portableDir() const { return keyDir() + u"PortableZanvo13/"_s; }
    // The open site's portable folder as a saved site keeps it, shown on the page.
    void usePortableFolder()
    {
        QxMainServices().FCurrentSite->SetPortableFolder(portableDir());
        ASSERT_TRUE(form->SaveSite(true));
        page->LoadFromSite();
    }

    // Picks the folder in the folder browser, as a user would.
    void browse(const QString &folder)
    {
        QueueModalAnswer([this, folder](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            browseCaption = files.windowTitle();
            files.setDirectory(folder);
            static_cast<QDialog &>(files).accept();
        });
        page->btnBrowseUSB->click();
    }
    // Answers the next message box, keeping its text.
    void answer(TAnswer button)
    {
        QueueModalAnswer([this, button](QDialog &dialog) {
            if (auto *sme = qobject_cast<TQxDialogSME *>(&dialog)) {
                messages << sme->htmlLabel->Text();
                QPushButton *target = button == TAnswer::Yes  ? sme->btnYes
                                      : button == TAnswer::No ? sme->btnNo
                                                              : sme->btnOK;
                ASSERT_TRUE(target->isVisibleTo(sme)) << messages.last().toStdString();
                target->click();
            } else if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                messages << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
    }
    QListWidgetItem *entry(const QString &folder) const
    {
        for (int i = 0; i < page->lbxUSBSiteList->count(); ++i)
            if (page->lbxUSBSiteList->item(i)->toolTip() == folder)
                return page->lbxUSBSiteList->item(i);
        return nullptr;
    }
    void tick(const QString &folder)
    {
        QListWidgetItem *item = entry(folder);
        ASSERT_NE(item, nullptr) << folder.toStdString();
        item->setCheckState(Qt::Checked);
    }
    // A send of the open site to the portable folder, answered Yes, then OK.
    void sendSite()
    {
        page->rbtUSBSend->click();
        tick(siteDir() + u'/');
        answer(TAnswer::Yes);
        answer(TAnswer::OK);
        page->btnUSBStart->click();
        EXPECT_EQ(PendingModalAnswers(), 0);
    }
    // The site's files, but for the copy of its document that each opening writes anew.
    // The site's files; its document, which the program may write again when it opens or closes
    // the site, is told by its content instead (the tests check its title).
    QStringList treeBesideTheBackup() const
    {
        QStringList tree = FileTree(siteDir());
        tree.removeIf([](const QString &line) { return line.startsWith(u"site13.xml"_s); });
        return tree;
    }
    QByteArray siteDocument() const { return ReadBytes(siteFile()); }
    static void setDate(const QString &file, int secondsFromNow)
    {
        QFile(file).setFileTime(QDateTime::currentDateTime().addSecs(secondsFromNow),
                                QFileDevice::FileModificationTime);
    }

    TestClosedPort offline;
    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSiteProps *frame = nullptr;
    TQxSitePortable *page = nullptr;
    bool sameDevice = false;
    QString browseCaption;
    QStringList messages;

private:
    QString m_probeHost;
    quint16 m_probePort = 0;
};
} // namespace

TEST_F(SitePortableTest, BrowseAppendsThePortableFolderOnceAndStoresItInTheSite)
{
    QDir().mkpath(keyDir());
    browse(keyDir());
    EXPECT_EQ(browseCaption, u"Choose your portable Zanvo folder"_s);
    EXPECT_EQ(page->edtUSBPath->text(), portableDir());
    EXPECT_EQ(QxMainServices().FCurrentSite->PortableFolder(), portableDir());
    EXPECT_TRUE(QxMainServices().FCurrentSite->Modified());

    // Picking the portable folder itself keeps it as it is.
    QDir().mkpath(portableDir());
    browse(portableDir());
    EXPECT_EQ(page->edtUSBPath->text(), portableDir());

    // The site home shows the stored folder again at the site's next first activation.
    page->edtUSBPath->clear();
    QxMainServices().ResetSkipActivates();
    form->GotoFrame(40, 0);
    form->GotoFrame(20, 0);
    EXPECT_EQ(page->edtUSBPath->text(), portableDir());
}

TEST_F(SitePortableTest, RefusalsComeBeforeAnyQuestionAndCopyNothing)
{
    page->rbtUSBSend->click();
    answer(TAnswer::OK);
    page->btnUSBStart->click();
    EXPECT_EQ(messages.value(0),
              u"Please click on the \"Browse...\" button to select a drive/folder"_s);

    // The device is asked only once the portable folder's drive is there.
    page->edtUSBPath->setText(filePath(u"unplugged"_s) + u"/PortableZanvo13/"_s);
    answer(TAnswer::OK);
    page->btnUSBStart->click();
    EXPECT_TRUE(messages.value(1).startsWith(u"The portable folder "_s + filePath(u"unplugged"_s)));

    QDir().mkpath(keyDir());
    page->edtUSBPath->setText(portableDir());
    sameDevice = true;
    answer(TAnswer::OK);
    page->btnUSBStart->click();
    EXPECT_TRUE(messages.value(2).startsWith(u"Your portable folder can't be on the same"_s))
        << messages.value(2).toStdString();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_FALSE(QFileInfo::exists(portableDir()));
    EXPECT_EQ(QxMainServices().FCurrentSite->FSiteFileName, siteFile());
}

TEST_F(SitePortableTest, SendCopiesTheProgramAndTheSite_ASecondSendOnlyNewerFiles)
{
    QDir().mkpath(keyDir());
    browse(keyDir());
    // Saved, so that closing the site for the copy asks nothing.
    ASSERT_TRUE(form->SaveSite(true));
    sendSite();
    const QString app = portableDir() + u"App/Zanvo13/"_s;
    EXPECT_TRUE(messages.value(0).startsWith(u"Do you want to send Zanvo and the selected"_s));
    EXPECT_TRUE(messages.value(1).startsWith(u"Files transferred successfully !"_s))
        << messages.value(1).toStdString();
    EXPECT_TRUE(messages.value(1).contains(portableDir() + u"zanvo-portable"_s));
    EXPECT_EQ(ReadBytes(portableDir() + u"zanvo-portable"_s), "#!/bin/sh\n");
    EXPECT_EQ(ReadBytes(app + u"zanvo"_s), "program");
    EXPECT_EQ(ReadBytes(app + u"templates/page.html"_s), "<html></html>");
    EXPECT_FALSE(QFileInfo::exists(app + u"Portable"_s));
    EXPECT_TRUE(ReadBytes(portableDir() + u"Data/site/site13.xml"_s).contains("<title>Bakery</title>"));
    EXPECT_TRUE(QFileInfo::exists(app + u"Zanvo.portable"_s));
    EXPECT_TRUE(ReadBytes(app + u"Zanvo.ini"_s).contains("\r\nMRU=\r\n"));
    // The site was closed for the copy and is open again.
    ASSERT_NE(QxMainServices().FCurrentSite, nullptr);
    EXPECT_EQ(QxMainServices().FCurrentSite->FSiteFileName, siteFile());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->findChild<TQxDialogBuildProgress *>(), nullptr);

    // Changed here since: the program file; changed there: the template's copy, which is now
    // newer than its source; gone here: a file sent before.
    WriteBytes(programDir() + u"zanvo"_s, "program 2");
    setDate(programDir() + u"zanvo"_s, 120);
    WriteBytes(app + u"templates/page.html"_s, "edited on the key");
    setDate(app + u"templates/page.html"_s, 240);
    WriteBytes(programDir() + u"old.txt"_s, "old");
    sendSite();
    EXPECT_EQ(ReadBytes(app + u"old.txt"_s), "old");
    QFile::remove(programDir() + u"old.txt"_s);
    messages.clear();
    sendSite();
    EXPECT_TRUE(messages.value(1).startsWith(u"Files transferred successfully !"_s));
    EXPECT_EQ(ReadBytes(app + u"zanvo"_s), "program 2");
    EXPECT_EQ(ReadBytes(app + u"templates/page.html"_s), "edited on the key");
    EXPECT_EQ(ReadBytes(app + u"old.txt"_s), "old");
}

TEST_F(SitePortableTest, FetchCancelledMidwayLeavesTheLocalSiteAsItWas_AFullOneReplacesIt)
{
    // The portable copy of the open site, edited on the other computer.
    const QString portableSite = portableDir() + u"Data/site/"_s;
    WriteBytes(portableSite + u"site13.xml"_s,
               ReadBytes(siteFile()).replace("Bakery", "Bakery edited"));
    for (int i = 0; i < 12; ++i)
        WriteBytes(portableSite + u"Data/file%1.txt"_s.arg(i), "edited");
    WriteBytes(siteDir() + u"/Data/local-only.txt"_s, "local");
    usePortableFolder();
    const QStringList before = treeBesideTheBackup();

    page->rbtUSBGet->click();
    EXPECT_EQ(page->lblUSBSelectWS->text(), u"Websites to update from your portable folder"_s);
    tick(portableSite);

    // Cancel pressed in the progress window once the fifth file is being copied (a busy machine
    // may show the window only a file or two later).
    QTimer canceller;
    QString cancelledAt;
    QObject::connect(&canceller, &QTimer::timeout, [this, &canceller, &cancelledAt] {
        auto *dialog = form->findChild<TQxDialogBuildProgress *>();
        const QString text = dialog ? dialog->lblProgress->text() : QString();
        static const QRegularExpression file(u"^Transferring file (\\d+) on 13$"_s);
        const QRegularExpressionMatch at = file.match(text);
        if (at.hasMatch() && at.captured(1).toInt() >= 5) {
            cancelledAt = text;
            dialog->btnCancel->click();
            canceller.stop();
        }
    });
    canceller.start(0);
    answer(TAnswer::Yes); // the site exists here and will be erased
    answer(TAnswer::Yes); // the transfer
    page->btnUSBStart->click();
    EXPECT_TRUE(cancelledAt.startsWith(u"Transferring file "_s)) << cancelledAt.toStdString();
    EXPECT_NE(cancelledAt, u"Transferring file 13 on 13"_s) << "cancelled before the last file";
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(messages.size(), 2) << "no success after a cancel";
    EXPECT_TRUE(messages.value(0).contains(u"<b>site</b> already exists"_s))
        << messages.value(0).toStdString();
    EXPECT_EQ(treeBesideTheBackup(), before);
    EXPECT_FALSE(siteDocument().contains("Bakery edited")) << "the local document stays";
    EXPECT_EQ(QDir(dir()).entryList(u".zanvo-*"_s.split(u' '),
                                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    ASSERT_NE(QxMainServices().FCurrentSite, nullptr);
    EXPECT_EQ(QxMainServices().FCurrentSite->FSiteFileName, siteFile());

    // Not cancelled: the local site is the portable one, opened again.
    messages.clear();
    page->rbtUSBGet->click();
    tick(portableSite);
    answer(TAnswer::Yes);
    answer(TAnswer::Yes);
    answer(TAnswer::OK);
    page->btnUSBStart->click();
    EXPECT_TRUE(messages.value(2).startsWith(u"Websites transferred successfully from"_s))
        << messages.value(2).toStdString();
    // Opening the site again adds its working files to the fetched ones.
    const QStringList fetched = FileTree(siteDir());
    for (const QString &line : FileTree(portableSite)) {
        if (!line.startsWith(u"site13.xml="_s)) {
            EXPECT_TRUE(fetched.contains(line)) << line.toStdString();
        }
    }
    EXPECT_TRUE(siteDocument().contains("Bakery edited")) << "the fetched document";
    EXPECT_FALSE(QFileInfo::exists(siteDir() + u"/Data/local-only.txt"_s));
    ASSERT_NE(QxMainServices().FCurrentSite, nullptr);
    EXPECT_EQ(QxMainServices().FCurrentSite->FSiteFileName, siteFile());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(SitePortableTest, FetchRefusesASiteWhosePlaceLiesOutsideTheSitesFolder)
{
    // A link of the sites folder named like the portable site leads elsewhere: a copy would
    // write there.
    QTemporaryDir outside;
    const QString elsewhere = outside.path() + u'/';
    WriteBytes(elsewhere + u"keep.txt"_s, "keep");
    ASSERT_TRUE(QFile::link(elsewhere, dir() + u"/linked"_s));
    WriteBytes(portableDir() + u"Data/linked/site13.xml"_s, ReadBytes(siteFile()));
    WriteBytes(portableDir() + u"Data/linked/Data/x.txt"_s, "x");

    usePortableFolder();
    page->rbtUSBGet->click();
    tick(portableDir() + u"Data/linked/"_s);
    answer(TAnswer::OK);
    answer(TAnswer::OK);
    page->btnUSBStart->click();
    EXPECT_TRUE(messages.value(0).startsWith(u"The website <b>"_s)) << messages.value(0).toStdString();
    EXPECT_TRUE(messages.value(0).contains(u"cannot be transferred"_s));
    EXPECT_EQ(messages.value(1), u"Nothing to transfer"_s);
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList{u"keep.txt"_s});
}

} // namespace fqxSitePortable_test
