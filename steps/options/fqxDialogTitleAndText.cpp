/*
 * Builds and runs a small editor for one title and one text. The constructor fills both boxes from
 * its arguments, wires the three buttons and sizes the window. OK and Cancel only end the dialog
 * with mrOK or mrCancel, so the caller must read the boxes itself. The window caption doubles as
 * the key that the default-value button uses to find the service's standard text.
 */
#include "steps/options/fqxDialogTitleAndText.h"

#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "steps/options/uqxCookieRules.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TQxDialogTitleAndText::TQxDialogTitleAndText(QWidget *owner, const TQxSite *site,
                                             const QString &caption, const QString &title,
                                             const QString &text)
    : TQxCustomDialog(owner), FSite(site)
{
    setObjectName(u"QxDialogTitleAndText"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The service's own name, untranslated: "Default value" keys on it.
    setWindowTitle(caption);

    Label1 = new QLabel(_("Title"), this);
    Label1->setObjectName(u"Label1"_s);
    edtTitle = new QLineEdit(title, this);
    edtTitle->setObjectName(u"edtTitle"_s);
    Label1->setBuddy(edtTitle);
    Label2 = new QLabel(_("Text"), this);
    Label2->setObjectName(u"Label2"_s);
    mmoText = new QPlainTextEdit(this);
    mmoText->setObjectName(u"mmoText"_s);
    mmoText->setPlainText(text);
    mmoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label2->setBuddy(mmoText);

    btnDefaultValue = new QPushButton(_("Default value"), this);
    btnDefaultValue->setObjectName(u"btnDefaultValue"_s);
    // Push buttons in a dialog are auto-default unless told otherwise. Switching that off here and
    // on Cancel keeps Enter bound to OK, even when one of these buttons has the focus.
    btnDefaultValue->setAutoDefault(false);
    btnOK = new QPushButton(_("OK"), this);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(_("Cancel"), this);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDefaultValue);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(Label1);
    layout->addWidget(edtTitle);
    layout->addSpacing(8);
    layout->addWidget(Label2);
    layout->addWidget(mmoText, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(btnDefaultValue, &QPushButton::clicked, this, [this] { btnDefaultValueClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // 520 by 360 is a minimum: a size hint of 560 by 300, for example, gives 560 by 360.
    resize(QSize(520, 360).expandedTo(sizeHint()));
}

void TQxDialogTitleAndText::btnDefaultValueClick()
{
    // A caption without a default entry leaves both boxes as they are. Otherwise both are
    // overwritten, the title with the caption itself, and nothing is stored until the caller does
    // so.
    const QString entry = ServiceDefaultTextEntry(windowTitle());
    if (entry.isEmpty())
        return;
    edtTitle->setText(windowTitle());
    mmoText->setPlainText(FSite ? FSite->GetGDPRDefautText(entry, QString()) : QString());
}
