// The defect body of an old defect process's link: the prisms, their
// intersection, the figure and the direction report.
#include "scan/defects/DefectPrisms.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "crystal/StoneRays.h"
#include "document/Figures.h"
#include "scan/defects/DefectProcessParameters.h"
#include "scan/defects/DefectRefresh.h"
#include "scan/defects/ImageAreas.h"

#include "../../optimise/TerminalCapture.h"
#include "OldDefectScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace defect_prisms_test {

using namespace old_defect_scenes;

// The maker hands over one hold, given back here by release and not by delete, so the parameters
// stay valid for as long as this wrapper lives.
struct Parameters {
    Parameters() : p(MakeDefectProcessParameters()) {}
    ~Parameters() { p->release(); }
    DEFECT_PROCESS_PARAMETERS* p;
};

// The middle of the first n vertices' box (the near ring) and its extent
// in y.
struct Ring {
    DEVORU centre{0, 0, 0};
    double width = 0;
    double farX = 0;  // x of the far ring's first vertex
};

// Relies on the prism layout: the first half of the vertices is the near ring and the second half
// the far ring in the same order. The centre is the middle of the bounding box, not the mean of
// the vertices, so uneven spacing along the outline does not shift it. The body must have
// vertices, since the first one is read at once.
Ring NearRing(const POLYHEDRON& body)
{
    Ring ring;
    const int n = body.vertexCount / 2;
    DEVORU low = body.vertices[0], high = body.vertices[0];
    for (int k = 0; k < n; ++k) {
        const DEVORU& v = body.vertices[k];
        low = DEVORU(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = DEVORU(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    ring.centre = 0.5 * (low + high);
    ring.width = high.y - low.y;
    ring.farX = body.vertices[n].x;
    return ring;
}

// One photo from +x of an area around (0, 0.3, 0); the defect point at
// the origin, off the area's ray. Entry side x = 1, straight through.
struct OnePhoto {
    OnePhoto()
    {
        link.addSet(SquareSet(Camera(DEVORU(1, 0, 0)), {DEVORU(0, 0.3, 0)}, 10));
        CameraRaysOfLink(link, BASIS(), rays);
        // Set by hand so that the ray enters unbent at x = 1. This has to follow CameraRaysOfLink,
        // because the y and z come from the camera ray which that call fills in.
        rays.refracted[0] = {DEVORU(1, rays.camera[0].point.y, rays.camera[0].point.z), DEVORU(1, 0, 0)};
        // Normal (1, 0, 0) with constant -1 is the plane x - 1 = 0, the side where the ray enters.
        rays.planes[0] = PLANE(DEVORU(1, 0, 0), -1);
    }
    std::unique_ptr<FIGURE_ENTRY> body(double offset, double magn, const DEVORU* directions = nullptr,
                                       int count = 0)
    {
        // Both settings are written on each call because the parameters are shared by the whole
        // scene; otherwise a value from an earlier call would carry over.
        parameters.p->polygonOffset = offset;
        parameters.p->polygonMagn = magn;
        return std::unique_ptr<FIGURE_ENTRY>(
            MakeDefectBody(link, DEVORU(0, 0, 0), 1.0, rays, directions, count, &stone.figure, parameters.p));
    }
    Stone stone;
    AREA_LINK link;
    DEFECT_RAYS rays;
    Parameters parameters;
};

TEST(DefectPrisms, RingPrismHasTheLayoutAndAPositiveVolume)
{
    const std::vector<DEVORU> ring = {DEVORU(0, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 1, 1), DEVORU(0, 0.5, 1.5),
                                      DEVORU(0, 0, 1)};
    // Both sweeps must give a positive volume, although reversing the sweep turns a fixed winding
    // inside out. The ring's orientation therefore has to be matched to the sweep.
    for (const DEVORU& sweep : {DEVORU(2, 0, 0), DEVORU(-2, 0, 0)}) {
        std::unique_ptr<POLYHEDRON> prism(MakeRingPrism(ring, sweep));
        ASSERT_TRUE(prism);
        EXPECT_EQ(prism->vertexCount, 10);
        EXPECT_EQ(prism->boneCount, 15);
        EXPECT_EQ(prism->sideCount, 7);
        // The pentagon is a unit square with a triangle of base 1 and height 0.5 on top, so its
        // area is 1 + 0.25. The sweep of length 2 makes the volume 2.5.
        EXPECT_NEAR(prism->volume(), 1.25 * 2, 1e-9);
        // Vertex 5 + k is vertex k moved by the sweep. NearRing depends on this pairing of the two
        // halves.
        for (int k = 0; k < 5; ++k) {
            const DEVORU d = prism->vertices[5 + k] - prism->vertices[k];
            EXPECT_NEAR(std::sqrt((d - sweep) | (d - sweep)), 0, 1e-12);
        }
    }
    // Two points enclose no area, so the result is null and callers have to check for it.
    EXPECT_EQ(MakeRingPrism({DEVORU(0, 0, 0), DEVORU(0, 1, 0)}, DEVORU(1, 0, 0)), nullptr);
}

TEST(DefectPrisms, OffsetMovesTheNearRingFromPToQ)
{
    OnePhoto scene;
    polytest::TerminalCapture capture;
    const auto atP = scene.body(0.0, 1.0);
    const auto atQ = scene.body(1.0, 1.0);
    const auto doubled = scene.body(0.0, 2.0);
    ASSERT_TRUE(atP && atQ && doubled);
    const POLYHEDRON& p = *atP->placed->polyhedron;
    const int n = p.vertexCount / 2;
    EXPECT_GT(n, 3);
    EXPECT_EQ(p.vertexCount, 2 * n);
    EXPECT_EQ(p.boneCount, 3 * n);
    EXPECT_EQ(p.sideCount, n + 2);
    EXPECT_GT(p.volume(), 0);
    const Ring ringP = NearRing(p);
    const Ring ringQ = NearRing(*atQ->placed->polyhedron);
    const Ring ring2 = NearRing(*doubled->placed->polyhedron);
    const double y = scene.rays.camera[0].point.y;
    EXPECT_NEAR(ringP.centre.x, 1, 1e-9);
    EXPECT_NEAR(ringP.centre.y, y, 1e-9);
    // Offset 0 leaves the ring centred on the photo's entry point P, and offset 1 moves it to Q,
    // level with the defect point at y = 0. The magnification scales the ring about its centre, so
    // it doubles the width without moving the ring.
    EXPECT_NEAR(ringQ.centre.y, 0, 1e-9);
    EXPECT_NEAR(ring2.centre.y, y, 1e-9);
    EXPECT_NEAR(ring2.width, 2 * ringP.width, 1e-9);
    EXPECT_NEAR(ringP.width, 21 * 2 / kHalf, 1e-9);
    // The far ring lies where the line from Q back along the ray leaves.
    EXPECT_NEAR(ringP.farX, -1, 1e-9);
    EXPECT_STREQ(atP->getName(), "Defect 1.000");
}

TEST(DefectPrisms, ExitOffsetIsEightUnitsWithoutAnExit)
{
    Stone stone;
    // The result is a displacement from the start, not the exit point: from x = 1 to the opposite
    // side at x = -1 gives -2.
    const DEVORU through = ExitOffset(stone.polyhedron(), DEVORU(1, 0, 0), DEVORU(-1, 0, 0));
    EXPECT_NEAR(through.x, -2, 1e-12);
    // This ray starts outside and misses the stone, so the fallback of 8 units along the direction
    // applies.
    const DEVORU none = ExitOffset(stone.polyhedron(), DEVORU(5, 5, 5), DEVORU(0, 0, 1));
    EXPECT_NEAR(none.z, 8, 1e-12);
    EXPECT_NEAR(none.x, 0, 1e-12);
    // The cache lists the side numbers to try. After the call its first entry must be a side the
    // ray really meets, which the next check confirms on its own. Note that IntersectRayWithSide
    // takes the direction before the point, the reverse of ExitOffset.
    std::vector<int> cache = {0, 1, 2, 3, 4, 5};
    ExitOffset(stone.polyhedron(), DEVORU(0, 0, 0), DEVORU(0, 0, 1), cache.data());
    double t = 0;
    EXPECT_TRUE(IntersectRayWithSide(&t, stone.polyhedron(), cache[0], DEVORU(0, 0, 1), DEVORU(0, 0, 0)));
}

TEST(DefectPrisms, ParallelCandidatesKeepTheirScore)
{
    OnePhoto scene;
    struct Case {
        DEVORU direction;
        const char* expected;
    };
    // Both signs are tried because a direction and its opposite are equally parallel to the
    // photo's ray. Neither may be scored, as the sine in the score's divisor would be zero.
    const Case cases[] = {
        {DEVORU(1, 0, 0), "Maximum answer 10000000000.0000 (10000000000.0000)\n"},
        {DEVORU(-1, 0, 0), "Maximum answer 10000000000.0000 (10000000000.0000)\n"},
    };
    for (const Case& c : cases) {
        polytest::TerminalCapture capture;
        scene.body(1.0, 1.0, &c.direction, 1);
        EXPECT_NE(capture.received.find(c.expected), std::string::npos) << capture.received;
    }
    // A slanted candidate: (1/sin - 1) times the prism's width along the
    // bisector.
    const DEVORU slanted(0.6, 0, 0.8);
    polytest::TerminalCapture capture;
    scene.body(1.0, 1.0, &slanted, 1);
    // Here the cosine to the ray is 0.6 and the sine 0.8, so the factor is 1/0.8 - 1 = 0.25 and
    // the score falls far below the unscored value. Only its leading digit is compared.
    EXPECT_NE(capture.received.find("Maximum answer 10000000000.0000 (0."), std::string::npos) << capture.received;
    // The angle is that between the candidate and the x axis: acos 0.6 is 53.1 degrees.
    EXPECT_NE(capture.received.find("Devoru 0.600 0.000 0.800 (53.1)\n"), std::string::npos) << capture.received;
}

TEST(DefectPrisms, TwoViewsIntersectIntoTheDefectFigure)
{
    Stone stone;
    AREA_LINK link;
    link.addSet(SquareSet(Camera(DEVORU(1, 0, 0)), {DEVORU(0, 0, 0)}, 10));
    link.addSet(SquareSet(Camera(DEVORU(0, 1, 0)), {DEVORU(0, 0, 0)}, 10));
    DEFECT_RAYS rays;
    CameraRaysOfLink(link, BASIS(), rays);
    DEVORU a;
    // This call supplies the point a, and MakeDefectBody then works from the same rays, so the
    // order of the three steps matters. In OnePhoto the refracted ray and plane are filled in by
    // hand instead.
    ASSERT_EQ(NearestPointToRefractedRays(a, *stone.polyhedron(), rays.camera.data(), rays.use.data(),
                                          rays.refracted.data(), rays.planes.data(), 2),
              1);
    const double d = PointDistanceToPolyhedron(stone.polyhedron(), a);
    // The depth is taken as sqrt(-d), treating d as a squared distance that is negative inside the
    // stone. Without this check a point outside would turn the depth into NaN.
    ASSERT_LT(d, 0);
    Parameters parameters;
    polytest::TerminalCapture capture;
    std::unique_ptr<FIGURE_ENTRY> figure(
        MakeDefectBody(link, a, std::sqrt(-d), rays, nullptr, 0, &stone.figure, parameters.p));
    ASSERT_TRUE(figure);
    char name[64];
    std::snprintf(name, sizeof name, "Defect %.3f", std::sqrt(-d));
    EXPECT_STREQ(figure->getName(), name);
    // The outline runs through the edges' middles: a square with its
    // corners cut by half a pixel.
    const double side = 21 * 2 / kHalf;
    const double volume = figure->placed->polyhedron->volume();
    // Each cut corner is a triangle with legs of half a pixel, an eighth of a pixel in area. The
    // four take half a pixel from 441, so the volume is just under the cube's and well above the
    // 0.9 limit.
    EXPECT_LT(volume, side * side * side);
    EXPECT_GT(volume, 0.9 * side * side * side);
    // Each photo's direction is seen square from the other: every score 0,
    // no best direction.
    EXPECT_EQ(capture.received, "Maximum answer 0.0000 (0.0000)\n");
}

// Two disjoint parallel prisms, then a third across them: the body stays
// empty and no figure is made; the report still prints.
TEST(DefectPrisms, AnEmptyIntersectionStaysEmpty)
{
    Stone stone;
    AREA_LINK link;
    // Both areas use this one camera, so their prisms run parallel, one about y = 0.5 and the
    // other about y = -0.5.
    const BASIS side = Camera(DEVORU(1, 0, 0));
    link.addSet(SquareSet(side, {DEVORU(0, 0.5, 0)}, 10));
    link.addSet(SquareSet(side, {DEVORU(0, -0.5, 0)}, 10));
    link.addSet(SquareSet(Camera(DEVORU(0, 1, 0)), {DEVORU(0, 0, 0)}, 10));
    DEFECT_RAYS rays;
    CameraRaysOfLink(link, BASIS(), rays);
    DEVORU a;
    ASSERT_EQ(NearestPointToRefractedRays(a, *stone.polyhedron(), rays.camera.data(), rays.use.data(),
                                          rays.refracted.data(), rays.planes.data(), 3),
              1);
    Parameters parameters;
    // Offset 0 keeps each prism on its own ray. With offset 1 the rings would be moved to the
    // common point a and the prisms would overlap, leaving nothing empty to test.
    parameters.p->polygonOffset = 0;
    polytest::TerminalCapture capture;
    EXPECT_EQ(MakeDefectBody(link, a, 1.0, rays, nullptr, 0, &stone.figure, parameters.p), nullptr);
    EXPECT_NE(capture.received.find("Maximum answer "), std::string::npos);
}

TEST(DefectPrisms, WithoutPrismsTheReportShowsUnscoredDirections)
{
    OnePhoto scene;
    // Switches off the only photo, so there is no prism to intersect or to score a direction
    // against. The report still lists the photo's direction, with its score unset.
    scene.rays.use[0] = 0;
    polytest::TerminalCapture capture;
    EXPECT_EQ(scene.body(1.0, 1.0), nullptr);
    EXPECT_EQ(capture.received,
              "Devoru 1.000 0.000 0.000 (0.0)\nMaximum answer 10000000000.0000 (0.0000)\n");
}

}  // namespace defect_prisms_test
