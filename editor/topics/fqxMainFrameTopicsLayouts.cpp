// The settings of groups, albums and catalogues, and the catalogue operations.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKWinCompat.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Help link number of the group display settings.
constexpr int kGroupHelpLink = 97;
// Height of the entries of the layout lists and of the link style list.
constexpr int kLayoutEntryHeight = 60;
constexpr int kLayoutEntryWidth = 96;
constexpr int kLinkStyleEntryHeight = 32;

// DataDir() is joined without a separator, so it has to end with one. The result ends with a slash
// too, because the callers append bare file names to it.
QString LayoutFolder()
{
    return ProgramServices().DataDir() + u"ui/layout/"_s;
}

// A TColor keeps red in its lowest byte, the reverse of the usual RRGGBB order, and may also name
// a system colour, which ColorToRGB resolves first. The value 0xAD873A gives red 0x3A (58), green
// 0x87 (135) and blue 0xAD (173).
QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The picture file as a 32-bit image; null when the file is missing or unreadable.
// The layout pictures are program data that do not change while it runs: each is read once,
// not at every paint of a list entry.
QImage LoadPicture(const QString &fileName)
{
    // One cache for all lists, kept until the program ends. It has no lock, so this function
    // belongs to the GUI thread, where the painting runs. QImage shares its pixels, so handing out
    // copies is cheap.
    static QHash<QString, QImage> pictures;
    if (fileName.isEmpty())
        return {};
    if (const auto known = pictures.constFind(fileName); known != pictures.cend())
        return *known;
    QImage picture;
    if (QFile::exists(fileName)) {
        TBitmap32 bitmap;
        LoadPictureFile(bitmap, fileName);
        picture = bitmap.ToImage();
    }
    // A missing file is remembered as well, as a null image. Later paints then skip the disk, but
    // a file that appears while the program runs is not picked up under a name already asked for.
    pictures.insert(fileName, picture);
    return picture;
}

// Draws the entries of a list with a function of the painter, the rectangle and the row, in
// the dropped-down list and in the closed box alike.
class TQxOwnerDrawDelegate : public QStyledItemDelegate
{
public:
    using TPaint = std::function<void(QPainter &, const QStyleOptionViewItem &, int row)>;

    // The list becomes the parent and deletes the delegate, which is why callers create it with
    // new and keep no pointer; setItemDelegate alone would not take ownership. The delegate serves
    // the dropped-down list, the event filter serves the closed box. A height of 0 keeps the
    // standard entry height.
    TQxOwnerDrawDelegate(QComboBox *list, int height, TPaint paint)
        : QStyledItemDelegate(list)
        , FHeight(height)
        , FPaint(std::move(paint))
    {
        list->setItemDelegate(this);
        list->installEventFilter(this);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // FPaint may change the pen and draw past its entry, for instance a picture taller than
        // the row. The clip keeps it inside, and save and restore stop the pen and the clip from
        // reaching the next entry.
        painter->save();
        painter->setClipRect(option.rect);
        FPaint(*painter, option, index.row());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width stays that of the standard item, which knows nothing of the pictures. A list
        // with wide pictures therefore needs a minimum width set on its view.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (FHeight > 0)
            size.setHeight(FHeight);
        return size;
    }

protected:
    // The closed box shows its entry as the list draws it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *list = qobject_cast<QComboBox *>(watched);
        // Only the painting: the delegate's own filter is meant for item editors and would
        // take the list's keys.
        if (!list || event->type() != QEvent::Paint || list->isEditable())
            return false;
        // Returning true below keeps QComboBox from painting itself, so the frame and the arrow
        // have to be drawn here first. Without a current entry they are all that is drawn.
        QStylePainter painter(list);
        QStyleOptionComboBox box;
        box.initFrom(list);
        box.editable = false;
        painter.drawComplexControl(QStyle::CC_ComboBox, box);
        if (list->currentIndex() >= 0) {
            QStyleOptionViewItem item;
            // initFrom does not set State_Selected, so the paint functions use their unselected
            // colours in the closed box. The rectangle is that of the edit field, which leaves the
            // frame and the arrow uncovered.
            item.initFrom(list);
            item.rect = list->style()->subControlRect(QStyle::CC_ComboBox, &box,
                                                      QStyle::SC_ComboBoxEditField, list);
            paint(&painter, item, list->model()->index(list->currentIndex(), 0));
        }
        return true;
    }

private:
    // In pixels; 0 or less leaves the height to the standard size hint.
    int FHeight;
    // Called with a painter that is already saved and clipped to the entry. The functions given
    // here capture raw pointers to the list or the frame, so they must not outlive either.
    TPaint FPaint;
};

// A picture larger than the rectangle (the closed list) is shrunk to fit it.
void DrawCentred(QPainter &painter, const QRect &rect, QImage picture)
{
    if (picture.isNull())
        return;
    // Pictures are only shrunk, not enlarged, and keep their proportions. A 96 x 60 picture in an
    // 80 x 20 box becomes 32 x 20 and is drawn 24 pixels from the left edge.
    if (picture.width() > rect.width() || picture.height() > rect.height())
        picture = picture.scaled(rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint at(rect.left() + (rect.width() - picture.width()) / 2,
                    rect.top() + (rect.height() - picture.height()) / 2);
    painter.drawImage(at, picture);
}

// The value part of a caption=value entry of a list; empty without a selection.
QString SelectedValue(const QComboBox *list)
{
    const int index = list->currentIndex();
    if (index < 0)
        return QString();
    // The entry is read from the item's data, not from its visible text, so an item added without
    // data gives an empty value. The split is at the first equals sign: "Large=300" gives "300",
    // "a=b=c" gives "b=c", and an entry without the sign is returned whole.
    const QString entry = list->itemData(index).toString();
    const qsizetype equal = entry.indexOf(u'=');
    return equal < 0 ? entry : entry.mid(equal + 1);
}

} // namespace

// The setting handlers of the three panels store through this method. FUpdating is set while code
// fills the controls; without that check, showing a topic would write its settings back and reload
// it. The function is called at once, before the reload, so it may set FUpdating itself as long as
// it restores it before returning.
void TQxMainFrameTopics::WriteLayoutSetting(const std::function<void(TQxTopic &)> &write)
{
    if (FUpdating || !FCurrentTopic)
        return;
    write(*FCurrentTopic);
    sbtReloadClick();
}

// Moves one entry and stops at either end, without wrapping. A list without a selection goes to
// its first entry: -1 becomes 0 in either direction. An empty list stays at -1, and the change
// handlers return on that.
void TQxMainFrameTopics::StepLayoutList(QComboBox *AList, bool ANext,
                                        const std::function<void()> &AChange)
{
    {
        // The change handler runs once below, also when the list stays where it is.
        const QSignalBlocker quiet(AList);
        int index = AList->currentIndex();
        if (index < 0)
            index = 0;
        else if (ANext && index + 1 < AList->count())
            ++index;
        else if (!ANext && index > 0)
            --index;
        AList->setCurrentIndex(index);
    }
    AChange();
}

QString TQxMainFrameTopics::LayoutPictureFile(const QComboBox *AList, int AIndex) const
{
    if (!AList || AIndex < 0 || AIndex >= AList->count())
        return QString();
    // A group layout is numbered by its position in the list. A catalogue layout is numbered by
    // the text of its entry, so its entries can stand in another order or leave numbers out.
    if (AList == cbxGroupLayout)
        return LayoutFolder() + u"cl"_s + QString::number(AIndex) + u".png"_s;
    int n = AList->itemText(AIndex).toInt();
    // Layouts 0 to 2 have separate pictures with and without prices, and adding 8 selects the
    // second set. Entry "1" gives cl1pt.png with prices; without them it becomes 9 and gives
    // cl1.png. Entry "5" gives cl5.png either way.
    if (!chkPrice->isChecked() && n >= 0 && n <= 2)
        n += 8;
    QString name;
    switch (n) {
    case 0:
        name = u"cl1p"_s;
        break;
    case 1:
        name = u"cl1pt"_s;
        break;
    case 2:
        name = u"cl1ptt"_s;
        break;
    case 8:
        name = u"cl0"_s;
        break;
    case 9:
        name = u"cl1"_s;
        break;
    case 10:
        name = u"cl1t"_s;
        break;
    default:
        name = u"cl"_s + QString::number(n);
    }
    return LayoutFolder() + name + u".png"_s;
}

// Style 3 gives btn-3.png, or btn-3f.png for a flat theme. Row 0 of the style list is drawn as
// words and needs no picture.
QString TQxMainFrameTopics::LinkStylePictureFile(int AIndex, bool AFlat)
{
    return LayoutFolder() + u"btn-"_s + QString::number(AIndex) + (AFlat ? u"f.png"_s : u".png"_s);
}

// To be called once, since a second call would connect every handler twice. The layout lists must
// already hold their entries, because the ranges of the up-down controls are taken from their
// counts here.
void TQxMainFrameTopics::ConnectLayoutSettings()
{
    // clicked comes from the user and not from setChecked, so code can set a box without running
    // its handler.
    const auto click = [this](QCheckBox *box, void (TQxMainFrameTopics::*handler)()) {
        connect(box, &QCheckBox::clicked, this, handler);
    };
    // Unlike clicked, currentIndexChanged is also sent when code selects an entry or refills the
    // list. Such code has to set FUpdating or block the list's signals, or the handler stores the
    // entry.
    const auto change = [this](QComboBox *list, void (TQxMainFrameTopics::*handler)()) {
        connect(list, &QComboBox::currentIndexChanged, this, handler);
    };

    // The up-down controls have room past both ends of their list, so that each arrow click
    // reaches the handler; the handler puts them back on the list's entry.
    for (QSpinBox *spin : {spinGroupLayout, spinCatalogLayout}) {
        QComboBox *list = spin == spinGroupLayout ? cbxGroupLayout : cbxCatalogLayout;
        // With five entries the list runs from 0 to 4 and the control from -1 to 5. At the last
        // entry an up click still changes the value, to 5, and so sends a signal.
        spin->setRange(-1, list->count());
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // A typed number is reported once, when the entry is finished, instead of at each digit.
        // It still moves the list by one entry only, since the handler looks just at the
        // direction.
        spin->setKeyboardTracking(false);
        connect(spin, &QSpinBox::valueChanged, this, [this, spin, list](int value) {
            if (FUpdating)
                return;
            // The signal does not carry the old value, so the direction is found by comparing with
            // the list's entry. At entry 2, a value of 3 means next and 1 means previous; at entry
            // 0, a value of -1 means previous.
            const bool next = value > std::max(0, list->currentIndex());
            if (spin == spinGroupLayout)
                spinGroupLayoutClick(next);
            else
                spinCatalogLayoutClick(next);
            // Unblocked, putting the value back would count as another click: at last entry 4,
            // going from 5 back to 4 would be read as "previous" and move the list to 3.
            const QSignalBlocker quiet(spin);
            spin->setValue(std::max(0, list->currentIndex()));
        });
    }

    // Group panel
    change(cbxGroupLayout, &TQxMainFrameTopics::cbxGroupLayoutChange);
    change(cbxGroupColumns, &TQxMainFrameTopics::cbxGroupColumnsChange);
    click(chkShowGroupDates, &TQxMainFrameTopics::chkShowGroupDatesClick);
    click(chkShowGroupAuthors, &TQxMainFrameTopics::chkShowGroupAuthorsClick);
    click(chkShowGroupKeywords, &TQxMainFrameTopics::chkShowGroupKeywordsClick);
    change(cbxGroupKeywordColor, &TQxMainFrameTopics::cbxGroupKeywordColorChange);
    click(chkShowGroupReadingTime, &TQxMainFrameTopics::chkShowGroupReadingTimeClick);
    click(chkGroupFadeText, &TQxMainFrameTopics::chkGroupFadeTextClick);
    click(chkGroupTextBlack, &TQxMainFrameTopics::chkGroupTextBlackClick);
    click(chkGroupCentered, &TQxMainFrameTopics::chkGroupCenteredClick);
    click(chkGroupBtnMore, &TQxMainFrameTopics::chkGroupBtnMoreClick);
    change(cbxGroupLinkStyle, &TQxMainFrameTopics::cbxGroupLinkStyleChange);
    click(chkGroupLinkRight, &TQxMainFrameTopics::chkGroupLinkRightClick);
    // Followed by its text and not by its index, because the handler stores the text; an index
    // signal would miss what is typed into an editable box.
    connect(cbxGroupImgMaxHeight, &QComboBox::currentTextChanged, this,
            &TQxMainFrameTopics::cbxGroupImgMaxHeightChange);
    change(cbxGroupPicSize, &TQxMainFrameTopics::cbxGroupPicSizeChange);
    // The help link names no address of its own: the maker's link is opened.
    HTMLabel3->AutoOpenLink = false;
    connect(HTMLabel3, &TDzHTMLText::LinkClicked, this, [this] { imgHelpGroupClick(); });

    // The tick button that confirms the link caption sits beside its field and is enabled with
    // the link's box.
    PngSpeedButton2 = new QToolButton(gbxGroupLink);
    PngSpeedButton2->setObjectName(u"PngSpeedButton2"_s);
    PngSpeedButton2->setText(u"\u2713"_s);
    PngSpeedButton2->setAutoRaise(true);
    if (auto *box = qobject_cast<QGridLayout *>(gbxGroupLink->layout())) {
        box->removeWidget(edtGroupLinkText);
        box->addWidget(edtGroupLinkText, 1, 0);
        box->addWidget(PngSpeedButton2, 1, 1);
    }
    connect(PngSpeedButton2, &QToolButton::clicked, this,
            &TQxMainFrameTopics::PngSpeedButton2Click);

    // Catalogue panel
    change(cbxCatalogLayout, &TQxMainFrameTopics::cbxCatalogLayoutChange);
    change(cbxCatalogColumns, &TQxMainFrameTopics::cbxCatalogColumnsChange);
    change(cbxCatalogCellPerPage, &TQxMainFrameTopics::cbxCatalogCellPerPageChange);
    click(chkCatalogNoNavbar, &TQxMainFrameTopics::chkCatalogNoNavbarClick);
    click(chkPrice, &TQxMainFrameTopics::chkPriceClick);
    click(chkCart, &TQxMainFrameTopics::chkCartClick);
    click(chkThumbOnlyCatalogs, &TQxMainFrameTopics::chkThumbOnlyCatalogsClick);
    click(chkIndexImgLarge, &TQxMainFrameTopics::chkIndexImgLargeClick);

    // Album panel
    click(chkHideImgTitleText, &TQxMainFrameTopics::chkHideImgTitleTextClick);
    click(chkOpenFullSizeImages, &TQxMainFrameTopics::chkOpenFullSizeImagesClick);
    click(chkPortfolioGrid, &TQxMainFrameTopics::chkPortfolioGridClick);
    change(cbxPortfolioMaxCols, &TQxMainFrameTopics::cbxPortfolioMaxColsChange);
    change(cbxPortfolioMaxWidth, &TQxMainFrameTopics::cbxPortfolioMaxWidthChange);
    change(cbxPortfolioSpacing, &TQxMainFrameTopics::cbxPortfolioSpacingChange);

    // Owner-drawn lists
    for (QComboBox *list : {cbxGroupLayout, cbxCatalogLayout}) {
        new TQxOwnerDrawDelegate(
            list, kLayoutEntryHeight,
            [this, list](QPainter &painter, const QStyleOptionViewItem &option, int row) {
                painter.fillRect(option.rect, option.state & QStyle::State_Selected
                                                  ? option.palette.highlight()
                                                  : option.palette.base());
                // The file name is worked out at each paint because it depends on the price box. A
                // repaint after that box changes is enough to show the other pictures.
                DrawCentred(painter, option.rect, LoadPicture(LayoutPictureFile(list, row)));
            });
        // The dropped-down list shows the pictures at their size, wider than the closed box.
        list->view()->setMinimumWidth(kLayoutEntryWidth);
    }
    cbxCatalogLayout->setMaxVisibleItems(14);

    new TQxOwnerDrawDelegate(
        cbxGroupKeywordColor, 0,
        [this](QPainter &painter, const QStyleOptionViewItem &option, int row) {
            // The colour is chosen by row, while the handler stores the text of the entry. The
            // order here must therefore match the order of the list's entries; a row past the
            // sixth stays blank.
            static const char *const colours[] = {"#999999", "#3a87ad", "#b94a48",
                                                  "#468847", "#f89406", "#333333"};
            painter.fillRect(option.rect, option.palette.base());
            if (!Site() || row < 0 || row >= int(std::size(colours)))
                return;
            painter.fillRect(option.rect.adjusted(1, 1, -1, -1),
                             ToQColor(HTMLToColor(QString::fromLatin1(colours[row]))));
        });

    new TQxOwnerDrawDelegate(
        cbxGroupLinkStyle, kLinkStyleEntryHeight,
        [this](QPainter &painter, const QStyleOptionViewItem &option, int row) {
            TQxSite *site = Site();
            if (!site)
                return;
            const QRect rect = option.rect;
            painter.fillRect(rect, Qt::white);
            painter.setPen(Qt::black);
            if (row == 0) {
                painter.drawText(rect, Qt::AlignCenter, _("Text link"));
                return;
            }
            const bool flat = site->FNewTheme && site->FNewTheme->GetUseFlatBootstrap();
            // The bitmap is loaded anew for each paint, outside the picture cache, because it is
            // blended with white and may have a word written on it.
            TBitmap32 bitmap;
            const QString file = LinkStylePictureFile(row, flat);
            if (!QFile::exists(file))
                return;
            LoadPictureFile(bitmap, file);
            BlendBitmapOnColor(bitmap, clWhite);
            QImage picture = bitmap.ToImage();
            if (picture.isNull())
                return;
            // The word goes on the last row, whatever its number, so a new style has to be added
            // before that entry. The inner painter must end before the picture is drawn, which the
            // braces see to.
            if (row == cbxGroupLinkStyle->count() - 1) {
                QPainter words(&picture);
                words.setPen(Qt::black);
                words.setFont(option.font);
                words.drawText(picture.rect(), Qt::AlignCenter, _("Disabled"));
            }
            painter.drawImage(
                QPoint(rect.left() + (rect.width() - picture.width()) / 2, rect.top() + 2),
                picture);
        });
    cbxGroupLinkStyle->setMaxVisibleItems(10);

    new TQxOwnerDrawDelegate(
        cbxGroupPicSize, 0, [this](QPainter &painter, const QStyleOptionViewItem &option, int row) {
            painter.fillRect(option.rect, option.state & QStyle::State_Selected
                                              ? option.palette.highlight()
                                              : option.palette.base());
            if (!cbxGroupPicSize->isEnabled())
                painter.setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
            else
                painter.setPen(option.palette.color(option.state & QStyle::State_Selected
                                                        ? QPalette::HighlightedText
                                                        : QPalette::Text));
            // Shows the caption of a caption=value entry, the counterpart of SelectedValue:
            // "Small=150" is listed as "Small" and stored as "150". An entry without data shows
            // its own text.
            QString caption = cbxGroupPicSize->itemData(row).toString();
            if (caption.isEmpty())
                caption = cbxGroupPicSize->itemText(row);
            const qsizetype equal = caption.indexOf(u'=');
            if (equal >= 0)
                caption.truncate(equal);
            painter.drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                             caption);
        });
    cbxGroupPicSize->setMaxVisibleItems(16);
}

// Group panel

void TQxMainFrameTopics::cbxGroupLayoutChange()
{
    const int index = cbxGroupLayout->currentIndex();
    if (index < 0)
        return;
    WriteLayoutSetting([this, index](TQxTopic &topic) {
        topic.SetCompactLayout(index);
        {
            // Another layout starts again from the default picture size.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            // Both controls send change signals of their own. With FUpdating set their handlers
            // store nothing, so a change of layout causes one reload and not several.
            spinGroupLayout->setValue(index);
            if (cbxGroupPicSize->count() > 0)
                cbxGroupPicSize->setCurrentIndex(0);
        }
        // Stored directly, since the handler of the size list was kept quiet above. The empty
        // string stands for the default size.
        topic.SetGroupImgSize(QString());
    });
}

void TQxMainFrameTopics::spinGroupLayoutClick(bool ANext)
{
    // Checked before the list is moved. WriteLayoutSetting would refuse to store in these cases,
    // but by then the list would already show another entry.
    if (FUpdating || !FCurrentTopic)
        return;
    StepLayoutList(cbxGroupLayout, ANext, [this] { cbxGroupLayoutChange(); });
}

void TQxMainFrameTopics::cbxGroupColumnsChange()
{
    if (cbxGroupColumns->currentIndex() < 0)
        return;
    const int columns = cbxGroupColumns->currentText().toInt();
    WriteLayoutSetting([columns](TQxTopic &topic) {
        // Written straight to the settings row instead of through a method of the topic, so the
        // topic is marked as modified here.
        QxSettings::Set(topic, TQxTopic::kRowIndexColumns, columns);
        topic.SetModified(true);
    });
}

void TQxMainFrameTopics::chkShowGroupDatesClick()
{
    const bool on = chkShowGroupDates->isChecked();
    WriteLayoutSetting([on](TQxTopic &topic) { topic.SetUseDate(on); });
}

void TQxMainFrameTopics::chkShowGroupAuthorsClick()
{
    const bool on = chkShowGroupAuthors->isChecked();
    WriteLayoutSetting([this, on](TQxTopic &topic) {
        // A group shows its author only when it names one.
        const bool named = topic.GetType() != u"group"_s || !topic.AuthorName().isEmpty();
        // The box is then set from what the topic holds. If the user ticks it on a group without
        // an author name, false is stored and the tick disappears again. Topics of other types
        // take the box as it is.
        topic.SetUseAuthor(on && named);
        const QScopedValueRollback<bool> updating(FUpdating, true);
        chkShowGroupAuthors->setChecked(topic.UseAuthor());
    });
}

void TQxMainFrameTopics::chkShowGroupKeywordsClick()
{
    const bool on = chkShowGroupKeywords->isChecked();
    cbxGroupKeywordColor->setEnabled(on);
    WriteLayoutSetting([on](TQxTopic &topic) { topic.SetUseKeywordFilter(on); });
}

void TQxMainFrameTopics::cbxGroupKeywordColorChange()
{
    if (cbxGroupKeywordColor->currentIndex() < 0)
        return;
    const QString colour = cbxGroupKeywordColor->currentText();
    WriteLayoutSetting([colour](TQxTopic &topic) { topic.SetKeywordColor(colour); });
}

void TQxMainFrameTopics::chkShowGroupReadingTimeClick()
{
    const bool on = chkShowGroupReadingTime->isChecked();
    WriteLayoutSetting([on](TQxTopic &topic) { topic.SetUseReadingTime(on); });
}

void TQxMainFrameTopics::chkGroupFadeTextClick()
{
    const bool on = chkGroupFadeText->isChecked();
    WriteLayoutSetting([this, on](TQxTopic &topic) {
        topic.SetGroupTextFade(on);
        // Black text can be chosen only while the fade is on. Switching the fade off disables the
        // box but leaves its stored setting alone.
        chkGroupTextBlack->setEnabled(on);
    });
}

void TQxMainFrameTopics::chkGroupTextBlackClick()
{
    const bool on = chkGroupTextBlack->isChecked();
    WriteLayoutSetting([on](TQxTopic &topic) { topic.SetGroupTextBlack(on); });
}

void TQxMainFrameTopics::chkGroupCenteredClick()
{
    const bool on = chkGroupCentered->isChecked();
    WriteLayoutSetting([on](TQxTopic &topic) { topic.SetGroupCentered(on); });
}

void TQxMainFrameTopics::chkGroupBtnMoreClick()
{
    const bool on = chkGroupBtnMore->isChecked();
    WriteLayoutSetting([this, on](TQxTopic &topic) {
        topic.SetUseGroupLink(on);
        // The link's own settings follow the box, as when the topic is shown.
        gbxGroupLink->setEnabled(on);
    });
}

void TQxMainFrameTopics::cbxGroupLinkStyleChange()
{
    // No selection is not turned away here: SelectedValue then gives an empty string, which is
    // stored. Clearing or refilling the list therefore needs FUpdating set. The picture size list
    // works the same way.
    const QString style = SelectedValue(cbxGroupLinkStyle);
    WriteLayoutSetting([style](TQxTopic &topic) { topic.SetGroupLinkStyle(style); });
}

void TQxMainFrameTopics::chkGroupLinkRightClick()
{
    // An unticked box stores "left" explicitly and does not clear the setting.
    const QString align = chkGroupLinkRight->isChecked() ? u"right"_s : u"left"_s;
    WriteLayoutSetting([align](TQxTopic &topic) { topic.SetGroupLinkAlign(align); });
}

void TQxMainFrameTopics::PngSpeedButton2Click()
{
    const QString text = edtGroupLinkText->text();
    WriteLayoutSetting([text](TQxTopic &topic) { topic.SetGroupLinkText(text); });
}

void TQxMainFrameTopics::cbxGroupImgMaxHeightChange()
{
    // The text is stored as it stands, without a check that it is a number.
    const QString height = cbxGroupImgMaxHeight->currentText();
    WriteLayoutSetting([height](TQxTopic &topic) { topic.SetGroupImgMaxHeight(height); });
}

void TQxMainFrameTopics::cbxGroupPicSizeChange()
{
    const QString size = SelectedValue(cbxGroupPicSize);
    WriteLayoutSetting([size](TQxTopic &topic) { topic.SetGroupImgSize(size); });
}

void TQxMainFrameTopics::imgHelpGroupClick()
{
    OpenWebAddress(GetWebLinkURL(kGroupHelpLink));
}

// Catalogue panel

void TQxMainFrameTopics::cbxCatalogLayoutChange()
{
    const int index = cbxCatalogLayout->currentIndex();
    if (index < 0)
        return;
    // Two numbers are in play: the layout from the entry's text goes to the topic, the position in
    // the list goes to the up-down control. An entry "7" at position 3 stores 7 and sets the
    // control to 3.
    const int layout = cbxCatalogLayout->itemText(index).toInt();
    WriteLayoutSetting([this, index, layout](TQxTopic &topic) {
        topic.SetCompactLayout(layout);
        const QScopedValueRollback<bool> updating(FUpdating, true);
        spinCatalogLayout->setValue(index);
    });
}

void TQxMainFrameTopics::spinCatalogLayoutClick(bool ANext)
{
    if (FUpdating || !FCurrentTopic)
        return;
    StepLayoutList(cbxCatalogLayout, ANext, [this] { cbxCatalogLayoutChange(); });
}

void TQxMainFrameTopics::cbxCatalogColumnsChange()
{
    if (cbxCatalogColumns->currentIndex() < 0)
        return;
    const int columns = cbxCatalogColumns->currentText().toInt();
    WriteLayoutSetting([this, columns](TQxTopic &topic) {
        QxSettings::Set(topic, TQxTopic::kRowIndexColumns, columns);
        topic.SetModified(true);
        // Rebuilding the list must not store the entry it lands on as the cells per page.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        FillCellsPerPage();
    });
}

void TQxMainFrameTopics::cbxCatalogCellPerPageChange()
{
    const int entry = cbxCatalogCellPerPage->currentIndex();
    if (entry < 0)
        return;
    WriteLayoutSetting([entry](TQxTopic &topic) {
        // The position in the list counts rows, and the topic stores cells. Entry 3 with 4 columns
        // stores 12, and entry 0 stores 0. A topic without a column setting counts as having one
        // column.
        const int columns = QxSettings::GetOr(topic, TQxTopic::kRowIndexColumns, 1);
        QxSettings::Set(topic, TQxTopic::kRowCellPerPage, entry * columns);
        topic.SetModified(true);
    });
}

void TQxMainFrameTopics::chkCatalogNoNavbarClick()
{
    const bool on = chkCatalogNoNavbar->isChecked();
    WriteLayoutSetting([on](TQxTopic &topic) {
        topic.SetNoItemNavbar(on);
        topic.SetModified(true);
    });
}

void TQxMainFrameTopics::chkPriceClick()
{
    const bool on = chkPrice->isChecked();
    WriteLayoutSetting([this, on](TQxTopic &topic) {
        topic.SetUsePrice(on);
        chkCart->setEnabled(on);
        if (!on && chkCart->isChecked()) {
            // No cart without prices.
            {
                const QScopedValueRollback<bool> updating(FUpdating, true);
                chkCart->setChecked(false);
            }
            // Unticking the box from code sends no clicked signal, so chkCartClick does not run
            // and the topic has to be told here. Switching prices on again enables the cart box
            // but does not tick it.
            topic.SetUseCart(false);
        }
        topic.SetModified(true);
        if (FFrameBrick)
            FFrameBrick->ShowPrice();
        // Updating the combo box repaints only its closed box. The dropped-down list is a separate
        // widget, so its viewport is updated as well.
        cbxTopicList->update();
        if (QAbstractItemView *view = cbxTopicList->view())
            view->viewport()->update();
        // The catalogue layouts are drawn with or without prices.
        cbxCatalogLayout->update();
    });
}

void TQxMainFrameTopics::chkCartClick()
{
    const bool on = chkCart->isChecked();
    WriteLayoutSetting([this, on](TQxTopic &topic) {
        topic.SetUseCart(on);
        topic.SetModified(true);
        if (FFrameBrick)
            FFrameBrick->ShowCart();
        // Runs after the cart setting is stored, and for both states of the box.
        AddTermsEntry();
    });
}

void TQxMainFrameTopics::chkThumbOnlyCatalogsClick()
{
    const bool on = chkThumbOnlyCatalogs->isChecked();
    // Stored in the site and not in the topic, so it holds beyond the current catalogue. Going
    // through WriteLayoutSetting still gives the usual checks and the reload.
    WriteLayoutSetting([on](TQxTopic &topic) { topic.FParentSite->SetThumbOnlyCatalogs(on); });
}

void TQxMainFrameTopics::chkIndexImgLargeClick()
{
    const bool on = chkIndexImgLarge->isChecked();
    WriteLayoutSetting([on](TQxTopic &topic) {
        QxSettings::Set(topic, TQxTopic::kRowLargeIndexPics, on);
        topic.SetModified(true);
    });
}

// Album panel

void TQxMainFrameTopics::chkHideImgTitleTextClick()
{
    const bool on = chkHideImgTitleText->isChecked();
    WriteLayoutSetting([on](TQxTopic &topic) { topic.SetHideImageTextTitle(on); });
}

void TQxMainFrameTopics::chkOpenFullSizeImagesClick()
{
    // Either state of the box writes a mode, so one click replaces whatever album mode the topic
    // had before.
    const QString mode =
        chkOpenFullSizeImages->isChecked() ? u"photoswipe_direct"_s : u"photoswipe"_s;
    WriteLayoutSetting([mode](TQxTopic &topic) { topic.SetAlbumMode(mode); });
}

void TQxMainFrameTopics::chkPortfolioGridClick()
{
    const bool on = chkPortfolioGrid->isChecked();
    WriteLayoutSetting([this, on](TQxTopic &topic) {
        topic.SetAlbumIndexPortfolioGrid(on);
        pnlPortfolioGrid->setEnabled(on);
    });
}

void TQxMainFrameTopics::cbxPortfolioMaxColsChange()
{
    if (cbxPortfolioMaxCols->currentIndex() < 0)
        return;
    // The three portfolio lists store the text of their entry unchanged, unlike the column lists
    // above, which convert it to a number.
    const QString columns = cbxPortfolioMaxCols->currentText();
    WriteLayoutSetting(
        [columns](TQxTopic &topic) { topic.SetAlbumIndexPortfolioMaxCols(columns); });
}

void TQxMainFrameTopics::cbxPortfolioMaxWidthChange()
{
    if (cbxPortfolioMaxWidth->currentIndex() < 0)
        return;
    const QString width = cbxPortfolioMaxWidth->currentText();
    WriteLayoutSetting([width](TQxTopic &topic) { topic.SetAlbumIndexPortfolioMaxWidth(width); });
}

void TQxMainFrameTopics::cbxPortfolioSpacingChange()
{
    if (cbxPortfolioSpacing->currentIndex() < 0)
        return;
    const QString spacing = cbxPortfolioSpacing->currentText();
    WriteLayoutSetting(
        [spacing](TQxTopic &topic) { topic.SetAlbumIndexPortfolioSpacing(spacing); });
}

// Catalogue operations

void TQxMainFrameTopics::sbtAddItemClick()
{
    if (!FCurrentTopic)
        return;
    TQxTopic &topic = *FCurrentTopic;
    // -1 means that no place was found. It stays so unless the brick frame has an item open and
    // the selected tag has a parent.
    int position = -1;
    TXMLTag *item = DesignContext()->FItemSelected;
    if (FFrameBrick && FFrameBrick->FBrickVal && FFrameBrick->FItem && item && item->Parent()) {
        // The index counts only sibling tags of the same name, and one is added so that the new
        // item follows the selected one. If the third item is selected, the index is 2 and the
        // position 3.
        const qsizetype index = item->Parent()->FindTags(item->Name()).indexOf(item);
        if (index >= 0)
            position = int(index) + 1;
    }
    LogEvent(u"Topic, add item : "_s + topic.TopicTextTitle());
    TQxDialogAddProductArgs args;
    args.AOwner = this;
    args.ATopic = &topic;
    args.AInsertPos = position;
    if (OpenDialogAddProduct(args).IsOK())
        lbxTopicListClick();
}

void TQxMainFrameTopics::btnImportCatalogClick(QObject *Sender)
{
    if (!FCurrentTopic)
        return;
    TQxDialogImportCatalogsArgs args;
    args.AOwner = this;
    args.ACatalog = FCurrentTopic;
    // A call without a sender asks the dialog to close by itself; a click that passes its button
    // leaves it open for the user.
    args.AAutoClose = !Sender;
    const TQxDialogImportCatalogsResult result = OpenDialogImportCatalogs(args);
    // An empty file name: the user cancelled the choice of the file.
    if (result.edtImportFilename.isEmpty() || !result.IsOK())
        return;
    FCurrentTopic->SetModified(true);
    sbtReloadClick();
}

void TQxMainFrameTopics::btnExportCatalogClick()
{
    if (!FCurrentTopic || FCurrentTopic->GetType() != u"catalogue"_s)
        return;
    // Exporting needs prices switched on, so without them the user gets a message and no dialog
    // opens. Unlike the import, the export neither marks the catalogue as modified nor reloads it.
    if (!FCurrentTopic->UsePrice()) {
        qxMessageDlg(_("Please enable the prices option on this catalog before using this "
                       "function."),
                     mtCustom, TQxMsgDlgButtons::OK);
        return;
    }
    TQxDialogExportCatalogsArgs args;
    args.AOwner = this;
    args.ACatalog = FCurrentTopic;
    OpenDialogExportCatalogs(args);
}

void TQxMainFrameTopics::imgSwitchToCatalogGridViewClick()
{
    if (TQxMainForm *main = MainWindow())
        main->GotoFrame(30, 3);
}
