// The library of text and script fields through its controls: the three modes, new and
// duplicated names, the kind switch, typed text, attached files (dropped, refused, replaced,
// missing at saving), the search in the script, and what OK, Insert and Cancel leave in the site.

#include "steps/forms/fqxDialogSiteFields.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/uqxDataModule.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace fqxDialogSiteFields_test {

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// A "field" element as the document keeps it; a value given here moves to the field's file when
// the site opens.
QString Field(const QString &name, const QString &kind, const QString &value = QString(),
              const QString &files = QString())
{
    // The name goes in as it stands, while value and files pass through XmlText, so a name given
    // here must hold no markup characters.
    QString xml = u"<field><name>"_s + name + u"</name>"_s;
    if (!kind.isEmpty())
        xml += u"<kind>"_s + kind + u"</kind>"_s;
    // Each kind but "text", the empty one too, puts the value in a script element. A text field
    // without a kind therefore has to be written out by hand, as the test of the OLD field does.
    if (!value.isEmpty())
        xml += (kind == u"text"_s ? u"<text>"_s : u"<script>"_s) + XmlText(value) +
               (kind == u"text"_s ? u"</text>"_s : u"</script>"_s);
    // The list holds source paths, each ended by CR LF, the last one included, as in
    // "/nowhere/a.js\r\n".
    if (!files.isEmpty())
        xml += u"<files>"_s + XmlText(files) + u"</files>"_s;
    return xml + u"</field>"_s;
}

// Fixture that ties one site to one dialog. A test calls open to build the site from field
// elements, queues the answers to the boxes it expects, then calls show. The helpers select,
// listed and drop work on the dialog made by show, so they must not run before it; tests that go
// through OpenDialogSiteFields leave that pointer null. What listed gives is the dialog's working
// state, while stored and storedNames read the site's document, which is how the tests tell an
// edit from a save.
class DialogSiteFieldsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        CreateDataModule1();
        InstallSiteFieldsDialog();
        // From here on a box without a queued answer is an error instead of a wait for a user, so
        // each test must queue its answer before the click that raises the box.
        SetModalAnswersRequired(true);
    }
    void TearDown() override
    {
        SetModalAnswersRequired(false);
        ClearModalAnswers();
        // The dialog was built with a raw pointer to the site, so it goes first; the current site
        // is cleared next, before the object it points to is freed.
        dialog.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    void open(const QString &fields)
    {
        // The same order as in TearDown, since tests that loop call this again while the last
        // round's dialog and site still exist.
        dialog.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        site = openSite(u"<general><lcid>1033</lcid></general><fields>"_s + fields +
                        u"</fields><topics/>"_s);
        // A failed assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(site);
        // Tests read the text and script lists straight from the site, so these must be loaded
        // before any dialog exists.
        if (!site->FSiteFieldTexts)
            site->LoadSiteFields();
        // Tests that call OpenDialogSiteFields pass a field name but no site, so the current site
        // has to be in place by then.
        main.FCurrentSite = site.get();
    }
    // The dialog shown as the user sees it, its first activation done.
    TQxDialogSiteFields &show(const QString &selected = QString())
    {
        // An empty selected name gives the whole library; a name gives the single-field mode with
        // the list hidden. On a second call the new dialog is built before the old one is
        // destroyed, and the reference returned earlier is dead afterwards.
        dialog = std::make_unique<TQxDialogSiteFields>(nullptr, selected, site.get());
        dialog->show();
        // A question the dialog asks while opening comes up before this method returns, so its
        // answer must be queued before show is called.
        QApplication::processEvents();
        return *dialog;
    }
    void select(const QString &name)
    {
        const QList<QListWidgetItem *> items = dialog->lbxFields->findItems(name, Qt::MatchExactly);
        // The match respects case, so "A" and "a" are told apart. With no match or two equal names
        // the helper stops here and the old selection stays.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        dialog->lbxFields->setCurrentItem(items.first());
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < dialog->lbxFields->count(); ++i)
            names << dialog->lbxFields->item(i)->text();
        return names;
    }
    QList<TXMLTag *> stored() const
    {
        // The pointers lead into the site's document, so they are fetched anew on each call and
        // must not be kept over a save or another open.
        return site->FXMLData->FindTag(u"site.fields"_s, true)->FindTags(u"field"_s);
    }
    QStringList storedNames() const
    {
        QStringList names;
        for (const TXMLTag *f : stored())
            names << QxSettings::Get(f, kRowSiteField_Name);
        return names;
    }
    bool isRed(const QListWidgetItem *item) const
    {
        // An item that was given no colour returns a default brush, which is black, and so counts
        // as not red.
        return item->foreground().color() == QColor(Qt::red);
    }
    void drop(const QStringList &paths)
    {
        // The events keep only a pointer to this data. It may live on the stack because sendEvent
        // returns after the handlers have run.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        // As the desktop drags: entering, then dropping.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // Qt passes a drop to the widget that accepted the drag before it, so without this event
        // the drop would reach no handler.
        QApplication::sendEvent(dialog->pnlEditor, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog->pnlEditor, &event);
    }
    void selectAllAndType(QWidget *box, const QString &text)
    {
        // Real key events are used because the name box treats typed keys differently from
        // inserted text: typing raises letters to upper case, while insert keeps their case.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    // Members are destroyed in reverse order, so the site must stay declared before the dialog
    // that points to it.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogSiteFields> dialog;
};

} // namespace

TEST_F(DialogSiteFieldsTest, InsertModeWithAnEmptyLibraryShowsThePromptAndInsertsNoName)
{
    open(QString());
    bool checked = false;
    // OpenDialogSiteFields returns only once the dialog is closed, so the checks run inside the
    // queued answer. The checked flag proves that the answer ran at all.
    QueueModalAnswer([&checked](QDialog &shown) {
        QApplication::processEvents();
        auto &d = dynamic_cast<TQxDialogSiteFields &>(shown);
        EXPECT_TRUE(d.lblSelectField->isVisible());
        EXPECT_FALSE(d.pnlEditor->isVisible());
        EXPECT_FALSE(d.btnOK->isVisible());
        EXPECT_TRUE(d.btnInsert->isVisible());
        EXPECT_TRUE(d.btnInsert->isDefault());
        EXPECT_FALSE(d.lylDeleteField->isEnabled());
        checked = true;
        d.btnInsert->click();
    });
    TQxDialogSiteFieldsArgs args;
    // This special name asks for the insert mode rather than for a field called so.
    args.AFieldName = u"<new>"_s;
    const TQxDialogSiteFieldsResult result = OpenDialogSiteFields(args);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(result.IsOK());
    // Insert succeeds even when there is nothing to insert, so a caller has to look at the name as
    // well as at IsOK.
    EXPECT_TRUE(result.edtFieldName.isEmpty());
    EXPECT_TRUE(stored().isEmpty());
    // Insert saves the library as OK does, and the site is marked as modified even though no field
    // was written.
    EXPECT_TRUE(site->FSiteFieldModified);
}

TEST_F(DialogSiteFieldsTest, InsertModeHandsBackTheFieldShown)
{
    open(Field(u"SIGN"_s, u"text"_s, u"Jo"_s) + Field(u"ADDR"_s, u"text"_s, u"Here"_s));
    QueueModalAnswer([](QDialog &shown) {
        QApplication::processEvents();
        auto &d = dynamic_cast<TQxDialogSiteFields &>(shown);
        // The list is sorted by name, not by document order: ADDR is row 0 and SIGN row 1,
        // although SIGN was given first.
        d.lbxFields->setCurrentRow(1);
        d.btnInsert->click();
    });
    TQxDialogSiteFieldsArgs args;
    args.AFieldName = u"<new>"_s;
    const TQxDialogSiteFieldsResult result = OpenDialogSiteFields(args);
    EXPECT_TRUE(result.IsOK());
    EXPECT_EQ(result.edtFieldName, u"SIGN"_s);
}

TEST_F(DialogSiteFieldsTest, SingleFieldModeOffersToCreateAMissingField)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        open(Field(u"AAA"_s, u"text"_s, u"hello"_s) + Field(u"BBB"_s, u"text"_s, u"bye"_s));
        QStringList texts;
        // The question comes up during show, so the answer has to be waiting already.
        AnswerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No, &texts);
        TQxDialogSiteFields &d = show(u"ZED"_s);
        EXPECT_EQ(texts, QStringList{u"The field \"ZED\" doesn't exists, do you want to create it ?"_s});
        EXPECT_FALSE(d.lbxFields->isVisible());
        EXPECT_FALSE(d.lylNewField->isVisible());
        EXPECT_TRUE(d.pnlEditor->isVisible());
        if (!yes) {
            // After No the dialog stays open on the first field, with the list still hidden.
            EXPECT_EQ(d.edtFieldName->text(), u"AAA"_s);
            EXPECT_EQ(d.mmoFieldText->toPlainText(), u"hello"_s);
            // The dialog is left open here; the next round's open destroys it before its site.
            continue;
        }
        EXPECT_EQ(d.edtFieldName->text(), u"ZED"_s);
        EXPECT_TRUE(d.rbtFieldTypeText->isChecked());
        EXPECT_EQ(d.mmoFieldText->toPlainText(), u"Enter your field text here"_s);
        d.btnOK->click();
        EXPECT_EQ(d.result(), int(mrOK));
        EXPECT_EQ(storedNames(), (QStringList{u"AAA"_s, u"BBB"_s, u"ZED"_s}));
        EXPECT_EQ(site->FSiteFieldTexts->GetSiteFieldValue(u"ZED"_s),
                  u"Enter your field text here"_s);
        // Saving in single-field mode must keep the other fields' values, although only ZED was
        // shown.
        EXPECT_EQ(site->FSiteFieldTexts->GetSiteFieldValue(u"AAA"_s), u"hello"_s);
    }
}

TEST_F(DialogSiteFieldsTest, NewAndDuplicatedNamesAndTheExactNameCheck)
{
    // The names are picked to collide: "A" and "a" differ in case only, and LOGO1 takes the first
    // number a copy of LOGO could get.
    open(Field(u"A"_s, u"text"_s, u"upper"_s) + Field(u"a"_s, u"text"_s, u"lower"_s) +
         Field(u"new_field"_s, u"text"_s, u"x"_s) + Field(u"LOGO"_s, u"script"_s, u"<img>"_s) +
         Field(u"LOGO1"_s, u"text"_s, u"y"_s));
    TQxDialogSiteFields &d = show();
    // Sorting ignores case: by character code "a" would come after LOGO1, yet it stands second.
    EXPECT_EQ(listed(), (QStringList{u"A"_s, u"a"_s, u"LOGO"_s, u"LOGO1"_s, u"new_field"_s}));
    EXPECT_EQ(d.edtFieldName->text(), u"A"_s) << "the first field is shown";

    d.lylNewField->click();
    EXPECT_EQ(d.edtFieldName->text(), u"NEW_FIELD1"_s);
    // Red marks a field with unsaved changes, which a new field has from the start; row 0 was not
    // touched.
    EXPECT_TRUE(isRed(d.lbxFields->currentItem()));
    EXPECT_FALSE(isRed(d.lbxFields->item(0)));

    select(u"LOGO"_s);
    d.lylDuplicateField->click();
    // LOGO1 is taken, so the copy gets the next number. Kind and script come along with it.
    EXPECT_EQ(d.edtFieldName->text(), u"LOGO2"_s);
    EXPECT_TRUE(d.rbtFieldTypeScript->isChecked());
    EXPECT_EQ(d.FSynEdit->toPlainText(), u"<img>"_s);

    // Typed names are upper case, and what is no name character never reaches the box.
    selectAllAndType(d.edtFieldName, u"log o-1"_s);
    EXPECT_EQ(d.edtFieldName->text(), u"LOGO1"_s);
    // The list follows the name box at each key, so two items now read LOGO1. Equal names are
    // allowed while editing and refused only by OK.
    EXPECT_EQ(d.lbxFields->currentItem()->text(), u"LOGO1"_s);

    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    d.btnOK->click();
    EXPECT_EQ(texts, QStringList{u"A field is already named \"LOGO1\"."_s});
    EXPECT_NE(d.result(), int(mrOK));
    EXPECT_TRUE(d.isVisible());
    // One bad name stops the whole save: the valid NEW_FIELD1 is not written either, and the five
    // original fields remain.
    EXPECT_EQ(storedNames().size(), 5) << "nothing is written";
    EXPECT_FALSE(site->FSiteFieldModified);

    // "A" and "a" are two names.
    selectAllAndType(d.edtFieldName, u"2"_s);
    d.edtFieldName->insert(u"L-O g"_s);
    EXPECT_EQ(d.edtFieldName->text(), u"2LOg"_s) << "pasted text loses its other characters";
    d.btnOK->click();
    EXPECT_EQ(d.result(), int(mrOK));
    // Fields are written in list order. The copy stands right after its source LOGO and keeps that
    // place as 2LOg; a rename does not sort the list again, or it would come before "A".
    EXPECT_EQ(storedNames(), (QStringList{u"A"_s, u"a"_s, u"LOGO"_s, u"2LOg"_s, u"LOGO1"_s,
                                          u"new_field"_s, u"NEW_FIELD1"_s}));
    EXPECT_TRUE(site->FSiteFieldModified);
    EXPECT_TRUE(site->Modified());
}

TEST_F(DialogSiteFieldsTest, AScriptSwitchedToTextKeepsItsFilesAndTypedTextHasNoFinalBreak)
{
    open(Field(u"S"_s, u"script"_s, u"<b>s</b>"_s, u"/nowhere/a.js\r\n"_s));
    TQxDialogSiteFields &d = show();
    const auto tabShown = [&d](QWidget *tab) {
        // Pages are hidden, not removed, so indexOf still finds a page that cannot be seen.
        return d.pgcContent->isTabVisible(d.pgcContent->indexOf(tab));
    };
    EXPECT_TRUE(tabShown(d.tabFieldScript));
    EXPECT_TRUE(tabShown(d.tabFieldFiles));
    EXPECT_FALSE(tabShown(d.tabFieldText));
    EXPECT_EQ(d.pgcContent->currentWidget(), d.tabFieldScript);

    d.rbtFieldTypeText->click();
    EXPECT_TRUE(tabShown(d.tabFieldText));
    EXPECT_FALSE(tabShown(d.tabFieldScript));
    EXPECT_EQ(d.pgcContent->currentWidget(), d.tabFieldText);
    QTest::keyClicks(d.mmoFieldText, u"Only one line"_s);

    AnswerMessageBox(QMessageBox::Ok); // the attached file is not on this disk
    d.btnOK->click();
    ASSERT_EQ(d.result(), int(mrOK));
    ASSERT_EQ(stored().size(), 1);
    const TXMLTag *field = stored().first();
    EXPECT_EQ(QxSettings::Get(field, kRowSiteField_Kind), u"text"_s);
    // The file list survives the switch to text, and its files are still looked for at saving,
    // hence the box answered above.
    EXPECT_EQ(QxSettings::Get(field, kRowSiteField_Files), u"/nowhere/a.js\r\n"_s);
    EXPECT_EQ(site->FSiteFieldTexts->GetSiteFieldValue(u"S"_s), u"Only one line"_s);
    // The value must leave the script list when it enters the text list, or the site would hold S
    // twice.
    EXPECT_EQ(site->FSiteFieldScripts->IndexOfName(u"S"_s), -1);
}

TEST_F(DialogSiteFieldsTest, FilesDroppedOnTheFilesTabAreAddedReplacedOrRefused)
{
    // Both folders get an x.js with different bytes, so the copied content shows which of the two
    // was used.
    const QString first = filePath(u"one/"_s), second = filePath(u"two/"_s);
    QDir().mkpath(first);
    QDir().mkpath(second);
    WriteBytes(first + u"x.js"_s, "first");
    WriteBytes(first + u"Index.HTML"_s, "<html>");
    WriteBytes(second + u"x.js"_s, "second");
    open(Field(u"S"_s, u"script"_s, u"<script src=\"_fields/x.js\"></script>"_s));
    TQxDialogSiteFields &d = show();

    // The script page is in front at this point. The drop is ignored without a message, as no
    // answer is queued for one.
    drop({first + u"x.js"_s});
    EXPECT_EQ(d.lbxFieldFiles->count(), 0) << "only onto the attached files";

    d.pgcContent->setCurrentWidget(d.tabFieldFiles);
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // Three outcomes in one drop: x.js is added, Index.HTML is refused by name whatever its case,
    // and the missing file is passed over silently, which is why only one text is collected.
    drop({first + u"x.js"_s, first + u"Index.HTML"_s, first + u"missing.css"_s});
    EXPECT_EQ(texts, QStringList{u"\"Index.HTML\" since is a reserved Zanvo file name."_s});
    ASSERT_EQ(d.lbxFieldFiles->count(), 1);
    // The item shows the path below the output folder, while its tooltip holds the source path.
    EXPECT_EQ(d.lbxFieldFiles->item(0)->text(), u"_fields/x.js"_s);

    // Files are told apart by their target name. The second x.js would land on the same
    // _fields/x.js, so it replaces the first entry without asking.
    drop({second + u"x.js"_s});
    ASSERT_EQ(d.lbxFieldFiles->count(), 1);
    EXPECT_EQ(d.lbxFieldFiles->item(0)->toolTip(), second + u"x.js"_s);
    EXPECT_FALSE(d.lylRemoveFile->isEnabled());

    d.btnOK->click();
    ASSERT_EQ(d.result(), int(mrOK));
    // The document keeps the source path; the copy under _fields is made from it when OK saves.
    EXPECT_EQ(QxSettings::Get(stored().first(), kRowSiteField_Files), second + u"x.js\r\n"_s);
    EXPECT_EQ(ReadBytes(site->FDirOutput + u"_fields/x.js"_s), "second");
}

TEST_F(DialogSiteFieldsTest, TheAddButtonRemembersItsFolderAndRemoveAsksFirst)
{
    const QString src = filePath(u"lib/"_s);
    QDir().mkpath(src);
    WriteBytes(src + u"a.js"_s, "a");
    WriteBytes(src + u"b.css"_s, "b");
    open(Field(u"S"_s, u"script"_s, u"<i>"_s));
    TQxDialogSiteFields &d = show();
    d.pgcContent->setCurrentWidget(d.tabFieldFiles);
    QueueModalAnswer([&src](QDialog &shown) {
        auto &chooser = dynamic_cast<QFileDialog &>(shown);
        EXPECT_EQ(chooser.windowTitle(), u"Select file(s) needed to run your script"_s);
        EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFiles);
        // Typed into the name field, as the folder's listing may not have come yet.
        auto *name = chooser.findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_TRUE(name);
        chooser.setDirectory(src);
        // Several files are entered as quoted names with spaces between them, relative to the
        // directory set above.
        name->setText(u"\"a.js\" \"b.css\""_s);
        // QFileDialog declares accept as protected, while QDialog has it public. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog &>(chooser).accept();
    });
    d.lylAddFile->click();
    ASSERT_EQ(d.lbxFieldFiles->count(), 2);
    // The folder is remembered without its final slash, so the expected path is cleaned before
    // comparing.
    EXPECT_EQ(ProgramServices().Settings().ReadString(u"DlgSiteFields"_s, u"LastFileDir"_s, {}),
              QDir::cleanPath(src));
    EXPECT_TRUE(isRed(d.lbxFields->currentItem()));

    d.lbxFieldFiles->item(0)->setSelected(true);
    EXPECT_TRUE(d.lylRemoveFile->isEnabled());
    QStringList texts;
    AnswerMessageBox(QMessageBox::No, &texts);
    d.lylRemoveFile->click();
    EXPECT_EQ(d.lbxFieldFiles->count(), 2);
    // Both rows are selected explicitly, so the step does not depend on what the refused removal
    // left selected.
    d.lbxFieldFiles->item(0)->setSelected(true);
    d.lbxFieldFiles->item(1)->setSelected(true);
    AnswerMessageBox(QMessageBox::Yes, &texts);
    d.lylRemoveFile->click();
    EXPECT_EQ(d.lbxFieldFiles->count(), 0);
    ASSERT_EQ(texts.size(), 2);
    // One file is named within the question; several are listed below it, one per line, by source
    // path and without a final break.
    EXPECT_EQ(texts.at(0), u"Remove \""_s + QDir::cleanPath(src) + u"/a.js\" ?"_s);
    EXPECT_EQ(texts.at(1), u"Remove these files ?\n\n"_s + QDir::cleanPath(src) + u"/a.js\n"_s +
                               QDir::cleanPath(src) + u"/b.css"_s);
}

TEST_F(DialogSiteFieldsTest, AFieldWithoutAKindKeepsItsTextThroughTheLibrary)
{
    // Older documents leave the kind out of text fields; the site reads their text as such.
    open(u"<field><name>OLD</name><text>kept</text></field>"_s);
    // Checks the starting point, so that a failure after OK can be put down to the dialog and not
    // to loading.
    ASSERT_EQ(site->FSiteFieldTexts->GetSiteFieldValue(u"OLD"_s), u"kept"_s);
    TQxDialogSiteFields &d = show();
    EXPECT_TRUE(d.rbtFieldTypeText->isChecked());
    EXPECT_EQ(d.mmoFieldText->toPlainText(), u"kept"_s);
    d.btnOK->click();
    ASSERT_EQ(d.result(), int(mrOK));
    EXPECT_EQ(site->FSiteFieldTexts->GetSiteFieldValue(u"OLD"_s), u"kept"_s);
    // Saving writes the kind out even though nothing was edited, so the field has one from then
    // on.
    EXPECT_EQ(QxSettings::Get(stored().first(), kRowSiteField_Kind), u"text"_s);
}

TEST_F(DialogSiteFieldsTest, AMissingSourceIsDrawnRedSkippedAndNamedAfterOK)
{
    const QString src = filePath(u"src/"_s);
    QDir().mkpath(src);
    WriteBytes(src + u"ok.js"_s, "ok");
    open(Field(u"S"_s, u"script"_s, u"<i>"_s, src + u"ok.js\r\n"_s + src + u"gone.js\r\n"_s));
    TQxDialogSiteFields &d = show();
    ASSERT_EQ(d.lbxFieldFiles->count(), 2);
    EXPECT_FALSE(isRed(d.lbxFieldFiles->item(0)));
    EXPECT_TRUE(isRed(d.lbxFieldFiles->item(1)));

    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    d.btnOK->click();
    // A missing source does not undo the save: the dialog closes with OK, and a single box names
    // only the files that were not found.
    EXPECT_EQ(d.result(), int(mrOK));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(src + u"gone.js"_s)) << texts.first().toStdString();
    EXPECT_FALSE(texts.first().contains(src + u"ok.js"_s));
    EXPECT_EQ(ReadBytes(site->FDirOutput + u"_fields/ok.js"_s), "ok");
    EXPECT_FALSE(QFileInfo::exists(site->FDirOutput + u"_fields/gone.js"_s));
    // The missing file stays listed, for the next save.
    EXPECT_EQ(QxSettings::Get(stored().first(), kRowSiteField_Files),
              src + u"ok.js\r\n"_s + src + u"gone.js\r\n"_s);
}

TEST_F(DialogSiteFieldsTest, SearchWrapsOnceToFindTheVeryFirstCharacter)
{
    open(Field(u"S"_s, u"script"_s, u"needle in the script"_s));
    TQxDialogSiteFields &d = show();
    const auto selection = [&d] {
        const QTextCursor c = d.FSynEdit->textCursor();
        return std::pair{c.selectionStart(), c.selectionEnd()};
    };
    QTextCursor cursor = d.FSynEdit->textCursor();
    // Selects "the", characters 10 to 13, so the search starts behind the only "needle" at 0 and
    // must wrap to reach it.
    cursor.setPosition(10);
    cursor.setPosition(13, QTextCursor::KeepAnchor);
    d.FSynEdit->setTextCursor(cursor);

    d.edtSearch->setText(u"needle"_s);
    d.btnSearch->click();
    EXPECT_EQ(selection(), (std::pair{0, 6}));
    // The search goes on from the end of the current match, finds nothing more, wraps and arrives
    // at the same place.
    d.btnSearch->click();
    EXPECT_EQ(selection(), (std::pair{0, 6})) << "found again from the start";

    // Enter in the search box searches; it does not close the dialog with its default button.
    QTest::keyClick(d.edtSearch, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(selection(), (std::pair{0, 6}));

    d.edtSearch->setText(u"Needle"_s);
    d.btnSearch->click();
    EXPECT_EQ(selection(), (std::pair{0, 6})) << "case-sensitive: no match changes nothing";
    d.edtSearch->setText(u"script"_s);
    d.btnSearch->click();
    // "needle in the " is 14 characters long, so "script" covers 14 up to, but not including, 20.
    EXPECT_EQ(selection(), (std::pair{14, 20}));
}

TEST_F(DialogSiteFieldsTest, CancelWithChangesAsksToSaveThem)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        open(Field(u"T"_s, u"text"_s, u"t"_s));
        TQxDialogSiteFields &d = show();
        // Unchanged, Cancel asks nothing (an unexpected box would throw).
        d.btnCancel->click();
        EXPECT_EQ(d.result(), int(mrCancel));

        // This destroys the cancelled dialog, so d must not be used below.
        TQxDialogSiteFields &again = show();
        QTest::keyClicks(again.edtFieldDescription, u"note"_s);
        QStringList texts;
        AnswerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No, &texts);
        again.btnCancel->click();
        EXPECT_EQ(texts, QStringList{u"Save changes ?"_s});
        // Yes turns Cancel into a full save with the result of OK; No drops the note and leaves
        // the site unmodified.
        EXPECT_EQ(again.result(), int(yes ? mrOK : mrCancel));
        EXPECT_EQ(QxSettings::Get(stored().first(), kRowSiteField_Description),
                  yes ? u"note"_s : QString());
        EXPECT_EQ(site->FSiteFieldModified, yes);
    }
}

TEST_F(DialogSiteFieldsTest, DeleteShowsTheFieldAtTheSamePlace)
{
    open(Field(u"A"_s, u"text"_s, u"a"_s) + Field(u"B"_s, u"text"_s, u"b"_s) +
         Field(u"C"_s, u"text"_s, u"c"_s));
    TQxDialogSiteFields &d = show();
    select(u"B"_s);
    QStringList texts;
    AnswerMessageBox(QMessageBox::Yes, &texts);
    d.lylDeleteField->click();
    EXPECT_EQ(texts, QStringList{u"Delete field \"B\" ?"_s});
    EXPECT_EQ(listed(), (QStringList{u"A"_s, u"C"_s}));
    // B was at index 1, and C has moved up into that place.
    EXPECT_EQ(d.edtFieldName->text(), u"C"_s);
    AnswerMessageBox(QMessageBox::Yes);
    d.lylDeleteField->click();
    EXPECT_EQ(d.edtFieldName->text(), u"A"_s) << "the last one removed: the new last one";
    AnswerMessageBox(QMessageBox::No);
    d.lylDeleteField->click();
    EXPECT_EQ(listed(), QStringList{u"A"_s});
    // Deleting changes the dialog's list only, so the document still has all three fields while
    // the list shows one.
    EXPECT_EQ(storedNames().size(), 3) << "only OK writes";
}

} // namespace fqxDialogSiteFields_test
