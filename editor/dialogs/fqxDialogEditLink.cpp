/*
 * Builds the modal editor of one link and turns what the user enters back into link markup. The
 * constructor lays out the controls, splits the given link data into parts with ReadLink and
 * spreads them over the fields. The chosen kind, the page shown for it and its picture share one
 * index, so their orders must agree. Icon, file uid and paragraph id live in members beside the
 * controls and travel from reading to writing through them. OK checks the fields of the chosen
 * kind, gathers them into parts again and lets WriteLink produce the markup and attributes. The
 * installed hook copies those to the caller after an accepted run.
 */
#include "editor/dialogs/fqxDialogEditLink.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The file chooser of the file to download remembers its folder here.
const QString kBrowseFileSection = u"DlgBrowseFile"_s;
const QString kLastOpenDir = u"LastOpenDir"_s;
// The icon picker's last symbol size, which a bare symbol of a link gets.
const QString kBrowseIconSection = u"DlgBrowseIcon"_s;
const QString kLastSize = u"LastSize"_s;

// The help page of the dialog: a numbered link of the maker's settings.
constexpr int kLinkEditLinkHelp = 51;
// The terms entry of the topic list carries this special-page value instead of a topic.
constexpr int kTermsPageValue = 5;
// The rows of the link-style list show the button pictures.
constexpr int kStyleItemHeight = 39;
// The pictures of the kinds, in kind order.
const QString kKindPictures[] = {u"web"_s,
                                 u"at"_s,
                                 u"file-document-outline"_s,
                                 u"download"_s,
                                 u"phone-dial-outline"_s,
                                 u"message-processing-outline"_s,
                                 u"xml"_s};
// In pixels. The kind list asks for rows two pixels higher, 28, so a picture centred in such a row
// has one pixel free above and below.
constexpr int kKindPictureSize = 26;
// The empty first entry stands for no relationship and is the default. The constructor looks up
// "nofollow" here by its text, both for unknown values and for topics robots must not follow, so
// that entry has to stay in the list.
const QString kRelKeywords[] = {QString(),       u"alternate"_s, u"author"_s, u"bookmark"_s,
                                u"help"_s,       u"licence"_s,   u"next"_s,   u"nofollow"_s,
                                u"noreferrer"_s, u"prefetch"_s,  u"prev"_s,   u"search"_s,
                                u"sponsored"_s,  u"tag"_s,       u"ugc"_s};

TCustomIniFile &Settings()
{
    return ProgramServices().Settings();
}

QLabel *MakeLabel(const QString &caption, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *MakeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Both icon buttons get the same caption; the picture alone tells whether the link has an icon.
QToolButton *MakeIconButton(QWidget *parent, const QString &name, const QString &picture)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(ProgramIcon(picture));
    button->setText(_("Icon..."));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// A list of "caption=value" entries drawn by their captions, not drawn while the dialog fills.
TQxDrawnComboBox *MakeKeyedList(QWidget *parent, const QString &name)
{
    auto *list = new TQxDrawnComboBox(parent);
    list->setObjectName(name);
    // The drawing function keeps the plain pointer to the list it belongs to. The list is owned by
    // its parent widget, so nothing here deletes it.
    list->SetDrawItem(
        [list](QPainter *painter, int index, const QRect &rect, bool selected) {
            DrawEntryName(list, painter, index, rect, selected);
        },
        0);
    return list;
}

// No selection gives an empty value, the same as an entry with nothing after its "=". For "into a
// new page=_blank" the result is "_blank".
QString ValueOf(const QComboBox *list)
{
    return list->currentIndex() < 0 ? QString() : EntryValue(list->currentText());
}

// The entry whose text ends with "=" + value, else the entry equal to the value; -1 for none.
int EntryOfValue(const QComboBox *list, const QString &value)
{
    // Putting "=" before the value makes the match cover the whole value part: "_top" finds "into
    // the same page=_top" but not an entry ending in "=x_top". An empty value finds the first
    // entry that ends with "=", which is the default entry of the window and bookmark lists.
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).endsWith(u'=' + value))
            return i;
    // A second pass rather than a second test in the first loop, so that a "caption=value" entry
    // wins over a bare one even when the bare one comes earlier.
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i) == value)
            return i;
    return -1;
}

// A page the user types into: a label above its field, the rest of the page empty.
QWidget *MakePage(QStackedWidget *pages, const QString &name,
                  std::initializer_list<std::pair<QLabel *, QWidget *>> rows)
{
    // The labels and fields arrive as children of the dialog and are moved to the page here, so
    // they appear and disappear with it.
    auto *page = new QWidget(pages);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    for (const auto &[label, field] : rows) {
        label->setParent(page);
        field->setParent(page);
        label->setBuddy(field);
        layout->addWidget(label);
        layout->addWidget(field);
    }
    layout->addStretch();
    // The position in the stack follows from the order of these calls, and cbxLinkTypeChange uses
    // the kind as the page index. A page added in another place would put the wrong fields under
    // the kinds after it.
    pages->addWidget(page);
    return page;
}

// The size digit of a symbol's CSS size as the icon picker gives it: "" normal, "1.33em" one
// third larger, "2em" to "5em" that many times.
QString SymbolSizeDigit(const QString &size)
{
    // The digit is appended to a symbol's name to form the icon value: "1.33em" gives "1" and
    // "3em" gives "3".
    if (size == u"1.33em"_s)
        return u"1"_s;
    // The length test admits a single digit before "em", so "10em" and "6em" both fall through to
    // "0", the normal size.
    if (size.size() == 3 && size.endsWith(u"em"_s) && size.at(0) >= u'2' && size.at(0) <= u'5')
        return size.left(1);
    return u"0"_s;
}

} // namespace

// The steps depend on each other: controls first, then site and topics, then the link's parts,
// then the kind with its page, and the window last, because its list depends on the kind. Signals
// are connected at the end, so filling the fields triggers no handler.
TQxDialogEditLink::TQxDialogEditLink(QWidget *AOwner, TQxTopic *ACurrentTopic,
                                     const QString &ALinkData, bool ATextLinkMode,
                                     bool AAllowImgFile)
    : TQxCustomDialog(AOwner)
    , FTextLinkMode(ATextLinkMode)
    , FAllowImgFile(AAllowImgFile)
{
    setObjectName(u"QxDialogEditLink"_s);
    // CustomizeWindowHint switches off the default title bar hints, so the title, maximize and
    // close hints have to be named one by one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(_("Link"));
    // Stays set until the fields are filled. The constructor calls cbxLinkTypeChange itself, and
    // without this flag that call would reset the window choice and clear the query just read from
    // the link.
    FUpdating = true;

    // The kind and its page.
    lblLinkType = MakeLabel(_("Create a link to"), this, u"lblLinkType"_s);
    cbxLinkType = new TQxDrawnComboBox(this);
    cbxLinkType->setObjectName(u"cbxLinkType"_s);
    // The entries must stand in the order of the TQxLinkKind values: btnOKClick casts the index to
    // that type, the page stack is switched by it, and kKindPictures is indexed with it. A new
    // kind needs an entry, a page and a picture at the same position.
    cbxLinkType->addItems({_("A website"), _("An email address"), _("A topic of your website"),
                           _("A file to download"), _("A phone number"), _("A SMS")});
    cbxLinkType->addItem(_("A JavaScript code"));
    cbxLinkType->SetDrawItem(
        [this](QPainter *painter, int index, const QRect &rect, bool selected) {
            DrawLinkType(painter, index, rect, selected);
        },
        kKindPictureSize + 2);
    cbxLinkType->setMinimumWidth(260);
    lblLinkType->setBuddy(cbxLinkType);

    pgcLinkType = new QStackedWidget(this);
    pgcLinkType->setObjectName(u"pgcLinkType"_s);
    edtURL = MakeEdit(this, u"edtURL"_s);
    tabUrl = MakePage(pgcLinkType, u"tabUrl"_s, {{MakeLabel(_("URL"), this, u"lblURL"_s), edtURL}});
    edtEmail = MakeEdit(this, u"edtEmail"_s);
    tabEmail = MakePage(pgcLinkType, u"tabEmail"_s,
                        {{MakeLabel(_("Email"), this, u"lblEmail"_s), edtEmail}});

    // Built by hand instead of with MakePage, because topic and bookmark stand side by side and
    // the bookmark half has to vanish by itself. It must become the third page, index 2.
    tabTopic = new QWidget(pgcLinkType);
    tabTopic->setObjectName(u"tabTopic"_s);
    auto *lblTopics = MakeLabel(_("Target topic"), tabTopic, u"lblTopics"_s);
    cbxTopics = new QComboBox(tabTopic);
    cbxTopics->setObjectName(u"cbxTopics"_s);
    cbxTopics->setMaxVisibleItems(13);
    lblTopics->setBuddy(cbxTopics);
    // Label and list share this panel so that one call hides both. Its hidden state also carries
    // meaning: btnOKClick reads the bookmark only while the panel is not hidden.
    pnlBookmark = new QWidget(tabTopic);
    pnlBookmark->setObjectName(u"pnlBookmark"_s);
    lblBookmarks = MakeLabel(_("Bookmark"), pnlBookmark, u"lblBookmarks"_s);
    cbxBookmarks = MakeKeyedList(pnlBookmark, u"cbxBookmarks"_s);
    cbxBookmarks->setMaxVisibleItems(10);
    lblBookmarks->setBuddy(cbxBookmarks);
    // The caption is a first filling; it is reworded further down once its parts can be exchanged.
    // The box stays hidden until SelectTopicBookmark finds that the target is the topic being
    // edited.
    chkVScroll = new QCheckBox(_("Horizontal Scroll"), tabTopic);
    chkVScroll->setObjectName(u"chkVScroll"_s);
    chkVScroll->hide();
    {
        auto *bookmark = new QVBoxLayout(pnlBookmark);
        bookmark->setContentsMargins(0, 0, 0, 0);
        bookmark->addWidget(lblBookmarks);
        bookmark->addWidget(cbxBookmarks);
        auto *topics = new QVBoxLayout;
        topics->addWidget(lblTopics);
        topics->addWidget(cbxTopics);
        auto *row = new QHBoxLayout;
        row->addLayout(topics, 1);
        row->addSpacing(8);
        row->addWidget(pnlBookmark, 1);
        auto *page = new QVBoxLayout(tabTopic);
        page->addLayout(row);
        page->addWidget(chkVScroll);
        page->addStretch();
        pgcLinkType->addWidget(tabTopic);
    }

    tabFile = new QWidget(pgcLinkType);
    tabFile->setObjectName(u"tabFile"_s);
    {
        auto *lblFile = MakeLabel(_("File"), tabFile, u"lblFile"_s);
        edtFile = MakeEdit(tabFile, u"edtFile"_s);
        // The field merely shows the media uid. What OK writes is FLinkFileUID, which typed text
        // would not change.
        edtFile->setReadOnly(true);
        lblFile->setBuddy(edtFile);
        btnBrowseFile = new QPushButton(_("Browse..."), tabFile);
        btnBrowseFile->setObjectName(u"btnBrowseFile"_s);
        // Push buttons in a QDialog are auto-default, so Enter could press this one while it has
        // the focus; switching that off leaves Enter to the dialog's own buttons.
        btnBrowseFile->setAutoDefault(false);
        auto *row = new QHBoxLayout;
        row->addWidget(edtFile, 1);
        row->addWidget(btnBrowseFile);
        auto *page = new QVBoxLayout(tabFile);
        page->addWidget(lblFile);
        page->addLayout(row);
        page->addStretch();
        pgcLinkType->addWidget(tabFile);
    }

    edtPhoneNum = MakeEdit(this, u"edtPhoneNum"_s);
    tabTel = MakePage(pgcLinkType, u"tabTel"_s,
                      {{MakeLabel(_("Phone number"), this, u"lblPhoneNum"_s), edtPhoneNum}});
    edtSMSNum = MakeEdit(this, u"edtSMSNum"_s);
    edtSMSBody = MakeEdit(this, u"edtSMSBody"_s);
    tabSMS = MakePage(
        pgcLinkType, u"tabSMS"_s,
        {{MakeLabel(_("Phone number"), this, u"lblSMSNum"_s), edtSMSNum},
         {MakeLabel(_("Predefined message (optional)"), this, u"lblSMSBody"_s), edtSMSBody}});
    edtJScode = MakeEdit(this, u"edtJScode"_s);
    tabScript = MakePage(pgcLinkType, u"tabScript"_s,
                         {{MakeLabel(_("Javascript code"), this, u"lblJScode"_s), edtJScode}});

    // What every kind shares: the text, its style and icon, visibility, window, rel and title.
    pnlLinkBtn = new QWidget(this);
    pnlLinkBtn->setObjectName(u"pnlLinkBtn"_s);
    lblText = MakeLabel(_("Text of the link"), pnlLinkBtn, u"lblText"_s);
    edtText = MakeEdit(pnlLinkBtn, u"edtText"_s);
    lblText->setBuddy(edtText);
    lblLinkStyle = MakeLabel(_("Link style"), pnlLinkBtn, u"lblLinkStyle"_s);
    cbxLinkStyle = new TQxDrawnComboBox(pnlLinkBtn);
    cbxLinkStyle->setObjectName(u"cbxLinkStyle"_s);
    {
        const QString captions[] = {_("Link"),          _("Standard Button"), _("Primary Button"),
                                    _("Info Button"),   _("Success Button"),  _("Warning Button"),
                                    _("Danger Button"), _("Inverse Button"),  _("Disabled Button")};
        // Stops at the shorter of the two lists, so neither is read past its end. Captions and
        // classes are paired by position, and the same position later selects the button picture,
        // so inserting a style means changing all three.
        for (int i = 0; i < LinkStyleClasses.size() && i < int(std::size(captions)); ++i)
            cbxLinkStyle->addItem(captions[i] + u'=' + LinkStyleClasses[i]);
    }
    cbxLinkStyle->SetDrawItem(
        [this](QPainter *painter, int index, const QRect &rect, bool selected) {
            DrawLinkStyle(painter, index, rect, selected);
        },
        kStyleItemHeight);
    cbxLinkStyle->setMinimumHeight(kStyleItemHeight + 6);
    cbxLinkStyle->setMinimumWidth(220);
    lblLinkStyle->setBuddy(cbxLinkStyle);
    // The two buttons share one place and one click handler. In text mode cbxLinkTypeChange shows
    // the first when an icon is set and the second when none is.
    btnIconOn = MakeIconButton(pnlLinkBtn, u"btnIconOn"_s, u"emoticon-outline"_s);
    btnIconOff = MakeIconButton(pnlLinkBtn, u"btnIconOff"_s, u"emoticon-outline-off"_s);

    lblLinkVisi = MakeLabel(_("Visibility"), pnlLinkBtn, u"lblLinkVisi"_s);
    cbxLinkVisi = new QComboBox(pnlLinkBtn);
    cbxLinkVisi->setObjectName(u"cbxLinkVisi"_s);
    cbxLinkVisi->addItems({_("always visible"), _("phones only"), _("hidden on phones")});
    cbxLinkVisi->setCurrentIndex(0);
    lblLinkVisi->setBuddy(cbxLinkVisi);
    lblLinkRel = MakeLabel(_("Relationship"), pnlLinkBtn, u"lblLinkRel"_s);
    cbxLinkRel = new QComboBox(pnlLinkBtn);
    cbxLinkRel->setObjectName(u"cbxLinkRel"_s);
    for (const QString &keyword : kRelKeywords)
        cbxLinkRel->addItem(keyword);
    cbxLinkRel->setCurrentIndex(0);
    lblLinkRel->setBuddy(cbxLinkRel);
    imgLinkHelp = new QLabel(pnlLinkBtn);
    imgLinkHelp->setObjectName(u"imgLinkHelp"_s);
    imgLinkHelp->setPixmap(ProgramIcon(u"information"_s).pixmap(20, 20));
    imgLinkHelp->setToolTip(_("Help"));
    imgLinkHelp->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched through eventFilter.
    imgLinkHelp->installEventFilter(this);
    lblLinkTitle = MakeLabel(QString(), pnlLinkBtn, u"lblLinkTitle"_s);
    edtTitle = MakeEdit(pnlLinkBtn, u"edtTitle"_s);
    lblLinkTitle->setBuddy(edtTitle);
    lblLinkTarget = MakeLabel(_("Open link"), pnlLinkBtn, u"lblLinkTarget"_s);
    cbxLinkTarget = MakeKeyedList(pnlLinkBtn, u"cbxLinkTarget"_s);
    // The part after "=" is the target attribute. The first entry has an empty one and is the
    // fallback wherever a target is missing or unknown. cbxLinkTypeChange adds and removes a
    // further overlay entry behind these.
    cbxLinkTarget->addItems({_("automatically") + u"="_s, _("into a new page") + u"=_blank"_s,
                             _("into the same page") + u"=_top"_s});
    cbxLinkTarget->setCurrentIndex(0);
    lblLinkTarget->setBuddy(cbxLinkTarget);
    // Never shown: it carries the query of the address from ReadLink to WriteLink. It is cleared
    // as soon as the user changes the kind, topic or URL, since the query belonged to the former
    // address.
    edtLinkParams = MakeEdit(pnlLinkBtn, u"edtLinkParams"_s);
    edtLinkParams->hide();

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    // 1. The captions made of others.
    lblLinkRel->setText(lblLinkRel->text() + u" (rel)"_s);
    {
        // "Text of the link" becomes "Title of the link" in every language.
        QString caption = lblText->text();
        // In English "Text of the link" becomes "title of the link", and UpperFirstChar then gives
        // "Title of the link". The lower case suits languages where the word stands inside the
        // caption. If the translated word does not occur there, the caption is used as it is.
        const qsizetype at = caption.indexOf(_("Text"));
        if (at >= 0)
            caption.replace(at, _("Text").size(), _("Title").toLower());
        lblLinkTitle->setText(UpperFirstChar(caption));
    }

    // The shared panel: text and icon, style, then one row of visibility, window and rel, then
    // the title. Rows whose controls a mode gives up close up.
    {
        // Three equal columns carry the row of visibility, window and relationship; text and title
        // span all three. Hidden widgets take no room in a Qt layout, which is what lets the rows
        // close up.
        auto *grid = new QGridLayout(pnlLinkBtn);
        grid->setContentsMargins(0, 0, 0, 0);
        auto *textRow = new QHBoxLayout;
        textRow->addWidget(edtText, 1);
        textRow->addWidget(btnIconOn);
        textRow->addWidget(btnIconOff);
        grid->addWidget(lblText, 0, 0, 1, 3);
        grid->addLayout(textRow, 1, 0, 1, 3);
        grid->addWidget(lblLinkStyle, 2, 0, 1, 3);
        grid->addWidget(cbxLinkStyle, 3, 0, 1, 1);
        grid->addWidget(lblLinkVisi, 4, 0);
        grid->addWidget(cbxLinkVisi, 5, 0);
        grid->addWidget(lblLinkTarget, 4, 1);
        grid->addWidget(cbxLinkTarget, 5, 1);
        auto *rel = new QHBoxLayout;
        rel->addWidget(cbxLinkRel, 1);
        rel->addWidget(imgLinkHelp);
        grid->addWidget(lblLinkRel, 4, 2);
        grid->addLayout(rel, 5, 2);
        grid->addWidget(lblLinkTitle, 6, 0, 1, 3);
        grid->addWidget(edtTitle, 7, 0, 1, 3);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(2, 1);
    }
    auto *kind = new QHBoxLayout;
    kind->addWidget(lblLinkType);
    kind->addWidget(cbxLinkType);
    kind->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kind);
    layout->addWidget(pgcLinkType, 1);
    layout->addWidget(pnlLinkBtn);
    layout->addLayout(buttons);

    // 3. The layout by mode: an object's link has no text and style of its own; a button has no
    // visibility and window choice.
    int freed = 0;
    // The modes exclude each other: without text mode the link belongs to an object and loses
    // text, icon and style. Text mode without image files is the button case, which keeps its text
    // and style but gives up visibility and window.
    if (!FTextLinkMode) {
        lblText->hide();
        edtText->hide();
        btnIconOn->hide();
        btnIconOff->hide();
        lblLinkStyle->hide();
        cbxLinkStyle->hide();
        // Size hints are used because nothing has been laid out yet, so the real heights are not
        // known. The style list counts with its minimum height, 39 + 6 = 45, as set above.
        freed = edtText->sizeHint().height() + lblText->sizeHint().height() +
                cbxLinkStyle->minimumHeight() + lblLinkStyle->sizeHint().height() - 6;
    } else if (!FAllowImgFile) {
        lblLinkVisi->hide();
        cbxLinkVisi->hide();
        lblLinkTarget->hide();
        cbxLinkTarget->hide();
    }
    resize(1060, 638 - freed);
    setMinimumSize(1060, 638 - freed);

    // 4. The site and its topics.
    FCurrentTopic = ACurrentTopic;
    // Without a topic the program's current site is used. Site and topic list may both be null,
    // and the code below then leaves the topic list empty; the list pointer is borrowed, the site
    // keeps ownership.
    FCurrentSite = ACurrentTopic ? ACurrentTopic->FParentSite : QxMainServices().FCurrentSite;
    FTopicList = FCurrentSite ? FCurrentSite->FTopicList.get() : nullptr;
    // The extension is put behind the style number when DrawLinkStyle looks for a picture: with a
    // flat theme, style 2 is read from "btn-2f.png".
    if (FCurrentSite && FCurrentSite->FNewTheme && FCurrentSite->FNewTheme->GetUseFlatBootstrap())
        FBtnExt = u"f.png"_s;

    // 5. The topic list, the terms page last.
    cbxTopics->clear();
    // External topics are left out, so a row of the box is not the topic's index in the list. Each
    // row therefore stores the topic's address, which TopicOfEntry turns back into a pointer; the
    // topics have to outlive the dialog.
    for (int i = 0; FTopicList && i < FTopicList->Count(); ++i) {
        TQxTopic *topic = FTopicList->Topic(i);
        if (!topic || topic->GetType() == u"external"_s)
            continue;
        const QString name = topic->TopicName();
        const QString title = topic->TopicTextTitle();
        // The title is added in parentheses only if it says more than the name; a title that is
        // empty or differs just in letter case is dropped.
        cbxTopics->addItem(title.isEmpty() || title.compare(name, Qt::CaseInsensitive) == 0
                               ? name
                               : name + u" ("_s + title + u')',
                           QVariant::fromValue(quintptr(topic)));
    }
    // The stored value is an int, whereas topics are stored as quintptr. IsTermsEntry relies on
    // that difference of type, so this must not become a quintptr as well. It also has to remain
    // the last entry, because the search in SelectTopicBookmark counts on it.
    if (FCurrentSite)
        cbxTopics->addItem(FCurrentSite->GetSiteTermsLabel(), kTermsPageValue);
    {
        // The edited topic may be missing from the box, for instance when it is external; the
        // first entry is chosen then.
        const int current = cbxTopics->findData(QVariant::fromValue(quintptr(ACurrentTopic)));
        cbxTopics->setCurrentIndex(ACurrentTopic && current >= 0 ? current : 0);
    }

    // 6. The description.
    const TQxLinkParts parts = ReadLink(ALinkData, FTextLinkMode,
                                        FCurrentTopic ? FCurrentTopic->GetTopicUID() : QString());
    FIconLeftAlign = parts.IconBefore;
    FIconUID = parts.IconValue;
    if (!parts.Rel.isEmpty()) {
        // A relationship the list does not know becomes "nofollow"; an empty one never gets here
        // and leaves the empty entry chosen.
        const int rel = cbxLinkRel->findText(parts.Rel);
        cbxLinkRel->setCurrentIndex(rel >= 0 ? rel : cbxLinkRel->findText(u"nofollow"_s));
    }
    edtText->setText(parts.Text);
    edtTitle->setText(parts.Title);
    // The list has three entries, 0 to 2; a value outside that range is pulled to the nearest one.
    cbxLinkVisi->setCurrentIndex(qBound(0, parts.Visibility, 2));
    cbxLinkStyle->setCurrentIndex(int(LinkStyleClasses.indexOf(parts.StyleClass)));
    // No control shows the id. It is kept here and handed back to WriteLink at OK, so editing the
    // link does not lose it.
    FParagID = parts.Id;
    {
        // In English "Horizontal Scroll" turns into "vertical Scroll" and then into "Vertical
        // Scroll". The search ignores case because the word may stand inside the translated
        // caption; when it is not found, the caption stays unchanged.
        QString caption = _("Horizontal Scroll");
        const QString horizontal = _("Horizontal");
        const qsizetype at = caption.indexOf(horizontal, 0, Qt::CaseInsensitive);
        if (at >= 0)
            caption.replace(at, horizontal.size(), _("Vertical").toLower());
        chkVScroll->setText(UpperFirstChar(caption));
        AutoSizeCheckBox(chkVScroll);
    }
    const QString address = ReadSegment(ALinkData, QxSegments::LinkHref);
    chkVScroll->setChecked(address.isEmpty());

    // 7. The kind of the address and its page.
    switch (parts.Kind) {
    case lkEmail:
        edtEmail->setText(parts.Address);
        break;
    case lkPhone:
        edtPhoneNum->setText(parts.Address);
        break;
    case lkSms:
        edtSMSNum->setText(parts.Address);
        edtSMSBody->setText(parts.SmsMessage);
        break;
    case lkScript:
        edtJScode->setText(parts.Address);
        break;
    case lkWebsite:
        edtURL->setText(parts.Address);
        edtLinkParams->setText(parts.Query);
        break;
    case lkFile:
        // Both are needed: the member is what OK checks and writes, the field is what the user
        // sees.
        FLinkFileUID = parts.Address;
        edtFile->setText(parts.Address);
        break;
    // A topic link needs its bookmark list, which depends on the topic chosen, so it is handled
    // after the page has been set up.
    case lkTopic:
        break;
    }
    // The change signal is not connected yet, so the handler is called by hand. That also covers
    // kind 0, where the index may already be right and no change would be reported.
    cbxLinkType->setCurrentIndex(parts.Kind);
    cbxLinkTypeChange();
    // The call above has filled the bookmarks for the topic that was preselected. Now the link's
    // own target replaces it, which rebuilds the bookmark list and chooses the link's bookmark in
    // it.
    if (parts.Kind == lkTopic) {
        if (parts.SamePage)
            chkVScroll->setChecked(true);
        else
            edtLinkParams->setText(parts.Query);
        if (!parts.TopicUID.isEmpty())
            SelectTopicBookmark(parts.TopicUID, parts.Bookmark);
    }

    // 8. A topic robots must not follow gets "nofollow".
    if (parts.Kind == lkTopic && cbxTopics->currentIndex() >= 0) {
        // Has to come after the target has been selected, as it looks at the chosen entry. It
        // overrides the relationship read from the link. The terms page and the site's cookie
        // consent topic are treated like topics that forbid robots.
        const int entry = cbxTopics->currentIndex();
        TQxTopic *topic = TopicOfEntry(entry);
        if (IsTermsEntry(entry) ||
            (topic && ((FCurrentSite && FCurrentSite->CookieConsentMoreTopic() == topic) ||
                       topic->METADisableRobots())))
            cbxLinkRel->setCurrentIndex(cbxLinkRel->findText(u"nofollow"_s));
    }

    // 9. The window.
    const int target = EntryOfValue(cbxLinkTarget, parts.Target);
    cbxLinkTarget->setCurrentIndex(parts.Target.isEmpty() || target < 0 ? 0 : target);
    FUpdating = false;

    connect(cbxLinkType, &QComboBox::currentIndexChanged, this, [this] { cbxLinkTypeChange(); });
    connect(cbxTopics, &QComboBox::currentIndexChanged, this, [this] { cbxTopicsChange(); });
    connect(edtURL, &QLineEdit::textChanged, this, [this] { edtURLChange(); });
    for (QToolButton *button : {btnIconOn, btnIconOff})
        connect(button, &QToolButton::clicked, this, [this] { btnLinkIconClick(); });
    connect(btnBrowseFile, &QPushButton::clicked, this, [this] { btnBrowseFileClick(); });
    // The dialog closes only when btnOKClick accepts the fields; after a refusal it stays open
    // with the entries intact.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick())
            done(mrOK);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
}

// Null means no selection, an index out of range or the terms page. The terms test is essential:
// that entry's number would otherwise be turned into a pointer.
TQxTopic *TQxDialogEditLink::TopicOfEntry(int index) const
{
    if (index < 0 || index >= cbxTopics->count() || IsTermsEntry(index))
        return nullptr;
    return reinterpret_cast<TQxTopic *>(cbxTopics->itemData(index).value<quintptr>());
}

// Compares the stored type as well as the number, so a topic's address, kept as an unsigned
// quintptr, cannot be taken for the terms page. Reading the data before the range test does no
// harm, since itemData gives an invalid QVariant for an index that does not exist.
bool TQxDialogEditLink::IsTermsEntry(int index) const
{
    const QVariant data = cbxTopics->itemData(index);
    return index >= 0 && index < cbxTopics->count() && data.typeId() == QMetaType::Int &&
           data.toInt() == kTermsPageValue;
}

// Brings the controls in line with the chosen kind. With fromIcon set it merely swaps the icon
// buttons and leaves at once, because choosing an icon must not reset the window or the query.
void TQxDialogEditLink::cbxLinkTypeChange(bool fromIcon)
{
    if (FTextLinkMode) {
        btnIconOn->setVisible(!FIconUID.isEmpty());
        btnIconOff->setVisible(FIconUID.isEmpty());
    }
    if (fromIcon)
        return;
    const int kind = cbxLinkType->currentIndex();
    pgcLinkType->setCurrentIndex(kind);
    {
        // The overlay is a choice of topic links inside a text only.
        QSignalBlocker blocker(cbxLinkTarget);
        // The entry is taken out first and added again if it applies, so repeated calls never
        // leave two of them. Removing it can also remove the selection, which is why the index is
        // checked afterwards.
        const int overlay = EntryOfValue(cbxLinkTarget, LinkOverlayTarget);
        if (overlay >= 0)
            cbxLinkTarget->removeItem(overlay);
        if (FTextLinkMode && kind == lkTopic)
            cbxLinkTarget->addItem(_("overlay window") + u'=' + LinkOverlayTarget);
        if (cbxLinkTarget->currentIndex() < 0)
            cbxLinkTarget->setCurrentIndex(0);
    }
    // Email, phone, SMS and script links open no page, so the window choice is greyed out for
    // them. btnOKClick passes this enabled state on as WindowChoice.
    const bool window = kind == lkWebsite || kind == lkTopic || kind == lkFile;
    cbxLinkTarget->setEnabled(window);
    lblLinkTarget->setEnabled(window);
    if (kind == lkTopic)
        SelectTopicBookmark();
    else
        chkVScroll->hide();
    // Reached when the user changes the kind: the former address's window and query do not carry
    // over to the new one.
    if (!FUpdating) {
        cbxLinkTarget->setCurrentIndex(0);
        edtLinkParams->clear();
    }
}

// With a uid it first selects that topic in the box; without one it takes the topic already
// selected. Then it rebuilds the bookmark list for that topic and chooses ABookmark, or the top of
// the page when the bookmark is empty or not listed.
void TQxDialogEditLink::SelectTopicBookmark(const QString &ATopicUID, const QString &ABookmark)
{
    TQxTopic *topic = nullptr;
    if (!ATopicUID.isEmpty()) {
        // A uid of no topic ends on the terms entry, the last one.
        QSignalBlocker blocker(cbxTopics);
        // The terms entry is selected in passing and the search goes on. A matching topic stands
        // before it and breaks off earlier, so the terms page remains chosen only when no topic
        // matched. The signals are blocked because the change handler would call this method
        // again.
        for (int i = 0; i < cbxTopics->count(); ++i) {
            if (IsTermsEntry(i)) {
                cbxTopics->setCurrentIndex(i);
                continue;
            }
            TQxTopic *entry = TopicOfEntry(i);
            if (entry && entry->GetTopicUID() == ATopicUID) {
                cbxTopics->setCurrentIndex(i);
                topic = entry;
                break;
            }
        }
    } else {
        topic = TopicOfEntry(cbxTopics->currentIndex());
    }

    // Smooth scrolling is for a bookmark of the page being edited.
    const bool scroll = FTextLinkMode && topic && topic == FCurrentTopic;
    chkVScroll->setVisible(scroll);
    if (scroll)
        chkVScroll->setChecked(true);

    // The terms page is no topic and offers no bookmarks. Hiding the panel also keeps btnOKClick
    // from reading a bookmark left over from the topic chosen before.
    if (IsTermsEntry(cbxTopics->currentIndex())) {
        pnlBookmark->hide();
        return;
    }
    if (!topic)
        return;
    cbxBookmarks->clear();
    // The value is empty, so an empty bookmark finds this entry and OK writes none.
    cbxBookmarks->addItem(_("<top of the page>") + u'=');
    const QString type = topic->GetType();
    pnlBookmark->setVisible(type == u"page"_s || type == u"album"_s || type == u"catalogue"_s);
    const TXMLTags items = topic->Item_GetEnabledItems();
    if (type == u"album"_s || type == u"catalogue"_s) {
        lblBookmarks->setText(type == u"album"_s ? _("Photo") : _("Product"));
        // In albums and catalogues each enabled item is a target, named after its first paragraph.
        // The running number, "1" for the first item, is passed along as the second name argument;
        // the value of the entry is the item's uid.
        for (int i = 0; i < items.size(); ++i) {
            TXMLTag *item = items[i];
            const TXMLTags paragraphs = topic->Item_GetBrickVals(item);
            const QString name =
                topic->BrickVal_GetBookmarkName(paragraphs.value(0), QString::number(i + 1));
            cbxBookmarks->addItem(StripHTMLTags(name, false) + u'=' + topic->Item_GetUId(item));
        }
    } else if (type == u"page"_s) {
        lblBookmarks->setText(_("Paragraph"));
        // On a page the targets are the paragraphs of the first enabled item, and the value is the
        // paragraph's uid. Without enabled items just the top of the page remains.
        if (!items.isEmpty()) {
            const TXMLTags paragraphs = topic->Item_GetBrickVals(items.first());
            for (int i = 0; i < paragraphs.size(); ++i)
                cbxBookmarks->addItem(StripHTMLTags(topic->BrickVal_GetBookmarkName(
                                                        paragraphs[i], QString::number(i + 1)),
                                                    false) +
                                      u'=' + topic->BrickVal_GetUId(paragraphs[i]));
        }
    }
    // EntryOfValue gives -1 for an unknown bookmark; qMax turns that into 0, the top of the page.
    cbxBookmarks->setCurrentIndex(qMax(0, EntryOfValue(cbxBookmarks, ABookmark)));
}

// The bookmarks belong to the topic and are rebuilt. The query came with the former target and is
// dropped.
void TQxDialogEditLink::cbxTopicsChange()
{
    SelectTopicBookmark();
    if (!FUpdating)
        edtLinkParams->clear();
}

// The first change of the address drops the hidden query, which would otherwise be handed to
// WriteLink together with an address it did not come from.
void TQxDialogEditLink::edtURLChange()
{
    if (!FUpdating)
        edtLinkParams->clear();
}

// The picker can return a symbol, a ready icon value, a picture file or nothing, tested in that
// order. Each of these ends in FIconUID, the one place the icon is kept; cancelling leaves it
// untouched.
void TQxDialogEditLink::btnLinkIconClick()
{
    TQxDialogBrowseIconArgs args;
    args.AOwner = this;
    args.AIcon = IconValueToSegments(FIconUID);
    args.AInsideLink = true;
    args.AHideOwnFile = !FAllowImgFile;
    args.AAlignment = FIconLeftAlign ? u"left"_s : u"right"_s;
    const TQxDialogBrowseIconResult result = OpenDialogBrowseIcon(args);
    if (!result.IsOK())
        return;
    const QString &icon = result.FSelIcon;
    bool chosen = true;
    if (!result.FSelSymbol.isEmpty()) {
        // The size travels as one digit behind the symbol's name: with "2em" the icon value ends
        // in "2", with the normal size in "0".
        FIconUID = result.FSelSymbol + SymbolSizeDigit(result.FSymbolSize);
    } else if (icon.startsWith(u"fa fa-"_s) || icon.startsWith(u"icon-"_s) ||
               icon.startsWith(u"MEDIA_UID_"_s)) {
        // These values already name a font icon or an entry of the media library and are taken as
        // they are.
        FIconUID = icon;
    } else if (!icon.isEmpty() && QFileInfo(icon).isFile()) {
        // A plain file is first added to the site's media library, and the uid it returns becomes
        // the icon. Without a site or library, or after an exception, the uid stays empty.
        QString uid;
        if (FCurrentSite && FCurrentSite->FMediaLib) {
            try {
                uid = FCurrentSite->FMediaLib->AddMedia(icon, QString(), QString(), QString(),
                                                        QString(), 0);
            } catch (const std::runtime_error &error) {
                LogEvent(QString::fromUtf8(error.what()));
            }
        }
        // A picture that could not be taken leaves the icon as it was; the library said why.
        if (uid.isEmpty())
            return;
        FIconUID = uid;
    } else {
        // Nothing usable was returned, so the link loses its icon. The side is kept for the next
        // icon, as chosen stays false.
        FIconUID.clear();
        chosen = false;
    }
    // Anything but "right" counts as left.
    if (chosen)
        FIconLeftAlign = result.FAlignment != u"right"_s;
    // Passing true refreshes just the two icon buttons.
    cbxLinkTypeChange(true);
}

void TQxDialogEditLink::btnBrowseFileClick()
{
    QFileDialog dialog(this, _("Browse for a file"),
                       Settings().ReadString(kBrowseFileSection, kLastOpenDir, QString()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Every file, also one without an ending.
    dialog.setNameFilter(_("Files (*.*)").replace(u"*.*"_s, u"*"_s));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QFileInfo file(dialog.selectedFiles().constFirst());
    if (!file.isFile())
        return;
    // Saved before the copying starts, so the folder is remembered even if the file cannot be
    // taken.
    Settings().WriteString(kBrowseFileSection, kLastOpenDir,
                           QDir::toNativeSeparators(file.absolutePath()));

    // The library takes a copy from the program's temporary folder, so that the chosen file
    // itself is never touched.
    const QString temp = ProgramServices().TempDir();
    QDir().mkpath(temp);
    FLinkFilename = QDir(temp).filePath(file.fileName());
    // QFile::copy does not overwrite: a copy of the same name from an earlier choice would make it
    // fail.
    QFile::remove(FLinkFilename);
    if (!QFile::copy(file.absoluteFilePath(), FLinkFilename)) {
        LogEvent(u"Link file not copied: "_s + file.absoluteFilePath());
        FLinkFilename.clear();
        qxMessageDlg(QString(_("Cannot copy %s"))
                         .replace(u"%s"_s, QDir::toNativeSeparators(file.absoluteFilePath())),
                     mtError, TQxMsgDlgButtons::OK);
        return;
    }
    QString uid;
    // AddMedia reports trouble with an exception, which must not leave this click handler. It is
    // logged and shown, and the uid stays empty.
    if (FCurrentSite && FCurrentSite->FMediaLib) {
        try {
            uid = FCurrentSite->FMediaLib->AddMedia(FLinkFilename, QString(), QString(), QString(),
                                                    QString(), 0);
        } catch (const std::runtime_error &error) {
            LogEvent(QString::fromUtf8(error.what()));
            qxMessageDlg(QString::fromUtf8(error.what()), mtError, TQxMsgDlgButtons::OK);
        }
    }
    if (uid.isEmpty()) {
        edtFile->clear();
        return;
    }
    // From here on OK accepts the file link, since it tests this member and not the field.
    FLinkFileUID = uid;
    edtFile->setText(uid);
}

// FOpenUrl, when set, receives the address in place of the system's browser.
void TQxDialogEditLink::imgLinkHelpClick()
{
    const QString address = GetWebLinkURL(kLinkEditLinkHelp);
    if (FOpenUrl)
        FOpenUrl(address);
    else
        ShellOpenURL(address);
}

// Returns false in every case, so a check can refuse and leave btnOKClick in one statement. An
// empty message shows no box and a null widget leaves the focus alone. The result is reset so that
// it does not read as OK.
bool TQxDialogEditLink::Refuse(const QString &message, QWidget *focus)
{
    if (!message.isEmpty())
        qxMessageDlg(message, mtError, TQxMsgDlgButtons::OK);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    setResult(0);
    return false;
}

// Collects the fields into link parts, refusing at the first one that is not acceptable. The
// members the caller reads, such as FHtmlLink and Fhref, are filled from WriteLink's result at the
// end, so they count only after true has been returned.
bool TQxDialogEditLink::btnOKClick()
{
    TQxLinkParts parts;
    TQxLinkWriteOptions options;
    // The bounds keep the cast inside the seven kinds; an index of -1, no selection, becomes 0, a
    // website.
    parts.Kind = TQxLinkKind(qBound(0, cbxLinkType->currentIndex(), 6));
    parts.Target = ValueOf(cbxLinkTarget);
    FVScroll = false;

    switch (parts.Kind) {
    case lkWebsite: {
        const QString url = edtURL->text().trimmed().replace(u"'"_s, u"%27"_s);
        if (!IsWebsiteAddress(url))
            return Refuse(_("URL has to start with either a \"http://\" or a \"https://\" prefix."),
                          edtURL);
        parts.Address = edtURL->text();
        parts.Query = edtLinkParams->text();
        break;
    }
    case lkEmail: {
        // The pattern is tested on a trimmed, lower-case copy, while the address is stored trimmed
        // with its letters as typed.
        const QString email = edtEmail->text();
        if (email.isEmpty() || !MatchesEmailPattern(email.trimmed().toLower()))
            return Refuse(_("Error in email address : ") + email + u"\r\n"_s +
                              _("Please enter a valid email address"),
                          edtEmail);
        parts.Address = email.trimmed();
        break;
    }
    case lkTopic: {
        const int entry = cbxTopics->currentIndex();
        TQxTopic *topic = TopicOfEntry(entry);
        const bool terms = IsTermsEntry(entry);
        // A link within the page requires that the target is the edited topic, that this is a page
        // and that the window is left to "automatically". Choosing a new page or the overlay makes
        // it an ordinary topic link, even to the same topic.
        const bool samePage = topic && topic == FCurrentTopic &&
                              FCurrentTopic->GetType() == u"page"_s && parts.Target.isEmpty();
        if (!topic && !terms)
            return Refuse(_("Please select an existing topic"), cbxTopics);
        parts.TopicUID = terms ? TermsTopicUID : topic->GetTopicUID();
        // Asks isHidden, not isVisible: the latter is also false while a parent is not shown,
        // which would drop the bookmark if OK ran without the dialog on screen.
        if (!pnlBookmark->isHidden())
            parts.Bookmark = ValueOf(cbxBookmarks);
        parts.Query = edtLinkParams->text();
        // Smooth scrolling remains false unless the link stays within the page and the box is both
        // offered and ticked.
        if (!parts.Bookmark.isEmpty() || samePage)
            FVScroll = samePage && !chkVScroll->isHidden() && chkVScroll->isChecked();
        options.SamePage = samePage;
        options.SmoothScroll = FVScroll;
        // Worked out again from the topic chosen now, as the constructor judged the topic the link
        // had when the dialog opened.
        options.TopicNoFollow =
            topic && ((FCurrentSite && FCurrentSite->CookieConsentMoreTopic() == topic) ||
                      topic->METADisableRobots());
        break;
    }
    case lkFile:
        if (FLinkFileUID.isEmpty())
            return Refuse(_("Please click on the \"Browse\" button to select a file"), nullptr);
        parts.Address = FLinkFileUID;
        break;
    case lkPhone:
        if (edtPhoneNum->text().isEmpty())
            return Refuse(_("Error in phone number : ") + u"\r\n"_s +
                              _("Please enter a valid phone number"),
                          edtPhoneNum);
        parts.Address = edtPhoneNum->text();
        break;
    case lkSms:
        // Either field is enough: a number without a message, or a message without a number. Only
        // when both are empty is the link refused.
        if (edtSMSNum->text().isEmpty() && edtSMSBody->text().isEmpty())
            return Refuse(_("Error in phone number : ") + u"\r\n"_s +
                              _("Please enter a valid phone number"),
                          edtSMSNum);
        edtSMSBody->setText(edtSMSBody->text().trimmed());
        parts.Address = edtSMSNum->text();
        parts.SmsMessage = edtSMSBody->text();
        break;
    case lkScript:
        edtJScode->setText(edtJScode->text().trimmed());
        // Empty code is refused silently: the message is empty and no field is named.
        if (edtJScode->text().isEmpty())
            return Refuse(QString(), nullptr);
        parts.Address = edtJScode->text();
        break;
    }

    Ftitle = edtTitle->text();
    parts.Title = Ftitle;
    // Zero-width spaces are invisible, so text made of nothing else must count as empty in the
    // next test.
    parts.Text = edtText->text().remove(QChar(0x200B));
    // An empty text is refused for text links alone. An object's link has no text field, and a
    // button may go without one.
    if (parts.Text.isEmpty() && FTextLinkMode && FAllowImgFile)
        return Refuse(_("Please enter the text of your link"), edtText);
    parts.Rel = cbxLinkRel->currentText();
    parts.Visibility = qMax(0, cbxLinkVisi->currentIndex());
    parts.StyleClass = ValueOf(cbxLinkStyle);
    parts.IconValue = FIconUID;
    parts.IconBefore = FIconLeftAlign;
    parts.Id = FParagID;

    options.TextLinkMode = FTextLinkMode;
    options.Button = !FAllowImgFile;
    // Lets the writer know whether the window list applied to this kind, since the target is read
    // from the list even while it is disabled.
    options.WindowChoice = cbxLinkTarget->isEnabled();
    options.RightToLeft = FCurrentSite && FCurrentSite->FML_IsRTL;
    options.LastSymbolSize = Settings().ReadInteger(kBrowseIconSection, kLastSize, 0);
    const TQxWrittenLink written = WriteLink(parts, options);
    FHtmlLink = written.Html;
    Fhref = written.Href;
    Fcontent = written.Content;
    Fclass = written.Class;
    Ftarget = written.Target;
    Frel = written.Rel;
    setResult(mrOK);
    return true;
}

// Draws one row of the kind list completely, background included. An index outside the list, such
// as -1 for no selection, draws nothing.
void TQxDialogEditLink::DrawLinkType(QPainter *painter, int index, const QRect &rect, bool selected)
{
    if (index < 0 || index >= cbxLinkType->count())
        return;
    const QPalette palette = cbxLinkType->palette();
    painter->fillRect(rect, selected ? palette.highlight() : palette.base());
    painter->setPen(palette.color(!cbxLinkType->isEnabled() ? QPalette::PlaceholderText
                                  : selected                ? QPalette::HighlightedText
                                                            : QPalette::Text));
    const int size = qMin(kKindPictureSize, rect.height());
    const QPixmap picture = index < int(std::size(kKindPictures))
                                ? ProgramIcon(kKindPictures[index]).pixmap(size, size)
                                : QPixmap();
    // In a row 28 pixels high the picture is 26 and starts one pixel down. The caption begins at 2
    // + 26 + 4 = 32 pixels from the left, whether or not a picture was found, so captions stay
    // aligned.
    const int top = rect.top() + (rect.height() - size) / 2;
    if (!picture.isNull())
        painter->drawPixmap(rect.left() + 2, top, picture);
    painter->drawText(rect.adjusted(2 + size + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      cbxLinkType->itemText(index));
}

// Shows each style as it will look instead of by name. The selection is ignored on purpose of the
// drawing itself: the background is white in either state, matching the white the pictures are
// blended on.
void TQxDialogEditLink::DrawLinkStyle(QPainter *painter, int index, const QRect &rect,
                                      bool selected)
{
    Q_UNUSED(selected);
    if (index < 0 || index >= cbxLinkStyle->count())
        return;
    painter->fillRect(rect, Qt::white);
    painter->setPen(Qt::black);
    if (index == 0) {
        painter->drawText(rect, Qt::AlignCenter, _("Text link"));
        return;
    }
    // The number in the file name is the index of the entry, so the order of LinkStyleClasses and
    // that of the pictures must match. A missing or unreadable picture leaves the row white.
    const QString file =
        ProgramServices().DataDir() + u"ui/layout/btn-"_s + QString::number(index) + FBtnExt;
    if (!QFileInfo(file).isFile())
        return;
    TBitmap32 bitmap;
    LoadPictureFile(bitmap, file);
    if (bitmap.Empty())
        return;
    // Flattens transparent parts onto the row's white before the picture is converted and drawn.
    BlendBitmapOnColor(bitmap, clWhite);
    const QImage picture = bitmap.ToImage();
    const QPoint at(rect.left() + (rect.width() - picture.width()) / 2,
                    rect.top() + (rect.height() - picture.height()) / 2);
    painter->drawImage(at, picture);
    // The last style's picture gets its caption drawn over it here, so the disabled button has to
    // remain the last entry.
    if (index == cbxLinkStyle->count() - 1)
        painter->drawText(QRect(at, picture.size()), Qt::AlignCenter, _("Disabled"));
}

// Turns the release of the left button over the help picture into a click and consumes it. Other
// events, and those of other watched objects, go on to the base class.
bool TQxDialogEditLink::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgLinkHelp && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        imgLinkHelpClick();
        return true;
    }
    return TQxCustomDialog::eventFilter(watched, event);
}

void InstallEditLinkDialog()
{
    // The dialog lives on the stack for one call, so whatever the caller needs is copied into the
    // result before it is destroyed. After a cancel the result carries nothing but the modal
    // result.
    EditorHooks().DialogEditLink = [](const TQxDialogEditLinkArgs &args) {
        TQxDialogEditLink dialog(args.AOwner, args.ATopic, args.ALink, args.ATextLinkMode,
                                 args.AAllowImgFile);
        TQxDialogEditLinkResult result;
        result.ModalResult = ExecModal(dialog);
        if (!result.IsOK())
            return result;
        result.FHtmlLink = dialog.FHtmlLink;
        result.Fhref = dialog.Fhref;
        result.Fcontent = dialog.Fcontent;
        result.Fclass = dialog.Fclass;
        result.Ftarget = dialog.Ftarget;
        result.Ftitle = dialog.Ftitle;
        result.Frel = dialog.Frel;
        result.FIconUID = dialog.FIconUID;
        result.FIconLeftAlign = dialog.FIconLeftAlign;
        return result;
    };
}
