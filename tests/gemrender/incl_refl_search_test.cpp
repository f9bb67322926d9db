/*
 * Checks how inclusions inside a stone are found and placed on the facet through which the eye
 * sees them. The first tests run the steps alone: ClipInclusionToFacet turns a mesh into a record
 * of eye-facing faces with shared vertices, ProjectReflectionOntoPlane slides those vertices along
 * the ray onto the facet, and ReflectionOverlapsOutline rejects records beside the outline. The
 * later tests run BuildFacetReflections on whole stones, where a depth above zero adds windows
 * mirrored in other facets.
 */
#include "rendering/reflections/InclReflSearch.h"
#include "rendering/InclusionMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace incl_refl_search_test {

using namespace gemrender;

namespace {

// The facet: the square (0,0)-(4,4) in the plane z = 0, outward normal +z;
// the ray goes down into the stone.
const PLANE kTable(DEVORU(0, 0, 1), 0);
const DEVORU kDown(0, 0, -1);

ZOList Square()
{
    const double points[] = {0, 0, 4, 0, 4, 4, 0, 4};
    return ZOList(4, points);
}

// Closes the loop by repeating its first vertex, so {0, 1, 2, 3} is stored as 0 1 2 3 0; the loop
// passed in must not be empty.
InclusionSide Side(std::vector<int32_t> loop, DEVORU normal)
{
    InclusionSide s;
    loop.push_back(loop.front());
    s.loop = std::move(loop);
    s.normal = normal;
    return s;
}

// A small solid below the facet: a top square facing the eye, a slanted
// triangle facing it too, a bottom face turned away and a two-corner face.
TEXTURED_POLYHEDRON Solid(DEVORU centre, double radius)
{
    TEXTURED_POLYHEDRON m;
    const double z = centre.z;
    // Just the z of centre reaches the vertices; their x and y stay between 1 and 3. Moving centre
    // sideways therefore shifts the bounding sphere and not the faces, which lets a test try the
    // sphere check alone.
    m.vertices = {DEVORU(1, 1, z), DEVORU(2, 1, z), DEVORU(2, 2, z), DEVORU(1, 2, z), DEVORU(3, 1.5, z - 1)};
    const double h = std::sqrt(0.5);
    // Vertices 1 and 2 belong to both the square and the slanted triangle. The two-corner side
    // faces the eye like the top, so its corner count is what rules it out.
    m.sides = {Side({0, 1, 2, 3}, DEVORU(0, 0, 1)), Side({1, 4, 2}, DEVORU(h, 0, h)),
               Side({0, 3, 4}, DEVORU(0, 0, -1)), Side({0, 2}, DEVORU(0, 0, 1))};
    m.textureCoordinates = {{{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}},
                            {{0.5f, 0.25f}, {0.75f, 0.5f}, {1.f, 1.f}, {0.5f, 0.25f}},
                            {},
                            {}};
    m.centre = centre;
    m.radius = radius;
    return m;
}

}  // namespace

TEST(ClipInclusionToFacet, KeepsFrontFacesWithSharedNumberedVertices)
{
    ZOList outline = Square();
    std::unique_ptr<CInclRefl> r(ClipInclusionToFacet(outline, kTable, Solid(DEVORU(2, 2, -5), 1), kDown));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->faceTotal, 2);
    // Four corners of the square plus vertex 4 make five; without sharing, the two faces would
    // need 4 + 3 = 7.
    EXPECT_EQ(r->vertexCount, 5);
    EXPECT_EQ(r->testCount, 5);
    const InclReflFace* top = r->firstFace;
    const InclReflFace* slant = top->next;
    ASSERT_EQ(slant->cornerCount, 3);
    EXPECT_EQ(slant->cornerIndex[0], 1);
    EXPECT_EQ(slant->cornerIndex[1], 4);
    EXPECT_EQ(slant->cornerIndex[2], 2);
    EXPECT_FLOAT_EQ(slant->texcoords[2], 0.75f);
    EXPECT_DOUBLE_EQ(slant->normal[0], std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(r->direction.z, -1);
    EXPECT_DOUBLE_EQ(r->lastVertex->source.x, 3);
}

TEST(ClipInclusionToFacet, SphereTestAgainstTheOutline)
{
    struct Case {
        const char* name;
        DEVORU centre;
        double radius;
        bool kept;
    };
    // The outline spans 0 to 4 in x and y. A centre at x = -0.5 lies 0.5 outside, less than the
    // radius 1, and is kept; x = -2 lies 2 outside and is dropped, as is (6, 6), 2 beyond both x =
    // 4 and y = 4.
    const Case cases[] = {
        {"inside", DEVORU(2, 2, -5), 1, true},
        {"outside an edge by less than the radius", DEVORU(-0.5, 2, -5), 1, true},
        {"outside an edge by more than the radius", DEVORU(-2, 2, -5), 1, false},
        {"beyond the far corner", DEVORU(6, 6, -5), 1, false},
    };
    ZOList outline = Square();
    for (const Case& c : cases) {
        std::unique_ptr<CInclRefl> r(ClipInclusionToFacet(outline, kTable, Solid(c.centre, c.radius), kDown));
        EXPECT_EQ(r != nullptr, c.kept) << c.name;
    }
}

TEST(ClipInclusionToFacet, NoReflectionForEmptyOutlineOrGrazingRay)
{
    ZOList outline = Square();
    ZOList empty;
    EXPECT_EQ(ClipInclusionToFacet(empty, kTable, Solid(DEVORU(2, 2, -5), 1), kDown), nullptr);
    EXPECT_EQ(ClipInclusionToFacet(outline, kTable, Solid(DEVORU(2, 2, -5), 1), DEVORU(1, 0, 0)), nullptr);
}

TEST(ClipInclusionToFacet, AllFacesTurnedAwayGiveAnEmptyReflectionThatOverlapRejects)
{
    ZOList outline = Square();
    TEXTURED_POLYHEDRON away = Solid(DEVORU(2, 2, -5), 1);
    for (InclusionSide& s : away.sides)
        s.normal = DEVORU(0, 0, -1);
    // The sphere still passes, so the result is a record without faces and not null. Callers have
    // to allow for both outcomes.
    std::unique_ptr<CInclRefl> r(ClipInclusionToFacet(outline, kTable, away, kDown));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->vertexCount, 0);
    EXPECT_EQ(r->faceTotal, 0);
    EXPECT_FALSE(ReflectionOverlapsOutline(*r, kTable, outline));
}

TEST(ClipInclusionToFacet, FaceWithAVertexOutsideTheMeshIsSkipped)
{
    ZOList outline = Square();
    TEXTURED_POLYHEDRON m = Solid(DEVORU(2, 2, -5), 1);
    m.sides[0].loop = {0, 1, 99, 3, 0};
    std::unique_ptr<CInclRefl> r(ClipInclusionToFacet(outline, kTable, m, kDown));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->faceTotal, 1);
    // The three are 1, 4 and 2 of the slanted triangle. Vertices 0 and 3 of the skipped square
    // must leave no trace, although they are valid themselves.
    EXPECT_EQ(r->vertexCount, 3);
}

TEST(ProjectReflectionOntoPlane, MovesVerticesAlongTheRayAndAddsTravel)
{
    ZOList outline = Square();
    std::unique_ptr<CInclRefl> r(ClipInclusionToFacet(outline, kTable, Solid(DEVORU(2, 2, -5), 1), kDown));
    ASSERT_TRUE(r);
    ProjectReflectionOntoPlane(*r, kTable, kDown);
    ProjectReflectionOntoPlane(*r, kTable, kDown);  // already on the plane: nothing more
    for (const CInclVertex* v = r->firstVertex; v; v = v->next) {
        EXPECT_NEAR(v->position.z, 0, 1e-12);
        EXPECT_DOUBLE_EQ(v->position.x, v->source.x);
        // The top corners rise from z = -5 and travel 5, vertex 4 starts at -6 and travels 6. The
        // second projection finds a distance of zero and must leave these sums alone.
        EXPECT_DOUBLE_EQ(v->travel, -v->source.z);
    }
    // A slanted ray moves the points sideways too.
    const DEVORU slant(std::sqrt(0.5), 0, -std::sqrt(0.5));
    CInclRefl q;
    auto* v = new CInclVertex;
    v->position = v->source = DEVORU(0, 0, -2);
    q.AppendVertex(v);
    // Points move against the ray, back towards the eye. Rising 2 at 45 degrees takes 2 * sqrt(2)
    // along the ray and shifts x by -2, since the ray itself heads for +x.
    ProjectReflectionOntoPlane(q, kTable, slant);
    EXPECT_NEAR(v->position.x, -2, 1e-12);
    EXPECT_NEAR(v->position.z, 0, 1e-12);
    EXPECT_NEAR(v->travel, 2 * std::sqrt(2.0), 1e-12);
}

TEST(ReflectionOverlapsOutline, RejectsOnlyWhatLiesWhollyOutsideOneEdge)
{
    struct Case {
        const char* name;
        std::vector<DEVORU> points;
        bool overlaps;
    };
    // A reflection is dropped when one edge has all its points on the outer side. With x values -1
    // and 1 the edge x = 0 does not do so, and a point exactly on an edge still counts as
    // overlapping.
    const Case cases[] = {
        {"inside", {DEVORU(1, 1, 0), DEVORU(2, 2, 0)}, true},
        {"straddling an edge", {DEVORU(-1, 1, 0), DEVORU(1, 1, 0)}, true},
        {"on an edge", {DEVORU(0, 1, 0)}, true},
        {"wholly left of x = 0", {DEVORU(-1, 1, 0), DEVORU(-2, 3, 0)}, false},
        {"wholly above y = 4", {DEVORU(1, 5, 0), DEVORU(3, 6, 0)}, false},
    };
    ZOList outline = Square();
    ZOList empty;
    for (const Case& c : cases) {
        CInclRefl r;
        for (const DEVORU& p : c.points) {
            auto* v = new CInclVertex;
            v->position = p;
            r.AppendVertex(v);
            r.AppendTestVertex(v);
        }
        EXPECT_EQ(ReflectionOverlapsOutline(r, kTable, outline), c.overlaps) << c.name;
        EXPECT_FALSE(ReflectionOverlapsOutline(r, kTable, empty)) << c.name;
    }
}

}  // namespace incl_refl_search_test

// ---------------------------------------------------------------------------
// The whole search on a box-shaped stone with box-shaped inclusions.

#include "gemrender/FacetOptics.h"
#include "rendering/scene/InclusionArray.h"
#include "gemrender/trace/ProjectedStone.h"
#include "InclusionBoxes.h"

namespace incl_refl_search_test {

using namespace gemrender;

namespace {

using gemrender::test::BoxInclusion;
using gemrender::test::BoxStone;

constexpr double kIndex = 2.4;
const DEVORU kEye(0, 0, -50);  // the eye at (0, 0, 50) above the top facet

}  // namespace

TEST(InclusionReflectionSearch, DirectWindowOnlyWithoutReflectionDepth)
{
    ProjectedStone stone = BoxStone(5);
    CInclusionArray inclusions;
    inclusions.AddFromRecord(BoxInclusion(DEVORU(0, 0, -2), 1));
    auto c = BuildFacetReflections(stone, 0, kEye, stone, &inclusions, 0, kIndex);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->facet, 0);
    ASSERT_EQ(c->viewCount, 1);
    const InclReflWindowView& w = *c->views[0];
    EXPECT_EQ(w.reflectionCount, 0);
    // The eye is at z = 50 and the top facet at z = 5, hence 45.
    EXPECT_DOUBLE_EQ(w.distance, 45);
    // The window keeps what the surface does not reflect: at normal incidence with index 2.4 about
    // 0.17 is lost and 0.83 remains.
    EXPECT_FLOAT_EQ(w.weight, static_cast<float>(1 - FresnelReflectance(-1, kIndex)));
    EXPECT_EQ(w.outlineCount, 4);
    ASSERT_EQ(w.reflCount, 1);
    // Straight down the normal: only the inclusion's top face, moved up onto
    // the facet without any sideways shift.
    const InclReflView& r = *w.refls[0];
    EXPECT_EQ(r.inclusion, 0);
    ASSERT_EQ(r.faceCount, 1);
    ASSERT_EQ(r.cornerTotal, 4);
    // The box reaches from z = -3 to -1, so its top face climbs 6 to the facet at z = 5.
    // cornerData holds the moved points, while cornerSource keeps their place inside the stone.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(r.cornerData[k].z, 5.0f);
        EXPECT_FLOAT_EQ(r.cornerData[k].travel, 6.0f);
        EXPECT_FLOAT_EQ(std::fabs(r.cornerData[k].x), 1.0f);
        EXPECT_DOUBLE_EQ(r.cornerSource[k][2], -1);
    }
}

TEST(InclusionReflectionSearch, MirrorInTheOppositeFacetAddsAWeakerWindow)
{
    ProjectedStone stone = BoxStone(5);
    CInclusionArray inclusions;
    inclusions.AddFromRecord(BoxInclusion(DEVORU(0, 0, -2), 1));
    auto c = BuildFacetReflections(stone, 0, kEye, stone, &inclusions, 1, kIndex);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->viewCount, 2);
    const InclReflWindowView& direct = *c->views[0];
    const InclReflWindowView& mirrored = *c->views[1];
    EXPECT_EQ(direct.reflectionCount, 0);
    EXPECT_EQ(mirrored.reflectionCount, 1);
    // A plane satisfies n . p + offset = 0: for the bottom facet at z = -5 with normal -z that is
    // 5 - 5 = 0, which is why the offset is negative.
    const float R = static_cast<float>(FacetFresnelReflectance(PLANE(DEVORU(0, 0, -1), -5), DEVORU(0, 0, -1), kIndex));
    EXPECT_GT(R, 0.0f);
    EXPECT_LT(R, 1.0f);
    EXPECT_FLOAT_EQ(mirrored.weight, direct.weight * R);
    // Seen in the bottom facet: the inclusion's bottom face, further away.
    ASSERT_EQ(mirrored.reflCount, 1);
    EXPECT_EQ(mirrored.refls[0]->faceCount, 1);
    // The path to the mirrored face is 10 down to z = -5 and 2 back up to z = -3, 12 in all
    // against 6 for the direct view.
    EXPECT_GT(mirrored.refls[0]->meanTravel, direct.refls[0]->meanTravel);
    EXPECT_GE(mirrored.outlineCount, 3);
}

TEST(InclusionReflectionSearch, NoCollectionWhenNothingCanBeSeen)
{
    ProjectedStone stone = BoxStone(5);
    struct Case {
        const char* name;
        DEVORU centre;
        bool enabled;
    };
    const Case cases[] = {
        {"hidden inclusion", DEVORU(0, 0, -2), false},
        {"beside the stone", DEVORU(20, 0, -2), true},
    };
    for (const Case& k : cases) {
        CInclusionArray inclusions;
        inclusions.AddFromRecord(BoxInclusion(k.centre, 1))->SetEnabled(k.enabled);
        EXPECT_FALSE(BuildFacetReflections(stone, 0, kEye, stone, &inclusions, 2, kIndex)) << k.name;
    }
    EXPECT_FALSE(BuildFacetReflections(stone, 0, kEye, stone, nullptr, 2, kIndex));
    EXPECT_FALSE(BuildFacetReflections(stone, 17, kEye, stone, nullptr, 2, kIndex));
}

namespace {

// A prism under a 10 x 10 top (z = 0): two 45-degree facets meet in a
// ridge along y at z = -5. A ray straight down meets either of them beyond
// the critical angle of 2.4, and turns along the x axis.
ProjectedStone PrismStone()
{
    const double h = std::sqrt(0.5);
    ProjectedStone s;
    s.vertices = {DEVORU(-5, -5, 0), DEVORU(5, -5, 0), DEVORU(5, 5, 0),  DEVORU(-5, 5, 0),
                  DEVORU(0, -5, -5), DEVORU(0, 5, -5)};
    // The order matters: the search starts on index 0, so that has to stay the top, and index 1 is
    // the slanted facet whose reflectance is checked.
    const struct {
        std::vector<int32_t> loop;
        DEVORU normal;
        double offset;
    } facets[] = {
        {{0, 1, 2, 3}, DEVORU(0, 0, 1), 0},
        {{1, 4, 5, 2}, DEVORU(h, 0, -h), -5 * h},
        {{0, 3, 5, 4}, DEVORU(-h, 0, -h), -5 * h},
        {{0, 4, 1}, DEVORU(0, -1, 0), -5},
        {{3, 2, 5}, DEVORU(0, 1, 0), -5},
    };
    for (const auto& f : facets) {
        ProjectedFacet facet;
        facet.loop = f.loop;
        facet.loop.push_back(f.loop.front());
        facet.normal = f.normal;
        facet.offset = f.offset;
        s.facets.push_back(facet);
    }
    s.vertexCount = 6;
    s.facetCount = 5;
    return s;
}

}  // namespace

TEST(InclusionReflectionSearch, TotalReflectionKeepsTheWindowsFullIntensity)
{
    ProjectedStone stone = PrismStone();
    CInclusionArray inclusions;
    // The mirrored rays run level. At z = -2 the right facet is met at x = 3 and turns the ray to
    // -x, onto the box face at x = -1.5; the left one is met at x = -3 and turns it to +x, onto
    // the face at x = -2.5.
    inclusions.AddFromRecord(BoxInclusion(DEVORU(-2, 0, -2), 0.5));
    EXPECT_EQ(FacetFresnelReflectance(PLANE(stone.facets[1].normal, stone.facets[1].offset), DEVORU(0, 0, -1), kIndex),
              1.0);
    auto c = BuildFacetReflections(stone, 0, kEye, stone, &inclusions, 1, kIndex);
    ASSERT_TRUE(c);
    // Seen straight through the top, and in each slanted facet.
    ASSERT_EQ(c->viewCount, 3);
    const InclReflWindowView& direct = *c->views[0];
    EXPECT_EQ(direct.reflectionCount, 0);
    for (int i = 1; i < 3; ++i) {
        const InclReflWindowView& mirrored = *c->views[i];
        EXPECT_EQ(mirrored.reflectionCount, 1) << i;
        // Exact equality can be asked for because the reflectance is exactly 1.0, so multiplying
        // by it leaves the weight unchanged.
        EXPECT_EQ(mirrored.weight, direct.weight) << i;
        ASSERT_EQ(mirrored.reflCount, 1) << i;
        // The inclusion's side face toward the mirror (and a face seen edge
        // on, by rounding), moved onto the top.
        ASSERT_GE(mirrored.refls[0]->faceCount, 1) << i;
        for (int k = 0; k < mirrored.refls[0]->cornerTotal; ++k)
            EXPECT_NEAR(mirrored.refls[0]->cornerData[k].z, 0, 1e-6) << i;
    }
}

}  // namespace incl_refl_search_test
