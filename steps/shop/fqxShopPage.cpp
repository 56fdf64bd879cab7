/*
 * Gives the shop's settings pages their common frame, a body over an OK and Cancel row, and
 * carries their values between controls and site. LoadContent() fills the controls through the
 * page's Load(). Changes come back through Save(), which SetModified() calls for a docked page and
 * accept() for a dialog. Both look up the open site at each call, so a page keeps no pointer to a
 * site that may since have been closed.
 */
#include "steps/shop/fqxShopPage.h"

#include "SharedUni/sNKUtilsOS.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString En(const char *text)
{
    return QString::fromUtf8(text);
}

QWidget *ScrolledTab(QTabWidget *tabs, const QString &name, const QString &caption)
{
    // The page added to the tabs is the scroll area, so indexOf() of the widget given back is -1.
    auto *scroll = new QScrollArea(tabs);
    scroll->setObjectName(name + u"Scroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *tab = new QWidget(scroll);
    tab->setObjectName(name);
    scroll->setWidget(tab);
    tabs->addTab(scroll, caption);
    return tab;
}

TQxShopPage::TQxShopPage(QWidget *owner, bool bCreateAsFrame, const char *changeName)
    : TQxForm<QDialog>(owner)
    , FCreateAsFrame(bCreateAsFrame)
    , FChangeName(changeName)
{
    auto *layout = new QVBoxLayout(this);
    FBody = new QWidget(this);
    FBody->setObjectName(u"pnlPage"_s);
    layout->addWidget(FBody, 1);
    FButtonBar = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    layout->addLayout(FButtonBar);
    connect(btnOK, &QPushButton::clicked, this, &TQxShopPage::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TQxShopPage::reject);
    // Docked, every change is already written: there is nothing to confirm or to drop.
    btnOK->setVisible(!FCreateAsFrame);
    btnCancel->setVisible(!FCreateAsFrame);
    if (FCreateAsFrame)
        layout->setContentsMargins(0, 0, 0, 0);
}

TQxSite *TQxShopPage::Site()
{
    return QxMainServices().FCurrentSite;
}

void TQxShopPage::FinishConstruction()
{
    // Load() is virtual: called from this class's own constructor it would not reach the page,
    // whose part is not built yet.
    AfterConstruction();
    if (!FCreateAsFrame)
        LoadContent();
}

void TQxShopPage::LoadContent()
{
    TQxSite *site = Site();
    if (!site)
        return;
    // Filling a control fires its change signal, and SetModified() would then write a half-filled
    // page over the site.
    FUpdating = true;
    // A step that fails leaves the page editable: the next change writes again.
    const auto done = qScopeGuard([this] { FUpdating = false; });
    Load(*site);
}

void TQxShopPage::SetModified()
{
    if (!FCreateAsFrame || FUpdating)
        return;
    TQxSite *site = Site();
    if (!site)
        return;
    DebugLog(QString::fromLatin1(FChangeName) + u"() called!"_s);
    Save(*site);
}

void TQxShopPage::accept()
{
    if (FCreateAsFrame)
        return;
    // Without an open site the dialog still closes as accepted, with nothing written.
    TQxSite *site = Site();
    if (site && !Save(*site))
        return;
    QDialog::accept();
}

void TQxShopPage::reject()
{
    if (FCreateAsFrame)
        return;
    QDialog::reject();
}
