#pragma once
// GRAPH_VIEW plots curves given as functions of the pixel column (0 at the
// foot, 1 at the top) and reports clicks as fractions of its size.
// PLOT_VIEW draws a list of shapes in window coordinates: polylines, point
// markers, texts and sampled parametric curves.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

#include <memory>
#include <string>
#include <vector>

class CONTROL_LOOK;

// The curve's value at a column of width columns (width is the last
// column's index).
typedef double (*GRAPH_FUNCTION)(int column, int width, void* data);
// A click at fx of the width from the left and fy of the height from the
// foot.
typedef void (*GRAPH_CLICK)(double fx, double fy, void* argument);

class KAVEM_API GRAPH_VIEW : public Control {
public:
    // Background 184.
    GRAPH_VIEW(DesktopWindow* window, int x, int y, int width, int height);
    ~GRAPH_VIEW() override;

    void addCurve(GRAPH_FUNCTION function, int colour, void* data);
    // Every curve's value at every column.
    void sampleCurves();
    void setBackground(int colour) { background = static_cast<uint8_t>(colour); }
    void addClickCallback(GRAPH_CLICK function, void* argument);
    // The background, the curves as lines from column to column, the look
    // pressed.
    void draw(IMAGE_CANVAS* canvas) override;
    // A press reports its place to every click callback; a view one pixel
    // wide or high reports nothing.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;

    struct Curve {
        GRAPH_FUNCTION function;
        uint8_t colour;
        void* data;
        std::vector<double> samples;
    };
    struct Click {
        GRAPH_CLICK function;
        void* argument;
    };
    std::vector<Curve> curves;
    std::vector<Click> clicks;
    std::unique_ptr<CONTROL_LOOK> look;
    uint8_t background;
    // Off: 0 at the foot and 1 at the top within a margin. On: one row per
    // 1 / height, a value v at row floor((1 - v) height), 0 on the last row.
    bool wholeRows = false;
};

class KAVEM_API PLOT_SHAPE {
public:
    PLOT_SHAPE() = default;
    PLOT_SHAPE(const PLOT_SHAPE&) = delete;
    PLOT_SHAPE& operator=(const PLOT_SHAPE&) = delete;
    virtual ~PLOT_SHAPE();
    virtual void draw(IMAGE_CANVAS* canvas) = 0;
};

class KAVEM_API PLOT_POLYLINE : public PLOT_SHAPE {
public:
    PLOT_POLYLINE() = default;
    PLOT_POLYLINE(const double* xs, const double* ys, int n);
    // Lines between consecutive points.
    void draw(IMAGE_CANVAS* canvas) override;
    void setPoints(const double* xs, const double* ys, int n);
    // The nearest palette entry.
    void setColorRgb(uint32_t rgb);
    int count() const { return static_cast<int>(xs.size()); }

    uint8_t colour = 176;
    std::vector<double> xs;
    std::vector<double> ys;
};

// Points 2k and 2k + 1 make one line each.
class KAVEM_API PLOT_SEGMENTS : public PLOT_POLYLINE {
public:
    using PLOT_POLYLINE::PLOT_POLYLINE;
    void draw(IMAGE_CANVAS* canvas) override;
};

class KAVEM_API PLOT_POINTS : public PLOT_POLYLINE {
public:
    using PLOT_POLYLINE::PLOT_POLYLINE;
    // Radius 0.5 or more: the outline of the box (x - r, y - r)-(x + r,
    // y + r), corners rounded down; smaller: one pixel at (x, y).
    void draw(IMAGE_CANVAS* canvas) override;
    void setRadius(double r) { radius = r; }

    double radius = 2.0;
};

class KAVEM_API PLOT_TEXT : public PLOT_SHAPE {
public:
    PLOT_TEXT(double x, double y, const char* text);
    // At (floor x, floor y) in the default font.
    void draw(IMAGE_CANVAS* canvas) override;
    void setColorRgb(uint32_t rgb);
    void setText(const char* text) { this->text = text ? text : ""; }

    uint8_t colour = 176;
    std::string text;
    double x;
    double y;
};

// A parametric curve: the point at t, when there is one.
class KAVEM_API PLOT_FUNCTION {
public:
    virtual ~PLOT_FUNCTION();
    virtual bool evaluate(double* x, double* y, double t) = 0;
};

class KAVEM_API PLOT_CURVE : public PLOT_SHAPE {
public:
    // The function is not owned.
    explicit PLOT_CURVE(PLOT_FUNCTION* function);
    // Its polyline.
    void draw(IMAGE_CANVAS* canvas) override;
    // The points at t = i / n, i = 0 .. n - 1, that exist; below 1 none.
    void sample(int n);
    void setPolyline(std::unique_ptr<PLOT_POLYLINE> line);
    PLOT_POLYLINE* polyline() const { return line_.get(); }

    PLOT_FUNCTION* function;

private:
    std::unique_ptr<PLOT_POLYLINE> line_;
};

typedef void (*PLOT_DELETER)(PLOT_SHAPE* shape);

class KAVEM_API PLOT_VIEW : public Control {
public:
    // Background 255, a look of style 3856.
    PLOT_VIEW(DesktopWindow* window, int x, int y, int width, int height);
    // Every shape through its deleter (or plainly).
    ~PLOT_VIEW() override;

    // The background, the shapes in order, the look pressed.
    void draw(IMAGE_CANVAS* canvas) override;

    PLOT_SHAPE* addShape(PLOT_SHAPE* shape, PLOT_DELETER deleter);
    // Deletes the shape (through its deleter); nothing for a shape not held.
    void removeShape(PLOT_SHAPE* shape);
    PLOT_POINTS* addPoint(double x, double y);
    PLOT_POINTS* addPoints(const double* xs, const double* ys, int n);
    PLOT_SEGMENTS* addSegment(double x0, double y0, double x1, double y1);
    PLOT_POLYLINE* addPolyline(const double* xs, const double* ys, int n);
    PLOT_TEXT* addText(double x, double y, const char* text);
    PLOT_CURVE* addCurve(PLOT_FUNCTION* function);
    void setBackground(int colour) { background = static_cast<uint8_t>(colour); }
    // Replaces (and deletes) the look.
    void setLook(CONTROL_LOOK* look);
    int shapeCount() const { return static_cast<int>(shapes.size()); }

    struct Entry {
        PLOT_SHAPE* shape;
        PLOT_DELETER deleter;
    };
    std::vector<Entry> shapes;
    std::unique_ptr<CONTROL_LOOK> look;
    uint8_t background;
};
