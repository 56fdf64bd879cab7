#pragma once

#include "app/fqxCustomForm.h"
#include "model/uqxZoneList.h"

#include <QAbstractItemModel>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

// The countries of a zone tree as the rows of a tree view: a three-state check box per country,
// a two-state one per shown state, bold when ticked, the store's country and state in blue.
class TQxZoneTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    TQxZoneTreeModel(TQxZoneTree &tree, const QString &storeCnt, const QString &storeSta,
                     QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The country of a row, whether the row is the country's or one of its states'; -1 for none.
    int CountryOf(const QModelIndex &index) const;
    bool IsState(const QModelIndex &index) const;
    // Tells the view that every check (and the store's colour) may have changed.
    void ChecksChanged();
    // Shows or hides a country's states in the tree; false when it has none to show.
    bool ShowStates(int country);
    void HideStates(int country);

signals:
    // The user ticked or unticked a node.
    void Checked();

private:
    TQxZoneTree &FTree;
    const QString &FStoreCnt;
    const QString &FStoreSta;
};

// The countries (and states) a shop setting covers: the countries sold to with the store's own
// place (made with "*": every country, the states switchable), or a zone among the site's own
// countries (any other list, ";FR;DE;USCA;"). The caller sets the prompt, the store and the
// selection before showing it and reads GetCountries after OK.
class TQxDialogSelectCountries : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogSelectCountries(QWidget *AOwner, const QString &ACountryList, bool AAllowNoSel);

    // False when there was no country file to read: the dialog is not to be shown.
    bool FLoaded = false;
    bool FIsUpdating = false;
    bool FAllCountries = false;
    QString FCountryList;
    bool FAllowNoSel = false;
    QString FStoreCnt;
    QString FStoreSta;

    QLabel *lblCntList;
    QComboBox *cbxSelect;
    QTreeView *VST;
    QPlainTextEdit *mmoSelCountries;
    QLabel *lblSelection;
    QCheckBox *chkUseStates;
    QLabel *lblStoreCnt;
    QComboBox *cbxStoreCnt;
    QPushButton *btnOK, *btnCancel;

    const TQxZoneTree &Tree() const { return FTree; }
    TQxZoneTreeModel &Model() { return *FModel; }

    void SetCountries(const QString &cnt, bool bUnselectAll);
    void SelectAll(bool bCheck);
    QString GetCountries(bool bFullNames) const;
    // The same with the counts; rebuilds the store list when asked to.
    QString GetCountries(bool bFullNames, int &nCnt, int &nStates, QComboBox *storeCnt);

    void btnOKClick();
    void cbxSelectChange();
    void cbxStoreCntChange();
    void chkUseStatesClick();
    void VSTChange();

private:
    void RefreshSummary();
    void SetUseStatesFont();

    TQxZoneTree FTree;
    TQxZoneTreeModel *FModel = nullptr;
};
