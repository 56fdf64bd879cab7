// The rule files and the error pages of the options step through their controls.
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/forms/fqxDialogHtmlHead.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <memory>

namespace fqxSettingsErrorsRules_test {

using namespace Qt::StringLiterals;

namespace {

const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

class RulesPageTest : public SiteTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        SetModalAnswersRequired(false);
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(45, {});
        SiteTest::TearDown();
    }
    void start()
    {
        openTopics(kPlainSite);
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
        reload();
        SetModalAnswersRequired(true);
    }
    // Leaves the step and comes back after a change, as the user would.
    void reload()
    {
        frame->FSkipOnActivate = false;
        form->GotoFrame(45, 10);
        QCoreApplication::processEvents();
    }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    QPushButton *button(const char *name) const
    {
        return frame->findChild<QPushButton *>(QLatin1StringView(name));
    }
    QString errorList() const { return QxSettings::Get(site(), TQxSite::kRowErrorPageCodes); }
    QList<bool> checks() const
    {
        QList<bool> result;
        for (int i = 0; i < frame->lvwHttpErrors->topLevelItemCount(); ++i)
            result << (frame->lvwHttpErrors->topLevelItem(i)->checkState(0) == Qt::Checked);
        return result;
    }
    static void typeAndOK(const QString &text)
    {
        QueueModalAnswer([text](QDialog &dialog) {
            auto &editor = dynamic_cast<TqxDialogHtmlHead &>(dialog);
            editor.Editor()->setPlainText(text);
            editor.btnOK->click();
        });
    }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSettings *frame = nullptr;
};

} // namespace

TEST_F(RulesPageTest, TheCardsFollowTheFilesThroughCreateEditAndDelete)
{
    start();
    const QString robots = site().FDirData + u"robots.txt"_s;
    EXPECT_EQ(frame->CardPanelRobots->currentWidget()->objectName(), u"cpnlNoRobots"_s);
    EXPECT_EQ(frame->CardPanelHtaccess->currentWidget()->objectName(), u"cpnlNoHtaccess"_s);

    typeAndOK(u"User-agent: *\nDisallow: /é/"_s);
    button("btnRobotsCreateNew")->click();
    EXPECT_EQ(frame->CardPanelRobots->currentWidget()->objectName(), u"cpnlHasRobots"_s);
    EXPECT_EQ(ReadBytes(robots), QByteArray("User-agent: *\r\nDisallow: /\xc3\xa9/\r\n"));

    // An edited .htaccess is UTF-8 as a created one: the build reads both the same way.
    typeAndOK(u"# café"_s);
    button("btnHtaccessCreateNew")->click();
    typeAndOK(u"# crème"_s);
    button("btnHtaccessEdit")->click();
    EXPECT_EQ(ReadBytes(site().FDirData + u"htaccess.txt"_s), QByteArray("# cr\xc3\xa8me\r\n"));
    EXPECT_EQ(frame->CardPanelHtaccess->currentWidget()->objectName(), u"cpnlHasHtaccess"_s);

    QueueModalAnswer(mrYes);
    QueueModalAnswer(mrOK);
    button("btnRobotsDelete")->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_FALSE(QFile::exists(robots));
    EXPECT_EQ(frame->CardPanelRobots->currentWidget()->objectName(), u"cpnlNoRobots"_s);
}

TEST_F(RulesPageTest, AddedRobotsFileInUtf16IsStoredAsUtf8)
{
    start();
    const QString source = dir() + u"/mine.txt"_s;
    QByteArray utf16("\xff\xfe");
    for (QChar c : u"Disallow: /ü/"_s)
        utf16 += QByteArray(reinterpret_cast<const char *>(&c), 2);
    WriteBytes(source, utf16);
    QueueModalAnswer([source](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        // Typed into the name field, as the folder's listing may not have come yet.
        auto *name = files.findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_TRUE(name);
        files.setDirectory(QFileInfo(source).absolutePath());
        name->setText(QFileInfo(source).fileName());
        static_cast<QDialog &>(files).accept();
    });
    QueueModalAnswer(mrOK); // the "added" message
    button("btnRobotsAddFile")->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(ReadBytes(site().FDirData + u"robots.txt"_s), QByteArray("Disallow: /\xc3\xbc/"));
    EXPECT_TRUE(site().Modified());
}

TEST_F(RulesPageTest, DeletingAFileAnotherProgramRemovedSaysNothing)
{
    start();
    typeAndOK(u"Deny from all"_s);
    button("btnHtaccessCreateNew")->click();
    ASSERT_TRUE(site().Save());
    ASSERT_FALSE(site().Modified());
    ASSERT_TRUE(QFile::remove(site().FDirData + u"htaccess.txt"_s));
    QueueModalAnswer(mrYes); // only the question: any other box would throw
    button("btnHtaccessDelete")->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_FALSE(site().Modified());
}

TEST_F(RulesPageTest, ErrorRowsStoreTheirCodesAndNoneForNoCode)
{
    start();
    EXPECT_FALSE(frame->pnlErrorPages->isEnabled()) << "error pages off";
    EXPECT_EQ(checks(), QList<bool>(24, false));

    frame->chkUseErrorPages->click();
    EXPECT_TRUE(frame->pnlErrorPages->isEnabled());
    reload();
    EXPECT_EQ(checks(), QList<bool>(24, true)) << "an empty list means every code";

    button("lylHttpErrorsUnselectAll")->click();
    EXPECT_EQ(errorList(), u"none"_s);
    reload();
    EXPECT_EQ(checks(), QList<bool>(24, false));

    frame->lvwHttpErrors->topLevelItem(4)->setCheckState(0, Qt::Checked);
    frame->lvwHttpErrors->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(errorList(), u"400=on;404=on"_s);
    EXPECT_FALSE(frame->lvwHttpErrors->topLevelItem(0)->text(2).isEmpty());
    EXPECT_TRUE(frame->lvwHttpErrors->topLevelItem(1)->text(2).isEmpty());

    frame->chkUseErrorPages->click();
    reload();
    EXPECT_EQ(checks(), QList<bool>(24, false));
    EXPECT_FALSE(frame->pnlErrorPages->isEnabled());
    EXPECT_EQ(errorList(), u"400=on;404=on"_s) << "the list stays as it was";
}

} // namespace fqxSettingsErrorsRules_test
