// The clean-up and simplification passes against plain versions of their
// steps, item by item and bit by bit, on noisy tori whose neighbour planes
// meet near many triangles.
#include "BodyTestSupport.h"

#include "Geometry/Body.h"
#include "Geometry/BodyEditing.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/numeric/SpacePrimitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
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
    // The edges along this ring get their midpoints (vertices of two
    // bones); none when negative.
    int splitRing;
    // Vertices of no bone first, amid the others and last.
    bool loose;
    // The first face left out, so that the bones around it are open.
    bool holed = false;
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
    if (t.holed)
        faces.erase(faces.begin());
    if (t.splitRing >= 0) {
        std::map<std::pair<int, int>, int> middle;
        for (int i = 0; i < t.around; ++i) {
            const int a = vertex(i, t.splitRing), b = vertex(i + 1, t.splitRing);
            middle[{std::min(a, b), std::max(a, b)}] = static_cast<int>(points.size());
            points.push_back(0.5 * (points[static_cast<size_t>(a)] + points[static_cast<size_t>(b)]));
        }
        for (std::vector<int>& face : faces) {
            std::vector<int> split;
            for (size_t k = 0; k < face.size(); ++k) {
                const int a = face[k], b = face[(k + 1) % face.size()];
                split.push_back(a);
                const auto m = middle.find({std::min(a, b), std::max(a, b)});
                if (m != middle.end())
                    split.push_back(m->second);
            }
            face = split;
        }
    }
    if (t.loose) {
        const int half = static_cast<int>(points.size() / 2);
        for (std::vector<int>& face : faces)
            for (int& k : face)
                k += k < half ? 1 : 2;
        points.insert(points.begin() + half, DEVORU(0, 0, 9));
        points.insert(points.begin(), DEVORU(0, 0, 8));
        points.push_back(DEVORU(0, 0, 10));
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
        out.insert(out.end(), {uint64_t(list->listSize), index(list->cPtr)});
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

// Every side's boundary steps tried in turn, from the first again after
// each change.
void PlainSideBoundaries(BODY& body, double tolerance)
{
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        BODY_SIDE& s = *static_cast<BODY_SIDE*>(p);
        bool changed = true;
        while (changed && s.listSize > 2) {
            changed = false;
            LIST_ITEM* prev = s.lPtr;
            for (LIST_ITEM* cur = s.fPtr; cur && !changed; prev = cur, cur = cur->nextPtr)
                changed = body.cleanBoundaryStep(s, prev, cur, tolerance);
        }
    }
}

// Bones counted at every vertex; from each bone's ends, in bone order,
// vertices of two bones merged away while they last; sides left with two
// bones dissolved; every vertex without a bone deleted in one walk at the
// end.
void PlainTwoBoneVertices(BODY& body)
{
    body.vertices.setAllKeys(0);
    for (LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        ++static_cast<BODY_BONE*>(p)->vertex0->key;
        ++static_cast<BODY_BONE*>(p)->vertex1->key;
    }
    std::vector<BODY_SIDE*> noted;
    for (LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        if (!b->side0 || !b->side1)
            continue;
        for (int end = 0; end < 2; ++end) {
            BODY_VERTEX*& here = end == 0 ? b->vertex0 : b->vertex1;
            const BODY_VERTEX* other = end == 0 ? b->vertex1 : b->vertex0;
            BODY_SIDE& side = end == 0 ? *b->side1 : *b->side0;
            LIST_ITEM* mine = end == 0 ? &b->ref1 : &b->ref0;
            while (here->key == 2) {
                LIST_ITEM* following = body_editing::NextCyclic(side, mine);
                BODY_BONE* o = RefBone(following);
                BODY_VERTEX* far = RefEnd(following);
                if (o == b || far == other || RefStart(following) != here)
                    break;
                here->key = 0;
                if (o->side0)
                    UnlinkItem(*o->side0, &o->ref0);
                if (o->side1)
                    UnlinkItem(*o->side1, &o->ref1);
                here = far;
                body.bones.deleteItem(o);
                for (BODY_SIDE* s : {b->side0, b->side1})
                    if (s->listSize == 2 && std::find(noted.begin(), noted.end(), s) == noted.end())
                        noted.push_back(s);
            }
        }
    }
    for (BODY_SIDE* s : noted) {
        if (s->listSize == 2)
            body.dissolveTwoBoneSide(*s);
        if (!s->listSize)
            body.sides.deleteItem(s);
    }
    for (LIST_ITEM* p = body.vertices.fPtr; p;) {
        LIST_ITEM* next = p->nextPtr;
        if (!p->key)
            body.vertices.deleteItem(p);
        p = next;
    }
}

} // namespace

TEST(BodyCleanupReference, PassesMatchTheirPlainStepsBitForBit)
{
    const TORUS tori[] = {
        {60, 16, 0.01, 285, 0, -1, false}, {60, 16, 0.0003, 7, 0, 5, true}, {48, 12, 0.002, 11, 2, 7, true},
        {40, 10, 0, 3, 3, -1, true}, {48, 12, 0.002, 13, 0, 3, true, true},
    };
    body_test::CLEANUP_PASSES plain;
    plain.apexes = PlainTriangleApexes;
    plain.boundaries = PlainSideBoundaries;
    plain.twoBoneVertices = PlainTwoBoneVertices;
    // Each pass alone on the torus as built, then the whole clean-up.
    struct RUN {
        const char* name;
        void (*ours)(BODY&);
        void (*plain)(BODY&);
        // Whether the pass has work on the torus.
        bool (*work)(const TORUS&);
    };
    auto always = [](const TORUS&) { return true; };
    auto split = [](const TORUS& t) { return t.splitRing >= 0; };
    const RUN runs[] = {
        {"apexes", [](BODY& b) { b.collectTriangleApexes(0.001); }, [](BODY& b) { PlainTriangleApexes(b, 0.001); },
         always},
        {"boundaries", [](BODY& b) { b.cleanSideBoundaries(1e-9); }, [](BODY& b) { PlainSideBoundaries(b, 1e-9); },
         split},
        {"two-bone vertices", [](BODY& b) { b.removeTwoBoneVertices(); }, PlainTwoBoneVertices,
         [](const TORUS& t) { return t.splitRing >= 0 || t.loose; }},
        {"clean-up", [](BODY& b) { body_test::CleanUp(b); }, nullptr, always},
    };
    for (const TORUS& t : tori)
        for (const RUN& run : runs) {
            const std::string label = std::string(run.name) + ", noise " + std::to_string(t.noise) + ", flat rings " +
                                      std::to_string(t.flatRings) + ", split ring " + std::to_string(t.splitRing) +
                                      (t.holed ? ", holed" : "");
            BODY ours, reference;
            MakeTorus(ours, t);
            MakeTorus(reference, t);
            const std::vector<uint64_t> before = Snapshot(ours);
            run.ours(ours);
            if (run.plain)
                run.plain(reference);
            else
                body_test::CleanUp(reference, plain);
            const std::vector<uint64_t> after = Snapshot(ours);
            EXPECT_EQ(after, Snapshot(reference)) << label;
            if (run.work(t)) {
                EXPECT_NE(after, before) << label;
            }
        }
}

// The top of a unit cube walks from (1, 0, 1) out to (1, 1.2, 1) and back
// to (1, 1, 1); the side x = 1 is split along (1, 0, 0) - (1, 1.2, 1), so
// the two bones of the fold border different sides.
TEST(BodyCleanupReference, BoundaryFoldMatchesThePlainSteps)
{
    std::vector<DEVORU> points = body_test::kUnitCubeCorners;
    points.push_back(DEVORU(1, 1.2, 1));
    const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 8, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6},
                                                 {1, 2, 6, 8},  {1, 8, 5},       {0, 4, 7, 3}};
    BODY ours, reference;
    AddPolyhedron(ours, points, faces);
    AddPolyhedron(reference, points, faces);
    const std::vector<uint64_t> before = Snapshot(ours);
    ours.cleanSideBoundaries(1e-9);
    PlainSideBoundaries(reference, 1e-9);
    EXPECT_NE(Snapshot(ours), before);
    EXPECT_EQ(Snapshot(ours), Snapshot(reference));
}

} // namespace body_cleanup_reference_test
