#pragma once

#include "app/fqxCustomForm.h"

#include <QSize>
#include <QString>

class QCheckBox;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class TNKColorBox;
class TNKColorDialog;
class TQxDrawnComboBox;

// Chooses the icon of a link, of a value or of a text: a glyph of the icon font with a size, a
// position and a colour, a symbol character with a size and a colour, or a picture file of the
// user's own; "No icon" removes it. The current icon comes as icon segments; the dialog writes
// nothing into the site: the caller reads the fields after OK.
class TQxDialogBrowseIcon : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ADefaultIconFilename: the current icon as icon segments, empty for a new one. AInsideLink:
    // the icon belongs to a link or to a value outside the text (no colour, no position, but an
    // alignment).
    TQxDialogBrowseIcon(QWidget *AOwner, const QString &ADefaultIconFilename, bool AInsideLink);
    ~TQxDialogBrowseIcon() override;

    // After OK: the chosen glyph's classes, the path of a picture file chosen with Browse, or the
    // own picture it was opened on; empty after "No icon".
    QString FSelIcon;
    QString FSelSymbol;  // the chosen symbol character
    QString FSymbolSize; // the symbol's CSS size; empty for the normal size
    QString FSelPos;     // the position class of a picture file
    QString FSelColor;   // the HTML colour of the glyph or symbol; empty for the automatic one
    bool FFormerIconFont = false;
    int FOriginalPos = 0; // the position entry of the icon it was opened on
    bool FInsideLink = false;
    bool FUpdating = false;

    QLabel *lblFAIconSize;
    TQxDrawnComboBox *cbxFAIconSize;
    QLabel *lblColor;
    TNKColorBox *nklColor;
    QLabel *lblIconAlign;
    TQxDrawnComboBox *cbxIconAlign;
    QLabel *lblIconPos;
    TQxDrawnComboBox *cbxIconPos;
    QRadioButton *rbtIcon, *rbtSymbol;
    QListWidget *lvwFA;
    QListWidget *lvwSymbols;
    QSize ilFA{8, 8}; // the spacing of the items of both lists
    QCheckBox *chkUseIconFile;
    QWidget *pbxPicture;
    QToolButton *sbtBrowseIcon;
    QPushButton *btnOK, *btnNoIcon, *btnCancel;

    // The family the glyph list draws with; empty when the icon font could not be added.
    QString IconFontFamily() const { return FFontFamily; }

    void FillSymbolList();
    void UpdateButtons();
    void rbtSymbolClick();
    void cbxFAIconSizeChange();
    void nklColorChange();
    void nklColorTranslateColorDialog(TNKColorDialog *dialog);
    void chkUseIconFileClick();
    void sbtBrowseIconClick();
    void pbxPicturePaint(QPainter &painter);
    void btnOKClick();
    void btnNoIconClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SelectSizeEntry(int entry);
    bool HasSelection() const;
    void ClearSelections();

    int FFontId = -1;
    QString FFontFamily;
};

// Installs the dialog as the editor's DialogBrowseIcon.
void InstallBrowseIconDialog();
