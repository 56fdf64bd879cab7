/*
 * Follows a print request on the Topics step from the question to the finished PDF. Two plain
 * tests check how page HTML is rewritten for printing; the fixture tests answer the dialog through
 * the editor hooks, often swap the site generator for a small fake, and ask by a page message, a
 * menu entry or a direct call. They then compare the recorded dialog arguments, the printable page
 * and the target file. A queued modal answer is used up when the run reports its end, so it has to
 * be queued before the request is made.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxOffscreenBrowser.h"
#include "app/uqxSitePreview.h"
#include "editor/uqxEditorHooks.h"
#include "generator/site/uqxSiteBuild.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include "support/TopicsStepFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace fqxMainFrameTopicsPdf_test {

using namespace Qt::StringLiterals;

// A file that cannot be opened reads as empty bytes, so a comparison with "%PDF-old" also fails
// when the file has gone.
QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and leaves only this one, so the calling test goes on after a
// failure. The file is closed on return, before a print can touch it.
void WriteAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The addresses of the text's anchors.
QStringList AnchorAddresses(const QString &html)
{
    static const QRegularExpression anchor(
        u"<a\\s[^>]*?href\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
        QString value = it.next().captured(1);
        // A captured "#" has three characters, and mid(1, 1) leaves the bare #. An unquoted
        // address is taken as it is.
        if (value.startsWith(u'"') || value.startsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        result << value;
    }
    return result;
}

// Fixture that puts canned answers in place of the PDF dialog, the message boxes and, on request,
// the site build, and records what the dialog was asked.
class TopicsPdfTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        RegisterSiteBuild();
        // The print mode is a static setting shared by the whole test program, so each test starts
        // with it off whatever ran before.
        QxSettings::SetPrintMode(false);
    }
    void TearDown() override
    {
        // The answers refer to strings of the test body, which are gone by now, and the fake
        // generator holds topic pointers. Both are dropped before the base class takes its own
        // state down.
        ClearModalAnswers();
        SetSiteGenerator({});
        SetPreviewServerOriginSource({});
        TopicsStepTest::TearDown();
    }

    // Shows the topic of the tag and waits for its design page.
    void open(int tag)
    {
        // A spy records only what is emitted after it was made, so it has to exist before go
        // starts the page.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(tag);
        ASSERT_TRUE(completed(done));
    }
    // The dialog answers OK with the file and choices; every call's arguments are kept.
    void answerDialog(const QString &pdfFile, bool landscape, bool pageBreak,
                      TQxTopic *frontPage = nullptr)
    {
        // The choices are captured by value because the dialog is opened long after this function
        // has returned. The hook stays in place for later requests until another one replaces it.
        EditorHooks().DialogPrintSaveAsPdf = [=, this](const TQxDialogPrintSaveAsPdfArgs &a) {
            dialogArgs << a;
            TQxDialogPrintSaveAsPdfResult r;
            r.ModalResult = mrOK;
            r.rbtLandscape = landscape;
            r.rbtPortrait = !landscape;
            r.chxPageBreak = pageBreak;
            r.edtPdfFilename = pdfFile;
            // The proposed topic is handed back unchanged, so the topic that gets printed is the
            // one the frame chose.
            r.FPdfTopic = a.ATopic;
            r.FHasPDF = true;
            r.FFrontPage = frontPage;
            return r;
        };
    }
    // The page sends the message through its own channel; waits until the dialog was opened.
    void send(const QString &message)
    {
        // Counted before the script runs, so a dialog that opens at once is still seen as new.
        // With one earlier call the wait ends at a size of two.
        const qsizetype before = dialogArgs.size();
        // EncodeJSONString supplies the quotes of the script's string argument; the text around it
        // has none.
        run(u"appmsg("_s + EncodeJSONString(message) + u");"_s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogArgs.size() > before; }, 10000))
            << message.toStdString();
        QCoreApplication::processEvents();
    }
    // A build that writes, for each topic and each of its items, a preview page naming it, and
    // nothing else; a name in fullVh fills the screen.
    void fakeBuild(const QList<TQxTopic *> &topics, const QString &fullVh = QString())
    {
        // Topics and fullVh are copied into the generator, since the build runs after fakeBuild
        // has returned. The topic pointers must stay valid until then.
        SetSiteGenerator([=](TQxSite &s, const QString &, TNKProgress &, const QString &) {
            const QString lang = s.FML_LangISO639;
            // The name becomes the only paragraph of the page, which lets a test tell from the
            // printable page which topic or item it was made from.
            auto write = [&](TQxTopic *t, TXMLTag *item, const QString &name) {
                const QString file =
                    s.FDirOutputPreview + u'/' + s.GetPageFN(u"preview"_s, lang, t, item);
                // The page name may contain a folder, and a test may have removed the whole
                // preview folder, so the path is made anew for each page.
                QDir().mkpath(QFileInfo(file).path());
                const QString cls = name == fullVh ? u" class=\"qx-fullvh\""_s : QString();
                WriteTextFile(file, u"<html><head><title>x</title></head><body>"
                                    u"<div id=\"page\"><p"_s +
                                        cls + u">"_s + name + u"</p></div></body></html>"_s);
            };
            // A topic whose page is its first item's is named by the topic.
            for (TQxTopic *t : topics) {
                for (TXMLTag *item : t->Item_GetAllItems())
                    write(t, item, item->GetAttr(u"uid"_s));
                // Written after the items: where the topic and its first item share a file name,
                // the last write wins and the page carries the topic's uid.
                write(t, nullptr, t->GetTopicUID());
            }
            return TQxBuildResult(true);
        });
    }
    // The printable page lies beside the preview page, with only the last extension replaced:
    // news.html becomes news.printable.html. A null item means the page of the whole topic.
    QString printablePath(TQxTopic *t, TXMLTag *item)
    {
        const QString fn = site().GetPageFN(u"preview"_s, site().FML_LangISO639, t, item);
        return site().FDirOutputPreview + u'/' + fn.left(fn.lastIndexOf(u'.')) +
               u".printable.html"_s;
    }
    // Answers the next message box, keeping its text.
    void answerMessage(QString &text)
    {
        // The text is filled in when the box opens, so the caller's string must live until the
        // answer is used or cleared. A dialog of another kind leaves the text alone but is
        // rejected too, so the run does not hang on it.
        QueueModalAnswer([&text](QDialog &dialog) {
            if (auto *box = dynamic_cast<TQxDialogSME *>(&dialog))
                text = box->htmlLabel->Text();
            else if (auto *plain = dynamic_cast<QMessageBox *>(&dialog))
                text = plain->text();
            dialog.reject();
        });
    }

    // Held as a member so that it spans the whole test; the hook set by answerDialog captures the
    // fixture.
    TQxEditorHookScope hooks;
    // One entry for each opened dialog, in order. Its size is the sign that a request has arrived,
    // so tests with several cases clear it between them.
    QList<TQxDialogPrintSaveAsPdfArgs> dialogArgs;
};

// Each row pairs a text with its exact result. Whatever the case or quoting of the source, a
// replaced attribute comes out as href="#", while the tag name, the other attributes and the text
// around stay as written. An unfinished tag and attributes such as data-href or hreflang are left
// untouched.
TEST(TopicsPdf, NeutralizeLinksSendsEveryAnchorNowhere)
{
    const struct
    {
        const char *name;
        QString html;
        QString expected;
    } cases[] = {
        {"plain", u"<p><a href=\"about.html\">About</a></p>"_s,
         u"<p><a href=\"#\">About</a></p>"_s},
        {"upper-case tag, attribute and address", u"<A HREF=\"About.HTML\">x</A>"_s,
         u"<A href=\"#\">x</A>"_s},
        {"same link twice", u"<a href=\"a.html\">1</a> <a href=\"a.html\">2</a>"_s,
         u"<a href=\"#\">1</a> <a href=\"#\">2</a>"_s},
        {"no href, then one", u"<a name=\"top\"></a><a class=\"c\" href=\"b.html\">b</a>"_s,
         u"<a name=\"top\"></a><a class=\"c\" href=\"#\">b</a>"_s},
        {"single quotes", u"<a href='c.html' title='t'>c</a>"_s,
         u"<a href=\"#\" title='t'>c</a>"_s},
        {"unquoted with blanks around =", u"<a href = d.html>d</a>"_s, u"<a href=\"#\">d</a>"_s},
        {"the address also elsewhere in the text",
         u"<link href=\"s.css\"><p>s.css</p><a href=\"s.css\">s</a>"_s,
         u"<link href=\"s.css\"><p>s.css</p><a href=\"#\">s</a>"_s},
        {"another attribute named like it", u"<a data-href=\"x\" hreflang=\"en\">x</a>"_s,
         u"<a data-href=\"x\" hreflang=\"en\">x</a>"_s},
        {"a > inside a quoted value", u"<a title=\"a>b\" href=\"e.html\">e</a>"_s,
         u"<a title=\"a>b\" href=\"#\">e</a>"_s},
        {"other tags starting with a", u"<abbr title=\"x\">x</abbr><aside href=\"y\"></aside>"_s,
         u"<abbr title=\"x\">x</abbr><aside href=\"y\"></aside>"_s},
        {"anchor over two lines", u"<a\r\nhref=\"f.html\">f</a>"_s, u"<a\r\nhref=\"#\">f</a>"_s},
        {"unclosed tag at the end", u"<a href=\"g.html\">g</a><a href=\"h"_s,
         u"<a href=\"#\">g</a><a href=\"h"_s},
        {"empty", QString(), QString()},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the row's name tells which one
    // failed.
    for (const auto &c : cases)
        EXPECT_EQ(TQxMainFrameTopics::NeutralizePdfLinks(c.html), c.expected) << c.name;
}

// The head is kept with its own tags, the body only by its content. A > inside a quoted attribute
// does not end the body tag, so data-a="b>c" leaves no c"> in the result. A page without a body
// gives the head alone, one without a head the content alone.
TEST(TopicsPdf, HeadAndBodyKeepTheHeadAndTheBodysContent)
{
    const struct
    {
        const char *name;
        QString page;
        QString expected;
    } cases[] = {
        {"plain", u"<html><head><title>t</title></head><body><p>x</p></body></html>"_s,
         u"<head><title>t</title></head><p>x</p>"_s},
        {"body with attributes",
         u"<html><head><title>t</title></head><body class=\"rtl\" data-a=\"b>c\"><p>y</p>"
         u"</body></html>"_s,
         u"<head><title>t</title></head><p>y</p>"_s},
        {"a <bodyguard> is no body", u"<head><title>t</title></head><bodyguard></bodyguard>"_s,
         u"<head><title>t</title></head>"_s},
        {"no head", u"<body>z</body>"_s, u"z"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQxMainFrameTopics::PdfHeadAndBody(c.page), c.expected) << c.name;
    EXPECT_EQ(TQxMainFrameTopics::PdfProgressHint(),
              u"Save as PDF (publication in progress. Wait please...)"_s);
}

// The whole path: the page message, the dialog, the preview build, the printable page and the
// main window's print, which replaces an older file of the same name.
TEST_F(TopicsPdfTest, ThePagePrintsToAPdfWithDeadLinksReplacingTheOldFile)
{
    // The first paragraph of the first item gets two anchors, one lower-case with double quotes
    // and one upper-case with single quotes, and an accented letter that later shows the page's
    // encoding.
    TXMLTag *text = TQxTopic::Item_ReadBrickVals(topic(u"home"_s)->Item_GetAllItems().at(0))[0];
    text->WriteString(u"text"_s, u"<p>See <a href=\"About.html\">About us</a> at the Café and "
                                 u"<A HREF='https://example.org/'>there</A>.</p>"_s);
    // Topics have the tag 60 plus their position in the site's list, so 60 is the first one, home.
    open(60);
    const QString pdf = filePath(u"home.pdf"_s);
    // Not a real PDF, just a marker that shows whether the file has been replaced yet.
    WriteAll(pdf, "%PDF-old");
    answerDialog(pdf, true, false);
    QString finished;
    // Queued before the request, because the box at the end of the print takes the answer whenever
    // it opens.
    answerMessage(finished);

    // When this returns, the dialog has been answered and the build is over, but the print is
    // still running. The checks up to the next wait look at this state in between.
    send(u"print_pdf"_s);
    ASSERT_EQ(dialogArgs.size(), 1);
    EXPECT_EQ(dialogArgs[0].ATopic, topic(u"home"_s));
    EXPECT_FALSE(QxSettings::PrintMode()) << "the print mode goes with the build";
    EXPECT_TRUE(form->imgPdfExport->isVisibleTo(form->pnlToolbar));
    EXPECT_EQ(ReadAll(pdf), "%PDF-old") << "the old file stays until the new one is complete";

    // The message box appears only once the print has ended, so the used-up answer marks the end.
    // The limit is the one that the browser itself allows for a PDF.
    ASSERT_TRUE(QTest::qWaitFor([] { return PendingModalAnswers() == 0; },
                                TQxOffscreenBrowser::kPdfTimeoutMs));
    EXPECT_TRUE(finished.contains(u"<b>home.pdf</b>"_s)) << finished.toStdString();
    EXPECT_FALSE(form->imgPdfExport->isVisibleTo(form->pnlToolbar));
    const QByteArray bytes = ReadAll(pdf);
    // The old marker starts with "%PDF-" too; the digit after it tells a real file from
    // "%PDF-old".
    EXPECT_TRUE(bytes.startsWith("%PDF-1")) << bytes.left(16).toStdString();
    QPdfDocument document;
    document.load(pdf);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_GE(document.pageCount(), 1);
    // The dialog was answered with landscape, so the page has to be wider than high.
    EXPECT_GT(document.pagePointSize(0).width(), document.pagePointSize(0).height());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(pdf).path()).entryList({u"home*"_s}, QDir::Files),
              QStringList{u"home.pdf"_s});

    // Read as bytes, because decoding first would hide a wrong encoding: the é has to be stored as
    // its two UTF-8 bytes.
    const QByteArray printableBytes = ReadAll(printablePath(topic(u"home"_s), nullptr));
    EXPECT_TRUE(printableBytes.contains(u"at the Café"_s.toUtf8())) << "as the page declares";
    const QString printable = QString::fromUtf8(printableBytes);
    const QStringList links = AnchorAddresses(printable);
    // Without this check the loop below would pass on a page that has no anchors at all.
    EXPECT_FALSE(links.isEmpty());
    for (const QString &link : links)
        EXPECT_EQ(link, u"#"_s);
    EXPECT_FALSE(printable.contains(u"<header>"_s));
}

TEST_F(TopicsPdfTest, ATopicOfAGroupPrintsTheGroupPageAfterTheFrontPage)
{
    // news1 is a topic inside the group news. The frame shows news1, yet the dialog is expected to
    // be asked about news.
    open(60 + int(SiteBuild::TopicUids().indexOf(u"news1"_s)));
    ASSERT_EQ(shown(), topic(u"news1"_s));
    const QString pdf = filePath(u"group.pdf"_s);
    // The style is expected in the front page's own page element, so the group starts on a new
    // sheet.
    const QString breakAfter = u"<div id=\"page\" style=\"page-break-after: always;\">"_s;
    // A front page with an element that fills the screen is expected to keep its page element as
    // it was, without the added break.
    const struct
    {
        const char *name;
        QString fullVh;
        QString expected;
    } cases[] = {
        {"front page", QString(), breakAfter + u"<p>home</p>"_s},
        {"front page filling the screen", u"home"_s,
         u"<div id=\"page\"><p class=\"qx-fullvh\">home</p>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The generator is set anew for each case, since the name that gets the qx-fullvh class is
        // fixed when it is made.
        fakeBuild({topic(u"news"_s), topic(u"home"_s)}, c.fullVh);
        dialogArgs.clear();
        // The page break choice is false here, and the break after the front page is expected all
        // the same: the two do not depend on each other.
        answerDialog(pdf, false, false, topic(u"home"_s));
        QString finished;
        answerMessage(finished);
        send(u"print_pdf"_s);
        ASSERT_EQ(dialogArgs.size(), 1);
        EXPECT_EQ(dialogArgs[0].ATopic, topic(u"news"_s));
        ASSERT_TRUE(QTest::qWaitFor([] { return PendingModalAnswers() == 0; },
                                    TQxOffscreenBrowser::kPdfTimeoutMs));
        EXPECT_TRUE(finished.contains(u"<b>group.pdf</b>"_s)) << finished.toStdString();
        // The joined page is stored under the group's name, although it begins with the front
        // page.
        const QString printable = ReadTextFile(printablePath(topic(u"news"_s), nullptr));
        // indexOf gives -1 for a missing part, so the two checks below demand that both parts
        // exist and that the front page comes first. The group's page element must carry no break
        // style.
        const qsizetype front = printable.indexOf(c.expected);
        const qsizetype group = printable.indexOf(u"<div id=\"page\"><p>news</p>"_s);
        EXPECT_GE(front, 0) << printable.toStdString();
        EXPECT_GT(group, front) << printable.toStdString();
    }
}

// Each way of asking names the whole topic or one item; only an item of the shown topic counts.
TEST_F(TopicsPdfTest, AnItemHandlePrintsTheItemAnythingElseTheWholeTopic)
{
    TQxTopic *shop = topic(u"shop"_s);
    // Two items are needed: the first item's page may be the same file as the topic's, so only the
    // second one can tell an item print from a topic print.
    const TXMLTags items = shop->Item_GetAllItems();
    ASSERT_GE(items.size(), 2);
    // An item that exists in the site but belongs to photos; its handle is genuine and must still
    // not select an item while shop is shown.
    TXMLTag *photo = topic(u"photos"_s)->Item_GetAllItems().at(0);
    fakeBuild({shop});
    open(60 + int(SiteBuild::TopicUids().indexOf(u"shop"_s)));
    ASSERT_EQ(shown(), shop);

    // The click handler is given bare actions. It is their object name that separates the two
    // entries, while the status tip carries the id of the element.
    QAction itemEntry;
    itemEntry.setObjectName(u"mnuSaveItemAsPDF"_s);
    QAction topicEntry;
    topicEntry.setObjectName(u"mnuSaveAsPDF"_s);
    // item is the item that the request should print, or null for the whole topic. The requests
    // capture by reference and run only inside this test.
    const struct
    {
        const char *name;
        std::function<void()> ask;
        TXMLTag *item;
    } cases[] = {
        {"item handle", [&] { send(u"print_pdf:"_s + site().ElementHandle(items[1])); }, items[1]},
        {"forged handle", [&] { send(u"print_pdf:987654321"_s); }, nullptr},
        {"another topic's item", [&] { send(u"print_pdf:"_s + site().ElementHandle(photo)); },
         nullptr},
        {"-1", [&] { send(u"print_pdf:-1"_s); }, nullptr},
        {"element id", [&] { send(u"print_pdf:prod-pr2-p"_s); }, nullptr},
        {"item entry",
         [&] {
             // The id is put together from the item's uid: a uid of pr2 gives prod-pr2-p.
             itemEntry.setStatusTip(u"prod-"_s + items[1]->GetAttr(u"uid"_s) + u"-p"_s);
             frame->mnuSaveasPDFClick(&itemEntry);
             // The reload button is locked as soon as the click returns, and the loop below waits
             // until it is free again.
             EXPECT_FALSE(frame->sbtReload->isEnabled());
             // The click returns before the dialog opens, so these cases wait themselves; send
             // does it for the others. A failed ASSERT here leaves only the lambda.
             ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogArgs.isEmpty(); }, 10000));
         },
         items[1]},
        {"item entry of an unknown element",
         [&] {
             itemEntry.setStatusTip(u"prod-nothing"_s);
             frame->mnuSaveasPDFClick(&itemEntry);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogArgs.isEmpty(); }, 10000));
         },
         nullptr},
        {"topic entry",
         [&] {
             // The tip names an item, but the topic entry ignores it and prints the whole topic.
             topicEntry.setStatusTip(u"prod-pr2-p"_s);
             frame->mnuSaveasPDFClick(&topicEntry);
             ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogArgs.isEmpty(); }, 10000));
         },
         nullptr},
    };
    const QString pdf = filePath(u"none/out.pdf"_s); // a missing folder: nothing is printed
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Printable pages of the case before would satisfy the existence checks below, so the
        // preview folder is emptied first.
        QDir(site().FDirOutputPreview).removeRecursively();
        dialogArgs.clear();
        answerDialog(pdf, false, false);
        QString told;
        answerMessage(told);
        c.ask();
        ASSERT_TRUE(QTest::qWaitFor([] { return PendingModalAnswers() == 0; }, 10000));
        // The target is refused only after the printable page has been made, which is why that
        // page can show what was chosen.
        EXPECT_TRUE(told.contains(u"cannot be written"_s)) << told.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->sbtReload->isEnabled(); }, 5000));
        // The expected item is either the second one or null, so each case demands one of the two
        // printable pages and forbids the other.
        EXPECT_EQ(QFileInfo::exists(printablePath(shop, items[1])), c.item == items[1]);
        EXPECT_EQ(QFileInfo::exists(printablePath(shop, nullptr)), c.item == nullptr);
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST_F(TopicsPdfTest, LayoutAndPageBreakAreRememberedOnlyWhenConfirmed)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // With nothing stored, the first dialog has to show the defaults: portrait and no page break.
    settings.EraseSection(u"PDF"_s);
    fakeBuild({}); // a build without pages: each try ends with a message
    open(60);
    const QString pdf = filePath(u"out.pdf"_s);
    // A cancelled dialog ends without a message, which would leave the answer queued with a
    // reference to told. Clearing it keeps the next call from meeting a dead string.
    auto ask = [&] {
        QString told;
        answerMessage(told);
        frame->WMSavePdf();
        ClearModalAnswers();
    };

    answerDialog(pdf, true, true);
    ask();
    // The default passed here is the opposite of the expected value, so a key that was never
    // written fails the check. The read after the second answer does the same with true.
    EXPECT_TRUE(settings.ReadBool(u"PDF"_s, u"Landscape"_s, false));
    EXPECT_TRUE(settings.ReadBool(u"PDF"_s, u"PageBreak"_s, false));
    answerDialog(pdf, false, true);
    ask();
    EXPECT_FALSE(settings.ReadBool(u"PDF"_s, u"Landscape"_s, true));
    // A cancelled dialog changes nothing.
    EditorHooks().DialogPrintSaveAsPdf = [&](const TQxDialogPrintSaveAsPdfArgs &a) {
        dialogArgs << a;
        TQxDialogPrintSaveAsPdfResult r;
        // ModalResult keeps its default, which is not OK, while both choices differ from the
        // stored ones. If they were saved by mistake, the next dialog would show it.
        r.rbtLandscape = true;
        r.chxPageBreak = false;
        r.FPdfTopic = a.ATopic;
        r.FHasPDF = true;
        return r;
    };
    // Asked twice: the first dialog shows what the last OK stored, the second that the cancel
    // between them changed nothing.
    ask();
    ask();
    // Two confirmed and two cancelled dialogs. Each shows what was stored before it: entry 0 the
    // defaults, entry 1 landscape with page break from the first OK, entries 2 and 3 portrait with
    // page break from the second.
    ASSERT_EQ(dialogArgs.size(), 4);
    EXPECT_FALSE(dialogArgs[0].rbtLandscape);
    EXPECT_TRUE(dialogArgs[0].rbtPortrait);
    EXPECT_FALSE(dialogArgs[0].chxPageBreak);
    EXPECT_TRUE(dialogArgs[1].rbtLandscape);
    EXPECT_FALSE(dialogArgs[1].rbtPortrait);
    EXPECT_TRUE(dialogArgs[1].chxPageBreak);
    for (int i : {2, 3}) {
        EXPECT_TRUE(dialogArgs[i].rbtPortrait) << i;
        EXPECT_TRUE(dialogArgs[i].chxPageBreak) << i;
    }
    EXPECT_FALSE(QxSettings::PrintMode());
}

TEST_F(TopicsPdfTest, AProblemBeforeThePrintIsToldAndTheOldPdfStays)
{
    open(60);
    const QString pdf = filePath(u"kept.pdf"_s);
    WriteAll(pdf, "%PDF-old");
    // The answer is OK, so both attempts get past the dialog and stop at the build or right after
    // it.
    answerDialog(pdf, false, false);

    // No printable page: the build made none.
    fakeBuild({});
    QString told;
    answerMessage(told);
    frame->WMSavePdf();
    // Checked straight after the call: this message comes before WMSavePdf returns, and no print
    // has been started.
    EXPECT_TRUE(told.contains(u"could not be prepared"_s)) << told.toStdString();
    EXPECT_EQ(ReadAll(pdf), "%PDF-old");
    EXPECT_FALSE(form->chrmosr()->PdfPrintRunning());
    EXPECT_FALSE(QxSettings::PrintMode());

    // The build fails: nothing more happens after its own message.
    SetSiteGenerator([](TQxSite &, const QString &, TNKProgress &, const QString &) {
        // The failed result carries its own text, which has to reach the user through the message
        // box.
        return TQxBuildResult(false, u"broken"_s);
    });
    QString built;
    answerMessage(built);
    frame->WMSavePdf();
    EXPECT_TRUE(built.contains(u"broken"_s)) << built.toStdString();
    // The one queued answer was taken by the build's message, so it was shown and nothing waits
    // for a later one.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(ReadAll(pdf), "%PDF-old");
    EXPECT_FALSE(QxSettings::PrintMode());
}

// The main window's print replaces the file only with a complete PDF.
TEST_F(TopicsPdfTest, AFailedPrintKeepsTheOldPdfAndTellsNothing)
{
    const QString pdf = filePath(u"old.pdf"_s);
    WriteAll(pdf, "%PDF-old");
    // Made before the print starts, since a missing page may fail quickly.
    QSignalSpy finished(form->chrmosr(), &TQxOffscreenBrowser::PdfPrintFinished);
    // The test calls the main window directly, so it shows the progress itself; otherwise the last
    // check, that the end of the print hides it, would prove nothing.
    form->ShowPdfProgressAnimation(true, u"x"_s);
    // True means only that the print was started. The failure over the missing page arrives later,
    // as the first argument of the signal.
    ASSERT_TRUE(form->PrintToPDF(pdf, filePath(u"missing.printable.html"_s)));
    ASSERT_TRUE(finished.wait(TQxOffscreenBrowser::kPdfTimeoutMs));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadAll(pdf), "%PDF-old");
    // The pattern would also list a temporary file whose name starts like the target's.
    EXPECT_EQ(QDir(QFileInfo(pdf).path()).entryList({u"old*"_s}, QDir::Files),
              QStringList{u"old.pdf"_s});
    EXPECT_FALSE(form->imgPdfExport->isVisibleTo(form->pnlToolbar));
}

} // namespace fqxMainFrameTopicsPdf_test
