// The subscription pop-up page of the options step: the window that invites the site's visitors
// to join its mailing list, its texts, picture, look, trigger, frequency and end.

#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/options/uqxAdvertisingRules.h"
#include "steps/options/uqxSettingsControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using QxSettingsControls::Box;

// The text of the mailing-list service, as its row of the i-Services page announces it.
const char *const kMailingListText =
    N_("The mailing list service allows your visitors to automatically add (or remove) their "
       "email to the contact list managed in the <b>Publish step</b> of Zanvo under the "
       "<b>Notify your contacts</b> menu.<br><br>To add a mailing list into a topic, you need "
       "to create or select a <b>paragraph</b> and select the <b>Mailing List</b> in the "
       "paragraph <b>Object</b> list.");

// The mailing-list row of the i-Services page.
constexpr int kMailingListRow = 2;
// The preview shows the library's smallest variant that covers this many pixels.
constexpr int kPreviewSize = 160;

// Adds the label to the layout immediately, so it must be called before the field is added if the
// label is to stand above or before it. The buddy is the field that a shortcut in the label's text
// would give focus to; without one the label is plain text.
QLabel *Caption(QWidget *parent, QBoxLayout *layout, const QString &text, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    layout->addWidget(label);
    return label;
}

// The given widths are suggestions, since the box is editable and any text may be typed. NoInsert
// keeps typed text out of the list. The box is not placed here; the caller adds it to its own row
// or grid.
QComboBox *WidthBox(QWidget *parent, const char *name, const QStringList &widths)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(widths);
    return box;
}

// A number box of at most three digits beside its up-down, which keeps the number within its
// bounds only when it is used.
QLineEdit *NumberBox(QWidget *parent, QBoxLayout *row, const char *name, const char *upDownName,
                     int min, int max, QWidget *&upDown)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    // Three digits are enough for the larger of the two upper bounds in use, 999. The length is
    // the only limit set on typing here.
    edit->setMaxLength(3);
    edit->setFixedWidth(48);
    // Written only once the loading pass has filled it.
    edit->setProperty("Tag", 1);
    row->addWidget(edit);
    // The arrows sit in one widget handed back through the reference, so that
    // UpdateSubscribeEnabling can grey both of them with a single call beside the edit.
    upDown = new QWidget(parent);
    upDown->setObjectName(QLatin1StringView(upDownName));
    auto *arrows = new QVBoxLayout(upDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // The first pass, with delta 1, makes the upper arrow and the second, with -1, the lower one.
    // The suffix keeps their object names apart.
    for (const int delta : {1, -1}) {
        auto *arrow = new QToolButton(upDown);
        arrow->setObjectName(QLatin1StringView(upDownName) + (delta > 0 ? u"Up"_s : u"Down"_s));
        arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFixedSize(18, 12);
        // Holding an arrow down repeats its clicked signal, so the number keeps stepping.
        arrow->setAutoRepeat(true);
        // The step goes through setText, so it raises textChanged and reaches the site by the same
        // handler as typing. The bounds are captured by value because the arrows outlive this
        // call.
        QObject::connect(arrow, &QToolButton::clicked, edit, [edit, delta, min, max] {
            edit->setText(StepNumberText(edit->text(), delta, min, max));
        });
        arrows->addWidget(arrow);
    }
    row->addWidget(upDown);
    return edit;
}

// Goes by the file's content: the reader must recognise the format and report a size. An unknown
// size counts as empty, so a format that cannot tell its size is refused. The picture itself is
// not decoded.
bool IsPictureFile(const QString &file)
{
    QImageReader reader(file);
    return reader.canRead() && !reader.size().isEmpty();
}

} // namespace

// Builds the page from top to bottom and connects the signals last, so the initial items and
// states set on the way are not taken for edits. LoadSubscribe supplies the values afterwards. As
// on the other pages, the entry's scroll area and its vertical layout must already exist.
void TQxMainFrameSettings::BuildSubscribeTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylSubscribe"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    htmIntroSubscribe = new TDzHTMLText(body);
    htmIntroSubscribe->setObjectName(u"htmIntroSubscribe"_s);
    htmIntroSubscribe->setWordWrap(true);
    // The constant holds only the marked source text; it is translated here, when the page is
    // built, so it follows the language in use at that moment.
    htmIntroSubscribe->SetText(SubscribeIntroText(_(kMailingListText)));
    layout->addWidget(htmIntroSubscribe);

    auto *top = new QHBoxLayout;
    chkSubscribePopup = Box(body, top, "chkSubscribePopup",
                            _("Add a subscription popup window to your site"));
    top->addStretch();
    btnSubscribeConfig = new QPushButton(_("Subscribe form"), body);
    btnSubscribeConfig->setObjectName(u"btnSubscribeConfig"_s);
    btnSubscribeConfig->setIcon(ProgramIcon(u"form-textbox"_s));
    top->addWidget(btnSubscribeConfig);
    layout->addLayout(top);

    // The window's content: title, message and picture.
    pnlSubscribeContent = new QFrame(body);
    pnlSubscribeContent->setObjectName(u"pnlSubscribeContent"_s);
    auto *content = new QHBoxLayout(pnlSubscribeContent);
    content->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    edtSubscribeTitle = new QLineEdit(pnlSubscribeContent);
    edtSubscribeTitle->setObjectName(u"edtSubscribeTitle"_s);
    Caption(pnlSubscribeContent, texts, _("Title"), edtSubscribeTitle);
    texts->addWidget(edtSubscribeTitle);
    mmoSubscribeMsg = new QPlainTextEdit(pnlSubscribeContent);
    mmoSubscribeMsg->setObjectName(u"mmoSubscribeMsg"_s);
    mmoSubscribeMsg->setFixedHeight(90);
    Caption(pnlSubscribeContent, texts, _("Message"), mmoSubscribeMsg);
    texts->addWidget(mmoSubscribeMsg);
    texts->addStretch();
    content->addLayout(texts, 1);

    auto *image = new QGroupBox(_("Image"), pnlSubscribeContent);
    image->setObjectName(u"gbxSubscribeImage"_s);
    gbxSubscribeImage = image;
    auto *picture = new QVBoxLayout(image);
    auto *buttons = new QHBoxLayout;
    const QString add = _("Add"), reuse = _("Reuse");
    btnAddSubscribeImg = new QPushButton(add + u"..."_s, image);
    btnAddSubscribeImg->setObjectName(u"btnAddSubscribeImg"_s);
    QString addHint = _("Add a picture...");
    // Turns "Add a picture..." into "Add a picture": the dots are found at position 13 and three
    // characters are removed. A translation without three full stops is left as it is.
    if (const qsizetype dots = addHint.indexOf(u"..."_s); dots >= 0)
        addHint.remove(dots, 3);
    btnAddSubscribeImg->setToolTip(addHint);
    btnReuseSubscribeImg = new QPushButton(reuse + u"..."_s, image);
    btnReuseSubscribeImg->setObjectName(u"btnReuseSubscribeImg"_s);
    QString reuseHint = addHint;
    // Derives the second hint from the first by swapping the word: "Add a picture" becomes "Reuse
    // a picture". Where the translated hint does not contain "Add", both buttons show the same
    // text.
    if (const qsizetype at = reuseHint.indexOf(u"Add"_s, 0, Qt::CaseInsensitive); at >= 0)
        reuseHint.replace(at, 3, reuse);
    btnReuseSubscribeImg->setToolTip(reuseHint);
    btnDeleteSubscribeImg = new QPushButton(image);
    btnDeleteSubscribeImg->setObjectName(u"btnDeleteSubscribeImg"_s);
    btnDeleteSubscribeImg->setIcon(ProgramIcon(u"trash-can-outline"_s));
    btnDeleteSubscribeImg->setToolTip(_("Delete picture"));
    for (QPushButton *button : {btnAddSubscribeImg, btnReuseSubscribeImg, btnDeleteSubscribeImg})
        buttons->addWidget(button);
    buttons->addStretch();
    picture->addLayout(buttons);
    imgSubscribeImage = new QLabel(image);
    imgSubscribeImage->setObjectName(u"imgSubscribeImage"_s);
    // The label has the same side as the preview's scaling limit, so a scaled picture always fits
    // and the layout does not move with its shape.
    imgSubscribeImage->setFixedSize(kPreviewSize, kPreviewSize);
    imgSubscribeImage->setAlignment(Qt::AlignCenter);
    picture->addWidget(imgSubscribeImage);
    auto *place = new QGridLayout;
    cbxSubscribeImgPos = new QComboBox(image);
    cbxSubscribeImgPos->setObjectName(u"cbxSubscribeImgPos"_s);
    // The order of these items is part of the stored data: the index is written to the site and
    // read back unchanged, as Top 0, Left 1, Right 2 and Background 3. Inserting or moving an item
    // would change the meaning of positions already saved.
    cbxSubscribeImgPos->addItems({_("Top"), _("Left"), _("Right"), _("Background")});
    auto *posLabel = new QLabel(_("Position"), image);
    posLabel->setBuddy(cbxSubscribeImgPos);
    place->addWidget(posLabel, 0, 0);
    place->addWidget(cbxSubscribeImgPos, 0, 1);
    cbxSubscribeImgWidth = WidthBox(image, "cbxSubscribeImgWidth", SubscribeImgWidths());
    auto *widthLabel = new QLabel(_("Width"), image);
    widthLabel->setBuddy(cbxSubscribeImgWidth);
    place->addWidget(widthLabel, 1, 0);
    place->addWidget(cbxSubscribeImgWidth, 1, 1);
    picture->addLayout(place);
    content->addWidget(image);
    layout->addWidget(pnlSubscribeContent);

    // When and how the window shows.
    gbxSubscribeOptions = new QFrame(body);
    gbxSubscribeOptions->setObjectName(u"gbxSubscribeOptions"_s);
    auto *options = new QHBoxLayout(gbxSubscribeOptions);
    options->setContentsMargins(0, 0, 0, 0);
    auto *rows = new QVBoxLayout;

    auto *trigger = new QGroupBox(_("Trigger event"), gbxSubscribeOptions);
    trigger->setObjectName(u"gbxSubscribeTrigger"_s);
    auto *triggerRows = new QVBoxLayout(trigger);
    // Radio buttons exclude each other among those with the same parent. The trigger pair has this
    // group box as parent and the frequency pair has its own, so a choice in one leaves the other
    // alone; moving them to a common parent would join all four.
    rbtSubscribeTriggerScroll = new QRadioButton(_("Show after scrolling down a page"), trigger);
    rbtSubscribeTriggerScroll->setObjectName(u"rbtSubscribeTriggerScroll"_s);
    triggerRows->addWidget(rbtSubscribeTriggerScroll);
    auto *delayRow = new QHBoxLayout;
    delayRow->setSpacing(8);
    rbtSubscribeTriggerDelay = new QRadioButton(_("Show after a delay of"), trigger);
    rbtSubscribeTriggerDelay->setObjectName(u"rbtSubscribeTriggerDelay"_s);
    delayRow->addWidget(rbtSubscribeTriggerDelay);
    edtSubscribeTriggerDelay = NumberBox(trigger, delayRow, "edtSubscribeTriggerDelay",
                                         "udSubscribeTriggerDelay", 1, 999,
                                         udSubscribeTriggerDelay);
    // The word is shared with places that need a capital, so it is lowered here to read as the end
    // of the phrase begun by the radio button.
    lblSubscribeTriggerDelay = new QLabel(_("Seconds").toLower(), trigger);
    lblSubscribeTriggerDelay->setObjectName(u"lblSubscribeTriggerDelay"_s);
    delayRow->addWidget(lblSubscribeTriggerDelay);
    delayRow->addStretch();
    triggerRows->addLayout(delayRow);
    rows->addWidget(trigger);

    auto *frequency = new QGroupBox(_("Frequency"), gbxSubscribeOptions);
    frequency->setObjectName(u"gbxSubscribeFrequency"_s);
    auto *frequencyRows = new QVBoxLayout(frequency);
    rbtSubscribeFreqVisit = new QRadioButton(_("Every time a visitor returns to your site"),
                                             frequency);
    rbtSubscribeFreqVisit->setObjectName(u"rbtSubscribeFreqVisit"_s);
    frequencyRows->addWidget(rbtSubscribeFreqVisit);
    auto *daysRow = new QHBoxLayout;
    daysRow->setSpacing(8);
    rbtSubscribeFreqDays = new QRadioButton(_("Only once every"), frequency);
    rbtSubscribeFreqDays->setObjectName(u"rbtSubscribeFreqDays"_s);
    daysRow->addWidget(rbtSubscribeFreqDays);
    // The arrows are bounded to 1 to 365, but typing is limited only by length: 400 fits the three
    // digits and is handed to the site as typed.
    edtSubscribeFreqDays = NumberBox(frequency, daysRow, "edtSubscribeFreqDays",
                                     "udSubscribeFreqDays", 1, 365, udSubscribeFreqDays);
    lblSubscribeFreqDays = new QLabel(_("Days").toLower(), frequency);
    lblSubscribeFreqDays->setObjectName(u"lblSubscribeFreqDays"_s);
    daysRow->addWidget(lblSubscribeFreqDays);
    daysRow->addStretch();
    frequencyRows->addLayout(daysRow);
    rows->addWidget(frequency);

    auto *endRow = new QHBoxLayout;
    chkSubscribeEndDate = Box(gbxSubscribeOptions, endRow, "chkSubscribeEndDate", _("Ending date"));
    dtpSubscribeEndDate = new QDateTimeEdit(gbxSubscribeOptions);
    dtpSubscribeEndDate->setObjectName(u"dtpSubscribeEndDate"_s);
    dtpSubscribeEndDate->setCalendarPopup(true);
    endRow->addWidget(dtpSubscribeEndDate);
    endRow->addStretch();
    rows->addLayout(endRow);
    options->addLayout(rows);
    options->addSpacing(32);

    auto *display = new QGroupBox(_("Display"), gbxSubscribeOptions);
    display->setObjectName(u"gbxSubscribeDisplay"_s);
    auto *displayRows = new QVBoxLayout(display);
    auto *widthRow = new QHBoxLayout;
    cbxSubscribeMaxWidth = WidthBox(display, "cbxSubscribeMaxWidth", SubscribeMaxWidths());
    Caption(display, widthRow, _("Max width"), cbxSubscribeMaxWidth);
    widthRow->addWidget(cbxSubscribeMaxWidth);
    displayRows->addLayout(widthRow);
    // The caption is put together from two translated words, giving "Background dark" in English.
    chkSubscribeDarkmode = Box(display, displayRows, "chkSubscribeDarkmode",
                               _("Background") + u' ' + _("Dark").toLower());
    displayRows->addStretch();
    options->addWidget(display, 0, Qt::AlignTop);
    options->addStretch();
    layout->addWidget(gbxSubscribeOptions);

    connect(chkSubscribePopup, &QCheckBox::clicked, this, [this] { chkSubscribePopupClick(); });
    connect(btnSubscribeConfig, &QPushButton::clicked, this,
            [this] { OpenDialogIServMLConfig({.AOwner = this}); });
    // One handler serves the three buttons and tells them apart by the pointer passed to it.
    // LoadSubscribe calls the same handler with a null pointer to refresh the preview only.
    for (QPushButton *button : {btnAddSubscribeImg, btnReuseSubscribeImg, btnDeleteSubscribeImg})
        connect(button, &QPushButton::clicked, this,
                [this, button] { btnAddSubscribeImgClick(button); });
    // textChanged follows setText as well as typing, so filling the field in LoadSubscribe also
    // comes through here and through EditSite. The same holds for the message and the two width
    // boxes.
    connect(edtSubscribeTitle, &QLineEdit::textChanged, this, [this](const QString &text) {
        EditSite([&text](TQxSite &s) { s.SetSubscribePopupTitle(text); });
    });
    connect(mmoSubscribeMsg, &QPlainTextEdit::textChanged, this, [this] {
        EditSite([this](TQxSite &s) { s.SetSubscribePopupMessage(mmoSubscribeMsg->toPlainText()); });
    });
    connect(cbxSubscribeImgPos, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the box has no current item; that is not a position and must not be
        // stored.
        if (index >= 0)
            EditSite([index](TQxSite &s) { s.SetSubscribePopupImagePos(index); });
    });
    // Typed and chosen widths alike.
    connect(cbxSubscribeImgWidth, &QComboBox::currentTextChanged, this,
            [this](const QString &text) {
                EditSite([&text](TQxSite &s) { s.SetSubscribeImgWidth(text); });
            });
    connect(cbxSubscribeMaxWidth, &QComboBox::currentTextChanged, this,
            [this](const QString &text) {
                EditSite([&text](TQxSite &s) { s.SetSubscribePopupWidth(text); });
            });
    connect(chkSubscribeDarkmode, &QCheckBox::clicked, this, [this](bool on) {
        EditSite([on](TQxSite &s) { s.SetSubscribePopupDarkMode(on); });
    });
    // The radios' enabling follows them whoever checks them; the mode is written for a click.
    for (QRadioButton *radio : {rbtSubscribeTriggerScroll, rbtSubscribeTriggerDelay,
                                rbtSubscribeFreqVisit, rbtSubscribeFreqDays})
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateSubscribeEnabling(); });
    // Whichever of the two is clicked, the mode is taken from the delay button alone: a click on
    // the scroll button finds it unchecked and passes false. Using toggled here would run the
    // handler twice per change, once for each button of the pair.
    for (QRadioButton *radio : {rbtSubscribeTriggerScroll, rbtSubscribeTriggerDelay})
        connect(radio, &QRadioButton::clicked, this, [this] {
            EditSite([this](TQxSite &s) {
                s.SetSubscribeTriggerMode(
                    SubscribeTriggerModeToStore(rbtSubscribeTriggerDelay->isChecked()));
            });
        });
    // Works like the trigger pair, with the "Only once every" button as the one that decides.
    for (QRadioButton *radio : {rbtSubscribeFreqVisit, rbtSubscribeFreqDays})
        connect(radio, &QRadioButton::clicked, this, [this] {
            EditSite([this](TQxSite &s) {
                s.SetSubscribeFrequencyMode(
                    SubscribeFrequencyModeToStore(rbtSubscribeFreqDays->isChecked()));
            });
        });
    connect(edtSubscribeTriggerDelay, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The Tag is 1 from NumberBox until LoadSubscribe has filled the field for the first time,
        // so that first setText is not passed on. Afterwards it is 0 and each change of the text
        // goes to EditSite.
        if (edtSubscribeTriggerDelay->property("Tag").toInt() > 0)
            return;
        EditSite([&text](TQxSite &s) { s.SetSubscribeTriggerSeconds(text); });
    });
    connect(edtSubscribeFreqDays, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (edtSubscribeFreqDays->property("Tag").toInt() > 0)
            return;
        EditSite([&text](TQxSite &s) { s.SetSubscribeFrequencyDays(text); });
    });
    connect(chkSubscribeEndDate, &QCheckBox::clicked, this, [this](bool on) {
        // The date editor follows the box directly, without waiting for the site, because the
        // enabling is read from the widgets.
        UpdateSubscribeEnabling();
        EditSite([on](TQxSite &s) { s.SetSubscribeUseEndDate(on); });
    });
    connect(dtpSubscribeEndDate, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime &value) {
                EditSite([&value](TQxSite &s) {
                    s.SetSubscribeEndDate(QDateTimeToDateTime(value));
                });
            });
}

// Fills the widgets first and lets the two handlers at the end derive the rest. They must stay
// last: the enabling reads the radio buttons and the end-date box, so running it earlier would
// leave controls in the state of the previous values.
void TQxMainFrameSettings::LoadSubscribe(TQxSite &site)
{
    chkSubscribePopup->setChecked(site.UseSubscribePopup());
    edtSubscribeTitle->setText(site.SubscribePopupTitle());
    mmoSubscribeMsg->setPlainText(site.SubscribePopupMessage());
    cbxSubscribeImgPos->setCurrentIndex(site.SubscribePopupImagePos());
    // A width outside the lists shows as stored.
    cbxSubscribeImgWidth->setCurrentText(site.SubscribeImgWidth());
    cbxSubscribeMaxWidth->setCurrentText(site.SubscribePopupWidth());
    chkSubscribeDarkmode->setChecked(site.SubscribePopupDarkMode());
    (SubscribeTriggerIsDelay(site.SubscribeTriggerMode()) ? rbtSubscribeTriggerDelay
                                                          : rbtSubscribeTriggerScroll)
        ->setChecked(true);
    (SubscribeFrequencyIsDays(site.SubscribeFrequencyMode()) ? rbtSubscribeFreqDays
                                                             : rbtSubscribeFreqVisit)
        ->setChecked(true);
    edtSubscribeTriggerDelay->setText(site.SubscribeTriggerSeconds());
    // Cleared only after setText. The other way round, the first filling of the field would
    // already count as an edit.
    edtSubscribeTriggerDelay->setProperty("Tag", 0);
    edtSubscribeFreqDays->setText(site.SubscribeFrequencyDays());
    edtSubscribeFreqDays->setProperty("Tag", 0);
    chkSubscribeEndDate->setChecked(site.SubscribeUseEndDate());
    dtpSubscribeEndDate->setDateTime(DateTimeToQDateTime(site.SubscribeEndDate()));
    // A null sender skips the choosing of a picture and only brings the buttons and the preview
    // into line with the site.
    btnAddSubscribeImgClick(nullptr);
    // Run as if the box had been clicked, so that the page's enabling is worked out in one place
    // for loading and for clicks.
    chkSubscribePopupClick();
}

// Stores the switch, then enables or greys everything that depends on it. Both a click and the end
// of LoadSubscribe come here, so it takes the state from the box and not from an argument.
void TQxMainFrameSettings::chkSubscribePopupClick()
{
    const bool on = chkSubscribePopup->isChecked();
    EditSite([this, on](TQxSite &s) {
        // The pop-up subscribes to the site's list: its service comes on with it, ticked on the
        // i-Services page without that row's own handler and message.
        if (on && !s.UseISMailingList()) {
            {
                QScopedValueRollback updating(FUpdating, true);
                // FUpdating is raised for this call alone and restored before the site is written
                // below.
                SetIServiceRowState(kMailingListRow, true);
            }
            s.SetUseISMailingList(true);
        }
        s.SetUseSubscribePopup(on);
    });
    // The casts give the list one element type; a braced list of different pointer types could not
    // be deduced by the loop.
    for (QWidget *control : {static_cast<QWidget *>(pnlSubscribeContent),
                             static_cast<QWidget *>(btnSubscribeConfig),
                             static_cast<QWidget *>(gbxSubscribeOptions)})
        control->setEnabled(on);
    // Disabling a frame greys all its children, while each child keeps its own setting. This call
    // sets those of the number fields and the end date, so that enabling the frame does not open
    // fields whose option is not chosen. A child enabled under a disabled frame stays grey until
    // the frame is enabled.
    UpdateSubscribeEnabling();
}

// Takes everything from the widgets, so it can run before or after the site is written. With "Show
// after a delay of" checked, its number and arrows are usable; checking the scroll button greys
// both. The days follow their radio button and the date its box in the same way.
void TQxMainFrameSettings::UpdateSubscribeEnabling()
{
    const bool delay = rbtSubscribeTriggerDelay->isChecked();
    edtSubscribeTriggerDelay->setEnabled(delay);
    udSubscribeTriggerDelay->setEnabled(delay);
    const bool days = rbtSubscribeFreqDays->isChecked();
    edtSubscribeFreqDays->setEnabled(days);
    udSubscribeFreqDays->setEnabled(days);
    dtpSubscribeEndDate->setEnabled(chkSubscribeEndDate->isChecked());
}

// Works in two parts. The first changes the site's picture according to the button pressed and is
// skipped for a null sender or while FUpdating is set. The second reads the site again and
// redraws, so a cancelled or refused choice also ends with the page showing what is stored.
void TQxMainFrameSettings::btnAddSubscribeImgClick(QObject *Sender)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    if (Sender && !FUpdating) {
        // FControlHeld, when set, answers instead of the real keyboard. Ctrl held on the Add
        // button makes it act like Reuse.
        const bool controlHeld =
            FControlHeld ? FControlHeld()
                         : QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
        if (Sender == btnDeleteSubscribeImg) {
            // Clears only the site's reference; nothing is removed from the media library at this
            // point.
            site->SetSubscribePopupImage(QString());
        } else if (Sender == btnReuseSubscribeImg || controlHeld) {
            // The word "empty" in place of an id means there was no picture to offer. It is tested
            // first, because it is not empty as a string and would otherwise be stored as an id if
            // the result were OK. A cancelled dialog changes nothing.
            const TQxDialogOpenMediaPicsResult result = OpenDialogOpenMediaPics({.AOwner = this});
            if (result.MUID == u"empty"_s)
                qxMessageDlg(_("No picture"), mtInformation, TQxMsgDlgButtons::OK);
            else if (result.IsOK() && !result.MUID.isEmpty())
                site->SetSubscribePopupImage(result.MUID);
        } else {
            TQxMediaFileChoiceArgs args;
            args.AOwner = this;
            args.ACaption = _("Browse for a file");
            args.AFilter = _("Image files") + u" (*.jpg *.jpeg *.webp *.gif *.png *.ico)"_s;
            const QString file = ChooseFileToOpen(args);
            if (!file.isEmpty() && QFileInfo(file).isFile()) {
                // The dialog's filter looks only at file names, so the content is tested before
                // the file is given to the library. A site with no media library gets the same
                // message, as there is nowhere to add the picture.
                if (!IsPictureFile(file) || !site->FMediaLib) {
                    QApplication::beep();
                    qxMessageDlg(_("Your picture file is not recognized"), mtWarning,
                                 TQxMsgDlgButtons::OK);
                } else {
                    // A picture the library still refuses was reported by it, with its reason.
                    QString uid;
                    // An exception is shown with its own text and leaves uid empty. An empty uid
                    // is not stored, so the site keeps what it had.
                    try {
                        uid = site->FMediaLib->AddMedia(file, QString(), QString(), QString(),
                                                        QString(), 0);
                    } catch (const std::exception &e) {
                        qxMessageDlg(QString::fromUtf8(e.what()), mtError, TQxMsgDlgButtons::OK);
                    }
                    if (!uid.isEmpty())
                        site->SetSubscribePopupImage(uid);
                }
            }
        }
    }
    // Read from the site again, since the branches above may have changed it.
    const QString uid = site->SubscribePopupImage();
    const bool hasPicture = !uid.isEmpty();
    // Either Add and Reuse are visible or Delete is, never both, so a picture is replaced by
    // deleting it first.
    btnAddSubscribeImg->setVisible(!hasPicture);
    btnReuseSubscribeImg->setVisible(!hasPicture);
    btnDeleteSubscribeImg->setVisible(hasPicture);
    imgSubscribeImage->setVisible(hasPicture);
    // Stays null when there is no picture, no library, or the file cannot be loaded. Scaling is
    // then skipped, and setting the null pixmap clears whatever the label showed before.
    QPixmap preview;
    if (hasPicture && site->FMediaLib)
        preview.load(site->FMediaLib->GetMediaFullPath(uid, kPreviewSize, false, false));
    // Fits the picture inside the square without distorting it: 320 by 160 becomes 160 by 80. A
    // smaller one is enlarged, so 80 by 40 also becomes 160 by 80.
    if (!preview.isNull())
        preview = preview.scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    imgSubscribeImage->setPixmap(preview);
}
