// How the site's pictures and web fonts load: lazy loading, JPEG, WebP, preload hints; and the
// background conversion of the pictures when WebP is switched on.
#include "model/uqxSite.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "media/uqxWebPConversion.h"
#include "model/uqxMainServices.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteImages.def"
#include "model/uqxRowsEnd.h"

bool TQxSite::SiteUseWebP() const
{
    return QxSettings::Get(*this, kRowUseWebP);
}

bool TQxSite::SiteFullWebP() const
{
    return SiteUseWebP() && QxSettings::Get(*this, kRowFullWebP) && IsWebPActivated();
}

int TQxSite::LazyLoad() const
{
    return QxSettings::Get(*this, kRowLazyLoad);
}

bool TQxSite::UseProgressiveJPEG() const
{
    if (!QxSettings::Get(*this, kRowUseProgressiveJPEG))
        return false;
    return !FullWebP();
}

// The quality goes to the JPEG encoder: a stored text that is no percentage (a word reads 0)
// would give unusable pictures, so it reads as the default.
int TQxSite::JPEGQuality() const
{
    const int quality = QxSettings::Get(*this, kRowJPEGQuality);
    return quality >= 1 && quality <= 100 ? quality : kRowJPEGQuality.Default;
}

bool TQxSite::UseWebP() const
{
    return SiteUseWebP();
}

bool TQxSite::FullWebP() const
{
    return SiteFullWebP();
}

// The WebP conversion

static QString webpMarker(const TQxSite &site)
{
    return site.FDirRoot + QStringLiteral("webp-in-process.txt");
}

// What the user's confirmation writes; written here for a conversion started without one, so
// that a conversion the program does not live to finish is always found at the next opening.
static void writeWebPMarker(const TQxSite &site, qsizetype files)
{
    const QString marker = webpMarker(site);
    if (QFileInfo::exists(marker))
        return;
    const QString text =
        QStringLiteral("StartTime=") +
        FormatDateTimeLCID(GetUserLCID(), QStringLiteral("ddddd tt"), Now()) +
        QStringLiteral("\r\nDuration=") + QString::number(std::lround(double(files) / 10)) +
        QStringLiteral("\r\nFiles=") + QString::number(files) + QStringLiteral("\r\n");
    if (!WriteTextFile(marker, text))
        LogEvent(QStringLiteral("The WebP conversion could not write its marker ") + marker);
}

void TQxSite::SetUseWebP(bool Value)
{
    QxSettings::Write(*this, FXMLData.get(), kRowUseWebP, Value);
    if (!Value) {
        SetFullWebP(false);
        // The copies are of no use any more; the marker stays, as for any conversion that did
        // not complete.
        CancelWebPConversion();
    }
    SetModified(true);
    if (!Value)
        return;
    // A conversion already under way converts every picture: another one adds nothing.
    if (FWebPConversion && FWebPConversion->Running() && !FWebPConversion->Cancelled())
        return;
    // A cancelled one stops before its next file: it is waited for, so that two workers never
    // write the same pictures.
    FWebPConversion.reset();

    const QStringList files = FMediaLib ? FMediaLib->WebPConversionFiles() : QStringList();
    writeWebPMarker(*this, files.size());
    ProgramServices().ShowWebPProgressAnimation(true);
    FWebPConversion = std::make_unique<TQxWebPConversion>(
        files, WebPConverter(),
        [](int done, int total) {
            // Whole per cents; 100 only once the conversion has ended.
            const int percent = std::min(int(std::lround(done * 100.0 / total)), 99);
            ProgramServices().WebPProgress(QStringLiteral("WebP (%1%)").arg(percent));
        },
        [this] {
            TQxWebPConversion &conversion = *FWebPConversion;
            QStringList skipped = conversion.Skipped();
            // The slides are few: they get their twins here, once the library's are done.
            if (!conversion.Cancelled() && !QCoreApplication::closingDown() && FNewTheme)
                FNewTheme->ConvertSlides2WebP(&skipped);
            ProgramServices().ShowWebPProgressAnimation(false);
            LogEvent(QStringLiteral("ConvertAllMedia2WebP() finished in %1 ms")
                         .arg(conversion.ElapsedMs()));
            if (!conversion.Error().isEmpty())
                LogEvent(QStringLiteral("[EX] ConvertAllMedia2WebP: ") + conversion.Error());
            const QStringList reasons = conversion.SkipReasons();
            for (qsizetype i = 0; i < reasons.size(); ++i)
                LogEvent(QStringLiteral("ConvertAllMedia2WebP skipped ") + skipped.at(i) +
                         QStringLiteral(": ") + reasons.at(i));
            if (conversion.Completed())
                QFile::remove(webpMarker(*this));
            if (!skipped.isEmpty()) {
                const QDir root(FDirRoot);
                QStringList names;
                for (const QString &file : std::as_const(skipped))
                    names << QDir::toNativeSeparators(root.relativeFilePath(file));
                ProgramServices().ShowMessage(
                    _("These pictures could not be converted to WebP and were skipped:") +
                    QStringLiteral("\n") + names.join(u'\n'));
            }
        });
}

bool TQxSite::ConfirmConvertAllMedia2WebP()
{
    if (!FMediaLib)
        return true;
    QStringList slides;
    if (FNewTheme)
        FNewTheme->GetSlideList(slides, true);
    return FMediaLib->ConfirmConvertAllMedia2WebP(int(slides.size()));
}

bool TQxSite::IsWebPConversionRunning() const
{
    return FWebPConversion && FWebPConversion->Running();
}

void TQxSite::CancelWebPConversion()
{
    if (FWebPConversion)
        FWebPConversion->Cancel();
}

void TQxSite::WaitForWebPConversion()
{
    if (FWebPConversion)
        FWebPConversion->WaitFor();
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteImagesRows[] = {
#include "model/rows/uqxSiteImages.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteImages{u"SiteImages", QxSettings::TBase::Site,
                                        kSiteImagesRows};
