// Intrusive doubly linked lists of the renderer. A list owns its nodes and
// is itself a node, so lists nest. Most operations act at the cursor, which
// is null exactly when the list is empty; algorithms move nodes between
// lists instead of copying them.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

namespace gemrender {

class TarlItem {
public:
    static constexpr int32_t kNoInfo = -123456789;

    TarlItem() = default;
    explicit TarlItem(int32_t i) : info(i) {}
    TarlItem(const TarlItem&) = delete;
    TarlItem& operator=(const TarlItem&) = delete;
    virtual ~TarlItem() = default;

    TarlItem* prev = nullptr;
    TarlItem* next = nullptr;
    int32_t info = kNoInfo;  // free for the owner: an index, a tag
};

class TarlList : public TarlItem {
public:
    using Less = bool (*)(const TarlItem* a, const TarlItem* b);

    TarlList() = default;
    ~TarlList() override { Clear(); }

    // Deletes every node.
    void Clear();
    void Destroy() { Clear(); }
    bool IsEmpty() const { return cursor == nullptr; }

    // After last; the cursor stays unless the list was empty. Null ignored.
    void Append(TarlItem* node);
    // After the cursor, becoming the cursor. Null ignored.
    TarlItem* InsertAfterCursor(TarlItem* node);
    // Before the cursor (first when the cursor was first, the only node of
    // an empty list), becoming the cursor. Null ignored.
    TarlItem* InsertBeforeCursor(TarlItem* node);

    // The source's cursor node moves (its cursor goes to the successor, or
    // the predecessor when there is none); nothing for an empty source.
    static void MoveCurrentToFront(TarlList& source, TarlList& destination);
    static void MoveCurrentBefore(TarlList& destination, TarlList& source);
    static void MoveCurrentAfter(TarlList& destination, TarlList& source);
    static void MoveCurrentToBack(TarlList& source, TarlList& destination);
    // Unlinks the cursor node and deletes it.
    static void UnlinkCurrent(TarlList& list);
    // Unlinks the cursor node and answers it, not deleted; null for an
    // empty list.
    static TarlItem* UnlinkCurrentKeep(TarlList& list) { return list.unlinkCursor(); }
    // Unlinks a node of this list without deleting it; the cursor moves
    // as for UnlinkCurrent when it was on that node.
    void UnlinkKeep(TarlItem* node);

    // Whole runs; the two lists differ and an empty source does nothing.
    static void MoveAllTo(TarlList& source, TarlList& destination);
    static void MoveAllToFront(TarlList& source, TarlList& destination);
    static void MoveAllAfterCursor(TarlList& source, TarlList& destination);
    // The first n nodes before the destination's first; the source's
    // cursor on its new first node.
    static void MoveFirstNToFront(TarlList& source, int n, TarlList& destination);
    // The last n nodes to the destination's end; the source's cursor on its
    // new last node.
    static void MoveLastNTo(TarlList& source, TarlList& destination, int n);
    // Every node after the source's cursor to the destination's end.
    static void MoveAfterCursorTo(TarlList& source, TarlList& destination);
    static void Swap(TarlList& a, TarlList& b);

    // Merge sort by less; equal nodes of the second half come first (not
    // stable). The cursor is left on the first node.
    void Sort(Less less);

    TarlItem* cursor = nullptr;
    TarlItem* first = nullptr;
    TarlItem* last = nullptr;
    int32_t count = 0;

private:
    TarlItem* unlinkCursor();
    // Links the run a..b of n nodes after node at (null: at the front).
    void linkRunAfter(TarlItem* at, TarlItem* a, TarlItem* b, int n);
    // Detaches the run a..b of n nodes from this list.
    void unlinkRun(TarlItem* a, TarlItem* b, int n);
    // Moves the run to the destination's front or end.
    void moveRun(TarlItem* begin, TarlItem* end, int n, TarlList& destination, bool toFront);
};

// A list typed by its nodes.
template <class T>
class List : public TarlList {
public:
    T* First() const { return static_cast<T*>(first); }
    T* Last() const { return static_cast<T*>(last); }
    T* Current() const { return static_cast<T*>(cursor); }
    static T* Next(const TarlItem* node) { return static_cast<T*>(node->next); }
};

// Gives list exactly n nodes: its own go to the pool, n come back from the
// pool's front and new T make up the rest; false when one cannot be made.
template <class T>
bool RefillFromPool(TarlList& list, TarlList& pool, int n)
{
    TarlList::MoveAllTo(list, pool);
    if (n <= 0)
        return true;
    TarlList::MoveFirstNToFront(pool, n, list);
    while (list.count < n) {
        T* node = new (std::nothrow) T();
        if (!node)
            return false;
        list.Append(node);
    }
    return true;
}

template <class V>
class Item : public TarlItem {
public:
    explicit Item(V v = V()) : value(v) {}
    V value;
};

// A two-dimensional segment from (x1, y1) to (x2, y2).
class Otrezok : public TarlItem {
public:
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    // All three cross products of the four end points within 1e-9.
    static bool IsCollinear(const Otrezok& s, const Otrezok& t);
};

// A list of Otrezok segments: a two-dimensional outline.
class OList : public TarlList {};
// A list of outline segments.
// The operations live in geometry/Outlines.cpp; every decision uses the
// absolute tolerance 1e-9. A line is (p, q, r) with value y p - x q + r.
class ZOList : public OList {
public:
    ZOList() = default;
    // The closed polygon of n points (x, y pairs): the closing edge first,
    // no segment between equal points.
    ZOList(int n, const double* points);

    static void Reverse(ZOList& outline);
    // Signed squared distance: positive outside a counter-clockwise outline.
    static double DistanceTo(const ZOList& outline, double x, double y);
    // One closed contour out of the source's loose segments; an open chain
    // of two or more is closed by a new segment.
    static void ChainContour(ZOList& destination, ZOList& source);
    // The chords the outline cuts from the line.
    static void ClipByLine(const double line[3], const ZOList& outline, ZOList& chords);
    static void ClipByLinePooled(const double line[3], ZOList& chords, ZOList& pool, const ZOList& outline);
    // The parts of the segment inside the outline, after out's cursor.
    static void ClipSegment(const ZOList& outline, const Otrezok& segment, ZOList& out);
    static void ClipSegmentPooled(ZOList& pool, const ZOList& outline, const Otrezok& segment, ZOList& out);
    // The unordered boundary of the intersection of two outlines.
    static void IntersectOutlines(const ZOList& a, const ZOList& b, ZOList& out);
    static void IntersectOutlinesPooled(const ZOList& a, const ZOList& b, ZOList& out, ZOList& pool);
    // Grows or shrinks the list to n segments.
    static void SetCount(ZOList& list, int n);
};
// An outline kept with its polygon, the polygon's centre value and its
// diameter (the polygon-set merge).
class ZOList_ext : public ZOList {
public:
    void* polygon = nullptr;
    double centre = 0;
    double diameter = 0;
};
class ZOListList : public TarlList {};

// Arrays of lists made and freed together.
struct TarlListArray {
    static TarlList* Make(int n) { return new TarlList[n > 0 ? n : 0]; }
    static void Free(TarlList* lists) { delete[] lists; }
};

class Predicate1 {
public:
    virtual ~Predicate1() = default;
    virtual bool operator()(const TarlItem* node) const = 0;
};

// Whether a node's info equals a value.
class InfoEQ : public Predicate1 {
public:
    explicit InfoEQ(int32_t v) : value(v) {}
    bool operator()(const TarlItem* node) const override { return node->info == value; }
    int32_t value;
};

}  // namespace gemrender
