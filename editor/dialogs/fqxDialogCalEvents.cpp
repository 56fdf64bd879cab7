/*
 * Edits the calendar events of one topic in a modal dialog, with a list of events on the left and
 * the fields of the selected one on the right. FEvents holds the events being edited; the list
 * rows have no text of their own and are drawn from it by row number. A change in a field goes
 * straight to FEvents through its handler, while adding, moving, sorting, deleting or importing
 * goes through FEvents and then RefreshEventList, which reloads the fields. FUpdating is set while
 * code fills the widgets, so that the signals they send are not taken for user input. OK calls
 * WriteBack before it closes the dialog; Cancel closes it without that call.
 */
#include "editor/dialogs/fqxDialogCalEvents.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKDrawnComboBox.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkListCheck.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxICalendar.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The height of an event row, and the least height of an entry in the colour popup; the swatches
// are sized from the row's rectangle.
constexpr int kRowHeight = 24;
constexpr int kIconSize = 20;

// The value of a "Caption=value" entry: the text after its last "=".
QString EntryValue(const QString &entry)
{
    // "Gray=default" gives "default"; an entry without "=" is its own value.
    const qsizetype equal = entry.lastIndexOf(u'=');
    return equal < 0 ? entry : entry.mid(equal + 1);
}

QString EntryCaption(const QString &entry)
{
    // Cuts at the first "=", while EntryValue cuts at the last: "A=B=c" has the caption "A" and
    // the value "c". With no "=", or with one at the very start, the whole entry is the caption,
    // so a caption is empty only for an empty entry.
    const qsizetype equal = entry.indexOf(u'=');
    return equal <= 0 ? entry : entry.left(equal);
}

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QDateTimeEdit *MakePicker(QWidget *parent, const QString &name)
{
    auto *picker = new QDateTimeEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(u"yyyy-MM-dd HH:mm"_s);
    return picker;
}

// The rows of the event list: a swatch of the event's colour, its dates and its summary.
class TEventRowDelegate : public QStyledItemDelegate
{
public:
    // The list is the parent and so deletes the delegate; setItemDelegate does not take ownership.
    // The events are held by reference, so the object has to stay in place for as long as the list
    // can paint.
    TEventRowDelegate(QListWidget *list, const TQxCalEvents &events)
        : QStyledItemDelegate(list)
        , FList(list)
        , FEvents(events)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The row number is the index into FEvents, which is why RefreshEventList must keep the
        // number of list items equal to the number of events.
        const int row = index.row();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        const QRect rect = option.rect;
        // In a row 24 high the swatch is 22 by 22 with one pixel free above and below, and the
        // text area starts 28 pixels from the left edge.
        const int side = rect.height() - 2;
        painter->fillRect(QRect(rect.left(), rect.top() + 1, side, side),
                          QColor(CalEventColor(FEvents.Color(row))));
        const int left = rect.left() + rect.height() + 4;
        painter->setPen(palette.color(!FList->isEnabled() ? QPalette::PlaceholderText
                                      : selected          ? QPalette::HighlightedText
                                                          : QPalette::Text));
        // The dates column is as wide as a sample of two full dates in the current font, so the
        // summaries of all rows start at the same place whatever the dates are.
        const int summaryLeft =
            left + option.fontMetrics.horizontalAdvance(u"9999-99-99 > 9999-99-99"_s) + 8;
        const QRect dates(left + 2, rect.top(), summaryLeft - left - 2, rect.height());
        painter->drawText(dates, Qt::AlignVCenter | Qt::AlignLeft, FEvents.RowDates(row));
        const QRect summary(summaryLeft, rect.top(), rect.right() - summaryLeft, rect.height());
        // simplified() turns line breaks and runs of spaces into single spaces, so the summary
        // stays on one line before it is shortened to the width left.
        painter->drawText(summary, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(FEvents.Summary(row).simplified(),
                                                        Qt::ElideRight, summary.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kRowHeight);
        return size;
    }

private:
    QListWidget *FList;
    const TQxCalEvents &FEvents;
};

// The colour list: each entry a swatch of its colour beside its caption.
class TColorList : public TNKDrawnComboBox
{
public:
    using TNKDrawnComboBox::TNKDrawnComboBox;

    // Draws one entry for both uses: the closed field through DrawCurrentItem and the popup
    // through TColorEntryDelegate. An index outside the list draws nothing, which covers the
    // closed field when no colour is chosen and currentIndex() is -1.
    void DrawEntry(QPainter *painter, int index, const QRect &rect, bool selected) const
    {
        if (index < 0 || index >= count())
            return;
        const QPalette &p = palette();
        painter->fillRect(rect, selected ? p.highlight() : p.base());
        // An entry 24 high gets a swatch of 20 by 20 set in by two pixels, and its caption starts
        // 28 pixels from the left.
        const int side = rect.height() - 4;
        painter->fillRect(QRect(rect.left() + 2, rect.top() + 2, side, side),
                          QColor(CalEventColor(EntryValue(itemText(index)))));
        painter->setPen(p.color(!isEnabled() ? QPalette::PlaceholderText
                                : selected   ? QPalette::HighlightedText
                                             : QPalette::Text));
        painter->drawText(rect.adjusted(side + 8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          EntryCaption(itemText(index)));
    }

protected:
    void DrawCurrentItem(QPainter &painter, const QRect &field) override
    {
        // The closed field is never drawn as selected, so it keeps the normal background and text
        // colours.
        DrawEntry(&painter, currentIndex(), field, false);
    }
};

class TColorEntryDelegate : public QStyledItemDelegate
{
public:
    explicit TColorEntryDelegate(TColorList *list)
        : QStyledItemDelegate(list)
        , FList(list)
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        // The popup's row number is used as the combo box index, so both have to keep the same
        // order.
        FList->DrawEntry(painter, index.row(), option.rect, option.state & QStyle::State_Selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only raises the height: a large font may make the entry taller than kRowHeight.
        size.setHeight(qMax(size.height(), kRowHeight));
        return size;
    }

private:
    TColorList *FList;
};

} // namespace

TQxDialogCalEvents::TQxDialogCalEvents(QWidget *AOwner, TQxTopic *ATopic)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
    , FEvents(std::make_unique<TQxCalEvents>(*ATopic))
{
    setObjectName(u"QxDialogCalEvents"_s);
    setWindowTitle(_("Calendar events"));

    // The list and its buttons.
    lbxEvents = new QListWidget(this);
    lbxEvents->setObjectName(u"lbxEvents"_s);
    // FEvents is created in the initializer list, so it exists before the delegate takes a
    // reference to it.
    lbxEvents->setItemDelegate(new TEventRowDelegate(lbxEvents, *FEvents));
    lbxEvents->setUniformItemSizes(true);
    lbxEvents->setMinimumSize(420, 320);
    // Brings the list's key presses to eventFilter, which handles Delete and Ctrl+Up/Down.
    lbxEvents->installEventFilter(this);
    sbtAddEV = MakeSpeedButton(this, u"sbtAddEV"_s, u"plus-circle"_s, _("New event"), kIconSize);
    sbtCopyEV =
        MakeSpeedButton(this, u"sbtCopyEV"_s, u"content-copy"_s, _("Duplicate event"), kIconSize);
    sbtImportICS = MakeSpeedButton(this, u"sbtImportICS"_s, u"download"_s,
                                   _("Import events from an iCalendar file (.ics)"), kIconSize);
    sbtMoveEVUp = MakeSpeedButton(this, u"sbtMoveEVUp"_s, u"arrow-up-bold"_s, QString(), kIconSize);
    sbtMoveEVDown =
        MakeSpeedButton(this, u"sbtMoveEVDown"_s, u"arrow-down-bold"_s, QString(), kIconSize);
    sbtSortEV = MakeSpeedButton(this, u"sbtSortEV"_s, u"sort-ascending"_s, _("Sort events by date"),
                                kIconSize);
    sbtDeleteEV = MakeSpeedButton(this, u"sbtDeleteEV"_s, u"trash-can-outline"_s, _("Delete event"),
                                  kIconSize);

    // The details of the selected event.
    pnlEVDetails = new QWidget(this);
    pnlEVDetails->setObjectName(u"pnlEVDetails"_s);
    lblDetails = MakeLabel(pnlEVDetails, u"lblDetails"_s, _("Event details"));
    QFont bold = lblDetails->font();
    bold.setBold(true);
    lblDetails->setFont(bold);
    lblStart = MakeLabel(pnlEVDetails, u"lblStart"_s, _("Date"));
    dtpEVStart = MakePicker(pnlEVDetails, u"dtpEVStart"_s);
    lblEnd = MakeLabel(pnlEVDetails, u"lblEnd"_s, _("Ending date"));
    dtpEVEnd = MakePicker(pnlEVDetails, u"dtpEVEnd"_s);
    lblDays = MakeLabel(pnlEVDetails, u"lblDays"_s, _("Days"));
    // The order matters: box d stands for character d of the event's days string, Monday first.
    // The object names count from 1, so chkEVDay[0] is "chkEVDay1".
    const char *const dayNames[7] = {N_("Mon"), N_("Tue"), N_("Wed"), N_("Thu"),
                                     N_("Fri"), N_("Sat"), N_("Sun")};
    auto *days = new QHBoxLayout;
    days->setContentsMargins(0, 0, 0, 0);
    for (int d = 0; d < 7; ++d) {
        chkEVDay[d] = new QCheckBox(_(dayNames[d]), pnlEVDetails);
        chkEVDay[d]->setObjectName(u"chkEVDay"_s + QString::number(d + 1));
        days->addWidget(chkEVDay[d]);
    }
    days->addStretch();
    lblSummary = MakeLabel(pnlEVDetails, u"lblSummary"_s, _("Summary"));
    edtEVSummary = new QLineEdit(pnlEVDetails);
    edtEVSummary->setObjectName(u"edtEVSummary"_s);
    lblDesc = MakeLabel(pnlEVDetails, u"lblDesc"_s, _("Description"));
    mmoEVDesc = new QPlainTextEdit(pnlEVDetails);
    mmoEVDesc->setObjectName(u"mmoEVDesc"_s);
    // Tab moves on to the next field instead of putting a tab character into the description.
    mmoEVDesc->setTabChangesFocus(true);
    lblColor = MakeLabel(pnlEVDetails, u"lblColor"_s, _("Color"));
    auto *colors = new TColorList(pnlEVDetails);
    colors->setItemDelegate(new TColorEntryDelegate(colors));
    clbEVColor = colors;
    clbEVColor->setObjectName(u"clbEVColor"_s);
    // The whole entry is translated, so a translation must leave the part after "=" as it is:
    // ShowEventDetails finds the entry by that part and clbEVColorChange stores it.
    for (const char *entry : {N_("Gray=default"), N_("Green=success"), N_("Yellow=warning"),
                              N_("Red=important"), N_("Blue=info"), N_("Black=inverse")})
        clbEVColor->addItem(_(entry));
    chkEVUseLink = new QCheckBox(_("Link"), pnlEVDetails);
    chkEVUseLink->setObjectName(u"chkEVUseLink"_s);
    pnlEVLink = new QWidget(pnlEVDetails);
    pnlEVLink->setObjectName(u"pnlEVLink"_s);
    lblLinkText = MakeLabel(pnlEVLink, u"lblLinkText"_s, _("Text of the link"));
    edtEVLinkText = new QLineEdit(pnlEVLink);
    edtEVLinkText->setObjectName(u"edtEVLinkText"_s);
    lblLinkTopics = MakeLabel(pnlEVLink, u"lblLinkTopics"_s, _("Target topic"));
    cbxEVLinkTopics = new QComboBox(pnlEVLink);
    cbxEVLinkTopics->setObjectName(u"cbxEVLinkTopics"_s);
    // Each entry carries the address of its topic as a number, which SelectedTarget and
    // ShowEventDetails turn back into a pointer. The topics must therefore outlive the dialog.
    for (TQxTopic *target : CalEventTargets(*FTopic))
        cbxEVLinkTopics->addItem(LinkListTopicCaption(*target),
                                 QVariant::fromValue(quintptr(target)));

    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    // Layout.
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *button :
         {sbtAddEV, sbtCopyEV, sbtImportICS, sbtMoveEVUp, sbtMoveEVDown, sbtSortEV, sbtDeleteEV})
        tools->addWidget(button);
    tools->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(tools);
    left->addWidget(lbxEvents, 1);

    auto *linkGrid = new QGridLayout(pnlEVLink);
    linkGrid->setContentsMargins(0, 0, 0, 0);
    linkGrid->addWidget(lblLinkText, 0, 0);
    linkGrid->addWidget(edtEVLinkText, 0, 1);
    linkGrid->addWidget(lblLinkTopics, 1, 0);
    linkGrid->addWidget(cbxEVLinkTopics, 1, 1);
    auto *grid = new QGridLayout(pnlEVDetails);
    grid->setContentsMargins(0, 0, 0, 0);
    // row goes up with the last widget placed in a row, so a label and its field share one number.
    // After the last field it names an empty row, which gets the stretch.
    int row = 0;
    grid->addWidget(lblDetails, row++, 0, 1, 2);
    grid->addWidget(lblStart, row, 0);
    grid->addWidget(dtpEVStart, row++, 1);
    grid->addWidget(lblEnd, row, 0);
    grid->addWidget(dtpEVEnd, row++, 1);
    grid->addWidget(lblDays, row, 0);
    grid->addLayout(days, row++, 1);
    grid->addWidget(lblSummary, row, 0);
    grid->addWidget(edtEVSummary, row++, 1);
    grid->addWidget(lblDesc, row, 0, Qt::AlignTop);
    grid->addWidget(mmoEVDesc, row++, 1);
    grid->addWidget(lblColor, row, 0);
    grid->addWidget(clbEVColor, row++, 1);
    grid->addWidget(chkEVUseLink, row++, 0, 1, 2);
    grid->addWidget(pnlEVLink, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    pnlEVDetails->setMinimumWidth(380);
    // The link's fields line up with the fields above them.
    int labelWidth = 0;
    // The link fields sit in a grid of their own, and two grids do not share column widths. The
    // widest label is measured first, then all labels get that width as their minimum.
    for (const QLabel *label :
         {lblStart, lblEnd, lblDays, lblSummary, lblDesc, lblColor, lblLinkText, lblLinkTopics})
        labelWidth = qMax(labelWidth, label->sizeHint().width());
    for (QLabel *label :
         {lblStart, lblEnd, lblDays, lblSummary, lblDesc, lblColor, lblLinkText, lblLinkTopics})
        label->setMinimumWidth(labelWidth);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(pnlEVDetails);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(closing);

    // Connections.
    connect(lbxEvents, &QListWidget::currentRowChanged, this, [this] {
        if (!FUpdating)
            ShowEventDetails();
    });
    connect(sbtAddEV, &QToolButton::clicked, this, [this] { sbtAddEVClick(); });
    connect(sbtCopyEV, &QToolButton::clicked, this, [this] { sbtCopyEVClick(); });
    connect(sbtImportICS, &QToolButton::clicked, this, [this] { sbtImportICSClick(); });
    connect(sbtMoveEVUp, &QToolButton::clicked, this, [this] { sbtMoveEVClick(-1); });
    connect(sbtMoveEVDown, &QToolButton::clicked, this, [this] { sbtMoveEVClick(1); });
    connect(sbtSortEV, &QToolButton::clicked, this, [this] { sbtSortEVClick(); });
    connect(sbtDeleteEV, &QToolButton::clicked, this, [this] { sbtDeleteEVClick(); });
    // These signals also come when code sets a value, so each handler of a details field returns
    // at once while FUpdating is set.
    connect(dtpEVStart, &QDateTimeEdit::dateTimeChanged, this, [this] { dtpEVStartChange(); });
    connect(dtpEVEnd, &QDateTimeEdit::dateTimeChanged, this, [this] { dtpEVEndChange(); });
    for (QCheckBox *day : chkEVDay)
        connect(day, &QCheckBox::toggled, this, [this] { chkEVDayClick(); });
    connect(edtEVSummary, &QLineEdit::textChanged, this, [this] { edtEVSummaryChange(); });
    connect(mmoEVDesc, &QPlainTextEdit::textChanged, this, [this] { mmoEVDescChange(); });
    connect(clbEVColor, &QComboBox::currentIndexChanged, this, [this] { clbEVColorChange(); });
    connect(chkEVUseLink, &QCheckBox::toggled, this, [this] { chkEVUseLinkClick(); });
    // The check box, the topic and the text share one handler because SetLink takes all three
    // values together.
    connect(cbxEVLinkTopics, &QComboBox::currentIndexChanged, this,
            [this] { chkEVUseLinkClick(); });
    connect(edtEVLinkText, &QLineEdit::textChanged, this, [this] { chkEVUseLinkClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // Selects the first event and fills the fields; with no events the details panel is hidden.
    RefreshEventList(0);
    AfterConstruction();
}

TQxDialogCalEvents::~TQxDialogCalEvents() = default;

// The row of the selected event, or -1 when there is none. A row past the end of FEvents also
// counts as none, so callers may use any result from 0 up as an event index.
int TQxDialogCalEvents::Selected() const
{
    const int row = lbxEvents->currentRow();
    return row >= 0 && row < FEvents->Count() ? row : -1;
}

// The topic chosen as the link's target, or null when the box has no current entry.
TQxTopic *TQxDialogCalEvents::SelectedTarget() const
{
    if (cbxEVLinkTopics->currentIndex() < 0)
        return nullptr;
    return reinterpret_cast<TQxTopic *>(cbxEVLinkTopics->currentData().value<quintptr>());
}

// Fits the list to FEvents and then reloads the details. An index that exists is selected. A
// negative index keeps the current row, and picks the last one only if no row is current: with
// three events and no current row, -1 selects row 2. An index past the end leaves the selection
// alone.
void TQxDialogCalEvents::RefreshEventList(int index)
{
    {
        // Adding and removing items can move the current row, and the signals of that must not
        // load details from a list that does not yet match FEvents. The inner block ends the guard
        // before ShowEventDetails is called.
        QScopedValueRollback guard(FUpdating, true);
        const int count = FEvents->Count();
        // takeItem hands the item over to the caller, so it has to be deleted here.
        while (lbxEvents->count() > count)
            delete lbxEvents->takeItem(lbxEvents->count() - 1);
        while (lbxEvents->count() < count)
            lbxEvents->addItem(QString());
        if (index >= 0 && index < count)
            lbxEvents->setCurrentRow(index);
        else if (index < 0 && count > 0 && lbxEvents->currentRow() < 0)
            lbxEvents->setCurrentRow(count - 1);
        // After a move or a sort the items themselves are unchanged, so the list must be told to
        // repaint.
        lbxEvents->viewport()->update();
    }
    // Called directly because the same row number may now stand for another event, in which case
    // the list sends no signal.
    ShowEventDetails();
}

// Loads the fields from the selected event, or hides the panel when there is none. It only reads
// from FEvents.
void TQxDialogCalEvents::ShowEventDetails()
{
    // Setting a field sends its change signal. Without the guard, the first picker filled would
    // already store a start date while the other fields still show the previous event. The old
    // value of FUpdating is restored on each way out.
    QScopedValueRollback guard(FUpdating, true);
    const int i = Selected();
    if (i < 0) {
        pnlEVDetails->hide();
        return;
    }
    pnlEVDetails->show();
    dtpEVStart->setDateTime(DateTimeToQDateTime(FEvents->Start(i)));
    dtpEVEnd->setDateTime(DateTimeToQDateTime(FEvents->End(i)));
    // Reads the dates from the pickers, so both must be set first.
    ShowDays();
    // A damaged "days" leaves the boxes as they were.
    const QString days = FEvents->Days(i);
    // "1111100" ticks Monday to Friday.
    if (days.size() == 7)
        for (int d = 0; d < 7; ++d)
            chkEVDay[d]->setChecked(days.at(d) == u'1');
    const QString color = FEvents->Color(i);
    int entry = -1;
    // The "=" is part of the match, so "info" finds "Blue=info" but not a value that merely ends
    // in "info". Next comes an entry that equals the colour as a whole. If neither is found the
    // box is left without a choice, and clbEVColorChange ignores that state, so the stored colour
    // stays until the user picks one.
    for (int e = 0; e < clbEVColor->count() && entry < 0; ++e)
        if (clbEVColor->itemText(e).endsWith(u'=' + color))
            entry = e;
    if (entry < 0)
        entry = clbEVColor->findText(color);
    clbEVColor->setCurrentIndex(entry);
    edtEVSummary->setText(FEvents->Summary(i));
    mmoEVDesc->setPlainText(FEvents->Description(i));
    const bool link = FEvents->LinkUsed(i);
    chkEVUseLink->setChecked(link);
    pnlEVLink->setEnabled(link);
    // Starts at the first topic, or at -1 when there are no topics to choose from. The search
    // below replaces it when the stored UID belongs to one of the entries, and is skipped for an
    // empty UID.
    int target = cbxEVLinkTopics->count() > 0 ? 0 : -1;
    if (link) {
        edtEVLinkText->setText(FEvents->LinkText(i));
        const QString uid = FEvents->LinkTopicUID(i);
        for (int t = 0; t < cbxEVLinkTopics->count() && !uid.isEmpty(); ++t) {
            auto *topic =
                reinterpret_cast<TQxTopic *>(cbxEVLinkTopics->itemData(t).value<quintptr>());
            if (topic && topic->GetTopicUID() == uid) {
                target = t;
                break;
            }
        }
    } else {
        edtEVLinkText->setText(FEvents->Site()._LC(u"Display text continuation prompt"_s));
    }
    cbxEVLinkTopics->setCurrentIndex(target);
}

// Shows the weekday boxes only when the event starts and ends on different dates. Times do not
// count: 09:00 to 17:00 on one day hides them, 23:00 to 01:00 shows them. Hiding leaves the ticks
// and the stored days unchanged.
void TQxDialogCalEvents::ShowDays()
{
    const bool several = dtpEVStart->date() != dtpEVEnd->date();
    lblDays->setVisible(several);
    for (QCheckBox *day : chkEVDay)
        day->setVisible(several);
}

void TQxDialogCalEvents::dtpEVStartChange()
{
    const int i = Selected();
    if (FUpdating || i < 0)
        return;
    // When SetStart returns true, the end picker is moved to the new start. The guard keeps
    // dtpEVEndChange from running for this, so SetEnd is not called.
    if (FEvents->SetStart(i, QDateTimeToDateTime(dtpEVStart->dateTime()))) {
        QScopedValueRollback guard(FUpdating, true);
        dtpEVEnd->setDateTime(dtpEVStart->dateTime());
    }
    lbxEvents->viewport()->update();
    // Comes after the end picker may have moved, since it compares the two pickers.
    ShowDays();
}

void TQxDialogCalEvents::dtpEVEndChange()
{
    const int i = Selected();
    if (FUpdating || i < 0)
        return;
    FEvents->SetEnd(i, QDateTimeToDateTime(dtpEVEnd->dateTime()));
    lbxEvents->viewport()->update();
    ShowDays();
}

void TQxDialogCalEvents::chkEVDayClick()
{
    const int i = Selected();
    if (FUpdating || i < 0)
        return;
    QString days;
    // Writes the boxes in array order, so Monday and Wednesday give "1010000". The result always
    // has the seven characters that ShowEventDetails expects.
    for (const QCheckBox *day : chkEVDay)
        days += day->isChecked() ? u'1' : u'0';
    FEvents->SetDays(i, days);
}

void TQxDialogCalEvents::edtEVSummaryChange()
{
    const int i = Selected();
    if (FUpdating || i < 0)
        return;
    FEvents->SetSummary(i, edtEVSummary->text());
    lbxEvents->viewport()->update();
}

void TQxDialogCalEvents::mmoEVDescChange()
{
    const int i = Selected();
    if (FUpdating || i < 0)
        return;
    // The list rows do not show the description, so no repaint is needed, unlike after a change of
    // dates, summary or colour.
    FEvents->SetDescription(i, mmoEVDesc->toPlainText());
}

void TQxDialogCalEvents::clbEVColorChange()
{
    const int i = Selected();
    // An index of -1 means that no entry is chosen; storing its empty text would replace the
    // event's colour.
    if (FUpdating || i < 0 || clbEVColor->currentIndex() < 0)
        return;
    FEvents->SetColor(i, EntryValue(clbEVColor->currentText()));
    lbxEvents->viewport()->update();
}

void TQxDialogCalEvents::chkEVUseLinkClick()
{
    const int i = Selected();
    if (FUpdating || i < 0)
        return;
    const bool used = chkEVUseLink->isChecked();
    pnlEVLink->setEnabled(used);
    const TQxTopic *target = SelectedTarget();
    // The text and the target are passed on even when the link is switched off; without a target
    // the UID is empty.
    FEvents->SetLink(i, used, edtEVLinkText->text(), target ? target->GetTopicUID() : QString());
}

void TQxDialogCalEvents::sbtAddEVClick()
{
    FEvents->AddNew(Now());
    RefreshEventList(-1);
}

void TQxDialogCalEvents::sbtCopyEVClick()
{
    // Selected() may be -1 here; a negative result from Duplicate is answered with a beep and the
    // list stays as it is.
    if (FEvents->Duplicate(Selected()) < 0) {
        QApplication::beep();
        return;
    }
    RefreshEventList(-1);
}

void TQxDialogCalEvents::sbtDeleteEVClick()
{
    const int i = Selected();
    if (i < 0) {
        QApplication::beep();
        return;
    }
    // Delete returns the row to select next, which RefreshEventList applies once the surplus item
    // is gone.
    const int next = FEvents->Delete(i);
    RefreshEventList(next);
}

void TQxDialogCalEvents::sbtMoveEVClick(int delta)
{
    // A negative result leaves list and fields untouched, without a beep. Otherwise the returned
    // row becomes the current one.
    const int row = FEvents->Move(Selected(), delta);
    if (row < 0)
        return;
    RefreshEventList(row);
}

void TQxDialogCalEvents::sbtSortEVClick()
{
    // Each click reverses the order: with the flag false, the first click calls Sort(true) and the
    // next Sort(false). The selection stays on the same row number, not on the same event, so the
    // fields are loaded again for whatever event is there now.
    FEvents->Sort(!FSortEarliestFirst);
    FSortEarliestFirst = !FSortEarliestFirst;
    RefreshEventList(Selected());
}

void TQxDialogCalEvents::sbtImportICSClick()
{
    TCustomIniFile &settings = ProgramServices().Settings();
    TQxMediaFileChoiceArgs args;
    args.AOwner = this;
    args.ACaption = _("Select an iCalendar file");
    args.AFilter = _("iCalendar file") + u" (*.ics)"_s;
    args.AFolder = settings.ReadString(u"General"_s, u"LastICSFolder"_s, QString());
    const QString file = ChooseFileToOpen(args);
    if (file.isEmpty())
        return;
    // The folder is remembered before the import, so it is kept even if the file turns out to be
    // unreadable.
    settings.WriteString(u"General"_s, u"LastICSFolder"_s, QFileInfo(file).absolutePath());
    int skipped = 0;
    const int added = FEvents->Import(file, &skipped);
    // The list is brought up to date before a message opens, so the new events can already be seen
    // behind it.
    RefreshEventList(-1);
    // A negative count means the file could not be read. Otherwise a message comes only if events
    // were left out; an import without omissions ends silently.
    if (added < 0)
        qxMessageDlg(FormatText(_("The file %s cannot be read."), QFileInfo(file).fileName()),
                     mtWarning, TQxMsgDlgButtons::OK);
    else if (skipped > 0)
        qxMessageDlg(FormatText(_("Events left out because they have no start date: %s"),
                                QString::number(skipped)),
                     mtInformation, TQxMsgDlgButtons::OK);
}

void TQxDialogCalEvents::btnOKClick()
{
    // Must come before done(), as this is the only place in the dialog where the events are
    // written back.
    FEvents->WriteBack();
    done(mrOK);
}

bool TQxDialogCalEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbxEvents && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must match exactly, so Shift+Delete goes on to the base class. Since only
        // the list is filtered, Delete in a text field still deletes text.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            sbtDeleteEVClick();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            sbtMoveEVClick(key->key() == Qt::Key_Up ? -1 : 1);
            // The key is used up even if the event could not move, so that the list does not also
            // act on it and shift its current row.
            return true;
        }
    }
    return TQxCustomDialog::eventFilter(watched, event);
}

// Sets two editor hooks: one opens the dialog for a topic, the other imports an iCalendar file
// straight into a given tag without the dialog. Neither captures anything, so they can be called
// at any later time.
void InstallCalEventsDialog()
{
    EditorHooks().DialogCalEvents = [](const TQxDialogCalEventsArgs &args) {
        TQxDialogCalEventsResult result;
        // Without a topic no dialog is opened and the caller gets the result in its default state.
        if (!args.ATopic)
            return result;
        TQxDialogCalEvents dialog(args.AOwner, args.ATopic);
        result.ModalResult = ExecModal(dialog);
        return result;
    };
    EditorHooks().CalEventsImportICSCal = [](const QString &fileName, TXMLTag *events) {
        ImportICSCal(fileName, events);
    };
}
