/*
 * Drives the catalogue export wizard through its buttons, from the choice of catalogues and
 * folder, over the CSV or XML page, to the page that reports the run. Each test writes the stored
 * settings it depends on, builds the wizard with make(), and queues the answer to a message box
 * before the click that raises it. The texts of those boxes gather in messages, and exported()
 * reads the written file back for an exact comparison. The last test reaches the wizard through
 * the editor hook instead.
 */
#include "steps/shop/fqxDialogExportCatalogs.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace fqxDialogExportCatalogs_test {

namespace {

// Makes a catalogue topic whose uid is also its name, so lists can be compared with the uids.
// items is inserted as XML.
QString Catalogue(const QString &uid, bool bUsePrice, const QString &items)
{
    return u"<topic uid=\""_s + uid + u"\" type=\"catalogue\"><general><name>"_s + uid +
           u"</name><useprice>"_s + (bUsePrice ? u"1"_s : u"0"_s) +
           u"</useprice></general><data><items>"_s + items + u"</items></data></topic>"_s;
}

// Makes an enabled product whose title also serves as its uid. shopinfo is raw XML and may be
// empty, which gives a product without reference or price.
QString Item(const QString &title, const QString &shopinfo)
{
    return u"<item uid=\""_s + title + u"\" enabled=\"yes\"><shopinfo>"_s + shopinfo +
           u"</shopinfo><brickvals><brickval uid=\""_s + title + u"p\"><title>"_s + title +
           u"</title></brickval></brickvals></item>"_s;
}

} // namespace

// Keeps a site of three catalogues, an empty target folder and the wizard under test, together
// with the texts of the boxes answered so far.
class ExportCatalogsDialogTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        SetModalAnswersRequired(true);
        // "free" has prices switched off and must not be offered. The reference =1+1 shows how CSV
        // and XML treat a value that looks like a formula, and Tie has no reference, which shows
        // how an empty field is written.
        site = openTopics(
            Catalogue(u"shirts"_s, true,
                      Item(u"Shirt"_s, u"<reference>=1+1</reference><price>12.50</price>"_s) +
                          Item(u"Tie"_s, u"<price>5</price>"_s)) +
            Catalogue(u"free"_s, false, Item(u"Leaflet"_s, {})) +
            Catalogue(u"hats"_s, true, Item(u"Hat"_s, u"<price>-3</price>"_s)));
        main.FCurrentSite = site.get();
        folder = filePath(u"export"_s);
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        // Queued answers hold a pointer to this fixture, so they are dropped before it goes away.
        ClearModalAnswers();
        SetModalAnswersRequired(false);
        // The wizard is released before the site whose topic it was given.
        dialog.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    TQxTopic *topic(const QString &uid) const { return site->GetTopicFromUID(uid); }
    // Builds the wizard for one catalogue. Settings a test wants restored have to be written
    // before this call.
    void make(const QString &uid = u"shirts"_s)
    {
        dialog = std::make_unique<TQxDialogExportCatalogs>(nullptr, topic(uid));
        // isVisible() is false for a child of a window that is not shown, so the checks on the
        // buttons need this.
        dialog->show();
    }
    // Gives the listed catalogues in row order, with " *" after a ticked one, so names, order and
    // ticks are compared in one go.
    QStringList catalogs() const
    {
        QStringList rows;
        for (int i = 0; i < dialog->lvwCatalogs->count(); ++i)
            rows << dialog->lvwCatalogs->item(i)->text() +
                        (dialog->lvwCatalogs->item(i)->checkState() == Qt::Checked ? u" *"_s
                                                                                   : u""_s);
        return rows;
    }
    // Answers the next message box with button, keeping its text.
    void answer(int button)
    {
        // button counts for TQxDialogSME, which is ended with it through done(). A QMessageBox is
        // closed by its Ok button whatever was passed.
        QueueModalAnswer([this, button](QDialog &box) {
            if (auto *plain = qobject_cast<QMessageBox *>(&box)) {
                messages << plain->text();
                plain->button(QMessageBox::Ok)->click();
            } else if (auto *sme = qobject_cast<TQxDialogSME *>(&box)) {
                messages << sme->htmlLabel->Text();
                sme->done(button);
            }
        });
    }
    // Gives "(missing)" for a file that cannot be opened, so a test can also state that nothing
    // was written.
    QString exported(const QString &name) const
    {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return u"(missing)"_s;
        QByteArray bytes = file.readAll();
        // Kept visible as U+FEFF: the decoder would drop it.
        const bool bBOM = bytes.startsWith("\xEF\xBB\xBF");
        // The three bytes are cut off and put back as one character, so a file of BOM and "a"
        // reads as U+FEFF followed by "a".
        if (bBOM)
            bytes.remove(0, 3);
        return (bBOM ? QString(QChar(0xFEFF)) : QString()) + QString::fromUtf8(bytes);
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogExportCatalogs> dialog;
    QString folder;
    QStringList messages;
};

TEST_F(ExportCatalogsDialogTest, FirstPage_CatalogsWithPricesAndRestoredChoices)
{
    ProgramServices().Settings().WriteBool(u"DlgExportCat"_s, u"CSV"_s, false);
    ProgramServices().Settings().WriteString(u"DlgExportCat"_s, u"LastPath"_s, folder);
    // The catalogue the wizard is opened for is the one ticked at the start. "free" is absent from
    // the list.
    make(u"hats"_s);
    EXPECT_EQ(catalogs(), QStringList({u"shirts"_s, u"hats *"_s}));
    EXPECT_EQ(dialog->windowTitle(), u"Export Catalog"_s);
    EXPECT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabCatalogs);
    EXPECT_TRUE(dialog->rbtFormatXML->isChecked());
    EXPECT_EQ(dialog->edtExportPath->text(), folder);
    EXPECT_TRUE(dialog->edtExportPath->isReadOnly());
    EXPECT_EQ(dialog->lblExportPath->text(),
              u"Select the location where to export the PRODUCTS.XML file"_s);
    EXPECT_FALSE(dialog->btnBack->isVisible());
    EXPECT_FALSE(dialog->btnOpenDstFolder->isVisible());
    EXPECT_TRUE(dialog->rbtUseImageURL->isChecked());
    EXPECT_TRUE(dialog->rbtImageSmall->isChecked());
    EXPECT_TRUE(dialog->rbtShortDescription->isChecked());

    // The format and picture rules, through the buttons.
    dialog->rbtFormatCSV->click();
    EXPECT_EQ(dialog->rbtUseImageFiles->text(),
              u"Export product image files with the PRODUCTS.CSV file"_s);
    // The choice of format is stored at the click, not at the end of the wizard.
    EXPECT_TRUE(ProgramServices().Settings().ReadBool(u"DlgExportCat"_s, u"CSV"_s, false));
    // Asking for picture files also switches to the large picture and the long description. The
    // click on the small picture below shows that these remain free to change.
    dialog->rbtUseImageFiles->click();
    EXPECT_TRUE(dialog->rbtImageLarge->isChecked());
    EXPECT_TRUE(dialog->rbtLongDescription->isChecked());
    dialog->rbtImageSmall->click();
    EXPECT_TRUE(dialog->rbtUseImageFiles->isChecked()) << "the size is a choice of its own";
    dialog->sbtSelectAll->click();
    EXPECT_EQ(catalogs(), QStringList({u"shirts *"_s, u"hats *"_s}));
}

// Next checks the catalogues, the folder and an existing file, in that order, and stays.
TEST_F(ExportCatalogsDialogTest, Next_RefusesWhatCannotBeExported)
{
    ProgramServices().Settings().WriteBool(u"DlgExportCat"_s, u"CSV"_s, true);
    make();
    // From here each step mends one obstacle and meets the next: no catalogue ticked, then no
    // folder chosen, then a folder that does not exist.
    dialog->sbtUnselectAll->click();
    answer(mrOK);
    dialog->btnNext->click();
    EXPECT_EQ(messages.value(0), u"Please select at least one catalog"_s);
    dialog->sbtSelectAll->click();
    answer(mrOK);
    dialog->btnNext->click();
    EXPECT_TRUE(messages.value(1).startsWith(u"Please click on the \"Browse\" button"_s));
    dialog->SetExportFolder(folder + u"/gone"_s);
    answer(mrOK);
    dialog->btnNext->click();
    // Three refusals have given three messages, the last for the missing folder, and the wizard is
    // still on its first page.
    EXPECT_EQ(messages.size(), 3);
    EXPECT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabCatalogs);

    // An existing folder is accepted and remembered as LastPath straight away.
    dialog->SetExportFolder(folder);
    EXPECT_EQ(ProgramServices().Settings().ReadString(u"DlgExportCat"_s, u"LastPath"_s, {}),
              folder);
    // An empty file is enough to raise the question about overwriting.
    QFile old(QDir(folder).filePath(u"PRODUCTS.CSV"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // No keeps the wizard on the first page, and the same click answered with Yes leads on to the
    // CSV page.
    answer(mrNo);
    dialog->btnNext->click();
    EXPECT_TRUE(messages.value(3).contains(u"PRODUCTS.CSV already exists"_s));
    EXPECT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabCatalogs);
    answer(mrYes);
    dialog->btnNext->click();
    EXPECT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabCSV);
    EXPECT_EQ(dialog->btnNext->text(), u"Export"_s);
    EXPECT_TRUE(dialog->btnBack->isVisible());
    // Both priced catalogues were ticked by sbtSelectAll, so the bar counts to 2.
    EXPECT_EQ(dialog->pbCatalogs->maximum(), 2);
    dialog->btnBack->click();
    EXPECT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabCatalogs);
    EXPECT_EQ(dialog->btnNext->text(), u"Next >"_s);
    EXPECT_FALSE(dialog->btnBack->isVisible());
    // Each queued answer has met its box. One left over would mean a check that stayed silent.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

// The CSV page's sample follows the separator, the quotes, the checks and the moves; the run
// writes the file, tells its outcome and leaves Close and the folder button.
TEST_F(ExportCatalogsDialogTest, Csv_SampleMovesAndRun)
{
    ProgramServices().Settings().WriteBool(u"DlgExportCat"_s, u"CSV"_s, true);
    make();
    dialog->SetExportFolder(folder);
    dialog->btnNext->click();
    ASSERT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabCSV);
    const QString prefix = u"Format example :    "_s;
    EXPECT_EQ(dialog->lblCSVSample->text(),
              prefix + u"Reference,Name,Price,Taxes,Description,Image,Weight,Quantity,URL"_s);
    // Unticks the fields from Taxes to URL, which leaves the first three of the nine in the
    // sample.
    for (int i = 3; i < dialog->lvwCsvFields->count(); ++i)
        dialog->lvwCsvFields->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog->lblCSVSample->text(), prefix + u"Reference,Name,Price"_s);
    dialog->lvwCsvFields->setCurrentRow(2);
    // Price climbs from row 2 to 1 and then to 0, and the third click must change nothing. The
    // current row travels with the field, otherwise the next click would move another one.
    dialog->imgMoveUp->click();
    dialog->imgMoveUp->click();
    dialog->imgMoveUp->click();
    EXPECT_EQ(dialog->lvwCsvFields->currentRow(), 0) << "nothing moves at the top";
    EXPECT_EQ(dialog->lblCSVSample->text(), prefix + u"Price,Reference,Name"_s);
    // Price goes down one place, from row 0 to 1, and gives the order the file is written in
    // later.
    dialog->imgMoveDown->click();
    EXPECT_EQ(dialog->lblCSVSample->text(), prefix + u"Reference,Price,Name"_s);
    dialog->cbxCSVseparator->setEditText(QString());
    EXPECT_EQ(dialog->lblCSVSample->text(), prefix + u"Reference,Price,Name"_s)
        << "an empty separator is a comma";
    // Typed as keys into the emptied edit, so the sample is seen to follow real typing as well as
    // setEditText().
    QTest::keyClicks(dialog->cbxCSVseparator, u";"_s);
    dialog->chkCSVQuotes->click();
    EXPECT_EQ(dialog->lblCSVSample->text(), prefix + u"\"Reference\";\"Price\";\"Name\""_s);
    dialog->chkCSVQuotes->click();
    // This click turns the header on: the file compared below starts with the line of field names.
    dialog->chkCSVHeader->click();

    // A quote for separator would cut the values where no reader can tell: refused.
    dialog->cbxCSVseparator->setEditText(u"\""_s);
    answer(mrOK);
    dialog->btnNext->click();
    EXPECT_EQ(messages.value(0), u"The separator cannot be a double quote or a line break."_s);
    EXPECT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabCSV);
    dialog->cbxCSVseparator->setEditText(u";"_s);

    dialog->btnNext->click();
    EXPECT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabExport);
    // The columns follow the moved order. =1+1 gets an apostrophe in front, which keeps a
    // spreadsheet from evaluating it as a formula, and Tie's missing reference leaves an empty
    // first field, so the line starts with the separator. Lines end in CR LF.
    EXPECT_EQ(exported(u"PRODUCTS.CSV"_s),
              u"\uFEFFReference;Price;Name\r\n'=1+1;12.50;Shirt\r\n;5;Tie\r\n"_s);
    EXPECT_EQ(dialog->lblExportProgress->text(), u"Export successfully completed."_s);
    // Only shirts was ticked, which makes one catalogue with two products.
    EXPECT_EQ(dialog->lblCatalogsProgress->text(), u"Catalogs (1/1)"_s);
    EXPECT_EQ(dialog->lblProductsProgress->text(), u"Products (2/2)"_s);
    EXPECT_EQ(dialog->btnCancel->text(), u"Close"_s);
    EXPECT_TRUE(dialog->btnCancel->isEnabled());
    EXPECT_FALSE(dialog->btnNext->isVisible());
    EXPECT_FALSE(dialog->btnBack->isVisible());
    EXPECT_TRUE(dialog->btnOpenDstFolder->isVisible());
    dialog->btnCancel->click();
    // After a finished run the button now named Close ends the wizard with mrOK, so the caller can
    // tell it from a cancelled one.
    EXPECT_EQ(dialog->result(), int(mrOK));
}

// A name that is no XML name is refused on Export with the edit focused; the preview follows
// the names.
TEST_F(ExportCatalogsDialogTest, Xml_PreviewAndInvalidNameRefused)
{
    ProgramServices().Settings().WriteBool(u"DlgExportCat"_s, u"CSV"_s, false);
    make();
    dialog->SetExportFolder(folder);
    dialog->btnNext->click();
    ASSERT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabXML);
    // A field with an empty tag is left out of the export, so clearing the others leaves reference
    // and price.
    for (int id : ExportXmlOrder())
        if (id != ecReference && id != ecPrice)
            dialog->XmlTagEdit(id)->clear();
    dialog->edtXMLtagProduct->clear();
    // With no product tag the fields stand directly under catalog, still indented by eight spaces.
    // Once a product tag is set, it appears at four.
    EXPECT_EQ(dialog->memXMLPreview->toPlainText(),
              u"<catalog>\n        <reference></reference>\n        <price></price>\n"
              u"</catalog>"_s);
    dialog->edtXMLtagProduct->setText(u"item"_s);
    EXPECT_TRUE(dialog->memXMLPreview->toPlainText().contains(u"\n    <item>\n"_s));

    dialog->edtXMLtagPrice->clear();
    // The space makes the name invalid, since an XML name cannot contain one.
    QTest::keyClicks(dialog->edtXMLtagPrice, u"prix unitaire"_s);
    answer(mrOK);
    dialog->btnNext->click();
    EXPECT_TRUE(messages.value(0).contains(u"\"prix unitaire\" is not a valid XML tag name"_s))
        << messages.value(0).toStdString();
    EXPECT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabXML);
    // focusWidget() gives the dialog's own focus child, so the check does not depend on the window
    // being active.
    EXPECT_EQ(dialog->focusWidget(), dialog->edtXMLtagPrice);
    // The names are checked before the file is opened for writing, so a refusal leaves no file
    // behind.
    EXPECT_EQ(exported(u"PRODUCTS.XML"_s), u"(missing)"_s);

    // The price tag is mended and the catalogue tag emptied, so the next refusal can come from the
    // catalogue tag alone.
    dialog->edtXMLtagCatalog->clear();
    dialog->edtXMLtagPrice->setText(u"prix"_s);
    answer(mrOK);
    dialog->btnNext->click();
    EXPECT_EQ(messages.value(1), u"Please enter the main catalog tag."_s);

    dialog->edtXMLtagCatalog->setText(u"catalog"_s);
    dialog->btnNext->click();
    // Here =1+1 stays as it is, unlike in the CSV file, and the missing reference becomes an empty
    // element instead of being dropped. The file is indented with tabs where the preview uses
    // spaces.
    EXPECT_EQ(exported(u"PRODUCTS.XML"_s),
              u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<catalog>\r\n"
              u"\t<item>\r\n\t\t<reference>=1+1</reference>\r\n\t\t<prix>12.50</prix>\r\n"
              u"\t</item>\r\n"
              u"\t<item>\r\n\t\t<reference></reference>\r\n\t\t<prix>5</prix>\r\n\t</item>\r\n"
              u"</catalog>\r\n"_s);
}

// A folder that cannot take the file: the last page gives the reason, never the success.
TEST_F(ExportCatalogsDialogTest, Run_FailureShowsTheReason)
{
    ProgramServices().Settings().WriteBool(u"DlgExportCat"_s, u"CSV"_s, true);
    make();
    dialog->SetExportFolder(folder);
    dialog->btnNext->click();
    ASSERT_EQ(dialog->pgcExportWiz->currentWidget(), dialog->TabCSV);
    // The folder goes away between the pages, as a removed disk would.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The first page has already accepted the folder, so the loss shows up when the file is
    // written.
    dialog->btnNext->click();
    EXPECT_EQ(dialog->lblExportProgress->text(), u"The export failed."_s);
    EXPECT_TRUE(dialog->lblExportResult->text().contains(u"could not be written"_s));
    // The wizard must still be closable after a failure.
    EXPECT_TRUE(dialog->btnCancel->isEnabled());
}

TEST_F(ExportCatalogsDialogTest, Hook_OpensTheWizardForTheCatalogue)
{
    TQxEditorHookScope scope;
    InstallExportCatalogsDialog();
    // Filled by the answer while the wizard runs, so it is declared first and outlives the call
    // that uses it.
    QStringList shown;
    QueueModalAnswer([&shown](QDialog &box) {
        auto &wizard = dynamic_cast<TQxDialogExportCatalogs &>(box);
        for (int i = 0; i < wizard.lvwCatalogs->count(); ++i)
            if (wizard.lvwCatalogs->item(i)->checkState() == Qt::Checked)
                shown << wizard.lvwCatalogs->item(i)->text();
        wizard.btnCancel->click();
    });
    TQxDialogExportCatalogsArgs args;
    args.ACatalog = topic(u"hats"_s);
    // The call returns after the queued answer has pressed Cancel, and hands that outcome back as
    // ModalResult.
    EXPECT_EQ(OpenDialogExportCatalogs(args).ModalResult, int(mrCancel));
    EXPECT_EQ(shown, QStringList({u"hats"_s}));
}

} // namespace fqxDialogExportCatalogs_test
