// The option panels of the players and the map: the HTML5 video and sound with their sources
// and media files, the YouTube player, the map's size, view, zoom and addresses, the PDF viewer,
// and the routing of a pick in the editable size lists.

#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The folder the media and document choosers open in, shared with the link editor's.
const QString kEditLinkSection = u"DlgEditLink"_s;
// BrowseMediaSource reads this key for the folder it opens in and writes it back once a file has
// been picked.
const QString kLastDocDir = u"LastDocDir"_s;

// A player height typed or picked: a ratio by name becomes the share of the width that keeps
// it, any other text is stored as typed.
QString PlayerHeightValue(const QString &text)
{
    // Each percentage is height divided by width: 9 / 16 = 56.25%, 3 / 4 = 75%, 16 / 9 = 177.77%
    // (cut, not rounded) and 4 / 3 = 133.33%.
    static const std::pair<const char16_t *, const char16_t *> ratios[] = {
        {u"16:9", u"56.25%"}, {u"4:3", u"75%"}, {u"9:16", u"177.77%"}, {u"3:4", u"133.33%"}};
    // The spaces are dropped for the comparison only: " 16:9 " still gives 56.25%, while " 480px "
    // goes back with its spaces.
    const QString trimmed = text.trimmed();
    for (const auto &[name, stored] : ratios)
        if (trimmed == QStringView(name))
            return QString::fromUtf16(stored);
    return text;
}

// The text of an edit red while its value cannot be taken, the style's own colour otherwise.
void MarkTextInvalid(QLineEdit *edit, bool invalid)
{
    // The palette is a copy, so the change shows only after setPalette. The normal colour comes
    // from the application's palette, because the edit's own may still hold the red of an earlier
    // call.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text,
                     invalid ? QColor(Qt::red) : QApplication::palette(edit).color(QPalette::Text));
    edit->setPalette(palette);
}

bool IsWebAddress(const QString &text)
{
    return text.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
           text.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

// A source edit with the rows of its format.
struct TMediaSource
{
    // The extension is lower case with its dot, as both users compare it in that form. The two
    // rows exclude each other: StoreMediaSource fills one and clears the other, so a format comes
    // either from the media library or from an address.
    QLineEdit *edit;
    QString extension;
    const QxSettings::TRow<QxSettings::TKind::String> *mediaUid, *address;
};

// The layout row of the body that holds the control; -1 when none does.
int RowIndexOf(QVBoxLayout *body, QWidget *control)
{
    // An item that is a plain widget has no layout and is skipped. Only controls placed directly
    // in a row are found, not those in a layout nested deeper.
    for (int i = 0; i < body->count(); ++i)
        if (QLayout *row = body->itemAt(i)->layout(); row && row->indexOf(control) >= 0)
            return i;
    return -1;
}

// The parent owns the button. A null hint or caption is left out, and without a caption the button
// keeps its default style, which shows the icon alone.
QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &icon,
                            const char *hint, const char *caption = nullptr)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(ProgramIcon(icon));
    if (hint)
        button->setToolTip(QString::fromUtf8(hint));
    if (caption) {
        button->setText(QString::fromUtf8(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

// The chosen media file, through the hook when one is installed.
QString ChooseMediaFile(QWidget *owner, const QString &filter, const QString &folder)
{
    TQxMediaFileChoiceArgs args;
    args.AOwner = owner;
    args.AFilter = filter;
    args.AFolder = folder;
    return ChooseFileToOpen(args);
}

// The chosen file goes into the edit of its format, whose change handler stores it as a typed
// path would be stored: one way into the media library.
void BrowseMediaSource(TQxFrameBrick &frame, const QList<TMediaSource> &sources,
                       const QString &filter, const QString &wrongType)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // The folder is empty until a first file has been picked.
    const QString file = ChooseMediaFile(frame.window(), filter,
                                         settings.ReadString(kEditLinkSection, kLastDocDir, {}));
    // A cancelled choice leaves everything as it was, the remembered folder included.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // The suffix is what follows the last dot, in lower case, so "clip.final.MP4" gives ".mp4" and
    // matches the lists of the callers.
    const QString extension = u'.' + QFileInfo(file).suffix().toLower();
    QLineEdit *target = nullptr;
    for (const TMediaSource &source : sources)
        if (source.extension == extension)
            target = source.edit;
    // The chooser's filter does not bind the user, who can still name another kind of file; no
    // edit matches it and only the message appears.
    if (!target) {
        qxMessageDlg(wrongType, mtInformation, TQxMsgDlgButtons::OK);
    } else if (target->text() == file) {
        // The same text raises no change: the file is taken all the same.
        emit target->textChanged(file);
    } else {
        // This raises textChanged, which runs edtSrcChange or edtAudioSrcChange and from there
        // StoreMediaSource.
        target->setText(file);
    }
    // The folder is kept even after a file of the wrong type, so the next try opens in the same
    // place.
    settings.WriteString(kEditLinkSection, kLastDocDir, QFileInfo(file).absolutePath());
}

} // namespace

// Adds the controls that need code to place them. The source edits must already sit in panels laid
// out by a QVBoxLayout, since the casts below do not check it.
void TQxFrameBrick::BuildPlayerControls()
{
    // The video's file and poster buttons under its three sources.
    QWidget *video = edtMP4->parentWidget();
    auto *videoBody = static_cast<QVBoxLayout *>(video->layout());
    sbVideoH5Browse =
        MakeToolButton(video, u"sbVideoH5Browse"_s, u"filmstrip"_s, N_("Choose a video file"));
    sbVideoH5Poster = MakeToolButton(video, u"sbVideoH5Poster"_s, u"image-outline"_s,
                                     N_("Picture shown before the video plays"), N_("Poster"));
    auto *videoRow = new QHBoxLayout;
    videoRow->setSpacing(4);
    videoRow->addWidget(sbVideoH5Browse);
    videoRow->addWidget(sbVideoH5Poster);
    videoRow->addStretch(1);
    // The buttons go right below the last source. Were edtOgv in no row, -1 + 1 = 0 would put them
    // at the top of the panel.
    videoBody->insertLayout(RowIndexOf(videoBody, edtOgv) + 1, videoRow);
    edtMP4->setToolTip(QString::fromUtf8(N_("H.264 Video")));
    edtWebM->setToolTip(QString::fromUtf8(N_("VP8 Video")));
    edtOgv->setToolTip(QString::fromUtf8(N_("Ogg Theora Video")));

    QWidget *audio = edtMP3->parentWidget();
    auto *audioBody = static_cast<QVBoxLayout *>(audio->layout());
    sbAudioH5Browse =
        MakeToolButton(audio, u"sbAudioH5Browse"_s, u"music"_s, N_("Choose a sound file"));
    auto *audioRow = new QHBoxLayout;
    audioRow->addWidget(sbAudioH5Browse);
    audioRow->addStretch(1);
    audioBody->insertLayout(RowIndexOf(audioBody, edtOgg) + 1, audioRow);

    // The add button at the end of the link's row.
    QWidget *youTube = edtYTadd->parentWidget();
    auto *youTubeBody = static_cast<QVBoxLayout *>(youTube->layout());
    sbtYTadd = MakeToolButton(youTube, u"sbtYTadd"_s, u"plus"_s, N_("Add"));
    // Here the row itself is used, not the place after it, so -1 has to be ruled out: itemAt(-1)
    // returns null.
    if (const int row = RowIndexOf(youTubeBody, edtYTadd); row >= 0)
        static_cast<QBoxLayout *>(youTubeBody->itemAt(row)->layout())->addWidget(sbtYTadd);

    nklGMapHelp = new TNKLabel(pnlGMapOptions);
    nklGMapHelp->setObjectName(u"nklGMapHelp"_s);
    nklGMapHelp->SetHyperLink(true);
    pnlGMapOptions->layout()->addWidget(nklGMapHelp);
    // The map services zoom from 1 (the world) to 19 (a street).
    updGMapZ->setRange(1, 19);

    // The body is looked up by its object name, which has to stay the same where the panel is
    // built; otherwise findChild returns null and the next line fails.
    auto *pdf = cpParaPdfViewer->findChild<QFrame *>(u"cpParaPdfViewerBody"_s);
    auto *pdfBody = static_cast<QVBoxLayout *>(pdf->layout());
    // Adds one captioned row to the PDF panel. The fixed caption width lines up the rows, and the
    // equal stretch shares the rest, so the two size lists get the same width.
    const auto labeled = [&](const char *caption, std::initializer_list<QWidget *> controls) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        auto *label = new QLabel(QString::fromUtf8(caption), pdf);
        label->setFixedWidth(96);
        row->addWidget(label);
        for (QWidget *control : controls)
            row->addWidget(control, 1);
        pdfBody->addLayout(row);
    };
    edtPdfViewerURL = new QLineEdit(pdf);
    edtPdfViewerURL->setObjectName(u"edtPdfViewerURL"_s);
    edtPdfViewerURL->setPlaceholderText(u"https://"_s);
    labeled(N_("Document"), {edtPdfViewerURL});
    cbxPdfViewerW = new QComboBox(pdf);
    cbxPdfViewerW->setObjectName(u"cbxPdfViewerW"_s);
    // The size lists must be editable: ConnectPlayerOptions connects to lineEdit(), which is null
    // for a list that is not.
    cbxPdfViewerW->setEditable(true);
    cbxPdfViewerW->addItems({u"100%"_s, u"80%"_s, u"75%"_s, u"50%"_s, u"640px"_s, u"960px"_s});
    cbxPdfViewerH = new QComboBox(pdf);
    cbxPdfViewerH->setObjectName(u"cbxPdfViewerH"_s);
    cbxPdfViewerH->setEditable(true);
    cbxPdfViewerH->addItems({u"50vh"_s, u"80vh"_s, u"100vh"_s, u"400px"_s, u"600px"_s, u"800px"_s});
    labeled(N_("Size"), {cbxPdfViewerW, cbxPdfViewerH});
}

// Meant to run once for a frame: a second call would build another set of buttons and connect each
// handler twice.
void TQxFrameBrick::ConnectPlayerOptions()
{
    // Comes first because the connections below use the buttons, the help label and the PDF
    // controls created there.
    BuildPlayerControls();

    // Typing runs a list's change handler, a pick in its drop-down its select handler; each
    // once.
    const auto sizeList = [this](QComboBox *combo, void (TQxFrameBrick::*change)()) {
        // textEdited reports typing only, so the setEditText calls in imgYTaddClick and
        // LoadPdfViewerPanel do not come back as user changes.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                [this, change] { (this->*change)(); });
        // The pick is routed by the list itself, so a list added here also needs an entry in the
        // table of cbxYTplayerWSelect, or its picks are ignored.
        connect(combo, &QComboBox::activated, this, [this, combo] { cbxYTplayerWSelect(combo); });
    };
    sizeList(cbxVideoH5playerW, &TQxFrameBrick::OnVideoH5Change);
    sizeList(cbxVideoH5playerH, &TQxFrameBrick::OnVideoH5Change);
    sizeList(cbxYTplayerW, &TQxFrameBrick::cbxYTplayerWChange);
    sizeList(cbxYTplayerH, &TQxFrameBrick::cbxYTplayerWChange);
    sizeList(cbxGMapW, &TQxFrameBrick::edtGMapWChange);
    sizeList(cbxGMapH, &TQxFrameBrick::edtGMapWChange);
    sizeList(cbxPdfViewerW, &TQxFrameBrick::cbxPdfViewerWChange);
    sizeList(cbxPdfViewerH, &TQxFrameBrick::cbxPdfViewerWChange);

    // clicked comes from the user only; a setChecked made while the panel is filled does not raise
    // it.
    for (QCheckBox *check :
         {chkVideoH5Controls, chkVideoH5Autoplay, chkVideoH5Loop, chkVideoH5Preload})
        connect(check, &QCheckBox::clicked, this, [this] { OnVideoH5Change(); });
    // textChanged rather than textEdited, because BrowseMediaSource hands over the chosen file
    // through setText. The price is that filling the edits from code fires it too, so edtSrcChange
    // checks FUpdating.
    for (QLineEdit *edit : {edtMP4, edtWebM, edtOgv})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { edtSrcChange(edit); });
    connect(sbVideoH5Browse, &QToolButton::clicked, this, [this] { sbVideoH5BrowseClick(); });
    connect(sbVideoH5Poster, &QToolButton::clicked, this, [this] { sbVideoH5PosterClick(); });

    for (QLineEdit *edit : {edtMP3, edtOgg})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { edtAudioSrcChange(edit); });
    for (QCheckBox *check : {chkAudioH5Autoplay, chkAudioH5Loop, chkAudioH5Preload})
        connect(check, &QCheckBox::clicked, this, [this] { chkAudioH5Change(); });
    connect(sbAudioH5Browse, &QToolButton::clicked, this, [this] { sbAudioH5BrowseClick(); });

    // A pasted or typed link is taken as soon as it is recognised. The button runs the same
    // handler, which applies the current link again.
    connect(edtYTadd, &QLineEdit::textChanged, this, [this] { imgYTaddClick(); });
    connect(sbtYTadd, &QToolButton::clicked, this, [this] { imgYTaddClick(); });
    connect(chkYTshowRelated, &QCheckBox::clicked, this, [this] { chkYTshowRelatedClick(); });
    connect(chkYTallowFullScreen, &QCheckBox::clicked, this,
            [this] { chkYTallowFullScreenClick(); });

    // The lists' own choices only: a list the editor fills writes nothing.
    connect(cbxGMapType, &QComboBox::activated, this, [this] { cbxGMapTypeChange(); });
    connect(cbxMapType, &QComboBox::activated, this, [this] { cbxMapTypeChange(); });
    // Unlike activated above, valueChanged is also raised when code sets the value.
    connect(updGMapZ, &QSpinBox::valueChanged, this,
            [this](int value) { updGMapZChangingEx(value); });
    connect(edtGMapCenter, &QLineEdit::textChanged, this, [this] { edtGMapCenterChange(); });
    connect(mmoGMapMarkers, &QPlainTextEdit::textChanged, this, [this] { mmoGMapMarkersChange(); });
    connect(nklGMapHelp, &TNKLabel::Clicked, this, [this] { nklGMapHelpClick(); });

    connect(edtPdfViewerURL, &QLineEdit::textChanged, this, [this] { edtPdfViewerURLChange(); });
}

// HTML5 video

void TQxFrameBrick::OnVideoH5Change()
{
    // One handler serves the whole panel: whichever control changed, all six settings are written
    // from what the controls show, so they must all be loaded before any of them can raise it. The
    // height alone is converted, "16:9" being stored as "56.25%".
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPlayers_VideoWidth, cbxVideoH5playerW->currentText());
            QxSettings::Write(FBrickVal, kRowPlayers_VideoHeight,
                              PlayerHeightValue(cbxVideoH5playerH->currentText()));
            QxSettings::Write(FBrickVal, kRowPlayers_VideoControls,
                              chkVideoH5Controls->isChecked());
            QxSettings::Write(FBrickVal, kRowPlayers_VideoAutoplay,
                              chkVideoH5Autoplay->isChecked());
            QxSettings::Write(FBrickVal, kRowPlayers_VideoLoop, chkVideoH5Loop->isChecked());
            QxSettings::Write(FBrickVal, kRowPlayers_VideoPreload, chkVideoH5Preload->isChecked());
        },
        [this] { RefreshParagObject(); });
}

// The source of one format typed, pasted or chosen. True when the paragraph took it.
static bool StoreMediaSource(TQxFrameBrick &frame, const TMediaSource &source,
                             const QxSettings::TRow<QxSettings::TKind::Bool> &edited)
{
    TQxTopic *topic = frame.FTopic;
    TXMLTag *brick = frame.FBrickVal;
    // Set before any check, so a refused or emptied field counts as edited too. That is why each
    // return below marks the topic as modified.
    QxSettings::Write(brick, edited, true);
    const QString text = source.edit->text();
    // An existing local file; blank text is kept out so that it goes on to the address branch.
    const bool file = !text.trimmed().isEmpty() && QFileInfo(text).isFile();
    // Text that is not blank needs both the right ending and a real source. For the .mp4 edit, an
    // existing "clip.mp4" or a web address ending in ".MP4" passes; a missing "clip.mp4" is
    // refused, and so is a web address with a query after ".mp4".
    if (!text.trimmed().isEmpty() &&
        (!text.endsWith(source.extension, Qt::CaseInsensitive) || !(file || IsWebAddress(text)))) {
        MarkTextInvalid(source.edit, true);
        topic->SetModified(true);
        // The stored sources stay untouched, so a path typed halfway does not lose the former one,
        // and the caller skips its refresh.
        return false;
    }
    MarkTextInvalid(source.edit, false);
    if (file) {
        TQxMediaLib *media = topic->MediaLib();
        QString uid;
        // The uid stays empty when the topic has no library or when AddMedia throws; both end in
        // the same refusal below.
        try {
            uid = media ? media->AddMedia(text, QString(), QString(), QString(), QString(), 0)
                        : QString();
        } catch (const std::runtime_error &error) {
            LogEvent(QString::fromUtf8(error.what()));
        }
        // A file the library could not take leaves the former sources (the user was told).
        if (uid.isEmpty()) {
            topic->SetModified(true);
            return false;
        }
        QxSettings::Write(brick, *source.mediaUid, uid);
        // The address is cleared once the file is in the library, so that the format does not keep
        // two sources.
        QxSettings::Clear(*topic->FParentSite, brick, *source.address);
    } else {
        // Web addresses and blank text both arrive here. Emptying the field clears the uid and
        // writes a blank address, so neither source remains.
        QxSettings::Clear(*topic->FParentSite, brick, *source.mediaUid);
        QxSettings::Write(brick, *source.address, text);
    }
    topic->SetModified(true);
    return true;
}

void TQxFrameBrick::edtSrcChange(QLineEdit *Sender)
{
    // FUpdating stops the textChanged raised while the edits are being filled. The site is checked
    // here because StoreMediaSource and the poster's Clear dereference it.
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    // Ties each edit to its ending and its two rows. A new format needs an entry here, one in
    // sbVideoH5BrowseClick and its ending in the chooser's filter.
    const TMediaSource sources[] = {
        {edtMP4, u".mp4"_s, &kRowPlayers_VideoMp4, &kRowPlayers_VideoMp4Address},
        {edtWebM, u".webm"_s, &kRowPlayers_VideoWebm, &kRowPlayers_VideoWebmAddress},
        {edtOgv, u".ogv"_s, &kRowPlayers_VideoOgv, &kRowPlayers_VideoOgvAddress}};
    for (const TMediaSource &source : sources) {
        if (source.edit != Sender)
            continue;
        // A refused source changes nothing the player shows, so the poster stays and no refresh is
        // made.
        if (!StoreMediaSource(*this, source, kRowPlayers_VideoEdited))
            return;
        // The poster was a frame of the former video.
        QxSettings::Clear(*FTopic->FParentSite, FBrickVal, kRowPlayers_VideoPoster);
        RefreshParagObject();
    }
}

void TQxFrameBrick::sbVideoH5BrowseClick()
{
    // The rows are null because BrowseMediaSource reads only the edit and the ending; edtSrcChange
    // stores the file with its own table.
    BrowseMediaSource(*this,
                      {{edtMP4, u".mp4"_s, nullptr, nullptr},
                       {edtWebM, u".webm"_s, nullptr, nullptr},
                       {edtOgv, u".ogv"_s, nullptr, nullptr}},
                      _("Video files") + u" (*.mp4 *.webm *.ogv)"_s,
                      _("Please select a .mp4, .webm or .ogv file"));
}

void TQxFrameBrick::sbVideoH5PosterClick()
{
    if (!FTopic || !FBrickVal)
        return;
    const QStringList files = ChoosePictureFiles(QString(), false);
    TQxMediaLib *media = FTopic->MediaLib();
    // Only the first picture is used. The library is needed as well, since a poster is stored by
    // its uid and has no address form.
    if (files.isEmpty() || !QFileInfo(files.constFirst()).isFile() || !media)
        return;
    QString uid;
    try {
        uid = media->AddMedia(files.constFirst(), QString(), QString(), QString(), QString(), 0);
    } catch (const std::runtime_error &error) {
        LogEvent(QString::fromUtf8(error.what()));
    }
    // After a failed import the former poster is kept.
    if (uid.isEmpty())
        return;
    // edtSrcChange clears this row whenever a source is accepted, so a poster chosen before the
    // video is lost and has to be picked again.
    QxSettings::Write(FBrickVal, kRowPlayers_VideoPoster, uid);
    FTopic->SetModified(true);
    RefreshParagObject();
}

// HTML5 audio

void TQxFrameBrick::edtAudioSrcChange(QLineEdit *Sender)
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    // The same scheme as for the video, but without a poster to clear: an accepted source leads
    // straight to the refresh.
    const TMediaSource sources[] = {
        {edtMP3, u".mp3"_s, &kRowPlayers_AudioMp3, &kRowPlayers_AudioMp3Address},
        {edtOgg, u".ogg"_s, &kRowPlayers_AudioOgg, &kRowPlayers_AudioOggAddress}};
    for (const TMediaSource &source : sources)
        if (source.edit == Sender && StoreMediaSource(*this, source, kRowPlayers_AudioEdited))
            RefreshParagObject();
}

void TQxFrameBrick::chkAudioH5Change()
{
    // As with the video, all three options are written together, whichever box was clicked.
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPlayers_AudioAutoplay,
                              chkAudioH5Autoplay->isChecked());
            QxSettings::Write(FBrickVal, kRowPlayers_AudioLoop, chkAudioH5Loop->isChecked());
            QxSettings::Write(FBrickVal, kRowPlayers_AudioPreload, chkAudioH5Preload->isChecked());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::sbAudioH5BrowseClick()
{
    BrowseMediaSource(
        *this, {{edtMP3, u".mp3"_s, nullptr, nullptr}, {edtOgg, u".ogg"_s, nullptr, nullptr}},
        _("Audio files") + u" (*.mp3 *.ogg)"_s, _("Please select a .mp3 or .ogg file"));
}

// YouTube

void TQxFrameBrick::imgYTaddClick()
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    const QString typed = edtYTadd->text();
    // Runs at each change of the text; the result is empty as long as the link is not recognised.
    const QString address = NormalizeYouTubeUrl(typed);
    // A link typed halfway writes nothing.
    if (address.isEmpty())
        return;
    QxSettings::Write(*FTopic->FParentSite, FBrickVal, kRowPlayers_YouTubeAddress, address);
    // A short video is vertical.
    if (typed.contains(QLatin1String(QxHosts::YouTubeDomain) + u"/shorts/"_s,
                       Qt::CaseInsensitive)) {
        // The same value PlayerHeightValue gives for "9:16"; the two have to stay equal, or the
        // next change of the width would store another height.
        QxSettings::Write(FBrickVal, kRowPlayers_YouTubeHeight, u"177.77%"_s);
        // Marks the change of the list as the program's own. The flag gets its former value back
        // at the end of this block, before the topic is marked and refreshed.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        cbxYTplayerH->setEditText(u"9:16"_s);
    }
    FTopic->SetModified(true);
    RefreshParagObject();
}

void TQxFrameBrick::cbxYTplayerWChange()
{
    // Width and height are written together, so a change of one also stores what the other list
    // shows, with a ratio such as "4:3" turned into "75%".
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPlayers_YouTubeWidth, cbxYTplayerW->currentText());
            QxSettings::Write(FBrickVal, kRowPlayers_YouTubeHeight,
                              PlayerHeightValue(cbxYTplayerH->currentText()));
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkYTshowRelatedClick()
{
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPlayers_YouTubeShowRelated,
                              chkYTshowRelated->isChecked());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkYTallowFullScreenClick()
{
    // The button shows in the page's player only: the next refresh brings it.
    EditValue([this] {
        QxSettings::Write(FBrickVal, kRowPlayers_YouTubeFullScreen,
                          chkYTallowFullScreen->isChecked());
    });
}

// Map

void TQxFrameBrick::edtGMapWChange()
{
    // Both sizes are stored as typed. Ratios are not converted here: "16:9" would be stored as
    // that text, not as a percentage.
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowMap_Width, cbxGMapW->currentText());
            QxSettings::Write(FBrickVal, kRowMap_Height, cbxGMapH->currentText());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::cbxGMapTypeChange()
{
    EditValue(
        [this] {
            // The setting is the position in the list, so reordering the list changes the meaning
            // of stored maps. With nothing selected the index is -1 and 0 is stored.
            QxSettings::Write(FBrickVal, kRowMap_MapType, qMax(0, cbxGMapType->currentIndex()));
        },
        [this] { RestartObjectTimer(); });
}

void TQxFrameBrick::updGMapZChangingEx(int value)
{
    // The value comes from the spin box, whose range set in BuildPlayerControls keeps it between 1
    // and 19.
    EditValue([this, value] { QxSettings::Write(FBrickVal, kRowMap_Zoom, value); },
              [this] { RestartObjectTimer(); });
}

void TQxFrameBrick::edtGMapCenterChange()
{
    EditValue([this] { QxSettings::Write(FBrickVal, kRowMap_Center, edtGMapCenter->text()); },
              [this] { RestartObjectTimer(); });
}

void TQxFrameBrick::mmoGMapMarkersChange()
{
    EditValue(
        [this] {
            // The text passes through StripHTMLTags first, so what is stored can differ from what
            // the memo shows.
            QxSettings::Write(FBrickVal, kRowMap_Markers,
                              StripHTMLTags(mmoGMapMarkers->toPlainText(), false));
        },
        [this] { RestartObjectTimer(); });
}

void TQxFrameBrick::cbxMapTypeChange()
{
    // FUpdating need not be checked, because the handler is connected to activated, which a
    // selection made by code does not raise.
    if (!FTopic || !FBrickVal)
        return;
    // The first entry, or no selection (-1), means the other map; each later entry counts as
    // Leaflet.
    const bool leaflet = cbxMapType->currentIndex() > 0;
    // The panel also holds the help label, which disappears with it.
    pnlGMapOptions->setVisible(!leaflet);
    Leaflet_SetUsed(FBrickVal, leaflet);
    FTopic->SetModified(true);
    RefreshParagObject();
}

void TQxFrameBrick::nklGMapHelpClick()
{
    ShowInfoOrQuestion(
        _("<b>Map center : </b>enter an address as plain text or as latitude & longitude "
          "(comma-separated). If you leave this field empty the map will be centered on the "
          "first marker.<br><br><b>Markers : </b>enter one address per line (3 lines > 3 "
          "markers) and optionally add a comment after the address with the colon (:) character "
          "(comment only works in dynamic maps).<br><br>Some address samples :<br><br>    "
          "Paris, Texas<br>    Paris, Texas : I live here !<br>    33.6608333 , -95.5652778 : I "
          "work here !"));
}

// The size lists

void TQxFrameBrick::cbxYTplayerWSelect(QObject *Sender)
{
    // Maps each list to the handler that stores its value, as a list of widths or heights shares
    // one handler with its partner. The first two entries are not connected in
    // ConnectPlayerOptions, so the table serves picks from other panels as well.
    const struct
    {
        QObject *list;
        void (TQxFrameBrick::*change)();
    } routes[] = {{cbxCartObjWidth, &TQxFrameBrick::cbxCartObjWidthChange},
                  {cbxPicW, &TQxFrameBrick::cbxPicWChange},
                  {cbxGMapW, &TQxFrameBrick::edtGMapWChange},
                  {cbxGMapH, &TQxFrameBrick::edtGMapWChange},
                  {cbxYTplayerW, &TQxFrameBrick::cbxYTplayerWChange},
                  {cbxYTplayerH, &TQxFrameBrick::cbxYTplayerWChange},
                  {cbxVideoH5playerW, &TQxFrameBrick::OnVideoH5Change},
                  {cbxVideoH5playerH, &TQxFrameBrick::OnVideoH5Change},
                  {cbxPdfViewerW, &TQxFrameBrick::cbxPdfViewerWChange},
                  {cbxPdfViewerH, &TQxFrameBrick::cbxPdfViewerWChange}};
    for (const auto &route : routes)
        if (Sender && route.list == Sender)
            return (this->*route.change)();
}

// PDF viewer

void TQxFrameBrick::cbxPdfViewerWChange()
{
    // Unlike the other players, the sizes are trimmed and ratios are not converted, so units such
    // as "80vh" are stored as they are.
    EditValue(
        [this] {
            QxSettings::Write(FBrickVal, kRowPlayers_PdfWidth,
                              cbxPdfViewerW->currentText().trimmed());
            QxSettings::Write(FBrickVal, kRowPlayers_PdfHeight,
                              cbxPdfViewerH->currentText().trimmed());
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::edtPdfViewerURLChange()
{
    // Needed before the check of the text: while LoadPdfViewerPanel fills the edit, the handler
    // must neither colour it nor store anything.
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    // Trimmed first, so spaces around a pasted address do no harm; only a space inside it is
    // refused.
    const QString address = edtPdfViewerURL->text().trimmed();
    // Only a web address reaches the page; an empty one shows the sample document.
    const bool valid = address.isEmpty() || (IsWebAddress(address) && !address.contains(u' '));
    MarkTextInvalid(edtPdfViewerURL, !valid);
    if (!valid)
        return;
    EditValue([this, address] { QxSettings::Write(FBrickVal, kRowPlayers_PdfAddress, address); },
              [this] { RestartObjectTimer(); });
}

void TQxFrameBrick::LoadPdfViewerPanel()
{
    // setText below raises textChanged; with the flag set, edtPdfViewerURLChange returns at once,
    // so showing a paragraph does not write to it.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    cbxPdfViewerW->setEditText(QxSettings::Get(FBrickVal, kRowPlayers_PdfWidth));
    cbxPdfViewerH->setEditText(QxSettings::Get(FBrickVal, kRowPlayers_PdfHeight));
    edtPdfViewerURL->setText(QxSettings::Get(FBrickVal, kRowPlayers_PdfAddress));
    // The handler that normally sets the colour is held off during the load, so a red left by the
    // text of a former paragraph has to be removed here.
    MarkTextInvalid(edtPdfViewerURL, false);
}
