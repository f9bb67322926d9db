#include "Marking/lines/LineSets.h"

#include "mainlib/TerminalOutput.h"

namespace {

// A new set of the style index with a copy of each line of source.
LINE_SET* CopyLineSet(const LINE_SET& source, int styleIndex)
{
    auto* copy = new LINE_SET(styleIndex);
    for (int i = 0; i < source.lines.getCount(); ++i)
        copy->lines.add(new BURN_LINE(*static_cast<const BURN_LINE*>(source.lines.get(i))));
    return copy;
}

}  // namespace

void FreeLines(PtrArray& lines)
{
    for (int i = 0; i < lines.getCount(); ++i)
        delete static_cast<BURN_LINE*>(lines.get(i));
    lines.clear();
}

int LINE_SET::styleIndex() const
{
    if (styleIndex_ == -1)
        message_printf("Line speed is not initial\n");
    return styleIndex_;
}

LINE_SET_LIST::~LINE_SET_LIST()
{
    freeAll();
}

void LINE_SET_LIST::appendCopiesKeepingIds(const LINE_SET_LIST& source)
{
    // Counted first, so that a list may be appended to itself.
    const int n = source.count();
    for (int i = 0; i < n; ++i) {
        const LINE_SET* from = source.set(i);
        add(CopyLineSet(*from, from->storedStyleIndex()));
    }
}

void LINE_SET_LIST::appendCopiesWithId(const LINE_SET_LIST& source, int styleIndex)
{
    const int n = source.count();
    for (int i = 0; i < n; ++i)
        add(CopyLineSet(*source.set(i), styleIndex));
}

void LINE_SET_LIST::freeAll()
{
    for (int i = 0; i < sets.getCount(); ++i) {
        FreeLines(set(i)->lines);
    }
    for (int i = 0; i < sets.getCount(); ++i)
        delete set(i);
    sets.clear();
}
