/*
 * Edits a site's settings for visitor comments. The constructor builds the controls, lists the
 * icons found in the templates folder and calls Load, which copies the site's values into the
 * controls. The site stays unchanged until btnOKClick calls Save, which makes its checks before it
 * writes the first value, so a refusal stores nothing and leaves the dialog open. UpdateControls
 * keeps the mail and star fields enabled only while their check boxes are on. The installed hook
 * opens the dialog for the site that is current at the time of the call.
 */
#include "steps/forms/fqxDialogIServBlogConfig.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

// Ends with a slash because callers append the file name directly. TemplatesDir has to end with
// one too.
QString IconsFolder()
{
    return ProgramServices().TemplatesDir() + u"icons/"_s;
}

// The icon on white, as the list shows it; an empty picture for a missing file.
QIcon IconPicture(const QString &file)
{
    // The canvas has the size given to setIconSize in the constructor. An icon of 64 by 64 is
    // scaled to 24 by 24 to fit 32 by 24, and is drawn at 8, 2.
    QPixmap picture(40, 28);
    picture.fill(Qt::white);
    const QPixmap icon(IconsFolder() + file);
    if (!icon.isNull()) {
        // The painter lives in this block only, so it has finished with the pixmap before the icon
        // is made.
        QPainter painter(&picture);
        const QPixmap fitted = icon.scaled(32, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap((picture.width() - fitted.width()) / 2,
                           (picture.height() - fitted.height()) / 2, fitted);
    }
    return QIcon(picture);
}

// Unlike the message, the focus is not optional: the pointer is used unchecked and must not be
// null.
void Refuse(QWidget *focus, const QString &text)
{
    QApplication::beep();
    qxMessageDlg(text, mtWarning, TQxMsgDlgButtons::OK);
    focus->setFocus();
}

} // namespace

// Sorted by name, and empty when the folder doesn't exist. The bare file names matter, as they are
// both the texts of the icon lists and the values stored in the site.
QStringList TQxDialogIServBlogConfig::IconFiles()
{
    return QDir(IconsFolder()).entryList({u"blog*.png"_s}, QDir::Files, QDir::Name);
}

// Load comes last: it finds the icons by their text, so both lists must be filled by then, and its
// changes to the check boxes already reach the connected UpdateControls.
TQxDialogIServBlogConfig::TQxDialogIServBlogConfig(QWidget *AOwner, TQxSite *ASite)
    : TQxCustomDialog(AOwner)
    , FSite(ASite)
{
    setObjectName(u"QxDialogIServBlogConfig"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("User comments i-Service Configuration"));

    auto *formHeader =
        new QLabel(u"<b>"_s + _("Post comment form").toHtmlEscaped() + u"</b>"_s, this);
    lblMaxComLen = Named(new QLabel(_("Maximum length of a comment:"), this), u"lblMaxComLen"_s);
    edtMaxComLen = Named(new QLineEdit(this), u"edtMaxComLen"_s);
    lblMaxComLen->setBuddy(edtMaxComLen);
    auto *lblCharacters = new QLabel(_("characters"), this);
    lblPostDelay =
        Named(new QLabel(_("Minimum delay between two posts:"), this), u"lblPostDelay"_s);
    udPostDelay = Named(new QSpinBox(this), u"udPostDelay"_s);
    // One day at most, in minutes.
    udPostDelay->setRange(0, 1440);
    lblPostDelay->setBuddy(udPostDelay);
    auto *lblMinutes = new QLabel(_("minutes"), this);
    chkNoCaptcha = Named(new QCheckBox(_("Disable the captcha security code (see \"Options > "
                                         "Security\" step)"),
                                       this),
                         u"chkNoCaptcha"_s);
    chkLastFirst =
        Named(new QCheckBox(_("Display latest comments in first"), this), u"chkLastFirst"_s);
    rbtExpanded = Named(new QRadioButton(_("By default, show all comments and the add form"), this),
                        u"rbtExpanded"_s);
    rbtCollapsed = Named(new QRadioButton(_("By default, only show access links to all the "
                                            "comments and the add form"),
                                          this),
                         u"rbtCollapsed"_s);
    chkRating = Named(new QCheckBox(_("Enable star rating"), this), u"chkRating"_s);
    lblRatyColor = Named(new QLabel(_("Color of stars"), this), u"lblRatyColor"_s);
    nkcRatyColor = Named(new TNKColorBox(this), u"nkcRatyColor"_s);
    lblRatyColor->setBuddy(nkcRatyColor);
    chkMailNotify =
        Named(new QCheckBox(_("Receive a notification mail each time a comment is posted"), this),
              u"chkMailNotify"_s);
    lblMailNotifyAddr = Named(new QLabel(_("email address:"), this), u"lblMailNotifyAddr"_s);
    edtMailNotifyAddr = Named(new QLineEdit(this), u"edtMailNotifyAddr"_s);
    lblMailNotifyAddr->setBuddy(edtMailNotifyAddr);
    lblMailNotifySubject = Named(new QLabel(_("email subject:"), this), u"lblMailNotifySubject"_s);
    edtMailNotifySubject = Named(new QLineEdit(this), u"edtMailNotifySubject"_s);
    lblMailNotifySubject->setBuddy(edtMailNotifySubject);
    lblIconShowCom = Named(new QLabel(_("Show comments icon:"), this), u"lblIconShowCom"_s);
    cbxIconShowCom = Named(new QComboBox(this), u"cbxIconShowCom"_s);
    lblIconShowCom->setBuddy(cbxIconShowCom);
    lblIconAddCom = Named(new QLabel(_("Add comments icon:"), this), u"lblIconAddCom"_s);
    cbxIconAddCom = Named(new QComboBox(this), u"cbxIconAddCom"_s);
    lblIconAddCom->setBuddy(cbxIconAddCom);

    auto *adminHeader =
        new QLabel(u"<b>"_s + _("Administration").toHtmlEscaped() + u"</b>"_s, this);
    lblAdmin = Named(new QLabel(this), u"lblAdmin"_s);
    lblAdmin->setWordWrap(true);
    // The doubled ampersand becomes a single one before the text is escaped for HTML; the other
    // order would leave nothing for the replacement to find.
    lblAdmin->setText(
        _("The administrative login && password allow you to modify or delete comments directly "
          "from the \"add comment\" form of your website.")
            .replace(u"&&"_s, u"&"_s)
            .toHtmlEscaped() +
        u" <a href=\""_s + GetWebLinkURL(26).toHtmlEscaped() + u"\">"_s +
        _("More...").toHtmlEscaped() + u"</a>"_s);
    // With this on, QLabel would open the link itself and not emit linkActivated, and ShellOpenURL
    // would not be called.
    lblAdmin->setOpenExternalLinks(false);
    lblAdminLogin =
        Named(new QLabel(u"<a href=\"#\">"_s +
                             _("View or modify the i-Service login & password").toHtmlEscaped() +
                             u"</a>"_s,
                         this),
              u"lblAdminLogin"_s);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *grid = new QGridLayout;
    grid->addWidget(lblMaxComLen, 0, 0);
    grid->addWidget(edtMaxComLen, 0, 1);
    grid->addWidget(lblCharacters, 0, 2);
    grid->addWidget(lblPostDelay, 1, 0);
    grid->addWidget(udPostDelay, 1, 1);
    grid->addWidget(lblMinutes, 1, 2);
    grid->setColumnStretch(3, 1);
    auto *stars = new QHBoxLayout;
    stars->addWidget(chkRating);
    stars->addSpacing(16);
    stars->addWidget(lblRatyColor);
    stars->addSpacing(8);
    stars->addWidget(nkcRatyColor);
    stars->addStretch();
    auto *mail = new QGridLayout;
    mail->setContentsMargins(20, 0, 0, 0);
    mail->addWidget(lblMailNotifyAddr, 0, 0);
    mail->addWidget(edtMailNotifyAddr, 0, 1);
    mail->addWidget(lblMailNotifySubject, 1, 0);
    mail->addWidget(edtMailNotifySubject, 1, 1);
    auto *icons = new QGridLayout;
    icons->addWidget(lblIconShowCom, 0, 0);
    icons->addWidget(cbxIconShowCom, 0, 1);
    icons->addWidget(lblIconAddCom, 1, 0);
    icons->addWidget(cbxIconAddCom, 1, 1);
    icons->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(formHeader);
    layout->addLayout(grid);
    layout->addWidget(chkNoCaptcha);
    layout->addWidget(chkLastFirst);
    layout->addWidget(rbtExpanded);
    layout->addWidget(rbtCollapsed);
    layout->addLayout(stars);
    layout->addWidget(chkMailNotify);
    layout->addLayout(mail);
    layout->addLayout(icons);
    layout->addSpacing(8);
    layout->addWidget(adminHeader);
    layout->addWidget(lblAdmin);
    layout->addWidget(lblAdminLogin);
    layout->addStretch();
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Both lists offer the same files. The text next to each picture is the file name, which Load
    // searches for and Save stores.
    for (const QString &file : IconFiles()) {
        cbxIconShowCom->addItem(IconPicture(file), file);
        cbxIconAddCom->addItem(IconPicture(file), file);
    }
    for (QComboBox *box : {cbxIconShowCom, cbxIconAddCom})
        box->setIconSize(QSize(40, 28));

    // toggled also fires when setChecked changes the state, so Load triggers these as well as the
    // user.
    connect(chkMailNotify, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(chkRating, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(lblAdmin, &QLabel::linkActivated, this, [](const QString &url) { ShellOpenURL(url); });
    // The login and password are those of the back office of every i-Service.
    connect(lblAdminLogin, &QLabel::linkActivated, this, [] { ShellOpenURL(GetWebLinkURL(26)); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    Load();
    adjustSize();
}

// Only enables or disables; the values stay in the fields, and Save stores them even while they
// are disabled.
void TQxDialogIServBlogConfig::UpdateControls()
{
    const bool mail = chkMailNotify->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{lblMailNotifyAddr, edtMailNotifyAddr,
                                                       lblMailNotifySubject, edtMailNotifySubject})
        w->setEnabled(mail);
    lblRatyColor->setEnabled(chkRating->isChecked());
    nkcRatyColor->setEnabled(chkRating->isChecked());
}

// Without a site the controls keep their initial state, and Save will return false. Settings read
// through GetOr come with a fallback, so that the field has a proposal to show.
void TQxDialogIServBlogConfig::Load()
{
    if (!FSite)
        return;
    const TQxSite &site = *FSite;
    FUpdating = true;
    edtMaxComLen->setText(
        QString::number(QxSettings::Get(site, TQxSite::kRowBlogMaxCommentLength)));
    // The spin box limits the value to its range: a stored 2000 would show as 1440, and Save would
    // store that.
    udPostDelay->setValue(QxSettings::Get(site, TQxSite::kRowBlogPostDelay));
    // The stored choice is shown even when the site has no captcha, but greyed. Save looks at this
    // enabled state to decide whether to write it.
    chkNoCaptcha->setEnabled(site.EnableCaptcha());
    chkNoCaptcha->setChecked(QxSettings::Get(site, TQxSite::kRowBlogNoCaptcha));
    chkLastFirst->setChecked(QxSettings::Get(site, TQxSite::kRowBlogLastFirst));
    const bool expanded = QxSettings::Get(site, TQxSite::kRowBlogCommentsExpanded);
    rbtExpanded->setChecked(expanded);
    rbtCollapsed->setChecked(!expanded);
    chkRating->setChecked(QxSettings::Get(site, TQxSite::kRowBlogRating));
    nkcRatyColor->SetSelected(HTMLToColor(QxSettings::Get(site, TQxSite::kRowBlogRatingColor)));
    chkMailNotify->setChecked(QxSettings::Get(site, TQxSite::kRowBlogMailNotify));
    edtMailNotifyAddr->setText(
        QxSettings::GetOr(site, TQxSite::kRowBlogMailNotifyAddress, site.GetDefaultUserEmail()));
    edtMailNotifySubject->setText(QxSettings::GetOr(
        site, TQxSite::kRowBlogMailNotifySubject, _("A comment has been posted on your website")));
    // findText gives -1 for a stored name with no matching file, and the box then shows no
    // selection.
    cbxIconShowCom->setCurrentIndex(
        cbxIconShowCom->findText(QxSettings::Get(site, TQxSite::kRowBlogIconShowCom)));
    cbxIconAddCom->setCurrentIndex(
        cbxIconAddCom->findText(QxSettings::Get(site, TQxSite::kRowBlogIconAddCom)));
    FUpdating = false;
    // Called explicitly because setChecked emits nothing when the state stays the same, and the
    // dependent fields would then keep their initial state.
    UpdateControls();
}

// Returns true only when the values were stored. The checks run in the order of the fields on the
// dialog, each one showing its message and focusing its field, and all of them come before the
// first Set.
bool TQxDialogIServBlogConfig::Save()
{
    if (!FSite)
        return false;
    bool number = false;
    // toInt clears the flag for an empty text, for letters and for a number too large for an int.
    // Spaces around the number are accepted.
    const int maxLength = edtMaxComLen->text().trimmed().toInt(&number);
    if (!number) {
        Refuse(edtMaxComLen,
               _("The maximum comment length you entered is invalid, please enter a number."));
        return false;
    }
    // The address and subject are checked only when notification is on; with it off they are
    // stored whatever they hold.
    const bool mail = chkMailNotify->isChecked();
    // Lower case only, as the server's check of the address is.
    static const QRegularExpression address(
        u"^([_a-z0-9-]+)(\\.[_a-z0-9-]+)*@([a-z0-9-]+)(\\.[a-z0-9-]+)*(\\.[a-z]{2,20})$"_s);
    // A capital letter anywhere fails the match, and so does an address whose last part after the
    // dot is not 2 to 20 letters. Surrounding spaces fail too, as the text is matched untrimmed.
    if (mail && !address.match(edtMailNotifyAddr->text()).hasMatch()) {
        Refuse(edtMailNotifyAddr, _("The notification mail address you entered is invalid, "
                                    "please enter a valid email address."));
        return false;
    }
    // A subject of spaces counts as empty, but one that passes is stored as typed.
    if (mail && edtMailNotifySubject->text().trimmed().isEmpty()) {
        Refuse(edtMailNotifySubject, _("The notification subject you entered is empty, please "
                                       "enter a valid mail subject."));
        return false;
    }

    TQxSite &site = *FSite;
    QxSettings::Set(site, TQxSite::kRowBlogMaxCommentLength, maxLength);
    QxSettings::Set(site, TQxSite::kRowBlogPostDelay, udPostDelay->value());
    // A site without captcha keeps what was chosen for the time it has one again.
    if (chkNoCaptcha->isEnabled())
        QxSettings::Set(site, TQxSite::kRowBlogNoCaptcha, chkNoCaptcha->isChecked());
    QxSettings::Set(site, TQxSite::kRowBlogLastFirst, chkLastFirst->isChecked());
    QxSettings::Set(site, TQxSite::kRowBlogRating, chkRating->isChecked());
    QxSettings::Set(site, TQxSite::kRowBlogMailNotify, mail);
    QxSettings::Set(site, TQxSite::kRowBlogMailNotifyAddress, edtMailNotifyAddr->text().trimmed());
    QxSettings::Set(site, TQxSite::kRowBlogMailNotifySubject, edtMailNotifySubject->text());
    QxSettings::Set(site, TQxSite::kRowBlogIconShowCom, cbxIconShowCom->currentText());
    QxSettings::Set(site, TQxSite::kRowBlogIconAddCom, cbxIconAddCom->currentText());
    // The icons laid by the last generation go, so that the next one lays those chosen now.
    const QString output = site.FDirOutput + u"_iserv/blog/"_s;
    // The test for an empty FDirOutput matters: the path would otherwise be a relative
    // "_iserv/blog/", and the deletions would run under the current working directory.
    if (!site.FDirOutput.isEmpty() && QDir(output).exists()) {
        DeleteFiles(output + u"blog*.gif"_s);
        DeleteFileSafe(output + u"blog-comments.svg"_s);
        DeleteFileSafe(output + u"blog-addcomment.svg"_s);
    }
    QxSettings::Set(site, TQxSite::kRowBlogCommentsExpanded, rbtExpanded->isChecked());
    QxSettings::Set(site, TQxSite::kRowBlogRatingColor, nkcRatyColor->SelectedHTML());
    // Marks the site as modified after each successful save, even when no value differs from
    // before.
    site.SetModified(true);
    return true;
}

// The dialog closes only after a successful Save. Otherwise the result is reset to mrNone and the
// user can correct the refused field.
void TQxDialogIServBlogConfig::btnOKClick()
{
    if (!Save()) {
        setResult(mrNone);
        return;
    }
    done(mrOK);
}

// The current site is read at each call and may be null, which Load and Save both test for. The
// caller learns from ModalResult how the dialog ended.
void InstallIServBlogConfigDialog()
{
    EditorHooks().DialogIServBlogConfig = [](const TQxDialogIServBlogConfigArgs &args) {
        TQxDialogIServBlogConfigResult result;
        TQxDialogIServBlogConfig dialog(args.AOwner, QxMainServices().FCurrentSite);
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
