// The topics step's settings view: the sections of the side panel, what a chosen topic shows in
// them, and the hand-over of a clicked paragraph to the paragraph editor.
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/sNKLabel.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxTopicsStepParts.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "locale/widgets/uqxTranslateForms.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <type_traits>

using namespace Qt::StringLiterals;
using namespace QxTopicsStep;

namespace {

// The full height of a section, remembered at creation.
constexpr char kTag[] = "Tag";
// Rows of the display section: the last one holds the page-only options, so other types end
// one row higher.
constexpr int kRowHeight = 26;
constexpr int kHeaderTop = 2;
constexpr int kHeaderHeight = 20;

// A section of the settings view: a header that opens and closes it, over its content. Closed,
// the section is as high as its header and its content is clipped away; the width follows the
// view.
class TQxSettingsSection : public QFrame
{
public:
    // The header is handed back through the reference, so the frame can keep it as a member while
    // the section owns it as its child. The caller fills Content() afterwards.
    TQxSettingsSection(QWidget *parent, const QString &name, TNKLabel *&header,
                       const QString &headerName)
        : QFrame(parent)
    {
        setObjectName(name);
        header = new TNKLabel(this);
        header->setObjectName(headerName);
        header->setGeometry(0, kHeaderTop, 200, kHeaderHeight);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        // The caption carries its mark and is translated where it is set.
        ExcludeFromTranslation(header);
        FHeader = header;
        FContent = new QWidget(this);
        FContent->setObjectName(name + u"Content"_s);
        // The content is placed by hand and not by a layout of the section, so its layout requests
        // have to be watched here.
        FContent->installEventFilter(this);
    }

    QWidget *Content() const { return FContent; }
    // With the top at 2 and a height of 20, the content starts at 2 + 20 + 4 = 26. This is also
    // the height of a closed section.
    int HeaderHeight() const { return FHeader->y() + FHeader->height() + 4; }
    int FullHeight() const { return HeaderHeight() + FContent->sizeHint().height(); }

    // The width is the larger of the caption and the content. The height is the current one, which
    // callers fix for the open or closed state, so the column does not ask for the clipped part.
    QSize minimumSizeHint() const override
    {
        const int header = FHeader->x() + FHeader->sizeHint().width();
        return {std::max(header, FContent->minimumSizeHint().width()), height()};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        Place();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent when something inside the content changes its size. The content is placed again and
        // the outer column learns the new width, while the section's own fixed height stays as it
        // was set.
        if (watched == FContent && event->type() == QEvent::LayoutRequest) {
            Place();
            updateGeometry();
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    void Place()
    {
        // The header follows its caption but stays at least 60 wide, so that a short caption
        // remains easy to click. The content gets its full height even in a closed section, whose
        // bounds cut it off.
        FHeader->resize(std::max(FHeader->sizeHint().width(), 60), kHeaderHeight);
        FContent->setGeometry(0, HeaderHeight(), width(), FContent->sizeHint().height());
    }

    TNKLabel *FHeader = nullptr;
    QWidget *FContent = nullptr;
};

// Finds the section by the header's parent, or null for a label that sits elsewhere. The class has
// no Q_OBJECT macro, so qobject_cast cannot be used for it.
TQxSettingsSection *SectionOf(TNKLabel *header)
{
    return header ? dynamic_cast<TQxSettingsSection *>(header->parentWidget()) : nullptr;
}

QToolButton *MakeHelp(QWidget *parent, const QString &name)
{
    auto *help = new QToolButton(parent);
    help->setObjectName(name);
    help->setText(u"?"_s);
    help->setAutoRaise(true);
    help->setFixedSize(20, 20);
    return help;
}

// A row of controls from the left, each after its gap in pixels.
struct TCell
{
    QWidget *control;
    int gap = 4;
};

// The gap of the first cell is ignored, so a row starts at the edge. Adding a control to the
// layout makes it a child of the row, which matters for radio buttons: they exclude only siblings.
// A height of 0 leaves the row at its natural height.
QWidget *Row(QWidget *parent, std::initializer_list<TCell> cells, int height = 0)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bool first = true;
    for (const TCell &cell : cells) {
        if (!first && cell.gap > 0)
            layout->addSpacing(cell.gap);
        first = false;
        layout->addWidget(cell.control);
    }
    layout->addStretch(1);
    if (height > 0)
        row->setFixedHeight(height);
    return row;
}

QVBoxLayout *Column(QWidget *parent, int spacing = 2)
{
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(spacing);
    return layout;
}

// The layout list with its up-down control, and the columns list, of a group or a catalogue
// (kind "Group" or "Catalog" in the controls' names).
void AddLayoutRow(QVBoxLayout *rows, QWidget *p, const QString &kind, const QStringList &layouts,
                  QComboBox *&layout, QSpinBox *&spin, QComboBox *&columns)
{
    // The list, the spin box and the column list are returned through the references, so groups
    // and catalogues share this row but keep their own members.
    layout = MakeList(p, u"cbx"_s + kind + u"Layout"_s, layouts, false);
    spin = Make<QSpinBox>(p, u"spin"_s + kind + u"Layout"_s);
    columns = MakeList(p, u"cbx"_s + kind + u"Columns"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"6"_s},
                       false);
    auto *layoutLabel = Make<QLabel>(p, u"lbl"_s + kind + u"Layout"_s, N_("Layout"));
    auto *columnsLabel = Make<QLabel>(p, u"lbl"_s + kind + u"Columns"_s, N_("Columns"));
    rows->addWidget(
        Row(p, {{layoutLabel}, {layout, 4}, {spin, 2}, {columnsLabel, 10}, {columns, 4}}));
}

// Adds a caption and its list to a grid row.
void AddLabelled(QGridLayout *grid, int row, QWidget *parent, const char *caption, QWidget *control)
{
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    // The label takes its name from the control without its three-letter prefix: "cbxGroupPicSize"
    // gives "lblGroupPicSize". A control passed here must therefore be named already and have such
    // a prefix.
    label->setObjectName(u"lbl"_s + control->objectName().mid(3));
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
}

// The column takes ownership of the grid. The second grid column gets the spare width, so the
// controls stretch and their captions do not.
QGridLayout *Grid(QVBoxLayout *column)
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    return grid;
}

// Ticks a radio button, or unticks it even when it is the ticked one of its set.
void TickRadio(QRadioButton *button, bool ticked)
{
    // Qt does not let the ticked button of an exclusive set be unticked, so exclusivity is off
    // during the change. The others are then not unticked by themselves, which is why callers set
    // each button of a set in turn.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(ticked);
    button->setAutoExclusive(exclusive);
}

// The entry of a caption=value list whose value is the given one, else the entry shown as it;
// none when neither exists.
void SelectEntryOfValue(QComboBox *list, const QString &value)
{
    // The item data has the form caption=value, and the comparison covers everything after the
    // equals sign. "btn" finds "Standard Button=btn" but not "Primary Button=btn btn-primary", and
    // an empty value finds "Link=". An index of -1 clears the selection.
    int found = -1;
    for (int i = 0; i < list->count() && found < 0; ++i)
        if (list->itemData(i).toString().endsWith(u'=' + value))
            found = i;
    if (found < 0)
        found = list->findText(value, Qt::MatchExactly);
    list->setCurrentIndex(found);
}

// A text that is not in the list clears the selection, so the view does not show a value the topic
// does not have.
void SelectText(QComboBox *list, const QString &text)
{
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
}

// An index outside the list clears the selection in the same way.
void SelectIndex(QComboBox *list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// The data repeats the caption before the value because SelectEntryOfValue looks for the part
// behind the equals sign.
void AddEntries(QComboBox *list, const QList<QPair<QString, QString>> &entries)
{
    for (const auto &[caption, value] : entries)
        list->addItem(caption, caption + u'=' + value);
}

// The first two letters of the user-interface language, lower case.
QString UILanguage()
{
    return GetCurrentUILanguage().left(2).toLower();
}

// The link part, in parentheses, of a translated "text (<a ...>link</a>)", as label markup.
QString ParenthesisedLink(const QString &text)
{
    // From "Social buttons (<a ...>configure...</a>)" only the part from the first "(" to the last
    // ")" is kept, because the words before it are already the caption of a checkbox. Text without
    // parentheses is used whole.
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.lastIndexOf(u')');
    const QString part = open >= 0 && close > open ? text.mid(open, close - open + 1) : text;
    try {
        return HTMLToLabelMarkup(part);
    } catch (const std::runtime_error &) {
        // A translation with a broken link still shows its words.
        return HTMLToText(part);
    }
}

// A stored value of the topic, read without adding anything to its element.
template <QxSettings::TKind K>
QxSettings::TValue<K> ReadOr(const TQxTopic &topic, const QxSettings::TRow<K> &row,
                             const QxSettings::TValue<K> &def)
{
    // The caller's fallback takes the place of the row's default, for settings whose missing value
    // depends on the site or on the type of the topic.
    return QxSettings::ReadExisting(*topic.FParentSite, topic.FXMLData, row, def);
}

// The same reading with the row's own default as the fallback.
template <QxSettings::TKind K>
QxSettings::TValue<K> Read(const TQxTopic &topic, const QxSettings::TRow<K> &row)
{
    return ReadOr(topic, row, row.Default);
}

} // namespace

// Construction

void TQxMainFrameTopics::BuildSettingsPanel()
{
    // The controls are created first, then the panels are put into the column, and only then are
    // the sections measured, because their heights depend on the finished contents. The two
    // connect methods come last, when every control they may need exists.
    auto *sections = new QWidget(sbxTopic);
    sections->setObjectName(u"pnlTopicSections"_s);
    auto *layout = new QVBoxLayout(sections);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    sbxTopic->setWidget(sections);
    sbxTopic->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Topic settings
    auto *display =
        new TQxSettingsSection(sections, u"pnlDisplay"_s, nklTopSettings, u"nklTopSettings"_s);
    pnlDisplay = display;
    {
        QWidget *c = display->Content();
        QVBoxLayout *rows = Column(c, 0);
        // No vertical margins or spacing, so that the height is made up of whole rows: 6 rows of
        // 26 make 156. DisplayHeight relies on this when it cuts off exactly one row.
        rows->setContentsMargins(4, 0, 4, 0);
        chkNoNavStruct =
            Make<QCheckBox>(c, u"chkNoNavStruct"_s, N_("No navigation (menu, header, footers)"));
        chkNoFrame = Make<QCheckBox>(c, u"chkNoFrame"_s, N_("No frame"));
        chkNoFooter = Make<QCheckBox>(c, u"chkNoFooter"_s, N_("No footer"));
        chkTopicLocalMenu = Make<QCheckBox>(c, u"chkTopicLocalMenu"_s, N_("Local menu"));
        htmLocalMenuConfig = Make<TDzHTMLText>(c, u"htmLocalMenuConfig"_s);
        // The link is a command of this panel with no real address behind it, so the label must
        // not try to open it.
        htmLocalMenuConfig->AutoOpenLink = false;
        ExcludeFromTranslation(htmLocalMenuConfig);
        imgLocalMenuHlp = MakeHelp(c, u"imgLocalMenuHlp"_s);
        chkShowParagLinkBtn =
            Make<QCheckBox>(c, u"chkShowParagLinkBtn"_s, N_("Show the paragraph link buttons"));
        btnParagLinkBtnHelp = MakeHelp(c, u"btnParagLinkBtnHelp"_s);
        chkUnderConstruction =
            Make<QCheckBox>(c, u"chkUnderConstruction"_s, N_("Under construction"));
        chkToc = Make<QCheckBox>(c, u"chkToc"_s, N_("Table of contents"));
        chkToogleParags = Make<QCheckBox>(c, u"chkToogleParags"_s, N_("Fold paragraphs"));
        htmToggleParagConfig = Make<TDzHTMLText>(c, u"htmToggleParagConfig"_s);
        htmToggleParagConfig->AutoOpenLink = false;
        ExcludeFromTranslation(htmToggleParagConfig);
        chkParaEffectOnce = Make<QCheckBox>(c, u"chkParaEffectOnce"_s, N_("Effects once"));
        imgParagEffectOnce = MakeHelp(c, u"imgParagEffectOnce"_s);
        rows->addWidget(Row(c, {{chkNoNavStruct}}, kRowHeight));
        rows->addWidget(Row(
            c, {{chkNoFrame}, {chkNoFooter, 10}, {chkParaEffectOnce, 10}, {imgParagEffectOnce, 1}},
            kRowHeight));
        rows->addWidget(Row(c, {{chkTopicLocalMenu}, {htmLocalMenuConfig, 0}, {imgLocalMenuHlp, 8}},
                            kRowHeight));
        rows->addWidget(Row(c, {{chkShowParagLinkBtn}, {btnParagLinkBtnHelp, 2}}, kRowHeight));
        rows->addWidget(Row(c, {{chkUnderConstruction}, {chkToc, 12}}, kRowHeight));
        // The options of pages only: the section of other types ends above them.
        rows->addWidget(Row(c, {{chkToogleParags}, {htmToggleParagConfig, 0}}, kRowHeight));
    }

    // Reload
    pnlForceRefresh = MakePanel(sections, u"pnlForceRefresh"_s);
    {
        QVBoxLayout *rows = Column(pnlForceRefresh);
        chkForceRefresh =
            Make<QCheckBox>(pnlForceRefresh, u"chkForceRefresh"_s, N_("Reload page every"));
        edtRefreshInterval = Make<QSpinBox>(pnlForceRefresh, u"edtRefreshInterval"_s);
        // The interval is in seconds, from 1 up to 86400, which is one day. The spin box brings a
        // stored value outside this range to the nearest limit.
        edtRefreshInterval->setRange(1, 86400);
        // Both members point to the same spin box; SelectTopic sets the value through one and the
        // enabled state through the other.
        updRefreshInterval = edtRefreshInterval;
        lblRefreshSeconds = Make<QLabel>(pnlForceRefresh, u"lblRefreshSeconds"_s, N_("seconds"));
        rows->addWidget(Row(pnlForceRefresh,
                            {{chkForceRefresh}, {edtRefreshInterval, 4}, {lblRefreshSeconds, 4}}));
    }

    // Group layout
    pnlGroupLayout = MakePanel(sections, u"pnlGroupLayout"_s);
    {
        QWidget *p = pnlGroupLayout;
        QVBoxLayout *rows = Column(p);
        // The entries of this list equal their positions, 0 to 7, so a group's layout can be
        // selected by index. The catalogue list below is ordered differently.
        AddLayoutRow(rows, p, u"Group"_s,
                     {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s},
                     cbxGroupLayout, spinGroupLayout, cbxGroupColumns);
        chkShowGroupDates = Make<QCheckBox>(p, u"chkShowGroupDates"_s, N_("Dates"));
        chkShowGroupAuthors = Make<QCheckBox>(p, u"chkShowGroupAuthors"_s, N_("Authors"));
        chkShowGroupReadingTime =
            Make<QCheckBox>(p, u"chkShowGroupReadingTime"_s, N_("Reading time"));
        rows->addWidget(Row(
            p, {{chkShowGroupDates}, {chkShowGroupAuthors, 10}, {chkShowGroupReadingTime, 10}}));
        chkShowGroupKeywords = Make<QCheckBox>(p, u"chkShowGroupKeywords"_s, N_("Keywords"));
        cbxGroupKeywordColor =
            MakeList(p, u"cbxGroupKeywordColor"_s,
                     {u"label-default"_s, u"label-info"_s, u"label-important"_s, u"label-success"_s,
                      u"label-warning"_s, u"label-inverse"_s},
                     false);
        rows->addWidget(Row(p, {{chkShowGroupKeywords}, {cbxGroupKeywordColor, 4}}));
        chkGroupFadeText = Make<QCheckBox>(p, u"chkGroupFadeText"_s, N_("Fade the text"));
        chkGroupTextBlack = Make<QCheckBox>(p, u"chkGroupTextBlack"_s, N_("Black text"));
        chkGroupCentered = Make<QCheckBox>(p, u"chkGroupCentered"_s, N_("Centered"));
        rows->addWidget(
            Row(p, {{chkGroupFadeText}, {chkGroupTextBlack, 10}, {chkGroupCentered, 10}}));
        chkGroupBtnMore = Make<QCheckBox>(p, u"chkGroupBtnMore"_s, N_("Link to the topic"));
        rows->addWidget(chkGroupBtnMore);
        gbxGroupLink = Make<QGroupBox>(p, u"gbxGroupLink"_s);
        {
            auto *box = new QGridLayout(gbxGroupLink);
            box->setContentsMargins(6, 4, 6, 4);
            box->setColumnStretch(0, 1);
            cbxGroupLinkStyle = MakeList(gbxGroupLink, u"cbxGroupLinkStyle"_s, {}, true);
            // The first entry has an empty value, so a topic without a link style is shown as a
            // plain link.
            AddEntries(cbxGroupLinkStyle, {{u"Link"_s, {}},
                                           {u"Standard Button"_s, u"btn"_s},
                                           {u"Primary Button"_s, u"btn btn-primary"_s},
                                           {u"Info Button"_s, u"btn btn-info"_s},
                                           {u"Success Button"_s, u"btn btn-success"_s},
                                           {u"Warning Button"_s, u"btn btn-warning"_s},
                                           {u"Danger Button"_s, u"btn btn-danger"_s},
                                           {u"Inverse Button"_s, u"btn btn-inverse"_s},
                                           {u"Disabled Button"_s, u"btn disabled"_s}});
            chkGroupLinkRight = Make<QCheckBox>(gbxGroupLink, u"chkGroupLinkRight"_s, N_("Right"));
            edtGroupLinkText = Make<QLineEdit>(gbxGroupLink, u"edtGroupLinkText"_s);
            box->addWidget(cbxGroupLinkStyle, 0, 0);
            box->addWidget(chkGroupLinkRight, 0, 1);
            box->addWidget(edtGroupLinkText, 1, 0, 1, 2);
        }
        rows->addWidget(gbxGroupLink);
        QGridLayout *grid = Grid(rows);
        cbxGroupImgMaxHeight =
            MakeList(p, u"cbxGroupImgMaxHeight"_s,
                     {u"80px"_s, u"160px"_s, u"200px"_s, u"240px"_s, u"260px"_s, u"280px"_s,
                      u"320px"_s, u"360px"_s, u"400px"_s, u"440px"_s, u"480px"_s, u"520px"_s},
                     false);
        // Editable, so that a stored height which is not among the entries can still be shown.
        cbxGroupImgMaxHeight->setEditable(true);
        AddLabelled(grid, 0, p, N_("Pictures' maximum height"), cbxGroupImgMaxHeight);
        // Left empty here; SetUpSettingsCaptions adds the entries, whose captions are translated.
        cbxGroupPicSize = MakeList(p, u"cbxGroupPicSize"_s, {}, false);
        AddLabelled(grid, 1, p, N_("Pictures' size"), cbxGroupPicSize);
        HTMLabel3 = Make<TDzHTMLText>(p, u"HTMLabel3"_s);
        HTMLabel3->SetText(u"How are groups shown?"_s);
        rows->addWidget(HTMLabel3);
    }

    // Catalogue layout
    pnlCatalogLayout = MakePanel(sections, u"pnlCatalogLayout"_s);
    {
        QWidget *p = pnlCatalogLayout;
        QVBoxLayout *rows = Column(p);
        // The layouts start with 8, 9 and 10, so position and value differ: layout 8 is at index 0
        // and layout 0 at index 3. This list has to be selected by its text, and the spin box
        // holds the position.
        AddLayoutRow(rows, p, u"Catalog"_s,
                     {u"8"_s, u"9"_s, u"10"_s, u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s},
                     cbxCatalogLayout, spinCatalogLayout, cbxCatalogColumns);
        QGridLayout *grid = Grid(rows);
        // Filled by FillCellsPerPage for each topic, because the entries are multiples of its
        // column count.
        cbxCatalogCellPerPage = MakeList(p, u"cbxCatalogCellPerPage"_s, {}, false);
        AddLabelled(grid, 0, p, N_("Products per page"), cbxCatalogCellPerPage);
        chkPrice = Make<QCheckBox>(p, u"chkPrice"_s, N_("Prices"));
        chkCart = Make<QCheckBox>(p, u"chkCart"_s, N_("Shopping cart"));
        rows->addWidget(Row(p, {{chkPrice}, {chkCart, 10}}));
        chkCatalogNoNavbar =
            Make<QCheckBox>(p, u"chkCatalogNoNavbar"_s, N_("No navigation bar on products"));
        chkThumbOnlyCatalogs = Make<QCheckBox>(p, u"chkThumbOnlyCatalogs"_s, N_("Thumbnails only"));
        chkIndexImgLarge = Make<QCheckBox>(p, u"chkIndexImgLarge"_s, N_("Large pictures"));
        rows->addWidget(chkCatalogNoNavbar);
        rows->addWidget(Row(p, {{chkThumbOnlyCatalogs}, {chkIndexImgLarge, 10}}));
    }

    // Comments
    pnlISBlog = MakePanel(sections, u"pnlISBlog"_s);
    {
        QWidget *p = pnlISBlog;
        QVBoxLayout *rows = Column(p);
        chkISBlog = Make<QCheckBox>(p, u"chkISBlog"_s, N_("Allow visitors to post comments"));
        // One under the other, so that the side panel needs no scrolling sideways.
        rbtISBlogTopic = Make<QRadioButton>(p, u"rbtISBlogTopic"_s, N_("for the entire page"));
        rbtISBlogAllPara =
            Make<QRadioButton>(p, u"rbtISBlogAllPara"_s, N_("for each paragraph of the page"));
        rows->addWidget(chkISBlog);
        for (QRadioButton *mode : {rbtISBlogTopic, rbtISBlogAllPara}) {
            mode->setContentsMargins(20, 0, 0, 0);
            rows->addWidget(mode);
        }
    }

    // Share buttons
    pnlShare = MakePanel(sections, u"pnlShare"_s);
    {
        QVBoxLayout *rows = Column(pnlShare);
        chkShare = Make<QCheckBox>(pnlShare, u"chkShare"_s, N_("Social buttons"));
        htmShareLinks = Make<TDzHTMLText>(pnlShare, u"htmShareLinks"_s);
        htmShareLinks->AutoOpenLink = false;
        ExcludeFromTranslation(htmShareLinks);
        rows->addWidget(Row(pnlShare, {{chkShare}, {htmShareLinks, 0}}));
    }

    // Album options
    pnlAlbumOptions = MakePanel(sections, u"pnlAlbumOptions"_s);
    {
        QWidget *p = pnlAlbumOptions;
        QVBoxLayout *rows = Column(p);
        chkHideImgTitleText =
            Make<QCheckBox>(p, u"chkHideImgTitleText"_s, N_("Hide the pictures' titles and texts"));
        chkOpenFullSizeImages =
            Make<QCheckBox>(p, u"chkOpenFullSizeImages"_s, N_("Open the pictures in full size"));
        chkPortfolioGrid = Make<QCheckBox>(p, u"chkPortfolioGrid"_s, N_("Portfolio grid"));
        rows->addWidget(chkHideImgTitleText);
        rows->addWidget(chkOpenFullSizeImages);
        rows->addWidget(chkPortfolioGrid);
        // The three lists share a widget of their own, so one call can turn them on or off with
        // the portfolio checkbox.
        pnlPortfolioGrid = Make<QWidget>(p, u"pnlPortfolioGrid"_s);
        auto *grid = new QGridLayout(pnlPortfolioGrid);
        grid->setContentsMargins(20, 0, 0, 0);
        grid->setVerticalSpacing(2);
        grid->setColumnStretch(1, 1);
        cbxPortfolioSpacing =
            MakeList(pnlPortfolioGrid, u"cbxPortfolioSpacing"_s,
                     {u"0"_s, u".1vw"_s, u".5vw"_s, u"1vw"_s, u"1.5vw"_s, u"2vw"_s, u"1px"_s,
                      u"4px"_s, u"8px"_s, u"12px"_s, u"16px"_s, u"20px"_s},
                     false);
        // The first entry is empty, so that an empty maximum width can be selected like the
        // others.
        cbxPortfolioMaxWidth =
            MakeList(pnlPortfolioGrid, u"cbxPortfolioMaxWidth"_s,
                     {QString(), u"620px"_s, u"700px"_s, u"800px"_s, u"860px"_s, u"1024px"_s,
                      u"1152px"_s, u"1200px"_s, u"1280px"_s, u"1400px"_s, u"1600px"_s},
                     false);
        cbxPortfolioMaxCols =
            MakeList(pnlPortfolioGrid, u"cbxPortfolioMaxCols"_s, {u"2"_s, u"4"_s}, false);
        AddLabelled(grid, 0, pnlPortfolioGrid, N_("Spacing"), cbxPortfolioSpacing);
        AddLabelled(grid, 1, pnlPortfolioGrid, N_("Maximum width"), cbxPortfolioMaxWidth);
        AddLabelled(grid, 2, pnlPortfolioGrid, N_("Maximum columns"), cbxPortfolioMaxCols);
        rows->addWidget(pnlPortfolioGrid);
    }

    // Security
    auto *security = new TQxSettingsSection(sections, u"pnlTopicSec"_s, NKLabel3, u"NKLabel3"_s);
    pnlTopicSec = security;
    {
        QWidget *c = security->Content();
        QVBoxLayout *rows = Column(c);
        chkProtected = Make<QCheckBox>(c, u"chkProtected"_s, N_("Protected page"));
        rbtPassword = Make<QRadioButton>(c, u"rbtPassword"_s, N_("Password"));
        edtPassword = Make<QLineEdit>(c, u"edtPassword"_s);
        chkShowPassword = Make<QCheckBox>(c, u"chkShowPassword"_s, N_("Show"));
        rbtLogin = Make<QRadioButton>(c, u"rbtLogin"_s, N_("User accounts"));
        btnSelectUsers = Make<QPushButton>(c, u"btnSelectUsers"_s, N_("Users..."));
        sbtWatermarkPics = Make<QPushButton>(c, u"sbtWatermarkPics"_s, N_("Watermark..."));
        rows->addWidget(chkProtected);
        // The two modes are children of one widget, so that they exclude each other.
        auto *grid = Grid(rows);
        grid->setContentsMargins(20, 0, 0, 0);
        grid->addWidget(rbtPassword, 0, 0);
        grid->addWidget(edtPassword, 0, 1);
        grid->addWidget(chkShowPassword, 0, 2);
        grid->addWidget(rbtLogin, 1, 0);
        grid->addWidget(btnSelectUsers, 1, 1, Qt::AlignLeft);
        rows->addWidget(Row(c, {{sbtWatermarkPics}}));
    }

    // Search engine optimization
    auto *seo = new TQxSettingsSection(sections, u"pnlTopicSEO"_s, NKLabel14, u"NKLabel14"_s);
    pnlTopicSEO = seo;
    {
        QWidget *c = seo->Content();
        QVBoxLayout *rows = Column(c);
        QGridLayout *grid = Grid(rows);
        edtMETATitle = Make<QLineEdit>(c, u"edtMETATitle"_s);
        AddLabelled(grid, 0, c, N_("Title"), edtMETATitle);
        edtTF = Make<QLineEdit>(c, u"edtTF"_s);
        btnTFValidate = Make<QPushButton>(c, u"btnTFValidate"_s, N_("OK"));
        btnTFValidate->setFixedWidth(40);
        // The grid takes one widget per cell, so the edit box and its button are put into a
        // holder. Its name "pnlTF" makes the caption's name "lblTF".
        auto *fileName = Make<QWidget>(c, u"pnlTF"_s);
        auto *fileRow = new QHBoxLayout(fileName);
        fileRow->setContentsMargins(0, 0, 0, 0);
        fileRow->setSpacing(2);
        edtTF->setParent(fileName);
        btnTFValidate->setParent(fileName);
        fileRow->addWidget(edtTF, 1);
        fileRow->addWidget(btnTFValidate);
        AddLabelled(grid, 1, c, N_("File name"), fileName);
        mmoMETADescription = Make<QPlainTextEdit>(c, u"mmoMETADescription"_s);
        mmoMETADescription->setFixedHeight(60);
        AddLabelled(grid, 2, c, N_("Description"), mmoMETADescription);
        // Keeps the caption level with the first line of the tall edit box instead of centring it.
        grid->itemAtPosition(2, 0)->setAlignment(Qt::AlignTop);
        // "auto" comes first and the numbers 0 to 10 follow, so each number is at its value plus
        // one. SelectTopic depends on this offset.
        cbxSitemapPriority = MakeList(c, u"cbxSitemapPriority"_s, {u"auto"_s}, true);
        for (int i = 0; i <= 10; ++i)
            cbxSitemapPriority->addItem(QString::number(i));
        AddLabelled(grid, 3, c, N_("Priority"), cbxSitemapPriority);
        // The order must match the list of frequencies in SelectTopic, which selects by position.
        // The texts themselves carry trailing spaces and explanations and are not compared there.
        cbxSitemapChangeFreq =
            MakeList(c, u"cbxSitemapChangeFreq"_s,
                     {u"auto"_s, u"hourly "_s, u"daily "_s, u"weekly "_s, u"monthly "_s,
                      u"yearly "_s, u"never (this topic is an archive)"_s,
                      u"always (topic content changes each time accessed)"_s},
                     true);
        AddLabelled(grid, 4, c, N_("Changes"), cbxSitemapChangeFreq);
        chkMETADisableRobots =
            Make<QCheckBox>(c, u"chkMETADisableRobots"_s, N_("Not indexed by search engines"));
        chkDisableLocalSE =
            Make<QCheckBox>(c, u"chkDisableLocalSE"_s, N_("Not in the site's search"));
        rows->addWidget(chkMETADisableRobots);
        rows->addWidget(chkDisableLocalSE);
        btnCustomHead = new QToolButton(c);
        btnCustomHead->setObjectName(u"btnCustomHead"_s);
        btnCustomHead->setText(_("Custom <HEAD>"));
        btnCustomTags = Make<QPushButton>(c, u"btnCustomTags"_s);
        // Made of translated words once the frame is translated.
        ExcludeFromTranslation(btnCustomTags);
        rows->addWidget(Row(c, {{btnCustomHead}, {btnCustomTags, 4}}));
        chkNoCache = Make<QCheckBox>(c, u"chkNoCache"_s, N_("No cache"));
        // A debug switch.
        chkNoCache->setVisible(false);
        rows->addWidget(chkNoCache);
    }

    // RSS
    auto *rss = new TQxSettingsSection(sections, u"pnlTopicRSS"_s, NKLabel15, u"NKLabel15"_s);
    pnlTopicRSS = rss;
    {
        QWidget *c = rss->Content();
        QVBoxLayout *rows = Column(c);
        // The three modes are added straight to the content and not through Row, so they stay
        // siblings and exclude each other.
        rbtRSSModeNone = Make<QRadioButton>(c, u"rbtRSSModeNone"_s, N_("Not in the RSS feed"));
        rbtRSSModeAll = Make<QRadioButton>(c, u"rbtRSSModeAll"_s, N_("Every paragraph"));
        rbtRSSModeManual =
            Make<QRadioButton>(c, u"rbtRSSModeManual"_s, N_("The paragraphs ticked below"));
        lbxRSSItems = Make<QListWidget>(c, u"lbxRSSItems"_s);
        lbxRSSItems->setFixedHeight(80);
        chkRSSAutoAddNewItems =
            Make<QCheckBox>(c, u"chkRSSAutoAddNewItems"_s, N_("Tick new paragraphs"));
        // The type of the list is spelled out because the pointers have different classes, from
        // which the compiler could not deduce a common one.
        for (QWidget *control :
             std::initializer_list<QWidget *>{rbtRSSModeNone, rbtRSSModeAll, rbtRSSModeManual,
                                              lbxRSSItems, chkRSSAutoAddNewItems})
            rows->addWidget(control);
    }

    // Lists of small numbers need little room.
    for (QComboBox *list : {cbxGroupLayout, cbxGroupColumns, cbxCatalogLayout, cbxCatalogColumns})
        list->setMinimumContentsLength(2);
    // The order here is the order from top to bottom. Panels that do not suit a topic's type are
    // hidden later, not removed.
    for (QWidget *panel : {pnlDisplay, pnlForceRefresh, pnlGroupLayout, pnlCatalogLayout, pnlISBlog,
                           pnlShare, pnlAlbumOptions, pnlTopicSec, pnlTopicSEO, pnlTopicRSS})
        layout->addWidget(panel);
    // Takes up the free space below, so that closed sections stay together at the top.
    layout->addStretch(1);

    // These captions are translated here because the headers are excluded from the frame's
    // translation. They are set before the marks, which SetSectionMark puts in front of the
    // existing text.
    nklTopSettings->setText(_("Topic settings"));
    NKLabel3->setText(_("Security"));
    NKLabel14->setText(_("Search engine optimization"));
    NKLabel15->setText(_("RSS"));
    // Each section opens at the full height it has now, and starts open.
    for (TNKLabel *header : {nklTopSettings, NKLabel3, NKLabel14, NKLabel15}) {
        TQxSettingsSection *section = SectionOf(header);
        // The open height is stored as a property of the section, where nklTopSettingsClick and
        // DisplayHeight read it back after the section has been closed.
        section->setProperty(kTag, section->FullHeight());
        section->setFixedHeight(section->FullHeight());
        SetSectionMark(header, false, 0);
        connect(header, &TNKLabel::Clicked, this, [this, header] { nklTopSettingsClick(header); });
    }
    ConnectTopicSettings();
    ConnectLayoutSettings();
}

// Adds a section of the same kind for controls built elsewhere and returns the widget to fill.
// FinishSettingsSection must follow once the content is complete, because the height is measured
// there. Under a parent without a vertical box layout the section is created but not placed.
QWidget *TQxMainFrameTopics::AddSettingsSection(QWidget *parent, const QString &name,
                                                TNKLabel *&header, const QString &headerName)
{
    auto *section = new TQxSettingsSection(parent, name, header, headerName);
    if (auto *column = qobject_cast<QVBoxLayout *>(parent->layout()))
        column->addWidget(section);
    return section->Content();
}

// Fixes the height the content has now, so controls added later would be cut off. Call it once for
// each section, since every call connects the click again. A header that belongs to no section is
// ignored.
void TQxMainFrameTopics::FinishSettingsSection(TNKLabel *header)
{
    TQxSettingsSection *section = SectionOf(header);
    if (!section)
        return;
    section->setProperty(kTag, section->FullHeight());
    section->setFixedHeight(section->FullHeight());
    SetSectionMark(header, false, 0);
    connect(header, &TNKLabel::Clicked, this, [this, header] { nklTopSettingsClick(header); });
}

void TQxMainFrameTopics::NKLabel9Click(TNKLabel *Sender)
{
    nklTopSettingsClick(Sender);
}

// Works on captions that are already translated, so it has to run after the translation. It should
// run only once, because the help text would otherwise be wrapped in a second link.
void TQxMainFrameTopics::SetUpSettingsCaptions()
{
    const QString lang = UILanguage();
    // The caption says what the option hides, up to its second example.
    QString noNav = chkNoNavStruct->text();
    // "No navigation (menu, header, footers)" is cut before its second comma and closed again: "No
    // navigation (menu, header)". A translation with fewer than two commas keeps its full text.
    const qsizetype firstComma = noNav.indexOf(u',');
    const qsizetype secondComma = firstComma < 0 ? -1 : noNav.indexOf(u',', firstComma + 1);
    if (secondComma >= 0)
        chkNoNavStruct->setText(noNav.left(secondComma) + u')');

    htmLocalMenuConfig->SetText(u"(<a>"_s + _("Configure").toLower() + u"...</a>)"_s);
    QString configure = ParenthesisedLink(_("Social buttons (<a href=\"dummy\">configure...</a>)"));
    htmShareLinks->SetText(configure);
    // The share link has its text already, so only the fold link loses the dots in French and
    // German.
    if (lang == u"fr"_s || lang == u"de"_s)
        configure.remove(u"..."_s);
    htmToggleParagConfig->SetText(configure);
    // Drops the Italian article from the caption to make it shorter.
    if (lang == u"it"_s)
        chkShowParagLinkBtn->setText(chkShowParagLinkBtn->text().replace(u" il "_s, u" "_s));
    btnCustomTags->setText(CustomTagsCaption(lang));
    // Turns the whole text into a link. It is read back from the label so that its translated
    // words are kept.
    HTMLabel3->SetText(u"<a:help>"_s + HTMLabel3->Text() + u"</a>"_s);
    // The captions are translated, while the values behind them stay the same in each language;
    // the topic's stored size is matched against the values.
    cbxGroupPicSize->clear();
    AddEntries(cbxGroupPicSize, {{_("Default"), {}},
                                 {_("Small"), u"gpic-small"_s},
                                 {UpperFirstChar(_("medium")), u"gpic-medium"_s},
                                 {_("Large"), u"gpic-large"_s}});
}

// Joins three translated words with the conjunction of the language. The fallback conjunction
// brings its own spaces: " & " gives "Keywords, author & date" in English.
QString TQxMainFrameTopics::KeywordsAuthorDate(const QString &uiLanguage,
                                               const QString &otherConjunction)
{
    // A regional code is cut to its language, so "pt-BR" is treated as "pt".
    const QString lang = uiLanguage.left(2).toLower();
    QString author = _("Author");
    QString date = _("Date");
    QString conjunction = otherConjunction;
    if (lang == u"fr"_s)
        conjunction = u" et "_s;
    else if (lang == u"es"_s)
        conjunction = u" y "_s;
    else if (lang == u"it"_s || lang == u"pt"_s)
        conjunction = u" e "_s;
    else if (lang == u"de"_s)
        conjunction = u" und "_s;
    // German nouns keep their capitals.
    if (lang != u"de"_s) {
        author = author.toLower();
        date = date.toLower();
    }
    return _("Keywords") + u", "_s + author + conjunction + date;
}

// The doubling is applied to the finished text, so an ampersand in a translated word is covered
// too. "Keywords, author && date" is drawn with a single sign.
QString TQxMainFrameTopics::CustomTagsCaption(const QString &uiLanguage)
{
    // A button reads a single "&" as the mark of its shortcut.
    return KeywordsAuthorDate(uiLanguage, u" & "_s).replace(u'&', u"&&"_s);
}

// Sections

bool TQxMainFrameTopics::IsSectionClosed(const TNKLabel *Label)
{
    // The mark at the start of the caption is the only record of the state. Code that rewrites a
    // caption must put the mark back, as UpdateSettingsCaption does, or the section counts as
    // open.
    return Label && Label->text().startsWith(GetCollapseMarkChar(true));
}

// Both marks are removed before the new one is added, so repeated calls do not pile them up. A
// negative Left keeps the header where it is.
void TQxMainFrameTopics::SetSectionMark(TNKLabel *Label, bool bClosed, int Left)
{
    if (!Label)
        return;
    Label->setCursor(Qt::PointingHandCursor);
    QString caption = Label->text();
    caption.remove(GetCollapseMarkChar(true)).remove(GetCollapseMarkChar(false));
    Label->setText(GetCollapseMarkChar(bClosed) + u' ' + caption.trimmed());
    if (Left >= 0)
        Label->move(Left, Label->y());
}

void TQxMainFrameTopics::UpdateSettingsCaption()
{
    const QString type = CurrentType();
    const char *caption = type == u"album"_s       ? N_("Album settings")
                          : type == u"catalogue"_s ? N_("Catalog settings")
                          : type == u"group"_s     ? N_("Group settings")
                                                   : N_("Topic settings");
    // The old mark is read before the text is replaced, so a closed section stays closed under its
    // new caption.
    nklTopSettings->setText(GetCollapseMarkChar(IsSectionClosed(nklTopSettings)) + u' ' +
                            _(caption));
}

// An empty type counts as "page", so callers need not test for it. Without a topic the result is
// empty, which matches no type.
QString TQxMainFrameTopics::CurrentType() const
{
    if (!FCurrentTopic)
        return QString();
    const QString type = FCurrentTopic->GetType();
    return type.isEmpty() ? u"page"_s : type;
}

// Starts from the stored open height, because the section may be closed at the moment. With a
// header of 26 and six rows of 26 that is 182 for a page; other types get 156, which hides the
// last row.
int TQxMainFrameTopics::DisplayHeight(const QString &type) const
{
    return pnlDisplay->property(kTag).toInt() - (type == u"page"_s ? 0 : kRowHeight);
}

// Shows only the panels that suit the type. It is used both when a topic is selected and when the
// display section is opened again, so the two cannot differ. Comments also need the site to have
// them switched on.
void TQxMainFrameTopics::ShowPanelsOfType(const QString &type)
{
    const bool page = type == u"page"_s;
    const bool noShare = type == u"group"_s || type == u"external"_s || type == u"calendar"_s;
    TQxSite *site = Site();
    pnlShare->setVisible(!noShare);
    pnlAlbumOptions->setVisible(type == u"album"_s);
    pnlGroupLayout->setVisible(type == u"group"_s);
    pnlCatalogLayout->setVisible(type == u"catalogue"_s);
    pnlForceRefresh->setVisible(page);
    pnlISBlog->setVisible(!noShare && site && site->UseISBlog());
    // Albums and catalogues take comments per item: no choice of mode.
    const bool perItem = type == u"album"_s || type == u"catalogue"_s;
    rbtISBlogTopic->setVisible(!perItem);
    rbtISBlogAllPara->setVisible(!perItem);
}

// Activating the layout applies pending size changes now and not at the next turn of the event
// loop, so the view is not painted with the old positions.
void TQxMainFrameTopics::RelayoutSections()
{
    if (QWidget *sections = sbxTopic->widget())
        sections->layout()->activate();
    sbxTopic->updateGeometry();
}

void TQxMainFrameTopics::nklTopSettingsClick(TNKLabel *Sender)
{
    TQxSettingsSection *section = SectionOf(Sender);
    if (!section)
        return;
    // The state is read before the mark changes, because the mark is where the state is kept.
    const bool wasOpen = !IsSectionClosed(Sender);
    SetSectionMark(Sender, wasOpen, -1);
    const int full = section->property(kTag).toInt();
    if (Sender != nklTopSettings) {
        // The other sections have a single open height, so comparing with it is enough to toggle
        // them between full height and header height. The display section needs its own branches,
        // since its open height depends on the type.
        section->setFixedHeight(section->height() != full ? full : section->HeaderHeight());
    } else if (!wasOpen) {
        if (FCurrentTopic) {
            const QString type = CurrentType();
            pnlDisplay->setFixedHeight(DisplayHeight(type));
            ShowPanelsOfType(type);
        }
    } else {
        pnlDisplay->setFixedHeight(section->HeaderHeight());
        // These panels have no header and belong to the settings above them, so they disappear
        // when the display section closes. ShowPanelsOfType brings back the right ones when it
        // opens.
        for (QWidget *panel : {pnlGroupLayout, pnlCatalogLayout, pnlForceRefresh, pnlShare,
                               pnlAlbumOptions, pnlISBlog})
            panel->setVisible(false);
    }
    RelayoutSections();
}

// Selection

void TQxMainFrameTopics::SelectTopic(const TQxPageRef &ATopic, bool bSyncTopicList)
{
    Q_UNUSED(bSyncTopicList);
    // The flag is set while the controls are being filled, so a selection triggered from within
    // that work is ignored.
    if (FUpdating)
        return;
    TQxTopic *topic = ATopic.Topic();
    if (DebugMode())
        LogEvent(u"SelectTopic("_s +
                 QString::number(topic ? quintptr(topic) : quintptr(ATopic.SpecialPage())) + u')');
    FUpdating = true;
    sbxTopic->setVisible(false);
    auto waitCursor = std::make_unique<TNKWaitCursor>();
    // No topic is current until the new one has been taken over, so nothing called in between can
    // work on the former one.
    FCurrentTopic = nullptr;
    // Runs on each way out. The sections are laid out while the view is still hidden, then shown,
    // and the flag is released last, so the view appears once and in its final form.
    const auto done = qScopeGuard([&] {
        waitCursor.reset();
        RelayoutSections();
        sbxTopic->setVisible(true);
        FUpdating = false;
    });

    if (!topic) {
        // The paragraph editor lets go of the former topic too: nothing may keep pointing into a
        // topic that another step can delete while this one shows nothing.
        FFrameBrick->MapToBrickVal(nullptr, nullptr, nullptr, QString());
        if (ATopic.SpecialPage() > 0) {
            // A special page has no settings of its own.
            pgcTopic->setCurrentWidget(tabTopicGeneral);
            EnableControls(tabTopicGeneral, {}, false, true);
            PostTopicToolbarUpdate();
        }
        return;
    }
    TQxSite *site = topic->FParentSite;
    // Everything is turned on first, which also undoes the state left by a special page. The lines
    // below then turn single controls off, so this call has to come before them.
    EnableControls(tabTopicGeneral, {}, true, true);
    FCurrentTopic = topic;
    FFrameBrick->MapToBrickVal(topic, nullptr, nullptr, QString());
    PostTopicToolbarUpdate();
    const QString type = CurrentType();
    const bool page = type == u"page"_s;
    const bool external = type == u"external"_s;
    // A newly selected topic starts with the display section open, which matches the panels shown
    // and the height set below.
    SetSectionMark(nklTopSettings, false, -1);
    UpdateSettingsCaption();

    ShowPanelsOfType(type);
    pnlTopicSEO->setVisible(!external);
    pnlTopicSec->setVisible(!external);
    chkToc->setVisible(page);
    chkParaEffectOnce->setVisible(page);
    imgParagEffectOnce->setVisible(page);
    pnlDisplay->setFixedHeight(DisplayHeight(type));

    // The values are read through a const reference, as showing a topic is not an edit.
    // FillCellsPerPage further down does write when the stored numbers do not fit its list.
    const TQxTopic &t = *topic;
    edtTF->setText(Read(t, TQxTopic::kRowTopicHTMLFilename));
    // Restores the normal colours, so that a colouring of the former topic's file name is not
    // carried over.
    edtTF->setPalette(QPalette());
    edtTF->setEnabled(!external);
    btnTFValidate->setEnabled(false);
    chkDisableLocalSE->setChecked(t.DisableLocalSearchEng());
    chkDisableLocalSE->setEnabled(!external);
    sbtWatermarkPics->setEnabled(type != u"calendar"_s && type != u"group"_s);

    chkProtected->setChecked(Read(t, TQxTopic::kRowIsProtected));
    edtPassword->setText(t.Password());
    // The site stores whether passwords are hidden and the box asks whether to show them, hence
    // the negation. The choice belongs to the site and not to the topic.
    chkShowPassword->setChecked(!QxSettings::Get(*site, TQxSite::kRowHostHidePassword));
    edtPassword->setEchoMode(chkShowPassword->isChecked() ? QLineEdit::Normal
                                                          : QLineEdit::Password);
    // Any mode other than "password" is shown as user accounts, so one of the two buttons is
    // always ticked.
    const bool byPassword = t.ProtectionMode() == u"password"_s;
    rbtPassword->setChecked(byPassword);
    rbtLogin->setChecked(!byPassword);
    UpdateProtectionControls();

    chkShowParagLinkBtn->setChecked(t.ShowParagLinkBtn());
    chkShowParagLinkBtn->setEnabled(site->ShowParagLinkBtn());
    chkUnderConstruction->setEnabled(site->CanBeUnderConstruction(topic));
    // The enabled state is set first and then limits the tick, so an option that does not apply
    // here appears unticked even if the topic has it stored. Several checkboxes below follow the
    // same pattern.
    chkUnderConstruction->setChecked(chkUnderConstruction->isEnabled() && t.UnderConstruction());
    chkNoNavStruct->setChecked(t.NoNavStruct());
    chkNoFrame->setEnabled(!external);
    chkNoFrame->setChecked(chkNoFrame->isEnabled() && t.NoFrame());

    chkHideImgTitleText->setChecked(t.HideImageTextTitle());
    chkOpenFullSizeImages->setChecked(t.AlbumMode() == u"photoswipe_direct"_s);
    chkPortfolioGrid->setChecked(t.AlbumIndexPortfolioGrid());
    EnableControls(pnlPortfolioGrid, {}, chkPortfolioGrid->isChecked(), true);
    SelectText(cbxPortfolioSpacing, t.AlbumIndexPortfolioSpacing());
    SelectText(cbxPortfolioMaxWidth, t.AlbumIndexPortfolioMaxWidth());
    SelectText(cbxPortfolioMaxCols, t.AlbumIndexPortfolioMaxCols());

    chkNoFooter->setEnabled(!external);
    chkNoFooter->setChecked(chkNoFooter->isEnabled() && t.NoFooter());
    chkNoCache->setChecked(t.NoCache());
    chkTopicLocalMenu->setChecked(t.UseLocalMenu());
    // A local menu is offered only on a page with neither frame nor navigation. Both boxes must
    // have been set for this topic before they are read here.
    chkTopicLocalMenu->setEnabled(chkNoFrame->isChecked() && chkNoNavStruct->isChecked());
    const bool localMenu = chkTopicLocalMenu->isEnabled() && chkTopicLocalMenu->isChecked();
    htmLocalMenuConfig->setEnabled(localMenu);
    // The link's text takes its colour from the frame's active or disabled palette, so that it
    // looks as available as its checkbox.
    QPalette linkColours = htmLocalMenuConfig->palette();
    linkColours.setColor(
        QPalette::WindowText,
        palette().color(localMenu ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    htmLocalMenuConfig->setPalette(linkColours);

    chkToc->setChecked(page && chkToc->isEnabled() && Read(t, TQxTopic::kRowUseTOC));
    chkParaEffectOnce->setChecked(page && Read(t, TQxTopic::kRowParaFxOnce));
    chkToogleParags->setChecked(page && t.GetToggleParags());
    chkShare->setChecked(chkShare->isEnabled() && Read(t, TQxTopic::kRowShareButtonsEnabled));
    FillCellsPerPage();
    chkForceRefresh->setChecked(page && chkForceRefresh->isEnabled() && t.ForceRefresh());
    updRefreshInterval->setValue(t.RefreshInterval());
    for (QWidget *control :
         {static_cast<QWidget *>(edtRefreshInterval), static_cast<QWidget *>(lblRefreshSeconds)})
        control->setEnabled(chkForceRefresh->isChecked());

    edtMETATitle->setText(Read(t, TQxTopic::kRowMETATitle));
    mmoMETADescription->setPlainText(Read(t, TQxTopic::kRowMETADescription));
    UpdateSEOWarnings();
    // A topic without a value of its own follows the site's setting.
    chkMETADisableRobots->setChecked(
        ReadOr(t, TQxTopic::kRowMETADisableRobots, site->DisableRobots()));

    const QString rssMode = Read(t, TQxTopic::kRowRSSPublishMode);
    // All three buttons are set, because TickRadio does not untick the others. An unknown mode
    // leaves them all unticked.
    TickRadio(rbtRSSModeNone, rssMode == u"none"_s);
    TickRadio(rbtRSSModeAll, rssMode == u"all"_s);
    TickRadio(rbtRSSModeManual, rssMode == u"manual"_s);
    FillRSSPanel();
    lbxRSSItems->setEnabled(rbtRSSModeManual->isChecked() && rbtRSSModeManual->isEnabled());
    chkRSSAutoAddNewItems->setChecked(Read(t, TQxTopic::kRowRSSAutoAddNewItems));
    chkRSSAutoAddNewItems->setEnabled(rbtRSSModeManual->isChecked());

    // A priority of 5 gives index 6, where "5" stands, and -1 gives index 0, "auto". Values
    // outside the list clear the selection.
    SelectIndex(cbxSitemapPriority, t.SitemapPriority() + 1);
    static const QStringList frequencies = {u"hourly"_s, u"daily"_s, u"weekly"_s, u"monthly"_s,
                                            u"yearly"_s, u"never"_s, u"always"_s};
    // "daily" is at 1 here and at 2 in the list, because "auto" comes first there. An unknown
    // frequency gives -1 + 1 = 0 and is shown as "auto".
    cbxSitemapChangeFreq->setCurrentIndex(frequencies.indexOf(t.SitemapChangeFreq()) + 1);

    // The whole view is hidden while it is filled, so isVisible would be false for each panel.
    // isHidden tells whether this panel itself was switched off.
    if (!pnlISBlog->isHidden()) {
        chkISBlog->setChecked(Read(t, TQxTopic::kRowEnableISBlog));
        chkISBlog->setEnabled(site->UseISBlog());
        const bool perParagraph = Read(t, TQxTopic::kRowBlogMode) == u"allparas"_s;
        TickRadio(rbtISBlogAllPara, perParagraph);
        TickRadio(rbtISBlogTopic, !perParagraph);
        rbtISBlogAllPara->setEnabled(chkISBlog->isChecked() && page);
        rbtISBlogTopic->setEnabled(chkISBlog->isChecked());
    }

    if (type == u"group"_s) {
        const int layout = t.CompactLayout();
        SelectIndex(cbxGroupLayout, layout);
        spinGroupLayout->setValue(layout);
        const int columns = ReadOr(t, TQxTopic::kRowIndexColumns, 2);
        // The list offers 1, 2, 3, 4 and 6 columns, so a stored 5 is shown as 4. The topic keeps
        // its stored value here.
        SelectText(cbxGroupColumns, QString::number(columns == 5 ? 4 : columns));
        chkShowGroupDates->setChecked(t.UseDate());
        chkShowGroupAuthors->setChecked(t.UseAuthor());
        chkShowGroupKeywords->setChecked(t.UseKeywordFilter());
        chkGroupBtnMore->setChecked(t.UseGroupLink());
        EnableControls(gbxGroupLink, {}, chkGroupBtnMore->isChecked(), true);
        SelectEntryOfValue(cbxGroupLinkStyle, t.GroupLinkStyle());
        SelectEntryOfValue(cbxGroupPicSize, t.GroupImgSize());
        cbxGroupImgMaxHeight->setEditText(t.GroupImgMaxHeight());
        chkGroupLinkRight->setChecked(t.GroupLinkAlign() == u"right"_s);
        edtGroupLinkText->setText(t.GroupLinkText());
        chkGroupFadeText->setChecked(t.GroupTextFade());
        chkGroupTextBlack->setChecked(t.GroupTextBlack());
        chkGroupTextBlack->setEnabled(chkGroupFadeText->isChecked());
        chkGroupCentered->setChecked(t.GroupCentered());
        const int color = cbxGroupKeywordColor->findText(t.KeywordColor(), Qt::MatchExactly);
        // An unknown colour falls back to the first entry, so that a colour is always selected.
        cbxGroupKeywordColor->setCurrentIndex(color < 0 ? 0 : color);
        cbxGroupKeywordColor->setEnabled(chkShowGroupKeywords->isChecked());
        chkShowGroupReadingTime->setChecked(t.UseReadingTime());
    } else if (type == u"catalogue"_s) {
        SelectText(cbxCatalogLayout, QString::number(t.CompactLayout()));
        // The spin box follows the position in the list: layout 9 is at index 1, so it shows 1.
        // For a layout not in the list the index is -1, and 0 is used.
        spinCatalogLayout->setValue(std::max(0, cbxCatalogLayout->currentIndex()));
        const int columns = ReadOr(t, TQxTopic::kRowIndexColumns, 1);
        SelectText(cbxCatalogColumns, QString::number(columns == 5 ? 4 : columns));
        chkPrice->setVisible(true);
        chkPrice->setChecked(t.UsePrice());
        chkCart->setChecked(t.UseCart());
        chkCart->setEnabled(chkPrice->isChecked());
        chkCatalogNoNavbar->setChecked(t.NoItemNavbar());
        chkThumbOnlyCatalogs->setChecked(site->ThumbOnlyCatalogs());
        chkIndexImgLarge->setChecked(Read(t, TQxTopic::kRowLargeIndexPics));
    }
}

// Rebuilds the list for the current column count and selects the entry for the stored number of
// cells, correcting values that do not fit. Without a topic the list stays empty.
void TQxMainFrameTopics::FillCellsPerPage()
{
    cbxCatalogCellPerPage->clear();
    if (!FCurrentTopic)
        return;
    TQxTopic &topic = *FCurrentTopic;
    TQxSite &site = *topic.FParentSite;
    bool changed = false;
    int columns = ReadOr(topic, TQxTopic::kRowIndexColumns, 1);
    // The column count is a divisor below, so zero or a negative number is replaced by 1 and
    // stored.
    if (columns <= 0) {
        columns = 1;
        QxSettings::Write(site, topic.FXMLData, TQxTopic::kRowIndexColumns, columns);
        changed = true;
    }
    cbxCatalogCellPerPage->addItem(_("No limit"));
    // The position in the list is the number of rows, with "No limit" at 0: three columns give 3,
    // 6 and so on up to 30. The product is taken in 64 bits, so a very large column count cannot
    // overflow.
    for (int rows = 1; rows <= 10; ++rows)
        cbxCatalogCellPerPage->addItem(QString::number(qint64(columns) * rows));
    const int cells = ReadOr(topic, TQxTopic::kRowCellPerPage, 0);
    // Rounds down to whole rows: 10 cells in 3 columns give entry 3. More than ten rows, or a
    // negative quotient, are limited to entry 10.
    int entry = cells / columns;
    if (entry > 10 || entry < 0)
        entry = 10;
    cbxCatalogCellPerPage->setCurrentIndex(entry);
    // The stored number has to equal the entry shown. In 3 columns, 10 cells become 9 and 50 cells
    // become 30.
    if (qint64(cells) != qint64(columns) * entry) {
        QxSettings::Write(site, topic.FXMLData, TQxTopic::kRowCellPerPage, columns * entry);
        changed = true;
    }
    if (changed)
        topic.SetModified(true);
}

// Maps a paragraph, or none when null, to the paragraph editor and turns to the tab that fits. The
// editor's present paragraph decides whether it has to be loaded again.
void TQxMainFrameTopics::DoSelectBrick(TXMLTag *ABrickVal)
{
    TXMLTag *current = FFrameBrick->FBrickVal;
    // Passes the owning item and the site's handle along with the paragraph, so the editor gets
    // all of them from one source. Without a site the handle is empty.
    const auto load = [&](TQxTopic *topic) {
        TQxSite *site = Site();
        FFrameBrick->MapToBrickVal(topic, TQxTopic::Item_FromBrickVal(ABrickVal), ABrickVal,
                                   site ? site->ElementHandle(ABrickVal) : QString());
    };
    if (FCurrentTopic && ABrickVal) {
        {
            // Restores the flag's former value and not simply false, so a call made during another
            // update does not end that update early. The block closes before the toolbar update is
            // posted.
            const QScopedValueRollback<bool> updating(FUpdating, true);
            // A group's paragraphs are its articles' summaries: the group's settings stay.
            const bool group = CurrentType() == u"group"_s;
            // Only outside groups does the view turn to the paragraph editor, and the design
            // context is told the same, so the two agree on whether a paragraph is selected.
            pgcTopic->setCurrentWidget(group ? tabTopicGeneral : tabFrameBrick);
            DesignContext()->FBrickSelected = !group;
            // A second click on the same paragraph does not load it again, so the editor keeps its
            // present state.
            if (ABrickVal != current)
                load(FCurrentTopic);
        }
        PostTopicToolbarUpdate();
        return;
    }
    // Reached without a current topic or without a paragraph. The editor keeps the topic it
    // already has; a different paragraph is loaded into it, and otherwise its paragraph is
    // cleared.
    if (ABrickVal && ABrickVal != current)
        load(FFrameBrick->FTopic);
    else
        FFrameBrick->MapToBrickVal(FFrameBrick->FTopic, nullptr, nullptr, QString());
    pgcTopic->setCurrentWidget(tabTopicGeneral);
    PostTopicToolbarUpdate();
}

void TQxMainFrameTopics::SelectBrick(TXMLTag *BrickVal)
{
    DoSelectBrick(BrickVal);
}

// Opens the dialog with the topic's stored choices and writes them back only after OK. The result
// is false when there is no topic or the dialog is cancelled, and the topic is then unchanged.
bool TQxMainFrameTopics::EditShareButtons()
{
    if (!FCurrentTopic)
        return false;
    TQxTopic &topic = *FCurrentTopic;
    const bool page = CurrentType() == u"page"_s;
    TQxDialogShareButtonsArgs args;
    args.AOwner = this;
    args.ATopic = &topic;
    const QString align = Read(topic, TQxTopic::kRowShareButtonsAlign);
    // Positions 0, 1 and 2 stand for left, center and right, in the same order as the table used
    // for storing. Any other stored text is shown as right.
    args.cbxAlign = align == u"left"_s ? 0 : align == u"center"_s ? 1 : 2;
    args.ShowPageOptions = page;
    if (page) {
        const QString mode = Read(topic, TQxTopic::kRowShareButtonsMode);
        args.rbtPOAll = mode == u"allparas"_s;
        args.rbtPOOne = mode == u"allitems"_s;
        // A mode that is neither of the two fixed ones is treated as custom, so one button is
        // ticked in each case.
        args.rbtPOCustom = !args.rbtPOAll && !args.rbtPOOne;
    }
    const TQxDialogShareButtonsResult result = OpenDialogShareButtons(args);
    if (!result.IsOK())
        return false;
    // Only pages offer a choice of mode, so the other types are stored as "allitems" whatever the
    // dialog returns.
    QString mode = u"allitems"_s;
    if (page && result.rbtPOAll)
        mode = u"allparas"_s;
    else if (page && result.rbtPOCustom)
        mode = u"custom"_s;
    QxSettings::Set(topic, TQxTopic::kRowShareButtonsMode, mode);
    static const QString alignments[] = {u"left"_s, u"center"_s, u"right"_s};
    // No alignment chosen keeps the stored one.
    if (result.cbxAlign >= 0 && result.cbxAlign < 3)
        QxSettings::Set(topic, TQxTopic::kRowShareButtonsAlign, alignments[result.cbxAlign]);
    topic.SetModified(true);
    // The preview reloads after the settings are stored, so that it can show the new buttons.
    if (FChromiumView)
        FChromiumView->Reload();
    return true;
}
