#pragma once

#include "model/uqxPageRef.h"

#include <QColor>
#include <QComboBox>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

class QListWidget;
class TQxSite;
class TQxTopic;

// The terms entry of the topic list holds its special page as a page reference, so that it is
// told from the topics, which the list's entries hold as plain object pointers (void *). The model
// knows nothing of Qt's variants: the type is registered here, where the entries are made.
Q_DECLARE_METATYPE(TQxPageRef)

// The special page that the last entry of the topic list stands for.
inline constexpr int kTermsSpecialPage = 5;

// Entries of the topic list of the topics step.

// Rebuilds the list: "Add a new topic", every topic other than an external link, the terms entry.
void ResetTopicListEntries(QComboBox *list, const TQxSite &site);
// Appends the terms entry unless some entry holds the terms page already.
void AddTermsEntry(QComboBox *list, const TQxSite &site);
// The page of an entry: its topic, the terms page, or no page (the first entry, a bad index).
TQxPageRef TopicListEntryPage(const QComboBox *list, int index);
// The entry of that topic or special page; -1 when none holds it (and for no page at all).
int TopicListIndexOf(const QComboBox *list, const TQxPageRef &page);

// How an entry looks.

// The icon of the page's kind: 0 page, 1 album, 2 collection, 3 portal group, 4 shop catalogue,
// 5 external link, 6 cookie-consent page, 7 calendar, 8 other group, 9 introduction page,
// 10 the terms entry; -1 for no page, another special page or a topic without its element.
int TopicTypeIconIndex(const TQxSite &site, const TQxPageRef &page);
QString TopicTypeIconName(int index);
// Status icons: 0 comments, 1 feed, 2 protected, 3 under construction.
QString TopicStatusIconName(int index);
// The status icons of a topic, in the order they are drawn from the right edge leftwards.
QList<int> TopicStatusIcons(const TQxSite &site, const TQxTopic &topic);
// Orange for a topic under construction, grey for one kept out of the menu or shown inside a
// named group; invalid for the list's own colour. A selected entry keeps the selection's colour.
QColor TopicEntryColour(const TQxSite &site, const TQxTopic &topic);
// The stored name with the page's file name in parentheses; on a multilingual site edited in
// another language than the first (langCode not empty) the file name of that language.
QString TopicEntryText(const TQxSite &site, const TQxTopic &topic, const QString &langCode);

// Draws the entries of the topic list, in its popup and in the closed box (TQxTopicComboBox).
class TQxTopicListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TQxTopicListDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Draws one entry into option.rect: the first entry as the call to add a topic, the terms
    // entry, or a topic with its icons.
    void PaintEntry(QPainter *painter, const QStyleOptionViewItem &option,
                    const QModelIndex &index) const;

    // The open site; nothing but the background is drawn without one.
    std::function<const TQxSite *()> FSite;
    // The code of the language being edited when it is not the first of the main window's list;
    // empty otherwise.
    std::function<QString()> FLanguageCode;

    static constexpr int kEntryHeight = 22;
    static constexpr int kIconSize = 16;
    static constexpr int kStatusIconSize = 12;
};

// The topic list's box, which shows its current entry the way its popup draws it.
class TQxTopicComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TQxTopicComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The topics that a new group or article may take in, in the list of the new-topic page: nothing
// unless one of them is being added; never groups, external links or topics inside a group, and
// only pages for an article.
void FillArticleCandidates(QListWidget *list, const TQxSite &site, bool bAddArticle,
                           bool bAddGroup);
