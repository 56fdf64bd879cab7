// The paragraph editor's dialogs for the edited paragraph and its item: the paragraph's
// properties (date stamp, bookmark, display), its place in printed copies, the page meta data,
// the item's meta title, the copy of a title to every item of a catalogue, and the placement
// of the paragraph's background picture.

#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxBkgImgPos.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

#include <type_traits>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The web help link of the search-engine panel.
constexpr int kLinkMetatagHelp = 17;

// The values of the placement's position buttons, in the order the dialog is read back.
struct TPositionButton
{
    // A pointer to member lets one table serve both directions: BkgImgPosControlsOf sets the
    // button through it and WriteBkgImgPos reads it.
    bool TQxBkgImgPosControls::*Button;
    const char16_t *Value;
};
// The centre button has no row here. A stored text that matches no row is shown as centre, so a
// new position needs its row here or it reads back as centre.
constexpr TPositionButton kPositions[] = {
    {&TQxBkgImgPosControls::rbtLeft, u"left"},
    {&TQxBkgImgPosControls::rbtRight, u"right"},
    {&TQxBkgImgPosControls::rbtLeftTop, u"left top"},
    {&TQxBkgImgPosControls::rbtLeftBottom, u"left bottom"},
    {&TQxBkgImgPosControls::rbtRightTop, u"right top"},
    {&TQxBkgImgPosControls::rbtRightBottom, u"right bottom"},
    {&TQxBkgImgPosControls::rbtCenterTop, u"center top"},
    {&TQxBkgImgPosControls::rbtCenterBottom, u"center bottom"},
};

// The stored values behind the blend width entries "Automatic", "Mini" and "Max. length".
const QStringList &BlendWidths()
{
    // The index in this list is the index in the dialog's box, so the order is fixed:
    // WriteBkgImgPos spells out the same three values by number and has to change together with
    // it.
    static const QStringList entries = {u"fit-content"_s, u"min-content"_s, QString()};
    return entries;
}

// The entry equal to value, else the fallback.
QString EntryOrDefault(const QStringList &entries, const QString &value, const QString &fallback)
{
    // A stored text the box doesn't offer is never passed on to it. The comparison is exact, so
    // case and blanks count.
    return entries.contains(value) ? value : fallback;
}

} // namespace

void TQxFrameBrick::ConnectPropertyHandlers()
{
    // The two buttons share one handler: -1 opens the dialog from the properties button, -2 opens
    // it on the bookmark.
    connect(sbtParagProps, &QToolButton::clicked, this, [this] { sbtParagPropsClick(-1); });
    connect(sbtParagBookmark, &QToolButton::clicked, this, [this] { sbtParagPropsClick(-2); });
    connect(sbtParagPrint, &QToolButton::clicked, this,
            [this] { ParagPrintOptions(sbtParagPrint); });
    connect(btnCustomHead, &QToolButton::clicked, this, [this] { btnCustomHeadClick(); });
    connect(edtMETATitle, &QLineEdit::textChanged, this, [this] { edtMETATitleChange(); });
    connect(HTMLabel3, &TDzHTMLText::LinkClicked, this, [this] { HTMLabel3Click(); });
    // The label must not follow the link itself, since HTMLabel3Click already opens the address
    // and it would open twice.
    HTMLabel3->AutoOpenLink = false;
    connect(btnGeneralizeTitle, &QToolButton::clicked, this, [this] { btnGeneralizeTitleClick(); });
    connect(btnParagBkgImgPos, &QToolButton::clicked, this, [this] { btnParagBkgImgPosClick(); });
}

bool TQxFrameBrick::IsControlHeld() const
{
    // FControlHeld, when set, replaces the real keyboard state.
    return FControlHeld ? FControlHeld()
                        : QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

// Paragraph properties

void TQxFrameBrick::sbtParagPropsClick(int page)
{
    if (!FTopic || !FBrickVal)
        return;
    if (page == -1000) {
        // "Display" of the page's menu: a hidden or animated paragraph becomes visible, a
        // visible one is no longer published.
        cbxParaDisplay->setCurrentIndex(cbxParaDisplay->currentIndex() != 0 ? 0 : 2);
        // The index was set from code, so the handler is called here to carry the new display
        // state over to the paragraph.
        cbxParaDisplayChange();
        return;
    }
    TQxDialogParagPropsArgs args;
    args.AOwner = this;
    // Pages 0, 1 and -2 pass through unchanged and any other number becomes -1. The button the
    // dialog is anchored to follows from the result, so 7 opens at the properties button.
    args.ATabIndex = page == 0 || page == 1 ? page : page == -2 ? -2 : -1;
    args.Anchor = args.ATabIndex == -2 ? sbtParagBookmark : sbtParagProps;
    args.ATopic = FTopic;
    args.ABrickVal = FBrickVal;
    // The product paragraph of a catalogue item carries the item's date, not its own.
    args.bEnableDatestamp =
        !(FTopic->GetType() == "catalogue"_L1 && !FTopic->BrickVal_GetPrevious(FBrickVal));
    // Read before the dialog opens, because the dialog is handed the paragraph itself. The
    // comparison after OK needs the earlier value to see whether the date stamp was switched.
    const bool dateBefore = FBrickVal->ReadBool(u"showhdate"_s, false);

    const TQxDialogParagPropsResult result = OpenDialogParagProps(args);
    if (!result.IsOK())
        return;
    FTopic->SetModified(true);
    // The page's title is refreshed only if the bookmark call returns true. The date stamp check
    // further down runs either way.
    if (FTopic->BrickVal_SetAnchorName(FBrickVal, result.FBrickvalBookmark)) {
        // With Control held the whole page is reloaded. Otherwise just the title element and the
        // visibility class are patched in place.
        const bool control = IsControlHeld();
        if (control) {
            if (FView)
                FView->Reload();
        } else {
            // The script looks up the element whose id is the paragraph's id plus "-title" and
            // does nothing if the page has none. The encoded id brings its own quotes, so the
            // literal has none around it.
            RunJS(u"(function(e){if(e)$(e).replaceWith(\"{VALUE}\");})(document.getElementById("_s +
                      EncodeJSONString(FTopic->BrickVal_GetUId(FBrickVal) + u"-title"_s) + u"));"_s,
                  FTopic->BrickTitle2Html(FBrickVal));
            RunJS(FTopic->BrickVal_IsVisible(FBrickVal)
                      ? u"$(\"{PARA}\").removeClass(\"lve-not-generated\");"_s
                      : u"$(\"{PARA}\").addClass(\"lve-not-generated\");"_s);
        }
    }
    // Showing or hiding the date changes the paragraph's head, so the toggle is applied again if
    // the topic folds its paragraphs.
    if (FBrickVal->ReadBool(u"showhdate"_s, false) != dateBefore) {
        if (FTopic->GetToggleParags())
            ApplyToggleOnParag(FBrickVal);
        UpdateParallaxEnablers();
    }
}

// Print visibility

void TQxFrameBrick::sbtParagPrintClick()
{
    // Without a sender no screen position is passed to the dialog.
    ParagPrintOptions(nullptr);
}

void TQxFrameBrick::ParagPrintOptions(QWidget *Sender)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxDialogParagPDFOptionsArgs args;
    args.AOwner = this;
    args.Caption = sbtParagPrint->toolTip();
    // The dialog opens 12 pixels in from the parent's left edge and 4 below the button. With the
    // parent at x 300 and a 24 pixel high button at y 176, that is 312, 204.
    if (Sender && Sender->parentWidget())
        args.ScreenPos = QPoint(Sender->parentWidget()->mapToGlobal(QPoint(12, 0)).x(),
                                Sender->mapToGlobal(QPoint(0, Sender->height() + 4)).y());
    const bool visible = FTopic->BrickVal_IsVisibleInPDF(FBrickVal);
    args.rbtVisible = visible;
    args.rbtNotVisible = !visible;
    const TQxDialogParagPDFOptionsResult result = OpenDialogParagPDFOptions(args);
    if (!result.IsOK())
        return;
    FTopic->BrickVal_SetVisibleInPDF(FBrickVal, result.rbtVisible);
    FTopic->SetModified(true);
}

// Page meta, item meta title, help

void TQxFrameBrick::btnCustomHeadClick()
{
    if (!FTopic)
        return;
    TQxDialogMetaPropsArgs args;
    args.AOwner = this;
    args.ATopic = FTopic;
    args.AItem = FItem;
    args.tabAuthor = false;
    (void)OpenDialogMetaProps(args);
}

void TQxFrameBrick::edtMETATitleChange()
{
    // Also while the editor loads: the box then holds the stored title, written back as it is.
    if (!FTopic || !FItem)
        return;
    // This runs at each change of the text, so the title is stored as it is typed and not on
    // leaving the box.
    FTopic->Item_SetMeta(FItem, u"title"_s, edtMETATitle->text());
    UpdateSEOHints();
    FTopic->SetModified(true);
}

void TQxFrameBrick::HTMLabel3Click()
{
    const QString address = GetWebLinkURL(kLinkMetatagHelp);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

// Copy of a title to every item

void TQxFrameBrick::btnGeneralizeTitleClick()
{
    if (FUpdating || !FTopic || !FBrickVal || FTopic->GetType() != "catalogue"_L1)
        return;
    TQxSite &site = *FTopic->FParentSite;
    const QString title = site.ReadLocString(FBrickVal, u"title"_s, QString());
    // Only Yes goes on; No and Cancel both leave the items untouched. An empty title is copied
    // like any other.
    if (qxMessageDlg(
            FormatText(_("Set \"%s\" as the title for all your items of this paragraph ?"), title),
            mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    // The paragraph's place is counted among its parent's tags of the same name, from 0. Without a
    // parent the index is -1 and nothing is copied.
    const TXMLTag *parent = FBrickVal->Parent();
    const qsizetype index = parent ? parent->FindTags(FBrickVal->Name()).indexOf(FBrickVal) : -1;
    if (index < 0)
        return;
    // The index finds the counterpart in each item, which relies on Item_GetBrickVals listing
    // paragraphs in the same order. For the third paragraph the index is 2, so an item with two
    // paragraphs is skipped. The source paragraph is skipped too.
    for (TXMLTag *item : FTopic->Item_GetAllItems()) {
        const TXMLTags paragraphs = FTopic->Item_GetBrickVals(item);
        if (index < paragraphs.size() && paragraphs.at(index) != FBrickVal)
            site.WriteLocString(paragraphs.at(index), u"title"_s, title);
    }
    FTopic->SetModified(true);
}

// Background picture placement

TQxBkgImgPosControls TQxFrameBrick::BkgImgPosControlsOf(const TXMLTag *brick)
{
    // Fills the dialog from the stored values; WriteBkgImgPos is the way back, and a row added to
    // one belongs in the other.
    TQxBkgImgPosControls c;
    // Texts as stored, numbers included: the boxes show what was typed.
    const auto text = [brick](const auto &row) {
        // The row's default decides the branch at compile time: a text is used as it is, a number
        // is first turned into text.
        if constexpr (std::is_same_v<std::decay_t<decltype(row.Default)>, QString>)
            return QxSettings::GetText(brick, row, row.Default);
        else
            return QxSettings::GetText(brick, row, QString::number(row.Default));
    };
    const QString position = text(kRowFrame_BkgPosition);
    c.rbtCenter = true;
    for (const TPositionButton &b : kPositions) {
        if (position == QStringView(b.Value)) {
            c.*(b.Button) = true;
            c.rbtCenter = false;
        }
    }
    c.cbxSize = EntryOrDefault(BkgImgSizeEntries(), text(kRowFrame_BkgSize), QString());
    c.cbxRepeat = EntryOrDefault(BkgImgRepeatEntries(), text(kRowFrame_BkgRepeat), QString());
    c.edtPadding = text(kRowFrame_AsidePadding);
    c.edtMargin = text(kRowFrame_AsideMargin);
    c.cbxSpacingUnit =
        EntryOrDefault(BkgImgSpacingUnits(), text(kRowFrame_AsideSpaceUnit), QString());
    // Values outside the range are pulled to its nearest end, so a stored 15 is shown as 10 and -3
    // as 0.
    c.cbxBkgOpacity = qBound(0, QxSettings::Get(brick, kRowFrame_AsideOpacity), 10);
    c.clrParagBkg = QxSettings::Get(brick, kRowFrame_AsideColor);
    c.cbxBlendMode = qBound(0, QxSettings::Get(brick, kRowFrame_CenterBlendMode), 2);
    c.chkBlendOpacity = QxSettings::Get(brick, kRowFrame_CenterSoft);
    // An unknown width gives -1 from indexOf and is raised to 0, "fit-content". An empty text is a
    // real entry and gives 2.
    c.cbxBlendWidth = std::max(0, int(BlendWidths().indexOf(text(kRowFrame_CenterWidth))));
    c.cbxParaDisplay = EntryOrDefault(BkgImgEffects(), text(kRowFrame_AsideEffect), QString());
    const QString aside = text(kRowFrame_AsidePosition);
    // Only "no" means inside the paragraph. Any other text means beside it, and then all but
    // "right" counts as left.
    c.rbtOutsideParag = aside != "no"_L1;
    c.rbtInsideParag = !c.rbtOutsideParag;
    if (c.rbtOutsideParag) {
        c.cbxAsidePos = aside == "right"_L1 ? 1 : 0;
        c.cbxAsideWidth =
            EntryOrDefault(BkgImgAsideWidths(), text(kRowFrame_AsideWidth), QString());
    } else {
        // Inside the paragraph the side and width boxes get starting values, not the stored ones.
        c.cbxAsidePos = 0;
        c.cbxAsideWidth = kRowFrame_AsideWidth.Default;
    }
    return c;
}

void TQxFrameBrick::WriteBkgImgPos(TXMLTag *brick, const TQxBkgImgPosControls &c)
{
    // Texts as the boxes hold them, numbers included.
    const auto write = [brick](const auto &row, const QString &value) {
        // The text goes straight to the row's stored path without conversion, so the box content
        // is kept as typed.
        brick->WriteString(QxSettings::StoredPath(row), value);
    };
    // The row's default stands when no button of the table is set, which is the case for centre.
    // Otherwise the first set button wins.
    QString position = kRowFrame_BkgPosition.Default;
    for (const TPositionButton &b : kPositions) {
        if (c.*(b.Button)) {
            position = QString::fromUtf16(b.Value);
            break;
        }
    }
    write(kRowFrame_BkgPosition, position);
    write(kRowFrame_BkgRepeat, c.cbxRepeat);
    write(kRowFrame_BkgSize, c.cbxSize);
    // Only the values of the chosen placement are written; those of the other one stay stored for
    // a later switch. The position row is written in both cases, as it tells them apart. Reading
    // back as inside depends on its default being "no".
    if (c.rbtInsideParag) {
        write(kRowFrame_AsidePosition, kRowFrame_AsidePosition.Default);
        QxSettings::Write(brick, kRowFrame_CenterBlendMode, c.cbxBlendMode);
        // Without a band its opacity and width keep what they were.
        if (c.cbxBlendMode > 0) {
            QxSettings::Write(brick, kRowFrame_CenterSoft, c.chkBlendOpacity);
            write(kRowFrame_CenterWidth, c.cbxBlendWidth == 1   ? u"min-content"_s
                                         : c.cbxBlendWidth == 2 ? QString()
                                                                : u"fit-content"_s);
        }
    } else {
        write(kRowFrame_AsidePadding, c.edtPadding);
        write(kRowFrame_AsideMargin, c.edtMargin);
        write(kRowFrame_AsideSpaceUnit, c.cbxSpacingUnit);
        QxSettings::Write(brick, kRowFrame_AsideOpacity, c.cbxBkgOpacity);
        QxSettings::Write(brick, kRowFrame_AsideColor, int(c.clrParagBkg));
        write(kRowFrame_AsidePosition, c.cbxAsidePos == 0 ? u"left"_s : u"right"_s);
        // Reading compares the width exactly with the offered entries, so blanks at the ends are
        // cut off first.
        write(kRowFrame_AsideWidth, c.cbxAsideWidth.trimmed());
    }
    // The effect applies to both placements, so it is written outside the branches.
    write(kRowFrame_AsideEffect, c.cbxParaDisplay);
}

void TQxFrameBrick::btnParagBkgImgPosClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxDialogBkgImgPosArgs args;
    args.AOwner = this;
    args.Controls = BkgImgPosControlsOf(FBrickVal);
    const TQxDialogBkgImgPosResult result = OpenDialogBkgImgPos(args);
    if (!result.IsOK())
        return;
    WriteBkgImgPos(FBrickVal, result);
    FTopic->SetModified(true);

    // An appearance animation needs the page's own start.
    if (!result.cbxParaDisplay.isEmpty()) {
        // The reload takes the place of all the in-place updates below, hence the return even
        // without a view.
        if (FView)
            FView->Reload();
        return;
    }
    // The paragraph is replaced whole, beside its picture or not, with its background rules in
    // its own sheet.
    ReplaceParagInPage(false, false, true);
    // The replacement brings a new element without what scripts did to the old one. The object and
    // the toggle are therefore applied again, and only after it.
    if (cbxParaObj->currentIndex() != 0)
        ApplyParagObject(FBrickVal);
    UpdateParaLayout();
    if (FTopic->GetToggleParags())
        ApplyToggleOnParag(FBrickVal);
}
