// The new-topic page of the topics step: the topic types, the name, the picture and media lists
// and the start options of articles, catalogues and calendars.

#include "editor/theme/fqxThemeStylePages.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxPictureListDelegate.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/topics/uqxTopicsStepParts.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/sNKColorBox.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace QxTopicsStep;

namespace {

// Builds the page on which a new topic is described and keeps its controls in step with the user's
// choices. MakeNewTopicSharedControls has to run before BuildNewTopicPage, which moves those
// controls into its layout and connects the signals. nklStartNewTopicClick resets the page;
// tabCreateTopicShow refills the group list from the site and ends in rbtAddTopicTypeClick, which
// adapts options, captions and default name to the ticked type. FUpdating silences several
// handlers while code changes a control, and FNewTopicNameChanged protects a name the user typed.
// File lists are filled through ChooseFilesToOpen, which a callback can replace.
constexpr int kTypePictureSize = 22;

// With a parent the layout is installed on that widget at once. Without one it belongs to nobody
// until the caller adds it to another layout, which then takes ownership.
QHBoxLayout *Row(QWidget *parent = nullptr, int spacing = 6)
{
    auto *row = parent ? new QHBoxLayout(parent) : new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// The vertical counterpart of Row, with the same rule: a column made without a parent must be
// added to another layout. The margins start at zero, so callers that want a border or an indent
// set it afterwards.
QVBoxLayout *Column(QWidget *parent = nullptr, int spacing = 4)
{
    auto *column = parent ? new QVBoxLayout(parent) : new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A picture drawn from its icon at every paint: the icons take the colour of the scheme of the
// moment, where a pixmap made once would keep the colour of the scheme the page was built in.
class TQxIconPicture : public QLabel
{
public:
    // The label keeps the icon itself and never sets a pixmap on itself, so the picture has no
    // natural size; Picture gives it a fixed one.
    TQxIconPicture(QWidget *parent, const QIcon &icon)
        : QLabel(parent)
        , FIcon(icon)
    {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class paints first so that the label's own frame and background lie under the
        // icon and do not cover it.
        QLabel::paintEvent(event);
        QPainter painter(this);
        FIcon.paint(&painter, contentsRect());
    }

private:
    QIcon FIcon;
};

// Works without a data module too: the icon is then empty, nothing is drawn, and the label still
// takes its fixed square, so the rows of types stay aligned.
QLabel *Picture(QWidget *parent, const QString &name, const char *icon)
{
    TDataModule1 *icons = DataModule1();
    auto *picture =
        new TQxIconPicture(parent, icons ? icons->Icon(QString::fromLatin1(icon)) : QIcon());
    picture->setObjectName(name);
    picture->setFixedSize(kTypePictureSize, kTypePictureSize);
    return picture;
}

// Differs from Picture when there is no data module: the button simply keeps whatever look
// MakeButton gave it. The name passed in is the object name, and the hint is untranslated text.
QToolButton *IconButton(QWidget *parent, const QString &name, const char *hint, const char *icon)
{
    QToolButton *button = MakeButton(parent, name, hint);
    if (TDataModule1 *icons = DataModule1())
        button->setIcon(icons->Icon(QString::fromLatin1(icon)));
    return button;
}

// A picture list with its buttons in a column on its right.
QListWidget *PictureList(QWidget *parent, QVBoxLayout *column, const QString &name,
                         const QList<QWidget *> &buttons)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    list->setItemDelegate(new TQxPictureListDelegate(list));
    list->setUniformItemSizes(true);
    // Three entries stay visible however small the page gets; beyond that the list takes the spare
    // height through its stretch of 1.
    list->setMinimumHeight(TQxPictureListDelegate::kEntryHeight * 3);
    auto *row = Row();
    row->addWidget(list, 1);
    auto *side = Column();
    for (QWidget *button : buttons)
        side->addWidget(button);
    // The stretch pushes the buttons to the top of the side column instead of spreading them over
    // the height of the list.
    side->addStretch(1);
    row->addLayout(side);
    column->addLayout(row, 1);
    return list;
}

// Returns the button's text as the user reads it, without the mnemonic marks, for use as a dialog
// title. A sender that is null or not a button gives an empty string.
QString ButtonCaption(QObject *sender)
{
    auto *button = qobject_cast<QAbstractButton *>(sender);
    if (!button)
        return QString();
    QString caption = button->text();
    // The doubled ampersand is parked as a control character while the single ones are removed,
    // then comes back as one. "Add && &sort" becomes "Add \x01 &sort", then "Add \x01 sort" and
    // finally "Add & sort". Removing the marks first would lose the real ampersand.
    caption.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    return caption;
}

// Adds the paths after the existing entries, in the order given. A path already in the list is
// added again, and an empty file list changes nothing.
void AppendFiles(QListWidget *list, const QStringList &files)
{
    for (const QString &file : files)
        list->addItem(file);
}

// Gives the topic stored with an entry, or null for an entry added with text alone and for an
// index outside the list. Callers use that null to tell a plain group name from a real group
// topic.
TQxTopic *EntryTopic(const QComboBox *list, int index)
{
    return static_cast<TQxTopic *>(list->itemData(index).value<void *>());
}

// Exchanges two entries of a multi-selection list with their selection marks; the entry that
// moved to second becomes the current one and is selected.
void ExchangeEntries(QListWidget *list, int first, int second)
{
    QListWidgetItem *a = list->item(first);
    QListWidgetItem *b = list->item(second);
    // Only the mark of the second entry has to be remembered, because the moved entry ends up
    // selected whatever its mark was. It is read here, before the selection is touched.
    const bool bSelected = b->isSelected();
    const QString text = a->text();
    // The user data travels with the text. If only the texts were exchanged, each line would show
    // one topic and stand for another.
    const QVariant data = a->data(Qt::UserRole);
    a->setText(b->text());
    a->setData(Qt::UserRole, b->data(Qt::UserRole));
    b->setText(text);
    b->setData(Qt::UserRole, data);
    a->setSelected(bSelected);
    // NoUpdate moves the current entry without touching the selection. In a multi-selection list
    // the plain call could toggle the mark of the entry, so the selection is set separately on the
    // next line.
    list->setCurrentItem(b, QItemSelectionModel::NoUpdate);
    b->setSelected(true);
}

} // namespace

// Makes the controls that other parts of the page rely on before there is a layout for them. They
// are children of tabCreateTopic for now; BuildNewTopicPage gives them their final parents and
// dereferences them without a check, so this must have run by then.
void TQxMainFrameTopics::MakeNewTopicSharedControls()
{
    // The entries run from 1 to 5, so the number of paragraphs is the index plus one: index 4
    // stands for five paragraphs.
    cbxNewTopicParags = MakeList(tabCreateTopic, u"cbxNewTopicParags"_s,
                                 {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}, false);
    // Index 0 is "None", so here the index equals the number of panels. cbxNewTopicPanelsChange
    // relies on this.
    cbxNewTopicPanels =
        MakeList(tabCreateTopic, u"cbxNewTopicPanels"_s, {u"None"_s, u"1"_s, u"2"_s, u"3"_s}, true);
    rbtPageNormal = Make<QRadioButton>(tabCreateTopic, u"rbtPageNormal"_s, N_("Normal"));
    rbtPageParallax = Make<QRadioButton>(tabCreateTopic, u"rbtPageParallax"_s, N_("Parallax"));
    rbtPageNormal->setChecked(true);
    // The two page styles are set from code while hidden, and they hold the choice without being
    // shown here.
    rbtPageNormal->hide();
    rbtPageParallax->hide();
    pgcPageOptions = new QStackedWidget(tabCreateTopic);
    pgcPageOptions->setObjectName(u"pgcPageOptions"_s);
    pnlAddToGroup = MakePanel(tabCreateTopic, u"pnlAddToGroup"_s);
    chkAddToGroup = Make<QCheckBox>(pnlAddToGroup, u"chkAddToGroup"_s,
                                    N_("Add this topic into an article / group "));
    cbxAddToGroup = MakeList(pnlAddToGroup, u"cbxAddToGroup"_s, {}, false);
    // Groups can be many; the opened list shows up to 20 entries before it scrolls.
    cbxAddToGroup->setMaxVisibleItems(20);
    chkAddToGroupBeggining = Make<QCheckBox>(pnlAddToGroup, u"chkAddToGroupBeggining"_s,
                                             N_("Add to beginning of article / group"));
    chkAddToGroupBeggining->setChecked(true);
}

// Creates the widgets and connections of the page in one pass. Besides the shared controls it
// expects crwWireFrames and lbxTopicsArticle to exist already, since both are moved into panels
// here. It is meant to run once: a second call would add a second scroll area and connect the
// signals again.
void TQxMainFrameTopics::BuildNewTopicPage()
{
    // The page scrolls as a whole when the window is too small for it.
    auto *scroll = new QScrollArea(tabCreateTopic);
    scroll->setObjectName(u"sbxCreateTopic"_s);
    // Without this the content would keep its own size rather than grow with the window, and the
    // stretches below would have no spare room to share.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    FillWith(tabCreateTopic, scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(u"pnlCreateTopic"_s);
    scroll->setWidget(content);
    auto *page = Column(content, 8);
    page->setContentsMargins(12, 10, 12, 10);

    lblStartTopicTitle =
        Make<QLabel>(content, u"lblStartTopicTitle"_s, N_("Add a new topic to your website"));
    QFont titleFont = lblStartTopicTitle->font();
    // The title scales with the font of the application: at 10 points it is drawn at 15.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    lblStartTopicTitle->setFont(titleFont);
    page->addWidget(lblStartTopicTitle);

    auto *body = Row(nullptr, 12);
    page->addLayout(body, 1);

    // The left column: the name, the types and where the topic goes.
    auto *left = Column(nullptr, 6);
    body->addLayout(left);
    auto *nameLabel = Make<QLabel>(content, u"lblNewTopicName"_s, N_("Name"));
    edtNewTopicName = Make<QLineEdit>(content, u"edtNewTopicName"_s);
    edtNewTopicName->setMaxLength(100);
    nameLabel->setBuddy(edtNewTopicName);
    left->addWidget(nameLabel);
    left->addWidget(edtNewTopicName);

    auto *types = new QGroupBox(content);
    types->setObjectName(u"grpNewTopicType"_s);
    types->setTitle(QString::fromUtf8(N_("Type")));
    auto *typeColumn = Column(types, 2);
    typeColumn->setContentsMargins(8, 8, 8, 8);
    // The group makes the type buttons exclusive, so at most one of them is ticked. The chains of
    // isChecked tests in the handlers count on that.
    auto *typeGroup = new QButtonGroup(this);
    // Builds one line of the type box: picture, button, stretch. The button is passed as a
    // reference to the member pointer, which is filled in here. The lambda captures locals by
    // reference and may therefore be used only inside this method.
    const auto typeRow = [&](QRadioButton *&button, const char *name, const char *caption,
                             const char *icon) {
        auto *row = Row();
        button = Make<QRadioButton>(types, QString::fromLatin1(name), caption);
        // The picture takes the button's object name with its first three letters exchanged:
        // "rbtAddPage" gives "imgAddPage".
        row->addWidget(Picture(types, u"img"_s + QString::fromLatin1(name).mid(3), icon));
        row->addWidget(button);
        row->addStretch(1);
        typeColumn->addLayout(row);
        typeGroup->addButton(button);
        // clicked comes from the user and not from setChecked, so code that ticks a type has to
        // call rbtAddTopicTypeClick itself. The pointer is captured by value, because the handler
        // outlives this lambda's parameters.
        connect(button, &QRadioButton::clicked, this,
                [this, button] { rbtAddTopicTypeClick(button); });
        return row;
    };
    typeRow(rbtAddPage, "rbtAddPage", N_("A page"), "file-document-outline");
    typeRow(rbtAddAlbum, "rbtAddAlbum", N_("An album"), "image-multiple-outline");
    typeRow(rbtAddArticle, "rbtAddArticle", N_("An article"), "text-box-outline");
    typeRow(rbtAddCatalogue, "rbtAddCatalogue", N_("A catalog of products to sell online"),
            "storefront-outline");
    typeRow(rbtAddCollection, "rbtAddCollection", N_("A catalog of items or pages"),
            "format-list-bulleted-square");
    typeRow(rbtAddGroup, "rbtAddGroup", N_("A group"), "layers-triple");
    typeRow(rbtAddCalendar, "rbtAddCalendar", N_("A planning/calendar"), "calendar-range-outline");
    QHBoxLayout *introRow =
        typeRow(rbtAddIntro, "rbtAddIntro", N_("An introduction/agreement page"), "exit-to-app");
    // Item 0 of the row is the picture, as typeRow adds it first. Changing the order there would
    // make this cast return null, and tabCreateTopicShow uses the pointer unchecked.
    imgAddIntroPage = qobject_cast<QLabel *>(introRow->itemAt(0)->widget());
    pnlLinkIntroPage = MakePanel(types, u"pnlLinkIntroPage"_s);
    nklSiteIntroPage = Make<TNKLabel>(pnlLinkIntroPage, u"nklSiteIntroPage"_s,
                                      N_("See your introduction/agreement page"));
    nklSiteIntroPage->SetHyperLink(true);
    Row(pnlLinkIntroPage)->addWidget(nklSiteIntroPage);
    pnlLinkIntroPage->hide();
    // Position 2 lies after the picture and the button and before the stretch, so the link stands
    // right beside the caption.
    introRow->insertWidget(2, pnlLinkIntroPage);
    connect(nklSiteIntroPage, &TNKLabel::Clicked, this, [this] { nklSiteIntroPageClick(); });
    // Ticked before any handler could respond, so the page has a valid type from the start;
    // nklStartNewTopicClick does the full reset later.
    rbtAddPage->setChecked(true);
    left->addWidget(types);

    // The menu and group choices lie under one another so that hiding one closes the gap.
    chkHideNewTopicInMenu = Make<QCheckBox>(content, u"chkHideNewTopicInMenu"_s,
                                            N_("Do not display this topic in the menu"));
    chkUpdateMenu = Make<QCheckBox>(content, u"chkUpdateMenu"_s,
                                    N_("Reorganize your menu after this new topic creation"));
    left->addWidget(chkHideNewTopicInMenu);
    left->addWidget(chkUpdateMenu);
    // The panel comes from the shared controls, where its children were made without a layout. It
    // gets its column here.
    pnlAddToGroup->setParent(content);
    auto *groupColumn = Column(pnlAddToGroup);
    groupColumn->addWidget(chkAddToGroup);
    groupColumn->addWidget(cbxAddToGroup);
    groupColumn->addWidget(chkAddToGroupBeggining);
    left->addWidget(pnlAddToGroup);
    left->addStretch(1);

    // The model browser.
    pnlWireFrames = MakePanel(content, u"pnlWireFrames"_s);
    pnlWireFrames->setFrameShape(QFrame::StyledPanel);
    pnlWireFrames->setMinimumWidth(260);
    crwWireFrames->setParent(pnlWireFrames);
    // A widget that was hidden explicitly stays hidden when it changes its parent, so the browser
    // is shown again after the move.
    crwWireFrames->show();
    FillWith(pnlWireFrames, crwWireFrames);
    body->addWidget(pnlWireFrames, 1);

    // The options of the type and of the model.
    pnlTabsNewContent = MakePanel(content, u"pnlTabsNewContent"_s);
    pnlTabsNewContent->setMinimumWidth(500);
    auto *options = Column(pnlTabsNewContent, 6);
    lblStartingTemplate =
        Make<QLabel>(pnlTabsNewContent, u"lblStartingTemplate"_s, N_("Page content"));
    QFont bold = lblStartingTemplate->font();
    bold.setBold(true);
    lblStartingTemplate->setFont(bold);
    options->addWidget(lblStartingTemplate);
    // The stacked pages hold the options, one visible at a time. Catalogue and collection share a
    // page, and so do article and group; rbtAddTopicTypeClick adjusts the shared ones to the type.
    pgcControlNewTopic = new QStackedWidget(pnlTabsNewContent);
    pgcControlNewTopic->setObjectName(u"pgcControlNewTopic"_s);
    options->addWidget(pgcControlNewTopic, 1);
    body->addWidget(pnlTabsNewContent, 1);
    tabNewPage = MakePage(pgcControlNewTopic, u"tabNewPage"_s);
    tabNewAlbum = MakePage(pgcControlNewTopic, u"tabNewAlbum"_s);
    tabNewCatalogue = MakePage(pgcControlNewTopic, u"tabNewCatalogue"_s);
    tabNewCalendar = MakePage(pgcControlNewTopic, u"tabNewCalendar"_s);
    tabNewArticle = MakePage(pgcControlNewTopic, u"tabNewArticle"_s);
    tabSiteIntro = MakePage(pgcControlNewTopic, u"tabSiteIntro"_s);
    tabNewBlog = MakePage(pgcControlNewTopic, u"tabNewBlog"_s);

    // Handlers passed here take no arguments; Qt drops the checked state that the signal carries.
    const auto onClick = [this](QAbstractButton *button, auto handler) {
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    // The buttons are made before the list they act on, since PictureList needs them as arguments.
    // The list is therefore taken as a reference to the member pointer and read at the click, when
    // it has been filled in. Passing a local variable would leave the handlers with a dangling
    // reference.
    const auto moveButtons = [this](QWidget *parent, QListWidget *&list, const QString &up,
                                    const QString &down, const QString &del) {
        QToolButton *upButton = IconButton(parent, up, N_("Move up"), "arrow-up-bold");
        QToolButton *downButton = IconButton(parent, down, N_("Move down"), "arrow-down-bold");
        QToolButton *deleteButton = IconButton(parent, del, N_("Delete"), "trash-can-outline");
        connect(upButton, &QToolButton::clicked, this,
                [this, &list] { MovePictureEntry(list, -1); });
        connect(downButton, &QToolButton::clicked, this,
                [this, &list] { MovePictureEntry(list, 1); });
        connect(deleteButton, &QToolButton::clicked, this,
                [this, &list] { MovePictureEntry(list, 0); });
        // Callers pick the buttons by position: 0 moves up, 1 moves down and 2 deletes.
        return QList<QToolButton *>{upButton, downButton, deleteButton};
    };

    // A page.
    {
        auto *column = Column(tabNewPage, 6);
        auto *counts = Row();
        lblNewTopicParags = Make<QLabel>(tabNewPage, u"lblNewTopicParags"_s, N_("Paragraphs"));
        lblNewTopicPanels = Make<QLabel>(tabNewPage, u"lblNewTopicPanels"_s, N_("Sidebar panels"));
        cbxNewTopicParags->setParent(tabNewPage);
        cbxNewTopicPanels->setParent(tabNewPage);
        lblNewTopicParags->setBuddy(cbxNewTopicParags);
        lblNewTopicPanels->setBuddy(cbxNewTopicPanels);
        chkNewTopicParagCentered = Make<QCheckBox>(tabNewPage, u"chkNewTopicParagCentered"_s,
                                                   N_("Centered paragraph title"));
        // Fixed widths keep each label next to its list; the spare width goes to the stretch at
        // the end of the row.
        for (QLabel *label : {lblNewTopicParags, lblNewTopicPanels})
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        counts->addWidget(lblNewTopicParags);
        counts->addWidget(cbxNewTopicParags);
        counts->addSpacing(8);
        counts->addWidget(lblNewTopicPanels);
        counts->addWidget(cbxNewTopicPanels);
        counts->addStretch(1);
        column->addLayout(counts);
        column->addWidget(chkNewTopicParagCentered);
        chkNewTopicParagLinks = Make<QCheckBox>(tabNewPage, u"chkNewTopicParagLinks"_s,
                                                N_("End paragraphs with links"));
        chkNewTopicPanelLinks =
            Make<QCheckBox>(tabNewPage, u"chkNewTopicPanelLinks"_s, N_("End panels with links"));
        chkUseBkgVideo =
            Make<QCheckBox>(tabNewPage, u"chkUseBkgVideo"_s, N_("Use a background video"));
        chkUseBkgVideo->hide();
        column->addWidget(chkNewTopicParagLinks);
        column->addWidget(chkNewTopicPanelLinks);
        column->addWidget(chkUseBkgVideo);
        rbtPageNormal->setParent(tabNewPage);
        rbtPageParallax->setParent(tabNewPage);
        rbtPageNormal->hide();
        rbtPageParallax->hide();
        // The stack of page options was made with the shared controls and is only placed here.
        // nklStartNewTopicClick selects its page for the normal style.
        pgcPageOptions->setParent(tabNewPage);
        column->addWidget(pgcPageOptions, 1);
        column->addWidget(Make<QLabel>(tabNewPage, u"lblNewPagePics"_s, N_("Pictures")));
        btnAddNewPagePics =
            IconButton(tabNewPage, u"btnAddNewPagePics"_s, N_("Add pictures"), "plus");
        const QList<QToolButton *> moves =
            moveButtons(tabNewPage, lbxNewPagePics, u"btnNewPagePicsMoveUp"_s,
                        u"btnNewPagePicsMoveDown"_s, u"btnNewPagePicsDelete"_s);
        btnNewPagePicsMoveUp = moves.at(0);
        btnNewPagePicsMoveDown = moves.at(1);
        btnNewPagePicsDelete = moves.at(2);
        // From here on the move and delete buttons above have a list to work on. This page puts
        // the add button in the side column too, unlike the album and the catalogue, which have a
        // wide button above the list.
        lbxNewPagePics = PictureList(tabNewPage, column, u"lbxNewPagePics"_s,
                                     {btnAddNewPagePics, btnNewPagePicsMoveUp,
                                      btnNewPagePicsMoveDown, btnNewPagePicsDelete});
        onClick(btnAddNewPagePics, [this] { btnAddNewPagePicsClick(); });
        // currentIndexChanged is sent when the index really changes. Setting an index that is
        // already current runs nothing, which is why nklStartNewTopicClick calls
        // cbxNewTopicPanelsChange itself.
        connect(cbxNewTopicPanels, &QComboBox::currentIndexChanged, this,
                [this](int) { cbxNewTopicPanelsChange(); });
        connect(cbxNewTopicParags, &QComboBox::currentIndexChanged, this,
                [this](int) { cbxNewTopicParagsChange(); });
    }

    // An album.
    {
        auto *column = Column(tabNewAlbum, 6);
        btnNewAlbumAddPics =
            Make<QPushButton>(tabNewAlbum, u"btnNewAlbumAddPics"_s, N_("Add pictures"));
        auto *addRow = Row();
        addRow->addWidget(btnNewAlbumAddPics);
        addRow->addStretch(1);
        column->addLayout(addRow);
        const QList<QToolButton *> moves =
            moveButtons(tabNewAlbum, lbxNewAlbumPics, u"btnNewAlbumMovePicUp"_s,
                        u"btnNewAlbumMovePicDown"_s, u"btnNewAlbumDeletePic"_s);
        btnNewAlbumMovePicUp = moves.at(0);
        btnNewAlbumMovePicDown = moves.at(1);
        btnNewAlbumDeletePic = moves.at(2);
        lbxNewAlbumPics =
            PictureList(tabNewAlbum, column, u"lbxNewAlbumPics"_s,
                        {btnNewAlbumMovePicUp, btnNewAlbumMovePicDown, btnNewAlbumDeletePic});
        // The doubled ampersand shows as a single one; a lone one would be taken as a mnemonic
        // mark.
        chkNewAlbumHideTitleText = Make<QCheckBox>(tabNewAlbum, u"chkNewAlbumHideTitleText"_s,
                                                   N_("Hide titles && texts of the images"));
        chkNewAlbumOpenFullSizeImages =
            Make<QCheckBox>(tabNewAlbum, u"chkNewAlbumOpenFullSizeImages"_s,
                            N_("Open full size images from the index"));
        chkNewAlbumOpenFullSizeImages->setChecked(true);
        column->addWidget(chkNewAlbumHideTitleText);
        column->addWidget(chkNewAlbumOpenFullSizeImages);
        onClick(btnNewAlbumAddPics, [this] { btnNewAlbumAddPicsClick(); });
    }

    // A catalogue or a collection.
    {
        auto *column = Column(tabNewCatalogue, 6);
        rbtStartEmptyCatalogue = Make<QRadioButton>(tabNewCatalogue, u"rbtStartEmptyCatalogue"_s,
                                                    N_("Start with an empty catalog"));
        rbtStartImportCatalogue =
            Make<QRadioButton>(tabNewCatalogue, u"rbtStartImportCatalogue"_s,
                               N_("Import products from an existing XML or CSV file"));
        rbtStartCatalogueWithPics =
            Make<QRadioButton>(tabNewCatalogue, u"rbtStartCatalogueWithPics"_s,
                               N_("Start a catalog from pictures (1 picture = 1 product)"));
        rbtStartEmptyCatalogue->setChecked(true);
        column->addWidget(rbtStartEmptyCatalogue);
        column->addWidget(rbtStartImportCatalogue);
        column->addWidget(rbtStartCatalogueWithPics);
        pnlStartCatalogueWithPics = MakePanel(tabNewCatalogue, u"pnlStartCatalogueWithPics"_s);
        auto *pictures = Column(pnlStartCatalogueWithPics, 6);
        // The indent shows that the picture list belongs to the third choice above it.
        pictures->setContentsMargins(20, 0, 0, 0);
        btnNewCatalogueAddPics = Make<QPushButton>(pnlStartCatalogueWithPics,
                                                   u"btnNewCatalogueAddPics"_s, N_("Add pictures"));
        // The tag decides what the button asks for: 1 means audio files, 2 video files, and other
        // values mean pictures. btnNewCatalogueAddPicsClick reads it at each click.
        btnNewCatalogueAddPics->setProperty("Tag", 0);
        auto *addRow = Row();
        addRow->addWidget(btnNewCatalogueAddPics);
        addRow->addStretch(1);
        pictures->addLayout(addRow);
        const QList<QToolButton *> moves = moveButtons(
            pnlStartCatalogueWithPics, lbxNewCataloguePics, u"btnNewCataloguePicsMoveUp"_s,
            u"btnNewCataloguePicsMoveDown"_s, u"btnNewCataloguePicsDelete"_s);
        btnNewCataloguePicsMoveUp = moves.at(0);
        btnNewCataloguePicsMoveDown = moves.at(1);
        btnNewCataloguePicsDelete = moves.at(2);
        lbxNewCataloguePics = PictureList(
            pnlStartCatalogueWithPics, pictures, u"lbxNewCataloguePics"_s,
            {btnNewCataloguePicsMoveUp, btnNewCataloguePicsMoveDown, btnNewCataloguePicsDelete});
        column->addWidget(pnlStartCatalogueWithPics, 1);
        chkNewCatalogNoText =
            Make<QCheckBox>(tabNewCatalogue, u"chkNewCatalogNoText"_s,
                            N_("Do not add any temporary texts for the product descriptions"));
        column->addWidget(chkNewCatalogNoText);
        // The three starts share one handler, which looks at the ticked button rather than at the
        // one clicked. The clicked one is passed on as the source of a possible dialog title.
        for (QRadioButton *start :
             {rbtStartEmptyCatalogue, rbtStartImportCatalogue, rbtStartCatalogueWithPics})
            onClick(start, [this, start] { rbtStartCatalogueWithPicsClick(start); });
        onClick(btnNewCatalogueAddPics,
                [this] { btnNewCatalogueAddPicsClick(btnNewCatalogueAddPics); });
    }

    // A calendar.
    {
        auto *column = Column(tabNewCalendar, 6);
        rbtEmptyCal = Make<QRadioButton>(tabNewCalendar, u"rbtEmptyCal"_s,
                                         N_("Start from an empty calendar"));
        rbtICSCal = Make<QRadioButton>(tabNewCalendar, u"rbtICSCal"_s,
                                       N_("Import events from an iCalendar file (.ics)"));
        rbtEmptyCal->setChecked(true);
        lblICSFilename = Make<QLabel>(tabNewCalendar, u"lblICSFilename"_s);
        lblICSFilename->setWordWrap(true);
        // Shown by rbtICSCalClick while the import is ticked.
        lblICSFilename->hide();
        column->addWidget(rbtEmptyCal);
        column->addWidget(rbtICSCal);
        column->addWidget(lblICSFilename);
        column->addStretch(1);
        // Both buttons lead to the same handler: ticking the empty calendar has to hide the file
        // name again.
        for (QRadioButton *start : {rbtEmptyCal, rbtICSCal})
            onClick(start, [this, start] { rbtICSCalClick(start); });
    }

    // An article or a group.
    {
        auto *column = Column(tabNewArticle, 6);
        htmIntroArticle = Make<TDzHTMLText>(tabNewArticle, u"htmIntroArticle"_s);
        htmIntroArticle->setWordWrap(true);
        column->addWidget(htmIntroArticle);
        pnlNewArticleOptions = MakePanel(tabNewArticle, u"pnlNewArticleOptions"_s);
        auto *articleColumn = Column(pnlNewArticleOptions, 6);
        auto *newPages = Row(nullptr, 6);
        rbtArticleWithNewPages = Make<QRadioButton>(
            pnlNewArticleOptions, u"rbtArticleWithNewPages"_s, N_("Start an article with"));
        rbtArticleWithNewPages->setChecked(true);
        // This list begins at 2, so the number of pages is the index plus two: index 0 gives two
        // pages and index 7 gives nine.
        cbxArticlesNewPageCount =
            MakeList(pnlNewArticleOptions, u"cbxArticlesNewPageCount"_s,
                     {u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s}, false);
        cbxArticlesNewPageCount->setMinimumContentsLength(2);
        lblArticlesNewPage = Make<TNKLabel>(pnlNewArticleOptions, u"lblArticlesNewPage"_s,
                                            N_("new pages containing"));
        cbxArticlesParagCount = MakeList(pnlNewArticleOptions, u"cbxArticlesParagCount"_s,
                                         {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}, false);
        cbxArticlesParagCount->setMinimumContentsLength(2);
        lblArticlesParag =
            Make<TNKLabel>(pnlNewArticleOptions, u"lblArticlesParag"_s, N_("paragraphs"));
        newPages->addWidget(rbtArticleWithNewPages);
        newPages->addWidget(cbxArticlesNewPageCount);
        newPages->addWidget(lblArticlesNewPage);
        newPages->addWidget(cbxArticlesParagCount);
        newPages->addWidget(lblArticlesParag);
        newPages->addStretch(1);
        // The row keeps its words whole rather than squeezing them.
        for (QWidget *part :
             {static_cast<QWidget *>(rbtArticleWithNewPages),
              static_cast<QWidget *>(lblArticlesNewPage), static_cast<QWidget *>(lblArticlesParag)})
            part->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        articleColumn->addLayout(newPages);
        rbtArticleWithExistingPages =
            Make<QRadioButton>(pnlNewArticleOptions, u"rbtArticleWithExistingPages"_s,
                               N_("Create an article by using topics of your website"));
        articleColumn->addWidget(rbtArticleWithExistingPages);
        const QStringList navigation{N_("None"), N_("Dropdown list of topics"),
                                     N_("Summary (list of links)"),
                                     N_("Previous and Next buttons")};
        cbxArticleNavTypeTop =
            MakeList(pnlNewArticleOptions, u"cbxArticleNavTypeTop"_s, navigation, true);
        cbxArticleNavTypeBottom =
            MakeList(pnlNewArticleOptions, u"cbxArticleNavTypeBottom"_s, navigation, true);
        // Index -1 leaves both lists without a choice, which differs from entry 0, "None".
        cbxArticleNavTypeTop->setCurrentIndex(-1);
        cbxArticleNavTypeBottom->setCurrentIndex(-1);
        auto *navigationForm = new QFormLayout();
        navigationForm->addRow(Make<QLabel>(pnlNewArticleOptions, u"lblArticleNavTypeTop"_s,
                                            N_("Navigation at the top")),
                               cbxArticleNavTypeTop);
        navigationForm->addRow(Make<QLabel>(pnlNewArticleOptions, u"lblArticleNavTypeBottom"_s,
                                            N_("Navigation at the bottom")),
                               cbxArticleNavTypeBottom);
        articleColumn->addLayout(navigationForm);
        column->addWidget(pnlNewArticleOptions);

        pnlTopicsArticle = MakePanel(tabNewArticle, u"pnlTopicsArticle"_s);
        auto *topicsColumn = Column(pnlTopicsArticle, 4);
        lblTopicsArticle = Make<QLabel>(pnlTopicsArticle, u"lblTopicsArticle"_s);
        lblTopicsArticle->setWordWrap(true);
        topicsColumn->addWidget(lblTopicsArticle);
        lbxTopicsArticle->setParent(pnlTopicsArticle);
        // A click toggles one entry and leaves the others marked, so several topics can be
        // gathered. The move buttons therefore work on the current row, not on the selection.
        lbxTopicsArticle->setSelectionMode(QAbstractItemView::MultiSelection);
        // As with the model browser, the list may carry an explicit hidden state from before its
        // move.
        lbxTopicsArticle->show();
        btnNewArticleMoveUp =
            IconButton(pnlTopicsArticle, u"btnNewArticleMoveUp"_s, N_("Move up"), "arrow-up-bold");
        btnNewArticleMoveDown = IconButton(pnlTopicsArticle, u"btnNewArticleMoveDown"_s,
                                           N_("Move down"), "arrow-down-bold");
        auto *listRow = Row();
        listRow->addWidget(lbxTopicsArticle, 1);
        auto *side = Column();
        side->addWidget(btnNewArticleMoveUp);
        side->addWidget(btnNewArticleMoveDown);
        side->addStretch(1);
        listRow->addLayout(side);
        topicsColumn->addLayout(listRow, 1);
        column->addWidget(pnlTopicsArticle, 1);

        for (QRadioButton *source : {rbtArticleWithNewPages, rbtArticleWithExistingPages})
            onClick(source, [this, source] { rbtArticleWithNewPagesClick(source); });
        // The words around the two lists act as part of the radio button's caption: a click on
        // them picks the new pages as a click on the button would. The handler recognises the
        // labels by their address.
        connect(lblArticlesNewPage, &TNKLabel::Clicked, this,
                [this] { rbtArticleWithNewPagesClick(lblArticlesNewPage); });
        connect(lblArticlesParag, &TNKLabel::Clicked, this,
                [this] { rbtArticleWithNewPagesClick(lblArticlesParag); });
        onClick(btnNewArticleMoveUp, [this] { btnNewArticleMoveUpClick(); });
        onClick(btnNewArticleMoveDown, [this] { btnNewArticleMoveDownClick(); });
    }

    // An introduction page.
    {
        auto *column = Column(tabSiteIntro, 6);
        pnlIntroPageOptions = MakePanel(tabSiteIntro, u"pnlIntroPageOptions"_s);
        auto *introColumn = Column(pnlIntroPageOptions, 6);
        htmIntroPageLabel = Make<TDzHTMLText>(pnlIntroPageOptions, u"htmIntroPageLabel"_s);
        htmIntroPageLabel->setWordWrap(true);
        chkIntroPageAgreement =
            Make<QCheckBox>(pnlIntroPageOptions, u"chkIntroPageAgreement"_s,
                            N_("Add a mandatory agreement checkbox to enter the site"));
        chkIntroPageExitLink = Make<QCheckBox>(pnlIntroPageOptions, u"chkIntroPageExitLink"_s,
                                               N_("Add a button as alternative to exit the site"));
        chkIntroPageAgreement->setChecked(true);
        chkIntroPageExitLink->setChecked(true);
        introColumn->addWidget(htmIntroPageLabel);
        introColumn->addWidget(chkIntroPageAgreement);
        introColumn->addWidget(chkIntroPageExitLink);
        pnlIntroPageOptions->hide();
        column->addWidget(pnlIntroPageOptions);
        column->addStretch(1);
        // The advice text can contain links; they are handed to OpenWebAddress.
        connect(htmIntroPageLabel, &TDzHTMLText::LinkClicked, this,
                [this](const QString &address) { OpenWebAddress(address); });
    }

    // A blog (a group model).
    {
        auto *column = Column(tabNewBlog, 6);
        Label136 = Make<QLabel>(tabNewBlog, u"Label136"_s, N_("Start with this template"));
        htmBlogTemplateInfo = Make<TDzHTMLText>(tabNewBlog, u"htmBlogTemplateInfo"_s);
        htmBlogTemplateInfo->setWordWrap(true);
        pnlNewBlogMaxPages = MakePanel(tabNewBlog, u"pnlNewBlogMaxPages"_s);
        lblBlogNewMaxPages1 =
            Make<QLabel>(pnlNewBlogMaxPages, u"lblBlogNewMaxPages1"_s, N_("Start this blog with "));
        cbxNewBlogMaxPages = MakeList(pnlNewBlogMaxPages, u"cbxNewBlogMaxPages"_s, {}, false);
        cbxNewBlogMaxPages->setMinimumContentsLength(2);
        lblBlogNewMaxPages2 =
            Make<QLabel>(pnlNewBlogMaxPages, u"lblBlogNewMaxPages2"_s, N_("new pages containing"));
        pnlNewBlogMaxPages->hide();
        column->addWidget(Label136);
        column->addWidget(htmBlogTemplateInfo);
        column->addWidget(pnlNewBlogMaxPages);
        column->addStretch(1);
    }

    // The buttons.
    auto *buttons = Row(nullptr, 8);
    buttons->addStretch(1);
    nklCreateTopicCancel = Make<QPushButton>(content, u"nklCreateTopicCancel"_s, N_("Cancel"));
    nklCreateTopic = Make<QPushButton>(content, u"nklCreateTopic"_s, N_("Create topic"));
    nklCreateTopic->setDefault(true);
    buttons->addWidget(nklCreateTopicCancel);
    buttons->addWidget(nklCreateTopic);
    page->addLayout(buttons);
    onClick(nklCreateTopicCancel, [this] { nklCreateTopicCancelClick(); });
    onClick(nklCreateTopic, [this] { nklCreateTopicClick(nklCreateTopic); });

    // textChanged also comes when code sets the text, unlike textEdited. Every setText on this
    // field has to deal with FNewTopicNameChanged, either through FUpdating or by setting the flag
    // afterwards.
    connect(edtNewTopicName, &QLineEdit::textChanged, this, [this] { edtNewTopicNameChange(); });
    // Refreshes the page each time it becomes the current one, so groups and the introduction page
    // follow changes made to the site in the meantime. The signal does not come when the page is
    // current already.
    connect(FramePageControl, &QStackedWidget::currentChanged, this, [this](int) {
        if (FramePageControl->currentWidget() == tabCreateTopic)
            tabCreateTopicShow();
    });

    // The toolbar's menu: a new topic or an imported one.
    popImportTopic = new QMenu(this);
    popImportTopic->setObjectName(u"popImportTopic"_s);
    mnuAddNexTopic = popImportTopic->addAction(_("Add a new topic"));
    mnuAddNexTopic->setObjectName(u"mnuAddNexTopic"_s);
    mnuImportTopic = popImportTopic->addAction(_("Import"));
    mnuImportTopic->setObjectName(u"mnuImportTopic"_s);
    // Both entries go to the handler of the toolbar button, which tells them apart by the sender.
    connect(mnuAddNexTopic, &QAction::triggered, this,
            [this] { nklStartNewTopicClick(mnuAddNexTopic); });
    connect(mnuImportTopic, &QAction::triggered, this,
            [this] { nklStartNewTopicClick(mnuImportTopic); });
}

// Adjusts captions after the controls exist. It changes the texts in place, so it must run once
// for each time they are set: a second run would turn "A group / blog" into "A group / blog /
// blog".
void TQxMainFrameTopics::SetUpNewTopicCaptions()
{
    // "A planning/calendar" becomes "A planning / calendar".
    rbtAddCalendar->setText(rbtAddCalendar->text().replace(u'/', u" / "_s));
    rbtAddGroup->setText(rbtAddGroup->text() + u" / blog"_s);
    AutoSizeRadioButton(rbtAddIntro);
    pnlLinkIntroPage->setToolTip(nklSiteIntroPage->text());
    mnuAddNexTopic->setText(_("Add a new topic"));
    lbxPageBkgImg->setItemDelegate(new TQxPictureListDelegate(lbxPageBkgImg));
}

// Serves three callers. The toolbar button opens the menu, the import entry goes to
// mnuImportTopicClick, and any other sender, null included, resets the page for a new topic. A
// null sender together with FParentTopicLink means that the topic is for a placeholder link.
void TQxMainFrameTopics::nklStartNewTopicClick(QObject *Sender)
{
    if (Sender && Sender == sbtNewTopic) {
        // Derives the import caption from the translated one by exchanging the verb: "Add a new
        // topic" gives "Import a new topic". The search ignores case, as the verb need not come
        // first in a translation; the first letter is then raised again. If the verb is not found,
        // the caption stays as it is.
        QString caption = _("Add a new topic");
        const QString add = _("Add");
        if (const qsizetype at = caption.indexOf(add, 0, Qt::CaseInsensitive); at >= 0)
            caption.replace(at, add.size(), _("Import"));
        mnuImportTopic->setText(UpperFirstChar(caption));
        // The lower left corner of the button in screen coordinates, so the menu drops down from
        // it.
        const QPoint at = sbtNewTopic->mapToGlobal(QPoint(0, sbtNewTopic->height()));
        // A callback, when set, shows the menu instead of exec, which would block here until the
        // menu closes.
        if (FPopupMenu)
            FPopupMenu(popImportTopic, at);
        else
            popImportTopic->exec(at);
        return;
    }
    if (Sender && Sender == mnuImportTopic) {
        mnuImportTopicClick();
        return;
    }

    // What was gathered for an earlier topic must not slip into the next one.
    lbxNewAlbumPics->clear();
    lbxNewCataloguePics->clear();
    lbxNewPagePics->clear();
    rbtAddPage->setChecked(true);
    pgcControlNewTopic->setCurrentIndex(0);
    rbtPageNormal->setChecked(true);
    rbtPageParallax->setChecked(false);
    pgcPageOptions->setCurrentWidget(tabPageNormalOptions);
    rbtPageBkgImg->setChecked(true);
    rbtPageBkgColor->setChecked(false);

    // Colours and boxes are paired by position, and the loop runs over five of each; adding a box
    // means extending both arrays and the limit.
    const TColor colours[] = {0x36C5FF, 0xCCCCFF, 0xFFCCCC, 0xCCFFCC, 0x996699};
    TNKColorBox *boxes[] = {clrBkg1, clrBkg2, clrBkg3, clrBkg4, clrBkg5};
    for (int i = 0; i < 5; ++i)
        boxes[i]->SetSelected(colours[i]);
    chkNoNavStruc->setChecked(true);
    chkTopicLocalMenu->setEnabled(false);
    SetNewTopicMapSample();

    // Cleared before the type handler runs further down. With the flag still set from the previous
    // topic, SetNewTopicDefaultName would keep the old name.
    FNewTopicNameChanged = false;
    chkUpdateMenu->setChecked(false);
    chkHideNewTopicInMenu->setChecked(false);
    // A topic for a placeholder link is reached by that link, not by the menu.
    if (!Sender && FParentTopicLink)
        chkHideNewTopicInMenu->setChecked(true);

    // Index 4 stands for five paragraphs and index 0 of the next list for no panels.
    cbxNewTopicParags->setCurrentIndex(4);
    cbxNewTopicPanels->setCurrentIndex(0);
    chkNewTopicParagLinks->setChecked(true);
    chkNewTopicPanelLinks->setChecked(true);

    // As a click on the ticked type would: the picker shows that type's models from the start.
    rbtAddTopicTypeClick(rbtAddPage);
    // Called directly because the index may have been 0 already, in which case no signal came and
    // the panel links box would keep its former state.
    cbxNewTopicPanelsChange();
    // If the page is current already, the stack sends no signal and the refresh has to be called
    // here. Otherwise the connection made in BuildNewTopicPage runs it when the page becomes
    // current.
    if (FramePageControl->currentWidget() == tabCreateTopic)
        tabCreateTopicShow();
    else
        ShowEditingPage(false);
}

// Fills the map fields with the site's own data where there is some, and with a sample location
// otherwise. Without a site the fields stay untouched.
void TQxMainFrameTopics::SetNewTopicMapSample()
{
    TQxSite *site = Site();
    if (!site)
        return;
    edtMapTitle->setText(site->Name());
    // The shop's address without the company name that the sample address begins with.
    QString address = site->OrganizationAddress();
    const QString sample = _("Your Company, 999 Quorel Blvd, Los Angeles, CA 91350");
    if (const qsizetype comma = sample.indexOf(u','); comma >= 0) {
        // The comma is cut along with the name, so "Your Company, 12 Main Street" leaves " 12 Main
        // Street"; the trim below removes the blank. An address that does not contain this text is
        // used whole.
        const QString company = sample.left(comma + 1);
        if (const qsizetype at = address.indexOf(company); at >= 0)
            address.remove(at, company.size());
    }
    address = address.trimmed();
    // The country and state go on a line of their own, after a real address. An address that held
    // nothing but the company part is empty by now and gets the sample instead.
    if (!address.isEmpty())
        address += u'\n' + GetCountryStateName(site->SC_StoreCnt() + site->SC_StoreSta(),
                                               GetUILanguageID(), true);
    else
        address = GetMapSampleLocation(true, false);
    mmoAddress->setPlainText(address);
    const QString location = GetMapSampleLocation(true, true);
    // The text is split at its first comma: "12.5,40.25" gives 12.5 as latitude and 40.25 as
    // longitude. Without a comma the whole text becomes the latitude and the longitude is emptied.
    const qsizetype comma = location.indexOf(u',');
    edtMapLatitude->setText(comma < 0 ? location : location.left(comma));
    edtMapLongitude->setText(comma < 0 ? QString() : location.mid(comma + 1));
}

// Leaves the new-topic page and opens the introduction page for editing. The page changes before
// the topic is looked up, so the editor is shown even when the topic is not in the list.
void TQxMainFrameTopics::nklSiteIntroPageClick()
{
    TQxSite *site = Site();
    if (!site)
        return;
    ShowEditingPage(true);
    const int index =
        TopicListIndexOf(cbxTopicList, TQxPageRef(site->GetTopicFromUID(site->SiteIntroPageUID())));
    // Covers -1 for a topic that was not found and also leaves out row 0.
    if (index < 1)
        return;
    cbxTopicList->setCurrentIndex(index);
    lbxTopicListClick();
}

// Brings the page up to date with the site: the cancel button, the introduction type, the list of
// groups and the preselected group. It can run many times for one new topic and does not clear the
// name or the picture lists.
void TQxMainFrameTopics::tabCreateTopicShow()
{
    TQxSite *site = Site();
    // Cancelling makes sense if there is something to go back to, so it needs more than one entry
    // in the topic list.
    nklCreateTopicCancel->setEnabled(cbxTopicList->count() > 1);
    const bool hasIntro = site && !site->SiteIntroPageUID().isEmpty();
    // A site has one introduction page. Once it exists the type cannot be chosen, and
    // rbtAddTopicTypeClick shows the link to the existing page beside it.
    rbtAddIntro->setEnabled(!hasIntro);
    imgAddIntroPage->setEnabled(!hasIntro);
    if (site)
        htmIntroPageLabel->SetText(site->GetAdviceMsg(10, true, true));

    // The entries hold raw topic pointers, so the list is rebuilt from the site at each show.
    // Using an entry after its topic was deleted would read freed memory.
    cbxAddToGroup->clear();
    if (site && site->FTopicList) {
        for (TQxTopic *topic : site->FTopicList->Topics()) {
            // One entry per group name; an entry of a group topic of the same text is another.
            if (const QString groupName = topic->TopicGroupName(); !groupName.isEmpty()) {
                // Three topics with the group name "News" give one plain entry. Entries that carry
                // a topic do not count as listed, so a group topic called "News" before them does
                // not suppress it.
                bool listed = false;
                for (int i = 0; i < cbxAddToGroup->count() && !listed; ++i)
                    listed =
                        cbxAddToGroup->itemText(i) == groupName && !EntryTopic(cbxAddToGroup, i);
                if (!listed)
                    cbxAddToGroup->addItem(groupName);
            }
            if (topic->GetType() == u"group"_s) {
                QString text = topic->TopicName();
                const QString title = topic->TopicTitle();
                // The title helps to tell groups apart and is added when it says something new:
                // name "News" with title "Latest" gives "News (Latest)", while title "NEWS" leaves
                // "News".
                if (!title.isEmpty() && title.compare(text, Qt::CaseInsensitive) != 0)
                    text += u" ("_s + title + u')';
                cbxAddToGroup->addItem(text, QVariant::fromValue(static_cast<void *>(topic)));
            }
        }
    }
    // A combo box makes its first entry current by itself when it is filled. Starting from -1 lets
    // the search below show whether it found a match.
    cbxAddToGroup->setCurrentIndex(-1);
    const bool groups = cbxAddToGroup->count() > 0;
    EnableControls(pnlAddToGroup, {}, groups, true);

    TQxTopic *parent = FCurrentTopic ? FCurrentTopic->GetParentTopic() : nullptr;
    // True when the user comes from a group or from a topic inside one; the new topic is then
    // offered for the same group.
    FNewTopicFromGroup = FCurrentTopic && (FCurrentTopic->GetType() == u"group"_s || parent);
    chkAddToGroup->setChecked(FNewTopicFromGroup);
    cbxAddToGroup->setEnabled(FNewTopicFromGroup);
    if (groups && FNewTopicFromGroup) {
        // The parent goes first: for a topic within a group its parent is looked for, and for a
        // group without a parent the group itself. The comparison is by UID, and plain group names
        // have no topic and are skipped.
        const QString uid = (parent ? parent : FCurrentTopic)->GetTopicUID();
        for (int i = 0; i < cbxAddToGroup->count(); ++i)
            if (TQxTopic *entry = EntryTopic(cbxAddToGroup, i);
                entry && entry->GetTopicUID() == uid) {
                cbxAddToGroup->setCurrentIndex(i);
                break;
            }
    }
    // Without a match the first group is preselected, so ticking the box never leaves the list
    // without a choice.
    if (cbxAddToGroup->currentIndex() < 0 && groups)
        cbxAddToGroup->setCurrentIndex(0);
    // The null sender updates the controls for the ticked type without loading the models again.
    // It must come last, because the placement rules there need the filled group list.
    rbtAddTopicTypeClick(nullptr);
}

// Adapts the whole page to the ticked type. It reads the buttons, not the sender; a null sender
// only prevents the models from being reloaded. It runs on clicks, on a reset and on each refresh,
// so anything it sets is set again each time.
void TQxMainFrameTopics::rbtAddTopicTypeClick(QObject *Sender)
{
    FillArticleCandidates();
    // Ties each button to the word by which the model loader knows the type. A catalogue of
    // products is "sales", whereas "catalog" stands for the collection of items or pages.
    const struct
    {
        QRadioButton *button;
        const char16_t *kind;
    } kinds[] = {{rbtAddPage, u"page"},       {rbtAddAlbum, u"album"},
                 {rbtAddCatalogue, u"sales"}, {rbtAddCollection, u"catalog"},
                 {rbtAddArticle, u"article"}, {rbtAddCalendar, u"calendar"},
                 {rbtAddIntro, u"siteintro"}, {rbtAddGroup, u"group"}};
    for (const auto &entry : kinds) {
        QFont font = entry.button->font();
        font.setBold(entry.button->isChecked());
        entry.button->setFont(font);
        // Bold text is wider, so the button is measured again after its font has changed.
        AutoSizeRadioButton(entry.button);
        // One type is ticked at a time, so a call loads one set of models at most. Without the
        // callback the models are left alone.
        if (entry.button->isChecked() && Sender && FLoadPageModels)
            FLoadPageModels(QString::fromUtf16(entry.kind));
    }
    SetNewTopicDefaultName();

    const bool group = rbtAddGroup->isChecked();
    const bool article = rbtAddArticle->isChecked();
    const bool intro = rbtAddIntro->isChecked();
    chkHideNewTopicInMenu->setVisible(!group && !article);

    lblStartingTemplate->setText(_("Page content"));
    if (rbtAddAlbum->isChecked()) {
        lblStartingTemplate->setText(_("Album pictures"));
        pgcControlNewTopic->setCurrentWidget(tabNewAlbum);
    } else if (rbtAddCatalogue->isChecked() || rbtAddCollection->isChecked()) {
        pgcControlNewTopic->setCurrentWidget(tabNewCatalogue);
        if (rbtAddCollection->isChecked()) {
            lblStartingTemplate->setText(_("Catalog of items or pages"));
            rbtStartEmptyCatalogue->setText(_("Start with an empty catalog"));
            rbtStartCatalogueWithPics->setText(
                _("Start your catalog from pictures (1 picture = 1 page or item)"));
            // A collection cannot be imported. A ticked button that is then hidden would stay in
            // force unseen, so the choice falls back to the empty catalog first.
            if (rbtStartImportCatalogue->isChecked())
                rbtStartEmptyCatalogue->setChecked(true);
            rbtStartImportCatalogue->hide();
        } else {
            lblStartingTemplate->setText(_("Catalog products"));
            rbtStartEmptyCatalogue->setText(_("Start with an empty catalog"));
            rbtStartCatalogueWithPics->setText(
                _("Start a catalog from pictures (1 picture = 1 product)"));
            rbtStartImportCatalogue->show();
        }
        AutoSizeRadioButton(rbtStartEmptyCatalogue);
        AutoSizeRadioButton(rbtStartCatalogueWithPics);
        // Comes after the possible fallback above, because setChecked sends no clicked signal and
        // nothing else would update the picture panel.
        EnableControls(pnlStartCatalogueWithPics, {}, rbtStartCatalogueWithPics->isChecked(), true);
    } else if (rbtAddCalendar->isChecked()) {
        lblStartingTemplate->setText(_("Calendar events"));
        pgcControlNewTopic->setCurrentWidget(tabNewCalendar);
        // Each pass returns to the empty calendar. The tick is set before the handler is called;
        // with the import still ticked, the handler would open its file dialog.
        rbtEmptyCal->setChecked(true);
        rbtICSCalClick(rbtEmptyCal);
    } else if (article || group) {
        const QString hint = _("(click below)");
        // Builds the hint from the first word of a text that is translated already: "(click
        // below)" gives "(click" and then "(click+CTRL)". A translation without a blank is used
        // whole.
        const QString clickHint =
            hint.left(hint.indexOf(u' ') < 0 ? hint.size() : hint.indexOf(u' ')) + u"+CTRL)"_s;
        TQxSite *site = Site();
        pgcControlNewTopic->setCurrentWidget(tabNewArticle);
        if (article) {
            lblStartingTemplate->setText(_("Article"));
            htmIntroArticle->SetText(site ? site->GetAdviceMsg(8, false, true) : QString());
            lblTopicsArticle->setText(_("Select the topics that belong to your article") + u' ' +
                                      clickHint);
            lblArticlesParag->setText(_("Paragraphs").toLower());
            rbtArticleWithNewPagesClick(nullptr);
            pnlNewArticleOptions->show();
        } else {
            lblStartingTemplate->setText(_("Group"));
            htmIntroArticle->SetText(site ? site->GetAdviceMsg(7, false, true) : QString());
            lblTopicsArticle->setText(_("Select the topics that belong to your group") + u' ' +
                                      clickHint);
            // For a group this call enables the topic list in every case, as a group is put
            // together from existing topics and its new-page options are hidden.
            rbtArticleWithNewPagesClick(nullptr);
            pnlNewArticleOptions->hide();
        }
    } else if (intro) {
        pgcControlNewTopic->setCurrentWidget(tabSiteIntro);
    } else {
        pgcControlNewTopic->setCurrentWidget(tabNewPage);
        // Five paragraphs for a page. As this runs on refreshes too, a count chosen earlier is
        // replaced.
        cbxNewTopicParags->setCurrentIndex(rbtAddPage->isChecked() ? 4 : 0);
    }

    chkNewTopicParagLinks->setVisible(!intro);
    pnlIntroPageOptions->setVisible(intro);
    TQxSite *site = Site();
    pnlLinkIntroPage->setVisible(site && !site->SiteIntroPageUID().isEmpty());
    // Groups, articles and introduction pages are not placed in a group, and with no groups on the
    // site there is nothing to choose.
    const bool placement = cbxAddToGroup->count() > 0 && !group && !article && !intro;
    // The list itself follows its check box.
    EnableControls(pnlAddToGroup, {cbxAddToGroup}, placement, true);
    // Set after EnableControls, which leaves this list out. It is usable when placement is
    // possible and the box is ticked.
    cbxAddToGroup->setEnabled(placement && chkAddToGroup->isChecked());
}

// Proposes a name after the ticked type, made unique within the site if there is one. Once the
// user has typed a name, or an album took the name of its folder, it does nothing.
void TQxMainFrameTopics::SetNewTopicDefaultName()
{
    if (FNewTopicNameChanged)
        return;
    QString name = _("Page");
    if (rbtAddAlbum->isChecked())
        name = _("Album");
    else if (rbtAddCollection->isChecked() || rbtAddCatalogue->isChecked())
        name = _("Catalog");
    else if (rbtAddCalendar->isChecked())
        name = _("Calendar");
    else if (rbtAddArticle->isChecked())
        name = _("Article");
    else if (rbtAddGroup->isChecked())
        name = _("Group");
    else if (rbtAddIntro->isChecked())
        name = _("Welcome");
    if (TQxSite *site = Site())
        name = site->GetUniqueTopicName(name, 0);
    edtNewTopicName->setText(name);
    // setText has just sent textChanged, whose handler may have set the flag. Without this line
    // the first proposal would count as typed and would no longer follow the type.
    FNewTopicNameChanged = false;
}

// Marks the name as the user's own, unless the text was set under FUpdating.
void TQxMainFrameTopics::edtNewTopicNameChange()
{
    if (!FUpdating)
        FNewTopicNameChanged = true;
}

// Enables either the counts for new pages or the list of existing topics. Null serves as a sender
// when the type handler merely wants the state brought up to date.
void TQxMainFrameTopics::rbtArticleWithNewPagesClick(QObject *Sender)
{
    if (FUpdating)
        return;
    if (rbtAddGroup->isChecked()) {
        EnableControls(pnlTopicsArticle, {}, true, true);
        return;
    }
    // A click on one of the words reaches only the label, so the radio buttons are switched here.
    // FUpdating keeps handlers that test it from reacting halfway.
    if ((Sender == lblArticlesNewPage || Sender == lblArticlesParag) &&
        !rbtArticleWithNewPages->isChecked()) {
        FUpdating = true;
        rbtArticleWithNewPages->setChecked(true);
        rbtArticleWithExistingPages->setChecked(false);
        FUpdating = false;
    }
    const bool newPages = rbtArticleWithNewPages->isChecked();
    cbxArticlesNewPageCount->setEnabled(newPages);
    cbxArticlesParagCount->setEnabled(newPages);
    EnableControls(pnlTopicsArticle, {}, rbtArticleWithExistingPages->isChecked(), true);
}

// Enables the picture panel for the third choice and, if there are no pictures yet, asks for them
// at once. With pictures in the list another click does not open the dialog.
void TQxMainFrameTopics::rbtStartCatalogueWithPicsClick(QObject *Sender)
{
    if (FUpdating)
        return;
    const bool withPictures = rbtStartCatalogueWithPics->isChecked();
    EnableControls(pnlStartCatalogueWithPics, {}, withPictures, true);
    if (withPictures && lbxNewCataloguePics->count() == 0)
        btnNewCatalogueAddPicsClick(Sender);
}

// Each click on the import button opens the file dialog, also when it was ticked before, so
// another file can be picked. Cancelling keeps the earlier file name and folder.
void TQxMainFrameTopics::rbtICSCalClick(QObject *)
{
    if (rbtICSCal->isChecked()) {
        TCustomIniFile &settings = ProgramServices().Settings();
        const QString folder = settings.ReadString(u"General"_s, u"LastICSFolder"_s, QString());
        const QStringList files = ChooseFilesToOpen(_("Select an iCalendar file"), folder,
                                                    _("iCalendar file") + u"|*.ics"_s, false);
        if (!files.isEmpty()) {
            // Stores the folder of the chosen file, so that the next dialog starts there.
            settings.WriteString(u"General"_s, u"LastICSFolder"_s,
                                 QFileInfo(files.first()).absolutePath());
            lblICSFilename->setText(files.first());
        }
    }
    lblICSFilename->setVisible(rbtICSCal->isChecked());
}

// The picture dialog shared by pages, albums and catalogues. It allows several files and returns
// an empty list on cancel, which callers can append without a check.
QStringList TQxMainFrameTopics::opd2Execute()
{
    return ChooseFilesToOpen(_("Add pictures"), QString(),
                             u"Images (*.gif;*.png;*.webp;*.jpg;*.jpeg)|"
                             u"*.gif;*.png;*.webp;*.jpg;*.jpeg"_s,
                             true);
}

void TQxMainFrameTopics::btnNewAlbumAddPicsClick()
{
    const QStringList files = opd2Execute();
    AppendFiles(lbxNewAlbumPics, files);
    // The pictures are added in any case; the rest is about the name, and a name the user typed is
    // left alone.
    if (FNewTopicNameChanged || files.isEmpty())
        return;
    // The folder of the first picture names the album: "/photos/Rome/a.jpg" gives "Rome". Files in
    // a root folder have no folder name, so the word for an album is used.
    QString name = QFileInfo(files.first()).absoluteDir().dirName().trimmed();
    if (name.isEmpty())
        name = _("Album");
    if (TQxSite *site = Site())
        name = site->GetUniqueTopicName(name, 0);
    FUpdating = true;
    edtNewTopicName->setText(name);
    FUpdating = false;
    // The folder's name stays when the type changes afterwards.
    FNewTopicNameChanged = true;
}

// Asks for files of the kind set by the button's tag and adds them to the catalogue's list. The
// sender matters only for audio and video, where its caption becomes the title of the dialog.
void TQxMainFrameTopics::btnNewCatalogueAddPicsClick(QObject *Sender)
{
    const int tag = btnNewCatalogueAddPics->property("Tag").toInt();
    // A tag that was never set reads as 0 and so means pictures.
    if (tag != 1 && tag != 2) {
        AppendFiles(lbxNewCataloguePics, opd2Execute());
        return;
    }
    TCustomIniFile &settings = ProgramServices().Settings();
    // Audio and video files use the same stored folder as the calendar import, so each of these
    // dialogs starts where the last of them ended.
    const QString folder = settings.ReadString(u"General"_s, u"LastICSFolder"_s, QString());
    const QString filter = tag == 1 ? _("Audio files") + u"|*.mp3;*.ogg"_s
                                    : _("Video files") + u"|*.mp4;*.webm;*.ogv"_s;
    const QStringList files = ChooseFilesToOpen(ButtonCaption(Sender), folder, filter, true);
    if (files.isEmpty())
        return;
    settings.WriteString(u"General"_s, u"LastICSFolder"_s, QFileInfo(files.first()).absolutePath());
    AppendFiles(lbxNewCataloguePics, files);
}

void TQxMainFrameTopics::btnAddNewPagePicsClick()
{
    AppendFiles(lbxNewPagePics, opd2Execute());
}

// A step of -1 moves the selected entry up, 1 moves it down and 0 deletes it. Nothing happens
// without a selection or when the move would leave the list.
void TQxMainFrameTopics::MovePictureEntry(QListWidget *list, int step)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = list->row(selected.first());
    if (step == 0) {
        // takeItem hands the entry over to the caller, so it has to be deleted here.
        delete list->takeItem(row);
        return;
    }
    const int other = row + step;
    if (other < 0 || other >= list->count())
        return;
    // The texts change places; the selection stays where it was.
    QListWidgetItem *first = list->item(row);
    QListWidgetItem *second = list->item(other);
    // The text is all that these entries carry, as AppendFiles adds plain paths. Entries with
    // further data would need the exchange used for the article's topics.
    const QString text = first->text();
    first->setText(second->text());
    second->setText(text);
}

void TQxMainFrameTopics::btnNewArticleMoveUpClick()
{
    const int row = lbxTopicsArticle->currentRow();
    // Covers the first row and also -1, when there is no current entry.
    if (row < 1)
        return;
    // The moved entry becomes the current one, so repeated clicks carry it on: from row 3 to 2,
    // then to 1 and 0.
    ExchangeEntries(lbxTopicsArticle, row, row - 1);
}

void TQxMainFrameTopics::btnNewArticleMoveDownClick()
{
    const int row = lbxTopicsArticle->currentRow();
    // The last row has nothing below it: in a list of four, row 3 gives 3 + 1 >= 4 and stays.
    if (row < 0 || row + 1 >= lbxTopicsArticle->count())
        return;
    ExchangeEntries(lbxTopicsArticle, row, row + 1);
}

void TQxMainFrameTopics::cbxNewTopicPanelsChange()
{
    // Index 0 means no panels, and then there is nothing that could end with links.
    chkNewTopicPanelLinks->setEnabled(cbxNewTopicPanels->currentIndex() > 0);
}

void TQxMainFrameTopics::cbxNewTopicParagsChange()
{
    UpdateParallaxEnabers();
}

// Serves both buttons and stores the choice in the site's FNewTheme. It does nothing while
// LoadDropMenuChoice sets the buttons, so loading does not write back.
void TQxMainFrameTopics::rbtDropMenuAsIconClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !site->FNewTheme)
        return;
    site->FNewTheme->SetDropMenuStyle(rbtDropMenuAsText->isChecked() ? u"text"_s : u"icon"_s);
}

void TQxMainFrameTopics::lblMETATitleDblClick() {}

// The two pointers are borrowed from FThemePages, which therefore has to exist before this call.
void TQxMainFrameTopics::BuildDropMenuChoice()
{
    // The choice lives on the theme's menu page; the quick page shows the stored one too.
    rbtDropMenuAsText = FThemePages->rbtDropMenuAsText;
    rbtDropMenuAsIcon = FThemePages->rbtDropMenuAsIcon;
    for (QRadioButton *choice : {rbtDropMenuAsText, rbtDropMenuAsIcon})
        connect(choice, &QRadioButton::clicked, this, [this] { rbtDropMenuAsIconClick(); });
    // The stored value may have changed since the last visit, so it is read again each time the
    // quick theme page comes up.
    connect(pgcEditor, &QStackedWidget::currentChanged, this, [this](int) {
        if (pgcEditor->currentWidget() == tabEditThemeQuick)
            LoadDropMenuChoice();
    });
}

void TQxMainFrameTopics::LoadDropMenuChoice()
{
    TQxSite *site = Site();
    if (!site || !site->FNewTheme)
        return;
    // Any stored value other than "icon" shows as text, so one of the two buttons is ticked even
    // for an empty or unknown style.
    const bool asIcon = site->FNewTheme->GetDropMenuStyle() == u"icon"_s;
    FUpdating = true;
    rbtDropMenuAsIcon->setChecked(asIcon);
    rbtDropMenuAsText->setChecked(!asIcon);
    FUpdating = false;
}

// The way to a file dialog for all lists of this page. The callback, when set, receives the filter
// in its original "Label|patterns" form and replaces the dialog entirely. An empty result means
// that nothing was chosen.
QStringList TQxMainFrameTopics::ChooseFilesToOpen(const QString &title, const QString &folder,
                                                  const QString &filter, bool several)
{
    if (FChooseFilesToOpen)
        return FChooseFilesToOpen(title, folder, filter, several);
    // "Label|*.a;*.b" pairs become Qt's "Label (*.a *.b)" lines.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Takes labels and patterns in pairs: "Audio files|*.mp3;*.ogg" gives "Audio files (*.mp3
    // *.ogg)". The bound ignores a last label without patterns.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        QString label = parts.at(i);
        if (!label.contains(u'('))
            label += u" ("_s + patterns + u')';
        filters << label;
    }
    QFileDialog dialog(this, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList files;
    // Keeps existing files and drops anything else the dialog may return, such as a folder, so
    // callers can take the folder of the first entry without further tests.
    for (const QString &file : dialog.selectedFiles())
        if (QFileInfo(file).isFile())
            files << file;
    return files;
}
