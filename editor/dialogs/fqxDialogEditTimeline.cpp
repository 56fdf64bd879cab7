/*
 * Lets the user edit one timeline event in a modal form and hands the values back to the editor.
 * InstallEditTimelineDialog stores a hook that builds the dialog, copies the caller's values into
 * the controls, runs it and reads the controls back into a result. The controls hold most of the
 * state; beside them the dialog keeps the picture, the two icon names and the last date format for
 * each kind of type. UpdateEnablers derives from that state what is shown and enabled, so code
 * that changes the type, format, picture, link or check boxes has to call it afterwards.
 */
#include "editor/dialogs/fqxDialogEditTimeline.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/fqxDialogEditCard.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxEntryAnchor.h"
#include "editor/dialogs/uqxIconGlyphs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimeEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Pairs the name stored with an event with the glyph shown for it; the list entry displays ch and
// carries Name as its data.
struct TDateIcon
{
    // Has to end with a zero character, because QString::fromUtf16 is called without a length.
    const char16_t *Name;
    char32_t ch;
};

// The icons offered beside a date, with their code points in the icon font.
constexpr TDateIcon kDateIcons[] = {
    {u"calendar", 0xF073},    {u"calendar-o", 0xF133},  {u"bell", 0xF0F3},
    {u"bell-o", 0xF0A2},      {u"clock-o", 0xF017},     {u"history", 0xF1DA},
    {u"toggle-off", 0xF204},  {u"toggle-on", 0xF205},   {u"thumbs-o-down", 0xF088},
    {u"thumbs-down", 0xF165}, {u"thumbs-o-up", 0xF087}, {u"thumbs-up", 0xF164},
    {u"frown-o", 0xF119},     {u"meh-o", 0xF11A},       {u"smile-o", 0xF118},
};

// The text of an icon entry: three blanks, then the glyph.
QString GlyphEntry(char32_t ch)
{
    // The length 1 is needed because ch is a single code point with no terminator behind it.
    return u"   "_s + QString::fromUcs4(&ch, 1);
}

// "Word (word)": the words in parentheses in lower case.
QString WithNote(const QString &word, const QString &note)
{
    // Only the note is lowered: "Month" and "Shortname" give "Month (shortname)".
    return word + u" ("_s + note.toLower() + u')';
}

} // namespace

// Builds the controls, lays them out, fills the lists and connects the signals last. The controls
// are children of the form or of its panels, so Qt deletes them with the dialog. The topic is only
// kept here, for btnLinkClick to pass on.
TQxDialogEditTimeline::TQxDialogEditTimeline(QWidget *AOwner, TQxTopic *ACurrentTopic, bool ANewVal,
                                             const QString &AImgFile)
    : TQxCustomDialog(AOwner)
    , FCurrentTopic(ACurrentTopic)
    , FNewImg(AImgFile)
{
    setObjectName(u"QxDialogEditTimeline"_s);
    // CustomizeWindowHint switches off the default title bar hints, so the title and the close
    // button have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const QString caption = _("event");
    setWindowTitle(caption);
    TDataModule1 *module = DataModule1();

    lblEventDisplay = new QLabel(_("Type") + u" / "_s + _("Display"), this);
    lblEventDisplay->setObjectName(u"lblEventDisplay"_s);
    rbtTypePanel = new QRadioButton(_("Left"), this);
    rbtTypePanel->setObjectName(u"rbtTypePanel"_s);
    // The three type buttons share the form as parent, which makes them exclude each other.
    // Checking one here means a type is set from the start.
    rbtTypePanel->setChecked(true);
    rbtTypeInverted = new QRadioButton(_("Right"), this);
    rbtTypeInverted->setObjectName(u"rbtTypeInverted"_s);
    rbtTypeMilestone = new QRadioButton(_("Milestone"), this);
    rbtTypeMilestone->setObjectName(u"rbtTypeMilestone"_s);

    Label4 = new QLabel(_("Date"), this);
    Label4->setObjectName(u"Label4"_s);
    dtpDate = new QDateEdit(QDate::currentDate(), this);
    dtpDate->setObjectName(u"dtpDate"_s);
    dtpDate->setCalendarPopup(true);
    Label7 = new QLabel(_("Hour"), this);
    Label7->setObjectName(u"Label7"_s);
    dtpTime = new QTimeEdit(QTime::currentTime(), this);
    dtpTime->setObjectName(u"dtpTime"_s);
    Label5 = new QLabel(_("Display"), this);
    Label5->setObjectName(u"Label5"_s);
    cbxDateDisplay = new QComboBox(this);
    cbxDateDisplay->setObjectName(u"cbxDateDisplay"_s);
    cbxDateDisplay->setMaxVisibleItems(20);
    lblDateText = new QLabel(_("Text"), this);
    lblDateText->setObjectName(u"lblDateText"_s);
    edtDateText = new QLineEdit(this);
    edtDateText->setObjectName(u"edtDateText"_s);

    pnlPanel = new QWidget(this);
    pnlPanel->setObjectName(u"pnlPanel"_s);
    // This is more than a layout limit: UpdateEnablers also takes it as the least height to remove
    // from the form when the panel is hidden.
    pnlPanel->setMinimumHeight(457);
    Label1 = new QLabel(_("Title"), pnlPanel);
    Label1->setObjectName(u"Label1"_s);
    edtTitle = new QLineEdit(pnlPanel);
    edtTitle->setObjectName(u"edtTitle"_s);
    Label3 = new QLabel(_("Description"), pnlPanel);
    Label3->setObjectName(u"Label3"_s);
    mmoText = new QPlainTextEdit(pnlPanel);
    mmoText->setObjectName(u"mmoText"_s);
    btnLink = new QToolButton(pnlPanel);
    btnLink->setObjectName(u"btnLink"_s);
    btnLink->setAutoRaise(true);
    btnLink->setText(_("Link"));
    btnLink->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgUnlink = new QToolButton(pnlPanel);
    imgUnlink->setObjectName(u"imgUnlink"_s);
    imgUnlink->setAutoRaise(true);
    imgUnlink->setToolTip(_("Delete") + u' ' + _("Link").toLower());
    chkLinkOnImage = new QCheckBox(_("Link on picture"), pnlPanel);
    chkLinkOnImage->setObjectName(u"chkLinkOnImage"_s);
    gpxPicture = new QGroupBox(_("Picture"), pnlPanel);
    gpxPicture->setObjectName(u"gpxPicture"_s);
    pbxPicture = new TQxEntryPictureBox(gpxPicture, u"pbxPicture"_s, QSize(200, 150), FNewImg);
    MakeEntryPictureButtons(gpxPicture, btnBrowseImg, btnDeleteImg);
    chkDateIcon = new QCheckBox(_("Icon"), pnlPanel);
    chkDateIcon->setObjectName(u"chkDateIcon"_s);
    cbxDateIcon = new QComboBox(pnlPanel);
    cbxDateIcon->setObjectName(u"cbxDateIcon"_s);
    cbxDateIcon->setMaxVisibleItems(30);
    chkBubble = new QCheckBox(_("Bubble"), pnlPanel);
    chkBubble->setObjectName(u"chkBubble"_s);
    gpxBubble = new QGroupBox(pnlPanel);
    gpxBubble->setObjectName(u"gpxBubble"_s);
    // The group box as parent keeps the two bubble buttons apart from the type buttons; with the
    // form as parent, choosing a bubble kind would uncheck the event's type.
    rbtBubbleIcon = new QRadioButton(_("Icon"), gpxBubble);
    rbtBubbleIcon->setObjectName(u"rbtBubbleIcon"_s);
    cbxBubbleIcon = new QComboBox(gpxBubble);
    cbxBubbleIcon->setObjectName(u"cbxBubbleIcon"_s);
    cbxBubbleIcon->setMaxVisibleItems(10);
    rbtBubbleText = new QRadioButton(_("Text"), gpxBubble);
    rbtBubbleText->setObjectName(u"rbtBubbleText"_s);
    edtBubbleText = new QLineEdit(gpxBubble);
    edtBubbleText->setObjectName(u"edtBubbleText"_s);
    // Without the data module the buttons simply go without icons.
    if (module) {
        btnLink->setIcon(module->Icon(u"link-variant"_s));
        imgUnlink->setIcon(module->Icon(u"trash-can-outline"_s));
        btnBrowseImg->setIcon(module->Icon(u"folder-open-outline"_s));
    }
    edtLink = new QLineEdit(this);
    edtLink->setObjectName(u"edtLink"_s);
    edtLink->setReadOnly(true);
    // The field is never shown by this code. It stores the link as anchor HTML, and an empty text
    // means the event has no link.
    edtLink->hide();

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    for (QRadioButton *radio : {rbtTypePanel, rbtTypeInverted, rbtTypeMilestone})
        AutoSizeRadioButton(radio);
    AutoSizeCheckBox(chkBubble);
    // The types run left to right, 12 pixels apart.
    auto *types = new QHBoxLayout;
    types->setSpacing(12);
    types->addWidget(rbtTypePanel);
    types->addWidget(rbtTypeInverted);
    types->addWidget(rbtTypeMilestone);
    types->addStretch();
    auto *date = new QGridLayout;
    date->addWidget(Label4, 0, 0);
    date->addWidget(dtpDate, 1, 0);
    date->addWidget(Label7, 0, 1);
    date->addWidget(dtpTime, 1, 1);
    date->addWidget(Label5, 0, 2);
    date->addWidget(cbxDateDisplay, 1, 2);
    date->addWidget(lblDateText, 2, 0);
    date->addWidget(edtDateText, 3, 0, 1, 3);
    // The third column, with the format list, takes the spare width, while the date and time keep
    // their natural size.
    date->setColumnStretch(2, 1);

    auto *link = new QHBoxLayout;
    link->addWidget(btnLink);
    link->addWidget(imgUnlink);
    link->addSpacing(12);
    link->addWidget(chkLinkOnImage);
    link->addStretch();
    auto *pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(btnBrowseImg);
    pictureButtons->addWidget(btnDeleteImg);
    pictureButtons->addStretch();
    auto *picture = new QHBoxLayout(gpxPicture);
    picture->addWidget(pbxPicture);
    picture->addLayout(pictureButtons);
    picture->addStretch();
    auto *dateIcon = new QHBoxLayout;
    dateIcon->addWidget(chkDateIcon);
    dateIcon->addWidget(cbxDateIcon);
    dateIcon->addStretch();
    auto *bubble = new QGridLayout(gpxBubble);
    bubble->addWidget(rbtBubbleIcon, 0, 0);
    bubble->addWidget(cbxBubbleIcon, 0, 1);
    bubble->addWidget(rbtBubbleText, 1, 0);
    bubble->addWidget(edtBubbleText, 1, 1);
    bubble->setColumnStretch(1, 1);
    auto *panel = new QVBoxLayout(pnlPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(Label1);
    panel->addWidget(edtTitle);
    panel->addWidget(Label3);
    // The description is the only part of the panel that stretches, so a taller form gives its
    // extra height to the text.
    panel->addWidget(mmoText, 1);
    panel->addLayout(link);
    panel->addWidget(gpxPicture);
    panel->addLayout(dateIcon);
    panel->addWidget(chkBubble);
    panel->addWidget(gpxBubble);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblEventDisplay);
    layout->addLayout(types);
    layout->addLayout(date);
    layout->addWidget(pnlPanel, 1);
    layout->addWidget(edtLink);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    {
        // Holds until the end of this block; cbxDateDisplayChange returns at once while the flag
        // is set.
        QScopedValueRollback updating(FUpdating, true);
        // The first value is the format number passed in and out of the dialog. It goes into the
        // entry's data, so other code finds a format by number and not by position. Number 0 is
        // special: UpdateEnablers shows the free text field for it.
        const QList<std::pair<int, QString>> formats = {
            {0, WithNote(_("Text"), _("custom"))},
            {1, _("Date (dd/mm/yyyy)")},
            {2, _("Full date (date and time)")},
            {3, WithNote(_("Month"), _("number"))},
            {4, WithNote(_("Month"), _("name"))},
            {5, WithNote(_("Month"), _("Shortname"))},
            {6, WithNote(_("Month"), _("name")) + u" & "_s + _("Year")},
            {7, _("Year")},
            {8, _("Hour")},
            {9, WithNote(_("Day"), _("number"))},
        };
        for (const auto &[number, entry] : formats)
            cbxDateDisplay->addItem(entry, number);

        // The icon lists show the glyphs of the pages' icon font.
        FFontId =
            QFontDatabase::addApplicationFont(ProgramServices().TemplatesDir() +
                                              u"scripts/bootstrap/fonts/fontawesome-webfont.ttf"_s);
        // A negative id means the font could not be loaded. The family name below is then used
        // instead, leaving it to Qt to find an installed font or a substitute.
        const QStringList families =
            FFontId < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(FFontId);
        const QFont glyphFont(families.isEmpty() ? u"FontAwesome"_s : families.constFirst());
        cbxDateIcon->setFont(glyphFont);
        cbxBubbleIcon->setFont(glyphFont);
        // The visible text is only a glyph, so each entry carries the icon's name as data; the
        // lookups and btnOKClick work with that name.
        for (const TDateIcon &icon : kDateIcons)
            cbxDateIcon->addItem(GlyphEntry(icon.ch), QString::fromUtf16(icon.Name));
        for (const TIcon &icon : IconGlyphs())
            cbxBubbleIcon->addItem(GlyphEntry(icon.ch), IconGlyphClass(icon.Name));
        cbxDateIcon->setCurrentIndex(0);
        cbxBubbleIcon->setCurrentIndex(0);

        // A new event shows its date with a calendar and a text bubble.
        setWindowTitle((ANewVal ? _("Add") : _("Edit")) + u' ' + caption);
        // These are defaults for a dialog created directly. The hook sets the same controls again
        // from its arguments, for new events too.
        if (ANewVal) {
            cbxDateDisplay->setCurrentIndex(GetDisplayIndexFromDateFormat(1));
            chkBubble->setChecked(true);
            rbtBubbleText->setChecked(true);
            chkDateIcon->setChecked(true);
        }
    }

    adjustSize();
    // A starting value only; UpdateEnablers measures again each time it hides the panel.
    FPanelHeight = pnlPanel->height();

    // The clicked signal comes from the user's clicks and not from setChecked. Code that sets a
    // type itself therefore has to set the matching format and call UpdateEnablers, as the hook
    // does.
    for (QRadioButton *radio : {rbtTypePanel, rbtTypeInverted, rbtTypeMilestone})
        connect(radio, &QRadioButton::clicked, this, [this] { rbtTypePanelClick(); });
    // The activated signal is sent only when the user picks an entry, so setCurrentIndex does not
    // reach this handler.
    connect(cbxDateDisplay, &QComboBox::activated, this, [this] { cbxDateDisplayChange(); });
    connect(chkBubble, &QCheckBox::clicked, this, [this] { UpdateEnablers(); });
    connect(chkDateIcon, &QCheckBox::clicked, this, [this] { UpdateEnablers(); });
    connect(pbxPicture, &TQxEntryPictureBox::clicked, this, [this] { btnBrowseImgClick(); });
    connect(btnBrowseImg, &QPushButton::clicked, this, [this] { btnBrowseImgClick(); });
    connect(btnDeleteImg, &QPushButton::clicked, this, [this] { btnDeleteImgClick(); });
    connect(btnLink, &QToolButton::clicked, this, [this] { btnLinkClick(); });
    connect(imgUnlink, &QToolButton::clicked, this, [this] { imgUnlinkClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    UpdateEnablers();
    AfterConstruction();
}

TQxDialogEditTimeline::~TQxDialogEditTimeline()
{
    // The id is negative when loading failed, and then there is nothing to unregister.
    if (FFontId >= 0)
        QFontDatabase::removeApplicationFont(FFontId);
}

const QStringList &TQxDialogEditTimeline::DateIconNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList names = [] {
        QStringList list;
        for (const TDateIcon &icon : kDateIcons)
            list << QString::fromUtf16(icon.Name);
        return list;
    }();
    return names;
}

// Builds a new list on each call, in the order of the entries of cbxBubbleIcon and in the form
// IconGlyphClass gives, which is also the form stored in the entries' data.
QStringList TQxDialogEditTimeline::BubbleIconNames()
{
    QStringList names;
    for (const TIcon &icon : IconGlyphs())
        names << IconGlyphClass(icon.Name);
    return names;
}

// Compares the full name, case included. "bell" gives 2, after "calendar" and "calendar-o"; an
// unknown name gives 0, the calendar. If the user then presses OK, the calendar's name replaces
// the unknown one.
int TQxDialogEditTimeline::GetDateIconIndexFromName(const QString &AIconName) const
{
    for (int i = 0; i < cbxDateIcon->count(); ++i)
        if (cbxDateIcon->itemData(i).toString() == AIconName)
            return i;
    return 0;
}

// Expects the name as IconGlyphClass builds it, not the bare icon name; a name that is not found
// selects the first entry.
int TQxDialogEditTimeline::GetBubbleIconIndexFromName(const QString &AIconName) const
{
    for (int i = 0; i < cbxBubbleIcon->count(); ++i)
        if (cbxBubbleIcon->itemData(i).toString() == AIconName)
            return i;
    return 0;
}

// Turns a format number into a list position. A number not in the list, such as 42, falls back to
// position 0, which is the custom text format.
int TQxDialogEditTimeline::GetDisplayIndexFromDateFormat(int ADateFormat) const
{
    const int index = cbxDateDisplay->findData(ADateFormat);
    return index < 0 ? 0 : index;
}

// Without a selection the data would convert to 0 and pass for the custom text format, so that
// case is reported as -1.
int TQxDialogEditTimeline::DateFormat() const
{
    return cbxDateDisplay->currentIndex() < 0 ? -1 : cbxDateDisplay->currentData().toInt();
}

// Can be called at any time and repeatedly: the form is resized only when the panel really changes
// between shown and hidden, and the rest is set afresh from the current state.
void TQxDialogEditTimeline::UpdateEnablers()
{
    // With a form 700 high and a panel of 457, choosing the milestone asks for a height of 243.
    // The layout is activated before the resize because the form's old minimum height, which still
    // counts the panel, would otherwise stop it from shrinking.
    if (rbtTypeMilestone->isChecked()) {
        // A milestone has no panel: the form gives up the panel's room.
        if (!pnlPanel->isHidden()) {
            // Before the form is first laid out the panel has no height of its own yet.
            FPanelHeight = qMax(pnlPanel->height(), pnlPanel->minimumHeight());
            QScopedValueRollback updating(FUpdating, true);
            pnlPanel->hide();
            layout()->activate();
            resize(width(), height() - FPanelHeight);
        }
    } else if (pnlPanel->isHidden()) {
        QScopedValueRollback updating(FUpdating, true);
        pnlPanel->show();
        layout()->activate();
        resize(width(), height() + FPanelHeight);
    }

    // This comes before the delete button and the check box for the link on the picture, since
    // both are derived from whether the picture box is hidden.
    pbxPicture->setVisible(!FNewImg.isEmpty());
    // isHidden is used because it reports the control's own setting. isVisible would be false for
    // every control until the form itself is on screen, and this method already runs in the
    // constructor.
    btnDeleteImg->setEnabled(!pbxPicture->isHidden());

    const bool customText = DateFormat() == 0;
    lblDateText->setVisible(customText);
    edtDateText->setVisible(customText);

    const bool hasLink = !edtLink->text().isEmpty();
    imgUnlink->setVisible(hasLink);
    // A link on the picture needs both a link and a picture. Hiding the box leaves its check mark
    // alone, so the mark returns when both are there again.
    chkLinkOnImage->setVisible(hasLink && !pbxPicture->isHidden());

    EnableControls(gpxBubble, {}, chkBubble->isChecked(), true);
    cbxDateIcon->setEnabled(chkDateIcon->isChecked());
}

// Brings back the format last used for the chosen kind of type. Left and Right share one: after
// picking format 7 under Left, going to Milestone shows the milestone's own format, and going on
// to Right shows 7 again.
void TQxDialogEditTimeline::rbtTypePanelClick()
{
    {
        QScopedValueRollback updating(FUpdating, true);
        cbxDateDisplay->setCurrentIndex(GetDisplayIndexFromDateFormat(
            rbtTypeMilestone->isChecked() ? FDisplayMileStone : FDisplayPanel));
    }
    UpdateEnablers();
}

// Remembers the user's choice for the current kind of type, which rbtTypePanelClick restores
// later. A missing selection, -1, is not remembered.
void TQxDialogEditTimeline::cbxDateDisplayChange()
{
    if (FUpdating)
        return;
    const int format = DateFormat();
    if (format >= 0) {
        if (rbtTypeMilestone->isChecked())
            FDisplayMileStone = format;
        else
            FDisplayPanel = format;
    }
    UpdateEnablers();
}

void TQxDialogEditTimeline::btnBrowseImgClick()
{
    if (!BrowseEntryPicture(this, FNewImg, FChoosePicture))
        return;
    UpdateEnablers();
    // When one picture replaces another the box stays visible, so UpdateEnablers alone would not
    // cause a repaint.
    pbxPicture->update();
}

// Clearing the name is enough: UpdateEnablers then hides the picture box and the check box for the
// link on it, and disables the delete button.
void TQxDialogEditTimeline::btnDeleteImgClick()
{
    FNewImg.clear();
    UpdateEnablers();
}

// The current anchor is passed in as the starting point, and the new one is stored in the same
// HTML form so that it can be edited again. When no link comes back the old one stays as it was.
void TQxDialogEditTimeline::btnLinkClick()
{
    const std::optional<TQxEntryLink> link =
        EditEntryLink(this, FCurrentTopic, edtLink->text(), TQxEntryAnchorKind::Timeline, true,
                      true, _("More..."));
    if (!link)
        return;
    edtLink->setText(EntryAnchorHtml(*link, TQxEntryAnchorKind::Timeline));
    UpdateEnablers();
}

void TQxDialogEditTimeline::imgUnlinkClick()
{
    edtLink->clear();
    UpdateEnablers();
}

// Fixes the values that are not read straight from a control, then closes the dialog. The icon
// names are taken even when their check boxes are off, so the caller has to look at the check
// flags to know whether an icon is wanted.
void TQxDialogEditTimeline::btnOKClick()
{
    // The date picker hands back the date with the chosen time.
    dtpDate->setDateTime(QDateTime(dtpDate->date(), dtpTime->time()));
    FDateIcon = cbxDateIcon->currentData().toString();
    FBubbleIcon = cbxBubbleIcon->currentData().toString();
    done(mrOK);
}

// Replaces whatever DialogEditTimeline held before. Each call of the hook creates its own dialog,
// which is gone when the hook returns, so the result has to carry everything the caller needs.
void InstallEditTimelineDialog()
{
    EditorHooks().DialogEditTimeline = [](const TQxDialogEditTimelineArgs &args) {
        TQxDialogEditTimeline dialog(args.AOwner, args.ATopic, args.ANewVal, args.AImgFile);
        const TQxTimelineControls &in = args.Controls;
        // One type is on; a type left unchecked cannot be unchecked among exclusive buttons.
        (in.rbtTypeMilestone  ? dialog.rbtTypeMilestone
         : in.rbtTypeInverted ? dialog.rbtTypeInverted
                              : dialog.rbtTypePanel)
            ->setChecked(true);
        const QDateTime now = QDateTime::currentDateTime();
        // Date and time are replaced separately: a valid date with an invalid time keeps the date
        // and takes the current time. Both fallbacks use one clock reading, so they cannot fall on
        // two sides of midnight.
        dialog.dtpDate->setDate(in.dtpDate.isValid() ? in.dtpDate.date() : now.date());
        dialog.dtpTime->setTime(in.dtpTime.isValid() ? in.dtpTime : now.time());
        dialog.cbxDateDisplay->setCurrentIndex(
            dialog.GetDisplayIndexFromDateFormat(in.cbxDateDisplay));
        // The format shown is the one kept for the event's kind of type.
        const int format = dialog.DateFormat();
        // Only one of the two kinds gets the event's format; the other keeps its initial value
        // until the user picks a format for it. Without this, switching the type and back would
        // lose the format passed in.
        if (in.rbtTypeMilestone)
            dialog.FDisplayMileStone = format;
        else
            dialog.FDisplayPanel = format;
        dialog.edtDateText->setText(in.edtDateText);
        dialog.edtTitle->setText(in.edtTitle);
        dialog.mmoText->setPlainText(in.mmoText);
        dialog.edtLink->setText(in.edtLink);
        dialog.chkLinkOnImage->setChecked(in.chkLinkOnImage);
        dialog.chkDateIcon->setChecked(in.chkDateIcon);
        dialog.cbxDateIcon->setCurrentIndex(dialog.GetDateIconIndexFromName(in.FDateIcon));
        // Keeps the name as passed in, even if the list does not know it. With "star" the list
        // shows the calendar; cancelling returns "star", while OK returns "calendar".
        dialog.FDateIcon = in.FDateIcon;
        dialog.chkBubble->setChecked(in.chkBubble);
        (in.rbtBubbleIcon ? dialog.rbtBubbleIcon : dialog.rbtBubbleText)->setChecked(true);
        dialog.cbxBubbleIcon->setCurrentIndex(dialog.GetBubbleIconIndexFromName(in.FBubbleIcon));
        dialog.FBubbleIcon = in.FBubbleIcon;
        dialog.edtBubbleText->setText(in.edtBubbleText);
        // Needed because the setters above do not trigger the handlers. It has to follow them,
        // since it reads the type, the format, the link and the check boxes.
        dialog.UpdateEnablers();

        TQxDialogEditTimelineResult result;
        // The result is filled in after cancelling too, with whatever the controls then hold, so
        // the caller must check ModalResult before using the other values.
        result.ModalResult = ExecModal(dialog);
        result.rbtTypePanel = dialog.rbtTypePanel->isChecked();
        result.rbtTypeInverted = dialog.rbtTypeInverted->isChecked();
        result.rbtTypeMilestone = dialog.rbtTypeMilestone->isChecked();
        // btnOKClick joins the chosen time to this date, which is why that happens before the
        // dialog closes.
        result.dtpDate = dialog.dtpDate->dateTime();
        result.dtpTime = dialog.dtpTime->time();
        // This is the format number and not the list position, or -1 without a selection.
        result.cbxDateDisplay = dialog.DateFormat();
        result.edtDateText = dialog.edtDateText->text();
        result.edtTitle = dialog.edtTitle->text();
        result.mmoText = dialog.mmoText->toPlainText();
        result.edtLink = dialog.edtLink->text();
        // A hidden box counts as unchecked, so an event without a link or without a picture never
        // reports a link on the picture. Hiding the whole panel for a milestone does not count,
        // because isHidden looks only at the box's own setting.
        result.chkLinkOnImage =
            dialog.chkLinkOnImage->isChecked() && !dialog.chkLinkOnImage->isHidden();
        result.chkDateIcon = dialog.chkDateIcon->isChecked();
        result.FDateIcon = dialog.FDateIcon;
        result.chkBubble = dialog.chkBubble->isChecked();
        result.rbtBubbleIcon = dialog.rbtBubbleIcon->isChecked();
        result.rbtBubbleText = dialog.rbtBubbleText->isChecked();
        result.FBubbleIcon = dialog.FBubbleIcon;
        result.edtBubbleText = dialog.edtBubbleText->text();
        // Empty when the event has no picture, for instance after btnDeleteImgClick.
        result.FNewImg = dialog.FNewImg;
        return result;
    };
}
