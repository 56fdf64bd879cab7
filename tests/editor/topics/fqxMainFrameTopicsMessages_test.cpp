/*
 * Checks how the topics frame answers the messages of its design page while a user edits in place.
 * A contenteditable_change message stores a field's value, contenteditable_destroy ends the
 * editing and tidies or refreshes the field, and select_brick loads a paragraph into the paragraph
 * editor. Messages name an element of the site by a handle that the site issues, for fields
 * together with the path it may write, so the tests ask the site for handles first. They send
 * messages through the page's own channel, by key and mouse events, or directly to the dispatcher,
 * then compare the stored data, the live page and the log.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HostileValues.h"
#include "support/TopicsStepFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWebEngineView>

namespace fqxMainFrameTopicsMessages_test {

using namespace Qt::StringLiterals;

class TopicsMessagesTest : public TopicsStepTest
{
protected:
    // Shows the topic of the tag and waits for its design page.
    void open(int tag = 0)
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(tag);
        ASSERT_TRUE(completed(done));
    }
    // The page sends the message through its own channel; it has been dispatched on return.
    void send(const QString &message)
    {
        // JSON encoding turns the message into a valid script literal, so quotes, backslashes and
        // line breaks reach appmsg() unchanged. The event loop then runs once to deliver what the
        // page sent.
        run(u"appmsg("_s + EncodeJSONString(message) + u");"_s);
        QCoreApplication::processEvents();
    }
    TXMLTag *brick(TQxTopic *t, int item = 0, int index = 0)
    {
        TXMLTag *it = t->Item_GetAllItems().at(item);
        return TQxTopic::Item_ReadBrickVals(it).at(index);
    }
    QString handle(TXMLTag *element, const QString &path = QString())
    {
        // Asking for a handle with a path also registers that path for the element; a change
        // naming a path that was not issued with the handle is refused. Selections use the handle
        // without a path.
        return path.isEmpty() ? site().ElementHandle(element) : site().ElementHandle(element, path);
    }
    QString change(TXMLTag *element, const QString &path, const QString &value)
    {
        // Gives, for example, "contenteditable_change(12,title):A". The value starts after the
        // first "):", so it may contain the same characters itself.
        return u"contenteditable_change("_s + handle(element, path) + u',' + path + u"):"_s + value;
    }
    QString destroy(TXMLTag *element, const QString &path, const QString &id)
    {
        // The last field is the id of the page element to refresh.
        return u"contenteditable_destroy="_s + handle(element, path) + u',' + path + u',' + id;
    }
    QString stored(TXMLTag *element, const QString &path)
    {
        // The fallback differs from an empty string, so a field that does not exist is not
        // mistaken for one stored empty.
        return site().ReadLocString(element, path, u"<absent>"_s);
    }
    // The log lines written while the action ran.
    QStringList logged(const std::function<void()> &action)
    {
        const QString file = filePath(u"messages.log"_s);
        // An earlier call in the same test may have left its lines in this file; they would be
        // counted again.
        QFile::remove(file);
        SetLogFile(file, 1);
        const auto reset = qScopeGuard([] { SetLogFile(QString(), 0); });
        action();
        QFile f(file);
        // No file means that nothing was logged, which is a valid result for the quiet cases.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Log lines end in CR LF.
        return QString::fromUtf8(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    }
};

TEST_F(TopicsMessagesTest, TypingInTheSecondLanguageStoresEachKeystrokeAndMarksTheSiteModified)
{
    open();
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    // Index 1 is the language whose values are stored under names ending in "-ar". The change
    // handler is called explicitly after the index is set, and the page is then generated again.
    frame->cbxLangs->setCurrentIndex(1);
    frame->cbxLangsChange();
    ASSERT_TRUE(completed(done));
    TXMLTag *text = brick(topic(u"home"_s));
    const QString english = text->ReadString(u"title"_s);
    const QString before = text->ReadString(u"title-ar"_s);
    // The caret at the end of the paragraph's title, as a click would put it.
    ASSERT_TRUE(run(u"(function(){var e=document.querySelector('[data-xmltagref=\"%1\"]"
                    u"[data-xmltagname=\"title\"]');if(!e)return false;"
                    u"e.setAttribute('contenteditable','true');e.focus();"
                    u"var r=document.createRange();r.selectNodeContents(e);r.collapse(false);"
                    u"var s=window.getSelection();s.removeAllRanges();s.addRange(r);"
                    u"return true;})()"_s.arg(handle(text, u"title"_s)))
                    .toBool());
    // Key events have to go to the view's focus proxy, the widget through which the web page takes
    // its input.
    QWidget *keys = frame->PreviewView()->focusProxy();
    ASSERT_NE(keys, nullptr);
    QString typed;
    for (const char key : {'x', 'y', 'z'}) {
        // Cleared before each key, so every keystroke has to mark the site as modified by itself;
        // one mark left from the first would otherwise hide a failure.
        site().SetModified(false);
        QTest::keyClick(keys, key);
        typed += QLatin1Char(key);
        // Storing is asynchronous. The expected value grows with the loop: the former title plus
        // "x", then "xy", then "xyz".
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return text->ReadString(u"title-ar"_s) == before + typed; }, 5000))
            << text->ReadString(u"title-ar"_s).toStdString();
        EXPECT_TRUE(site().Modified()) << key;
    }
    // Typing in the second language must leave the first language's title as it was.
    EXPECT_EQ(text->ReadString(u"title"_s), english);
}

// Every keystroke binds the scroll links again, a link typed in among them: one click on a link
// still scrolls once.
TEST_F(TopicsMessagesTest, AScrollLinkScrollsOnceAfterManyKeystrokes)
{
    open();
    TXMLTag *text = brick(topic(u"home"_s));
    // A link added after the page loaded, which only the script run at a keystroke binds; the
    // scrolls are counted, and the click goes nowhere.
    ASSERT_TRUE(run(u"(function(){document.body.insertAdjacentHTML('beforeend',"
                    u"'<a id=\"qxs\" href=\"#?qxscroll\">top</a>');"
                    u"window.qxScrolls=0;$.fn.animate=function(p){if(p&&'scrollTop' in p)"
                    u"window.qxScrolls++;return this;};"
                    u"document.addEventListener('click',function(e){e.preventDefault();});"
                    u"var e=document.querySelector('[data-xmltagref=\"%1\"]"
                    u"[data-xmltagname=\"title\"]');if(!e)return false;"
                    u"e.setAttribute('contenteditable','true');e.focus();"
                    u"var r=document.createRange();r.selectNodeContents(e);r.collapse(false);"
                    u"var s=window.getSelection();s.removeAllRanges();s.addRange(r);"
                    u"return true;})()"_s.arg(handle(text, u"title"_s)))
                    .toBool());
    QWidget *keys = frame->PreviewView()->focusProxy();
    ASSERT_NE(keys, nullptr);
    QString typed;
    for (const char key : {'a', 'b', 'c', 'd'}) {
        QTest::keyClick(keys, key);
        typed += QLatin1Char(key);
        // Waits until each key is stored before sending the next, so the page's script runs once
        // for each of the four and not once for a burst.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return text->ReadString(u"title"_s).endsWith(typed); }, 5000))
            << text->ReadString(u"title"_s).toStdString();
    }
    // The last keystroke's script has run once its message was answered.
    QTest::qWait(200);
    // The replaced animate() counts the scrolls. A link bound again at each of the four keys
    // without being unbound would count more than 1, and one that was not bound at all would give
    // 0.
    EXPECT_EQ(run(u"document.getElementById('qxs').click(); window.qxScrolls"_s).toInt(), 1);
}

TEST_F(TopicsMessagesTest, EachChangeStoresTheValueAsSentExceptAnEmptyLookingText)
{
    open();
    TXMLTag *text = brick(topic(u"home"_s));
    // An icon has no words but is still content and stays; a paragraph holding just a line break
    // shows nothing and becomes empty. The third value contains the message's own separators and
    // has to arrive whole.
    const struct
    {
        QString sent;
        QString stored;
    } cases[] = {
        {u"<i class=\"fa fa-star\"></i>"_s, u"<i class=\"fa fa-star\"></i>"_s},
        {u"<p><br></p>"_s, QString()},
        {u"a:b,c):d"_s, u"a:b,c):d"_s},
    };
    for (const auto &c : cases) {
        send(change(text, u"text"_s, c.sent));
        EXPECT_EQ(stored(text, u"text"_s), c.stored) << c.sent.toStdString();
    }
    // Quotes, backslashes and separators arrive intact; a text of scripts alone shows nothing
    // and is stored empty.
    for (const HostileValue &v : HostileValues()) {
        const QString what = QString::fromLatin1(v.what);
        // Line breaks are the site document's to store (it keeps them as CR LF).
        if (what == u"CR LF"_s)
            continue;
        send(change(text, u"text"_s, v.value));
        // The expected result is chosen by the entry's name, so renaming an entry in
        // HostileValues() can change what is expected here.
        const bool shown = !what.startsWith(u"end of s"_s);
        EXPECT_EQ(stored(text, u"text"_s), shown ? v.value : QString()) << v.what;
    }
}

TEST_F(TopicsMessagesTest, EndingATitleTurnsItsBlocksIntoLineBreaks)
{
    open();
    TXMLTag *text = brick(topic(u"home"_s));
    // The change alone stores the value as sent; the blocks are turned into line breaks at the end
    // of editing.
    send(change(text, u"title"_s, u"A<div>B</div><div>C</div>"_s));
    // Cleared after the change, so the check below proves that ending the edit wrote to the site
    // by itself.
    site().SetModified(false);
    send(destroy(text, u"title"_s, u"null"_s));
    EXPECT_EQ(stored(text, u"title"_s), u"A<br>B<br>C"_s);
    EXPECT_TRUE(site().Modified());
}

TEST_F(TopicsMessagesTest, ASummaryIsRewrittenAndRefreshedAtEveryEndOfEditing)
{
    open(60 + 4); // the shop
    // The summary belongs to the product's shopinfo element, not to its paragraph, so the handle
    // has to be issued for that element.
    TXMLTag *shopinfo = topic(u"shop"_s)->Item_GetAllItems().at(0)->FindTag(u"shopinfo"_s);
    ASSERT_NE(shopinfo, nullptr);
    // The probe stands for the element to refresh. The second div really has the id "null", so a
    // refresh that took the word for an ordinary id would show there.
    run(u"$('body').append('<div id=\"probe\">old</div><div id=\"null\">kept</div>');"_s);
    // Two rounds prove that a later end of editing refreshes as well. The values differ, so text
    // left by the first round cannot satisfy the second.
    for (const QString &value : {u"First <b>sum</b>"_s, u"Second \"sum\""_s}) {
        send(change(shopinfo, u"summary"_s, value));
        site().SetModified(false);
        send(destroy(shopinfo, u"summary"_s, u"probe"_s));
        EXPECT_TRUE(site().Modified());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return run(u"$('#probe').html()"_s).toString() == value; }, 5000))
            << run(u"$('#probe').html()"_s).toString().toStdString();
    }
    // The id "null" names no page element: nothing is refreshed.
    send(destroy(shopinfo, u"summary"_s, u"null"_s));
    // Nothing signals that no refresh happened, so the page gets a moment in which a wrong one
    // could show.
    QTest::qWait(200);
    EXPECT_EQ(run(u"document.getElementById('null').innerHTML"_s).toString(), u"kept"_s);
}

TEST_F(TopicsMessagesTest, AnEmptiedTitleDropsTheDateEvenForTheIdNull)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *text = brick(home);
    // Makes this the paragraph shown in the editor before its title is emptied.
    send(u"select_brick:"_s + handle(text));
    ASSERT_EQ(frame->FFrameBrick->FBrickVal, text);
    text->WriteString(u"showhdate"_s, u"1"_s);
    run(u"$('body').append('<h2 id=\"null\" class=\"hdate\">x</h2>');"_s);
    // A lone line break looks empty, so the title has to be stored as an empty string.
    send(change(text, u"title"_s, u"<br>"_s));
    send(destroy(text, u"title"_s, u"null"_s));
    EXPECT_EQ(stored(text, u"title"_s), QString());
    // The tag itself has to be gone; a value of 0 would not be enough.
    EXPECT_EQ(std::as_const(*text).FindTag(u"showhdate"_s), nullptr);
    // Here "null" does address an element of the page, unlike in the refresh of a summary: the
    // class has to go from the heading with that id.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !run(u"$('#null').hasClass('hdate')"_s).toBool(); }, 5000));
}

TEST_F(TopicsMessagesTest, AnEmptiedTitleInAFoldingTopicTurnsFoldingOffAndReplacesTheParagraph)
{
    TQxTopic *home = topic(u"home"_s);
    // Set before the page opens, so the page is generated with folding paragraphs.
    home->SetToogleParags(true);
    open();
    TXMLTag *pic = brick(home, 0, 1);
    const QString h = handle(pic);
    send(u"select_brick:"_s + h);
    ASSERT_EQ(frame->FFrameBrick->FBrickVal, pic);
    const QString para = u"document.querySelector(\".qx-para[data-pbv='%1']\")"_s.arg(h);
    // Marks the present page element and makes sure that it contains an object. Once the paragraph
    // is regenerated the mark is gone, which tells a replacement from a change in place.
    ASSERT_TRUE(run(u"(function(){var p="_s + para +
                    u";if(!p||!p.querySelector('.pobj'))return false;p.dataset.probe='old';"
                    u"return true;})()"_s)
                    .toBool());
    send(change(pic, u"title"_s, QString()));
    send(destroy(pic, u"title"_s, u"null"_s));
    // The default is true, so this passes only if false was really written; a tag that was merely
    // removed would read as true.
    EXPECT_FALSE(pic->ReadBool(u"toggletitle"_s, true));
    // The regenerated paragraph, with its object, stands in place of the old one.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return run(u"(function(){var p="_s + para +
                       u";return !!p&&!p.dataset.probe&&!!p.querySelector('.pobj');})()"_s)
                .toBool();
        },
        5000));
}

TEST_F(TopicsMessagesTest, AnEmptiedProductNameIsAskedForOrCancelledBackToTheFormerName)
{
    // Drops answers still queued when the test ends early; a later test's dialogs would otherwise
    // receive them.
    const auto reset = qScopeGuard([] { ClearModalAnswers(); });
    open(60 + 4); // the shop
    TQxTopic *shop = topic(u"shop"_s);
    // The lambda keeps the pointer alone, which is fine for the string literals passed here
    // because they live as long as the program.
    const auto click = [](const char *button) {
        return [button](QDialog &dialog) {
            dialog.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        };
    };
    const auto type = [](const QString &name) {
        return [name](QDialog &dialog) {
            QTest::keyClicks(dialog.findChild<QLineEdit *>(u"edtValue"_s), name);
            dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
        };
    };
    const struct
    {
        const char *name;
        // One answer for each dialog, in order. In the first case OK on an empty name brings the
        // question up again, and the second answer types "  Rose  ", which is stored without its
        // outer spaces.
        QList<TModalAnswer> answers;
        QString stored;
    } cases[] = {
        {"empty, then a name", {click("btnOK"), type(u"  Rose  "_s)}, u"Rose"_s},
        {"cancelled", {click("btnCancel")}, u"Product 1"_s},
    };
    for (const auto &c : cases) {
        TXMLTag *item = shop->Item_GetAllItems().at(0);
        TXMLTag *name = brick(shop);
        // Puts the name back for each case, as the first one leaves "Rose" behind.
        name->WriteString(u"title"_s, u"Product 1"_s);
        // Names the product being edited directly, in place of a selection made in the page.
        frame->DesignContext()->FItemSelected = item;
        run(u"$('#probe').remove();$('body').append('<h1 id=\"probe\">x</h1>');"_s);
        for (const TModalAnswer &answer : c.answers)
            QueueModalAnswer(answer);
        // The name is typed over, then emptied: Cancel goes back to the name before both.
        send(change(name, u"title"_s, u"Prod"_s));
        send(change(name, u"title"_s, QString()));
        send(destroy(name, u"title"_s, u"probe"_s));
        // Zero left shows that each expected dialog appeared, including the repeated question of
        // the first case.
        EXPECT_EQ(PendingModalAnswers(), 0) << c.name;
        EXPECT_EQ(stored(name, u"title"_s), c.stored) << c.name;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return run(u"$('#probe').html()"_s).toString() == c.stored; }, 5000))
            << c.name;
    }
}

TEST_F(TopicsMessagesTest, FieldsTheRegistryDidNotIssueAndOversizedValuesAreRefusedAndLogged)
{
    open();
    TXMLTag *text = brick(topic(u"home"_s));
    const QString title = stored(text, u"title"_s);
    // Issued for the title alone, so the same handle used with the path summary has to be refused.
    const QString h = handle(text, u"title"_s);
    const struct
    {
        const char *name;
        QString message;
        // Text to look for in the log. A well-formed number or path that was not issued gives a
        // "refused" line, whereas "12x" and "1 2", which are no numbers, give an "[EX]" line.
        QString line;
    } cases[] = {
        {"unresolved handle", u"contenteditable_change(987654,title):x"_s, u"refused"_s},
        // The path was handed out with the shop's products, never with this paragraph.
        {"path of another handle", u"contenteditable_change(%1,summary):x"_s.arg(h), u"refused"_s},
        {"malformed handle", u"contenteditable_change(12x,title):x"_s, u"[EX] "_s},
        {"malformed handle at the end", u"contenteditable_destroy=1 2,title,null"_s, u"[EX] "_s},
    };
    for (const auto &c : cases) {
        site().SetModified(false);
        const QStringList lines = logged([&] { send(c.message); });
        EXPECT_EQ(lines.filter(c.line).size(), 1)
            << c.name << ": " << lines.join(u'|').toStdString();
        EXPECT_EQ(stored(text, u"title"_s), title) << c.name;
        // A refused message must not even create an empty tag under the path it named.
        EXPECT_EQ(std::as_const(*text).FindTag(u"summary"_s), nullptr) << c.name;
        EXPECT_FALSE(site().Modified()) << c.name;
    }

    // A value above two million characters is refused; one of that size is stored.
    const QString prefix = u"contenteditable_change("_s + h + u",title):"_s;
    // Passed straight to the dispatcher, not through the page. The two calls meet the limit from
    // both sides: kMaxFieldValue + 1 characters leave the old title, exactly kMaxFieldValue are
    // stored.
    const QStringList lines = logged([&] {
        frame->WMPreviewJsDialog(prefix + QString(TQxMainFrameTopics::kMaxFieldValue + 1, u'a'));
    });
    EXPECT_EQ(lines.filter(u"refused"_s).size(), 1) << lines.join(u'|').toStdString();
    EXPECT_EQ(stored(text, u"title"_s), title);
    frame->WMPreviewJsDialog(prefix + QString(TQxMainFrameTopics::kMaxFieldValue, u'a'));
    EXPECT_EQ(stored(text, u"title"_s).size(), TQxMainFrameTopics::kMaxFieldValue);

    // A selection of no paragraph of the page, or of no number, does nothing and logs nothing.
    TXMLTag *other = brick(topic(u"about"_s));
    const QStringList quiet = logged([&] {
        send(u"select_brick:"_s + handle(other));
        send(u"select_brick:abc"_s);
    });
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, nullptr);
    EXPECT_TRUE(quiet.filter(u"[EX]"_s).isEmpty()) << quiet.join(u'|').toStdString();
}

TEST_F(TopicsMessagesTest, ADeletedParagraphSwallowsOnlyItsOwnNextSelection)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *a = brick(home, 0, 0);
    TXMLTag *b = brick(home, 0, 1);
    const QHash<QChar, TXMLTag *> bricks{{u'a', a}, {u'b', b}};
    const struct
    {
        const char *name;
        // The paragraphs to mark as deleted before the steps, one letter each.
        QString deleted;
        // Each selection, then the paragraph the editor shows after it ('-': none).
        QList<QPair<QChar, QChar>> steps;
    } cases[] = {
        {"the deleted one", u"a"_s, {{u'a', u'-'}, {u'a', u'a'}}},
        {"another one", u"a"_s, {{u'b', u'b'}, {u'a', u'b'}, {u'a', u'a'}}},
        {"two deletions", u"ab"_s, {{u'b', u'-'}, {u'a', u'-'}, {u'b', u'b'}, {u'a', u'a'}}},
    };
    for (const auto &c : cases) {
        // Each case starts with no paragraph selected. Its steps also use up the marks it sets; a
        // mark left over would swallow a selection of the next case.
        frame->SelectBrick(nullptr);
        ASSERT_EQ(frame->FFrameBrick->FBrickVal, nullptr);
        for (const QChar d : c.deleted)
            frame->IgnoreNextSelect(handle(bricks.value(d)));
        int n = 0;
        for (const auto &[selected, shows] : c.steps) {
            send(u"select_brick:"_s + handle(bricks.value(selected)));
            // The letter '-' is not in the hash, so value() returns null, meaning no paragraph. In
            // the second case b is shown first, the first selection of a is swallowed and b stays,
            // and the next selection of a is obeyed.
            EXPECT_EQ(frame->FFrameBrick->FBrickVal, bricks.value(shows)) << c.name << " " << n;
            ++n;
        }
    }
}

// Nothing on the design page shows that typing in a text takes a double-click: the paragraph a
// user clicks says so in its tool tip, which shows under the mouse.
TEST_F(TopicsMessagesTest, AClickedParagraphTellsHowToTypeInItsText)
{
    open();
    const QString hint = u"Double-click a text to type in it, or click \"Edit text\" on the "
                         u"paragraph's toolbar."_s;
    // An expression without a closing semicolon, so the calls below can append a property or a
    // method to it. It finds the first selectable paragraph that contains a text not yet open for
    // typing.
    const QString paragraph = u"Array.prototype.find.call(document.querySelectorAll("
                              u"'.lve-selectable'),function(p){"
                              u"return p.querySelector('[contenteditable=false]');})"_s;
    ASSERT_EQ(run(u"!!"_s + paragraph).toBool(), true);
    run(paragraph + u".scrollIntoView()"_s);
    // Takes a point 10 pixels inside the paragraph's top left corner, after the scrolling above
    // has brought it into view. The values serve directly as widget coordinates, which fits a zoom
    // factor of 1.
    const QVariantList box = run(u"(function(e){var r=e.getBoundingClientRect();"
                                 u"return [r.left+10,r.top+10];})("_s +
                                 paragraph + u")"_s)
                                 .toList();
    ASSERT_EQ(box.size(), 2);
    const QPoint at(box[0].toInt(), box[1].toInt());
    QWidget *input = frame->PreviewView()->focusProxy();
    ASSERT_NE(input, nullptr);
    QTest::mouseMove(input, at);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, at);
    // The page marks the paragraph some time after the click, so its tool tip is read once the
    // class is there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run(paragraph + u".classList.contains('lve-selected')"_s).toBool(); }, 5000));
    EXPECT_EQ(run(u"document.querySelector('.lve-selected').title"_s).toString(), hint);
    // The browser hands the tool tip of what is under the mouse to the view.
    QTest::mouseMove(input, at + QPoint(1, 1));
    QWidget *view = frame->PreviewView();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->toolTip() == hint; }, 5000))
        << view->toolTip().toStdString() << "|" << input->toolTip().toStdString();
}

} // namespace fqxMainFrameTopicsMessages_test
