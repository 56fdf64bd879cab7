#include "theme/uqxTheme.h"

#include <utility>

TQxTheme::TQxTheme(TThemeModifiedEvent OnThemeModified)
    : FOnThemeModified(std::move(OnThemeModified))
{}

TQxTheme::~TQxTheme() = default;

void TQxTheme::Open(TQxSite *AParentSite)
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
