#pragma once

#include "steps/shop/fqxShopPage.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QWidget;
class TDzHTMLText;

// Whether the text is an IPv4 address as the order service compares visitors' addresses: four
// whole numbers from 0 to 255 joined by "." (a final "." adds no part).
bool IsIPv4Address(const QString &text);

// The back-office page of the shop step: what the server side of the published shop keeps and
// refuses (copies of orders, the order's page in the customer's e-mail, the e-mail and IP
// addresses whose orders are refused), the online sale of download files with its limits and
// delivery e-mail, and the administrator's login of the back office. Docked, every value is
// stored as typed; shown as a dialog, OK refuses a list line or a download limit that cannot
// work.
class TQxDialogBackOffice : public TQxShopPage
{
    Q_OBJECT

public:
    TQxDialogBackOffice(QWidget *AOwner, bool bCreateAsFrame);

    // The page's change operation.
    void SetISBizOrdersModified() { SetModified(); }
    // Checks the values (dialog use only) and writes the page; false when a value is refused.
    bool SaveISBizOrders(TQxSite &site);

    // The change of an option, a list, a limit or the delivery e-mail.
    void isboModified();
    // The downloads switch and the limit buttons.
    void rbtUnlimitedDownloadsClick();
    void chkSaveOrdersClick();
    // The administrator's login and password.
    void HTMLabel2AnchorClick();
    // A link to a view of the published site's back office.
    void BackOfficeLinkClick(const QString &view);
    // Which controls the user can reach, after the two switches and the limit buttons.
    void UpdateBackOfficeControls();

    QTabWidget *pgcBO = nullptr;
    QWidget *tabOnlineOrders = nullptr;
    QWidget *tabDownloads = nullptr;
    QWidget *tabAdministration = nullptr;

    // Online Orders
    QCheckBox *chkSaveOrders = nullptr;
    QWidget *pnlOnlineOrder = nullptr;
    TDzHTMLText *HTMLabel1 = nullptr;
    QCheckBox *chkOrderEmailAddURL = nullptr;
    QLabel *lblBlacklists = nullptr;
    QLabel *lblEmailBlacklist = nullptr;
    QPlainTextEdit *mmoEmailBlacklist = nullptr;
    QLabel *lblIPBlacklist = nullptr;
    QPlainTextEdit *mmoIPBlacklist = nullptr;

    // Downloads
    QCheckBox *chkISBizDlFiles = nullptr;
    QWidget *pnlDLfile = nullptr;
    TDzHTMLText *HTMLabel3 = nullptr;
    QCheckBox *chkUseZIP = nullptr;
    QCheckBox *chkNotifyErrors = nullptr;
    QGroupBox *grpMaxDownloads = nullptr;
    QRadioButton *rbtUnlimitedDownloads = nullptr;
    QRadioButton *rbtLimitedDownloads = nullptr;
    QLineEdit *edtMaxDownloads = nullptr;
    QLabel *lblMaxDownloads = nullptr;
    QGroupBox *grpMaxDays = nullptr;
    QRadioButton *rbtUnlimitedDays = nullptr;
    QRadioButton *rbtLimitedDays = nullptr;
    QLineEdit *edtMaxDays = nullptr;
    QLabel *lblMaxDays = nullptr;
    QLabel *lblEmailTitle = nullptr;
    QLineEdit *edtEmailTitle = nullptr;
    QLabel *lblEmailMsg = nullptr;
    QPlainTextEdit *mmoEmailMsg = nullptr;

    // Administration
    TDzHTMLText *HTMLabel2 = nullptr;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;
    void changeEvent(QEvent *event) override;

private:
    // The caption and the texts the page makes of translated parts.
    void Retranslate();
    // A limit of the downloads: -1 for no limit, else the field's number (0 without one).
    static int Limit(const QRadioButton *unlimited, const QLineEdit *field);
    // Shows the refusal on its tab and keeps the dialog open.
    bool Refuse(QWidget *tab, QWidget *control, const QString &message);
};
