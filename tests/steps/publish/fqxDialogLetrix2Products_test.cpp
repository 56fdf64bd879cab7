// The products of a Letrix campaign: the records and the rows they become, the list kept per
// site, and the dialog through its controls up to the request the service receives.
#include "steps/contacts/fqxDialogLetrix2Products.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/uqxDataModule.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSiteLetrix.h"
#include "steps/contacts/uqxLetrixProducts.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>

namespace fqxDialogLetrix2Products_test {

using namespace Qt::StringLiterals;

namespace {

QString Item(const QString &ref, const QString &title, const QString &price)
{
    return u"<item uid=\"i-%1\"><shopinfo><reference>%1</reference><price>%3</price>"
           "<strikedprice>99</strikedprice></shopinfo><brickvals><brickval><title>%2</title>"
           "</brickval></brickvals></item>"_s.arg(ref, XmlText(title), price);
}

QString Catalogue(const QString &uid, bool prices, const QStringList &items)
{
    return u"<topic uid=\"%1\" type=\"catalogue\"><general><name>%1</name>"
           "<useprice>%2</useprice></general><data><items>%3</items></data></topic>"_s.arg(
               uid, prices ? u"1"_s : u"0"_s, items.join(QString()));
}

QStringList Items(int count)
{
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items << Item(u"R%1"_s.arg(i), u"Product %1"_s.arg(i), u"%1.5"_s.arg(i));
    return items;
}

// The campaign's rows as the service reads them: the number of columns of each.
QList<int> RowShape(const QString &sections)
{
    const QJsonArray rows = QJsonDocument::fromJson((u'[' + sections + u']').toUtf8()).array();
    QList<int> shape;
    for (const QJsonValue &row : rows)
        shape << int(row["columns"_L1].toArray().size());
    return shape;
}

// The same for the campaign the service received.
QList<int> SentShape(const QByteArray &body)
{
    const QJsonArray rows =
        QJsonDocument::fromJson(body).object()["messageData"_L1]["sections"_L1].toArray();
    QList<int> shape;
    for (const QJsonValue &row : rows)
        shape << int(row["columns"_L1].toArray().size());
    return shape;
}

class LetrixProductsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        CreateDataModule1();
        main.dataDir = dir() + u'/';
    }
    void TearDown() override
    {
        ClearModalAnswers();
        SetModalAnswersRequired(false);
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    void open(const QString &topics, bool published = true)
    {
        site = openSite(
            u"<general><lcid>1033</lcid><title>Shop</title>%1</general>"
            "<host><remote_site>https://shop.test</remote_site></host>"
            "<topics>%2</topics>"_s.arg(
                published ? u"<lastpublicationdate>45000</lastpublicationdate>"_s : QString(),
                topics));
        main.FCurrentSite = site.get();
    }
    QStringList records(const QString &topicUid, const QStringList &refs)
    {
        TQxTopic *topic = site->GetTopicFromUID(topicUid);
        QStringList list;
        for (const QString &ref : refs)
            list << LetrixProductRecord(*site, *topic, topic->Item_FindByShopRef(ref));
        return list;
    }
    // Selects the grid rows and clicks the plus button.
    void add(TQxDialogProducts2Letrix &dialog, const QList<int> &rows)
    {
        dialog.vstItems->clearSelection();
        for (int row : rows)
            dialog.vstItems->selectionModel()->select(dialog.vstItems->model()->index(row, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
        dialog.lylAddProducts->click();
    }
    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(LetrixProductsTest, RecordsOfOneToSevenProductsFillTheirLayout)
{
    const struct
    {
        int count;
        QList<int> shape;
    } cases[] = {
        {1, {1}}, {2, {2}}, {3, {3}}, {4, {2, 2}}, {5, {2, 2}}, {6, {2, 2, 2}}, {7, {2, 2, 2}},
    };
    open(Catalogue(u"cat"_s, true, Items(7)));
    const QStringList all =
        records(u"cat"_s, {u"R1"_s, u"R2"_s, u"R3"_s, u"R4"_s, u"R5"_s, u"R6"_s, u"R7"_s});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        const QString sections = LetrixProductSections(*site, all.mid(0, c.count));
        EXPECT_EQ(RowShape(sections), c.shape);
        // The records beyond the layout are not sent.
        const int sent = LetrixProductLayout(c.count).Rows * LetrixProductLayout(c.count).Columns;
        EXPECT_TRUE(sections.contains(u"Product %1\\u003C"_s.arg(sent)));
        EXPECT_FALSE(sections.contains(u"Product %1\\u003C"_s.arg(sent + 1)));
    }
    EXPECT_EQ(RowShape(LetrixProductSections(*site, {})), QList<int>{});
}

TEST_F(LetrixProductsTest, PriceHeadingsTitlesAndRecordFields)
{
    open(Catalogue(u"cat"_s, true,
                   {Item(u"A"_s, u"Tea \"green\""_s, u"12.5"_s), Item(u"Z"_s, u"Zero"_s, u"0"_s),
                    Item(u"E"_s, u"Empty"_s, QString()), Item(u"B"_s, u"A|B"_s, u"3"_s)}) +
         Catalogue(u"free"_s, false, {Item(u"F"_s, u"Free"_s, u"12.5"_s)}));
    const QString money = u"<h2>"_s + site->FormatSiteCurrency(12.5, true) + u"</h2>"_s;
    const struct
    {
        const char16_t *topic, *ref, *text;
    } cases[] = {
        {u"cat", u"A", u"<h3>Tea \u201Cgreen\u201C</h3>"},
        {u"cat", u"Z", u"<h3>Zero</h3>"},
        {u"cat", u"E", u"<h3>Empty</h3>"},
        {u"free", u"F", u"<h3>Free</h3>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.ref).toStdString());
        const QStringList list = records(QString::fromUtf16(c.topic), {QString::fromUtf16(c.ref)});
        const QJsonObject column =
            QJsonDocument::fromJson(GetProductRowJSON(*site, list, 0).toUtf8()).object();
        QString expected = QString::fromUtf16(c.text);
        if (QString::fromUtf16(c.ref) == u"A"_s)
            expected += money;
        EXPECT_EQ(column["text"_L1].toString(), expected);
        EXPECT_EQ(column["buttonTitle"_L1].toString(), u"+"_s);
        EXPECT_TRUE(column["imgHref"_L1].toString().startsWith(u"https://shop.test/"_s));
    }
    // The struck price is kept in the record but not sent.
    const QStringList tea = records(u"cat"_s, {u"A"_s});
    EXPECT_EQ(TLetrixProduct::Parse(tea.at(0)).Prices, u"12.5(99)"_s);
    EXPECT_FALSE(GetProductRowJSON(*site, tea, 0).contains(u"99"_s));
    // A "|" of a title cannot shift the fields after it.
    const TLetrixProduct bar = TLetrixProduct::Parse(records(u"cat"_s, {u"B"_s}).at(0));
    EXPECT_EQ(bar.Title, u"A\u00A6B"_s);
    EXPECT_EQ(bar.Prices, u"3(99)"_s);
    // A product with a picture keeps its media and file; the campaign gets the large variant.
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(filePath(u"p.png"_s), "PNG"));
        TQxTopic *topic = site->GetTopicFromUID(u"cat"_s);
        topic->BrickVal_AddPic(topic->Item_GetBrickVals(topic->Item_FindByShopRef(u"Z"_s)).first(),
                               filePath(u"p.png"_s));
        const QStringList zero = records(u"cat"_s, {u"Z"_s});
        const TLetrixProduct p = TLetrixProduct::Parse(zero.at(0));
        ASSERT_FALSE(p.PicUID.isEmpty());
        EXPECT_TRUE(QFile::exists(p.PicFile));
        const QJsonObject column =
            QJsonDocument::fromJson(GetProductRowJSON(*site, zero, 0).toUtf8()).object();
        EXPECT_EQ(column["imgSrc"_L1].toString(),
                  u"https://shop.test/"_s + site->ThemeMediaRelPath(p.PicUID, 1600));
    }
    // No record there, or no public address: no column.
    EXPECT_TRUE(GetProductRowJSON(*site, tea, 1).isEmpty());
    EXPECT_TRUE(GetProductRowJSON(*site, {u"gone|A|x||1()"_s}, 0).isEmpty());
}

TEST_F(LetrixProductsTest, DialogAddsMovesDeletesAndSendsOnOK)
{
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text("Campaign refused"); });
    ASSERT_TRUE(server.isListening());
    WriteBytes(main.dataDir + u"quorel13.ini"_s,
               "[Letrix]\r\nurl=" + server.url(u"/"_s).toUtf8() + "\r\n");
    open(Catalogue(u"cat"_s, true, Items(7)) + Catalogue(u"free"_s, false, Items(1)));
    TQxDialogProducts2Letrix dialog(nullptr, *site);
    ASSERT_EQ(dialog.cbxCatalogs->count(), 2);
    EXPECT_EQ(dialog.vstItems->topLevelItemCount(), 7);
    EXPECT_FALSE(dialog.vstItems->isColumnHidden(3));
    dialog.cbxCatalogs->setCurrentIndex(1);
    EXPECT_TRUE(dialog.vstItems->isColumnHidden(3));
    dialog.cbxCatalogs->setCurrentIndex(0);

    add(dialog, {2, 0, 1}); // in the order of selection
    add(dialog, {0});       // already listed
    const auto shown = [&dialog] {
        QStringList lines;
        for (int i = 0; i < dialog.lbxSelectedProducts->count(); ++i)
            lines << dialog.lbxSelectedProducts->item(i)->text();
        return lines;
    };
    EXPECT_EQ(shown(),
              (QStringList{u"Product 3 (R3)"_s, u"Product 1 (R1)"_s, u"Product 2 (R2)"_s}));
    dialog.lbxSelectedProducts->setCurrentRow(0);
    dialog.imgPollChoiceMoveDown->click();
    EXPECT_EQ(shown(),
              (QStringList{u"Product 1 (R1)"_s, u"Product 3 (R3)"_s, u"Product 2 (R2)"_s}));
    dialog.imgPollChoiceMoveUp->click();
    dialog.imgPollChoiceMoveUp->click(); // the first stays first
    EXPECT_EQ(shown(),
              (QStringList{u"Product 3 (R3)"_s, u"Product 1 (R1)"_s, u"Product 2 (R2)"_s}));
    dialog.lbxSelectedProducts->setCurrentRow(2);
    dialog.imgDeletePoll->click();
    ASSERT_EQ(dialog.FProducts.size(), 2);

    dialog.btnOK->click();
    const QByteArray file = ReadBytes(LetrixProductsFile(*site));
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(LoadLetrixProducts(*site), dialog.FProducts);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(SentShape(server.requests().at(0).body), QList<int>{2});
    EXPECT_EQ(main.messages, QStringList{u"Campaign refused"_s});

    // Seven rows in one click pass the limit of six; the next click adds nothing.
    TQxDialogProducts2Letrix again(nullptr, *site);
    EXPECT_EQ(again.FProducts.size(), 2);
    again.lylDeleteProdClick();
    again.lylDeleteProdClick();
    add(again, {0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(again.FProducts.size(), 7);
    again.cbxCatalogs->setCurrentIndex(1);
    add(again, {0});
    EXPECT_EQ(again.FProducts.size(), 7);
    again.btnOK->click();
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(SentShape(server.requests().at(1).body), (QList<int>{2, 2, 2}));
}

TEST_F(LetrixProductsTest, GoneRecordsDropped_CancelAndEmptyListsKeepTheFile)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    WriteBytes(main.dataDir + u"quorel13.ini"_s,
               "[Letrix]\r\nurl=" + server.url(u"/"_s).toUtf8() + "\r\n");
    open(Catalogue(u"cat"_s, true, Items(2)));
    const QStringList kept = records(u"cat"_s, {u"R2"_s});
    const QByteArray stored =
        ("\xEF\xBB\xBFgone|R1|Old||1()\r\n" + kept.at(0) + "\r\ncat|R9|Deleted||1()").toUtf8();
    WriteBytes(LetrixProductsFile(*site), stored);
    {
        TQxDialogProducts2Letrix dialog(nullptr, *site);
        EXPECT_EQ(dialog.FProducts, kept);
        add(dialog, {0});
        dialog.btnCancel->click();
    }
    EXPECT_EQ(ReadBytes(LetrixProductsFile(*site)), stored);
    {
        TQxDialogProducts2Letrix dialog(nullptr, *site);
        dialog.lylDeleteProdClick();
        ASSERT_TRUE(dialog.FProducts.isEmpty());
        dialog.btnOK->click();
    }
    EXPECT_EQ(ReadBytes(LetrixProductsFile(*site)), stored);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(LetrixProductsTest, SitesWithoutCatalogueOrNeverPublishedGetNoDialog)
{
    SetModalAnswersRequired(true); // a dialog opening would throw
    const struct
    {
        QString topics;
        bool published;
        const char *message;
    } cases[] = {
        {u"<topic uid=\"p\" type=\"page\"><general><name>p</name></general></topic>"_s, true,
         "You must have at least one product catalog on your website before using this "
         "function"},
        {Catalogue(u"cat"_s, true, Items(1)), false,
         "You must publish your website before using this feature"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        open(c.topics, c.published);
        main.messages.clear();
        btnMailPromoteProductsClick(nullptr, *site);
        EXPECT_EQ(main.messages, QStringList{QString::fromLatin1(c.message)});
    }
    // A published shop opens it.
    SetModalAnswersRequired(false);
    open(Catalogue(u"cat"_s, true, Items(1)));
    bool shown = false;
    QueueModalAnswer([&shown](QDialog &dialog) {
        shown = dialog.windowTitle() == u"Promote your products"_s;
        dialog.reject();
    });
    btnMailPromoteProductsClick(nullptr, *site);
    EXPECT_TRUE(shown);
}

} // namespace fqxDialogLetrix2Products_test
