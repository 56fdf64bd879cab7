/*
 * Lets the user describe one new catalogue item and adds it to a topic. The constructor builds the
 * form, hiding the price when the topic has none, and proposes a description, a picture and the
 * position remembered by the topic. The picture is held as a file path in FProducImage, which the
 * browse button replaces, UpdatePicture draws and OK passes on. OK checks the fields, gathers them
 * in a TQxNewProduct and leaves the insertion to AddProductItem. The editor reaches the dialog
 * through the hook set at the end.
 */
#include "steps/shop/fqxDialogAddProduct.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxProductGrid.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kPictureBox(240, 240);

} // namespace

// The CR LF breaks become paragraphs in the edit field, and btnOKClick writes CR LF again when it
// collects the text.
QString TQxDialogAddProduct::DefaultDescription()
{
    // Sample text, the same in every language.
    return u"Lorem ipsum dolor sit amet, consectetur adipiscing elit. Fusce vulputate tortor in "
           "nulla lacinia ac blandit massa condimentum. Donec pharetra adipiscing ante, ac "
           "convallis justo bibendum et. Cras dignissim fringilla consequat. \r\n"
           "Pellentesque id tortor ut dui feugiat aliquam et sed leo. Quisque faucibus aliquet "
           "imperdiet. Nullam lacus neque, pellentesque non ultricies ac, suscipit vitae diam.\r\n"
           "Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non sapien. Maecenas "
           "congue vehicula mi, id luctus mi scelerisque nec. Cras viverra libero ut velit "
           "ullamcorper volutpat. Maecenas ut dolor eget ante interdum auctor quis sed nunc. "
           "Proin faucibus, mauris vitae molestie sodales, erat nisi rhoncus justo, in placerat "
           "turpis elit sed eros. \r\n"
           "Mauris molestie, justo et feugiat rutrum, arcu metus dapibus quam, sollicitudin "
           "tempus tortor dolor et nibh."_s;
}

// Used both as the starting picture and as the last argument of AddProductItem.
QString TQxDialogAddProduct::DefaultPicture()
{
    // The path is joined without a separator, so TemplatesDir() has to end with one.
    return ProgramServices().TemplatesDir() + u"images/item1.png"_s;
}

TQxDialogAddProduct::TQxDialogAddProduct(QWidget *AOwner, TQxTopic *ATopic, int AAllowInsertAfter)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
    , FAllowInsertAfter(AAllowInsertAfter)
    , FProducImage(DefaultPicture())
{
    setObjectName(u"DialogAddProduct"_s);
    // A null topic counts as a catalogue without prices; btnOKClick then does nothing.
    const bool prices = FTopic && FTopic->UsePrice();
    setWindowTitle(prices ? _("Add a New Product") : _("Add a New Item"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(600, 387);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid, 1);
    int line = 0;
    lblName = Named(new QLabel(prices ? _("Product name") : _("Item name"), this), u"lblName"_s);
    edtName = Named(new QLineEdit(this), u"edtName"_s);
    grid->addWidget(lblName, line, 0);
    grid->addWidget(edtName, line++, 1);
    lblPicture = Named(new QLabel(_("Picture"), this), u"lblPicture"_s);
    pbxPicture = Named(new QToolButton(this), u"pbxPicture"_s);
    pbxPicture->setToolTip(_("Click here to add your picture"));
    pbxPicture->setFixedSize(kPictureBox);
    // The icon stays 8 pixels below the button in both directions, so a picture gets at most 232 x
    // 232.
    pbxPicture->setIconSize(kPictureBox - QSize(8, 8));
    pbxPicture->setCursor(Qt::PointingHandCursor);
    grid->addWidget(lblPicture, line, 0, Qt::AlignTop);
    grid->addWidget(pbxPicture, line++, 1, Qt::AlignLeft);
    lblPrice = Named(new QLabel(_("Price"), this), u"lblPrice"_s);
    // The preset matters even when the field is hidden: btnOKClick refuses an empty price in every
    // catalogue, and the hidden "100" passes that check.
    edtPrice = Named(new QLineEdit(u"100"_s, this), u"edtPrice"_s);
    edtPrice->setMaximumWidth(160);
    grid->addWidget(lblPrice, line, 0);
    grid->addWidget(edtPrice, line++, 1, Qt::AlignLeft);
    lblPrice->setVisible(prices);
    edtPrice->setVisible(prices);
    lblDescription = Named(new QLabel(_("Description"), this), u"lblDescription"_s);
    memDescription = Named(new QPlainTextEdit(DefaultDescription(), this), u"memDescription"_s);
    grid->addWidget(lblDescription, line, 0, Qt::AlignTop);
    grid->addWidget(memDescription, line++, 1);
    // After four rows line is 4, so row 3, the description, takes the spare height.
    grid->setRowStretch(line - 1, 1);
    grid->setColumnStretch(1, 1);

    lblPosition = Named(
        new QLabel(prices ? _("Position of the new product") : _("Position of the new item"), this),
        u"lblPosition"_s);
    layout->addWidget(lblPosition);
    // The three buttons share the dialog as parent, which makes them exclude one another.
    rbtPosTop = Named(new QRadioButton(_("At the beginning of the catalog"), this), u"rbtPosTop"_s);
    rbtPosInsert =
        Named(new QRadioButton(
                  prices ? _("After the current product") : _("After the current item"), this),
              u"rbtPosInsert"_s);
    rbtPosBottom = Named(new QRadioButton(_("At the end of the catalog"), this), u"rbtPosBottom"_s);
    for (QRadioButton *choice : {rbtPosTop, rbtPosInsert, rbtPosBottom}) {
        AutoSizeRadioButton(choice);
        layout->addWidget(choice, 0, Qt::AlignLeft);
    }
    // Without a current item there is nothing to insert after.
    rbtPosInsert->setVisible(FAllowInsertAfter >= 0);
    // A remembered "insert" needs an index of at least 1. With -1, where that button is hidden, it
    // falls through to the end of the catalogue, as does an empty or unknown value.
    const QString stored = FTopic ? FTopic->DefaultParagPos() : QString();
    if (stored == u"top"_s)
        rbtPosTop->setChecked(true);
    else if (stored == u"insert"_s && FAllowInsertAfter >= 1)
        rbtPosInsert->setChecked(true);
    else
        rbtPosBottom->setChecked(true);

    layout->addLayout(MakeOKCancelRow(this, btnOK, btnCancel, _("OK")));
    connect(btnOK, &QPushButton::clicked, this, &TQxDialogAddProduct::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TQxDialogAddProduct::reject);
    connect(pbxPicture, &QToolButton::clicked, this, &TQxDialogAddProduct::pbxPictureClick);
    UpdatePicture();
    resize(900, 580);
    AfterConstruction();
}

void TQxDialogAddProduct::UpdatePicture()
{
    QImageReader reader(FProducImage);
    // Applies the orientation stored in the file, so that the size compared below is that of the
    // upright picture.
    reader.setAutoTransform(true);
    // A missing file, a folder or an unreadable picture gives a null image, and the button is left
    // without an icon.
    QImage image = QFileInfo(FProducImage).isFile() ? reader.read() : QImage();
    const QSize box = pbxPicture->iconSize();
    if (image.isNull()) {
        pbxPicture->setIcon(QIcon());
        return;
    }
    // Shrunk to fit, never enlarged, on the button's colour.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A new QImage has undefined pixels, so the fill must come before the drawing; it also shows
    // through the transparent parts.
    QImage onto(image.size(), QImage::Format_ARGB32_Premultiplied);
    onto.fill(palette().color(QPalette::Button));
    QPainter painter(&onto);
    painter.drawImage(0, 0, image);
    painter.end();
    // The icon area shrinks to the picture: one of 1000 x 500 leaves 232 x 116. As the next call
    // takes its box from here, pbxPictureClick restores the full size first.
    pbxPicture->setIconSize(image.size());
    pbxPicture->setIcon(QIcon(QPixmap::fromImage(onto)));
}

void TQxDialogAddProduct::pbxPictureClick()
{
    TQxSysDialogBrowsePicture dialog(this, FProducImage);
    if (!dialog.Execute())
        return;
    const QStringList chosen = dialog.SelectedPics();
    // Keeps the present picture when nothing usable was chosen.
    if (chosen.isEmpty() || !QFileInfo(chosen.first()).isFile())
        return;
    FProducImage = chosen.first();
    pbxPicture->setIconSize(kPictureBox - QSize(8, 8));
    UpdatePicture();
}

void TQxDialogAddProduct::btnOKClick()
{
    if (!FTopic)
        return;
    const QString position = rbtPosTop->isChecked()      ? u"top"_s
                             : rbtPosInsert->isChecked() ? u"insert"_s
                                                         : u"bottom"_s;
    // Stored before the checks, so the topic remembers the position even if a field is refused and
    // the user then cancels.
    FTopic->SetDefaultParagPos(position);
    if (edtName->text().trimmed().isEmpty()) {
        ProgramServices().ShowMessage(_("Please enter a product name"));
        edtName->setFocus();
        return;
    }
    if (edtPrice->text().trimmed().isEmpty()) {
        ProgramServices().ShowMessage(_("Please enter a product price"));
        edtPrice->setFocus();
        return;
    }
    TQxNewProduct product;
    // Blanks around the name count only in the check above; the name itself is passed as typed,
    // while the price is trimmed.
    product.Name = edtName->text();
    // Pairs are reduced to a single LF before each LF is expanded; otherwise an existing CR LF
    // would turn into CR CR LF.
    product.Text =
        memDescription->toPlainText().replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
    product.Price = edtPrice->text().trimmed();
    product.Picture = FProducImage;
    product.Position = position;
    product.AllowInsertAfter = FAllowInsertAfter;
    FAddedItem = AddProductItem(*FTopic, product, DefaultPicture());
    FTopic->SetModified(true);
    accept();
}

// The hook returns an untouched result without a topic. Otherwise it runs the dialog modally and
// reports how it was closed; AInsertPos becomes the index for "After the current product".
void InstallAddProductDialog()
{
    EditorHooks().DialogAddProduct = [](const TQxDialogAddProductArgs &args) {
        TQxDialogAddProductResult result;
        if (!args.ATopic)
            return result;
        TQxDialogAddProduct dialog(args.AOwner, args.ATopic, args.AInsertPos);
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
