// Tests of the page-model picker of the new-topic page.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/widgets/sNKModal.h"

#include "support/TopicsStepFixture.h"

#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace fqxMainFrameTopicsModels_test {

using namespace Qt::StringLiterals;

class ModelPickerTest : public TopicsStepTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }
    QVariant runModels(const QString &script)
    {
        QVariant result;
        bool done = false;
        frame->crmWireFrames->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000)) << script.toStdString();
        return result;
    }
    // Loads the models of the kind and waits until the page chose its first one.
    void load(const QString &kind)
    {
        frame->BuildModelPage(kind, true);
        EXPECT_TRUE(frame->FSelectedWireFrame.isEmpty());
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !frame->FSelectedWireFrame.isEmpty(); }, 30000));
        QCoreApplication::processEvents();
    }
};

TEST_F(ModelPickerTest, ThePageShowsTheModelsAndReportsOnlyItsOwnPictures)
{
    go(2);
    ASSERT_TRUE(frame->crmWireFrames);
    const QString topicDir = ProgramServices().DataDir() + u"ui/topic/"_s;
    ASSERT_TRUE(QFile::exists(topicDir + u"index.txt"_s)) << topicDir.toStdString();

    load(u"page"_s);
    const QStringList files = frame->FWireFrameFiles;
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(frame->FSelectedWireFrame, files.first());
    EXPECT_TRUE(files.last().startsWith(u"parag-"_s)) << files.last().toStdString();
    EXPECT_TRUE(files.contains(u"topic12-Plan&Price.png"_s));
    // Nothing is written into the program's data.
    EXPECT_FALSE(QFile::exists(topicDir + u"index.html"_s));
    // Every thumbnail shows: a picture that failed to load keeps no natural width.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return runModels(u"Array.from(document.images).every(i=>i.naturalWidth>0)"_s).toBool();
        },
        10000));
    EXPECT_EQ(runModels(u"document.images.length"_s).toInt(), files.size());

    // A click on a thumbnail chooses its model.
    runModels(u"selImg('topic10-Parallax_2.png')"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return frame->FSelectedWireFrame == u"topic10-Parallax_2.png"_s; }, 10000));

    // An alert of a name the page did not list, or of none, is no choice.
    runModels(u"alert('topic99-None.png'); alert('../../etc/passwd'); alert('')"_s);
    QTest::qWait(200);
    EXPECT_EQ(frame->FSelectedWireFrame, u"topic10-Parallax_2.png"_s);

    // Another kind lists only its own pictures; the old page's names no longer count.
    load(u"group"_s);
    EXPECT_TRUE(frame->FSelectedWireFrame.startsWith(u"topic40-"_s));
    for (const QString &file : frame->FWireFrameFiles)
        EXPECT_TRUE(file.startsWith(u"topic40-"_s)) << file.toStdString();
    runModels(u"alert('topic10-Parallax_2.png')"_s);
    QTest::qWait(200);
    EXPECT_TRUE(frame->FSelectedWireFrame.startsWith(u"topic40-"_s));
}

} // namespace fqxMainFrameTopicsModels_test
