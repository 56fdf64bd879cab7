/*
 * Lets the user enter one outgoing mail account and checks it before the dialog closes. Each
 * change of the address runs edtEmailChange, which unlocks the settings panel, fills server, port
 * and encryption from the first matching preset and decides whether OAuth2 may be chosen. OK
 * copies the fields into a TEmailAccountFields, lets CheckEmailAccountFields tidy and test them,
 * and writes the tidied values back up to the field that failed. The dialog closes with mrOK only
 * when no field fails; the caller then reads the values from the widgets. Keyboard state and
 * opening of web pages go through the seams, so both can be replaced.
 */
#include "steps/publish/fqxDialogEmailAccount.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxEmailAccount.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Pairs the address markers of one provider with the settings that edtEmailChange writes into the
// dialog. One row can hold several markers when a provider hands out addresses under more than one
// domain.
struct TSmtpPresetRow
{
    QStringList markers;
    TSmtpPreset preset;
};

// Tested in this order, the first match wins: the markers are the "@" and domain part of each
// provider's addresses ("@yahoo." covers its country domains).
const QList<TSmtpPresetRow> &SmtpPresetRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the callers that loop over it.
    static const QList<TSmtpPresetRow> rows = {
        {{u"@yahoo."_s}, {u"smtp.mail.yahoo.com"_s, u"465"_s, u"auto"_s}},
        {{u"@gmail.com"_s, u"@googlemail.com"_s}, {u"smtp.gmail.com"_s, u"465"_s, u"auto"_s}},
        {{u"@orange.fr"_s, u"@wanadoo.fr"_s}, {u"smtp.orange.fr"_s, u"465"_s, u"auto"_s}},
        {{u"@free.fr"_s}, {u"smtp.free.fr"_s, u"587"_s, u"auto"_s}},
        {{u"@verizon."_s}, {u"smtp.verizon.net"_s, u"465"_s, u"auto"_s}},
        {{u"@aol.com"_s}, {u"smtp.aol.com"_s, u"587"_s, u"auto"_s}},
        {{u"@comcast."_s}, {u"smtp.comcast.net"_s, u"587"_s, u"auto"_s}},
        {{u"@icloud.com"_s, u"@me.com"_s, u"@mac.com"_s},
         {u"smtp.mail.me.com"_s, u"587"_s, u"auto"_s}},
        {{u"@laposte.net"_s}, {u"smtp.laposte.net"_s, u"587"_s, u"auto"_s}},
        {{u"@sfr.fr"_s, u"@neuf.fr"_s, u"@cegetel.net"_s}, {u"smtp.sfr.fr"_s, u"465"_s, u"ssl"_s}},
        {{u"@bbox.fr"_s}, {u"smtp.bbox.fr"_s, u"587"_s, u"ssl"_s}},
    };
    return rows;
}

// Recognises both domains the provider uses. btnGetRefreshTokenClick needs this apart from the
// preset table, because the script wants a provider name and not server settings.
bool IsGmail(const QString &address)
{
    return address.contains(u"@gmail.com"_s) || address.contains(u"@googlemail.com"_s);
}

// Puts the field's name into the translated sentence. CheckEmailAccountFields uses it for every
// value that must have more than three characters.
QString LongEnoughMessage(const QString &what)
{
    return FormatText(_("Please enter the %s of your mail account"), what);
}

} // namespace

std::optional<TSmtpPreset> SmtpPresetFor(const QString &address)
{
    for (const TSmtpPresetRow &row : SmtpPresetRows())
        for (const QString &marker : row.markers)
            if (address.contains(marker))
                return row.preset;
    return std::nullopt;
}

// Tests the fields in the order email, server, password, client ID, client secret, refresh token
// and stops at the first failure. Each value is tidied just before its own test, so the fields
// behind the failing one come back unchanged. btnOKClick relies on this order when it decides what
// to write back; change both together.
TEmailAccountCheck CheckEmailAccountFields(TEmailAccountFields &fields)
{
    if (!MatchesEmailPattern(fields.email))
        return {TEmailAccountField::Email, _("Please enter a valid email address")};
    fields.server.remove(u' ');
    // The first dot must have something before it: "smtp.example.com" gives 4 and passes, ".com"
    // gives 0 and "localhost" gives -1, and both of these fail.
    if (fields.server.indexOf(u'.') < 1)
        return {TEmailAccountField::Server,
                _("Please enter the SMTP server address of your mail provider")};
    // A blank inside a password is part of it; only the ends are tidied.
    fields.password = fields.password.trimmed();
    // With OAuth2 the password may be short or empty, since the three OAuth2 values are tested in
    // its place. Without it "abc" fails with its 3 characters and "abcd" passes.
    if (!fields.oauth2 && fields.password.size() <= 3)
        return {TEmailAccountField::Password, LongEnoughMessage(_("Password").toLower())};
    if (!fields.oauth2)
        return {};
    // The order of the rows is the order in which failures are reported. The pointers lead into
    // the caller's struct, so removing the blanks below changes the caller's values and not
    // copies.
    const std::tuple<QString *, TEmailAccountField, QString> secrets[] = {
        {&fields.clientID, TEmailAccountField::ClientID, u"Client Id"_s},
        {&fields.clientSecret, TEmailAccountField::ClientSecret, u"Client secret"_s},
        {&fields.refreshToken, TEmailAccountField::RefreshToken, u"Refresh token"_s},
    };
    for (const auto &[value, field, name] : secrets) {
        value->remove(u' ');
        if (value->size() <= 3)
            return {field, LongEnoughMessage(name)};
    }
    return {};
}

TQxDialogEmailAccount::TQxDialogEmailAccount(QWidget *AOwner, TSeams seams)
    : TQxCustomDialog(AOwner)
    , FSeams(std::move(seams))
{
    // A seam left empty by the caller gets its real function here. This has to come before
    // FormCreate and before the first click, because calling an empty std::function throws.
    if (!FSeams.keys)
        FSeams.keys = [] { return QApplication::keyboardModifiers(); };
    if (!FSeams.openUrl)
        FSeams.openUrl = [](const QString &address) { ShellOpenURL(address); };
    setObjectName(u"QxDialogEmailAccount"_s);
    setWindowTitle(_("SMTP email account"));

    edtEmail = Named(new QLineEdit(this), u"edtEmail"_s);
    pnlConfig = Named(new QWidget(this), u"pnlConfig"_s);
    edtServer = Named(new QLineEdit(pnlConfig), u"edtServer"_s);
    edtPort = Named(new QLineEdit(pnlConfig), u"edtPort"_s);
    // Accepts at most five digits and also an empty field. The port is not part of
    // TEmailAccountFields, so this validator is the check it gets in this dialog.
    edtPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d{0,5}"_s), edtPort));
    edtPassword = Named(new QLineEdit(pnlConfig), u"edtPassword"_s);
    chkHidePassword = Named(new QCheckBox(_("Hide"), pnlConfig), u"chkHidePassword"_s);
    chkHidePassword->setChecked(true);
    cbxEncrypt = Named(new QComboBox(pnlConfig), u"cbxEncrypt"_s);
    cbxEncrypt->addItems({u"auto"_s, u"ssl"_s, u"tls"_s});
    chkOAuth2 = Named(new QCheckBox(_("SMTP OAuth2"), pnlConfig), u"chkOAuth2"_s);
    // Stays off until edtEmailChange finds an address whose provider supports OAuth2.
    chkOAuth2->setEnabled(false);

    pnlAuth = Named(new QWidget(pnlConfig), u"pnlAuth"_s);
    const auto toolButton = [this](QWidget *parent, const QString &name, const QString &icon,
                                   const QString &hint) {
        auto *button = Named(new QToolButton(parent), name);
        button->setIcon(ProgramIcon(icon));
        // The caption shows when the icon is missing.
        button->setText(hint);
        button->setToolTip(hint);
        button->setAutoRaise(true);
        return button;
    };
    edtClientID = Named(new QLineEdit(pnlAuth), u"edtClientID"_s);
    btnPasteClientID = toolButton(pnlAuth, u"btnPasteClientID"_s, u"content-paste"_s, _("Paste"));
    edtClientSecret = Named(new QLineEdit(pnlAuth), u"edtClientSecret"_s);
    btnPasteClientSecret =
        toolButton(pnlAuth, u"btnPasteClientSecret"_s, u"content-paste"_s, _("Paste"));
    edtRefreshToken = Named(new QLineEdit(pnlAuth), u"edtRefreshToken"_s);
    btnGetRefreshToken =
        toolButton(pnlAuth, u"btnGetRefreshToken"_s, u"check-bold"_s, _("Refresh token"));
    lblAuthScriptURl = Named(new QLabel(pnlAuth), u"lblAuthScriptURl"_s);
    lblAuthScriptURl->setWordWrap(true);
    edtAuthScriptUrl = Named(new QLineEdit(pnlAuth), u"edtAuthScriptUrl"_s);
    edtAuthScriptUrl->setReadOnly(true);
    btnCopyAuthScriptUrl =
        toolButton(pnlAuth, u"btnCopyAuthScriptUrl"_s, u"content-copy"_s, _("Copy"));
    // The explicit hide matters: without it, showing the dialog would show this child too.
    // chkOAuth2Click takes isHidden() as the sign that the panel is still folded.
    pnlAuth->hide();

    // Puts a field and its button on one line and gives all spare width to the field. The button
    // may be null, and then the line holds the field alone.
    const auto row = [](QWidget *edit, QWidget *button) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(edit, 1);
        if (button)
            line->addWidget(button);
        return line;
    };
    {
        auto *form = new QFormLayout(pnlAuth);
        form->setContentsMargins(0, 0, 0, 0);
        form->addRow(_("Client ID"), row(edtClientID, btnPasteClientID));
        form->addRow(_("Client Secret"), row(edtClientSecret, btnPasteClientSecret));
        form->addRow(_("Refresh token"), row(edtRefreshToken, btnGetRefreshToken));
        form->addRow(lblAuthScriptURl);
        form->addRow(row(edtAuthScriptUrl, btnCopyAuthScriptUrl));
    }
    {
        auto *form = new QFormLayout(pnlConfig);
        form->setContentsMargins(0, 0, 0, 0);
        form->addRow(_("Server"), edtServer);
        form->addRow(_("Port"), edtPort);
        form->addRow(_("Password"), row(edtPassword, chkHidePassword));
        form->addRow(_("Encryption"), cbxEncrypt);
        form->addRow(chkOAuth2);
        form->addRow(pnlAuth);
    }
    auto *column = new QVBoxLayout(this);
    {
        auto *form = new QFormLayout;
        form->addRow(_("Email address"), edtEmail);
        column->addLayout(form);
    }
    column->addWidget(pnlConfig);
    column->addStretch(1);
    column->addLayout(MakeOKCancelRow(this, btnOK, btnCancel, _("OK")));
    btnOK->setDefault(true);

    // The client ID and the client secret share the handler of the address, because the token
    // button is enabled only while both are filled.
    connect(edtEmail, &QLineEdit::textChanged, this, [this] { edtEmailChange(); });
    connect(edtClientID, &QLineEdit::textChanged, this, [this] { edtEmailChange(); });
    connect(edtClientSecret, &QLineEdit::textChanged, this, [this] { edtEmailChange(); });
    // clicked answers the user alone, so a setChecked from code doesn't unfold the panel or show
    // the warning. The Hide box uses toggled instead and follows changes from code as well.
    connect(chkOAuth2, &QCheckBox::clicked, this, [this] { chkOAuth2Click(); });
    connect(chkHidePassword, &QCheckBox::toggled, this, [this] { chkHidePasswordClick(); });
    connect(btnPasteClientID, &QToolButton::clicked, this, [this] { btnPasteClientIDClick(); });
    connect(btnPasteClientSecret, &QToolButton::clicked, this,
            [this] { btnPasteClientSecretClick(); });
    connect(btnCopyAuthScriptUrl, &QToolButton::clicked, this,
            [this] { btnCopyAuthScriptUrlClick(); });
    connect(btnGetRefreshToken, &QToolButton::clicked, this, [this] { btnGetRefreshTokenClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    FormCreate();
}

// Runs the handlers once by hand, because no signal has fired yet for the initial state. With the
// address still empty, edtEmailChange disables the settings panel. The height comes last and
// leaves out the folded OAuth2 panel.
void TQxDialogEmailAccount::FormCreate()
{
    FUpdating = false;
    chkHidePasswordClick();
    edtEmailChange();
    resize(440, sizeHint().height());
}

// Takes the site address and appends the path of the token script. The path has no leading slash,
// so the address must end with one. An address that already names the script is kept as it is, so
// passing a full script address doesn't append the path twice.
void TQxDialogEmailAccount::SetSiteURL(const QString &ASiteURL)
{
    QString url = ASiteURL;
    if (!url.contains(u"get_oauth_token.php"_s))
        url += u"_iserv/sendmail/PHPMailer/get_oauth_token.php"_s;
    edtAuthScriptUrl->setText(url);
}

void TQxDialogEmailAccount::edtEmailChange()
{
    // Back to "auto" before anything else, so that an encryption set by the preset of an earlier
    // address doesn't stay behind when the new address has no preset.
    cbxEncrypt->setCurrentIndex(0);
    const QString address = edtEmail->text();
    const bool valid = MatchesEmailPattern(address);
    // Comes before the OAuth2 part because isEnabled() also depends on the parents: while this
    // panel is off, chkOAuth2->isEnabled() is false whatever was set on the box itself.
    pnlConfig->setEnabled(valid);
    if (!valid)
        return;
    QString domain = address.mid(address.indexOf(u'@') + 1);
    if (const qsizetype dot = domain.lastIndexOf(u'.'); dot >= 0)
        domain.truncate(dot);
    domain = domain.toUpper();

    chkOAuth2->setEnabled(TQxEmailAccount::IsOAuth2Supported(address));
    if (const std::optional<TSmtpPreset> preset = SmtpPresetFor(address)) {
        edtServer->setText(preset->server);
        edtPort->setText(preset->port);
        cbxEncrypt->setCurrentText(preset->encryption);
    }
    pnlAuth->setEnabled(chkOAuth2->isEnabled());
    if (pnlAuth->isEnabled()) {
        btnGetRefreshToken->setEnabled(!edtClientID->text().isEmpty() &&
                                       !edtClientSecret->text().isEmpty());
        // The domain comes from typed text and is escaped, because a label may read its text as
        // HTML.
        lblAuthScriptURl->setText(
            FormatText(_("Redirect URL to allow in your %s account"), domain.toHtmlEscaped()));
    }
}

// Unfolds or folds the OAuth2 panel and changes the window height with it. A tooltip on the box
// acts as a block: checking the box then only shows the tooltip as a warning and unchecks it
// again, unless Ctrl is held.
void TQxDialogEmailAccount::chkOAuth2Click()
{
    if (FUpdating)
        return;
    if (chkOAuth2->isChecked() && !chkOAuth2->toolTip().isEmpty() &&
        !(FSeams.keys() & Qt::ControlModifier)) {
        {
            QScopedValueRollback updating(FUpdating, true);
            chkOAuth2->setChecked(false);
        }
        // The tooltip is plain text with CRLF line ends. It is escaped first and gets its <br>
        // tags afterwards; the other way round the tags would be escaped too.
        ShowMessageEx(mtWarning, chkOAuth2->toolTip().toHtmlEscaped().replace(u"\r\n"_s, u"<br>"_s),
                      0);
        return;
    }
    if (chkOAuth2->isChecked()) {
        if (pnlAuth->isHidden()) {
            // The height is taken before the panel shows, so that folding can return to it. With a
            // height of 300 and a panel of 140 the dialog grows to 440 and later goes back to 300.
            FHeightWithoutAuth = height();
            const int panel = pnlAuth->sizeHint().height();
            pnlAuth->show();
            resize(width(), FHeightWithoutAuth + panel);
        }
    } else if (!pnlAuth->isHidden()) {
        pnlAuth->hide();
        // The layout only lets the dialog shrink once the hidden panel left it.
        for (QLayout *column : {pnlConfig->layout(), layout()}) {
            // The inner layout goes first, since the dialog's own layout takes its minimum size
            // from it.
            column->invalidate();
            column->activate();
        }
        resize(width(), FHeightWithoutAuth > 0 ? FHeightWithoutAuth : sizeHint().height());
    }
}

void TQxDialogEmailAccount::chkHidePasswordClick()
{
    edtPassword->setEchoMode(chkHidePassword->isChecked() ? QLineEdit::Password
                                                          : QLineEdit::Normal);
}

// Selecting everything first makes the paste replace the old value. Going through paste() keeps it
// an edit the user can undo, which setText() would not.
void TQxDialogEmailAccount::PasteInto(QLineEdit *edit)
{
    edit->selectAll();
    edit->paste();
}

void TQxDialogEmailAccount::btnPasteClientIDClick()
{
    PasteInto(edtClientID);
}

void TQxDialogEmailAccount::btnPasteClientSecretClick()
{
    PasteInto(edtClientSecret);
}

void TQxDialogEmailAccount::btnCopyAuthScriptUrlClick()
{
    edtAuthScriptUrl->selectAll();
    QGuiApplication::clipboard()->setText(edtAuthScriptUrl->text());
    edtAuthScriptUrl->deselect();
}

// Opens the site's token script in the browser for the provider of the address. It does nothing
// without a host folder or script address, while the tooltip of chkOAuth2 blocks OAuth2, or for an
// address that is neither Gmail nor Yahoo. Ctrl, which lifts the block in chkOAuth2Click, has no
// effect here.
void TQxDialogEmailAccount::btnGetRefreshTokenClick()
{
    if (FHostDir.isEmpty() || edtAuthScriptUrl->text().isEmpty() || !chkOAuth2->toolTip().isEmpty())
        return;
    const QString address = edtEmail->text();
    QString provider;
    if (IsGmail(address))
        provider = u"Google"_s;
    else if (address.contains(u"@yahoo."_s))
        provider = u"Yahoo"_s;
    else
        return;
    QString url = edtAuthScriptUrl->text() + u"?p="_s + provider.toLower();
    // Trims and then percent-encodes, so that characters such as "&" or "/" can't break up the
    // query: " a/b " becomes "a%2Fb".
    const auto query = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value.trimmed()));
    };
    if (!edtClientID->text().trimmed().isEmpty())
        url += u"&id="_s + query(edtClientID->text());
    if (!edtClientSecret->text().trimmed().isEmpty())
        url += u"&sec="_s + query(edtClientSecret->text());
    FSeams.openUrl(url);
}

void TQxDialogEmailAccount::btnOKClick()
{
    // The values are matched by position, so their order must follow the members of
    // TEmailAccountFields.
    TEmailAccountFields fields{edtEmail->text(),       edtServer->text(),   edtPassword->text(),
                               chkOAuth2->isChecked(), edtClientID->text(), edtClientSecret->text(),
                               edtRefreshToken->text()};
    const TEmailAccountCheck check = CheckEmailAccountFields(fields);
    // The tidied values go back into their fields, as far as the checks went.
    const auto writeBack = [](QLineEdit *edit, const QString &value) {
        // setText() moves the cursor to the end and clears the undo history, so a field that is
        // already tidy is left alone.
        if (edit->text() != value)
            edit->setText(value);
    };
    using F = TEmailAccountField;
    // Mirrors the order of CheckEmailAccountFields. When the client secret fails, for example,
    // server, password, client ID and secret are written back, but not the refresh token, which
    // was not reached.
    if (check.field != F::Email) {
        writeBack(edtServer, fields.server);
        if (check.field != F::Server) {
            writeBack(edtPassword, fields.password);
            if (fields.oauth2 && check.field != F::Password) {
                writeBack(edtClientID, fields.clientID);
                if (check.field != F::ClientID)
                    writeBack(edtClientSecret, fields.clientSecret);
                if (check.field != F::ClientID && check.field != F::ClientSecret)
                    writeBack(edtRefreshToken, fields.refreshToken);
            }
        }
    }
    if (check.field == F::None) {
        done(mrOK);
        return;
    }
    QApplication::beep();
    qxMessageDlg(check.message, mtInformation, TQxMsgDlgButtons::OK);
    // None has returned above, so the last branch stands for the refresh token alone. A new value
    // of TEmailAccountField needs its own line here, or the focus goes to the wrong field.
    QLineEdit *focus = check.field == F::Email          ? edtEmail
                       : check.field == F::Server       ? edtServer
                       : check.field == F::Password     ? edtPassword
                       : check.field == F::ClientID     ? edtClientID
                       : check.field == F::ClientSecret ? edtClientSecret
                                                        : edtRefreshToken;
    focus->setFocus();
}
