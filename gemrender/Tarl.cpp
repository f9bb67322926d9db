/*
 * Moves nodes within and between doubly linked lists by relinking pointers, so node addresses stay
 * valid. Outside Sort, links are changed in linkRunAfter and unlinkRun, which keep first, last and
 * count right but leave the cursor to their callers. The callers keep the cursor null exactly when
 * the list is empty, and the bulk moves use that as their test for an empty source. Sort splits
 * with these moves, then merges by rewriting the links itself.
 */
#include "gemrender/Tarl.h"

namespace gemrender {

void TarlList::Clear()
{
    TarlItem* node = first;
    while (node) {
        // The successor is read before the delete frees the link. A node that is itself a list
        // deletes its own nodes through the virtual destructor.
        TarlItem* next = node->next;
        delete node;
        node = next;
    }
    cursor = first = last = nullptr;
    count = 0;
}

// The nodes from a to b must already be joined and n must be their true number, since the run is
// not walked. In an empty list at and after are both null, so first and last are both set.
void TarlList::linkRunAfter(TarlItem* at, TarlItem* a, TarlItem* b, int n)
{
    TarlItem* after = at ? at->next : first;
    a->prev = at;
    b->next = after;
    if (at)
        at->next = a;
    else
        first = a;
    if (after)
        after->prev = b;
    else
        last = b;
    count += n;
}

void TarlList::unlinkRun(TarlItem* a, TarlItem* b, int n)
{
    // The outer neighbours are joined before the run's end links are cleared, because those links
    // are the way to find them.
    if (a->prev)
        a->prev->next = b->next;
    else
        first = b->next;
    if (b->next)
        b->next->prev = a->prev;
    else
        last = a->prev;
    a->prev = nullptr;
    b->next = nullptr;
    count -= n;
}

void TarlList::Append(TarlItem* node)
{
    if (!node)
        return;
    linkRunAfter(last, node, node, 1);
    if (!cursor)
        cursor = node;
}

TarlItem* TarlList::InsertAfterCursor(TarlItem* node)
{
    if (!node)
        return nullptr;
    linkRunAfter(cursor, node, node, 1);
    cursor = node;
    return node;
}

TarlItem* TarlList::unlinkCursor()
{
    TarlItem* node = cursor;
    if (!node)
        return nullptr;
    // The new cursor is chosen first, since unlinking nulls both links of the node. For the list
    // 1, 2, 3 with the cursor on 3 it becomes 2; for a lone node it becomes null.
    cursor = node->next ? node->next : node->prev;
    unlinkRun(node, node, 1);
    return node;
}

void TarlList::MoveCurrentToFront(TarlList& source, TarlList& destination)
{
    if (TarlItem* node = source.unlinkCursor()) {
        destination.linkRunAfter(nullptr, node, node, 1);
        if (!destination.cursor)
            destination.cursor = node;
    }
}

void TarlList::MoveCurrentBefore(TarlList& destination, TarlList& source)
{
    if (TarlItem* node = source.unlinkCursor()) {
        destination.linkRunAfter(destination.cursor ? destination.cursor->prev : nullptr, node, node, 1);
        destination.cursor = node;
    }
}

void TarlList::MoveCurrentAfter(TarlList& destination, TarlList& source)
{
    if (TarlItem* node = source.unlinkCursor())
        destination.InsertAfterCursor(node);
}

void TarlList::MoveCurrentToBack(TarlList& source, TarlList& destination)
{
    if (TarlItem* node = source.unlinkCursor())
        destination.Append(node);
}

void TarlList::UnlinkCurrent(TarlList& list) { delete list.unlinkCursor(); }

TarlItem* TarlList::InsertBeforeCursor(TarlItem* node)
{
    if (!node)
        return nullptr;
    linkRunAfter(cursor ? cursor->prev : nullptr, node, node, 1);
    cursor = node;
    return node;
}

void TarlList::UnlinkKeep(TarlItem* node)
{
    TarlItem* const keep = cursor == node ? nullptr : cursor;
    cursor = node;
    unlinkCursor();
    if (keep)
        cursor = keep;
}

void TarlList::MoveAllTo(TarlList& source, TarlList& destination)
{
    if (&source == &destination || !source.cursor)
        return;
    // Linked in one step from the source's own ends and count, so the cost does not grow with its
    // length. The source must then be emptied, or both lists would delete the same nodes.
    destination.linkRunAfter(destination.last, source.first, source.last, source.count);
    if (!destination.cursor)
        destination.cursor = source.cursor;
    source.cursor = source.first = source.last = nullptr;
    source.count = 0;
}

void TarlList::MoveAllToFront(TarlList& source, TarlList& destination)
{
    if (&source == &destination || !source.cursor)
        return;
    destination.linkRunAfter(nullptr, source.first, source.last, source.count);
    if (!destination.cursor)
        destination.cursor = source.cursor;
    source.cursor = source.first = source.last = nullptr;
    source.count = 0;
}

void TarlList::MoveAllAfterCursor(TarlList& source, TarlList& destination)
{
    if (&source == &destination || !source.cursor)
        return;
    destination.linkRunAfter(destination.cursor, source.first, source.last, source.count);
    // Unlike the other whole-list moves, this one replaces the destination's cursor even when it
    // had one.
    destination.cursor = source.cursor;
    source.cursor = source.first = source.last = nullptr;
    source.count = 0;
}

// The source's cursor may still point into the moved run on return, so each caller resets it next.
void TarlList::moveRun(TarlItem* begin, TarlItem* end, int n, TarlList& destination, bool toFront)
{
    unlinkRun(begin, end, n);
    destination.linkRunAfter(toFront ? nullptr : destination.last, begin, end, n);
    if (!destination.cursor)
        destination.cursor = begin;
}

void TarlList::MoveFirstNToFront(TarlList& source, int n, TarlList& destination)
{
    if (n <= 0 || &source == &destination || !source.cursor)
        return;
    if (n >= source.count) {
        MoveAllToFront(source, destination);
        return;
    }
    // With n = 2, one step makes end the second node. n is below count here, so the source keeps
    // at least one node for its cursor.
    TarlItem* end = source.first;
    for (int i = 1; i < n; ++i)
        end = end->next;
    source.moveRun(source.first, end, n, destination, true);
    source.cursor = source.first;
}

void TarlList::MoveLastNTo(TarlList& source, TarlList& destination, int n)
{
    if (n <= 0 || &source == &destination || !source.cursor)
        return;
    if (n >= source.count) {
        MoveAllTo(source, destination);
        return;
    }
    TarlItem* begin = source.last;
    for (int i = 1; i < n; ++i)
        begin = begin->prev;
    source.moveRun(begin, source.last, n, destination, false);
    source.cursor = source.last;
}

void TarlList::MoveAfterCursorTo(TarlList& source, TarlList& destination)
{
    if (&source == &destination || !source.cursor || source.cursor == source.last)
        return;
    int n = 0;
    for (TarlItem* node = source.cursor->next; node; node = node->next)
        ++n;
    source.moveRun(source.cursor->next, source.last, n, destination, false);
    source.cursor = source.last;
}

// prev, next and info stay, so a list nested in another keeps its place there.
void TarlList::Swap(TarlList& a, TarlList& b)
{
    std::swap(a.cursor, b.cursor);
    std::swap(a.first, b.first);
    std::swap(a.last, b.last);
    std::swap(a.count, b.count);
}

void TarlList::Sort(Less less)
{
    if (count < 2)
        return;
    if (count == 2) {
        // Equal nodes are exchanged too, matching the merge below, which takes from the second
        // half on a tie.
        if (!less(first, last)) {
            TarlItem* a = first;
            TarlItem* b = last;
            a->prev = b;
            a->next = nullptr;
            b->prev = nullptr;
            b->next = a;
            first = b;
            last = a;
        }
        cursor = first;
        return;
    }
    TarlList second;
    cursor = first;
    // Five nodes split into three here and two in second; neither half is ever empty.
    MoveLastNTo(*this, second, count / 2);
    Sort(less);
    second.Sort(less);

    TarlItem* a = first;
    TarlItem* b = second.first;
    const int total = count + second.count;
    first = last = nullptr;
    count = 0;
    // The nodes are now held by a and b alone; second is emptied so that its destructor deletes
    // none of them.
    second.first = second.last = second.cursor = nullptr;
    second.count = 0;
    TarlItem* tail = nullptr;
    auto take = [&](TarlItem*& from) {
        TarlItem* node = from;
        from = from->next;
        node->prev = tail;
        node->next = nullptr;
        if (tail)
            tail->next = node;
        else
            first = node;
        tail = node;
    };
    while (a && b) {
        if (less(a, b))
            take(a);
        else
            take(b);
    }
    while (a)
        take(a);
    while (b)
        take(b);
    last = tail;
    count = total;
    cursor = first;
}

}  // namespace gemrender
