/*
 * Checks how the paragraph frame gives a paragraph one object, such as a table, form or poll,
 * chosen by a kind number passed to SetParagObject. Most tests append a paragraph to an item, bind
 * it to the frame, clear the site's modified mark, choose a kind and then read the paragraph's
 * markup, the frame's list and panels, and the mark again. Kinds that open a dialog are answered
 * by handlers or queued answers, which have to be in place before the kind is chosen. The last
 * group runs the same choice inside the topics step and inspects the loaded page with scripts.
 */
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaAds.h"
#include "generator/paragraphs/uqxParaMultiLinks.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "generator/paragraphs/uqxParaRatings.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/TopicsStepFixture.h"
#include "support/ZanvoTest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickFactory_test {

// Every object element of a paragraph that the editor offers.
const QStringList kObjects = FrameBrickObjectElements().mid(1);

// The editor with the picture chooser replaced: it counts its runs and may give the paragraph a
// picture file.
class FactoryFrame : public TQxFrameBrick
{
public:
    // The callback runs inside the call, so whatever it puts into the paragraph is already there
    // when the frame carries on after the chooser returns.
    void OnPictureBrowse(QWidget *Sender) override
    {
        Q_UNUSED(Sender);
        ++browsed;
        if (choose)
            choose();
    }
    int browsed = 0;
    std::function<void()> choose;
};

// The objects of the paragraph marked used.
QStringList UsedObjects(const TXMLTag *brick)
{
    // An object counts only when its element exists and says exactly "yes". A missing element, a
    // missing attribute and "no" all read as unused. The result follows the order of kObjects, not
    // that of the markup.
    QStringList used;
    for (const QString &name : kObjects) {
        const TXMLTag *object = brick->FindTag(name);
        if (object && object->GetAttr(u"used"_s) == u"yes"_s)
            used << name;
    }
    return used;
}

// The texts of one child of every entry of a list.
QStringList Values(const TXMLTag *brick, const QString &list, const QString &entry,
                   const QString &child)
{
    // A missing list gives an empty result. Each entry adds one value even if it reads as empty,
    // so position n in the result is entry n of the list.
    QStringList values;
    const TXMLTag *entries = brick->FindTag(list);
    if (entries)
        for (const TXMLTag *one : entries->FindTags(entry))
            values << one->ReadString(child);
    return values;
}

// Answers the next message box with OK, keeping its text.
std::shared_ptr<QString> AnswerMessage()
{
    // The dialog appears only after this function has returned, so the string is shared between
    // the caller and the queued answer. Call this before the step that opens the box, and read the
    // text after it.
    auto text = std::make_shared<QString>();
    QueueModalAnswer([text](QDialog &dialog) {
        // Casting to a reference throws when the next dialog is not a message box, so a wrong
        // dialog cannot pass as the expected one.
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        *text = box.text();
        box.done(QMessageBox::Ok);
    });
    return text;
}

// Types the answer into the next input box and confirms it, keeping its caption.
std::shared_ptr<QString> AnswerInput(const QString &answer)
{
    auto caption = std::make_shared<QString>();
    // Both captures are copies, because the answer runs later, when the parameter of this function
    // is gone.
    QueueModalAnswer([caption, answer](QDialog &dialog) {
        *caption = dialog.windowTitle();
        auto *edit = dialog.findChild<QLineEdit *>(u"edtValue"_s);
        auto *ok = dialog.findChild<QPushButton *>(u"btnOK"_s);
        // In a lambda this leaves only the lambda, not the test that queued the answer.
        ASSERT_TRUE(edit && ok);
        edit->setText(answer);
        ok->click();
    });
    return caption;
}

class FrameBrickFactoryTest : public FrameBrickFixture<FactoryFrame>
{
protected:
    void TearDown() override
    {
        // A queued answer that is still waiting means an expected dialog never opened. It has to
        // be counted before the queue is cleared.
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // A paragraph appended to the item, made of the markup inside its element.
    TXMLTag *add(const QString &inner)
    {
        TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
        // The counter gives the paragraphs of one test distinct uids: f1, f2 and so on. The inner
        // markup is joined on after arg() has run, so a percent sign in it, as in a width of 50%,
        // is not taken for a placeholder.
        EXPECT_TRUE(
            brick->ParseXML(u"<brickval uid=\"f%1\">"_s.arg(++made) + inner + u"</brickval>"_s));
        return brick;
    }
    void bind(TXMLTag *brick) { frame->MapToBrickVal(home, nullptr, brick, u"1"_s); }
    // Binds the paragraph and forgets the marks of loading it; the paragraph as it then is.
    QString prepare(TXMLTag *brick)
    {
        // Binding comes first because loading may itself mark the site or alter the paragraph.
        // After this, Modified() tells only of the change under test, and the returned markup is
        // the right one to compare with.
        bind(brick);
        ownSite->SetModified(false);
        return brick->GenerateXML();
    }
    // The same, then the kind chosen.
    void choose(TXMLTag *brick, int kind)
    {
        prepare(brick);
        frame->SetParagObject(kind);
    }
    void addPoll(const QString &id)
    {
        // Puts the poll straight into the site's data, without going through the poll dialog.
        TXMLTag *poll =
            ownSite->FXMLData->FindTag(u"site.iserv.polls"_s, true)->AddChild(u"poll"_s);
        poll->SetAttr(u"id"_s, id);
        poll->WriteString(u"name"_s, u"Poll "_s + id);
    }

    TQxEditorHookScope hooks;
    int made = 0;
};

// A paragraph that held a table with its values, placed in layout 3.
const QString kTableParagraph =
    u"<design><layout>3</layout></design><table used=\"yes\"><cols>6</cols></table>"_s;

// Kinds 1, 6 to 10 and 16 are not in this table. They depend on a chooser, a dialog, an input box
// or earlier content, and have tests of their own below.
TEST_F(FrameBrickFactoryTest, EachKindIsTheOnlyObjectUsed_OthersKeepTheirContent)
{
    FactoryFrame *f = frame.get();
    TQxSite *site = ownSite.get();
    const struct
    {
        // The same number is the argument of SetParagObject and the expected index in the frame's
        // object list.
        int kind;
        const char *object;
        // The layout after the change: kept (3), reset (0), or the rating's 5.
        int layout;
        // The frame's panel that must be showing once the kind is chosen.
        QFrame *panel;
        // Looks at the content created for the kind. It is null where the common expectations in
        // the loop are enough.
        std::function<void(const TXMLTag *)> check;
    } cases[] = {
        {0, nullptr, 3, f->cpParaAddObject, nullptr},
        {2, "table", 3, f->cpParaTable, nullptr},
        {4, "gmap", 3, f->cpParaMap, nullptr},
        {5, "youtube", 3, f->cpParaYTVideo, nullptr},
        {11, "chart", 3, f->cpParaChart, nullptr},
        {12, "countdown", 3, f->cpParaCountdown, nullptr},
        {13, "vimeo", 3, f->cpParaVimeoVideo, nullptr},
        {3, "form", 3, f->cpParaForm,
         [](const TXMLTag *b) {
             // Only the first two labels are compared, because a third field depends on the site's
             // data protection setting, which this test does not set.
             EXPECT_EQ(Values(b, u"form.formfields"_s, u"formfield"_s, u"label"_s).mid(0, 2),
                       (QStringList{u"First Name"_s, u"Last Name"_s}));
             const TXMLTag *first = b->FindTag(u"form.formfields.formfield"_s);
             EXPECT_EQ(first->ReadString(u"width.value"_s), u"150"_s);
             EXPECT_EQ(first->ReadString(u"validator.maxlen"_s), u"50"_s);
             EXPECT_EQ(b->ReadString(u"form.labels.position"_s), u"aside"_s);
         }},
        {14, "percentbars", 0, f->cpParaPercentBar,
         [](const TXMLTag *b) {
             EXPECT_EQ(Values(b, u"percentbars.percentages"_s, u"percentage"_s, u"label"_s),
                       (QStringList{u"Quality"_s, u"Price"_s, u"Style"_s}));
             EXPECT_EQ(Values(b, u"percentbars.percentages"_s, u"percentage"_s, u"value"_s),
                       (QStringList{u"100"_s, u"60"_s, u"40"_s}));
         }},
        {15, "keyfigurebars", 0, f->cpParaKeyFigure,
         [](const TXMLTag *b) {
             EXPECT_EQ(Values(b, u"keyfigurebars.keyfigures"_s, u"keyfigure"_s, u"value"_s),
                       (QStringList{u"15"_s, u"124"_s, u"49"_s}));
             EXPECT_EQ(Values(b, u"keyfigurebars.keyfigures"_s, u"keyfigure"_s, u"icon"_s),
                       (QStringList{u"fa fa-line-chart"_s, u"fa fa-comments-o"_s,
                                    u"fa fa-check-square-o"_s}));
         }},
        {17, "planprice", 0, f->cpParaPlanPrice,
         [site](const TXMLTag *b) {
             // Sample labels depend on the site's language, so they are compared with the
             // generator's own samples, numbered from 1, rather than with fixed words.
             EXPECT_EQ(
                 Values(b, u"planprice.planprices"_s, u"planprice"_s, u"label"_s),
                 (QStringList{GetPlanPriceSample(*site, site->FML_LangISO639, u"label"_s, 1),
                              GetPlanPriceSample(*site, site->FML_LangISO639, u"label"_s, 2),
                              GetPlanPriceSample(*site, site->FML_LangISO639, u"label"_s, 3)}));
             // Only the middle plan is preselected; the flag of the other two reads as empty.
             EXPECT_EQ(Values(b, u"planprice.planprices"_s, u"planprice"_s, u"selected"_s),
                       (QStringList{QString(), u"1"_s, QString()}));
         }},
        {18, "vcard", 0, f->cpParaVCard,
         [site](const TXMLTag *b) {
             EXPECT_EQ(Values(b, u"vcard.vcards"_s, u"vcard"_s, u"name"_s).size(), 4);
             // The sample pictures are in the media library.
             for (const QString &muid : Values(b, u"vcard.vcards"_s, u"vcard"_s, u"img.muid"_s)) {
                 EXPECT_FALSE(muid.isEmpty());
                 EXPECT_FALSE(site->FMediaLib->GetMediaSrc(muid).isEmpty()) << muid.toStdString();
             }
         }},
        {19, "timeline", 0, f->cpParaTimeline,
         [](const TXMLTag *b) {
             const TXMLTags events = b->FindTag(u"timeline.timelines"_s)->FindTags(u"timeline"_s);
             // Stops this check before at(4) is reached on a shorter list.
             ASSERT_EQ(events.size(), 5);
             EXPECT_FALSE(events.at(0)->ReadString(u"date.year"_s).isEmpty());
             EXPECT_EQ(events.at(0)->ReadString(u"bubble.type"_s), u"text"_s);
             EXPECT_EQ(events.at(4)->ReadString(u"dateicon.used"_s), u"1"_s);
         }},
        {20, "ratings", 5, f->cpParaRatings,
         [](const TXMLTag *b) {
             EXPECT_EQ(Values(b, u"ratings.ratings"_s, u"rating"_s, u"value"_s),
                       (QStringList{u"5"_s, u"4.5"_s, u"4"_s}));
             // Position 2 is the third rating, which is sample 3. value() gives an empty string
             // when the list is shorter, so the comparison fails without reading past the end.
             EXPECT_EQ(Values(b, u"ratings.ratings"_s, u"rating"_s, u"name"_s).value(2),
                       GetRatingsSample(u"name"_s, 3));
         }},
        {21, "lottie", 0, f->cpParaLottie, nullptr},
        {22, "multilinks", 0, f->cpParaMultiLinks,
         [](const TXMLTag *b) {
             EXPECT_EQ(
                 Values(b, u"multilinks.links"_s, u"link"_s, u"url"_s),
                 (QStringList{GetMultiLinksSample(u"url"_s, 1), GetMultiLinksSample(u"url"_s, 2),
                              GetMultiLinksSample(u"url"_s, 3)}));
         }},
        {23, "tiktok", 0, f->cpParaTiktok, nullptr},
        {24, "pdfviewer", 3, f->cpParaPdfViewer,
         [](const TXMLTag *b) {
             EXPECT_EQ(b->ReadString(u"pdfviewer.width"_s), u"80%"_s);
             EXPECT_EQ(b->ReadString(u"pdfviewer.height"_s), u"80vh"_s);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case gets a new paragraph that starts with a used table, so every kind has an
        // earlier object to put aside.
        TXMLTag *brick = add(kTableParagraph);
        choose(brick, c.kind);
        // Kind 0 has no object name, so nothing at all may be marked used.
        const QStringList expected =
            c.object ? QStringList{QString::fromLatin1(c.object)} : QStringList();
        EXPECT_EQ(UsedObjects(brick), expected);
        // The table keeps its 6 columns whether or not it is still the used object, so a user can
        // return to it without loss.
        EXPECT_EQ(brick->ReadString(u"table.cols"_s), u"6"_s);
        // The paragraph starts in layout 3. Kind 4 leaves it at 3, kind 14 takes it to 0 and kind
        // 20 to 5.
        EXPECT_EQ(brick->ReadInteger(u"design.layout"_s), c.layout);
        EXPECT_EQ(frame->cbxParaObj->currentIndex(), c.kind);
        EXPECT_FALSE(c.panel->isHidden());
        EXPECT_TRUE(ownSite->Modified());
        if (c.check)
            c.check(brick);
    }
}

TEST_F(FrameBrickFactoryTest, AnObjectWithEntriesKeepsThem_AnEmptyListGetsTheSamples)
{
    // Bars chosen before and put aside keep their values; an empty list is filled.
    TXMLTag *had = add(u"<percentbars used=\"no\"><width>50%</width><percentages><percentage>"
                       "<label>Mine</label><value>7</value></percentage></percentages>"
                       "</percentbars><design><layout>2</layout></design>"_s);
    // The list holds one entry, so no samples are added, but the layout still goes from 2 to 0:
    // the reset does not depend on whether the content is new.
    choose(had, 14);
    EXPECT_EQ(Values(had, u"percentbars.percentages"_s, u"percentage"_s, u"label"_s),
              QStringList{u"Mine"_s});
    EXPECT_EQ(had->ReadString(u"percentbars.width"_s), u"50%"_s);
    EXPECT_EQ(had->ReadInteger(u"design.layout"_s), 0);

    // The list element exists but has no entries. That counts as empty, so the three sample bars
    // are added.
    TXMLTag *empty = add(u"<percentbars><percentages/></percentbars>"_s);
    choose(empty, 14);
    EXPECT_EQ(Values(empty, u"percentbars.percentages"_s, u"percentage"_s, u"label"_s).size(), 3);

    // Choosing the same kind again keeps what the user changed.
    empty->FindTag(u"percentbars.percentages.percentage.label"_s)->SetAsString(u"Edited"_s);
    // Called directly, without binding again, so the frame is still on the same paragraph and sees
    // the edited label. One entry is enough to keep the samples away.
    frame->SetParagObject(14);
    EXPECT_EQ(Values(empty, u"percentbars.percentages"_s, u"percentage"_s, u"label"_s).value(0),
              u"Edited"_s);
}

TEST_F(FrameBrickFactoryTest, TheFormsConsentFieldFollowsTheDataProtectionSetting)
{
    for (const bool gdpr : {true, false}) {
        SCOPED_TRACE(gdpr);
        // The setting goes in before the kind is chosen, because the form's fields are made at
        // that moment.
        ownSite->SetComplyToGDPR(gdpr);
        TXMLTag *brick = add(QString());
        choose(brick, 3);
        const TXMLTags fields = brick->FindTag(u"form.formfields"_s)->FindTags(u"formfield"_s);
        // Two name fields, plus the consent field when the setting is on. The assertion also
        // guards at(2) below.
        ASSERT_EQ(fields.size(), gdpr ? 3 : 2);
        if (!gdpr)
            continue;
        const TXMLTag *consent = fields.at(2);
        EXPECT_EQ(consent->ReadString(u"type"_s), u"confirm"_s);
        EXPECT_EQ(consent->ReadString(u"required"_s), u"1"_s);
        QStringList confirmed;
        // The field holds several children of the same name, one for each possible answer, so they
        // are collected one by one.
        for (const TXMLTag *one : consent->FindTags(u"confirmed"_s))
            confirmed << one->AsString();
        EXPECT_EQ(confirmed, (QStringList{u"0"_s, u"1"_s}));
        // The agreement's text is kept as text, whatever markup it holds.
        EXPECT_EQ(consent->ReadString(u"confirm_msg"_s), ownSite->GetAdviceMsg(14, false, false));
    }
}

TEST_F(FrameBrickFactoryTest, ANewNoteGetsItsDefaults_ANoteWithTextKeepsItsTitle)
{
    // With no note element at all, title, text and author are all filled in.
    TXMLTag *fresh = add(QString());
    choose(fresh, 16);
    EXPECT_EQ(fresh->ReadString(u"postit.title"_s), u"Zanvo V13"_s);
    EXPECT_EQ(fresh->ReadString(u"postit.text"_s),
              GetProductTagline(ownSite->FML_LangISO639, false));
    EXPECT_EQ(fresh->ReadString(u"postit.author"_s), u"Quorel Software"_s);
    EXPECT_EQ(fresh->ReadInteger(u"design.layout"_s), 0);

    // A note that already has text gets no title, but its missing author is still added.
    TXMLTag *written = add(u"<postit><text>Mine</text></postit>"_s);
    choose(written, 16);
    EXPECT_EQ(written->FindTag(u"postit.title"_s), nullptr);
    EXPECT_EQ(written->ReadString(u"postit.text"_s), u"Mine"_s);
    EXPECT_EQ(written->ReadString(u"postit.author"_s), u"Quorel Software"_s);

    // An author element that is present but empty counts as the user's choice and stays empty.
    // Only a missing element is filled.
    TXMLTag *signed_ = add(u"<postit><text>Mine</text><author/></postit>"_s);
    choose(signed_, 16);
    EXPECT_EQ(signed_->ReadString(u"postit.author"_s), QString());
}

TEST_F(FrameBrickFactoryTest, PlayersGetTheSamplesOnlyWhileNotEdited)
{
    // The sample files are expected under this address, so it is put in front of the paths in the
    // table.
    const QString maker = MakerHomeAddress();
    const struct
    {
        int kind;
        const char *object, *first, *second, *firstFile, *secondFile;
    } players[] = {
        {6, "video", "src_mp4", "src_webm", "/goodies/videoh5/oceans.mp4",
         "/goodies/videoh5/oceans.webm"},
        {7, "audio", "src_mp3", "src_ogg", "/goodies/audioh5/Albino.mp3",
         "/goodies/audioh5/Albino.ogg"},
    };
    for (const auto &p : players) {
        SCOPED_TRACE(p.object);
        const QString object = QString::fromLatin1(p.object);
        // Gives the path of the child inside the object, for example video.src_mp4.
        const QString first = object + u'.' + QString::fromLatin1(p.first);
        const QString second = object + u'.' + QString::fromLatin1(p.second);
        TXMLTag *fresh = add(QString());
        choose(fresh, p.kind);
        EXPECT_EQ(UsedObjects(fresh), QStringList{object});
        EXPECT_EQ(fresh->ReadString(first), maker + QString::fromLatin1(p.firstFile));
        EXPECT_EQ(fresh->ReadString(second), maker + QString::fromLatin1(p.secondFile));

        // The edited flag alone holds the samples back. The paragraph has just its first source,
        // mine.x, and the second must not be created to complete the pair.
        TXMLTag *edited = add(u"<%1><edited>1</edited><%2>mine.x</%2></%1>"_s.arg(
            object, QString::fromLatin1(p.first)));
        choose(edited, p.kind);
        EXPECT_EQ(edited->ReadString(first), u"mine.x"_s);
        EXPECT_EQ(edited->FindTag(second), nullptr);
    }
}

TEST_F(FrameBrickFactoryTest, APictureObjectWithoutAFileAsksForOne_NoneChosenHidesThePanel)
{
    // The text paragraph of the home page has no picture. Without one chosen the picture object
    // stays marked used, and the list shows it as the load left it, but nothing is marked.
    TXMLTag *text = home->Item_GetBrickVals(item).value(0);
    // Kind 1 runs the chooser replacement, which here has no callback and so returns without
    // giving a file.
    choose(text, 1);
    EXPECT_EQ(frame->browsed, 1);
    EXPECT_EQ(UsedObjects(text), QStringList{u"picture"_s});
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), frame->FCurrentAdditionalObject);
    EXPECT_TRUE(frame->cpParaPic->isHidden());
    EXPECT_FALSE(ownSite->Modified());

    // The picture paragraph has its file: nothing is asked.
    TXMLTag *picture = home->Item_GetBrickVals(item).value(1);
    // The counter still holds the run from the first part, so it is cleared to show that this
    // choice adds none.
    frame->browsed = 0;
    choose(picture, 1);
    EXPECT_EQ(frame->browsed, 0);
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 1);
    EXPECT_TRUE(ownSite->Modified());

    // A picture chosen in the chooser is kept.
    TXMLTag *other = add(QString());
    // Stands in for a user who picks a file: it copies the picture element of the other paragraph
    // by way of its markup. It runs during SetParagObject, so the file is there when the frame
    // looks again.
    frame->choose = [&] {
        EXPECT_TRUE(other->FindTag(u"picture"_s, true)
                        ->ParseXML(picture->FindTag(u"picture"_s)->GenerateXML()));
    };
    choose(other, 1);
    EXPECT_EQ(frame->browsed, 1);
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 1);
    EXPECT_EQ(UsedObjects(other), QStringList{u"picture"_s});
}

TEST_F(FrameBrickFactoryTest, AnAddObjectButtonRunsTheFactory)
{
    TXMLTag *brick = add(kTableParagraph);
    bind(brick);
    auto *button = frame->findChild<QToolButton *>(u"PngSpeedButton19"_s);
    ASSERT_TRUE(button);
    // The button carries its kind in this property; 19 is the timeline, the same number that
    // SetParagObject takes.
    ASSERT_EQ(button->property("Tag").toInt(), 19);
    // The timeline is only reached through the add-object panel of a paragraph without object.
    choose(brick, 0);
    ASSERT_FALSE(frame->cpParaAddObject->isHidden());
    // The slot runs within click(), so the paragraph can be checked straight away.
    button->click();
    EXPECT_EQ(UsedObjects(brick), QStringList{u"timeline"_s});
    EXPECT_EQ(Values(brick, u"timeline.timelines"_s, u"timeline"_s, u"type"_s).size(), 5);
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 19);
}

class FrameBrickPollTest : public FrameBrickFactoryTest
{
protected:
    // Answers the poll dialog: OK adds a poll to the site as the dialog would.
    void answerPollDialog(bool ok)
    {
        // Has to be set before kind 8 is chosen, since the frame asks for the dialog during that
        // call.
        EditorHooks().DialogISPollConfig = [this, ok](const TQxDialogISPollConfigArgs &args) {
            ++pollDialogs;
            EXPECT_EQ(args.APollIndex, 0);
            TQxDialogISPollConfigResult result;
            if (ok) {
                // The poll is added before the result goes back, so it already exists when the
                // frame looks for one to link. On cancel nothing is added and the result keeps its
                // default.
                addPoll(u"p1"_s);
                result.ModalResult = mrOK;
            }
            return result;
        };
    }
    int pollDialogs = 0;
};

TEST_F(FrameBrickPollTest, NotReady_ConfirmingTheDialogSwitchesTheServiceOnAndLinksThePoll)
{
    // With the service off the frame has to go through the dialog, and a confirmed dialog is
    // expected to switch it on.
    ownSite->SetUseISPoll(false);
    answerPollDialog(true);
    TXMLTag *brick = add(kTableParagraph);
    choose(brick, 8);
    EXPECT_EQ(pollDialogs, 1);
    EXPECT_TRUE(ownSite->UseISPoll());
    EXPECT_EQ(UsedObjects(brick), QStringList{u"poll"_s});
    // The paragraph is linked to the poll that the dialog has just added.
    EXPECT_EQ(brick->ReadString(u"poll.uid"_s), u"p1"_s);
    EXPECT_FALSE(frame->cpParaPoll->isHidden());
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 8);
    EXPECT_FALSE(frame->FPollCreate);
}

TEST_F(FrameBrickPollTest, Cancelled_TheParagraphIsUnchanged)
{
    answerPollDialog(false);
    TXMLTag *brick = add(kTableParagraph);
    const QString before = prepare(brick);
    frame->SetParagObject(8);
    EXPECT_EQ(pollDialogs, 1);
    EXPECT_EQ(brick->GenerateXML(), before);
    // The list returns to 2, the table the paragraph still holds, rather than staying on the
    // refused choice.
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 2);
    EXPECT_FALSE(ownSite->Modified());
}

// The topic's one poll may not be chosen again, not even on the paragraph that holds it. The
// mailing list differs here: it accepts the same paragraph a second time.
TEST_F(FrameBrickPollTest, ReadyWhileTheTopicHasAPoll_TheWarningAndTheListPutBack)
{
    answerPollDialog(true);
    addPoll(u"p1"_s);
    TXMLTag *poll = add(u"<poll used=\"yes\"><uid>p1</uid></poll>"_s);
    TXMLTag *table = add(kTableParagraph);
    const struct
    {
        TXMLTag *brick;
        // The list index that must come back after the warning: 2 for the table, 8 for the poll.
        int shown;
    } cases[] = {{table, 2}, {poll, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const QString before = prepare(c.brick);
        // Queued before the choice, because the message box is opened and closed inside
        // SetParagObject.
        const auto warning = AnswerMessage();
        frame->SetParagObject(8);
        EXPECT_EQ(*warning, u"Only one poll can be used per topic."_s);
        EXPECT_EQ(frame->cbxParaObj->currentIndex(), c.shown);
        EXPECT_EQ(c.brick->GenerateXML(), before);
    }
    // A poll exists and the service is ready, so neither case may open the dialog.
    EXPECT_EQ(pollDialogs, 0);
}

TEST_F(FrameBrickFactoryTest, MailingList_OnePerTopic_TheSameParagraphAgainIsAccepted)
{
    ownSite->SetUseISMailingList(true);
    TXMLTag *first = add(kTableParagraph);
    TXMLTag *second = add(kTableParagraph);
    choose(first, 9);
    EXPECT_EQ(UsedObjects(first), QStringList{u"mailinglist"_s});
    // The topic names the paragraph that holds its mailing list by uid, here f1. This is what lets
    // the frame tell the same paragraph from another one.
    EXPECT_EQ(home->ISMailingListUsed(), first->GetAttr(u"uid"_s));

    const QString before = prepare(second);
    const auto warning = AnswerMessage();
    frame->SetParagObject(9);
    EXPECT_EQ(*warning, u"Only one mailing can be used per topic."_s);
    EXPECT_EQ(second->GenerateXML(), before);
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 2);

    choose(first, 9);
    EXPECT_EQ(UsedObjects(first), QStringList{u"mailinglist"_s});
    EXPECT_EQ(home->ISMailingListUsed(), first->GetAttr(u"uid"_s));

    // Another object on that paragraph frees the topic's mailing list for another one.
    choose(first, 2);
    // Choosing the table took the used mark off the mailing list, so the topic no longer has a
    // holder and the second paragraph may take over.
    EXPECT_TRUE(home->ISMailingListUsed().isEmpty());
    choose(second, 9);
    EXPECT_EQ(home->ISMailingListUsed(), second->GetAttr(u"uid"_s));
}

TEST_F(FrameBrickFactoryTest, MailingListNotReady_TheDialogsChoiceSetsTheServices)
{
    ownSite->SetUseISMailingList(false);
    ownSite->SetIsLetrixUsed(false);
    int asked = 0;
    EditorHooks().DialogIServMLConfig = [&](const TQxDialogIServMLConfigArgs &) {
        ++asked;
        TQxDialogIServMLConfigResult result;
        // The first run is cancelled and the second confirmed. Both report the Letrix option, but
        // after the cancel the paragraph and the list must be as before.
        result.ModalResult = asked == 1 ? mrCancel : mrOK;
        result.rbtLetrixMailing = true;
        return result;
    };
    TXMLTag *brick = add(kTableParagraph);
    const QString before = prepare(brick);
    frame->SetParagObject(9);
    EXPECT_EQ(brick->GenerateXML(), before);
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 2);

    choose(brick, 9);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(ownSite->IsLetrixUsed());
    // Choosing Letrix switches that service on and leaves the site's own mailing list setting off,
    // yet the paragraph still gets its mailing list object.
    EXPECT_FALSE(QxSettings::Get(*ownSite, TQxSite::kRowUseISMailingList));
    EXPECT_EQ(UsedObjects(brick), QStringList{u"mailinglist"_s});
}

TEST_F(FrameBrickFactoryTest, TweetsAddressOfTwentyCharactersIsRefusedSilently)
{
    TXMLTag *brick = add(kTableParagraph);
    const QString before = prepare(brick);
    const QString twenty = u"https://x.example/ab"_s;
    // Pins the boundary: 20 characters are refused, and the same address with one more, 21, is
    // accepted below.
    ASSERT_EQ(twenty.size(), 20);
    const auto caption = AnswerInput(twenty);
    // A message after the refusal would find no answer and fail the test.
    frame->SetParagObject(10);
    EXPECT_EQ(*caption, u"Tweets URL"_s);
    EXPECT_EQ(brick->GenerateXML(), before);
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 2);
    EXPECT_FALSE(ownSite->Modified());

    AnswerInput(twenty + u'c');
    choose(brick, 10);
    EXPECT_EQ(UsedObjects(brick), QStringList{u"tweets"_s});
    EXPECT_EQ(brick->ReadString(u"tweets.url"_s), twenty + u'c');
    EXPECT_EQ(frame->cbxParaObj->currentIndex(), 10);
}

TEST_F(FrameBrickFactoryTest, NoneLeavesEveryObjectUnusedWithItsContent)
{
    TXMLTag *brick = add(u"<percentbars used=\"yes\"><percentages><percentage><label>Mine</label>"
                         "</percentage></percentages></percentbars>"
                         "<poll used=\"no\"><uid>p9</uid></poll>"_s);
    choose(brick, 0);
    EXPECT_TRUE(UsedObjects(brick).isEmpty());
    EXPECT_EQ(Values(brick, u"percentbars.percentages"_s, u"percentage"_s, u"label"_s),
              QStringList{u"Mine"_s});
    // The poll is the exception to keeping content: its link to p9 is removed even though the poll
    // was not in use, while the bars above keep their label.
    EXPECT_EQ(brick->FindTag(u"poll.uid"_s), nullptr);
    EXPECT_FALSE(frame->cpParaAddObject->isHidden());
    EXPECT_TRUE(frame->cpParaPercentBar->isHidden());
    // A page gains no elements for the kinds it never had.
    EXPECT_EQ(brick->FindTag(u"tiktok"_s), nullptr);
}

// The factory in the topics step, bound to the real design page.
class FrameBrickFactoryInTopicsStepTest : public TopicsStepTest
{
protected:
    TQxFrameBrick *bindText()
    {
        // The spy is created before the step is opened, so a signal sent during go() is not
        // missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        EXPECT_TRUE(completed(done));
        TQxTopic *home = topic(u"home"_s);
        frame->DoSelectBrick(
            home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(0));
        // Lets events queued by the selection run before the frame is handed to the test.
        QCoreApplication::processEvents();
        return frame->FFrameBrick;
    }
};

TEST_F(FrameBrickFactoryInTopicsStepTest, ANoteAddsItsStyleSheetOnce_AnyTextReachesThePageAsIs)
{
    TQxFrameBrick *brick = bindText();
    ASSERT_TRUE(brick->FBrickVal);
    const QString css =
        ReadTextFileEnc(ProgramServices().TemplatesDir() + u"scripts/css/postit.css"_s);
    ASSERT_FALSE(css.isEmpty());
    // Chosen twice in a row so that a second style element, if one were added, would show in the
    // count below.
    brick->SetParagObject(16);
    brick->SetParagObject(16);
    EXPECT_EQ(run(u"document.querySelectorAll('style#qx-style-postit').length"_s).toInt(), 1);
    EXPECT_EQ(run(u"document.getElementById('qx-style-postit').textContent"_s).toString(), css);

    // A sheet that would end a quoted string, the element or the script, or that holds the
    // editor's own tokens, arrives whole, and replaces the one before.
    const QString hostile = u".a{content:'it\\'s'}</style><script>window.broken=1</script>"
                            "\"{PARA}{VALUE}\\\n\u2028</script>"_s;
    // Goes past the factory and runs the style script directly, with a made-up sheet under the
    // same name. The element count must stay at one, as the text is replaced rather than added.
    brick->RunJS(FrameBrickStyleScript(u"postit"_s, hostile));
    EXPECT_EQ(run(u"document.querySelectorAll('style#qx-style-postit').length"_s).toInt(), 1);
    // An HTML parser ends a style element at the first closing tag, and older JavaScript ends a
    // string literal at U+2028. Equal text shows that the sheet was neither cut short nor had its
    // tokens replaced on the way.
    EXPECT_EQ(run(u"document.getElementById('qx-style-postit').textContent"_s).toString(), hostile);
}

} // namespace fqxFrameBrickFactory_test
