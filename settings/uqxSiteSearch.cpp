// The site's own search engine, the search button and box of the theme, and the colours of the
// picture ribbons with their style sheet.
#include "model/uqxSite.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "settings/uqxSettings.h"

#include <QRegularExpression>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteSearch.def"
#include "model/uqxRowsEnd.h"


// The catalogue search lists products: without prices it has nothing to show but pages.
QString TQxSite::SE_Type() const
{
    const QString type = QxSettings::Get(*this, kRowSE_Type);
    if (type == QLatin1String("catalog") && !IsPriceUsed())
        return QStringLiteral("basic");
    return type;
}

// The length goes into the search scripts as a number, so nothing but a whole number is given.
QString TQxSite::SE_MinWordLen() const
{
    bool ok = false;
    const int length = QxSettings::Get(*this, kRowSE_MinWordLen).toInt(&ok);
    return ok ? QString::number(length) : kRowSE_MinWordLen.Default;
}

bool TQxSite::SE_UseCatalogDisplay() const
{
    return SE_Type() == QLatin1String("catalog") &&
           QxSettings::Get(*this, kRowSE_UseCatalogDisplay);
}

bool TQxSite::SE_UseCart() const
{
    return SE_Type() == QLatin1String("catalog") && QxSettings::Get(*this, kRowSE_UseCart);
}

// Ribbon colours

// Colours become class names and style values: anything but "#RRGGBB" stands for the default.
static QString validRibbonColor(const QString &color)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
    return form.match(color).hasMatch() ? color : TQxSite::kRowRibbonColors.Default;
}

QString TQxSite::RibbonColors() const
{
    const QString colors = QxSettings::Get(*this, kRowRibbonColors);
    return colors.isEmpty() ? kRowRibbonColors.Default : colors;
}

QString TQxSite::GetDefaultRibbonColor() const
{
    return validRibbonColor(RibbonColors().right(7));
}

// The garbage collection empties the list before it adds back the colours in use: no change of
// the user's.
void TQxSite::ResetRibbonColors()
{
    QxSettings::Write(*this, FXMLData.get(), kRowRibbonColors, QString());
}

void TQxSite::AddRibbonColor(const QString &ARibbonColor)
{
    // Shorter texts are colour names of older versions, which no ribbon uses any more.
    if (ARibbonColor.size() <= 6)
        return;
    const QString color = validRibbonColor(ARibbonColor);
    const QString stored = QxSettings::GetOr(*this, kRowRibbonColors, QString());
    if (!stored.isEmpty() && stored.contains(color))
        return;
    QxSettings::Set(*this, kRowRibbonColors,
                    stored.isEmpty() ? color : stored + QLatin1Char(';') + color);
}

QString TQxSite::GenerateRibbonCss() const
{
    QString css = QStringLiteral(
        ".img-wrapper{width:100%;position:relative;margin-top:3px;}.ribbon-wrapper "
        "{width:85px;height:88px;overflow:hidden;position:absolute;top:-3px;right:-3px;}.ribbon "
        "{cursor:default;font:bold 15px "
        "Sans-Serif;text-align:center;transform:rotate(45deg);box-shadow:0 0 3px "
        "rgba(0,0,0,0.3);position:relative;padding:7px 0;left:-5px;top:15px;width:120px;}"
        ".ribbon:before,.ribbon:after{content:\"\";border-left:3px solid "
        "transparent;border-right:3px solid "
        "transparent;position:absolute;bottom:-3px;}.ribbon:before{left:0;}.ribbon:after{right:"
        "0;}");
    QString list = RibbonColors();
    for (QString token = FetchToken(list, u';', QString()); !token.isEmpty();
         token = FetchToken(list, u';', QString()))
        css += GetRibbonColorCss(token);
    return css;
}

QString TQxSite::GetRibbonColorCss(const QString &ARibbonColor) const
{
    const QString color = validRibbonColor(ARibbonColor);
    const QString name = color.right(6);
    const QString gradient = ShadeByContrast(color, 25);
    return QStringLiteral(".ribbon-") + name + QStringLiteral("{background-color:") + color +
           QStringLiteral(";background-image:linear-gradient(to bottom,") + color +
           QLatin1Char(',') + gradient + QStringLiteral(");color:") + ContrastColor(color) +
           QStringLiteral(";text-shadow:1px 1px ") + ContrastColorInverse(color) +
           QStringLiteral(";}.ribbon-") + name + QStringLiteral(":before,.ribbon-") + name +
           QStringLiteral(":after{border-top:3px solid ") + ShadeHTMLColor(gradient, 20) +
           QStringLiteral(";}");
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteSearchRows[] = {
#include "model/rows/uqxSiteSearch.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteSearch{u"SiteSearch", QxSettings::TBase::Site,
                                        kSiteSearchRows};
