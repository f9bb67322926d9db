/*
 * Turns blocks of set mask pixels into area sets, then converts, copies and tracks them, checking
 * values worked out by hand. Detection, copying and conversion return raw pointers that the tests
 * put into unique_ptr at once, since the caller owns them. Tracking only borrows the sets through
 * const pointers, so their owners must outlive the call, and it builds links that hold copies of
 * those sets.
 */
#include "scan/defects/ImageAreas.h"

#include "mainlib/Desktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace image_areas_test {

// A mask of stride 64 with a block of w x h set at (x, y).
std::vector<uint32_t> Mask(int x, int y, int w, int h)
{
    // The mask is stored row by row, 64 values to a row, so the block has to fit inside 64 x 64.
    std::vector<uint32_t> mask(64 * 64, 0);
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            mask[j * 64 + i] = 1;
    return mask;
}

std::unique_ptr<AREA_SET> SetWithBlock(int x, int y, int w, int h, const char* name)
{
    const std::vector<uint32_t> mask = Mask(x, y, w, h);
    std::unique_ptr<AREA_SET> set(FindMaskAreaObjects(mask.data(), 0, 0, 64, 64, 0, 0, 64));
    EXPECT_NE(set, nullptr);
    set->setName(name);
    // The resolution differs from the 4 that detection itself sets, so a copy that lost it would
    // show.
    set->resolution = 7;
    set->flags = 1;
    set->camera.shift = DEVORU(1, 2, 3);
    return set;
}

}  // namespace image_areas_test

using namespace image_areas_test;

TEST(ImageAreas, MaskAreasBecomeNamedObjectsWithInclusiveBoxes)
{
    const std::vector<uint32_t> mask = Mask(10, 20, 3, 2);
    // The 100 is added to x: columns 10 to 12 become 110 to 112 with centre 111, while rows 20 and
    // 21 stay and have centre 20.5.
    std::unique_ptr<AREA_SET> set(FindMaskAreaObjects(mask.data(), 0, 0, 64, 64, 100, 0, 64));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->areaCount(), 1);
    const IMAGE_AREA* area = set->area(0);
    EXPECT_EQ(area->pixels, 6);
    EXPECT_DOUBLE_EQ(area->centreX, 111);
    EXPECT_DOUBLE_EQ(area->centreY, 20.5);
    ASSERT_EQ(area->boxCount(), 1);
    EXPECT_EQ(area->box(0)->left, 110);
    EXPECT_EQ(area->box(0)->top, 20);
    EXPECT_EQ(area->box(0)->right, 112);
    EXPECT_EQ(area->box(0)->bottom, 21);
    EXPECT_STREQ(area->getName(), "6 <111.00; 20.50> (1)");
    EXPECT_EQ(set->resolution, 4);

    // Back to an area: the same rectangle, the centre truncated.
    std::unique_ptr<AREA> back(AreaFromImageArea(*area));
    EXPECT_EQ(back->sum1, 111);
    EXPECT_EQ(back->sum2, 20);
    auto* r = static_cast<AREA_RECT*>(back->fPtr);
    EXPECT_EQ(r->start1, 110);
    // Box edges are inclusive, so the length is 112 - 110 + 1 = 3.
    EXPECT_EQ(r->length1, 3);
    EXPECT_EQ(r->length2, 2);

    const std::vector<uint32_t> empty(64 * 64, 0);
    // A mask with nothing set gives null and not an empty set, so callers must test the pointer.
    EXPECT_EQ(FindMaskAreaObjects(empty.data(), 0, 0, 64, 64, 0, 0, 64), nullptr);
}

TEST(ImageAreas, CopiesAreDeepAndTypeTestsAreStrict)
{
    std::unique_ptr<AREA_SET> set = SetWithBlock(5, 5, 2, 2, "photo");
    auto link = std::make_unique<AREA_LINK>();
    link->flags = 3;
    link->setName("link");
    // The link gets a copy because the unique_ptr still owns the original set.
    link->addSet(CopyAreaSet(*set));
    std::unique_ptr<AREA_LINK> copy(CopyAreaLink(*link));
    EXPECT_STREQ(copy->getName(), "link");
    EXPECT_EQ(copy->flags, 3u);
    ASSERT_EQ(copy->setCount(), 1);
    // The pointers must differ at each level, set, area and box, or the two links would share
    // objects.
    EXPECT_NE(copy->set(0), link->set(0));
    EXPECT_NE(copy->set(0)->area(0), link->set(0)->area(0));
    EXPECT_NE(copy->set(0)->area(0)->box(0), link->set(0)->area(0)->box(0));
    EXPECT_EQ(copy->set(0)->resolution, 7);
    EXPECT_EQ(copy->set(0)->camera.shift.y, 2);

    EXPECT_EQ(IsAreaLink(link.get()), 1);
    EXPECT_EQ(IsAreaSet(link.get()), 0);
    EXPECT_EQ(IsAreaSet(set.get()), 1);
    EXPECT_EQ(IsImageArea(set->area(0)), 1);
    EXPECT_EQ(IsImageArea(nullptr), 0);
    EXPECT_EQ(IsAreaLink(nullptr), 0);
}

TEST(ImageAreas, TrackedAreasBecomeLinksOfSetCopies)
{
    std::vector<std::unique_ptr<AREA_SET>> owned;
    owned.push_back(SetWithBlock(10, 10, 2, 2, "p0"));
    owned.push_back(SetWithBlock(11, 12, 2, 2, "p1"));
    owned.push_back(SetWithBlock(13, 13, 2, 2, "p2"));
    // Set 4 holds a block in the same place as set 2, so a track that skipped the empty set would
    // have more than three entries.
    owned.push_back(std::make_unique<AREA_SET>());  // no areas: the series stops
    owned.push_back(SetWithBlock(13, 13, 2, 2, "p4"));
    std::vector<const AREA_SET*> sets;
    for (const auto& s : owned)
        sets.push_back(s.get());

    PtrArray links;
    ASSERT_EQ(TrackAreaObjects(links, sets, 0.5, 4, 4, 50), 1);
    ASSERT_EQ(links.getCount(), 1);
    // The array hands out an untyped pointer; the cast restores the type and the unique_ptr
    // deletes the link.
    std::unique_ptr<AREA_LINK> link(static_cast<AREA_LINK*>(links.get(0)));
    ASSERT_EQ(link->setCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(link->set(i)->getName(), sets[i]->getName());
        EXPECT_EQ(link->set(i)->resolution, 7);
        ASSERT_EQ(link->set(i)->areaCount(), 1);
        EXPECT_EQ(link->set(i)->area(0)->pixels, 4);
    }
    // The third block covers columns 13 and 14, hence the centre 13.5 and the inclusive right edge
    // 14.
    EXPECT_DOUBLE_EQ(link->set(2)->area(0)->centreX, 13.5);
    EXPECT_EQ(link->set(2)->area(0)->box(0)->right, 14);

    std::vector<AREA_TRACK_OUT> arrays;
    EXPECT_EQ(TrackAreaObjectsToArrays(arrays, sets, 0.5, 4, 4, 50), 1);
    ASSERT_EQ(arrays[0].size(), 3u);
    // A shift beyond the limits leaves no track.
    EXPECT_EQ(TrackAreaObjectsToArrays(arrays, sets, 0.5, 0, 0, 50), 0);
}
