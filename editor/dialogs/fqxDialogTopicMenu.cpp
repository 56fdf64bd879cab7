/*
 * Edits the local menu of one topic: which paragraph links it shows, their texts, and the style of
 * the bar. The constructor loads the topic's settings into the widgets and fills one row per
 * paragraph link; each row carries the address of its XML tag, which leads back to the paragraph
 * on saving. A link text is edited in place, and the delegate passes the result through the dialog
 * before the row takes it. Edits stay in the widgets until btnOKClick writes them to the topic, so
 * Cancel has nothing to undo. The tags must stay alive and in place while the dialog is open.
 */
#include "editor/dialogs/fqxDialogTopicMenu.h"

#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLocalMenu.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The web help link of local menus.
constexpr int kLinkTopicLocalMenu = 72;
// Data role in column 0 that holds the tag's address as an integer; the row does not own the tag.
constexpr int kBrickValRole = Qt::UserRole;

// Hands a finished edit of a link text to the dialog, which cleans it before the row takes it.
class TLinkTextDelegate : public QStyledItemDelegate
{
public:
    // The dialog is also the QObject parent, so it deletes the delegate; a view does not take
    // ownership of its delegate.
    TLinkTextDelegate(TQxDialogTopicMenu *dialog)
        : QStyledItemDelegate(dialog)
        , FDialog(dialog)
    {}
    // Only a line edit in column 0 goes through the dialog; anything else is committed the
    // standard way. The list is flat, so index.row() is also the top-level item number that
    // lvwBookmarksEdited looks up.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit || index.column() != 0) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        model->setData(index, FDialog->lvwBookmarksEdited(index.row(), edit->text()), Qt::EditRole);
    }

private:
    TQxDialogTopicMenu *FDialog;
};

// Gives null for a null item and also for an item without the role, whose empty data converts to
// 0.
TXMLTag *BrickValOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<TXMLTag *>(item->data(0, kBrickValRole).value<quintptr>())
                : nullptr;
}

} // namespace

TQxDialogTopicMenu::TQxDialogTopicMenu(QWidget *AOwner, TQxTopic *ASelTopic, bool bUseCheckbox)
    : TQxCustomDialog(AOwner)
    , FTopic(ASelTopic)
{
    // The assertion vanishes in release builds while FTopic is dereferenced further down, so
    // callers must pass a topic; the installed hook checks this beforehand.
    Q_ASSERT(ASelTopic);
    setObjectName(u"qxDialogTopicMenu"_s);
    resize(640, 420);

    lblIntro = new QLabel(this);
    lblIntro->setObjectName(u"lblIntro"_s);
    lblIntro->setWordWrap(true);
    lblIntro->setTextFormat(Qt::PlainText);
    chkTopicLocalMenu = new QCheckBox(_("Use a local menu"), this);
    chkTopicLocalMenu->setObjectName(u"chkTopicLocalMenu"_s);

    lvwBookmarks = new QTreeWidget(this);
    lvwBookmarks->setObjectName(u"lvwBookmarks"_s);
    lvwBookmarks->setColumnCount(3);
    lvwBookmarks->setHeaderLabels({_("Text of the link"), _("Paragraph title"), _("Bookmark")});
    lvwBookmarks->setRootIsDecorated(false);
    lvwBookmarks->setUniformRowHeights(true);
    lvwBookmarks->setAllColumnsShowFocus(true);
    // Alternating rows keep the columns of a row together where a grid would.
    lvwBookmarks->setAlternatingRowColors(true);
    // Only the link text is edited, and only as the dialog starts it.
    lvwBookmarks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwBookmarks->setItemDelegate(new TLinkTextDelegate(this));
    lvwBookmarks->header()->resizeSection(0, 200);
    lvwBookmarks->header()->resizeSection(1, 220);
    // With the edit triggers off, the tree no longer opens an editor on F2 by itself; eventFilter
    // catches the key and does it.
    lvwBookmarks->installEventFilter(this);
    lblEditNote = new QLabel(_("(press F2 to edit the selected cell)"), this);
    lblEditNote->setObjectName(u"lblEditNote"_s);

    chkDarkText = new QCheckBox(_("Text in black"), this);
    chkDarkText->setObjectName(u"chkDarkText"_s);
    lblBkgColor = new QLabel(_("Background"), this);
    lblBkgColor->setObjectName(u"lblBkgColor"_s);
    clrBkg = new TNKColorBox(this);
    clrBkg->setObjectName(u"clrBkg"_s);
    clrBkg->SetShowAlpha(true);
    clrBkg->SetShowAutomatic(true);
    clrBkg->setFixedWidth(60);
    lblAlign = new QLabel(_("Alignment"), this);
    lblAlign->setObjectName(u"lblAlign"_s);
    cbxAlign = new QComboBox(this);
    cbxAlign->setObjectName(u"cbxAlign"_s);
    // The position in this list is the stored Align value: 0 left, 1 center, 2 right. Reordering
    // the entries would change the meaning of saved menus.
    cbxAlign->addItems({_("Left"), _("Center"), _("Right")});
    chkFixed = new QCheckBox(_("Always visible"), this);
    chkFixed->setObjectName(u"chkFixed"_s);
    chkShadow = new QCheckBox(_("Shadow"), this);
    chkShadow->setObjectName(u"chkShadow"_s);

    btnHelp = new QPushButton(_("Help"), this);
    btnHelp->setObjectName(u"btnHelp"_s);
    btnHelp->setAutoDefault(false);
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    closing->insertWidget(0, btnHelp);

    for (QCheckBox *box : {chkTopicLocalMenu, chkDarkText, chkFixed, chkShadow})
        AutoSizeCheckBox(box);
    // The style row reads from left to right with fixed gaps between its groups.
    auto *style = new QHBoxLayout;
    style->setSpacing(0);
    style->addWidget(chkDarkText);
    style->addSpacing(30);
    style->addWidget(lblBkgColor);
    style->addSpacing(4);
    style->addWidget(clrBkg);
    style->addSpacing(30);
    style->addWidget(lblAlign);
    style->addSpacing(4);
    style->addWidget(cbxAlign);
    style->addSpacing(30);
    style->addWidget(chkFixed);
    style->addSpacing(30);
    style->addWidget(chkShadow);
    style->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblIntro);
    layout->addWidget(chkTopicLocalMenu);
    layout->addWidget(lvwBookmarks, 1);
    layout->addWidget(lblEditNote);
    layout->addSpacing(6);
    layout->addLayout(style);
    layout->addSpacing(8);
    layout->addLayout(closing);

    connect(lvwBookmarks, &QTreeWidget::itemDoubleClicked, this,
            [this] { lvwBookmarksDblClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();

    chkTopicLocalMenu->setChecked(QxSettings::Get(*FTopic, TQxTopic::kRowUseLocalMenu));
    const TQxLocalMenuStyle stored = ReadLocalMenuStyle(*FTopic);
    chkDarkText->setChecked(stored.BlackText);
    chkShadow->setChecked(stored.Shadow);
    chkFixed->setChecked(stored.Fixed);
    cbxAlign->setCurrentIndex(stored.Align);
    TAlphaColor color = 0;
    // An empty colour stands for "automatic"; btnOKClick writes it back the same way.
    if (stored.BkgColor.isEmpty()) {
        clrBkg->SetSelected(clAutomatic);
    } else if (ParseCSSColor(stored.BkgColor, color)) {
        clrBkg->SetSelectedA(color);
    } else if (const QColor hex(stored.BkgColor.trimmed());
               stored.BkgColor.trimmed().startsWith(u'#') && hex.isValid()) {
        // Page models store their bar colours as "#rrggbb".
        clrBkg->SetSelectedA(0xFF000000u | (hex.rgb() & 0xFFFFFFu));
    }

    const QString name = FTopic->TopicName();
    setWindowTitle(_("Edit menu") + u" : \""_s + name + u'"');
    if (bUseCheckbox) {
        lblIntro->hide();
        chkTopicLocalMenu->show();
    } else {
        chkTopicLocalMenu->hide();
        lblIntro->setText(FormatText(
            _("Select paragraphs links you want to appear in the local menu of \"%s\""), name));
    }
    FillLocalMenuList();
    // Selecting the first row gives F2 a row to work on from the start.
    if (lvwBookmarks->topLevelItemCount() > 0)
        lvwBookmarks->setCurrentItem(lvwBookmarks->topLevelItem(0));
}

void TQxDialogTopicMenu::FillLocalMenuList()
{
    lvwBookmarks->clear();
    // The leading :: picks the free function that reads the rows from the topic; without it the
    // name would find this method, which takes no argument.
    for (const TQxLocalMenuRow &row : ::FillLocalMenuList(*FTopic)) {
        auto *item = new QTreeWidgetItem(lvwBookmarks, {row.Caption, row.Title, row.Anchor});
        // Editable holds for the whole item, not for one column. The other columns stay read-only
        // because editing is started with editItem on column 0 alone.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       Qt::ItemIsEditable);
        item->setCheckState(0, row.InMenu ? Qt::Checked : Qt::Unchecked);
        item->setData(0, kBrickValRole, QVariant::fromValue(quintptr(row.BrickVal)));
    }
}

// Prefers the selected row and falls back to the current one, which can exist without being
// selected; null when there is neither, for example in an empty list.
QTreeWidgetItem *TQxDialogTopicMenu::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = lvwBookmarks->selectedItems();
    return selected.isEmpty() ? lvwBookmarks->currentItem() : selected.constFirst();
}

void TQxDialogTopicMenu::lvwBookmarksDblClick()
{
    if (QTreeWidgetItem *item = SelectedRow())
        lvwBookmarks->editItem(item, 0);
}

// Returns true when the key was used up, which makes eventFilter keep it from the tree. F2 takes
// the same path as a double click.
bool TQxDialogTopicMenu::lvwBookmarksKeyDown(int key)
{
    if (key != Qt::Key_F2)
        return false;
    lvwBookmarksDblClick();
    return true;
}

// Called by the delegate with the text just typed. It only computes the text to keep, from the
// input and the paragraph's plain title, and changes neither row nor topic; a row without a tag
// passes an empty title.
QString TQxDialogTopicMenu::lvwBookmarksEdited(int row, const QString &text) const
{
    const TXMLTag *brick = BrickValOf(lvwBookmarks->topLevelItem(row));
    return LocalMenuEditedText(text, brick ? LocalMenuPlainTitle(*FTopic, brick) : QString());
}

bool TQxDialogTopicMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The list's own keys reach it only while no cell is being edited.
    if (watched == lvwBookmarks && event->type() == QEvent::KeyPress &&
        lvwBookmarksKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return TQxCustomDialog::eventFilter(watched, event);
}

void TQxDialogTopicMenu::btnOKClick()
{
    // A menu turned off keeps nothing of what was edited: it is off, and that is all.
    if (!chkTopicLocalMenu->isChecked()) {
        // The early return leaves the stored style, link texts and check marks of the topic as
        // they were.
        FTopic->SetUseLocalMenu(false);
        done(mrOK);
        return;
    }
    TQxLocalMenuStyle style;
    style.BlackText = chkDarkText->isChecked();
    style.Shadow = chkShadow->isChecked();
    style.Fixed = chkFixed->isChecked();
    // A combo box without a choice reports -1, as after loading a stored value outside 0 to 2;
    // that is saved as 1, center.
    style.Align = cbxAlign->currentIndex() < 0 ? 1 : cbxAlign->currentIndex();
    style.BkgColor = clrBkg->Selected() == clAutomatic ? QString() : clrBkg->SelectedHSL();
    WriteLocalMenuStyle(*FTopic, style);
    for (int i = 0; i < lvwBookmarks->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvwBookmarks->topLevelItem(i);
        TXMLTag *brick = BrickValOf(item);
        if (!brick)
            continue;
        // Unchecked rows are written as well, otherwise a link the user has just switched off
        // would stay in the menu.
        FTopic->BrickVal_SetInMenu(brick, item->checkState(0) == Qt::Checked, true);
        // Through the topic's own site: the name is the text of the language being edited.
        QxSettings::Set(*FTopic, brick, QxElementRows::kRowPara_MenuName, item->text(0));
    }
    done(mrOK);
}

void TQxDialogTopicMenu::btnHelpClick()
{
    const QString address = GetWebLinkURL(kLinkTopicLocalMenu);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

void InstallTopicMenuDialog()
{
    EditorHooks().DialogTopicMenu = [](const TQxDialogTopicMenuArgs &args) {
        TQxDialogTopicMenuResult result;
        // This has to come before the dialog is built, since the constructor reads from the topic
        // at once. The caller then gets a default result and no window opens.
        if (!args.ATopic || !args.ATopic->FXMLData)
            return result;
        TQxDialogTopicMenu dialog(args.AOwner, args.ATopic, args.bUseCheckbox);
        // On OK the dialog has already saved to the topic itself, so the modal result is all that
        // goes back.
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
