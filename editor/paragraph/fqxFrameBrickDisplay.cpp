// How the whole paragraph is shown: its display mode, style, alert colour, background opacity,
// minimum height and the placement of its object, with the enablers of the background controls
// and the replacement of the paragraph in the live design page.
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxDesignPartGeneration.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/paragraph/uqxParagBackground.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "app/sNKColorBox.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "editor/topics/uqxChromiumView.h"
#include "generator/pages/uqxContentRules.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Edge in pixels of the icon in front of a display mode. The display, style and alert lists ask
// for rows of at least this plus 4, so 20.
constexpr int kIconSize = 16;

// The stored style value that switches the background panel on. It is compared with the part of a
// list entry after its last "=", not with the caption.
const QString kParallax = u"qx-parallax"_s;

// Entry effects of a paragraph's background are left out of what the editor renders for the
// live page, whatever way the rendering ends.
class TSkipBkgEffect
{
public:
    // The former flag is remembered rather than assumed false, so guards may nest: the inner one
    // puts back true and only the outer one restores the state from before.
    TSkipBkgEffect()
        : FFormer(QxSettings::InPlaceRefresh())
    {
        QxSettings::SetInPlaceRefresh(true);
    }
    ~TSkipBkgEffect() { QxSettings::SetInPlaceRefresh(FFormer); }
    TSkipBkgEffect(const TSkipBkgEffect &) = delete;
    TSkipBkgEffect &operator=(const TSkipBkgEffect &) = delete;

private:
    bool FFormer;
};

using TDrawEntry = TQxDrawItem;

// The value of the selected entry of a list of name=value entries: the text after the last "=",
// the whole entry without one; nothing selected gives the empty value.
QString SelectedValue(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return QString();
    const QString entry = combo->itemText(combo->currentIndex());
    const qsizetype equal = entry.lastIndexOf(u'=');
    return equal < 0 ? entry : entry.mid(equal + 1);
}

QString CaptionOfEntry(const QString &entry)
{
    // The caption ends at the first "=" while SelectedValue starts after the last one: "A=B=c" is
    // shown as "A" and stored as "c".
    const qsizetype equal = entry.indexOf(u'=');
    return equal < 0 ? entry : entry.left(equal);
}

// A colour box that shows no colour holds the program's "none" colour.
bool HasColor(const TNKColorBox *box)
{
    // A missing box counts as no colour. Real black, #000000, differs from the marker in its last
    // digit and does count as a colour.
    return box && box->SelectedHTML().compare(u"#000001"_s, Qt::CaseInsensitive) != 0;
}

// The element at the path is freed: a missing value reads as its default again.
void RemoveValue(TXMLTag *brick, const QString &path)
{
    if (brick)
        brick->DeleteTag(path);
}

// The HTML with "span" + width in front of its first class list, unless that list has it.
QString WithGridClass(const QString &html, int width)
{
    static const QString attr = u"class=\""_s;
    const qsizetype at = html.indexOf(attr);
    if (at < 0)
        return html;
    // With width 6, class="qx-para" becomes class="span6 qx-para". HTML without a complete class
    // attribute comes back unchanged.
    const qsizetype from = at + attr.size();
    const qsizetype to = html.indexOf(u'"', from);
    if (to < 0)
        return html;
    const QString grid = u"span"_s + QString::number(width);
    // The list is split into whole names, so an existing span12 is not mistaken for span1.
    const QStringList classes = html.mid(from, to - from).split(u' ', Qt::SkipEmptyParts);
    if (classes.contains(grid))
        return html;
    QString result = html;
    result.insert(from, grid + u' ');
    return result;
}

// A typed minimum height as stored: a whole number above 0 followed by "px" or "%"; nothing for
// any other text.
std::optional<QString> MinHeightValue(const QString &typed)
{
    // "300" and "300px" both give "300px", and "50%" stays "50%". The match is case-sensitive, so
    // the caller lowers the text first. "12.5%", "0" and "-5" give nothing, because only a
    // positive whole number passes.
    QString text = typed;
    QString unit = u"px"_s;
    if (text.contains(u'%')) {
        text.remove(text.indexOf(u'%'), 1);
        unit = u"%"_s;
    } else if (text.contains(u"px"_s)) {
        text.remove(text.indexOf(u"px"_s), 2);
    }
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    if (!number || value <= 0)
        return std::nullopt;
    return QString::number(value) + unit;
}

// Moves the paragraph's object to its placement n; center gives a centred object its centred
// text (a form keeps its own alignment).
QString PlacementScript(int n, bool center)
{
    const QString C = center ? uR"JS(.css("text-align", "center"))JS"_s : QString();
    const QString before = uR"JS($("{PARA} .pobj").insertBefore($("{PARA} .ptext")))JS"_s;
    const QString clear = uR"JS(.css("margin", "").css("text-align", ""))JS"_s;
    // Placements 1 and 3 set the same classes here; RestructureScript tells them apart by putting
    // the object after or before the text. 2 floats it right and 4 left, while 0 and 5 centre it
    // above or below the text by automatic margins.
    switch (n) {
    case 0:
        return before +
               uR"JS(.removeClass( "float-r float-l flexobj obj-after"))JS"
               uR"JS(.addClass( "obj-before" ))JS"
               uR"JS(.css("margin", "0px auto"))JS"_s +
               C;
    case 1:
        return before +
               uR"JS(.addClass("flexobj"))JS"
               uR"JS(.removeClass( "obj-before float-l obj-after float-r"))JS"_s +
               clear;
    case 2:
        return before +
               uR"JS(.removeClass( "obj-before float-l obj-after flexobj"))JS"
               uR"JS(.addClass( "float-r" ))JS"_s +
               clear;
    case 3:
        return before +
               uR"JS(.addClass("flexobj"))JS"
               uR"JS(.removeClass( "obj-before float-r obj-after float-l"))JS"_s +
               clear;
    case 4:
        return before +
               uR"JS(.removeClass( "obj-before float-r obj-after flexobj"))JS"
               uR"JS(.addClass( "float-l" ))JS"_s +
               clear;
    case 5:
        return uR"JS($("{PARA} .pobj").insertAfter($("{PARA} .ptext")))JS"
               uR"JS(.removeClass( "obj-before float-r float-l flexobj"))JS"
               uR"JS(.addClass( "obj-after" ))JS"
               uR"JS(.css("margin", "0px auto"))JS"_s +
               C;
    default:
        return QString();
    }
}

// Puts the object of the paragraph whose id is uid where placement n wants it: side by side
// placements (1 and 3) wrap the paragraph's content in an "aside" beside the object, the others
// take it out again.
QString RestructureScript(int n, const QString &uid)
{
    // The object is taken out before the content is wrapped, so it ends up beside the "aside" and
    // not inside it. Going from 3 to 1 keeps the existing wrapper and only moves the object from
    // the front to the end. The copy made by clone() carries no event handlers of the old object.
    return u"var nLayout = "_s + QString::number(n) + u";var p = $(document.getElementById("_s +
           EncodeJSONString(uid) + u"));"_s +
           uR"JS((function(){var o=p.find(".pobj").first();if(!o.length)return;
var obj=o.clone();o.remove();
var txt=p.find(".ptext").first(),ttl=p.find("h2"),aside=p.find(".aside").first();
var side=nLayout==1||nLayout==3;
if(aside.length&&!side){aside.replaceWith(aside.contents());p.removeClass("flexrow");}
else if(!aside.length&&side){p.wrapInner('<div class="aside"></div>');p.addClass("flexrow");}
if(nLayout==0){if(ttl.length)obj.insertAfter(ttl.last());else p.prepend(obj);}
else if(nLayout==1||nLayout==5){p.append(obj);}
else if(nLayout==2||nLayout==4){if(txt.length)obj.insertBefore(txt);else p.append(obj);}
else if(nLayout==3){p.prepend(obj);}})();)JS"_s;
}

} // namespace

// The symbols of a folding title, and whether one paragraph only is open at a time, wired to the
// title of the paragraph "{PARA}": the title folds and unfolds the text and object below it.
QString FoldTitleScript(const QString &symbols, bool onlyOne)
{
    // The text before the first blank marks an open title and the rest a folded one: "- +" gives
    // "-" and "+". Without a blank the folded symbol is empty.
    const qsizetype blank = symbols.indexOf(u' ');
    const QString unfolded = blank < 0 ? symbols : symbols.left(blank);
    const QString folded = blank < 0 ? QString() : symbols.mid(blank + 1);
    // The title starts folded and carries its folded symbol; an empty open symbol means that no
    // symbols are set. The body is the element after the title, plus the next one if that is a
    // text or an object. Dropping earlier click handlers first lets the script run repeatedly on
    // one title, where a second handler would fold it straight back.
    return uR"JS((function(X,O,one){var t=$("{PARA} h2.qxtt");if(!t.length)return;
var body=function(t){var n=t.next(),m=n.next();
return(m.hasClass("ptext")||m.hasClass("pobj"))?n.add(m):n;};
t.css("cursor","pointer");body(t).slideUp(0);if(X)t.attr("data-before",O);
t.off("click").click(function(){if(one)$(".qx-para").find("h2.qxtt").not(t).each(function(){
var o=$(this);body(o).slideUp();if(X)o.attr("data-before",O);});
body(t).slideToggle();if(X)t.attr("data-before",t.attr("data-before")==O?X:O);});})()JS"_s +
           EncodeJSONString(unfolded) + u',' + EncodeJSONString(folded) + u',' +
           (onlyOne ? u"true"_s : u"false"_s) + u");"_s;
}

namespace {

QIcon DisplayIcon(int index)
{
    // The first three icons belong to the fixed modes. Entries from index 3 on share the last one,
    // so index 7 is clamped to 3.
    static const QString icons[] = {u"eye-plus-outline"_s, u"eye-minus-outline"_s, u"close"_s,
                                    u"auto-fix"_s};
    TDataModule1 *module = DataModule1();
    return module ? module->Icon(icons[qBound(0, index, 3)]) : QIcon();
}

} // namespace

// Rendering and replacing

namespace {

// The paragraph as the design page around it shows it (with bSkipBkgEffect, its entry effects
// left out); the style rules its background needs go to css.
QString RenderParag(TQxTopic &topic, TXMLTag *brick, const std::function<QString()> &language,
                    QString *css, bool bSkipBkgEffect = true)
{
    // The optional keeps the guard alive until the function returns, and so over the whole
    // generation. Without bSkipBkgEffect the flag stays as the caller left it.
    std::optional<TSkipBkgEffect> skip;
    if (bSkipBkgEffect)
        skip.emplace();
    TQxDesignPartGeneration generation(*topic.FParentSite, language);
    TQxGenerator &gen = generation.Gen;
    const QString html = GenerateBrick(gen, topic, brick, true, false, false);
    // The rules are read after GenerateBrick, since the generator gathers them while it writes the
    // HTML.
    if (css)
        *css = gen.FGP_DocCss;
    return html;
}

} // namespace

// Renders the paragraph from its stored values and swaps it into the open page. A caller must
// therefore write its setting first, or the page shows the old state again.
void TQxFrameBrick::ReplaceParagInPage(bool bGridClass, bool bToggleStep, bool bSkipBkgEffect)
{
    if (!FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    QString css;
    QString html = RenderParag(*FTopic, FBrickVal, FDesignLanguage, &css, bSkipBkgEffect);
    if (bGridClass) {
        // A paragraph without a stored width takes the one the slider shows. Width 12 is the full
        // row and needs no grid class.
        const int width =
            QxSettings::GetOr(FBrickVal, QxElementRows::kRowFrame_Width, tbWidth->value());
        if (width != 12)
            html = WithGridClass(html, width);
    }
    PutParagInPage(html, css);
    // The fresh HTML comes without the click handler that a script gave the old title, so folding
    // has to be wired again.
    if (bToggleStep && FTopic->GetToggleParags())
        ApplyToggleOnParag(FBrickVal);
}

// Takes finished HTML, so a caller can supply its own rendering. The prefix is script text put
// directly in front of the replacement and runs with it in the same call. The style sheet is sent
// ahead of the HTML, so that the new paragraph finds its background rules when it appears.
void TQxFrameBrick::PutParagInPage(const QString &html, const QString &css, const QString &prefix)
{
    if (!FTopic || !FBrickVal)
        return;
    const QString uid = FTopic->BrickVal_GetUId(FBrickVal);
    // The background rules go into one sheet of the paragraph's own, replaced at every change.
    if (!css.isEmpty())
        RunPageScript(FrameBrickStyleScript(u"bkg-"_s + uid, css));
    // What the page held goes whole, the container of a paragraph beside its picture with it,
    // whatever the paragraph is now: the new HTML brings its own.
    RunJS(prefix + BkgReplaceScript(uid), html);
    // The page's load sized such a paragraph; the new one is sized the same way.
    if (QxSettings::Get(FBrickVal, QxElementRows::kRowFrame_AsidePosition) != u"no"_s)
        RunPageScript(ParagAsideWidthScript(uid));
}

void TQxFrameBrick::ApplyToggleOnParag(TXMLTag *ABrickVal)
{
    // Callers need not check beforehand: a topic that does not fold its paragraphs, or a paragraph
    // whose title does not fold, is left alone.
    if (!FTopic || !ABrickVal || !FTopic->FParentSite || !FTopic->GetToggleParags() ||
        !FTopic->BrickVal_IsToggleTitle(ABrickVal))
        return;
    // The paragraph in the page is the one to wire: its callers have put it there.
    TQxSite &site = *FTopic->FParentSite;
    // Without a new theme the symbols are empty; the title then still folds, only without a mark.
    const QString symbols = site.FNewTheme ? site.FNewTheme->GetAccordeonIcon() : QString();
    RunPageScript(FrameBrickScript(FoldTitleScript(symbols, FTopic->AccordeonUnfoldOnlyOne()),
                                   site.ElementHandle(ABrickVal), QString()));
}

// Display and style

void TQxFrameBrick::cbxParaDisplayChange(QObject *)
{
    if (!FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    TQxSite &site = *FTopic->FParentSite;
    const int index = cbxParaDisplay->currentIndex();
    if (index < 0)
        return;
    // The first entries are fixed by position: 0 shown, 1 hidden, 2 not generated. From 3 on the
    // entry's own text is stored as the mode, so reordering the list or translating those entries
    // would change what is stored.
    if (index == 1 || index == 2) {
        site.WriteLocString(FBrickVal, u"generatedmode"_s,
                            index == 1 ? u"hidden"_s : u"notgenerated"_s);
        // A hidden or not generated paragraph stays in the design page and is only marked by a
        // class, so it can still be selected and shown again.
        RunJS(uR"JS($("{PARA}").addClass("lve-not-generated"))JS"_s);
    } else if (index >= 3) {
        site.WriteLocString(FBrickVal, u"generatedmode"_s, cbxParaDisplay->itemText(index));
        ReplaceParagInPage(true, true);
    } else {
        // If the main value is "hidden", removing the language's own value would hide the
        // paragraph again, so "visible" has to be written for that language. If the main value is
        // "visible", removal is enough.
        if (site.SiteIsMultilingual()) {
            // The language falls back to the main value when that one shows the paragraph.
            if (FBrickVal->ReadString(u"generatedmode"_s, u"visible"_s) == u"visible"_s)
                RemoveValue(FBrickVal, u"generatedmode"_s + site.FML_LangISO639Ext);
            else
                site.WriteLocString(FBrickVal, u"generatedmode"_s, u"visible"_s);
        } else {
            RemoveValue(FBrickVal, u"generatedmode"_s);
        }
        RunJS(uR"JS($("{PARA}").removeClass("lve-not-generated"))JS"_s);
    }
    FTopic->SetModified(true);
}

// "fade-in" becomes "Fade In". Only the first dash is replaced, so "fade-in-up" becomes "Fade
// In-up"; an entry without a dash is returned as it is, its first letter included.
QString TQxFrameBrick::DisplayEntryCaption(const QString &entry)
{
    const qsizetype dash = entry.indexOf(u'-');
    if (dash < 0)
        return entry;
    const auto capital = [](QString word) {
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
        return word;
    };
    return capital(entry.left(dash)) + u' ' + capital(entry.mid(dash + 1));
}

void TQxFrameBrick::cbxParaDisplayDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                           bool bSelected)
{
    if (Index < 0 || Index >= cbxParaDisplay->count())
        return;
    const QPalette palette = cbxParaDisplay->palette();
    painter->fillRect(Rect, bSelected ? palette.highlight() : palette.base());
    // The icon is centred in height: a row of 20 leaves 2 pixels above and below it. The text
    // starts at 20, which leaves 2 pixels on either side of the icon.
    DisplayIcon(Index).paint(
        painter,
        QRect(Rect.left() + 2, Rect.top() + (Rect.height() - kIconSize) / 2, kIconSize, kIconSize));
    painter->setPen(palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(Rect.adjusted(kIconSize + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      DisplayEntryCaption(cbxParaDisplay->itemText(Index)));
}

void TQxFrameBrick::cbxParaStyleChange(QObject *)
{
    if (!FTopic || !FBrickVal)
        return;
    const QString value = SelectedValue(cbxParaStyle);
    FTopic->BrickVal_SetCSSParaStyle(FBrickVal, value);
    FTopic->SetModified(true);
    // The title alignment, full height and top text settings are dropped along with the style, so
    // choosing qx-parallax again later starts from their defaults.
    if (value != kParallax) {
        for (const QString &path : {QxSettings::StoredPath(QxElementRows::kRowFrame_TitleAlign),
                                    QxSettings::StoredPath(QxElementRows::kRowFrame_FullHeight),
                                    QxSettings::StoredPath(QxElementRows::kRowFrame_TopText)})
            RemoveValue(FBrickVal, path);
    } else {
        // The boxes are filled by code here, so FUpdating is raised for handlers that test it;
        // otherwise they would take this for a choice of the user. It drops back at the end of the
        // branch, before the page is refreshed.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        {
            // Only the list shows colour: the paragraph's background stays as stored.
            const QSignalBlocker blocker(cbxBkgParag);
            cbxBkgParag->setCurrentIndex(0);
        }
        chkParagFullHeight->setChecked(
            QxSettings::Get(FBrickVal, QxElementRows::kRowFrame_FullHeight));
        chkParagTopText->setChecked(QxSettings::Get(FBrickVal, QxElementRows::kRowFrame_TopText));
    }
    const int width =
        QxSettings::GetOr(FBrickVal, QxElementRows::kRowFrame_Width, tbWidth->value());
    // A paragraph of width 6 that takes this style needs the whole page laid out again. At width
    // 12, or with another style, replacing the one paragraph will do.
    if (width != 12 && value == kParallax) {
        // The background spans the row: the page's grid changes.
        if (FView)
            FView->Reload();
    } else {
        // The toggle step stays off because folding is wired once at the end of the method.
        ReplaceParagInPage(true, false);
        UpdateParallaxEnablers();
    }
    if (FTopic->GetToggleParags())
        ApplyToggleOnParag(FBrickVal);
}

void TQxFrameBrick::cbxParaStyleDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                         bool bSelected)
{
    if (Index < 0 || Index >= cbxParaStyle->count())
        return;
    const QPalette palette = cbxParaStyle->palette();
    painter->fillRect(Rect, bSelected ? palette.highlight() : palette.base());
    painter->setPen(palette.color(!cbxParaStyle->isEnabled() ? QPalette::PlaceholderText
                                  : bSelected                ? QPalette::HighlightedText
                                                             : QPalette::Text));
    painter->drawText(Rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      CaptionOfEntry(cbxParaStyle->itemText(Index)));
}

void TQxFrameBrick::UpdateParallaxEnablers()
{
    // All states below come from what the controls show, not from the stored paragraph, so a
    // caller has to fill the controls first.
    const QString style = SelectedValue(cbxParaStyle);
    const bool parallax = style == kParallax;
    pnlParallax->setVisible(parallax);
    btnEditCSSStyle->setVisible(!parallax);
    pnlAlert->setVisible(style == u"alert"_s);
    if (parallax) {
        // The background kinds go by list position: 0 colour, 1 picture, 2 video.
        const int kind = cbxBkgParag->currentIndex();
        const bool color = kind == 0, picture = kind == 1, video = kind == 2;
        // The slide and blur effects need a picture or two colours; a single colour or a video
        // leaves them off.
        const bool gradient =
            picture || (color && HasColor(clrParagBkg1) && HasColor(clrParagBkg2));
        chkParagSlideEffect->setEnabled(gradient);
        chkParagBlurEffect->setEnabled(gradient);
        chkParagDarkText->setEnabled(picture || video || (color && HasColor(clrParagBkg1)));
        // For a picture the last opacity entry switches the first colour off: in a list of ten
        // that is index 9.
        clrParagBkg1->setEnabled(color || (picture && cbxParagImgOpacity->currentIndex() !=
                                                          cbxParagImgOpacity->count() - 1));
        // This reads the enabled state set just above, so the order matters. The second colour is
        // offered only once a first one is chosen.
        clrParagBkg2->setVisible(clrParagBkg1->isEnabled() && HasColor(clrParagBkg1));
        nklBkgParagImg->setVisible(picture || video);
        nklBkgParagImg->setToolTip(picture ? _("Browse Picture") : _("Browse Video"));
        // Follows the dark text box as just set: opacity needs a picture or a first colour and is
        // off for a video.
        const bool opacity = chkParagDarkText->isEnabled() && !video;
        cbxParagImgOpacity->setEnabled(opacity);
        // isHidden() tells whether the link itself was hidden. isVisible() would also be false
        // while a parent is not on screen, and the position button would then stay hidden.
        btnParagBkgImgPos->setVisible(!nklBkgParagImg->isHidden() && !video);
    }

    // The folding buttons of a topic that folds its paragraphs.
    if (!FTopic || !FTopic->GetToggleParags()) {
        sbtToggleParag->hide();
        sbtToggleParagOff->hide();
        return;
    }
    bool enable = false;
    bool toggle = false;
    if (FBrickVal && FTopic->FParentSite) {
        const QString title =
            HTMLToText(FTopic->FParentSite->ReadLocString(FBrickVal, u"title"_s, QString()))
                .trimmed();
        // Folding needs a title to click on. Markup is stripped first, so a title of tags and
        // blanks counts as empty; a paragraph that shows its date cannot fold either.
        enable = !title.isEmpty() && !FBrickVal->ReadBool(u"showhdate"_s, false);
        toggle = FTopic->BrickVal_IsToggleTitle(FBrickVal);
    }
    sbtToggleParag->setEnabled(enable);
    sbtToggleParagOff->setEnabled(enable);
    // The two buttons take turns in one role: the "Off" one appears when the title already folds.
    sbtToggleParagOff->setVisible(toggle);
    sbtToggleParag->setVisible(!toggle);
}

// Alert colour, opacity and minimum height

void TQxFrameBrick::cbxParagAlertColorChange(QObject *)
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    QxSettings::Write(FBrickVal, QxElementRows::kRowFrame_AlertStyle,
                      SelectedValue(cbxParagAlertColor));
    FTopic->SetModified(true);
    // Rendered with its effects: the box is no background of the paragraph.
    ReplaceParagInPage(false, false, false);
}

void TQxFrameBrick::cbxParagAlertColorDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                               bool)
{
    // One swatch for each of the first four entries; later ones draw nothing. The selection state
    // is ignored, so the selected entry looks like the rest.
    static const QStringList swatches{u"#dff0d8"_s, u"#d9edf7"_s, u"#fcf8e3"_s, u"#f2dede"_s};
    if (!FTopic || !FTopic->FParentSite || Index < 0 || Index >= swatches.size())
        return;
    painter->fillRect(Rect.adjusted(1, 1, -1, -1), QColor(swatches.at(Index)));
}

void TQxFrameBrick::cbxParagImgOpacityChange(QObject *)
{
    if (FUpdating || !FTopic || !FBrickVal || cbxParagImgOpacity->currentIndex() < 0)
        return;
    // Stored counting from 1: index 0 is written as 1 and index 9 as 10. The check above keeps
    // "nothing selected", -1, from being stored as 0.
    QxSettings::Write(FBrickVal, QxElementRows::kRowFrame_BkgOpacity,
                      cbxParagImgOpacity->currentIndex() + 1);
    FTopic->SetModified(true);
    const QString css = FTopic->BrickVal_GetCssBkgStyles(FBrickVal);
    if (!css.isEmpty())
        RunPageScript(FrameBrickStyleScript(u"bkg-"_s + FTopic->BrickVal_GetUId(FBrickVal), css));
    ReplaceParagInPage(false, false);
    if (cbxParaObj->currentIndex() > 0)
        ApplyParagObject(FBrickVal);
    UpdateParaLayout();
    // Comes after the replacement, because a handler wired earlier would have gone with the old
    // element.
    if (FTopic->GetToggleParags())
        ApplyToggleOnParag(FBrickVal);
    UpdateParallaxEnablers();
}

void TQxFrameBrick::cbxParagMinHeightChange(QObject *)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    const QString text = cbxParagMinHeight->currentText().trimmed().toLower();
    if (text.isEmpty()) {
        RemoveValue(FBrickVal, u"design.minheight"_s);
    } else {
        // This runs at every keystroke, so half-typed text such as "p" is normal: it leaves the
        // stored height and the page as they were. Only an emptied box removes the height.
        const std::optional<QString> value = MinHeightValue(text);
        if (!value)
            return;
        FBrickVal->WriteString(u"design.minheight"_s, *value);
    }
    FTopic->SetModified(true);
    ReplaceParagInPage(false, false);
}

// Object placement

void TQxFrameBrick::cbxBrickLayoutChange(QObject *)
{
    if (FUpdating || !FTopic || !FBrickVal || cbxBrickLayout->currentIndex() < 0)
        return;
    // The number after the "=" is the placement, which need not equal the list index. Text that is
    // no number reads as 0.
    const int n = SelectedValue(cbxBrickLayout).toInt();
    QxSettings::Write(FBrickVal, QxElementRows::kRowFrame_Layout, n);
    FTopic->SetModified(true);
    // Catalogue pages and paragraphs with multiple links are not rearranged by script; the whole
    // page is loaded again.
    if (FTopic->GetType() == u"catalogue"_s ||
        FTopic->BrickVal_GetFieldUsed(FBrickVal, u"multilinks"_s, false)) {
        if (FView)
            FView->Reload();
    } else {
        // The classes are set first, because the second script clones the object with them and
        // puts the clone in its final place.
        RunJS(PlacementScript(n, cpParaForm->isHidden()));
        RunPageScript(RestructureScript(n, FTopic->BrickVal_GetUId(FBrickVal)));
    }
    {
        // The spin box holds the list index, not n. Its signal is blocked so that following the
        // list does not start another change.
        const QSignalBlocker blocker(spinBrickLayout);
        spinBrickLayout->setValue(cbxBrickLayout->currentIndex());
    }
    if (FTopic->BrickVal_GetFieldUsed(FBrickVal, u"form"_s, false)) {
        // Centring a form is open only to placements 0 and 5, where the object stands above or
        // below the text.
        if (QCheckBox *center = findChild<QCheckBox *>(u"chkParaFormCenter"_s))
            center->setEnabled(n == 0 || n == 5);
    }
}

void TQxFrameBrick::spinBrickLayoutClick(QObject *Sender, bool bNext)
{
    {
        // The placement changes once, below.
        const QSignalBlocker blocker(cbxBrickLayout);
        // With nothing selected the step counts from the first entry, so "next" leads to the
        // second. At either end the index stays put: in a list of six, 5 plus 1 remains 5.
        if (cbxBrickLayout->currentIndex() < 0)
            cbxBrickLayout->setCurrentIndex(0);
        const int index = cbxBrickLayout->currentIndex() + (bNext ? 1 : -1);
        cbxBrickLayout->setCurrentIndex(qBound(0, index, cbxBrickLayout->count() - 1));
    }
    cbxBrickLayoutChange(Sender);
}

void TQxFrameBrick::cbxBrickLayoutDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                           bool bSelected)
{
    if (Index < 0 || Index >= cbxBrickLayout->count())
        return;
    const QPalette palette = cbxBrickLayout->palette();
    painter->fillRect(Rect, bSelected ? palette.highlight() : palette.base());
    if (!FBrickVal)
        return;
    // The file number is the entry's number plus 20: entry 3 is drawn from nl23.png. The row's
    // background is painted already, so the selection shows even when there is no picture.
    const QString file = ProgramServices().DataDir() + u"ui/layout/nl"_s +
                         QString::number(cbxBrickLayout->itemText(Index).toInt() + 20) + u".png"_s;
    if (!QFileInfo(file).isFile())
        return;
    const QPixmap picture(file);
    if (picture.isNull())
        return;
    // Pictures shrink to fit but are not enlarged: 200 by 50 in a row of 100 by 40 becomes 100 by
    // 25, while 30 by 20 keeps its size.
    QRect place(QPoint(0, 0),
                picture.size().scaled(Rect.size(), Qt::KeepAspectRatio).boundedTo(picture.size()));
    place.moveCenter(Rect.center());
    painter->drawPixmap(place, picture);
}

// Wiring

void TQxFrameBrick::ConnectDisplayOptions()
{
    // A TQxDrawnComboBox takes the drawing function itself; any other combo box gets a delegate.
    // Qt's setItemDelegate takes no ownership, so the delegate is handed the combo box at
    // construction.
    const auto drawn = [](QComboBox *combo, TDrawEntry draw, int minHeight) {
        if (auto *face = dynamic_cast<TQxDrawnComboBox *>(combo))
            face->SetDrawItem(std::move(draw), minHeight);
        else
            combo->setItemDelegate(new TQxDrawnItemDelegate(combo, std::move(draw), minHeight));
    };
    using namespace std::placeholders;
    drawn(cbxParaDisplay, std::bind(&TQxFrameBrick::cbxParaDisplayDrawItem, this, _1, _2, _3, _4),
          kIconSize + 4);
    drawn(cbxParaStyle, std::bind(&TQxFrameBrick::cbxParaStyleDrawItem, this, _1, _2, _3, _4),
          kIconSize + 4);
    drawn(cbxParagAlertColor,
          std::bind(&TQxFrameBrick::cbxParagAlertColorDrawItem, this, _1, _2, _3, _4),
          kIconSize + 4);
    drawn(cbxBrickLayout, std::bind(&TQxFrameBrick::cbxBrickLayoutDrawItem, this, _1, _2, _3, _4),
          40);

    // The user's choices only: the editor sets the lists itself while it loads.
    connect(cbxParaDisplay, &QComboBox::activated, this, [this] { cbxParaDisplayChange(); });
    connect(cbxParaStyle, &QComboBox::activated, this, [this] { cbxParaStyleChange(); });
    connect(cbxParagAlertColor, &QComboBox::activated, this,
            [this] { cbxParagAlertColorChange(); });
    connect(cbxParagImgOpacity, &QComboBox::activated, this,
            [this] { cbxParagImgOpacityChange(); });
    connect(cbxParagMinHeight, &QComboBox::activated, this, [this] { cbxParagMinHeightChange(); });
    // Only an editable combo box has a line edit. textEdited reports typing but not setText, so
    // text set by code stores nothing.
    if (QLineEdit *edit = cbxParagMinHeight->lineEdit())
        connect(edit, &QLineEdit::textEdited, this, [this] { cbxParagMinHeightChange(); });
    connect(cbxBrickLayout, &QComboBox::activated, this, [this] { cbxBrickLayoutChange(); });
    // Only the direction of the change counts. Typing 5 while the list stands at 2 moves it one
    // step to 3, and cbxBrickLayoutChange then sets the spin box back to 3. A value equal to the
    // list's index is ignored.
    connect(spinBrickLayout, &QSpinBox::valueChanged, this, [this](int value) {
        const int current = cbxBrickLayout->currentIndex();
        if (FUpdating || value == current)
            return;
        spinBrickLayoutClick(spinBrickLayout, value > current);
    });
}
