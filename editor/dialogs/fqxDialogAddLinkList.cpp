/*
 * Asks the user for a list of links, ticked from the site's topics or typed one per line, and
 * returns them through an editor hook. The constructor lists the topics with their addresses; OK
 * gathers ticked topics first, then typed lines, into slLinks and FLinks, and closes only when the
 * typed lines parse and there is at least one link. The hook's function copies both lists out
 * before the dialog is destroyed.
 */
#include "editor/dialogs/fqxDialogAddLinkList.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkListCheck.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHelpIconSize = 20;

} // namespace

TQxDialogAddLinkList::TQxDialogAddLinkList(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogAddLinkList"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(_("Add") + u" ("_s + _("List of Links") + u')');
    resize(520, 520);

    Label1 = new QLabel(_("Select the topics of your site you want to add to your list"), this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);

    lvwTopics = new QTreeWidget(this);
    lvwTopics->setObjectName(u"lvwTopics"_s);
    lvwTopics->setColumnCount(1);
    lvwTopics->setHeaderLabels({_("Topics")});
    lvwTopics->setHeaderHidden(true);
    lvwTopics->setRootIsDecorated(false);
    lvwTopics->setUniformRowHeights(true);
    lvwTopics->setAlternatingRowColors(true);

    // The format of a typed line, in the user's language, in place of the placeholder.
    QString format = _("Or manually enter a list of links, one per line, with the format \"X=Y\"");
    // A translation that lacks "X=Y" gives -1 here and is shown as it stands. The 3 below is the
    // length of that placeholder.
    const qsizetype placeholder = format.indexOf(u"X=Y"_s);
    if (placeholder >= 0)
        format.replace(placeholder, 3, LinkListLineFormat());
    Label2 = new QLabel(format, this);
    Label2->setObjectName(u"Label2"_s);
    // Keeps any angle brackets in the line format from being read as markup.
    Label2->setTextFormat(Qt::PlainText);

    btnFormatHelp = new QLabel(this);
    btnFormatHelp->setObjectName(u"btnFormatHelp"_s);
    // Without the data module the label just has no icon.
    if (TDataModule1 *module = DataModule1())
        btnFormatHelp->setPixmap(
            module->Icon(u"information"_s).pixmap(kHelpIconSize, kHelpIconSize));
    btnFormatHelp->setToolTip(_("Help"));
    btnFormatHelp->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse button instead.
    btnFormatHelp->installEventFilter(this);

    mmoLinks = new QPlainTextEdit(this);
    mmoLinks->setObjectName(u"mmoLinks"_s);
    mmoLinks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoLinks->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Takes btnOK and btnCancel, which the connections at the end use, so it must come before
    // them.
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *format2 = new QHBoxLayout;
    format2->setSpacing(8);
    // The help sits just after the label's text, not at the far edge.
    format2->addWidget(Label2);
    format2->addWidget(btnFormatHelp, 0, Qt::AlignVCenter);
    format2->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lvwTopics, 3);
    layout->addSpacing(8);
    layout->addLayout(format2);
    layout->addWidget(mmoLinks, 2);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Every topic of the open site, unticked; the list shows them in the order of their captions.
    const TQxSite *site = QxMainServices().FCurrentSite;
    // With no open site the list stays empty and links can still be typed.
    const TQxTopicList *list = site ? site->FTopicList.get() : nullptr;
    for (int i = 0; list && i < list->Count(); ++i) {
        TQxTopic *topic = list->Topic(i);
        if (!topic)
            continue;
        auto *item = new QTreeWidgetItem(lvwTopics, {LinkListTopicCaption(*topic)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // A plain address that TopicOf casts back, so the topics must live at least as long as the
        // dialog.
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(topic)));
    }
    // Switched on after the loop, so the rows are sorted once and not at each insertion.
    lvwTopics->setSortingEnabled(true);
    lvwTopics->sortByColumn(0, Qt::AscendingOrder);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
}

// Reads back the address stored by the constructor; a null item gives null.
TQxTopic *TQxDialogAddLinkList::TopicOf(const QTreeWidgetItem *item)
{
    return item ? reinterpret_cast<TQxTopic *>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

void TQxDialogAddLinkList::btnFormatHelpClick()
{
    ShowMessageEx(mtInformation, LinkListFormatExample());
}

void TQxDialogAddLinkList::btnOKClick()
{
    // An earlier try may have left links here, because the dialog stays open after an error;
    // without clearing, the next OK would add them twice.
    slLinks.clear();
    FLinks.clear();
    for (int i = 0; i < lvwTopics->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvwTopics->topLevelItem(i);
        const TQxTopic *topic = TopicOf(item);
        if (topic && item->checkState(0) == Qt::Checked) {
            // Each link goes into both lists in the same order, as "caption=target" and as a pair.
            // The rows are read as shown, so the links follow the sorted captions.
            slLinks << item->text(0) + u'=' + LinkListTopicTarget(*topic);
            FLinks.append({item->text(0), LinkListTopicTarget(*topic)});
        }
    }
    const TQxLinkListLines typed = ParseLinkListLines(mmoLinks->toPlainText());
    slLinks << typed.Links;
    FLinks << typed.Entries;
    // The links gathered so far stay in the lists, but the caller does not get them, as it copies
    // only after OK.
    if (!typed) {
        ShowMessageEx(mtError, typed.Error);
        return;
    }
    // Tested after the typed lines were added, so ticks alone or typed links alone are enough.
    if (slLinks.isEmpty()) {
        ShowMessageEx(mtError,
                      _("You need to select at least one topic or enter at least one link"));
        return;
    }
    done(mrOK);
}

bool TQxDialogAddLinkList::eventFilter(QObject *watched, QEvent *event)
{
    // Acts when the button is released and still passes the event on, so the label behaves as
    // usual.
    if (watched == btnFormatHelp && event->type() == QEvent::MouseButtonRelease)
        btnFormatHelpClick();
    return TQxCustomDialog::eventFilter(watched, event);
}

// Must run before the editor asks for the dialog through the hook. Each call makes a new dialog,
// so ticks and typed text do not carry over to the next one.
void InstallAddLinkListDialog()
{
    EditorHooks().DialogAddLinkList = [](const TQxDialogAddLinkListArgs &args) {
        TQxDialogAddLinkList dialog(args.AOwner);
        TQxDialogAddLinkListResult result;
        result.ModalResult = ExecModal(dialog);
        // After a cancel both lists stay empty, even if an earlier failed OK had put links into
        // the dialog.
        if (result.IsOK()) {
            result.slLinks = dialog.slLinks;
            result.Links = dialog.FLinks;
        }
        return result;
    };
}
