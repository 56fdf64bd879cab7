#include "editor/dialogs/uqxParagProps.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"

using namespace QxElementRows;

TQxParagPropsValues ReadParagProps(const TQxTopic &topic, const TXMLTag *brickval)
{
    TQxParagPropsValues values;
    if (!brickval)
        return values;
    values.HasTitle = !QxSettings::Get(topic, brickval, kRowPara_Title).isEmpty();
    values.ShowHDate = values.HasTitle && QxSettings::Get(topic, brickval, kRowPara_ShowHDate);
    const QDate date(QxSettings::GetOr(topic, brickval, kRowFrame_DateYear, 2000),
                     QxSettings::GetOr(topic, brickval, kRowFrame_DateMonth, 1),
                     QxSettings::GetOr(topic, brickval, kRowFrame_DateDay, 1));
    // A stored date that no calendar has falls back to the date of a paragraph without one.
    if (date.isValid())
        values.Date = date;
    values.Hour = QxSettings::Get(topic, brickval, kRowFrame_DateHourText);
    values.Minute = QxSettings::Get(topic, brickval, kRowFrame_DateMinuteText);
    values.Second = QxSettings::Get(topic, brickval, kRowFrame_DateSecondText);
    values.Bookmark = topic.BrickVal_GetAnchorName(brickval, true);
    values.BookmarkReadOnly =
        QxSettings::Get(topic, brickval, kRowPara_GeneratedMode) == QLatin1String("hidden");
    const int width = QxSettings::Get(topic, brickval, kRowPara_RealWidth);
    values.RealWidth = width >= 1 && width <= 12 ? width : 0;
    return values;
}

QString CleanBookmarkName(const QString &typed)
{
    QString name = typed.trimmed();
    name.remove(u'"');
    name.remove(u'\\');
    return name;
}

bool BookmarkNameAvailable(const TQxTopic &topic, const TXMLTag *brickval, const QString &name)
{
    if (name.isEmpty() || !brickval || name == topic.BrickVal_GetAnchorName(brickval, true))
        return true;
    return !topic.BrickVal_AnchorNameExists(name);
}

// The number a time text holds; -1 for an empty text or one that is no number.
static int TimeNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number >= 0 ? number : -1;
}

bool IsStorableTime(const QString &hour, const QString &minute)
{
    const int h = TimeNumber(hour);
    const int m = TimeNumber(minute);
    return h >= 0 && h < 24 && m >= 0 && m < 60;
}

QString StoredTimeText(const QString &text)
{
    return text.startsWith(u'0') ? text.mid(1) : text;
}

void WriteParagDateStamp(TQxTopic &topic, TXMLTag *brickval, const TQxParagPropsValues &values)
{
    if (!brickval)
        return;
    TQxSite &site = QxSettings::TopicSite(topic);
    if (values.RealWidth >= 1 && values.RealWidth <= 12)
        QxSettings::Set(topic, brickval, kRowPara_RealWidth, values.RealWidth);
    else
        QxSettings::Clear(site, brickval, kRowPara_RealWidth);
    if (values.HasTitle)
        QxSettings::Set(topic, brickval, kRowPara_ShowHDate, values.ShowHDate);
    else
        QxSettings::Clear(site, brickval, kRowPara_ShowHDate);
    QxSettings::Set(topic, brickval, kRowFrame_DateYear, values.Date.year());
    QxSettings::Set(topic, brickval, kRowFrame_DateMonth, values.Date.month());
    QxSettings::Set(topic, brickval, kRowFrame_DateDay, values.Date.day());
    if (IsStorableTime(values.Hour, values.Minute)) {
        QxSettings::Set(topic, brickval, kRowFrame_DateHourText, StoredTimeText(values.Hour));
        QxSettings::Set(topic, brickval, kRowFrame_DateMinuteText, StoredTimeText(values.Minute));
        QxSettings::Set(topic, brickval, kRowFrame_DateSecondText, StoredTimeText(values.Second));
    }
}
