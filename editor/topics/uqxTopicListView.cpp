/*
 * Fills combo boxes with a site's topics and draws their entries, both in the open list and in the
 * closed box. An entry carries its page in its item data, as a topic pointer or a special page,
 * and row 0 is the one for adding a topic and stands for no page. PaintEntry turns that data back
 * into a page and asks the site and topic for icon, colour and text while painting. So a topic
 * must outlive the entries that point to it. The last function fills a separate list with topics
 * that can go into a new group or article.
 */
#include "editor/topics/uqxTopicListView.h"

#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "model/widgets/uqxTopicListControls.h"

#include <QApplication>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <array>

namespace {

const QLatin1String kTypeAlbum("album");
const QLatin1String kTypeCatalogue("catalogue");
const QLatin1String kTypeGroup("group");
const QLatin1String kTypeCalendar("calendar");
const QLatin1String kTypeExternal("external");
const QLatin1String kTypePage("page");

// The values are positions in the name table of TopicTypeIconName, so both must change together:
// IconShop is 4 and picks the fifth name, "cart-outline".
enum TypeIcon {
    IconPage = 0,
    IconAlbum = 1,
    IconCollection = 2,
    IconPortal = 3,
    IconShop = 4,
    IconExternal = 5,
    IconCookieConsent = 6,
    IconCalendar = 7,
    IconOtherGroup = 8,
    IconIntroPage = 9,
    IconTerms = 10,
};

// Positions in the name table of TopicStatusIconName, in the same way: StatusProtected is 2 and
// picks "lock".
enum StatusIcon {
    StatusComments = 0,
    StatusFeed = 1,
    StatusProtected = 2,
    StatusUnderConstruction = 3,
};

// The page an entry's data stands for: a topic as FillListCtrl stores it, or a special page.
TQxPageRef PageOfData(const QVariant &data)
{
    // The stored type must match exactly. Data of another type, or none at all, ends as an empty
    // page.
    if (data.metaType() == QMetaType::fromType<TQxPageRef>())
        return data.value<TQxPageRef>();
    // The void pointer is cast back without a check, so whoever stores one here must have made it
    // from a TQxTopic pointer.
    if (data.metaType() == QMetaType::fromType<void *>())
        return TQxPageRef(static_cast<TQxTopic *>(data.value<void *>()));
    return TQxPageRef();
}

bool SamePage(const TQxPageRef &a, const TQxPageRef &b)
{
    // Topics match by address, not by UID. A topic never equals a special page, since one side is
    // then null, and two empty pages don't match either.
    if (a.Topic() || b.Topic())
        return a.Topic() == b.Topic();
    return a.SpecialPage() != 0 && a.SpecialPage() == b.SpecialPage();
}

QIcon ListIcon(const QString &name)
{
    TDataModule1 *module = DataModule1();
    return module && !name.isEmpty() ? module->Icon(name) : QIcon();
}

// Draws the icon centred vertically at the left edge; returns the left edge after it.
int DrawIconAt(QPainter *painter, const QRect &rect, int left, const QIcon &icon, int size)
{
    if (!icon.isNull()) {
        const QRect place(left, rect.top() + (rect.height() - size) / 2, size, size);
        icon.paint(painter, place);
    }
    // The edge moves on even when the icon is null, so texts stay aligned: left 2 and size 16 give
    // 22 with or without a picture.
    return left + size + 4;
}

// Writes a single line from left, one pixel above the entry's top, cut with "..." at the right.
void DrawEntryText(QPainter *painter, const QRect &rect, int left, int right, const QString &text)
{
    // Status icons in a narrow entry can push right below left; the width then stays at 0 instead
    // of going negative.
    const QRect place(left, rect.top() - 1, qMax(0, right - left), rect.height());
    QString line = text;
    // The pair goes first so that it becomes one space; the loop below would make two of it.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : line) {
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    // Measures with the painter's current font, so the caller must set the font before calling.
    const QString shown =
        painter->fontMetrics().elidedText(line, Qt::ElideRight, place.width(), Qt::TextSingleLine);
    painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace

// Entries

void ResetTopicListEntries(QComboBox *list, const TQxSite &site)
{
    if (!list)
        return;
    // Without a topic list the box still gets its row 0, because the lookups below skip that row
    // and painting treats it apart.
    if (site.FTopicList) {
        FillListCtrl(*site.FTopicList, list);
    } else {
        list->clear();
        list->addItem(_("Add a new topic"));
    }
    AddTermsEntry(list, site);
}

// Appends the terms entry unless the list already has one, so a second call changes nothing.
void AddTermsEntry(QComboBox *list, const TQxSite &site)
{
    if (!list)
        return;
    const TQxPageRef terms = TQxPageRef::Special(kTermsSpecialPage);
    if (TopicListIndexOf(list, terms) >= 0)
        return;
    list->addItem(site.GetSiteTermsLabel(), QVariant::fromValue(terms));
}

TQxPageRef TopicListEntryPage(const QComboBox *list, int index)
{
    // Row 0 is refused along with indexes out of range, so the -1 of a box with no current entry
    // also gives an empty page.
    if (!list || index <= 0 || index >= list->count())
        return TQxPageRef();
    return PageOfData(list->itemData(index));
}

int TopicListIndexOf(const QComboBox *list, const TQxPageRef &page)
{
    if (!list || (!page.Topic() && page.SpecialPage() == 0))
        return -1;
    for (int i = 1; i < list->count(); ++i) {
        if (SamePage(PageOfData(list->itemData(i)), page))
            return i;
    }
    return -1;
}

// How an entry looks

int TopicTypeIconIndex(const TQxSite &site, const TQxPageRef &page)
{
    const TQxTopic *topic = page.Topic();
    // The result -1 means no icon: TopicTypeIconName turns it into an empty name and ListIcon that
    // into a null icon.
    if (!topic)
        return page.IsPfn(kTermsSpecialPage) ? IconTerms : -1;
    if (!topic->FXMLData)
        return -1;
    // Tested before the type, so a cookie consent page keeps its own icon whatever type it has.
    if (topic->IsCookieConsentPage())
        return IconCookieConsent;
    const QString type = topic->GetType();
    // Prices change the icon of both types: an album with prices looks like a catalogue without
    // them, and a catalogue with prices gets the shop icon.
    if (type == kTypeAlbum)
        return topic->UsePrice() ? IconCollection : IconAlbum;
    if (type == kTypeCatalogue)
        return topic->UsePrice() ? IconShop : IconCollection;
    if (type == kTypeGroup)
        return topic->TopicGroupType() == QLatin1String("portal") ? IconPortal : IconOtherGroup;
    if (type == kTypeCalendar)
        return IconCalendar;
    if (type == kTypeExternal)
        return IconExternal;
    // Every type not handled above ends here. The test for an empty setting keeps a topic without
    // a UID from passing as the intro page.
    const QString introUID = QxSettings::Get(site, TQxSite::kRowSiteIntroPageUID);
    return !introUID.isEmpty() && topic->GetTopicUID() == introUID ? IconIntroPage : IconPage;
}

QString TopicTypeIconName(int index)
{
    static const std::array<const char *, 11> names = {
        "file-document-outline", "image-multiple-outline", "layers-triple",
        "folder-outline",        "cart-outline",           "web",
        "text-box-outline",      "calendar-range-outline", "archive-outline",
        "shield-check-outline",  "checkbox-outline",
    };
    if (index < 0 || index >= int(names.size()))
        return QString();
    return QString::fromLatin1(names[size_t(index)]);
}

QString TopicStatusIconName(int index)
{
    static const std::array<const char *, 4> names = {"comment-quote", "rss-box", "lock", "vlc"};
    if (index < 0 || index >= int(names.size()))
        return QString();
    return QString::fromLatin1(names[size_t(index)]);
}

// The order matters: PaintEntry puts the first icon at the far right and the next ones to its
// left.
QList<int> TopicStatusIcons(const TQxSite &site, const TQxTopic &topic)
{
    QList<int> icons;
    if (!topic.FXMLData)
        return icons;
    if (topic.EnableISBlog())
        icons << StatusComments;
    const bool isProtected = topic.IsProtected();
    // A protected topic never shows the feed icon, so at most three icons come together. Any
    // publish mode other than "none" counts, an empty one too.
    if (!isProtected && site.UseRSS() &&
        QxSettings::Get(topic, TQxTopic::kRowRSSPublishMode) != QLatin1String("none"))
        icons << StatusFeed;
    if (isProtected)
        icons << StatusProtected;
    if (topic.UnderConstruction())
        icons << StatusUnderConstruction;
    return icons;
}

// The first match wins: under construction, then hidden from the menu, then child of a parent with
// a non-blank group name. An invalid colour tells PaintEntry to keep the normal text pen.
QColor TopicEntryColour(const TQxSite &site, const TQxTopic &topic)
{
    Q_UNUSED(site);
    if (!topic.FXMLData)
        return QColor();
    if (topic.UnderConstruction())
        return QColor(255, 140, 0);
    if (topic.HideMenuButton())
        return QColor(160, 160, 164);
    if (!topic.ParentTopicUID().isEmpty()) {
        const TQxTopic *parent = topic.GetParentTopic();
        if (parent && !parent->TopicGroupName().trimmed().isEmpty())
            return QColor(160, 160, 164);
    }
    return QColor();
}

QString TopicEntryText(const TQxSite &site, const TQxTopic &topic, const QString &langCode)
{
    if (!topic.FXMLData)
        return QString();
    // The names as stored for the main language: the list tells topics apart, whichever
    // language is being edited.
    const QString name =
        QxSettings::ReadExisting(site, topic.FXMLData, TQxTopic::kRowTopicMainName, QString());
    QString fileName = QxSettings::GetInLanguage(
        site, topic.FXMLData, TQxTopic::kRowTopicHTMLFilename, QString(), QString());
    if (fileName.isEmpty())
        return name;
    // The language goes before the last dot: "index.html" with "de" becomes "index-de.html". A
    // name with no dot, or with its only dot in front, gets it at the end, as in "page-de".
    if (!langCode.isEmpty() && site.SiteIsMultilingual()) {
        const qsizetype dot = fileName.lastIndexOf(u'.');
        const QString suffix = QLatin1Char('-') + langCode;
        if (dot > 0)
            fileName.insert(dot, suffix);
        else
            fileName += suffix;
    }
    return name + QLatin1String(" (") + fileName + QLatin1Char(')');
}

// Drawing

TQxTopicListDelegate::TQxTopicListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

void TQxTopicListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    PaintEntry(painter, option, index);
}

QSize TQxTopicListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // Only the width comes from the base class; the height is the same for every entry.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kEntryHeight);
    return size;
}

void TQxTopicListDelegate::PaintEntry(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    if (!painter || !index.isValid() || index.row() < 0)
        return;
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;

    // Each return from here on must restore the painter first, since the closed box and the view
    // go on using it.
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, selected ? palette.highlight() : palette.base());
    painter->setFont(option.font);
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());

    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.row() == 0) {
        QFont font = option.font;
        font.setBold(true);
        font.setItalic(true);
        painter->setFont(font);
        DrawEntryText(painter, rect, rect.left() + 22, rect.right(), text + QLatin1String("..."));
        painter->restore();
        return;
    }

    int left = rect.left() + 2;
    const TQxPageRef page = PageOfData(index.data(Qt::UserRole));
    // The site is asked for at each paint. Without one, an entry below row 0 shows its background
    // only.
    const TQxSite *site = FSite ? FSite() : nullptr;
    if (!site) {
        painter->restore();
        return;
    }

    if (!page.Topic()) {
        if (page.IsPfn(kTermsSpecialPage)) {
            left =
                DrawIconAt(painter, rect, left, ListIcon(TopicTypeIconName(IconTerms)), kIconSize);
            // The label comes from the site, not from the item, so a changed label shows at the
            // next paint without refilling the list.
            DrawEntryText(painter, rect, left + 2, rect.right(), site->GetSiteTermsLabel());
        }
        painter->restore();
        return;
    }

    const TQxTopic &topic = *page.Topic();
    if (!topic.FXMLData) {
        painter->restore();
        return;
    }
    // One fixed indent for any topic with a parent, however deep it is nested.
    if (!topic.ParentTopicUID().isEmpty())
        left += 18;
    const int iconIndex = TopicTypeIconIndex(*site, page);
    // A selected entry keeps the highlighted text colour, which has to stand out from the
    // highlight background.
    if (!selected) {
        const QColor colour = TopicEntryColour(*site, topic);
        if (colour.isValid())
            painter->setPen(colour);
    }
    left = DrawIconAt(painter, rect, left, ListIcon(TopicTypeIconName(iconIndex)), kIconSize);

    // The status icons take the right end; the text stops before them.
    const QList<int> status = TopicStatusIcons(*site, topic);
    // QRect::right() is the last pixel inside, so 1 is added to get the edge. In an entry from 0
    // to 200 the first icon starts at 186, the second at 172, and the text then stops at 170.
    int right = rect.right() + 1;
    for (int icon : status) {
        right -= 14;
        const QIcon picture = ListIcon(TopicStatusIconName(icon));
        // A missing picture leaves its 14 pixel slot empty, and the others keep their places.
        if (!picture.isNull()) {
            const QRect place(right, rect.top() + (rect.height() - kStatusIconSize) / 2,
                              kStatusIconSize, kStatusIconSize);
            picture.paint(painter, place);
        }
    }

    const QString langCode = FLanguageCode ? FLanguageCode() : QString();
    DrawEntryText(painter, rect, left + 2, right - 2, TopicEntryText(*site, topic, langCode));
    painter->restore();
}

// The closed box

TQxTopicComboBox::TQxTopicComboBox(QWidget *parent)
    : QComboBox(parent)
{}

void TQxTopicComboBox::paintEvent(QPaintEvent *event)
{
    auto *delegate = qobject_cast<TQxTopicListDelegate *>(itemDelegate());
    // With another delegate or no current entry, the standard drawing takes over.
    if (!delegate || currentIndex() < 0) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox frame;
    initStyleOption(&frame);
    // The style draws the frame and arrow only; text and icon come from PaintEntry.
    frame.currentText.clear();
    frame.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, frame);

    QStyleOptionViewItem entry;
    entry.initFrom(this);
    // Must follow initFrom, which sets the rectangle to the whole widget and would let the entry
    // run under the arrow.
    entry.rect =
        style()->subControlRect(QStyle::CC_ComboBox, &frame, QStyle::SC_ComboBoxEditField, this);
    entry.font = font();
    // Without the selected state PaintEntry uses the Base and Text brushes, the two replaced
    // below.
    entry.state &= ~QStyle::State_Selected;
    // The field shows the entry on the box's own background, not on a list's.
    entry.palette.setBrush(QPalette::Base, palette().brush(QPalette::Button));
    entry.palette.setBrush(QPalette::Text, palette().brush(QPalette::ButtonText));
    const QModelIndex index = model()->index(currentIndex(), modelColumn(), rootModelIndex());
    delegate->PaintEntry(&painter, entry, index);
}

// Candidates of a new group or article

void FillArticleCandidates(QListWidget *list, const TQxSite &site, bool bAddArticle, bool bAddGroup)
{
    if (!list)
        return;
    list->clear();
    // With neither flag set the list stays empty, as it was cleared just before.
    if ((!bAddArticle && !bAddGroup) || !site.FTopicList)
        return;
    for (TQxTopic *topic : site.FTopicList->Topics()) {
        const QString type = topic->GetType();
        if (type == kTypeGroup || type == kTypeExternal)
            continue;
        // For an article only plain pages qualify, even if bAddGroup is set too. For a group
        // alone, albums, catalogues and calendars stay in as well.
        if (bAddArticle && type != kTypePage)
            continue;
        // A topic that already has a parent is no candidate.
        if (!topic->ParentTopicUID().isEmpty())
            continue;
        QString text = topic->TopicName();
        const QString title = topic->TopicTextTitle();
        // The title is added only if it differs by more than case: "News" with title "NEWS" stays
        // "News", with "Latest" it becomes "News (Latest)".
        if (!title.isEmpty() && title.compare(text, Qt::CaseInsensitive) != 0)
            text += QLatin1String(" (") + title + QLatin1Char(')');
        // Passing the list to the constructor appends the entry and makes the list its owner.
        auto *entry = new QListWidgetItem(text, list);
        // Stored in the void pointer form that PageOfData also reads. The entry doesn't own the
        // topic.
        entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(topic)));
    }
}
