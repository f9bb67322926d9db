// The outside contour library: binding from the program folder, the merge
// of contours, the edge reduction of a model and the groups of coplanar
// faces it is given.

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/base/Face.h"
#include "ScopedProgramDir.h"
#include "TerminalText.h"
#include "scan/OutsideContourMerge.h"
#include "scan/ReconSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace outside_merge_test {

// Hands over the terminal text gathered so far. Tests also call it and drop the result just before
// the step they examine, so that an exact comparison afterwards sees only that step's output.
std::string TakeLog() { return vt_test::TakeTerminalText(); }

// The module's behaviour while it lives.
struct ScopedMode {
    // The environment belongs to the whole process, so the destructor must unset the variable or
    // the mode would carry over into later tests.
    explicit ScopedMode(const char* mode) { setenv("EZOR_TEST_MODE", mode, 1); }
    ~ScopedMode() { unsetenv("EZOR_TEST_MODE"); }
};

// Three program folders for the binding: one where the library offers what the tests call, one
// where it lacks merge_contours, and one where it cannot be linked at all.
const std::string kFull = EZOR_TEST_ROOT "/ezor-program";
const std::string kPartial = EZOR_TEST_ROOT "/ezor-partial";
const std::string kNone = EZOR_TEST_ROOT "/ezor-none";

// Two source records: tags 1 and 4, attributes (10, 20) and (11, 21).
std::vector<CONTOUR_RECORD> Sources()
{
    std::vector<CONTOUR_RECORD> sources(2);
    const DEVORU2 points[3] = {{0, 0}, {1, 0}, {1, 1}};
    const int a[5] = {1, 10, 20, 0, 0}, b[5] = {4, 11, 21, 0, 0};
    sources[0].set(0.2, 3, points, a);
    // Takes only the first two of the three points, so the sources differ in length as well as in
    // angle.
    sources[1].set(0.4, 2, points, b);
    return sources;
}

// The angle 1.5 and the single point (7, 7) occur in no source, so a list that was left alone can
// be told from one that was replaced.
CONTOUR_LIST OneRecordList()
{
    CONTOUR_LIST list;
    const DEVORU2 p(7, 7);
    list.records.addNew()->set(1.5, 1, &p, nullptr);
    return list;
}

// A cube with its top face split into four triangles round its centre.
void SplitTopCube(FACE_SET& set)
{
    set.makeBox(1, 1, 1);
    // The corners are copied out before the resize and written back after it, so nothing depends
    // on resize keeping the old contents. The new centre gets index 8.
    std::vector<DEVORU> points(set.points.data, set.points.data + set.points.count);
    points.emplace_back(0, 0, 1);
    set.points.resize(9);
    for (int i = 0; i < 9; ++i)
        set.points.data[i] = points[static_cast<size_t>(i)];
    // Five kept faces and four triangles. The kept ones are written first, so the triangles get
    // numbers 5 to 8, which the grouping test relies on.
    FACE_ARRAY faces(9);
    int f = 0;
    for (int i = 0; i < 6; ++i)
        if (set.faces.data[i].plane.normal.z < 0.5)
            faces.data[f++] = set.faces.data[i];
    // Each triangle joins one edge of the top square 1, 5, 7, 3 to the centre, running the same
    // way round so that all four face up.
    const int fan[4][3] = {{1, 5, 8}, {5, 7, 8}, {7, 3, 8}, {3, 1, 8}};
    for (const auto& t : fan) {
        FACE& face = faces.data[f++];
        face.setCount(3);
        for (int j = 0; j < 3; ++j)
            face.indices.data[j] = t[j];
        // The index array has one entry more than the count and repeats the first index to close
        // the loop.
        face.indices.data[3] = t[0];
    }
    set.faces.assign(faces);
    // Must follow the assignment, since planes and neighbours have to describe the new faces and
    // not those of the box.
    set.computePlanes().linkNeighbours();
}

int SideCount(const BODY& body)
{
    int n = 0;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        ++n;
    return n;
}

TEST(OutsideContourMerge, WithoutTheLibraryNothingChanges)
{
    vt_test::ScopedProgramDir dir(kNone);
    const std::vector<CONTOUR_RECORD> sources = Sources();
    CONTOUR_LIST list = OneRecordList();
    TakeLog();
    EXPECT_FALSE(MergeContoursOutside(sources.data(), 2, list));
    EXPECT_EQ(TakeLog(), "Not link ezor.so\n");
    // Both the count and the angle are looked at: a failed merge must neither empty the list nor
    // put a source record in it.
    ASSERT_EQ(list.records.count, 1u);
    EXPECT_EQ(list.records.data[0].angle, 1.5);

    FACE_SET tetra;
    tetra.makeTetrahedron(1);
    BODY model;
    MakeBodyFromFaces(tetra, model);
    EXPECT_FALSE(ReduceModelEdges(list, model, 0.01, 0.99));
    EXPECT_EQ(TakeLog(), "Not link ezor.so\n");
    EXPECT_EQ(SideCount(model), 4);
}

TEST(OutsideContourMerge, MissingEntryIsNamed)
{
    vt_test::ScopedProgramDir dir(kPartial);
    const std::vector<CONTOUR_RECORD> sources = Sources();
    CONTOUR_LIST list = OneRecordList();
    TakeLog();
    EXPECT_FALSE(MergeContoursOutside(sources.data(), 2, list));
    // The library is found here but not the function, and the message names the missing entry
    // instead of the library alone.
    EXPECT_EQ(TakeLog(), "Not get 'merge_contours' in ezor.so\n");
    EXPECT_EQ(list.records.count, 1u);
}

TEST(OutsideContourMerge, MergedRecordTakesTheSourcesAttributes)
{
    vt_test::ScopedProgramDir dir(kFull);
    const std::vector<CONTOUR_RECORD> sources = Sources();
    CONTOUR_LIST list = OneRecordList();
    ASSERT_TRUE(MergeContoursOutside(sources.data(), 2, list));
    ASSERT_EQ(list.records.count, 1u);
    const CONTOUR_RECORD& r = list.records.data[0];
    // Midway between the source angles 0.2 and 0.4. The old record with 1.5 is gone, not joined by
    // the new one.
    EXPECT_DOUBLE_EQ(r.angle, 0.3);
    ASSERT_EQ(r.points.count, 3);
    EXPECT_EQ(r.points.data[2].y, 1);
    // The tags 1 and 4 combine to 5. The second attributes of both sources, 20 and 21, come next,
    // and then the first ones, 10 and 11.
    const int want[5] = {5, 20, 21, 10, 11};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(r.attributes[k], want[k]) << k;
}

TEST(OutsideContourMerge, FailureOrThrowLeavesTheList)
{
    vt_test::ScopedProgramDir dir(kFull);
    const std::vector<CONTOUR_RECORD> sources = Sources();
    for (const char* mode : {"fail", "throw"}) {
        ScopedMode m(mode);
        CONTOUR_LIST list = OneRecordList();
        TakeLog();
        EXPECT_FALSE(MergeContoursOutside(sources.data(), 2, list)) << mode;
        // Only a throw is reported; a plain failure returns false and prints nothing. The first
        // letter of the mode tells the two apart.
        EXPECT_EQ(TakeLog(), std::string(mode)[0] == 't' ? "error in ezor.so\n" : "") << mode;
        ASSERT_EQ(list.records.count, 1u);
        EXPECT_EQ(list.records.data[0].angle, 1.5);
    }
}

TEST(OutsideContourMerge, ContourListUsesTheMergeWhenAsked)
{
    vt_test::ScopedProgramDir dir(kFull);
    STORED_PROJECTION_SET set(2, PLANE(DEVORU(0, 0, 1), 0));
    const DEVORU2 points[3] = {{0, 0}, {1, 0}, {1, 1}};
    set.setEntry(0, 0.2, 3, points);
    set.setEntry(1, 0.4, 3, points);
    // The second argument asks for the merge, and the merged flag tells that it took place. Left
    // out, as for the plain list below, no merge is made even though the library is available.
    const CONTOUR_LIST merged(set, true);
    EXPECT_TRUE(merged.merged);
    ASSERT_EQ(merged.records.count, 1u);
    EXPECT_DOUBLE_EQ(merged.records.data[0].angle, 0.3);
    const CONTOUR_LIST plain(set);
    EXPECT_FALSE(plain.merged);
}

TEST(OutsideContourMerge, GroupsOfCoplanarFaces)
{
    FACE_SET set;
    SplitTopCube(set);
    std::vector<MERGE_GROUP> groups;
    FindMergeableFacetGroups(set, 0.01, 0.99, groups);
    ASSERT_EQ(groups.size(), 1u);
    // Sorted because the order of faces within a group is not promised by the test, only which
    // faces belong together.
    std::vector<int> faces = groups[0].faces;
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ(faces, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_NEAR(groups[0].plane.normal.z, 1, 1e-9);
    EXPECT_NEAR(groups[0].plane.d, -1, 1e-9);
    // A plain cube has no pair within the cosine; four faces give nothing.
    FACE_SET cube, tetra;
    cube.makeBox(1, 1, 1);
    // The vector still holds the group found above, so this also shows that earlier results are
    // cleared.
    FindMergeableFacetGroups(cube, 0.01, 0.99, groups);
    EXPECT_TRUE(groups.empty());
    tetra.makeTetrahedron(1);
    // A cosine limit of -1 shuts out no pair of normals, so it is the small number of faces, not
    // the limits, that yields no group.
    FindMergeableFacetGroups(tetra, 10, -1, groups);
    EXPECT_TRUE(groups.empty());
}

TEST(OutsideContourMerge, ReductionRebuildsTheModel)
{
    vt_test::ScopedProgramDir dir(kFull);
    FACE_SET set;
    SplitTopCube(set);
    BODY model;
    MakeBodyFromFaces(set, model);
    ASSERT_EQ(SideCount(model), 9);
    CONTOUR_LIST contours = OneRecordList();
    TakeLog();
    ASSERT_TRUE(ReduceModelEdges(contours, model, 0.01, 0.5));
    // The cosine limit 0.5 is printed as its angle, acos(0.5) = 60 degrees, between the distance
    // 0.01 and the one group found.
    EXPECT_EQ(TakeLog(), "0.01 60 1\n1 merger(s) is ok from 1\n");
    // Five untouched sides and one in place of the four triangles: 9 - 4 + 1 = 6.
    EXPECT_EQ(SideCount(model), 6);
}

TEST(OutsideContourMerge, SmallModelsAndSmallResults)
{
    vt_test::ScopedProgramDir dir(kFull);
    FACE_SET tetra;
    tetra.makeTetrahedron(1);
    CONTOUR_LIST contours;
    {
        // Four faces: no group, and the library is still called.
        BODY model;
        MakeBodyFromFaces(tetra, model);
        TakeLog();
        EXPECT_TRUE(ReduceModelEdges(contours, model, 0.01, 0.99));
        const std::string log = TakeLog();
        // Only the end of the text is compared, since the angle for a cosine of 0.99 is not a
        // round number.
        EXPECT_NE(log.find(" 0\n0 merger(s) is ok from 0\n"), std::string::npos) << log;
    }
    // Each mode must give false and leave the model with its four sides, so a model is replaced
    // only when the reduction succeeds.
    for (const char* mode : {"faces3", "fail", "throw"}) {
        ScopedMode m(mode);
        BODY model;
        MakeBodyFromFaces(tetra, model);
        EXPECT_FALSE(ReduceModelEdges(contours, model, 0.01, 0.99)) << mode;
        EXPECT_EQ(SideCount(model), 4) << mode;
    }
    // Drops what these modes printed, so that it does not turn up in the text a later test takes.
    TakeLog();
}

}  // namespace outside_merge_test
