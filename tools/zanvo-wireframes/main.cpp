// zanvo-wireframes <table> <ui folder>
//
// Draws the page-model pictures of the new-topic page and the paragraph models of the
// add-paragraph dialog from their table (models.txt beside this file): small wireframes of a page,
// a header band with the menu over rows of schematic blocks. "topic..." pictures go to "<ui
// folder>/topic/", "parag-..." pictures to "<ui folder>/parag/".

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {

// Turns a table of one-line page descriptions into PNG pictures, each on a fixed canvas of W by H
// pixels. For each table line main has Parse turn the text into weighted rows and cells, Draw
// share the page body out among them, and Cell paint the block that a cell's letter selects. The
// helpers before Cell paint with the same painter and leave their pen and brush set on it, so code
// that follows a helper call has to set its own again. The first bad line or failed save ends the
// run, and pictures saved before it stay on disk.
const int W = 120;
const int H = 90;
const QColor Ink(0x55, 0x5f, 0x6b);
const QColor Line(0xb4, 0xbc, 0xc6);
const QColor Accent(0x3d, 0x7e, 0xc9);
const QColor Sky(0xcd, 0xe2, 0xf6);
const QColor Hill(0x6f, 0x9f, 0x5a);
const QColor Panel(0xec, 0xef, 0xf3);

// Draws count strokes downwards from the top of r, at most 5 apart, so in a tall cell the text
// stays at the top: 5 strokes in a height of 67 sit at 5, 10, 15, 20 and 25. In a low one they
// close up: 4 strokes in a height of 10 are 2 apart.
void TextLines(QPainter &p, const QRectF &r, int count, bool centred = false)
{
    p.setPen(QPen(Line, 2, Qt::SolidLine, Qt::RoundCap));
    const double step = std::min(5.0, r.height() / (count + 1));
    for (int i = 0; i < count; ++i) {
        const double y = r.top() + step * (i + 1);
        // The step keeps the strokes inside a rectangle that has a height. This test catches one
        // turned inside out by adjusted(): a cell 3 high whose top is moved down by 5 has height
        // -2, the step becomes -0.4, and the first stroke already lies below the bottom.
        if (y > r.bottom())
            break;
        // The last stroke is shortened to look like the end of a paragraph. With a count of 1 the
        // only stroke is also the last, so it gets 60% of the width.
        const double w = (i == count - 1 ? 0.6 : 1.0) * r.width();
        const double x = centred ? r.center().x() - w / 2 : r.left();
        // The ends are pulled in by 1 because the round caps of a pen 2 wide reach 1 pixel beyond
        // them.
        p.drawLine(QPointF(x + 1, y), QPointF(x + w - 1, y));
    }
}

void Title(QPainter &p, const QRectF &r, bool centred = false)
{
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
    const double w = r.width() * 0.5;
    const double x = centred ? r.center().x() - w / 2 : r.left();
    p.drawLine(QPointF(x + 1, r.top() + 3), QPointF(x + w, r.top() + 3));
}

// All points are fractions of r, so the scene stretches with the cell. It leaves no pen and the
// sun's colour as the brush.
void Picture(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Sky);
    p.drawRect(r);
    QPainterPath hill;
    hill.moveTo(r.bottomLeft());
    hill.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.7);
    hill.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.35);
    hill.lineTo(r.bottomRight());
    hill.closeSubpath();
    p.setBrush(Hill);
    p.drawPath(hill);
    // The sun is sized by the shorter side, so it stays round and small in a wide, low cell.
    const double d = std::min(r.width(), r.height()) * 0.18;
    p.setBrush(QColor(0xf4, 0xc4, 0x30));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.28), d / 2, d / 2);
}

// The height is fixed at 7, so callers must leave 3.5 above and below the centre. It leaves the
// painter without a pen and with the Accent brush.
void Button(QPainter &p, const QPointF &centre, double w)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawRoundedRect(QRectF(centre.x() - w / 2, centre.y() - 3.5, w, 7), 2, 2);
}

// Paints with the pen and brush the caller has set, and changes neither.
void Star(QPainter &p, const QPointF &c, double r)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, alternating between the full radius and 45% of it. The
        // start at -90 degrees puts the first tip at the top, since y grows downwards.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double k = i % 2 ? r * 0.45 : r;
        star << QPointF(c.x() + k * std::cos(a), c.y() + k * std::sin(a));
    }
    p.drawPolygon(star);
}

// Paints one block into r. Everything set on the painter is undone by the save and restore around
// the switch, so a case must leave with break; a return would skip the restore and carry its pen
// and brush into the next cell.
void Cell(QPainter &p, QChar kind, const QRectF &r)
{
    p.save();
    const QPointF c = r.center();
    // The shorter side, for shapes that must keep their proportions whatever the shape of the
    // cell.
    const double s = std::min(r.width(), r.height());
    // Upper and lower case are different kinds: 'T' is a title with text, 't' is text alone.
    switch (kind.unicode()) {
    case 'T':
        Title(p, r);
        TextLines(p, r.adjusted(0, 5, 0, 0), 4);
        break;
    case 't':
        TextLines(p, r, 5);
        break;
    case 'H':
        // Title draws 3 below the top it is given, so moving the top to 6 above the middle puts
        // the stroke 3 above the middle, and the text fills the half below.
        Title(p, r.adjusted(0, r.height() / 2 - 6, 0, 0), true);
        TextLines(p, r.adjusted(r.width() * 0.15, r.height() / 2, -r.width() * 0.15, 0), 2, true);
        break;
    case 'P':
        Picture(p, r);
        break;
    case 'B': {
        // Runs from 0 to W instead of across the cell, so the picture reaches both page edges. In
        // a row with other cells it would cover those painted before it.
        Picture(p, QRectF(0, r.top(), W, r.height()));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() - 20, c.y()), QPointF(c.x() + 20, c.y()));
        break;
    }
    case 'V':
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2b, 0x2f, 0x36));
        p.drawRect(r);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(c.x() - s * 0.15, c.y() - s * 0.2),
                                 QPointF(c.x() - s * 0.15, c.y() + s * 0.2),
                                 QPointF(c.x() + s * 0.22, c.y())}));
        break;
    case 'A': {
        const QRectF bar(r.left(), c.y() - 5, r.width(), 10);
        p.setPen(Qt::NoPen);
        p.setBrush(Panel);
        p.drawRoundedRect(bar, 5, 5);
        p.setBrush(Accent);
        p.drawEllipse(QPointF(bar.left() + 5, c.y()), 3.5, 3.5);
        p.setPen(QPen(Line, 2));
        p.drawLine(QPointF(bar.left() + 12, c.y()), QPointF(bar.right() - 5, c.y()));
        p.setPen(QPen(Accent, 2));
        // Goes over the grey track just drawn, from the same start, to 40% of the bar's width. In
        // a bar 105 wide the track runs from 12 to 100 and this part from 12 to 42.
        p.drawLine(QPointF(bar.left() + 12, c.y()), QPointF(bar.left() + bar.width() * 0.4, c.y()));
        break;
    }
    case 'M': {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xdd, 0xec, 0xd4));
        p.drawRect(r);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(r.topLeft() + QPointF(0, r.height() * 0.3), r.bottomRight());
        p.drawLine(QPointF(r.left() + r.width() * 0.6, r.top()),
                   QPointF(r.left() + r.width() * 0.3, r.bottom()));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd9, 0x3b, 0x30));
        QPainterPath pin;
        pin.addEllipse(QPointF(c.x(), c.y() - 4), 4.5, 4.5);
        pin.moveTo(c.x() - 4, c.y() - 2);
        pin.lineTo(c.x(), c.y() + 6);
        pin.lineTo(c.x() + 4, c.y() - 2);
        p.drawPath(pin.simplified());
        break;
    }
    case 'F': {
        p.setPen(QPen(Line, 1));
        p.setBrush(Qt::white);
        // Three fields with gaps of 2 take up 3 * (h + 2), and the button is placed from that sum.
        // At the full h of 7 the fields start at 1, 10 and 19 and the button is centred at 32.
        const double h = std::min(7.0, r.height() / 5);
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(r.left() + 1, r.top() + 1 + i * (h + 2), r.width() - 2, h));
        Button(p, QPointF(r.left() + 12, r.top() + 3 * (h + 2) + 5), 20);
        break;
    }
    case 'C': {
        const QRectF pie(c.x() - s * 0.4, c.y() - s * 0.4, s * 0.8, s * 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The slices
        // must add up to 360: 200 from 90 to 290, 100 from 290 round to 30, and 60 from 30 to 90.
        p.drawPie(pie, 90 * 16, 200 * 16);
        p.setBrush(QColor(0xf0, 0x9a, 0x36));
        p.drawPie(pie, 290 * 16, 100 * 16);
        p.setBrush(Hill);
        p.drawPie(pie, 30 * 16, 60 * 16);
        break;
    }
    case 'G':
        for (int i = 0; i < 3; ++i) {
            const double y = r.top() + (i + 0.5) * r.height() / 3;
            p.setPen(QPen(Panel, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
            p.setPen(QPen(Accent, 4, Qt::SolidLine, Qt::RoundCap));
            // Painted over the full-length track, to 90%, 65% and 40% of it for the three bars.
            p.drawLine(QPointF(r.left() + 2, y),
                       QPointF(r.left() + 2 + (r.width() - 4) * (0.9 - i * 0.25), y));
        }
        break;
    case 'K':
        for (int i = 0; i < 3; ++i) {
            const QPointF k(r.left() + (i + 0.5) * r.width() / 3, c.y() - 2);
            p.setPen(QPen(Accent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(k, 6, 6);
            p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(k + QPointF(-4, 11), k + QPointF(4, 11));
        }
        break;
    case 'N': {
        const QRectF n(c.x() - s * 0.4, c.y() - s * 0.4, s * 0.8, s * 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xfb, 0xe2, 0x6e));
        p.drawRect(n);
        TextLines(p, n.adjusted(3, 1, -3, 0), 3);
        break;
    }
    case 'Z':
        for (int i = 0; i < 3; ++i) {
            const QRectF col(r.left() + i * r.width() / 3 + 2, r.top() + 1, r.width() / 3 - 4,
                             r.height() - 2);
            p.setPen(QPen(Line, 1));
            p.setBrush(Qt::white);
            p.drawRect(col);
            p.setPen(Qt::NoPen);
            // Only the middle column has the accent colour in its head.
            p.setBrush(i == 1 ? Accent : Ink);
            p.drawRect(QRectF(col.left(), col.top(), col.width(), 6));
            // Leaves out the 6 of the head and 8 at the bottom, where the button covers 1.5 to 8.5
            // above the column's edge.
            TextLines(p, col.adjusted(3, 6, -3, -8), 3);
            Button(p, QPointF(col.center().x(), col.bottom() - 5), col.width() - 6);
        }
        break;
    case 'L':
        for (int i = 0; i < 4; ++i) {
            const double y = r.top() + (i + 0.5) * r.height() / 4;
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawEllipse(QPointF(r.left() + 3, y), 1.8, 1.8);
            p.setPen(QPen(Line, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(r.left() + 8, y), QPointF(r.right() - (i % 2) * 15, y));
        }
        break;
    case 'Q':
        p.setPen(QPen(Line, 1));
        p.setBrush(Qt::NoBrush);
        // Five lines each way bound four rows and four columns, so one loop draws both directions.
        for (int i = 0; i <= 4; ++i) {
            const double y = r.top() + i * r.height() / 4;
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            const double x = r.left() + i * r.width() / 4;
            p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        // Comes after the grid so that the filled head row hides the column lines inside it.
        p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() / 4));
        break;
    case 'S':
        p.setPen(Qt::NoPen);
        p.setBrush(Panel);
        p.drawRect(r);
        Title(p, r.adjusted(2, 1, -2, 0));
        TextLines(p, r.adjusted(2, 6, -2, 0), 3);
        break;
    case 'O': {
        // Limited by both width and height, so the portrait stays a circle and leaves the lower
        // part of the cell for two lines of text.
        const double d = std::min(r.width() * 0.5, r.height() * 0.55);
        p.setPen(Qt::NoPen);
        p.setBrush(Sky);
        p.drawEllipse(QPointF(c.x(), r.top() + d / 2 + 1), d / 2, d / 2);
        p.setBrush(Accent);
        p.drawEllipse(QPointF(c.x(), r.top() + d * 0.4 + 1), d * 0.17, d * 0.17);
        // A span of 180 degrees from 0 gives only the upper half of the ellipse: rounded shoulders
        // with a flat base.
        p.drawChord(QRectF(c.x() - d * 0.3, r.top() + d * 0.62, d * 0.6, d * 0.7), 0, 180 * 16);
        TextLines(p, r.adjusted(r.width() * 0.1, d + 1, -r.width() * 0.1, 0), 2, true);
        break;
    }
    case 'E':
        p.setPen(QPen(Line, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 7; ++col) {
                const QRectF day(r.left() + col * r.width() / 7 + 1,
                                 r.top() + row * r.height() / 4 + 1, r.width() / 7 - 2,
                                 r.height() / 4 - 2);
                // Marks the fourth day of the second week. fillRect takes its colour directly and
                // leaves the painter's pen and brush alone.
                p.fillRect(day, row == 1 && col == 3 ? Accent : Panel);
            }
        break;
    case 'I': {
        p.setPen(QPen(Line, 2));
        p.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom()));
        for (int i = 0; i < 3; ++i) {
            const double y = r.top() + (i + 0.5) * r.height() / 3;
            // Has to be repeated in each round, because TextLines at the end of the previous one
            // leaves its grey pen set.
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawEllipse(QPointF(c.x(), y), 3, 3);
            // Boxes alternate left, right, left. Each is 8 narrower than half the cell, which
            // leaves 6 to the middle line and 2 to the cell's edge on either side.
            const QRectF box = i % 2 ? QRectF(c.x() + 6, y - 5, r.width() / 2 - 8, 10)
                                     : QRectF(r.left() + 2, y - 5, r.width() / 2 - 8, 10);
            p.setBrush(Panel);
            p.drawRect(box);
            TextLines(p, box.adjusted(2, -1, -2, 0), 1);
        }
        break;
    }
    case 'R':
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            // Four filled stars and a grey fifth, a rating of four out of five.
            p.setBrush(i < 4 ? QColor(0xf4, 0xb4, 0x00) : Line);
            Star(p, QPointF(c.x() + (i - 2) * 12, c.y()), 5.5);
        }
        break;
    case 'W':
        for (int i = 0; i < 4; ++i) {
            // Four boxes of 16 at a pitch of 20 are 76 wide in all, so starting 38 left of the
            // centre keeps the group in the middle.
            const QRectF box(c.x() - 38 + i * 20, c.y() - 8, 16, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(Ink);
            p.drawRoundedRect(box, 2, 2);
            p.setPen(QPen(Qt::white, 2));
            p.drawLine(QPointF(box.left() + 4, box.center().y()),
                       QPointF(box.right() - 4, box.center().y()));
        }
        break;
    case 'Y':
        for (int i = 0; i < 3; ++i) {
            // Offsets are fixed, not scaled: the choices sit at 4, 12 and 20 and the button ends
            // at 33.5, whatever the height of the cell.
            const double y = r.top() + 4 + i * 8;
            p.setPen(QPen(Ink, 1));
            p.setBrush(i == 0 ? Accent : Qt::white);
            p.drawEllipse(QPointF(r.left() + 4, y), 2.5, 2.5);
            p.setPen(QPen(Line, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(r.left() + 10, y), QPointF(r.left() + r.width() * 0.6, y));
        }
        Button(p, QPointF(r.left() + 14, r.top() + 30), 24);
        break;
    case 'D': {
        const QRectF pic(r.left() + 2, r.top() + 1, r.width() - 4, r.height() * 0.55);
        Picture(p, pic);
        TextLines(p, QRectF(pic.left(), pic.bottom(), pic.width(), 6), 1);
        // Normally 11 below the picture, but held 4 above the cell's bottom so that the button
        // stays inside. In a cell 20 high the picture ends at 12, so the centre is 16 instead of
        // 23.
        Button(p, QPointF(c.x(), std::min(r.bottom() - 4, pic.bottom() + 11)), pic.width() * 0.6);
        break;
    }
    case 'U':
        Button(p, QPointF(c.x() - 15, c.y()), 24);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        // Drawn by hand because Button has a fixed colour. The two reach from 27 to 3 left of the
        // centre and from 3 to 27 right of it.
        p.drawRoundedRect(QRectF(c.x() + 3, c.y() - 3.5, 24, 7), 2, 2);
        break;
    case 'c':
        for (int i = 0; i < 2; ++i) {
            // Each bubble is 16 narrower than the cell and the second is moved 12 to the right, so
            // the first keeps 2 from the left edge and the second 2 from the right.
            const QRectF bubble(r.left() + 2 + i * 12, r.top() + 2 + i * r.height() / 2,
                                r.width() - 16, r.height() / 2 - 6);
            p.setPen(Qt::NoPen);
            p.setBrush(Panel);
            p.drawRoundedRect(bubble, 4, 4);
            TextLines(p, bubble.adjusted(4, -1, -4, 0), 2);
        }
        break;
    case 'q':
        for (int i = 0; i < 4; ++i) {
            const QRectF row(r.left(), r.top() + i * r.height() / 4 + 1, r.width(),
                             r.height() / 4 - 2);
            p.fillRect(row, Panel);
            p.setPen(QPen(Accent, 2));
            const QPointF k(row.left() + 5, row.center().y());
            p.drawLine(k - QPointF(2.5, 0), k + QPointF(2.5, 0));
            p.drawLine(k - QPointF(0, 2.5), k + QPointF(0, 2.5));
            p.setPen(QPen(Line, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(row.left() + 11, row.center().y()),
                       QPointF(row.right() - 20, row.center().y()));
        }
        break;
    case 'm': {
        p.setPen(QPen(Accent, 2));
        p.setBrush(Accent);
        p.drawEllipse(QPointF(c.x() - 3, c.y() + 5), 3, 2.5);
        p.drawLine(QPointF(c.x(), c.y() + 5), QPointF(c.x(), c.y() - 7));
        p.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x() + 5, c.y() - 4));
        break;
    }
    case 's': {
        p.setPen(QPen(Line, 1.5));
        const QPointF root(r.left() + 6, r.top() + 4);
        p.drawLine(root, QPointF(root.x(), r.bottom() - 4));
        for (int i = 0; i < 4; ++i) {
            // Spreads the four branches over the trunk's length: the first is at its top end and
            // the last at its bottom end.
            const double y = r.top() + 4 + i * (r.height() - 8) / 3;
            const double x = root.x() + (i % 2 ? 12 : 6);
            p.setPen(QPen(Line, 1.5));
            p.drawLine(QPointF(root.x(), y), QPointF(x, y));
            p.setPen(QPen(i ? Ink : Accent, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(x + 3, y), QPointF(x + 30, y));
        }
        break;
    }
    case 'g': {
        const QRectF sq(c.x() - s * 0.45, c.y() - s * 0.45, s * 0.9, s * 0.9);
        Picture(p, sq);
        break;
    }
    case 'w':
        Picture(p, r);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPolyline(QPolygonF({QPointF(r.left() + 8, c.y() - 5), QPointF(r.left() + 4, c.y()),
                                  QPointF(r.left() + 8, c.y() + 5)}));
        p.drawPolyline(QPolygonF({QPointF(r.right() - 8, c.y() - 5), QPointF(r.right() - 4, c.y()),
                                  QPointF(r.right() - 8, c.y() + 5)}));
        // Without this the dots would get the thick white outline of the arrows.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i ? QColor(255, 255, 255, 150) : Qt::white);
            p.drawEllipse(QPointF(c.x() + (i - 1) * 6, r.bottom() - 4), 1.8, 1.8);
        }
        break;
    case 'n':
        Button(p, QPointF(r.left() + 14, c.y()), 22);
        Button(p, QPointF(r.right() - 14, c.y()), 22);
        break;
    case 'z': {
        Picture(p, r);
        const QPointF lens(r.right() - 10, r.top() + 9);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawEllipse(lens, 5, 5);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(lens + QPointF(3.5, 3.5), lens + QPointF(7, 7));
        break;
    }
    case 'b': {
        p.setPen(QPen(Line, 1));
        p.drawLine(QPointF(r.left() + 2, r.bottom() - 1), QPointF(r.right() - 2, r.bottom() - 1));
        // Shares of the usable height. The number of entries must match the division by 5 above
        // and the loop below.
        const double heights[] = {0.5, 0.8, 0.35, 0.65, 0.9};
        const double w = (r.width() - 4) / 5;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            const double h = (r.height() - 4) * heights[i];
            p.setBrush(i % 2 ? QColor(0xf0, 0x9a, 0x36) : Accent);
            // Each bar fills the middle 60% of its slot, and its top is set back from the base
            // line by its height, since y grows downwards.
            p.drawRect(QRectF(r.left() + 2 + i * w + w * 0.2, r.bottom() - 1 - h, w * 0.6, h));
        }
        break;
    }
    case 'l': {
        p.setPen(QPen(Line, 1));
        p.drawLine(QPointF(r.left() + 2, r.bottom() - 1), QPointF(r.right() - 2, r.bottom() - 1));
        p.drawLine(QPointF(r.left() + 2, r.top() + 1), QPointF(r.left() + 2, r.bottom() - 1));
        // Two curves of five points, as shares of the height, 0 being just above the base line.
        // Five points have four gaps, hence the division by 4 below.
        const double values[2][5] = {{0.3, 0.6, 0.45, 0.8, 0.7}, {0.15, 0.3, 0.5, 0.4, 0.6}};
        for (int line = 0; line < 2; ++line) {
            QPolygonF points;
            for (int i = 0; i < 5; ++i)
                points << QPointF(r.left() + 4 + i * (r.width() - 8) / 4,
                                  r.bottom() - 2 - (r.height() - 5) * values[line][i]);
            p.setPen(QPen(line ? Hill : Accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(points);
        }
        break;
    }
    case 'r':
        for (int i = 0; i < 3; ++i) {
            const QRectF card(r.left() + i * r.width() / 3 + 2, r.top() + 1, r.width() / 3 - 4,
                              r.height() - 2);
            p.setPen(Qt::NoPen);
            p.setBrush(Panel);
            p.drawRoundedRect(card, 3, 3);
            p.setBrush(Sky);
            p.drawEllipse(QPointF(card.center().x(), card.top() + 7), 5, 5);
            TextLines(p, card.adjusted(3, 12, -3, -8), 2, true);
            // TextLines has just set a grey pen, which Star would use to outline the stars.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xf4, 0xb4, 0x00));
            for (int k = 0; k < 3; ++k)
                Star(p, QPointF(card.center().x() + (k - 1) * 6, card.bottom() - 5), 2.5);
        }
        break;
    case 'j': {
        // An animation: a bouncing ball with its trail.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            // The opacity rises 60, 120, 180, 240 along the trail while the ball grows. A fifth
            // step would give 300, beyond the 255 that QColor accepts.
            p.setBrush(QColor(0x3d, 0x7e, 0xc9, 60 + i * 60));
            const double x = r.left() + r.width() * (0.2 + i * 0.2);
            const double y = r.top() + r.height() * (i % 2 ? 0.35 : 0.6);
            p.drawEllipse(QPointF(x, y), 2.5 + i, 2.5 + i);
        }
        p.setPen(QPen(Line, 1.5, Qt::DashLine));
        p.drawLine(QPointF(r.left() + 4, r.bottom() - 3), QPointF(r.right() - 4, r.bottom() - 3));
        break;
    }
    case 'k':
        for (int i = 0; i < 3; ++i) {
            const QRectF link(c.x() - r.width() * 0.3, r.top() + 2 + i * r.height() / 3,
                              r.width() * 0.6, std::min(8.0, r.height() / 3 - 3));
            p.setPen(QPen(Accent, 1.5));
            p.setBrush(Qt::white);
            p.drawRoundedRect(link, 4, 4);
            p.setPen(QPen(Line, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(link.left() + 8, link.center().y()),
                       QPointF(link.right() - 8, link.center().y()));
        }
        break;
    case 'v': {
        const double h = r.height() - 2;
        // The width follows from the height alone, so the phone keeps its shape in a wide cell.
        const QRectF phone(c.x() - h * 0.22, r.top() + 1, h * 0.44, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2b, 0x2f, 0x36));
        p.drawRoundedRect(phone, 3, 3);
        p.setBrush(Qt::white);
        const QPointF m = phone.center();
        p.drawPolygon(QPolygonF({QPointF(m.x() - 3, m.y() - 4), QPointF(m.x() - 3, m.y() + 4),
                                 QPointF(m.x() + 4, m.y())}));
        break;
    }
    case 'd': {
        const double h = r.height() - 2;
        const QRectF sheet(c.x() - h * 0.38, r.top() + 1, h * 0.76, h);
        p.setPen(QPen(Line, 1));
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd9, 0x3b, 0x30));
        p.drawRect(QRectF(sheet.left(), sheet.top() + 4, sheet.width() * 0.5, 6));
        TextLines(p, sheet.adjusted(3, 10, -3, -2), 4);
        break;
    }
    // Letters without a case, and the '$' that Parse lets through, leave their cell white; nothing
    // is reported for them.
    default:
        break;
    }
    p.restore();
}

// One band of the page. The height and the number beside each letter are relative weights, not
// pixels; Draw turns them into sizes.
struct Row
{
    int height = 1;
    QList<QPair<QChar, int>> cells;
};

// Reads rows split by '/', each with an optional "height:" in front and cells split by ','.
// "2:P2,t/T" gives a row of height 2 with P at weight 2 and t at 1, then a row of height 1 with T
// alone. Rows are appended, so out should come in empty, and after a false it may hold the rows
// read before the error.
bool Parse(const QString &rows, QList<Row> &out)
{
    // The weight is one digit from 1 to 9 or absent, so a row's weights cannot add up to 0, the
    // divisor in Draw.
    static const QRegularExpression cell(QStringLiteral("^([A-Za-z$])([1-9]?)$"));
    for (QString text : rows.split(u'/')) {
        Row row;
        const qsizetype colon = text.indexOf(u':');
        // A colon in first place is not cut off, so it stays in the first cell and fails the match
        // below.
        if (colon > 0) {
            row.height = text.left(colon).toInt();
            text = text.mid(colon + 1);
        }
        for (const QString &c : text.split(u',')) {
            const auto m = cell.match(c.trimmed());
            // toInt gives 0 for text that is no number, so a bad height is refused here along with
            // 0 and negative ones. split returns an empty piece for empty text, so an empty row or
            // a trailing '/' also gets here and fails.
            if (!m.hasMatch() || row.height < 1)
                return false;
            row.cells.append(
                {m.captured(1).at(0), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()});
        }
        out.append(row);
    }
    return !out.isEmpty();
}

// Expects rows as Parse makes them, with heights and weights of at least 1. For "2:P2,t/T" the
// body of 108 by 70 is split into bands about 46.7 and 23.3 high, and the first band into cells 72
// and 36 wide.
QImage Draw(const QList<Row> &rows)
{
    QImage image(W, H, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before anything is painted on
    // it.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The page's header: a logo and the menu.
    p.fillRect(QRectF(0, 0, W, 12), QColor(0x3a, 0x44, 0x50));
    p.fillRect(QRectF(5, 3, 14, 6), Accent);
    p.setPen(QPen(QColor(0xd8, 0xde, 0xe6), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(60 + i * 14, 6), QPointF(70 + i * 14, 6));

    // Starts 4 below the header band of 12 and leaves 4 free at the bottom and 6 on either side.
    const QRectF body(6, 16, W - 12, H - 20);
    int total = 0;
    for (const Row &row : rows)
        total += row.height;
    double y = body.top();
    for (const Row &row : rows) {
        // body.height() is a double and comes first, so the division by the whole number total
        // keeps its fraction.
        const double h = body.height() * row.height / total;
        int weights = 0;
        for (const auto &cell : row.cells)
            weights += cell.second;
        double x = body.left();
        for (const auto &cell : row.cells) {
            const double w = body.width() * cell.second / weights;
            // Taking 1.5 off each side leaves 3 pixels between neighbours. x and y advance by the
            // full size, so the gaps do not add up to a drift.
            Cell(p, cell.first, QRectF(x + 1.5, y + 1.5, w - 3, h - 3));
            x += w;
        }
        y += h;
    }
    p.end();
    return image;
}

} // namespace

// Returns 2 for a wrong call, 1 when the table cannot be read, a line is bad or a picture cannot
// be written, and 0 otherwise.
int main(int argc, char *argv[])
{
    // The application object without a GUI is enough, because the pictures are painted into a
    // QImage and contain no text that would need fonts.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: zanvo-wireframes <table> <ui folder>\n");
        return 2;
    }
    QFile table(args[1]);
    // Text mode turns CR LF line ends into LF, so the split below leaves no carriage return on the
    // lines.
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "zanvo-wireframes: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString ui = args[2];
    int lineNo = 0;
    for (const QString &line : QString::fromUtf8(table.readAll()).split(u'\n')) {
        // Counted before blank lines and comments are skipped, so the number in an error message
        // matches the one in an editor.
        ++lineNo;
        // A '#' counts as a comment only in the first column; an indented one is read as a picture
        // line.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'|');
        // Made anew for each line, because Parse adds to the list it is given.
        QList<Row> rows;
        // The size is tested first, so parts[1] exists when it is read. The name must not contain
        // '/', which keeps the picture directly in its folder. Only the rows are trimmed: a space
        // before the '|' becomes part of the file name.
        if (parts.size() != 2 || parts[0].contains(u'/') || !Parse(parts[1].trimmed(), rows)) {
            std::fprintf(stderr, "zanvo-wireframes: %s:%d: bad line\n", qPrintable(args[1]),
                         lineNo);
            return 1;
        }
        // Only the prefix "parag" is tested; a picture with any other name goes to the topic
        // folder.
        const QString folder =
            ui + (parts[0].startsWith(QStringLiteral("parag")) ? QStringLiteral("/parag/")
                                                               : QStringLiteral("/topic/"));
        // The result is not checked here; if the folder could not be made, the save below fails
        // and reports it.
        QDir().mkpath(folder);
        // The format is named, so the picture is a PNG whatever suffix the table gives it.
        if (!Draw(rows).save(folder + parts[0], "PNG")) {
            std::fprintf(stderr, "zanvo-wireframes: cannot write %s\n",
                         qPrintable(folder + parts[0]));
            return 1;
        }
    }
    return 0;
}
