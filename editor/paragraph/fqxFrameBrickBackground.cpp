// The background and style options of the layout panel: the background list (colour, picture,
// video) and its choosers, the gradient colours, the background check boxes, "no margin", the
// alert options and the jump to the theme editor; each change is shown in the design page by one
// refresh whose steps depend on the handler.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxDesignPartGeneration.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/paragraph/uqxParagBackground.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxMainForm.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// Also sets the row height of the background list (16 + 4 = 20 pixels) and the indent of its text,
// so a change here moves icon and caption together.
constexpr int kIconSize = 16;
// The entries of the background list.
constexpr int kBkgColor = 0, kBkgPicture = 1, kBkgVideo = 2;

// The generator leaves out the paragraph's entrance effect while it renders for the page, and
// the flag goes back to what it was whatever way the rendering ends.
class TInPlaceRefresh
{
public:
    // The former value is taken in the initialiser, before the body sets the new one; the other
    // way round the destructor would restore the new value. Keep the object in a named variable: a
    // temporary would put the flag back before the rendering starts.
    explicit TInPlaceRefresh(bool on)
        : FFormer(QxSettings::InPlaceRefresh())
    {
        QxSettings::SetInPlaceRefresh(on);
    }
    ~TInPlaceRefresh() { QxSettings::SetInPlaceRefresh(FFormer); }
    // A copy would write the former value back a second time, perhaps over a flag that another
    // scope has set since.
    TInPlaceRefresh(const TInPlaceRefresh &) = delete;
    TInPlaceRefresh &operator=(const TInPlaceRefresh &) = delete;

private:
    bool FFormer;
};

// The HTML with "span" + width in front of its first class list, unless that list has it: the
// rows of the page give their paragraphs their width that way.
QString WithSpanClass(const QString &html, int width)
{
    static const QString attr = u"class=\""_s;
    const qsizetype at = html.indexOf(attr);
    // A width of 12 adds no class, and HTML without a class list goes back as it came. Otherwise,
    // with width 4, class="a b" becomes class="span4 a b".
    if (at < 0 || width == 12)
        return html;
    const qsizetype from = at + attr.size();
    const qsizetype to = html.indexOf(u'"', from);
    if (to < 0)
        return html;
    const QString grid = u"span"_s + QString::number(width);
    // The list is split into whole class names before the comparison, so an existing "span12" is
    // not mistaken for "span1", and doubled spaces do no harm.
    if (html.mid(from, to - from).split(u' ', Qt::SkipEmptyParts).contains(grid))
        return html;
    QString result = html;
    result.insert(from, grid + u' ');
    return result;
}

// The values go: read again, they give their defaults.
template <class... Rows>
void RemovePaths(TXMLTag *brick, const Rows &...rows)
{
    (brick->DeleteTag(QxSettings::StoredPath(rows)), ...);
}

} // namespace

// The list and the check boxes are tied to activated and clicked, which Qt emits for the user's
// actions and not for setCurrentIndex or setChecked. Filling the panel from a paragraph therefore
// does not start these handlers; the colour boxes rely on FUpdating and on a comparison with the
// stored value instead.
void TQxFrameBrick::ConnectBackgroundHandlers()
{
    connect(cbxBkgParag, &QComboBox::activated, this, [this] { cbxBkgParagChange(); });
    cbxBkgParag->setItemDelegate(new TQxDrawnItemDelegate(
        cbxBkgParag,
        [this](QPainter *painter, int index, const QRect &rect, bool selected) {
            cbxBkgParagDrawItem(painter, index, rect, selected);
        },
        kIconSize + 4));
    connect(nklBkgParagImg, &TNKLabel::Clicked, this, [this] { nklBkgParagImgClick(); });
    for (TNKColorBox *box : {clrParagBkg1, clrParagBkg2})
        connect(box, &TNKColorBox::OnChange, this, [this, box] { clrParagBkgChange(box); });
    const auto click = [this](QCheckBox *check, void (TQxFrameBrick::*handler)()) {
        connect(check, &QCheckBox::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click(chkParagBlurEffect, &TQxFrameBrick::chkParagBlurEffectClick);
    click(chkParagDarkText, &TQxFrameBrick::chkParagDarkTextClick);
    click(chkParagSlideEffect, &TQxFrameBrick::chkParagSlideEffectClick);
    click(chkParagTopText, &TQxFrameBrick::chkParagTopTextClick);
    click(chkParagFullHeight, &TQxFrameBrick::chkParagFullHeightClick);
    click(chkNoParagBSMargin, &TQxFrameBrick::chkNoParagBSMarginClick);
    click(chkParagAlertShadow, &TQxFrameBrick::chkParagAlertShadowClick);
    click(chkParagAlertClose, &TQxFrameBrick::chkParagAlertCloseClick);
    connect(btnEditCSSStyle, &QToolButton::clicked, this, [this] { btnEditCSSStyleClick(); });
    // A wider set of boxes than the two background colours: any colour box listed here gets its
    // dialog prepared by the same handler.
    for (TNKColorBox *box :
         {clrParagBkg1, clrParagBkg2, nklImgRibbonColor, nklImgHoverTxtBkColor, clrCountdownDays,
          clrCountdownHours, clrCountdownMinutes, clrCountdownSeconds, clrCountdownCircleBkColor})
        connect(box, &TNKColorBox::OnTranslateColorDialog, this,
                [this](TNKColorDialog *dialog) { nklImgRibbonColorTranslateColorDialog(dialog); });
}

// The refresh

void TQxFrameBrick::BkgRefresh(TQxBkgCaller caller, const QString &prefix)
{
    // Renders the paragraph afresh, puts it in the page, then runs the follow-up steps chosen by
    // the caller's kind. The setting must be written before the call, since the rendering reads it
    // from the paragraph. The topic is marked as modified here, so callers need not do it.
    if (!FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    const TQxBkgRefreshVariant variant = BkgRefreshVariant(caller);
    FTopic->SetModified(true);
    QString html, css;
    {
        // Flag and generator live just for this block. The style text is copied out after
        // GenerateBrick has filled it and before the generator goes, and the flag is back to its
        // former value before the page is touched.
        const TInPlaceRefresh inPlace(variant.inPlace);
        TQxDesignPartGeneration generation(*FTopic->FParentSite, FDesignLanguage);
        html = GenerateBrick(generation.Gen, *FTopic, FBrickVal, true, false, false);
        css = generation.Gen.FGP_DocCss;
    }
    // The generated HTML replaces an element that stands in a row, so it must carry its grid width
    // again. The stored width is used, with the slider's value as the fallback.
    html = WithSpanClass(html, QxSettings::GetOr(FBrickVal, kRowFrame_Width, tbWidth->value()));
    PutParagInPage(html, css, prefix);
    // The object is rendered again with the scripts it needs; the rows follow.
    const bool hasObject = cbxParaObj->currentIndex() > 0;
    if (hasObject)
        RefreshParagObject();
    // A paragraph without an object gets its rows laid out whatever the caller; one with an object
    // gets this just when the variant asks for it, after the object has been refreshed.
    if (variant.objectAndRows || !hasObject)
        UpdateParaLayout();
    if (variant.enablers)
        UpdateParallaxEnablers();
    if (variant.folding && FTopic->GetToggleParags())
        ApplyToggleOnParag(FBrickVal);
}

// Choosing the background picture and video

bool TQxFrameBrick::SelectAndChangeBkgImage()
{
    if (!FTopic || !FBrickVal)
        return false;
    QString uid;
    // Ctrl decides the source: held, the picture is picked from those already in the media
    // library; not held, a file is chosen from disk and added to the library. Both ways end in a
    // media id.
    if (IsControlHeld()) {
        TQxDialogOpenMediaPicsArgs args;
        args.AOwner = this;
        const TQxDialogOpenMediaPicsResult result = OpenDialogOpenMediaPics(args);
        // The dialog reports that there is nothing to choose from with this word in place of an
        // id, so it is tested before the id is used.
        if (result.MUID == "empty"_L1) {
            qxMessageDlg(_("No picture"), mtInformation, TQxMsgDlgButtons::OK);
            return false;
        }
        if (result.IsOK() && !result.MUID.isEmpty())
            uid = result.MUID;
    } else {
        const QStringList files = ChoosePictureFiles(QString(), false);
        TQxMediaLib *media = FTopic->MediaLib();
        if (!files.isEmpty() && QFileInfo(files.constFirst()).isFile() && media) {
            const TNKWaitCursor wait;
            uid =
                media->AddMedia(files.constFirst(), QString(), QString(), QString(), QString(), 0);
        }
    }
    // A cancelled dialog, a file that is gone and a missing library all arrive here with an empty
    // id. Nothing has been written yet, so the paragraph keeps its former background.
    if (uid.isEmpty())
        return false;
    QxSettings::Write(FBrickVal, kRowFrame_BkgPicture, uid);
    // The list can still stand on another entry when the method is not called from its own
    // handler; FUpdating keeps handlers quiet while it is brought into line.
    if (cbxBkgParag->currentIndex() != kBkgPicture) {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        cbxBkgParag->setCurrentIndex(kBkgPicture);
    }
    BkgRefresh(TQxBkgCaller::Picture);
    return true;
}

bool TQxFrameBrick::SelectAndChangeBkgVideo()
{
    if (!FTopic || !FBrickVal)
        return false;
    TQxDialogOpenBkgVideoArgs args;
    // The editor's window owns the dialog unless the main form can be reached, which is then
    // preferred.
    args.AOwner = window();
    if (auto *main = dynamic_cast<TQxMainForm *>(&QxMainServices()))
        args.AOwner = main;
    args.ATopic = FTopic;
    args.ABrickVal = FBrickVal;
    // After OK the dialog has written the video's values itself.
    if (!OpenDialogOpenBkgVideo(args).IsOK())
        return false;
    // The stored opacity goes so that the video starts with the default one. The opacity list is
    // set to its last entry to match, under FUpdating so that its handler does not write a value
    // back.
    FBrickVal->DeleteTag(QxSettings::StoredPath(kRowFrame_BkgOpacity));
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        cbxParagImgOpacity->setCurrentIndex(cbxParagImgOpacity->count() - 1);
    }
    BkgRefresh(TQxBkgCaller::Video);
    return true;
}

// Opens the chooser for the background type already shown in the list, so another picture or video
// can be taken without changing the entry. The colour entry has no chooser here and does nothing.
void TQxFrameBrick::nklBkgParagImgClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    switch (cbxBkgParag->currentIndex()) {
    case kBkgPicture:
        SelectAndChangeBkgImage();
        break;
    case kBkgVideo:
        SelectAndChangeBkgVideo();
        break;
    default:
        break;
    }
}

void TQxFrameBrick::cbxBkgParagChange()
{
    if (FUpdating || !FTopic || !FBrickVal || cbxBkgParag->currentIndex() < 0)
        return;
    const int chosen = cbxBkgParag->currentIndex();
    // Set when the user leaves the chooser without a result: the list has already moved to the new
    // entry by then, although the paragraph has not changed.
    bool restore = false;
    if (chosen == kBkgPicture) {
        if (SelectAndChangeBkgImage())
            RemovePaths(FBrickVal, kRowFrame_BkgVideo, kRowFrame_BkgVideoCaptureTime,
                        kRowFrame_BkgVideoSize);
        else
            restore = true;
    } else if (chosen == kBkgVideo) {
        restore = !SelectAndChangeBkgVideo();
    } else {
        // The stored values must be gone before the two colour boxes are reset below. FUpdating is
        // not set here, so a box that still differed from its stored colour would write a value
        // and start a refresh of its own.
        QxSettings::Write(FBrickVal, kRowFrame_BkgPicture, QString());
        QxSettings::Write(FBrickVal, kRowFrame_BkgVideo, QString());
        RemovePaths(FBrickVal, kRowFrame_BkgPicture, kRowFrame_BkgVideo,
                    kRowFrame_BkgVideoCaptureTime, kRowFrame_BkgVideoSize, kRowFrame_BkgColor,
                    kRowFrame_BkgColor2);
        FTopic->SetModified(true);
        // Their handler finds nothing changed: "Auto" reads as the stored default.
        clrParagBkg1->SetSelected(clAutomatic);
        clrParagBkg2->SetSelected(clAutomatic);
        BkgRefresh(TQxBkgCaller::ColorEntry);
    }
    if (!restore)
        return;
    // A choice given up: the list shows the background the paragraph has.
    if (!QxSettings::Get(FBrickVal, kRowFrame_BkgVideo).isEmpty())
        return;
    const QScopedValueRollback<bool> updating(FUpdating, true);
    // After a video choice is given up, a paragraph with a picture goes back to entry 1 and one
    // without to entry 0.
    cbxBkgParag->setCurrentIndex(
        QxSettings::Get(FBrickVal, kRowFrame_BkgPicture).isEmpty() ? kBkgColor : kBkgPicture);
}

void TQxFrameBrick::cbxBkgParagDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                        bool bSelected)
{
    const QPalette palette = cbxBkgParag->palette();
    painter->fillRect(Rect, bSelected ? palette.highlight() : palette.base());
    if (!FBrickVal || Index < 0 || Index >= cbxBkgParag->count())
        return;
    // The order follows the list's entries: colour, picture, video. A new entry needs an icon here
    // and a higher bound in the test below, or it is drawn with text alone.
    static const QString icons[] = {u"palette-outline"_s, u"image-outline"_s, u"filmstrip"_s};
    const int top = Rect.top() + (Rect.height() - kIconSize) / 2;
    if (TDataModule1 *module = DataModule1(); module && Index < 3)
        module->Icon(icons[Index])
            .paint(painter, QRect(Rect.left() + 2, top, kIconSize, kIconSize));
    painter->setPen(palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
    // The text starts 22 pixels from the left: 2 of margin, 16 for the icon and 4 of gap. It is
    // indented the same when no icon could be drawn.
    painter->drawText(Rect.adjusted(2 + kIconSize + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      cbxBkgParag->itemText(Index).trimmed());
}

// Colours and options

void TQxFrameBrick::clrParagBkgChange(QObject *Sender)
{
    // With a box as sender, that box's colour alone is compared and stored. With a null sender
    // both colours are reset to automatic and their stored values removed, then both are compared.
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    if (!Sender) {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        clrParagBkg1->SetSelected(clAutomatic);
        clrParagBkg2->SetSelected(clAutomatic);
        RemovePaths(FBrickVal, kRowFrame_BkgColor, kRowFrame_BkgColor2);
    }
    bool written = false;
    for (const auto &[box, row] : {std::pair{clrParagBkg1, &kRowFrame_BkgColor},
                                   std::pair{clrParagBkg2, &kRowFrame_BkgColor2}}) {
        if (Sender && Sender != box)
            continue;
        // The alpha of the box is not stored: the hex text is.
        const QString color = box->SelectedHTML();
        // Writing just a real difference keeps a box that is set by code to the colour already
        // stored from marking the topic as modified and rendering the paragraph again.
        if (color != QxSettings::Get(FBrickVal, *row)) {
            QxSettings::Write(FBrickVal, *row, color);
            written = true;
        }
    }
    if (written) {
        BkgRefresh(TQxBkgCaller::Colors);
        return;
    }
    // Reached when no colour differed: the paragraph is not rendered, but the state of the
    // dependent options and the folding are still brought up to date.
    UpdateParallaxEnablers();
    if (FTopic->GetToggleParags())
        ApplyToggleOnParag(FBrickVal);
}

void TQxFrameBrick::chkParagBlurEffectClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // The blur is stored as a number, not as a yes or no: 5 when checked, 0 when not.
    QxSettings::Write(FBrickVal, kRowFrame_BkgBlur, chkParagBlurEffect->isChecked() ? 5 : 0);
    BkgRefresh(TQxBkgCaller::Option);
}

void TQxFrameBrick::chkParagDarkTextClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // clicked arrives after the box has changed, so isChecked gives the new state. If the
    // paragraph already has it, there is nothing to store or render.
    const bool dark = chkParagDarkText->isChecked();
    if (dark == QxSettings::Get(FBrickVal, kRowFrame_DarkText))
        return;
    QxSettings::Write(FBrickVal, kRowFrame_DarkText, dark);
    BkgRefresh(TQxBkgCaller::Option);
}

void TQxFrameBrick::chkParagSlideEffectClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // The slide effect is kept as the "fixed background" value, the same one that the add dialog's
    // parallax option writes.
    QxSettings::Write(FBrickVal, kRowFrame_BkgFixed, chkParagSlideEffect->isChecked());
    BkgRefresh(TQxBkgCaller::Option);
}

void TQxFrameBrick::chkParagTopTextClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    const bool top = chkParagTopText->isChecked();
    if (top == QxSettings::Get(FBrickVal, kRowFrame_TopText))
        return;
    QxSettings::Write(FBrickVal, kRowFrame_TopText, top);
    BkgRefresh(TQxBkgCaller::TopText);
}

void TQxFrameBrick::chkParagFullHeightClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    const bool full = chkParagFullHeight->isChecked();
    if (full == QxSettings::Get(FBrickVal, kRowFrame_FullHeight))
        return;
    // The title's own alignment is dropped when full height is switched on and also when it is
    // switched off, so the title takes the default alignment for the new form. It has to go before
    // the rendering, which reads it.
    FBrickVal->DeleteTag(QxSettings::StoredPath(kRowFrame_TitleAlign));
    QxSettings::Write(FBrickVal, kRowFrame_FullHeight, full);
    FTopic->SetModified(true);
    // Without frame and navigation the first paragraph lies under the page's top bar.
    const bool bare =
        FTopic->NoFrame() && FTopic->NoNavStruct() && FTopic->BrickVal_IsFirst(FBrickVal);
    // The top bar script travels as the refresh's prefix, so it goes to the page along with the
    // new paragraph. For a paragraph that is not bare and first, the prefix is empty.
    BkgRefresh(TQxBkgCaller::FullHeight, bare ? TopBarPositionScript(full) : QString());
    // Comes after the refresh because the new paragraph must have been sent to the page before the
    // scrolling is adapted to it.
    RunJS(FullHeightScrollScript(full));
}

void TQxFrameBrick::chkNoParagBSMarginClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    const bool none = chkNoParagBSMargin->isChecked();
    if (none == QxSettings::Get(FBrickVal, kRowFrame_NoMargin))
        return;
    QxSettings::Write(FBrickVal, kRowFrame_NoMargin, none);
    // The paragraphs of a row go without margin together, unless Ctrl says this one alone.
    if (!IsControlHeld())
        for (TXMLTag *neighbour : NoMarginNeighbours(*FTopic, FBrickVal))
            QxSettings::Write(neighbour, kRowFrame_NoMargin, none);
    FTopic->SetModified(true);
    // The margin is shown by laying out the rows again; the paragraph's own HTML is not rendered
    // here, and changed neighbours are covered by the same call.
    UpdateParaLayout();
}

void TQxFrameBrick::chkParagAlertShadowClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // The two alert options do not go through BkgRefresh: they mark the topic themselves and
    // replace the paragraph directly. The value is written first so that the replacement shows it.
    QxSettings::Write(FBrickVal, kRowFrame_AlertShadow, chkParagAlertShadow->isChecked());
    FTopic->SetModified(true);
    ReplaceParagInPage(true, true, false);
}

void TQxFrameBrick::chkParagAlertCloseClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    QxSettings::Write(FBrickVal, kRowFrame_AlertCloseButton, chkParagAlertClose->isChecked());
    FTopic->SetModified(true);
    ReplaceParagInPage(true, true, false);
}

// The theme editor and the colour dialogs

void TQxFrameBrick::btnEditCSSStyleClick()
{
    // The topics step that holds the editor is the one that edits the theme.
    TQxMainFrameTopics *topics = nullptr;
    // Climbs from the editor's parent upwards and stops at the first topics frame. If there is
    // none among the owners, the main form's active frame is tried, and without either the click
    // does nothing.
    for (QWidget *owner = parentWidget(); owner && !topics; owner = owner->parentWidget())
        topics = dynamic_cast<TQxMainFrameTopics *>(owner);
    auto *main = dynamic_cast<TQxMainForm *>(&QxMainServices());
    if (!topics && main)
        topics = dynamic_cast<TQxMainFrameTopics *>(main->GetActiveFrame());
    if (!topics)
        return;
    // The list's entries have the form name=value, and everything after the first equals sign is
    // taken in capitals: "Box=alert" gives "ALERT". An entry without the sign, or no selection,
    // gives an empty value.
    const QString value = cbxParaStyle->currentIndex() < 0
                              ? QString()
                              : cbxParaStyle->currentText().section(u'=', 1).toUpper();
    // The main form changes step first, then the topics frame enters theme editing, and the
    // selector is set last, once that mode is on.
    if (main && main->pnlStep35)
        main->btnStepClick(main->pnlStep35);
    topics->SetThemeEditMode(false, false);
    // The value is turned into a selector with a leading ">", as in ">ALERT"; an empty value
    // selects ">QXPS".
    topics->SetThmCurrSelector(value.isEmpty() ? u">QXPS"_s : u'>' + value);
}

void TQxFrameBrick::nklImgRibbonColorTranslateColorDialog(TNKColorDialog *dialog)
{
    // The dialog's own texts follow the program's catalogue; the parts that Qt draws (the
    // edit fields' menus) follow Qt's own, loaded once for the interface language.
    Q_UNUSED(dialog);
    UseQtCatalogue(GetCurrentUILanguage());
}
