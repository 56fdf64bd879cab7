/*
 * Turns an address and a colour into a PNG file and shows it in two labels of different size. The
 * file's name is the key to everything: it is derived from both inputs, so the refresh can tell
 * from the disk alone whether drawing is needed, and the print sheet links to the same path.
 * Storing a new address does not redraw, so RefreshQRCode has to follow SetAddress. Edits of the
 * colour or the heading go to the current site's settings first, and a colour edit then refreshes
 * the picture. The file dialog, the print sheet and the web address are opened through replaceable
 * static functions.
 */
#include "steps/publish/fqxQRCodePanel.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxZXingQRCode.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Gives back an empty string when the dialog is cancelled, which the caller takes as "do nothing".
QString AskSaveFile(QWidget *parent, const QString &title, const QString &folder,
                    const QString &filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt appends this only to a name typed without an extension: "code" becomes "code.png", while
    // "code.img" stays as typed.
    dialog.setDefaultSuffix(u"png"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ExecModal(dialog) != QDialog::Accepted)
        return {};
    // value(0) yields an empty string for an empty list, where first() would need an element to be
    // there.
    return dialog.selectedFiles().value(0);
}

void OpenSheet(const QString &sheetFile)
{
    // fromLocalFile keeps characters such as "#" as part of the path; parsed as a plain URL, the
    // rest of the name would become a fragment.
    QDesktopServices::openUrl(QUrl::fromLocalFile(sheetFile));
}

// May be null, so test the result before use, as OnQRCodePropsChange does.
TQxSite *CurrentSite()
{
    return QxMainServices().FCurrentSite;
}

} // namespace

// Static, so a replacement applies to all panels at once.
std::function<QString(QWidget *, const QString &, const QString &, const QString &)>
    TQxQRCodePanel::SaveFileAsker = AskSaveFile;
std::function<void(const QString &)> TQxQRCodePanel::SheetOpener = OpenSheet;
std::function<void(const QString &)> TQxQRCodePanel::AddressOpener = [](const QString &address) {
    ShellOpenURL(address);
};

// A click counts on release, and only while the pointer is still over the label: pressing the
// button, dragging out and letting go reports nothing.
void TQxQRCodeImage::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(event->modifiers());
}

// FUpdating is a reference to the owner's flag, not a copy. The handlers therefore see its present
// value, and the flag must live as long as the panel.
TQxQRCodePanel::TQxQRCodePanel(QWidget *parent, const bool &updating)
    : QWidget(parent)
    , FUpdating(updating)
{
    setObjectName(u"pnlQRCode"_s);
    const QString hint = _("Click here to see the internet version of your website");

    // Created without a parent, like imgQRCode2 below, because both are placed outside this panel;
    // the widget whose layout takes them becomes their owner.
    lblQRCode = new QLabel(_("QR code:"));
    lblQRCode->setObjectName(u"lblQRCode"_s);

    imgQRCode = new TQxQRCodeImage(this);
    imgQRCode->setObjectName(u"imgQRCode"_s);
    imgQRCode->setFixedSize(144, 144);
    // The label stretches the picture to its fixed size when painting, so the PNG may have any
    // dimensions.
    imgQRCode->setScaledContents(true);
    imgQRCode->setFrameStyle(QFrame::Box | QFrame::Plain);
    imgQRCode->setLineWidth(2);
    imgQRCode->setToolTip(hint);
    imgQRCode->setCursor(Qt::PointingHandCursor);

    imgQRCode2 = new TQxQRCodeImage;
    imgQRCode2->setObjectName(u"imgQRCode2"_s);
    imgQRCode2->setFixedSize(111, 109);
    imgQRCode2->setScaledContents(true);
    imgQRCode2->setToolTip(hint);
    imgQRCode2->setCursor(Qt::PointingHandCursor);

    // A busy bar in the middle of the picture's place while a picture is drawn.
    imgWaitQRCode = new QProgressBar(this);
    imgWaitQRCode->setObjectName(u"imgWaitQRCode"_s);
    imgWaitQRCode->setRange(0, 0);
    imgWaitQRCode->setTextVisible(false);
    imgWaitQRCode->setFixedWidth(96);
    imgWaitQRCode->setVisible(false);

    lcbQRCode = new TNKColorBox(this);
    lcbQRCode->setObjectName(u"lcbQRCode"_s);
    // Set before the signals are connected further down, so no handler runs during construction.
    lcbQRCode->SetSelected(clBlack);
    edtQRCodeLbl = new QLineEdit(this);
    edtQRCodeLbl->setObjectName(u"edtQRCodeLbl"_s);

    // Takes the member pointer by reference, so the helper both creates the button and fills the
    // field.
    const auto button = [this](QToolButton *&field, const char *name, const char *icon,
                               const QString &tip) {
        field = new QToolButton(this);
        field->setObjectName(QLatin1StringView(name));
        field->setIcon(ProgramIcon(QLatin1StringView(icon)));
        field->setToolTip(tip);
        field->setAutoRaise(true);
    };
    button(sbtQRCodeCopy, "sbtQRCodeCopy", "content-copy", _("Copy"));
    button(sbtQRCodeSave, "sbtQRCodeSave", "content-save", _("Save QR Code image"));
    button(sbtQRCodePrint, "sbtQRCodePrint", "printer-outline", _("Print"));
    lblScanMe = new QLabel(_("Scan me with your phone!"), this);
    lblScanMe->setObjectName(u"lblScanMe"_s);

    // A holder of fixed size keeps the place of the picture: the controls below do not jump while
    // RefreshQRCode hides the image.
    auto *picture = new QWidget(this);
    picture->setFixedSize(imgQRCode->size());
    auto *stack = new QGridLayout(picture);
    stack->setContentsMargins(0, 0, 0, 0);
    imgQRCode->setParent(picture);
    imgWaitQRCode->setParent(picture);
    // Both widgets share cell 0,0, so the bar lies over the picture's place instead of beside it.
    stack->addWidget(imgQRCode, 0, 0);
    stack->addWidget(imgWaitQRCode, 0, 0, Qt::AlignCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(picture, 0, Qt::AlignLeft);
    column->addWidget(lcbQRCode);
    column->addWidget(edtQRCodeLbl);
    column->addWidget(lblScanMe);
    auto *buttons = new QHBoxLayout;
    for (QToolButton *b : {sbtQRCodeCopy, sbtQRCodeSave, sbtQRCodePrint})
        buttons->addWidget(b);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();

    // The control passes itself along, so that the shared handler can tell a colour change from a
    // heading change.
    connect(lcbQRCode, &TNKColorBox::OnChange, this, [this] { OnQRCodePropsChange(lcbQRCode); });
    connect(edtQRCodeLbl, &QLineEdit::textChanged, this,
            [this] { OnQRCodePropsChange(edtQRCodeLbl); });
    connect(sbtQRCodeCopy, &QToolButton::clicked, this, [this] { sbtQRCodeCopyClick(); });
    connect(sbtQRCodeSave, &QToolButton::clicked, this, [this] { sbtQRCodeSaveClick(); });
    connect(sbtQRCodePrint, &QToolButton::clicked, this, [this] { sbtQRCodePrintClick(); });
    for (TQxQRCodeImage *image : {imgQRCode, imgQRCode2})
        connect(image, &TQxQRCodeImage::clicked, this,
                [this](Qt::KeyboardModifiers keys) { SiteURLClick(keys); });
}

// An empty address is accepted: RefreshQRCode then leaves the shown picture alone and a plain
// click opens nothing.
void TQxQRCodePanel::SetAddress(const QString &address)
{
    FAddress = address;
}

// setText emits textChanged when the text differs. Without the updating flag the handler would
// write the values straight back and mark the current site as modified.
void TQxQRCodePanel::Load(const TQxSite &site)
{
    lcbQRCode->SetSelected(QxSettings::Get(site, TQxSite::kRowQRCodeColor));
    edtQRCodeLbl->setText(QxSettings::Get(site, TQxSite::kRowQRCodeHeading));
}

// The name is "qrcode_", the digest of the address followed by the colour's HTML text, then
// ".png". Changing either input leads to another file, and going back to an earlier colour finds
// the earlier file again. TempDir() is joined without a separator, so it has to end with one.
QString TQxQRCodePanel::PictureFileName() const
{
    // The UTF-8 digest: two addresses that differ only beyond the ANSI code page must not share
    // a picture.
    return ProgramServices().TempDir() + u"qrcode_"_s +
           MD5HexUTF8(FAddress + ColorToHTMLText(lcbQRCode->Selected(), false)) + u".png"_s;
}

// Remembers the path along with the pictures, which lets RefreshQRCode skip reading a file that is
// already on show.
void TQxQRCodePanel::LoadPictures(const QString &file)
{
    const QPixmap picture(file);
    imgQRCode->setPixmap(picture);
    imgQRCode2->setPixmap(picture);
    FLoadedFile = file;
}

// Does nothing without an address, loads the file if it exists and is not yet shown, and draws it
// otherwise. Drawing blocks the interface thread, hence the busy bar and the explicit event
// processing.
void TQxQRCodePanel::RefreshQRCode()
{
    if (FAddress.isEmpty())
        return;
    const QString file = PictureFileName();
    if (QFileInfo::exists(file)) {
        if (file != FLoadedFile)
            LoadPictures(file);
        return;
    }
    imgWaitQRCode->setVisible(true);
    imgQRCode->setVisible(false);
    // Lets the bar appear before the blocking work starts. User input is held back, so a click
    // cannot start a second refresh inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    imgQRCode->clear();
    {
        // The inner block limits the wait cursor to the drawing and loading.
        TNKWaitCursor wait;
        // Creates the folder if it is absent; an existing one is no error.
        QDir().mkpath(QFileInfo(file).absolutePath());
        SaveQRCodeToPng(FAddress, file, lcbQRCode->Selected());
        ++FDrawings;
        LoadPictures(file);
    }
    imgWaitQRCode->setVisible(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    imgQRCode->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Stores both values whichever control changed. The updating flag stops it while the owner fills
// the controls, and without a current site there is nowhere to store.
void TQxQRCodePanel::OnQRCodePropsChange(QObject *Sender)
{
    if (FUpdating)
        return;
    TQxSite *site = CurrentSite();
    if (!site)
        return;
    QxSettings::Set(*site, TQxSite::kRowQRCodeColor, lcbQRCode->Selected());
    QxSettings::Set(*site, TQxSite::kRowQRCodeHeading, edtQRCodeLbl->text());
    site->SetModified(true);
    // The heading is printed under the codes only: the picture stays.
    if (Sender != edtQRCodeLbl)
        RefreshQRCode();
}

void TQxQRCodePanel::sbtQRCodeCopyClick()
{
    // The label scales only while painting, so this copies the picture in its own resolution, not
    // at 144 by 144.
    QGuiApplication::clipboard()->setPixmap(imgQRCode->pixmap());
    ShowInfoOrQuestion(_("QR code image copied to clipboard!"));
}

void TQxQRCodePanel::sbtQRCodeSaveClick()
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // Reuses the translated "PDF file" and swaps the three letters, giving "PNG file (*.png)" in
    // English. A translation without "PDF" is used unchanged.
    QString filter = _("PDF file");
    if (const qsizetype at = filter.indexOf(u"PDF"_s); at >= 0)
        filter.replace(at, 3, u"PNG"_s);
    // Starts in the folder of the last save, or in the working directory the first time. The
    // folder is remembered only after the picture was written, so a failed save does not change
    // it.
    const QString file = SaveFileAsker(
        this, sbtQRCodeSave->toolTip(),
        settings.ReadString(u"DlgBrowseFile"_s, u"LastQRCodeDir"_s, QDir::currentPath()),
        filter + u" (*.png)"_s);
    if (file.isEmpty())
        return;
    // PNG data whatever extension the user typed.
    if (imgQRCode->pixmap().save(file, "PNG"))
        settings.WriteString(u"DlgBrowseFile"_s, u"LastQRCodeDir"_s,
                             QFileInfo(file).absolutePath());
}

// The sheet links to the picture file instead of embedding it, so that file must still exist when
// the sheet is shown.
QString TQxQRCodePanel::PrintSheet(const QString &pictureFile) const
{
    QString sheet;
    try {
        sheet = ReadTextFile(ProgramServices().TemplatesDir() + u"qrcode/print_3x3.html"_s);
    } catch (const std::runtime_error &) {
        // An unreadable template prints as an empty sheet, like a missing one.
    }
    // One pass: an address or a translation that holds a placeholder stays as it is.
    sheet = FillPlaceholders(
        sheet,
        {
            {u"--COLOR"_s, lcbQRCode->SelectedHTML()},
            // Every character a file address must not carry raw is encoded, not only blanks.
            {u"--QRCODE-URL"_s, QUrl::fromLocalFile(pictureFile).toString(QUrl::FullyEncoded)},
            {u"TITLE"_s, HTMLEncodeChars(u"3x3 QR Code - "_s + FAddress, false)},
            {u"HELPER"_s, HTMLEncodeChars(_("Press Ctrl/Cmd + P to print this page"), false)},
        });
    // One cell of the grid. It names no image itself, since the picture's address goes into the
    // template text above.
    QString cell = u"<div><div class=\"qrCodeImg\"></div>"_s;
    if (const QString heading = edtQRCodeLbl->text(); !heading.isEmpty())
        cell += u"<span>"_s + HTMLEncodeChars(heading, false) + u"</span>"_s;
    cell += u"</div>"_s;
    // Nine equal cells make the 3x3 sheet. They go in after the placeholders are filled, so a
    // heading that contains a word like "TITLE" is printed as typed.
    return ReplaceBetween(sheet, u"<!--GRID-START-->"_s, u"<!--GRID-END-->"_s, cell.repeated(9),
                          true);
}

// Sends nothing to a printer: it writes the sheet and opens it, and the page itself tells the user
// which keys print it. The ".html" ending lets the system choose a browser. The sheet is opened
// only if writing succeeded.
void TQxQRCodePanel::sbtQRCodePrintClick()
{
    const QString reserved = GetAppTempFileName(u"_nk"_s);
    if (reserved.isEmpty())
        return;
    const QString file = reserved + u".html"_s;
    if (WriteUTF8TextFile(file, PrintSheet(PictureFileName()), false))
        SheetOpener(file);
}

void TQxQRCodePanel::SiteURLClick(Qt::KeyboardModifiers keys)
{
    // A bit test, so Ctrl together with Shift counts too; on macOS Qt reports the Command key
    // here.
    if (keys & Qt::ControlModifier) {
        // The file has to go first: RefreshQRCode returns early as long as it exists.
        DeleteFileSafe(PictureFileName());
        RefreshQRCode();
    } else if (!FAddress.isEmpty()) {
        AddressOpener(AddURLScheme(FAddress, false));
    }
}
