#pragma once
// The outline of the filled cells of a square grid, traced from one
// boundary edge along the edge midpoints and handed to a polyline sink.
// Filled cells are taken as 8-connected (a diagonal neighbour ahead is
// tried first), the outside as 4-connected.

// The caller's grid.
class CELL_GRID {
public:
    // Two 4-adjacent cells, (x1, y1) filled and (x2, y2) not; false when
    // there is none.
    virtual bool start(int& x1, int& y1, int& x2, int& y2) = 0;
    virtual bool filled(int x, int y) = 0;

protected:
    ~CELL_GRID() = default;
};

// The caller's polyline receiver.
class OUTLINE_SINK {
public:
    virtual bool accepts() = 0;
    virtual void beginOutline() = 0;
    virtual void beginPoints() = 0;
    virtual void addPoint(double x, double y) = 0;
    virtual void endPoints() = 0;
    virtual void endOutline() = 0;

protected:
    ~OUTLINE_SINK() = default;
};

// Most edge steps of one trace; a trace that has not come back to its
// start edge by then (a grid that changes while traced, or a start pair
// that does not straddle the boundary) fails.
constexpr long GRID_OUTLINE_MAX_STEPS = 1L << 22;

// Traces the outline from the grid's start edge and, when the sink
// accepts, delivers its points in cell units (edge midpoints fall on half
// cells), ending with the start edge's midpoint. False, with nothing
// called on the sink, when the grid gives no start, the start cells are
// not 4-adjacent, or the trace does not close within the step limit.
bool TraceGridOutline(OUTLINE_SINK* sink, CELL_GRID* grid, long maxSteps = GRID_OUTLINE_MAX_STEPS);
