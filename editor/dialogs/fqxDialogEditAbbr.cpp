/*
 * Edits the term and the definition of an abbreviation in two fields and returns a single piece of
 * HTML. The constructor reads both values out of the tagged segments, btnOKClick checks the term
 * and builds FHtmlAbbr, and the hook copies that string out only when OK closed the dialog.
 */
#include "editor/dialogs/fqxDialogEditAbbr.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKLabel.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TQxDialogEditAbbr::TQxDialogEditAbbr(QWidget *AOwner, const QString &AbbrData)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogEditAbbr"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Abbreviation"));

    lblName = new TNKLabel(_("Term"), this);
    lblName->setObjectName(u"lblName"_s);
    edtAbbr = new QLineEdit(this);
    edtAbbr->setObjectName(u"edtAbbr"_s);
    lblName->setBuddy(edtAbbr);
    lblEMail = new TNKLabel(_("Definition"), this);
    lblEMail->setObjectName(u"lblEMail"_s);
    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName(u"edtTitle"_s);
    lblEMail->setBuddy(edtTitle);
    lblDeleteInfo =
        new QLabel(_("Leave a blank definition and press OK to remove this abbreviation."), this);
    lblDeleteInfo->setObjectName(u"lblDeleteInfo"_s);
    lblDeleteInfo->setWordWrap(true);
    QFont hintFont = lblDeleteInfo->font();
    hintFont.setPixelSize(18);
    lblDeleteInfo->setFont(hintFont);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(lblName);
    layout->addWidget(edtAbbr);
    layout->addSpacing(12);
    layout->addWidget(lblEMail);
    layout->addWidget(edtTitle);
    layout->addSpacing(16);
    layout->addWidget(lblDeleteInfo);
    layout->addStretch();
    layout->addLayout(buttons);

    // The values stay as the text holds them: the result escapes them where they land.
    edtAbbr->setText(ReadSegment(AbbrData, QxSegments::Abbr));
    edtTitle->setText(ReadSegment(AbbrData, QxSegments::LinkTitle));
    // The hint about removal shows only if there was a definition on opening. It is not updated
    // while the user types.
    lblDeleteInfo->setVisible(!edtTitle->text().isEmpty());

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // Each dimension takes the larger of the two values: a size hint of 600 by 300 gives a window
    // of 600 by 342. Longer translations can thus widen the dialog but never shrink it below 569
    // by 342.
    setFixedSize(QSize(569, 342).expandedTo(sizeHint()));
}

void TQxDialogEditAbbr::showEvent(QShowEvent *event)
{
    TQxCustomDialog::showEvent(event);
    // A window can be shown more than once, for instance after being minimized. Without the flag
    // each time would move the focus away from the field being edited.
    if (FShown)
        return;
    FShown = true;
    // An existing abbreviation is opened to change its definition.
    (edtAbbr->text().isEmpty() ? edtAbbr : edtTitle)->setFocus();
}

void TQxDialogEditAbbr::btnOKClick()
{
    // Trimming serves the test only: a term of nothing but spaces is refused, while an accepted
    // one is passed on with its outer spaces.
    if (edtAbbr->text().trimmed().isEmpty()) {
        QString message = _("The abbreviation can not be empty");
        // The wording is changed after the lookup, so the key in the translations stays "can not".
        // The 7 is the length of that phrase; a translation that does not contain it is left as it
        // is.
        if (const qsizetype at = message.indexOf(u"can not"_s); at >= 0)
            message.replace(at, 7, u"cannot"_s);
        qxMessageDlg(message, mtCustom, TQxMsgDlgButtons::OK);
        edtAbbr->setFocus();
        // Returning without done keeps the dialog open, with the cursor in the field to fill in.
        return;
    }
    FHtmlAbbr = AbbreviationHtml(edtAbbr->text(), edtTitle->text());
    done(mrOK);
}

void InstallEditAbbrDialog()
{
    EditorHooks().DialogEditAbbr = [](const TQxDialogEditAbbrArgs &args) {
        TQxDialogEditAbbr dialog(args.AOwner, args.AAbbr);
        TQxDialogEditAbbrResult result;
        result.ModalResult = ExecModal(dialog);
        if (result.IsOK())
            result.FHtmlAbbr = dialog.FHtmlAbbr;
        return result;
    };
}
