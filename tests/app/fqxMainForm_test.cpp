#include "app/fqxMainForm.h"

#include "locale/uqxTranslate.h"

#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>

TEST(MainForm, StartsWithTheProductTitle)
{
    TQxMainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorel Zanvo"));
    EXPECT_TRUE(form.isVisible());
}

TEST(MainForm, IsTheMainWindowTheSiteModelReaches)
{
    {
        TQxMainForm form;
        EXPECT_EQ(&QxMainServices(), static_cast<TQxMainServices *>(&form));
    }
    EXPECT_EQ(dynamic_cast<TQxMainForm *>(&QxMainServices()), nullptr);
}

TEST(MainForm, RetranslatesItsCaptionsWhenTheLanguageChanges)
{
    TQxMainForm form;
    form.show();
    form.setWindowTitle(QStringLiteral("stale"));
    ASSERT_TRUE(UseUILanguage(QStringLiteral("de")));
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorel Zanvo"));
    EXPECT_EQ(_("Error"), QStringLiteral("Fehler"));
}
