#include "mainlib/HashTable.h"

#include "glue_vc/Text.h"

#include <algorithm>
#include <cstring>

struct HashTable::Entry {
    Entry* next;
    uintptr_t key;
    uintptr_t value;
    unsigned int hash;  // before masking: chains compare keys only on equal hashes
    unsigned int length;  // of an exact text key (kLongText when too long, kNullText for null), else 0
};

// A run of entries, stored right after this header; each block holds twice
// its predecessor's, up to a limit.
struct HashTable::EntryBlock {
    EntryBlock* next;
    uintptr_t size;
    Entry* entries() { return reinterpret_cast<Entry*>(this + 1); }
};

namespace {

constexpr unsigned int kStartBuckets = 16;
// The largest entry block stays below the allocator's usual 128 KiB limit
// for taking memory straight from the system, so that blocks of a freed
// table serve the next one instead of being mapped and faulted in again.
constexpr unsigned int kMaxBlockEntries = 3968;

// Large arrays and entry blocks of freed tables, kept per thread for the
// next table: a table filled and freed over and over would otherwise take
// fresh pages from the system, and fault them in, every time. Plain data, so
// that it stays usable after the thread's destructors ran (tables freed
// later give their memory straight back).
struct HashTableSpares {
    // Enough slots for the arrays and blocks that a table grows through
    // before they pass kMostBytes in all, so that a second such table
    // takes every one of them from here.
    static constexpr int kSlots = 24;
    static constexpr size_t kLeastBytes = size_t{16} << 10;
    static constexpr size_t kMostBytes = size_t{2} << 20;  // kept in all
    void* memory[kSlots];
    size_t bytes[kSlots];
    size_t keptBytes;
    bool closed;
};
thread_local HashTableSpares hashTableSpares;

// Frees the thread's kept memory when the thread ends.
struct HashTableSparesOwner {
    ~HashTableSparesOwner()
    {
        HashTableSpares& s = hashTableSpares;
        for (int i = 0; i < HashTableSpares::kSlots; ++i) {
            ::operator delete(s.memory[i]);
            s.memory[i] = nullptr;
        }
        s.keptBytes = 0;
        s.closed = true;
    }
};

void* takeTableMemory(size_t bytes)
{
    HashTableSpares& s = hashTableSpares;
    if (bytes >= HashTableSpares::kLeastBytes) {
        for (int i = 0; i < HashTableSpares::kSlots; ++i) {
            if (s.memory[i] && s.bytes[i] == bytes) {
                void* p = s.memory[i];
                s.memory[i] = nullptr;
                s.keptBytes -= bytes;
                return p;
            }
        }
    }
    return ::operator new(bytes);
}

void giveTableMemory(void* p, size_t bytes)
{
    HashTableSpares& s = hashTableSpares;
    if (p && !s.closed && bytes >= HashTableSpares::kLeastBytes && s.keptBytes + bytes <= HashTableSpares::kMostBytes) {
        thread_local HashTableSparesOwner owner;
        (void)owner;
        for (int i = 0; i < HashTableSpares::kSlots; ++i) {
            if (!s.memory[i]) {
                s.memory[i] = p;
                s.bytes[i] = bytes;
                s.keptBytes += bytes;
                return;
            }
        }
    }
    ::operator delete(p);
}

template <class T>
T** newPointerArray(size_t count)
{
    T** a = static_cast<T**>(takeTableMemory(count * sizeof(T*)));
    std::memset(a, 0, count * sizeof(T*));
    return a;
}

// An array whose items are read only after they were written.
template <class T>
T** newUnclearedPointerArray(size_t count)
{
    return static_cast<T**>(takeTableMemory(count * sizeof(T*)));
}

template <class T>
void deletePointerArray(T** a, size_t count)
{
    giveTableMemory(a, count * sizeof(T*));
}

// Stored as the length of a text key too long for an entry's count; such
// keys compare by their terminators.
constexpr unsigned int kLongText = ~0u;
// Stored as the length of a null text key, which equals only itself: no
// text has this length, so a null key never reaches a byte compare.
constexpr unsigned int kNullText = ~0u - 1;
// Texts up to this length compare inline.
constexpr unsigned int kShortText = 64;

// Little-endian loads, whatever the alignment.
inline uint64_t loadWord64(const unsigned char* p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline uint32_t loadWord32(const unsigned char* p)
{
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The sum, with wrap-around, of length bytes as little-endian 32-bit words,
// the last one padded with zero bytes. Reads only those bytes.
inline uint32_t sumTextWords(const unsigned char* p, size_t length)
{
    // Both halves of a 64-bit word are summed in 64 bits; the low 32 bits
    // of the total are the 32-bit sum.
    uint64_t sum = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        const uint64_t w = loadWord64(p + i);
        sum += (w & 0xFFFFFFFFu) + (w >> 32);
    }
    const size_t rest = length - i;
    if (rest) {
        // The rest as the top of the 64-bit word ending at the end, shifted
        // down; a text under 8 bytes has no bytes before it to borrow, so
        // it is read as two overlapping 32-bit words or byte by byte.
        uint64_t w;
        if (length >= 8) {
            w = loadWord64(p + length - 8) >> (8 * (8 - rest));
        } else if (length >= 4) {
            w = loadWord32(p) | (uint64_t{loadWord32(p + length - 4)} >> (8 * (8 - length)) << 32);
        } else {
            w = 0;
            for (size_t k = 0; k < rest; ++k) {
                w |= uint64_t{p[k]} << (8 * k);
            }
        }
        sum += (w & 0xFFFFFFFFu) + (w >> 32);
    }
    return static_cast<uint32_t>(sum);
}

// Whether n bytes (at most kShortText) at a and b are equal: differences
// gathered from word loads, a branch only on the length.
inline bool sameShortBytes(const unsigned char* a, const unsigned char* b, size_t n)
{
    if (n >= 8) {
        uint64_t diff = loadWord64(a + n - 8) ^ loadWord64(b + n - 8);
        for (size_t i = 0; i + 8 < n; i += 8) {
            diff |= loadWord64(a + i) ^ loadWord64(b + i);
        }
        return diff == 0;
    }
    if (n >= 4) {
        return ((loadWord32(a) ^ loadWord32(b)) | (loadWord32(a + n - 4) ^ loadWord32(b + n - 4))) == 0;
    }
    unsigned int diff = 0;
    for (size_t i = 0; i < n; ++i) {
        diff |= a[i] ^ b[i];
    }
    return diff == 0;
}

// The text's bytes as little-endian 32-bit words (the last one padded with
// zero bytes), summed with wrap-around. Reads no byte past the terminator.
template <bool Fold>
int hashText(uintptr_t key, unsigned int mask)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
    if (!p) {
        return 0;
    }
    if constexpr (!Fold) {
        const size_t length = std::strlen(reinterpret_cast<const char*>(p));
        return static_cast<int>(sumTextWords(p, length) & mask);
    }
    uint32_t sum = 0;
    for (;;) {
        uint32_t word = 0;
        int k = 0;
        for (; k < 4 && p[k]; ++k) {
            uint32_t c = Fold ? FoldCase(p[k]) : p[k];
            word |= c << (8 * k);
        }
        sum += word;
        if (k < 4) {
            break;
        }
        p += 4;
    }
    return static_cast<int>(sum & mask);
}

// A null text (which hashes to 0) sorts before every text.
int compareNull(uintptr_t a, uintptr_t b)
{
    return a ? 1 : b ? -1 : 0;
}

int compareText(uintptr_t a, uintptr_t b)
{
    if (!a || !b) {
        return compareNull(a, b);
    }
    // strcmp compares the bytes as unsigned characters.
    const int order = std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Exact texts of one stored length that sameShortBytes does not take:
// longer ones, and null keys (which equal only themselves).
[[gnu::noinline]] bool sameRareTexts(uintptr_t a, uintptr_t b, unsigned int length)
{
    if (length == kNullText) {
        return a == b;
    }
    if (length == kLongText) {
        return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) == 0;
    }
    return std::memcmp(reinterpret_cast<const void*>(a), reinterpret_cast<const void*>(b), length) == 0;
}

int compareNoCase(uintptr_t a, uintptr_t b)
{
    if (!a || !b) {
        return compareNull(a, b);
    }
    return StrCompareNoCase(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}

int hashInt(uintptr_t key, unsigned int mask)
{
    return static_cast<int>(key & mask);
}

int compareInt(uintptr_t a, uintptr_t b)
{
    intptr_t x = static_cast<intptr_t>(a);
    intptr_t y = static_cast<intptr_t>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

int hashPointer(uintptr_t key, unsigned int mask)
{
    return static_cast<int>((key >> 2) & mask);
}

int comparePointer(uintptr_t a, uintptr_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

HashTable::HashTable()
    : count_(0),
      bucketCount_(kStartBuckets),
      hash_(hashText<false>),
      compare_(compareText),
      buckets_(newPointerArray<Entry>(kStartBuckets)),
      tails_(newUnclearedPointerArray<Entry>(kStartBuckets)),
      index_(newPointerArray<Entry>(2 * kStartBuckets)),
      indexBits_(5)
{
}

HashTable::~HashTable()
{
    while (blocks_) {
        EntryBlock* next = blocks_->next;
        giveTableMemory(blocks_, sizeof(EntryBlock) + blocks_->size * sizeof(Entry));
        blocks_ = next;
    }
    deletePointerArray(buckets_, bucketCount_);
    deletePointerArray(tails_, bucketCount_);
    deletePointerArray(index_, size_t{1} << indexBits_);
}

void HashTable::indexInsert(Entry* e)
{
    const unsigned int mask = (1u << indexBits_) - 1;
    unsigned int i = indexPlace(e->hash);
    while (index_[i]) {
        i = (i + 1) & mask;
    }
    index_[i] = e;
}

void HashTable::indexErase(const Entry* e)
{
    const unsigned int mask = (1u << indexBits_) - 1;
    unsigned int i = indexPlace(e->hash);
    while (index_[i] != e) {
        i = (i + 1) & mask;
    }
    // Backward shift: every later entry of the run that may move closer to
    // its own place moves into the hole.
    for (unsigned int j = (i + 1) & mask; index_[j]; j = (j + 1) & mask) {
        const unsigned int home = indexPlace(index_[j]->hash);
        if (((j - home) & mask) >= ((j - i) & mask)) {
            index_[i] = index_[j];
            i = j;
        }
    }
    index_[i] = nullptr;
}

void HashTable::indexAdd(Entry* e)
{
    if (2 * static_cast<uint64_t>(count_) > (uint64_t{1} << indexBits_)) {
        growIndex();
    }
    indexInsert(e);
}

void HashTable::growIndex()
{
    Entry** old = index_;
    const size_t oldSize = size_t{1} << indexBits_;
    // Four times the places up to 2^20 (8 MiB), so a growing table takes
    // its entries over less often; twice beyond, which bounds the room.
    indexBits_ += indexBits_ < 20 ? 2 : 1;
    index_ = newPointerArray<Entry>(size_t{1} << indexBits_);
    // In index order the new places rise too, so the writes stay close.
    for (size_t i = 0; i < oldSize; ++i) {
        if (old[i]) {
            indexInsert(old[i]);
        }
    }
    deletePointerArray(old, oldSize);
}

HashTable::Entry* HashTable::newEntry(uintptr_t key, uintptr_t value, KeyHash h)
{
    Entry* e = spare_;
    if (e) {
        spare_ = e->next;
    } else {
        if (!blocks_ || blockUsed_ == blocks_->size) {
            const unsigned int size = blocks_ ? std::min(2 * static_cast<unsigned int>(blocks_->size), kMaxBlockEntries) : 8;
            EntryBlock* block = static_cast<EntryBlock*>(takeTableMemory(sizeof(EntryBlock) + size * sizeof(Entry)));
            block->next = blocks_;
            block->size = size;
            blocks_ = block;
            blockUsed_ = 0;
        }
        e = &blocks_->entries()[blockUsed_++];
    }
    *e = Entry{nullptr, key, value, h.hash, h.length};
    return e;
}

void HashTable::freeEntry(Entry* e)
{
    e->next = spare_;
    spare_ = e;
}

void HashTable::useStringKeys()
{
    hash_ = hashText<false>;
    compare_ = compareText;
    exactText_ = true;
}

void HashTable::useNoCaseKeys()
{
    hash_ = hashText<true>;
    compare_ = compareNoCase;
    exactText_ = false;
}

void HashTable::useIntKeys()
{
    hash_ = hashInt;
    compare_ = compareInt;
    exactText_ = false;
}

void HashTable::usePointerKeys()
{
    hash_ = hashPointer;
    compare_ = comparePointer;
    exactText_ = false;
}

HashTable::KeyHash HashTable::hashKey(uintptr_t key) const
{
    if (exactText_) {
        if (!key) {
            return {0, kNullText};
        }
        const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
        const size_t length = std::strlen(reinterpret_cast<const char*>(p));
        return {sumTextWords(p, length), length < kNullText ? static_cast<unsigned int>(length) : kLongText};
    }
    return {static_cast<unsigned int>(hash_(key, ~0u)), 0};
}

HashTable::Entry* HashTable::find(uintptr_t key, KeyHash h, unsigned int* place) const
{
    if (exactText_ && h.length <= kShortText) {
        return findShortText(key, h, place);
    }
    const unsigned int mask = (1u << indexBits_) - 1;
    unsigned int i = indexPlace(h.hash);
    for (Entry* e; (e = index_[i]) != nullptr; i = (i + 1) & mask) {
        // Equal texts have equal lengths (0 for other key kinds).
        if (e->hash == h.hash && e->length == h.length &&
            (exactText_ ? sameRareTexts(e->key, key, h.length) : compare_(e->key, key) == 0)) {
            break;
        }
    }
    if (place) {
        *place = i;
    }
    return index_[i];
}

[[gnu::always_inline]] inline HashTable::Entry* HashTable::findShortText(uintptr_t key, KeyHash h, unsigned int* place) const
{
    const unsigned int mask = (1u << indexBits_) - 1;
    unsigned int i = indexPlace(h.hash);
    Entry* e;
    for (; (e = index_[i]) != nullptr; i = (i + 1) & mask) {
        if (e->hash == h.hash && e->length == h.length &&
            sameShortBytes(reinterpret_cast<const unsigned char*>(e->key), reinterpret_cast<const unsigned char*>(key), h.length)) {
            break;
        }
    }
    if (place) {
        *place = i;
    }
    return e;
}

// Inlined into the lookups: hashing and comparing are most of their work.
[[gnu::always_inline]] inline HashTable::Entry* HashTable::locate(uintptr_t key, KeyHash& h, unsigned int* place) const
{
    if (exactText_ && key) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
        const size_t length = std::strlen(reinterpret_cast<const char*>(p));
        if (length <= kShortText) {
            h = {sumTextWords(p, length), static_cast<unsigned int>(length)};
            return findShortText(key, h, place);
        }
    }
    h = hashKey(key);
    return find(key, h, place);
}

int HashTable::contains(uintptr_t key) const
{
    KeyHash h;
    return locate(key, h) ? 1 : 0;
}

uintptr_t HashTable::lookup(uintptr_t key) const
{
    KeyHash h;
    Entry* e = locate(key, h);
    return e ? e->value : 0;
}

uintptr_t HashTable::insert(uintptr_t key, uintptr_t value)
{
    KeyHash h;
    unsigned int place = 0;
    Entry* found = locate(key, h, &place);
    const unsigned int hash = h.hash;
    if (Entry* e = found) {
        uintptr_t old = e->value;
        e->value = value;
        return old;
    }
    const unsigned int b = hash & (bucketCount_ - 1);
    Entry* e = newEntry(key, value, h);
    // A chain's tail is read only while the chain has entries.
    (buckets_[b] ? tails_[b]->next : buckets_[b]) = e;
    tails_[b] = e;
    ++count_;
    if (2 * static_cast<uint64_t>(count_) > (uint64_t{1} << indexBits_)) {
        indexAdd(e);
    } else {
        index_[place] = e;
    }
    if (shouldGrow()) {
        rehash(bucketCount_ * 2);
    }
    return 0;
}

uintptr_t HashTable::remove(uintptr_t key)
{
    KeyHash h;
    Entry* e = locate(key, h);
    const unsigned int hash = h.hash;
    if (!e) {
        return 0;
    }
    const unsigned int b = hash & (bucketCount_ - 1);
    Entry* before = nullptr;
    for (Entry* at = buckets_[b]; at != e; at = at->next) {
        before = at;
    }
    uintptr_t value = e->value;
    (before ? before->next : buckets_[b]) = e->next;
    if (tails_[b] == e) {
        tails_[b] = before;
    }
    indexErase(e);
    freeEntry(e);
    --count_;
    if (shouldShrink()) {
        rehash(bucketCount_ / 2);
    }
    return value;
}

void HashTable::beginIteration(Iterator& it) const
{
    it.bucket = 0;
    it.entry = nullptr;
}

int HashTable::next(Iterator& it, uintptr_t* key, uintptr_t* value) const
{
    Entry* e = it.entry ? it.entry->next : nullptr;
    while (!e && it.bucket >= 0 && static_cast<unsigned int>(it.bucket) < bucketCount_) {
        e = buckets_[it.bucket++];
    }
    it.entry = e;
    if (!e) {
        return 0;
    }
    if (key) {
        *key = e->key;
    }
    if (value) {
        *value = e->value;
    }
    return 1;
}

void HashTable::forEach(EntryRoutine routine, void* userArgument) const
{
    if (!routine) {
        return;
    }
    for (unsigned int i = 0; i < bucketCount_; ++i) {
        for (Entry* e = buckets_[i]; e; e = e->next) {
            routine(e->key, e->value, userArgument);
        }
    }
}

HashTable* HashTable::clone() const
{
    HashTable* copy = new HashTable;
    copy->hash_ = hash_;
    copy->compare_ = compare_;
    copy->exactText_ = exactText_;
    copy->rehash(bucketCount_);
    for (unsigned int i = 0; i < bucketCount_; ++i) {
        Entry** tail = &copy->buckets_[i];
        for (const Entry* e = buckets_[i]; e; e = e->next) {
            *tail = copy->newEntry(e->key, e->value, KeyHash{e->hash, e->length});
            ++copy->count_;
            copy->indexAdd(*tail);
            copy->tails_[i] = *tail;
            tail = &(*tail)->next;
        }
    }
    return copy;
}

void HashTable::rehash(unsigned int bucketCount)
{
    if (bucketCount == 0 || (bucketCount & (bucketCount - 1)) != 0) {
        return;
    }
    Entry** buckets = newPointerArray<Entry>(bucketCount);
    Entry** tails = newUnclearedPointerArray<Entry>(bucketCount);
    for (unsigned int i = 0; i < bucketCount_; ++i) {
        for (Entry* e = buckets_[i]; e;) {
            Entry* next = e->next;
            const unsigned int b = e->hash & (bucketCount - 1);
            if (!buckets[b]) {
                tails[b] = e;
            }
            e->next = buckets[b];
            buckets[b] = e;
            e = next;
        }
    }
    deletePointerArray(buckets_, bucketCount_);
    deletePointerArray(tails_, bucketCount_);
    buckets_ = buckets;
    tails_ = tails;
    bucketCount_ = bucketCount;
}
