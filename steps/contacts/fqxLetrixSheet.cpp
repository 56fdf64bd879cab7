/*
 * Shows the current site's Letrix address and lets the user replace or remove it. Load fills the
 * controls from a given site, while the click handlers fetch the current site from the main
 * services at each click, so they keep no site pointer of their own. Paste and delete write the
 * address and the used flag together and then mark the site modified. Both do nothing while the
 * updating flag shared with the owner is set.
 */
#include "steps/contacts/fqxLetrixSheet.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxLetrixLinks.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/contacts/fqxDialogLetrix2Products.h"
#include "steps/forms/fqxDialogIServMLConfig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QToolButton *SmallButton(QWidget *parent, const QString &name, const QString &icon,
                         const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(ProgramIcon(icon));
    button->setToolTip(hint);
    return button;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The flag is held by reference, so the caller's variable must outlive this sheet, and a change
// made on either side is seen at once by the other.
TQxLetrixSheet::TQxLetrixSheet(QWidget *parent, bool &updating)
    : QWidget(parent)
    , FUpdating(updating)
{
    setObjectName(u"tabLetrix"_s);
    edtLetrixURL = new QLineEdit(this);
    edtLetrixURL->setObjectName(u"edtLetrixURL"_s);
    // Typing is blocked so that a new address comes in through the paste button, which checks it
    // first.
    edtLetrixURL->setReadOnly(true);
    sbtPasteLetrixURL = SmallButton(this, u"sbtPasteLetrixURL"_s, u"content-paste"_s, _("Paste"));
    sbtDeleteLetrixUrl =
        SmallButton(this, u"sbtDeleteLetrixUrl"_s, u"trash-can-outline"_s, _("Delete"));
    btnSubscribeForm = Button(this, u"btnSubscribeForm"_s, _("Subscribe form"));
    btnExportContactsToLetrix =
        Button(this, u"btnExportContactsToLetrix"_s, _("Export your contacts to Letrix"));
    btnMailPromoteProducts = Button(this, u"btnMailPromoteProducts"_s, _("Promote your products"));

    auto *layout = new QVBoxLayout(this);
    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(new QLabel(u"Letrix"_s, this));
    urlRow->addWidget(edtLetrixURL, 1);
    urlRow->addWidget(sbtPasteLetrixURL);
    urlRow->addWidget(sbtDeleteLetrixUrl);
    layout->addLayout(urlRow);
    // Left alignment keeps each button at its own width; without it the vertical layout would
    // stretch them across the sheet.
    for (QPushButton *button :
         {btnSubscribeForm, btnExportContactsToLetrix, btnMailPromoteProducts})
        layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(sbtPasteLetrixURL, &QToolButton::clicked, this, [this] { sbtPasteLetrixURLClick(); });
    connect(sbtDeleteLetrixUrl, &QToolButton::clicked, this, [this] { sbtDeleteLetrixUrlClick(); });
    connect(btnSubscribeForm, &QPushButton::clicked, this, [this] { btnSubscribeFormClick(); });
    connect(btnMailPromoteProducts, &QPushButton::clicked, this,
            [this] { btnMailPromoteProductsClick(); });
}

void TQxLetrixSheet::Load(const TQxSite &site)
{
    edtLetrixURL->setText(QxSettings::Get(site, TQxSite::kRowISMLLetrixUrl));
    sbtDeleteLetrixUrl->setEnabled(site.IsLetrixUsed());
}

void TQxLetrixSheet::sbtPasteLetrixURLClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (FUpdating || !site)
        return;
    // The link is cleaned before the check, so the text that is tested is the same text that is
    // shown and stored.
    const QString link = CleanLetrixLink(QGuiApplication::clipboard()->text());
    // A refused link returns before anything is written, leaving the field, the site and the
    // delete button as they were.
    if (!IsLetrixSubscribeURL(link)) {
        ProgramServices().ShowMessage(_("Please copy/paste a valid Letrix URL"));
        return;
    }
    edtLetrixURL->setText(link);
    site->SetIsLetrixUsed(true);
    QxSettings::Set(*site, TQxSite::kRowISMLLetrixUrl, link);
    site->SetModified(true);
    sbtDeleteLetrixUrl->setEnabled(true);
}

void TQxLetrixSheet::sbtDeleteLetrixUrlClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (FUpdating || !site)
        return;
    // Raises the shared flag for the rest of the handler; the rollback puts back its earlier value
    // on return.
    const QScopedValueRollback updating(FUpdating, true);
    site->SetIsLetrixUsed(false);
    QxSettings::Set(*site, TQxSite::kRowISMLLetrixUrl, QString());
    edtLetrixURL->clear();
    site->SetModified(true);
    sbtDeleteLetrixUrl->setEnabled(false);
}

void TQxLetrixSheet::btnSubscribeFormClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    TQxDialogIServMLConfig dialog(window(), *site);
    dialog.setWindowTitle(u"Letrix"_s);
    // Must come before ExecModal, which blocks until the dialog closes.
    dialog.ShowSubscribeFormOnly();
    ExecModal(dialog);
}

void TQxLetrixSheet::btnMailPromoteProductsClick()
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    if (TQxSite *site = QxMainServices().FCurrentSite)
        ::btnMailPromoteProductsClick(window(), *site);
}
