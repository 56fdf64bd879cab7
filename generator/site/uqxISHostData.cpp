// The data that visitors leave on the web host (comments, poll votes, download counts, saved
// orders, mailing-list confirmations) exist only there: the backup fetches them into the design
// output folder and turns the confirmed mailing-list requests into contacts; the restore sends
// the last backup back, for instance after a change of host.
#include "model/uqxSite.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxHostTransfer.h"
#include "generator/site/uqxISFiles.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace {
// The message kinds, buttons and answers of the program's message box.
constexpr int kWarningMessage = 0;
constexpr int kInformationMessage = 2;
constexpr int kYesNoCancel = 4;
constexpr int kAnswerYes = 6;

const QString CRLF = QStringLiteral("\r\n");

// One kind of i-Services data: its folder on the host (below the site's folder there), its
// folder below the output folders, the files a backup fetches, and the progress texts. The
// scripts keep each file as "<name>.php" behind a guard line (ISGuardedData), and files of
// earlier versions under the plain names: the backup fetches both and keeps the plain form
// here, and the restore sends the guarded form.
struct TISDataSet
{
    const char *Remote;
    const char *Local;
    const char *Masks;
    const char *BackupText;
    const char *RestoreText; // null: never sent back
};

const TISDataSet kISDataSets[] = {
    {"_iserv/blog/data", "_iserv/blog/data/", "*.txt;*.xml;*.txt.php;*.xml.php",
     N_("Backuping user comments data..."), N_("Restoring user comments data...")},
    {"_iserv/poll/data", "_iserv/poll/data/", "*.txt;*.xml;*.txt.php;*.xml.php",
     N_("Backuping polls data..."), N_("Restoring poll data...")},
    {"_iserv/dlfiles/data", "_iserv/dlfiles/data/", "*.ini;*.ini.php",
     N_("Backuping download files data..."), N_("Restoring download files data...")},
    {"_iserv/qxsc/data", "_iserv/qxsc/data/", "*.txt;*.html;*.txt.php;*.html.php",
     N_("Backuping orders data..."), N_("Restoring orders data...")},
    {"_iserv/mailinglist/data", "_iserv/mailinglist/data/", "*.sub;*.unsub;*.sub.php;*.unsub.php",
     N_("Updating contact list..."), nullptr},
};
constexpr int kMailingListDataSet = 4;

// Keeps the main window disabled while it lives.
class TMainWindowDisabled
{
public:
    TMainWindowDisabled() { ProgramServices().SetMainWindowEnabled(false); }
    ~TMainWindowDisabled() { ProgramServices().SetMainWindowEnabled(true); }
    TMainWindowDisabled(const TMainWindowDisabled &) = delete;
    TMainWindowDisabled &operator=(const TMainWindowDisabled &) = delete;
};
} // namespace

// A value of a transfer script line; a folder name that cannot be carried fails the operation.
static QString Argument(const QString &text)
{
    if (std::optional<QString> quoted = TransferArgument(text))
        return *quoted;
    throw std::runtime_error(
        _("The folder \"%1\" cannot be named in a transfer script: its name holds a line break "
          "or a double quote.")
            .arg(text)
            .toStdString());
}

QString TQxSite::IS_ExecFTPScript(const QString &script, const QString &FTPUrl,
                                  const QString &FTPUser, const QString &FTPPassword,
                                  const QString &tls_mode)
{
    QString server = FTPUrl.isEmpty() ? HostFTPServer() : FTPUrl;
    const qsizetype backslash = server.indexOf(u'\\');
    if (backslash >= 0)
        server[backslash] = u'/';
    server = server.trimmed();
    const qsizetype slash = server.indexOf(u'/');
    const QString host = slash < 0 ? server : server.left(slash);
    const QString remoteDir = slash < 0 ? QString() : server.mid(slash + 1);

    const QString login = (FTPUser.isEmpty() ? HostLogin() : FTPUser).trimmed();
    QString password = (FTPPassword.isEmpty() ? HostPassword() : FTPPassword).trimmed();
    const bool encode = HostEncodePassword();
    // The runner's script names the host and the folder on lines of their own: a line break
    // stored in a host setting would add commands to it.
    const auto fits = [](const QString &value) {
        return FitsTransferLine(value, TTransferValue::Bare);
    };
    if (!fits(host) || !fits(remoteDir) || !fits(login) || (!encode && !fits(password)))
        return _("The web host settings hold a line break.") + CRLF;

    QString mode = tls_mode;
    if (mode != QLatin1String("tls") && mode != QLatin1String("ssh")) {
        if (mode == QLatin1String("notls"))
            mode.clear();
        else if (const int serverMode = HostFTPServerMode(); serverMode == 1)
            mode = QStringLiteral("tls");
        else if (serverMode == 2)
            mode = QStringLiteral("ssh");
        else
            mode.clear();
    }
    const QString scheme = mode == QLatin1String("tls")   ? QStringLiteral("ftps://")
                           : mode == QLatin1String("ssh") ? QStringLiteral("sftp://")
                                                          : QStringLiteral("ftp://");
    const QString address = HostConnectionAddress(scheme, login, password, host, encode);
    return HostTransferRunner().ExecFTPScriptOnHost(address, FDirData + QStringLiteral("_temp/"),
                                                    remoteDir, script);
}

// True when the folder holds a file, in it or below.
static bool HoldsAFile(const QString &folder)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return files.hasNext();
}

// The address of a confirmed mailing-list request as the service names its file on the host
// ("<address>.sub", "<address>.unsub"); empty for any other name, which is then left alone:
// names come from the host, and only an address can be trusted on a script line and in the
// contacts.
// The pattern and the 200-character limit must stay the same as znv_ml_address() in
// data/templates/iserv/common/com.php, which makes the addresses these files are named after:
// an address the host's service takes is one the backup takes back.
static QString MailingListAddress(const QString &fileName, bool &subscribes)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([a-z0-9_+-][a-z0-9._+-]*@[a-z0-9-]+(\\.[a-z0-9-]+)+)\\.(sub|unsub)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch() || match.captured(1).size() > 200)
        return QString();
    subscribes = match.captured(3).compare(QLatin1String("sub"), Qt::CaseInsensitive) == 0;
    return match.captured(1);
}

// A name read from the host, shown in the log without the control characters it may hold.
static QString Printable(const QString &name)
{
    QString shown;
    for (const QChar ch : name)
        shown += ch.isPrint() ? QString(ch)
                              : QStringLiteral("\\u%1").arg(uint(ch.unicode()), 4, 16, QChar(u'0'));
    return shown;
}

// The note of the final message on the addresses added to or removed from the contacts.
static QString ContactsNote(qsizetype count, const char *one, const char *many)
{
    if (count == 0)
        return QString();
    const QString text =
        count == 1 ? _(one) : QString(_(many)).replace(QLatin1String("%d"), QString::number(count));
    return CRLF + CRLF + text;
}

// A web host is set up and some service keeps data on it; the user is told when no host is.
static bool CanReachISData(const TQxSite &site)
{
    if (!site.HostConfigured()) {
        ProgramServices().ShowMessageEx(
            kInformationMessage,
            _("Please configure your web hosting and publish your website before using this "
              "function."),
            0, QString());
        return false;
    }
    return site.UseIServiceData();
}

// The progress dialog of a backup or restore, telling that the host is being reached.
static std::unique_ptr<TNKProgress> OpenHostDataProgress(const QString &caption,
                                                         const QString &description)
{
    std::unique_ptr<TNKProgress> dialog =
        ProgramServices().OpenHostJobProgress(caption, description);
    if (dialog)
        dialog->SetText(_("Connecting to your host space..."));
    return dialog;
}

// A failed backup or restore goes to the log, and to the user when asked: what was under way,
// the runner's answer, and what to check.
static void ReportISDataFailure(const char *logPrefix, const std::exception &error, bool show,
                                const QString &intro, const QString &advice)
{
    const QString answer = QString::fromStdString(error.what());
    LogEvent(QLatin1String(logPrefix) + answer);
    if (show)
        ProgramServices().ShowMessageEx(
            kInformationMessage, intro + CRLF + CRLF + answer.trimmed() + CRLF + CRLF + advice, 0,
            QString());
}

bool TQxSite::IS_BackupData(bool bShowProgressDialog, bool bShowMessageWhenEnds)
{
    TProgramServices &services = ProgramServices();
    if (!CanReachISData(*this))
        return false;

    std::unique_ptr<TNKProgress> dialog;
    if (bShowProgressDialog)
        dialog = OpenHostDataProgress(
            _("i-Services Data Backup"),
            _("Please wait while Zanvo retrieves the i-Services data from your host space. This "
              "may take several minutes depending on the amount of data to transfer."));
    TMainWindowDisabled disabled;
    bool result = false;
    try {

        QString script;
        for (int i = 0; i < int(std::size(kISDataSets)); ++i) {
            const TISDataSet &set = kISDataSets[i];
            const QString text =
                i == kMailingListDataSet ? _(set.BackupText) : FixBackupWording(_(set.BackupText));
            const QString local = FDirOutputDesign + QLatin1String(set.Local);
            script += QStringLiteral("echo ") + text + CRLF;
            script += QStringLiteral("synchronize local -transfer=binary -criteria=both "
                                     "-filemask=") +
                      Argument(QLatin1String(set.Masks)) + u' ' + Argument(local) + u' ' +
                      Argument(QLatin1String(set.Remote)) + CRLF;
            QDir().mkpath(local);
            // The other output folders get their copy from the next build.
            DeleteFolder(FDirOutputPublish + QLatin1String(set.Local));
            DeleteFolder(FDirOutputPreview + QLatin1String(set.Local));
        }
        const QString error = IS_ExecFTPScript(script);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        result = true;

        const QString mailingList =
            FDirOutputDesign + QLatin1String(kISDataSets[kMailingListDataSet].Local);
        QStringList added;
        QStringList removed;
        QString removals;
        for (int i = 0; i < int(std::size(kISDataSets)); ++i) {
            if (i != kMailingListDataSet &&
                !ISUnguardDataFolder(FDirOutputDesign + QLatin1String(kISDataSets[i].Local)))
                LogEvent(QStringLiteral("i-Services backup: a fetched file could not be kept in "
                                        "its plain form in ") +
                         QLatin1String(kISDataSets[i].Local));
        }
        const QStringList names = QDir(mailingList).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            // A request the service wrote in its guarded form names its address all the same.
            QString plain = name;
            if (name.endsWith(QLatin1String(".php"))) {
                const QByteArray stored = ReadFileBytes(mailingList + name);
                if (!stored.isEmpty() && !stored.startsWith(ISDataGuard()))
                    continue;
                plain.chop(4);
            }
            const QString lower = plain.toLower();
            if (!lower.endsWith(QLatin1String(".sub")) && !lower.endsWith(QLatin1String(".unsub")))
                continue;
            bool subscribes = false;
            const QString address = MailingListAddress(plain, subscribes);
            if (address.isEmpty()) {
                LogEvent(QStringLiteral("i-Services backup: a mailing-list file that names no "
                                        "address was left alone: ") +
                         Printable(name));
                continue;
            }
            if (subscribes) {
                ImportContact(address, address);
                if (!added.contains(address))
                    added.append(address);
            } else {
                RemoveContact(address);
                if (!removed.contains(address))
                    removed.append(address);
            }
            removals +=
                QStringLiteral("rm ") +
                Argument(QLatin1String(kISDataSets[kMailingListDataSet].Remote) + u'/' + name) +
                CRLF;
            QFile::remove(mailingList + name);
        }
        // A request that stays on the host is fetched again and applied once more next time.
        if (!removals.isEmpty())
            IS_ExecFTPScript(removals);

        const QString listFolder = FDirOutputDesign + QStringLiteral("_iserv/mailinglist/");
        QString notes;
        if (!added.isEmpty()) {
            WriteTextFileEnc(listFolder + QStringLiteral("contacts_add.txt"),
                             added.join(CRLF) + CRLF, TEncoding::ANSI);
            notes += ContactsNote(added.size(),
                                  N_("1 new contact has subscribed to your mailing list and was "
                                     "added to your list of contacts."),
                                  N_("%d new contacts have subscribed to your mailing list and "
                                     "were added to your list of contacts."));
        }
        if (!removed.isEmpty()) {
            WriteTextFileEnc(listFolder + QStringLiteral("contacts_del.txt"),
                             removed.join(CRLF) + CRLF, TEncoding::ANSI);
            notes += ContactsNote(removed.size(),
                                  N_("1 former contact has unsubscribed your mailing list and was "
                                     "removed from your list of contacts."),
                                  N_("%d former contacts have unsubscribed your mailing list and "
                                     "were removed from your list of contacts."));
        }

        SetISLastDataBackup(Now());
        SetModified(true);

        const bool cancelled = dialog && dialog->HasCancelled();
        dialog.reset();
        if (bShowMessageWhenEnds && !cancelled)
            services.ShowMessageEx(kInformationMessage,
                                   _("The i-Services data of your website have been successfully "
                                     "backuped to your computer.") +
                                       notes,
                                   0, QString());
    } catch (const std::exception &error) {
        dialog.reset();
        ReportISDataFailure(
            "i-Services backup failed: ", error, bShowMessageWhenEnds,
            FixBackupWording(_("An error has occurred while backuping the i-Services data of "
                               "your website to your computer:")),
            _("Please verify your Internet connection and your firewall settings."));
    }
    return result;
}

bool TQxSite::IS_RestoreData(bool bShowProgressDialog, bool bShowMessageWhenEnds,
                             bool bAskStrongConfirm)
{
    TProgramServices &services = ProgramServices();
    if (!CanReachISData(*this))
        return false;
    if (!QxSettings::IsStored(*this, QxSettings::SiteBase(*this), kRowISLastDataBackup)) {
        services.ShowMessageEx(
            kInformationMessage,
            _("Sorry, Zanvo can't find any available backup of your i-Services data to restore"), 0,
            QString());
        return false;
    }

    if (bAskStrongConfirm) {
        const QString question = ReplaceFirst(
            _("You are about to transfer to your host space the last backup of your "
              "i-Services data made the %date.\r\n\r\nThere's only 2 main reasons to "
              "do that :\r\n\r\n  1) you have changed your host provider and want to "
              "transfer to your new host space the i-Services data backuped from the "
              "previous one\r\n  2) for any reason your i-Services data have been "
              "corrupted or lost on your host space (disk crash on the server of your "
              "provider..)\r\n\r\nIf you are in one of these cases, click \"Yes\" to "
              "replace your published i-Services data with your last backup. "
              "Otherwise click \"No\" to cancel."),
            QStringLiteral("%date"),
            FormatDateTimeLCID(GetUserLCID(), QStringLiteral("c"), ISLastDataBackup()));
        if (services.ShowMessageEx(kWarningMessage, question, kYesNoCancel, QString()) !=
            kAnswerYes)
            return false;
        if (services.ShowMessageEx(kWarningMessage, _("Please confirm again by clicking \"Yes\"."),
                                   kYesNoCancel, QString()) != kAnswerYes)
            return false;
    }

    std::unique_ptr<TNKProgress> dialog;
    if (bShowProgressDialog)
        dialog = OpenHostDataProgress(
            _("Restoring i-Services Data"),
            _("Please wait while Zanvo restores the i-Services data to your host space. This may "
              "take several minutes depending on the amount of data to transfer."));
    TMainWindowDisabled disabled;
    bool result = false;
    try {

        const auto holdsAFile = [this](const TISDataSet &set) {
            return HoldsAFile(FDirOutputDesign + QLatin1String(set.Local));
        };
        const bool restored[] = {
            UseISBlog() && holdsAFile(kISDataSets[0]),
            UseISPoll() && holdsAFile(kISDataSets[1]),
            UseISDownloadFiles() || (UseISDownloadFilesOrders() && holdsAFile(kISDataSets[2])),
            UseISForm2mailSaveOrders() && holdsAFile(kISDataSets[3]),
            false,
        };
        // The host receives the files in the guarded form its scripts write, from a copy made
        // for the transfer: the backup here keeps its plain files.
        const QString staging = FDirData + QStringLiteral("_temp/restore/");
        DeleteFolder(staging);
        QString script;
        for (int i = 0; i < int(std::size(kISDataSets)); ++i) {
            const TISDataSet &set = kISDataSets[i];
            if (!restored[i] || !set.RestoreText)
                continue;
            // A service switched on since the backup sends its empty folder.
            const QString local = FDirOutputDesign + QLatin1String(set.Local);
            const QString sent = staging + QLatin1String(set.Local);
            QDir().mkpath(local);
            QDir().mkpath(sent);
            CopyFolder(local, sent, true);
            if (!ISGuardDataFolder(sent))
                throw std::runtime_error(
                    FormatText(_("Cannot write %s"), QDir::toNativeSeparators(sent)).toStdString());
            script += QStringLiteral("echo ") + _(set.RestoreText) + CRLF;
            script += QStringLiteral("synchronize remote -transfer=binary -criteria=both ") +
                      Argument(sent) + u' ' + Argument(QLatin1String(set.Remote)) + CRLF;
        }
        const QString error = IS_ExecFTPScript(script);
        DeleteFolder(staging);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        result = true;

        const bool cancelled = dialog && dialog->HasCancelled();
        dialog.reset();
        if (bShowMessageWhenEnds && !cancelled) {
            services.ShowMessageEx(kInformationMessage,
                                   _("The i-Services data of your website have been successfully "
                                     "restored to your host space !"),
                                   0, QString());
            SetISAskForDataRestore(false);
            SetModified(true);
        }
    } catch (const std::exception &error) {
        dialog.reset();
        ReportISDataFailure("i-Services restore failed: ", error, bShowMessageWhenEnds,
                            _("An error has occurred while restoring the i-Services data "
                              "of your website to your host space:"),
                            _("Please verify your Internet connection and your "
                              "firewall settings"));
    }
    return result;
}
