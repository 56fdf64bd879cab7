/*
 * Asks for one site verification value and accepts it only in the form that the method number
 * calls for. The constructor picks the guidance from FVerifMethod, and btnOKClick picks the
 * conversion and the check from the same number, so a further method needs a branch in both. A
 * refused value leaves the dialog open for correction, while an accepted one stays in strParam
 * when the dialog ends with mrOK.
 */
#include "steps/forms/fqxDialogGoogleParam.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "settings/uqxSiteVerification.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TQxDialogGoogleParam::TQxDialogGoogleParam(QWidget *AOwner, const QString &ADefautParam,
                                           int AVerifMethod)
    : TQxCustomDialog(AOwner)
    , FVerifMethod(AVerifMethod)
{
    setObjectName(u"QxDialogGoogleParam"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Google Options"));

    htmIntro = Named(new QLabel(u"..."_s, this), u"htmIntro"_s);
    // The guidance is rich text, so the literal tag characters of the sample have to be written as
    // &lt; and &gt; to be displayed and not parsed.
    htmIntro->setTextFormat(Qt::RichText);
    htmIntro->setWordWrap(true);
    edtParam = Named(new QLineEdit(this), u"edtParam"_s);
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    btnOK->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(htmIntro);
    layout->addWidget(edtParam);
    layout->addStretch();
    layout->addLayout(buttons);

    edtParam->setText(ADefautParam);
    if (FVerifMethod == 1)
        htmIntro->setText(
            _("Please connect to your Google account to determine the exact line of code you "
              "need to paste below. This line must start with : <b>&lt;meta "
              "name=\"google-site-verification\" content=\"</b> and end with : <b>&gt;</b>.") +
            u"<br><br>"_s +
            _("<i>Example of meta tag code provided by Google :</i><br>&lt;meta "
              "name=\"google-site-verification\" "
              "content=\"Tq3NhXe8/uWz5a RcLm2Ys9/dVv4pGoHk7JnTbQ1xUw=\" &gt;"));
    else if (FVerifMethod == 2)
        htmIntro->setText(
            _("Please connect to your Google account to determine the exact Google HTML file "
              "name you need to paste below. This filename must start with <b>google</b> and "
              "end with <b>.html</b> texts.") +
            u"<br><br>"_s +
            _("<i>Example of a filename provided by Google :</i><br>google7c0d93a1f6b2e58d.html"));

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // Set before adjustSize, so that the height of the wrapped guidance is worked out for a dialog
    // of at least this width.
    setMinimumWidth(520);
    adjustSize();
}

void TQxDialogGoogleParam::btnOKClick()
{
    // Overwritten on each click of OK, even one that is then refused, so strParam counts as a
    // result only after mrOK.
    strParam = edtParam->text().trimmed();
    // An empty entry skips the checks and is accepted, which lets the user clear a stored value.
    if (!strParam.isEmpty()) {
        QString refusal;
        if (FVerifMethod == 1) {
            // The conversion comes before the check, so what is judged is the text that would be
            // stored; the line edit keeps what was typed.
            strParam = NormalizeVerificationTag(strParam);
            if (!IsVerificationTag(strParam))
                refusal = _("The google verification code you entered is incorrect.");
        } else if (FVerifMethod == 2) {
            strParam = NormalizeVerificationFileName(strParam);
            if (!IsVerificationFileName(strParam))
                refusal = _("The google filename you entered is incorrect.");
        }
        // The message doubles as the flag: it stays empty when the check passes and for methods
        // that have no check.
        if (!refusal.isEmpty()) {
            QApplication::beep();
            qxMessageDlg(refusal + u' ' +
                             _("Please copy/paste the exact one provided to you by Google."),
                         mtInformation, TQxMsgDlgButtons::OK);
            edtParam->setFocus();
            setResult(mrNone);
            return;
        }
    }
    done(mrOK);
}
