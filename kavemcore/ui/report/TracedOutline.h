#pragma once
// The traced outline of a body in a report picture: a coarse grid over
// the picture tells cell by cell whether the placed body covers it (a ray
// along -x), one boundary step of that silhouette is found, and the grid
// tracer walks around it into a pen that draws the walk as lines.

#include "Geometry/GridOutline.h"
#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <memory>

class POLYHEDRON;
class REPORT_PICTURE;

class KAVEM_API OUTLINE_GRID final : public CELL_GRID {
public:
    // Cell (gx, gy) stands for the view point (y, z) =
    // ((gx - originX) / scaleX, (gy - originY) / scaleY); the body is
    // copied and placed by basis.
    OUTLINE_GRID(int width, int height, double originX, double originY, double scaleX, double scaleY,
                 const POLYHEDRON& body, const BASIS& basis);
    ~OUTLINE_GRID();
    OUTLINE_GRID(const OUTLINE_GRID&) = delete;
    OUTLINE_GRID& operator=(const OUTLINE_GRID&) = delete;

    // The start step (x1 covered, x2 not, one row); false when none.
    bool getStartStep(int& x1, int& y1, int& x2, int& y2) const;
    bool covers(int gx, int gy);
    bool found() const { return found_; }

    bool start(int& x1, int& y1, int& x2, int& y2) override { return getStartStep(x1, y1, x2, y2); }
    bool filled(int x, int y) override { return covers(x, y); }

private:
    // Halving search for the step between covered lo and uncovered hi.
    void search(int lo, int hi, int row);

    int width_, height_;
    std::unique_ptr<POLYHEDRON> placed_;
    double originX_, originY_, scaleX_, scaleY_;
    bool found_ = false;
    int insideX_ = 0, outsideX_ = 0, rowY_ = 0;
};

// Draws the first traced outline as connected lines, its points scaled.
class KAVEM_API OUTLINE_PEN final : public OUTLINE_SINK {
public:
    OUTLINE_PEN(REPORT_PICTURE* picture, double scale) : picture_(picture), scale_(scale) {}

    bool accepts() override { return !done_; }
    void beginOutline() override {}
    void beginPoints() override { restart(); }
    void addPoint(double x, double y) override;
    void endPoints() override { restart(); }
    void endOutline() override { done_ = true; }
    void restart() { hasPrevious_ = false; }

private:
    REPORT_PICTURE* picture_;
    bool hasPrevious_ = false;
    bool done_ = false;
    double previousX_ = 0, previousY_ = 0;
    double scale_;
};

// The outline of body under basis in a picture of width x height drawing
// units whose projection is (originX + y scaleX, originY + z scaleY),
// traced on a grid of 1/16 of its size; nothing when no step is found.
KAVEM_API void DrawTracedOutline(REPORT_PICTURE* picture, int width, int height, double originX, double originY,
                                 double scaleX, double scaleY, const POLYHEDRON& body, const BASIS& basis);
