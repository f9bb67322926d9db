#pragma once
// A bounded history of undoable steps. Each entry carries its data with an
// undo function and a release function that both take the data; the
// history owns the data through the release function. Main thread only.

#include "KavemApi.h"

#include <vector>

typedef void (*UNDO_FUNCTION)(void* data);

struct UNDO_ENTRY {
    UNDO_FUNCTION release;  // frees data; null: nothing to free
    UNDO_FUNCTION undo;     // runs the step back; null: nothing to run
    const char* text;       // shown in the menus; not owned
    void* data;
};

class KAVEM_API UNDO_HISTORY {
public:
    enum : int { MAX_ENTRIES = 100 };

    UNDO_HISTORY() = default;
    UNDO_HISTORY(const UNDO_HISTORY&) = delete;
    UNDO_HISTORY& operator=(const UNDO_HISTORY&) = delete;
    // Releases every entry as clear does.
    virtual ~UNDO_HISTORY();

    // Appends a copy of the entry; beyond MAX_ENTRIES the oldest is
    // released. Answers the entry count.
    virtual int push(const UNDO_ENTRY& entry);
    // Releases every entry, oldest first; answers the former count.
    virtual int clear();
    // 0 when empty; otherwise removes the newest entry, runs its undo and
    // then its release, and answers 1.
    virtual int undoLast();
    // The entry cursor places from the newest (0 the newest) into out and
    // the cursor advanced: 1; 0 for a cursor outside 0..count-1.
    virtual int peek(UNDO_ENTRY& out, int& cursor);

    // Stores the partner history; answers the previous one.
    UNDO_HISTORY* setLinked(UNDO_HISTORY* other);
    UNDO_HISTORY* linked() const { return linked_; }
    int count() const { return static_cast<int>(entries_.size()); }

private:
    UNDO_HISTORY* linked_ = nullptr;
    std::vector<UNDO_ENTRY> entries_;  // oldest first
};

// An empty history without partner.
KAVEM_API UNDO_HISTORY* NewUndoHistory();
