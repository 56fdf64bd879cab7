#pragma once
#include <QWidget>
#include <functional>
class TQxMainForm;
// The summary page of the site home: the open site at a glance and a few site-wide values.
class TQxSiteSummary : public QWidget
{
    Q_OBJECT
public:
    TQxSiteSummary(TQxMainForm &mainForm, QWidget *parent = nullptr);
    // Fills the page from the open site; writes nothing into the site.
    void LoadSummary();
    // Counts the open site's advice and shows the number.
    void RefreshAdvice();
    // The line of the site's size.
    void RefreshSiteSizeLabel();
    // The "Last backup" line asks the site home for its backup page.
    std::function<void()> OnShowBackupPage;
};
