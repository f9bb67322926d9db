#pragma once
// The silhouette of a dark object on a grey pixel block (rows from the top,
// no padding) traced at 1/16 pixel: every pixel is object (dark) or
// background against a threshold that may grow with the local gradient,
// and the boundary between the two is followed with marching-square
// steps. The result is one closed loop stored as whole pixels plus a
// table of sub-pixel fractions.

#include "Geometry/base/List.h"
#include "Geometry/numeric/plane/PixelContour.h"

#include <cstdint>
#include <vector>

class OBJECT;

// The caller's window: pixels cut away at each side, a shift added to
// every output point and to the frame, and the side options of the joined
// method.
struct CONTOUR_MARGINS {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int offsetX = 0;
    int offsetY = 0;
    uint8_t optionLeft = 0;
    uint8_t optionRight = 0;
    uint8_t optionTop = 0;
    uint8_t optionBottom = 0;

    bool anyOption() const { return optionLeft || optionRight || optionTop || optionBottom; }
};

class CONTOUR_THRESHOLD {
public:
    virtual int threshold(int x, int y) = 0;
    // Not used by the tracers.
    virtual int threshold2(int x, int y) = 0;
    // 0 for a fixed threshold.
    virtual double gradientWeight() = 0;
    // Called by the contour builder once per photo before any threshold
    // is asked; the photo may be null or of any type.
    virtual void correct(const OBJECT* photo) = 0;
    virtual ~CONTOUR_THRESHOLD() = default;
};

class CONSTANT_THRESHOLD final : public CONTOUR_THRESHOLD {
public:
    explicit CONSTANT_THRESHOLD(int t) : value(t) {}
    int threshold(int, int) override { return value; }
    int threshold2(int, int) override { return 2 * value; }
    double gradientWeight() override { return 0.0; }
    void correct(const OBJECT*) override {}

    int value;
};

// The window cut out of a pixel block. Its bounds are kept inside the
// block whatever the margins (a negative margin reaches no further than
// the block's edge); no pixels give an empty window.
struct IMAGE_WINDOW {
    int width = 0;  // row stride
    int height = 0;
    int xmin = 0, xmax = 0;  // xmax, ymax exclusive
    int ymin = 0, ymax = 0;
    const uint8_t* rows = nullptr;
    CONTOUR_THRESHOLD* threshold = nullptr;  // not owned

    IMAGE_WINDOW(const uint8_t* pixels, int width, int height, int left, int right, int top, int bottom,
                 CONTOUR_THRESHOLD* threshold);

    bool inside(int x, int y) const { return x >= xmin && x < xmax && y >= ymin && y < ymax; }
    // -1 outside the window, else the byte.
    int pixel(int x, int y) const { return inside(x, y) ? rows[static_cast<int64_t>(y) * width + x] : -1; }
    // Inside the window and threshold(x, y) >= value.
    bool isObject(int x, int y) const;
    // The boundary between 4-neighbours P and Q in sixteenths of a pixel
    // from P, 1..15; 8 when either lies outside or the two differ by the
    // same amount in value and threshold.
    int crossing(int px, int py, int qx, int qy) const;
};

// The base threshold plus the rounded gradient term
// w sqrt(d² + e² + j²) / j over the 2 x 2 blocks of the window that have
// the pixel as a corner (the base alone when there is none).
class ADAPTIVE_THRESHOLD final : public CONTOUR_THRESHOLD {
public:
    ADAPTIVE_THRESHOLD(const IMAGE_WINDOW& window, CONTOUR_THRESHOLD& base, double weight)
            : window_(window), base_(base), weight_(weight)
    {
    }
    int threshold(int x, int y) override;
    int threshold2(int x, int y) override { return base_.threshold2(x, y); }
    double gradientWeight() override { return base_.gradientWeight(); }
    void correct(const OBJECT* photo) override { base_.correct(photo); }

    // The unrounded gradient term at (x, y); 0 without a whole block.
    double gradientTerm(int x, int y) const;

private:
    const IMAGE_WINDOW& window_;
    CONTOUR_THRESHOLD& base_;
    double weight_;
};

// A directed boundary piece, ends in sixteenths of a pixel.
class CONTOUR_EDGE : public LIST_ITEM {
public:
    int32_t startX = 0, startY = 0;
    int32_t endX = 0, endY = 0;

    CONTOUR_EDGE() = default;
    CONTOUR_EDGE(int32_t sx, int32_t sy, int32_t ex, int32_t ey) : startX(sx), startY(sy), endX(ex), endY(ey) {}
};

// A directed polyline or loop of CONTOUR_EDGEs (owned).
class CONTOUR_EDGE_LIST : public LIST {
public:
    CONTOUR_EDGE* firstEdge() const { return static_cast<CONTOUR_EDGE*>(fPtr); }
    CONTOUR_EDGE* lastEdge() const { return static_cast<CONTOUR_EDGE*>(lPtr); }
    static CONTOUR_EDGE* nextEdge(const CONTOUR_EDGE* e) { return static_cast<CONTOUR_EDGE*>(e->nextPtr); }
};

// Twice the signed area of the loop in sixteenths squared:
// the sum of start.x end.y - start.y end.x (64-bit, as large photos
// overflow 32 bits).
int64_t EdgeLoopArea2i(const CONTOUR_EDGE_LIST& edges);
// Exchanges start and end of every edge and reverses the order.
void ReverseEdgeLoop(CONTOUR_EDGE_LIST& edges);

// Every loop of the window's 2 x 2 cells that closes, appended to list as
// a CONTOUR_EDGE_LIST; outer outlines have a positive area, holes a
// negative one.
void TraceClosedLoops(const IMAGE_WINDOW& window, LIST& list);
// TraceClosedLoops over the window of the margins (a negative one taken as
// 0); of 9 or more loops only those whose absolute area lies strictly
// between half and twice the integer mean of all stay.
void FindSimilarLoops(const uint8_t* pixels, int width, int height, int left, int right, int top, int bottom,
                      CONTOUR_THRESHOLD& threshold, LIST& list);

// The most points a stored contour holds.
constexpr int TRACED_POINT_LIMIT = 65535;

// A traced contour as the contour object keeps it.
struct TRACED_CONTOUR {
    int valid = 0;
    int frame[4] = {0, 0, 0, 0};  // left, top, right, bottom (inclusive)
    std::vector<PIXEL_POINT> points;
    // Its total length (32-bit, little-endian), the fraction bits, then
    // one byte per point; empty without points.
    std::vector<uint8_t> fractions;
};

// The frame of the margins over a block of width x height.
void SetTracedFrame(TRACED_CONTOUR& result, int width, int height, const CONTOUR_MARGINS& margins);
// Stores n points (x, y pairs at 1 / 2^bits pixel): each rounded to the
// nearest pixel (halves upward) and shifted by the offsets, its fraction
// byte x mod 2^bits when not 0, else 0x80 + y mod 2^bits. More than
// TRACED_POINT_LIMIT points, or a point beyond 16 bits, leaves valid 0 and
// no points. The frame is not touched.
void StoreTracedPoints(TRACED_CONTOUR& result, int n, const int32_t* xy, int offsetX, int offsetY, int bits);

// The border method, the joined method and their choice: with all options
// off the border method's contour when it holds 400 points or more, else
// the joined method's; with any option the joined method's. The threshold
// is wrapped in an ADAPTIVE_THRESHOLD when its gradient weight is not 0.
void TraceImageContour(TRACED_CONTOUR& result, const uint8_t* pixels, int width, int height,
                       CONTOUR_THRESHOLD& threshold, const CONTOUR_MARGINS& margins);
// The two methods alone, on a window already made.
void TraceByBorder(TRACED_CONTOUR& result, const IMAGE_WINDOW& window, int offsetX, int offsetY);
void TraceByJoining(TRACED_CONTOUR& result, const IMAGE_WINDOW& window, const CONTOUR_MARGINS& margins);

// The alternative tracer at 1/32 pixel over the field value - threshold
// (less the gradient term when the weight is not 0): it starts at the
// first negative value met clockwise along the border from the top-left
// corner; 5 fraction bits.
void FieldContour(TRACED_CONTOUR& result, const uint8_t* pixels, int width, int height, CONTOUR_THRESHOLD& threshold,
                  const CONTOUR_MARGINS& margins);
