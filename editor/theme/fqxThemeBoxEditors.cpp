/*
 * Turns the margin, padding, border, corner and shadow controls into CSS properties, which leave
 * through one callback, FWriteStyle. A control's signal calls a handler that reads the fields, has
 * the codec build the value and writes it. Sliders and presets first fill several fields while
 * FUpdating is set, which keeps those handlers quiet, and call them directly once the flag is
 * restored. The flag is a reference shared with the owner, so the owner's own fills write nothing
 * here either. The last part prepares the colour dialogs for the interface language.
 */
#include "editor/theme/fqxThemeBoxEditors.h"

#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "locale/uqxTranslate.h"
#include "theme/uqxThemeCssCodec.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSlider>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The property a field edits, as the pages name it.
QString HelpKeyword(const QLineEdit *field)
{
    return field->property("HelpKeyword").toString();
}

// The field's own enabled state, which the pages set for elements that must not get a margin or
// padding, whatever the state of the page around it.
bool OwnEnabled(const QWidget *field)
{
    return !field->testAttribute(Qt::WA_Disabled);
}

// The position -1 stands for no value and empties the field, while 0 gives "0", a real width of
// zero.
QString BarText(int position)
{
    return position == -1 ? QString() : QString::number(position);
}

// The colour of a colour box as a style value: empty (deleting the property) on its automatic
// entry.
QString BoxColor(const TNKColorBox *box)
{
    return box->Selected() == clAutomatic ? QString() : box->SelectedHSL();
}

// The style list's entry with exactly that text; none when no entry has it.
void SelectExactText(QComboBox *list, const QString &text)
{
    // Without a match findText gives -1, which leaves the list with nothing selected.
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The colour boxes of the topics step whose dialogs follow the interface language.
const char *const kTranslatedColorBoxes[] = {
    "nkcSearchBtnClr",
    "nkcBorderC",
    "nkcBScol",
    "nkcFontC",
    "nkcFontSHC",
    "nkcBkGradC0",
    "nkcBkGradC1",
    "nkcBkGradC2",
    "nkcBkGradC3",
    "nkcBkImgColor",
    "nkcHDateBg",
    "nkcHDateFg",
    "nkcHDateBd",
    "nkcFoldUnfoldColor",
    "nkcBtnOnOffActivated",
    "nkcBtnOnOffDeactivated",
    "nkcFontLogoSloganQ",
    "nkcFontLogoLeftQ",
    "nkcFontLogoRightQ",
    "nkcFixedHeaderBkgColor",
};

} // namespace

// The pages and the flag are kept by reference, so both must outlive this object.
TQxThemeBoxEditors::TQxThemeBoxEditors(TQxThemeStylePages &pages, bool &updating,
                                       TWriteStyle writeStyle, QObject *parent)
    : QObject(parent)
    , FPages(pages)
    , FUpdating(updating)
    , FWriteStyle(std::move(writeStyle))
{
    setObjectName(u"ThemeBoxEditors"_s);
    ConnectControls();
}

void TQxThemeBoxEditors::ConnectControls()
{
    TQxThemeStylePages &p = FPages;
    // These handlers need the field itself: margins and paddings take the property's name from it.
    // The handlers connected by the next helper build one property from all their fields and need
    // no sender.
    const auto typed = [this](QLineEdit *field, void (TQxThemeBoxEditors::*handler)(QLineEdit *)) {
        connect(field, &QLineEdit::textChanged, this,
                [this, field, handler] { (this->*handler)(field); });
    };
    const auto changed = [this](QLineEdit *field, void (TQxThemeBoxEditors::*handler)()) {
        connect(field, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    };
    const auto moved = [this](QSlider *bar, void (TQxThemeBoxEditors::*handler)()) {
        // "valueChanged" also fires when code moves the bar, so only FUpdating tells a fill from a
        // move by the user.
        connect(bar, &QSlider::valueChanged, this, [this, handler] { (this->*handler)(); });
    };
    // A list's change is the user's choice; the program's own selections write explicitly.
    const auto chosen = [this](QComboBox *list, void (TQxThemeBoxEditors::*handler)()) {
        connect(list, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
    };
    const auto colored = [this](TNKColorBox *box, void (TQxThemeBoxEditors::*handler)()) {
        connect(box, &TNKColorBox::OnChange, this, [this, handler] { (this->*handler)(); });
    };

    for (QLineEdit *field : {p.edtMarginT, p.edtMarginR, p.edtMarginB, p.edtMarginL})
        typed(field, &TQxThemeBoxEditors::OnMarginChange);
    for (QLineEdit *field : {p.edtPaddingT, p.edtPaddingR, p.edtPaddingB, p.edtPaddingL})
        typed(field, &TQxThemeBoxEditors::OnPaddingChange);
    // The four widths form one property, yet the field is passed on: a sender that is not null
    // means a typed width, which may bring a default style with it.
    for (QLineEdit *field : {p.edtBorderT, p.edtBorderR, p.edtBorderB, p.edtBorderL})
        typed(field, &TQxThemeBoxEditors::edtBorderTRBLChange);
    for (QLineEdit *field : {p.edtRadiusTL, p.edtRadiusTR, p.edtRadiusBR, p.edtRadiusBL})
        changed(field, &TQxThemeBoxEditors::edtRadiusChange);
    for (QLineEdit *field : {p.edtBSdx, p.edtBSdy, p.edtBSblur, p.edtBSspread})
        changed(field, &TQxThemeBoxEditors::OnBoxShadowChange);
    moved(p.tbMarginW, &TQxThemeBoxEditors::tbMarginWChange);
    moved(p.tbPaddingW, &TQxThemeBoxEditors::tbPaddingWChange);
    moved(p.tbBorderW, &TQxThemeBoxEditors::tbBorderWChange);
    moved(p.tbRadius, &TQxThemeBoxEditors::tbRadiusChange);
    chosen(p.cbxBorderS, &TQxThemeBoxEditors::cbxBorderSChange);
    chosen(p.cbxBSStyle, &TQxThemeBoxEditors::OnBoxShadowChange);
    chosen(p.cbxBorderPreset, &TQxThemeBoxEditors::cbxBorderPresetClick);
    chosen(p.cbxRadiusPreset, &TQxThemeBoxEditors::cbxRadiusPresetClick);
    chosen(p.cbxBSPreset, &TQxThemeBoxEditors::cbxBSPresetClick);
    colored(p.nkcBorderC, &TQxThemeBoxEditors::nkcBorderCChange);
    colored(p.nkcBScol, &TQxThemeBoxEditors::OnBoxShadowChange);
}

// Margins and paddings

void TQxThemeBoxEditors::OnMarginChange(QLineEdit *Sender)
{
    if (FUpdating || !Sender)
        return;
    // Each side is a property of its own, so a change of one side leaves the other three as
    // stored.
    FWriteStyle(HelpKeyword(Sender), BoxMarginValue(Sender->text()));
}

void TQxThemeBoxEditors::OnPaddingChange(QLineEdit *Sender)
{
    if (FUpdating || !Sender)
        return;
    FWriteStyle(HelpKeyword(Sender), BoxPaddingValue(Sender->text()));
}

void TQxThemeBoxEditors::tbMarginWChange()
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    // Top and right are tested because some elements take only part of the margins. One usable
    // field is enough to go on, and the loops below test each field again.
    if (!OwnEnabled(p.edtMarginT) && !OwnEnabled(p.edtMarginR))
        return;
    // An element that must not get side margins keeps its fields, and its properties, as they
    // are.
    const std::array<QLineEdit *, 4> fields{p.edtMarginT, p.edtMarginR, p.edtMarginB, p.edtMarginL};
    {
        // The inner block ends the guard before the second loop. OnMarginChange returns at once
        // while the flag is set, so without the block no margin would be written.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        for (QLineEdit *field : fields)
            if (OwnEnabled(field))
                field->setText(BarText(p.tbMarginW->value()));
    }
    // At position 12 each usable field now holds "12" and its property is written from it; at -1
    // the fields are empty.
    for (QLineEdit *field : fields)
        if (OwnEnabled(field))
            OnMarginChange(field);
}

void TQxThemeBoxEditors::tbPaddingWChange()
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    // The top field speaks for all four paddings, so the loops below need no test for each side.
    if (!OwnEnabled(p.edtPaddingT))
        return;
    const std::array<QLineEdit *, 4> fields{p.edtPaddingT, p.edtPaddingR, p.edtPaddingB,
                                            p.edtPaddingL};
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        for (QLineEdit *field : fields)
            field->setText(BarText(p.tbPaddingW->value()));
    }
    for (QLineEdit *field : fields)
        OnPaddingChange(field);
}

// Borders

void TQxThemeBoxEditors::tbBorderWChange()
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    const int position = p.tbBorderW->value();
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        for (QLineEdit *field : {p.edtBorderT, p.edtBorderR, p.edtBorderB, p.edtBorderL})
            field->setText(BarText(position));
    }
    if (position != -1) {
        // As if the user had typed the width: a border without style gets "solid".
        edtBorderTRBLChange(p.edtBorderT);
        return;
    }
    // Position -1 takes the border away. The first style is selected and written, and the null
    // sender then keeps edtBorderTRBLChange from bringing a style back for the emptied widths.
    p.cbxBorderS->setCurrentIndex(0);
    cbxBorderSChange();
    edtBorderTRBLChange(nullptr);
}

void TQxThemeBoxEditors::edtBorderTRBLChange(QLineEdit *Sender)
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    // A width without a style shows nothing: the typed width gets the plainest style.
    if (Sender && p.cbxBorderS->currentText().isEmpty()) {
        p.cbxBorderS->setCurrentIndex(1);
        // Selecting an entry from code doesn't fire "activated", so the style has to be written by
        // this call.
        cbxBorderSChange();
    }
    // The widths go in the order top, right, bottom, left, the order CSS uses for the four sides.
    FWriteStyle(u"border-width"_s, BoxBorderWidthValue(p.edtBorderT->text(), p.edtBorderR->text(),
                                                       p.edtBorderB->text(), p.edtBorderL->text()));
}

void TQxThemeBoxEditors::cbxBorderSChange()
{
    if (FUpdating)
        return;
    FWriteStyle(u"border-style"_s, FPages.cbxBorderS->currentText());
}

void TQxThemeBoxEditors::nkcBorderCChange()
{
    if (FUpdating)
        return;
    FWriteStyle(u"border-color"_s, BoxColor(FPages.nkcBorderC));
}

// Corners

void TQxThemeBoxEditors::edtRadiusChange()
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    // The corners go clockwise from the top left, as CSS reads them. Another order would round the
    // wrong corners.
    FWriteStyle(u"border-radius"_s, BoxRadiusValue(p.edtRadiusTL->text(), p.edtRadiusTR->text(),
                                                   p.edtRadiusBR->text(), p.edtRadiusBL->text()));
}

void TQxThemeBoxEditors::tbRadiusChange()
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        for (QLineEdit *field : {p.edtRadiusTL, p.edtRadiusTR, p.edtRadiusBR, p.edtRadiusBL})
            field->setText(BarText(p.tbRadius->value()));
    }
    // The four fields make one property, so a single call after the guard replaces four writes,
    // three of them with mixed old and new corners.
    edtRadiusChange();
}

// Box shadow

void TQxThemeBoxEditors::OnBoxShadowChange()
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    // The six controls make one value, so any change rewrites the whole shadow. An automatic
    // colour is passed as an empty part and doesn't by itself empty the property.
    FWriteStyle(u"box-shadow"_s, BoxShadowValue(p.edtBSdx->text(), p.edtBSdy->text(),
                                                p.edtBSblur->text(), p.edtBSspread->text(),
                                                p.cbxBSStyle->currentText(), BoxColor(p.nkcBScol)));
}

// Presets

bool TQxThemeBoxEditors::PresetPieces(QComboBox *list, int count, QStringList &pieces) const
{
    // The first entry only resets; an entry with too few pieces leaves the group reset.
    if (list->currentIndex() <= 0)
        return false;
    // The pieces are filled in even when there are too few, so callers must go by the result
    // alone. Pieces beyond the count are ignored.
    pieces = SplitPresetValue(list->currentText());
    return pieces.size() >= count;
}

void TQxThemeBoxEditors::cbxBorderPresetClick()
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        const std::array<QLineEdit *, 4> fields{p.edtBorderT, p.edtBorderR, p.edtBorderB,
                                                p.edtBorderL};
        for (QLineEdit *field : fields)
            field->clear();
        // The group is reset before the preset is read, so the first entry or one with too few
        // pieces clears the border and leaves nothing of the former preset.
        p.cbxBorderS->setCurrentIndex(0);
        p.nkcBorderC->SetSelected(clAutomatic);
        QStringList pieces;
        // Six pieces are needed: four widths, then the style, then the colour.
        if (PresetPieces(p.cbxBorderPreset, 6, pieces)) {
            for (int i = 0; i < 4; ++i)
                fields[i]->setText(pieces[i]);
            SelectExactText(p.cbxBorderS, pieces[4]);
            quint32 color = 0;
            // A colour that can't be read leaves the box on the automatic entry set above.
            if (PresetPieceColor(pieces[5], color))
                p.nkcBorderC->SetSelectedA(color);
        }
    }
    // The null sender says that no width was typed, so a preset without a style doesn't get the
    // default one. Width, colour and style are three properties, hence three calls.
    edtBorderTRBLChange(nullptr);
    nkcBorderCChange();
    cbxBorderSChange();
}

void TQxThemeBoxEditors::cbxRadiusPresetClick()
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        const std::array<QLineEdit *, 4> fields{p.edtRadiusTL, p.edtRadiusTR, p.edtRadiusBR,
                                                p.edtRadiusBL};
        for (QLineEdit *field : fields)
            field->clear();
        QStringList pieces;
        if (PresetPieces(p.cbxRadiusPreset, 4, pieces))
            for (int i = 0; i < 4; ++i)
                fields[i]->setText(pieces[i]);
    }
    // Also runs after a mere reset, so that four empty corners replace the stored radius.
    edtRadiusChange();
}

void TQxThemeBoxEditors::cbxBSPresetClick()
{
    if (FUpdating)
        return;
    const TQxThemeStylePages &p = FPages;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        const std::array<QLineEdit *, 4> fields{p.edtBSdx, p.edtBSdy, p.edtBSblur, p.edtBSspread};
        // As with the border presets, everything is emptied first, so a short or first entry can't
        // mix with the former shadow.
        for (QLineEdit *field : fields)
            field->clear();
        p.cbxBSStyle->setCurrentIndex(0);
        p.nkcBScol->SetSelected(clAutomatic);
        QStringList pieces;
        if (PresetPieces(p.cbxBSPreset, 6, pieces)) {
            for (int i = 0; i < 4; ++i)
                fields[i]->setText(pieces[i]);
            SelectExactText(p.cbxBSStyle, pieces[4]);
            quint32 color = 0;
            if (PresetPieceColor(pieces[5], color))
                p.nkcBScol->SetSelectedA(color);
        }
    }
    OnBoxShadowChange();
}

void TQxThemeBoxEditors::btn100PercentClick()
{
    const TQxThemeStylePages &p = FPages;
    // The left margin alone tells the state. The first click sets both side margins to "-100%" and
    // both side paddings to "100%"; the next one finds "-100%" and empties all four. Any other
    // text, such as "10px", counts as not stretched and is replaced.
    const bool stretch = p.edtMarginL->text() != u"-100%"_s;
    // The fields' own handlers write the properties.
    p.edtMarginL->setText(stretch ? u"-100%"_s : QString());
    // FUpdating is left alone here because the writing relies on the signals. A field that already
    // holds the text sends none, so its property isn't written again.
    p.edtMarginR->setText(stretch ? u"-100%"_s : QString());
    p.edtPaddingL->setText(stretch ? u"100%"_s : QString());
    p.edtPaddingR->setText(stretch ? u"100%"_s : QString());
}

// Colour dialogs

void TQxThemeBoxEditors::nkcBorderCTranslateColorDialog(TNKColorDialog *dialog)
{
    // The dialog translates its own texts; the edit fields' menus and the other parts that Qt
    // draws need Qt's catalogue of the interface language, loaded once.
    Q_UNUSED(dialog);
    // The language is asked for when a dialog reports in, not when the boxes are connected, so a
    // language changed in between is respected.
    UseQtCatalogue(GetCurrentUILanguage());
}

// Finds the boxes by object name below the given root and passes over names that aren't there.
// Each box is the context of its own connection, which therefore ends with the box. Call this once
// for a root: a second call would connect every box twice.
void TQxThemeBoxEditors::ConnectColorDialogs(QWidget *root)
{
    for (const char *name : kTranslatedColorBoxes)
        if (auto *box = root->findChild<TNKColorBox *>(QString::fromLatin1(name)))
            connect(box, &TNKColorBox::OnTranslateColorDialog, box,
                    [](TNKColorDialog *dialog) { nkcBorderCTranslateColorDialog(dialog); });
}
