/*
 * Checks how a shop's taxes are made from preset rows, named, copied, validated and stored in the
 * site document. The preset tests turn a text row into a tax with TaxFromPreset and read its zones
 * back through TaxZoneLines, so the making and the splitting of the zones text are covered
 * together. The site tests go the whole way round: an XML fragment is opened as a site, LoadTaxes
 * makes records of it, the records are edited, and SaveTaxes writes them back for the stored
 * elements to be compared. Which label a record carries depends on the language set with
 * SetFMLVars, so taxes are loaded again after every switch.
 */
#include "model/uqxShopTaxes.h"

#include "SharedUni/sNKXML.h"
#include "locale/uqxLocale.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace uqxShopTaxes_test {

using namespace Qt::StringLiterals;

namespace {

const quint32 English = 0x0409;

// The tax the preset row beginning with prefix makes.
TQxTax PresetTax(const QString &prefix)
{
    // The first row in list order wins, so a caller that means one particular row has to give
    // enough of its text.
    for (const QString &text : TaxPresetTexts())
        if (text.startsWith(prefix))
            return TaxFromPreset(text, u"label"_s, {});
    // ADD_FAILURE notes the failure and goes on, because a function that returns a value cannot
    // use a fatal ASSERT. The caller then gets a default tax.
    ADD_FAILURE() << "no preset row " << prefix.toStdString();
    return {};
}

// Joins each split line back to "codes=value" so that a whole tax compares with a plain list; the
// part before the equals sign may hold several codes parted by semicolons.
QStringList ZoneLines(const TQxTax &tax)
{
    QStringList lines;
    for (const TQxTaxZone &line : TaxZoneLines(tax.TZones))
        lines << line.Zone + u'=' + line.Value;
    return lines;
}

} // namespace

TEST(ShopTaxPresets, CanadaGivesGstHstAndPstWithTheProvincesOfTheStatesFiles)
{
    const TQxTax gst = PresetTax(u"CA/Canada (GST)"_s);
    EXPECT_EQ(gst.TName, u"GST"_s);
    EXPECT_EQ(gst.TLabel, u"GST @ {RATE}%"_s);
    // Eight codes share one line here, while the HST row below keeps a line for each province even
    // where three of them have the same rate of 15.
    EXPECT_EQ(ZoneLines(gst), QStringList{u"CAAB;CABC;CASK;CAMB;CAQC;CANT;CANU;CAYT=5"_s});

    const TQxTax hst = PresetTax(u"CA/Canada (HST)"_s);
    EXPECT_EQ(hst.TName, u"HST"_s);
    EXPECT_EQ(ZoneLines(hst),
              (QStringList{u"CANB=15"_s, u"CANS=15"_s, u"CANL=15"_s, u"CAON=13"_s, u"CAPE=15"_s}));
    // The raw text is compared once as well, since the split lines cannot show that CRLF stands
    // between the lines and not after the last.
    EXPECT_EQ(hst.TZones, u"CANB=15\r\nCANS=15\r\nCANL=15\r\nCAON=13\r\nCAPE=15"_s);

    const TQxTax pst = PresetTax(u"CA/Canada (PST)"_s);
    // Values stay text, so 9.975 arrives without any rounding.
    EXPECT_EQ(ZoneLines(pst),
              (QStringList{u"CABC=7"_s, u"CASK=6"_s, u"CAMB=8"_s, u"CAQC=9.975"_s}));
    for (const TQxTax &tax : {gst, hst, pst}) {
        EXPECT_TRUE(tax.TAutoApply);
        EXPECT_EQ(tax.TType, TQxTaxType::ttRate);
        EXPECT_EQ(tax.TState, TQxTaxState::fsChanged);
    }
}

TEST(ShopTaxPresets, NameLabelAutoApplyAndZonesOfARow)
{
    struct Case
    {
        const char *prefix;
        const char *name;
        const char *label;
        bool autoApply;
        // Left empty where the row makes too many lines to write out here; the comparison is then
        // skipped and the lines are sampled after the loop.
        QString zones;
    };
    // The name joins the text in parentheses with the rate's own caption, and the label takes the
    // text in parentheses alone. Of these rows the standard rates and the single-rate one apply by
    // themselves and the reduced ones do not. A member state's rate goes to the codes of all
    // members, as 20 does for Austria.
    const Case cases[] = {
        {"AT/Austria (USt.) - Standard rate", "USt. - Standard rate", "USt. @ {RATE}%", true,
         kEECMembers + u"=20"_s},
        {"AT/Austria (USt.) - Reduced rate 1", "USt. - Reduced rate 1", "USt. @ {RATE}%", false,
         kEECMembers + u"=13"_s},
        {"BG/Bulgaria (ДДС) - Reduced rate=", "ДДС - Reduced rate", "ДДС @ {RATE}%", false,
         kEECMembers + u"=9"_s},
        {"FR/France (TVA) - Reduced rate 2", "TVA - Reduced rate 2", "TVA @ {RATE}%", false,
         kEECMembers + u"=5.5"_s},
        // The United Kingdom taxes its own deliveries, under the code of the country files.
        {"GB/United Kingdom (VAT) - Standard rate", "VAT - Standard rate", "VAT @ {RATE}%", true,
         u"GB=20"_s},
        {"US/United States (Sales tax)", "Sales tax", "Sales tax @ {RATE}%", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        // The Bulgarian row holds Cyrillic letters, which take two bytes each in UTF-8; reading
        // the bytes as Latin-1 would not find the row.
        const TQxTax tax = PresetTax(QString::fromUtf8(c.prefix));
        EXPECT_EQ(tax.TName, QString::fromUtf8(c.name));
        EXPECT_EQ(tax.TLabel, QString::fromUtf8(c.label));
        EXPECT_EQ(tax.TAutoApply, c.autoApply);
        EXPECT_FALSE(tax.TShowByLine);
        EXPECT_EQ(tax.UID.size(), 6);
        if (!c.zones.isEmpty()) {
            EXPECT_EQ(tax.TZones, c.zones);
        }
    }
    const TQxTax us = PresetTax(u"US/"_s);
    const QStringList lines = ZoneLines(us);
    // Fatal, because the fixed positions read below would be out of range in a shorter list.
    ASSERT_EQ(lines.size(), 50);
    EXPECT_EQ(lines.constFirst(), u"USAL=4"_s);
    EXPECT_EQ(lines.at(10), u"USHI=4.166"_s);
    EXPECT_EQ(lines.constLast(), u"USWY=4"_s);
}

// Every code of every row names a country, or a state of its country, of the locale files: a
// code the selector cannot show could neither match a customer nor be edited.
class ShopTaxPresetFiles : public SiteTest
{};

TEST_F(ShopTaxPresetFiles, EveryZoneCodeIsACountryOrStateOfTheLocaleFiles)
{
    const QStringList texts = TaxPresetTexts();
    // Pins the number of rows, so that one added or lost by accident shows up here.
    ASSERT_EQ(texts.size(), 84);
    const QStringList members = kEECMembers.split(u';');
    EXPECT_EQ(members.size(), 27);
    // A set drops duplicates, so the same size of 27 proves that no member is listed twice.
    EXPECT_EQ(QSet<QString>(members.begin(), members.end()).size(), 27);
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const TQxTax tax = TaxFromPreset(text, u"label"_s, {});
        const QList<TQxTaxZone> lines = TaxZoneLines(tax.TZones);
        ASSERT_FALSE(lines.isEmpty());
        for (const TQxTaxZone &line : lines) {
            bool ok = false;
            line.Value.toDouble(&ok);
            EXPECT_TRUE(ok) << line.Value.toStdString();
            for (const QString &code : line.Zone.split(u';')) {
                SCOPED_TRACE(code.toStdString());
                // Two letters are a country and four a country followed by its state, as CAAB is
                // CA and AB. The left(2) below relies on one of these lengths.
                ASSERT_TRUE(code.size() == 2 || code.size() == 4);
                const QString country = GetCountryStateName(code.left(2), English, false);
                EXPECT_FALSE(country.isEmpty());
                if (code.size() == 4) {
                    // A state code that yields no more than its country's name counts as unknown,
                    // so the two names have to differ.
                    EXPECT_NE(GetCountryStateName(code, English, false), country)
                        << "a state its country's file does not hold";
                }
            }
            // GB may stand in the zones of its own rows only; in another row it would bring a
            // second country's rate to British customers.
            if (!text.startsWith(u"GB/"_s)) {
                EXPECT_FALSE(line.Zone.split(u';').contains(u"GB"_s));
            }
        }
    }
}

TEST(ShopTaxPresets, TheShopCountrySelectsItsOwnRows)
{
    const QStringList texts = TaxPresetTexts();
    // The result holds indexes into texts. The match is case-sensitive, so "fr" finds nothing,
    // just as a country without rows and an empty code do.
    const QList<int> french = TaxPresetRowsOfCountry(texts, u"FR"_s);
    ASSERT_EQ(french.size(), 4);
    for (int row : french) {
        EXPECT_TRUE(texts.at(row).startsWith(u"FR/France (TVA)"_s));
    }
    EXPECT_EQ(TaxPresetRowsOfCountry(texts, u"GB"_s).size(), 2);
    EXPECT_EQ(TaxPresetRowsOfCountry(texts, u"CH"_s), QList<int>());
    EXPECT_EQ(TaxPresetRowsOfCountry(texts, u"fr"_s), QList<int>());
    EXPECT_EQ(TaxPresetRowsOfCountry(texts, QString()), QList<int>());
    // The caption drops the country code with its slash and ends before the rate.
    EXPECT_EQ(TaxPresetCaption(texts.at(0)), u"Austria (USt.) - Standard rate"_s);
}

TEST(ShopTaxes, NewNamesUidsAndCopies)
{
    struct Case
    {
        QStringList names;
        const char *expected;
    };
    // The bare name is used while it is free, otherwise a number is added, counting from 1: with
    // tax and tax1 present the result is tax2. Case counts, so "Tax" does not block "tax".
    const Case cases[] = {
        {{}, "tax"},
        {{u"tax"_s}, "tax1"},
        {{u"tax"_s, u"tax1"_s}, "tax2"},
        {{u"tax1"_s, u"VAT"_s}, "tax"},
        {{u"Tax"_s}, "tax"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NewEmptyTaxName(c.names, u"tax"_s), QLatin1String(c.expected));
    }

    // A drawn uid that some tax bears is drawn again.
    QStringList draws = {u"AAAAAA"_s, u"BBBBBB"_s, u"CCCCCC"_s};
    // The draw is passed in as a function, which fixes the sequence: the first two uids are taken,
    // so the third must be returned.
    const QString uid =
        NewTaxUid({u"AAAAAA"_s, u"BBBBBB"_s}, [&draws] { return draws.takeFirst(); });
    EXPECT_EQ(uid, u"CCCCCC"_s);

    TQxTax original = PresetTax(u"FR/France (TVA) - Standard rate"_s);
    original.TShowByLine = true;
    // Set back to normal first, so that fsChanged on the copy can only come from the copying.
    original.TState = TQxTaxState::fsNormal;
    const TQxTax copy = CopyOfTax(original, {original});
    EXPECT_EQ(copy.TName, u"TVA - Standard rate (copy)"_s);
    EXPECT_NE(copy.UID, original.UID);
    EXPECT_EQ(copy.TZones, original.TZones);
    EXPECT_EQ(copy.Labels, original.Labels);
    EXPECT_TRUE(copy.TShowByLine);
    EXPECT_EQ(copy.TState, TQxTaxState::fsChanged);

    const TQxTax empty = NewEmptyTax({original}, u"US"_s, u"CA"_s, u"label-de"_s);
    EXPECT_EQ(empty.TName, u"tax"_s);
    // Country and state are joined into one code with a rate of 0. Zero counts as a value, so the
    // new tax is already complete in the sense of TaxIsComplete.
    EXPECT_EQ(empty.TZones, u"USCA=0"_s);
    EXPECT_EQ(empty.TLabel, u"VAT @ {RATE}%"_s);
    EXPECT_TRUE(empty.TAutoApply);
    // Made while another language is edited, the main language reads a label too.
    EXPECT_EQ(empty.Labels, (QList<QPair<QString, QString>>{{u"label"_s, u"VAT @ {RATE}%"_s},
                                                            {u"label-de"_s, u"VAT @ {RATE}%"_s}}));
}

TEST(ShopTaxes, CompleteTaxesAndNumericValues)
{
    struct Case
    {
        const char *zones;
        bool complete;
    };
    // The first line decides: "FR=20" followed by an empty DE is complete, while an empty FR
    // followed by "DE=19" is not. A code without an equals sign has no value.
    const Case cases[] = {
        {"FR=20", true},         {"FR=0\r\n", true},     {"", false}, {"FR=", false}, {"FR", false},
        {"FR=\r\nDE=19", false}, {"FR=20\r\nDE=", true},
    };
    TQxTaxes taxes;
    for (const Case &c : cases) {
        TQxTax tax;
        tax.TZones = QString::fromLatin1(c.zones);
        EXPECT_EQ(TaxIsComplete(tax), c.complete) << c.zones;
        taxes.append(tax);
    }
    // The result is the index of the first incomplete tax, here the third with its empty zones, or
    // -1 when there is none.
    EXPECT_EQ(CheckTaxes(taxes), 2);
    EXPECT_EQ(CheckTaxes(taxes.mid(0, 2)), -1);

    const QList<TQxTaxZone> fixed = NumericTaxZones({{u"FR"_s, u" 5.5 "_s},
                                                     {u"DE"_s, u"abc"_s},
                                                     {u"IT"_s, QString()},
                                                     {u"ES"_s, u"inf"_s},
                                                     {QString(), u"x"_s}});
    EXPECT_EQ(TaxZonesText(fixed), u"FR= 5.5 \r\nDE=0\r\nIT=0\r\nES=0\r\n=x\r\n"_s);
}

// The site's taxes, read and written through their rows.
class ShopTaxesSiteTest : public SiteTest
{
protected:
    // Opens a site with German enabled beside the main language and the given XML placed inside
    // the element site.shopcart.taxes.
    void open(const QString &taxes)
    {
        site = openSite(u"<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
                        "<languages><de><disabled>0</disabled></de></languages></multilingual>"
                        "<shopcart><taxes>"_s +
                        taxes + u"</taxes></shopcart>"_s);
    }
    std::unique_ptr<TQxSite> site;
};

TEST_F(ShopTaxesSiteTest, TypesAndSwitchesReadAsStored)
{
    // Only the exact lower-case "fixed" makes a fixed tax; other spellings, other words and a
    // missing element all read as a rate. The {CRLF} in the stored zones reads as a line break.
    open(u"<tax><uid>a</uid><name>A</name><type>fixed</type><autoapply>1</autoapply>"
         "<showbyline>1</showbyline><zones>FR=2{CRLF}DE=3</zones></tax>"
         "<tax><uid>b</uid><type>Fixed</type></tax>"
         "<tax><uid>c</uid><type>percent</type></tax>"
         "<tax><uid>d</uid></tax>"_s);
    const TQxTaxes taxes = LoadTaxes(*site);
    ASSERT_EQ(taxes.size(), 4);
    EXPECT_EQ(taxes.at(0).TType, TQxTaxType::ttFixed);
    EXPECT_TRUE(taxes.at(0).TAutoApply);
    EXPECT_TRUE(taxes.at(0).TShowByLine);
    EXPECT_EQ(taxes.at(0).TZones, u"FR=2\r\nDE=3"_s);
    EXPECT_EQ(taxes.at(0).TState, TQxTaxState::fsNormal);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taxes.at(i).TType, TQxTaxType::ttRate);
        EXPECT_FALSE(taxes.at(i).TAutoApply);
        EXPECT_FALSE(taxes.at(i).TShowByLine);
        EXPECT_EQ(taxes.at(i).TName, QString());
    }
}

TEST_F(ShopTaxesSiteTest, ASaveRebuildsTheTaxesInOrderAndKeepsEveryLanguagesLabel)
{
    // The elements note and label-x.y have no place in the rebuilt tax and must be gone after a
    // save, whereas included, which stands beside the taxes, must survive it.
    open(u"<included>0</included>"
         "<tax><uid>a</uid><name>A</name><label>VAT</label><label-de>MwSt.</label-de>"
         "<zones>FR=20</zones><note>x</note><label-x.y>z</label-x.y></tax>"_s);
    TQxTaxes taxes = LoadTaxes(*site);
    ASSERT_EQ(taxes.size(), 1);
    EXPECT_EQ(taxes.at(0).TLabel, u"VAT"_s);
    taxes[0].SetLabel(TaxLabelKey(*site), u"Tax"_s);
    taxes.prepend(NewEmptyTax(taxes, u"FR"_s, QString(), TaxLabelKey(*site)));
    // Cleared so that the flag checked after the save can only have been set by SaveTaxes.
    site->SetModified(false);
    SaveTaxes(*site, taxes);
    EXPECT_TRUE(site->Modified());
    EXPECT_FALSE(site->VATIncluded()) << "the price mode shares the taxes' element";

    // From here TaxLabelKey names the German label, and LoadTaxes has to run again to put that
    // label into TLabel.
    site->SetFMLVars(u"de"_s, false);
    taxes = LoadTaxes(*site);
    ASSERT_EQ(taxes.size(), 2);
    EXPECT_EQ(taxes.at(1).TLabel, u"MwSt."_s);
    taxes[1].SetLabel(TaxLabelKey(*site), u"Steuer"_s);
    SaveTaxes(*site, taxes);

    const TXMLTag *list = site->FXMLData->FindTag(u"site.shopcart.taxes"_s);
    ASSERT_NE(list, nullptr);
    const TXMLTags stored = list->FindTags(u"tax"_s);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0)->ReadString(u"name"_s), u"tax"_s);
    const TXMLTag *a = stored.at(1);
    QStringList children;
    for (const TXMLTag *child : a->Children)
        children << child->Name();
    // Children are written in a fixed order, and the type and switches missing from the input are
    // filled in with their defaults, rate and 0.
    EXPECT_EQ(children, (QStringList{u"uid"_s, u"name"_s, u"label"_s, u"label-de"_s, u"type"_s,
                                     u"autoapply"_s, u"showbyline"_s, u"zones"_s}));
    EXPECT_EQ(a->ReadString(u"label"_s), u"Tax"_s);
    EXPECT_EQ(a->ReadString(u"label-de"_s), u"Steuer"_s);
    EXPECT_EQ(a->ReadString(u"type"_s), u"rate"_s);
    EXPECT_EQ(a->ReadString(u"autoapply"_s), u"0"_s);

    // A language without a label of its own keeps reading the main one, and a save does not
    // freeze it into a label of its own.
    site->SetFMLVars(u"de"_s, false);
    taxes = LoadTaxes(*site);
    EXPECT_EQ(taxes.at(0).TLabel, u"VAT @ {RATE}%"_s);
    SaveTaxes(*site, taxes);
    EXPECT_EQ(site->FXMLData->FindTag(u"site.shopcart.taxes"_s)
                  ->FindTags(u"tax"_s)
                  .at(0)
                  ->FindTag(u"label-de"_s),
              nullptr);
}

} // namespace uqxShopTaxes_test
