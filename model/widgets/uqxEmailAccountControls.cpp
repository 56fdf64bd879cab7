/*
 * Fills a mail account selector from the accounts in the current site's XML data, and can
 * preselect the default one.
 */
#include "model/widgets/uqxEmailAccountControls.h"

#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxEmailAccount.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QComboBox>

void FillComboBoxWithAccounts(QComboBox *AComboBox, bool ASelectDefault)
{
    if (!AComboBox)
        return;
    AComboBox->clear();
    AComboBox->addItem(_("PHP mail() function of your host"));
    // Set before the site is looked at, so that the selector has a valid choice even when no site
    // is open.
    AComboBox->setCurrentIndex(0);
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site || !site->FXMLData)
        return;
    const TXMLTag *accounts =
        site->FXMLData->FindTag(QStringLiteral("site.smtp_config.accounts"), true);
    for (const TXMLTag *account : accounts->FindTags(QStringLiteral("account"))) {
        const QString userName = QxSettings::Get(account, QxElementRows::kRowEmailAccount_UserName);
        // An account without a user name gets no entry, so an entry's index need not match the
        // account's position in the document.
        if (!userName.isEmpty())
            AComboBox->addItem(userName);
    }
    if (!ASelectDefault)
        return;
    const QString defaultUser = TQxEmailAccount::GetDefaultUserName();
    const int index =
        defaultUser.isEmpty() ? -1 : AComboBox->findText(defaultUser, Qt::MatchFixedString);
    AComboBox->setCurrentIndex(index < 0 ? 0 : index);
}
