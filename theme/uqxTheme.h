#pragma once

#include <QString>

#include <functional>

// What a theme asks of the site that owns it; the site implements it.
class TQxThemeOwner
{
public:
    // The output folder of the running or last generation ("Design/", "Preview/" or "Publish/"
    // of the site folder), ending with "/".
    virtual QString OutputDir() const = 0;

protected:
    ~TQxThemeOwner() = default;
};

// The theme of a site: its look, kept in the theme folder of the site's data folder. Only the
// life cycle, the modified state that the site object drives and the language flags of the
// output are here so far.
class TQxTheme
{
public:
    using TThemeModifiedEvent = std::function<void(TQxTheme *Sender)>;

    explicit TQxTheme(TThemeModifiedEvent OnThemeModified = {});
    ~TQxTheme();
    TQxTheme(const TQxTheme &) = delete;
    TQxTheme &operator=(const TQxTheme &) = delete;

    // Opens the theme of the site.
    void Open(TQxThemeOwner *AParentSite);
    // Writes the theme into dstDir (its own folder when empty); true on success.
    bool Save(const QString &dstDir = QString());

    // The output theme folder: "_frame/" of the site's current output folder; empty without a
    // site.
    QString GetDirOutput() const;
    // Copies the program's flag picture of the language ("images/flags/" + code + ".svg" of the
    // templates folder) into the output theme folder as code + ".svg", replacing an older copy,
    // for the site's language menu. Nothing when the program has no such picture or the code is
    // no valid language code; throws std::runtime_error when the copy fails.
    void AddLangFlag(const QString &sLangCode);
    // Deletes the flag pictures of older versions (code + ".png" and code + ".webp") from the
    // output theme folder; the ".svg" flag stays until the theme is generated again. Nothing for
    // a code that is no valid language code.
    void DeleteLangFlag(const QString &sLangCode);

    // The theme changed since it was opened or saved.
    bool FModified = false;
    TQxThemeOwner *FParentSite = nullptr;

private:
    TThemeModifiedEvent FOnThemeModified;
};
