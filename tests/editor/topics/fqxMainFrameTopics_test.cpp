#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/SiteBuildFixture.h"
#include "support/ThemeFixture.h"
#include "support/TopicsStepFixture.h"
#include "support/ZanvoTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace fqxMainFrameTopics_test {

using namespace Qt::StringLiterals;

TEST_F(TopicsStepTest, EachTagShowsItsPageAndTheListIsRebuiltOnlyAfterAChange)
{
    site().SetSiteIntroPageUID(u"soon"_s);
    go(0);
    ASSERT_NE(frame->PreviewView(), nullptr);
    EXPECT_TRUE(frame->FCrmCreated);
    EXPECT_EQ(page(), frame->tabTopicProps);
    EXPECT_EQ(frame->cbxTopicList->currentIndex(), 1);
    EXPECT_EQ(shown(), topic(u"home"_s));
    EXPECT_TRUE(QxSettings::DesignEditing());
    EXPECT_FALSE(QxSettings::ThemeEditing());
    EXPECT_TRUE(frame->IsEditorActive());
    EXPECT_EQ(frame->OnContextHelp(), 37);

    const struct
    {
        int tag;
        const char *topic; // null: the new-topic page
    } cases[] = {{60 + 3, "photos"}, {53, "soon"}, {5, nullptr}, {8, nullptr}, {60 + 1, "about"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        go(c.tag);
        if (c.topic) {
            EXPECT_EQ(page(), frame->tabTopicProps);
            EXPECT_EQ(shown(), topic(QString::fromLatin1(c.topic)));
        } else {
            EXPECT_EQ(page(), frame->tabCreateTopic);
        }
    }

    // Without a change the list stays as it is, and the topic stays selected.
    const int about = frame->cbxTopicList->currentIndex();
    frame->cbxTopicList->setItemText(about, u"marker"_s);
    go(0);
    EXPECT_EQ(frame->cbxTopicList->itemText(about), u"marker"_s);
    EXPECT_EQ(shown(), topic(u"about"_s));
    // A modification of the site, or another edited language, rebuilds it around the topic.
    site().SetModified(true);
    go(0);
    EXPECT_NE(frame->cbxTopicList->itemText(about), u"marker"_s);
    EXPECT_EQ(shown(), topic(u"about"_s));
    frame->cbxTopicList->setItemText(about, u"marker"_s);
    form->cbxLangs->setCurrentIndex(1);
    form->cbxLangsChange();
    QCoreApplication::processEvents();
    EXPECT_NE(frame->cbxTopicList->itemText(about), u"marker"_s);
    EXPECT_EQ(shown(), topic(u"about"_s));

    // Leaving the step forgets the topic.
    frame->OnActivate(false, 0);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(TopicsStepTest, TheThemeEntrySetsUpOnceAndPreselectsItsElement)
{
    go(1);
    EXPECT_TRUE(QxSettings::ThemeEditing());
    EXPECT_FALSE(frame->IsEditorActive());
    EXPECT_FALSE(frame->sbtDelTopic->isVisible());
    EXPECT_TRUE(frame->btnLoadWebTheme->isVisible());
    // The slide topics: a blank first entry stands for no topic.
    ASSERT_GT(frame->findChild<QComboBox *>(u"cbxSliderTopics"_s)->count(), 1);
    EXPECT_EQ(frame->findChild<QComboBox *>(u"cbxSliderTopics"_s)->itemText(0), QString());
    // The tree was filled once the site was open; the theme button opens the quick panels.
    ASSERT_GT(frame->FThemeTree->FModel->rowCount(), 0);
    EXPECT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditThemeQuick);
    go(1);
    EXPECT_EQ(frame->FThemeSetups, 1);

    // A negative tag shows its element in the full editor; one that names none keeps it.
    go(-3);
    EXPECT_EQ(frame->FThemeTree->SelectedElement(), TQxTheme::GetElementIdx(u"pagehead"_s));
    EXPECT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditTheme);
    go(-99);
    EXPECT_EQ(frame->FThemeTree->SelectedElement(), TQxTheme::GetElementIdx(u"pagehead"_s));

    // Back to the content: the theme buttons go, the topic's buttons come back.
    go(0);
    EXPECT_FALSE(QxSettings::ThemeEditing());
    EXPECT_TRUE(frame->IsEditorActive());
    EXPECT_FALSE(frame->btnLoadWebTheme->isVisible());
    EXPECT_TRUE(frame->sbtDelTopic->isVisible());
}

TEST_F(TopicsStepTest, TheSidePanelFoldsAndComesBackToItsPlace)
{
    go(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->IsSidePanelVisible());
    const int left = frame->pnlPreview->x();
    const int width = frame->tabTopicProps->width();
    EXPECT_EQ(frame->pnlPreview->width(), width - left);
    // While the content is edited the toolbar spans the whole width.
    EXPECT_EQ(frame->pnlPreviewToolbar->x(), -1);

    frame->ShowSidePanel(false);
    EXPECT_FALSE(frame->IsSidePanelVisible());
    EXPECT_FALSE(frame->pgcEditor->isVisible());
    EXPECT_EQ(frame->pnlPreview->width(), width);
    EXPECT_FALSE(QxSettings::DesignEditing());
    frame->ShowSidePanel(true);
    EXPECT_EQ(frame->pnlPreview->x(), left);
    EXPECT_TRUE(frame->pgcEditor->isVisible());
    EXPECT_TRUE(QxSettings::DesignEditing());
    frame->ShowSidePanel(false);
    frame->ShowSidePanel(true);
    EXPECT_EQ(frame->pnlPreview->x(), left);
}

TEST_F(TopicsStepTest, ChoosingAnEntryLoadsItsDesignPage)
{
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));
    EXPECT_EQ(frame->PreviewPage()->url(),
              DesignAddress(site().GetPageFN(u"design"_s, QString(), topic(u"home"_s))));

    done.clear();
    const int shop = TopicListIndexOf(frame->cbxTopicList, TQxPageRef(topic(u"shop"_s)));
    frame->cbxTopicList->setCurrentIndex(shop);
    frame->lbxTopicListClick();
    ASSERT_TRUE(completed(done));
    EXPECT_TRUE(frame->PreviewPage()->url().toString().contains(u"=shop="_s));
    EXPECT_EQ(shown(), topic(u"shop"_s));

    // The terms entry shows the special page, without settings of its own.
    done.clear();
    frame->cbxTopicList->setCurrentIndex(frame->cbxTopicList->count() - 1);
    frame->lbxTopicListClick();
    ASSERT_TRUE(completed(done));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(frame->sbxTopic->isEnabled());

    // The first entry opens the new-topic page.
    frame->cbxTopicList->setCurrentIndex(0);
    frame->lbxTopicListClick();
    EXPECT_EQ(page(), frame->tabCreateTopic);
}

// One load of a design page makes the theme's style sheets once, however many times the page
// links them; a reload makes them once more.
TEST_F(TopicsStepTest, ADesignPageLoadMakesTheThemesStyleSheetsOnce)
{
    const QString logFile = filePath(u"sheets.log"_s);
    SetLogFile(logFile, 1);
    const auto reset = qScopeGuard([] { SetLogFile(QString(), 0); });
    const auto made = [&] {
        QFile file(logFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll()).count(u" GenerateCSS\r\n"_s);
    };
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));
    EXPECT_EQ(made(), 1);
    EXPECT_EQ(run(u"document.querySelectorAll('link[href*=\"_frame/style\"]').length"_s).toInt(),
              2);

    done.clear();
    frame->FChromiumView->Reload();
    ASSERT_TRUE(completed(done));
    EXPECT_EQ(made(), 2);
}

TEST_F(TopicsStepTest, ALinkOfThePageSelectsItsTopicAndLanguage)
{
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(60 + 4); // the shop
    ASSERT_TRUE(completed(done));

    ASSERT_TRUE(follow(u"TOPIC_UID_home"_s));
    // The first topic is the first entry after "Add a new topic".
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->cbxTopicList->currentIndex() == 1; }, 5000));
    EXPECT_EQ(shown(), topic(u"home"_s));

    const QString arabic =
        site().GetPageFN(u"design"_s, SiteBuild::kSecondLanguage, topic(u"about"_s));
    ASSERT_TRUE(follow(DesignAddress(arabic).toString()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == topic(u"about"_s); }, 5000));
    EXPECT_TRUE(form->cbxLangs->currentText().endsWith(u"=ar"_s));
    EXPECT_TRUE(frame->cbxLangs->currentText().endsWith(u"=ar"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->btnBrowseBack->isEnabled(); }, 5000));

    // The page opens no window of its own.
    run(u"window.opened = window.open('https://example.org/')"_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return run(u"!window.opened || window.opened.closed"_s).toBool(); }, 5000));
}

// An undo that removes the topic the design view shows: the view goes to a topic of the site as
// saved, and nothing asks for the removed topic's page, not even a reload afterwards.
TEST_F(TopicsStepTest, UndoingANewTopicShowsATopicThatExistsAndNeverAsksForTheRemovedOne)
{
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(2);
    frame->ResetTopicList();
    frame->nklStartNewTopicClick();
    QCoreApplication::processEvents();
    frame->edtNewTopicName->setText(u"Fresh"_s);
    frame->nklCreateTopic->click();
    ASSERT_TRUE(completed(done));
    ASSERT_NE(shown(), nullptr);
    const QString removed = shown()->GetTopicUID();
    ASSERT_TRUE(frame->PreviewPage()->url().toString().contains(u'=' + removed + u'='));

    const QString logFile = filePath(u"undo.log"_s);
    SetLogFile(logFile, 1);
    const auto reset = qScopeGuard([] { SetLogFile(QString(), 0); });
    QSignalSpy requested(frame->DesignContext(), &TQxDesignContext::DesignPageRequested);
    QueueModalAnswer([](QDialog &dialog) {
        dynamic_cast<QMessageBox &>(dialog).button(QMessageBox::Yes)->click();
    });
    done.clear();
    form->btnUndo->click();
    ASSERT_TRUE(completed(done));
    EXPECT_EQ(topic(removed), nullptr);
    EXPECT_EQ(shown(), topic(u"home"_s));
    EXPECT_TRUE(frame->PreviewPage()->url().toString().contains(u"=home="_s))
        << frame->PreviewPage()->url().toString().toStdString();

    // A reload, as many editing steps make, asks for the page shown again.
    done.clear();
    frame->FChromiumView->Reload();
    ASSERT_TRUE(completed(done));
    for (const QList<QVariant> &request : std::as_const(requested))
        EXPECT_FALSE(request.at(0).toString().contains(removed))
            << request.at(0).toString().toStdString();
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // The browser's navigations and the pages generated, and no error page.
    for (const QString &line : log.split(u"\r\n"_s)) {
        if (line.contains(u"request.url="_s) || line.contains(u"GeneratePage("_s)) {
            EXPECT_FALSE(line.contains(removed)) << line.toStdString();
        }
    }
    EXPECT_FALSE(log.contains(u"chrome-error"_s)) << log.toStdString();
}

class DesignStorageTest : public TopicsStepTest
{
protected:
    void openDesign()
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
    }
    // What the design page's storages hold: its local and session values of "k" and the names
    // of its databases, joined by "|". The names come from a promise, which the page settles into
    // a global.
    QString stored()
    {
        run(u"window.qxDatabases = undefined;"
            u"indexedDB.databases().then(function (d) {"
            u"  window.qxDatabases = d.map(function (x) { return x.name; }).join(','); });"_s);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return run(u"window.qxDatabases !== undefined"_s).toBool(); }, 10000));
        return run(u"[localStorage.getItem('k'), sessionStorage.getItem('k'),"
                   u" window.qxDatabases].join('|')"_s)
            .toString();
    }
    // Opens another copy of the build site, from its own folder, in the same window.
    void openOtherSite(const QString &name)
    {
        const QString folder = filePath(name);
        SiteBuild::WriteSite(folder);
        ASSERT_TRUE(form->OpenSite(folder + u"/site13.xml"_s, false, false, false));
        UseDefaultLayout(*site().FNewTheme);
    }
};

TEST_F(DesignStorageTest, ASitesDesignPagesDoNotSeeWhatAnotherSitesPagesStored)
{
    openDesign();
    const QUrl address = frame->PreviewPage()->url();
    ASSERT_EQ(address.scheme(), u"local"_s);
    EXPECT_TRUE(frame->PreviewPage()->profile()->isOffTheRecord());
    run(u"localStorage.setItem('k', 'A'); sessionStorage.setItem('k', 'A');"
        u"window.qxStored = false;"
        u"(function () {"
        u"  var db = indexedDB.open('site-a', 1);"
        u"  db.onupgradeneeded = function () { db.result.createObjectStore('s'); };"
        u"  db.onsuccess = function () {"
        u"    var t = db.result.transaction('s', 'readwrite');"
        u"    t.objectStore('s').put('A', 'k');"
        u"    t.oncomplete = function () { db.result.close(); window.qxStored = true; }; };"
        u"})();"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run(u"window.qxStored"_s).toBool(); }, 10000));
    ASSERT_EQ(stored(), u"A|A|site-a"_s);
    frame->tbZoom->setValue(15);

    // Another site in the same running program: the same design addresses, none of the values.
    openOtherSite(u"second"_s);
    openDesign();
    EXPECT_EQ(frame->PreviewPage()->url(), address);
    EXPECT_EQ(stored(), u"||"_s);
    // The step goes on as before on the new browser: its zoom, its dictionaries, its topics.
    EXPECT_DOUBLE_EQ(frame->PreviewView()->zoomFactor(), 1.5);
    EXPECT_EQ(frame->PreviewPage()->profile()->spellCheckLanguages(),
              site().GetSpellCheckingLanguages().split(u',', Qt::SkipEmptyParts));
    EXPECT_EQ(shown(), topic(u"home"_s));

    // Another topic of the same site keeps the site's browser and what its pages stored.
    run(u"localStorage.setItem('k', 'B')"_s);
    go(60 + 4);
    openDesign();
    EXPECT_EQ(run(u"localStorage.getItem('k')"_s).toString(), u"B"_s);

    // The same site opened again starts empty too: nothing of an earlier opening is kept.
    ASSERT_TRUE(form->OpenSite(site().FSiteFileName, false, false, false));
    UseDefaultLayout(*site().FNewTheme);
    openDesign();
    EXPECT_EQ(stored(), u"||"_s);
}

// One control of each kind that opens a dialog: a topic toolbar button, a paragraph editor
// button, a menu entry. Made while their dialogs are missing they are disabled and say why; made
// after the dialogs were installed they are enabled and open them.
class MissingDialogsTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        stubDialogs = false;
        TopicsStepTest::SetUp();
    }
};

TEST_F(MissingDialogsTest, AControlOfAMissingDialogIsDisabledAndSaysWhyUntilTheDialogIsThere)
{
    QStringList opened;
    const struct
    {
        const char *name;
        std::function<QObject *(TQxMainFrameTopics &)> control;
        std::function<void()> install;
    } cases[] = {
        {"site menu button", [](TQxMainFrameTopics &f) { return f.sbtEditMenu; },
         [&] {
             EditorHooks().DialogSiteMenu = [&](const TQxDialogSiteMenuArgs &) {
                 opened << u"site menu"_s;
                 return TQxDialogSiteMenuResult{};
             };
         }},
        {"paragraph properties button",
         [](TQxMainFrameTopics &f) { return f.FFrameBrick->sbtParagProps; },
         [&] {
             EditorHooks().DialogParagProps = [&](const TQxDialogParagPropsArgs &) {
                 opened << u"paragraph properties"_s;
                 return TQxDialogParagPropsResult{};
             };
         }},
        {"save as PDF entry", [](TQxMainFrameTopics &f) { return f.mnuSaveAsPDF; },
         [&] {
             EditorHooks().DialogPrintSaveAsPdf = [&](const TQxDialogPrintSaveAsPdfArgs &) {
                 opened << u"pdf"_s;
                 return TQxDialogPrintSaveAsPdfResult{};
             };
         }},
    };
    const auto state = [](QObject *control) {
        if (auto *action = qobject_cast<QAction *>(control))
            return std::pair{action->isEnabled(), action->toolTip()};
        auto *widget = qobject_cast<QWidget *>(control);
        return std::pair{widget->isEnabledTo(widget->window()), widget->toolTip()};
    };
    // The paragraph editor holds a paragraph, so that nothing but the dialog disables it.
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *paragraph = TQxTopic::Item_ReadBrickVals(home->Item_GetAllItems().at(0)).at(0);
    frame->FFrameBrick->MapToBrickVal(home, nullptr, paragraph, QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [enabled, tip] = state(c.control(*frame));
        EXPECT_FALSE(enabled);
        EXPECT_EQ(tip, DialogUnavailableText());
        c.install();
    }

    auto *other = new TQxMainFrameTopics(form->PageControlMain);
    const auto closeOther = qScopeGuard([other] {
        other->OnBeforeClose();
        delete other;
    });
    other->FFrameBrick->MapToBrickVal(home, nullptr, paragraph, QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [enabled, tip] = state(c.control(*other));
        EXPECT_TRUE(enabled);
        EXPECT_NE(tip, DialogUnavailableText());
    }
    // An enabled control opens its dialog.
    other->sbtEditMenu->click();
    EXPECT_EQ(opened, QStringList{u"site menu"_s});
}

TEST_F(TopicsStepTest, F2OpensTheInlineEditorOnTheParagraphAndKeysReachTheShortcuts)
{
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *item = home->Item_GetAllItems().at(0);
    TXMLTag *text = home->Item_GetFirstBrickVal(item);
    ASSERT_NE(text, nullptr);
    const QString id = home->BrickVal_GetUId(text);
    ASSERT_TRUE(run(u"!!document.getElementById(%1)"_s.arg(EncodeJSONString(id))).toBool());

    QWidget *keys = frame->PreviewView()->focusProxy();
    ASSERT_NE(keys, nullptr);
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F2, modifiers);
        QCoreApplication::sendEvent(keys, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F2, modifiers);
        QCoreApplication::sendEvent(keys, &up);
    };
    const auto editing = [&] {
        return run(u"activeEditorElement ? (activeEditorElement.tagName + '.' + "
                   u"activeEditorElement.className) : ''"_s)
            .toString();
    };

    // Without a paragraph, or with the full-screen preview, nothing opens.
    press(Qt::NoModifier);
    QTest::qWait(300);
    EXPECT_EQ(editing(), QString());
    frame->FFrameBrick->MapToBrickVal(home, item, text, u"1"_s);
    frame->ShowSidePanel(false);
    press(Qt::NoModifier);
    QTest::qWait(300);
    EXPECT_EQ(editing(), QString());
    frame->ShowSidePanel(true);

    press(Qt::NoModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editing().contains(u"ptext"_s); }, 5000))
        << editing().toStdString();
    run(u"activeEditor.destroy(); activeEditorElement.setAttribute('contenteditable','false');"
        u"activeEditor = 0; activeEditorElement = 0;"_s);
    press(Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editing().startsWith(u"H2"_s); }, 5000))
        << editing().toStdString();

    // Every key goes to the main window's shortcuts, once: F10 folds the step toolbar.
    const bool toolbar = form->pnlToolbar->isVisible();
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QCoreApplication::sendEvent(keys, &f10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->pnlToolbar->isVisible() != toolbar; }, 5000));
    QTest::qWait(100);
    EXPECT_NE(form->pnlToolbar->isVisible(), toolbar);
}

// The user's own gestures on the real design page: mouse buttons and keys reach the page's view
// as the window system hands them over, never as a script.
class DesignGesturesTest : public TopicsStepTest
{
protected:
    void open()
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
    }
    // The widget of the view that takes the mouse and the keys.
    QWidget *input() { return frame->PreviewView()->focusProxy(); }
    // The middle of the text of the paragraph, in the view, brought into sight first.
    QPoint textOf(const QString &handle)
    {
        const QVariantList xy =
            run(u"(function(){var p=document.querySelector(\".qx-para[data-pbv='%1'] .ptext\");"
                u"if(!p)return [];p.scrollIntoView({block:'center'});"
                u"var r=p.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()"_s
                    .arg(handle))
                .toList();
        if (xy.size() != 2)
            return QPoint(-1, -1);
        const qreal zoom = frame->PreviewView()->zoomFactor();
        return QPoint(qRound(xy.at(0).toDouble() * zoom), qRound(xy.at(1).toDouble() * zoom));
    }
    QString editing()
    {
        return run(u"activeEditorElement ? (activeEditorElement.tagName + '.' + "
                   u"activeEditorElement.className) : ''"_s)
            .toString();
    }
    TXMLTag *paragraph(int index)
    {
        TXMLTag *item = topic(u"home"_s)->Item_GetAllItems().at(0);
        return TQxTopic::Item_ReadBrickVals(item).at(index);
    }
};

TEST_F(DesignGesturesTest, AClickBindsTheParagraphAndTypedKeysReachTheSavedSite)
{
    open();
    TXMLTag *item = topic(u"home"_s)->Item_GetAllItems().at(0);
    TXMLTag *last = TQxTopic::Item_ReadBrickVals(item).last();
    ASSERT_NE(last, nullptr);
    const QString handle = site().ElementHandle(last);
    QTest::qWait(300);
    const QPoint at = textOf(handle);
    ASSERT_GE(at.x(), 0) << "the paragraph is not in the page";
    QTest::qWait(300);

    // One click on the paragraph: the editor takes it up.
    QTest::mouseClick(input(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->FFrameBrick->FBrickVal == last; }, 10000));

    // A double-click opens the inline editor; the keys go where the caret is.
    // Two presses in a row, as a hand makes a double-click: the browser counts them itself.
    // (The test library spaces its own clicks so that they never make one.)
    QWidget *target = input();
    const QPointF global = target->mapToGlobal(QPointF(at));
    quint64 time = QDateTime::currentMSecsSinceEpoch() & 0xffffffff;
    for (int press = 0; press < 2; ++press) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const bool down = type == QEvent::MouseButtonPress;
            QMouseEvent event(type, QPointF(at), global, Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            event.setTimestamp(time += 30);
            QApplication::sendEvent(target, &event);
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing().contains(u"ptext"_s); }, 10000))
        << editing().toStdString();
    QTest::keyClick(input(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(input(), u"Qwerty typed"_s);
    const auto stored = [&] { return site().ReadLocString(last, u"text"_s, QString()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored().contains(u"Qwerty typed"_s); }, 10000))
        << stored().toStdString();

    // What the user typed is in the site's file once saved.
    ASSERT_TRUE(form->SaveSite(true));
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(site().FSiteFileName)).contains(u"Qwerty typed"_s));
}

TEST_F(DesignGesturesTest, F10ReachesTheShortcutsOnceAndF2TakesAHostileIdAsText)
{
    // Every paragraph id that tries to leave its attribute, its script string or its page.
    const QStringList ids = {u"p\"</script><script>window.qxOwned=1</script>"_s,
                             u"p');window.qxOwned=1;//"_s, u"p\\\" onclick=\"window.qxOwned=1"_s};
    TXMLTag *first = paragraph(0);
    TXMLTag *second = paragraph(1);
    first->SetAttr(u"uid"_s, ids.at(0));
    second->SetAttr(u"uid"_s, ids.at(1));
    open();
    QTest::qWait(300);
    EXPECT_TRUE(run(u"typeof window.qxOwned"_s).toString() == u"undefined"_s);

    // One key press, one run of the step's shortcut: F10 folds the step toolbar once.
    int shown = 0;
    int hidden = 0;
    struct Watch : QObject
    {
        int &shown, &hidden;
        Watch(int &s, int &h)
            : shown(s)
            , hidden(h)
        {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                ++shown;
            else if (event->type() == QEvent::Hide)
                ++hidden;
            return false;
        }
    } watch(shown, hidden);
    form->pnlToolbar->installEventFilter(&watch);
    input()->setFocus();
    QTest::keyClick(input(), Qt::Key_F10);
    QTest::qWait(500);
    form->pnlToolbar->removeEventFilter(&watch);
    EXPECT_EQ(shown + hidden, 1);

    // F2 opens the editor on the paragraph whatever its id holds, and nothing of the id runs.
    for (TXMLTag *para : {first, second}) {
        SCOPED_TRACE(para->GetAttr(u"uid"_s).toStdString());
        run(u"if(activeEditor){activeEditor.destroy();"
            u"activeEditorElement.setAttribute('contenteditable','false');}"
            u"activeEditor=0;activeEditorElement=0;"_s);
        frame->FFrameBrick->MapToBrickVal(topic(u"home"_s), para->Parent()->Parent(), para,
                                          site().ElementHandle(para));
        QTest::keyClick(input(), Qt::Key_F2);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return run(u"activeEditorElement?activeEditorElement.closest('[id]').id:''"_s)
                           .toString() == para->GetAttr(u"uid"_s);
            },
            5000));
        EXPECT_EQ(run(u"typeof window.qxOwned"_s).toString(), u"undefined"_s);
    }
}

TEST_F(TopicsStepTest, APlaceholderLinkOffersANewTopicAndTheStepEndsItsWork)
{
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    go(0);
    ASSERT_TRUE(completed(done));
    // The user's dictionaries follow the site's languages unless spell checking is off.
    QWebEngineProfile *profile = frame->PreviewPage()->profile();
    EXPECT_TRUE(profile->isSpellCheckEnabled());
    EXPECT_EQ(profile->spellCheckLanguages(),
              site().GetSpellCheckingLanguages().split(u',', Qt::SkipEmptyParts));

    // A link of a template that leads nowhere yet: "No" keeps the page, "Yes" makes a topic.
    const QString placeholder = MakerHomeAddress() + u"/?topic-p2"_s;
    QStringList questions;
    for (const int answer : {int(QMessageBox::No), int(QMessageBox::Yes)}) {
        QueueModalAnswer([answer, &questions](QDialog &dialog) {
            auto &box = dynamic_cast<QMessageBox &>(dialog);
            questions << box.text();
            box.button(QMessageBox::StandardButton(answer))->click();
        });
        run(u"window.location = "_s + EncodeJSONString(placeholder));
        EXPECT_TRUE(QTest::qWaitFor([&] { return PendingModalAnswers() == 0; }, 10000));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions.at(0).contains(QUrl(MakerHomeAddress()).host()));
    EXPECT_EQ(frame->FParentTopicLink, topic(u"home"_s));
    EXPECT_EQ(frame->FParentTopicLinkRef, placeholder);
    EXPECT_EQ(page(), frame->tabCreateTopic);
    frame->nklCreateTopicCancelClick();
    EXPECT_EQ(frame->FParentTopicLink, nullptr);
    EXPECT_EQ(page(), frame->tabTopicProps);

    // Adding a paragraph waits for the page's animations to stop and the message to end.
    frame->StopPreviewAnimations(true);
    frame->StopPreviewAnimations(false);
    EXPECT_TRUE(frame->FAddParaRequests.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->FAddParaRequests, QList<int>({1, 0}));

    // No frame of a missing video.
    EXPECT_EQ(frame->GrabVideoFrame(QString(), 1), QString());
    EXPECT_EQ(frame->GrabVideoFrame(siteDir() + u"/none.mp4"_s, 1), QString());

    // Closing ends the browsers, also while a page loads, within the bounded wait.
    frame->lbxTopicListClick();
    QElapsedTimer closing;
    closing.start();
    frame->OnBeforeClose();
    EXPECT_LT(closing.elapsed(), 3 * TQxMainFrameTopics::kCloseWait);
    EXPECT_EQ(frame->PreviewView(), nullptr);
    EXPECT_EQ(frame->DesignContext()->Site(), nullptr);
}

TEST_F(SiteTest, ASiteWithoutTopicsShowsItsTermsPage)
{
    openTopics(QString());
    TQxMainForm form;
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    ProgramServices().Settings().WriteBool(u"General"_s, u"SpellChecking"_s, false);
    auto *frame = new TQxMainFrameTopics(form.PageControlMain);
    form.PageControlMain->addWidget(frame);
    form.GotoFrame(40, 0);
    ASSERT_EQ(frame->cbxTopicList->count(), 2);
    EXPECT_EQ(frame->cbxTopicList->currentIndex(), 1);
    EXPECT_TRUE(TopicListEntryPage(frame->cbxTopicList, 1).IsPfn(5));
    EXPECT_EQ(frame->FCurrentTopic, nullptr);
    EXPECT_EQ(frame->FramePageControl->currentWidget(), frame->tabTopicProps);
    EXPECT_FALSE(frame->PreviewPage()->profile()->isSpellCheckEnabled());
    frame->OnBeforeClose();
    form.CloseSite(true);
}

TEST_F(SiteTest, TheFontListTakesTheProgramsFontArchivesAfterItsFirstEntry)
{
    main.dataDir = filePath(u"data"_s) + u'/';
    const QString fonts = main.dataDir + u"templates/fonts/"_s;
    ASSERT_TRUE(QDir().mkpath(fonts));
    for (const char *name : {"b.zip", "A.zip", "fonts.txt", "c.ttf"}) {
        QFile file(fonts + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (qstrcmp(name, "fonts.txt") == 0)
            file.write("Default\n'Arial'\n*Custom\n");
    }
    TQxMainFrameTopics frame;
    QComboBox *list = frame.findChild<QComboBox *>(u"cbxFontF"_s);
    ASSERT_NE(list, nullptr);
    const auto entries = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };
    const QStringList kept = {u"Default"_s, u"'Arial'"_s, u"*Custom"_s};
    EXPECT_EQ(entries(),
              QStringList({u"Default"_s, u"A.zip"_s, u"b.zip"_s, u"'Arial'"_s, u"*Custom"_s}));
    frame.ClearWebFontEntries(list);
    EXPECT_EQ(entries(), kept);
    // Taken out and put in again, the archives come once.
    frame.AddWebFontArchives(list);
    frame.ClearWebFontEntries(list);
    frame.AddWebFontArchives(list);
    EXPECT_EQ(entries().size(), 5);
}

} // namespace fqxMainFrameTopics_test
