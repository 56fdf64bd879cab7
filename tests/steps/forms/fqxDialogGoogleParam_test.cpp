// The search-engine verification value through the dialog's controls: what is accepted, in which
// stored form, and what is refused with which message.

#include "steps/forms/fqxDialogGoogleParam.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "settings/uqxSiteVerification.h"

#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace fqxDialogGoogleParam_test {

using namespace Qt::StringLiterals;

namespace {

class DialogGoogleParamTest : public SiteTest
{};

// Compared as a whole with the text the message box shows, so a change of wording in the dialog
// has to be made here too.
const QString kCodeRefusal = u"The google verification code you entered is incorrect. Please "
                             "copy/paste the exact one provided to you by Google."_s;
const QString kFileRefusal = u"The google filename you entered is incorrect. Please copy/paste "
                             "the exact one provided to you by Google."_s;

} // namespace

TEST_F(DialogGoogleParamTest, TypedValuesAcceptedOrRefused)
{
    // Serves both as typed text and as expected stored form. Its content holds / + and =, so the
    // accepted cases also show that these three characters pass.
    const QString tag = u"<meta name=\"google-site-verification\" content=\"Tq3N/hXe8+w=\">"_s;
    // The file names sit around the shortest accepted length: google123456789.html has 6 + 9 + 5 =
    // 20 characters and passes, one digit less is refused. The first path has only 19 characters,
    // so length alone could refuse it; the second has 24 and can fail only for its characters.
    const struct
    {
        const char *what;
        int method;
        QString typed;
        QString refusal; // empty: accepted
        // For a refused value, empty means that strParam is not compared. The tag without its
        // final > and the 19-character name do give one: strParam already holds the typed text
        // although the dialog refused it.
        QString stored;
    } cases[] = {
        {"single quotes become double", 1,
         u"<meta name='google-site-verification' content='Tq3N/hXe8+w='>"_s, {}, tag},
        {"the older form", 1, u"  <meta name=\"verify-v1\" content=\"a.b_c-d\" />  "_s, {},
         u"<meta name=\"verify-v1\" content=\"a.b_c-d\" />"_s},
        {"no final >", 1, tag.chopped(1), kCodeRefusal, tag.chopped(1)},
        {"a script riding along", 1, tag + u"<script>alert(1)</script>"_s, kCodeRefusal, {}},
        {"another attribute", 1,
         u"<meta name=\"google-site-verification\" content=\"x\" onload=\"a()\">"_s,
         kCodeRefusal, {}},
        {"a content with markup", 1,
         u"<meta name=\"google-site-verification\" content=\"x\"><b>\">"_s, kCodeRefusal, {}},
        {"a file name in capitals is stored in lower case", 2, u"Google7C0D93A1F6.HTML"_s, {},
         u"google7c0d93a1f6.html"_s},
        {"20 characters", 2, u"google123456789.html"_s, {}, u"google123456789.html"_s},
        {"19 characters", 2, u"google12345678.html"_s, kFileRefusal, u"google12345678.html"_s},
        {"a path", 2, u"google/../../x.html"_s, kFileRefusal, {}},
        {"a path of 20 characters and more", 2, u"google/../../../xyz.html"_s, kFileRefusal, {}},
        {"blanks only", 1, u"   "_s, {}, {}},
        {"blanks only", 2, u"   "_s, {}, {}},
        {"another method checks nothing", 3, u" x "_s, {}, u"x"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TQxDialogGoogleParam d(nullptr, u"start"_s, c.method);
        EXPECT_EQ(d.edtParam->text(), u"start"_s);
        // Key clicks insert at the cursor, so "start" has to go first or it would become part of
        // the typed value.
        d.edtParam->clear();
        QTest::keyClicks(d.edtParam, c.typed);
        QStringList texts;
        // The answer must be queued before the click, because the message box runs inside click()
        // and would otherwise wait for a user.
        if (!c.refusal.isEmpty())
            AnswerMessageBox(QMessageBox::Ok, &texts);
        d.btnOK->click();
        // An answer still queued would mean that the expected refusal never appeared.
        EXPECT_EQ(PendingModalAnswers(), 0);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(d.result(), mrOK);
            EXPECT_EQ(d.strParam, c.stored);
        } else {
            EXPECT_EQ(d.result(), mrNone) << "stays open";
            EXPECT_EQ(texts, QStringList{c.refusal});
            if (!c.stored.isEmpty()) {
                EXPECT_EQ(d.strParam, c.stored);
            }
        }
    }
}

TEST_F(DialogGoogleParamTest, GuidanceForEachMethod)
{
    EXPECT_TRUE(TQxDialogGoogleParam(nullptr, {}, 1).htmIntro->text().contains(
        u"&lt;meta name=\"google-site-verification\" content=\"</b>"_s));
    EXPECT_TRUE(TQxDialogGoogleParam(nullptr, {}, 2).htmIntro->text().contains(
        u"google7c0d93a1f6b2e58d.html"_s));
    // Method 0 has no guidance of its own, and the label keeps a bare "...".
    EXPECT_EQ(TQxDialogGoogleParam(nullptr, {}, 0).htmIntro->text(), u"..."_s);
}

} // namespace fqxDialogGoogleParam_test
