// New sites from the default template or a user template, adapted to the user's country.
#include "model/uqxSite.h"

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Folder names

QString TQxSite::NewSiteFolderName(const QString &NewSiteName, const QString &SitesDir)
{
    // The two arrays pair up by index, fifteen characters each, so an addition to one needs its
    // counterpart at the same place in the other. The loop stops one short of the array size to
    // leave out the terminating zero. Capitals have no entry here.
    static const char16_t accented[] = u"àâäçéêèëïîöôûüù";
    static const char16_t plain[] = u"aaaceeeeiioouuu";
    QString name = NewSiteName;
    for (size_t i = 0; i + 1 < std::size(accented); ++i)
        name.replace(QChar(accented[i]), QChar(plain[i]));

    // Only ASCII letters, digits and the underscore survive, so spaces, punctuation and accented
    // letters without a replacement above simply vanish: "Café & Bar 2" becomes "CafeBar2", while
    // "École" becomes "cole".
    QString kept;
    for (const QChar c : std::as_const(name)) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
            u == u'_')
            kept += c;
    }
    // The cut comes before the number is added below, so a name made unique can be longer than 16
    // characters.
    kept.truncate(16);

    QString folder = SitesDir;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    // A file of that name would keep the folder from being made as surely as a folder does.
    if (!QFileInfo::exists(folder + kept) && !kept.isEmpty())
        return kept;
    // Reached when the name is taken or when nothing of it was kept. Counting starts at 2: with
    // "Shop" and "Shop2" present the answer is "Shop3", and a name written wholly in another
    // script yields plain "2" if that is free.
    for (int n = 2;; ++n) {
        const QString candidate = kept + QString::number(n);
        if (!QFileInfo::exists(folder + candidate))
            return candidate;
    }
}

// Creating a site

QString TQxSite::CreateNewSite(const QString &NewSiteName, const QString &NewSiteDir)
{
    TQxMainServices &main = QxMainServices();
    QString siteDir = NewSiteDir;
    siteDir.replace(u'\\', u'/');
    if (siteDir.isEmpty()) {
        // The same folder serves for the uniqueness test and as the parent of the new site; the
        // name is only known to be free there. A folder passed in by the caller is taken as it is,
        // without such a test.
        const QString sitesDir = main.SitesDir();
        siteDir = sitesDir + NewSiteFolderName(NewSiteName, sitesDir);
    }
    if (!siteDir.endsWith(u'/'))
        siteDir += u'/';
    QDir().mkpath(siteDir);

    const QString archive = main.TemplatesDir() + QStringLiteral("themes/defaultV13.wga");
    // The template is unpacked before the site document is opened below, since that document is
    // expected among the unpacked files. A failed restore is reported, and the creation still goes
    // on.
    if (QFileInfo(archive).isFile()) {
        const QString error = RestoreSite(archive, siteDir, {}, {}, {});
        if (!error.isEmpty())
            main.ShowMessage(_("Error") + QStringLiteral(" (") + error + u')');
    }

    const QString siteFile = siteDir + QStringLiteral("site13.xml");
    // Remembered before the new site is constructed, because opening a site changes the current
    // one; finish() needs this pointer to set it back.
    TQxSite *const previous = main.FCurrentSite;
    // The opening puts the previous current site back itself when it fails.
    auto site = std::make_unique<TQxSite>(siteFile, true);

    // The site is saved whatever happened while it was adapted: a half-adapted site is still a
    // usable one, and the main window must get its own current site back.
    const auto finish = [&] {
        // The error text belongs to the site object, so it has to be read before reset() destroys
        // it.
        if (!site->Save())
            main.ShowMessage(_("Error") + QStringLiteral(" (") + site->SaveError() + u')');
        site.reset();
        main.FCurrentSite = previous;
    };
    try {
        site->SetName(NewSiteName);
        // GetSitesTplList recognises a template by template.ini lying beside site13.xml; the new
        // site does not keep that mark.
        QFile::remove(siteDir + QStringLiteral("template.ini"));
        site->ConvertToMonoLang(GetUILanguage() == QLatin1String("fr") ? QStringLiteral("fr")
                                                                       : QStringLiteral("en"));
        // The reduction makes the template's own title in that language the site's title: the
        // name the user chose has to win.
        if (site->Name() != NewSiteName)
            site->SetName(NewSiteName);
        site->UpdateTemplateData();
    } catch (...) {
        // The exception still reaches the caller, but only after the site was saved and closed and
        // the previous one made current again.
        finish();
        throw;
    }
    finish();
    return siteFile;
}

// User templates

void TQxSite::GetSitesTplList(QStringList &sl)
{
    const QString folder = QxMainServices().SitesDir() + QStringLiteral("_TEMPLATES/");
    FindFiles(folder + u'*', &sl, faDirectory, true, true, true);
    // Walked from the end, because removeAt shifts the later entries down and a forward loop would
    // skip the one after each removal. Entries that stay are turned from a folder into the path of
    // its site document.
    for (qsizetype i = sl.size() - 1; i >= 0; --i) {
        const QString dir = sl.at(i);
        if (QFileInfo(dir + QStringLiteral("/site13.xml")).isFile() &&
            QFileInfo(dir + QStringLiteral("/template.ini")).isFile() &&
            !QFileInfo(dir).fileName().startsWith(QLatin1String("__")))
            sl[i] = dir + QStringLiteral("/site13.xml");
        else
            sl.removeAt(i);
    }
}

// Gallery templates

bool TQxSite::CheckTemplateVer(const QString &tplInfo)
{
    // The minimum version is the text between "minver(" and the next ")", so "minver( 13.0.2 )"
    // gives "13.0.2" once trimmed. Without the marker or its closing bracket, end stays -1 and the
    // template is refused with the message below.
    const QString programVersion = ProgramFileVersion();
    static const QString marker = QStringLiteral("minver(");
    const qsizetype start = tplInfo.indexOf(marker);
    const qsizetype end = start < 0 ? -1 : tplInfo.indexOf(u')', start + marker.size());
    if (end >= 0) {
        const QString minVersion =
            tplInfo.mid(start + marker.size(), end - start - marker.size()).trimmed();
        // Versions are compared part by part: as one number without their dots, 13.0.0.1 would
        // count as older than 13.0.0.900.
        static const QRegularExpression versionForm(QStringLiteral("^\\d+(\\.\\d+)*$"));
        // The form is checked first, so that CompareVersions gets only digits separated by single
        // dots; "13." or "13.x" is refused like a version that is too new.
        if (versionForm.match(minVersion).hasMatch() &&
            CompareVersions(programVersion, minVersion) >= 0)
            return true;
    }
    QxMainServices().ShowMessage(FormatText(
        _("The version %s of Zanvo you are using does not support this template.\r\n\r\nPlease "
          "download and install the latest version of Zanvo."),
        programVersion));
    return false;
}

// Adapting a new site to the user

// The value-added taxes of the European countries, rates written as they are shown; an empty
// rate: the country has none.
struct TVatRates
{
    const char *Country;
    // UTF-16, as some of the names are Greek or Cyrillic; the other columns are plain ASCII.
    const char16_t *Name;
    const char *Standard;
    const char *Rate1;
    const char *Rate2;
};

// The table covers the same country codes as the europe list in UpdateTemplateData, and the two
// have to be changed together: a country only in that list would keep the template's taxes, one
// only here would never be looked up.
static const TVatRates VatRates[] = {
    {"DE", u"MwSt.", "19", "7", ""},   {"AT", u"MwSt.", "20", "12", "10"},
    {"BE", u"BTW", "21", "12", "6"},   {"BG", u"ДДС", "20", "9", ""},
    {"CY", u"ΦΠΑ", "19", "9", "5"},    {"HR", u"PDV", "25", "13", ""},
    {"DK", u"moms", "25", "", ""},     {"ES", u"IVA", "21", "10", "4"},
    {"EE", u"km", "20", "9", ""},      {"FI", u"ALV", "24", "14", "10"},
    {"FR", u"TVA", "20", "10", "5.5"}, {"GR", u"ΦΠΑ", "23", "13", "6.5"},
    {"HU", u"ÁFA", "27", "18", "5"},   {"IE", u"VAT", "23", "13.5", "9"},
    {"IT", u"IVA", "22", "10", "4"},   {"LV", u"PVN", "21", "12", ""},
    {"LT", u"PVM", "21", "9", "5"},    {"LU", u"TVA", "17", "14", "8"},
    {"MT", u"VAT", "18", "7", "5"},    {"NL", u"BTW", "21", "6", ""},
    {"PL", u"PTU", "23", "8", "5"},    {"PT", u"IVA", "23", "13", "6"},
    {"CZ", u"DPH", "21", "15", ""},    {"RO", u"TVA", "24", "9", "5"},
    {"GB", u"VAT", "20", "5", ""},     {"SK", u"DPH", "20", "10", ""},
    {"SI", u"DDV", "22", "9.5", ""},   {"SE", u"Moms", "25", "12", "6"},
};

// The code must match exactly, capitals included; null when the country has no row.
static const TVatRates *FindVatRates(const QString &country)
{
    for (const TVatRates &row : VatRates) {
        if (country == QLatin1String(row.Country))
            return &row;
    }
    return nullptr;
}

// Names the tax after the country's tax and rate, keeping the countries it applies to.
static void RewriteTax(TXMLTag *tax, const QString &taxName, const QString &rate)
{
    // The name gets the rate as a number, such as "TVA - 5.5%", whereas the label keeps {RATE} as
    // literal text.
    QxSettings::Write(tax, QxElementRows::kRowShopTax_Name,
                      taxName + QStringLiteral(" - ") + rate + u'%');
    QxSettings::Write(tax, QxElementRows::kRowShopTax_MainLabel,
                      taxName + QStringLiteral(" {RATE}%"));
    const QString zones = QxSettings::Get(tax, QxElementRows::kRowShopTax_Zones);
    // Everything from the first "=" on is replaced: "FR;DE=20" with the rate "19" becomes
    // "FR;DE=19". The rate goes in with a dot and no percent sign, because valueAfterEquals stops
    // at the first character that is neither a digit nor a dot.
    const qsizetype equals = zones.indexOf(u'=');
    const QString countries = equals < 0 ? QString() : zones.left(equals);
    QxSettings::Write(tax, QxElementRows::kRowShopTax_Zones, countries + u'=' + rate);
}

static void RewriteTaxes(TXMLTag *document, const TVatRates &rates)
{
    TXMLTag *taxes = document->FindTag(QStringLiteral("site.shopcart.taxes"));
    if (!taxes)
        return;
    const QString taxName = QString::fromUtf16(rates.Name);
    // Collected before the loop, which may remove taxes from the document as it goes.
    const TXMLTags list = taxes->FindTags(QStringLiteral("tax"));
    for (TXMLTag *tax : list) {
        // Only the template's three stock names are recognised; other taxes are left alone. For FR
        // they become "TVA - 20%", "TVA - 10%" and "TVA - 5.5%"; for DK only "moms - 25%" remains
        // and the other two are removed. The new names no longer match, so a second run would
        // change nothing.
        const QString name = QxSettings::Get(tax, QxElementRows::kRowShopTax_Name);
        const char *rate = nullptr;
        if (name == QLatin1String("VAT - Standard"))
            rate = rates.Standard;
        else if (name == QLatin1String("VAT - Rate 1"))
            rate = rates.Rate1;
        else if (name == QLatin1String("VAT - Rate 2"))
            rate = rates.Rate2;
        else
            continue;
        if (*rate)
            RewriteTax(tax, taxName, QLatin1String(rate));
        else
            TXMLTag::Remove(tax);
    }
}

void TQxSite::UpdateTemplateData()
{
    FXMLData->DeleteTag(QStringLiteral("site.iserv"));
    // The last backup recorded in the template is not one of the new site.
    QxSettings::Clear(*this, FXMLData.get(), kRowLastBackupDate);
    QxSettings::Clear(*this, FXMLData.get(), kRowLastBackupFolder);

    // Stays null when no PayPal payment has a currency field, hence the tests in both branches
    // below. With several PayPal payments that have fields, the last one decides.
    TXMLTag *payPalCurrency = nullptr;
    if (const TXMLTag *payments = FXMLData->FindTag(QStringLiteral("site.shopcart.payments"))) {
        for (TXMLTag *payment : payments->FindTags(QStringLiteral("payment"))) {
            if (payment->ReadString(QStringLiteral("name"))
                    .compare(QLatin1String("PayPal"), Qt::CaseInsensitive) != 0)
                continue;
            const TXMLTag *fields = payment->FindTag(QStringLiteral("fields"));
            if (!fields)
                continue;
            if (TXMLTag *merchant = fields->FindAttrTag(
                    QStringLiteral("field"), QStringLiteral("name"), QStringLiteral("merchant_1")))
                QxSettings::Write(merchant, QxElementRows::kRowPayment_FieldValue, QString());
            payPalCurrency = fields->FindAttrTag(QStringLiteral("field"), QStringLiteral("name"),
                                                 QStringLiteral("currency"));
        }
    }

    const QString country = GetUserCountryCode();
    // The semicolons at both ends let every code be found as ";FR;", so only whole codes match. An
    // empty country code searches for ";;", which does not occur, and gets the dollar settings.
    static const QString europe =
        QStringLiteral(";DE;AT;BE;BG;CY;DK;ES;EE;FI;FR;GR;HU;IE;IT;LV;LT;LU;MT;NL;PL;PT;RO;GB;SK;"
                       "SI;SE;CZ;HR;");
    // The countries go in without their setters' comparisons, marks and cart work; a country list
    // the user already has is kept.
    TXMLTag *base = QxSettings::SiteBase(*this);
    const auto keepCountryList = [this, base](const QString &list) {
        if (QxSettings::ReadExisting(*this, base, kRowSC_CountryList, QString()).isEmpty())
            QxSettings::Write(*this, base, kRowSC_CountryList, list);
    };
    if (!europe.contains(u';' + country + u';')) {
        SetSiteCurrencyString(QStringLiteral("$ "));
        SetSiteDecimalSeparator(QStringLiteral("."));
        SetSiteCurrencyFormat(QStringLiteral("before"));
        if (payPalCurrency)
            QxSettings::Write(payPalCurrency, QxElementRows::kRowPayment_FieldValue,
                              QStringLiteral("USD"));
        QxSettings::Write(*this, base, kRowSC_StoreCnt, QStringLiteral("US"));
        // GetSC_TaxesList joins store country and state, so it looks for a zone "USCA" before
        // falling back to "US".
        QxSettings::Write(*this, base, kRowSC_StoreSta, QStringLiteral("CA"));
        keepCountryList(QStringLiteral("CA;US;MX"));
        // Outside the listed countries the template's taxes stay as they are.
        return;
    }

    // The space is part of the currency string and sits on the side of the amount: before the sign
    // here, where the format is "after", and behind the dollar sign above.
    SetSiteCurrencyString(QStringLiteral(" €"));
    SetSiteDecimalSeparator(QStringLiteral(","));
    SetSiteCurrencyFormat(QStringLiteral("after"));
    if (payPalCurrency)
        QxSettings::Write(payPalCurrency, QxElementRows::kRowPayment_FieldValue,
                          QStringLiteral("EUR"));
    QxSettings::Write(*this, base, kRowSC_StoreCnt, country);
    // A state left over from the template would otherwise be joined to the new country when the
    // tax zones are searched.
    QxSettings::Clear(*this, base, kRowSC_StoreSta);
    keepCountryList(QStringLiteral("DE;AT;BE;BG;CY;DK;ES;EE;FI;FR;GR;HU;IE;IT;LV;LT;LU;MT;NL;PL;PT;"
                                   "RO;GB;SK;SI;SE;CZ;HR"));
    if (const TVatRates *rates = FindVatRates(country))
        RewriteTaxes(FXMLData.get(), *rates);
}
