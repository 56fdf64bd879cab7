#pragma once

#include "app/fqxCustomForm.h"

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;
class QComboBox;

// One language to pick, listed by its name: a language to add to the site (every language of
// the table but those excluded), or, given the languages of a topic, the one to open it in.
class TQxDialogAddLanguage : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ALangs: codes one per line (open-topic mode when not empty); ATopicName: the topic shown
    // in the caption; AExcludeLangs: codes separated by ";" that are not offered.
    TQxDialogAddLanguage(QWidget *AOwner, const QString &ALangs, const QString &ATopicName,
                         const QString &AExcludeLangs);

    // The code of the selected entry; empty when none.
    QString SelectedCode() const;
    // The code of an entry of lbxLocaleList.
    QString CodeAt(int row) const;

    QLabel *lblNewLang;
    QListWidget *lbxLocaleList;
    QWidget *pnlCountry;
    QLabel *lblCountry;
    QComboBox *cbxCountry;
    QPushButton *btnAdd, *btnCancel;
};
