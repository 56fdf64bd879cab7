// The form-to-mail settings through their controls: the service switched off, the three file
// options and their flags, and the administration page opened without credentials.
#include "steps/forms/fqxDialogIServFormConfig.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace fqxDialogIServFormConfig_test {

using namespace Qt::StringLiterals;

namespace {

// Checks how the form-to-mail dialog opens from stored settings, what its OK writes back, and
// which address its administration link opens. A test passes an XML fragment to open(), builds the
// dialog on the resulting site, clicks its controls and reads the site again, with flags()
// gathering the three file settings for one comparison. Pages meant for the browser are caught by
// a UrlRecorder, and the nested login dialog is closed by an answer queued before the click.
class DialogIServFormConfigTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        CreateDataModule1();
    }
    void TearDown() override
    {
        ClearModalAnswers();
        site.reset();
        SiteTest::TearDown();
    }
    // Returns nothing because ASSERT_TRUE needs a void function; a failure there leaves open() but
    // does not by itself stop the calling test.
    void open(const QString &form2mail)
    {
        site = openSite(u"<iserv><form2mail>"_s + form2mail + u"</form2mail></iserv>"_s);
        ASSERT_TRUE(site);
    }
    struct Flags
    {
        // The expected values are given by position, so this order must match both the table of
        // the test and the braces in flags().
        bool used, byEmail, uploaded;
        bool operator==(const Flags &) const = default;
    };
    Flags flags() const
    {
        return {QxSettings::Get(*site, TQxSite::kRowUseISFormFiles),
                QxSettings::Get(*site, TQxSite::kRowUseISFormFilesByEmail),
                QxSettings::Get(*site, TQxSite::kRowUseISFormFilesUploaded)};
    }
    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST_F(DialogIServFormConfigTest, ServiceOff_DisablesTheTopicOptionsAndOK)
{
    open(u"<enabled>0</enabled><topics_used>0</topics_used>"_s);
    TQxDialogIServFormConfig d(nullptr, *site);
    EXPECT_FALSE(d.rbtTopicsUsed->isEnabled());
    EXPECT_FALSE(d.rbtTopicsEach->isEnabled());
    // The stored 0 would select rbtTopicsEach, as the second half of this test shows; with the
    // service off the dialog shows rbtTopicsUsed instead.
    EXPECT_TRUE(d.rbtTopicsUsed->isChecked());
    EXPECT_FALSE(d.btnOK->isEnabled());
    EXPECT_TRUE(d.btnCancel->isEnabled());
    // Even reached by another way, OK stores nothing.
    d.btnOKClick();
    EXPECT_EQ(d.result(), mrNone);
    // Still the stored 0, although rbtTopicsUsed is the one ticked: what is displayed for a
    // switched-off service does not reach the site.
    EXPECT_FALSE(QxSettings::Get(*site, TQxSite::kRowUseISForm2mailForTopics));

    // Without an enabled entry the service counts as switched on.
    open(u"<topics_used>0</topics_used>"_s);
    TQxDialogIServFormConfig on(nullptr, *site);
    EXPECT_TRUE(on.btnOK->isEnabled());
    EXPECT_TRUE(on.rbtTopicsEach->isChecked());
}

TEST_F(DialogIServFormConfigTest, FileOptions_OpenFromAndStoreTheThreeFlags)
{
    const struct
    {
        const char *what, *stored;
        // This and the next field are indexes into the options array below: 0 no files, 1 by
        // e-mail, 2 uploaded. In the row "used alone" the flag without a kind opens option 2, and
        // OK then stores that kind explicitly, giving {true, false, true}.
        int opened;
        int chosen;
        Flags expected;
    } cases[] = {
        {"none stored", "", 0, 2, {true, false, true}},
        {"by e-mail",
         "<formfiles_used>1</formfiles_used><formfilesbyemail>1</formfilesbyemail>",
         1,
         0,
         {false, false, false}},
        {"used alone", "<formfiles_used>1</formfiles_used>", 2, 2, {true, false, true}},
        {"uploaded",
         "<formfiles_used>1</formfiles_used><formfilesuploaded>1</formfilesuploaded>",
         2,
         1,
         {true, true, false}},
        {"flags without use",
         "<formfilesbyemail>1</formfilesbyemail>",
         0,
         0,
         {false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(QString::fromUtf8(c.stored));
        TQxDialogIServFormConfig d(nullptr, *site);
        QRadioButton *options[] = {d.rbtFilesNone, d.rbtFilesByEmail, d.rbtFilesUploaded};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(options[i]->isChecked(), i == c.opened) << i;
        }
        options[c.chosen]->click();
        // open() makes a new site for each row, so the receipt starts off and one click turns it
        // on; on a reused site it would flip back and forth.
        d.chkEmailReceipt->click();
        d.btnOK->click();
        EXPECT_EQ(d.result(), mrOK);
        EXPECT_EQ(flags(), c.expected);
        EXPECT_TRUE(site->UseISFormReceipt());
    }
}

TEST_F(DialogIServFormConfigTest, AdministrationPage_OpensWithoutLoginOrPassword)
{
    open(QString());
    QxSettings::Set(*site, TQxSite::kRowRemoteSite, u"www.example.com"_s);
    site->SetUseSSL(true);
    TQxDialogIServFormConfig d(nullptr, *site);
    EXPECT_EQ(d.AdminAddress(),
              u"https://www.example.com/_iserv/common/admin.php?view=form2mail"_s);
    UrlRecorder recorder;
    // The signal carries "admin", yet the address opened is AdminAddress(): the link's own text is
    // not used as an address.
    emit d.lblAdminFiles->linkActivated(u"admin"_s);
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.at(0), d.AdminAddress());
    const QString password = site->ISAdminPassword();
    EXPECT_FALSE(recorder.opened.at(0).contains(password));
    // Looked for by parameter name as well as by value, so an address that carried the password in
    // an encoded form would fail too.
    EXPECT_FALSE(recorder.opened.at(0).contains(u"dlogin"_s));
    EXPECT_FALSE(recorder.opened.at(0).contains(u"dpwd"_s));

    // The login link opens the administrator login dialog.
    bool asked = false;
    QueueModalAnswer([&asked](QDialog &dialog) {
        // Stays false both when no dialog opens and when a different one does, so the check after
        // the click covers the two cases.
        asked = dialog.objectName().contains(u"AdminLogin"_s);
        dialog.reject();
    });
    // Set just for this click and cleared straight after it, as TearDown in this class does not
    // reset the pointer before it destroys the site.
    main.FCurrentSite = site.get();
    d.btnAdminLogin->click();
    main.FCurrentSite = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace fqxDialogIServFormConfig_test
