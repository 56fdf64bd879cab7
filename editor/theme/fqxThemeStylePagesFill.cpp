// The fill of the theme editor's property pages from the element selected in the element tree,
// and of the option editors that do not depend on it. Nothing here writes: the theme's styles and
// options and the site document are only read, and the site document is read without adding the
// elements that are missing.

#include "editor/theme/fqxThemeStylePages.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A site value through its row, without adding its element when it is missing.
template <QxSettings::TKind K>
QxSettings::TValue<K> SiteValue(const TQxSite &site, const QxSettings::TRow<K> &row,
                                const QxSettings::TValue<K> &def)
{
    // ReadExisting gets the site's base element and the row, and `def` stands in when the value's
    // element is missing. That keeps the fill read-only, so looking at an element does not change
    // the document.
    return QxSettings::ReadExisting(site, QxSettings::SiteBase(site), row, def);
}

template <QxSettings::TKind K>
QxSettings::TValue<K> SiteValue(const TQxSite &site, const QxSettings::TRow<K> &row)
{
    // Uses the row's own default. Callers that need another one, such as the translated search
    // placeholder, pass it to the overload above.
    return SiteValue(site, row, row.Default);
}

// A colour of the theme's styles with its alpha, or the automatic entry.
void ShowStyleColor(TNKColorBox *box, TQxTheme &theme, const QString &sel, const QString &prop)
{
    // The starting value is shown only if ExtractCSSColor succeeds. On failure it is ignored and
    // the box shows the automatic entry.
    TAlphaColor color = 0xFF000000;
    if (theme.ExtractCSSColor(sel, prop, color))
        box->SetSelectedA(color);
    else
        box->SetSelected(clAutomatic);
}

// A colour option written "#" and six or three hexadecimal digits ("#" optional); an empty value
// and "transparent" show the transparent colour.
void ShowOptionColor(TNKColorBox *box, const QString &value)
{
    box->SetSelected(HTMLToColor(value.trimmed()));
}

void SetEnabledDeep(QWidget *root, bool enabled)
{
    // Enabling a parent does not enable a child that was disabled by its own call, so every
    // descendant gets the state as well. This overwrites finer states set on the children earlier,
    // so calls that set single children must come after this one.
    root->setEnabled(enabled);
    for (QWidget *child : root->findChildren<QWidget *>())
        child->setEnabled(enabled);
}

// ApplyPlan and CurrentState visit only the pages listed here, so a new page must be added or its
// tab is neither read nor changed. The order matters too: ApplyPlan falls back to the first shown
// page in this order.
const TQxThemePage kAllPages[] = {
    TQxThemePage::Pos,         TQxThemePage::Font,         TQxThemePage::Bkgnd,
    TQxThemePage::Advanced,    TQxThemePage::PictureFrame, TQxThemePage::TimeStamp,
    TQxThemePage::FoldUnfold,  TQxThemePage::Slider,       TQxThemePage::Logo,
    TQxThemePage::Searchbox,   TQxThemePage::Sidebar,      TQxThemePage::Menu,
    TQxThemePage::Buttons,     TQxThemePage::FooterSmall,  TQxThemePage::FooterFat,
    TQxThemePage::Shopcart,    TQxThemePage::Login,        TQxThemePage::Sharebox,
    TQxThemePage::PhotoAlbums, TQxThemePage::BtnOnOff,
};

} // namespace

// The list rules

int TQxThemeStylePages::ListValueIndex(const QStringList &entries, const QString &value,
                                       bool captionValue)
{
    // The first pass compares the ending with its "=" and with regard to case: the value "300"
    // finds "Wide=300" but not "Wider=1300". If nothing ends that way, the search goes on to the
    // second pass, which compares whole entries without regard to case. An empty value finds the
    // first entry that ends with "=".
    if (captionValue) {
        const QString ending = u'=' + value;
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].endsWith(ending))
                return int(i);
    }
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].compare(value, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

namespace {

// Copies the texts out of the combo box so that ListValueIndex can work on a plain string list and
// stay static, without needing a widget.
QStringList Entries(const QComboBox *list)
{
    QStringList entries;
    entries.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

} // namespace

void TQxThemeStylePages::SelectListValue(QComboBox *list, const QString &value)
{
    // TQxCaptionValueList declares no Q_OBJECT, so Qt's own cast could not tell it from a plain
    // QComboBox. The C++ cast picks the rule by the real type of the list: any other combo box is
    // matched by whole entries only.
    const bool captionValue = dynamic_cast<TQxCaptionValueList *>(list) != nullptr;
    // An index of -1 clears the selection, so a value the list does not offer leaves the box
    // without an entry instead of showing that of the previous element.
    list->setCurrentIndex(ListValueIndex(Entries(list), value, captionValue));
}

void TQxThemeStylePages::SelectListItem(QComboBox *list, const QString &value)
{
    // Passing false skips the "=value" pass even when the list is a caption list.
    list->setCurrentIndex(ListValueIndex(Entries(list), value, false));
}

// Pages

bool TQxThemeStylePages::PageShown(TQxThemePage page) const
{
    // Reads the tab's own flag, which stays valid while the whole page control is hidden. The page
    // number doubles as the tab index, so the tabs must be added in the order of TQxThemePage.
    return pgcStyle->isTabVisible(static_cast<int>(page));
}

void TQxThemeStylePages::SetPageShown(TQxThemePage page, bool shown)
{
    // Hiding the current tab makes Qt move to another one by itself. ApplyPlan therefore takes its
    // snapshot first and sets the current page last.
    pgcStyle->setTabVisible(static_cast<int>(page), shown);
}

TQxThemePageState TQxThemeStylePages::CurrentState() const
{
    TQxThemePageState state;
    for (TQxThemePage page : kAllPages)
        state.Shown[static_cast<int>(page)] = PageShown(page);
    // The index is -1 when no tab is current. Active then keeps the default that TQxThemePageState
    // gives it.
    const int current = pgcStyle->currentIndex();
    if (current >= 0 && current < kThemePageCount)
        state.Active = static_cast<TQxThemePage>(current);
    return state;
}

// Turns the plan into widget states in three steps: tabs shown or hidden, a current tab chosen,
// then single editors enabled. The editors' values are not touched here; the Fill methods set them
// afterwards.
void TQxThemeStylePages::ApplyPlan(const TQxThemePagePlan &plan)
{
    // Taken before any tab changes, so that each page is decided from the state before the plan
    // and not from one that is half applied.
    const TQxThemePageState before = CurrentState();
    for (TQxThemePage page : kAllPages)
        SetPageShown(page, plan.ShownAfter(page, before));
    // A page that was active and is hidden now gives way to the first page shown.
    if (PageShown(plan.Active)) {
        pgcStyle->setCurrentIndex(static_cast<int>(plan.Active));
    } else {
        // If the plan shows no page at all, the loop ends without a choice and the current tab is
        // left as Qt set it.
        for (TQxThemePage page : kAllPages) {
            if (PageShown(page)) {
                pgcStyle->setCurrentIndex(static_cast<int>(page));
                break;
            }
        }
    }
    // A plan that is not editable only chooses pages. The enabled states below stay as the last
    // editable element left them.
    if (!plan.Editable)
        return;

    // Must come before the margin and padding lines below: it sets every control on the Box page
    // to one state, and those lines then narrow it for single fields. With BoxEnabled false the
    // page itself is disabled, so a field enabled later still cannot be used.
    SetEnabledDeep(tabPos, plan.BoxEnabled);
    lblFontF->setEnabled(plan.FontFamilyEnabled);
    cbxFontF->setEnabled(lblFontF->isEnabled());
    cbxListStyleType->setEnabled(plan.ListStyleEnabled);
    lblContent->setEnabled(plan.ContentEnabled);
    edtContent->setEnabled(plan.ContentEnabled);
    for (QWidget *control : std::initializer_list<QWidget *>{
             lblTrans, lblTransProp, cbxTransProp, lblTransDur, edtTransDur, lblTransFunc,
             cbxTransFunc, lblTransDelay, edtTransDelay})
        control->setEnabled(plan.TransitionEnabled);
    edtMarginT->setEnabled(plan.MarginTopBottomEnabled);
    edtMarginR->setEnabled(plan.MarginLeftRightEnabled);
    // isEnabledTo looks at the field's own state below tabPos and leaves out a disabled page. The
    // bottom and left fields thus copy what was asked for the top and right ones; isEnabled would
    // give false for them whenever the page is disabled.
    edtMarginB->setEnabled(edtMarginT->isEnabledTo(tabPos));
    edtMarginL->setEnabled(edtMarginR->isEnabledTo(tabPos));
    tbMarginW->setVisible(plan.MarginSliderVisible);
    for (QLineEdit *padding : {edtPaddingT, edtPaddingR, edtPaddingB, edtPaddingL})
        padding->setEnabled(plan.PaddingEnabled);
    tbPaddingW->setVisible(plan.PaddingSliderVisible);
    chkNoOutline->setVisible(plan.NoOutlineVisible);
}

// The fill

void TQxThemeStylePages::FillElement(const TFillArgs &args)
{
    // A callback run by the fill, such as FBeforeFill or FSlideSelected, may lead back here. The
    // return has to come before the scope guard is made, because the inner call's guard would
    // otherwise clear both flags while the outer fill is still setting editors.
    if (FFilling)
        return;
    FFilling = true;
    // Whatever ends the fill, an error included, leaves the editors' change handlers free again.
    const auto done = qScopeGuard([this] {
        // The flag is set to false, not put back to an earlier value, and that happens on the
        // early return below as well. A caller that had set FUpdating itself must not count on it
        // after this call.
        FUpdating = false;
        FFilling = false;
    });
    TQxTheme *theme = args.Theme;
    // Element rows count from 1, so 0 and anything above ElementCount mean no element. The page
    // control is hidden and the editors keep their old contents.
    if (!theme || args.ElementIndex < 1 || args.ElementIndex > TQxTheme::ElementCount) {
        pgcStyle->setVisible(false);
        return;
    }
    pgcStyle->setVisible(true);
    // Must be set before the first editor or tab is changed, since ApplyPlan and the Fill methods
    // set off change signals whose handlers look at this flag.
    FUpdating = true;
    if (FBeforeFill)
        FBeforeFill();
    const int index = args.ElementIndex;
    const QString sel = TQxTheme::GetElementSelector(index);
    const QString id = TQxTheme::GetElementID(index);

    // The plan depends on the pages shown and active now as well as on the element, so the state
    // is read from the tabs before ApplyPlan changes them.
    TQxThemePageState state = CurrentState();
    state.TopicFolds = args.TopicFolds;
    const TQxThemePagePlan plan = PlanThemePagesOf(index, state);
    ApplyPlan(plan);
    if (!plan.Editable) {
        // The zoom frame option belongs to the site, so it can be shown for an element without
        // editable styles. It is the only editor filled in this case.
        if (plan.Visibility(TQxThemePage::PictureFrame) == TQxPageVisibility::Show && args.Site)
            chkImgNoZoomBorder->setChecked(
                SiteValue(*args.Site, TQxSite::kRowPictureZoomFrame, false));
        return;
    }

    // These steps come after ApplyPlan and read only the theme, the site and the plan. The style
    // steps look values up by the CSS selector, while FillWidgetPages goes by the element's id.
    FillBoxValues(*theme, sel);
    FillFontValues(*theme, sel, plan);
    FillEffects(*theme, sel);
    FillBorders(*theme, sel, plan);
    FillBackground(*theme, args.Site, sel);
    lblDropMenuStyle->setVisible(plan.DropMenuStyleVisible);
    rbtDropMenuAsIcon->setVisible(plan.DropMenuStyleVisible);
    rbtDropMenuAsText->setVisible(plan.DropMenuStyleVisible);
    FillWidgetPages(*theme, args.Site, id);
}

void TQxThemeStylePages::UpdatePositionEnablers()
{
    // Index 0 is the list's first entry and -1 means that the stored value matched no entry. Both
    // count as not positioned, so the five fields are disabled.
    const bool positioned = cbxPosition->currentIndex() > 0;
    for (QLineEdit *field : {edtPosZIndex, edtPosT, edtPosR, edtPosB, edtPosL})
        field->setEnabled(positioned);
}

void TQxThemeStylePages::UpdateBackgroundPanels()
{
    // The panels follow the radio buttons, so a caller must check the right button before calling
    // this.
    pnlBkGrad->setEnabled(rbtBkGradient->isChecked());
    pnlBkImg->setEnabled(rbtBkImg->isChecked());
    // While the pages are filled the picture field starts empty; the picture case fills it.
    if (FUpdating)
        edtBkFile->clear();
}

// Copies the size, position, margin and padding styles into the Box and Advanced pages. A style
// that is not set is read with an empty default and leaves its list without an entry, unless the
// list has an empty one.
void TQxThemeStylePages::FillBoxValues(TQxTheme &theme, const QString &sel)
{
    const auto numUnit = [&](QLineEdit *edit, const char *prop) {
        edit->setText(theme.ExtractCSSNumWithUnit(sel, QString::fromLatin1(prop)));
    };
    numUnit(edtSizeW, "width");
    numUnit(edtMaxW, "max-width");
    numUnit(edtSizeMinH, "min-height");
    const auto style = [&](const char *prop) {
        return theme.GetStyle(sel, QString::fromLatin1(prop), QString());
    };
    SelectListItem(cbxDisplay, style("display"));
    SelectListItem(cbxFloat, style("float"));
    SelectListItem(cbxPosition, style("position"));
    // Called directly because the change handler of cbxPosition does nothing during a fill. It
    // must follow the selection of the position, whose index it reads.
    UpdatePositionEnablers();
    edtPosZIndex->setText(theme.ExtractCSSNum(sel, u"z-index"_s, QString()));
    numUnit(edtPosT, "top");
    numUnit(edtPosR, "right");
    numUnit(edtPosB, "bottom");
    numUnit(edtPosL, "left");
    numUnit(edtMarginT, "margin-top");
    numUnit(edtMarginR, "margin-right");
    numUnit(edtMarginB, "margin-bottom");
    numUnit(edtMarginL, "margin-left");
    numUnit(edtPaddingT, "padding-top");
    numUnit(edtPaddingR, "padding-right");
    numUnit(edtPaddingB, "padding-bottom");
    numUnit(edtPaddingL, "padding-left");
    // setCurrentText can also show a value that is not in the list if the box is editable, whereas
    // SelectListItem can only pick a listed entry.
    cbxOpacity->setCurrentText(style("opacity"));
    SelectListValue(cbxGrayscale, style("filter"));
}

void TQxThemeStylePages::FillFontValues(TQxTheme &theme, const QString &sel,
                                        const TQxThemePagePlan &plan)
{
    const auto style = [&](const char *prop) {
        return theme.GetStyle(sel, QString::fromLatin1(prop), QString());
    };
    if (plan.FontFamilyEnabled) {
        // A web font is listed with a "*" in front, and older themes stored only its family.
        const QString family = style("font-family");
        const QStringList entries = Entries(cbxFontF);
        // Three attempts, from the exact value to the loosest. A stored "Foo" is looked up as
        // "Foo", then as "*Foo", then as "*Foo,cursive". For "Foo,serif" the last attempt keeps
        // only the part before the comma and again looks for "*Foo,cursive". If all fail, the list
        // shows no entry.
        int at = ListValueIndex(entries, family, true);
        if (at < 0)
            at = ListValueIndex(entries, u'*' + family, true);
        if (at < 0)
            at = ListValueIndex(entries, u'*' + family.section(u',', 0, 0) + u",cursive"_s, true);
        cbxFontF->setCurrentIndex(at);
    } else {
        // The family does not apply to this element, so the entry of the element shown before must
        // not stay selected.
        cbxFontF->setCurrentIndex(-1);
    }
    SelectListItem(cbxFontW, style("font-weight"));
    SelectListItem(cbxFontS, style("font-style"));
    SelectListItem(cbxFontV, style("font-variant"));
    SelectListItem(cbxFontA, style("text-align"));
    SelectListItem(cbxFontD, style("text-decoration"));
    SelectListItem(cbxFontT, style("text-transform"));
    edtFontSZ->setText(theme.ExtractCSSNumWithUnit(sel, u"font-size"_s));
    edtFontMobileSZ->setText(theme.ExtractCSSNumWithUnit(sel, u"-qxmobile-font-size"_s));
    edtFontMobileSZ->setVisible(!edtFontMobileSZ->text().isEmpty());
    // Either the mobile size field or its button is shown, never both. isHidden reads the field's
    // own flag; isVisible would also be false when merely the page around it is not on screen, and
    // the button would then appear beside the field.
    sbtFontMobileSZ->setVisible(edtFontMobileSZ->isHidden());
    edtLetterSpacing->setText(style("letter-spacing"));
    SelectListItem(cbxFontLH, style("line-height"));
    SelectListItem(cbxListStyleType, style("list-style-type"));
    SelectListItem(cbxVertAlign, style("vertical-align"));
    ShowStyleColor(nkcFontC, theme, sel, u"color"_s);

    // The preset list only offers values to apply and is not matched against the stored shadow, so
    // it goes back to its first entry for each element.
    cbxFontSHPreset->setCurrentIndex(0);
    QString dx, dy, blur;
    TAlphaColor color = 0xFF000000;
    if (theme.ExtractCSSTextShadow(sel, u"text-shadow"_s, dx, dy, blur, color)) {
        edtFontSHdx->setText(dx);
        edtFontSHdy->setText(dy);
        edtFontSHblur->setText(blur);
        nkcFontSHC->SetSelectedA(color);
    } else {
        // Without a text shadow the fields must be emptied, or they would go on showing the shadow
        // of the element selected before.
        for (QLineEdit *edit : {edtFontSHdx, edtFontSHdy, edtFontSHblur})
            edit->clear();
        nkcFontSHC->SetSelected(clAutomatic);
    }
}

// Fills the box shadow, transform, transition and animation editors. Each group has a branch for a
// missing style that resets all its editors, because the same widgets serve one element after
// another.
void TQxThemeStylePages::FillEffects(TQxTheme &theme, const QString &sel)
{
    cbxBSPreset->setCurrentIndex(0);
    QString dx, dy, blur, spread, shadowStyle;
    TAlphaColor color = 0xFF000000;
    if (theme.ExtractCSSBoxShadow(sel, u"box-shadow"_s, dx, dy, blur, spread, color, shadowStyle)) {
        edtBSdx->setText(dx);
        edtBSdy->setText(dy);
        edtBSblur->setText(blur);
        edtBSspread->setText(spread);
        // A shadow may be found with clAutomatic as its colour. That value stands for the
        // automatic entry and must go through SetSelected, not be shown as a colour with alpha.
        if (color == TAlphaColor(clAutomatic))
            nkcBScol->SetSelected(clAutomatic);
        else
            nkcBScol->SetSelectedA(color);
        SelectListValue(cbxBSStyle, shadowStyle);
    } else {
        for (QLineEdit *edit : {edtBSdx, edtBSdy, edtBSblur, edtBSspread})
            edit->clear();
        nkcBScol->SetSelected(clAutomatic);
        // Without a shadow the first style is selected. A shadow whose style is not in the list
        // gives no entry instead.
        cbxBSStyle->setCurrentIndex(0);
    }

    edtTransform->setCurrentText(theme.GetStyle(sel, u"transform"_s, QString()));

    QString tprop, tdur, tfunc, tdelay;
    if (theme.ExtractCSSTransition(sel, u"transition"_s, tprop, tdur, tfunc, tdelay)) {
        SelectListItem(cbxTransProp, tprop);
        edtTransDur->setText(tdur);
        SelectListItem(cbxTransFunc, tfunc);
        edtTransDelay->setText(tdelay);
    } else {
        // A missing transition selects the first entries, while a stored property or function that
        // the lists do not offer leaves them without an entry.
        cbxTransProp->setCurrentIndex(0);
        edtTransDur->clear();
        cbxTransFunc->setCurrentIndex(0);
        edtTransDelay->clear();
    }

    QString effect, adur, afunc, adelay, fill;
    if (theme.ExtractCSSAnimation(sel, u"animation"_s, effect, adur, afunc, adelay, fill)) {
        SelectListItem(cbxAnimEffect, effect);
        edtAnimDur->setText(adur);
        SelectListItem(cbxAnimFunc, afunc);
        edtAnimDelay->setText(adelay);
        SelectListItem(cbxAnimFillMode, fill);
    } else {
        for (QComboBox *list : {cbxAnimEffect, cbxAnimFunc, cbxAnimFillMode})
            list->setCurrentIndex(0);
        edtAnimDur->clear();
        edtAnimDelay->clear();
    }
}

void TQxThemeStylePages::FillBorders(TQxTheme &theme, const QString &sel,
                                     const TQxThemePagePlan &plan)
{
    cbxBorderPreset->setCurrentIndex(0);
    cbxRadiusPreset->setCurrentIndex(0);
    cbxRadiusPreset->setVisible(true);
    QString t, r, b, l;
    // The four strings are used twice. For the widths they mean top, right, bottom and left; for
    // the radius below, CSS counts the corners clockwise from the top left, so t, r, b and l go to
    // TL, TR, BR and BL.
    theme.ExtractCSSSizes(sel, u"border-width"_s, t, r, b, l, true);
    edtBorderT->setText(t);
    edtBorderR->setText(r);
    edtBorderB->setText(b);
    edtBorderL->setText(l);
    theme.ExtractCSSSizes(sel, u"border-radius"_s, t, r, b, l, true);
    edtRadiusTL->setText(t);
    edtRadiusTR->setText(r);
    edtRadiusBR->setText(b);
    edtRadiusBL->setText(l);
    SelectListItem(cbxBorderS, theme.GetStyle(sel, u"border-style"_s, QString()));
    ShowStyleColor(nkcBorderC, theme, sel, u"border-color"_s);
    // The box is checked only where the plan shows it and the outline is exactly "none"; any other
    // outline value leaves it unchecked.
    chkNoOutline->setChecked(plan.NoOutlineVisible &&
                             theme.GetStyle(sel, u"outline"_s, QString()) == u"none"_s);
}

// Tries the kinds of background in a fixed order: picture, gradient, plain colour, default. The
// first one found fills its editors and returns, so an element that has both a picture and a
// gradient is shown as a picture.
void TQxThemeStylePages::FillBackground(TQxTheme &theme, TQxSite *site, const QString &sel)
{
    // The picture and default cases never set the gradient boxes, and the plain colour case sets
    // only the first. Without this reset to opaque white they would keep the colours of the
    // previous element.
    for (TNKColorBox *box : {nkcBkGradC0, nkcBkGradC1, nkcBkGradC2, nkcBkGradC3})
        box->SetSelectedA(0xFFFFFFFF);
    // The presets come from the program's data folders, so the list may be empty and then has no
    // first entry to select.
    cbxGradientPreset->setCurrentIndex(cbxGradientPreset->count() > 0 ? 0 : -1);
    for (QSlider *bar : {tbBkH, tbBkS, tbBkL})
        bar->setValue(0);
    // Hidden for every element first; only the picture case below shows it again, for two
    // selectors and with a site open.
    chkBkImgHomepageOnly->setVisible(false);

    TAlphaColor color = 0x00000000;
    QString img, rep, att, posx, posy;
    if (theme.ExtractCSSBackground(sel, u"background"_s, color, img, rep, att, posx, posy)) {
        rbtBkImg->setChecked(true);
        // Two elements carry the site's choice to show their picture on the home page only.
        if (site && (sel == u"#top-content"_s || sel == u"#page"_s)) {
            const bool page = sel == u"#page"_s;
            // Records which of the two site options the shared check box stands for now: 1 for
            // "#page", 0 for "#top-content".
            chkBkImgHomepageOnly->setProperty("Tag", page ? 1 : 0);
            chkBkImgHomepageOnly->setChecked(
                page ? SiteValue(*site, TQxSite::kRowBkgImgHomepageOnly_Page)
                     : SiteValue(*site, TQxSite::kRowBkgImgHomepageOnly_TopicContent));
            chkBkImgHomepageOnly->setVisible(true);
        }
        // Must run after the radio button is checked and before the file name is set, because
        // during a fill it clears edtBkFile.
        UpdateBackgroundPanels();
        edtBkFile->setText(img);
        SelectListItem(cbxBkRepeat, rep);
        SelectListItem(cbxBkAttach, att);
        cbxBkHPos->setCurrentText(posx);
        cbxBkVPos->setCurrentText(posy);
        nkcBkImgColor->SetSelectedA(color);
        cbxBkSize->setCurrentText(theme.GetStyle(sel, u"background-size"_s, QString()));
        return;
    }

    QString dir, s0, s1, s2, s3;
    TAlphaColor c0 = 0xFFFFFFFF, c1 = 0xFFFFFFFF, c2 = 0xFFFFFFFF, c3 = 0xFFFFFFFF;
    if (theme.ExtractCSSGradient(sel, u"background-image"_s, dir, c0, c1, c2, c3, s0, s1, s2, s3)) {
        rbtBkGradient->setChecked(true);
        UpdateBackgroundPanels();
        edtBkFile->clear();
        const QStringList directions{u"left"_s, u"top"_s, u"-45deg"_s, u"45deg"_s};
        // The position in this list is also the index in cbxGradDir, so both must keep the same
        // order. "-45deg" gives 2; a direction that is not listed gives -1 here and selects index
        // 4.
        const qsizetype at = directions.indexOf(dir.trimmed());
        cbxGradDir->setCurrentIndex(at < 0 ? 4 : int(at));
        const TAlphaColor colors[] = {c0, c1, c2, c3};
        TNKColorBox *boxes[] = {nkcBkGradC0, nkcBkGradC1, nkcBkGradC2, nkcBkGradC3};
        const QString stops[] = {s0, s1, s2, s3};
        QLineEdit *edits[] = {edtBkGradP0, edtBkGradP1, edtBkGradP2, edtBkGradP3};
        for (int i = 0; i < 4; ++i) {
            boxes[i]->SetSelectedA(colors[i]);
            edits[i]->setText(stops[i]);
        }
        return;
    }

    TAlphaColor plain = 0xFFFFFFFF;
    if (theme.ExtractCSSColor(sel, u"background-color"_s, plain)) {
        // A plain colour is edited on the gradient panel as its first colour alone. The other
        // three boxes keep the white set at the start and all four stop fields are emptied.
        rbtBkGradient->setChecked(true);
        UpdateBackgroundPanels();
        edtBkFile->clear();
        nkcBkGradC0->SetSelectedA(plain);
        for (QLineEdit *edit : {edtBkGradP0, edtBkGradP1, edtBkGradP2, edtBkGradP3})
            edit->clear();
        return;
    }
    rbtBkDefault->setChecked(true);
    // With the default button checked, both panels become disabled and the picture field is
    // cleared.
    UpdateBackgroundPanels();
}

// Widget pages

QStringList TQxThemeStylePages::WidgetFolders(const TQxTheme &theme, const QString &prefix)
{
    // An empty path would make QDir list the program's current directory, so a theme without a
    // widgets folder gives an empty list instead.
    if (theme.FThemesWgDir.isEmpty())
        return {};
    QStringList names;
    const QStringList folders =
        QDir(theme.FThemesWgDir)
            .entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Cuts the prefix off by its length: with the prefix "searchbox-", the folder
    // "searchbox-round" becomes "round".
    for (const QString &folder : folders)
        names << folder.mid(prefix.size());
    return names;
}

namespace {

void Refill(QComboBox *list, const QStringList &entries)
{
    list->clear();
    list->addItems(entries);
    // Qt selects the first item when items are added to an empty combo box. Setting -1 undoes
    // that, so the box does not show a choice nobody stored; a caller that knows the value selects
    // it afterwards.
    list->setCurrentIndex(-1);
}

} // namespace

void TQxThemeStylePages::FillWidgetPages(TQxTheme &theme, TQxSite *site, const QString &id)
{
    // The comparison regards case, so "SIDEBAR" and "menu" must be spelt as in the element ids.
    // The logo and footer steps need a site and are skipped without one; the search box, share box
    // and thumbnail steps take a null site and then fill only what comes from the theme.
    const auto starts = [&](const char *prefix) { return id.startsWith(QLatin1String(prefix)); };
    if (starts("slider"))
        FillSlider(theme);
    if (starts("logo") && site)
        FillLogo(site);
    if (starts("searchbox"))
        FillSearchbox(theme, site);
    if (starts("SIDEBAR"))
        FillSidebar(theme);
    if (starts("menu"))
        FillMenu(theme);
    if (starts("BUTTONS"))
        chkFlatButtons->setChecked(theme.GetUseFlatBootstrap());
    if (starts("footersmall") && site)
        FillFooters(site, true);
    if (starts("footerfat") && site)
        FillFooters(site, false);
    if (starts("button-cart")) {
        Refill(cbxCartCOStyle, WidgetFolders(theme, u"cartbtn-"_s));
        QStringList icons;
        // The folder name is joined without a separator, so FThemesWgDir has to end with a slash.
        if (!theme.FThemesWgDir.isEmpty())
            icons = QDir(theme.FThemesWgDir + u"shopcart-icons/"_s)
                        .entryList({u"*.png"_s}, QDir::Files, QDir::Name);
        Refill(cbxCartCOIcon, icons);
    }
    if (starts("sharebox"))
        FillSharebox(theme, site);
    if (starts("PA-"))
        FillThumbnails(theme, site);
}

void TQxThemeStylePages::FillSlider(TQxTheme &theme)
{
    QStringList files;
    theme.GetSlideList(files, false);
    lbxSlides->clear();
    // Entries count from 1 while the file list counts from 0: the first file is listed as
    // "slide1=" and its name.
    for (qsizetype i = 0; i < files.size(); ++i)
        lbxSlides->addItem(u"slide"_s + QString::number(i + 1) + u'=' + files[i]);
    // Title and text belong to a selected slide, and the refill above has dropped the selection.
    // They stay empty and disabled until a slide is selected.
    edtSlideTitle->clear();
    edtSlideTitle->setEnabled(false);
    mmoSlideText->clear();
    mmoSlideText->setEnabled(false);
    chkSliderShowCaptions->setChecked(theme.GetSliderShowCaptions());
    chkSliderHideOnPhones->setChecked(theme.GetSliderHideOnPhones());
    // Hiding the captions on phones makes sense only if the slider appears there and has captions.
    // The line reads the two boxes set just above, so it must stay after them.
    chkSliderHideCaptionsOnPhones->setEnabled(!chkSliderHideOnPhones->isChecked() &&
                                              chkSliderShowCaptions->isChecked());
    chkSliderHideCaptionsOnPhones->setChecked(theme.GetSliderHideCaptionsOnPhones());
    chkSliderShowNewButtons->setChecked(theme.GetSliderShowNavButtons());
    chkSliderShowIndicators->setChecked(theme.GetSliderShowIndicators());
    // Mode 1 means all topics and 2 one topic; every other value, unknown ones included, is shown
    // as the home page only.
    switch (theme.GetSliderPageMode()) {
    case 1:
        rbtSliderAllTopics->setChecked(true);
        break;
    case 2:
        rbtSliderTopic->setChecked(true);
        break;
    default:
        rbtSliderHomePageOnly->setChecked(true);
        break;
    }
    chkSliderCenterCaptions->setChecked(theme.GetSliderCenterCaptions());
    // Both callbacks are optional, and calling an empty std::function throws, hence the tests.
    // They run while FUpdating is still set.
    if (FUpdateSlideEnablers)
        FUpdateSlideEnablers();
    if (lbxSlides->count() > 0 && lbxSlides->selectedItems().isEmpty() && FSlideSelected)
        FSlideSelected();
}

// The site must not be null; FillWidgetPages checks that before the call.
void TQxThemeStylePages::FillLogo(TQxSite *site)
{
    edtLogoLT->setText(SiteValue(*site, TQxSite::kRowLogoLeftText));
    edtLogoRT->setText(SiteValue(*site, TQxSite::kRowLogoRightText));
    edtLogoSlogan->setText(SiteValue(*site, TQxSite::kRowLogoSlogan));
    chkHideLogoOnPhones->setChecked(SiteValue(*site, TQxSite::kRowHideLogoOnPhones));
    chkHideSloganOnPhones->setChecked(SiteValue(*site, TQxSite::kRowHideSloganOnPhones));
}

void TQxThemeStylePages::FillSearchbox(TQxTheme &theme, TQxSite *site)
{
    Refill(cbxSearchStyle, WidgetFolders(theme, u"searchbox-"_s));
    if (!site)
        return;
    // The translated text replaces the row's default when the site stores no placeholder of its
    // own.
    edtSearchPH->setText(SiteValue(*site, TQxSite::kRowSearchBoxPlaceholder, _("Search...")));
    chkUseSearchBtn->setChecked(SiteValue(*site, TQxSite::kRowUseSEButton));
    // Follows the check box set on the line before and reaches every control in the group.
    SetEnabledDeep(pnlSearchBtn, chkUseSearchBtn->isChecked());
    SelectListItem(cbxSearchBtnSize, SiteValue(*site, TQxSite::kRowSEButtonSize));
    chkSearchBtnShadow->setChecked(SiteValue(*site, TQxSite::kRowSEButtonShadow));
    ShowOptionColor(nkcSearchBtnClr, SiteValue(*site, TQxSite::kRowSEButtonColor));
    chkUseSEBox->setChecked(SiteValue(*site, TQxSite::kRowUseSEBox));
}

void TQxThemeStylePages::FillSidebar(TQxTheme &theme)
{
    // The list holds "caption=value" entries, so a width of 3 selects the entry that ends with
    // "=3". A width the list does not offer selects nothing.
    SelectListValue(cbxSbWidth, QString::number(theme.GetSidebarWidth()));
    chxSbFullH->setChecked(theme.GetSidebarFullH());
    cbxSbPos->setCurrentIndex(theme.GetSidebarRight() ? 1 : 0);
}

void TQxThemeStylePages::FillMenu(TQxTheme &theme)
{
    SelectListValue(cbxMenuCollapseWidth, QString::number(theme.GetMenuCollapseBreakpoint()));
    // Any style other than exactly "icon" is shown as text, so one of the two buttons is always
    // checked.
    const bool icon = theme.GetDropMenuStyle() == u"icon"_s;
    rbtDropMenuAsIcon->setChecked(icon);
    rbtDropMenuAsText->setChecked(!icon);
    chkAutoOpenSubmenu->setChecked(theme.GetOpenSubmenuOnHover());
}

void TQxThemeStylePages::FillFooters(TQxSite *site, bool small)
{
    if (small) {
        const int count = SiteValue(*site, TQxSite::kRowFooterSmallSectionCount);
        // Qt does not let the checked button of an exclusive group be unchecked by code. With a
        // stored count of 5, the button of the previous fill would stay checked if the exclusive
        // mode were not switched off for the loop.
        QRadioButton *choices[] = {rbtSF0Sec, rbtSF1Sec, rbtSF2Sec, rbtSF3Sec};
        // A count the page does not offer checks none of them.
        for (QRadioButton *choice : choices)
            choice->setAutoExclusive(false);
        for (int n = 0; n < 4; ++n)
            choices[n]->setChecked(n == count);
        // Switched on again so that a click by the user still unchecks the other three.
        for (QRadioButton *choice : choices)
            choice->setAutoExclusive(true);
        return;
    }
    const int count = SiteValue(*site, TQxSite::kRowFooterFatSectionCount);
    // The count is used directly as the list index, so one outside the list must become -1.
    cbxFFNSec->setCurrentIndex(count >= 0 && count < cbxFFNSec->count() ? count : -1);
    // Both the site's base element and the sections element may be missing. The pointer is then
    // null, and the loop below looks up no section.
    const TXMLTag *sections =
        QxSettings::SiteBase(*site)
            ? QxSettings::SiteBase(*site)->FindTag(TQxSite::kRowFooterFatSectionCount.Element)
            : nullptr;
    for (int n = 0; n < 6; ++n) {
        // Section n + 1 is in use when the count reaches it: a count of 4 enables the sliders 0 to
        // 3 and disables 4 and 5. Widths are read for all six, so the disabled sliders are filled
        // as well.
        lblFFSecW[n]->setEnabled(count >= n + 1);
        tbFFSecW[n]->setEnabled(count >= n + 1);
        const TXMLTag *section =
            sections ? sections->FindTag(u"section"_s + QString::number(n + 1)) : nullptr;
        tbFFSecW[n]->setValue(QxSettings::Get(section, QxElementRows::kRowFooterSection_Width));
    }
}

void TQxThemeStylePages::FillSharebox(TQxTheme &theme, TQxSite *site)
{
    int size = 2;
    QString set;
    if (theme.FHtmlIni) {
        size = theme.FHtmlIni->ReadInteger(u"Sharebox"_s, u"buttons-size"_s, 2);
        set = theme.FHtmlIni->ReadString(u"Sharebox"_s, u"buttons"_s, QString());
    }
    // The list runs from the largest size number to the smallest: 3 gives index 0, 2 gives 1 and 1
    // gives 2. Any other number falls back to the middle entry.
    cbxSLSetSize->setCurrentIndex(size == 1 ? 2 : size == 3 ? 0 : 1);
    Refill(cbxSLSet, WidgetFolders(theme, u"sharebtn-"_s));
    // Has to follow the Refill, which empties the list and leaves it without a selection.
    SelectListValue(cbxSLSet, set);
    SelectListValue(cbxSLAnim, theme.GetShareLinksAnim());
    if (!site)
        return;
    // Ties the two widgets of a network to their two site rows, so one loop fills them all. The
    // rows are held by reference, not copied. RSS has no account field and is handled after the
    // loop.
    struct TNetwork
    {
        QCheckBox *Check;
        QLineEdit *Account;
        const QxSettings::TRow<QxSettings::TKind::Bool> &Enabled;
        const QxSettings::TRow<QxSettings::TKind::String> &Value;
    };
    const TNetwork networks[] = {
        {chkSLFacebook, edtSLFacebook, TQxSite::kRowShareFacebookEnabled,
         TQxSite::kRowShareFacebookAccount},
        {chkSLTwitter, edtSLTwitter, TQxSite::kRowShareTwitterEnabled,
         TQxSite::kRowShareTwitterAccount},
        {chkSLEmail, edtSLEmail, TQxSite::kRowShareEmailEnabled, TQxSite::kRowShareEmailAccount},
        {chkSLPinterest, edtSLPinterest, TQxSite::kRowSharePinterestEnabled,
         TQxSite::kRowSharePinterestAccount},
        {chkSLLinkedIn, edtSLLinkedIn, TQxSite::kRowShareLinkedInEnabled,
         TQxSite::kRowShareLinkedInAccount},
        {chkSLYoutube, edtSLYoutube, TQxSite::kRowShareYoutubeEnabled,
         TQxSite::kRowShareYoutubeAccount},
        {chkSLInstagram, edtSLInstagram, TQxSite::kRowShareInstagramEnabled,
         TQxSite::kRowShareInstagramAccount},
    };
    for (const TNetwork &network : networks) {
        network.Check->setChecked(SiteValue(*site, network.Enabled));
        network.Account->setText(SiteValue(*site, network.Value));
    }
    chkSLRSS->setChecked(SiteValue(*site, TQxSite::kRowUseRSS));
}

void TQxThemeStylePages::FillThumbnails(TQxTheme &theme, TQxSite *site)
{
    Refill(cbxGalleryIdxFrm, WidgetFolders(theme, u"thbfrm-"_s));
    if (!site)
        return;
    const QString size = SiteValue(*site, TQxSite::kRowGalleryThumbnailSize);
    // A size other than exactly "large" or "medium" is shown as the first entry.
    cbxGalleryIdxSize->setCurrentIndex(size == u"large"_s ? 2 : size == u"medium"_s ? 1 : 0);
    const int height = SiteValue(*site, TQxSite::kRowGalleryPictureMaxHeight);
    // A height of 0 is kept by the first entry and is not looked up. Other heights are matched as
    // text with their unit, so 600 looks for "600px".
    if (height == 0)
        cbxMaxPhotoH->setCurrentIndex(0);
    else
        SelectListValue(cbxMaxPhotoH, QString::number(height) + u"px"_s);
}

// The option editors that do not depend on the element

void TQxThemeStylePages::FillThemeOptions(TQxTheme *theme)
{
    if (!theme)
        return;
    // The guard on the next line sets the flag to false at the end, whatever it was before. Do not
    // call this from within FillElement: the rest of that fill would then run with the change
    // handlers active.
    FUpdating = true;
    const auto done = qScopeGuard([this] { FUpdating = false; });

    chkHDateFlat->setChecked(theme->GetHDateFlat());
    SelectListItem(cbxHDateSize, QString::number(theme->GetHDateSize()));
    const int type = theme->GetHDateType();
    // The type is the list index itself, so a number outside the list selects nothing.
    cbxHDateType->setCurrentIndex(type >= 0 && type < cbxHDateType->count() ? type : -1);
    ShowOptionColor(nkcHDateBd, theme->GetHDateColorBorder());
    ShowOptionColor(nkcHDateBg, theme->GetHDateColorBackground());
    ShowOptionColor(nkcHDateFg, theme->GetHDateColorForeground());

    cbxFoldUnfoldSymbol->clear();
    // The blank first entry stands for no symbol. It is also what remains when the symbol file
    // cannot be opened.
    cbxFoldUnfoldSymbol->addItem(QString());
    QFile symbols(ProgramServices().DataDir() + u"ui/fold-symbols.txt"_s);
    if (symbols.open(QIODevice::ReadOnly)) {
        // Accepts all three kinds of line ending. Empty lines are dropped by the split, lines of
        // blanks by the test in the loop.
        const QStringList lines =
            QString::fromUtf8(symbols.readAll())
                .split(QRegularExpression(u"\r\n|\r|\n"_s), Qt::SkipEmptyParts);
        for (const QString &line : lines)
            if (!line.trimmed().isEmpty())
                cbxFoldUnfoldSymbol->addItem(line.trimmed());
    }
    // Must come after the list is rebuilt, since clearing it drops the selection. An empty icon
    // matches the blank entry at index 0.
    SelectListItem(cbxFoldUnfoldSymbol, theme->GetAccordeonIcon());
    ShowOptionColor(nkcFoldUnfoldColor, theme->GetAccordeonIconColor());
    SelectListItem(cbxFoldUnfoldSize, theme->GetAccordeonIconSize());
    chkFoldUnfoldInverted->setChecked(theme->GetAccordeonIconInverted());

    ShowOptionColor(nkcBtnOnOffActivated, theme->GetBtnOnOffColorActivated());
    ShowOptionColor(nkcBtnOnOffDeactivated, theme->GetBtnOnOffColorDeactivated());
}
