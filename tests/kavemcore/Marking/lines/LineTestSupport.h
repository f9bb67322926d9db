#pragma once
// A rough figure around a polyhedron and a line set that frees its lines,
// for the burn-line generator tests.

#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/LineSets.h"
#include "document/Figures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace line_test {

// The figure holds the polyhedron through its placed geometry.
struct Rough {
    std::unique_ptr<POLYHEDRON> body;
    std::unique_ptr<FIGURE_ENTRY> figure;

    explicit Rough(POLYHEDRON* polyhedron, const BASIS& placement = BASIS())
        : body(polyhedron), figure(std::make_unique<FIGURE_ENTRY>())
    {
        figure->placed = new PLACED_POLYHEDRON(body.get(), placement);
    }
    ~Rough()
    {
        delete figure->placed;
        figure->placed = nullptr;
    }
    FIGURE_ENTRY& operator*() { return *figure; }
};

struct Lines {
    LINE_SET set;
    ~Lines() { FreeLines(set.lines); }
    int count() const { return set.lines.getCount(); }
    BURN_LINE& operator[](int i) const { return *static_cast<BURN_LINE*>(set.lines.get(i)); }
    // A new line from a to b, normals up.
    void add(const DEVORU& a, const DEVORU& b, uint32_t flags = 0)
    {
        auto* line = new BURN_LINE(a, b, DEVORU(0, 0, 1), DEVORU(0, 0, 1));
        line->flags = flags;
        set.lines.add(line);
    }
};

// A line from a to b, the beam along x and the surface normal too.
inline BURN_LINE BeamLine(const DEVORU& a, const DEVORU& b, uint32_t flags = 0)
{
    BURN_LINE line(a, b, DEVORU(1, 0, 0), DEVORU(1, 0, 0));
    line.flags = flags;
    return line;
}

// A new set (style 0) of copies of the lines, appended to the list.
inline void AddSet(LINE_SET_LIST& list, std::initializer_list<BURN_LINE> lines)
{
    auto* set = new LINE_SET(0);
    for (const BURN_LINE& line : lines)
        set->lines.add(new BURN_LINE(line));
    list.add(set);
}

inline void ExpectNear(const DEVORU& got, const DEVORU& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

inline double Length(const BURN_LINE& line)
{
    return abs(line.end - line.start);
}

}  // namespace line_test
