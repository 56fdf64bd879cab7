/*
 * Keeps a site's share buttons in step between the editor's controls, the stored site settings,
 * the theme's files and the generated page. The constructor wires the controls of the full page
 * and BuildQuickSocial makes a smaller set for the quick page; their handlers write to the site
 * and, for many changes, have the theme renew its share links or the host reload the page. The
 * shared FUpdating flag is true while code fills controls, so that handlers ignore those changes.
 * Custom links are XML elements of the site document whose addresses are held by list rows, so
 * rows and elements must be added, moved and removed together.
 */
#include "editor/theme/fqxThemeSharePanel.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "app/sNKLabel.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/uqxSharePanel.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kCustomLinks = u"site.themedata.sharebox.customlinks"_s;
// Item data role for the address of a row's XML element, stored as a quintptr so that it fits in a
// QVariant. It lies above Qt's own roles, so it cannot clash with the row's text.
constexpr int kLinkRole = Qt::UserRole + 1;

// The set list draws each set as the pictures of the ticked networks.
class TSetDelegate : public QStyledItemDelegate
{
public:
    // The panel is borrowed and must outlive any painting of the list. The parent owns the
    // delegate, because setItemDelegate does not take ownership.
    TSetDelegate(TQxThemeSharePanel *panel, QObject *parent)
        : QStyledItemDelegate(parent)
        , FPanel(panel)
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        FPanel->cbxSLSetDrawItem(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // 34 pixels hold a 32-pixel picture with one pixel free above and below; cbxSLSetDrawItem
        // centres its cells on that basis. A larger height from the style is kept.
        size.setHeight(std::max(size.height(), 34));
        return size;
    }

private:
    TQxThemeSharePanel *FPanel;
};

// Gives null for a missing item and for a row without an address. The row does not own the element
// and nothing here tests that it still exists; SelectedLink makes that test for the current row.
TXMLTag *RowLink(const QListWidgetItem *item)
{
    return item ? reinterpret_cast<TXMLTag *>(item->data(kLinkRole).value<quintptr>()) : nullptr;
}

QString TemplatesImage(const QString &name)
{
    // The parts are joined without a separator, so TemplatesDir has to end with a slash.
    return ProgramServices().TemplatesDir() + u"images/"_s + name;
}

} // namespace

// Both `pages` and `updating` are kept as references and must outlive this object. The flag is
// shared with the owner: setting it here also silences the owner's handlers that test it, and the
// other way round.
TQxThemeSharePanel::TQxThemeSharePanel(TQxThemeStylePages &pages, bool &updating,
                                       TQxThemeShareHost host, QObject *parent)
    : QObject(parent)
    , FHost(std::move(host))
    , FPages(pages)
    , FUpdating(updating)
{
    TQxThemeStylePages &p = FPages;
    p.cbxSLSet->setItemDelegate(new TSetDelegate(this, p.cbxSLSet));
    for (QComboBox *list : {p.cbxSLSet, p.cbxSLSetSize})
        connect(list, &QComboBox::currentIndexChanged, this, [this](int) {
            // cbxSLSetChange does not test the flag itself, so filling the two lists would rewrite
            // the theme's settings and import a set if this test were dropped. The row change of
            // the custom link list below is guarded in the same way.
            if (!FUpdating)
                cbxSLSetChange();
        });
    // The changed control is passed on because chkSLChange stores the same fields for each sender,
    // but renews the theme's links only for a check box or the animation list.
    for (QCheckBox *check : {p.chkSLFacebook, p.chkSLTwitter, p.chkSLLinkedIn, p.chkSLPinterest,
                             p.chkSLYoutube, p.chkSLInstagram, p.chkSLEmail})
        connect(check, &QCheckBox::toggled, this, [this, check](bool) { chkSLChange(check); });
    for (QLineEdit *edit : {p.edtSLFacebook, p.edtSLTwitter, p.edtSLLinkedIn, p.edtSLPinterest,
                            p.edtSLYoutube, p.edtSLInstagram, p.edtSLEmail})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { chkSLChange(edit); });
    connect(p.cbxSLAnim, &QComboBox::currentIndexChanged, this,
            [this](int) { chkSLChange(FPages.cbxSLAnim); });
    connect(p.chkSLRSS, &QCheckBox::toggled, this, [this](bool) { chkSLRSSQClick(); });
    connect(p.imgSLCustAdd, &QToolButton::clicked, this, [this] { imgSLCustAddClick(); });
    connect(p.imgSLCustDel, &QToolButton::clicked, this, [this] { imgSLCustDelClick(); });
    connect(p.imgSLCustMoveUp, &QToolButton::clicked, this, [this] { imgSLCustMoveUpClick(); });
    connect(p.imgSLCustMoveDown, &QToolButton::clicked, this, [this] { imgSLCustMoveDownClick(); });
    connect(p.imgSLCustomHelp, &QToolButton::clicked, this, [this] { imgSLCustomHelpClick(); });
    connect(p.imgSLCustomPic, &QToolButton::clicked, this, [this] { btnSLBrowseCustImageClick(); });
    connect(p.lbxSLCustList, &QListWidget::currentRowChanged, this, [this](int) {
        if (!FUpdating)
            lbxSLCustListClick();
    });
    connect(p.edtSLCustName, &QLineEdit::textChanged, this, [this] { edtSLCustNameChange(); });
    connect(p.edtSLCustURL, &QLineEdit::textChanged, this, [this] { edtSLCustURLChange(); });
    // The address has two handlers: textChanged stores acceptable text while the user types, and
    // editingFinished, sent on Return or on loss of focus, deals with text that was refused.
    connect(p.edtSLCustURL, &QLineEdit::editingFinished, this, [this] { edtSLCustURLDone(); });
    connect(p.chkSLCustFirst, &QCheckBox::toggled, this, [this](bool) { chkSLCustFirstClick(); });
    // Brings the link controls into line with the list from the start: without a selected link the
    // properties, the order box and the delete button are hidden.
    UpdateSLCustom();
}

void TQxThemeSharePanel::BuildQuickSocial(QWidget *panel)
{
    auto *form = new QFormLayout;
    form->setContentsMargins(4, 0, 4, 0);
    // Makes one row of a box and its account edit. The pointers come in by reference so that the
    // members are filled, and they must be set before the connections, whose lambdas copy them.
    const auto network = [&](QCheckBox *&check, QLineEdit *&edit, const char *checkName,
                             const char *editName, const char *caption, const char *hint) {
        check = new QCheckBox(QString::fromUtf8(caption), panel);
        check->setObjectName(QString::fromLatin1(checkName));
        edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setPlaceholderText(QString::fromUtf8(hint));
        form->addRow(check, edit);
        connect(check, &QCheckBox::toggled, this, [this, check](bool) { chkSLChangeQ(check); });
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { chkSLChangeQ(edit); });
    };
    network(chkSLFacebookQ, edtSLFacebookQ, "chkSLFacebookQ", "edtSLFacebookQ", "Facebook",
            N_("Enter your facebook ID/email"));
    network(chkSLTwitterQ, edtSLTwitterQ, "chkSLTwitterQ", "edtSLTwitterQ", "Twitter",
            N_("Enter your twitter @username"));
    nklMoreShareboxQ = new TNKLabel(QString::fromUtf8(N_("More...")), panel);
    nklMoreShareboxQ->setObjectName(u"nklMoreShareboxQ"_s);
    nklMoreShareboxQ->SetHyperLink(true);
    form->addRow(nklMoreShareboxQ);
    // A panel that already has a box layout gets the rows below its present content; a panel
    // without a layout takes the form as its own.
    if (auto *column = qobject_cast<QBoxLayout *>(panel->layout()))
        column->addLayout(form);
    else
        panel->setLayout(form);
}

// The caller must hold FUpdating. Otherwise ticking the Facebook box would run chkSLChangeQ at
// once, which would write the edit's old account text to the site before the next line reads the
// stored account. Without a site the quick fields keep their content and only the link list is
// emptied.
void TQxThemeSharePanel::LoadQuickSocial(TQxSite *site)
{
    TQxThemeStylePages &p = FPages;
    // Emptied before the site is tested, because the old rows hold addresses of elements that may
    // belong to a document no longer in use.
    p.lbxSLCustList->clear();
    if (site) {
        chkSLFacebookQ->setChecked(QxSettings::Get(*site, TQxSite::kRowShareFacebookEnabled));
        edtSLFacebookQ->setText(QxSettings::Get(*site, TQxSite::kRowShareFacebookAccount));
        chkSLTwitterQ->setChecked(QxSettings::Get(*site, TQxSite::kRowShareTwitterEnabled));
        edtSLTwitterQ->setText(QxSettings::Get(*site, TQxSite::kRowShareTwitterAccount));
        // Asks without creating, so that merely showing a site does not add an empty link list to
        // its document.
        if (TXMLTag *list = LinkList(false))
            for (TXMLTag *link : list->FindTags(u"customlink"_s)) {
                auto *item = new QListWidgetItem(
                    QxSettings::GetOr(link, QxElementRows::kRowWidget_ShareLinkName, u"Custom"_s));
                item->setData(kLinkRole, QVariant::fromValue(reinterpret_cast<quintptr>(link)));
                p.lbxSLCustList->addItem(item);
            }
        p.chkSLCustFirst->setChecked(QxSettings::Get(*site, TQxSite::kRowShareCustomFirst));
    }
    UpdateSLCustom();
}

// Lists the picture files of a button set for the networks ticked on the full page, not those
// stored in the site. A ticked network whose file is absent from the set is left out, and the
// result is empty without a theme, a widget folder or a set name.
QStringList TQxThemeSharePanel::SetPictures(const QString &set) const
{
    // A host function may be unset or may return null; both are treated as having no theme. The
    // other handlers test their theme and site in the same manner.
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme || theme->FThemesWgDir.isEmpty() || set.isEmpty())
        return {};
    const TQxThemeStylePages &p = FPages;
    // Matched with DrawnNetworks by position: box i belongs to network i. A change to that list's
    // order or length has to be repeated here, and it must not grow beyond these eight boxes, or
    // checks[i] reads past the array.
    const QCheckBox *checks[] = {p.chkSLFacebook,  p.chkSLTwitter, p.chkSLLinkedIn,
                                 p.chkSLPinterest, p.chkSLYoutube, p.chkSLInstagram,
                                 p.chkSLEmail,     p.chkSLRSS};
    const QString folder = QDir(theme->FThemesWgDir).filePath(u"sharebtn-"_s + set) + u'/';
    QStringList files;
    const QStringList &networks = QxSharePanel::DrawnNetworks();
    for (qsizetype i = 0; i < networks.size(); ++i) {
        const QString file = folder + QxSharePanel::ButtonPictureName(networks[i]);
        if (checks[i]->isChecked() && QFileInfo::exists(file))
            files << file;
    }
    return files;
}

// Puts the chosen set and size into the theme: the options are written, old drawings removed, the
// set imported and the page reloaded, in that order. An index of -1, as in an empty list, ends it
// before anything is touched.
void TQxThemeSharePanel::cbxSLSetChange()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    const TQxThemeStylePages &p = FPages;
    if (!theme || !theme->FHtmlIni || p.cbxSLSet->currentIndex() < 0 ||
        p.cbxSLSetSize->currentIndex() < 0)
        return;
    const QString set = p.cbxSLSet->currentText();
    const int index = p.cbxSLSetSize->currentIndex();
    const auto store = [&] {
        theme->FHtmlIni->WriteString(u"Sharebox"_s, u"buttons"_s, set);
        theme->FHtmlIni->WriteInteger(u"Sharebox"_s, u"buttons-size"_s,
                                      QxSharePanel::ButtonsSizeOfIndex(index));
    };
    store();
    // The former set's drawings would win over the new set's pictures.
    for (const QString &folder : {theme->FThemeWkDir, theme->GetDirOutput()}) {
        // An empty path would make QDir mean the current directory, and the loop below would
        // delete matching files there.
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        for (const QString &name : dir.entryList({u"qx-share-*.svg"_s}, QDir::Files))
            QFile::remove(dir.filePath(name));
    }
    theme->ImportWidget(u"sharebox"_s, u"sharebtn-"_s + set, QxSharePanel::ResizeOfIndex(index));
    // A set's own options carry a size of their own: the user's choice stays.
    store();
    theme->SetModified(true);
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

// Paints a row of the set list as the pictures from SetPictures, or as the set's name if none of
// them can be drawn. Since the ticks are read at paint time, the list has to be repainted when a
// box changes.
void TQxThemeSharePanel::cbxSLSetDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor back =
        selected ? option.palette.highlight().color() : option.palette.base().color();
    painter->fillRect(option.rect, back);
    const QString set = index.data(Qt::DisplayRole).toString();
    int left = option.rect.left() + 1;
    bool drawn = false;
    for (const QString &file : SetPictures(set)) {
        QImage picture(file);
        if (picture.isNull())
            continue;
        // The proportions are kept, so a 64 by 32 picture becomes 32 by 16 and is drawn 8 pixels
        // below the top of its cell.
        picture = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QRect cell(left, option.rect.top() + (option.rect.height() - 32) / 2, 32, 32);
        painter->drawImage(cell.left() + (32 - picture.width()) / 2,
                           cell.top() + (32 - picture.height()) / 2, picture);
        // Cells are 34 pixels apart, which leaves a gap of 2: they start at 1, 35 and 69 from the
        // row's left edge. An unreadable file is skipped above and leaves no hole.
        left += 34;
        drawn = true;
    }
    if (!drawn) {
        painter->setPen(selected ? option.palette.highlightedText().color()
                                 : option.palette.text().color());
        const QRect text = option.rect.adjusted(4, 0, -4, 0);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                          option.fontMetrics.elidedText(set, Qt::ElideRight, text.width()));
    }
    painter->restore();
}

// Unticks a network whose button picture the theme lacks, and returns true only in that case.
// False therefore covers several states: no theme, a box that was not ticked, or a picture that
// was found.
bool TQxThemeSharePanel::CheckShareButtonPicture(const QString &network, QCheckBox *check,
                                                 bool showMessage)
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    if (!theme || !check->isChecked())
        return false;
    const QString name = QxSharePanel::ButtonPictureName(network);
    // One of the two theme folders holding the file is enough. An empty folder is refused first,
    // since it would otherwise be looked up in the current directory.
    const auto holds = [&](const QString &folder) {
        return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(name));
    };
    if (holds(theme->FThemeDirData) || holds(theme->FThemeWkDir))
        return false;
    if (showMessage) {
        if (FHost.SelectSharebox)
            FHost.SelectSharebox();
        qxMessageDlg(FormatText(_("This element does not exist yet in your theme.\nIf you want "
                                  "to add it, you need to select the option \"%s\" before to "
                                  "activate \"%s\"."),
                                QStringList{_("Select a button set"), check->text()}),
                     mtInformation, TQxMsgDlgButtons::OK);
    }
    // Unticking sends toggled, which would start chkSLChange again from within itself; the flag
    // stops that, and the caller goes on to store the new state.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    check->setChecked(false);
    return true;
}

// Stores the full page's networks and accounts as a whole, whichever control changed. The
// animation is not stored in the site here; it reaches the theme through RefreshSharebox.
void TQxThemeSharePanel::chkSLChange(QObject *sender)
{
    if (FUpdating)
        return;
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (!site)
        return;
    TQxThemeStylePages &p = FPages;
    // These checks come before the storing because they can untick a box. If LinkedIn is ticked
    // without a picture in the theme, the box is cleared here and false is what gets stored below.
    CheckShareButtonPicture(u"linkedin"_s, p.chkSLLinkedIn, true);
    CheckShareButtonPicture(u"pinterest"_s, p.chkSLPinterest, true);
    CheckShareButtonPicture(u"youtube"_s, p.chkSLYoutube, true);
    CheckShareButtonPicture(u"instagram"_s, p.chkSLInstagram, true);
    using QxSettings::Set;
    Set(*site, TQxSite::kRowShareFacebookEnabled, p.chkSLFacebook->isChecked());
    Set(*site, TQxSite::kRowShareFacebookAccount, p.edtSLFacebook->text());
    Set(*site, TQxSite::kRowShareTwitterEnabled, p.chkSLTwitter->isChecked());
    Set(*site, TQxSite::kRowShareTwitterAccount, p.edtSLTwitter->text());
    Set(*site, TQxSite::kRowShareEmailEnabled, p.chkSLEmail->isChecked());
    Set(*site, TQxSite::kRowShareEmailAccount, p.edtSLEmail->text());
    Set(*site, TQxSite::kRowShareLinkedInEnabled, p.chkSLLinkedIn->isChecked());
    Set(*site, TQxSite::kRowShareLinkedInAccount, p.edtSLLinkedIn->text());
    Set(*site, TQxSite::kRowSharePinterestEnabled, p.chkSLPinterest->isChecked());
    Set(*site, TQxSite::kRowSharePinterestAccount, p.edtSLPinterest->text());
    Set(*site, TQxSite::kRowShareYoutubeEnabled, p.chkSLYoutube->isChecked());
    Set(*site, TQxSite::kRowShareYoutubeAccount, p.edtSLYoutube->text());
    Set(*site, TQxSite::kRowShareInstagramEnabled, p.chkSLInstagram->isChecked());
    Set(*site, TQxSite::kRowShareInstagramAccount, p.edtSLInstagram->text());
    site->SetModified(true);
    // Typing an account stores it without renewing the theme's links, so that work is not repeated
    // for each letter.
    if (qobject_cast<QCheckBox *>(sender) || sender == p.cbxSLAnim)
        RefreshSharebox();
    // The delegate draws from the check boxes, a change the list's model does not announce, so
    // both the closed box and the view of the open list are told to repaint.
    p.cbxSLSet->update();
    p.cbxSLSet->view()->viewport()->update();
}

void TQxThemeSharePanel::chkSLChangeQ(QObject *sender)
{
    if (FUpdating)
        return;
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (!site)
        return;
    using QxSettings::Get;
    using QxSettings::Set;
    Set(*site, TQxSite::kRowShareFacebookEnabled, chkSLFacebookQ->isChecked());
    Set(*site, TQxSite::kRowShareFacebookAccount, edtSLFacebookQ->text());
    Set(*site, TQxSite::kRowShareTwitterEnabled, chkSLTwitterQ->isChecked());
    Set(*site, TQxSite::kRowShareTwitterAccount, edtSLTwitterQ->text());
    site->SetModified(true);
    if (!qobject_cast<QCheckBox *>(sender))
        return;
    // The full page may never have been filled: the other networks come from the site, and
    // "default" keeps the theme's animation.
    if (TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr)
        theme->SetSharedLinks(Get(*site, TQxSite::kRowShareEmailEnabled),
                              chkSLFacebookQ->isChecked(), chkSLTwitterQ->isChecked(), false,
                              Get(*site, TQxSite::kRowUseRSS),
                              Get(*site, TQxSite::kRowShareLinkedInEnabled),
                              Get(*site, TQxSite::kRowSharePinterestEnabled),
                              Get(*site, TQxSite::kRowShareYoutubeEnabled),
                              Get(*site, TQxSite::kRowShareInstagramEnabled), u"default"_s);
}

// The feed's flag is stored in the site, from where both callers of SetSharedLinks read it. The
// page is reloaded here instead of the links being renewed.
void TQxThemeSharePanel::chkSLRSSQClick()
{
    if (FUpdating)
        return;
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (!site)
        return;
    QxSettings::Set(*site, TQxSite::kRowUseRSS, FPages.chkSLRSS->isChecked());
    site->SetModified(true);
    FPages.cbxSLSet->update();
    if (FHost.ReloadPage)
        FHost.ReloadPage();
}

// Hands the full page's ticks and animation to the theme, with the feed flag taken from the site.
// Callers store their change first, and an animation list without a selection passes an empty
// name.
void TQxThemeSharePanel::RefreshSharebox()
{
    TQxTheme *theme = FHost.Theme ? FHost.Theme() : nullptr;
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (!theme || !site)
        return;
    const TQxThemeStylePages &p = FPages;
    theme->SetSharedLinks(
        p.chkSLEmail->isChecked(), p.chkSLFacebook->isChecked(), p.chkSLTwitter->isChecked(), false,
        QxSettings::Get(*site, TQxSite::kRowUseRSS), p.chkSLLinkedIn->isChecked(),
        p.chkSLPinterest->isChecked(), p.chkSLYoutube->isChecked(), p.chkSLInstagram->isChecked(),
        p.cbxSLAnim->currentIndex() < 0 ? QString() : p.cbxSLAnim->currentText());
}

void TQxThemeSharePanel::Modified()
{
    if (TQxSite *site = FHost.Site ? FHost.Site() : nullptr)
        site->SetModified(true);
}

TXMLTag *TQxThemeSharePanel::LinkList(bool create) const
{
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (!site || !site->FXMLData)
        return nullptr;
    return site->FXMLData->FindTag(kCustomLinks, create);
}

// Gives the element of the current row, or null. The custom link handlers fetch it anew each time
// instead of keeping it, because the site's document can be replaced between two clicks.
TXMLTag *TQxThemeSharePanel::SelectedLink() const
{
    TXMLTag *link = RowLink(FPages.lbxSLCustList->currentItem());
    // A row whose element left the document (a reload of the site) names nothing.
    const TXMLTag *list = LinkList(false);
    return link && list && list->GetTagIndex(link) >= 0 ? link : nullptr;
}

// Fills and shows the properties of the selected link, or hides them. The flag is needed while the
// edits are filled: a link without a stored name shows "Custom", and edtSLCustNameChange would
// otherwise write that to the document and mark the site as changed.
void TQxThemeSharePanel::UpdateSLCustom()
{
    TQxThemeStylePages &p = FPages;
    TXMLTag *link = SelectedLink();
    if (link) {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        QString picture = TemplatesImage(u"socialnetwork.png"_s);
        const QString uid = QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkImage);
        TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
        // A link without a picture of its own keeps the general one. With an identifier but no
        // media library the path becomes empty and the button gets a blank icon; an SVG file is
        // represented by a fixed picture.
        if (!uid.isEmpty())
            picture = site && site->FMediaLib
                          ? site->FMediaLib->GetMediaFullPath(uid, 1600, false, false)
                          : QString();
        if (picture.endsWith(u".svg"_s, Qt::CaseInsensitive))
            picture = TemplatesImage(u"svg.png"_s);
        const QPixmap pixmap(picture);
        p.imgSLCustomPic->setIcon(!picture.isEmpty() && !pixmap.isNull() ? QIcon(pixmap) : QIcon());
        p.edtSLCustName->setText(
            QxSettings::GetOr(link, QxElementRows::kRowWidget_ShareLinkName, u"Custom"_s));
        p.edtSLCustURL->setText(QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkUrl));
    }
    // The move buttons depend on there being rows at all, while the other controls need a selected
    // link that is still in the document.
    const bool rows = p.lbxSLCustList->count() > 0;
    p.imgSLCustMoveUp->setVisible(rows);
    p.imgSLCustMoveDown->setVisible(rows);
    p.gbxSLCustProps->setVisible(link != nullptr);
    p.chkSLCustFirst->setVisible(link != nullptr);
    p.imgSLCustDel->setVisible(link != nullptr);
}

void TQxThemeSharePanel::imgSLCustAddClick()
{
    TXMLTag *list = LinkList(true);
    if (!list)
        return;
    QListWidget *rows = FPages.lbxSLCustList;
    // The number comes from the row count, so two rows give "Custom 3". Names may repeat after a
    // deletion, which does no harm to the pairing, as a row finds its element by address and not
    // by name.
    const QString name = u"Custom "_s + QString::number(rows->count() + 1);
    TXMLTag *link = list->AddChild(u"customlink"_s);
    QxSettings::Write(link, QxElementRows::kRowWidget_ShareLinkName, name);
    auto *item = new QListWidgetItem(name);
    item->setData(kLinkRole, QVariant::fromValue(reinterpret_cast<quintptr>(link)));
    {
        // Selecting the new row would run lbxSLCustListClick; with the flag set, UpdateSLCustom
        // runs just once, after the block.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        rows->addItem(item);
        rows->setCurrentItem(item);
    }
    UpdateSLCustom();
    Modified();
    RefreshSharebox();
}

void TQxThemeSharePanel::imgSLCustDelClick()
{
    QListWidget *rows = FPages.lbxSLCustList;
    const int row = rows->currentRow();
    if (row < 0)
        return;
    // Must be read before the row is taken out, because it depends on the current item. If the
    // element is already gone, the row is still removed.
    TXMLTag *link = SelectedLink();
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete rows->takeItem(row);
        if (link)
            TXMLTag::Remove(link);
        // Selects the row above the deleted one: after row 2 it is row 1, after row 0 the new row
        // 0, and -1 when the list is empty.
        rows->setCurrentRow(rows->count() > 0 ? std::max(0, row - 1) : -1);
    }
    UpdateSLCustom();
    Modified();
    RefreshSharebox();
}

void TQxThemeSharePanel::imgSLCustMoveUpClick()
{
    QListWidget *rows = FPages.lbxSLCustList;
    const int row = rows->currentRow();
    if (row <= 0)
        return;
    TXMLTag *link = SelectedLink();
    TXMLTag *other = RowLink(rows->item(row - 1));
    // The elements change places first, and the row moves only if that succeeded, so the list
    // keeps the order of the document. The properties need no refill, since the same link stays
    // selected.
    if (!link || !other || !link->Parent() || !link->Parent()->ExchangeTags(link, other))
        return;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        QListWidgetItem *item = rows->takeItem(row);
        rows->insertItem(row - 1, item);
        rows->setCurrentRow(row - 1);
    }
    Modified();
    RefreshSharebox();
}

void TQxThemeSharePanel::imgSLCustMoveDownClick()
{
    QListWidget *rows = FPages.lbxSLCustList;
    const int row = rows->currentRow();
    if (row < 0 || row >= rows->count() - 1)
        return;
    TXMLTag *link = SelectedLink();
    TXMLTag *other = RowLink(rows->item(row + 1));
    if (!link || !other || !link->Parent() || !link->Parent()->ExchangeTags(link, other))
        return;
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        QListWidgetItem *item = rows->takeItem(row);
        // With the item taken out, the row below has moved up by one, so row + 1 lies just behind
        // it. For row 1 of three, the item returns at index 2, the end of the list.
        rows->insertItem(row + 1, item);
        rows->setCurrentRow(row + 1);
    }
    Modified();
    RefreshSharebox();
}

void TQxThemeSharePanel::imgSLCustomHelpClick()
{
    if (FHost.OpenHelp)
        FHost.OpenHelp(kHelpLink);
}

void TQxThemeSharePanel::lbxSLCustListClick()
{
    // UpdateSLCustom fills the name and address edits under FUpdating.
    UpdateSLCustom();
}

void TQxThemeSharePanel::edtSLCustNameChange()
{
    if (FUpdating)
        return;
    TXMLTag *link = SelectedLink();
    if (!link)
        return;
    const QString name = FPages.edtSLCustName->text();
    QxSettings::Write(link, QxElementRows::kRowWidget_ShareLinkName, name);
    // A current item surely exists here, because SelectedLink found its element through it.
    FPages.lbxSLCustList->currentItem()->setText(name);
    Modified();
}

// Unfinished text that is not accepted leaves the last stored address in place. Empty text is
// stored, which is how the user clears a link's address. Surrounding spaces are dropped before
// both the test and the storing.
void TQxThemeSharePanel::edtSLCustURLChange()
{
    if (FUpdating)
        return;
    TXMLTag *link = SelectedLink();
    const QString address = FPages.edtSLCustURL->text().trimmed();
    // While the user types, only an address the site may carry is stored.
    if (!link || (!address.isEmpty() && !QxSharePanel::IsSafeLinkAddress(address)))
        return;
    QxSettings::Write(link, QxElementRows::kRowWidget_ShareLinkUrl, address);
    Modified();
}

// Acts only on text that edtSLCustURLChange refused to store, and replaces it with the stored
// address. The flag keeps that replacement from being written back as a new edit.
void TQxThemeSharePanel::edtSLCustURLDone()
{
    if (FUpdating)
        return;
    TXMLTag *link = SelectedLink();
    const QString address = FPages.edtSLCustURL->text().trimmed();
    if (!link || address.isEmpty() || QxSharePanel::IsSafeLinkAddress(address))
        return;
    // The stored address comes back first: the message takes the focus, which ends the typing
    // again.
    {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        FPages.edtSLCustURL->setText(QxSettings::Get(link, QxElementRows::kRowWidget_ShareLinkUrl));
    }
    qxMessageDlg(_("A link's address must begin with \"http://\", \"https://\" or \"mailto:\"."),
                 mtWarning, TQxMsgDlgButtons::OK);
}

void TQxThemeSharePanel::PictureNotRecognized()
{
    QApplication::beep();
    qxMessageDlg(_("Your picture file is not recognized"), mtWarning, TQxMsgDlgButtons::OK);
}

// Gives the selected link a picture from a file. Cancelling ends it silently, whereas an
// unreadable file, an absent media library or a failed import shows the message; in all these
// cases the link keeps its former picture.
void TQxThemeSharePanel::btnSLBrowseCustImageClick()
{
    TXMLTag *link = SelectedLink();
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (!link || !site || !FHost.ChoosePicture)
        return;
    const QString file = FHost.ChoosePicture();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Only a picture that decodes enters the media library and the site's buttons.
    if (!site->FMediaLib || !IsReadablePictureFile(file)) {
        PictureNotRecognized();
        return;
    }
    QString uid;
    // A runtime_error from the import is treated like an empty identifier, so both end in the same
    // message and the link is written only with a usable identifier.
    try {
        uid = site->FMediaLib->AddMedia(file, QString(), QString(), QString(), QString(), 0);
    } catch (const std::runtime_error &) {
        uid.clear();
    }
    if (uid.isEmpty()) {
        PictureNotRecognized();
        return;
    }
    QxSettings::Write(link, QxElementRows::kRowWidget_ShareLinkImage, uid);
    UpdateSLCustom();
    Modified();
    RefreshSharebox();
}

void TQxThemeSharePanel::chkSLCustFirstClick()
{
    if (FUpdating)
        return;
    TQxSite *site = FHost.Site ? FHost.Site() : nullptr;
    if (!site)
        return;
    // Stored before RefreshSharebox, which does not pass this flag to the theme as an argument.
    QxSettings::Set(*site, TQxSite::kRowShareCustomFirst, FPages.chkSLCustFirst->isChecked());
    site->SetModified(true);
    RefreshSharebox();
}
