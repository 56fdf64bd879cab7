// The slider panel of the theme editor: the slide lists of the "Slider" page and of the quick
// "Slides" panel with their thumbnails, the slide commands, and the slider's options.

#include "editor/theme/fqxThemeSliderPanel.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Draws a row of a slide list as its slide's thumbnail, at the list's fixed row height.
class TSlideRowDelegate : public QStyledItemDelegate
{
public:
    // The list becomes the delegate's parent and deletes it, since setItemDelegate takes no
    // ownership. The panel is only borrowed and must outlive every repaint of the list.
    TSlideRowDelegate(QListWidget *list, TQxThemeSliderPanel *panel, int rowHeight)
        : QStyledItemDelegate(list)
        , FList(list)
        , FPanel(panel)
        , FRowHeight(rowHeight)
    {}
    // The base class's paint is not called, so the row's "slideN=file" text never shows in the
    // list; background and selection colour come from lbxSlidesDrawItem too.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        FPanel->lbxSlidesDrawItem(FList, painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the width comes from the row's text. The height is the fixed one, which the uniform
        // item sizes set in SetUpSlideList rely on.
        return {QStyledItemDelegate::sizeHint(option, index).width(), FRowHeight};
    }

private:
    QListWidget *FList;
    TQxThemeSliderPanel *FPanel;
    int FRowHeight;
};

const QString kSettingsSection = u"ThemeEditor"_s;
const QString kLastSlideBrowseDir = u"LastSlideBrowseDir"_s;

// A slide list: one row per slide, each drawn as its thumbnail.
void SetUpSlideList(QListWidget *list, TQxThemeSliderPanel *panel, int rowHeight)
{
    list->setItemDelegate(new TSlideRowDelegate(list, panel, rowHeight));
    list->setUniformItemSizes(true);
    // The commands work on the list's current row alone, so more than one selected row would have
    // no meaning for them.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
}

} // namespace

// The panel keeps references to the pages and to the flag, so both must outlive it. The two page
// hooks capture the panel, so it must exist for as long as the pages call them.
TQxThemeSliderPanel::TQxThemeSliderPanel(TQxThemeStylePages &pages, bool &updating,
                                         TQxThemeSliderHost host, QObject *parent)
    : QObject(parent)
    , FHost(std::move(host))
    , FPages(pages)
    , FUpdating(updating)
{
    TQxThemeStylePages &p = pages;
    SetUpSlideList(p.lbxSlides, this, kSlideRowHeight);
    // Two thumbnails at least show, the one chosen and a neighbour.
    p.lbxSlides->setMinimumHeight(kSlideRowHeight * 2 + 6);
    // The page's fill asks for the buttons' states and, with slides there, for the first one.
    p.FUpdateSlideEnablers = [this] { UpdateSlideEnablers(); };
    // A null sender marks the page's fill: lbxSlidesClick then selects the first row, leaves
    // FUpdating to the caller and runs no script in the preview.
    p.FSlideSelected = [this] { lbxSlidesClick(nullptr); };
    connect(p.lbxSlides, &QListWidget::currentRowChanged, this, [this](int) {
        // The page's fill changes the rows and then chooses the slide itself.
        if (!FUpdating)
            lbxSlidesClick(FPages.lbxSlides);
    });
    // Passing the list as the sender makes ListOf pick the full page's list, just as one of its
    // buttons would.
    connect(p.lbxSlides, &QListWidget::itemDoubleClicked, this,
            [this] { btnChangeSlidePicClick(FPages.lbxSlides); });
    // Takes tool buttons, check boxes and radio buttons alike. The clicked signal comes from a
    // user's click and not from setChecked, so filling the boxes does not run these handlers.
    const auto onClick = [this](QAbstractButton *button, std::function<void()> handler) {
        connect(button, &QAbstractButton::clicked, this,
                [handler = std::move(handler)] { handler(); });
    };
    onClick(p.btnAddSlide, [this] { btnAddSlideClick(FPages.btnAddSlide); });
    onClick(p.btnChangeSlidePic, [this] { btnChangeSlidePicClick(FPages.btnChangeSlidePic); });
    onClick(p.btnDelSlide, [this] { btnDelSlideClick(FPages.btnDelSlide); });
    onClick(p.imgSlideUp, [this] { imgSlideUpClick(); });
    onClick(p.imgSlideDown, [this] { imgSlideDownClick(); });
    onClick(p.btnLinkSlideImg, [this] { btnLinkSlideImgClick(); });
    onClick(p.btnUnlinkSlideImg, [this] { btnUnlinkSlideImgClick(); });
    // Unlike clicked, textChanged is also sent when the program sets the text; the title and text
    // handlers therefore depend on FUpdating to tell a fill from typing.
    connect(p.edtSlideTitle, &QLineEdit::textChanged, this, [this] { edtSlideTitleChange(); });
    connect(p.mmoSlideText, &QPlainTextEdit::textChanged, this, [this] { mmoSlideTextChange(); });
    onClick(p.chkSliderShowCaptions, [this] { chkSliderShowCaptionsClick(); });
    onClick(p.chkSliderCenterCaptions, [this] { chkSliderCenterCaptionsClick(); });
    onClick(p.chkSliderHideCaptionsOnPhones, [this] { chkSliderHideCaptionsOnPhonesClick(); });
    onClick(p.chkSliderHideOnPhones, [this] { chkSliderHideOnPhonesClick(); });
    onClick(p.chkSliderShowNewButtons, [this] { chkSliderShowNewButtonsClick(); });
    onClick(p.chkSliderShowIndicators, [this] { chkSliderShowIndicatorsClick(); });
    // One handler serves the whole group because it reads the state of the buttons itself. A click
    // reaches it once, from the button chosen.
    for (QRadioButton *mode : {p.rbtSliderHomePageOnly, p.rbtSliderTopic, p.rbtSliderAllTopics})
        onClick(mode, [this] { chkSliderHomePageOnly2Click(); });
    onClick(p.btnSliderAnimation, [this] { btnSliderAnimationClick(); });
    onClick(p.btnSliderHelp, [this] { btnSliderHelpClick(); });
}

void TQxThemeSliderPanel::BuildQuickSlides(QWidget *panel)
{
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(4, 0, 4, 0);
    lbxSlidesQ = new QListWidget(panel);
    lbxSlidesQ->setObjectName(u"lbxSlidesQ"_s);
    SetUpSlideList(lbxSlidesQ, this, kQuickSlideRowHeight);
    // Room for two rows and the frame: 68 * 2 + 4 = 140 pixels.
    lbxSlidesQ->setMinimumHeight(kQuickSlideRowHeight * 2 + 4);
    rows->addWidget(lbxSlidesQ);
    auto *buttons = new QHBoxLayout;
    // The control is passed as a reference to the member pointer, so the member is set before the
    // connections below use it.
    const auto button = [&](QPushButton *&control, const char *name, const char *caption) {
        control = new QPushButton(QString::fromUtf8(caption), panel);
        control->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(control);
    };
    button(btnAddSlideQ, "btnAddSlideQ", N_("Add Slide"));
    button(btnChangeSlidePicQ, "btnChangeSlidePicQ", N_("Change Slide"));
    button(btnDelSlideQ, "btnDelSlideQ", N_("Remove Slide"));
    buttons->addStretch(1);
    rows->addLayout(buttons);
    // A widget holds one layout. A panel that already has a box layout gets the rows at its end; a
    // panel without a layout takes them as its own. Other kinds of layout are not expected here.
    if (auto *column = qobject_cast<QBoxLayout *>(panel->layout()))
        column->addLayout(rows);
    else
        panel->setLayout(rows);

    connect(lbxSlidesQ, &QListWidget::currentRowChanged, this, [this](int) {
        if (!FUpdating)
            lbxSlidesQClick();
    });
    connect(lbxSlidesQ, &QListWidget::itemDoubleClicked, this,
            [this] { btnChangeSlidePicClick(lbxSlidesQ); });
    connect(btnAddSlideQ, &QPushButton::clicked, this, [this] { btnAddSlideClick(btnAddSlideQ); });
    connect(btnChangeSlidePicQ, &QPushButton::clicked, this,
            [this] { btnChangeSlidePicClick(btnChangeSlidePicQ); });
    connect(btnDelSlideQ, &QPushButton::clicked, this, [this] { btnDelSlideClick(btnDelSlideQ); });
    // The new list is still empty, so in theme mode this disables the change and remove buttons
    // from the start.
    UpdateSlideEnablers();
}

// Rebuilds the rows from the theme and leaves none selected; callers block the list's signals or
// hold FUpdating. Two files a.jpg and b.jpg give the rows "slide1=a.jpg" and "slide2=b.jpg".
void TQxThemeSliderPanel::FillList(QListWidget *list, TQxTheme &theme)
{
    QStringList files;
    theme.GetSlideList(files, false);
    list->clear();
    for (qsizetype i = 0; i < files.size(); ++i)
        list->addItem(u"slide"_s + QString::number(i + 1) + u'=' + files.at(i));
}

void TQxThemeSliderPanel::LoadQuickSlides(TQxTheme &theme)
{
    // Until BuildQuickSlides has run there is no quick list, and the full page is then left
    // untouched as well.
    if (!lbxSlidesQ)
        return;
    FillList(lbxSlidesQ, theme);
    UpdateSlideEnablers();
    // The full page shows a slide's values again once a slide is chosen there.
    FPages.edtSlideTitle->clear();
    // This has to follow UpdateSlideEnablers, which enables the title and the text whenever
    // captions are on and would undo the disabling.
    FPages.edtSlideTitle->setEnabled(false);
    FPages.mmoSlideText->clear();
    FPages.mmoSlideText->setEnabled(false);
}

// Helpers

TQxTheme *TQxThemeSliderPanel::Theme() const
{
    // Null when the host has no theme function or the function gives no theme; the handlers test
    // for it before they store anything.
    return FHost.Theme ? FHost.Theme() : nullptr;
}

QListWidget *TQxThemeSliderPanel::ListOf(QObject *sender) const
{
    // The list is tested first because the quick buttons are null until they are built: a null
    // sender would otherwise equal a null button and a null list would be returned. Any sender not
    // named here belongs to the full page.
    if (lbxSlidesQ && (sender == btnAddSlideQ || sender == btnChangeSlidePicQ ||
                       sender == btnDelSlideQ || sender == lbxSlidesQ))
        return lbxSlidesQ;
    return FPages.lbxSlides;
}

// Gives -1 for a null list, for no current row and for a row outside the list. Rows count from 0
// and the theme's slides from 1, hence the "row + 1" in the calls to the theme.
int TQxThemeSliderPanel::SelectedRow(const QListWidget *list)
{
    const int row = list ? list->currentRow() : -1;
    return row >= 0 && row < list->count() ? row : -1;
}

// A row of -1 clears the choice. Callers that need the slide's values or the preview must run the
// click handler themselves, as ListClicked does.
void TQxThemeSliderPanel::SelectRow(QListWidget *list, int row)
{
    const QSignalBlocker quiet(list);
    list->setCurrentRow(row);
    // The blocked signals leave the view to repaint itself.
    list->viewport()->update();
}

void TQxThemeSliderPanel::ListClicked(QListWidget *list, QObject *sender)
{
    if (list == lbxSlidesQ)
        lbxSlidesQClick();
    else
        lbxSlidesClick(sender);
}

void TQxThemeSliderPanel::ShowSlideInPreview(int row)
{
    // The script gets the row counted from 0, not the theme's slide number. A row of -1, nothing
    // selected, leaves the preview as it is.
    if (row >= 0 && FHost.RunScript)
        FHost.RunScript(SlideCarouselScript(row));
}

// The states of the controls

void TQxThemeSliderPanel::UpdateSlideEnablers()
{
    // Outside theme mode the controls keep the states they have.
    if (!FHost.ThemeMode || !FHost.ThemeMode())
        return;
    TQxThemeStylePages &p = FPages;
    // The quick list and the full page's list each have their own selection, so the quick buttons
    // are worked out apart from the others.
    if (lbxSlidesQ) {
        const bool quick = lbxSlidesQ->count() > 0 && SelectedRow(lbxSlidesQ) >= 0;
        btnChangeSlidePicQ->setEnabled(quick);
        btnDelSlideQ->setEnabled(quick);
    }
    const int row = SelectedRow(p.lbxSlides);
    const bool selected = p.lbxSlides->count() > 0 && row >= 0;
    // These are hidden rather than disabled when no slide is selected. The add button is not among
    // them, as it needs no selection.
    for (QWidget *button :
         {p.btnChangeSlidePic, p.btnDelSlide, p.imgSlideUp, p.imgSlideDown, p.btnLinkSlideImg})
        button->setVisible(selected);
    p.cbxSliderTopics->setEnabled(selected && p.rbtSliderTopic->isChecked());
    const bool captions = p.chkSliderShowCaptions->isChecked();
    p.chkSliderCenterCaptions->setEnabled(captions);
    // Title and text follow the captions option alone, not the selection; their change handlers
    // return when no row is selected.
    p.edtSlideTitle->setEnabled(captions);
    p.mmoSlideText->setEnabled(captions);
    p.Label20->setEnabled(p.edtSlideTitle->isEnabled());
    TQxTheme *theme = Theme();
    const bool linked = selected && theme && !theme->GetSlideLink(row + 1).isEmpty();
    p.btnUnlinkSlideImg->setVisible(selected && linked);
    // The hint is derived from the link button's current one, so it follows whatever text that
    // button shows at this moment.
    p.btnUnlinkSlideImg->setToolTip(SlideUnlinkHint(p.btnLinkSlideImg->toolTip()));
    // An animation between slides needs at least two of them.
    p.btnSliderAnimation->setEnabled(p.lbxSlides->count() > 1);
}

// The lists

void TQxThemeSliderPanel::lbxSlidesClick(QObject *sender)
{
    TQxThemeStylePages &p = FPages;
    UpdateSlideEnablers();
    // The fill leaves the rows without a choice. SelectRow blocks the signals, so this handler is
    // not entered a second time.
    if (!sender && p.lbxSlides->count() > 0)
        SelectRow(p.lbxSlides, 0);
    const int row = SelectedRow(p.lbxSlides);
    TQxTheme *theme = Theme();
    if (row >= 0 && theme) {
        // The values shown are no edits of the user's: nothing is stored back.
        std::optional<QScopedValueRollback<bool>> filling;
        // With a sender the flag is raised until the end of this block, or setText and
        // setPlainText below would store the values straight back. The page's fill holds the flag
        // itself.
        if (sender)
            filling.emplace(FUpdating, true);
        p.lbxSlides->setToolTip(p.lbxSlides->item(row)->text());
        p.edtSlideTitle->setText(theme->GetSlideTitle(row + 1));
        QString text = theme->GetSlideText(row + 1);
        // The text box works with single line feeds, so CR LF pairs become one line break each
        // before the text is shown.
        text.replace(u"\r\n"_s, u"\n"_s);
        p.mmoSlideText->setPlainText(text);
        // Entry 0 stands when the slide has no topic or its topic is not found; an empty list gets
        // -1, no choice.
        p.cbxSliderTopics->setCurrentIndex(p.cbxSliderTopics->count() > 0 ? 0 : -1);
        const QString topic = theme->GetSlideTopic(row + 1);
        if (!topic.isEmpty()) {
            // The search starts at 1 because entry 0 is the fallback chosen above.
            for (int i = 1; i < p.cbxSliderTopics->count(); ++i) {
                const TQxTopic *entry = TopicListEntryPage(p.cbxSliderTopics, i).Topic();
                if (entry && entry->GetTopicUID() == topic) {
                    p.cbxSliderTopics->setCurrentIndex(i);
                    break;
                }
            }
        }
    }
    // Run again because the selection may have changed since the first call without a signal, and
    // the slide's link decides whether the unlink button shows.
    UpdateSlideEnablers();
    // Outside theme mode UpdateSlideEnablers returns early, so the topic list gets its state here
    // in either mode.
    p.cbxSliderTopics->setEnabled(row >= 0 && p.rbtSliderTopic->isChecked());
    if (sender)
        ShowSlideInPreview(row);
}

void TQxThemeSliderPanel::lbxSlidesQClick()
{
    // The quick panel has no title, text or topic fields, so a click there only updates the
    // buttons and moves the preview.
    UpdateSlideEnablers();
    ShowSlideInPreview(SelectedRow(lbxSlidesQ));
}

void TQxThemeSliderPanel::lbxSlidesDrawItem(QListWidget *list, QPainter *painter,
                                            const QStyleOptionViewItem &option,
                                            const QModelIndex &index)
{
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    TQxTheme *theme = Theme();
    if (!site || !theme || !index.isValid())
        return;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // A null list counts as an enabled one.
    const QColor back =
        option.palette.color(list && !list->isEnabled() ? QPalette::Disabled : QPalette::Active,
                             selected ? QPalette::Highlight : QPalette::Base);
    // Filled before the picture is looked for, so that a slide whose picture can't be shown still
    // has its row and selection visible.
    painter->fillRect(option.rect, back);
    // The picture of the slide itself: the row's text may be older than the theme.
    const QString name = theme->GetSlideFile(index.row() + 1);
    // The name is joined to the "_frame" folder below; one that is empty or has folder parts is
    // not used, and the row stays blank.
    if (!IsSinglePathComponent(name))
        return;
    // Two pixels less than the row leave one free above and below: a row of 66 asks for a picture
    // of height 64.
    const QImage picture = FThumbnails.Thumbnail(site->FDirOutputDesign + u"_frame/"_s + name,
                                                 option.rect.height() - 2, back.rgb());
    if (picture.isNull())
        return;
    // Centred both ways: in a row 200 wide, a picture 80 wide starts 60 pixels from the left edge.
    painter->drawImage(option.rect.left() + (option.rect.width() - picture.width()) / 2,
                       option.rect.top() + (option.rect.height() - picture.height()) / 2, picture);
}

// The slide commands

void TQxThemeSliderPanel::btnAddSlideClick(QObject *sender)
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme || !FHost.ChoosePicture)
        return;
    QListWidget *list = ListOf(sender);
    const QString file = FHost.ChoosePicture(
        ProgramServices().Settings().ReadString(kSettingsSection, kLastSlideBrowseDir, QString()));
    if (file.isEmpty())
        return;
    // The new slide follows the theme's last one even when the list is older than the theme:
    // a number past the end would leave a gap, and the slides after a gap are lost.
    QStringList files;
    theme->GetSlideList(files, false);
    // A refused picture or a cancelled crop leaves the slides as they were.
    const QString stored =
        theme->AddSlide(int(files.size()) + 1, file, QFileInfo(file).fileName(), QString());
    if (stored.isEmpty())
        return;
    // The count was read before the slide was added, so equality means the list was up to date and
    // one row completes it. With three slides in the theme and two rows in the list, the list is
    // refilled instead and gets four.
    if (list->count() == files.size()) {
        list->addItem(stored);
    } else {
        const QSignalBlocker quiet(list);
        FillList(list, *theme);
    }
    SelectRow(list, list->count() - 1);
    // SelectRow has kept the list silent, so the click handler is run once here to show the new
    // slide.
    ListClicked(list, sender);
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

void TQxThemeSliderPanel::btnChangeSlidePicClick(QObject *sender)
{
    TQxTheme *theme = Theme();
    QListWidget *list = ListOf(sender);
    const int row = SelectedRow(list);
    if (FUpdating || !theme || row < 0 || !FHost.ChoosePicture)
        return;
    const QString file = FHost.ChoosePicture(
        ProgramServices().Settings().ReadString(kSettingsSection, kLastSlideBrowseDir, QString()));
    if (file.isEmpty())
        return;
    QString folder = QFileInfo(file).absolutePath();
    // The folder is stored with a closing slash; the root folder already ends in one and gets no
    // second.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // Remembered before the theme has taken the picture, so a refused picture still leaves its
    // folder for the next time.
    ProgramServices().Settings().WriteString(kSettingsSection, kLastSlideBrowseDir, folder);
    const QString stored = theme->SetSlideFile(row + 1, file);
    if (stored.isEmpty())
        return;
    list->item(row)->setText(stored);
    ShowSlideInPreview(row);
}

void TQxThemeSliderPanel::btnDelSlideClick(QObject *sender)
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme)
        return;
    QListWidget *list = ListOf(sender);
    UpdateSlideEnablers();
    const int row = SelectedRow(list);
    if (row < 0)
        return;
    // The theme loses the slide first; the row is then taken out by hand, so the other rows keep
    // their older "slideN" texts. Drawing goes by row number and is not affected.
    theme->DelSlide(row + 1);
    {
        const QSignalBlocker quiet(list);
        // takeItem hands the item over to the caller, who must delete it. Without the blocked
        // signals the change of current row would run the click handler half way through.
        delete list->takeItem(row);
    }
    // The count passed is the one after the removal.
    SelectRow(list, RowAfterSlideDeletion(row, list->count()));
    if (list == FPages.lbxSlides && SelectedRow(list) >= 0) {
        lbxSlidesClick(sender);
    } else if (list == FPages.lbxSlides) {
        // The last slide gone, its values go from the page too.
        const QScopedValueRollback<bool> filling(FUpdating, true);
        FPages.edtSlideTitle->clear();
        FPages.mmoSlideText->clear();
    }
    // The last slide gone, the buttons that need one follow.
    UpdateSlideEnablers();
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

void TQxThemeSliderPanel::imgSlideUpClick()
{
    QListWidget *list = FPages.lbxSlides;
    TQxTheme *theme = Theme();
    const int row = SelectedRow(list);
    // Covers both no selection (-1) and the first slide (0), which can't go higher.
    if (FUpdating || !theme || row <= 0)
        return;
    // Positions count from 1: the row with index 2 moves from place 3 to place 2.
    theme->ChangeSlidePos(row + 1, row);
    const QSignalBlocker quiet(list);
    list->insertItem(row - 1, list->takeItem(row));
    // The moved slide stays the chosen one, so that it can be moved on.
    list->setCurrentRow(row - 1);
}

void TQxThemeSliderPanel::imgSlideDownClick()
{
    QListWidget *list = FPages.lbxSlides;
    TQxTheme *theme = Theme();
    const int row = SelectedRow(list);
    // The last row can't go lower; with four rows, index 3 stops here.
    if (FUpdating || !theme || row < 0 || row >= list->count() - 1)
        return;
    theme->ChangeSlidePos(row + 1, row + 2);
    const QSignalBlocker quiet(list);
    // The row is taken out before it is put back, so the index is one in the shortened list: of
    // rows A B C, moving A takes it out and inserts it at 1, giving B A C.
    list->insertItem(row + 1, list->takeItem(row));
    list->setCurrentRow(row + 1);
}

// A slide's values

void TQxThemeSliderPanel::edtSlideTitleChange()
{
    TQxTheme *theme = Theme();
    const int row = SelectedRow(FPages.lbxSlides);
    if (FUpdating || !theme || row < 0)
        return;
    // Stored at each change of the field, with no separate step to confirm it.
    theme->SetSlideTitle(row + 1, FPages.edtSlideTitle->text());
}

void TQxThemeSliderPanel::mmoSlideTextChange()
{
    TQxTheme *theme = Theme();
    const int row = SelectedRow(FPages.lbxSlides);
    if (FUpdating || !theme || row < 0)
        return;
    theme->SetSlideText(row + 1, FPages.mmoSlideText->toPlainText());
}

void TQxThemeSliderPanel::btnLinkSlideImgClick()
{
    TQxTheme *theme = Theme();
    const int row = SelectedRow(FPages.lbxSlides);
    if (FUpdating || !theme || row < 0)
        return;
    TQxDialogEditLinkArgs args;
    args.AOwner = FHost.Owner;
    args.ATopic = FHost.CurrentTopic ? FHost.CurrentTopic() : nullptr;
    // The dialog opens on the slide's present link, and cancelling it leaves that link alone.
    args.ALink = theme->GetSlideLink(row + 1);
    args.ATextLinkMode = false;
    args.AAllowImgFile = true;
    const TQxDialogEditLinkResult result = OpenDialogEditLink(args);
    if (!result.IsOK())
        return;
    theme->SetSlideLink(row + 1, result.FHtmlLink);
    // Brings up the unlink button as soon as the slide has a link.
    UpdateSlideEnablers();
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

void TQxThemeSliderPanel::btnUnlinkSlideImgClick()
{
    TQxTheme *theme = Theme();
    const int row = SelectedRow(FPages.lbxSlides);
    if (FUpdating || !theme || row < 0)
        return;
    // The button stays until another slide is chosen, as a plain removal asks nothing more.
    theme->SetSlideLink(row + 1, QString());
}

// The slider's options

void TQxThemeSliderPanel::UpdateCaptionsOnPhones()
{
    // Hiding captions on phones is a choice only while the slider shows on phones and captions are
    // on. The box keeps its tick while disabled.
    FPages.chkSliderHideCaptionsOnPhones->setEnabled(!FPages.chkSliderHideOnPhones->isChecked() &&
                                                     FPages.chkSliderShowCaptions->isChecked());
}

void TQxThemeSliderPanel::chkSliderShowCaptionsClick()
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme)
        return;
    theme->SetSliderShowCaptions(FPages.chkSliderShowCaptions->isChecked());
    UpdateCaptionsOnPhones();
    // The title, the text and the centring choice follow the captions option as well.
    UpdateSlideEnablers();
}

void TQxThemeSliderPanel::chkSliderCenterCaptionsClick()
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme)
        return;
    theme->SetSliderCenterCaptions(FPages.chkSliderCenterCaptions->isChecked());
}

void TQxThemeSliderPanel::chkSliderHideCaptionsOnPhonesClick()
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme)
        return;
    theme->SetSliderHideCaptionsOnPhones(FPages.chkSliderHideCaptionsOnPhones->isChecked());
}

void TQxThemeSliderPanel::chkSliderHideOnPhonesClick()
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme)
        return;
    theme->SetSliderHideOnPhones(FPages.chkSliderHideOnPhones->isChecked());
    UpdateCaptionsOnPhones();
}

void TQxThemeSliderPanel::chkSliderShowNewButtonsClick()
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme)
        return;
    theme->SetSliderShowNavButtons(FPages.chkSliderShowNewButtons->isChecked());
}

void TQxThemeSliderPanel::chkSliderShowIndicatorsClick()
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme)
        return;
    theme->SetSliderShowIndicators(FPages.chkSliderShowIndicators->isChecked());
}

void TQxThemeSliderPanel::chkSliderHomePageOnly2Click()
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme)
        return;
    // With neither button checked the choice is the home page one, the third of the group, so it
    // need not be passed.
    theme->SetSliderPageMode(SliderPageModeOf(FPages.rbtSliderAllTopics->isChecked(),
                                              FPages.rbtSliderTopic->isChecked()));
    // The slide's topic matters in the topic mode only.
    FPages.cbxSliderTopics->setEnabled(SelectedRow(FPages.lbxSlides) >= 0 &&
                                       FPages.rbtSliderTopic->isChecked());
}

void TQxThemeSliderPanel::btnSliderAnimationClick()
{
    TQxTheme *theme = Theme();
    if (FUpdating || !theme)
        return;
    // Tested before use because calling an empty std::function throws.
    if (!FHost.SliderOptions) {
        TellDialogUnavailable(FHost.Owner);
        return;
    }
    // A false answer ends the command without a reload of the page.
    if (!ApplySliderOptions(*theme, FHost.SliderOptions(FHost.Owner)))
        return;
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

void TQxThemeSliderPanel::btnSliderHelpClick()
{
    if (FHost.OpenHelp)
        FHost.OpenHelp(kSliderHelpLink);
}
