#pragma once
// The pomarel benchmarks' scene: the default brilliant (57 sides) scaled
// to radius 1 in an octahedral rough cut by two layer planes, star prisms
// and ellipsoids as obstacles, points, spheres and a walk of placements;
// the same every time (seed 2151).

#include "../../tests/common/ConvexGauge.h"
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/Octahedron.h"
#include "glue_vc/PtrArray.h"
#include "optimise/PomarelContext.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace pomarel_bench {

constexpr int PLACEMENTS = 1000;
constexpr int STAR = 298;  // outline points of each body: 300 sides

inline double Unit(std::mt19937_64& g)
{
    return static_cast<double>(g() >> 11) * 0x1.0p-53;
}

// A prism over a star of n points (radii r and r / 2) about `at`.
inline std::unique_ptr<POLYHEDRON> StarPrism(int n, double r, double height, const DEVORU& at)
{
    const std::vector<uint16_t> loops = vt_test::PrismLoops(n);
    auto p = std::make_unique<POLYHEDRON>(loops.data());
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double radius = i % 2 ? r / 2 : r;
        p->vertices[i] = at + DEVORU(radius * std::cos(a), radius * std::sin(a), 0);
        p->vertices[n + i] = at + DEVORU(radius * std::cos(a), radius * std::sin(a), height);
    }
    p->computeSidePlanes();
    return p;
}

struct Scene {
    std::unique_ptr<POLYHEDRON> diamond;
    std::unique_ptr<POLYHEDRON> rough;
    std::vector<std::unique_ptr<POLYHEDRON>> bodies;
    std::vector<DEVORU> bodyCentres;  // the stars' centres, for the peer's fans
    std::vector<std::unique_ptr<POLYHEDRON>> convex;
    std::vector<DEVORU> points;
    std::vector<DEVORU> centres;
    std::vector<double> radii;
    std::vector<CONFORM> placements;
};

inline std::unique_ptr<POLYHEDRON> Copy(const POLYHEDRON& p)
{
    auto copy = std::make_unique<POLYHEDRON>();
    p.copyTo(*copy);
    copy->computeSidePlanes();
    return copy;
}

// The same scene every time: the brilliant scaled to radius 1 about its
// vertex mean.
inline Scene MakeScene()
{
    std::mt19937_64 g(2151);
    Scene s;
    {
        BRILLIANT_CUT prototype;
        std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
        s.diamond = Copy(*model);
        s.diamond->centreAtOrigin();
        double radius = 0;
        for (int i = 0; i < s.diamond->vertexCount; ++i)
            radius = std::max(radius, abs(s.diamond->vertices[i]));
        for (int i = 0; i < s.diamond->vertexCount; ++i)
            s.diamond->vertices[i] = s.diamond->vertices[i] / radius;
        s.diamond->computeSidePlanes();
    }
    // The rough: an octahedron between the layer planes z = -0.9 and 0.7,
    // as the hull of its vertices between them and its bones' crossings.
    {
        double distances[8];
        for (double& d : distances)
            d = 1.6 + 0.3 * Unit(g);
        OCTAHEDRON crystal(distances);
        std::vector<DEVORU> hull;
        const double lo = -0.9, hi = 0.7;
        for (int i = 0; i < crystal.vertexCount; ++i)
            if (crystal.vertices[i].z >= lo && crystal.vertices[i].z <= hi)
                hull.push_back(crystal.vertices[i]);
        for (int b = 0; b < crystal.boneCount; ++b) {
            const DEVORU& p = crystal.vertices[crystal.bones[b].first];
            const DEVORU& q = crystal.vertices[crystal.bones[b].second];
            for (double z : {lo, hi})
                if ((p.z - z) * (q.z - z) < 0)
                    hull.push_back(p + (q - p) * ((z - p.z) / (q.z - p.z)));
        }
        s.rough.reset(ConvexHullOfPoints(static_cast<int>(hull.size()), hull.data()));
    }
    for (int b = 0; b < 10; ++b) {
        const double a = 2 * M_PI * b / 10;
        s.bodyCentres.emplace_back(1.25 * std::cos(a), 1.25 * std::sin(a), -0.3 + 0.4 * Unit(g));
        s.bodies.push_back(StarPrism(STAR, 0.15, 0.12, s.bodyCentres.back()));
    }
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * M_PI * (i + 0.5) / 5;
        const DEVORU at(1.15 * std::cos(a), 1.15 * std::sin(a), -0.4 + 0.8 * Unit(g));
        s.convex.emplace_back(MakeEllipsoidPolyhedron(0.05 + 0.05 * Unit(g), 0.05 + 0.05 * Unit(g), 0.04, 20));
        for (int v = 0; v < s.convex.back()->vertexCount; ++v)
            s.convex.back()->vertices[v] = s.convex.back()->vertices[v] + at;
        s.convex.back()->computeSidePlanes();
    }
    for (int i = 0; i < 50; ++i) {
        const double a = 2 * M_PI * Unit(g);
        const double r = 1.1 + 0.4 * Unit(g);
        s.points.emplace_back(r * std::cos(a), r * std::sin(a), -0.6 + 1.1 * Unit(g));
    }
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * M_PI * Unit(g);
        s.centres.emplace_back(1.2 * std::cos(a), 1.2 * std::sin(a), -0.3 + 0.6 * Unit(g));
        s.radii.push_back(0.02 + 0.03 * Unit(g));
    }
    // The placement search's moves from a diamond of radius 0.8.
    CONFORM placement(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 0.8);
    for (int i = 0; i < PLACEMENTS; ++i) {
        const DEVORU axis(Unit(g) - 0.5, Unit(g) - 0.5, Unit(g) - 0.5);
        const SPIN turn(abs(axis) > 1e-6 ? axis : DEVORU(0, 0, 1), 0.1 * M_PI / 180 * (2 * Unit(g) - 1));
        const DEVORU shift(Unit(g) - 0.5, Unit(g) - 0.5, Unit(g) - 0.5);
        placement = CONFORM(turn * placement.spin, placement.shift + shift * (2e-3 * 2), placement.scale);
        s.placements.push_back(placement);
    }
    return s;
}

inline void Prepare(PomarelContext& context, Scene& s)
{
    context.init(s.diamond.get(), s.rough.get());
    context.setRestrictions(s.points.data(), static_cast<int>(s.points.size()), s.centres.data(), s.radii.data(),
                            static_cast<int>(s.centres.size()));
    PtrArray bodies;
    for (auto& body : s.bodies)
        bodies.add(body.get());
    for (auto& body : s.convex)
        bodies.add(body.get());
    context.addInclusionBodies(bodies);
    PtrArray convex;
    for (auto& body : s.convex)
        convex.add(Copy(*body).release());
    context.prepare(convex, nullptr);
}

}  // namespace pomarel_bench
