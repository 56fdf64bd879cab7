/*
 * Shows and edits the values a paragraph's object holds: percent bars, key figures, plans, cards,
 * ratings, timeline events and links. The TQxValueListInfo of the kind names the elements to look
 * for, and ListElement leads to the list that the other methods work on. Add and Edit pass through
 * EditOfKind, whose dialogs are filled from the element and written back after OK, and then
 * Changed marks the topic. The pointers handed out are the document's own elements, so indexes and
 * lists read before a change must be read again after it. Without a topic, texts are read and
 * written unlocalised and pictures are left out.
 */
#include "editor/paragraph/uqxObjectValueList.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "generator/paragraphs/uqxParaTimeline.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;
namespace Rows = QxElementRows;

namespace {

// Stands in the dialog for a value without a colour of its own: it is shown when no "color" is
// stored, and choosing it deletes the stored one.
constexpr TColor kAutoColor = 0x10000;
// The indexes of the editor's field-type icons that a link row shows.
constexpr int kTopicLinkIcon = 13, kAddressLinkIcon = 9;

// Line breaks of a stored text as the one-line rows show them.
QString OneLine(QString text)
{
    // The pair must go first; replaced one by one, its two characters would leave two blanks.
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

// Only the test is trimmed; a text with something in it comes back with its own blanks.
QString OrNoLabel(const QString &text)
{
    return text.trimmed().isEmpty() ? _("<no label>") : text;
}

// A label typed blank is kept as one blank, so that the object still shows a value.
QString BlankAsOne(const QString &text)
{
    return text.trimmed().isEmpty() ? u" "_s : text;
}

QString WithoutPictureTags(QString link)
{
    // The closing bracket is optional, so a tag cut off before its end is removed too, up to the
    // end of the text.
    static const QRegularExpression picture(u"<img [^>]*>?"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return link.remove(picture);
}

} // namespace

// The entries must stand in the order of TQxValueListKind, because ValueListInfo uses the kind's
// number as the index. The column titles are marked with N_ and so are not translated yet, while
// "%" and "..." are the same in every language. Their number matches the texts Row gives for the
// kind.
const QList<TQxValueListInfo> &ValueListKinds()
{
    using K = TQxValueListKind;
    static const QList<TQxValueListInfo> kinds = {
        {K::Percent,
         u"percentbars"_s,
         u"percentages"_s,
         u"percentage"_s,
         {N_("Label"), "%"},
         false,
         true,
         true},
        {K::KeyFigure,
         u"keyfigurebars"_s,
         u"keyfigures"_s,
         u"keyfigure"_s,
         {N_("Label"), N_("Value")},
         false,
         true,
         true},
        {K::PlanPrice,
         u"planprice"_s,
         u"planprices"_s,
         u"planprice"_s,
         {N_("Name"), N_("Price")},
         true,
         false,
         false},
        {K::VCard,
         u"vcard"_s,
         u"vcards"_s,
         u"vcard"_s,
         {N_("Name"), N_("Description")},
         true,
         false,
         false},
        {K::Rating,
         u"ratings"_s,
         u"ratings"_s,
         u"rating"_s,
         {N_("Text"), N_("Value"), N_("Author")},
         false,
         false,
         true},
        {K::Timeline,
         u"timeline"_s,
         u"timelines"_s,
         u"timeline"_s,
         {N_("Date"), "...", N_("Display")},
         true,
         false,
         false},
        {K::LinkList,
         u"multilinks"_s,
         u"links"_s,
         u"link"_s,
         {N_("Link title"), N_("URL")},
         false,
         true,
         true},
    };
    return kinds;
}

const TQxValueListInfo &ValueListInfo(TQxValueListKind kind)
{
    return ValueListKinds().at(int(kind));
}

// Takes the pointers as given, null included; the methods test them where they are used.
TQxObjectValueList::TQxObjectValueList(TQxValueListKind kind, TQxTopic *topic, TXMLTag *brickVal)
    : FInfo(ValueListInfo(kind))
    , FTopic(topic)
    , FBrickVal(brickVal)
{}

// Gives the list element, creating the object and list elements when they are missing, which is
// why the calls can be chained without a test. Even a plain read through Values can therefore add
// these two elements. Null comes back only without a paragraph.
TXMLTag *TQxObjectValueList::ListElement()
{
    if (!FBrickVal)
        return nullptr;
    return FBrickVal->FindTag(FInfo.Object, true)->FindTag(FInfo.List, true);
}

QList<TXMLTag *> TQxObjectValueList::Values()
{
    TXMLTag *list = ListElement();
    return list ? list->FindTags(FInfo.Value) : QList<TXMLTag *>();
}

// Row i describes element i of Values, which is what lets the selected row's number serve as the
// index in Remove, Duplicate and Move.
QList<TQxValueRow> TQxObjectValueList::Rows()
{
    QList<TQxValueRow> rows;
    const QList<TXMLTag *> values = Values();
    rows.reserve(values.size());
    for (TXMLTag *value : values)
        rows << Row(value);
    return rows;
}

// Reads in the site's language when there is a site, else the plain string. A null element gives
// def.
QString TQxObjectValueList::ReadLoc(const TXMLTag *element, const QString &path,
                                    const QString &def) const
{
    if (!element)
        return def;
    TQxSite *site = FTopic ? FTopic->FParentSite : nullptr;
    return site ? site->ReadLocString(element, path, def) : element->ReadString(path, def);
}

// The counterpart of ReadLoc, with the same choice between site and plain string. The element must
// not be null here.
void TQxObjectValueList::WriteLoc(TXMLTag *element, const QString &path, const QString &value)
{
    TQxSite *site = FTopic ? FTopic->FParentSite : nullptr;
    if (site)
        site->WriteLocString(element, path, value);
    else
        element->WriteString(path, value);
}

QString TQxObjectValueList::TimelineDateText(const TXMLTag *value) const
{
    // FNow, when set, replaces the clock. An event without a stored date shows this moment.
    const QDateTime now = FNow ? FNow() : QDateTime::currentDateTime();
    const TDateTime date = value->ReadDateTime(u"date"_s, QDateTimeToDateTime(now));
    TQxSite *site = FTopic ? FTopic->FParentSite : nullptr;
    // Without a site there is no user format to ask for, so a fixed one is used.
    const QString format = site ? site->UserDateFormat() : u"dd/mm/yyyy"_s;
    return FormatDateTimeLCID(GetUserLCID(), format, date);
}

// Builds the cells of one row, in the order of the kind's column titles. The fallbacks for a
// missing value, 100 for a percentage, 1 for a key figure and 5 for a rating, are the ones the
// edit dialogs use; changing one side alone would make the row and its dialog disagree.
TQxValueRow TQxObjectValueList::Row(TXMLTag *value) const
{
    TQxValueRow row;
    row.Value = value;
    switch (FInfo.Kind) {
    case TQxValueListKind::Percent:
        row.Texts = {OrNoLabel(ReadLoc(value, u"label"_s, QString())),
                     value->ReadString(u"value"_s, u"100"_s)};
        break;
    case TQxValueListKind::KeyFigure:
        // The unit follows the number directly, so 12 with the unit "kg" reads "12kg"; a blank
        // between them has to be part of the unit.
        row.Texts = {OrNoLabel(ReadLoc(value, u"label"_s, QString())),
                     value->ReadString(u"value"_s, u"1"_s) + value->ReadString(u"unit"_s)};
        break;
    case TQxValueListKind::PlanPrice:
        row.Texts = {OrNoLabel(OneLine(ReadLoc(value, u"label"_s, QString()))),
                     OneLine(value->ReadString(u"value"_s, u"$0.99 / "_s + _("Month")))};
        row.Bold = value->ReadBool(u"selected"_s, false);
        break;
    case TQxValueListKind::VCard:
        row.Texts = {OrNoLabel(OneLine(ReadLoc(value, u"name"_s, QString()))),
                     OneLine(value->ReadString(u"text"_s))};
        break;
    case TQxValueListKind::Rating:
        row.Texts = {OrNoLabel(OneLine(ReadLoc(value, u"text"_s, QString()))),
                     value->ReadString(u"value"_s, u"5"_s), OneLine(value->ReadString(u"name"_s))};
        break;
    case TQxValueListKind::Timeline: {
        const QString type = value->ReadString(u"type"_s, u"panel"_s);
        QString second, display;
        if (type == u"milestone"_s) {
            // A milestone has a text of its own only when display_date is 0; otherwise the second
            // column stays empty.
            if (value->ReadString(u"display_date"_s, u"1"_s).trimmed() == u"0"_s)
                second = ReadLoc(value, u"datetext"_s, QString());
            display = _("Milestone");
        } else {
            second = ReadLoc(value, u"title"_s, QString());
            // An event without a title is told by its text, and without either by the "no label"
            // words.
            if (second.trimmed().isEmpty())
                second = OrNoLabel(ReadLoc(value, u"text"_s, _("<no label>")));
            // A type other than "milestone" and "inverted" shows as Left, as the default "panel"
            // does.
            display = type == u"inverted"_s ? _("Right") : _("Left");
        }
        row.Texts = {TimelineDateText(value), OneLine(second), display};
        break;
    }
    case TQxValueListKind::LinkList: {
        QString url = OneLine(ReadLoc(value, u"url"_s, MakerHomeAddress()));
        row.Icon = kAddressLinkIcon;
        if (url.startsWith(u"TOPIC_UID_"_s)) {
            row.Icon = kTopicLinkIcon;
            // A topic gone since keeps its row with the reference as stored.
            TQxSite *site = FTopic ? FTopic->FParentSite : nullptr;
            // The prefix "TOPIC_UID_" is 10 characters long, so "TOPIC_UID_abc" asks for the topic
            // "abc". When it is found, its file name replaces the reference.
            if (TQxTopic *target = site ? site->GetTopicFromUID(url.mid(10)) : nullptr)
                url = target->TopicHTMLFilename();
        }
        row.Texts = {OrNoLabel(OneLine(ReadLoc(value, u"name"_s, QString()))), url};
        break;
    }
    }
    return row;
}

// FBeep, when set, takes the place of the application's sound.
void TQxObjectValueList::Beep()
{
    FBeep ? FBeep() : QApplication::beep();
}

// Beeps in every case, but opens the message only for a kind whose info asks for it. The result
// carries no element.
TQxValueListChange TQxObjectValueList::Refuse(bool says, const QString &message)
{
    Beep();
    if (says && !message.isEmpty())
        qxMessageDlg(message, mtInformation, TQxMsgDlgButtons::OK);
    return {TQxValueListChange::Refused, nullptr};
}

// To be called once a change is really made; a cancelled dialog must not mark the topic.
void TQxObjectValueList::Changed()
{
    if (FTopic)
        FTopic->SetModified(true);
}

// Adds an empty value at the end of the list. ListElement gives null without a paragraph, so
// callers check FBrickVal first.
TXMLTag *TQxObjectValueList::Append()
{
    return ListElement()->AddChild(FInfo.Value);
}

const QxSettings::TRow<QxSettings::TKind::String> &TQxObjectValueList::PictureRow() const
{
    // Cards keep their picture as ratings do.
    return FInfo.Kind == TQxValueListKind::Timeline ? Rows::kRowTimelineEvent_Picture
                                                    : Rows::kRowRating_Picture;
}

// Gives an empty path without a value, a stored picture or a media library. The dialogs receive
// this path, and WritePicture later compares the answer with it.
QString TQxObjectValueList::PictureOf(const TXMLTag *value) const
{
    const QString uid = value ? QxSettings::Get(value, PictureRow()) : QString();
    TQxMediaLib *media = FTopic ? FTopic->MediaLib() : nullptr;
    if (uid.isEmpty() || !media)
        return QString();
    return media->GetMediaFullPath(uid, 1600, false, false);
}

// shown is the path the dialog was opened with, and chosen the one it gave back. Equal paths mean
// the picture was not touched, so nothing is added to the library again. An empty choice removes
// the whole "img" element.
void TQxObjectValueList::WritePicture(TXMLTag *value, const QString &shown, const QString &chosen)
{
    if (chosen == shown)
        return;
    if (chosen.isEmpty()) {
        value->DeleteTag(u"img"_s);
        return;
    }
    TQxMediaLib *media = FTopic ? FTopic->MediaLib() : nullptr;
    if (!media)
        return;
    QString uid;
    // A file the library cannot take is logged and the value keeps its former picture. The
    // exception stops here, so the rest of the edit is still carried out.
    try {
        uid = media->AddMedia(chosen, QString(), QString(), QString(), QString(), 0);
    } catch (const std::runtime_error &error) {
        LogEvent(QString::fromUtf8(error.what()));
        return;
    }
    // An empty identifier would overwrite the former picture with nothing, so it is not written.
    if (!uid.isEmpty())
        QxSettings::Write(value, PictureRow(), uid);
}

bool TQxObjectValueList::IsIconDesign()
{
    // An object without a stored design counts as "horseshoe", so it is not an icon design.
    return FBrickVal->FindTag(FInfo.Object, true)->ReadString(u"design"_s, u"horseshoe"_s) ==
           u"icon"_s;
}

// Serves both percentages and key figures. A null value means a new one: it is appended after OK
// and handed back through the reference, so a cancelled dialog leaves no empty element behind.
// Returns false when cancelled.
bool TQxObjectValueList::EditPercent(TXMLTag *&value, bool keyFigure)
{
    const bool isNew = value == nullptr;
    // The design is read for key figures only, since percentages have no icon to edit.
    const bool iconDesign = keyFigure && IsIconDesign();
    TQxDialogInputArgs args;
    args.AOwner = FOwner;
    args.ATab = 1;
    args.Caption = isNew ? _("Add") : _("Edit");
    args.lblTitle = _("Label");
    args.edtPercentName = isNew ? _("Name") : ReadLoc(value, u"label"_s, QString());
    if (!isNew) {
        const QString color = value->ReadString(u"color"_s).trimmed();
        // A missing colour and one that HTMLToColor turns into clNone both end as the automatic
        // colour.
        args.nkcPercentClr = color.isEmpty() ? kAutoColor : HTMLToColor(color);
        if (args.nkcPercentClr == clNone)
            args.nkcPercentClr = kAutoColor;
    }
    if (keyFigure) {
        args.HideUpDown = true;
        args.lblPercentVal = _("Value");
        args.ShowUnit = true;
        if (!isNew)
            args.edtPercentVal = value->ReadString(u"value"_s, u"1"_s);
        args.cbxUnit = isNew ? QString() : value->ReadString(u"unit"_s);
        // A new figure starts with a chart icon; an existing one shows what it has, even if that
        // is none.
        args.FIconUID = isNew ? u"fa fa-line-chart"_s : value->ReadString(u"icon"_s);
        if (iconDesign) {
            args.btnIconOn = !args.FIconUID.isEmpty();
            args.btnIconOff = args.FIconUID.isEmpty();
        }
    } else if (!isNew) {
        // The up-down steps within 0 to 100 and gives the field its text.
        bool ok = false;
        int percent = value->ReadString(u"value"_s, u"100"_s).trimmed().toInt(&ok);
        if (!ok)
            percent = 100;
        // A stored "150" appears as 100 and "-5" as 0, while a text that is not a whole number has
        // already become 100.
        args.edtPercentVal = QString::number(qBound(0, percent, 100));
    }
    const TQxDialogInputResult result = OpenDialogInput(args);
    if (!result.IsOK())
        return false;
    if (isNew) {
        value = Append();
        // Every language shows a new label until one of its own is written.
        value->WriteString(u"label"_s, BlankAsOne(result.edtPercentName));
    } else {
        WriteLoc(value, u"label"_s, BlankAsOne(result.edtPercentName));
    }
    value->WriteString(u"value"_s, result.edtPercentVal);
    // The automatic colour is stored as the absence of the element, which is how it is recognised
    // at the next edit.
    if (result.nkcPercentClr == kAutoColor)
        value->DeleteTag(u"color"_s);
    else
        value->WriteString(u"color"_s, result.nkcPercentClrHTML);
    if (keyFigure) {
        value->WriteString(u"unit"_s, result.cbxUnit);
        // A new figure keeps the dialog's icon whatever the design. For an existing one the icon
        // changes only in the icon design; in another design the stored icon stays for a later
        // return to it.
        if (isNew) {
            if (!result.FIconUID.isEmpty())
                value->WriteString(u"icon"_s, result.FIconUID);
        } else if (iconDesign) {
            if (result.FIconUID.isEmpty())
                value->DeleteTag(u"icon"_s);
            else
                value->WriteString(u"icon"_s, result.FIconUID);
        }
    }
    return true;
}

// Edits one plan, with value used as in EditPercent: null for a new one, set after OK.
bool TQxObjectValueList::EditPlan(TXMLTag *&value)
{
    const bool isNew = value == nullptr;
    TQxSite *site = FTopic ? FTopic->FParentSite : nullptr;
    // Sample texts come from the site in its current language; without a site they are empty.
    const auto sample = [site](const QString &field) {
        return site ? GetPlanPriceSample(*site, site->FML_LangISO639, field, 0) : QString();
    };
    // An existing plan shows the sample for a field it does not store, so pressing OK then stores
    // that sample as its own text.
    const auto field = [&](const QString &name) {
        return isNew ? sample(name) : ReadLoc(value, name, sample(name));
    };
    TQxDialogEditPlanPriceValueArgs args;
    args.AOwner = FOwner;
    args.ATopic = FTopic;
    args.ANewVal = isNew;
    // The list has two entries, 0 for a normal plan and 1 for the highlighted one; the answer is
    // turned back into a flag below.
    args.cbxSelected = !isNew && value->ReadBool(u"selected"_s, false) ? 1 : 0;
    args.mmoLabel = field(u"label"_s);
    args.mmoPrice = field(u"value"_s);
    args.mmoDetails = field(u"details"_s);
    args.mmoMessage = field(u"msg"_s);
    args.edtLink = field(u"link"_s);
    args.ALinkButtonCaption = args.edtLink;
    args.imgUnlink = !args.edtLink.isEmpty();
    const TQxDialogEditPlanPriceValueResult result = OpenDialogEditPlanPriceValue(args);
    if (!result.IsOK())
        return false;
    if (isNew)
        value = Append();
    value->WriteBool(u"selected"_s, result.cbxSelected > 0);
    WriteLoc(value, u"label"_s, BlankAsOne(result.mmoLabel));
    WriteLoc(value, u"value"_s, BlankAsOne(result.mmoPrice));
    WriteLoc(value, u"details"_s, BlankAsOne(result.mmoDetails));
    WriteLoc(value, u"msg"_s, BlankAsOne(result.mmoMessage));
    // Written without BlankAsOne: a cleared link must stay empty, since a single blank would count
    // as a link when the dialog next sets imgUnlink.
    WriteLoc(value, u"link"_s, result.edtLink);
    return true;
}

// Serves cards and ratings, which share name, text and picture. A rating adds its value and a card
// its link, so the dialog's answer for the other one is not read.
bool TQxObjectValueList::EditCard(TXMLTag *&value, bool rating)
{
    const bool isNew = value == nullptr;
    TQxDialogEditCardArgs args;
    args.AOwner = FOwner;
    args.ATopic = FTopic;
    args.ANewVal = isNew;
    args.AImgFile = isNew ? QString() : PictureOf(value);
    if (!isNew) {
        args.edtName = ReadLoc(value, u"name"_s, QString());
        args.mmoText = ReadLoc(value, u"text"_s, QString());
    }
    if (rating) {
        args.ARating = true;
        args.ARatingValue = isNew ? u"5"_s : value->ReadString(u"value"_s, u"5"_s);
    } else if (!isNew) {
        args.edtLink = ReadLoc(value, u"link"_s, QString());
        args.imgUnlink = !args.edtLink.isEmpty();
    }
    const TQxDialogEditCardResult result = OpenDialogEditCard(args);
    if (!result.IsOK())
        return false;
    if (isNew)
        value = Append();
    WriteLoc(value, u"name"_s, result.edtName);
    WriteLoc(value, u"text"_s, result.mmoText);
    // An empty choice falls back to 5, the value also assumed when none is stored.
    if (rating)
        value->WriteString(u"value"_s, result.cbxRating.isEmpty() ? u"5"_s : result.cbxRating);
    else
        WriteLoc(value, u"link"_s, result.edtLink);
    // The path given to the dialog is passed again as the point of comparison, so a picture left
    // alone is not added a second time.
    WritePicture(value, args.AImgFile, result.FNewImg);
    return true;
}

// Edits one timeline event. A new one is filled with sample texts, an existing one from its
// element, and the writes after OK follow an order that the picture settings depend on.
bool TQxObjectValueList::EditTimeline(TXMLTag *&value)
{
    const bool isNew = value == nullptr;
    // Read once, so that the date, the time, the samples and the fallback for an invalid date
    // agree on the same moment.
    const QDateTime now = FNow ? FNow() : QDateTime::currentDateTime();
    TQxDialogEditTimelineArgs args;
    args.AOwner = FOwner;
    args.ATopic = FTopic;
    args.ANewVal = isNew;
    args.AImgFile = isNew ? QString() : PictureOf(value);
    TQxTimelineControls &c = args.Controls;
    if (isNew) {
        c.dtpDate = now;
        c.dtpTime = now.time();
        c.edtTitle = GetTimelineSample(u"title"_s, 0, now);
        c.mmoText = GetTimelineSample(u"text"_s, 0, now);
        c.edtDateText = _("Milestone");
    } else {
        const QDateTime date =
            DateTimeToQDateTime(value->ReadDateTime(u"date"_s, QDateTimeToDateTime(now)));
        c.dtpDate = date;
        c.dtpTime = date.time();
        c.edtTitle = ReadLoc(value, u"title"_s, QString());
        c.mmoText = ReadLoc(value, u"text"_s, QString());
        // Picture tags are taken out before the link is shown; since the field's text is what gets
        // written, they are gone from the element after OK.
        c.edtLink = WithoutPictureTags(ReadLoc(value, u"link"_s, QString()));
        const QString type = value->ReadString(u"type"_s, u"panel"_s);
        c.rbtTypeInverted = type == u"inverted"_s;
        c.rbtTypePanel = type == u"panel"_s;
        // Takes in whatever is neither "inverted" nor "panel", so that exactly one of the three
        // buttons is checked.
        c.rbtTypeMilestone = !c.rbtTypeInverted && !c.rbtTypePanel;
        bool ok = false;
        const int display = value->ReadString(u"display_date"_s, u"1"_s).trimmed().toInt(&ok);
        // A missing or unreadable number counts as 1; only 0 makes the event show its own date
        // text.
        c.cbxDateDisplay = ok ? display : 1;
        c.edtDateText = ReadLoc(value, u"datetext"_s, _("Milestone"));
        c.chkDateIcon = QxSettings::GetOr(value, Rows::kRowTimelineEvent_DateIcon, true);
        c.FDateIcon = QxSettings::Get(value, Rows::kRowTimelineEvent_DateIconName);
        c.chkBubble = QxSettings::Get(value, Rows::kRowTimelineEvent_Bubble);
        c.rbtBubbleIcon = QxSettings::Get(value, Rows::kRowTimelineEvent_BubbleType) == u"icon"_s;
        c.rbtBubbleText = !c.rbtBubbleIcon;
        c.FBubbleIcon = QxSettings::Get(value, Rows::kRowTimelineEvent_BubbleIcon);
        c.edtBubbleText = QxSettings::Get(value, Rows::kRowTimelineEvent_BubbleText);
        c.chkLinkOnImage = QxSettings::Get(value, Rows::kRowTimelineEvent_PictureLink);
    }
    const TQxDialogEditTimelineResult result = OpenDialogEditTimeline(args);
    if (!result.IsOK())
        return false;
    if (isNew)
        value = Append();
    value->WriteString(u"type"_s, result.rbtTypeInverted ? u"inverted"_s
                                  : result.rbtTypePanel  ? u"panel"_s
                                                         : u"milestone"_s);
    // An invalid date from the dialog is replaced by the moment the dialog was opened, so that a
    // usable date is stored.
    QDateTime date = result.dtpDate.isValid() ? result.dtpDate : now;
    value->WriteDateTime(u"date"_s, QDateTimeToDateTime(date));
    value->WriteString(u"display_date"_s, QString::number(result.cbxDateDisplay));
    // The date text goes with display choice 0. Another choice removes it from an existing event;
    // a new one has none to remove.
    if (result.cbxDateDisplay == 0)
        WriteLoc(value, u"datetext"_s, result.edtDateText);
    else if (!isNew)
        value->DeleteTag(u"datetext"_s);
    WriteLoc(value, u"title"_s, result.edtTitle);
    WriteLoc(value, u"text"_s, result.mmoText);
    WriteLoc(value, u"link"_s, result.edtLink);
    // Must come before the picture link is written at the end: it can remove the "img" element,
    // and that step tests whether one is there.
    WritePicture(value, args.AImgFile, result.FNewImg);
    QxSettings::Write(value, Rows::kRowTimelineEvent_DateIcon, result.chkDateIcon);
    // The name is written only while the icon is on. Turning the icon off leaves the former name
    // in the element, ready for when it is turned on again.
    if (result.chkDateIcon)
        QxSettings::Write(value, Rows::kRowTimelineEvent_DateIconName, result.FDateIcon);
    QxSettings::Write(value, Rows::kRowTimelineEvent_Bubble, result.chkBubble);
    if (result.chkBubble) {
        // Only the chosen side of the bubble is written, so the other one keeps its stored icon or
        // text.
        if (result.rbtBubbleIcon) {
            QxSettings::Write(value, Rows::kRowTimelineEvent_BubbleType, u"icon"_s);
            QxSettings::Write(value, Rows::kRowTimelineEvent_BubbleIcon, result.FBubbleIcon);
        } else {
            QxSettings::Write(value, Rows::kRowTimelineEvent_BubbleType, u"text"_s);
            QxSettings::Write(value, Rows::kRowTimelineEvent_BubbleText, result.edtBubbleText);
        }
    }
    // The result says false when the check box was not shown; an event without a picture gets
    // no picture element for it.
    if (result.chkLinkOnImage || value->FindTag(u"img"_s))
        QxSettings::Write(value, Rows::kRowTimelineEvent_PictureLink, result.chkLinkOnImage);
    return true;
}

// Sends the value to the editor of its kind. False means nothing was written, either because the
// dialog was cancelled or because the kind, a link list, has no editor here.
bool TQxObjectValueList::EditOfKind(TXMLTag *&value)
{
    switch (FInfo.Kind) {
    case TQxValueListKind::Percent:
        return EditPercent(value, false);
    case TQxValueListKind::KeyFigure:
        return EditPercent(value, true);
    case TQxValueListKind::PlanPrice:
        return EditPlan(value);
    case TQxValueListKind::VCard:
        return EditCard(value, false);
    case TQxValueListKind::Rating:
        return EditCard(value, true);
    case TQxValueListKind::Timeline:
        return EditTimeline(value);
    case TQxValueListKind::LinkList:
        break;
    }
    return false;
}

// Opens the dialog for a new value and moves it next to the selected row. A negative selected
// leaves it at the end. Cancelling returns an empty change, without marking the topic.
TQxValueListChange TQxObjectValueList::Add(int selected)
{
    if (!FBrickVal || FInfo.Kind == TQxValueListKind::LinkList)
        return {};
    TXMLTag *value = nullptr;
    if (!EditOfKind(value) || !value)
        return {};
    Changed();
    // The new value goes right after the selected one.
    TXMLTag *list = ListElement();
    // Read after the append, so the new value is the last one in it.
    QList<TXMLTag *> values = Values();
    const qsizetype n = values.size();
    if (selected >= 0 && n >= selected + 2) {
        // Walks the new value up one place at a time, which keeps the others in order. With row 1
        // selected and 5 values after the append, it goes from 4 to 3 to 2 and stops right below
        // the selection.
        for (qsizetype at = n - 1; at > selected + 1; --at) {
            list->ExchangeTags(values.at(at - 1), values.at(at));
            // Keeps the local list in step with the document; without it the next exchange would
            // take the wrong pair.
            values.swapItemsAt(at - 1, at);
        }
    }
    return {TQxValueListChange::Changed, value};
}

TQxValueListChange TQxObjectValueList::Edit(TXMLTag *value)
{
    if (!FBrickVal || FInfo.Kind == TQxValueListKind::LinkList)
        return {};
    // The pointer is looked up among the current values before it is used, so one kept from before
    // a removal is refused instead of being followed.
    if (!value || !Values().contains(value))
        return Refuse(FInfo.EditRefusalSays,
                      _("Please select a field in the list before editing it"));
    if (!EditOfKind(value))
        return {};
    Changed();
    return {TQxValueListChange::Changed, value};
}

// Takes a position instead of an element. A valid index goes on through Edit, whose checks and
// results apply.
TQxValueListChange TQxObjectValueList::EditAt(int index)
{
    if (!FBrickVal)
        return {};
    const QList<TXMLTag *> values = Values();
    if (index < 0 || index >= values.size()) {
        // The page asked for a value the paragraph does not have (a page older than the
        // document); nothing to open.
        LogEvent(u"Value %1 of \"%2\" asked by the design page: the list holds %3."_s.arg(index)
                     .arg(FInfo.Object)
                     .arg(values.size()));
        Beep();
        return {TQxValueListChange::Refused, nullptr};
    }
    return Edit(values.at(index));
}

// Words the question by kind, since the name lies in "name" for cards and in "label" for plans,
// and timeline events are asked about without one.
QString TQxObjectValueList::RemoveQuestion(TXMLTag *value) const
{
    switch (FInfo.Kind) {
    case TQxValueListKind::PlanPrice:
    case TQxValueListKind::VCard: {
        const QString name =
            ReadLoc(value, FInfo.Kind == TQxValueListKind::VCard ? u"name"_s : u"label"_s,
                    QString())
                .trimmed();
        // A plan called Basic gives Delete "Basic" ?, and one without a name gives Delete ?, with
        // no empty quotes.
        return _("Delete") + (name.isEmpty() ? QString() : u" \""_s + name + u'"') + u" ?"_s;
    }
    case TQxValueListKind::Timeline:
        return _("Delete") + u" ?"_s;
    case TQxValueListKind::Rating:
        // Ratings have no label: the question reads without a name.
        return FormatText(_("Remove the field \"%s\" ?"), QString()).remove(u" \"\""_s);
    default:
        return FormatText(_("Remove the field \"%s\" ?"),
                          ReadLoc(value, u"label"_s, _("<no label>")));
    }
}

// Removes the selected value once the user confirms. An index outside the list is refused, with
// the message if the kind asks for it.
TQxValueListChange TQxObjectValueList::Remove(int selected)
{
    if (!FBrickVal || FInfo.Kind == TQxValueListKind::LinkList)
        return {};
    const QList<TXMLTag *> values = Values();
    if (selected < 0 || selected >= values.size())
        return Refuse(FInfo.RemoveRefusalSays,
                      _("Please select a field in the list before removing it"));
    TXMLTag *value = values.at(selected);
    // Anything but Yes, closing the box included, leaves the list as it is.
    if (qxMessageDlg(RemoveQuestion(value), mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return {};
    TXMLTag::Remove(value);
    Changed();
    // values was read before the removal and still counts the removed element, so a size of 1
    // means the list is now empty. Only its size may be used here, as one of its pointers is no
    // longer part of the document.
    return {values.size() > 1 ? TQxValueListChange::Changed : TQxValueListChange::RemovedLast,
            nullptr};
}

// Copies a value by writing it out as XML and reading that into a new element. Unlike Add, it
// leaves the new value at the end of the list.
TQxValueListChange TQxObjectValueList::Duplicate(int selected)
{
    if (!FBrickVal || !FInfo.CanDuplicate)
        return {};
    const QList<TXMLTag *> values = Values();
    if (selected < 0 || selected >= values.size()) {
        Beep();
        return {TQxValueListChange::Refused, nullptr};
    }
    const QString xml = values.at(selected)->GenerateXML();
    TXMLTag *copy = Append();
    if (!copy->ParseXML(xml)) {
        // A copy that cannot be read is taken out again, so no half-filled value stays, and the
        // topic is not marked.
        TXMLTag::Remove(copy);
        return {};
    }
    Changed();
    return {TQxValueListChange::Changed, copy};
}

// Exchanges the value with its neighbour. At either end of the list nothing happens, without a
// beep. Link lists can be reordered too, though Add, Edit and Remove turn them away.
TQxValueListChange TQxObjectValueList::Move(int selected, bool down)
{
    if (!FBrickVal)
        return {};
    const QList<TXMLTag *> values = Values();
    const int other = down ? selected + 1 : selected - 1;
    if (selected < 0 || selected >= values.size() || other < 0 || other >= values.size())
        return {};
    ListElement()->ExchangeTags(values.at(selected), values.at(other));
    Changed();
    // values still has the order from before the exchange, so this is the element that was moved,
    // and the caller can select it again in its new place.
    return {TQxValueListChange::Changed, values.at(selected)};
}
