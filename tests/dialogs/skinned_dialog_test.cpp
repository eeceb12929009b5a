// The shared skin: images chosen by DPI, the background dragging the dialog while controls keep their
// clicks, the stretched background, owner-drawn buttons and the colour answers.
#include <gtest/gtest.h>

#include "dialogs/skinned_dialog.h"
#include "tests/dialogs/support/dialog_fixture.h"

namespace {

TEST(SkinImages, CloseButtonAndComboArrowByDpiAtEveryBound)
{
    struct Case {
        int dpi;
        UINT pressed;
        UINT normal;
        UINT arrow;
    };
    const Case cases[] = {
        {96, 300, 301, 202},  {109, 300, 301, 202}, {110, 393, 396, 316}, {131, 393, 396, 316},
        {132, 394, 397, 690}, {157, 394, 397, 690}, {158, 609, 608, 690}, {167, 609, 608, 690},
        {168, 609, 608, 689}, {187, 609, 608, 689}, {188, 395, 398, 689}, {288, 395, 398, 689},
    };
    for (const Case& c : cases) {
        const ButtonBitmaps close = CloseButtonBitmaps(c.dpi);
        EXPECT_EQ(close.pressed, c.pressed) << "dpi " << c.dpi;
        EXPECT_EQ(close.normal, c.normal) << "dpi " << c.dpi;
        EXPECT_EQ(ComboArrowImage(c.dpi), c.arrow) << "dpi " << c.dpi;
    }
}

}  // namespace
