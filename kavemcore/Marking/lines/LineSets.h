#pragma once
// Groups of burn lines drawn together (LINE_SET) and the ordered list of
// such groups a drawing works through (LINE_SET_LIST). The list owns its
// sets and, through them, their lines.

#include "KavemApi.h"
#include "Marking/lines/BurnLine.h"
#include "glue_vc/PtrArray.h"

class KAVEM_API LINE_SET {
public:
    // Style index -1 (none given), no lines, totals 0.
    LINE_SET() = default;
    explicit LINE_SET(int styleIndex) : styleIndex_(styleIndex) {}
    LINE_SET(const LINE_SET&) = delete;
    LINE_SET& operator=(const LINE_SET&) = delete;
    // Frees the array, not the lines (the list that holds the set does).
    ~LINE_SET() = default;

    // The style or speed index of the group; -1 first prints "Line speed
    // is not initial\n".
    int styleIndex() const;
    // The same without the message.
    int storedStyleIndex() const { return styleIndex_; }
    void setStyleIndex(int index) { styleIndex_ = index; }

    // BURN_LINE pointers in drawing order.
    PtrArray lines;
    // Estimated drawing time, then the mark run's two totals.
    double totals[3] = {0, 0, 0};

private:
    int styleIndex_ = -1;
};

// Frees every BURN_LINE of the array and empties it.
KAVEM_API void FreeLines(PtrArray& lines);

class KAVEM_API LINE_SET_LIST {
public:
    LINE_SET_LIST() = default;
    LINE_SET_LIST(const LINE_SET_LIST&) = delete;
    LINE_SET_LIST& operator=(const LINE_SET_LIST&) = delete;
    // Frees every line, then every set, then the array.
    ~LINE_SET_LIST();

    int count() const { return sets.getCount(); }
    LINE_SET* set(int i) const { return static_cast<LINE_SET*>(sets.get(i)); }
    // Takes the set (drawn last).
    void add(LINE_SET* set) { sets.add(set); }

    // For each set of source in order, a new set with its style index and
    // a copy of each of its lines, appended.
    void appendCopiesKeepingIds(const LINE_SET_LIST& source);
    // The same, every new set with the one style index given.
    void appendCopiesWithId(const LINE_SET_LIST& source, int styleIndex);
    // Frees every line of every set and every set; the list is empty.
    void freeAll();

    // LINE_SET pointers in drawing order.
    PtrArray sets;
    // Estimated drawing time of the whole list, then two further totals.
    double totals[3] = {0, 0, 0};
};
