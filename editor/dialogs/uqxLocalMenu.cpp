/*
 * Lists a page's paragraphs as rows of its local menu and moves the style of the menu bar between
 * the topic's settings and a plain struct. FillLocalMenuList reads the paragraphs of the first
 * enabled item, and LocalMenuEditedText tidies a text typed for one of them, with the paragraph's
 * plain title as its fallback. ReadLocalMenuStyle and WriteLocalMenuStyle are a pair and must
 * treat an unstored setting alike. The rows hold pointers to the topic's own paragraph tags, so
 * they must not outlive them.
 */
#include "editor/dialogs/uqxLocalMenu.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

using namespace Qt::StringLiterals;

QString LocalMenuPlainTitle(const TQxTopic &topic, const TXMLTag *ABrickVal)
{
    return HTMLToText(QxSettings::Get(topic, ABrickVal, QxElementRows::kRowPara_Title)).trimmed();
}

QList<TQxLocalMenuRow> FillLocalMenuList(const TQxTopic &topic)
{
    QList<TQxLocalMenuRow> rows;
    if (!topic.FXMLData || topic.GetType() != u"page"_s)
        return rows;
    const TXMLTags items = topic.Item_GetEnabledItems();
    if (items.isEmpty())
        return rows;
    const TXMLTags bricks = TQxTopic::Item_ReadBrickVals(items.first());
    for (qsizetype i = 1; i < bricks.size(); ++i) {
        TXMLTag *brick = bricks.at(i);
        TQxLocalMenuRow row;
        row.BrickVal = brick;
        const QString title = LocalMenuPlainTitle(topic, brick);
        // The stored link text, else the title; the position number stands for a missing or
        // long text, and tells the paragraphs apart where several titles are long.
        QString caption = QxSettings::Get(topic, brick, QxElementRows::kRowPara_MenuName);
        if (caption.isEmpty())
            caption = title;
        const QString generated = topic.TopicName() + u'.' + QString::number(i + 1);
        // In a topic named "about" the third paragraph (i = 2) generates "about.3". A caption of
        // 20 characters gives way to it (20 >= 15 and 20 > 7), while one of 16 characters stays
        // when the generated text has 18.
        if (caption.isEmpty() || (caption.size() >= 15 && caption.size() > generated.size()))
            caption = generated;
        row.Caption = caption;
        row.Title = title.isEmpty() ? _("<no title>") : title;
        row.Anchor = topic.BrickVal_GetAnchorName(brick, true);
        row.InMenu = topic.BrickVal_IsInMenu(brick, true);
        rows << row;
    }
    return rows;
}

QString LocalMenuEditedText(const QString &edited, const QString &plainTitle)
{
    // Trimming only decides whether the text counts as empty; a text that is kept retains its
    // outer blanks.
    QString text = edited.trimmed().isEmpty() ? plainTitle : edited;
    return text.remove(u'"').remove(u'\\');
}

TQxLocalMenuStyle ReadLocalMenuStyle(const TQxTopic &topic)
{
    TQxLocalMenuStyle style;
    style.BlackText = QxSettings::Get(topic, TQxTopic::kRowLocalMenuBlackText);
    style.Shadow = QxSettings::Get(topic, TQxTopic::kRowLocalMenuShadow);
    style.Fixed = QxSettings::Get(topic, TQxTopic::kRowLocalMenuFixed);
    const QString align = QxSettings::Get(topic, TQxTopic::kRowLocalMenuAlign);
    style.Align = align == u"left"_s ? 0 : align == u"right"_s ? 2 : 1;
    // Tests for a stored value, not for an empty one: a stored empty text means no background and
    // must not turn into the struct's half-transparent default.
    if (QxSettings::IsStored(topic.FXMLData, TQxTopic::kRowLocalMenuBkgColor))
        style.BkgColor = QxSettings::Get(topic.FXMLData, TQxTopic::kRowLocalMenuBkgColor);
    return style;
}

void WriteLocalMenuStyle(TQxTopic &topic, const TQxLocalMenuStyle &style)
{
    TQxSite *site = topic.FParentSite;
    if (!site || !topic.FXMLData)
        return;
    const auto flag = [&](const auto &row, bool on) {
        if (on)
            QxSettings::Set(topic, row, true);
        else
            QxSettings::Clear(*site, topic.FXMLData, row);
    };
    flag(TQxTopic::kRowLocalMenuBlackText, style.BlackText);
    flag(TQxTopic::kRowLocalMenuShadow, style.Shadow);
    flag(TQxTopic::kRowLocalMenuFixed, style.Fixed);
    if (style.Align == 0)
        QxSettings::Set(topic, TQxTopic::kRowLocalMenuAlign, u"left"_s);
    else if (style.Align == 2)
        QxSettings::Set(topic, TQxTopic::kRowLocalMenuAlign, u"right"_s);
    else
        QxSettings::Clear(*site, topic.FXMLData, TQxTopic::kRowLocalMenuAlign);
    // Written even when empty, as only a stored value lets ReadLocalMenuStyle tell "no background"
    // from "nothing chosen yet".
    QxSettings::Set(topic, TQxTopic::kRowLocalMenuBkgColor, style.BkgColor);
}
