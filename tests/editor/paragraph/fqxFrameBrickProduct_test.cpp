/*
 * Works the product panel of the paragraph editor by typing, stepping and choosing in its boxes,
 * then reads back the product's shopinfo tags. The tests without a page rebuild the product from a
 * piece of XML and map the frame again, so that a case starts from known values. Those with a page
 * run the editor inside the topics step and ask the page by script what reached it. Dialogs are
 * played by answers queued before the action that opens them, or by hooks returning a prepared
 * result. The Modified flag must be cleared before an action whose writing is checked.
 */
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxMainServicesUI.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "locale/uqxLocale.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/FrameBrickFixture.h"
#include "support/HostileValues.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTest>
#include <QTextStream>
#include <QWebEnginePage>

#include <functional>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickProduct_test {

// Answers the next message box with the button, keeping its text.
std::shared_ptr<QString> AnswerMessage(int button)
{
    // The answer runs later, after this function has returned, so the text is shared between the
    // queued answer and the caller. It is empty until the box has been shown.
    auto text = std::make_shared<QString>();
    QueueModalAnswer([text, button](QDialog &dialog) {
        // A dialog that is no message box makes the cast throw, so the answer cannot be used up
        // unnoticed by something else.
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        *text = box.text();
        box.done(button);
    });
    return text;
}

// Answers the next file dialog with the file (cancels it for none), keeping its caption.
std::shared_ptr<QString> AnswerFile(const QString &file)
{
    // Shared for the same reason as in AnswerMessage: the caller reads the caption after the
    // action that opened the dialog.
    auto caption = std::make_shared<QString>();
    QueueModalAnswer([caption, file](QDialog &dialog) {
        *caption = dialog.windowTitle();
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        if (file.isEmpty()) {
            files.reject();
            return;
        }
        // Typed into the name field, as the folder's listing may not have come yet.
        auto *name = files.findChild<QLineEdit *>(u"fileNameEdit"_s);
        // Leaves the answer only, not the test that queued it.
        ASSERT_TRUE(name);
        // The folder is set first and the bare name is typed afterwards, so that the name is taken
        // relative to that folder.
        files.setDirectory(QFileInfo(file).absolutePath());
        name->setText(QFileInfo(file).fileName());
        // QFileDialog declares accept as protected while QDialog has it public. The call goes
        // through the base class and still runs the file dialog's own version, as the function is
        // virtual.
        static_cast<QDialog &>(files).accept();
    });
    return caption;
}

// The paragraph editor on the first paragraph of the shop's first product, without its colour
// variants.
class FrameBrickProductTest : public FrameBrickFixture<>
{
protected:
    // The ASSERTs end the set-up at the first missing piece, since the later steps would use its
    // null pointer.
    void SetUp() override
    {
        FrameBrickFixture::SetUp();
        shop = ownSite->GetTopicFromUID(u"shop"_s);
        ASSERT_TRUE(shop);
        product = shop->Item_GetEnabledItems().value(0);
        ASSERT_TRUE(product);
        first = shop->Item_GetBrickVals(product).value(0);
        ASSERT_TRUE(first);
        plainProduct(u"<price>10.00</price>"_s);
    }
    void TearDown() override
    {
        // A queued answer that is left over means that an expected dialog did not open. It is
        // checked before the queue is emptied, which would hide it.
        EXPECT_EQ(PendingModalAnswers(), 0);
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // Replaces the product's whole shopinfo by the given values, which must be well-formed XML,
    // and maps the frame again so that the panel shows them. The Modified flag is not cleared
    // here; a test that checks it does so itself.
    void plainProduct(const QString &values)
    {
        product->DeleteTag(u"shopinfo"_s);
        ASSERT_TRUE(product->FindTag(u"shopinfo"_s, true)
                        ->ParseXML(u"<shopinfo>"_s + values + u"</shopinfo>"_s));
        frame->MapToBrickVal(shop, nullptr, first, u"1"_s);
    }
    // The site's taxes replaced by these, in the fixture's shop zone (US).
    void setTaxes(const QStringList &taxes)
    {
        // Creates the list if the site has none. The panel is not told of the new taxes, so the
        // tests call plainProduct afterwards to have them loaded.
        TXMLTag *list = ownSite->FXMLData->FindTag(u"site.shopcart.taxes"_s, true);
        list->Children.clear();
        for (const QString &tax : taxes)
            ASSERT_TRUE(list->AddChild(u"tax"_s)->ParseXML(tax));
    }
    // Plays a user's choice: Qt does not send activated for setCurrentIndex, so it is emitted by
    // hand.
    void choose(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // A missing tag and an empty one both read as empty here; where the difference matters, the
    // tests ask FindTag instead.
    QString stored(const char *key) const
    {
        return product->ReadString(u"shopinfo."_s + QLatin1String(key));
    }
    QString downloads() const { return ownSite->FDirData + u"_downloads/"_s; }
    // A file of the temporary folder with some bytes.
    QString makeFile(const QString &name)
    {
        // The source files lie in a folder of their own, apart from the site's downloads folder
        // that receives the copies.
        const QString path = filePath(u"in"_s) + u'/' + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 sample");
        return path;
    }

    TQxTopic *shop = nullptr;
    TXMLTag *product = nullptr;
    TXMLTag *first = nullptr;
};

// T1 applies to every product, T2 only where the product says so.
const QStringList kTwoTaxes{
    u"<tax><uid>t1</uid><name>VAT</name><type>rate</type><autoapply>1</autoapply>"
    "<zones>US=20</zones></tax>"_s,
    u"<tax><uid>t2</uid><name>Eco fee</name><type>amount</type><autoapply>0</autoapply>"
    "<zones>US=1.5</zones></tax>"_s};

// T1 is on and T2 off without a stored choice. Ticking T2 stores "t2=1", unticking T1 makes it
// "t1=0,t2=1", and putting both back empties the value, because nothing differs from the defaults
// any more.
TEST_F(FrameBrickProductTest, TaxesStoreOnlyTheExceptionsToTheirDefault)
{
    setTaxes(kTwoTaxes);
    plainProduct(u"<price>120</price>"_s);
    ASSERT_EQ(frame->cbxTaxes->count(), 2);
    // The product has no taxes value here, so these states come from the autoapply marks alone.
    ASSERT_EQ(frame->FSelectedTaxes, (QVector<bool>{true, false}));
    ownSite->SetModified(false);

    frame->cbxTaxesSelect(1);
    EXPECT_EQ(stored("taxes"), u"t2=1"_s);
    EXPECT_TRUE(ownSite->Modified());
    frame->cbxTaxesSelect(0);
    EXPECT_EQ(stored("taxes"), u"t1=0,t2=1"_s);
    frame->cbxTaxesSelect(0);
    frame->cbxTaxesSelect(1);
    EXPECT_EQ(stored("taxes"), QString());
    EXPECT_EQ(frame->FSelectedTaxes, (QVector<bool>{true, false}));

    // The list shows the names, the closed list those of the taxes that apply.
    EXPECT_EQ(frame->ProductLineText(frame->cbxTaxes, 1), u"Eco fee"_s);
}

// With a price of 120 and a rate of 20, included tax is 120 - 120/1.2 = 20, and tax on top is 120
// x 0.2 = 24. The fixed 1.5 of T2 is added to either, giving 21.5 and 25.5.
TEST_F(FrameBrickProductTest, TaxesAmountOfThePrice)
{
    setTaxes(kTwoTaxes);
    const struct
    {
        bool included;
        bool fixed;
        double amount;
    } cases[] = {{true, false, 20}, {false, false, 24}, {true, true, 21.5}, {false, true, 25.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.included << " " << c.fixed);
        // Set before the product is mapped, so that the amount is worked out under this setting
        // when the panel is filled.
        ownSite->SetVATIncluded(c.included);
        plainProduct(c.fixed ? u"<price>120</price><taxes>t2=1</taxes>"_s
                             : u"<price>120</price>"_s);
        // The rate and the fixed part are kept apart, and the way in which the price includes its
        // tax changes neither.
        EXPECT_DOUBLE_EQ(frame->FTRate, 20);
        EXPECT_DOUBLE_EQ(frame->FTFixed, c.fixed ? 1.5 : 0);
        EXPECT_EQ(frame->lblTaxes->text(),
                  u"Taxes (%1)"_s.arg(ownSite->FormatSiteCurrency(c.amount)));
    }
    // A typed price counts at once; a price that is no number is put back to 0.
    ownSite->SetVATIncluded(false);
    plainProduct(u"<price>120</price>"_s);
    // Leading zeros are dropped from the stored price: "0050" is stored as "50", and 20 percent of
    // it makes the 10 shown.
    frame->edtPrice->setText(u"0050"_s);
    EXPECT_EQ(stored("price"), u"50"_s);
    EXPECT_EQ(frame->lblTaxes->text(), u"Taxes (%1)"_s.arg(ownSite->FormatSiteCurrency(10)));
    // Set as a whole, the text bypasses the key handling that turns a typed comma into a point, so
    // "12,5" arrives as it is and counts as no number.
    frame->edtPrice->setText(u"12,5"_s);
    EXPECT_EQ(frame->edtPrice->text(), u"0"_s);
    EXPECT_EQ(stored("price"), u"0"_s);
}

// Row and value differ in this list: row 21 holds 25 and the last of the 66 rows holds 5000. The
// shown number is what is stored, except for the first row, which stores "-1".
TEST_F(FrameBrickProductTest, MaximumPerOrder)
{
    QComboBox *maxima = frame->cbxQteMax;
    ASSERT_EQ(maxima->count(), 66);
    EXPECT_EQ(maxima->itemText(21), u"25"_s);
    EXPECT_EQ(maxima->itemText(maxima->count() - 1), u"5000"_s);
    choose(maxima, maxima->findText(u"25"_s));
    EXPECT_EQ(stored("pqtemax"), u"25"_s);
    choose(maxima, 0);
    EXPECT_EQ(stored("pqtemax"), u"-1"_s);

    // A file is sold once an order.
    plainProduct(u"<ptype>file</ptype>"_s);
    // The list is enabled by hand, so that the choice reaches the handler and the handler itself
    // has to refuse a maximum for a file.
    frame->cbxQteMax->setEnabled(true);
    choose(maxima, 5);
    EXPECT_EQ(product->FindTag(u"shopinfo.pqtemax"_s), nullptr);
}

// The rows hold a key and a name, or a name and a value, joined by "=". ProductLineText gives the
// part to show, while a choice stores the other part.
TEST_F(FrameBrickProductTest, ShipmentAndCartWidthListsShowNamesAndStoreValues)
{
    // The shipment list takes only shipments with the mode "prod", so the first one is given that
    // mode and the list is loaded again.
    ownSite->FXMLData->FindTag(u"site.shopcart.shipments.shipment"_s)
        ->WriteString(u"mode"_s, u"prod"_s);
    frame->LoadCstShipments();
    QComboBox *shipments = frame->cbxShipCst;
    ASSERT_GE(shipments->count(), 2);
    ASSERT_EQ(shipments->itemText(1).section(u'=', 0, 0), u"post1"_s);
    EXPECT_EQ(frame->ProductLineText(shipments, 1), u"Post & parcel"_s);
    choose(shipments, 1);
    EXPECT_EQ(stored("pshipcst"), u"post1"_s);
    // The first row is the absence of a choice: it removes the tag and does not store an empty
    // value.
    choose(shipments, 0);
    EXPECT_EQ(product->FindTag(u"shopinfo.pshipcst"_s), nullptr);

    QComboBox *widths = frame->cbxCartObjWidth;
    ASSERT_EQ(widths->count(), 6);
    // The rows read name=value, here with the name first, so "xlarge" is what is shown and "2"
    // what is stored. The width is kept by the shop topic and is read back from there, not from
    // the product.
    EXPECT_EQ(widths->currentText(), u"auto=1"_s);
    EXPECT_EQ(frame->ProductLineText(widths, 0), u"xlarge"_s);
    choose(widths, 0);
    EXPECT_EQ(shop->CartObjWidth(), u"2"_s);
    choose(widths, 4);
    EXPECT_EQ(shop->CartObjWidth(), u"0.4"_s);

    // Replenishment times show the shop's words for them, not their keys.
    QComboBox *times = frame->cbxItemStockStatus;
    // The second check in the loop is needed because a label look-up that simply gave the key back
    // would satisfy the first one.
    ASSERT_EQ(times->count(), 5);
    for (int row = 0; row < times->count(); ++row) {
        const QString key = times->itemText(row);
        EXPECT_EQ(frame->ProductLineText(times, row),
                  ownSite->GetStockStatusLabelFromInternalName(key));
        EXPECT_NE(frame->ProductLineText(times, row), key);
    }
}

// Switches the option on and then off, as the fields have to follow both ways. Off is stored as
// "0", not by removing the tag.
TEST_F(FrameBrickProductTest, TheCustomerTextOptionEnablesItsFields)
{
    ASSERT_FALSE(frame->chkUseProdMsg->isChecked());
    ASSERT_FALSE(frame->edtProdTextLabel->isEnabled());
    for (const bool used : {true, false}) {
        SCOPED_TRACE(used);
        frame->chkUseProdMsg->setChecked(used);
        EXPECT_EQ(stored("custom_msg_used"), used ? u"1"_s : u"0"_s);
        // The list type is spelled out because the fields are edits and labels, which share
        // QWidget as their common base.
        for (QWidget *field : std::initializer_list<QWidget *>{
                 frame->edtProdTextLabel, frame->lblProdTextLabel, frame->edtProdTextDefaultValue,
                 frame->lblProdTextDefaultValue})
            EXPECT_EQ(field->isEnabled(), used) << field->objectName().toStdString();
    }
}

// The copy gets the product's id before its last extension and is in lower case throughout. The
// name offered to customers has no id and keeps the extension's case: "My Report.PDF" gives
// "my-report.a1b2c3.pdf" and "my-report.PDF". A folder in front of the name is dropped.
TEST_F(FrameBrickProductTest, DownloadNames)
{
    const struct
    {
        const char *file;
        const char *copy;
        const char *offered;
    } cases[] = {
        {"My Report.PDF", "my-report.a1b2c3.pdf", "my-report.PDF"},
        {"/home/me/Price list 2030.xlsx", "price-list-2030.a1b2c3.xlsx", "price-list-2030.xlsx"},
        {"archive.tar.gz", "archive.tar.a1b2c3.gz", "archive.tar.gz"},
        // Refused: no extension, nothing but an extension, nothing that stays a name.
        {"README", nullptr, nullptr},
        {".pdf", nullptr, nullptr},
        {"../ .pdf", nullptr, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QString copy, offered;
        const bool sold =
            TQxFrameBrick::DownloadFileNames(QString::fromUtf8(c.file), u"a1b2c3"_s, copy, offered);
        // A null copy in the table marks a refused name, for which the two outputs are not looked
        // at.
        EXPECT_EQ(sold, c.copy != nullptr);
        if (sold) {
            EXPECT_EQ(copy, QString::fromUtf8(c.copy));
            EXPECT_EQ(offered, QString::fromUtf8(c.offered));
        }
    }
}

// Row 2 of the type list is the file type and opens a file dialog. Cancelling it must restore the
// former type in the stored value and in the list, whichever type that was.
TEST_F(FrameBrickProductTest, AFileProductAsksForItsFileAndCancellingPutsTheTypeBack)
{
    for (const char *former : {"service", "product"}) {
        SCOPED_TRACE(former);
        plainProduct(u"<ptype>"_s + QLatin1String(former) + u"</ptype>"_s);
        // The empty path makes the queued answer cancel the dialog. It is queued before the
        // choice, because the dialog opens and closes within choose.
        const auto caption = AnswerFile(QString());
        choose(frame->cbxPType, 2);
        EXPECT_EQ(*caption, u"Browse for a file"_s);
        EXPECT_EQ(stored("ptype"), QString::fromLatin1(former));
        EXPECT_EQ(frame->cbxPType->currentText(), QString::fromLatin1(former));
        EXPECT_EQ(product->FindTag(u"shopinfo.dlfile"_s), nullptr);
        EXPECT_TRUE(frame->pnlFileProduct->isHidden());
    }

    // A file whose copy has gone is dropped; a file product without one becomes a product.
    plainProduct(u"<ptype>file</ptype><dlfile><src>/gone/Guide.pdf</src>"
                 "<dst>guide.zzzzzz.pdf</dst><filename>guide.pdf</filename></dlfile>"_s);
    // With "file" as the former type too, going back to it would leave a file product without a
    // file; the type falls to "product" instead.
    frame->FPreviousProductType = u"file"_s;
    AnswerFile(QString());
    frame->btnBrowseDownloadFileClick();
    EXPECT_EQ(product->FindTag(u"shopinfo.dlfile"_s), nullptr);
    EXPECT_EQ(stored("ptype"), u"product"_s);
}

// Choosing the file type and then a file copies that file into the site's downloads folder. The
// stored tags keep the full source path, the name of the copy and the name for the customers side
// by side.
TEST_F(FrameBrickProductTest, TheChosenFileIsCopiedUnderItsWebName)
{
    const QString file = makeFile(u"My Report.PDF"_s);
    // The id is read beforehand, since the name of the copy is expected to carry it in lower case.
    const QString puid = shop->ShopItem_GetPUID(product);
    ownSite->SetModified(false);
    AnswerFile(file);
    choose(frame->cbxPType, 2);

    const QString copy = u"my-report."_s + puid.toLower() + u".pdf"_s;
    EXPECT_EQ(stored("ptype"), u"file"_s);
    EXPECT_EQ(stored("dlfile.src"), file);
    EXPECT_EQ(stored("dlfile.dst"), copy);
    EXPECT_TRUE(QFileInfo(downloads() + copy).isFile());
    // The box shows the bare file name, although the stored source is the full path.
    EXPECT_EQ(frame->edtDownloadFileSrc->text(), u"My Report.PDF"_s);
    EXPECT_FALSE(frame->pnlFileProduct->isHidden());
    EXPECT_TRUE(ownSite->Modified());
    // The download box's own rule then makes the name the customers see.
    EXPECT_EQ(frame->edtDownloadFilename->text(), stored("dlfile.filename"));
    // Just the beginning is compared, so the test leaves the extension to the rule of the name
    // box.
    EXPECT_TRUE(stored("dlfile.filename").startsWith(u"my-report."_s));

    // Choosing again replaces the copy.
    QFile::remove(file);
    makeFile(u"My Report.PDF"_s);
    AnswerFile(file);
    frame->btnBrowseDownloadFileClick();
    EXPECT_EQ(stored("dlfile.dst"), copy);
    // The folder must hold exactly this one file: the second choice wrote over the copy and did
    // not add another.
    EXPECT_EQ(QDir(downloads()).entryList(QDir::Files), QStringList{copy});
}

// Choosing a file whose copy cannot be written must leave the product as if no file had been
// chosen, with the message as the only trace.
TEST_F(FrameBrickProductTest, AFailedCopyIsToldAfterTheTypeWentBack)
{
    const QString file = makeFile(u"Guide.pdf"_s);
    // Built by the same rule as the real copy, so that the folder made below stands exactly where
    // the copy has to go.
    const QString copy = u"guide."_s + shop->ShopItem_GetPUID(product).toLower() + u".pdf"_s;
    // A folder in the place of the copy: the copy cannot be written.
    ASSERT_TRUE(QDir().mkpath(downloads() + copy + u"/keep"_s));
    // The two answers are queued in the order in which the dialogs appear: first the file dialog,
    // then the message.
    AnswerFile(file);
    const auto message = AnswerMessage(QMessageBox::Ok);
    choose(frame->cbxPType, 2);
    EXPECT_TRUE(message->startsWith(u"The file could not be copied."_s)) << message->toStdString();
    EXPECT_EQ(stored("ptype"), u"product"_s);
    EXPECT_EQ(product->FindTag(u"shopinfo.dlfile"_s), nullptr);
    // The folder in the way and its contents must still be there, so the failed attempt removed
    // nothing.
    EXPECT_TRUE(QFileInfo(downloads() + copy + u"/keep"_s).isDir());
}

// Row 3 is chosen without activated, as the button reads the list itself. The question names the
// presentation by its shown name, "Slider (medium)", while the stored value is "slider2000".
TEST_F(FrameBrickProductTest, APresentationGoesToEveryProductOfTheCatalogue)
{
    frame->cbxMPMode->setCurrentIndex(3);
    const auto question = AnswerMessage(QMessageBox::Yes);
    frame->spbPropagMPModeClick();
    EXPECT_TRUE(question->endsWith(u" ?"_s));
    EXPECT_TRUE(question->contains(u"\"Slider (medium)\""_s)) << question->toStdString();
    // Goes through all items and not just the enabled ones, and looks at the first paragraph of
    // each, where the presentation is kept.
    for (TXMLTag *item : shop->Item_GetAllItems())
        EXPECT_EQ(shop->Item_GetFirstBrickVal(item)->ReadString(u"picture.multi_mode"_s),
                  u"slider2000"_s);

    // Refused: nothing changes.
    frame->cbxMPMode->setCurrentIndex(0);
    // The list now shows another row than the stored value, so a refusal that was ignored would
    // change the tag.
    AnswerMessage(QMessageBox::No);
    frame->spbPropagMPModeClick();
    EXPECT_EQ(first->ReadString(u"picture.multi_mode"_s), u"slider2000"_s);
}

// Product data as the panel's boxes type, step and choose it.

const QString kKinds = u"<subitems_defs><subitem_def id=\"co\" name=\"Colour\"><values>"
                       "<value id=\"00\" name=\"Red\"/></values></subitem_def></subitems_defs>"_s;
// The sub-product points into kKinds: its attribute co is the id of the kind and "00" the id of
// the value. It therefore makes sense only together with those definitions.
const QString kSubItems =
    u"<subitems><subitem co=\"00\"><reference>S-R</reference></subitem></subitems>"_s;

// Sends the focus event directly to the box, which works without an active window. sendEvent
// delivers it at once, so the box has reacted when this returns.
void focusBox(QWidget *box, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &event);
}

// Characters outside the allowed set are dropped while typing: "a b/_1-" leaves "ab_1-". If fewer
// than three remain when the box loses the focus, the reference from before comes back, as for
// "ab" and for "  x", of which one letter is left.
TEST_F(FrameBrickProductTest, AReferenceKeepsItsCharactersAndAtLeastThreeOfThem)
{
    plainProduct(u"<reference>REF-001</reference>"_s);
    QLineEdit *box = frame->edtReference;
    ASSERT_EQ(box->text(), u"REF-001"_s);
    const struct
    {
        const char *typed;
        const char *kept;
    } cases[] = {{"ab", "REF-001"}, {"abc", "abc"}, {"a b/_1-", "ab_1-"}, {"  x", "REF-001"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        plainProduct(u"<reference>REF-001</reference>"_s);
        // The focus has to enter before the text is cleared, as a user would do it; leaving the
        // box is what brings back a reference that is too short.
        focusBox(box, QEvent::FocusIn);
        box->clear();
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
        focusBox(box, QEvent::FocusOut);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(stored("reference"), QString::fromUtf8(c.kept));
    }

    // A paste keeps the reference's characters only, the caret where it was typed.
    QGuiApplication::clipboard()->setText(u"AB C/12"_s);
    focusBox(box, QEvent::FocusIn);
    box->clear();
    // Pasted by key so that the box's own handling sees it. "AB C/12" loses the blank and the
    // slash, and the caret stands after the five characters that stay.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), u"ABC12"_s);
    EXPECT_EQ(box->cursorPosition(), 5);
    EXPECT_EQ(stored("reference"), u"ABC12"_s);
}

// A second point is refused, a minus is taken only at the front and only once, and the comma of
// the French locale becomes a point. The quantity takes digits alone, so ".-,a3" typed after "12"
// leaves "123".
TEST_F(FrameBrickProductTest, NumberBoxesTakeOnePointALeadingMinusAndTheLocalesSeparator)
{
    const QLocale former;
    // The default locale belongs to the whole process, so it is put back however the test ends.
    const auto restore = qScopeGuard([former] { QLocale::setDefault(former); });
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    struct Case
    {
        QLineEdit *box;
        const char *start;
        int caret;
        const char *typed;
        const char *result;
    };
    // The caret decides several cases: "," at 1 in "15" gives "1.5", and "-" is dropped at 1 but
    // taken at 0 of "5".
    const Case cases[] = {{frame->edtPrice, "1.5", 3, ".", "1.5"},
                          {frame->edtPrice, "15", 1, ",", "1.5"},
                          {frame->edtPrice, "1.5", 1, ",", "1.5"},
                          {frame->edtPrice, "5", 1, "-", "5"},
                          {frame->edtPrice, "5", 0, "-", "-5"},
                          {frame->edtPrice, "-5", 0, "-", "-5"},
                          {frame->edtPrice, "5", 1, "a %", "5"},
                          {frame->mmoShippingWeight, "2", 1, ",5", "2.5"},
                          {frame->edtQuantity, "12", 2, ".-,a3", "123"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.box->objectName().toStdString() << " " << c.start << " " << c.typed);
        c.box->setText(QString::fromUtf8(c.start));
        // After setText, which moves the caret to the end of the text.
        c.box->setCursorPosition(c.caret);
        QTest::keyClicks(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.result));
    }
    // The price cases share one box, so the stored price is the one left by the last of them.
    EXPECT_EQ(stored("price"), u"5"_s);
    EXPECT_EQ(stored("shippingweight"), u"2.5"_s);
    EXPECT_EQ(stored("quantity"), u"123"_s);
}

// An empty quantity counts as 0 when stepped: up gives 1, and down gives 0 and not -1.
TEST_F(FrameBrickProductTest, TheQuantityStepsByOneAndNeverBelowZero)
{
    const struct
    {
        const char *start;
        Qt::Key key;
        const char *result;
    } cases[] = {{"0", Qt::Key_Down, "0"},
                 {"", Qt::Key_Up, "1"},
                 {"", Qt::Key_Down, "0"},
                 {"7", Qt::Key_Up, "8"},
                 {"3", Qt::Key_Down, "2"}};
    ASSERT_TRUE(frame->updQuantity->isEnabled());
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.result);
        plainProduct(u"<quantity>"_s + QLatin1String(c.start) + u"</quantity>"_s);
        QTest::keyClick(frame->updQuantity, c.key);
        EXPECT_EQ(frame->edtQuantity->text(), QString::fromLatin1(c.result));
        EXPECT_EQ(stored("quantity"), QString::fromLatin1(c.result));
    }

    // Counted per sub-product, the stock is the sub-products' own: the button opens them.
    ownSite->SetUseISForm2mailRealtimeStock(true);
    // Real-time stock together with the definition of a kind is what makes the quantity belong to
    // the sub-products; the quantity box is then locked.
    plainProduct(u"<quantity>4</quantity>"_s + kKinds);
    ASSERT_FALSE(frame->edtQuantity->isEnabled());
    int opened = 0;
    // The hook counts its calls and returns a default result, which changes nothing, so the stored
    // quantity must still be 4 afterwards.
    EditorHooks().DialogCustomSubProducts = [&](const TQxDialogCustomSubProductsArgs &) {
        ++opened;
        return TQxDialogCustomSubProductsResult{};
    };
    // One key press may open the dialog just once and must not also step the number.
    QTest::keyClick(frame->updQuantity, Qt::Key_Up);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(frame->updQuantity->isEnabled());
    EXPECT_EQ(stored("quantity"), u"4"_s);
}

TEST_F(FrameBrickProductTest, ReplenishmentWeightAndSale)
{
    choose(frame->cbxItemStockStatus, 0);
    EXPECT_EQ(stored("stockstatus"), u"7days"_s);
    EXPECT_EQ(frame->cbxItemStockStatus->toolTip(),
              ownSite->GetStockStatusLabelFromInternalName(u"7days"_s));

    // The box keeps the text as pasted, while the stored weight is tidied: "007.50" is stored as
    // "7.50" and ".5" as "0.5". A text that is no number empties both, where the price box would
    // put 0.
    const struct
    {
        const char *pasted;
        const char *shown;
        const char *stored;
    } weights[] = {{"007.50", "007.50", "7.50"}, {".5", ".5", "0.5"}, {"abc", "", ""}};
    for (const auto &w : weights) {
        SCOPED_TRACE(w.pasted);
        frame->mmoShippingWeight->setText(QString::fromUtf8(w.pasted));
        EXPECT_EQ(frame->mmoShippingWeight->text(), QString::fromUtf8(w.shown));
        EXPECT_EQ(stored("shippingweight"), QString::fromUtf8(w.stored));
    }

    ownSite->SetModified(false);
    frame->chkDisableOrder->click();
    EXPECT_EQ(stored("disable_order"), u"1"_s);
    EXPECT_TRUE(ownSite->Modified());
}

// Checks the painting by looking for ink, not by comparing pictures, so fonts and icon details do
// not matter.
TEST_F(FrameBrickProductTest, AReplenishmentRowShowsItsPictureAndInAWideRowItsLabel)
{
    // Ink in the picture's place and in the label's place, on a white row.
    const auto draw = [this](const QString &status, int width) {
        // The row is drawn into a white picture of the given width, where any pixel that is not
        // white counts as ink.
        QImage image(width, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::black);
        frame->DrawStockStatus(&painter, status, image.rect(), true);
        // Drawing is finished before the pixels are read.
        painter.end();
        // Looks at the columns from the first bound up to but without the second, over the full
        // height. The second bound is cut to the picture's width.
        const auto inked = [&image](int from, int to) {
            for (int x = from; x < qMin(to, image.width()); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixelColor(x, y) != QColor(Qt::white))
                        return true;
            return false;
        };
        // Columns 2 to 17 are the place of the picture, and those from 22 on the place of the
        // label. The gap between keeps one from being counted as the other.
        return std::pair{inked(2, 18), inked(22, width)};
    };
    EXPECT_EQ(draw(u"7days"_s, 200), std::pair(true, true));
    // At a width of 40 the row has 18 columns left for the label, and it is expected to be left
    // out.
    EXPECT_EQ(draw(u"7days"_s, 40), std::pair(true, false));
    EXPECT_EQ(draw(u"outofstock"_s, 200), std::pair(true, true));
    // Not one of the list: its label only.
    EXPECT_EQ(draw(u"lost"_s, 200), std::pair(false, true));
}

// The texts are read through the settings rows, not by tag name, so that the read goes through the
// site's own handling of the setting.
TEST_F(FrameBrickProductTest, TheCustomerTextIsStoredInTheEditedLanguage)
{
    plainProduct(u"<custom_msg_used>1</custom_msg_used>"_s);
    frame->edtProdTextLabel->setText(u"Engraving"_s);
    frame->edtProdTextDefaultValue->setText(u"Your name"_s);
    EXPECT_EQ(QxSettings::Get(*ownSite, product, QxElementRows::kRowProduct_CustomMessageLabel),
              u"Engraving"_s);
    EXPECT_EQ(QxSettings::Get(*ownSite, product, QxElementRows::kRowProduct_CustomMessageDefault),
              u"Your name"_s);
}

// The name is made web-safe as it is typed: "My Manual" becomes "my-manual", and the chosen file's
// extension is added in lower case.
TEST_F(FrameBrickProductTest, TheDownloadNameIsTypedWebSafeWithTheFilesExtension)
{
    const QString file = makeFile(u"Manual.PDF"_s);
    AnswerFile(file);
    choose(frame->cbxPType, 2);
    ASSERT_EQ(frame->edtDownloadFileSrc->text(), u"Manual.PDF"_s);
    QLineEdit *name = frame->edtDownloadFilename;
    name->clear();
    // The caret is put at the front, so that the typed name goes before whatever the box still
    // holds after clear.
    name->setCursorPosition(0);
    QTest::keyClicks(name, u"My Manual"_s);
    EXPECT_EQ(name->text(), u"my-manual.pdf"_s);
    EXPECT_EQ(stored("dlfile.filename"), u"my-manual.pdf"_s);
}

TEST_F(FrameBrickProductTest, OnlyPerProductShipmentsAreListed)
{
    TXMLTag *list = ownSite->FXMLData->FindTag(u"site.shopcart.shipments"_s);
    ASSERT_TRUE(list);
    list->Children.clear();
    for (const QString &shipment :
         {u"<shipment><uid>a</uid><name>Whole order</name><mode>order</mode></shipment>"_s,
          u"<shipment><uid>b</uid><name>Per item</name><mode>prod</mode></shipment>"_s,
          u"<shipment><uid>c</uid><name>Default mode</name></shipment>"_s,
          u"<shipment><name>No uid</name><mode>prod</mode></shipment>"_s})
        ASSERT_TRUE(list->AddChild(u"shipment"_s)->ParseXML(shipment));
    frame->LoadCstShipments();
    QStringList lines;
    for (int i = 0; i < frame->cbxShipCst->count(); ++i)
        lines << frame->cbxShipCst->itemText(i);
    EXPECT_EQ(lines, (QStringList{u"<none>"_s, u"b=Per item"_s, u"#ERR_UID#=No uid"_s}));
}

// The shop step's country selector as a test plays it.
class FakeCountrySelector : public TQxShopDialogs
{
public:
    // Registers itself for the time it lives and takes itself out in the destructor, so that the
    // editor is not left with a pointer to a selector that has gone.
    FakeCountrySelector() { RegisterShopDialogs(this); }
    ~FakeCountrySelector() override { RegisterShopDialogs(nullptr); }
    bool SelectCountries(QWidget *, const QString &countryFilter, const QString &caption, QString &,
                         QString &, QString &countryList, bool allowNoSelection) override
    {
        // Three entries are added for each call: the filter, the caption and the list that came
        // in. The incoming list is noted before the answer overwrites it.
        asked << countryFilter << caption << countryList;
        allowedEmpty = allowNoSelection;
        // Without an answer the call plays a cancel and leaves the caller's list untouched.
        if (!answer)
            return false;
        countryList = *answer;
        return true;
    }
    bool UpdateStockManually(QWidget *) override { return false; }

    // No value means cancel, while an empty text is a confirmed choice with no country ticked. A
    // plain string could not tell the two apart.
    std::optional<QString> answer;
    QStringList asked;
    bool allowedEmpty = false;
};

// Goes through a choice, an empty choice and a cancel. The shop's countries are handed over as a
// filter with a semicolon at both ends, ";US;CA;FR;", while the present choice is passed as it is
// stored.
TEST_F(FrameBrickProductTest, ExcludedCountriesAreChosenAmongTheShopsAndMayBeNone)
{
    ownSite->SetSC_CountryList(u"US;CA;FR"_s);
    plainProduct(u"<pexcnt>CA</pexcnt>"_s);
    FakeCountrySelector selector;
    selector.answer = u"CA;FR"_s;
    // Enabled by hand, as click does nothing on a disabled button.
    frame->btnExCnt->setEnabled(true);
    frame->btnExCnt->click();
    EXPECT_EQ(selector.asked,
              (QStringList{u";US;CA;FR;"_s, u"Select the countries to exclude for this item"_s,
                           u"CA"_s}));
    EXPECT_TRUE(selector.allowedEmpty);
    EXPECT_EQ(stored("pexcnt"), u"CA;FR"_s);
    // The button shows the countries as the site lists them in the language of the interface, not
    // the stored codes.
    EXPECT_EQ(frame->btnExCnt->text(),
              ownSite->GetSC_CountriesAsList(GetUILanguageID(), u"CA;FR"_s, false));
    EXPECT_NE(frame->btnExCnt->text(), u"<none>"_s);

    // The next choice starts from this one; none ticked is "<none>".
    selector.asked.clear();
    selector.answer = QString();
    frame->btnExCnt->click();
    EXPECT_EQ(selector.asked.value(2), u"CA;FR"_s);
    EXPECT_EQ(stored("pexcnt"), QString());
    EXPECT_EQ(frame->btnExCnt->text(), u"<none>"_s);

    // Cancel changes nothing.
    selector.answer.reset();
    // Cleared after the two choices that did write, so that the flag shows what the cancelled one
    // did.
    ownSite->SetModified(false);
    frame->btnExCnt->click();
    EXPECT_EQ(frame->btnExCnt->text(), u"<none>"_s);
    EXPECT_FALSE(ownSite->Modified());
}

// The dialog works directly on the product's tags, and the panel acts on its result alone.
// Cancelled, the quantity of 9 stays; confirmed with a kind defined, it is emptied in the store
// and in the box.
TEST_F(FrameBrickProductTest, SubProductsComeFromTheirDialogAndTakeTheStock)
{
    plainProduct(u"<quantity>9</quantity>"_s);
    TQxDialogCustomSubProductsArgs asked;
    bool confirm = false;
    EditorHooks().DialogCustomSubProducts = [&](const TQxDialogCustomSubProductsArgs &args) {
        asked = args;
        TQxDialogCustomSubProductsResult result;
        if (confirm) {
            // A tag, not the topic: within this block the name hides the fixture's shop member.
            TXMLTag *shop = product->FindTag(u"shopinfo"_s);
            EXPECT_TRUE(shop->AddChild(u"subitems_defs"_s)->ParseXML(kKinds));
            result.ModalResult = mrOK;
        }
        return result;
    };
    // Fatal, since a click on a disabled button would not call the hook and the checks of its
    // arguments would then say nothing.
    ASSERT_TRUE(frame->btnAddSubProducts->isEnabled());
    frame->btnAddSubProducts->click();
    EXPECT_EQ(asked.ABrickVal, first);
    EXPECT_EQ(asked.ATopic, shop);
    EXPECT_EQ(asked.lblCustPrice, frame->lblPrice->text());
    EXPECT_EQ(stored("quantity"), u"9"_s);

    confirm = true;
    frame->btnAddSubProducts->click();
    EXPECT_EQ(stored("quantity"), QString());
    EXPECT_EQ(frame->edtQuantity->text(), QString());
    EXPECT_TRUE(shop->Item_UseCTT(product));
}

// The product is the source, and two others are possible targets. The references of the
// sub-products are copied only when both the kinds and the prices are chosen, and the struck price
// goes along with the price.
TEST_F(FrameBrickProductTest, ProductInformationIsCopiedAsChosen)
{
    const TXMLTags items = shop->Item_GetAllItems();
    ASSERT_GE(items.size(), 3);
    TXMLTag *second = items.at(1);
    TXMLTag *third = items.at(2);
    ASSERT_NE(second, product);
    ASSERT_NE(third, product);
    struct Case
    {
        const char *what;
        bool all, ctt, prices, shipping;
        // What the second product (ticked) then holds; the third is ticked only with "all".
        bool kinds, subItems, price, weight;
    };
    // The four flags in the middle are the boxes ticked in the dialog; the last four tell what a
    // reached product must then hold.
    const Case cases[] = {
        {"kinds only", false, true, false, false, true, false, false, false},
        {"prices", false, false, true, false, false, false, true, false},
        {"shipping", false, false, false, true, false, false, false, true},
        {"kinds with prices", false, true, true, false, true, true, true, false},
        {"everything to all", true, true, true, true, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (TXMLTag *target : {second, third}) {
            // Both targets are set back to a price of 1.00 for each case, since otherwise values
            // copied by an earlier case would still be found.
            target->DeleteTag(u"shopinfo"_s);
            ASSERT_TRUE(target->FindTag(u"shopinfo"_s, true)
                            ->ParseXML(u"<shopinfo><price>1.00</price></shopinfo>"_s));
        }
        plainProduct(u"<price>42.00</price><strikedprice>50</strikedprice>"
                     "<shippingweight>2.5</shippingweight>"_s +
                     kKinds + kSubItems);
        // The hook is set anew in the loop, because it reads the flags of the present case.
        EditorHooks().DialogDuplicateProductInfo =
            [&](const TQxDialogDuplicateProductInfoArgs &args) {
                EXPECT_EQ(args.AItem, product);
                TQxDialogDuplicateProductInfoResult result;
                result.ModalResult = mrOK;
                // The rows pair a product with its tick. The third product is listed without one,
                // so it may be reached only through the choice of all products.
                result.lvwProducts = {{second, true}, {third, false}};
                result.rbtAllProducts = c.all;
                result.rbtSelectedProducts = !c.all;
                result.chkCopyCTT = c.ctt;
                result.chkCopyPrices = c.prices;
                result.chkCopyShippingValues = c.shipping;
                return result;
            };
        ownSite->SetModified(false);
        frame->nklBIZDuplicateProductInfoClick();
        EXPECT_TRUE(ownSite->Modified());
        for (TXMLTag *target : {second, third}) {
            // A product that is not reached must keep its 1.00 and hold none of the other values.
            const bool reached = target == second || c.all;
            SCOPED_TRACE(reached);
            EXPECT_EQ(target->FindTag(u"shopinfo.subitems_defs.subitem_def"_s) != nullptr,
                      reached && c.kinds);
            EXPECT_EQ(target->ReadString(u"shopinfo.subitems.subitem.reference"_s),
                      reached && c.subItems ? u"S-R"_s : QString());
            EXPECT_EQ(target->ReadString(u"shopinfo.price"_s),
                      reached && c.price ? u"42.00"_s : u"1.00"_s);
            EXPECT_EQ(target->ReadString(u"shopinfo.strikedprice"_s),
                      reached && c.price ? u"50"_s : QString());
            EXPECT_EQ(target->ReadString(u"shopinfo.shippingweight"_s),
                      reached && c.weight ? u"2.5"_s : QString());
        }
    }

    // Cancel, or a row that is no product of the catalogue, copies nothing.
    TXMLTag stranger;
    // The row points to a tag that belongs to no catalogue. It is ticked and confirmed, so nothing
    // but the check against the shop's products keeps the copy from happening.
    EditorHooks().DialogDuplicateProductInfo = [&](const TQxDialogDuplicateProductInfoArgs &) {
        TQxDialogDuplicateProductInfoResult result;
        result.ModalResult = mrOK;
        result.lvwProducts = {{&stranger, true}};
        result.chkCopyPrices = true;
        return result;
    };
    frame->nklBIZDuplicateProductInfoClick();
    EXPECT_EQ(stranger.FindTag(u"shopinfo"_s), nullptr);
    // The default result is not an OK, which plays the cancelled dialog.
    EditorHooks().DialogDuplicateProductInfo = [&](const TQxDialogDuplicateProductInfoArgs &) {
        return TQxDialogDuplicateProductInfoResult{};
    };
    ownSite->SetModified(false);
    frame->nklBIZDuplicateProductInfoClick();
    EXPECT_FALSE(ownSite->Modified());
}

// The product in the shop's design page, the paragraph editor bound to its first paragraph;
// what the page's cart script is given is recorded.
class ProductPageTest : public TopicsStepTest
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }
    // Opens the shop's page, selects the product's first paragraph and prepares the recording of
    // the cart calls. A test that needs other settings in the shop makes them before this call, so
    // that the page is drawn with them.
    void open(const QString &badge = QString())
    {
        shop = topic(u"shop"_s);
        ASSERT_TRUE(shop);
        product = shop->Item_GetEnabledItems().value(0);
        first = shop->Item_GetBrickVals(product).value(0);
        ASSERT_TRUE(first);
        if (!badge.isEmpty())
            first->WriteString(u"picture.badge_muid"_s, badge);
        // Set up before the step is changed, so that the completion cannot slip by.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(60 + site().FTopicList->GetTopicIndex(shop));
        ASSERT_TRUE(completed(done));
        frame->DoSelectBrick(first);
        QCoreApplication::processEvents();
        brick = frame->FFrameBrick;
        ASSERT_EQ(brick->FBrickVal, first);
        puid = shop->ShopItem_GetPUID(product);
        // Puts a wrapper around the page's dosc function that notes the arguments after "cd" and
        // then calls the former function, so the page behaves as before. The wrapper lives in the
        // page's window and is lost when the page is loaded again. The closing true gives run a
        // plain value to return.
        run(uR"JS(window.qxCd=[];var qxDosc=window.dosc;window.dosc=function(){
if(arguments[0]==="cd")qxCd.push([].slice.call(arguments,1));
return qxDosc.apply(this,arguments);};true)JS"_s);
    }
    // What the cart script was given since the last look.
    QJsonArray cartCalls()
    {
        // Lets the editor's waiting events run first, so that a call still on its way is included.
        // splice(0) returns the record and empties it, which makes each look start afresh.
        QCoreApplication::processEvents();
        const QString json = run(u"JSON.stringify(qxCd.splice(0))"_s).toString();
        return QJsonDocument::fromJson(json.toUtf8()).array();
    }
    // Runs the action and counts the loads of the design page that it started.
    int loadsOf(const std::function<void()> &action)
    {
        // Gives 0 if no load starts within two seconds. Otherwise it waits for the load to end and
        // stays a further second, so that a second load that follows the first is counted too.
        QWebEnginePage *page = frame->PreviewPage();
        // The browser takes a reload only once it has finished the page it shows.
        const auto ready = [page] { return page->action(QWebEnginePage::Reload)->isEnabled(); };
        EXPECT_TRUE(QTest::qWaitFor(ready, 20000));
        // Made after the page is ready and right before the action, so loads from earlier steps
        // are not counted.
        QSignalSpy loads(page, &QWebEnginePage::loadStarted);
        action();
        if (!QTest::qWaitFor([&] { return !loads.isEmpty(); }, 2000))
            return 0;
        // A second reload would be asked for once the first has ended.
        EXPECT_TRUE(QTest::qWaitFor(ready, 20000));
        QTest::qWait(1000);
        EXPECT_TRUE(QTest::qWaitFor(ready, 20000));
        return int(loads.size());
    }
    // Gives "none" for an element that is not in the page, which is thereby told from an element
    // with an empty class.
    QString classOf(const QString &id)
    {
        return run(u"(document.getElementById("_s + EncodeJSONString(id) +
                   u")||{className:'none'}).className"_s)
            .toString();
    }

    TQxTopic *shop = nullptr;
    TXMLTag *product = nullptr;
    TXMLTag *first = nullptr;
    TQxFrameBrick *brick = nullptr;
    QString puid;
};

// Follows the data from the boxes to the arguments of the page's script. The recorded arrays hold
// the id, the price, the reference, the quantity and the state of replenishment, so a change in
// one box shows beside the unchanged values of the others.
TEST_F(ProductPageTest, CartDataReachesThePageScriptAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // A reference of the document as it was loaded (typed ones keep to their characters).
    const QString hostile = u"R\"</script>'1"_s;
    {
        // FUpdating is held while the text is set, so that it enters the box as when the panel is
        // being filled, without the handling of a typed reference. It is released at the end of
        // the block, before the edits that must be sent.
        const QScopedValueRollback<bool> updating(brick->FUpdating, true);
        brick->edtReference->setText(hostile);
    }
    brick->cbxItemStockStatus->setCurrentIndex(0);
    // The fixture's product has variants and the shop keeps no stock in real time: the stock is
    // a state.
    ASSERT_FALSE(brick->cbxDefaultStockNoRTS->isHidden());
    // The replenishment row set before was not activated and sends nothing by itself. The first
    // recorded call comes from this choice and the second from the price below; both carry the row
    // as 2.
    brick->cbxDefaultStockNoRTS->setCurrentIndex(0);
    emit brick->cbxDefaultStockNoRTS->activated(0);
    EXPECT_EQ(product->ReadString(u"shopinfo.quantity"_s), u"0"_s);
    // The leading zero is dropped in the store and in what the page is given.
    brick->edtPrice->setText(u"012.50"_s);
    EXPECT_EQ(product->ReadString(u"shopinfo.price"_s), u"12.50"_s);
    EXPECT_EQ(cartCalls(),
              (QJsonArray{QJsonArray{puid, u"10.00"_s, QString(), hostile, u"0"_s, 2},
                          QJsonArray{puid, u"12.50"_s, QString(), hostile, u"0"_s, 2}}));

    // A reference too short is sent empty and the box turns red.
    brick->edtReference->setText(u"R1"_s);
    // Again set without activated, so this row reaches the page only with the next call, where row
    // 4 appears as 6. The call before it, caused by the reference, still carries 2.
    brick->cbxItemStockStatus->setCurrentIndex(4);
    brick->cbxDefaultStockNoRTS->setCurrentIndex(1);
    emit brick->cbxDefaultStockNoRTS->activated(1);
    EXPECT_EQ(product->ReadString(u"shopinfo.quantity"_s), QString());
    // Both calls carry an empty reference, as "R1" has two characters. The second one also has an
    // empty quantity, which is how row 1 of the stock list is stored.
    EXPECT_EQ(cartCalls(),
              (QJsonArray{QJsonArray{puid, u"12.50"_s, QString(), QString(), u"0"_s, 2},
                          QJsonArray{puid, u"12.50"_s, QString(), QString(), QString(), 6}}));
    // Here the background turns red, unlike the source edits of the player panels, which colour
    // their text.
    EXPECT_EQ(brick->edtReference->palette().color(QPalette::Base), QColor(Qt::red));

    // A file has no stock: its data ends with "-1".
    product->WriteString(u"shopinfo.ptype"_s, u"file"_s);
    {
        // Held so that setting the list to the file type does not count as a change by the user.
        const QScopedValueRollback<bool> updating(brick->FUpdating, true);
        brick->cbxPType->setCurrentIndex(2);
    }
    // Called directly, since the guarded changes above have sent nothing.
    brick->UpdateCartData();
    EXPECT_EQ(cartCalls(),
              (QJsonArray{QJsonArray{puid, u"12.50"_s, QString(), QString(), u"-1"_s}}));
}

// A price on the left moves the badge to the top right corner; a price on the right, or without
// alignment, has it at the top left. The order of the cases makes the badge move away and come
// back.
TEST_F(ProductPageTest, TheBadgeTakesTheCornerAwayFromThePrice)
{
    ASSERT_NO_FATAL_FAILURE(open(u"bdg1"_s));
    // The product's element must be in the page, otherwise the class checks below would compare
    // against "none".
    ASSERT_NE(classOf(puid), u"none"_s);
    // The list of the catalogue shows no pictures: the product's badge as its picture draws it.
    const QString badge = u"bdgi-bdg1"_s;
    // The picture is added with the id that the editor looks for and starts in the left corner, so
    // the first case has to move it.
    run(u"document.body.insertAdjacentHTML('beforeend',"_s +
        EncodeJSONString(u"<img id=\""_s + badge + u"\" class=\"qx-badge-tl\" alt=\"\">"_s) +
        u");true"_s);
    const struct
    {
        int line;
        const char *align;
        const char *product;
        const char *corner;
    } cases[] = {{1, "left", "float-l", "qx-badge-tr"},
                 {2, "right", "float-r", "qx-badge-tl"},
                 {0, "", "", "qx-badge-tl"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        brick->cbxPriceAlign->setCurrentIndex(c.line);
        emit brick->cbxPriceAlign->activated(c.line);
        EXPECT_EQ(product->ReadString(u"shopinfo.cartform_align"_s), QString::fromLatin1(c.align));
        // Split into whole class names, so that a longer name that merely contains "float-l" does
        // not count.
        const QStringList classes = classOf(puid).split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(classes.contains(u"float-l"_s), QByteArray(c.product) == "float-l");
        EXPECT_EQ(classes.contains(u"float-r"_s), QByteArray(c.product) == "float-r");
        EXPECT_EQ(classOf(badge), QString::fromLatin1(c.corner));
    }
}

// A change of type needs the page drawn anew, and the number of loads is checked to be exactly
// one, also when the change is taken back within the same action.
TEST_F(ProductPageTest, ATypeChangeShowsThePageAgainOnce)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(loadsOf([this] {
                  brick->cbxPType->setCurrentIndex(1);
                  emit brick->cbxPType->activated(1);
              }),
              1);
    EXPECT_EQ(product->ReadString(u"shopinfo.ptype"_s), u"service"_s);

    // A file refused on the way back is one change, not two. The paragraph is chosen again in
    // the page shown anew.
    frame->DoSelectBrick(first);
    // The events let the selection settle before the editor's paragraph is checked; the reload has
    // come in between.
    QCoreApplication::processEvents();
    ASSERT_EQ(brick->FBrickVal, first);
    ASSERT_EQ(brick->cbxPType->currentText(), u"service"_s);
    AnswerFile(QString());
    // The type goes to file and, as the dialog is cancelled, back to service. Both steps happen
    // within one choice and must end in a single load.
    EXPECT_EQ(loadsOf([this] {
                  brick->cbxPType->setCurrentIndex(2);
                  emit brick->cbxPType->activated(2);
              }),
              1);
    EXPECT_EQ(product->ReadString(u"shopinfo.ptype"_s), u"service"_s);
    EXPECT_TRUE(brick->pnlFileProduct->isHidden());
    // Shows that the file dialog did open and took its queued answer, without which the result
    // could come from a choice that was ignored.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

// The label and the default text go straight into the page while typing. They must arrive there as
// text, whatever signs they contain.
TEST_F(ProductPageTest, TypedReferenceAndCustomerTextsReachThePageAsText)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // The cart's script draws the customer's text field; here it is drawn by hand.
    run(u"document.body.insertAdjacentHTML('beforeend',"_s +
        EncodeJSONString(u"<label id=\"pmsglbl"_s + puid + u"\">x</label><input id=\"pmsg"_s +
                         puid + u"\">"_s) +
        u");true"_s);
    const QString field =
        u"document.getElementById("_s + EncodeJSONString(u"pmsg"_s + puid) + u")"_s;
    const QString label =
        u"document.getElementById("_s + EncodeJSONString(u"pmsglbl"_s + puid) + u")"_s;
    for (const HostileValue &hostile : HostileValues()) {
        // Names the value at work in a failure message, as the checks below are the same for all
        // of them.
        SCOPED_TRACE(hostile.what);
        // A line edit holds one line.
        const QString text = QString(hostile.value).replace(u'\r', u' ').replace(u'\n', u' ');
        brick->edtProdTextLabel->setText(text);
        brick->edtProdTextDefaultValue->setText(text);
        QCoreApplication::processEvents();
        // The same text with no child elements proves that it was not read as markup.
        EXPECT_EQ(run(label + u".textContent"_s).toString(), text);
        EXPECT_EQ(run(label + u".children.length"_s).toInt(), 0);
        // The default text is expected in two places: as the hint of the empty field and as its
        // value.
        EXPECT_EQ(run(field + u".getAttribute('placeholder')"_s).toString(), text);
        EXPECT_EQ(run(field + u".value"_s).toString(), text);
    }
    // Stays undefined as long as none of the texts was run as a script in the page.
    EXPECT_EQ(run(u"typeof window.zanvoHostile"_s).toString(), u"undefined"_s);
}

// Without the cart, the page shows the reference in an element of its own, which the editor fills
// directly and not through the cart script.
TEST_F(ProductPageTest, WithoutTheCartThePastedReferenceIsShownCleaned)
{
    shop = topic(u"shop"_s);
    ASSERT_TRUE(shop);
    // Switched off before open(), so that the page is drawn without the cart. The shop is looked
    // up here for this purpose, and open() fetches it again.
    shop->SetUseCart(false);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_FALSE(shop->UseCart());
    const QString pref =
        u"document.getElementById("_s + EncodeJSONString(u"pref"_s + puid) + u")"_s;
    // Checked first, since the script at the end would otherwise fail on a missing element and not
    // on a wrong text.
    ASSERT_EQ(run(pref + u"!==null"_s).toBool(), true);
    QGuiApplication::clipboard()->setText(u"AB\"C</div><b>12"_s);
    brick->edtReference->clear();
    // The quote, the angle brackets and the slash are dropped from the pasted text, so
    // "AB"C</div><b>12" leaves "ABCdivb12". Reading innerHTML at the end shows that no element was
    // made of it.
    QTest::keyClick(brick->edtReference, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(product->ReadString(u"shopinfo.reference"_s), u"ABCdivb12"_s);
    EXPECT_EQ(run(pref + u".innerHTML"_s).toString(), u"ABCdivb12"_s);
}

// Two further changes that the page cannot take in place. The cancelled dialog is the
// counter-example: it must not cause a load.
TEST_F(ProductPageTest, NotForSaleAndNewSubProductsShowThePageAgain)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(loadsOf([this] { brick->chkDisableOrder->click(); }), 1);
    EXPECT_EQ(product->ReadString(u"shopinfo.disable_order"_s), u"1"_s);

    // The paragraph is selected again, as the click before has had the page loaded anew.
    frame->DoSelectBrick(first);
    QCoreApplication::processEvents();
    ASSERT_EQ(brick->FBrickVal, first);
    bool confirm = false;
    EditorHooks().DialogCustomSubProducts = [&](const TQxDialogCustomSubProductsArgs &) {
        // Nothing is written to the product here, so the load that follows a confirmed dialog
        // comes from its result alone.
        TQxDialogCustomSubProductsResult result;
        result.ModalResult = confirm ? mrOK : mrCancel;
        return result;
    };
    EXPECT_EQ(loadsOf([this] { brick->btnAddSubProducts->click(); }), 0);
    confirm = true;
    EXPECT_EQ(loadsOf([this] { brick->btnAddSubProducts->click(); }), 1);
}

} // namespace fqxFrameBrickProduct_test
