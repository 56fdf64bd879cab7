/*
 * Runs the product import wizard on small CSV and XML files written for each test, and compares
 * the totals it reports with the products the catalogue then holds. A file is handed over with
 * ChooseFile(), which decides whether Next is enabled. Next then leads over the update options to
 * the CSV or XML mapping page and starts the import from there. Column choices are remembered in
 * the program settings under the file's path, so some tests store them before the wizard opens the
 * file.
 */
#include "steps/shop/fqxDialogImportCatalogs.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "app/fqxDialogSME.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace fqxDialogImportCatalogs_test {

using namespace Qt::StringLiterals;
using namespace QxElementRows;

// Supplies a site with one catalogue to import into and helpers to write the input. cat points
// into the site and is valid as long as the site is.
class ImportCatalogsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // "cat" has prices, default layout 2 and the products E1 and E2, which the CSV run updates
        // by their references. "noprice" has no useprice element and so is no catalogue with
        // prices.
        site = openTopics(
            uR"(<topic uid="cat" type="catalogue"><general><name>Cat</name><useprice>1</useprice>)"
            uR"(<usecart>1</usecart><defaultlayout>2</defaultlayout></general><data><items>)"
            uR"(<item uid="e1"><shopinfo><reference>E1</reference><price>1</price></shopinfo>)"
            uR"(<brickvals><brickval uid="b1"/></brickvals></item>)"
            uR"(<item uid="e2"><shopinfo><reference>E2</reference><price>1</price></shopinfo>)"
            uR"(<brickvals><brickval uid="b2"/></brickvals></item>)"
            uR"(</items></data></topic>)"
            uR"(<topic uid="noprice" type="catalogue"><general><name>Plain</name></general>)"
            uR"(</topic>)"_s);
        ASSERT_TRUE(site);
        cat = site->GetTopicFromUID(u"cat"_s);
        ASSERT_TRUE(cat);
    }
    void TearDown() override
    {
        // An answer a failed check left queued must not answer the next test's boxes.
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
        SiteTest::TearDown();
    }

    // Writes the text as UTF-8 with its line breaks unchanged and returns the path. The file is
    // closed when f goes out of scope, before a test reads it. EXPECT is used because ASSERT needs
    // a function that returns void.
    QString write(const QString &name, const QString &text)
    {
        const QString file = filePath(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return file;
    }

    std::unique_ptr<TQxSite> site;
    TQxTopic *cat = nullptr;
};

TEST_F(ImportCatalogsTest, TheFileDecidesWhetherAndHowItIsImported)
{
    // next says whether the file may be imported and xml how it is read. separator and quote are
    // what the boxes show after the guess.
    struct Case
    {
        const char *name;
        QString text;
        bool next, xml;
        QString separator, quote;
    };
    // A single line is refused in either format. "<" has to be the very first character for XML,
    // so the blank before <a> makes that file CSV. The separator is guessed from three lines on:
    // the two lines with semicolons keep the comma, although their quote is recognised.
    const Case cases[] = {
        {"one CSV line", u"1;Shirt;10"_s, false, false, u","_s, QString()},
        {"one-line XML", u"<catalog><p/></catalog>"_s, false, true, u","_s, QString()},
        {"XML of two lines", u"<catalog>\r\n<p/></catalog>"_s, true, true, u","_s, QString()},
        {"a blank before <", u" <a>\r\nb"_s, true, false, u","_s, QString()},
        {"quoted with commas", u"\"r\",\"n\"\r\n\"1\",\"a\"\r\n\"2\",\"b\""_s, true, false, u","_s,
         u"\""_s},
        {"quoted with semicolons", u"'r';'n'\r\n'1';'a'\r\n'2';'b'"_s, true, false, u";"_s, u"'"_s},
        {"two quoted lines: no third to guess on", u"\"r\";\"n\"\r\n\"1\";\"a\""_s, true, false,
         u","_s, u"\""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQxDialogImportCatalogs dialog(nullptr, cat, false);
        // All cases share the name f.txt, so the format can come from the content alone.
        dialog.ChooseFile(write(u"f.txt"_s, c.text));
        EXPECT_EQ(dialog.btnNext->isEnabled(), c.next);
        // FImportTypeXML is compared just for files that were accepted.
        if (c.next) {
            EXPECT_EQ(dialog.FImportTypeXML, c.xml);
        }
        EXPECT_EQ(dialog.cbxCSVseparator->currentText(), c.separator);
        EXPECT_EQ(dialog.cbxCSVQuote->currentText(), c.quote);
    }
}

TEST_F(ImportCatalogsTest, BrokenXmlAndHostileFilesAreRefusedWithTheirReason)
{
    TQxDialogImportCatalogs dialog(nullptr, cat, false);
    QStringList messages;
    // Queued before ChooseFile(), which raises the box while it runs. The box's text is added to
    // messages.
    AnswerMessageBox(QMessageBox::Ok, &messages);
    dialog.ChooseFile(write(u"bad.xml"_s, u"<catalog>\r\n<product><name>cut off"_s));
    EXPECT_FALSE(dialog.btnNext->isEnabled());
    AnswerMessageBox(QMessageBox::Ok, &messages);
    const QString nul = filePath(u"nul.csv"_s);
    {
        // The inner scope closes the file, so its bytes are on disk before the wizard reads it.
        QFile f(nul);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the text holds a NUL: without it the array would end after
        // "c" and the file would be plain text.
        f.write(QByteArray("a;b\r\nc\0d", 8));
    }
    dialog.ChooseFile(nul);
    EXPECT_FALSE(dialog.btnNext->isEnabled());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0), u"Error in XML file: bad.xml"_s);
    EXPECT_TRUE(messages.at(1).contains(u"not a text file"_s)) << messages.at(1).toStdString();
}

TEST_F(ImportCatalogsTest, NoCatalogueWithPricesTellsAndAsksForNoFile)
{
    // Takes the prices from the remaining priced catalogue before the wizard is built, so there is
    // none left to import into.
    cat->FXMLData->WriteString(u"general.useprice"_s, u"0"_s);
    TQxDialogImportCatalogs dialog(nullptr, cat, false);
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    dialog.Start();
    EXPECT_EQ(messages, QStringList({u"Add a catalog to your website before using the product "
                                     "import function."_s}));
    // The empty name shows that Start() stopped after the message, without going on to a file.
    EXPECT_TRUE(dialog.edtImportFilename->text().isEmpty());
}

TEST_F(ImportCatalogsTest, CsvRunCountsAddedUpdatedAndIgnoredWithReasons)
{
    // Six products follow the header. N1, N2 and N3 are new, E1 and E2 exist, and N4 has no name,
    // which gives 3 added, 2 updated and 1 ignored. N3 carries the separator inside quotes, and N2
    // has no quantity at all.
    QStringList lines = {
        u"ref;name;price;qty"_s,  u"N1;One;1,50;3"_s, u"E1;Old one;2;4"_s, u"N2;Two;2"_s,
        u"N3;\"Three; big\";3"_s, u"E2;Old two;5"_s,  u"N4;;9"_s};
    const QString file = write(u"products.csv"_s, lines.join(u"\r\n"_s));
    TQxDialogImportCatalogs dialog(nullptr, cat, false);
    dialog.ChooseFile(file);
    ASSERT_TRUE(dialog.btnNext->isEnabled());
    dialog.btnNext->click();
    EXPECT_EQ(dialog.pgcImportWiz->currentWidget(), dialog.tabUpdateOption);
    EXPECT_EQ(dialog.SelectedLayout(), u"2"_s) << "the catalogue's default layout";
    dialog.spinBrickLayoutUp->click();
    // One step up leads from layout 2 to 4, so the button walks a list of layouts and does not add
    // one.
    EXPECT_EQ(dialog.SelectedLayout(), u"4"_s);
    dialog.rbtUOAll->click();
    dialog.btnNext->click();
    ASSERT_EQ(dialog.pgcImportWiz->currentWidget(), dialog.TabCSV);
    dialog.cbxCSVseparator->setCurrentText(u";"_s);
    dialog.cbxCSVQuote->setCurrentText(u"\""_s);
    dialog.chkCVSheader->click();
    // With the header ticked, six of the seven lines count as values.
    EXPECT_EQ(dialog.lblCsvLinePos->text(), u"Values in lines #1/6"_s);
    for (int i = 0; i < 3; ++i)
        dialog.imgMoveDown->click();
    EXPECT_EQ(dialog.lblCsvLinePos->text(), u"Values in lines #4/6"_s);
    // Entry 0 of the box means no column, so column 2 of the fourth product line, N3, is entry 2.
    // The quotes are gone and the semicolon has not split the name.
    EXPECT_EQ(dialog.cbxCsvName->itemText(2), u"Three; big"_s) << "the quoted preview line";
    for (int i = 0; i < 5; ++i)
        dialog.imgMoveUp->click();
    EXPECT_EQ(dialog.lblCsvLinePos->text(), u"Values in lines #1/6"_s)
        << "the header is no line to show";

    // The same column twice is refused, in words that read "cannot".
    dialog.cbxCsvRef->setCurrentIndex(1);
    // Reference and name both point to column 1, while the price is set, so the repeated column is
    // what stands in the way.
    dialog.cbxCsvName->setCurrentIndex(1);
    dialog.cbxCsvPrice->setCurrentIndex(3);
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    dialog.btnNext->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).startsWith(u"You cannot import a same value"_s));
    EXPECT_EQ(dialog.pgcImportWiz->currentWidget(), dialog.TabCSV);
    EXPECT_EQ(cat->Item_GetAllItems().size(), 2) << "nothing written before the checks pass";

    // With the name moved to column 2, the four chosen columns differ and the import can run.
    dialog.cbxCsvName->setCurrentIndex(2);
    dialog.cbxCsvQuantity->setCurrentIndex(4);
    dialog.btnNext->click();
    EXPECT_EQ(dialog.lblWizStepTitle->text(), u"Import successfully completed."_s);
    EXPECT_EQ(dialog.lblTotalImported->text(), u"3"_s);
    EXPECT_EQ(dialog.lblTotalUpdated->text(), u"2"_s);
    EXPECT_EQ(dialog.lblTotalIgnored->text(), u"1"_s);
    ASSERT_EQ(dialog.cbxCsvLinesIgnored->count(), 1);
    EXPECT_TRUE(dialog.cbxCsvLinesIgnored->itemText(0).startsWith(u"7 - "_s))
        << dialog.cbxCsvLinesIgnored->itemText(0).toStdString();
    EXPECT_FALSE(dialog.btnNext->isVisible());
    EXPECT_TRUE(dialog.btnEnd->isEnabled());
    // The two products from the start and the three new ones. The updated ones add none.
    EXPECT_EQ(cat->Item_GetAllItems().size(), 5);
    // The layout picked on the options page has become the catalogue's default.
    EXPECT_EQ(cat->DefaultLayout(), 4);
    // The choices are kept per file path: reference, name and price in columns 1 to 3, quantity in
    // column 4 at the end, and 0 for a field that is not imported.
    EXPECT_EQ(ProgramServices().Settings().ReadString(u"DlgImportCat"_s, file, QString()),
              u"1,2,3,0,0,0,4"_s);
    EXPECT_EQ(ProgramServices().Settings().ReadInteger(u"DlgImportCat"_s, u"UpdateOption"_s, 0), 2);

    // Closed by its title bar after the run, the wizard still reports the import.
    dialog.reject();
    EXPECT_EQ(dialog.result(), int(mrOK));
}

TEST_F(ImportCatalogsTest, AutoCloseEndsWithResultOneAndKeepsTheTarget)
{
    const QString file = write(u"p.csv"_s, u"N1;One;1\r\nN2;Two;2"_s);
    // Remembered positions of this file: reference, name, price.
    ProgramServices().Settings().WriteString(u"DlgImportCat"_s, file, u"1,2,3,0,0,0,0"_s);
    // The third argument makes the wizard close itself after the run and ties it to the given
    // catalogue, so the box to choose another is disabled.
    TQxDialogImportCatalogs dialog(nullptr, cat, true);
    EXPECT_FALSE(dialog.cbxCatalog->isEnabled());
    dialog.ChooseFile(file);
    dialog.btnNext->click();
    dialog.btnNext->click();
    // Two lines are too few to guess a separator, so the comma stays and "N1;One;1" is a single
    // field. Column 3 does not exist yet.
    EXPECT_EQ(dialog.cbxCsvPrice->currentIndex(), 0) << "no third field with \",\"";
    dialog.cbxCSVseparator->setCurrentText(u";"_s);
    // Splitting at the semicolon gives three fields, and the stored choice is applied again
    // instead of being lost to the first wrong split.
    EXPECT_EQ(dialog.cbxCsvPrice->currentIndex(), 3) << "the remembered choice comes back";
    dialog.btnNext->click();
    // No button is pressed after the run, so the result must come from the wizard closing itself.
    EXPECT_EQ(dialog.result(), int(mrOK));
    EXPECT_EQ(dialog.nProductsImported, 2);
}

TEST_F(ImportCatalogsTest, XmlFieldsAreMappedFromTheTree)
{
    // The price 4,5 has a decimal comma and is accepted, while "x" is no number and makes its
    // product the ignored one.
    const QString file =
        write(u"p.xml"_s, u"<catalog>\r\n<product><ref>X1</ref><name>Lamp</name>"
                          "<price>4,5</price></product>\r\n"
                          "<product><ref>X2</ref><name>Desk</name><price>x</price></product>"
                          "\r\n</catalog>"_s);
    TQxDialogImportCatalogs dialog(nullptr, cat, false);
    dialog.ChooseFile(file);
    ASSERT_TRUE(dialog.btnNext->isEnabled());
    dialog.btnNext->click();
    dialog.btnNext->click();
    ASSERT_EQ(dialog.pgcImportWiz->currentWidget(), dialog.TabXML);
    // Selects one field of one product in the tree, picks its type and adds it. Fields count from
    // 0: ref, name, price. The ASSERT leaves just this lambda, not the test.
    const auto map = [&](int product, int field, int type) {
        QTreeWidgetItem *node = dialog.tvXML->topLevelItem(0)->child(product)->child(field);
        dialog.tvXML->setCurrentItem(node);
        ASSERT_TRUE(dialog.GroupBox2->isEnabled());
        dialog.cbxXmlFieldType->setCurrentIndex(type);
        dialog.sbtAddXmlField->click();
    };
    dialog.tvXML->setCurrentItem(dialog.tvXML->topLevelItem(0));
    EXPECT_FALSE(dialog.GroupBox2->isEnabled()) << "an element with children is no field";

    map(0, 1, ifName);
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    // With only the name mapped the import is refused, because the price is required.
    dialog.btnNext->click();
    EXPECT_EQ(messages, QStringList({u"Product price field is mandatory"_s}));
    map(0, 2, ifPrice);
    map(0, 0, ifReference);
    // The same path again under another type moves, so each path stands once.
    map(0, 0, ifDescription);
    // Name, price and the path of ref make three entries. Adding ref as a description replaced its
    // entry as a reference, otherwise there would be four.
    EXPECT_EQ(dialog.lbxXmlImportedFields->count(), 3);
    map(0, 0, ifReference);
    ASSERT_EQ(dialog.lbxXmlImportedFields->count(), 3);
    // The path names elements and no product number, so what was picked in the first product
    // applies to the second as well.
    EXPECT_EQ(dialog.lbxXmlImportedFields->item(0)->text(),
              u"Product name (catalog.product.name)"_s);

    dialog.btnNext->click();
    EXPECT_EQ(dialog.lblWizStepTitle->text(), u"Import successfully completed."_s);
    EXPECT_EQ(dialog.nProductsImported, 1);
    EXPECT_EQ(dialog.nProductsIgnored, 1);
    // The dialog is not shown in this test, so isVisible() would be false. isVisibleTo() tells
    // whether the panel would appear along with it.
    EXPECT_TRUE(dialog.pnlResultWarning->isVisibleTo(&dialog));
    ASSERT_EQ(dialog.cbxCsvLinesIgnored->count(), 1);
    // The ignored second product is listed under 1, whereas the CSV tests count lines of the file
    // from 1.
    EXPECT_TRUE(dialog.cbxCsvLinesIgnored->itemText(0).startsWith(u"1 - "_s));
}

TEST_F(ImportCatalogsTest, PicturesBesideTheFileReachTheMediaLibraryOthersAreNamed)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QDir().mkpath(filePath(u"img"_s));
    ASSERT_TRUE(image.save(filePath(u"img/a.png"_s)));
    // Written one folder above the import file. The picture exists and is valid, so its place is
    // the reason it is refused.
    ASSERT_TRUE(image.save(filePath(u"../outside.png"_s)));
    const QString file =
        write(u"p.csv"_s, u"P1;With;1;img/a.png\r\nP2;Without;2;../outside.png"_s);
    // The fifth position is the picture, taken here from column 4.
    ProgramServices().Settings().WriteString(u"DlgImportCat"_s, file, u"1,2,3,0,4,0,0"_s);
    TQxDialogImportCatalogs dialog(nullptr, cat, false);
    // Set before the file is chosen: two lines are not enough for a guess, so the semicolon stays.
    dialog.cbxCSVseparator->setCurrentText(u";"_s);
    dialog.ChooseFile(file);
    dialog.btnNext->click();
    dialog.btnNext->click();
    ASSERT_EQ(dialog.cbxCsvImage->currentIndex(), 4);
    dialog.btnNext->click();
    ASSERT_EQ(dialog.nProductsImported, 2) << "a refused picture does not refuse its product";
    const TXMLTags items = cat->Item_GetAllItems();
    // The new products come after E1 and E2, so P1 is at index 2 and P2 at index 3.
    ASSERT_EQ(items.size(), 4);
    EXPECT_TRUE(cat->BrickVal_HasPic(cat->Item_GetFirstBrickVal(items.at(2))));
    EXPECT_FALSE(cat->BrickVal_HasPic(cat->Item_GetFirstBrickVal(items.at(3))));
    ASSERT_EQ(dialog.cbxCsvLinesIgnored->count(), 1);
    // P2 counts as imported and is listed all the same, so the user learns which line lost its
    // picture.
    EXPECT_TRUE(dialog.cbxCsvLinesIgnored->itemText(0).startsWith(u"2 - "_s));
}

} // namespace fqxDialogImportCatalogs_test
