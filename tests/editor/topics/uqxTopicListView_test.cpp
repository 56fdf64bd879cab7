/*
 * Checks the editor's topic drop-down list: which entries it holds, how a row maps to a page and
 * back, and which icon, colour and text an entry gets. Sites are built from short XML strings
 * joined from Topic and Named and handed to openTopics, so a test spells out just the settings it
 * depends on. Topics are then looked up by uid in the site, which has to stay alive while those
 * raw pointers are used. The early tests call the list functions directly, while the last one
 * paints entries through the delegate into images and counts or classifies pixels.
 */
#include "editor/topics/uqxTopicListView.h"

#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/HostileValues.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScopeGuard>

namespace uqxTopicListView_test {

namespace {

// A topic with further "general" values.
QString Topic(const QString &uid, const QString &type, const QString &general = QString())
{
    // The uid is reused for the inner ids, so "p1" gives item "ip1" and brickval "bp1", distinct
    // as long as the topic uids are. The three values go into a single arg call, which substitutes
    // in one pass, so a "%1" inside a topic name stays plain text. Nothing is escaped here:
    // general must already be well-formed markup.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general><data><items>"
                          "<item uid=\"i%1\"><brickvals><brickval uid=\"b%1\"/></brickvals>"
                          "</item></items></data></topic>")
        .arg(uid, type, general);
}

// Only the name goes through XmlText; more is appended as markup, so further tags can follow the
// name.
QString Named(const QString &name, const QString &more = QString())
{
    return QStringLiteral("<name>%1</name>").arg(XmlText(name)) + more;
}

// Texts come in row order, so one comparison checks order, count and duplicates together.
QStringList EntryTexts(const QComboBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.itemText(i);
    return texts;
}

QStringList Texts(const QListWidget &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// The count of pixels of the image that differ from colour.
int PixelsOtherThan(const QImage &image, QRgb colour)
{
    // The comparison includes alpha, so colour must carry the alpha that the image's format
    // reports, 255 for Format_RGB32.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != colour ? 1 : 0;
    return n;
}

// One entry drawn by the delegate on a white list, selected or not.
QImage PaintEntry(const TQxTopicListDelegate &delegate, const QComboBox &box, int row,
                  bool selected = false)
{
    QImage image(320, TQxTopicListDelegate::kEntryHeight, QImage::Format_RGB32);
    // Starts black while the palette's base is white, so a background the delegate failed to fill
    // shows up as non-white pixels.
    image.fill(Qt::black);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette.setColor(QPalette::Base, Qt::white);
    option.palette.setColor(QPalette::Text, Qt::black);
    option.palette.setColor(QPalette::Highlight, Qt::blue);
    option.palette.setColor(QPalette::HighlightedText, Qt::white);
    option.font = box.font();
    if (selected)
        option.state |= QStyle::State_Selected;
    QPainter painter(&image);
    delegate.paint(&painter, option, box.model()->index(row, 0));
    return image;
}

// Some pixel is drawn in a shade of orange.
bool HasOrange(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The margins let in text edges blended with the white background: pure orange (255,
            // 140, 0) passes, and so does a quarter of the way to white, about (255, 169, 64).
            // White fails on blue, black and the grey (160, 160, 164) on red.
            if (c.red() > 200 && c.green() > 80 && c.green() < 200 && c.blue() < 100)
                return true;
        }
    return false;
}

} // namespace

class TopicListViewTest : public SiteTest
{
protected:
    // The uid must be one the test gave to openTopics, as callers dereference the result. An
    // EXPECT is used because a fatal ASSERT needs a function returning void; it reports the uid
    // and carries on.
    TQxTopic *topic(const std::unique_ptr<TQxSite> &site, const QString &uid)
    {
        TQxTopic *found = site->GetTopicFromUID(uid);
        EXPECT_NE(found, nullptr) << qPrintable(uid);
        return found;
    }
};

TEST_F(TopicListViewTest, Entries_AddTopicThenTopicsWithoutLinksThenTermsOnce)
{
    // Even without topics the reset alone yields two rows, the terms entry being row 1.
    auto empty = openTopics(QString());
    QComboBox list;
    ResetTopicListEntries(&list, *empty);
    EXPECT_EQ(EntryTexts(list), QStringList({_("Add a new topic"), empty->GetSiteTermsLabel()}));
    EXPECT_TRUE(TopicListEntryPage(&list, 1).IsPfn(kTermsSpecialPage));

    auto site =
        openTopics(Topic("p1", "page", Named("One")) + Topic("ext", "external", Named("Link")) +
                   Topic("p2", "calendar", Named("Two")));
    // Both calls run twice on the same list: the reset must drop the old rows, and AddTermsEntry
    // must not add a second terms row, so four entries remain. The external link "ext" is left
    // out.
    ResetTopicListEntries(&list, *site);
    AddTermsEntry(&list, *site);
    ResetTopicListEntries(&list, *site);
    AddTermsEntry(&list, *site);
    EXPECT_EQ(EntryTexts(list),
              QStringList({_("Add a new topic"), "One", "Two", site->GetSiteTermsLabel()}));

    // The page of each kind of entry, and the entry of each page.
    EXPECT_EQ(TopicListEntryPage(&list, 0).Topic(), nullptr);
    EXPECT_FALSE(TopicListEntryPage(&list, 0).IsPfn(kTermsSpecialPage));
    EXPECT_EQ(TopicListEntryPage(&list, 1).Topic(), topic(site, "p1"));
    EXPECT_EQ(TopicListEntryPage(&list, 2).Topic(), topic(site, "p2"));
    EXPECT_TRUE(TopicListEntryPage(&list, 3).IsPfn(kTermsSpecialPage));
    // -1 is what a combo box reports when nothing is selected, and 4 is the first row past the
    // end; both must give an empty reference, not a crash or a neighbour's page.
    for (int bad : {-1, 4, 99}) {
        const TQxPageRef none = TopicListEntryPage(&list, bad);
        EXPECT_TRUE(none.Topic() == nullptr && none.SpecialPage() == 0) << bad;
    }
    // The way back from page to row. Pages not in the list give -1, and so does an empty
    // reference, although row 0 has no topic either: it must not be taken for the "add" entry.
    EXPECT_EQ(TopicListIndexOf(&list, topic(site, "p2")), 2);
    EXPECT_EQ(TopicListIndexOf(&list, TQxPageRef::Special(kTermsSpecialPage)), 3);
    EXPECT_EQ(TopicListIndexOf(&list, topic(site, "ext")), -1);
    EXPECT_EQ(TopicListIndexOf(&list, TQxPageRef::Special(2)), -1);
    EXPECT_EQ(TopicListIndexOf(&list, TQxPageRef()), -1);
}

TEST_F(TopicListViewTest, TypeIcon_ByTypePriceGroupTypeAndSiteRole)
{
    auto site = openTopics(
        Topic("pg", "page") + Topic("alb", "album") +
            Topic("albp", "album", "<useprice>1</useprice>") + Topic("cat", "catalogue") +
            Topic("catp", "catalogue", "<useprice>1</useprice>") + Topic("portal", "group") +
            Topic("blog", "group", "<grouptype>blog</grouptype>") + Topic("cal", "calendar") +
            Topic("ext", "external") + Topic("intro", "page") + Topic("introcal", "calendar") +
            Topic("cookie", "page"),
        "<siteintropage>intro</siteintropage>");
    // The cookie role is set through the site once its topics exist, whereas the intro page is
    // named by uid in the site's settings.
    site->SetCookieConsentMoreTopic(topic(site, "cookie"));

    // A price moves an album from icon 1 to 2 and a catalogue from 2 to 4, so a priced album
    // shares the icon of an unpriced catalogue. For a plain page the site role decides: "pg" gets
    // 0, "intro" 9 and "cookie" 6.
    const struct
    {
        const char *uid;
        int icon;
        const char *name;
    } cases[] = {
        {"pg", 0, "file-document-outline"},
        {"alb", 1, "image-multiple-outline"},
        {"albp", 2, "layers-triple"},
        {"cat", 2, "layers-triple"},
        {"catp", 4, "cart-outline"},
        {"portal", 3, "folder-outline"},
        {"blog", 8, "archive-outline"},
        {"cal", 7, "calendar-range-outline"},
        {"ext", 5, "web"},
        {"intro", 9, "shield-check-outline"},
        {"introcal", 7, "calendar-range-outline"},
        {"cookie", 6, "text-box-outline"},
    };
    for (const auto &c : cases) {
        const int icon = TopicTypeIconIndex(*site, topic(site, c.uid));
        EXPECT_EQ(icon, c.icon) << c.uid;
        EXPECT_EQ(TopicTypeIconName(icon), c.name) << c.uid;
    }
    // The terms page has an icon without being a topic. Valid indexes run from 0 to 10, and names
    // outside that range are empty.
    EXPECT_EQ(TopicTypeIconIndex(*site, TQxPageRef::Special(kTermsSpecialPage)), 10);
    EXPECT_EQ(TopicTypeIconName(10), "checkbox-outline");
    EXPECT_EQ(TopicTypeIconIndex(*site, TQxPageRef::Special(2)), -1);
    EXPECT_EQ(TopicTypeIconIndex(*site, TQxPageRef()), -1);
    EXPECT_EQ(TopicTypeIconName(-1), "");
    EXPECT_EQ(TopicTypeIconName(11), "");

    // A topic whose element is gone is listed but shows nothing.
    TQxTopic *page = topic(site, "pg");
    // The pointer is kept aside and put back at the end, so the site has its element again before
    // it is destroyed. The checks between are EXPECTs, which do not return early and skip that
    // step.
    TXMLTag *element = page->FXMLData;
    page->FXMLData = nullptr;
    EXPECT_EQ(TopicTypeIconIndex(*site, page), -1);
    EXPECT_EQ(TopicEntryText(*site, *page, QString()), "");
    EXPECT_TRUE(TopicStatusIcons(*site, *page).isEmpty());
    page->FXMLData = element;
}

TEST_F(TopicListViewTest, Colour_UnderConstructionBeforeHiddenAndNamedGroups)
{
    auto site = openTopics(Topic("plain", "page") +
                           Topic("ucHidden", "page", "<underconstruction>1</underconstruction>") +
                           Topic("hidden", "page") +
                           Topic("named", "group", "<groupname>News</groupname>") +
                           Topic("inNamed", "page", "<parenttopicuid>named</parenttopicuid>") +
                           Topic("blank", "group", "<groupname>  </groupname>") +
                           Topic("inBlank", "page", "<parenttopicuid>blank</parenttopicuid>") +
                           Topic("orphan", "page", "<parenttopicuid>gone</parenttopicuid>"));
    topic(site, "ucHidden")->SetHideMenuButton(true);
    topic(site, "hidden")->SetHideMenuButton(true);

    const QColor orange(255, 140, 0);
    const QColor grey(160, 160, 164);
    // An invalid QColor means the entry has no colour of its own. "ucHidden" is both hidden and
    // under construction, and orange wins. "inNamed" is grey because its parent group has a name,
    // while a name of two spaces counts as none, and "orphan" points to a parent uid that does not
    // exist.
    const struct
    {
        const char *uid;
        QColor colour;
    } cases[] = {
        {"plain", QColor()}, {"ucHidden", orange},  {"hidden", grey},     {"named", QColor()},
        {"inNamed", grey},   {"inBlank", QColor()}, {"orphan", QColor()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TopicEntryColour(*site, *topic(site, c.uid)), c.colour) << c.uid;
}

TEST_F(TopicListViewTest, Text_StoredNameWithFileNameOfTheEditedLanguage)
{
    auto site = openTopics(
        Topic("contact", "page", Named("Contact", "<htmlfilename>contact.html</htmlfilename>")) +
        Topic("bare", "page", Named("Bare", "<htmlfilename>bare</htmlfilename>")) +
        Topic("nofile", "page", Named("No file")));
    TQxTopic &contact = *topic(site, "contact");

    // The language code has no effect until the site is multilingual.
    EXPECT_EQ(TopicEntryText(*site, contact, "de"), "Contact (contact.html)");
    site->SetSiteIsMultilingual(true);
    ASSERT_TRUE(site->SiteIsMultilingual());
    // The code goes before the extension, contact.html becoming contact-de.html, or at the end
    // when there is none. An empty code leaves the stored file name, and a topic without a file
    // name gets no brackets.
    EXPECT_EQ(TopicEntryText(*site, contact, "de"), "Contact (contact-de.html)");
    EXPECT_EQ(TopicEntryText(*site, contact, QString()), "Contact (contact.html)");
    EXPECT_EQ(TopicEntryText(*site, *topic(site, "bare"), "de"), "Bare (bare-de)");
    EXPECT_EQ(TopicEntryText(*site, *topic(site, "nofile"), "de"), "No file");
}

TEST_F(TopicListViewTest, StatusIcons_CommentsFeedProtectedUnderConstruction)
{
    auto site = openTopics(Topic("a", "page") + Topic("b", "page"));
    TQxTopic &page = *topic(site, "a");
    // The settings build up on the same page from step to step, so the order of the calls below
    // matters.
    const auto feed = [&](const char *mode) {
        QxSettings::Set(page, TQxTopic::kRowRSSPublishMode, QString::fromLatin1(mode));
    };
    const auto status = [&] { return TopicStatusIcons(*site, page); };

    EXPECT_EQ(status(), QList<int>());
    feed("all");
    EXPECT_EQ(status(), QList<int>()) << "the site publishes no feed";
    site->SetUseRSS(true);
    EXPECT_EQ(status(), QList<int>({1}));
    feed("none");
    EXPECT_EQ(status(), QList<int>());
    // "manual" counts as being in the feed just as "all" does, giving icon 1 beside the comment
    // icon 0 and the construction icon 3.
    feed("manual");
    QxSettings::Set(page, TQxTopic::kRowEnableISBlog, true);
    page.SetUnderConstruction(true);
    EXPECT_EQ(status(), QList<int>({0, 1, 3}));
    // The feed mode is still "manual" here; protection takes icon 1 away and puts the lock, 2, in
    // its place.
    page.SetIsProtected(true);
    page.SetPassword("secret");
    EXPECT_EQ(status(), QList<int>({0, 2, 3})) << "a protected page is in no feed";

    const QStringList names = {"comment-quote", "rss-box", "lock", "vlc"};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(TopicStatusIconName(i), names[i]);
    EXPECT_EQ(TopicStatusIconName(4), "");
}

TEST_F(TopicListViewTest, ArticleCandidates_TopLevelTopicsThatAreNotGroupsOrLinks)
{
    // "grp" and "ext" drop out by type and "inGrp" because it has a parent. The title "CONTACT"
    // differs from its name only in case, so it is not repeated in brackets, while "Home" becomes
    // "Home (Welcome)".
    auto site = openTopics(
        Topic("grp", "group", Named("Group")) +
        Topic("inGrp", "page", Named("Inside", "<parenttopicuid>grp</parenttopicuid>")) +
        Topic("ext", "external", Named("Link")) +
        Topic("same", "page", Named("Contact", "<title>CONTACT</title>")) +
        Topic("titled", "page", Named("Home", "<title>Welcome</title>")) +
        Topic("cal", "calendar", Named("Dates")) + Topic("alb", "album", Named("Photos")));

    QListWidget list;
    // With both flags off nothing is added, so a count of 0 proves that old items are cleared.
    list.addItem("stale");
    FillArticleCandidates(&list, *site, false, false);
    EXPECT_EQ(list.count(), 0);

    FillArticleCandidates(&list, *site, true, false);
    EXPECT_EQ(Texts(list), QStringList({"Contact", "Home (Welcome)"}));
    // The item carries its topic as a void pointer under Qt::UserRole, so the reader must cast
    // back to exactly TQxTopic.
    EXPECT_EQ(static_cast<TQxTopic *>(list.item(1)->data(Qt::UserRole).value<void *>()),
              topic(site, "titled"));

    // The second flag alone brings in the calendar and the album and still lists the pages.
    FillArticleCandidates(&list, *site, false, true);
    EXPECT_EQ(Texts(list), QStringList({"Contact", "Home (Welcome)", "Dates", "Photos"}));
}

TEST_F(TopicListViewTest, Paint_EveryEntryKindAndHostileNamesDraw)
{
    QString topics = Topic("grp", "group", Named("Group")) +
                     Topic("child", "page",
                           Named("Child", "<parenttopicuid>grp</parenttopicuid>"
                                          "<htmlfilename>child.html</htmlfilename>"));
    const QList<HostileValue> hostile = HostileValues();
    for (int i = 0; i < hostile.size(); ++i)
        topics += Topic(QStringLiteral("h%1").arg(i), "page", Named(hostile[i].value));
    auto site = openTopics(topics);
    topic(site, "child")->SetUnderConstruction(true);

    TQxTopicComboBox box;
    auto *delegate = new TQxTopicListDelegate(&box);
    // The lambda holds a reference to site and is called at paint time; site is declared before
    // box and so outlives it.
    delegate->FSite = [&site]() -> const TQxSite * { return site.get(); };
    delegate->FLanguageCode = [] { return QStringLiteral("de"); };
    box.setItemDelegate(delegate);
    box.resize(320, TQxTopicListDelegate::kEntryHeight + 8);
    ResetTopicListEntries(&box, *site);
    // The four extra rows are the "add" entry, the group, its child and the terms entry. Later
    // checks address rows by number, hence the ASSERT.
    ASSERT_EQ(box.count(), hostile.size() + 4);

    const QRgb white = qRgb(255, 255, 255);
    // Without the program's icons (as in a bare run) and with them.
    const auto paintRows = [&] {
        for (int row = 0; row < box.count(); ++row) {
            const QImage image = PaintEntry(*delegate, box, row);
            // The background is filled and some text is written on it.
            EXPECT_EQ(image.pixel(0, 0), white) << row;
            EXPECT_GT(PixelsOtherThan(image, white), 20) << qPrintable(box.itemText(row));
        }
    };
    paintRows();
    // The program's module is left as it was found: other suites see it made or not.
    const bool hadIcons = DataModule1() != nullptr;
    TDataModule1 *icons = CreateDataModule1();
    ASSERT_NE(icons, nullptr);
    // The guard also runs when a later ASSERT leaves the test early, and deletes the module only
    // if this test made it.
    const auto restore = qScopeGuard([&] {
        if (!hadIcons)
            delete icons;
    });
    for (int i = 0; i <= 10; ++i)
        EXPECT_FALSE(icons->Icon(TopicTypeIconName(i)).isNull()) << i;
    for (int i = 0; i <= 3; ++i)
        EXPECT_FALSE(icons->Icon(TopicStatusIconName(i)).isNull()) << i;
    paintRows();
    // The page under construction is written in orange unless it is the selected entry.
    ASSERT_EQ(TopicListIndexOf(&box, topic(site, "child")), 2);
    // Row 2 is the child under construction. Row 1 is its group, which has no colour of its own
    // and serves as the counter-example.
    EXPECT_TRUE(HasOrange(PaintEntry(*delegate, box, 2)));
    EXPECT_FALSE(HasOrange(PaintEntry(*delegate, box, 2, true)));
    EXPECT_FALSE(HasOrange(PaintEntry(*delegate, box, 1)));

    // The closed box draws its current entry, and nothing but the background without a site.
    for (int row : {0, 2, box.count() - 1}) {
        box.setCurrentIndex(row);
        QImage shown(box.size(), QImage::Format_ARGB32);
        // A transparent start makes whatever the box paints count, whatever its colour.
        shown.fill(Qt::transparent);
        box.render(&shown);
        EXPECT_GT(PixelsOtherThan(shown, qRgba(0, 0, 0, 0)), 0) << row;
    }
    // Comes last, as the provider is not set again. The image starts black, so a count of 0 means
    // the whole entry was filled with white and nothing was drawn on it.
    delegate->FSite = nullptr;
    EXPECT_EQ(PixelsOtherThan(PaintEntry(*delegate, box, 2), white), 0);
}

} // namespace uqxTopicListView_test
