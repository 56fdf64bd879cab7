/*
 * Draws a text watermark into pictures of the media library, treating the files of one picture as
 * a unit. Settings come from the site with their numbers forced into range, and
 * CollectWatermarkMedia() finds the pictures that have no mark yet. TQxWatermarkRun::Run() hands
 * them one by one to WatermarkMedia(), which calls WatermarkImage() to render the text layer,
 * place it and blend it in. Those drawing functions touch no files. WatermarkMedia() prepares all
 * results in memory, then checks and snapshots the files, and only then writes, so most failures
 * come before anything on disk has changed.
 */
#include "editor/dialogs/uqxWatermark.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

// The font drawn when the stored one is missing.
static const QString kDefaultWatermarkFont = u"Impact"_s;

QStringList WatermarkPositionCaptions()
{
    // N_() only marks the captions for translation; whoever shows them has to translate them.
    return {N_("Top Left"),    N_("Top Centered"),    N_("Top Right"),
            N_("Bottom Left"), N_("Bottom Centered"), N_("Bottom Right")};
}

bool WatermarkUsesDx(int position)
{
    return position != wmpTopCentered && position != wmpBottomCentered;
}

TQxWatermarkSettings TQxWatermarkSettings::Read(const TQxSite &site)
{
    // The drawing code relies on these ranges: Size is an index, Dx and Dy are percentages and
    // Opacity is at least 1, so a stored 0 still gives a faint watermark. A value out of range
    // moves to the nearest limit, for instance a Dx of 140 to 100.
    TQxWatermarkSettings settings;
    settings.Text = QxSettings::Get(site, TQxSite::kRowWatermarkText);
    settings.Font = QxSettings::Get(site, TQxSite::kRowWatermarkFont);
    settings.Size =
        std::clamp(QxSettings::Get(site, TQxSite::kRowWatermarkSize), 0, kWatermarkSizeCount - 1);
    settings.Position =
        std::clamp(QxSettings::Get(site, TQxSite::kRowWatermarkPosition), 0, int(wmpBottomRight));
    settings.Dx = std::clamp(QxSettings::Get(site, TQxSite::kRowWatermarkDx), 0, 100);
    settings.Dy = std::clamp(QxSettings::Get(site, TQxSite::kRowWatermarkDy), 0, 100);
    settings.Opacity = std::clamp(QxSettings::Get(site, TQxSite::kRowWatermarkOpacity), 1, 255);
    return settings;
}

void TQxWatermarkSettings::Write(TQxSite &site) const
{
    // The values go out as they are; the limits are applied by Read().
    QxSettings::Set(site, TQxSite::kRowWatermarkText, Text);
    QxSettings::Set(site, TQxSite::kRowWatermarkFont, Font);
    QxSettings::Set(site, TQxSite::kRowWatermarkSize, Size);
    QxSettings::Set(site, TQxSite::kRowWatermarkPosition, Position);
    QxSettings::Set(site, TQxSite::kRowWatermarkDx, Dx);
    QxSettings::Set(site, TQxSite::kRowWatermarkDy, Dy);
    QxSettings::Set(site, TQxSite::kRowWatermarkOpacity, Opacity);
}

QStringList CollectWatermarkMedia(TQxSite &site, TQxTopic *topic)
{
    QStringList uids;
    TQxMediaLib *media = site.FMediaLib.get();
    if (!media)
        return uids;
    // No topic means the whole site, and the library itself lists what is not yet watermarked.
    if (!topic) {
        media->EnumUnWatermarkedMedia(uids, kWatermarkMinWidth);
        return uids;
    }
    QStringList suffixes;
    QStringList languages;
    site.FillLanguageList(languages);
    for (const QString &code : std::as_const(languages))
        suffixes << u'-' + code;
    // A picture used twice would receive the watermark twice, the second over the first.
    QSet<QString> seen;
    const auto add = [&](const QString &uid) {
        // Pictures already marked are left out here, so a second run over the same topic does not
        // draw over the first watermark.
        if (!uid.isEmpty() && !seen.contains(uid) &&
            !media->IsMediaWatermarked(uid, kWatermarkMinWidth)) {
            seen.insert(uid);
            uids << uid;
        }
    };
    const QString muid = QxSettings::StoredPath(QxElementRows::kRowPicture_MainMediaUID);
    for (TXMLTag *item : topic->Item_GetAllItems()) {
        for (const TXMLTag *brick : topic->Item_GetBrickVals(item, -1)) {
            // A paragraph that does not use the picture field is passed over even if it holds a
            // picture list.
            if (!topic->BrickVal_GetFieldUsed(brick, u"picture"_s, false))
                continue;
            const TXMLTag *list = brick->FindTag(u"picture.piclist"_s);
            if (!list)
                continue;
            for (const TXMLTag *pic : list->FindTags(u"pic"_s)) {
                const QString main = pic->ReadString(muid);
                add(main);
                for (const QString &suffix : std::as_const(suffixes)) {
                    // Each language may show a picture of its own. One that equals the main
                    // picture adds nothing new, so the library is not asked about it again.
                    const QString own = site.ReadLocStringISO639Ext(suffix, pic, muid, QString());
                    if (own != main)
                        add(own);
                }
            }
        }
    }
    return uids;
}

bool IsWatermarkFontInstalled(const QString &name)
{
    // An empty name never counts as installed, which sends WatermarkFont() on to its fallbacks.
    return !name.isEmpty() && QFontDatabase::families().contains(name, Qt::CaseInsensitive);
}

QFont WatermarkFont(const QString &name)
{
    if (IsWatermarkFontInstalled(name))
        return QFont(name);
    // "Family Style": the family's face of that style.
    const qsizetype blank = name.lastIndexOf(u' ');
    // The split is at the last blank, so "Arial Narrow Bold" gives the family "Arial Narrow" and
    // the style "Bold". A position of 0 would leave the family empty, and -1 means there is no
    // blank at all.
    if (blank > 0) {
        const QString family = name.left(blank);
        const QString style = name.mid(blank + 1);
        // Both the family and its style must exist, or the default font is tried next. The size of
        // 12 given to the face has no effect on the watermark, since RenderWatermarkLayer() sets a
        // pixel size of its own.
        if (IsWatermarkFontInstalled(family) &&
            QFontDatabase::styles(family).contains(style, Qt::CaseInsensitive))
            return QFontDatabase::font(family, style, 12);
    }
    if (IsWatermarkFontInstalled(kDefaultWatermarkFont))
        return QFont(kDefaultWatermarkFont);
    // Without it, the system's own interface font in a heavy, narrow face, as the missing one
    // has, so that the default text keeps about its width. The closest match of the font's name
    // may be a symbol font (the icon fonts the program loads): the watermark would be drawn in
    // pictograms.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Bold);
    font.setStretch(QFont::Condensed);
    return font;
}

int WatermarkFontHeight(QSize picture, int sizeIndex)
{
    // The text height is a percentage of the shorter side, starting at 3 for index 0: an 800 x 600
    // picture with index 2 gets 600 * 5 / 100 = 30 pixels. A side of 10 pixels would round down to
    // 0, so 1 is the least.
    const int side = std::min(picture.width(), picture.height());
    return std::max(1, int(std::lround(side * (sizeIndex + 3) / 100.0)));
}

QImage RenderWatermarkLayer(const QString &text, const QFont &font, int fontHeight)
{
    // A null image tells ComposeWatermark() that there is nothing to draw.
    if (text.isEmpty())
        return QImage();
    QFont sized = font;
    sized.setPixelSize(std::max(1, fontHeight));
    const QFontMetrics metrics(sized);
    // The extra 20 pixels leave 10 on either side of the white text, which gives the shadow and
    // the blur room.
    const int width = metrics.horizontalAdvance(text) + 20;
    const int height = metrics.height() + 2;
    QImage layer(width, height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner block ends the painter before the layer is converted below.
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(sized);
        painter.setPen(Qt::black);
        // The black text lies 2 pixels right of and below the white one and is drawn first, so
        // that it shows only as a shadow. The y passed to drawText() is the baseline, hence the
        // ascent.
        painter.drawText(12, 7 + metrics.ascent(), text);
        painter.setPen(Qt::white);
        painter.drawText(10, 5 + metrics.ascent(), text);
    }
    TBitmap32 bitmap = TBitmap32::FromImage(layer);
    // The blur grows with the text, so the softened edge stays in proportion: 1.0 up to a height
    // of 150 pixels, 2.0 at 300.
    GaussianBlur(bitmap, std::max(1.0, fontHeight / 150.0), 1.0);
    return bitmap.ToImage();
}

QPoint PlaceWatermark(QSize picture, QSize layer, int position, int dx, int dy, int margin)
{
    const int W = picture.width(), H = picture.height();
    const int w = layer.width(), h = layer.height();
    // Offsets are percentages of the picture, so they scale with each size variant: dx 5 on a
    // width of 800 is 40 pixels.
    const int a = int(std::lround(W * dx / 100.0));
    const int b = int(std::lround(H * dy / 100.0));
    int left = 0;
    switch (position) {
    case wmpTopCentered:
    case wmpBottomCentered:
        // The offset is ignored here. A layer wider than the picture gets a negative left and is
        // cut at both ends alike.
        left = (W - w) / 2;
        break;
    case wmpTopRight:
    case wmpBottomRight:
        // The offset counts from the right edge: a width of 800, a layer of 200 and an offset of
        // 40 give 560. The limit of 0 keeps the start of a long text visible.
        left = std::max(W - w - a, 0);
        break;
    default:
        // A large offset is held back so that the layer does not run out on the right: with widths
        // of 800 and 200, dx 90 would give 720 and becomes 600.
        left = std::min(a, W - w);
        break;
    }
    const bool bottom =
        position == wmpBottomLeft || position == wmpBottomCentered || position == wmpBottomRight;
    // The margin counts only at the bottom, on top of the offset: a height of 600, a layer of 50,
    // a margin of 10 and an offset of 30 give 510. At the top the offset alone counts, limited so
    // that the layer ends inside the picture.
    const int top = bottom ? std::max(H - h - margin - b, 0) : std::min(b, H - h);
    return QPoint(left, top);
}

QImage ComposeWatermark(const QImage &picture, const QImage &layer, QPoint at, int opacity)
{
    // The painting happens on the converted image, so the caller's picture stays unchanged. The
    // premultiplied format is the one QPainter blends in most efficiently.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!layer.isNull() && opacity > 0) {
        QPainter painter(&result);
        // QPainter takes the opacity as a fraction, so 255 becomes 1.0 and 51 becomes 0.2.
        painter.setOpacity(std::clamp(opacity, 0, 255) / 255.0);
        painter.drawImage(at, layer);
    }
    return result.convertToFormat(QImage::Format_ARGB32);
}

QImage WatermarkImage(const QImage &picture, const TQxWatermarkSettings &settings,
                      const QFont &font, int margin)
{
    // The height is worked out from this very picture, so small and large variants carry a
    // watermark of the same proportion.
    const QImage layer = RenderWatermarkLayer(settings.Text, font,
                                              WatermarkFontHeight(picture.size(), settings.Size));
    const int dx = WatermarkUsesDx(settings.Position) ? settings.Dx : 0;
    const QPoint at =
        PlaceWatermark(picture.size(), layer.size(), settings.Position, dx, settings.Dy, margin);
    return ComposeWatermark(picture, layer, at, settings.Opacity);
}

// ---- The run

TQxWatermarkRun::TQxWatermarkRun(TQxSite &site, const TQxWatermarkSettings &settings,
                                 const QFont &font, int margin)
    : FSite(site)
    , FSettings(settings)
    , FFont(font)
    , FMargin(margin)
{}

QStringList TQxWatermarkRun::Run(const QStringList &uids)
{
    QStringList failures;
    QSet<QString> done;
    for (qsizetype i = 0; i < uids.size(); ++i) {
        // Called before the work and also for repeated entries, so the index always matches the
        // position in the list passed in.
        if (FOnPicture)
            FOnPicture(int(i));
        const QString &uid = uids.at(i);
        if (done.contains(uid))
            continue;
        // Entered before the attempt, so a picture that fails is neither tried nor reported a
        // second time.
        done.insert(uid);
        QString failure;
        try {
            if (!WatermarkMedia(uid, failure))
                failures << failure;
        } catch (const std::exception &e) {
            // Nothing of a picture escapes to the program's handler: the user is told at the end.
            failures << uid + u": "_s + QString::fromUtf8(e.what());
        }
    }
    // Set after each run, even if some or all of the pictures failed.
    FSite.SetModified(true);
    return failures;
}

namespace {

// One file of a picture and what it becomes.
struct TPlannedFile
{
    QString Path;
    // The exact bytes from before the change, kept to put the file back if a later one cannot be
    // written.
    QByteArray Original;
    TBitmap32 Result;
    // Chooses the writer: SaveWebPTwin() when set, SavePictureFile() otherwise.
    bool WebPTwin = false;
};

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool ReadWhole(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // readAll() returns whatever it got, so only the error state tells whether the bytes are
    // complete. An incomplete copy would be no use for putting the file back.
    return file.error() == QFile::NoError;
}

} // namespace

bool TQxWatermarkRun::WatermarkMedia(const QString &uid, QString &failure)
{
    // Having no library, or no files further down, is not a failure: the answer is true and the
    // picture is not marked.
    const TQxMediaLib *media = FSite.FMediaLib.get();
    if (!media)
        return true;
    QList<TPlannedFile> files;
    QSet<QString> paths;
    for (const int size : kWatermarkSizes) {
        const QString path = media->GetMediaFullPath(uid, size, false, true);
        // A size without its own variant gives the next larger one, which its own size draws.
        if (path.isEmpty() || paths.contains(path))
            continue;
        paths.insert(path);
        TPlannedFile file;
        file.Path = path;
        TBitmap32 picture;
        try {
            LoadPictureFile(picture, path);
        } catch (const std::exception &) {
            // A file that cannot be decoded becomes an empty picture, so the check below reports
            // it like one that cannot be read.
            picture = TBitmap32();
        }
        if (picture.Empty() || !ReadWhole(path, file.Original)) {
            failure = FormatText(_("%s: the picture could not be read"), Shown(path));
            return false;
        }
        // Each variant is drawn from its own pixels, with the text sized for it, rather than
        // scaled down from a larger one that is already watermarked.
        file.Result =
            TBitmap32::FromImage(WatermarkImage(picture.ToImage(), FSettings, FFont, FMargin));
        // The pages of a site in WebP show the twin: it carries the watermark too.
        const QFileInfo info(path);
        // Only the last extension is exchanged: "pic.small.jpg" has the twin "pic.small.webp" in
        // the same folder.
        const QString twin = info.path() + u'/' + info.completeBaseName() + u".webp"_s;
        const bool hasTwin = QFileInfo(twin).isFile();
        files << file;
        if (hasTwin) {
            TPlannedFile webp;
            webp.Path = twin;
            // The twin takes the picture's finished result, so both show the same watermark; its
            // own old content is read only to be able to restore it.
            webp.Result = file.Result;
            webp.WebPTwin = true;
            if (!ReadWhole(twin, webp.Original)) {
                failure = FormatText(_("%s: the picture could not be read"), Shown(twin));
                return false;
            }
            files << webp;
        }
    }
    if (files.isEmpty())
        return true;
    // All files are checked before the first is touched, so one write-protected variant leaves the
    // whole picture alone.
    for (const TPlannedFile &file : std::as_const(files)) {
        // A file the user keeps from being written is left alone, not replaced by a new one.
        if (!QFileInfo(file.Path).isWritable()) {
            failure = FormatText(_("%s: the file could not be written"), Shown(file.Path));
            return false;
        }
    }
    // The snapshots must come before any writing, as a later one would keep the watermarked file
    // instead of the original.
    for (const TPlannedFile &file : std::as_const(files)) {
        if (!FSite.GCSnapshotFile(file.Path)) {
            failure =
                FormatText(_("%s: no copy could be kept to undo the change"), Shown(file.Path));
            return false;
        }
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TPlannedFile &file = files.at(i);
        bool written = false;
        try {
            if (file.WebPTwin) {
                SaveWebPTwin(file.Result, file.Path);
                written = true;
            } else {
                // An exception from either writer counts the same as an answer of false and leads
                // to the restoring below.
                written = SavePictureFile(file.Result, file.Path);
            }
        } catch (const std::exception &) {
            written = false;
        }
        if (!written) {
            // The variants written before go back: a picture is watermarked whole or not at all.
            for (qsizetype j = 0; j < i; ++j)
                WriteFileAtomically(files.at(j).Path, files.at(j).Original);
            failure = FormatText(_("%s: the file could not be written"), Shown(file.Path));
            return false;
        }
    }
    // Counts files, not pictures: three variants and one twin add 4.
    FWritten += int(files.size());
    // Marked only once every file is written. An earlier mark would make CollectWatermarkMedia()
    // skip a picture that had failed.
    FSite.FMediaLib->MarkMediaAsWM(uid);
    return true;
}

QString WatermarkFailureMessage(const QStringList &failures)
{
    if (failures.isEmpty())
        return QString();
    // The message is HTML, so each failure is escaped before the "<br>" are added; a "&" or "<" in
    // a file name then shows as typed.
    QStringList lines;
    for (const QString &failure : failures)
        lines << failure.toHtmlEscaped();
    return _("These pictures could not be watermarked and were left as they were:") +
           u"<br><br>"_s + lines.join(u"<br>"_s);
}
