// Paragraphs of a topic's items ("brickval" elements) and new items and paragraphs with the
// defaults of the topic's type.
#include "model/uqxTopic.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

// Reads, adds, copies and removes the paragraphs of a topic's items, which are the children of
// each item's "brickvals" element. A position number stored on each paragraph splits them into
// groups, and the neighbour searches stay within one group. New paragraphs go through
// Item_AddBrickVal and then BrickVal_Init, which fills in the default texts and so must run before
// a caller writes its own. The topic type ("page", "album" or "catalogue") decides the defaults,
// and whether switching an object on or off spreads to the other items. Copies are made by writing
// an element to XML text and parsing it into a new one.
static const QString BrickVals = QStringLiteral("brickvals");
static const QString BrickVal = QStringLiteral("brickval");

static const QString ShortLoremIpsum = QStringLiteral(
    "Lorem ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod tempor incididunt "
    "ut labore et dolore magna aliqua.");
// Built from ShortLoremIpsum when the program starts, so it must stay below it: statics of one
// source file are initialised from top to bottom.
static const QString LongLoremIpsum =
    ShortLoremIpsum + QStringLiteral(" Ut enim ad minim veniam, quis nostrud exercitation "
                                     "ullamco laboris nisi ut aliquip ex ea commodo consequat.");

// Listing and neighbours

TXMLTags TQxTopic::Item_GetBrickVals(TXMLTag *AItem, int brickpos)
{
    if (!AItem)
        return {};
    // The true argument creates a missing container, so merely listing paragraphs here can add an
    // empty "brickvals" to the document. Item_ReadBrickVals lists them without that effect.
    const TXMLTag *brickvals = AItem->FindTag(BrickVals, true);
    // -1 means every position. The list is returned by value, so callers can add or remove
    // paragraphs while they loop over it.
    if (brickpos == -1)
        return brickvals->Children;
    TXMLTags result;
    for (TXMLTag *brickval : brickvals->Children) {
        if (BrickVal_GetPos(brickval) == brickpos)
            result.append(brickval);
    }
    return result;
}

TXMLTags TQxTopic::Item_ReadBrickVals(const TXMLTag *AItem)
{
    const TXMLTag *brickvals = AItem ? AItem->FindTag(BrickVals) : nullptr;
    return brickvals ? brickvals->Children : TXMLTags();
}

TXMLTag *TQxTopic::Item_GetFirstBrickVal(TXMLTag *AItem)
{
    const TXMLTags brickvals = Item_GetBrickVals(AItem);
    return brickvals.isEmpty() ? nullptr : brickvals.first();
}

// Walks backwards and skips paragraphs of other positions: with positions 0, 0, 2 it returns the
// second one. The result is null when no paragraph has position 0, even if the item has others.
TXMLTag *TQxTopic::Item_GetLastBrickVal(TXMLTag *AItem)
{
    const TXMLTags brickvals = Item_GetBrickVals(AItem);
    for (auto it = brickvals.crbegin(); it != brickvals.crend(); ++it) {
        if (BrickVal_GetPos(*it) == 0)
            return *it;
    }
    return nullptr;
}

// Goes up two levels, from the paragraph to its "brickvals" container and then to the item. A
// paragraph detached from the tree gives null.
TXMLTag *TQxTopic::Item_FromBrickVal(TXMLTag *ABrickVal)
{
    if (!ABrickVal || !ABrickVal->Parent())
        return nullptr;
    return ABrickVal->Parent()->Parent();
}

// Remembers the latest sibling of the same position until it meets the paragraph itself. With
// positions 0, 2, 0 the one before the third is the first, and the panel between them is passed
// over.
TXMLTag *TQxTopic::BrickVal_GetPrevious(TXMLTag *ABrickVal)
{
    if (!ABrickVal || !ABrickVal->Parent())
        return nullptr;
    const int position = BrickVal_GetPos(ABrickVal);
    const TXMLTags &siblings = ABrickVal->Parent()->Children;
    TXMLTag *previous = nullptr;
    for (TXMLTag *sibling : siblings) {
        if (sibling == ABrickVal)
            return previous;
        if (BrickVal_GetPos(sibling) == position)
            previous = sibling;
    }
    return nullptr;
}

TXMLTag *TQxTopic::BrickVal_GetNext(TXMLTag *ABrickVal)
{
    if (!ABrickVal || !ABrickVal->Parent())
        return nullptr;
    const int position = BrickVal_GetPos(ABrickVal);
    const TXMLTags &siblings = ABrickVal->Parent()->Children;
    const qsizetype at = siblings.indexOf(ABrickVal);
    // The test on at stops the search when the paragraph is not in its parent's list: indexOf then
    // gives -1, and the loop would otherwise start at the first sibling.
    for (qsizetype i = at + 1; at >= 0 && i < siblings.size(); ++i) {
        if (BrickVal_GetPos(siblings.at(i)) == position)
            return siblings.at(i);
    }
    return nullptr;
}

// Deleting, moving, copying

QString TQxTopic::BrickVal_CanDelete(TXMLTag *ABrickVal, bool bControlShiftDown)
{
    // An empty string means that deleting is allowed, any other result is the message to show.
    // Panels (position 2) and paragraphs with an earlier one of their position pass here, so the
    // tests below see only the first of a group.
    if (!ABrickVal || BrickVal_GetPos(ABrickVal) == 2 || BrickVal_GetPrevious(ABrickVal))
        return QString();
    // Neither a previous nor a next one: this is the sole paragraph of its position, and it has to
    // stay.
    if (!BrickVal_GetNext(ABrickVal))
        return _("The last paragraph can't be deleted");
    if (GetType() == QLatin1String("catalogue") && !bControlShiftDown) {
        QString message = _("The first paragraph of a catalog can not be moved or deleted.");
        const qsizetype at = message.indexOf(QLatin1String("can not"));
        // The wording is changed after translation, because the text given to the translator is
        // the look-up key. A translation that lacks these 7 characters is left as it is.
        if (at >= 0)
            message.replace(at, 7, QStringLiteral("cannot"));
        return message;
    }
    return QString();
}

// Called by BrickVal_Delete and Item_Delete while the paragraph is still in the tree, so its
// parent and siblings can still be reached from here.
void TQxTopic::BrickVal_BeforeDelete(TXMLTag *ABrickVal)
{
    Q_UNUSED(ABrickVal);
}

// Does not ask BrickVal_CanDelete and does not itself call SetModified; a caller that needs either
// must do it.
bool TQxTopic::BrickVal_Delete(TXMLTag *ABrickVal)
{
    if (!ABrickVal)
        return false;
    BrickVal_BeforeDelete(ABrickVal);
    TXMLTag::Remove(ABrickVal);
    return true;
}

// Both paragraphs must have the same parent. Exchanging a paragraph with itself succeeds without
// touching the tree, whereas Item_Exchange returns false in that case.
bool TQxTopic::BrickVal_Exchange(TXMLTag *ABrickVal1, TXMLTag *ABrickVal2)
{
    if (!ABrickVal1 || !ABrickVal2 || !ABrickVal1->Parent() ||
        ABrickVal1->Parent() != ABrickVal2->Parent())
        return false;
    if (ABrickVal1 != ABrickVal2)
        ABrickVal1->Parent()->ExchangeTags(ABrickVal1, ABrickVal2);
    return true;
}

// Moves `tag` to be the place-th element of its name among its siblings (or the last one).
static void MoveToSiblingPlace(TXMLTag *tag, int place)
{
    TXMLTags &children = tag->Parent()->Children;
    // Taken out first so that it is not counted itself. With children a, b, tag and place 1, the
    // list becomes a, b; the count reaches 1 at b, and the result is a, tag, b. A place beyond the
    // last one appends.
    children.removeOne(tag);
    int seen = 0;
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (children.at(i)->Name() != tag->Name())
            continue;
        if (seen == place) {
            children.insert(i, tag);
            return;
        }
        ++seen;
    }
    children.append(tag);
}

TXMLTag *TQxTopic::BrickVal_Duplicate(TXMLTag *ABrickVal, const QString &APos, TQxTopic *ATopicDst)
{
    if (!FXMLData || !ABrickVal || !ABrickVal->Parent())
        return nullptr;
    TQxTopic *destination = ATopicDst ? ATopicDst : this;
    // -1 leaves the copy at the end, where AddChild puts it; "top" and "insert" replace it with a
    // place counted from 0.
    int place = -1;
    if (APos == QLatin1String("top"))
        place = 0;
    else if (APos == QLatin1String("insert"))
        place = ABrickVal->Parent()->GetSiblingIndex(ABrickVal) + 1;

    TXMLTag *brickvals = nullptr;
    if (destination == this) {
        brickvals = ABrickVal->Parent();
    } else {
        // A topic without items has nowhere to take the copy.
        TXMLTag *item =
            destination->FXMLData
                ? destination->FXMLData->FindTag(QStringLiteral("data.items.item"), false)
                : nullptr;
        if (!item)
            return nullptr;
        // In another topic the copy goes into the item found at "data.items.item", and its
        // paragraph container is created if needed.
        brickvals = item->FindTag(BrickVals, true);
    }
    TXMLTag *copy = brickvals->AddChild(BrickVal);
    (void)copy->ParseXML(ABrickVal->GenerateXML()); // an element's own text reads back
    if (place >= 0)
        MoveToSiblingPlace(copy, place);

    // Must follow ParseXML, which brings in the source's attributes: set earlier, the new uid
    // would be overwritten and two paragraphs would share one.
    copy->SetAttr(QStringLiteral("uid"), BrickVal_BuildUid());
    copy->DeleteTag(QStringLiteral("anchor") + FParentSite->FML_LangISO639Ext);
    // The copy starts with its poll switched off. The last argument is false so that the change
    // does not spread to the other items of an album or catalogue.
    if (BrickVal_GetFieldUsed(copy, QStringLiteral("poll"), false))
        BrickVal_SetFieldUsed(copy, QStringLiteral("poll"), false, false);
    // A topic carries one mailing-list form at most.
    if (BrickVal_GetFieldUsed(copy, QStringLiteral("mailinglist"), false) &&
        !QxSettings::Get(*destination, kRowISMailingListUsed).isEmpty())
        BrickVal_SetFieldUsed(copy, QStringLiteral("mailinglist"), false, false);
    QxSettings::Write(copy, QxElementRows::kRowItem_Date, Now());
    destination->SetModified(true);
    return copy;
}

// Objects of a paragraph

bool TQxTopic::BrickVal_GetFieldUsed(const TXMLTag *ABrickVal, const QString &AField,
                                     bool DefaultValue) const
{
    const TXMLTag *field = ABrickVal ? ABrickVal->FindTag(AField) : nullptr;
    // The default counts only when the element is missing. An element that exists but whose "used"
    // is anything other than "yes" gives false, whatever the default.
    if (!field)
        return DefaultValue;
    return field->GetAttr(QStringLiteral("used")) == QLatin1String("yes");
}

// Tests for a stored picture, not for the "used" flag, so a paragraph whose picture is switched
// off can still answer true.
bool TQxTopic::BrickVal_HasPic(const TXMLTag *ABrickVal) const
{
    return ABrickVal && ABrickVal->FindTag(QStringLiteral("picture.piclist.pic"));
}

QString TQxTopic::BrickVal_GetPicUID(const TXMLTag *ABrickVal, int picNum) const
{
    const TXMLTag *piclist =
        ABrickVal ? ABrickVal->FindTag(QStringLiteral("picture.piclist")) : nullptr;
    if (!piclist || !FParentSite || picNum < 0)
        return QString();
    int index = 0;
    for (const TXMLTag *pic : piclist->Children) {
        if (pic->Name() != QLatin1String("pic"))
            continue;
        // Only "pic" elements advance the index, so picNum is the place among pictures, from 0.
        // With children pic, other, pic, number 1 is the third child.
        if (index++ == picNum)
            return QxSettings::Get(*this, pic, QxElementRows::kRowPicture_MediaUID);
    }
    return QString();
}

void TQxTopic::BrickVal_SetFieldUsed(TXMLTag *ABrickVal, const QString &AField, bool value,
                                     bool bApplyToAllItems)
{
    if (!ABrickVal)
        return;
    const QString used = value ? QStringLiteral("yes") : QStringLiteral("no");
    ABrickVal->FindTag(AField, true)->SetAttr(QStringLiteral("used"), used);
    if (!bApplyToAllItems || !FXMLData || GetType() == QLatin1String("page") ||
        !ABrickVal->Parent())
        return;
    // Albums and catalogues keep one paragraph layout across their items.
    const int place = ABrickVal->Parent()->GetSiblingIndex(ABrickVal);
    const TXMLTag *ownItem = Item_FromBrickVal(ABrickVal);
    const TXMLTag *items = FXMLData->FindTag(QStringLiteral("data.items"));
    if (!items || place < 0)
        return;
    for (TXMLTag *item : items->Children) {
        if (item == ownItem)
            continue;
        // Looked up without creating, so an item with no paragraphs gains no container. Items with
        // fewer paragraphs than this place are skipped.
        const TXMLTag *brickvals = item->FindTag(BrickVals);
        const TXMLTags sameNamed = brickvals ? brickvals->FindTags(ABrickVal->Name()) : TXMLTags();
        if (place < sameNamed.size())
            sameNamed.at(place)->FindTag(AField, true)->SetAttr(QStringLiteral("used"), used);
    }
}

int TQxTopic::BrickVal_GetLayoutType(const TXMLTag *ABrickVal) const
{
    // Outside pages the layout is fixed at 3. On a page it is 0 without a used picture, 4 for a
    // picture with empty main text, and 2 for a picture with text.
    if (GetType() != QLatin1String("page"))
        return 3;
    if (!BrickVal_GetFieldUsed(ABrickVal, QStringLiteral("picture"), false))
        return 0;
    return QxSettings::Get(ABrickVal, QxElementRows::kRowPara_MainText).isEmpty() ? 4 : 2;
}

// The paragraph's title wins; otherwise the name is built from the topic type, such as "Paragraph
// 3" for AId "3" on a page. Catalogues ignore AId and use the item's reference, where -1 makes
// ShopItem_GetRef work out the item's index itself. Other types give an empty name.
QString TQxTopic::BrickVal_GetBookmarkName(TXMLTag *ABrickVal, const QString &AId)
{
    if (!ABrickVal)
        return QString();
    const QString title = QxSettings::Get(ABrickVal, QxElementRows::kRowPara_MainTitle);
    if (!title.isEmpty())
        return title;
    const QString type = GetType();
    if (type == QLatin1String("page"))
        return _("Paragraph") + u' ' + AId;
    if (type == QLatin1String("album"))
        return _("Photo") + u' ' + AId;
    if (type == QLatin1String("catalogue"))
        return _("Product") + u' ' + ShopItem_GetRef(Item_FromBrickVal(ABrickVal), -1);
    return QString();
}

// New items and paragraphs

TXMLTag *TQxTopic::Item_Add(bool bCreateOnly, const QString &prodName, const QString &prodDesc,
                            const QString &prodPrice)
{
    if (!FXMLData)
        return nullptr;
    TXMLTag *item =
        FXMLData->FindTag(QStringLiteral("data.items"), true)->AddChild(QStringLiteral("item"));
    if (UsePrice())
        QxSettings::Write(item, QxElementRows::kRowProduct_Price, prodPrice);
    // The caller gets an item without paragraphs and must add them itself; prodName and prodDesc
    // are ignored.
    if (bCreateOnly)
        return item;
    TXMLTag *brickval = Item_AddBrickVal(item);
    BrickVal_Init(brickval);
    // The word "default" keeps the text BrickVal_Init has just written, while an empty name or
    // description clears it.
    if (prodName != QLatin1String("default"))
        QxSettings::Write(brickval, QxElementRows::kRowPara_MainTitle, prodName);
    if (prodDesc != QLatin1String("default"))
        QxSettings::Write(brickval, QxElementRows::kRowPara_MainText,
                          prodDesc.isEmpty()
                              ? QString()
                              : QStringLiteral("<p>") + prodDesc + QStringLiteral("</p>"));
    return item;
}

// The new paragraph has no position, uid or texts yet; Item_Add and BrickVal_Add complete it with
// BrickVal_Init.
TXMLTag *TQxTopic::Item_AddBrickVal(TXMLTag *AItem)
{
    if (!AItem)
        return nullptr;
    return AItem->FindTag(BrickVals, true)->AddChild(BrickVal);
}

TXMLTag *TQxTopic::BrickVal_Add(TXMLTag *AItem, int ABrickPos)
{
    if (!FXMLData || !AItem)
        return nullptr;
    TXMLTag *brickval = Item_AddBrickVal(AItem);
    // The position must be set before BrickVal_Init, which reads it to choose between panel and
    // paragraph texts.
    BrickVal_SetPos(brickval, ABrickPos);
    BrickVal_Init(brickval);
    return brickval;
}

void TQxTopic::BrickVal_Init(TXMLTag *ABrickVal, TXMLTag *InitFromBrickVal, bool bFirst)
{
    if (!ABrickVal)
        return;
    const QString type = GetType();
    BrickVal_GetUId(ABrickVal);
    const QString shortText = QStringLiteral("<p>") + ShortLoremIpsum + QStringLiteral("</p>");
    if (BrickVal_GetPos(ABrickVal) == 2) {
        QxSettings::Write(ABrickVal, QxElementRows::kRowPara_MainTitle,
                          HTMLEscapeText(_("Panel title"), {}));
        QxSettings::Write(ABrickVal, QxElementRows::kRowPara_MainText, shortText);
    } else {
        QxSettings::Write(ABrickVal, QxElementRows::kRowPara_MainTitle,
                          HTMLEscapeText(_("Paragraph title"), {}));
        QxSettings::Write(ABrickVal, QxElementRows::kRowPara_MainText,
                          QStringLiteral("<p>") + LongLoremIpsum +
                              QStringLiteral("</p><p style=\"text-align:right;\"><a href=\"#\" "
                                             "class=\"btn btn-danger\">") +
                              HTMLEscapeText(_("Link"), {}) + QStringLiteral("</a></p>"));
    }
    QxSettings::Write(ABrickVal, QxElementRows::kRowItem_Date, Now());

    const auto setDefaultRibbon = [&] {
        QxSettings::Write(*FParentSite, ABrickVal, QxElementRows::kRowPicture_RibbonColor,
                          FParentSite->GetDefaultRibbonColor());
    };
    if (type == QLatin1String("page")) {
        setDefaultRibbon();
    } else if (type == QLatin1String("album")) {
        BrickVal_SetFieldUsed(ABrickVal, QStringLiteral("picture"), true, false);
        setDefaultRibbon();
    } else if (type == QLatin1String("catalogue")) {
        // The first paragraph of a product replaces the general texts written above with a product
        // or item title and a text without the link button.
        if (bFirst) {
            QxSettings::Write(
                ABrickVal, QxElementRows::kRowPara_MainTitle,
                HTMLEscapeText(UsePrice() ? _("Product Title") : _("Item Title"), {}));
            QxSettings::Write(ABrickVal, QxElementRows::kRowPara_MainText,
                              QStringLiteral("<p>") + LongLoremIpsum + QStringLiteral("</p>"));
        }
        setDefaultRibbon();
    }
    // Further paragraphs of a product take over the title of the paragraph they are created from,
    // in place of the general default.
    if (InitFromBrickVal && type == QLatin1String("catalogue") && !bFirst)
        QxSettings::Write(ABrickVal, QxElementRows::kRowPara_MainTitle,
                          QxSettings::Get(InitFromBrickVal, QxElementRows::kRowPara_MainTitle));

    // In manual feed mode with automatic adding, new paragraphs are marked for the feed. A
    // catalogue marks just the first paragraph of an item, so a product with three paragraphs does
    // not get three marks here.
    if (FXMLData && FParentSite->UseRSS() &&
        QxSettings::Get(*this, kRowRSSPublishMode) == QLatin1String("manual") &&
        QxSettings::Get(*this, kRowRSSAutoAddNewItems) &&
        (type == QLatin1String("page") || type == QLatin1String("album") ||
         (type == QLatin1String("catalogue") && bFirst)))
        QxSettings::Write(ABrickVal, QxElementRows::kRowFeed_Publish, true);
}
