/*
 * Takes a generated shop's checkout from cart to thanks page and checks what the customer sees,
 * what the browser stores and what is posted. The tests first change the site's XML data or the
 * settings and then build, because the scripts are written from that data. Browser tests pass a
 * script to flow or RunBrowserFlow and compare the JSON it returns; the run itself, such as its
 * dialogs, is read from the fixture's result. The remaining tests skip the browser: they read the
 * written scripts from the output folder and parse or evaluate them with node.
 */
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxSiteBuild.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPayment.h"
#include "model/uqxSite.h"

#include "support/BrowserFlow.h"
#include "support/CheckoutScript.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/ServedBuild.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

#include <utility>

namespace uqxCheckoutFlows_test {

using namespace Qt::StringLiterals;

// A value that would run or add markup if any part of the checkout wrote it as markup.
const QString kHostile = u"<img src=x onerror=alert(1)> & \"q\" </script><b>bold</b>"_s;

// The checkout of the build site's shop, run by a visitor in a browser, and the order form's
// checks run by node.
class CheckoutFlowsTest : public ServedBuildTest
{
protected:
    // A custom field of the order form (dotted paths below "formfield").
    void addField(const QList<std::pair<QString, QString>> &values)
    {
        // The new field is added after the existing ones, so fields appear in the form in the
        // order of the calls. FieldList_UnknownTypeWordsShowAsTextFields relies on this when it
        // reads the last three rows.
        TXMLTag *field = site->FXMLData->FindTag(u"site.shopcart.order.form.formfields"_s, true)
                             ->AddChild(u"formfield"_s);
        // Values are written as strings whatever they mean, so a flag is given as "1".
        for (const auto &[path, value] : values)
            field->WriteString(path, value);
    }

    // Builds the site in preview without serving it; the output folder.
    QString buildPreview()
    {
        // EXPECT is used because googletest's ASSERT needs a function that returns void. A failed
        // build is therefore reported, but the folder is still returned and the caller goes on
        // with whatever it holds.
        TNKSilentProgress progress;
        TQxSiteBuildReport report;
        EXPECT_TRUE(site->GenerateSite(u"preview"_s, progress, QString(), &report));
        return site->FDirOutputPreview;
    }

    // A file that cannot be opened gives the same empty text as an empty file. A caller that must
    // tell a missing script from a good one has to check for emptiness itself, as checkAll does.
    static QString readText(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// A text as a script string literal.
QString ScriptText(const QString &text)
{
    // A Qt JSON document holds an array or an object at its top, so the text is wrapped in an
    // array of one and the brackets are cut off again: Abc becomes ["Abc"] and then "Abc", with
    // its quotes. The compact form matters, since added line breaks or indents would leave more
    // than one character to cut at each end.
    const QString array =
        QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}

using CheckoutScript::kFillCart;
using CheckoutScript::kFillForm;

// One visit covers the whole checkout: step 1 is the cart, 2 the form, 3 delivery, 4 payment and 5
// the summary. The script only collects values; the checks are made afterwards in C++, so one
// failed expectation does not hide the others.
TEST_F(CheckoutFlowsTest, Preview_StepsCheckTheFormAndEndWithTheAlertWithoutSending)
{
    // No id is given here, so it comes from the label: "Delivery date" is found in the page as
    // deliverydate.
    addField({{u"type"_s, u"input"_s},
              {u"label"_s, u"Delivery date"_s},
              {u"validator.type"_s, u"dateus"_s},
              {u"required"_s, u"1"_s}});
    // The word in double parentheses at the end of the label sets the field's id, so the script
    // can find it as gift. The label is expected in the page without that part. The field is
    // optional and has a default value, which matters for the checks of the empty form.
    addField({{u"type"_s, u"input"_s},
              {u"label"_s, kHostile + u" ((gift))"_s},
              {u"hint.text"_s, kHostile},
              {u"defaultvalue"_s, kHostile}});
    site->FXMLData->WriteString(u"site.shopcart.order.intro"_s, kHostile);
    site->FXMLData->WriteBool(u"site.shopcart.order.form.showcustomfields"_s, true);

    // Where the step should change, the script calls next with the expected number; where the form
    // must refuse, it clicks the button directly and reads the errors. fillForm leaves the sale
    // terms unticked, so the script ticks them itself. The form is refused twice, first empty and
    // then with bad values, and only the bad entries are corrected before going on.
    const QJsonObject r = flow(u"preview"_s, kFillCart + kFillForm + uR"JS(
await h.goto("_checkout.html");
await fill();
const cartStep = await page.evaluate(() => ({
  titles: $(".qxsc-co-stepper .qxsc-co-title").map(function () { return $(this).text(); }).get(),
  done: $(".qxsc-co-stepper li").map(function () { return this.style.borderTopColor; }).get()
}));
await next(2);
const shown = await page.evaluate(() => ({
  label: $(".qxsc-cf-row[data-field='gift'] .qxsc-cf-text").text(),
  hint: $(".qxsc-cf-row[data-field='gift'] .qxsc-cf-hint").text(),
  value: $("#qxsc_cf_gift").val(),
  notice: $(".qxsc-co-notice").text(),
  markup: document.querySelectorAll("#div_co img, #div_co b, #div_co script").length
}));
const picker = await page.evaluate(() => !!$("#qxsc_cf_deliverydate").data("daterangepicker"));
await page.click(".qxsc-co-next");
const empty = await errors();
await fillForm("ada@example");
await type("deliverydate", "13/45/2026");
// Leaving the date field closes its calendar, which would cover the buttons.
await page.keyboard.press("Tab");
await page.click(".qxsc-co-next");
const wrong = await errors();
const stillForm = await page.evaluate(() => $(".qxsc-co").attr("data-step"));
await type("email", "ada@example.com");
await type("deliverydate", "12/24/2026");
await page.keyboard.press("Tab");
await page.click("input[name='saleterms']");
await next(3);
const modes = await page.evaluate(() => $(".qxsc-dm-mode").map(function () {
  return $(this).attr("data-uid") + " " + $(this).find(".qxsc-dm-name").text(); }).get());
await next(4);
const payments = await page.evaluate(() => $(".qxsc-pm-mode").map(function () {
  return $(this).attr("data-id"); }).get());
await page.click(".qxsc-pm-mode:last-child input");
await next(5);
const summary = await page.evaluate(() => ({
  lines: $(".qxsc-vo-line").length,
  email: $(".qxsc-vo-field[data-field='email'] .qxsc-vo-fvalue").text(),
  gift: $(".qxsc-vo-field[data-field='gift'] .qxsc-vo-fvalue").text()
}));
await page.click(".qxsc-co-validate");
await h.waitFor(".qxsc-co-thanks");
const thanks = await page.evaluate(() => ({
  oid: $(".qxsc-co-oid strong").text(),
  payment: $(".qxsc-co-payment .qxsc-pw").attr("data-pm"),
  // The wire transfer's own payment script draws its part into the mode's box.
  drawn: $("#qxsc_pw_p0001 .sc-offline .sc-offline-confirm").length,
  message: $(".qxsc-co-thanksmsg").text(),
  hint: $(".qxsc-pw-hint").text(),
  count: QXSC.cart.count()
}));
// What the payment scripts learn of the order, and the end of the checkout they report.
const payment = await page.evaluate(() => {
  const info = sc_order_info();
  sc_order_confirm();
  return { info, done: $(".qxsc-co-payment .qxsc-pw-done").text(),
    thanks: QXSC_VALIDATE.VO_STR_THANKS,
    total: QXSC.store.getJSON("last", {}).total };
});
// The printable order of the order just taken.
await page.evaluate(() => { window.print = () => { window.printed = true; }; });
await page.click(".qxsc-co-print");
const printed = await page.evaluate(() => ({
  printed: window.printed === true,
  oid: $("#qxsc_print .qxsc-print-oid").text(),
  lines: $("#qxsc_print .qxsc-vo-line").length,
  gift: $("#qxsc_print .qxsc-vo-field[data-field='gift'] .qxsc-vo-fvalue").text(),
  markup: document.querySelectorAll("#qxsc_print img:not(.qxsc-print-logo), #qxsc_print b").length
}));
return { cartStep, shown, picker, empty, wrong, stillForm, modes, payments, summary, thanks,
  payment, printed, posted };
)JS"_s);

    // Every step is listed; the first is done, the others wait.
    EXPECT_EQ(JsonStrings(r[u"cartStep"_s].toObject()[u"titles"_s]).size(), 5);
    const QStringList colours = JsonStrings(r[u"cartStep"_s].toObject()[u"done"_s]);
    // Stops the test here if a step is missing, since the lines below index up to 4.
    ASSERT_EQ(colours.size(), 5);
    // Colours are compared with each other and not with fixed values, so the test does not depend
    // on the shop's colour scheme.
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_EQ(colours[1], colours[4]);

    // The merchant's texts show as they were typed.
    const QJsonObject shown = r[u"shown"_s].toObject();
    EXPECT_EQ(shown[u"label"_s].toString(), kHostile);
    EXPECT_EQ(shown[u"hint"_s].toString(), kHostile);
    EXPECT_EQ(shown[u"value"_s].toString(), kHostile);
    EXPECT_EQ(shown[u"notice"_s].toString(), kHostile);
    // A parsed tag would already be missing from the texts above, as jQuery's text() returns
    // characters only. This count also catches img, b or script elements that ended up anywhere
    // else in the checkout's box.
    EXPECT_EQ(shown[u"markup"_s].toInt(), 0);

    // An empty form names every required field; a bad address and a bad date stop it too.
    const QStringList empty = JsonStrings(r[u"empty"_s]);
    // Only the presence of these ids is checked, so another required field in the list does not
    // break the test. The gift field must be absent, being optional and already filled with its
    // default.
    for (const QString &id : {u"email"_s, u"firstname"_s, u"lastname"_s, u"address1"_s, u"city"_s,
                              u"zip"_s, u"deliverydate"_s, u"saleterms"_s})
        EXPECT_TRUE(empty.contains(id)) << id.toStdString();
    EXPECT_FALSE(empty.contains(u"gift"_s));
    // This list is exact, in form order: "ada@example" has no dot in its domain, 13/45/2026 has no
    // such month or day, and the terms are still unticked. A name or address field here would mean
    // that a filled field was refused.
    EXPECT_EQ(JsonStrings(r[u"wrong"_s]),
              QStringList({u"email"_s, u"deliverydate"_s, u"saleterms"_s}));
    EXPECT_EQ(r[u"stillForm"_s].toString(), u"2"_s);

    // The ampersand must come back as a single character; a text escaped twice would read "&amp;"
    // here.
    EXPECT_EQ(JsonStrings(r[u"modes"_s]), QStringList({u"post1 Post & parcel"_s}));
    // With two modes the script's click on the last one is a real choice. The thanks page must
    // then show p0001, whereas the publish test leaves the payment step untouched and gets p0000.
    EXPECT_EQ(JsonStrings(r[u"payments"_s]).size(), 2);
    const QJsonObject summary = r[u"summary"_s].toObject();
    EXPECT_EQ(summary[u"lines"_s].toInt(), 1);
    EXPECT_EQ(summary[u"email"_s].toString(), u"ada@example.com"_s);
    EXPECT_EQ(summary[u"gift"_s].toString(), kHostile);

    // The preview says it sends nothing, and sends nothing; the thanks page follows.
    ASSERT_EQ(result.dialogs.size(), 1);
    EXPECT_TRUE(result.dialogs[0].startsWith(u"PREVIEW MODE :"_s))
        << result.dialogs[0].toStdString();
    EXPECT_EQ(JsonStrings(r[u"posted"_s]), QStringList());
    const QJsonObject thanks = r[u"thanks"_s].toObject();
    // The browser makes this number itself, as nothing is sent in preview. The shape is eight
    // digits, six digits and four capitals, for example 12345678-123456-ABCD.
    EXPECT_TRUE(
        thanks[u"oid"_s].toString().contains(QRegularExpression(u"^\\d{8}-\\d{6}-[A-Z]{4}$"_s)))
        << thanks[u"oid"_s].toString().toStdString();
    EXPECT_EQ(thanks[u"payment"_s].toString(), u"p0001"_s);
    EXPECT_EQ(thanks[u"drawn"_s].toInt(), 1);
    // The thanks and the payment hint name the order, its customer and its total.
    const QString message = thanks[u"message"_s].toString();
    EXPECT_TRUE(message.contains(thanks[u"oid"_s].toString())) << message.toStdString();
    EXPECT_TRUE(message.contains(u"ada@example.com"_s)) << message.toStdString();
    // The order's details are filled into the merchant's text, so a brace left in it would be a
    // placeholder that was not replaced.
    EXPECT_FALSE(message.contains(u'{')) << message.toStdString();
    const QString hint = thanks[u"hint"_s].toString();
    EXPECT_TRUE(hint.contains(u'$')) << hint.toStdString();
    EXPECT_FALSE(hint.contains(u'{')) << hint.toStdString();
    // Taking the order empties the cart. What the payment scripts and the printout need afterwards
    // must therefore come from the stored order, not from the cart.
    EXPECT_EQ(thanks[u"count"_s].toInt(), 0);

    const QJsonObject payment = r[u"payment"_s].toObject();
    const QJsonObject info = payment[u"info"_s].toObject();
    EXPECT_EQ(info[u"id"_s].toString(), thanks[u"oid"_s].toString());
    EXPECT_TRUE(info[u"label"_s].toString().endsWith(thanks[u"oid"_s].toString()));
    // Makes the next comparison meaningful: without it, a missing total would count as 0 here.
    EXPECT_GT(payment[u"total"_s].toDouble(), 0);
    // The stored total is a number, while the payment scripts get a text with two decimals, so
    // 12.5 must reach them as "12.50".
    EXPECT_EQ(info[u"total"_s].toString(), QString::number(payment[u"total"_s].toDouble(), 'f', 2));
    // When a payment script reports the end of the checkout, its box shows the same filled-in
    // thanks as the page, not the raw text with its placeholders.
    EXPECT_EQ(payment[u"done"_s].toString(), message);

    // The date field has the page's date picker; the printable order shows the order taken.
    EXPECT_TRUE(r[u"picker"_s].toBool());
    const QJsonObject printed = r[u"printed"_s].toObject();
    // The script replaced window.print with a function that sets a flag, so this proves the button
    // reached the print call without opening a print dialog.
    EXPECT_TRUE(printed[u"printed"_s].toBool());
    EXPECT_TRUE(printed[u"oid"_s].toString().endsWith(thanks[u"oid"_s].toString()));
    EXPECT_EQ(printed[u"lines"_s].toInt(), 1);
    EXPECT_EQ(printed[u"gift"_s].toString(), kHostile);
    EXPECT_EQ(printed[u"markup"_s].toInt(), 0);
}

// The Arabic checkout, with the readable scripts that a build without obfuscated shop scripts
// ([General] "SCObf" off) writes: they behave as the obfuscated ones.
// A shop that is paid only through the form and script its payment provider gave the merchant:
// the code runs on the thanks page, line comments and all, and reads the order it is for.
TEST_F(CheckoutFlowsTest, OwnPaymentCode_RunsOnTheThanksPageWithTheOrder)
{
    // All other modes are removed, so the script's plain ".qxsc-pm-mode input" can only hit the
    // one added below. The pointer is checked with ASSERT because the next line uses it.
    TXMLTag *payments = site->FXMLData->FindTag(u"site.shopcart.payments"_s);
    ASSERT_NE(payments, nullptr);
    payments->Clear();
    const QString preset =
        QString::fromUtf8(ReadBytes(ShopTemplatesFolder() + u"pm.custpayscript-en.xml"_s));
    // The preset is parsed from its payment tag on, which leaves out whatever stands before that
    // tag in the file. The result must be checked, since the code written next belongs to a mode
    // that was read completely.
    TXMLTag *mode = payments->AddChild(u"payment"_s);
    ASSERT_TRUE(mode->ParseXML(preset.mid(preset.indexOf(u"<payment>"_s))));
    // The line breaks are part of the test. If they were lost on the way to the page, the "//"
    // comment would swallow the assignment after it and the amount would stay empty.
    mode->WriteString(u"user_script.script_code"_s,
                      u"<form id=\"provider\"><input name=\"amount\"></form>\r\n"
                      u"<script>// the amount of the order\r\n"
                      u"document.getElementById(\"provider\").amount.value = "
                      u"sc_order_info().total;</script>"_s);

    const QJsonObject r = flow(u"preview"_s, kFillCart + kFillForm + uR"JS(
await h.goto("_checkout.html");
await fill();
await next(2);
await fillForm("ada@example.com");
await page.click("input[name='saleterms']");
await next(3);
await next(4);
await page.click(".qxsc-pm-mode input");
await next(5);
await page.click(".qxsc-co-validate");
await h.waitFor(".qxsc-co-thanks");
return await page.evaluate(() => ({
  amount: $("#provider input[name='amount']").val(),
  total: sc_order_info().total
}));
)JS"_s);
    // Checked first because two empty texts would also be equal, and the comparison below would
    // pass without any order.
    EXPECT_FALSE(r[u"total"_s].toString().isEmpty());
    EXPECT_EQ(r[u"amount"_s].toString(), r[u"total"_s].toString());
}

TEST_F(CheckoutFlowsTest, Arabic_CheckoutIsRightToLeftWithItsOwnTexts)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // Must be set before flow, as the setting decides how the scripts are written during the
    // build.
    settings.WriteBool(u"General"_s, u"SCObf"_s, false);
    // The settings belong to the program and outlive this test, so the key is removed again on
    // every way out, including a failed ASSERT. It is deleted, not set back to an earlier value,
    // so later tests run with the default.
    const auto restore = qScopeGuard([&] { settings.DeleteKey(u"General"_s, u"SCObf"_s); });
    // The wait for the navigation starts together with backToShop; started afterwards, it could
    // miss a page change that was already over. The readable build is recognised by a function
    // name with its original spacing.
    const QJsonObject r = flow(u"preview"_s, kFillCart + kFillForm + uR"JS(
const readable = (await (await fetch(base + "_qxsc/qxsc.checkout-ar.js")).text())
  .includes("function backToShop()");
await h.goto("_checkout-ar.html");
await fill();
const first = await page.evaluate(() => ({
  dir: $(".qxsc-co").attr("dir"),
  titles: $(".qxsc-co-stepper .qxsc-co-title").map(function () { return $(this).text(); }).get(),
  steps: QXSC_CHECKOUT.CO_STEPS.map((s) => s[1])
}));
await next(2);
const form = await page.evaluate(() => $("form.qxsc-custform").attr("dir"));
await fillForm("ada@example.com");
await page.click("input[name='saleterms']");
await next(3);
const modes = await page.evaluate(() => $(".qxsc-dm-name")
  .map(function () { return $(this).text(); }).get());
// Back to the shop: the Arabic catalogue.
await Promise.all([page.waitForNavigation(), page.evaluate(() => QXSC.checkout.backToShop())]);
return { readable, first, form, modes, back: await page.evaluate(() => location.pathname) };
)JS"_s);
    EXPECT_TRUE(r[u"readable"_s].toBool());
    const QJsonObject first = r[u"first"_s].toObject();
    EXPECT_EQ(first[u"dir"_s].toString(), u"rtl"_s);
    EXPECT_EQ(r[u"form"_s].toString(), u"rtl"_s);
    // The titles are compared with the page's own step table, so the Arabic words need not be
    // repeated here. The size check below rules out that both lists are empty.
    EXPECT_EQ(JsonStrings(first[u"titles"_s]), JsonStrings(first[u"steps"_s]));
    EXPECT_EQ(JsonStrings(first[u"titles"_s]).size(), 5);
    EXPECT_EQ(JsonStrings(r[u"modes"_s]), QStringList({u"البريد"_s}));
    EXPECT_TRUE(r[u"back"_s].toString().endsWith(u"-ar.html"_s))
        << r[u"back"_s].toString().toStdString();
}

TEST_F(CheckoutFlowsTest, Publish_PostsChoicesToTheOrderServiceAndNoAmounts)
{
    // The build and the run are separate here, unlike in flow, because the order service has to be
    // put into the output folder between them. Writing it after the build also means the build
    // cannot replace it.
    const QString base = buildAndServe(*site, u"publish"_s);
    ASSERT_FALSE(base.isEmpty());
    // A stand-in for the order service that records what it receives and refuses the first
    // order.
    const QString record = filePath(u"posts.jsonl"_s);
    QString quoted = record;
    // The path goes into a single-quoted PHP string, where the backslash and the quote need
    // escaping. Backslashes come first; in the other order the ones added before quotes would be
    // doubled. C:\it's becomes C:\\it\'s.
    quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    const QString service = site->FDirOutputPublish + u"_iserv/qxsc/o2m.php"_s;
    QDir().mkpath(QFileInfo(service).absolutePath());
    QFile php(service);
    ASSERT_TRUE(php.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The record file is also the service's memory. The first post finds no file, so it is refused
    // with "busy"; the second finds it and is accepted. The test for the file must come before the
    // write that creates it. Each post is appended as one line of JSON.
    php.write(uR"PHP(<?php
$first = !file_exists('RECORD');
file_put_contents('RECORD', json_encode($_POST) . "\n", FILE_APPEND);
header('Content-Type: application/json');
echo json_encode($first ? ['ok' => false, 'error' => 'busy']
                        : ['ok' => true, 'oid' => 'S-' . ($_POST['oid'] ?? '')]);
)PHP"_s.replace(u"RECORD"_s, quoted)
                  .toUtf8());
    // Closing writes out what is still buffered, so the server finds the whole script when the
    // browser posts.
    php.close();

    // Before the real order, the script tries three order addresses: the same port under another
    // host name, an address without a scheme, and a javascript: one that still ends in o2m.php.
    // Then it restores the real address and clicks twice, for the refusal and the acceptance. The
    // coupon is put directly into the stored order, from which it must reach the post.
    result =
        RunBrowserFlow(u"h.allowFailedRequest(\"/_frame/\");\n"_s + kFillCart + kFillForm + uR"JS(
await h.goto("_checkout.html");
await fill();
// The coupon as the customer typed it.
await page.evaluate(() => {
  const order = QXSC.store.getJSON("order", {});
  order.cpn = "spring";
  QXSC.store.setJSON("order", order);
});
await next(2);
await fillForm("ada@example.com");
await page.click("input[name='saleterms']");
await next(3);
await next(4);
await next(5);
// An order address of another origin is refused before anything is sent.
const foreign = await page.evaluate(async (host) => {
  const kept = QXSC_VALIDATE.URL_O2MSCRIPT;
  const answers = [];
  for (const address of ["http://" + host + ":" + location.port + "/_iserv/qxsc/o2m.php",
    "//elsewhere.example/o2m.php", "javascript:alert(1)//o2m.php"]) {
    QXSC_VALIDATE.URL_O2MSCRIPT = address;
    answers.push(await new Promise((done) => QXSC.validate.send(done)));
  }
  QXSC_VALIDATE.URL_O2MSCRIPT = kept;
  return answers.map((a) => a.ok);
}, h.testHost);
const postedBefore = posted.length;
await page.click(".qxsc-co-validate");
await h.waitFor(".qxsc-co-problem");
const refused = await page.evaluate(() => ({
  shown: $(".qxsc-co-problem").text(),
  expected: QXSC_VALIDATE.VO_ERR_MSG,
  count: QXSC.cart.count(),
  step: $(".qxsc-co").attr("data-step")
}));
await page.click(".qxsc-co-validate");
await h.waitFor(".qxsc-co-thanks");
return { foreign, postedBefore, refused, posted,
  oid: await page.evaluate(() => $(".qxsc-co-oid strong").text()) };
)JS"_s,
                       base, 90000);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.dialogs, QStringList());

    const QJsonObject r = result.result.toObject();
    EXPECT_EQ(r[u"foreign"_s].toArray(), QJsonArray({false, false, false}));
    // Counted after the three foreign addresses and before the first click, so it shows they were
    // refused without any request.
    EXPECT_EQ(r[u"postedBefore"_s].toInt(), 0);
    EXPECT_EQ(JsonStrings(r[u"posted"_s]).size(), 2);

    // A refused order keeps the customer on the summary with the cart as it was.
    const QJsonObject refused = result.result.toObject()[u"refused"_s].toObject();
    EXPECT_FALSE(refused[u"expected"_s].toString().isEmpty());
    EXPECT_EQ(refused[u"shown"_s].toString(), refused[u"expected"_s].toString());
    // The count is of pieces, not lines: the cart has one line with quantity 2.
    EXPECT_EQ(refused[u"count"_s].toInt(), 2);
    EXPECT_EQ(refused[u"step"_s].toString(), u"5"_s);

    const QStringList posts = readText(record).split(u'\n', Qt::SkipEmptyParts);
    // The text after the last line break is empty and was skipped, so two posts give two entries.
    // The second one, read below, is the accepted order.
    ASSERT_EQ(posts.size(), 2);
    const QJsonObject post = QJsonDocument::fromJson(posts[1].toUtf8()).object();
    QStringList names = post.keys();
    names.sort();
    // The list is exact, so a field added to the post fails here until it is listed too.
    EXPECT_EQ(names, QStringList({u"country"_s, u"cpn"_s, u"ctr"_s, u"cust"_s, u"dm"_s, u"dz"_s,
                                  u"lang"_s, u"lines"_s, u"oid"_s, u"pm"_s, u"state"_s}));
    // The code sent by the page must equal the one the generator computes from the same site data.
    EXPECT_EQ(post[u"ctr"_s].toString(), MakeOrderCheckCode(*site));
    EXPECT_EQ(post[u"lang"_s].toString(), u"en"_s);
    EXPECT_EQ(post[u"country"_s].toString(), u"US"_s);
    EXPECT_EQ(post[u"dm"_s].toString(), u"post1"_s);
    EXPECT_EQ(post[u"dz"_s].toString(), u"0"_s);
    EXPECT_EQ(post[u"pm"_s].toString(), u"p0000"_s);
    EXPECT_EQ(post[u"cpn"_s].toString(), u"spring"_s);
    // The lines travel as JSON text inside a form field, so they need a second parse after that of
    // the post. The customer's data below is packed the same way.
    const QJsonArray lines = QJsonDocument::fromJson(post[u"lines"_s].toString().toUtf8()).array();
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject line = lines[0].toObject();
    EXPECT_EQ(line[u"p"_s].toString().size(), 6);
    EXPECT_FALSE(line[u"v"_s].toString().isEmpty());
    EXPECT_EQ(line[u"q"_s].toInt(), 2);
    const QJsonObject cust = QJsonDocument::fromJson(post[u"cust"_s].toString().toUtf8()).object();
    EXPECT_EQ(cust[u"email"_s].toString(), u"ada@example.com"_s);
    EXPECT_EQ(cust[u"lastname"_s].toString(), u"Lovelace"_s);
    // Nothing the service could take for an amount travels with the order.
    for (const QString &name : post.keys())
        EXPECT_FALSE(name.contains(u"total"_s) || name.contains(u"price"_s)) << name.toStdString();
    // The loop above sees only the names of the outer fields. Searching the raw line also covers
    // what is packed inside lines and cust.
    EXPECT_FALSE(posts[1].contains(u"total"_s) || posts[1].contains(u"price"_s));
    // The thanks page shows the number the service gave.
    EXPECT_EQ(result.result.toObject()[u"oid"_s].toString(), u"S-"_s + post[u"oid"_s].toString());
}

TEST_F(CheckoutFlowsTest, Billing_ASecondAddressIsCheckedAndGivesTheDeliveryPlace)
{
    // Adds the second address, whose fields have names starting with "ship_". They stay hidden
    // until the customer ticks ship_used.
    site->FXMLData->WriteBool(u"site.shopcart.order.form.billingform.used"_s, true);
    site->FXMLData->WriteBool(u"site.shopcart.order.form.mandatory_marker"_s, true);
    // Setting a select's value from a script fires no event, so the change event of the country is
    // sent by hand to let the page react. The state is then taken from the last option of its list
    // and returned for the comparison.
    const QJsonObject r = flow(u"preview"_s, kFillCart + kFillForm + uR"JS(
await h.goto("_checkout.html");
await fill();
await next(2);
await fillForm("ada@example.com");
await page.click("input[name='saleterms']");
const closed = await page.evaluate(() => ({
  hidden: $(".qxsc-cf-shipping").is(":hidden"),
  marks: $(".qxsc-cf-row[data-field='lastname'] .qxsc-cf-mark").length
}));
await page.click("input[name='ship_used']");
await page.click(".qxsc-co-next");
const missing = await errors();
await type("ship_firstname", "Charles");
await type("ship_lastname", "Babbage");
await type("ship_address1", "2 Side Road");
await type("ship_city", "Toronto");
await type("ship_zip", "M5V");
await page.$eval("#qxsc_cf_ship_country", (e) => {
  e.value = "US";
  e.dispatchEvent(new Event("change"));
});
// The second address's state: the one the order is delivered to.
const other = await page.$eval("#qxsc_cf_ship_state", (e) => {
  e.value = e.options[e.options.length - 1].value;
  return e.value;
});
await next(3);
const stored = await page.evaluate(() => {
  const o = QXSC.store.getJSON("order", {});
  return { state: o.state, billing: o.cust.state, shipTo: o.cust.ship_lastname };
});
return { closed, missing, stored, other };
)JS"_s);
    const QJsonObject closed = r[u"closed"_s].toObject();
    EXPECT_TRUE(closed[u"hidden"_s].toBool());
    EXPECT_EQ(closed[u"marks"_s].toInt(), 1);
    const QStringList missing = JsonStrings(r[u"missing"_s]);
    EXPECT_TRUE(missing.contains(u"ship_lastname"_s));
    // The first address was filled in before, so only fields of the second may be reported. This
    // shows that lastname and ship_lastname are checked separately.
    EXPECT_FALSE(missing.contains(u"lastname"_s));
    const QJsonObject stored = r[u"stored"_s].toObject();
    // The state must not be empty, or the comparison below could pass with no state chosen at all.
    // The first address's state is empty, so a filled order state can only come from the second
    // address.
    EXPECT_FALSE(r[u"other"_s].toString().isEmpty());
    EXPECT_EQ(stored[u"state"_s].toString(), r[u"other"_s].toString());
    EXPECT_EQ(stored[u"billing"_s].toString(), QString());
    EXPECT_EQ(stored[u"shipTo"_s].toString(), u"Babbage"_s);
}

TEST_F(CheckoutFlowsTest, Scripts_ParseInEveryModeWithHostileTexts)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // All values are joined into one text, so a single build per mode covers them. A failure names
    // the mode and the script, not the value that caused it.
    QString all;
    for (const HostileValue &hostile : HostileValues())
        all += hostile.value + u' ';
    site->FXMLData->WriteString(u"site.shopcart.order.intro"_s, all);
    addField({{u"type"_s, u"input"_s},
              {u"label"_s, all},
              {u"hint.text"_s, all},
              {u"defaultvalue"_s, all}});
    // The list and the switch message are further ways for a merchant's text to get into a script,
    // besides label, hint and default value.
    addField({{u"type"_s, u"popuplist"_s}, {u"label"_s, u"List"_s}, {u"list"_s, all}});
    addField({{u"type"_s, u"onoff"_s}, {u"label"_s, u"Switch"_s}, {u"onoff_msg"_s, all}});

    const QStringList scripts = {u"qxsc.checkout"_s, u"qxsc.custform"_s, u"qxsc.delmode"_s,
                                 u"qxsc.paymode"_s,  u"qxsc.validate"_s, u"qxsc.paywith"_s};
    // An ASSERT inside a lambda leaves only the lambda, so a missing script ends the check of this
    // folder while the later modes still run. The emptiness check is needed because an empty file
    // has no syntax error.
    const auto checkAll = [&](const QString &folder, const QString &mode) {
        for (const QString &name : scripts) {
            SCOPED_TRACE((mode + u' ' + name).toStdString());
            const QString path = folder + u"_qxsc/"_s + name + u".js"_s;
            ASSERT_FALSE(readText(path).isEmpty());
            EXPECT_EQ(NodeSyntaxError(path), QString());
        }
    };
    // The design view: before any build with the readable scripts, after one with the
    // obfuscated ones.
    const auto design = [&](const QString &when) {
        // Each design run gets its own folder, so the second one cannot pass on files left by the
        // first.
        site->FDirOutput = filePath(u"design-"_s + when + u"/"_s);
        TQxGenerator gen(*site, u"design"_s);
        GenerateCartFiles(gen);
        checkAll(site->FDirOutput, u"design "_s + when);
        const QString validate = readText(site->FDirOutput + u"_qxsc/qxsc.validate.js"_s);
        // These checks look for exact text, spacing included: "if (true)" would not match. The
        // design view must not carry the preview's alert, but it does carry the printable order.
        EXPECT_FALSE(validate.contains(u"PREVIEW_ALERT"_s) || validate.contains(u"PREVIEW MODE"_s));
        EXPECT_TRUE(validate.contains(u"\"qxsc_print\""_s));
        EXPECT_TRUE(
            readText(site->FDirOutput + u"_qxsc/qxsc.delmode.js"_s).contains(u"if(true)"_s));
    };
    // The order of these three calls is the point of the test: the second design run shows that a
    // complete preview build in between does not spoil the generator's later output.
    design(u"first"_s);
    checkAll(buildPreview(), u"preview"_s);
    design(u"after"_s);
}

TEST_F(CheckoutFlowsTest, FieldList_UnknownTypeWordsShowAsTextFields)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // The ids again come from the labels, lower-cased and without the space: "myWidget field"
    // becomes mywidgetfield.
    for (const char *word : {"myWidget", "otherWidget"})
        addField({{u"type"_s, QString::fromLatin1(word)},
                  {u"label"_s, QString::fromLatin1(word) + u" field"_s}});
    addField({{u"type"_s, u"input"_s}, {u"label"_s, u"After"_s}});
    const QString folder = buildPreview();
    // The common script comes first, as the form script builds on it. The line break between them
    // keeps a comment at the end of the first from running into the second.
    const QString script = readText(folder + u"_qxsc/qxsc.common.js"_s) + u"\n"_s +
                           readText(folder + u"_qxsc/qxsc.custform.js"_s);
    // The unknown word is written without quotes, as a name and not as a string. The script must
    // therefore give that name a value, or evaluating the table would stop with a reference error.
    ASSERT_TRUE(script.contains(u", myWidget, "_s));
    QString error;
    const QJsonArray v = NodeValues(script,
                                    {u"QXSC_CUSTFORM.CI_FIELDS.map((r) => r[0]).join(' ')"_s,
                                     u"QXSC_CUSTFORM.CI_FIELDS.map((r) => r[3]).slice(-3)"_s,
                                     u"QXSC.custform.fields().slice(-3).map((f) => f.type)"_s,
                                     u"typeof CIF_TYPE_EDIT"_s},
                                    &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(v.size(), 4);
    EXPECT_TRUE(v[0].toString().endsWith(u"notes mywidgetfield otherwidgetfield after"_s))
        << v[0].toString().toStdString();
    // The unknown words stand for themselves; the rows read as text fields.
    EXPECT_EQ(JsonStrings(v[1]).mid(0, 2), QStringList({u"myWidget"_s, u"otherWidget"_s}));
    const QJsonArray types = v[2].toArray();
    ASSERT_EQ(types.size(), 3);
    // The last row is a real input field, so getting 2 for all three means the unknown types are
    // read exactly like a text field.
    EXPECT_EQ(types[0].toInt(), 2);
    EXPECT_EQ(types[1].toInt(), 2);
    EXPECT_EQ(types[2].toInt(), 2);
    EXPECT_EQ(v[3].toString(), u"number"_s);
}

TEST_F(CheckoutFlowsTest, Validators_TableOfValuesPassOrFail)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // The extra settings are taken by value and the common ones put in front of them, giving type,
    // label, validator and then the extras. The label repeats the id in double parentheses, so the
    // cases can name the field directly.
    const auto input = [this](const char *id, const char *validator,
                              QList<std::pair<QString, QString>> more = {}) {
        const QString name = QString::fromLatin1(id);
        more.prepend({u"validator.type"_s, QString::fromLatin1(validator)});
        more.prepend({u"label"_s, name + u" (("_s + name + u"))"_s});
        more.prepend({u"type"_s, u"input"_s});
        addField(more);
    };
    input("alpha", "alphabetic");
    input("alnum", "alphanumeric");
    input("digits", "numeric");
    input("dec", "decimal");
    input("clock", "time");
    input("web", "url");
    input("mail", "email");
    input("day", "dateus");
    input("span", "daterange");
    input("sized", "none", {{u"validator.minlen"_s, u"3"_s}, {u"validator.maxlen"_s, u"5"_s}});
    input("must", "none", {{u"required"_s, u"1"_s}});

    // A value passes when problemOf returns an empty text. The id may also be a built-in field
    // such as email, which is not added above.
    struct Case
    {
        const char *id;
        const char *value;
        bool passes;
    };
    // Passing and failing values sit close together: 02/29/2028 exists in a leap year while
    // 02/30/2027 never does, and a length of 3 is accepted for limits 3 to 5 while 2 and 6 are
    // not. An empty value passes in an optional field, even with a minimum length, and fails only
    // where the field is required.
    const Case cases[] = {
        {"alpha", "Abc", true},
        {"alpha", "Ab1", false},
        {"alnum", "Ab1", true},
        {"alnum", "Ab 1", false},
        {"digits", "0123", true},
        {"digits", "12a", false},
        {"dec", "-1.5e3", true},
        {"dec", "1,5", false},
        {"clock", "23:59", true},
        {"clock", "noon", false},
        {"web", "https://a.example/", true},
        {"web", "javascript:alert(1)", false},
        {"mail", "a@b.example", true},
        {"mail", "a@b", false},
        {"email", "ada@example.com", true},
        {"email", "ada example.com", false},
        {"day", "02/29/2028", true},
        {"day", "02/30/2027", false},
        {"day", "2027-01-01", false},
        {"span", "01/01/2027 - 01/05/2027", true},
        {"span", "01/01/2027", false},
        {"sized", "abc", true},
        {"sized", "ab", false},
        {"sized", "abcdef", false},
        {"sized", "", true},
        {"must", "", false},
        {"must", "x", true},
        {"alpha", "", true},
    };
    // Expressions are added in the order of the cases, so results match them by index. The two
    // extra ones must stay last: they change the form's table and switch on the block list, which
    // would affect any case evaluated after them.
    QStringList expressions;
    for (const Case &c : cases)
        expressions << u"QXSC.custform.problemOf(%1, %2) === ''"_s.arg(
            ScriptText(QString::fromLatin1(c.id)), ScriptText(QString::fromLatin1(c.value)));
    // An expression the browser cannot compile checks nothing instead of stopping the form.
    expressions << u"(QXSC_CUSTFORM.CI_FIELDS.push(['bad', 'Bad', 'bad', CIF_TYPE_EDIT, false, "
                   "false, false, '/[/', 'Bad value', 47, '', '', false]), "
                   "QXSC.custform.problemOf('bad', 'anything') === '')"_s;

    // The e-mail block list, as a published form has it: "|address|" items, any case.
    expressions << u"(Object.assign(QXSC_CUSTFORM, { CI_EM_BLACKLIST_ENABLED: true, "
                   "CI_EM_BLACKLIST: '|spam@bad.example|x@y.example|', CI_EM_BLACKLIST_ERR: "
                   "'Refused' }), [QXSC.custform.problemOf('email', 'Spam@Bad.example'), "
                   "QXSC.custform.problemOf('email', 'ham@bad.example')])"_s;

    const QString folder = buildPreview();
    const QString script = readText(folder + u"_qxsc/qxsc.common.js"_s) + u"\n"_s +
                           readText(folder + u"_qxsc/qxsc.custform.js"_s);
    QString error;
    const QJsonArray v = NodeValues(script, expressions, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(v.size(), expressions.size());
    EXPECT_EQ(JsonStrings(v.last()), QStringList({u"Refused"_s, QString()}));
    qsizetype i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.value);
        EXPECT_EQ(v[i++].toBool(), c.passes);
    }
    // The entry before the last is the field with the broken expression "/[/", which must accept
    // any value without throwing.
    EXPECT_TRUE(v[v.size() - 2].toBool());
}

} // namespace uqxCheckoutFlows_test
