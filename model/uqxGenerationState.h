#pragma once

#include <QString>

#include <optional>

class TQxSite;
class TQxTopic;

// The program's design switches as a generation found them when it started. The topics step
// changes the program's switches as the user works; a generation goes on with its copy, so that
// one page never mixes two states.
struct TQxDesignSwitches
{
    // A topic is printed to PDF: pages leave out what a printed copy cannot use (lazy loading,
    // WebP, folding, the cookie consent, entry effects).
    bool PrintMode = false;
    // Design pages carry their editing markup (ids and toolbars).
    bool DesignEditing = true;
    // The design view serves the theme editor.
    bool ThemeEditing = false;
    // Editable fields are edited through the design page's rich-text editor.
    bool CKEditMode = true;
    // One paragraph is regenerated to replace it in the live design page.
    bool InPlaceRefresh = false;
    // The key of the design page the design view shows (letters and digits), which its own
    // scripts carry: empty lets a design generation make one of its own.
    QString PageKey;
    // The address under which the design view serves the program's script folder "_scripts/",
    // whose scripts a design page may load besides those carrying its key; empty for none.
    QString ScriptsSource;
};

// What a generation under way is: its mode, the design switches it started with and the
// language being generated, with the settings that bend to the mode. The generation context of
// the generators derives from it; it lies below them so that the site can answer what its theme
// and media library ask about the page under way.
class TQxGenerationState
{
public:
    TQxGenerationState(const TQxGenerationState &) = delete;
    TQxGenerationState &operator=(const TQxGenerationState &) = delete;

    TQxSite &Site() const { return FSite; }

    // The mode: "design", "preview" or "publish", and its flags. Print is a design, preview or
    // publish generation made for a printed copy.
    const QString &Mode() const { return FMode; }
    bool Design() const { return FDesign; }
    bool Preview() const { return FPreview; }
    bool Publish() const { return FPublish; }
    bool Print() const { return FSwitches.PrintMode; }
    // Publish mode with SSL, or a template export; the scheme of generated addresses.
    bool SSL() const { return FSSL; }
    const QString &HTTP_S() const { return FHTTP_S; }
    // The site is exported as a template.
    bool ExportTemplate() const { return FExportTemplate; }
    // Console tracing in generated scripts.
    bool ConsoleLog() const { return FConsoleLog; }

    // The design switches as they stood when the generation started.
    const TQxDesignSwitches &Switches() const { return FSwitches; }
    bool DesignEditing() const { return FSwitches.DesignEditing; }
    bool ThemeEditing() const { return FSwitches.ThemeEditing; }
    bool CKEditMode() const { return FSwitches.CKEditMode; }
    bool InPlaceRefresh() const { return FSwitches.InPlaceRefresh; }

    // The language being generated: its two-letter code, the key suffix ("" for the main
    // language, "-" + code otherwise), whether it is a sub-language, is written right to left,
    // and whether the site is multilingual; its locale id, and the CSS alignments that stand
    // for the start and the end of a line in it ("left" and "right", swapped right to left).
    const QString &Lang() const { return FLang; }
    const QString &LangExt() const { return FLangExt; }
    bool IsSubLang() const { return FIsSubLang; }
    bool IsRTL() const { return FIsRTL; }
    bool MultiLingual() const { return FMultiLingual; }
    quint32 LCID() const { return FLCID; }
    QString LeftAlign() const;
    QString RightAlign() const;
    // Generates lang ("clear" or a code that is no enabled sub-language gives the main language)
    // from here on; the language from before the generation comes back when it ends.
    // With bForceReload the site reads its language state and catalogues anew. A generator
    // that needs another language for a while takes a TQxLanguageScope instead.
    void SetLanguage(const QString &lang, bool bForceReload = false);

    // Settings as the pages of this generation use them: a printed copy has no lazy loading, no
    // WebP pictures and no protection against copying, and design pages link their web fonts
    // without "display=swap".
    int LazyLoad() const;
    bool UseWebP() const;
    bool FullWebP() const;
    bool DisableRightClick() const;
    bool UseDisplaySwap() const;

    // Whether some topic shows prices, and whether some has the cart too, as the site answered
    // first during this generation: every widget of every page asks, and each answer walks all
    // the topics. Topics do not change while a generation runs.
    mutable std::optional<bool> FPriceUsed;
    mutable std::optional<bool> FCartUsed;

    // Turns stored HTML into page HTML of this generation: topic and media references become
    // addresses. The site's theme asks it of the generation under way.
    virtual void Html2PPHtml(QString &html) = 0;

private:
    // Only the generation context derives from this: the site's generation under way is always
    // one.
    friend class TQxGenerator;

    // Puts the site into mode and makes this the site's generation under way; the destructor
    // gives back the generation, the mode and the language that were there before.
    TQxGenerationState(TQxSite &ASite, const QString &mode, const TQxDesignSwitches &switches);
    virtual ~TQxGenerationState();

    void ReadLanguage();

    TQxSite &FSite;
    TQxGenerationState *FOuter;
    QString FMode;
    bool FDesign = false;
    bool FPreview = false;
    bool FPublish = false;
    bool FSSL = false;
    QString FHTTP_S;
    bool FExportTemplate = false;
    bool FConsoleLog = false;
    TQxDesignSwitches FSwitches;
    QString FLang;
    QString FLangExt;
    bool FIsSubLang = false;
    bool FIsRTL = false;
    bool FMultiLingual = false;
    quint32 FLCID = 0;

    // What the site had before: its mode fields and the language it was generating.
    struct TSiteMode
    {
        QString Mode;
        bool Design, Preview, Publish, SSL, ConsoleLog;
        QString HTTP_S;
    } FBefore;
    QString FLangBefore;
    bool FLanguageChanged = false;
};

// Generates lang in gen (SetLanguage) for the time it lives, then the language gen had before,
// on every way out: the lines of every language in the robots file, the sitemap pictures of a
// language. The site reads its per-language values in that language meanwhile.
class TQxLanguageScope
{
public:
    TQxLanguageScope(TQxGenerationState &gen, const QString &lang);
    ~TQxLanguageScope();
    TQxLanguageScope(const TQxLanguageScope &) = delete;
    TQxLanguageScope &operator=(const TQxLanguageScope &) = delete;

private:
    TQxGenerationState &FGen;
    QString FBefore;
};
