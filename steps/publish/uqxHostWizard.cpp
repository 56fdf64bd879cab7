/*
 * Holds the rules of the web-host wizard apart from its controls: expanding templates, tidying
 * typed text, deciding what to ask about PHP support, and storing the result. Most functions work
 * only on their arguments, and their results meet in THostWizardState, which HostFinish writes
 * into the site. HostFinish has a fixed order: it compares with the old settings, offers a backup,
 * overwrites the settings, and warns about services the new host may not run. The status functions
 * decide which branch IServCheck takes later, so they have to be changed together with it.
 */
#include "steps/publish/uqxHostWizard.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include <QUrl>

using namespace Qt::StringLiterals;

static const QString CRLF2 = u"\r\n\r\n"_s;

// Collects the translated texts in one place so that IServCheck can combine them. The "()" and the
// quotation marks are stripped after translation, so the translations are looked up under their
// full source text.
THostMessages MakeHostMessages()
{
    THostMessages m;
    m.noMail = ReplaceFirst(_("Since the mail function seems to be unavailable on your host space, "
                              "some i-Services like the mailing-list or web forms won't be "
                              "available on your website."),
                            u"()"_s, QString());
    m.partialFit =
        _("<b>Your web hosting partially fits the PHP requirements for i-Services.</b><br>");
    QString contact = _("Please contact your hosting customer service for information about the "
                        "php \"mail\" function on your account.");
    contact.remove(u'"');
    m.contactHost = ReplaceFirst(contact, u"()"_s, QString());
    m.fullSupport = _("<b>Your web hosting supports PHP scripting.</b><br>You can use all the "
                      "i-Services of Zanvo without restrictions.");
    m.mayNotWork = _("i-Services features (such as polls, orders, mailing list, ...) may not "
                     "work correctly on your website.");
    m.notActivated = _("i-Services are not activated and some features of Zanvo may not work on "
                       "your website.");
    m.runTest = _("Please run a test before to continue.");
    m.continueNoPHP = _("Do you want to continue and publish your website on a web space that "
                        "may not support PHP scripts ?");
    m.configChanged = _("You have changed your configuration and the i-Services on your website "
                        "may have been impacted.");
    m.partialPass = _("PHP test partially passed");
    return m;
}

// The case of the placeholder does not matter: "[id]" is replaced as well.
QString ExpandIdTemplate(const QString &text, const QString &id)
{
    QString result = text;
    return result.replace(u"[ID]"_s, id, Qt::CaseInsensitive);
}

// "[IDFL]" is the first letter of the id: with id "martin", "[IDFL].host/[ID]" becomes
// "m.host/martin". On a subdomain host "[ID]" takes the webspace name instead, while "[IDFL]"
// still comes from the id.
QString ExpandRemoteSite(const QString &siteTemplate, const QString &id, const QString &webspace,
                         bool subdomainHost)
{
    QString result = siteTemplate;
    result.replace(u"[IDFL]"_s, id.left(1), Qt::CaseInsensitive);
    return result.replace(u"[ID]"_s, subdomainHost ? webspace : id, Qt::CaseInsensitive);
}

QString ExpandLogin(const QString &loginTemplate, const QString &id)
{
    // An id with "@" is taken as a complete login and the template is ignored. Otherwise "u-[ID]"
    // with id "ann" gives "u-ann".
    return id.contains(u'@') ? id : ExpandIdTemplate(loginTemplate, id);
}

QString CopyBeforeAt(const QString &text)
{
    const qsizetype at = text.indexOf(u'@');
    // Text without "@" comes back whole; text that starts with "@" gives an empty string.
    return at < 0 ? text : text.left(at);
}

// Splits at the first slash: "host/a/b" gives server "host" and dir "a/b", without the leading
// slash. hasDir tells "host/", whose dir is empty, from "host", which names none.
TServerAndDir SplitHostAndDir(const QString &server)
{
    TServerAndDir result;
    const qsizetype slash = server.indexOf(u'/');
    if (slash < 0) {
        result.server = server;
        return result;
    }
    result.server = server.left(slash);
    result.dir = server.mid(slash + 1);
    result.hasDir = true;
    return result;
}

// Gives either an empty string or a path with a leading slash: " www\site " becomes "/www/site".
// Trimming comes before the test for the slash; otherwise a blank in front would earn the path a
// second one.
QString NormalizeRemoteDir(const QString &text, bool rootWhenEmpty)
{
    QString dir = text;
    dir.replace(u'\\', u'/');
    dir = dir.trimmed();
    dir.replace(u"//"_s, u"/"_s);
    if (!dir.isEmpty() && !dir.startsWith(u'/'))
        dir.prepend(u'/');
    if (dir.isEmpty() && rootWhenEmpty)
        dir = u"/"_s;
    return dir;
}

QString GetServerAndDir(const QString &server, const QString &dirBox)
{
    // The normalized directory is empty or starts with a slash, so plain joining is enough: "host"
    // and "www" give "host/www", and an empty box leaves "host".
    return server + NormalizeRemoteDir(dirBox, false);
}

// The same clean-up, but without the leading slash: "/www" and "www" both give "www", and "/"
// gives an empty string.
QString CheckedRemoteDir(const QString &dirBox)
{
    QString dir = NormalizeRemoteDir(dirBox, false);
    if (dir.startsWith(u'/'))
        dir.remove(0, 1);
    return dir;
}

QString GetConnectionScheme(bool custom, int customMode, int presetMode)
{
    // A server typed by hand uses the mode chosen in the wizard, a listed host the mode of its
    // preset. Any value other than 1 or 2 means plain FTP.
    const int mode = custom ? customMode : presetMode;
    return mode == 1 ? u"ftps://"_s : mode == 2 ? u"sftp://"_s : u"ftp://"_s;
}

// Percent encoding keeps the characters of a password from being read as parts of the address:
// "p@s" becomes "p%40s", so the "@" before the server stays the separator. The scheme is expected
// to bring its own "://".
QString HostConnectionAddress(const QString &scheme, const QString &login, const QString &password,
                              bool encodePassword, const QString &server)
{
    // Trimmed before the encoding: encoded blanks would no longer be trimmed.
    const QString secret = encodePassword
                               ? QString::fromLatin1(QUrl::toPercentEncoding(password.trimmed()))
                               : password.trimmed();
    return scheme + login.trimmed() + u':' + secret + u'@' + server.trimmed();
}

// An id that begins with a web scheme is refused, in any case of letters, since it is a site
// address and not a login. Blanks alone count as empty for both fields.
bool IsLoginComplete(const QString &id, const QString &password)
{
    const QString lowered = id.trimmed().toLower();
    if (lowered.startsWith(u"http://"_s) || lowered.startsWith(u"https://"_s))
        return false;
    return !id.trimmed().isEmpty() && !password.trimmed().isEmpty();
}

// Trims the caller's text in place, whatever the result. The "@" test comes first, so an address
// that has both problems reports HasAt.
TSiteAddressCheck CheckSiteAddress(QString &address)
{
    address = address.trimmed();
    if (address.contains(u'@'))
        return TSiteAddressCheck::HasAt;
    if (address.endsWith(u".html"_s, Qt::CaseInsensitive) ||
        address.endsWith(u".htm"_s, Qt::CaseInsensitive))
        return TSiteAddressCheck::HasPageName;
    return TSiteAddressCheck::Ok;
}

// Decides what to tell the user before leaving the step; an empty result means there is nothing to
// say. Warn asks for a test first, while Ask lets the user choose to go on. How many tests were
// started decides between the two.
TIServCheck IServCheck(const TIServCheckInput &in, const THostMessages &msgs)
{
    // Holding Ctrl or Shift skips the check, and so does a page on which the test is not shown.
    if (in.ctrlOrShift || !in.testVisible)
        return {};
    const QString continueNoPHP = msgs.mayNotWork + CRLF2 + msgs.continueNoPHP;
    switch (in.status) {
    case issNotSupported:
        return {TIServCheckKind::AskOrFirstPage, continueNoPHP};
    case issNeverActivated:
        if (in.presetPhpMailYes)
            return {};
        // The first attempt without a test gets a warning; after one test or more the user may
        // decide.
        if (in.testsStarted == 0)
            return {TIServCheckKind::Warn, msgs.notActivated + u' ' + msgs.runTest};
        return {TIServCheckKind::Ask, continueNoPHP};
    case issActivated:
    case issActivatedWithNoMail:
        // Comes before the verdict on mail: while the user has not said whether the test message
        // arrived, that verdict is still open.
        if (in.mailAnswerPending)
            return {TIServCheckKind::Warn,
                    _("Please verify and confirm if you received or not the test email")};
        if (in.status == issActivatedWithNoMail)
            return {TIServCheckKind::Ask,
                    msgs.noMail + CRLF2 +
                        ReplaceFirst(_("Do you want to continue without PHP mail() function ?"),
                                     u"PHP mail()"_s, u"mail"_s)};
        return {};
    case issUndefined:
        if (in.hostIsFreeServer || in.presetPhpMailYes)
            return {};
        // More patient than the case above: up to two started tests still lead to the warning, and
        // the question comes from the third on.
        if (in.testsStarted <= 2)
            return {TIServCheckKind::Warn, msgs.configChanged + u' ' + msgs.runTest};
        return {TIServCheckKind::Ask, msgs.configChanged + CRLF2 + msgs.continueNoPHP};
    }
    return {};
}

// An edit makes an earlier success doubtful, so both activated states become undefined and
// IServCheck speaks of a changed configuration. Negative results stay as they are.
TIServStatusFlags StatusAfterEdit(TIServStatusFlags status)
{
    return status == issActivated || status == issActivatedWithNoMail ? issUndefined : status;
}

// Another host has not been tested at all, so success falls back to "never activated" here, not to
// "undefined" as after an edit.
TIServStatusFlags StatusAfterHostChange(TIServStatusFlags status)
{
    return status == issActivated || status == issActivatedWithNoMail ? issNeverActivated : status;
}

// Only a clear yes or no in the preset overrides the status; any other value keeps it.
TIServStatusFlags StatusFromPreset(TIServStatusFlags status, int phpCap)
{
    if (phpCap == icvYes)
        return issActivated;
    if (phpCap == icvNo)
        return issNotSupported;
    return status;
}

// Mail is looked at before PHP because working PHP mail implies PHP: a yes for mail gives
// issActivated even if phpCap is unknown. A yes for PHP alone gives the state without mail. Not
// supported is final here.
TIServStatusFlags StatusFromSite(TIServStatusFlags status, int phpCap, int phpMailCap)
{
    if (status == issNotSupported)
        return status;
    if (phpMailCap == icvYes)
        return issActivated;
    if (phpCap == icvYes)
        return issActivatedWithNoMail;
    return status;
}

QString NormalizeExclusions(const QString &text)
{
    QStringList lines = text.split(u'\n');
    // Runs backwards so that removing a line does not shift the ones still to be visited.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        // Trimming also takes off the "\r" left by splitting at "\n". A line "tmp\a" ends up as
        // "/tmp/a"; blank lines and a lone "/" are dropped.
        QString line = lines[i].trimmed();
        line.replace(u'\\', u'/');
        if (line.isEmpty() || line == u"/"_s) {
            lines.removeAt(i);
            continue;
        }
        if (!line.startsWith(u'/'))
            line.prepend(u'/');
        lines[i] = line;
    }
    return lines.join(u"\r\n"_s);
}

// Builds HTML, so the values typed by the user are escaped. The i-Services status goes in as
// markup, without its first line break, to stay on the line of its label.
QString BuildSummary(const THostSummary &s)
{
    // "<root>" is escaped further down like a typed directory; otherwise it would be read as a tag
    // and vanish.
    const QString dir = s.remoteDir.trimmed().isEmpty() ? _("<root>") : s.remoteDir.trimmed();
    QString iserv = ReplaceFirst(s.iservStatus, u"<br>"_s, QString());
    QString sender = _("Sender email address (\"from\" field of the verification emails)");
    // Cuts the translated label at its parenthesis, leaving "Sender email address" in English.
    if (const qsizetype paren = sender.indexOf(u'('); paren >= 0)
        sender.truncate(paren);
    sender = sender.trimmed() + u": "_s;
    if (!s.smtpAccount.isEmpty())
        sender += u"<b>"_s + s.smtpAccount.toHtmlEscaped() + u"</b> (SMTP)"_s;
    else
        sender +=
            u"<b>"_s + s.testAddress.toHtmlEscaped() + u"</b> "_s + _("and") + u" PHP mail()"_s;
    const QStringList lines = {
        _("FTP Server : ") + s.server.toHtmlEscaped(),
        _("Remote directory : ") + dir.toHtmlEscaped(),
        _("FTP Login : ") + s.login.toHtmlEscaped(),
        _("FTP Password : ********"),
        s.passive ? _("FTP Mode : PASSIVE") : _("FTP Mode : ACTIVE"),
        _("Website URL : ") + s.remoteSite.toHtmlEscaped(),
        _("i-Services : ").trimmed() + u"  "_s + iserv,
        sender,
    };
    return lines.join(u"<br>"_s);
}

// The program-wide default for a host setting, empty when there is none.
static QString WebHostSetting(const QString &key)
{
    return ProgramServices().Settings().ReadString(u"WebHost"_s, key, QString());
}

// For comparison only: makes "host\www" and "host/www" count as the same server.
static QString ComparedServer(QString server)
{
    return ReplaceFirst(server, u"\\"_s, u"/"_s).trimmed();
}

// Returns false only for answer 2 to the backup question, which stops before the host settings are
// written; the caller must then not treat the wizard as finished.
bool HostFinish(TQxSite &site, const THostWizardState &s,
                const std::function<int(const QString &)> &askBackup,
                const std::function<void(const QString &)> &warning)
{
    const QString serverAndDir = GetServerAndDir(s.server, s.dirBox).trimmed();
    // The old server and login are read first, because the Set calls below overwrite them. A site
    // without a login of its own is compared by the program-wide default.
    const QString storedServer = ComparedServer(site.HostFTPServer());
    const QString storedLogin =
        QxSettings::GetOr(site, TQxSite::kRowHostLogin, WebHostSetting(u"LOGIN"_s)).trimmed();
    // Case is ignored. The directory is part of the server text, so moving from "host/a" to
    // "host/b" counts as a change of host.
    const bool changed =
        storedServer.compare(ComparedServer(serverAndDir), Qt::CaseInsensitive) != 0 ||
        storedLogin.compare(s.login.trimmed(), Qt::CaseInsensitive) != 0;
    bool hadBlog = false, hadMailingList = false, hadForm = false;
    if (changed) {
        // Noted before the capabilities are reset; needed again only for the warning at the end.
        hadBlog = site.UseISBlog();
        hadMailingList = site.UseISMailingList();
        hadForm = site.UseISForm2mail();
        site.SetIServCap(u"php"_s, icvUnknown);
        site.SetIServCap(u"phpmail"_s, icvUnknown);
        // Asks only if the site has i-Services data and its last publication used them.
        if (site.UseIServiceData() && QxSettings::Get(site, TQxSite::kRowLastPublicationUseIServ)) {
            const int answer =
                askBackup ? askBackup(_("Considering the changes made to your host configuration, "
                                        "the i-Services data located on your current host space "
                                        "could be lost.\r\n\r\nIt is HIGHLY RECOMMENDED to backup "
                                        "your i-Services data now in order to be able to restore "
                                        "them later on the new host space.\r\n\r\nDo you want to "
                                        "backup your i-Services data now ?"))
                          : 7;
            // 2 stops, 6 makes the backup, and any other answer goes on without one. A missing
            // callback supplies 7 and so goes on as well.
            if (answer == 2)
                return false;
            if (answer == 6) {
                // Must run while the site still holds the old host's settings, since the data lies
                // on that host.
                site.IS_BackupData(true, true);
                site.SetISAskForDataRestore(true);
            }
        }
    }

    QxSettings::Set(site, TQxSite::kRowHostName, s.custom ? _("<Customize>") : s.hostName);
    QxSettings::Set(site, TQxSite::kRowHostFTPServer, serverAndDir);
    QxSettings::Set(site, TQxSite::kRowRemoteSite, s.remoteSite);
    QxSettings::Set(site, TQxSite::kRowUseSSL, s.https);
    QxSettings::Set(site, TQxSite::kRowHostRemotePwd, s.remotePwd);
    QxSettings::Set(site, TQxSite::kRowHostFTPPassive, s.passive);
    QxSettings::Set(site, TQxSite::kRowHostLogin, s.login.trimmed());
    QxSettings::Set(site, TQxSite::kRowHostID, s.id.trimmed());
    // One protection of the password for every reader of the host data.
    site.SetHostPassword(s.password.trimmed());
    QxSettings::Set(site, TQxSite::kRowHostHidePassword, s.hidePassword);
    QxSettings::Set(site, TQxSite::kRowHostEncodePassword, s.encodePassword);
    QxSettings::Set(site, TQxSite::kRowHostXFiles, AddTextMarkers(NormalizeExclusions(s.xfiles)));
    // For a listed host 0 is stored, because its mode comes from the preset.
    QxSettings::Set(site, TQxSite::kRowHostFTPServerMode, s.custom ? s.protocol : 0);
    // Stores an empty name when the field does not apply, so a webspace of an earlier host does
    // not linger.
    QxSettings::Set(site, TQxSite::kRowHostSubdomain,
                    s.webspaceShown && !s.custom ? s.webspace : QString());
    // The identities confirmed in the wizard are those of this host; others go with the old one.
    QxSettings::Set(site, TQxSite::kRowHostTrustedIdentities, s.trusted.join(u' '));

    // Only these two states count as "no PHP"; an undefined status is stored as yes for both
    // capabilities. issActivatedWithNoMail gives yes for PHP and no for mail.
    const bool noPHP = s.status == issNotSupported || s.status == issNeverActivated;
    site.SetIServCap(u"php"_s, noPHP ? icvNo : icvYes);
    site.SetIServCap(u"phpmail"_s, noPHP || s.status == issActivatedWithNoMail ? icvNo : icvYes);
    site.SetModified(true);

    // A first host has no previous one to compare with.
    if (changed && !storedServer.isEmpty() && warning) {
        // A service the old host served and the new one lacks the capability for.
        const bool phpNo = site.GetIServCap(u"php"_s) == icvNo;
        // Reads back the capabilities stored just above, so this block has to stay after them.
        const bool mailNo = site.GetIServCap(u"phpmail"_s) == icvNo;
        QString lost;
        // Comments depend on PHP alone; the form and the mailing list need mail as well, so losing
        // either capability puts them on the list.
        if (hadBlog && phpNo)
            lost += u"- "_s + _("Comments") + u"<br>"_s;
        if (hadForm && (phpNo || mailNo))
            lost += u"- "_s + _("Form") + u"<br>"_s;
        if (hadMailingList && (phpNo || mailNo))
            lost += u"- "_s + _("Mailing list") + u"<br>"_s;
        if (!lost.isEmpty())
            warning(_("The following i-Services used with your previous host settings may not "
                      "work with your new settings :<br><br>%s<br>Please go to the <b>Settings > "
                      "i-Services</b> step to check your i-Services capabilities and "
                      "configuration.")
                        .replace(u"%s"_s, lost));
    }
    return true;
}
