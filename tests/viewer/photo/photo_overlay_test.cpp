// The thumbnail overlay's drawings: which inclusions, in which style,
// through which sides of the stone.
#include "viewer/photo/PhotoListView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace photo_overlay_test {

// The six sides of a cube and two sloped ones: with the view along +x,
// the +x side (1.0), the slope at 0.17 exactly and none of the others.
const std::vector<DEVORU> SIDES = {DEVORU(1, 0, 0),  DEVORU(-1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, -1, 0),
                                   DEVORU(0, 0, 1),  DEVORU(0, 0, -1), DEVORU(0.17, std::sqrt(1 - 0.17 * 0.17), 0),
                                   DEVORU(0.169, std::sqrt(1 - 0.169 * 0.169), 0)};
const DEVORU VIEW(1, 0, 0);

int Count(const std::vector<OverlayStroke>& strokes, int inclusion, int style)
{
    int n = 0;
    for (const OverlayStroke& stroke : strokes)
        n += stroke.inclusion == inclusion && stroke.style == style;
    return n;
}

TEST(PhotoOverlay, ModeTwoDrawsOtherKindTwoInclusionsThenTheCurrentOnePerFrontSide)
{
    // Inclusions: kind 2, kind 3, kind 2 (current), kind 2.
    const std::vector<int> kinds = {2, 3, 2, 2};
    const std::vector<OverlayStroke> strokes = PlanInclusionOverlay(2, kinds, 2, SIDES, VIEW);
    const std::vector<OverlayStroke> expected = {{0, 0, 0}, {0, 6, 0}, {3, 0, 0}, {3, 6, 0}, {2, 0, 1}, {2, 6, 1}};
    EXPECT_EQ(strokes, expected);
    EXPECT_EQ(Count(strokes, 1, 0), 0);  // kind 3 is not drawn
    EXPECT_EQ(Count(strokes, 2, 0), 0);  // the current one only in style 1
}

TEST(PhotoOverlay, OtherModesDrawTheCurrentOneOrNothing)
{
    const std::vector<int> kinds = {2, 2};
    struct Case {
        int mode;
        int current;
        size_t strokes;
    };
    for (const Case& c : {Case{1, 1, 2}, Case{1, -1, 0}, Case{2, -1, 4}, Case{0, 1, 0}, Case{3, 1, 0}}) {
        const std::vector<OverlayStroke> strokes = PlanInclusionOverlay(c.mode, kinds, c.current, SIDES, VIEW);
        EXPECT_EQ(strokes.size(), c.strokes) << c.mode << " " << c.current;
        for (const OverlayStroke& stroke : strokes)
            EXPECT_EQ(stroke.style, stroke.inclusion == c.current ? 1 : 0);
    }
    EXPECT_TRUE(PlanInclusionOverlay(2, kinds, 0, {}, VIEW).empty());
}

}  // namespace photo_overlay_test
