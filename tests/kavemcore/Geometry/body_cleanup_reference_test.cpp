// The clean-up and simplification passes against plain versions of their
// steps, item by item and bit by bit, on noisy tori whose neighbour planes
// meet near many triangles.
#include "BodyTestSupport.h"

#include "Geometry/Body.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/numeric/SpacePrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace body_cleanup_reference_test {

using body_test::AddPolyhedron;

namespace {

struct TORUS {
    int around;
    int rings;
    double noise;
    unsigned seed;
    // Rings 0 .. flatRings - 1 are pressed into the plane z = 0.
    int flatRings;
};

// A torus of around x rings quads, each split into two triangles along the
// same diagonal, its tube radius 1 moved by up to noise.
void MakeTorus(BODY& body, const TORUS& t)
{
    std::mt19937_64 g(t.seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<DEVORU> points;
    for (int i = 0; i < t.around; ++i)
        for (int j = 0; j < t.rings; ++j) {
            const double u = 2 * M_PI * i / t.around, v = 2 * M_PI * j / t.rings;
            const double r = 1 + t.noise * unit(g), ring = 3 + r * std::cos(v);
            points.emplace_back(ring * std::cos(u), ring * std::sin(u), j < t.flatRings ? 0.0 : r * std::sin(v));
        }
    auto vertex = [&t](int i, int j) { return (i % t.around) * t.rings + j % t.rings; };
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < t.around; ++i)
        for (int j = 0; j < t.rings; ++j) {
            const int a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    AddPolyhedron(body, points, faces);
}

uint64_t Bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Everything a pass may change, by list positions and exact bits.
std::vector<uint64_t> Snapshot(const BODY& body)
{
    std::map<const void*, uint64_t> at;
    uint64_t n = 0;
    for (const LIST* list : {&body.vertices, &body.bones, &body.sides}) {
        n = 0;
        for (const LIST_ITEM* p = list->fPtr; p; p = p->nextPtr)
            at[p] = ++n;
    }
    auto index = [&at](const void* p) -> uint64_t { return p ? at.at(p) : 0; };
    std::vector<uint64_t> out;
    for (const LIST* list : {&body.vertices, &body.bones, &body.sides})
        out.push_back(list->listSize);
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
        const DEVORU& v = static_cast<const BODY_VERTEX*>(p)->position;
        out.insert(out.end(), {Bits(v.x), Bits(v.y), Bits(v.z)});
    }
    for (const LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        const BODY_BONE* b = static_cast<const BODY_BONE*>(p);
        out.insert(out.end(), {index(b->vertex0), index(b->vertex1), index(b->side0), index(b->side1)});
    }
    for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
        out.insert(out.end(), {Bits(s->plane.normal.x), Bits(s->plane.normal.y), Bits(s->plane.normal.z),
                               Bits(s->plane.d), s->listSize});
        for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr)
            out.push_back(2 * index(RefBone(r)) + (IsRef0(r) ? 0 : 1));
    }
    return out;
}

// Every triangle with three different neighbours whose planes meet at a
// point on all three, within tolerance of its plane and over it, raised
// there, nearest first; each step without a shortcut.
void PlainTriangleApexes(BODY& body, double tolerance)
{
    std::vector<APEX_RECORD> records;
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE* t = static_cast<BODY_SIDE*>(p);
        if (t->listSize != 3)
            continue;
        const LIST_ITEM* r[3] = {t->fPtr, t->fPtr->nextPtr, t->lPtr};
        const BODY_SIDE* n[3] = {RefNeighbour(r[0]), RefNeighbour(r[1]), RefNeighbour(r[2])};
        if (!n[0] || !n[1] || !n[2] || n[0] == n[1] || n[1] == n[2] || n[0] == n[2] || n[0] == t ||
            n[1] == t || n[2] == t)
            continue;
        const POINT_RESULT meet = PlanesIntersectionPoint(n[0]->plane, n[1]->plane, n[2]->plane);
        if (!meet.valid)
            continue;
        bool onPlanes = true;
        for (const BODY_SIDE* s : n)
            onPlanes = onPlanes && std::fabs((s->plane.normal | meet.point) + s->plane.d) <= 1e-8;
        const double distance = std::fabs((t->plane.normal | meet.point) + t->plane.d);
        if (!onPlanes || !(distance <= tolerance))
            continue;
        DEVORU u, w;
        PlaneFrame(PLANE(t->plane.normal, 0), u, w);
        DEVORU2 q[3];
        for (int i = 0; i < 3; ++i) {
            const DEVORU d = RefStart(r[i])->position - meet.point;
            q[i] = DEVORU2(u | d, w | d);
        }
        bool over = true;
        for (int i = 0; i < 3; ++i)
            over = over && (q[i] & q[(i + 1) % 3]) >= 0;
        if (over)
            records.push_back({distance, meet.point, t});
    }
    SortApexRecords(records.data(), static_cast<int>(records.size()));
    for (const APEX_RECORD& record : records)
        if (record.side->listSize == 3)
            body.raiseTriangleToApex(*record.side, record.apex);
}

} // namespace

TEST(BodyCleanupReference, PassesMatchTheirPlainStepsBitForBit)
{
    const TORUS tori[] = {
        {60, 16, 0.01, 285, 0}, {60, 16, 0.0003, 7, 0}, {48, 12, 0.002, 11, 2}, {40, 10, 0, 3, 3},
    };
    body_test::CLEANUP_PASSES plainPasses;
    plainPasses.apexes = PlainTriangleApexes;
    for (const TORUS& t : tori) {
        const std::string label = "noise " + std::to_string(t.noise) + ", flat rings " + std::to_string(t.flatRings);
        BODY ours, plain;
        MakeTorus(ours, t);
        MakeTorus(plain, t);
        const uint32_t sides = ours.sides.listSize;
        body_test::CleanUp(ours);
        body_test::CleanUp(plain, plainPasses);
        EXPECT_LT(ours.sides.listSize, sides) << label;
        EXPECT_EQ(Snapshot(ours), Snapshot(plain)) << label;
    }
}

} // namespace body_cleanup_reference_test
