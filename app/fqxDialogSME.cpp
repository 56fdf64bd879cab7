/*
 * Shows the program's message boxes in two forms and hands back the user's answer as a modal
 * result code. ShowMessageEx first asks the settings whether the message was already dealt with;
 * only if not does it build a TQxDialogSME, set up its icon, text and buttons from the kind and
 * the flags, size it, run it modally and store what must be remembered. Its settings sections
 * share one name prefix, which is how ResetMessageMemory finds and erases them. qxMessageDlg takes
 * the simpler path through a QMessageBox, remembers nothing and maps the clicked button to the
 * same result codes. Both forms share the window titles and the choice of owner window.
 */
#include "app/fqxDialogSME.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "locale/uqxTranslate.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

// Sizes of the box in logical pixels (two thirds of its design at 144 pixels per inch).
static constexpr int kClientWidth = 552;
static constexpr int kMinClientHeight = 200;
static constexpr int kIconPanelWidth = 64;
static constexpr int kIconSize = 32;
static constexpr int kIconLeft = 13;
static constexpr int kIconTop = 11;
static constexpr int kMargin = 3;
static constexpr int kCheckBoxTopMargin = 21;
static constexpr int kButtonRowMargin = 11;
static constexpr int kButtonHeight = 26;
static constexpr int kOKWidth = 75;
static constexpr int kButtonWidth = 85;
static constexpr int kButtonSpacing = 7;

static QPushButton *NewButton(QWidget *parent, const char *name, const char *caption, int width)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QLatin1String(caption));
    button->setMinimumSize(width, kButtonHeight);
    return button;
}

TQxDialogSME::TQxDialogSME(QWidget *parent)
    : TQxCustomDialog(parent)
{
    setObjectName(QStringLiteral("QxDialogSME"));

    fpnlButtons = new QWidget(this);
    fpnlButtons->setObjectName(QStringLiteral("fpnlButtons"));
    btnOK = NewButton(fpnlButtons, "btnOK", N_("OK"), kOKWidth);
    btnCancel = NewButton(fpnlButtons, "btnCancel", N_("Cancel"), kButtonWidth);
    btnNo = NewButton(fpnlButtons, "btnNo", N_("No"), kButtonWidth);
    btnYes = NewButton(fpnlButtons, "btnYes", N_("Yes"), kButtonWidth);
    btnOK2 = NewButton(fpnlButtons, "btnOK2", N_("OK"), kButtonWidth);
    btnHelp = NewButton(fpnlButtons, "btnHelp", N_("Help"), kButtonWidth);
    // From here only btnOK is left showing. ShowMessageEx starts from this state and only swaps
    // buttons in and out, so a box without button flags needs no further setup.
    btnYes->hide();
    btnNo->hide();
    btnCancel->hide();
    btnOK2->hide();
    btnHelp->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(kIconPanelWidth);
    imgIcon = new QLabel(Panel1);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(kIconSize, kIconSize);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    htmlLabel = new TDzHTMLText(Panel2);
    htmlLabel->setObjectName(QStringLiteral("htmlLabel"));
    htmlLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chkOnce = new QCheckBox(Panel2);
    chkOnce->setObjectName(QStringLiteral("chkOnce"));
    chkOnce->setText(QLatin1String(N_("Do not show this message again")));
    chkOnce->hide();

    // The row is laid out from the right in creation order, so the first button created stands
    // rightmost.
    auto *buttonRow = new QBoxLayout(QBoxLayout::RightToLeft, fpnlButtons);
    buttonRow->setContentsMargins(kMargin, kButtonRowMargin + kMargin, kMargin,
                                  kButtonRowMargin + kMargin);
    buttonRow->setSpacing(kButtonSpacing);
    for (QPushButton *button : {btnOK, btnCancel, btnNo, btnYes, btnOK2, btnHelp})
        buttonRow->addWidget(button);
    buttonRow->addStretch(1);

    auto *iconLayout = new QVBoxLayout(Panel1);
    iconLayout->setContentsMargins(kIconLeft, kIconTop, 0, 0);
    iconLayout->addWidget(imgIcon);
    iconLayout->addStretch(1);

    // Each text control sits in its own layout with its margins, so that the check box's margins
    // go with it when it is hidden.
    auto *textLayout = new QVBoxLayout(Panel2);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    auto *labelBox = new QVBoxLayout;
    // ClientHeight adds up these same margins by hand, so a change to them here, or to those of
    // the check box and the icon panel, must be made there too.
    labelBox->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    labelBox->addWidget(htmlLabel);
    textLayout->addLayout(labelBox);
    textLayout->addStretch(1);
    auto *checkBox = new QVBoxLayout;
    checkBox->setContentsMargins(kMargin, kCheckBoxTopMargin, kMargin, kMargin);
    checkBox->addWidget(chkOnce);
    textLayout->addLayout(checkBox);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(Panel1);
    body->addWidget(Panel2, 1);
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addLayout(body, 1);
    form->addWidget(fpnlButtons);

    // The Tab key follows this order, which differs from the order on screen; FocusFirstButton
    // walks the buttons in the same sequence.
    setTabOrder(btnOK, btnYes);
    setTabOrder(btnYes, btnNo);
    setTabOrder(btnNo, btnCancel);
    setTabOrder(btnCancel, btnOK2);
    setTabOrder(btnOK2, btnHelp);
    setTabOrder(btnHelp, htmlLabel);
    setTabOrder(htmlLabel, chkOnce);

    // btnHelp is left out because it must not close the box. Both OK buttons give mrOK, so callers
    // cannot tell which one was shown.
    const std::pair<QPushButton *, int> results[] = {
        {btnOK, mrOK}, {btnYes, mrYes}, {btnNo, mrNo}, {btnCancel, mrCancel}, {btnOK2, mrOK},
    };
    for (const auto &[button, result] : results)
        connect(button, &QPushButton::clicked, this, [this, result = result] { done(result); });
    connect(btnHelp, &QPushButton::clicked, this, &TQxDialogSME::btnHelpClick);

    resize(kClientWidth, kMinClientHeight);
    AfterConstruction();
}

// Opens the help page and leaves the box open, so the user still has to answer it.
void TQxDialogSME::btnHelpClick()
{
    if (!FhelpUrl.isEmpty())
        ShellOpenURL(FhelpUrl);
}

// Message box

namespace {
struct TMessageKind
{
    const char *Title;
    QStyle::StandardPixmap Icon;
    bool Beeps;
};

// By kind; any other kind has the application's title, the information icon and no sound.
const TMessageKind kMessageKinds[] = {
    {N_("Warning"), QStyle::SP_MessageBoxWarning, true},
    {N_("Error"), QStyle::SP_MessageBoxCritical, true},
    {N_("Information"), QStyle::SP_MessageBoxInformation, true},
    {N_("Confirm"), QStyle::SP_MessageBoxQuestion, true},
};
} // namespace

// The kind itself is the index, so the rows of kMessageKinds must stay in the order of the mt
// values. A kind outside the table, such as -1 or 4, gives nullptr, and the callers then use their
// fallback.
static const TMessageKind *MessageKind(int kind)
{
    return kind >= 0 && kind < int(std::size(kMessageKinds)) ? &kMessageKinds[kind] : nullptr;
}

// The table holds source texts, and the translation is looked up at each call, so the title
// follows the language in force when the box opens.
static QString KindTitle(int kind)
{
    const TMessageKind *known = MessageKind(kind);
    return known ? _(known->Title) : ApplicationTitle();
}

// Holds the replacement sound in a local static, created at first use, so it can be set during
// start-up whatever the order of initialisation. It stays empty until SetMessageBeep fills it.
static std::function<void()> &MessageBeep()
{
    static std::function<void()> beep;
    return beep;
}

// The window the user works in: a box opened from it is centred on it.
static QWidget *MessageOwner()
{
    return QApplication::activeWindow();
}

// The client height that shows the whole text, the check box when it is shown and the button
// row, but no less than the designed minimum.
static int ClientHeight(const TQxDialogSME &box)
{
    // The width left for the text: 552 - 64 - 2 * 3 = 482 pixels. The box has a fixed width, so
    // wrapping at this width decides the height.
    const int labelWidth = kClientWidth - kIconPanelWidth - 2 * kMargin;
    // A negative height means the label cannot tell its height for a width; its size hint is used
    // instead.
    int labelHeight = box.htmlLabel->heightForWidth(labelWidth);
    if (labelHeight < 0)
        labelHeight = box.htmlLabel->sizeHint().height();
    int height = kMargin + labelHeight + kMargin;
    // The box is not on screen yet, so isVisible would be false for every control; isHidden tells
    // whether the check box was switched off explicitly.
    if (!box.chkOnce->isHidden())
        height += kCheckBoxTopMargin + box.chkOnce->sizeHint().height() + kMargin;
    // The row's margins are 11 + 3 = 14 above and below, so with buttons 26 high it takes 54. A
    // text 100 high then needs 3 + 100 + 3 + 54 = 160 and gets the minimum of 200; one 200 high
    // gets 260.
    height += box.fpnlButtons->sizeHint().height();
    return std::max(height, kMinClientHeight);
}

// The focus goes to the first visible button of the tab order.
static void FocusFirstButton(TQxDialogSME &box)
{
    // In a box with btnOK2 and btnCancel the focus lands on btnCancel, since it comes first here,
    // although btnOK2 is the default button.
    for (QPushButton *button :
         {box.btnOK, box.btnYes, box.btnNo, box.btnCancel, box.btnOK2, box.btnHelp})
        if (!button->isHidden()) {
            button->setFocus();
            return;
        }
}

// Passing an empty function brings back the standard beep of QApplication.
void SetMessageBeep(std::function<void()> beep)
{
    MessageBeep() = std::move(beep);
}

// Returns the modal result of the box, or a preset answer without showing anything when the
// message is remembered as done.
int ShowMessageEx(int kind, const QString &text, int flags, const QString &id,
                  const QString &helpUrl)
{
    // The answer for a message that is not shown is the agreeing one: mrYes for a Yes/No/Cancel
    // question, mrOK for everything else, including OK/Cancel.
    const int answer = (flags & smeYesNoCancel) ? mrYes : mrOK;
    // Remembering needs an id to name the settings section, so a message with one of these flags
    // and a blank id is not shown at all.
    if (id.trimmed().isEmpty() && (flags & (smeShowOnce | smeNotAgain)))
        return answer;
    TCustomIniFile &settings = ProgramServices().Settings();
    const QString section = QStringLiteral("SME_") + id;
    const QString showOnce = QStringLiteral("ShowOnce");
    const QString notAgain = QStringLiteral("NotAgain");
    // The two marks are separate keys, and each counts only when the caller passes its flag: a
    // stored NotAgain does not silence a call that has only smeShowOnce.
    if ((flags & smeShowOnce) && settings.ReadBool(section, showOnce, false))
        return answer;
    if ((flags & smeNotAgain) && settings.ReadBool(section, notAgain, false))
        return answer;

    TQxDialogSME box(MessageOwner());
    box.FhelpUrl = helpUrl;
    box.setWindowTitle(KindTitle(kind));

    const TMessageKind *known = MessageKind(kind);
    const QIcon icon =
        box.style()->standardIcon(known ? known->Icon : QStyle::SP_MessageBoxInformation);
    box.imgIcon->setPixmap(icon.pixmap(QSize(kIconSize, kIconSize), box.devicePixelRatioF()));
    try {
        box.htmlLabel->SetText(HTMLToLabelMarkup(text));
    } catch (const std::exception &error) {
        // A message whose markup cannot be converted still shows, as it stands.
        DebugLog(QStringLiteral("Message markup: ") + QString::fromUtf8(error.what()));
        box.htmlLabel->SetText(text);
    }
    // On a box not yet shown this only sets the check box's own hidden state, which ClientHeight
    // and the saving step below rely on.
    box.chkOnce->setVisible((flags & smeNotAgain) != 0);

    if (flags & smeOKCancel) {
        box.btnYes->hide();
        box.btnNo->hide();
        box.btnOK->hide();
        box.btnOK2->show();
        box.btnCancel->show();
    }
    if (flags & smeYesNoCancel) {
        box.btnOK->hide();
        box.btnYes->show();
        box.btnNo->show();
        box.btnCancel->show();
    }
    // Needs FhelpUrl to be set already: without an address the button would do nothing, so it
    // stays hidden even with smeHelp.
    box.btnHelp->setVisible((flags & smeHelp) && !box.FhelpUrl.isEmpty());
    if (flags & smeHelp) {
        box.btnOK->hide();
        box.btnOK2->show();
    }
    // The default button (Enter on a control that is no button) is the first visible one of OK,
    // Yes and OK (second).
    for (QPushButton *button : {box.btnOK, box.btnYes, box.btnOK2})
        if (!button->isHidden()) {
            button->setDefault(true);
            break;
        }
    FocusFirstButton(box);
    // Must come after all the show and hide calls, because the height depends on the check box and
    // the button row as they will appear.
    box.setFixedSize(kClientWidth, ClientHeight(box));

    if (known && known->Beeps && !(flags & smeSilent)) {
        if (MessageBeep())
            MessageBeep()();
        else
            QApplication::beep();
    }

    const int result = ExecModal(box);

    // Written whatever the answer was, so a box closed with Cancel also counts as shown.
    if (flags & smeShowOnce)
        settings.WriteBool(section, showOnce, true);
    // The tick counts with any button, but the answer is not stored. Someone who ticks it and
    // clicks No in a Yes/No/Cancel box is not asked again, and later calls return mrYes.
    if (!box.chkOnce->isHidden() && box.chkOnce->isChecked())
        settings.WriteBool(section, notAgain, true);
    return result;
}

// A question drops helpUrl, so its Help button stays hidden even when smeHelp is passed.
int ShowInfoOrQuestion(const QString &text, int flags, const QString &id, const QString &helpUrl)
{
    if (flags & (smeYesNoCancel | smeOKCancel))
        return ShowMessageEx(mtConfirmation, text, flags, id, QString());
    return ShowMessageEx(mtInformation, text, flags, id, helpUrl);
}

void ResetMessageMemory()
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // The names are copied into a list of their own first, so erasing sections does not disturb
    // the loop.
    const QStringList sections = settings.ReadSections();
    for (const QString &section : sections)
        if (section.startsWith(QLatin1String("SME_"), Qt::CaseSensitive))
            settings.EraseSection(section);
}

// Standard message dialog

namespace {
struct TStandardButton
{
    QMessageBox::StandardButton Button;
    int Result;
    const char *Caption;
};

// Serves qxMessageDlg twice: to caption the buttons before the box runs and to translate the
// clicked button into a result afterwards. A button added to ButtonSet needs a row here, or it
// keeps Qt's caption and its raw Qt value is returned.
const TStandardButton kStandardButtons[] = {
    {QMessageBox::Help, mrNone, N_("Help")},
    {QMessageBox::Ok, mrOK, N_("OK")},
    {QMessageBox::Cancel, mrCancel, N_("Cancel")},
    {QMessageBox::Abort, mrAbort, N_("Abort")},
    {QMessageBox::Retry, mrRetry, N_("Retry")},
    {QMessageBox::Ignore, mrIgnore, N_("Ignore")},
    {QMessageBox::Yes, mrYes, N_("Yes")},
    {QMessageBox::No, mrNo, N_("No")},
    {QMessageBox::NoToAll, mrNoToAll, N_("No to All")},
    {QMessageBox::YesToAll, mrYesToAll, N_("Yes to All")},
};

} // namespace

static QMessageBox::StandardButtons ButtonSet(TQxMsgDlgButtons buttons)
{
    switch (buttons) {
    case TQxMsgDlgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case TQxMsgDlgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case TQxMsgDlgButtons::OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case TQxMsgDlgButtons::YesCancel:
        return QMessageBox::Yes | QMessageBox::Cancel;
    case TQxMsgDlgButtons::OK:
        break;
    }
    return QMessageBox::Ok;
}

// An unknown kind gets no icon here, whereas ShowMessageEx falls back to the information icon.
static QMessageBox::Icon KindIcon(int kind)
{
    switch (kind) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

int qxMessageDlg(const QString &text, int kind, TQxMsgDlgButtons buttons)
{
    QMessageBox box(MessageOwner());
    box.setIcon(KindIcon(kind));
    box.setWindowTitle(KindTitle(kind));
    // Keeps Qt from detecting markup, so a text with angle brackets appears literally.
    box.setTextFormat(Qt::PlainText);
    QString plain = text;
    // The pairs go first: replacing single carriage returns first would turn each "\r\n" into two
    // line breaks.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(u'\r', u'\n');
    box.setText(plain);
    box.setStandardButtons(ButtonSet(buttons));
    // Depends on the buttons set just above. OK is the default where it exists; every set without
    // it has Yes, so YesNo and YesCancel default to Yes.
    box.setDefaultButton(box.button(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes);
    for (const TStandardButton &standard : kStandardButtons)
        if (QAbstractButton *button = box.button(standard.Button))
            button->setText(_(standard.Caption));

    const int clicked = ExecModal(box);
    // Rejected is 0, which is no button's value, so a box that ends this way counts as cancelled
    // even when it has no Cancel button.
    if (clicked == QDialog::Rejected)
        return mrCancel;
    for (const TStandardButton &standard : kStandardButtons)
        if (clicked == standard.Button)
            return standard.Result;
    return clicked;
}
