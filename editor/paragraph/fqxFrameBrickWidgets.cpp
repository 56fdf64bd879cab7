// The option handlers of the widget objects: the countdown, written whole from its panel, and
// the colours, boxes and lists of the key figures, percentage bars, note, price plans, cards,
// ratings, timeline, table and list of links.
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "generator/paragraphs/uqxParaCountdown.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimeEdit>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The value of the chosen entry of a keyed list: the text after its first "="; empty for no
// entry.
QString KeyedValue(const QComboBox *combo)
{
    // "Button=button" gives "button". Only the first "=" divides, so "a=b=c" gives "b=c", and an
    // entry without one is returned whole.
    const int index = combo->currentIndex();
    if (index < 0)
        return {};
    const QString entry = combo->itemText(index);
    const qsizetype equal = entry.indexOf(u'=');
    return equal < 0 ? entry : entry.mid(equal + 1);
}

// The colour of a box as "#rrggbb", empty for its automatic entry.
QString HexOrEmpty(const TNKColorBox *box)
{
    // The automatic entry has to be tested first: it stands for no colour of its own and is stored
    // as an empty text, not as a colour value.
    return box->Selected() == clAutomatic ? QString() : box->SelectedHTML();
}

// The colour of a box as an HSL text (with its alpha when the box shows it), empty for its
// automatic entry.
QString HslOrEmpty(const TNKColorBox *box)
{
    return box->Selected() == clAutomatic ? QString() : box->SelectedHSL();
}

// A size of a list as stored: its first "px" taken out ("780px" is "780", "50%" stays).
QString WithoutPx(QString text)
{
    // The text is a copy, so cutting it does not touch the list. For "780px" the position is 3 and
    // two characters go; for "50%" it is -1 and nothing does.
    const qsizetype at = text.indexOf(u"px"_s);
    if (at >= 0)
        text.remove(at, 2);
    return text;
}

// The redirect address as stored: a relative address of the site stays as typed, anything else
// gets a secure scheme.
QString RedirectAddress(const QString &typed)
{
    // Trimming comes first, so that a leading space does not hide the "./" or "../". A page typed
    // as " ./thanks.html " is stored as "./thanks.html", while "thanks.html" without the dot and
    // slash goes on to AddURLScheme.
    const QString address = typed.trimmed();
    if (address.startsWith(u"./"_s) || address.startsWith(u"../"_s))
        return address;
    return AddURLScheme(address, true);
}

// Removes every language's value of a per-language dotted path below base.
void RemoveInEveryLanguage(TXMLTag *base, const QString &path)
{
    // Splits the path at its last dot: "a.b" gives the parent "a" and the key "b". Without a dot
    // the position is -1, so mid(0) takes the whole path as the key and base itself is the parent.
    const qsizetype dot = path.lastIndexOf(u'.');
    TXMLTag *element = dot < 0 ? base : base->FindTag(path.left(dot));
    const QString key = path.mid(dot + 1);
    // With no parent element no language has a value, so there is nothing to remove.
    if (!element)
        return;
    // The loop runs over a copy of the list, because removing a child changes the list it is taken
    // from.
    const TXMLTags children = element->Children;
    for (TXMLTag *child : children) {
        const QString &name = child->Name();
        // Matches the plain key and the key followed by "-", in any case: for the key "url" both
        // "URL" and "url-en" go, but "urls" stays. Testing the prefix without the "-" would also
        // remove settings that merely start alike.
        if (name.compare(key, Qt::CaseInsensitive) == 0 ||
            name.startsWith(key + u'-', Qt::CaseInsensitive))
            TXMLTag::Remove(child);
    }
}

} // namespace

// Wiring

void TQxFrameBrick::ConnectWidgetOptions()
{
    // The countdown: every control writes the whole countdown.
    const auto countdown = [this](QObject *sender) { dtpCountdownDateChange(sender); };
    // The control is passed along as the sender, although the countdown is written whole, because
    // the handler decides from its type how soon the object is refreshed.
    connect(dtpCountdownDate, &QDateEdit::dateChanged, this,
            [countdown, this] { countdown(dtpCountdownDate); });
    connect(dtpCountdownTime, &QTimeEdit::timeChanged, this,
            [countdown, this] { countdown(dtpCountdownTime); });
    connect(cbxCountdownStyle, &QComboBox::currentIndexChanged, this,
            [countdown, this] { countdown(cbxCountdownStyle); });
    // A size picked from its list (the one shown too) or typed into it.
    for (QComboBox *size : {cbxCountdownWidth, cbxCountdownHeight}) {
        // The signal activated also comes when the entry already shown is picked again, and
        // neither it nor textEdited comes when the code fills the box. The line edit, not the
        // combo box, is passed for typing, so that the handler recognises typed text.
        connect(size, &QComboBox::activated, this, [countdown, size] { countdown(size); });
        connect(size->lineEdit(), &QLineEdit::textEdited, this,
                [countdown, size] { countdown(size->lineEdit()); });
    }
    for (QLineEdit *edit : {edtCountdownStartLabel, edtCountdownEndLabel, edtCountdownRedirectURL})
        connect(edit, &QLineEdit::textChanged, this, [countdown, edit] { countdown(edit); });
    for (QCheckBox *unit :
         {chkCountdownDays, chkCountdownHours, chkCountdownMinutes, chkCountdownSeconds})
        connect(unit, &QCheckBox::toggled, this, [countdown, unit] { countdown(unit); });
    // A choice of the three is one change: the button that goes on writes it.
    for (QRadioButton *end :
         {rbtCountdownHideAtZero, rbtCountdownCountPastZero, rbtCountdownRedirect})
        connect(end, &QRadioButton::toggled, this, [countdown, end](bool on) {
            if (on)
                countdown(end);
        });
    for (TNKColorBox *colour : {clrCountdownCircleBkColor, clrCountdownDays, clrCountdownHours,
                                clrCountdownMinutes, clrCountdownSeconds})
        connect(colour, &TNKColorBox::OnChange, this, [countdown, colour] { countdown(colour); });

    // These helpers connect a control to a handler without parameters and drop the argument of the
    // signal. The signals they use also come when the code sets a control to another value, not
    // just when the user does.
    const auto onIndex = [this](QComboBox *combo, void (TQxFrameBrick::*handler)()) {
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, handler] { (this->*handler)(); });
    };
    // For boxes whose text counts and not their index: currentTextChanged comes for a picked entry
    // as well as for an edited text.
    const auto onText = [this](QComboBox *combo, void (TQxFrameBrick::*handler)()) {
        connect(combo, &QComboBox::currentTextChanged, this,
                [this, handler] { (this->*handler)(); });
    };
    const auto onToggle = [this](QCheckBox *check, void (TQxFrameBrick::*handler)()) {
        connect(check, &QCheckBox::toggled, this, [this, handler] { (this->*handler)(); });
    };
    const auto onColour = [this](TNKColorBox *box, void (TQxFrameBrick::*handler)()) {
        connect(box, &TNKColorBox::OnChange, this, [this, handler] { (this->*handler)(); });
    };
    const auto onEdit = [this](QLineEdit *edit, void (TQxFrameBrick::*handler)()) {
        connect(edit, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    };

    // The colour boxes whose object reads no colour as its own default offer "Auto".
    for (TNKColorBox *box : {nklKeyFigureBkColor, nkcVCardBkgColor, nkcVCardMarqueeBkgColor,
                             nkcRatingsColor1, nkcRatingsColor2})
        box->SetShowAutomatic(true);
    // With the alpha shown, the HSL text that HslOrEmpty returns for this box carries it too.
    nklKeyFigureBkColor->SetShowAlpha(true);

    onIndex(cbxKeyfigureDesign, &TQxFrameBrick::cbxKeyfigureDesignChange);
    onIndex(cbxKeyFigureFontSize, &TQxFrameBrick::cbxKeyFigureFontSizeChange);
    onIndex(cbxKeyFigureWidth, &TQxFrameBrick::cbxKeyFigureWidthChange);
    onColour(nkcKeyFigureColor, &TQxFrameBrick::nkcKeyFigureColorChange);
    onColour(nklKeyFigureBkColor, &TQxFrameBrick::nklKeyFigureBkColorChange);
    onToggle(chkKeyFigureUppercase, &TQxFrameBrick::chkKeyFigureUppercaseClick);
    onIndex(cbkKeyFigureDuration, &TQxFrameBrick::cbkKeyFigureDurationChange);

    onColour(nkcPercentColor, &TQxFrameBrick::nkcPercentColorChange);
    onToggle(chkPercentDarkText, &TQxFrameBrick::chkPercentDarkTextClick);
    onToggle(chkPercentRounded, &TQxFrameBrick::chkPercentRoundedClick);

    onColour(nkcPostItColor, &TQxFrameBrick::nkcPostItColorChange);
    onToggle(chkPostItDarkText, &TQxFrameBrick::chkPostItDarkTextClick);
    onToggle(chkPostItPin, &TQxFrameBrick::chkPostItPinClick);
    onEdit(edtPostItAuthor, &TQxFrameBrick::edtPostItAuthorChange);
    onEdit(edtPostItTitle, &TQxFrameBrick::edtPostItTitleChange);

    onColour(nkcVCardBkgColor, &TQxFrameBrick::nkcVCardBkgColorChange);
    onColour(nkcVCardMarqueeBkgColor, &TQxFrameBrick::nkcVCardMarqueeBkgColorChange);
    onIndex(cbxVCardMarqueeDuration, &TQxFrameBrick::cbxVCardMarqueeDurationChange);
    onText(VCardMarqueeHeight, &TQxFrameBrick::VCardMarqueeHeightChange);
    onText(VCardMarqueeWidth, &TQxFrameBrick::VCardMarqueeWidthChange);

    // Both boxes share one handler, which needs to know which of them changed to choose the
    // setting it writes.
    for (TNKColorBox *box : {nkcRatingsColor1, nkcRatingsColor2})
        connect(box, &TNKColorBox::OnChange, this, [this, box] { nkcRatingsColor1Change(box); });
    onToggle(chkRatingCentered, &TQxFrameBrick::chkRatingCenteredClick);

    onToggle(chkTimelineCenter, &TQxFrameBrick::chkTimelineCenterClick);
    onToggle(chkTimelineDateFirst, &TQxFrameBrick::chkTimelineDateFirstClick);
    onToggle(chkTableResponsive, &TQxFrameBrick::chkTableResponsiveClick);

    onIndex(cbxParaLinkListDesign, &TQxFrameBrick::cbxParaLinkListDesignChange);
    onToggle(chkParaLinkListCentered, &TQxFrameBrick::chkParaLinkListCenteredClick);
    onEdit(edtParaLinkListButtonText, &TQxFrameBrick::edtParaLinkListButtonTextChange);
}

// Countdown

void TQxFrameBrick::dtpCountdownDateChange(QObject *Sender)
{
    // What is typed reaches the page once typing pauses; a choice reaches it at once.
    const bool typed = qobject_cast<QLineEdit *>(Sender) != nullptr;
    // The first function writes the settings and the second brings the object up to date; the
    // other handlers below are built the same way.
    EditValue(
        [this] {
            // The site is reached through the topic, so this function needs a topic and a brick to
            // be set when it runs.
            TQxSite &site = *FTopic->FParentSite;
            TXMLTag *brick = FBrickVal;
            // The flag tells the two labels apart: true is the start label, false the end label.
            BrickVal_SetCountdownLabel(*FTopic, brick, true, edtCountdownStartLabel->text());
            BrickVal_SetCountdownLabel(*FTopic, brick, false, edtCountdownEndLabel->text());
            // Date and time are two controls but one setting. Both are read whichever of them
            // changed, so a new time keeps the chosen day and a new day keeps the chosen time.
            QxSettings::Write(
                brick, kRowCountdown_Date,
                QDateTimeToDateTime(QDateTime(dtpCountdownDate->date(), dtpCountdownTime->time())));
            // The boxes show sizes such as "780px", but a pixel size is stored as a bare number; a
            // percentage keeps its sign, which tells the two apart.
            QxSettings::Write(brick, kRowCountdown_Width,
                              WithoutPx(cbxCountdownWidth->currentText()));
            QxSettings::Write(brick, kRowCountdown_Height,
                              WithoutPx(cbxCountdownHeight->currentText()));
            QxSettings::Write(brick, kRowCountdown_ShowDays, chkCountdownDays->isChecked());
            QxSettings::Write(brick, kRowCountdown_ShowHours, chkCountdownHours->isChecked());
            QxSettings::Write(brick, kRowCountdown_ShowMinutes, chkCountdownMinutes->isChecked());
            QxSettings::Write(brick, kRowCountdown_ShowSeconds, chkCountdownSeconds->isChecked());
            // Hiding at zero has no setting of its own. It is what remains when this one is false
            // and no redirect address is stored.
            QxSettings::Write(brick, kRowCountdown_CountPastZero,
                              rbtCountdownCountPastZero->isChecked());
            const QString address = edtCountdownRedirectURL->text().trimmed();
            // Choosing the redirect is not enough: with an empty address the stored one is
            // removed, as for the other two choices. A text of spaces counts as empty, since it
            // was trimmed above.
            if (rbtCountdownRedirect->isChecked() && !address.isEmpty()) {
                QxSettings::Write(site, brick, kRowCountdown_Redirect, RedirectAddress(address));
            } else {
                // Not redirecting is a choice of the countdown, not of a language: no language
                // keeps an address that the page would still follow.
                RemoveInEveryLanguage(brick, QxSettings::StoredPath(kRowCountdown_Redirect));
            }
            // The first entry, index 0, is the style without circles, and no entry at all (-1)
            // counts the same. The setting holds the opposite sense, so it is written negated.
            const bool circles = cbxCountdownStyle->currentIndex() > 0;
            QxSettings::Write(brick, kRowCountdown_NoCircles, !circles);
            // The colours are written with the circles alone. Switching to the plain style leaves
            // the colours stored earlier as they are, so they are not lost with the change of
            // style.
            if (circles) {
                QxSettings::Write(brick, kRowCountdown_CircleColor,
                                  clrCountdownCircleBkColor->SelectedHTML());
                QxSettings::Write(brick, kRowCountdown_DaysColor, clrCountdownDays->SelectedHTML());
                QxSettings::Write(brick, kRowCountdown_HoursColor,
                                  clrCountdownHours->SelectedHTML());
                QxSettings::Write(brick, kRowCountdown_MinutesColor,
                                  clrCountdownMinutes->SelectedHTML());
                QxSettings::Write(brick, kRowCountdown_SecondsColor,
                                  clrCountdownSeconds->SelectedHTML());
            }
            // Runs after the settings are written, as part of the same edit, so that the panel's
            // enabled controls follow the new choices.
            UpdateCountdownEnablers();
        },
        [this, typed] { typed ? RestartObjectTimer() : RefreshParagObject(); });
}

// Key figures

void TQxFrameBrick::cbxKeyfigureDesignChange()
{
    // Index 1 is the icon design; any other index, no entry included, gives the horseshoe. The
    // writer below captures this text by reference, so it has to run before the method returns.
    const QString design = cbxKeyfigureDesign->currentIndex() == 1 ? u"icon"_s : u"horseshoe"_s;
    EditValue(
        [&] {
            // The key figures keep their options on the keyfigurebars element below the brick, not
            // on the brick itself, so that element is the base for the path of the row.
            QxSettings::Write(FBrickVal->FindTag(u"keyfigurebars"_s, true), kRowKeyFigures_Design,
                              design);
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbxKeyFigureFontSizeChange()
{
    // A list without a chosen entry, as while it is refilled, has an empty text. Leaving here
    // keeps that from replacing the stored size.
    if (cbxKeyFigureFontSize->currentIndex() < 0)
        return;
    EditValue(
        [this] {
            // The entry's text is stored as it is shown; this list has no "key=value" entries to
            // take apart.
            QxSettings::Write(FBrickVal->FindTag(u"keyfigurebars"_s, true), kRowKeyFigures_FontSize,
                              cbxKeyFigureFontSize->currentText());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbxKeyFigureWidthChange()
{
    if (cbxKeyFigureWidth->currentIndex() < 0)
        return;
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal->FindTag(u"keyfigurebars"_s, true), kRowKeyFigures_Width,
                              cbxKeyFigureWidth->currentText());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::nkcKeyFigureColorChange()
{
    EditValue(
        [this] {
            // This box is not among those offering "Auto", so its colour is written directly,
            // without the test for the automatic entry.
            QxSettings::Write(FBrickVal->FindTag(u"keyfigurebars"_s, true), kRowKeyFigures_Color,
                              nkcKeyFigureColor->SelectedHTML());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::nklKeyFigureBkColorChange()
{
    EditValue(
        [this] {
            // Written as HSL and not as "#rrggbb", because this box shows an alpha that the hex
            // text would not carry. The automatic entry is stored as an empty text.
            QxSettings::Write(FBrickVal->FindTag(u"keyfigurebars"_s, true), kRowKeyFigures_BkgColor,
                              HslOrEmpty(nklKeyFigureBkColor));
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkKeyFigureUppercaseClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal->FindTag(u"keyfigurebars"_s, true),
                              kRowKeyFigures_Uppercase, chkKeyFigureUppercase->isChecked());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbkKeyFigureDurationChange()
{
    // Without an entry KeyedValue is empty, and writing that would replace the stored duration.
    if (cbkKeyFigureDuration->currentIndex() < 0)
        return;
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal->FindTag(u"keyfigurebars"_s, true), kRowKeyFigures_Duration,
                              KeyedValue(cbkKeyFigureDuration));
        },
        [this] { RefreshParagObject(); });
}

// Percentage bars

void TQxFrameBrick::nkcPercentColorChange()
{
    EditValue(
        [this] {
            // The options of the bars belong to the percentbars element, in the same way as those
            // of the key figures belong to theirs.
            QxSettings::Write(FBrickVal->FindTag(u"percentbars"_s, true), kRowPercent_Color,
                              nkcPercentColor->SelectedHTML());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkPercentDarkTextClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal->FindTag(u"percentbars"_s, true), kRowPercent_DarkText,
                              chkPercentDarkText->isChecked());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkPercentRoundedClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal->FindTag(u"percentbars"_s, true), kRowPercent_Rounded,
                              chkPercentRounded->isChecked());
        },
        [this] { RefreshParagObject(); });
}

// The note

void TQxFrameBrick::nkcPostItColorChange()
{
    EditValue(
        [this] {
            // The note's settings share the postit element: the colour and the two boxes are
            // written to it directly, while the author and title go through the overload that
            // takes the site.
            QxSettings::Write(FBrickVal->FindTag(u"postit"_s, true), kRowPostIt_BkgColor,
                              nkcPostItColor->SelectedHTML());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkPostItDarkTextClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal->FindTag(u"postit"_s, true), kRowPostIt_DarkText,
                              chkPostItDarkText->isChecked());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkPostItPinClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal->FindTag(u"postit"_s, true), kRowPostIt_Pin,
                              chkPostItPin->isChecked());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::edtPostItAuthorChange()
{
    EditValue(
        [this] {
            // Texts a reader sees are written with the site, as the redirect address of the
            // countdown is; colours and boxes need no site. This handler runs for each change of
            // the text and refreshes at once, without the pause the countdown uses.
            QxSettings::Write(*FTopic->FParentSite, FBrickVal->FindTag(u"postit"_s, true),
                              kRowPostIt_Author, edtPostItAuthor->text());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::edtPostItTitleChange()
{
    EditValue(
        [this] {
            QxSettings::Write(*FTopic->FParentSite, FBrickVal->FindTag(u"postit"_s, true),
                              kRowPostIt_Title, edtPostItTitle->text());
        },
        [this] { RefreshParagObject(); });
}

// Cards

void TQxFrameBrick::nkcVCardBkgColorChange()
{
    // The cards' options are on the brick itself. This colour is stored as HSL, while the
    // marquee's below is stored as hex; the two formats are not interchangeable here, so each
    // setting keeps its own helper.
    EditValue(
        [this] { QxSettings::Write(FBrickVal, kRowVCards_BkgColor, HslOrEmpty(nkcVCardBkgColor)); },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::nkcVCardMarqueeBkgColorChange()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowVCards_MarqueeBkgColor,
                              HexOrEmpty(nkcVCardMarqueeBkgColor));
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbxVCardMarqueeDurationChange()
{
    // Seconds per card: "Slow" 6, "Fast" 1, "Normal" (and no choice) 3.
    const int index = cbxVCardMarqueeDuration->currentIndex();
    // Since no choice also gives a valid number, this handler needs no early return like the one
    // for the key figure duration.
    const int seconds = index == 0 ? 6 : index == 2 ? 1 : 3;
    EditValue([&] { QxSettings::Write(FBrickVal, kRowVCards_MarqueeDuration, seconds); },
              [this] { RefreshParagObject(); });
}

void TQxFrameBrick::VCardMarqueeHeightChange()
{
    EditValue(
        [this] {
            // The text is stored with its unit: " 300px " becomes "300px", where the countdown
            // would store "300". Only the spaces around it are removed.
            QxSettings::Write(FBrickVal, kRowVCards_MarqueeHeight,
                              VCardMarqueeHeight->currentText().trimmed());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::VCardMarqueeWidthChange()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowVCards_MarqueeWidth,
                              VCardMarqueeWidth->currentText().trimmed());
        },
        [this] { RefreshParagObject(); });
}

// Ratings

void TQxFrameBrick::nkcRatingsColor1Change(QObject *Sender)
{
    // A sender other than the second box, null included, is taken as the first one, so the box is
    // valid in either case.
    auto *box = Sender == nkcRatingsColor2 ? nkcRatingsColor2 : nkcRatingsColor1;
    EditValue(
        [&] {
            // The setting and the colour are both chosen by the same box, so one box's colour
            // cannot end up in the other's setting. The box is captured by reference, so the
            // writer has to run before the method returns.
            QxSettings::Write(FBrickVal,
                              box == nkcRatingsColor2 ? kRowRatings_Color2 : kRowRatings_Color1,
                              HexOrEmpty(box));
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkRatingCenteredClick()
{
    EditValue(
        [this] {
            // The ratings keep this on the brick itself, unlike the timeline below, whose boxes
            // are written to its own timeline element.
            QxSettings::Write(FBrickVal, kRowRatings_SliderCentered,
                              chkRatingCentered->isChecked());
        },
        [this] { RefreshParagObject(); });
}

// Timeline and table

void TQxFrameBrick::chkTimelineCenterClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal->FindTag(u"timeline"_s, true), kRowTimeline_Centered,
                              chkTimelineCenter->isChecked());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkTimelineDateFirstClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal->FindTag(u"timeline"_s, true), kRowTimeline_DateFirst,
                              chkTimelineDateFirst->isChecked());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkTableResponsiveClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowTable_Responsive, chkTableResponsive->isChecked());
        },
        [this] { RefreshParagObject(); });
}

// List of links

void TQxFrameBrick::UpdateLinkListButtonGroup()
{
    // Compares the value after the "=", not the caption, so a translated caption does not matter.
    // With no entry chosen the value is empty and the group is hidden.
    gbxParaLinkListButton->setVisible(KeyedValue(cbxParaLinkListDesign) == u"button"_s);
}

void TQxFrameBrick::cbxParaLinkListDesignChange()
{
    // Without an entry the stored design stays, and the button group keeps its present visibility.
    if (cbxParaLinkListDesign->currentIndex() < 0)
        return;
    // Done outside the edit, so the group follows the list even when the list is changed by code
    // and not by the user.
    UpdateLinkListButtonGroup();
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowLinks_Design, KeyedValue(cbxParaLinkListDesign));
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkParaLinkListCenteredClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowLinks_Centered, chkParaLinkListCentered->isChecked());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::edtParaLinkListButtonTextChange()
{
    EditValue(
        [this] {
            // The button text goes through the site like the note's texts, while the design and
            // the centring are written straight to the brick. LoadLinkListVals reads it back
            // through the topic for the same reason.
            QxSettings::Write(*FTopic->FParentSite, FBrickVal, kRowLinks_ButtonText,
                              edtParaLinkListButtonText->text());
        },
        [this] { RefreshParagObject(); });
}
