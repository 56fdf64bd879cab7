// Tests of the sample content of new pages and introduction pages.

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/TestPictures.h"
#include "support/TopicCreationFixture.h"

#include "SharedUni/sNKProgramServices.h"
#include "app/fqxDialogSME.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "generator/paragraphs/uqxParaTimeline.h"
#include "locale/uqxLocale.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "theme/uqxTheme.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace uqxTopicCreationPages_test {

// Fills new pages from many model names and compares the stored paragraphs, pictures, side panels
// and topic settings with what the request asked for. A test sets the inherited request and calls
// fill(), which makes a topic, runs FillNewPage on a short-lived creation, and hands back the
// topic while the outcome stays in success. The small readers of the fixture then look into the
// first item of that topic. The request carries over from one fill() to the next, so a test that
// fills several times changes or resets it in between. Sample pictures come from template files
// that may be absent, so expectations about them ask TemplateExists() first.
const QString kPlain =
    u"<p>Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non sapien. Maecenas "
    "congue vehicula mi, id luctus mi scelerisque nec. Cras viverra libero ut velit ullamcorper "
    "volutpat. Maecenas ut dolor eget ante interdum auctor quis sed nunc. Proin faucibus, mauris "
    "vitae molestie sodales, erat nisi rhoncus justo, in placerat turpis elit sed eros. </p>"_s;

bool TemplateExists(const QString &name)
{
    // Accepts only an existing file, not a folder. Expected pictures are filtered with it because
    // a page leaves out a template the program does not have.
    return QFileInfo(ProgramServices().TemplatesDir() + u"images/"_s + name).isFile();
}

class NewPageContentTest : public TopicCreationTest
{
protected:
    // Makes a topic of the type as the creation would, then fills it with the model's content.
    TQxTopic *fill(const QString &model, const QString &type = u"page"_s)
    {
        // The unique name lets a test fill the same model more than once, as the timeline test
        // does three times. The title stays the plain model name with " page".
        TQxTopic *t = site->AddTopic(type, site->GetUniqueTopicName(model + u" page"_s),
                                     model + u" page"_s, false, false);
        EXPECT_NE(t, nullptr);
        // The creation lives only for this call, without a parent topic. What a test needs later
        // is the topic and the flag, so the flag is copied to the fixture before the return.
        TQxTopicCreation creation(*site, request, host, previous, nullptr, QString());
        creation.FTopic = t;
        creation.FModelName = model;
        creation.FNewTopicType = type;
        creation.FSuccess = true;
        creation.FillNewPage();
        success = creation.FSuccess;
        return t;
    }
    // Paragraphs of the main column (pos 0) or the side panel (pos 2) of the first item.
    QList<TXMLTag *> paras(TQxTopic *t, int pos = 0)
    {
        // first() needs a topic with at least one item, so this is not for the test that deletes
        // them all.
        return t->Item_GetBrickVals(t->Item_GetAllItems().first(), pos);
    }
    QString title(TQxTopic *t, TXMLTag *p) { return QxSettings::Get(*t, p, kRowPara_Title); }
    QString text(TQxTopic *t, TXMLTag *p) { return QxSettings::Get(*t, p, kRowPara_Text); }
    QStringList titles(TQxTopic *t)
    {
        // Keeps one entry per paragraph, empty titles included, so a comparison with a whole list
        // also checks the number and the order.
        QStringList list;
        for (TXMLTag *p : paras(t))
            list.append(title(t, p));
        return list;
    }
    QList<int> ints(TQxTopic *t, const QxSettings::TRow<QxSettings::TKind::Int> &row)
    {
        // As with titles(), comparing the whole list covers count, order and values in one check.
        QList<int> list;
        for (TXMLTag *p : paras(t))
            list.append(QxSettings::Get(p, row));
        return list;
    }
    // Every title and text of the topic's first item, for the markup check.
    void collectMarkup(TQxTopic *t, const QString &label, QStringList &markups, QStringList &labels)
    {
        int n = 0;
        for (TXMLTag *p : paras(t, -1)) {
            // Adds two markups and two labels for each paragraph, so that both lists stay the same
            // length and label i names markup i, such as "CV title 0" and "CV text 0".
            markups << title(t, p) << text(t, p);
            labels << label + u" title "_s + QString::number(n)
                   << label + u" text "_s + QString::number(n);
            ++n;
        }
    }
    QStringList pictures(int count)
    {
        QStringList files;
        const Qt::GlobalColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        for (int i = 0; i < count; ++i) {
            const QString file = filePath(u"pic"_s + QString::number(i) + u".png"_s);
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            // Each file differs in width as well as in color: the first is 40 by 30 in red, the
            // fifth 44 by 30 in cyan. From the sixth on the colors repeat, and the width still
            // tells the files apart.
            out.write(PngBytes(40 + i, 30, colors[i % 5]));
            files.append(file);
        }
        return files;
    }

    // The file a picture of the paragraph was imported from (lower case).
    QString sourceOf(TQxTopic *t, TXMLTag *p, int picNum)
    {
        // Since the source comes back in lower case, expected paths must be lowered before they
        // are compared.
        return t->MediaLib()->GetMediaSrc(t->BrickVal_GetPicUID(p, picNum));
    }

    // Outcome of the latest fill().
    bool success = false;
};

TEST_F(NewPageContentTest, PhotoGivesEachPictureItsParagraph)
{
    request.lbxNewPagePics = pictures(3);
    // The request holds an index, and index n asks for n + 1 paragraphs. Here it asks for one, but
    // the three pictures raise the number to three, so that each finds its place.
    request.cbxNewTopicParags = 0;
    TQxTopic *t = fill(u"Photo"_s);
    EXPECT_TRUE(success);
    const QList<TXMLTag *> list = paras(t);
    ASSERT_EQ(list.size(), 3);
    for (TXMLTag *p : list) {
        EXPECT_EQ(t->BrickVal_GetPicCount(p), 1);
        EXPECT_EQ(QxSettings::Get(p, kRowFrame_Layout), 0);
        EXPECT_EQ(QxSettings::Get(p, kRowPicture_Width), 480);
        // Tests that the setting is not stored at all, which is more than its having an empty
        // value.
        EXPECT_FALSE(p->FindTag(u"picture.onclick"_s));
    }
    EXPECT_EQ(main.progressCaptions, QStringList{u"Adding Pictures"_s});
}

TEST_F(NewPageContentTest, StoppingThePicturesKeepsThoseTaken)
{
    request.lbxNewPagePics = pictures(4);
    request.cbxNewTopicParags = 0;
    // Cancel pressed as soon as the dialog shows: asked at the second picture, "Yes" stops.
    main.progressCancelled = true;
    QueueModalAnswer(mrYes);
    TQxTopic *t = fill(u"Photo"_s);
    // Stopping is the user's choice and not a failure, so the creation still succeeds.
    EXPECT_TRUE(success);
    const QList<TXMLTag *> list = paras(t);
    // All four paragraphs exist although only one picture was taken: stopping cuts the pictures
    // short, not the page.
    ASSERT_EQ(list.size(), 4);
    QList<int> counts;
    for (TXMLTag *p : list)
        counts.append(t->BrickVal_GetPicCount(p));
    EXPECT_EQ(counts, (QList<int>{1, 0, 0, 0}));
    // The first picture is placed without a question. The second is announced, the question comes,
    // and "Yes" drops it, which gives two progress texts but counts of 1, 0, 0, 0.
    EXPECT_EQ(main.progressTexts.mid(0, 2),
              (QStringList{u"Processing image 1 of 4"_s, u"Processing image 2 of 4"_s}));
    EXPECT_EQ(main.openProgress, 0);
}

TEST_F(NewPageContentTest, SliderGathersPicturesInFirstParagraph)
{
    request.lbxNewPagePics = pictures(4);
    // Index 1 asks for two paragraphs and the four pictures raise this to four, as in the Photo
    // model. The difference is that the pictures all go to the first one.
    request.cbxNewTopicParags = 1;
    TQxTopic *t = fill(u"Slider"_s);
    const QList<TXMLTag *> list = paras(t);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(t->BrickVal_GetPicCount(list.at(0)), 4);
    for (int e = 1; e < 4; ++e)
        EXPECT_EQ(t->BrickVal_GetPicCount(list.at(e)), 0) << e;
    // In list order: picture i comes from file i.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sourceOf(t, list.at(0), i), request.lbxNewPagePics.at(i).toLower()) << i;
}

TEST_F(NewPageContentTest, ProfileWithoutPicturesShowsTheAvatar)
{
    request.cbxNewTopicParags = 4;
    TQxTopic *t = fill(u"Profile"_s);
    const QList<TXMLTag *> list = paras(t);
    ASSERT_EQ(list.size(), 5);
    // The second paragraph is expected without a title, and the numbering still counts it: the
    // next one is "Paragraph 3".
    EXPECT_EQ(titles(t), (QStringList{u"Paragraph 1"_s, QString(), u"Paragraph 3"_s,
                                      u"Paragraph 4"_s, u"Paragraph 5"_s}));
    TXMLTag *first = list.first();
    EXPECT_EQ(QxSettings::Get(first, kRowFrame_Layout), 3);
    EXPECT_EQ(QxSettings::Get(first, kRowPicture_Frame), u"thin-border"_s);
    EXPECT_EQ(QxSettings::Get(first, kRowPicture_Width), 200);

    // The avatar takes the place of the first picture; the others alternate in the first
    // paragraph. Template pictures the program lacks are left out.
    const QString templates = ProgramServices().TemplatesDir() + u"images/"_s;
    QStringList expected;
    // Five places are filled: the avatar first, then item1 and picture1 in turn. A missing
    // template shortens the expected list without changing the order of the rest, and comparing
    // the whole lists checks the number too.
    for (const QString &name :
         {u"avatar.png"_s, u"item1.png"_s, u"picture1.png"_s, u"item1.png"_s, u"picture1.png"_s})
        if (TemplateExists(name))
            expected.append((templates + name).toLower());
    QStringList sources;
    for (int i = 0; i < t->BrickVal_GetPicCount(first); ++i)
        sources.append(sourceOf(t, first, i));
    EXPECT_EQ(sources, expected);
    for (TXMLTag *p : list.mid(1))
        EXPECT_EQ(t->BrickVal_GetPicCount(p), 0);
}

TEST_F(NewPageContentTest, MapsFormsAndColumns)
{
    request.edtMapLatitude = u"48.8566"_s;
    request.edtMapLongitude = u"2.3522"_s;
    request.cbxNewTopicParags = 2;
    TQxTopic *map = fill(u"Google Map"_s);
    // Index 2 gives three maps. The first has the bare name and the others are numbered from 2.
    EXPECT_EQ(titles(map), (QStringList{u"Map"_s, u"Map 2"_s, u"Map 3"_s}));
    for (TXMLTag *p : paras(map))
        EXPECT_TRUE(map->BrickVal_GetFieldUsed(p, u"gmap"_s, false));

    request.cbxNewTopicParags = 3;
    TQxTopic *contact = fill(u"Contact"_s);
    const QList<TXMLTag *> list = paras(contact);
    // The four paragraphs have fixed parts: the map at 0, the form at 1, and ordinary numbered
    // ones after them. The checks go both ways, so that neither object also lands in the other's
    // paragraph.
    ASSERT_EQ(list.size(), 4);
    EXPECT_TRUE(contact->BrickVal_GetFieldUsed(list.at(0), u"gmap"_s, false));
    EXPECT_FALSE(contact->BrickVal_GetFieldUsed(list.at(0), u"form"_s, false));
    EXPECT_TRUE(contact->BrickVal_GetFieldUsed(list.at(1), u"form"_s, false));
    EXPECT_FALSE(contact->BrickVal_GetFieldUsed(list.at(1), u"gmap"_s, false));
    EXPECT_EQ(titles(contact).mid(2), (QStringList{u"Paragraph 3"_s, u"Paragraph 4"_s}));

    request.cbxNewTopicParags = 4;
    TQxTopic *columns = fill(u"Columns_2"_s);
    // Five paragraphs leave one over after two pairs of halves. It takes the full width of 12, at
    // the end in Columns_2 and at the start in Columns_3.
    EXPECT_EQ(ints(columns, kRowFrame_Width), (QList<int>{6, 6, 6, 6, 12}));
    TQxTopic *columns3 = fill(u"Columns_3"_s);
    EXPECT_EQ(ints(columns3, kRowFrame_Width), (QList<int>{12, 6, 6, 6, 6}));
}

TEST_F(NewPageContentTest, Parallax5InterleavesPlainParagraphs)
{
    request.rbtPageParallax = true;
    // These two flags are the halves of one choice but separate fields, so both are set. The
    // colors that follow run from #102030 to #102034.
    request.rbtPageBkgImg = false;
    request.rbtPageBkgColor = true;
    for (int i = 0; i < 5; ++i)
        request.clrBkg[i] = u"#10203"_s + QString::number(i);
    request.cbxNewTopicParags = 2;
    TQxTopic *t = fill(u"Parallax_5"_s);
    const QList<TXMLTag *> list = paras(t);
    // Index 2 asks for three numbered paragraphs, and a plain one goes between each two
    // neighbours: 3 + 2 = 5, with the plain ones at index 1 and 3.
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(titles(t), (QStringList{u"Paragraph 1"_s, u"Paragraph"_s, u"Paragraph 2"_s,
                                      u"Paragraph"_s, u"Paragraph 3"_s}));
    for (int e = 0; e < 5; ++e) {
        const bool plain = e == 1 || e == 3;
        // Tests both directions: a plain paragraph must hold exactly the kPlain text, and a
        // numbered one must hold something else.
        EXPECT_EQ(text(t, list.at(e)) == kPlain, plain) << e;
        if (plain) {
            EXPECT_FALSE(list.at(e)->FindTag(u"design.bkg"_s)) << e;
        }
        // Only the first fills the window.
        EXPECT_EQ(QxSettings::Get(list.at(e), kRowFrame_FullHeight), e == 0) << e;
    }
    EXPECT_TRUE(QxSettings::Get(*t, TQxTopic::kRowLocalMenuBlackText));
    EXPECT_EQ(QxSettings::Get(*t, TQxTopic::kRowLocalMenuBkgColor), u"#FFFFFF"_s);
    EXPECT_TRUE(t->NoNavStruct());
}

TEST_F(NewPageContentTest, ParallaxBackgrounds)
{
    request.rbtPageParallax = true;
    request.cbxNewTopicParags = 2;
    request.rbtPageBkgImg = false;
    request.rbtPageBkgColor = true;
    request.chkPageBkColorGradient = true;
    request.chkNoParagSlideEffect = true;
    // Five colors, #000001 to #000005, are set but three paragraphs use only the first three. The
    // last gradient must return to #000001 and not go on to the unused #000004.
    for (int i = 0; i < 5; ++i)
        request.clrBkg[i] = u"#00000"_s + QString::number(i + 1);
    TQxTopic *colours = fill(u"Parallax"_s);
    QStringList first, second;
    for (TXMLTag *p : paras(colours)) {
        first.append(QxSettings::Get(p, kRowFrame_BkgColor));
        second.append(QxSettings::Get(p, kRowFrame_BkgColor2));
        EXPECT_FALSE(QxSettings::Get(p, kRowFrame_BkgFixed));
        // In this model every paragraph fills the window, while in Parallax_5 only the first does.
        EXPECT_TRUE(QxSettings::Get(p, kRowFrame_FullHeight));
    }
    EXPECT_EQ(first, (QStringList{u"#000001"_s, u"#000002"_s, u"#000003"_s}));
    // The last paragraph's gradient ends in the first colour.
    EXPECT_EQ(second, (QStringList{u"#000002"_s, u"#000003"_s, u"#000001"_s}));
    EXPECT_TRUE(QxSettings::Get(*colours, TQxTopic::kRowLocalMenuFixed));

    // Pictures: the user's first, then the template's; a missing template leaves none.
    request.rbtPageBkgColor = false;
    request.rbtPageBkgImg = true;
    // Both parts of the test expect backgrounds that are not fixed. The color part sets
    // chkNoParagSlideEffect, which stays on, and the picture part clears this flag as well.
    request.chkParagSlideEffect = false;
    // Two pictures for four paragraphs: those at index 0 and 1 get the user's files, and 2 and 3
    // fall back to templates.
    request.lbxPageBkgImg = pictures(2);
    request.cbxNewTopicParags = 3;
    TQxTopic *t = fill(u"Parallax_3"_s);
    const QList<TXMLTag *> list = paras(t);
    ASSERT_EQ(list.size(), 4);
    for (int e = 0; e < 2; ++e)
        EXPECT_EQ(t->MediaLib()->GetMediaSrc(QxSettings::Get(list.at(e), kRowFrame_BkgPicture)),
                  request.lbxPageBkgImg.at(e).toLower())
            << e;
    const QString templates = ProgramServices().TemplatesDir() + u"images/"_s;
    const QString avatars[] = {u"avatar3.png"_s, u"avatar4.png"_s};
    // The template names count from the first paragraph without a user picture, so e = 2 reads
    // avatars[0]. Opacity and dark text are expected even when the template file is absent; only
    // the picture source is then empty.
    for (int e = 2; e < 4; ++e) {
        TXMLTag *p = list.at(e);
        EXPECT_EQ(QxSettings::Get(p, kRowFrame_BkgOpacity), 4);
        EXPECT_TRUE(QxSettings::Get(p, kRowFrame_DarkText));
        const QString avatar = avatars[e - 2];
        EXPECT_EQ(t->MediaLib()->GetMediaSrc(QxSettings::Get(p, kRowFrame_BkgPicture)),
                  TemplateExists(avatar) ? (templates + avatar).toLower() : QString())
            << e;
    }
    for (TXMLTag *p : list)
        EXPECT_FALSE(QxSettings::Get(p, kRowFrame_BkgFixed));
}

TEST_F(NewPageContentTest, SiteAccessIntroductionPage)
{
    request.Type = TQxNewTopicRequest::Intro;
    // Index 0 gives a single paragraph, and this model keeps it at one: agreement, way in and exit
    // link all go into its text.
    request.cbxNewTopicParags = 0;
    request.chkIntroPageAgreement = true;
    request.chkIntroPageExitLink = true;
    TQxTopic *t = fill(u"Site access"_s);
    const QList<TXMLTag *> list = paras(t);
    ASSERT_EQ(list.size(), 1);
    TXMLTag *p = list.first();
    EXPECT_TRUE(QxSettings::Get(p, kRowFrame_FullHeight));
    EXPECT_EQ(QxSettings::Get(p, kRowFrame_TitleAlign), u"center"_s);
    const QString body = text(t, p);
    EXPECT_TRUE(body.contains(u"%QX-SITE-AGREEMENT%<br>"_s)) << body.toStdString();
    // The link to the home page is stored with the literal word TOPIC_UID_home, not with the id of
    // a topic.
    EXPECT_TRUE(body.contains(u"href=\"TOPIC_UID_home\""_s)) << body.toStdString();
    // Only the start of the exit address is matched, so the site it leads to stays open. The check
    // on the end of the text shows that nothing follows the link.
    EXPECT_TRUE(body.contains(u"&nbsp;<a class=\"btn\" href=\"https://"_s)) << body.toStdString();
    EXPECT_TRUE(body.endsWith(u"</a></div>"_s)) << body.toStdString();
    // Filling an introduction page also changes the site, which must now name this topic as its
    // introduction page.
    EXPECT_EQ(site->SiteIntroPageUID(), t->GetTopicUID());
    EXPECT_TRUE(t->HideMenuButton());
    EXPECT_TRUE(t->NoNavStruct());
    EXPECT_TRUE(t->NoFrame());
}

TEST_F(NewPageContentTest, IntroductionPageGetsAgreementEnterAndExitParagraphs)
{
    request.Type = TQxNewTopicRequest::Intro;
    request.cbxNewTopicParags = 0;
    TQxTopic *t = fill(u"Introduction_2"_s);
    const QList<TXMLTag *> list = paras(t);
    // One paragraph for index 0 plus three added ones: agreement, way in, exit. The two check
    // boxes are left as the request starts out, so both are expected to be on by default.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(text(t, list.at(1)), u"<p style=\"text-align:center;\">%QX-SITE-AGREEMENT%</p>"_s);
    EXPECT_TRUE(text(t, list.at(2)).contains(u"TOPIC_UID_home"_s));
    EXPECT_EQ(QxSettings::Get(list.at(2), kRowFrame_Offset), 3);
    // The list skips the model's own paragraph. In a row of twelve, an offset of 3 and two widths
    // of 3 leave 3 free on the right, so the way in and the exit stand in the middle.
    EXPECT_EQ(ints(t, kRowFrame_Width).mid(1), (QList<int>{12, 3, 3}));
    // Only the model's own paragraph may fill the window; on the added ones the setting must not
    // even be stored.
    for (TXMLTag *p : list.mid(1))
        EXPECT_FALSE(p->FindTag(u"design.fullheight"_s));
}

TEST_F(NewPageContentTest, IntroductionWithoutAgreementStillHasItsWayIn)
{
    request.Type = TQxNewTopicRequest::Intro;
    request.cbxNewTopicParags = 0;
    request.chkIntroPageAgreement = false;
    request.chkIntroPageExitLink = false;
    TQxTopic *t = fill(u"Introduction"_s);
    const QList<TXMLTag *> list = paras(t);
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(text(t, list.at(1)).contains(u"href=\"TOPIC_UID_home\""_s));
    // Without an exit beside it, the way in takes the whole width of 12 instead of 3.
    EXPECT_EQ(QxSettings::Get(list.at(1), kRowFrame_Width), 12);
    for (TXMLTag *p : list)
        EXPECT_FALSE(text(t, p).contains(u"%QX-SITE-AGREEMENT%"_s));
}

TEST_F(NewPageContentTest, CommentsModeFollowsParagraphCount)
{
    const struct
    {
        int index;
        // For this model the paragraph index also selects where comments appear: 1 stands for
        // "allitems" and 2 for "allparas".
        const char *mode;
    } cases[] = {{1, "allitems"}, {2, "allparas"}};
    for (const auto &c : cases) {
        request.cbxNewTopicParags = c.index;
        TQxTopic *t = fill(u"Comments"_s);
        EXPECT_TRUE(QxSettings::Get(*t, TQxTopic::kRowEnableISBlog)) << c.index;
        EXPECT_EQ(QxSettings::Get(*t, TQxTopic::kRowBlogMode), QString::fromLatin1(c.mode));
    }
}

TEST_F(NewPageContentTest, CVWithThreePanels)
{
    request.cbxNewTopicParags = 4;
    request.cbxNewTopicPanels = 3;
    TQxTopic *t = fill(u"CV"_s);
    const QList<TXMLTag *> column = paras(t);
    // Index 4 gives five paragraphs. The headings are checked at 0 and 3 because the sections
    // begin there.
    ASSERT_EQ(column.size(), 5);
    EXPECT_TRUE(title(t, column.at(0)).contains(u"Work experience"_s));
    EXPECT_TRUE(title(t, column.at(3)).contains(u"Education"_s));
    EXPECT_TRUE(text(t, column.at(0)).contains(u"/?topic-p0\""_s));
    // Position 2 reads the side panel, so these three come on top of the five in the main column.
    const QList<TXMLTag *> panels = paras(t, 2);
    ASSERT_EQ(panels.size(), 3);
    for (TXMLTag *p : panels) {
        EXPECT_FALSE(t->BrickVal_IsInMenu(p, true));
        EXPECT_EQ(t->BrickVal_GetCSSParaStyle(p), u"qx-parallax"_s);
    }
    EXPECT_EQ(QxSettings::Get(panels.at(0), kRowPicture_Frame), u"thin-border"_s);
    EXPECT_EQ(QxSettings::Get(panels.at(0), kRowPicture_Width), 480);
    // The frame and width of the picture are expected in either case, but the picture itself only
    // if its template exists.
    EXPECT_EQ(t->BrickVal_GetPicCount(panels.at(0)), TemplateExists(u"avatar2.png"_s) ? 1 : 0);
    for (TXMLTag *p : panels.mid(1)) {
        EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"percentbars"_s, false));
        EXPECT_EQ(p->FindTag(u"percentbars.percentages"_s)->Count(), 3);
    }
    EXPECT_EQ(paras(t, 2).at(1)->ReadString(u"percentbars.percentages.percentage.label"_s),
              u"Zanvo"_s);
    // There may be no new theme, in which case there is no sidebar setting to test.
    if (site->FNewTheme) {
        EXPECT_FALSE(site->FNewTheme->GetSidebarRight());
    }
}

TEST_F(NewPageContentTest, PanelsOfOtherModelsLinkToNewTopics)
{
    request.cbxNewTopicParags = 0;
    request.cbxNewTopicPanels = 2;
    TQxTopic *t = fill(u"Info"_s);
    const QList<TXMLTag *> panels = paras(t, 2);
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(title(t, panels.at(1)), u"Panel 2"_s);
    // Panels count from one: the second, at index 1, is "Panel 2" and links to topic-s2. Paragraph
    // links count from zero, as topic-p0 in the CV test shows.
    EXPECT_TRUE(text(t, panels.at(1))
                    .endsWith(u"<a class=\"btn btn-primary\" href=\""_s + MakerHomeAddress() +
                              u"/?topic-s2\">More...</a></p>"_s));
}

TEST_F(NewPageContentTest, ObjectModelsStoreTheirNodes)
{
    // Counted through a reference from the host callback. Only the poll case reads it, so any call
    // made by an earlier case would show there as well.
    int pollConfigured = 0;
    host.ConfigurePoll = [&] { ++pollConfigured; };
    const QString video = filePath(u"clip.mp4"_s);
    {
        QFile out(video);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The bytes need not be a playable film, as the test asks only whether the file got an id
        // in the library.
        out.write("not really a video");
    }
    using Check = std::function<void(TQxTopic *, TXMLTag *)>;
    const struct
    {
        const char *model;
        // May be left empty for a model whose default request is what the case wants to see.
        std::function<void(TQxNewTopicRequest &)> setup;
        Check check;
    } cases[] = {
        {"Note",
         [](TQxNewTopicRequest &r) {
             r.edtNoteTitle = u"Remember"_s;
             r.mmoNoteMsg = u"Milk"_s;
             r.edtNoteAuthor = u"Me"_s;
         },
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"postit"_s, false));
             EXPECT_EQ(p->ReadString(u"postit.text"_s), u"Milk"_s);
             EXPECT_EQ(p->ReadString(u"postit.author"_s), u"Me"_s);
         }},
        {"Percentage",
         [](TQxNewTopicRequest &r) {
             // Three bars are on by default. Switching off the one at index 1 leaves two, so the
             // bar set at index 2 is stored second and is read with at(1).
             r.chkPercent[1] = false;
             r.edtPercentName[2] = u"Third"_s;
             r.edtPercentVal[2] = u"30"_s;
         },
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"percentbars"_s, false));
             const TXMLTags bars =
                 p->FindTag(u"percentbars.percentages"_s)->FindTags(u"percentage"_s);
             ASSERT_EQ(bars.size(), 2);
             EXPECT_EQ(bars.at(1)->ReadString(u"label"_s), u"Third"_s);
             EXPECT_EQ(bars.at(1)->ReadString(u"value"_s), u"30"_s);
         }},
        {"Key figure",
         [](TQxNewTopicRequest &r) {
             // The design is chosen by index and stored as a word: 1 becomes "icon". Only the
             // first value is set, and all three figures are still expected.
             r.cbxKeyfigureDesign = 1;
             r.edtKeyFigureVal[0] = u"12"_s;
         },
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"keyfigurebars"_s, false));
             EXPECT_EQ(p->ReadString(u"keyfigurebars.design"_s), u"icon"_s);
             const TXMLTags figures =
                 p->FindTag(u"keyfigurebars.keyfigures"_s)->FindTags(u"keyfigure"_s);
             ASSERT_EQ(figures.size(), 3);
             EXPECT_EQ(figures.at(0)->ReadString(u"value"_s), u"12"_s);
             EXPECT_EQ(figures.at(2)->ReadString(u"icon"_s), u"fa fa-check-square-o"_s);
         }},
        {"Rating",
         [](TQxNewTopicRequest &r) {
             // The entry holds the shown text and the value, parted by '='. Only "4.5" is to be
             // stored.
             r.cbxRatingText = u"4 ½=4.5"_s;
             r.edtRatingName = u"Ann"_s;
         },
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"ratings"_s, false));
             EXPECT_EQ(p->ReadString(u"ratings.ratings.rating.value"_s), u"4.5"_s);
             EXPECT_EQ(p->ReadString(u"ratings.ratings.rating.name"_s), u"Ann"_s);
         }},
        {"Table",
         [](TQxNewTopicRequest &r) {
             r.edtTableCaption = u"Fish & <chips>\r\nto go"_s;
             r.updObjTableCols = 5;
             r.updObjTableRows = 2;
         },
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"table"_s, false));
             // A caption typed as plain text is stored as markup: its special characters are
             // escaped and the line break becomes a break element.
             EXPECT_EQ(QxSettings::Get(*t, p, kRowTable_Caption),
                       u"Fish &amp; &lt;chips&gt;<br>to go"_s);
             EXPECT_EQ(QxSettings::Get(p, kRowTable_Columns), 5);
             EXPECT_EQ(QxSettings::Get(p, kRowTable_Rows), 2);
             EXPECT_TRUE(QxSettings::Get(p, kRowTable_Responsive));
         }},
        {"Chart_2",
         {},
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"chart"_s, false));
             EXPECT_EQ(QxSettings::Get(p, kRowChart_Type), u"pie"_s);
             EXPECT_EQ(QxSettings::Get(p, kRowFrame_Layout), 5);
         }},
        {"Sitemap",
         {},
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_EQ(QxSettings::Get(*t, p, kRowPara_Title), u"Sitemap"_s);
             // The site's own topics are listed.
             EXPECT_TRUE(QxSettings::Get(*t, p, kRowPara_Text).contains(u"<a"_s));
         }},
        {"Time counter",
         [](TQxNewTopicRequest &r) {
             r.edtObjEventLabel = u"Launch"_s;
             r.dtpObjEventTime = QDateTime(QDate(2027, 1, 2), QTime(3, 4));
         },
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"countdown"_s, false));
             EXPECT_EQ(p->ReadString(u"countdown.label_start"_s), u"Launch"_s);
             EXPECT_EQ(DateTimeToQDateTime(QxSettings::Get(p, kRowCountdown_Date)),
                       QDateTime(QDate(2027, 1, 2), QTime(3, 4)));
         }},
        {"Plan&Price",
         [](TQxNewTopicRequest &r) {
             // Of the three plans the last is switched off, so two are left.
             r.chkPlanPrice[2] = false;
             r.edtPlanPriceName[0] = u"Starter"_s;
             r.edtPlanPriceVal[0] = u"9"_s;
         },
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"planprice"_s, false));
             const TXMLTags plans = p->FindTag(u"planprice.planprices"_s)->FindTags(u"planprice"_s);
             ASSERT_EQ(plans.size(), 2);
             // The label begins with the name and a line break. What follows is sample text and is
             // left open.
             EXPECT_TRUE(plans.at(0)->ReadString(u"label"_s).startsWith(u"Starter\r\n"_s));
             EXPECT_EQ(plans.at(0)->ReadString(u"value"_s), u"9"_s);
         }},
        {"YouTube", [](TQxNewTopicRequest &r) { r.edtObjMedia1 = u"  "_s; },
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"youtube"_s, false));
             // An address of spaces counts as none, so the sample video is expected. It depends on
             // the language of the program, which is why it is asked for and not spelled out.
             EXPECT_EQ(p->ReadString(u"youtube.videos"_s),
                       SampleVideoAddress(false, GetUILanguage()));
             EXPECT_EQ(p->ReadString(u"youtube.width"_s), u"100%"_s);
         }},
        {"HTML5 Video",
         [&](TQxNewTopicRequest &r) {
             r.edtObjMedia1 = video;
             r.edtObjMedia2 = u"https://example.org/clip.webm"_s;
         },
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"video"_s, false));
             // A local file goes to the library and is stored by its id, leaving the address
             // empty. The second medium is a web address and is stored as it is.
             EXPECT_FALSE(p->ReadString(u"video.muid_mp4"_s).isEmpty());
             EXPECT_TRUE(p->ReadString(u"video.src_mp4"_s).isEmpty());
             EXPECT_EQ(p->ReadString(u"video.src_webm"_s), u"https://example.org/clip.webm"_s);
         }},
        {"HTML5 Audio",
         {},
         [](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"audio"_s, false));
             EXPECT_EQ(QxSettings::Get(*t, p, kRowPara_Title), u"Audio"_s);
             EXPECT_EQ(p->ReadString(u"audio.src_ogg"_s),
                       MakerHomeAddress() + u"/goodies/audioh5/Albino.ogg"_s);
         }},
        {"Poll",
         [](TQxNewTopicRequest &r) {
             r.edtObjPollTitle = u"Tea?"_s;
             // The lines test the clean-up of choices: the blank one is dropped, spaces are
             // trimmed, and numbers count the choices kept, so "No" on the third line becomes
             // number 2.
             r.mmoObjPollChoices = u"Yes\r\n\r\n  No  \n"_s;
         },
         [&](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"poll"_s, false));
             const QString id = p->ReadString(u"poll.uid"_s);
             // The paragraph stores only the id of the poll. Name and choices are kept in the
             // site's own data, where the id must lead to them.
             const TXMLTag *poll = site->FXMLData->FindTag(u"site.iserv.polls"_s)
                                       ->FindAttrTag(u"poll"_s, u"id"_s, id);
             ASSERT_NE(poll, nullptr) << id.toStdString();
             EXPECT_EQ(poll->GetAttr(u"used"_s), u"yes"_s);
             EXPECT_EQ(poll->ReadString(u"name"_s), u"Tea?"_s);
             EXPECT_EQ(poll->ReadString(u"choices"_s), u"##1##Yes\r\n##2##No\r\n"_s);
             EXPECT_TRUE(site->UseISPoll());
             // The host is asked once to configure the poll.
             EXPECT_EQ(pollConfigured, 1);
         }},
        {"Timeline",
         [](TQxNewTopicRequest &r) {
             r.cbxObjTimelinePanels = 2;
             r.chkObjTimeLineMilestone = false;
             r.chkObjTimeLineBubble = false;
         },
         [&](TQxTopic *t, TXMLTag *p) {
             EXPECT_TRUE(t->BrickVal_GetFieldUsed(p, u"timeline"_s, false));
             const TXMLTags events = p->FindTag(u"timeline.timelines"_s)->FindTags(u"timeline"_s);
             // With milestones switched off, the two panels asked for are the only events.
             ASSERT_EQ(events.size(), 2);
             for (const TXMLTag *event : events) {
                 EXPECT_NE(event->ReadString(u"type"_s), u"milestone"_s);
                 EXPECT_EQ(event->ReadString(u"bubble.used"_s), u"0"_s);
                 EXPECT_FALSE(event->ReadString(u"title"_s).isEmpty());
             }
             EXPECT_EQ(p->ReadString(u"timeline.sortdate"_s), u"descending"_s);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        // Starts each case from a fresh request, so that nothing one setup changed reaches the
        // next model.
        request = TQxNewTopicRequest();
        request.cbxNewTopicParags = 1;
        // Calling an empty std::function throws, so models without a setup are skipped here.
        if (c.setup)
            c.setup(request);
        TQxTopic *t = fill(QString::fromUtf8(c.model));
        const QList<TXMLTag *> list = paras(t);
        ASSERT_EQ(list.size(), 2);
        // A failed ASSERT inside a check returns from that lambda only; the loop goes on with the
        // next model.
        c.check(t, list.first());
        // The object is the first paragraph's alone.
        EXPECT_EQ(title(t, list.at(1)), u"Paragraph 2"_s);
    }
}

TEST_F(NewPageContentTest, TimelinePanelCountCountsPanelsNotMilestones)
{
    for (int k = 1; k <= 3; ++k) {
        request.cbxObjTimelinePanels = k;
        request.chkObjTimeLineMilestone = true;
        // With this sort index the first sample is expected to lead the list, which the title
        // check at the end of the loop relies on.
        request.cbxObjTimelineSort = 0;
        TQxTopic *t = fill(u"Timeline"_s);
        const TXMLTags events =
            paras(t).first()->FindTag(u"timeline.timelines"_s)->FindTags(u"timeline"_s);
        int panels = 0;
        // A comparison adds 1 when true and 0 when false. Milestones come on top of the k panels,
        // so the plain number of events would not match k.
        for (const TXMLTag *event : events)
            panels += event->ReadString(u"type"_s) != u"milestone"_s;
        EXPECT_EQ(panels, k);
        ASSERT_FALSE(events.isEmpty());
        // A milestone may stand between panels but must not close the list.
        EXPECT_NE(events.last()->ReadString(u"type"_s), u"milestone"_s) << k;
        EXPECT_EQ(events.first()->ReadString(u"title"_s), GetTimelineSample(u"title"_s, 1, now));
    }
}

TEST_F(NewPageContentTest, TopicWithoutItemFails)
{
    TQxTopic *t = site->AddTopic(u"page"_s, u"Empty"_s, u"Empty"_s, false, false);
    ASSERT_NE(t, nullptr);
    // The list is fetched once, before the first deletion, and the loop runs over that result.
    for (TXMLTag *item : t->Item_GetAllItems())
        t->Item_Delete(item);
    // Built by hand because fill() makes and fills the topic in one go, with no chance to remove
    // its items in between. FSuccess is set to true so that the false below is the work of
    // FillNewPage.
    TQxTopicCreation creation(*site, request, host, previous, nullptr, QString());
    creation.FTopic = t;
    creation.FModelName = u"Photo"_s;
    creation.FSuccess = true;
    creation.FillNewPage();
    EXPECT_FALSE(creation.FSuccess);
}

TEST_F(NewPageContentTest, StoredMarkupIsWellFormed)
{
    QStringList markups, labels;
    request.cbxNewTopicParags = 2;
    request.cbxNewTopicPanels = 3;
    for (const char *model : {"Parallax_5", "CV", "Info_2", "Columns", "Introduction_3", "List"}) {
        // The flag follows the model, so the page models after Parallax_5 are filled without
        // parallax content.
        request.rbtPageParallax = QString::fromLatin1(model).startsWith(u"Parallax"_s);
        collectMarkup(fill(QString::fromLatin1(model)), QString::fromLatin1(model), markups,
                      labels);
    }
    // The first loop ended with "List" and left the flag off. It is switched on again so that the
    // introduction pages are checked with parallax content, still with index 2 from above.
    request.rbtPageParallax = true;
    request.Type = TQxNewTopicRequest::Intro;
    for (const char *model : {"Site access", "Introduction"})
        collectMarkup(fill(QString::fromLatin1(model)), QString::fromLatin1(model), markups,
                      labels);
    // A caption typed by the user stays text inside the table's caption.
    request = TQxNewTopicRequest();
    // The request was reset just before, so the Introduction type, panels and parallax of the
    // earlier pages do not reach these tables.
    for (const HostileValue &hostile : HostileValues()) {
        request.edtTableCaption = hostile.value;
        TQxTopic *t = fill(u"Table"_s);
        markups << QxSettings::Get(*t, paras(t).first(), kRowTable_Caption);
        labels << u"caption "_s + QString::fromLatin1(hostile.what);
    }
    // Everything is collected first and checked in a single call; the labels tell which model,
    // paragraph or caption a failure belongs to.
    ExpectCleanMarkups(markups, labels, {}, {}, {});
}

} // namespace uqxTopicCreationPages_test
