#pragma once

#include "app/fqxCustomForm.h"

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

// How the folded paragraphs of a topic unfold: each on its own, or one at a time. The caller
// checks the topic's choice and stores it after OK.
class TQxDialogToggleParagConfig : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogToggleParagConfig(QWidget *AOwner);

    // The caption: "Configure" + " " + "Folding" in the user's language, the other way round in
    // German, where the noun comes first.
    static QString Caption();

    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    QLabel *Label1;
    QRadioButton *rbtAccordeonUnfoldDefault, *rbtAccordeonUnfoldOnlyOne;
    QPushButton *btnDirectPublish;
    QPushButton *btnOK, *btnCancel;

    void btnDirectPublishClick();
};

// Installs the dialog as the editor's DialogToggleParagConfig.
void InstallToggleParagConfigDialog();
