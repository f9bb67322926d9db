// The forms a draw-line template asks per diamond and layer number.

#include "Marking/lines/FormFlags.h"

#include "Device/DrawLineTemplate.h"
#include "document/PropertySet.h"

#include <gtest/gtest.h>

namespace form_flags_test {

struct Template {
    DRAW_LINE_TEMPLATE record;
    COUNTED_CALLBACK_LIST* values = record.runtimeObject();
    ~Template() { values->release(); }
    void flag(int id)
    {
        const int on = 1;
        ASSERT_EQ(values->setValue(id, PROPERTY_INT, &on), 0) << id;
    }
    void style(int id, int value) { *record.styleValue(id) = value; }
};

TEST(FormFlags, DiamondRowsGiveTheMaskInFormOrderWithTheirStyles)
{
    Template t;
    t.flag(14);  // diamond 2, table plane: mask bit 3
    t.style(52, 4);
    t.flag(13);  // diamond 2, pavilion girdle form: bit 4, style left 0
    t.flag(26);  // the row of diamond 4 and later: culet form
    t.style(64, 0);
    t.style(44, 3);  // diamond 1's table style, its flag off
    int styles[8];
    const struct {
        int number;
        int mask;
        int style3;
    } cases[] = {{1, 0, 0}, {2, 0x18, 4}, {3, 0, 0}, {4, 1, 0}, {9, 1, 0}, {0, 0xFF, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ReadDiamondFormFlags(styles, c.number, *t.values), c.mask);
        EXPECT_EQ(styles[3], c.style3);
        EXPECT_EQ(styles[4], 0);
    }
}

TEST(FormFlags, LayerRowsAskTheMiddleAndBothPlanes)
{
    Template t;
    t.flag(34);  // layer 1 medium
    t.style(72, 2);
    t.flag(37);  // layer 2 both
    t.style(75, 1);
    t.flag(38);  // layer 3 and later: medium and both
    t.flag(39);
    t.style(76, 3);
    t.style(77, 4);
    int styles[3];
    EXPECT_EQ(ReadLayerFormFlags(styles, 1, *t.values), 1);
    EXPECT_EQ(styles[0], 2);
    EXPECT_EQ(ReadLayerFormFlags(styles, 2, *t.values), 6);
    EXPECT_EQ(styles[0], 0);
    EXPECT_EQ(styles[1], 1);
    EXPECT_EQ(styles[2], 1);
    EXPECT_EQ(ReadLayerFormFlags(styles, 5, *t.values), 7);
    EXPECT_EQ(styles[0], 3);
    EXPECT_EQ(styles[2], 4);
}

}  // namespace form_flags_test
