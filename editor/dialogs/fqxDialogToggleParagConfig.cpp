/*
 * Asks, in a modal dialog with two radio buttons, how folded paragraphs react to a click. The
 * install function puts a lambda into the editor hooks; each call builds a dialog, copies two
 * flags from the arguments into the buttons, runs it and copies the button states and the modal
 * result back. Nothing is stored here, and the flags are filled after a cancel too, so the caller
 * has to test ModalResult before using them.
 */
#include "editor/dialogs/fqxDialogToggleParagConfig.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// The web help link of folded paragraphs.
constexpr int kLinkFoldingParagHlp = 76;

} // namespace

TQxDialogToggleParagConfig::TQxDialogToggleParagConfig(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogToggleParagConfig"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(Caption());

    Label1 = new QLabel(_("Topic settings"), this);
    Label1->setObjectName(u"Label1"_s);
    rbtAccordeonUnfoldDefault =
        new QRadioButton(_("Leave all paragraphs unfolded when clicked"), this);
    rbtAccordeonUnfoldDefault->setObjectName(u"rbtAccordeonUnfoldDefault"_s);
    rbtAccordeonUnfoldOnlyOne =
        new QRadioButton(_("Fold all paragraphs except the last one clicked"), this);
    rbtAccordeonUnfoldOnlyOne->setObjectName(u"rbtAccordeonUnfoldOnlyOne"_s);
    btnDirectPublish = new QPushButton(_("Help"), this);
    btnDirectPublish->setObjectName(u"btnDirectPublish"_s);
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter with the focus on
    // Help would press it.
    btnDirectPublish->setAutoDefault(false);

    // This call gives btnOK and btnCancel their values, so the connects below have to come after
    // it.
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    buttons->insertWidget(0, btnDirectPublish);

    for (QRadioButton *radio : {rbtAccordeonUnfoldDefault, rbtAccordeonUnfoldOnlyOne})
        AutoSizeRadioButton(radio);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(rbtAccordeonUnfoldDefault);
    layout->addWidget(rbtAccordeonUnfoldOnlyOne);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    connect(btnDirectPublish, &QPushButton::clicked, this, [this] { btnDirectPublishClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    adjustSize();
}

QString TQxDialogToggleParagConfig::Caption()
{
    // "Configure" is the word of the link that opens the dialog, in the user's language.
    const QString link = _("Social buttons (<a href=\"dummy\">configure...</a>)");
    // In the English text the first '>' is at 31 and the next '.' at 41, so mid(32, 9) cuts out
    // "configure". Without a '>' the word stays empty.
    const qsizetype start = link.indexOf(u'>');
    const qsizetype end = start < 0 ? -1 : link.indexOf(u'.', start + 1);
    const QString configure =
        UpperFirstChar(start < 0 ? QString() : link.mid(start + 1, end < 0 ? -1 : end - start - 1));
    // Only the first two letters count, so a regional code such as "de-AT" is treated as German
    // too.
    if (GetCurrentUILanguage().left(2).toLower() == u"de"_s)
        return _("Folding") + u' ' + configure;
    return configure + u' ' + _("Folding");
}

void TQxDialogToggleParagConfig::btnDirectPublishClick()
{
    const QString address = GetWebLinkURL(kLinkFoldingParagHlp);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

void InstallToggleParagConfigDialog()
{
    EditorHooks().DialogToggleParagConfig = [](const TQxDialogToggleParagConfigArgs &args) {
        TQxDialogToggleParagConfigResult result;
        TQxDialogToggleParagConfig dialog(args.AOwner);
        // The buttons share a parent and so exclude each other: if both flags arrive true, the
        // second call unchecks the first button. If both arrive false, neither is checked and OK
        // can return two false flags.
        dialog.rbtAccordeonUnfoldDefault->setChecked(args.rbtAccordeonUnfoldDefault);
        dialog.rbtAccordeonUnfoldOnlyOne->setChecked(args.rbtAccordeonUnfoldOnlyOne);
        result.ModalResult = ExecModal(dialog);
        result.rbtAccordeonUnfoldDefault = dialog.rbtAccordeonUnfoldDefault->isChecked();
        result.rbtAccordeonUnfoldOnlyOne = dialog.rbtAccordeonUnfoldOnlyOne->isChecked();
        return result;
    };
}
