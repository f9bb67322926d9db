/*
 * Tests how areas marked on photos become a defect body inside a stone. ComputeAreaPrism traces
 * the outline of one area, casts it onto the facet the camera sees, bends the ray by refraction
 * and runs it through the stone as a prism. The refresh task does this for the areas of a defect,
 * fits a centre to their rays, drops the areas too far from it and intersects the remaining
 * prisms, a small step per call until step returns 1. The helpers build synthetic cameras, square
 * areas and a cube, so that the expected geometry can be worked out by hand. Areas and photos are
 * paired by index in the defect and are reference counted throughout.
 */
#include "scan/defects/DefectRefresh.h"

#include "AdmeshReport.h"
#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "crystal/StoneRays.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/Workspace.h"
#include "scan/defects/DefectFinderObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace defect_refresh_test {

const double kC = 255.5;  // the middle of a 512-pixel photo

// The camera looking at the origin from the side of toward, the image
// half width scale.
BASIS Camera(const DEVORU& toward, double scale = 2.0)
{
    // Turns the camera's x axis onto toward, so x points from the scene to the viewer, while y and
    // z span the picture. A zero toward would divide by zero.
    SPIN spin;
    spin.setRotation(DEVORU(1, 0, 0), toward / std::sqrt(toward | toward));
    return BASIS(spin, DEVORU(0, 0, 0), scale, 7);
}

// The placement p -> a(b(p)).
BASIS Carried(const BASIS& a, const BASIS& b)
{
    return BASIS(static_cast<const CONFORM&>(a) >> static_cast<const CONFORM&>(b), 7);
}

// Carries one reference to the photo and one to the area. They must be given up exactly once,
// either by ReleaseShot or by passing the shot to a defect with AddShot.
struct Shot {
    DF_PHOTO* photo;
    DF_AREA* area;
};

// A photo of the camera with one square area of 2 half + 1 pixels whose
// centre is the picture of the world point, shifted by (dx, dy) pixels.
Shot SquareArea(const BASIS& camera, const DEVORU& point, int half, double dx = 0, double dy = 0)
{
    auto* photo = new DF_PHOTO;
    photo->addRef();
    photo->camera = camera;
    // The inverse placement takes the world point into camera coordinates, where -1 to 1 in y and
    // z spans the picture; the depth q.x is not used.
    const DEVORU q = (~static_cast<const CONFORM&>(camera))(point);
    // Rounds to a half-integer, so that the centre lies between two pixels and the casts below are
    // exact. For the origin px is 255.5; with half = 2 the box runs from 253 to 258, six pixels
    // with both ends counted. Rows grow downwards, hence the minus sign for z in the next line.
    const double px = std::round(kC + kC * q.y + dx - 0.5) + 0.5;
    const double py = std::round(kC - kC * q.z + dy - 0.5) + 0.5;
    auto* area = new DF_AREA;
    area->addRef();
    // Allocated as an array of one because the rectangles of an area are freed with delete[].
    auto* box = new Gr_box[1];
    box[0] = {static_cast<int>(px - 0.5) - half, static_cast<int>(py - 0.5) - half, static_cast<int>(px + 0.5) + half,
              static_cast<int>(py + 0.5) + half};
    area->rectangles.add(box);
    area->centreX = (box[0].left + box[0].right) / 2.0;
    area->centreY = (box[0].top + box[0].bottom) / 2.0;
    return {photo, area};
}

// The cube [-1, 1]^3 as a figure under a placement.
struct Stone {
    explicit Stone(const BASIS& placement = BASIS()) : figure(vt_test::MakeCube(1.0))
    {
        figure.placed->placement = placement;
    }
    POLYHEDRON_ENTRY figure;
};

// The numbers 14, 15, 18 and 31 are the ids under which the values are entered. With the defaults
// the prisms stay where they lie, and the defect offset of 10 is larger than any distance inside
// the cube, whose diagonal is about 3.46, so no area is dropped for being far away.
struct Parameters {
    Parameters(double linearize, double magn, double offsetRay = 0.0, double defectOffset = 10.0)
    {
        set = new PROPERTY_SET;
        set->addRef();
        set->addDouble(14, "Linearize (delta)", 3, linearize);
        set->addDouble(15, "Contour magn", 3, magn);
        set->addDouble(18, "Offset ray", 3, offsetRay);
        set->addDouble(31, "Defect offset(mm)", 3, defectOffset);
    }
    ~Parameters() { set->release(); }
    PROPERTY_SET* set;
};

// The defect's paired lists take the shot's references.
void AddShot(DF_DEFECT& defect, const Shot& shot)
{
    defect.areas.add(shot.area);
    defect.photos.add(shot.photo);
}

// Declared ahead of the task in the tests, so the task is destroyed first and the defect it works
// on outlives it.
struct Defect {
    Defect() : defect(new DF_DEFECT) { defect->addRef(); }
    ~Defect() { defect->release(); }
    DF_DEFECT* defect;
};

// Only for shots that were not given to a defect: after AddShot these references belong to its
// lists.
void ReleaseShot(const Shot& shot)
{
    shot.area->release();
    shot.photo->release();
}

double Distance(const DEVORU& a, const DEVORU& b)
{
    const DEVORU d = a - b;
    return std::sqrt(d | d);
}

// Topology counts, planar sides and a positive volume.
void ExpectSoundPrism(const POLYHEDRON& prism)
{
    // An outline of m corners gives two caps of m vertices, the near one first and the far one
    // from index m. For m = 4 that makes 8 vertices, 12 bones and 6 sides. The division drops a
    // remainder, so the comparison with 2 * m below catches an odd vertex count.
    const int m = prism.vertexCount / 2;
    ASSERT_GT(m, 2);
    EXPECT_EQ(prism.vertexCount, 2 * m);
    EXPECT_EQ(prism.boneCount, 3 * m);
    EXPECT_EQ(prism.sideCount, m + 2);
    for (int s = 0; s < prism.sideCount; ++s) {
        const uint16_t* loop = prism.sides[s].loop;
        for (int k = 0; k + 1 < SideLoopLength(loop); ++k)
            EXPECT_LT(std::fabs(prism.sides[s].plane.distance(prism.vertices[loop[k]])), 1e-9) << s;
    }
    EXPECT_GT(prism.volume(), 0);
}

// One part, closed, consistently wound, and admesh's volume ours.
void ExpectAdmeshAgrees(const POLYHEDRON& polyhedron, double scale)
{
    // Works on a scaled copy, since the argument is const and shared with the area or the defect.
    // The side planes hold distances, so they must be computed again once the vertices have moved.
    POLYHEDRON big;
    polyhedron.copyTo(big);
    for (int i = 0; i < big.vertexCount; ++i)
        big.vertices[i] = scale * big.vertices[i];
    big.computeSidePlanes();
    const vt_test::MeshReport report = vt_test::AdmeshCheck(big);
    // The skip returns from this helper only. The calling test goes on, so its shots are still
    // released, and it is then reported as skipped.
    if (!report.ran)
        GTEST_SKIP() << "admesh is not installed (Debian admesh)";
    EXPECT_EQ(report.parts, 1) << report.text;
    EXPECT_EQ(report.disconnectedFacets, 0) << report.text;
    EXPECT_EQ(report.edgesFixed, 0) << report.text;
    EXPECT_EQ(report.backwardsEdges, 0) << report.text;
    EXPECT_NEAR(report.volume, big.volume(), 1e-4 * big.volume()) << report.text;
}

// Steps the task until it reports 1. The count starts at 1 so that the finishing step is included,
// and the limit of 1000 stops a task that would not end from hanging the test run.
int RunToEnd(DF_REFRESH_TASK& task)
{
    int steps = 1;
    while (task.step() != 1 && steps < 1000)
        ++steps;
    return steps;
}

}  // namespace defect_refresh_test

using namespace defect_refresh_test;

TEST(AreaOutlinePolygon, RepeatedLastPointsGoBeforeTheReduction)
{
    // Points (x + outsideX, y + outsideY): (1, 0), (4, 0), (4, 3), (4, 3), (4, 3), then the start again.
    const std::vector<AREA_EDGE> edges = {{1, 0, 0, 0}, {2, 0, 2, 0}, {2, 2, 2, 1},
                                          {2, 2, 2, 1}, {3, 2, 1, 1}, {1, 0, 0, 0}};
    // With a tolerance of 0 the reduction can't be what removes the doubled points: of the six
    // sums the three copies of (4, 3) shrink to one and the closing start goes, leaving (1, 0),
    // (4, 0), (4, 3).
    const std::vector<DEVORU2> polygon = AreaOutlinePolygon(edges, 0.0);
    ASSERT_EQ(polygon.size(), 3u);
    EXPECT_EQ(polygon[2].x, 4);
    EXPECT_EQ(polygon[2].y, 3);
    // Both edges give the same point, so once the closing repeat is gone there is no polygon left.
    EXPECT_TRUE(AreaOutlinePolygon({{1, 0, 0, 0}, {1, 0, 0, 0}}, 1.0).empty());
}

TEST(AreaOutlinePolygon, TracesTheBorderOfTheRectanglesInHalfPixels)
{
    Shot shot = SquareArea(Camera(DEVORU(1, 0, 0)), DEVORU(0, 0, 0), 2);
    const std::vector<AREA_EDGE> edges = TraceAreaEdges(*shot.area);
    ASSERT_EQ(edges.size(), 4u * 6 + 1);  // every border edge of 6 x 6 pixels once, the start again
    const Gr_box& box = *static_cast<Gr_box*>(shot.area->rectangles.get(0));
    // The trace starts at the lower left pixel, with the pixel to its left as the outside one.
    EXPECT_EQ(edges.front().x, box.left);
    EXPECT_EQ(edges.front().y, box.bottom);
    EXPECT_EQ(edges.front().outsideX, box.left - 1);
    // A polygon point is the sum of a border pixel and its outside neighbour, which is twice the
    // position of the edge between them. For left = 253 the sum is 253 + 252 = 505, that is 252.5
    // pixels; for right = 258 it is 517.
    for (const DEVORU2& p : AreaOutlinePolygon(edges, 1.0)) {
        EXPECT_GE(p.x, 2 * box.left - 1);
        EXPECT_LE(p.x, 2 * box.right + 1);
    }
    ReleaseShot(shot);
}

TEST(ComputeAreaPrism, AreasThatGiveNoPrismStillCountAsComputed)
{
    Stone stone;
    // A tolerance of 1000 is larger than the whole photo, so the outline collapses to two points.
    Parameters coarse(1000.0, 1.0), fine(1.0, 1.0);
    struct Case {
        const char* what;
        DEVORU point;
        bool noRectangles;
        PROPERTY_SET* parameters;
    } cases[] = {
        {"no rectangles", DEVORU(0, 0, 0), true, fine.set},
        {"outline of 2 points", DEVORU(0, 0.2, 0.1), false, coarse.set},
        {"ray beside the stone", DEVORU(0, 1.5, 0.2), false, fine.set},
        {"wider than its photo", DEVORU(0, 0, 0), false, fine.set},
    };
    for (const Case& c : cases) {
        Shot shot = SquareArea(Camera(DEVORU(1, 0, 0)), c.point, 3);
        if (c.noRectangles) {
            delete[] static_cast<Gr_box*>(shot.area->rectangles.get(0));
            shot.area->rectangles.clear();
        }
        // Only the last name starts with w. Its right edge is pushed far beyond the 512 pixels
        // after the shot has been made.
        if (c.what[0] == 'w')
            static_cast<Gr_box*>(shot.area->rectangles.get(0))->right = 1 << 30;
        // A direction unlike the expected one, so the x = 0 and z = 1 found afterwards prove that
        // it is reset when no prism is made.
        shot.area->direction = DEVORU(1, 2, 3);
        // Bit 0 marks the area as computed. It is set without a body too, so a caller that goes by
        // the bit doesn't try the same area again.
        EXPECT_EQ(ComputeAreaPrism(shot.area, shot.photo, c.parameters, &stone.figure) & 1u, 1u) << c.what;
        EXPECT_EQ(shot.area->body, nullptr) << c.what;
        EXPECT_EQ(shot.area->direction.z, 1) << c.what;
        EXPECT_EQ(shot.area->direction.x, 0) << c.what;
        ReleaseShot(shot);
    }
}

TEST(ComputeAreaPrism, StraightOnThePrismRunsThroughTheStone)
{
    Stone stone;
    Parameters p(1.0, 1.0);
    Shot shot = SquareArea(Camera(DEVORU(1, 0, 0)), DEVORU(0, 0.3, -0.2), 10);
    ComputeAreaPrism(shot.area, shot.photo, p.set, &stone.figure);
    ASSERT_NE(shot.area->body, nullptr);
    const POLYHEDRON& prism = *shot.area->body->polyhedron;
    ExpectSoundPrism(prism);
    // The ray meets the facet at a right angle, so refraction leaves it unbent. The direction
    // points back towards the camera, not into the stone.
    EXPECT_NEAR(Distance(shot.area->direction, DEVORU(1, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(Distance(shot.area->facetNormal, DEVORU(1, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(shot.area->surfacePoint.x, 1, 1e-12);
    const int m = prism.vertexCount / 2;
    for (int j = 0; j < m; ++j) {
        EXPECT_NEAR(prism.vertices[j].x, 1, 1e-12);
        EXPECT_NEAR(prism.vertices[m + j].x, -1, 1e-12);
    }
    // 22 x 22 pixels of 2 / 255.5 units, through 2 units, less the cut corners.
    const double side = 22 * 2 / kC;
    // half = 10 gives 22 pixels, so side is about 0.172 and the full box about 0.0593. The
    // reduction of the outline cuts its corners, which the 5 percent allow for.
    EXPECT_NEAR(prism.volume(), side * side * 2, 0.05 * side * side * 2);
    ExpectAdmeshAgrees(prism, 100.0);
    ReleaseShot(shot);
}

TEST(ComputeAreaPrism, TheNearCapIsTheOutlineAlongTheViewOnTheFacetEnlargedAboutTheEntry)
{
    Stone stone;
    // The two sets differ only in the contour magnification, so b's prism must be a's with the
    // near cap enlarged.
    Parameters one(1.0, 1.0), more(1.0, 1.2);
    const BASIS camera = Camera(DEVORU(1, 0.3, 0.2));
    Shot a = SquareArea(camera, DEVORU(0.2, 0.1, 0), 8);
    Shot b = SquareArea(camera, DEVORU(0.2, 0.1, 0), 8);
    ComputeAreaPrism(a.area, a.photo, one.set, &stone.figure);
    ComputeAreaPrism(b.area, b.photo, more.set, &stone.figure);
    ASSERT_TRUE(a.area->body && b.area->body);
    const POLYHEDRON& pa = *a.area->body->polyhedron;
    const POLYHEDRON& pb = *b.area->body->polyhedron;
    ExpectSoundPrism(pa);
    ExpectSoundPrism(pb);
    ASSERT_EQ(pa.vertexCount, pb.vertexCount);
    const DEVORU E = a.area->surfacePoint;
    // The entry point lies on the cube face x = 1, the one that looks most directly at this
    // camera.
    EXPECT_NEAR(E.x, 1, 1e-12);
    // The refracted ray bends towards the facet normal.
    DEVORU N;
    ASSERT_TRUE(RefractDirection(N, camera.spin(DEVORU(1, 0, 0)), DEVORU(1, 0, 0), GetRefractiveIndex()));
    EXPECT_NEAR(Distance(a.area->direction, N / std::sqrt(N | N)), 0, 1e-12);
    // Each near-cap corner lies on the facet where the camera sees an
    // outline point.
    const std::vector<DEVORU2> outline = AreaOutlinePolygon(TraceAreaEdges(*a.area), 1.0);
    const int m = pa.vertexCount / 2;
    ASSERT_EQ(static_cast<int>(outline.size()), m);
    // Maps each corner back into the picture, which undoes the projection along the view and so
    // tests it without repeating its formula.
    const CONFORM toCamera = ~static_cast<const CONFORM&>(camera);
    for (int j = 0; j < m; ++j) {
        const DEVORU V = pa.vertices[j];
        EXPECT_NEAR(V.x, 1, 1e-12);
        const DEVORU q = toCamera(V);
        double best = 1e9;
        // Searches for the nearest outline point, so the test doesn't depend on the order of the
        // cap's corners. An outline value is in half pixels: 511 stands for pixel 255.5, which is
        // 0 in camera coordinates.
        for (const DEVORU2& o : outline)
            best = std::min(best, std::hypot(q.y - (o.x / 2 - kC) / kC, q.z - (kC - o.y / 2) / kC));
        EXPECT_LT(best, 1e-12) << j;
        // The enlargement is about the entry point E: a corner 0.1 away from it moves to 0.12, in
        // the same direction.
        EXPECT_NEAR(Distance(pb.vertices[j] - E, 1.2 * (V - E)), 0, 1e-12) << j;
    }
    ReleaseShot(a);
    ReleaseShot(b);
}

TEST(ComputeAreaPrism, ARayLeavingThroughNoSideGivesAPrism28UnitsLong)
{
    // A single square facet facing the camera: nothing to leave by.
    static const uint16_t loops[] = {0, 1, 2, 3, 0, 0xFFFF};
    auto* facet = new POLYHEDRON(loops);
    // Counter-clockwise as seen from +x, which turns the facet normal towards the camera. The
    // assertion on the normal below guards this order.
    const double c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
        facet->vertices[i] = DEVORU(1, c[i][0], c[i][1]);
    facet->computeSidePlanes();
    ASSERT_GT(facet->sides[0].plane.normal.x, 0);
    POLYHEDRON_ENTRY figure(facet);
    Parameters p(1.0, 1.0);
    Shot shot = SquareArea(Camera(DEVORU(1, 0.2, 0)), DEVORU(0, 0.1, 0.1), 6);
    ComputeAreaPrism(shot.area, shot.photo, p.set, &figure);
    ASSERT_NE(shot.area->body, nullptr);
    const POLYHEDRON& prism = *shot.area->body->polyhedron;
    ExpectSoundPrism(prism);
    const int m = prism.vertexCount / 2;
    // The direction points back to the viewer, so the far cap is found by subtracting 28 times the
    // unit direction.
    for (int j = 0; j < m; ++j)
        EXPECT_NEAR(Distance(prism.vertices[m + j], prism.vertices[j] - 28.0 * shot.area->direction), 0, 1e-12);
    ReleaseShot(shot);
}

TEST(ComputeAreaPrism, APlacedModelGivesThePlacedPrismAndTheSameRay)
{
    // Turned, shifted and enlarged by 1.5, so a step that forgets any of the three parts shows up.
    const BASIS placement(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(5, -2, 1), 1.5, 7);
    Stone plain, placed(placement);
    Parameters p(1.0, 1.2);
    const BASIS camera = Camera(DEVORU(1, -0.2, 0.3));
    Shot a = SquareArea(camera, DEVORU(0.1, 0.2, 0.3), 7);
    // The camera is carried along with the stone, so both photos show the same picture. The point
    // isn't carried, though, so the box computed for b is elsewhere and is replaced by a's pixels
    // together with the centre.
    Shot b = SquareArea(Carried(placement, camera), DEVORU(0.1, 0.2, 0.3), 7);
    // The same pixels on both photos.
    *static_cast<Gr_box*>(b.area->rectangles.get(0)) = *static_cast<Gr_box*>(a.area->rectangles.get(0));
    b.area->centreX = a.area->centreX;
    b.area->centreY = a.area->centreY;
    ComputeAreaPrism(a.area, a.photo, p.set, &plain.figure);
    ComputeAreaPrism(b.area, b.photo, p.set, &placed.figure);
    ASSERT_TRUE(a.area->body && b.area->body);
    // Surface point and direction are compared as they are because they are kept in the stone's
    // own coordinates. The body's point and vertices are in world coordinates and need the
    // placement.
    EXPECT_LT(Distance(a.area->surfacePoint, b.area->surfacePoint), 1e-9);
    EXPECT_LT(Distance(a.area->direction, b.area->direction), 1e-9);
    EXPECT_LT(Distance(placement(a.area->body->point), b.area->body->point), 1e-9);
    const POLYHEDRON& pa = *a.area->body->polyhedron;
    const POLYHEDRON& pb = *b.area->body->polyhedron;
    ASSERT_EQ(pa.vertexCount, pb.vertexCount);
    for (int i = 0; i < pa.vertexCount; ++i)
        EXPECT_LT(Distance(placement(pa.vertices[i]), pb.vertices[i]), 1e-9) << i;
    ReleaseShot(a);
    ReleaseShot(b);
}

TEST(DefectRefresh, AComputedUnchangedDefectIsDoneAtOnce)
{
    Stone stone;
    Parameters p(1.0, 1.0);
    Defect d;
    // Bit 0 alone, with a result present, means computed and unchanged. The area flags staying 0
    // shows that no prism was even tried.
    d.defect->flags = 1;
    auto* result = new DF_BODY;
    result->addRef();
    d.defect->result = result;
    AddShot(*d.defect, SquareArea(Camera(DEVORU(1, 0, 0)), DEVORU(0, 0, 0), 3));
    std::unique_ptr<DF_REFRESH_TASK> task(MakeDefectRefreshTask(d.defect, &stone.figure, p.set));
    EXPECT_EQ(task->step(), 1);
    EXPECT_EQ(d.defect->result, result);
    EXPECT_EQ(static_cast<DF_AREA*>(d.defect->areas.get(0))->flags, 0u);
}

TEST(DefectRefresh, NoAreasGiveAnEmptyComputedBodyAtTheOrigin)
{
    Stone stone;
    Parameters p(1.0, 1.0);
    Defect d;
    // Starts with bits 0 and 1 set; the run ends with bit 0 only.
    d.defect->flags = 3;
    std::unique_ptr<DF_REFRESH_TASK> task(MakeDefectRefreshTask(d.defect, &stone.figure, p.set));
    EXPECT_EQ(task->step(), 1);
    ASSERT_NE(d.defect->result, nullptr);
    EXPECT_EQ(d.defect->result->polyhedron, nullptr);
    EXPECT_EQ(Distance(d.defect->result->point, DEVORU(0, 0, 0)), 0);
    EXPECT_EQ(d.defect->flags, 1u);
}

TEST(DefectRefresh, CrossingPrismsAreIntersectedWhereTheyLieOneStepAtATime)
{
    Stone stone;
    Parameters p(1.0, 1.0, 0.0);
    Defect d;
    const DEVORU point(0.2, -0.1, 0.3);
    AddShot(*d.defect, SquareArea(Camera(DEVORU(1, 0, 0)), point, 12));
    AddShot(*d.defect, SquareArea(Camera(DEVORU(0, 1, 0)), point, 9));
    AddShot(*d.defect, SquareArea(Camera(DEVORU(0, 0, 1)), point, 10));
    std::unique_ptr<DF_REFRESH_TASK> task(MakeDefectRefreshTask(d.defect, &stone.figure, p.set));
    // Counts the areas whose prism is done, to check that one call of step computes no more than
    // one of them.
    auto computed = [&] {
        int n = 0;
        for (int i = 0; i < d.defect->areas.getCount(); ++i)
            n += static_cast<DF_AREA*>(d.defect->areas.get(i))->flags & 1;
        return n;
    };
    int steps = 0, done = 0;
    while (!done && steps < 100) {
        // The state is read before the call, since step may move on to the next one. In state 4
        // the prisms are intersected, and each call may shorten their list by one at most.
        const int before = computed(), prismsBefore = task->prisms.getCount(), stateBefore = task->state;
        done = task->step();
        ++steps;
        EXPECT_LE(computed() - before, 1);
        if (stateBefore == 4) {
            EXPECT_LE(prismsBefore - task->prisms.getCount(), 1);
        }
    }
    ASSERT_EQ(done, 1);
    EXPECT_GE(steps, 3 + 2);  // three prisms, two intersections
    EXPECT_EQ(d.defect->areas.getCount(), 3);
    EXPECT_EQ(d.defect->photos.getCount(), 3);
    EXPECT_EQ(d.defect->flags, 1u);
    // A pixel is 2 / 255.5, about 0.008 units, and rounding moves an area by up to half of that in
    // each picture direction, so the centre can't be exact.
    EXPECT_LT(Distance(task->centre, point), 0.02);
    EXPECT_LT(Distance(d.defect->result->point, task->centre), 1e-12);
    // The body is the common part of the three unmoved prisms.
    auto prism = [&](int i) { return static_cast<DF_AREA*>(d.defect->areas.get(i))->body->polyhedron; };
    // Repeats the intersection outside the task, from the prisms the areas still hold. With an
    // offset ray of 0 the task must not have moved them.
    std::unique_ptr<POLYHEDRON> two(IntersectPolyhedra(*prism(0), *prism(1)));
    std::unique_ptr<POLYHEDRON> three(IntersectPolyhedra(*two, *prism(2)));
    const POLYHEDRON* body = d.defect->result->polyhedron;
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->volume(), three->volume(), 1e-9);
    EXPECT_GT(body->volume(), 0);
    ExpectAdmeshAgrees(*body, 100.0);
}

TEST(DefectRefresh, AnEmptyIntersectionLeavesTheBodyEmpty)
{
    Stone stone;
    Parameters p(1.0, 1.0, 0.0, 10.0);
    // The first two prisms are about 0.09 wide and 0.8 apart, so their common part is empty. In
    // the second round a third prism follows: it must not be taken as the body in place of the
    // empty intermediate result.
    for (int third = 0; third < 2; ++third) {
        Defect d;
        // Two parallel prisms apart, and a third that crosses the first.
        AddShot(*d.defect, SquareArea(Camera(DEVORU(1, 0, 0)), DEVORU(0, -0.4, 0), 5));
        AddShot(*d.defect, SquareArea(Camera(DEVORU(1, 0, 0)), DEVORU(0, 0.4, 0), 5));
        if (third)
            AddShot(*d.defect, SquareArea(Camera(DEVORU(0, 1, 0)), DEVORU(0, -0.4, 0), 5));
        std::unique_ptr<DF_REFRESH_TASK> task(MakeDefectRefreshTask(d.defect, &stone.figure, p.set));
        RunToEnd(*task);
        EXPECT_EQ(d.defect->result->polyhedron, nullptr) << third;
        EXPECT_EQ(d.defect->flags, 1u) << third;
        EXPECT_EQ(d.defect->areas.getCount(), 2 + third) << third;
    }
}

TEST(DefectRefresh, OnlyTheFarAreasGoAndTheCentreIsFittedOnTheRest)
{
    Stone stone;
    // A least-squares centre for all three rays is (0.15, 0.15, 0). It lies 0.15 from the first
    // two rays and about 0.21 from the third, so a limit of 0.18 drops the third alone. Fitted
    // again to the other two, the centre returns to the origin.
    Parameters p(1.0, 1.0, 0.0, 0.18);
    Defect d;
    // Rays along x and y through the origin, and one along z 0.3 off in x and y.
    AddShot(*d.defect, SquareArea(Camera(DEVORU(1, 0, 0)), DEVORU(0, 0, 0), 6));
    AddShot(*d.defect, SquareArea(Camera(DEVORU(0, 1, 0)), DEVORU(0, 0, 0), 6));
    Shot far = SquareArea(Camera(DEVORU(0, 0, 1)), DEVORU(0.3, 0.3, 0), 6);
    // An extra reference keeps the area alive after the task has dropped it, so comparing its
    // address below stays meaningful.
    far.area->addRef();
    AddShot(*d.defect, far);
    std::unique_ptr<DF_REFRESH_TASK> task(MakeDefectRefreshTask(d.defect, &stone.figure, p.set));
    RunToEnd(*task);
    EXPECT_LT(Distance(task->centre, DEVORU(0, 0, 0)), 1e-9);
    ASSERT_EQ(d.defect->areas.getCount(), 2);
    EXPECT_EQ(d.defect->photos.getCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(d.defect->areas.get(i), far.area);
    ASSERT_NE(d.defect->result->polyhedron, nullptr);
    EXPECT_GT(d.defect->result->polyhedron->volume(), 0);
    far.area->release();
}

TEST(DefectRefresh, AnAreaWithoutAPrismDoesNotPullTheCentre)
{
    Stone stone;
    Parameters p(1.0, 1.0, 0.0, 10.0);
    const DEVORU point(0.3, 0.2, -0.1);
    DEVORU centres[2];
    for (int failed = 0; failed < 2; ++failed) {
        Defect d;
        AddShot(*d.defect, SquareArea(Camera(DEVORU(1, 0, 0)), point, 6));
        // Three pixels of shift make the two rays pass each other, so the centre is a real
        // compromise and not a plain crossing.
        AddShot(*d.defect, SquareArea(Camera(DEVORU(0, 1, 0)), point, 6, 0, 3));
        if (failed)
            AddShot(*d.defect, SquareArea(Camera(DEVORU(0, 0, 1)), DEVORU(1.8, 0, 0), 6));
        std::unique_ptr<DF_REFRESH_TASK> task(MakeDefectRefreshTask(d.defect, &stone.figure, p.set));
        RunToEnd(*task);
        centres[failed] = task->centre;
        EXPECT_EQ(d.defect->areas.getCount(), 2);
    }
    // Guards the comparison below: two centres that were both left at the origin would agree as
    // well.
    EXPECT_GT(Distance(centres[0], DEVORU(0, 0, 0)), 0.1);
    EXPECT_LT(Distance(centres[0], centres[1]), 1e-12);
}

TEST(DefectRefresh, APlacedModelGivesThePlacedCentreAndBody)
{
    const BASIS placement(SPIN(DEVORU(-1, 2, 0.5), 1.1), DEVORU(-3, 4, 2), 0.8, 7);
    Parameters moved(1.0, 1.2, 1.0, 10.0), unmoved(1.0, 1.2, 0.0, 10.0);
    const DEVORU point(0.1, -0.3, 0.2);
    const BASIS cameras[2] = {Camera(DEVORU(1, 0.2, 0)), Camera(DEVORU(0.1, 1, 0.3))};
    // Placed and moved; unplaced and moved; unplaced, prisms where they lie.
    DEVORU centre[3], bodyPoint[3], bodyCentre[3];
    double volume[3] = {};
    int holdsCentre = 0;
    for (int k = 0; k < 3; ++k) {
        Stone stone(k == 0 ? placement : BASIS());
        Defect d;
        for (int i = 0; i < 2; ++i) {
            // Skew rays: the second area 4 pixels lower.
            Shot shot = SquareArea(cameras[i], point, 8, 0, 4 * i);
            // The pixels were made with the unplaced camera, and only then is the camera carried
            // along. So the placed run sees exactly the same areas.
            if (k == 0)
                shot.photo->camera = Carried(placement, cameras[i]);
            AddShot(*d.defect, shot);
        }
        std::unique_ptr<DF_REFRESH_TASK> task(
            MakeDefectRefreshTask(d.defect, &stone.figure, k == 2 ? unmoved.set : moved.set));
        RunToEnd(*task);
        centre[k] = task->centre;
        bodyPoint[k] = d.defect->result->point;
        if (k == 2) {
            // Apart where they lie.
            EXPECT_EQ(d.defect->result->polyhedron, nullptr);
            // The third run has no body, so its body centre and volume stay unset and are not
            // compared.
            break;
        }
        ASSERT_NE(d.defect->result->polyhedron, nullptr) << k;
        bodyCentre[k] = d.defect->result->polyhedron->vertexCentre();
        volume[k] = d.defect->result->polyhedron->volume();
        holdsCentre += d.defect->result->polyhedron->containsPoint(bodyPoint[k]);
    }
    // The task's centre is in the stone's own coordinates and compares directly, while the
    // result's point is in world coordinates and needs the placement.
    EXPECT_LT(Distance(centre[1], centre[0]), 1e-9);
    EXPECT_LT(Distance(placement(bodyPoint[1]), bodyPoint[0]), 1e-9);
    EXPECT_LT(Distance(placement(bodyCentre[1]), bodyCentre[0]), 1e-6);
    // Lengths scale by 0.8, so the placed volume is 0.512 times the unplaced one.
    EXPECT_NEAR(volume[0], volume[1] * 0.8 * 0.8 * 0.8, 1e-6 * volume[0]);
    // "Offset ray" 1 moved the prisms onto the centre.
    EXPECT_EQ(holdsCentre, 2);
}

TEST(DefectRefresh, ASingleAreaKeepsItsPrismAsTheBody)
{
    Stone stone;
    // The offset of 1 and the narrow limit of 0.1 must have no effect here: the centre of a single
    // ray lies on that ray.
    Parameters p(1.0, 1.0, 1.0, 0.1);
    Defect d;
    AddShot(*d.defect, SquareArea(Camera(DEVORU(1, 0.2, 0.1)), DEVORU(0.4, 0.5, 0.3), 7));
    std::unique_ptr<DF_REFRESH_TASK> task(MakeDefectRefreshTask(d.defect, &stone.figure, p.set));
    RunToEnd(*task);
    ASSERT_EQ(d.defect->areas.getCount(), 1);
    const POLYHEDRON* body = d.defect->result->polyhedron;
    ASSERT_NE(body, nullptr);
    const POLYHEDRON* prism = static_cast<DF_AREA*>(d.defect->areas.get(0))->body->polyhedron;
    // The volumes agree but the pointers differ: the body is a copy, and the area keeps its own
    // prism.
    EXPECT_NE(body, prism);
    EXPECT_NEAR(body->volume(), prism->volume(), 1e-12);
}
