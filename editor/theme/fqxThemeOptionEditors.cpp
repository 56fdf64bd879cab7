// The theme option editors: the options of the theme's layout file and the site's settings that
// the theme editor shows beside the styles, and the live colour shift of the quick panels.

#include "editor/theme/fqxThemeOptionEditors.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/topics/uqxTopicsStepParts.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"
#include "theme/uqxThemeCssCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A section's height is fixed once it is made: what shows only on some choices keeps its room
// while hidden, so that it is not cut off, nor the rows below it, when it shows.
void KeepRoomWhenHidden(QWidget *widget)
{
    // sizePolicy() hands back a copy, so the changed policy has to be set on the widget again to
    // take effect.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// The selector under which LoadQuickFields reads the page's max-width and cbxPageMaxWidthQChange
// writes it; both have to address the same rule.
const QString kPage = u"#page"_s;
constexpr int kShiftDelayMs = 300;

// The automatic entry is a marker, not a colour to be written: the callers turn it into a value of
// its own or leave the setting alone.
bool IsAutomatic(const TNKColorBox *box)
{
    return box->Selected() == clAutomatic;
}

// A site setting written only when it changes, the site then marked modified.
template <class TSetter>
void WriteSiteValue(TQxSite &site, const QxSettings::TRow<QxSettings::TKind::String> &row,
                    const QString &value, TSetter setter)
{
    // The stored value is read before and after the setter, not compared with the text passed in.
    // A setter that keeps the old value or brings the text to the same form leaves the site
    // unmodified.
    const QString before = QxSettings::Get(site, row);
    (site.*setter)(value);
    if (QxSettings::Get(site, row) != before)
        site.SetModified(true);
}

// A colour bar of the quick "Colors" section: its position is shown in a tip while it moves.
QSlider *ShiftBar(QWidget *parent, const QString &name, int range)
{
    auto *bar = QxTopicsStep::Make<QSlider>(parent, name);
    bar->setOrientation(Qt::Horizontal);
    // The range lies evenly around 0, the position of no shift: 180 gives -180 to 180, 100 gives
    // -100 to 100.
    bar->setRange(-range, range);
    bar->setPageStep(10);
    bar->setTickInterval(60);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setValue(0);
    bar->setToolTip(u"0"_s);
    // The stored tip follows changes made by code too, such as the return to 0 in LoadQuickFields,
    // but it pops up at the cursor only while the user holds the handle. With the bar as context,
    // the connection ends with the bar.
    QObject::connect(bar, &QSlider::valueChanged, bar, [bar](int value) {
        const QString tip = QString::number(value);
        bar->setToolTip(tip);
        if (bar->isSliderDown())
            QToolTip::showText(QCursor::pos(), tip, bar);
    });
    return bar;
}

} // namespace

// Connects the controls that the property pages already hold. The quick sections' controls are
// made and connected later, in BuildQuickFields, so the methods that can run before that test for
// null pointers.
TQxThemeOptionEditors::TQxThemeOptionEditors(TQxThemeStylePages &pages, bool &updating,
                                             TQxThemeOptionHost host, QObject *parent)
    : QObject(parent)
    , FHost(std::move(host))
    , FPages(pages)
    , FUpdating(updating)
{
    setObjectName(u"ThemeOptionEditors"_s);
    // The shift is held as a replaceable function, by default the theme's own ShiftHSL.
    // TimerApplyShifHSLTimer does nothing when it is empty.
    FShiftHSL = [](TQxTheme &theme, int dH, int dS, int dL) { theme.ShiftHSL(dH, dS, dL, false); };
    TimerApplyShifHSL = new QTimer(this);
    TimerApplyShifHSL->setObjectName(u"TimerApplyShifHSL"_s);
    // One shot gives one shift for each rest of the bars; a repeating timer would apply it again
    // every 300 ms.
    TimerApplyShifHSL->setSingleShot(true);
    TimerApplyShifHSL->setInterval(kShiftDelayMs);
    connect(TimerApplyShifHSL, &QTimer::timeout, this, [this] { TimerApplyShifHSLTimer(); });

    TQxThemeStylePages &p = pages;
    connect(p.cbxFoldUnfoldSymbol, &QComboBox::currentIndexChanged, this,
            [this] { cbxFoldUnfoldSymbolChange(); });
    connect(p.cbxFoldUnfoldSize, &QComboBox::currentIndexChanged, this,
            [this] { cbxFoldUnfoldSizeChange(); });
    connect(p.nkcFoldUnfoldColor, &TNKColorBox::OnChange, this,
            [this] { nkcFoldUnfoldColorChange(); });
    // clicked comes from the user and not from setChecked, whereas currentIndexChanged of the
    // lists also fires when code fills them and relies on the FUpdating test in the handlers.
    connect(p.chkFoldUnfoldInverted, &QCheckBox::clicked, this,
            [this] { chkFoldUnfoldInvertedClick(); });
    connect(p.nkcHDateBg, &TNKColorBox::OnChange, this, [this] { nkcHDateBgChange(); });
    connect(p.nkcHDateFg, &TNKColorBox::OnChange, this, [this] { nkcHDateFgChange(); });
    connect(p.nkcHDateBd, &TNKColorBox::OnChange, this, [this] { nkcHDateBdChange(); });
    connect(p.nkcBtnOnOffActivated, &TNKColorBox::OnChange, this,
            [this] { nkcBtnOnOffActivatedChange(); });
    connect(p.nkcBtnOnOffDeactivated, &TNKColorBox::OnChange, this,
            [this] { nkcBtnOnOffDeactivatedChange(); });
    connect(p.nkcSearchBtnClr, &TNKColorBox::OnChange, this, [this] { nkcSearchBtnClrChange(); });
}

// The quick sections

void TQxThemeOptionEditors::BuildQuickFields(QWidget *header, QComboBox *effect, QWidget *page,
                                             QWidget *colors)
{
    using QxTopicsStep::Make;
    // The effect list is made by the caller. This pointer also marks the quick sections as built:
    // LoadQuickFields returns while it is null.
    cbxFixedHeaderEffect = effect;
    // A form the caller already laid is extended, since a widget takes one layout; without one,
    // qobject_cast gives null and a new form is made.
    auto *form = qobject_cast<QFormLayout *>(header->layout());
    if (!form) {
        form = new QFormLayout(header);
        form->setContentsMargins(4, 0, 4, 0);
    }
    cbxFixedHeaderZoomOut = QxTopicsStep::MakeList(header, u"cbxFixedHeaderZoomOut"_s,
                                                   FixedHeaderZoomOutEntries(), false);
    lblFixedHeaderZoomOut = Make<QLabel>(header, u"lblFixedHeaderZoomOut"_s, N_("Size"));
    nkcFixedHeaderBkgColor = Make<TNKColorBox>(header, u"nkcFixedHeaderBkgColor"_s);
    // The header's colour is seen over the page below it: its alpha counts.
    nkcFixedHeaderBkgColor->SetShowAutomatic(true);
    nkcFixedHeaderBkgColor->SetShowAlpha(true);
    nkcFixedHeaderBkgColor->SetSelected(clAutomatic);
    lblFixedHeaderBkgColor = Make<QLabel>(header, u"lblFixedHeaderBkgColor"_s, N_("Color"));
    // After the effect, before the design-mode box that the frame laid last.
    const int at = std::max(0, form->rowCount() - 1);
    // A form leaves out the rows it finds hidden, whatever their size policy says: the list
    // lies in a holder that always shows, so the row keeps its room.
    auto *zoomOut = new QWidget(header);
    auto *zoomOutRow = new QHBoxLayout(zoomOut);
    zoomOutRow->setContentsMargins(0, 0, 0, 0);
    zoomOutRow->addWidget(cbxFixedHeaderZoomOut);
    KeepRoomWhenHidden(cbxFixedHeaderZoomOut);
    // With two rows present, at is 1: the zoom-out row becomes row 1, the colour row 2, and the
    // former last row moves to 3. In an empty form both start at row 0.
    form->insertRow(at, lblFixedHeaderZoomOut, zoomOut);
    form->insertRow(at + 1, lblFixedHeaderBkgColor, nkcFixedHeaderBkgColor);
    connect(cbxFixedHeaderEffect, &QComboBox::currentIndexChanged, this,
            [this] { cbxFixedHeaderEffectChange(); });
    // The list got its entries before this connection, so filling it did not run the handler that
    // writes to the site.
    connect(cbxFixedHeaderZoomOut, &QComboBox::currentIndexChanged, this,
            [this] { cbxFixedHeaderZoomOutChange(); });
    connect(nkcFixedHeaderBkgColor, &TNKColorBox::OnChange, this,
            [this] { nkcFixedHeaderBkgColorChange(); });

    auto *rows = qobject_cast<QBoxLayout *>(page->layout());
    if (!rows) {
        rows = new QVBoxLayout(page);
        rows->setContentsMargins(4, 0, 4, 0);
    }
    // The empty first entry lets the user choose to have no width, and equals the empty default
    // that LoadQuickFields passes to GetStyle.
    cbxPageMaxWidthQ = QxTopicsStep::MakeList(
        page, u"cbxPageMaxWidthQ"_s, QStringList{QString()} + PageMaxWidthEntries(), false);
    cbxPageMaxWidthQ->setEditable(true);
    // Without this, pressing Enter in the editable list would add the typed width to its entries.
    cbxPageMaxWidthQ->setInsertPolicy(QComboBox::NoInsert);
    auto *width = new QHBoxLayout;
    width->setContentsMargins(0, 0, 0, 0);
    width->addWidget(Make<QLabel>(page, u"lblPageMaxWidthQ"_s, N_("Maximum width")));
    width->addWidget(cbxPageMaxWidthQ, 1);
    rows->addLayout(width);
    // Each text typed or chosen shows at once in the design page.
    connect(cbxPageMaxWidthQ, &QComboBox::currentTextChanged, this,
            [this] { cbxPageMaxWidthQChange(); });

    // Unlike header and page, colors is not asked for an existing layout: it has to come without
    // one.
    auto *grid = new QGridLayout(colors);
    grid->setContentsMargins(4, 0, 4, 0);
    tbH = ShiftBar(colors, u"tbH"_s, 180);
    tbS = ShiftBar(colors, u"tbS"_s, 100);
    tbL = ShiftBar(colors, u"tbL"_s, 100);
    const std::pair<QSlider *, const char *> bars[] = {
        {tbH, N_("Hue")}, {tbS, N_("Saturation")}, {tbL, N_("Lightness")}};
    int line = 0;
    for (const auto &[bar, caption] : bars) {
        grid->addWidget(Make<QLabel>(colors, u"lbl"_s + bar->objectName(), caption), line, 0);
        grid->addWidget(bar, line++, 1);
        // The three bars share one handler because a shift takes all three positions together,
        // whichever bar moved.
        connect(bar, &QSlider::valueChanged, this, [this] { tbHChange(); });
    }
    btnApplyColors = Make<QPushButton>(colors, u"btnApplyColors"_s, N_("Save these colors"));
    btnResetColors = Make<QPushButton>(colors, u"btnResetColors"_s, N_("Cancel"));
    for (QPushButton *button : {btnApplyColors, btnResetColors}) {
        KeepRoomWhenHidden(button);
        // The hidden state of btnApplyColors doubles as the mark that no shift is pending;
        // LoadQuickFields and ShowPendingShift read it. Hiding the button anywhere else would
        // therefore also change what those two do.
        button->setVisible(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnApplyColors);
    buttons->addWidget(btnResetColors);
    // The loop has left line at 3, so the buttons lie below the three bars and span the caption
    // and bar columns.
    grid->addLayout(buttons, line, 0, 1, 2);
    // Made with a site open, the list must not write its first entry into it.
    ShowHeaderCompanions();
}

// Shows the stored values, and has to be called with FUpdating set: the lists send their change
// signals here, and their handlers would otherwise write the values back and ask for reloads.
// Without a site the header fields keep what they show, while the page width and the bars are
// still loaded.
void TQxThemeOptionEditors::LoadQuickFields(TQxTheme &theme, TQxSite *site)
{
    if (!cbxFixedHeaderEffect)
        return;
    if (site) {
        // The effect's enum number is used as the row of the list, and cbxFixedHeaderEffectChange
        // casts the row back. The list's entries have to stay in the order of
        // TQxFixedHeaderEffect.
        cbxFixedHeaderEffect->setCurrentIndex(
            int(FixedHeaderEffectOf(QxSettings::Get(*site, TQxSite::kRowFixedHeaderEffect))));
        // findText gives -1 for a stored size that is not in the list; the setting's default entry
        // is then shown. The stored size itself is not changed by this.
        const int zoom = cbxFixedHeaderZoomOut->findText(site->FixedHeaderZoomOut().trimmed());
        cbxFixedHeaderZoomOut->setCurrentIndex(
            zoom >= 0 ? zoom
                      : cbxFixedHeaderZoomOut->findText(TQxSite::kRowFixedHeaderZoomOut.Default));
        // An empty value is the automatic colour, whatever the generator makes of it.
        const QString color = QxSettings::Get(*site, TQxSite::kRowFixedHeaderBkgColor).trimmed();
        TAlphaColor parsed = 0;
        // A colour that cannot be parsed is shown as automatic, like an empty one, and stays in
        // the site until the user picks another.
        if (!color.isEmpty() && ParseCSSColor(color, parsed))
            nkcFixedHeaderBkgColor->SetSelectedA(parsed);
        else
            nkcFixedHeaderBkgColor->SetSelected(clAutomatic);
    }
    // The companions follow the list even when the entry shown did not change.
    ShowHeaderCompanions();
    cbxPageMaxWidthQ->setCurrentText(theme.GetStyle(kPage, u"max-width"_s, QString()));
    // A shift waiting to be saved or cancelled keeps its bars.
    if (btnApplyColors->isHidden()) {
        // With the buttons hidden, a timer still running belongs to a bar moved less than 300 ms
        // ago. It is stopped so that the old move does not shift the newly loaded theme; under
        // FUpdating, setting the bars to 0 does not start it again.
        TimerApplyShifHSL->stop();
        for (QSlider *bar : {tbH, tbS, tbL})
            bar->setValue(0);
    }
}

// Writing

TQxTheme *TQxThemeOptionEditors::WritableTheme() const
{
    // The gate for writing to the theme: null while controls are being filled, without a host
    // function, or when the host has no theme. The handlers return on null, which keeps loading
    // from turning into writing.
    return FUpdating || !FHost.Theme ? nullptr : FHost.Theme();
}

TQxSite *TQxThemeOptionEditors::WritableSite() const
{
    return FUpdating || !FHost.Site ? nullptr : FHost.Site();
}

void TQxThemeOptionEditors::Reload()
{
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

// Shared path of the theme's colour options. The option is the int of a TQxThemeOptionColor and
// goes with the automatic state into ThemeOptionColorValue, which yields the text to store; the
// setter decides where it goes.
void TQxThemeOptionEditors::WriteOptionColor(TNKColorBox *box, int option,
                                             void (TQxTheme::*setter)(const QString &))
{
    TQxTheme *theme = WritableTheme();
    if (!theme)
        return;
    (theme->*setter)(
        ThemeOptionColorValue(TQxThemeOptionColor(option), IsAutomatic(box), box->SelectedHTML()));
    Reload();
}

// Folding

void TQxThemeOptionEditors::cbxFoldUnfoldSymbolChange()
{
    TQxTheme *theme = WritableTheme();
    // The index is -1 when nothing is selected, for instance after the list is cleared; there is
    // no symbol to write then.
    if (!theme || FPages.cbxFoldUnfoldSymbol->currentIndex() < 0)
        return;
    // The theme gets the entry's text, not its row, so the texts of the list are themselves the
    // stored values.
    theme->SetAccordeonIcon(FPages.cbxFoldUnfoldSymbol->currentText());
    Reload();
}

void TQxThemeOptionEditors::cbxFoldUnfoldSizeChange()
{
    TQxTheme *theme = WritableTheme();
    if (!theme || FPages.cbxFoldUnfoldSize->currentIndex() < 0)
        return;
    theme->SetAccordeonIconSize(FPages.cbxFoldUnfoldSize->currentText());
    Reload();
}

void TQxThemeOptionEditors::nkcFoldUnfoldColorChange()
{
    WriteOptionColor(FPages.nkcFoldUnfoldColor, int(TQxThemeOptionColor::FoldUnfold),
                     &TQxTheme::SetAccordeonIconColor);
}

void TQxThemeOptionEditors::chkFoldUnfoldInvertedClick()
{
    TQxTheme *theme = WritableTheme();
    if (!theme)
        return;
    theme->SetAccordeonIconInverted(FPages.chkFoldUnfoldInverted->isChecked());
    Reload();
}

// Date badges, switches, search button

void TQxThemeOptionEditors::nkcHDateBgChange()
{
    // The three date badge colours share the HDate option and so the same conversion; they differ
    // in the setter alone.
    WriteOptionColor(FPages.nkcHDateBg, int(TQxThemeOptionColor::HDate),
                     &TQxTheme::SetHDateColorBackground);
}

void TQxThemeOptionEditors::nkcHDateFgChange()
{
    WriteOptionColor(FPages.nkcHDateFg, int(TQxThemeOptionColor::HDate),
                     &TQxTheme::SetHDateColorForeground);
}

void TQxThemeOptionEditors::nkcHDateBdChange()
{
    WriteOptionColor(FPages.nkcHDateBd, int(TQxThemeOptionColor::HDate),
                     &TQxTheme::SetHDateColorBorder);
}

void TQxThemeOptionEditors::nkcBtnOnOffActivatedChange()
{
    WriteOptionColor(FPages.nkcBtnOnOffActivated, int(TQxThemeOptionColor::BtnOnOffActivated),
                     &TQxTheme::SetBtnOnOffColorActivated);
}

void TQxThemeOptionEditors::nkcBtnOnOffDeactivatedChange()
{
    WriteOptionColor(FPages.nkcBtnOnOffDeactivated, int(TQxThemeOptionColor::BtnOnOffDeactivated),
                     &TQxTheme::SetBtnOnOffColorDeactivated);
}

void TQxThemeOptionEditors::nkcSearchBtnClrChange()
{
    TQxSite *site = WritableSite();
    if (!site)
        return;
    TNKColorBox *box = FPages.nkcSearchBtnClr;
    // The box offers no automatic entry; should one reach it, the button keeps its colour.
    if (IsAutomatic(box) || box->Selected() == clNone)
        return;
    // This colour belongs to the site's settings, not to the theme's options, so it bypasses
    // WriteOptionColor and is stored in lower case.
    QxSettings::Set(*site, TQxSite::kRowSEButtonColor,
                    ColorToHTML(box->Selected(), true, false).toLower());
    // Set without comparing: choosing the same colour again also marks the site modified, unlike
    // the settings that go through WriteSiteValue.
    site->SetModified(true);
    Reload();
}

// The fixed header

void TQxThemeOptionEditors::ShowHeaderCompanions()
{
    const int item = cbxFixedHeaderEffect->currentIndex();
    const bool zoomOut = item == int(TQxFixedHeaderEffect::ZoomOut);
    cbxFixedHeaderZoomOut->setVisible(zoomOut);
    lblFixedHeaderZoomOut->setVisible(zoomOut);
    // Relies on None being the lowest effect. An empty selection, index -1, disables the colour
    // just as None does.
    const bool effect = item > int(TQxFixedHeaderEffect::None);
    nkcFixedHeaderBkgColor->setEnabled(effect);
    lblFixedHeaderBkgColor->setEnabled(effect);
}

void TQxThemeOptionEditors::cbxFixedHeaderEffectChange()
{
    if (!cbxFixedHeaderEffect)
        return;
    // Runs before the test for a writable site, so the zoom-out list and the colour follow the
    // effect even while the controls are being filled.
    ShowHeaderCompanions();
    const int item = cbxFixedHeaderEffect->currentIndex();
    TQxSite *site = WritableSite();
    if (!site || item < 0)
        return;
    WriteSiteValue(*site, TQxSite::kRowFixedHeaderEffect,
                   FixedHeaderEffectValue(TQxFixedHeaderEffect(item)),
                   &TQxSite::SetFixedHeaderEffect);
    Reload();
}

void TQxThemeOptionEditors::cbxFixedHeaderZoomOutChange()
{
    TQxSite *site = WritableSite();
    if (!site || cbxFixedHeaderZoomOut->currentIndex() < 0)
        return;
    WriteSiteValue(*site, TQxSite::kRowFixedHeaderZoomOut, cbxFixedHeaderZoomOut->currentText(),
                   &TQxSite::SetFixedHeaderZoomOut);
    Reload();
}

void TQxThemeOptionEditors::nkcFixedHeaderBkgColorChange()
{
    TQxSite *site = WritableSite();
    if (!site)
        return;
    // Automatic is stored as an empty text, which LoadQuickFields shows as automatic again.
    const QString color =
        IsAutomatic(nkcFixedHeaderBkgColor) ? QString() : nkcFixedHeaderBkgColor->SelectedHSL();
    WriteSiteValue(*site, TQxSite::kRowFixedHeaderBkgColor, color,
                   &TQxSite::SetFixedHeaderBkgColor);
    Reload();
}

// The page container

void TQxThemeOptionEditors::cbxPageMaxWidthQChange()
{
    TQxTheme *theme = WritableTheme();
    TQxSite *site = WritableSite();
    // Both are needed: the theme takes the styles, and the site tells the text direction that
    // SetStyle is given.
    if (!theme || !site)
        return;
    QString width;
    // The handler runs at each keystroke; a text refused here, such as one not yet complete,
    // leaves the theme's last width in place.
    if (!PageMaxWidthValue(cbxPageMaxWidthQ->currentText(), width))
        return;
    const bool rtl = site->FML_IsRTL;
    theme->SetStyle(kPage, u"max-width"_s, width, rtl);
    // The margins centre the page, whatever its width: they stay when the width goes.
    theme->SetStyle(kPage, u"margin-left"_s, u"auto"_s, rtl);
    theme->SetStyle(kPage, u"margin-right"_s, u"auto"_s, rtl);
}

// The colour shift

void TQxThemeOptionEditors::tbHChange()
{
    if (FUpdating)
        return;
    // The shift runs once the bars rest: every move starts the wait again.
    TimerApplyShifHSL->stop();
    // Moves at 0, 100 and 250 ms thus lead to a single shift, at about 550 ms.
    TimerApplyShifHSL->start();
}

// Applies a pending shift again at once from the bars' present positions. When the timer is
// running nothing is done, as the shift is about to come anyway; before BuildQuickFields the null
// button ends the test first.
void TQxThemeOptionEditors::ShowPendingShift()
{
    if (btnApplyColors && !btnApplyColors->isHidden() && !TimerApplyShifHSL->isActive())
        TimerApplyShifHSLTimer();
}

void TQxThemeOptionEditors::TimerApplyShifHSLTimer()
{
    TimerApplyShifHSL->stop();
    // The host is asked directly instead of through WritableTheme, so a shift that is due is
    // applied even while FUpdating is set.
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme || !FShiftHSL)
        return;
    // The positions are read now, not when the wait began, so the shift matches what the bars
    // show.
    FShiftHSL(*theme, tbH->value(), tbS->value(), tbL->value());
    // Showing the buttons marks the shift as pending, and from then on LoadQuickFields leaves the
    // bars alone. This also happens when the bars have come back to 0.
    btnApplyColors->setVisible(true);
    btnResetColors->setVisible(true);
}
