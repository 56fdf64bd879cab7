#include "theme/uqxTheme.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "locale/sNKLocale.h"

#include <QFileInfo>

#include <stdexcept>
#include <utility>

TQxTheme::TQxTheme(TThemeModifiedEvent OnThemeModified)
    : FOnThemeModified(std::move(OnThemeModified))
{}

TQxTheme::~TQxTheme() = default;

void TQxTheme::Open(TQxThemeOwner *AParentSite)
{
    FParentSite = AParentSite;
    FModified = false;
}

bool TQxTheme::Save(const QString &dstDir)
{
    Q_UNUSED(dstDir);
    // The theme holds no content of its own yet, so there is nothing to write.
    FModified = false;
    return true;
}

QString TQxTheme::GetDirOutput() const
{
    if (!FParentSite || FParentSite->OutputDir().isEmpty())
        return {};
    return FParentSite->OutputDir() + QStringLiteral("_frame/");
}

void TQxTheme::AddLangFlag(const QString &sLangCode)
{
    // The code names files: one read from a site document must not lead out of the folders.
    const QString output = GetDirOutput();
    if (output.isEmpty() || !IsValidLanguageCode(sLangCode))
        return;
    const QString source = ProgramServices().TemplatesDir() + QStringLiteral("images/flags/") +
                           sLangCode + QStringLiteral(".svg");
    if (!QFileInfo(source).isFile())
        return;
    const QString target = output + sLangCode + QStringLiteral(".svg");
    if (!CopyFiles(source, target))
        throw std::runtime_error(
            QStringLiteral("The flag picture \"%1\" could not be copied to \"%2\".")
                .arg(source, target)
                .toStdString());
}

void TQxTheme::DeleteLangFlag(const QString &sLangCode)
{
    const QString output = GetDirOutput();
    if (output.isEmpty() || !IsValidLanguageCode(sLangCode))
        return;
    DeleteFileSafe(output + sLangCode + QStringLiteral(".png"));
    DeleteFileSafe(output + sLangCode + QStringLiteral(".webp"));
}
