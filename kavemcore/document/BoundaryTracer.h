#pragma once
// The outline of the bright region of a grey image: the region's
// thresholded, labelled map (COLOR_GRADIENT_MAP) is walked up its right
// side, across its top and down its left side into pixel points.

#include "KavemApi.h"
#include "Geometry/numeric/plane/PixelContour.h"
#include "document/RegionLabels.h"

#include <cstdint>
#include <vector>

struct TRACE_RESULT {
    std::vector<PIXEL_POINT> points;
    // 1 when all three sides were traced.
    int closed = 0;
    // The threshold used, raised by 5 while more than 65534 region pixels
    // reach it.
    int threshold = 0;
    // False, nothing traced, for no image or margins that leave no region
    // inside the image.
    bool valid = false;
};

// Walks the kept cells (2 and up) of a labelled map.
class KAVEM_API BOUNDARY_TRACER {
public:
    enum : int {
        BRIGHT_ANCHOR = 60,    // input byte the bottom-right corner needs
        DEPTH_LIMIT = 30,      // nesting of gap fills
        LOOP_WINDOW = 200,     // points searched for a repeat
        POINT_LIMIT = 65535    // points kept at most
    };

    // The region x0 .. x1, y0 .. y1 of map and image (width bytes a row).
    BOUNDARY_TRACER(const COLOR_GRADIENT_MAP& map, const uint8_t* image, int width, int x0, int y0, int x1, int y1);

    // The three sides in turn; false when one failed (the points so far
    // are kept).
    bool trace();
    // Drops the points of every small loop: after a kept point, a repeat of
    // it within the next 200 points skips those between.
    void removeLoops();

    std::vector<PIXEL_POINT> points;

private:
    bool kept(int x, int y) const { return map_.at(x, y) >= 2; }
    bool push(int x, int y);
    // The nearest kept cell of column line (row line when alongColumn is
    // false) to position from, ties going toward position toward; false
    // when there is none.
    bool nearest(int line, int from, int toward, bool alongColumn, int& found) const;
    bool fill(int x, int y, int depth);
    // The kept cell (x, y) reached from the last point, gap filled.
    bool reach(int x, int y);
    // The first kept cell of a row (column when row is false) from start
    // on by step.
    bool firstKept(int line, bool row, int start, int step, int& at) const;
    // Lines first .. last by step (rows or columns), each one's first kept
    // cell from start by direction reached in turn; a line without one
    // ends the walk.
    bool walk(int first, int last, int step, bool rows, int start, int direction);
    bool rightSide();
    bool topSide();
    bool leftSide();

    const COLOR_GRADIENT_MAP& map_;
    const uint8_t* image_;
    int width_;
    int x0_, y0_, x1_, y1_;
    int px_ = 0, py_ = 0;
};

// Traces the bright region of the 8-bit image (width x height, rows in
// order) inside margins: x from x0 to width - mr - 1, y from y0 to
// height - mb - 1.
KAVEM_API TRACE_RESULT TraceImageRegion(const uint8_t* image, int width, int height, int x0, int mr, int y0, int mb,
                                        int threshold);
