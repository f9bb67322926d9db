#pragma once
// The engine's associative container: a chained hash table mapping
// pointer-sized keys to pointer-sized values. Keys are texts (compared
// exactly or without case), integers or pointers. The table never copies
// or frees keys or values; the caller keeps a text key alive as long as
// its entry.

#include "KavemApi.h"

#include <cstdint>

class KAVEM_API HashTable {
public:
    struct Entry;

    // Walks the entries: by bucket, then in chain order. The table must
    // not change during a walk.
    struct Iterator {
        int bucket = 0;
        Entry* entry = nullptr;
    };

    typedef int (*HashRoutine)(uintptr_t key, unsigned int mask);
    typedef int (*CompareRoutine)(uintptr_t a, uintptr_t b);
    typedef void (*EntryRoutine)(uintptr_t key, uintptr_t value, void* userArgument);

    // Empty, 16 buckets, exact text keys.
    HashTable();
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    // Frees the entries and buckets; keys and values are not touched.
    ~HashTable();

    // Key kinds; chosen right after construction, before the first insert.
    void useStringKeys();
    void useNoCaseKeys();
    void useIntKeys();
    void usePointerKeys();

    int getCount() const { return count_; }
    unsigned int getBucketCount() const { return bucketCount_; }
    // 1 when an entry with an equal key exists, else 0.
    int contains(uintptr_t key) const;
    // The value stored under key, 0 when there is none.
    uintptr_t lookup(uintptr_t key) const;
    // Stores value under key. For an existing key the value is replaced
    // (the first key pointer stays) and the old value returned; otherwise
    // a new entry is appended to its chain and 0 returned.
    uintptr_t insert(uintptr_t key, uintptr_t value);
    // Removes the entry with an equal key and returns its value; 0 when
    // there is none.
    uintptr_t remove(uintptr_t key);

    void beginIteration(Iterator& it) const;
    // 1 with the next entry's key and value (either pointer may be null),
    // 0 at the end.
    int next(Iterator& it, uintptr_t* key, uintptr_t* value) const;
    // routine(key, value, userArgument) for every entry in walk order.
    void forEach(EntryRoutine routine, void* userArgument) const;

    // A new table of the same key kind sharing the keys and values.
    HashTable* clone() const;
    // Moves every entry into bucketCount buckets (a power of two; any other
    // count leaves the table unchanged), head-first into each chain.
    void rehash(unsigned int bucketCount);

private:
    struct EntryBlock;

    // The key's hash before masking (its low bits are the bucket) and, for
    // exact text keys, the text's byte count, which entries keep so that
    // equal hashes compare by length and bytes.
    struct KeyHash {
        unsigned int hash;
        unsigned int length;
    };
    KeyHash hashKey(uintptr_t key) const;
    // The entry with an equal key, or null; *place receives the index
    // place where the search ended (the free place for a new entry).
    Entry* find(uintptr_t key, KeyHash h, unsigned int* place = nullptr) const;
    // find for an exact text key short enough to compare inline.
    Entry* findShortText(uintptr_t key, KeyHash h, unsigned int* place) const;
    // find with h set to the key's hash: short exact texts, the usual keys,
    // take the inline path.
    Entry* locate(uintptr_t key, KeyHash& h, unsigned int* place = nullptr) const;
    // The lookup index finds entries by their whole hash (linear probing,
    // never more than half full); the buckets keep the walk order.
    // Fibonacci hashing: the top bits of the product mix every bit of the
    // hash, which the low bits of a text's word sum do not.
    unsigned int indexPlace(unsigned int hash) const
    {
        return static_cast<unsigned int>((static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> (64 - indexBits_));
    }
    void indexInsert(Entry* e);
    void indexErase(const Entry* e);
    // Adds an entry counted in count_, growing the index first when it
    // would be more than half full.
    void indexAdd(Entry* e);
    // More places, the entries taken over in index order.
    void growIndex();
    // Entries come from blocks the table owns; a removed one serves again.
    Entry* newEntry(uintptr_t key, uintptr_t value, KeyHash h);
    void freeEntry(Entry* e);
    // Whether to double the buckets after an insert (more entries than
    // buckets) or halve them after a removal (under a quarter, never below
    // 16 buckets).
    bool shouldGrow() const { return static_cast<unsigned int>(count_) > bucketCount_ && bucketCount_ < (1u << 30); }
    bool shouldShrink() const { return bucketCount_ > 16 && static_cast<unsigned int>(count_) < bucketCount_ / 4; }

    int count_;
    unsigned int bucketCount_;
    HashRoutine hash_;
    CompareRoutine compare_;
    bool exactText_ = true;  // the key kind of hashText<false>, compareText
    Entry** buckets_;
    Entry** tails_;  // each chain's last entry, set only for chains with entries
    Entry** index_;
    unsigned int indexBits_;
    Entry* spare_ = nullptr;
    EntryBlock* blocks_ = nullptr;
    unsigned int blockUsed_ = 0;
};
