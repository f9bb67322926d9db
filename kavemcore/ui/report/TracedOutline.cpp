/*
 * Draws a body's outline by way of a coarse grid of covered and empty cells. OUTLINE_GRID tests
 * cells with rays and finds one step from inside to outside, OUTLINE_PEN joins successive points
 * into lines on the picture, and DrawTracedOutline hands both to TraceGridOutline.
 */
#include "ui/report/TracedOutline.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "document/PolyhedronTools.h"
#include "report/ReportPicture.h"

OUTLINE_GRID::OUTLINE_GRID(int width, int height, double originX, double originY, double scaleX, double scaleY,
                           const POLYHEDRON& body, const BASIS& basis)
        : width_(width), height_(height), placed_(TransformPolyhedron(body, basis)), originX_(originX),
          originY_(originY), scaleX_(scaleX), scaleY_(scaleY)
{
    const int cx = width_ / 2;
    const int cy = height_ / 2;
    if (covers(cx, cy)) {
        const int u = static_cast<int>(width_ * 2.1);
        if (!covers(u, cy)) {
            search(cx, u, cy);
        }
    }
    if (found_) {
        return;
    }
    // The cell of the vertex centre.
    const DEVORU centre = basis(body.vertexCentre());
    const int b = static_cast<int>(centre.y * scaleX_ + originX_);
    const int c = static_cast<int>(centre.z * scaleY_ + originY_);
    if (covers(b, c) && !covers(b + 2 * width_, c)) {
        search(b, b + 2 * width_, c);
    }
}

OUTLINE_GRID::~OUTLINE_GRID() = default;

// Halves the span between a covered lo and an uncovered hi until they are neighbours; the caller
// must have checked both ends. For a grid 40 wide the first search starts with 20 and 84 and tests
// 52.
void OUTLINE_GRID::search(int lo, int hi, int row)
{
    while (hi - lo != 1) {
        const int mid = lo + (hi - lo) / 2;
        if (mid == lo || mid == hi) {
            return;
        }
        (covers(mid, row) ? lo : hi) = mid;
    }
    insideX_ = lo, outsideX_ = hi, rowY_ = row;
    found_ = true;
}

bool OUTLINE_GRID::getStartStep(int& x1, int& y1, int& x2, int& y2) const
{
    if (!found_) {
        return false;
    }
    x1 = insideX_, x2 = outsideX_, y1 = y2 = rowY_;
    return true;
}

// Turns the cell back into y and z and shoots along -x from x = 1000, so the placed body must lie
// below that.
bool OUTLINE_GRID::covers(int gx, int gy)
{
    if (!placed_ || scaleX_ == 0 || scaleY_ == 0) {
        return false;
    }
    const DEVORU origin(1000, (gx - originX_) / scaleX_, (gy - originY_) / scaleY_);
    double parameter = 0;
    return ShootToPolyhedron(parameter, placed_.get(), origin, DEVORU(-1, 0, 0)) >= 0;
}

void OUTLINE_PEN::addPoint(double x, double y)
{
    if (hasPrevious_ && picture_) {
        picture_->drawLine(previousX_ * scale_, previousY_ * scale_, x * scale_, y * scale_);
    }
    hasPrevious_ = true;
    previousX_ = x, previousY_ = y;
}

void DrawTracedOutline(REPORT_PICTURE* picture, int width, int height, double originX, double originY,
                       double scaleX, double scaleY, const POLYHEDRON& body, const BASIS& basis)
{
    // One cell stands for 16 picture units, and the pen's 16.0 undoes the reduction. A size of 800
    // x 600 gives a 50 x 37 grid, the half cell being dropped.
    constexpr double kCell = 0.0625;
    OUTLINE_GRID grid(static_cast<int>(width * kCell), static_cast<int>(height * kCell), originX * kCell,
                      originY * kCell, scaleX * kCell, scaleY * kCell, body, basis);
    OUTLINE_PEN pen(picture, 16.0);
    TraceGridOutline(&pen, &grid);
}
