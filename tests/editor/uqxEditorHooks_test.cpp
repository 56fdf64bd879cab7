/*
 * Checks the table of replaceable functions through which the editor opens its dialogs and reads
 * calendar files. EditorHooks() gives the shared table, a test assigns a lambda to one of its
 * members, and the matching OpenDialog function then passes its arguments to that lambda and hands
 * back the result; with the member unset it answers a cancelled default. Because the table is
 * shared, the fixture holds a TQxEditorHookScope that restores it after each test. The later tests
 * cover nested scopes, the listing of hooks, controls bound to a hook and the status line message
 * for a dialog that is not there.
 */
#include "editor/uqxEditorHooks.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QAction>
#include <QMainWindow>
#include <QSet>
#include <QStatusBar>
#include <QToolButton>

namespace uqxEditorHooks_test {

namespace {

// The opener answered a cancelled result equal to a default-made one.
template <class TResult, class TArgs>
::testing::AssertionResult AnswersCancel(TResult (*open)(const TArgs &), const TArgs &args = {})
{
    // Both types are deduced from the function pointer, so one template serves every dialog whose
    // result can be compared with ==.
    const TResult result = open(args);
    if (result.ModalResult != mrCancel || result.IsOK())
        return ::testing::AssertionFailure() << "modal result " << result.ModalResult;
    // Compares the whole result, so a field added to a result type and its comparison is covered
    // here without a new check. It also means a default-made result must itself carry mrCancel.
    if (!(result == TResult{}))
        return ::testing::AssertionFailure() << "a result field is not at its default";
    return ::testing::AssertionSuccess();
}

// GoogleTest builds a new fixture for each test, so the scope is made before the body and ends
// after it. Tests can therefore assign hooks freely and need not clear them, even when an ASSERT
// returns early.
class EditorHooksTest : public SiteTest
{
protected:
    // Whatever another test or the program installed stays outside this test.
    TQxEditorHookScope scope;
};

} // namespace

TEST_F(EditorHooksTest, UnsetHooksAnswerCancelWithEveryFieldAtItsDefault)
{
    ResetEditorHooks();
    // Even with arguments that would make a dialog answer, nothing is chosen.
    TQxDialogEditLinkArgs link;
    link.ALink = QStringLiteral("<a href=\"https://example.org\">x</a>");
    link.ATextLinkMode = true;
    // The calls run while the array is being filled; the loop only reports. A dialog that answers
    // wrongly is thus named in the output and does not keep the others from being checked.
    const struct
    {
        const char *dialog;
        ::testing::AssertionResult cancelled;
    } cases[] = {
        {"BkgImgPos", AnswersCancel(&OpenDialogBkgImgPos)},
        {"DeleteTopicGroup", AnswersCancel(&OpenDialogDeleteTopicGroup)},
        {"ShareButtons", AnswersCancel(&OpenDialogShareButtons)},
        {"EditLink", AnswersCancel(&OpenDialogEditLink, link)},
        {"OpenMediaPics", AnswersCancel(&OpenDialogOpenMediaPics)},
        {"PrintSaveAsPdf", AnswersCancel(&OpenDialogPrintSaveAsPdf)},
        {"Watermark", AnswersCancel(&OpenDialogWatermark)},
        {"BrowseIcon", AnswersCancel(&OpenDialogBrowseIcon)},
        {"MetaProps", AnswersCancel(&OpenDialogMetaProps)},
        {"DuplicateItem", AnswersCancel(&OpenDialogDuplicateItem)},
        {"ParagProps", AnswersCancel(&OpenDialogParagProps)},
        {"LottieFiles", AnswersCancel(&OpenDialogLottieFiles)},
        {"AddLinkList", AnswersCancel(&OpenDialogAddLinkList)},
        {"EditLinkList", AnswersCancel(&OpenDialogEditLinkList)},
        {"GoTopButton", AnswersCancel(&OpenDialogGoTopButton)},
        {"ImportCatalogs", AnswersCancel(&OpenDialogImportCatalogs)},
        {"SiteFields", AnswersCancel(&OpenDialogSiteFields)},
        {"IServMLConfig", AnswersCancel(&OpenDialogIServMLConfig)},
        {"ISPollConfig", AnswersCancel(&OpenDialogISPollConfig)},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(c.cancelled) << c.dialog;

    // The defaults the editor's commands rely on to do nothing.
    EXPECT_EQ(OpenDialogDeleteTopicGroup({}).GroupAction, -1);
    EXPECT_TRUE(OpenDialogOpenMediaPics({}).MUID.isEmpty());
    const auto pdf = OpenDialogPrintSaveAsPdf({});
    EXPECT_EQ(pdf.FPdfTopic, nullptr);
    EXPECT_FALSE(pdf.FHasPDF);
    EXPECT_TRUE(OpenDialogAddLinkList({}).slLinks.isEmpty());
    EXPECT_TRUE(OpenDialogImportCatalogs({}).edtImportFilename.isEmpty());

    // The calendar reader appends nothing.
    TXMLTag events;
    CalEventsImportICSCal(filePath(QStringLiteral("x.ics")), &events);
    EXPECT_TRUE(events.Children.empty());
}

TEST_F(EditorHooksTest, AnInstalledHookGetsTheArgumentsAndItsResultComesBack)
{
    auto site = openTopics(QStringLiteral("<topic uid=\"grp\" type=\"group\"/>"
                                          "<topic uid=\"pg\" type=\"page\"/>"));
    TQxTopic *group = site->GetTopicFromUID(QStringLiteral("grp"));
    TQxTopic *page = site->GetTopicFromUID(QStringLiteral("pg"));
    // Without these checks a failed lookup would give null pointers, and the later comparison of
    // FPdfTopic with group could pass on two nulls.
    ASSERT_NE(group, nullptr);
    ASSERT_NE(page, nullptr);

    // Group placement of a copy: the chosen action comes back.
    std::vector<TQxDialogDeleteTopicGroupArgs> asked;
    // The hooks in this test capture locals by reference, yet stay installed until the fixture's
    // scope ends after the body. They must not be called once the body has returned.
    EditorHooks().DialogDeleteTopicGroup = [&](const TQxDialogDeleteTopicGroupArgs &a) {
        asked.push_back(a);
        TQxDialogDeleteTopicGroupResult r;
        r.ModalResult = mrOK;
        // 3 differs from the unset answer of -1, so it can only have come from this hook.
        r.GroupAction = 3;
        return r;
    };
    TQxDialogDeleteTopicGroupArgs del;
    del.ATopic = group;
    del.AGroupAdd = true;
    const auto action = OpenDialogDeleteTopicGroup(del);
    EXPECT_TRUE(action.IsOK());
    EXPECT_EQ(action.GroupAction, 3);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], del);

    // PDF: the printed topic and the front page are the model's own objects.
    EditorHooks().DialogPrintSaveAsPdf = [&](const TQxDialogPrintSaveAsPdfArgs &a) {
        TQxDialogPrintSaveAsPdfResult r;
        r.ModalResult = mrOK;
        r.rbtLandscape = a.rbtLandscape;
        // Inverted so that the result is not a plain echo of the arguments: print leaves
        // chxPageBreak at its default of false, and the result must come back true.
        r.chxPageBreak = !a.chxPageBreak;
        r.edtPdfFilename = QStringLiteral("/tmp/out.pdf");
        r.FPdfTopic = a.ATopic;
        r.FHasPDF = true;
        r.FFrontPage = page;
        return r;
    };
    TQxDialogPrintSaveAsPdfArgs print;
    print.ATopic = group;
    print.rbtLandscape = true;
    const auto pdf = OpenDialogPrintSaveAsPdf(print);
    EXPECT_EQ(pdf.FPdfTopic, group);
    EXPECT_EQ(pdf.FFrontPage, page);
    EXPECT_TRUE(pdf.FHasPDF);
    EXPECT_TRUE(pdf.rbtLandscape);
    EXPECT_TRUE(pdf.chxPageBreak);
    EXPECT_EQ(pdf.edtPdfFilename, QStringLiteral("/tmp/out.pdf"));

    // Background placement: the controls filled by the editor reach the dialog, and the
    // dialog's changes come back; a cancelled dialog's changes are the editor's to ignore.
    TQxDialogBkgImgPosArgs placement;
    placement.Controls.rbtCenter = true;
    placement.Controls.cbxSize = QStringLiteral("cover");
    placement.Controls.clrParagBkg = clWhite;
    EditorHooks().DialogBkgImgPos = [](const TQxDialogBkgImgPosArgs &a) {
        TQxDialogBkgImgPosResult r;
        // Assigns only the controls part that arguments and result share, then the lines below
        // change some of it. Fields left alone, such as clrParagBkg, make the full round trip and
        // must come back as clWhite.
        static_cast<TQxBkgImgPosControls &>(r) = a.Controls;
        // The answer depends on an argument, so IsOK() below also proves that cbxSize reached the
        // hook.
        r.ModalResult = a.Controls.cbxSize == QLatin1String("cover") ? mrOK : mrCancel;
        r.rbtCenter = false;
        r.rbtRightTop = true;
        r.cbxParaDisplay = QStringLiteral("zoom-in");
        return r;
    };
    const auto placed = OpenDialogBkgImgPos(placement);
    EXPECT_TRUE(placed.IsOK());
    EXPECT_TRUE(placed.rbtRightTop);
    EXPECT_FALSE(placed.rbtCenter);
    EXPECT_EQ(placed.clrParagBkg, clWhite);
    EXPECT_EQ(placed.cbxParaDisplay, QStringLiteral("zoom-in"));

    // Media pictures: every chosen uid comes back.
    EditorHooks().DialogOpenMediaPics = [](const TQxDialogOpenMediaPicsArgs &) {
        TQxDialogOpenMediaPicsResult r;
        r.ModalResult = mrOK;
        r.MUIDs = {QStringLiteral("m1"), QStringLiteral("m2")};
        r.MUID = r.MUIDs.first();
        return r;
    };
    const auto pics = OpenDialogOpenMediaPics({});
    EXPECT_EQ(pics.MUID, QStringLiteral("m1"));
    EXPECT_EQ(pics.MUIDs, QStringList({QStringLiteral("m1"), QStringLiteral("m2")}));

    // The calendar reader gets the file and the element to append to.
    TXMLTag events;
    // The hook returns nothing; it appends straight into the caller's element, which stays owned
    // by the caller.
    EditorHooks().CalEventsImportICSCal = [](const QString &file, TXMLTag *into) {
        into->AddChild(QStringLiteral("event"), file);
    };
    CalEventsImportICSCal(QStringLiteral("cal.ics"), &events);
    ASSERT_EQ(events.Children.size(), 1u);
}

TEST_F(EditorHooksTest, TheScopePutsBackTheHooksItFound)
{
    // Builds a hook that answers with the given text. The text is captured by value, since the
    // hook outlives the call that made it.
    const auto answering = [](const QString &html) {
        return [html](const TQxDialogEditLinkArgs &) {
            TQxDialogEditLinkResult r;
            r.ModalResult = mrOK;
            r.FHtmlLink = html;
            return r;
        };
    };
    EditorHooks().DialogEditLink = answering(QStringLiteral("outer"));
    {
        TQxEditorHookScope inner;
        EditorHooks().DialogEditLink = answering(QStringLiteral("inner"));
        // Set only inside the inner scope, so its end must take the hook away again and not merely
        // restore older ones. The cancel check after the block needs this hook to be unset when
        // the scope begins.
        EditorHooks().DialogLottieFiles = [](const TQxDialogLottieFilesArgs &) {
            return TQxDialogLottieFilesResult{{mrOK}, QStringLiteral("https://a.example/x.json")};
        };
        EXPECT_EQ(OpenDialogEditLink({}).FHtmlLink, QStringLiteral("inner"));
        EXPECT_TRUE(OpenDialogLottieFiles({}).IsOK());
    }
    EXPECT_EQ(OpenDialogEditLink({}).FHtmlLink, QStringLiteral("outer"));
    EXPECT_TRUE(AnswersCancel(&OpenDialogLottieFiles));

    // Emptied inside a scope, the hooks come back with it too.
    {
        TQxEditorHookScope inner;
        ResetEditorHooks();
        EXPECT_TRUE(AnswersCancel(&OpenDialogEditLink));
    }
    EXPECT_EQ(OpenDialogEditLink({}).FHtmlLink, QStringLiteral("outer"));
}

TEST_F(EditorHooksTest, TheListingNamesEveryHookOnceAndFollowsWhatIsInstalled)
{
    ResetEditorHooks();
    EditorHooks().DialogEditLink = [](const TQxDialogEditLinkArgs &) {
        return TQxDialogEditLinkResult{};
    };
    // An empty body still counts as installed: the listing goes by whether a hook is assigned, not
    // by what it does.
    EditorHooks().CalEventsImportICSCal = [](const QString &, TXMLTag *) {};
    QSet<QString> names, set, fallbacks;
    const QList<TQxEditorHookState> hooks = ListEditorHooks();
    for (const TQxEditorHookState &hook : hooks) {
        names.insert(QString::fromLatin1(hook.Name));
        if (hook.IsSet)
            set.insert(QString::fromLatin1(hook.Name));
        if (hook.HasFallback)
            fallbacks.insert(QString::fromLatin1(hook.Name));
    }
    // The set drops duplicates, so equal sizes mean no name is listed twice; three hooks with two
    // names alike would give 2 against 3.
    EXPECT_EQ(names.size(), hooks.size());
    EXPECT_TRUE(names.contains(QStringLiteral("DialogIServBlogConfig")));
    EXPECT_TRUE(names.contains(QStringLiteral("CalEventsImportICSCal")));
    EXPECT_EQ(set,
              (QSet<QString>{QStringLiteral("DialogEditLink"), QStringLiteral("CalEventsImportICSCal")}));
    // ChooseMediaFile is missing from the installed set above and still reported here, so a
    // fallback is listed whether or not its hook is assigned.
    EXPECT_EQ(fallbacks, QSet<QString>{QStringLiteral("ChooseMediaFile")});
}

// A dialog control's enabled state and tool tip, through the changes its own logic makes and
// the dialog coming.
TEST_F(EditorHooksTest, ABoundControlCombinesItsOwnStateWithTheDialogs)
{
    ResetEditorHooks();
    const QString unavailable = DialogUnavailableText();
    const QString own = QStringLiteral("Edit the link");
    // Wraps a button and an action behind the same calls, as they share no base class with these
    // setters, so that one sequence of steps runs on both.
    struct Control
    {
        const char *name;
        std::function<void(bool)> setEnabled;
        std::function<bool()> isEnabled;
        std::function<void(const QString &)> setToolTip;
        std::function<QString()> toolTip;
        // Binding takes a pointer to the table's member, not the hook's present value, so a hook
        // assigned later can still be found.
        std::function<void()> bind;
        std::function<void()> show;
    };
    QToolButton button;
    QAction action(QStringLiteral("Link"));
    // An action is not a widget and is never shown itself; the widget it is added to is shown in
    // its place.
    QWidget holder;
    holder.addAction(&action);
    const Control controls[] = {
        {"button", [&](bool on) { button.setEnabled(on); }, [&] { return button.isEnabled(); },
         [&](const QString &tip) { button.setToolTip(tip); }, [&] { return button.toolTip(); },
         [&] { BindDialogControl(&button, &TQxEditorHooks::DialogEditLink); },
         [&] {
             // Hidden first because show() on a widget that is already visible sends no show
             // event, and the second round below starts with it visible.
             button.hide();
             button.show();
         }},
        {"menu action", [&](bool on) { action.setEnabled(on); }, [&] { return action.isEnabled(); },
         [&](const QString &tip) { action.setToolTip(tip); }, [&] { return action.toolTip(); },
         [&] { BindDialogControl(&action, &TQxEditorHooks::DialogEditLink); },
         [&] {
             holder.hide();
             holder.show();
         }},
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.name);
        // The round before leaves its hook installed, so it is cleared here; otherwise the second
        // control would be bound with the dialog present and start enabled.
        EditorHooks().DialogEditLink = nullptr;
        c.setToolTip(own);
        c.bind();
        EXPECT_FALSE(c.isEnabled());
        EXPECT_EQ(c.toolTip(), unavailable);
        // The control's own logic neither enables it nor takes the explanation away.
        c.setEnabled(true);
        // Not shown yet, but it must be remembered: once the dialog comes, this text is expected
        // and not the one set before binding.
        c.setToolTip(QStringLiteral("Edit the link now"));
        EXPECT_FALSE(c.isEnabled());
        EXPECT_EQ(c.toolTip(), unavailable);
        // The dialog comes: the control is its own again when it shows.
        EditorHooks().DialogEditLink = [](const TQxDialogEditLinkArgs &) {
            return TQxDialogEditLinkResult{};
        };
        // The state is read only after showing, so a control need not react at the moment a hook
        // is assigned.
        c.show();
        EXPECT_TRUE(c.isEnabled());
        EXPECT_EQ(c.toolTip(), QStringLiteral("Edit the link now"));
        // Disabled for its own reasons, it stays so with the dialog there.
        c.setEnabled(false);
        c.show();
        EXPECT_FALSE(c.isEnabled());
    }
}

TEST_F(EditorHooksTest, AnUnsetDialogIsToldInTheStatusLineOfItsWindow)
{
    ResetEditorHooks();
    QMainWindow window;
    // Belongs to the window, which deletes it. The dialog gets only this inner widget as its
    // owner, so the message has to find its way up to the window's status bar.
    auto *owner = new QWidget(&window);
    window.setCentralWidget(owner);
    TQxDialogSiteMenuArgs args;
    args.AOwner = owner;
    EXPECT_FALSE(OpenDialogSiteMenu(args).IsOK());
    EXPECT_EQ(window.statusBar()->currentMessage(), DialogUnavailableText());

    // An installed dialog is simply opened.
    window.statusBar()->clearMessage();
    // The same arguments are used again, so the installed hook is the only difference, and the bar
    // cleared above must stay empty.
    EditorHooks().DialogSiteMenu = [](const TQxDialogSiteMenuArgs &) {
        return TQxDialogSiteMenuResult{{mrOK}};
    };
    EXPECT_TRUE(OpenDialogSiteMenu(args).IsOK());
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
}

} // namespace uqxEditorHooks_test
