#pragma once

#include "app/fqxCustomForm.h"
#include "editor/dialogs/uqxShareButtons.h"

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TQxTopic;

// The social share buttons of the pages: which networks the site shows (site-wide, written at
// OK), the sharing message of the topic, and where on the topic and how aligned the buttons
// appear, which the caller presets and stores. While a Facebook button is chosen and the topic
// has no Open Graph data, a warning offers the Open Graph part of the page meta data dialog.
class TQxDialogShareButtons : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogShareButtons(QWidget *AOwner, TQxTopic *ATopic);

    // A topic that is no page has none of the page options: they are hidden, the dialog shrinks.
    void HidePageOptions();

    QLabel *lblNetworks;
    QCheckBox *chkFB, *chkFBShare, *chkTW, *chkLIN, *chkWA, *chkPI;
    QLabel *imgFBLike, *imgFBShare, *imgTW, *imgLIN, *imgWA, *imgPI;
    // The boxes and pictures in the order of ShareNetworks().
    std::array<QCheckBox *, kShareNetworkCount> FNetworkBoxes{};
    std::array<QLabel *, kShareNetworkCount> FNetworkPictures{};
    // Kept for older layouts: never shown, read or written.
    QCheckBox *chkSkype;
    QLabel *imgSkype;

    // The page options, preset and read by the caller.
    QLabel *nklPO;
    QRadioButton *rbtPOAll, *rbtPOOne, *rbtPOCustom;
    QWidget *pnlPOOne;
    QLabel *lblSharingMsg;
    QLineEdit *edtSharingMsg;
    QLabel *lblAlign;
    QComboBox *cbxAlign;

    QFrame *pnlOGWarning;
    QLabel *lblOGWarningTitle, *lblOGWarning;
    QPushButton *btnOG;
    QPushButton *btnOK, *btnCancel;

    // Shows the Open Graph warning when it applies (on both Facebook boxes).
    void chkFBClick();
    // The sharing message is edited only for the "once at the end" option.
    void rbtPOOneClick();
    // The Open Graph tab of the page meta data dialog alone; the warning is weighed again after
    // its OK.
    void btnOGClick();
    void btnOKClick();

private:
    void LoadLocalizedPictures();

    TQxTopic *FTopic;
};

// Installs the dialog as the editor's DialogShareButtons.
void InstallShareButtonsDialog();
