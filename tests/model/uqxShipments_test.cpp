/*
 * Checks the shipments of a shop from their XML through editing to the text the cart receives. The
 * ShipmentsTest cases read the element into TQxShipmentNode values, write them back and compare
 * the XML, with a second language in one case. The ShipmentRates cases work without a site: rows
 * of "limit:price" are added or modified, the limits of a TQxRateTable are checked and stored, and
 * rows are worded for display. The last fixtures cover preset files and icon names, and the
 * delivery list built for the cart from written shipments.
 */
#include "model/uqxShipments.h"

#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxModeLists.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/CartFixture.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QDir>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace uqxShipments_test {

namespace {

// Two shipments as the page writes them: a relay shipment with a code of its own, used, with a
// used zone whose amount table has every limit and whose quantity table has a minimum only; a
// parcel shipment, not used, whose widget-less code must not survive.
const QString kShipments =
    u"<shipments>"
    "<shipment used=\"yes\"><uid>Ab3dE</uid><name>Relay</name><mode>order</mode>"
    "<iconfilename>icon.dm.relay.png</iconfilename><widget>WID_MONDIALRELAY</widget>"
    "<mrcode>BDTEST13</mrcode><noreb>1</noreb><shipping_zones>"
    "<shipping_zone used=\"yes\"><zonename>Near</zonename><description>Two days</description>"
    "<zones>FR;BE</zones><taxes>t1,t2</taxes>"
    "<ratesA><values>20:0/5:4.5/0:7.9</values><max>100</max>"
    "<unitvalue_beyong_max>0.5</unitvalue_beyong_max><min>1</min></ratesA>"
    "<ratesW><values></values><max></max><unitvalue_beyong_max></unitvalue_beyong_max></ratesW>"
    "<ratesQ><values>3:2/0:4</values><max></max><unitvalue_beyong_max></unitvalue_beyong_max>"
    "<min>2</min></ratesQ></shipping_zone>"
    "<shipping_zone used=\"no\"><zonename></zonename><description></description>"
    "<zones>DE</zones><taxes></taxes>"
    "<ratesA><values></values><max></max><unitvalue_beyong_max></unitvalue_beyong_max></ratesA>"
    "<ratesW><values></values><max></max><unitvalue_beyong_max></unitvalue_beyong_max></ratesW>"
    "<ratesQ><values></values><max></max><unitvalue_beyong_max></unitvalue_beyong_max></ratesQ>"
    "</shipping_zone></shipping_zones></shipment>"
    "<shipment used=\"no\"><uid>Zz9yX</uid><name>Parcel</name><mode>prod</mode>"
    "<iconfilename></iconfilename><widget></widget><noreb>0</noreb><shipping_zones/>"
    "</shipment></shipments>"_s;

// Each test must assign site before it calls a helper, since they all go through it. The XML is
// looked up again on each call, so the helpers see the tree as the last write left it.
class ShipmentsTest : public SiteTest
{
protected:
    TXMLTag *shopcart() { return site->FXMLData->FindTag(u"site.shopcart"_s); }
    QString shipmentsXml() { return shopcart()->FindTag(u"shipments"_s)->GenerateXML(); }
    QList<TQxShipmentNode> read() { return ReadShipments(*site, SiteShipmentsElement(*site)); }
    // The list is taken by value, so the caller's nodes stay as they were and can be checked after
    // the write.
    void write(QList<TQxShipmentNode> nodes) { WriteShipments(*site, shopcart(), nodes); }

    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(ShipmentsTest, LoadedAndSavedUnchangedTheElementIsByteIdentical)
{
    site = openSite(u"<general><lcid>1033</lcid></general><shopcart>"_s + kShipments +
                    u"</shopcart>"_s);
    // Taken before the write, which works on the same tree. Both texts come from GenerateXML, so
    // the comparison is between two generated forms and not with the literal above.
    const QString before = shipmentsXml();
    const QList<TQxShipmentNode> nodes = read();
    ASSERT_EQ(nodes.size(), 2);
    write(nodes);
    EXPECT_EQ(shipmentsXml(), before);

    // An empty minimum is left out; an empty maximum and additional price are written.
    const TXMLTag *zone = shopcart()->FindTag(u"shipments.shipment.shipping_zones.shipping_zone"_s);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->FindTag(u"ratesW.min"_s), nullptr);
    EXPECT_NE(zone->FindTag(u"ratesW.max"_s), nullptr);
    EXPECT_NE(zone->FindTag(u"ratesW.unitvalue_beyong_max"_s), nullptr);
    // The minimum sits in the table of its own kind: the quantity table has 2, while the amount
    // table has 1.
    EXPECT_EQ(nodes[0].zones[0].data.sdRates[rmQuantity].min, u"2"_s);
}

TEST_F(ShipmentsTest, OnlyTheRelayWidgetKeepsAClientCode)
{
    site = openSite(
        u"<general><lcid>1033</lcid></general><shopcart><shipments>"
        "<shipment used=\"yes\"><uid>a1b2c</uid><widget>WID_MONDIALRELAY</widget></shipment>"
        "<shipment used=\"yes\"><uid>d3e4f</uid><widget></widget><mrcode>OTHER1</mrcode>"
        "</shipment><shipment used=\"yes\"><name>No uid</name></shipment>"
        "</shipments></shopcart>"_s);
    QList<TQxShipmentNode> nodes = read();
    ASSERT_EQ(nodes.size(), 3);
    // A relay shipment without a code receives a default one. Its two trailing blanks belong to it
    // and must survive the write, as checked again below.
    EXPECT_EQ(nodes[0].data.sdMRCode, u"LLKSUU  "_s);
    EXPECT_EQ(nodes[1].data.sdMRCode, QString());
    // A shipment stored without a uid is given one of five characters on reading, and a missing
    // mode reads as "order".
    EXPECT_EQ(nodes[2].data.sdUID.size(), 5);
    EXPECT_EQ(nodes[2].data.sdMode, u"order"_s);

    write(nodes);
    const TXMLTags written = shopcart()->FindTag(u"shipments"_s)->FindTags(u"shipment"_s);
    EXPECT_EQ(written[0]->ReadString(u"mrcode"_s), u"LLKSUU  "_s);
    // The code was dropped when read, so the write leaves out the element instead of writing an
    // empty one.
    EXPECT_EQ(written[1]->FindTag(u"mrcode"_s), nullptr);
}

TEST_F(ShipmentsTest, EachLanguageKeepsItsOwnNameWhateverItHolds)
{
    // Some names hold text that looks like a closing tag or like markup. It must be treated as
    // plain characters and not end an element early or spill into another language.
    site = openSite(
        u"<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
        "<languages><de><disabled>0</disabled></de><it><disabled>0</disabled></it></languages>"
        "</multilingual><shopcart><shipments><shipment used=\"yes\"><uid>a1b2c</uid>"
        "<name>Post &lt;/name-de&gt;x</name><name-de>Deutsche &lt;b&gt;Post</name-de>"
        "<name-it>Posta</name-it><shipping_zones><shipping_zone used=\"no\">"
        "<zonename>Home</zonename><zonename-de>Inland</zonename-de><zones>FR</zones>"
        "</shipping_zone></shipping_zones></shipment></shipments></shopcart>"_s);
    // Makes German the edited language. From here reading puts the content of name-de into sdName,
    // and writing sends sdName back there.
    site->SetFMLVars(u"de"_s, false);
    ASSERT_EQ(site->FML_LangISO639Ext, u"-de"_s);

    QList<TQxShipmentNode> nodes = read();
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0].data.sdName, u"Deutsche <b>Post"_s);
    nodes[0].data.sdName = u"Paket </name-it> Dienst"_s;
    write(nodes);
    // A second round trip from the XML just written shows that escaping neither builds up nor gets
    // lost when saves are repeated.
    write(read());

    const TXMLTag *shipment = shopcart()->FindTag(u"shipments.shipment"_s);
    // Editing the German name leaves the main-language and Italian names alone, and the zone names
    // keep their languages in the same way.
    EXPECT_EQ(shipment->ReadString(u"name"_s), u"Post </name-de>x"_s);
    EXPECT_EQ(shipment->ReadString(u"name-de"_s), u"Paket </name-it> Dienst"_s);
    EXPECT_EQ(shipment->ReadString(u"name-it"_s), u"Posta"_s);
    EXPECT_EQ(shipment->ReadString(u"shipping_zones.shipping_zone.zonename"_s), u"Home"_s);
    EXPECT_EQ(shipment->ReadString(u"shipping_zones.shipping_zone.zonename-de"_s), u"Inland"_s);

    // Without a main-language name, the bare name is the one of the language being edited, so
    // that a reader without language still finds one.
    nodes = read();
    // The empty key in sdMLNames stands for the main language.
    nodes[0].data.sdMLNames.remove(QString());
    write(nodes);
    shipment = shopcart()->FindTag(u"shipments.shipment"_s);
    EXPECT_EQ(shipment->ReadString(u"name"_s), u"Paket </name-it> Dienst"_s);
    EXPECT_EQ(shipment->ReadString(u"name-it"_s), u"Posta"_s);
}

// AddOrModifyRateRow works on rows of "limit:price" kept in increasing order of limit. A refusal
// must leave the rows exactly as they were, which is why the refused cases expect their starting
// rows again.
TEST(ShipmentRates, AddingAndModifyingRowsKeepTheTableIncreasing)
{
    // A selected of -1 means that no row is chosen, which is fine for adding but refused for
    // modifying. limitDecimals is the number of places the limit is rounded to, 0 for quantities.
    struct Case
    {
        const char *what;
        QStringList rows;
        int selected;
        bool add;
        QString limit, price;
        TQxRateTable table;
        int limitDecimals;
        TQxRateRefusal refusal;
        QStringList after;
    };
    const TQxRateTable none;
    const TQxRateTable max20{{}, u"20"_s, {}, {}};
    // The fields are the stored rows, the maximum, the additional price and the minimum, in that
    // order. Here the minimum 7 lies above the maximum 5, so even a good limit of 2 is refused.
    const TQxRateTable max5min7{{}, u"5"_s, {}, u"7"_s};
    const QStringList first{u"0:7.9"_s};
    const QStringList two{u"0:7.9"_s, u"5:4.5"_s};
    // Limits compare as numbers, so "5.00" repeats 5, but a row modified in place is not a
    // duplicate of itself. A limit must be strictly below the maximum: 20 is refused when the
    // maximum is 20. With no decimals, 2.6 is rounded to 3 before it is stored.
    const QList<Case> cases = {
        {"a limit above the start", first, -1, true, u"5"_s, u"4.50"_s, none, 2,
         TQxRateRefusal::None, two},
        {"a limit between",
         two,
         -1,
         true,
         u"2.5"_s,
         u"6"_s,
         none,
         2,
         TQxRateRefusal::None,
         {u"0:7.9"_s, u"2.5:6"_s, u"5:4.5"_s}},
        {"a second limit 5", two, -1, true, u"5.00"_s, u"3"_s, none, 2, TQxRateRefusal::Duplicate,
         two},
        {"5 modified in place",
         two,
         1,
         false,
         u"5"_s,
         u"4"_s,
         none,
         2,
         TQxRateRefusal::None,
         {u"0:7.9"_s, u"5:4"_s}},
        {"0 modified into 5", two, 0, false, u"5"_s, u"4"_s, none, 2, TQxRateRefusal::Duplicate,
         two},
        {"modify without a row", two, -1, false, u"1"_s, u"1"_s, none, 2,
         TQxRateRefusal::NoSelection, two},
        {"the limit at the maximum", first, -1, true, u"20"_s, u"1"_s, max20, 2,
         TQxRateRefusal::LimitNotBelowMax, first},
        {"a limit beyond the maximum", first, -1, true, u"25"_s, u"1"_s, max20, 2,
         TQxRateRefusal::LimitNotBelowMax, first},
        {"a minimum beyond the maximum", first, -1, true, u"2"_s, u"1"_s, max5min7, 2,
         TQxRateRefusal::MinNotBelowMax, first},
        {"quantities are whole",
         first,
         -1,
         true,
         u"2.6"_s,
         u"1"_s,
         none,
         0,
         TQxRateRefusal::None,
         {u"0:7.9"_s, u"3:1"_s}},
        {"a limit that is no number", first, -1, true, u"5a"_s, u"1"_s, none, 2,
         TQxRateRefusal::LimitNotNumber, first},
        {"a price that is no number", first, -1, true, u"5"_s, u""_s, none, 2,
         TQxRateRefusal::PriceNotNumber, first},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rows and selection are both changed by the call, so it gets copies and the case keeps
        // its starting values.
        QStringList rows = c.rows;
        int selected = c.selected;
        EXPECT_EQ(AddOrModifyRateRow(rows, selected, c.add, c.limit, c.price, c.table,
                                     c.limitDecimals, 2),
                  c.refusal);
        EXPECT_EQ(rows, c.after);
        // After a success, selected points to the new or changed row. For 2.5 put between 0 and 5
        // that is row 1, not the last one.
        if (c.refusal == TQxRateRefusal::None) {
            EXPECT_EQ(GetRateRow(rows, selected).limit, RateNumberText(c.limit, c.limitDecimals));
        }
    }
    // The stored text runs the other way round from the rows: highest limit first, joined by
    // slashes. Reading it back restores the increasing order.
    EXPECT_EQ(RateRowsText(two), u"5:4.5/0:7.9"_s);
    EXPECT_EQ(RateRowsFromText(u"5:4.5/0:7.9"_s), two);
    EXPECT_EQ(RateNumberText(u"7.90"_s, 2), u"7.9"_s);
    // Superfluous zeros at either end are dropped when a row is read: 07.900 becomes 7.9.
    const TQxRateRow row = GetRateRow({u"0.50:07.900"_s}, 0);
    EXPECT_EQ(row.limit, u"0.5"_s);
    EXPECT_EQ(row.price, u"7.9"_s);
    // A row without a colon and an index past the end both give empty texts.
    EXPECT_EQ(GetRateRow({u"no colon"_s}, 0).limit, QString());
    EXPECT_EQ(GetRateRow(two, 5).price, QString());
}

TEST(ShipmentRates, TheLimitsAreCheckedAgainstTheRowsAndStoredAsNumbers)
{
    struct Case
    {
        const char *what;
        QString max, min, beyond;
        TQxRateRefusal refusal;
    };
    // The highest row starts at 5, so a maximum of 5 is refused: it has to lie above the rows and
    // above the minimum. An exponent as in "1e3" or a minus sign does not count as a number here.
    const QStringList rows{u"0:7.9"_s, u"5:4.5"_s};
    const QList<Case> cases = {
        {"a maximum at the highest row", u"5"_s, {}, {}, TQxRateRefusal::MaxNotAboveOthers},
        {"a minimum at the maximum", u"10"_s, u"10"_s, {}, TQxRateRefusal::MaxNotAboveOthers},
        {"an additional price alone", {}, {}, u"1"_s, TQxRateRefusal::BeyondWithoutMax},
        {"a maximum that is no number", u"1e3"_s, {}, {}, TQxRateRefusal::MaxNotNumber},
        {"a minimum that is no number", u"10"_s, u"-1"_s, {}, TQxRateRefusal::MinNotNumber},
        {"an additional price that is no number",
         u"10"_s,
         {},
         u"x"_s,
         TQxRateRefusal::BeyondNotNumber},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every field starts filled and different from what is typed, so a refusal that had
        // already stored one of the limits would show in the comparison.
        TQxRateTable table{u"5:4.5/0:7.9"_s, u"50"_s, u"2"_s, u"1"_s};
        const TQxRateTable before = table;
        EXPECT_EQ(SaveRateLimits(table, rows, c.max, c.min, c.beyond), c.refusal);
        EXPECT_EQ(table, before);
    }
    TQxRateTable table{u"5:4.5/0:7.9"_s, u"50"_s, u"2"_s, u"1"_s};
    // The arguments go maximum, minimum, additional price, while the table holds the additional
    // price before the minimum. Blanks around a number are ignored, and an empty minimum clears
    // the stored 1.
    EXPECT_EQ(SaveRateLimits(table, rows, u" 20 "_s, {}, u"0.5"_s), TQxRateRefusal::None);
    EXPECT_EQ(table, (TQxRateTable{u"5:4.5/0:7.9"_s, u"20"_s, u"0.5"_s, {}}));
    // The cart text puts maximum and additional price in brackets before the rows. With no limits
    // set the brackets disappear, as the last check shows.
    EXPECT_EQ(CartRateText(table), u"(20:0.5)5:4.5/0:7.9"_s);
    EXPECT_EQ(SaveRateLimits(table, rows, {}, {}, {}), TQxRateRefusal::None);
    EXPECT_EQ(table, (TQxRateTable{u"5:4.5/0:7.9"_s, {}, {}, {}}));
    EXPECT_EQ(CartRateText(table), u"5:4.5/0:7.9"_s);
}

TEST(ShipmentRates, UnderACommaLocaleTypedNumbersAreStoredWithADot)
{
    // A default-constructed QLocale is a copy of the current default. It is put back at the end
    // because setDefault acts on the whole process and would change how later tests read numbers.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    double value = 0;
    EXPECT_TRUE(ReadRateNumber(u"7,5"_s, value));
    EXPECT_DOUBLE_EQ(value, 7.5);
    // Only one decimal comma is accepted.
    EXPECT_FALSE(ReadRateNumber(u"7,5,1"_s, value));
    QStringList rows{u"0:7.9"_s};
    int selected = -1;
    EXPECT_EQ(AddOrModifyRateRow(rows, selected, true, u"2,5"_s, u"3,25"_s, {}, 2, 2),
              TQxRateRefusal::None);
    EXPECT_EQ(rows.last(), u"2.5:3.25"_s);
    TQxRateTable table;
    EXPECT_EQ(SaveRateLimits(table, rows, u"10,5"_s, u"0,5"_s, u"1,2"_s), TQxRateRefusal::None);
    // The rows passed to SaveRateLimits serve for checking only: the table's own row text stays
    // empty, although rows holds two entries.
    EXPECT_EQ(table, (TQxRateTable{{}, u"10.5"_s, u"1.2"_s, u"0.5"_s}));
    QLocale::setDefault(previous);
}

TEST(ShipmentRates, RowsAreDrawnInTheSiteNumberAndCurrencyForms)
{
    // The fields are the decimal sign, the currency text, whether it goes before the number, and
    // the weight unit. The blanks before € and kg are part of these texts, as the caption adds
    // none.
    const TQxRateFormat after{u","_s, u" €"_s, false, u" kg"_s};
    EXPECT_EQ(RateRowCaption(u"0:7.9"_s, rmAmount, u"order amount"_s, after),
              u"If the order amount is > 0 € then the shipping amount is = 7,9 €"_s);
    EXPECT_EQ(RateRowCaption(u"2.5:3"_s, rmWeight, u"order weight"_s, after),
              u"If the order weight is > 2,5 kg then the shipping amount is = 3 €"_s);
    const TQxRateFormat before{u"."_s, u"$"_s, true, {}};
    // A quantity is shown without a unit, and the currency goes directly before the price.
    EXPECT_EQ(RateRowCaption(u"3:1.5"_s, rmQuantity, u"order quantity"_s, before),
              u"If the order quantity is > 3 then the shipping amount is = $1.5"_s);
}

class ShipmentPresetsTest : public TempHomeTest
{};

// Of the pick-up presets just one is offered: that of the language asked for, or the English one
// when there is none, as for "de". The other XML presets are listed for either language, in name
// order, and notes.txt is left out.
TEST_F(ShipmentPresetsTest, ThePickUpPresetOfTheInterfaceLanguageIsOfferedElseTheEnglishOne)
{
    const QString folder = filePath(u"presets/"_s);
    QDir().mkpath(folder);
    for (const char *name : {"pickup-en.xml", "pickup-fr.xml", "pickup-it.xml", "post.xml",
                             "express.xml", "notes.txt"})
        WriteBytes(folder + QLatin1String(name), "<shipments/>");
    EXPECT_EQ(ShipmentPresetFiles(folder, u"fr"_s),
              (QStringList{u"express.xml"_s, u"pickup-fr.xml"_s, u"post.xml"_s}));
    EXPECT_EQ(ShipmentPresetFiles(folder, u"de"_s),
              (QStringList{u"express.xml"_s, u"pickup-en.xml"_s, u"post.xml"_s}));

    // The icon name gets a fixed prefix and a png ending whatever the picture's type. Capitals,
    // blanks and accents are changed as well: "Mon Vélo" becomes "mon-velo".
    EXPECT_EQ(UserShipmentIconName(u"/pictures/truck.jpg"_s), u"icon.dm._truck.png"_s);
    EXPECT_EQ(UserShipmentIconName(u"/pictures/Mon Vélo.webp"_s), u"icon.dm._mon-velo.png"_s);
    // A name that leads out of the icon folder gives an empty path.
    EXPECT_EQ(ShipmentIconPath(u"../../etc/passwd"_s), QString());
}

// Uses the presets folder of the program itself, so each of the six languages needs its own
// pick-up file there and at least two more presets beside it.
TEST_F(ShipmentPresetsTest, TheProgramPresetsAreShipmentsOfTheirLanguage)
{
    const QString folder = ShipmentPresetsFolder();
    for (const char *language : {"en", "fr", "es", "it", "pt", "de"}) {
        SCOPED_TRACE(language);
        const QStringList files = ShipmentPresetFiles(folder, QLatin1String(language));
        EXPECT_TRUE(files.contains(u"pickup-"_s + QLatin1String(language) + u".xml"_s))
            << files.join(u' ').toStdString();
        EXPECT_GE(files.size(), 3);
    }
}

class ShipmentsCartTest : public CartTest
{};

TEST_F(ShipmentsCartTest, ASavedZoneReachesTheCartAsMaximumUnitMinimumThenRows)
{
    openShop(u"<shopcart></shopcart>"_s);
    TShipmentData shipment;
    shipment.sdUID = u"Ab3dE"_s;
    shipment.sdName = u"Post"_s;
    shipment.sdMode = u"order"_s;
    TShipmentData zone;
    zone.sdName = u"Near"_s;
    zone.sdZones = u"FR;BE"_s;
    // Each table is given as rows, maximum, additional price and minimum. The three kinds differ
    // in which limits they have, so each form of the cart text occurs.
    zone.sdRates[rmAmount] = {u"20:0/5:4.5/0:7.9"_s, u"100"_s, u"0.5"_s, u"1"_s};
    zone.sdRates[rmWeight] = {u"2:3/0:5"_s, {}, {}, {}};
    zone.sdRates[rmQuantity] = {u"0:4"_s, u"10"_s, {}, u"2"_s};
    // A copy with another country that is written as not used. It must not reach the cart, so DE
    // is absent from the expected text.
    TShipmentData unused = zone;
    unused.sdZones = u"DE"_s;
    QList<TQxShipmentNode> nodes = {{shipment, true, {{zone, true, {}}, {unused, false, {}}}}};
    WriteShipments(*site, site->FXMLData->FindTag(u"site.shopcart"_s), nodes);

    const auto gen = generation(u"preview"_s);
    TQxCartRun run(*gen);
    QDir().mkpath(run.Folder);
    // The amount limits read (maximum:additional price?minimum), here (100:0.5?1). The weight
    // table has no limits and so no brackets, and the quantity table has no additional price,
    // which leaves (10?2). The countries are separated by commas here, although the zone stores
    // them with semicolons.
    EXPECT_EQ(BuildDeliveryModesList(run),
              u"[ \"Ab3dE\",\"Post\",\"order\", [\r\n"
              "[\"FR,BE\",\"(100:0.5?1)20:0/5:4.5/0:7.9\",\"2:3/0:5\",\"(10?2)0:4\",\"\",\"\","
              "\"\"]\r\n],false]\r\n"_s);
}

} // namespace uqxShipments_test
