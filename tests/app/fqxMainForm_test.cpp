#include "app/fqxMainForm.h"

#include "support/ZanvoTest.h"

TEST(MainForm, StartsWithTheProductTitle)
{
    TQxMainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorel Zanvo"));
    EXPECT_TRUE(form.isVisible());
}
