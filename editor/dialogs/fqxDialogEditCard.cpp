/*
 * Edits the name, picture, text and link of a card, and serves for ratings as well once
 * SetRatingValue has relabelled the form and swapped the link buttons for a list of marks. FNewImg
 * holds the path of the chosen picture, and the browse and delete handlers change it together with
 * the widgets that depend on it. The hook fills the fields after construction, runs the dialog and
 * reads them back. The picture functions take their owner and path as arguments, so they do not
 * depend on this dialog.
 */
#include "editor/dialogs/fqxDialogEditCard.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxEntryAnchor.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The marks, shown by their name, stored by their value.
const QStringList kRatings = {u"0=0"_s, u"½=0.5"_s,   u"1=1"_s, u"1 ½=1.5"_s,
                              u"2=2"_s, u"2 ½=2.5"_s, u"3=3"_s, u"3 ½=3.5"_s,
                              u"4=4"_s, u"4 ½=4.5"_s, u"5=5"_s};

} // namespace

// Paints white first, so that an empty path, a missing file or a picture without a size leaves a
// blank box instead of old pixels.
void PaintEntryPicture(QPainter &painter, const QRect &box, const QString &fileName)
{
    painter.fillRect(box, Qt::white);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    TBitmap32 bitmap;
    LoadPictureFile(bitmap, fileName);
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return;
    // Transparency is resolved against white before scaling, so that the resampler mixes edge
    // pixels with the background colour rather than with whatever colour lies under transparent
    // ones.
    BlendBitmapOnColor(bitmap, clWhite);
    ResizeBitmapToFit(bitmap, box.width(), box.height(), u"TLinearResampler"_s);
    const QImage fitted = bitmap.ToImage();
    // Centres the picture in the box. In a box of 266 by 224 a picture fitted to 266 by 149 gets a
    // left offset of 0 and a top offset of 37.5, rounded to 38.
    painter.drawImage(box.left() + qRound((box.width() - fitted.width()) / 2.0),
                      box.top() + qRound((box.height() - fitted.height()) / 2.0), fitted);
}

// Returns an empty string when the user cancels, and also when the selection is empty, since
// value(0) does not fail on an empty list. Only the first picture of a selection counts.
QString ChooseEntryPicture(QWidget *owner, const QString &current)
{
    TQxSysDialogBrowsePicture dialog(owner, current);
    if (!dialog.Execute())
        return {};
    return dialog.SelectedPics().value(0);
}

TQxEntryPictureBox::TQxEntryPictureBox(QWidget *parent, const QString &name, QSize size,
                                       const QString &AFile)
    : QWidget(parent)
    , FFile(AFile)
{
    setObjectName(name);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
}

void TQxEntryPictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintEntryPicture(painter, rect(), FFile);
}

void TQxEntryPictureBox::mouseReleaseEvent(QMouseEvent *)
{
    Q_EMIT clicked();
}

// Sets both pointers of the caller; the buttons belong to parent, which deletes them.
void MakeEntryPictureButtons(QWidget *parent, QPushButton *&btnBrowseImg,
                             QPushButton *&btnDeleteImg)
{
    btnBrowseImg = new QPushButton(_("Browse..."), parent);
    btnBrowseImg->setObjectName(u"btnBrowseImg"_s);
    // Push buttons in a dialog are auto-default in Qt, so Enter could open the picture browser or
    // delete the picture instead of confirming. Both buttons opt out of that.
    btnBrowseImg->setAutoDefault(false);
    btnDeleteImg = new QPushButton(_("Delete"), parent);
    btnDeleteImg->setObjectName(u"btnDeleteImg"_s);
    btnDeleteImg->setAutoDefault(false);
}

// Asks choose for a path if one is given, otherwise opens the picture dialog. The variable file
// changes only when the result is true, so a cancel or a path that is no existing file leaves the
// previous picture in place.
bool BrowseEntryPicture(QWidget *owner, QString &file, const std::function<QString()> &choose)
{
    const QString chosen = choose ? choose() : ChooseEntryPicture(owner, file);
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return false;
    file = chosen;
    return true;
}

TQxDialogEditCard::TQxDialogEditCard(QWidget *AOwner, TQxTopic *ACurrentTopic, bool ANewVal,
                                     const QString &AImgFile)
    : TQxCustomDialog(AOwner)
    , FCurrentTopic(ACurrentTopic)
    , FNewImg(AImgFile)
{
    setObjectName(u"QxDialogEditCard"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // ANewVal affects nothing but this title. SetRatingValue later replaces the title altogether.
    setWindowTitle((ANewVal ? _("Add") : _("Edit")) + u' ' + _("Card").toLower());
    setMinimumSize(480, 650);
    TDataModule1 *module = DataModule1();

    lblName = new QLabel(_("Name"), this);
    lblName->setObjectName(u"lblName"_s);
    edtName = new QLineEdit(this);
    edtName->setObjectName(u"edtName"_s);
    pnlRating = new QWidget(this);
    pnlRating->setObjectName(u"pnlRating"_s);
    lblRating = new QLabel(_("Rating"), pnlRating);
    lblRating->setObjectName(u"lblRating"_s);
    cbxRating = new TQxDrawnComboBox(pnlRating);
    cbxRating->setObjectName(u"cbxRating"_s);
    cbxRating->addItems(kRatings);
    cbxRating->setMaxVisibleItems(20);
    // The entries are strings such as "1 ½=1.5" that hold both name and value, so their painting
    // is handed to DrawEntryName. The capture copies the pointer to the list, not the list.
    cbxRating->SetDrawItem(
        [list = cbxRating](QPainter *painter, int index, const QRect &rect, bool selected) {
            DrawEntryName(list, painter, index, rect, selected);
        },
        24);
    pnlRating->hide();

    Label2 = new QLabel(_("Picture"), this);
    Label2->setObjectName(u"Label2"_s);
    pbxPicture = new TQxEntryPictureBox(this, u"pbxPicture"_s, QSize(266, 224), FNewImg);
    Label4 = new QLabel(_("No picture"), this);
    Label4->setObjectName(u"Label4"_s);
    Label4->setAlignment(Qt::AlignCenter);
    // The same size as the picture box, so that the two can replace each other without moving the
    // rest of the form.
    Label4->setFixedSize(266, 224);
    MakeEntryPictureButtons(this, btnBrowseImg, btnDeleteImg);

    lblDescription = new QLabel(_("Description"), this);
    lblDescription->setObjectName(u"lblDescription"_s);
    mmoText = new QPlainTextEdit(this);
    mmoText->setObjectName(u"mmoText"_s);
    mmoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnLink = new QToolButton(this);
    btnLink->setObjectName(u"btnLink"_s);
    btnLink->setAutoRaise(true);
    btnLink->setText(_("Link"));
    btnLink->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgUnlink = new QToolButton(this);
    imgUnlink->setObjectName(u"imgUnlink"_s);
    imgUnlink->setAutoRaise(true);
    imgUnlink->setCursor(Qt::PointingHandCursor);
    imgUnlink->setToolTip(_("Delete") + u' ' + _("Link").toLower());
    imgUnlink->hide();
    // Without a data module the two link buttons simply have no icons.
    if (module) {
        btnLink->setIcon(module->Icon(u"link-variant"_s));
        imgUnlink->setIcon(module->Icon(u"trash-can-outline"_s));
    }
    // The field stays hidden and read-only: it carries the HTML of the link between the hook,
    // which sets and reads it, and btnLinkClick, which edits it.
    edtLink = new QLineEdit(this);
    edtLink->setObjectName(u"edtLink"_s);
    edtLink->setReadOnly(true);
    edtLink->hide();

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *rating = new QVBoxLayout(pnlRating);
    rating->setContentsMargins(0, 0, 0, 0);
    rating->addWidget(lblRating);
    rating->addWidget(cbxRating);
    auto *name = new QVBoxLayout;
    name->addWidget(lblName);
    name->addWidget(edtName);
    // The rating stands right of the name, 5 pixels away.
    auto *top = new QHBoxLayout;
    top->setSpacing(5);
    top->addLayout(name, 1);
    top->addWidget(pnlRating, 0, Qt::AlignBottom);
    auto *pictureButtons = new QHBoxLayout;
    pictureButtons->addStretch();
    pictureButtons->addWidget(btnBrowseImg);
    pictureButtons->addWidget(btnDeleteImg);
    pictureButtons->addStretch();
    auto *link = new QHBoxLayout;
    link->addWidget(btnLink);
    link->addWidget(imgUnlink);
    link->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addWidget(Label2);
    layout->addWidget(pbxPicture, 0, Qt::AlignHCenter);
    layout->addWidget(Label4, 0, Qt::AlignHCenter);
    layout->addLayout(pictureButtons);
    layout->addSpacing(6);
    layout->addWidget(lblDescription);
    layout->addWidget(mmoText, 1);
    layout->addLayout(link);
    layout->addWidget(edtLink);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Only the path is tested here, not the file. A path whose file is gone still enables Delete
    // and shows the box, which then paints plain white.
    btnDeleteImg->setEnabled(!FNewImg.isEmpty());
    pbxPicture->setVisible(btnDeleteImg->isEnabled());
    // Exactly one of the picture box and the "No picture" label shows. The test is relative to the
    // dialog, which is not on screen yet.
    Label4->setVisible(!pbxPicture->isVisibleTo(this));

    connect(pbxPicture, &TQxEntryPictureBox::clicked, this, [this] { btnBrowseImgClick(); });
    connect(btnBrowseImg, &QPushButton::clicked, this, [this] { btnBrowseImgClick(); });
    connect(btnDeleteImg, &QPushButton::clicked, this, [this] { btnDeleteImgClick(); });
    connect(btnLink, &QToolButton::clicked, this, [this] { btnLinkClick(); });
    connect(imgUnlink, &QToolButton::clicked, this, [this] { imgUnlinkClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
}

// Turns the card form into the rating form and selects the mark AVal. There is no way back, so a
// dialog serves either a card or a rating.
void TQxDialogEditCard::SetRatingValue(const QString &AVal)
{
    setWindowTitle(_("Rating"));
    lblName->setText(_("Author"));
    lblDescription->setText(_("Message"));
    // A rating has no link: the message takes the link button's room.
    btnLink->hide();
    imgUnlink->hide();
    pnlRating->show();
    int index = -1;
    // Looks for the value behind the equals sign first. The sign is part of the search: "5" must
    // find "5=5" and not "½=0.5", which also ends in 5. The value "0.5" gives index 1.
    for (int i = 0; i < cbxRating->count() && index < 0; ++i)
        if (cbxRating->itemText(i).endsWith(u'=' + AVal))
            index = i;
    // The second pass accepts a whole entry, so "4 ½=4.5" gives index 9, which the first pass
    // would have missed.
    for (int i = 0; i < cbxRating->count() && index < 0; ++i)
        if (cbxRating->itemText(i) == AVal)
            index = i;
    // An unknown or empty value selects the last entry, the highest mark.
    cbxRating->setCurrentIndex(index < 0 ? cbxRating->count() - 1 : index);
}

QString TQxDialogEditCard::RatingValue() const
{
    return cbxRating->currentIndex() < 0 ? QString() : EntryValue(cbxRating->currentText());
}

void TQxDialogEditCard::btnBrowseImgClick()
{
    if (!BrowseEntryPicture(this, FNewImg, FChoosePicture))
        return;
    btnDeleteImg->setEnabled(true);
    Label4->hide();
    pbxPicture->show();
    // If the box was already visible, show does nothing, so a repaint is requested explicitly to
    // display the new picture.
    pbxPicture->update();
}

// Forgets the path and brings the label back; the picture file itself is not touched.
void TQxDialogEditCard::btnDeleteImgClick()
{
    FNewImg.clear();
    btnDeleteImg->setEnabled(false);
    pbxPicture->hide();
    Label4->show();
}

void TQxDialogEditCard::btnLinkClick()
{
    // The current HTML of the link is passed in as the starting value. No result means that
    // nothing was decided, and the link stays as it was.
    const std::optional<TQxEntryLink> link =
        EditEntryLink(this, FCurrentTopic, edtLink->text(), TQxEntryAnchorKind::Card, false, true);
    if (!link)
        return;
    edtLink->setText(EntryAnchorHtml(*link, TQxEntryAnchorKind::Card));
    imgUnlink->show();
}

void TQxDialogEditCard::imgUnlinkClick()
{
    edtLink->clear();
    imgUnlink->hide();
}

void InstallEditCardDialog()
{
    EditorHooks().DialogEditCard = [](const TQxDialogEditCardArgs &args) {
        TQxDialogEditCard dialog(args.AOwner, args.ATopic, args.ANewVal, args.AImgFile);
        // The fields are filled from outside the constructor, which itself receives only the
        // picture, the topic and the new-or-edit flag.
        dialog.edtName->setText(args.edtName);
        dialog.mmoText->setPlainText(args.mmoText);
        dialog.edtLink->setText(args.edtLink);
        // SetRatingValue has already hidden the unlink button for a rating. For a card the caller
        // decides whether it shows, since filling edtLink does not do that.
        if (args.ARating)
            dialog.SetRatingValue(args.ARatingValue);
        else
            dialog.imgUnlink->setVisible(args.imgUnlink);
        TQxDialogEditCardResult result;
        // The result is filled whichever way the dialog was closed, so the caller must check
        // ModalResult before taking over the values.
        result.ModalResult = ExecModal(dialog);
        result.edtName = dialog.edtName->text();
        result.mmoText = dialog.mmoText->toPlainText();
        result.edtLink = dialog.edtLink->text();
        result.FNewImg = dialog.FNewImg;
        // For a card the list of marks was hidden, so this value is meaningful only when a rating
        // was edited.
        result.cbxRating = dialog.RatingValue();
        return result;
    };
}
