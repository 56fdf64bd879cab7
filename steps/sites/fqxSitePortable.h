#pragma once

#include "model/uqxPortableCopy.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TQxMainForm;

// The portable page of the site home: the portable folder of the open site, the direction of the
// transfer, the sites to send or fetch and the button that runs it.
class TQxSitePortable : public QWidget
{
    Q_OBJECT
public:
    TQxSitePortable(TQxMainForm &mainForm, QWidget *parent = nullptr);

    // Shows the open site's portable folder and fills the site list, as a first activation does.
    void LoadFromSite();

    // Handlers
    // Both radio buttons: fills the site list for the direction chosen.
    void rbtUSBSendClick();
    void btnBrowseUSBClick();
    void btnUSBStartClick();

    // The folders a send copies from; the program's own unless a test sets them.
    std::function<TQxPortableFolders()> FFolders;
    // Whether the portable folder lies on the program folder's device.
    TQxSameDeviceTest FSameDevice = IsOnSameStorageDevice;
    // Run after a fetch, when the site home shows the reopened site again.
    std::function<void()> FAfterFetch;

    // Components
    QLabel *lblUSBIntro = nullptr;
    QLabel *lblUSBPath = nullptr;
    QLineEdit *edtUSBPath = nullptr;
    QPushButton *btnBrowseUSB = nullptr;
    QLabel *lblUSBAction = nullptr;
    QRadioButton *rbtUSBSend = nullptr;
    QRadioButton *rbtUSBGet = nullptr;
    QLabel *lblUSBSelectWS = nullptr;
    QListWidget *lbxUSBSiteList = nullptr;
    QPushButton *btnUSBStart = nullptr;

private:
    TQxPortableFolders CurrentFolders() const;
    // The folders of the ticked sites.
    QStringList TickedFolders() const;
    void AddSiteEntry(const QString &title, const QString &folder);
    void Send(const QString &portableDir);
    void Fetch(const QString &portableDir);
    // Opens the site file again when the transfer left no site open.
    void ReopenSite(const QString &siteFile);

    TQxMainForm &FMainForm;
};
