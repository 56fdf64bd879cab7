// The smaller buttons and boxes of the paragraph editor that belong to no value list: the price
// panel's more prices and related products, the help buttons, the Letrix service, the comment
// options, the i-Services download with the mailing list's contacts, the item's meta description,
// the Vimeo address and the tweets page.

#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKControls.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteHomeLinks.h"
#include "model/uqxTopic.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QToolButton>

#include <exception>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The maker's help links of the paragraph date and of the paragraph background.
constexpr int kLinkParagDatestampHelp = 62;
constexpr int kLinkParallaxHelp = 70;

QString TweetsSecureAddress()
{
    return u"https://"_s + QLatin1StringView(QxHosts::TweetsHost) + u'/';
}

QString TweetsPlainAddress()
{
    return u"http://"_s + QLatin1StringView(QxHosts::TweetsHost) + u'/';
}

// The lines of a downloaded contact file; a file that is there but cannot be read shows nothing.
QStringList ContactLines(const QString &fileName)
{
    try {
        const QString text = ReadTextFile(fileName);
        return text.isEmpty() ? QStringList() : text.split(u"\r\n"_s);
    } catch (const std::exception &error) {
        LogEvent(u"The contact file could not be read: "_s + fileName + u": "_s +
                 QString::fromLocal8Bit(error.what()));
        return {};
    }
}

// The first of the two files that exists.
QStringList FirstContactFile(const QString &first, const QString &second)
{
    if (QFileInfo::exists(first))
        return ContactLines(first);
    if (QFileInfo::exists(second))
        return ContactLines(second);
    return {};
}

} // namespace

void TQxFrameBrick::ConnectPanelButtons()
{
    connect(btnMorePrices, &QToolButton::clicked, this, [this] { btnMorePricesClick(); });
    connect(btnRelProds, &QToolButton::clicked, this, [this] { btnRelProdsClick(); });
    for (QToolButton *help : {btnParagDisplayHelp, btnParallaxHelp})
        connect(help, &QToolButton::clicked, this,
                [this, help] { btnParagDisplayHelpClick(help); });
    connect(btnLetrix, &QToolButton::clicked, this, [this] { btnLetrixClick(); });
    connect(chkISNoBlog, &QCheckBox::clicked, this, [this] { chkISNoBlogClick(); });
    connect(chkISBlogClosed, &QCheckBox::clicked, this, [this] { chkISBlogClosedClick(); });
    connect(chkISBlogExpanded, &QCheckBox::clicked, this, [this] { chkISBlogExpandedClick(); });
    for (QToolButton *download : {btnIServMLBackupData, btnIServBlogBackupData})
        connect(download, &QToolButton::clicked, this,
                [this, download] { btnIServBlogBackupDataClick(download); });
    connect(mmoMETADescription, &QPlainTextEdit::textChanged, this,
            [this] { mmoMETADescriptionChange(); });
    connect(edtVimeoAdd, &QLineEdit::textChanged, this, [this] { imgVimeoAddClick(); });
    connect(imgVimeoAdd, &QToolButton::clicked, this, [this] { imgVimeoAddClick(); });
    connect(sbtGetTweetsID, &QToolButton::clicked, this, [this] { sbtGetTweetsIDClick(); });
    BindDialogControl(btnMorePrices, &TQxEditorHooks::DialogMorePrices);
}

// Price panel

void TQxFrameBrick::btnMorePricesClick()
{
    if (FUpdating || !FTopic || !FItem || !FTopic->FParentSite)
        return;
    TXMLTag *shop = FItem->FindTag(u"shopinfo"_s);
    if (!shop)
        return;
    const QString storedStriked = QxSettings::Get(FItem, kRowProduct_StrikedPrice);
    const QString storedRules = QxSettings::Get(FItem, kRowProduct_QuantityPrices);
    TQxDialogMorePricesArgs args;
    args.AOwner = this;
    args.edtStrikedPrice = TrimLeadingZeros(storedStriked);
    args.lbxPricesOnQty = (u"1:"_s + TrimLeadingZeros(QxSettings::Get(FItem, kRowProduct_Price)) +
                           u'\n' + QString(storedRules).replace(u';', u'\n'))
                              .split(u'\n');
    const TQxDialogMorePricesResult result = OpenDialogMorePrices(args);
    if (!result.IsOK())
        return;

    // The dialog's box holds what was typed: a text that is no number stores no price.
    QLineEdit typed;
    typed.setText(result.edtStrikedPrice);
    ValidateFloatEdit(&typed, QString());
    const QString striked = TrimLeadingZeros(typed.text());
    if (striked != storedStriked) {
        QxSettings::Write(FItem, kRowProduct_StrikedPrice, striked);
        if (FTopic->UseCart())
            UpdateCartData();
        else if (!striked.isEmpty())
            // A product that had no struck-through price has no element to replace: the new
            // one goes after the price, as the page generator places it.
            RunJS(u"var s=$(\"{PARA} .qx-price.striked\");if(s.length)s.replaceWith(\"{VALUE}\");"
                  u"else $(\"{PARA} .qx-price:not(.striked)\").first()"
                  u".after(\"&nbsp;&nbsp;{VALUE}\");"_s,
                  FTopic->FParentSite->FormatPriceToHTML(striked, true));
        else
            RunJS(u"$(\"{PARA} .qx-price.striked\").html(\"\")"_s);
    }
    if (result.FPricesOnQty != storedRules) {
        QxSettings::Write(FItem, kRowProduct_QuantityPrices, result.FPricesOnQty);
        if (FView)
            FView->Reload();
    }
    FTopic->SetModified(true);
}

void TQxFrameBrick::btnRelProdsClick()
{
    if (FGotoFrame) {
        FGotoFrame(30, 13);
        return;
    }
    if (auto *main = dynamic_cast<TQxMainForm *>(&QxMainServices()))
        main->GotoFrame(30, 13);
}

// Help and services

void TQxFrameBrick::btnParagDisplayHelpClick(QObject *Sender)
{
    if (Sender && Sender == btnParagDisplayHelp)
        OpenHelpAddress(GetWebLinkURL(kLinkParagDatestampHelp));
    else if (Sender && Sender == btnParallaxHelp)
        OpenHelpAddress(GetWebLinkURL(kLinkParallaxHelp));
}

void TQxFrameBrick::btnLetrixClick()
{
    OpenHelpAddress(GetLetrixBaseURL(u"url"_s, LetrixHomeAddress()));
}

// Comments

namespace {

// Where the comment options of the bound paragraph live: the paragraph itself on a page commented
// per paragraph, its item everywhere else.
TXMLTag *CommentTarget(const TQxTopic &topic, TXMLTag *item, TXMLTag *brick)
{
    const bool perParagraph =
        topic.GetType() == u"page"_s &&
        topic.FXMLData->ReadString(QxSettings::StoredPath(TQxTopic::kRowBlogMode), u"allitems"_s) ==
            u"allparas"_s;
    return perParagraph ? brick : item;
}

} // namespace

void TQxFrameBrick::chkISNoBlogClick()
{
    if (FUpdating || !FTopic)
        return;
    TXMLTag *target = CommentTarget(*FTopic, FItem, FBrickVal);
    if (!target)
        return;
    const bool disabled = chkISNoBlog->isChecked();
    if (target == FBrickVal)
        QxSettings::Write(target, kRowPara_BlogDisabled, disabled);
    else
        QxSettings::Write(target, kRowItem_BlogDisabled, disabled);
    chkISBlogClosed->setEnabled(!disabled);
    FTopic->SetModified(true);
    if (FView)
        FView->Reload();
}

void TQxFrameBrick::chkISBlogClosedClick()
{
    if (FUpdating || !FTopic)
        return;
    TXMLTag *target = CommentTarget(*FTopic, FItem, FBrickVal);
    if (!target)
        return;
    QxSettings::Write(target, kRowFrame_BlogClosed, chkISBlogClosed->isChecked());
    FTopic->SetModified(true);
    if (FView)
        FView->Reload();
}

void TQxFrameBrick::chkISBlogExpandedClick()
{
    if (FUpdating || !FTopic)
        return;
    TXMLTag *target = CommentTarget(*FTopic, FItem, FBrickVal);
    if (!target)
        return;
    QxSettings::Write(target, kRowFrame_BlogExpanded, chkISBlogExpanded->isChecked());
    FTopic->SetModified(true);
    if (FView)
        FView->Reload();
    chkISBlogExpanded->setEnabled(!chkISNoBlog->isChecked());
}

// i-Services data and the mailing list's contacts

void TQxFrameBrick::btnIServBlogBackupDataClick(QObject *Sender)
{
    if (!FTopic || !FTopic->FParentSite)
        return;
    TQxSite &site = *FTopic->FParentSite;
    if (FBackupISData)
        FBackupISData(site);
    else
        site.IS_BackupData(true, true);
    if (Sender && Sender == btnIServMLBackupData)
        tabMLShow();
}

void TQxFrameBrick::tabMLShow()
{
    lbxMLAddContacts->clear();
    lbxMLDelContacts->clear();
    if (!FTopic || !FTopic->FParentSite)
        return;
    const TQxSite &site = *FTopic->FParentSite;
    const QString mailing = site.FDirOutputDesign + u"_iserv/mailinglist/"_s;
    const QString comments = site.FDirData + u"_iserv/blog/"_s;
    lbxMLAddContacts->addItems(
        FirstContactFile(mailing + u"contacts_add.txt"_s, comments + u"contacts_add.txt"_s));
    lbxMLDelContacts->addItems(
        FirstContactFile(mailing + u"contacts_del.txt"_s, comments + u"contacts_del.txt"_s));
}

// Item description

void TQxFrameBrick::mmoMETADescriptionChange()
{
    // Text the editor puts in while it loads an item is no change of the user.
    if (FUpdating || !FTopic || !FItem)
        return;
    FTopic->Item_SetMeta(FItem, u"description"_s, mmoMETADescription->toPlainText());
    UpdateSEOHints();
    FTopic->SetModified(true);
}

// Vimeo and tweets

void TQxFrameBrick::imgVimeoAddClick()
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    const QString address = NormalizeVimeoUrl(edtVimeoAdd->text());
    if (!address.isEmpty() && address != edtVimeoAdd->text()) {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        edtVimeoAdd->setText(address);
    }
    // Text that is no Vimeo address stays in the box for the user to mend, and the paragraph
    // shows no video meanwhile.
    QxSettings::Write(*FTopic->FParentSite, FBrickVal, kRowPlayers_VimeoAddress, address);
    FTopic->SetModified(true);
    RefreshParagObject();
}

void TQxFrameBrick::sbtGetTweetsIDClick()
{
    if (!FTopic || !FBrickVal)
        return;
    const QString address = ExtractTweetAddress(edtTweetsURL->text().toLower());
    if (address.size() <= 20 ||
        (!address.startsWith(TweetsSecureAddress()) && !address.startsWith(TweetsPlainAddress()))) {
        qxMessageDlg(QString(_("Please enter the URL of a twitter page starting with %s"))
                         .replace(u"%s"_s, TweetsSecureAddress()),
                     mtError, TQxMsgDlgButtons::OK);
        return;
    }
    OpenHelpAddress(address);
}
