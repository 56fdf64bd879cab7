// Tests of the dialog that edits an outside service's title and text of the cookie window.

#include "steps/options/fqxDialogTitleAndText.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "model/uqxSite.h"
#include "steps/options/uqxCookieRules.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace fqxDialogTitleAndText_test {

using namespace Qt::StringLiterals;

// A German site whose data folder has a German cookie text file with a few services only.
class TitleAndTextTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = filePath(u"data/"_s);
        QDir().mkpath(main.dataDir + u"locale/"_s);
        WriteBytes(main.dataDir + u"locale/gdpr-en.txt"_s,
                   "[CookieBox]\r\nGA-TEXT=en measures\r\nVIMEO-TEXT=en videos\r\n");
        QByteArray de = "[CookieBox]\r\n";
        for (const char *entry : {"RECAPTCHA", "GA", "FBP", "YOUTUBE", "FB", "TWITTER", "ADS",
                                  "PINIT"})
            de += QByteArray(entry) + "-TEXT=de " + entry + "\r\n";
        WriteBytes(main.dataDir + u"locale/gdpr-de.txt"_s, de);
        site = openSite(u"<general><lcid>1031</lcid></general>"_s);
        site->SetFMLVars(u"de"_s, true);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        SiteTest::TearDown();
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(TitleAndTextTest, DefaultValueFillsTheServiceOfTheCaption)
{
    const std::pair<const char *, const char *> services[] = {
        {"ReCaptcha", "de RECAPTCHA"}, {"Google Analytics", "de GA"},
        {"Facebook Pixel", "de FBP"},  {"YouTube", "de YOUTUBE"},
        // The German file lacks Vimeo's text: it reads empty, not the English one.
        {"Vimeo", ""},                 {"Facebook", "de FB"},
        {"Twitter", "de TWITTER"},     {"Google Adsense", "de ADS"},
        {"PInterest", "de PINIT"},
    };
    for (const auto &[caption, text] : services) {
        SCOPED_TRACE(caption);
        TQxDialogTitleAndText d(nullptr, site.get(), QLatin1StringView(caption), u"mine"_s,
                                u"my text"_s);
        d.btnDefaultValue->click();
        EXPECT_EQ(d.edtTitle->text(), QLatin1StringView(caption));
        EXPECT_EQ(d.mmoText->toPlainText(), QLatin1StringView(text));
    }
    // A caption of no service (the match is exact) leaves both boxes.
    for (const char *caption : {"Skype", "youtube", ""}) {
        TQxDialogTitleAndText d(nullptr, site.get(), QLatin1StringView(caption), u"mine"_s,
                                u"my text"_s);
        d.btnDefaultValue->click();
        EXPECT_EQ(d.edtTitle->text(), u"mine"_s) << caption;
        EXPECT_EQ(d.mmoText->toPlainText(), u"my text"_s) << caption;
    }
}

TEST_F(TitleAndTextTest, LanguageWithoutAFileReadsTheEnglishDefaults)
{
    site = openSite(u"<general><lcid>1040</lcid></general>"_s);
    site->SetFMLVars(u"it"_s, true);
    TQxDialogTitleAndText d(nullptr, site.get(), u"Google Analytics"_s, QString(), QString());
    d.btnDefaultValue->click();
    EXPECT_EQ(d.mmoText->toPlainText(), u"en measures"_s);
}

// How the cookie page edits a stored pair: markers turned into line breaks for the dialog and
// back after OK; Cancel gives nothing back.
TEST_F(TitleAndTextTest, OKGivesTheTypedPairAndCancelNothing)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        QString title = u"Old title"_s, stored = u"line 1{CRLF}line 2"_s;
        QueueModalAnswer([ok](QDialog &dialog) {
            auto &d = dynamic_cast<TQxDialogTitleAndText &>(dialog);
            EXPECT_EQ(d.mmoText->toPlainText(), u"line 1\nline 2"_s);
            d.btnDefaultValue->click();
            QTest::keyClicks(d.edtTitle, u"!"_s);
            d.mmoText->moveCursor(QTextCursor::End);
            QTest::keyClick(d.mmoText, Qt::Key_Return);
            QTest::keyClicks(d.mmoText, u"more"_s);
            (ok ? d.btnOK : d.btnCancel)->click();
        });
        TQxDialogTitleAndText d(nullptr, site.get(), u"Twitter"_s, title,
                                ServiceTextFromStored(stored));
        if (ExecModal(d) == mrOK) {
            title = d.edtTitle->text();
            stored = ServiceTextToStored(d.mmoText->toPlainText());
        }
        if (ok) {
            EXPECT_EQ(title, u"Twitter!"_s);
            EXPECT_EQ(stored, u"de TWITTER{CRLF}more"_s);
        } else {
            EXPECT_EQ(title, u"Old title"_s);
            EXPECT_EQ(stored, u"line 1{CRLF}line 2"_s);
        }
    }
}

} // namespace fqxDialogTitleAndText_test
