#pragma once

// The optimizer's dead-link page: the site's external links with their place, and the check
// that sends one request per link and marks each as working, doubtful or dead. The requests run
// side by side (SharedUni/sNKLinkCheck) while the window keeps processing its events; the
// verdicts show in list order.

#include "SharedUni/sNKLinkCheck.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQxSite;

class TQxDeadLinksPage : public QWidget
{
    Q_OBJECT

public:
    // The state pictures of the list, as item image indexes.
    enum TLinkImage { liUnknown = 0, liOK = 1, liKO = 2, liWarning = 3 };
    static constexpr int kImageRole = Qt::UserRole;
    static constexpr int kTopicUIDRole = Qt::UserRole + 1;

    explicit TQxDeadLinksPage(QWidget *parent = nullptr);

    // Shows the page for the link list of the optimizer's dead-link row (its advice after the
    // first "<br>"): intro, columns, list and status.
    void Open(const QString &linkList);
    // One item per line "address²place²text", the place possibly "uid=place".
    void FillExternalLinks(const QString &text);
    void btnStartDeadLinkCheckClick();
    void lvwExternalLinksDblClick(QTreeWidgetItem *item, int column);
    void btnOTDeadLinkBackClick();
    // The dead links of the list as the optimizer's report lines; empty without any.
    QString DeadLinksReport() const;
    bool Running() const { return FRunning; }

    // Seams; the defaults act on the current site and the main window.
    std::function<TQxSite *()> FSite;
    // Off while a check runs: the controls elsewhere that could start another job.
    std::function<void(bool enabled)> FEnableOthers;
    std::function<bool()> FInternetAvailable;
    std::function<void(const QString &url)> FOpenURL;
    std::function<void(int frameID, int tag)> FGotoFrame;
    // Selects the site language of that code in the main window, when it has it.
    std::function<void(const QString &code)> FSelectLanguage;
    std::function<void()> FOnBack;
    TLinkCheckOptions FCheckOptions;

    QLabel *NKLabel6 = nullptr, *htmlOptDeadLinkIntro = nullptr,
           *lblDeadLinkCheckStatus = nullptr, *imgOptDeadlinkWait = nullptr,
           *imgOptOK = nullptr, *imgOptKO = nullptr, *imgOptUnknown = nullptr,
           *imgOptRecom = nullptr;
    QPushButton *btnStartDeadLinkCheck = nullptr, *btnOTDeadLinkBack = nullptr;
    QProgressBar *pgbOptLinkScan = nullptr;
    QTreeWidget *lvwExternalLinks = nullptr;

private:
    TQxSite *Site() const;
    void SetStatus(const QString &text, const QColor &color, bool bold);
    bool FRunning = false;
};
