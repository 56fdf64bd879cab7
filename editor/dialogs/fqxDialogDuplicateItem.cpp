/*
 * Builds a form whose wording depends on the kind of object, lists the possible destination topics
 * and keeps the position choices in step with the selected one. Each combo box entry carries the
 * address of its topic, which SelectedTopic turns back into a pointer. cbxTopicsChange reacts to
 * another destination, rbtDuplicateClick to the switch between duplicating and exporting, and
 * btnOKClick stores the position in FTopic. The installed hook reads the answers straight from the
 * widgets once the modal run has ended.
 */
#include "editor/dialogs/fqxDialogDuplicateItem.h"

#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// The texts of one kind of object: caption, destination, position title and the three positions.
struct TKindTexts
{
    // TextsOf fills these members by position, so their order and the order of its initializer
    // lists must change together.
    QString caption, destination, position, top, after, end;
};

// Kinds other than 1, 2 and 3 get the paragraph's wording. A kind of 7 would therefore read like a
// paragraph but offer no export, because the constructor grants that to 0 and 1 only.
TKindTexts TextsOf(int kind)
{
    switch (kind) {
    case 2:
        return {_("Duplicate Current Picture"),
                _("Copy the current picture into the following album"),
                _("Position of the new picture in your album"),
                _("At the beginning of the album"),
                _("After the current picture"),
                _("At the end of the album")};
    case 3:
        return {_("Duplicate Current Item"),
                _("Copy the current item into the following catalog"),
                _("Position of the new item in your catalog"),
                _("At the beginning of the catalog"),
                _("After the current item"),
                _("At the end of the catalog")};
    case 1:
        return {_("Export") + u'/' + _("Duplicate Current Panel"),
                _("Copy the current panel into the following page"),
                _("Position of the new panel in your page"),
                _("At the beginning of the page"),
                _("After the current panel"),
                _("At the end of the page")};
    default:
        return {_("Export") + u'/' + _("Duplicate Current Paragraph"),
                _("Copy the current paragraph into the following page"),
                _("Position of the new paragraph in your page"),
                _("At the beginning of the page"),
                _("After the current paragraph"),
                _("At the end of the page")};
    }
}

// The entry of a topic of the list: its name, and its title when that says something else.
QString EntryOf(const TQxTopic &topic)
{
    const QString name = topic.TopicName();
    const QString title = topic.TopicTextTitle();
    // The comparison ignores case: the name "Contact" with the title "CONTACT" gives "Contact",
    // while the title "Write to us" gives "Contact (Write to us)".
    if (title.isEmpty() || title.toLower() == name.toLower())
        return name;
    return name + u" ("_s + title + u')';
}

} // namespace

TQxDialogDuplicateItem::TQxDialogDuplicateItem(QWidget *AOwner, TQxTopic *ATopic, int ADupWhat)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
{
    // FTopic is used without a null check from here on. Q_ASSERT does nothing in a release build,
    // so the caller must rule null out, as the installed hook does.
    Q_ASSERT(ATopic);
    setObjectName(u"QxDialogDuplicateItem"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    const bool canExport = ADupWhat == 0 || ADupWhat == 1;
    const TKindTexts texts = TextsOf(ADupWhat);
    setWindowTitle(texts.caption);

    rbtDuplicate = new QRadioButton(_("Duplicate"), this);
    rbtDuplicate->setObjectName(u"rbtDuplicate"_s);
    rbtDuplicate->setChecked(true);

    // Radio buttons exclude each other among the children of one parent. With the positions inside
    // Panel1 and the Duplicate and Export buttons on the dialog, the two groups keep separate
    // ticks; under one parent, choosing a position would untick Duplicate.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    lblDstCombo = new QLabel(texts.destination, Panel1);
    lblDstCombo->setObjectName(u"lblDstCombo"_s);
    cbxTopics = new QComboBox(Panel1);
    cbxTopics->setObjectName(u"cbxTopics"_s);
    nklParagPos = new QLabel(texts.position, Panel1);
    nklParagPos->setObjectName(u"nklParagPos"_s);
    rbtParagPos0 = new QRadioButton(texts.top, Panel1);
    rbtParagPos0->setObjectName(u"rbtParagPos0"_s);
    rbtParagPos1 = new QRadioButton(texts.after, Panel1);
    rbtParagPos1->setObjectName(u"rbtParagPos1"_s);
    rbtParagPos2 = new QRadioButton(texts.end, Panel1);
    rbtParagPos2->setObjectName(u"rbtParagPos2"_s);
    lblCopies = new QLabel(_("Copies"), Panel1);
    lblCopies->setObjectName(u"lblCopies"_s);
    edtCopies = new QLineEdit(u"1"_s, Panel1);
    edtCopies->setObjectName(u"edtCopies"_s);
    edtCopies->setMaximumWidth(60);

    rbtExport = new QRadioButton(_("Export"), this);
    rbtExport->setObjectName(u"rbtExport"_s);
    lblExport = new QLabel(_("Export your paragraph to a file (Zanvo format QXP) if you want to "
                             "import it later on to a page of this site or another Zanvo site "
                             "by using the button \"Add a paragraph\". "),
                           this);
    lblExport->setObjectName(u"lblExport"_s);
    lblExport->setWordWrap(true);
    // A QLabel has no clicked signal, so the dialog watches the label's events and treats a mouse
    // release on it as choosing Export.
    lblExport->installEventFilter(this);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *copies = new QHBoxLayout;
    copies->addWidget(lblCopies);
    copies->addWidget(edtCopies);
    copies->addStretch();
    auto *panel = new QVBoxLayout(Panel1);
    // Under the Duplicate choice the panel's controls sit a step to the right of its radio.
    panel->setContentsMargins(canExport ? 20 : 12, 0, 12, 0);
    panel->addWidget(lblDstCombo);
    panel->addWidget(cbxTopics);
    panel->addSpacing(6);
    panel->addWidget(nklParagPos);
    panel->addWidget(rbtParagPos0);
    panel->addWidget(rbtParagPos1);
    panel->addWidget(rbtParagPos2);
    panel->addSpacing(6);
    panel->addLayout(copies);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rbtDuplicate);
    layout->addWidget(Panel1);
    layout->addSpacing(8);
    layout->addWidget(rbtExport);
    layout->addWidget(lblExport);
    layout->addSpacing(16);
    layout->addLayout(buttons);

    // Only a paragraph or a panel can go to a file; their destination is the Duplicate choice's
    // caption.
    rbtExport->setVisible(canExport);
    lblExport->setVisible(canExport);
    rbtDuplicate->setVisible(canExport);
    if (canExport) {
        lblDstCombo->hide();
        rbtDuplicate->setText(texts.destination);
    }

    // The topics of the same type, in the site's order; the current one first named as such.
    const QString type = FTopic->GetType();
    // A topic without a parent site gives a null list. The loop below then adds nothing, and the
    // current topic is inserted afterwards as the only entry.
    const TQxTopicList *list =
        FTopic->FParentSite ? FTopic->FParentSite->FTopicList.get() : nullptr;
    for (int i = 0; list && i < list->Count(); ++i) {
        TQxTopic *topic = list->Topic(i);
        if (!topic || topic->GetType() != type)
            continue;
        // The address is stored as a plain number, which findData can compare and SelectedTopic
        // can cast back. The combo box does not own the topics, so they must outlive the dialog.
        cbxTopics->addItem(topic == FTopic ? _("The current topic") : EntryOf(*topic),
                           QVariant::fromValue(quintptr(topic)));
        // The index is that of the entry just added, not i, because skipped topics take no entry.
        // If the second of five topics has another type and the third is the current one, i is 2
        // but the entry is 1.
        if (topic == FTopic)
            cbxTopics->setCurrentIndex(cbxTopics->count() - 1);
    }
    // Covers a current topic that the loop did not meet, so that it can be chosen in any case.
    if (cbxTopics->findData(QVariant::fromValue(quintptr(FTopic))) < 0) {
        cbxTopics->insertItem(0, _("The current topic"), QVariant::fromValue(quintptr(FTopic)));
        cbxTopics->setCurrentIndex(0);
    }

    // isVisibleTo tells whether a button will show once the dialog does. isVisible would be false
    // for all of them at this point, and none would be sized.
    for (QRadioButton *radio : {rbtDuplicate, rbtExport, rbtParagPos0, rbtParagPos1, rbtParagPos2})
        if (radio->isVisibleTo(this))
            AutoSizeRadioButton(radio);

    // A catalogue's first item stays first: nothing goes before it.
    if (type == u"catalogue"_s) {
        rbtParagPos0->setEnabled(false);
        rbtParagPos2->setChecked(true);
    } else {
        const QString pos = FTopic->DefaultParagPos();
        (pos == u"top"_s      ? rbtParagPos0
         : pos == u"insert"_s ? rbtParagPos1
                              : rbtParagPos2)
            ->setChecked(true);
    }
    cbxTopicsChange();

    // Connected only after the list is filled, so that adding entries and selecting one do not run
    // the handler halfway through the setup.
    connect(cbxTopics, &QComboBox::currentIndexChanged, this, [this] { cbxTopicsChange(); });
    for (QRadioButton *radio : {rbtDuplicate, rbtExport})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { rbtDuplicateClick(radio); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
}

TQxTopic *TQxDialogDuplicateItem::SelectedTopic() const
{
    if (cbxTopics->currentIndex() < 0)
        return nullptr;
    // Reverses the cast made when the constructor filled the list.
    return reinterpret_cast<TQxTopic *>(cbxTopics->currentData().value<quintptr>());
}

// Selecting the current topic enables the middle position and ticks it, replacing an earlier
// choice. Selecting another topic disables it, and a tick on one of the other two positions stays
// where it is.
void TQxDialogDuplicateItem::cbxTopicsChange()
{
    if (SelectedTopic() == FTopic) {
        rbtParagPos1->setEnabled(true);
        rbtParagPos1->setChecked(true);
        return;
    }
    // "After the current one" has no meaning in another topic: the copy goes to its end.
    const bool wasAfter = rbtParagPos1->isChecked();
    // Disabling a radio button does not untick it, so the tick has to be moved to the end
    // explicitly.
    rbtParagPos1->setEnabled(false);
    if (wasAfter)
        rbtParagPos2->setChecked(true);
}

// Sender is one of the two radio buttons, or lblExport when called from the event filter. A click
// on the label ticks nothing by itself, hence the setChecked; that emits no clicked signal, so the
// handler does not run a second time.
void TQxDialogDuplicateItem::rbtDuplicateClick(QObject *Sender)
{
    const bool duplicate = Sender == rbtDuplicate;
    if (Sender == lblExport)
        rbtExport->setChecked(true);
    // Choosing Export switches the panel off, Duplicate switches it on again. The checks that
    // follow repeat the conditions of the constructor and of cbxTopicsChange, so going to Export
    // and back does not open up a position that was barred.
    EnableControls(Panel1, {}, duplicate, true);
    // The position that no copy can take stays off.
    if (duplicate) {
        if (FTopic->GetType() == u"catalogue"_s)
            rbtParagPos0->setEnabled(false);
        if (SelectedTopic() != FTopic)
            rbtParagPos1->setEnabled(false);
    }
}

void TQxDialogDuplicateItem::btnOKClick()
{
    // The position is stored in the current topic, even when the copy goes to another one.
    // Whatever is neither the first nor the second position counts as "bottom". Cancel bypasses
    // this and leaves the stored value alone.
    FTopic->SetDefaultParagPos(rbtParagPos0->isChecked()   ? u"top"_s
                               : rbtParagPos1->isChecked() ? u"insert"_s
                                                           : u"bottom"_s);
    done(mrOK);
}

bool TQxDialogDuplicateItem::eventFilter(QObject *watched, QEvent *event)
{
    // The label reacts only while it is enabled. The event goes on to the base class in either
    // case, so the label still gets its normal handling.
    if (watched == lblExport && event->type() == QEvent::MouseButtonRelease &&
        lblExport->isEnabled())
        rbtDuplicateClick(lblExport);
    return TQxCustomDialog::eventFilter(watched, event);
}

void InstallDuplicateItemDialog()
{
    EditorHooks().DialogDuplicateItem = [](const TQxDialogDuplicateItemArgs &args) {
        TQxDialogDuplicateItemResult result;
        // The constructor needs a topic, so without one the default result is returned and no
        // dialog appears.
        if (!args.ATopic)
            return result;
        TQxDialogDuplicateItem dialog(args.AOwner, args.ATopic, args.AKind);
        // A caller that names a position (the topics step for pictures and items) has it ticked.
        if (args.rbtParagPos0 || args.rbtParagPos1 || args.rbtParagPos2) {
            // Qt ignores setChecked(false) on the ticked button of an exclusive group. The call
            // that passes true moves the tick and clears the others, so the order of these three
            // calls does not matter.
            dialog.rbtParagPos0->setChecked(args.rbtParagPos0);
            dialog.rbtParagPos1->setChecked(args.rbtParagPos1);
            dialog.rbtParagPos2->setChecked(args.rbtParagPos2);
        }
        // The fields below are filled after a cancel too, so the caller must check ModalResult
        // before using them.
        result.ModalResult = ExecModal(dialog);
        // For pictures and items rbtDuplicate is ticked but hidden, and then counts as not chosen.
        // The test is relative to the dialog because the dialog is off the screen again by now,
        // which would make isVisible false.
        result.rbtDuplicate =
            dialog.rbtDuplicate->isVisibleTo(&dialog) && dialog.rbtDuplicate->isChecked();
        result.rbtExport = dialog.rbtExport->isVisibleTo(&dialog) && dialog.rbtExport->isChecked();
        result.rbtParagPos0 = dialog.rbtParagPos0->isChecked();
        result.rbtParagPos1 = dialog.rbtParagPos1->isChecked();
        result.rbtParagPos2 = dialog.rbtParagPos2->isChecked();
        result.edtCopies = dialog.edtCopies->text();
        // This points to the topic itself, not to a copy, and is null when no entry is selected.
        result.cbxTopics = dialog.SelectedTopic();
        result.cbxTopicsCaption = dialog.cbxTopics->currentText();
        return result;
    };
}
