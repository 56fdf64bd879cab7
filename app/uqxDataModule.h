#pragma once

#include <QDate>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;

// The program's icons and pictures for the forms: the interface icons drawn in the collection's
// fixed colour (model/uqxIcons.h holds their texts, which the page generators read too) and the
// pictures of the product and its sister services. One exists for the run, made once after the
// main window and owned by the application.
class TDataModule1 : public QObject
{
    Q_OBJECT

public:
    explicit TDataModule1(QObject *parent = nullptr);
    ~TDataModule1() override;

    // Sets the icons' fixed colour for the colour scheme: white in dark mode, #333333 in light.
    void DataModuleCreate();

    // The icon of that name of the collection, drawn at any size in the fixed colour of the
    // moment (a switch of colour scheme shows at the next repaint); a null icon for a name the
    // collection does not have.
    QIcon Icon(const QString &name) const;
    // The picture of that name fitted into the size, its proportions kept; a null pixmap for an
    // unknown name.
    QPixmap Picture(const QString &name, const QSize &size) const;
};

// The program's data module; null before CreateDataModule1.
TDataModule1 *DataModule1();
// Makes the program's data module, owned by the application, unless it exists.
TDataModule1 *CreateDataModule1();
// The collection's icon of that name; a null icon while there is no data module (a window made
// before the program's start, or in a test without one).
QIcon ProgramIcon(const QString &name);

// An SVG text drawn fitted into the size (logical pixels, proportions kept) at the device pixel
// ratio; a null pixmap when the text is no picture.
QPixmap RenderSVGText(const QString &svg, const QSize &size, qreal devicePixelRatio = 1.0);

// The pictures of the publication status in the main window's toolbar, one frame of its
// animation at a time: 1 running (an arc turning round a faint ring, looping), 2 succeeded (a
// green disc that comes in and draws its check), 3 failed (a red disc with a cross that shakes,
// then rests). The colours read on the light and on the dark toolbar. A null pixmap for any other
// status or an empty size.
QPixmap PubStatusPicture(int status, int frame, const QSize &size, qreal devicePixelRatio = 1.0);
// How many frames the status's animation has; 0 for a status without one.
int PubStatusFrameCount(int status);
// Whether the animation starts again after its last frame (the running one) rather than resting
// on it.
bool PubStatusLoops(int status);

// The last day on which new features are marked, as "yyyyMMdd".
inline constexpr const char *kNewFeatureLastDay = "20251201";

// Marks a label as a new feature until kNewFeatureLastDay and hides it after that day. With a
// link number above 0 a click on the label opens that maker link. An arrow is added unless the
// text has one: position code above 0 puts "← " before the text and moves the label's left edge
// to that value, 0 puts "← " before, -1 " →" after, -2 "↓ " before, -3 "↑ " before.
void MarkNewFeatureLabel(QLabel *label, int positionCode, int linkNumber,
                         const QDate &today = QDate::currentDate());
// The click on a marked label: opens the maker link numbered by the label's "Tag" when that is
// above 0.
void NewFeatureLabelClick(QLabel *label);
