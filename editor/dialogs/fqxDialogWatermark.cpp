/*
 * Lets the user lay a text watermark over the pictures of a topic or a site and, once confirmed,
 * writes it into them. The constructor collects the pictures, loads the stored settings into the
 * controls and shows the first picture. After that, text, font, size and position redraw the
 * layer, offsets only move it, and opacity only changes how the view fades it. FUpdating silences
 * these handlers while code sets the controls, and FRunning keeps navigation and a second OK out
 * while the write loop processes events.
 */
#include "editor/dialogs/fqxDialogWatermark.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The maker's help page of the watermark tool ("WatermarkHelp").
constexpr int kLinkWatermarkHelp = 49;
// The smallest size of the view, not a fixed one: the layout may stretch it, and PictureRect fits
// the picture to whatever size results.
constexpr QSize kPreviewSize(480, 360);

// The range is set before the caller connects valueChanged, so a start value pushed into the range
// (0 becomes 1 for the opacity) reaches no handler.
QSlider *MakeTrackBar(QWidget *parent, const QString &name, int low, int high)
{
    auto *bar = Named(new QSlider(Qt::Horizontal, parent), name);
    bar->setRange(low, high);
    return bar;
}

} // namespace

// ---- The preview

TQxWatermarkView::TQxWatermarkView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(kPreviewSize);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::PointingHandCursor);
}

void TQxWatermarkView::SetPicture(const QImage &picture)
{
    FPicture = picture;
    update();
}

void TQxWatermarkView::SetLayer(const QImage &layer)
{
    FLayer = layer;
    update();
}

void TQxWatermarkView::SetLayerPos(QPoint pos)
{
    FLayerPos = pos;
    update();
}

void TQxWatermarkView::SetMasterAlpha(int alpha)
{
    // 300 becomes 255 and -5 becomes 0, so the division by 255 in paintEvent yields an opacity
    // between 0 and 1.
    FMasterAlpha = std::clamp(alpha, 0, 255);
    update();
}

QImage TQxWatermarkView::Composed() const
{
    return ComposeWatermark(FPicture, FLayer, FLayerPos, FMasterAlpha);
}

// Scales only a picture that exceeds the view in at least one direction, then centres it. In a
// view of 480x360, a picture of 768x1024 shrinks to 270x360 at (105, 0), while one of 200x100
// keeps its size at (140, 130). Without a picture the rectangle is empty.
QRect TQxWatermarkView::PictureRect() const
{
    if (FPicture.isNull())
        return QRect();
    QSize shown = FPicture.size();
    if (shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void TQxWatermarkView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect target = PictureRect();
    // With no picture the scale factors below would divide by zero.
    if (target.isEmpty())
        return;
    // The layer goes with the picture: scaled by the same factor, clipped to it.
    painter.setClipRect(target);
    // The move comes before the scaling because it is measured in view pixels; the other way round
    // it would be scaled too. With 768x1024 shown as 270x360 at (105, 0), the layer position (100,
    // 200) lands near (140, 70).
    painter.translate(target.topLeft());
    painter.scale(double(target.width()) / FPicture.width(),
                  double(target.height()) / FPicture.height());
    painter.drawImage(QPoint(0, 0), FPicture);
    if (!FLayer.isNull()) {
        // Set after the picture is drawn, so only the layer fades.
        painter.setOpacity(FMasterAlpha / 255.0);
        painter.drawImage(FLayerPos, FLayer);
    }
}

void TQxWatermarkView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FOnClick)
        FOnClick();
}

// ---- The dialog

TQxDialogWatermark::TQxDialogWatermark(QWidget *AOwner, int AImgEditMode, TQxTopic *ATopic,
                                       TQxSite *ASite)
    : TQxCustomDialog(AOwner)
    , FImgEditMode(AImgEditMode == 1 && ATopic ? 1 : 2)
    , FSite(ATopic  ? ATopic->FParentSite
            : ASite ? ASite
                    : QxMainServices().FCurrentSite)
    , FTopic(FImgEditMode == 1 ? ATopic : nullptr)
{
    // Mode 1 holds only with a topic; everything else becomes mode 2, where FTopic stays null and
    // the whole site is collected. A topic given with mode 2 still decides the site. FTopic reads
    // FImgEditMode in the initialisers, so FImgEditMode must stay declared before it in the class.
    setObjectName(u"qxDialogWatermark"_s);
    setWindowTitle(_("Watermark Pictures"));

    Image321 = Named(new TQxWatermarkView(this), u"Image321"_s);
    btnPrevPic = Named(new QToolButton(this), u"btnPrevPic"_s);
    btnPrevPic->setIcon(ProgramIcon(u"arrow-left-bold"_s));
    btnPrevPic->setToolTip(_("Previous picture"));
    btnPrevPic->setAutoRaise(true);
    lblPicNum = Named(new QLabel(this), u"lblPicNum"_s);
    btnNextPic = Named(new QToolButton(this), u"btnNextPic"_s);
    btnNextPic->setIcon(ProgramIcon(u"arrow-right-bold"_s));
    btnNextPic->setToolTip(_("Next picture"));
    btnNextPic->setAutoRaise(true);
    pnlNav = Named(new QWidget(this), u"pnlNav"_s);
    auto *nav = new QHBoxLayout(pnlNav);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->addStretch();
    nav->addWidget(btnPrevPic);
    nav->addWidget(lblPicNum);
    nav->addWidget(btnNextPic);
    nav->addStretch();

    nklApplicableMsg = Named(new QLabel(this), u"nklApplicableMsg"_s);
    nklApplicableMsg->setTextFormat(Qt::RichText);
    nklApplicableMsg->setWordWrap(true);
    lblText = Named(new QLabel(_("Text"), this), u"lblText"_s);
    edtText = Named(new QLineEdit(this), u"edtText"_s);
    sbtCopyright = Named(new QToolButton(this), u"sbtCopyright"_s);
    sbtCopyright->setText(u"\u00A9"_s);
    sbtCopyright->setToolTip(_("Insert ©"));
    lblFont = Named(new QLabel(_("Font"), this), u"lblFont"_s);
    cbxFont = Named(new QComboBox(this), u"cbxFont"_s);
    cbxFont->addItems(QFontDatabase::families());
    cbxFont->setMaxVisibleItems(20);
    lblSize = Named(new QLabel(_("Size"), this), u"lblSize"_s);
    cbxSize = Named(new QComboBox(this), u"cbxSize"_s);
    // The captions count from 1 but the settings hold the index: the entry "1" is size 0.
    for (int size = 1; size <= kWatermarkSizeCount; ++size)
        cbxSize->addItem(QString::number(size));
    lblPos = Named(new QLabel(_("Position"), this), u"lblPos"_s);
    cbxPos = Named(new QComboBox(this), u"cbxPos"_s);
    // The index in this list is the position number that is stored and handed to the placing
    // functions, so the captions must keep their order.
    for (const QString &caption : WatermarkPositionCaptions())
        cbxPos->addItem(_(caption));
    lblDx = Named(new QLabel(_("H. offset"), this), u"lblDx"_s);
    tbDx = MakeTrackBar(this, u"tbDx"_s, 0, 100);
    lblDy = Named(new QLabel(_("V. offset"), this), u"lblDy"_s);
    tbDy = MakeTrackBar(this, u"tbDy"_s, 0, 100);
    lblOpacity = Named(new QLabel(_("Opacity"), this), u"lblOpacity"_s);
    // The range starts at 1, so the slider cannot make the watermark vanish altogether.
    tbOpacity = MakeTrackBar(this, u"tbOpacity"_s, 1, 255);
    lblInfosize = Named(new QLabel(this), u"lblInfosize"_s);
    lblInfosize->setWordWrap(true);
    lblInfosize->setText(
        FormatText(_("The watermark function is only applicable to pictures with a minimum "
                     "width of %spx"),
                   QString::number(kWatermarkMinWidth)));
    pgb = Named(new QProgressBar(this), u"pgb"_s);
    pgb->hide();

    btnHelp = Named(new QPushButton(_("Help"), this), u"btnHelp"_s);
    btnHelp->setAutoDefault(false);
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    closing->insertWidget(0, btnHelp);
    // Confirming overwrites pictures for good: Enter must not do it.
    btnOK->setDefault(false);
    // A dialog turns a focused auto-default button into its default button, so clearing the
    // default flag alone would still let Enter confirm once OK has the focus.
    btnOK->setAutoDefault(false);
    btnCancel->setDefault(true);

    auto *text = new QHBoxLayout;
    text->addWidget(edtText, 1);
    text->addWidget(sbtCopyright);
    auto *controls = new QGridLayout;
    int row = 0;
    controls->addWidget(nklApplicableMsg, row++, 0, 1, 2);
    controls->addWidget(lblText, row++, 0, 1, 2);
    controls->addLayout(text, row++, 0, 1, 2);
    for (const auto &[label, control] :
         std::initializer_list<std::pair<QWidget *, QWidget *>>{{lblFont, cbxFont},
                                                                {lblSize, cbxSize},
                                                                {lblPos, cbxPos},
                                                                {lblDx, tbDx},
                                                                {lblDy, tbDy},
                                                                {lblOpacity, tbOpacity}}) {
        // The label leaves the row number alone and the control advances it, which puts each pair
        // on one row.
        controls->addWidget(label, row, 0);
        controls->addWidget(control, row++, 1);
    }
    controls->setRowStretch(row++, 1);
    controls->addWidget(lblInfosize, row++, 0, 1, 2);
    controls->setColumnStretch(1, 1);
    auto *picture = new QVBoxLayout;
    picture->addWidget(Image321, 1);
    picture->addWidget(pnlNav);
    auto *body = new QHBoxLayout;
    body->addLayout(picture, 1);
    auto *side = new QWidget(this);
    side->setFixedWidth(300);
    side->setLayout(controls);
    body->addWidget(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(pgb);
    layout->addLayout(closing);

    Image321->FOnClick = [this] { btnNextPicClick(); };
    connect(btnPrevPic, &QToolButton::clicked, this, [this] { btnPrevPicClick(); });
    connect(btnNextPic, &QToolButton::clicked, this, [this] { btnNextPicClick(); });
    connect(sbtCopyright, &QToolButton::clicked, this, [this] { sbtCopyrightClick(); });
    // Text, font and size pass false and keep the offsets; only a change of position passes true
    // and resets them.
    connect(edtText, &QLineEdit::textChanged, this, [this] { edtTextChange(false); });
    connect(cbxFont, &QComboBox::currentIndexChanged, this, [this] { edtTextChange(false); });
    connect(cbxSize, &QComboBox::currentIndexChanged, this, [this] { edtTextChange(false); });
    connect(cbxPos, &QComboBox::currentIndexChanged, this, [this] { edtTextChange(true); });
    connect(tbDx, &QSlider::valueChanged, this, [this] { tbOffsetChange(); });
    connect(tbDy, &QSlider::valueChanged, this, [this] { tbOffsetChange(); });
    connect(tbOpacity, &QSlider::valueChanged, this, [this] { tbOpacityChange(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();

    if (FSite)
        FMuidList = CollectWatermarkMedia(*FSite, FTopic);
    // The list can be filled only when there is a site, so this check also covers a missing one,
    // and FSite can be dereferenced below.
    if (FMuidList.isEmpty()) {
        ShowMessageEx(mtInformation, FImgEditMode == 1
                                         ? _("No new images to watermark on this topic.")
                                         : _("No new images to watermark on your website."));
        return;
    }
    nklApplicableMsg->setText(ApplicableText());
    // With a single picture, wrapping would only lead back to the same one.
    btnPrevPic->setEnabled(FMuidList.size() > 1);
    btnNextPic->setEnabled(FMuidList.size() > 1);

    const TQxWatermarkSettings settings = TQxWatermarkSettings::Read(*FSite);
    {
        // The signals are connected already. Without the guard each setter would redraw from
        // half-loaded settings, before a picture is there to measure the font by.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        edtText->setText(settings.Text);
        // A font that is not installed leaves the box without a selection, and DrawnFont then
        // passes an empty name on to WatermarkFont.
        cbxFont->setCurrentIndex(IsWatermarkFontInstalled(settings.Font)
                                     ? cbxFont->findText(settings.Font, Qt::MatchFixedString)
                                     : -1);
        cbxSize->setCurrentIndex(settings.Size);
        cbxPos->setCurrentIndex(settings.Position);
        tbDx->setValue(settings.Dx);
        tbDy->setValue(settings.Dy);
        tbOpacity->setValue(settings.Opacity);
        // The silenced edtTextChange would have done this, so the horizontal offset is enabled or
        // disabled here by hand.
        const bool dx = WatermarkUsesDx(settings.Position);
        tbDx->setEnabled(dx);
        lblDx->setEnabled(dx);
    }
    // The picture must come first, because the font height is worked out from its size. The two
    // calls after it make up for the handlers that the guard held back, which is why no redraw is
    // asked for here.
    ShowWatermarkPicture(0, false);
    tbOpacityChange();
    RenderWatermark();
    adjustSize();
}

// The close is queued so that showing finishes before the dialog ends. InstallWatermarkDialog does
// not execute a dialog with an empty list, so this serves one that is shown directly.
void TQxDialogWatermark::showEvent(QShowEvent *event)
{
    TQxCustomDialog::showEvent(event);
    // Nothing to watermark: the user was told, the dialog has nothing to offer.
    if (FMuidList.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { done(mrCancel); }, Qt::QueuedConnection);
}

// Builds the sentence in two steps: the count phrase first, then the sentence around it, which
// differs by mode. Three pictures in mode 1 give "The watermark will be applied to 3 pictures used
// in this topic.", with the count in bold. Both the label and the question asked by OK show it, so
// it must stay rich text.
QString TQxDialogWatermark::ApplicableText() const
{
    QString count = FMuidList.size() == 1
                        ? _("to <b>1 picture</b> used")
                        : FormatNumbers(_("to <b>%d pictures</b> used"), {FMuidList.size()});
    count.remove(u'\r').remove(u'\n');
    return FormatText(FImgEditMode == 1 ? _("The watermark will be applied %s in this topic.")
                                        : _("The watermark will be applied %s in your website."),
                      count);
}

// An index past either end goes to the opposite end, not to a remainder: of 5 pictures, 5 and 7
// both show the first, and -1 shows the last. This lets the navigation handlers pass the current
// index plus or minus one unchecked.
QString TQxDialogWatermark::ShowWatermarkPicture(int index, bool bRedraw, int size)
{
    if (FMuidList.isEmpty() || !FSite || !FSite->FMediaLib)
        return QString();
    if (index >= FMuidList.size())
        index = 0;
    else if (index < 0)
        index = int(FMuidList.size()) - 1;
    // Taken over before the path is known, so the next click steps on past a picture that lacks
    // this variant, while the view and the number keep showing the one before.
    FCurrImgIdx = index;
    const QString path = FSite->FMediaLib->GetMediaFullPath(FMuidList.at(index), size, false, true);
    if (path.isEmpty())
        return QString();
    lblPicNum->setText(FormatNumbers(_("Picture %d/%d"), {index + 1, FMuidList.size()}));
    TBitmap32 bitmap;
    try {
        LoadPictureFile(bitmap, path);
    } catch (const std::exception &) {
        // A picture that cannot be read shows nothing; OK names it.
        bitmap = TBitmap32();
    }
    Image321->SetPicture(bitmap.ToImage());
    // The font height follows the picture's size, so another picture needs the layer drawn anew
    // and not just moved.
    if (bRedraw)
        RenderWatermark();
    return path;
}

QFont TQxDialogWatermark::DrawnFont() const
{
    return WatermarkFont(cbxFont->currentIndex() >= 0 ? cbxFont->currentText() : QString());
}

// QFontInfo reports the pixel size actually used, also for a font set in points, where QFont
// itself would give -1. The division drops the remainder: 13 pixels give a margin of 6.
int TQxDialogWatermark::BottomMargin() const
{
    return QFontInfo(font()).pixelSize() / 2;
}

// A box without a selection has index -1, which is stored as 0, the first entry; a font box
// without one is stored as an empty name.
TQxWatermarkSettings TQxDialogWatermark::ControlSettings() const
{
    TQxWatermarkSettings settings;
    settings.Text = edtText->text();
    settings.Font = cbxFont->currentIndex() >= 0 ? cbxFont->currentText() : QString();
    settings.Size = std::max(0, cbxSize->currentIndex());
    settings.Position = std::max(0, cbxPos->currentIndex());
    settings.Dx = tbDx->value();
    settings.Dy = tbDy->value();
    settings.Opacity = tbOpacity->value();
    return settings;
}

// Draws the layer afresh and places it again, since another text, font or size changes the layer's
// dimensions, from which the position is worked out.
void TQxDialogWatermark::RenderWatermark()
{
    const QImage &picture = Image321->Picture();
    Image321->SetLayer(RenderWatermarkLayer(
        edtText->text(), DrawnFont(),
        WatermarkFontHeight(picture.size(), std::max(0, cbxSize->currentIndex()))));
    PlaceWatermark();
}

void TQxDialogWatermark::PlaceWatermark()
{
    const int position = std::max(0, cbxPos->currentIndex());
    // For a position that does not use it, the horizontal offset counts as 0 whatever the disabled
    // slider holds.
    const int dx = WatermarkUsesDx(position) ? tbDx->value() : 0;
    // The leading colons reach the free function; without them the name would find this method,
    // which takes no arguments.
    Image321->SetLayerPos(::PlaceWatermark(Image321->Picture().size(), Image321->Layer().size(),
                                           position, dx, tbDy->value(), BottomMargin()));
}

void TQxDialogWatermark::edtTextChange(bool bPositionChanged)
{
    if (FUpdating)
        return;
    if (bPositionChanged) {
        // A new corner starts at its edge.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        // The guard keeps the sliders from placing the old layer on the way; RenderWatermark below
        // places the new one once, with both offsets at 0.
        tbDx->setValue(0);
        tbDy->setValue(0);
    }
    const bool dx = WatermarkUsesDx(cbxPos->currentIndex());
    tbDx->setEnabled(dx);
    lblDx->setEnabled(dx);
    RenderWatermark();
}

// Moves the finished layer without drawing its text again, so dragging the slider stays cheap.
void TQxDialogWatermark::tbOffsetChange()
{
    if (FUpdating)
        return;
    PlaceWatermark();
}

// The layer is rendered without the opacity; the view applies it when painting, so 128 shows the
// text at about half strength.
void TQxDialogWatermark::tbOpacityChange()
{
    if (FUpdating)
        return;
    Image321->SetMasterAlpha(tbOpacity->value());
}

void TQxDialogWatermark::btnPrevPicClick()
{
    if (!FRunning)
        ShowWatermarkPicture(FCurrImgIdx - 1, true);
}

// A click on the preview comes here as well. The preview is not among the controls that OK
// disables, so FRunning is what holds it back during a run.
void TQxDialogWatermark::btnNextPicClick()
{
    if (!FRunning)
        ShowWatermarkPicture(FCurrImgIdx + 1, true);
}

void TQxDialogWatermark::sbtCopyrightClick()
{
    // Goes in at the caret, replacing a selection, and the resulting textChanged redraws the
    // watermark.
    edtText->insert(u"\u00A9"_s);
    edtText->setFocus();
}

void TQxDialogWatermark::btnHelpClick()
{
    const QString address = GetWebLinkURL(kLinkWatermarkHelp);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

void TQxDialogWatermark::btnOKClick()
{
    if (FRunning || !FSite || FMuidList.isEmpty())
        return;
    const QString question =
        ApplicableText() + u"<br><br>"_s +
        _("There is no undo possible thereafter for this action except if you exit Zanvo "
          "without saving any changes.<br><br>Do you want to continue ?");
    // No and Cancel both lead back to the open dialog, with neither settings nor pictures written.
    if (ShowMessageEx(mtWarning, question, smeYesNoCancel | smeNotAgain, u"WatermarkWarn"_s) !=
        mrYes)
        return;
    const TQxWatermarkSettings settings = ControlSettings();
    // Stored before the first picture is written, so the settings are kept even when pictures
    // fail.
    settings.Write(*FSite);

    // The loop lets the window breathe: nothing of the dialog may start again meanwhile.
    const QScopedValueRollback<bool> running(FRunning, true);
    for (QWidget *control : std::initializer_list<QWidget *>{
             btnOK, btnCancel, btnPrevPic, btnNextPic, edtText, cbxFont, cbxSize, cbxPos})
        control->setEnabled(false);
    // Keeps the preview from being repainted each time the loop processes events.
    Image321->setUpdatesEnabled(false);
    pgb->setRange(0, int(FMuidList.size()));
    pgb->setValue(0);
    pgb->show();
    {
        // The block ends the wait cursor before a failure message can appear.
        TNKWaitCursor wait;
        // Settings, font and margin are read once here, so all pictures of the run get the same
        // values.
        TQxWatermarkRun run(*FSite, settings, DrawnFont(), BottomMargin());
        run.FOnPicture = [this](int index) {
            pgb->setValue(index);
            // Lets the progress bar repaint while the loop holds the thread; clicks and keys stay
            // queued until later.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        FFailures = run.Run(FMuidList);
    }
    pgb->hide();
    Image321->setUpdatesEnabled(true);
    if (!FFailures.isEmpty())
        ShowMessageEx(mtError, WatermarkFailureMessage(FFailures));
    // Failed pictures do not change the result: the dialog closes with OK, and FFailures still
    // tells which ones failed.
    done(mrOK);
}

void InstallWatermarkDialog()
{
    EditorHooks().DialogWatermark = [](const TQxDialogWatermarkArgs &args) {
        TQxDialogWatermarkResult result;
        // No site is passed, so without a topic the dialog works on the open site.
        TQxDialogWatermark dialog(args.AOwner, args.AImgEditMode, args.ATopic);
        // Nothing to watermark: the user was told already.
        if (dialog.FMuidList.isEmpty())
            return result;
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
