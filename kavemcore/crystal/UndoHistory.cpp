/*
 * Keeps undo steps in a vector from oldest to newest, dropping from the front when it is full and
 * undoing from the back. An entry leaves the vector before its callbacks run, so a callback that
 * calls back into the history no longer finds it there.
 */
#include "crystal/UndoHistory.h"

#include <cstddef>

namespace {

void Release(const UNDO_ENTRY& entry)
{
    if (entry.release)
        entry.release(entry.data);
}

}  // namespace

UNDO_HISTORY::~UNDO_HISTORY()
{
    clear();
}

int UNDO_HISTORY::push(const UNDO_ENTRY& entry)
{
    entries_.push_back(entry);
    while (entries_.size() > MAX_ENTRIES) {
        const UNDO_ENTRY oldest = entries_.front();
        entries_.erase(entries_.begin());
        Release(oldest);
    }
    return count();
}

int UNDO_HISTORY::clear()
{
    std::vector<UNDO_ENTRY> released;
    // The swap empties the history first, so an entry pushed by a release function stays in
    // entries_ and is not part of this loop.
    released.swap(entries_);
    for (const UNDO_ENTRY& entry : released)
        Release(entry);
    return static_cast<int>(released.size());
}

int UNDO_HISTORY::undoLast()
{
    if (entries_.empty())
        return 0;
    const UNDO_ENTRY newest = entries_.back();
    entries_.pop_back();
    if (newest.undo)
        newest.undo(newest.data);
    Release(newest);
    return 1;
}

int UNDO_HISTORY::peek(UNDO_ENTRY& out, int& cursor)
{
    if (cursor < 0 || cursor >= count())
        return 0;
    out = entries_[entries_.size() - 1 - static_cast<size_t>(cursor)];
    ++cursor;
    return 1;
}

UNDO_HISTORY* UNDO_HISTORY::setLinked(UNDO_HISTORY* other)
{
    UNDO_HISTORY* previous = linked_;
    linked_ = other;
    return previous;
}

UNDO_HISTORY* NewUndoHistory()
{
    return new UNDO_HISTORY();
}
