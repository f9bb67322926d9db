// Photo texture regions computed from the document's photos through the
// viewer's faces, and their re-cropped export into an inclusion record.
#include "RegionFakes.h"

#include "rendering/InclusionsSerializer.h"
#include "viewer/gem/EnginePolyhedron.h"
#include "rendering/inclusions/RegionSets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace rendering;
using namespace region_fakes;

namespace region_sets_test {

// Builds a region set for a fake inclusion inside a box-shaped stone, checks the crop, camera data
// and contour of the stored record, then exports the set and checks the second, tighter crop. The
// fixture tests add references, call compute() and read one shared set, which keeps its records
// between calls. A reference gives a region when its number, facet and pose match a photo that is
// not empty. Export works from the stored crops, so it has to follow compute(). The last test
// checks the polyhedron conversion that SetUp depends on.
const std::vector<std::pair<double, double>> kOutline = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};

// A stone cube of half size 1 seen through its +x facet by 200 x 200
// photos along -x; the inclusion, a cube of half size 0.1 at the centre,
// projects onto pixels 74.4 .. 125.6 both ways.
class RegionSetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stone.reset(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
        inclusion.own.reset(MakeBox(DEVORU(-0.1, -0.1, -0.1), DEVORU(0.1, 0.1, 0.1)));
        inclusion.projected = kOutline;
        // The region code takes the inclusion's shape in the gemrender form, so the box is
        // converted once here; the test that moves the shape alters a copy of this.
        ASSERT_TRUE(CopyFromEngine(*inclusion.own, polyhedron));
        // The collection holds the address of the fixture's photo, so a test can still change
        // photo.empty or photo.readable afterwards and compute() sees it.
        photos.sets = {{&photo}};
        set = new CInclusionRegionsSet;
        set->AddRef();
    }
    void TearDown() override
    {
        set->Release();
        // Checked after every test, so the count of outlines must also return to zero in the cases
        // that stop early and give no region.
        EXPECT_EQ(inclusion.liveOutlines, 0);
    }
    // The defaults match the fixture's photo, so addReference(7) alone is enough for a region; a
    // test then spoils one property to see it refused.
    void addReference(uint16_t number, int facet = kFrontFacet, std::vector<std::pair<double, double>> outline = kOutline)
    {
        Reference r;
        r.number = number;
        r.facet = facet;
        r.outline = std::move(outline);
        inclusion.references.push_back(r);
    }
    // Adds to the set without clearing it, so a second call within a test meets the records of the
    // first. The 2.42 comes back as the region's valueA.
    void compute()
    {
        ComputeRegionsForInclusion(*stone, inclusion, photos, *set, polyhedron, 2.42);
    }

    std::unique_ptr<POLYHEDRON> stone;
    FakeInclusion inclusion{1};
    FakePhoto photo{200, 200, 7, Identity()};
    FakePhotoCollection photos;
    gemrender::POLYHEDRON polyhedron;
    CInclusionRegionsSet* set = nullptr;
};

TEST_F(RegionSetsTest, ARegionIsTheGreyAlignedCropAroundTheProjectionWithItsCameraData)
{
    // The placement is recorded with the region as extraMap but does not shift the crop, which
    // follows the polyhedron passed to compute().
    inclusion.placement = CONFORM(getIdentitySpin(), DEVORU(0.5, 0, 0), 1);
    addReference(7);
    compute();
    ASSERT_EQ(set->RecordCount(), 1);
    const CInclusionRegionRecord* record = set->Record(0);
    EXPECT_EQ(record->loaded, 0);
    const CInclusionExpRegionItem& r = *record->GetRegion();
    // Box 74 .. 126, margin 24 (50 .. 150), edges out to multiples of 8.
    EXPECT_EQ(std::vector<uint32_t>(r.marginRect, r.marginRect + 4), (std::vector<uint32_t>{50, 50, 100, 100}));
    // Both rectangles are x, y, width, height. The left edge 50 goes down to 48 and the right edge
    // 150 up to 152, so the width is 152 - 48 = 104.
    EXPECT_EQ(std::vector<uint32_t>(r.regionRect, r.regionRect + 4), (std::vector<uint32_t>{48, 48, 104, 104}));
    // Half of the 200-pixel photo, not of the 104-pixel crop.
    EXPECT_DOUBLE_EQ(r.imageOffset[0], 100);
    EXPECT_DOUBLE_EQ(r.imageOffset[1], 100);
    EXPECT_EQ(r.photoImage.storageType, CInclusionImage::kJpegGrey);
    ASSERT_TRUE(r.photoImage.IsValid());
    ASSERT_EQ(r.photoImage.width, 104u);
    ASSERT_EQ(r.photoImage.height, 104u);
    // Rows top-down: pixel (x, y) of the crop is photo pixel (48 + x, 48 + y).
    std::vector<uint8_t> grey(104 * 104);
    ASSERT_TRUE(r.photoImage.GetPixels(grey.data(), grey.size(), CInclusionImage::kGrey, 1));
    // The fake photo's pattern is (x + 3y) mod 256: 48 + 144 = 192 here, and 58 + 294 = 352, so
    // 96, for row 50, column 10. The tolerance of 3 leaves room for JPEG loss.
    EXPECT_NEAR(grey[0], (48 + 3 * 48) % 256, 3);
    EXPECT_NEAR(grey[50 * 104 + 10], (58 + 3 * 98) % 256, 3);
    EXPECT_EQ(r.shortWord, 7);
    EXPECT_EQ(r.identifier[0], 7);
    EXPECT_EQ(r.identifier[15], 0xA5);
    EXPECT_DOUBLE_EQ(r.valueA, 2.42);
    EXPECT_DOUBLE_EQ(r.referencePoint.x, -1);
    EXPECT_DOUBLE_EQ(r.viewDirection.x, 1);
    EXPECT_DOUBLE_EQ(r.facetPlane.normal.x, 1);
    EXPECT_DOUBLE_EQ(r.extraMap.shift.x, 0.5);
    EXPECT_EQ(std::vector<uint32_t>(r.words, r.words + 3), (std::vector<uint32_t>{0, 0, 0}));
    // The contour is the reference outline about the image centre.
    ASSERT_EQ(const_cast<CInclusionExpRegionItem&>(r).Contours().Count(), 1);
    const auto& points = const_cast<CInclusionExpRegionItem&>(r).Contours().At(0)->points;
    ASSERT_EQ(points.size(), 4u);
    // Outline -20 plus centre 100 gives 80, and +20 gives 120. These are pixels of the whole
    // photo; counted from the crop's origin they would be 32 and 72.
    EXPECT_FLOAT_EQ(points[0].first, 80);
    EXPECT_FLOAT_EQ(points[2].second, 120);
}

// One way to spoil a reference or photo that would otherwise match. A plain function pointer is
// enough because the lambdas capture nothing.
struct NoRegionCase {
    const char* name;
    void (*change)(FakeInclusion&, FakePhoto&);
};

TEST_F(RegionSetsTest, AReferenceWithoutAMatchingValidPhotoOrOutlineGivesNone)
{
    // Facet 6 is one past the end, as the box has sides 0 to 5.
    const NoRegionCase cases[] = {
        {"two-point outline", [](FakeInclusion& i, FakePhoto&) { i.references[0].outline.resize(2); }},
        {"no outline", [](FakeInclusion& i, FakePhoto&) { i.references[0].outline.clear(); }},
        {"negative facet", [](FakeInclusion& i, FakePhoto&) { i.references[0].facet = -1; }},
        {"other number", [](FakeInclusion& i, FakePhoto&) { i.references[0].number = 8; }},
        {"pose off by 1e-9", [](FakeInclusion& i, FakePhoto&) { i.references[0].pose.shift.y += 1e-9; }},
        {"empty photo", [](FakeInclusion&, FakePhoto& p) { p.empty = true; }},
        {"facet beyond the stone", [](FakeInclusion& i, FakePhoto&) { i.references[0].facet = 6; }},
        {"own projection failed", [](FakeInclusion& i, FakePhoto&) { i.projectionStatus = 3; }},
        {"own projection of 2 points", [](FakeInclusion& i, FakePhoto&) { i.projected.resize(2); }},
        {"wholly right of the photo", [](FakeInclusion& i, FakePhoto&) { i.projected = {{-300, 0}, {-260, 0}, {-280, 20}}; }},
        {"wholly above the photo", [](FakeInclusion& i, FakePhoto&) { i.projected = {{0, 300}, {20, 300}, {10, 330}}; }},
    };
    // The cases share one set, so a record left by one would also fail the count of those after
    // it. The resets give each case a matching start; without them a spoiled projection or photo
    // would carry over and hide what the next case tests.
    for (const NoRegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        inclusion.references.clear();
        inclusion.projected = kOutline;
        inclusion.projectionStatus = 0;
        photo.empty = false;
        addReference(7);
        c.change(inclusion, photo);
        compute();
        EXPECT_EQ(set->RecordCount(), 0);
    }
}

// Together with the 1e-9 case above this brackets the pose tolerance: a difference of 5e-11
// passes, one of 1e-9 does not. An exact comparison would fail here.
TEST_F(RegionSetsTest, APoseWithin1e10StillMatches)
{
    addReference(7);
    inclusion.references[0].pose.spin.x += 5e-11;
    compute();
    EXPECT_EQ(set->RecordCount(), 1);
}

// Two references and two photos share number 7, and the first photo wins: identifier[1] is 0,
// where the twin carries 2. A number already in the set is passed over without reading pixels
// again, so reads stays at 1.
TEST_F(RegionSetsTest, OnePhotoNumberGivesOneRegionAndACoveredNumberNone)
{
    FakePhoto twin(200, 200, 7, Identity());
    twin.uuid.bytes[1] = 2;
    photos.sets = {{&photo}, {&twin}};
    addReference(7);
    addReference(7);
    compute();
    ASSERT_EQ(set->RecordCount(), 1);
    EXPECT_EQ(set->Record(0)->GetRegion()->identifier[1], 0);
    EXPECT_EQ(photo.reads, 1);
    // A second computation finds the number covered.
    compute();
    EXPECT_EQ(set->RecordCount(), 1);
    EXPECT_EQ(photo.reads, 1);
}

// Computing still adds a record when the pixels cannot be read, so users of a region must test
// photoImage.IsValid(). Export passes over such a region without advancing the counter, which
// leaves no gap in the numbering.
TEST_F(RegionSetsTest, APhotoThatCannotBeReadLeavesARegionWithoutImageThatExportSkips)
{
    photo.readable = false;
    addReference(7);
    compute();
    ASSERT_EQ(set->RecordCount(), 1);
    EXPECT_FALSE(set->Record(0)->GetRegion()->photoImage.IsValid());
    CInclusionsSerializer record;
    uint32_t counter = 0;
    ExportRegionSet(*set, inclusion, record, polyhedron, 0, counter);
    EXPECT_EQ(record.RegionItemCount(), 0);
    EXPECT_EQ(counter, 0u);
}

TEST_F(RegionSetsTest, ExportReCropsToTheCurrentProjectionWithAOnePixelMargin)
{
    addReference(7);
    compute();
    ASSERT_EQ(set->RecordCount(), 1);
    CInclusionsSerializer record;
    uint32_t counter = 4;
    // The 3 ends up in inclusionKey. The counter is both read and advanced: its value 4 becomes
    // the item's word, and it stands at 5 afterwards.
    ExportRegionSet(*set, inclusion, record, polyhedron, 3, counter);
    ASSERT_EQ(record.RegionItemCount(), 1);
    EXPECT_EQ(counter, 5u);
    const CInclusionExpRegionItem& r = *record.GetRegionItem(0);
    // In the crop: 26.4 .. 77.6, margin 1 (25 .. 79), aligned 24 .. 80; back
    // in the photo by the crop origin 48.
    EXPECT_EQ(std::vector<uint32_t>(r.marginRect, r.marginRect + 4), (std::vector<uint32_t>{73, 73, 54, 54}));
    // Width 80 - 24 = 56 for the aligned crop, and 79 - 25 = 54 for the margin rectangle.
    EXPECT_EQ(std::vector<uint32_t>(r.regionRect, r.regionRect + 4), (std::vector<uint32_t>{72, 72, 56, 56}));
    EXPECT_EQ(r.word, 4u);
    EXPECT_EQ(r.inclusionKey, 3u);
    EXPECT_EQ(r.shortWord, 7);
    EXPECT_EQ(r.photoImage.width, 56u);
    EXPECT_EQ(r.photoImage.storageType, CInclusionImage::kJpegGrey);
    std::vector<uint8_t> grey(56 * 56);
    ASSERT_TRUE(r.photoImage.GetPixels(grey.data(), grey.size(), CInclusionImage::kGrey, 1));
    // 72 + 216 = 288, less 256, is 32. Export is given no photos, so these pixels come from the
    // stored crop.
    EXPECT_NEAR(grey[0], (72 + 3 * 72) % 256, 3);
    // The stored region has a contour, but it is not carried into the exported item.
    EXPECT_EQ(const_cast<CInclusionExpRegionItem&>(r).Contours().Count(), 0);
    // The stored region keeps its own crop.
    EXPECT_EQ(set->Record(0)->GetRegion()->regionRect[2], 104u);
}

TEST_F(RegionSetsTest, ExportFollowsTheInclusionsMoveSinceTheRegionWasCut)
{
    addReference(7);
    compute();
    // Moved by 0.05 in y: 12.8 pixels to the right in the photo.
    inclusion.placement = CONFORM(getIdentitySpin(), DEVORU(0, 0.05, 0), 1);
    gemrender::POLYHEDRON moved = polyhedron;
    for (DEVORU& v : moved.vertices)
        v.y += 0.05;
    // The planes have to move with the vertices. For points with n.x + d = 0, a shift of 0.05
    // along y lowers d by 0.05 times normal.y, which changes nothing for the x and z sides.
    for (gemrender::PolySide& s : moved.sides)
        s.plane.d -= s.plane.normal.y * 0.05;
    CInclusionsSerializer record;
    uint32_t counter = 0;
    // Without the correction the box would span 87.2 to 138.4, or 39.2 to 90.4 in the crop; with
    // margin and alignment its left edge would be 32 + 48 = 80 instead of 72.
    ExportRegionSet(*set, inclusion, record, moved, 0, counter);
    ASSERT_EQ(record.RegionItemCount(), 1);
    // The correction undoes the move: the same crop as unmoved.
    EXPECT_EQ(record.GetRegionItem(0)->regionRect[0], 72u);
}

TEST(EnginePolyhedron, CopiesBothWaysAndRefusesALoopThatNeverCloses)
{
    std::unique_ptr<POLYHEDRON> box(MakeBox(DEVORU(0, 0, 0), DEVORU(1, 2, 3)));
    gemrender::POLYHEDRON g;
    ASSERT_TRUE(CopyFromEngine(*box, g));
    EXPECT_EQ(g.VertexCount(), 8);
    ASSERT_EQ(g.SideCount(), 6);
    // A loop ends by repeating its first vertex, so a four-cornered side has five entries.
    EXPECT_EQ(g.sides[5].loop, (std::vector<uint16_t>{1, 2, 6, 5, 1}));
    EXPECT_DOUBLE_EQ(g.sides[5].plane.normal.x, 1);
    std::unique_ptr<POLYHEDRON> back(MakeEnginePolyhedron(g));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sideCount, 6);
    // The box measures 1 x 2 x 3, so a side lost on the way back would show in the volume.
    EXPECT_NEAR(back->volume(), 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(back->vertices[6].z, 3);

    // Side 0 loses its closing repeat and names a vertex beyond the count.
    box->sides[0].loop[4] = 9;
    box->sides[0].loop[1] = 9;
    EXPECT_FALSE(CopyFromEngine(*box, g));
    // g still held six sides from the first copy; a refused copy empties its target instead of
    // leaving the old shape there.
    EXPECT_EQ(g.SideCount(), 0);
}

}  // namespace
