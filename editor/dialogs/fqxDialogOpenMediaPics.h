#pragma once

#include "app/fqxCustomForm.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TQxMediaLib;

// Picks pictures already in the site's media library: one size variant of the library as a grid
// of thumbnails. Made with the library, it lists the "medium" pictures at once, so that the
// caller can see from MUID whether there is anything to show before showing it.
class TQxDialogOpenMediaPics : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogOpenMediaPics(QWidget *AOwner, const TQxMediaLib *AMedia);

    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);

    // The focused picture's uid after OK; "empty" while the listed size holds no picture.
    QString MUID;
    // The uids chosen, in list order, after OK.
    QStringList MUIDs;
    // The folder listed.
    QString FPath;

    QLabel *lblSize;
    QComboBox *cbxSize;
    QListWidget *lbxPics;
    QPushButton *btnOK, *btnCancel;

    // Lists the pictures of the chosen size.
    void cbxSizeChange();
    // Takes the focused picture (and the selected ones) and closes; stays open without one or
    // when the library does not know it.
    void btnOKClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The grid's cells share the width.
    void UpdateColumns();

    const TQxMediaLib *FMedia;
    bool FMultiSelect = false;
};

// Installs the dialog as the editor's DialogOpenMediaPics, over the library of the site open.
void InstallOpenMediaPicsDialog();
