/*
 * Checks when TNKLabel looks like a link: a hand cursor throughout, and an underline from the
 * mouse entering until it leaves. Hover and Leave send the events straight to the label, so no
 * window has to be shown and the real mouse plays no part.
 */
#include "app/sNKLabel.h"

#include "support/ZanvoTest.h"

#include <QApplication>
#include <QEnterEvent>

namespace sNKLabel_test {

namespace {
void Hover(TNKLabel &label)
{
    const QPointF inside(2, 2);
    QEnterEvent enter(inside, inside, label.mapToGlobal(inside));
    QApplication::sendEvent(&label, &enter);
}

void Leave(TNKLabel &label)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
}
} // namespace

TEST(NKLabel, HyperLinkShowsTheHandAndUnderlinesOnlyWhileHovered)
{
    TNKLabel label(QStringLiteral("Visit the site"));
    EXPECT_FALSE(label.testAttribute(Qt::WA_SetCursor));

    label.SetHyperLink(true);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(label.property("HyperLink").toBool()) << "the skin reads the property";
    EXPECT_FALSE(label.font().underline());
    Hover(label);
    EXPECT_TRUE(label.font().underline());
    Leave(label);
    EXPECT_FALSE(label.font().underline());

    // Switching off through the Qt property must have the same effect as SetHyperLink(false).
    label.setProperty("HyperLink", false);
    EXPECT_FALSE(label.HyperLink());
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    Hover(label);
    EXPECT_FALSE(label.font().underline()) << "a plain label is no link";
}

TEST(NKLabel, DisabledLinkIsNotUnderlined)
{
    TNKLabel label(QStringLiteral("Visit the site"));
    label.SetHyperLink(true);
    label.setEnabled(false);
    Hover(label);
    EXPECT_FALSE(label.font().underline());

    label.setEnabled(true);
    // The hover has to begin while the label is enabled, so that disabling it has an underline to
    // remove.
    Hover(label);
    ASSERT_TRUE(label.font().underline());
    label.setEnabled(false);
    EXPECT_FALSE(label.font().underline()) << "disabled under the mouse";
}

} // namespace sNKLabel_test
