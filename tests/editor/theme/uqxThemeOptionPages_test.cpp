/*
 * Checks the rules for what the theme option pages accept: button selectors, the declarations made
 * for them, and cart icon names. Each rule answers yes or no to plain strings and is called
 * directly, without building a page.
 */
#include "editor/theme/uqxThemeOptionPages.h"

#include <QString>

#include <gtest/gtest.h>

namespace uqxThemeOptionPages_test {

using namespace Qt::StringLiterals;

TEST(ThemeOptionPages, AButtonStyleSelectorReachesButtonsAndNothingElse)
{
    // Each part between commas must reach a button by itself. A descendant of a button passes, but
    // ~ and + lead to its siblings and are refused. An attribute is accepted in doubled round
    // brackets and not in square ones.
    const struct
    {
        const char *section;
        bool accepted;
    } cases[] = {
        {".btn", true},
        {".btn-primary:hover", true},
        {".btn-group > .btn .caret", true},
        {".btn, .btn-large", true},
        // Commas and "+" inside a pseudo-class or an attribute belong to its argument.
        {".btn:not(.active, .disabled)", true},
        {".btn:nth-child(2n+1)", true},
        {".btn((type=\"submit\"))", true},
        {".btnx", true},
        {".btn, body", false},
        {"body .btn", false},
        {".btn ~ p", false},
        {".btn + .navbar", false},
        {"", false},
        {".btn((x]", false},
        {".btn[type]", false},
        {".btn{} body", false},
        {".btn:not(.a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsButtonStyleSelector(QString::fromUtf8(c.section)), c.accepted) << c.section;
}

TEST(ThemeOptionPages, APackDeclarationNeedsAButtonSelectorAndASoundValue)
{
    EXPECT_TRUE(AcceptButtonStyleDeclaration(u".btn"_s, u"border-radius"_s, u"999px"_s));
    EXPECT_FALSE(AcceptButtonStyleDeclaration(u"body"_s, u"color"_s, u"red"_s));
    EXPECT_FALSE(AcceptButtonStyleDeclaration(u".btn"_s, u"background-color"_s, u"url(x)"_s));
    // This value would close its own rule and open another one for body.
    EXPECT_FALSE(AcceptButtonStyleDeclaration(u".btn"_s, u"color"_s, u"red;} body{x:y"_s));
    EXPECT_FALSE(AcceptButtonStyleDeclaration(u".btn"_s, u"color"_s, QString()));
}

TEST(ThemeOptionPages, ACartIconIsAPlainPictureName)
{
    EXPECT_TRUE(IsCartIconName(u"bag.png"_s));
    // The case of the extension does not matter.
    EXPECT_TRUE(IsCartIconName(u"Bag.PNG"_s));
    for (const QString &name : {u"../bag.png"_s, u"icons/bag.png"_s, u"..\\bag.png"_s, u"bag.svg"_s,
                                u".png"_s, QString()})
        EXPECT_FALSE(IsCartIconName(name)) << name.toStdString();
}

} // namespace uqxThemeOptionPages_test
