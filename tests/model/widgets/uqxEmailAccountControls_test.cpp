/*
 * Checks how FillComboBoxWithAccounts turns the e-mail accounts stored in a site's SMTP markup
 * into combo box entries. The function is not handed the site, so a test opens one first and the
 * fixture keeps it alive while the box is filled. Entries already in the box are dropped, and the
 * second argument decides whether the stored default user is selected.
 */
#include "model/widgets/uqxEmailAccountControls.h"

#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QComboBox>

namespace uqxEmailAccountControls_test {

// The middle account has an empty username and must be left out, while the last lacks a server and
// must still be listed.
static QString Accounts(const QString &defaultUser)
{
    return QStringLiteral("<smtp_config><default>") + defaultUser +
           QStringLiteral("</default><accounts>"
                          "<account><username>a@x.com</username><server>s</server></account>"
                          "<account><username></username><server>s</server></account>"
                          "<account><username>b@x.com</username></account>"
                          "</accounts></smtp_config>");
}

class EmailAccountControls : public SiteTest
{
protected:
    static QStringList texts(const QComboBox &combo)
    {
        QStringList list;
        for (int i = 0; i < combo.count(); ++i)
            list << combo.itemText(i);
        return list;
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(EmailAccountControls, ListsTheHostsMailFunctionThenEveryNamedAccount)
{
    site = openSite(Accounts(QStringLiteral("b@x.com")));
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));

    FillComboBoxWithAccounts(&combo, false);

    EXPECT_EQ(texts(combo),
              QStringList({"PHP mail() function of your host", "a@x.com", "b@x.com"}));
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(EmailAccountControls, SelectDefault_FindsItWithoutCase_ElseTheFirstEntry)
{
    const struct
    {
        const char *defaultUser;
        int selected;
    } cases[] = {{"b@x.com", 2}, {"A@X.COM", 1}, {"", 0}, {"ghost@x.com", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.defaultUser);
        // Without this reset, the assignment below would open the new site while the old one still
        // existed.
        site.reset();
        site = openSite(Accounts(QLatin1String(c.defaultUser)));
        QComboBox combo;
        FillComboBoxWithAccounts(&combo, true);
        EXPECT_EQ(combo.count(), 3);
        EXPECT_EQ(combo.currentIndex(), c.selected);
    }
}

TEST_F(EmailAccountControls, WithoutAnOpenSite_OffersOnlyTheHostsMailFunction)
{
    QComboBox combo;
    FillComboBoxWithAccounts(&combo, true);
    EXPECT_EQ(texts(combo), QStringList({"PHP mail() function of your host"}));
    EXPECT_EQ(combo.currentIndex(), 0);
}

} // namespace uqxEmailAccountControls_test
