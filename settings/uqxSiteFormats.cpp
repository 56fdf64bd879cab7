// How the site writes numbers, amounts and weights: the stored settings, and the site locale's
// values where a setting is left open.
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "settings/uqxSettings.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

// The currency settings that a locale gives a site whose values are left open.
struct TLocaleCurrency
{
    QString DecimalSeparator;
    QString Symbol;
    bool SymbolBefore = false;
    bool Blank = false;
    int Decimals = 2;
};

// The locale of the site's locale id, with its country: French of Canada writes amounts in
// dollars, French of France in euros.
static QLocale siteLocale(int lcid)
{
    return LCIDToLocale(quint32(lcid));
}

static TLocaleCurrency localeCurrency(const QLocale &locale)
{
    TLocaleCurrency result;
    const QString point = locale.decimalPoint();
    result.DecimalSeparator =
        point == QLatin1String(",") ? QStringLiteral(",") : QStringLiteral(".");
    result.Symbol = locale.currencySymbol(QLocale::CurrencySymbol);

    // The locale's own currency form of an amount tells where the symbol stands, whether a blank
    // separates it from the number and how many decimals amounts have.
    QString sample = locale.toCurrencyString(1.0);
    const qsizetype firstDigit =
        std::find_if(sample.cbegin(), sample.cend(), [](QChar c) { return c.isDigit(); }) -
        sample.cbegin();
    const qsizetype symbolPos = result.Symbol.isEmpty() ? -1 : sample.indexOf(result.Symbol);
    if (symbolPos >= 0) {
        result.SymbolBefore = symbolPos < firstDigit;
        const qsizetype next = symbolPos + result.Symbol.size();
        result.Blank = result.SymbolBefore ? next < sample.size() && sample.at(next).isSpace()
                                           : symbolPos > 0 && sample.at(symbolPos - 1).isSpace();
        sample.remove(symbolPos, result.Symbol.size());
    }
    const qsizetype pointPos = point.isEmpty() ? -1 : sample.lastIndexOf(point);
    result.Decimals = 0;
    if (pointPos >= 0) {
        for (qsizetype i = pointPos + point.size(); i < sample.size() && sample.at(i).isDigit();
             ++i)
            ++result.Decimals;
    }
    return result;
}

// The digits of an amount as a fixed-point value of four decimals (the half-way case rounded to
// even), then rounded half away from zero to `decimals`, so that an amount of four decimals is
// formatted exactly. An amount that rounds to zero is not negative.
static void fixedPointDigits(double value, int decimals, QString &whole, QString &fraction,
                             bool &negative)
{
    const double units = std::nearbyint(value * 10000);
    if (!(std::abs(units) < 9.2e18)) {
        const QString digits = QString::number(std::abs(value), 'f', decimals);
        const qsizetype point = digits.indexOf(u'.');
        whole = point < 0 ? digits : digits.left(point);
        fraction = point < 0 ? QString() : digits.mid(point + 1);
        negative = value < 0;
        return;
    }
    static const quint64 powers[] = {1, 10, 100, 1000, 10000};
    quint64 magnitude = quint64(std::abs(units));
    const int exact = std::min(decimals, 4);
    if (exact < 4) {
        const quint64 divisor = powers[4 - exact];
        magnitude = (magnitude + divisor / 2) / divisor;
    }
    const quint64 scale = powers[exact];
    whole = QString::number(magnitude / scale);
    fraction =
        exact > 0 ? QString::number(magnitude % scale).rightJustified(exact, u'0') : QString();
    fraction += QString(decimals - exact, u'0');
    negative = units < 0 && magnitude != 0;
}

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteFormats.def"
#include "model/uqxRowsEnd.h"

// The site's number and currency form: the stored values, and the site locale's where a value
// is left open ("<undef>", or a negative number of decimals). The locale is asked only then: its
// currency form is the costly part of formatting a price.
struct TSiteCurrencyForm
{
    QString Separator;
    QString Format;
    QString Symbol;
    int Decimals = 2;
};

static TSiteCurrencyForm currencyForm(const TQxSite &site)
{
    const QString &undef = TQxSite::kRowSiteDecimalSeparator.Default;
    TSiteCurrencyForm form;
    form.Separator = QxSettings::Get(site, TQxSite::kRowSiteDecimalSeparator);
    form.Format = QxSettings::Get(site, TQxSite::kRowSiteCurrencyFormat);
    form.Symbol = QxSettings::Get(site, TQxSite::kRowSiteCurrencyString);
    form.Decimals = QxSettings::Get(site, TQxSite::kRowSiteCurrencyDecimals);
    if (form.Separator != undef && form.Format != undef && form.Symbol != undef &&
        form.Decimals >= 0)
        return form;

    const TLocaleCurrency lc = localeCurrency(siteLocale(site.SiteLCID()));
    if (form.Separator == undef)
        form.Separator = lc.DecimalSeparator;
    if (form.Format == undef)
        form.Format = lc.SymbolBefore ? QStringLiteral("before") : QStringLiteral("after");
    if (form.Symbol == undef) {
        form.Symbol = lc.Symbol;
        if (lc.Blank)
            form.Symbol = lc.SymbolBefore ? form.Symbol + u' ' : u' ' + form.Symbol;
    }
    if (form.Decimals < 0)
        form.Decimals = lc.Decimals;
    return form;
}

QString TQxSite::SiteDecimalSeparator() const
{
    return currencyForm(*this).Separator;
}

QString TQxSite::SiteCurrencyFormat() const
{
    return currencyForm(*this).Format;
}

QString TQxSite::SiteCurrencyString() const
{
    return currencyForm(*this).Symbol;
}

int TQxSite::SiteCurrencyDecimals() const
{
    return currencyForm(*this).Decimals;
}

// Weights follow the user, not the site: the program's own language decides the unit people
// expect to type.
QString TQxSite::WeightUnitString() const
{
    return QxSettings::GetOr(*this, kRowWeightUnitString,
                                 GetUILanguage() == QLatin1String("en") ? QStringLiteral(" Lbs.")
                                                                        : QStringLiteral(" kg"));
}

QString TQxSite::FormatSiteCurrency(double value, bool NoThousandSeparator) const
{
    const QLocale locale = siteLocale(SiteLCID());
    const TSiteCurrencyForm form = currencyForm(*this);
    const QString &separator = form.Separator;
    const QString &format = form.Format;
    const QString &symbol = form.Symbol;
    int decimals = form.Decimals;
    decimals = std::min(decimals, 18);

    // An empty separator setting has no character to give: the amount keeps its "." then.
    const QChar decimalChar = separator.isEmpty() ? QChar(u'.') : separator.at(0);
    bool negative = false;
    QString whole, fraction;
    fixedPointDigits(value, decimals, whole, fraction, negative);
    const QString group = NoThousandSeparator ? QString() : locale.groupSeparator();
    if (!group.isEmpty()) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, group);
    }
    const QString amount = decimals > 0 ? whole + decimalChar + fraction : whole;

    const QString sign = negative ? QStringLiteral("-") : QString();
    if (format == QLatin1String("before"))
        return sign + symbol + amount;
    return sign + amount + symbol;
}

#include "settings/uqxRowsInfo.h"
static const QxSettings::TRowInfo kSiteFormatsRows[] = {
#include "model/rows/uqxSiteFormats.def"
};
#include "model/uqxRowsEnd.h"

const QxSettings::TTable QxSettings::SiteFormats{u"SiteFormats", QxSettings::TBase::Site,
                                        kSiteFormatsRows};
