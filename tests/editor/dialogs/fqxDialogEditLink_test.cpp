// Tests of the link editor: what it shows of a link, what it refuses, the link it writes, the
// file it imports and its use from the inline text editor of the design page.

#include "editor/dialogs/fqxDialogEditLink.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/fqxDialogBrowseIcon.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxIconGlyphs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/EditorDialogFixture.h"
#include "support/MessageAnswers.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace fqxDialogEditLink_test {

using namespace Qt::StringLiterals;

using TAct = std::function<void(TQxDialogEditLink &)>;

// Tests the link editor in both directions: from a stored description to its widgets, and from the
// widgets to the link that OK returns. Descriptions are put together from segments with this
// helper, or given as a stored anchor. Tests of the opening state construct the dialog directly,
// while those of OK, Browse and the icon picker run it through OpenDialogEditLink with queued
// answers, which have to be in place before the modal call. The last test starts from the inline
// editor of the design page and follows the link back into its text.
QString Seg(const TQxMarkupSegment &segment, const QString &value)
{
    return WriteSegment(segment, value);
}

// Gives the tests a built site and a way to run the dialog modally. Two flags choose the variant:
// a text link by default, a link of an object when textLinkMode is false, and a button when
// allowImgFile is false.
class DialogEditLinkTest : public EditorDialogSiteTest
{
protected:
    void SetUp() override
    {
        // The site has to exist first. Erasing the remembered folder then makes sure that a value
        // found later was written by the test itself.
        EditorDialogSiteTest::SetUp();
        ProgramServices().Settings().EraseSection(u"DlgBrowseFile"_s);
    }
    TQxTopic *topic(const QString &uid) { return site->GetTopicFromUID(uid); }

    // Opens the installed dialog on the description; `act` works it as the user would, and OK
    // is clicked after it when the dialog is still open and `ok` is set.
    TQxDialogEditLinkResult open(const QString &description, const TAct &act, bool ok = true,
                                 bool textLinkMode = true, bool allowImgFile = true,
                                 const QString &topicUID = u"home"_s)
    {
        // The action and the flag are captured by value, because the answer runs later, inside
        // OpenDialogEditLink. The assertion leaves this lambda only, not the test.
        QueueModalAnswer([act, ok](QDialog &dialog) {
            auto *link = dynamic_cast<TQxDialogEditLink *>(&dialog);
            ASSERT_TRUE(link);
            if (act)
                act(*link);
            // An action may have closed the dialog itself, for example with Cancel; OK must not be
            // clicked after that.
            if (ok && link->isVisible())
                link->btnOK->click();
        });
        TQxDialogEditLinkArgs args;
        args.ATopic = topic(topicUID);
        args.ALink = description;
        args.ATextLinkMode = textLinkMode;
        args.AAllowImgFile = allowImgFile;
        return OpenDialogEditLink(args);
    }
    static QString entryName(const QComboBox *list) { return EntryName(list->currentText()); }
};

TEST_F(DialogEditLinkTest, OpeningShowsTheKindFieldsWindowRelAndScrollOfTheDescription)
{
    // The terms entry has no fixed caption; the site supplies the one that the topic list shows.
    const QString terms = site->GetSiteTermsLabel();
    // Each row gives a description and the state the dialog must open in. An empty description
    // stands for a new link and opens on the page being edited.
    const struct
    {
        const char *name;
        QString description;
        bool textLinkMode;
        // Index of the entry in the list of kinds and of the page below it; the two must agree.
        int kind;
        QString field;    // the kind's field, or the selected topic entry for topic links
        QString bookmark; // the bookmark entry shown; empty when the panel is hidden
        // An empty description starts with the box ticked, as does an address ending in
        // "?qxscroll". In rows that lead to another page, such as "TOPIC_UID_photos#ph2", it is
        // hidden or unticked.
        bool scroll;      // the scroll box shown and ticked
        // A rel that the list does not know, such as "me", is shown as "nofollow". The terms page
        // shows "nofollow" even though its description has no rel.
        QString rel;
        // Entry of the style list: 2 for "btn btn-primary", 0 when there is no style class, and -1
        // when the classes match no style, as with "fancy". The part in design{...} does not count
        // as a style.
        int style;
        // Entry of the visibility list, taken from the design{...} part of the classes:
        // "hidden-phone" gives 2, and without such a class it is 0.
        int visibility;
        // Value of the window entry. A stored "_parent" is shown as "_blank", so both spellings of
        // a new page open on the same entry.
        QString target;
    } cases[] = {
        {"an empty description",
         {},
         true,
         lkTopic,
         u"Home"_s,
         u"<top of the page>"_s,
         true,
         {},
         0,
         0,
         {}},
        {"a website with an unknown rel, a style and a window",
         Seg(QxSegments::LinkHref, u"https://example.org/it%27s"_s) +
             Seg(QxSegments::LinkRel, u"me"_s) +
             Seg(QxSegments::LinkBtn, u"btn btn-primary design{hidden-phone}"_s) +
             Seg(QxSegments::LinkTarget, u"_blank"_s),
         true,
         lkWebsite,
         u"https://example.org/it's"_s,
         {},
         false,
         u"nofollow"_s,
         2,
         2,
         u"_blank"_s},
        {"classes of no style",
         Seg(QxSegments::LinkBtn, u"fancy"_s),
         true,
         lkTopic,
         u"Home"_s,
         u"<top of the page>"_s,
         true,
         {},
         -1,
         0,
         {}},
        {"an album photo",
         Seg(QxSegments::LinkHref, u"TOPIC_UID_photos#ph2"_s) +
             Seg(QxSegments::LinkTarget, u"_parent"_s),
         true,
         lkTopic,
         {},
         u"ph2"_s,
         false,
         {},
         0,
         0,
         u"_blank"_s},
        {"a paragraph of the same page",
         Seg(QxSegments::LinkHref, u"#p-pic?qxscroll"_s),
         true,
         lkTopic,
         u"Home"_s,
         u"p-pic"_s,
         true,
         {},
         0,
         0,
         {}},
        {"the terms page",
         Seg(QxSegments::LinkHref, u"TOPIC_UID_PFN_TOPIC_TOS"_s),
         true,
         lkTopic,
         terms,
         {},
         false,
         u"nofollow"_s,
         0,
         0,
         {}},
        {"an overlay",
         Seg(QxSegments::LinkHref, u"TOPIC_UID_about?qxtheme=no"_s) +
             Seg(QxSegments::LinkBtn, u"design{tos cboxElement} tos cboxElement"_s),
         true,
         lkTopic,
         {},
         u"<top of the page>"_s,
         false,
         {},
         0,
         0,
         LinkOverlayTarget},
        {"an e-mail address",
         Seg(QxSegments::LinkHref, u"mailto:info@example.org"_s),
         true,
         lkEmail,
         u"info@example.org"_s,
         {},
         false,
         {},
         0,
         0,
         {}},
        {"an SMS",
         Seg(QxSegments::LinkHref, u"sms:555?&body=Hi%20there"_s),
         true,
         lkSms,
         u"555"_s,
         {},
         false,
         {},
         0,
         0,
         {}},
        {"a stored anchor of an object",
         u"<a href=\"TOPIC_UID_shop\" target=\"_parent\" title='Our &quot;shop&quot;'>Go</a>"_s,
         false,
         lkTopic,
         {},
         u"<top of the page>"_s,
         false,
         {},
         -1,
         0,
         u"_blank"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog is built but never shown, so the checks below use isHidden. It is true only
        // for a widget that was hidden explicitly, while isVisible would be false for all of them.
        TQxDialogEditLink dialog(nullptr, topic(u"home"_s), c.description, c.textLinkMode, true);
        ASSERT_EQ(dialog.cbxLinkType->currentIndex(), c.kind);
        EXPECT_EQ(dialog.pgcLinkType->currentIndex(), c.kind);
        switch (c.kind) {
        case lkWebsite:
            EXPECT_EQ(dialog.edtURL->text(), c.field);
            break;
        case lkEmail:
            EXPECT_EQ(dialog.edtEmail->text(), c.field);
            break;
        case lkSms:
            EXPECT_EQ(dialog.edtSMSNum->text(), c.field);
            // The stored body "Hi%20there" must be decoded for editing.
            EXPECT_EQ(dialog.edtSMSBody->text(), u"Hi there"_s);
            break;
        case lkTopic:
            // Rows for some topics leave the field empty, and their selected entry is not
            // compared.
            if (!c.field.isEmpty()) {
                EXPECT_EQ(dialog.cbxTopics->currentText(), c.field);
            }
            break;
        }
        if (c.bookmark.isEmpty()) {
            // The bookmark panel matters for topic links only; for other kinds an empty bookmark
            // passes without a look at the panel.
            EXPECT_TRUE(c.kind != lkTopic || dialog.pnlBookmark->isHidden());
        } else {
            EXPECT_FALSE(dialog.pnlBookmark->isHidden());
            // Bookmark entries read name=value. The expected text may be a name with an empty
            // value, as in "<top of the page>=", or the value after the sign, as with "ph2".
            EXPECT_TRUE(dialog.cbxBookmarks->currentText() == c.bookmark + u'=' ||
                        dialog.cbxBookmarks->currentText().endsWith(u'=' + c.bookmark))
                << dialog.cbxBookmarks->currentText().toStdString();
        }
        // A ticked box that is hidden counts as no scroll, so both states are read together.
        EXPECT_EQ(!dialog.chkVScroll->isHidden() && dialog.chkVScroll->isChecked(), c.scroll);
        EXPECT_EQ(dialog.cbxLinkRel->currentText(), c.rel);
        // A link of an object has no style to choose, so its index is left out.
        if (c.textLinkMode) {
            EXPECT_EQ(dialog.cbxLinkStyle->currentIndex(), c.style);
        }
        EXPECT_EQ(dialog.cbxLinkVisi->currentIndex(), c.visibility);
        // Entries read caption=value, as "overlay window=_over" does, and only the value is
        // compared.
        EXPECT_EQ(EntryValue(dialog.cbxLinkTarget->currentText()), c.target);
    }

    // The overlay is offered for topic links only; the window is for websites, topics and files.
    TQxDialogEditLink dialog(nullptr, topic(u"home"_s), {}, true, true);
    // findText gives -1 for an entry that is missing, so the sign of the result tells whether the
    // overlay is offered.
    EXPECT_GE(dialog.cbxLinkTarget->findText(_("overlay window") + u"=_over"_s), 0);
    // Changing the kind must rebuild the window list at once: the overlay entry goes and the list
    // is disabled.
    dialog.cbxLinkType->setCurrentIndex(lkPhone);
    EXPECT_LT(dialog.cbxLinkTarget->findText(_("overlay window") + u"=_over"_s), 0);
    EXPECT_FALSE(dialog.cbxLinkTarget->isEnabled());
    EXPECT_TRUE(dialog.chkVScroll->isHidden());
    EXPECT_EQ(dialog.lblLinkTitle->text(), u"Title of the link"_s);
    EXPECT_EQ(dialog.chkVScroll->text(), u"Vertical Scroll"_s);
    // An album lists its photos, a catalogue its products, by bookmark name and item uid.
    dialog.cbxLinkType->setCurrentIndex(lkTopic);
    // The entries carry their topic's address as a number, so a topic is found by its object
    // whatever its caption is.
    dialog.cbxTopics->setCurrentIndex(
        dialog.cbxTopics->findData(QVariant::fromValue(quintptr(topic(u"shop"_s)))));
    EXPECT_EQ(dialog.lblBookmarks->text(), u"Product"_s);
    EXPECT_EQ(dialog.cbxBookmarks->count(), 6);
}

TEST_F(DialogEditLinkTest, OkWritesTheLinkOfTheChosenTopic)
{
    // A button may have no text: OK at once on the page being edited scrolls to its top.
    TQxDialogEditLinkResult result = open({}, {}, true, true, false);
    ASSERT_TRUE(result.IsOK());
    // The edited page is written without its uid, leaving "#", and the ticked scroll box adds
    // "?qxscroll".
    EXPECT_EQ(result.Fhref, u"#?qxscroll"_s);
    EXPECT_TRUE(result.Fclass.isEmpty());

    // A text link: the same with its text; classes of no style give no style class.
    result = open(Seg(QxSegments::LinkBtn, u"fancy design{visible-phone}"_s),
                  [](TQxDialogEditLink &d) { d.edtText->setText(u"Top"_s); });
    ASSERT_TRUE(result.IsOK());
    EXPECT_EQ(result.Fhref, u"#?qxscroll"_s);
    // "fancy" belongs to no style and is dropped, while the visibility part of the same class list
    // is kept.
    EXPECT_EQ(result.Fclass, u"design{visible-phone}"_s);
    // Only the beginning and the end are compared; attributes between them are left open.
    EXPECT_TRUE(
        result.FHtmlLink.startsWith(u"<a href='#?qxscroll' class='design{visible-phone}'"_s))
        << result.FHtmlLink.toStdString();
    EXPECT_TRUE(result.FHtmlLink.endsWith(u">Top</a>"_s));

    // The terms entry: its special uid and "nofollow", and it opens again on that entry.
    result = open({}, [](TQxDialogEditLink &d) {
        d.edtText->setText(u"Terms"_s);
        // The terms entry is the last one of the topic list.
        d.cbxTopics->setCurrentIndex(d.cbxTopics->count() - 1);
        EXPECT_TRUE(d.pnlBookmark->isHidden());
    });
    ASSERT_TRUE(result.IsOK());
    EXPECT_EQ(result.Fhref, u"TOPIC_UID_PFN_TOPIC_TOS"_s);
    EXPECT_EQ(result.Frel, u"nofollow"_s);
    // Built from nothing but the address and rel just returned, so it shows that these two are
    // enough to find the entry again.
    TQxDialogEditLink reopened(nullptr, topic(u"home"_s),
                               Seg(QxSegments::LinkHref, result.Fhref) +
                                   Seg(QxSegments::LinkRel, result.Frel),
                               true, true);
    EXPECT_TRUE(reopened.IsTermsEntry(reopened.cbxTopics->currentIndex()));
    EXPECT_EQ(reopened.cbxLinkRel->currentText(), u"nofollow"_s);

    // A topic closed to robots gets "nofollow" too; a bookmark of another page keeps its uid,
    // a new page is written "_parent".
    topic(u"news1"_s)->SetMETADisableRobots(true);
    result = open({}, [this](TQxDialogEditLink &d) {
        d.edtText->setText(u"News"_s);
        d.cbxTopics->setCurrentIndex(
            d.cbxTopics->findData(QVariant::fromValue(quintptr(topic(u"news1"_s)))));
        // Entry 1 is the new page. It is written as "_parent", the form that the opening test
        // expects to be shown as "_blank".
        d.cbxLinkTarget->setCurrentIndex(1);
    });
    ASSERT_TRUE(result.IsOK());
    EXPECT_EQ(result.Fhref, u"TOPIC_UID_news1"_s);
    EXPECT_EQ(result.Frel, u"nofollow"_s);
    EXPECT_EQ(result.Ftarget, u"_parent"_s);
    result = open({}, [this](TQxDialogEditLink &d) {
        d.edtText->setText(u"Photo"_s);
        d.cbxTopics->setCurrentIndex(
            d.cbxTopics->findData(QVariant::fromValue(quintptr(topic(u"photos"_s)))));
        // Entry 2 of the album's bookmarks is the photo "ph2", whose uid follows the topic's after
        // a "#".
        d.cbxBookmarks->setCurrentIndex(2);
    });
    ASSERT_TRUE(result.IsOK());
    EXPECT_EQ(result.Fhref, u"TOPIC_UID_photos#ph2"_s);
    // The album is not closed to robots, so the "nofollow" of the earlier topic must not appear
    // here.
    EXPECT_TRUE(result.Frel.isEmpty());
}

TEST_F(DialogEditLinkTest, ObjectLinksHideTextAndStyleYetKeepTheTextAsContent)
{
    // The text holds escaped quotes and the title a typographic apostrophe, to follow both through
    // opening and OK.
    const QString description = Seg(QxSegments::LinkText, u"Read &quot;more&quot;"_s) +
                                Seg(QxSegments::LinkHref, u"https://example.org/"_s) +
                                Seg(QxSegments::LinkTitle, u"It\u2019s"_s);
    TQxDialogEditLinkResult result = open(
        description,
        [](TQxDialogEditLink &d) {
            EXPECT_FALSE(d.edtText->isVisible());
            EXPECT_FALSE(d.cbxLinkStyle->isVisible());
            EXPECT_FALSE(d.btnIconOn->isVisible() || d.btnIconOff->isVisible());
            EXPECT_TRUE(d.edtTitle->isVisible());
            EXPECT_TRUE(d.cbxLinkTarget->isVisible());
            // The typographic apostrophe is shown as a plain one for editing, and the result's
            // title keeps the plain form.
            EXPECT_EQ(d.edtTitle->text(), u"It's"_s);
            // The style list is hidden in this mode. Setting it anyway shows that its value does
            // not get into the class.
            d.cbxLinkStyle->setCurrentIndex(2);
        },
        true, false, true);
    ASSERT_TRUE(result.IsOK());
    // The text cannot be edited here, so it must return exactly as stored, with its quotes still
    // escaped.
    EXPECT_EQ(result.Fcontent, u"Read &quot;more&quot;"_s);
    EXPECT_EQ(result.Ftitle, u"It's"_s);
    EXPECT_TRUE(result.Fclass.isEmpty());
    // In the markup the title stands between single quotes, and its apostrophe is written as
    // U+2019 again, so it does not end the attribute.
    EXPECT_EQ(result.FHtmlLink,
              u"<a href=\"https://example.org/\" title='It\u2019s'>Read &quot;more&quot;</a>"_s);

    // A button shows no visibility and no window.
    open(
        {},
        [](TQxDialogEditLink &d) {
            // A button is a text link that allows no image file. Its text and rel stay, while
            // visibility and window are not offered.
            EXPECT_TRUE(d.edtText->isVisible());
            EXPECT_FALSE(d.cbxLinkVisi->isVisible());
            EXPECT_FALSE(d.cbxLinkTarget->isVisible());
            EXPECT_TRUE(d.cbxLinkRel->isVisible());
        },
        false, true, false);
}

TEST_F(DialogEditLinkTest, OkRefusesWhatNeedsMendingWithItsMessage)
{
    const struct
    {
        const char *name;
        int kind;
        // Types into the dialog after the kind was chosen. An empty function leaves the fields of
        // that kind as they opened.
        TAct fill;
        QString message; // empty: accepted, or refused without a message when href is empty
        // Object name of the widget that must have the focus after a refusal, so the user can mend
        // it at once. Null leaves the focus unchecked.
        const char *focus;
        // The address expected from OK. Blanks at the ends are removed, "it's" becomes "it%27s",
        // and a space in an SMS body "%20", while "+1 555" keeps its space. In a script each
        // special character becomes a group of three: a double quote turns into U+00B2 U+00A8
        // U+00B2, a backslash into U+00B0 U+00B2 U+00B0, and a single quote into U+00B2 U+005E
        // U+00B2.
        QString href;
        // False makes the dialog that of a button, which may go without text. For a text link even
        // a lone zero-width space counts as no text.
        bool allowImgFile;
    } cases[] = {
        {"no website prefix",
         lkWebsite,
         [](TQxDialogEditLink &d) { d.edtURL->setText(u"www.example.org"_s); },
         u"URL has to start with either a \"http://\" or a \"https://\" prefix."_s,
         "edtURL",
         {},
         true},
        {"a website, trimmed",
         lkWebsite,
         [](TQxDialogEditLink &d) { d.edtURL->setText(u" https://example.org/it's "_s); },
         {},
         nullptr,
         u"https://example.org/it%27s"_s,
         true},
        {"a relative address",
         lkWebsite,
         [](TQxDialogEditLink &d) { d.edtURL->setText(u"../a.html"_s); },
         {},
         nullptr,
         u"../a.html"_s,
         true},
        {"a wrong e-mail address",
         lkEmail,
         [](TQxDialogEditLink &d) { d.edtEmail->setText(u"info at example"_s); },
         u"Error in email address : info at example\nPlease enter a valid email address"_s,
         "edtEmail",
         {},
         true},
        {"an e-mail address",
         lkEmail,
         [](TQxDialogEditLink &d) { d.edtEmail->setText(u"Info@Example.org"_s); },
         {},
         nullptr,
         u"mailto:Info@Example.org"_s,
         true},
        {"no phone number",
         lkPhone,
         {},
         u"Error in phone number : \nPlease enter a valid phone number"_s,
         "edtPhoneNum",
         {},
         true},
        {"a phone number",
         lkPhone,
         [](TQxDialogEditLink &d) { d.edtPhoneNum->setText(u"+1 555"_s); },
         {},
         nullptr,
         u"tel:+1 555"_s,
         true},
        {"an empty SMS",
         lkSms,
         {},
         u"Error in phone number : \nPlease enter a valid phone number"_s,
         "edtSMSNum",
         {},
         true},
        {"an SMS message alone, trimmed",
         lkSms,
         [](TQxDialogEditLink &d) { d.edtSMSBody->setText(u"  Call me  "_s); },
         {},
         nullptr,
         u"sms:?&body=Call%20me"_s,
         true},
        {"blank script",
         lkScript,
         [](TQxDialogEditLink &d) { d.edtJScode->setText(u"   "_s); },
         {},
         nullptr,
         {},
         true},
        {"a script",
         lkScript,
         [](TQxDialogEditLink &d) { d.edtJScode->setText(u" alert(\"a\\b'\") "_s); },
         {},
         nullptr,
         u"javascript:alert(\u00B2\u00A8\u00B2a\u00B0\u00B2\u00B0b\u00B2^\u00B2\u00B2\u00A8\u00B2)"_s,
         true},
        {"a file without Browse",
         lkFile,
         {},
         u"Please click on the \"Browse\" button to select a file"_s,
         nullptr,
         {},
         true},
        {"a text link without text",
         lkWebsite,
         [](TQxDialogEditLink &d) {
             d.edtURL->setText(u"https://example.org/"_s);
             d.edtText->setText(u"\u200B"_s);
         },
         u"Please enter the text of your link"_s,
         "edtText",
         {},
         true},
        {"a button without text",
         lkWebsite,
         [](TQxDialogEditLink &d) {
             d.edtURL->setText(u"https://example.org/"_s);
             d.edtText->clear();
         },
         {},
         nullptr,
         u"https://example.org/"_s,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool stayedOpen = false;
        QString focused;
        // The row is copied, while the results are written through references that live until the
        // call below returns.
        QueueModalAnswer([&, c](QDialog &dialog) {
            auto &d = dynamic_cast<TQxDialogEditLink &>(dialog);
            // A text link needs a text, so one is set for every row. The row's own function runs
            // last and can take it away again.
            d.edtText->setText(u"Text"_s);
            d.cbxLinkType->setCurrentIndex(c.kind);
            if (c.fill)
                c.fill(d);
            d.btnOK->click();
            // Read here, because the dialog is out of reach once the call has returned. A refusal
            // shows in the dialog still being open after OK.
            stayedOpen = d.isVisible();
            focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        });
        QStringList texts;
        // An answer for a message box is prepared only where one is expected, and before the
        // dialog opens.
        if (!c.message.isEmpty())
            AnswerMessageBox(QMessageBox::Ok, &texts);
        TQxDialogEditLinkArgs args;
        args.ATopic = topic(u"home"_s);
        args.ATextLinkMode = true;
        args.AAllowImgFile = c.allowImgFile;
        const TQxDialogEditLinkResult result = OpenDialogEditLink(args);
        EXPECT_EQ(PendingModalAnswers(), 0);
        // Drops what a failed row left behind, so it cannot answer the dialog of the next one.
        ClearModalAnswers();
        // No message together with an address means accepted. The blank script has neither: OK
        // refuses it silently and the dialog stays open.
        if (c.message.isEmpty() && !c.href.isEmpty()) {
            EXPECT_TRUE(result.IsOK());
            EXPECT_EQ(result.Fhref, c.href);
            EXPECT_TRUE(texts.isEmpty());
            continue;
        }
        EXPECT_FALSE(result.IsOK());
        EXPECT_TRUE(stayedOpen);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(texts.isEmpty());
        } else {
            ASSERT_EQ(texts.size(), 1);
            EXPECT_EQ(texts.first(), c.message);
        }
        if (c.focus) {
            EXPECT_EQ(focused, QString::fromLatin1(c.focus));
        }
    }
}

TEST_F(DialogEditLinkTest, TheIconButtonTakesTheGlyphAndSideOfThePicker)
{
    // Noted inside the picker and checked after the link dialog has closed: a button's picker must
    // not offer an own icon file.
    bool ownFileHidden = false;
    const TQxDialogEditLinkResult result = open(
        {},
        [&](TQxDialogEditLink &d) {
            d.edtText->setText(u"Call"_s);
            EXPECT_TRUE(d.btnIconOff->isVisible());
            // Queued from within the link dialog's own answer, right before the click that opens
            // the picker. The click returns when the picker has closed, so the buttons can be
            // checked directly after it.
            QueueModalAnswer([&](QDialog &dialog) {
                auto &picker = dynamic_cast<TQxDialogBrowseIcon &>(dialog);
                ownFileHidden = !picker.sbtBrowseIcon->isVisible();
                picker.lvwFA->item(IconGlyphIndex(u"phone"_s))->setSelected(true);
                // Entry 1 puts the icon to the right of the text, which comes back as
                // FIconLeftAlign being false.
                picker.cbxIconAlign->setCurrentIndex(1);
                picker.btnOK->click();
            });
            d.btnIconOff->click();
            // The two icon buttons take turns: one is shown while there is no icon, the other once
            // a glyph has been chosen.
            EXPECT_TRUE(d.btnIconOn->isVisible());
            EXPECT_FALSE(d.btnIconOff->isVisible());
        },
        true, true, false);
    ASSERT_TRUE(result.IsOK());
    EXPECT_TRUE(ownFileHidden);
    EXPECT_EQ(result.FIconUID, u"fa fa-phone"_s);
    EXPECT_FALSE(result.FIconLeftAlign);
    // On the right side the icon follows the text and has its margin on the left. The element
    // holds a zero-width space, so it is not empty.
    EXPECT_EQ(result.Fcontent, u"Call<i class='fa fa-phone' style='margin-left:8px'>&#8203;</i>"_s);
}

TEST_F(DialogEditLinkTest, BrowseImportsTheFileAtOnceAndACopyFailureKeepsTheDialogOpen)
{
    QDir().mkpath(dir());
    const QString document = filePath(u"prices.pdf"_s);
    {
        // The inner scope closes the file, so its content is on disk before the import copies it.
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 prices");
    }
    // Used for both imports, so it keeps its own copy of the path.
    auto chooseFile = [document](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        EXPECT_EQ(files.windowTitle(), u"Browse for a file"_s);
        // This is the object name of the name field in Qt's own file dialog, so the lookup fails
        // if a native dialog is used.
        auto *name = files.findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_TRUE(name);
        // The folder is set before the name, as the name alone is resolved against it.
        files.setDirectory(QFileInfo(document).absolutePath());
        name->setText(QFileInfo(document).fileName());
        // QFileDialog declares accept() protected, but it is public in QDialog. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog &>(files).accept();
    };

    // Cancelled after Browse: the file is in the library all the same.
    QString uid;
    TQxDialogEditLinkResult result = open(
        {},
        [&](TQxDialogEditLink &d) {
            d.cbxLinkType->setCurrentIndex(lkFile);
            // Has to be queued before the click, which does not return until the file dialog is
            // closed.
            QueueModalAnswer(chooseFile);
            d.btnBrowseFile->click();
            uid = d.edtFile->text();
            EXPECT_EQ(d.FLinkFileUID, uid);
            // The copy lies in the program's temporary folder.
            EXPECT_EQ(QFileInfo(d.FLinkFilename).absolutePath(),
                      QDir(ProgramServices().TempDir()).absolutePath());
            d.btnCancel->click();
        },
        false);
    EXPECT_FALSE(result.IsOK());
    ASSERT_FALSE(uid.isEmpty());
    EXPECT_TRUE(site->FMediaLib->MediaExists(uid));
    // The import copies the document; the user's own file must stay where it was.
    EXPECT_TRUE(QFile::exists(document));
    // SetUp erased this section, so the folder can only come from the Browse just made, and it is
    // kept although the link was cancelled.
    EXPECT_EQ(ProgramServices().Settings().ReadString(u"DlgBrowseFile"_s, u"LastOpenDir"_s, {}),
              QFileInfo(document).absolutePath());

    // A copy that cannot be made names the file and leaves the dialog open without a file.
    const QString copy = QDir(ProgramServices().TempDir()).filePath(u"prices.pdf"_s);
    QFile::remove(copy);
    ASSERT_TRUE(QDir().mkpath(copy));
    QStringList texts;
    bool stayedOpen = false;
    result = open(
        {},
        [&](TQxDialogEditLink &d) {
            d.cbxLinkType->setCurrentIndex(lkFile);
            // The answers are queued in the order in which the windows appear: first the file
            // dialog, then the message about the failed copy.
            QueueModalAnswer(chooseFile);
            AnswerMessageBox(QMessageBox::Ok, &texts);
            d.btnBrowseFile->click();
            stayedOpen = d.isVisible();
            EXPECT_TRUE(d.edtFile->text().isEmpty());
            d.btnCancel->click();
        },
        false);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(texts.size(), 1);
    // The message must name the file that the user chose, in the platform's notation, and not the
    // temporary copy.
    EXPECT_TRUE(texts.first().contains(QDir::toNativeSeparators(document)))
        << texts.first().toStdString();
}

TEST_F(DialogEditLinkTest, TheHelpImageOpensItsLink)
{
    TQxDialogEditLink dialog(nullptr, topic(u"home"_s), {}, true, true);
    // A start value that is no address tells a click that did nothing from one that passed an
    // empty address.
    QString opened = u"<none>"_s;
    // Takes the place of opening a browser and keeps the address instead.
    dialog.FOpenUrl = [&opened](const QString &address) { opened = address; };
    dialog.show();
    QTest::mouseClick(dialog.imgLinkHelp, Qt::LeftButton);
    EXPECT_EQ(opened, GetWebLinkURL(51));
}

// The home page of the build site in the design view, with the program's own link editor.
class EditLinkInPageTest : public EditorDialogsPageTest
{};

TEST_F(EditLinkInPageTest, TheInlineEditorsLinkCommandPutsTheLinkIntoTheText)
{
    // The paragraph gets a known text before its editor starts, so the text found later in the
    // dialog can be compared.
    run(u"var el = $(document.getElementById('p-text')).find('.ptext')[0];"
        u"el.innerHTML = 'Call us'; doCKEdit(el); 1"_s);
    // The editor starts asynchronously. Selecting or running a command before its status is
    // "ready" would be too early, so the test stops here if that does not come within 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run(u"!!activeEditor && activeEditor.status == 'ready'"_s).toBool(); },
        20000));
    // Selects the whole paragraph, because the link command hands the selected text to the dialog
    // as the text of the link.
    run(u"var ed = activeEditor; ed.focus(); var r = ed.createRange();"
        u"r.selectNodeContents(ed.editable()); r.select(); 1"_s);

    QString shownText;
    QueueModalAnswer([&shownText](QDialog &dialog) {
        auto *link = dynamic_cast<TQxDialogEditLink *>(&dialog);
        ASSERT_TRUE(link);
        shownText = link->edtText->text();
        link->cbxLinkType->setCurrentIndex(lkWebsite);
        link->edtURL->setText(u"https://example.org/"_s);
        link->btnOK->click();
    });
    run(u"activeEditor.execCommand('zanvoLink'); 1"_s);
    // The dialog need not have opened when the script call returns, so the test waits until the
    // queued answer has been used. Only then is the text it noted compared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(shownText, u"Call us"_s);
    QString html;
    // The link reaches the page some time after the dialog closes, so the text is polled. The
    // variable is declared outside, so that a failure can print the last state.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            html = run(u"activeEditor.editable().$.innerHTML"_s).toString();
            return html.contains(u"example.org"_s);
        },
        10000))
        << html.toStdString();
    // Joins the address and the text of the first anchor into one string. This shows that the
    // selected words ended up inside the link unchanged; without an anchor it would be empty.
    EXPECT_EQ(run(u"(function(){var a = activeEditor.editable().$.querySelector('a');"
                  u"return a ? a.getAttribute('href') + '|' + a.textContent : '';})()"_s)
                  .toString(),
              u"https://example.org/|Call us"_s);
}

} // namespace fqxDialogEditLink_test
