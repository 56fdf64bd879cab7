/*
 * Exercises the editor of a site's translated messages with small catalogue files, a local HTTP
 * server in place of the translation services and scripted answers to modal boxes. The fixture
 * lays down catalogues whose values name their origin, then opens a site and makes it the
 * program's current one, which has to happen before a dialog is built. A translation click returns
 * only when its run has ended, so the answers to its boxes are queued beforehand, in the order the
 * boxes appear. What the run did is then read back from the table cells, the server's request list
 * and the files on disk.
 */
#include "app/fqxDialogLocaleSettings.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogTranslateMode.h"
#include "app/sNKLabel.h"
#include "locale/uqxLocale.h"
#include "locale/uqxSiteMessages.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>

namespace fqxDialogLocaleSettings_test {

namespace {
// Windows language identifiers: the low ten bits give the language and the bits above them the
// region. 0x040C is therefore language 0x0C, French, with region 1, France; 0x0406 is Danish for
// Denmark.
constexpr quint32 kFrench = 0x040C;
constexpr quint32 kDanish = 0x0406;
// Pages are counted from 0 to 5 and the hidden shop page keeps its number, so this index holds
// with and without a cart.
constexpr int kErrorsPage = 4;

// Positions count the messages from 0 across all the tables, in the order in which they are
// written to a catalogue.
QString Id(int position)
{
    return SiteMessageId(position);
}

// The row of a table position: its editor and row.
std::pair<QTableWidget *, int> RowAt(const TQxDialogLocaleSettings &dialog, int position)
{
    // The position is reduced by each table's row count until it falls inside one: with tables of
    // 10 and 5 rows, position 12 skips the first and becomes row 2 of the second. This works only
    // while Editors() returns the tables in message order, hidden page included.
    for (QTableWidget *editor : dialog.Editors()) {
        if (position < editor->rowCount())
            return {editor, position};
        position -= editor->rowCount();
    }
    // Reached when the position lies beyond the last row. IsMarked and SetText use the editor
    // without testing it, so they must be given a position that exists.
    return {nullptr, -1};
}

bool IsMarked(const TQxDialogLocaleSettings &dialog, int position)
{
    const auto [editor, row] = RowAt(dialog, position);
    // The mark is a red foreground on the description in column 0, not on the text being edited.
    // An item without a foreground gives an invalid colour, which differs from red, so it counts
    // as unmarked.
    return editor->item(row, 0)->data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
}

void SetText(const TQxDialogLocaleSettings &dialog, int position, const QString &text)
{
    const auto [editor, row] = RowAt(dialog, position);
    // Changing the item makes the table emit itemChanged, so the dialog can react although no cell
    // editor is open. Typing into an open editor is a separate path, which
    // ChangedTextsAreMarkedWhileTyped covers.
    editor->item(row, 1)->setText(text);
}

// The text of a "q" parameter upper-cased, as the first and third services would answer;
// "forbidden" is refused, "boom" fails with an HTTP 500 and "garbage" is answered with no
// translation at all.
TestHttpResponse UpperCaseService(const TestHttpRequest &request)
{
    // A form-encoded query: "+" stands for a blank.
    QByteArray path = request.path;
    // This has to happen before the address is parsed, because QUrlQuery leaves a plus sign as it
    // is. A plus that belongs to the text arrives as %2B and is not touched.
    path.replace('+', "%20");
    // The request carries only a path and a query; the scheme and the one-letter host just
    // complete it to an absolute address that QUrl can parse.
    const QUrl url(QString::fromLatin1("http://h" + path));
    const QString text = QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    // The refusal is told by the status inside the JSON body; of these answers only the one to
    // "boom" passes an HTTP status of its own. The dialog has to notice both kinds.
    if (text == QLatin1String("forbidden"))
        return TestHttpResponse::text(R"({"responseData": null, "responseStatus": 403})",
                                      "application/json");
    if (text == QLatin1String("boom"))
        return TestHttpResponse::text("<html>Internal error</html>", "text/html", 500);
    if (text == QLatin1String("garbage"))
        return TestHttpResponse::text("<html>Service Unavailable</html>", "text/html");
    // Upper case makes a translated text easy to tell from its source: "site-en-1" comes back as
    // "SITE-EN-1".
    QByteArray escaped = text.toUpper().toUtf8();
    // Backslashes are doubled first. In the other order the backslash put before a quote would
    // itself be doubled, and the bare quote behind it would end the JSON string too early.
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return TestHttpResponse::text(R"({"responseData": {"translatedText":")" + escaped +
                                      R"("}, "responseStatus": 200})",
                                  "application/json");
}
} // namespace

// A site in English (United States). The English default catalogue knows the first two messages,
// the French one only the first; the site's own English catalogue changes the second.
class LocaleSettingsDialogTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = filePath(QStringLiteral("data/"));
        QDir().mkpath(main.dataDir + QStringLiteral("locale"));
        // Each value names its catalogue and position, so a test can tell from the shown text
        // alone which fallback supplied it. Both messages exist in English, but the site's own
        // catalogue later overrides the second, leaving def-en-1 hidden behind site-en-1.
        writeLocale("LCSiteMessages-en.default.txt", "\xEF\xBB\xBF[General]\r\n" + Id(0) +
                                                         "=def-en-0\r\n" + Id(1) + "=def-en-1\r\n");
        writeLocale("LCSiteMessages-fr.default.txt", "[General]\r\n" + Id(0) + "=def-fr-0\r\n");
        setService("mymemory");
        // The site without a cart is the starting point, so the shop page is hidden unless a test
        // reopens the site with one.
        openWithCart(false);
    }
    void TearDown() override
    {
        // The program holds only a plain pointer to a site that this fixture owns. It is cleared
        // before the teardown goes on, so that nothing can reach the site while it is being taken
        // apart.
        main.FCurrentSite = nullptr;
        SiteTest::TearDown();
    }

    // Answers the question of what to translate with "all texts".
    static void queueAllTexts()
    {
        QueueModalAnswer([](QDialog &box) {
            // The cast to a reference throws if some other box appears, so a wrong order of boxes
            // shows up here instead of changing a control at random. The box is then closed
            // directly with result 1, without its OK button.
            dynamic_cast<TQxDialogTranslateMode &>(box).rbtAllTexts->setChecked(true);
            box.done(1);
        });
    }
    // Keeps the text of the next message box, the report at the end of a run.
    const QString &queueReport()
    {
        // The text arrives only when the box is shown, during the later click on the translate
        // button. Callers therefore bind the returned reference before the click and read it
        // afterwards; a copy taken at once would miss the report.
        QueueModalAnswer([this](QDialog &box) {
            reportText = qobject_cast<QMessageBox *>(&box)->text();
            box.done(QMessageBox::Ok);
        });
        return reportText;
    }
    QString reportText;

    void writeLocale(const char *name, const QString &text)
    {
        WriteBytes(main.dataDir + QStringLiteral("locale/") + QLatin1String(name), text.toUtf8());
    }
    void setService(const char *service)
    {
        // The whole settings file is replaced, so values stored in it earlier are gone. The mail
        // address is written each time because the test that sends a translation expects it among
        // the arguments.
        WriteBytes(main.dataDir + QStringLiteral("quorel13.ini"),
                   QByteArray("[Translator]\r\nService=") + service +
                       "\r\n[General]\r\nMailSupport=translations@quorel.example\r\n");
    }
    void openWithCart(bool cart)
    {
        // Assigning the new site destroys the old one, so the program's pointer to it is dropped
        // first.
        main.FCurrentSite = nullptr;
        // A catalogue topic with both prices and a cart switched on is what makes the dialog show
        // its shop page; with an empty string the site has no such topic.
        site = openTopics(cart ? QStringLiteral("<topic uid=\"c\" type=\"catalogue\"><general>"
                                                "<useprice>1</useprice><usecart>1</usecart>"
                                                "</general></topic>")
                               : QString());
        QDir().mkpath(site->FDirData + QStringLiteral("_locales"));
        // Only the second message is given here. The first has to come from a default catalogue,
        // and the third is found nowhere.
        WriteBytes(ownCatalogue(QStringLiteral("en")),
                   ("[General]\r\n" + Id(1) + "=site-en-1\r\n").toUtf8());
        // Set last, when the site's own catalogue is already on disk, so that a dialog opened from
        // now on finds a complete site.
        main.FCurrentSite = site.get();
    }
    QString ownCatalogue(const QString &code) const
    {
        // For "fr" this gives _locales/LCSiteMessages-fr.txt below the site's data folder. The
        // program's defaults lie elsewhere and end in ".default.txt", so the two kinds cannot be
        // mixed up.
        return site->FDirData + QStringLiteral("_locales/LCSiteMessages-") + code +
               QStringLiteral(".txt");
    }
    TCustomIniFile &settings() { return main.Settings(); }
    void pointServiceAt(const TestHttpServer &server)
    {
        // This redirects only the service named "mymemory", which SetUp selects. A test of another
        // service has to store that service's own address setting.
        settings().WriteString(QStringLiteral("Translator"), QStringLiteral("MyMemoryURL"),
                               server.url("/"));
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(LocaleSettingsDialogTest, LoadsEachMessageWithItsFallbacks)
{
    {
        // The last argument is the page to open; -1 leaves the choice to the page remembered from
        // the previous dialog. The inner scope destroys this dialog before the Danish one is
        // built.
        TQxDialogLocaleSettings dialog(nullptr, kFrench, -1);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Locale Messages"));
        EXPECT_EQ(dialog.lblTitle->text(), QStringLiteral("'Français' messages translation"));
        // The dialog is never shown in this test, so isVisible would be false for each child.
        // isVisibleTo tells whether the child would appear once its dialog does.
        EXPECT_TRUE(dialog.lylResetDefaults->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.lylSendUsYourTranslation->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.lylResetDefaults->text(),
                  QStringLiteral("Click here to reload Zanvo default messages for language "
                                 "''Français''..."));
        EXPECT_EQ(dialog.FDefaultStrings, SiteMessageIds());
        // With no French catalogue of the site's own, the text is looked for in the French
        // defaults, then in the site's English catalogue, then in the English defaults, and last
        // the id stands in. Message 1 is missing in the first place and found in the second, which
        // is why def-en-1 never appears.
        EXPECT_EQ(dialog.MessageText(0), QStringLiteral("def-fr-0"));  // the language's default
        EXPECT_EQ(dialog.MessageText(1), QStringLiteral("site-en-1")); // the main language's own
        EXPECT_EQ(dialog.MessageText(2), Id(2));                       // nothing: the id itself
        // A text taken from a fallback is the starting value, not a change, so the row opens
        // unmarked.
        EXPECT_FALSE(IsMarked(dialog, 0));
        const auto [editor, row] = RowAt(dialog, 0);
        EXPECT_EQ(editor->horizontalHeaderItem(0)->text(), QStringLiteral("Message description"));
        EXPECT_EQ(editor->horizontalHeaderItem(1)->text(), QStringLiteral("Message translation"));
        EXPECT_EQ(editor->item(row, 0)->text(), SiteMessageDescription(0));
        EXPECT_FALSE(editor->item(row, 0)->flags().testFlag(Qt::ItemIsEditable));
    }
    // Danish has no default catalogue: the main language stands in, and the user is invited to
    // send a translation.
    TQxDialogLocaleSettings dialog(nullptr, kDanish, -1);
    // The two links exclude each other: reloading defaults makes sense only for a language that
    // has some, and the invitation appears only for one that has none.
    EXPECT_FALSE(dialog.lylResetDefaults->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.lylSendUsYourTranslation->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.lylSendUsYourTranslation->text().startsWith(
        QStringLiteral("Zanvo has no default translations for 'Dansk'.")));
    // The French defaults play no part here. Message 0 falls through to the English defaults
    // because the site's own English catalogue lacks it.
    EXPECT_EQ(dialog.MessageText(0), QStringLiteral("def-en-0"));
    EXPECT_EQ(dialog.MessageText(1), QStringLiteral("site-en-1"));
}

TEST_F(LocaleSettingsDialogTest, ShopPageOnlyWithTheCart)
{
    for (const bool cart : {false, true}) {
        SCOPED_TRACE(cart);
        // The site is reopened before each dialog, since the cart setting belongs to the site and
        // not to the dialog.
        openWithCart(cart);
        TQxDialogLocaleSettings dialog(nullptr, kFrench, -1);
        EXPECT_EQ(dialog.tabSections->isTabVisible(1), cart);
        // The page is hidden rather than removed, so the numbers of the later pages, and with them
        // the remembered page, mean the same for either kind of site.
        EXPECT_EQ(dialog.tabSections->count(), 6);
    }
}

TEST_F(LocaleSettingsDialogTest, ChangedTextsAreMarkedWhileTyped)
{
    TQxDialogLocaleSettings dialog(nullptr, kFrench, 0);
    dialog.show();
    // The key strokes below need a window that is really on screen, so the test goes no further
    // without one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    SetText(dialog, 0, QStringLiteral("autre"));
    EXPECT_TRUE(IsMarked(dialog, 0));
    // Putting the loaded text back removes the mark: it depends on comparing the text with the
    // starting value, not on whether an edit took place.
    SetText(dialog, 0, QStringLiteral("def-fr-0"));
    EXPECT_FALSE(IsMarked(dialog, 0));

    // The mark follows the key strokes, before the cell is left.
    const auto [editor, row] = RowAt(dialog, 0);
    editor->setCurrentCell(row, 1);
    editor->editItem(editor->item(row, 1));
    // The table creates this line edit only while a cell is being edited, so it can be looked up
    // only after editItem.
    auto *line = editor->findChild<QLineEdit *>();
    ASSERT_NE(line, nullptr);
    // An opened cell editor has its whole text selected. End drops the selection, so the key adds
    // to the text and gives "def-fr-0x"; without it the x would replace everything and the
    // Backspace could not restore the loaded value.
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral("x"));
    EXPECT_TRUE(IsMarked(dialog, 0));
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_FALSE(IsMarked(dialog, 0));
}

TEST_F(LocaleSettingsDialogTest, OKWritesEveryMessageInTableOrderAndMarksTheSiteModified)
{
    const QString fileName = ownCatalogue(QStringLiteral("fr"));
    // An earlier catalogue with recognisable content, so that the end of the test can tell whether
    // the overwritten file comes back.
    WriteBytes(fileName, "[General]\r\nsaved=before\r\n");
    // The starting state has to be unmodified, or the check after OK would prove nothing.
    ASSERT_FALSE(site->Modified());
    TQxDialogLocaleSettings dialog(nullptr, kFrench, -1);
    // Confirms that the shop page is hidden, so the count of written lines below really includes
    // rows the user cannot see.
    ASSERT_FALSE(dialog.tabSections->isTabVisible(1));
    // A line break would end the message's line and start a key of its own.
    SetText(dialog, 3, QStringLiteral("two\r\n[Other]\nlines"));
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_TRUE(site->Modified());

    const QByteArray bytes = ReadBytes(fileName);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF[General]\r\n"));
    // The first three bytes are the UTF-8 byte order mark, which was checked just above and would
    // otherwise interfere with the first line.
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString()); // every line ends with CR LF
    // One line for the section header plus one for each message. Message i therefore stands at
    // index i + 1, and message 3 is looked up at index 4.
    ASSERT_EQ(lines.size(), SiteMessageCount() + 1);
    for (int i = 0; i < SiteMessageCount(); ++i)
        EXPECT_TRUE(lines.at(i + 1).startsWith(Id(i) + u'=')) << i;
    // Also the rows of the hidden shop page, and the texts that only show a default.
    EXPECT_EQ(lines.at(1), Id(0) + QStringLiteral("=def-fr-0"));
    // Each kind of line break becomes a single blank: CR LF between "two" and "[Other]", and a
    // lone LF before "lines". Written as they were, they would have opened a section named Other
    // in the middle of the catalogue.
    EXPECT_EQ(lines.at(4), Id(3) + QStringLiteral("=two [Other] lines"));
    // The site reads the new catalogue; the snapshot brings the saved one back.
    EXPECT_EQ(GetLCSiteMessage(site->FDirData, kFrench, 0x0409, Id(3)),
              QStringLiteral("two [Other] lines"));
    // This only works if OK kept the earlier file as a snapshot before writing over it, since the
    // restore has to bring back its exact bytes.
    site->GCRestoreSnapshots();
    EXPECT_EQ(ReadBytes(fileName), QByteArray("[General]\r\nsaved=before\r\n"));
}

TEST_F(LocaleSettingsDialogTest, CancelWritesNothing)
{
    TQxDialogLocaleSettings dialog(nullptr, kFrench, -1);
    SetText(dialog, 0, QStringLiteral("changed"));
    dialog.btnCancel->click();
    // The cancel button closes the dialog with 2, not with the 0 that QDialog uses for a rejected
    // dialog, so callers have to compare with the number.
    EXPECT_EQ(dialog.result(), 2);
    // The fixture creates no French catalogue for the site, so the mere presence of the file would
    // betray a write.
    EXPECT_FALSE(QFileInfo::exists(ownCatalogue(QStringLiteral("fr"))));
    EXPECT_FALSE(site->Modified());
}

TEST_F(LocaleSettingsDialogTest, ReloadingTheDefaultsAsksFirst)
{
    TQxDialogLocaleSettings dialog(nullptr, kFrench, -1);
    SetText(dialog, 0, QStringLiteral("mine"));
    SetText(dialog, 1, QStringLiteral("also mine"));
    QueueModalAnswer([](QDialog &box) {
        EXPECT_TRUE(
            qobject_cast<QMessageBox *>(&box)->text().contains(QStringLiteral("\"Français\"")));
        box.done(QMessageBox::No);
    });
    // The handler is called directly the first time; the second time a mouse click on the link
    // also proves that the two are connected.
    dialog.lylResetDefaultsClick();
    EXPECT_EQ(dialog.MessageText(0), QStringLiteral("mine"));

    QueueModalAnswer([](QDialog &box) { box.done(QMessageBox::Yes); });
    QTest::mouseClick(dialog.lylResetDefaults, Qt::LeftButton);
    EXPECT_EQ(dialog.MessageText(0), QStringLiteral("def-fr-0"));
    // The default catalogue lacks it: the id itself, marked as a change until OK.
    EXPECT_EQ(dialog.MessageText(1), Id(1));
    // Reloading reads the French defaults alone and does not fall back to English as opening does.
    // Message 1 opened as "site-en-1" and is now its own id, so it differs from the starting value
    // and is marked.
    EXPECT_TRUE(IsMarked(dialog, 1));

    TQxDialogLocaleSettings danish(nullptr, kDanish, -1);
    // Danish has nothing to reload, so the box only informs and offers no choice. The table keeps
    // its texts, as the last check shows.
    QueueModalAnswer([](QDialog &box) {
        EXPECT_TRUE(qobject_cast<QMessageBox *>(&box)->text().startsWith(
            QStringLiteral("Zanvo cannot locate the default translation file for language "
                           "\"Dansk\".")));
        box.done(QMessageBox::Ok);
    });
    danish.lylResetDefaultsClick();
    EXPECT_EQ(danish.MessageText(1), QStringLiteral("site-en-1"));
}

TEST_F(LocaleSettingsDialogTest, PagePlacementAndColumnWidthsAreRemembered)
{
    {
        // The first opening: maximised, on the first page.
        TQxDialogLocaleSettings dialog(nullptr, kFrench, -1);
        EXPECT_TRUE(dialog.windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(dialog.tabSections->currentIndex(), 0);
        dialog.vleErrors->setColumnWidth(0, 222);
        // No button is pressed before the scope ends, so the page and the column width have to be
        // saved as the dialog goes away, whichever way it is closed.
        dialog.tabSections->setCurrentIndex(3);
    }
    const QString section = QStringLiteral("DlgLocalize");
    EXPECT_EQ(settings().ReadInteger(section, QStringLiteral("ActivePage"), -1), 3);
    EXPECT_EQ(settings().ReadInteger(section, QStringLiteral("ErrorsColWidth"), -1), 222);
    {
        TQxDialogLocaleSettings dialog(nullptr, kFrench, -1);
        EXPECT_EQ(dialog.tabSections->currentIndex(), 3);
        EXPECT_EQ(dialog.vleErrors->columnWidth(0), 222);
    }
    // A page number passed by the caller wins over the remembered one, which is 3 at this moment.
    EXPECT_EQ(TQxDialogLocaleSettings(nullptr, kFrench, kErrorsPage).tabSections->currentIndex(),
              kErrorsPage);
    // Written after the temporary dialog above is gone, so that nothing it may store on closing
    // replaces this value. Page 9 does not exist, and the dialog is expected to settle on the last
    // one, 5.
    settings().WriteInteger(section, QStringLiteral("ActivePage"), 9);
    EXPECT_EQ(TQxDialogLocaleSettings(nullptr, kFrench, -1).tabSections->currentIndex(), 5);
}

TEST_F(LocaleSettingsDialogTest, SendingTheTranslationHandsTheCatalogueToTheMailProgram)
{
    const QString bin = filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString record = filePath(QStringLiteral("handed"));
    // The exit code of the hand-off decides what becomes of the attachment: 0 means the mail
    // program took it over, and 3 stands for a failure.
    for (const int exitCode : {0, 3}) {
        SCOPED_TRACE(exitCode);
        // Without this the second pass could read the arguments recorded by the first and succeed
        // although nothing was handed over.
        QFile::remove(record);
        // A stand-in for the mail hand-off that records its arguments, one a line.
        WriteBytes(bin + QStringLiteral("/xdg-email"),
                   QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1'\n"
                                  "exit %2\n")
                       .arg(record)
                       .arg(exitCode)
                       .toUtf8());
        QFile::setPermissions(bin + QStringLiteral("/xdg-email"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The test folder comes first in the search path, so its script is found before a real
        // xdg-email. The former path follows it, and the change lasts for one pass of the loop.
        const ScopedEnvironmentVariable path(
            "PATH", bin + u':' + qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));

        TQxDialogLocaleSettings dialog(nullptr, kDanish, -1);
        QTest::mouseClick(dialog.lylSendUsYourTranslation, Qt::LeftButton);
        // The record is read right after the click, so the dialog must have waited for the command
        // to finish. It needs the exit code anyway to decide about the attachment.
        const QStringList handed = QString::fromUtf8(ReadBytes(record)).split(u'\n');
        EXPECT_TRUE(handed.contains(QStringLiteral("DANSK")));
        EXPECT_TRUE(handed.contains(QStringLiteral("translations@quorel.example")));
        const qsizetype attach = handed.indexOf(QStringLiteral("--attach"));
        ASSERT_GE(attach, 0);
        // The file path is the argument right after the option, hence on the next line of the
        // record. With the option as the last line, value() would give an empty string and the
        // check below would fail.
        const QString attachment = handed.value(attach + 1);
        EXPECT_TRUE(attachment.endsWith(QStringLiteral("/LCSiteMessages-da.txt")));
        // The mail program reads the file later: it stays unless the hand-off failed.
        EXPECT_EQ(QFileInfo::exists(attachment), exitCode == 0);
        if (exitCode == 0) {
            EXPECT_TRUE(
                ReadBytes(attachment).contains(("\r\n" + Id(1) + "=site-en-1\r\n").toUtf8()));
        }
        // On success the dialog leaves the file behind, so the test deletes it. After a failed
        // hand-off it is already gone, and remove merely returns false.
        QFile::remove(attachment);
    }
}

TEST_F(LocaleSettingsDialogTest, TranslatingTheCurrentText)
{
    TestHttpServer server(UpperCaseService);
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    pointServiceAt(server);
    TQxDialogLocaleSettings dialog(nullptr, kFrench, 0);
    dialog.show();
    // This first table begins at position 0, so row 1 is also message 1. The current cell is what
    // "the current text" in the options refers to.
    dialog.vleGeneral->setCurrentCell(1, 1);

    // The options offer the current message's text in the main language, to be changed.
    QueueModalAnswer([](QDialog &box) {
        auto &mode = dynamic_cast<TQxDialogTranslateMode &>(box);
        EXPECT_TRUE(mode.rbtSelText->isChecked());
        EXPECT_FALSE(mode.rbtEmptyAndFuzzyTextOnly->isVisibleTo(&mode));
        EXPECT_EQ(mode.mmoUText->toPlainText(), QStringLiteral("site-en-1"));
        // The placeholder tests more than the edit: the service upper-cases whatever it receives,
        // yet {OrderID} has to come back unchanged, because a program that fills it in looks for
        // that exact spelling.
        mode.mmoUText->setPlainText(QStringLiteral("edited {OrderID}"));
        mode.btnOK->click();
    });
    dialog.btnAutoTranslate->click();
    EXPECT_EQ(dialog.MessageText(1), QStringLiteral("EDITED {OrderID}"));
    EXPECT_TRUE(IsMarked(dialog, 1));
    ASSERT_EQ(server.requests().size(), 1);
    // The language pair goes from the main language to the edited one. Either spelling is
    // accepted, as the bar between them may travel encoded or as it is.
    EXPECT_TRUE(server.requests().at(0).path.contains("langpair=en%7Cfr") ||
                server.requests().at(0).path.contains("langpair=en|fr"))
        << server.requests().at(0).path.toStdString();

    // Cancel translates nothing; with Ctrl held the options are skipped.
    QueueModalAnswer([](QDialog &box) { box.done(2); });
    // The count of requests stays at 1, so closing the options with 2 reaches the service not even
    // once.
    dialog.btnAutoTranslate->click();
    EXPECT_EQ(server.requests().size(), 1);
    dialog.vleGeneral->setCurrentCell(0, 1);
    QTest::mouseClick(dialog.btnAutoTranslate, Qt::LeftButton, Qt::ControlModifier);
    // The application keeps the modifiers of the last input until a key says otherwise.
    QTest::keyRelease(&dialog, Qt::Key_Control);
    // The cell showed "def-fr-0", but the answer is DEF-EN-0: what is sent is the text in the main
    // language, not the one in the table.
    EXPECT_EQ(dialog.MessageText(0), QStringLiteral("DEF-EN-0"));
    EXPECT_TRUE(dialog.isEnabled());
}

TEST_F(LocaleSettingsDialogTest, TranslatingTheUntranslatedTextsLeavesTheOthersAlone)
{
    TestHttpServer server(UpperCaseService);
    ASSERT_TRUE(server.isListening());
    pointServiceAt(server);
    TQxDialogLocaleSettings dialog(nullptr, kFrench, 0);
    dialog.show();
    SetText(dialog, 1, QString());                      // empty: translated
    SetText(dialog, 2, QStringLiteral("déjà traduit")); // differs from the source: kept
    const int last = SiteMessageCount() - 1;

    QueueModalAnswer([](QDialog &box) {
        auto &mode = dynamic_cast<TQxDialogTranslateMode &>(box);
        // A text counts as untranslated when it is empty or the same as its source in the main
        // language. The two rows prepared above represent one case that is sent and one that is
        // kept.
        mode.rbtEmptyTextOnly->setChecked(true);
        mode.btnOK->click();
    });
    dialog.btnAutoTranslate->click();
    EXPECT_EQ(dialog.MessageText(0), QStringLiteral("def-fr-0")); // its own default differs
    EXPECT_EQ(dialog.MessageText(1), QStringLiteral("SITE-EN-1"));
    EXPECT_EQ(dialog.MessageText(2), QStringLiteral("déjà traduit"));
    // The last message has no catalogue entry, so its id serves as both source and text. Being
    // equal they count as untranslated, and the id itself is sent.
    EXPECT_EQ(dialog.MessageText(last), Id(last).toUpper());
    // Two messages are not sent: message 0, whose French default differs from the English one, and
    // message 2, which was given a translation above.
    EXPECT_EQ(server.requests().size(), SiteMessageCount() - 2);
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_EQ(dialog.findChild<TQxDialogBuildProgress *>(), nullptr);
}

TEST_F(LocaleSettingsDialogTest, StopEndsTheRunAndKeepsWhatWasTranslated)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        TestHttpResponse response = UpperCaseService(request);
        // Answers that take 20 ms leave the timer below, which fires every 2 ms, enough room to
        // press Stop before the run has gone through many texts.
        response.delayMs = 20;
        return response;
    });
    ASSERT_TRUE(server.isListening());
    pointServiceAt(server);
    TQxDialogLocaleSettings dialog(nullptr, kFrench, 0);
    dialog.show();

    QTimer stopper;
    std::atomic<bool> stopped = false;
    // The click that starts the run does not return until it is over, so Stop has to be pressed
    // from a timer. That also proves that the dialog keeps handling events while it waits for an
    // answer.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        auto *progress = dialog.findChild<TQxDialogBuildProgress *>();
        // The button is pressed once, and only after the third request has arrived, so that there
        // are finished texts for the run to keep.
        if (!stopped && progress && server.requests().size() >= 3) {
            EXPECT_EQ(progress->windowTitle(), QStringLiteral("Automatic Translation"));
            EXPECT_EQ(progress->btnCancel->text(), QStringLiteral("Stop"));
            EXPECT_TRUE(progress->isEnabled());
            // The dialog is locked during a run so that its rows cannot change underneath it,
            // while the progress window has to stay usable, or Stop could not be pressed.
            EXPECT_FALSE(dialog.isEnabled());
            progress->btnCancel->click();
            stopped = true;
        }
    });
    stopper.start(2);
    QueueModalAnswer([](QDialog &box) {
        auto &mode = dynamic_cast<TQxDialogTranslateMode &>(box);
        mode.rbtAllTexts->setChecked(true);
        mode.btnOK->click();
    });
    dialog.btnAutoTranslate->click();
    ASSERT_TRUE(stopped);
    const qsizetype sent = server.requests().size();
    // Stop comes at about the third request. The limit leaves some room for timing yet still shows
    // that the run ended early.
    EXPECT_LT(sent, 10);
    for (int i = 0; i < SiteMessageCount(); ++i) {
        // A translated text equals its own upper case. An untouched id might do so as well, so a
        // text that is still the id is not counted.
        const bool translated = dialog.MessageText(i) == dialog.MessageText(i).toUpper() &&
                                dialog.MessageText(i) != Id(i);
        // With 3 requests sent, rows 0 to 2 must be translated and row 3 must not. This also
        // requires that the answer to a request already under way when Stop was pressed still
        // reaches its row.
        EXPECT_EQ(translated, i < sent) << i;
    }
    EXPECT_TRUE(dialog.isEnabled());
}

TEST_F(LocaleSettingsDialogTest, AFailureOfTheServiceEndsTheRunWithItsMessage)
{
    TQxDialogLocaleSettings dialog(nullptr, kFrench, 0);
    TestHttpServer server(UpperCaseService);
    ASSERT_TRUE(server.isListening());
    pointServiceAt(server);
    // The row gets a text of its own here, so the later check can tell that a refused message
    // keeps what it had.
    SetText(dialog, 2, QStringLiteral("forbidden"));
    queueAllTexts();
    // Queued second, because the question of what to translate appears before the service's error.
    QueueModalAnswer([](QDialog &box) {
        EXPECT_TRUE(qobject_cast<QMessageBox *>(&box)->text().startsWith(
            QStringLiteral("The MyMemory Translator has returned this error : ")));
        box.done(QMessageBox::Ok);
    });
    // The source of the third message is what the service refuses.
    WriteBytes(ownCatalogue(QStringLiteral("en")),
               ("[General]\r\n" + Id(2) + "=forbidden\r\n").toUtf8());
    dialog.vleGeneral->setCurrentCell(0, 1);
    dialog.btnAutoTranslate->click();
    EXPECT_EQ(dialog.MessageText(0), QStringLiteral("DEF-EN-0"));
    // DEF-EN-1 and not SITE-EN-1: the site's English catalogue was rewritten after the dialog had
    // opened and no longer holds message 1. The sources are therefore read when the run starts,
    // not when the dialog opens.
    EXPECT_EQ(dialog.MessageText(1), QStringLiteral("DEF-EN-1"));
    EXPECT_EQ(dialog.MessageText(2), QStringLiteral("forbidden"));
    EXPECT_EQ(dialog.MessageText(3), Id(3));
    // Unlike an answer that cannot be used, a refusal ends the run at once: the third request is
    // the last and message 3 still shows its id.
    EXPECT_EQ(server.requests().size(), 3);
}

// A text the service could not translate keeps its previous text; the run goes on with the others
// and ends by naming the texts that failed.
TEST_F(LocaleSettingsDialogTest, FailedTextsKeepTheirTextAndAreListedAtTheEnd)
{
    TestHttpServer server(UpperCaseService);
    ASSERT_TRUE(server.isListening());
    pointServiceAt(server);
    // Three sources for three outcomes: an answer without a translation, an HTTP error and a
    // normal translation. The two failures are neighbours, which the run still has to survive.
    WriteBytes(ownCatalogue(QStringLiteral("en")), ("[General]\r\n" + Id(0) + "=garbage\r\n" +
                                                    Id(1) + "=boom\r\n" + Id(2) + "=fine\r\n")
                                                       .toUtf8());
    TQxDialogLocaleSettings dialog(nullptr, kFrench, 0);
    // A text that appears in no catalogue, so keeping it cannot be confused with loading a
    // fallback again.
    SetText(dialog, 1, QStringLiteral("ancien"));
    const int last = SiteMessageCount() - 1;

    queueAllTexts();
    const QString &report = queueReport();
    dialog.vleGeneral->setCurrentCell(0, 1);
    dialog.btnAutoTranslate->click();
    // Both queued answers were used, so the options as well as the report really appeared.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(dialog.MessageText(0), QStringLiteral("def-fr-0"));
    EXPECT_EQ(dialog.MessageText(1), QStringLiteral("ancien"));
    EXPECT_EQ(dialog.MessageText(2), QStringLiteral("FINE"));
    EXPECT_EQ(dialog.MessageText(last), Id(last).toUpper());
    // One request for each message: failed texts are neither tried again nor allowed to shorten
    // the run.
    EXPECT_EQ(server.requests().size(), SiteMessageCount());
    // The report names both texts by their descriptions, with what went wrong.
    EXPECT_TRUE(report.contains(u'2')) << report.toStdString();
    EXPECT_TRUE(report.contains(dialog.vleGeneral->item(0, 0)->text())) << report.toStdString();
    EXPECT_TRUE(report.contains(dialog.vleGeneral->item(1, 0)->text())) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("500"))) << report.toStdString();
    EXPECT_TRUE(dialog.isEnabled());
    // If a box failed to appear, its answer would still be waiting and would be given to the next
    // test's first box.
    ClearModalAnswers();
}

// A service that fails text after text is down: the run stops instead of waiting out every text.
TEST_F(LocaleSettingsDialogTest, AServiceThatKeepsFailingEndsTheRun)
{
    TestHttpServer server(UpperCaseService);
    ASSERT_TRUE(server.isListening());
    pointServiceAt(server);
    // Three failures in a row and of mixed kinds. Two in a row are tolerated by the test above, so
    // the third is the one that ends the run here.
    WriteBytes(ownCatalogue(QStringLiteral("en")), ("[General]\r\n" + Id(0) + "=boom\r\n" + Id(1) +
                                                    "=garbage\r\n" + Id(2) + "=boom\r\n")
                                                       .toUtf8());
    TQxDialogLocaleSettings dialog(nullptr, kFrench, 0);
    queueAllTexts();
    const QString &report = queueReport();
    dialog.vleGeneral->setCurrentCell(0, 1);
    dialog.btnAutoTranslate->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_EQ(dialog.MessageText(0), QStringLiteral("def-fr-0"));
    // Message 3 would have been translated without trouble, so its unchanged id shows that the run
    // gave up before reaching it.
    EXPECT_EQ(dialog.MessageText(3), Id(3));
    EXPECT_TRUE(report.contains(u'3')) << report.toStdString();
    ClearModalAnswers();
}

// The first service refuses a site it cannot identify; with the site's address sent it refuses for
// another reason, which the user must hear of too.
TEST_F(LocaleSettingsDialogTest, ARefusalDespiteTheSiteAddressIsReported)
{
    // Called before the address is stored, because it replaces the whole settings file.
    setService("google");
    TestHttpServer server(UpperCaseService);
    ASSERT_TRUE(server.isListening());
    settings().WriteString(QStringLiteral("Translator"), QStringLiteral("GoogleURL"),
                           server.url("/"));
    TQxDialogLocaleSettings dialog(nullptr, kFrench, 0);
    // With an address present, the refusal cannot be put down to an unidentified site. The header
    // check below confirms that the address really went out with the request.
    dialog.FReferer = QStringLiteral("https://site.example");
    dialog.vleGeneral->setCurrentCell(1, 1);
    const QString before = dialog.MessageText(1);
    QueueModalAnswer([](QDialog &box) {
        auto &mode = dynamic_cast<TQxDialogTranslateMode &>(box);
        mode.mmoUText->setPlainText(QStringLiteral("forbidden"));
        mode.btnOK->click();
    });
    const QString &report = queueReport();
    dialog.btnAutoTranslate->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).header("Referer"), "https://site.example");
    EXPECT_TRUE(report.contains(QStringLiteral("403"))) << report.toStdString();
    // The report has to give the service's own status and must not talk of publishing, as the
    // site's address was already sent.
    EXPECT_FALSE(report.contains(QStringLiteral("Publish"))) << report.toStdString();
    EXPECT_EQ(dialog.MessageText(1), before);
    ClearModalAnswers();
}

TEST_F(LocaleSettingsDialogTest, NoServiceOnlyTellsSo)
{
    // No server is started and no answer is queued for the translation options: with this setting
    // the click may lead to the informing box alone.
    setService("no");
    TQxDialogLocaleSettings dialog(nullptr, kFrench, 0);
    QueueModalAnswer([](QDialog &box) {
        EXPECT_TRUE(box.findChild<TDzHTMLText *>() != nullptr);
        box.done(1);
    });
    dialog.btnAutoTranslate->click();
    // The notice is a box of its own and does not pass through the messages that the main window
    // collects.
    EXPECT_EQ(main.messages.size(), 0);
    EXPECT_EQ(dialog.MessageText(0), QStringLiteral("def-fr-0"));
}

TEST_F(LocaleSettingsDialogTest, TranslateModeNamesTheServiceAndShowsItsMark)
{
    struct Case
    {
        // A null address and mark describe a service the dialog does not know: it then shows no
        // mark, and its introduction keeps the unfilled %s.
        const char *service;
        const char *address;
        const char *mark;
    } cases[] = {
        {"google", "https://translate.google.com/", "imgGoogle"},
        {"bing", "https://www.bing.com/translator", "imgBing"},
        {"mymemory", "https://mymemory.translated.net/", "imgMyMemory"},
        {"other", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.service);
        setService(c.service);
        // Built anew in each round, after the service was set, since the introduction and the mark
        // depend on that setting.
        TQxDialogTranslateMode mode;
        EXPECT_EQ(mode.windowTitle(), QStringLiteral("Automatic Translation"));
        EXPECT_TRUE(mode.rbtSelText->isChecked());
        QStringList marks;
        // The dialog is not shown, so visibility is asked relative to it. Collecting the names of
        // the visible marks also catches a second mark shown by mistake.
        for (const QLabel *mark : {mode.imgGoogle, mode.imgBing, mode.imgMyMemory})
            if (mark->isVisibleTo(&mode))
                marks.append(mark->objectName());
        EXPECT_EQ(marks, c.mark ? QStringList{QLatin1String(c.mark)} : QStringList());
        EXPECT_EQ(mode.HTMLabelIntro->Text().contains(QStringLiteral("%s")), !c.address);
        if (c.address) {
            // Text() returns the markup as it was given, with links written as <a:address>, while
            // text() below returns the HTML made from it. Both are checked, because the user
            // clicks the converted one.
            EXPECT_TRUE(mode.HTMLabelIntro->Text().contains(QStringLiteral("<a:") +
                                                            QLatin1String(c.address) + u'>'));
            // The rendered link opens the service's page.
            const QRegularExpressionMatch link =
                QRegularExpression(QStringLiteral("href=\"([^\"]+)\""))
                    .match(mode.HTMLabelIntro->text());
            ASSERT_TRUE(link.hasMatch());
            // It has to exist before the link is activated, so that the address is recorded rather
            // than opened in a browser.
            UrlRecorder recorder;
            emit mode.HTMLabelIntro->linkActivated(link.captured(1));
            EXPECT_EQ(recorder.opened, QStringList{QLatin1String(c.address)});
        }
    }
}

} // namespace fqxDialogLocaleSettings_test
