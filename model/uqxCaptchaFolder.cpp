/*
 * Draws pictures of random codes as numbered JPEG files and writes a script that carries the MD5
 * digests of those codes. LayCaptchaFolder decides whether a site needs the folder and calls
 * BuildCapDir, which empties it, has DrawPicture paint each picture and return its code, and then
 * fills the template's placeholders. Digests are listed in picture order, so a digest's place in
 * the list matches its file's number. The random choices all pass through one TDraw, so a caller's
 * Random hook governs the fonts, codes, layout and noise.
 */
#include "model/uqxCaptchaFolder.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxSite.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// BuildCapDir creates the image in this size, and the pixel loops in DrawPicture count on it; the
// script gets the same numbers through CAP_W and CAP_H.
constexpr int kWidth = 320;
constexpr int kHeight = 80;

// The colours of letters and lines; blue stands twice, so it comes out a little more often.
constexpr QRgb kColors[] = {0x000000, 0x333333, 0x999999, 0xCC9966, 0xFF3300, 0xFF0000, 0x990000,
                            0x993333, 0xFF6600, 0x996600, 0xFFCC00, 0x999933, 0x666600, 0x336600,
                            0x00FF00, 0x0000FF, 0x009966, 0x00CC99, 0x0099FF, 0x6699CC, 0x0066CC,
                            0x0000FF, 0x6600FF, 0x990099, 0xFF00CC, 0xCC99FF};

// CaptchaFontTwin is asked for each of these names; a font added here without a twin there is
// requested under its own name.
const char *const kFonts[] = {"Courier New",    "Arial",  "Times New Roman",
                              "Lucida Console", "Tahoma", "Verdana"};

// Mixed-case letters that a visitor cannot misread: no capital I beside a small l.
const QString kConsonants = u"BbCcDdFfGgHhJjKkLLMmNnPpQqRrSsTtVvWwXxZz"_s;
const QString kVowels = u"AaEeiiOoUuYy"_s;

// Turns a bound into a number from 0 to bound - 1, taken from the hook when one is set and from
// the system generator otherwise. It holds a reference to the caller's function, so it must not
// outlive the hooks it was made from.
class TDraw
{
public:
    explicit TDraw(const TQxCaptchaRandom &random)
        : FRandom(random)
    {}
    int operator()(int bound) const
    {
        // Bounds of 0 do occur: DrawPicture calls draw(y) for a text that stands at the top edge.
        if (bound <= 0)
            return 0;
        // Results index the tables above, so a hook's answer is forced into range: with bound 6,
        // an answer of 6 becomes 5.
        if (FRandom)
            return std::clamp(FRandom(bound), 0, bound - 1);
        return int(QRandomGenerator::system()->bounded(quint32(bound)));
    }
    QColor TableColor() const { return QColor::fromRgb(kColors[(*this)(int(std::size(kColors)))]); }

private:
    const TQxCaptchaRandom &FRandom;
};

// Alternates consonants and vowels, starting with a consonant; a length of 5 gives three
// consonants and two vowels. A letter entered twice in its table, such as L or i, comes out more
// often.
QString DrawCode(const TDraw &draw, int length)
{
    QString code;
    for (int i = 0; i < length; ++i) {
        const QString &letters = i % 2 == 0 ? kConsonants : kVowels;
        code += letters.at(draw(int(letters.size())));
    }
    return code;
}

// One picture: its code drawn in a random layout that fits, then the options' noise.
QString DrawPicture(QImage &image, const TDraw &draw, const TQxCaptchaOptions &options)
{
    image.fill(Qt::white);
    QString code;
    QFont font;
    int x = 0, y = 0, textHeight = 0;
    // Each attempt draws a new font, code and slant until the text is smaller than the picture
    // both ways, which also keeps the bounds for x and y above 0. Letters stay at 64 pixels up to
    // attempt 40 and then lose one per attempt: attempt 60 uses 44, and attempt 88 reaches the
    // floor of 16.
    for (int attempt = 0;; ++attempt) {
        font = QFont(CaptchaFontTwin(QString::fromLatin1(kFonts[draw(int(std::size(kFonts)))])));
        // Gives 4 to 6 letters.
        code = DrawCode(draw, 4 + draw(3));
        // The height of a cell of 80 pixels in points of 4/5; a layout that never fits (a font
        // far wider than its twin) gets smaller letters rather than no picture.
        font.setPixelSize(std::max(16, 64 - std::max(0, attempt - 40)));
        font.setBold(true);
        font.setItalic(draw(2) == 1);
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(code);
        textHeight = metrics.height();
        if (width < kWidth && textHeight < kHeight) {
            x = draw(kWidth - width);
            y = draw(kHeight - textHeight);
            break;
        }
    }

    QColor color = draw.TableColor();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        if (options.UpDownChars) {
            for (const QChar letter : code) {
                const int c = draw(y);
                const int d = draw(kHeight - y - textHeight);
                // The larger of the two shifts wins, and neither leaves the picture. With y 10 and
                // a text height of 50, c is at most 9 and d at most 19: c 4 and d 12 put the
                // letter at 22, c 7 and d 3 put it at 3.
                const int top = c <= d ? y + d : y - c;
                painter.setPen(color);
                painter.drawText(x, top + metrics.ascent(), QString(letter));
                x += metrics.horizontalAdvance(letter);
                if (options.ColoredChars)
                    color = draw.TableColor();
            }
        } else {
            if (!options.ColoredChars) {
                // One colour for the whole code: nearly black, each channel 0 to 24, with an alpha
                // of 170 to 249 that lets some of the white through.
                color = QColor(draw(25), draw(25), draw(25));
                color.setAlpha(170 + draw(80));
            }
            painter.setPen(color);
            painter.drawText(x, y + metrics.ascent(), code);
        }
    }

    if (options.Blur) {
        for (int row = 0; row < kHeight; ++row) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
            for (int col = 0; col < kWidth; ++col) {
                // Of the 20 values, 0 to 7 shift the pixel's channels (40 %), 8 to 10 invert it
                // (15 %) and the others leave it alone.
                const int r = draw(20);
                const QRgb p = line[col];
                if (r < 8) {
                    // The difference of two draws lies between -49 and 49 and is small more often
                    // than large.
                    const auto shift = [&draw](int v) {
                        return std::clamp(v + draw(50) - draw(50), 0, 255);
                    };
                    // Three statements fix the order in which the channels take their draws; as
                    // arguments of one call they would be evaluated in an unspecified order.
                    const int red = shift(qRed(p));
                    const int green = shift(qGreen(p));
                    const int blue = shift(qBlue(p));
                    line[col] = qRgba(red, green, blue, qAlpha(p));
                } else if (r <= 10) {
                    line[col] = qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p));
                }
            }
        }
    }
    if (options.Lines) {
        QPainter painter(&image);
        // Steps of 10 to 29 pixels across and 10 to 19 down; the fixed 10 makes sure that both
        // loops advance.
        for (int lx = 0; lx < kWidth; lx += 10 + draw(20)) {
            painter.setPen(draw.TableColor());
            painter.drawLine(lx, 0, lx, kHeight - 1);
        }
        for (int ly = 0; ly < kHeight; ly += 10 + draw(10)) {
            painter.setPen(draw.TableColor());
            painter.drawLine(0, ly, kWidth - 1, ly);
        }
    }
    // This comes after the lines, so the blur softens them along with the text, and the grey
    // conversion at the end also takes the colour out of them.
    if (options.Blur || options.BlackWhite) {
        TBitmap32 bitmap = TBitmap32::FromImage(image);
        if (options.Blur)
            GaussianBlur(bitmap, 1.5, 1.0);
        if (options.BlackWhite)
            GrayscaleBitmap(bitmap);
        image = bitmap.ToImage();
    }
    return code;
}

// The site's message as the text of a script literal, quoted either way.
QString ScriptText(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Either quote could end the literal and a backslash could swallow the character after it,
        // so all three are escaped: It's becomes It\'s.
        if (ch == u'\\' || ch == u'\'' || ch == u'"') {
            result += u'\\';
            result += ch;
        } else if (ch == u'\r' || ch == u'\n') {
            // A CR LF pair counts as one break. A raw line break may not stand inside a quoted
            // script literal, so it becomes a br tag.
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result += u"<br>"_s;
        } else if (ch == QChar(0x2028) || ch == QChar(0x2029)) {
            // U+2028 and U+2029 count as line ends in older JavaScript engines and would break the
            // literal there.
            result += u"<br>"_s;
        } else if (ch.unicode() < 0x20) {
            result += u' ';
        } else {
            result += ch;
        }
    }
    return result;
}

} // namespace

QString CaptchaFolder(const TQxSite &site)
{
    // The parts are joined as they stand, so FDirOutput has to end with a slash.
    return site.FDirOutput + u"_scripts/captcha/"_s;
}

bool UsesPictureCaptcha(const TQxSite &site)
{
    return site.EnableCaptcha() && !site.UseReCaptcha() && !site.UseTurnstile();
}

int CaptchaJpegQuality(int sharpness)
{
    // Index 2 gives 2 * 20 + 20 = 60. Indexes above 3 count as 3, so 80 is the ceiling, and
    // negative ones give 20.
    return sharpness <= 1 ? 20 : std::min(sharpness, 3) * 20 + 20;
}

QString CaptchaDigestList(const QStringList &codes, bool caseSensitive)
{
    QString list;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        if (i > 0) {
            list += u", "_s;
            // Five codes make one line of three digests and one line of two.
            if (i % 3 == 0)
                list += u"\r\n\t "_s;
        }
        // The lower-casing has to agree with CAP_SENSITIVITY, which BuildCapDir sets from the same
        // option.
        list += u'"' + MD5Hex(caseSensitive ? codes.at(i) : codes.at(i).toLower()) + u'"';
    }
    return list;
}

QString CaptchaFontTwin(const QString &family)
{
    static const QHash<QString, QString> twins = {
        {u"Courier New"_s, u"Liberation Mono"_s},
        {u"Arial"_s, u"Liberation Sans"_s},
        {u"Times New Roman"_s, u"Liberation Serif"_s},
        {u"Lucida Console"_s, u"DejaVu Sans Mono"_s},
        {u"Tahoma"_s, u"DejaVu Sans"_s},
        {u"Verdana"_s, u"DejaVu Sans"_s},
    };
    return twins.value(family, family);
}

QString BuildCapDir(TQxSite &site, const QString &capDir, int nPic,
                    const TQxCaptchaOptions &options, const TQxCaptchaBuildHooks &hooks)
{
    const TDraw draw(hooks.Random);
    QString folder = QDir::fromNativeSeparators(capDir);
    // The paths below are made by appending to folder, so it needs its closing slash.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("Cannot create " + folder).toStdString());
    // The former pictures go whole, so the script never names a folder of another build.
    EmptyFolder(folder);

    // Names run from pic0dir to pic999dir. The script receives this name as CAP_PICDIR, so script
    // and pictures have to come from the same build.
    const QString picName = u"pic"_s + QString::number(draw(1000)) + u"dir"_s;
    const QString picDir = folder + picName + u'/';
    if (!QDir().mkpath(picDir))
        throw std::runtime_error(("Cannot create " + picDir).toStdString());

    QString script;
    try {
        script = ReadCipheredFile(ProgramServices().TemplatesDir() + u"scripts/captcha/capchk.js"_s,
                                  TemplatePassPhrase(), false, true);
    } catch (const std::exception &error) {
        LogEvent(u"The captcha script template cannot be read: "_s +
                 QString::fromLocal8Bit(error.what()));
    }

    TNKWaitCursor wait;
    // One image serves all pictures; DrawPicture fills it white first, so nothing of the former
    // picture shows through.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    QStringList codes;
    const int quality = CaptchaJpegQuality(options.Sharpness);
    for (int i = 1; i <= nPic; ++i) {
        const QString code = DrawPicture(image, draw, options);
        const QString file = picDir + QString::number(i) + u".jpg"_s;
        QImageWriter writer(file, "jpeg");
        writer.setQuality(quality);
        // JPEG holds no alpha channel, so the picture is written as RGB32.
        if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
            throw std::runtime_error(
                ("Cannot write " + file + ": " + writer.errorString()).toStdString());
        // Added after the picture is written, which keeps list and files in step: the first code
        // belongs to 1.jpg.
        codes << code;
        if (hooks.Progress)
            hooks.Progress(i, nPic);
    }
    if (hooks.Codes)
        *hooks.Codes = codes;

    const QString digests = CaptchaDigestList(codes, options.CaseSensitive);
    // Replaces the first occurrence alone and leaves the script unchanged when the placeholder is
    // absent.
    const auto first = [&script](const QString &placeholder, const QString &value) {
        const qsizetype at = script.indexOf(placeholder);
        if (at >= 0)
            script.replace(at, placeholder.size(), value);
    };
    first(u"CAP_SENSITIVITY"_s, options.CaseSensitive ? u"true"_s : u"false"_s);
    // Called twice to fill two places. The digests are quoted hexadecimal texts and cannot contain
    // the placeholder, so the second call moves on to the next one.
    first(u"CAP_ARRAY"_s, digests);
    first(u"CAP_ARRAY"_s, digests);
    script.replace(u"CAP_PICDIR"_s, picName);
    first(u"CAP_BADCODE"_s,
          ScriptText(site._LC(u"Captcha protection: wrong code error message"_s)));
    first(u"CAP_W"_s, QString::number(kWidth));
    first(u"CAP_H"_s, QString::number(kHeight));
    if (!WriteTextFileEnc(folder + u"capchk.js"_s, script, TEncoding::UTF8, false))
        throw std::runtime_error(("Cannot write " + folder + "capchk.js").toStdString());
    return picDir;
}

void LayCaptchaFolder(TQxSite &site, const QString &outputFolder)
{
    if (!UsesPictureCaptcha(site))
        return;
    const QString folder = outputFolder + u"_scripts/captcha/"_s;
    // BuildCapDir writes the script after the last picture, so its presence marks a finished
    // folder, and a build that stopped at a picture is tried again on the next call.
    if (QFileInfo::exists(folder + u"capchk.js"_s))
        return;
    try {
        BuildCapDir(site, folder, 50, TQxCaptchaOptions());
    } catch (const std::exception &error) {
        LogEvent(u"The captcha folder could not be built: "_s +
                 QString::fromLocal8Bit(error.what()));
    }
}
