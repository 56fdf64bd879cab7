/*
 * Lets the user choose how a site's forms are guarded: generated pictures, reCAPTCHA or Turnstile.
 * The constructor builds one page per choice in a stacked widget, loads the site's keys and flags,
 * and only then connects the signals. UpdateChoice keeps the visible page in step with the radio
 * buttons, while the preview works on two shared values, PicDir and nPreviewIndex, which the
 * constructor, the arrows and the generate button set and ShowPreview reads. Pictures are written
 * as soon as they are generated, but keys and flags reach the site only when btnOKClick has
 * accepted the input.
 */
#include "steps/forms/fqxDialogCaptcha.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The number of pictures in a set, used alike for the build, the range of the progress bar and the
// point where the preview arrows wrap. Preview files are numbered from 1 up to this value.
constexpr int kPictures = 50;

// A secret box, masked until its "Show" box is ticked.
QCheckBox *MakeShowBox(QWidget *parent, const QString &name, QLineEdit *secret)
{
    secret->setEchoMode(QLineEdit::Password);
    auto *show = Named(new QCheckBox(_("Show"), parent), name);
    // The edit box is the context object of the connection, so the connection ends with the box
    // and the lambda cannot run on a deleted pointer.
    QObject::connect(show, &QCheckBox::toggled, secret, [secret](bool on) {
        secret->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    return show;
}

// Lays out the page of one key-based service from widgets the caller has already made, moving them
// from the dialog to the new page so that they show and hide with it. Both services use it, which
// keeps their pages alike.
QWidget *KeysPage(QWidget *parent, QLabel *account, QLabel *pubLabel, QLineEdit *pub,
                  QLabel *privLabel, QLineEdit *priv, QCheckBox *show)
{
    auto *page = new QWidget(parent);
    account->setParent(page);
    account->setWordWrap(true);
    // Lets the label open its link in the browser by itself; otherwise a click would only emit a
    // signal.
    account->setOpenExternalLinks(true);
    for (QWidget *w : std::initializer_list<QWidget *>{pubLabel, pub, privLabel, priv, show})
        w->setParent(page);
    pubLabel->setBuddy(pub);
    privLabel->setBuddy(priv);
    auto *grid = new QGridLayout(page);
    grid->addWidget(account, 0, 0, 1, 3);
    grid->addWidget(pubLabel, 1, 0);
    grid->addWidget(pub, 1, 1, 1, 2);
    grid->addWidget(privLabel, 2, 0);
    grid->addWidget(priv, 2, 1);
    grid->addWidget(show, 2, 2);
    // The middle column takes the spare width, and the empty row 3 takes the spare height, so the
    // fields stay together at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    return page;
}

// Makes the rich text of an account label. The two texts are escaped, so a translation holding "&"
// or "<" shows as written; the address goes in as it is and must already be fit for a quoted href.
QString AccountLine(const QString &text, const QString &url, const QString &linkText)
{
    return text.toHtmlEscaped() + u" <a href=\""_s + url + u"\">"_s + linkText.toHtmlEscaped() +
           u"</a>"_s;
}

// Tells the user why the input is not accepted. The focus is set after the message, so that the
// user lands on the widget to correct.
void Refuse(QWidget *focus, const QString &text)
{
    QApplication::beep();
    qxMessageDlg(text, mtInformation, TQxMsgDlgButtons::OK);
    focus->setFocus();
}

} // namespace

// ASite may be null: the picture choice is then preselected and the key boxes stay empty. The
// pointer is kept and used again by later clicks, so a given site has to outlive the dialog.
TQxDialogCaptcha::TQxDialogCaptcha(QWidget *AOwner, TQxSite *ASite)
    : TQxCustomDialog(AOwner)
    , FSite(ASite)
{
    setObjectName(u"QxDialogCaptcha"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Captcha Configuration"));

    lblExplanation = Named(new QLabel(_("A Captcha is a distorted image only readable by humans, "
                                        "but not computers. It is used in forms to ensure that "
                                        "they are only submitted by humans."),
                                      this),
                           u"lblExplanation"_s);
    lblExplanation->setWordWrap(true);
    rbtCaptcha =
        Named(new QRadioButton(_("Use the customized Captcha of Zanvo"), this), u"rbtCaptcha"_s);
    rbtReCaptcha = Named(new QRadioButton(_("Use the \"ReCAPTCHA\" service of Google"), this),
                         u"rbtReCaptcha"_s);
    rbtTurnstile = Named(new QRadioButton(_("Use the Turnstile service of Cloudflare"), this),
                         u"rbtTurnstile"_s);
    auto *choice = new QButtonGroup(this);
    for (QRadioButton *option : {rbtCaptcha, rbtReCaptcha, rbtTurnstile})
        choice->addButton(option);
    // Pages are added in the order of the radio buttons: pictures 0, reCAPTCHA 1, Turnstile 2.
    // UpdateChoice picks a page by that position, so a new choice needs the same place in both.
    pgcOptions = Named(new QStackedWidget(this), u"pgcOptions"_s);

    // The picture captcha.
    auto *pictures = new QGroupBox(_("Images options"), pgcOptions);
    // The doubled "&" shows as one; a single one would mark a shortcut key.
    chkBlackWhite = Named(new QCheckBox(_("Black && white"), pictures), u"chkBlackWhite"_s);
    chkColoredChars = Named(new QCheckBox(_("Colored letters"), pictures), u"chkColoredChars"_s);
    chkLines = Named(new QCheckBox(_("Lines"), pictures), u"chkLines"_s);
    chkUpDownChars = Named(new QCheckBox(_("Shift letters"), pictures), u"chkUpDownChars"_s);
    chkBlur = Named(new QCheckBox(_("Blur"), pictures), u"chkBlur"_s);
    chkCaseSensitive = Named(new QCheckBox(_("Case sensitive"), pictures), u"chkCaseSensitive"_s);
    lblSharpness = Named(new QLabel(_("Sharpness:"), pictures), u"lblSharpness"_s);
    cbxSharpness = Named(new QComboBox(pictures), u"cbxSharpness"_s);
    // Options passes on the position in this list, not the percentage, so the order of the entries
    // matters.
    cbxSharpness->addItems({u"20%"_s, u"40%"_s, u"60%"_s, u"80%"_s});
    lblSharpness->setBuddy(cbxSharpness);
    auto *previewBox = new QGroupBox(_("Preview"), pgcOptions);
    imgPreview = Named(new QLabel(previewBox), u"imgPreview"_s);
    // The same size that ShowPreview scales each picture to.
    imgPreview->setFixedSize(320, 80);
    imgPreview->setFrameShape(QFrame::StyledPanel);
    btnPrevious = Named(new QPushButton(u"<"_s, previewBox), u"btnPrevious"_s);
    btnNext = Named(new QPushButton(u">"_s, previewBox), u"btnNext"_s);
    for (QPushButton *b : {btnPrevious, btnNext})
        b->setFixedWidth(32);
    btnGenerate = Named(new QPushButton(_("Generate images"), pgcOptions), u"btnGenerate"_s);
    btnGenerate->setAutoDefault(true);
    pgbCap = Named(new QProgressBar(pgcOptions), u"pgbCap"_s);
    pgbCap->setVisible(false);
    lblCaptchaNote =
        Named(new QLabel(_("This captcha checks the code in the visitor's browser, so a robot "
                           "can get past it. To protect your forms against robots, prefer "
                           "reCAPTCHA or Turnstile: their answer is checked by your server."),
                         pgcOptions),
              u"lblCaptchaNote"_s);
    lblCaptchaNote->setWordWrap(true);

    auto *checks = new QGridLayout(pictures);
    checks->addWidget(chkBlackWhite, 0, 0);
    checks->addWidget(chkColoredChars, 1, 0);
    checks->addWidget(chkLines, 2, 0);
    checks->addWidget(chkUpDownChars, 0, 1);
    checks->addWidget(chkBlur, 1, 1);
    checks->addWidget(chkCaseSensitive, 2, 1);
    auto *sharpness = new QHBoxLayout;
    sharpness->addWidget(lblSharpness);
    sharpness->addSpacing(9);
    sharpness->addWidget(cbxSharpness);
    sharpness->addStretch();
    checks->addLayout(sharpness, 3, 0, 1, 2);
    auto *preview = new QHBoxLayout(previewBox);
    preview->addWidget(btnPrevious);
    preview->addWidget(imgPreview);
    preview->addWidget(btnNext);
    preview->addStretch();
    // The group boxes and the controls below them were made as children of the stack itself; they
    // move to this page so that they switch with it as one.
    auto *picturePage = new QWidget(pgcOptions);
    pictures->setParent(picturePage);
    previewBox->setParent(picturePage);
    btnGenerate->setParent(picturePage);
    pgbCap->setParent(picturePage);
    lblCaptchaNote->setParent(picturePage);
    auto *generate = new QHBoxLayout;
    generate->addWidget(btnGenerate);
    generate->addWidget(pgbCap, 1);
    auto *pictureLayout = new QVBoxLayout(picturePage);
    pictureLayout->addWidget(lblCaptchaNote);
    pictureLayout->addWidget(pictures);
    pictureLayout->addWidget(previewBox);
    pictureLayout->addLayout(generate);
    pictureLayout->addStretch();
    pgcOptions->addWidget(picturePage);

    // The two services.
    lblGGRCAccount = Named(
        new QLabel(AccountLine(_("You need a Google account to use this "
                                 "service."),
                               u"https://www.google.com/recaptcha/admin"_s, _("Get your keys")),
                   this),
        u"lblGGRCAccount"_s);
    lblGGRCPubKey = Named(new QLabel(_("Site key"), this), u"lblGGRCPubKey"_s);
    edtGGRCPubKey = Named(new QLineEdit(this), u"edtGGRCPubKey"_s);
    lblGGRCPrivKey = Named(new QLabel(_("Secret key"), this), u"lblGGRCPrivKey"_s);
    edtGGRCPrivKey = Named(new QLineEdit(this), u"edtGGRCPrivKey"_s);
    // This also masks the secret box, so the key is hidden before the constructor fills it in.
    chkShowGGRCPrivKey = MakeShowBox(this, u"chkShowGGRCPrivKey"_s, edtGGRCPrivKey);
    pgcOptions->addWidget(KeysPage(pgcOptions, lblGGRCAccount, lblGGRCPubKey, edtGGRCPubKey,
                                   lblGGRCPrivKey, edtGGRCPrivKey, chkShowGGRCPrivKey));
    lblTurnstileAccount =
        Named(new QLabel(AccountLine(_("You need a Cloudflare account to use this service."),
                                     u"https://www.cloudflare.com/products/turnstile/"_s,
                                     _("Get your keys")),
                         this),
              u"lblTurnstileAccount"_s);
    lblTurnstilePubKey = Named(new QLabel(_("Site key"), this), u"lblTurnstilePubKey"_s);
    edtTurnstilePubKey = Named(new QLineEdit(this), u"edtTurnstilePubKey"_s);
    lblTurnstilePrivKey = Named(new QLabel(_("Secret key"), this), u"lblTurnstilePrivKey"_s);
    edtTurnstilePrivKey = Named(new QLineEdit(this), u"edtTurnstilePrivKey"_s);
    chkShowTurnstilePrivKey = MakeShowBox(this, u"chkShowTurnstilePrivKey"_s, edtTurnstilePrivKey);
    pgcOptions->addWidget(KeysPage(pgcOptions, lblTurnstileAccount, lblTurnstilePubKey,
                                   edtTurnstilePubKey, lblTurnstilePrivKey, edtTurnstilePrivKey,
                                   chkShowTurnstilePrivKey));

    btnHelp = Named(new QPushButton(_("Help"), this), u"btnHelp"_s);
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    buttons->insertWidget(0, btnHelp);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblExplanation);
    layout->addWidget(rbtCaptcha);
    layout->addWidget(rbtReCaptcha);
    layout->addWidget(rbtTurnstile);
    layout->addWidget(pgcOptions, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // The fixed defaults of every opening: nothing of them is stored.
    chkBlur->setChecked(false);
    chkBlackWhite->setChecked(false);
    chkLines->setChecked(true);
    chkColoredChars->setChecked(true);
    chkUpDownChars->setChecked(true);
    chkCaseSensitive->setChecked(false);
    // Position 2 is "60%".
    cbxSharpness->setCurrentIndex(2);

    // The stored state is loaded before the radio buttons are connected, so checking one here does
    // not call UpdateChoice; the constructor calls it once itself at the end.
    if (FSite) {
        const TQxSite &site = *FSite;
        const QDir folder(CaptchaFolder(site));
        if (!site.FDirOutput.isEmpty() && folder.exists()) {
            // Takes the first picture folder by name, where "pic10" comes before "pic2". If there
            // is none, PicDir stays empty and the preview blank.
            const QStringList found =
                folder.entryList({u"pic*"_s}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            if (!found.isEmpty()) {
                // The closing slash is needed because ShowPreview appends the file name directly:
                // ".../pic1/" and "1.jpg".
                PicDir = folder.absoluteFilePath(found.first()) + u'/';
                nPreviewIndex = 1;
            }
        }
        edtGGRCPubKey->setText(site.ReCaptchaPubKey());
        edtGGRCPrivKey->setText(site.ReCaptchaPrivKey());
        edtTurnstilePubKey->setText(site.TurnstilePubKey());
        edtTurnstilePrivKey->setText(site.TurnstilePrivKey());
        // If both flags are set, reCAPTCHA wins; the picture captcha is what remains when neither
        // is.
        if (site.UseReCaptcha())
            rbtReCaptcha->setChecked(true);
        else if (site.UseTurnstile())
            rbtTurnstile->setChecked(true);
        else
            rbtCaptcha->setChecked(true);
    } else {
        rbtCaptcha->setChecked(true);
    }

    // Changing the choice toggles two buttons, one off and one on, so UpdateChoice runs twice. It
    // reads the state of the buttons instead of the signal's value, so the repeat does no harm.
    for (QRadioButton *option : {rbtCaptcha, rbtReCaptcha, rbtTurnstile})
        connect(option, &QRadioButton::toggled, this, [this] { UpdateChoice(); });
    connect(btnGenerate, &QPushButton::clicked, this, [this] { btnGenerateClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] {
        // Goes round the set: 7 gives 8, 50 gives 1, and 0, meaning no picture yet, also gives 1.
        nPreviewIndex = nPreviewIndex >= kPictures || nPreviewIndex <= 0 ? 1 : nPreviewIndex + 1;
        ShowPreview();
    });
    connect(btnPrevious, &QPushButton::clicked, this, [this] {
        // The reverse way round: 8 gives 7, 1 gives 50, and 0 gives 1 as it does for the other
        // arrow.
        nPreviewIndex = nPreviewIndex <= 0 ? 1 : nPreviewIndex == 1 ? kPictures : nPreviewIndex - 1;
        ShowPreview();
    });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShellOpenURL(GetWebLinkURL(81)); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // Needed here because the initial choice was made without signals: it sets the bold label and
    // the page. ShowPreview then shows picture 1 if a folder was found and otherwise returns at
    // once.
    UpdateChoice();
    ShowPreview();
    adjustSize();
}

// Collects the picture settings from the controls at the moment of the call, so btnGenerateClick
// builds with what the user sees.
TQxCaptchaOptions TQxDialogCaptcha::Options() const
{
    TQxCaptchaOptions options;
    options.CaseSensitive = chkCaseSensitive->isChecked();
    options.ColoredChars = chkColoredChars->isChecked();
    options.UpDownChars = chkUpDownChars->isChecked();
    options.Lines = chkLines->isChecked();
    options.Blur = chkBlur->isChecked();
    options.BlackWhite = chkBlackWhite->isChecked();
    // A combo box without a selection reports -1, which is raised to 0, the first entry.
    options.Sharpness = std::max(0, cbxSharpness->currentIndex());
    return options;
}

// Puts the checked option in bold and shows its page. The position in the array is the page
// number, so the order here must match the order in which the constructor added the pages.
void TQxDialogCaptcha::UpdateChoice()
{
    const QRadioButton *options[] = {rbtCaptcha, rbtReCaptcha, rbtTurnstile};
    for (int i = 0; i < 3; ++i) {
        QRadioButton *option = const_cast<QRadioButton *>(options[i]);
        QFont font = option->font();
        font.setBold(option->isChecked());
        option->setFont(font);
        if (option->isChecked())
            pgcOptions->setCurrentIndex(i);
    }
}

// Shows picture number nPreviewIndex of PicDir. When there is no folder, no number, no file or an
// unreadable one, it leaves the label as it was, so an earlier picture stays visible.
void TQxDialogCaptcha::ShowPreview()
{
    if (PicDir.isEmpty() || nPreviewIndex <= 0)
        return;
    const QString file = PicDir + QString::number(nPreviewIndex) + u".jpg"_s;
    if (!QFileInfo::exists(file))
        return;
    // The picture is stretched to fill the label, even when its proportions differ from 320 by 80.
    const QPixmap picture(file);
    if (!picture.isNull())
        imgPreview->setPixmap(
            picture.scaled(320, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Builds a new set of pictures from the current options and shows its first one. The build runs
// inside this call, so the button is disabled for its length and enabled again at the end, whether
// it succeeded or threw a standard exception.
void TQxDialogCaptcha::btnGenerateClick()
{
    if (!FSite)
        return;
    // 0 means that no picture is chosen, and ShowPreview draws nothing for it.
    nPreviewIndex = 0;
    btnGenerate->setEnabled(false);
    pgbCap->setRange(0, kPictures);
    pgbCap->setValue(0);
    pgbCap->setVisible(true);
    try {
        TQxCaptchaBuildHooks hooks;
        hooks.Random = FRandom;
        // The second argument is ignored, as the range of the bar has already been set to the same
        // count the build is given.
        hooks.Progress = [this](int position, int) { pgbCap->setValue(position); };
        // If the build throws, the assignment does not take place and PicDir keeps its former
        // folder.
        PicDir = BuildCapDir(*FSite, CaptchaFolder(*FSite), kPictures, Options(), hooks);
    } catch (const std::exception &error) {
        LogEvent(u"The captcha pictures could not be made: "_s +
                 QString::fromLocal8Bit(error.what()));
        qxMessageDlg(QString::fromLocal8Bit(error.what()), mtError, TQxMsgDlgButtons::OK);
    }
    pgbCap->setVisible(false);
    // Reached after a failure too: the preview then goes back to picture 1 of the former folder,
    // if there is one.
    nPreviewIndex = 1;
    ShowPreview();
    btnGenerate->setEnabled(true);
}

// Checks the input of the chosen option alone, then stores it and closes. Each refusal returns
// before anything is written to the site and without calling done, so the dialog stays open with
// the user's input.
void TQxDialogCaptcha::btnOKClick()
{
    // Returns true when the box was refused. Blanks alone count as empty. The callers join two
    // calls with "||", so an empty site key stops the check and the user gets one message at a
    // time.
    const auto refuseEmpty = [](QLineEdit *box, const QString &label) {
        if (!box->text().trimmed().isEmpty())
            return false;
        Refuse(box, _("Please enter a valid value for:") + u'"' + label + u'"');
        return true;
    };
    if (rbtReCaptcha->isChecked()) {
        if (refuseEmpty(edtGGRCPubKey, _("Site key")) ||
            refuseEmpty(edtGGRCPrivKey, _("Secret key"))) {
            setResult(mrNone);
            return;
        }
    } else if (rbtTurnstile->isChecked()) {
        if (refuseEmpty(edtTurnstilePubKey, _("Site key")) ||
            refuseEmpty(edtTurnstilePrivKey, _("Secret key"))) {
            setResult(mrNone);
            return;
        }
    } else if (!FSite || FSite->FDirOutput.isEmpty() || !QDir(CaptchaFolder(*FSite)).exists()) {
        // The picture choice needs a site, an output folder and an existing captcha folder. The
        // focus goes to the generate button, which is the way to make one.
        Refuse(btnGenerate,
               _("Please click on the \"Generate\" button to create your first captcha images"));
        setResult(mrNone);
        return;
    }
    // Without a site there is nothing to store, yet a service with both keys filled in still
    // closes the dialog with mrOK.
    if (FSite) {
        TQxSite &site = *FSite;
        // The setters keep the keys without the blanks a paste brings along.
        if (rbtReCaptcha->isChecked()) {
            // Only the keys of the chosen service are written; text typed on the other service's
            // page is dropped and that service keeps its stored keys.
            site.SetReCaptchaPubKey(edtGGRCPubKey->text());
            site.SetReCaptchaPrivKey(edtGGRCPrivKey->text());
        } else if (rbtTurnstile->isChecked()) {
            site.SetTurnstilePubKey(edtTurnstilePubKey->text());
            site.SetTurnstilePrivKey(edtTurnstilePrivKey->text());
        }
        // Both flags are written each time, so choosing one service switches the other off, and
        // choosing the pictures clears both. The buttons exclude each other, so at most one flag
        // is set.
        site.SetUseReCaptcha(rbtReCaptcha->isChecked());
        site.SetUseTurnstile(rbtTurnstile->isChecked());
    }
    done(mrOK);
}
