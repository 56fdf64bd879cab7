#pragma once

#include <QString>

// The design preview as the theme drives it: the browser that shows the page being designed
// runs scripts and reloads. The design view implements it; the scripts of the live style edits
// are built here, so every value that reaches the page is a JavaScript string literal.
class TQxDesignPreview
{
public:
    virtual ~TQxDesignPreview() = default;

    // Runs a script in the main frame of the page shown.
    virtual void RunJS(const QString &script) = 0;
    // Loads the page shown again.
    virtual void Reload() = 0;

    // Sets one property of a selector's rule in the page's live style sheet.
    void SetSelCSS(const QString &selector, const QString &prop, const QString &value);
    // Removes one property of a selector's rule from the page's live style sheet.
    void DelSelCSS(const QString &selector, const QString &prop);
};

// The script of SetSelCSS and DelSelCSS; each argument is a JavaScript string literal, so a
// stored style value can never end the string and run as script in the design page.
QString SetSelCSSScript(const QString &selector, const QString &prop, const QString &value);
QString DelSelCSSScript(const QString &selector, const QString &prop);
