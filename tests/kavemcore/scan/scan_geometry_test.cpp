/*
 * Exercises the scan geometry step by step: cutting a model with contour prisms, hulls of points,
 * silhouettes, parts and principal boxes, choosing photos, marking contour features, fitting the
 * scan plane and projecting outlines. Small helpers build the inputs, such as a square prism, a
 * unit cube, a list of photo angles or a stepped contour, and the tests compare results with
 * values that can be worked out by hand. Only the random clouds check properties instead of fixed
 * numbers. The tests build their own data, but the outline test also redirects the global print
 * function and has to put it back.
 */
#include "scan/ContourFeatures.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourPolyline.h"
#include "scan/ContourPrism.h"
#include "scan/OutlineProjection.h"
#include "scan/PhotoSubsets.h"
#include "scan/PointHull.h"
#include "scan/PolyhedronParts.h"
#include "scan/PrismCut.h"
#include "scan/ScanPlane.h"
#include "scan/Silhouettes.h"
#include "PrintCapture.h"
#include "ScanBodies.h"
#include "StoneContours.h"

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/Face.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "glue_vc/Print.h"
#include "mainlib/LinkList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <string>

namespace scan_geometry_test {

constexpr double PI = std::numbers::pi;

// A square prism of side a about the x axis, lateral edges along x.
std::unique_ptr<FaceMesh> SquarePrism(double a, double S = 10)
{
    // The profile is centred on the axis, so side a reaches a / 2 each way: a = 20 puts the faces
    // at y = ±10 and z = ±10. The side planes are computed last because they depend on the
    // finished piece.
    auto mesh = std::make_unique<FaceMesh>();
    const double h = a / 2;
    AddContourPrismPiece(*mesh, {DEVORU2(-h, -h), DEVORU2(h, -h), DEVORU2(h, h), DEVORU2(-h, h)}, S);
    mesh->computePlanes();
    return mesh;
}

std::unique_ptr<POLYHEDRON> UnitCube() { return std::unique_ptr<POLYHEDRON>(MakeBoxPolyhedron(0.5, 0.5, 0.5)); }

// ---------------------------------------------------------------------------
// Prism cut

TEST(PrismCut, SignedDistanceOfFacesAndEmptyPrisms)
{
    const auto prism = SquarePrism(20);
    PRISM_EDGES edges;
    edges.init(*prism, 0);
    ASSERT_EQ(4, edges.count());
    // The wanted values are squared distances carrying the sign of the side. (0, 12, 0) is 2
    // beyond the face y = 10 and gives 4, while (3, 8, 1) is 2 inside it and gives -4. (0, 13, 14)
    // lies beyond both faces, so the nearest place is the lateral edge at (10, 10) and the result
    // is 3 * 3 + 4 * 4 = 25. The x coordinate plays no part.
    const struct {
        DEVORU p;
        double want;
    } cases[] = {{{0, 10, 0}, 0}, {{0, 12, 0}, 4}, {{3, 8, 1}, -4}, {{0, 0, -12}, 4}, {{0, 13, 14}, 25}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.want, PrismSignedDistance(edges, c.p), 1e-9) << c.p.x << " " << c.p.y << " " << c.p.z;

    // A mesh with one vertex and no sides yields no lateral edges. The distance is then the huge
    // value 1e300, so a caller comparing distances sees any point as far outside.
    FaceMesh lone;
    lone.nv = 1;
    lone.vertices = new DEVORU[1]{DEVORU(0, 0, 0)};
    PRISM_EDGES none;
    none.init(lone, 3);
    EXPECT_EQ(1e300, PrismSignedDistance(none, DEVORU(1, 2, 3)));
}

TEST(PrismCut, CubeThroughSquarePrismKeepsTheCore)
{
    const auto cube = UnitCube();
    const auto prism = SquarePrism(0.5);
    FaceMesh* prisms[] = {prism.get()};
    PRISM_CUT_STATS stats;
    std::unique_ptr<POLYHEDRON> cut(CutModelByContourPrisms(*cube, 1, prisms, 1e-6, &stats));
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(1, stats.intersections);
    // The cube has edge 1 and the prism section is 0.5 by 0.5, so the core measures 0.5 * 0.5 * 1
    // = 0.25. The prism must be longer than the cube for this, which the default S provides.
    EXPECT_NEAR(0.25, cut->volume(), 1e-9);
    // Euler's formula for a closed convex body, with boneCount as the number of edges: 8 - 12 + 6
    // = 2 for a box.
    EXPECT_EQ(2, cut->vertexCount - cut->boneCount + cut->sideCount);  // closed
}

TEST(PrismCut, InsideEveryPrismGivesNullAndTheWorstCutSuffices)
{
    const auto cube = UnitCube();
    const auto wide = SquarePrism(3), inner = SquarePrism(0.5), outer = SquarePrism(0.6);
    // The wide prism reaches 1.5 from the axis and the cube only 0.5, so nothing is cut. Null then
    // means that the model is unchanged, not that the cut failed, and the null entry in the middle
    // shows that a missing prism is passed over.
    FaceMesh* holding[] = {wide.get(), nullptr, wide.get()};
    PRISM_CUT_STATS none;
    EXPECT_EQ(nullptr, CutModelByContourPrisms(*cube, 3, holding, 1e-6, &none));
    EXPECT_EQ(0, none.intersections);

    // The narrower prism comes second on purpose. Cutting by it first leaves a body already inside
    // the 0.6 prism, so one intersection is enough; cutting in array order would take two.
    FaceMesh* two[] = {outer.get(), inner.get()};
    PRISM_CUT_STATS stats;
    std::unique_ptr<POLYHEDRON> cut(CutModelByContourPrisms(*cube, 2, two, 1e-6, &stats));
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(1, stats.intersections);
    EXPECT_NEAR(0.25, cut->volume(), 1e-9);
}

// ---------------------------------------------------------------------------
// Point hull

std::vector<PLANE> Planes(const std::vector<DEVORU>& points)
{
    // The planes are copied into a vector because the buffer lives only as long as this call.
    RECORD32_BUFFER out;
    HullPlanesOfPoints(points.data(), static_cast<int>(points.size()), out);
    return std::vector<PLANE>(out.data, out.data + out.count);
}

TEST(PointHull, DegenerateSetsGiveNoPlanes)
{
    // In order: too few points for a solid, points on one line, points in the plane z = 1, and a
    // good tetrahedron spoilt by one NaN coordinate. None of them may yield a partial hull.
    const std::vector<std::vector<DEVORU>> sets = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {-1, -1, -1}},
        {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0.3, 0.6, 1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {NAN, 0, 0}},
    };
    for (const auto& s : sets)
        EXPECT_TRUE(Planes(s).empty()) << s.size();
}

TEST(PointHull, CubeCornersGiveEachFacePlaneTwice)
{
    std::vector<DEVORU> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    // The hull is made of triangles and coplanar ones are not merged, so six square faces give 6 *
    // 2 = 12 planes. Normals point outwards and inner points have a negative value, hence d = -1
    // for a face at distance 1 from the origin.
    const std::vector<PLANE> planes = Planes(corners);
    ASSERT_EQ(12u, planes.size());
    const DEVORU axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const DEVORU& a : axes) {
        const auto same = std::count_if(planes.begin(), planes.end(), [&](const PLANE& p) {
            return abs(p.normal - a) < 1e-12 && std::fabs(p.d + 1) < 1e-12;
        });
        EXPECT_EQ(2, same) << a.x << a.y << a.z;
    }
}

TEST(PointHull, PointOnAFaceIsNoCorner)
{
    // The last point, index 4, lies inside the triangle z = 0, since 1 + 1 < 3. It must neither
    // split that face, which would give more than four planes, nor appear as a corner of any hull
    // face.
    const std::vector<DEVORU> points = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {1, 1, 0}};
    EXPECT_EQ(4u, Planes(points).size());
    LIST hull;
    IncrementalConvexHull(5, points.data(), hull);
    for (LIST_ITEM* f = hull.fPtr; f; f = f->nextPtr)
        for (int c : static_cast<HULL_FACE*>(f)->corners)
            EXPECT_NE(4, c);
}

TEST(PointHull, RandomCloudsAreBoundedAndOrderFree)
{
    // The seed is fixed, so a failing cloud comes up again on the next run with the same standard
    // library.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> u(-3, 3);
    for (const int n : {20, 200, 2000}) {
        std::vector<DEVORU> points(n);
        for (DEVORU& p : points)
            p = DEVORU(u(random), u(random), 0.5 * u(random));
        const std::vector<PLANE> planes = Planes(points);
        ASSERT_GE(planes.size(), 4u);
        for (const PLANE& p : planes) {
            EXPECT_NEAR(1, abs(p.normal), 1e-12);
            // Each input point has to be on or behind each plane. The small allowance covers
            // rounding for points that are themselves corners of the face.
            for (const DEVORU& x : points)
                ASSERT_LE((p.normal | x) + p.d, 1e-12 * 6);
        }
        std::vector<DEVORU> shuffled = points;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::vector<PLANE> again = Planes(shuffled);
        ASSERT_EQ(planes.size(), again.size());
        // The hull may list its planes in another order once the points are shuffled. Sorting both
        // sets by normal pairs them up, so that they can be compared index by index.
        auto order = [](const PLANE& a, const PLANE& b) {
            return std::tie(a.normal.x, a.normal.y, a.normal.z) < std::tie(b.normal.x, b.normal.y, b.normal.z);
        };
        std::vector<PLANE> a = planes;
        std::sort(a.begin(), a.end(), order);
        std::sort(again.begin(), again.end(), order);
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_LT(abs(a[i].normal - again[i].normal), 1e-9);
            EXPECT_NEAR(a[i].d, again[i].d, 1e-9);
        }
    }
}

// ---------------------------------------------------------------------------
// Silhouettes

BASIS LookingAlong(const DEVORU& direction)
{
    // The direction is scaled to length 1 before the turn is set, so callers may pass any length
    // except zero. The default basis, without a turn, looks along the x axis and shows y and z as
    // the outline's x and y.
    SPIN turn;
    turn.setRotation(direction * (1 / abs(direction)), DEVORU(1, 0, 0));
    return BASIS(turn, DEVORU(0, 0, 0), 1, 1);
}

TEST(Silhouettes, CubeAlongDiagonalAndFaceNormal)
{
    const auto cube = UnitCube();
    FaceMesh mesh;
    mesh.initFromPolyhedron(*cube);
    // Along the diagonal two of the eight corners fall in the middle and the other six form the
    // outline. The mesh version reports 6 but stores 7 points, so count and points.size() are not
    // interchangeable.
    std::unique_ptr<CONTOUR_POLYGON> hexagon(FaceMeshSilhouette(mesh, LookingAlong(DEVORU(1, 1, 1))));
    ASSERT_NE(nullptr, hexagon);
    EXPECT_EQ(6, hexagon->count);
    EXPECT_EQ(7u, hexagon->points.size());
    std::unique_ptr<CONTOUR_POLYGON> square(FaceMeshSilhouette(mesh, BASIS()));
    ASSERT_NE(nullptr, square);
    EXPECT_EQ(4, square->count);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(0.5, std::fabs(square->points[i].x), 1e-12);
        EXPECT_NEAR(0.5, std::fabs(square->points[i].y), 1e-12);
    }
    // The polyhedron version includes the additional point in its count: 7 for the hexagon here
    // and 5 for the square below, which is why the loop there stops at the fourth point.
    std::unique_ptr<CONTOUR_POLYGON> seen(PolyhedronSilhouette(*cube, LookingAlong(DEVORU(1, 1, 1)), nullptr));
    ASSERT_NE(nullptr, seen);
    EXPECT_EQ(7, seen->count);
    CAMERA_FRAME camera;  // principal point 0, depth offset 0, distance 10
    camera.distance = 10;
    std::unique_ptr<CONTOUR_POLYGON> near(PolyhedronSilhouette(*cube, BASIS(), &camera));
    ASSERT_NE(nullptr, near);
    ASSERT_EQ(5, near->count);
    // The far square at depth -0.5 shrinks by 10 / 10.5 to about 0.476 and stays hidden inside the
    // near one at about 0.526, so the near square alone forms the outline.
    for (int i = 0; i < 4; ++i)  // the facing square at depth 0.5, enlarged by 10 / 9.5
        EXPECT_NEAR(0.5 / 0.95, std::fabs(near->points[i].x), 1e-12);

    // With all the normals turned to -x no side faces the viewer and there is no outline to
    // return. This spoils the mesh, so it has to remain its last use in the test.
    for (int s = 0; s < mesh.ns; ++s)
        mesh.sides[s].plane.normal = DEVORU(-1, 0, 0);
    EXPECT_EQ(nullptr, FaceMeshSilhouette(mesh, BASIS()));
}

TEST(Silhouettes, NearPointsCollapse)
{
    FaceMesh mesh;
    // The third and fourth points are 1e-9 apart and must merge, leaving the four corners of a
    // square.
    AddContourPrismPiece(mesh, {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(1 - 1e-9, 1), DEVORU2(0, 1)}, 5);
    mesh.computePlanes();
    std::unique_ptr<CONTOUR_POLYGON> outline(FaceMeshSilhouette(mesh, BASIS()));
    ASSERT_NE(nullptr, outline);
    EXPECT_EQ(4, outline->count);
}

TEST(Silhouettes, AnglesAndTurns)
{
    EXPECT_DOUBLE_EQ(270, DevoruAngleDegrees(0, -1));
    EXPECT_DOUBLE_EQ(180, DevoruAngleDegrees(-1, 0));
    EXPECT_DOUBLE_EQ(0, DevoruAngleDegrees(0, 0));
    EXPECT_NEAR(45, DevoruAngleDegrees(1, 1), 1e-12);
    // The square is walked twice, so all eight points make two turns and the first four make one.
    // Three points also make a full turn, because the polyline is closed from its last point back
    // to its first.
    const DEVORU2 twice[8] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(2, PolylineTurnCount(8, twice));
    EXPECT_EQ(1, PolylineTurnCount(4, twice));
    EXPECT_EQ(1, PolylineTurnCount(3, twice));
}

// ---------------------------------------------------------------------------
// Parts and principal box

class KEEP_PARTS final : public PART_VISITOR {
public:
    // The visitor takes over each part and deletes it along with itself, so nobody else may free
    // it.
    bool visit(POLYHEDRON* part) override
    {
        parts.emplace_back(part);
        return true;
    }
    std::vector<std::unique_ptr<POLYHEDRON>> parts;
};

// Sorting by x, then y, then z lets two boxes be compared corner by corner even if they number
// their vertices differently.
std::vector<DEVORU> BoxCorners(const POLYHEDRON& box)
{
    std::vector<DEVORU> c(box.vertices, box.vertices + box.vertexCount);
    std::sort(c.begin(), c.end(),
              [](const DEVORU& a, const DEVORU& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    return c;
}

TEST(PrincipalBox, SingleSideAxisBoxAndRod)
{
    const auto one = scanbodies::FromLoops({0, 1, 2, 0, 0xFFFF}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    KEEP_PARTS keep;
    EXPECT_EQ(1, ForEachPolyhedronPart(one.get(), &keep));
    ASSERT_EQ(1u, keep.parts.size());
    ASSERT_NE(nullptr, keep.parts[0]);
    EXPECT_EQ(3, keep.parts[0]->vertexCount);
    EXPECT_EQ(1, keep.parts[0]->sideCount);

    // The three edge lengths differ, so no two principal directions are interchangeable, and the
    // result must be the box itself.
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(1, 2, 3), DEVORU(2, 4, 6)));
    std::unique_ptr<POLYHEDRON> principal(PrincipalBoxPolyhedron(*box));
    ASSERT_NE(nullptr, principal);
    const auto want = BoxCorners(*box), got = BoxCorners(*principal);
    ASSERT_EQ(8u, got.size());
    for (size_t i = 0; i < 8; ++i)
        EXPECT_LT(abs(want[i] - got[i]), 1e-9) << i;

    // The rod is 10 long, 0.2 wide and 0.1 thick and lies along the diagonal of the xy plane. Its
    // corners are about 0.11 from that line, within the limit of 0.2 below, while a box aligned
    // with the axes would have corners about 5 away.
    const DEVORU along = DEVORU(1, 1, 0) * (1 / std::sqrt(2.0));
    std::unique_ptr<POLYHEDRON> rod(MakeFramedBoxPolyhedron(DEVORU(0, -0.1, -0.05), DEVORU(10, 0.1, 0.05), along,
                                                            DEVORU(-along.y, along.x, 0), DEVORU(0, 0, 1)));
    std::unique_ptr<POLYHEDRON> rodBox(PrincipalBoxPolyhedron(*rod));
    ASSERT_NE(nullptr, rodBox);
    EXPECT_NEAR(rod->volume(), rodBox->volume(), 1e-9);
    for (int v = 0; v < rodBox->vertexCount; ++v) {
        const DEVORU& p = rodBox->vertices[v];
        EXPECT_LT(abs(p - along * (p | along)), 0.2) << v;
    }
}

TEST(PrincipalBox, ConformOfScaleTwo)
{
    const PLACEMENT_MATRIX m = PlacementOfConform(CONFORM(SPIN().setIdentity(), DEVORU(1, 2, 3), 2));
    EXPECT_EQ(2, m.scale);
    // The rotation rows stay unscaled in r0 to r2, and s0 to s2 hold the same rows times the
    // scale. Mixing them up would apply the factor 2 twice or not at all.
    const DEVORU rows[3] = {m.r0, m.r1, m.r2}, scaled[3] = {m.s0, m.s1, m.s2};
    const DEVORU unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_LT(abs(rows[k] - unit[k]), 1e-15);
        EXPECT_LT(abs(scaled[k] - 2 * unit[k]), 1e-15);
    }
    EXPECT_LT(abs(m.t - DEVORU(1, 2, 3)), 1e-15);
}

// ---------------------------------------------------------------------------
// Photo subsets

using stonecontours::SERIES;

// The cast is unchecked, so the list may hold nothing but CONTOUR_ANGLE_ITEM entries.
std::vector<double> Angles(const LIST& list)
{
    std::vector<double> out;
    for (const LIST_ITEM* i = list.fPtr; i; i = i->nextPtr)
        out.push_back(static_cast<const CONTOUR_ANGLE_ITEM*>(i)->angle);
    return out;
}

// The folded angles of a series of n photos step degrees apart.
std::vector<double> FoldedSeries(int n, int step)
{
    SERIES series;
    for (int i = 0; i < n; ++i)
        series.add(i * step * PI / 180);
    LIST photos;
    FoldPhotoAngles(photos, series.list);
    return Angles(photos);
}

TEST(PhotoSubsets, FoldingOfSeries)
{
    // Eight photos at 40 degrees end at 280, and no two of them are 180 degrees apart, so all are
    // kept.
    const std::vector<double> kept = FoldedSeries(8, 40);
    ASSERT_EQ(8u, kept.size());
    EXPECT_GT(kept.back(), PI);  // not folded

    // Here each photo has a partner 180 degrees away that shows the same outline mirrored. One of
    // each pair stays, leaving 18 angles from 0 to 170 degrees.
    const std::vector<double> angles = FoldedSeries(36, 10);
    ASSERT_EQ(18u, angles.size());
    for (size_t i = 0; i < angles.size(); ++i)
        EXPECT_NEAR(i * 10 * PI / 180, angles[i], 1e-9) << i;
}

// Photo items at the angles, not linked to contours.
void Photos(LIST& list, const std::vector<double>& angles)
{
    for (double a : angles)
        list.addLast(new CONTOUR_ANGLE_ITEM(nullptr, a));
}

// The photos cover half a turn without its end, as PI would repeat the view at 0: n = 12 gives 0,
// 15, ... 165 degrees.
std::vector<double> EvenAngles(int n)
{
    std::vector<double> a;
    for (int i = 0; i < n; ++i)
        a.push_back(i * PI / n);
    return a;
}

TEST(PhotoSubsets, ChoiceByAreas)
{
    {  // count at least the photo count: all of them
        LIST photos, chosen;
        Photos(photos, EvenAngles(5));
        SelectPhotosByArea(photos, {1, 2, 3, 4, 5}, 7, 0.1, chosen);
        EXPECT_EQ(5u, chosen.listSize);
        // Chosen photos are moved from one list to the other, not copied, so the source ends up
        // empty.
        EXPECT_EQ(0u, photos.listSize);
    }
    {  // an even grid: the smallest and a quarter, a half, three quarters on
        LIST photos, chosen;
        Photos(photos, EvenAngles(12));
        std::vector<double> areas(12, 10.0);
        // Index 2 has the smallest area and leads. With 12 photos and 4 wanted the spacing is 3,
        // which gives the indices 2, 5, 8 and 11.
        areas[2] = 9.5;
        SelectPhotosByArea(photos, areas, 4, 10.0, chosen);
        const std::vector<double> want = {2 * PI / 12, 5 * PI / 12, 8 * PI / 12, 11 * PI / 12};
        const std::vector<double> got = Angles(chosen);
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(want[i], got[i], 1e-12) << i;
    }
    {  // a sharp dip is a minimum among 12 photos, not among 9
        for (const int n : {12, 9}) {
            LIST photos, chosen;
            Photos(photos, EvenAngles(n));
            std::vector<double> areas(n, 10.0);
            // The slight slope keeps the ordinary areas distinct, so that no tie among them
            // decides the choice.
            for (int i = 0; i < n; ++i)
                areas[i] = 10 + 0.01 * i;
            areas[5] = 4, areas[6] = 3.9, areas[7] = 4.1;
            areas[0] = 3.0;  // the smallest, no sharp dip
            SelectPhotosByArea(photos, areas, 2, 0.05, chosen);
            const std::vector<double> got = Angles(chosen);
            ASSERT_EQ(2u, got.size()) << n;
            const bool dip = std::any_of(got.begin(), got.end(), [&](double a) {
                return std::fabs(a - 6 * PI / n) < 1e-12 || std::fabs(a - 7 * PI / n) < 1e-12 ||
                    std::fabs(a - 5 * PI / n) < 1e-12;
            });
            // With 12 photos the dip around index 6 is taken first and the smallest area, at angle
            // 0, second. With 9 the dip is not recognised, so angle 0 comes first and the other
            // choice lies outside the dip.
            EXPECT_EQ(n == 12, dip) << n;
            EXPECT_NEAR(0, got[n == 12 ? 1 : 0], 1e-12) << n;
        }
    }
    {  // the give-back search moves nothing
        LIST chosen;
        Photos(chosen, {0.1, 1.5, 3.0});
        EXPECT_EQ(nullptr, PhotoToGiveBack(chosen, 0.2));
        EXPECT_EQ(3u, chosen.listSize);
    }
}

TEST(PhotoSubsets, SubsetOfContours)
{
    // The small silhouettes are at i = 3 and i = 15, that is 45 and 225 degrees. They are opposite
    // views of equal size, so either may come first. The chosen list refers to contours owned by
    // the series, which must therefore outlive it.
    SERIES s;
    for (int i = 0; i < 24; ++i)
        s.add(i * 15 * PI / 180, i % 12 == 3 ? 30 : 40);
    LinkList chosen;
    SelectPhotoSubset(s.list, 3, 10.0, chosen, nullptr);
    ASSERT_EQ(3, chosen.getCount());
    const OBJECT* first = chosen.get(0);  // the smallest silhouette first
    EXPECT_TRUE(first == s.owned[3].get() || first == s.owned[15].get());
}

// ---------------------------------------------------------------------------
// Contour features

FEATURE_PHOTO* AddPhoto(LIST& series, double angle, std::vector<DEVORU2> points, std::vector<uint8_t> flags = {})
{
    // The list holds the raw pointer, and the returned one is valid only until the test calls
    // deleteAll on the series. Leaving out the flags gives a photo whose flag vector is empty.
    auto* p = new FEATURE_PHOTO;
    p->c = std::cos(angle), p->s = std::sin(angle);
    p->polyline.points = std::move(points);
    p->polyline.flags = std::move(flags);
    series.addLast(p);
    return p;
}

TEST(ContourFeatures, DenseSeriesMarkTheirCorners)
{
    LIST series;
    std::vector<DEVORU2> points;
    for (int i = 0; i < 30; ++i)
        points.emplace_back(i, (i % 7) * 3.0);
    std::vector<uint8_t> flags(30, 0);
    flags[4] = flags[17] = 2;
    FEATURE_PHOTO* a = AddPhoto(series, 0, points, flags);
    FEATURE_PHOTO* b = AddPhoto(series, 0.3, points);
    // Points that came in with flag 2 end with 3, and the rest stay 0. The second photo came in
    // without flags, and its vector is brought to one zero per point.
    MarkContourFeatures(series);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(i == 4 || i == 17 ? 3 : 0, a->polyline.flags[i]) << i;
    EXPECT_EQ(std::vector<uint8_t>(30, 0), b->polyline.flags);
    series.deleteAll();
}

TEST(ContourFeatures, TooFewCrossingsMarkNothing)
{
    LIST series;
    // Five photos of three points each, with only the middle point drifting by 0.1 from photo to
    // photo, are too little evidence for a feature.
    for (int k = 0; k < 5; ++k)
        AddPhoto(series, k * 0.2, {{0, 0}, {0.1 * k, 5}, {3, 6}});
    MarkContourFeatures(series);
    for (LIST_ITEM* i = series.fPtr; i; i = i->nextPtr)
        for (uint8_t f : static_cast<FEATURE_PHOTO*>(i)->polyline.flags)
            EXPECT_EQ(0, f);
    series.deleteAll();
}

TEST(ContourFeatures, DuplicatesInOneBand)
{
    // The candidates keep a pointer to this photo, so it is declared before them and outlives
    // them.
    FEATURE_PHOTO photo;
    const DEVORU2 u(1, 0);  // along the photo direction (1, 0)
    auto feature = [&](double low, double high, double deviation, int index) {
        FEATURE_CANDIDATE c;
        c.photo = &photo, c.index = index, c.rising = true;
        c.yLow = low, c.yHigh = high, c.deviation = deviation;
        return c;
    };
    // The new candidate spans 0.2 to 1.8, a height of 1.6, and overlaps the old one. Against an
    // old height of 2 the smaller deviation wins. Against 4, which is more than 2 * 1.6 = 3.2, the
    // old one stays although it deviates more.
    const struct {
        double oldHigh, oldDeviation, newDeviation;
        bool replaced;
    } cases[] = {
        {2, 0.5, 0.2, true},   // the newer deviates less
        {2, 0.1, 0.2, false},  // the older deviates less
        {4, 0.5, 0.2, false},  // the older spans twice the height
    };
    for (const auto& c : cases) {
        // Whichever wins, one entry remains: a better candidate takes the old one's place and a
        // worse one is dropped. The return value tells whether the new one went in.
        std::vector<FEATURE_CANDIDATE> accepted = {feature(0, c.oldHigh, c.oldDeviation, 1)};
        EXPECT_EQ(c.replaced, AcceptFeature(accepted, feature(0.2, 1.8, c.newDeviation, 2), 1.0, u));
        ASSERT_EQ(1u, accepted.size());
        EXPECT_EQ(c.replaced ? 2 : 1, accepted[0].index);
    }
    std::vector<FEATURE_CANDIDATE> other = {feature(0, 2, 0.5, 1)};
    EXPECT_TRUE(AcceptFeature(other, feature(5, 6, 0.2, 2), 5.5, u));  // another band
    EXPECT_EQ(2u, other.size());
}

// ---------------------------------------------------------------------------
// Scan plane

// Eight planes about the z axis with normals tilted by t from the
// horizontal towards sz, passing at distance r from the axis point (0, 0,
// z0).
std::vector<PLANE> Ring(double tilt, double sz, double r, double z0)
{
    std::vector<PLANE> out;
    for (int k = 0; k < 8; ++k) {
        const double a = k * PI / 4 + 0.1;
        const DEVORU n(std::cos(a) * std::cos(tilt), std::sin(a) * std::cos(tilt), sz * std::sin(tilt));
        // At the axis point (0, 0, z0) the plane's value is -r, which puts that point r behind the
        // plane, on the inner side.
        out.emplace_back(n, -r - (n | DEVORU(0, 0, z0)));
    }
    return out;
}

TEST(ScanPlane, EightCornersFitTheGirdlePlane)
{
    const std::vector<PLANE> lower = Ring(0.7, -1, 5, -1), upper = Ring(0.6, 1, 5, 1);
    // These bound the body to -4 <= z <= 3. At z = -4 the lower ring cuts out an octagon, whose
    // eight corners fix the plane expected below: z = -4, written as d = 4 for an upward normal
    // and d = -4 for a downward one.
    const std::vector<PLANE> extra = {PLANE(DEVORU(0, 0, -1), -4), PLANE(DEVORU(0, 0, 1), -3)};
    for (const double sign : {1.0, -1.0}) {
        PLANE plane(DEVORU(0.1 * sign, 0, sign) * (1 / std::sqrt(1.01)), 0);
        ASSERT_EQ(0, CarveAndFitScanPlane(lower, extra, upper, plane, false));
        EXPECT_NEAR(sign, plane.normal.z, 1e-9);  // turned round to the given side
        EXPECT_NEAR(4 * sign, plane.d, 1e-9);
    }
    // With the last argument true the given normal is kept exactly, hence the comparison without a
    // tolerance.
    PLANE tilted(DEVORU(0.6, 0, 0.8), 0);
    ASSERT_EQ(0, CarveAndFitScanPlane(lower, extra, upper, tilted, true));
    EXPECT_EQ(0.6, tilted.normal.x);
    EXPECT_EQ(0.8, tilted.normal.z);
}

TEST(ScanPlane, TwoNearVerticesFitNothing)
{
    // Without any planes the body is the starting block, whose corners lie at ±100. This plane, x
    // + y = 200, touches just the vertical edge at x = y = 100. Its two corners cannot fix a
    // plane, so the result is 2 and the plane is left as it was.
    const DEVORU n = DEVORU(1, 1, 0) * (1 / std::sqrt(2.0));
    PLANE plane(n, -200 / std::sqrt(2.0));
    const PLANE before = plane;
    EXPECT_EQ(2, CarveAndFitScanPlane({}, {}, {}, plane, false));
    EXPECT_EQ(before.normal.x, plane.normal.x);
    EXPECT_EQ(before.d, plane.d);

    PLANE bottom(DEVORU(0, 0.6, 0.8), 100 * 0.8 - 100 * 0.6 + 0.01);  // through the edge y = 100, z = -100
    EXPECT_EQ(2, CarveAndFitScanPlane({}, {}, {}, bottom, true));
    // The plane lies 0.05 below the block's bottom, near four corners. The normal is kept and d
    // moves from 100.05 to 100; the result here is 1, so a result other than 0 does not mean that
    // the plane is untouched.
    PLANE floor(DEVORU(0, 0, 1), 100.05);
    EXPECT_EQ(1, CarveAndFitScanPlane({}, {}, {}, floor, true));
    EXPECT_EQ(1, floor.normal.z);
    EXPECT_NEAR(100, floor.d, 1e-12);
}

std::unique_ptr<CONTOUR> StepContour(int n, int jumpAt, int jump)
{
    auto c = std::make_unique<CONTOUR>();
    // Neighbouring points are one pixel apart except at jumpAt, where the step is jump pixels:
    // jump = 4 shifts the rest by 3 more. A jumpAt beyond n gives a contour without a jump.
    for (int i = 0; i < n; ++i)
        c->points.push_back(PIXEL_POINT{static_cast<int16_t>(100 + i + (i >= jumpAt ? jump - 1 : 0)), 50});
    return c;
}

TEST(ScanPlane, ContourChecks)
{
    // These pin the limits from both sides. A smooth contour needs at least 99 points, and a step
    // of 4 pixels spoils it. A jump is reported from 4 pixels on and only for at least 10 points,
    // so a short contour can be neither smooth nor jumpy.
    EXPECT_FALSE(IsSmoothContour(*StepContour(98, 1000, 0)));
    EXPECT_TRUE(IsSmoothContour(*StepContour(99, 1000, 0)));
    EXPECT_FALSE(IsSmoothContour(*StepContour(120, 60, 4)));
    EXPECT_TRUE(ContourHasJump(*StepContour(10, 5, 4)));
    EXPECT_FALSE(ContourHasJump(*StepContour(10, 5, 3)));
    EXPECT_FALSE(ContourHasJump(*StepContour(9, 5, 4)));

    auto smooth = StepContour(120, 1000, 0), jumpy = StepContour(20, 4, 6);
    LinkList list;
    // An empty list counts as all smooth. The list is given plain pointers, and the contours still
    // belong to the unique_ptrs above.
    EXPECT_TRUE(AllContoursSmooth(list));
    EXPECT_EQ(0, CountContoursWithJumps(list));
    list.add(smooth.get());
    EXPECT_TRUE(AllContoursSmooth(list));
    list.add(jumpy.get());
    EXPECT_FALSE(AllContoursSmooth(list));
    EXPECT_EQ(1, CountContoursWithJumps(list));
}

TEST(ScanPlane, PhotoFacingAnAngle)
{
    std::vector<DEVORU2> round;
    for (int i = 0; i < 60; ++i)
        round.emplace_back(std::cos(i * PI / 30), std::sin(i * PI / 30));
    for (int i = 0; i < 60; ++i)
        round.push_back(round[i]);
    // Eight photos stand 45 degrees apart and the nearest one is taken. An angle just below a full
    // turn must wrap to photo 0 instead of giving 8, and 135 degrees plus 0.1 gives 3. Too few
    // profile points or a single photo also give 0.
    EXPECT_EQ(0u, PhotoIndexForAngle(2 * PI - 1e-9, 120, round.data(), 8));
    EXPECT_EQ(3u, PhotoIndexForAngle(3 * PI / 4 + 0.1, 120, round.data(), 8));
    EXPECT_EQ(0u, PhotoIndexForAngle(1.0, 3, round.data(), 8));
    EXPECT_EQ(0u, PhotoIndexForAngle(1.0, 120, round.data(), 1));

    // An elongated profile: the side seen along the angle.
    std::vector<DEVORU2> flat;
    for (int i = 0; i < 8; ++i)
        flat.emplace_back(3 * std::cos(i * PI / 4), std::sin(i * PI / 4));
    flat.insert(flat.end(), flat.begin(), flat.end());
    const unsigned seen = PhotoIndexForAngle(0.0, 16, flat.data(), 8);
    EXPECT_EQ(0u, seen);
}

// ---------------------------------------------------------------------------
// Outline self-check

TEST(OutlineProjection, SelfTestPrintsEightyTrials)
{
    const PRINT_FUNCTION saved = GetPrintFunction();
    // The captured text is shared, so it is emptied first in case an earlier test left something
    // there. The old print function is restored as soon as the self-test ends, before the text is
    // examined.
    std::string& printed = vt_test::CapturedPrint();
    printed.clear();
    SetPrintFunction(&vt_test::CapturePrint);
    const auto cube = UnitCube();
    LCG_SPHERE_SOURCE directions(7);
    OutlineSelfTest(*cube, directions);
    SetPrintFunction(saved);
    int lines = 0, outlines = 0;
    size_t start = 0;
    // Only text ended by a line break is examined. The counter rises after the body has run, so it
    // equals the number expected at the start of the line, from 0 to 79.
    for (size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
        const std::string line = printed.substr(start, end - start);
        const bool size = line.find(" size = ") != std::string::npos;
        EXPECT_TRUE(size || line.find(" arr = 0") != std::string::npos) << line;
        EXPECT_EQ(std::to_string(lines), line.substr(0, line.find(' ')));
        outlines += size;
    }
    EXPECT_EQ(80, lines);
    // A trial may end without an outline, but more than half of the 80 must produce one. Otherwise
    // a projection that kept failing would pass on the line format alone.
    EXPECT_GT(outlines, 40);
}

}  // namespace scan_geometry_test
