/*
 * Shows a picture file unscaled in a scrollable window sized to the picture and limited by the
 * screen. The file is loaded in the constructor, which throws when that fails. The editor hook
 * turns the exception into a log entry and a message, and otherwise runs the window modally.
 */
#include "editor/dialogs/fqxFormImagePreview.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Turns an empty bitmap into an exception, so both ways of failing, the loader's own exceptions
// and a file it does not read, reach the caller alike.
QImage LoadPreviewPicture(const QString &fileName)
{
    TBitmap32 bitmap;
    LoadPictureFile(bitmap, fileName);
    // A file of a kind the loader does not read leaves the bitmap empty.
    if (bitmap.Empty())
        throw std::runtime_error(
            QStringLiteral("\"%1\" is no picture that can be shown.").arg(fileName).toStdString());
    return bitmap.ToImage();
}

} // namespace

TQxFormImagePreview::TQxFormImagePreview(QWidget *AOwner, const QString &ImageFileName)
    : TQxCustomDialog(AOwner)
{
    // Loaded before any control is made, so a failure leaves the constructor with nothing half
    // built.
    const QImage picture = LoadPreviewPicture(ImageFileName);

    setObjectName(u"QxFormImagePreview"_s);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(_("Picture Preview"));
    setMinimumSize(300, 243);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(u"Shape1"_s);
    Shape1->setFrameShape(QFrame::HLine);
    Shape1->setFrameShadow(QFrame::Plain);
    Shape1->setFixedHeight(1);
    Shape1->setForegroundRole(QPalette::Button);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(u"ScrollBox"_s);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // The picture keeps its size; while it is smaller than the box it sits in the middle.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignCenter);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    ImagePreview = new QLabel;
    ImagePreview->setObjectName(u"ImagePreview"_s);
    ImagePreview->setPixmap(QPixmap::fromImage(picture));
    // The scroll area does not resize its widget here, so the label must be given the picture's
    // size itself.
    ImagePreview->resize(picture.size());
    ScrollBox->setWidget(ImagePreview);

    pnlInfo = new QFrame(this);
    pnlInfo->setObjectName(u"pnlInfo"_s);
    pnlInfo->setFixedHeight(57);
    btnOK = new QPushButton(_("OK"), pnlInfo);
    btnOK->setObjectName(u"btnOK"_s);
    btnOK->setDefault(true);
    auto *info = new QHBoxLayout(pnlInfo);
    info->setContentsMargins(12, 8, 12, 8);
    info->addStretch();
    info->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Shape1);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(pnlInfo);

    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    AfterConstruction();

    // The extra 80 pixels of height hold the 57 of the button bar and the 1 of the line, with 22
    // to spare. A picture of 200x100 asks for 360x180.
    QSize client(qMax(picture.width() + 50, 360), picture.height() + 80);
    // A picture larger than the screen is scrolled in a window that fits it.
    if (const QScreen *shown = AOwner ? AOwner->screen() : screen())
        client = client.boundedTo(shown->availableGeometry().size());
    // The minimum is applied last and so wins over the screen limit; 360x180 becomes 360x243.
    resize(client.expandedTo(minimumSize()));
}

void TQxFormImagePreview::keyPressEvent(QKeyEvent *event)
{
    // Escape is the quick way out of a look at the picture: it closes as OK does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(mrOK);
        return;
    }
    TQxCustomDialog::keyPressEvent(event);
}

void InstallImagePreviewForm()
{
    EditorHooks().FormImagePreview = [](const TQxFormImagePreviewArgs &args) {
        TQxFormImagePreviewResult result;
        // Declared outside the try block because the window must outlive it, while only its
        // construction may fail there.
        std::unique_ptr<TQxFormImagePreview> form;
        try {
            form = std::make_unique<TQxFormImagePreview>(args.AOwner, args.ImageFileName);
        } catch (const std::runtime_error &error) {
            // The log gets the full reason, the user only the file name; the result then goes back
            // as it was created.
            LogEvent(QString::fromUtf8(error.what()));
            qxMessageDlg(_("The picture \"%1\" cannot be shown.")
                             .arg(QFileInfo(args.ImageFileName).fileName()),
                         mtError, TQxMsgDlgButtons::OK);
            return result;
        }
        // An invalid colour leaves the background as it is. A valid one replaces only the window
        // colour in a copy of the viewport's palette, so its other colours stay.
        if (args.ScrollBoxColor.isValid()) {
            QPalette palette = form->ScrollBox->viewport()->palette();
            palette.setColor(QPalette::Window, args.ScrollBoxColor);
            form->ScrollBox->viewport()->setPalette(palette);
            form->ScrollBox->viewport()->setAutoFillBackground(true);
        }
        result.ModalResult = ExecModal(*form);
        return result;
    };
}
