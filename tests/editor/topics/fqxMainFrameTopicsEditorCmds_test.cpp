/*
 * Runs the inline editor's commands in the real design page and checks what comes back into the
 * text, the model, the media library and the log. A command in the page calls appmsg with a
 * "ckeditorcmd:" text; the program answers while the page waits, often after asking a dialog hook,
 * and the page's script inserts the answer. So edit() must have opened the editor, and the hook
 * must be set, before a command is run. After a command the tests look at CAN_DESTROY_CKE, which
 * tells whether the editor may close again. The last two tests need no page and check the editor's
 * script files in Node.
 */
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "editor/uqxEditorHooks.h"
#include "media/uqxMediaLib.h"

#include "support/NodeScript.h"
#include "support/TestPictures.h"
#include "support/TopicsStepFixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace fqxMainFrameTopicsEditorCmds_test {

// The home page shown, and the inline editor open on its text paragraph ("p-text").
class EditorCommandsTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // The spy is created before the page is requested, or a quick completion could be missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        ASSERT_EQ(shown(), topic(u"home"_s));
        QDir().mkpath(dir());
        // The program's log goes to the file that log() reads back, after its folder has been
        // made.
        SetLogFile(filePath(u"Zanvo.log"_s), 0);
    }

    // Opens the editor on the paragraph's text (or its title) holding html, the caret at its
    // end, or the contents of the element matched by caretIn selected.
    void edit(const QString &html, const QString &caretIn = QString(), bool title = false)
    {
        const QString target = title ? u"'h2'"_s : u"'.ptext'"_s;
        // The text is put into the element before the editor opens on it, so the editor starts
        // from it. JSON quoting lets quotes and backslashes in the HTML pass through the script.
        // The closing 1 gives run() a plain value to bring back.
        run(u"var el = $(document.getElementById('p-text')).find("_s + target +
            u")[0]; el.innerHTML = "_s + EncodeJSONString(html) + u"; doCKEdit(el); 1"_s);
        // The editor starts up asynchronously, and a command sent before its status is "ready"
        // would not find a working editor.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return run(u"!!activeEditor && activeEditor.status == 'ready'"_s).toBool(); },
            20000));
        // A null c puts the caret at the end of the text; otherwise the whole contents of the
        // matched element are selected, as the commands need to find the link, abbreviation or
        // icon they act on.
        run(u"var ed = activeEditor; ed.focus(); var r = ed.createRange();"
            u"var c = "_s +
            (caretIn.isEmpty()
                 ? u"null"_s
                 : u"ed.editable().$.querySelector("_s + EncodeJSONString(caretIn) + u')') +
            u"; if (c) { r.selectNodeContents(new CKEDITOR.dom.element(c)); }"
            u"else r.moveToElementEditEnd(ed.editable()); r.select(); 1"_s);
    }
    // The live contents of the editable element, which may differ from the cleaned data that
    // getData() gives.
    QString html() { return run(u"activeEditor.editable().$.innerHTML"_s).toString(); }
    // A paste key typed into the view, into the widget that takes its keys; then the modifiers
    // are let go, but for those still `held`. The offscreen platform answers the held modifiers
    // from the key presses the program saw, and a CTRL left held would change what later tests
    // do: the letting go passes through the window, and the key is sent as one press and one
    // release (the browser hands keys it leaves unhandled back, which sets them again).
    void typePaste(Qt::KeyboardModifiers modifiers, Qt::Key key = Qt::Key_V,
                   Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        // A web view hands its keys to an inner widget, its focus proxy, so events sent to the
        // view itself would not do.
        QWidget *keys = frame->PreviewView()->focusProxy();
        ASSERT_NE(keys, nullptr);
        // sendEvent delivers at once and does not take ownership, so both events can live on the
        // stack.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QKeyEvent release(QEvent::KeyRelease, key, held);
        QCoreApplication::sendEvent(keys, &press);
        QCoreApplication::sendEvent(keys, &release);
        QTest::keyRelease(form->windowHandle(), Qt::Key_Control, held);
    }
    // Strict comparison: a missing or merely truthy value does not count as permission to close.
    bool canDestroy() { return run(u"CAN_DESTROY_CKE === true"_s).toBool(); }
    QString log() const
    {
        // A log that is missing or cannot be opened reads as empty, so counts in it come out as 0.
        QFile file(filePath(u"Zanvo.log"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TQxEditorHookScope hooks;
};

// Why the answers travel as the prompt's value: a script sent while the page waits in its prompt
// runs only once the page's own script has gone on past it.
TEST_F(EditorCommandsTest, AScriptSentDuringThePromptRunsOnlyAfterThePageWentOn)
{
    TQxDesignWebPage *preview = frame->PreviewPage();
    // The page's own handler is kept and put back at the end. The checks between are EXPECTs,
    // which do not leave the test, so the restoring line is reached.
    const auto saved = preview->AnswerEditorCommand;
    preview->AnswerEditorCommand = [preview](TQxDesignWebPage &, const QString &, QString &answer) {
        preview->runJavaScript(u"window.probe.push('sent during the prompt')"_s);
        answer = u"answer"_s;
        return true;
    };
    // The value appmsg returns is pushed as the first entry, so the probe array records the order
    // in which things really ran.
    run(u"window.probe = []; window.probe.push(appmsg('ckeditorcmd:probe'));"
        u"window.probe.push('after the prompt'); 1"_s);
    // The script sent from the handler arrives at some later time, so the test waits until the
    // third entry is there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(u"window.probe.length"_s).toInt() == 3; }, 5000));
    EXPECT_EQ(run(u"window.probe.join('|')"_s).toString(),
              u"answer|after the prompt|sent during the prompt"_s);
    preview->AnswerEditorCommand = saved;
}

// The inline editor comes with the program and never asks its maker's server about versions.
TEST_F(EditorCommandsTest, TheEditorMakesNoVersionCheck)
{
    edit(u"text"_s);
    // String() makes a missing setting read "undefined", which is not taken for the "false"
    // expected here.
    EXPECT_EQ(run(u"String(activeEditor.config.versionCheck)"_s).toString(), u"false"_s);
}

TEST_F(EditorCommandsTest, TheLinkDialogInsertsAtTheCaretOnOkAndNothingOnCancel)
{
    edit(u"Visit <a href=\"TOPIC_UID_about\" title=\"t\">our page</a> today"_s, u"a"_s);
    QList<TQxDialogEditLinkArgs> asked;
    // Starts as true, so the check below fails if the hook never ran.
    bool windowEnabled = true;
    TQxDialogEditLinkResult answer;
    answer.ModalResult = mrOK;
    // Quotes, a backslash and a script end in the HTML reach the page as they are.
    answer.FHtmlLink = u"<a href='TOPIC_UID_shop' data-x='a\"b\\\\c'>shop</a></script>"_s;
    // The hook holds answer by reference: changing its ModalResult further down turns the same
    // hook into a cancelled dialog.
    EditorHooks().DialogEditLink = [&](const TQxDialogEditLinkArgs &args) {
        asked << args;
        windowEnabled = form->isEnabled();
        return answer;
    };
    run(u"activeEditor.execCommand('zanvoLink'); 1"_s);
    // The page waits for the program's answer within the command, so the dialog has been asked by
    // the time run() returns.
    ASSERT_EQ(asked.size(), 1);
    // The window is disabled while the dialog is open and must be usable again afterwards.
    EXPECT_FALSE(windowEnabled);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(asked[0].ATextLinkMode);
    EXPECT_TRUE(asked[0].AAllowImgFile);
    EXPECT_EQ(asked[0].ATopic, topic(u"home"_s));
    // The selected link reaches the dialog split into segments for address, text and title, with
    // the topic reference left unresolved.
    EXPECT_EQ(asked[0].ALink, u"<QXLK-HREF>TOPIC_UID_about</QXLK-HREF><QXLK-TEXT>our page"
                              u"</QXLK-TEXT><QXLK-TITLE>t</QXLK-TITLE>"_s);
    // The attribute holds one quote and two backslashes, and both backslashes must come back: lost
    // or doubled escaping on the way would change their number.
    EXPECT_TRUE(run(u"activeEditor.editable().$.querySelector(\"a[href='TOPIC_UID_shop']\")"
                    u".getAttribute('data-x')"_s)
                    .toString() == u"a\"b\\\\c"_s)
        << html().toStdString();
    EXPECT_TRUE(canDestroy());

    // Cancel: the text stays as it was, the editor open and free to close again.
    const QString before = html();
    answer.ModalResult = mrCancel;
    run(u"activeEditor.execCommand('zanvoLink'); 1"_s);
    // The second entry shows that the dialog did open, so the unchanged text comes from the
    // cancel.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(html(), before);
    EXPECT_TRUE(canDestroy());
    EXPECT_TRUE(run(u"!!activeEditor"_s).toBool());
}

TEST_F(EditorCommandsTest, TheAbbreviationDialogGetsTheAbbreviationAndItsAnswerIsInserted)
{
    edit(u"The <abbr title=\"World Health Organization\">WHO</abbr> said"_s, u"abbr"_s);
    QString asked;
    EditorHooks().DialogEditAbbr = [&](const TQxDialogEditAbbrArgs &args) {
        asked = args.AAbbr;
        TQxDialogEditAbbrResult result;
        result.ModalResult = mrOK;
        result.FHtmlAbbr = u"<abbr title='United Nations'>UN</abbr>"_s;
        return result;
    };
    run(u"activeEditor.execCommand('zanvoAbbr'); 1"_s);
    // The term and its definition, each in its own segment.
    EXPECT_EQ(asked, u"<QXLK-ABBR>WHO</QXLK-ABBR><QXLK-TITLE>World Health Organization"
                     u"</QXLK-TITLE>"_s);
    // querySelector takes the first match, so the new abbreviation has to stand where the selected
    // one was and not behind it.
    EXPECT_EQ(run(u"activeEditor.editable().$.querySelector('abbr').title"_s).toString(),
              u"United Nations"_s)
        << html().toStdString();
    EXPECT_TRUE(canDestroy());
}

TEST_F(EditorCommandsTest, TheIconPickerInsertsReplacesAndRemovesIcons)
{
    const QString picture = filePath(u"star.png"_s);
    {
        // The block closes the file, so the whole picture is on disk before the program imports
        // it.
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PngBytes(16, 16, Qt::red));
    }
    struct Case
    {
        const char *name;
        QString text;
        QString caretIn;
        TQxDialogBrowseIconResult result;
        // A script over the editable element "e" that is true afterwards.
        QString check;
    };
    // Refused and cancelled choices must leave the text "a" alone, with no picture, glyph or
    // symbol element beside it.
    const QString kUnchanged = u"return e.textContent == 'a' && !e.querySelector('img,i,span')"_s;
    // Builds a confirmed dialog result: ModalResult is set first, then fill sets the fields of the
    // case and all others keep their defaults.
    const auto ok = [](auto fill) {
        TQxDialogBrowseIconResult r;
        r.ModalResult = mrOK;
        fill(r);
        return r;
    };
    // An OK with no icon chosen removes the selected one. A chosen file that does not exist acts
    // like a cancel. Where a glyph gives way to a picture, the i element must be gone and exactly
    // one img present.
    const QList<Case> cases = {
        {"symbol with size and colour", u"a"_s, QString(), ok([](auto &r) {
             r.FSelSymbol = u"\u2605"_s;
             r.FSymbolSize = u"2em"_s;
             r.FSelColor = u"#ff0000"_s;
         }),
         u"var s = e.querySelector('span'); return !!s && s.textContent == '\u2605' && "
         u"s.style.fontSize == '2em' && s.style.color == 'rgb(255, 0, 0)'"_s},
        {"removal", u"a <i class=\"icon-star iconleft\">&#8203;</i> b"_s, u"i"_s, ok([](auto &) {}),
         u"return !e.querySelector('i') && e.textContent.indexOf('b') > 0"_s},
        {"font class", u"a"_s, QString(), ok([](auto &r) {
             r.FSelIcon = u"fa fa-heart"_s;
             r.FSelPos = u"iconright"_s;
             r.FSelColor = u"blue"_s;
         }),
         u"var i = e.querySelector('i.fa.fa-heart.iconright'); return !!i && "
         u"i.style.color == 'blue'"_s},
        {"picture", u"a"_s, QString(), ok([&](auto &r) {
             r.FSelIcon = picture;
             r.FSelPos = u"iconleft"_s;
         }),
         u"var m = e.querySelector('img.iconleft'); return !!m && "
         u"m.getAttribute('src').indexOf('MEDIA_UID_') == 0"_s},
        {"glyph replaced by a picture", u"a <i class=\"icon-star\">&#8203;</i> b"_s, u"i"_s,
         ok([&](auto &r) {
             r.FSelIcon = picture;
             r.FFormerIconFont = true;
         }),
         u"return !e.querySelector('i') && e.querySelectorAll('img').length == 1"_s},
        {"missing picture file", u"a"_s, QString(),
         ok([&](auto &r) { r.FSelIcon = filePath(u"gone.png"_s); }), kUnchanged},
        {"cancel", u"a"_s, QString(), TQxDialogBrowseIconResult{}, kUnchanged},
    };
    QStringList pictures;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(c.text, c.caretIn);
        QString asked;
        // The hook is replaced in each pass, since it hands out the result of the current case.
        EditorHooks().DialogBrowseIcon = [&](const TQxDialogBrowseIconArgs &args) {
            EXPECT_FALSE(args.AInsideLink);
            asked = args.AIcon;
            return c.result;
        };
        run(u"activeEditor.execCommand('zanvoIcon'); 1"_s);
        // In the cases that start on an i element, the dialog has to be told the glyph class that
        // is already there.
        if (c.caretIn == u"i"_s) {
            EXPECT_TRUE(asked.startsWith(u"<QXTI-ICOFONT>icon-star</QXTI-ICOFONT>"_s))
                << asked.toStdString();
        }
        // Two cases choose the existing file; the case with the missing file has another path and
        // is not collected.
        if (c.result.FSelIcon == picture)
            pictures << run(u"activeEditor.editable().$.querySelector('img').getAttribute('src')"_s)
                            .toString();
        EXPECT_TRUE(
            run(u"(function(e){"_s + c.check + u";})(activeEditor.editable().$)"_s).toBool())
            << html().toStdString();
        EXPECT_TRUE(canDestroy());
    }
    // The picture was imported once, though chosen twice: both show the same medium.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0], pictures[1]);
    // "MEDIA_UID_" has ten characters, so mid(10) leaves the uid under which the library knows the
    // picture.
    EXPECT_TRUE(site().FMediaLib->MediaExists(pictures[0].mid(10)));
}

TEST_F(EditorCommandsTest, PastingTakesTheClipboardsHtmlOrWithShiftItsTextIntact)
{
    // The clipboard takes ownership of the mime data, so the test does not delete it.
    auto *mime = new QMimeData;
    mime->setHtml(u"<b>bold</b>"_s);
    // The plain text mixes both kinds of line break with quotes, a backslash and a script end,
    // which are the characters that could break on the way through a script.
    mime->setText(u"line one\r\nline \"two\" \\ end\n</script>'"_s);
    QGuiApplication::clipboard()->setMimeData(mime);
    const QString dump = ProgramServices().WritableDataDir() + u"clipboard.log"_s;
    // A dump left by an earlier run would spoil both checks for the file below.
    QFile::remove(dump);
    const QString bold = u"!!activeEditor.editable().$.querySelector('b')"_s;

    edit(u"x"_s);
    typePaste(Qt::ControlModifier);
    // The paste completes some time after the key event, so the result is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(bold).toBool(); }, 5000)) << html().toStdString();
    EXPECT_TRUE(canDestroy());
    EXPECT_FALSE(QFile::exists(dump));

    // Ctrl+Shift+V, the editor's paste of the text alone.
    edit(u"x"_s);
    const QString text = u"activeEditor.editable().$.innerText.replace(/\\n$/, '')"_s;
    typePaste(Qt::ControlModifier | Qt::ShiftModifier);
    // The editor ends its text with its own line break.
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(text).toString() != u"x"_s; }, 5000));
    EXPECT_FALSE(run(bold).toBool());
    // The pasted lines follow the "x" already there, and the \r\n of the clipboard has become a
    // single \n.
    EXPECT_EQ(run(text).toString(), u"xline one\nline \"two\" \\ end\n</script>'"_s)
        << html().toStdString();

    // SHIFT held while the editor asks also gives the text alone.
    edit(u"x"_s);
    QTest::keyPress(form->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    // The case means something only if the platform reports Shift as held, so this is checked
    // before the paste.
    ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
    typePaste(Qt::ShiftModifier, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return run(text).toString() != u"x"_s; }, 5000));
    // Shift is released before the check, so that it does not stay down for the pastes that
    // follow.
    QTest::keyRelease(form->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_FALSE(run(bold).toBool()) << html().toStdString();

    // With "DebugClip" 1 the program's writable folder gets the dump.
    ProgramServices().Settings().WriteInteger(u"General"_s, u"DebugClip"_s, 1);
    edit(u"x"_s);
    typePaste(Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dump); }, 5000)) << dump.toStdString();
    // The setting is put back to 0, so that later pastes write no dump.
    ProgramServices().Settings().WriteInteger(u"General"_s, u"DebugClip"_s, 0);
}

// What the user copied elsewhere reaches the page only when the user pastes into it.
TEST_F(EditorCommandsTest, TheClipboardGoesOnlyToAPasteKeyTypedIntoTheView_OncePerKey)
{
    const QString marker = u"marker-5d1c9e"_s;
    auto *mime = new QMimeData;
    mime->setHtml(u"<i>"_s + marker + u"</i>"_s);
    mime->setText(marker);
    QGuiApplication::clipboard()->setMimeData(mime);
    // The same request a paste would send, but made by a script in the page with no key typed.
    const QString ask = u"appmsg('ckeditorcmd:pastetext=')"_s;

    // Asked without a key: the answer of an empty clipboard, and a line in the log without it.
    EXPECT_EQ(run(ask).toString(), u"[[\"canDestroy\",true]]"_s);
    EXPECT_EQ(log().count(u"Editor paste refused"_s), 1) << log().toStdString();
    EXPECT_FALSE(log().contains(marker));

    edit(u"x"_s);
    typePaste(Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return html().contains(marker); }, 5000))
        << html().toStdString();
    // The key was used by that paste.
    EXPECT_FALSE(run(ask).toString().contains(marker));
    // The two requests made without a key give one line each; the paste by key adds none.
    EXPECT_EQ(log().count(u"Editor paste refused"_s), 2);
}

// The editor keeps whatever it is given (its content filter is off for the program's own
// markup): HTML copied from elsewhere arrives cleaned by the program.
TEST_F(EditorCommandsTest, PastedHtmlKeepsItsTextAndMarkupButNothingThatRuns)
{
    auto *mime = new QMimeData;
    // Each piece of active content would set window.pasted to its own number, 1 to 7, so a failure
    // names the one that ran. Harmless markup stands among them to show that it survives.
    mime->setHtml(
        u"<p>Intro <b>bold</b> <a href=\"https://example.org/a\">link</a></p>"
        u"<ul><li>one</li><li>two</li></ul>"
        u"<script>window.pasted = 1</script>"
        u"<img src=\"x\" onerror=\"window.pasted = 2\">"
        u"<a href=\"javascript:window.pasted = 3\">js</a>"
        u"<svg onload=\"window.pasted = 4\"><circle r=\"1\"></circle></svg>"
        u"<iframe srcdoc=\"<script>parent.pasted = 5</script>\"></iframe>"
        u"<object data=\"x.swf\"></object><embed src=\"x.swf\">"
        u"<p style=\"background:url(javascript:window.pasted = 6)\" onclick=\"window.pasted = 7\">"
        u"end</p>"_s);
    mime->setText(u"plain"_s);
    QGuiApplication::clipboard()->setMimeData(mime);

    edit(u"x"_s);
    typePaste(Qt::ControlModifier);
    // "end" is the last text of the pasted HTML, so once it is there the rest has arrived too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return html().contains(u"end"_s); }, 5000))
        << html().toStdString();
    QTest::qWait(200); // a picture's error comes late
    // The editable element, and what the editor hands on as its data.
    for (const QString &markup : {html(), run(u"activeEditor.getData()"_s).toString()}) {
        SCOPED_TRACE(markup.toStdString());
        // "cke_protected" is on the list because the editor keeps scripts in its element as
        // comments of that name, where a search for the script tag alone would miss them.
        for (const QString &gone :
             {u"<script"_s, u"cke_protected"_s, u"javascript"_s, u"<svg"_s, u"<iframe"_s,
              u"srcdoc"_s, u"<object"_s, u"<embed"_s, u"url("_s, u"pasted"_s}) {
            EXPECT_FALSE(markup.contains(gone, Qt::CaseInsensitive)) << gone.toStdString();
        }
    }
    // The editor may store an event attribute under a "data-cke-pa-" name, so both spellings are
    // looked for on every element. Any find is reported with its tag and attribute name.
    EXPECT_EQ(run(u"var bad = [];"
                  u"activeEditor.editable().$.querySelectorAll('*').forEach(function (e) {"
                  u"  for (var i = 0; i < e.attributes.length; i++)"
                  u"    if (/^(on|data-cke-pa-on)/i.test(e.attributes[i].name))"
                  u"      bad.push(e.tagName + ' ' + e.attributes[i].name); });"
                  u"bad.join()"_s)
                  .toString(),
              QString());
    EXPECT_EQ(run(u"String(window.pasted)"_s).toString(), u"undefined"_s);
    EXPECT_EQ(run(u"activeEditor.editable().$.querySelector('b').textContent"_s).toString(),
              u"bold"_s);
    EXPECT_EQ(
        run(u"activeEditor.editable().$.querySelector('a').getAttribute('href')"_s).toString(),
        u"https://example.org/a"_s);
    EXPECT_EQ(run(u"activeEditor.editable().$.querySelectorAll('li').length"_s).toInt(), 2);
    // "js" is the text of the link whose javascript address is dropped: the words stay although
    // the address goes.
    for (const QString &text : {u"Intro"_s, u"link"_s, u"js"_s, u"end"_s}) {
        EXPECT_TRUE(run(u"activeEditor.editable().$.textContent"_s).toString().contains(text))
            << text.toStdString();
    }
}

TEST_F(EditorCommandsTest, ADoubleClickOnAFieldOffersTheFieldsAndReplacesItByAnother)
{
    QString answer;
    QStringList asked;
    EditorHooks().DialogSiteFields = [&](const TQxDialogSiteFieldsArgs &args) {
        asked << args.AFieldName;
        TQxDialogSiteFieldsResult result;
        result.ModalResult = mrOK;
        result.edtFieldName = answer;
        return result;
    };
    // Places the caret by hand and fires the event from script. In "Call %phone% now" offset 7
    // lies between the p and the h, inside the field and not at its edge.
    const QString dblclick =
        u"var t = document.createTreeWalker(activeEditor.editable().$, NodeFilter.SHOW_TEXT)"
        u".nextNode(); var r = document.createRange();"
        u"r.setStart(t, 7); r.collapse(true); var s = window.getSelection();"
        u"s.removeAllRanges(); s.addRange(r);"
        u"activeEditor.editable().$.dispatchEvent(new MouseEvent('dblclick', {bubbles: true}));"
        u"1"_s;
    // Choosing the same field again must leave the text as it is; choosing "email" gives "Call
    // %email% now".
    for (const QString &chosen : {u"phone"_s, u"email"_s}) {
        SCOPED_TRACE(chosen.toStdString());
        edit(u"Call %phone% now"_s);
        answer = chosen;
        run(dblclick);
        // value() returns an empty string when the list is empty, so a dialog that never opened
        // fails the check and does not crash the test.
        EXPECT_EQ(asked.value(asked.size() - 1), u"phone"_s);
        EXPECT_EQ(run(u"activeEditor.editable().$.textContent"_s).toString(),
                  u"Call %"_s + chosen + u"% now"_s);
        EXPECT_TRUE(canDestroy());
    }
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(EditorCommandsTest, FollowLinkShowsATopicAndRefusesAnythingElse)
{
    const QUrl home = frame->PreviewPage()->url();
    for (const QString &target : {u"../../x"_s, u"/etc/passwd"_s, u"file:///etc/passwd"_s,
                                  u"TOPIC_UID_nosuch"_s, u"https://example.org/"_s}) {
        SCOPED_TRACE(target.toStdString());
        run(u"appmsg("_s + EncodeJSONString(u"ckeditorcmd:followlink="_s + target) + u"); 1"_s);
        // That nothing happens cannot be waited for, so the page gets a short while in which it
        // could have navigated.
        QTest::qWait(200);
        EXPECT_EQ(frame->PreviewPage()->url(), home);
    }
    // One line for each of the five targets, including the topic reference that matches no topic.
    EXPECT_EQ(log().count(u"Editor link refused"_s), 5) << log().toStdString();

    // A fresh spy, made before the link is followed, so that it counts only this page load.
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    run(u"appmsg('ckeditorcmd:followlink=TOPIC_UID_about'); 1"_s);
    ASSERT_TRUE(completed(done));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == topic(u"about"_s); }, 5000));
}

TEST_F(EditorCommandsTest, TitleAlignmentIsStoredOnlyWhereItsIdLeads)
{
    TQxTopic *home = topic(u"home"_s);
    // The whole document is kept as text, so any tag created or changed by the unmatched id would
    // show.
    const QString document = home->FXMLData->GenerateXML();
    site().SetModified(false);
    // Set to something other than null beforehand, so that the null found afterwards shows that
    // the command cleared it.
    frame->FContextBrick = home->FXMLData;
    // An id that matches nothing changes nothing and creates nothing.
    run(u"appmsg('ckeditorcmd:aligntitle=parag,center,nosuch-title'); 1"_s);
    EXPECT_EQ(home->FXMLData->GenerateXML(), document);
    EXPECT_FALSE(site().Modified());
    EXPECT_EQ(frame->FContextBrick, nullptr);

    // The toolbar's button on a paragraph's title: the next alignment, stored and shown.
    edit(u"Title"_s, QString(), true);
    run(u"activeEditor.execCommand('zanvoAlignTitle'); 1"_s);
    // The command looks up the paragraph from the title's id and leaves it in FContextBrick, which
    // must be checked for null before it is read.
    ASSERT_NE(frame->FContextBrick, nullptr);
    EXPECT_EQ(frame->FContextBrick->GetAttr(u"uid"_s), u"p-text"_s);
    EXPECT_EQ(frame->FContextBrick->ReadString(u"titlealign"_s), u"center"_s);
    EXPECT_TRUE(site().Modified());

    // With "title" in place of "parag" there is no id: the value goes to the page's own title,
    // under "general".
    run(u"appmsg('ckeditorcmd:aligntitle=title,right'); 1"_s);
    EXPECT_EQ(home->FXMLData->ReadString(u"general.titlealign"_s), u"right"_s);
}

TEST(EditorPageScripts, TheLaidEditorScriptsParse)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // These are the scripts laid out with the program's templates, the same folder the program
    // reports at run time.
    const QString folder = ProgramServices().TemplatesDir() + u"scripts/_design/ckeditor/"_s;
    for (const QString &name : {u"config.js"_s, u"plugins/zanvo/plugin.js"_s}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFileInfo(folder + name).isFile()) << (folder + name).toStdString();
        // An empty string means that Node could parse the file. A syntax error would otherwise
        // show only as an editor that does not open.
        EXPECT_EQ(NodeSyntaxError(folder + name), QString());
    }
}

TEST(EditorPageScripts, PastedPlainTextIsShownAsItReads)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    QFile file(ProgramServices().TemplatesDir() +
               u"scripts/_design/ckeditor/plugins/zanvo/plugin.js"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The plugin registers itself as soon as it loads, so a small CKEDITOR object with an empty
    // add() lets the file run outside a browser and leaves its functions callable.
    const QString script =
        u"var CKEDITOR = {plugins: {add: function () {}}};"_s + QString::fromUtf8(file.readAll());
    QString error;
    // The same function is tried both ways. With false the text is escaped and {QXCRLF} becomes a
    // br; with true the markup is kept and {QXCRLF} becomes a plain line break.
    const QJsonArray values =
        NodeValues(script,
                   {u"processClipboardText('a<b> & \"c\"{QXCRLF}d', false)"_s,
                    u"processClipboardText('<p>a</p>{QXCRLF}<p>b</p>', true)"_s},
                   &error);
    // Checked before the values, since a script that failed to run would leave nothing meaningful
    // to compare.
    ASSERT_EQ(error, QString());
    EXPECT_EQ(values.at(0).toString(), u"a&lt;b&gt; &amp; &quot;c&quot;<br>d"_s);
    EXPECT_EQ(values.at(1).toString(), u"<p>a</p>\n<p>b</p>"_s);
}

} // namespace fqxMainFrameTopicsEditorCmds_test
