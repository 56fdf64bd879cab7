#pragma once

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "support/TempHome.h"
#include "theme/uqxDesignPreview.h"
#include "theme/uqxTheme.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The "html.ini" of the default layout.
inline const QByteArray kDefaultLayoutIni = TQxTheme::DefaultLayoutText().toLatin1();

// Gives an open theme the default layout, as a site made from a template has it: a theme
// without "html.ini" opens with an empty one, whose pages have no place for their content.
inline void UseDefaultLayout(TQxTheme &theme)
{
    for (const QByteArray &line : kDefaultLayoutIni.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            theme.FHtmlIni->WriteString(QStringLiteral("Layout"),
                                        QString::fromLatin1(line.left(equals)),
                                        QString::fromLatin1(line.mid(equals + 1)).trimmed());
    }
}

// A site as its theme sees it: folders under a test folder and switches the test sets.
class FakeThemeSite : public TQxThemeOwner
{
public:
    virtual ~FakeThemeSite() = default;
    QString OutputDir() const override { return root + QStringLiteral("Design/"); }
    QString ThemeSiteDir() const override { return root; }
    QString ThemeSiteDataDir() const override { return root + QStringLiteral("Data/"); }
    void ThemeMarkSiteModified() override { ++siteMarked; }
    bool ThemeIsRTLUsed() const override { return rtl; }
    bool SiteUseWebP() const override { return webp; }
    bool ThemeUseDisplaySwap() const override { return displaySwap; }
    TThemeCssSiteValues ThemeCssValues() const override { return css; }
    QString ThemeSiteMessage(const QString &msgId) const override
    {
        return messages.value(msgId, msgId);
    }
    // Records the file and deletes it, as the site's trash takes it away.
    bool GCDiscardFile(const QString &fileName) override;
    QString ThemeLangSuffix() const override { return langSuffix; }
    QStringList ThemeSubLanguages() const override { return subLanguages; }
    bool ThemeGeneratingDesign() const override { return generatingDesign; }
    void ThemeHtml2PPHtml(QString &html) override
    {
        if (html2PPHtml)
            html2PPHtml(html);
    }
    QString ThemeMediaRelPath(const QString &mediaUID, int szMin) const override
    {
        return szMin == 1600 ? media.value(mediaUID) : QString();
    }
    QList<TShareLink> ThemeShareCustomLinks() const override { return shareLinks; }
    bool ThemeShareCustomFirst() const override { return shareCustomFirst; }

    QString root;
    bool rtl = false;
    bool webp = false;
    bool displaySwap = false;
    int siteMarked = 0;
    QStringList discarded;
    QMap<QString, QString> messages;
    TThemeCssSiteValues css;
    QString langSuffix;
    QStringList subLanguages;
    bool generatingDesign = false;
    // What the generation makes of stored HTML; unset leaves it as stored.
    std::function<void(QString &)> html2PPHtml;
    // Media uid to site-relative address.
    QMap<QString, QString> media;
    QList<TShareLink> shareLinks;
    bool shareCustomFirst = false;
};

// A design preview that records what the theme sends it.
class RecordingPreview : public TQxDesignPreview
{
public:
    void RunJS(const QString &script) override { scripts.append(script); }
    void Reload() override { ++reloads; }

    QStringList scripts;
    int reloads = 0;
};

// Program folders of the test's own: the data folder (templates, maker settings) lies in the
// test's home, so a theme never touches the build's data tree.
class ThemeProgramServices : public TProgramServices
{
public:
    QString DataDir() override { return dataDir; }
    QString WritableDataDir() override { return dataDir; }
    // The user closes every message box without an answer.
    int ShowMessageEx(int, const QString &, int, const QString &) override { return 2; }
    QString dataDir;
};

// A site folder with a saved theme written from a table of file names and contents.
class ThemeTest : public TempHomeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataFolder() const { return site.ThemeSiteDataDir() + QStringLiteral("_frame/"); }
    QString workFolder() const { return dataFolder() + QStringLiteral("_work/"); }
    QString outputFolder() const { return site.OutputDir() + QStringLiteral("_frame/"); }
    // Writes the files of the saved theme, then opens it.
    void OpenTheme(const QMap<QString, QByteArray> &files);
    // The files of a folder (no sub-folders) with their bytes.
    static QMap<QString, QByteArray> FolderBytes(const QString &folder);

    ThemeProgramServices services;
    FakeThemeSite site;
    RecordingPreview preview;
    std::unique_ptr<TQxTheme> theme;
};

// A theme test that reads what the theme logs: the program log goes to a file of the scratch
// folder from startLog() on.
class ThemeLogTest : public ThemeTest
{
protected:
    void TearDown() override;
    void startLog();
    QString logFile() const { return filePath(QStringLiteral("Zanvo.log")); }
    QString log() const;
};
