#include "app/fqxMainForm.h"

#include "SharedUni/widgets/sNKModal.h"
#include "locale/uqxTranslate.h"

#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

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

TEST(MainForm, InputQuery_AsksWithTheInputBoxUnderTheProgramTitle)
{
    TQxMainForm form;
    QString seen;
    QueueModalAnswer([&seen](QDialog &dialog) {
        seen = dialog.windowTitle();
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtValue"));
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QStringLiteral("https://q.example"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QString value = QStringLiteral("old");
    EXPECT_TRUE(ProgramServices().InputQuery(QStringLiteral("Address"), value));
    EXPECT_EQ(value, QStringLiteral("https://q.example"));
    EXPECT_EQ(seen, QStringLiteral("Quorel Zanvo"));
}
