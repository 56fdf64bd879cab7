#include "app/fqxMainForm.h"

#include "support/ZanvoTest.h"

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
