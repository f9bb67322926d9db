// Measures of a body and its sides, piece count and bone ordering.
#include "Geometry/Body.h"

#include "Geometry/numeric/plane/RecordSort.h"

#include <vector>

// Adds the cross products of successive corners to sum, which the caller must set to zero first.
// For a closed ring the total is twice the area vector, wherever the origin lies.
void SideAreaDevoru(const BODY_SIDE& side, DEVORU& sum)
{
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr)
        sum = sum + (RefStart(r)->position & RefEnd(r)->position);
}

double SideArea(const BODY_SIDE& side)
{
    if (side.listSize < 3)
        return 0;
    DEVORU sum(0, 0, 0);
    SideAreaDevoru(side, sum);
    // The unit square in z = 0, walked counter-clockwise, sums to (0, 0, 2), so the normal (0, 0,
    // 1) gives area 1. A ring walked against its stored normal gives a negative area.
    return 0.5 * (side.plane.normal | sum);
}

// Only widens max and min, so the caller must preset them and can gather the extent of several
// sides by repeated calls.
void SideExtent(const DEVORU& direction, const BODY_SIDE& side, double& max, double& min)
{
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr) {
        const double h = direction | RefStart(r)->position;
        if (h > max)
            max = h;
        if (h < min)
            min = h;
    }
}

void BODY_SIDE::computePlane()
{
    if (!lPtr) {
        plane = PLANE(DEVORU(0, 0, 0), 0);
        return;
    }
    DEVORU n(0, 0, 0);
    SideAreaDevoru(*this, n);
    n.setLength(1);
    plane.normal = n;
    // Either vertex of the last bone lies on the side; putting one into n | p + d = 0 gives d.
    plane.d = -(n | RefBone(lPtr)->vertex0->position);
}

FACE_CENTROID SideCentroid(const BODY_SIDE& side)
{
    FACE_CENTROID c;
    if (!side.fPtr)
        return c;
    // A ring of one or two references encloses no area to weight by, so the middle of its first
    // bone stands for it.
    if (side.listSize <= 2) {
        const BODY_BONE* b = RefBone(side.fPtr);
        c.point = 0.5 * (b->vertex0->position + b->vertex1->position);
        c.valid = 1;
        return c;
    }
    const DEVORU& n = side.plane.normal;
    const DEVORU& p0 = RefStart(side.fPtr)->position;
    DEVORU moment(0, 0, 0);
    double weight = 0;
    // Fan of triangles from p0. The first and last references are skipped because they touch p0
    // and would give triangles without area.
    for (const LIST_ITEM* r = side.fPtr->nextPtr; r && r != side.lPtr; r = r->nextPtr) {
        const DEVORU& a = RefStart(r)->position;
        const DEVORU& b = RefEnd(r)->position;
        // Twice the signed triangle area. As p0 + a + b is three times the triangle's centroid,
        // the sum is divided by 3 * weight.
        const double h = ((a - p0) & (b - p0)) | n;
        moment = moment + h * (p0 + a + b);
        weight += h;
    }
    if (weight != 0) {
        c.point = moment / (3 * weight);
        c.valid = 1;
    }
    return c;
}

double BODY::volume() const
{
    double sum = 0;
    for (const LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE& s = *static_cast<const BODY_SIDE*>(p);
        // Each side is the base of a cone from the origin with signed height -d. For the cube from
        // 0 to 1 only the three sides at coordinate 1 count, each with area 1 and d = -1, so the
        // sum is -3 and the volume 1.
        sum += SideArea(s) * s.plane.d;
    }
    return -sum / 3;
}

FACE_CENTROID BODY::centroid() const
{
    DEVORU moment(0, 0, 0);
    double total = 0;
    for (const LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE& s = *static_cast<const BODY_SIDE*>(p);
        if (!s.fPtr)
            continue;
        const DEVORU& p0 = RefStart(s.fPtr)->position;
        for (const LIST_ITEM* r = s.fPtr->nextPtr; r && r != s.lPtr; r = r->nextPtr) {
            const DEVORU& a = RefStart(r)->position;
            const DEVORU& b = RefEnd(r)->position;
            // Signed volume of the tetrahedron from the origin to the fan triangle. Its centroid
            // is (p0 + a + b) / 4, the origin adding nothing.
            const double v = ((p0 & a) | b) / 6;
            moment = moment + (v / 4) * (p0 + a + b);
            total += v;
        }
    }
    FACE_CENTROID c;
    if (total != 0) {
        c.point = moment / total;
        c.valid = 1;
    }
    return c;
}

int BODY::countPieces()
{
    if (sides.listSize <= 1)
        return static_cast<int>(sides.listSize);
    // Key 0 means not yet reached. The previous side keys are lost and end up as piece numbers
    // from 1.
    sides.forEach(KEY_SET(0));
    int piece = 0;
    std::vector<BODY_SIDE*> bag;
    while (LIST_ITEM* first = sides.findFirst(KEY_EQUAL(0))) {
        first->key = ++piece;
        bag.assign(1, static_cast<BODY_SIDE*>(first));
        while (!bag.empty()) {
            BODY_SIDE* s = bag.front();
            for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr) {
                BODY_SIDE* n = RefNeighbour(r);
                if (n && n->key <= 0) {
                    // Numbered when it enters the bag, not when it is taken out, so no side is put
                    // in twice.
                    n->key = piece;
                    bag.push_back(n);
                }
            }
            // The last entry fills the place of the one taken, which avoids shifting the bag. The
            // visiting order does not affect the pieces.
            bag.front() = bag.back();
            bag.pop_back();
        }
    }
    return piece;
}

void SortInts(int* values, int n)
{
    SortRecords(values, n, [](int a, int b) { return a < b; }, 48);
}

void SortIndexTriples(BONE_INDEX_TRIPLE* triples, int n)
{
    SortRecords(
        triples, n,
        [](const BONE_INDEX_TRIPLE& a, const BONE_INDEX_TRIPLE& b) {
            return a.first < b.first || (a.first == b.first && a.second < b.second);
        },
        24);
}

void SortApexRecords(APEX_RECORD* records, int n)
{
    SortRecords(records, n, [](const APEX_RECORD& a, const APEX_RECORD& b) { return a.distance < b.distance; }, 24);
}

int BODY::sortBonesByVertices()
{
    const int n = static_cast<int>(bones.listSize);
    if (bones.listSize <= 1 || vertices.listSize <= 1)
        return n;
    vertices.forEach(KEY_NUMBER(0, 1));
    std::vector<BONE_INDEX_TRIPLE> triples;
    triples.reserve(bones.listSize);
    for (LIST_ITEM* p = bones.fPtr; p; p = p->nextPtr) {
        BODY_BONE* b = static_cast<BODY_BONE*>(p);
        const int i = b->vertex0->key, j = b->vertex1->key;
        // The smaller number goes first, so the direction of a bone does not matter: one from
        // vertex 5 to vertex 2 sorts as (2, 5), after (2, 3) and before (3, 4).
        triples.push_back(i < j ? BONE_INDEX_TRIPLE{i, j, b} : BONE_INDEX_TRIPLE{j, i, b});
    }
    SortIndexTriples(triples.data(), n);
    // The rank becomes the bone's key, which the list sort then follows. Earlier bone keys are
    // lost.
    for (int k = 0; k < n; ++k)
        triples[static_cast<size_t>(k)].bone->key = k;
    bones.sortByKey();
    return n;
}
