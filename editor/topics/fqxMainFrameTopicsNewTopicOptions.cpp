// The option controls of the new-topic page: the model option pages, their sample values and the
// handlers that keep them consistent while the user fills them.

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/fqxLatLongBoxes.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxTopicsStepParts.h"
#include "generator/paragraphs/uqxParaAds.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace QxTopicsStep;

namespace {

// The entries of the rating list: the caption shown, "=", the value stored.
const QStringList &RatingEntries()
{
    // The list is built on the first call and shared by later ones. It runs in ascending order,
    // which SetPageOptionSamples relies on when it picks the last entry as the sample. An entry
    // such as "1 ½=1.5" shows "1 ½" and stores "1.5".
    static const QStringList entries = {u"1=1"_s,          u"1 \u00bd=1.5"_s, u"2=2"_s,
                                        u"2 \u00bd=2.5"_s, u"3=3"_s,          u"3 \u00bd=3.5"_s,
                                        u"4=4"_s,          u"4 \u00bd=4.5"_s, u"5=5"_s};
    return entries;
}

QLineEdit *MakeEdit(QWidget *parent, const QString &name)
{
    return Make<QLineEdit>(parent, name);
}

// The fixed height matters because a plain text edit expands vertically by default and would take
// the room of the other rows on its page.
QPlainTextEdit *MakeMemo(QWidget *parent, const QString &name, int height = 60)
{
    auto *memo = Make<QPlainTextEdit>(parent, name);
    memo->setFixedHeight(height);
    return memo;
}

TNKColorBox *MakeColorBox(QWidget *parent, const QString &name)
{
    auto *box = Make<TNKColorBox>(parent, name);
    box->setFixedWidth(64);
    return box;
}

// Constructing the layout with the page as its parent installs it there, so the page owns it and a
// page can have just one layout made this way.
QVBoxLayout *PageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

// Draws the entries of the group list: the icon of the group's kind and the entry's text on one
// line, whatever line breaks it holds.
class TQxAddToGroupDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in two passes. The style first draws the row without text or icon, which gives the
    // background and the selection, then the icon and the one-line text go on top by hand.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The text is copied before it is cleared from the option, since the second pass still
        // needs it.
        const QString text = opt.text;
        opt.text.clear();
        // An empty icon keeps the style from drawing the item's own decoration beneath the group
        // icon.
        opt.icon = QIcon();
        // The list's own style is preferred so that a style set on the widget applies; the
        // application's style serves when the option carries no widget.
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        constexpr int kIcon = 16;
        const QRect rect = option.rect;
        // An entry without a topic still gets an icon, the one for a null topic. An empty name
        // means no icon, yet the text keeps its indent so that the captions stay aligned.
        const QString iconName = TQxMainFrameTopics::AddToGroupIconName(EntryTopic(index));
        if (!iconName.isEmpty())
            if (TDataModule1 *icons = DataModule1())
                icons->Icon(iconName).paint(
                    painter,
                    QRect(rect.left() + 4, rect.top() + (rect.height() - kIcon) / 2, kIcon, kIcon));
        const bool enabled = (option.state & QStyle::State_Enabled) != 0;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // The painter is shared with the drawing of the other rows, so the pen set below has to be
        // undone by the matching restore.
        painter->save();
        // The disabled state is tested first: a row that is both disabled and selected takes the
        // disabled text colour, not the highlighted one.
        painter->setPen(!enabled   ? option.palette.color(QPalette::Disabled, QPalette::Text)
                        : selected ? option.palette.color(QPalette::HighlightedText)
                                   : option.palette.color(QPalette::Text));
        // The text starts 4 + 16 + 4 = 24 pixels from the left edge: a margin, the icon and a gap.
        // The 4 matches the icon's offset above, so change both together.
        const QRect textRect = rect.adjusted(4 + kIcon + 4, 0, 0, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          TQxMainFrameTopics::AddToGroupEntryText(text));
        painter->restore();
    }

    // The group topic of an entry: its data holds the topic as a plain object pointer.
    static const TQxTopic *EntryTopic(const QModelIndex &index)
    {
        // Data that holds no pointer converts to null, which stands for an entry without a topic.
        // The pointer is used again at each repaint, so a topic must stay alive for as long as its
        // entry is in the list.
        return static_cast<const TQxTopic *>(index.data(Qt::UserRole).value<void *>());
    }
};

// Draws the closed group list as its entries are drawn: a chosen group's path on one line.
class TQxAddToGroupBoxPainter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Replaces the painting of the box it is installed on. Other events, and objects that are not
    // combo boxes, pass through untouched, so the opening of the list and the keyboard work as
    // usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QComboBox *>(watched);
        if (!box || event->type() != QEvent::Paint)
            return false;
        QStylePainter painter(box);
        QStyleOptionComboBox option;
        // Takes the state, the palette and the rectangle from the box, so a disabled or focused
        // box is drawn as such. The fields specific to a combo box are filled in one by one after
        // it.
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        option.currentText = TQxMainFrameTopics::AddToGroupEntryText(box->currentText());
        // With no current entry the index is -1, which gives an invalid model index, and the box
        // is then drawn without an icon.
        const QModelIndex current = box->model()->index(box->currentIndex(), 0);
        if (current.isValid()) {
            const QString iconName =
                TQxMainFrameTopics::AddToGroupIconName(TQxAddToGroupDelegate::EntryTopic(current));
            if (!iconName.isEmpty())
                if (TDataModule1 *icons = DataModule1())
                    option.currentIcon = icons->Icon(iconName);
        }
        option.iconSize = QSize(16, 16);
        // The frame and the arrow come first and the label second, because the label with its icon
        // is drawn over the control.
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        // Returning true stops the event here. Otherwise the combo box would run its own paint
        // event and draw the raw text, line breaks included, over this one.
        return true;
    }
};

} // namespace

// Creates the option pages inside pgcPageOptions and connects their handlers. The page control,
// the normal and parallax radio buttons and the group controls must exist before the call. Where a
// page has repeated rows, arrays of pointers to the member fields let one loop create them, so the
// entries of such parallel arrays must keep the same order. SetPageOptionSamples fills the fields
// afterwards.
void TQxMainFrameTopics::BuildPageOptionPages()
{
    // The handlers follow the check boxes and radio buttons whoever changes them, so that the
    // wizard's defaults set by code leave the dependent controls consistent too.
    tabPageNormalOptions = MakePage(pgcPageOptions, u"tabPageNormalOptions"_s);

    // Parallax page: background colours, pictures or a video, and the theme choice.
    tabPageParallaxOptions = MakePage(pgcPageOptions, u"tabPageParallaxOptions"_s);
    {
        QWidget *page = tabPageParallaxOptions;
        auto *layout = PageLayout(page);
        // The three radio buttons share the page as parent, which makes them exclusive among
        // themselves and independent of the normal and parallax pair.
        rbtPageBkgColor = Make<QRadioButton>(page, u"rbtPageBkgColor"_s, N_("Colors"));
        rbtPageBkgImg = Make<QRadioButton>(page, u"rbtPageBkgImg"_s, N_("Images"));
        rbtPageBkgVideo = Make<QRadioButton>(page, u"rbtPageBkgVideo"_s, N_("Video"));
        // Set before the signals are connected further down, so the handler does not run while
        // controls it touches are still missing.
        rbtPageBkgImg->setChecked(true);

        layout->addWidget(rbtPageBkgColor);
        pnlBkgColors = MakePanel(page, u"pnlBkgColors"_s);
        auto *colors = new QHBoxLayout(pnlBkgColors);
        colors->setContentsMargins(16, 0, 0, 0);
        // Pointers to the member pointers: writing through them in the loop sets clrBkg1 to
        // clrBkg5 themselves.
        TNKColorBox **boxes[] = {&clrBkg1, &clrBkg2, &clrBkg3, &clrBkg4, &clrBkg5};
        for (int i = 0; i < 5; ++i) {
            *boxes[i] = MakeColorBox(pnlBkgColors, u"clrBkg"_s + QString::number(i + 1));
            (*boxes[i])->SetSelected(clWhite);
            colors->addWidget(*boxes[i]);
        }
        // This box and the next are children of the colour panel, not of the page, so they belong
        // to the group that rbtPageBkgColorClick switches with the "Colors" choice.
        chkPageBkColorGradient =
            Make<QCheckBox>(pnlBkgColors, u"chkPageBkColorGradient"_s, N_("Gradient"));
        chkNoParagSlideEffect =
            Make<QCheckBox>(pnlBkgColors, u"chkNoParagSlideEffect"_s, N_("Colors transition"));
        colors->addWidget(chkPageBkColorGradient);
        colors->addWidget(chkNoParagSlideEffect);
        colors->addStretch();
        layout->addWidget(pnlBkgColors);

        layout->addWidget(rbtPageBkgImg);
        // The first row of this grid holds the add button and the effect box; the second holds the
        // picture list with its move and delete buttons to the right.
        auto *pictures = new QGridLayout;
        pictures->setContentsMargins(16, 0, 0, 0);
        lbxPageBkgImg = Make<QListWidget>(page, u"lbxPageBkgImg"_s);
        lbxPageBkgImg->setFixedHeight(96);
        btnAddBkgImg = Make<QPushButton>(page, u"btnAddBkgImg"_s, N_("Add pictures"));
        PngSpeedButton3 = MakeButton(page, u"PngSpeedButton3"_s, N_("Move up"));
        PngSpeedButton4 = MakeButton(page, u"PngSpeedButton4"_s, N_("Move down"));
        PngSpeedButton5 = MakeButton(page, u"PngSpeedButton5"_s, N_("Delete"));
        chkParagSlideEffect =
            Make<QCheckBox>(page, u"chkParagSlideEffect"_s, N_("Parallax effect"));
        auto *buttons = new QVBoxLayout;
        buttons->addWidget(PngSpeedButton3);
        buttons->addWidget(PngSpeedButton4);
        buttons->addWidget(PngSpeedButton5);
        buttons->addStretch();
        auto *pictureRow = new QHBoxLayout;
        pictureRow->addWidget(btnAddBkgImg);
        // Room between the button and the effect box.
        pictureRow->addSpacing(24);
        pictureRow->addWidget(chkParagSlideEffect);
        pictureRow->addStretch();
        pictures->addLayout(pictureRow, 0, 0);
        pictures->addWidget(lbxPageBkgImg, 1, 0);
        pictures->addLayout(buttons, 1, 1);
        layout->addLayout(pictures);

        layout->addWidget(rbtPageBkgVideo);
        auto *video = new QHBoxLayout;
        video->setContentsMargins(16, 0, 0, 0);
        // The order matters: cbxPageBkgVideoChange recognises "Browse..." by its index 1 and goes
        // back to index 0 for the default.
        cbxPageBkgVideo =
            MakeList(page, u"cbxPageBkgVideo"_s, {u"Default"_s, u"Browse..."_s}, true);
        lblBkgVideoFile = Make<QLabel>(page, u"lblBkgVideoFile"_s);
        // Shown once a video is chosen.
        lblBkgVideoFile->setVisible(false);
        // A file name, never translated.
        ExcludeFromTranslation(lblBkgVideoFile);
        video->addWidget(cbxPageBkgVideo);
        video->addWidget(lblBkgVideoFile, 1);
        layout->addLayout(video);
        // The activated signal comes from the user's choices and not from setCurrentIndex. It also
        // comes when the current entry is chosen again, so picking "Browse..." a second time opens
        // the dialog to replace the video.
        connect(cbxPageBkgVideo, &QComboBox::activated, this,
                [this](int) { cbxPageBkgVideoChange(); });

        chkNoNavStruc = Make<QCheckBox>(page, u"chkNoNavStruc"_s, N_("No theme"));
        chkNewTopicLocalMenu =
            Make<QCheckBox>(page, u"chkNewTopicLocalMenu"_s, N_("Use a local menu"));
        layout->addWidget(chkNoNavStruc);
        layout->addWidget(chkNewTopicLocalMenu);
        layout->addStretch();

        // The gradient box is in this list because the colour transition box is shown or hidden by
        // it. Changing the background kind toggles two radio buttons and so runs the handler
        // twice, which does no harm as it works out the whole state anew.
        QAbstractButton *const choices[] = {rbtPageBkgColor, rbtPageBkgImg, rbtPageBkgVideo,
                                            chkPageBkColorGradient};
        for (QAbstractButton *button : choices)
            connect(button, &QAbstractButton::toggled, this,
                    [this, button] { rbtPageBkgColorClick(button); });
        // The theme box decides whether a local menu may be chosen, so it goes through
        // UpdateParallaxEnabers, which in turn refreshes the background controls.
        connect(chkNoNavStruc, &QCheckBox::toggled, this, [this] { UpdateParallaxEnabers(); });
        connect(btnAddBkgImg, &QPushButton::clicked, this, [this] { btnAddBkgImgClick(); });
        connect(PngSpeedButton3, &QToolButton::clicked, this, [this] { PngSpeedButton3Click(); });
        connect(PngSpeedButton4, &QToolButton::clicked, this, [this] { PngSpeedButton4Click(); });
        connect(PngSpeedButton5, &QToolButton::clicked, this, [this] { PngSpeedButton5Click(); });
    }
    // The pair is exclusive: the parallax button changes whenever either is chosen, by the
    // user or by the page-model picker.
    connect(rbtPageParallax, &QRadioButton::toggled, this, [this] { rbtPageNormalClick(); });

    // Note.
    tabPagePostIt = MakePage(pgcPageOptions, u"tabPagePostIt"_s);
    {
        auto *form = new QFormLayout(tabPagePostIt);
        edtNoteTitle = MakeEdit(tabPagePostIt, u"edtNoteTitle"_s);
        mmoNoteMsg = MakeMemo(tabPagePostIt, u"mmoNoteMsg"_s, 80);
        edtNoteAuthor = MakeEdit(tabPagePostIt, u"edtNoteAuthor"_s);
        form->addRow(Make<QLabel>(tabPagePostIt, u"lblNoteTitle"_s, N_("Title")), edtNoteTitle);
        form->addRow(Make<QLabel>(tabPagePostIt, u"lblNoteMsg"_s, N_("Text")), mmoNoteMsg);
        form->addRow(Make<QLabel>(tabPagePostIt, u"lblNoteAuthor"_s, N_("Author")), edtNoteAuthor);
    }

    // Percentage bars: a row per bar, its value typed in its up-down.
    tabPagePercentage = MakePage(pgcPageOptions, u"tabPagePercentage"_s);
    {
        auto *grid = new QGridLayout(tabPagePercentage);
        QCheckBox **checks[] = {&chkPercent1, &chkPercent2, &chkPercent3};
        QLineEdit **names[] = {&edtPercentName1, &edtPercentName2, &edtPercentName3};
        QLabel **labels[] = {&lblPercent1, &lblPercent2, &lblPercent3};
        QLineEdit **values[] = {&edtPercentVal1, &edtPercentVal2, &edtPercentVal3};
        QSpinBox **ups[] = {&updPercentVal1, &updPercentVal2, &updPercentVal3};
        // The sample values of the three bars, in row order; they must stay within the range of 0
        // to 100 set below or the spin box would clamp them.
        const int defaults[] = {100, 60, 40};
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            *checks[i] = Make<QCheckBox>(tabPagePercentage, u"chkPercent"_s + n, N_("Label"));
            (*checks[i])->setChecked(true);
            *names[i] = MakeEdit(tabPagePercentage, u"edtPercentName"_s + n);
            *labels[i] = Make<QLabel>(tabPagePercentage, u"lblPercent"_s + n, "%");
            // The percent sign reads the same in each language, so the label is left out of the
            // translation.
            ExcludeFromTranslation(*labels[i]);
            *ups[i] = Make<QSpinBox>(tabPagePercentage, u"updPercentVal"_s + n);
            (*ups[i])->setRange(0, 100);
            (*ups[i])->setValue(defaults[i]);
            // The editor of the up-down is the value field.
            *values[i] = (*ups[i])->findChild<QLineEdit *>();
            (*values[i])->setObjectName(u"edtPercentVal"_s + n);
            grid->addWidget(*checks[i], i, 0);
            grid->addWidget(*names[i], i, 1);
            grid->addWidget(*labels[i], i, 2);
            // The grid takes just the up-down: the value field is the line edit inside it and must
            // not be given a cell of its own.
            grid->addWidget(*ups[i], i, 3);
            // The handler reads the controls of all three rows. Connecting after setChecked(true)
            // keeps it from running in this loop, while the later rows do not exist yet.
            connect(*checks[i], &QCheckBox::toggled, this, [this] { chkPercentClick(); });
        }
        // The empty row below the bars takes the spare height, which keeps the rows together at
        // the top.
        grid->setRowStretch(3, 1);
    }

    // Count-down.
    tabPageCountdown = MakePage(pgcPageOptions, u"tabPageCountdown"_s);
    {
        auto *form = new QFormLayout(tabPageCountdown);
        edtObjEventLabel = MakeEdit(tabPageCountdown, u"edtObjEventLabel"_s);
        // Date and time are two editors over the same moment, each showing its own part through
        // its display format.
        dtpObjEventDate = Make<QDateTimeEdit>(tabPageCountdown, u"dtpObjEventDate"_s);
        dtpObjEventDate->setDisplayFormat(u"yyyy-MM-dd"_s);
        dtpObjEventDate->setCalendarPopup(true);
        dtpObjEventTime = Make<QDateTimeEdit>(tabPageCountdown, u"dtpObjEventTime"_s);
        dtpObjEventTime->setDisplayFormat(u"HH:mm"_s);
        // The time box shows hours and minutes but holds a date as well. Copying each new date
        // into it makes its value the complete moment of the event.
        connect(dtpObjEventDate, &QDateTimeEdit::dateChanged, this,
                [this](QDate date) { dtpObjEventTime->setDate(date); });
        form->addRow(Make<QLabel>(tabPageCountdown, u"lblObjEventLabel"_s, N_("Label")),
                     edtObjEventLabel);
        form->addRow(Make<QLabel>(tabPageCountdown, u"lblObjEventDate"_s, N_("Date")),
                     dtpObjEventDate);
        form->addRow(Make<QLabel>(tabPageCountdown, u"lblObjEventTime"_s, N_("Time")),
                     dtpObjEventTime);
    }

    // Price plans: a check box and a group box per plan.
    tabPagePlanPrice = MakePage(pgcPageOptions, u"tabPagePlanPrice"_s);
    {
        auto *row = new QHBoxLayout(tabPagePlanPrice);
        QCheckBox **checks[] = {&chkPlanPrice1, &chkPlanPrice2, &chkPlanPrice3};
        QGroupBox **boxes[] = {&gbxPlanPrice1, &gbxPlanPrice2, &gbxPlanPrice3};
        QLineEdit **names[] = {&edtPlanPriceName1, &edtPlanPriceName2, &edtPlanPriceName3};
        QLineEdit **values[] = {&edtPlanPriceVal1, &edtPlanPriceVal2, &edtPlanPriceVal3};
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            // Each plan has its own column, with the check box outside the group box so that it
            // stays usable when the group is disabled.
            auto *column = new QVBoxLayout;
            *checks[i] = Make<QCheckBox>(tabPagePlanPrice, u"chkPlanPrice"_s + n, N_("Plan"));
            (*checks[i])->setChecked(true);
            *boxes[i] = Make<QGroupBox>(tabPagePlanPrice, u"gbxPlanPrice"_s + n);
            auto *fields = new QVBoxLayout(*boxes[i]);
            *names[i] = MakeEdit(*boxes[i], u"edtPlanPriceName"_s + n);
            *values[i] = MakeEdit(*boxes[i], u"edtPlanPriceVal"_s + n);
            fields->addWidget(*names[i]);
            fields->addWidget(*values[i]);
            column->addWidget(*checks[i]);
            column->addWidget(*boxes[i]);
            column->addStretch();
            row->addLayout(column);
            // The lambda captures this plain pointer by value. The checks array is local and gone
            // when the signal comes. The handler needs the pointer to tell which plan changed.
            QCheckBox *check = *checks[i];
            connect(check, &QCheckBox::toggled, this, [this, check] { chkPlanPriceClick(check); });
        }
    }

    // Key figures.
    tabPageKeyFigure = MakePage(pgcPageOptions, u"tabPageKeyFigure"_s);
    {
        auto *grid = new QGridLayout(tabPageKeyFigure);
        QCheckBox **checks[] = {&chkKeyFigure1, &chkKeyFigure2, &chkKeyFigure3};
        QLineEdit **names[] = {&edtKeyFigureName1, &edtKeyFigureName2, &edtKeyFigureName3};
        QLabel **labels[] = {&lblKeyFigure1, &lblKeyFigure2, &lblKeyFigure3};
        QLineEdit **values[] = {&edtKeyFigureVal1, &edtKeyFigureVal2, &edtKeyFigureVal3};
        // Texts, not numbers, because a key figure goes into a plain line edit, unlike the
        // percentages with their spin boxes.
        const char *defaults[] = {"15", "124", "49"};
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            *checks[i] = Make<QCheckBox>(tabPageKeyFigure, u"chkKeyFigure"_s + n, N_("Label"));
            (*checks[i])->setChecked(true);
            *names[i] = MakeEdit(tabPageKeyFigure, u"edtKeyFigureName"_s + n);
            *labels[i] = Make<QLabel>(tabPageKeyFigure, u"lblKeyFigure"_s + n, N_("Value"));
            *values[i] = MakeEdit(tabPageKeyFigure, u"edtKeyFigureVal"_s + n);
            (*values[i])->setText(QString::fromLatin1(defaults[i]));
            grid->addWidget(*checks[i], i, 0);
            grid->addWidget(*names[i], i, 1);
            grid->addWidget(*labels[i], i, 2);
            grid->addWidget(*values[i], i, 3);
            // As with the percentage bars, the connection follows the default check so that the
            // handler cannot run before the three rows exist.
            connect(*checks[i], &QCheckBox::toggled, this, [this] { chkKeyFigureClick(); });
        }
        cbxKeyfigureDesign =
            MakeList(tabPageKeyFigure, u"cbxKeyfigureDesign"_s, {u"Horseshoe"_s, u"Icon"_s}, true);
        grid->addWidget(cbxKeyfigureDesign, 3, 1);
        // Row 3 holds the design list below the three figures, so the stretch goes to row 4.
        grid->setRowStretch(4, 1);
    }

    // Timeline.
    tabPageTimeline = MakePage(pgcPageOptions, u"tabPageTimeline"_s);
    {
        auto *layout = PageLayout(tabPageTimeline);
        chkObjTimeLineMilestone =
            Make<QCheckBox>(tabPageTimeline, u"chkObjTimeLineMilestone"_s, N_("Milestones"));
        chkObjTimeLineBubble =
            Make<QCheckBox>(tabPageTimeline, u"chkObjTimeLineBubble"_s, N_("Bubbles"));
        chkObjTimelineDateFirst =
            Make<QCheckBox>(tabPageTimeline, u"chkObjTimelineDateFirst"_s, N_("Date first"));
        // The caption of an entry equals its index from 1 on, and index 0 stands for "Milestone
        // only". Inserting an entry would shift the index that SetPageOptionSamples selects.
        cbxObjTimelinePanels = MakeList(tabPageTimeline, u"cbxObjTimelinePanels"_s,
                                        {u"Milestone only"_s, u"1"_s, u"2"_s, u"3"_s}, true);
        cbxObjTimelineSort = MakeList(tabPageTimeline, u"cbxObjTimelineSort"_s,
                                      {u"Manually"_s, u"Ascending"_s, u"Descending"_s}, true);
        // Created without a parent on purpose: the page already has its layout, and addLayout
        // below hands this one over to it.
        auto *form = new QFormLayout;
        form->addRow(Make<QLabel>(tabPageTimeline, u"lblObjTimelinePanels"_s, N_("Events")),
                     cbxObjTimelinePanels);
        form->addRow(Make<QLabel>(tabPageTimeline, u"lblObjTimelineSort"_s, N_("Sort")),
                     cbxObjTimelineSort);
        layout->addWidget(chkObjTimeLineMilestone);
        layout->addWidget(chkObjTimeLineBubble);
        layout->addWidget(chkObjTimelineDateFirst);
        layout->addLayout(form);
        layout->addStretch();
    }

    // Rating.
    tabPageRating = MakePage(pgcPageOptions, u"tabPageRating"_s);
    {
        auto *form = new QFormLayout(tabPageRating);
        edtRatingName = MakeEdit(tabPageRating, u"edtRatingName"_s);
        mmoRatingText = MakeMemo(tabPageRating, u"mmoRatingText"_s);
        // The list shows the captions of its entries, never the stored values.
        auto *rating = new TQxCaptionValueList(tabPageRating);
        // The list is created directly and not through Make, so its object name has to be set by
        // hand.
        rating->setObjectName(u"cbxRating"_s);
        rating->addItems(RatingEntries());
        // The width follows a minimum of six characters instead of the longest entry.
        rating->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        rating->setMinimumContentsLength(6);
        ExcludeFromTranslation(rating);
        cbxRating = rating;
        form->addRow(Make<QLabel>(tabPageRating, u"lblRatingName"_s, N_("Name")), edtRatingName);
        form->addRow(Make<QLabel>(tabPageRating, u"lblRatingText"_s, N_("Text")), mmoRatingText);
        form->addRow(Make<QLabel>(tabPageRating, u"lblRating"_s, N_("Rating")), cbxRating);
    }

    // Table.
    tabPageTable = MakePage(pgcPageOptions, u"tabPageTable"_s);
    {
        auto *form = new QFormLayout(tabPageTable);
        edtTableCaption = MakeEdit(tabPageTable, u"edtTableCaption"_s);
        updObjTableCols = Make<QSpinBox>(tabPageTable, u"updObjTableCols"_s);
        // The range keeps at least one column, and the rows likewise, so a table of size zero
        // cannot be entered.
        updObjTableCols->setRange(1, 20);
        updObjTableCols->setValue(3);
        updObjTableRows = Make<QSpinBox>(tabPageTable, u"updObjTableRows"_s);
        updObjTableRows->setRange(1, 100);
        updObjTableRows->setValue(4);
        chkObjTableResponsive =
            Make<QCheckBox>(tabPageTable, u"chkObjTableResponsive"_s, N_("Responsive"));
        chkObjTableResponsive->setChecked(true);
        form->addRow(Make<QLabel>(tabPageTable, u"lblTableCaption"_s, N_("Caption")),
                     edtTableCaption);
        form->addRow(Make<QLabel>(tabPageTable, u"lblObjTableCols"_s, N_("Columns")),
                     updObjTableCols);
        form->addRow(Make<QLabel>(tabPageTable, u"lblObjTableRows"_s, N_("Rows")), updObjTableRows);
        form->addRow(chkObjTableResponsive);
    }

    // Site map.
    tabPageSiteMap = MakePage(pgcPageOptions, u"tabPageSiteMap"_s);
    {
        auto *layout = PageLayout(tabPageSiteMap);
        chkTopicsMenu =
            Make<QCheckBox>(tabPageSiteMap, u"chkTopicsMenu"_s, N_("Display the menu topics"));
        chkTopicsMenu->setChecked(true);
        chkTopicsHidden =
            Make<QCheckBox>(tabPageSiteMap, u"chkTopicsHidden"_s, N_("Display the hidden topics"));
        layout->addWidget(chkTopicsMenu);
        layout->addWidget(chkTopicsHidden);
        layout->addStretch();
    }

    // Poll.
    tabPagePoll = MakePage(pgcPageOptions, u"tabPagePoll"_s);
    {
        auto *form = new QFormLayout(tabPagePoll);
        edtObjPollTitle = MakeEdit(tabPagePoll, u"edtObjPollTitle"_s);
        // The caption is created with its colon because that is the text to be translated.
        // SetPageOptionSamples removes the colon afterwards.
        lblPagePollChoices = Make<QLabel>(tabPagePoll, u"lblPagePollChoices"_s, N_("Choices :"));
        mmoObjPollChoices = MakeMemo(tabPagePoll, u"mmoObjPollChoices"_s, 80);
        form->addRow(Make<QLabel>(tabPagePoll, u"lblObjPollTitle"_s, N_("Title")), edtObjPollTitle);
        form->addRow(lblPagePollChoices, mmoObjPollChoices);
    }

    // Chart.
    tabPageChart = MakePage(pgcPageOptions, u"tabPageChart"_s);
    {
        auto *grid = new QGridLayout(tabPageChart);
        lblChartName1 = Make<QLabel>(tabPageChart, u"lblChartName1"_s, N_("Name"));
        lblChartName2 = Make<QLabel>(tabPageChart, u"lblChartName2"_s, N_("Name"));
        edtChartName1 = MakeEdit(tabPageChart, u"edtChartName1"_s);
        edtChartName2 = MakeEdit(tabPageChart, u"edtChartName2"_s);
        clrChart1 = MakeColorBox(tabPageChart, u"clrChart1"_s);
        clrChart2 = MakeColorBox(tabPageChart, u"clrChart2"_s);
        // A TColor holds its bytes as blue, green, red: 0xD8A03C is blue D8, green A0 and red 3C,
        // the reverse of the web notation beside it.
        clrChart1->SetSelected(TColor(0xD8A03C)); // #3CA0D8
        clrChart2->SetSelected(TColor(0x3C7CE8)); // #E87C3C
        grid->addWidget(lblChartName1, 0, 0);
        grid->addWidget(edtChartName1, 0, 1);
        grid->addWidget(clrChart1, 0, 2);
        grid->addWidget(lblChartName2, 1, 0);
        grid->addWidget(edtChartName2, 1, 1);
        grid->addWidget(clrChart2, 1, 2);
        grid->setRowStretch(2, 1);
    }

    // Media addresses or files.
    tabPageMediaURL = MakePage(pgcPageOptions, u"tabPageMediaURL"_s);
    {
        QWidget *page = tabPageMediaURL;
        auto *grid = new QGridLayout(page);
        htmObjMedia = Make<TDzHTMLText>(page, u"htmObjMedia"_s);
        htmObjMedia->setWordWrap(true);
        grid->addWidget(htmObjMedia, 0, 0, 1, 3);
        // The same three fields serve video and audio. ChooseMediaFile puts a file into the field
        // of its format, so the order of the captions below must match the order it uses.
        QLineEdit **fields[] = {&edtObjMedia1, &edtObjMedia2, &edtObjMedia3};
        QLabel **labels[] = {&lblObjMedia1, &lblObjMedia2, &lblObjMedia3};
        const char *hints[] = {N_("H.264 Video"), N_("VP8 Video"), N_("Ogg Theora Video")};
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            *labels[i] = Make<QLabel>(page, u"lblObjMedia"_s + n, hints[i]);
            *fields[i] = MakeEdit(page, u"edtObjMedia"_s + n);
            // Row 0 is taken by the text above the fields, so field i goes into row i + 1.
            grid->addWidget(*labels[i], i + 1, 0);
            grid->addWidget(*fields[i], i + 1, 1);
        }
        sbVideoH5Browse = MakeButton(page, u"sbVideoH5Browse"_s, N_("Browse..."));
        sbAudioH5Browse = MakeButton(page, u"sbAudioH5Browse"_s, N_("Browse..."));
        // The button shows just the three dots; the "Browse..." text was passed when it was
        // created.
        sbVideoH5Browse->setText(u"..."_s);
        sbAudioH5Browse->setText(u"..."_s);
        // The video and audio buttons share this cell, and the two information texts share row 4.
        // Showing both of a pair at once would draw them over each other.
        grid->addWidget(sbVideoH5Browse, 1, 2);
        grid->addWidget(sbAudioH5Browse, 1, 2);
        htmVideoH5Info = Make<TDzHTMLText>(page, u"htmVideoH5Info"_s);
        htmAudioH5Info = Make<TDzHTMLText>(page, u"htmAudioH5Info"_s);
        // The links ask for an advice; they open nothing themselves.
        htmVideoH5Info->AutoOpenLink = false;
        htmAudioH5Info->AutoOpenLink = false;
        grid->addWidget(htmVideoH5Info, 4, 0, 1, 3);
        grid->addWidget(htmAudioH5Info, 4, 0, 1, 3);
        grid->setRowStretch(5, 1);
        connect(sbVideoH5Browse, &QToolButton::clicked, this, [this] { sbVideoH5BrowseClick(); });
        connect(sbAudioH5Browse, &QToolButton::clicked, this, [this] { sbAudioH5BrowseClick(); });
        connect(htmVideoH5Info, &TDzHTMLText::LinkClicked, this,
                [this] { htmVideoH5InfoLinkClick(); });
        connect(htmAudioH5Info, &TDzHTMLText::LinkClicked, this,
                [this] { htmAudioH5InfoLinkClick(); });
    }

    // Map and contact form.
    tabPageMap = MakePage(pgcPageOptions, u"tabPageMap"_s);
    {
        QWidget *page = tabPageMap;
        auto *layout = PageLayout(page);
        pnlFormFields = MakePanel(page, u"pnlFormFields"_s);
        auto *fields = new QGridLayout(pnlFormFields);
        // The arrays of fields, object names and captions run in parallel. An added form field
        // needs an entry in each of them and a higher loop limit.
        QCheckBox **checks[] = {&chkFormFirstname, &chkFormLastname, &chkFormEmail,
                                &chkFormDate,      &chkFormURL,      &chkFormMsg};
        const char *names[] = {"chkFormFirstname", "chkFormLastname", "chkFormEmail",
                               "chkFormDate",      "chkFormURL",      "chkFormMsg"};
        const char *captions[] = {N_("First name"), N_("Last name"), N_("E-mail"),
                                  N_("Date"),       N_("URL"),       N_("Message")};
        for (int i = 0; i < 6; ++i) {
            *checks[i] = Make<QCheckBox>(pnlFormFields, QString::fromLatin1(names[i]), captions[i]);
            // Fills the grid in rows of three: the fifth box, with i = 4, goes to row 4 / 3 = 1
            // and column 4 % 3 = 1.
            fields->addWidget(*checks[i], i / 3, i % 3);
        }
        // The date and the URL are left unchecked as the less common fields of a contact form.
        for (QCheckBox *check : {chkFormFirstname, chkFormLastname, chkFormEmail, chkFormMsg})
            check->setChecked(true);
        layout->addWidget(pnlFormFields);

        pnlGMap = MakePanel(page, u"pnlGMap"_s);
        auto *form = new QFormLayout(pnlGMap);
        edtMapTitle = MakeEdit(pnlGMap, u"edtMapTitle"_s);
        mmoAddress = MakeMemo(pnlGMap, u"mmoAddress"_s);
        edtMapLatitude = MakeEdit(pnlGMap, u"edtMapLatitude"_s);
        edtMapLongitude = MakeEdit(pnlGMap, u"edtMapLongitude"_s);
        imgMapLatLongHelp = MakeButton(pnlGMap, u"imgMapLatLongHelp"_s,
                                       N_("How to find the latitude and longitude"));
        // Without a data module the button works all the same, just without its icon.
        if (TDataModule1 *icons = DataModule1())
            imgMapLatLongHelp->setIcon(icons->Icon(u"help-circle-outline"_s));
        auto *position = new QHBoxLayout;
        position->addWidget(edtMapLatitude);
        position->addWidget(edtMapLongitude);
        position->addWidget(imgMapLatLongHelp);
        // Created empty: SetPageOptionSamples writes the translated word for the map into it.
        lblGMap = Make<QLabel>(pnlGMap, u"lblGMap"_s);
        // The label hands out its font as a constant, so the change is made on a copy that must be
        // set back.
        QFont bold = lblGMap->font();
        bold.setBold(true);
        lblGMap->setFont(bold);
        form->addRow(lblGMap);
        form->addRow(Make<QLabel>(pnlGMap, u"lblMapTitle"_s, N_("Title")), edtMapTitle);
        form->addRow(Make<QLabel>(pnlGMap, u"lblAddress"_s, N_("Address")), mmoAddress);
        form->addRow(Make<QLabel>(pnlGMap, u"lblMapLatLong"_s, N_("Latitude, longitude")),
                     position);
        layout->addWidget(pnlGMap);
        layout->addStretch();
        connect(imgMapLatLongHelp, &QToolButton::clicked, this,
                [this] { imgMapLatLongHelpClick(); });
        // The coordinates take what the map paragraph's boxes take, and a pasted pair keeps
        // each box's own half.
        (new TQxLatLongKeyFilter(this))->Attach(edtMapLatitude, edtMapLongitude);
        // textChanged also comes for text set by code. The FUpdating test keeps the cleaning out
        // while such an update is under way, which includes the changes the cleaning itself makes
        // under that flag. The second argument tells a latitude from a longitude.
        for (QLineEdit *box : {edtMapLatitude, edtMapLongitude})
            connect(box, &QLineEdit::textChanged, this, [this, box] {
                if (!FUpdating)
                    CleanLatLongBox(box, box == edtMapLatitude, FUpdating);
            });
    }

    // The group choice of the page's common area.
    connect(chkAddToGroup, &QCheckBox::toggled, this, [this] { chkAddToGroupClick(); });
    // Setting a delegate does not pass on its ownership, and neither does installing an event
    // filter. Giving both objects the combo box as parent deletes them with it.
    cbxAddToGroup->setItemDelegate(new TQxAddToGroupDelegate(cbxAddToGroup));
    cbxAddToGroup->installEventFilter(new TQxAddToGroupBoxPainter(cbxAddToGroup));
    // The toggled signal reports changes alone, so the starting state is copied once by hand.
    cbxAddToGroup->setEnabled(chkAddToGroup->isChecked());

    pgcPageOptions->setCurrentWidget(tabPageNormalOptions);
}

// Fills the option pages with sample values in place of blank fields. It needs the pages from
// BuildPageOptionPages and must run once for them, because it extends captions that are already
// there: a second run would turn "Plan 1" into "Plan 1 1".
void TQxMainFrameTopics::SetPageOptionSamples()
{
    // "Paragraph Map" names the object after the paragraph in English and Italian, before it in
    // the other languages.
    const QString map = _("Paragraph Map");
    const QString language = GetUILanguage();
    // For the English "Paragraph Map" the blank is at 9 and mid(10) gives "Map". Where the object
    // comes first, the part before the blank is kept, and a translation without a blank is used
    // whole.
    const qsizetype blank = map.indexOf(u' ');
    lblGMap->setText(UpperFirstChar(blank < 0 ? map
                                    : language == u"en"_s || language == u"it"_s
                                        ? map.mid(blank + 1)
                                        : map.left(blank)));
    cbxArticlesNewPageCount->setCurrentIndex(0);
    cbxArticlesParagCount->setCurrentIndex(1);
    rbtArticleWithNewPages->setChecked(true);

    // Null when no site is open. The tagline then falls back to the language of the user
    // interface.
    const TQxSite *site = Site();
    edtNoteTitle->setText(u"Zanvo V13"_s);
    mmoNoteMsg->setPlainText(
        GetProductTagline(site ? site->FML_LangISO639 : GetUILanguage(), false));
    edtNoteAuthor->setText(u"Quorel Software"_s);

    QCheckBox *plans[] = {chkPlanPrice1, chkPlanPrice2, chkPlanPrice3};
    QLineEdit *planNames[] = {edtPlanPriceName1, edtPlanPriceName2, edtPlanPriceName3};
    QLineEdit *planValues[] = {edtPlanPriceVal1, edtPlanPriceVal2, edtPlanPriceVal3};
    // n counts from 1 because it is both the number in the caption and the plan number passed for
    // the sample; the arrays use n - 1.
    for (int n = 1; n <= 3; ++n) {
        plans[n - 1]->setText(plans[n - 1]->text() + u' ' + QString::number(n));
        // The samples follow the site's currency; the frame is made before any site is open.
        if (site) {
            const QString label = GetPlanPriceSample(*site, site->FML_LangISO639, u"label"_s, n);
            // The name field has one line, so just the first line of the label is kept. The
            // pattern stops at either break character, so a "\r\n" pair leaves no stray "\r" at
            // the end.
            const qsizetype lineBreak = label.indexOf(QRegularExpression(u"[\r\n]"_s));
            planNames[n - 1]->setText(lineBreak < 0 ? label : label.left(lineBreak));
            planValues[n - 1]->setText(
                GetPlanPriceSample(*site, site->FML_LangISO639, u"value"_s, n));
        }
    }

    edtPercentName1->setText(_("Quality"));
    edtPercentName2->setText(_("Price"));
    edtPercentName3->setText(_("Style"));
    edtKeyFigureName1->setText(_("Projects"));
    edtKeyFigureName2->setText(_("Employees"));
    edtKeyFigureName3->setText(_("Skills"));
    cbxKeyfigureDesign->setCurrentIndex(0);

    lblChartName1->setText(lblChartName1->text() + u" 1"_s);
    lblChartName2->setText(lblChartName2->text() + u" 2"_s);
    edtChartName1->setText(_("Name") + u" 1"_s);
    edtChartName2->setText(_("Name") + u" 2"_s);

    // Two hours from now, 120 * 60 = 7200 seconds, so that the sample is in the future. At 23:30
    // this falls on 01:30 of the next day, which is why date and time are both taken from this one
    // value.
    const QDateTime event = QDateTime::currentDateTime().addSecs(120 * 60);
    // Setting the date may copy it to the time box through the dateChanged connection. The next
    // line then gives that box the full moment, including the time.
    dtpObjEventDate->setDateTime(event);
    dtpObjEventTime->setDateTime(event);

    edtObjPollTitle->setText(_("Frequency of your visit ?"));
    QStringList choices;
    // The keys end with a blank and have to stay so to be found in the translations. The result is
    // trimmed and capitalised: "daily " becomes "Daily".
    for (const char *choice : {N_("daily "), N_("weekly "), N_("monthly "), N_("yearly ")}) {
        QString text = _(choice).trimmed();
        // The first character may be replaced only when there is one, so an empty translation is
        // skipped here.
        if (!text.isEmpty())
            text[0] = text.at(0).toUpper();
        choices << text;
    }
    // The memo takes one choice per line.
    mmoObjPollChoices->setPlainText(choices.join(u'\n'));

    chkObjTimeLineMilestone->setChecked(true);
    chkObjTimeLineBubble->setChecked(true);
    // Index 3 is the entry "3", and index 2 below is "Descending".
    cbxObjTimelinePanels->setCurrentIndex(3);
    cbxObjTimelineSort->setCurrentIndex(2);
    // The last rating is the highest, "5=5".
    cbxRating->setCurrentIndex(cbxRating->count() - 1);
    // A video choice that is already there is kept; the default is set just when nothing is
    // selected.
    if (cbxPageBkgVideo->currentIndex() < 0)
        cbxPageBkgVideo->setCurrentIndex(0);
    // Derives a caption from an existing translation: "HTML5 Video" without "HTML5" leaves "
    // Video", and trimming gives "Video". The same works where the translation puts "HTML5" last.
    rbtPageBkgVideo->setText(_("HTML5 Video").replace(u"HTML5"_s, QString()).trimmed());
    lblPagePollChoices->setText(lblPagePollChoices->text().remove(u':').trimmed());
    // "How to get a "background video" ?" gives "Background video".
    const QString videoHelp = _("How to get a \"background video\" ?");
    // In the English text the quotes are at 13 and 30, so mid(14, 16) gives "background video". If
    // either quote is missing from a translation, close is -1 and the whole sentence becomes the
    // caption.
    const qsizetype open = videoHelp.indexOf(u'"');
    const qsizetype close = open < 0 ? -1 : videoHelp.indexOf(u'"', open + 1);
    QString videoCaption = close < 0 ? videoHelp : videoHelp.mid(open + 1, close - open - 1);
    if (!videoCaption.isEmpty())
        videoCaption[0] = videoCaption.at(0).toUpper();
    chkUseBkgVideo->setText(videoCaption);

    // The links name no address, just a word. With AutoOpenLink off, a click reaches the
    // LinkClicked handlers, which show the advice.
    htmVideoH5Info->SetText(u"<a:video>"_s + _("About video formats...") + u"</a>"_s);
    htmAudioH5Info->SetText(u"<a:audio>"_s + _("About audio formats...") + u"</a>"_s);
}

// Brings the dependent controls of the parallax page up to date after a change of the theme box.
// It does nothing while a normal page is chosen.
void TQxMainFrameTopics::UpdateParallaxEnabers()
{
    if (!rbtPageParallax->isChecked())
        return;
    // A local menu needs a page without theme.
    chkNewTopicLocalMenu->setEnabled(chkNoNavStruc->isChecked());
    // The handler does not use its sender, so null is fine here.
    rbtPageBkgColorClick(nullptr);
}

// Works out the state of all background controls from the current choices, without regard to what
// changed. It can therefore be called at any time and in any order, as long as the page has been
// built.
void TQxMainFrameTopics::rbtPageBkgColorClick(QObject *)
{
    EnableControls(pnlBkgColors, {}, rbtPageBkgColor->isChecked(), true);
    // One colour per paragraph.
    const int k = cbxNewTopicParags->currentIndex();
    // The first colour box is not in the list because it stays shown. With k = 2 the tests k > 0
    // and k > 1 hold, so clrBkg2 and clrBkg3 join it for three colours; with no selection, k = -1
    // hides all four.
    TNKColorBox *const boxes[] = {clrBkg2, clrBkg3, clrBkg4, clrBkg5};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setVisible(k > i);
    // A transition needs at least two colours, hence k > 0 besides the gradient.
    chkNoParagSlideEffect->setVisible(chkPageBkColorGradient->isChecked() && k > 0);
    // The picture controls lie directly on the page beside those of the other choices, with no
    // panel of their own, so they are switched one by one.
    const bool pictures = rbtPageBkgImg->isChecked();
    QWidget *const pictureControls[] = {btnAddBkgImg,    PngSpeedButton3, PngSpeedButton4,
                                        PngSpeedButton5, lbxPageBkgImg,   chkParagSlideEffect};
    for (QWidget *control : pictureControls)
        control->setEnabled(pictures);
    cbxPageBkgVideo->setEnabled(rbtPageBkgVideo->isChecked());
    lblBkgVideoFile->setEnabled(rbtPageBkgVideo->isChecked());
}

// Serves both radio buttons of the pair by looking at the parallax one: it marks the chosen button
// in bold and shows the matching options page.
void TQxMainFrameTopics::rbtPageNormalClick()
{
    const bool parallax = rbtPageParallax->isChecked();
    const auto embolden = [](QRadioButton *button, bool bold) {
        QFont font = button->font();
        font.setBold(bold);
        button->setFont(font);
    };
    embolden(rbtPageNormal, !parallax);
    embolden(rbtPageParallax, parallax);
    // Going back to a normal page leaves the parallax settings as they are; they are merely out of
    // view.
    if (!parallax) {
        pgcPageOptions->setCurrentWidget(tabPageNormalOptions);
        return;
    }
    // Choosing parallax sets the first panel entry and ticks both effects each time, so a user's
    // earlier change to them does not survive a switch to normal and back.
    cbxNewTopicPanels->setCurrentIndex(0);
    chkParagSlideEffect->setChecked(true);
    chkNoParagSlideEffect->setChecked(true);
    chkNoParagSlideEffect->setVisible(chkPageBkColorGradient->isChecked());
    pgcPageOptions->setCurrentWidget(tabPageParallaxOptions);
}

// Appends the chosen files below those already listed. A file that is already there is added
// again, and an empty choice changes nothing.
void TQxMainFrameTopics::btnAddBkgImgClick()
{
    for (const QString &file : opd2Execute())
        lbxPageBkgImg->addItem(file);
}

void TQxMainFrameTopics::PngSpeedButton3Click()
{
    const int row = lbxPageBkgImg->currentRow();
    // The first row cannot move up, and the row is -1 when nothing is current.
    if (row < 1 || row >= lbxPageBkgImg->count())
        return;
    // takeItem gives up the ownership of the item and insertItem takes it back, so nothing is
    // copied or leaked. Moving row 2 of A, B, C takes C out and inserts it at 1, which gives A, C,
    // B.
    lbxPageBkgImg->insertItem(row - 1, lbxPageBkgImg->takeItem(row));
    // The selection follows the picture, so that repeated clicks move the same one further.
    lbxPageBkgImg->setCurrentRow(row - 1);
}

void TQxMainFrameTopics::PngSpeedButton4Click()
{
    const int row = lbxPageBkgImg->currentRow();
    // The last row cannot move down. In an empty list the row is -1 and the first test already
    // returns.
    if (row < 0 || row >= lbxPageBkgImg->count() - 1)
        return;
    // The target index counts after the removal: moving row 0 of A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C.
    lbxPageBkgImg->insertItem(row + 1, lbxPageBkgImg->takeItem(row));
    lbxPageBkgImg->setCurrentRow(row + 1);
}

void TQxMainFrameTopics::PngSpeedButton5Click()
{
    const int row = lbxPageBkgImg->currentRow();
    if (row < 0 || row >= lbxPageBkgImg->count())
        return;
    // takeItem removes the item from the list without freeing it, so it must be deleted here.
    delete lbxPageBkgImg->takeItem(row);
}

// Sets all three rows from their check boxes, so it needs no sender. A new bar needs a row in this
// table as well as in the loop that creates it.
void TQxMainFrameTopics::chkPercentClick()
{
    const struct
    {
        QCheckBox *check;
        QWidget *name, *label, *value, *updown;
    } rows[] = {{chkPercent1, edtPercentName1, lblPercent1, edtPercentVal1, updPercentVal1},
                {chkPercent2, edtPercentName2, lblPercent2, edtPercentVal2, updPercentVal2},
                {chkPercent3, edtPercentName3, lblPercent3, edtPercentVal3, updPercentVal3}};
    for (const auto &row : rows) {
        const bool on = row.check->isChecked();
        // The value field lives inside its up-down: the up-down first, then the field.
        for (QWidget *control : {row.name, row.label, row.updown, row.value})
            control->setEnabled(on);
    }
}

// Same scheme as for the percentage bars, except that the value is an independent field without an
// up-down around it. The design list applies to the figures together and is not touched.
void TQxMainFrameTopics::chkKeyFigureClick()
{
    const struct
    {
        QCheckBox *check;
        QWidget *name, *label, *value;
    } rows[] = {{chkKeyFigure1, edtKeyFigureName1, lblKeyFigure1, edtKeyFigureVal1},
                {chkKeyFigure2, edtKeyFigureName2, lblKeyFigure2, edtKeyFigureVal2},
                {chkKeyFigure3, edtKeyFigureName3, lblKeyFigure3, edtKeyFigureVal3}};
    for (const auto &row : rows)
        for (QWidget *control : {row.name, row.label, row.value})
            control->setEnabled(row.check->isChecked());
}

// Switches the group box of the plan whose check box is the sender, and leaves the other two
// alone. A null sender or another object matches no pair and changes nothing.
void TQxMainFrameTopics::chkPlanPriceClick(QObject *Sender)
{
    const std::pair<QCheckBox *, QGroupBox *> plans[] = {{chkPlanPrice1, gbxPlanPrice1},
                                                         {chkPlanPrice2, gbxPlanPrice2},
                                                         {chkPlanPrice3, gbxPlanPrice3}};
    for (const auto &[check, box] : plans)
        if (Sender == check)
            EnableControls(box, {}, check->isChecked(), true);
}

// Lets the user pick a media file and writes its path into the field for its format. Both browse
// buttons come here, with the flag telling which set of formats applies.
void TQxMainFrameTopics::ChooseMediaFile(bool video)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // The last folder is kept under the same setting that the background video choice reads and
    // writes, so each dialog opens where the other one left off.
    const QString folder = settings.ReadString(u"DlgEditLink"_s, u"LastDocDir"_s, QString());
    const QStringList files = ChooseFilesToOpen(
        _("Open"), folder,
        video ? _("Video files|*.mp4;*.webm;*.ogv") : _("Audio files|*.mp3;*.ogg"), false);
    if (files.isEmpty())
        return;
    const QFileInfo file(files.first());
    // A name that is no existing file ends the call before either a field or the remembered folder
    // is changed.
    if (!file.isFile())
        return;
    // Lower case makes "Clip.MP4" match ".mp4". The suffix is what follows the last dot, so
    // "a.b.webm" gives ".webm"; a name without a dot gives "." and matches no format.
    const QString extension = u'.' + file.suffix().toLower();
    QLineEdit *target = nullptr;
    if (video) {
        target = extension == u".mp4"_s    ? edtObjMedia1
                 : extension == u".webm"_s ? edtObjMedia2
                 : extension == u".ogv"_s  ? edtObjMedia3
                                           : nullptr;
    } else {
        // Audio has two formats and leaves the third field alone.
        target = extension == u".mp3"_s   ? edtObjMedia1
                 : extension == u".ogg"_s ? edtObjMedia2
                                          : nullptr;
    }
    if (target)
        target->setText(QDir::toNativeSeparators(file.absoluteFilePath()));
    else
        qxMessageDlg(video ? _("Please select a .mp4, .webm or .ogv file")
                           : _("Please select a .mp3 or .ogg file"),
                     mtWarning, TQxMsgDlgButtons::OK);
    // The folder is remembered even after the warning, so the next attempt opens in the place the
    // user had reached.
    settings.WriteString(u"DlgEditLink"_s, u"LastDocDir"_s,
                         QDir::toNativeSeparators(file.absolutePath()));
}

// Handles a choice in the background video list. The label carries the result: shown, it names the
// chosen video and its hint holds the full path; hidden, the default applies and the list must be
// back at index 0.
void TQxMainFrameTopics::cbxPageBkgVideoChange()
{
    // "Browse..." asks for the page's own background video; without one the default stays.
    if (FUpdating)
        return;
    // The flag gets its former value back whenever the function is left, so later changes are
    // handled again whichever way this one ends.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    // The label starts hidden and is shown again just when a video is accepted or kept, so the
    // code below can use its state as the outcome. Its hint is not cleared, which lets a later
    // cancelled choice find the earlier video even after "Default" was picked.
    lblBkgVideoFile->setVisible(false);
    if (cbxPageBkgVideo->currentIndex() == 1) {
        TCustomIniFile &settings = ProgramServices().Settings();
        const QStringList files = ChooseFilesToOpen(
            _("Open"), settings.ReadString(u"DlgEditLink"_s, u"LastDocDir"_s, {}),
            _("Video files|*.mp4;*.webm;*.ogv"), false);
        // The empty name merely gives the file object something to hold after a cancelled dialog;
        // the test below skips it.
        const QFileInfo file(files.isEmpty() ? QString() : files.first());
        if (!files.isEmpty() && file.isFile()) {
            const QString extension = file.suffix().toLower();
            if (extension != u"mp4"_s && extension != u"webm"_s && extension != u"ogv"_s) {
                qxMessageDlg(_("Please select a .mp4, .webm or .ogv file"), mtWarning,
                             TQxMsgDlgButtons::OK);
            } else {
                // The hint holds the path that the topic creation reads.
                lblBkgVideoFile->setToolTip(QDir::toNativeSeparators(file.absoluteFilePath()));
                // The label shows the bare file name to stay short, while the hint has the whole
                // path.
                lblBkgVideoFile->setText(file.fileName());
                lblBkgVideoFile->setVisible(true);
            }
            // Runs for a refused format too, as long as the file exists, so the dialog next opens
            // in the same folder.
            settings.WriteString(u"DlgEditLink"_s, u"LastDocDir"_s,
                                 QDir::toNativeSeparators(file.absolutePath()));
        }
        // A refused or cancelled choice keeps an earlier video that is still there.
        if (lblBkgVideoFile->isHidden() && !lblBkgVideoFile->toolTip().isEmpty() &&
            QFileInfo(lblBkgVideoFile->toolTip()).isFile())
            lblBkgVideoFile->setVisible(true);
    }
    // isHidden tells whether the label itself was hidden. isVisible would not do, since it is also
    // false for a shown label whose page is not on screen.
    if (lblBkgVideoFile->isHidden())
        cbxPageBkgVideo->setCurrentIndex(0);
}

void TQxMainFrameTopics::sbVideoH5BrowseClick()
{
    ChooseMediaFile(true);
}

void TQxMainFrameTopics::sbAudioH5BrowseClick()
{
    ChooseMediaFile(false);
}

void TQxMainFrameTopics::htmVideoH5InfoLinkClick()
{
    // The advice is joined from separately translated sentences, and the sample address stays
    // outside them so that translators need not handle it.
    ShowInfoOrQuestion(
        _("Publish your video in 3 formats to be compatible with most browsers. If you want only "
          "one format to preserve your hosting space, <i>prefer MP4 using codec H264</i>."
          "<br><br>") +
        _("To convert your videos, you can use a free video transcoder such as "
          "<a:https://handbrake.fr>HandBrake</a>.") +
        u"<br><br>"_s +
        _("<b>Only the WebM format can be previewed in Zanvo</b>. You can also enter links to "
          "external video files") +
        u" (https://www.example.com/videos/movie.mp4)"_s);
}

void TQxMainFrameTopics::htmAudioH5InfoLinkClick()
{
    ShowInfoOrQuestion(
        _("Publish your music in 2 formats to be compatible with most browsers. If you want only "
          "one format to preserve your hosting space, <i>prefer MP3</i>.<br><br><b>Only the OGG "
          "format can be previewed in Zanvo</b>. You can also enter links to external music "
          "files") +
        u" (https://www.example.com/music/song.mp3)"_s);
}

void TQxMainFrameTopics::imgMapLatLongHelpClick()
{
    OpenWebAddress(GetWebLinkURL(66));
}

void TQxMainFrameTopics::chkAddToGroupClick()
{
    cbxAddToGroup->setEnabled(chkAddToGroup->isChecked());
}

// Turns the stored text of a group entry into one line for both the list and the closed box:
// "A\r\nB\r\nC" becomes "A > B > C".
QString TQxMainFrameTopics::AddToGroupEntryText(const QString &entry)
{
    QString text = entry;
    // The pairs must go first. If the single characters were replaced before them, each pair would
    // turn into two blanks and the " > " between the levels would be lost.
    text.replace(u"\r\n"_s, u" > "_s);
    // A lone line break would still break the one-line drawing.
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    return text;
}

// Names the icon of a group entry for the delegate and for the painter of the closed box. A null
// topic is a valid input and has its own icon; a group type other than the two tested gives an
// empty name, which both callers take as no icon.
QString TQxMainFrameTopics::AddToGroupIconName(const TQxTopic *topic)
{
    if (!topic)
        return u"dots-horizontal-circle-outline"_s;
    const QString type = topic->TopicGroupType();
    if (type == u"portal"_s)
        return u"folder-outline"_s;
    if (type == u"article"_s)
        return u"archive-outline"_s;
    return {};
}
