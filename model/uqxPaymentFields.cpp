/*
 * Converts the texts stored in a payment document into what an editor shows, and back again,
 * working from arguments alone. Value lists are cut by SplitPaymentList, and an entry is then
 * divided at its first "^" into label and value. Charges make a round trip: ReadPaymentCharges
 * gives the zones to edit, and WritePaymentCharges joins them again after passing each charge
 * through PaymentChargeNumber. The remaining functions form the notification script's name,
 * address and explanation, and decide which panels, upload boxes and tabs show.
 */
#include "model/uqxPaymentFields.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

QString PaymentTextToHtml(const QString &text)
{
    // Markup characters of the text itself show as they stand: only the help markup becomes
    // label markup.
    QString html = text;
    // The ampersand goes first: done later, it would escape the ampersands of the other two
    // entities a second time.
    html.replace(u'&', u"&amp;"_s);
    html.replace(u'<', u"&lt;"_s);
    html.replace(u'>', u"&gt;"_s);
    // The text's own angle brackets are escaped by now, so the link pattern below matches help
    // markup alone. The bar between address and text becomes the bracket that ends the address
    // part.
    html.replace(u"[["_s, u"<a:"_s);
    html.replace(u'|', u'>');
    html.replace(u"]]"_s, u"</a>"_s);
    html.replace(u"[bold]"_s, u"<b>"_s);
    html.replace(u"[/bold]"_s, u"</b>"_s);
    html.replace(u"{CRLF}"_s, u"<br>"_s);
    // The document gives its "{CRLF}" back as line breaks.
    html.replace(u"\r\n"_s, u"<br>"_s);
    html.replace(u'\n', u"<br>"_s);
    static const QRegularExpression link(u"<a:([^>]*)>(.*?)</a>"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression web(u"^https?://"_s, QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype from = 0;
    // Copies the stretch before each link as it is, then the link or just its text, and moves past
    // it; the tail after the last link is added below the loop.
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += html.mid(from, m.capturedStart() - from);
        QString address = m.captured(1).trimmed();
        // The address was escaped with the rest of the text; its ampersands are restored so that a
        // query such as "a=1&b=2" is kept as written.
        address.replace(u"&amp;"_s, u"&"_s);
        result += web.match(address).hasMatch()
                      ? u"<a:"_s + address + u'>' + m.captured(2) + u"</a>"_s
                      : m.captured(2);
        from = m.capturedEnd();
    }
    result += html.mid(from);
    return result;
}

QStringList SplitPaymentList(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
    // An empty separator keeps the whole text as one entry. Otherwise "a||b|" splits into "a", "",
    // "b" and "", and loses the last, leaving three entries.
    QStringList entries = separator.isEmpty() ? QStringList{text} : text.split(separator);
    if (!entries.isEmpty() && entries.constLast().isEmpty())
        entries.removeLast();
    return entries;
}

QString PaymentEntryLabel(const QString &entry)
{
    // Cuts at the first "^", as PaymentEntryValue does: "Visa^a^b" has the label "Visa" and the
    // value "a^b".
    const qsizetype at = entry.indexOf(u'^');
    return at < 0 ? entry : entry.left(at);
}

QString PaymentEntryValue(const QString &entry)
{
    const qsizetype at = entry.indexOf(u'^');
    return at < 0 ? entry : entry.mid(at + 1);
}

QStringList PaymentListLabels(const QString &list)
{
    QStringList labels;
    for (const QString &entry : SplitPaymentList(list, u"|"_s))
        labels << PaymentEntryLabel(entry);
    return labels;
}

int PaymentComboIndex(const QStringList &labels, const QString &current)
{
    if (labels.isEmpty())
        return -1;
    for (int i = 0; i < labels.size(); ++i) {
        if (labels.at(i).compare(current, Qt::CaseInsensitive) == 0)
            return i;
    }
    // An unknown current value gives the same index as a real match on the first label, so the
    // caller cannot tell the two apart.
    return 0;
}

TQxPaymentRadioPair PaymentRadioPair(const QString &list, const QString &current)
{
    TQxPaymentRadioPair pair;
    const QStringList entries = SplitPaymentList(list, u"|"_s);
    if (entries.size() != 2)
        return pair;
    pair.Valid = true;
    // An entry without "^" takes its position, "0" or "1", as its value and stays unchecked. For
    // "No^n|Yes^y" and the current value "y", the second button is checked.
    for (int i = 0; i < 2; ++i) {
        const QString &entry = entries.at(i);
        pair.Caption[i] = entry;
        pair.Value[i] = i == 0 ? u"0"_s : u"1"_s;
        if (entry.contains(u'^')) {
            pair.Caption[i] = PaymentEntryLabel(entry);
            pair.Value[i] = PaymentEntryValue(entry);
            pair.Checked[i] = pair.Value[i] == current;
        }
    }
    return pair;
}

QList<int> PaymentSelectedRows(const QStringList &entries, const QString &value,
                               const QString &separator)
{
    const QStringList values =
        separator.isEmpty() ? QStringList{value} : SplitPaymentList(value, separator);
    QList<int> rows;
    for (int i = 0; i < entries.size(); ++i) {
        for (const QString &one : values) {
            // Empty values are passed over because every string ends with the empty one, which
            // would select all rows.
            if (!one.isEmpty() && entries.at(i).endsWith(one)) {
                rows << i;
                break;
            }
        }
    }
    return rows;
}

QString PaymentSelectionValue(const QStringList &entries, const QList<int> &selectedRows,
                              const QString &separator)
{
    // Sorting a copy gives list order whatever order the rows arrive in; rows outside the list are
    // dropped below.
    QList<int> rows = selectedRows;
    std::sort(rows.begin(), rows.end());
    QStringList values;
    for (int row : rows) {
        if (row >= 0 && row < entries.size())
            values << PaymentEntryValue(entries.at(row));
    }
    // Without a separator the lowest selected row wins and no selection gives an empty text,
    // whereas the branch below falls back to the first entry.
    if (separator.isEmpty())
        return values.value(0);
    if (values.isEmpty())
        return entries.isEmpty() ? QString() : PaymentEntryValue(entries.constFirst());
    return values.join(separator);
}

// Charges

static QString StripEnds(QString text, const QString &characters)
{
    while (!text.isEmpty() && characters.contains(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && characters.contains(text.back()))
        text.chop(1);
    return text;
}

TQxPaymentCharges ReadPaymentCharges(const QString &zones)
{
    TQxPaymentCharges charges;
    QString text = zones;
    // What the shop stores for a mode without charges.
    if (text == u":0" || text.startsWith(u":0/"_s))
        return charges;
    const qsizetype others = text.indexOf(u"*:"_s);
    if (others >= 0) {
        charges.Others = text.mid(others + 2);
        text = StripEnds(text.left(others), u" /"_s);
    }
    for (const QString &entry : text.split(u'/', Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.indexOf(u':');
        TQxPaymentZone zone;
        zone.Countries = (colon < 0 ? entry : entry.left(colon)).trimmed();
        zone.Countries.replace(u',', u';');
        // An entry without a colon still becomes a zone, with an empty charge.
        zone.Charge = colon < 0 ? QString() : entry.mid(colon + 1).trimmed();
        charges.Zones << zone;
    }
    return charges;
}

QString PaymentChargeNumber(const QString &charge, QChar decimalPoint)
{
    QString number = charge.trimmed();
    // A percentage ends with its sign.
    const bool percent = number.endsWith(u'%');
    if (percent)
        number.chop(1);
    // Changes the first separator alone, so grouped input fails the pattern below: with a decimal
    // comma, "2,5%" gives "2.5%", but "1.234,5" becomes "1.234.5" and is refused. "5 %" is refused
    // too, as the space left after cutting the sign is not trimmed.
    if (decimalPoint != u'.')
        number.replace(number.indexOf(decimalPoint), number.contains(decimalPoint) ? 1 : 0, u"."_s);
    // A plain decimal number: no exponent, no sign of another locale, no grouping.
    static const QRegularExpression plain(u"^[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)$"_s);
    if (!plain.match(number).hasMatch())
        return {};
    return percent ? number + u'%' : number;
}

QString WritePaymentCharges(QList<TQxPaymentZone> &zones, const QString &others, QChar decimalPoint)
{
    QStringList parts;
    // Read before the loop and applied after it: an empty country cell in the first row leaves all
    // zones out of the text, though the charges of the other rows are still normalised. In a later
    // row it skips that row alone.
    const bool firstWithoutCountries = !zones.isEmpty() && zones.constFirst().Countries.isEmpty();
    for (TQxPaymentZone &zone : zones) {
        if (zone.Countries.isEmpty())
            continue;
        QString number = PaymentChargeNumber(zone.Charge, decimalPoint);
        if (number.isEmpty())
            number = u"0"_s;
        zone.Charge = number;
        QString countries = zone.Countries;
        countries.replace(u';', u',').remove(u' ');
        parts << countries + u':' + number;
    }
    QString text = firstWithoutCountries ? QString() : parts.join(u'/');
    const QString other = PaymentChargeNumber(others, decimalPoint);
    if (!other.isEmpty() && QString(other).remove(u'%').toDouble() != 0)
        text += u"/*:"_s + other;
    return StripEnds(text, u" /"_s);
}

// Notification script

QString PaymentScriptFileName(const QString &typed)
{
    QString name = typed.trimmed();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.remove(name.indexOf(name.mid(dot)), name.size() - dot);
    static const QRegularExpression unsafe(u"[^A-Za-z0-9_-]"_s);
    // Dots that remain after the extension is cut go as well: "my.pay.php" becomes "mypay.php".
    // Typing just ".php" leaves nothing and gives an empty name.
    name.remove(unsafe);
    return name.isEmpty() ? QString() : name + u".php"_s;
}

QString PaymentStoredScriptName(const QString &stored)
{
    // Dots are allowed except as the first character, and slashes do not match. "pay.ipn.php" is
    // therefore kept, where PaymentScriptFileName would make it "payipn.php".
    static const QRegularExpression plain(u"^[A-Za-z0-9_-][A-Za-z0-9_.-]*[.]php$"_s);
    return plain.match(stored).hasMatch() ? stored : PaymentScriptFileName(stored);
}

TQxPaymentScriptAddress PaymentScriptAddress(const QString &remoteSite, const QString &fileName,
                                             bool secure)
{
    TQxPaymentScriptAddress address;
    QString site = remoteSite.trimmed();
    static const QRegularExpression scheme(u"^https?://"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    // The scheme comes off before the slashes are collapsed, which would damage it, and is put
    // back according to secure. A site that is nothing but a scheme counts as no remote site.
    site.remove(scheme);
    if (site.isEmpty())
        return address;
    const QString &name = fileName;
    if (name.isEmpty()) {
        address.Kind = TQxPaymentScriptAddress::NoName;
        return address;
    }
    QString path = site + u"/_iserv/qxsc/"_s + name;
    // One pass can leave a pair behind, since three slashes become two, so it repeats until none
    // is left.
    while (path.contains(u"//"_s))
        path.replace(u"//"_s, u"/"_s);
    address.Kind = TQxPaymentScriptAddress::Address;
    address.Url = (secure ? u"https://"_s : u"http://"_s) + path;
    return address;
}

QString PaymentScriptText(const QString &format, const QString &title, const QString &heading,
                          const QString &uiLanguage)
{
    // The words are changed in the text, never in the title put into it.
    QString text = format;
    // An opening parenthesis with no closing one after it counts as no name, and "CGI2" is then
    // reworded.
    const qsizetype open = heading.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : heading.indexOf(u')', open + 1);
    const QString named = close < 0 ? QString() : heading.mid(open + 1, close - open - 1);
    if (named != u"CGI2")
        text.replace(u"CGI2"_s, u"script IPN"_s);
    else if (uiLanguage == u"fr")
        text.replace(u"\u00e0"_s, u"\u00e0 votre banque"_s);
    return text.replace(u"%s"_s, title);
}

bool PaymentHidesScriptAddress(const QString &title)
{
    return title.toLower().startsWith(u"stripe"_s);
}

QString PaymentOffsetShown(const QString &stored)
{
    // Zero and negative offsets stay as they are; PaymentOffsetStored takes the added plus off
    // again, so the stored text survives the round trip.
    return stored == u"0" || stored.startsWith(u'-') ? stored : u'+' + stored;
}

QString PaymentOffsetStored(const QString &shown)
{
    QString stored = shown;
    const qsizetype plus = stored.indexOf(u'+');
    if (plus >= 0)
        stored.remove(plus, 1);
    return stored;
}

// Panels and tabs

TQxPaymentPanels PaymentPanels(const QString &internalName, bool checkoutButtons, bool hasScript)
{
    TQxPaymentPanels panels;
    if (internalName.toLower().startsWith(u"paypal"_s)) {
        // With checkout buttons the script panel stays hidden even if the mode has a script.
        panels.Checkout = checkoutButtons;
        panels.Button = checkoutButtons;
        panels.Script = hasScript && !checkoutButtons;
    } else {
        panels.Script = hasScript;
    }
    return panels;
}

TQxPaymentUploadBox PaymentUploadCartBox(const QString &internalName, bool rebatesOn, bool set)
{
    TQxPaymentUploadBox box;
    // Compares the exact name, unlike the prefix test in PaymentPanels. The disabled box still
    // shows a stored choice, as partially checked.
    if (internalName == u"PayPal" && rebatesOn) {
        box.Enabled = false;
        box.Notice = true;
        box.CheckState = set ? Qt::PartiallyChecked : Qt::Unchecked;
    } else {
        box.CheckState = set ? Qt::Checked : Qt::Unchecked;
    }
    return box;
}

TQxPaymentUploadBox PaymentUploadCustomerBox(bool validFields, bool set)
{
    TQxPaymentUploadBox box;
    box.Enabled = validFields;
    // Without valid fields the box looks the same whether the setting is on or off.
    if (validFields)
        box.CheckState = set ? Qt::Checked : Qt::Unchecked;
    else
        box.CheckState = Qt::PartiallyChecked;
    return box;
}

bool PaymentShowsDetails(const QString &type, bool cartBoxShown, bool customerBoxShown)
{
    return type == u"online" && (cartBoxShown || customerBoxShown);
}
