// Adding pictures as items; duplicating and exporting topics and items.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDirectoriesDialogs.h"
#include "app/uqxInputQuery.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxModelBusy.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicArchive.h"
#include "model/uqxTopicList.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Adds pictures to the current topic as items, and duplicates or exports topics and single items.
// The duplicate button and both menu actions end in one click handler, which decides by sender
// whether to open the menu, export or duplicate; the menu must therefore be built before that
// handler first runs. FCurrentTopic is the shared starting point, and methods that may be reached
// without one return early or rely on a caller that has checked. Loops and calls that change the
// model hold a TQxModelBusy object for their duration. Optional function members such as
// FChoosePictureFiles or FToday, when set, replace the dialog, menu, keyboard state or clock.
void TQxMainFrameTopics::BuildDuplicateMenu()
{
    popExportTopic = new QMenu(this);
    popExportTopic->setObjectName(u"popExportTopic"_s);
    mnuDuplicateTopic = popExportTopic->addAction(_("Duplicate this topic"));
    mnuDuplicateTopic->setObjectName(u"mnuDuplicateTopic"_s);
    mnuExportTopic = popExportTopic->addAction(_("Export"));
    mnuExportTopic->setObjectName(u"mnuExportTopic"_s);
    mnuExportTopic->setProperty("Tag", -1);
    connect(mnuDuplicateTopic, &QAction::triggered, this,
            [this] { sbtDuplicateTopicClick(mnuDuplicateTopic); });
    connect(mnuExportTopic, &QAction::triggered, this,
            [this] { sbtDuplicateTopicClick(mnuExportTopic); });
    connect(sbtDuplicateTopic, &QToolButton::clicked, this,
            [this] { sbtDuplicateTopicClick(sbtDuplicateTopic); });
}

// Adding pictures as items

int TQxMainFrameTopics::AddPicturesPosition(QObject *Sender) const
{
    // The result is an index among the enabled items where the first picture goes, or -1 to leave
    // pictures where they are added. A missing sender or a sender without a Tag reads as 0 and
    // means the top; a negative Tag gives -1.
    const int tag = Sender ? Sender->property("Tag").toInt() : 0;
    if (tag != 1)
        return tag < 0 ? -1 : 0;
    // Tag 1 means "after the item of the context menu", which needs an album and a remembered
    // brick.
    if (!FCurrentTopic || FCurrentTopic->GetType() != "album"_L1 || !FContextBrick)
        return -1;
    const TXMLTag *item = TQxTopic::Item_FromBrickVal(FContextBrick);
    // An item at index 2 gives 3, the place right behind it. An item that is not among the enabled
    // ones gives -1.
    const int index = FCurrentTopic->Item_GetEnabledItems().indexOf(item);
    return index < 0 ? -1 : index + 1;
}

// With Ctrl held the pictures are picked from the media library, otherwise they are chosen as
// files. Both ways end in AddPicturesToTopic, followed by a reload through the list's click
// handler.
void TQxMainFrameTopics::sbtAddSeveralImagesClick(QObject *Sender)
{
    if (!FCurrentTopic)
        return;
    const Qt::KeyboardModifiers modifiers =
        FKeyboardModifiers ? FKeyboardModifiers() : QGuiApplication::queryKeyboardModifiers();

    if (modifiers & Qt::ControlModifier) {
        TQxDialogOpenMediaPicsArgs args;
        args.AOwner = this;
        const TQxDialogOpenMediaPicsResult result = OpenDialogOpenMediaPics(args);
        // This reply is tested before IsOK, so the user gets the message whatever the dialog's
        // outcome was.
        if (result.MUID == "empty"_L1) {
            qxMessageDlg(_("No picture"), mtCustom, TQxMsgDlgButtons::OK);
            return;
        }
        if (!result.IsOK() || result.MUID.isEmpty())
            return;
        AddPicturesToTopic(result.MUIDs, AddPicturesPosition(Sender), true);
        lbxTopicListClick();
        // The current topic is tested again after the list click instead of relying on the check
        // at the top.
        if (FCurrentTopic)
            FCurrentTopic->SetModified(true);
        return;
    }

    QStringList files;
    if (FChoosePictureFiles) {
        files = FChoosePictureFiles();
    } else {
        TQxSysDialogBrowsePicture dialog(this, QString());
        dialog.SetMultiSel(true);
        if (dialog.Execute())
            files = dialog.SelectedPics();
    }
    // A cancelled import leaves the topic untouched, down to its modified mark.
    if (files.isEmpty() || !AddPicturesToTopic(files, AddPicturesPosition(Sender), false))
        return;
    lbxTopicListClick();
    if (FCurrentTopic)
        FCurrentTopic->SetModified(true);
}

// Creates one item per picture and returns true if at least one was created. With bFromMediaLib
// the strings are library ids and are used directly; otherwise they are file paths that the
// library must take in first. Position counts enabled items, and a negative value switches the
// moving off.
bool TQxMainFrameTopics::AddPicturesToTopic(const QStringList &Files, int Position,
                                            bool bFromMediaLib)
{
    TQxTopic *topic = FCurrentTopic;
    TQxSite *site = Site();
    if (!topic || !site)
        return false;
    LogEvent(u"Topic, insert pictures (album) : "_s + topic->TopicTitle());
    const bool album = topic->GetType() == "album"_L1;

    // The design view asks for its files while the import lets events run: it must not build a
    // page from a library or topic that is about to change.
    const TQxModelBusy busy;
    QStringList uids = Files;
    if (!bFromMediaLib) {
        TQxMediaLib *media = topic->MediaLib();
        if (!media)
            return false;
        // The pictures are made off the user-interface thread behind the library's progress
        // window; its Cancel keeps none of them, so the topic gets none either.
        uids = media->AddMediaFiles(Files, 0);
        // The loop below pairs Files and uids by index, so a shorter answer cannot be used. It is
        // rejected before the topic has been touched.
        if (uids.size() != Files.size())
            return false;
    }

    bool added = false;
    for (qsizetype n = 0; n < Files.size(); ++n) {
        const QString &uid = uids.at(n);
        // A picture without an id gets no item. The jump also skips the advance of Position, so
        // the next picture takes that place and no gap arises.
        if (uid.isEmpty())
            continue;
        // The items of the topic before the new one: where the new one goes among them.
        const TXMLTags before = topic->Item_GetEnabledItems();
        TXMLTag *item = topic->Item_Add(false, u"default"_s, u"default"_s, u"100.00"_s);
        if (!item)
            continue;
        added = true;
        if (TXMLTag *brick = topic->Item_GetFirstBrickVal(item)) {
            topic->BrickVal_AddPicMUID(brick, uid);
            topic->BrickVal_SetFieldUsed(brick, u"picture"_s, true, false);
            // A title is markup; a file name is plain text.
            QxSettings::Set(
                *topic, brick, QxElementRows::kRowPara_Title,
                HTMLEscapeText(bFromMediaLib ? uid : QFileInfo(Files.at(n)).fileName(), {}));
            // For albums the main text row of the new brick is cleared as well; other topics keep
            // it.
            if (album)
                QxSettings::Clear(*site, brick, QxElementRows::kRowPara_MainText);
        }
        // With items A, B, C and Position 1, the anchor is B and the new item N starts behind C.
        // One exchange with C gives A, B, N, C; the last exchange below gives A, N, B, C. If
        // Position lies beyond the enabled items there is no anchor, and N stays where it was
        // added.
        if (Position >= 0) {
            // Moved up one neighbour at a time, so that the other items keep their order.
            if (TXMLTag *anchor = before.value(Position)) {
                // The walk uses all items, because disabled ones may stand between the new item
                // and its anchor. This local list repeats each exchange, so that the neighbour
                // looked up next matches the topic's order.
                TXMLTags all = topic->Item_GetAllItems();
                int at = int(all.indexOf(item));
                // A failed exchange ends the walk, and the item stays at the place reached so far.
                while (at > 0 && all.at(at - 1) != anchor &&
                       topic->Item_Exchange(all.at(at - 1), item)) {
                    all.swapItemsAt(at - 1, at);
                    --at;
                }
                // The loop stops right behind the anchor; this last step goes past it.
                if (at > 0 && all.at(at - 1) == anchor && topic->Item_Exchange(anchor, item))
                    all.swapItemsAt(at - 1, at);
            }
            // The next picture goes behind this one: after A, N, B, C, Position 2 has B as its
            // anchor again, which keeps the pictures in the order given.
            ++Position;
        }
    }
    return added;
}

// Duplicating and exporting topics

void TQxMainFrameTopics::sbtDuplicateTopicClick(QObject *Sender)
{
    // The export and duplicate methods use the topic and site without testing them, so this check
    // covers both.
    if (!FCurrentTopic || !Site())
        return;
    if (Sender && Sender == sbtDuplicateTopic) {
        QString caption = _("Duplicate this topic");
        const QString duplicate = _("Duplicate");
        // The export caption is made from the translated duplicate caption: "Duplicate this topic"
        // turns into "Export this topic". The replacement happens only if the translation contains
        // the word, and it is repeated at each opening.
        if (const qsizetype at = caption.indexOf(duplicate, 0, Qt::CaseInsensitive); at >= 0)
            caption.replace(at, duplicate.size(), _("Export"));
        mnuExportTopic->setText(UpperFirstChar(caption));
        // The menu opens at the button's lower left corner. Choosing an action enters this method
        // again with that action as sender, which is why the button's branch returns without doing
        // more.
        const QPoint at = sbtDuplicateTopic->mapToGlobal(QPoint(0, sbtDuplicateTopic->height()));
        if (FPopupMenu)
            FPopupMenu(popExportTopic, at);
        else
            popExportTopic->exec(at);
        return;
    }
    // Any sender other than the export action, including null, means duplicating.
    if (Sender && Sender == mnuExportTopic)
        ExportCurrentTopic();
    else
        DuplicateCurrentTopic();
}

// In English the text goes from "text files (*.txt)|*.txt" to "Topic files (*.qxt)|*.qxt", and the
// prefix is put in front. Only the first match of the word is replaced, while the extension is
// replaced in both halves.
QString TQxMainFrameTopics::ExportTopicFilter()
{
    QString filter = _("Text files (*.txt)|*.txt").toLower();
    const QString text = _("Text");
    if (const qsizetype at = filter.indexOf(text, 0, Qt::CaseInsensitive); at >= 0)
        filter.replace(at, text.size(), _("Topic"));
    filter.replace(u".txt"_s, u".qxt"_s);
    return u"Zanvo "_s + filter;
}

// Needs a current topic and a site, which the click handler has checked. The file name comes from
// FChooseExportFile if set, otherwise from a save dialog; an empty name means cancelled, and
// nothing is written.
void TQxMainFrameTopics::ExportCurrentTopic()
{
    TQxTopic *topic = FCurrentTopic;
    TQxSite *site = Site();
    const QString proposed = topic->TopicName() + u".qxt"_s;
    QString fileName;
    if (FChooseExportFile) {
        fileName = FChooseExportFile(proposed);
    } else {
        QFileDialog dialog(this, _("Export"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The replace question is asked below, in the program's own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The stored filter is "description|pattern"; the description names the pattern.
        dialog.setNameFilter(ExportTopicFilter().section(u'|', 0, 0));
        // A name typed without an extension gets one, so "notes" becomes "notes.qxt".
        dialog.setDefaultSuffix(u"qxt"_s);
        dialog.selectFile(proposed);
        if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    if (fileName.isEmpty())
        return;
    // The test also covers names supplied by FChooseExportFile. Any answer but Yes leaves the
    // existing file alone.
    if (QFileInfo::exists(fileName)) {
        QString question =
            FormatText(_("The file %s already exists in the directory you selected.<br><br>Do "
                         "you want to replace it ?"),
                       u'"' + QFileInfo(fileName).fileName() + u'"');
        question.replace(u"<br>"_s, u"\n"_s);
        if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
            return;
    }
    bool done = false;
    {
        // The block limits the wait cursor object to the writing, so it is gone before a message
        // opens.
        const TNKWaitCursor wait;
        done = topic->GetType() == "group"_L1 ? Export_Group(site, topic, fileName)
                                              : Export_Topic(site, topic, fileName);
    }
    if (done) {
        qxMessageDlg(_("Export successfully completed."), mtCustom, TQxMsgDlgButtons::OK);
        return;
    }
    // The user asked for the file: a silent failure would let them believe it was written.
    LogEvent(u"Topic export failed: "_s + fileName);
    qxMessageDlg(FormatText(_("The file %s could not be written."),
                            u'"' + QDir::toNativeSeparators(fileName) + u'"'),
                 mtError, TQxMsgDlgButtons::OK);
}

// Strips trailing digits and spaces so that a copy of a copy does not pile up numbers: "Page 2"
// gives "Page". If fewer than two characters would remain, the full name is kept, as with "A 12"
// or "2024".
QString TQxMainFrameTopics::DuplicateNameBase(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && (name.at(end - 1).isDigit() || name.at(end - 1).isSpace()))
        --end;
    return end >= 2 ? name.left(end) : name;
}

// Returns null when the user cancels the prompt or the site delivers no copy, so callers must test
// the result. Placing the copy and marking the site as modified are left to the caller.
TQxTopic *TQxMainFrameTopics::DuplicateTopicAskingName(TQxTopic *ASource)
{
    TQxSite *site = Site();
    const QString name = ASource->TopicName();
    QString newName = site->GetUniqueTopicName(DuplicateNameBase(name), 2);
    // The prompt is label markup: the name is shown as the text it is.
    const QString prompt = _("Duplicate this topic") + u": \""_s + HTMLEscapeText(name, u"<br>"_s) +
                           u"\"<br><br>"_s + _("Name");
    if (!qxInputQuery(_("A topic duplicate"), prompt, newName))
        return nullptr;
    // The user may have typed a name that is already taken, so the edited text goes through the
    // uniqueness check again.
    newName = site->GetUniqueTopicName(newName, 0);
    TQxTopic *copy = nullptr;
    {
        // The busy object covers the copying alone; the prompt before it runs without it.
        const TQxModelBusy busy;
        copy = site->DuplicateTopic(ASource, newName, newName);
    }
    if (copy)
        copy->SetDate(FToday ? FToday() : QDate::currentDate().toString(u"yyyy-MM-dd"_s));
    return copy;
}

void TQxMainFrameTopics::DuplicateCurrentTopic()
{
    TQxTopic *source = FCurrentTopic;
    TQxSite *site = Site();
    const QString groupUid = source->ParentTopicUID();
    // -1 stands for a topic outside any group: no question is asked, and neither branch further
    // down applies.
    int action = -1;
    if (!groupUid.isEmpty()) {
        // The group question comes before the name prompt, and no answer ends the whole action
        // before anything has been copied.
        const std::optional<int> answer =
            AskGroupAction(site->GetTopicFromUID(groupUid), false, true);
        if (!answer)
            return;
        action = *answer;
    }

    TQxTopic *copy = DuplicateTopicAskingName(source);
    if (!copy)
        return;

    // Answers 0 and 1 both move the copy into the source's group and differ only in the flag
    // passed on. Answer 3 hides its menu button instead, and other answers leave the copy as it
    // was made.
    if (action == 0 || action == 1)
        TQxTopicCreation::MoveLastTopicIntoGroup(*site, copy, site->GetTopicFromUID(groupUid),
                                                 action == 0);
    else if (action == 3)
        copy->SetHideMenuButton(true);

    // Runs after the move or the hiding, so that the list is refreshed with the copy in its final
    // state.
    ShowTopicAfterListChange(copy);
    site->SetModified(true);
}

// Duplicating items

void TQxMainFrameTopics::imgDuplicateItemClick(QObject *Sender)
{
    TQxTopic *topic = FCurrentTopic;
    if (!topic)
        return;
    const bool fromContextMenu = Sender && Sender == mnuTopicItemsDuplicate;
    TXMLTag *item = nullptr;
    // The context menu acts on the brick it was opened for. Other senders use the item selected in
    // the design, and only while the paragraph frame has a brick loaded.
    if (fromContextMenu)
        item = TQxTopic::Item_FromBrickVal(FContextBrick);
    else if (FFrameBrick && FFrameBrick->FBrickVal)
        item = DesignContext()->FItemSelected;
    if (!item)
        return;

    const bool album = topic->GetType() == "album"_L1;
    TQxDialogDuplicateItemArgs args;
    args.AOwner = this;
    args.ATopic = topic;
    args.AKind = album ? 2 : 3;
    // The dialog starts with the bottom position chosen.
    args.rbtParagPos0 = false;
    args.rbtParagPos1 = false;
    args.rbtParagPos2 = true;
    const TQxDialogDuplicateItemResult result = OpenDialogDuplicateItem(args);
    // The target topic comes back as a pointer, and without one there is nowhere to put the copy.
    if (!result.IsOK() || !result.cbxTopics)
        return;
    TQxTopic *target = result.cbxTopics;

    const QString position = result.rbtParagPos0   ? u"top"_s
                             : result.rbtParagPos1 ? u"insert"_s
                                                   : u"bottom"_s;
    bool isNumber = false;
    // " 3 " gives three copies, while text that is not a whole number, such as "abc" or an empty
    // field, gives one.
    int copies = result.edtCopies.trimmed().toInt(&isNumber);
    if (!isNumber)
        copies = 1;
    TXMLTag *last = nullptr;
    {
        const TNKWaitCursor wait;
        const TQxModelBusy busy;
        // Source and target may differ: the item belongs to topic, the copy goes to target. Only
        // the last copy is remembered, as a sign that duplication delivered something.
        for (int i = 0; i < copies; ++i)
            last = topic->Item_Duplicate(item, position, target);
    }

    if (target == topic && last) {
        topic->SetModified(true);
        // The page is reloaded here only for the context menu. An album then ends without a
        // message, while other topics name the place of the copy.
        if (fromContextMenu)
            sbtReloadClick();
        if (album)
            return;
        if (position == "top"_L1)
            ShowInfoOrQuestion(_("The item has been duplicated to the beginning of this catalog"));
        else if (position == "insert"_L1)
            ShowInfoOrQuestion(_("The item has been duplicated after the original one on this "
                                 "catalog"));
        else
            ShowInfoOrQuestion(_("The item has been duplicated to the end of this catalog"));
        return;
    }
    // The copy's topic is marked as modified, not the source. Its caption is escaped in the
    // messages below, so characters such as < appear as text.
    target->SetModified(true);
    if (album)
        ShowInfoOrQuestion(_("Export successfully completed."));
    else if (position == "top"_L1)
        ShowInfoOrQuestion(
            FormatText(_("The item has been duplicated to the beginning of catalog \"%s\""),
                       HTMLEscapeText(result.cbxTopicsCaption, u"<br>"_s)));
    else
        ShowInfoOrQuestion(
            FormatText(_("The item has been duplicated to the end of catalog \"%s\""),
                       HTMLEscapeText(result.cbxTopicsCaption, u"<br>"_s)));
}
