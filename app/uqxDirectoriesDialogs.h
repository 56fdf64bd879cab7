#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QLabel;

// The dialog that opens pictures: existing picture files only, one or (with MultiSel) several,
// with a preview of the current file beside the list. It is Qt's own dialog rather than the
// desktop's, so that it looks and behaves the same everywhere.
class TQxSysDialogBrowsePicture : public QFileDialog
{
    Q_OBJECT

public:
    // Starts in the folder of PicSrcFileName, the current picture; where it has none, the start
    // folder is the one the dialog would choose itself.
    TQxSysDialogBrowsePicture(QWidget *AOwner, const QString &PicSrcFileName);

    bool MultiSel() const;
    void SetMultiSel(bool Value);
    // The chosen files, full paths.
    QStringList SelectedPics() const;

    // Shows the dialog modally; true when the user chose.
    bool Execute();

public slots:
    // With single selection, a list of names typed into the name field is refused.
    void accept() override;

private:
    void UpdatePreview(const QString &path);

    QLabel *imgPreview = nullptr;
};

// Asks for one existing picture of the formats a web page shows (the "Images" filter), in the
// picture dialog started in the folder (the dialog's own choice when empty); the chosen file, or
// empty when the user cancelled.
QString AskWebPicture(QWidget *AOwner, const QString &folder);

// Whether the file is a picture the program can read: an SVG drawing the SVG reader takes, or a
// picture the program's own loader decodes. A chosen file is checked so before it is copied
// anywhere, where it would show as a broken picture.
bool IsReadablePictureFile(const QString &fileName);

// Asks for an existing folder with the caption, starting at the user's home folder; the chosen
// folder, or empty when the user cancelled. Like the picture dialog it is Qt's own, run as every
// modal box of the program (a test answers it as it answers the others, finding it by its
// object name).
QString SelectFolder(QWidget *AOwner, const QString &caption,
                     const QString &objectName = QStringLiteral("SysDialogSelectFolder"));
