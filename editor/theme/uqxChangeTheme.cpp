#include "editor/theme/uqxChangeTheme.h"

#include "SharedUni/sNKUtilsHttp.h"
#include "app/fqxDialogSME.h"
#include "locale/sNKLocale.h"

using namespace Qt::StringLiterals;

// More than any gallery has; a list beyond that is not a list of ours.
static constexpr int kMaxListLines = 500;

QStringList GalleryListLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        const QString entry = line.trimmed();
        if (entry.isEmpty())
            continue;
        if (lines.size() == kMaxListLines)
            break;
        lines << entry;
    }
    return lines;
}

QStringList ThemeGalleryLanguages(const THTTPAnswer &answer)
{
    if (!answer.succeeded())
        return {u"en"_s, u"fr"_s};
    QStringList languages;
    for (const QString &line : GalleryListLines(answer.body)) {
        if (IsValidLanguageCode(line))
            languages << line;
    }
    return languages;
}

QStringList ThemeGalleryCategories(const THTTPAnswer &answer)
{
    QStringList categories{kAllThemeCategories};
    if (answer.succeeded())
        categories << GalleryListLines(answer.body);
    return categories;
}

TQxThemeChoice ThemeChoiceOf(int modalResult, bool useBlankTheme, const QString &templateInfo)
{
    TQxThemeChoice choice;
    if (modalResult != mrOK)
        return choice;
    if (useBlankTheme) {
        choice.Chosen = true;
        choice.Blank = true;
        return choice;
    }
    // OK without a theme shown is no choice: the caller would load nothing by it.
    if (templateInfo.isEmpty())
        return choice;
    choice.Chosen = true;
    choice.TemplateInfo = templateInfo;
    return choice;
}
