/*
 * Draws two kinds of plot into a control, each finishing with its look on top of the content.
 * GRAPH_VIEW keeps one sample per pixel column for each curve, so sampleCurves has to run before
 * draw has anything to show and again after a change of width or data. PLOT_VIEW owns a list of
 * shapes and lets them draw themselves in the order they were added. A PLOT_CURVE likewise draws
 * stored points, which sample or setPolyline must supply first.
 */
#include "ui/toolkit/PlotView.h"

#include "mainlib/GrayImage.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPlotLookStyle = 3856;  // bevel ring only

uint8_t NearestOf(uint32_t rgb)
{
    // Splits 0xRRGGBB into its bytes: 0xFF8000 is looked up as red 255, green 128, blue 0.
    return static_cast<uint8_t>(NearestPaletteIndex((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

}  // namespace

// ---- GRAPH_VIEW -------------------------------------------------------------------------------

GRAPH_VIEW::GRAPH_VIEW(DesktopWindow* window, int x, int y, int width, int height)
    : Control(window, x, y, width, height), look(std::make_unique<CONTROL_LOOK>()), background(184)
{
}

GRAPH_VIEW::~GRAPH_VIEW()
{
    detach();
}

void GRAPH_VIEW::addCurve(GRAPH_FUNCTION function, int colour, void* data)
{
    // The samples start empty, so the curve stays invisible until the next sampleCurves. The data
    // pointer is only passed on to the function and must outlive the curve.
    curves.push_back(Curve{function, static_cast<uint8_t>(colour), data, {}});
}

void GRAPH_VIEW::addClickCallback(GRAPH_CLICK function, void* argument)
{
    clicks.push_back(Click{function, argument});
}

void GRAPH_VIEW::sampleCurves()
{
    const int w = width();
    for (Curve& c : curves) {
        c.samples.assign(static_cast<size_t>(std::max(w, 0)), 0.0);
        // The function gets the last column's index as its width, so column / width runs from 0 to
        // 1 inclusive: 0 / 99 to 99 / 99 in a view 100 wide. A null function gives a flat line at
        // 0.
        for (int j = 0; j < w; ++j)
            c.samples[static_cast<size_t>(j)] = c.function ? c.function(j, w - 1, c.data) : 0.0;
    }
}

void GRAPH_VIEW::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(background);
    const int h = height();
    const bool whole = wholeRows;
    const auto rowOf = [h, whole](double s) {
        // With h = 100, 0.25 gives row 75, 1 gives row 0, and 0 gives 100, which is pulled back to
        // 99. Values above 1 stop at row -1, just outside the view. The limits are tested on the
        // double, before the cast, because a huge value would not fit an int.
        if (whole) {
            const double r = std::floor((1 - s) * h);
            return r >= h ? h - 1 : (r < -1 ? -1 : static_cast<int>(r));
        }
        // With h = 100, 0 lands on row 97 and 1 on row 2. Nothing is limited here, so values
        // outside 0 to 1 run into the margin and beyond.
        return static_cast<int>(std::lround((h - 3) - s * (h - 5)));
    };
    for (const Curve& c : curves) {
        canvas->setColor(c.colour, CANVAS_SET);
        // Starting at 1 makes an empty curve or a single sample draw nothing, and keeps j - 1 from
        // wrapping.
        for (size_t j = 1; j < c.samples.size(); ++j)
            canvas->line(static_cast<int>(j) - 1, rowOf(c.samples[j - 1]), static_cast<int>(j), rowOf(c.samples[j]));
    }
    if (look)
        look->draw(canvas, 1);
}

int GRAPH_VIEW::onMouse(WINDOW_MOUSE_EVENT* event)
{
    // Needs a button down and a left or right change in the same event, so dragging with a held
    // button is ignored.
    if (!(event->buttons & MOUSE_ANY_DOWN) || !(event->buttons & (MOUSE_LEFT_CHANGED | MOUSE_RIGHT_CHANGED)))
        return 0;
    // A view one pixel across has no fraction to give.
    if (box.right == box.left || box.top == box.bottom)
        return 1;
    const double fx = static_cast<double>(event->x - box.left) / (box.right - box.left);
    // Both differences are negative or zero inside the box, which turns the axis over: with top 20
    // and bottom 119, y = 119 gives 0 and y = 20 gives 1.
    const double fy = static_cast<double>(event->y - box.bottom) / (box.top - box.bottom);
    // Walks a copy, so a callback may add another one without upsetting the loop; the new one is
    // first called at the next press.
    for (const Click& c : std::vector<Click>(clicks))
        if (c.function)
            c.function(fx, fy, c.argument);
    return 1;
}

// ---- Shapes -------------------------------------------------------------------------------------

PLOT_SHAPE::~PLOT_SHAPE() = default;
PLOT_FUNCTION::~PLOT_FUNCTION() = default;

PLOT_POLYLINE::PLOT_POLYLINE(const double* x, const double* y, int n)
{
    setPoints(x, y, n);
}

void PLOT_POLYLINE::setPoints(const double* x, const double* y, int n)
{
    // A negative count or a null array empties the polyline. The arrays must not be this object's
    // own xs and ys, since assign may not read from the vector it fills.
    if (n < 0 || !x || !y)
        n = 0;
    xs.assign(x, x + n);
    ys.assign(y, y + n);
}

void PLOT_POLYLINE::setColorRgb(uint32_t rgb)
{
    colour = NearestOf(rgb);
}

void PLOT_POLYLINE::draw(IMAGE_CANVAS* canvas)
{
    canvas->setColor(colour, CANVAS_SET);
    for (size_t i = 1; i < xs.size(); ++i)
        canvas->lineReal(xs[i - 1], ys[i - 1], xs[i], ys[i]);
}

void PLOT_SEGMENTS::draw(IMAGE_CANVAS* canvas)
{
    canvas->setColor(colour, CANVAS_SET);
    for (size_t i = 1; i < xs.size(); i += 2)
        canvas->lineReal(xs[i - 1], ys[i - 1], xs[i], ys[i]);
}

void PLOT_POINTS::draw(IMAGE_CANVAS* canvas)
{
    canvas->setColor(colour, CANVAS_SET);
    for (size_t i = 0; i < xs.size(); ++i) {
        if (radius >= 0.5) {
            // Rounds down rather than towards zero, so markers keep their shape across the origin:
            // x = 10.4 with radius 2 spans 8 to 12, and -0.3 goes to -1.
            const int l = static_cast<int>(std::floor(xs[i] - radius));
            const int t = static_cast<int>(std::floor(ys[i] - radius));
            const int r = static_cast<int>(std::floor(xs[i] + radius));
            const int b = static_cast<int>(std::floor(ys[i] + radius));
            canvas->frameRect(l, t, r, b);
        } else {
            canvas->putPixel(static_cast<int>(std::floor(xs[i])), static_cast<int>(std::floor(ys[i])));
        }
    }
}

PLOT_TEXT::PLOT_TEXT(double px, double py, const char* shown) : text(shown ? shown : ""), x(px), y(py) {}

void PLOT_TEXT::draw(IMAGE_CANVAS* canvas)
{
    canvas->text(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), text.c_str(), GetDefaultFont(),
                 colour);
}

void PLOT_TEXT::setColorRgb(uint32_t rgb)
{
    colour = NearestOf(rgb);
}

PLOT_CURVE::PLOT_CURVE(PLOT_FUNCTION* f) : function(f), line_(std::make_unique<PLOT_POLYLINE>()) {}

void PLOT_CURVE::draw(IMAGE_CANVAS* canvas)
{
    // Null after setPolyline was given null; sample makes a new polyline.
    if (line_)
        line_->draw(canvas);
}

void PLOT_CURVE::sample(int n)
{
    std::vector<double> x, y;
    for (int i = 0; function && i < n; ++i) {
        double px = 0, py = 0;
        // t stops short of 1: n = 4 tries 0, 0.25, 0.5 and 0.75. A t without a point is skipped,
        // and the line then joins the neighbours straight across the gap.
        if (function->evaluate(&px, &py, static_cast<double>(i) / n)) {
            x.push_back(px);
            y.push_back(py);
        }
    }
    if (!line_)
        line_ = std::make_unique<PLOT_POLYLINE>();
    // Only the points are replaced, so an existing polyline keeps its colour.
    line_->xs = std::move(x);
    line_->ys = std::move(y);
}

void PLOT_CURVE::setPolyline(std::unique_ptr<PLOT_POLYLINE> line)
{
    line_ = std::move(line);
}

// ---- PLOT_VIEW ----------------------------------------------------------------------------------

PLOT_VIEW::PLOT_VIEW(DesktopWindow* window, int x, int y, int width, int height)
    : Control(window, x, y, width, height), look(std::make_unique<CONTROL_LOOK>()), background(255)
{
    look->setStyle(kPlotLookStyle);
}

PLOT_VIEW::~PLOT_VIEW()
{
    detach();
    for (const Entry& e : shapes) {
        if (e.deleter)
            e.deleter(e.shape);
        else
            delete e.shape;
    }
}

void PLOT_VIEW::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(background);
    for (const Entry& e : shapes)
        e.shape->draw(canvas);
    if (look)
        look->draw(canvas, 1);
}

PLOT_SHAPE* PLOT_VIEW::addShape(PLOT_SHAPE* shape, PLOT_DELETER deleter)
{
    // The view takes ownership, so a shape may be added only once; each entry is deleted
    // separately. Null is never stored, which lets draw skip the check.
    if (shape)
        shapes.push_back(Entry{shape, deleter});
    return shape;
}

void PLOT_VIEW::removeShape(PLOT_SHAPE* shape)
{
    const auto it = std::find_if(shapes.begin(), shapes.end(), [shape](const Entry& e) { return e.shape == shape; });
    if (it == shapes.end())
        return;
    // Copied because erase invalidates the iterator; the entry leaves the list before its shape is
    // deleted.
    const Entry e = *it;
    shapes.erase(it);
    if (e.deleter)
        e.deleter(e.shape);
    else
        delete e.shape;
}

PLOT_POINTS* PLOT_VIEW::addPoint(double x, double y)
{
    return addPoints(&x, &y, 1);
}

PLOT_POINTS* PLOT_VIEW::addPoints(const double* xs, const double* ys, int n)
{
    auto* shape = new PLOT_POINTS(xs, ys, n);
    // Made with plain new, so no deleter is needed; the returned pointer stays the view's and ends
    // with removeShape or the view.
    addShape(shape, nullptr);
    return shape;
}

PLOT_SEGMENTS* PLOT_VIEW::addSegment(double x0, double y0, double x1, double y1)
{
    const double xs[2] = {x0, x1};
    const double ys[2] = {y0, y1};
    auto* shape = new PLOT_SEGMENTS(xs, ys, 2);
    addShape(shape, nullptr);
    return shape;
}

PLOT_POLYLINE* PLOT_VIEW::addPolyline(const double* xs, const double* ys, int n)
{
    auto* shape = new PLOT_POLYLINE(xs, ys, n);
    addShape(shape, nullptr);
    return shape;
}

PLOT_TEXT* PLOT_VIEW::addText(double x, double y, const char* text)
{
    auto* shape = new PLOT_TEXT(x, y, text);
    addShape(shape, nullptr);
    return shape;
}

PLOT_CURVE* PLOT_VIEW::addCurve(PLOT_FUNCTION* function)
{
    auto* shape = new PLOT_CURVE(function);
    addShape(shape, nullptr);
    return shape;
}

void PLOT_VIEW::setLook(CONTROL_LOOK* replacement)
{
    // Takes ownership of the new look; null is allowed and leaves the plot without one.
    look.reset(replacement);
}
