#pragma once

// The QR code of the site's public address on the publish step: its picture (drawn once for each
// address and colour, then read from the temporary folder), the colour and the heading stored in
// the site, and the copy, save and print-sheet commands. The publish frame owns it, gives it the
// address and forwards its own handlers to it.

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QProgressBar;
class QToolButton;
class TNKColorBox;
class TQxSite;

// A picture of the code that reports clicks with the keys held, for the Ctrl+click redraw.
class TQxQRCodeImage : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked(Qt::KeyboardModifiers keys);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TQxQRCodePanel : public QWidget
{
    Q_OBJECT

public:
    // updating: the owning frame's flag, set while it fills its controls.
    TQxQRCodePanel(QWidget *parent, const bool &updating);

    // The public address the code holds (the text of the frame's address link).
    void SetAddress(const QString &address);
    const QString &Address() const { return FAddress; }
    // Sets the colour and the heading from the site; the caller holds the updating flag.
    void Load(const TQxSite &site);
    // The cached picture of the current address and colour in the temporary folder.
    QString PictureFileName() const;

    void RefreshQRCode();
    void OnQRCodePropsChange(QObject *Sender);
    void sbtQRCodeCopyClick();
    void sbtQRCodeSaveClick();
    void sbtQRCodePrintClick();
    // With Ctrl the picture is drawn again; otherwise the site opens in the browser.
    void SiteURLClick(Qt::KeyboardModifiers keys);
    // The print sheet's text for the current address, colour and heading, showing the picture
    // file.
    QString PrintSheet(const QString &pictureFile) const;

    // Seams of the save dialog (the chosen file, empty when cancelled) and of the browser that
    // shows the print sheet and the site; tests replace them.
    static std::function<QString(QWidget *parent, const QString &title, const QString &folder,
                                 const QString &filter)>
        SaveFileAsker;
    static std::function<void(const QString &sheetFile)> SheetOpener;
    static std::function<void(const QString &address)> AddressOpener;

    QLabel *lblQRCode = nullptr; // "QR code:", placed by the frame beside the panel
    TQxQRCodeImage *imgQRCode = nullptr;
    TQxQRCodeImage *imgQRCode2 = nullptr; // on the end card, placed by the frame
    QProgressBar *imgWaitQRCode = nullptr;
    TNKColorBox *lcbQRCode = nullptr;
    QLineEdit *edtQRCodeLbl = nullptr;
    QToolButton *sbtQRCodeCopy = nullptr, *sbtQRCodeSave = nullptr, *sbtQRCodePrint = nullptr;
    QLabel *lblScanMe = nullptr;

    QString FLoadedFile; // the file the pictures were last loaded from
    int FDrawings = 0;   // pictures drawn by this panel

private:
    void LoadPictures(const QString &file);

    const bool &FUpdating;
    QString FAddress;
};
