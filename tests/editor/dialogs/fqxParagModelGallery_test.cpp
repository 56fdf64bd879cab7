// Tests of the paragraph model gallery and of what a model choice does to the object options.

#include "editor/dialogs/fqxParagModelGallery.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "generator/paragraphs/uqxParaRatings.h"

#include "support/PageScript.h"
#include "support/ZanvoTest.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace fqxParagModelGallery_test {

using namespace Qt::StringLiterals;

QStringList ItemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// The options pages as the add-paragraph dialog holds them, beside its title box.
class ModelChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&host);
        title = new QLineEdit(&host);
        pages = new QStackedWidget(&host);
        layout->addWidget(title);
        layout->addWidget(pages);
        c = MakeObjectOptionPages(pages);
        c.edtObjTitle = title;
        host.resize(400, 320);
        host.show();
    }
    QString shownPage() const
    {
        return pages->isHidden() ? QString() : pages->currentWidget()->objectName();
    }

    QWidget host;
    QLineEdit *title = nullptr;
    QStackedWidget *pages = nullptr;
    TQxObjectOptionControls c;
};

TEST_F(ModelChoiceTest, CardAndSliderModelsFillTheirSamplePictures)
{
    ApplyModelChoice(c, u"parag-Card.png"_s, u"en"_s);
    EXPECT_EQ(title->text(), u"Card"_s);
    EXPECT_EQ(shownPage(), u"tabPhotos"_s);
    EXPECT_EQ(ItemsOf(c.lbxNewPics),
              QStringList({GetRatingsSample(u"img"_s, 1), GetRatingsSample(u"img"_s, 2),
                           GetRatingsSample(u"img"_s, 3), GetRatingsSample(u"img"_s, 4)}));
    EXPECT_TRUE(c.chkVCardScrollUsed->isVisible());
    EXPECT_EQ(c.chkVCardScrollUsed->text(), u"Horizontal Scroll"_s);
    pages->currentWidget()->layout()->activate();
    const int boxTop = c.chkVCardScrollUsed->geometry().top();
    EXPECT_LT(c.lbxNewPics->geometry().bottom(), boxTop);

    // A slider afterwards: its two samples in place of the avatars, and no scrolling band.
    ApplyModelChoice(c, u"parag-Slider.png"_s, u"en"_s);
    EXPECT_EQ(title->text(), u"Slider"_s);
    const QString images = ProgramServices().TemplatesDir() + u"images/"_s;
    EXPECT_EQ(ItemsOf(c.lbxNewPics),
              QStringList({images + u"picture1.png"_s, images + u"item1.png"_s}));
    EXPECT_FALSE(c.chkVCardScrollUsed->isVisible());
    pages->currentWidget()->layout()->activate();
    EXPECT_GT(c.lbxNewPics->geometry().bottom(), boxTop);

    // "Info" comes first: a model with both words is a picture, its sample list left alone.
    ApplyModelChoice(c, u"parag-Info&Card.png"_s, u"en"_s);
    EXPECT_EQ(shownPage(), u"tabPhoto"_s);
    EXPECT_EQ(c.lbxNewPics->count(), 2);
}

TEST_F(ModelChoiceTest, ModelsWithoutOptionsHideThemAndVideoModelsHintTheirService)
{
    ApplyModelChoice(c, u"parag-PDF.png"_s, u"en"_s);
    EXPECT_EQ(title->text(), u"PDF"_s);
    EXPECT_TRUE(pages->isHidden());

    const struct
    {
        QString file;
        QString language;
        QString link;
        bool vimeo;
    } cases[] = {
        {u"parag-Vimeo.png"_s, u"fr"_s, u"<a:https://vimeo.com>Vimeo</a>"_s, true},
        {u"parag-YouTube.png"_s, u"en"_s, u"<a:https://www.youtube.com>YouTube</a>"_s, false},
        {u"parag-Vimeo.png"_s, u"de"_s, u"<a:https://vimeo.com>Vimeo</a>"_s, true},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.file.toStdString() + " " + t.language.toStdString());
        ApplyModelChoice(c, t.file, t.language);
        EXPECT_EQ(shownPage(), u"tabYouTube"_s);
        EXPECT_EQ(c.htmObjYT->Text(), u"Copy & Paste the video link from "_s + t.link);
        EXPECT_EQ(c.edtObjYT->placeholderText(), SampleVideoAddress(t.vimeo, t.language));
    }

    ApplyModelChoice(c, u"parag-Google Map.png"_s, u"en"_s);
    EXPECT_EQ(shownPage(), u"tabMap"_s);
    EXPECT_EQ(title->text(), u"Google Map"_s);
}

QVariant RunJS(QWebEngineView *view, const QString &script)
{
    return RunPageScript(view->page(), script);
}

// The program's own models in a real page: the first is chosen as soon as the page has loaded,
// a click chooses another, and an alert of a name the page did not list chooses nothing.
TEST(ParagModelGallery, ThePageChoosesItsFirstModelAndHearsOnlyItsOwn)
{
    const QString folder = ProgramServices().DataDir() + u"ui/parag/"_s;
    TQxParagModelGallery gallery;
    QSignalSpy chosen(&gallery, &TQxParagModelGallery::ModelChosen);
    QSignalSpy shown(&gallery, &TQxParagModelGallery::AddressChanged);
    gallery.resize(640, 400);
    gallery.show();
    const QStringList files = gallery.FWireFrameFiles;
    ASSERT_GT(files.size(), 30);
    EXPECT_TRUE(gallery.FSelectedWireFrame.isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&chosen] { return chosen.count() > 0; }, 30000));
    EXPECT_EQ(chosen.at(0).at(0).toString(), files.first());
    EXPECT_EQ(gallery.FSelectedWireFrame, files.first());
    EXPECT_EQ(shown.count(), 1);
    // Every thumbnail shows: a picture that failed to load keeps no natural width.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return RunJS(gallery.crmWireFrames,
                         u"Array.from(document.images).every(i=>i.naturalWidth>0)"_s)
                .toBool();
        },
        10000));
    EXPECT_EQ(RunJS(gallery.crmWireFrames, u"document.images.length"_s).toInt(), files.size());

    RunJS(gallery.crmWireFrames, u"selImg('parag-Slider.png')"_s);
    ASSERT_TRUE(QTest::qWaitFor([&chosen] { return chosen.count() == 2; }, 10000));
    EXPECT_EQ(chosen.at(1).at(0).toString(), u"parag-Slider.png"_s);

    RunJS(gallery.crmWireFrames,
          u"alert('parag-None.png'); alert('../topic/index.txt'); alert('')"_s);
    QTest::qWait(300);
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_EQ(gallery.FSelectedWireFrame, u"parag-Slider.png"_s);
    EXPECT_EQ(shown.count(), 1);
    // The page was made in memory: nothing was written beside the pictures.
    EXPECT_FALSE(QFile::exists(folder + u"parag.html"_s));
}

// Without a model picture the page still shows, empty, and chooses nothing.
TEST(ParagModelGallery, AnEmptyFolderShowsAPageWithoutAChoice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TQxParagModelGallery gallery(nullptr, dir.path());
    QSignalSpy chosen(&gallery, &TQxParagModelGallery::ModelChosen);
    QSignalSpy shown(&gallery, &TQxParagModelGallery::AddressChanged);
    gallery.show();
    EXPECT_TRUE(gallery.FWireFrameFiles.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&shown] { return shown.count() > 0; }, 30000));
    EXPECT_EQ(
        RunJS(gallery.crmWireFrames, u"document.getElementsByTagName('div').length"_s).toInt(), 0);
    RunJS(gallery.crmWireFrames, u"alert('parag-Card.png')"_s);
    QTest::qWait(200);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(gallery.FSelectedWireFrame.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace fqxParagModelGallery_test
