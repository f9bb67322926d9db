// Rough side records: supporting sides, excluded regions of non-convex
// bodies, the box entries and the provider that keeps them.

#include "../../Geometry/PolyhedronTestSupport.h"
#include "optimise/single/SideRecords.h"
#include "mainlib/TerminalOutput.h"

#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace side_records_test {

using Outline = std::vector<std::pair<double, double>>;

struct Records {
    POLYHEDRON* body;
    void* slot = nullptr;
    explicit Records(POLYHEDRON* p) : body(p) { BuildSideRecords(&slot, p); }
    ~Records() { FreeSideRecords(&slot, body); }
    SIDE_ENTRY entry(int i) const { return static_cast<SIDE_ENTRY*>(slot)[i]; }
    int length(int i) const
    {
        int k = 0;
        while (entry(i) && entry(i)[k])
            ++k;
        return k;
    }
    // The side indices of an entry's planes, sorted.
    std::vector<int> sidesOf(int i) const
    {
        std::vector<int> out;
        for (int k = 0; k < length(i); ++k)
            for (int side = 0; side < body->sideCount; ++side)
                if (entry(i)[k] == &body->sides[side].plane)
                    out.push_back(side);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(SideRecordsTest, ConvexBoxGivesOneEntryPerSideAndTheBox)
{
    const auto box = polytest::Cube(-1, 2);
    Records records(box.get());
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(records.length(i), 1) << i;
        EXPECT_EQ(records.entry(i)[0], &box->sides[i].plane);
    }
    const PLANE expected[6] = {PLANE(DEVORU(1, 0, 0), -2), PLANE(DEVORU(-1, 0, 0), -1), PLANE(DEVORU(0, 1, 0), -2),
                               PLANE(DEVORU(0, -1, 0), -1), PLANE(DEVORU(0, 0, 1), -2), PLANE(DEVORU(0, 0, -1), -1)};
    for (int k = 0; k < 6; ++k) {
        ASSERT_EQ(records.length(6 + k), 1);
        const PLANE& plane = *records.entry(6 + k)[0];
        EXPECT_TRUE(polytest::Near(plane.normal, expected[k].normal)) << k;
        EXPECT_DOUBLE_EQ(plane.d, expected[k].d) << k;
    }
}

// Walls of a prism are sides 2 + i for the edge from point i.
TEST(SideRecordsTest, DeepSlotBecomesOneExcludedRegion)
{
    const auto body = polytest::Prism({{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}}, 0, 1);
    Records records(body.get());
    int regions = 0, nulls = 0;
    for (int i = 0; i < body->sideCount; ++i) {
        if (!records.entry(i)) {
            ++nulls;
        } else if (records.length(i) > 1) {
            ++regions;
            EXPECT_EQ(records.sidesOf(i), (std::vector<int>{5, 6, 7}));
        } else {
            EXPECT_EQ(records.sidesOf(i), std::vector<int>{i});
        }
    }
    EXPECT_EQ(regions, 1);
    EXPECT_EQ(nulls, 2);
}

TEST(SideRecordsTest, ThinSlotIsDropped)
{
    const auto body = polytest::Prism({{0, 0}, {4, 0}, {4, 4}, {2.005, 4}, {2.005, 1}, {1.995, 1}, {1.995, 4}, {0, 4}},
                                      0, 1);
    Records records(body.get());
    for (int side : {5, 6, 7})
        EXPECT_EQ(records.entry(side), nullptr) << side;
    EXPECT_EQ(records.length(2), 1);
}

// A C-shaped body: the upper arm reaches past the lower arm's end wall
// (side 3), which then closes into the pocket under the upper arm.
TEST(SideRecordsTest, SideOverhungByTheBodyClosesIntoAPocket)
{
    const Outline reach = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {5, 3}, {5, 4}, {0, 4}};
    const auto body = polytest::Prism(reach, 0, 1);
    Records records(body.get());
    EXPECT_EQ(records.sidesOf(3), (std::vector<int>{3, 6}));

    // Reaching past it by less than 3 d: the end wall stays a side.
    Outline flush = reach;
    flush[5].first = flush[6].first = 4.0005;
    const auto nearly = polytest::Prism(flush, 0, 1);
    Records kept(nearly.get());
    EXPECT_EQ(kept.sidesOf(3), std::vector<int>{3});
}

TEST(SideRecordsTest, ToleranceFollowsTheVolume)
{
    EXPECT_DOUBLE_EQ(SideRecordTolerance(0), 0.02);
    EXPECT_DOUBLE_EQ(SideRecordTolerance(2.99 / 0.0175762), 0.02);
    EXPECT_NEAR(SideRecordTolerance(24 / 0.0175762), 0.04, 1e-12);
}

// The array is built by the provider current at first use and freed by
// it, whichever is current later; a rebuild frees the old array first.
TEST(SideRecordsTest, ArrayGoesBackToTheProviderThatBuiltIt)
{
    auto box = polytest::Cube(0, 1);
    SetFaceDataProvider(EngineSideRecordProvider());
    auto* array = PolyhedronSideRecords(box.get());
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array[0][0], &box->sides[0].plane);
    EXPECT_EQ(PolyhedronSideRecords(box.get()), array);
    SetFaceDataProvider(nullptr);
    box->dropGeometryCaches();
    EXPECT_EQ(PolyhedronSideRecords(box.get()), nullptr);
    SetFaceDataProvider(EngineSideRecordProvider());
    EXPECT_NE(PolyhedronSideRecords(box.get()), nullptr);
    box.reset();

    const auto cube = polytest::Cube(0, 1);
    void* slot = nullptr;
    BuildSideRecords(&slot, cube.get());
    BuildSideRecords(&slot, cube.get());
    // Freed as built, even through a body of another side count.
    const auto prism = polytest::Prism({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 0.5}}, 0, 1);
    FreeSideRecords(&slot, prism.get());
    EXPECT_EQ(slot, nullptr);
    FreeSideRecords(&slot, cube.get());
}

// An outside provider that throws gives no array and is dropped; the
// engine's provider, installed again, builds the array as before.
struct ThrowingSideProvider final : FACE_DATA_PROVIDER {
    int made = 0;
    void make(void**, POLYHEDRON*) override
    {
        ++made;
        throw std::runtime_error("no records");
    }
    void release(FACE_DATA_RECORD*, POLYHEDRON*) override {}
};
ThrowingSideProvider gThrowingSideProvider;  // failed for the whole run

// In a fresh process: a provider that failed stays failed for the run, and
// earlier tests may have sent printing elsewhere than the terminal queue.
TEST(SideRecordsTest, EngineProviderWorksAfterAnOutsideOneFailed)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        const auto box = polytest::Cube(0, 1);
        // Error lines go to the queue while no thread for output is set.
        const uint32_t outputThread = GetTerminalQueue().mainThread();
        GetTerminalQueue().setMainThread(0);
        std::string printed;
        int colour = 0;
        while (GetTerminalQueue().pop(&colour, &printed)) {
        }
        SetFaceDataProvider(&gThrowingSideProvider);
        EXPECT_EQ(PolyhedronSideRecords(box.get()), nullptr);
        EXPECT_EQ(PolyhedronSideRecords(box.get()), nullptr);
        std::string all;
        while (GetTerminalQueue().pop(&colour, &printed))
            all += printed;
        GetTerminalQueue().setMainThread(outputThread);
        EXPECT_EQ(all, "Error in external code: provider->make (&record->data, this);\nno records\n");
        EXPECT_EQ(gThrowingSideProvider.made, 1);

        SetFaceDataProvider(EngineSideRecordProvider());
        auto* array = PolyhedronSideRecords(box.get());
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array[0][0], &box->sides[0].plane);
    });
}

}  // namespace side_records_test
