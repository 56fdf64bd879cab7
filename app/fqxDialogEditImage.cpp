/*
 * Lets the user crop, turn and enhance a picture and writes the result to a file. TQxImageView
 * draws a bitmap with a crop band over it and turns mouse drags into new band rectangles, which
 * the dialog corrects through the OnRBResizing hook. Pixels flow one way: FbmpBeforeCrop is copied
 * to the crop view, ApplyCrop() cuts the band out into FbmpBeforeAdjust, and UpdateAdjustPreview()
 * applies the effects to a copy in imvAdjust, which SaveImage() writes. FCropChanged tells whether
 * the cut must be made again, and FUpdateUI silences the controls' handlers while code sets them.
 * The dialog ends with 1 after saving and 2 otherwise.
 */
#include "app/fqxDialogEditImage.h"

#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKGR32Transform.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/widgets/sNKControls.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The constructor reads the window's placement from this settings section and done() writes it
// back.
static const QString kSection = QStringLiteral("DlgEditImage");

// The track-bar positions of the last track-bar preview, shared by every editor window of the
// program run, so that moving a bar back to where it was costs no new preview.
static std::array<int, 4> lastTrackBarPositions{0, 0, 0, 0};

// Image view

TQxImageView::TQxImageView(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is down, and the cursor could not
    // change over the band's grips.
    setMouseTracking(true);
    setMinimumSize(50, 50);
}

// Callers write straight into Bitmap(), which the widget cannot notice, so they call this
// afterwards to have it repainted.
void TQxImageView::BitmapChanged()
{
    update();
}

// The band is in bitmap pixels, not view pixels, so it survives a resize of the window. It is
// stored as given: keeping it inside the picture is the caller's task.
void TQxImageView::SetBandRect(const QRectF &Rect)
{
    FBand = Rect;
    update();
}

void TQxImageView::SetBandVisible(bool Visible)
{
    FBandVisible = Visible;
    update();
}

// The factor that fits the whole bitmap into the view with 5 pixels free on each side. A 1000 x
// 500 bitmap in a 510 x 410 view gives min(500/1000, 400/500) = 0.5.
double TQxImageView::Scale() const
{
    if (FBitmap.Empty())
        return 1.0;
    const double s =
        std::min(double(width() - 10) / FBitmap.Width(), double(height() - 10) / FBitmap.Height());
    // Small pictures are not enlarged beyond 1. The lower limit keeps the factor positive even in
    // a view under 10 pixels wide, because ViewToBitmap() divides by it.
    return std::clamp(s, 0.01, 1.0);
}

// The bitmap is centred. With the 1000 x 500 bitmap at 0.5 in a 510 x 410 view the origin is (5,
// 80), so bitmap point (200, 100) lands on (105, 130).
QPointF TQxImageView::BitmapToView(const QPointF &P) const
{
    const double s = Scale();
    const QPointF origin((width() - FBitmap.Width() * s) / 2,
                         (height() - FBitmap.Height() * s) / 2);
    return origin + P * s;
}

// The exact inverse of BitmapToView(); both must compute the same origin, or the band would drift
// away from the mouse.
QPointF TQxImageView::ViewToBitmap(const QPointF &P) const
{
    const double s = Scale();
    const QPointF origin((width() - FBitmap.Width() * s) / 2,
                         (height() - FBitmap.Height() * s) / 2);
    return (P - origin) / s;
}

void TQxImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (FBitmap.Empty())
        return;
    const QRectF target(BitmapToView(QPointF(0, 0)),
                        BitmapToView(QPointF(FBitmap.Width(), FBitmap.Height())));
    // Shown as the pixels are: the nearest resampler, no smoothing.
    painter.drawImage(target, FBitmap.ToImage());
    if (!FBandVisible)
        return;
    const QRectF band(BitmapToView(FBand.topLeft()), BitmapToView(FBand.bottomRight()));
    QPainterPath veil;
    veil.addRect(QRectF(rect()));
    veil.addRect(band);
    // The odd-even rule leaves out what lies in both rectangles, so the translucent white covers
    // the surroundings of the band and not the band itself.
    veil.setFillRule(Qt::OddEvenFill);
    painter.fillPath(veil, QColor(255, 255, 255, 192));
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(band);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    const QPointF c = band.center();
    // Eight grips, on the corners and the middles of the edges, as 6-pixel squares centred on
    // their point.
    for (const QPointF &h : {band.topLeft(), band.topRight(), band.bottomLeft(), band.bottomRight(),
                             QPointF(c.x(), band.top()), QPointF(c.x(), band.bottom()),
                             QPointF(band.left(), c.y()), QPointF(band.right(), c.y())})
        painter.drawRect(QRectF(h - QPointF(3, 3), QSizeF(6, 6)));
}

// Tells which part of the band lies under a view position. It works in view pixels, so the grips
// are equally easy to catch at every scale. For a band drawn from (100, 100) to (300, 200), (303,
// 198) is the bottom right corner, (303, 150) the right edge and (200, 150) a move.
TQxImageView::TDragState TQxImageView::HitTest(const QPointF &ViewPos) const
{
    if (!FBandVisible || FBitmap.Empty())
        return dsNone;
    const QRectF band(BitmapToView(FBand.topLeft()), BitmapToView(FBand.bottomRight()));
    const double grip = 5;
    const bool nearLeft = std::abs(ViewPos.x() - band.left()) <= grip;
    const bool nearRight = std::abs(ViewPos.x() - band.right()) <= grip;
    const bool nearTop = std::abs(ViewPos.y() - band.top()) <= grip;
    const bool nearBottom = std::abs(ViewPos.y() - band.bottom()) <= grip;
    // The near tests look at one axis only and hold along an endless line; these two limit an edge
    // to the band's own length.
    const bool inX = ViewPos.x() >= band.left() - grip && ViewPos.x() <= band.right() + grip;
    const bool inY = ViewPos.y() >= band.top() - grip && ViewPos.y() <= band.bottom() + grip;
    // Corners come before edges, because a point near a corner passes the tests of both edges as
    // well.
    if (nearTop && nearLeft)
        return dsTopLeft;
    if (nearTop && nearRight)
        return dsTopRight;
    if (nearBottom && nearLeft)
        return dsBottomLeft;
    if (nearBottom && nearRight)
        return dsBottomRight;
    if (nearLeft && inY)
        return dsLeft;
    if (nearRight && inY)
        return dsRight;
    if (nearTop && inX)
        return dsTop;
    if (nearBottom && inX)
        return dsBottom;
    // The inside comes last, since the grips reach 5 pixels into the band.
    if (band.contains(ViewPos))
        return dsMove;
    return dsNone;
}

// Remembers the press position and the band as they were, for mouseMoveEvent() to compute from. A
// press of another button gives dsNone and so also ends a drag in progress.
void TQxImageView::mousePressEvent(QMouseEvent *event)
{
    FDrag = event->button() == Qt::LeftButton ? HitTest(event->position()) : dsNone;
    FDragStart = ViewToBitmap(event->position());
    FDragBand = FBand;
}

void TQxImageView::mouseMoveEvent(QMouseEvent *event)
{
    // With no drag under way a move only picks the cursor that shows what a press here would do.
    if (FDrag == dsNone) {
        switch (HitTest(event->position())) {
        case dsLeft:
        case dsRight:
            setCursor(Qt::SizeHorCursor);
            break;
        case dsTop:
        case dsBottom:
            setCursor(Qt::SizeVerCursor);
            break;
        case dsTopLeft:
        case dsBottomRight:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case dsTopRight:
        case dsBottomLeft:
            setCursor(Qt::SizeBDiagCursor);
            break;
        case dsMove:
            setCursor(Qt::SizeAllCursor);
            break;
        default:
            unsetCursor();
        }
        return;
    }
    // The whole distance since the press is applied to the band as it was at the press, not to the
    // last band. Rounding and corrections therefore do not add up during the drag.
    const QPointF d = ViewToBitmap(event->position()) - FDragStart;
    QRectF r = FDragBand;
    switch (FDrag) {
    case dsMove:
        r.translate(d);
        break;
    case dsLeft:
        // The dragged edge stops one pixel short of the opposite one, so the band cannot turn
        // inside out. With edges at 100 and 300, dragging the left one by 250 gives 299 instead of
        // 350.
        r.setLeft(std::min(r.left() + d.x(), r.right() - 1));
        break;
    case dsRight:
        r.setRight(std::max(r.right() + d.x(), r.left() + 1));
        break;
    case dsTop:
        r.setTop(std::min(r.top() + d.y(), r.bottom() - 1));
        break;
    case dsBottom:
        r.setBottom(std::max(r.bottom() + d.y(), r.top() + 1));
        break;
    case dsTopLeft:
        r.setLeft(std::min(r.left() + d.x(), r.right() - 1));
        r.setTop(std::min(r.top() + d.y(), r.bottom() - 1));
        break;
    case dsTopRight:
        r.setRight(std::max(r.right() + d.x(), r.left() + 1));
        r.setTop(std::min(r.top() + d.y(), r.bottom() - 1));
        break;
    case dsBottomLeft:
        r.setLeft(std::min(r.left() + d.x(), r.right() - 1));
        r.setBottom(std::max(r.bottom() + d.y(), r.top() + 1));
        break;
    case dsBottomRight:
        r.setRight(std::max(r.right() + d.x(), r.left() + 1));
        r.setBottom(std::max(r.bottom() + d.y(), r.top() + 1));
        break;
    default:
        break;
    }
    // The hook has the last word on the new rectangle. Without one the band is taken as dragged,
    // even beyond the picture.
    SetBandRect(OnRBResizing ? OnRBResizing(FBand, r, FDrag) : r);
}

void TQxImageView::mouseReleaseEvent(QMouseEvent *)
{
    FDrag = dsNone;
}

// The dialog

static QToolButton *iconButton(QWidget *parent, const char *name, const QString &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    // Without the data module the button is still usable but has no icon.
    if (const TDataModule1 *module = DataModule1())
        button->setIcon(module->Icon(icon));
    button->setIconSize(QSize(24, 24));
    return button;
}

static QSlider *trackBar(QWidget *parent, const char *name, const char *hint)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QLatin1String(name));
    // Eleven positions around 0, the value ResetAllSettings() returns to.
    bar->setRange(-5, 5);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksAbove);
    bar->setTickInterval(1);
    bar->setToolTip(_(hint));
    return bar;
}

TQxDialogEditImage::TQxDialogEditImage(QWidget *AOwner, const QString &srcFilename,
                                       const QString &orgFilename, const QString &saveasFilename)
    : TQxCustomDialog(AOwner)
    , FOuterColor(Color32(255, 255, 255))
{
    setObjectName(QStringLiteral("DlgEditImage"));
    setWindowTitle(_("Image Editor"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    // The multiplication has to come first, as 96 / 144 is 0 in integers. The result is 430 x 320.
    setMinimumSize(646 * 96 / 144, 480 * 96 / 144);
    resize(900, 620);

    auto *root = new QVBoxLayout(this);
    // The tab order must match the page order in PageControlProps, because PageChanged() uses the
    // tab's index for the page: 0 crops, 1 enhances.
    TabControl = new QTabBar(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->addTab(_("Crop image"));
    TabControl->addTab(_("Enhance image"));
    root->addWidget(TabControl);
    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);

    auto *side = new QVBoxLayout;
    body->addLayout(side);
    PageControlProps = new QStackedWidget(this);
    PageControlProps->setObjectName(QStringLiteral("PageControlProps"));
    PageControlProps->setFixedWidth(240);
    side->addWidget(PageControlProps, 1);

    // Crop page
    tabCropProps = new QWidget(PageControlProps);
    tabCropProps->setObjectName(QStringLiteral("tabCropProps"));
    tabCropProps->setWindowTitle(_("Crop"));
    auto *cropLayout = new QVBoxLayout(tabCropProps);
    Label5 = new QLabel(_("Adjust the image area you want to keep with the mouse."), tabCropProps);
    Label5->setWordWrap(true);
    cropLayout->addWidget(Label5);
    lblNoCropping =
        new QLabel(_("Cropping is not available since Zanvo is unable to locate the original image "
                     "file.\r\n\r\nThis image has probably been moved or deleted."),
                   tabCropProps);
    lblNoCropping->setObjectName(QStringLiteral("lblNoCropping"));
    lblNoCropping->setWordWrap(true);
    cropLayout->addWidget(lblNoCropping);
    pnlCrop = new QWidget(tabCropProps);
    pnlCrop->setObjectName(QStringLiteral("pnlCrop"));
    auto *pnlLayout = new QVBoxLayout(pnlCrop);
    pnlLayout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    btnRotateL = iconButton(pnlCrop, "btnRotateL", QStringLiteral("file-rotate-left-outline"));
    btnRotateR = iconButton(pnlCrop, "btnRotateR", QStringLiteral("file-rotate-right-outline"));
    btnFlipV = iconButton(pnlCrop, "btnFlipV", QStringLiteral("flip-vertical"));
    btnFlipH = iconButton(pnlCrop, "btnFlipH", QStringLiteral("flip-horizontal"));
    for (QToolButton *b : {btnRotateL, btnRotateR, btnFlipV, btnFlipH})
        tools->addWidget(b);
    tools->addStretch();
    pnlLayout->addLayout(tools);
    lbxCropRatio = new QListWidget(pnlCrop);
    lbxCropRatio->setObjectName(QStringLiteral("lbxCropRatio"));
    // The row number is the value of FCropRatio and the case label in GetCropRatio(), so a new
    // format needs a change there too, and moving one changes what stored numbers mean.
    for (const char *format : {"Free", "Current (landscape)", "Current (portrait)", "16:9", "3:2",
                               "4:3", "1:1", "2:3", "3:4", "9:16"})
        lbxCropRatio->addItem(_(format));
    pnlLayout->addWidget(lbxCropRatio, 1);
    pnlSlide = new QWidget(pnlCrop);
    pnlSlide->setObjectName(QStringLiteral("pnlSlide"));
    auto *slideLayout = new QGridLayout(pnlSlide);
    slideLayout->addWidget(new QLabel(_("Desired slide size"), pnlSlide), 0, 0, 1, 3);
    edtSlideW = new QLineEdit(pnlSlide);
    edtSlideW->setObjectName(QStringLiteral("edtSlideW"));
    edtSlideH = new QLineEdit(pnlSlide);
    edtSlideH->setObjectName(QStringLiteral("edtSlideH"));
    int row = 1;
    for (auto [caption, edit] : {std::pair{"Width", edtSlideW}, std::pair{"Height", edtSlideH}}) {
        // Zero and an empty field can still be typed; GetCropRatio() and SlideSizeChanged() deal
        // with them.
        edit->setValidator(new QIntValidator(0, 99999, edit));
        slideLayout->addWidget(new QLabel(_(caption), pnlSlide), row, 0);
        slideLayout->addWidget(edit, row, 1);
        slideLayout->addWidget(new QLabel(QStringLiteral("px"), pnlSlide), row, 2);
        ++row;
    }
    lbl2SmallWarning = new QLabel(_("Warning ! the crop rectangle is too small to achieve the "
                                    "dimensions above. Enlarge it or use another image."),
                                  pnlSlide);
    lbl2SmallWarning->setObjectName(QStringLiteral("lbl2SmallWarning"));
    lbl2SmallWarning->setWordWrap(true);
    lbl2SmallWarning->setStyleSheet(QStringLiteral("color: red;"));
    lbl2SmallWarning->hide();
    slideLayout->addWidget(lbl2SmallWarning, row, 0, 1, 3);
    // Stays hidden until SetSlideCropMode() shows it in place of the ratio list.
    pnlSlide->hide();
    pnlLayout->addWidget(pnlSlide);
    cropLayout->addWidget(pnlCrop, 1);
    PageControlProps->addWidget(tabCropProps);

    // Enhance page
    tabAdjustProps = new QWidget(PageControlProps);
    tabAdjustProps->setObjectName(QStringLiteral("tabAdjustProps"));
    tabAdjustProps->setWindowTitle(_("Enhance"));
    auto *adjustLayout = new QVBoxLayout(tabAdjustProps);
    Label4 = new QLabel(_("Enhance your image and add some effects."), tabAdjustProps);
    Label4->setWordWrap(true);
    adjustLayout->addWidget(Label4);
    NKLabel4 = new QLabel(_("Effects"), tabAdjustProps);
    adjustLayout->addWidget(NKLabel4);
    cbxFilters = new QComboBox(tabAdjustProps);
    cbxFilters->setObjectName(QStringLiteral("cbxFilters"));
    // The index of the entry is the value stored in FAdjustFilter, so the order counts.
    for (const char *filter : {"None", "B & W", "Sepia", "Negative", "Mosaic"})
        cbxFilters->addItem(_(filter));
    adjustLayout->addWidget(cbxFilters);
    trbGamma = trackBar(tabAdjustProps, "trbGamma", "Brightness");
    trbContrast = trackBar(tabAdjustProps, "trbContrast", "Contrast");
    trbSaturation = trackBar(tabAdjustProps, "trbSaturation", "Color");
    trbSharpness = trackBar(tabAdjustProps, "trbSharpness", "Sharpness");
    const std::pair<QSlider *, const char *> bars[] = {{trbGamma, "brightness-5"},
                                                       {trbContrast, "contrast-box"},
                                                       {trbSaturation, "invert-colors"},
                                                       {trbSharpness, "music-accidental-sharp"}};
    for (const auto &[bar, icon] : bars) {
        auto *line = new QHBoxLayout;
        auto *picture = new QLabel(tabAdjustProps);
        if (const TDataModule1 *module = DataModule1())
            picture->setPixmap(module->Icon(QLatin1String(icon)).pixmap(24, 24));
        picture->setToolTip(bar->toolTip());
        line->addWidget(picture);
        line->addWidget(bar, 1);
        adjustLayout->addLayout(line);
    }
    // The address is a dummy: the label only reports the click through linkActivated. The
    // translated text is escaped so that a character such as & cannot break the markup.
    lylAdjustRestore = new QLabel(
        QStringLiteral("<a href=\"#\">%1</a>").arg(_("Reset all settings").toHtmlEscaped()),
        tabAdjustProps);
    lylAdjustRestore->setObjectName(QStringLiteral("lylAdjustRestore"));
    adjustLayout->addWidget(lylAdjustRestore);
    adjustLayout->addStretch();
    PageControlProps->addWidget(tabAdjustProps);

    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(_("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(_("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Keeps Enter in a slide size field from pressing a button and closing the dialog.
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    side->addLayout(buttons);

    Views = new QStackedWidget(this);
    imvCrop = new TQxImageView(Views);
    imvCrop->setObjectName(QStringLiteral("imvCrop"));
    imvAdjust = new TQxImageView(Views);
    imvAdjust->setObjectName(QStringLiteral("imvAdjust"));
    Views->addWidget(imvCrop);
    Views->addWidget(imvAdjust);
    body->addWidget(Views, 1);

    // Every step of a drag in the crop view passes through the dialog's ratio and border rules.
    imvCrop->OnRBResizing = [this](const QRectF &o, const QRectF &n, TQxImageView::TDragState s) {
        return OnRBResizing(o, n, s);
    };
    connect(TabControl, &QTabBar::currentChanged, this, &TQxDialogEditImage::PageChanged);
    connect(btnOk, &QPushButton::clicked, this, &TQxDialogEditImage::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    // itemClicked reacts to the user only, so setCurrentRow() in TransformToControls() leaves the
    // stored band alone, and a second click on the same format fits the band anew.
    connect(lbxCropRatio, &QListWidget::itemClicked, this, [this] { ChooseFormat(); });
    connect(edtSlideW, &QLineEdit::textChanged, this, &TQxDialogEditImage::SlideSizeChanged);
    connect(edtSlideH, &QLineEdit::textChanged, this, &TQxDialogEditImage::SlideSizeChanged);
    connect(btnRotateL, &QToolButton::clicked, this, [this] { TurnCropView(0); });
    connect(btnRotateR, &QToolButton::clicked, this, [this] { TurnCropView(1); });
    connect(btnFlipV, &QToolButton::clicked, this, [this] { TurnCropView(2); });
    connect(btnFlipH, &QToolButton::clicked, this, [this] { TurnCropView(3); });
    connect(cbxFilters, &QComboBox::currentIndexChanged, this, [this] {
        // OpenImage() and ResetAllSettings() set the filter themselves and want no preview for it.
        if (!FUpdateUI)
            UpdateAdjustPreview();
    });
    for (QSlider *bar : {trbGamma, trbContrast, trbSaturation, trbSharpness})
        connect(bar, &QSlider::valueChanged, this, &TQxDialogEditImage::TrackBarChanged);
    connect(lylAdjustRestore, &QLabel::linkActivated, this, [this] { ResetAllSettings(); });

    LoadFormPlacement(this, &ProgramServices().Settings(), kSection);
    // Has to exist before OpenImage(), which fills the controls from it.
    FIT = std::make_unique<TNKImageTransform>(ProgramServices().TemplatesDir() +
                                              QStringLiteral("frames/"));
    FbmpBeforeCrop.SetResamplerName(QStringLiteral("TLanczosKernel"));
    FbmpBeforeAdjust.SetResamplerName(QStringLiteral("TNearestResampler"));
    {
        const TNKWaitCursor waitCursor;
        OpenImage(srcFilename, orgFilename, saveasFilename);
    }
    AfterConstruction();
    // From here on a change of the filter, a track bar or the slide size takes effect.
    FUpdateUI = false;
}

TQxDialogEditImage::~TQxDialogEditImage() = default;

// Cropping starts from the original, so without a name or with the file gone only the enhance page
// has something to work on.
bool TQxDialogEditImage::HasOriginalImage() const
{
    return !FOrgFilename.isEmpty() && QFileInfo(FOrgFilename).isFile();
}

// Loads two pictures: the original, which is cropped, and the source, which is enhanced as it is
// as long as the crop stays untouched. An empty save name means that the source file is
// overwritten.
void TQxDialogEditImage::OpenImage(const QString &srcFilename, const QString &orgFilename,
                                   const QString &saveasFilename)
{
    FSrcFilename = srcFilename;
    FOrgFilename = orgFilename;
    FSaveAsFilename = saveasFilename.isEmpty() ? srcFilename : saveasFilename;
    FCropChanged = false;
    // The former value is put back at the end, so a call from the constructor does not release the
    // handlers too early.
    const bool wasUpdating = FUpdateUI;
    FUpdateUI = true;
    Views->setCurrentWidget(imvCrop);
    PageControlProps->setCurrentWidget(tabCropProps);

    FbmpBeforeCrop.SetSize(0, 0);
    if (HasOriginalImage()) {
        LoadPictureFile(FbmpBeforeCrop, FOrgFilename);
        // Turns a camera picture upright by its EXIF orientation. RotateBitmap() counts
        // counterclockwise, as TurnCropView() shows, so orientation 6, which needs a quarter turn
        // clockwise, gets 270. Other values, the mirrored ones included, leave the picture as
        // read.
        switch (TQxMediaLib::GetExifOrientation(FOrgFilename)) {
        case 3:
            RotateBitmap(FbmpBeforeCrop, nullptr, 180, false);
            break;
        case 6:
            RotateBitmap(FbmpBeforeCrop, nullptr, 270, false);
            break;
        case 8:
            RotateBitmap(FbmpBeforeCrop, nullptr, 90, false);
            break;
        default:
            break;
        }
    }
    // Decided by the loaded bitmap and not by the file's existence, so a file that yields no
    // pixels also disables cropping.
    const bool canCrop = !FbmpBeforeCrop.Empty();
    lblNoCropping->setVisible(!canCrop);
    pnlCrop->setVisible(canCrop);
    imvCrop->SetBandVisible(canCrop);

    // The notice is always drawn into the crop view first; when there is an original,
    // TransformToControls() overwrites it with the picture.
    TNKTextStyle notice;
    notice.FFontName = QStringLiteral("Tahoma");
    notice.FFontSize = 22;
    notice.FStrokeColor = 0x0000FF; // red
    RenderTextBitmap(imvCrop->Bitmap(), _("Cropping not available"), notice, 0);
    imvCrop->BitmapChanged();

    FbmpBeforeAdjust.SetSize(0, 0);
    // With no source file this bitmap stays empty until ApplyCrop() fills it from the original.
    if (!FSrcFilename.isEmpty() && QFileInfo(FSrcFilename).isFile())
        LoadPictureFile(FbmpBeforeAdjust, FSrcFilename);
    FbmpBeforeAdjust.SetResamplerName(QStringLiteral("TNearestResampler"));

    TransformToControls();
    TabControl->setCurrentIndex(0);
    // Called directly because QTabBar sends no currentChanged when tab 0 is already the current
    // one.
    PageChanged(0);
    FUpdateUI = wasUpdating;
}

// Starts the crop view again from the upright original, which drops the turns and flips made in
// the view.
void TQxDialogEditImage::ResetCropView()
{
    TBitmap32 &view = imvCrop->Bitmap();
    view = FbmpBeforeCrop;
    view.SetResamplerName(QStringLiteral("TNearestResampler"));
    imvCrop->BitmapChanged();
}

// Fills the controls from FIT. It relies on the caller having set FUpdateUI, or each changed
// control would compute a preview from half-filled controls.
void TQxDialogEditImage::TransformToControls()
{
    const bool canCrop = !FbmpBeforeCrop.Empty();
    // The ratio row is set before the band, because ConstrainRect() below reads it through
    // GetCropRatio().
    if (canCrop)
        lbxCropRatio->setCurrentRow(std::clamp(FIT->FCropRatio, 0, lbxCropRatio->count() - 1));
    cbxFilters->setCurrentIndex(std::clamp(FIT->FAdjustFilter, 0, cbxFilters->count() - 1));
    // The transform keeps tens where the bar has single steps: 30 becomes 3. The integer division
    // drops the rest, so 35 also shows as 3 and goes back as 30. Sharpness is kept unscaled.
    trbGamma->setValue(FIT->FAdjustGamma / 10);
    trbContrast->setValue(FIT->FAdjustContrast / 10);
    trbSaturation->setValue(FIT->FAdjustSaturation / 10);
    trbSharpness->setValue(FIT->FAdjustSharpness);
    if (canCrop) {
        // The view needs its picture before the band is set, as ConstrainRect() takes the borders
        // from the view's size.
        ResetCropView();
        imvCrop->SetBandRect(ConstrainRect(QRectF(QPointF(FIT->CropLeft(), FIT->CropTop()),
                                                  QPointF(FIT->CropRight(), FIT->CropBottom()))));
        imvCrop->SetBandVisible(!imvCrop->Bitmap().Empty());
    }
}

// The reverse of TransformToControls(). Without an original the crop values in FIT stay as they
// were, since the view then holds only the notice.
void TQxDialogEditImage::ControlsToTransform()
{
    if (!FbmpBeforeCrop.Empty()) {
        const QRectF band = imvCrop->BandRect();
        FIT->SetCropRect(int(std::lround(band.left())), int(std::lround(band.top())),
                         int(std::lround(band.right())), int(std::lround(band.bottom())));
        // currentRow() is -1 when no row is selected, which counts as 0, the free format.
        FIT->FCropRatio = std::max(0, lbxCropRatio->currentRow());
    }
    FIT->FAdjustFilter = cbxFilters->currentIndex();
    FIT->FAdjustGamma = trbGamma->value() * 10;
    FIT->FAdjustContrast = trbContrast->value() * 10;
    FIT->FAdjustSaturation = trbSaturation->value() * 10;
    FIT->FAdjustSharpness = trbSharpness->value();
    FIT->FFrameDir.clear();
}

// Returns height divided by width, so 16:9 gives 9/16 = 0.5625 and 2:3 gives 1.5. Zero means that
// the band may take any shape; callers test for it before they divide by the ratio.
float TQxDialogEditImage::GetCropRatio() const
{
    // The slide size overrules the list, which is hidden in this mode. A width or height of 0
    // gives 0 and so a free band.
    if (FSlideCropMode)
        return FSlideW > 0 ? float(FSlideH) / float(FSlideW) : 0.0f;
    const TBitmap32 &view = imvCrop->Bitmap();
    switch (lbxCropRatio->currentRow()) {
    // For a 4000 x 3000 picture this row gives 0.75 and the next one 1.33.
    case 1:
        return view.Width() ? float(view.Height()) / float(view.Width()) : 0.0f;
    case 2:
        return view.Height() ? float(view.Width()) / float(view.Height()) : 0.0f;
    case 3:
        return 0.5625f;
    case 4:
        return 2.0f / 3.0f;
    case 5:
        return 0.75f;
    case 6:
        return 1.0f;
    case 7:
        return 1.5f;
    case 8:
        return 4.0f / 3.0f;
    case 9:
        return 16.0f / 9.0f;
    default:
        return 0.0f;
    }
}

// Pulls a band that crosses the picture's border back to it. With a free format the edges are
// simply cut off; with a fixed ratio the other dimension shrinks along.
QRectF TQxDialogEditImage::ConstrainRect(const QRectF &Rect) const
{
    const double W = imvCrop->Bitmap().Width(), H = imvCrop->Bitmap().Height();
    const double r = GetCropRatio();
    double left = Rect.left(), top = Rect.top(), right = Rect.right(), bottom = Rect.bottom();
    // An exact comparison is enough, as a free format returns a literal zero.
    if (r == 0) {
        left = std::max(0.0, left);
        top = std::max(0.0, top);
        right = std::min(W, right);
        bottom = std::min(H, bottom);
    } else {
        // The width is now the right edge's value, so the height becomes right * r, measured from
        // the bottom. At ratio 0.75 a band from (-100, 200) to (400, 575) becomes (0, 275) to
        // (400, 575), which is 400 x 300.
        if (left < 0) {
            left = 0;
            top = std::nearbyint(bottom - right * r);
        }
        if (top < 0) {
            top = 0;
            left = std::nearbyint(right - bottom / r);
        }
        // Here the top left corner stays in place and the bottom follows. These tests use the
        // values already corrected above, so the order of the four steps matters.
        if (right > W) {
            right = W;
            bottom = std::nearbyint(top + (W - left) * r);
        }
        if (bottom > H) {
            bottom = H;
            right = std::nearbyint(left + (H - top) / r);
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Corrects each rectangle a drag proposes: first the ratio, then whole pixels, then the picture's
// borders. The previous band is not needed.
QRectF TQxDialogEditImage::OnRBResizing(const QRectF &, const QRectF &newRect,
                                        TQxImageView::TDragState state)
{
    FCropChanged = true;
    QRectF r = newRect;
    const double ratio = GetCropRatio();
    // The dragged edge leads and the other dimension follows. At ratio 0.5625, pulling the bottom
    // edge to a height of 225 sets the width to 225 / 0.5625 = 400. The top corners keep the
    // bottom edge fixed, and the remaining cases keep the top edge. A move changes no size and
    // needs no correction.
    if (ratio != 0) {
        const double h = (r.right() - r.left()) * ratio;
        switch (state) {
        case TQxImageView::dsTop:
        case TQxImageView::dsBottom:
            r.setRight(r.left() + (r.bottom() - r.top()) / ratio);
            break;
        case TQxImageView::dsTopLeft:
        case TQxImageView::dsTopRight:
            r.setTop(r.bottom() - h);
            break;
        case TQxImageView::dsLeft:
        case TQxImageView::dsRight:
        case TQxImageView::dsBottomLeft:
        case TQxImageView::dsBottomRight:
            r.setBottom(r.top() + h);
            break;
        default:
            break;
        }
    }
    r = QRectF(QPointF(std::nearbyint(r.left()), std::nearbyint(r.top())),
               QPointF(std::nearbyint(r.right()), std::nearbyint(r.bottom())));
    r = ConstrainRect(r);
    UpdateSlideWarning(r);
    return r;
}

// A band smaller than the slide size would have to be enlarged by SaveImage(), which costs
// sharpness, hence the warning.
void TQxDialogEditImage::UpdateSlideWarning(const QRectF &Rect)
{
    if (FSlideCropMode)
        lbl2SmallWarning->setVisible(Rect.width() < FSlideW || Rect.height() < FSlideH);
}

// Replaces the band by one of the chosen format, fitted to the picture. The free format leaves the
// band as it is.
void TQxDialogEditImage::ChooseFormat()
{
    const float ratio = GetCropRatio();
    if (FUpdateUI || ratio == 0)
        return;
    const QRect box(0, 0, imvCrop->Bitmap().Width(), imvCrop->Bitmap().Height());
    QRect fitted;
    if (FSlideCropMode) {
        fitted = FitRect(box, FSlideW, FSlideH, 2, 2);
    } else {
        // Expresses the ratio as a size whose height is the picture's longer side. For a 1600 x
        // 1200 picture and 16:9 that is 2844 x 1600; the large numbers keep the rounding error
        // small.
        const int m = std::max(box.width(), box.height());
        fitted = FitRect(box, int(std::nearbyint(m / ratio)), m, 2, 2);
    }
    // Built from width and height, because QRect::right() and bottom() lie one pixel inside the
    // true edge.
    const QRectF band(fitted.left(), fitted.top(), fitted.width(), fitted.height());
    UpdateSlideWarning(band);
    imvCrop->SetBandRect(band);
    FCropChanged = true;
}

// Switches to cropping for a fixed output size. The mode is set first, since filling the fields
// runs SlideSizeChanged() and with it ChooseFormat(), which fits the band. Call it after
// construction, when FUpdateUI no longer blocks that.
void TQxDialogEditImage::SetSlideCropMode(int defSlideW, int defSlideH)
{
    FSlideCropMode = true;
    lbxCropRatio->hide();
    pnlSlide->show();
    edtSlideW->setText(QString::number(defSlideW));
    edtSlideH->setText(QString::number(defSlideH));
}

// Text that is no number, such as a field emptied for retyping, keeps the last valid size.
void TQxDialogEditImage::SlideSizeChanged()
{
    bool ok = false;
    const int w = edtSlideW->text().toInt(&ok);
    if (ok)
        FSlideW = w;
    const int h = edtSlideH->text().toInt(&ok);
    if (ok)
        FSlideH = h;
    ChooseFormat();
}

// Turns or flips the picture in the crop view only; FbmpBeforeCrop stays as loaded. ApplyCrop()
// reads the view, so the turn reaches the saved picture.
void TQxDialogEditImage::TurnCropView(int Kind)
{
    TBitmap32 &view = imvCrop->Bitmap();
    if (view.Empty() || FbmpBeforeCrop.Empty())
        return;
    // Taken before the turn, because a quarter turn swaps the view's width and height and the
    // formulas below need the old ones.
    const double W = view.Width(), H = view.Height();
    const QRectF b = imvCrop->BandRect();
    QRectF band;
    // The band turns with the picture, so it keeps framing the same part of it.
    switch (Kind) {
    case 0: // a quarter to the left
        RotateBitmap(view, nullptr, 90, false);
        // In a 400 x 300 picture a band from (50, 20) to (150, 120) goes to (20, 250) to (120,
        // 350): the old right edge becomes the top.
        band = QRectF(QPointF(b.top(), W - b.right()), QPointF(b.bottom(), W - b.left()));
        break;
    case 1: // a quarter to the right
        RotateBitmap(view, nullptr, 270, false);
        band = QRectF(QPointF(H - b.bottom(), b.left()), QPointF(H - b.top(), b.right()));
        break;
    case 2: { // upside down
        // Swaps the rows and leaves the columns, so this is a mirror image and not a half turn.
        view.Assign(view.ToImage().mirrored(false, true));
        band = QRectF(QPointF(b.left(), H - b.bottom()), QPointF(b.right(), H - b.top()));
        break;
    }
    default:
        FlipHorz(view);
        band = QRectF(QPointF(W - b.right(), b.top()), QPointF(W - b.left(), b.bottom()));
        break;
    }
    imvCrop->BitmapChanged();
    // A band inside the picture passes unchanged, even when a quarter turn has inverted its
    // proportions; the ratio applies again at the next resize.
    imvCrop->SetBandRect(ConstrainRect(band));
    FCropChanged = true;
}

// Cuts the band out of the crop view into FbmpBeforeAdjust, replacing what was there.
void TQxDialogEditImage::ApplyCrop()
{
    imvCrop->update();
    const TBitmap32 &view = imvCrop->Bitmap();
    const QRectF b = imvCrop->BandRect();
    // Rounded and limited to the picture, so the cut does not reach outside the bitmap.
    const int left = std::clamp(int(std::lround(b.left())), 0, view.Width());
    const int top = std::clamp(int(std::lround(b.top())), 0, view.Height());
    const int right = std::clamp(int(std::lround(b.right())), 0, view.Width());
    const int bottom = std::clamp(int(std::lround(b.bottom())), 0, view.Height());
    // Cuts a copy: the view keeps the whole picture, and the user can go back and crop
    // differently.
    TBitmap32 part = view;
    CropBitmapToRect(part, QRect(left, top, right - left, bottom - top));
    FbmpBeforeAdjust.SetSize(part.Width(), part.Height());
    if (!part.Empty())
        FbmpBeforeAdjust.Assign(part.ToImage());
}

// Brings FIT up to date with the controls and computes the enhanced picture, which is both the
// preview and what SaveImage() writes.
void TQxDialogEditImage::UpdateAdjustPreview()
{
    ControlsToTransform();
    TBitmap32 &view = imvAdjust->Bitmap();
    // Each preview starts from the unenhanced picture, otherwise the effects would pile up with
    // every move of a bar.
    view = FbmpBeforeAdjust;
    FIT->TransformBitmap(view, true, true);
    view.SetDrawMode(TDrawMode::dmBlend);
    view.SetResamplerName(QStringLiteral("TLinearResampler"));
    imvAdjust->BitmapChanged();
    ++FPreviewCount;
}

void TQxDialogEditImage::PageChanged(int Index)
{
    PageControlProps->setCurrentIndex(Index);
    if (Index == 0) {
        Views->setCurrentWidget(imvCrop);
        return;
    }
    // The enhanced picture is already on show, so there is nothing to recompute.
    if (Views->currentWidget() == imvAdjust)
        return;
    {
        const TNKWaitCursor waitCursor;
        // With an untouched crop the picture read from the source file is kept, so an earlier
        // result is enhanced without being cut again.
        if (FCropChanged) {
            ApplyCrop();
            FCropChanged = false;
        }
        // Lets pending repaints through before the slower work. Other handlers can run in here
        // too, so FCropChanged is cleared beforehand.
        QApplication::processEvents();
        UpdateAdjustPreview();
    }
    // Switched only now, so that the view does not appear with an outdated picture.
    Views->setCurrentWidget(imvAdjust);
}

// Serves all four bars and compares their positions together, so a signal that changes nothing
// costs no preview.
void TQxDialogEditImage::TrackBarChanged()
{
    if (FUpdateUI)
        return;
    const std::array<int, 4> now{trbGamma->value(), trbContrast->value(), trbSaturation->value(),
                                 trbSharpness->value()};
    if (now == lastTrackBarPositions)
        return;
    lastTrackBarPositions = now;
    UpdateAdjustPreview();
}

void TQxDialogEditImage::ResetAllSettings()
{
    // Holds back the handlers of the five controls, so that the reset costs one preview instead of
    // up to five. The crop is not touched.
    FUpdateUI = true;
    cbxFilters->setCurrentIndex(0);
    for (QSlider *bar : {trbGamma, trbContrast, trbSaturation, trbSharpness})
        bar->setValue(0);
    FUpdateUI = false;
    UpdateAdjustPreview();
}

// Can be pressed on either page, so it makes up for whatever the user skipped: a pending crop is
// cut and the effects are computed before saving.
void TQxDialogEditImage::OkClick()
{
    {
        const TNKWaitCursor waitCursor;
        // Without an original the crop view holds only the notice, which must not end up in the
        // saved picture.
        if (!FbmpBeforeCrop.Empty() && FCropChanged) {
            ApplyCrop();
            FCropChanged = false;
        }
        QApplication::processEvents();
        UpdateAdjustPreview();
        // Nothing to save when neither picture could be read: the caller keeps what it had.
        if (imvAdjust->Bitmap().Empty()) {
            done(2);
            return;
        }
        SaveImage();
    }
    done(1);
}

// Writes a copy of the preview bitmap, so UpdateAdjustPreview() must have run just before.
void TQxDialogEditImage::SaveImage()
{
    ControlsToTransform();
    TBitmap32 output = imvAdjust->Bitmap();
    // The preview is set to blend for display; the copy to be saved goes back to opaque.
    output.SetDrawMode(TDrawMode::dmOpaque);
    // Slide mode promises an exact size: with 800 x 450 entered, a band of 1600 x 900 is saved as
    // 800 x 450.
    if (FSlideCropMode && FSlideW > 0 && FSlideH > 0)
        ResizeBitmapTo(output, FSlideW, FSlideH, QStringLiteral("TLinearResampler"), false);
    SavePictureFile(output, FSaveAsFilename);
}

// OK and Cancel both end here. The placement is stored before the base hides the window.
void TQxDialogEditImage::done(int result)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    SaveFormPlacement(this, &settings, kSection);
    settings.WriteInteger(kSection, QStringLiteral("LastTab"), PageControlProps->currentIndex());
    TQxCustomDialog::done(result);
}

// Installs the two functions through which other parts of the program open this editor. Both block
// until the dialog ends and return true only after a save, so it has to run before either is used.
void RegisterImageEditorHooks()
{
    SetImageEditorHook(
        [](const QString &source, const QString &restoreFrom, const QString &target) {
            TQxDialogEditImage dialog(QApplication::activeWindow(), source, restoreFrom, target);
            return dialog.exec() == 1;
        });
    ThemeImageEditorHook = [](const QString &fileName, const QString &saveAs, int cx, int cy) {
        // No source is given, so the picture comes from the crop alone. With a positive size
        // SetSlideCropMode() fits a band and marks the crop as changed, so OK works even if the
        // user touches nothing.
        TQxDialogEditImage dialog(QApplication::activeWindow(), QString(), fileName, saveAs);
        dialog.SetSlideCropMode(cx, cy);
        return dialog.exec() == 1;
    };
}
