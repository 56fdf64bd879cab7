/*
 * Takes a paragraph's background video from the file picker to the media library. The constructor
 * builds the controls, then loads the stored video or asks for a file, so a caller knows from
 * FVideoFilename whether there is anything to show. Both ways hand the file to FChoice, which
 * supplies the size, the seconds on offer and the stills, so SetVideo has to run before any of
 * these is displayed. FUpdating mutes the handler of the seconds list while code fills or sets
 * that list. The paragraph and the topic stay untouched until btnOKClick commits the choice.
 */
#include "editor/dialogs/fqxDialogOpenBkgVideo.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The web help link of background videos.
constexpr int kLinkBkgVideoHlp = 78;
// The preview label is fixed to this size and stills are scaled into it with their proportions
// kept: 1920x1080 fills it, 640x480 is shown as 240x180.
constexpr QSize kPreviewSize(320, 180);

} // namespace

// May open a message and a file picker before it returns, so constructing the dialog is already
// interactive. ATopic may be null: then there is no library, and no stored video is looked up.
TQxDialogOpenBkgVideo::TQxDialogOpenBkgVideo(QWidget *AOwner, TQxTopic *ATopic, TXMLTag *ABrickVal)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
    , FBrickVal(ABrickVal)
{
    setObjectName(u"qxDialogOpenBkgVideo"_s);

    // The word HTML5 is cut from the translated text, so the English "HTML5 Video" gives the title
    // "Video". The window title below reuses the result.
    GroupBox2 =
        Named(new QGroupBox(_("HTML5 Video").remove(u"HTML5"_s).trimmed(), this), u"GroupBox2"_s);
    setWindowTitle(GroupBox2->title() + u" + "_s + _("Picture") + u" ("_s + _("Background") + u')');
    lblFile = Named(new QLabel(_("File") + u':', GroupBox2), u"lblFile"_s);
    Label1 = Named(new QLabel(GroupBox2), u"Label1"_s);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setMinimumWidth(80);
    // With the Ignored policy a long file name cannot widen the dialog. The label takes the width
    // left over, and ExtractPictureFromVideo shortens the name to it.
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblSize = Named(new QLabel(_("Size") + u':', GroupBox2), u"lblSize"_s);
    lblVideoSize = Named(new QLabel(GroupBox2), u"lblVideoSize"_s);
    lblDuration = Named(new QLabel(_("Duration") + u':', GroupBox2), u"lblDuration"_s);
    lblVideoDuration = Named(new QLabel(GroupBox2), u"lblVideoDuration"_s);
    lblVideoSizeWarning = Named(new QLabel(GroupBox2), u"lblVideoSizeWarning"_s);
    lblVideoSizeWarning->setWordWrap(true);
    lblVideoSizeWarning->setTextFormat(Qt::PlainText);
    Label2 = Named(new QLabel(u" \u2190"_s, GroupBox2), u"Label2"_s);
    for (QLabel *red : {lblVideoSizeWarning, Label2})
        MakeRed(red);
    // The limit named in the text is the one ShowVideoSize compares with, so message and test
    // agree.
    lblVideoSizeWarning->setText(
        _("Your video may be too big for some internet users. A file size smaller than %s is "
          "highly recommended.")
            .replace(u"%s"_s, QString::number(BkgVideoMaxSize()) + u' ' + _("MB")));
    btnChangeVideo =
        Named(new QPushButton(_("Browse video") + u"..."_s, GroupBox2), u"btnChangeVideo"_s);
    // Push buttons in a dialog are auto-default, so Enter could press this one instead of OK.
    btnChangeVideo->setAutoDefault(false);
    auto *facts = new QFormLayout;
    facts->addRow(lblFile, Label1);
    auto *size = new QHBoxLayout;
    size->addWidget(lblVideoSize);
    size->addWidget(Label2);
    size->addStretch();
    facts->addRow(lblSize, size);
    facts->addRow(lblDuration, lblVideoDuration);
    auto *video = new QVBoxLayout(GroupBox2);
    video->addLayout(facts);
    video->addWidget(lblVideoSizeWarning);
    video->addWidget(btnChangeVideo, 0, Qt::AlignLeft);

    GroupBox1 =
        Named(new QGroupBox(_("Background") + u" ("_s + _("Default").toLower() + u')', this),
              u"GroupBox1"_s);
    Label3 = Named(new QLabel(_("Picture"), GroupBox1), u"Label3"_s);
    cbxCaptureTime = Named(new QComboBox(GroupBox1), u"cbxCaptureTime"_s);
    cbxCaptureTime->setMaxVisibleItems(15);
    imgPreview = Named(new QLabel(GroupBox1), u"imgPreview"_s);
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setFixedSize(kPreviewSize);
    auto *capture = new QHBoxLayout;
    capture->addWidget(Label3);
    capture->addWidget(cbxCaptureTime);
    capture->addStretch();
    auto *still = new QVBoxLayout(GroupBox1);
    still->addLayout(capture);
    still->addWidget(imgPreview, 0, Qt::AlignCenter);

    HTMLabel9 = Named(new QLabel(BkgVideoHowToMarkup(), this), u"HTMLabel9"_s);
    QString why = _("<b>Why a background picture ?</b><br>A background picture will be used "
                    "instead of the video for some internet users (like for instance if their "
                    "web browser does not support it).<br>The use of the option <i>\"%s\"</i> is "
                    "recommended and can be changed from Zanvo step:<br><i>Options > "
                    "Smartphones</i><br><br>Note: in Zanvo design mode, background videos are "
                    "not appearing but only the background pictures.");
    // The option's caption goes into rich text, so it is escaped first; a "<" or "&" in a
    // translation would otherwise be read as markup.
    why.replace(u"%s"_s, _("Deactivate background videos on smartphones").toHtmlEscaped());
    HTMLabel1 = Named(new QLabel(why, this), u"HTMLabel1"_s);
    for (QLabel *markup : {HTMLabel9, HTMLabel1}) {
        markup->setTextFormat(Qt::RichText);
        markup->setWordWrap(true);
    }
    HTMLabel9->setOpenExternalLinks(true);

    btnHelp = Named(new QPushButton(_("Help"), this), u"btnHelp"_s);
    btnHelp->setAutoDefault(false);
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    closing->insertWidget(0, btnHelp);

    auto *groups = new QHBoxLayout;
    groups->addWidget(GroupBox2, 1);
    groups->addWidget(GroupBox1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(HTMLabel9);
    layout->addWidget(HTMLabel1);
    layout->addSpacing(8);
    layout->addLayout(closing);

    connect(btnChangeVideo, &QPushButton::clicked, this, [this] { btnChangeVideoClick(); });
    // Connected before the list is filled, which is why each place that fills or sets the list
    // raises FUpdating first.
    connect(cbxCaptureTime, &QComboBox::currentIndexChanged, this,
            [this] { cbxCaptureTimeChange(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // No video is set yet, so this hides the warning and the arrow. They stay hidden when the user
    // then chooses no file.
    ShowVideoSize();

    // The video stored, or a first choice.
    const QString uid = QxSettings::Get(FBrickVal, kRowFrame_BkgVideo);
    TQxMediaLib *media = FTopic ? FTopic->MediaLib() : nullptr;
    const QString stored =
        uid.isEmpty() || !media ? QString() : media->GetMediaFullPath(uid, 1600, false, false);
    // A stored uid whose file no longer exists is handled like a paragraph without video: the user
    // is asked for a file.
    if (!stored.isEmpty() && QFileInfo(stored).isFile()) {
        FVideoFilename = stored;
        TNKWaitCursor wait;
        FChoice.SetVideo(FVideoFilename);
        ShowVideoSize();
        FillCaptureTimes();
        // The stored second may lie beyond this video's list. With entries 0 to 4, a stored 9
        // becomes 4.
        const int second = qBound(0, QxSettings::Get(FBrickVal, kRowFrame_BkgVideoCaptureTime),
                                  cbxCaptureTime->count() - 1);
        {
            // Muted, because the handler would take the still that is taken explicitly right after
            // this block.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            cbxCaptureTime->setCurrentIndex(second);
        }
        ExtractPictureFromVideo(second);
    } else {
        ShowMessageEx(mtInformation, BkgVideoHowToMarkup(), smeNotAgain, u"FreeMP4BkgVideo"_s);
        if (SelectVideoFile()) {
            // SelectVideoFile has already shown the still of second 0, so the list only has to be
            // filled and set to match it.
            FillCaptureTimes();
            const QScopedValueRollback<bool> updating(FUpdating, true);
            cbxCaptureTime->setCurrentIndex(0);
        }
    }
    adjustSize();
}

// The stills' folder goes with the choice.
TQxDialogOpenBkgVideo::~TQxDialogOpenBkgVideo() = default;

// Reads the size from FChoice, so it must follow SetVideo. A file exactly at the limit already
// gets the warning, in line with the text's "smaller than"; without a video there is no warning.
void TQxDialogOpenBkgVideo::ShowVideoSize()
{
    lblVideoSize->setText(
        FormatByteSize(FChoice.VideoBytes(), _("bytes"), _("KB"), _("MB"), _("GB")));
    const bool big = !FVideoFilename.isEmpty() && FChoice.VideoSizeMB() >= BkgVideoMaxSize();
    lblVideoSizeWarning->setVisible(big);
    Label2->setVisible(big);
}

// Entry numbers equal seconds: a last second of 3 gives "0", "1", "2", "3" at indexes 0 to 3. The
// other methods pass the index on as the second, so the list must keep starting at 0 in steps of
// one.
void TQxDialogOpenBkgVideo::FillCaptureTimes()
{
    // Clearing the list and adding its first entry both change the current index, which would
    // start an extraction for each.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    cbxCaptureTime->clear();
    for (int second = 0; second <= FChoice.LastSecond(); ++second)
        cbxCaptureTime->addItem(QString::number(second));
}

// Labels and preview change only once a still exists, so after a false result the dialog goes on
// showing what it showed before.
bool TQxDialogOpenBkgVideo::ExtractPictureFromVideo(int nTimeSec)
{
    // A request made while FChoice is busy is dropped, not queued.
    if (FChoice.Busy())
        return false;
    const QString still = FChoice.ExtractStill(nTimeSec);
    if (still.isEmpty())
        return false;
    const QFileInfo video(FVideoFilename);
    Label1->setText(
        Label1->fontMetrics().elidedText(video.fileName(), Qt::ElideRight, Label1->width()));
    // Holds the full name, as the label may show it cut off with an ellipsis.
    Label1->setToolTip(video.fileName());
    const QPixmap picture(still);
    // A still that cannot be loaded clears the preview, so the picture of another second does not
    // remain.
    imgPreview->setPixmap(picture.isNull() ? QPixmap()
                                           : picture.scaled(kPreviewSize, Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation));
    lblVideoDuration->setText(FormatVideoDuration(FChoice.Duration()));
    return true;
}

// Cancelling, a wrong file type or a missing file returns before FVideoFilename or FChoice
// changes, so an earlier choice survives. True means that a video was taken, even if its still
// could not be extracted. The caller must then fill the seconds list, which is not done here.
bool TQxDialogOpenBkgVideo::SelectVideoFile()
{
    TCustomIniFile &settings = ProgramServices().Settings();
    TQxMediaFileChoiceArgs args;
    args.AOwner = this;
    args.AFilter = _("Video files") + u" (*.mp4 *.webm *.ogv)"_s;
    args.AFolder = settings.ReadString(u"DlgEditLink"_s, u"LastDocDir"_s, QString());
    const QString file = ChooseFileToOpen(args);
    if (file.isEmpty())
        return false;
    // Remembered before the type check, so the next choice starts in this folder even when the
    // file is refused.
    settings.WriteString(u"DlgEditLink"_s, u"LastDocDir"_s, QFileInfo(file).absolutePath());
    if (!IsBkgVideoFile(file)) {
        qxMessageDlg(_("Please select a .mp4, .webm or .ogv file"), mtInformation,
                     TQxMsgDlgButtons::OK);
        return false;
    }
    if (!QFileInfo(file).isFile())
        return false;
    // Kept as an absolute path, so the file test in btnOKClick does not depend on the working
    // directory.
    FVideoFilename = QFileInfo(file).absoluteFilePath();
    TNKWaitCursor wait;
    // Stills of another video are of no more use.
    FChoice.ClearStills();
    FChoice.SetVideo(FVideoFilename);
    ShowVideoSize();
    ExtractPictureFromVideo(0);
    return true;
}

// A cancelled choice leaves the list and its second alone. After a new video the list is rebuilt
// for its length and set to 0, the second whose still SelectVideoFile took.
void TQxDialogOpenBkgVideo::btnChangeVideoClick()
{
    if (!SelectVideoFile())
        return;
    FillCaptureTimes();
    const QScopedValueRollback<bool> updating(FUpdating, true);
    cbxCaptureTime->setCurrentIndex(0);
}

void TQxDialogOpenBkgVideo::cbxCaptureTimeChange()
{
    // The index is -1 while the list is empty, and there is no second to extract then.
    const int second = cbxCaptureTime->currentIndex();
    if (FUpdating || second < 0)
        return;
    TNKWaitCursor wait;
    // Held during the extraction, so that a further change of the list arriving meanwhile does not
    // start a second one.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    ExtractPictureFromVideo(second);
}

void TQxDialogOpenBkgVideo::btnHelpClick()
{
    const QString address = GetWebLinkURL(kLinkBkgVideoHlp);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

// Commits the video and the still of the selected second. The tests run left to right, so Commit
// is reached only with a library and an existing file. If one of them or Commit itself fails, the
// dialog ends as cancelled and the topic is not marked modified.
void TQxDialogOpenBkgVideo::btnOKClick()
{
    TQxMediaLib *media = FTopic ? FTopic->MediaLib() : nullptr;
    // A video gone meanwhile: nothing is stored.
    if (!media || FVideoFilename.isEmpty() || !QFileInfo(FVideoFilename).isFile() ||
        !FChoice.Commit(*media, FBrickVal, cbxCaptureTime->currentIndex(), &FCommitted)) {
        done(mrCancel);
        return;
    }
    // FTopic cannot be null here, since media was obtained from it.
    FTopic->SetModified(true);
    done(mrOK);
}

// The hook returns an untouched result when the topic, the paragraph or the library is missing,
// and does not construct the dialog then.
void InstallOpenBkgVideoDialog()
{
    EditorHooks().DialogOpenBkgVideo = [](const TQxDialogOpenBkgVideoArgs &args) {
        TQxDialogOpenBkgVideoResult result;
        if (!args.ATopic || !args.ABrickVal || !args.ATopic->MediaLib())
            return result;
        TQxDialogOpenBkgVideo dialog(args.AOwner, args.ATopic, args.ABrickVal);
        result.FVideoFilename = dialog.FVideoFilename;
        // No video chosen: the dialog is not shown.
        if (dialog.FVideoFilename.isEmpty())
            return result;
        result.ModalResult = ExecModal(dialog);
        if (result.ModalResult == mrOK) {
            // The uids are handed over only after OK, when Commit has filled FCommitted.
            result.VideoUID = dialog.FCommitted.VideoUID;
            result.PictureUID = dialog.FCommitted.StillUID;
        }
        return result;
    };
}
