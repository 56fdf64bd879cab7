/*
 * Shows one size folder of the media library as a picture grid and turns the chosen file names
 * into library uids. cbxSizeChange sets the folder, refills the list and uses MUID to report an
 * empty folder; the constructor calls it once, so the result is known before the dialog is shown.
 * The cell painter reads the folder through a pointer to FPath and so follows each change of size.
 * btnOKClick replaces MUID with the focused picture's uid and collects the selected ones in MUIDs.
 */
#include "editor/dialogs/fqxDialogOpenMediaPics.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxMediaPics.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// Shared by the size hint and the grid, so the two agree on the height; the grid's width varies
// with the window.
constexpr int kCellHeight = 192;

// A cell: the highlight colour when selected or focused, else white, and the picture over it,
// shrunk to fit (never enlarged) and centred.
class TPicDelegate : public QStyledItemDelegate
{
public:
    // The folder is kept as a pointer and read at each paint, not copied. The string must
    // therefore outlive the painting.
    TPicDelegate(QObject *parent, const QString *folder)
        : QStyledItemDelegate(parent)
        , FFolder(folder)
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool marked = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        painter->fillRect(option.rect, marked ? option.palette.highlight() : QBrush(Qt::white));
        // Folder and name are joined without a separator, so the folder has to end with one.
        const QString file = *FFolder + index.data(Qt::DisplayRole).toString();
        if (!QFileInfo(file).isFile())
            return;
        QImageReader reader(file);
        reader.setAutoTransform(true);
        QSize size = reader.size();
        const QSize cell = option.rect.size();
        if (size.isValid() && (size.width() > cell.width() || size.height() > cell.height())) {
            // The reader is told the target size before decoding, so a large picture is not first
            // loaded in full. In a 200x192 cell, 800x600 becomes 200x150, while 100x80 keeps its
            // size.
            size.scale(cell, Qt::KeepAspectRatio);
            reader.setScaledSize(size);
        }
        const QImage picture = reader.read();
        if (picture.isNull())
            return;
        // Half of the free space goes before the picture: one 150 high in a 192 high cell starts
        // 21 pixels down.
        const QPoint at(option.rect.left() + (cell.width() - picture.width()) / 2,
                        option.rect.top() + (cell.height() - picture.height()) / 2);
        painter->drawImage(at, picture);
    }
    // The same answer for each item, as setUniformItemSizes on the list requires.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {128, kCellHeight};
    }

private:
    const QString *FFolder;
};

} // namespace

// AMedia is not owned and must outlive the dialog. It may be null; btnOKClick then does nothing.
TQxDialogOpenMediaPics::TQxDialogOpenMediaPics(QWidget *AOwner, const TQxMediaLib *AMedia)
    : TQxCustomDialog(AOwner)
    , FMedia(AMedia)
{
    setObjectName(u"qxDialogOpenMediaPics"_s);
    setWindowTitle(_("Add a picture..."));
    setMinimumSize(1024, 600);
    setSizeGripEnabled(true);

    lblSize = new QLabel(_("Size"), this);
    lblSize->setObjectName(u"lblSize"_s);
    cbxSize = new QComboBox(this);
    cbxSize->setObjectName(u"cbxSize"_s);
    cbxSize->addItems(MediaPicSizes());
    lbxPics = new QListWidget(this);
    lbxPics->setObjectName(u"lbxPics"_s);
    lbxPics->setViewMode(QListView::IconMode);
    lbxPics->setFlow(QListView::LeftToRight);
    lbxPics->setWrapping(true);
    lbxPics->setResizeMode(QListView::Adjust);
    lbxPics->setMovement(QListView::Static);
    lbxPics->setUniformItemSizes(true);
    lbxPics->setSpacing(0);
    lbxPics->setItemDelegate(new TPicDelegate(lbxPics, &FPath));
    // Stays hidden until cbxSizeChange finds pictures. btnOKClick also tests this state.
    lbxPics->hide();
    // The cells share the width the list gets once laid out.
    lbxPics->viewport()->installEventFilter(this);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    auto *size = new QHBoxLayout;
    size->setSpacing(8);
    size->addWidget(lblSize);
    size->addWidget(cbxSize);
    size->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(size);
    layout->addWidget(lbxPics, 1);
    layout->addLayout(buttons);

    connect(cbxSize, &QComboBox::currentIndexChanged, this, [this] { cbxSizeChange(); });
    connect(lbxPics, &QListWidget::itemDoubleClicked, this, [this] { btnOKClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    resize(1024, 600);

    SetMultiSelect(true);
    // Listing at once: the caller reads MUID before it shows the dialog.
    const QSignalBlocker quiet(cbxSize);
    // Signals are blocked here and the listing is called directly, so it runs exactly once, even
    // if "medium" was already the current entry and no change would be signalled.
    cbxSize->setCurrentText(u"medium"_s);
    cbxSizeChange();
}

void TQxDialogOpenMediaPics::SetMultiSelect(bool value)
{
    FMultiSelect = value;
    lbxPics->setSelectionMode(value ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
}

// Rebuilds the list for the current size. MUID becomes "empty" when no file is found and is
// cleared otherwise, so no marker from the size listed before remains.
void TQxDialogOpenMediaPics::cbxSizeChange()
{
    FPath = FMedia ? MediaPicsFolder(*FMedia, cbxSize->currentText()) : QString();
    lbxPics->clear();
    lbxPics->hide();
    QStringList names;
    {
        TNKWaitCursor wait;
        names = ListMediaPicFiles(FPath);
        lbxPics->addItems(names);
    }
    if (names.isEmpty()) {
        MUID = u"empty"_s;
        return;
    }
    MUID.clear();
    UpdateColumns();
    lbxPics->show();
    // Makes a picture current at once, so OK has one to take without a click.
    lbxPics->setCurrentRow(0);
}

// MUID follows the focus, MUIDs the selection. With rows 0, 2 and 5 selected and the focus on 5,
// MUID is the uid of row 5 and MUIDs holds those of 0, 2 and 5. Selected files without a uid are
// left out.
void TQxDialogOpenMediaPics::btnOKClick()
{
    QListWidgetItem *focused = lbxPics->currentItem();
    if (!focused || lbxPics->isHidden() || !FMedia)
        return;
    const QString uid = MediaPicUID(*FMedia, focused->text());
    if (uid.isEmpty())
        return;
    MUID = uid;
    MUIDs.clear();
    if (FMultiSelect) {
        // In the list's order; the uids as the library holds them.
        for (int row = 0; row < lbxPics->count(); ++row) {
            if (!lbxPics->item(row)->isSelected())
                continue;
            const QString selected = MediaPicUID(*FMedia, lbxPics->item(row)->text());
            if (!selected.isEmpty())
                MUIDs << selected;
        }
    }
    // In single selection, or when nothing selected has a uid, the focused picture alone is
    // returned, so MUIDs is not empty after OK.
    if (MUIDs.isEmpty())
        MUIDs << MUID;
    done(mrOK);
}

void TQxDialogOpenMediaPics::resizeEvent(QResizeEvent *event)
{
    TQxCustomDialog::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        UpdateColumns();
}

// Catches width changes of the list's inner area that leave the dialog's size alone, such as a
// scroll bar appearing. The event is passed on, so the list still handles it.
bool TQxDialogOpenMediaPics::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbxPics->viewport() && event->type() == QEvent::Resize)
        UpdateColumns();
    return TQxCustomDialog::eventFilter(watched, event);
}

// The column count comes from the dialog's width, the cell width from the list's inner area. An
// inner width of 1003 with 5 columns gives cells of 200 and 3 pixels left over. The count is a
// divisor and must not be 0.
void TQxDialogOpenMediaPics::UpdateColumns()
{
    const int columns = MediaPicColumns(width());
    const int cell = std::max(1, lbxPics->viewport()->width() / columns);
    lbxPics->setGridSize(QSize(cell, kCellHeight));
}

// The current site is looked up at each call, not at installation, so the hook follows a change of
// site.
void InstallOpenMediaPicsDialog()
{
    EditorHooks().DialogOpenMediaPics = [](const TQxDialogOpenMediaPicsArgs &args) {
        TQxDialogOpenMediaPicsResult result;
        TQxSite *site = QxMainServices().FCurrentSite;
        const TQxMediaLib *media = site ? site->FMediaLib.get() : nullptr;
        TQxDialogOpenMediaPics dialog(args.AOwner, media);
        result.MUID = dialog.MUID;
        // Nothing to pick: the caller says so, the dialog is not shown.
        if (dialog.MUID == "empty"_L1)
            return result;
        result.ModalResult = ExecModal(dialog);
        if (result.ModalResult == mrOK) {
            result.MUID = dialog.MUID;
            result.MUIDs = dialog.MUIDs;
        } else {
            result.MUID.clear();
        }
        return result;
    };
}
