// Tests of the panels of the list-based objects: how they show a paragraph, the order of the
// milestones, and the options of the link list, price plans, note and percentage bars.
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/ObjectPageFixture.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickLists_test {

// Tests for panels bound directly, without a design page: add() makes a paragraph and binds it,
// and the tests then read or change the widgets and compare them with the paragraph's XML.
class FrameBrickListsTest : public FrameBrickFixture<>
{
protected:
    void TearDown() override
    {
        // Removes unused answers before the frame goes, so that none is left for a box of another
        // test.
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // A paragraph appended to the item, made of the markup inside its element, and bound.
    TXMLTag *add(const QString &inner)
    {
        // Each call adds one more paragraph to the same item, and the earlier ones stay. The
        // site's modified flag is left as it is.
        TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
        // arg() is applied to the opening literal alone, before inner is joined on. Markup such as
        // "120%" or "75%" therefore goes through unchanged.
        EXPECT_TRUE(
            brick->ParseXML(u"<brickval uid=\"l%1\">"_s.arg(++made) + inner + u"</brickval>"_s));
        frame->MapToBrickVal(home, nullptr, brick, u"1"_s);
        return brick;
    }
    // The texts of one column in the order of the rows, the first column unless told otherwise.
    static QStringList rows(const QTreeWidget *list, int column = 0)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    static QStringList entries(const QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    // The program data folder of the test, with the style sheets named; the frame is made again
    // over it.
    void useData(const QStringList &sheets)
    {
        // The trailing slash matters, because the paths below are made by plain joining.
        const QString data = filePath(u"data/"_s);
        // mkpath makes the missing parent folders too. The folder exists even when no sheet is
        // named, so a test can offer an empty one.
        ASSERT_TRUE(QDir().mkpath(data + u"templates/scripts/css"_s));
        for (const QString &sheet : sheets) {
            QFile file(data + u"templates/scripts/css/"_s + sheet);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Every sheet gets the same contents whatever its name, so a different colour shown
            // for one of them can come only from its file name. The file is closed at the end of
            // each pass.
            file.write(".pbx{color:#428bca}.pbx-selected{border:1px solid #428bca}");
        }
        // Set before the frame is made again, so the new frame starts with this folder.
        main.dataDir = data;
        // The old frame is destroyed here, so pointers to it or to its controls taken before
        // useData() must not be used afterwards.
        frame.reset();
        makeFrame();
    }

    TQxEditorHookScope hooks;
    // Numbers the uids of the paragraphs, l1, l2 and so on, so that no two in a test share one.
    int made = 0;
};

TEST_F(FrameBrickListsTest, PanelsShowTheStoredOptions)
{
    TQxFrameBrick *f = frame.get();
    // Each case binds a paragraph made of its markup and then runs its check on the controls.
    // Options missing from the markup must show their defaults, which is why several cases store
    // next to nothing.
    const struct
    {
        const char *what;
        QString inner;
        std::function<void()> check;
    } cases[] = {
        {"large percentage",
         u"<percentbars used=\"yes\"><fontsize>120%</fontsize><align>center</align>"
         "<width>75%</width></percentbars>"_s,
         [f] {
             EXPECT_EQ(f->cbxPercentFontSize->currentText(), u"Large"_s);
             EXPECT_EQ(f->cbxPercentAlign->currentIndex(), 1);
             EXPECT_EQ(f->cbxPercentWidth->currentText(), u"75%"_s);
             // The markup has no value for rounded bars, so this is the default.
             EXPECT_TRUE(f->chkPercentRounded->isChecked());
         }},
        {"normal percentage",
         u"<percentbars used=\"yes\"><fontsize>100%</fontsize></percentbars>"_s,
         [f] { EXPECT_EQ(f->cbxPercentFontSize->currentText(), u"Normal"_s); }},
        {"no percentage font", u"<percentbars used=\"yes\"><fontsize/></percentbars>"_s,
         [f] { EXPECT_EQ(f->cbxPercentFontSize->currentText(), u"None"_s); }},
        {"default percentage", u"<percentbars used=\"yes\"/>"_s,
         [f] {
             // A missing font size shows Small, while the empty element in the case above shows
             // None. The two must not be treated alike.
             EXPECT_EQ(f->cbxPercentFontSize->currentText(), u"Small"_s);
             EXPECT_EQ(f->cbxPercentWidth->currentText(), u"460px"_s);
         }},
        {"rating speed",
         u"<ratings used=\"yes\"><display>slide</display><slider><speed>13</speed></slider>"
         "<maxrate>0</maxrate><size></size><quote>2</quote></ratings>"_s,
         [f] {
             // A stored speed of 13 is shown as the entry 14.
             EXPECT_EQ(f->cbxRatingSliderSpeed->currentText(), u"14"_s);
             EXPECT_EQ(f->cbxRatingDisplay->currentIndex(), 1);
             // Here a maximum of 0 and an empty size both select the first entry, unlike the
             // missing values of the next case, which fall back to defaults.
             EXPECT_EQ(f->cbxRatingsMax->currentIndex(), 0);
             EXPECT_EQ(f->cbxRatingsSize->currentIndex(), 0);
             EXPECT_EQ(f->cbxRatingsQuote->currentIndex(), 2);
         }},
        {"rating defaults", u"<ratings used=\"yes\"/>"_s,
         [f] {
             EXPECT_EQ(f->cbxRatingSliderSpeed->currentText(), u"3"_s);
             // The entries hold a caption and a value around an equals sign, and currentText()
             // returns the whole entry.
             EXPECT_EQ(f->cbxRatingsMax->currentText(), u"5=5"_s);
             EXPECT_EQ(f->cbxRatingsSize->currentText(), u"2=fa-lg"_s);
         }},
        {"note",
         u"<postit used=\"yes\"><title>Hi</title><rotate>+2</rotate><pin><used>0</used></pin>"
         "</postit>"_s,
         [f] {
             EXPECT_EQ(f->edtPostItTitle->text(), u"Hi"_s);
             // The plus sign is part of both the stored value and the entry.
             EXPECT_EQ(f->cbxPostItRotate->currentText(), u"+2"_s);
             EXPECT_EQ(f->cbxPostItWidth->currentText(), u"300px"_s);
             EXPECT_FALSE(f->chkPostItPin->isChecked());
             EXPECT_EQ(f->cbxPostItPinColor->currentText(), u"#a9a9a9"_s);
         }},
        {"key figures",
         u"<keyfigurebars used=\"yes\"><design>icon</design><duration>2000</duration>"
         "</keyfigurebars>"_s,
         [f] {
             EXPECT_EQ(f->cbxKeyfigureDesign->currentIndex(), 1);
             // The stored 2000 is found by the value part of the entry, behind its caption "2s".
             EXPECT_EQ(f->cbkKeyFigureDuration->currentText(), u"2s=2000"_s);
             EXPECT_EQ(f->cbxKeyFigureWidth->currentText(), u"130px"_s);
         }},
        {"descending timeline",
         u"<timeline used=\"yes\"><sortdate>descending</sortdate><centered>0</centered>"
         "</timeline>"_s,
         [f] {
             // While the dates decide the order, moving a milestone by hand is not offered.
             EXPECT_EQ(f->cbxTimelineSort->currentIndex(), 2);
             EXPECT_FALSE(f->btnTimelineMoveUp->isEnabled());
             EXPECT_FALSE(f->chkTimelineCenter->isChecked());
             EXPECT_EQ(f->cbxTimeLineLines->currentIndex(), 0);
         }},
        {"manual timeline", u"<timeline used=\"yes\"><line>none.css</line></timeline>"_s,
         [f] {
             // Without a stored sort order the list is in manual mode, so the move buttons work.
             // The line none.css selects the same first entry as a missing line does in the case
             // above.
             EXPECT_EQ(f->cbxTimelineSort->currentIndex(), 0);
             EXPECT_TRUE(f->btnTimelineMoveDown->isEnabled());
             EXPECT_EQ(f->cbxTimeLineLines->currentIndex(), 0);
         }},
        {"plans", u"<planprice used=\"yes\"><align>right</align><width>360px</width></planprice>"_s,
         [f] {
             EXPECT_EQ(f->cbxPlanPriceAlign->currentIndex(), 2);
             EXPECT_EQ(f->cbxPlanPriceWidth->currentText(), u"360px"_s);
             EXPECT_EQ(f->cbxPlanPriceFontSize->currentText(), u"100%"_s);
         }},
        {"cards",
         u"<vcard used=\"yes\"><hovertxt>1</hovertxt><hoverfx>sovr-top</hoverfx>"
         "<marquee><duration>1</duration><displayed_cards>5</displayed_cards></marquee>"
         "</vcard>"_s,
         [f] {
             // The effect can be chosen because the hover text is switched on in this markup.
             EXPECT_TRUE(f->cbxVCardHoverTxtFx->isEnabled());
             EXPECT_EQ(f->cbxVCardHoverTxtFx->currentText(), u"↓=sovr-top"_s);
             EXPECT_EQ(f->cbxVCardMarqueeDuration->currentIndex(), 2);
             EXPECT_EQ(f->cbxVCardMarqueeDisplayed->currentText(), u"5"_s);
             EXPECT_EQ(f->VCardMarqueeHeight->currentText(), u"300px"_s);
         }},
        {"links",
         u"<multilinks used=\"yes\"><button-type>btn btn-danger</button-type></multilinks>"_s,
         [f] { EXPECT_EQ(f->cbxParaLinkListButtonType->currentIndex(), 5); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TXMLTag *brick = add(c.inner);
        const QString before = brick->GenerateXML();
        c.check();
        EXPECT_FALSE(frame->FUpdating);
        // Showing writes nothing.
        EXPECT_EQ(brick->GenerateXML(), before);
    }
}

TEST_F(FrameBrickListsTest, PlanTemplateShowsItsFileTextColourAndIsStoredByName)
{
    // A sheet's name holds the template name after "pbx-", then an underscore and the colour, and
    // may end in "(w)" before the extension. The two sheets differ in all three, so each part can
    // be checked.
    ASSERT_NO_FATAL_FAILURE(useData({u"pbx-Basic_428bca(w).css"_s, u"pbx-Flat_27ae60.css"_s}));
    TXMLTag *brick = add(u"<planprice used=\"yes\"><template>Basic</template></planprice>"_s);
    // The stored name is only "Basic", yet the box shows the full file name that belongs to it.
    EXPECT_EQ(frame->cbxPlanPriceTemplate->currentText(), u"pbx-Basic_428bca(w).css"_s);
    // The "(w)" in the name of the Basic sheet leaves the dark text box unchecked; the Flat sheet
    // has no such mark and checks it below.
    EXPECT_FALSE(frame->chkPlanPriceDarkText->isChecked());
    EXPECT_EQ(frame->nkcPlanPriceColor->SelectedHTML().toLower(), u"#428bca"_s);

    // Setting the index from code sends the same change signal as a choice by the user, so the
    // handler runs and writes the paragraph.
    frame->cbxPlanPriceTemplate->setCurrentIndex(
        frame->cbxPlanPriceTemplate->findText(u"pbx-Flat_27ae60.css"_s));
    // Prefix, colour and extension are cut off: "pbx-Flat_27ae60.css" is stored as "Flat".
    EXPECT_EQ(brick->ReadString(u"planprice.template"_s), u"Flat"_s);
    EXPECT_TRUE(frame->chkPlanPriceDarkText->isChecked());
    EXPECT_TRUE(brick->ReadBool(u"planprice.darktext"_s, false));
    // The colour follows the file name, as the contents of both sheets hold #428bca. It is lowered
    // first, so the case of the digits does not matter.
    EXPECT_EQ(brick->ReadString(u"planprice.color"_s).toLower(), u"#27ae60"_s);
    EXPECT_TRUE(ownSite->Modified());
}

TEST_F(FrameBrickListsTest, CardsOverAParagraphBackgroundCannotScroll)
{
    // Scrolling is switched on in the markup used for both paragraphs, so only the background
    // differs between them.
    const QString cards = u"<vcard used=\"yes\"><marquee><used>1</used></marquee></vcard>"_s;
    add(cards);
    EXPECT_TRUE(frame->chkVCardScrollUsed->isEnabled());
    EXPECT_TRUE(frame->gbxVCardScroll->isEnabled());
    add(u"<design><bkg><color>#ff0000</color></bkg></design>"_s + cards);
    // The stored choice is still shown as checked; the background only takes away the means to
    // change it.
    EXPECT_TRUE(frame->chkVCardScrollUsed->isChecked());
    EXPECT_FALSE(frame->chkVCardScrollUsed->isEnabled());
    EXPECT_FALSE(frame->gbxVCardScroll->isEnabled());
}

// A milestone with its date; the title may be empty.
QString Milestone(const QString &title, int year, const QString &extra = QString())
{
    // All dates are the first of March, so the year alone decides the order. The year is filled
    // into the second literal only, which keeps a percent sign in the title or in the extra markup
    // untouched.
    return u"<timeline><title>"_s + title +
           u"</title><date><year>%1</year><month>3</month>"
           "<day>1</day></date>"_s.arg(year) +
           extra + u"</timeline>"_s;
}

TEST_F(FrameBrickListsTest, SortingMilestonesReordersTheElementsAndKeepsThemWhole)
{
    // In the document the years run 2001, 2020, 2010, so neither sorting direction matches the
    // starting order. The milestone of 2020 has no title but has a text and a type, which must
    // survive the moves.
    TXMLTag *brick = add(u"<timeline used=\"yes\"><timelines>"_s + Milestone(u"Early"_s, 2001) +
                         Milestone(QString(), 2020, u"<text>kept</text><type>inverted</type>"_s) +
                         Milestone(u"Middle"_s, 2010) + u"</timelines></timeline>"_s);
    TXMLTag *milestones = brick->FindTag(u"timeline.timelines"_s);
    // Keeps the element pointers in their first order. Comparing pointers later shows that sorting
    // moves the elements themselves and does not write new ones.
    const TXMLTags elements = milestones->FindTags(u"timeline"_s);
    QStringList texts;
    for (const TXMLTag *milestone : elements)
        texts << milestone->GenerateXML();
    ownSite->SetModified(false);

    // Descending puts 2020, 2010 and 2001 first to last, which are the elements 1, 2 and 0.
    frame->cbxTimelineSort->setCurrentIndex(2);
    EXPECT_EQ(brick->ReadString(u"timeline.sortdate"_s), u"descending"_s);
    // This column shows the title, or the text where the title is empty, hence "kept" in the first
    // row.
    EXPECT_EQ(rows(frame->lvwTimelineVals, 1), (QStringList{u"kept"_s, u"Middle"_s, u"Early"_s}));
    const TXMLTags sorted = milestones->FindTags(u"timeline"_s);
    EXPECT_EQ(sorted, (TXMLTags{elements[1], elements[2], elements[0]}));
    // The milestone without a title is the same element with every value.
    EXPECT_EQ(sorted[0]->GenerateXML(), texts[1]);
    EXPECT_EQ(sorted[0]->ReadString(u"text"_s), u"kept"_s);
    EXPECT_FALSE(frame->btnTimelineMoveUp->isEnabled());
    EXPECT_TRUE(ownSite->Modified());

    // Ascending gives 2001, 2010 and 2020, the elements 0, 2 and 1.
    frame->cbxTimelineSort->setCurrentIndex(1);
    EXPECT_EQ(milestones->FindTags(u"timeline"_s),
              (TXMLTags{elements[0], elements[2], elements[1]}));

    // By hand: the order stays, the buttons come back.
    frame->cbxTimelineSort->setCurrentIndex(2);
    // Cleared after the return to descending, so the flag checked below belongs to the switch to
    // manual.
    ownSite->SetModified(false);
    frame->cbxTimelineSort->setCurrentIndex(0);
    EXPECT_EQ(brick->ReadString(u"timeline.sortdate"_s), u"manually"_s);
    // Manual keeps the last sorted order, here the descending one, and does not go back to the
    // order the document had at first.
    EXPECT_EQ(milestones->FindTags(u"timeline"_s),
              (TXMLTags{elements[1], elements[2], elements[0]}));
    EXPECT_TRUE(frame->btnTimelineMoveUp->isEnabled());
    EXPECT_TRUE(ownSite->Modified());
    // After all the sorting there are still three children, so none was lost or doubled.
    EXPECT_EQ(milestones->Count(), 3);
}

QString Links(int count)
{
    QString links;
    // Counts from 1. One arg() call fills both places marked %1, so link 2 gets the name L2 and an
    // address ending in 2.
    for (int n = 1; n <= count; ++n)
        links += u"<link><name>L%1</name><url>https://e.test/%1</url></link>"_s.arg(n);
    return u"<multilinks used=\"yes\"><links>"_s + links + u"</links></multilinks>"_s;
}

QStringList LinkNames(const TXMLTag *brick)
{
    // Each link becomes its name and address joined by a bar, and one with neither reads as a lone
    // bar. The paragraph must already hold a links element.
    QStringList names;
    for (const TXMLTag *link : brick->FindTag(u"multilinks.links"_s)->FindTags(u"link"_s))
        names << link->ReadString(u"name"_s) + u'|' + link->ReadString(u"url"_s);
    return names;
}

TEST_F(FrameBrickListsTest, AddedLinksGoAfterTheSelectedOneAndMoveWithinTheList)
{
    TXMLTag *brick = add(Links(5));
    int opened = 0;
    // Counts its calls as well, to show that one click opens the dialog once.
    EditorHooks().DialogAddLinkList = [&](const TQxDialogAddLinkListArgs &) {
        ++opened;
        TQxDialogAddLinkListResult result;
        result.ModalResult = mrOK;
        result.Links = {{u"First"_s, u"https://a.test"_s}, {u"Second"_s, u"TOPIC_UID_home"_s}};
        return result;
    };
    // Row 1 is L2.
    frame->lvwLinkListVals->setCurrentItem(frame->lvwLinkListVals->topLevelItem(1));
    frame->sbtParaLinkListAddClick();
    EXPECT_EQ(opened, 1);
    // The last link from the dialog lands right behind the selected L2, and the first one goes to
    // the end of the list. The one behind L2 then becomes the current row.
    EXPECT_EQ(LinkNames(brick), (QStringList{u"L1|https://e.test/1"_s, u"L2|https://e.test/2"_s,
                                             u"Second|TOPIC_UID_home"_s, u"L3|https://e.test/3"_s,
                                             u"L4|https://e.test/4"_s, u"L5|https://e.test/5"_s,
                                             u"First|https://a.test"_s}));
    EXPECT_EQ(frame->lvwLinkListVals->currentItem()->text(0), u"Second"_s);
    EXPECT_TRUE(ownSite->Modified());

    // Links without a name or without an address; nothing selected: all at the end.
    EditorHooks().DialogAddLinkList = [&](const TQxDialogAddLinkListArgs &) {
        TQxDialogAddLinkListResult result;
        result.ModalResult = mrOK;
        // The second link has neither name nor address and is stored all the same.
        result.Links = {{QString(), u"https://b.test"_s}, {QString(), QString()}};
        return result;
    };
    frame->lvwLinkListVals->setCurrentItem(nullptr);
    frame->sbtParaLinkListAddClick();
    // The first round left five plus two links, so whatever follows index 7 is new.
    EXPECT_EQ(LinkNames(brick).mid(7), (QStringList{u"|https://b.test"_s, u"|"_s}));

    // Moves: the first goes down, and stays at the ends.
    frame->lvwLinkListVals->setCurrentItem(frame->lvwLinkListVals->topLevelItem(0));
    // Nothing lies above the first row, so the order must not change.
    frame->sbtParaLinkListMoveUpClick();
    EXPECT_EQ(LinkNames(brick).value(0), u"L1|https://e.test/1"_s);
    frame->sbtParaLinkListMoveDownClick();
    EXPECT_EQ(LinkNames(brick).mid(0, 2),
              (QStringList{u"L2|https://e.test/2"_s, u"L1|https://e.test/1"_s}));
    // The selection goes along with the moved link, so a further click would move the same one.
    EXPECT_EQ(frame->lvwLinkListVals->currentItem()->text(0), u"L1"_s);
    const int last = frame->lvwLinkListVals->topLevelItemCount() - 1;
    frame->lvwLinkListVals->setCurrentItem(frame->lvwLinkListVals->topLevelItem(last));
    // Taken with the last row selected. The same order must hold after the useless move down and
    // again after the cancelled dialog.
    const QStringList before = LinkNames(brick);
    frame->sbtParaLinkListMoveDownClick();
    EXPECT_EQ(LinkNames(brick), before);

    // A cancelled dialog adds nothing.
    EditorHooks().DialogAddLinkList = [](const TQxDialogAddLinkListArgs &) {
        // A result left at its defaults does not carry mrOK and so counts as a Cancel.
        return TQxDialogAddLinkListResult{};
    };
    frame->sbtParaLinkListAddClick();
    EXPECT_EQ(LinkNames(brick), before);
}

// Answers the next message box with its button, and keeps its text.
void Answer(QString &text, QMessageBox::StandardButton button)
{
    // Takes the next modal dialog to be a message box, so it must be queued right before the step
    // that opens one. The string belongs to the caller and is written when the box appears.
    QueueModalAnswer([&text, button](QDialog &dialog) {
        auto &box = static_cast<QMessageBox &>(dialog);
        text = box.text();
        box.button(button)->click();
    });
}

TEST_F(FrameBrickListsTest, RemovingAndEditingLinksAskFirst)
{
    // The first link has an address and an empty name, the second a name and a topic as its
    // target. Between them they cover both forms of the question and leave an address link for the
    // editing below.
    TXMLTag *brick = add(u"<multilinks used=\"yes\"><links><link><name/><url>https://a.test</url>"
                         "</link><link><name>Two</name><url>TOPIC_UID_home</url></link>"
                         "</links></multilinks>"_s);
    int beeps = 0;
    frame->FBeep = [&] { ++beeps; };
    QString asked;

    // An empty name: no empty quotes in the question; No keeps the link.
    frame->lvwLinkListVals->setCurrentItem(frame->lvwLinkListVals->topLevelItem(0));
    Answer(asked, QMessageBox::No);
    frame->sbtParaLinkListDeleteClick();
    EXPECT_EQ(asked, u"Remove the field ?"_s);
    EXPECT_EQ(LinkNames(brick).size(), 2);
    // The question beeps once, before it is known what the user will answer.
    EXPECT_EQ(beeps, 1);

    // A name is quoted; Yes removes the link.
    frame->lvwLinkListVals->setCurrentItem(frame->lvwLinkListVals->topLevelItem(1));
    Answer(asked, QMessageBox::Yes);
    frame->sbtParaLinkListDeleteClick();
    EXPECT_EQ(asked, u"Remove the field \"Two\" ?"_s);
    EXPECT_EQ(LinkNames(brick), QStringList{u"|https://a.test"_s});

    // Nothing selected: told so, nothing asked.
    frame->lvwLinkListVals->setCurrentItem(nullptr);
    for (auto handler :
         {&TQxFrameBrick::sbtParaLinkListDeleteClick, &TQxFrameBrick::sbtParaLinkListEditClick}) {
        // One answer for each handler. Both must show the same message and not go on to the
        // question or the edit dialog.
        Answer(asked, QMessageBox::Ok);
        (frame.get()->*handler)();
        EXPECT_TRUE(asked.startsWith(u"Please select a field in the list before"_s))
            << asked.toStdString();
    }
    // No answer is left over, so both boxes were really shown.
    EXPECT_EQ(PendingModalAnswers(), 0);

    // Editing an address link: the trimmed address and the name are stored.
    std::optional<TQxDialogEditLinkListArgs> seen;
    // Keeps the arguments and returns a topic along with the typed address, to show which of the
    // two is used.
    EditorHooks().DialogEditLinkList = [&](const TQxDialogEditLinkListArgs &args) {
        seen = args;
        TQxDialogEditLinkListResult result;
        result.ModalResult = mrOK;
        result.edtLinkName = u"Renamed"_s;
        result.edtLinkURL = u"  https://b.test  "_s;
        result.cbxTopics = home;
        return result;
    };
    frame->lvwLinkListVals->setCurrentItem(frame->lvwLinkListVals->topLevelItem(0));
    frame->sbtParaLinkListEditClick();
    ASSERT_TRUE(seen);
    // An address link has no topic to hand over, so the dialog gets null here and finds the
    // address in its text field.
    EXPECT_EQ(seen->ATopic, nullptr);
    EXPECT_EQ(seen->edtLinkURL, u"https://a.test"_s);
    // The spaces around the address are gone, and the topic in the answer has been ignored because
    // this is an address link.
    EXPECT_EQ(LinkNames(brick), QStringList{u"Renamed|https://b.test"_s});

    // A link to a topic: the dialog gets the topic; the chosen topic replaces it, the typed
    // address never does, and without a choice the link stays.
    TQxTopic *shop = ownSite->GetTopicFromUID(u"shop"_s);
    // The fixture's site must have this topic, as its pointer is handed to the edit dialog's
    // answer below.
    ASSERT_TRUE(shop);
    // Written straight into the XML, so the list knows nothing of it until LoadLinkListVals() is
    // called. Passing the element there also makes it the row that the edit click works on.
    TXMLTag *toTopic = brick->FindTag(u"multilinks.links"_s)->AddChild(u"link"_s);
    toTopic->WriteString(u"url"_s, u"TOPIC_UID_home"_s);
    frame->LoadLinkListVals(toTopic);
    frame->sbtParaLinkListEditClick();
    EXPECT_EQ(seen->ATopic, home);
    // The fake from above still answers here, with the topic home and a typed address. The link
    // already points to home, so its target stays as it was.
    EXPECT_EQ(toTopic->ReadString(u"url"_s), u"TOPIC_UID_home"_s);
    EditorHooks().DialogEditLinkList = [&](const TQxDialogEditLinkListArgs &args) {
        TQxDialogEditLinkListResult result;
        result.ModalResult = mrOK;
        result.edtLinkName = args.edtLinkName;
        result.edtLinkURL = u"https://typed.test"_s;
        // Both a new topic and a typed address are returned, and only the topic may reach the
        // link. It is stored as the prefix TOPIC_UID_ followed by the topic's uid.
        result.cbxTopics = shop;
        return result;
    };
    frame->sbtParaLinkListEditClick();
    EXPECT_EQ(toTopic->ReadString(u"url"_s), u"TOPIC_UID_shop"_s);
}

TEST_F(FrameBrickListsTest, OptionsWriteTheirValues)
{
    TQxFrameBrick *f = frame.get();
    // Each row chooses one entry and gives the value to be found afterwards. The stored column
    // keeps two cases apart: nullopt means the element must be gone, while an empty string means
    // it must exist and be empty. Center for the plans and Left for the bars are removed, whereas
    // None as a font size is stored empty.
    const struct
    {
        const char *object;
        QComboBox *combo;
        QString entry;
        const char *path;
        std::optional<QString> stored; // none: removed
    } cases[] = {
        {"planprice", f->cbxPlanPriceAlign, u"Left"_s, "align", u"left"_s},
        {"planprice", f->cbxPlanPriceAlign, u"Center"_s, "align", std::nullopt},
        {"planprice", f->cbxPlanPriceAlign, u"Right"_s, "align", u"right"_s},
        {"planprice", f->cbxPlanPriceFontSize, u"130%"_s, "fontsize", u"130%"_s},
        {"planprice", f->cbxPlanPriceWidth, u"340px"_s, "width", u"340px"_s},
        {"percentbars", f->cbxPercentAlign, u"Right"_s, "align", u"right"_s},
        {"percentbars", f->cbxPercentAlign, u"Left"_s, "align", std::nullopt},
        {"percentbars", f->cbxPercentAlign, u"Center"_s, "align", u"center"_s},
        {"percentbars", f->cbxPercentFontSize, u"None"_s, "fontsize", QString()},
        {"percentbars", f->cbxPercentFontSize, u"Large"_s, "fontsize", u"120%"_s},
        {"postit", f->cbxPostItFontSize, u"150%"_s, "fontsize", u"150%"_s},
        {"postit", f->cbxPostItRotate, u"+4"_s, "rotate", u"+4"_s},
        {"postit", f->cbxPostItWidth, u"1024px"_s, "width", u"1024px"_s},
        {"postit", f->cbxPostItPinColor, u"#a9a9a9"_s, "pin.color", u"#a9a9a9"_s},
        {"multilinks", f->cbxParaLinkListButtonType, u"Info Button=btn btn-info"_s, "button-type",
         u"btn btn-info"_s},
    };
    for (const auto &c : cases) {
        const QString object = QString::fromLatin1(c.object);
        SCOPED_TRACE(c.entry.toStdString() + " " + c.object);
        // Alignment and font size start as "x", so both a removal and a new value can be told from
        // the state before.
        TXMLTag *brick =
            add(u"<%1 used=\"yes\"><align>x</align><fontsize>x</fontsize></%1>"_s.arg(object));
        // No chosen line: nothing written.
        const QString former = brick->GenerateXML();
        // Besides testing that no choice writes nothing, this makes the selection below a real
        // change. A combo box sends no signal when it is set to the index it already has.
        c.combo->setCurrentIndex(-1);
        EXPECT_EQ(brick->GenerateXML(), former);
        ownSite->SetModified(false);
        c.combo->setCurrentIndex(c.combo->findText(c.entry));
        // findText() gives -1 for an unknown entry, which would leave the box without a choice and
        // say nothing about the handler.
        ASSERT_GE(c.combo->currentIndex(), 0);
        const TXMLTag *value = brick->FindTag(object + u'.' + QString::fromLatin1(c.path));
        EXPECT_EQ(value != nullptr, c.stored.has_value());
        // Compared only when a value is expected and present; the check above has already dealt
        // with a removal.
        if (value && c.stored) {
            EXPECT_EQ(value->AsString(), *c.stored);
        }
        EXPECT_TRUE(ownSite->Modified());
    }

    // The typed width is stored at every keystroke.
    TXMLTag *bars = add(u"<percentbars used=\"yes\"/>"_s);
    // Emptied first, so the typed characters do not join the default width shown in the box.
    f->cbxPercentWidth->lineEdit()->clear();
    QStringList stored;
    for (const QString &typed : {u"3"_s, u"0"_s, u"%"_s}) {
        // One character at a time, reading the paragraph after each, so a value stored only at the
        // end would fail. The expected steps are 3, 30 and 30%.
        QTest::keyClicks(f->cbxPercentWidth->lineEdit(), typed);
        stored << bars->ReadString(u"percentbars.width"_s);
    }
    EXPECT_EQ(stored, (QStringList{u"3"_s, u"30"_s, u"30%"_s}));

    // The note's text, in the language edited.
    TXMLTag *note = add(u"<postit used=\"yes\"/>"_s);
    // Setting the text from code also sends the change signal, so the handler stores it without
    // any key being pressed.
    f->mmoPostItMsg->setPlainText(u"Buy milk"_s);
    EXPECT_EQ(ownSite->ReadLocString(note->FindTag(u"postit"_s), u"text"_s, {}), u"Buy milk"_s);
}

TEST_F(FrameBrickListsTest, WithoutTheNoteSheetOnlyTheGreyPinIsOffered)
{
    // No sheet is named, so the folder exists but is empty and the list of colours has to manage
    // without its file.
    ASSERT_NO_FATAL_FAILURE(useData({}));
    EXPECT_EQ(entries(frame->cbxPostItPinColor), QStringList{u"#a9a9a9"_s});
    // A swatch of the colour, inset by one pixel; nothing for no entry.
    QImage image(20, 10, QImage::Format_ARGB32);
    // White everywhere, so each pixel tells whether the drawing reached it.
    image.fill(Qt::white);
    {
        // The painter lives in its own block because it must have finished before the image is
        // read and before another one opens on the same image.
        QPainter painter(&image);
        frame->cbxPostItPinColorDrawItem(&painter, -1, image.rect(), false);
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    {
        QPainter painter(&image);
        frame->cbxPostItPinColorDrawItem(&painter, 0, image.rect(), false);
    }
    // This point lies well inside the rectangle and takes the entry's colour, while the corner
    // below lies in the one pixel border and does not.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(u"#a9a9a9"_s));
    EXPECT_NE(image.pixelColor(0, 0), QColor(u"#a9a9a9"_s));
}

// The design page: the options reach the live page by a replacement of the object, never by a
// reload.
class FrameBrickListsPageTest : public ObjectPageTest
{
protected:
    // Selects the paragraph, starts watching the loads and then changes the object. Tests
    // therefore take their starting count from reloads() after this call, so that nothing from the
    // opening is counted.
    void open(const QString &object)
    {
        ASSERT_NO_FATAL_FAILURE(selectFirstParagraph());
        watchLoads();
        brick->SetParagObject(FrameBrickObjectElements().indexOf(object));
        // Runs the events queued by the change of object, so the panel and the page are settled
        // before an option is changed.
        QCoreApplication::processEvents();
    }
};

TEST_F(FrameBrickListsPageTest, PlanOptionsReplaceTheObjectAndTheTemplateSheetIsManaged)
{
    ASSERT_NO_FATAL_FAILURE(open(u"planprice"_s));
    // Makes sure the change of object has reached the panel's own object box before its options
    // are tried.
    ASSERT_EQ(brick->cbxParaObj->currentIndex(), 17);
    const int before = reloads();
    // Each row gives a box, the index to choose and the value that must then be in the paragraph;
    // index 4 of the widths, for example, is 200px.
    const struct
    {
        QComboBox *combo;
        int index;
        const char *path;
        QString stored;
    } cases[] = {{brick->cbxPlanPriceWidth, 4, "planprice.width", u"200px"_s},
                 {brick->cbxPlanPriceAlign, 0, "planprice.align", u"left"_s},
                 {brick->cbxPlanPriceFontSize, 0, "planprice.fontsize", u"70%"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // A new mark for every option, so a replacement caused by the row before cannot pass for
        // this one.
        ASSERT_NO_FATAL_FAILURE(mark());
        c.combo->setCurrentIndex(c.index);
        EXPECT_EQ(para->ReadString(QString::fromLatin1(c.path)), c.stored);
        EXPECT_TRUE(replaced());
    }
    // At least two templates are needed, or there would be no other one to change to.
    ASSERT_GT(brick->cbxPlanPriceTemplate->count(), 1);
    // Picks whichever of the first two is not current, 1 for 0 and 0 for the rest, so that setting
    // it is a real change and the handler runs.
    const int other = brick->cbxPlanPriceTemplate->currentIndex() == 0 ? 1 : 0;
    ASSERT_NO_FATAL_FAILURE(mark());
    brick->cbxPlanPriceTemplate->setCurrentIndex(other);
    EXPECT_TRUE(replaced());
    // One style element for the sheet, however often it is chosen.
    brick->cbxPlanPriceTemplate->setCurrentIndex(1 - other);
    brick->cbxPlanPriceTemplate->setCurrentIndex(other);
    EXPECT_EQ(run(u"document.querySelectorAll('#qx-style-planprice').length"_s).toInt(), 1);
    // One style element alone proves little if it is empty, so its contents are checked too.
    EXPECT_FALSE(
        run(u"document.getElementById('qx-style-planprice').textContent"_s).toString().isEmpty());
    // Seven or fewer changes of option make no difference: the count must be the one taken after
    // the object was opened.
    EXPECT_EQ(reloads(), before);
}

TEST_F(FrameBrickListsPageTest, NoteBarsLinksAndMilestoneOrderReplaceTheObject)
{
    ASSERT_NO_FATAL_FAILURE(open(u"postit"_s));
    const int before = reloads();
    // A local copy of the pointer, because a lambda can capture a local by value but not a member
    // of the fixture.
    TQxFrameBrick *b = brick;
    const struct
    {
        const char *object;
        std::function<void()> change;
        const char *path;
        QString stored;
    } cases[] = {
        {"postit", [b] { b->cbxPostItRotate->setCurrentIndex(8); }, "postit.rotate", u"+4"_s},
        {"postit", [b] { b->cbxPostItWidth->setCurrentIndex(0); }, "postit.width", u"80px"_s},
        {"percentbars", [b] { b->cbxPercentFontSize->setCurrentIndex(3); }, "percentbars.fontsize",
         u"120%"_s},
        {"percentbars", [b] { b->cbxPercentAlign->setCurrentIndex(2); }, "percentbars.align",
         u"right"_s},
        {"multilinks", [b] { b->cbxParaLinkListButtonType->setCurrentIndex(3); },
         "multilinks.button-type", u"btn btn-success"_s},
        {"timeline", [b] { b->cbxTimelineSort->setCurrentIndex(2); }, "timeline.sortdate",
         u"descending"_s},
    };
    // Remembers the object of the previous row, so rows about the same object must stand next to
    // each other to share one paragraph setting. It starts empty, so the first row always sets its
    // object.
    QString shown;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString object = QString::fromLatin1(c.object);
        if (shown != object) {
            brick->SetParagObject(FrameBrickObjectElements().indexOf(object));
            shown = object;
        }
        // Marked after the change of object, which alters the page by itself. The replacement
        // found below must come from the option.
        ASSERT_NO_FATAL_FAILURE(mark());
        c.change();
        EXPECT_EQ(site().ReadLocString(para, QString::fromLatin1(c.path), {}), c.stored);
        EXPECT_TRUE(replaced());
    }
    // The page shows the milestones in the document's new order, the list's first first.
    const TXMLTags milestones = para->FindTag(u"timeline.timelines"_s)->FindTags(u"timeline"_s);
    // With fewer than two milestones there would be no order to check.
    ASSERT_GE(milestones.size(), 2);
    const QString first = site().ReadLocString(milestones.first(), u"title"_s, {});
    const QString last = site().ReadLocString(milestones.last(), u"title"_s, {});
    // An empty title would be found at position 0 of any text and make the comparison below
    // meaningless, and two equal titles could not be told apart.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, last);
    // Each row keeps the address of its element as a number in its user data, so this compares the
    // element itself and not just its title.
    EXPECT_EQ(brick->lvwTimelineVals->topLevelItem(0)->data(0, Qt::UserRole).value<quintptr>(),
              quintptr(milestones.first()));
    const QString text = run(objectJs() + u".text()"_s).toString();
    // Checked on its own because indexOf() gives -1 for a title that is missing, and -1 would pass
    // the comparison on the next line.
    EXPECT_GE(text.indexOf(first), 0);
    EXPECT_LT(text.indexOf(first), text.indexOf(last));
    EXPECT_EQ(reloads(), before);
}

} // namespace fqxFrameBrickLists_test
