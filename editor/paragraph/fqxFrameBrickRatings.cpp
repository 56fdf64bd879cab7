// The display options of three list objects of a paragraph: ratings (stars, quotes, text size,
// list or slider, the reviewers' pictures), the timeline's style sheets, and cards (look, text
// overlay, horizontal scroll). Each option writes under the object's element and brings the
// object in the design page up to date.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKControls.h"
#include "editor/topics/uqxChromiumView.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

constexpr int kIconSize = 16;

// The value of the chosen entry: the text after the last "=", the whole entry without one.
QString ChosenValue(const QComboBox *combo)
{
    return EntryValue(combo->itemText(combo->currentIndex()));
}

// The style sheets a timeline list offers, each by its mask in the template scripts' "css/".
struct TTimelineSheet
{
    const char16_t *Pattern;
    // The page's managed style element of the sheet.
    const char16_t *Name;
};

const TTimelineSheet kLineSheet{u"tl-line*.css", u"timeline-line"};
const TTimelineSheet kPanelSheet{u"tl-panel*.css", u"timeline-panel"};
const TTimelineSheet kInvertedSheet{u"tl-inverted*.css", u"timeline-inverted"};

QString TimelineCssFolder()
{
    return ProgramServices().TemplatesDir() + u"scripts/css/"_s;
}

// The text of a timeline style sheet of the program's templates; nothing for a name that is no
// plain file name of the list's mask (the list only ever holds those).
std::optional<QString> TimelineSheetText(const QString &fileName, const TTimelineSheet &sheet)
{
    const QString pattern = QString::fromUtf16(sheet.Pattern);
    if (fileName.isEmpty() || QFileInfo(fileName).fileName() != fileName ||
        fileName.contains(u'\\') || fileName.startsWith(u'.') || !QDir::match(pattern, fileName) ||
        fileName.size() > 200)
        return std::nullopt;
    try {
        return ReadTextFile(TimelineCssFolder() + fileName);
    } catch (const std::runtime_error &error) {
        LogEvent(u"The timeline style sheet "_s + fileName + u" could not be read: "_s +
                 QString::fromLocal8Bit(error.what()));
        return QString();
    }
}

// Takes the managed style element of the sheet out of the page.
QString RemoveStyleScript(const QString &name)
{
    return u"(function(){var s=document.getElementById("_s +
           EncodeJSONString(u"qx-style-"_s + name) +
           u");if(s&&s.parentNode)s.parentNode.removeChild(s);})();"_s;
}

// The timeline's style sheet of the list: the first entry ("Default") removes the value, any
// other stores its file name; the sheet reaches the page before the object is drawn again.
void ChangeTimelineStyle(TQxFrameBrick &f, QComboBox *combo,
                         const QxSettings::TRow<QxSettings::TKind::String> &row,
                         const TTimelineSheet &sheet)
{
    const int index = combo->currentIndex();
    if (f.FUpdating || !f.FTopic || !f.FBrickVal || index < 0)
        return;
    const QString name = QString::fromUtf16(sheet.Name);
    std::optional<QString> css;
    if (index > 0) {
        css = TimelineSheetText(combo->itemText(index), sheet);
        if (!css) {
            LogEvent(u"A timeline style sheet outside the program's list was refused: "_s +
                     combo->itemText(index).left(200));
            return;
        }
    }
    TXMLTag *timeline = f.FBrickVal->FindTag(u"timeline"_s, true);
    if (index == 0)
        timeline->DeleteTag(QxSettings::StoredPath(row));
    else
        QxSettings::Write(timeline, row, combo->itemText(index));
    f.FTopic->SetModified(true);
    // One element per sheet, replaced at every choice: the page never gathers old sheets.
    f.RunJS(index == 0 ? RemoveStyleScript(name) : FrameBrickStyleScript(name, *css));
    f.RefreshParagObject();
}

} // namespace

void TQxFrameBrick::ConnectRatingsOptions()
{
    const auto onChoice = [this](QComboBox *combo, void (TQxFrameBrick::*handler)()) {
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, handler] { (this->*handler)(); });
    };
    const auto onToggle = [this](QCheckBox *check, void (TQxFrameBrick::*handler)()) {
        connect(check, &QCheckBox::toggled, this, [this, handler] { (this->*handler)(); });
    };
    const auto onDraw = [this](QComboBox *combo,
                               void (TQxFrameBrick::*draw)(QPainter *, int, const QRect &, bool)) {
        static_cast<TQxDrawnComboBox *>(combo)->SetDrawItem(
            [this, draw](QPainter *painter, int index, const QRect &rect, bool selected) {
                (this->*draw)(painter, index, rect, selected);
            },
            kIconSize + 4);
    };

    onChoice(cbxRatingsMax, &TQxFrameBrick::cbxRatingsMaxChange);
    onChoice(cbxRatingsSize, &TQxFrameBrick::cbxRatingsSizeChange);
    onChoice(cbxRatingsQuote, &TQxFrameBrick::cbxRatingsQuoteChange);
    onChoice(cbxRatingsStyle, &TQxFrameBrick::cbxRatingsStyleChange);
    onChoice(cbxRatingsFontSize, &TQxFrameBrick::cbxRatingsFontSizeChange);
    onChoice(cbxRatingsImgFrame, &TQxFrameBrick::cbxRatingsImgFrameChange);
    connect(cbxRatingsWidth, &QComboBox::currentTextChanged, this,
            [this] { cbxRatingsWidthChange(); });
    onChoice(cbxRatingSliderSpeed, &TQxFrameBrick::cbxRatingSliderSpeedChange);
    onToggle(chkRatingSliderIndicators, &TQxFrameBrick::chkRatingSliderIndicatorsClick);
    // Choosing the display again is a choice too: the handler itself sees that nothing changed.
    connect(cbxRatingDisplay, &QComboBox::activated, this, [this] { cbxRatingDisplayChange(); });
    onChoice(cbxRatingImgWidth, &TQxFrameBrick::cbxRatingImgWidthChange);
    onChoice(cbxRatingsAlign, &TQxFrameBrick::cbxRatingsAlignChange);
    onDraw(cbxRatingsMax, &TQxFrameBrick::cbxRatingsMaxDrawItem);
    onDraw(cbxRatingsSize, &TQxFrameBrick::cbxRatingsSizeDrawItem);

    onChoice(cbxTimeLineLines, &TQxFrameBrick::cbxTimeLineLinesChange);
    onChoice(cbxTimeLinePanels, &TQxFrameBrick::cbxTimeLinePanelsChange);
    onChoice(cbxTimeLineInverted, &TQxFrameBrick::cbxTimeLineInvertedChange);
    for (QComboBox *combo : {cbxTimeLineLines, cbxTimeLinePanels, cbxTimeLineInverted})
        static_cast<TQxDrawnComboBox *>(combo)->SetDrawItem(
            [this, combo](QPainter *painter, int index, const QRect &rect, bool selected) {
                cbxTimeLineLinesDrawItem(combo, painter, index, rect, selected);
            },
            kIconSize + 4);

    onChoice(cbxVCardAlign, &TQxFrameBrick::cbxVCardAlignChange);
    onChoice(cbxVCardFontSize, &TQxFrameBrick::cbxVCardFontSizeChange);
    onChoice(cbxVCardWidth, &TQxFrameBrick::cbxVCardWidthChange);
    onChoice(cbxVCardStyle, &TQxFrameBrick::cbxVCardStyleChange);
    onToggle(chkVCardDarkText, &TQxFrameBrick::chkVCardDarkTextClick);
    onToggle(chkVCardShadow, &TQxFrameBrick::chkVCardShadowClick);
    onToggle(chkVCardHoverTxt, &TQxFrameBrick::chkVCardHoverTxtClick);
    onChoice(cbxVCardHoverTxtFx, &TQxFrameBrick::chkVCardHoverTxtClick);
    onToggle(chkVCardScrollUsed, &TQxFrameBrick::chkVCardScrollUsedClick);
    onChoice(cbxVCardMarqueeDisplayed, &TQxFrameBrick::cbxVCardMarqueeDisplayedChange);
    onDraw(cbxVCardStyle, &TQxFrameBrick::cbxVCardStyleDrawItem);
    onDraw(cbxVCardHoverTxtFx, &TQxFrameBrick::cbxVCardHoverTxtFxDrawItem);
}

// Ratings

namespace {

// The option's write under the paragraph, the topic marked, the object drawn again; nothing
// while the editor fills its controls or without a chosen line.
void EditObject(TQxFrameBrick &f, const QComboBox *combo, const std::function<void()> &write)
{
    if (combo && combo->currentIndex() < 0)
        return;
    f.EditValue(write, [&f] { f.RefreshParagObject(); });
}

} // namespace

void TQxFrameBrick::cbxRatingsMaxChange()
{
    EditObject(*this, cbxRatingsMax, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_MaxRate, ChosenValue(cbxRatingsMax).toInt());
    });
}

void TQxFrameBrick::cbxRatingsSizeChange()
{
    EditObject(*this, cbxRatingsSize, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_Size, ChosenValue(cbxRatingsSize));
    });
}

void TQxFrameBrick::cbxRatingsQuoteChange()
{
    EditObject(*this, cbxRatingsQuote, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_Quote, cbxRatingsQuote->currentIndex());
    });
}

void TQxFrameBrick::cbxRatingsStyleChange()
{
    EditObject(*this, cbxRatingsStyle, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_Style, cbxRatingsStyle->currentIndex());
    });
}

void TQxFrameBrick::cbxRatingsFontSizeChange()
{
    EditObject(*this, cbxRatingsFontSize, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_FontSize, cbxRatingsFontSize->currentText());
    });
}

void TQxFrameBrick::cbxRatingsImgFrameChange()
{
    EditObject(*this, cbxRatingsImgFrame, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_PictureFrame, cbxRatingsImgFrame->currentText());
    });
}

void TQxFrameBrick::cbxRatingsWidthChange()
{
    // Typed or chosen, the box's text is the width.
    EditObject(*this, nullptr, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_Width, cbxRatingsWidth->currentText());
    });
}

void TQxFrameBrick::cbxRatingSliderSpeedChange()
{
    // The lines skip 13 seconds: the line's position, not its text, makes the interval.
    EditObject(*this, cbxRatingSliderSpeed, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_SliderSpeed,
                          cbxRatingSliderSpeed->currentIndex() + 2);
    });
}

void TQxFrameBrick::chkRatingSliderIndicatorsClick()
{
    EditObject(*this, nullptr, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_SliderIndicators,
                          chkRatingSliderIndicators->isChecked());
    });
}

void TQxFrameBrick::cbxRatingDisplayChange()
{
    // The controls follow the display even while the editor fills them.
    const bool slider = cbxRatingDisplay->currentIndex() == 1;
    for (QWidget *control : std::initializer_list<QWidget *>{
             lblRatingSliderSpeed, cbxRatingSliderSpeed, chkRatingSliderIndicators})
        control->setVisible(slider);
    cbxRatingImgWidth->setEnabled(slider);
    {
        // The list display shows the width its pictures take; only the slider's is stored.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        QString width;
        if (slider)
            width = FBrickVal ? QxSettings::Get(FBrickVal, kRowRatings_PictureWidth) : u"300px"_s;
        else
            width = cbxRatingsAlign->currentIndex() == 1 ? u"160px"_s : u"75px"_s;
        cbxRatingImgWidth->setCurrentIndex(cbxRatingImgWidth->findText(width, Qt::MatchExactly));
    }
    if (FUpdating || !FBrickVal || cbxRatingDisplay->currentIndex() < 0)
        return;
    const QString display = slider ? u"slide"_s : u"list"_s;
    if (QxSettings::Get(FBrickVal, kRowRatings_Display) == display)
        return;
    EditObject(*this, nullptr,
               [this, display] { QxSettings::Write(FBrickVal, kRowRatings_Display, display); });
}

void TQxFrameBrick::cbxRatingImgWidthChange()
{
    // The width of the list display is only shown.
    if (!cbxRatingImgWidth->isEnabled())
        return;
    EditObject(*this, cbxRatingImgWidth, [this] {
        QxSettings::Write(FBrickVal, kRowRatings_PictureWidth, cbxRatingImgWidth->currentText());
    });
}

void TQxFrameBrick::cbxRatingsAlignChange()
{
    // The list display's width goes with the alignment.
    cbxRatingDisplayChange();
    EditObject(*this, cbxRatingsAlign, [this] {
        const int index = cbxRatingsAlign->currentIndex();
        if (index == 0)
            FBrickVal->DeleteTag(QxSettings::StoredPath(kRowRatings_Align));
        else
            QxSettings::Write(FBrickVal, kRowRatings_Align, index == 1 ? u"center"_s : u"right"_s);
    });
}

void TQxFrameBrick::cbxRatingsMaxDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                          bool bSelected)
{
    DrawEntryName(cbxRatingsMax, painter, Index, Rect, bSelected);
}

void TQxFrameBrick::cbxRatingsSizeDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                           bool bSelected)
{
    DrawEntryName(cbxRatingsSize, painter, Index, Rect, bSelected);
}

// Timeline

void TQxFrameBrick::cbxTimeLineLinesChange()
{
    ChangeTimelineStyle(*this, cbxTimeLineLines, kRowTimeline_LineStyle, kLineSheet);
}

void TQxFrameBrick::cbxTimeLinePanelsChange()
{
    ChangeTimelineStyle(*this, cbxTimeLinePanels, kRowTimeline_PanelStyle, kPanelSheet);
}

void TQxFrameBrick::cbxTimeLineInvertedChange()
{
    ChangeTimelineStyle(*this, cbxTimeLineInverted, kRowTimeline_InvertedStyle, kInvertedSheet);
}

QString TQxFrameBrick::TimelineStyleCaption(const QString &fileName)
{
    QString caption = fileName;
    for (const QString &part : {u".css"_s, u"tl-line_"_s, u"tl-inverted_"_s, u"tl-panel_"_s}) {
        const qsizetype at = caption.indexOf(part);
        if (at >= 0)
            caption.remove(at, part.size());
    }
    if (!caption.isEmpty())
        caption[0] = caption[0].toUpper();
    return caption;
}

void TQxFrameBrick::cbxTimeLineLinesDrawItem(QComboBox *combo, QPainter *painter, int Index,
                                             const QRect &Rect, bool bSelected)
{
    if (!FBrickVal || !combo || Index < 0 || Index >= combo->count())
        return;
    const QPalette palette = combo->palette();
    painter->fillRect(Rect, bSelected ? palette.highlight() : palette.base());
    painter->setPen(palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(Rect.translated(0, 1), Qt::AlignVCenter | Qt::AlignLeft,
                      TimelineStyleCaption(combo->itemText(Index)));
}

// Cards

void TQxFrameBrick::cbxVCardAlignChange()
{
    EditObject(*this, cbxVCardAlign, [this] {
        const int index = cbxVCardAlign->currentIndex();
        if (index == 1)
            FBrickVal->DeleteTag(QxSettings::StoredPath(kRowVCards_Align));
        else
            QxSettings::Write(FBrickVal, kRowVCards_Align, index == 0 ? u"left"_s : u"right"_s);
    });
}

void TQxFrameBrick::cbxVCardFontSizeChange()
{
    EditObject(*this, cbxVCardFontSize, [this] {
        QxSettings::Write(FBrickVal, kRowVCards_FontSize, cbxVCardFontSize->currentText());
    });
}

void TQxFrameBrick::cbxVCardWidthChange()
{
    EditObject(*this, cbxVCardWidth, [this] {
        QxSettings::Write(FBrickVal, kRowVCards_Width, cbxVCardWidth->currentText());
    });
}

void TQxFrameBrick::cbxVCardStyleChange()
{
    EditObject(*this, cbxVCardStyle, [this] {
        QxSettings::Write(FBrickVal, kRowVCards_Style, ChosenValue(cbxVCardStyle));
    });
}

void TQxFrameBrick::cbxVCardStyleDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                          bool bSelected)
{
    DrawEntryName(cbxVCardStyle, painter, Index, Rect, bSelected);
}

void TQxFrameBrick::cbxVCardHoverTxtFxDrawItem(QPainter *painter, int Index, const QRect &Rect,
                                               bool bSelected)
{
    DrawEntryName(cbxVCardHoverTxtFx, painter, Index, Rect, bSelected);
}

void TQxFrameBrick::chkVCardDarkTextClick()
{
    EditObject(*this, nullptr, [this] {
        QxSettings::Write(FBrickVal, kRowVCards_DarkText, chkVCardDarkText->isChecked());
    });
}

void TQxFrameBrick::chkVCardShadowClick()
{
    EditObject(*this, nullptr, [this] {
        QxSettings::Write(FBrickVal, kRowVCards_UseShadow, chkVCardShadow->isChecked());
    });
}

void TQxFrameBrick::chkVCardHoverTxtClick()
{
    EditObject(*this, nullptr, [this] {
        const bool overlay = chkVCardHoverTxt->isChecked();
        QxSettings::Write(FBrickVal, kRowVCards_HoverText, overlay);
        // An effect without the overlay would animate nothing: it goes with it.
        const QString effect = overlay && cbxVCardHoverTxtFx->currentIndex() > 0
                                   ? ChosenValue(cbxVCardHoverTxtFx)
                                   : QString();
        if (effect.isEmpty())
            FBrickVal->DeleteTag(QxSettings::StoredPath(kRowVCards_HoverEffect));
        else
            QxSettings::Write(FBrickVal, kRowVCards_HoverEffect, effect);
        cbxVCardHoverTxtFx->setEnabled(overlay);
        lblVCardHoverTxtFx->setEnabled(overlay);
    });
}

void TQxFrameBrick::chkVCardScrollUsedClick()
{
    // A paragraph background under the cards leaves no room for the scroll; the controls follow
    // even while the editor fills them.
    const bool background =
        FTopic && FBrickVal && !FTopic->BrickVal_GetCssBkgStyles(FBrickVal).isEmpty();
    chkVCardScrollUsed->setEnabled(!background);
    EnableControls(gbxVCardScroll, {},
                   chkVCardScrollUsed->isEnabled() && chkVCardScrollUsed->isChecked(), true);
    EditObject(*this, nullptr, [this] {
        QxSettings::Write(FBrickVal, kRowVCards_Marquee, chkVCardScrollUsed->isChecked());
    });
}

void TQxFrameBrick::cbxVCardMarqueeDisplayedChange()
{
    // No line is no number of cards: nothing is written for it.
    if (cbxVCardMarqueeDisplayed->currentIndex() < 0)
        return;
    // The marquee measures the cards when the page starts: the page is made again.
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowVCards_MarqueeDisplayed,
                              cbxVCardMarqueeDisplayed->currentIndex() + 1);
        },
        [this] {
            if (FView)
                FView->Reload();
        });
}
