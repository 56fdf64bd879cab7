/*
 * Decides, without a window, what a new site will be called, where it will live, and which locale,
 * language and template archive it starts from. The displayed folder and the acceptance check both
 * start from the same web-safe name, and a refusal found by the check is turned into text by a
 * separate step. The locale list is built first, then searched for a starting entry, and the
 * chosen id is reduced to a two-letter language. Template archives pass through unchanged unless
 * they hold repository entries at their top, in which case they are unpacked, stripped and zipped
 * again. The functions share no state.
 */
#include "steps/sites/uqxNewSiteWizard.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKZipUnzip.h"
#include "locale/uqxTranslate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLocale>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

QString NewSiteWebSafeName(const QString &typedName)
{
    return MakeWebSafeName(typedName, QString(), false, false, true);
}

QString NewSiteFolderDisplay(const QString &rootPath, const QString &typedName,
                             bool replacesDefaultSite)
{
    // The typed name plays no part here, so the folder is shown even while the name is still
    // empty.
    if (replacesDefaultSite)
        return IncludeTrailingBackslash(rootPath) + u"defaultV13/"_s;
    if (rootPath.isEmpty() || typedName.trimmed().isEmpty())
        return QString();
    const QString name = NewSiteWebSafeName(typedName);
    // A name with nothing web-safe in it would show the root itself as the site's folder.
    if (name.isEmpty())
        return QString();
    // This may differ from the plain name when that folder is taken, whereas CheckNewSiteTarget
    // refuses such a name instead of altering it.
    return IncludeTrailingBackslash(MakeUniqueFolderName(IncludeTrailingBackslash(rootPath) + name));
}

TQxNewSiteTarget CheckNewSiteTarget(const QString &typedName, const QString &rootPath)
{
    // The first failing test decides the refusal. Name and RootPath stay empty for EmptyName and
    // ReservedName, but are filled for the later refusals.
    TQxNewSiteTarget target;
    const QString name = NewSiteWebSafeName(typedName);
    if (name.isEmpty()) {
        target.Refusal = TQxNewSiteRefusal::EmptyName;
        return target;
    }
    // Tested on the web-safe form and in lower case, so "DefaultV13" is refused too.
    if (name.toLower().startsWith(u"defaultv"_s)) {
        target.Refusal = TQxNewSiteRefusal::ReservedName;
        return target;
    }
    target.Name = IncludeTrailingBackslash(name);
    target.RootPath = IncludeTrailingBackslash(rootPath);
    if (target.RootPath.isEmpty())
        target.Refusal = TQxNewSiteRefusal::NoLocation;
    else if (!QFileInfo(target.RootPath).isDir())
        target.Refusal = TQxNewSiteRefusal::LocationMissing;
    // The plain name, not the unique one shown: the user is to choose the name, not the program.
    else if (QFileInfo::exists(target.RootPath + name))
        target.Refusal = TQxNewSiteRefusal::FolderExists;
    return target;
}

QString NewSiteRefusalMessage(TQxNewSiteRefusal refusal, const QString &rootPath)
{
    // There is no default branch, so a compiler that checks enum switches can point out a newly
    // added refusal without a message.
    switch (refusal) {
    case TQxNewSiteRefusal::None:
        return QString();
    case TQxNewSiteRefusal::EmptyName:
        return _("Please enter a name for your web site");
    case TQxNewSiteRefusal::ReservedName:
        return _("Names starting with \"defaultv\" are reserved, please choose a different name");
    case TQxNewSiteRefusal::NoLocation:
        return _("Please select a location where to save your web site data");
    case TQxNewSiteRefusal::LocationMissing:
        return FormatText(_("Directory \"%s\" is not accessible. Please check your drive and "
                            "reselected a directory."),
                          rootPath);
    case TQxNewSiteRefusal::FolderExists:
        return _("A directory already exists with this name. Please enter another website name.");
    }
    return QString();
}

QString NewSiteOrderEmail(const QString &stored, const QString &accountEmail)
{
    if (MatchesEmailPattern(stored))
        return stored;
    if (MatchesEmailPattern(accountEmail))
        return accountEmail;
    return QString();
}

QString UserAccountEmail()
{
    return QString();
}

QList<RLocaleListEntry> NewSiteLocaleList()
{
    QList<RLocaleListEntry> list;
    QSet<quint32> seen;
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &locale : locales) {
        if (locale.language() == QLocale::C)
            continue;
        const quint32 lcid = QLocaleToLCID(locale);
        // Several locales can share one id; the first one met supplies the entry and its name. Id
        // 0 counts as no id.
        if (lcid == 0 || seen.contains(lcid))
            continue;
        seen.insert(lcid);
        RLocaleListEntry entry;
        entry.Name = QLocale::languageToString(locale.language());
        if (locale.territory() != QLocale::AnyTerritory)
            entry.Name += u" ("_s + QLocale::territoryToString(locale.territory()) + u')';
        entry.LCID = lcid;
        list.append(entry);
    }
    // Positions in the list are only meaningful after this sort, so a choice should be kept as an
    // LCID, not as an index.
    std::sort(list.begin(), list.end(), [](const RLocaleListEntry &a, const RLocaleListEntry &b) {
        return QString::localeAwareCompare(a.Name, b.Name) < 0;
    });
    return list;
}

int DefaultNewSiteLocale(const QList<RLocaleListEntry> &list, const QString &countryCode,
                         const QString &uiLanguage)
{
    const auto indexOf = [&list](const QString &code) {
        if (code.isEmpty())
            return -1;
        const quint32 lcid = LanguageCodeToLCID(code.toLower());
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).LCID == lcid)
                return i;
        }
        return -1;
    };
    // The order is the priority: with "FR" and "de", the id for "fr" is looked up first, "de" only
    // if the list lacks it, and "en" last.
    for (const QString &code : {countryCode, uiLanguage, u"en"_s}) {
        const int index = indexOf(code);
        if (index >= 0)
            return index;
    }
    return -1;
}

QString NewSiteLanguage(quint32 lcid, const QString &uiLanguage)
{
    const QString code = LCIDToLanguageCode(lcid, uiLanguage.toLower());
    static const QRegularExpression twoLetters(u"^[a-z]{2}$"_s);
    // A three-letter code such as "fil" fails the pattern and gives "en", as does an empty one.
    if (!twoLetters.match(code).hasMatch()) {
        LogEvent(u"CreateSite : dstLang defaults to EN!"_s);
        return u"en"_s;
    }
    return code;
}

static bool IsRepositoryEntry(const QString &entry)
{
    // Only the top level counts: ".git/config" matches, while "docs/.git/config" and ".github/x"
    // do not.
    return entry == u".gitignore"_s || entry == u".git/"_s || entry.startsWith(u".git/"_s);
}

QString TemplateArchiveWithoutRepository(const QString &archive, const QString &scratchDir,
                                         QString *error)
{
    QStringList entries;
    try {
        entries = GetZipEntryNames(archive);
    } catch (const std::exception &e) {
        // Not an archive: the restore says so in its own words.
        Q_UNUSED(e);
        return archive;
    }
    // The caller's own path comes back here, so the result must not be deleted as if it were
    // always a scratch copy.
    if (std::none_of(entries.cbegin(), entries.cend(), IsRepositoryEntry))
        return archive;

    // Only ever below a folder of the caller's: a relative path would empty the working folder.
    if (scratchDir.isEmpty() || !QDir::isAbsolutePath(scratchDir) || !QFileInfo(scratchDir).isDir()) {
        if (error)
            *error = u"no scratch folder"_s;
        return QString();
    }
    const QString unpacked = IncludeTrailingBackslash(scratchDir) + u"unpacked/"_s;
    const QString copy = IncludeTrailingBackslash(scratchDir) + QFileInfo(archive).fileName();
    // Leftovers of an earlier run would otherwise be zipped into the new copy.
    QDir(unpacked).removeRecursively();
    QString failure = UnzipFiles(archive, unpacked, {}, {}, u"*.*"_s, {});
    if (failure.isEmpty()) {
        QDir(unpacked + u".git"_s).removeRecursively();
        QFile::remove(unpacked + u".gitignore"_s);
        QString comment;
        // An unreadable comment does not stop the work; the copy is then made with an empty one.
        try {
            comment = GetZipComment(archive);
        } catch (const std::exception &) {
        }
        failure = ZipFolder(copy, unpacked, u"*.*"_s, QString(), {}, {}, QString(), comment);
    }
    QDir(unpacked).removeRecursively();
    if (!failure.isEmpty()) {
        // A half-written copy must not stay behind where it could be taken for a usable template.
        QFile::remove(copy);
        if (error)
            *error = failure;
        return QString();
    }
    return copy;
}
