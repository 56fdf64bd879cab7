/*
 * Checks how themes are exported, imported, kept as local themes and loaded from the gallery,
 * including the files, names and folders that must be refused. The tests trigger the menu actions,
 * while replaced host functions supply the chosen paths and queued answers close the input and
 * message boxes. The colour of "body" serves as the marker: a test changes it, and then compares
 * it with the value noted at set-up to see whether a theme was loaded. FModified and the temporary
 * folder under the local themes show what an operation left behind.
 */
#include "editor/theme/fqxThemeFiles.h"

#include "app/uqxThemeChooser.h"

#include "SharedUni/sNKZipUnzip.h"
#include "editor/theme/uqxThemeFiles.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/MessageAnswers.h"
#include "support/ThemeEditorFixture.h"
#include "support/ZipBomb.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace fqxThemeFiles_test {

using namespace Qt::StringLiterals;

class ThemeFilesTest : public ThemeEditorTest
{
protected:
    // The replaced functions return the fixture's fields at the moment they are called, so a test
    // can change an answer between two actions. Menus are recorded by name instead of being
    // opened.
    void SetUp() override
    {
        ThemeEditorTest::SetUp();
        files = frame->FThemeFiles;
        ASSERT_NE(files, nullptr);
        frame->FPopupMenu = [this](QMenu *menu, const QPoint &) { menus << menu->objectName(); };
        files->FHost.AskOpenFile = [this](const QString &, const QString &, const QString &) {
            return openAnswer;
        };
        files->FHost.AskSaveFile = [this](const QString &, const QString &, const QString &) {
            return saveAnswer;
        };
        files->FHost.AskFolder = [this](const QString &, const QString &root, const QString &) {
            askedRoot = root;
            return folderAnswer;
        };
        // Starting from an unmodified theme means that a later true in FModified comes from the
        // test's own steps.
        theme().SetModified(false);
        before = theme().GetStyle(u"body"_s, u"color"_s, u"-"_s);
    }

    // Answers the next input box with the text, or Cancel for a null one.
    void answerInput(const QString &text)
    {
        // The text is captured by value because the answer runs later, when the dialog is open and
        // the caller's string may be gone.
        QueueModalAnswer([this, text](QDialog &dialog) {
            ++inputs;
            auto *edit = dialog.findChild<QLineEdit *>(u"edtValue"_s);
            // This assertion leaves only the lambda, not the test.
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QString()) << "each question starts empty";
            // The check is for a null string, so Cancel has to be asked for with QString().
            if (text.isNull()) {
                dialog.reject();
                return;
            }
            edit->setText(text);
            dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
        });
    }

    // The answer must be set before the action, which reads it while it runs. The click merely
    // records the menu, so the entry has to be triggered separately.
    void exportTo(const QString &chosen)
    {
        saveAnswer = chosen;
        files->btnSaveThemeAs->click();
        files->mnuExportTheme->trigger();
    }
    void import(const QString &file)
    {
        openAnswer = file;
        files->btnLoadWebTheme->click();
        files->mnuImportTheme->trigger();
    }
    QString color() { return theme().GetStyle(u"body"_s, u"color"_s, u"-"_s); }
    // Callers append names directly, so the path is expected to end with a separator.
    QString localThemes() { return theme().GetLocalThemesDir(); }

    TQxThemeFiles *files = nullptr;
    QTemporaryDir temp;
    QStringList menus;
    QString openAnswer, saveAnswer, folderAnswer, askedRoot, before;
    // Counts the input boxes actually shown, which tells a repeated question from a single one.
    int inputs = 0;
};

TEST_F(ThemeFilesTest, ExportWritesTheThemeUnderItsNameAndKeepsTheWorkingCopy)
{
    files->btnSaveThemeAs->click();
    files->btnLoadWebTheme->click();
    EXPECT_EQ(menus, (QStringList{u"popSaveTheme"_s, u"popLoadTheme"_s}));

    // The ending is added when it is missing, accepted in any case and then kept as typed. Another
    // ending does not count, so "mytheme.zip" becomes "mytheme.zip.qxd".
    const struct
    {
        QString chosen, written;
    } cases[] = {
        {u"mytheme"_s, u"mytheme.qxd"_s},
        {u"mytheme.QXD"_s, u"mytheme.QXD"_s},
        {u"mytheme.zip"_s, u"mytheme.zip.qxd"_s},
    };
    theme().SetStyle(u"body"_s, u"color"_s, u"#123456"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        exportTo(temp.filePath(c.chosen));
        const QString written = temp.filePath(c.written);
        ASSERT_TRUE(QFileInfo(written).isFile());
        const QStringList entries = GetZipEntryNames(written);
        EXPECT_TRUE(entries.contains(u"css.ini"_s) && entries.contains(u"html.ini"_s))
            << entries.join(u',').toStdString();
        EXPECT_FALSE(QFileInfo::exists(localThemes() + kThemeZipTempFolder));
    }
    // Exactly the three archives may remain; a leftover partial file would raise the count.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 3);
    // A copy is no save of the site's theme: the change stays pending.
    EXPECT_TRUE(theme().FModified);
    EXPECT_EQ(color(), u"#123456"_s);
}

TEST_F(ThemeFilesTest, AFailedExportShowsTheErrorAndKeepsTheOlderFile)
{
    const QString target = temp.filePath(u"kept.qxd"_s);
    QFile older(target);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    // The archive cannot be written where its temporary file should go.
    ASSERT_TRUE(QDir().mkpath(target + u".part/blocked"_s));
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // The folder made above occupies the name kept.qxd.part and is not empty, so it can neither be
    // opened as a file nor removed as an empty folder. The export has to fail before it touches
    // kept.qxd.
    exportTo(target);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith(u"Error: "_s)) << texts.first().toStdString();
    QFile again(target);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("older"));
    EXPECT_FALSE(QFileInfo::exists(localThemes() + kThemeZipTempFolder));
}

TEST_F(ThemeFilesTest, AnImportedThemeIsUndoneBackToTheSavedTheme)
{
    theme().SetStyle(u"body"_s, u"color"_s, u"#123456"_s);
    exportTo(temp.filePath(u"blue"_s));
    // The marker colour must be gone before the import; otherwise finding it afterwards would
    // prove nothing.
    theme().Revert();
    ASSERT_EQ(color(), before);
    // Cleared so that the flag checked below can only have been set by the import.
    theme().SetModified(false);

    import(temp.filePath(u"blue.qxd"_s));
    EXPECT_EQ(color(), u"#123456"_s);
    EXPECT_TRUE(theme().FModified);
    EXPECT_FALSE(QFileInfo::exists(localThemes() + kThemeZipTempFolder));

    // Undo asks for confirmation, so the Yes must be queued before the click.
    AnswerMessageBox(QMessageBox::Yes);
    frame->btnThemeUndo->click();
    EXPECT_EQ(color(), before);
}

TEST_F(ThemeFilesTest, ThemeFilesThatAreNoThemeAreRefusedAndTheWorkingCopyStays)
{
    const QByteArray ini = "[x]\r\ny=1\r\n";
    // The two ini files are put in front of the bomb's entries so that the archive has the names a
    // theme needs. Its refusal then cannot come from a missing html.ini.
    QList<TBombEntry> bomb = BombEntries();
    bomb.prepend({"html.ini", ini});
    bomb.prepend({"css.ini", ini});
    const struct
    {
        const char *what;
        QList<TBombEntry> entries;
        bool message;
    } cases[] = {
        {"no html.ini", {{"css.ini", ini}}, true},
        {"an entry leaving the folder", {{"css.ini", ini}, {"html.ini", ini}, {"../x", "x"}},
         false},
        {"a bomb", bomb, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = temp.filePath(u"odd.qxd"_s);
        WriteBombArchive(archive, c.entries);
        QStringList texts;
        // An answer is queued only for the archive without html.ini, the one case expected to show
        // the message.
        if (c.message)
            AnswerMessageBox(QMessageBox::Ok, &texts);
        import(archive);
        // Drops an answer that was not used, so it cannot carry over into the next case.
        ClearModalAnswers();
        EXPECT_EQ(texts, c.message ? QStringList{u"This file is not a Zanvo theme."_s}
                                   : QStringList{});
        EXPECT_EQ(color(), before);
        EXPECT_FALSE(theme().FModified);
        EXPECT_FALSE(QFileInfo::exists(localThemes() + kThemeZipTempFolder));
        // The archive is unpacked in a folder directly below the local themes, so an entry "../x"
        // that got out would appear here as "x".
        EXPECT_FALSE(QFileInfo::exists(localThemes() + u"x"_s));
    }
}

TEST_F(ThemeFilesTest, LocalThemesAreNamedSafelyAndAskedAgain)
{
    // A refused name is told and asked again; an empty answer stops.
    QStringList texts;
    // The answers are queued in the order the boxes appear: a name, then its refusal, three times
    // over. With the good name after them that makes four inputs and three messages.
    for (const QString &bad : {u".."_s, u".hidden"_s, u"a/b"_s}) {
        answerInput(bad);
        AnswerMessageBox(QMessageBox::Ok, &texts);
    }
    answerInput(u"  mine "_s);
    files->btnSaveThemeAs->click();
    files->mnuSaveLocalTheme->trigger();
    EXPECT_EQ(inputs, 4);
    ASSERT_EQ(texts.size(), 3);
    for (const QString &text : texts) {
        EXPECT_TRUE(text.contains(u"cannot contain any of the following characters:"_s));
    }
    // The blanks around "  mine " are cut off before the folder is made.
    EXPECT_TRUE(QFileInfo(localThemes() + u"mine/css.ini"_s).isFile());
    // ".hidden" is refused as it stands, not saved with its dot removed.
    EXPECT_FALSE(QFileInfo::exists(localThemes() + u"hidden"_s));

    // An existing name answered No asks for another, with an empty box; Cancel stops.
    inputs = 0;
    texts.clear();
    // The sequence is the existing name, No to the question about it, then Cancel, which gives two
    // inputs and one message.
    answerInput(u"mine"_s);
    AnswerMessageBox(QMessageBox::No, &texts);
    answerInput(QString());
    files->mnuSaveLocalTheme->trigger();
    EXPECT_EQ(inputs, 2);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(u"\"mine\" already exists."_s));
}

TEST_F(ThemeFilesTest, ALocalThemeLoadsOnlyFromItsOwnFolderAndBringsTheFrameBack)
{
    // Without any local theme the user is told so.
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    files->mnuLoadLocalTheme->trigger();
    EXPECT_EQ(texts, QStringList{u"No local theme"_s});

    theme().SetStyle(u"body"_s, u"color"_s, u"#654321"_s);
    ASSERT_TRUE(QDir().mkpath(localThemes() + u"red"_s));
    // A local theme is simply a saved theme in a folder of its own. The working copy is reverted
    // afterwards, so the marker colour can return only by loading that folder.
    ASSERT_TRUE(theme().Save(localThemes() + u"red/"_s));
    theme().Revert();
    theme().SetModified(false);

    // The local themes folder itself, or a folder elsewhere, loads nothing.
    for (const QString &picked : {localThemes(), temp.path()}) {
        folderAnswer = picked;
        files->mnuLoadLocalTheme->trigger();
        EXPECT_EQ(color(), before) << picked.toStdString();
        EXPECT_FALSE(theme().FModified);
    }
    // absolutePath() drops a trailing separator, so the two folders compare equal however they
    // were written.
    EXPECT_EQ(QDir(askedRoot).absolutePath(), QDir(localThemes()).absolutePath());

    TQxTopic *home = site().GetHomePage();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->GetType(), u"page"_s);
    // Both flags are set on the home page beforehand because loading a theme is expected to clear
    // them; without this the last two checks would pass by default.
    home->SetNoFrame(true);
    home->SetNoNavStruct(true);
    folderAnswer = localThemes() + u"red"_s;
    files->mnuLoadLocalTheme->trigger();
    EXPECT_EQ(color(), u"#654321"_s);
    EXPECT_TRUE(theme().FModified);
    EXPECT_FALSE(home->NoFrame());
    EXPECT_FALSE(home->NoNavStruct());
}

TEST_F(ThemeFilesTest, TheGalleryLoadsTheBlankThemeAndNothingWithoutAChoice)
{
    const TQxThemeChooser former = ThemeChooser();
    // The chooser is shared by the whole program, and the one set below refers to local variables
    // of this test. It must be replaced again before they go out of scope, also after an early
    // exit.
    const auto restore = qScopeGuard([&] { SetThemeChooser(former); });
    TQxThemeChoice answer;
    int asked = 0;
    SetThemeChooser([&](QWidget *, bool choiceRequired) {
        ++asked;
        EXPECT_FALSE(choiceRequired) << "a theme change may be cancelled";
        return answer;
    });

    // The answer is still in its default state, with nothing chosen, so the theme must stay
    // unmodified.
    files->mnuLoadWebTheme->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(theme().FModified);

    // Gives "body" a colour that loading the blank theme must replace. The flag is cleared next,
    // so that only the load can set it again.
    theme().SetStyle(u"body"_s, u"color"_s, u"#123456"_s);
    theme().SetModified(false);
    answer.Chosen = true;
    answer.Blank = true;
    files->mnuLoadWebTheme->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(theme().FModified);
    EXPECT_NE(color(), u"#123456"_s);
    // The blank theme's temporary folder under the site's data must be gone once it is loaded.
    EXPECT_FALSE(QFileInfo::exists(site().FDirData + u"_temp/blanktheme"_s));
}

} // namespace fqxThemeFiles_test
