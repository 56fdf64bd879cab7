/*
 * Builds a small form with two text fields above an OK and Cancel row. It neither fills the fields
 * nor stores them, so whoever opens it sets both texts beforehand and reads them back after the
 * dialog ends with Accepted.
 */
#include "steps/shop/fqxDialogMondialRelayOptions.h"

#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TQxDialogMondialRelayOptions::TQxDialogMondialRelayOptions(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogMondialRelayOptions"_s);
    setWindowTitle(u"Personnaliser les textes pour Mondial Relay"_s);
    setMinimumWidth(480);
    edtLabelPR = Named(new QLineEdit(this), u"edtLabelPR"_s);
    edtNoPR = Named(new QLineEdit(this), u"edtNoPR"_s);
    // Sets btnOK and btnCancel, so it must run before the two connections below use them.
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Libellé introduisant le point relais sélectionné"_s, this));
    layout->addWidget(edtLabelPR);
    layout->addWidget(
        new QLabel(u"Texte initial lorsqu'aucun point relais n'a été sélectionné"_s, this));
    layout->addWidget(edtNoPR);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Stays last, once the fields, layout and connections exist.
    AfterConstruction();
}
