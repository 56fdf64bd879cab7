/*
 * Checks the widgets that take the place of markers in a page frame: logo, search box, cart and
 * account buttons, share box and slider. A test opens a site of two topics, changes its settings
 * and sends a frame through one Put function, mostly by way of put(), which makes a new page run
 * for it. The changed frame is the result, while scripts a widget adds stay in the generator's
 * FGP_DocCodeJs and FGP_DocReadyJs until the next page begins. Derived fixtures add share icons or
 * slides. Markup built from hostile values also goes through a markup checker.
 */
#include "generator/pages/uqxPageWidgets.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace uqxPageWidgets_test {

using TPut = void (*)(TQxPageRun &, QString &);

// What the modal search box and the design toolbar bring that a paragraph has no use for.
static const QStringList kHandlers = {QStringLiteral("onclick")};
static const QStringList kElements = {QStringLiteral("svg"), QStringLiteral("path")};
static const QStringList kAttributes = {QStringLiteral("action"),    QStringLiteral("viewbox"),
                                        QStringLiteral("fill"),      QStringLiteral("fill-rule"),
                                        QStringLiteral("clip-rule"), QStringLiteral("d"),
                                        QStringLiteral("xmlns")};

// Two page topics, the first the home page; "t2" may be made a shop page with prices and cart.
class PageWidgetsTest : public ParagraphTest
{
protected:
    // The order matters: the generator is built on the site, so it is dropped before the site is
    // replaced, and setMode() comes last to make one for the new site. topic and second are looked
    // up again each time. Settings made on an earlier site are gone after this call and have to be
    // made anew.
    void openSite(const QString &mode, const QString &secondGeneral = QString(),
                  const QString &siteGeneral = QString())
    {
        gen.reset();
        site = openTopics(Topic(QStringLiteral("page"), QString(), Item(QString())) +
                              QStringLiteral("<topic uid=\"t2\" type=\"page\"><general><name>t2"
                                             "</name>%1</general><data><items>%2</items></data>"
                                             "</topic>")
                                  .arg(secondGeneral, Item(QString(), "i2")),
                          siteGeneral);
        topic = site->GetTopicFromUID(QStringLiteral("t1"));
        second = site->GetTopicFromUID(QStringLiteral("t2"));
        UseDefaultLayout(*site->FNewTheme);
        setMode(mode);
    }
    // Prices and cart are switched on for "t2" alone, which is enough for the cart button to
    // appear on the home page too.
    void openShop(const QString &mode, const QString &siteGeneral = QString())
    {
        openSite(mode, QStringLiteral("<useprice>1</useprice><usecart>1</usecart>"), siteGeneral);
    }
    void write(const QString &path, const QString &value)
    {
        // Callers leave out the leading "site." of the path. Widgets see a value written after the
        // site was opened, so no reopening is needed.
        site->FXMLData->WriteString(QStringLiteral("site.") + path, value);
    }
    // The frame after one widget, with the page run's search page name and page collections.
    QString put(TPut widget, const QString &frame, const TQxPageRef &page)
    {
        // BeginPage() clears the scripts collected for the page before, which lets a test compare
        // them whole after each call. The run ends with this function, so its search page name is
        // copied out.
        gen->BeginPage();
        TQxPageRun run(*gen);
        run.topic = page;
        QString html = frame;
        widget(run, html);
        searchPage = run.sSearchPageFN;
        return html;
    }
    QString put(TPut widget, const QString &frame) { return put(widget, frame, topic); }

    TQxTopic *second = nullptr;
    QString searchPage;
};

TEST_F(PageWidgetsTest, HiddenWidgets_TakeTheirListItemWithThem)
{
    openSite("publish");
    ASSERT_EQ(site->SE_Type(), "none");
    ASSERT_FALSE(site->IsCartUsed());
    struct Case
    {
        TPut widget;
        const char *marker;
    } cases[] = {
        {PutSearchBox, "<!--searchbox-->"},
        {PutCartButton, "<!--button-cart-->"},
        {PutAccountButton, "<!--button-login-->"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.marker);
        const QString marker = QLatin1String(c.marker);
        EXPECT_EQ(put(c.widget, "<ul><li>a</li><li>" + marker + "</li><li>b</li></ul>"),
                  "<ul><li>a</li><li>b</li></ul>");
        // When the marker stands in two places, the list item is removed and the marker in the div
        // stays. Only where no item holds it is the bare marker itself taken out, as the next
        // check shows.
        EXPECT_EQ(put(c.widget, "<div>" + marker + "</div><li>" + marker + "</li>"),
                  "<div>" + marker + "</div>");
        EXPECT_EQ(put(c.widget, "<div>" + marker + "</div>"), "<div></div>");
        // A widget that is not shown must leave no script behind either.
        EXPECT_TRUE(gen->FGP_DocCodeJs.isEmpty());
        EXPECT_TRUE(gen->FGP_DocReadyJs.isEmpty());
    }
}

TEST_F(PageWidgetsTest, Cart_CountScriptsOnCheckoutAndWhereTheCartIsUsed)
{
    openSite("publish");
    // The cart's storage keys begin with the last four characters of the site's id, here CDEF.
    site->SetUniqueID("0123456789ABCDEF");
    ASSERT_EQ(site->UniqueID(), "0123456789ABCDEF");
    // ucc() adds up the numbers between "=" and ")" in the stored cart. For "a=2)b=3)" it finds
    // ")" at 3, walks back to "=" at 1 and reads 2, then does the same from ")" at 7 and reads 3,
    // which shows 5. When indexOf finds no more it returns -1 and the loop ends. An empty cart
    // shows 0.
    const QString ucc =
        "function ucc(){var a=sessionStorage.getItem(\"CDEF-cart\")||\"\";"
        "if(!a||a==\"\")b=0;else{var b=0;var c=0;do{c=a.indexOf(\")\",c);if(c>0){e=c-1;"
        "while(e>=0&&a[e]!=\"=\")e--;b+=parseInt(a.substring(e+1,c));c++}}while(c>0)}"
        "$(\"#sc_pcount\").text(b)}";
    const QString popover =
        "$(\"#button-cart\").popover({placement:\"bottom\",html:true,content:function(){return "
        "sessionStorage.getItem(\"CDEF-popover\")||\"<small>" +
        site->_LC("Empty shopcart message") + "</small>\"},trigger:\"hover\"});";
    const QString title = site->_LC("Shopping Cart");

    // The checkout page counts the cart though no topic sells anything; other pages do not.
    EXPECT_EQ(put(PutCartButton, "<li><!--button-cart--></li>", TQxPageRef::Special(1)),
              "<li><a id=\"button-cart\" data-container=\"body\" href=\"_checkout.html\" title=\"" +
                  title + "\"><span id=\"sc_pcount\"></span></a></li>");
    EXPECT_EQ(gen->FGP_DocCodeJs, ucc);
    EXPECT_EQ(gen->FGP_DocReadyJs, "ucc();" + popover);
    EXPECT_EQ(put(PutCartButton, "<li><!--button-cart--></li>"), "");

    // A shop in single-product mode hides the button but still counts.
    openShop("publish");
    // openShop() made a new site, so the id has to be set again for the CDEF keys to hold.
    site->SetUniqueID("0123456789ABCDEF");
    site->SetSingleProductCartMode(true);
    // The hidden button stays in the markup, and with it the sc_pcount span that the counting
    // script writes to. An ordinary page and the checkout page give the same result.
    for (const TQxPageRef &page : {TQxPageRef(topic), TQxPageRef::Special(1)}) {
        EXPECT_EQ(put(PutCartButton, "<!--button-cart-->", page),
                  "<a id=\"button-cart\" style=\"display:none\" data-container=\"body\" "
                  "href=\"_checkout.html\" title=\"" +
                      title + "\"><span id=\"sc_pcount\"></span></a>");
        EXPECT_EQ(gen->FGP_DocCodeJs, ucc);
        EXPECT_EQ(gen->FGP_DocReadyJs, "ucc();" + popover);
    }

    // Design pages have the shop's toolbar and no popover.
    setMode("design");
    // The site is still in single-product mode, yet the design page must show the button, because
    // the shop's popup menu is opened from it.
    const QString design = put(PutCartButton, "<!--button-cart-->");
    EXPECT_TRUE(design.startsWith("<a style=\"position:relative\" id=\"button-cart\" "
                                  "data-container=\"body\" href=\""))
        << design.toStdString();
    EXPECT_TRUE(design.contains("appmsg('popupmenu=shopbtn:'+s)"));
    EXPECT_TRUE(design.endsWith("<span id=\"sc_pcount\"><!----></span></a>"));
    EXPECT_FALSE(design.contains("display:none"));
    EXPECT_EQ(gen->FGP_DocCodeJs, ucc);
    EXPECT_EQ(gen->FGP_DocReadyJs, "ucc();");
}

TEST_F(PageWidgetsTest, AccountButton_AddressByMode)
{
    openShop("publish");
    site->SetUseAccounts(true);
    ASSERT_TRUE(site->IsLoginUsed());
    const QString title = site->_LC("Customer account button");
    struct Case
    {
        const char *mode;
        const char *href; // the start of the address
    } cases[] = {
        {"publish", "_accounts.php\""},
        {"preview", "_accounts.html\""},
        {"design", "javascript:alert(&apos;This feature is not available in preview mode."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        setMode(c.mode);
        const QString html = put(PutAccountButton, "<ul><li><!--button-login--></li></ul>");
        EXPECT_TRUE(
            html.startsWith("<ul><li><a id=\"button-login\" href=\"" + QLatin1String(c.href)))
            << html.toStdString();
        EXPECT_TRUE(html.endsWith("\" title=\"" + title +
                                  "\"><i class=\"fa fa-user fa-2x\"></i></a></li></ul>"));
        // A bare marker gets a list item of its own, while a marker already inside an item gets no
        // second one. mid() cuts off the 4 characters of the opening ul tag and the 5 of the
        // closing one, which leaves the item with its button.
        EXPECT_EQ(put(PutAccountButton, "<!--button-login-->"), html.mid(4, html.size() - 9));
    }
    // An empty icon name hides the button just as a switched-off widget is hidden, list item
    // included.
    site->SetAccountsIcon(QString());
    EXPECT_EQ(put(PutAccountButton, "<ul><li><!--button-login--></li></ul>"), "<ul></ul>");
}

TEST_F(PageWidgetsTest, SearchBox_ByTypeButtonAndModalBox)
{
    // The type decides the search page: "basic" leads to _search.html and "catalog" to
    // _search2.html. The modal box takes effect only together with the button; the third case asks
    // for the box alone and gets the plain form. The fields markup and ready hold just one end of
    // the text, since the rest differs by variant.
    struct Case
    {
        const char *type;
        bool button;
        bool modal;
        const char *searchPage;
        const char *markup; // the start of the widget
        const char *ready;  // the end of the ready code
    } cases[] = {
        {"basic", false, false, "_search.html",
         "<form id=\"searchbox\" class=\"navbar-search\" action=\"_search.html\"><input "
         "type=\"text\" name=\"req\" id=\"searchbox-req\" class=\"search-query\" "
         "placeholder=\"Find\"></form>",
         "$(\"#searchbox>input\").click(function(){$(this).select();});"},
        {"catalog", true, false, "_search2.html",
         "<form id=\"searchbox\" class=\"navbar-search\" action=\"_search2.html\">",
         "$(\"#searchbox\").submit()});"},
        {"basic", false, true, "_search.html", "<form id=\"searchbox\"", "$(this).select();});"},
        {"catalog", true, true, "_search2.html",
         "<div style=\"position:relative;\"><form class=\"navbar-search\"><a id=\"searchbox\"",
         "$(\"#searchbox\").submit()});"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3").arg(c.type).arg(c.button).arg(c.modal).toStdString());
        openShop("publish");
        site->SetSE_Type(c.type);
        site->SetUseSEButton(c.button);
        site->SetUseSEBox(c.modal);
        write("themedata.searchbox.placeholder", "Find");
        const QString html = put(PutSearchBox, "<li><!--searchbox--></li>");
        EXPECT_EQ(searchPage, c.searchPage);
        EXPECT_TRUE(html.startsWith("<li>" + QLatin1String(c.markup))) << html.toStdString();
        EXPECT_TRUE(html.endsWith("</li>"));
        EXPECT_TRUE(gen->FGP_DocReadyJs.endsWith(QLatin1String(c.ready)))
            << gen->FGP_DocReadyJs.toStdString();
        const bool modal = c.button && c.modal;
        EXPECT_EQ(gen->FGP_DocReadyJs.contains("document.onkeydown"), modal);
        // The address in the form must agree with the search page name left in the run, and that
        // holds for the modal box as well.
        EXPECT_EQ(html.contains("action=\"" + QLatin1String(c.searchPage) + "\""), true);
    }
}

TEST_F(PageWidgetsTest, SearchBox_ModalBoxIsSoundMarkupInEveryMode)
{
    QStringList boxes;
    QStringList modes;
    for (const char *mode : {"design", "preview", "publish"}) {
        openSite(mode);
        site->SetSE_Type("basic");
        site->SetUseSEButton(true);
        site->SetUseSEBox(true);
        const QString box = put(PutSearchBox, "<!--searchbox-->");
        // In design mode the box answers with a message in place of submitting. The two checks are
        // opposites, so a box must hold one of these texts and not the other.
        EXPECT_EQ(box.contains("The search feature does not work in design mode"),
                  QLatin1String(mode) == QLatin1String("design"));
        EXPECT_EQ(box.contains("this.closest('form').submit();"),
                  QLatin1String(mode) != QLatin1String("design"));
        EXPECT_EQ(box.count("<svg "), 2);
        boxes << box;
        modes << mode;
    }
    // The boxes go to the checker in one call and the reports are matched to them by index, so
    // boxes and modes must grow in step.
    const QList<MarkupReport> reports = CheckMarkups(boxes, kHandlers, kElements, kAttributes);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(modes[i].toStdString());
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        // The opener of the box is the page's own script address; nothing else is found.
        EXPECT_EQ(reports[i].problems, QStringList({"script address in href of <a>"}))
            << boxes[i].toStdString();
    }
}

TEST_F(PageWidgetsTest, ShareAccountHref_WholeAddressOrAccountOnTheNetwork)
{
    openSite("publish");
    // An account is kept as a whole address when it starts with a web scheme or with the network's
    // host, whatever the case of its letters. Otherwise it is added to the network's own address:
    // "zanvo" becomes a path on twitter, and an empty account gives the bare facebook address. For
    // linkedin a plain name gives an empty string, as no address can be made from it.
    struct Case
    {
        const char *network;
        const char *account;
        const char *expected;
    } cases[] = {
        {"facebook", "zanvo.fans", "https://www.facebook.com/zanvo.fans"},
        {"twitter", "zanvo", "https://www.twitter.com/zanvo"},
        {"facebook", "https://example.org/me", "https://example.org/me"},
        {"twitter", "HTTP://example.org/me", "HTTP://example.org/me"},
        {"facebook", "www.Facebook.com/zanvo", "www.Facebook.com/zanvo"},
        {"facebook", "", "https://www.facebook.com/"},
        // A script address that names the host is no address to follow.
        {"facebook", "javascript:alert(1)//www.facebook.com", ""},
        {"linkedin", "zanvo", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account);
        write(QStringLiteral("themedata.sharebox.%1.account").arg(c.network), c.account);
        TQxPageRun run(*gen);
        EXPECT_EQ(GetShareAccountHref(run, QLatin1String(c.network)), c.expected);
    }
}

// The share box of a theme with every network's icon, all networks on.
class PageShareBoxTest : public PageWidgetsTest
{
protected:
    void openShareSite(const QString &mode)
    {
        openSite(mode);
        QDir().mkpath(site->FNewTheme->FThemeWkDir);
        // Icon names and setting names are not the same: the e-mail button's icon is "mail" but
        // its setting is "email", and rss has an icon here but no setting in the second list. The
        // icon files are created empty.
        for (const char *network : {"facebook", "twitter", "linkedin", "pinterest", "youtube",
                                    "instagram", "mail", "rss"}) {
            QFile icon(site->FNewTheme->FThemeWkDir + "qx-share-" + network + ".png");
            ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
        }
        for (const char *network :
             {"email", "facebook", "twitter", "linkedin", "pinterest", "youtube", "instagram"})
            write(QStringLiteral("themedata.sharebox.%1.enabled").arg(network), "1");
    }
    // The link addresses of the share box.
    QStringList hrefs(const QString &box)
    {
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        QStringList found;
        for (const QRegularExpressionMatch &m : href.globalMatch(box))
            found << m.captured(1);
        return found;
    }
};

TEST_F(PageShareBoxTest, EmailAddress_DisguisedWhenTheSiteEncryptsAddresses)
{
    openShareSite("publish");
    write("themedata.sharebox.email.account", "Ann.Lee@example.com@x");
    // The disguise moves letters 13 places along the alphabet, so "m" becomes "z" and "A" becomes
    // "N"; it also turns the colon into "?" and the first "@" into "#". The account has a second
    // "@" to show that this one stays as it is.
    struct Case
    {
        bool encrypt;
        const char *href;
    } cases[] = {
        {true, "znvygb?Naa.Yrr#rknzcyr.pbz@k"},
        {false, "mailto:Ann.Lee@example.com@x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encrypt);
        site->SetEncryptEmails(c.encrypt);
        const QString box = put(PutShareBox, "<!--sharebox-->");
        EXPECT_TRUE(box.contains("<a href=\"" + QLatin1String(c.href) + "\">"))
            << box.toStdString();
    }
}

// Without an address of the owner's, the e-mail button shares the page it is on: a new mail with
// the page's title as subject and its public address as text. A site without a public address
// has nothing to share, and its pages show no e-mail button; the design view still shows the
// button the author switched on.
TEST_F(PageShareBoxTest, EmailWithoutAccount_SharesThePageOrIsLeftOut)
{
    // %PAGE% holds the place of the page's file name, and a null href means that no e-mail button
    // may appear. The rows fix these rules: an account of one space counts as none; a site address
    // without a scheme gets http, and a missing slash at its end is added; the home page is shared
    // without a file name; a line break with the spaces around it shrinks to a single %20; letters
    // outside ASCII are sent as their UTF-8 bytes, "é" as %C3%A9.
    const struct
    {
        const char *what;
        const char *mode;
        const char *account;
        const char *siteAddress;
        bool home;
        const char *title;
        const char *href;
    } cases[] = {
        {"a page", "publish", "", "https://garden.example/", false, "Roses & \"tulips\" 100%",
         "mailto:?subject=Roses%20%26%20%22tulips%22%20100%25&amp;body=https%3A%2F%2Fgarden."
         "example%2F%PAGE%"},
        {"the home page is the site's address", "publish", " ", "https://garden.example", true,
         "Welcome", "mailto:?subject=Welcome&amp;body=https%3A%2F%2Fgarden.example%2F"},
        {"a title in other letters, over lines", "preview", "", "garden.example", false,
         "Été\r\n  café <b>",
         "mailto:?subject=%C3%89t%C3%A9%20caf%C3%A9%20%3Cb%3E&amp;body=http%3A%2F%2F"
         "garden.example%2F%PAGE%"},
        {"no public address", "publish", "", "", false, "Roses", nullptr},
        {"no public address, previewed", "preview", "", "", false, "Roses", nullptr},
        {"the owner's address, disguised as a new site asks", "publish", "me@garden.example",
         "https://garden.example/", false, "Roses", "znvygb?zr#tneqra.rknzcyr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openShareSite(QLatin1String(c.mode));
        write("themedata.sharebox.email.account", QString::fromUtf8(c.account));
        write("host.remote_site", QString::fromUtf8(c.siteAddress));
        // put() is not used here, because the shared link is built from the page's file name and
        // title, and both have to be set on the run before the widget is placed.
        gen->BeginPage();
        TQxPageRun run(*gen);
        run.topic = c.home ? topic : second;
        run.sPageFN = site->GetPageFN(gen->Mode(), gen->Lang(), run.topic);
        run.sPageTitle = QString::fromUtf8(c.title);
        QString box = QStringLiteral("<div><!--sharebox--></div>");
        PutShareBox(run, box);
        // The facebook button shows that the box itself is still drawn and that just the e-mail
        // button was left out.
        if (!c.href) {
            EXPECT_FALSE(box.contains("alt=\"email\"")) << box.toStdString();
            EXPECT_TRUE(box.contains("alt=\"facebook\"")) << box.toStdString();
            continue;
        }
        QString href = QString::fromUtf8(c.href);
        href.replace("%PAGE%", run.sPageFN);
        EXPECT_TRUE(box.contains("<a href=\"" + href + "\"><img")) << box.toStdString();
        const MarkupReport report = CheckMarkup(box);
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList()) << box.toStdString();
    }

    // Hostile titles stay inside the address.
    openShareSite("publish");
    write("host.remote_site", "https://garden.example/");
    QStringList boxes;
    for (const HostileValue &v : HostileValues()) {
        gen->BeginPage();
        TQxPageRun run(*gen);
        run.topic = second;
        run.sPageFN = "t2.html";
        run.sPageTitle = v.value;
        QString box = QStringLiteral("<div><!--sharebox--></div>");
        PutShareBox(run, box);
        // Only the start is compared, as the rest depends on the title; the checker judges the
        // whole boxes afterwards.
        EXPECT_TRUE(box.contains("<a href=\"mailto:?subject=")) << box.toStdString();
        boxes << box;
    }
    const QList<MarkupReport> reports = CheckMarkups(boxes);
    ASSERT_EQ(reports.size(), boxes.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        EXPECT_EQ(reports[i].problems, QStringList()) << boxes[i].toStdString();
    }

    // The design view shows the button, inert, whatever it will lead to.
    openShareSite("design");
    write("host.remote_site", QString());
    const QString box = put(PutShareBox, "<!--sharebox-->");
    EXPECT_TRUE(box.contains("alt=\"email\"")) << box.toStdString();
}

// The design view shows the box's links inert: the handler that stops their click is the
// program's, and a design page runs it only with the page's key.
TEST_F(PageShareBoxTest, DesignLinks_StopTheirClickByAKeyedHandler)
{
    openShareSite("design");
    const QString box = put(PutShareBox, "<!--sharebox-->");
    const QString inert =
        "<a href=\"#\" data-znv-onclick=\"" + PageKeyMark(gen->PageKey()) + "return false;\">";
    // Seven is the number of networks openShareSite() switches on. The handler stands in a data
    // attribute and begins with the mark made from the page's key. In the next check the blank
    // before "onclick" matters: without it the text would also be found inside "data-znv-onclick".
    EXPECT_GE(box.count(inert), 7) << box.toStdString();
    EXPECT_FALSE(box.contains(" onclick=")) << box.toStdString();
}

TEST_F(PageShareBoxTest, HostileAccounts_OnlyWebAndMailAddresses)
{
    QStringList boxes;
    QStringList names;
    for (const char *mode : {"design", "preview", "publish"}) {
        openShareSite(mode);
        site->SetUseRSS(true);
        for (const HostileValue &v : HostileValues()) {
            // Both settings are run, because the e-mail address is written in a different form
            // with the disguise and without it.
            for (bool encrypt : {true, false}) {
                site->SetEncryptEmails(encrypt);
                for (const char *network : {"email", "facebook", "twitter", "linkedin", "pinterest",
                                            "youtube", "instagram"})
                    write(QStringLiteral("themedata.sharebox.%1.account").arg(network), v.value);
                const QString box = put(PutShareBox, "<div><!--sharebox--></div>");
                for (const QString &address : hrefs(box)) {
                    SCOPED_TRACE(address.toStdString());
                    // Allowed are web and mail addresses, the disguised form of "mailto:", the
                    // site's own feed and the "#" of design links. An empty address passes as
                    // well, since an account that yields no address may leave one.
                    static const QRegularExpression allowed(
                        QStringLiteral("^(https?://|mailto:|znvygb\\?|rss\\.xml$|#$)"));
                    EXPECT_TRUE(allowed.match(address).hasMatch() || address.isEmpty());
                }
                boxes << box;
                names << QStringLiteral("%1 %2 %3").arg(mode, v.what).arg(encrypt);
            }
        }
    }
    const QList<MarkupReport> reports = CheckMarkups(boxes, kHandlers);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        EXPECT_EQ(reports[i].problems, QStringList()) << boxes[i].toStdString();
    }
}

TEST_F(PageWidgetsTest, HostileTexts_LogoSearchPlaceholderAndAccountIcon)
{
    QStringList frames;
    QStringList names;
    for (const char *mode : {"design", "preview", "publish"}) {
        openShop(mode);
        site->SetSE_Type("basic");
        site->SetUseAccounts(true);
        for (const HostileValue &v : HostileValues()) {
            for (const char *path :
                 {"logo.lefttext", "logo.righttext", "logo.slogan", "searchbox.placeholder"})
                write(QStringLiteral("themedata.") + path, v.value);
            site->SetAccountsIcon(v.value);
            QString html = "<ul><li><!--logo--></li><li><!--searchbox--></li>"
                           "<li><!--button-login--></li></ul>";
            // Each widget replaces its own marker and the next one works on the result, so a
            // single frame carries all three to the checker. put() begins a new page every time,
            // which drops the scripts of the widget before; this test looks at the markup alone.
            for (TPut widget : {PutLogo, PutSearchBox, PutAccountButton})
                html = put(widget, html);
            EXPECT_TRUE(html.contains("<a id=\"logo\"")) << html.toStdString();
            EXPECT_TRUE(html.contains("<form id=\"searchbox\""));
            EXPECT_TRUE(html.contains("<li><a id=\"button-login\""));
            frames << html;
            names << QStringLiteral("%1 %2").arg(mode, v.what);
        }
    }
    const QList<MarkupReport> reports = CheckMarkups(frames, {}, {}, kAttributes);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        QStringList problems = reports[i].problems;
        // The design page's account button alerts through its own script address.
        if (names[i].startsWith("design")) {
            // removeAll() returns how many entries it took out. Exactly one is right here, so a
            // second script address in the frame would fail the test even though its text is the
            // same.
            EXPECT_EQ(problems.removeAll("script address in href of <a>"), 1);
        }
        EXPECT_EQ(problems, QStringList()) << frames[i].toStdString();
    }
}

TEST_F(PageWidgetsTest, Logo_DefaultTextsAndHomeAddress)
{
    openSite("preview");
    // The logo is placed on "t2" to show that its link leads to the home page and not to the page
    // at hand. No logo texts were written, so the built-in ones appear.
    const QString html = put(PutLogo, "<!--logo-->", TQxPageRef(second));
    EXPECT_EQ(html, "<a id=\"logo\" href=\"" + gen->PageFN(TQxPageRef(topic)) +
                        "\"><span id=\"logo-lt\">Web</span><span "
                        "id=\"logo-rt\">Site</span><br><span id=\"logo-sl\" "
                        "class=\"hidden-phone\">Powered by Zanvo</span></a>");
}

// Three slides: the first links to "t2", the others link nowhere.
class PageSliderTest : public PageWidgetsTest
{
protected:
    void openSlides(const QString &mode, int pageMode)
    {
        openSite(mode);
        // A slide is stored as image, text and link, parted by "@/@" and "@*@". The link part of
        // slide1 opens with three degree signs and leads to "t2". That of slide3 opens with three
        // superscript twos and binds the slide to the topic "t1", which is what page mode 2 goes
        // by. slide2 has an empty link part.
        TMemIniFile &ini = *site->FNewTheme->FHtmlIni;
        const QString topicLink = QString::fromUtf8("\u00B0\u00B0\u00B0");
        ini.WriteString("slider", "slide1",
                        "one.jpg@/@One@*@" + topicLink + "<a href=\"TOPIC_UID_t2\">");
        ini.WriteString("slider", "slide2", "two.jpg@/@Two@*@");
        ini.WriteString("slider", "slide3",
                        "three.jpg@/@Three@*@" + QString::fromUtf8("\u00B2\u00B2\u00B2") + "t1");
        ini.WriteInteger("slider", "PageMode", pageMode);
    }
    // Counts a slide wherever a class ending in "item" closes its tag and another tag follows at
    // once.
    int slides(const QString &html) { return html.count("item\"><"); }
};

TEST_F(PageSliderTest, PageModes_WhichPagesShowWhichSlides)
{
    // In mode 0 the slides belong to the home page alone. In mode 1 a page that a slide links to
    // gets just that slide, while the home page and special pages get all three. The link goes
    // when "t2" shows the slide that leads to "t2" itself, so links is false there; in mode 2 the
    // one bound slide has no link to begin with.
    struct Case
    {
        int pageMode;
        const char *page; // "home", "t2" (a slide links to it) or "special"
        int slides;       // 0: nothing in place of the marker
        bool links;
    } cases[] = {
        {0, "home", 3, true},
        {0, "t2", 0, false},
        {0, "special", 0, false},
        {1, "home", 3, true},
        {1, "t2", 1, false},
        {1, "special", 3, true},
        // Mode 2 shows the slides bound to the page's topic, the home page's on special pages.
        {2, "home", 1, false},
        {2, "t2", 0, false},
        {2, "special", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1, %2").arg(c.pageMode).arg(c.page).toStdString());
        openSlides("preview", c.pageMode);
        const QString page = QLatin1String(c.page);
        const TQxPageRef ref = page == "home" ? TQxPageRef(topic)
                               : page == "t2" ? TQxPageRef(second)
                                              : TQxPageRef::Special(2);
        gen->BeginPage();
        TQxPageRun run(*gen);
        run.topic = ref;
        // The ready code is seeded after BeginPage(), which would clear it, so put() cannot be
        // used. The seed shows that a page without slides leaves the scripts alone and that the
        // carousel's call is placed in front of what is there.
        gen->FGP_DocReadyJs = "ready();";
        QString html = "<div><!--slider--></div>";
        PutSlider(run, html);
        if (c.slides == 0) {
            EXPECT_EQ(html, "<div></div>");
            EXPECT_EQ(gen->FGP_DocReadyJs, "ready();");
            continue;
        }
        // A single slide gets no carousel call, so the start code is expected only from two slides
        // on.
        EXPECT_EQ(slides(html), c.slides) << html.toStdString();
        EXPECT_EQ(html.contains("<a href="), c.links) << html.toStdString();
        // The carousel starts before the page's own ready code.
        EXPECT_EQ(gen->FGP_DocReadyJs.startsWith("$(\"#main-carousel\").carousel("), c.slides > 1);
        EXPECT_TRUE(gen->FGP_DocReadyJs.endsWith("ready();"));
    }
    // A page no slide links to shows every slide in mode 1.
    openSlides("preview", 1);
    site->FNewTheme->FHtmlIni->WriteString("slider", "slide1", "one.jpg@/@One@*@");
    EXPECT_EQ(slides(put(PutSlider, "<!--slider-->", TQxPageRef(second))), 3);
}

} // namespace uqxPageWidgets_test
