/*
 * Gets the published version text, checks its form and compares it with the running version.
 * CheckForUpdate drives the path: it clears the stored version, fetches a new one, stores it when
 * it differs, and then lets ShouldRemindUpdate decide with the reminder date from the settings.
 * The stored version lives in one static string for the whole process, so it outlasts the check.
 */
#include "model/uqxUpdateCheck.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "model/uqxDirectories.h"

#include <QRegularExpression>

static QString &PublishedVersionStore()
{
    static QString version;
    return version;
}

QString ParseVersionText(const QString &body)
{
    qsizetype end = 0;
    const QString text = body.trimmed();
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    const QString version = text.left(end);
    static const QRegularExpression versionForm(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    return versionForm.match(version).hasMatch() ? version : QString();
}

QString FetchPublishedVersion(int timeoutMs)
{
    // Tested before the request so that an offline start does not wait for the full request
    // timeout.
    if (!IsInternetAvailable(3000, false))
        return {};
    TNKWaitCursor wait;
    return ParseVersionText(
        HTTPGet(MakerHomeAddress() + QStringLiteral("/download/qx13-version.txt"), timeoutMs));
}

bool ShouldRemindUpdate(const QString &running, const QString &published, TDateTime lastRemindDate,
                        TDateTime now)
{
    if (ParseVersionText(published).isEmpty() || ParseVersionText(running).isEmpty())
        return false;
    // A date never stored reads as 0, which makes the difference far larger than 3 days, so the
    // first reminder is not held back.
    return CompareVersions(published, running) > 0 && now - lastRemindDate > 3.0;
}

TDateTime LastRemindDate()
{
    return ProgramServices().Settings().ReadFloat(QStringLiteral("Updates"),
                                                  QStringLiteral("LastRemindDate"), 0);
}

void StoreLastRemindDate(TDateTime when)
{
    ProgramServices().Settings().WriteFloat(QStringLiteral("Updates"),
                                            QStringLiteral("LastRemindDate"), when);
}

QString PublishedVersion()
{
    return PublishedVersionStore();
}

void SetPublishedVersion(const QString &version)
{
    PublishedVersionStore() = version;
}

bool CheckForUpdate(const QString &running, int timeoutMs)
{
    // Cleared first, so that a failed fetch leaves no earlier result behind.
    SetPublishedVersion(QString());
    const QString published = FetchPublishedVersion(timeoutMs);
    if (published.isEmpty() || CompareVersions(published, running) == 0)
        return false;
    // Stored before the reminder test: the version stays readable even when a recent postponement
    // makes the answer false.
    SetPublishedVersion(published);
    return ShouldRemindUpdate(running, published, LastRemindDate(), Now());
}
