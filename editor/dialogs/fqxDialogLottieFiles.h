#pragma once

#include "app/fqxCustomForm.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QWebEngineView;
class QWidget;

// Lets the user pick an animation from a gallery of playing animations: the catalogue's newest
// ones or those used recently. A click on an animation chooses it; OK hands back its address.
class TqxDialogLottieFiles : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TqxDialogLottieFiles(QWidget *AOwner);

    // Fills the categories and shows the first. False when there is no animation to show at
    // all: the "More animations..." message has then been shown, and the dialog is not to be.
    bool Start();

    // What an alert of the gallery says: only an address the gallery lists is taken.
    void crmLottieFilesJsdialog(const QString &message);

    void cbxLottieCategoryChange();
    void btnMoreLottieAnimClick();

    // The addresses of the current category, in gallery order.
    QStringList FLottieFiles;
    // The chosen animation's address; the result.
    QString FLottieURL;

    // Where these come from, replaceable before Start().
    QString FRecentFileName; // the recent list ("lottie.ini" of the writable folder)
    QString FRecentPage;     // the catalogue's page of recent animations
    QString FPlayerBase;     // the folder the gallery's player address resolves against
    int FPageTimeoutMs = 10000;
    // Shows the message of "More animations..."; unset, the program's information box.
    std::function<void(const QString &)> FShowInfo;

    QLabel *lblCategory;
    QComboBox *cbxLottieCategory;
    QLabel *lblSelect;
    QWidget *crwLottieFiles;
    QWebEngineView *crmLottieFiles;
    QPushButton *btnMoreLottieAnim;
    QPushButton *btnOK, *btnCancel;

private:
    Q_INVOKABLE void WMLottieFilesJsDialog();
    void ShowGallery();

    QString FMessageText;
};

// The text of the "More animations..." message, with its links.
QString MoreLottieAnimationsText();

// Installs the dialog as the editor's DialogLottieFiles.
void InstallLottieFilesDialog();
