#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TQxSite;

// The site's own picture captcha: a folder of pictures, each showing a code, and the script
// "capchk.js" that holds the digests of those codes and checks what a visitor types.

// How one build of the folder draws its pictures. Nothing of it is stored with the site.
struct TQxCaptchaOptions
{
    bool CaseSensitive = false;
    bool ColoredChars = true;
    bool UpDownChars = true;
    bool Lines = true;
    bool Blur = false;
    bool BlackWhite = false;
    // The index of the sharpness choice, 0 ("20%") to 3 ("80%").
    int Sharpness = 0;
};

// A uniform draw from 0 to bound - 1 (0 when bound is 0 or less).
using TQxCaptchaRandom = std::function<int(int bound)>;

struct TQxCaptchaBuildHooks
{
    // The draws; unset, the system's random source, since the pictures guard the site's forms.
    TQxCaptchaRandom Random;
    // Told the position after each picture and the number of pictures.
    std::function<void(int position, int count)> Progress;
    // Receives the code of every picture, in order.
    QStringList *Codes = nullptr;
};

// The folder of the output that the pages link the script from.
QString CaptchaFolder(const TQxSite &site);

// True when the site's forms carry the picture captcha: captcha switched on and neither outside
// service chosen.
bool UsesPictureCaptcha(const TQxSite &site);

// The JPEG quality of a sharpness index: 20 for the first two choices, 60 and 80 after them.
int CaptchaJpegQuality(int sharpness);

// The digests of the codes as the script lists them: quoted MD5 texts (of the lower-cased codes
// unless case-sensitive) joined by ", ", a line break after every third separator.
QString CaptchaDigestList(const QStringList &codes, bool caseSensitive);

// The installed font family that stands for one of the picture fonts.
QString CaptchaFontTwin(const QString &family);

// Empties capDir (made when missing), draws nPic pictures into a new folder "pic<N>dir" in it
// and writes "capchk.js" beside it from the program's enciphered template. Returns the full path
// of the picture folder with a trailing slash. Throws std::runtime_error when a picture cannot
// be written; the folder then holds what was written so far.
QString BuildCapDir(TQxSite &site, const QString &capDir, int nPic,
                    const TQxCaptchaOptions &options, const TQxCaptchaBuildHooks &hooks = {});

// Builds the captcha folder into "_scripts/captcha/" of the output folder with the usual
// options when the site uses the picture captcha and the folder has no script yet. Never
// throws: a failure is logged.
void LayCaptchaFolder(TQxSite &site, const QString &outputFolder);
