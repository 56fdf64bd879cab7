/*
 * Checks the delivery and payment lists that go into the cart's data script, the files that
 * building them copies or writes, and the date text of the cart. Small helpers write shop settings
 * as XML; the fixture opens a shop with them, builds a list in a preview run and answers its text.
 * That text is compared literally, or run by node and compared as JSON where quoting matters. The
 * shop must be open before a list is built, and files placed between the two steps are part of the
 * input. Tests that need node's verdict come after the literal checks or skip when it is missing.
 */
#include "generator/site/uqxModeLists.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/CartFixture.h"
#include "support/FileBytes.h"
#include "support/GenerationSource.h"
#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace uqxModeLists_test {

namespace {

// A rate table element; empty parts are left out.
QString Rates(const QString &table, const QString &max, const QString &values,
              const QString &beyond = {}, const QString &min = {})
{
    // Rates("ratesW", "1;5", "3;7") gives <ratesW><max>1;5</max><values>3;7</values></ratesW>. The
    // table name becomes the element name, so it must be a valid one.
    QString xml = u'<' + table + u'>';
    const auto add = [&xml](const QString &name, const QString &value) {
        // An empty value leaves the element out altogether, so this helper can't make an empty
        // <max></max>; use Child() for that.
        if (!value.isEmpty())
            xml += u"<%1>%2</%1>"_s.arg(name, XmlText(value));
    };
    add(u"max"_s, max);
    add(u"values"_s, values);
    add(u"unitvalue_beyong_max"_s, beyond);
    add(u"min"_s, min);
    return xml + u"</"_s + table + u'>';
}

QString Zone(const QString &codes, const QString &more = {}, const QString &used = u"yes"_s)
{
    // Only the codes are escaped. The other argument goes in as markup, since it holds the
    // elements made by Rates() and Child(); plain text passed there could break the settings.
    return u"<shipping_zone used=\"%1\"><zones>%2</zones>%3</shipping_zone>"_s.arg(
        used, XmlText(codes), more);
}

// A used shipment; its children as given (uid, name, zones ...).
QString Shipment(const QString &children, const QString &used = u"yes"_s)
{
    return u"<shipment used=\"%1\">%2</shipment>"_s.arg(used, children);
}

QString Child(const QString &name, const QString &value)
{
    // Unlike Rates(), this writes the element even for an empty value, which lets a test tell an
    // empty setting from an absent one. Both arguments are filled in at one go, so a "%1" inside
    // the value stays as it is.
    return u"<%1>%2</%1>"_s.arg(name, XmlText(value));
}

QString Zones(const QString &zones)
{
    return u"<shipping_zones>"_s + zones + u"</shipping_zones>"_s;
}

// A payment mode with a description, and a client script "pm.<id>.js" that its scripts step
// writes into "_qxsc/".
QString Payment(const QString &id, bool enabled, const QString &more = {})
{
    // The id goes unescaped into the name, the description and the script's file name, so it must
    // be plain text that suits all three. The extra argument is markup, such as <zones>FR</zones>.
    return u"<payment><name>%1</name><type>offline</type><enabled>%2</enabled>%3"
           "<fields><field name=\"payment_desc\"><value>Pay with %1</value></field></fields>"
           "<scriptfiles><scriptfile name=\"js\"><filename>pm.%1.js</filename></scriptfile>"
           "</scriptfiles></payment>"_s.arg(id, enabled ? u"1"_s : u"0"_s, more);
}

// The text as the cart shows a stored text: its CR LF as a line break of the markup.
QString Shown(QString text)
{
    // Only the CR LF pair is changed; a lone CR or LF stays. The text is taken by value because
    // replace() works in place.
    return text.replace(u"\r\n"_s, u"<br>"_s);
}

} // namespace

class ModeListsTest : public CartTest
{
protected:
    // Opens the shop with these shop settings and makes the list in a preview.
    QString deliveryList(const QString &shopcart)
    {
        openShop(u"<shopcart>"_s + shopcart + u"</shopcart>"_s);
        // Building is a step of its own so that a test can add files to the open site, or fix the
        // random source, after openShop() and before the list is made.
        return deliveryListOfOpenShop();
    }
    QString deliveryListOfOpenShop()
    {
        // The run is made from the generation, so the generation is declared first and outlives
        // it.
        const auto gen = generation(u"preview"_s);
        TQxCartRun run(*gen);
        // The folder has to be there for the files the list brings along. mkpath() also succeeds
        // when the folder already exists, so a test may build several lists in a row.
        QDir().mkpath(run.Folder);
        return BuildDeliveryModesList(run);
    }
    QString paymentList(const QString &payments)
    {
        openShop(u"<shopcart><payments>"_s + payments + u"</payments></shopcart>"_s);
        const auto gen = generation(u"preview"_s);
        TQxCartRun run(*gen);
        QDir().mkpath(run.Folder);
        return BuildPaymentModesList(run);
    }
    // The list as the cart's data script holds it, evaluated by node.
    static QJsonArray evaluated(const QString &list)
    {
        // The list is only the inside of an array: rows with commas between them. The added
        // brackets make it a complete value, and an empty list becomes an empty array instead of a
        // syntax error.
        QString error;
        const QJsonArray values =
            NodeValues(u"var list = ["_s + list + u"];"_s, {u"list"_s}, &error);
        // An ASSERT can't be used in a function that returns a value. After a script error the
        // check fails here with the list's text, and the caller gets an empty array, so callers
        // check the size before they index.
        EXPECT_EQ(error, QString()) << list.toStdString();
        return values.isEmpty() ? QJsonArray() : values.first().toArray();
    }
};

TEST_F(ModeListsTest, NoUsedShipment_GivesEmptyList)
{
    // Three ways to have nothing to deliver: no shipments element, an empty one, and a shipment
    // that is marked unused although its zone is used. A null and an empty QString compare equal
    // here.
    EXPECT_EQ(deliveryList(QString()), QString());
    EXPECT_EQ(deliveryList(u"<shipments/>"_s), QString());
    EXPECT_EQ(deliveryList(u"<shipments>"_s +
                           Shipment(Child(u"uid"_s, u"s1"_s) + Zones(Zone(u"FR"_s)), u"no"_s) +
                           u"</shipments>"_s),
              QString());
}

TEST_F(ModeListsTest, ShipmentWithoutUsedZone_EndsRightAfterItsHead)
{
    const QString unusedZone = Zones(Zone(u"FR"_s, {}, u"no"_s));
    // The first shipment has no zones element and the second only an unused zone; both must keep
    // the empty inner array, as the flag after it is found by position. The first also shows the
    // default mode "order" and the default flag false, which "pickup" and noreb 1 change in the
    // second.
    EXPECT_EQ(deliveryList(u"<shipments>"_s +
                           Shipment(Child(u"uid"_s, u"s1"_s) + Child(u"name"_s, u"Post"_s)) +
                           Shipment(Child(u"uid"_s, u"s2"_s) + Child(u"name"_s, u"Courier"_s) +
                                    Child(u"mode"_s, u"pickup"_s) + Child(u"noreb"_s, u"1"_s) +
                                    unusedZone) +
                           u"</shipments>"_s),
              u"[ \"s1\",\"Post\",\"order\", [\r\n],false],\r\n"
              "[ \"s2\",\"Courier\",\"pickup\", [\r\n],true]\r\n"_s);
}

TEST_F(ModeListsTest, ShipmentsWithZones_KeepTheRowLayout)
{
    // Only the picture without a number exists, while the shipment stores "icon.dm.truck2.png";
    // the rows must name the existing one.
    putTemplate(u"icon.dm.truck.png"_s, u"png"_s);
    // A zone row holds the codes, the texts of ratesA, ratesW and ratesQ, the taxes, the
    // description and the icon, in this order. "FR;BE;LU" becomes "FR,BE,LU", while the semicolons
    // within rates and taxes stay. The unused DE zone between the two used ones must leave neither
    // a row nor a stray comma.
    const QString first =
        Shipment(Child(u"uid"_s, u"s1"_s) + Child(u"name"_s, u"Post"_s) +
                 Child(u"iconfilename"_s, u"icon.dm.truck2.png"_s) +
                 Zones(Zone(u"FR;BE;LU"_s, Rates(u"ratesA"_s, u"100"_s, u"10"_s, u"2"_s, u"5"_s) +
                                               Rates(u"ratesW"_s, u"1;5"_s, u"3;7"_s) +
                                               Child(u"taxes"_s, u"t1;t2"_s) +
                                               Child(u"description"_s, u"2 to 3 days"_s)) +
                       Zone(u"DE"_s, {}, u"no"_s) +
                       Zone(u"*"_s, Rates(u"ratesQ"_s, QString(), u"4"_s) +
                                        Child(u"description"_s, u"Rest of the world"_s))));
    // A zone with codes alone still gets seven fields, the other six empty, so the positions don't
    // shift.
    const QString second =
        Shipment(Child(u"uid"_s, u"s2"_s) + Child(u"name"_s, u"Store"_s) + Zones(Zone(u"FR"_s)));
    const QString list = deliveryList(u"<shipments>"_s + first + second + u"</shipments>"_s);
    // The literal text pins the line breaks and the commas: one between rows, none after the last.
    // This check runs without node too.
    EXPECT_EQ(list, u"[ \"s1\",\"Post\",\"order\", [\r\n"
                    "[\"FR,BE,LU\",\"(100:2?5)10\",\"(1;5)3;7\",\"\",\"t1;t2\",\"2 to 3 days\","
                    "\"icon.dm.truck.png\"],\r\n"
                    "[\"*\",\"\",\"\",\"4\",\"\",\"Rest of the world\",\"icon.dm.truck.png\"]\r\n"
                    "],false],\r\n"
                    "[ \"s2\",\"Store\",\"order\", [\r\n"
                    "[\"FR\",\"\",\"\",\"\",\"\",\"\",\"\"]\r\n"
                    "],false]\r\n"_s);

    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    const QJsonArray zone = {u"FR,BE,LU"_s, u"(100:2?5)10"_s, u"(1;5)3;7"_s,         u""_s,
                             u"t1;t2"_s,    u"2 to 3 days"_s, u"icon.dm.truck.png"_s};
    const QJsonArray world = {
        u"*"_s, u""_s, u""_s, u"4"_s, u""_s, u"Rest of the world"_s, u"icon.dm.truck.png"_s};
    const QJsonArray store = {u"FR"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s};
    // The single zone is wrapped in a QJsonValue because braces around one QJsonArray may be taken
    // as a copy of it, which would lose a level of nesting. With two zones there is no such doubt.
    const QJsonArray expected = {
        QJsonArray{u"s1"_s, u"Post"_s, u"order"_s, QJsonArray{zone, world}, false},
        QJsonArray{u"s2"_s, u"Store"_s, u"order"_s, QJsonArray{QJsonValue(store)}, false}};
    EXPECT_EQ(evaluated(list), expected);
}

TEST_F(ModeListsTest, RateText_TakesStepsOnlyWithBothMaxAndValues)
{
    struct Case
    {
        const char *what;
        QString table;
        QString expected;
    };
    // The full form is (max:beyond?min)values, and the beyond and min parts drop out with their
    // signs when absent. Without values nothing is written, even with max, beyond and min given.
    // Without max the values stand alone: values 10, beyond 2 and min 5 give just "10".
    const QList<Case> cases = {
        {"max, beyond, min and values", Rates(u"ratesA"_s, u"100"_s, u"10"_s, u"2"_s, u"5"_s),
         u"(100:2?5)10"_s},
        {"max and values", Rates(u"ratesA"_s, u"100;200"_s, u"10;8"_s), u"(100;200)10;8"_s},
        {"min without beyond", Rates(u"ratesA"_s, u"100"_s, u"10"_s, {}, u"5"_s), u"(100?5)10"_s},
        {"max without values", Rates(u"ratesA"_s, u"100"_s, {}, u"2"_s, u"5"_s), u""_s},
        {"values without max", Rates(u"ratesA"_s, {}, u"10"_s, u"2"_s, u"5"_s), u"10"_s},
        {"no table", QString(), u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString list = deliveryList(
            u"<shipments>"_s + Shipment(Child(u"uid"_s, u"s1"_s) + Zones(Zone(u"FR"_s, c.table))) +
            u"</shipments>"_s);
        // The rate is the second field of the zone row; the five after it stay empty. The shipment
        // has no name, so its second field is empty as well.
        EXPECT_EQ(list, u"[ \"s1\",\"\",\"order\", [\r\n[\"FR\",\"%1\",\"\",\"\",\"\",\"\",\"\"]"
                        "\r\n],false]\r\n"_s.arg(c.expected));
    }
}

TEST_F(ModeListsTest, MondialRelayWidget_CarriesTheAccountCode)
{
    struct Case
    {
        const char *what;
        QString children;
        // What the row holds between its flag and the closing bracket; empty when the row ends
        // with the flag.
        QString expectedTail;
    };
    const QString widget = Child(u"widget"_s, u"WID_MONDIALRELAY"_s);
    // A missing code, an empty one and "LLKSUU12" all give "LLKSUU" with two spaces after it, and
    // the spaces are part of the expected text. Another code is taken as stored, without padding:
    // "AB" stays "AB". The widget setting may name several widgets, separated by a space. Without
    // this widget the row keeps five elements instead of seven, whatever code is stored.
    const QList<Case> cases = {
        {"no code", widget, u",[],\"WID_MONDIALRELAY:LLKSUU  \""_s},
        {"empty code", widget + Child(u"mrcode"_s, QString()),
         u",[],\"WID_MONDIALRELAY:LLKSUU  \""_s},
        {"test code with a suffix", widget + Child(u"mrcode"_s, u"LLKSUU12"_s),
         u",[],\"WID_MONDIALRELAY:LLKSUU  \""_s},
        {"own code", widget + Child(u"mrcode"_s, u"BDTEST13"_s),
         u",[],\"WID_MONDIALRELAY:BDTEST13\""_s},
        {"widget among others",
         Child(u"widget"_s, u"WID_OTHER WID_MONDIALRELAY"_s) + Child(u"mrcode"_s, u"AB"_s),
         u",[],\"WID_MONDIALRELAY:AB\""_s},
        {"other widget", Child(u"widget"_s, u"WID_OTHER"_s) + Child(u"mrcode"_s, u"AB"_s),
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString list = deliveryList(
            u"<shipments>"_s + Shipment(Child(u"uid"_s, u"s1"_s) + c.children) + u"</shipments>"_s);
        EXPECT_EQ(list, u"[ \"s1\",\"\",\"order\", [\r\n],false"_s + c.expectedTail + u"]\r\n"_s);
    }
}

TEST_F(ModeListsTest, Icons_MappedToTheirBasePictureAndCopied)
{
    // The box has a PNG and an SVG, to show which one wins. The mail picture exists only under its
    // numbered name, which the list doesn't use.
    putTemplate(u"icon.dm.truck.png"_s, u"truck png"_s);
    putTemplate(u"icon.dm.box.png"_s, u"box png"_s);
    putTemplate(u"icon.dm.box.svg"_s, u"box svg"_s);
    putTemplate(u"icon.dm.fedex.png"_s, u"fedex png"_s);
    putTemplate(u"icon.dm.mail3.png"_s, u"old mail png"_s);
    // Beside the shop templates: a name must not reach it.
    WriteBytes(main.dataDir + u"templates/x.png"_s, "outside");

    struct Case
    {
        const char *what;
        QString stored;
        QString shown;
        QString copied; // the content of "_qxsc/" + shown, empty when nothing is copied
    };
    // The name loses its folders and its number before the file is looked up. So
    // "icon.dm.mail3.png" is shown as "icon.dm.mail.png" and nothing is copied, although the
    // numbered file exists. A name without a picture is still shown. "../x.png" and its form with
    // backslashes both shrink to "x.png", and ".." to nothing.
    const QList<Case> cases = {
        {"numbered truck", u"icon.dm.truck2.png"_s, u"icon.dm.truck.png"_s, u"truck png"_s},
        {"numbered box with an SVG twin", u"icon.dm.box5.png"_s, u"icon.dm.box.svg"_s,
         u"box svg"_s},
        {"fedex", u"icon.dm.fedex2.png"_s, u"icon.dm.fedex.png"_s, u"fedex png"_s},
        {"numbered mail", u"icon.dm.mail3.png"_s, u"icon.dm.mail.png"_s, QString()},
        {"missing picture", u"icon.dm.plane.png"_s, u"icon.dm.plane.png"_s, QString()},
        {"the user's own, kept with the site", u"icon.dm._van.png"_s, u"icon.dm._van.png"_s,
         u"van png"_s},
        {"parent folder", u"../x.png"_s, u"x.png"_s, QString()},
        {"windows path", u"..\\..\\x.png"_s, u"x.png"_s, QString()},
        {"bare parent", u".."_s, QString(), QString()},
        {"none", QString(), QString(), QString()},
    };
    QString shipments;
    // All cases share one shop, one shipment each, in the order of the table; the line arithmetic
    // below relies on that order.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        shipments += Shipment(Child(u"uid"_s, u"s%1"_s.arg(i)) +
                              Child(u"iconfilename"_s, cases[i].stored) + Zones(Zone(u"FR"_s)));
    }
    openShop(u"<shopcart><shipments>"_s + shipments + u"</shipments></shopcart>"_s);
    // The site's data folder is known only once the shop is open, so this picture is written
    // between opening and building.
    WriteBytes(site->FDirData + u"_imgcart/icon.dm._van.png"_s, "van png");
    const QString list = deliveryListOfOpenShop();
    const QStringList lines = list.split(u"\r\n"_s);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_LT(3 * i + 1, lines.size());
        EXPECT_EQ(lines[3 * i + 1], u"[\"FR\",\"\",\"\",\"\",\"\",\"\",\"%1\"]"_s.arg(c.shown));
        if (!c.copied.isEmpty()) {
            EXPECT_EQ(cartFile(c.shown), c.copied);
        } else if (!c.shown.isEmpty()) {
            // A name that is shown without a picture to copy must not leave a file. When no name
            // is shown there is no file to ask for.
            EXPECT_FALSE(cartFileExists(c.shown));
        }
    }
    // Only the pictures the shipments show were copied, and nothing left "_qxsc/".
    EXPECT_EQ(QDir(out() + u"_qxsc"_s).entryList(QDir::Files, QDir::Name),
              (QStringList{u"icon.dm._van.png"_s, u"icon.dm.box.svg"_s, u"icon.dm.fedex.png"_s,
                           u"icon.dm.truck.png"_s}));
    EXPECT_EQ(QDir(out()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"_qxsc"_s});
}

TEST_F(ModeListsTest, FailedCopies_ReachTheCaller)
{
    putTemplate(u"icon.dm.truck.png"_s, u"truck png"_s);
    putTemplate(u"icon.pm.cc.png"_s, u"card png"_s);
    // A folder where the copy must go cannot be replaced by a file.
    QDir().mkpath(out() + u"_qxsc/icon.dm.truck.png/x"_s);
    // The folder inside keeps the blocked place from being an empty folder, which would be easier
    // to remove.
    QDir().mkpath(out() + u"_qxsc/icon.pm.cc.png/x"_s);
    // The target is blocked under the mapped name: "icon.dm.truck1.png" is copied as
    // "icon.dm.truck.png". The shipment has no zone, so the copy must be tried even when no row
    // shows the icon.
    EXPECT_THROW(deliveryList(u"<shipments>"_s +
                              Shipment(Child(u"uid"_s, u"s1"_s) +
                                       Child(u"iconfilename"_s, u"icon.dm.truck1.png"_s)) +
                              u"</shipments>"_s),
                 std::runtime_error);
    // The mode has no enabled element and still has to reach its icon: only an explicit 0 switches
    // a mode off in these tests.
    EXPECT_THROW(paymentList(u"<payment><name>a</name><fields><field name=\"payment_icon\">"
                             "<value>icon.pm.cc.png</value></field></fields></payment>"_s),
                 std::runtime_error);
}

// A shipment stored without a uid gets one made from the site and its place: every build makes
// the same (whatever the generation's random source), it differs from the other shipments' and
// a renamed shipment keeps it.
TEST_F(ModeListsTest, ShipmentWithoutUid_GetsTheSameUidAtEveryBuild)
{
    // Builds the shop anew and answers the uids of its three shipments. The seed changes both the
    // random source and the minute of the build time, so a uid drawn from either would differ
    // between calls.
    const auto list = [this](const QString &first, int seed) {
        openShop(u"<shopcart><shipments>"_s + Shipment(Child(u"name"_s, first)) +
                 Shipment(Child(u"name"_s, u"Courier"_s)) +
                 Shipment(Child(u"uid"_s, u"s3"_s) + Child(u"name"_s, u"Store"_s)) +
                 u"</shipments></shopcart>"_s);
        // Has to live until the list is built; it goes out of scope only when the lambda returns.
        ScopedGenerationSource source(seed, QDateTime(QDate(2024, 3, 1), QTime(12, seed)));
        QStringList uids;
        for (const QJsonValue &row : evaluated(deliveryListOfOpenShop()))
            uids.append(row.toArray().at(0).toString());
        return uids;
    };
    const QStringList first = list(u"Post"_s, 7);
    ASSERT_EQ(first.size(), 3);
    // "dm" and six letters or digits, eight characters in all.
    EXPECT_TRUE(QRegularExpression(u"^dm[A-Za-z0-9]{6}$"_s).match(first.at(0)).hasMatch())
        << first.at(0).toStdString();
    // Both shipments lack a uid and belong to the same site, so only their place can set them
    // apart.
    EXPECT_NE(first.at(0), first.at(1));
    EXPECT_EQ(first.at(2), u"s3"_s);
    EXPECT_EQ(list(u"Post"_s, 8), first);
    // The name and the seed change while the place stays, so the uids must stay too.
    EXPECT_EQ(list(u"Parcel post"_s, 9), first);
}

TEST_F(ModeListsTest, HostileStoredTexts_ComeBackUnchanged)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        const QString v = hostile.value;
        // The same text goes into every stored field at once. Child(), Zone() and Rates() escape
        // it for the XML, so what the checks below see is the list's own quoting.
        const QString list = deliveryList(
            u"<shipments>"_s +
            Shipment(Child(u"uid"_s, v) + Child(u"name"_s, v) + Child(u"mode"_s, v) +
                     Child(u"widget"_s, u"WID_MONDIALRELAY"_s) + Child(u"mrcode"_s, v) +
                     Child(u"iconfilename"_s, v) +
                     Zones(Zone(v, Rates(u"ratesA"_s, v, v, v, v) + Rates(u"ratesW"_s, {}, v) +
                                       Child(u"taxes"_s, v) + Child(u"description"_s, v)))) +
            u"</shipments>"_s);
        const QJsonArray shipments = evaluated(list);
        ASSERT_EQ(shipments.size(), 1);
        const QJsonArray shipment = shipments[0].toArray();
        // Seven elements, since the widget adds two after the flag; the checks below index up to
        // 6.
        ASSERT_EQ(shipment.size(), 7);
        EXPECT_EQ(shipment[0].toString(), Shown(v));
        EXPECT_EQ(shipment[1].toString(), Shown(v));
        EXPECT_EQ(shipment[2].toString(), Shown(v));
        // The default is true, so a value that isn't a boolean fails as well.
        EXPECT_EQ(shipment[4].toBool(true), false);
        EXPECT_EQ(shipment[5].toArray(), QJsonArray());
        EXPECT_EQ(shipment[6].toString(), Shown(u"WID_MONDIALRELAY:"_s + v));
        const QJsonArray zone = shipment[3].toArray().at(0).toArray();
        ASSERT_EQ(zone.size(), 7);
        // Semicolons become commas in the codes alone. The copy is needed because replace()
        // changes the string it is called on.
        EXPECT_EQ(zone[0].toString(), Shown(QString(v).replace(u';', u',')));
        // With v = "a" the text is "(a:a?a)a". The signs between the parts aren't escaped within
        // v, so this is a plain joining of texts.
        EXPECT_EQ(zone[1].toString(), Shown(u'(' + v + u':' + v + u'?' + v + u')' + v));
        // This table was given values without a max, so they appear without parentheses; ratesQ
        // was not given and leaves the next field empty.
        EXPECT_EQ(zone[2].toString(), Shown(v));
        EXPECT_EQ(zone[3].toString(), QString());
        EXPECT_EQ(zone[4].toString(), Shown(v));
        // The description is escaped for HTML on top of the script quoting, unlike the other zone
        // texts.
        EXPECT_EQ(zone[5].toString(), Shown(HTMLEscapeAttr(v)));
    }
}

TEST_F(ModeListsTest, PaymentModes_EnabledOnesKeepTheirPosition)
{
    putTemplate(u"pm.a.js"_s, u"var a = 1;"_s);
    putTemplate(u"pm.b.js"_s, u"var b = 1;"_s);
    putTemplate(u"pm.c.js"_s, u"var c = 1;"_s);
    const QString list = paymentList(Payment(u"a"_s, true) + Payment(u"b"_s, false) +
                                     Payment(u"c"_s, true, u"<zones>FR</zones>"_s));
    // The number counts the stored modes, disabled ones included: c is the third, so it is 'p0002'
    // although it is the second row. Unlike the delivery list, this one ends without a line break.
    EXPECT_EQ(list, u"[ 'p0000', \"Pay with a\", \"\", \"\", \"\", \"\", \"\", \"\", \"\" ],\r\n"
                    "[ 'p0002', \"Pay with c\", \"FR\", \"\", \"\", \"\", \"\", \"\", \"\" ]"_s);
    // Each enabled mode wrote its script, the disabled one none.
    EXPECT_TRUE(cartFileExists(u"pm.a.js"_s));
    EXPECT_FALSE(cartFileExists(u"pm.b.js"_s));
    EXPECT_TRUE(cartFileExists(u"pm.c.js"_s));

    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    const QJsonArray rows = evaluated(list);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toArray().at(0).toString(), u"p0000"_s);
    EXPECT_EQ(rows[1].toArray().at(0).toString(), u"p0002"_s);
}

TEST_F(ModeListsTest, PaymentModes_NoneEnabled_GiveEmptyList)
{
    putTemplate(u"pm.a.js"_s, u"var a = 1;"_s);
    // Covers a payments element with nothing in it; the next call covers modes that are all
    // disabled, which must not write their scripts either.
    EXPECT_EQ(paymentList(QString()), QString());
    EXPECT_EQ(paymentList(Payment(u"a"_s, false) + Payment(u"b"_s, false)), QString());
    EXPECT_FALSE(cartFileExists(u"pm.a.js"_s));
}

TEST_F(ModeListsTest, PaymentModes_HostileStoredTexts_StayInsideTheirLiterals)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        const QString v = hostile.value;
        // One escaped text fills each place of the mode. Having no enabled element, the mode
        // counts as enabled and gets a row.
        const QString mode =
            u"<payment><name>%1</name><type>script</type><callback>%1</callback>"
            "<zones>%1</zones><user_script><script_code>%1</script_code></user_script>"
            "<fields><field name=\"payment_title\"><value>%1</value></field>"
            "<field name=\"payment_desc\"><value>%1</value></field>"
            "<field name=\"payment_instr\"><value>%1</value></field>"
            "<field name=\"payment_icon\"><value>%1</value></field></fields></payment>"_s.arg(
                XmlText(v));
        const QJsonArray rows = evaluated(paymentList(mode));
        ASSERT_EQ(rows.size(), 1);
        const QJsonArray row = rows[0].toArray();
        ASSERT_EQ(row.size(), 9);
        EXPECT_EQ(row[0].toString(), u"p0000"_s);
        // The description and instructions are shown as markup made from the light wiki text,
        // on one line.
        const QString shown = site->Wiki2Html(v, 0).replace(u"\r\n"_s, u" "_s);
        EXPECT_EQ(row[1].toString(), shown);
        // The zones are kept as stored: neither semicolons nor line breaks are changed, in
        // contrast to the delivery list.
        EXPECT_EQ(row[2].toString(), v);
        EXPECT_EQ(row[4].toString(), v);
        EXPECT_EQ(row[6].toString(), v);
        EXPECT_EQ(row[7].toString(), shown);
        // The merchant's own payment code keeps its lines.
        EXPECT_EQ(row[8].toString(), v);
    }
}

TEST_F(ModeListsTest, DateToCartText_EmptyForTheZeroDate)
{
    TDateTime march1 = 0;
    // The table below is built from these two dates, so a failed encoding must end the test here.
    ASSERT_TRUE(TryEncodeDate(2024, 3, 1, march1));
    TDateTime dec30of1999 = 0;
    ASSERT_TRUE(TryEncodeDate(1999, 12, 30, dec30of1999));
    struct Case
    {
        const char *what;
        TDateTime date;
        QString compact;
    };
    // Day zero is 30 December 1899, and only the whole part of the number picks the day. So 0.75
    // and -0.5 both fall on the zero date and give no text, while -1.25 falls on the day before,
    // "18991229". Adding 0.99 must not round up to 2 March.
    const QList<Case> cases = {
        {"zero", 0, QString()},
        {"time on the zero date", 0.75, QString()},
        {"time before midnight of the zero date", -0.5, QString()},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), QString()},
        {"a date", march1, u"20240301"_s},
        {"a date with its time", march1 + 0.99, u"20240301"_s},
        {"the day before the zero date", -1.25, u"18991229"_s},
        // Its short text in many locales is that of the zero date ("12/30/99").
        {"a century after the zero date", dec30of1999, u"19991230"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DateToCartText(c.date, true), c.compact);
        // The other form follows the locale, so only whether it is empty can be compared: it must
        // be empty for the same dates as the compact form.
        EXPECT_EQ(DateToCartText(c.date, false).isEmpty(), c.compact.isEmpty())
            << DateToCartText(c.date, false).toStdString();
    }
}

} // namespace uqxModeLists_test
