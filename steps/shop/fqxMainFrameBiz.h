#pragma once

#include "app/fqxCustomForm.h"

#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QTabWidget;
class QToolButton;
class TDzHTMLText;
class TQxShopPage;
class TShape;

// The title of the page shown first: a " & " of its caption reads " y " in Spanish and " e " in
// Italian and Portuguese; other languages keep it.
QString ShopStepTitle(const QString &caption, const QString &uiLanguage);
// The page index [General] "LastBizTab" stands for: 0 (the store page) for a value below 0, the
// last page for one beyond it.
int ShopStepFirstPage(int lastBizTab);

// The shop step: a side menu of the twelve settings pages of the shop and, beside it, the page
// chosen. The pages are made once, docked, and read the site only when shown; each writes its
// changes at once. A strip over the pages tells the user while the site sells nothing.
class TQxMainFrameBiz : public TQxCustomMainForm
{
    Q_OBJECT

public:
    explicit TQxMainFrameBiz(QWidget *owner = nullptr);
    ~TQxMainFrameBiz() override;

    void OnActivate(bool bActivate, int Tag) override;
    void ShowSidePanel(bool bShow) override;
    bool IsSidePanelVisible() override;

    // Shows the page of the active sheet, loaded afresh.
    void tabECommerceChange();
    // The click of a menu entry; an activation's tag gives its entry too.
    void OnSubmenuClick(QObject *Sender);
    // Docks a page into its sheet, named after it.
    void insertChildForm(QWidget *sheet, TQxShopPage *page);

    // The page docked in a sheet ("tabShopcart"); null when there is none.
    TQxShopPage *PageOfSheet(const QString &sheetName) const;
    // The menu entry that opens a tag's page (2 ... 13); null for other tags.
    QToolButton *MenuEntryOfTag(int Tag) const;

    QFrame *pnlSidebar = nullptr;
    TShape *shpST = nullptr;
    QFrame *pnlContent = nullptr;
    QLabel *lblMainTitle = nullptr;
    QFrame *pnlInfoCartDisabled = nullptr;
    TDzHTMLText *lblInfoCartDisabled = nullptr;
    QTabWidget *tabECommerce = nullptr;
    QToolButton *FSelectedMenuLabel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildSidebar();
    void BuildPages();
    void CreatePages();
    void PlaceMarker();

    QList<QToolButton *> FMenuEntries;
};
