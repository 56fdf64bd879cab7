#pragma once

#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxGenerationState.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TQxPageRef;
class TQxSite;
class TQxTopic;
class TXMLTag;
struct TQxMenuCache;

// Where the random texts and the clock of generations come from: the system's random source and
// clock. Tests put in a seeded source and a fixed time, so that pages compare byte for byte.
// Nothing secret may be drawn from it.
class TQxGenerationSource
{
public:
    virtual ~TQxGenerationSource() = default;
    // A number from 0 to bound - 1.
    virtual quint32 Bounded(quint32 bound) = 0;
    virtual QDateTime Now() = 0;
};
// Replaces the source of every generation; null brings back the system's.
void SetGenerationSource(std::shared_ptr<TQxGenerationSource> source);

// One generation of a site's pages (a design page, a preview, a publication or a PDF export):
// the context every page, paragraph and script generator takes. It holds the mode, the design
// switches as they stood when it started and the language being generated (its base), the page
// collections and the build options. For its lifetime it is the site's generation under way
// (TQxSite::FGenerator); one started inside another (a snapshot page made during a preview)
// stands for the time it lives, then the outer one comes back with its mode and language.
// Generators read the mode, the switches and the language from here, never from the site's own
// fields, and change the language only through it (SetLanguage, or TQxLanguageScope for a
// while).
class TQxGenerator : public TQxGenerationState
{
public:
    // A generation in mode ("design", "preview" or "publish") with the program's design
    // switches as they stand now.
    TQxGenerator(TQxSite &ASite, const QString &mode);
    TQxGenerator(TQxSite &ASite, const QString &mode, const TQxDesignSwitches &switches);
    ~TQxGenerator() = default;

    // The generation under way on the site; null when none runs.
    static TQxGenerator *Current(const TQxSite &site);

    // Empties the page collections: a page starts with none, and they keep what it collected
    // until the next page starts.
    void BeginPage();

    // The file name of the page of topic (or of its item) in this generation's mode and
    // language.
    QString PageFN(const TQxPageRef &topic, TXMLTag *item = nullptr) const;

    // Random ids and texts of the pages (letters and digits; 32 hexadecimal digits) and the time
    // the pages show, from the generation source.
    QString RandomText(int length) const;
    QString NewUniqueID() const;
    // A number from 0 to bound - 1.
    quint32 RandomNumber(quint32 bound) const;
    QDateTime Now() const;

    // Stored HTML as page HTML of this generation (HtmlToPageHtml).
    void Html2PPHtml(QString &html) override;

    // The key that the program's own scripts and handlers of a design page carry (letters and
    // digits, uqxDesignKey.h): the design view's key, or one of the generation's own when the
    // view set none. Empty in the other modes.
    const QString &PageKey() const { return FPageKey; }
    // The key by which the design page's own scripts speak to the program (uqxDesignKey.h): one
    // of the generation's own, which the design view replaces by a new one at every load of the
    // page. Empty in the other modes.
    const QString &ChannelKey() const { return FChannelKey; }

    // The page collections of the page under way: script code, code run when the document is
    // ready, code run when the window has loaded, and style text.
    QString FGP_DocCodeJs;
    QString FGP_DocReadyJs;
    QString FGP_DocLoadJs;
    QString FGP_DocCss;
    // The page is made for a snapshot picture.
    bool FGP_4Snapshot = false;
    // Some page showed a product ribbon.
    bool FGP_RibbonUsed = false;
    // A PDF export: the topic it starts from, the file and its layout.
    TQxTopic *FGP_PDFParent = nullptr;
    QString FGP_PDFFilename;
    bool FGP_PDFLandscape = false;
    bool FGP_PDFPageBreak = false;

    // Options of the site build: minified and obfuscated scripts (the obfuscated templates'
    // extension, ".sec" or empty), the ad provider (empty when ads are off), and whether the
    // i-Services files common to every page are written.
    bool FMinifyJS = false;
    bool FObfuscateSC = false;
    QString FObfExt;
    QString F_AdProvider;
    bool F_IS_GenerateCommonFiles = false;
    // The token that opens the publication's folder check page ("_iserv/phpcap.php"): one per
    // generation, made from the system's random source when first needed.
    QString F_IS_PhpCapToken;

    // A file below the program's script templates folder ("templates/scripts/" + path) as text
    // (its line breaks CR LF, the last one dropped), read once a generation: the pages that need
    // it share one reading. Empty when it is missing or cannot be read.
    const QString &ScriptTemplate(const QString &path);

    // The languages (key suffixes) whose cookie consent script this generation wrote: the
    // script depends on the site's settings alone, so every page of a language shares one.
    QSet<QString> FCookieConsentScripts;

    // "file: reason" for every page file this generation could not write.
    QStringList FUnwrittenPages;

    // The main menu's structure per language and the language flags already looked for, which
    // every page of the generation reuses (uqxPageMenu.h); made on first use.
    std::shared_ptr<TQxMenuCache> FMenuCache;

private:
    // The output folder of a build: whatever it writes there, the next one makes again.
    TRemadeFolders FRemade;
    QHash<QString, QString> FScriptTemplates;
    QString FPageKey;
    QString FChannelKey;
};

// The generation that the site's and topics' own generating operations (GenerateBrick,
// Html2PPHtml ...) run in: the one under way, or else a design generation made for the time this
// lives, whatever mode the site's own fields were left in. Code that wants those operations in
// another mode makes its own TQxGenerator in that mode around them.
class TQxGenerationScope
{
public:
    explicit TQxGenerationScope(TQxSite &site);
    TQxGenerator &operator*() { return *FGen; }
    TQxGenerator *operator->() { return FGen; }

private:
    std::optional<TQxGenerator> FOwn;
    TQxGenerator *FGen;
};
