#pragma once

#include "app/fqxCustomForm.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QToolButton;
class TQxDrawnComboBox;
class TQxEntryPictureBox;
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
    TQxEntryPictureBox *pbxPicture;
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
};

// Draws the picture file on white in the box, shrunk to fit it and centred; without a readable
// file the box is only white.
void PaintEntryPicture(QPainter &painter, const QRect &box, const QString &fileName);
// The picture file chosen in the picture dialog; empty when none was chosen.
QString ChooseEntryPicture(QWidget *owner, const QString &current);

// The picture of an entry editor: the file drawn fitted on white, with a hand cursor; a click
// asks for another picture as the Browse button does. It shows the file its editor holds, so
// the editor's field stays the one truth.
class TQxEntryPictureBox : public QWidget
{
    Q_OBJECT

public:
    TQxEntryPictureBox(QWidget *parent, const QString &name, QSize size, const QString &AFile);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const QString &FFile;
};

// The Browse and Delete buttons of an entry editor's picture.
void MakeEntryPictureButtons(QWidget *parent, QPushButton *&btnBrowseImg,
                             QPushButton *&btnDeleteImg);
// Asks for a picture (through choose when set, else the picture dialog) and puts it in file;
// false, file unchanged, when nothing readable was chosen.
bool BrowseEntryPicture(QWidget *owner, QString &file, const std::function<QString()> &choose);

// Installs the dialog as the editor's DialogEditCard.
void InstallEditCardDialog();
