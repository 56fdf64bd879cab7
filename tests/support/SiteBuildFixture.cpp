/*
 * Writes a small two-language shop site to disk, as XML and pictures, and opens it for the build
 * tests. The helpers nest from the inside out: Loc makes a value in English and Arabic, Para a
 * paragraph, Item and Topic wrap them, and Document joins the topics and the shop into the site's
 * XML. WriteSite stores that text with the pictures and the media list, and openBuildSite loads
 * the result into a TQxSite. The parts refer to each other by uid, so a renamed topic, picture or
 * tax must be renamed wherever it is used.
 */
#include "support/SiteBuildFixture.h"

#include "SharedUni/sNKSysInfo.h"
#include "model/uqxPayment.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "support/FileBytes.h"
#include "support/TestPictures.h"

#include <QDir>

namespace {

// The XML text of a value: the fixture's texts hold "&" and quotes on purpose.
QString X(const QString &text)
{
    return text.toHtmlEscaped();
}

// A per-language value: the main language's element, then the Arabic one.
QString Loc(const char *name, const QString &english, const QString &arabic)
{
    // Both texts are escaped here, so callers pass them plain; escaping them earlier would do it
    // twice. One arg call fills in the tag and both texts together, so a "%1" inside a text would
    // stay as it is. With the name "title" the result is a title element followed by a title-ar
    // element.
    const QString tag = QLatin1String(name);
    return QStringLiteral("<%1>%2</%1><%1-ar>%3</%1-ar>").arg(tag, X(english), X(arabic));
}

QString Para(const QString &uid, const QString &english, const QString &arabic,
             const QString &object = QString())
{
    // The paragraph tags are added before Loc escapes the text, so the HTML is stored as character
    // data and not as child elements. object is appended unescaped and must be finished XML, such
    // as Picture or Table returns.
    return QStringLiteral("<brickval uid=\"%1\">").arg(uid) + Loc("title", english, arabic) +
           Loc("text", QStringLiteral("<p>") + english + QStringLiteral(" text.</p>"),
               QStringLiteral("<p>") + arabic + QStringLiteral(" نص.</p>")) +
           object + QStringLiteral("</brickval>");
}

QString Picture(const QString &mediaUid)
{
    // mediaUid must be a uid of the media list that WriteSite writes, where it is the picture's
    // file name too.
    return QStringLiteral("<picture used=\"yes\"><piclist><pic><muid>%1</muid></pic></piclist>"
                          "</picture>")
        .arg(mediaUid);
}

QString Table()
{
    QString cells;
    // Rows and columns count from 0 in the tags and in the texts. The tag puts the column first
    // and the text the row: r = 1 and c = 0 give the element c0r1 with the text R1C0.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            cells += QStringLiteral("<c%1r%2>R%2C%1</c%1r%2><c%1r%2-ar>ص%2ع%1</c%1r%2-ar>")
                         .arg(c)
                         .arg(r);
    return QStringLiteral("<table used=\"yes\"><rows>2</rows><cols>2</cols><cells>") + cells +
           QStringLiteral("</cells></table>");
}

QString Item(const QString &uid, const QString &inner)
{
    // inner is finished XML and goes in as it is; uid is not escaped either, so it must hold no
    // markup characters.
    return QStringLiteral("<item uid=\"%1\" enabled=\"yes\">").arg(uid) + inner +
           QStringLiteral("</item>");
}

QString Topic(const QString &uid, const char *type, int index, const QString &english,
              const QString &arabic, const QString &general = QString(),
              const QString &items = QString())
{
    // The first arg call fills in uid and type and leaves %3 to the index. The same texts serve as
    // name and title. general and items are finished XML: general puts a topic's own settings
    // after the title, and items may stay empty, as for the groups and the calendar.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><index>%3</index>")
               .arg(uid, QLatin1String(type))
               .arg(index) +
           Loc("name", english, arabic) + Loc("title", english, arabic) + general +
           QStringLiteral("</general><data><items>") + items +
           QStringLiteral("</items></data></topic>");
}

// A product of price 10 * n with a colour in two values, each a sub-item of its own price.
QString Product(int n)
{
    const QString uid = QStringLiteral("pr%1").arg(n);
    const QString price = QString::number(10 * n) + QStringLiteral(".00");
    // The last arg call belongs to the literal right before it, not to the whole sum, so %1 and %2
    // there are the uid and the price of the blue sub-item. For n = 2 the product is pr2 at 20.00,
    // with the sub-items pr2-R, which states no price, and pr2-B at 25.00. The attribute co of a
    // sub-item is the id of the colour definition, and its value is one of the ids listed there.
    const QString shop =
        QStringLiteral("<shopinfo><price>") + price + QStringLiteral("</price>") +
        Loc("summary", QStringLiteral("Product %1 in two colours").arg(n),
            QStringLiteral("المنتج %1 بلونين").arg(n)) +
        QStringLiteral("<subitems_defs><subitem_def id=\"co\" name=\"Colour\" "
                       "name-ar=\"اللون\"><values>"
                       "<value id=\"00\" name=\"Red\" name-ar=\"أحمر\"/>"
                       "<value id=\"01\" name=\"Blue\" name-ar=\"أزرق\"/>"
                       "</values></subitem_def></subitems_defs><subitems>"
                       "<subitem co=\"00\"><reference>%1-R</reference></subitem>"
                       "<subitem co=\"01\"><reference>%1-B</reference><price>%2</price>"
                       "</subitem></subitems></shopinfo>")
            .arg(uid, QString::number(10 * n + 5) + QStringLiteral(".00"));
    return Item(uid, shop + QStringLiteral("<brickvals>") +
                         Para(uid + QStringLiteral("-p"), QStringLiteral("Product %1").arg(n),
                              QStringLiteral("المنتج %1").arg(n)) +
                         QStringLiteral("</brickvals>"));
}

QString Photo(int n)
{
    // The picture's name follows from the uid: photo 1 is ph1 and shows ph1.png. A further photo
    // therefore needs a further entry in the pictures of WriteSite.
    const QString uid = QStringLiteral("ph%1").arg(n);
    return Item(uid,
                QStringLiteral("<brickvals>") +
                    Para(uid + QStringLiteral("-p"), QStringLiteral("Photo %1").arg(n),
                         QStringLiteral("صورة %1").arg(n), Picture(uid + QStringLiteral(".png"))) +
                    QStringLiteral("</brickvals>"));
}

QString Article(const QString &uid, int index, const QString &group, const QString &english,
                const QString &arabic)
{
    // group must be the uid of a group topic; it ties the article to its group, while the article
    // itself is an ordinary page with one item. The item and the paragraph take their uids from
    // the topic's: news1 gives news1-i and news1-p.
    return Topic(
        uid, "page", index, english, arabic,
        QStringLiteral("<parenttopicuid>%1</parenttopicuid>").arg(group),
        Item(uid + QStringLiteral("-i"), QStringLiteral("<brickvals>") +
                                             Para(uid + QStringLiteral("-p"), english, arabic) +
                                             QStringLiteral("</brickvals>")));
}

// A payment preset of the program's shop templates, as the payment settings add it.
QString PaymentPreset(const QString &name)
{
    QString xml = QString::fromUtf8(ReadBytes(ShopTemplatesFolder() + QStringLiteral("pm.") + name +
                                              QStringLiteral("-en.xml")));
    // What precedes the payment element is cut off, since the rest is placed inside the payments
    // element of a larger document. A preset without that element adds nothing, so the shop then
    // has one payment mode fewer and no error is raised here.
    const qsizetype start = xml.indexOf(QStringLiteral("<payment>"));
    return start < 0 ? QString() : xml.mid(start);
}

// The shop: taxes, one used delivery mode with a used and an unused zone (and one unused mode),
// two coupons, and the cash and wire transfer payment modes.
QString Shop()
{
    // The literals are raw XML, and the texts passed through Loc are escaped by it. The used
    // delivery zone names the tax by its uid, tx1, so the two must change together. The first
    // coupon carries a code name and a least amount of 20.00; the second has neither and states
    // that no code is required.
    return QStringLiteral("<shopcart><shipments_used>1</shipments_used><countries><store_cnt>US"
                          "</store_cnt></countries>"
                          "<taxes><included>0</included><tax><uid>tx1</uid><name>Sales tax</name>"
                          "<label>Tax @ {RATE} %</label><type>rate</type><autoapply>1</autoapply>"
                          "<zones>US=8.5</zones></tax></taxes>"
                          "<shipments><shipment used=\"yes\"><uid>post1</uid>") +
           Loc("name", QStringLiteral("Post & parcel"), QStringLiteral("البريد")) +
           QStringLiteral("<mode>order</mode><iconfilename>icon.dm.truck2.png</iconfilename>"
                          "<shipping_zones><shipping_zone used=\"yes\"><zones>US;CA</zones>"
                          "<ratesA><max>100</max><values>50:0/20:8/10:5</values>"
                          "<unitvalue_beyong_max>2</unitvalue_beyong_max><min>5</min></ratesA>"
                          "<ratesW><max></max><values>1:5/5:10</values><unitvalue_beyong_max>"
                          "</unitvalue_beyong_max></ratesW><taxes>tx1</taxes>") +
           Loc("description", QStringLiteral("2 to 4 days \"tracked\""),
               QStringLiteral("من 2 إلى 4 أيام")) +
           QStringLiteral(
               "</shipping_zone><shipping_zone used=\"no\"><zones>FR</zones></shipping_zone>"
               "</shipping_zones></shipment><shipment used=\"no\"><uid>pick</uid>"
               "<name>Pick-up</name></shipment></shipments>"
               "<rebates><enabled>1</enabled><coupons>"
               "<coupon used=\"yes\"><codename>Spring</codename><label>Spring sale</label>"
               "<scope>order</scope><type>percent</type><value>15</value>"
               "<minamount>20.00</minamount></coupon>"
               "<coupon used=\"yes\"><coderequired>0</coderequired><label>Free delivery</label>"
               "<type>shipping</type><shippingtype>percent</shippingtype><value>100</value>"
               "</coupon></coupons></rebates><payments>") +
           PaymentPreset(QStringLiteral("cash")) + PaymentPreset(QStringLiteral("wiretransfer")) +
           QStringLiteral("</payments></shopcart>");
}

QString Document()
{
    // Numbers the topics in the order they are added, from 0 for home to 12 for link. Each
    // statement raises it once, so the order in which a call's arguments are evaluated does not
    // matter. A topic put in between shifts the later ones and needs the same place in TopicUids.
    int index = 0;
    QString topics;
    // Home covers the three kinds of paragraph: text alone, with a picture and with a table. Its
    // first title holds "&" and quotes, so a place that fails to escape them shows up in the built
    // page.
    topics += Topic(QStringLiteral("home"), "page", index++, QStringLiteral("Home"),
                    QStringLiteral("الرئيسية"), {},
                    Item(QStringLiteral("home-i"),
                         QStringLiteral("<brickvals>") +
                             Para(QStringLiteral("p-text"), QStringLiteral("Welcome & \"hello\""),
                                  QStringLiteral("أهلا وسهلا")) +
                             Para(QStringLiteral("p-pic"), QStringLiteral("Our garden"),
                                  QStringLiteral("حديقتنا"), Picture(QStringLiteral("a.png"))) +
                             Para(QStringLiteral("p-table"), QStringLiteral("Opening hours"),
                                  QStringLiteral("ساعات العمل"), Table()) +
                             QStringLiteral("</brickvals>")));
    // The XML turns protection by password on but holds no password; openBuildSite sets it after
    // loading.
    topics += Topic(QStringLiteral("about"), "page", index++, QStringLiteral("About"),
                    QStringLiteral("من نحن"),
                    QStringLiteral("<privacy><protected>1</protected><mode>password</mode>"
                                   "</privacy>"),
                    Item(QStringLiteral("about-i"),
                         QStringLiteral("<brickvals>") +
                             Para(QStringLiteral("about-p"), QStringLiteral("Who we are"),
                                  QStringLiteral("من نحن")) +
                             QStringLiteral("</brickvals>")));
    // The mark is set for each of the two languages separately, so both versions of the page carry
    // it.
    topics += Topic(
        QStringLiteral("soon"), "page", index++, QStringLiteral("Soon"), QStringLiteral("قريبا"),
        QStringLiteral("<underconstruction>1</underconstruction>"
                       "<underconstruction-ar>1</underconstruction-ar>"),
        Item(QStringLiteral("soon-i"),
             QStringLiteral("<brickvals>") +
                 Para(QStringLiteral("soon-p"), QStringLiteral("Coming"), QStringLiteral("قادم")) +
                 QStringLiteral("</brickvals>")));
    QString photos;
    // Three photos stay below the album's cellperpage of 6.
    for (int n = 1; n <= 3; ++n)
        photos += Photo(n);
    topics += Topic(QStringLiteral("photos"), "album", index++, QStringLiteral("Photos"),
                    QStringLiteral("صور"),
                    QStringLiteral("<compactlayout>1</compactlayout><columns>2</columns>"
                                   "<cellperpage>6</cellperpage>"),
                    photos);
    QString products;
    // Five products against a cellperpage of 4: one more than the setting, unlike the album, whose
    // photos stay below theirs. Fewer products would lose that case.
    for (int n = 1; n <= 5; ++n)
        products += Product(n);
    topics += Topic(QStringLiteral("shop"), "catalogue", index++, QStringLiteral("Shop"),
                    QStringLiteral("المتجر"),
                    QStringLiteral("<useprice>1</useprice><usecart>1</usecart>"
                                   "<compactlayout>2</compactlayout><columns>1</columns>"
                                   "<cellperpage>4</cellperpage>"),
                    products);
    // The two groups differ in their grouptype, portal here and article for the guides, and each
    // gets two articles that name it as their parent.
    topics += Topic(QStringLiteral("news"), "group", index++, QStringLiteral("News"),
                    QStringLiteral("أخبار"), QStringLiteral("<grouptype>portal</grouptype>"));
    topics += Article(QStringLiteral("news1"), index++, QStringLiteral("news"),
                      QStringLiteral("First news"), QStringLiteral("الخبر الأول"));
    topics += Article(QStringLiteral("news2"), index++, QStringLiteral("news"),
                      QStringLiteral("Second news"), QStringLiteral("الخبر الثاني"));
    topics += Topic(QStringLiteral("guides"), "group", index++, QStringLiteral("Guides"),
                    QStringLiteral("أدلة"), QStringLiteral("<grouptype>article</grouptype>"));
    topics += Article(QStringLiteral("guide1"), index++, QStringLiteral("guides"),
                      QStringLiteral("First guide"), QStringLiteral("الدليل الأول"));
    topics += Article(QStringLiteral("guide2"), index++, QStringLiteral("guides"),
                      QStringLiteral("Second guide"), QStringLiteral("الدليل الثاني"));
    topics += Topic(QStringLiteral("events"), "calendar", index++, QStringLiteral("Events"),
                    QStringLiteral("فعاليات"));
    // An external link's title is its address.
    topics +=
        Topic(QStringLiteral("link"), "external", index++, QStringLiteral("https://example.org/"),
              QStringLiteral("https://example.org/ar/"));

    // The version is the running program's own, so the document does not have to be edited when
    // that changes. The language block lists ar as not disabled, which goes with the "-ar"
    // elements that Loc writes next to the main ones.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                          "<qxversion>") +
           ProgramFileVersion() +
           QStringLiteral(
               "</qxversion><lcid>1033</lcid><userdateformat>mm/dd/yyyy</userdateformat>") +
           Loc("title", QStringLiteral("Garden & Co"), QStringLiteral("الحديقة وشركاه")) +
           QStringLiteral("</general><multilingual><enabled>1</enabled><languages><ar>"
                          "<disabled>0</disabled><linkname>العربية</linkname></ar>"
                          "</languages></multilingual>") +
           Shop() + QStringLiteral("<topics>") + topics + QStringLiteral("</topics></site>");
}

} // namespace

QStringList SiteBuild::TopicUids()
{
    // Kept by hand in the order in which Document adds its topics, 13 in all; a topic added,
    // removed or moved there must be changed here too.
    return {QStringLiteral("home"),   QStringLiteral("about"),  QStringLiteral("soon"),
            QStringLiteral("photos"), QStringLiteral("shop"),   QStringLiteral("news"),
            QStringLiteral("news1"),  QStringLiteral("news2"),  QStringLiteral("guides"),
            QStringLiteral("guide1"), QStringLiteral("guide2"), QStringLiteral("events"),
            QStringLiteral("link")};
}

void SiteBuild::WriteSite(const QString &folder)
{
    QDir().mkpath(folder);
    // folder comes without a final "/", as the paths here and below add their own. The text is
    // stored as UTF-8, which its XML declaration names.
    WriteBytes(folder + QStringLiteral("/site13.xml"), Document().toUtf8());

    struct TPhoto
    {
        const char *uid;
        Qt::GlobalColor color;
        const char *english;
        const char *arabic;
    };
    // a.png is the picture of the home page, and ph1.png to ph3.png are those of the album. Each
    // has its own colour, so a test can tell them apart in the output.
    const TPhoto photos[] = {
        {"a.png", Qt::darkGreen, "Garden", "حديقة"},
        {"ph1.png", Qt::red, "Red roses", "ورود حمراء"},
        {"ph2.png", Qt::yellow, "Sunflowers", "عباد الشمس"},
        {"ph3.png", Qt::blue, "Pond", "بركة"},
    };
    // Each size folder holds a picture of its own width, as the import makes them.
    const struct
    {
        const char *folder;
        int width;
    } sizes[] = {{"sq_icon", 64}, {"sq_thumb", 160}, {"thumb", 160},  {"small", 480},
                 {"medium", 768}, {"large", 1024},   {"xlarge", 1600}};
    QString catalogue;
    // Each picture is written once per size folder, 4 pictures in 7 sizes making 28 files, but
    // gets one entry in the media list.
    for (const TPhoto &photo : photos) {
        const QString uid = QLatin1String(photo.uid);
        for (const auto &size : sizes) {
            const QString dir =
                folder + QStringLiteral("/Design/_media/img/") + QLatin1String(size.folder);
            QDir().mkpath(dir);
            // The height is three quarters of the width, and the widths listed divide without
            // remainder: 64 gives 48 and 1600 gives 1200.
            WriteBytes(dir + u'/' + uid, PngBytes(size.width, size.width * 3 / 4, photo.color));
        }
        // The uid doubles as the stored file name, the same in each size folder. The titles are
        // decoded as UTF-8, since the Arabic ones would come out garbled if read as Latin-1 like
        // the uids.
        catalogue +=
            QStringLiteral("<media uid=\"%1\"><dstfn>%1</dstfn>").arg(uid) +
            Loc("title", QString::fromUtf8(photo.english), QString::fromUtf8(photo.arabic)) +
            QStringLiteral("</media>");
    }
    WriteBytes(folder + QStringLiteral("/medialib.xml"),
               (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib>") + catalogue +
                QStringLiteral("</medialib>"))
                   .toUtf8());
}

std::unique_ptr<TQxSite> SiteBuildTest::openBuildSite()
{
    // The files are written anew at each call and must be on disk before the site is opened from
    // them.
    SiteBuild::WriteSite(siteDir());
    auto site = std::make_unique<TQxSite>(siteFile(), true);
    site->SetFMLVars(SiteBuild::kLanguage, true);
    // The topic is used without a null check, so the uid "about" has to stay in Document.
    site->GetTopicFromUID(QStringLiteral("about"))->SetPassword(SiteBuild::kPassword);
    // Comes after the language and the password are set, so that a test starts with a site that
    // counts as unmodified and sees its own changes alone.
    site->SetModified(false);
    // The count restarts here, so resets made while opening the site are not counted as the
    // test's.
    main.resets = 0;
    return site;
}
