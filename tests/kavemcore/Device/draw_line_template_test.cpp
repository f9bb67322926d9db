// The draw-line template object: its type, style values and clone.

#include "Device/DrawLineTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace draw_line_template_test {

TEST(DrawLineTemplate, ANewTemplateIsEmptyAndOfItsType)
{
    DRAW_LINE_TEMPLATE t;
    EXPECT_EQ(t.getType(), 6359);
    EXPECT_TRUE(IsDrawLineTemplate(&t));
    EXPECT_FALSE(IsDrawLineTemplate(nullptr));
    NAMED_OBJECT other("x");
    EXPECT_FALSE(IsDrawLineTemplate(&other));
    EXPECT_EQ(t.getName(), nullptr);
    EXPECT_EQ(t.flags[0] | t.flags[1], 0u);
    for (int32_t s : t.styles)
        EXPECT_EQ(s, 0);
    EXPECT_EQ(t.girdleIncrease, 0);
    EXPECT_EQ(t.culetIncrease, 0);
    EXPECT_TRUE(t.lines.empty());
}

TEST(DrawLineTemplate, StyleValuesAreThoseOfIdsFortyToSeventySeven)
{
    DRAW_LINE_TEMPLATE t;
    for (int id : {39, 78, 0, -1, 1000})
        EXPECT_EQ(t.styleValue(id), nullptr) << id;
    EXPECT_EQ(t.styleValue(40), &t.styles[0]);
    EXPECT_EQ(t.styleValue(77), &t.styles[DRAW_LINE_TEMPLATE_STYLES - 1]);
    EXPECT_EQ(t.styleValue(77), &t.styles.back());
}

TEST(DrawLineTemplate, ACloneIsAnIndependentCopy)
{
    DRAW_LINE_TEMPLATE t;
    t.setName("Round");
    t.flags[0] = 0x8000000Cu;
    t.flags[1] = 0x21u;
    *t.styleValue(41) = 3;
    *t.styleValue(77) = 4;
    t.girdleIncrease = 0.25;
    t.culetIncrease = -0.5;
    for (int i = 0; i < 3; ++i) {
        t.lines.emplace_back();
        std::memset(t.lines.back().data(), 'a' + i, DRAW_LINE_TEMPLATE_LINE_BYTES);
    }
    std::unique_ptr<DRAW_LINE_TEMPLATE> copy(t.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getType(), DRAW_LINE_TEMPLATE_CODE);
    EXPECT_STREQ(copy->getName(), "Round");
    EXPECT_NE(copy->getName(), t.getName());
    EXPECT_EQ(copy->flags[0], t.flags[0]);
    EXPECT_EQ(copy->flags[1], t.flags[1]);
    EXPECT_EQ(copy->styles, t.styles);
    EXPECT_EQ(copy->girdleIncrease, 0.25);
    EXPECT_EQ(copy->culetIncrease, -0.5);
    EXPECT_EQ(copy->lines, t.lines);

    copy->lines[1][7] = 'z';
    copy->lines.pop_back();
    copy->flags[0] = 0;
    *copy->styleValue(41) = 0;
    copy->setName("Oval");
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_EQ(t.lines[1][7], 'b');
    EXPECT_EQ(t.flags[0], 0x8000000Cu);
    EXPECT_EQ(*t.styleValue(41), 3);
    EXPECT_STREQ(t.getName(), "Round");

    // An unnamed template clones unnamed.
    DRAW_LINE_TEMPLATE unnamed;
    std::unique_ptr<DRAW_LINE_TEMPLATE> bare(unnamed.clone());
    EXPECT_EQ(bare->getName(), nullptr);
}

}  // namespace draw_line_template_test
