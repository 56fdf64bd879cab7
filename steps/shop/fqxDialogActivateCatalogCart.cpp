/*
 * Lists the site's topics that show prices and turns the ticks into cart settings. The constructor
 * builds and connects the widgets, then FormCreate fills the list, keeping each topic's UID in its
 * row instead of a pointer. The two selection buttons change check states only. Nothing reaches
 * the site before btnOKClick, which looks each ticked UID up again and calls SetUseCart, so Cancel
 * leaves the topics untouched.
 */
#include "steps/shop/fqxDialogActivateCatalogCart.h"

#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The row's topic, by uid: a topic removed meanwhile is then simply not found.
constexpr int kTopicUidRole = Qt::UserRole;

} // namespace

TQxDialogActivateCatalogCart::TQxDialogActivateCatalogCart(QWidget *AOwner, TQxSite &site)
    : TQxCustomDialog(AOwner)
    , FSite(site)
{
    setObjectName(u"QxDialogActivateCatalogCart"_s);
    setWindowTitle(_("Activate the e-Commerce features and the shopcart of your site"));
    setMinimumSize(800, 500);

    lblCatalogs = new QLabel(_("Select the catalogs that need to use a shopping cart"), this);
    lblCatalogs->setObjectName(u"lblCatalogs"_s);
    lvwCatalogs = new QListWidget(this);
    lvwCatalogs->setObjectName(u"lvwCatalogs"_s);
    sbtSelectAll =
        MakeSpeedButton(this, u"sbtSelectAll"_s, u"checkbox-multiple-outline"_s, _("Select all"));
    sbtUnselectAll = MakeSpeedButton(this, u"sbtUnselectAll"_s,
                                     u"checkbox-multiple-blank-outline"_s, _("Unselect all"));
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *tools = new QHBoxLayout;
    tools->addWidget(sbtSelectAll);
    tools->addWidget(sbtUnselectAll);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCatalogs);
    layout->addWidget(lvwCatalogs, 1);
    layout->addLayout(tools);
    layout->addLayout(buttons);

    connect(sbtSelectAll, &QToolButton::clicked, this, [this] { sbtSelectAllClick(sbtSelectAll); });
    connect(sbtUnselectAll, &QToolButton::clicked, this,
            [this] { sbtSelectAllClick(sbtUnselectAll); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Needs lvwCatalogs, so it can run only once the widgets above exist.
    FormCreate();
    AfterConstruction();
}

void TQxDialogActivateCatalogCart::FormCreate()
{
    // Clearing first lets a second call rebuild the list instead of appending duplicates, but it
    // also drops the ticks the user had changed.
    lvwCatalogs->clear();
    // Without a topic list the dialog stays empty, and OK then changes nothing.
    if (!FSite.FTopicList)
        return;
    for (const TQxTopic *topic : FSite.FTopicList->Topics()) {
        if (!topic->UsePrice())
            continue;
        QString caption = topic->TopicTextTitle();
        if (caption.isEmpty())
            caption = topic->TopicName();
        // Passing the list as parent appends the row and gives the list its ownership.
        auto *row = new QListWidgetItem(caption, lvwCatalogs);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
        row->setData(kTopicUidRole, topic->GetTopicUID());
    }
}

void TQxDialogActivateCatalogCart::sbtSelectAllClick(QObject *Sender)
{
    // Compared by address, which is why the connections pass the button itself.
    const Qt::CheckState state = Sender == sbtSelectAll ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvwCatalogs->count(); ++i)
        lvwCatalogs->item(i)->setCheckState(state);
}

void TQxDialogActivateCatalogCart::btnOKClick()
{
    for (int i = 0; i < lvwCatalogs->count(); ++i) {
        const QListWidgetItem *row = lvwCatalogs->item(i);
        if (row->checkState() != Qt::Checked)
            continue;
        if (TQxTopic *topic = FSite.GetTopicFromUID(row->data(kTopicUidRole).toString()))
            topic->SetUseCart(true);
    }
    // The result is mrOK even when no row was ticked, so it does not tell the caller whether a
    // topic changed.
    done(mrOK);
}
