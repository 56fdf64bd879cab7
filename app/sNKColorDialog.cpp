/*
 * Lets the user choose a colour from a honeycomb palette, a hue and saturation wheel with a
 * brightness bar, number edits, an HTML text, recent colours or a point on the screen. These ways
 * all end in SelectColor, which stores FSelected, finds the matching palette cell and brings the
 * other controls into step; FUpdating keeps the edits from answering changes made by the code. The
 * palette and wheel pictures are shared by the dialogs and redrawn when their size does not fit.
 * OK saves the recent colours and ends with 1; the caller then reads the colour and the alpha.
 */
#include "app/sNKColorDialog.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "locale/uqxTranslate.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

namespace {

// Cells count from 1: the spiral takes 1 to 127, a large white cell 128, the small greys 129 to
// 143, a large black cell 144 and the automatic cell 145. The colour table is therefore read at
// cell - 1.
constexpr int kCells = 145;
constexpr int kAutoCell = 145;

// The table is written with red in the top byte, while TColor has red in the lowest, so the loop
// swaps the outer bytes: 0xFF6600 becomes 0x0066FF. The last entry only fills the place of the
// automatic cell.
constexpr std::array<TColor, kCells> makePalette()
{
    constexpr quint32 rgbs[kCells] = {
        0xFFFFFF, 0xFFCCFF, 0xFFCCCC, 0xFFFFCC, 0xCCFFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xFF99FF,
        0xFF99CC, 0xFF9999, 0xFFCC99, 0xFFFF99, 0xCCFF99, 0x99FF99, 0x99FFCC, 0x66FFFF, 0x66CCFF,
        0x99CCFF, 0x9999FF, 0xCC66FF, 0xFF66FF, 0xFF66CC, 0xFF6699, 0xFF6666, 0xFF9966, 0xFFCC66,
        0xFFFF66, 0xCCFF66, 0x99FF66, 0x66FF66, 0x66FF99, 0x66FFCC, 0x00FFFF, 0x33CCFF, 0x3399FF,
        0x6699FF, 0x6666FF, 0x9966FF, 0xCC33FF, 0xFF00FF, 0xFF33CC, 0xFF3399, 0xFF0066, 0xFF5050,
        0xFF6600, 0xFF9933, 0xFFCC00, 0xFFFF00, 0xCCFF33, 0x99FF33, 0x66FF33, 0x33CC33, 0x00FF00,
        0x00FF99, 0x00FFCC, 0x33CCCC, 0x00CCFF, 0x0099FF, 0x0066FF, 0x3366FF, 0x3333CC, 0x6600FF,
        0x9933FF, 0xCC00FF, 0xCC00CC, 0xCC0099, 0xCC3399, 0xCC6699, 0xCC0066, 0xCC0000, 0xFF0000,
        0xFF3300, 0xCC6600, 0xFF9900, 0xCC9900, 0xCCCC00, 0x99CC00, 0x669900, 0x009900, 0x009933,
        0x00CC00, 0x00CC66, 0x00CC99, 0x009999, 0x006699, 0x0099CC, 0x0066CC, 0x0033CC, 0x0000FF,
        0x3333FF, 0x333399, 0x666699, 0x6600CC, 0x9900FF, 0x9900CC, 0x660066, 0x993399, 0x990099,
        0x993366, 0x660033, 0x990033, 0x993333, 0x800000, 0x990000, 0x993300, 0xCC3300, 0x996600,
        0x663300, 0x996633, 0x999966, 0x666633, 0x333300, 0x336600, 0x003300, 0x006600, 0x339933,
        0x339966, 0x669999, 0x006666, 0x003366, 0x336699, 0x3366CC, 0x003399, 0x000099, 0x0000CC,
        0x000066, 0xFFFFFF, 0xF8F8F8, 0xEAEAEA, 0xDDDDDD, 0xC0C0C0, 0xB2B2B2, 0x969696, 0x808080,
        0x777777, 0x5F5F5F, 0x4D4D4D, 0x333333, 0x292929, 0x1C1C1C, 0x111111, 0x080808, 0x000000,
        0xFFFFFF};
    std::array<TColor, kCells> colors{};
    for (int i = 0; i < kCells; ++i)
        colors[i] =
            TColor(((rgbs[i] >> 16) & 0xFF) | (rgbs[i] & 0xFF00) | ((rgbs[i] & 0xFF) << 16));
    return colors;
}

constexpr std::array<TColor, kCells> kPalette = makePalette();

// How each cell's start point moves to the next cell's: the spiral of cells 1 to 127, then the
// zig-zag row of greys; "0" ends a run.
constexpr char kDirections[] = "1345611233445566111223334445556661111222333344445555666611111222233"
                               "333444445555566666111111222223333334444445555556666661111110"
                               "026262626262626000";

bool isLargeCell(int cell)
{
    return cell == 128 || cell == 144 || cell == kAutoCell;
}

// Gives the upper end of each cell's left side; entry 0 stays unused. Five cells have fixed
// places, the others follow from the cell before. With W = 8 and H = 4, cell 1 starts at (104,
// 104), direction "1" puts cell 2 at (120, 104) and "3" puts cell 3 at (112, 118).
std::array<QPoint, kCells + 1> cellStarts(int W, int H)
{
    std::array<QPoint, kCells + 1> starts{};
    starts[1] = QPoint(13 * W, 26 * H);
    starts[128] = QPoint(W, 57 * H);
    starts[129] = QPoint(6 * W, 57 * H);
    starts[144] = QPoint(23 * W, 57 * H);
    starts[145] = QPoint(W, 3 * H);
    for (int cell = 1; cell < kCells; ++cell) {
        QPoint p = starts[cell];
        switch (kDirections[cell - 1]) {
        case '1':
            p += QPoint(2 * W, 0);
            break;
        case '2':
            // The row step is one more than the upright side (W + 1) plus the slanted part (H),
            // which leaves a pixel between the rows.
            p += QPoint(W, W + H + 2);
            break;
        case '3':
            p += QPoint(-W, W + H + 2);
            break;
        case '4':
            p += QPoint(-2 * W, 0);
            break;
        case '5':
            p += QPoint(-W, -(W + H + 2));
            break;
        case '6':
            p += QPoint(W, -(W + H + 2));
            break;
        default:
            // Keeps the place set above for the next cell, so the end of a run does not overwrite
            // a fixed start.
            continue;
        }
        starts[cell + 1] = p;
    }
    return starts;
}

// A hexagon with upright sides, where p is the upper end of the left side and the tip lies H above
// it. Large cells double the width, the sides and the slant: with W = 8 they are 32 wide with
// sides of 18, the others 16 wide with sides of 9.
QPolygon cellPolygon(int cell, QPoint p, int W, int H)
{
    const int x = p.x(), y = p.y();
    if (isLargeCell(cell))
        return QPolygon({QPoint(x, y), QPoint(x + 2 * W, y - 2 * H), QPoint(x + 4 * W, y),
                         QPoint(x + 4 * W, y + 2 * (W + 1)),
                         QPoint(x + 2 * W, y + 2 * (W + 1) + 2 * H), QPoint(x, y + 2 * (W + 1))});
    return QPolygon({QPoint(x, y), QPoint(x + W, y - H), QPoint(x + 2 * W, y),
                     QPoint(x + 2 * W, y + W + 1), QPoint(x + W, y + W + 1 + H),
                     QPoint(x, y + W + 1)});
}

QColor qColor(TColor color)
{
    const TColor c = ColorToRGB(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor tColor(const QColor &color)
{
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

// The palette and the wheel are drawn once and shared by every dialog.
QImage &palettePicture()
{
    // Starts null, with a size of 0 by 0, so the size test in PaintStandard fails and the first
    // paint draws it.
    static QImage picture;
    return picture;
}

QImage &wheelPicture()
{
    static QImage picture;
    return picture;
}

// A paint box: a plain widget whose painting and mouse handling the dialog supplies.
class TPaintBox : public QWidget
{
public:
    using QWidget::QWidget;

    std::function<void(QPainter &)> OnPaint;
    std::function<void(QMouseEvent *)> OnMouseDown;
    std::function<void(QMouseEvent *)> OnMouseMove;
    std::function<void(QMouseEvent *)> OnDblClick;
    std::function<void()> OnLeave;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (OnPaint)
            OnPaint(painter);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (OnMouseDown)
            OnMouseDown(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (OnMouseMove)
            OnMouseMove(event);
    }
    // Qt's own version would treat the second press as a normal press. Here it goes to OnDblClick
    // alone, after the first press has reached OnMouseDown.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (OnDblClick)
            OnDblClick(event);
    }
    void leaveEvent(QEvent *) override
    {
        if (OnLeave)
            OnLeave();
    }
};

// The screen picker's overlay: a still picture of the screen under the pointer, shown over that
// screen. It is a window of the colour dialog and modal itself: the dialog is modal, and a window
// of another owner would get no click while it is shown. A click reports the colour of the
// picture at that point, Escape gives up.
class TPickOverlay : public QWidget
{
public:
    // Both handlers run inside the overlay's own event code, so they must not delete it at once.
    std::function<void(const QColor &)> OnPick;
    std::function<void()> OnCancel;

    TPickOverlay(QWidget *dialog, const QPixmap &shot)
        : QWidget(dialog, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , FShot(shot)
    {
        setObjectName(QStringLiteral("FEDForm"));
        setWindowModality(Qt::ApplicationModal);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::CrossCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    // The colour of the picture at a point of the overlay.
    QColor ColorAt(const QPointF &point) const
    {
        if (FImage.isNull())
            FImage = FShot.toImage();
        if (FImage.isNull() || width() <= 0 || height() <= 0)
            return QColor();
        // The picture has the screen's device pixels; the overlay counts in logical ones.
        const int x = int(point.x() * FImage.width() / width());
        const int y = int(point.y() * FImage.height() / height());
        // With a picture twice as wide as the overlay, 100.5 across gives pixel 201. A point
        // outside the picture gives an invalid colour, which the press handler treats as giving
        // up.
        if (!FImage.valid(x, y))
            return QColor();
        return FImage.pixelColor(x, y);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), FShot);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton) {
            if (OnCancel)
                OnCancel();
            return;
        }
        const QColor color = ColorAt(event->position());
        if (color.isValid()) {
            if (OnPick)
                OnPick(color);
        } else if (OnCancel) {
            OnCancel();
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && OnCancel)
            OnCancel();
        else
            QWidget::keyPressEvent(event);
    }

private:
    QPixmap FShot;
    mutable QImage FImage;
};

// The edit is the spin box's own line edit, found among its children and owned by it. A setValue
// on the spin box therefore changes the edit's text and fires its textChanged, which is why
// SelectColor and edtHSLChange set FUpdating around such calls.
std::pair<QLineEdit *, QSpinBox *> makeUpDown(QWidget *parent, const char *name)
{
    auto *upDown = new QSpinBox(parent);
    upDown->setObjectName(QStringLiteral("upd") + QLatin1String(name));
    upDown->setRange(0, 255);
    upDown->setKeyboardTracking(true);
    auto *edit = upDown->findChild<QLineEdit *>();
    edit->setObjectName(QStringLiteral("edt") + QLatin1String(name));
    return {edit, upDown};
}

// True only for a whole number from 0 to 255. The value is overwritten even on failure: an empty
// text gives 0 and "300" gives 300, both with false.
bool wholeByte(const QLineEdit *edit, int &value)
{
    bool ok = false;
    value = edit->text().toInt(&ok);
    return ok && value >= 0 && value <= 255;
}

} // namespace

// Cells outside 1 to 145 give clNone. The automatic cell gives its filler entry from the table, so
// a caller that means clAutomatic has to test for that cell itself.
TColor ColorDialogPaletteColor(int cell)
{
    return cell >= 1 && cell <= kCells ? kPalette[cell - 1] : clNone;
}

void FreeColorDialogPictures()
{
    palettePicture() = QImage();
    wheelPicture() = QImage();
}

// Paints white and grey squares with the overlay blended on top: an opaque overlay hides them, a
// transparent one leaves them bare. A cell size of 0 or less is worked out from the longer side:
// 160 gives squares of 10, the 72 by 30 preview gives 8.
void DrawCheckerboard(QPainter &painter, const QRect &rect, int cellSize, const QColor &overlay)
{
    if (cellSize <= 0) {
        const int side = std::max(rect.width(), rect.height());
        cellSize = side >= 128 ? side / 16 : 8;
    }
    painter.save();
    // The last squares can reach past the rectangle: at height 30 with squares of 8 the fourth row
    // ends at 32. The clip cuts them off.
    painter.setClipRect(rect);
    painter.fillRect(rect, Qt::white);
    for (int row = 0; row * cellSize < rect.height(); ++row)
        for (int col = 0; col * cellSize < rect.width(); ++col)
            if ((row + col) % 2 == 1)
                painter.fillRect(rect.x() + col * cellSize, rect.y() + row * cellSize, cellSize,
                                 cellSize, QColor(0x7F, 0x7F, 0x7F));
    painter.fillRect(rect, overlay);
    painter.restore();
}

TNKColorDialog::TNKColorDialog(QWidget *AOwner, TColor CurColor, bool AShowAutomatic)
    : TQxCustomDialog(AOwner)
{
    setObjectName(QStringLiteral("NKColorDialog"));
    setWindowFlag(Qt::Tool);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(QLatin1String(N_("Color picker")));
    // Half the width of a small cell and the height of its slanted part: the W and H of the cell
    // functions.
    FW2 = 8;
    FH2 = 4;

    pgcColorBox = new QTabWidget(this);
    pgcColorBox->setObjectName(QStringLiteral("pgcColorBox"));
    tabStandardColors = new QWidget;
    tabStandardColors->setObjectName(QStringLiteral("tabStandardColors"));
    tabMoreColors = new QWidget;
    tabMoreColors->setObjectName(QStringLiteral("tabMoreColors"));
    pgcColorBox->addTab(tabStandardColors, QLatin1String(N_("Standard colors")));
    pgcColorBox->addTab(tabMoreColors, QLatin1String(N_("More colors")));

    auto *standard = new TPaintBox(tabStandardColors);
    pbxStandard = standard;
    pbxStandard->setObjectName(QStringLiteral("pbxStandard"));
    pbxStandard->setMouseTracking(true);
    // 224 by 256 pixels, which has to hold all the cells: the large ones at the bottom reach down
    // to 254.
    pbxStandard->setFixedSize(28 * FW2, 64 * FH2);
    auto *standardLayout = new QVBoxLayout(tabStandardColors);
    standardLayout->addWidget(pbxStandard, 0, Qt::AlignCenter);

    auto *wheel = new TPaintBox(tabMoreColors);
    pbxHS = wheel;
    pbxHS->setObjectName(QStringLiteral("pbxHS"));
    pbxHS->setFixedSize(180, 180);
    auto *bar = new TPaintBox(tabMoreColors);
    pbxV = bar;
    pbxV->setObjectName(QStringLiteral("pbxV"));
    pbxV->setFixedSize(16, 180);
    imgV = new QLabel(QStringLiteral("\u25C0"), tabMoreColors);
    imgV->setObjectName(QStringLiteral("imgV"));
    imgV->setFixedWidth(12);
    auto *moreLayout = new QHBoxLayout(tabMoreColors);
    moreLayout->addWidget(pbxHS);
    moreLayout->addWidget(pbxV);
    moreLayout->addWidget(imgV, 0, Qt::AlignTop);
    moreLayout->addStretch();

    btnOK = new QPushButton(QLatin1String(N_("OK")), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QLatin1String(N_("Cancel")), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Label1 = new QLabel(QLatin1String(N_("New")), Shape1);
    Label1->setObjectName(QStringLiteral("Label1"));
    shpNewColor = new QFrame(Shape1);
    shpNewColor->setObjectName(QStringLiteral("shpNewColor"));
    shpCurrentColor = new QFrame(Shape1);
    shpCurrentColor->setObjectName(QStringLiteral("shpCurrentColor"));
    auto *newBox = new TPaintBox(shpNewColor);
    pbxNewColor = newBox;
    pbxNewColor->setObjectName(QStringLiteral("pbxNewColor"));
    auto *currentBox = new TPaintBox(shpCurrentColor);
    pbxCurrentColor = currentBox;
    pbxCurrentColor->setObjectName(QStringLiteral("pbxCurrentColor"));
    for (QFrame *shape : {shpNewColor, shpCurrentColor}) {
        shape->setFixedSize(72, 30);
        auto *layout = new QVBoxLayout(shape);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    shpNewColor->layout()->addWidget(pbxNewColor);
    shpCurrentColor->layout()->addWidget(pbxCurrentColor);
    auto *previewLayout = new QVBoxLayout(Shape1);
    previewLayout->addWidget(Label1, 0, Qt::AlignHCenter);
    previewLayout->addWidget(shpNewColor, 0, Qt::AlignHCenter);
    previewLayout->addWidget(shpCurrentColor, 0, Qt::AlignHCenter);
    previewLayout->setSpacing(0);

    auto *edits = new QGridLayout;
    int row = 0;
    // Puts a caption and a spin box into the grid. It reads row at each call, so the ++row between
    // the calls moves to the next line. The pair takes two grid columns, so column 1 means grid
    // columns 2 and 3.
    const auto addEdit = [&](const char *name, QLineEdit *&edit, QSpinBox *&upDown, int column,
                             QLabel **label = nullptr) {
        std::tie(edit, upDown) = makeUpDown(this, name);
        auto *caption = new QLabel(QLatin1String(name), this);
        caption->setObjectName(QStringLiteral("lbl") + QLatin1String(name));
        edits->addWidget(caption, row, column * 2);
        edits->addWidget(upDown, row, column * 2 + 1);
        if (label)
            *label = caption;
    };
    addEdit("H", edtH, updH, 0);
    addEdit("R", edtR, updR, 1);
    ++row;
    addEdit("S", edtS, updS, 0);
    addEdit("G", edtG, updG, 1);
    ++row;
    addEdit("L", edtL, updL, 0);
    addEdit("B", edtB, updB, 1);
    ++row;
    addEdit("A", edtA, updA, 1, &lblA);
    lblA->setText(QLatin1String(N_("A")));
    // Hidden until ShowAlpha is called; while hidden, the alpha counts as 255.
    for (QWidget *alphaControl : {static_cast<QWidget *>(lblA), static_cast<QWidget *>(updA)})
        alphaControl->setVisible(false);
    updA->setValue(255);

    Label9 = new QLabel(QLatin1String(N_("HTML")), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    edtHTML = new QLineEdit(this);
    edtHTML->setObjectName(QStringLiteral("edtHTML"));
    edtHTML->setMaxLength(7);
    // "#" only in front, and only once.
    edtHTML->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("#?[0-9A-Fa-f]*")), edtHTML));
    btnPickColor = new QPushButton(QStringLiteral("\u271A"), this);
    btnPickColor->setObjectName(QStringLiteral("btnPickColor"));
    // Where the platform gives no picture of the screen the tool says so instead of doing
    // nothing.
    btnPickColor->setEnabled(CanPickScreenColors());
    btnPickColor->setToolTip(
        CanPickScreenColors()
            ? QLatin1String(N_("Pick a color from the screen"))
            : QLatin1String(N_("This system does not let Zanvo pick colors from the screen")));
    edtAlpha = new QLineEdit(this);
    edtAlpha->setObjectName(QStringLiteral("edtAlpha"));
    edtAlpha->setVisible(false);
    lblLastColors = new QLabel(QLatin1String(N_("Recents")), this);
    lblLastColors->setObjectName(QStringLiteral("lblLastColors"));
    cbxLastColors = new QComboBox(this);
    cbxLastColors->setObjectName(QStringLiteral("cbxLastColors"));
    cbxLastColors->setIconSize(QSize(40, 12));

    auto *html = new QHBoxLayout;
    html->addWidget(Label9);
    html->addWidget(edtHTML);
    html->addWidget(btnPickColor);
    auto *right = new QVBoxLayout;
    right->addWidget(Shape1);
    right->addLayout(edits);
    right->addLayout(html);
    right->addWidget(lblLastColors);
    right->addWidget(cbxLastColors);
    right->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(pgcColorBox, 1);
    top->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);

    standard->OnPaint = [this](QPainter &p) { PaintStandard(p); };
    standard->OnMouseMove = [this](QMouseEvent *e) {
        StandardMouse(e->position().toPoint(), false);
    };
    standard->OnMouseDown = [this](QMouseEvent *e) {
        if (e->button() == Qt::LeftButton)
            StandardMouse(e->position().toPoint(), true);
    };
    // The first press has already chosen the cell under the pointer. In a gap it chose nothing,
    // and the double click then accepts only if the current colour has a cell.
    standard->OnDblClick = [this](QMouseEvent *) {
        if (FIndex != -1)
            btnOKClick();
    };
    standard->OnLeave = [this] {
        FHover = -1;
        pbxStandard->update();
    };
    wheel->OnPaint = [this](QPainter &p) { PaintHS(p); };
    wheel->OnMouseDown = [this](QMouseEvent *e) {
        if (e->button() == Qt::LeftButton)
            WheelMouse(e->position().toPoint());
    };
    wheel->OnMouseMove = [this](QMouseEvent *e) {
        // A move event names no button of its own, so the held buttons are tested.
        if (e->buttons() & Qt::LeftButton)
            WheelMouse(e->position().toPoint());
    };
    bar->OnPaint = [this](QPainter &p) { PaintV(p); };
    bar->OnMouseDown = [this](QMouseEvent *e) {
        if (e->button() == Qt::LeftButton)
            BarMouse(e->position().toPoint());
    };
    bar->OnMouseMove = [this](QMouseEvent *e) {
        if (e->buttons() & Qt::LeftButton)
            BarMouse(e->position().toPoint());
    };
    newBox->OnPaint = [this](QPainter &p) { PaintPreview(p, pbxNewColor, FSelected); };
    currentBox->OnPaint = [this](QPainter &p) { PaintPreview(p, pbxCurrentColor, FCurColor); };
    currentBox->OnMouseDown = [this](QMouseEvent *) { SelectColor(FCurColor, true, true, true); };

    connect(btnOK, &QPushButton::clicked, this, &TNKColorDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnPickColor, &QPushButton::clicked, this, &TNKColorDialog::btnPickColorClick);
    for (QLineEdit *edit : {edtH, edtS, edtL})
        connect(edit, &QLineEdit::textChanged, this, &TNKColorDialog::edtHSLChange);
    for (QLineEdit *edit : {edtR, edtG, edtB, edtA})
        connect(edit, &QLineEdit::textChanged, this, &TNKColorDialog::edtRGBChange);
    connect(edtHTML, &QLineEdit::textChanged, this, &TNKColorDialog::edtHTMLChange);
    connect(edtAlpha, &QLineEdit::textChanged, pbxNewColor, qOverload<>(&QWidget::update));
    // Only a choice by the user fires this, and entry 0 is the blank one that LoadLastColors puts
    // in front.
    connect(cbxLastColors, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            SelectColor(HTMLToColor(cbxLastColors->itemText(index)), true, true, true);
    });

    LoadLastColors();
    // SelectColor's own guard puts back the value it found, so the flag stays set through the
    // first selection.
    FUpdating = true;
    FCurColor = CurColor;
    FShowAutomatic = AShowAutomatic;
    const QString hint = ColorToHTMLText(CurColor, true);
    shpCurrentColor->setToolTip(hint);
    pbxCurrentColor->setToolTip(hint);
    SelectColor(CurColor, true, true, true);
    FHover = -1;
    // Opens on the palette if the colour has a cell there, otherwise on the wheel.
    pgcColorBox->setCurrentWidget(FIndex != -1 ? tabStandardColors : tabMoreColors);
    // The edits answer the user from here on; waiting for the wheel's first paint would leave
    // them dead while the palette page is the one shown.
    FUpdating = false;

    AfterConstruction();
}

TNKColorDialog::~TNKColorDialog()
{
    // The overlay's handlers call into this dialog, so the overlay goes while the dialog's members
    // still exist. Deleting a null pointer does nothing.
    delete FEDForm;
}

// Reads a text such as "#FF0000;#00FF00", newest first, and stops at the first empty part. A blank
// entry goes in front, so the colours start at index 1, which btnOKClick and the activated handler
// rely on. With nothing stored the list stays empty.
void TNKColorDialog::LoadLastColors()
{
    const QString stored = ProgramServices().Settings().ReadString(
        QStringLiteral("Colors"), QStringLiteral("LastColors"), QString());
    if (stored.isEmpty())
        return;
    cbxLastColors->addItem(QString());
    for (const QString &part : stored.split(u';')) {
        if (part.isEmpty())
            break;
        QPixmap swatch(cbxLastColors->iconSize());
        const TColor color = HTMLToColor(part);
        swatch.fill(color == clNone ? QColor(Qt::transparent) : qColor(color));
        cbxLastColors->addItem(QIcon(swatch), part);
    }
}

void TNKColorDialog::SetSelected(TColor AColor)
{
    SelectColor(AColor, true, true, true);
}

// Shows the alpha row. GetAlpha and PaintPreview take its being shown as the sign that the alpha
// counts.
void TNKColorDialog::ShowAlpha(int alpha)
{
    lblA->setVisible(true);
    updA->setVisible(true);
    updA->setValue(alpha);
    edtA->setText(QString::number(alpha));
}

int TNKColorDialog::GetAlpha() const
{
    int value = 255;
    // isHidden tells whether the row itself was switched off; isVisible would also be false once
    // the dialog has closed, which is when TNKColorBox asks.
    if (!updA->isHidden() && wholeByte(edtA, value))
        return value;
    return 255;
}

// Stores the colour, looks up its cell and refreshes the views. The flags spare the controls the
// user is typing in: edtHSLChange turns off both edit updates and edtHTMLChange the HTML one, so
// that rounding or reformatting does not change the text under the cursor. Without bUpdateEdits,
// bUpdateHTML has no effect.
void TNKColorDialog::SelectColor(TColor AColor, bool bRepaintWheel, bool bUpdateEdits,
                                 bool bUpdateHTML)
{
    FSelected = AColor;
    pbxNewColor->update();
    FIndex = -1;
    if (AColor == clAutomatic) {
        FIndex = kAutoCell;
    } else {
        // The first match wins, so white finds cell 1 and never 128 or the automatic cell's
        // filler. A colour that is not in the table leaves -1.
        for (int cell = 1; cell <= kCells; ++cell)
            if (AColor != clNone && ColorDialogPaletteColor(cell) == AColor) {
                FIndex = cell;
                break;
            }
    }
    if (bRepaintWheel) {
        pbxHS->update();
        pbxV->update();
    }
    pbxStandard->update();
    const QString hint = ColorToHTMLText(AColor, true);
    shpNewColor->setToolTip(hint);
    pbxNewColor->setToolTip(hint);
    // These two have no red, green and blue to show, so the edits keep their last numbers.
    if (!bUpdateEdits || AColor == clNone || AColor == clAutomatic)
        return;
    // The setValue calls below fire the edits' slots; without the guard the first one would call
    // SelectColor again with one new number and the old others.
    const QScopedValueRollback guard(FUpdating, true);
    double h = 0, s = 0, l = 0;
    ColorToHSL(AColor, h, s, l);
    // The hue is shown on a scale of 0 to 255 too, not in degrees: 0.5 shows as 128, and
    // edtHSLChange divides by 255 again.
    updH->setValue(int(std::lround(h * 255)));
    updS->setValue(int(std::lround(s * 255)));
    updL->setValue(int(std::lround(l * 255)));
    const TColor c = ColorToRGB(AColor);
    updR->setValue(c & 0xFF);
    updG->setValue((c >> 8) & 0xFF);
    updB->setValue((c >> 16) & 0xFF);
    if (bUpdateHTML)
        edtHTML->setText(ColorToHTMLText(AColor, false));
}

void TNKColorDialog::showEvent(QShowEvent *event)
{
    // The base class goes first, so FPos overrides any place it gives the dialog.
    TQxCustomDialog::showEvent(event);
    if (FPosSet)
        move(FPos);
}

// The upper left corner of the box around the cell. The number is used as an index without a test,
// so it has to be 1 to 145.
QPoint TNKColorDialog::CellOrigin(int cell) const
{
    const auto starts = cellStarts(FW2, FH2);
    return cellPolygon(cell, starts[cell], FW2, FH2).boundingRect().topLeft();
}

// Tests the boxes around the hexagons, not the hexagons. Rows are 14 apart but a small cell's box
// is 18 high, so boxes overlap and the lower number wins: (116, 115) lies in those of cells 1 and
// 3 and gives 1. A point in no box gives -1.
int TNKColorDialog::CellAt(const QPoint &point) const
{
    const auto starts = cellStarts(FW2, FH2);
    for (int cell = 1; cell <= kCells; ++cell) {
        if (cell == kAutoCell && !FShowAutomatic)
            continue;
        const QRect box = cellPolygon(cell, starts[cell], FW2, FH2).boundingRect();
        if (point.x() >= box.left() && point.x() <= box.right() && point.y() >= box.top() &&
            point.y() <= box.bottom())
            return cell;
    }
    return -1;
}

void TNKColorDialog::StandardMouse(const QPoint &point, bool click)
{
    const int cell = CellAt(point);
    // Mouse tracking reports each small move, but a repaint is needed only when the pointer comes
    // to another cell or leaves them.
    if (cell != FHover) {
        FHover = cell;
        pbxStandard->setToolTip(cell == -1 ? QString()
                                           : ColorToHTMLText(ColorDialogPaletteColor(cell), true));
        pbxStandard->update();
    }
    if (click && cell != -1)
        SelectColor(cell == kAutoCell ? clAutomatic : ColorDialogPaletteColor(cell), true, true,
                    true);
}

// Paints in layers: the shared picture of filled cells, the automatic cell, the outline under the
// pointer and the selected outline on top. The shared picture holds only what is the same for all
// dialogs, so the "Auto" text and the outlines are painted anew each time.
void TNKColorDialog::PaintStandard(QPainter &painter)
{
    const auto starts = cellStarts(FW2, FH2);
    QImage &picture = palettePicture();
    if (picture.size() != pbxStandard->size()) {
        picture = QImage(pbxStandard->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        for (int cell = 1; cell <= kCells; ++cell) {
            const QColor color =
                cell == kAutoCell ? QColor(Qt::white) : qColor(ColorDialogPaletteColor(cell));
            p.setPen(color);
            p.setBrush(color);
            p.drawPolygon(cellPolygon(cell, starts[cell], FW2, FH2));
        }
    }
    painter.drawImage(0, 0, picture);
    const QPolygon autoCell = cellPolygon(kAutoCell, starts[kAutoCell], FW2, FH2);
    if (!FShowAutomatic) {
        painter.fillRect(autoCell.boundingRect(), Qt::white);
    } else {
        QFont font = painter.font();
        font.setBold(FIndex == kAutoCell);
        painter.setFont(font);
        painter.setPen(FIndex == kAutoCell ? QColor(Qt::red) : QColor(Qt::black));
        painter.drawText(QRect(starts[kAutoCell], QSize(4 * FW2, 4 * FH2)), Qt::AlignCenter,
                         _("Auto"));
    }
    painter.setBrush(Qt::NoBrush);
    if (FHover != -1) {
        const QColor color = qColor(ColorDialogPaletteColor(FHover));
        painter.setPen(QPen(QColor(255 - color.red(), 255 - color.green(), 255 - color.blue()), 2));
        painter.drawPolygon(cellPolygon(FHover, starts[FHover], FW2, FH2));
    }
    if (FIndex != -1) {
        QList<int> selected{FIndex};
        // White has two cells, the middle of the spiral and the large one, and both are marked.
        if (FSelected == clWhite)
            selected = {1, 128};
        for (const int cell : selected) {
            const QPolygon polygon = cellPolygon(cell, starts[cell], FW2, FH2);
            // Three lines on one path, widest first: each later line covers the middle of the one
            // before, so all three stay visible. The other order would hide the thin ones.
            painter.setPen(QPen(Qt::black, 7));
            painter.drawPolygon(polygon);
            painter.setPen(QPen(Qt::white, 4));
            painter.drawPolygon(polygon);
            painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
            painter.drawPolygon(polygon);
        }
    }
}

void TNKColorDialog::PaintHS(QPainter &painter)
{
    const QSize size = pbxHS->size();
    QImage &picture = wheelPicture();
    if (picture.size() != size) {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(palette().color(QPalette::Window));
        const double r = std::min(size.width(), size.height()) / 2.0;
        const double cx = size.width() / 2.0, cy = size.height() / 2.0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const double dx = x - cx, dy = y - cy;
                const double distance = std::hypot(dx, dy);
                if (distance > r)
                    continue;
                // atan2 gives -pi to pi; adding pi turns that into 0 to 360 degrees with hue 0 at
                // the left edge. The distance from the centre is the saturation. WheelMouse uses
                // the same formula, and the two must change together.
                const double hue =
                    (std::atan2(dy, dx) + std::numbers::pi) / (2 * std::numbers::pi) * 360;
                picture.setPixelColor(x, y, qColor(HSVToColor(hue, distance / r, 1)));
            }
    }
    painter.drawImage(0, 0, picture);
    if (FSelected == clNone || FSelected == clAutomatic)
        return;
    double h = 0, s = 0, v = 0;
    ColorToHSV(FSelected, h, s, v);
    const double radians = h * std::numbers::pi / 180;
    // The way back from hue and saturation to a point, subtracting because hue 0 lies on the left:
    // in the 180 by 180 box, hue 180 and saturation 0.5 give (135, 90).
    const QPointF mark(size.width() / 2.0 - s * size.width() / 2.0 * std::cos(radians),
                       size.height() / 2.0 - s * size.height() / 2.0 * std::sin(radians));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(mark.x() - 2, mark.y() - 2, 5, 5));
}

void TNKColorDialog::PaintV(QPainter &painter)
{
    double h = 0, s = 0, v = 0;
    if (FSelected != clNone && FSelected != clAutomatic)
        ColorToHSV(FSelected, h, s, v);
    const int height = pbxV->height();
    // One line per pixel row, from full brightness at the top to black at the bottom: at height
    // 180, row 0 has 1 and row 179 has 0. The max keeps a height of 1 from dividing by 0.
    for (int y = 0; y < height; ++y)
        painter.fillRect(0, y, pbxV->width(), 1,
                         qColor(HSVToColor(h, s, 1.0 - double(y) / std::max(1, height - 1))));
    // The arrow is moved by its top margin, less half the font height to centre it: a brightness
    // of 0.75 at height 180 aims at row 45.
    imgV->setContentsMargins(
        0, int(std::lround((1 - v) * height)) - imgV->fontMetrics().height() / 2, 0, 0);
}

void TNKColorDialog::PaintPreview(QPainter &painter, QWidget *box, TColor color)
{
    int alpha = 255;
    if (!updA->isHidden())
        wholeByte(edtA, alpha);
    QColor overlay =
        color == clNone || color == clAutomatic ? QColor(Qt::transparent) : qColor(color);
    // clNone and clAutomatic stay fully transparent and show the bare squares; an alpha set on
    // that colour would turn it into black.
    if (overlay.isValid() && overlay != QColor(Qt::transparent))
        overlay.setAlpha(alpha);
    DrawCheckerboard(painter, box->rect(), 0, overlay);
}

// The angle gives the hue and the distance the saturation, with the brightness set to 1: (135, 90)
// gives hue 180 and saturation 0.5. A drag outside the circle counts as its rim.
void TNKColorDialog::WheelMouse(const QPoint &point)
{
    const QSize size = pbxHS->size();
    const double r = std::min(size.width(), size.height()) / 2.0;
    const double dx = point.x() - size.width() / 2.0, dy = point.y() - size.height() / 2.0;
    const double hue = (std::atan2(dy, dx) + std::numbers::pi) / (2 * std::numbers::pi) * 360;
    SelectColor(HSVToColor(hue, std::min(1.0, std::hypot(dx, dy) / r), 1), true, true, true);
}

// Takes hue and saturation from the current colour and changes the brightness; clNone and
// clAutomatic give a grey. A y of 45 in 180 gives 0.75, and the clamp holds a drag above or below
// the bar at 1 or 0.
void TNKColorDialog::BarMouse(const QPoint &point)
{
    double h = 0, s = 0, v = 0;
    if (FSelected != clNone && FSelected != clAutomatic)
        ColorToHSV(FSelected, h, s, v);
    const double value = std::clamp(1.0 - double(point.y()) / pbxV->height(), 0.0, 1.0);
    SelectColor(HSVToColor(h, s, value), true, true, true);
}

// Does nothing while H, S or L is empty or out of range. These three edits are left as typed,
// since a trip through the colour and back can round to other numbers; the remaining edits are
// filled here under the guard.
void TNKColorDialog::edtHSLChange()
{
    int h = 0, s = 0, l = 0;
    if (FUpdating || !wholeByte(edtH, h) || !wholeByte(edtS, s) || !wholeByte(edtL, l))
        return;
    SelectColor(HSLToColor(h / 255.0, s / 255.0, l / 255.0), true, false, false);
    const QScopedValueRollback guard(FUpdating, true);
    const TColor c = FSelected;
    updR->setValue(c & 0xFF);
    updG->setValue((c >> 8) & 0xFF);
    updB->setValue((c >> 16) & 0xFF);
    edtHTML->setText(ColorToHTMLText(c, false));
}

// The A edit is connected here too, so the preview is repainted before the tests: a new alpha
// shows even when R, G or B holds no valid number.
void TNKColorDialog::edtRGBChange()
{
    pbxNewColor->update();
    int r = 0, g = 0, b = 0;
    if (FUpdating || !wholeByte(edtR, r) || !wholeByte(edtG, g) || !wholeByte(edtB, b))
        return;
    SelectColor(TColor(r | (g << 8) | (b << 16)), true, true, true);
}

void TNKColorDialog::edtHTMLChange()
{
    if (FUpdating)
        return;
    // The last flag is off so that the text being typed is not rewritten. If the text gives
    // clNone, the number edits keep their values.
    SelectColor(HTMLToColor(edtHTML->text()), true, true, false);
}

// Saves the recent colours with the newest in front, then ends with 1. A colour already in the
// list moves up instead of appearing twice: A, B, C with B chosen gives B;A;C. At most ten are
// kept, so the oldest falls off the end.
void TNKColorDialog::btnOKClick()
{
    if (!cbxLastColors->isHidden()) {
        const QString newest = edtHTML->text().trimmed();
        // The list is read up to its first empty entry: an empty text in front would lose it.
        QStringList recent;
        if (!newest.isEmpty())
            recent << newest;
        for (int i = 1; i < cbxLastColors->count() && recent.size() < 10; ++i) {
            const QString item = cbxLastColors->itemText(i);
            if (item != newest)
                recent << item;
        }
        ProgramServices().Settings().WriteString(QStringLiteral("Colors"),
                                                 QStringLiteral("LastColors"), recent.join(u';'));
    }
    done(1);
}

bool CanPickScreenColors()
{
    // Only the X11 display gives the program a picture of what other windows show: Wayland keeps
    // it from applications, and the offscreen platform has no screen to show.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Lays a picture of the screen over that screen and returns at once; the result comes later
// through OnPick or OnCancel. FEDForm also stays set while a hidden overlay waits to be deleted,
// so no second pick can start before that.
void TNKColorDialog::btnPickColorClick()
{
    if (FEDForm || !CanPickScreenColors())
        return;
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The picture is taken before the overlay shows, so it holds what the user sees now.
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull())
        return;
    auto *overlay = new TPickOverlay(this, shot);
    FEDForm = overlay;
    // The overlay covers the very screen the picture shows, which lets ColorAt convert a point by
    // scaling alone.
    overlay->setGeometry(screen->geometry());
    overlay->OnPick = [this](const QColor &color) {
        // Hides the overlay but leaves it alive, as its mouse handler is still running this very
        // function.
        EndPicking();
        SelectColor(tColor(color), true, true, true);
    };
    overlay->OnCancel = [this] { EndPicking(); };
    // The overlay is the context object, so the connection ends with it. Switching to another
    // program gives up the pick; otherwise the picture would stay on top of that program.
    connect(qApp, &QGuiApplication::applicationStateChanged, overlay,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    EndPicking();
            });
    overlay->show();
    overlay->raise();
    overlay->activateWindow();
    overlay->setFocus();
}

// May be called again for the same overlay or with none: hiding twice does nothing, and a second
// queued WMFreeOverlay finds the pointer already null.
void TNKColorDialog::EndPicking()
{
    if (!FEDForm)
        return;
    FEDForm->hide();
    // The overlay may be inside its own mouse or key handler; it goes once that has returned.
    QMetaObject::invokeMethod(this, "WMFreeOverlay", Qt::QueuedConnection);
}

// If the dialog is destroyed before the queued WMFreeOverlay runs, Qt drops that call and the
// destructor deletes the overlay.
void TNKColorDialog::done(int r)
{
    // The overlay never outlives the dialog's answer.
    EndPicking();
    TQxCustomDialog::done(r);
}

void TNKColorDialog::WMFreeOverlay()
{
    // A queued call after the overlay was freed already, or after a new picking started.
    if (FEDForm && !FEDForm->isVisible()) {
        delete FEDForm;
        FEDForm = nullptr;
    }
}
