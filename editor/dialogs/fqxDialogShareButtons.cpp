/*
 * Edits which share networks a site offers and the sharing message of a topic, and asks where on
 * the page the buttons stand and how they align. The constructor makes one check box and one
 * picture per network, loads the switches from the topic's site, and calls the handlers itself so
 * that the warning and the message panel match. OK writes the switches to the site and the message
 * to the topic; placement and alignment go back through the result of the hook set at the end.
 */
#include "editor/dialogs/fqxDialogShareButtons.h"

#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

void MakeBold(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

// The button's English picture from the program's data, else the network's icon, so that a
// box never stands without its picture.
QPixmap FormPicture(const TQxShareNetwork &network)
{
    // A missing or unreadable file gives a null pixmap, and that is the test for falling back to
    // the icon.
    QPixmap picture(ShareButtonDefaultPicture(network.Picture));
    if (picture.isNull())
        picture = ProgramIcon(QLatin1String(network.Icon)).pixmap(20, 20);
    return picture;
}

} // namespace

// ATopic is kept as a plain pointer and may be null: the boxes then stay unticked and OK closes
// without writing.
TQxDialogShareButtons::TQxDialogShareButtons(QWidget *AOwner, TQxTopic *ATopic)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
{
    setObjectName(u"qxDialogShareButtons"_s);
    setWindowTitle(_("Social Buttons"));

    lblNetworks =
        Named(new QLabel(_("Social buttons to show in your content"), this), u"lblNetworks"_s);
    MakeBold(lblNetworks);
    // Both lists follow the order of ShareNetworks(): entry i names the box and the picture of
    // network i. A network added or moved there has to be changed here and in the named members
    // set after the loop, or a name would stand for another network.
    const char *boxNames[] = {"chkFB", "chkFBShare", "chkTW", "chkLIN", "chkWA", "chkPI"};
    const char *pictureNames[] = {"imgFBLike", "imgFBShare", "imgTW", "imgLIN", "imgWA", "imgPI"};
    auto *networks = new QGridLayout;
    networks->setContentsMargins(20, 0, 0, 0);
    // The picture stands 10 pixels left of its box, whatever its width.
    networks->setHorizontalSpacing(10);
    for (int i = 0; i < kShareNetworkCount; ++i) {
        const TQxShareNetwork &network = ShareNetworks()[i];
        FNetworkBoxes[i] =
            Named(new QCheckBox(_(network.Caption), this), QString::fromLatin1(boxNames[i]));
        FNetworkPictures[i] = Named(new QLabel(this), QString::fromLatin1(pictureNames[i]));
        FNetworkPictures[i]->setPixmap(FormPicture(network));
        networks->addWidget(FNetworkPictures[i], i, 0, Qt::AlignRight | Qt::AlignVCenter);
        networks->addWidget(FNetworkBoxes[i], i, 1);
    }
    // Column 2 is empty and takes the spare width, which keeps the boxes beside their pictures.
    networks->setColumnStretch(2, 1);
    // Second names for the widgets in the arrays, not new widgets: chkFB and FNetworkBoxes[0] are
    // one object, so chkFBClick and the loops see the same state.
    chkFB = FNetworkBoxes[0];
    chkFBShare = FNetworkBoxes[1];
    chkTW = FNetworkBoxes[2];
    chkLIN = FNetworkBoxes[3];
    chkWA = FNetworkBoxes[4];
    chkPI = FNetworkBoxes[5];
    imgFBLike = FNetworkPictures[0];
    imgFBShare = FNetworkPictures[1];
    imgTW = FNetworkPictures[2];
    imgLIN = FNetworkPictures[3];
    imgWA = FNetworkPictures[4];
    imgPI = FNetworkPictures[5];
    chkSkype = Named(new QCheckBox(_("Skype"), this), u"chkSkype"_s);
    imgSkype = Named(new QLabel(this), u"imgSkype"_s);
    chkSkype->hide();
    imgSkype->hide();

    nklPO = Named(new QLabel(_("Page option"), this), u"nklPO"_s);
    MakeBold(nklPO);
    rbtPOAll =
        Named(new QRadioButton(_("Show social buttons for each paragraph of this page"), this),
              u"rbtPOAll"_s);
    rbtPOOne = Named(new QRadioButton(_("Show social buttons once at the end of this page"), this),
                     u"rbtPOOne"_s);
    rbtPOCustom =
        Named(new QRadioButton(_("Show social buttons using a predefined %QX-SHARE% field"), this),
              u"rbtPOCustom"_s);
    for (QRadioButton *radio : {rbtPOAll, rbtPOOne, rbtPOCustom})
        AutoSizeRadioButton(radio);
    // The label and the field sit in a panel of their own, so rbtPOOneClick can enable them and
    // HidePageOptions can hide them as one.
    pnlPOOne = Named(new QWidget(this), u"pnlPOOne"_s);
    lblSharingMsg = Named(new QLabel(_("Sharing message"), pnlPOOne), u"lblSharingMsg"_s);
    edtSharingMsg = Named(new QLineEdit(pnlPOOne), u"edtSharingMsg"_s);
    lblSharingMsg->setBuddy(edtSharingMsg);
    auto *message = new QHBoxLayout(pnlPOOne);
    message->setContentsMargins(24, 0, 0, 0);
    message->addWidget(lblSharingMsg);
    message->addWidget(edtSharingMsg, 1);

    lblAlign = Named(new QLabel(_("Alignment"), this), u"lblAlign"_s);
    cbxAlign = Named(new QComboBox(this), u"cbxAlign"_s);
    cbxAlign->addItems({_("Left"), _("Center"), _("Right")});
    lblAlign->setBuddy(cbxAlign);
    auto *align = new QHBoxLayout;
    align->addWidget(lblAlign);
    align->addWidget(cbxAlign);
    align->addStretch();

    pnlOGWarning = Named(new QFrame(this), u"pnlOGWarning"_s);
    pnlOGWarning->setFrameShape(QFrame::StyledPanel);
    lblOGWarningTitle = Named(new QLabel(_("Warning"), pnlOGWarning), u"lblOGWarningTitle"_s);
    MakeBold(lblOGWarningTitle);
    lblOGWarning = Named(new QLabel(_("No Open Graph data defined but strongly required. Click "
                                      "below to activate and defined them."),
                                    pnlOGWarning),
                         u"lblOGWarning"_s);
    lblOGWarning->setWordWrap(true);
    MakeRed(lblOGWarningTitle);
    MakeRed(lblOGWarning);
    btnOG = Named(new QPushButton(_("Open Graph") + u" ..."_s, pnlOGWarning), u"btnOG"_s);
    // Keeps Enter from opening the Open Graph dialog in place of OK.
    btnOG->setAutoDefault(false);
    auto *warning = new QVBoxLayout(pnlOGWarning);
    warning->addWidget(lblOGWarningTitle);
    warning->addWidget(lblOGWarning);
    auto *ogRow = new QHBoxLayout;
    ogRow->addWidget(btnOG);
    ogRow->addStretch();
    warning->addLayout(ogRow);

    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblNetworks);
    layout->addLayout(networks);
    layout->addSpacing(8);
    layout->addWidget(nklPO);
    // The options stand under their caption as the networks do.
    auto *options = new QVBoxLayout;
    options->setContentsMargins(20, 0, 0, 0);
    options->addWidget(rbtPOAll);
    options->addWidget(rbtPOOne);
    options->addWidget(pnlPOOne);
    options->addWidget(rbtPOCustom);
    layout->addLayout(options);
    layout->addSpacing(8);
    layout->addLayout(align);
    layout->addSpacing(8);
    layout->addWidget(pnlOGWarning);
    layout->addStretch();
    layout->addLayout(closing);

    // toggled is sent for setChecked() as well as for a click, so loading the switches below can
    // already run chkFBClick; the warning panel it touches has to exist by now.
    for (QCheckBox *box : {chkFB, chkFBShare})
        connect(box, &QCheckBox::toggled, this, [this] { chkFBClick(); });
    for (QRadioButton *radio : {rbtPOAll, rbtPOOne, rbtPOCustom})
        connect(radio, &QRadioButton::toggled, this, [this] { rbtPOOneClick(); });
    connect(btnOG, &QPushButton::clicked, this, [this] { btnOGClick(); });
    BindDialogControl(btnOG, &TQxEditorHooks::DialogMetaProps);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    if (FTopic)
        edtSharingMsg->setText(FTopic->getShareButtonTitle());
    if (FTopic && FTopic->FParentSite) {
        const TQxShareNetworkSwitches switches = ReadShareNetworks(*FTopic->FParentSite);
        for (int i = 0; i < kShareNetworkCount; ++i)
            FNetworkBoxes[i]->setChecked(switches[i]);
    }
    LoadLocalizedPictures();
    // toggled is sent only when a state changes, so a site with both chkFB and chkFBShare off
    // would send nothing. These two calls set the message panel and the warning in that case too.
    rbtPOOneClick();
    chkFBClick();
    AfterConstruction();
    adjustSize();
}

// Runs after the constructor has set the default pictures and replaces only those for which the
// interface language has a file; an empty name leaves the picture as it is.
void TQxDialogShareButtons::LoadLocalizedPictures()
{
    const QString language = GetUILanguage();
    for (int i = 0; i < kShareNetworkCount; ++i) {
        const QString file = ShareButtonLocalizedPicture(ShareNetworks()[i].Picture, language);
        if (file.isEmpty())
            continue;
        const QPixmap picture(file);
        // An unreadable file keeps the English picture.
        if (!picture.isNull())
            FNetworkPictures[i]->setPixmap(picture);
    }
}

// Hiding also tells OK that the options do not apply: btnOKClick and the hook test isHidden()
// before they use a radio button. The alignment stays in view.
void TQxDialogShareButtons::HidePageOptions()
{
    for (QWidget *control :
         {static_cast<QWidget *>(nklPO), static_cast<QWidget *>(rbtPOAll),
          static_cast<QWidget *>(rbtPOOne), static_cast<QWidget *>(rbtPOCustom), pnlPOOne})
        control->hide();
    adjustSize();
}

// A missing topic is treated as one that uses Open Graph. btnOGClick calls this too, since its
// dialog may have changed what UseOGMeta() answers.
void TQxDialogShareButtons::chkFBClick()
{
    const bool usesOpenGraph = !FTopic || FTopic->UseOGMeta();
    pnlOGWarning->setVisible(
        NeedsOpenGraphWarning(chkFB->isChecked(), chkFBShare->isChecked(), usesOpenGraph));
    // The dialog follows the warning's coming and going.
    if (isVisible())
        adjustSize();
}

// The message can be edited only with rbtPOOne chosen, the one case in which btnOKClick stores it.
void TQxDialogShareButtons::rbtPOOneClick()
{
    EnableControls(pnlPOOne, {}, rbtPOOne->isChecked(), true);
}

void TQxDialogShareButtons::btnOGClick()
{
    if (!FTopic)
        return;
    TQxDialogMetaPropsArgs args;
    args.AOwner = this;
    args.ATopic = FTopic;
    args.AItem = nullptr;
    args.Caption = _("Open Graph");
    args.ShowOpenGraphTab = true;
    args.ShowHeadTab = false;
    args.tabAuthor = false;
    args.tabKeywords = false;
    if (OpenDialogMetaProps(args).IsOK())
        chkFBClick();
}

// The switches go to the parent site, so OK changes them for the site and not for this topic
// alone. With another page option chosen, the topic keeps the message it has.
void TQxDialogShareButtons::btnOKClick()
{
    if (FTopic && FTopic->FParentSite) {
        TQxShareNetworkSwitches switches{};
        for (int i = 0; i < kShareNetworkCount; ++i)
            switches[i] = FNetworkBoxes[i]->isChecked();
        WriteShareNetworks(*FTopic->FParentSite, switches);
        // The message belongs to the buttons shown once at the end of a page; a topic that is no
        // page has that option hidden.
        if (rbtPOOne->isChecked() && !rbtPOOne->isHidden())
            FTopic->SetShareButtonTitle(edtSharingMsg->text());
    }
    done(mrOK);
}

void InstallShareButtonsDialog()
{
    EditorHooks().DialogShareButtons = [](const TQxDialogShareButtonsArgs &args) {
        TQxDialogShareButtonsResult result;
        if (!args.ATopic)
            return result;
        TQxDialogShareButtons dialog(args.AOwner, args.ATopic);
        if (args.ShowPageOptions) {
            // A change here sends toggled, so the message panel follows the caller's choice before
            // the dialog is shown.
            dialog.rbtPOAll->setChecked(args.rbtPOAll);
            dialog.rbtPOOne->setChecked(args.rbtPOOne);
            dialog.rbtPOCustom->setChecked(args.rbtPOCustom);
        } else {
            dialog.HidePageOptions();
        }
        // The box has rows 0, 1 and 2; a value such as -1 or 3 falls back to 1, Center.
        dialog.cbxAlign->setCurrentIndex(args.cbxAlign >= 0 && args.cbxAlign < 3 ? args.cbxAlign
                                                                                 : 1);
        result.ModalResult = ExecModal(dialog);
        if (result.IsOK()) {
            // isHidden() is true for a widget hidden on its own account, not for one whose window
            // has closed. isVisible() would be false for all three here, since the dialog is
            // already off the screen.
            result.rbtPOAll = !dialog.rbtPOAll->isHidden() && dialog.rbtPOAll->isChecked();
            result.rbtPOOne = !dialog.rbtPOOne->isHidden() && dialog.rbtPOOne->isChecked();
            result.rbtPOCustom = !dialog.rbtPOCustom->isHidden() && dialog.rbtPOCustom->isChecked();
            result.cbxAlign = dialog.cbxAlign->currentIndex();
        }
        return result;
    };
}
