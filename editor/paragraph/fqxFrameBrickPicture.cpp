// The picture panel of the paragraph editor: the thumbnail of the current picture and its
// buttons, the list of the paragraph's pictures, and the picture's options (frame, hover
// effect, overlay text, badge, click action and link, ribbon, width, alt text and title).

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxParagBackground.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The value of a name and value entry: the text after the last "=", the whole entry without
// one.
QString ValueOfEntry(const QString &entry)
{
    const qsizetype at = entry.lastIndexOf(u'=');
    return at < 0 ? entry : entry.mid(at + 1);
}

// A width as the width list shows it: the number before the first "px"; 0 when it is no
// positive number.
int PictureWidthOf(const QString &text)
{
    QString rest = text;
    if (const qsizetype at = rest.indexOf("px"_L1); at >= 0)
        rest.remove(at, 2);
    bool ok = false;
    const int width = rest.toInt(&ok);
    return ok && width > 0 ? width : 0;
}

} // namespace

// The number of the picture on show is kept as a property of the thumbnail widget. It counts from
// 0, and a property that was not set also reads as 0, the first picture.
int TQxFrameBrick::CurrentPicNum() const
{
    return pbxPicture->property("Tag").toInt();
}

void TQxFrameBrick::ConnectPictureHandlers()
{
    // These boxes report index changes made by code as well as by the user. Handlers reached this
    // way therefore have to tell the program's own changes apart, for which FUpdating is used.
    const auto changed = [this](QComboBox *combo, void (TQxFrameBrick::*handler)()) {
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, handler] { (this->*handler)(); });
    };
    changed(cbxPicFrame, &TQxFrameBrick::cbxPicFrameChange);
    changed(cbxPicHover, &TQxFrameBrick::cbxPicHoverChange);
    changed(cbxPicNum, &TQxFrameBrick::cbxPicNumChange);
    changed(cbxPicBadge, &TQxFrameBrick::cbxPicBadgeChange);
    changed(cbxPicClickAction, &TQxFrameBrick::cbxPicClickActionChange);
    connect(cbxPicW, &QComboBox::currentTextChanged, this, [this] { cbxPicWChange(); });
    // textEdited fires for typing but not for setText, so filling these boxes while a picture is
    // loaded does not write the texts back.
    connect(edtImgAlt, &QLineEdit::textEdited, this, [this] { edtImgAltChange(); });
    connect(edtImgTitle, &QLineEdit::textEdited, this, [this] { edtImgTitleChange(); });
    connect(edtImgHoverTxt, &QLineEdit::textEdited, this, [this] { edtImgHoverTxtChange(); });
    connect(edtImgRibbonText, &QLineEdit::textEdited, this, [this] { edtImgRibbonTextChange(); });
    connect(chkImgHoverTxtBlack, &QCheckBox::clicked, this, [this] { chkImgHoverTxtBlackClick(); });
    connect(sbtParaBrowsePic, &QToolButton::clicked, this,
            [this] { OnPictureBrowse(sbtParaBrowsePic); });
    connect(sbtParaAddSubPic, &QToolButton::clicked, this,
            [this] { OnPictureBrowse(sbtParaAddSubPic); });
    connect(sbtParaPastePic, &QToolButton::clicked, this, [this] { OnPastePicture(); });
    connect(sbtParaEditPic, &QToolButton::clicked, this, [this] { OnImageEdit(); });
    connect(sbtParaRestorePic, &QToolButton::clicked, this, [this] { sbtParaRestorePicClick(); });
    connect(sbtParaClearPic, &QToolButton::clicked, this, [this] { OnImageClear(); });
    connect(sbtPicLink, &QToolButton::clicked, this, [this] { sbtPicLinkClick(); });
    connect(sbtBrowseBadge, &QToolButton::clicked, this, [this] { sbtBrowseBadgeClick(); });
    connect(sbtParagWatermark, &QToolButton::clicked, this, [this] { sbtParagWatermarkClick(); });
    // The thumbnail has no signals for a click or a change of size; both reach this object through
    // eventFilter.
    pbxPicture->installEventFilter(this);
    // activated is sent for a user's choice only, so selecting an entry from code does not write
    // the mode.
    connect(cbxMPMode, &QComboBox::activated, this, [this] { cbxMPModeChange(); });
    connect(cbxPrevPic, &QToolButton::clicked, this, [this] { cbxPrevPicClick(); });
    connect(cbxNextPic, &QToolButton::clicked, this, [this] { cbxNextPicClick(); });
    connect(nklImgHoverTxtBkColor, &TNKColorBox::OnChange, this,
            [this] { nklImgHoverTxtBkColorChange(); });
    connect(nklImgRibbonColor, &TNKColorBox::OnChange, this, [this] { nklImgRibbonColorChange(); });
    // The paste buttons follow what the clipboard holds.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { ClipboardHasChanged(); });
}

// Simple values

void TQxFrameBrick::cbxPicFrameChange()
{
    EditValue(
        [this] { QxSettings::Write(FBrickVal, kRowPicture_Frame, cbxPicFrame->currentText()); },
        [this] { RefreshParagObject(); });
}

// The panel's controls are adjusted along with the page, because a text overlay effect needs its
// own options and hides the badge's.
void TQxFrameBrick::cbxPicHoverChange()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPicture_OnHover,
                              ValueOfEntry(cbxPicHover->currentText()));
        },
        [this] {
            UpdateImgEnablers();
            RefreshParagObject();
        });
}

void TQxFrameBrick::chkImgHoverTxtBlackClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPicture_OverlayDarkText,
                              chkImgHoverTxtBlack->isChecked());
        },
        [this] { RefreshParagObject(); });
}

// The overlay text goes through the topic's own setter rather than a settings row, so code that
// reads it has to use the topic's matching getter.
void TQxFrameBrick::edtImgHoverTxtChange()
{
    EditValue([this] { FTopic->BrickVal_SetImgHoverText(FBrickVal, edtImgHoverTxt->text()); },
              [this] { RefreshParagObject(); });
}

// No page refresh is passed along here, unlike for the title.
void TQxFrameBrick::edtImgAltChange()
{
    // The alt text belongs to the media file: every paragraph showing it shares it.
    EditValue([this] {
        if (TQxMediaLib *media = FTopic->MediaLib())
            media->SetMediaAlt(FTopic->BrickVal_GetPicUID(FBrickVal, CurrentPicNum()),
                               edtImgAlt->text());
    });
}

// Like the alt text, the title is kept in the media library under the picture's UID, not in the
// paragraph. Without a library nothing is stored.
void TQxFrameBrick::edtImgTitleChange()
{
    EditValue(
        [this] {
            if (TQxMediaLib *media = FTopic->MediaLib())
                media->SetMediaTitle(FTopic->BrickVal_GetPicUID(FBrickVal, CurrentPicNum()),
                                     edtImgTitle->text());
        },
        [this] { RefreshParagObject(); });
}

// Brings the chosen picture into the panel. The FUpdating check lets other methods move the list
// silently; the step buttons do so and then call this method themselves.
void TQxFrameBrick::cbxPicNumChange()
{
    if (FUpdating || !FBrickVal)
        return;
    LoadPicture(cbxPicNum->currentIndex(), true);
}

// Switches the panel between badge and overlay text, which share the same choice. It works from
// the selected hover entry: a value that begins with "textovr", whatever follows, counts as an
// overlay.
void TQxFrameBrick::UpdateImgEnablers()
{
    const bool overlay = ValueOfEntry(cbxPicHover->currentText()).startsWith("textovr"_L1);
    Label9->setVisible(!overlay);
    Label39->setVisible(!overlay);
    sbtBrowseBadge->setVisible(!overlay);
    pnlHoverText->setVisible(overlay);
}

void TQxFrameBrick::cbxPicWChange()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // Text that gives no positive number, such as an empty box, is passed over, so the stored
    // width stays as it was.
    const int width = PictureWidthOf(cbxPicW->currentText());
    if (width <= 0)
        return;
    QxSettings::Write(FBrickVal, kRowPicture_Width, width);
    FTopic->SetModified(true);
    RefreshParagObject();
    // Whether the picture is sharp enough depends on the width just entered, so the sign is worked
    // out anew.
    UpdateRetinaIndicator();
}

// Takes the width from the box, not from the paragraph. The sign is hidden if the width, the
// library or the paragraph is missing.
void TQxFrameBrick::UpdateRetinaIndicator()
{
    const int width = PictureWidthOf(cbxPicW->currentText());
    TQxMediaLib *media = FTopic ? FTopic->MediaLib() : nullptr;
    // The order of the conditions matters: media is non-null only if FTopic is set, so the topic
    // can be used in the last part without a check of its own.
    const bool retina =
        width > 0 && media && FBrickVal &&
        media->IsMediaImgRetina(FTopic->BrickVal_GetPicUID(FBrickVal, CurrentPicNum()), width);
    imgRetina->setVisible(retina);
}

// Ribbon, badge, click action

void TQxFrameBrick::edtImgRibbonTextChange()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    const QString text = edtImgRibbonText->text();
    FTopic->BrickVal_SetRibbonText(FBrickVal, text);
    // The enabled state of the colour box serves as the memory of whether a ribbon was already
    // there. Typing "New" into an empty box enters this branch at "N"; the next two letters skip
    // it and just store the text.
    if (!text.isEmpty() && !nklImgRibbonColor->isEnabled()) {
        {
            // Selecting the stored colour can fire the colour box's change handler. With FUpdating
            // set, nklImgRibbonColorChange returns at once and does not treat it as a new choice.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            nklImgRibbonColor->SetSelected(HTMLToColor(FTopic->BrickVal_GetRibbonColor(FBrickVal)));
        }
        nklImgRibbonColor->setEnabled(true);
        // The ribbon's style enters the page once, as the text of an element of its own.
        RunPageScript(FrameBrickStyleScript(u"ribbon"_s, FTopic->FParentSite->GenerateRibbonCss()));
    } else if (text.isEmpty()) {
        nklImgRibbonColor->setEnabled(false);
    }
    FTopic->SetModified(true);
    RefreshParagObject();
}

// Adds the chosen badge file to the media library and stores the UID it gets there. The paragraph
// refers to the badge by that UID, not by the path.
void TQxFrameBrick::cbxPicBadgeChange()
{
    const int index = cbxPicBadge->currentIndex();
    // Entry 1 stands for the badge the paragraph already wears.
    if (index == 1)
        return;
    EditValue(
        [this] {
            const QString file = ValueOfEntry(cbxPicBadge->currentText());
            // The drawing is looked for beside the picture under the same base name:
            // "badges/new.png" gives "badges/new.svg", and "a.b.png" gives "a.b.svg" as only the
            // last extension is dropped.
            const QString svg = file.isEmpty() ? QString()
                                               : QFileInfo(file).path() + u'/' +
                                                     QFileInfo(file).completeBaseName() + u".svg"_s;
            QString uid;
            TQxMediaLib *media = FTopic->MediaLib();
            // The drawing scales to every size: preferred to its rendered picture.
            for (const QString &candidate : {svg, file}) {
                if (media && !candidate.isEmpty() && QFileInfo(candidate).isFile()) {
                    uid = media->AddMedia(candidate, QString(), QString(), QString(), QString(), 0);
                    break;
                }
            }
            QxSettings::Write(FBrickVal, kRowPicture_BadgeMUID, uid);
        },
        [this] { RefreshParagObject(); });
}

// Lets the user take a badge from a file of their own. A cancelled dialog, a file that does not
// exist or a missing library leaves the badge as it is.
void TQxFrameBrick::sbtBrowseBadgeClick()
{
    if (!FTopic || !FBrickVal)
        return;
    const QStringList files = ChoosePictureFiles(QString(), false);
    TQxMediaLib *media = FTopic->MediaLib();
    if (files.isEmpty() || !QFileInfo(files.constFirst()).isFile() || !media)
        return;
    const QString uid =
        media->AddMedia(files.constFirst(), QString(), QString(), QString(), QString(), 0);
    QxSettings::Write(FBrickVal, kRowPicture_BadgeMUID, uid);
    FTopic->SetModified(true);
    RefreshParagObject();
    // Entry 1 is selected once the badge is stored, as it stands for a badge that is not chosen
    // from the list. cbxPicBadgeChange leaves that entry alone, so the new UID is not overwritten.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    cbxPicBadge->setCurrentIndex(1);
}

// Stores the click action and, for "link", opens the link dialog straight away. The action is
// written before the dialog, so cancelling there keeps "link" together with the link the picture
// had.
void TQxFrameBrick::cbxPicClickActionChange()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    const QString action = ValueOfEntry(cbxPicClickAction->currentText());
    QxSettings::Write(FBrickVal, kRowPicture_OnClick, action);
    sbtPicLink->setVisible(action == "link"_L1);
    FTopic->SetModified(true);
    RefreshParagObject();
    if (action == "link"_L1)
        sbtPicLinkClick();
}

void TQxFrameBrick::sbtPicLinkClick()
{
    if (!FTopic || !FBrickVal)
        return;
    TQxDialogEditLinkArgs args;
    args.AOwner = this;
    args.ATopic = FTopic;
    // The dialog starts from the present link of the current picture. Links are kept per picture
    // number, so the result is written back with the same number.
    args.ALink = FTopic->BrickVal_GetPicLink(FBrickVal, CurrentPicNum());
    args.ATextLinkMode = false;
    args.AAllowImgFile = true;
    const TQxDialogEditLinkResult result = OpenDialogEditLink(args);
    if (!result.IsOK())
        return;
    FTopic->BrickVal_SetPicLink(FBrickVal, CurrentPicNum(), result.FHtmlLink);
    FTopic->SetModified(true);
    RefreshParagObject();
}

// Putting pictures into the paragraph

void TQxFrameBrick::SetParagPicture(const QString &fileName, bool bAdd)
{
    if (!FTopic || !FBrickVal)
        return;
    {
        const TNKWaitCursor wait;
        // The inner block matters: pbxPicturePaint returns at once while FUpdating is set, so the
        // flag has to be restored before the call at the end or the thumbnail would keep the old
        // picture.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        if (bAdd) {
            FTopic->BrickVal_AddPic(FBrickVal, fileName);
            // The added picture is the last one, so its number is the count less one: a fourth
            // picture gives a count of 4 and is loaded as number 3.
            LoadPicture(FTopic->BrickVal_GetPicCount(FBrickVal) - 1, true);
        } else {
            FTopic->BrickVal_SetPic(FBrickVal, CurrentPicNum(), fileName);
        }
    }
    FTopic->SetModified(true);
    RefreshParagObject();
    pbxPicturePaint();
}

// Takes either file names or UIDs of the media library; bIsMediaUID says which, for the whole
// list. An empty list changes nothing and does not mark the topic as modified.
void TQxFrameBrick::SetParagPictures(const QStringList &entries, bool bAdd, bool bIsMediaUID)
{
    if (entries.isEmpty() || !FTopic || !FBrickVal)
        return;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        if (!bIsMediaUID) {
            // Files are imported together behind the library's own progress window; after its
            // Cancel the paragraph stays as it was.
            const bool taken = bAdd ? FTopic->BrickVal_AddPics(FBrickVal, entries)
                                    : FTopic->BrickVal_SetPics(FBrickVal, CurrentPicNum(), entries);
            // This return leaves before the topic is marked as modified, and FUpdating is restored
            // on the way out.
            if (!taken)
                return;
            if (bAdd)
                LoadPicture(FTopic->BrickVal_GetPicCount(FBrickVal) - 1, true);
        } else if (bAdd) {
            FTopic->BrickVal_AddPicsMUIDs(FBrickVal, entries);
            LoadPicture(FTopic->BrickVal_GetPicCount(FBrickVal) - 1, true);
        } else {
            // The first UID replaces the current picture and the rest are appended. For a single
            // entry, mid(1) is an empty list.
            FTopic->BrickVal_SetPicUID(FBrickVal, entries.constFirst(), CurrentPicNum());
            FTopic->BrickVal_AddPicsMUIDs(FBrickVal, entries.mid(1));
        }
    }
    FTopic->SetModified(true);
    RefreshParagObject();
    pbxPicturePaint();
}

// The sender decides between adding and replacing, and the Ctrl key between the media library and
// a file dialog. Other senders than the add button, including a null one from OnImagePreview,
// replace the current picture.
void TQxFrameBrick::OnPictureBrowse(QWidget *Sender)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    const bool bAdd = Sender && Sender == sbtParaAddSubPic;
    // The key is read before a dialog opens, while it still reflects the click that led here.
    const bool control = IsControlHeld();
    if (control) {
        TQxDialogOpenMediaPicsArgs args;
        args.AOwner = this;
        const TQxDialogOpenMediaPicsResult result = OpenDialogOpenMediaPics(args);
        // This answer has to be tested before the general check below, which would return without
        // telling the user that there is no picture.
        if (result.MUID == "empty"_L1) {
            qxMessageDlg(_("No picture"), mtInformation, TQxMsgDlgButtons::OK);
            return;
        }
        if (!result.IsOK() || result.MUID.isEmpty())
            return;
        SetParagPictures(result.MUIDs, bAdd, true);
        if (TQxMediaLib *media = FTopic->MediaLib()) {
            const QString first = FTopic->BrickVal_GetPicUID(FBrickVal, 0);
            const QScopedValueRollback<bool> updating(FUpdating, true);
            edtImgAlt->setText(media->GetMediaAlt(first));
            edtImgTitle->setText(media->GetMediaTitle(first));
        }
        return;
    }
    // An album's item holds one picture.
    const bool multiple = FTopic->GetType() != "album"_L1;
    const QString start = FTopic->BrickVal_GetPic(FBrickVal, 0, 0, false);
    const QStringList files = ChoosePictureFiles(start, multiple);
    // Only the first file is tested here; the others are handed on as they were chosen.
    if (!files.isEmpty() && QFileInfo(files.constFirst()).isFile())
        SetParagPictures(files, bAdd, false);
}

// Turns the clipboard's image into a JPEG file, since pictures enter the paragraph as files, and
// puts it in place of the current picture.
void TQxFrameBrick::OnPastePicture()
{
    if (!FTopic || !FBrickVal)
        return;
    const QImage image =
        FClipboardImage ? FClipboardImage() : QGuiApplication::clipboard()->image();
    if (image.isNull()) {
        qxMessageDlg(_("Zanvo can't find any picture to paste from the clipboard."), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    // A fresh name of our own in the program's temporary folder, gone again in every case.
    const QString folder = ProgramServices().TempDir();
    QDir().mkpath(folder);
    const QString reserved = MakeTempFileName(folder, u"pic"_s);
    if (reserved.isEmpty())
        return;
    // The last four characters of the reserved name, a dot and a three-letter extension, are
    // exchanged: "pic1.tmp" becomes "pic1.jpg". Two names are then in use, and the cleanup removes
    // both.
    const QString jpeg = reserved.left(reserved.size() - 4) + u".jpg"_s;
    // Set up before the image is saved, so a failed save is cleaned up too. The files vanish when
    // this method returns, so SetParagPicture must have taken what it needs by then.
    const auto cleanUp = qScopeGuard([reserved, jpeg] {
        QFile::remove(reserved);
        QFile::remove(jpeg);
    });
    // JPEG has no transparency, so the image is brought to a format without an alpha channel
    // first. It is saved at quality 90 of 100.
    if (!image.convertToFormat(QImage::Format_RGB32).save(jpeg, "JPG", 90))
        return;
    SetParagPicture(jpeg, false);
}

// The library returns a UID for the edited picture, and the paragraph is pointed at it. An empty
// UID means there is nothing to take over, and the paragraph stays unmodified.
void TQxFrameBrick::OnImageEdit()
{
    TQxMediaLib *media = FTopic ? FTopic->MediaLib() : nullptr;
    if (!media || !FBrickVal)
        return;
    const QString uid = media->EditImage(FTopic->BrickVal_GetPicUID(FBrickVal, CurrentPicNum()));
    if (uid.isEmpty())
        return;
    FTopic->BrickVal_SetPicUID(FBrickVal, uid, CurrentPicNum());
    pbxPicturePaint();
    FTopic->SetModified(true);
    RefreshParagObject();
}

// Runs when the thumbnail is clicked. If the current picture has no file to show, the click serves
// to choose one instead, in replace mode because the sender is null.
void TQxFrameBrick::OnImagePreview()
{
    if (!FTopic || !FBrickVal)
        return;
    const QString path = FTopic->BrickVal_GetPic(FBrickVal, CurrentPicNum(), 1024, false);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        OnPictureBrowse(nullptr);
        return;
    }
    // A drawing is handed to an outside viewer as a local file address, or to FOpenUrl if that is
    // set; the preview form gets the other formats.
    if (path.endsWith(".svg"_L1, Qt::CaseInsensitive)) {
        const QString address = QUrl::fromLocalFile(path).toString();
        if (FOpenUrl)
            FOpenUrl(address);
        else
            QDesktopServices::openUrl(QUrl(address));
        return;
    }
    TQxFormImagePreviewArgs args;
    args.AOwner = parentWidget() ? parentWidget() : this;
    args.ImageFileName = path;
    args.ScrollBoxColor = Qt::white;
    (void)OpenFormImagePreview(args);
}

// Replaces the current picture with the source file the media library remembers for it. If that
// file is gone, the user may look for another one.
void TQxFrameBrick::sbtParaRestorePicClick()
{
    TQxMediaLib *media = FTopic ? FTopic->MediaLib() : nullptr;
    if (!media || !FBrickVal)
        return;
    const QString uid = FTopic->BrickVal_GetPicUID(FBrickVal, CurrentPicNum());
    const QString source = media->GetMediaSrcPath(uid);
    if (!source.isEmpty() && QFileInfo(source).isFile()) {
        // Holding Ctrl skips the question, as it does in OnImageClear.
        const bool control = IsControlHeld();
        if (!control && qxMessageDlg(_("Restore original image ?"), mtConfirmation,
                                     TQxMsgDlgButtons::YesNoCancel) != mrYes)
            return;
        SetParagPicture(source, false);
        // The whole page is loaded again here, in addition to the refresh that SetParagPicture
        // already did.
        if (FView)
            FView->Reload();
        return;
    }
    const QString question =
        FormatText(_("Zanvo can no longer find the original file for this picture (%s)\r\n\r\n"
                     "Do you want to locate it yourself ?"),
                   source);
    if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNoCancel) == mrYes)
        OnPictureBrowse(sbtParaBrowsePic);
}

// Removes the current picture after a question, then decides by the number of pictures left
// whether the paragraph still has a picture object.
void TQxFrameBrick::OnImageClear()
{
    if (!FTopic || !FBrickVal)
        return;
    const bool control = IsControlHeld();
    if (!control &&
        qxMessageDlg(_("Clear picture ?"), mtConfirmation, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    FTopic->BrickVal_DelPic(FBrickVal, CurrentPicNum());
    FTopic->SetModified(true);
    if (FTopic->BrickVal_GetPicCount(FBrickVal) == 0) {
        // Without a picture the paragraph has no picture object any more.
        cbxParaObj->setCurrentIndex(0);
        ApplyParagObject(FBrickVal);
    } else {
        // The number of the deleted picture may no longer exist, for instance after deleting the
        // last one, so the panel goes back to the first picture.
        LoadPicture(0, true);
        RefreshParagObject();
    }
}

void TQxFrameBrick::sbtParagWatermarkClick()
{
    if (!FTopic)
        return;
    TQxDialogWatermarkArgs args;
    args.AOwner = this;
    args.AImgEditMode = 1;
    args.ATopic = FTopic;
    // The watermark dialog is given the topic, not one paragraph, so the page is reloaded as a
    // whole, and just when the dialog was confirmed.
    if (OpenDialogWatermark(args).IsOK() && FView)
        FView->Reload();
}

// The thumbnail

void TQxFrameBrick::pbxPicturePaint()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // A label not laid out yet can have a size of 0, and a pixmap of that size cannot be painted
    // on; each side is therefore at least 1.
    const QSize size(std::max(pbxPicture->width(), 1), std::max(pbxPicture->height(), 1));
    QPixmap canvas(size);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    TQxMediaLib *media = FTopic->MediaLib();
    QString path =
        media ? media->GetMediaFullPath(FTopic->BrickVal_GetPicUID(FBrickVal, CurrentPicNum()),
                                        size.width(), false, false)
              : QString();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        // A drawing has no pixels of its own to show: its sign stands for it.
        if (path.endsWith(".svg"_L1, Qt::CaseInsensitive))
            path = ProgramServices().TemplatesDir() + u"images/svg.png"_s;
        const QString placeholder = u"<auto>"_s;
        DrawPictureCell(path, painter, QRect(QPoint(0, 0), size), false, &placeholder);
    } else {
        painter.fillRect(QRect(QPoint(0, 0), size), pbxPicture->palette().window());
    }
    // The painter has to be finished before the pixmap is passed on, as a pixmap should not be
    // shared while it is still being painted.
    painter.end();
    pbxPicture->setPixmap(canvas);
}

// Draws a picture file centred in a cell, or a placeholder if the file is missing or gives no
// bitmap. A null placeholder leaves just the background.
void TQxFrameBrick::DrawPictureCell(const QString &fileName, QPainter &painter, const QRect &rect,
                                    bool focused, const QString *placeholder)
{
    const QColor back = focused ? QApplication::palette().color(QPalette::Highlight) : Qt::white;
    painter.fillRect(rect, back);
    TBitmap32 bitmap;
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        LoadPictureFile(bitmap, fileName);
    if (!bitmap.Empty()) {
        // The colour is packed with blue in the high byte and red in the low one, the reverse of
        // the usual RGB order: pure red becomes 0x0000FF. Blending fills transparent parts with
        // the cell's background.
        BlendBitmapOnColor(bitmap, TColor(back.blue() << 16 | back.green() << 8 | back.red()));
        // Pictures are shrunk but not enlarged, and one extra pixel per side is tolerated: in a
        // cell 100 wide, a bitmap 101 wide is left as it is and one of 102 is resized.
        if (bitmap.Width() > rect.width() + 1 || bitmap.Height() > rect.height() + 1)
            ResizeBitmapToFit(bitmap, rect.width() + 1, rect.height() + 1, u"TLinearResampler"_s);
        // Half of the free space goes to each side: a bitmap 60 wide in a cell 100 wide starts 20
        // pixels from the left edge.
        const int x = rect.left() + qRound((rect.width() - bitmap.Width()) / 2.0);
        const int y = rect.top() + qRound((rect.height() - bitmap.Height()) / 2.0);
        painter.drawImage(QPoint(x, y), bitmap.ToImage());
        return;
    }
    if (!placeholder)
        return;
    // The marker "<auto>" asks for the standard words. Any other placeholder text is not shown,
    // though the square below is still drawn.
    const QString text = *placeholder == "<auto>"_L1 ? _("No picture") : QString();
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.setPen(Qt::black);
    // The square has sides of 96, so going back 48 from the centre places it in the middle: in a
    // cell of 200 by 200 at the origin the centre is (99, 99) and the square starts at (51, 51).
    painter.drawRect(QRect(rect.center() - QPoint(48, 48), QSize(96, 96)));
}

// Reacts to the release of any mouse button on the thumbnail and to its change of size, which
// needs a pixmap of the new size. Events are passed on to the base class, not swallowed.
bool TQxFrameBrick::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pbxPicture && event->type() == QEvent::MouseButtonRelease)
        OnImagePreview();
    else if (watched == pbxPicture && event->type() == QEvent::Resize)
        pbxPicturePaint();
    return QWidget::eventFilter(watched, event);
}

// Presentation of several pictures, stepping through them

void TQxFrameBrick::cbxMPModeChange()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // With no entry selected an empty value is written instead of the text of a missing entry.
    QxSettings::Write(FBrickVal, kRowPicture_MultiMode,
                      cbxMPMode->currentIndex() < 0 ? QString()
                                                    : ValueOfEntry(cbxMPMode->currentText()));
    FTopic->SetModified(true);
    RefreshParagObject();
    // Runs after the refresh and is aimed at this paragraph by its UID, so that the script meets
    // the object as just redrawn.
    RunPageScript(MpvFilterThumbsScript(FTopic->BrickVal_GetUId(FBrickVal)));
}

// Steps to the previous picture. With Ctrl held the picture itself is moved first, and the step
// then follows it: picture 2 moves to place 1 and the list goes to 1 as well.
void TQxFrameBrick::cbxPrevPicClick()
{
    if (!FTopic || !FBrickVal)
        return;
    if (IsControlHeld()) {
        FTopic->BrickVal_MovePicBefore(FBrickVal, CurrentPicNum());
        FTopic->SetModified(true);
        RefreshParagObject();
    }
    if (cbxPicNum->currentIndex() > 0) {
        // The index is changed silently and cbxPicNumChange is called once at the end. That call
        // also reloads the panel when the list is already at its first entry and does not move.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        cbxPicNum->setCurrentIndex(cbxPicNum->currentIndex() - 1);
    }
    cbxPicNumChange();
}

// The mirror image of cbxPrevPicClick: the last entry, count less one, is the limit, and Ctrl
// moves the picture one place further before the list follows.
void TQxFrameBrick::cbxNextPicClick()
{
    if (!FTopic || !FBrickVal)
        return;
    if (IsControlHeld()) {
        FTopic->BrickVal_MovePicAfter(FBrickVal, CurrentPicNum());
        FTopic->SetModified(true);
        RefreshParagObject();
    }
    if (cbxPicNum->currentIndex() < cbxPicNum->count() - 1) {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        cbxPicNum->setCurrentIndex(cbxPicNum->currentIndex() + 1);
    }
    cbxPicNumChange();
}

// Hover background and ribbon colour

void TQxFrameBrick::nklImgHoverTxtBkColorChange()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // The automatic colour is stored as an empty value, a chosen one in its HSL notation. Both
    // sides of the comparison below use this form.
    const QString value =
        nklImgHoverTxtBkColor->Selected() == clAutomatic ? QString()
                                                         : nklImgHoverTxtBkColor->SelectedHSL();
    // A colour equal to the stored one, upper or lower case aside, ends here, so the topic is not
    // marked as modified for nothing.
    if (value.compare(FTopic->BrickVal_GetImgHoverBkgColor(FBrickVal), Qt::CaseInsensitive) == 0)
        return;
    FTopic->BrickVal_SetImgHoverBkgColor(FBrickVal, value);
    FTopic->SetModified(true);
    RefreshParagObject();
}

// Stores the ribbon colour in the paragraph and registers it with the site. The comparison is made
// in upper case, so "#ff0000" and "#FF0000" count as the same colour.
void TQxFrameBrick::nklImgRibbonColorChange()
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    const QString color = ColorToHTML(nklImgRibbonColor->Selected()).toUpper();
    if (color == FTopic->BrickVal_GetRibbonColor(FBrickVal).toUpper())
        return;
    TQxSite &site = *FTopic->FParentSite;
    FTopic->BrickVal_SetRibbonColor(FBrickVal, color);
    site.AddRibbonColor(color);
    FTopic->SetModified(true);
    // The colour's style is put into the page before the paragraph is redrawn, so the redrawn
    // ribbon finds its rule there.
    RunPageScript(RibbonColorStyleScript(color, site.GetRibbonColorCss(color)));
    RefreshParagObject();
}

// The clipboard

void TQxFrameBrick::ClipboardHasChanged()
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while a
    // parent window is not shown yet, and the button would then miss the change.
    if (!cpParaPic->isHidden()) {
        // The mime data pointer can be null, so it is tested before it is asked for an image.
        // FClipboardHasImage, when set, answers in place of the system clipboard.
        const bool image = FClipboardHasImage
                               ? FClipboardHasImage()
                               : QGuiApplication::clipboard()->mimeData() &&
                                     QGuiApplication::clipboard()->mimeData()->hasImage();
        sbtParaPastePic->setEnabled(image);
    } else if (!cpParaLottie->isHidden()) {
        const QString text =
            FClipboardText ? FClipboardText() : QGuiApplication::clipboard()->text();
        sbtPasteLottieURL->setEnabled(IsAnimationAddress(text));
    }
}

// Gives the chosen files, or an empty list after a cancel, which callers take as "change nothing".
// When FChoosePictureFiles is set, it answers and no dialog is opened.
QStringList TQxFrameBrick::ChoosePictureFiles(const QString &startFile, bool multiple)
{
    if (FChoosePictureFiles)
        return FChoosePictureFiles(startFile, multiple);
    TQxSysDialogBrowsePicture dialog(this, startFile);
    dialog.SetMultiSel(multiple);
    return dialog.Execute() ? dialog.SelectedPics() : QStringList();
}
