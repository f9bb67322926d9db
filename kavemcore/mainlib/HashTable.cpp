#include "mainlib/HashTable.h"

#include "mainlib/Text.h"

struct HashTable::Entry {
    Entry* next;
    uintptr_t key;
    uintptr_t value;
    unsigned int hash;  // before masking: chains compare keys only on equal hashes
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

// The text's bytes as little-endian 32-bit words (the last one padded with
// zero bytes), summed with wrap-around. Reads no byte past the terminator.
template <bool Fold>
int hashText(uintptr_t key, unsigned int mask)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
    if (!p) {
        return 0;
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
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (; *p == *q; ++p, ++q) {
        if (!*p) {
            return 0;
        }
    }
    return *p < *q ? -1 : 1;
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
      buckets_(new Entry*[kStartBuckets]())
{
}

HashTable::~HashTable()
{
    while (blocks_) {
        EntryBlock* next = blocks_->next;
        ::operator delete(blocks_);
        blocks_ = next;
    }
    delete[] buckets_;
}

HashTable::Entry* HashTable::newEntry(uintptr_t key, uintptr_t value, unsigned int hash)
{
    Entry* e = spare_;
    if (e) {
        spare_ = e->next;
    } else {
        if (!blocks_ || blockUsed_ == blocks_->size) {
            const unsigned int size = blocks_ ? (blocks_->size < 4096 ? 2 * static_cast<unsigned int>(blocks_->size) : 4096) : 8;
            EntryBlock* block = static_cast<EntryBlock*>(
                ::operator new(sizeof(EntryBlock) + size * sizeof(Entry)));
            block->next = blocks_;
            block->size = size;
            blocks_ = block;
            blockUsed_ = 0;
        }
        e = &blocks_->entries()[blockUsed_++];
    }
    *e = Entry{nullptr, key, value, hash};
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
}

void HashTable::useNoCaseKeys()
{
    hash_ = hashText<true>;
    compare_ = compareNoCase;
}

void HashTable::useIntKeys()
{
    hash_ = hashInt;
    compare_ = compareInt;
}

void HashTable::usePointerKeys()
{
    hash_ = hashPointer;
    compare_ = comparePointer;
}

// The entry with an equal key, or null; *link receives the pointer that
// holds it (or the chain's end).
HashTable::Entry* HashTable::find(uintptr_t key, unsigned int hash, Entry*** link) const
{
    Entry** at = &buckets_[hash & (bucketCount_ - 1)];
    while (*at && ((*at)->hash != hash || compare_((*at)->key, key) != 0)) {
        at = &(*at)->next;
    }
    *link = at;
    return *at;
}

int HashTable::contains(uintptr_t key) const
{
    Entry** link;
    return find(key, fullHash(key), &link) ? 1 : 0;
}

uintptr_t HashTable::lookup(uintptr_t key) const
{
    Entry** link;
    Entry* e = find(key, fullHash(key), &link);
    return e ? e->value : 0;
}

uintptr_t HashTable::insert(uintptr_t key, uintptr_t value)
{
    Entry** link;
    const unsigned int hash = fullHash(key);
    if (Entry* e = find(key, hash, &link)) {
        uintptr_t old = e->value;
        e->value = value;
        return old;
    }
    *link = newEntry(key, value, hash);
    ++count_;
    if (shouldGrow()) {
        rehash(bucketCount_ * 2);
    }
    return 0;
}

uintptr_t HashTable::remove(uintptr_t key)
{
    Entry** link;
    Entry* e = find(key, fullHash(key), &link);
    if (!e) {
        return 0;
    }
    uintptr_t value = e->value;
    *link = e->next;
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
    copy->rehash(bucketCount_);
    for (unsigned int i = 0; i < bucketCount_; ++i) {
        Entry** tail = &copy->buckets_[i];
        for (const Entry* e = buckets_[i]; e; e = e->next) {
            *tail = copy->newEntry(e->key, e->value, e->hash);
            tail = &(*tail)->next;
            ++copy->count_;
        }
    }
    return copy;
}

void HashTable::rehash(unsigned int bucketCount)
{
    if (bucketCount == 0 || (bucketCount & (bucketCount - 1)) != 0) {
        return;
    }
    Entry** buckets = new Entry*[bucketCount]();
    for (unsigned int i = 0; i < bucketCount_; ++i) {
        for (Entry* e = buckets_[i]; e;) {
            Entry* next = e->next;
            Entry*& head = buckets[e->hash & (bucketCount - 1)];
            e->next = head;
            head = e;
            e = next;
        }
    }
    delete[] buckets_;
    buckets_ = buckets;
    bucketCount_ = bucketCount;
}
