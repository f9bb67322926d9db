/*
 * Implements a doubly linked list that chains the items themselves and keeps pointers to its
 * first, last and current item and a count. Moving, sorting and reordering only rewire links, so
 * pointers to items stay valid. The destructor deletes what is still linked, so an item must be
 * detached from one list before another takes it over. An empty list has three null pointers and a
 * zero count; a filled one has null outer links and a current item, and check() tests these rules.
 * LIST and LIST_STATE share the search helpers.
 */
#include "Geometry/base/List.h"

#include <climits>

// Divides the item's key by value, rounding toward zero: -7 by 2 gives -3. A zero value leaves the
// key as it is.
void KEY_DIVIDE::apply(LIST_ITEM* item)
{
    if (value == 0)
        return;
    // Dividing the smallest int by -1 overflows, which is undefined for signed division. Negating
    // in unsigned arithmetic wraps instead, and that one key keeps its value.
    if (value == -1)
        item->key = static_cast<int>(0u - static_cast<uint32_t>(item->key));
    else
        item->key /= value;
}

namespace {

// Walks from first to last (or back) without relying on the last item's
// outer link, so that it also serves LIST_STATE copies.
inline LIST_ITEM* after(LIST_ITEM* p, const LIST_ITEM* last) { return p == last ? nullptr : p->nextPtr; }
inline LIST_ITEM* before(LIST_ITEM* p, const LIST_ITEM* first) { return p == first ? nullptr : p->prevPtr; }

// An empty range has a null first, so the loop does not start and the count is 0.
int countIn(LIST_ITEM* first, LIST_ITEM* last, const ITEM_TEST& test)
{
    int n = 0;
    for (LIST_ITEM* p = first; p; p = after(p, last))
        if (test.test(p))
            ++n;
    return n;
}

LIST_ITEM* findForward(LIST_ITEM* first, LIST_ITEM* last, const ITEM_TEST& test)
{
    for (LIST_ITEM* p = first; p; p = after(p, last))
        if (test.test(p))
            return p;
    return nullptr;
}

LIST_ITEM* findBackward(LIST_ITEM* first, LIST_ITEM* last, const ITEM_TEST& test)
{
    for (LIST_ITEM* p = last; p; p = before(p, first))
        if (test.test(p))
            return p;
    return nullptr;
}

// Compares addresses only and never reads through item, so a pointer to an item of another list,
// or null, simply gives false.
bool containsIn(LIST_ITEM* first, LIST_ITEM* last, const LIST_ITEM* item)
{
    for (LIST_ITEM* p = first; p; p = after(p, last))
        if (p == item)
            return true;
    return false;
}

// The first item with the smallest key (largest when greatest is set).
LIST_ITEM* extremeKey(LIST_ITEM* first, LIST_ITEM* last, uint32_t size, bool greatest)
{
    // Covers the empty list, where first is null and null is returned, and the single item, which
    // needs no comparison.
    if (size < 2)
        return first;
    LIST_ITEM* best = first;
    // The comparison is strict, so a later item with an equal key does not replace best. Keys 3,
    // 1, 1 give the second item as the minimum.
    for (LIST_ITEM* p = after(first, last); p; p = after(p, last))
        if (greatest ? p->key > best->key : p->key < best->key)
            best = p;
    return best;
}

// Chains built while items are distributed.
struct Chain {
    LIST_ITEM* head = nullptr;
    LIST_ITEM* tail = nullptr;

    // Overwrites both links of p, so a caller walking the old list must read the neighbour of p
    // before this call.
    void append(LIST_ITEM* p)
    {
        p->prevPtr = tail;
        p->nextPtr = nullptr;
        if (tail)
            tail->nextPtr = p;
        else
            head = p;
        tail = p;
    }
    // Mirror of append, for walks that run from last to first: prepending in that direction
    // restores the original order.
    void prepend(LIST_ITEM* p)
    {
        p->nextPtr = head;
        p->prevPtr = nullptr;
        if (head)
            head->prevPtr = p;
        else
            tail = p;
        head = p;
    }
};

}  // namespace

// --- construction ---------------------------------------------------------

LIST::~LIST() { deleteAll(); }

// Frees every linked item and leaves a valid empty list that can be filled again.
LIST& LIST::deleteAll()
{
    LIST_ITEM* p = fPtr;
    while (p) {
        // The successor must be read before the delete, since p's links are gone afterwards.
        LIST_ITEM* next = after(p, lPtr);
        delete p;
        p = next;
    }
    return forget();
}

// Empties the list without deleting anything. The items keep their links, and whoever calls this
// must already have them in hand or in another list, or they are lost to the destructor.
LIST& LIST::forget()
{
    cPtr = fPtr = lPtr = nullptr;
    listSize = 0;
    return *this;
}

// --- linking --------------------------------------------------------------

void LIST::linkBefore(LIST_ITEM* pos, LIST_ITEM* item)
{
    // Item takes over pos's old predecessor first; once pos->prevPtr is overwritten below, that
    // neighbour could no longer be reached from pos. pos must be an item of this list, and cPtr is
    // not touched.
    item->prevPtr = pos->prevPtr;
    item->nextPtr = pos;
    if (pos->prevPtr)
        pos->prevPtr->nextPtr = item;
    else
        fPtr = item;
    pos->prevPtr = item;
    ++listSize;
}

// Null is ignored. In a filled list the current item stays current.
LIST& LIST::addFirst(LIST_ITEM* item)
{
    if (!item)
        return *this;
    if (!listSize)
        linkOnly(item);
    else
        linkBefore(fPtr, item);
    return *this;
}

// Unlike addFirst, this makes the new item current, so repeated calls build the items up in
// reverse: inserting X and then Y before C gives Y X C.
LIST& LIST::insertBefore(LIST_ITEM* item)
{
    if (!item)
        return *this;
    if (!listSize) {
        linkOnly(item);
    } else {
        linkBefore(cPtr, item);
        cPtr = item;
    }
    return *this;
}

LIST& LIST::addLast(LIST_ITEM* item)
{
    if (!item)
        return *this;
    if (!listSize)
        linkOnly(item);
    else
        linkAfter(lPtr, item);
    return *this;
}

// --- removing -------------------------------------------------------------

LIST_ITEM* LIST::removeFirst()
{
    LIST_ITEM* item = fPtr;
    if (!listSize)
        return nullptr;
    // With one item all three pointers refer to it, so the list is reset as a whole. Past this
    // point item->nextPtr is known to be non-null.
    if (listSize == 1) {
        forget();
        return item;
    }
    fPtr = item->nextPtr;
    fPtr->prevPtr = nullptr;
    // The current item must stay inside the list, so it passes to the new first item. The removed
    // item goes to the caller, and its nextPtr is not cleared.
    if (cPtr == item)
        cPtr = fPtr;
    --listSize;
    return item;
}

LIST_ITEM* LIST::removeLast()
{
    LIST_ITEM* item = lPtr;
    if (!listSize)
        return nullptr;
    if (listSize == 1) {
        forget();
        return item;
    }
    // At least two items are left here, so the predecessor exists and becomes the new end.
    lPtr = item->prevPtr;
    lPtr->nextPtr = nullptr;
    if (cPtr == item)
        cPtr = lPtr;
    --listSize;
    return item;
}

// Unlinks the current item and hands it to the caller; null when the list is empty.
LIST_ITEM* LIST::removeCurrent()
{
    LIST_ITEM* item = cPtr;
    if (!listSize)
        return nullptr;
    if (listSize == 1) {
        forget();
        return item;
    }
    LIST_ITEM* prev = item->prevPtr;
    LIST_ITEM* next = item->nextPtr;
    if (prev)
        prev->nextPtr = next;
    else
        fPtr = next;
    if (next)
        next->prevPtr = prev;
    else
        lPtr = prev;
    // The successor becomes current, or the predecessor when the last item was removed. In A B C,
    // removing B selects C, while removing C selects B.
    cPtr = next ? next : prev;
    --listSize;
    return item;
}

LIST& LIST::deleteCurrent()
{
    // On an empty list removeCurrent returns null, and deleting null does nothing.
    delete removeCurrent();
    return *this;
}

// Goes through cPtr, so the former current item is not restored: afterwards the neighbour of the
// deleted item is current. The item must belong to this list.
LIST& LIST::deleteItem(LIST_ITEM* item)
{
    if (item) {
        cPtr = item;
        deleteCurrent();
    }
    return *this;
}

// --- walking and searching ------------------------------------------------

LIST_ITEM* LIST::next()
{
    // At the last item null is returned and cPtr stays there, so a loop that runs until null ends
    // with the last item current.
    if (!listSize || cPtr == lPtr)
        return nullptr;
    return cPtr = cPtr->nextPtr;
}

LIST_ITEM* LIST::prev()
{
    if (!listSize || cPtr == fPtr)
        return nullptr;
    return cPtr = cPtr->prevPtr;
}

// Wraps from the last item to the first and gives null only for an empty list, so a loop over it
// needs its own stopping test.
LIST_ITEM* LIST::nextCyclic()
{
    if (!listSize)
        return nullptr;
    return cPtr = cPtr == lPtr ? fPtr : cPtr->nextPtr;
}

LIST_ITEM* LIST::prevCyclic()
{
    if (!listSize)
        return nullptr;
    return cPtr = cPtr == fPtr ? lPtr : cPtr->prevPtr;
}

LIST_ITEM* LIST::findFirst(const ITEM_TEST& test) const { return findForward(fPtr, lPtr, test); }
LIST_ITEM* LIST::findLast(const ITEM_TEST& test) const { return findBackward(fPtr, lPtr, test); }

// The current item changes only on a match; a failed search leaves the position as it was.
bool LIST::selectFirst(const ITEM_TEST& test)
{
    LIST_ITEM* p = findFirst(test);
    if (p)
        cPtr = p;
    return p != nullptr;
}

bool LIST::selectLast(const ITEM_TEST& test)
{
    LIST_ITEM* p = findLast(test);
    if (p)
        cPtr = p;
    return p != nullptr;
}

int LIST::countIf(const ITEM_TEST& test) const { return countIn(fPtr, lPtr, test); }
bool LIST::contains(const LIST_ITEM* item) const { return containsIn(fPtr, lPtr, item); }
LIST_ITEM* LIST::minKey() const { return extremeKey(fPtr, lPtr, listSize, false); }
LIST_ITEM* LIST::maxKey() const { return extremeKey(fPtr, lPtr, listSize, true); }

// The step to the next item reads p's links after apply has run, so the action may change the
// item's key but must not delete, unlink or move the item.
LIST& LIST::forEach(ITEM_ACTION& action)
{
    for (LIST_ITEM* p = fPtr; p; p = after(p, lPtr))
        action.apply(p);
    return *this;
}

LIST& LIST::forEachReverse(ITEM_ACTION& action)
{
    for (LIST_ITEM* p = lPtr; p; p = before(p, fPtr))
        action.apply(p);
    return *this;
}

// Test and action alternate item by item, so an action's effect on shared data is visible to the
// tests of later items.
LIST& LIST::forEachIf(const ITEM_TEST& test, ITEM_ACTION& action)
{
    for (LIST_ITEM* p = fPtr; p; p = after(p, lPtr))
        if (test.test(p))
            action.apply(p);
    return *this;
}

LIST& LIST::forEachIfReverse(const ITEM_TEST& test, ITEM_ACTION& action)
{
    for (LIST_ITEM* p = lPtr; p; p = before(p, fPtr))
        if (test.test(p))
            action.apply(p);
    return *this;
}

LIST& LIST::setAllKeys(int value)
{
    for (LIST_ITEM* p = fPtr; p; p = after(p, lPtr))
        p->key = value;
    return *this;
}

// --- moving the current item ----------------------------------------------

LIST& LIST::moveCurrentToFront(LIST& dest)
{
    // The argument is evaluated before addFirst starts, so the item is already unlinked when it is
    // linked again. This also lets dest be this list.
    if (listSize)
        dest.addFirst(removeCurrent());
    return *this;
}

LIST& LIST::moveCurrentBefore(LIST& dest)
{
    // In dest the moved item becomes current; here the current item passes to a neighbour as
    // removeCurrent decides.
    if (listSize)
        dest.insertBefore(removeCurrent());
    return *this;
}

LIST& LIST::moveCurrentAfter(LIST& dest)
{
    if (listSize)
        dest.insertAfter(removeCurrent());
    return *this;
}

LIST& LIST::moveCurrentToEnd(LIST& dest)
{
    if (listSize)
        dest.addLast(removeCurrent());
    return *this;
}

// --- moving all items -----------------------------------------------------

// This (empty) list takes over source's state; source is left empty.
void LIST::takeState(LIST& source)
{
    cPtr = source.cPtr;
    fPtr = source.fPtr;
    lPtr = source.lPtr;
    listSize = source.listSize;
    source.forget();
}

// Splices the whole chain in constant time, whatever its length. The order is kept, and a filled
// dest keeps its own current item.
LIST& LIST::moveAllToFront(LIST& dest)
{
    // Moving a list onto itself must stop here, as the splice would close the chain into a ring
    // and forget() would then lose it.
    if (!listSize || &dest == this)
        return *this;
    if (!dest.listSize) {
        dest.takeState(*this);
        return *this;
    }
    lPtr->nextPtr = dest.fPtr;
    dest.fPtr->prevPtr = lPtr;
    dest.fPtr = fPtr;
    dest.listSize += listSize;
    forget();
    return *this;
}

LIST& LIST::moveAllBeforeCurrent(LIST& dest)
{
    if (!listSize || &dest == this)
        return *this;
    if (!dest.listSize) {
        dest.takeState(*this);
        return *this;
    }
    LIST_ITEM* pos = dest.cPtr;
    // Both outer links of the moved chain are joined around pos. The link to pos's predecessor has
    // to be made before pos->prevPtr is overwritten.
    fPtr->prevPtr = pos->prevPtr;
    if (pos->prevPtr)
        pos->prevPtr->nextPtr = fPtr;
    else
        dest.fPtr = fPtr;
    lPtr->nextPtr = pos;
    pos->prevPtr = lPtr;
    // Here dest takes over the current item of the moved list, unlike the moves to front and end.
    dest.cPtr = cPtr;
    dest.listSize += listSize;
    forget();
    return *this;
}

LIST& LIST::moveAllAfterCurrent(LIST& dest)
{
    if (!listSize || &dest == this)
        return *this;
    if (!dest.listSize) {
        dest.takeState(*this);
        return *this;
    }
    LIST_ITEM* pos = dest.cPtr;
    // The chain's tail takes pos's old successor before pos->nextPtr is redirected to the chain's
    // head. With dest A B, current A, and moved X Y, the result is A X Y B.
    lPtr->nextPtr = pos->nextPtr;
    if (pos->nextPtr)
        pos->nextPtr->prevPtr = lPtr;
    else
        dest.lPtr = lPtr;
    fPtr->prevPtr = pos;
    pos->nextPtr = fPtr;
    dest.cPtr = cPtr;
    dest.listSize += listSize;
    forget();
    return *this;
}

LIST& LIST::moveAllToEnd(LIST& dest)
{
    if (!listSize || &dest == this)
        return *this;
    if (!dest.listSize) {
        dest.takeState(*this);
        return *this;
    }
    fPtr->prevPtr = dest.lPtr;
    dest.lPtr->nextPtr = fPtr;
    dest.lPtr = lPtr;
    dest.listSize += listSize;
    forget();
    return *this;
}

// The take methods are the move methods seen from the receiver: other ends up empty, and this list
// is returned for chaining.
LIST& LIST::takeAllToFront(LIST& other)
{
    other.moveAllToFront(*this);
    return *this;
}

LIST& LIST::takeAllBeforeCurrent(LIST& other)
{
    other.moveAllBeforeCurrent(*this);
    return *this;
}

LIST& LIST::takeAllAfterCurrent(LIST& other)
{
    other.moveAllAfterCurrent(*this);
    return *this;
}

LIST& LIST::takeAllToEnd(LIST& other)
{
    other.moveAllToEnd(*this);
    return *this;
}

// --- moving some items ----------------------------------------------------

LIST& LIST::moveFirstItems(uint32_t n, LIST& dest)
{
    if (n == 0 || !listSize || &dest == this)
        return *this;
    if (n >= listSize)
        return moveAllToFront(dest);
    LIST_ITEM* first = fPtr;
    LIST_ITEM* last = first;
    // Starting from the first item, n - 1 steps reach the last one to move. For n = 2 in A B C D,
    // last is B and C D remain.
    for (uint32_t i = 1; i < n; ++i)
        last = last->nextPtr;
    fPtr = last->nextPtr;
    fPtr->prevPtr = nullptr;
    // The old current item may be among those moved, so the current position is always reset to
    // the new first item.
    cPtr = fPtr;
    listSize -= n;
    if (!dest.listSize) {
        // Without a chain to join, the block's end must be cut off from the items left behind. Its
        // head already has a null prevPtr, since it was this list's first.
        last->nextPtr = nullptr;
        dest.fPtr = dest.cPtr = first;
        dest.lPtr = last;
    } else {
        last->nextPtr = dest.fPtr;
        dest.fPtr->prevPtr = last;
        dest.fPtr = first;
    }
    dest.listSize += n;
    return *this;
}

LIST& LIST::moveLastItems(uint32_t n, LIST& dest)
{
    if (n == 0 || !listSize || &dest == this)
        return *this;
    if (n >= listSize)
        return moveAllToEnd(dest);
    LIST_ITEM* last = lPtr;
    LIST_ITEM* first = last;
    for (uint32_t i = 1; i < n; ++i)
        first = first->prevPtr;
    // Since n is below listSize, a predecessor exists. For n = 2 in A B C D, first is C, and A B
    // remain with B current.
    lPtr = first->prevPtr;
    lPtr->nextPtr = nullptr;
    cPtr = lPtr;
    listSize -= n;
    if (!dest.listSize) {
        first->prevPtr = nullptr;
        dest.fPtr = dest.cPtr = first;
        dest.lPtr = last;
    } else {
        first->prevPtr = dest.lPtr;
        dest.lPtr->nextPtr = first;
        dest.lPtr = last;
    }
    dest.listSize += n;
    return *this;
}

// The current item stays and becomes the last one; nothing moves when it already is.
LIST& LIST::moveAfterCurrentToEnd(LIST& dest)
{
    if (!listSize || cPtr == lPtr || &dest == this)
        return *this;
    LIST_ITEM* first = cPtr->nextPtr;
    LIST_ITEM* last = lPtr;
    uint32_t n = 0;
    // The block has to be counted, because the position of the current item is not stored and both
    // sizes depend on it.
    for (LIST_ITEM* p = first; p; p = after(p, last))
        ++n;
    lPtr = cPtr;
    lPtr->nextPtr = nullptr;
    listSize -= n;
    if (!dest.listSize) {
        first->prevPtr = nullptr;
        dest.fPtr = dest.cPtr = first;
        dest.lPtr = last;
    } else {
        first->prevPtr = dest.lPtr;
        dest.lPtr->nextPtr = first;
        dest.lPtr = last;
    }
    dest.listSize += n;
    return *this;
}

// --- moving the items that pass a test ------------------------------------

void LIST::moveIf(const ITEM_TEST& test, LIST& dest, Place place, bool reverseWalk)
{
    if (!listSize)
        return;
    // Distribute the items over two chains in one walk; each chain keeps
    // the list's order whichever way the walk goes.
    Chain pass, fail;
    uint32_t passed = 0;
    if (!reverseWalk) {
        for (LIST_ITEM* p = fPtr; p;) {
            // The neighbour is fetched first because append rewrites p's links.
            LIST_ITEM* next = after(p, lPtr);
            if (test.test(p)) {
                pass.append(p);
                ++passed;
            } else {
                fail.append(p);
            }
            p = next;
        }
    } else {
        for (LIST_ITEM* p = lPtr; p;) {
            LIST_ITEM* prev = before(p, fPtr);
            if (test.test(p)) {
                pass.prepend(p);
                ++passed;
            } else {
                fail.prepend(p);
            }
            p = prev;
        }
    }
    if (!passed) {
        // The failing chain is the list as it was.
        return;
    }
    // Within one list this is a partition: the two chains are joined again, the passing one first
    // for Front and last for End. Size and current item stay, since no item leaves.
    if (&dest == this) {
        Chain& a = place == Place::End ? fail : pass;
        Chain& b = place == Place::End ? pass : fail;
        // An empty chain has no tail or head to link, so the other chain alone becomes the list.
        if (!a.head) {
            fPtr = b.head;
            lPtr = b.tail;
        } else if (!b.head) {
            fPtr = a.head;
            lPtr = a.tail;
        } else {
            a.tail->nextPtr = b.head;
            b.head->prevPtr = a.tail;
            fPtr = a.head;
            lPtr = b.tail;
        }
        return;
    }
    fPtr = fail.head;
    lPtr = fail.tail;
    listSize -= passed;
    // The former current item may have moved, so a new one is chosen from those left: the first
    // for a reverse walk to the front, otherwise the last.
    if (!listSize)
        cPtr = nullptr;
    else
        cPtr = place == Place::Front && reverseWalk ? fPtr : lPtr;
    // Only an empty dest gets a new current item; a filled one keeps its own.
    if (!dest.listSize) {
        dest.fPtr = pass.head;
        dest.lPtr = pass.tail;
        dest.cPtr = place == Place::End ? pass.head : pass.tail;
    } else if (place == Place::End) {
        pass.head->prevPtr = dest.lPtr;
        dest.lPtr->nextPtr = pass.head;
        dest.lPtr = pass.tail;
    } else {
        pass.tail->nextPtr = dest.fPtr;
        dest.fPtr->prevPtr = pass.tail;
        dest.fPtr = pass.head;
    }
    dest.listSize += passed;
}

LIST& LIST::moveIfToEnd(const ITEM_TEST& test, LIST& dest)
{
    moveIf(test, dest, Place::End, false);
    return *this;
}

LIST& LIST::moveIfToEndReverse(const ITEM_TEST& test, LIST& dest)
{
    moveIf(test, dest, Place::End, true);
    return *this;
}

LIST& LIST::moveIfToFront(const ITEM_TEST& test, LIST& dest)
{
    moveIf(test, dest, Place::Front, false);
    return *this;
}

LIST& LIST::moveIfToFrontReverse(const ITEM_TEST& test, LIST& dest)
{
    moveIf(test, dest, Place::Front, true);
    return *this;
}

// --- reordering -----------------------------------------------------------

LIST& LIST::reverse()
{
    for (LIST_ITEM* p = fPtr; p;) {
        LIST_ITEM* next = after(p, lPtr);
        LIST_ITEM* t = p->prevPtr;
        p->prevPtr = p->nextPtr;
        p->nextPtr = t;
        p = next;
    }
    LIST_ITEM* t = fPtr;
    fPtr = lPtr;
    lPtr = t;
    return *this;
}

// Closes the chain into a ring and cuts it open just before item, so the cyclic order is kept: A B
// C D rotated to C gives C D A B. The item must belong to this list; the current item is
// unchanged.
LIST& LIST::rotateToFirst(LIST_ITEM* item)
{
    if (!listSize || item == fPtr)
        return *this;
    lPtr->nextPtr = fPtr;
    fPtr->prevPtr = lPtr;
    // Item is not the first here, so its predecessor exists and becomes the new end.
    lPtr = item->prevPtr;
    lPtr->nextPtr = nullptr;
    item->prevPtr = nullptr;
    fPtr = item;
    return *this;
}

LIST& LIST::rotateToLast(LIST_ITEM* item)
{
    if (!listSize || item == lPtr)
        return *this;
    lPtr->nextPtr = fPtr;
    fPtr->prevPtr = lPtr;
    // Item is not the last, so its successor exists and becomes the new start. A B C D rotated to
    // B gives C D A B.
    fPtr = item->nextPtr;
    fPtr->prevPtr = nullptr;
    item->nextPtr = nullptr;
    lPtr = item;
    return *this;
}

// Exchanges the places of two items of this list; cPtr is left alone.
void LIST::exchangePlaces(LIST_ITEM* a, LIST_ITEM* b)
{
    if (a == b)
        return;
    // Puts two neighbours into list order, so that the block below has to handle only a directly
    // before b.
    if (b->nextPtr == a) {
        LIST_ITEM* t = a;
        a = b;
        b = t;
    }
    // Neighbours need their own case: with the general exchange below, b would receive a's old
    // nextPtr, which is b itself.
    if (a->nextPtr == b) {
        LIST_ITEM* p = a->prevPtr;
        LIST_ITEM* n = b->nextPtr;
        b->prevPtr = p;
        b->nextPtr = a;
        a->prevPtr = b;
        a->nextPtr = n;
        if (p)
            p->nextPtr = b;
        else
            fPtr = b;
        if (n)
            n->prevPtr = a;
        else
            lPtr = a;
        return;
    }
    // All four outer neighbours are read before any link changes. A null neighbour means that the
    // item stood at an end, so fPtr or lPtr is updated instead.
    LIST_ITEM* ap = a->prevPtr;
    LIST_ITEM* an = a->nextPtr;
    LIST_ITEM* bp = b->prevPtr;
    LIST_ITEM* bn = b->nextPtr;
    a->prevPtr = bp;
    a->nextPtr = bn;
    b->prevPtr = ap;
    b->nextPtr = an;
    if (ap)
        ap->nextPtr = b;
    else
        fPtr = b;
    if (an)
        an->prevPtr = b;
    else
        lPtr = b;
    if (bp)
        bp->nextPtr = a;
    else
        fPtr = a;
    if (bn)
        bn->prevPtr = a;
    else
        lPtr = a;
}

LIST& LIST::swapFirstAndLast()
{
    if (listSize < 2)
        return *this;
    LIST_ITEM* first = fPtr;
    LIST_ITEM* last = lPtr;
    exchangePlaces(first, last);
    // The current position is kept rather than the current item: if it was at one end, it now
    // names the item that arrived there.
    if (cPtr == first)
        cPtr = last;
    else if (cPtr == last)
        cPtr = first;
    return *this;
}

LIST& LIST::swapCurrentWithLast()
{
    if (!listSize || cPtr == lPtr)
        return *this;
    // Saved beforehand because exchangePlaces changes lPtr. The current place stays the same and
    // now holds the former last item.
    LIST_ITEM* arriving = lPtr;
    exchangePlaces(cPtr, lPtr);
    cPtr = arriving;
    return *this;
}

LIST& LIST::swapCurrentWithFirst()
{
    if (!listSize || cPtr == fPtr)
        return *this;
    LIST_ITEM* arriving = fPtr;
    exchangePlaces(cPtr, fPtr);
    cPtr = arriving;
    return *this;
}

// Trades the current items of two lists, each taking the other's exact place and becoming current
// there. The sizes stay equal to what they were; nothing happens if either list is empty.
LIST& LIST::swapCurrent(LIST& other)
{
    if (&other == this || !listSize || !other.listSize)
        return *this;
    LIST_ITEM* a = cPtr;
    LIST_ITEM* b = other.cPtr;
    // The items lie in different lists, so they cannot be neighbours and the adjacent case of
    // exchangePlaces does not arise.
    LIST_ITEM* ap = a->prevPtr;
    LIST_ITEM* an = a->nextPtr;
    LIST_ITEM* bp = b->prevPtr;
    LIST_ITEM* bn = b->nextPtr;

    a->prevPtr = bp;
    a->nextPtr = bn;
    if (bp)
        bp->nextPtr = a;
    else
        other.fPtr = a;
    if (bn)
        bn->prevPtr = a;
    else
        other.lPtr = a;

    b->prevPtr = ap;
    b->nextPtr = an;
    if (ap)
        ap->nextPtr = b;
    else
        fPtr = b;
    if (an)
        an->prevPtr = b;
    else
        lPtr = b;

    cPtr = b;
    other.cPtr = a;
    return *this;
}

// Exchanges only the four fields of the lists, so it takes constant time and no item is touched.
LIST& LIST::swap(LIST& other)
{
    LIST_ITEM* c = cPtr;
    LIST_ITEM* f = fPtr;
    LIST_ITEM* l = lPtr;
    uint32_t n = listSize;
    cPtr = other.cPtr;
    fPtr = other.fPtr;
    lPtr = other.lPtr;
    listSize = other.listSize;
    other.cPtr = c;
    other.fPtr = f;
    other.lPtr = l;
    other.listSize = n;
    return *this;
}

// --- sorting --------------------------------------------------------------

// Splits off the second half into a local list, sorts both halves and
// merges them; ties take the item of the first half, so the sort is stable.
template <class Pred>
void LIST::mergeSort(const Pred& mayStayBefore)
{
    if (listSize < 2)
        return;
    if (listSize == 2) {
        if (!mayStayBefore(fPtr, lPtr))
            exchangePlaces(fPtr, lPtr);
        return;
    }
    LIST second;
    // For five items this moves two and keeps three, so both halves are non-empty and smaller than
    // the whole.
    moveLastItems(listSize / 2, second);
    mergeSort(mayStayBefore);
    second.mergeSort(mayStayBefore);

    // The ends are noted now because the merge relinks the items while fPtr and lPtr still
    // describe the first half.
    LIST_ITEM* endA = lPtr;
    LIST_ITEM* endB = second.lPtr;
    LIST_ITEM* a = fPtr;
    LIST_ITEM* b = second.fPtr;
    Chain merged;
    while (a && b) {
        if (mayStayBefore(a, b)) {
            LIST_ITEM* next = after(a, endA);
            merged.append(a);
            a = next;
        } else {
            LIST_ITEM* next = after(b, endB);
            merged.append(b);
            b = next;
        }
    }
    // The loop stops as soon as one half runs out, so exactly one of a and b is left. Its
    // remaining items are already chained and sorted, and joining its head is enough.
    LIST_ITEM* rest = a ? a : b;
    merged.tail->nextPtr = rest;
    rest->prevPtr = merged.tail;
    fPtr = merged.head;
    lPtr = a ? endA : endB;
    listSize += second.listSize;
    // Needed before second goes out of scope: its destructor would otherwise delete items that are
    // now part of this list.
    second.forget();
}

LIST& LIST::sortByKey()
{
    // Written as "b is not smaller than a", so equal keys answer true and keep their order.
    mergeSort([](const LIST_ITEM* a, const LIST_ITEM* b) { return !(b->key < a->key); });
    return *this;
}

LIST& LIST::sortByKeyDescending()
{
    mergeSort([](const LIST_ITEM* a, const LIST_ITEM* b) { return !(b->key > a->key); });
    return *this;
}

// inOrder should answer true for equal items: a false answer makes the merge take the item of the
// second half first, and equal items change places.
LIST& LIST::sort(InOrder inOrder)
{
    mergeSort([inOrder](const LIST_ITEM* a, const LIST_ITEM* b) { return inOrder(a, b); });
    return *this;
}

LIST& LIST::sortBy(const ITEM_ORDER& order)
{
    mergeSort([&order](const LIST_ITEM* a, const LIST_ITEM* b) { return order.inOrder(a, b); });
    return *this;
}

// --- checking -------------------------------------------------------------

const char* LIST::check() const
{
    if (listSize == 0) {
        if (fPtr)
            return "listSize == 0 && fPtr != 0";
        if (cPtr)
            return "listSize == 0 && cPtr != 0";
        if (lPtr)
            return "listSize == 0 && lPtr != 0";
        return nullptr;
    }
    if (!fPtr)
        return "listSize > 0 && fPtr == 0";
    if (!cPtr)
        return "listSize > 0 && cPtr == 0";
    if (!lPtr)
        return "listSize > 0 && lPtr == 0";
    // The outer links must be null, because linkBefore and removeCurrent recognise the ends of the
    // list by them.
    if (fPtr->prevPtr)
        return "fPtr->prevPtr != 0";
    if (lPtr->nextPtr)
        return "lPtr->nextPtr != 0";
    if (listSize == 1) {
        if (fPtr != cPtr)
            return "listSize == 1 && fPtr != cPtr";
        if (cPtr != lPtr)
            return "listSize == 1 && cPtr != lPtr";
        if (lPtr != fPtr)
            return "listSize == 1 && lPtr != fPtr";
        return nullptr;
    }
    if (!fPtr->nextPtr)
        return "listSize > 1 && fPtr->nextPtr == 0";
    if (!lPtr->prevPtr)
        return "listSize > 1 && lPtr->prevPtr == 0";
    if (fPtr == lPtr)
        return "listSize > 1 && fPtr == lPtr";
    if (listSize == 2) {
        // With two items the current one must be the first or the last.
        if (fPtr != cPtr && cPtr != lPtr)
            return "listSize == 2 && fPtr != cPtr && cPtr != lPtr";
        if (fPtr->nextPtr != lPtr)
            return "listSize == 2 && fPtr->nextPtr != lPtr";
        if (lPtr->prevPtr != fPtr)
            return "listSize == 2 && lPtr->prevPtr != fPtr";
        return nullptr;
    }
    const LIST_ITEM* p = fPtr;
    uint32_t i = 1;
    // Takes at most listSize - 1 steps, so it ends even if damaged links form a ring. Reaching
    // lPtr early means the count is too large for the chain.
    while (i < listSize) {
        if (p == lPtr)
            return "p == lPtr && i < listSize";
        // Tested before the back link below, which is read through nextPtr.
        if (!p->nextPtr)
            return "p->nextPtr == 0 && p != lPtr";
        if (p->nextPtr == fPtr)
            return "p->nextPtr == fPtr";
        if (p->nextPtr->prevPtr != p)
            return "p->nextPtr->prevPtr != p";
        ++i;
        p = p->nextPtr;
    }
    // The count is used up without arriving at lPtr, so the chain is longer than listSize says or
    // leads elsewhere.
    if (p != lPtr)
        return "p != lPtr && i == listSize";
    return nullptr;
}

// --- LIST_STATE -----------------------------------------------------------

LIST_ITEM* LIST_STATE::next()
{
    if (!cPtr || cPtr == lPtr)
        return nullptr;
    cPtr = cPtr->nextPtr;
    return cPtr;
}

int LIST_STATE::countIf(const ITEM_TEST& test) const { return countIn(fPtr, lPtr, test); }
LIST_ITEM* LIST_STATE::findFirst(const ITEM_TEST& test) const { return findForward(fPtr, lPtr, test); }
LIST_ITEM* LIST_STATE::findLast(const ITEM_TEST& test) const { return findBackward(fPtr, lPtr, test); }

// As in LIST, only a match moves cPtr, here that of the state.
bool LIST_STATE::selectFirst(const ITEM_TEST& test)
{
    LIST_ITEM* p = findFirst(test);
    if (p)
        cPtr = p;
    return p != nullptr;
}

bool LIST_STATE::selectLast(const ITEM_TEST& test)
{
    LIST_ITEM* p = findLast(test);
    if (p)
        cPtr = p;
    return p != nullptr;
}

LIST_ITEM* LIST_STATE::minKey() const { return extremeKey(fPtr, lPtr, listSize, false); }
LIST_ITEM* LIST_STATE::maxKey() const { return extremeKey(fPtr, lPtr, listSize, true); }
bool LIST_STATE::contains(const LIST_ITEM* item) const { return containsIn(fPtr, lPtr, item); }
