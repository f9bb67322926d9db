// The body of vertices, bones and sides: copy, hand-over and the checker.
#include "Geometry/Body.h"
#include "Geometry/base/DevoruHelpers.h"

#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/numeric/streams/TextStream.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <memory_resource>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <thread>
#include <type_traits>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

BODY& BODY::swap(BODY& other)
{
    vertices.swap(other.vertices);
    bones.swap(other.bones);
    sides.swap(other.sides);
    return *this;
}

namespace {
void DeleteBodyItems(LIST& list) noexcept;
}

BODY::~BODY()
{
    DeleteBodyItems(sides);
    DeleteBodyItems(bones);
    DeleteBodyItems(vertices);
}

BODY& BODY::deleteAll()
{
    DeleteBodyItems(vertices);
    DeleteBodyItems(bones);
    DeleteBodyItems(sides);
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
// items and is handed back with the last one.

struct BODY_ITEM_BLOCK {
    std::atomic<size_t> living;
    // The length of a mapped block; 0 for one from malloc.
    size_t mapped;
};

namespace {

constexpr size_t kBodyItemPrefix = 16;
static_assert(sizeof(BODY_ITEM_BLOCK) <= kBodyItemPrefix, "the block header fits a prefix");

BODY_ITEM_BLOCK*& PrefixOf(void* item)
{
    return *reinterpret_cast<BODY_ITEM_BLOCK**>(static_cast<char*>(item) - kBodyItemPrefix);
}

// Large mappings in huge pages where the system allows (first stores into
// small pages fault once every 4 KiB). One of each use is kept when let go:
// its pages stay backed, so the next copy writing into it takes no page
// faults and the system clears nothing. A kept mapping is marked free, so
// the system may still take its pages back under memory pressure.
constexpr size_t kBodyHugePage = size_t(2) << 20;
constexpr size_t kBodyKeptLimit = size_t(1) << 30;

// length bytes mapped at a huge page boundary; null when mapping fails.
void* MapHuge(size_t length) noexcept
{
    const size_t align = kBodyHugePage;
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

class KEPT_MAPPING {
public:
    // At least length bytes (a multiple of kBodyHugePage): the kept mapping
    // when it is that large, else a new one; mapped is set to its length.
    // Null when mapping fails.
    void* take(size_t length, size_t& mapped) noexcept
    {
        void* base = nullptr;
        size_t keptLength = 0;
        {
            const HOLD hold(busy_);
            if (base_ && length_ >= length) {
                base = base_;
                keptLength = length_;
                base_ = nullptr;
                length_ = 0;
            }
        }
        if (!base) {
            base = MapHuge(length);
            keptLength = length;
        }
        mapped = base ? keptLength : 0;
        return base;
    }

    // Takes back a mapping from take: the larger of it and the kept one is
    // kept (up to kBodyKeptLimit), the other unmapped.
    void give(void* base, size_t mapped) noexcept
    {
        if (mapped <= kBodyKeptLimit) {
#ifdef MADV_FREE
            madvise(base, mapped, MADV_FREE);
#endif
            const HOLD hold(busy_);
            if (mapped > length_) {
                std::swap(base, base_);
                std::swap(mapped, length_);
            }
        }
        if (base)
            munmap(base, mapped);
    }

private:
    // A spin lock around a few loads and stores; nothing here has a
    // destructor, so a body let go while the program ends finds it intact.
    struct HOLD {
        std::atomic_flag& flag;
        explicit HOLD(std::atomic_flag& f) : flag(f)
        {
            while (flag.test_and_set(std::memory_order_acquire))
                std::this_thread::yield();
        }
        ~HOLD() { flag.clear(std::memory_order_release); }
    };

    std::atomic_flag busy_;  // clear
    void* base_ = nullptr;
    size_t length_ = 0;
};
static_assert(std::is_trivially_destructible_v<KEPT_MAPPING>, "kept mappings outlive every body");

// The items' blocks, and the scratch arrays of the copies.
KEPT_MAPPING gBodyBlocks, gBodyScratch;

void DropBlockItems(BODY_ITEM_BLOCK* block, size_t count) noexcept
{
    if (count && block->living.fetch_sub(count, std::memory_order_acq_rel) == count) {
        const size_t mapped = block->mapped;
        block->~BODY_ITEM_BLOCK();
        if (mapped)
            gBodyBlocks.give(block, mapped);
        else
            std::free(block);
    }
}

// Deletes every item of list, as delete would, a run of items from one
// block at once.
void DeleteBodyItems(LIST& list) noexcept
{
    BODY_ITEM_DELETER deleter;
    for (LIST_ITEM* p = list.fPtr; p;) {
        LIST_ITEM* const next = p == list.lPtr ? nullptr : p->nextPtr;
        // Items made one after another mostly lie one after another: the
        // walk fetches as far ahead as eight steps like the last one go.
        if (next) {
            const uintptr_t at = reinterpret_cast<uintptr_t>(next);
            __builtin_prefetch(reinterpret_cast<const void*>(at + 8 * (at - reinterpret_cast<uintptr_t>(p))));
        }
        deleter.remove(p);
        p = next;
    }
    deleter.finish();
    list.forget();
}

} // namespace

void BODY_ITEM_DELETER::remove(LIST_ITEM* p) noexcept
{
    void* const item = dynamic_cast<void*>(p);
    BODY_ITEM_BLOCK* const block = PrefixOf(item);
    p->~LIST_ITEM();
    if (block != run_) {
        if (run_)
            DropBlockItems(run_, length_);
        run_ = block;
        length_ = 0;
    }
    if (block)
        ++length_;
    else
        std::free(static_cast<char*>(item) - kBodyItemPrefix);
}

void BODY_ITEM_DELETER::finish() noexcept
{
    if (run_)
        DropBlockItems(run_, length_);
    run_ = nullptr;
    length_ = 0;
}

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
        size_t mapped = 0;
        void* raw = nullptr;
        if (bytes >= 2 * kBodyHugePage)
            raw = gBodyBlocks.take((bytes + kBodyHugePage - 1) / kBodyHugePage * kBodyHugePage, mapped);
        if (!raw) {
            mapped = 0;
            raw = std::malloc(bytes);
        }
        if (!raw)
            throw std::bad_alloc();
        block_ = new (raw) BODY_ITEM_BLOCK{{total}, mapped};
        char* at = static_cast<char*>(raw) + kBodyItemPrefix;
        vertices_ = KIND{at, at, vertices};
        at += vertices * Stride<BODY_VERTEX>();
        bones_ = KIND{at, at, bones};
        at += bones * Stride<BODY_BONE>();
        sides_ = KIND{at, at, sides};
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

    // The slots of T not handed out yet.
    template <class T>
    size_t left()
    {
        return Kind<T>().left;
    }

    // Where the item that the (rank + 1)-th make<T>() of the filler's life
    // constructs will be; rank must be below the count of T's slots.
    template <class T>
    T* slot(size_t rank)
    {
        return reinterpret_cast<T*>(Kind<T>().first + rank * Stride<T>() + kBodyItemPrefix);
    }

private:
    struct KIND {
        char* first = nullptr;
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

BODY_ITEM_ROOM::BODY_ITEM_ROOM(size_t vertices, size_t bones, size_t sides)
    : filler_(new BODY_ITEM_FILLER(vertices, bones, sides))
{
}

BODY_ITEM_ROOM::~BODY_ITEM_ROOM() { delete filler_; }

BODY_VERTEX* BODY_ITEM_ROOM::vertex(const DEVORU& position)
{
    BODY_VERTEX* v = filler_->make<BODY_VERTEX>();
    v->position = position;
    return v;
}

BODY_BONE* BODY_ITEM_ROOM::bone(BODY_VERTEX* vertex0, BODY_VERTEX* vertex1)
{
    BODY_BONE* b = filler_->make<BODY_BONE>();
    b->vertex0 = vertex0;
    b->vertex1 = vertex1;
    return b;
}

BODY_SIDE* BODY_ITEM_ROOM::side() { return filler_->make<BODY_SIDE>(); }

namespace {

// The slot of a table of mask + 1 slots where the search for key starts:
// the high half of a Fibonacci product.
size_t FibonacciSlot(uint64_t key, size_t mask)
{
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// The positions of a body's vertices in its list, by address: open
// addressing over a power-of-two table at most half full, sized for the
// expected count and doubled when more come.
class VERTEX_HASH {
public:
    VERTEX_HASH(uint32_t count, std::pmr::memory_resource* memory) : slots_(memory)
    {
        size_t size = 16;
        while (size < 2 * static_cast<size_t>(count))
            size *= 2;
        slots_.assign(size, SLOT{nullptr, 0});
        mask_ = size - 1;
    }

    // The bytes of the table for count vertices, at most.
    static size_t Bytes(size_t count) { return (4 * count + 16) * sizeof(SLOT); }

    // A vertex already in keeps its first position.
    void add(const BODY_VERTEX* v, uint32_t position)
    {
        if (2 * (used_ + 1) > slots_.size())
            grow();
        SLOT& slot = slotOf(v);
        if (!slot.vertex) {
            slot = SLOT{v, position};
            ++used_;
        }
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

    SLOT& slotOf(const BODY_VERTEX* v)
    {
        size_t i = start(v);
        while (slots_[i].vertex && slots_[i].vertex != v)
            i = (i + 1) & mask_;
        return slots_[i];
    }

    void grow()
    {
        std::pmr::vector<SLOT> old(2 * slots_.size(), SLOT{nullptr, 0}, slots_.get_allocator());
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (const SLOT& slot : old)
            if (slot.vertex)
                slotOf(slot.vertex) = slot;
    }

    size_t start(const BODY_VERTEX* v) const { return FibonacciSlot(reinterpret_cast<uintptr_t>(v), mask_); }

    std::pmr::vector<SLOT> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

// The positions of a body's vertices in its list, by address. Vertices
// made one after another mostly lie at one stride from one another: the
// list is taken as runs of equal steps, and a vertex is found from its page
// through the runs that cross it, all of which stays in the nearer caches
// however long the list. A short list, or one of many short runs, takes
// the hash table.
class VERTEX_POSITIONS {
public:
    // Up to kNearVertices expected, the hash table from the start.
    VERTEX_POSITIONS(uint32_t count, std::pmr::memory_resource* memory)
        : memory_(memory), addresses_(memory), runs_(memory), pages_(memory), crossings_(memory)
    {
        if (count <= kNearVertices)
            hash_.emplace(count, memory);
        else
            addresses_.reserve(count);
    }

    // The bytes of the tables for count vertices, at most.
    static size_t Bytes(size_t count) { return count * sizeof(uintptr_t) + VERTEX_HASH::Bytes(count); }

    // The list is added in order, position after position.
    void add(const BODY_VERTEX* v, uint32_t position)
    {
        if (hash_) {
            hash_->add(v, position);
            return;
        }
        const auto at = reinterpret_cast<uintptr_t>(v);
        addresses_.push_back(at);
        if (!runs_.empty()) {
            RUN& run = runs_.back();
            const uintptr_t next = run.last + run.stride;
            if (run.count == 1 && at > run.last && at - run.last < kMaxStride) {
                run.stride = at - run.last;
                run.last = at;
                run.count = 2;
                return;
            }
            if (run.count > 1 && at == next) {
                run.last = at;
                ++run.count;
                return;
            }
        }
        runs_.push_back(RUN{at, at, 16, position, 1, 0, 0});
    }

    // Makes the tables once every vertex is in.
    void finish()
    {
        if (hash_)
            return;
        if (runs_.size() * kVerticesPerRun > addresses_.size() && runs_.size() > kFewRuns) {
            hash_.emplace(static_cast<uint32_t>(addresses_.size()), memory_);
            for (size_t i = 0; i < addresses_.size(); ++i)
                hash_->add(reinterpret_cast<const BODY_VERTEX*>(addresses_[i]), static_cast<uint32_t>(i));
            runs_.clear();
            return;
        }
        size_t crossings = 0;
        for (RUN& run : runs_) {
            // An exact test of a multiple of the stride: its odd factor's
            // inverse modulo 2^64 and its power of two.
            uint64_t odd = run.stride;
            run.shift = 0;
            while (!(odd & 1)) {
                odd >>= 1;
                ++run.shift;
            }
            uint64_t inverse = odd;  // right in 3 bits; each step doubles them
            for (int i = 0; i < 5; ++i)
                inverse *= 2 - odd * inverse;
            run.inverse = inverse;
            crossings += RunPages(run);
        }
        // A run of no vertices fills the places of a page's slot that no
        // run takes.
        const auto none = static_cast<uint32_t>(runs_.size());
        none_ = none;
        runs_.push_back(RUN{0, 0, 16, 0, 0, 1, 4});
        size_t size = 16;
        while (size < 2 * crossings)
            size *= 2;
        pages_.assign(size, PAGE{kNoPage, {none, none, none, none}, kNoCrossing});
        mask_ = size - 1;
        crossings_.reserve(crossings);
        for (size_t r = 0; r < none; ++r) {
            const RUN& run = runs_[r];
            auto cross = [&](uintptr_t page) {
                PAGE& slot = pageOf(page);
                slot.page = page;
                for (uint32_t& place : slot.runs)
                    if (place == none) {
                        place = static_cast<uint32_t>(r);
                        return;
                    }
                crossings_.push_back(CROSSING{static_cast<uint32_t>(r), slot.more});
                slot.more = static_cast<uint32_t>(crossings_.size() - 1);
            };
            if (run.stride >= kPage) {
                for (uintptr_t at = run.first, i = 0; i < run.count; ++i, at += run.stride)
                    cross(at / kPage);
            } else {
                for (uintptr_t page = run.first / kPage; page <= run.last / kPage; ++page)
                    cross(page);
            }
        }
    }

    // Brings the slot where v's search starts towards the cache.
    void prefetch(const BODY_VERTEX* v) const
    {
        if (hash_)
            hash_->prefetch(v);
        else if (!pages_.empty())
            __builtin_prefetch(&pages_[start(reinterpret_cast<uintptr_t>(v) / kPage)]);
    }

    // -1 for a vertex that is not in the list.
    int64_t find(const BODY_VERTEX* v) const
    {
        if (hash_)
            return hash_->find(v);
        const auto at = reinterpret_cast<uintptr_t>(v);
        const uintptr_t page = at / kPage;
        for (size_t i = start(page);; i = (i + 1) & mask_) {
            const PAGE& slot = pages_[i];
            if (slot.page == page) {
                // The first position of the page's runs holding the address;
                // the four in the slot without a branch.
                if (slot.runs[1] == none_) {
                    const uint64_t found = positionIn(runs_[slot.runs[0]], at);
                    return found == UINT64_MAX ? -1 : static_cast<int64_t>(found);
                }
                uint64_t found = UINT64_MAX;
                for (const uint32_t r : slot.runs)
                    found = std::min(found, positionIn(runs_[r], at));
                for (uint32_t c = slot.more; c != kNoCrossing; c = crossings_[c].next)
                    found = std::min(found, positionIn(runs_[crossings_[c].run], at));
                return found == UINT64_MAX ? -1 : static_cast<int64_t>(found);
            }
            if (slot.page == kNoPage)
                return -1;
        }
    }

private:
    static constexpr uintptr_t kPage = 4096;
    // Strides stay below 2^31, so that a multiple's test has its power of
    // two below 31 bits.
    static constexpr uintptr_t kMaxStride = uintptr_t(1) << 31;
    // Runs are taken while they average this many vertices or more, or are
    // this few.
    static constexpr size_t kVerticesPerRun = 16, kFewRuns = 64;
    // For this many vertices the hash table stays in the nearer caches and
    // finds a vertex sooner than the runs.
    static constexpr size_t kNearVertices = 16384;
    static constexpr uint32_t kNoCrossing = UINT32_MAX;
    static constexpr uintptr_t kNoPage = ~uintptr_t(0);

    struct RUN {
        uintptr_t first;
        uintptr_t last;
        uintptr_t stride;
        uint32_t position;
        uint32_t count;
        uint64_t inverse;
        unsigned shift;
    };
    struct PAGE {
        uintptr_t page;
        uint32_t runs[4];
        uint32_t more;
    };
    struct CROSSING {
        uint32_t run;
        uint32_t next;
    };

    // The pages a run crosses: each vertex's own where the stride passes a
    // page, else every page from its first to its last vertex (at most one
    // more than its vertices).
    static size_t RunPages(const RUN& run)
    {
        return run.stride >= kPage ? run.count : run.last / kPage - run.first / kPage + 1;
    }

    // The address's position in the run; UINT64_MAX when it holds none.
    static uint64_t positionIn(const RUN& run, uintptr_t at)
    {
        const uint64_t product = static_cast<uint64_t>(at - run.first) * run.inverse;
        const uint64_t step = (product >> run.shift) | (product << ((64 - run.shift) & 63));
        return step < run.count ? run.position + step : UINT64_MAX;
    }

    size_t start(uintptr_t page) const { return FibonacciSlot(page, mask_); }

    PAGE& pageOf(uintptr_t page)
    {
        size_t i = start(page);
        while (pages_[i].page != kNoPage && pages_[i].page != page)
            i = (i + 1) & mask_;
        return pages_[i];
    }

    std::pmr::memory_resource* memory_;
    std::pmr::vector<uintptr_t> addresses_;
    std::pmr::vector<RUN> runs_;
    std::pmr::vector<PAGE> pages_;
    std::pmr::vector<CROSSING> crossings_;
    size_t mask_ = 0;
    uint32_t none_ = 0;
    std::optional<VERTEX_HASH> hash_;
};

// The scratch memory of one copy: a kept mapping of the bytes expected,
// then the heap; all of it goes with the scratch. Sanitizer builds take
// each array from the heap.
class COPY_SCRATCH {
public:
    explicit COPY_SCRATCH(size_t bytes)
    {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        if (bytes >= 2 * kBodyHugePage)
            base_ = gBodyScratch.take((bytes + kBodyHugePage - 1) / kBodyHugePage * kBodyHugePage, mapped_);
#endif
        if (base_)
            pool_.emplace(base_, mapped_, std::pmr::new_delete_resource());
    }

    ~COPY_SCRATCH()
    {
        for (const ARRAY& a : arrays_)
            memory()->deallocate(a.data, a.bytes, a.align);
        pool_.reset();
        if (base_)
            gBodyScratch.give(base_, mapped_);
    }

    COPY_SCRATCH(const COPY_SCRATCH&) = delete;
    COPY_SCRATCH& operator=(const COPY_SCRATCH&) = delete;

    std::pmr::memory_resource* memory()
    {
        return pool_ ? static_cast<std::pmr::memory_resource*>(&*pool_) : std::pmr::new_delete_resource();
    }

    // count elements left unset.
    template <class T>
    T* array(size_t count)
    {
        static_assert(std::is_trivially_destructible_v<T>, "nothing is destroyed");
        const size_t bytes = std::max<size_t>(count, 1) * sizeof(T);
        arrays_.reserve(arrays_.size() + 1);
        // Cache-line aligned, so that no record of 2^k bytes up to a line
        // straddles two.
        constexpr size_t align = std::max<size_t>(alignof(T), 64);
        void* data = memory()->allocate(bytes, align);
        arrays_.push_back(ARRAY{data, bytes, align});
        return static_cast<T*>(data);
    }

private:
    struct ARRAY {
        void* data;
        size_t bytes;
        size_t align;
    };
    void* base_ = nullptr;
    size_t mapped_ = 0;
    std::optional<std::pmr::monotonic_buffer_resource> pool_;
    std::vector<ARRAY> arrays_;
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

// One copy of a body into a target's lists, run in passes over flat arrays,
// each touching the items in list order or fetching ahead: a walk that
// chases the source's links and its own at every step waits on memory once
// the body outgrows the caches. New items are made in their list order,
// and each bone and side is written once, whole: their links are worked
// out beforehand from the places their items will take. The target's
// former items come as stocks to reuse; what they lack comes from one block.
class BODY_COPY {
public:
    BODY_COPY(const BODY& source, LIST& stockVertices, LIST& stockBones, LIST& stockSides)
        : source_(source), stockVertices_(stockVertices), stockBones_(stockBones), stockSides_(stockSides),
          filler_(Wanted(source.vertices.listSize, stockVertices), Wanted(source.bones.listSize, stockBones),
                  Wanted(source.sides.listSize, stockSides)),
          scratch_(ScratchBytes(source)), memory_(scratch_.memory()), index_(source.vertices.listSize, memory_),
          copies_(memory_), refs_(memory_), refKeys_(memory_), boneKeys_(memory_), sideData_(memory_),
          sideStart_(memory_), waiting_(memory_), first_(memory_), last_(memory_), boneOrder_(memory_),
          boneOfRef_(memory_), stockBonePlace_(memory_), stockSidePlace_(memory_)
    {
    }

    // The passes in their order; the last two neither allocate nor throw.
    void run(LIST& vertices, LIST& bones, LIST& sides)
    {
        copyVertices(vertices);
        collectReferences();
        findEnds();
        pairReferences();
        placeItems();
        writeSides();
        writeBones();
        setList(bones, boneCount_ ? bonePlace(0) : nullptr, boneCount_ ? bonePlace(boneCount_ - 1) : nullptr,
                boneCount_);
        setList(sides, sideCount_ ? sidePlace(0) : nullptr, sideCount_ ? sidePlace(sideCount_ - 1) : nullptr,
                sideCount_);
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX, kRef1 = 0x80000000u;
    static constexpr size_t kAhead = 16;
    // The passes' records: a reference's ends (an end that is the next
    // reference's start is not stored; its keys go apart, read by later
    // passes alone),
    struct REFERENCE {
        const BODY_VERTEX* start;
        const BODY_VERTEX* end;
    };
    // a side's plane and key,
    struct SIDE_DATA {
        PLANE plane;
        int key;
    };
    // a bone made and waiting for its second side, at its start vertex,
    struct WAITING {
        uint32_t ref;
        uint32_t end;
        uint32_t next;
        int key;
    };
    // a bone to make: the reference that made it (its ref0), the one that
    // met it again (its ref1; kNone while open), its ends and key,
    struct BONE_MADE {
        uint32_t ref;
        uint32_t closer;
        uint32_t start;
        uint32_t end;
        int key;
    };
    // and what each reference will hold.
    struct LINK {
        LIST_ITEM* prev;
        LIST_ITEM* next;
        BODY_SIDE* side;
        int key;
    };

    // The scratch memory the passes take, by the source's counts (two
    // references a bone).
    static size_t ScratchBytes(const BODY& source)
    {
        const size_t expectedRefs = 2 * static_cast<size_t>(source.bones.listSize);
        const size_t expectedSides = source.sides.listSize;
        return VERTEX_POSITIONS::Bytes(source.vertices.listSize) +
               3 * sizeof(uint32_t*) * source.vertices.listSize +
               expectedRefs * (sizeof(REFERENCE) + 5 * sizeof(uint32_t) + sizeof(LINK) + sizeof(WAITING) / 2 +
                               sizeof(BONE_MADE) / 2 + sizeof(BODY_BONE*) / 2) +
               expectedSides * (4 * sizeof(void*) + sizeof(SIDE_DATA) + sizeof(size_t)) + (size_t(1) << 16);
    }

    static void setList(LIST& list, LIST_ITEM* first, LIST_ITEM* last, size_t count)
    {
        list.fPtr = list.cPtr = first;
        list.lPtr = last;
        list.listSize = static_cast<uint32_t>(count);
    }

    // The vertices in their order, each copy's position indexed by its
    // source vertex.
    void copyVertices(LIST& vertices)
    {
        copies_.reserve(source_.vertices.listSize);
        const LIST_ITEM* lead = source_.vertices.fPtr;
        for (size_t i = 0; i < kAhead && lead; ++i)
            lead = lead->nextPtr;
        for (const LIST_ITEM* p = source_.vertices.fPtr; p; p = p->nextPtr) {
            if (lead) {
                index_.prefetch(static_cast<const BODY_VERTEX*>(lead));
                lead = lead->nextPtr;
            }
            const BODY_VERTEX* v = static_cast<const BODY_VERTEX*>(p);
            BODY_VERTEX* copy = TakeOrMake<BODY_VERTEX>(stockVertices_, filler_);
            copy->position = v->position;
            copy->key = v->key;
            vertices.addLast(copy);
            index_.add(v, static_cast<uint32_t>(copies_.size()));
            copies_.push_back(copy);
        }
        index_.finish();
    }

    // Every reference in side order, and each side's plane and key, in one
    // walk of the source's sides. Sides lie anywhere, their references too:
    // the walk learns each side kLead sides ahead, fetches it, then its
    // references one link a stage. Learning a side waits on the one before
    // it, but items made one after another mostly lie one after another:
    // while each side learnt lies near the memory fetched so far, the memory
    // up to kStream bytes beyond it is fetched (towards the second-level
    // cache) as a stream; a side elsewhere is fetched alone.
    void collectReferences()
    {
        constexpr size_t kStageSides = 8, kStages = 4, kLead = kStages * kStageSides;
        constexpr size_t kRing = 64;
        static_assert(kRing > kLead && (kRing & (kRing - 1)) == 0, "the ring holds the sides ahead");
        const BODY_SIDE* ring[kRing];
        size_t known = 0;
        const LIST_ITEM* nextSide = source_.sides.fPtr;
        constexpr uintptr_t kLine = 64, kStream = 4096;
        uintptr_t streamed = 0;  // the end of the memory fetched
        auto learn = [&] {
            if (!nextSide)
                return;
            const uintptr_t header = reinterpret_cast<uintptr_t>(nextSide);
            if (header + kStream >= streamed && header < streamed + kStream) {
                for (; streamed < header + kStream; streamed += kLine)
                    __builtin_prefetch(reinterpret_cast<const void*>(streamed), 0, 1);
            } else {
                __builtin_prefetch(nextSide);
                __builtin_prefetch(reinterpret_cast<const char*>(nextSide) + sizeof(BODY_SIDE) - 1);
                streamed = (header + sizeof(BODY_SIDE) + kLine - 1) & ~(kLine - 1);
            }
            ring[known++ % kRing] = static_cast<const BODY_SIDE*>(nextSide);
            nextSide = nextSide->nextPtr;
        };
        for (size_t i = 0; i < kLead; ++i)
            learn();

        refs_.reserve(2 * static_cast<size_t>(source_.bones.listSize));
        refKeys_.reserve(refs_.capacity());
        boneKeys_.reserve(refs_.capacity());
        sideData_.reserve(source_.sides.listSize);
        sideStart_.reserve(static_cast<size_t>(source_.sides.listSize) + 1);
        auto fetchBoneOf = [](const LIST_ITEM* ref) {
            // The walk reads the bone's key and vertices and the reference's
            // links, key and bone: whichever of the two references it is,
            // from 80 bytes before it to 40 after.
            const char* at = reinterpret_cast<const char*>(ref);
            __builtin_prefetch(at - 80);
            __builtin_prefetch(at - 40);
            __builtin_prefetch(at);
            __builtin_prefetch(at + 40);
        };
        for (size_t i = 0; i < known; ++i) {
            learn();
            for (size_t stage = 0; stage + 1 < kStages; ++stage)
                if (i + (stage + 1) * kStageSides < known) {
                    const LIST_ITEM* r = ring[(i + (stage + 1) * kStageSides) % kRing]->fPtr;
                    for (size_t k = 0; k < kStages - 2 - stage && r; ++k)
                        r = r->nextPtr;
                    if (r)
                        fetchBoneOf(r);
                }
            const BODY_SIDE* s = ring[i % kRing];
            sideData_.push_back(SIDE_DATA{s->plane, s->key});
            sideStart_.push_back(refs_.size());
            for (const LIST_ITEM* r = s->fPtr; r; r = r->nextPtr) {
                const LIST_ITEM* following = r->nextPtr ? r->nextPtr : s->fPtr;
                const BODY_VERTEX* end = RefEnd(r);
                refs_.push_back(REFERENCE{RefStart(r), end == RefStart(following) ? nullptr : end});
                refKeys_.push_back(r->key);
                boneKeys_.push_back(RefBone(r)->key);
            }
        }
        sideCount_ = sideData_.size();
        sideStart_.push_back(refs_.size());
        if (refs_.size() >= kRef1)
            throw std::bad_alloc();
    }

    // The positions of the references' ends (kNone outside the vertex list).
    void findEnds()
    {
        const size_t n = refs_.size();
        // Every element is written before it is read.
        from_ = scratch_.array<uint32_t>(n);
        to_ = scratch_.array<uint32_t>(n);
        uint32_t* const from = from_;
        uint32_t* const to = to_;
        auto position = [&](const BODY_VERTEX* v) {
            const int64_t found = index_.find(v);
            return found < 0 ? kNone : static_cast<uint32_t>(found);
        };
        for (size_t k = 0; k < n; ++k) {
            if (k + kAhead < n)
                index_.prefetch(refs_[k + kAhead].start);
            from[k] = position(refs_[k].start);
        }
        for (size_t s = 0; s < sideCount_; ++s)
            for (size_t k = sideStart_[s]; k < sideStart_[s + 1]; ++k)
                to[k] = refs_[k].end ? position(refs_[k].end)
                                     : from[k + 1 < sideStart_[s + 1] ? k + 1 : sideStart_[s]];
    }

    // Pairs: a reference from b to a takes the first bone waiting at b that
    // ends at a; a bone waits at its start, in the order made, until its
    // second side is met. Bones are listed as their second side is met,
    // open bones last, by start vertex.
    void pairReferences()
    {
        const size_t n = refs_.size();
        const uint32_t* const from = from_;
        const uint32_t* const to = to_;
        waiting_.reserve(n / 2 + 1);
        first_.assign(copies_.size(), kNone);
        last_.assign(copies_.size(), kNone);
        boneOrder_.reserve(n / 2 + 1);
        // The bone of each reference, with kRef1 set for its bone's ref1;
        // kNone for a reference left out.
        boneOfRef_.assign(n, kNone);
        for (size_t k = 0; k < n; ++k) {
            if (k + 2 * kAhead < n) {
                if (to[k + 2 * kAhead] != kNone)
                    __builtin_prefetch(&first_[to[k + 2 * kAhead]]);
                if (from[k + 2 * kAhead] != kNone)
                    __builtin_prefetch(&last_[from[k + 2 * kAhead]]);
            }
            if (k + kAhead < n) {
                if (to[k + kAhead] != kNone && first_[to[k + kAhead]] != kNone)
                    __builtin_prefetch(&waiting_[first_[to[k + kAhead]]]);
                if (from[k + kAhead] != kNone && last_[from[k + kAhead]] != kNone)
                    __builtin_prefetch(&waiting_[last_[from[k + kAhead]]]);
            }
            const uint32_t a = from[k], b = to[k];
            if (a == kNone || b == kNone)
                continue;  // a bone outside the vertex list has no copy
            uint32_t before = kNone, w = first_[b];
            while (w != kNone && waiting_[w].end != a) {
                before = w;
                w = waiting_[w].next;
            }
            if (w != kNone) {
                (before == kNone ? first_[b] : waiting_[before].next) = waiting_[w].next;
                if (last_[b] == w)
                    last_[b] = before;
                const auto bone = static_cast<uint32_t>(boneOrder_.size());
                boneOrder_.push_back(BONE_MADE{waiting_[w].ref, static_cast<uint32_t>(k), b, a, waiting_[w].key});
                boneOfRef_[waiting_[w].ref] = bone;
                boneOfRef_[k] = bone | kRef1;
            } else {
                const auto made = static_cast<uint32_t>(waiting_.size());
                waiting_.push_back(WAITING{static_cast<uint32_t>(k), b, kNone, boneKeys_[k]});
                (last_[a] == kNone ? first_[a] : waiting_[last_[a]].next) = made;
                last_[a] = made;
            }
        }
        for (size_t i = 0; i < copies_.size(); ++i)
            for (uint32_t w = first_[i]; w != kNone; w = waiting_[w].next) {
                boneOfRef_[waiting_[w].ref] = static_cast<uint32_t>(boneOrder_.size());
                boneOrder_.push_back(
                    BONE_MADE{waiting_[w].ref, kNone, static_cast<uint32_t>(i), waiting_[w].end, waiting_[w].key});
            }
        boneCount_ = boneOrder_.size();
    }

    // Where every bone and side will be: the stock first, then the block;
    // what neither holds is made alone now and joins the stock. The stock's
    // places are listed, the block's follow from their ranks.
    void placeItems()
    {
        while (stockBones_.listSize + filler_.left<BODY_BONE>() < boneCount_)
            stockBones_.addLast(new BODY_BONE);
        while (stockSides_.listSize + filler_.left<BODY_SIDE>() < sideCount_)
            stockSides_.addLast(new BODY_SIDE);
        links_ = scratch_.array<LINK>(refs_.size());
        stockBoneCount_ = std::min<size_t>(stockBones_.listSize, boneCount_);
        stockSideCount_ = std::min<size_t>(stockSides_.listSize, sideCount_);
        stockBonePlace_.resize(stockBoneCount_);
        stockSidePlace_.resize(stockSideCount_);
        LIST_ITEM* p = stockBones_.fPtr;
        for (size_t i = 0; i < stockBoneCount_; ++i, p = p->nextPtr)
            stockBonePlace_[i] = static_cast<BODY_BONE*>(p);
        p = stockSides_.fPtr;
        for (size_t s = 0; s < stockSideCount_; ++s, p = p->nextPtr)
            stockSidePlace_[s] = static_cast<BODY_SIDE*>(p);
        // The places of a bone's references, from a bone at hand.
        const BODY_BONE probe;
        ref0Offset_ = reinterpret_cast<const char*>(&probe.ref0) - reinterpret_cast<const char*>(&probe);
        ref1Offset_ = reinterpret_cast<const char*>(&probe.ref1) - reinterpret_cast<const char*>(&probe);
    }

    BODY_BONE* bonePlace(size_t i)
    {
        return i < stockBoneCount_ ? stockBonePlace_[i] : filler_.slot<BODY_BONE>(i - stockBoneCount_);
    }

    BODY_SIDE* sidePlace(size_t s)
    {
        return s < stockSideCount_ ? stockSidePlace_[s] : filler_.slot<BODY_SIDE>(s - stockSideCount_);
    }

    LIST_ITEM* refPlace(uint32_t bone)
    {
        return reinterpret_cast<LIST_ITEM*>(reinterpret_cast<char*>(bonePlace(bone & ~kRef1)) +
                                            (bone & kRef1 ? ref1Offset_ : ref0Offset_));
    }

    // The sides in their order, each with its references' places, and what
    // those references will hold.
    void writeSides()
    {
        LINK* const links = links_;
        for (size_t s = 0; s < sideCount_; ++s) {
            if (s + kAhead < sideCount_)
                __builtin_prefetch(&boneOfRef_[sideStart_[s + kAhead]]);
            if (s + kAhead / 2 < sideCount_ && stockBoneCount_)
                for (size_t k = sideStart_[s + kAhead / 2]; k < sideStart_[s + kAhead / 2 + 1]; ++k)
                    if (boneOfRef_[k] != kNone && (boneOfRef_[k] & ~kRef1) < stockBoneCount_)
                        __builtin_prefetch(&stockBonePlace_[boneOfRef_[k] & ~kRef1]);
            BODY_SIDE* side = s < stockSideCount_ ? static_cast<BODY_SIDE*>(stockSides_.removeFirst())
                                                  : filler_.make<BODY_SIDE>();
            side->prevPtr = s ? sidePlace(s - 1) : nullptr;
            side->nextPtr = s + 1 < sideCount_ ? sidePlace(s + 1) : nullptr;
            side->key = sideData_[s].key;
            side->plane = sideData_[s].plane;
            side->mark = 0;
            LIST_ITEM* firstRef = nullptr;
            LIST_ITEM* lastRef = nullptr;
            LINK* lastLink = nullptr;
            uint32_t count = 0;
            for (size_t k = sideStart_[s]; k < sideStart_[s + 1]; ++k) {
                if (boneOfRef_[k] == kNone)
                    continue;
                LIST_ITEM* place = refPlace(boneOfRef_[k]);
                LINK& link = links[k];
                link.prev = lastRef;
                link.next = nullptr;
                link.side = side;
                link.key = refKeys_[k];
                if (lastLink)
                    lastLink->next = place;
                else
                    firstRef = place;
                lastLink = &link;
                lastRef = place;
                ++count;
            }
            side->fPtr = firstRef;
            side->lPtr = side->cPtr = lastRef;
            side->listSize = count;
        }
    }

    // The bones in list order, each written whole.
    void writeBones()
    {
        const LINK* const links = links_;
        for (size_t i = 0; i < boneCount_; ++i) {
            if (i + kAhead < boneCount_) {
                const BONE_MADE& later = boneOrder_[i + kAhead];
                __builtin_prefetch(&links[later.ref]);
                __builtin_prefetch(&copies_[later.start]);
                __builtin_prefetch(&copies_[later.end]);
            }
            const BONE_MADE& made = boneOrder_[i];
            BODY_BONE* bone =
                i < stockBoneCount_ ? static_cast<BODY_BONE*>(stockBones_.removeFirst()) : filler_.make<BODY_BONE>();
            bone->prevPtr = i ? bonePlace(i - 1) : nullptr;
            bone->nextPtr = i + 1 < boneCount_ ? bonePlace(i + 1) : nullptr;
            bone->key = made.key;
            bone->vertex0 = copies_[made.start];
            bone->vertex1 = copies_[made.end];
            const LINK& link0 = links[made.ref];
            bone->side0 = link0.side;
            bone->ref0.prevPtr = link0.prev;
            bone->ref0.nextPtr = link0.next;
            bone->ref0.key = link0.key;
            if (made.closer != kNone) {
                const LINK& link1 = links[made.closer];
                bone->side1 = link1.side;
                bone->ref1.prevPtr = link1.prev;
                bone->ref1.nextPtr = link1.next;
                bone->ref1.key = link1.key;
            } else {
                bone->side1 = nullptr;
                bone->ref1.prevPtr = bone->ref1.nextPtr = nullptr;
                bone->ref1.key = KEY_UNSET;
            }
        }
    }

    const BODY& source_;
    LIST& stockVertices_;
    LIST& stockBones_;
    LIST& stockSides_;
    BODY_ITEM_FILLER filler_;
    COPY_SCRATCH scratch_;
    std::pmr::memory_resource* memory_;
    VERTEX_POSITIONS index_;
    std::pmr::vector<BODY_VERTEX*> copies_;
    std::pmr::vector<REFERENCE> refs_;
    std::pmr::vector<int> refKeys_, boneKeys_;
    std::pmr::vector<SIDE_DATA> sideData_;
    std::pmr::vector<size_t> sideStart_;
    size_t sideCount_ = 0;
    uint32_t* from_ = nullptr;
    uint32_t* to_ = nullptr;
    std::pmr::vector<WAITING> waiting_;
    std::pmr::vector<uint32_t> first_, last_;
    std::pmr::vector<BONE_MADE> boneOrder_;
    std::pmr::vector<uint32_t> boneOfRef_;
    size_t boneCount_ = 0;
    LINK* links_ = nullptr;
    size_t stockBoneCount_ = 0, stockSideCount_ = 0;
    std::pmr::vector<BODY_BONE*> stockBonePlace_;
    std::pmr::vector<BODY_SIDE*> stockSidePlace_;
    ptrdiff_t ref0Offset_ = 0, ref1Offset_ = 0;
};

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
    BODY_COPY(source, stockVertices, stockBones, stockSides).run(vertices, bones, sides);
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

int BODY::mergeTwinBones()
{
    struct PAIR_HASH {
        size_t operator()(const std::pair<const void*, const void*>& p) const
        {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    // Open bones by their vertex pair, smaller address first.
    sortBonesByVertices();
    std::unordered_map<std::pair<const void*, const void*>, BODY_BONE*, PAIR_HASH> open;
    for (LIST_ITEM* item = bones.fPtr; item;) {
        LIST_ITEM* next = item->nextPtr;
        BODY_BONE* bone = static_cast<BODY_BONE*>(item);
        if (bone->side0 && !bone->side1 && bone->vertex0 != bone->vertex1) {
            const std::pair<const void*, const void*> key = std::minmax<const void*>(bone->vertex0, bone->vertex1);
            const auto found = open.find(key);
            if (found == open.end()) {
                open.emplace(key, bone);
            } else if (BODY_BONE* first = found->second; first->vertex0 == bone->vertex1) {
                // The twin's reference gives way to the first bone's second one.
                BODY_SIDE* side = bone->side0;
                side->cPtr = &bone->ref0;
                side->insertBefore(&first->ref1);
                UnlinkItem(*side, &bone->ref0);
                first->side1 = side;
                open.erase(found);
                bones.deleteItem(bone);
            }
        }
        item = next;
    }
    return static_cast<int>(bones.listSize);
}

BODY& BODY::rotate(const MATRIX& m)
{
    for (LIST_ITEM* it = vertices.fPtr; it; it = it->nextPtr) {
        DEVORU& p = static_cast<BODY_VERTEX*>(it)->position;
        MulMatrixDevoru(p, m, p);
    }
    for (LIST_ITEM* it = sides.fPtr; it; it = it->nextPtr) {
        DEVORU& n = static_cast<BODY_SIDE*>(it)->plane.normal;
        MulMatrixDevoru(n, m, n);
    }
    return *this;
}
