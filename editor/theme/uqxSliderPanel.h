#pragma once

#include "editor/theme/uqxSliderOptions.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class TQxTheme;

// The script that makes the design page's carousel show the slide of a list row (from 0). The
// row goes in as a number literal: nothing of a row's text ever reaches the page's script.
QString SlideCarouselScript(int row);

// The row to select after the deletion of `deletedRow` from a list that keeps `remaining` rows:
// the row before it, the first when the first was deleted, -1 when the list is empty.
int RowAfterSlideDeletion(int deletedRow, int remaining);

// The slider's page mode of the three choices: 1 all pages, 2 each slide on its topic's page,
// else 0 the home page only.
int SliderPageModeOf(bool allPages, bool topic);

// The hint of the unlink button: "Delete" and, in brackets, the link button's hint starting in
// lower case.
QString SlideUnlinkHint(const QString &linkHint);

// Stores an OK answer into the theme: the chosen interval in milliseconds, the chosen zoom effect
// and the transition; an interval or a zoom effect not chosen keeps the stored one. Nothing for
// a cancelled answer; true when something was stored.
bool ApplySliderOptions(TQxTheme &theme, const TQxSliderOptionsChoice &answer);

// The thumbnails of the slide lists. A picture is decoded and scaled once per file name, size
// and modification date, and kept for a few files; painting a list only blends the kept picture
// on the row's colour, which is kept too.
class TQxSlideThumbnails
{
public:
    // The picture of the file shrunk to at most `height` pixels high (never enlarged), blended on
    // the colour; a null image when the file is missing or no picture.
    QImage Thumbnail(const QString &fileName, int height, QRgb background);
    // How many times a picture file was decoded.
    int Loads() const { return FLoads; }
    void Clear() { FEntries.clear(); }

    // Files kept at most; the one used least recently goes first.
    static constexpr int kCapacity = 24;

private:
    struct TEntry
    {
        QString FileName;
        QDateTime Modified;
        qint64 Size = 0;
        int Height = 0;
        // The scaled picture before blending; null for a file that is no picture.
        QImage Scaled;
        QList<std::pair<QRgb, QImage>> Blended;
    };
    QList<TEntry> FEntries;
    int FLoads = 0;
};
