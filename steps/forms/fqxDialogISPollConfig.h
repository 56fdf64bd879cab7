#pragma once

#include "app/fqxCustomForm.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TNKColorBox;
class TQxPollList;
class TQxSite;
class TXMLTag;

// The site's polls and how they look: a list of polls to create, rename, edit, reorder the
// choices of, delete or clear the votes of on the web host, and the presentation settings. The
// dialog edits a copy of the list; OK writes the copy and the settings into the site, Cancel
// writes nothing (only the ids handed to polls created meanwhile stay used).
class TQxDialogISPollConfig : public TQxCustomDialog
{
    Q_OBJECT

public:
    // pollIndex: the poll shown first; -1 (or a place outside the list) for none.
    TQxDialogISPollConfig(QWidget *AOwner, TQxSite &site, int pollIndex);
    ~TQxDialogISPollConfig() override;

    std::unique_ptr<TQxPollList> FPolls;

    QTabWidget *pgcMain;
    QWidget *tsPolls, *tsSettings;
    QStackedWidget *pgcPolls;
    QWidget *tsPoll, *tsNewPoll;
    // The poll page.
    QListWidget *lbxPolls;
    QToolButton *btnAddPoll, *btnDeletePoll;
    QLineEdit *edtPollName;
    QPlainTextEdit *mmoPollIntro;
    QListWidget *lbxChoices;
    QToolButton *btnEditChoice, *btnChoiceUp, *btnChoiceDown;
    QCheckBox *chkMultipleVotes, *chkShowPollName;
    QPushButton *btnResetVotes;
    // The new-poll page.
    QLineEdit *edtNewTitle;
    QPlainTextEdit *mmoNewIntro, *mmoNewChoices;
    QCheckBox *chkNewMultipleVotes;
    QLabel *lblNewPollNote;
    QPushButton *btnCreatePoll, *btnBack;
    // The settings page.
    QCheckBox *chkResultLink, *chkTotalVotes;
    TNKColorBox *clrGraphColor, *clrVotedColor;
    QComboBox *cbxFading, *cbxVoteStyle, *cbxResultStyle;
    QLabel *lblResultStyle;
    QPushButton *btnOK, *btnCancel;

    // The poll of the list's current entry; null for none.
    TXMLTag *SelectedPoll() const;
    // Fills the list from the copy: after a creation the last poll is selected, else the first;
    // an empty list shows the new-poll page (with OK enabled right after a deletion).
    void FillList(bool afterDeletion, bool selectLast);
    void ShowSelectedPoll();
    void ShowNewPollPage(bool okEnabled);

    void btnAddPollClick();
    void btnBackClick();
    void btnCreatePollClick();
    void btnDeletePollClick();
    void btnEditChoiceClick();
    void MoveChoice(int delta);
    void edtPollNameExit();
    void btnResetVotesClick();
    void btnOKClick();

    // Sends the reset request; tests answer it themselves. Empty: the program's HTTP POST.
    std::function<bool(const TQxSite &, const QString &pollId)> FResetVotes;

private:
    void LoadSettings();
    void StoreSettings();
    void PrefillNewPoll();
    void UpdateResultStyle();
    void StoreChoices(const QStringList &lines);
    QStringList ChoiceLines() const;
    void DrawStyle(QComboBox *box, QPainter *painter, int index, const QRect &rect,
                   int styleOffset);

    TQxSite &FSite;
    bool FUpdating = false;
};

// Installs the dialog as the editor's DialogISPollConfig.
void InstallPollConfigDialog();
