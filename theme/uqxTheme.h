#pragma once

#include <QString>

#include <functional>

class TQxSite;

// The theme of a site: its look, kept in the theme folder of the site's data folder. Only the
// life cycle and the modified state that the site object drives are here so far.
class TQxTheme
{
public:
    using TThemeModifiedEvent = std::function<void(TQxTheme *Sender)>;

    explicit TQxTheme(TThemeModifiedEvent OnThemeModified = {});
    ~TQxTheme();
    TQxTheme(const TQxTheme &) = delete;
    TQxTheme &operator=(const TQxTheme &) = delete;

    // Opens the theme of the site.
    void Open(TQxSite *AParentSite);
    // Writes the theme into dstDir (its own folder when empty); true on success.
    bool Save(const QString &dstDir = QString());

    // The theme changed since it was opened or saved.
    bool FModified = false;
    TQxSite *FParentSite = nullptr;

private:
    TThemeModifiedEvent FOnThemeModified;
};
