// The overlay and ribbon of a picture paragraph, and the medium and link of each of its pictures.
#include "model/uqxTopic.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxParaPictureSettings.def"
#include "model/uqxRowsEnd.h"

QString TQxTopic::BrickVal_GetImgHoverText(const TXMLTag *ABrickVal) const
{
    // The prompt is a site message: each language generated reads its own.
    return QxSettings::GetOr(
        *this, ABrickVal, kRowBrickVal_GetImgHoverText,
        HTMLEscapeAttr(_LC(QStringLiteral("Display text continuation prompt"))));
}

QString TQxTopic::BrickVal_GetImgHoverBkgColor(const TXMLTag *ABrickVal) const
{
    // A stored empty colour reads empty; only a missing one reads the site's default.
    return QxSettings::GetOr(*this, ABrickVal, kRowBrickVal_GetImgHoverBkgColor,
                             FParentSite->GetDefaultRibbonColor());
}

QString TQxTopic::BrickVal_GetRibbonColor(const TXMLTag *ABrickVal) const
{
    const QString color = QxSettings::Get(*this, ABrickVal, QxElementRows::kRowPicture_RibbonColor);
    return color.isEmpty() ? FParentSite->GetDefaultRibbonColor() : color;
}

void TQxTopic::BrickVal_SetRibbonColor(TXMLTag *ABrickVal, const QString &Value)
{
    // The colour picker may give the colour with an alpha prefix ("ff#aabbcc"): the pages take
    // only "#rrggbb".
    QxSettings::Set(*this, ABrickVal, QxElementRows::kRowPicture_RibbonColor,
                    Value.size() >= 8 ? Value.right(7) : Value);
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kParaPictureRows[] = {
#include "model/rows/uqxParaPictureSettings.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::ParaPicture{u"ParaPicture", QxSettings::TBase::Element,
                                                 kParaPictureRows};
