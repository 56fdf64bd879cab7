/*
 * Checks the free functions that translate a payment mode's stored texts into what a settings form
 * shows and back again. Lists of entries become labels, a combo index, a radio pair or selected
 * rows, and a selection becomes stored text again. Charges are split into zones and a rest charge
 * and joined in the same format, while a typed script name is cleaned before it is put into an
 * address. The functions work on the values passed to them, so no site or file is needed.
 */
#include "model/uqxPaymentFields.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace uqxPaymentFields_test {

using namespace Qt::StringLiterals;

TEST(PaymentTextToHtml, TurnsHelpMarkupIntoLabelMarkupAndKeepsOnlyWebLinks)
{
    // A link written as [[address|text]] becomes label markup when the address is a web address,
    // whose scheme may be in any case. For other schemes the text alone remains, so the mailto row
    // gives just "mail".
    const struct
    {
        // The bold tags are matched in lower case and the line break word in capitals. Other
        // spellings, such as [Bold] and {crlf}, stay in the text unchanged.
        QString text;
        QString html;
    } cases[] = {
        {u"See [[https://example.com/a|the site]], [bold]now[/bold]{CRLF}end"_s,
         u"See <a:https://example.com/a>the site</a>, <b>now</b><br>end"_s},
        // The bar is replaced everywhere, also outside a link.
        {u"a | b"_s, u"a > b"_s},
        {u"[[HTTP://x.org|x]]"_s, u"<a:HTTP://x.org>x</a>"_s},
        // A link to anything but a web address keeps its text only.
        {u"[[file:///etc/passwd|open]] and [[javascript:alert(1)|run]]"_s, u"open and run"_s},
        {u"[[mailto:a@b.c|mail]]"_s, u"mail"_s},
        {u"[Bold]x[/BOLD]{crlf}"_s, u"[Bold]x[/BOLD]{crlf}"_s},
        {u"one\r\ntwo\nthree"_s, u"one<br>two<br>three"_s},
        // The text's own markup characters stay text; an address keeps its "&".
        {u"<img src=x> & [[https://a.b/?x=1&y=2|go]]"_s,
         u"&lt;img src=x&gt; &amp; <a:https://a.b/?x=1&y=2>go</a>"_s},
    };
    for (const auto &c : cases) {
        // The input is added to the message, because the line of the check is the same for all
        // rows and would not tell which one failed.
        EXPECT_EQ(PaymentTextToHtml(c.text), c.html) << c.text.toStdString();
    }
}

TEST(PaymentValueLists, SplitLabelsAndComboChoice)
{
    // A separator at the end adds no empty entry, but an empty entry between two others is kept,
    // so positions in the list do not shift. An empty text gives no entries at all.
    EXPECT_EQ(SplitPaymentList(u"a|b|"_s, u"|"_s), QStringList({u"a"_s, u"b"_s}));
    EXPECT_EQ(SplitPaymentList(u"a||b"_s, u"|"_s), QStringList({u"a"_s, QString(), u"b"_s}));
    EXPECT_TRUE(SplitPaymentList(QString(), u"|"_s).isEmpty());
    EXPECT_EQ(PaymentEntryLabel(u"Live^0^x"_s), u"Live"_s);
    // The label ends at the first caret and the value is everything after it, later carets
    // included. An entry without a caret is its own value.
    EXPECT_EQ(PaymentEntryValue(u"Live^0^x"_s), u"0^x"_s);
    EXPECT_EQ(PaymentEntryValue(u"EUR"_s), u"EUR"_s);

    const QStringList labels = PaymentListLabels(u"Euro^EUR|Dollar^USD"_s);
    EXPECT_EQ(labels, QStringList({u"Euro"_s, u"Dollar"_s}));
    // The search compares the shown labels, in any case: a stored value finds nothing.
    EXPECT_EQ(PaymentComboIndex(labels, u"dollar"_s), 1);
    // USD is a value and not a label, so the search fails and the first row is chosen. With no
    // rows there is nothing to choose and the result is -1.
    EXPECT_EQ(PaymentComboIndex(labels, u"USD"_s), 0);
    EXPECT_EQ(PaymentComboIndex({}, u"USD"_s), -1);
}

TEST(PaymentValueLists, RadioPairChecksOnlyAnEntryWithItsValue)
{
    // The stored value 0 equals the value of the second entry, so that button is checked and the
    // first is not.
    TQxPaymentRadioPair pair = PaymentRadioPair(u"Test^1|Live^0"_s, u"0"_s);
    ASSERT_TRUE(pair.Valid);
    EXPECT_EQ(pair.Caption[0], u"Test"_s);
    EXPECT_EQ(pair.Caption[1], u"Live"_s);
    EXPECT_EQ(pair.Value[0], u"1"_s);
    EXPECT_FALSE(pair.Checked[0]);
    EXPECT_TRUE(pair.Checked[1]);

    // Entries without a value of their own get 0 and 1 by position. Neither button is checked even
    // though the stored value 1 equals the second of these, because a match counts just for an
    // entry that carries its value.
    pair = PaymentRadioPair(u"Test|Live"_s, u"1"_s);
    ASSERT_TRUE(pair.Valid);
    EXPECT_EQ(pair.Value[0], u"0"_s);
    EXPECT_EQ(pair.Value[1], u"1"_s);
    EXPECT_FALSE(pair.Checked[0]);
    EXPECT_FALSE(pair.Checked[1]);

    // Three entries cannot be shown as a pair, so callers have to look at Valid before they use
    // the captions.
    EXPECT_FALSE(PaymentRadioPair(u"a|b|c"_s, u"a"_s).Valid);
}

TEST(PaymentValueLists, MultiSelectionReadsAndWritesWithTheSeparator)
{
    const QStringList entries = {u"Visa^VI"_s, u"Mastercard^MC"_s, u"Amex^AX"_s};
    // The stored text is split at the semicolon and compared with the values after the caret: VI
    // is row 0 and AX is row 2.
    EXPECT_EQ(PaymentSelectedRows(entries, u"VI;AX"_s, u";"_s), QList<int>({0, 2}));
    // Without a separator the whole value is one.
    EXPECT_EQ(PaymentSelectedRows(entries, u"VI;AX"_s, QString()), QList<int>());
    EXPECT_EQ(PaymentSelectedRows(entries, u"MC"_s, QString()), QList<int>({1}));

    // The rows come in as 2 and 0, but the text follows the order of the entries, so the same
    // selection is stored the same way however it was made.
    EXPECT_EQ(PaymentSelectionValue(entries, {2, 0}, u";"_s), u"VI;AX"_s);
    // With nothing selected the value of the first entry is stored instead of an empty text.
    EXPECT_EQ(PaymentSelectionValue(entries, {}, u";"_s), u"VI"_s);
    EXPECT_EQ(PaymentSelectionValue(entries, {1}, QString()), u"MC"_s);
}

TEST(PaymentCharges, ReadAndWriteBothWays)
{
    // The text ":0" stands for no zones at all, also when a rest charge follows it, so it must not
    // appear as a zone with an empty country list.
    EXPECT_TRUE(ReadPaymentCharges(u":0"_s).Zones.isEmpty());
    EXPECT_TRUE(ReadPaymentCharges(u":0"_s).Others.isEmpty());
    EXPECT_TRUE(ReadPaymentCharges(u":0/*:3"_s).Zones.isEmpty());

    // Slashes separate the parts and a star marks the charge for all other countries. The country
    // list is shown with semicolons and stored with commas.
    const TQxPaymentCharges read = ReadPaymentCharges(u"FR,BE:5/*:2%"_s);
    ASSERT_EQ(read.Zones.size(), 1);
    EXPECT_EQ(read.Zones.at(0).Countries, u"FR;BE"_s);
    EXPECT_EQ(read.Zones.at(0).Charge, u"5"_s);
    EXPECT_EQ(read.Others, u"2%"_s);
    // WritePaymentCharges changes the rows it is given, so the test passes a copy of the constant
    // result.
    QList<TQxPaymentZone> zones = read.Zones;
    EXPECT_EQ(WritePaymentCharges(zones, read.Others, u'.'), u"FR,BE:5/*:2%"_s);

    const struct
    {
        QList<TQxPaymentZone> zones;
        QString others;
        // The decimal sign used in the typed numbers. With a comma, "1,5" is stored as 1.5 and
        // "2,5%" as 2.5%.
        QChar point;
        // The first four rows expect an empty text: with no zones, a rest charge that is zero, in
        // whatever spelling, or no number counts as no charge. A zone with a bad or missing charge
        // is still written, with 0.
        QString stored;
    } cases[] = {
        {{}, u"0"_s, u'.', QString()},
        {{}, u"0%"_s, u'.', QString()},
        {{}, u" 0.0 "_s, u'.', QString()},
        {{}, u"abc"_s, u'.', QString()},
        // Every charge is stored with ".", the one of the other zones too.
        {{{u"DE"_s, u"1,5"_s}}, u"2,5%"_s, u',', u"DE:1.5/*:2.5%"_s},
        {{{u"DE"_s, u"x"_s}, {u"IT"_s, QString()}}, QString(), u'.', u"DE:0/IT:0"_s},
        // A first row without countries leaves the zone part out.
        {{{QString(), u"4"_s}, {u"DE"_s, u"1"_s}}, u"3"_s, u'.', u"*:3"_s},
    };
    for (const auto &c : cases) {
        QList<TQxPaymentZone> rows = c.zones;
        EXPECT_EQ(WritePaymentCharges(rows, c.others, c.point), c.stored) << c.stored.toStdString();
    }
    // The charge x is no number, so 0 is stored and also put back into the row.
    QList<TQxPaymentZone> bad = {{u"DE"_s, u"x"_s}};
    WritePaymentCharges(bad, QString(), u'.');
    EXPECT_EQ(bad.at(0).Charge, u"0"_s) << "the grid shows what was stored";
}

TEST(PaymentScriptAddress, NameStaysInTheServerFolderAndSchemeFollowsTheSite)
{
    const struct
    {
        // Dots before the extension, slashes, backslashes and spaces are dropped, and the
        // extension becomes .php. So "a/b\c d.php" turns into abcd.php and cannot lead to another
        // folder.
        QString typed;
        QString name;
    } names[] = {
        {u"pm.paypal.ipn.php"_s, u"pmpaypalipn.php"_s},
        {u"notify.cgi"_s, u"notify.php"_s},
        {u"../../x.php"_s, u"x.php"_s},
        {u"a/b\\c d.php"_s, u"abcd.php"_s},
        {u".php"_s, QString()},
        {QString(), QString()},
    };
    for (const auto &n : names) {
        EXPECT_EQ(PaymentScriptFileName(n.typed), n.name) << n.typed.toStdString();
    }

    // A stored plain name keeps its dots; anything else is cleaned like a typed one.
    EXPECT_EQ(PaymentStoredScriptName(u"pm.paypal.ipn.php"_s), u"pm.paypal.ipn.php"_s);
    EXPECT_EQ(PaymentStoredScriptName(u"../../x.php"_s), u"x.php"_s);
    // A name that starts with a dot does not count as plain, so it is cleaned and loses that dot.
    EXPECT_EQ(PaymentStoredScriptName(u".htaccess.php"_s), u"htaccess.php"_s);

    EXPECT_EQ(PaymentScriptAddress(QString(), u"x.php"_s, false).Kind,
              TQxPaymentScriptAddress::NoRemoteSite);
    // Cleaning ".php" leaves an empty name. The address then reports NoName instead of giving a
    // link to the folder.
    EXPECT_EQ(PaymentScriptAddress(u"www.a.com"_s, PaymentScriptFileName(u".php"_s), false).Kind,
              TQxPaymentScriptAddress::NoName);
    // The host has no scheme and the last argument is false, so http is put in front. Its closing
    // slash is not doubled.
    EXPECT_EQ(
        PaymentScriptAddress(u"www.a.com/"_s, PaymentScriptFileName(u"../../x.php"_s), false).Url,
        u"http://www.a.com/_iserv/qxsc/x.php"_s);
    // The scheme already given is not added again, and the double slash before shop becomes one.
    EXPECT_EQ(PaymentScriptAddress(u"https://www.a.com//shop/"_s, u"x.php"_s, true).Url,
              u"https://www.a.com/shop/_iserv/qxsc/x.php"_s);

    // The title has to begin with the word, in any case. The same word later in the title does not
    // hide the address.
    EXPECT_TRUE(PaymentHidesScriptAddress(u"StRiPe cards"_s));
    EXPECT_FALSE(PaymentHidesScriptAddress(u"Pay with Stripe"_s));

    const QString format = u"The URL below is the CGI2 address you need to provide to %s:"_s;
    // The words in the title's parentheses choose the wording: with IPN the format's "CGI2" turns
    // into "script IPN", with CGI2 it stays.
    EXPECT_EQ(PaymentScriptText(format, u"Bank"_s, u"Notification (IPN)"_s, u"en"_s),
              u"The URL below is the script IPN address you need to provide to Bank:"_s);
    EXPECT_EQ(PaymentScriptText(format, u"Bank"_s, u"Notification (CGI2)"_s, u"en"_s),
              u"The URL below is the CGI2 address you need to provide to Bank:"_s);
    // In French the name is preceded by "votre banque", so %s is replaced by more than the name.
    EXPECT_EQ(PaymentScriptText(u"fournir \u00e0 %s"_s, u"B"_s, u"x (CGI2)"_s, u"fr"_s),
              u"fournir \u00e0 votre banque B"_s);
}

TEST(PaymentHourOffset, ShownWithItsSignStoredWithout)
{
    // Just a positive number gains a plus sign. Storing removes it again, so "3" comes back
    // unchanged, and zero and negative offsets are the same in both forms.
    EXPECT_EQ(PaymentOffsetShown(u"3"_s), u"+3"_s);
    EXPECT_EQ(PaymentOffsetShown(u"-5"_s), u"-5"_s);
    EXPECT_EQ(PaymentOffsetShown(u"0"_s), u"0"_s);
    EXPECT_EQ(PaymentOffsetStored(u"+3"_s), u"3"_s);
    EXPECT_EQ(PaymentOffsetStored(u"-5"_s), u"-5"_s);
    EXPECT_EQ(PaymentOffsetStored(u"0"_s), u"0"_s);
}

TEST(PaymentPanels, PayPalCheckoutButtonsReplaceTheNotificationScript)
{
    // The PayPal buttons need both a name of that family and the second argument set. PayPal
    // without it, or another bank with it, falls back to the script panel.
    TQxPaymentPanels panels = PaymentPanels(u"paypal_express"_s, true, true);
    EXPECT_TRUE(panels.Checkout && panels.Button);
    EXPECT_FALSE(panels.Script);
    panels = PaymentPanels(u"PayPal"_s, false, true);
    EXPECT_FALSE(panels.Checkout || panels.Button);
    EXPECT_TRUE(panels.Script);
    panels = PaymentPanels(u"Bank"_s, true, true);
    EXPECT_FALSE(panels.Checkout || panels.Button);
    EXPECT_TRUE(panels.Script);

    // Rebates on: PayPal cannot receive the cart, the box shows its value grey.
    TQxPaymentUploadBox box = PaymentUploadCartBox(u"PayPal"_s, true, true);
    EXPECT_FALSE(box.Enabled);
    EXPECT_TRUE(box.Notice);
    // The partly checked state keeps a stored yes visible while the box is disabled. A stored no
    // stays plainly unchecked.
    EXPECT_EQ(box.CheckState, Qt::PartiallyChecked);
    EXPECT_EQ(PaymentUploadCartBox(u"PayPal"_s, true, false).CheckState, Qt::Unchecked);
    EXPECT_TRUE(PaymentUploadCartBox(u"Other"_s, true, true).Enabled);
    EXPECT_FALSE(PaymentUploadCustomerBox(false, true).Enabled);
    EXPECT_EQ(PaymentUploadCustomerBox(true, true).CheckState, Qt::Checked);

    // Both calls differ in the last argument alone, which decides here whether an online mode
    // shows its details.
    EXPECT_TRUE(PaymentShowsDetails(u"online"_s, false, true));
    EXPECT_FALSE(PaymentShowsDetails(u"online"_s, false, false));
}

} // namespace uqxPaymentFields_test
