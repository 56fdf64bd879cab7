#pragma once

#include <QString>

// What a media library asks of the site that owns it; the site implements it. A library without
// a site (a catalogue read on its own) discards no file and keeps its texts in the main language.
class TQxMediaLibOwner
{
public:
    // Moves a file of the site folder into the site's trash folder; false for a file outside
    // the site folder or one that could not be moved.
    virtual bool GCDiscardFile(const QString &fileName) = 0;
    // Pictures get WebP twins.
    virtual bool SiteUseWebP() const = 0;
    // Pictures are served in WebP only, their originals dropped.
    virtual bool SiteFullWebP() const = 0;
    // The two-letter code of the site's main language.
    virtual QString SiteISO639Code() const = 0;
    // What the page being generated asks of picture markup: a design page (never lazy), the
    // lazy-loading mode (0 none, 1 native, 2 by script) and the WebP switches as pages use them.
    virtual bool GeneratingDesignPage() const = 0;
    virtual int PageLazyLoad() const = 0;
    virtual bool PageUseWebP() const = 0;
    virtual bool PageFullWebP() const = 0;
    // The site's advice text that goes with the question before a WebP conversion.
    virtual QString WebPAdviceText() const = 0;

protected:
    ~TQxMediaLibOwner() = default;
};
