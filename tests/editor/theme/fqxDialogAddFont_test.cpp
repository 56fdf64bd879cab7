// Tests of the add-font dialog through its controls, and of the Font page's add button, which
// stores the font in the user's fonts folder and lists it.

#include "editor/theme/fqxDialogAddFont.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"
#include "theme/uqxThemeCssCodec.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace fqxDialogAddFont_test {

using namespace Qt::StringLiterals;

// Where Debian installs the font; the tests that need a real font are skipped when it is not
// there.
const QString kDejaVu = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;

// Gives the program a data folder in the scratch area and replaces the file chooser by a hook. A
// test picks a ZIP by setting chosenZip and then clicking the dialog's select button.
class DialogAddFontTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = filePath(u"data"_s) + u'/';
        ASSERT_TRUE(QDir().mkpath(main.dataDir + u"templates/fonts"_s));
        // The hook captures the fixture, not a copy of the path, so it returns whatever chosenZip
        // holds at the moment of the click. The filter of each call is kept in asked.
        EditorHooks().ChooseMediaFile = [this](const TQxMediaFileChoiceArgs &args) {
            asked << args.AFilter;
            return chosenZip;
        };
    }
    // A ZIP of these files, made in the scratch folder.
    QString zipOf(const QString &name, const QList<std::pair<QString, QByteArray>> &files)
    {
        // The files get a folder of their own and the ZIP is written beside it, so the archive
        // cannot become one of its own entries: "font" gives "font-files/" and "font.zip".
        const QString folder = filePath(name + u"-files"_s) + u'/';
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const auto &[file, bytes] : files)
            WriteBytes(folder + file, bytes);
        const QString zip = filePath(name + u".zip"_s);
        EXPECT_EQ(ZipFolder(zip, folder, u"*.*"_s, {}, {}, {}, {}, {}), u""_s);
        return zip;
    }
    // Goes through the system clipboard as a user would, so it replaces what the clipboard held
    // before.
    static void paste(TQxDialogAddFont &dialog, const QString &css)
    {
        QGuiApplication::clipboard()->setText(css);
        dialog.btnPasteCSS->click();
    }

    TQxEditorHookScope hooks;
    QString chosenZip;
    QStringList asked;
};

TEST_F(DialogAddFontTest, TheStepsThroughTheControls)
{
    TQxDialogAddFont dialog(nullptr);
    int beeps = 0;
    // Counts the beeps, which makes a refused OK visible to the test.
    dialog.FBeep = [&beeps] { ++beeps; };
    EXPECT_EQ(dialog.pgcWFont->currentWidget(), dialog.tabCSS);
    // The dialog opens on the CSS step. Next stays off until the sheet is valid, and OK is shown
    // on the file step alone.
    EXPECT_FALSE(dialog.btnNext->isEnabled());
    EXPECT_TRUE(dialog.btnOK->isHidden());
    EXPECT_EQ(dialog.edtFontFilePath->text(), u"Not defined yet"_s);

    paste(dialog, u"h1 { color: red }"_s);
    EXPECT_EQ(dialog.lblCssFontStatus->text(), u"CSS font code is invalid or incomplete"_s);
    EXPECT_FALSE(dialog.btnNext->isEnabled());

    // A second paste replaces the first; the fonts folder becomes the site's.
    const QString css = u"/* latin */\n@font-face {\n  font-family : 'My Font';\n"
                        u"  src: url('../fonts/x/abc.woff2') format('woff2');\n}"_s;
    paste(dialog, css);
    // The comment before "@font-face" is dropped and "../fonts/" becomes "../_fonts/", while the
    // line breaks and the subfolder "x/" are still kept at this point.
    EXPECT_EQ(dialog.mmoCSS->toPlainText(),
              u"@font-face {\n  font-family : 'My Font';\n"
              u"  src: url('../_fonts/x/abc.woff2') format('woff2');\n}"_s);
    EXPECT_EQ(dialog.lblCssFontStatus->text(), u""_s);
    // The suggested name keeps a capital on the first letter only, so the family 'My Font' gives
    // "My font"; the sheet itself is not changed by this.
    EXPECT_EQ(dialog.edtFontName->text(), u"My font"_s);
    EXPECT_TRUE(dialog.btnNext->isEnabled());

    // Typing into the sheet checks it again.
    dialog.mmoCSS->setPlainText(u"@font-face { src: url('a') }"_s);
    EXPECT_EQ(dialog.lblCssFontStatus->text(), u"CSS font-family name is missing"_s);
    EXPECT_FALSE(dialog.btnNext->isEnabled());
    // Brings back a valid sheet. Without it Next would still be disabled, and click() does nothing
    // on a disabled button.
    paste(dialog, css);

    dialog.btnNext->click();
    EXPECT_EQ(dialog.pgcWFont->currentWidget(), dialog.tabFile);
    EXPECT_FALSE(dialog.btnOK->isHidden());
    EXPECT_FALSE(dialog.btnOK->isEnabled()) << "no ZIP chosen yet";
    EXPECT_TRUE(dialog.btnNext->isHidden());
    dialog.btnPrevious->click();
    EXPECT_EQ(dialog.pgcWFont->currentWidget(), dialog.tabCSS);
    EXPECT_TRUE(dialog.btnOK->isHidden());
    dialog.btnNext->click();

    // A file that is no ZIP is ignored.
    WriteBytes(filePath(u"font.ttf"_s), "ttf");
    chosenZip = filePath(u"font.ttf"_s);
    dialog.btnSelectZIPFont->click();
    EXPECT_EQ(asked, QStringList({u"Web font (ZIP) (*.zip)"_s}));
    EXPECT_EQ(dialog.lblFontFilePath->text(), u""_s);
    EXPECT_FALSE(dialog.btnOK->isEnabled());

    // A ZIP that does not unpack lists nothing: OK only beeps.
    chosenZip = filePath(u"Broken.ZIP"_s);
    // These bytes are no archive, yet the path is accepted: the choice goes by the ending of the
    // file name, in capitals too, and the bad content shows only as an empty list.
    WriteBytes(chosenZip, "no zip");
    dialog.btnSelectZIPFont->click();
    EXPECT_EQ(dialog.lblFontFilePath->text(), chosenZip);
    EXPECT_EQ(dialog.mmoZipContent->toPlainText(), u""_s);
    dialog.btnOK->click();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(dialog.result(), 0) << "still open";

    chosenZip = zipOf(u"font"_s, {{u"abc.woff2"_s, "woff2"}, {u"abc.ttf"_s, "ttf"}});
    dialog.btnSelectZIPFont->click();
    EXPECT_EQ(dialog.edtFontFilePath->text(), chosenZip);
    EXPECT_EQ(dialog.mmoZipContent->toPlainText(), u"abc.ttf\nabc.woff2"_s);
    // The folder of the ZIP is stored as soon as the file is chosen, before OK is clicked.
    EXPECT_EQ(ProgramServices().Settings().ReadString(u"Fonts"_s, u"Path"_s, QString()),
              QFileInfo(chosenZip).absolutePath());
    ASSERT_TRUE(dialog.btnOK->isEnabled());
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), int(mrOK));
    // OK rewrites the sheet to fit the archive: "x/abc.woff2" loses its subfolder and becomes
    // "abc.woff2", the name of the ZIP's entry, and the line breaks go.
    EXPECT_EQ(
        dialog.mmoCSS->toPlainText(),
        u"@font-face{font-family :'My Font';src:url('../_fonts/abc.woff2') format('woff2');}"_s);
}

TEST_F(DialogAddFontTest, TheInfoLinksToTheMakersWebFontPageOnlyWhenItGivesOne)
{
    const QString ini = main.dataDir + u"quorel13.ini"_s;
    // Builds a new dialog for each call, so that the text reflects the settings file as it was
    // last written.
    const auto info = [] {
        TQxDialogAddFont dialog(nullptr);
        return dialog.lblActivateInfo->text();
    };
    WriteBytes(ini, "[WebFonts]\ngoogle-webfonts-helper=https://fonts.example/helper?a=1&b=2\n");
    // The address is placed in HTML, so its "&" has to appear as "&amp;".
    EXPECT_TRUE(info().contains(u"<a href=\"https://fonts.example/helper?a=1&amp;b=2\">"_s));
    // A bare word, a script address and an empty value must all leave the text without a link,
    // though the text itself still shows.
    for (const QByteArray &value : {QByteArray("x"), QByteArray("javascript:alert(1)"), {}}) {
        SCOPED_TRACE(value.toStdString());
        WriteBytes(ini, "[WebFonts]\ngoogle-webfonts-helper=" + value + "\n");
        EXPECT_FALSE(info().contains(u"<a"_s));
        EXPECT_TRUE(info().startsWith(u"In order to add a new web font"_s));
    }
}

// The whole way from the Font page's button: the dialog answered through its controls.
class AddFontButtonTest : public DialogAddFontTest
{
protected:
    void SetUp() override
    {
        DialogAddFontTest::SetUp();
        // A skip in SetUp also keeps the test body from running, where opening the missing font
        // would fail.
        if (!QFileInfo(kDejaVu).isFile())
            GTEST_SKIP() << "the Debian DejaVu font is not installed (" << kDejaVu.toStdString()
                         << ")";
        // The program's list as shipped: the blank line, a system stack, a web font.
        WriteBytes(main.dataDir + u"templates/fonts/fonts.txt"_s,
                   " \n'Arial','Helvetica',sans-serif\n*'Roboto',cursive\n");
    }
    // Queues the dialog's answer: the sheet pasted, the ZIP chosen, OK.
    void answerDialog(const QString &css, const QString &zip)
    {
        // Has to be queued before the button is clicked, because the click returns only when the
        // modal dialog has closed. The sheet and the path are captured by value, as the answer
        // runs after this function has returned.
        QueueModalAnswer([this, css, zip](QDialog &box) {
            // A cast to a reference throws std::bad_cast if some other dialog opens instead.
            auto &dialog = dynamic_cast<TQxDialogAddFont &>(box);
            paste(dialog, css);
            dialog.btnNext->click();
            chosenZip = zip;
            dialog.btnSelectZIPFont->click();
            dialog.btnOK->click();
        });
    }
    QStringList entries(QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }
    // Unpacks the user's archive into a scratch folder and returns the sheet named after it:
    // "dejavu-sans" is read from "check-dejavu-sans/dejavu-sans.css". A second call for the same
    // name unpacks into the same folder.
    QString storedCss(const QString &name)
    {
        const QString check = filePath(u"check-"_s + name) + u'/';
        EXPECT_EQ(UnzipFiles(UserTemplatesFolder(u"fonts"_s) + name + u".zip"_s, check, {}, {},
                             u"*.*"_s, {}),
                  u""_s);
        return QString::fromUtf8(ReadBytes(check + name + u".css"_s));
    }
};

TEST_F(AddFontButtonTest, TheFontLandsInTheUsersFolderListedOnceAndAddedAgainReplaces)
{
    QFile ttf(kDejaVu);
    ASSERT_TRUE(ttf.open(QIODevice::ReadOnly));
    const QString zip = zipOf(u"dejavu"_s, {{u"DejaVuSans.ttf"_s, ttf.readAll()}});
    const QString css = u"@font-face {\n  font-family: 'DejaVu Sans';\n"
                        u"  src: url('fonts/DejaVuSans.ttf') format('truetype');\n}"_s;
    TQxMainFrameTopics frame;
    auto *button = frame.findChild<QToolButton *>(u"sbtAddFont"_s);
    auto *list = frame.findChild<QComboBox *>(u"cbxFontF"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(list, nullptr);

    QStringList messages;
    // Both answers must be waiting before the click, which runs the dialog and the message after
    // it before it returns.
    answerDialog(css, zip);
    AnswerMessageBox(QMessageBox::Ok, &messages);
    button->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(
        messages,
        QStringList({u"Font \"dejavu-sans\" succcessfuly added at the begining of the list"_s}));
    // The archive is named after the family, in small letters with a hyphen for the space: "DejaVu
    // Sans" gives "dejavu-sans".
    const QString stored = UserTemplatesFolder(u"fonts"_s) + u"dejavu-sans.zip"_s;
    EXPECT_TRUE(QFileInfo(stored).isFile());
    // The program's own fonts folder must stay as shipped; added fonts go to the user's folder
    // alone.
    EXPECT_FALSE(QFileInfo::exists(main.dataDir + u"templates/fonts/dejavu-sans.zip"_s));
    // The stored archive holds the chosen font plus the sheet, which the add step puts in. The
    // names are sorted so that the order of the entries does not matter.
    QStringList names = GetZipEntryNames(stored);
    names.sort();
    EXPECT_EQ(names, QStringList({u"DejaVuSans.ttf"_s, u"dejavu-sans.css"_s}));
    // The site's styles name the font by its archive: the rule takes that name.
    EXPECT_EQ(storedCss(u"dejavu-sans"_s),
              u"@font-face{font-family:'dejavu-sans';"
              u"src:url('../_fonts/DejaVuSans.ttf') format('truetype');}"_s);
    EXPECT_EQ(entries(list).count(u"dejavu-sans.zip"_s), 1);
    EXPECT_EQ(WebFontArchiveFile(u"dejavu-sans.zip"_s), stored);

    // The same family again replaces the archive and keeps one entry.
    messages.clear();
    // Only the format differs from the first sheet, so the text read back tells which of the two
    // was kept.
    answerDialog(QString(css).replace(u"truetype"_s, u"ttf"_s), zip);
    AnswerMessageBox(QMessageBox::Ok, &messages);
    button->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(storedCss(u"dejavu-sans"_s).contains(u"format('ttf')"_s));
    EXPECT_EQ(entries(list).count(u"dejavu-sans.zip"_s), 1);
    EXPECT_EQ(QDir(UserTemplatesFolder(u"fonts"_s)).entryList(QDir::Files),
              QStringList({u"dejavu-sans.zip"_s}));
}

TEST_F(AddFontButtonTest, AFamilyThatLeavesNoFileNameIsRefused)
{
    QFile ttf(kDejaVu);
    ASSERT_TRUE(ttf.open(QIODevice::ReadOnly));
    const QString zip = zipOf(u"dejavu"_s, {{u"DejaVuSans.ttf"_s, ttf.readAll()}});
    TQxMainFrameTopics frame;
    QStringList messages;
    // The family is made of dots and a slash only, which leaves no character to name an archive
    // with.
    answerDialog(u"@font-face { font-family: '../..'; src: url('a.ttf'); }"_s, zip);
    AnswerMessageBox(QMessageBox::Ok, &messages);
    frame.findChild<QToolButton *>(u"sbtAddFont"_s)->click();
    EXPECT_EQ(messages, QStringList({u"CSS font-family name is missing"_s}));
    EXPECT_EQ(QDir(UserTemplatesFolder(u"fonts"_s)).entryList(QDir::Files), QStringList());
    // Only files are listed here, so the "fonts" subfolder does not count; a file written one
    // level above it would.
    EXPECT_EQ(QDir(main.dataDir + u"templates"_s).entryList(QDir::Files), QStringList());
}

} // namespace fqxDialogAddFont_test
