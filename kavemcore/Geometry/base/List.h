#pragma once
// The engine's intrusive doubly linked list.
//
// Every element derives from LIST_ITEM (two links and a free key). A LIST is
// itself an item, so lists nest. Besides its ends a list keeps a current
// item, cPtr: the insertions that name no end work relative to it and move
// it. A list owns its items and deletes them through their virtual
// destructor; an item unlinked from a list belongs to the caller. Nothing
// here allocates, throws or checks its preconditions: an item given to a
// list must not be linked in another one, and an item named as a position
// must be in this list. LIST::check finds broken links.

#include <cstdint>

// The key of an item that nothing has numbered yet.
constexpr int KEY_UNSET = -123456789;

class LIST_ITEM {
public:
    LIST_ITEM* prevPtr = nullptr;  // null for the first item
    LIST_ITEM* nextPtr = nullptr;  // null for the last item
    int key = KEY_UNSET;           // free for the owner

    LIST_ITEM() = default;
    LIST_ITEM(const LIST_ITEM&) = delete;
    LIST_ITEM& operator=(const LIST_ITEM&) = delete;
    virtual ~LIST_ITEM() = default;
};

// An item referring to an outside object that it does not own.
class LIST_POINTER_ITEM : public LIST_ITEM {
public:
    void* pointer;

    explicit LIST_POINTER_ITEM(void* p) : pointer(p) {}
};

// ---------------------------------------------------------------------------
// Function objects handed to the walks, searches and sorts.

class ITEM_TEST {
public:
    virtual bool test(LIST_ITEM* item) const = 0;

protected:
    ~ITEM_TEST() = default;
};

class ITEM_ACTION {
public:
    virtual void apply(LIST_ITEM* item) = 0;

protected:
    ~ITEM_ACTION() = default;
};

// True when a may stay before b.
class ITEM_ORDER {
public:
    virtual bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const = 0;

protected:
    ~ITEM_ORDER() = default;
};

class KEY_EQUAL final : public ITEM_TEST {
public:
    int value;
    explicit KEY_EQUAL(int v) : value(v) {}
    bool test(LIST_ITEM* item) const override { return item->key == value; }
};

class KEY_NOT_EQUAL final : public ITEM_TEST {
public:
    int value;
    explicit KEY_NOT_EQUAL(int v) : value(v) {}
    bool test(LIST_ITEM* item) const override { return item->key != value; }
};

class KEY_LESS final : public ITEM_TEST {
public:
    int value;
    explicit KEY_LESS(int v) : value(v) {}
    bool test(LIST_ITEM* item) const override { return item->key < value; }
};

class KEY_GREATER final : public ITEM_TEST {
public:
    int value;
    explicit KEY_GREATER(int v) : value(v) {}
    bool test(LIST_ITEM* item) const override { return item->key > value; }
};

class KEY_LESS_EQUAL final : public ITEM_TEST {
public:
    int value;
    explicit KEY_LESS_EQUAL(int v) : value(v) {}
    bool test(LIST_ITEM* item) const override { return item->key <= value; }
};

class KEY_GREATER_EQUAL final : public ITEM_TEST {
public:
    int value;
    explicit KEY_GREATER_EQUAL(int v) : value(v) {}
    bool test(LIST_ITEM* item) const override { return item->key >= value; }
};

class TEST_NOT final : public ITEM_TEST {
public:
    const ITEM_TEST& inner;
    explicit TEST_NOT(const ITEM_TEST& t) : inner(t) {}
    bool test(LIST_ITEM* item) const override { return !inner.test(item); }
};

class TEST_OR final : public ITEM_TEST {
public:
    const ITEM_TEST& first;
    const ITEM_TEST& second;
    TEST_OR(const ITEM_TEST& a, const ITEM_TEST& b) : first(a), second(b) {}
    bool test(LIST_ITEM* item) const override { return first.test(item) || second.test(item); }
};

class TEST_AND final : public ITEM_TEST {
public:
    const ITEM_TEST& first;
    const ITEM_TEST& second;
    TEST_AND(const ITEM_TEST& a, const ITEM_TEST& b) : first(a), second(b) {}
    bool test(LIST_ITEM* item) const override { return first.test(item) && second.test(item); }
};

class TEST_CHOOSE final : public ITEM_TEST {
public:
    const ITEM_TEST& condition;
    const ITEM_TEST& whenTrue;
    const ITEM_TEST& whenFalse;
    TEST_CHOOSE(const ITEM_TEST& c, const ITEM_TEST& t, const ITEM_TEST& e)
        : condition(c), whenTrue(t), whenFalse(e) {}
    bool test(LIST_ITEM* item) const override
    {
        return condition.test(item) ? whenTrue.test(item) : whenFalse.test(item);
    }
};

class ACTION_NONE final : public ITEM_ACTION {
public:
    void apply(LIST_ITEM*) override {}
};

class KEY_SET final : public ITEM_ACTION {
public:
    int value;
    explicit KEY_SET(int v) : value(v) {}
    void apply(LIST_ITEM* item) override { item->key = value; }
};

// The key arithmetic wraps around like 32-bit machine arithmetic.
class KEY_ADD final : public ITEM_ACTION {
public:
    int value;
    explicit KEY_ADD(int v) : value(v) {}
    void apply(LIST_ITEM* item) override
    {
        item->key = static_cast<int>(static_cast<uint32_t>(item->key) + static_cast<uint32_t>(value));
    }
};

class KEY_SUBTRACT final : public ITEM_ACTION {
public:
    int value;
    explicit KEY_SUBTRACT(int v) : value(v) {}
    void apply(LIST_ITEM* item) override
    {
        item->key = static_cast<int>(static_cast<uint32_t>(item->key) - static_cast<uint32_t>(value));
    }
};

class KEY_MULTIPLY final : public ITEM_ACTION {
public:
    int value;
    explicit KEY_MULTIPLY(int v) : value(v) {}
    void apply(LIST_ITEM* item) override
    {
        item->key = static_cast<int>(static_cast<uint32_t>(item->key) * static_cast<uint32_t>(value));
    }
};

// Truncates toward zero. A zero divisor leaves the key as it is, and
// INT_MIN / -1 wraps to INT_MIN.
class KEY_DIVIDE final : public ITEM_ACTION {
public:
    int value;
    explicit KEY_DIVIDE(int v) : value(v) {}
    void apply(LIST_ITEM* item) override;
};

// Numbers the items in walking order: counter, counter + step, ...
class KEY_NUMBER final : public ITEM_ACTION {
public:
    int counter;
    int step;
    KEY_NUMBER(int first, int s) : counter(first), step(s) {}
    void apply(LIST_ITEM* item) override
    {
        item->key = counter;
        counter = static_cast<int>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(step));
    }
};

// Sort items by a double kept outside them; the item key is the index into
// values. An unordered comparison (NaN) counts as in order.
class ORDER_BY_VALUE_ASCENDING final : public ITEM_ORDER {
public:
    const double* values;
    explicit ORDER_BY_VALUE_ASCENDING(const double* v) : values(v) {}
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        return !(values[a->key] > values[b->key]);
    }
};

class ORDER_BY_VALUE_DESCENDING final : public ITEM_ORDER {
public:
    const double* values;
    explicit ORDER_BY_VALUE_DESCENDING(const double* v) : values(v) {}
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        return !(values[a->key] < values[b->key]);
    }
};

// ---------------------------------------------------------------------------

class LIST : public LIST_ITEM {
public:
    LIST_ITEM* cPtr = nullptr;  // current item; null only when empty
    LIST_ITEM* fPtr = nullptr;  // first item
    LIST_ITEM* lPtr = nullptr;  // last item
    uint32_t listSize = 0;

    typedef bool (*InOrder)(const LIST_ITEM* a, const LIST_ITEM* b);

    LIST() = default;
    // Deletes every item, first to last.
    ~LIST() override;
    // Deletes every item and leaves the list empty.
    LIST& deleteAll();

    // Adding one item; a null item is ignored. Into an empty list the item
    // becomes first, last and current.
    LIST& addFirst(LIST_ITEM* item);      // cPtr unchanged
    LIST& insertBefore(LIST_ITEM* item);  // before cPtr; becomes current
    LIST& insertAfter(LIST_ITEM* item);   // after cPtr; becomes current
    LIST& addLast(LIST_ITEM* item);       // cPtr unchanged

    // Removing one item; null on an empty list. The removed item keeps its
    // old links until it is linked again.
    LIST_ITEM* removeFirst();
    LIST_ITEM* removeLast();
    // cPtr moves to the successor, or to the predecessor for the last item.
    LIST_ITEM* removeCurrent();
    LIST& deleteCurrent();
    // Makes item (one of this list's, or null for nothing) current, removes
    // it as above and deletes it.
    LIST& deleteItem(LIST_ITEM* item);
    // Empties the list without touching the items.
    LIST& forget();

    // Walking: null (cPtr unchanged) at the end or on an empty list.
    LIST_ITEM* next();
    LIST_ITEM* prev();
    LIST_ITEM* nextCyclic();
    LIST_ITEM* prevCyclic();

    LIST_ITEM* findFirst(const ITEM_TEST& test) const;
    LIST_ITEM* findLast(const ITEM_TEST& test) const;
    // As findFirst / findLast; a found item becomes current.
    bool selectFirst(const ITEM_TEST& test);
    bool selectLast(const ITEM_TEST& test);
    int countIf(const ITEM_TEST& test) const;
    bool contains(const LIST_ITEM* item) const;
    // The first item of the smallest (largest) key; fPtr for fewer than two.
    LIST_ITEM* minKey() const;
    LIST_ITEM* maxKey() const;
    LIST& forEach(ITEM_ACTION& action);
    LIST& forEach(ITEM_ACTION&& action) { return forEach(action); }
    LIST& forEachReverse(ITEM_ACTION& action);
    LIST& forEachReverse(ITEM_ACTION&& action) { return forEachReverse(action); }
    LIST& forEachIf(const ITEM_TEST& test, ITEM_ACTION& action);
    LIST& forEachIf(const ITEM_TEST& test, ITEM_ACTION&& action) { return forEachIf(test, action); }
    LIST& forEachIfReverse(const ITEM_TEST& test, ITEM_ACTION& action);
    LIST& forEachIfReverse(const ITEM_TEST& test, ITEM_ACTION&& action)
    {
        return forEachIfReverse(test, action);
    }
    LIST& setAllKeys(int value);

    // Moving the current item to another list (removed as by removeCurrent).
    LIST& moveCurrentToFront(LIST& dest);   // dest's cPtr unchanged
    LIST& moveCurrentBefore(LIST& dest);    // becomes dest's current
    LIST& moveCurrentAfter(LIST& dest);     // becomes dest's current
    LIST& moveCurrentToEnd(LIST& dest);     // dest's cPtr unchanged

    // Moving every item between two lists, order kept; the source is left
    // empty. Nothing happens for an empty source or one list. An empty
    // destination takes over the source's state.
    LIST& moveAllToFront(LIST& dest);
    LIST& moveAllBeforeCurrent(LIST& dest);
    LIST& moveAllAfterCurrent(LIST& dest);
    LIST& moveAllToEnd(LIST& dest);
    LIST& takeAllToFront(LIST& other);
    LIST& takeAllBeforeCurrent(LIST& other);
    LIST& takeAllAfterCurrent(LIST& other);
    LIST& takeAllToEnd(LIST& other);

    // The first n items to the front of dest (all for n >= listSize).
    LIST& moveFirstItems(uint32_t n, LIST& dest);
    // The last n items to the end of dest (all for n >= listSize).
    LIST& moveLastItems(uint32_t n, LIST& dest);
    // The items after cPtr to the end of dest; cPtr becomes the last item.
    LIST& moveAfterCurrentToEnd(LIST& dest);

    // The items passing test, in their order, to the end (front) of dest, or
    // behind (before) the failing ones when dest is this list. test is
    // called once per item, first to last or, for the Reverse forms, last to
    // first.
    LIST& moveIfToEnd(const ITEM_TEST& test, LIST& dest);
    LIST& moveIfToEndReverse(const ITEM_TEST& test, LIST& dest);
    LIST& moveIfToFront(const ITEM_TEST& test, LIST& dest);
    LIST& moveIfToFrontReverse(const ITEM_TEST& test, LIST& dest);

    // Reordering; cPtr stays on its item unless stated.
    LIST& reverse();
    LIST& rotateToFirst(LIST_ITEM* item);
    LIST& rotateToLast(LIST_ITEM* item);
    // The swaps keep cPtr's position: it designates the item that moved
    // into its place.
    LIST& swapFirstAndLast();
    LIST& swapCurrentWithLast();
    LIST& swapCurrentWithFirst();
    // Exchanges the current items of two lists; each cPtr then designates
    // the item that arrived.
    LIST& swapCurrent(LIST& other);
    // Exchanges the whole contents of two lists.
    LIST& swap(LIST& other);

    // Stable merge sorts. cPtr stays on an item of the list.
    LIST& sortByKey();
    LIST& sortByKeyDescending();
    LIST& sort(InOrder inOrder);
    LIST& sortBy(const ITEM_ORDER& order);

    // Null for a consistent list, else the rule found broken.
    const char* check() const;

private:
    void linkOnly(LIST_ITEM* item);
    void linkBefore(LIST_ITEM* pos, LIST_ITEM* item);
    void linkAfter(LIST_ITEM* pos, LIST_ITEM* item);
    void exchangePlaces(LIST_ITEM* a, LIST_ITEM* b);
    void takeState(LIST& source);
    enum class Place { Front, End };
    void moveIf(const ITEM_TEST& test, LIST& dest, Place place, bool reverseWalk);
    template <class Pred> void mergeSort(const Pred& mayStayBefore);
};

// The links of one insertion, in the header: the body's builders insert
// items by the ten thousand.
inline void LIST::linkOnly(LIST_ITEM* item)
{
    item->prevPtr = item->nextPtr = nullptr;
    cPtr = fPtr = lPtr = item;
    listSize = 1;
}

inline void LIST::linkAfter(LIST_ITEM* pos, LIST_ITEM* item)
{
    item->nextPtr = pos->nextPtr;
    item->prevPtr = pos;
    if (pos->nextPtr)
        pos->nextPtr->prevPtr = item;
    else
        lPtr = item;
    pos->nextPtr = item;
    ++listSize;
}

inline LIST& LIST::insertAfter(LIST_ITEM* item)
{
    if (!item)
        return *this;
    if (!listSize) {
        linkOnly(item);
    } else {
        linkAfter(cPtr, item);
        cPtr = item;
    }
    return *this;
}

// A list whose items are owned elsewhere: destroying it deletes none.
class REF_LIST : public LIST {
public:
    REF_LIST() = default;
    ~REF_LIST() override { forget(); }
};

// A copy of a list's state for walking and searching without moving the
// list's own current item. It goes stale as soon as the list changes.
struct LIST_STATE {
    LIST_ITEM* cPtr;
    LIST_ITEM* fPtr;
    LIST_ITEM* lPtr;
    uint32_t listSize;

    explicit LIST_STATE(const LIST& list)
        : cPtr(list.cPtr), fPtr(list.fPtr), lPtr(list.lPtr), listSize(list.listSize) {}

    // Moves the cursor to the next item and returns it; null, cursor
    // unchanged, on the last item or an empty list.
    LIST_ITEM* next();
    int countIf(const ITEM_TEST& test) const;
    LIST_ITEM* findFirst(const ITEM_TEST& test) const;
    LIST_ITEM* findLast(const ITEM_TEST& test) const;
    bool selectFirst(const ITEM_TEST& test);
    bool selectLast(const ITEM_TEST& test);
    LIST_ITEM* minKey() const;
    LIST_ITEM* maxKey() const;
    bool contains(const LIST_ITEM* item) const;
};
