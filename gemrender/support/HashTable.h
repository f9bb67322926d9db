// The renderer's support containers: the growable int32 array with its
// process-wide instance, the key callbacks of the chained hash tables and
// the bucket table itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gemrender {

class SPECIAL_ARRAY {
public:
    SPECIAL_ARRAY() = default;
    SPECIAL_ARRAY(const SPECIAL_ARRAY&) = delete;
    SPECIAL_ARRAY& operator=(const SPECIAL_ARRAY&) = delete;
    virtual ~SPECIAL_ARRAY() = default;

    // Grows to capacity * growFactor + growStep (at least one more) when full.
    virtual void Push(int32_t value);
    // Drops the last item; an empty array stays empty.
    virtual void Pop();
    virtual int32_t Count() const { return count; }

    int32_t Capacity() const { return capacity; }
    int32_t At(int32_t index) const { return items[index]; }

    double growFactor = 2.0;
    int32_t growStep = 1;

private:
    std::unique_ptr<int32_t[]> items;
    int32_t count = 0;
    int32_t capacity = 0;
};

// The one process-wide array; its items are freed at process end.
SPECIAL_ARRAY& ProcessSpecialArray();

// key AND mask.
uint32_t IntKeyHash(int32_t key, uint32_t mask);
// -1, 0 or 1 by signed comparison.
int IntKeyCompare(int32_t a, int32_t b);
// Sum of the string's little-endian 32-bit words (the last one holding only
// the bytes before the terminator), wrapping, AND mask. Reads no byte past
// the terminator.
uint32_t StringKeyHash(const char* key, uint32_t mask);
// 0 when equal, else -1 or 1 by the first differing byte taken unsigned.
int StringKeyCompare(const char* a, const char* b);

// A chained hash table keyed by an integer or by a string pointer (kept as
// an integer), with the hash and compare callbacks as members. Values are
// the owner's: the table never destroys them.
template <class Value>
class BucketTable {
public:
    using Key = intptr_t;
    using Hash = uint32_t (*)(Key key, uint32_t mask);
    using Compare = int (*)(Key a, Key b);

    static uint32_t StringHash(Key key, uint32_t mask) { return StringKeyHash(reinterpret_cast<const char*>(key), mask); }
    static int StringCompare(Key a, Key b)
    {
        return StringKeyCompare(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
    }
    static uint32_t IntHash(Key key, uint32_t mask) { return IntKeyHash(int32_t(key), mask); }
    static int IntCompare(Key a, Key b) { return IntKeyCompare(int32_t(a), int32_t(b)); }

    // 16 buckets with the string callbacks.
    BucketTable() : buckets_(16) {}

    void UseIntegerKeys()
    {
        hash = IntHash;
        compare = IntCompare;
    }

    // Replaces the value of an equal key and answers the old one; else
    // appends the pair to its chain and answers null.
    Value* Insert(Key key, Value* value)
    {
        std::vector<Node>& chain = buckets_[hash(key, uint32_t(buckets_.size() - 1))];
        for (Node& node : chain)
            if (compare(key, node.key) == 0) {
                Value* old = node.value;
                node.value = value;
                return old;
            }
        chain.push_back({key, value});
        ++count_;
        return nullptr;
    }

    Value* Find(Key key) const
    {
        for (const Node& node : buckets_[hash(key, uint32_t(buckets_.size() - 1))])
            if (compare(key, node.key) == 0)
                return node.value;
        return nullptr;
    }

    int32_t Count() const { return count_; }

    // Every entry, bucket by bucket and in chain order; answers 0 (also for
    // a null callback, which visits nothing).
    template <class Callback>
    int ForEachMapEntry(Callback&& callback) const
    {
        for (const std::vector<Node>& chain : buckets_)
            for (const Node& node : chain)
                callback(node.key, node.value);
        return 0;
    }
    int ForEachMapEntry(void (*callback)(Key, Value*, void*), void* user) const
    {
        if (!callback)
            return 0;
        return ForEachMapEntry([&](Key k, Value* v) { callback(k, v, user); });
    }

    Hash hash = StringHash;
    Compare compare = StringCompare;

private:
    struct Node {
        Key key;
        Value* value;
    };
    std::vector<std::vector<Node>> buckets_;
    int32_t count_ = 0;
};

}  // namespace gemrender
