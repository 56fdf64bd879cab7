/*
 * Builds a modal question with up to four radio choices and turns the ticked one into an action
 * number. GroupActionTexts supplies the caption, the intro, the labels, which choices show and
 * which one starts ticked; its variant is kept because btnOKClick needs it to translate the ticked
 * index into an action. The installed hook creates the dialog on the stack, runs it and copies the
 * answer out before the dialog is destroyed.
 */
#include "editor/dialogs/fqxDialogDeleteTopicGroup.h"

#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TQxDialogDeleteTopicGroup::TQxDialogDeleteTopicGroup(QWidget *AOwner, TQxTopic *ATopic,
                                                     bool ADeleteContent, bool AGroupAdd,
                                                     const QString &ATopicName)
    : TQxCustomDialog(AOwner)
    , FGroupAdd(AGroupAdd)
{
    setObjectName(u"qxDialogDeleteTopicGroup"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Delete this topic"));

    lblIntro = new QLabel(_("Please select the delete action to perform."), this);
    lblIntro->setObjectName(u"lblIntro"_s);
    lblIntro->setWordWrap(true);
    // Topic names are the user's text, never markup.
    lblIntro->setTextFormat(Qt::PlainText);
    const auto radio = [this](const QString &name) {
        auto *button = new QRadioButton(this);
        button->setObjectName(name);
        return button;
    };
    rbtUngroup = radio(u"rbtUngroup"_s);
    rbtDelTopic = radio(u"rbtDelTopic"_s);
    rbtDelTopicAndGroup = radio(u"rbtDelTopicAndGroup"_s);
    rbtDelAllTopics = radio(u"rbtDelAllTopics"_s);
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblIntro);
    layout->addSpacing(8);
    // The position in this array is the index into texts.Choices and texts.Visible and the value
    // of texts.Ticked. TickedChoice repeats the same order, so reordering one list alone would
    // give a choice the label or the action of another.
    QRadioButton *const radios[] = {rbtUngroup, rbtDelTopic, rbtDelTopicAndGroup, rbtDelAllTopics};
    for (QRadioButton *button : radios)
        layout->addWidget(button);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    // In the duplicate variant FDeleteContent keeps its default, false, whatever the argument
    // says.
    if (!AGroupAdd)
        FDeleteContent = ADeleteContent;
    const TQxGroupActionTexts texts =
        GroupActionTexts(ATopic, ADeleteContent, AGroupAdd, ATopicName);
    FVariant = texts.Variant;
    // An empty caption or intro keeps the default text set above.
    if (!texts.Caption.isEmpty())
        setWindowTitle(texts.Caption);
    if (!texts.Intro.isEmpty())
        lblIntro->setText(texts.Intro);
    for (int i = 0; i < 4; ++i) {
        radios[i]->setText(texts.Choices[i]);
        // Hidden choices leave no gap: the layout closes up and the form shrinks to fit.
        radios[i]->setVisible(texts.Visible[i]);
    }

    for (QRadioButton *button : radios)
        connect(button, &QRadioButton::clicked, this, [this, button] { rbtUngroupClick(button); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();

    // setChecked does not emit clicked, so the handler is called by hand to make the preselected
    // choice bold. A negative Ticked leaves all four unticked.
    if (texts.Ticked >= 0) {
        radios[texts.Ticked]->setChecked(true);
        rbtUngroupClick(radios[texts.Ticked]);
    }
    // isHidden looks at the button's own flag. isVisible would be false for all of them here,
    // because the dialog itself is not on screen yet.
    for (QRadioButton *button : radios)
        if (!button->isHidden())
            AutoSizeRadioButton(button);
    // Comes last: texts, hidden choices and the bold font all change the size the layout asks for.
    adjustSize();
}

int TQxDialogDeleteTopicGroup::GetGroupAction() const
{
    return FGroupAdd ? FAddAction : FDeleteAction;
}

int TQxDialogDeleteTopicGroup::TickedChoice() const
{
    const QRadioButton *const radios[] = {rbtUngroup, rbtDelTopic, rbtDelTopicAndGroup,
                                          rbtDelAllTopics};
    for (int i = 0; i < 4; ++i)
        if (radios[i]->isChecked())
            return i;
    return -1;
}

// Resets the shown buttons to the normal font first, so that the previously bold one loses its
// weight, then makes Sender bold if it is ticked. A null Sender stops after the reset and leaves
// no shown choice bold.
void TQxDialogDeleteTopicGroup::rbtUngroupClick(QRadioButton *Sender)
{
    for (QRadioButton *button : {rbtUngroup, rbtDelTopic, rbtDelTopicAndGroup, rbtDelAllTopics}) {
        if (button->isHidden())
            continue;
        QFont font = button->font();
        font.setBold(false);
        button->setFont(font);
    }
    if (!Sender)
        return;
    QFont font = Sender->font();
    font.setBold(Sender->isChecked());
    Sender->setFont(font);
    AutoSizeRadioButton(Sender);
}

void TQxDialogDeleteTopicGroup::btnOKClick()
{
    // The ticked index is passed on with the variant. The result goes into the field that
    // GetGroupAction reads for the same FGroupAdd, and the other field stays -1.
    const int action = GroupActionOfChoice(FVariant, TickedChoice());
    if (FGroupAdd)
        FAddAction = action;
    else
        FDeleteAction = action;
    done(mrOK);
}

void InstallDeleteTopicGroupDialog()
{
    EditorHooks().DialogDeleteTopicGroup = [](const TQxDialogDeleteTopicGroupArgs &args) {
        TQxDialogDeleteTopicGroupResult result;
        TQxDialogDeleteTopicGroup dialog(args.AOwner, args.ATopic, args.ADeleteContent,
                                         args.AGroupAdd, args.ATopicName);
        // The archive import asks its own question in the duplicate dialog's place.
        if (!args.Caption.isEmpty())
            dialog.setWindowTitle(args.Caption);
        if (!args.Question.isEmpty())
            dialog.lblIntro->setText(args.Question);
        result.ModalResult = ExecModal(dialog);
        // After a cancel, GroupAction and rbtDelTopic keep the defaults of the result type, so the
        // caller has to look at ModalResult first.
        if (result.ModalResult == mrOK) {
            result.GroupAction = dialog.GetGroupAction();
            result.rbtDelTopic = dialog.rbtDelTopic->isChecked();
        }
        return result;
    };
}
