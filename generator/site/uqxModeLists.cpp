#include "generator/site/uqxModeLists.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxPaymentScripts.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxPayment.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <stdexcept>

using namespace Qt::StringLiterals;

static const QString CRLF = u"\r\n"_s;

// A rate table of a zone as the cart reads it: "(max:beyond?min)values", or the values alone
// while the table has no steps.
static QString rateText(const TXMLTag *zone, const QString &table)
{
    const TXMLTag *rates = zone->FindTag(table);
    if (!rates)
        return QString();
    const QString max = QxSettings::Get(rates, QxElementRows::kRowShopRates_Max);
    const QString values = QxSettings::Get(rates, QxElementRows::kRowShopRates_Values);
    QString text;
    if (!max.isEmpty() && !values.isEmpty()) {
        text = u'(' + max;
        const QString beyond = QxSettings::Get(rates, QxElementRows::kRowShopRates_BeyondMax);
        if (!beyond.isEmpty())
            text += u':' + beyond;
        const QString min = QxSettings::Get(rates, QxElementRows::kRowShopRates_Min);
        if (!min.isEmpty())
            text += u'?' + min;
        text += u')';
    }
    return text + values;
}

// The last segment of a stored icon name: the icons are pictures of the shop template folder,
// and a name must not reach a file outside it or write one outside "_qxsc/". Empty when nothing
// usable is left.
static QString plainFileName(const QString &stored)
{
    QString name = stored;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    return IsSinglePathComponent(name) && IsValidFileName(name, true) ? name : QString();
}

// Shipments of older versions could pick numbered variants of an icon; only the base picture of
// each kind is still shipped.
static QString baseIcon(const QString &name)
{
    static const QHash<QString, QString> merged = {
        {u"icon.dm.truck1.png"_s, u"icon.dm.truck.png"_s},
        {u"icon.dm.truck2.png"_s, u"icon.dm.truck.png"_s},
        {u"icon.dm.truck3.png"_s, u"icon.dm.truck.png"_s},
        {u"icon.dm.mail2.png"_s, u"icon.dm.mail.png"_s},
        {u"icon.dm.mail3.png"_s, u"icon.dm.mail.png"_s},
        {u"icon.dm.box2.png"_s, u"icon.dm.box.png"_s},
        {u"icon.dm.box3.png"_s, u"icon.dm.box.png"_s},
        {u"icon.dm.box4.png"_s, u"icon.dm.box.png"_s},
        {u"icon.dm.box5.png"_s, u"icon.dm.box.png"_s},
        {u"icon.dm.box6.png"_s, u"icon.dm.box.png"_s},
        {u"icon.dm.box7.png"_s, u"icon.dm.box.png"_s},
        {u"icon.dm.fedex2.png"_s, u"icon.dm.fedex.png"_s},
    };
    return merged.value(name, name);
}

static QString withSvgExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) + u".svg"_s;
}

// The shipment's icon as the cart shows it: the base picture, its SVG form when the templates
// have one; copied into "_qxsc/" from the templates, or from the site's own "_imgcart/", where
// the icons the user added are kept with the site.
static QString deliveryIcon(const TQxCartRun &run, const TXMLTag *shipment)
{
    QString icon =
        baseIcon(plainFileName(QxSettings::Get(shipment, QxElementRows::kRowShopShipping_Icon)));
    if (icon.isEmpty())
        return icon;
    const QString svg = withSvgExtension(icon);
    if (QFileInfo(run.Templates + svg).isFile())
        icon = svg;
    const QString siteIcons = run.Site.FDirData + u"_imgcart/"_s;
    if (QFileInfo(run.Templates + icon).isFile())
        CopyCartFile(run.Templates + icon, run.Folder + icon);
    else if (!run.Site.FDirData.isEmpty() && QFileInfo(siteIcons + icon).isFile())
        CopyCartFile(siteIcons + icon, run.Folder + icon);
    return icon;
}

static QString zoneRow(const TQxCartRun &run, const TXMLTag *zone, const QString &icon)
{
    QString codes = QxSettings::Get(zone, QxElementRows::kRowShopZone_Countries);
    codes.replace(u';', u',');
    // The client shows the description as markup.
    const QString description =
        HTMLEscapeAttr(QxSettings::Get(run.Site, zone, QxElementRows::kRowShopZone_Description));
    const QStringList items = {
        CartText(codes),
        CartText(rateText(zone, u"ratesA"_s)),
        CartText(rateText(zone, u"ratesW"_s)),
        CartText(rateText(zone, u"ratesQ"_s)),
        CartText(QxSettings::Get(zone, QxElementRows::kRowShopZone_Taxes)),
        CartText(description),
        CartText(icon),
    };
    return u'[' + items.join(u',') + u']';
}

static bool isUsed(const TXMLTag *tag)
{
    return tag->GetAttr(u"used"_s) == QLatin1String("yes");
}

QString ShipmentUid(const TQxSite &site, const TXMLTag *shipment)
{
    const QString stored = QxSettings::Get(shipment, QxElementRows::kRowShopShipping_Uid);
    if (stored.isEmpty() && shipment) {
        // Shipments of older versions have no uid. A random one would change at every build, so
        // that an order placed on a page of before names a mode the catalogue no longer knows.
        const TXMLTag *list = shipment->Parent();
        QStringList taken;
        qsizetype place = 0;
        for (const TXMLTag *other : list ? list->FindTags(u"shipment"_s) : TXMLTags()) {
            if (other == shipment)
                place = taken.size();
            taken.append(QxSettings::Get(other, QxElementRows::kRowShopShipping_Uid));
        }
        const QString seed = site.UniqueID() + u"/shipment/"_s + QString::number(place);
        for (int attempt = 0;; ++attempt) {
            const QString made =
                u"dm"_s +
                MakeAlphaCode(6, attempt == 0 ? seed : seed + u'/' + QString::number(attempt));
            if (!taken.contains(made))
                return made;
        }
    }
    return stored;
}

static QString shipmentLine(const TQxCartRun &run, const TXMLTag *shipment)
{
    const QString uid = ShipmentUid(run.Site, shipment);
    QString line =
        u"[ "_s + CartText(uid) + u',' +
        CartText(QxSettings::Get(run.Site, shipment, QxElementRows::kRowShopShipping_Name)) + u',' +
        CartText(QxSettings::Get(shipment, QxElementRows::kRowShopShipping_Mode)) + u", ["_s + CRLF;

    const QString icon = deliveryIcon(run, shipment);
    TXMLTags zones;
    if (const TXMLTag *list = shipment->FindTag(u"shipping_zones"_s)) {
        for (TXMLTag *zone : list->FindTags(u"shipping_zone"_s)) {
            if (isUsed(zone))
                zones.append(zone);
        }
    }
    for (qsizetype i = 0; i < zones.size(); ++i)
        line += zoneRow(run, zones[i], icon) + (i + 1 < zones.size() ? u","_s : QString()) + CRLF;

    line += u"],"_s + CartBool(QxSettings::Get(shipment, QxElementRows::kRowShopShipping_NoRebate));
    if (QxSettings::Get(shipment, QxElementRows::kRowShopShipping_Widget)
            .contains(u"WID_MONDIALRELAY"_s)) {
        // The shared test account stands in for a code the merchant has not set.
        static const QString testCode = u"LLKSUU  "_s;
        QString code =
            QxSettings::GetOr(shipment, QxElementRows::kRowShopShipping_RelayCode, testCode);
        if (code.isEmpty() || code.startsWith(u"LLKSUU"_s))
            code = testCode;
        line += u",[],"_s + CartText(u"WID_MONDIALRELAY:"_s + code);
    }
    return line + u']';
}

QString BuildDeliveryModesList(TQxCartRun &run)
{
    const TXMLTag *shipments = run.Site.FXMLData->FindTag(u"site.shopcart.shipments"_s);
    if (!shipments)
        return QString();
    QStringList lines;
    for (const TXMLTag *shipment : shipments->FindTags(u"shipment"_s)) {
        if (isUsed(shipment))
            lines.append(shipmentLine(run, shipment));
    }
    return lines.isEmpty() ? QString() : lines.join(u","_s + CRLF) + CRLF;
}

QString BuildPaymentModesList(TQxCartRun &run)
{
    QString list;
    const TXMLTags payments = run.Site.GetXmlPayments();
    // Disabled modes keep their place in the numbering: the ids of the others must not move
    // when one is switched off.
    for (qsizetype index = 0; index < payments.size(); ++index) {
        TQxPayment mode(payments[index]);
        if (!mode.Enabled())
            continue;
        list += mode.GetPayment_SC_PAYMODE(int(index)) + u',' + CRLF;
        GeneratePaymentScripts(run.Gen, mode);
    }
    if (list.endsWith(u',' + CRLF))
        list.chop(3);
    return list;
}

QString DateToCartText(TDateTime date, bool compact)
{
    // The date part alone decides: a date that was never set is day 0, whatever its time.
    const TDateTimeParts parts = DecodeDateTime(date);
    const TDateTimeParts zero = DecodeDateTime(0);
    if (parts.Year == zero.Year && parts.Month == zero.Month && parts.Day == zero.Day)
        return QString();
    const QDate day(parts.Year, parts.Month, parts.Day);
    return compact ? day.toString(QStringLiteral("yyyyMMdd"))
                   : QLocale::system().toString(day, QLocale::ShortFormat);
}
