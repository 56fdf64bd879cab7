/*
 * Builds a modal dialog that edits one link in one of two modes, fixed at construction: with a
 * topic, a list of the site's topics covers the address row; without one, the address is typed and
 * checked at each change. The visibility of pnlTopic records the mode, and edtLinkURLChange,
 * btnOKClick and the installed hook ask it instead of a separate flag. The hook fills the fields,
 * runs the dialog and copies them into the result whichever button closed it, so the caller must
 * look at ModalResult first.
 */
#include "editor/dialogs/fqxDialogEditLinkList.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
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
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIconSize = 20;

} // namespace

TQxDialogEditLinkList::TQxDialogEditLinkList(QWidget *AOwner, TQxTopic *ATopic)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogEditLinkList"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(_("Edit") + u" ("_s + _("Link") + u')');

    Label1 = new QLabel(_("Text of the link"), this);
    Label1->setObjectName(u"Label1"_s);
    edtLinkName = new QLineEdit(this);
    edtLinkName->setObjectName(u"edtLinkName"_s);
    edtLinkName->setMinimumWidth(360);

    Label2 = new QLabel(_("URL"), this);
    Label2->setObjectName(u"Label2"_s);
    edtLinkURL = new QLineEdit(this);
    edtLinkURL->setObjectName(u"edtLinkURL"_s);
    sbtPicLink = new QToolButton(this);
    sbtPicLink->setObjectName(u"sbtPicLink"_s);
    sbtPicLink->setAutoRaise(true);
    sbtPicLink->setIcon(ProgramIcon(u"open-in-new"_s));
    sbtPicLink->setIconSize(QSize(kIconSize, kIconSize));
    sbtPicLink->setToolTip(_("Open link"));
    imgError = new QLabel(this);
    imgError->setObjectName(u"imgError"_s);
    imgError->setPixmap(ProgramIcon(u"close-circle"_s).pixmap(kIconSize, kIconSize));
    imgError->setToolTip(FormatText(_("%s is not valid"), _("URL")));

    // The topic choice takes the place of the address row for a link to a topic.
    pnlTopic = new QWidget(this);
    pnlTopic->setObjectName(u"pnlTopic"_s);
    Label3 = new QLabel(_("Topic"), pnlTopic);
    Label3->setObjectName(u"Label3"_s);
    cbxTopics = new QComboBox(pnlTopic);
    cbxTopics->setObjectName(u"cbxTopics"_s);
    // The topic list lines up with the text of the link above it.
    Label3->setMinimumWidth(Label1->sizeHint().width());
    auto *topicRow = new QHBoxLayout(pnlTopic);
    topicRow->setContentsMargins(0, 0, 0, 0);
    topicRow->addWidget(Label3);
    topicRow->addWidget(cbxTopics, 1);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *address = new QHBoxLayout;
    address->addWidget(edtLinkURL, 1);
    address->addWidget(sbtPicLink);
    address->addWidget(imgError);
    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edtLinkName, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addLayout(address, 1, 1);
    grid->addWidget(pnlTopic, 1, 0, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // The dialog keeps the size of its layout, so hiding the address row or swapping the two marks
    // also adjusts the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    pnlTopic->setVisible(ATopic != nullptr);
    if (ATopic) {
        Label2->hide();
        edtLinkURL->hide();
        sbtPicLink->hide();
        imgError->hide();
        // A topic that names no parent site is looked up in the current site; with neither, the
        // list stays empty and OK does nothing.
        TQxSite *site = ATopic->FParentSite ? ATopic->FParentSite : QxMainServices().FCurrentSite;
        const TQxTopicList *list = site ? site->FTopicList.get() : nullptr;
        for (int i = 0; list && i < list->Count(); ++i)
            if (TQxTopic *topic = list->Topic(i))
                cbxTopics->addItem(LinkListTopicCaption(*topic),
                                   QVariant::fromValue(quintptr(topic)));
        // Topics are stored as integers, so the search compares addresses and finds this very
        // object, not one with the same caption. A topic missing from the list leaves the first
        // entry chosen.
        const int current = cbxTopics->findData(QVariant::fromValue(quintptr(ATopic)));
        cbxTopics->setCurrentIndex(current >= 0 ? current : 0);
    } else {
        // An empty address given later emits no textChanged, so the first state of the two marks
        // has to be set here.
        edtLinkURLChange();
    }

    connect(edtLinkURL, &QLineEdit::textChanged, this, [this] { edtLinkURLChange(); });
    connect(sbtPicLink, &QToolButton::clicked, this, [this] { sbtPicLinkClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
}

TQxTopic *TQxDialogEditLinkList::SelectedTopic() const
{
    if (cbxTopics->currentIndex() < 0)
        return nullptr;
    return reinterpret_cast<TQxTopic *>(cbxTopics->currentData().value<quintptr>());
}

void TQxDialogEditLinkList::edtLinkURLChange()
{
    // The address row is covered by the topic choice: nothing of it shows.
    if (pnlTopic->isVisibleTo(this))
        return;
    const bool valid = IsLinkListAddress(edtLinkURL->text(), true);
    // Exactly one of the two shows, and btnOKClick reads the error mark as the result of this
    // check.
    sbtPicLink->setVisible(valid);
    imgError->setVisible(!valid);
}

void TQxDialogEditLinkList::sbtPicLinkClick()
{
    // Only a web address means something outside the site; an address of the site itself or a
    // bookmark has no page to open from here.
    const QString address = edtLinkURL->text().trimmed();
    // An address like page.html has an empty scheme and mailto:name gives mailto, so both fall
    // through without a message.
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s)
        ShellOpenURL(address);
}

void TQxDialogEditLinkList::btnOKClick()
{
    if (pnlTopic->isVisibleTo(this)) {
        // OK is ignored while no topic is selected, so mrOK in this mode guarantees a topic.
        if (SelectedTopic())
            done(mrOK);
        return;
    }
    const QString trimmed = edtLinkURL->text().trimmed();
    // Setting the trimmed text runs edtLinkURLChange before setText returns, so the error mark
    // tested below belongs to the trimmed address.
    if (trimmed != edtLinkURL->text())
        edtLinkURL->setText(trimmed);
    if (trimmed.isEmpty() || imgError->isVisibleTo(this))
        return;
    done(mrOK);
}

void InstallEditLinkListDialog()
{
    EditorHooks().DialogEditLinkList = [](const TQxDialogEditLinkListArgs &args) {
        TQxDialogEditLinkList dialog(args.AOwner, args.ATopic);
        dialog.edtLinkName->setText(args.edtLinkName);
        dialog.edtLinkURL->setText(args.edtLinkURL);
        TQxDialogEditLinkListResult result;
        result.ModalResult = ExecModal(dialog);
        result.edtLinkName = dialog.edtLinkName->text();
        result.edtLinkURL = dialog.edtLinkURL->text();
        // The dialog is closed by now, so isVisible would be false for any child; isVisibleTo asks
        // whether the panel itself was hidden. For an address link cbxTopics is left as
        // constructed.
        if (dialog.pnlTopic->isVisibleTo(&dialog))
            result.cbxTopics = dialog.SelectedTopic();
        return result;
    };
}
