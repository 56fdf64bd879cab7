#pragma once

#include "SharedUni/sNKGR32Bitmap.h"

#include <QDateTime>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class QComboBox;
class QPainter;
class TQxTheme;
class TQxThemeStylePages;

// What the background editors use of the topics step that owns them.
struct TQxThemeBackgroundHost
{
    // The one road of a property of the selected element into the theme and the design page
    // (an empty value deletes it; an unsound one is refused with a message).
    std::function<void(const QString &prop, const QString &value)> SetStyle;
    std::function<TQxTheme *()> Theme;
    // Asks the user for a picture file, starting in the folder; empty when cancelled. Unset, the
    // program's file dialog asks.
    std::function<QString(const QString &folder)> ChoosePicture;
};

// The editors of the "Background" page of the theme editor: the kind of background (default,
// colour or gradient, picture), the gradient's stops, direction, presets and their shift, the
// picture with its colour, repeat, attachment, position and size, and the picture's preview.
// Every handler returns at once while the topics step fills controls (its FUpdating) and writes
// through the host.
class TQxThemeBackgroundEditors : public QObject
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating. Connects the controls of the "Background" page.
    TQxThemeBackgroundEditors(TQxThemeStylePages &pages, bool &updating,
                              TQxThemeBackgroundHost host, QObject *parent = nullptr);

    // The three kind buttons, the four colour boxes, the four position fields and the direction
    // list; null for a call of the code.
    void OnBkChange(QObject *sender);
    void cbxGradientPresetChange();
    // The preset list draws its captions only: it is a TQxCaptionValueList, whose delegate this
    // makes sure of.
    void cbxGradientPresetDrawItem();
    void tbBkHSLChange();
    void btnBkBrowsePicClick();
    void WriteBackgroundPicture();
    void DeleteBackgroundPicture();
    void edtBkFileChange();
    void cbxBkStyleChange();
    void cbxBkSizeChange();
    void btnBkAutoSizeClick();
    // Draws the picture of the file field, fitted into the preview box.
    void pbxElmBkgPaint(QPainter &painter);

    // The setting of the folder the picture dialog starts in.
    static const QString kSettingsSection, kLastBrowseDirKey;

    TQxThemeBackgroundHost FHost;

private:
    // Runs the handler when an entry of the editable list is chosen or its typing ends.
    void OnListDone(QComboBox *list, const std::function<void()> &handler);
    // The picture file of the file field in the theme's working folder; empty for a name that is
    // no plain file name or without a theme.
    QString PictureFile() const;

    TQxThemeStylePages &FPages;
    bool &FUpdating;
    // The preview's picture, fitted to the box: read again only when the file, its date or the
    // box changes.
    struct TPreviewCache
    {
        QString File;
        QDateTime Modified;
        QSize Box;
        TBitmap32 Picture;
    } FPreview;
};
