// The text target sends texts to the caption of its control.

#include "DesktopTestSupport.h"
#include "ui/toolkit/TextTarget.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>

namespace text_target_test {

class TextTargetTest : public desktop_test::DesktopTest {};

TEST_F(TextTargetTest, SetsTheAttachedCaptionAndNothingWithoutOne)
{
    DesktopWindow* w = make(10, 10, 209, 109, "w");
    auto label = std::make_unique<BITMAP_CONTROL>(w, 5, 5, 120, 20);  // a window does not delete its controls
    TEXT_TARGET target;
    target.setText("lost");
    EXPECT_EQ(label->getText(), nullptr);
    target.attach(label.get());
    target.setText("Expert");
    EXPECT_STREQ(label->getText(), "Expert");
    target.clear();
    EXPECT_STREQ(label->getText(), "Expert");
    target.attach(nullptr);
    target.setText("after");
    EXPECT_STREQ(label->getText(), "Expert");
}

}  // namespace text_target_test
