// Tests of the save-as-PDF dialog: the file asked first, its replace question, the front pages
// offered and the help address.

#include "editor/dialogs/fqxDialogPrintSaveAsPdf.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace fqxDialogPrintSaveAsPdf_test {

using namespace Qt::StringLiterals;

// Plays the user of the save-as-PDF dialog, from the file choice that precedes it to the values it
// returns. The site is built from XML strings; the text goes in as it is, so markup inside a name
// or title has to be escaped by the caller. File dialogs, replace questions and the dialog itself
// take their answers from one queue, so a test queues them in the order the windows open. The
// program settings are read back to see which folder was remembered.
QString Topic(const QString &uid, const QString &type, const QString &name,
              const QString &more = QString())
{
    return u"<topic uid=\""_s + uid + u"\" type=\""_s + type + u"\"><general><name>"_s + name +
           u"</name>"_s + more + u"</general><data><items/></data></topic>"_s;
}

class DialogPrintSaveAsPdfTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // Home, About and Contact can be front pages. The others are each left out of the list for
        // a reason of their own: a group, a page inside that group, an album and an external link.
        // The titles test the labels: one has markup, one differs from its name in case alone.
        site = openTopics(
            Topic(u"home"_s, u"page"_s, u"Home"_s) +
            Topic(u"about"_s, u"page"_s, u"About"_s,
                  u"<title>About &lt;i&gt;us&lt;/i&gt;</title>"_s) +
            Topic(u"contact"_s, u"page"_s, u"Contact"_s, u"<title>CONTACT</title>"_s) +
            Topic(u"grp"_s, u"group"_s, u"Group"_s) +
            Topic(u"inside"_s, u"page"_s, u"Inside"_s, u"<parenttopicuid>grp</parenttopicuid>"_s) +
            Topic(u"album"_s, u"album"_s, u"Album"_s) +
            Topic(u"out"_s, u"external"_s, u"https://example.org/"_s));
        ASSERT_TRUE(site);
        InstallEditorDialogs();
        pdfs = filePath(u"pdfs"_s);
        ASSERT_TRUE(QDir().mkpath(pdfs));
    }
    void TearDown() override
    {
        ClearModalAnswers();
        site.reset();
        SiteTest::TearDown();
    }
    TQxTopic *topic(const QString &uid) { return site->GetTopicFromUID(uid); }
    static TCustomIniFile &settings() { return ProgramServices().Settings(); }
    static QString lastPdfDir()
    {
        // The default tells a folder not yet stored from one stored as empty; the tests meet both.
        return settings().ReadString(u"DlgBrowseFile"_s, u"LastPdfDir"_s, u"(none)"_s);
    }

    // Answers the next save dialog with the typed name, or cancels it; keeps the folder it
    // showed first.
    void chooseFile(const QString &typed, QString *shownFolder = nullptr)
    {
        // The name and the pointer are copied, as the answer runs after this method has returned.
        // The string behind shownFolder must live until then.
        QueueModalAnswer([this, typed, shownFolder](QDialog &dialog) {
            auto &files = dynamic_cast<QFileDialog &>(dialog);
            EXPECT_EQ(files.windowTitle(), _("Save as PDF"));
            EXPECT_EQ(files.nameFilters(), QStringList{_("PDF file") + u" (*.pdf)"_s});
            // Read before setDirectory below replaces the folder that the program proposed.
            if (shownFolder)
                *shownFolder = files.directory().absolutePath();
            if (typed.isEmpty()) {
                static_cast<QDialog &>(files).reject();
                return;
            }
            files.setDirectory(pdfs);
            // The object name that Qt's own file dialog gives its name field; a native dialog has
            // no such child.
            auto *name = files.findChild<QLineEdit *>(u"fileNameEdit"_s);
            ASSERT_TRUE(name);
            QTest::keyClicks(name, typed);
            // QFileDialog makes accept protected, so the call goes through QDialog; being virtual,
            // it still runs the file dialog's own checks.
            static_cast<QDialog &>(files).accept();
        });
    }
    // Answers the next replace question; keeps its text.
    void answerReplace(bool replace, QString *text)
    {
        // Writes through text without a test for null, so callers must pass a string that outlives
        // the question.
        QueueModalAnswer([replace, text](QDialog &dialog) {
            auto &box = dynamic_cast<TQxDialogSME &>(dialog);
            *text = box.htmlLabel->Text();
            (replace ? box.btnOK : box.btnCancel)->click();
        });
    }
    static QStringList entries(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    std::unique_ptr<TQxSite> site;
    TQxEditorHookScope hooks;
    QString pdfs;
};

TEST_F(DialogPrintSaveAsPdfTest, NoFileChosenShowsNothing)
{
    // Just the folder of the last opened file is set, so it is what the first PDF file dialog has
    // to fall back on.
    settings().WriteString(u"DlgBrowseFile"_s, u"LastOpenDir"_s, pdfs);
    QString folder;
    // One answer for one window: with the choice cancelled, the PDF dialog itself must not open.
    chooseFile({}, &folder);
    SetModalAnswersRequired(true);
    const auto required = qScopeGuard([] { SetModalAnswersRequired(false); });
    TQxDialogPrintSaveAsPdfArgs args;
    args.ATopic = topic(u"home"_s);
    const TQxDialogPrintSaveAsPdfResult result = OpenDialogPrintSaveAsPdf(args);
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(folder, pdfs) << "without a PDF folder, the last open folder";
    EXPECT_FALSE(result.IsOK());
    EXPECT_FALSE(result.FHasPDF);
    EXPECT_EQ(lastPdfDir(), u"(none)"_s) << "a cancelled choice stores nothing";

    // An existing file whose replacement is refused is no file either.
    WriteBytes(pdfs + u"/old.pdf"_s, "%PDF-1.4");
    QString question;
    // The choice comes before the question it raises, so the answers are queued in that order.
    chooseFile(u"old.pdf"_s);
    answerReplace(false, &question);
    const TQxDialogPrintSaveAsPdfResult refused = OpenDialogPrintSaveAsPdf(args);
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_FALSE(refused.FHasPDF);
    EXPECT_FALSE(refused.IsOK());
    EXPECT_TRUE(question.contains(u"<b>old.pdf</b>"_s)) << question.toStdString();
}

TEST_F(DialogPrintSaveAsPdfTest, TheFileIsAskedFirstAndARefusedReplacementKeepsTheField)
{
    WriteBytes(pdfs + u"/old.pdf"_s, "%PDF-1.4");
    chooseFile(u"report"_s);
    QString question;
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogPrintSaveAsPdf &>(dialog);
        const QString report = pdfs + u"/report.pdf"_s;
        EXPECT_EQ(d.edtPdfFilename->text(), report) << "the extension is added";
        EXPECT_TRUE(d.edtPdfFilename->isReadOnly());
        EXPECT_EQ(d.NKLabel2->text(), u"Filename (.pdf)"_s);
        EXPECT_EQ(d.rbtPortrait->text(), u"Portrait"_s);
        EXPECT_EQ(d.rbtLandscape->text(), u"Landscape"_s);
        EXPECT_TRUE(d.rbtLandscape->isChecked()) << "as the caller preset it";
        EXPECT_TRUE(d.chxPageBreak->isChecked());
        EXPECT_EQ(lastPdfDir(), pdfs);

        // Another file that exists, not replaced: the field keeps the first.
        chooseFile(u"old.pdf"_s);
        // Queued while this answer is still running: the Browse click below opens both windows
        // inside it and returns when they are closed.
        answerReplace(false, &question);
        d.sbtBrowsePDF->click();
        EXPECT_EQ(d.edtPdfFilename->text(), report);
        // The refusal leaves the entry stored as empty, not absent; the accepted choice below
        // fills it again.
        EXPECT_EQ(lastPdfDir(), QString());
        // Replaced, it is taken.
        QString again;
        chooseFile(u"old.pdf"_s);
        answerReplace(true, &again);
        d.sbtBrowsePDF->click();
        EXPECT_EQ(d.edtPdfFilename->text(), pdfs + u"/old.pdf"_s);
        EXPECT_EQ(lastPdfDir(), pdfs);

        d.rbtPortrait->click();
        d.chxPageBreak->click();
        // Entry 0 stands for no page and the printed Home is not listed, so entry 1 is About,
        // checked below as FFrontPage.
        d.cbxPdfFrontpage->setCurrentIndex(1);
        d.btnOK->click();
    });
    TQxDialogPrintSaveAsPdfArgs args;
    args.ATopic = topic(u"home"_s);
    args.rbtLandscape = true;
    args.chxPageBreak = true;
    const TQxDialogPrintSaveAsPdfResult result = OpenDialogPrintSaveAsPdf(args);
    EXPECT_EQ(PendingModalAnswers(), 0);
    ASSERT_TRUE(result.IsOK());
    EXPECT_EQ(question,
              u"The file <b>old.pdf</b> already exists in the directory you selected.<br><br>Do "
              u"you want to replace it ?"_s);
    EXPECT_TRUE(result.FHasPDF);
    EXPECT_EQ(result.FPdfTopic, topic(u"home"_s));
    EXPECT_EQ(result.edtPdfFilename, pdfs + u"/old.pdf"_s);
    EXPECT_TRUE(result.rbtPortrait);
    EXPECT_FALSE(result.rbtLandscape);
    EXPECT_FALSE(result.chxPageBreak);
    EXPECT_EQ(result.FFrontPage, topic(u"about"_s));
}

TEST_F(DialogPrintSaveAsPdfTest, OnlyOtherTopLevelPagesAreFrontPages)
{
    for (const QString &printed : {u"home"_s, u"about"_s}) {
        SCOPED_TRACE(printed.toStdString());
        // The constructor asks for the file by itself, so an answer must be waiting. Cancelled, it
        // still leaves a dialog whose controls can be read.
        chooseFile({});
        TQxDialogPrintSaveAsPdf d(nullptr, topic(printed));
        QStringList expected = {u"<None>"_s, u"Home"_s, u"About (About us)"_s, u"Contact"_s};
        // Printing home leaves the no-page entry, About (About us) and Contact; printing about
        // leaves Home in place of About. A title joins the name in brackets, without its markup,
        // unless it differs in case alone, as CONTACT does.
        expected.removeAll(printed == u"home"_s ? u"Home"_s : u"About (About us)"_s);
        EXPECT_EQ(entries(d.cbxPdfFrontpage), expected);
        EXPECT_EQ(d.cbxPdfFrontpage->currentIndex(), 0);
        d.btnOK->click();
        EXPECT_EQ(d.FFrontPage, nullptr) << "the first entry is no page";
    }
}

TEST_F(DialogPrintSaveAsPdfTest, HelpOutsideFrenchAndEnglishUsesTheEnglishFolder)
{
    ASSERT_EQ(WebLinkKey(92), u"SavePdfHelp"_s);
    // The language outlives the dialog, so it is put back even if an assertion ends the test.
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    for (const QString &lang : {u"de"_s, u"fr"_s, u"es"_s}) {
        SCOPED_TRACE(lang.toStdString());
        ASSERT_TRUE(UseUILanguage(lang));
        const QString own = GetWebLinkURL(92);
        // Without the language folder in the address, the replacement expected below would change
        // nothing and prove nothing.
        ASSERT_TRUE(own.contains(u'/' + lang + u'/')) << own.toStdString();
        chooseFile({});
        TQxDialogPrintSaveAsPdf d(nullptr, topic(u"home"_s));
        QString opened;
        d.FOpenUrl = [&](const QString &address) { opened = address; };
        d.btnHelp->click();
        if (lang == u"fr"_s) {
            EXPECT_EQ(opened, own);
        } else {
            // replace changes the string it is called on, hence the copy. For German, /de/ turns
            // into /en/ and the rest of the address stays.
            EXPECT_EQ(opened, QString(own).replace(u'/' + lang + u'/', u"/en/"_s));
            EXPECT_FALSE(opened.contains(u'/' + lang + u'/'));
        }
    }
}

} // namespace fqxDialogPrintSaveAsPdf_test
