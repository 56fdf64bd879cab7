// The translation run over a site's texts with a stand-in service.
#include "steps/options/uqxSiteTranslation.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"

#include <QString>
#include <QStringList>

namespace uqxSiteTranslation_test {

using namespace Qt::StringLiterals;

namespace {

// One topic with a plain title, a paragraph note kept between text markers and a product
// option named by an attribute; "Welcome" already has its German text.
const QString kTopic =
    u"<topic uid=\"home\"><general><name>Home</name><title>Welcome</title>"
    "<title-de>Willkommen</title-de><summary>First line</summary></general>"
    "<data><items><item><brickvals><para><postit><title>\u00A4\u00A4START\u00A4\u00A4Two"
    "\u00A4\u00A4CR\u00A4\u00A4lines\u00A4\u00A4END\u00A4\u00A4</title></postit></para>"
    "</brickvals><shopinfo><subitems_defs><subitem_def name=\"Size\"/></subitems_defs>"
    "</shopinfo></item></items></data></topic>"_s;

class SiteTranslationTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openTopics(kTopic, u"<title>My site</title>"_s);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use site
        // without checking it.
        ASSERT_TRUE(site);
        request.Service = u"mymemory"_s;
        request.From = u"en"_s;
        request.To = u"de"_s;
    }
    // Every text comes back as "DE:" + text, except the call numbered refuseAt.
    TQxTranslateText service()
    {
        // The lambda works on the fixture's members, so sent and lastTokens can be read after a
        // run, and refuseAt is looked up at each call. It must not outlive the test.
        return [this](const TQxTranslationRequest &, const QString &text, const QStringList &tokens) {
            sent << text;
            lastTokens = tokens;
            // The text is added before the comparison, so calls count from 1. Clearing sent starts
            // the count again.
            if (int(sent.size()) == refuseAt)
                return TTranslateResult{TTranslateResult::tsRefused, {}, u"quota"_s};
            return TTranslateResult{TTranslateResult::tsTranslated, u"DE:"_s + text, {}};
        };
    }
    TQxTranslationPlace find(const QList<TQxTranslationPlace> &places, const QString &value) const
    {
        for (const TQxTranslationPlace &place : places)
            if (place.Value == value)
                return place;
        // Fatal assertions only work in functions returning void, so the failure is recorded
        // without ending the test.
        ADD_FAILURE() << "no place holds " << value.toStdString();
        return {};
    }

    // Replacing the site calls for a new collection of places, since they refer to its data.
    std::unique_ptr<TQxSite> site;
    TQxTranslationRequest request;
    QStringList sent;
    QStringList lastTokens;
    // 0 refuses nothing, because the count is at least 1 when it is compared.
    int refuseAt = 0;
};

QStringList Values(const QList<TQxTranslationPlace> &places)
{
    QStringList values;
    for (const TQxTranslationPlace &place : places)
        values << place.Value;
    return values;
}

} // namespace

TEST_F(SiteTranslationTest, OnlyUntranslatedLeavesExistingTranslationsAndAllSendsThemAgain)
{
    // "-de" is the suffix of the translated names: the text of title has its German form in
    // title-de. "Welcome" already has one, so the true flag leaves it out.
    const QStringList only = Values(CollectTranslationPlaces(*site, u"-de"_s, true));
    EXPECT_FALSE(only.contains(u"Welcome"_s));
    EXPECT_TRUE(only.contains(u"Home"_s));
    // Collected before the run and without the filter, so that the "Welcome" place is at hand for
    // the checks afterwards.
    const QList<TQxTranslationPlace> all = CollectTranslationPlaces(*site, u"-de"_s, false);
    EXPECT_TRUE(Values(all).contains(u"Welcome"_s));

    const TQxTranslationOutcome outcome =
        RunSiteTranslation(*site, CollectTranslationPlaces(*site, u"-de"_s, true), request,
                           u"-de"_s, {}, service());
    EXPECT_TRUE(outcome.Error.isEmpty());
    // Equal numbers mean that no collected place was skipped.
    EXPECT_EQ(outcome.Written, outcome.Count);
    const TQxTranslationPlace welcome = find(all, u"Welcome"_s);
    EXPECT_EQ(welcome.Base->ReadString(u"title-de"_s), u"Willkommen"_s);
    // Name and title sit in the same element, so the Base of the "Welcome" place reaches both.
    EXPECT_EQ(welcome.Base->ReadString(u"name-de"_s), u"DE:Home"_s);
    EXPECT_TRUE(site->Modified());
}

TEST_F(SiteTranslationTest, AttributeMarkedAndPlainPlacesAreWrittenInTheirOwnForms)
{
    const QList<TQxTranslationPlace> places = CollectTranslationPlaces(*site, u"-de"_s, false);
    // A collected value is free of markers: the CR marker has become a line break, and START and
    // END are gone.
    const TQxTranslationPlace marked = find(places, u"Two\r\nlines"_s);
    const TQxTranslationPlace attribute = find(places, u"Size"_s);
    const TQxTranslationPlace plain = find(places, u"First line"_s);
    ASSERT_EQ(marked.Kind, TQxTranslationPlace::tpMarked);
    ASSERT_EQ(attribute.Kind, TQxTranslationPlace::tpAttribute);
    ASSERT_EQ(plain.Kind, TQxTranslationPlace::tpPlain);

    RunSiteTranslation(*site, places, request, u"-de"_s, {}, service());
    // A marked place gets its markers back when written; without them the translation would be
    // stored in another form than its source.
    EXPECT_EQ(marked.Base->ReadString(u"postit.title-de"_s),
              AddTextMarkers(u"DE:Two\r\nlines"_s));
    EXPECT_EQ(attribute.Base->GetAttr(u"name-de"_s), u"DE:Size"_s);
    EXPECT_FALSE(attribute.Base->TagNameExists(u"name-de"_s)) << "no element for an attribute";
    EXPECT_EQ(plain.Base->ReadString(u"summary-de"_s), u"DE:First line"_s);
}

// Stop and a service failure both keep the places not reached as they were: a place that had a
// translation keeps it, a place without one gets none (neither its main text nor an error).
TEST_F(SiteTranslationTest, StopOrRefusalWritesOnlyThePlacesTranslated)
{
    struct Case
    {
        const char *name;
        // With 3 the callback answers false at the third place, so places 1 and 2 are written.
        // Refusing the third request ends with the same two, which lets both cases share the
        // checks below.
        int stopBefore; // the place number whose turn is refused by Stop; 0: never
        int refuseAt;   // the request the service refuses; 0: none
        int written;
    };
    for (const Case &c : {Case{"stop", 3, 0, 2}, Case{"refusal", 0, 3, 2}}) {
        // Each case needs an untouched site, as the one before has written translations into its
        // own.
        site = openTopics(kTopic, u"<title>My site</title>"_s);
        sent.clear();
        refuseAt = c.refuseAt;
        QList<TQxTranslationPlace> places = CollectTranslationPlaces(*site, u"-de"_s, false);
        // Fatal, because the loop below indexes five places.
        ASSERT_GE(places.size(), 5) << c.name;
        places = places.mid(0, 5);
        const QString before = site->FXMLData->GenerateXML();
        // The callback receives the number of the place, counted from 1, and the run goes on as
        // long as it returns true.
        const TQxTranslationOutcome outcome = RunSiteTranslation(
            *site, places, request, u"-de"_s,
            [&c](int index, int) { return c.stopBefore == 0 || index < c.stopBefore; },
            service());
        EXPECT_EQ(outcome.Written, c.written) << c.name;
        EXPECT_EQ(outcome.Stopped, c.stopBefore != 0) << c.name;
        EXPECT_EQ(outcome.Error.isEmpty(), c.refuseAt == 0) << c.name;
        for (int i = 0; i < 5; ++i) {
            const TQxTranslationPlace &place = places[i];
            // An attribute is read from the element itself and the others from a child path.
            // Removing markers leaves a plain text as it is, so both element forms can be compared
            // with the bare value.
            const QString value = place.Kind == TQxTranslationPlace::tpAttribute
                                      ? place.Base->GetAttr(place.Path + u"-de"_s)
                                      : RemoveTextMarkers(place.Base->ReadString(place.Path + u"-de"_s));
            if (i < c.written) {
                EXPECT_EQ(value, u"DE:"_s + place.Value) << c.name << " " << i;
            } else {
                // "Welcome" is the one text with a German form from the start, so it must still
                // read "Willkommen" if the run did not reach it.
                const bool hadOne = place.Value == u"Welcome"_s;
                EXPECT_EQ(value, hadOne ? u"Willkommen"_s : QString()) << c.name << " " << i;
                // The service's error message must show up in the outcome only, never in the
                // site's texts.
                EXPECT_FALSE(value.contains(u"quota"_s));
            }
        }
        if (c.refuseAt) {
            EXPECT_TRUE(outcome.Error.contains(u"quota"_s)) << outcome.Error.toStdString();
        }
        // The two places written before the end are kept, not rolled back, so the XML differs.
        EXPECT_NE(site->FXMLData->GenerateXML(), before);
    }
}

TEST_F(SiteTranslationTest, TheFirstServiceAsksForAPublishedSiteWhenItRefusesOneWithoutAddress)
{
    // With this service and no Referer, a refusal is reported as a request to publish the site
    // first. Once a Referer is set, the second run passes on the service's own message.
    request.Service = u"google"_s;
    refuseAt = 1;
    const QList<TQxTranslationPlace> places = CollectTranslationPlaces(*site, u"-de"_s, false);
    TQxTranslationOutcome outcome =
        RunSiteTranslation(*site, places, request, u"-de"_s, {}, service());
    EXPECT_TRUE(outcome.Error.contains(u"published and identified"_s));
    EXPECT_EQ(outcome.Written, 0);
    EXPECT_EQ(sent.size(), 1) << "the run ends at the refusal";

    // Restarts the call count, so that refuseAt 1 hits the first request of the second run too.
    sent.clear();
    request.Referer = u"https://www.example.com"_s;
    outcome = RunSiteTranslation(*site, places, request, u"-de"_s, {}, service());
    EXPECT_TRUE(outcome.Error.contains(u"quota"_s)) << outcome.Error.toStdString();
}

// The service protects the tokens the run gives it: a stand-in that protects them as the real
// clients do and "translates" everything else shows all of them come back as they were.
TEST_F(SiteTranslationTest, TheShopPlaceholdersComeBackUntouched)
{
    const QStringList &tokens = ProtectedTranslationTokens();
    ASSERT_EQ(tokens.size(), 23);
    // {OrderDate} is in the list twice, so the joined text holds it twice and both copies have to
    // come back.
    EXPECT_EQ(tokens.count(u"{OrderDate}"_s), 2);
    const QString text = u"Order "_s + tokens.join(u' ');
    site->FXMLData->WriteString(u"site.tos.text"_s, text);
    QList<TQxTranslationPlace> places = CollectTranslationPlaces(*site, u"-de"_s, false);
    // Found by its value, then run alone, so the other texts of the site play no part.
    const TQxTranslationPlace tos = find(places, text);
    RunSiteTranslation(
        *site, {tos}, request, u"-de"_s, {},
        [](const TQxTranslationRequest &, const QString &line, const QStringList &protect) {
            // Decided on the original line, before the tokens are replaced, and handed on to
            // FinishTranslation, which restores them.
            const bool on = TranslateProtectionOn(line, protect);
            const QString sentText = ProtectTranslateTokens(line, protect);
            // Upper case stands for the translation: a token left unprotected, such as
            // {OrderDate}, would come back changed, while "Order" turning into "ORDER" proves that
            // the rest was really processed.
            return TTranslateResult{TTranslateResult::tsTranslated,
                                    FinishTranslation(sentText.toUpper(), protect, on), {}};
        });
    EXPECT_EQ(tos.Base->ReadString(u"text-de"_s), u"ORDER "_s + tokens.join(u' '));
}

TEST_F(SiteTranslationTest, EachRequestIsBoundedToThirtySeconds)
{
    struct Case
    {
        int stored; // -1: none
        int used;
    };
    // Times are in milliseconds. A missing value and 0 both give 20000, values up to 30000 are
    // used as they are, and 120000 is cut to 30000.
    for (const Case &c : {Case{-1, 20000}, Case{5000, 5000}, Case{30000, 30000},
                          Case{120000, 30000}, Case{0, 20000}}) {
        TCustomIniFile &ini = ProgramServices().Settings();
        // Every case deletes or writes the key first, so none reads the value left by the case
        // before it.
        if (c.stored < 0)
            ini.DeleteKey(u"Translator"_s, u"TimeOut"_s);
        else
            ini.WriteInteger(u"Translator"_s, u"TimeOut"_s, c.stored);
        EXPECT_EQ(SiteTranslationSettings().TimeOut, c.used) << c.stored;
    }
}

} // namespace uqxSiteTranslation_test
