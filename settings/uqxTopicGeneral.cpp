// The general settings of a topic, and what every topic setter does after its write.
#include "model/uqxTopic.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include <QSet>

#include <algorithm>

// Names and place of the topic.
#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxTopicGeneral.def"
#include "model/uqxRowsEnd.h"
// What the page shows.
// Values of a group that its articles share.
// Shop switches of a catalogue.
// i-Services of the topic.

static const QString TypeGroup = QStringLiteral("group");

// Names and place

TQxMediaLib *TQxTopic::MediaLib() const
{
    return FParentSite->FMediaLib.get();
}

QString TQxTopic::TopicTextTitle() const
{
    return HTMLToText(TopicTitle());
}

void TQxTopic::SetDefaultLayout(int Value)
{
    if (Value < 0)
        return;
    QxSettings::Set(*this, kRowDefaultLayout, Value);
}

int TQxTopic::CompactLayout() const
{
    const QString type = GetType();
    int def = 0;
    if (type == QLatin1String("catalogue"))
        def = 2;
    else if (type == TypeGroup)
        def = TopicGroupType() == QLatin1String("portal") ? 5 : 0;
    const int layout = QxSettings::GetOr(*this, kRowCompactLayout, def);
    // An album knows only the plain and the compact layout.
    return type == QLatin1String("album") ? std::min(layout, 1) : layout;
}

// What the page shows

bool TQxTopic::NoMenuButton() const
{
    return !QxSettings::Get(*this, kRowNoMenuButton);
}

void TQxTopic::SetNoMenuButton(bool Value)
{
    QxSettings::Set(*this, kRowNoMenuButton, !Value);
}

bool TQxTopic::UseLocalMenu() const
{
    // The local menu stands in for the frame's navigation: a page that has either needs none.
    return NoFrame() && NoNavStruct() && QxSettings::Get(*this, kRowUseLocalMenu);
}

bool TQxTopic::UnderConstruction() const
{
    // A printed copy shows the page as it is; the site must keep a page to show, and the intro
    // page leads to the others.
    if (GetPrintMode())
        return false;
    if (!FParentSite->FTopicList || FParentSite->FTopicList->Count() < 2)
        return false;
    if (FParentSite->SiteIntroPageUID() == GetTopicUID())
        return false;
    return QxSettings::Get(*this, kRowUnderConstruction);
}

bool TQxTopic::ShowParagLinkBtn() const
{
    const QString type = GetType();
    if (type == QLatin1String("album") || type == QLatin1String("catalogue"))
        return false;
    return FParentSite->ShowParagLinkBtn() && QxSettings::Get(*this, kRowShowParagLinkBtn);
}

bool TQxTopic::GetToggleParags() const
{
    // A printed copy shows every paragraph open.
    return !GetPrintMode() && QxSettings::Get(*this, kRowToggleParags);
}

void TQxTopic::SetToogleParags(bool Value)
{
    QxSettings::Set(*this, kRowToggleParags, Value);
}

// Values of a group that its articles share

// The topic whose values the topic shares: itself for a group, else the first group up its
// chain of parents. Null outside any group, and where the parent links form a loop.
template <class Topic>
static Topic *SharingGroup(Topic *topic)
{
    QSet<const TQxTopic *> visited;
    while (topic && !visited.contains(topic)) {
        visited.insert(topic);
        if (topic->GetType() == TypeGroup)
            return topic;
        topic = topic->GetParentTopic();
    }
    return nullptr;
}

static QString GroupValue(const TQxTopic &topic,
                          const QxSettings::TRow<QxSettings::TKind::String> &row)
{
    const TQxTopic *group = SharingGroup(&topic);
    return group ? QxSettings::Get(*group, row) : QString();
}

static void SetGroupValue(TQxTopic &topic, const QxSettings::TRow<QxSettings::TKind::String> &row,
                          const QString &value)
{
    if (TQxTopic *group = SharingGroup(&topic))
        QxSettings::Set(*group, row, value);
}

QString TQxTopic::TopicGroupType() const
{
    return GroupValue(*this, kRowTopicGroupType);
}

void TQxTopic::SetTopicGroupType(const QString &Value)
{
    SetGroupValue(*this, kRowTopicGroupType, Value);
}

QString TQxTopic::ArticleNavTypeTop() const
{
    return GroupValue(*this, kRowArticleNavTypeTop);
}

void TQxTopic::SetArticleNavTypeTop(const QString &Value)
{
    SetGroupValue(*this, kRowArticleNavTypeTop, Value);
}

QString TQxTopic::ArticleNavTypeBottom() const
{
    return GroupValue(*this, kRowArticleNavTypeBottom);
}

void TQxTopic::SetArticleNavTypeBottom(const QString &Value)
{
    SetGroupValue(*this, kRowArticleNavTypeBottom, Value);
}

QString TQxTopic::ArticleNavLabel() const
{
    // Each language has a label of its own: an empty one is a choice, so the main language's
    // label never stands in, and only a missing one gives the site message.
    static const QString missing(5, QChar(0x00B2));
    if (const TQxTopic *group = SharingGroup(this)) {
        const QString label =
            group->FXMLData->FindTag(kRowArticleNavLabel.Element, true)
                ->ReadString(kRowArticleNavLabel.Key + FParentSite->FML_LangISO639Ext, missing);
        if (label != missing)
            return label;
    }
    return _LC(QStringLiteral("Article: summary title"));
}

void TQxTopic::SetArticleNavLabel(const QString &Value)
{
    if (TQxTopic *group = SharingGroup(this))
        QxSettings::Set(*group, kRowArticleNavLabel, Value);
}

bool TQxTopic::IsBlog() const
{
    return GetType() == TypeGroup && QxSettings::Get(*this, kRowIsBlog);
}

void TQxTopic::SetIsBlog(bool Value)
{
    if (GetType() == TypeGroup)
        QxSettings::Set(*this, kRowIsBlog, Value);
}

// Shop switches

void TQxTopic::SetUsePrice(bool Value)
{
    const bool hadPrices = UsePrice();
    QxSettings::Set(*this, kRowUsePrice, Value);
    // The cart files list the products of every topic with prices: they must lose this topic's
    // products too, which the mark of a topic without prices does not see to.
    if (hadPrices && !Value)
        FParentSite->CartFilesDirty();
}

bool TQxTopic::UseCart() const
{
    return UsePrice() && QxSettings::Get(*this, kRowUseCart);
}

bool TQxTopic::ShowShoppingCartForm() const
{
    return QxSettings::GetOr(*this, kRowShowShoppingCartForm, UseCart());
}

// i-Services

bool TQxTopic::EnableISBlog() const
{
    const QString type = GetType();
    if (type == TypeGroup || type == QLatin1String("external"))
        return false;
    return FParentSite->UseISBlog() && QxSettings::Get(*this, kRowEnableISBlog);
}

// Marks

bool TQxTopic::GetPrintMode() const
{
    return FParentSite && FParentSite->Printing();
}

void TQxTopic::SetModified(bool flag)
{
    // Only the site's save clears the modified state.
    if (!flag)
        return;
    // A change of an article changes its group's page (and the group's own group), which lists
    // it. Each topic up the chain is marked once, also where parent links form a loop.
    QSet<TQxTopic *> visited;
    for (TQxTopic *topic = this; topic && !visited.contains(topic);
         topic = topic->GetParentTopic()) {
        visited.insert(topic);
        topic->FParentSite->SetModified(true);
        QxSettings::Write(topic->FXMLData, kRowModifiedTag, -1);
        // The cart files list the products of every topic that shows prices.
        if (topic->UsePrice())
            topic->FParentSite->CartFilesDirty();
    }
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kTopicGeneralRows[] = {
#include "model/rows/uqxTopicGeneral.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::TopicGeneral{u"TopicGeneral", QxSettings::TBase::Topic,
                                        kTopicGeneralRows};
