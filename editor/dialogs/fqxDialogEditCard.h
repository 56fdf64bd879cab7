#pragma once

#include "app/fqxCustomForm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QToolButton;
class QWidget;
class TQxDrawnComboBox;
class TQxTopic;

// Edits one card (name, picture, description, link) or, once SetRatingValue made it a rating
// editor, one rating (author, picture, message, mark). It stores nothing: the caller reads the
// fields back after OK.
class TQxDialogEditCard : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogEditCard(QWidget *AOwner, TQxTopic *ACurrentTopic, bool ANewVal,
                      const QString &AImgFile);

    // Makes the dialog a rating editor with the mark AVal ("3.5") chosen; an unknown mark
    // chooses "5".
    void SetRatingValue(const QString &AVal);
    // The value part of the chosen mark.
    QString RatingValue() const;

    TQxTopic *FCurrentTopic;
    // The full path of the picture; empty for none.
    QString FNewImg;
    // Chooses the picture file; unset, the picture dialog asks. Empty: nothing chosen.
    std::function<QString()> FChoosePicture;

    QLabel *lblName;
    QLineEdit *edtName;
    QWidget *pnlRating;
    QLabel *lblRating;
    TQxDrawnComboBox *cbxRating;
    QLabel *Label2;
    QWidget *pbxPicture;
    QLabel *Label4;
    QPushButton *btnBrowseImg, *btnDeleteImg;
    QLabel *lblDescription;
    QPlainTextEdit *mmoText;
    QToolButton *btnLink, *imgUnlink;
    QLineEdit *edtLink;
    QPushButton *btnOK, *btnCancel;

    void btnBrowseImgClick();
    void btnDeleteImgClick();
    void btnLinkClick();
    void imgUnlinkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Draws the picture file on white in the box, shrunk to fit it and centred; without a readable
// file the box is only white.
void PaintEntryPicture(QPainter &painter, const QRect &box, const QString &fileName);
// The picture file chosen in the picture dialog; empty when none was chosen.
QString ChooseEntryPicture(QWidget *owner, const QString &current);

// Installs the dialog as the editor's DialogEditCard.
void InstallEditCardDialog();
