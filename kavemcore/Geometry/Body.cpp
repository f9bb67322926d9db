// The body of vertices, bones and sides: copy, hand-over and the checker.
#include "Geometry/Body.h"

#include "Geometry/PolygonMeasures.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/numeric/streams/TextStream.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <type_traits>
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

// ---------------------------------------------------------------------------
// Item memory. Every item is preceded by a 16-byte prefix naming its block
// (null for an item allocated alone). A block holds a count of its living
// items and is freed with the last one.

namespace {

struct BODY_ITEM_BLOCK {
    std::atomic<size_t> living;
    // The length of a mapped block; 0 for one from malloc.
    size_t mapped;
};

constexpr size_t kBodyItemPrefix = 16;
static_assert(sizeof(BODY_ITEM_BLOCK) <= kBodyItemPrefix, "the block header fits a prefix");

BODY_ITEM_BLOCK*& PrefixOf(void* item)
{
    return *reinterpret_cast<BODY_ITEM_BLOCK**>(static_cast<char*>(item) - kBodyItemPrefix);
}

void DropBlockItems(BODY_ITEM_BLOCK* block, size_t count) noexcept
{
    if (count && block->living.fetch_sub(count, std::memory_order_acq_rel) == count) {
        const size_t mapped = block->mapped;
        block->~BODY_ITEM_BLOCK();
        if (mapped)
            munmap(block, mapped);
        else
            std::free(block);
    }
}

// length bytes mapped at a multiple of align, advised to be backed by huge
// pages; null when the mapping fails.
void* MapAligned(size_t length, size_t align)
{
    void* p = mmap(nullptr, length + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + align - 1) / align * align;
    if (aligned > start)
        munmap(p, aligned - start);
    if (const size_t tail = start + align - aligned)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, length, MADV_HUGEPAGE);
#endif
    return block;
}

} // namespace

void* BodyItemAllocate(std::size_t size)
{
    void* raw = std::malloc(kBodyItemPrefix + size);
    if (!raw)
        throw std::bad_alloc();
    void* item = static_cast<char*>(raw) + kBodyItemPrefix;
    PrefixOf(item) = nullptr;
    return item;
}

void BodyItemRelease(void* item) noexcept
{
    if (!item)
        return;
    if (BODY_ITEM_BLOCK* block = PrefixOf(item))
        DropBlockItems(block, 1);
    else
        std::free(static_cast<char*>(item) - kBodyItemPrefix);
}

namespace {

// Slots for a copy's new items: one block for the vertices, bones and sides
// wanted, handed out in order; past a kind's slots items come alone. Slots
// not handed out are given up when the filler goes.
class BODY_ITEM_FILLER {
public:
    BODY_ITEM_FILLER(size_t vertices, size_t bones, size_t sides)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        vertices = bones = sides = 0;  // each item alone, seen by the sanitizer
#endif
        const size_t total = vertices + bones + sides;
        if (!total)
            return;
        const size_t bytes = kBodyItemPrefix + vertices * Stride<BODY_VERTEX>() + bones * Stride<BODY_BONE>() +
                             sides * Stride<BODY_SIDE>();
        // A large block is mapped in huge pages where the system allows:
        // first stores into small pages fault once every 4 KiB.
        constexpr size_t kHuge = size_t(2) << 20;
        size_t mapped = 0;
        void* raw = nullptr;
        if (bytes >= 2 * kHuge) {
            mapped = (bytes + kHuge - 1) / kHuge * kHuge;
            raw = MapAligned(mapped, kHuge);
        }
        if (!raw) {
            mapped = 0;
            raw = std::malloc(bytes);
        }
        if (!raw)
            throw std::bad_alloc();
        block_ = new (raw) BODY_ITEM_BLOCK{{total}, mapped};
        char* at = static_cast<char*>(raw) + kBodyItemPrefix;
        vertices_ = KIND{at, vertices};
        at += vertices * Stride<BODY_VERTEX>();
        bones_ = KIND{at, bones};
        at += bones * Stride<BODY_BONE>();
        sides_ = KIND{at, sides};
    }

    ~BODY_ITEM_FILLER()
    {
        if (block_)
            DropBlockItems(block_, vertices_.left + bones_.left + sides_.left);
    }

    BODY_ITEM_FILLER(const BODY_ITEM_FILLER&) = delete;
    BODY_ITEM_FILLER& operator=(const BODY_ITEM_FILLER&) = delete;

    template <class T>
    T* make()
    {
        KIND& kind = Kind<T>();
        if (!kind.left)
            return new T;
        void* item = kind.next + kBodyItemPrefix;
        kind.next += Stride<T>();
        --kind.left;
        PrefixOf(item) = block_;
        return new (item) T;
    }

private:
    struct KIND {
        char* next = nullptr;
        size_t left = 0;
    };

    template <class T>
    static constexpr size_t Stride()
    {
        return kBodyItemPrefix + (sizeof(T) + 15) / 16 * 16;
    }

    template <class T>
    KIND& Kind()
    {
        if constexpr (std::is_same_v<T, BODY_VERTEX>)
            return vertices_;
        else if constexpr (std::is_same_v<T, BODY_BONE>)
            return bones_;
        else
            return sides_;
    }

    BODY_ITEM_BLOCK* block_ = nullptr;
    KIND vertices_, bones_, sides_;
};

} // namespace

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

    // Brings the slot where v's search starts towards the cache.
    void prefetch(const BODY_VERTEX* v) const { __builtin_prefetch(&slots_[start(v)]); }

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
T* TakeOrMake(LIST& stock, BODY_ITEM_FILLER& filler)
{
    if (LIST_ITEM* item = stock.removeFirst())
        return static_cast<T*>(item);
    return filler.make<T>();
}

size_t Wanted(uint32_t count, const LIST& stock)
{
    return count > stock.listSize ? count - stock.listSize : 0;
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
    // What the stock lacks, by the source's counts, comes from one block.
    BODY_ITEM_FILLER filler(Wanted(source.vertices.listSize, stockVertices), Wanted(source.bones.listSize, stockBones),
                            Wanted(source.sides.listSize, stockSides));

    // The copy runs in passes over flat arrays, each touching the items in
    // list order or fetching ahead: a walk that chases the source's links
    // and its own at every step waits on memory once the body outgrows
    // the caches. New items are made in their list order.
    VERTEX_POSITIONS index(source.vertices.listSize);
    std::vector<BODY_VERTEX*> copies;
    copies.reserve(source.vertices.listSize);
    constexpr size_t kAhead = 16;
    const LIST_ITEM* lead = source.vertices.fPtr;
    for (size_t i = 0; i < kAhead && lead; ++i)
        lead = lead->nextPtr;
    for (const LIST_ITEM* p = source.vertices.fPtr; p; p = p->nextPtr) {
        if (lead) {
            index.prefetch(static_cast<const BODY_VERTEX*>(lead));
            lead = lead->nextPtr;
        }
        const BODY_VERTEX* v = static_cast<const BODY_VERTEX*>(p);
        BODY_VERTEX* copy = TakeOrMake<BODY_VERTEX>(stockVertices, filler);
        copy->position = v->position;
        copy->key = v->key;
        vertices.addLast(copy);
        index.add(v, static_cast<uint32_t>(copies.size()));
        copies.push_back(copy);
    }

    // Every reference in side order: its ends and keys; an end that is the
    // next reference's start is not stored.
    constexpr uint32_t kNone = UINT32_MAX;
    struct REFERENCE {
        const BODY_VERTEX* start;
        const BODY_VERTEX* end;
        int key;
        int boneKey;
    };
    std::vector<REFERENCE> refs;
    refs.reserve(2 * static_cast<size_t>(source.bones.listSize));
    std::vector<const BODY_SIDE*> sourceSides;
    std::vector<size_t> sideStart;
    sourceSides.reserve(source.sides.listSize);
    sideStart.reserve(source.sides.listSize + 1);
    // Sides lie near each other in memory, their references anywhere: the
    // references of sides ahead are fetched in stages, one link a stage.
    constexpr int kStages = 3, kStageSides = 8;
    const LIST_ITEM* ahead[kStages] = {};
    for (int stage = 0; stage < kStages; ++stage) {
        ahead[stage] = source.sides.fPtr;
        for (int i = 0; i < (kStages - stage) * kStageSides && ahead[stage]; ++i)
            ahead[stage] = ahead[stage]->nextPtr;
    }
    auto fetchBoneOf = [](const LIST_ITEM* ref) {
        // Whichever of the two references it is, the bone's fields lie
        // within 0x50 bytes before and 0x28 after it.
        __builtin_prefetch(reinterpret_cast<const char*>(ref) - 0x48);
        __builtin_prefetch(reinterpret_cast<const char*>(ref) + 0x20);
    };
    for (const LIST_ITEM* p = source.sides.fPtr; p; p = p->nextPtr) {
        for (int stage = 0; stage < kStages; ++stage)
            if (const LIST_ITEM* a = ahead[stage]) {
                const LIST_ITEM* r = static_cast<const BODY_SIDE*>(a)->fPtr;
                for (int i = 0; i < stage && r; ++i)
                    r = r->nextPtr;
                if (r)
                    fetchBoneOf(r);
                ahead[stage] = a->nextPtr;
            }
        const BODY_SIDE* s = static_cast<const BODY_SIDE*>(p);
        sourceSides.push_back(s);
        sideStart.push_back(refs.size());
        for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr) {
            const LIST_ITEM* following = r->nextPtr ? r->nextPtr : s->fPtr;
            const BODY_VERTEX* end = RefEnd(r);
            refs.push_back(REFERENCE{RefStart(r), end == RefStart(following) ? nullptr : end, r->key, RefBone(r)->key});
        }
    }
    sideStart.push_back(refs.size());
    if (refs.size() >= kNone)
        throw std::bad_alloc();

    // The positions of the ends (kNone outside the vertex list).
    const size_t n = refs.size();
    // Every element is written before it is read.
    const std::unique_ptr<uint32_t[]> from(new uint32_t[n]), to(new uint32_t[n]);
    auto position = [&](const BODY_VERTEX* v) {
        const int64_t found = index.find(v);
        return found < 0 ? kNone : static_cast<uint32_t>(found);
    };
    for (size_t k = 0; k < n; ++k) {
        if (k + kAhead < n)
            index.prefetch(refs[k + kAhead].start);
        from[k] = position(refs[k].start);
    }
    for (size_t s = 0; s + 1 < sideStart.size(); ++s)
        for (size_t k = sideStart[s]; k < sideStart[s + 1]; ++k)
            to[k] = refs[k].end ? position(refs[k].end) : from[k + 1 < sideStart[s + 1] ? k + 1 : sideStart[s]];

    // Pairs: a reference from b to a takes the first bone waiting at b that
    // ends at a; a bone waits at its start, in the order made, until its
    // second side is met. pair[k] is the reference that made k's bone
    // (kNone when k made it); bones are listed as their second side is
    // met, open bones last, by start vertex.
    struct WAITING {
        uint32_t ref;
        uint32_t end;
        uint32_t next;
    };
    // A bone to make: its first reference, ends and key.
    struct BONE_MADE {
        uint32_t ref;
        uint32_t start;
        uint32_t end;
        int key;
    };
    std::vector<WAITING> waiting;
    waiting.reserve(n / 2 + 1);
    std::vector<uint32_t> first(copies.size(), kNone), last(copies.size(), kNone);
    std::vector<uint32_t> pair(n, kNone);
    std::vector<BONE_MADE> boneOrder;
    boneOrder.reserve(n / 2 + 1);
    for (size_t k = 0; k < n; ++k) {
        if (k + 2 * kAhead < n && to[k + 2 * kAhead] != kNone)
            __builtin_prefetch(&first[to[k + 2 * kAhead]]);
        if (k + kAhead < n && to[k + kAhead] != kNone && first[to[k + kAhead]] != kNone)
            __builtin_prefetch(&waiting[first[to[k + kAhead]]]);
        const uint32_t a = from[k], b = to[k];
        if (a == kNone || b == kNone)
            continue;  // a bone outside the vertex list has no copy
        uint32_t before = kNone, w = first[b];
        while (w != kNone && waiting[w].end != a) {
            before = w;
            w = waiting[w].next;
        }
        if (w != kNone) {
            (before == kNone ? first[b] : waiting[before].next) = waiting[w].next;
            if (last[b] == w)
                last[b] = before;
            const uint32_t made = waiting[w].ref;
            pair[k] = made;
            boneOrder.push_back(BONE_MADE{made, b, a, 0});
        } else {
            const auto made = static_cast<uint32_t>(waiting.size());
            waiting.push_back(WAITING{static_cast<uint32_t>(k), b, kNone});
            (last[a] == kNone ? first[a] : waiting[last[a]].next) = made;
            last[a] = made;
        }
    }
    for (size_t i = 0; i < copies.size(); ++i)
        for (uint32_t w = first[i]; w != kNone; w = waiting[w].next)
            boneOrder.push_back(BONE_MADE{waiting[w].ref, static_cast<uint32_t>(i), waiting[w].end, 0});
    for (BONE_MADE& made : boneOrder)
        made.key = refs[made.ref].boneKey;

    // The bones in list order, each under the reference that made it.
    std::vector<BODY_BONE*> boneOf(n, nullptr);
    for (const BONE_MADE& made : boneOrder) {
        BODY_BONE* bone = TakeOrMake<BODY_BONE>(stockBones, filler);
        bone->vertex0 = copies[made.start];
        bone->vertex1 = copies[made.end];
        bone->side0 = nullptr;
        bone->side1 = nullptr;
        bone->key = made.key;
        bones.addLast(bone);
        boneOf[made.ref] = bone;
    }

    // The sides, their references linked in the source's order.
    for (size_t s = 0; s < sourceSides.size(); ++s) {
        if (s + kAhead < sourceSides.size())
            __builtin_prefetch(&sourceSides[s + kAhead]->plane);
        BODY_SIDE* side = TakeOrMake<BODY_SIDE>(stockSides, filler);
        side->plane = sourceSides[s]->plane;
        side->key = sourceSides[s]->key;
        side->mark = 0;
        sides.addLast(side);
        for (size_t k = sideStart[s]; k < sideStart[s + 1]; ++k) {
            if (k + 2 * kAhead < n) {
                const uint32_t ahead = pair[k + 2 * kAhead];
                __builtin_prefetch(&boneOf[ahead == kNone ? k + 2 * kAhead : ahead]);
            }
            if (k + kAhead < n) {
                const uint32_t ahead = pair[k + kAhead];
                if (BODY_BONE* later = boneOf[ahead == kNone ? k + kAhead : ahead])
                    __builtin_prefetch(ahead == kNone ? &later->ref0 : &later->ref1);
            }
            if (from[k] == kNone || to[k] == kNone)
                continue;
            LIST_POINTER_ITEM* ref;
            if (pair[k] == kNone) {
                BODY_BONE* bone = boneOf[k];
                bone->side0 = side;
                ref = &bone->ref0;
            } else {
                BODY_BONE* bone = boneOf[pair[k]];
                bone->side1 = side;
                ref = &bone->ref1;
            }
            ref->key = refs[k].key;
            side->insertAfter(ref);
        }
    }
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
