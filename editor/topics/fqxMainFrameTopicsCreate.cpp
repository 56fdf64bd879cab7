// "Create topic" of the new-topic page and the import of topic archives: the page's input handed
// to the creation, and the topics step brought up to date around it.

#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxTopicCreation.h"

#include "SharedUni/sNKLog.h"
#include "app/fqxMainForm.h"
#include "app/sNKColorBox.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxTopicListView.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

// Collects the state of the new-topic page into a plain request, hands it to the topic creation
// and brings the topic list up to date afterwards. The request is filled completely before the
// creation runs, so later changes to the widgets do not alter what is being created. The creation
// reaches back into the frame through a host, a set of callbacks that show topics, add pictures or
// ask questions. Importing an archive uses the same host but needs no request. The current topic
// is shared between the callbacks and the rest of the frame, and two of them act only when their
// topic is that one.
static QStringList EntryTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// A null button counts as not ticked, so a choice whose widget does not exist is skipped instead
// of crashing the chain that picks the topic type.
static bool Ticked(const QAbstractButton *button)
{
    return button && button->isChecked();
}

// Copies widget state without validating it: combo boxes mostly give their index, where -1 means
// no selection, and texts are passed on untrimmed. Request fields carry the names of the controls
// they come from, so a renamed or added control needs its counterpart in the request. The method
// is const and leaves the page as it is.
TQxNewTopicRequest TQxMainFrameTopics::NewTopicRequestFromPage() const
{
    using T = TQxNewTopicRequest;
    T r;
    // The first ticked button wins, and a page is the result when none of these is ticked.
    r.Type = Ticked(rbtAddAlbum)        ? T::Album
             : Ticked(rbtAddCatalogue)  ? T::Catalogue
             : Ticked(rbtAddCollection) ? T::Collection
             : Ticked(rbtAddArticle)    ? T::Article
             : Ticked(rbtAddCalendar)   ? T::Calendar
             : Ticked(rbtAddIntro)      ? T::Intro
             : Ticked(rbtAddGroup)      ? T::Group
                                        : T::Page;
    r.edtNewTopicName = edtNewTopicName->text();
    r.FSelectedWireFrame = FSelectedWireFrame;
    r.tabNewBlogShown = pgcControlNewTopic->currentWidget() == tabNewBlog;
    r.cbxNewBlogMaxPages = cbxNewBlogMaxPages->currentIndex();

    r.chkUpdateMenu = chkUpdateMenu->isChecked();
    // isVisibleTo(this) tells whether the box would show if this frame were shown. Plain
    // isVisible() would also be false whenever the frame or one of its parents is hidden.
    r.chkHideNewTopicInMenuVisible = chkHideNewTopicInMenu->isVisibleTo(this);
    r.chkHideNewTopicInMenu = chkHideNewTopicInMenu->isChecked();
    r.pnlAddToGroupEnabled = pnlAddToGroup->isEnabled();
    r.chkAddToGroup = chkAddToGroup->isChecked();
    r.chkAddToGroupBeggining = chkAddToGroupBeggining->isChecked();
    r.cbxAddToGroup = cbxAddToGroup->currentIndex();
    // Without a selected group the index is -1, and the UID and text stay empty.
    if (r.cbxAddToGroup >= 0) {
        // The entry holds an untyped pointer. The cast is valid only if the entry was filled with
        // a TQxTopic pointer converted to void*.
        const auto *group =
            static_cast<TQxTopic *>(cbxAddToGroup->itemData(r.cbxAddToGroup).value<void *>());
        // An entry without a topic gives an empty UID but still passes on its index and text.
        r.cbxAddToGroupUid = group ? group->GetTopicUID() : QString();
        r.cbxAddToGroupText = cbxAddToGroup->itemText(r.cbxAddToGroup);
    }

    r.lbxTopicsArticleEnabled = lbxTopicsArticle->isEnabled();
    // UIDs are gathered in list order, not in the order the user selected them. With the first and
    // third entries selected, the first comes first even if it was clicked last. Selected entries
    // without a topic are dropped.
    for (int i = 0; i < lbxTopicsArticle->count(); ++i) {
        const QListWidgetItem *entry = lbxTopicsArticle->item(i);
        const auto *topic = static_cast<TQxTopic *>(entry->data(Qt::UserRole).value<void *>());
        if (entry->isSelected() && topic)
            r.lbxTopicsArticleSelectedUids.append(topic->GetTopicUID());
    }
    r.rbtArticleWithNewPages = rbtArticleWithNewPages->isChecked();
    r.rbtArticleWithExistingPages = rbtArticleWithExistingPages->isChecked();
    r.cbxArticlesNewPageCount = cbxArticlesNewPageCount->currentIndex();
    r.cbxArticlesParagCount = cbxArticlesParagCount->currentIndex();
    r.cbxArticleNavTypeTop = cbxArticleNavTypeTop->currentIndex();
    r.cbxArticleNavTypeBottom = cbxArticleNavTypeBottom->currentIndex();

    r.lbxNewPagePics = EntryTexts(lbxNewPagePics);
    r.cbxNewTopicParags = cbxNewTopicParags->currentIndex();
    r.cbxNewTopicPanels = cbxNewTopicPanels->currentIndex();
    r.chkNewTopicParagLinks = chkNewTopicParagLinks->isChecked();
    r.chkNewTopicPanelLinks = chkNewTopicPanelLinks->isChecked();
    r.chkNewTopicParagCentered = chkNewTopicParagCentered->isChecked();
    r.chkUseBkgVideo = chkUseBkgVideo->isChecked();
    r.rbtPageParallax = rbtPageParallax->isChecked();

    r.rbtPageBkgColor = rbtPageBkgColor->isChecked();
    r.rbtPageBkgImg = rbtPageBkgImg->isChecked();
    r.rbtPageBkgVideo = rbtPageBkgVideo->isChecked();
    // The array order fixes the mapping: clrBkg1 lands in slot 0 and clrBkg5 in slot 4.
    const TNKColorBox *colours[] = {clrBkg1, clrBkg2, clrBkg3, clrBkg4, clrBkg5};
    for (int i = 0; i < 5; ++i)
        r.clrBkg[i] = colours[i]->SelectedHTML();
    r.chkPageBkColorGradient = chkPageBkColorGradient->isChecked();
    r.chkNoParagSlideEffect = chkNoParagSlideEffect->isChecked();
    r.lbxPageBkgImg = EntryTexts(lbxPageBkgImg);
    r.chkParagSlideEffect = chkParagSlideEffect->isChecked();
    r.cbxPageBkgVideo = cbxPageBkgVideo->currentIndex();
    // The value is taken from the tooltip, not from the label's visible text. isHidden() looks at
    // the label's own hidden state, so a label that merely sits on a tab not in front still
    // delivers its tooltip.
    r.lblBkgVideoFile = lblBkgVideoFile->isHidden() ? QString() : lblBkgVideoFile->toolTip();
    r.chkNoNavStruc = chkNoNavStruc->isChecked();
    r.chkNewTopicLocalMenuEnabled = chkNewTopicLocalMenu->isEnabled();
    r.chkNewTopicLocalMenu = chkNewTopicLocalMenu->isChecked();

    r.lbxNewAlbumPics = EntryTexts(lbxNewAlbumPics);
    r.chkNewAlbumHideTitleText = chkNewAlbumHideTitleText->isChecked();
    r.chkNewAlbumOpenFullSizeImages = chkNewAlbumOpenFullSizeImages->isChecked();

    r.rbtStartEmptyCatalogue = rbtStartEmptyCatalogue->isChecked();
    r.rbtStartImportCatalogue = rbtStartImportCatalogue->isChecked();
    r.rbtStartCatalogueWithPics = rbtStartCatalogueWithPics->isChecked();
    r.lbxNewCataloguePics = EntryTexts(lbxNewCataloguePics);
    r.chkNewCatalogNoText = chkNewCatalogNoText->isChecked();

    r.rbtEmptyCal = rbtEmptyCal->isChecked();
    r.rbtICSCal = rbtICSCal->isChecked();
    r.lblICSFilename = lblICSFilename->text();

    r.chkIntroPageAgreement = chkIntroPageAgreement->isChecked();
    r.chkIntroPageExitLink = chkIntroPageExitLink->isChecked();

    r.edtNoteTitle = edtNoteTitle->text();
    r.mmoNoteMsg = mmoNoteMsg->toPlainText();
    r.edtNoteAuthor = edtNoteAuthor->text();
    // These arrays run in parallel: index i must mean the same row in each of them, since the loop
    // below fills one request slot from all nine. Row 1 of the page becomes slot 0.
    const QCheckBox *percent[] = {chkPercent1, chkPercent2, chkPercent3};
    const QLineEdit *percentNames[] = {edtPercentName1, edtPercentName2, edtPercentName3};
    const QLineEdit *percentValues[] = {edtPercentVal1, edtPercentVal2, edtPercentVal3};
    const QCheckBox *figures[] = {chkKeyFigure1, chkKeyFigure2, chkKeyFigure3};
    const QLineEdit *figureNames[] = {edtKeyFigureName1, edtKeyFigureName2, edtKeyFigureName3};
    const QLineEdit *figureValues[] = {edtKeyFigureVal1, edtKeyFigureVal2, edtKeyFigureVal3};
    const QCheckBox *plans[] = {chkPlanPrice1, chkPlanPrice2, chkPlanPrice3};
    const QLineEdit *planNames[] = {edtPlanPriceName1, edtPlanPriceName2, edtPlanPriceName3};
    const QLineEdit *planValues[] = {edtPlanPriceVal1, edtPlanPriceVal2, edtPlanPriceVal3};
    for (int i = 0; i < 3; ++i) {
        r.chkPercent[i] = percent[i]->isChecked();
        r.edtPercentName[i] = percentNames[i]->text();
        r.edtPercentVal[i] = percentValues[i]->text();
        r.chkKeyFigure[i] = figures[i]->isChecked();
        r.edtKeyFigureName[i] = figureNames[i]->text();
        r.edtKeyFigureVal[i] = figureValues[i]->text();
        r.chkPlanPrice[i] = plans[i]->isChecked();
        r.edtPlanPriceName[i] = planNames[i]->text();
        r.edtPlanPriceVal[i] = planValues[i]->text();
    }
    r.cbxKeyfigureDesign = cbxKeyfigureDesign->currentIndex();
    r.edtChartName1 = edtChartName1->text();
    r.edtChartName2 = edtChartName2->text();
    r.clrChart1 = clrChart1->SelectedHTML();
    r.clrChart2 = clrChart2->SelectedHTML();
    r.edtObjEventLabel = edtObjEventLabel->text();
    // Date and time come from two separate editors and are joined here, read as local time.
    r.dtpObjEventTime = QDateTime(dtpObjEventDate->date(), dtpObjEventTime->time());
    r.edtObjPollTitle = edtObjPollTitle->text();
    r.mmoObjPollChoices = mmoObjPollChoices->toPlainText();
    r.chkObjTimeLineMilestone = chkObjTimeLineMilestone->isChecked();
    r.chkObjTimeLineBubble = chkObjTimeLineBubble->isChecked();
    r.chkObjTimelineDateFirst = chkObjTimelineDateFirst->isChecked();
    r.cbxObjTimelinePanels = cbxObjTimelinePanels->currentIndex();
    r.cbxObjTimelineSort = cbxObjTimelineSort->currentIndex();
    r.cbxRatingText = cbxRating->currentText();
    r.edtRatingName = edtRatingName->text();
    r.mmoRatingText = mmoRatingText->toPlainText();
    r.edtTableCaption = edtTableCaption->text();
    r.updObjTableCols = updObjTableCols->value();
    r.updObjTableRows = updObjTableRows->value();
    r.chkObjTableResponsive = chkObjTableResponsive->isChecked();
    r.chkTopicsMenu = chkTopicsMenu->isChecked();
    r.chkTopicsHidden = chkTopicsHidden->isChecked();
    r.edtObjMedia1 = edtObjMedia1->text();
    r.edtObjMedia2 = edtObjMedia2->text();
    r.edtObjMedia3 = edtObjMedia3->text();
    r.edtMapTitle = edtMapTitle->text();
    r.mmoAddress = mmoAddress->toPlainText();
    r.edtMapLatitude = edtMapLatitude->text();
    r.edtMapLongitude = edtMapLongitude->text();
    r.chkFormFirstname = chkFormFirstname->isChecked();
    r.chkFormLastname = chkFormLastname->isChecked();
    r.chkFormEmail = chkFormEmail->isChecked();
    r.chkFormDate = chkFormDate->isChecked();
    r.chkFormURL = chkFormURL->isChecked();
    r.chkFormMsg = chkFormMsg->isChecked();
    return r;
}

// Makes the topic current, refills the list and then looks up the topic's position; the lookup has
// to follow the refill because positions may have changed. A null topic, or one the list does not
// contain, ends after the refill with no entry selected here.
void TQxMainFrameTopics::ShowCreatedTopic(TQxTopic *ATopic)
{
    FCurrentTopic = ATopic;
    ResetTopicList();
    AddTermsEntry();
    const int index = ATopic ? TopicListIndexOf(cbxTopicList, TQxPageRef(ATopic)) : -1;
    if (index < 0)
        return;
    cbxTopicList->setCurrentIndex(index);
    // Entry 0 is selected without running the click handler; from 1 upwards the handler runs as if
    // the user had picked the topic.
    if (index > 0)
        lbxTopicListClick();
}

// The callbacks capture the frame itself, so the host must not be used after the frame is gone.
// They read FCurrentTopic and FFrameBrick when they are called, not when the host is built.
TQxTopicCreationHost TQxMainFrameTopics::NewTopicCreationHost(QObject *Sender)
{
    TQxTopicCreationHost host;
    host.ShowTopic = [this](TQxTopic *topic) { ShowCreatedTopic(topic); };
    host.ReloadTopic = [this] { ShowCreatedTopic(FCurrentTopic); };
    // The picture method works on FCurrentTopic and takes no topic, so the call is dropped unless
    // the requested topic has already been shown. Position -1 leaves the new items where they are
    // added, and false says that the strings are file paths.
    host.AddPicturesToTopic = [this](TQxTopic *topic, const QStringList &files) {
        if (topic == FCurrentTopic)
            AddPicturesToTopic(files, -1, false);
    };
    // The same guard applies here, since the import handler is not told which topic is meant.
    host.ImportCatalog = [this](TQxTopic *topic) {
        if (topic == FCurrentTopic)
            btnImportCatalogClick(nullptr);
    };
    host.ConfigurePoll = [this] {
        if (FFrameBrick)
            FFrameBrick->btnConfigureISPollClick();
    };
    host.EditMenu = [this] { sbtEditMenuClick(); };
    host.EnableMainButtons = [this] {
        if (TQxMainForm *main = MainWindow()) {
            main->EnabledStepButtons(true, true, true, true, true);
            main->EnableBuildButtons(true, true, true);
        }
    };
    host.EnterStep = [this] {
        if (TQxMainForm *main = MainWindow())
            main->GotoFrame(40, 0);
    };
    // The callback returns a plain int, so a missing answer becomes -1, while an answer of 0 stays
    // 0.
    host.AskGroupAction = [this](TQxTopic *group, const QString &caption, const QString &question) {
        const std::optional<int> action = AskGroupAction(group, false, true, caption, question);
        return action ? *action : -1;
    };
    host.ShowEditingPage = [this] { ShowEditingPage(true); };
    host.RestoreCurrentTopic = [this](TQxTopic *topic) { ShowCreatedTopic(topic); };
    Q_UNUSED(Sender);
    return host;
}

void TQxMainFrameTopics::mnuImportTopicClick()
{
    TQxSite *site = Site();
    if (!site)
        return;
    // Reworks an already translated filter: in English "Text files (*.txt)|*.txt" becomes "Topic
    // files (*.qxt)|*.qxt". Every occurrence is replaced, so description and pattern stay in step.
    QString filter = _("Text files (*.txt)|*.txt");
    filter.replace(_("Text"), _("Topic"), Qt::CaseInsensitive).replace(u".txt"_s, u".qxt"_s);
    const QStringList files = ChooseFilesToOpen(_("Browse for a file"), QString(), filter, false);
    if (files.isEmpty())
        return;
    TQxTopicCreationHost host = NewTopicCreationHost(nullptr);
    // One archive is imported per click, the first of the chosen files.
    TQxTopicCreation::ImportTopicArchive(*site, files.first(), FCurrentTopic, host);
}

// Runs one creation from the page. There are three outcomes: a refused field gets the focus, a
// null result ends quietly, and success resets the parts of the page that must not carry over to
// the next topic.
void TQxMainFrameTopics::nklCreateTopicClick(QObject *Sender)
{
    TQxSite *site = Site();
    if (!site)
        return;
    const TQxNewTopicRequest request = NewTopicRequestFromPage();
    TQxTopicCreationHost host = NewTopicCreationHost(Sender);
    // Showing the new topic refills the list, which forgets the placeholder link: the creation
    // keeps its own copy.
    TQxTopicCreation creation(*site, request, host, FCurrentTopic, FParentTopicLink,
                              FParentTopicLinkRef);
    const TQxTopic *created = creation.Run();
    // Tested before the result, so that a refusal takes the user to the field concerned. Control
    // names other than the two map coordinates lead to the topic name.
    if (!creation.FRefusedControl.isEmpty()) {
        QWidget *field = creation.FRefusedControl == "edtMapLatitude"_L1    ? edtMapLatitude
                         : creation.FRefusedControl == "edtMapLongitude"_L1 ? edtMapLongitude
                                                                            : edtNewTopicName;
        field->setFocus();
        return;
    }
    if (!created)
        return;
    // The parent link serves one creation only. A refused attempt returns earlier, so this method
    // does not clear the link then.
    FParentTopicLink = nullptr;
    FParentTopicLinkRef.clear();
    if (!rbtStartEmptyCatalogue->isChecked()) {
        // setChecked emits signals, and the raised FUpdating lets handlers that test it tell this
        // reset from a user's click. The earlier value returns at the end of the block.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        rbtStartEmptyCatalogue->setChecked(true);
    }
}
