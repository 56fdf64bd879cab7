/*
 * Edits the back-office settings of a shop: saved orders and blacklists, the sale of download
 * files with its limits and delivery email, and the login of the online service. Load copies the
 * site's settings into the controls, whose signals keep dependent fields enabled or disabled and
 * report changes through SetISBizOrdersModified. SaveISBizOrders takes the way back, checking
 * first and writing to the site afterwards. The page runs either as a dialog, which refuses wrong
 * entries with a message, or docked as a frame, which stores without asking. Captions put together
 * from several parts are written by Retranslate.
 */
#include "steps/shop/fqxDialogBackOffice.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxBackOffice.h"
#include "model/uqxSite.h"
#include "steps/forms/fqxDialogISAdminLogin.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// What a limit field shows while there is no limit.
const QString kProposedDownloads = u"50"_s;
const QString kProposedDays = u"30"_s;

QLabel *Heading(const QString &caption, QWidget *parent, const QString &name)
{
    auto *label = Named(new QLabel(caption, parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The lines of a list as the user sees them: a final line break starts no line of its own.
QStringList ListLines(const QString &text)
{
    // "a\nb\n" splits into "a", "b" and an empty string, and the last one is dropped. Blank lines
    // further up stay and are checked like other entries.
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

// A list as it is stored: as typed, without the final line break.
QString StoredList(const QString &text)
{
    // Takes off one break at most: "a\n\n" is stored as "a\n".
    return text.endsWith(u'\n') ? text.left(text.size() - 1) : text;
}

// A stored list as the field shows it; older documents break lines with CR LF.
QString ShownList(const QString &stored)
{
    QString text = stored;
    // The pairs go first; replacing single CRs first would turn each CR LF into two line breaks.
    // The copy is needed because replace() changes the string in place.
    return text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

// The first "<a>" of a translated text becomes the link to the view of that name.
QString WithLink(const QString &text, const QString &view)
{
    QString markup = text;
    // With the view "orders", "<a>" becomes "<a:orders>"; the closing tag stays as it is. A
    // translation without the tag is returned unchanged and simply has no link.
    const qsizetype at = markup.indexOf(u"<a>"_s);
    if (at >= 0)
        markup.replace(at, 3, u"<a:"_s + view + u'>');
    return markup;
}

QRadioButton *LimitButton(const QString &caption, QWidget *parent, const QString &name)
{
    return Named(new QRadioButton(caption, parent), name);
}

QLineEdit *LimitField(QWidget *parent, const QString &name)
{
    auto *field = Named(new QLineEdit(parent), name);
    // Nothing or up to six digits can be typed, so a typed number stays within 999999 and fits an
    // int. The field may be left empty, which Limit reports as 0.
    static const QRegularExpression digits(u"\\d{0,6}"_s);
    field->setValidator(new QRegularExpressionValidator(digits, field));
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance(u"0000000"_s) + 12);
    return field;
}

} // namespace

bool IsIPv4Address(const QString &text)
{
    QStringList parts = text.split(u'.');
    // A single dot at the end is tolerated: it leaves an empty fifth part, removed here before
    // counting.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() != 4)
        return false;
    for (const QString &part : std::as_const(parts)) {
        // The length limit also keeps toInt() below far from overflowing.
        if (part.isEmpty() || part.size() > 3)
            return false;
        // Compared by range because QChar::isDigit() would also accept the digits of other
        // scripts.
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

// Creates the controls tab by tab, lays them out and connects them last, so that building the page
// triggers none of its handlers.
TQxDialogBackOffice::TQxDialogBackOffice(QWidget *AOwner, bool bCreateAsFrame)
    : TQxShopPage(AOwner, bCreateAsFrame, "SetISBizOrdersModified")
{
    setObjectName(u"qxDialogBackOffice"_s);
    pgcBO = Named(new QTabWidget(Body()), u"pgcBO"_s);
    tabOnlineOrders = ScrolledTab(pgcBO, u"tabOnlineOrders"_s, En(N_("Online Orders")));
    tabDownloads = ScrolledTab(pgcBO, u"tabDownloads"_s, En(N_("Downloads")));
    tabAdministration = ScrolledTab(pgcBO, u"tabAdministration"_s, En(N_("Administration")));
    auto *bodyLayout = new QVBoxLayout(Body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(pgcBO);

    // Online Orders
    chkSaveOrders = Named(new QCheckBox(En(N_("Save an order copy to your web space (including "
                                              "also the purchase order's web page)")),
                                        tabOnlineOrders),
                          u"chkSaveOrders"_s);
    // Holds what depends on chkSaveOrders, so that the group can be switched as one. The check box
    // itself stays outside, or it would be disabled along with its options.
    pnlOnlineOrder = Named(new QWidget(tabOnlineOrders), u"pnlOnlineOrder"_s);
    QLabel *ordersOptions = Heading(En(N_("Options")), pnlOnlineOrder, u"lblOrdersOptions"_s);
    HTMLabel1 = Named(new TDzHTMLText(pnlOnlineOrder), u"HTMLabel1"_s);
    HTMLabel1->setWordWrap(true);
    // The link carries the name of a view, not an address to open; BackOfficeLinkClick handles the
    // click.
    HTMLabel1->AutoOpenLink = false;
    // Retranslate composes this text with its link, and likewise those of the other labels
    // excluded below.
    ExcludeFromTranslation(HTMLabel1);
    chkOrderEmailAddURL = Named(new QCheckBox(En(N_("Add the link of the purchase order's web "
                                                    "page into the email sent to the customer")),
                                              pnlOnlineOrder),
                                u"chkOrderEmailAddURL"_s);
    QLabel *restrictions =
        Heading(En(N_("Submit form restrictions")), pnlOnlineOrder, u"lblRestrictions"_s);
    lblBlacklists = Named(new QLabel(En(N_("Orders sent from these email addresses or from these "
                                           "IP addresses are refused.")),
                                     pnlOnlineOrder),
                          u"lblBlacklists"_s);
    lblBlacklists->setWordWrap(true);
    lblEmailBlacklist =
        Named(new QLabel(En(N_("List of blacklisted emails (one per line)")), pnlOnlineOrder),
              u"lblEmailBlacklist"_s);
    mmoEmailBlacklist = Named(new QPlainTextEdit(pnlOnlineOrder), u"mmoEmailBlacklist"_s);
    lblIPBlacklist =
        Named(new QLabel(En(N_("List of blacklisted IPs (one per line)")), pnlOnlineOrder),
              u"lblIPBlacklist"_s);
    mmoIPBlacklist = Named(new QPlainTextEdit(pnlOnlineOrder), u"mmoIPBlacklist"_s);
    for (QPlainTextEdit *list : {mmoEmailBlacklist, mmoIPBlacklist}) {
        // Tab moves on to the next control instead of putting a tab character into an entry.
        list->setTabChangesFocus(true);
        // Without wrapping, one line on the screen is one entry of the list.
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        list->setMinimumHeight(list->fontMetrics().lineSpacing() * 5 + 12);
    }
    {
        auto *panel = new QGridLayout(pnlOnlineOrder);
        // The left margin indents the options below the check box they depend on.
        panel->setContentsMargins(20, 0, 0, 0);
        panel->addWidget(ordersOptions, 0, 0, 1, 2);
        panel->addWidget(HTMLabel1, 1, 0, 1, 2);
        panel->addWidget(chkOrderEmailAddURL, 2, 0, 1, 2);
        panel->addWidget(restrictions, 3, 0, 1, 2);
        panel->addWidget(lblBlacklists, 4, 0, 1, 2);
        panel->addWidget(lblEmailBlacklist, 5, 0);
        panel->addWidget(lblIPBlacklist, 5, 1);
        panel->addWidget(mmoEmailBlacklist, 6, 0);
        panel->addWidget(mmoIPBlacklist, 6, 1);
        auto *tab = new QVBoxLayout(tabOnlineOrders);
        tab->addWidget(chkSaveOrders);
        tab->addWidget(pnlOnlineOrder);
        tab->addStretch();
    }

    // Downloads
    chkISBizDlFiles = Named(new QCheckBox(tabDownloads), u"chkISBizDlFiles"_s);
    QFont bold = chkISBizDlFiles->font();
    bold.setBold(true);
    chkISBizDlFiles->setFont(bold);
    chkSaveOrders->setFont(bold);
    pnlDLfile = Named(new QWidget(tabDownloads), u"pnlDLfile"_s);
    QLabel *dlOptions = Heading(En(N_("Options")), pnlDLfile, u"lblDownloadsOptions"_s);
    HTMLabel3 = Named(new TDzHTMLText(pnlDLfile), u"HTMLabel3"_s);
    HTMLabel3->setWordWrap(true);
    HTMLabel3->AutoOpenLink = false;
    ExcludeFromTranslation(HTMLabel3);
    chkUseZIP = Named(
        new QCheckBox(En(N_("Convert each download file to a compressed ZIP file ")), pnlDLfile),
        u"chkUseZIP"_s);
    chkNotifyErrors =
        Named(new QCheckBox(En(N_("Notify by email when a download request fails")), pnlDLfile),
              u"chkNotifyErrors"_s);
    QLabel *limits = Heading(En(N_("Downloads limitations")), pnlDLfile, u"lblLimitations"_s);
    grpMaxDownloads =
        Named(new QGroupBox(En(N_("Maximum number of downloads for a purchased file")), pnlDLfile),
              u"grpMaxDownloads"_s);
    // Each pair of limit buttons has its own group box as parent, so choosing a download limit
    // does not clear the choice of a period.
    rbtUnlimitedDownloads =
        LimitButton(En(N_("No limit")), grpMaxDownloads, u"rbtUnlimitedDownloads"_s);
    rbtLimitedDownloads =
        LimitButton(En(N_("Limited to")), grpMaxDownloads, u"rbtLimitedDownloads"_s);
    edtMaxDownloads = LimitField(grpMaxDownloads, u"edtMaxDownloads"_s);
    lblMaxDownloads = Named(new QLabel(grpMaxDownloads), u"lblMaxDownloads"_s);
    ExcludeFromTranslation(lblMaxDownloads);
    grpMaxDays =
        Named(new QGroupBox(En(N_("Maximum download period for a purchased file")), pnlDLfile),
              u"grpMaxDays"_s);
    rbtUnlimitedDays = LimitButton(En(N_("No limit")), grpMaxDays, u"rbtUnlimitedDays"_s);
    rbtLimitedDays = LimitButton(En(N_("Limited to")), grpMaxDays, u"rbtLimitedDays"_s);
    edtMaxDays = LimitField(grpMaxDays, u"edtMaxDays"_s);
    lblMaxDays = Named(new QLabel(grpMaxDays), u"lblMaxDays"_s);
    ExcludeFromTranslation(lblMaxDays);
    // Lays out one limit group: "No limit" on its own line, then the other button, its number
    // field and the unit side by side.
    const auto limitRows = [](QGroupBox *group, QRadioButton *none, QRadioButton *limited,
                              QLineEdit *field, QLabel *unit) {
        auto *rows = new QVBoxLayout(group);
        rows->addWidget(none);
        auto *row = new QHBoxLayout;
        row->setSpacing(1);
        row->addWidget(limited);
        row->addWidget(field);
        row->addSpacing(8);
        row->addWidget(unit);
        row->addStretch();
        rows->addLayout(row);
    };
    limitRows(grpMaxDownloads, rbtUnlimitedDownloads, rbtLimitedDownloads, edtMaxDownloads,
              lblMaxDownloads);
    limitRows(grpMaxDays, rbtUnlimitedDays, rbtLimitedDays, edtMaxDays, lblMaxDays);
    QLabel *delivery = Heading(En(N_("Delivery email")), pnlDLfile, u"lblDeliveryEmail"_s);
    lblEmailTitle = Named(new QLabel(En(N_("Title")), pnlDLfile), u"lblEmailTitle"_s);
    edtEmailTitle = Named(new QLineEdit(pnlDLfile), u"edtEmailTitle"_s);
    lblEmailMsg = Named(new QLabel(En(N_("Message")), pnlDLfile), u"lblEmailMsg"_s);
    mmoEmailMsg = Named(new QPlainTextEdit(pnlDLfile), u"mmoEmailMsg"_s);
    mmoEmailMsg->setTabChangesFocus(true);
    mmoEmailMsg->setMinimumHeight(mmoEmailMsg->fontMetrics().lineSpacing() * 6 + 12);
    {
        auto *panel = new QGridLayout(pnlDLfile);
        panel->setContentsMargins(20, 0, 0, 0);
        panel->setColumnStretch(1, 1);
        int row = 0;
        panel->addWidget(dlOptions, row++, 0, 1, 2);
        panel->addWidget(HTMLabel3, row++, 0, 1, 2);
        panel->addWidget(chkUseZIP, row++, 0, 1, 2);
        panel->addWidget(chkNotifyErrors, row++, 0, 1, 2);
        panel->addWidget(limits, row++, 0, 1, 2);
        panel->addWidget(grpMaxDownloads, row++, 0, 1, 2);
        panel->addWidget(grpMaxDays, row++, 0, 1, 2);
        panel->addWidget(delivery, row++, 0, 1, 2);
        // The row is advanced only with the second widget, so that label and field share a line.
        panel->addWidget(lblEmailTitle, row, 0);
        panel->addWidget(edtEmailTitle, row++, 1);
        panel->addWidget(lblEmailMsg, row, 0, Qt::AlignTop);
        panel->addWidget(mmoEmailMsg, row++, 1);
        auto *tab = new QVBoxLayout(tabDownloads);
        tab->addWidget(chkISBizDlFiles);
        tab->addWidget(pnlDLfile);
        tab->addStretch();
    }

    // Administration
    HTMLabel2 = Named(new TDzHTMLText(tabAdministration), u"HTMLabel2"_s);
    HTMLabel2->AutoOpenLink = false;
    ExcludeFromTranslation(HTMLabel2);
    {
        auto *tab = new QVBoxLayout(tabAdministration);
        tab->addWidget(HTMLabel2);
        tab->addStretch();
    }

    // toggled also reports changes made by code, so setChecked() in Load runs these handlers too
    // whenever it changes a state.
    connect(chkSaveOrders, &QCheckBox::toggled, this, [this] { chkSaveOrdersClick(); });
    connect(chkISBizDlFiles, &QCheckBox::toggled, this, [this] { rbtUnlimitedDownloadsClick(); });
    // A choice among buttons is one change: the button that leaves its state says nothing.
    for (QRadioButton *button :
         {rbtUnlimitedDownloads, rbtLimitedDownloads, rbtUnlimitedDays, rbtLimitedDays})
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                rbtUnlimitedDownloadsClick();
        });
    for (QCheckBox *box : {chkOrderEmailAddURL, chkNotifyErrors, chkUseZIP})
        connect(box, &QCheckBox::toggled, this, [this] { isboModified(); });
    for (QPlainTextEdit *text : {mmoEmailBlacklist, mmoIPBlacklist, mmoEmailMsg})
        connect(text, &QPlainTextEdit::textChanged, this, [this] { isboModified(); });
    // textEdited reports typing but not setText(), so the titles and numbers filled in by Load do
    // not count as edits. The textChanged signal of the lists and the message above makes no such
    // difference.
    for (QLineEdit *field : {edtMaxDownloads, edtMaxDays, edtEmailTitle})
        connect(field, &QLineEdit::textEdited, this, [this] { isboModified(); });
    for (TDzHTMLText *link : {HTMLabel1, HTMLabel3})
        connect(link, &TDzHTMLText::LinkClicked, this,
                [this](const QString &view) { BackOfficeLinkClick(view); });
    connect(HTMLabel2, &TDzHTMLText::LinkClicked, this, [this] { HTMLabel2AnchorClick(); });

    pgcBO->setCurrentIndex(0);
    Retranslate();
    FinishConstruction();
}

// Runs at construction, on each Load and at a change of language, so it may only set texts and
// sizes and must stay repeatable.
void TQxDialogBackOffice::Retranslate()
{
    const QString language = GetUILanguage();
    // English and German put "e-Commerce" before "Back-Office"; the other languages take the
    // reverse order.
    setWindowTitle(language == u"en"_s || language == u"de"_s
                       ? _("e-Commerce") + u' ' + _("Back-Office")
                       : _("Back-Office") + u' ' + _("e-Commerce"));
    HTMLabel1->SetText(WithLink(_("You can view, retrieve or delete the latest order files saved "
                                  "directly from the <a>orders login page of your host "
                                  "space</a>."),
                                u"orders"_s));
    HTMLabel3->SetText(WithLink(_("You can view and manage the orders related to your download "
                                  "files directly from your <a>download files' backoffice</a>"),
                                u"dlfiles"_s));
    // The caption contains "&", which has to be escaped before it goes into markup. The link tags
    // are added afterwards so that they are not escaped themselves.
    HTMLabel2->SetText(u"<a:login>"_s +
                       _("View or modify the i-Service login & password").toHtmlEscaped() +
                       u"</a>"_s);
    chkISBizDlFiles->setText(UpperFirstChar(_("online sale of files to download")));
    lblMaxDownloads->setText(_("Downloads").toLower());
    lblMaxDays->setText(_("Days").toLower());
    // The number field follows the button directly, so the button is fitted again to its caption.
    for (QRadioButton *button : {rbtLimitedDownloads, rbtLimitedDays})
        AutoSizeRadioButton(button);
}

void TQxDialogBackOffice::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TQxShopPage::changeEvent(event);
}

void TQxDialogBackOffice::Load(TQxSite &site)
{
    chkSaveOrders->setChecked(site.UseISForm2mailSaveOrders());
    chkOrderEmailAddURL->setChecked(site.OrderEmailAddURL());
    mmoEmailBlacklist->setPlainText(ShownList(site.OrderFormEmailBlacklist()));
    mmoIPBlacklist->setPlainText(ShownList(site.OrderFormIPBlacklist()));
    // Called directly because setChecked() sends no signal when the box already had that state,
    // and the dependent controls must be brought in line either way.
    chkSaveOrdersClick();

    Retranslate();
    chkISBizDlFiles->setChecked(site.UseISDownloadFilesOrders());
    chkUseZIP->setChecked(site.ISDownloadFiles_UseZIP());
    chkNotifyErrors->setChecked(site.ISDownloadFiles_NotifyErrors());

    // A negative value means no limit. The field then shows the proposed number, ready for a
    // switch to "Limited to": -1 selects "No limit" and shows 50 downloads or 30 days, while 10
    // selects "Limited to" and shows 10.
    const auto showLimit = [](int value, QRadioButton *none, QRadioButton *limited,
                              QLineEdit *field, const QString &proposed) {
        if (value < 0) {
            none->setChecked(true);
            field->setText(proposed);
        } else {
            limited->setChecked(true);
            field->setText(QString::number(value));
        }
    };
    showLimit(site.ISDownloadFiles_MaxDownloads(), rbtUnlimitedDownloads, rbtLimitedDownloads,
              edtMaxDownloads, kProposedDownloads);
    showLimit(site.ISDownloadFiles_MaxDays(), rbtUnlimitedDays, rbtLimitedDays, edtMaxDays,
              kProposedDays);

    edtEmailTitle->setText(site.GetDeliveryEmailTitle(QString(), false));
    mmoEmailMsg->setPlainText(site.GetDeliveryEmailMsg(QString(), false));

    // Settles the enabled state once more from the final choices, as buttons that did not change
    // sent no signal.
    UpdateBackOfficeControls();
}

void TQxDialogBackOffice::UpdateBackOfficeControls()
{
    const bool downloads = chkISBizDlFiles->isChecked();
    // The panel as a whole comes first; the number fields are adjusted after it, so that a field
    // whose limit is not in use ends up disabled although its panel is enabled.
    EnableControls(pnlDLfile, {}, downloads, true);
    if (downloads) {
        const bool limitedDownloads = rbtLimitedDownloads->isChecked();
        edtMaxDownloads->setEnabled(limitedDownloads);
        lblMaxDownloads->setEnabled(limitedDownloads);
        const bool limitedDays = rbtLimitedDays->isChecked();
        edtMaxDays->setEnabled(limitedDays);
        lblMaxDays->setEnabled(limitedDays);
    }
    EnableControls(pnlOnlineOrder, {}, chkSaveOrders->isChecked(), true);
}

void TQxDialogBackOffice::isboModified()
{
    SetISBizOrdersModified();
}

// Serves the download check box and the four limit buttons, whose changes affect which controls
// are enabled. Edits without that effect go to isboModified.
void TQxDialogBackOffice::rbtUnlimitedDownloadsClick()
{
    UpdateBackOfficeControls();
    SetISBizOrdersModified();
}

void TQxDialogBackOffice::chkSaveOrdersClick()
{
    HTMLabel1->setEnabled(chkSaveOrders->isChecked());
    UpdateBackOfficeControls();
    SetISBizOrdersModified();
}

// Counts as a change of the page only when the login dialog reports one by returning true.
void TQxDialogBackOffice::HTMLabel2AnchorClick()
{
    if (EditISAdminLogin(this, kISHelpAdminLogin))
        SetISBizOrdersModified();
}

// The view is the name that Retranslate put into the link, "orders" or "dlfiles". Without a site
// the click has no effect.
void TQxDialogBackOffice::BackOfficeLinkClick(const QString &view)
{
    if (TQxSite *site = Site())
        OpenBackOfficeView(*site, view);
}

// Gives -1 for no limit, whatever number the field shows, and 0 for a field without a number. With
// "Limited to", "7" gives 7 and an empty field 0; what a 0 means is left to SaveISBizOrders.
int TQxDialogBackOffice::Limit(const QRadioButton *unlimited, const QLineEdit *field)
{
    if (unlimited->isChecked())
        return -1;
    bool isNumber = false;
    const int value = field->text().toInt(&isNumber);
    return isNumber ? value : 0;
}

// Brings up the tab with the wrong entry, shows the message and puts the focus on the control. The
// result is always false, so a check can return it directly as the outcome of saving.
bool TQxDialogBackOffice::Refuse(QWidget *tab, QWidget *control, const QString &message)
{
    // The tab's content lies in a scroll area, which is the page of the tab control.
    for (QWidget *page = tab; page; page = page->parentWidget()) {
        // indexOf() gives -1 for the content and whatever lies between it and the page, so the
        // loop climbs the parents until the tab control knows the widget.
        if (pgcBO->indexOf(page) >= 0) {
            pgcBO->setCurrentWidget(page);
            break;
        }
    }
    QApplication::beep();
    qxMessageDlg(message, mtError, TQxMsgDlgButtons::OK);
    control->setFocus();
    return false;
}

bool TQxDialogBackOffice::Save(TQxSite &site)
{
    return SaveISBizOrders(site);
}

// Makes every check before the first setter: when it returns false, the site is unchanged and at
// most the blacklist fields have been tidied.
bool TQxDialogBackOffice::SaveISBizOrders(TQxSite &site)
{
    const bool saveOrders = chkSaveOrders->isChecked();
    const bool downloads = chkISBizDlFiles->isChecked();
    int maxDownloads = -1;
    int maxDays = -1;
    // Docked, the blacklists are stored as typed, without a check or a message.
    if (!FCreateAsFrame) {
        const QString emails = mmoEmailBlacklist->toPlainText();
        if (!emails.isEmpty()) {
            QStringList lines = ListLines(emails);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // Blanks around an email entry are removed rather than refused.
                lines[i] = lines.at(i).trimmed();
                // The order service compares addresses in lower case: an upper-case letter
                // blocks the same address.
                if (!MatchesEmailPattern(lines.at(i).toLower())) {
                    const QString line = lines.at(i);
                    // Shows the entries checked so far without their outer blanks; those after the
                    // refused one are still as typed.
                    mmoEmailBlacklist->setPlainText(lines.join(u'\n'));
                    return Refuse(tabOnlineOrders, mmoEmailBlacklist,
                                  _("Email blacklist error : ") + line + u"\r\n"_s +
                                      _("Please enter a valid email address"));
                }
            }
            mmoEmailBlacklist->setPlainText(lines.join(u'\n'));
        }
        const QString addresses = mmoIPBlacklist->toPlainText();
        // IP entries are checked only for a site that uses the i-Services. They are not trimmed
        // first, unlike the emails, so a blank at either end is refused.
        if (site.UseIServices() && !addresses.isEmpty()) {
            for (const QString &line : ListLines(addresses)) {
                if (!IsIPv4Address(line))
                    return Refuse(tabOnlineOrders, mmoIPBlacklist,
                                  _("IP blacklist error : ") + line + u"\r\n"_s +
                                      _("Please enter a valid IP address") + u" ("_s + line + u')');
            }
        }
        mmoIPBlacklist->setPlainText(StoredList(mmoIPBlacklist->toPlainText()));
    }
    // With downloads switched off the limits are neither read nor checked, so a leftover empty
    // field cannot block saving.
    if (downloads) {
        maxDownloads = Limit(rbtUnlimitedDownloads, edtMaxDownloads);
        maxDays = Limit(rbtUnlimitedDays, edtMaxDays);
        // The unit is put into the sentence in lower case, as in "The number of downloads has to
        // be...".
        const auto refuseLimit = [this](QLineEdit *field, const QString &unit) {
            return Refuse(tabDownloads, field,
                          FormatText(_("The number of %s has to be greater than or equal to 1"),
                                     unit.toLower()));
        };
        // "Limited to" with an empty field or a 0 arrives here as 0. The dialog refuses it,
        // downloads before days, so one message appears at a time.
        if (FCreateAsFrame) {
            // Docked, an empty or zero limit is stored as no limit.
            if (maxDownloads == 0)
                maxDownloads = -1;
            if (maxDays == 0)
                maxDays = -1;
        } else if (maxDownloads != -1 && maxDownloads < 1) {
            return refuseLimit(edtMaxDownloads, _("Downloads"));
        } else if (maxDays != -1 && maxDays < 1) {
            return refuseLimit(edtMaxDays, _("Days"));
        }
    }

    site.SetUseISForm2mailSaveOrders(saveOrders);
    // With the option off its dependent settings are not written, so the site keeps the former
    // ones for when it is switched on again.
    if (saveOrders) {
        site.SetOrderEmailAddURL(chkOrderEmailAddURL->isChecked());
        // The final line break is removed here as well because a docked page skips the tidying
        // above.
        site.SetOrderFormEmailBlacklist(StoredList(mmoEmailBlacklist->toPlainText()));
        site.SetOrderFormIPBlacklist(StoredList(mmoIPBlacklist->toPlainText()));
    }
    site.SetUseISDownloadFilesOrders(downloads);
    // The same rule as for the orders: limits and delivery email stay as they were while the sale
    // of files is off. Here -1 is stored for a limit that is not wanted, the value Load reads back
    // as "No limit".
    if (downloads) {
        site.SetISDownloadFiles_UseZIP(chkUseZIP->isChecked());
        site.SetISDownloadFiles_NotifyErrors(chkNotifyErrors->isChecked());
        site.SetISDownloadFiles_MaxDownloads(maxDownloads);
        site.SetISDownloadFiles_MaxDays(maxDays);
        site.SetDeliveryEmailTitle(edtEmailTitle->text());
        site.SetDeliveryEmailMsg(mmoEmailMsg->toPlainText());
    }
    return true;
}
