#pragma once

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/DialogStubs.h"
#include "support/PageScript.h"
#include "support/SiteBuildFixture.h"
#include "support/ThemeFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// The main window with the build site open and the topics step as its only step; the design
// view is made on the first "go".
class TopicsStepTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        if (stubDialogs)
            InstallCancellingDialogs();
        SiteBuild::WriteSite(siteDir());
        form = std::make_unique<TQxMainForm>();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        UseDefaultLayout(*site().FNewTheme);
        frame = new TQxMainFrameTopics(form->PageControlMain);
        form->PageControlMain->addWidget(frame);
        form->FillLangList();
        form->resize(1280, 800);
        form->show();
    }
    void TearDown() override
    {
        if (form) {
            frame->OnBeforeClose();
            form->CloseSite(true);
            form.reset();
        }
        SiteBuildTest::TearDown();
    }

    TQxSite &site() { return *form->FCurrentSite; }
    TQxTopic *topic(const QString &uid) { return site().GetTopicFromUID(uid); }
    TQxTopic *shown() { return frame->FCurrentTopic; }
    QWidget *page() { return frame->FramePageControl->currentWidget(); }
    // Shows the step with the tag and lets the queued calls run.
    void go(int tag)
    {
        form->GotoFrame(40, tag);
        QCoreApplication::processEvents();
    }
    // Waits until the design page reported the end of its load.
    bool completed(QSignalSpy &spy) { return !spy.isEmpty() || spy.wait(30000); }
    // A design page running many objects on a busy machine may pause for a while: a script
    // that answers at all answers well within this.
    QVariant run(const QString &script)
    {
        return RunPageScript(frame->PreviewPage(), script, 30000);
    }
    // Loads a design page as a link of the page would, and waits for its end.
    bool follow(const QString &address)
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        run(QStringLiteral("window.location = ") + EncodeJSONString(address));
        return completed(done);
    }

    // The frame is made with every dialog there (answering Cancel), unless a test sets it
    // false before SetUp to see the controls of missing dialogs.
    bool stubDialogs = true;
    // The dialogs installed for the test go with it.
    TQxEditorHookScope dialogHooks;
    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameTopics *frame = nullptr;
};

// The home page of the build site in the design view, with the program's own editor dialogs
// installed; queued modal answers go with the test.
class EditorDialogsPageTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        InstallEditorDialogs();
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
    }
    void TearDown() override
    {
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }
};

// A topics step whose menus are recorded instead of shown: what the last one opened showed,
// enabled and named its entries while it was open.
class TopicsMenuTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        frame->FPopupMenu = [this](QMenu *menu, const QPoint &at) {
            opened = menu;
            openedAt = at;
            visibleEntries.clear();
            enabled.clear();
            captions.clear();
            collect(menu);
        };
    }
    bool isShown(const char *name) const
    {
        return visibleEntries.contains(QString::fromLatin1(name));
    }
    bool isEnabled(const char *name) const { return enabled.contains(QString::fromLatin1(name)); }
    QString caption(const char *name) const { return captions.value(QString::fromLatin1(name)); }

    QMenu *opened = nullptr;
    QPoint openedAt;
    QStringList visibleEntries;
    QStringList enabled;
    QHash<QString, QString> captions;

private:
    void collect(QMenu *menu)
    {
        for (QAction *action : menu->actions()) {
            const QString name =
                action->menu() ? action->menu()->objectName() : action->objectName();
            if (action->isVisible())
                visibleEntries << name;
            if (action->isEnabled())
                enabled << name;
            captions[name] = action->menu() ? action->menu()->title() : action->text();
            if (action->menu())
                collect(action->menu());
        }
    }
};
