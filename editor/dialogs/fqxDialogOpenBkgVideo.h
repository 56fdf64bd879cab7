#pragma once

#include "app/fqxCustomForm.h"
#include "editor/dialogs/uqxBkgVideo.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TQxTopic;
class TXMLTag;

// A paragraph's background video and the still picture shown in its place where the video does
// not play (and in the design view). The user chooses the video, sees its size (with a warning
// from [General] "BkgVideoMaxSize" on) and length, and the second the still is taken at. OK adds
// the video and the still to the media library and writes them into the paragraph; nothing is
// written before. Made on a paragraph without video, the dialog asks for a file at once: when
// none is chosen FVideoFilename stays empty and the caller does not show it.
class TQxDialogOpenBkgVideo : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogOpenBkgVideo(QWidget *AOwner, TQxTopic *ATopic, TXMLTag *ABrickVal);
    ~TQxDialogOpenBkgVideo() override;

    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    // The video; empty while none is chosen.
    QString FVideoFilename;
    // What OK stored.
    TQxBkgVideoChoice::TCommitted FCommitted;
    TQxBkgVideoChoice &Choice() { return FChoice; }

    QGroupBox *GroupBox2, *GroupBox1;
    QLabel *lblFile, *Label1, *lblSize, *lblVideoSize, *lblDuration, *lblVideoDuration;
    QLabel *lblVideoSizeWarning, *Label2;
    QPushButton *btnChangeVideo;
    QLabel *Label3;
    QComboBox *cbxCaptureTime;
    QLabel *imgPreview;
    QLabel *HTMLabel9, *HTMLabel1;
    QPushButton *btnHelp, *btnOK, *btnCancel;

    // Takes (or finds again) the still at that second and shows it; false without one.
    bool ExtractPictureFromVideo(int nTimeSec);
    // The file choice; true when a video was taken.
    bool SelectVideoFile();
    void btnChangeVideoClick();
    void cbxCaptureTimeChange();
    void btnHelpClick();
    void btnOKClick();

private:
    void ShowVideoSize();
    // "0" to the last second the video offers.
    void FillCaptureTimes();

    TQxTopic *FTopic;
    TXMLTag *FBrickVal;
    TQxBkgVideoChoice FChoice;
    bool FUpdating = false;
};

// Installs the dialog as the editor's DialogOpenBkgVideo.
void InstallOpenBkgVideoDialog();
