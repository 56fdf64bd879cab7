#include "app/uqxDirectoriesDialogs.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "locale/uqxTranslate.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QSplitter>
#include <QSvgRenderer>

#include <exception>

// The picture files the program takes in; the file type's name is the same in every language.
static const char *const kPictureFilter = "Pictures (*.jpg *.jpeg *.png *.webp *.gif *.svg)";

// The side of the square the preview fits the picture into.
static constexpr int kPreviewSide = 200;

TQxSysDialogBrowsePicture::TQxSysDialogBrowsePicture(QWidget *AOwner, const QString &PicSrcFileName)
    : QFileDialog(AOwner)
{
    setObjectName(QStringLiteral("SysDialogBrowsePicture"));
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setSizeGripEnabled(true);
    setNameFilter(QString::fromLatin1(kPictureFilter));
    const QString folder = ExtractFilePath(PicSrcFileName);
    if (!folder.isEmpty())
        setDirectory(folder);

    // The preview takes the right of the splitter that holds the side bar and the file list.
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"))) {
        imgPreview = new QLabel(splitter);
        imgPreview->setObjectName(QStringLiteral("imgPreview"));
        imgPreview->setAlignment(Qt::AlignCenter);
        imgPreview->setMinimumSize(kPreviewSide, kPreviewSide);
        splitter->addWidget(imgPreview);
        splitter->setStretchFactor(splitter->indexOf(imgPreview), 0);
        connect(this, &QFileDialog::currentChanged, this,
                &TQxSysDialogBrowsePicture::UpdatePreview);
    }
}

bool TQxSysDialogBrowsePicture::MultiSel() const
{
    return fileMode() == QFileDialog::ExistingFiles;
}

void TQxSysDialogBrowsePicture::SetMultiSel(bool Value)
{
    setFileMode(Value ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

QStringList TQxSysDialogBrowsePicture::SelectedPics() const
{
    return selectedFiles();
}

bool TQxSysDialogBrowsePicture::Execute()
{
    return ExecModal(*this) == QDialog::Accepted;
}

void TQxSysDialogBrowsePicture::accept()
{
    // One picture was asked for: the caller takes the first name and would silently drop the
    // others the user typed.
    if (!MultiSel() && selectedFiles().size() > 1) {
        QApplication::beep();
        return;
    }
    QFileDialog::accept();
}

void TQxSysDialogBrowsePicture::UpdatePreview(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Large pictures are decoded at the preview's size where the format allows it.
    const QSize size = reader.size();
    const QSize box(kPreviewSide, kPreviewSide);
    if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        imgPreview->clear();
        return;
    }
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgPreview->setPixmap(QPixmap::fromImage(image));
}

QString AskWebPicture(QWidget *AOwner, const QString &folder)
{
    // The dialog starts in the folder of the file it is given.
    TQxSysDialogBrowsePicture dialog(
        AOwner, folder.isEmpty() ? QString() : IncludeTrailingBackslash(folder) + u'x');
    dialog.setNameFilter(_("Images") + QStringLiteral(" (*.gif *.png *.webp *.jpg *.jpeg)"));
    if (!dialog.Execute() || dialog.SelectedPics().isEmpty())
        return {};
    return dialog.SelectedPics().constFirst();
}

bool IsReadablePictureFile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return QSvgRenderer(fileName).isValid();
    try {
        TBitmap32 picture;
        LoadPictureFile(picture, fileName);
        return !picture.Empty();
    } catch (const std::exception &) {
        return false;
    }
}

QString SelectFolder(QWidget *AOwner, const QString &caption, const QString &objectName)
{
    QFileDialog dialog(AOwner, caption, QDir::homePath());
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (ExecModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
