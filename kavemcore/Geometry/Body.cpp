// The body of vertices, bones and sides: copy, hand-over and the checker.
#include "Geometry/Body.h"

#include "Geometry/PolygonMeasures.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/numeric/streams/TextStream.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_set>
#include <vector>

BODY& BODY::swap(BODY& other)
{
    vertices.swap(other.vertices);
    bones.swap(other.bones);
    sides.swap(other.sides);
    return *this;
}

BODY& BODY::deleteAll()
{
    vertices.deleteAll();
    bones.deleteAll();
    sides.deleteAll();
    return *this;
}

BODY& BODY::moveAllTo(BODY& dest)
{
    for (LIST_ITEM* s = sides.fPtr; s; s = s->nextPtr)
        static_cast<BODY_SIDE*>(s)->forget();
    sides.moveAllToEnd(dest.sides);
    bones.moveAllToEnd(dest.bones);
    vertices.moveAllToEnd(dest.vertices);
    return *this;
}

namespace {

// The positions of a body's vertices in its list, by address: open
// addressing over a power-of-two table at most half full.
class VERTEX_POSITIONS {
public:
    explicit VERTEX_POSITIONS(uint32_t count)
    {
        size_t size = 16;
        while (size < 2 * static_cast<size_t>(count))
            size *= 2;
        slots_.assign(size, SLOT{nullptr, 0});
        mask_ = size - 1;
    }

    void add(const BODY_VERTEX* v, uint32_t position)
    {
        size_t i = start(v);
        while (slots_[i].vertex && slots_[i].vertex != v)
            i = (i + 1) & mask_;
        if (!slots_[i].vertex)
            slots_[i] = SLOT{v, position};
    }

    // -1 for a vertex that is not in the list.
    int64_t find(const BODY_VERTEX* v) const
    {
        for (size_t i = start(v);; i = (i + 1) & mask_) {
            if (slots_[i].vertex == v)
                return slots_[i].position;
            if (!slots_[i].vertex)
                return -1;
        }
    }

private:
    struct SLOT {
        const BODY_VERTEX* vertex;
        uint32_t position;
    };

    size_t start(const BODY_VERTEX* v) const
    {
        const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mask_;
    }

    std::vector<SLOT> slots_;
    size_t mask_ = 0;
};

template <class T>
T* TakeOrMake(LIST& stock)
{
    if (LIST_ITEM* item = stock.removeFirst())
        return static_cast<T*>(item);
    return new T;
}

} // namespace

BODY& BODY::assign(const BODY& source)
{
    if (&source == this)
        return *this;
    // This body's former items become a stock to reuse; the temporaries
    // delete what is left over (sides first).
    LIST stockVertices, stockBones, stockSides;
    stockVertices.swap(vertices);
    stockBones.swap(bones);
    stockSides.swap(sides);
    for (LIST_ITEM* s = stockSides.fPtr; s; s = s->nextPtr)
        static_cast<BODY_SIDE*>(s)->forget();

    VERTEX_POSITIONS index(source.vertices.listSize);
    std::vector<BODY_VERTEX*> copies;
    copies.reserve(source.vertices.listSize);
    for (const LIST_ITEM* p = source.vertices.fPtr; p; p = p->nextPtr) {
        const BODY_VERTEX* v = static_cast<const BODY_VERTEX*>(p);
        BODY_VERTEX* copy = TakeOrMake<BODY_VERTEX>(stockVertices);
        copy->position = v->position;
        copy->key = v->key;
        vertices.addLast(copy);
        index.add(v, static_cast<uint32_t>(copies.size()));
        copies.push_back(copy);
    }

    // Bones met once wait at the copy of their start vertex, in the order
    // they were made, each with the position of its other end; a reference
    // from b to a takes the first bone waiting at b that ends at a. The
    // waiting bones form one chain per vertex through an array.
    constexpr uint32_t kNone = UINT32_MAX;
    struct WAITING {
        BODY_BONE* bone;
        uint32_t end;
        uint32_t next;
    };
    std::vector<WAITING> waiting;
    waiting.reserve(source.bones.listSize);
    std::vector<uint32_t> first(copies.size(), kNone), last(copies.size(), kNone);
    // Bones still waiting join the bone list, so that none is lost.
    auto finish = [&] {
        for (size_t i = 0; i < copies.size(); ++i)
            for (uint32_t w = first[i]; w != kNone; w = waiting[w].next)
                bones.addLast(waiting[w].bone);
    };
    try {
        // The position of every reference's start; its end is the next one's
        // start wherever the boundary runs on.
        std::vector<int64_t> starts;
        for (const LIST_ITEM* p = source.sides.fPtr; p; p = p->nextPtr) {
            const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
            BODY_SIDE* side = TakeOrMake<BODY_SIDE>(stockSides);
            side->plane = s->plane;
            side->key = s->key;
            side->mark = 0;
            sides.addLast(side);
            starts.clear();
            for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr)
                starts.push_back(index.find(RefStart(r)));
            size_t k = 0;
            for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr, ++k) {
                const LIST_ITEM* following = r->nextPtr ? r->nextPtr : s->fPtr;
                const BODY_VERTEX* end = RefEnd(r);
                const int64_t a = starts[k];
                const int64_t b = end == RefStart(following) ? starts[r->nextPtr ? k + 1 : 0] : index.find(end);
                if (a < 0 || b < 0)
                    continue;  // a bone outside the vertex list has no copy
                uint32_t before = kNone, w = first[static_cast<size_t>(b)];
                while (w != kNone && waiting[w].end != static_cast<uint32_t>(a)) {
                    before = w;
                    w = waiting[w].next;
                }
                LIST_POINTER_ITEM* ref;
                if (w != kNone) {
                    (before == kNone ? first[static_cast<size_t>(b)] : waiting[before].next) = waiting[w].next;
                    if (last[static_cast<size_t>(b)] == w)
                        last[static_cast<size_t>(b)] = before;
                    BODY_BONE* bone = waiting[w].bone;
                    bones.addLast(bone);
                    bone->side1 = side;
                    ref = &bone->ref1;
                } else {
                    BODY_BONE* bone = TakeOrMake<BODY_BONE>(stockBones);
                    bone->vertex0 = copies[static_cast<size_t>(a)];
                    bone->vertex1 = copies[static_cast<size_t>(b)];
                    bone->side0 = side;
                    bone->side1 = nullptr;
                    bone->key = RefBone(r)->key;
                    if (waiting.size() >= kNone) {
                        delete bone;
                        throw std::bad_alloc();
                    }
                    const auto made = static_cast<uint32_t>(waiting.size());
                    try {
                        waiting.push_back(WAITING{bone, static_cast<uint32_t>(b), kNone});
                    } catch (...) {
                        delete bone;
                        throw;
                    }
                    (last[static_cast<size_t>(a)] == kNone ? first[static_cast<size_t>(a)]
                                                           : waiting[last[static_cast<size_t>(a)]].next) = made;
                    last[static_cast<size_t>(a)] = made;
                    ref = &bone->ref0;
                }
                ref->key = r->key;
                side->insertAfter(ref);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return *this;
}

// ---------------------------------------------------------------------------
// The checker.

int BODY::test(BODY_TEST& t) const
{
    t.reset();
    if (const char* text = vertices.check())
        t.setVertListError(text);

    if (const char* text = bones.check()) {
        t.setBoneListError(text);
    } else {
        std::unordered_set<const LIST_ITEM*> vertexSet;
        vertexSet.reserve(vertices.listSize);
        for (const LIST_ITEM* v = vertices.fPtr; v; v = v->nextPtr)
            vertexSet.insert(v);
        for (const LIST_ITEM* p = bones.fPtr; p; p = p->nextPtr) {
            const BODY_BONE* b = static_cast<const BODY_BONE*>(p);
            if (!b->side0 || !b->side1)
                t.boneHasNullSide(b);
            if (b->side0 == b->side1)
                t.boneHasEqualSides(b);
            if (b->vertex0 == b->vertex1)
                t.boneIsNull(b);
            if (b->side0 && !b->side0->contains(&b->ref0))
                t.sideHasNotBone(b->side0, b);
            if (b->side1 && !b->side1->contains(&b->ref1))
                t.sideHasNotBone(b->side1, b);
            if (!vertexSet.count(b->vertex0))
                t.boneHasOutVert(b, b->vertex0);
            if (!vertexSet.count(b->vertex1))
                t.boneHasOutVert(b, b->vertex1);
        }
    }

    const char* sideListText = sides.check();
    if (sideListText) {
        t.setSideListError(sideListText);
    } else {
        std::vector<DEVORU2> projected;
        for (const LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
            const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
            if (!s->fPtr)
                continue;
            const DEVORU& n = s->plane.normal;
            const DEVORU u = n.orthogonal();
            const DEVORU w = n & u;
            const BODY_VERTEX* expected = RefEnd(s->lPtr);
            projected.clear();
            for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr) {
                const BODY_BONE* b = RefBone(r);
                if ((IsRef0(r) ? b->side0 : b->side1) != s)
                    t.sideHasNotInBone(s, b);
                const BODY_VERTEX* start = RefStart(r);
                if (start != expected)
                    t.sideHasNotOrder(s, expected, start);
                expected = RefEnd(r);
                const DEVORU& q = start->position;
                const double distance = std::fabs((n | q) + s->plane.d);
                if (distance > t.deviationLimit())
                    t.addDeviation(s, start, distance);
                projected.emplace_back(u | q, w | q);
            }
            const double area = SideArea(*s);
            if (area < t.areaLimit())
                t.addSmallArea(s, area);
            const int count = static_cast<int>(projected.size());
            if (count > 2 && (PolygonTurningNumber(projected.data(), count) != 1 ||
                              !IsPolygonPositiveByCornerTangent(projected.data(), count)))
                t.sideIntersect(s);
        }
    }

    // The volume walks the sides: not over an unsound side list.
    if (!sideListText) {
        const double v = volume();
        if (v < 0)
            t.printVolume(v);
    }
    return t.print();
}

void BODY_TEST::reset()
{
    vertListError = boneListError = sideListError = nullptr;
    deviationCount = smallAreaCount = nullBoneCount = nullSideCount = equalSidesCount = 0;
    outVertCount = notBoneCount = notOrderCount = notInBoneCount = intersectCount = 0;
    maxDeviation = 0;
    minArea = areaLimitValue;
}

double BODY_TEST::deviationLimit()
{
    return deviationLimitValue;
}

double BODY_TEST::areaLimit()
{
    return areaLimitValue;
}

void BODY_TEST::addDeviation(const BODY_SIDE*, const BODY_VERTEX*, double deviation)
{
    ++deviationCount;
    if (!(maxDeviation >= deviation))
        maxDeviation = deviation;
}

void BODY_TEST::addSmallArea(const BODY_SIDE*, double area)
{
    ++smallAreaCount;
    if (area < minArea)
        minArea = area;
}

void BODY_TEST::setVertListError(const char* text)
{
    vertListError = text;
}

void BODY_TEST::setBoneListError(const char* text)
{
    boneListError = text;
}

void BODY_TEST::setSideListError(const char* text)
{
    sideListError = text;
}

void BODY_TEST::boneIsNull(const BODY_BONE*)
{
    ++nullBoneCount;
}

void BODY_TEST::boneHasNullSide(const BODY_BONE*)
{
    ++nullSideCount;
}

void BODY_TEST::boneHasEqualSides(const BODY_BONE*)
{
    ++equalSidesCount;
}

void BODY_TEST::boneHasOutVert(const BODY_BONE*, const BODY_VERTEX*)
{
    ++outVertCount;
}

void BODY_TEST::sideHasNotBone(const BODY_SIDE*, const BODY_BONE*)
{
    ++notBoneCount;
}

void BODY_TEST::sideHasNotOrder(const BODY_SIDE*, const BODY_VERTEX*, const BODY_VERTEX*)
{
    ++notOrderCount;
}

void BODY_TEST::sideHasNotInBone(const BODY_SIDE*, const BODY_BONE*)
{
    ++notInBoneCount;
}

void BODY_TEST::sideIntersect(const BODY_SIDE*)
{
    ++intersectCount;
}

void BODY_TEST::printVolume(double volume)
{
    TerminalTextOut << "volume =" << volume << endl;
}

int BODY_TEST::print()
{
    int findings = 0;
    const struct {
        const char* word;
        const char* text;
    } lists[] = {{"vertList", vertListError}, {"boneList", boneListError}, {"sideList", sideListError}};
    for (const auto& l : lists)
        if (l.text) {
            TerminalTextOut << l.word << l.text << endl;
            ++findings;
        }
    const struct {
        const char* word;
        uint32_t count;
    } counters[] = {{"boneIsNull", nullBoneCount},         {"boneHasNullSide", nullSideCount},
                    {"boneHasEqualSides", equalSidesCount}, {"boneHasOutVert", outVertCount},
                    {"sideHasNotBone", notBoneCount},       {"sideHasNotOrder", notOrderCount},
                    {"sideHasNotInBone", notInBoneCount},   {"sideIntersect", intersectCount}};
    for (const auto& c : counters)
        if (c.count) {
            TerminalTextOut << c.word << c.count << endl;
            findings += static_cast<int>(c.count);
        }
    if (deviationCount) {
        TerminalTextOut << "deviationN =" << deviationCount << "maxDeviation =" << maxDeviation << endl;
        findings += static_cast<int>(deviationCount);
    }
    if (smallAreaCount) {
        TerminalTextOut << "smallAreaN =" << smallAreaCount << "minArea =" << minArea << endl;
        findings += static_cast<int>(smallAreaCount);
    }
    TerminalTextOut << "end test" << endl;
    return findings;
}

int TestBody(const BODY& body, double deviationLimit, double areaLimit)
{
    BODY_TEST test(deviationLimit, areaLimit);
    return body.test(test);
}
