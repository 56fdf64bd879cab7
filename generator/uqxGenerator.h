#pragma once

#include <QString>

class TQxSite;
class TQxTopic;

// One generation of a site's pages (design pages, a preview or a publication) and the state its
// page, paragraph and script generators share while it runs. For its lifetime it is the site's
// generation under way (TQxSite::FGenerator); one started inside another (a snapshot page made
// during a preview) stands for the time it lives, then the outer one and its mode come back.
class TQxGenerator
{
public:
    // Puts the site into the generation mode ("design", "preview" or "publish").
    TQxGenerator(TQxSite &ASite, const QString &mode);
    ~TQxGenerator();
    TQxGenerator(const TQxGenerator &) = delete;
    TQxGenerator &operator=(const TQxGenerator &) = delete;

    TQxSite &Site() const { return FSite; }
    // Empties the page collections: a page starts with none, and they keep what it collected
    // until the next page starts.
    void BeginPage();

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

private:
    TQxSite &FSite;
    QString FMode;
    TQxGenerator *FOuter;
};
