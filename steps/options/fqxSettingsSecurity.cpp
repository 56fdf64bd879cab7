// The security and HTML page of the options step.
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "steps/forms/fqxDialogCaptcha.h"
#include "steps/forms/fqxDialogHtmlHead.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These three numbers go to GetWebLinkURL, which turns them into the address that ShellOpenURL or
// a message dialog's help uses. The SSL one serves the help button beside the date as well as the
// messages of both certificate checks.
constexpr int kSecureSiteHelp = 73;
constexpr int kSiteFieldHelp = 18;
constexpr int kWatermarkHelp = 49;

// Appends the box to the layout at once, so the order of the calls is the order of the rows on the
// page. Nothing is connected here; BuildSecurityTab wires the signals once all its widgets exist.
QCheckBox *SecurityBox(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1StringView(name));
    layout->addWidget(box);
    return box;
}

// In a vertical layout a push button takes the full width of the page, so the caller still has to
// set its alignment, as BuildSecurityTab does in a loop after the last button is made.
QPushButton *SecurityButton(QWidget *parent, QLayout *layout, const char *name,
                            const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1StringView(name));
    layout->addWidget(button);
    return button;
}

// The address inside the text's anchor is ignored: the handler drops its argument and opens the
// page numbered by link. That is why the texts can carry a dummy href, which only makes the words
// clickable. The note is also the connection's context, so the connection ends with the widget.
TDzHTMLText *SecurityNote(QWidget *parent, QLayout *layout, const char *name, const QString &text,
                          int link)
{
    auto *note = new TDzHTMLText(parent);
    note->setObjectName(QLatin1StringView(name));
    note->SetText(text);
    layout->addWidget(note);
    QObject::connect(note, &TDzHTMLText::LinkClicked, note,
                     [link](const QString &) { ShellOpenURL(GetWebLinkURL(link)); });
    return note;
}

// The first letter in upper case, as the advice heading reads.
QString Capitalized(QString text)
{
    // An empty string has no first character to write to, so it is returned as it came.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

// Both certificate checks ask the host through this replaceable function, so another probe can be
// put in its place without touching them. A probe returns the expiry date, or 0 when it found
// none; the callers test for exactly that 0.
std::function<TDateTime(const TQxSite &site)> TQxMainFrameSettings::FSSLDateProbe =
    [](const TQxSite &site) { return site.GetSSLExpDateFromHost(); };

// Creates the widgets in page order and then connects them; the values come later from the Load
// methods. It relies on the lylHTML entry already having a scroll area whose widget carries a
// QVBoxLayout, since page, body and layout are used without a test.
void TQxMainFrameSettings::BuildSecurityTab()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lylHTML"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());

    chkDisableRobots = SecurityBox(body, layout, "chkDisableRobots",
                                   _("Disable search engine indexing of this website"));
    chkDisableRightClick = SecurityBox(
        body, layout, "chkDisableRightClick",
        _("Disable right click menu on your website to avoid leeching of your images"));
    chkEncryptEmailInForms = SecurityBox(body, layout, "chkEncryptEmailInForms",
                                         _("Encrypt the email addresses contained inside the HTML "
                                           "source code (recommended to fight spam robots)"));

    auto *captchaRow = new QHBoxLayout;
    chkEnableCaptcha = new QCheckBox(_("Add a \"captcha\" verification code to your forms"), body);
    chkEnableCaptcha->setObjectName(u"chkEnableCaptcha"_s);
    captchaRow->addWidget(chkEnableCaptcha);
    // The doubled ampersand shows as a single one; a lone ampersand in a button's text would mark
    // a keyboard shortcut instead.
    lylCaptchaConfig = new QPushButton(_("(captcha help && configuration)"), body);
    lylCaptchaConfig->setObjectName(u"lylCaptchaConfig"_s);
    lylCaptchaConfig->setFlat(true);
    lylCaptchaConfig->setCursor(Qt::PointingHandCursor);
    // Hidden until the captcha box is ticked. LoadSecuritySwitches and chkEnableCaptchaClick both
    // set the visibility from that box.
    lylCaptchaConfig->hide();
    captchaRow->addWidget(lylCaptchaConfig);
    captchaRow->addStretch();
    layout->addLayout(captchaRow);

    auto *sslRow = new QHBoxLayout;
    chkUseSSL = new QCheckBox(_("A SSL certificate is installed on your hosting and expires on:"),
                              body);
    chkUseSSL->setObjectName(u"chkUseSSL"_s);
    sslRow->addWidget(chkUseSSL);
    dtpSSLExpDate = new QDateTimeEdit(body);
    dtpSSLExpDate->setObjectName(u"dtpSSLExpDate"_s);
    dtpSSLExpDate->setCalendarPopup(true);
    sslRow->addWidget(dtpSSLExpDate);
    sbtCheckSSLExpDate = new QToolButton(body);
    sbtCheckSSLExpDate->setObjectName(u"sbtCheckSSLExpDate"_s);
    sbtCheckSSLExpDate->setIcon(ProgramIcon(u"refresh"_s));
    // The refresh button belongs to the ticked state and the help button to the unticked one;
    // ShowSSLControls swaps them.
    sbtCheckSSLExpDate->hide();
    sslRow->addWidget(sbtCheckSSLExpDate);
    imgSSLHelp = new QToolButton(body);
    imgSSLHelp->setObjectName(u"imgSSLHelp"_s);
    imgSSLHelp->setIcon(ProgramIcon(u"help-circle-outline"_s));
    imgSSLHelp->setToolTip(_("Help"));
    sslRow->addWidget(imgSSLHelp);
    sslRow->addStretch();
    layout->addLayout(sslRow);

    btnHtmlHead = SecurityButton(body, layout, "btnHtmlHead", _("<HEAD> section..."));
    chkUsePhpSessionStart = SecurityBox(body, layout, "chkUsePhpSessionStart",
                                        _("Start each PHP page with a call to session_start()"));
    PngSpeedButton1 = SecurityButton(body, layout, "PngSpeedButton1", _("Fields editor..."));
    // xgettext:no-c-format
    HTMLabel11 = SecurityNote(body, layout, "HTMLabel11",
                              _("A field is a tag like %ADDRESS% inserted in your content that will "
                                "be replaced by a text or script value when Zanvo generates your "
                                "website. <a href=\"dummy\">More...</a>"),
                              kSiteFieldHelp);
    sbtWatermarkPics =
        SecurityButton(body, layout, "sbtWatermarkPics", _("Watermark your pictures..."));
    lylWatermarks = SecurityNote(
        body, layout, "lylWatermarks",
        _("Use a watermark to add a copyright text overlay on all the pictures of your entire "
          "website. If you want watermarks to be only applied to a specific topic use the "
          "watermark feature directly from this topic. <a href=\"dummy\">More...</a>"),
        kWatermarkHelp);
    // Keeps the three buttons at their natural width on the left instead of stretched across the
    // page.
    for (QPushButton *button : {btnHtmlHead, PngSpeedButton1, sbtWatermarkPics})
        layout->setAlignment(button, Qt::AlignLeft);

    // The boxes listen to clicked, not toggled, because setChecked does not emit clicked. The Load
    // methods can therefore fill the boxes without their values coming back as edits by the user.
    connect(chkDisableRobots, &QCheckBox::clicked, this, [this] {
        EditSite([this](TQxSite &site) {
            site.SetDisableRobots(chkDisableRobots->isChecked());
            site.SetModified(true);
            // The sitemap rules follow the indexing switch, so their controls are refreshed within
            // the same edit, after the site has taken the new value.
            UpdateSitemapControls();
        });
    });
    connect(chkDisableRightClick, &QCheckBox::clicked, this, [this] {
        EditSite([this](TQxSite &site) {
            site.SetDisableRightClick(chkDisableRightClick->isChecked());
            site.SetModified(true);
        });
    });
    connect(chkEncryptEmailInForms, &QCheckBox::clicked, this,
            [this] { chkEncryptEmailInFormsClick(); });
    connect(chkEnableCaptcha, &QCheckBox::clicked, this, [this] { chkEnableCaptchaClick(); });
    // Passing false tells the dialog method that the box was not just ticked, so cancelling leaves
    // the captcha switched on.
    connect(lylCaptchaConfig, &QPushButton::clicked, this, [this] { OpenCaptchaDialog(false); });
    connect(chkUseSSL, &QCheckBox::clicked, this, [this] { chkUseSSLClick(); });
    // Unlike clicked, dateTimeChanged also fires when code sets the date. The places that call
    // setDateTime on this editor therefore block its signals first, or the value would be written
    // straight back to the site.
    connect(dtpSSLExpDate, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &value) {
        EditSite([&value](TQxSite &site) { site.SetSSLExpDate(QDateTimeToDateTime(value)); });
    });
    connect(sbtCheckSSLExpDate, &QToolButton::clicked, this, [this] { sbtCheckSSLExpDateClick(); });
    connect(imgSSLHelp, &QToolButton::clicked, this,
            [] { ShellOpenURL(GetWebLinkURL(kSecureSiteHelp)); });
    connect(btnHtmlHead, &QPushButton::clicked, this, [this] { btnHtmlHeadClick(); });
    connect(chkUsePhpSessionStart, &QCheckBox::clicked, this, [this] {
        EditSite([this](TQxSite &site) {
            site.SetUsePhpSessionStart(chkUsePhpSessionStart->isChecked());
            site.SetModified(true);
        });
    });
    connect(PngSpeedButton1, &QPushButton::clicked, this, [this] {
        TQxDialogSiteFieldsArgs args;
        args.AOwner = this;
        OpenDialogSiteFields(args);
    });
    connect(sbtWatermarkPics, &QPushButton::clicked, this, [this] {
        TQxDialogWatermarkArgs args;
        args.AOwner = this;
        args.AImgEditMode = 2;
        OpenDialogWatermark(args);
    });
}

// The box must be set before the link beside it, because the link's visibility is read from the
// box and not from the site.
void TQxMainFrameSettings::LoadSecuritySwitches(TQxSite &site)
{
    chkDisableRightClick->setChecked(site.DisableRightClick());
    chkEncryptEmailInForms->setChecked(site.EncryptEmails());
    chkEnableCaptcha->setChecked(site.EnableCaptcha());
    lylCaptchaConfig->setVisible(chkEnableCaptcha->isChecked());
}

// Before the sitemap rules, which follow the indexing switch.
void TQxMainFrameSettings::LoadRobotsAndSession(TQxSite &site)
{
    chkDisableRobots->setChecked(site.DisableRobots());
    chkUsePhpSessionStart->setChecked(site.UsePhpSessionStart());
}

void TQxMainFrameSettings::LoadSecureSite(TQxSite &site)
{

    // A certificate's date means something only for a site that has been on its host.
    const bool published = QxSettings::IsStored(site, QxSettings::SiteBase(site),
                                                TQxSite::kRowLastPublicationDate);
    // A site without a stored publication date gets the box disabled and unticked whatever its own
    // SSL flag says. With UseSSL true and no such date, published is false, so the date is greyed
    // and the help button shows. The site's flag itself is not changed here.
    chkUseSSL->setEnabled(published);
    chkUseSSL->setChecked(published && site.UseSSL());
    ShowSSLControls(chkUseSSL->isChecked());
    // Holds back dateTimeChanged until the method returns, so that showing the stored date does
    // not count as entering one.
    QSignalBlocker quiet(dtpSSLExpDate);
    dtpSSLExpDate->setDateTime(DateTimeToQDateTime(site.SSLExpDate()));
}

// The date can be edited only while SSL is on. The refresh and help buttons exclude each other: on
// shows refresh, off shows help.
void TQxMainFrameSettings::ShowSSLControls(bool on)
{
    dtpSSLExpDate->setEnabled(on);
    sbtCheckSSLExpDate->setVisible(on);
    imgSSLHelp->setVisible(!on);
}

void TQxMainFrameSettings::chkEncryptEmailInFormsClick()
{
    EditSite([this](TQxSite &site) {
        const bool on = chkEncryptEmailInForms->isChecked();
        site.SetEncryptEmails(on);
        site.SetModified(true);
        // The warning comes only when encryption is switched off, and after the choice is stored.
        // It offers nothing but OK, so it informs and cannot undo the click.
        if (!on)
            qxMessageDlg(_("Warning").toUpper() + u":<br>"_s + site.GetAdviceMsg(11, false, true),
                         mtWarning, TQxMsgDlgButtons::OK);
    });
}

void TQxMainFrameSettings::chkEnableCaptchaClick()
{
    EditSite([this](TQxSite &site) {
        // Ticking the box while the output folder has no _scripts/captcha directory opens the
        // configuration at once. If the directory exists, the captcha is simply switched on.
        if (chkEnableCaptcha->isChecked() &&
            !QDir(site.OutputDir() + u"_scripts/captcha"_s).exists())
            OpenCaptchaDialog(true);
        // The box is read again rather than remembered from above, because a cancelled dialog has
        // unticked it by now. Tick, then cancel: isChecked() is false here, the link stays hidden
        // and the site stores false.
        lylCaptchaConfig->setVisible(chkEnableCaptcha->isChecked());
        site.SetEnableCaptcha(chkEnableCaptcha->isChecked());
        site.SetModified(true);
    });
}

// fromCheckBox says whether the dialog opened because the box was just ticked. Only then does
// leaving it without accepting untick the box; the caller is expected to read the box afterwards
// and store the result.
void TQxMainFrameSettings::OpenCaptchaDialog(bool fromCheckBox)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    TQxDialogCaptcha dialog(this, site);
    if (ExecModal(dialog) != QDialog::Accepted && fromCheckBox) {
        // Marks the change as made by code and not by the user; the earlier value of FUpdating
        // comes back when the block ends.
        QScopedValueRollback updating(FUpdating, true);
        chkEnableCaptcha->setChecked(false);
    }
}

void TQxMainFrameSettings::chkUseSSLClick()
{
    EditSite([this](TQxSite &site) {
        // Ctrl+click forgets the date, so that the next check asks the host again.
        if (QApplication::keyboardModifiers() & Qt::ControlModifier)
            site.SetSSLExpDate(0);
        const bool on = chkUseSSL->isChecked();
        // The host is asked only when the box goes on and no date is stored; a missing row reads
        // as 0. A site that already has a date is ticked without any wait for the network.
        if (on && QxSettings::GetOr(site, TQxSite::kRowSSLExpDate, TDateTime(0)) == 0) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const TDateTime found = FSSLDateProbe(site);
            QApplication::restoreOverrideCursor();
            if (found != 0) {
                site.SetSSLExpDate(found);
                // The date was stored one line above, so the editor must show it without its
                // handler storing it a second time.
                QSignalBlocker quiet(dtpSSLExpDate);
                dtpSSLExpDate->setDateTime(DateTimeToQDateTime(found));
            } else {
                ShowMessageEx(mtInformation,
                              _("Only use the SSL option if a certificate is installed on your "
                                "hosting (you have to contact your web host for this)"),
                              smeHelp, QString(), GetWebLinkURL(kSecureSiteHelp));
            }
        }
        // SSL is stored as ticked even when the probe found nothing. The message above only
        // advises, and ShowSSLControls then enables the date editor so that a date can be typed by
        // hand.
        site.SetUseSSL(on);
        site.SetModified(true);
        ShowSSLControls(on);
    });
}

// Asks the host whether or not a date is stored, unlike ticking the box, which skips the question
// if there is one. When nothing is found, the stored date and the editor stay as they were and
// only the message differs.
void TQxMainFrameSettings::sbtCheckSSLExpDateClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TDateTime found = FSSLDateProbe(*site);
    QApplication::restoreOverrideCursor();
    QString text;
    if (found != 0) {
        site->SetSSLExpDate(found);
        {
            QSignalBlocker quiet(dtpSSLExpDate);
            dtpSSLExpDate->setDateTime(DateTimeToQDateTime(found));
        }
        // Reuses the checkbox's translated caption as the start of a sentence. The final colon is
        // cut, trimmed() drops a space that a translation may have before it, and one space and
        // the formatted date follow.
        QString caption = _("A SSL certificate is installed on your hosting and expires on:");
        if (caption.endsWith(u':'))
            caption.chop(1);
        // Builds the heading from an existing translation: "PHP test passed" becomes "SSL/HTTPS
        // test passed". This needs translations to keep the letters PHP as they are.
        text = u"<b>"_s + _("PHP test passed").replace(u"PHP"_s, u"SSL/HTTPS"_s) +
               u"</b><br><br>"_s + caption.trimmed() + u' ' +
               site->FormatSiteDateTime(site->UserDateFormat(), found);
    } else {
        text = u"<b>"_s + _("PHP test failed").replace(u"PHP"_s, u"SSL/HTTPS"_s) +
               u"</b><br><br>"_s +
               _("A SSL certificate doesn't seem to be installed or HTTPS not correctly "
                 "configured on your web server.") +
               u"<br><br><i>"_s + Capitalized(_("advice")) + u":</i><br>"_s +
               _("Please verify your Internet connection and your firewall settings.") + u' ' +
               _("And if HTTPS is working correctly on your website but Zanvo not detecting it, "
                 "you will need to manually enter the expiration date of your SSL certificate.");
    }
    ShowMessageEx(mtInformation, text, smeHelp, QString(), GetWebLinkURL(kSecureSiteHelp));
}

void TQxMainFrameSettings::btnHtmlHeadClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    // The dialog is filled from the site and the site is written only after it is accepted, so
    // cancelling changes nothing.
    TqxDialogHtmlHead dialog(this, 0, site->CustomHEAD());
    // The title is the button's caption without its dots, so "<HEAD> section..." gives "<HEAD>
    // section" in any language.
    dialog.setWindowTitle(btnHtmlHead->text().remove(u"..."_s));
    dialog.chkUseCustomHeadInDesign->setVisible(true);
    dialog.chkUseCustomHeadInDesign->setChecked(site->UseCustomHeadInDesign());
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // The design option first: the head's writing refreshes the design view, which reads it.
    site->SetUseCustomHeadInDesign(dialog.chkUseCustomHeadInDesign->isChecked());
    site->SetCustomHEAD(dialog.FHeadLines);
    site->SetModified(true);
}
