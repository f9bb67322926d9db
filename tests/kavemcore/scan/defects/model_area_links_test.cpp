// Areas of a photo series linked through the model: cones, pairs and the
// chains from the last photo back to the first.
#include "scan/defects/ModelAreaLinks.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/PtrArray.h"
#include "scan/defects/ImageAreas.h"

#include "../../optimise/TerminalCapture.h"
#include "OldDefectScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace model_area_links_test {

using namespace old_defect_scenes;

// One photo series with its stone, kept for a single test. The areas in owned and sets are the
// same objects in the same order: owned is for deletion, sets is the read-only view handed to the
// linker.
struct Series {
    ~Series()
    {
        for (AREA_SET* s : owned)
            delete s;
        // Links are deleted apart from the source sets. That works because a link holds its own
        // copies of the areas, which the chain test checks by comparing pointers.
        for (int i = 0; i < links.getCount(); ++i)
            delete static_cast<AREA_LINK*>(links.get(i));
    }
    // An area reaches half pixels to each side of its centre, so half = 6 gives 13 x 13 = 169
    // pixels and half = 12 gives 25 x 25 = 625.
    void add(const DEVORU& toward, std::initializer_list<DEVORU> points, int half = 6)
    {
        owned.push_back(SquareSet(Camera(toward), points, half));
        sets.push_back(owned.back());
    }
    // The default limits matter to the tests below: areas of 169 pixels link under them, while one
    // of 625 pixels does not.
    int link(double linearEqual = 0.7, double volumeLimit = 0.7, AREA_CONE_LIMITS limits = {})
    {
        return LinkAreaSetsThroughModel(links, sets, BASIS(), stone.polyhedron(), linearEqual, volumeLimit, limits);
    }
    AREA_LINK* at(int i) const { return static_cast<AREA_LINK*>(links.get(i)); }
    Stone stone;
    std::vector<AREA_SET*> owned;
    std::vector<const AREA_SET*> sets;
    PtrArray links;
};

TEST(ModelAreaLinks, ConesNeedTheirPixelCountAndViewingAngle)
{
    Stone stone;
    std::unique_ptr<AREA_SET> set(SquareSet(Camera(DEVORU(1, 1, 0)), {DEVORU(0, 0, 0), DEVORU(0, 0, 0.3)}, 4));
    // Both areas are drawn with 9 x 9 = 81 pixels. Overwriting the count of the second lets the
    // pixel limits tell the two apart.
    set->area(1)->pixels = 500;
    struct Case {
        AREA_CONE_LIMITS limits;
        bool first;
        bool second;
    };
    // Read with counts 81 and 500: the range 0 to 400 takes the first, 100 to 600 the second, 0 to
    // 600 both. At 45 degrees the cosine is about 0.707, which passes the limit 0.5 and fails 0.8,
    // whatever the count.
    const Case cases[] = {
        {{1.0, 0, 400, -1}, true, false},
        {{1.0, 0, 600, 0.5}, true, true},
        {{1.0, 0, 600, 0.8}, false, false},  // the entry side is seen at 45 degrees
        {{1.0, 100, 600, -1}, false, true},
    };
    for (const Case& c : cases) {
        std::vector<AREA_CONE> cones;
        // The caches hold side numbers and are reordered by the call, so each case starts again
        // from the order 0 to 5 and cannot profit from the case before.
        std::vector<int> entry(6), exit(6);
        std::iota(entry.begin(), entry.end(), 0);
        std::iota(exit.begin(), exit.end(), 0);
        BuildAreaCones(cones, *set, BASIS(), stone.polyhedron(), entry, exit, c.limits);
        ASSERT_EQ(cones.size(), 2u);
        EXPECT_EQ(cones[0].body != nullptr, c.first) << c.limits.squareFrom << " " << c.limits.cosineLimit;
        EXPECT_EQ(cones[1].body != nullptr, c.second) << c.limits.squareFrom << " " << c.limits.cosineLimit;
        for (AREA_CONE& cone : cones) {
            if (cone.body) {
                EXPECT_NEAR(cone.volume, cone.body->volume(), 1e-12);
                EXPECT_GT(cone.volume, 0);
                EXPECT_NEAR(cone.direction | cone.direction, 1, 1e-12);
            } else {
                // A refused area keeps its slot, so the cone index still equals the area index.
                // The null body is the sign of refusal; the direction is still filled in, with x =
                // 1.
                EXPECT_EQ(cone.volume, 0);
                EXPECT_EQ(cone.direction.x, 1);
            }
            // The bodies belong to the caller. Deleting the null body of a refused cone does
            // nothing.
            delete cone.body;
        }
        // The side found moved to the front of the entry cache.
        if (c.first || c.second) {
            // Side 0 was in front at the start and is not among the accepted numbers, so passing
            // also proves that the cache was changed.
            EXPECT_TRUE(entry[0] == 3 || entry[0] == 5 || entry[0] == 1 || entry[0] == 2) << entry[0];
        }
    }
}

TEST(ModelAreaLinks, ASinglePhotoMakesNoLink)
{
    Series s;
    s.add(DEVORU(1, 0, 0), {DEVORU(0, 0, 0)});
    polytest::TerminalCapture capture;
    EXPECT_EQ(s.link(), 0);
    EXPECT_EQ(s.links.getCount(), 0);
    // The closing line is printed even when there is no second photo to pair with, and no NLink
    // line comes before it.
    EXPECT_EQ(capture.received, "Objects 1, end link 0\n");
}

TEST(ModelAreaLinks, AChainRunsFromTheLastPhotoToTheFirst)
{
    Series s;
    s.add(DEVORU(1, 0, 0), {DEVORU(0, 0, 0)});
    s.add(DEVORU(0, 1, 0), {DEVORU(0, 0, 0)});
    s.add(DEVORU(0, 0, 1), {DEVORU(0, 0, 0)});
    polytest::TerminalCapture capture;
    ASSERT_EQ(s.link(), 1);
    // Each photo after the first gives one NLink line, followed by its pairs. In the brackets
    // stand the area of the later photo and the area of the one before it, both counted from 1.
    EXPECT_EQ(capture.received, "NLink 1\nLink 0 (1 1)\nNLink 2\nLink 0 (1 1)\nObjects 3, end link 1\n");
    const AREA_LINK& link = *s.at(0);
    EXPECT_EQ(link.flags & 1u, 1u);
    ASSERT_EQ(link.setCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const AREA_SET& set = *link.set(i);
        EXPECT_EQ(set.flags & 1u, 1u);
        ASSERT_EQ(set.areaCount(), 1);
        // Set i of the link comes from photo 2 - i, so set 0 is the third photo. The area must be
        // a different object with the same pixel count: a copy, not a shared pointer.
        EXPECT_NE(set.area(0), s.sets[static_cast<size_t>(2 - i)]->area(0));
        EXPECT_EQ(set.area(0)->pixels, s.sets[static_cast<size_t>(2 - i)]->area(0)->pixels);
        const DEVORU a = set.camera.spin(DEVORU(1, 0, 0));
        const DEVORU b = s.sets[static_cast<size_t>(2 - i)]->camera.spin(DEVORU(1, 0, 0));
        // Two unit vectors have the dot product 1 only when they point the same way, so this shows
        // that the copy kept the camera of its own photo.
        EXPECT_NEAR(a | b, 1, 1e-12) << i;
    }
}

TEST(ModelAreaLinks, AMiddlePhotoWithoutAUsableAreaBreaksEveryChain)
{
    Series s;
    s.add(DEVORU(1, 0, 0), {DEVORU(0, 0, 0)});
    s.add(DEVORU(0, 1, 0), {DEVORU(0, 0, 0)}, 12);  // 625 pixels
    s.add(DEVORU(0, 0, 1), {DEVORU(0, 0, 0)});
    polytest::TerminalCapture capture;
    EXPECT_EQ(s.link(), 0);
    // Photos one and three would see the same point, but pairs are made between neighbours only,
    // so nothing bridges the gap. Both NLink lines appear with no pair under them.
    EXPECT_EQ(capture.received, "NLink 1\nNLink 2\nObjects 3, end link 0\n");
}

// The one area of the last photo pairs with two of the first: one chain
// from the last photo, forked into two links at the first.
TEST(ModelAreaLinks, AForkMakesTwoLinksWithTheirOwnCopies)
{
    Series s;
    s.add(DEVORU(1, 0, 0), {DEVORU(0, 0, 0), DEVORU(0, 0.5, 0)});
    s.add(DEVORU(0, 1, 0), {DEVORU(0, 0, 0)});
    polytest::TerminalCapture capture;
    ASSERT_EQ(s.link(), 2);
    EXPECT_EQ(capture.received, "NLink 1\nLink 0 (1 1)\nLink 1 (1 2)\nObjects 2, end link 2\n");
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ(s.at(k)->setCount(), 2);
    // Both links start at the same area of the last photo, yet each needs its own copy, since the
    // links are deleted one by one. The equal centres below show that the copies stem from one
    // area.
    EXPECT_NE(s.at(0)->set(0), s.at(1)->set(0));
    EXPECT_NE(s.at(0)->set(0)->area(0), s.at(1)->set(0)->area(0));
    EXPECT_EQ(s.at(0)->set(0)->area(0)->centreX, s.at(1)->set(0)->area(0)->centreX);
    EXPECT_EQ(s.at(0)->set(1)->area(0)->centreX, s.sets[0]->area(0)->centreX);
    EXPECT_EQ(s.at(0)->set(1)->area(0)->centreX, s.sets[0]->area(0)->centreX);
    EXPECT_EQ(s.at(1)->set(1)->area(0)->centreX, s.sets[0]->area(1)->centreX);
    EXPECT_NE(s.at(0)->set(1)->area(0)->centreX, s.at(1)->set(1)->area(0)->centreX);
}

TEST(ModelAreaLinks, ParallelViewsGoStraightToTheVolumeTest)
{
    Series s;
    s.add(DEVORU(1, 0, 0), {DEVORU(0, 0, 0)});
    s.add(DEVORU(1, 0, 0), {DEVORU(0, 0, 0)});
    polytest::TerminalCapture capture;
    // No overlap ratio passes a negative limit; equal cones share all.
    EXPECT_EQ(s.link(-1.0, 0.0), 1);
}

TEST(ModelAreaLinks, CrossedConesMustOverlapAcrossTheirPlane)
{
    struct Case {
        double z;
        double linearEqual;
        int links;
    };
    // Cones of 13 pixels side: shifted by 6 pixels they overlap by half.
    const double pixel = 2 / kHalf;
    // A smaller linearEqual is stricter. The shift of 6 pixels leaves 7 of 13 in common, which
    // passes at 0.7 and fails at 0.4; the shift of 0.5 fails even at 0.7.
    const Case cases[] = {{0, 0.7, 1}, {6 * pixel, 0.7, 1}, {6 * pixel, 0.4, 0}, {0.5, 0.7, 0}};
    for (const Case& c : cases) {
        Series s;
        s.add(DEVORU(1, 0, 0), {DEVORU(0, 0, 0)});
        s.add(DEVORU(0, 1, 0), {DEVORU(0, 0, c.z)});
        polytest::TerminalCapture capture;
        EXPECT_EQ(s.link(c.linearEqual), c.links) << c.z << " " << c.linearEqual;
    }
}

}  // namespace model_area_links_test
