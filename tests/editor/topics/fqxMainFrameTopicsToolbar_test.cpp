#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include "support/HostileValues.h"
#include "support/TopicsStepFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

namespace fqxMainFrameTopicsToolbar_test {

using namespace Qt::StringLiterals;

class TopicsToolbarTest : public TopicsStepTest
{
protected:
    // Shows the step on the home page and waits until its design page has loaded.
    void open()
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
    }
    // Loads the topic's design page through the topic list and waits for its end.
    bool choose(const QString &uid)
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        frame->cbxTopicList->setCurrentIndex(
            TopicListIndexOf(frame->cbxTopicList, TQxPageRef(topic(uid))));
        frame->lbxTopicListClick();
        return completed(done);
    }
    QString address() { return frame->PreviewPage()->url().toString(); }
    // Runs the search for text; the number of matches the browser found.
    int search(const QString &text)
    {
        QSignalSpy finished(frame->PreviewPage(), &QWebEnginePage::findTextFinished);
        frame->edtFindText->setText(text);
        frame->sbtFindTextClick();
        if (finished.isEmpty() && !finished.wait(10000))
            return -1;
        return finished.takeFirst().at(0).value<QWebEngineFindTextResult>().numberOfMatches();
    }
    // Answers the next message box with OK and returns its text, once it has shown.
    QString nextMessage()
    {
        auto text = std::make_shared<QString>();
        QueueModalAnswer([text](QDialog &dialog) {
            auto &box = dynamic_cast<QMessageBox &>(dialog);
            *text = box.text();
            box.done(QMessageBox::Ok);
        });
        EXPECT_TRUE(QTest::qWaitFor([] { return PendingModalAnswers() == 0; }, 10000));
        ClearModalAnswers();
        return *text;
    }
    QWidget *browser() { return frame->crwPreview; }
};

// Counts the key presses that reach a widget.
class KeyCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// A step that records how it was shown.
class RecordingFrame : public TQxCustomMainForm
{
public:
    explicit RecordingFrame(int id) { FFrameID = id; }
    void OnActivate(bool bActivate, int Tag) override
    {
        if (bActivate)
            tags << Tag;
    }
    QList<int> tags;
};

TEST_F(TopicsToolbarTest, DevicesGiveTheBrowserTheirWidthCentredInThePanel)
{
    open();
    const int scrollBar = frame->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const auto checkedRow = [&] {
        int row = -1;
        const QList<QAction *> items = frame->popDevices->actions();
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i)->isChecked())
                row = row < 0 ? i : 99;
        return row;
    };
    const auto centred = [&] {
        const int left = browser()->x();
        EXPECT_EQ(left, (frame->pnlPreview->width() - browser()->width()) / 2);
        EXPECT_LE(std::abs(2 * left + browser()->width() - frame->pnlPreview->width()), 1);
        EXPECT_TRUE(frame->shpLeft->isVisible());
        EXPECT_EQ(frame->shpLeft->geometry(), QRect(left - 1, 0, 1, frame->pnlPreview->height()));
        EXPECT_EQ(frame->shpRight->x(), left + browser()->width());
        EXPECT_EQ(browser()->height(), frame->pnlPreview->height());
    };
    ASSERT_EQ(frame->popDevices->actions().size(), 4);
    EXPECT_EQ(frame->pnlPreview->property("Tag").toInt(), -1);
    EXPECT_EQ(checkedRow(), 0);

    const struct
    {
        int asked;
        int row;
        int width;
    } cases[] = {{1, 1, 414}, {3, 3, 1024}, {4, 0, -1}, {2, 2, 768}, {-1, 0, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        frame->SetPreviewDevice(c.asked);
        QCoreApplication::processEvents();
        EXPECT_EQ(checkedRow(), c.row);
        if (c.width < 0) {
            EXPECT_EQ(frame->pnlPreview->property("Tag").toInt(), -1);
            EXPECT_EQ(browser()->geometry(), frame->pnlPreview->rect());
            EXPECT_FALSE(frame->shpLeft->isVisible());
            EXPECT_FALSE(frame->shpRight->isVisible());
        } else {
            EXPECT_EQ(frame->pnlPreview->property("Tag").toInt(), c.row);
            EXPECT_EQ(browser()->width(), c.width + scrollBar);
            centred();
        }
    }

    // The large tablet is wider than the panel: the browser overhangs both sides evenly, and
    // comes back inside when the window grows.
    frame->SetPreviewDevice(3);
    ASSERT_LT(frame->pnlPreview->width(), 1024 + scrollBar);
    EXPECT_LT(browser()->x(), 0);
    centred();
    form->resize(2000, 800);
    QCoreApplication::processEvents();
    ASSERT_GT(frame->pnlPreview->width(), 1024 + scrollBar);
    EXPECT_GT(browser()->x(), 0);
    centred();

    // The menu, the viewport buttons and no sender at all choose their rows.
    frame->popDevices->actions().at(2)->trigger();
    EXPECT_EQ(frame->pnlPreview->property("Tag").toInt(), 2);
    EXPECT_TRUE(frame->sbtiPadView->isChecked());
    frame->sbtSmartphoneView->click();
    EXPECT_EQ(frame->pnlPreview->property("Tag").toInt(), 1);
    EXPECT_EQ(checkedRow(), 1);
    frame->sbtComputerView->click();
    EXPECT_EQ(frame->pnlPreview->property("Tag").toInt(), -1);
    frame->SetPreviewDevice(1);
    frame->popDevicesClick(nullptr);
    EXPECT_EQ(frame->pnlPreview->property("Tag").toInt(), -1);
    EXPECT_EQ(checkedRow(), 0);
    EXPECT_TRUE(frame->sbtComputerView->isChecked());
    EXPECT_FALSE(frame->sbtSmartphoneView->isChecked());
}

TEST_F(TopicsToolbarTest, SearchFindsTheTypedTextLiterallyAndSaysWhenItCannot)
{
    open();
    // Every text the user may search for stands in the page, one per line; an alert of the page
    // would be counted.
    QStringList texts;
    for (const HostileValue &hostile : HostileValues()) {
        const QString &value = hostile.value;
        if (!value.contains(u'\r') && !value.contains(u'\n') && !value.contains(QChar(0x2028)))
            texts << value;
    }
    texts << u"both \"double\" and 'single' quotes"_s;
    for (const QString &text : std::as_const(texts))
        run(u"var line = document.createElement('div');"
            u"line.appendChild(document.createTextNode(%1));"
            u"document.body.appendChild(line);"_s.arg(EncodeJSONString(text)));
    run(u"window.alerts = 0; window.alert = function() { ++window.alerts; };"_s);

    for (const QString &text : std::as_const(texts)) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_GE(search(text), 1);
    }
    EXPECT_EQ(run(u"window.alerts"_s).toInt(), 0);

    // Enter in the box searches, and the key goes no further.
    KeyCounter toolbarKeys;
    frame->pnlPreviewToolbar->installEventFilter(&toolbarKeys);
    QSignalSpy finished(frame->PreviewPage(), &QWebEnginePage::findTextFinished);
    frame->edtFindText->setText(texts.first());
    QTest::keyClick(frame->edtFindText, Qt::Key_Return);
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(10000));
    EXPECT_GE(finished.first().at(0).value<QWebEngineFindTextResult>().numberOfMatches(), 1);
    EXPECT_EQ(toolbarKeys.presses, 0);

    // A text made only of blanks is refused; a missing text is told, once the search ended.
    frame->edtFindText->setText(u"   "_s);
    frame->sbtFindTextClick();
    EXPECT_EQ(nextMessage(), _("Please enter the text to search for in this page"));
    EXPECT_EQ(search(u"zanvo-nowhere-in-this-page"_s), 0);
    EXPECT_EQ(nextMessage(), _("Not found"));
    EXPECT_EQ(run(u"window.alerts"_s).toInt(), 0);
}

TEST_F(TopicsToolbarTest, TheLanguageListShowsNamesAndKeepsTheEditedLanguage)
{
    open();
    ASSERT_EQ(frame->cbxLangs->count(), 2);
    EXPECT_EQ(frame->cbxLangs->itemText(0), LanguageCodeToName(u"en"_s) + u"=en"_s);
    EXPECT_TRUE(frame->cbxLangs->isEnabled());

    // The list shows the names: in its closed box as a plain list would show them.
    QComboBox plain(frame->pnlPreviewToolbar);
    plain.setFixedSize(frame->cbxLangs->size());
    plain.addItem(LanguageCodeToName(u"en"_s));
    plain.hide();
    EXPECT_EQ(frame->cbxLangs->grab().toImage(), plain.grab().toImage());
    const struct
    {
        const char16_t *entry;
        const char16_t *shown;
    } captions[] = {{u"English=en", u"English"}, {u"en", u"en"}, {u"a=b=c", u"a"}, {u"=xx", u"xx"}};
    for (const auto &c : captions)
        EXPECT_EQ(TQxMainFrameTopics::LangEntryCaption(QString::fromUtf16(c.entry)),
                  QString::fromUtf16(c.shown));
    // An entry of the list draws its name, and greyed when the list is disabled.
    const auto drawn = [&](const QString &entry, bool enabled) {
        QImage image(120, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.palette = frame->cbxLangs->palette();
        option.font = frame->cbxLangs->font();
        option.fontMetrics = frame->cbxLangs->fontMetrics();
        option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        TQxMainFrameTopics::cbxLangsDrawItem(&painter, option, entry);
        return image;
    };
    EXPECT_EQ(drawn(u"English=en"_s, true), drawn(u"English"_s, true));
    EXPECT_NE(drawn(u"English=en"_s, true), drawn(u"English=en"_s, false));

    // The chosen language stays chosen when the site's languages change order.
    frame->cbxLangs->setCurrentIndex(1);
    ASSERT_TRUE(site().AddLanguage(u"fr"_s));
    ASSERT_TRUE(site().MoveLanguage(u"ar"_s, false));
    frame->FillLangList();
    ASSERT_EQ(frame->cbxLangs->count(), 3);
    EXPECT_EQ(frame->cbxLangs->itemText(1), LanguageCodeToName(u"fr"_s) + u"=fr"_s);
    EXPECT_EQ(frame->cbxLangs->currentIndex(), 2);
    EXPECT_TRUE(frame->cbxLangs->currentText().endsWith(u"=ar"_s));

    // The languages button opens the options step's page of the languages.
    auto *options = new RecordingFrame(45);
    form->PageControlMain->addWidget(options);
    frame->sbtLanguages->click();
    EXPECT_EQ(options->tags, QList<int>({4}));
}

TEST_F(TopicsToolbarTest, SwitchingTheLanguageShowsTheDesignPageInIt)
{
    open();
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    frame->cbxLangs->setCurrentIndex(1);
    frame->cbxLangsChange();
    ASSERT_TRUE(completed(done));
    EXPECT_EQ(site().FML_LangISO639, SiteBuild::kSecondLanguage);
    EXPECT_TRUE(form->cbxLangs->currentText().endsWith(u"=ar"_s));
    EXPECT_EQ(frame->PreviewPage()->url(),
              DesignAddress(site().GetPageFN(u"design"_s, SiteBuild::kSecondLanguage,
                                             TQxPageRef(topic(u"home"_s)))));
    EXPECT_TRUE(frame->cbxLangs->currentText().endsWith(u"=ar"_s));

    // A site of one language shows that one, and a switch changes nothing.
    frame->cbxLangs->setCurrentIndex(0);
    frame->cbxLangsChange();
    done.clear();
    ASSERT_TRUE(completed(done));
    site().SetSiteIsMultilingual(false);
    form->FillLangList();
    frame->FillLangList();
    ASSERT_EQ(frame->cbxLangs->count(), 1);
    EXPECT_TRUE(frame->cbxLangs->itemText(0).endsWith(u"=en"_s));
    EXPECT_FALSE(frame->cbxLangs->isEnabled());
    frame->cbxLangs->addItem(u"Arabic=ar"_s);
    frame->cbxLangs->setCurrentIndex(1);
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    frame->cbxLangsChange();
    QTest::qWait(300);
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_EQ(site().FML_LangISO639, SiteBuild::kLanguage);
}

TEST_F(TopicsToolbarTest, BackAndForwardMoveTheBrowserOnlyOnTheEditingPages)
{
    open();
    const QString home = address();
    ASSERT_TRUE(choose(u"shop"_s));
    const QString shop = address();
    ASSERT_NE(home, shop);

    // Commands that arrive on another page, or with a page that must not be gone back to, do
    // nothing.
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    const auto ignored = [&](const char *why) {
        SCOPED_TRACE(why);
        frame->WMAppCommand(1);
        frame->WMAppCommand(2);
        QTest::qWait(300);
        EXPECT_TRUE(loads.isEmpty());
        EXPECT_EQ(address(), shop);
    };
    frame->FramePageControl->setCurrentWidget(frame->tabCreateTopic);
    ignored("new-topic page");
    frame->FramePageControl->setCurrentWidget(frame->tabTopicProps);
    frame->pgcEditor->setCurrentWidget(frame->tabEditThemeQuick);
    ignored("quick theme panels");
    frame->pgcEditor->setCurrentWidget(frame->tabEditTopic);
    frame->DesignContext()->FGoBackError = true;
    frame->WMAppCommand(1);
    frame->WMAppCommand(7);
    QTest::qWait(300);
    EXPECT_TRUE(loads.isEmpty());
    frame->DesignContext()->FGoBackError = false;

    // The full theme editor and the content editor take them.
    frame->pgcEditor->setCurrentWidget(frame->tabEditTheme);
    frame->WMAppCommand(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return address() == home; }, 10000));
    QTest::qWait(300);
    loads.clear();
    frame->FramePageControl->setCurrentWidget(frame->tabCreateTopic);
    frame->WMAppCommand(2);
    QTest::qWait(300);
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_EQ(address(), home);
    frame->FramePageControl->setCurrentWidget(frame->tabTopicProps);
    frame->pgcEditor->setCurrentWidget(frame->tabEditTopic);
    frame->WMAppCommand(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return address() == shop; }, 10000));

    // The mouse's back button in the preview is the back command.
    QWidget *proxy = frame->PreviewView()->focusProxy();
    ASSERT_NE(proxy, nullptr);
    frame->DesignContext()->FGoBackError = false;
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, proxy->mapToGlobal(at), Qt::BackButton,
                      Qt::BackButton, Qt::NoModifier);
    QCoreApplication::sendEvent(proxy, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, proxy->mapToGlobal(at), Qt::BackButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(proxy, &release);
    EXPECT_TRUE(QTest::qWaitFor([&] { return address() == home; }, 10000));
}

TEST_F(TopicsToolbarTest, ClosingTheSiteEmptiesTheDesignPage)
{
    open();
    ASSERT_GT(run(u"document.body.innerHTML.length"_s).toInt(), 0);
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *item = home->Item_GetAllItems().at(0);
    frame->FFrameBrick->MapToBrickVal(home, item, home->Item_GetFirstBrickVal(item), u"1"_s);
    ASSERT_EQ(shown(), home);

    ASSERT_TRUE(form->CloseSite(true));
    EXPECT_EQ(form->FCurrentSite, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return run(u"document.body.innerHTML"_s).toString().isEmpty(); }, 10000));
    EXPECT_EQ(frame->cbxTopicList->currentIndex(), -1);
    EXPECT_EQ(frame->FCurrentTopic, nullptr);
    EXPECT_EQ(frame->FFrameBrick->FTopic, nullptr);
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, nullptr);
    EXPECT_EQ(frame->DesignContext()->Site(), nullptr);

    // The waiting picture is a fixed piece of markup.
    frame->ClearChromiumPage(true);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return run(u"document.body.innerHTML"_s).toString().contains(u"wait.svg"_s); },
        10000));
}

TEST_F(TopicsToolbarTest, TheDebugSwitchAndTheZoomActOnTheBrowser)
{
    open();
    // The switch reloads the page.
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    frame->chkCKEditMode->setChecked(false);
    frame->chkCKEditModeClick();
    EXPECT_FALSE(QxSettings::CKEditMode());
    EXPECT_TRUE(completed(done));
    frame->chkCKEditMode->setChecked(true);
    frame->chkCKEditModeClick();
    EXPECT_TRUE(QxSettings::CKEditMode());
    EXPECT_FALSE(frame->chkCKEditMode->isVisible());

    EXPECT_FALSE(frame->tbZoom->isVisible());
    frame->tbZoom->setValue(20);
    EXPECT_DOUBLE_EQ(frame->PreviewView()->zoomFactor(), 2.0);
    frame->tbZoom->setValue(5);
    EXPECT_DOUBLE_EQ(frame->PreviewView()->zoomFactor(), 0.5);
}

// What a click on a button is seen to do.
enum class Effect {
    Menu,        // a menu opens: the detail names it
    Dialog,      // a dialog of the editor's hooks opens: the detail names the hook
    Box,         // a message box asks or tells: the detail is part of its text
    Load,        // the design page loads again
    Document,    // the site document changes
    Step,        // another step shows: the detail is "step:tag"
    Page,        // a page of the frame shows: the detail names it
    Unavailable, // disabled, and its tool tip says it is not there yet
    Url,         // the desktop is asked to open a web address
    Style,       // the selected theme element gets the style: the detail is "property=value"
};

struct ButtonCase
{
    const char *name;
    Effect effect;
    const char *detail = "";
    // Brings the step to where the button has something to act on.
    std::function<void()> prepare = {};
};

// The editor's dialogs are recorded, never shown; installed before the frame is made, as the
// running program installs them at its start.
class ButtonWiringTest : public TopicsToolbarTest
{
protected:
    void SetUp() override
    {
#define QX_RECORD(Name) record(EditorHooks().Name, #Name)
        QX_RECORD(DialogBkgImgPos);
        QX_RECORD(DialogDeleteTopicGroup);
        QX_RECORD(DialogShareButtons);
        QX_RECORD(DialogEditLink);
        QX_RECORD(DialogOpenMediaPics);
        QX_RECORD(DialogPrintSaveAsPdf);
        QX_RECORD(DialogWatermark);
        QX_RECORD(DialogEditAbbr);
        QX_RECORD(DialogBrowseIcon);
        QX_RECORD(DialogCalEvents);
        QX_RECORD(DialogTopicMenu);
        QX_RECORD(DialogSiteMenu);
        QX_RECORD(DialogToggleParagConfig);
        QX_RECORD(DialogMetaProps);
        QX_RECORD(DialogDuplicateItem);
        QX_RECORD(DialogParagProps);
        QX_RECORD(DialogParagPDFOptions);
        QX_RECORD(FormImagePreview);
        QX_RECORD(DialogLottieFiles);
        QX_RECORD(DialogAddLinkList);
        QX_RECORD(DialogEditLinkList);
        QX_RECORD(DialogGoTopButton);
        QX_RECORD(DialogAddProduct);
        QX_RECORD(DialogImportCatalogs);
        QX_RECORD(DialogExportCatalogs);
        QX_RECORD(DialogSiteFields);
        QX_RECORD(DialogSelectUserAccounts);
        QX_RECORD(DialogIServMLConfig);
        QX_RECORD(DialogISPollConfig);
        QX_RECORD(DialogIServBlogConfig);
        QX_RECORD(DialogAddParagraph);
#undef QX_RECORD
        TopicsToolbarTest::SetUp();
        frame->FPopupMenu = [this](QMenu *menu, const QPoint &) { seen << menu->objectName(); };
    }

    template <class TArgs, class TResult>
    void record(TQxDialogHook<TArgs, TResult> &hook, const char *name)
    {
        hook = [this, name](const TArgs &) {
            seen << QString::fromLatin1(name);
            return TResult{};
        };
    }

    // The buttons of a bar, or of the row of the layout that holds the button.
    static QList<QAbstractButton *> buttonsOf(QWidget *bar)
    {
        return bar->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    }
    static QList<QAbstractButton *> rowOf(QWidget *member)
    {
        QList<QAbstractButton *> row;
        const QList<QHBoxLayout *> layouts = member->parentWidget()->findChildren<QHBoxLayout *>();
        for (const QHBoxLayout *layout : layouts) {
            if (layout->indexOf(member) < 0)
                continue;
            for (int at = 0; at < layout->count(); ++at)
                if (auto *button = qobject_cast<QAbstractButton *>(layout->itemAt(at)->widget()))
                    row << button;
        }
        return row;
    }

    QString document()
    {
        return site().FXMLData->GenerateXML();
    }

    // Clicks the button as the user would and tells what was seen.
    void clickAndCheck(QAbstractButton *button, const ButtonCase &expected)
    {
        SCOPED_TRACE(button->objectName().toStdString());
        seen.clear();
        QStringList boxes;
        for (int n = 0; n < 2; ++n)
            QueueModalAnswer([&boxes](QDialog &dialog) {
                if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                    boxes << box->text();
                dialog.reject();
            });
        QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
        QSignalSpy loaded(frame->PreviewPage(), &QWebEnginePage::loadFinished);
        const QString before = document();
        QWidget *pageBefore = page();
        QWidget *topicBefore = frame->pgcTopic->currentWidget();
        steps->tags.clear();
        // A disabled button does nothing when clicked: only the unavailable ones may be.
        EXPECT_EQ(button->isEnabled(), expected.effect != Effect::Unavailable);

        button->click();
        QTest::qWait(150);
        if (QWidget *popup = QApplication::activePopupWidget()) {
            seen << popup->objectName();
            popup->close();
        }
        if (!loads.isEmpty()) {
            EXPECT_TRUE(loaded.size() >= loads.size() || loaded.wait(30000));
        }
        QTest::qWait(50);
        ClearModalAnswers();

        const QString detail = QString::fromUtf8(expected.detail);
        switch (expected.effect) {
        case Effect::Menu:
        case Effect::Dialog:
            EXPECT_TRUE(seen.contains(detail)) << seen.join(u',').toStdString();
            break;
        case Effect::Box:
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const QString &text) {
                return text.contains(detail);
            })) << boxes.join(u'|').toStdString();
            break;
        case Effect::Load:
            EXPECT_FALSE(loads.isEmpty());
            break;
        case Effect::Document:
            EXPECT_TRUE(document() != before) << "the document did not change";
            break;
        case Effect::Step:
            EXPECT_EQ(u"45:"_s +
                          (steps->tags.isEmpty() ? u"-"_s : QString::number(steps->tags.last())),
                      detail);
            break;
        case Effect::Page: {
            QWidget *now = page() != pageBefore ? page() : frame->pgcTopic->currentWidget();
            EXPECT_TRUE(now != pageBefore || frame->pgcTopic->currentWidget() != topicBefore);
            EXPECT_EQ(now->objectName(), detail);
            break;
        }
        case Effect::Url:
            EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const QString &s) {
                return s.startsWith(u"url:http"_s);
            })) << seen.join(u',').toStdString();
            break;
        case Effect::Style: {
            const qsizetype equals = detail.indexOf(u'=');
            EXPECT_EQ(site().FNewTheme->GetStyle(frame->GetSelectedElementSelector(),
                                                 detail.left(equals), QString()),
                      detail.mid(equals + 1));
            break;
        }
        case Effect::Unavailable:
            EXPECT_FALSE(button->isEnabled());
            EXPECT_EQ(button->toolTip(), _("Not available yet"));
            break;
        }
        // Back to the design page for the next button.
        if (page() != frame->tabTopicProps)
            frame->nklCreateTopicCancelClick();
    }

    // Every button found must be in the table, in the table's order, and every entry found.
    void clickAll(const QList<QAbstractButton *> &found, const std::vector<ButtonCase> &table)
    {
        std::set<QString> names;
        for (QAbstractButton *button : found)
            names.insert(button->objectName());
        for (const ButtonCase &entry : table) {
            const QString name = QString::fromLatin1(entry.name);
            EXPECT_TRUE(names.erase(name) == 1) << "not found: " << entry.name;
            auto at = std::find_if(found.begin(), found.end(),
                                   [&](QAbstractButton *b) { return b->objectName() == name; });
            if (at == found.end())
                continue;
            if (entry.prepare)
                entry.prepare();
            // The toolbars follow the step's state once its queued updates have run.
            QTest::qWait(100);
            clickAndCheck(*at, entry);
        }
        for (const QString &name : names)
            ADD_FAILURE() << "a button without an expected effect: " << name.toStdString();
    }

    // Binds the paragraph editor to a paragraph of the shown topic.
    void bind(const QString &uid, int item = 0, int index = 0)
    {
        TQxTopic *t = topic(uid);
        TXMLTag *it = t->Item_GetAllItems().at(item);
        TXMLTag *para = TQxTopic::Item_ReadBrickVals(it).at(index);
        frame->FFrameBrick->MapToBrickVal(t, it, para, site().ElementHandle(para));
        frame->pgcTopic->setCurrentWidget(frame->tabFrameBrick);
    }

    const TQxEditorHookScope hooks;
    QStringList seen;
    RecordingFrame *steps = nullptr;
};

TEST_F(ButtonWiringTest, EveryButtonOfTheToolbarsAndTheParagraphEditorDoesWhatItSays)
{
    steps = new RecordingFrame(45);
    form->PageControlMain->addWidget(steps);
    open();
    ASSERT_TRUE(choose(u"about"_s));

    const auto toHome = [this] { ASSERT_TRUE(choose(u"home"_s)); };
    const auto closeSidePanel = [this] {
        frame->sbtFullScreen->setChecked(false);
        frame->chkCEClick();
    };
    // The preview toolbar, as the topic editing page shows it.
    clickAll(buttonsOf(frame->pnlPreviewToolbar),
             {
                 {"btnBrowseBack", Effect::Load, "",
                  [this] { ASSERT_TRUE(follow(DesignAddress(u"TOPIC_UID_shop"_s).toString())); }},
                 {"sbtReload", Effect::Load},
                 {"sbtFindText", Effect::Box, "Please enter the text"},
                 {"sbtNewTopic", Effect::Menu, "popImportTopic"},
                 {"sbtEditMenu", Effect::Dialog, "DialogSiteMenu"},
                 {"sbtTopicProps", Effect::Page, "tabTopicGeneral", [this] { bind(u"home"_s); }},
                 {"sbtDuplicateTopic", Effect::Menu, "popExportTopic"},
                 {"sbtDelTopic", Effect::Dialog, "DialogDeleteTopicGroup"},
                 {"sbtLanguages", Effect::Step, "45:4"},
                 {"sbtDevices", Effect::Menu, "popDevices"},
                 {"btnLoadWebTheme", Effect::Menu, "popLoadTheme"},
                 {"btnSaveThemeAs", Effect::Menu, "popSaveTheme"},
                 {"btnThemeUndo", Effect::Box, "Do you want to cancel all the changes made"},
                 {"btn100Percent", Effect::Style, "margin-left=-100%"},
                 {"chkCKEditMode", Effect::Load},
                 {"sbtFullScreen", Effect::Load},
             });
    closeSidePanel();

    // The topic toolbar of an album.
    ASSERT_TRUE(choose(u"photos"_s));
    clickAll(buttonsOf(frame->pnlTopicTB),
             {
                 {"sbtTopicItemsProps", Effect::Menu, "popAlbumItems"},
                 {"sbtBizSettings", Effect::Menu, "popBIZsettings",
                  [this] { ASSERT_TRUE(choose(u"shop"_s)); }},
             });

    // The paragraph editor's bar and its row of paragraph commands, on the home page whose
    // paragraphs fold.
    TQxFrameBrick *editor = frame->FFrameBrick;
    editor->FOpenUrl = [this](const QString &url) { seen << u"url:"_s + url; };
    toHome();
    topic(u"home"_s)->SetToogleParags(true);
    const auto second = [this] { bind(u"home"_s, 0, 1); };
    clickAll(buttonsOf(editor->Panel1),
             {
                 {"btnGeneralizeTitle", Effect::Box, "Product 1",
                  [this] {
                      ASSERT_TRUE(choose(u"shop"_s));
                      bind(u"shop"_s);
                  }},
                 {"sbtDupBrick", Effect::Dialog, "DialogDuplicateItem",
                  [&] {
                      toHome();
                      second();
                  }},
                 {"sbtAddPanel", Effect::Dialog, "DialogAddParagraph", second},
                 {"sbtAddBrick", Effect::Dialog, "DialogAddParagraph", second},
                 {"sbtDelBrick", Effect::Document, "", second},
                 {"sbtBizSettings", Effect::Menu, "popBIZsettings",
                  [this] {
                      ASSERT_TRUE(choose(u"shop"_s));
                      bind(u"shop"_s);
                  }},
                 {"sbtTopicItemsProps", Effect::Menu, "popAlbumItems",
                  [this] {
                      ASSERT_TRUE(choose(u"photos"_s));
                      bind(u"photos"_s);
                  }},
             });
    toHome();
    clickAll(rowOf(editor->sbtMoveBrickUp),
             {
                 {"sbtMoveBrickUp", Effect::Document, "", second},
                 // The first paragraph: the deletion above left the second one last.
                 {"sbtMoveBrickDown", Effect::Document, "", [this] { bind(u"home"_s, 0, 0); }},
                 {"sbtParagProps", Effect::Dialog, "DialogParagProps", second},
                 {"sbtParagBookmark", Effect::Dialog, "DialogParagProps", second},
                 {"btnParagDisplayHelp", Effect::Url, "", second},
                 {"sbtToggleParag", Effect::Document, "", second},
                 {"sbtToggleParagOff", Effect::Document, "", second},
                 {"sbtParagPrint", Effect::Dialog, "DialogParagPDFOptions", second},
                 {"chkNoParagBSMargin", Effect::Document, "",
                  [&] {
                      second();
                      editor->SetParagWidth(6);
                      second();
                  }},
             });

    // The row of picture commands, on an album's picture.
    editor->FChoosePictureFiles = [this](const QString &, bool) {
        seen << u"ChoosePictureFiles"_s;
        return QStringList();
    };
    editor->FClipboardImage = [] { return QImage(); };
    SetImageEditorHook([this](const QString &, const QString &, const QString &) {
        seen << u"ImageEditor"_s;
        return false;
    });
    const auto picture = [this] {
        ASSERT_TRUE(choose(u"photos"_s));
        bind(u"photos"_s);
    };
    clickAll(rowOf(editor->sbtParaBrowsePic),
             {
                 {"sbtParaBrowsePic", Effect::Dialog, "ChoosePictureFiles", picture},
                 {"sbtParaAddSubPic", Effect::Dialog, "ChoosePictureFiles", picture},
                 // The button opens when the clipboard says it holds a picture; the picture
                 // gone by the click gives the message.
                 {"sbtParaPastePic", Effect::Box, "clipboard",
                  [&] {
                      picture();
                      editor->FClipboardHasImage = [] { return true; };
                      editor->ClipboardHasChanged();
                  }},
                 {"sbtParaEditPic", Effect::Dialog, "ImageEditor", picture},
                 {"sbtParaRestorePic", Effect::Box, "original", picture},
                 {"sbtParaClearPic", Effect::Box, "Clear picture", picture},
             });
    SetImageEditorHook({});
}

} // namespace fqxMainFrameTopicsToolbar_test
