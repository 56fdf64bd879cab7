// Shop values of the site document and the ready-made texts of the shop: countries and states,
// taxes, coupon hashes, the terms-of-sale and privacy links.
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxLocale.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"

#include <QFileInfo>
#include <QList>

#include <algorithm>

// Shop values

QString TQxSite::GetUserIP() const
{
    return ::GetUserIP();
}

// Countries and states

// One state file, read once per walk.
struct TStatesFile
{
    QString FileName;
    bool Exists = false;
    QStringList Lines;
};

struct TStateGroup
{
    bool Filtered = false;                 // the entry named a state: only its lines are taken
    QList<QPair<QString, QString>> States; // name, code
};

// One country of the list as the shop texts show it, with the states taken from its entries.
struct TCountryRow
{
    QString Name;
    QString Code;
    bool UsesStates = false;
    QString Label;
    QList<TStateGroup> Groups;
};

// A line "code;name" (the name after the last ";", the code before it).
static QString afterLastSemicolon(const QString &line)
{
    return line.mid(line.lastIndexOf(u';') + 1);
}

static QString beforeLastSemicolon(const QString &line)
{
    const qsizetype pos = line.lastIndexOf(u';');
    return pos < 0 ? QString() : line.left(pos);
}

// The countries of cntList found in the country file of the language, with their states where
// the shop uses them. False when the country file does not exist.
static bool collectCountries(const TXMLTag &doc, quint32 LocaleLCID, const QString &cntList,
                             QList<TCountryRow> &rows)
{
    const QString countriesFile = GetCountriesFileName(LocaleLCID);
    if (countriesFile.isEmpty() || !QFileInfo::exists(countriesFile))
        return false;
    const QStringList countryLines =
        SplitTextLines(ReadTextFileEnc(countriesFile, TEncoding::UTF8));
    const QString enabledStates =
        QxSettings::GetOr(&doc, TQxSite::kRowStateCountries, QStringLiteral(";BR;CA;US;"));

    TStatesFile states;
    const QStringList entries = cntList.split(u';');
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        if (entry.isEmpty())
            continue;
        const QString code = entry.left(2);
        QString statePart = entry.size() > 2 ? entry.mid(2) : QString();

        const qsizetype found = IndexOfLineStartingWith(countryLines, code + u';');
        if (found < 0)
            continue;
        TCountryRow row;
        row.Name = afterLastSemicolon(countryLines.at(found));
        row.Code = code;

        if (enabledStates.contains(u';' + code + u';')) {
            const QString statesFile = GetStatesFileName(code, LocaleLCID);
            if (statesFile != states.FileName) {
                states.FileName = statesFile;
                states.Exists = !statesFile.isEmpty() && QFileInfo::exists(statesFile);
                states.Lines = states.Exists
                                   ? SplitTextLines(ReadTextFileEnc(statesFile, TEncoding::UTF8))
                                   : QStringList();
            }
            if (states.Exists) {
                row.UsesStates = true;
                row.Label = states.Lines.value(0);
                for (;;) {
                    TStateGroup group;
                    group.Filtered = !statePart.isEmpty();
                    for (qsizetype k = 1; k < states.Lines.size(); ++k) {
                        const QString &line = states.Lines.at(k);
                        // A blank line of the file is no state.
                        if (line.isEmpty())
                            continue;
                        if (group.Filtered && !line.startsWith(statePart + u';'))
                            continue;
                        group.States.append({afterLastSemicolon(line), beforeLastSemicolon(line)});
                    }
                    row.Groups.append(group);
                    // Consecutive entries of the same country share the country's row.
                    if (statePart.isEmpty() || i + 1 >= entries.size() ||
                        !entries.at(i + 1).startsWith(code))
                        break;
                    ++i;
                    statePart = entries.at(i).mid(2);
                }
            }
        }
        rows.append(row);
    }
    return true;
}

static void chopFinalComma(QString &text)
{
    if (text.endsWith(u','))
        text.chop(1);
}

QString TQxSite::GetSC_Countries(quint32 LocaleLCID, const QString &cntList) const
{
    QList<TCountryRow> rows;
    if (!collectCountries(*FXMLData, LocaleLCID, cntList, rows))
        return QString();
    // Names and labels come from files and the site document; in the cart script each one must
    // stay one string whatever it holds.
    QString result;
    for (const TCountryRow &row : rows) {
        result += u'[' + EncodeJSONString(row.Name) + u',' + EncodeJSONString(row.Code);
        if (row.UsesStates) {
            result += u',' + EncodeJSONString(row.Label) + QStringLiteral(",[");
            for (const TStateGroup &group : row.Groups) {
                for (const auto &state : group.States)
                    result += u'[' + EncodeJSONString(state.first) + u',' +
                              EncodeJSONString(state.second) + QStringLiteral("],");
            }
            chopFinalComma(result);
            result += QStringLiteral("],");
        }
        chopFinalComma(result);
        result += QStringLiteral("],");
    }
    chopFinalComma(result);
    return result;
}

QString TQxSite::GetSC_CountriesAsList(quint32 LocaleLCID, const QString &cntList,
                                       bool bMultiline) const
{
    QList<TCountryRow> rows;
    if (!collectCountries(*FXMLData, LocaleLCID, cntList, rows))
        return QString();
    QString result;
    for (const TCountryRow &row : rows) {
        result += row.Name;
        bool listed = false;
        for (qsizetype g = 0; g < row.Groups.size(); ++g) {
            const TStateGroup &group = row.Groups.at(g);
            if (g > 0)
                result += u',';
            for (qsizetype k = 0; k < group.States.size(); ++k) {
                if (group.Filtered || k == 0)
                    result += QStringLiteral(" (");
                result += group.States.at(k).first;
                if (!group.Filtered)
                    result += u',';
                listed = true;
            }
        }
        if (listed)
            result += u')';
        result += bMultiline ? QStringLiteral("\r\n") : QStringLiteral(",");
    }
    result = TrimRightChar(result, u',');
    result.replace(QStringLiteral(", ("), QStringLiteral(","));
    result.replace(QStringLiteral(",)"), QStringLiteral(")"));
    return result;
}

// Taxes, coupons

// The tax value that follows the first "=" at or after the 0-based position.
static QString valueAfterEquals(const QString &zones, qsizetype from)
{
    const qsizetype equals = zones.indexOf(u'=', from);
    if (equals < 0)
        return QStringLiteral("0");
    qsizetype end = equals + 1;
    while (end < zones.size() && (zones.at(end).isDigit() || zones.at(end) == u'.') &&
           zones.at(end).unicode() < 0x80)
        ++end;
    return zones.mid(equals + 1, end - equals - 1);
}

// The later of the first positions of key + ";" and key + "="; -1 when neither occurs.
static qsizetype zoneEntryPos(const QString &zones, const QString &key)
{
    return std::max(zones.indexOf(key + u';'), zones.indexOf(key + u'='));
}

QString TQxSite::GetSC_TaxesList(const QString &ASepChar) const
{
    const TXMLTag *taxes = FXMLData->FindTag(QStringLiteral("site.shopcart.taxes"));
    if (!taxes)
        return QString();
    const QString country = SC_StoreCnt();
    const QString state = SC_StoreSta();
    QString result;
    for (const TXMLTag *tax : taxes->FindTags(QStringLiteral("tax"))) {
        const QString autoApply = QxSettings::Get(tax, QxElementRows::kRowShopTax_AutoApply)
                                      ? QStringLiteral("1")
                                      : QStringLiteral("0");
        const QString zones = QxSettings::Get(tax, QxElementRows::kRowShopTax_Zones);
        qsizetype pos = zoneEntryPos(zones, country + state);
        if (pos < 0)
            pos = zoneEntryPos(zones, country);
        QString rate = pos < 0 ? QStringLiteral("0") : valueAfterEquals(zones, pos);
        if (QxSettings::GetOr(tax, QxElementRows::kRowShopTax_Type, QString()) ==
            QLatin1String("rate"))
            rate += u'%';
        result += QxSettings::Get(tax, QxElementRows::kRowShopTax_Uid) + u'=' + autoApply + u'/' +
                  rate + u'#' + QxSettings::Get(tax, QxElementRows::kRowShopTax_Name) + ASepChar;
    }
    return result;
}

QString TQxSite::GetMD5Of(const QString &text, bool bUpperCase, const QString &prefix) const
{
    // The UTF-8 bytes keep every coupon code apart: in a single-byte code page all codes written
    // in another script would hash alike.
    return MD5HexUTF8(prefix + (bUpperCase ? text.toUpper() : text));
}

// Links

QString TQxSite::GetTermsOfSaleLink(bool bPopup)
{
    QString label = _LC(QStringLiteral("Terms of sales label"));
    if (!QxSettings::Get(*this, kRowTermsOfSaleEnabled))
        return label;
    label.replace(u'"', QStringLiteral("\\\""));
    const QString target = bPopup && !FGP_Design
                               ? QStringLiteral("?qxtheme=no' class='tos cboxElement'")
                               : QStringLiteral("'");
    return QStringLiteral("<a href='") + GetPageFN(TQxPageRef::Special(5)) + target +
           QStringLiteral(" rel='nofollow'>") + label + QStringLiteral("</a>");
}

QString TQxSite::GetPrivacyPolicyLink(bool bLink)
{
    QString label = _LC(QStringLiteral("Privacy policy (%QX-PRIVACY%)"));
    label.replace(u'"', QStringLiteral("\\\""));
    TQxTopic *more = CookieConsentMoreTopic();
    const QString page = GetPageFN(more ? TQxPageRef(more) : TQxPageRef::Special(5));
    if (bLink) {
        const QString target = FGP_Design ? QString()
                                          : QStringLiteral("?qxtheme=no' class='tos cboxElement' "
                                                           "rel='nofollow");
        return QStringLiteral("<a href='") + page + target + QStringLiteral("'>") + label +
               QStringLiteral("</a>");
    }
    if (FGP_Design)
        return label;
    QString url = GetAbsoluteURL();
    if (url.isEmpty())
        return label;
    if (!url.endsWith(u'/'))
        url += u'/';
    return label + QStringLiteral(" ( ") + url + page + QStringLiteral(" )");
}
