/*
 * Decides what stands in the way of publishing or erasing a site, where the transfer goes and how
 * its end is worded. Checks turns a snapshot of the state into an ordered list of obstacles; Walk
 * goes through that list, puts questions through a callback and stops at the first obstacle that
 * ends the run or leads elsewhere. ServiceUse and Deactivated find the i-Services that are
 * switched off, and SwitchOn, the one method here that changes the site, turns one on. The methods
 * take what they need as arguments, so the caller does the actual showing, saving and
 * transferring.
 */
#include "steps/publish/uqxPublication.h"

#include "SharedUni/sNKUtilsText.h"
#include "generator/site/uqxHostTransfer.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString Quoted(const QString &text)
{
    return u'"' + text + u'"';
}

} // namespace

// The order of the list is the order in which Walk asks, so moving a check changes what the user
// sees first. Erase leaves out the checks on the optimizer, the last publication, the services,
// the password and PHP, but keeps those on home page, server, backup, connection and WebP files.
// TSender::None skips the whole first block, saving and host wizard included.
QList<TQxPublication::TCheck> TQxPublication::Checks(TSender sender, const TCheckState &s)
{
    QList<TCheck> checks;
    const bool erase = sender == TSender::Erase;
    if (sender != TSender::None) {
        if (s.hostDefined && s.siteModified)
            checks.append({TCheckId::SaveChanges,
                           _("Before publishing your website you have to save your changes.<br><br>"
                             "Do you want to save your changes now ?")});
        // Without a host the wizard is the only entry. The later checks describe a host that does
        // not exist yet, so the list ends here.
        if (!s.hostDefined) {
            checks.append({TCheckId::HostWizard, QString()});
            return checks;
        }
        if (!erase) {
            // Equal counts block too: the maximum is the first count refused.
            if (s.optimStopOn && s.optimCount >= s.optimMax)
                checks.append(
                    {TCheckId::OptimLimit,
                     _("Your site has <b>%1</b> optimization(s) not satisfied. Please verify the "
                       "site optimizer advices or change your limitation currently set to "
                       "<b>%2</b>.")
                         .arg(s.optimCount)
                         .arg(s.optimMax)});
            // publishSucceeded counts only when a result is known; otherwise a site without a
            // recorded result would be reported as failed.
            if (s.publishSucceededKnown && !s.publishSucceeded)
                checks.append({TCheckId::LastPublishFailed,
                               _("It seems that your last publication has failed or has been "
                                 "aborted.<br><br>Do you want to verify or change your host "
                                 "parameters before retrying ?")});
        }
    }
    // The text is empty because Walk does not put this check to the callback; the caller learns of
    // it from the id.
    if (!s.homePageValid)
        checks.append({TCheckId::HomePage, QString()});
    // An address of blanks counts as missing too.
    if (s.serverAddress.trimmed().isEmpty())
        checks.append({TCheckId::NoServer, _("Please configure your host before publishing")});
    if (!erase && !s.deactivatedServices.isEmpty()) {
        // Two services give two lines, each starting with "- " and ending in a line break. The
        // break added in front of the list below sets it apart from the sentence before it.
        QString list;
        for (const QString &label : s.deactivatedServices)
            list += QStringLiteral("- ") + label + CRLF;
        const QString text =
            s.deactivatedServices.size() == 1
                ? _("The following i-service is used on your website but has been deactivated "
                    ":\r\n%1\r\nWe strongly recommend to activate it for your website to work "
                    "correctly. Please click %2 to activate it automatically or click %3 if you "
                    "do not want this i-service to work on your website.")
                : _("The following i-services are used on your website but have been "
                    "deactivated :\r\n%1\r\nWe strongly recommend to activate them for your "
                    "website to work correctly. Please click %2 to activate them automatically "
                    "or click %3 if you do not want these i-services to work on your website.");
        // One arg call with three values replaces the markers in a single pass, so a percent sign
        // and digit inside a label would not be taken for a marker.
        checks.append({TCheckId::DeactivatedServices,
                       text.arg(CRLF + list, Quoted(_("Yes")), Quoted(_("No")))});
    }
    // A back office without a password would leave the server scripts open to anyone.
    if (!erase && s.usesIServices && s.adminPasswordEmpty)
        checks.append({TCheckId::AdminPassword,
                       _("Your i-Services back office has no password. Please choose one before "
                         "publishing.")});
    // The three backup problems exclude one another: the name comes first, then a location that
    // was not chosen, then one that cannot be reached. Only the first is reported, and the last
    // makes sense only once a location is defined.
    if (s.backupTicked) {
        if (s.backupName.trimmed().isEmpty())
            checks.append({TCheckId::BackupName, _("Please enter a name for your backup file.")});
        else if (s.backupFolderNotDefined)
            checks.append({TCheckId::BackupFolderUndefined,
                           _("Please select a location for the backup of your website.")});
        else if (!s.backupFolderExists)
            checks.append({TCheckId::BackupFolderMissing,
                           _("The backup location %1 is not accessible. Please check this drive "
                             "or choose another location.")
                               .arg(Quoted(s.backupFolder))});
    }
    if (!s.internetAvailable)
        checks.append({TCheckId::NoInternet,
                       _("your Internet connection must be active in order to be able to publish "
                         "your site.\r\n\r\nPlease connect your computer to Internet now, then "
                         "click OK to start publishing your site.")});
    // The mail test is offered only after PHP itself has passed, and only if forms are sent by
    // mail, so at most one of the two tests is in the list.
    if (s.usesIServices && !erase) {
        if (!s.phpCapYes)
            checks.append({TCheckId::PhpTest,
                           _("Your host configuration has not passed the PHP test yet and "
                             "i-Services like forms, emails, online orders or user comments will "
                             "not work correctly on your website.") +
                               CRLF + CRLF + _("Do you want to run the PHP test now (recommended) ?")});
        else if (s.form2mail && !s.phpMailCapYes)
            checks.append(
                {TCheckId::PhpMailTest,
                 _("Your host supports PHP scripts but the PHP email test has failed and you might "
                   "not receive any email from your website. This could be due to spam filters or "
                   "a problem on your email account you might need to check.") +
                     CRLF + CRLF + _("Do you want to run a PHP email test now (recommended) ?")});
    }
    if (s.webpRunning)
        checks.append({TCheckId::WebpUnfinished,
                       FormatText(_("All the WebP files of your site are not created yet (only "
                                    "%s done)."),
                                  s.webpDone) +
                           CRLF + CRLF + _("Do you want to continue ?")});
    return checks;
}

// Goes through the checks in order until one sets a verdict; Go means that none of them stopped
// the run. The ids reached are collected in asked, including the one that ended the walk, so its
// last entry tells the caller the reason for any verdict other than Go.
TQxPublication::TWalk TQxPublication::Walk(TSender sender, const TCheckState &state,
                                           const std::function<TAnswer(const TCheck &)> &ask)
{
    TWalk walk;
    for (const TCheck &check : Checks(sender, state)) {
        walk.asked.append(check.id);
        // The question is wrapped so that it is put only in the cases that call it. HostWizard,
        // NoServer, AdminPassword and HomePage settle their verdict without asking.
        const auto answer = [&] { return ask(check); };
        switch (check.id) {
        case TCheckId::SaveChanges:
            // Yes also ends the walk. The checks after this one have not been looked at, so the
            // caller has to save and walk again with a fresh state.
            walk.verdict = answer() == TAnswer::Yes ? TVerdict::Save : TVerdict::End;
            return walk;
        case TCheckId::HostWizard:
        case TCheckId::NoServer:
            walk.verdict = TVerdict::OpenHostWizard;
            return walk;
        case TCheckId::LastPublishFailed:
            // No means publish anyway, and the walk goes on to the next check.
            if (answer() == TAnswer::Yes) {
                walk.verdict = TVerdict::OpenHostWizard;
                return walk;
            }
            break;
        case TCheckId::DeactivatedServices:
            // Either answer continues. The wish is only noted here and the site stays unchanged;
            // since a later check can still stop the walk, the flag may be true beside a verdict
            // other than Go.
            walk.switchServicesOn = answer() == TAnswer::Yes;
            break;
        case TCheckId::AdminPassword:
            walk.verdict = TVerdict::OpenISLogin;
            return walk;
        case TCheckId::NoInternet:
            // OK stands for Yes here: it goes on without testing again.
            if (answer() != TAnswer::Yes) {
                walk.verdict = TVerdict::End;
                return walk;
            }
            break;
        case TCheckId::PhpTest:
        case TCheckId::PhpMailTest:
            // Here Yes leaves the walk for the test, and any other answer goes on without it.
            if (answer() == TAnswer::Yes) {
                walk.verdict = TVerdict::OpenPhpTest;
                return walk;
            }
            break;
        case TCheckId::WebpUnfinished:
            // This question asks whether to continue, so unlike in the PHP checks Yes is the
            // answer that goes on.
            if (answer() != TAnswer::Yes) {
                walk.verdict = TVerdict::End;
                return walk;
            }
            break;
        case TCheckId::OptimLimit:
        case TCheckId::HomePage:
        case TCheckId::BackupName:
        case TCheckId::BackupFolderUndefined:
        case TCheckId::BackupFolderMissing:
        case TCheckId::TrustIdentity:
        case TCheckId::RestoreISData:
            // HomePage carries no text, so there would be nothing to show. For the others the
            // callback runs only to display the message, and its result is dropped.
            if (check.id != TCheckId::HomePage)
                answer(); // shown, nothing to choose
            walk.verdict = TVerdict::End;
            return walk;
        }
    }
    walk.verdict = TVerdict::Go;
    return walk;
}

TQxPublication::TTarget TQxPublication::Target(const QString &address, const QString &remotePwd)
{
    QString server = address.trimmed();
    // Only the first backslash is turned, which is enough to find where the server name ends.
    if (const qsizetype backslash = server.indexOf(u'\\'); backslash >= 0)
        server[backslash] = u'/';
    TTarget target;
    const qsizetype slash = server.indexOf(u'/');
    target.server = slash < 0 ? server : server.left(slash);
    target.remoteDir = u'/' + (slash < 0 ? QString() : server.mid(slash + 1));
    // An empty directory counts as the root. The folder starts with a slash in any case, so it
    // then passes the prefix test and stays as it is.
    const QString pwd = remotePwd.isEmpty() ? QStringLiteral("/") : remotePwd;
    if (!target.remoteDir.startsWith(pwd)) {
        QString dir = (pwd + target.remoteDir).trimmed();
        // An address without a folder yields "/" alone; joined to "/home" that is "/home/", and
        // the loop brings it back to "/home".
        while (dir.endsWith(u'/'))
            dir.chop(1);
        target.remoteDir = dir;
    }
    return target;
}

QString TQxPublication::ConnectionAddress(int serverMode, const QString &login,
                                          const QString &password, const QString &server,
                                          bool encodePassword)
{
    // Modes other than 1 and 2 fall back to plain FTP, unknown values included.
    return HostConnectionAddress(serverMode == 1   ? QStringLiteral("ftps://")
                                 : serverMode == 2 ? QStringLiteral("sftp://")
                                                   : QStringLiteral("ftp://"),
                                 login, password, server, encodePassword);
}

QString TQxPublication::Criterion(TSender sender, bool ctrlShiftHeld)
{
    // Erase is tested first, so holding the keys cannot change its criterion.
    if (sender == TSender::Erase)
        return QStringLiteral("empty");
    if (sender == TSender::PublishAll || ctrlShiftHeld)
        return QStringLiteral("time");
    return QStringLiteral("size");
}

TQxPublication::TOutcome TQxPublication::Outcome(bool aborted, bool success)
{
    // An abort outranks the result: a stopped transfer is reported as stopped even if success is
    // set.
    if (aborted)
        return TOutcome::Stopped;
    return success ? TOutcome::Success : TOutcome::Failure;
}

// The result is two pairs of a sentence and the address that goes with it. The more specific
// addresses are used first: with only an activation address, the first pair is about activation
// and the second falls back to the contact sentence with web.
TQxPublication::TAdvice TQxPublication::Advice(const QString &hostName, const QString &activate,
                                               const QString &support, const QString &web)
{
    const QString info = _("For more information about your web space account and its usage "
                           "please visit the following address of your host :");
    const QString contact = _("To know more about your web space account, its usage and "
                              "recommendations, please contact your host or visit their website.");
    const QString activation = _("Please ensure that your web space has already been activated "
                                 "by visiting your host account at the following address :");
    // Without a host name the addresses are left out, and only the first sentence is filled.
    if (hostName.trimmed().isEmpty())
        return {_("Your host is not correctly saved. Please reconfigure it."), {}, {}, {}};
    if (!activate.isEmpty() && !support.isEmpty())
        return {activation, activate, info, support};
    if (!activate.isEmpty())
        return {activation, activate, contact, web};
    if (!support.isEmpty())
        return {info, support, contact, web};
    // With neither address known, the second sentence is a plain note and its address stays empty,
    // so the caller has to cope with a sentence that has no link.
    return {contact, web,
            _("Note: Some web hosts may require that you activate manually your web space "
              "account to enable the publication of your web pages."),
            {}};
}

int TQxPublication::FinalStatus(bool publishStepActive, bool failed)
{
    // While the publish step is active the result is 0 and failed is not looked at. Otherwise a
    // failure gives 3 and a success 2.
    if (publishStepActive)
        return 0;
    return failed ? 3 : 2;
}

bool TQxPublication::IsMakerHost(const QString &server)
{
    static const char *const kMakerHosts[] = {"ftp.zanvo.net", "www.zanvo.net", "files.zanvo.net"};
    // Comparing the start lets a folder or port follow the host name. The server has to come
    // without a scheme, which would push the name away from the start.
    for (const char *name : kMakerHosts)
        if (server.startsWith(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

QString TQxPublication::SuccessTitle(bool erase, bool backupTicked, bool backupFailed,
                                     const QString &elapsed)
{
    QString title = erase ? _("Success\r\nYour site has been successfully removed from your host "
                              "space")
                          : _("Congratulations\r\nYour site has been successfully published");
    // Both additions begin with a blank because they are joined straight to the title, and a
    // translation has to keep it. A publication with backup and the elapsed text "02:15" ends in
    // "published and archived (02:15)". backupFailed has no effect unless a backup was ticked.
    if (backupTicked)
        title += backupFailed ? _(" but backup has failed") : _(" and archived");
    return title + QStringLiteral(" (") + elapsed + u')';
}

QList<TQxPublication::TService> TQxPublication::Deactivated(const TServiceUse &use)
{
    // Form2mail has no usage flag, so it is listed whenever it is off; the other three also have
    // to be in use on the site. The order here is the order of the returned list.
    QList<TService> off;
    if (!use.form2mailOn)
        off.append(TService::Form2mail);
    if (use.commentsUsed && !use.commentsOn)
        off.append(TService::Comments);
    if (use.pollUsed && !use.pollOn)
        off.append(TService::Poll);
    if (use.mailingListUsed && !use.mailingListOn)
        off.append(TService::MailingList);
    return off;
}

QString TQxPublication::ServiceLabel(TService service)
{
    switch (service) {
    case TService::Form2mail:
        return _("Forms (including order form) sent by emails");
    case TService::Comments:
        return _("User comments");
    case TService::Poll:
        return _("Poll");
    case TService::MailingList:
        return _("Mailing List");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers
    // that check for it can warn when a new service lacks a label.
    return {};
}

// Comments show on a page that has them switched on, on some item (one mode) or on some
// paragraph of the main column (the other), as long as they are not disabled there.
static bool TopicShowsComments(const TQxTopic &topic)
{
    // Groups, external topics and pages with comments switched off are ruled out before any item
    // is read.
    const QString type = topic.GetType();
    if (type == QLatin1String("group") || type == QLatin1String("external") ||
        !QxSettings::Get(topic, TQxTopic::kRowEnableISBlog))
        return false;
    // Any value other than "allitems", an empty one included, selects the paragraph mode.
    const bool perItem =
        QxSettings::Get(topic.FXMLData, TQxTopic::kRowBlogMode) == QLatin1String("allitems");
    // One item or paragraph that still allows comments is enough, so the search returns at the
    // first.
    for (const TXMLTag *item : topic.Item_GetAllItems()) {
        if (perItem) {
            if (!QxSettings::Get(topic, item, QxElementRows::kRowItem_BlogDisabled))
                return true;
            // In the item mode the paragraphs' own settings do not count, so they are skipped even
            // when the item is disabled.
            continue;
        }
        // Position 2 lies outside the main column; a paragraph there does not count even if its
        // comments are enabled.
        for (const TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item))
            if (topic.BrickVal_GetPos(brickval) != 2 &&
                !QxSettings::Get(topic, brickval, QxElementRows::kRowPara_BlogDisabled))
                return true;
    }
    return false;
}

static bool TopicHoldsPoll(const TQxTopic &topic)
{
    // Unlike comments, a poll counts in whatever column its paragraph stands, and the first one
    // found ends the search.
    for (const TXMLTag *item : topic.Item_GetAllItems())
        for (const TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item))
            if (topic.BrickVal_GetFieldUsed(brickval, QStringLiteral("poll"), false))
                return true;
    return false;
}

TQxPublication::TServiceUse TQxPublication::ServiceUse(const TQxSite &site)
{
    TServiceUse use;
    use.form2mailOn = site.UseISForm2mail();
    use.commentsOn = site.UseISBlog();
    use.pollOn = site.UseISPoll();
    use.mailingListOn = site.UseISMailingList();
    // A site without a topic list keeps the usage flags at their defaults, while the four switches
    // above are read all the same.
    if (site.FTopicList)
        for (const TQxTopic *topic : site.FTopicList->Topics()) {
            // Once a flag is true, the operator skips the call, so later topics are no longer
            // searched for that service.
            use.commentsUsed = use.commentsUsed || TopicShowsComments(*topic);
            use.pollUsed = use.pollUsed || TopicHoldsPoll(*topic);
            use.mailingListUsed =
                use.mailingListUsed ||
                !QxSettings::Get(*topic, TQxTopic::kRowISMailingListUsed).isEmpty();
        }
    return use;
}

// Sets the same switches that ServiceUse reads, so a service turned on here no longer appears in a
// list that Deactivated builds from a fresh reading. Saving the site is left to the caller.
void TQxPublication::SwitchOn(TQxSite &site, TService service)
{
    switch (service) {
    case TService::Form2mail:
        site.SetUseISForm2mail(true);
        break;
    case TService::Comments:
        site.SetUseISBlog(true);
        break;
    case TService::Poll:
        site.SetUseISPoll(true);
        break;
    case TService::MailingList:
        site.SetUseISMailingList(true);
        break;
    }
}

QString TQxPublication::WebPDone(const QString &hint)
{
    // "WebP (12/40)" has its parentheses at 5 and 11, so the five characters from 6 on are
    // returned: "12/40". Without an opening one both positions are -1, and without a closing one
    // close lies below open; either way the result is empty.
    const qsizetype open = hint.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : hint.indexOf(u')', open + 1);
    return close > open ? hint.mid(open + 1, close - open - 1) : QString();
}
